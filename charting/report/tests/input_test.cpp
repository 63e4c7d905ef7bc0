// The report input (snapshot, texts, executions from signals) and the price
// source (bar look-ups, prices of a date, a trade's price range).
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <string>

#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportFixture.h"
#include "ReportInput.h"
#include "ReportMessages.h"

namespace {

using rpttest::ReportTest;
using rpttest::Text;
using rpttest::TimedBar;

// Six daily bars given as date, time, open, high, low and close, with a weekend between index 4
// and index 5. The tests below rely on the positions as well as the prices: index 2 is 13 March
// with the high of 112 and the low of 99, and the last close is 102. Changing a bar here breaks
// expectations in several tests.
const std::vector<TimedBar> kDays = {
    {"20240311", "000000", 100, 110, 95, 105},  // Monday
    {"20240312", "000000", 105, 108, 100, 101},
    {"20240313", "000000", 101, 112, 99, 111},
    {"20240314", "000000", 111, 115, 109, 114},
    {"20240315", "000000", 114, 114, 104, 106},  // Friday
    {"20240318", "000000", 106, 107, 101, 102},
};

// The name and the text are built from the sequence number, so a test can rebuild what a record
// should carry from its order number alone: 3 gives order3 and text3. The bar time is local
// midnight, which matches the "000000" stamps of kDays.
QN2::_QN_SYSTEM_SIGNAL Signal(int kind, int shares, double price, const char* date, int seq) {
  QN2::_QN_SYSTEM_SIGNAL s;
  s.orderType = kind;
  s.shares = shares;
  s.price = price;
  s.barTime = rpttest::LocalTime(date, "000000");
  s.seqNo = seq;
  s.orderName = "order" + std::to_string(seq);
  s.signalName = "text" + std::to_string(seq);
  s.fillPosition = 8;
  s.execType = 1;
  return s;
}

TEST_F(ReportTest, InputSnapshotsTheSeriesAndTheTradeProperties) {
  QN2::IndiManager manager;
  QN2::Strategy* strategy = manager.NewStrategy();
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, kDays, QN2::Day, 1, "Dollar_B");
  CReportRun run;
  run.prop.maxBarsBack = 2;
  run.prop.initialCapital = 500000;
  run.prop.interestRate = 1.5;
  // The three decimals differ on purpose of the check below: with 0, 3 and 1 a getter that reads
  // the wrong property fails. GetPercentDecimals answers with decimalsValue, which its name does
  // not tell.
  run.prop.decimalsProfit = 0;
  run.prop.decimalsPrice = 3;
  run.prop.decimalsValue = 1;
  CReportInput input(nullptr, strategy, series, &run);
  ASSERT_TRUE(input.IsValid());
  series->Clear();  // the input keeps its own copy
  EXPECT_EQ(input.GetSeries()->GetALength(), 6);
  EXPECT_EQ(std::string(input.GetSymbolCode()), "TEST");
  // The last two characters of "Dollar_B" are replaced by a blank and the bid text; the title is
  // not the raw series name.
  EXPECT_EQ(std::string(input.GetSymbolTitle()), "Dollar " + Text(rptmsg::kBid));
  EXPECT_STREQ(input.GetFirstDateText(), "20240311");
  EXPECT_STREQ(input.GetLastDateText(), "20240318");
  // maxBarsBack is 2, so bars 0 and 1 are the warm-up, it ends at index 2 (13 March), and 6 - 2 =
  // 4 bars are left after it.
  EXPECT_STREQ(input.GetWarmUpEndDateText(), "20240313");
  EXPECT_EQ(std::string(input.GetFirstDateTime().Format("%Y%m%d%H%M")), "202403110000");
  EXPECT_EQ(input.GetBarsAfterWarmUp(), 4);
  EXPECT_EQ(input.GetInitialCapital(), 500000);
  EXPECT_EQ(input.GetRiskFreeRate(), 1.5);
  EXPECT_EQ(input.GetMoneyDecimals(), 0);
  EXPECT_EQ(input.GetPriceDecimals(), 3);
  EXPECT_EQ(input.GetPercentDecimals(), 1);
  EXPECT_EQ(input.GetPeriodType(), QN2::Day);
  EXPECT_EQ(input.GetLastClose(), 102);
  EXPECT_EQ(input.GetPointValue(), 1.0);
}

