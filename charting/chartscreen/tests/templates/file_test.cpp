// The template table and its ".pit" file: bytes at the length-prefix
// limits, wide strings, older files, truncated and over-counted files,
// random bytes, notes and item lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ChartTemplateIO.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/win.h"
#include "qntest/KillWhileSaving.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// The default home's texts: a damaged file is told with its message.
const int kMessages = FInitMsgDb(QN_HOME_DATA);

// Builds the length prefix that stands before a string. Lengths below 0xFF take one byte, those
// below 0xFFFE take FF and two bytes with the low byte first, and longer ones take three FF and
// four bytes. So 254 gives FE, 255 gives FF FF 00 and 65534 gives FF FF FF FE FF 00 00. The second
// form stops at 65533 because FF FE FF is the mark of a wide string.
Bytes Prefix(size_t n) {
  Bytes b;
  if (n < 0xFF) {
    b += static_cast<char>(n);
  } else if (n < 0xFFFE) {
    b += '\xff';
    b += static_cast<char>(n & 0xFF);
    b += static_cast<char>(n >> 8);
  } else {
    b += "\xff\xff\xff";
    for (int i = 0; i < 4; ++i) b += static_cast<char>((n >> (8 * i)) & 0xFF);
  }
  return b;
}

Bytes Str(const std::string& s) { return Prefix(s.size()) + s; }

// Four bytes, low byte first, as the entry count is stored. The cast to unsigned keeps the shifts
// well defined for negative counts: -1 gives four FF bytes.
Bytes Int32(int v) {
  Bytes b;
  for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
  return b;
}

// One entry is four prefixed strings with nothing between them, so even an entry of empty strings
// takes four bytes. The random-bytes test takes its upper bound from this.
Bytes Entry(const std::string& id, const std::string& parent, const std::string& key, const std::string& value) {
  return Str(id) + Str(parent) + Str(key) + Str(value);
}

