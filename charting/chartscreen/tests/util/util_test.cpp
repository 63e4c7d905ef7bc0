// The chart screen's shared helpers: profile pair, period and span names,
// interval texts, line styles, list and combo helpers, texts, folders,
// preview candles and the box-size rounding.
#include "OHLCData.h"
#include "common/ScreenBitsHome.h"

#include <sys/stat.h>

#include <QApplication>
#include <cmath>
#include <filesystem>

#include "ChartScreenUtil.h"
#include "platform/mfc/controls.h"
#include "platform/toolkit/commandbars.h"
#include "qntest/QtApplication.h"

using namespace qcchart;

namespace {

QNTEST_QT_APPLICATION();
// Namespace-scope objects in one source are initialised in order, so InstallHome has run before
// the tests below are even registered.
const auto* const kHome = screenbits::InstallHome();

// ---- profile ----

class Profile : public screenbits::ProfileFixture {};

// The expected paths use backslashes, while the fixture's own file helpers below take forward
// slashes relative to the same home_.
TEST_F(Profile, PathsFollowTheHomeFolder) {
  EXPECT_EQ(ChartUserProfilePath().str(), home_ + "\\user\\chart\\QNChartUser.ini");
  EXPECT_EQ(ChartDefaultProfilePath().str(), home_ + "\\data\\chart\\QNChartDef.ini");
}

TEST_F(Profile, UserFirstDefaultOnlyWhenTheUserFileSaysItemNotFounded) {
  // EMPTY and ONLYDEF tell a key that is present but blank from one that is absent. A lookup that
  // took an empty text for a missing key would wrongly give d2 for EMPTY.
  WriteFile("user/chart/QNChartUser.ini",
            "[S]\nUSER=u\nEMPTY=\nMARK=ItemNotFounded\nMARKLIKE=ItemNotFounded2\n");
  WriteFile("data/chart/QNChartDef.ini", "[S]\nUSER=d1\nEMPTY=d2\nMARK=d3\nMARKLIKE=d4\nONLYDEF=d5\n");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"USER", "u"},                    // the user's value wins
      {"EMPTY", ""},                    // an empty user value does not fall back
      {"MARK", "d3"},                   // the mark stored in the user file counts as missing
      {"MARKLIKE", "ItemNotFounded2"},  // only the exact mark does
      {"ONLYDEF", "d5"},                // missing from the user file
      {"NOWHERE", ""},                  // missing from both
  };
  for (const Case& c : cases) EXPECT_EQ(GetChartProfileString("S", c.key).str(), c.value) << c.key;
  // USER exists only under [S], so a section missing from both files ends like a missing key, as
  // an empty text.
  EXPECT_EQ(GetChartProfileString("NOSECTION", "USER").str(), "");
}

TEST_F(Profile, WritesGoToTheUserFileAndMakeItsFolder) {
  WriteFile("data/chart/QNChartDef.ini", "[S]\nK=def\n");
  ASSERT_FALSE(Exists("user/chart"));
  // Only the parent level is made here, so the chart level below it has to come from the first
  // write.
  std::filesystem::create_directories(home_ + "/user");
  EXPECT_TRUE(WriteChartProfileString("S", "K", "mine"));
  EXPECT_TRUE(WriteChartProfileInt("S", "N", -5));
  EXPECT_TRUE(WriteChartProfileInt("S", "Z", 0));
  EXPECT_EQ(GetChartProfileString("S", "K").str(), "mine");
  // Integers are stored as plain decimal text: the sign survives, and a zero is written as "0"
  // rather than left blank.
  EXPECT_EQ(GetChartProfileString("S", "N").str(), "-5");
  EXPECT_EQ(GetChartProfileString("S", "Z").str(), "0");
  // The whole default file is compared, so a write that strayed into it would show even though the
  // reads above succeed.
  EXPECT_EQ(ReadFile("data/chart/QNChartDef.ini"), "[S]\nK=def\n");
  EXPECT_NE(ReadFile("user/chart/QNChartUser.ini").find("K=mine"), std::string::npos);
}

