// The ticker's records and files: text rules, the symbol check, the format
// and symbol-list files byte for byte, their fallbacks and damaged files.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "QNLog.h"
#include "TickerModel.h"
#include "platform/win.h"
#include "qntest/KillWhileSaving.h"

namespace fs = std::filesystem;

namespace {

constexpr double kNoNumber = -3.4e38;  // the agent's no-value number

// A symbol master of a few codes: code -> (name, decimals).
struct FakeMaster {
  // The decimals are text, as the lookup hands them out. Tests may add rows later, and the lookup
  // sees them because it reads this map on each call.
  std::map<std::string, std::pair<std::string, std::string>> rows = {
      {"EURJPY_B", {"EUR/JPY Bid", "3"}},
      {"USDJPY_S", {"USD/JPY Ask", "3"}},
      {"GBPUSD_B", {"GBP/USD Bid", "5"}},
      {"INDEX", {"Index", "0"}},
  };
  // The functions hold a pointer to this object, so it must stay in place for as long as the
  // lookup is in use; the fixture keeps it as a member for that reason.
  TickerMasterLookup Lookup() {
    TickerMasterLookup lookup;
    lookup.exists = [this](const std::string& c) { return rows.count(c) ? 1 : 0; };
    // Names are searched in the order of the codes, so if two codes shared a name the first code
    // would win. No match gives an empty string.
    lookup.codeForName = [this](const std::string& n) {
      for (const auto& [code, row] : rows)
        if (row.first == n) return code;
      return std::string();
    };
    // The count is checked before `rows[c]` because operator[] would insert a missing code, and
    // `exists` would then report it as known.
    lookup.nameForCode = [this](const std::string& c) { return rows.count(c) ? rows[c].first : std::string(); };
    lookup.decimals = [this](const std::string& c) { return rows.count(c) ? rows[c].second : std::string(); };
    return lookup;
  }
};

// Each test gets its own user and data folders, a small symbol master and a list that collects
// message boxes. Load and save run against real files there, and the tests compare bytes or read
// the files back.
class TickerModelTest : public testing::Test {
 protected:
  // The default home's texts, for the messages about damaged files.
  static void SetUpTestSuite() { FInitMsgDb((fs::path(QN_BIN_DIR).parent_path() / "data").string()); }
  void SetUp() override {
    const TickerMasterLookup lookup = master.Lookup();
    SetTickerMasterLookup(&lookup);
    // Process id and test name together keep test processes that run side by side out of each
    // other's folders. Leftovers of an earlier run with the same id are removed before use.
    root = fs::temp_directory_path() / ("ticker_model_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "user");
    fs::create_directories(root / "data");
    // The hook answers IDOK at once, so a message about a damaged file is recorded and does not
    // wait for a click.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook and the lookup both point into this fixture, so they are taken out before it is
    // destroyed.
    platform::SetMessageBoxHook(previousBox);
    SetTickerMasterLookup(nullptr);
    fs::remove_all(root);
  }
  // The texts of the message boxes shown, each naming its damaged file.
  std::vector<std::string> boxes;
  platform::MessageBoxHook previousBox;
  CString User() const { return CString((root / "user").string()); }
  CString Data() const { return CString((root / "data").string()); }
  FakeMaster master;
  fs::path root;
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, so a missing file
// shows up as a failed comparison.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes on return, so the whole content is in the file before a load reads it.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Little-endian building blocks of the expected files.
std::string I32(int32_t v) {
  // The lowest byte comes first: 10 becomes 0A 00 00 00. The cast to unsigned makes negative
  // values shift as plain bit patterns, so -1 becomes FF FF FF FF.
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}
// One length byte and then the text: "1.2" becomes 03 31 2E 32. This form holds only up to 254
// characters; from 255 on the archive uses a longer prefix, which the last test checks.
std::string Str(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
std::string Font(const LOGFONTA& lf) { return std::string(reinterpret_cast<const char*>(&lf), sizeof lf); }

// Builds the record of an untouched row by hand, so a change in the writer cannot change the
// expectation along with it. The size is 12 bytes of head, 80 of fields, 16 of settings, 4 + 4 *
// 64 of fonts and 4 + 8 * 8 of colours, 436 in all.
std::string DefaultFormatRecord() {
  std::string r = Str("1.2") + I32(0) + I32(10);
  // The order of the pairs is the order of the fields in the row, not that of their ids: 2 stands
  // before 1, and 8 and 9 before 6 and 7.
  for (auto [id, shown] : std::vector<std::pair<int, int>>{
           {0, 1}, {2, 1}, {1, 0}, {3, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}, {6, 0}, {7, 0}})
    r += I32(id) + I32(shown);
  r += I32(1) + I32(0) + I32(0) + I32(1);  // leftward, reserved1, reserved2, speed
  // Fonts and colours are written as a count followed by slot and value. The slot number is
  // stored, so a file may leave slots out.
  r += I32(4);
  for (int slot = 0; slot < 4; ++slot) r += I32(slot) + Font(DefaultTickerLogFont());
  r += I32(8);
  // The values are COLORREFs with red in the lowest byte: 0x0000FF is red and 0x00FF00 is green.
  const uint32_t colors[] = {0x000000, 0xC0C0C0, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFFFFFF, 0xFFFFFF, 0x000000};
  for (int slot = 0; slot < 8; ++slot) r += I32(slot) + I32(static_cast<int32_t>(colors[slot]));
  return r;
}

// A row for the file operations: a format and a symbol list.
struct Row : TickerRowFiles {
  TickerFormat format;
  TickerSymbolList list;
  // Counts the calls of FormatLoaded, so a test can tell a row that was given a new format from
  // one that was left alone.
  int fitted = 0;
  // Loading and saving share Serialize; the direction of the archive decides which of the two
  // happens, so the field order cannot differ between them.
  void LoadFormat(CArchive& ar) override { format.Serialize(ar); }
  void SaveFormat(CArchive& ar) override { format.Serialize(ar); }
  // LoadPairs and SetPairs differ: the first drops symbols that the master does not know, the
  // second keeps them as invalid. Saved lists go through the first, the default symbols through
  // the second.
  void LoadSymbolPairs(const TickerPairs& pairs) override { list.LoadPairs(pairs); }
  // PairsToSave is not simply the list on show: invalid symbols are left out, and a loaded list of
  // which the master knew nothing is given back as it was read.
  void SaveSymbols(CArchive& ar) override { WriteTickerPairs(ar, list.PairsToSave()); }
  void SetSymbols(const TickerPairs& pairs) override { list.SetPairs(pairs); }
  void FormatLoaded() override { ++fitted; }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const TickerSymbol& s : list.Symbols()) codes.push_back(s.code.str());
    return codes;
  }
};

struct TwoRows {
  Row a, b;
  // The pointers lead to this object's own members, so a copy of a TwoRows would still point at
  // the rows of the original.
  std::vector<TickerRowFiles*> rows{&a, &b};
};

}  // namespace

// The indexes just outside each table are tested too: label keys fall back to an empty string and
// colours to white, so a bad index is harmless.
TEST_F(TickerModelTest, TheLabelKeysAndDefaultColoursFollowTheirTables) {
  EXPECT_STREQ(TickerFieldLabelKey(0), "RAZU_TICKER_FIELD_LAST");
  EXPECT_STREQ(TickerFieldLabelKey(5), "RAZU_TICKER_FIELD_VOLUMETODAY_TRADESIZE");
  EXPECT_STREQ(TickerFieldLabelKey(9), "RAZU_TICKER_FIELD_ASK_VOLUME");
  EXPECT_STREQ(TickerFieldLabelKey(10), "");
  EXPECT_STREQ(TickerFieldLabelKey(-1), "");
  EXPECT_STREQ(TickerColorLabelKey(7), "RAZU_TICKER_FORMAT_COLOR_DESCRIPTION_BACKGROUND");
  EXPECT_STREQ(TickerColorLabelKey(8), "");
  EXPECT_STREQ(TickerFontLabelKey(3), "RAZU_TICKER_FORMAT_FONT_VALUES");
  EXPECT_STREQ(TickerFontLabelKey(4), "");
  const struct {
    int slot;
    COLORREF color;
  } colors[] = {{0, 0x000000}, {1, 0xC0C0C0}, {2, 0xFFFFFF}, {3, 0x0000FF}, {4, 0x00FF00},
                {5, 0xFFFFFF}, {6, 0xFFFFFF}, {7, 0x000000}, {8, 0xFFFFFF}, {-1, 0xFFFFFF}};
  for (const auto& c : colors) EXPECT_EQ(DefaultTickerColor(c.slot), c.color) << c.slot;
}

TEST_F(TickerModelTest, MissingSlotsAreAddedZeroed) {
  TickerFormat f;
  EXPECT_EQ(f.Color(6), 0xFFFFFFu);
  // Asking for a slot that does not exist creates it. The format starts with 8 colours and 4
  // fonts, so one unknown slot each makes 9 and 5. Slot 11 starts as 0, not as the white that
  // DefaultTickerColor gives out of range.
  EXPECT_EQ(f.Color(11), 0u);
  EXPECT_EQ(f.colors.size(), 9u);
  const LOGFONTA zero{};
  EXPECT_EQ(std::memcmp(&f.Font(7), &zero, sizeof zero), 0);
  EXPECT_EQ(f.fonts.size(), 5u);
  // Quality 3 is NONANTIALIASED_QUALITY; a default font has it, while an added one is all zero.
  EXPECT_EQ(f.Font(0).lfQuality, 3);
}

// The code is tried first, and a known one wins even if the name belongs to something else. Only
// for an unknown code is the name searched, and a hit replaces the code: "XXX" with "USD/JPY Ask"
// becomes USDJPY_S.
TEST_F(TickerModelTest, ResolveChecksTheCodeThenTheName) {
  const struct {
    const char* code;
    const char* name;
    int valid;
    const char* code_out;
    const char* name_out;
  } cases[] = {
      {"EURJPY_B", "My name", 1, "EURJPY_B", "My name"},     // known code keeps its name
      {"EURJPY_B", "", 1, "EURJPY_B", "EUR/JPY Bid"},        // empty name from the master
      {"XXX", "USD/JPY Ask", 1, "USDJPY_S", "USD/JPY Ask"},  // unknown code, known name
      {"XXX", "Nothing", 0, "XXX", "Nothing"},               // neither: kept as given
      {"", "", 0, "", ""},
  };
  for (const auto& c : cases) {
    TickerSymbol s;
    EXPECT_EQ(s.Resolve(c.code, c.name), c.valid) << c.code;
    EXPECT_EQ(s.valid, c.valid);
    EXPECT_EQ(s.code.str(), c.code_out);
    EXPECT_EQ(s.name.str(), c.name_out);
  }
  // Create checks the symbol in the same way and leaves the price side empty until data arrives.
  TickerSymbol fresh = TickerSymbol::Create("XXX", "USD/JPY Ask");
  EXPECT_EQ(fresh.code.str(), "USDJPY_S");
  EXPECT_EQ(fresh.hasData, 0);
  EXPECT_EQ(fresh.last, 0);
  EXPECT_TRUE(fresh.lastText.IsEmpty());
}

// With 0 decimals the fraction is cut, not rounded: 2.9 gives "2" and -2.9 gives "-2". -0.5 must
// give "0" without a minus sign. A code without decimals in the master is treated like one with 0.
TEST_F(TickerModelTest, PriceTextsFollowTheDecimalsOfTheMaster) {
  const struct {
    const char* code;
    double value;
    const char* text;
  } cases[] = {
      {"INDEX", 2.9, "2"},         {"INDEX", -2.9, "-2"},          {"INDEX", -0.5, "0"},
      {"EURJPY_B", 101.5, "101.500"}, {"GBPUSD_B", 1.2, "1.20000"}, {"UNKNOWN", 7.7, "7"},
      {"INDEX", 5e12, "5000000000000"},  // beyond the int range: all digits, no overflow
  };
  for (const auto& c : cases) {
    TickerSymbol s;
    // The code is set directly, without Resolve, so that an unknown code also reaches the
    // formatting.
    s.code = c.code;
    EXPECT_EQ(s.FormatPrice(c.value).str(), c.text) << c.code << " " << c.value;
  }
}

TEST_F(TickerModelTest, SetPricesMakesTheChangeTextsOrInvalidValue) {
  TickerSymbol s = TickerSymbol::Create("EURJPY_B", "");
  // The change is 101.5 - 100 = 1.5 and the percentage 1.5 / 100 * 100 = 1.5. The change takes the
  // symbol's 3 decimals, the percentage has 2.
  s.SetPrices(101.5, 100);
  EXPECT_EQ(s.lastText.str(), "101.500");
  EXPECT_EQ(s.baseText.str(), "100.000");
  EXPECT_EQ(s.netChangeText.str(), "1.500");
  EXPECT_EQ(s.netChangePercentText.str(), "1.50");
  EXPECT_DOUBLE_EQ(s.netChange, 1.5);
  EXPECT_DOUBLE_EQ(s.netChangePercent, 1.5);
  // A price of 0 or below on either side makes the pair invalid; a base of 0 would also be a
  // division by zero. The no-value number is caught by the same rule because it is negative.
  const struct {
    double last, base;
  } invalid[] = {{0, 100}, {100, 0}, {-1, 100}, {kNoNumber, 100}};
  for (const auto& c : invalid) {
    // Each case starts from a copy with good values, so the 1.5 still found afterwards shows that
    // the change numbers were not touched.
    TickerSymbol t = s;
    t.SetPrices(c.last, c.base);
    for (const CString* text : {&t.lastText, &t.baseText, &t.netChangeText, &t.netChangePercentText})
      EXPECT_EQ(text->str(), "InvalidValue") << c.last << " " << c.base;
    EXPECT_DOUBLE_EQ(t.netChange, 1.5);  // kept from before
    EXPECT_DOUBLE_EQ(t.netChangePercent, 1.5);
    // The new price is stored even when the texts say InvalidValue.
    EXPECT_DOUBLE_EQ(t.last, c.last);
  }
}

TEST_F(TickerModelTest, SizeVolumeAndQuoteTextsHandleTheNoValueMarks) {
  TickerSymbol s = TickerSymbol::Create("EURJPY_B", "");
  // Sizes and volumes lose their fraction, 12.9 becoming "12", while ask and bid are written with
  // the decimals of the symbol.
  s.SetTradeSize(12.9);
  s.SetVolumeToday(3000.2);
  s.SetAsk(101.25);
  s.SetBid(101.2);
  s.SetAskVolume(5);
  // A negative volume is an ordinary value; only the exact no-value marks make a text empty.
  s.SetBidVolume(-7);
  EXPECT_EQ(s.GetFieldText(TickerField_TradeSize).str(), "12");
  EXPECT_EQ(s.GetFieldText(TickerField_VolumeToday).str(), "3000");
  EXPECT_EQ(s.GetFieldText(TickerField_AskPrice).str(), "101.250");
  EXPECT_EQ(s.GetFieldText(TickerField_BidPrice).str(), "101.200");
  EXPECT_EQ(s.GetFieldText(TickerField_AskVolume).str(), "5");
  EXPECT_EQ(s.GetFieldText(TickerField_BidVolume).str(), "-7");
  // The combined field has no text of its own, although size and volume are both set here. Indexes
  // outside the table also give an empty text.
  EXPECT_EQ(s.GetFieldText(TickerField_VolumeTodayTradeSize).str(), "");
  EXPECT_EQ(s.GetFieldText(10).str(), "");
  EXPECT_EQ(s.GetFieldText(-1).str(), "");
  // The fields hold real texts from above, so the empty ones below prove that a no-value mark
  // clears the old text.
  s.SetTradeSize(kNoNumber);
  s.SetVolumeToday(kNoNumber);
  s.SetAsk(kNoNumber);
  s.SetBid(kNoNumber);
  // The book volumes use the lowest 32-bit integer as their mark, not the float number used for
  // the prices.
  s.SetAskVolume(-2147483648.0);
  s.SetBidVolume(-2147483648.0);
  for (int field : {3, 4, 6, 7, 8, 9}) EXPECT_EQ(s.GetFieldText(field).str(), "") << field;
  // Only the text is emptied; the number keeps the mark.
  EXPECT_DOUBLE_EQ(s.ask, kNoNumber);
  // The trade size comes from an integer field: its no-value mark too.
  s.SetTradeSize(4);
  s.SetTradeSize(-2147483648.0);
  s.SetVolumeToday(-2147483648.0);
  EXPECT_EQ(s.GetFieldText(TickerField_TradeSize).str(), "");
  EXPECT_EQ(s.GetFieldText(TickerField_VolumeToday).str(), "");
}

TEST_F(TickerModelTest, TheDefaultFormatWritesItsGoldenBytes) {
  TwoRows rows;
  ASSERT_TRUE(SaveTickerFormats(rows.rows, User()));
  // The file is the number of rows followed by one record for each: 4 + 2 * 436 = 876 bytes.
  const std::string expected = I32(2) + DefaultFormatRecord() + DefaultFormatRecord();
  EXPECT_EQ(Slurp(root / "user" / "TickerFormat.SDT"), expected);
  // The font is stored as raw memory, so the structure must keep its size of 60: five 4-byte
  // numbers, eight single bytes and 32 characters for the face name.
  EXPECT_EQ(Font(DefaultTickerLogFont()).size(), 60u);
  EXPECT_EQ(DefaultTickerLogFont().lfQuality, 3);
}

TEST_F(TickerModelTest, AFormatRoundTripsAndEveryReadFontIsNonAntialiased) {
  TwoRows out;
  out.b.format.speed = 7;
  out.b.format.leftward = 0;
  out.b.format.reserved0 = 11;
  out.b.format.reserved1 = 12;
  out.b.format.reserved2 = 13;
  // Two fields instead of ten: reading must replace the row's list, not add to it or overwrite
  // only its start.
  out.b.format.fields = {{1, 1}, {0, 0}};
  out.b.format.Color(5) = 0x123456;
  out.b.format.Font(3).lfHeight = -20;
  out.b.format.Font(3).lfQuality = 0;
  ASSERT_TRUE(SaveTickerFormats(out.rows, User()));
  TwoRows in;
  EXPECT_EQ(LoadTickerFormats(in.rows, User()), 1);
  EXPECT_EQ(in.a.fitted, 1);
  EXPECT_EQ(in.b.fitted, 1);
  // The first row was saved untouched and must come back equal to a default format, so nothing of
  // the second row leaked into it.
  EXPECT_TRUE(in.a.format == TickerFormat());
  EXPECT_EQ(in.b.format.speed, 7);
  EXPECT_EQ(in.b.format.leftward, 0);
  EXPECT_EQ(in.b.format.reserved0, 11);
  EXPECT_EQ(in.b.format.reserved1, 12);
  EXPECT_EQ(in.b.format.reserved2, 13);
  EXPECT_EQ(in.b.format.fields, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {0, 0}}));
  EXPECT_EQ(in.b.format.Color(5), 0x123456u);
  EXPECT_EQ(in.b.format.Font(3).lfHeight, -20);
  // The font was given quality 0 before the save, yet the loaded one has 3.
  EXPECT_EQ(in.b.format.Font(3).lfQuality, 3);
}