// Gives each test its own folder and collects the text of every message box, so a test can check
// both the bytes on disk and what the user would be told.
class TemplateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    // Process id and test name together keep test processes that run side by side out of each
    // other's files; a folder left by an earlier run with the same name is emptied first.
    dir_ = fs::temp_directory_path() /
           ("tplfile_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The hook answers IDOK at once, so no box waits for a user. It captures this, which is why
    // TearDown must put the previous hook back before the fixture goes away.
    previous_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previous_);
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that can't be removed doesn't
    // fail the test.
    fs::remove_all(dir_, ignored);
  }

  CString Path(const std::string& name) const { return CString((dir_ / name).string()); }
  void WriteBytes(const std::string& name, const Bytes& bytes) const {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a caller opens it again.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  Bytes ReadBytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Reads the file through the table; the result of SerializeEntries.
  int Read(CChartTemplateIO& io, const std::string& name) const {
    CFile file;
    EXPECT_TRUE(file.Open(Path(name), CFile::modeRead));
    CArchive ar(&file, CArchive::load, 10240);
    const int result = io.SerializeEntries(ar);
    ar.Close();
    return result;
  }
  int Write(CChartTemplateIO& io, const std::string& name) const {
    CFile file;
    EXPECT_TRUE(file.Open(Path(name), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store, 10240);
    const int result = io.SerializeEntries(ar);
    // Close hands the bytes still in the archive's buffer to the file, so it has to come while the
    // file is open. The file itself closes on return, and callers can compare its bytes straight
    // away.
    ar.Close();
    return result;
  }

  fs::path dir_;
  // Grows through the whole test; tests that count messages per round or per case clear it
  // themselves.
  std::vector<std::string> boxes_;
  platform::MessageBoxHook previous_;
};

TEST_F(TemplateFileTest, EntriesGetTheirNumberAndChildrenAreFoundInTableOrder) {
  CChartTemplateIO io(nullptr);
  EXPECT_EQ(io.AddEntry("0", "CHART_TEMPLATE_NOTES", "n"), "1");
  // Numbers run on over all levels: this area is 2, its title 3, the second area 4 and the RSI
  // title 5. The children of area 2 are therefore 3 and 5, with the other area's entry lying
  // between them.
  const CString area = io.AddEntry("0", "AREA_SPLITTERPOS", "1.000000");
  EXPECT_EQ(io.AddIntEntry(area, "INDI_TITLE", -7), "3");
  io.AddEntry("0", "AREA_SPLITTERPOS", "0.5");
  io.AddEntry(area, "INDI_TITLE", "RSI");
  std::vector<TemplateEntry> children{{"x", "y", "z", "w"}};
  io.GetChildEntries(children, area);
  ASSERT_EQ(children.size(), 3u);  // the list is appended to, not cleared
  EXPECT_EQ(children[1].value, "-7");
  EXPECT_EQ(children[2].id, "5");
  EXPECT_EQ(children[2].value, "RSI");
}

TEST_F(TemplateFileTest, ValuesAtTheLengthLimitsAreWrittenWithTheirPrefixesAndReadBack) {
  // Both sides of each change of prefix form (254 and 255, 65533 and 65534), the empty string, and
  // one length that needs more than 16 bits and several fills of the 10240-byte archive buffer.
  const size_t lengths[] = {0, 1, 254, 255, 256, 65533, 65534, 70000};
  for (size_t n : lengths) {
    SCOPED_TRACE(n);
    CChartTemplateIO io(nullptr);
    const std::string value(n, 'v');
    io.AddEntry("0", "K", value.c_str());
    ASSERT_EQ(Write(io, "limits.pit"), 1);
    // The expected bytes are built by hand with the helpers above, so writer and reader can't
    // agree on a wrong format unnoticed.
    const Bytes expected = Str("VER_4_0") + Int32(1) + Entry("1", "0", "K", value);
    EXPECT_EQ(ReadBytes("limits.pit"), expected);
    CChartTemplateIO back(nullptr);
    ASSERT_EQ(Read(back, "limits.pit"), 1);
    EXPECT_EQ(back.m_strVersion, "VER_4_0");
    ASSERT_EQ(back.m_entries.size(), 1u);
    EXPECT_EQ(back.m_entries[0].value.str(), value);
  }
  // Looks at the file of the last round, with the version spelled out as raw bytes: 07 is the
  // length of the seven characters that follow. This check does not lean on Str.
  EXPECT_EQ(ReadBytes("limits.pit").substr(0, 8), Bytes("\x07VER_4_0"));
}

TEST_F(TemplateFileTest, ATableReadsBackInOrderAndShiftJisTextStaysByteForByte) {
  CChartTemplateIO io(nullptr);
  io.AddEntry("0", "CHART_TEMPLATE_NOTES", "\x83\x65\x83\x93\x83\x76\x83\x8c\x81\x5b\x83\x67");  // katakana
  const CString area = io.AddEntry("0", "AREA_SPLITTERPOS", "2.000000");
  io.AddEntry(area, "INDI_TITLE", "");
  ASSERT_EQ(Write(io, "t.pit"), 1);
  CChartTemplateIO back(nullptr);
  // The entry added here stays at index 0, so the loop compares index i + 1 with i. The entries
  // read keep the numbers they have in the file and are not renumbered after the ones already
  // there.
  back.AddEntry("0", "OLD", "kept");  // reading appends
  ASSERT_EQ(Read(back, "t.pit"), 1);
  ASSERT_EQ(back.m_entries.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.m_entries[i + 1].id, io.m_entries[i].id);
    EXPECT_EQ(back.m_entries[i + 1].parentId, io.m_entries[i].parentId);
    EXPECT_EQ(back.m_entries[i + 1].key, io.m_entries[i].key);
    EXPECT_EQ(back.m_entries[i + 1].value, io.m_entries[i].value);
  }
}