TEST_F(Profile, SectionAndKeyNamesOfPeriodsAndRanges) {
  // The position in the array is the period type, numbered as in the name and interval tests: 0
  // year, 1 month, 2 week, 3 day, 4 minute, 5 tick, 6 second.
  const char* sections[] = {"SECTION_YEARDATA", "SECTION_MONTHDATA", "SECTION_WEEKDATA", "SECTION_DAYDATA",
                            "SECTION_MINDATA",  "SECTION_TICKDATA",  "SECTION_SECDDATA"};
  for (int p = 0; p < 7; ++p) EXPECT_EQ(DataSectionForPeriod(p).str(), sections[p]) << p;
  // Range types have a numbering of their own that starts at the day, so a period type must not be
  // passed here.
  const char* keys[] = {"DATARANGE_DAYBACK",  "DATARANGE_WEEKBACK", "DATARANGE_MONTHBACK",
                        "DATARANGE_YEARBACK", "DATARANGE_BARBACK",  "DATARANGE_STARTDATE"};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(DataRangeKeyForType(t).str(), keys[t]) << t;
  // 7 is also what PeriodNameToType returns for an unknown name, so an unknown period leads to an
  // empty section name and not to some other period's section.
  for (int bad : {-1, 7, 9}) EXPECT_TRUE(DataSectionForPeriod(bad).IsEmpty()) << bad;
  for (int bad : {-1, 6}) EXPECT_TRUE(DataRangeKeyForType(bad).IsEmpty()) << bad;
}

TEST_F(Profile, AStringTheTableLacksIsEmpty) { EXPECT_TRUE(LoadResourceText(65000).IsEmpty()); }

// ---- period names ----

TEST(PeriodNames, LabelsAndNames) {
  // The count shows only for types 4 to 6; types 0 to 3 ignore the 5 passed with them. Label and
  // name differ only for minutes: type 4 with count 5 gives "5min" and "5minly".
  struct Case {
    int type, count;
    const char* label;
    const char* name;
  } cases[] = {
      {0, 5, "Yearly", "Yearly"}, {1, 5, "Monthly", "Monthly"}, {2, 5, "Weekly", "Weekly"},
      {3, 5, "Daily", "Daily"},   {4, 5, "5min", "5minly"},     {5, 100, "100tick", "100tick"},
      {6, 30, "30sec", "30sec"},  {7, 1, "", ""},               {-1, 1, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPeriodLabel(c.type, c.count).str(), c.label) << c.type;
    EXPECT_EQ(FormatPeriodName(c.type, c.count).str(), c.name) << c.type;
  }
}