TEST_F(TickerModelTest, AFormatFileThatIsMissingOrOfAnotherVersionLeavesTheRows) {
  TwoRows rows;
  rows.a.format.speed = 5;
  // A missing file is no error for the user: the one box counted at the end comes from the second
  // load.
  EXPECT_EQ(LoadTickerFormats(rows.rows, User()), 0);
  EXPECT_EQ(rows.a.format.speed, 5);
  EXPECT_EQ(rows.a.fitted, 0);
  // The first record carries "1.1": only its version string is read, so
  // the next record is not where the second row looks and it stays too.
  std::string other = DefaultFormatRecord();
  // Index 0 holds the length 3 and the text follows, so index 3 is the last character and "1.2"
  // turns into "1.1".
  other[3] = '1';
  // The literal is split because "\x031" would be read as one longer hex escape.
  ASSERT_EQ(other.substr(0, 4), std::string("\x03" "1.1", 4));
  // Such a file is not read whole: it fails, the user is told, and every
  // row keeps its format.
  Spit(root / "user" / "TickerFormat.SDT", I32(2) + other + DefaultFormatRecord());
  EXPECT_EQ(LoadTickerFormats(rows.rows, User()), 0);
  EXPECT_EQ(rows.a.format.speed, 5);
  EXPECT_TRUE(rows.b.format == TickerFormat());
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TickerModelTest, ARecordWithoutSomeSlotsKeepsTheirEarlierValues) {
  // In order: version, a zero, one field (1, 1), leftward 0, two reserved zeros and speed 4. One
  // font for slot 3 and one colour for slot 2 follow, and the other slots are absent.
  std::string r = Str("1.2") + I32(0) + I32(1) + I32(1) + I32(1) + I32(0) + I32(0) + I32(0) + I32(4);
  LOGFONTA lf = DefaultTickerLogFont();
  lf.lfHeight = -30;
  lf.lfQuality = 0;
  r += I32(1) + I32(3) + Font(lf);
  r += I32(1) + I32(2) + I32(0x00ABCDEF);
  Spit(root / "user" / "TickerFormat.SDT", I32(1) + r);
  Row row;
  // A value that is neither the default nor in the file shows that a slot missing from the record
  // is left alone and not reset.
  row.format.Color(6) = 0x111111;
  std::vector<TickerRowFiles*> rows{&row};
  EXPECT_EQ(LoadTickerFormats(rows, User()), 1);
  EXPECT_EQ(row.format.Color(6), 0x111111u);
  EXPECT_EQ(row.format.Color(2), 0x00ABCDEFu);
  EXPECT_EQ(row.format.Font(3).lfHeight, -30);
  EXPECT_EQ(row.format.Font(3).lfQuality, 3);
  EXPECT_EQ(row.format.Font(0).lfHeight, -12);
  EXPECT_EQ(row.format.leftward, 0);
  EXPECT_EQ(row.format.speed, 4);
  // Unlike fonts and colours, which are merged by slot, the field list is replaced as a whole.
  EXPECT_EQ(row.format.fields, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

// A cut format file, one with bytes after its last record, or one whose
// count runs far beyond it gives no row a format of it: the load fails,
// the user is told which file, and every row keeps the format it had.
TEST_F(TickerModelTest, ADamagedFormatFileIsToldAndChangesNoRow) {
  TwoRows out;
  out.a.format.speed = 3;
  out.b.format.speed = 9;
  ASSERT_TRUE(SaveTickerFormats(out.rows, User()));
  const std::string whole = Slurp(root / "user" / "TickerFormat.SDT");
  // The end of the first record: 4 bytes of row count plus 436, so 440.
  const size_t one = 4 + DefaultFormatRecord().size();
  std::vector<std::string> damaged;
  // The cuts fall inside the row count, inside the first record's head, just before, at and just
  // after the border between the records, inside the second record, and one byte before the end.
  for (size_t cut : {size_t{2}, size_t{10}, one - 1, one, one + 1, one + 90, whole.size() - 1})
    damaged.push_back(whole.substr(0, cut));
  damaged.push_back(whole + "x");
  damaged.push_back(I32(2) + Str("1.2") + I32(0) + I32(0x7FFFFFFF));  // refused before anything is read
  for (const std::string& bytes : damaged) {
    Spit(root / "user" / "TickerFormat.SDT", bytes);
    boxes.clear();
    TwoRows in;
    // Speed 5 is not in the file, whose first row has 3. Several of the cut files hold a complete
    // first record, and even that one must not be applied.
    in.a.format.speed = 5;
    EXPECT_EQ(LoadTickerFormats(in.rows, User()), 0) << bytes.size();
    EXPECT_EQ(in.a.format.speed, 5) << bytes.size();
    EXPECT_TRUE(in.b.format == TickerFormat()) << bytes.size();
    EXPECT_EQ(in.a.fitted + in.b.fitted, 0) << bytes.size();
    ASSERT_EQ(boxes.size(), 1u) << bytes.size();
    EXPECT_NE(boxes[0].find("TickerFormat.SDT"), std::string::npos) << boxes[0];
  }
  // The same bytes uncut load without a message, so the failures above came from the damage alone.
  Spit(root / "user" / "TickerFormat.SDT", whole);
  boxes.clear();
  TwoRows in;
  EXPECT_EQ(LoadTickerFormats(in.rows, User()), 1);
  EXPECT_EQ(in.b.format.speed, 9);
  EXPECT_TRUE(boxes.empty());
}

// A program killed at random moments while it saves the rows' formats
// leaves the formats of the last whole save or of the new one.
TEST_F(TickerModelTest, AKilledFormatSaveLeavesTheLastFormatsOrTheNewOnes) {
  TwoRows out;
  auto save = [&](int version) {
    // Both rows carry the same version, so a file mixed from two saves would show as two different
    // speeds.
    out.a.format.speed = version;
    out.b.format.speed = version;
    return SaveTickerFormats(out.rows, User());
  };
  // A first whole save gives the earliest kill something to fall back on.
  ASSERT_TRUE(save(0));
  qntest::KillWhileSaving({}, save, [&] {
    TwoRows in;
    // The preset -1 can't be taken for a saved version; a failed load or rows that disagree return
    // -1 as well.
    in.a.format.speed = -1;
    if (LoadTickerFormats(in.rows, User()) != 1 || in.a.format.speed != in.b.format.speed) return -1;
    return static_cast<int>(in.a.format.speed);
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TickerModelTest, RandomFormatAndDataFilesNeverCrash) {
  // The fixed seed makes every run use the same damaged files, so a failure can be repeated.
  std::mt19937 random(46);
  const std::string format = I32(2) + DefaultFormatRecord() + DefaultFormatRecord();
  const std::string data = Str("1.1") + I32(2) + I32(1) + Str("EURJPY_B") + Str("n") + I32(1) + Str("INDEX") +
                           Str("i");
  for (int round = 0; round < 300; ++round) {
    std::string f = format, d = data;
    for (std::string* bytes : {&f, &d}) {
      // Between 1 and 8 bytes are overwritten, and about one file in three is also cut, possibly
      // down to nothing.
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) (*bytes)[random() % bytes->size()] = static_cast<char>(random());
      if (random() % 3 == 0) bytes->resize(random() % bytes->size());
    }
    Spit(root / "user" / "TickerFormat.SDT", f);
    Spit(root / "user" / "TickerData.SDT", d);
    TwoRows rows;
    // The results are not checked, since some changed bytes still make a readable file. Checked
    // instead is that any font that got through has quality 3.
    LoadTickerFormats(rows.rows, User());
    LoadTickerSymbolData(rows.rows, User(), Data());
    for (const Row* row : {&rows.a, &rows.b})
      for (const auto& [slot, font] : row->format.fonts) EXPECT_EQ(font.lfQuality, 3) << slot;
  }
}

TEST_F(TickerModelTest, SymbolDataWritesOnlyValidSymbolsWithTheirCount) {
  TwoRows rows;
  // NOPE stays in the list as invalid, and INDEX gets its empty name from the master.
  rows.a.list.SetPairs({{"EURJPY_B", "E"}, {"NOPE", "x"}, {"INDEX", ""}});
  rows.b.list.SetPairs({});
  ASSERT_EQ(rows.a.list.Symbols().size(), 3u);
  ASSERT_TRUE(SaveTickerSymbolData(rows.rows, User()));
  // The count written is 2, not 3: it must match the pairs that follow, or the reader would take
  // the next row's bytes for a symbol. The empty row still writes its count of 0.
  const std::string expected =
      Str("1.1") + I32(2) + I32(2) + Str("EURJPY_B") + Str("E") + Str("INDEX") + Str("Index") + I32(0);
  EXPECT_EQ(Slurp(root / "user" / "TickerData.SDT"), expected);
  TwoRows in;
  EXPECT_TRUE(LoadTickerSymbolData(in.rows, User(), Data()));
  EXPECT_EQ(in.a.Codes(), (std::vector<std::string>{"EURJPY_B", "INDEX"}));
  EXPECT_TRUE(in.b.Codes().empty());
}

TEST_F(TickerModelTest, LoadingDropsSymbolsTheMasterDoesNotKnow) {
  // Of the three pairs, NOPE is dropped and "Z" survives through its name "Index", becoming INDEX.
  // A dropped pair must still be read to its end so that the second row starts at the right byte.
  Spit(root / "user" / "TickerData.SDT", Str("1.1") + I32(2) + I32(3) + Str("EURJPY_B") + Str("") + Str("NOPE") +
                                             Str("x") + Str("Z") + Str("Index") + I32(1) + Str("GBPUSD_B") +
                                             Str("g"));
  TwoRows rows;
  EXPECT_TRUE(LoadTickerSymbolData(rows.rows, User(), Data()));
  EXPECT_EQ(rows.a.Codes(), (std::vector<std::string>{"EURJPY_B", "INDEX"}));
  EXPECT_EQ(rows.a.list.Symbols()[0].name.str(), "EUR/JPY Bid");
  EXPECT_EQ(rows.b.Codes(), (std::vector<std::string>{"GBPUSD_B"}));
}

TEST_F(TickerModelTest, AMasterThatKnowsNoneOfARowsSymbolsCannotEmptyItsSavedList) {
  const std::string file = Str("1.1") + I32(2) + I32(2) + Str("AAA") + Str("a") + Str("BBB") + Str("b") + I32(1) +
                           Str("INDEX") + Str("Index");
  Spit(root / "user" / "TickerData.SDT", file);
  TwoRows rows;
  EXPECT_TRUE(LoadTickerSymbolData(rows.rows, User(), Data()));
  // The row shows nothing, but the pairs it was loaded with are remembered; without them the next
  // save would wipe the user's list because of a master that was incomplete for a while.
  EXPECT_TRUE(rows.a.Codes().empty());
  ASSERT_TRUE(SaveTickerSymbolData(rows.rows, User()));
  EXPECT_EQ(Slurp(root / "user" / "TickerData.SDT"), file);
  // Once the row's list changes, it writes what it holds.
  rows.a.list.SetPairs({{"EURJPY_B", "e"}});
  ASSERT_TRUE(SaveTickerSymbolData(rows.rows, User()));
  EXPECT_EQ(Slurp(root / "user" / "TickerData.SDT"),
            Str("1.1") + I32(2) + I32(1) + Str("EURJPY_B") + Str("e") + I32(1) + Str("INDEX") + Str("Index"));
}

TEST_F(TickerModelTest, TheSymbolFileAndItsFallbacks) {
  // Both rows hold one symbol each, and the codes differ from the start of the defaults, so the
  // result shows which source was used.
  const std::string good = Str("1.1") + I32(2) + I32(1) + Str("INDEX") + Str("i") + I32(1) + Str("EURJPY_B") +
                           Str("e");
  // From the defaults the first row gets the symbols in file order and the second in reverse. NOPE
  // is kept here, unlike in a saved list.
  const std::string defaults = "[Default Symbols]\r\nEURJPY_B=EUR/JPY\r\nUSDJPY_S=USD/JPY\r\nNOPE=Unknown\r\n";
  // Each case pairs a data file with a defaults file. A damaged data file normally falls back to
  // the defaults, but one that is readable and has too few rows does not: it loads nothing. A
  // defaults section with only one pair is not used either.
  const struct {
    const char* what;
    std::string data;  // "" = no file
    std::string ini;   // "" = no file
    bool loaded;
    std::vector<std::string> first, second;
    // True when the data file must have been set aside as TickerData.SDT.bad.
    bool bad;
  } cases[] = {
      {"no files", "", "", false, {}, {}, false},
      {"good data file", good, defaults, true, {"INDEX"}, {"EURJPY_B"}, false},
      {"defaults in order and reversed", "", defaults, true, {"EURJPY_B", "USDJPY_S", "NOPE"},
       {"NOPE", "USDJPY_S", "EURJPY_B"}, false},
      {"other version", Str("1.0") + good.substr(4), defaults, true, {"EURJPY_B", "USDJPY_S", "NOPE"},
       {"NOPE", "USDJPY_S", "EURJPY_B"}, true},
      {"truncated in the second row", good.substr(0, good.size() - 3), defaults, true,
       {"EURJPY_B", "USDJPY_S", "NOPE"}, {"NOPE", "USDJPY_S", "EURJPY_B"}, true},
      {"too few rows: no fallback", Str("1.1") + I32(1) + I32(1) + Str("INDEX") + Str("i"), defaults, false, {}, {},
       true},
      {"section with one pair", "", "[Default Symbols]\r\nEURJPY_B=E\r\n", false, {}, {}, false},
      {"without the section", "", "[Other]\r\nEURJPY_B=E\r\nINDEX=I\r\n", false, {}, {}, false},
      {"empty data file", std::string("\0", 1), defaults, true, {"EURJPY_B", "USDJPY_S", "NOPE"},
       {"NOPE", "USDJPY_S", "EURJPY_B"}, true},
      {"bytes after the last row", good + "x", defaults, true, {"EURJPY_B", "USDJPY_S", "NOPE"},
       {"NOPE", "USDJPY_S", "EURJPY_B"}, true},
  };
  for (const auto& c : cases) {
    // The cases share one folder, so files left by the previous case, the set-aside copy included,
    // are removed first.
    fs::remove(root / "user" / "TickerData.SDT");
    fs::remove(root / "user" / "TickerData.SDT.bad");
    fs::remove(root / "data" / "Default.Dat");
    // An empty string means that no file is written, which is why the case of the empty data file
    // uses a single zero byte, an empty version string.
    if (!c.data.empty()) Spit(root / "user" / "TickerData.SDT", c.data);
    if (!c.ini.empty()) Spit(root / "data" / "Default.Dat", c.ini);
    TwoRows rows;
    EXPECT_EQ(LoadTickerSymbolData(rows.rows, User(), Data()), c.loaded) << c.what;
    EXPECT_EQ(rows.a.Codes(), c.first) << c.what;
    EXPECT_EQ(rows.b.Codes(), c.second) << c.what;
    EXPECT_EQ(fs::exists(root / "user" / "TickerData.SDT.bad"), c.bad) << c.what;
    EXPECT_EQ(boxes.size(), c.bad ? 1u : 0u) << c.what << ": a damaged file is told";
    boxes.clear();
    if (c.bad) {
      // The set-aside copy must hold the damaged bytes unchanged, so nothing of the user's file is
      // lost.
      EXPECT_EQ(Slurp(root / "user" / "TickerData.SDT.bad"), c.data) << c.what;
    }
  }
}

TEST_F(TickerModelTest, DefaultSymbolsKeepInvalidOnesAndTheNamesGiven) {
  // NOPE is unknown, but its name belongs to INDEX; EURJPY_B is known and has no name. So the
  // default symbols pass through the same check as any other.
  Spit(root / "data" / "Default.Dat", "[Default Symbols]\r\nNOPE=Index\r\nEURJPY_B=\r\n");
  Row row;
  std::vector<TickerRowFiles*> rows{&row};
  EXPECT_TRUE(LoadTickerSymbolData(rows, User(), Data()));
  ASSERT_EQ(row.list.Symbols().size(), 2u);
  EXPECT_EQ(row.list.Symbols()[0].code.str(), "INDEX");  // found by its name
  EXPECT_EQ(row.list.Symbols()[1].name.str(), "EUR/JPY Bid");
  EXPECT_EQ(row.list.Symbols()[1].valid, 1);
}

// A row whose record cannot be written (an archive error in the middle).
struct FailingRow : Row {
  // Throws before anything of this row is written.
  void SaveFormat(CArchive&) override { AfxThrowArchiveException(CArchiveException::genericException); }
  void SaveSymbols(CArchive& ar) override {
    // A number goes out first, so the failure comes in the middle of a record, with part of it
    // already in the archive.
    ar << int32_t{7};
    AfxThrowArchiveException(CArchiveException::genericException);
  }
};

TEST_F(TickerModelTest, AFailedWriteLeavesThePreviousFile) {
  TwoRows rows;
  rows.a.list.SetPairs({{"INDEX", "i"}});
  ASSERT_TRUE(SaveTickerSymbolData(rows.rows, User()));
  ASSERT_TRUE(SaveTickerFormats(rows.rows, User()));
  const std::string data = Slurp(root / "user" / "TickerData.SDT");
  const std::string format = Slurp(root / "user" / "TickerFormat.SDT");
  FailingRow failing;
  // The good row stands first, so its record is complete when the second one fails.
  std::vector<TickerRowFiles*> broken{&rows.a, &failing};
  EXPECT_FALSE(SaveTickerSymbolData(broken, User()));
  EXPECT_FALSE(SaveTickerFormats(broken, User()));
  EXPECT_EQ(Slurp(root / "user" / "TickerData.SDT"), data);
  EXPECT_EQ(Slurp(root / "user" / "TickerFormat.SDT"), format);
  // Nothing is left beside the files.
  std::set<std::string> names;
  // The folder is listed to make sure that a failed save leaves no half-written file under another
  // name.
  for (const auto& entry : fs::directory_iterator(root / "user")) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"TickerData.SDT", "TickerFormat.SDT"}));
  // A folder that does not exist cannot be written either.
  EXPECT_FALSE(SaveTickerSymbolData(rows.rows, CString((root / "none" / "deeper").string())));
  // Saving does not create missing folders.
  EXPECT_FALSE(fs::exists(root / "none"));
}