// Files as they are found: wide strings, older versions, cut and
// over-counted files. Each row: bytes, entries expected, first value.
TEST_F(TemplateFileTest, FilesOfEveryFormReadTheirCompleteEntries) {
  // "KEY" and a hiragana in UTF-16.
  const Bytes wideKey("\xff\xfe\xff\x04K\0E\0Y\0\x41\x30", 12);
  // The version decides the layout: after VER_4_0 a four-byte count follows, while the other
  // versions go straight on to the entries, which are read until the bytes run out.
  struct Row {
    const char* name;
    Bytes bytes;
    size_t entries;
    std::string version;
  };
  // In the row whose length goes beyond the file, FF 00 10 states 0x1000 = 4096 bytes but only
  // three follow, so the entry is dropped. Its literal is split before abc because the letters
  // would otherwise be taken into the hex escape, and it is given a size because it holds a zero
  // byte.
  const Row rows[] = {
      {"current", Str("VER_4_0") + Int32(2) + Entry("1", "0", "A", "a") + Entry("2", "1", "B", "b"), 2, "VER_4_0"},
      {"over-counted", Str("VER_4_0") + Int32(9) + Entry("1", "0", "A", "a"), 1, "VER_4_0"},
      {"negative count", Str("VER_4_0") + Int32(-3) + Entry("1", "0", "A", "a"), 0, "VER_4_0"},
      {"zero count", Str("VER_4_0") + Int32(0), 0, "VER_4_0"},
      {"count cut", Str("VER_4_0") + Bytes("\x02\x00", 2), 0, "VER_4_0"},
      {"older", Str("VER_3_0") + Entry("1", "0", "A", "a") + Entry("2", "0", "B", "b"), 2, "VER_3_0"},
      {"older with cut entry", Str("VER_2") + Entry("1", "0", "A", "a") + Str("2") + Str("0"), 1, "VER_2"},
      {"older cut inside a string", Str("X") + Entry("1", "0", "A", "a") + Bytes("\x05" "ab"), 1, "X"},
      {"length beyond the file", Str("VER_4_0") + Int32(1) + Str("1") + Bytes("\xff\x00\x10" "abc", 6), 0, "VER_4_0"},
      {"wide key", Str("VER_4_0") + Int32(1) + Str("1") + Str("0") + wideKey + Str("v"), 1, "VER_4_0"},
      {"empty file", Bytes(), 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteBytes("f.pit", row.bytes);
    CChartTemplateIO io(nullptr);
    // The result is 1 for cut files too: SerializeEntries keeps the complete entries and reports
    // nothing. Refusing a damaged file is left to ReadNotes and ReadTemplateItems.
    EXPECT_EQ(Read(io, "f.pit"), 1);
    EXPECT_EQ(io.m_entries.size(), row.entries);
    EXPECT_EQ(io.m_strVersion.str(), row.version);
  }
  EXPECT_TRUE(boxes_.empty());
  // The rows above compare only counts and versions, so the wide key is read once more to look at
  // its text. The length 04 in it counts UTF-16 units, not bytes.
  WriteBytes("w.pit", Str("VER_4_0") + Int32(1) + Str("1") + Str("0") + wideKey + Str("v"));
  CChartTemplateIO io(nullptr);
  Read(io, "w.pit");
  ASSERT_EQ(io.m_entries.size(), 1u);
  // The last unit, bytes 41 30, is U+3041, which is 82 9F in Shift-JIS.
  EXPECT_EQ(io.m_entries[0].key.str(), "KEY\x82\x9f");  // converted to Shift-JIS
}

TEST_F(TemplateFileTest, RandomBytesNeverFailOrReadMoreThanTheFileHolds) {
  // The fixed seed gives the same files in each run, so a round number in a failure message can be
  // reproduced.
  std::mt19937 random(42);
  for (int round = 0; round < 200; ++round) {
    Bytes bytes(random() % 400, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    // Odd rounds start with a valid version, which takes the random bytes on to the count and the
    // entries.
    if (round % 2) bytes = Str("VER_4_0") + bytes;
    WriteBytes("r.pit", bytes);
    CChartTemplateIO io(nullptr);
    EXPECT_EQ(Read(io, "r.pit"), 1);
    // The size includes the version put in front. With at least four bytes to an entry, a file of
    // 40 bytes can't yield more than 10.
    EXPECT_LE(io.m_entries.size(), bytes.size() / 4);
    // A file that is not whole is refused with a message, the table kept.
    boxes_.clear();
    CChartTemplateIO notes(nullptr);
    notes.AddEntry("0", "KEPT", "k");
    // Either outcome is accepted, as random bytes may happen to form a whole file. What must hold
    // is that success comes without a message, and refusal with exactly one and an untouched
    // table.
    if (notes.ReadNotes(Path("r.pit"))) {
      EXPECT_TRUE(boxes_.empty()) << "round " << round;
    } else {
      EXPECT_EQ(boxes_.size(), 1u) << "round " << round;
      ASSERT_EQ(notes.m_entries.size(), 1u) << "round " << round;
      EXPECT_EQ(notes.m_entries[0].key, "KEPT");
    }
    // Only has to return; its list is not checked, and a message it may show is cleared in the
    // next round.
    io.ReadTemplateItems(Path("r.pit"));
  }
}

TEST_F(TemplateFileTest, NotesAreReadAndWrittenOnlyWhereTheTableHasThem) {
  CChartTemplateIO io(nullptr);
  EXPECT_FALSE(io.ReadNotes(Path("missing.pit")));
  io.AddEntry("0", "AREA_SPLITTERPOS", "1.0");
  io.AddEntry("1", "CHART_TEMPLATE_NOTES", "child notes");  // not top level: not read as notes
  ASSERT_EQ(Write(io, "child.pit"), 1);
  CChartTemplateIO reader(nullptr);
  reader.m_strNotes = "before";
  EXPECT_TRUE(reader.ReadNotes(Path("child.pit")));
  // The read succeeds although there are no top-level notes, and then leaves m_strNotes as it was
  // instead of emptying it.
  EXPECT_EQ(reader.m_strNotes, "before");
  // Writing finds the entry at any level.
  reader.m_strNotes = "after";
  // Writes the table that ReadNotes loaded just before, with m_strNotes put into its notes entry.
  // A reader with an empty table would be refused, as the last case of this block shows.
  EXPECT_TRUE(reader.WriteNotes(Path("child.pit")));
  CChartTemplateIO again(nullptr);
  again.ReadNotes(Path("child.pit"));
  // Checked through the entry, because ReadNotes does not carry notes below the top level over
  // into m_strNotes.
  EXPECT_EQ(again.m_entries[1].value, "after");

  // Without a notes entry nothing can keep the notes.
  CChartTemplateIO none(nullptr);
  none.AddEntry("0", "AREA_SPLITTERPOS", "1.0");
  ASSERT_EQ(Write(none, "none.pit"), 1);
  CChartTemplateIO notes(nullptr);
  notes.ReadNotes(Path("none.pit"));
  notes.m_strNotes = "lost";
  EXPECT_FALSE(notes.WriteNotes(Path("none.pit")));
  CChartTemplateIO empty(nullptr);
  EXPECT_FALSE(empty.WriteNotes(Path("empty.pit")));
  // The refusal comes before the file is created, so no empty template is left behind.
  EXPECT_FALSE(fs::exists(dir_ / "empty.pit"));

  // Into a folder that does not exist yet, its levels are made first.
  CChartTemplateIO top(nullptr);
  top.AddEntry("0", "CHART_TEMPLATE_NOTES", "old");
  top.m_strNotes = "new";
  const CString deep = Path("a") + "\\b\\c\\deep.pit";
  EXPECT_TRUE(top.WriteNotes(deep));
  CChartTemplateIO deepRead(nullptr);
  EXPECT_TRUE(deepRead.ReadNotes(deep));
  EXPECT_EQ(deepRead.m_strNotes, "new");
}

TEST_F(TemplateFileTest, ItemsListTheSignalsThenTheIndicatorsOfEveryArea) {
  CChartTemplateIO io(nullptr);
  io.AddEntry("0", "CHART_TEMPLATE_NOTES", "my notes");
  const CString a1 = io.AddEntry("0", "AREA_SPLITTERPOS", "2.000000");
  const CString ma = io.AddEntry(a1, "INDI_TITLE", "MA");
  // Another key ahead of the class must not be taken for it, and of the two classes that follow,
  // the first one counts: MA is listed with lid, not with second.
  io.AddEntry(ma, "INDI_OHLCID", "0");
  io.AddEntry(ma, "INDI_CLSID", "lid");
  io.AddEntry(ma, "INDI_CLSID", "second");
  const CString a2 = io.AddEntry("0", "AREA_SPLITTERPOS", "1.000000");
  io.AddEntry(a2, "INDI_TITLE", "NoClass");  // repeats the class code before it
  const CString rsi = io.AddEntry(a2, "INDI_TITLE", "RSI");
  io.AddEntry(rsi, "INDI_CLSID", "uid");
  io.AddEntry("0", "SYSTEM_PROPERTY", "");  // an empty strategy lists nothing
  ASSERT_EQ(Write(io, "items.pit"), 1);
  CChartTemplateIO reader(nullptr);
  const std::vector<TemplateItem> items = reader.ReadTemplateItems(Path("items.pit"));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, "MA");
  EXPECT_EQ(items[0].clsCode, "lid");
  EXPECT_EQ(items[1].name, "NoClass");
  EXPECT_EQ(items[1].clsCode, "lid");
  EXPECT_EQ(items[2].clsCode, "uid");
  // Listing the items also loads the top-level notes into m_strNotes.
  EXPECT_EQ(reader.m_strNotes, "my notes");

  // Only the current version lists anything.
  WriteBytes("old.pit", Str("VER_3_0") + Entry("1", "0", "AREA_SPLITTERPOS", "1") + Entry("2", "1", "INDI_TITLE", "MA"));
  EXPECT_TRUE(reader.ReadTemplateItems(Path("old.pit")).empty());
  EXPECT_TRUE(reader.ReadTemplateItems(Path("missing.pit")).empty());
}

// The text form's field escape: fields with dollars that would split read
// back whole; any other field is written as it is.
TEST_F(TemplateFileTest, TextFieldsWithDollarsReadBackWhole) {
  const std::string rows[] = {"",     "plain", "a`$&b`$&", "$$$",  "x$$$y", "$",    "$$",
                              "a$",   "$$$$",  "$\x1e",    "\x1e", "$\x1e$", "$$\x1e$$"};
  for (const std::string& row : rows) {
    SCOPED_TRACE(row);
    // Both functions are static and need no table. The round trip alone would not be enough, since
    // an escaped text could still contain the separator; the Find below checks that.
    const CString escaped = CChartTemplateIO::EscapeTextField(row.c_str());
    EXPECT_EQ(CChartTemplateIO::UnescapeTextField(escaped).str(), row);
    CString text = escaped + "$$$" + "next$$$";
    // The first separator must begin exactly where the field ends. An unescaped "a$" would give
    // "a$$$$next$$$", where it is found at 1 instead of 2, so a dollar at the end of a field
    // matters as much as three in a row.
    EXPECT_EQ(text.Find("$$$"), escaped.GetLength());
    // The row with single dollars stays unchanged because neither of them is at the end or next to
    // another dollar, so it can't split.
    if (row.find('$') == std::string::npos || row == "a`$&b`$&") {
      EXPECT_EQ(escaped.str(), row);
    }
  }
}

// The notes saved over and over by a writer killed at random moments: the
// file read back is always the last whole template or the new one.
TEST_F(TemplateFileTest, AKilledNotesSaveLeavesTheOldTemplateOrTheNewOneWhole) {
  CChartTemplateIO io(nullptr);
  io.AddEntry("0", "CHART_TEMPLATE_NOTES", "notes 0");
  // Makes the file more than 40,000 bytes long, so that a kill has a chance to land in the middle
  // of a write.
  for (int i = 0; i < 400; ++i) io.AddEntry("0", "AREA_SPLITTERPOS", CString(std::string(100, 'a' + i % 26).c_str()));
  io.m_strNotes = "notes 0";
  // A whole template must be on disk before the first writer is killed, or there would be no old
  // version to fall back on.
  ASSERT_TRUE(io.WriteNotes(Path("killed.pit")));
  const size_t entries = io.m_entries.size();
  // The first callback saves one numbered version, the second reads the file back and returns the
  // number it finds, or -1 if the file is refused or its entry count differs.
  qntest::KillWhileSaving(
      {},
      [&](int version) {
        io.m_strNotes.Format("notes %d", version);
        return io.WriteNotes(Path("killed.pit")) == TRUE;
      },
      [&] {
        CChartTemplateIO back(nullptr);
        if (!back.ReadNotes(Path("killed.pit")) || back.m_entries.size() != entries) return -1;
        // Skips the six characters of "notes ", so "notes 17" gives 17.
        return std::atoi(back.m_strNotes.GetString() + 6);
      });
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  // The next save removes what the killed writers left beside the file.
  ASSERT_TRUE(io.WriteNotes(Path("killed.pit")));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"killed.pit"});
}