// The two characters are cut whatever they are, and they pick the price kind: _S gives ask, _B
// gives bid and anything else, such as XY, gives mid. "Y" is shorter than the cut and leaves an
// empty name, so its title starts with the blank.
TEST_F(ReportTest, SymbolTitlesLoseTheirLastTwoCharacters) {
  struct Case {
    const char* name;
    std::string title;
  } cases[] = {{"Yen_S", "Yen " + Text(rptmsg::kAsk)},
               {"Yen_B", "Yen " + Text(rptmsg::kBid)},
               {"YenXY", "Yen " + Text(rptmsg::kMid)},
               {"Y", " " + Text(rptmsg::kMid)}};
  for (const Case& c : cases) {
    QN2::IndiManager manager;
    QN2::OHLCData* series = manager.NewOHLCData();
    FillBars(*series, kDays, QN2::Day, 1, c.name);
    CReportInput input(nullptr, manager.NewStrategy(), series);
    EXPECT_EQ(std::string(input.GetSymbolTitle()), c.title) << c.name;
  }
}

// Two kinds of refusal are kept apart: a null strategy or series makes the input invalid without a
// message, while a series without a period shows one message box. The order matters, because the
// check for no boxes must run before the case that raises one.
TEST_F(ReportTest, InputWithoutSeriesStrategyOrPeriodIsInvalid) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, kDays);
  EXPECT_FALSE(CReportInput(nullptr, nullptr, series).IsValid());
  EXPECT_FALSE(CReportInput(nullptr, manager.NewStrategy(), nullptr).IsValid());
  EXPECT_TRUE(boxes_.empty()) << "a missing object is refused silently";
  EXPECT_TRUE(IsEmptyRun(nullptr, series));
  EXPECT_TRUE(IsEmptyRun(manager.GetStrategy(), series)) << "a strategy without signals";

  // The bars stay in the series, so the missing period alone is what makes this input invalid.
  series->SetPeriodProperty(QN2::NoPeriod, 1);
  CReportInput input(nullptr, manager.GetStrategy(), series);
  EXPECT_FALSE(input.IsValid());
  // An invalid input can still be asked: it answers 7, the type that FormatPeriodName refuses in
  // the next test, and a capital of 0.
  EXPECT_EQ(input.GetPeriodType(), 7);
  EXPECT_EQ(input.GetInitialCapital(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(Text(rptmsg::kNoPeriod)), std::string::npos) << boxes_[0];
}

// Day, week and month texts drop the interval, so two weeks read the same as one, while minute,
// tick and year texts put it in front, even a 1. An interval of 0 leaves no number before the
// second's name. Type 7 returns FALSE but still fills in "None" as name, and its text is the
// interval with a trailing blank.
TEST_F(ReportTest, PeriodNamesAndTexts) {
  struct Case {
    int type, interval;
    std::string name, text;
  } cases[] = {
      {QN2::Minute, 5, Text(rptmsg::kMinute), "5 " + Text(rptmsg::kMinute)},
      {QN2::Day, 1, Text(rptmsg::kDay), Text(rptmsg::kDay)},
      {QN2::Week, 2, Text(rptmsg::kWeek), Text(rptmsg::kWeek)},
      {QN2::Month, 3, Text(rptmsg::kMonth), Text(rptmsg::kMonth)},
      {QN2::Year, 1, Text(rptmsg::kYear), "1 " + Text(rptmsg::kYear)},
      {QN2::Tick, 10, Text(rptmsg::kTick), "10 " + Text(rptmsg::kTick)},
      {QN2::Second, 0, Text(rptmsg::kSecond), Text(rptmsg::kSecond)},
      {7, 4, "None", "4 "},
  };
  for (const Case& c : cases) {
    CString name, text;
    EXPECT_EQ(FormatPeriodName(name, c.type), c.type == 7 ? FALSE : TRUE);
    FormatPeriodText(text, c.type, c.interval);
    EXPECT_EQ(std::string(name), c.name) << c.type;
    EXPECT_EQ(std::string(text), c.text) << c.type;
  }
}