// Up to 254 the length is one byte. From 255 it is FF and two bytes, and from 0xFFFE on FF FF FF
// and four bytes: 70000 is 0x11170, so 70 11 01 00 follows.
TEST_F(TickerModelTest, ArchiveStringPrefixesAtTheirBoundaries) {
  const struct {
    size_t length;
    std::string prefix;
  } cases[] = {
      {0, std::string("\x00", 1)},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
  };
  for (const auto& c : cases) {
    // The long code must be known to the master, or the symbol would be invalid and left out of
    // the file.
    master.rows[std::string(c.length, 'C')] = {"", "0"};
    Row row;
    row.list.SetPairs({{CString(std::string(c.length, 'C')), CString("n")}});
    Row empty;
    std::vector<TickerRowFiles*> rows{&row, &empty};
    ASSERT_TRUE(SaveTickerSymbolData(rows, User())) << c.length;
    const std::string bytes = Slurp(root / "user" / "TickerData.SDT");
    const std::string head = Str("1.1") + I32(2) + I32(1);
    // Checked first because substr throws when its start lies beyond the end.
    ASSERT_GE(bytes.size(), head.size() + c.prefix.size()) << c.length;
    EXPECT_EQ(bytes.substr(head.size(), c.prefix.size()), c.prefix) << c.length;
    // After the code come 2 bytes for the name "n" and 4 for the empty row's count. For length 254
    // that is 12 + 1 + 254 + 2 + 4 = 273.
    EXPECT_EQ(bytes.size(), head.size() + c.prefix.size() + c.length + 2 + 4) << c.length;
    Row back, back2;
    std::vector<TickerRowFiles*> in{&back, &back2};
    EXPECT_TRUE(LoadTickerSymbolData(in, User(), Data())) << c.length;
    ASSERT_EQ(back.list.Symbols().size(), 1u) << c.length;
    EXPECT_EQ(back.list.Symbols()[0].code.GetLength(), static_cast<int>(c.length));
    master.rows.erase(std::string(c.length, 'C'));
  }
}