// Damaged templates: cut at several places, bytes changed or added. Each
// is refused with the damaged-file message, and the notes and the table
// read before stay.
TEST_F(TemplateFileTest, ADamagedTemplateIsRefusedWithAMessageAndTheOldTableStays) {
  // The expected message text comes from the message table, so the test stops here if that was not
  // loaded.
  ASSERT_GT(kMessages, 0);
  const Bytes whole = Str("VER_4_0") + Int32(3) + Entry("1", "0", "CHART_TEMPLATE_NOTES", "the notes") +
                      Entry("2", "0", "AREA_SPLITTERPOS", "1.000000") + Entry("3", "2", "INDI_TITLE", "RSI");
  // The entry count starts here, at byte 8, and the entries at head + 4; the cases cut and splice
  // at these places.
  const size_t head = Str("VER_4_0").size();
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // ReadNotes is stricter than SerializeEntries: a count that is too high or too low and bytes
  // after the last entry are refused as well. In the last case FF FF 10 stands in for the first
  // three bytes of the entries and states 0x10FF = 4351 bytes, far more than the file has.
  std::vector<Case> cases = {
      {"empty", Bytes()},
      {"cut in the version", whole.substr(0, 3)},
      {"cut in the count", whole.substr(0, head + 2)},
      {"cut after the count", whole.substr(0, head + 4)},
      {"cut in the first entry", whole.substr(0, head + 10)},
      {"cut at half", whole.substr(0, whole.size() / 2)},
      {"last byte cut", whole.substr(0, whole.size() - 1)},
      {"one entry more stated", Str("VER_4_0") + Int32(4) + whole.substr(head + 4)},
      {"one entry less stated", Str("VER_4_0") + Int32(2) + whole.substr(head + 4)},
      {"negative count before entries", Str("VER_4_0") + Int32(-1) + whole.substr(head + 4)},
      {"garbage after the end", whole + "xyz"},
      {"a zero byte after the end", whole + Bytes(1, '\0')},
      {"a string longer than the file", whole.substr(0, head + 4) + "\xff\xff\x10" + whole.substr(head + 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("damaged.pit", c.bytes);
    boxes_.clear();
    CChartTemplateIO io(nullptr);
    // Table, version and notes are filled beforehand, so a refused read that had already changed
    // one of them would show.
    io.AddEntry("0", "CHART_TEMPLATE_NOTES", "kept");
    io.m_strVersion = "VER_4_0";
    io.m_strNotes = "kept";
    EXPECT_FALSE(io.ReadNotes(Path("damaged.pit")));
    EXPECT_EQ(io.m_strNotes, "kept");
    ASSERT_EQ(io.m_entries.size(), 1u);
    EXPECT_EQ(io.m_entries[0].value, "kept");
    EXPECT_EQ(io.m_strVersion, "VER_4_0");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(Path("damaged.pit").GetString()), std::string::npos) << boxes_[0];
    // Compares just the first 8 bytes of the message text; the box also has to name the file,
    // checked above.
    EXPECT_NE(boxes_[0].find(FGetIdMsg("RAZU_FILE_DAMAGED").substr(0, 8)), std::string::npos) << boxes_[0];
    boxes_.clear();
    EXPECT_TRUE(io.ReadTemplateItems(Path("damaged.pit")).empty());
    EXPECT_EQ(boxes_.size(), 1u);
  }
  // The whole file reads.
  WriteBytes("whole.pit", whole);
  boxes_.clear();
  CChartTemplateIO io(nullptr);
  EXPECT_TRUE(io.ReadNotes(Path("whole.pit")));
  EXPECT_EQ(io.m_strNotes, "the notes");
  EXPECT_EQ(io.m_entries.size(), 3u);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