TEST(PeriodNames, NameToTypeTakesEitherText) {
  // The match is exact, including case and blanks: "day" and "DayBar " both give 7. "Daily", the
  // text FormatPeriodName makes for type 3, is not accepted either, so those names cannot be fed
  // back in here.
  struct Case {
    const char* name;
    int type;
  } cases[] = {
      {"Year", 0},   {"YearBar", 0}, {"Month", 1},  {"MonthBar", 1}, {"Week", 2},    {"WeekBar", 2},
      {"Day", 3},    {"DayBar", 3},  {"Min", 4},    {"MinBar", 4},   {"Second", 6},  {"SecBar", 6},
      {"Tick", 5},   {"TickBar", 5}, {"", 7},       {"day", 7},      {"Daily", 7},   {"DayBar ", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodNameToType(c.name), c.type) << c.name;
}

TEST(PeriodNames, LettersAndBarNames) {
  CStringArray names;
  // An entry left from before shows that the call replaces the contents; appending would make the
  // size 7.
  names.Add("stale");
  GetBarPeriodNames(names);
  ASSERT_EQ(names.GetSize(), 6);
  // The order is not that of the period types, and there is no year entry. The letter helpers pick
  // from this array by position, so reordering it changes what each letter means.
  const char* expected[] = {"DayBar", "WeekBar", "MonthBar", "MinBar", "SecBar", "TickBar"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(names[i].str(), expected[i]) << i;

  // Case carries meaning: "m" is the month and "M" the minute, while "d" is the day and "D" is
  // nothing.
  struct Case {
    const char* letter;
    const char* name;  // "" for no period
  } cases[] = {{"d", "DayBar"}, {"w", "WeekBar"}, {"m", "MonthBar"}, {"M", "MinBar"}, {"S", "SecBar"},
               {"T", "TickBar"}, {"D", ""},       {"x", ""},         {"", ""},        {"dd", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(PeriodLetterToName(names, c.letter).str(), c.name) << c.letter;
    // An unknown letter has an empty name, so only rows with a name can be turned back into their
    // letter.
    if (*c.name) {
      EXPECT_EQ(PeriodNameToLetter(names, c.name).str(), c.letter) << c.name;
    }
    // The bar name of an unknown letter is the day's.
    EXPECT_EQ(PeriodLetterToBarName(c.letter).str(), *c.name ? c.name : "DayBar") << c.letter;
  }
  EXPECT_TRUE(PeriodNameToLetter(names, "Daily").IsEmpty());
  // Two equal names: month is tried before week and day.
  CStringArray same;
  // With all six slots equal, the order of the comparisons alone decides the answer.
  for (int i = 0; i < 6; ++i) same.Add("X");
  EXPECT_EQ(PeriodNameToLetter(same, "X").str(), "m");
  // A short array gives no name for the letters past its end.
  CStringArray shorter;
  // Only the day slot is filled here. The week's slot is past the end, so the lookup has to check
  // the size before it reads.
  shorter.Add("only");
  EXPECT_TRUE(PeriodLetterToName(shorter, "w").IsEmpty());
  EXPECT_TRUE(PeriodNameToLetter(shorter, "x").IsEmpty());
}

TEST(PeriodNames, SpanUnits) {
  CStringArray names;
  GetDataSpanUnitNames(names);
  ASSERT_EQ(names.GetSize(), 5);
  // Span letters are upper case, unlike the day, week and month letters of the bar names: "D"
  // means days here but no period there.
  struct Case {
    const char* letter;
    const char* name;
  } cases[] = {{"D", "days"}, {"W", "weeks"}, {"M", "months"}, {"Y", "years"}, {"B", "bars"},
               {"d", ""},     {"T", ""},      {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(SpanLetterToName(names, c.letter).str(), c.name) << c.letter;
    // This form needs no array and gives an empty text for an unknown letter;
    // PeriodLetterToBarName falls back to the day instead.
    EXPECT_EQ(SpanLetterToUnitName(c.letter).str(), c.name) << c.letter;
    if (*c.name) {
      EXPECT_EQ(SpanNameToLetter(names, c.name).str(), c.letter) << c.name;
    }
  }
  // Only the exact plural matches.
  EXPECT_TRUE(SpanNameToLetter(names, "day").IsEmpty());
}

// ---- interval texts ----

TEST(IntervalText, Splits) {
  // The text is an optional count, a bar name, a dash, a value and a unit. In "5 MinBar - 3 days"
  // the 5 becomes the count, MinBar type 4, and "3" and "days" the range. Words beyond these are
  // dropped: "extra" before the dash, and "- y" after the unit x.
  struct Case {
    const char* text;
    int type, count;
    const char* value;
    const char* unit;
  } cases[] = {
      {"5 MinBar - 3 days", 4, 5, "3", "days"},
      {"DayBar - 300 bars", 3, 1, "300", "bars"},        // no count: 1
      {"30 SecBar   -   2 weeks", 6, 30, "2", "weeks"},  // blanks around the dash
      {"DayBar - 2025/01/05 x - y", 3, 1, "2025/01/05", "x"},
      {"DayBar", 3, 1, "", ""},                          // no range part
      {"10 Bogus - 1 days", 7, 10, "1", "days"},         // unknown period name
      {" DayBar - 1 days", 7, 1, "1", "days"},           // a blank at position 0 is no count
      {"abc MinBar - 1 days", 4, 0, "1", "days"},        // non-numeric count
      {"1 MinBar extra - 5", 4, 1, "5", ""},
      {"", 7, 1, "", ""},
  };
  for (const Case& c : cases) {
    // Values no row expects show that all four outputs are written on every call. Even an empty
    // text sets type 7 and count 1 and clears both strings.
    int type = -9, count = -9;
    CString value = "old", unit = "old";
    ParseIntervalText(c.text, type, count, value, unit);
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(value.str(), c.value) << c.text;
    EXPECT_EQ(unit.str(), c.unit) << c.text;
  }
}

// Gives each test a real host window with an empty combo and an empty list box as its children.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the windows
    // without checking them.
    ASSERT_TRUE(parent_.CreateEx(0, "STATIC", "host", WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 5, 150, 200), &parent_, 11));
    // Neither control has a sort style, so items stay in the order they were added; the index
    // checks below depend on that.
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE, CRect(5, 40, 150, 190), &parent_, 12));
  }
  // Destroying the host also destroys its child windows, while the wrapper members are still
  // alive.
  void TearDown() override { parent_.DestroyWindow(); }
  CWnd parent_;
  CComboBox combo_;
  CListBox list_;
};

