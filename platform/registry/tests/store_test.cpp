/*
 * Checks that the registry store folds names, brings key trees back byte for byte, and loads what
 * it can from damaged text. In that text a K line opens a key, and the V lines after it carry
 * type, name and data parted by tabs. Look-ups go through Fold because the tree is indexed by the
 * folded path, while each key also keeps its path as spelled.
 */
#include "store.h"

#include <gtest/gtest.h>

#include <string>

#include "qntest/Corpus.h"

using platform::registry::Fold;
using platform::registry::Parse;
using platform::registry::Serialize;
using platform::registry::Tree;

TEST(RegistryStore, FoldsAsciiButNotSjisTrailBytes) {
  struct Case {
    std::string in, out;
  };
  // 0x41 alone is the letter A, but after the lead byte 0x83 it is half of a character, and
  // lowering it to 0x61 would name another one. The third row shows folding resume after the pair:
  // Z becomes z.
  const Case cases[] = {
      {"Software\\QN", "software\\qn"},
      {"\x83\x41", "\x83\x41"},  // katakana A keeps its trail byte
      {"a\x83\x41Z", "a\x83\x41z"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Fold(c.in), c.out) << c.in;
}

TEST(RegistryStore, RoundTripsAnyBytes) {
  Tree tree;
  auto& key = platform::registry::AddKey(tree, "HKEY_CURRENT_USER\\A b\\C%\x93\xfa");
  // The explicit length of 7 keeps the leading NUL, which would otherwise end the string. The
  // literal %41 must come back as three characters, not decoded to A.
  key.values.push_back({"n\tame", 3, std::string("\0\n\r%41\xff", 7)});
  key.values.push_back({"", 1, "x"});
  Tree back = Parse(Serialize(tree));
  ASSERT_EQ(back.size(), 2u) << "the ancestor comes with the key";
  const auto& k = back.at(Fold("HKEY_CURRENT_USER\\A b\\C%\x93\xfa"));
  EXPECT_EQ(k.path, "HKEY_CURRENT_USER\\A b\\C%\x93\xfa");
  ASSERT_EQ(k.values.size(), 2u);
  EXPECT_EQ(k.values[0].name, "n\tame");
  EXPECT_EQ(k.values[0].type, 3u);
  EXPECT_EQ(k.values[0].data, std::string("\0\n\r%41\xff", 7));
  EXPECT_EQ(k.values[1].name, "");
}

TEST(RegistryStore, DamagedTextLoadsWhatItCan) {
  struct Case {
    const char* name;
    std::string text;
    size_t keys;
    size_t values;  // of HKEY_CURRENT_USER\A
  };
  // A line that cannot be used is dropped alone: "V 1 y" lacks its data field, and 99999999999
  // does not fit in 32 bits, yet the key stays. Rows without the QNREG line load too.
  const Case cases[] = {
      {"empty", "", 0, 0},
      {"header only", "QNREG 1\n", 0, 0},
      {"truncated value line", "QNREG 1\nK\tHKEY_CURRENT_USER\\A\nV\t1\tx\tv\nV\t1\ty", 1, 1},
      {"value before any key", "V\t1\tx\tv\nK\tHKEY_CURRENT_USER\\A\n", 1, 0},
      {"bad type", "K\tHKEY_CURRENT_USER\\A\nV\tone\tx\tv\nV\t99999999999\tx\tv\n", 1, 0},
      {"garbage and NUL bytes", std::string("\0\0junk\n\xff\xfe\nK\tHKEY_CURRENT_USER\\A\n", 32), 1, 0},
      {"bad escapes kept literally", "K\tHKEY_CURRENT_USER\\A\nV\t1\t%zz%4\t%\n", 1, 1},
  };
  for (const Case& c : cases) {
    Tree tree = Parse(c.text);
    EXPECT_EQ(tree.size(), c.keys) << c.name;
    auto it = tree.find(Fold("HKEY_CURRENT_USER\\A"));
    size_t values = it == tree.end() ? 0 : it->second.values.size();
    EXPECT_EQ(values, c.values) << c.name;
  }
  // The table compares counts only, so the text of the kept name is checked here.
  Tree tree = Parse("K\tHKEY_CURRENT_USER\\A\nV\t1\t%zz%4\t%\n");
  EXPECT_EQ(tree.begin()->second.values[0].name, "%zz%4");
}

namespace {

size_t ValueCount(const Tree& tree) {
  size_t n = 0;
  for (const auto& [folded, key] : tree) n += key.values.size();
  return n;
}

}  // namespace

// Mutated store files kept as a corpus ("<keys> <values><TAB><text>" a
// line, the text with \xNN escapes): each loads what it can, as recorded,
// and what it loads is written and read back unchanged.
TEST(RegistryStore, MutatedFilesLoadAsRecordedAndRoundTrip) {
  auto corpus = qntest::ReadCorpus(QN_SOURCE_DIR "/platform/registry/tests/corpus/mutated.txt");
  ASSERT_GE(corpus.size(), 50u) << "corpus missing";
  for (const qntest::CorpusEntry& e : corpus) {
    Tree tree = Parse(e.text);
    EXPECT_EQ(std::to_string(tree.size()) + " " + std::to_string(ValueCount(tree)), e.result) << "line " << e.line;
    const std::string written = Serialize(tree);
    // Compared with the written text and not with the corpus text, since the first Parse may
    // already have dropped damaged lines.
    EXPECT_EQ(Serialize(Parse(written)), written) << "line " << e.line;
  }
}

// A value named again (in any case) keeps its place and takes the last
// data; a key spelled again later keeps what it had and is added to.
TEST(RegistryStore, RepeatedValuesKeepTheirPlaceAndTakeTheLastData) {
  // The path ending in \a folds to the first key and reopens it: ONE and Two overwrite slots 0 and
  // 1, spelling included, and three is appended.
  Tree tree = Parse(
      "QNREG 1\nK\tHKEY_CURRENT_USER\\A\nV\t1\tone\t1\nV\t1\ttwo\t2\nV\t1\tONE\tagain\n"
      "K\tHKEY_CURRENT_USER\\B\nV\t1\tone\tb\nK\tHKEY_CURRENT_USER\\a\nV\t1\tTwo\tlast\nV\t1\tthree\t3\n");
  const auto& values = tree.at(Fold("HKEY_CURRENT_USER\\A")).values;
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name + "=" + values[0].data, "ONE=again");
  EXPECT_EQ(values[1].name + "=" + values[1].data, "Two=last");
  EXPECT_EQ(values[2].name + "=" + values[2].data, "three=3");
  EXPECT_EQ(tree.at(Fold("HKEY_CURRENT_USER\\B")).values.size(), 1u);
}
