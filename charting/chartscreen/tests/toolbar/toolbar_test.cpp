// The main tool bar's chart combos: interval items from the list files,
// selection kept across a new list, the symbol list from the master, the
// price sides and the data range of an interval item.
#include "common/ScreenBitsHome.h"

#include <filesystem>
#include <memory>

#include "ChartScreenUtil.h"
#include "ChartToolbar.h"
#include "IntervalList.h"
#include "QNMaster.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"
#include "qnagent.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();
// Initialising this constant makes the call at program start, before a test body runs.
const auto* const kHome = screenbits::InstallHome();

using Items = std::vector<std::string>;

// Reads the entries in list order, the closing "Edit..." included, so a comparison with the result
// checks order as well as content.
Items ItemsOf(const CXTPControlComboBox& combo) {
  Items items;
  for (int i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetLBText(i));
  return items;
}

// The framework builds a new fixture object for each test, so the three combos start empty and no
// selection carries over from one test to the next.
class Toolbar : public screenbits::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    // Points the chart code at the test's own home, the folder in which WriteFile puts the list
    // files. The base SetUp has to run before home_ is used here.
    FnSetCommonData("OVPATH_HOME", home_);
    std::filesystem::create_directories(home_ + "/user/chart");
  }
  CXTPControlComboBox intervals_, symbols_, sides_;
};