// The signals are replayed against a running position, because some kinds ignore their own share
// count. Two buys hold 3 + 2 = 5, so the 205 signal for 9 shares becomes a sale of 5; the short of
// 4 that follows turns the signal of kind 6 for 1 share into a purchase of 4.
TEST_F(ReportTest, SignalsBecomeExecutionsAndCloseAllFlattens) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, kDays);
  CReportRun run;
  run.systemSignals = {Signal(4, 1, 100, "20240311", 1),  // close-all while flat: no record
                 Signal(0, 3, 101, "20240312", 2), Signal(0, 2, 102, "20240313", 3),
                 Signal(205, 9, 103, "20240314", 4),  // sells the 5 held
                 Signal(2, 4, 104, "20240315", 5), Signal(6, 1, 105, "20240318", 6),  // buys the 4 back
                 Signal(99, 1, 106, "20240318", 7)};  // not a trade: side 0, still a record
  CReportInput input(nullptr, manager.NewStrategy(), series, &run);
  EXPECT_TRUE(input.HasSignals());
  CExecutionList executions;
  // The result counts the signals read, not the records made: 7 signals give 6 records, since the
  // close-all at a flat position adds none. A caller must take the number of records from the
  // list.
  ASSERT_EQ(input.FillExecutions(executions, 1), 7);
  ASSERT_EQ(executions.size(), 6u);
  struct Want {
    int side, quantity;
    double price;
    const char* date;
    int order;
  } want[] = {{1, 3, 101, "20240312", 2}, {1, 2, 102, "20240313", 3}, {2, 5, 103, "20240314", 4},
              {2, 4, 104, "20240315", 5}, {1, 4, 105, "20240318", 6}, {0, 1, 106, "20240318", 7}};
  // The list keeps signal order, so record i is compared with row i. The order number starts at 2
  // because signal 1 left no record.
  for (std::size_t i = 0; i < executions.size(); ++i) {
    const CExecutionRecord& e = *executions[i];
    SCOPED_TRACE("execution " + std::to_string(i));
    EXPECT_EQ(e.side, want[i].side);
    EXPECT_EQ(e.quantity, want[i].quantity);
    EXPECT_EQ(e.quantity2(), want[i].quantity);
    EXPECT_EQ(e.price, want[i].price);
    EXPECT_STREQ(e.date, want[i].date);
    EXPECT_STREQ(e.time, "000000");
    EXPECT_STREQ(e.date2(), want[i].date);
    EXPECT_EQ(e.orderNumber, want[i].order);
    EXPECT_EQ(std::string(e.orderName), "order" + std::to_string(want[i].order));
    EXPECT_EQ(std::string(e.signalText), "text" + std::to_string(want[i].order));
    EXPECT_EQ(std::string(e.symbolCode), "TEST");
    // The records of one name read the one copy of its text.
    EXPECT_EQ(e.symbolCode.GetString(), executions[0]->symbolCode.GetString());
  }
  // Names are read to their first zero byte; empty ones stay empty.
  run.systemSignals = {Signal(0, 1, 101, "20240312", 2)};
  run.systemSignals[0].orderName.clear();
  // The explicit length of 5 keeps the zero byte and the two characters after it in the string;
  // built from the literal alone it would already end at "te" and the cut would go untested.
  run.systemSignals[0].signalName = std::string("te\0xt", 5);
  CExecutionList named;
  // The same input now yields the replaced signal, so it reads the run when it is asked and the
  // run has to outlive it. The series, in contrast, was copied when the input was made.
  ASSERT_EQ(input.FillExecutions(named, 1), 1);
  EXPECT_TRUE(named[0]->orderName.IsEmpty());
  EXPECT_EQ(std::string(named[0]->signalText), "te");
  EXPECT_EQ(named[0]->signalText.GetLength(), 2);
}