TEST_F(Controls, ParseSelectedIntervalOfBothCombos) {
  int type = -9, count = -9;
  CString value = "old", unit = "old";
  combo_.AddString("DayBar - 300 bars");
  combo_.AddString("15 MinBar - 5 days");
  // Without a selection the outputs keep their old values, whereas ParseIntervalText overwrites
  // them on every call. Callers have to test for -1 before using them.
  EXPECT_EQ(ParseSelectedInterval(&combo_, type, count, value, unit), -1);  // nothing selected
  EXPECT_EQ(type, -9);
  EXPECT_EQ(value.str(), "old");
  EXPECT_EQ(ParseSelectedInterval(nullptr, type, count, value, unit), -1);
  combo_.SetCurSel(1);
  EXPECT_EQ(ParseSelectedInterval(&combo_, type, count, value, unit), 1);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(count, 15);
  EXPECT_EQ(value.str(), "5");
  EXPECT_EQ(unit.str(), "days");

  CXTPControlComboBox bar;
  bar.AddString("DayBar - 300 bars");
  bar.AddString("2 WeekBar - 3 years");
  // Only the numbers are reset; value and unit still hold "5" and "days" from the first half, and
  // the checks at the end expect them replaced.
  type = count = -9;
  EXPECT_EQ(ParseSelectedToolbarInterval(&bar, type, count, value, unit), -1);
  EXPECT_EQ(type, -9);
  EXPECT_EQ(ParseSelectedToolbarInterval(nullptr, type, count, value, unit), -1);
  bar.SetCurSel(1);
  EXPECT_EQ(ParseSelectedToolbarInterval(&bar, type, count, value, unit), 1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(value.str(), "3");
  EXPECT_EQ(unit.str(), "years");
}

TEST_F(Controls, SelectByDataAndByText) {
  // The helpers take raw handles, and the results are read back through the wrapper objects on the
  // same windows.
  const HWND list = list_.GetSafeHwnd();
  const HWND combo = combo_.GetSafeHwnd();
  // "Beta" and "beta" differ only in case, so a search that ignores case must choose between them
  // by position.
  const char* texts[] = {"alpha", "Beta", "beta", "gamma"};
  for (int i = 0; i < 4; ++i) {
    // The list's data start at 100 and the combo's at 200, so an index or the other control's data
    // cannot pass for a right answer.
    EXPECT_EQ(ListBoxAddItem(list, texts[i], 100 + i), i);
    combo_.AddString(texts[i]);
    combo_.SetItemData(i, 200 + i);
  }
  EXPECT_EQ(list_.GetItemData(2), 102u);
  EXPECT_EQ(ListBoxSelectByData(list, 103), 3);
  EXPECT_EQ(list_.GetCurSel(), 3);
  // A miss returns -1 and must not clear the selection.
  EXPECT_EQ(ListBoxSelectByData(list, 999), -1);
  EXPECT_EQ(list_.GetCurSel(), 3);  // untouched
  EXPECT_EQ(ComboSelectByData(combo, 201), 1);
  EXPECT_EQ(combo_.GetCurSel(), 1);
  EXPECT_EQ(ComboSelectByData(combo, 5), -1);
  EXPECT_EQ(combo_.GetCurSel(), 1);

  // Exact text, case ignored, from the item after the start.
  EXPECT_EQ(ListBoxSelectString(list, -1, "BETA"), 1);
  EXPECT_EQ(list_.GetCurSel(), 1);
  // The start index itself is skipped: starting at 1 passes over "Beta" and finds item 2, while -1
  // searches from the top.
  EXPECT_EQ(ListBoxSelectString(list, 1, "beta"), 2);
  EXPECT_EQ(ListBoxSelectString(list, -1, "bet"), -1);  // no prefix match
  EXPECT_EQ(list_.GetCurSel(), 2);
  EXPECT_EQ(ComboSelectString(combo, -1, "GAMMA"), 3);
  EXPECT_EQ(combo_.GetCurSel(), 3);
  EXPECT_EQ(ComboSelectString(combo, -1, "delta"), -1);
  EXPECT_EQ(combo_.GetCurSel(), 3);
  EXPECT_EQ(ComboSelectByData(nullptr, 1), -1);
  EXPECT_EQ(ListBoxSelectString(nullptr, -1, "a"), -1);
}

// ---- line styles and tools ----

TEST(LineStyles, PenStylesAndLineTypes) {
  // Pen styles without a line type, such as 5, 7 and -1, give 0.
  struct Pen {
    int pen, line;
  } pens[] = {{0, 1}, {1, 2}, {2, 27}, {3, 3}, {4, 4}, {8, 38}, {5, 0}, {-1, 0}, {7, 0}};
  for (const Pen& p : pens) EXPECT_EQ(PenStyleToLineType(p.pen), p.line) << p.pen;
  // Two line types can share one pen: 9 and 27 both give pen 2, but pen 2 goes back only to 27. So
  // the round trip below holds starting from pens, not from line types. In these rows a line is
  // broken exactly when its pen is not 0.
  struct Line {
    int line, pen;
    bool broken;
  } lines[] = {{1, 0, false},  {2, 1, true},  {3, 3, true},   {4, 4, true},   {9, 2, true},
               {27, 2, true},  {38, 8, true}, {11, 0, false}, {0, 0, false},  {5, 0, false}};
  for (const Line& l : lines) {
    EXPECT_EQ(LineTypeToPenStyle(l.line), l.pen) << l.line;
    EXPECT_EQ(IsBrokenLineType(l.line) != FALSE, l.broken) << l.line;
  }
  // Every stored pen style comes back through the chart's code.
  for (int pen : {0, 1, 2, 3, 4, 8}) EXPECT_EQ(LineTypeToPenStyle(PenStyleToLineType(pen)), pen) << pen;
}

TEST(LineStyles, MagnetTools) {
  // Support goes by single ids and not by one range: 101 and 104 have it, 102 does not.
  for (int t : {101, 104, 111, 130, 143, 151, 156, 301, 302, 305}) EXPECT_TRUE(ToolSupportsMagnet(t)) << t;
  for (int t : {1, 102, 106, 112, 115, 118, 121, 125, 140, 150, 157, 303, 304, 400}) EXPECT_FALSE(ToolSupportsMagnet(t)) << t;
}

// ---- texts ----

TEST(Texts, Tokens) {
  // The separator is matched as a whole, so "a||b" cut at "||" gives "a" and "b" with no empty
  // token between. "abc" and "a|" both leave an empty rest, so the rest alone does not tell
  // whether a separator was there.
  struct Case {
    const char* text;
    const char* separator;
    const char* token;
    const char* rest;  // after a consuming call
  } cases[] = {
      {"a|b|c", "|", "a", "b|c"}, {"abc", "|", "abc", ""},  {"|x", "|", "", "x"},
      {"a||b", "||", "a", "b"},   {"", "|", "", ""},        {"a|", "|", "a", ""},
  };
  for (const Case& c : cases) {
    // ExtractToken with FALSE only reads, so its text must stay whole; SplitFirstToken needs a
    // fresh copy because it cuts the token and separator off.
    CString keep = c.text;
    EXPECT_EQ(ExtractToken(keep, c.separator, FALSE).str(), c.token) << c.text;
    EXPECT_EQ(keep.str(), c.text);
    CString cut = c.text;
    EXPECT_EQ(SplitFirstToken(cut, c.separator).str(), c.token) << c.text;
    EXPECT_EQ(cut.str(), c.rest) << c.text;
  }
  // Each newline turns into one space, so two in a row leave two spaces, and a carriage return is
  // kept.
  EXPECT_EQ(NewlinesToSpaces("a\nb\n\nc\r").str(), "a b  c\r");
}

// ---- folders ----

class Folders : public screenbits::ProfileFixture {};

TEST_F(Folders, MakesEveryMissingLevel) {
  EXPECT_TRUE(CreateFolderPath((home_ + "\\a\\b\\c").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(home_ + "/a/b/c"));
  EXPECT_TRUE(CreateFolderPath((home_ + "\\a\\b").c_str()));  // already there
  // A plain file in the way fails both as the last level and as a parent of it.
  WriteFile("file", "x");
  EXPECT_FALSE(CreateFolderPath((home_ + "\\file").c_str()));
  EXPECT_FALSE(CreateFolderPath((home_ + "\\file\\below").c_str()));
}

// ---- preview candles and rounding ----

TEST(Preview, FillsDailyCandlesEndingNow) {
  QN2::OHLCData series;
  series.SetPeriodProperty(QN2::Day, 1);
  // 1767225600 is 20454 times 86400, a midnight in UTC. The added half day makes the moment differ
  // from the start of its day.
  const std::time_t now = 1767225600 + 12 * 3600;  // midday
  FillPreviewCandles(&series, now);
  ASSERT_EQ(series.GetLength(), 298);
  // p = 20: v = (sin(20 deg) + 1) * 100, a rising candle.
  const double v0 = (std::sin(20 / 180.0 * 3.1415926535) + 1) * 100;
  // With v0 about 134.2 the bar opens at 144.2, closes at 174.2 and has volume 134. The shortened
  // pi must match the one used for filling: EXPECT_DOUBLE_EQ allows only 4 units in the last
  // place, and a more exact pi would differ by more.
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::OPEN, 0), v0 + 10);
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::CLOSE, 0), v0 + 40);
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::HIGH, 0), v0 + 50);
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::LOW, 0), v0);
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::VOL, 0), std::floor(v0));
  // p = 30: a falling candle.
  const double v1 = (std::sin(30 / 180.0 * 3.1415926535) + 1) * 100;
  // sin(30 deg) is 0.5, so v1 is about 150 and the bar opens at 190 and closes at 160.
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::OPEN, 1), v1 + 40);
  EXPECT_DOUBLE_EQ(series.GetPrice(QN2::CLOSE, 1), v1 + 10);
  for (int i = 1; i < 298; ++i) EXPECT_EQ(series.GetTime(i) - series.GetTime(i - 1), 86400) << i;
  // The series keys a daily bar by its day: the last is the day of `now`.
  EXPECT_GE(now - series.GetTimeOrg(297), 0);
  // Together with the check above, this keeps the last bar's day start at most 86399 seconds
  // before now.
  EXPECT_LT(now - series.GetTimeOrg(297), 86400);
  // 298 bars have 297 gaps of one day each, so weekends are not left out.
  EXPECT_EQ(series.GetTimeOrg(297) - series.GetTimeOrg(0), 297 * 86400);
}