TEST_F(Toolbar, IntervalItemsFromTheListFile) {
  // Fields are bar letter, bar count, value and unit letter. Letter case matters: "M|5|3|D"
  // becomes "5 MinBar - 3 days", while "m|1|6|M" becomes "MonthBar - 6 months". The ";" line
  // yields no item. The unknown letters in "x|1|1|Q" fall back to a day bar with an empty unit,
  // which leaves the trailing blank in "DayBar - 1 ".
  WriteFile("data/chart/IntervalList.dat",
            "; list\r\nd|1|300|B\r\nM|5|3|D\r\nT|1|100|B\r\nw|2|1|Y\r\nx|1|1|Q\r\nm|1|6|M\r\n");
  CStringArray items;
  ASSERT_TRUE(qcchart::ReadIntervalItems(qcchart::kDefaultIntervalList, items));
  const Items expected = {"DayBar - 300 bars",  "5 MinBar - 3 days",  "1 TickBar - 100 bars",
                          "2 WeekBar - 1 years", "DayBar - 1 ",        "MonthBar - 6 months"};
  // Fatal on purpose: the loop below indexes items by the size of expected, so a shorter list must
  // stop the test here.
  ASSERT_EQ(items.GetSize(), static_cast<INT_PTR>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(items[static_cast<int>(i)].str(), expected[i]);

  // Each item reads back as the interval it was made from.
  struct Case {
    // Item 3 traces as follows: "w|2|1|Y" is shown as "2 WeekBar - 1 years" and parses to type 2,
    // count 2, value "1" and unit "years". Item 4, the line with unknown letters, has no case.
    int item, type, count;
    const char* value;
    const char* unit;
  } cases[] = {{0, 3, 1, "300", "bars"}, {1, 4, 5, "3", "days"}, {2, 5, 1, "100", "bars"},
               {3, 2, 2, "1", "years"},  {5, 1, 1, "6", "months"}};
  ASSERT_EQ(qcchart::LoadIntervalList(&intervals_, qcchart::kDefaultIntervalList), 1);
  EXPECT_EQ(intervals_.GetLBText(intervals_.GetCount() - 1), "Edit...") << "the editor's entry comes last";
  for (const Case& c : cases) {
    intervals_.SetCurSel(c.item);
    // Neither -1 occurs among the expected values, so an output the parser left unset would fail
    // the comparison.
    int type = -1, count = -1;
    CString value, unit;
    EXPECT_EQ(qcchart::ParseSelectedToolbarInterval(&intervals_, type, count, value, unit), c.item);
    EXPECT_EQ(type, c.type) << c.item;
    EXPECT_EQ(count, c.count) << c.item;
    EXPECT_EQ(value.str(), c.value) << c.item;
    EXPECT_EQ(unit.str(), c.unit) << c.item;
  }
}

// A failed load still empties the combo: the old entry goes although the call returns 0. The
// user's list does not exist here because this test writes none. A null combo also answers 0.
TEST_F(Toolbar, AMissingListLeavesTheComboEmpty) {
  intervals_.AddString("old");
  EXPECT_EQ(qcchart::LoadIntervalList(&intervals_, qcchart::kUserIntervalList), 0);
  EXPECT_EQ(intervals_.GetCount(), 0);
  EXPECT_EQ(qcchart::LoadIntervalList(nullptr, qcchart::kUserIntervalList), 0);
}

TEST_F(Toolbar, NewItemsKeepTheSelection) {
  CStringArray first, second;
  for (const char* t : {"a", "b", "c"}) first.Add(t);
  for (const char* t : {"c", "d"}) second.Add(t);
  qcchart::SetIntervalComboItems(&intervals_, first);
  EXPECT_EQ(ItemsOf(intervals_), (Items{"a", "b", "c", "Edit..."}));
  EXPECT_EQ(intervals_.GetCurSel(), 0) << "nothing was selected: item 0";
  // "c" is at 2 here but at 0 in the second list, where index 2 is "Edit...". Keeping the bare
  // index would therefore select the editor's entry.
  intervals_.SetCurSel(2);
  qcchart::SetIntervalComboItems(&intervals_, second);
  EXPECT_EQ(ItemsOf(intervals_), (Items{"c", "d", "Edit..."}));
  EXPECT_EQ(intervals_.GetCurSel(), 0) << "\"c\" is still there";
  // "d" has index 1, which is "b" in the first list. The expected 0 shows that a lost text falls
  // back to the first item and not to whatever now has its old index.
  intervals_.SetCurSel(1);
  qcchart::SetIntervalComboItems(&intervals_, first);
  EXPECT_EQ(intervals_.GetCurSel(), 0) << "\"d\" is gone";
}

// The two files hold different items, so the combo's content tells which list was read. While the
// user's file exists, "1 MinBar - 1 days" from the default list does not appear.
TEST_F(Toolbar, APeriodStringMissingFromTheListsIsShownFirst) {
  WriteFile("user/UserInterval.dat", "d|1|300|B\r\n");
  WriteFile("data/chart/IntervalList.dat", "M|1|1|D\r\n");
  qcchart::LoadIntervalList(&intervals_, qcchart::kUserIntervalList);
  qcchart::ShowIntervalInCombo(&intervals_, "DayBar - 300 bars");
  EXPECT_EQ(intervals_.GetCurSel(), 0);
  qcchart::ShowIntervalInCombo(&intervals_, "3 MinBar - 9 days");
  EXPECT_EQ(ItemsOf(intervals_), (Items{"3 MinBar - 9 days", "DayBar - 300 bars", "Edit..."}));
  EXPECT_EQ(intervals_.GetCurSel(), 0);
  std::filesystem::remove(home_ + "/user/UserInterval.dat");
  // An empty period adds no entry of its own, and the "3 MinBar - 9 days" put in front earlier is
  // gone because the combo is filled anew.
  qcchart::ShowIntervalInCombo(&intervals_, "");
  EXPECT_EQ(ItemsOf(intervals_), (Items{"1 MinBar - 1 days", "Edit..."})) << "the default list when the user's is gone";
}

// Only the ending decides: "_S" alone is already side 0, and a name without a known ending, even
// an empty one, counts as side 2.
TEST_F(Toolbar, PriceSides) {
  struct Case {
    const char* name;
    int side;
  } cases[] = {{"USDJPY_S", 0}, {"USDJPY_B", 1}, {"USDJPY_M", 2}, {"N225", 2}, {"", 2}, {"_S", 0}};
  for (const Case& c : cases) EXPECT_EQ(qcchart::PriceSideOfName(c.name), c.side) << c.name;
  // Runs past both ends of the valid sides: -1, 3 and 4 give "_M" just as 2 does.
  for (int i = -1; i < 5; ++i)
    EXPECT_STREQ(qcchart::PriceSideSuffix(i), i == 0 ? "_S" : i == 1 ? "_B" : "_M") << i;
}

TEST_F(Toolbar, DataRangeOfAnIntervalItem) {
  // The source text is UTF-8, so the unit is converted to Shift-JIS before it is handed to the
  // chart code.
  const CString from(platform::Utf8ToSjis("から"));
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0. With tm_isdst at -1 mktime works out daylight
  // saving itself, so midnight is local time and the expectation holds in any time zone.
  day.tm_year = 2025 - 1900, day.tm_mon = 0, day.tm_mday = 5, day.tm_isdst = -1;
  const std::string midnight = std::to_string(static_cast<long>(std::mktime(&day)));
  struct Case {
    CString unit;
    const char* value;
    int type;
    // The value after the call. Only a readable date is rewritten: "20250105" and "2025/01/05"
    // both become the seconds of that midnight with type 5. Seven digits or letters among the
    // digits leave the text alone and give type 0, as an unknown unit does.
    std::string after;
  } cases[] = {
      {"years", "3", 3, "3"},          {"months", "6", 2, "6"},          {"weeks", "2", 1, "2"},
      {"bars", "300", 4, "300"},       {"days", "30", 0, "30"},          {"unknown", "5", 0, "5"},
      {from, "20250105", 5, midnight}, {from, "2025/01/05", 5, midnight}, {from, "2025015", 0, "2025015"},
      {from, "2025ab05", 0, "2025ab05"},
  };
  AfxResourceModule scope("QCChart", 0);
  for (const Case& c : cases) {
    // RangeTypeOfUnit may change its second argument, so each case passes a copy and c.value stays
    // usable in the failure text.
    CString value = c.value;
    EXPECT_EQ(qcchart::RangeTypeOfUnit(c.unit, value), c.type) << c.value;
    EXPECT_EQ(value.str(), c.after) << c.value;
  }
}

class SymbolCombo : public Toolbar {
 protected:
  void SetUp() override {
    Toolbar::SetUp();
    port_ = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(port_->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(port_->Attach(""));
    // The feed must be registered and attached before it can take this script. The codes include
    // one pair with two sides and an empty entry between two commas.
    port_->QueryData("TestFeed.Play", "connect\nrefcodes USDJPY_S,USDJPY_B,,EURUSD_S,GBPJPY_M");
  }
  void TearDown() override {
    // The master library is shut down while the port still exists; the port, the agent and the
    // base fixture follow in that order.
    FShutDownMasterLib();
    port_.reset();
    shutdown_qn2_qnagent();
    Toolbar::TearDown();
  }
  std::unique_ptr<QN2::QnPortWin> port_;
};

TEST_F(SymbolCombo, FilledFromTheMasterBesideItsHistory) {
  // A combo made from a history of two symbols (one of the master's) gets
  // the master's other pairs after them, each once.
  symbols_.AddString("EURUSD");
  symbols_.AddString("typed");
  qcchart::FillSymbolComboFromMaster(&symbols_);
  EXPECT_EQ(ItemsOf(symbols_), (Items{"EURUSD", "typed", "USDJPY", "GBPJPY"}));
  // The profile keeps the master's codes unreduced, with their sides and the empty entry, while
  // the combo shows each pair once.
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_COMBOSYMBOLS").str(),
            "USDJPY_S,USDJPY_B,,EURUSD_S,GBPJPY_M");
  symbols_.ResetContent();
  qcchart::FillSymbolComboFromMaster(&symbols_);
  EXPECT_EQ(ItemsOf(symbols_), (Items{"USDJPY", "EURUSD", "GBPJPY"}));
  qcchart::FillSymbolComboFromMaster(&symbols_);
  EXPECT_EQ(symbols_.GetCount(), 3) << "a full combo is left as it is";

  // The order matters: ask, bid and mid take the indexes 0, 1 and 2 that PriceSideOfName gives for
  // "_S", "_B" and "_M".
  for (const char* side : {"ask", "bid", "mid"}) sides_.AddString(side);
  struct Case {
    const char* name;
    int item, side;
  } cases[] = {{"EURUSD_B", 1, 1}, {"USDJPY_S", 0, 0}, {"GBPJPY_M", 2, 2}, {"AUDJPY_S", -1, 0}};
  for (const Case& c : cases) {
    qcchart::ShowSymbolInCombos(&symbols_, &sides_, c.name);
    EXPECT_EQ(symbols_.GetCurSel(), c.item) << c.name;
    EXPECT_EQ(sides_.GetCurSel(), c.side) << c.name;
  }
  // Typed text is not a list item, so it takes the edit text, not the selection, to show that an
  // empty name clears the box.
  symbols_.SetEditText("typed");
  qcchart::ShowSymbolInCombos(&symbols_, &sides_, "");
  EXPECT_EQ(symbols_.GetEditText(), "");
}

}  // namespace