TEST_F(ReportTest, PriceSourceFindsBarsAndPricesOfDates) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, kDays);
  CReportInput input(nullptr, manager.NewStrategy(), series);
  CReportPriceSource prices(&input);
  EXPECT_EQ(prices.GetLastIndex(), 5);
  // A moment belongs to the last bar that is not after it: noon of 13 March gives bar 2, Saturday
  // the 16th gives Friday's bar 4, and a moment past the end gives the last bar, 5. One before the
  // first bar gives -1, and so do texts that are too short.
  struct Find {
    const char* date;
    const char* time;
    int bar;
  } finds[] = {{"20240313", "000000", 2}, {"20240313", "120000", 2}, {"20240310", "235959", -1},
               {"20240316", "000000", 4}, {"20240320", "000000", 5}, {"2024031", "000000", -1},
               {"20240313", "0000", -1}};
  for (const Find& f : finds) EXPECT_EQ(prices.FindBar(f.date, f.time), f.bar) << f.date << " " << f.time;
  EXPECT_EQ(prices.FindBar(COleDateTime(2024, 3, 14, 9, 0, 0)), 3);
  double price = -1;
  // Code 2 asks for the low of the bar: 99 on 13 March.
  EXPECT_TRUE(prices.GetPriceAt(2, "20240313", price));
  EXPECT_EQ(price, 99);
  EXPECT_FALSE(prices.GetPriceAt(4, "20240313", price));
  EXPECT_FALSE(prices.GetPriceAt(3, "20240301", price));
  // A failed look-up overwrites the caller's variable with 0, where the successful call above had
  // left 99, so the return value must be checked before the price is used.
  EXPECT_EQ(price, 0.0);
  // Both ends are counted: 11 to 15 March are bars 0 to 4, which makes 5. A start before the first
  // bar has no index to count from and gives -1.
  EXPECT_EQ(prices.CountBars("20240311", "000000", "20240315", "000000"), 5);
  EXPECT_EQ(prices.CountBars("20240301", "000000", "20240315", "000000"), -1);
  EXPECT_STREQ(prices.GetNextBarDate("20240315"), "20240318");
  EXPECT_STREQ(prices.GetNextBarDate("20240316"), "20240318") << "a weekend day: the bar after Friday's";
  EXPECT_EQ(prices.GetNextBarDate("20240318"), nullptr) << "no bar after the last";
  double last = 0;
  EXPECT_TRUE(prices.GetLastCloseValue(last));
  EXPECT_EQ(last, 102);
  COleDateTime lastTime;
  EXPECT_TRUE(prices.GetLastBarTime(lastTime));
  EXPECT_EQ(std::string(lastTime.Format("%Y%m%d")), "20240318");
}

TEST_F(ReportTest, MinuteSeriesAnswerADateWithItsLastBar) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series,
           {{"20240314", "090000", 10, 11, 9, 10.5}, {"20240314", "150000", 10.5, 12, 10, 11.5},
            {"20240315", "090000", 11.5, 13, 11, 12.5}},
           QN2::Minute, 1);
  CReportInput input(nullptr, manager.NewStrategy(), series);
  CReportPriceSource prices(&input);
  double price = 0;
  // Two bars share 14 March, closing at 10.5 and 11.5. A date without a time means the later of
  // them, and code 3 asks for its close.
  EXPECT_TRUE(prices.GetPriceAt(3, "20240314", price));
  EXPECT_EQ(price, 11.5);
  EXPECT_FALSE(prices.GetPriceAt(3, "20240230", price)) << "an impossible date";
}

TEST_F(ReportTest, PriceSourceWithoutBarsCannotBeMade) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, {}, QN2::Day, 1, "Yen_S");
  CReportInput input(nullptr, manager.NewStrategy(), series);
  // The constructor throws instead of leaving an empty source behind, so code that holds a price
  // source can rely on at least one bar. The text names the symbol as code and title, the latter
  // with its suffix already turned into the ask text.
  try {
    CReportPriceSource prices(&input);
    FAIL() << "made without bars";
  } catch (CCreateException* e) {
    EXPECT_EQ(std::string(e->GetText()), "TEST(Yen " + Text(rptmsg::kAsk) + ")" + Text(rptmsg::kNoBars));
    // The exception arrives as a pointer in the MFC manner, so the handler that ends it has to
    // release it.
    e->Delete();
  }
}