TEST(Preview, TheOneArgumentFormUsesTheClock) {
  QN2::OHLCData series;
  series.SetPeriodProperty(QN2::Day, 1);
  FillPreviewCandles(&series);
  // The times depend on the clock here, so only the length is checked.
  EXPECT_EQ(series.GetLength(), 298);
  FillPreviewCandles(nullptr);  // nothing to fill
}

TEST(Rounding, DownToOneThreeOrFive) {
  // The result is 1, 3 or 5 times the value's own power of ten and strictly below the value: 345
  // gives 300, but 300 itself gives 100. An exact power such as 100 has no such step below it in
  // its own decade, so it gives 0 and not 50.
  struct Case {
    double value, result;
  } cases[] = {
      {345, 300},  {0.5, 0.3}, {100, 0},    {300, 100}, {500, 300},  {501, 500}, {999, 500},
      {150, 100},  {7, 5},     {1, 0},      {0, 0},     {-20, 0},    {0.05, 0.03}, {0.011, 0.01},
      {9999999999.5, 0},  // ten digits carry into the next power, which the value is below
  };
  // The tolerance scales with the expected result, so rows that expect 0 allow no deviation at
  // all.
  for (const Case& c : cases) EXPECT_NEAR(FGetDownRevisionValue(c.value), c.result, c.result * 1e-12) << c.value;
}

}  // namespace
