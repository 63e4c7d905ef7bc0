/*
 * Checks the helpers that read a map with a default, turn "key=value" and "key=value1=value2"
 * lines into maps and turn maps back into lines or text. The parse tests pass in maps that already
 * hold entries, because parsing merges into them. The long-line test feeds parsed maps to the
 * formatters, so it covers both directions at once. Keys and values are compared as raw bytes,
 * including NUL and bytes above 0x7F.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QNUtility.h"

using List = std::vector<std::string>;
using Map = std::map<std::string, std::string>;
using namespace std::string_literals;

TEST(GetFromMap, DefaultOrThrow) {
  const Map map{{"a", "1"}, {"", "empty key"}};
  EXPECT_EQ(get_from_map(map, "a", "__THROW__"), "1");
  EXPECT_EQ(get_from_map(map, "", "x"), "empty key");
  EXPECT_EQ(get_from_map(map, "b", "dflt"), "dflt");
  EXPECT_EQ(get_from_map(map, "b", "__throw__"), "__throw__") << "only the exact marker throws";
  try {
    get_from_map(map, "b", "__THROW__");
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    // The message carries the missing key in brackets and ends with a newline, both of which are
    // compared.
    EXPECT_STREQ(e.what(), "get_from_map::cannot find [b]\n");
  }
}

TEST(ParseKeyValueLines, LastLineWinsAndKeysKeepOrder) {
  Map map{{"keep", "old"}};
  List keys{"stale"};
  // A line splits at its first '=', so "c=x=y" gives key "c" and value "x=y". Lines without '='
  // ("b" and "") are skipped, while "=2" stores an empty key. Nothing is trimmed.
  ParseKeyValueLines({"a=1", "b", "=2", "a=3", "c=x=y", "\x93\xfa=\x96\x7b", "n\0ul=v\0x"s, " s = t ", "e=", ""},
                     map, &keys);
  EXPECT_EQ(map, (Map{{"", "2"},
                      {"a", "3"},
                      {"c", "x=y"},
                      {"keep", "old"},
                      {"\x93\xfa", "\x96\x7b"},
                      {"n\0ul"s, "v\0x"s},
                      {" s ", " t "},
                      {"e", ""}}));
  // The old content of the list is dropped ("stale" is gone), though the map keeps "keep". A
  // repeated key is listed each time it occurs, hence two "a".
  EXPECT_EQ(keys, (List{"a", "", "a", "c", "\x93\xfa", "n\0ul"s, " s ", "e"}));
  Map other;
  ParseKeyValueLines({"k=v"}, other);
  EXPECT_EQ(other, (Map{{"k", "v"}})) << "the key list is optional";
}

TEST(FormatKeyValueLines, ListedKeysOrMapOrder) {
  const Map map{{"b", "1"}, {"a", "2"}};
  const List keys{"b", "zz"};
  // The key list decides both order and selection: "a" is left out, and "zz", which the map lacks,
  // gives an empty value.
  EXPECT_EQ(FormatKeyValueLines(map, &keys), (List{"b=1", "zz="}));
  EXPECT_EQ(FormatKeyValueLines(map), (List{"a=2", "b=1"}));
  EXPECT_EQ(FormatKeyValueLines(Map{{"\x93\xfa", "1"}, {"z", "2"}, {"A", "3"}}), (List{"A=3", "z=2", "\x93\xfa=1"}))
      << "keys in byte order, bytes above 0x7F last";
  EXPECT_EQ(FormatKeyValueLines(Map{{"k\0x"s, "v\0y"s}}), (List{"k=v"})) << "a NUL ends key and value";
}

TEST(KeyValueLines, LongLinesStayWhole) {
  // Line lengths around the old 1,024-byte line and 10,240-byte format
  // buffers, and well past them.
  for (size_t length : {1022u, 1023u, 1024u, 1025u, 10240u, 10241u, 100000u}) {
    // The prefix "k=" takes two bytes, so the whole line has exactly the tested length.
    const std::string value(length - 2, 'v');
    const std::string line = "k=" + value;
    Map map;
    List keys;
    ParseKeyValueLines({line}, map, &keys);
    EXPECT_EQ(map["k"], value) << length;
    EXPECT_EQ(FormatKeyValueLines(map), List{line}) << length;
    EXPECT_EQ(FormatKeyValueLines(map, &keys), List{line}) << length;
    Map first, second;
    ParseKeyValueValueLines({line + "=" + value}, first, second);
    EXPECT_EQ(second["k"], value) << length;
    EXPECT_EQ(FormatKeyValueValueLines(first, second), List{line + "=" + value}) << length;
  }
}

TEST(KeyValueValueLines, TwoValuesPerKey) {
  struct Case {
    std::string line, key, value1, value2;
  };
  // Only the first two '=' split a line. Unlike in ParseKeyValueLines, a line without '=' still
  // stores its text as a key with two empty values.
  const Case cases[] = {
      {"k=v1=v2", "k", "v1", "v2"},
      {"k=v1=v2=v3", "k", "v1", "v2=v3"},
      {"k==", "k", "", ""},
      {"k=only", "k", "only", ""},
      {"nothing", "nothing", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    Map first, second;
    ParseKeyValueValueLines({c.line}, first, second);
    EXPECT_EQ(first, (Map{{c.key, c.value1}})) << c.line;
    EXPECT_EQ(second, (Map{{c.key, c.value2}})) << c.line;
  }
  Map first{{"a", "x"}}, second{{"a", "y"}};
  ParseKeyValueValueLines({"b=1=2", "a=3=4"}, first, second);
  EXPECT_EQ(first, (Map{{"a", "3"}, {"b", "1"}}));
  // The first map decides the lines; "a" has no entry in the second one, so its last field stays
  // empty.
  EXPECT_EQ(FormatKeyValueValueLines(first, Map{{"b", "2"}}), (List{"a=3=", "b=1=2"}));
}

TEST(FormatMapAsText, KeyColonValueLines) {
  EXPECT_EQ(FormatMapAsText({}), "");
  EXPECT_EQ(FormatMapAsText(Map{{"b", "2"}, {"a", "1"}}), "a:1\nb:2\n");
}