// One bar low-first (open 100 nearer the low 95 than the high 110) and one
// high-first (open 100 nearer the high 103).
TEST_F(ReportTest, PriceRangeOfOneBarFollowsTheBarsPath) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, {{"20240311", "000000", 100, 110, 95, 105}, {"20240312", "000000", 100, 103, 90, 96}});
  CReportInput input(nullptr, manager.NewStrategy(), series);
  CReportPriceSource prices(&input);
  // The fill codes are places on the assumed path through a bar. A low-first bar runs from open
  // (0) down to the low (4), up to the high (5) and on to the close (6); a high-first bar runs up
  // (1), down (2) and to the close (3). Code 7 is the close itself. The range covers just the
  // stretch between entry and exit: in at 108 on leg 6 and out at the close of 105 gives 108 to
  // 105, without the 110 or the 95.
  struct Case {
    const char* date;
    int entryCode;
    double entry;
    int exitCode;
    double exit;
    double high, low;
  } cases[] = {
      {"20240311", 0, 100, 7, 105, 110, 95},   // open to close of a low-first bar
      {"20240311", 0, 100, 4, 97, 100, 97},    // down towards the low
      {"20240311", 8, 98, 8, 107, 107, 95},    // 4 then 5, classified from the prices
      {"20240311", 5, 101, 5, 108, 108, 101},  // both on the way up
      {"20240311", 6, 108, 7, 105, 108, 105},
      {"20240311", 7, 105, 0, 100, 105, 105},  // at the close: the close both ways
      {"20240312", 0, 100, 1, 102, 102, 100},  // high-first: up towards the high
      {"20240312", 0, 100, 2, 92, 103, 92},
      {"20240312", 8, 101, 8, 95, 103, 95},    // 1 then 2
      {"20240312", 2, 95, 3, 94, 95, 90},
      {"20240312", 3, 93, 7, 96, 96, 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.entryCode) + ">" + std::to_string(c.exitCode));
    CTradeFills fills;
    std::snprintf(fills.entryDate, sizeof fills.entryDate, "%s", c.date);
    std::snprintf(fills.entryTime, sizeof fills.entryTime, "000000");
    std::snprintf(fills.exitDate, sizeof fills.exitDate, "%s", c.date);
    std::snprintf(fills.exitTime, sizeof fills.exitTime, "000000");
    // Code 8 carries no place, so the leg is worked out from the price. For 98 in and 107 out on
    // the low-first bar that means bought on the way down and sold on the way up, so the low of 95
    // lies in between and belongs to the range.
    fills.entryFillPosition = c.entryCode;
    fills.entryPrice = c.entry;
    fills.exitFillPosition = c.exitCode;
    fills.exitPrice = c.exit;
    CPriceRange range;
    ASSERT_TRUE(prices.GetPriceRange(fills, range));
    EXPECT_EQ(range.high, c.high);
    EXPECT_EQ(range.low, c.low);
    EXPECT_STREQ(range.highDate, c.date);
    EXPECT_STREQ(range.lowDate, c.date);
  }
}

TEST_F(ReportTest, PriceRangeOverSeveralBars) {
  QN2::IndiManager manager;
  QN2::OHLCData* series = manager.NewOHLCData();
  FillBars(*series, kDays);
  CReportInput input(nullptr, manager.NewStrategy(), series);
  CReportPriceSource prices(&input);
  CTradeFills fills;
  std::snprintf(fills.entryDate, sizeof fills.entryDate, "20240311");
  std::snprintf(fills.entryTime, sizeof fills.entryTime, "000000");
  // An entry at the open takes in the whole entry bar. The highs of the three full bars are 110,
  // 108 and 112, the lows 95, 100 and 99; of the exit bar the open of 111 counts, but not its high
  // of 115.
  fills.entryFillPosition = 0;
  fills.entryPrice = 100;
  std::snprintf(fills.exitDate, sizeof fills.exitDate, "20240314");
  std::snprintf(fills.exitTime, sizeof fills.exitTime, "000000");
  fills.exitFillPosition = 0;  // at the open of the exit bar: nothing of it counts beyond the open
  fills.exitPrice = 111;
  CPriceRange range;
  ASSERT_TRUE(prices.GetPriceRange(fills, range));
  EXPECT_EQ(range.high, 112);
  EXPECT_STREQ(range.highDate, "20240313");
  EXPECT_EQ(range.low, 95);
  EXPECT_STREQ(range.lowDate, "20240311");

  // Entered after the entry bar's time stamp: that bar is skipped and the
  // next (middle) bar starts the range.
  std::snprintf(fills.entryTime, sizeof fills.entryTime, "120000");
  CPriceRange later;
  ASSERT_TRUE(prices.GetPriceRange(fills, later));
  EXPECT_EQ(later.high, 112);
  // Without the first bar the lows are 100 and 99, so the low moves to 13 March while the high
  // stays at 112.
  EXPECT_EQ(later.low, 99);
  EXPECT_STREQ(later.lowDate, "20240313");

  std::snprintf(fills.entryDate, sizeof fills.entryDate, "20240301");
  CPriceRange untouched;
  // The 7 is a marker: on failure the range must come back as it was passed in, unlike the price
  // of GetPriceAt, which is reset.
  untouched.high = 7;
  EXPECT_FALSE(prices.GetPriceRange(fills, untouched)) << "an entry before the first bar";
  EXPECT_EQ(untouched.high, 7);
}

}  // namespace
