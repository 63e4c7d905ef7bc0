// Page and template files: golden bytes of the written version, hand-made
// older versions, damaged and hostile files.
#include <random>

#include "QuoteTestHome.h"
#include "qntest/KillWhileSaving.h"

namespace {

using quotetest::QuoteHome;
using quotetest::Sjis;

// Builds the bytes of a stream by hand, independent of the archive layer.
struct Bytes {
  std::string b;
  // Writes the lowest byte first, so 0x123456 becomes 56 34 12 00. The value is made unsigned
  // before the shift, and -1 gives four FF bytes. Each call returns the object, so a chain reads
  // in the order of the file.
  Bytes& I32(int v) {
    for (int i = 0; i < 4; ++i) b += char((unsigned(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& F64(double v) {
    // The bits are copied, not converted: 9.5 is 0x4023000000000000 and is stored as six zero
    // bytes, then 23 40.
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) b += char((u >> (8 * i)) & 0xFF);
    return *this;
  }
  Bytes& Str(const std::string& s) {
    // A length below 255 takes one byte. From 255 on, FF announces a length of two bytes, low byte
    // first. This form suits lengths below 0xFFFE only, since FFFE and FFFF have meanings of their
    // own, which other tests here write through Raw.
    if (s.size() < 255) {
      b += char(s.size());
    } else {
      b += char(0xFF);
      b += char(s.size() & 0xFF);
      b += char(s.size() >> 8);
    }
    b += s;
    return *this;
  }
  // Adds no length of its own, so a test can write a prefix that Str would never make.
  Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
};

// A small page with every kind of field set to a value of its own.
QuotePageInfo SamplePage() {
  QuotePageInfo p;
  p.name = "P1";
  // The values 1 to 13 follow the order of the file, where SettingsBytes writes them with a
  // counting loop. Two fields swapped by the writer or the reader would show at once. A new field
  // has to go into both places.
  p.highlightChanges = 1, p.allowMultiUpdate = 2, p.autoBlankRow = 3, p.rowNumbers = 4, p.upperCase = 5;
  p.useFractions = 6, p.captionStyle = 7, p.highlightSeconds = 8, p.frozenColumns = 9;
  p.gridLineType = 10, p.gridHorizontal = 11, p.gridVertical = 12, p.gridFine = 13, p.gridColor = 0x123456;
  p.fonts = {{"G", "F", 9.5, 1, 0, 1, 0}};
  p.colors = {{"V", 1, 2, 3, 4, 5}};
  p.sort.keepSorted = 1, p.sort.intervalSeconds = 7;
  p.sort.keys = {{"C", 1}};
  int extras[5] = {21, 22, 23, 24, 25};
  std::copy(extras, extras + 5, p.extraValues);
  return p;
}

// Must agree with RowBytes value for value. The cell is hidden on purpose: files of versions 0 and
// 1 read back as visible, so the two outcomes can be told apart.
QuoteCellInfo SampleCell() {
  QuoteCellInfo c;
  c.kind = "k", c.key = "y", c.caption = "c", c.columnNo = 3;
  c.updateEveryTick = 1, c.visible = 0, c.cellType = 13, c.align = 1, c.textColor = 0x10, c.backColor = 0x20;
  c.customColors = 1, c.decimals = 4, c.useSeparator = 1;
  c.separator = ",", c.dateTimeFormat = 2, c.dateTimeMark = "/", c.useCurrency = 1, c.currency = "$";
  c.columnWidth = 12.5, c.extraText1 = "e1", c.extraText2 = "e2";
  // The 0.0 after the two limits has no counterpart in RowBytes: that value is not kept in the
  // file.
  c.alert = {1, 1, 100.0, 50.0, 0.0, 1, 2, 3, 4, 1, 0, "up.wav", "down.wav"};
  c.params = {{"N", "14"}};
  return c;
}

QuoteRowInfo SampleRow() {
  QuoteRowInfo r;
  r.invalidSymbol = 0, r.rowHeight = 11.0, r.symbol = "USDJPY", r.symbolName = Sjis("ドル円").c_str();
  r.periodType = 4, r.periodCount = 5, r.lastDate = "20261227", r.daybackCount = 300;
  r.cells = {SampleCell()};
  return r;
}

// The settings have the same layout under every tag used here; only the rows differ between
// versions.
Bytes SettingsBytes(const char* tag) {
  Bytes b;
  b.Str(tag).Str("P1");
  for (int v = 1; v <= 13; ++v) b.I32(v);
  b.I32(0x123456);
  // Fonts, colours and sort keys are each written as a count, here 1, followed by their entries.
  b.I32(1).Str("G").Str("F").F64(9.5).I32(1).I32(0).I32(1).I32(0);
  b.I32(1).Str("V").I32(1).I32(2).I32(3).I32(4).I32(5);
  b.I32(1).I32(7).I32(1).Str("C").I32(1);
  for (int v = 21; v <= 25; ++v) b.I32(v);
  return b;
}

// The row in the layout of the version (0 to 3).
Bytes& RowBytes(Bytes& b, int version) {
  // The first 1 is the number of rows, and the 1 that opens the next statement is the number of
  // cells in the row.
  b.I32(1).I32(0).F64(11.0).Str("USDJPY").Str(Sjis("ドル円")).I32(4).I32(5).Str("20261227").I32(300);
  b.I32(1).Str("k").Str("y").Str("c").I32(3);
  // The tick and visible flags exist from version 2 on, as does the mail flag of the alert below.
  // The parameters came with version 1. Versions 2 and 3 have the same row bytes.
  if (version >= 2) b.I32(1).I32(0);
  b.I32(13).I32(1).I32(0x10).I32(0x20).I32(1).I32(4).I32(1);
  b.Str(",").I32(2).Str("/").I32(1).Str("$").F64(12.5).Str("e1").Str("e2");
  b.I32(1);
  if (version >= 2) b.I32(1);
  b.F64(100.0).F64(50.0).I32(1).I32(2).I32(3).I32(4).I32(1).I32(0).Str("up.wav").Str("down.wav");
  if (version >= 1) b.I32(1).Str("N").Str("14");
  return b;
}

using PageFiles = QuoteHome;

TEST_F(PageFiles, TemplateAndPageAreWrittenAsTheNewestVersionByteForByte) {
  QuotePageInfo page = SamplePage();
  std::vector<QuoteRowInfo> rows = {SampleRow()};
  // The rows are handed over for the template as well, so the comparison proves that they are left
  // out of the file.
  ASSERT_TRUE(SaveQuotePage("TEMPLATE", "T1", page, rows));
  EXPECT_EQ(ReadBytes(User("T1.tpl")), SettingsBytes("VER_1_3").b) << "a template holds the settings only";
  ASSERT_TRUE(SaveQuotePage("PAGE", "P1", page, rows));
  Bytes expected = SettingsBytes("VER_1_3");
  RowBytes(expected, 3);
  EXPECT_EQ(ReadBytes(User("P1.pag")), expected.b);
  EXPECT_FALSE(std::filesystem::exists(User("P1.pag.~tmp"))) << "the temporary file is renamed into place";
  // The file is called Empty, but the page inside is still named P1, which is why SettingsBytes
  // fits here too.
  ASSERT_TRUE(SaveQuotePage("PAGE", "Empty", page, {}));
  EXPECT_EQ(ReadBytes(User("Empty.pag")), SettingsBytes("VER_1_3").I32(0).b) << "no rows: a count of 0";
}

TEST_F(PageFiles, EveryVersionReadsBack) {
  struct Case {
    int version;
    int visible, sendMail, updateEveryTick;
    size_t params;
  } cases[] = {{0, 1, 0, 7, 0}, {1, 1, 0, 7, 1}, {2, 0, 1, 1, 1}, {3, 0, 1, 1, 1}};
  for (const Case& c : cases) {
    Bytes b = SettingsBytes(("VER_1_" + std::to_string(c.version)).c_str());
    RowBytes(b, c.version);
    WriteBytes(User("Old.pag"), b.b);
    QuotePageInfo page;
    // The row and its cell exist before the read, so the test can see which of their values the
    // reader replaces and which it leaves.
    std::vector<QuoteRowInfo> rows(1);
    rows[0].cells.resize(1);
    rows[0].cells[0].updateEveryTick = 7;  // what the caller's cell held
    rows[0].interestKey = 5;
    ASSERT_TRUE(LoadQuotePage("PAGE", "Old", page, rows)) << "version " << c.version;
    EXPECT_EQ(page, SamplePage()) << "version " << c.version;
    ASSERT_EQ(rows.size(), 1u);
    const QuoteCellInfo& cell = rows[0].cells.at(0);
    EXPECT_EQ(cell.visible, c.visible) << "version " << c.version;
    EXPECT_EQ(cell.alert.sendMail, c.sendMail) << "version " << c.version;
    EXPECT_EQ(cell.updateEveryTick, c.updateEveryTick) << "version " << c.version;
    EXPECT_EQ(cell.params.size(), c.params) << "version " << c.version;
    // Versions 0 and 1 leave the caller's key 5 in place; from version 2 on it is reset to -1. The
    // manager key ends as -1 for all four.
    EXPECT_EQ(rows[0].interestKey, c.version >= 2 ? -1 : 5) << "version " << c.version;
    EXPECT_EQ(rows[0].managerKey, -1.0);
    EXPECT_EQ(rows[0].symbol, CString("USDJPY")) << "the file reader corrects no symbol";
    EXPECT_EQ(cell.caption, CString("c"));
    EXPECT_EQ(cell.alert.downWaveFile, CString("down.wav"));
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(PageFiles, ATemplateReadLeavesTheRowsAlone) {
  WriteBytes(User("T.tpl"), SettingsBytes("VER_1_3").b);
  QuotePageInfo page;
  // Two rows go in although the file has none, so a reader that cleared or resized them would be
  // noticed.
  std::vector<QuoteRowInfo> rows = {SampleRow(), SampleRow()};
  ASSERT_TRUE(LoadQuotePage("TEMPLATE", "T", page, rows));
  EXPECT_EQ(page, SamplePage());
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(PageFiles, TheNameStoredInTheFileWins) {
  WriteBytes(User("Other.pag"), SettingsBytes("VER_1_3").I32(0).b);
  QuotePageInfo page;
  std::vector<QuoteRowInfo> rows;
  ASSERT_TRUE(LoadQuotePage("PAGE", "Other", page, rows));
  EXPECT_EQ(page.name, CString("P1"));
  EXPECT_TRUE(rows.empty());
}

TEST_F(PageFiles, TextLengthForms) {
  // 254 is the last length that fits one byte. 255 would look like the FF marker, so it is written
  // as FF, FF 00. 300 is 0x012C and becomes FF, 2C 01.
  struct Case {
    size_t length;
    std::string prefix;
  } cases[] = {{254, "\xFE"}, {255, std::string("\xFF\xFF\x00", 3)}, {300, std::string("\xFF\x2C\x01", 3)}};
  for (const Case& c : cases) {
    QuotePageInfo page = MakeDefaultPageInfo();
    page.name = CString(std::string(c.length, 'n'));
    ASSERT_TRUE(SaveQuotePage("TEMPLATE", "Long", page, {}));
    std::string bytes = ReadBytes(User("Long.tpl"));
    // The name starts at offset 8, after the length byte and the seven characters of the tag.
    EXPECT_EQ(bytes.substr(8, c.prefix.size()), c.prefix) << c.length;
    QuotePageInfo back;
    std::vector<QuoteRowInfo> rows;
    ASSERT_TRUE(LoadQuotePage("TEMPLATE", "Long", back, rows));
    EXPECT_EQ(back.name.GetLength(), int(c.length));
  }
}

TEST_F(PageFiles, AUtf16TextIsReadAsShiftJis) {
  Bytes b;
  b.Str("VER_1_3");
  // 0xFF 0xFFFE marks a UTF-16 text; "ドル" is two units.
  b.Raw(std::string("\xFF\xFE\xFF\x02\xC9\x30\xEB\x30", 8));
  // Cuts off the first 11 bytes, which are the tag with its length and the name "P1" with its
  // length, so that the hand-made name takes the place of the old one.
  std::string rest = SettingsBytes("VER_1_3").b.substr(1 + 7 + 1 + 2);
  b.Raw(rest);
  WriteBytes(User("Wide.tpl"), b.b);
  QuotePageInfo page;
  std::vector<QuoteRowInfo> rows;
  ASSERT_TRUE(LoadQuotePage("TEMPLATE", "Wide", page, rows));
  EXPECT_EQ(page.name, CString(Sjis("ドル")));
}

TEST_F(PageFiles, DamagedFilesFailWithTheDefaults) {
  Bytes full = SettingsBytes("VER_1_3");
  RowBytes(full, 3);
  // The settings before the count are good, so the reader fails at the number of rows and nowhere
  // earlier.
  auto absurd = [](int version) {
    Bytes b = SettingsBytes("VER_1_3");
    b.I32(version);  // the row count
    return b.b;
  };
  // A file that ends early or holds an impossible count or length gives one message, while an
  // unknown tag fails without one. The absurd text length uses the longest form: FF, FF FF, then
  // four bytes that make 0x7FFFFFF0.
  struct Case {
    const char* what;
    std::string bytes;
    bool message;
  } cases[] = {
      {"cut inside the rows", full.b.substr(0, full.b.size() - 5), true},
      {"cut inside the settings", full.b.substr(0, 20), true},
      {"absurd row count", absurd(0x7FFFFFFF), true},
      {"negative row count", absurd(-1), true},
      {"absurd text length", Bytes().Str("VER_1_3").Raw(std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F", 7)).b, true},
      {"unknown tag", SettingsBytes("VER_2_0").I32(0).b, false},
      {"empty file", "", true},
  };
  for (const Case& c : cases) {
    boxes.clear();
    WriteBytes(User("Bad.pag"), c.bytes);
    // Both start out filled. The page must be reset even when its settings were read in full
    // before the rows failed, and the rows must not be touched by a half-finished read.
    QuotePageInfo page = SamplePage();
    std::vector<QuoteRowInfo> rows = {SampleRow()};
    EXPECT_FALSE(LoadQuotePage("PAGE", "Bad", page, rows)) << c.what;
    EXPECT_EQ(page, MakeDefaultPageInfo()) << c.what;
    EXPECT_EQ(rows, std::vector<QuoteRowInfo>{SampleRow()}) << c.what << ": the caller's rows stay";
    EXPECT_EQ(boxes.size(), c.message ? 1u : 0u) << c.what;
  }
}

// A page of many rows saved over and over by a writer killed at random
// moments: the page read back is always the last whole one or the new one.
TEST_F(PageFiles, AKilledSaveLeavesTheOldPageOrTheNewOneWhole) {
  QuotePageInfo page = SamplePage();
  const std::vector<QuoteRowInfo> rows(200, SampleRow());
  // The first whole save counts as version 0, so there is a good page on disk before the first
  // kill.
  page.highlightSeconds = 0;
  ASSERT_TRUE(SaveQuotePage("PAGE", "Killed", page, rows));
  qntest::KillWhileSaving(
      {},
      [&](int version) {
        page.highlightSeconds = version;  // the version, in a field of the page's own
        return SaveQuotePage("PAGE", "Killed", page, rows) == TRUE;
      },
      [&] {
        QuotePageInfo back;
        std::vector<QuoteRowInfo> backRows;
        // A page that cannot be read, or that has fewer or more than the 200 rows, is reported as
        // -1. Any other result is the version that was found whole.
        if (!LoadQuotePage("PAGE", "Killed", back, backRows) || backRows.size() != rows.size()) return -1;
        return back.highlightSeconds;
      });
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(PageFiles, MissingFilesAndEmptyNamesFailSilently) {
  QuotePageInfo page = SamplePage();
  std::vector<QuoteRowInfo> rows;
  EXPECT_FALSE(LoadQuotePage("PAGE", "", page, rows));
  // The page came in with the sample values, so an empty name resets it too and does not just
  // return early.
  EXPECT_EQ(page, MakeDefaultPageInfo());
  EXPECT_FALSE(LoadQuotePage("PAGE", "Nothing", page, rows));
  EXPECT_TRUE(boxes.empty());
}

// Cut and mutated copies of a good page: the reader never crashes, and a
// failed read always leaves the defaults.
TEST_F(PageFiles, FuzzedFilesNeverBreakTheReader) {
  Bytes good = SettingsBytes("VER_1_3");
  RowBytes(good, 3);
  // A fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(53);
  std::vector<std::string> inputs;
  // Every third length is tried, beginning with the empty file, so cuts fall inside numbers and
  // texts as well as between them.
  for (size_t n = 0; n < good.b.size(); n += 3) inputs.push_back(good.b.substr(0, n));
  for (int i = 0; i < 300; ++i) {
    std::string bytes = good.b;
    // One to four bytes are overwritten. A new byte may equal the old one or hit a harmless place,
    // so some of these files still load.
    for (int flips = 1 + int(random() % 4); flips > 0; --flips)
      bytes[random() % bytes.size()] = char(random() % 256);
    inputs.push_back(bytes);
  }
  for (const std::string& bytes : inputs) {
    WriteBytes(User("Fuzz.pag"), bytes);
    QuotePageInfo page;
    std::vector<QuoteRowInfo> rows;
    // A successful read is accepted as it is, since a changed colour or letter makes a valid page.
    // Only failed reads are held to the defaults.
    if (!LoadQuotePage("PAGE", "Fuzz", page, rows)) {
      EXPECT_EQ(page, MakeDefaultPageInfo());
    }
  }
}

}  // namespace
