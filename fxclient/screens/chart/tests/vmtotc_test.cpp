// The VmtOtc broker's series through its trading day: the table refuses
// real time while the day has a fixed end, a new trading day rebuilds the
// table at the session start, and the day's close fills the last slots up
// to the closing bar.
#include <gtest/gtest.h>

#include <string>

#include "Cvt4FXVmtOtc.h"
#include "LogCapture.h"
#include "TestBars.h"
#include "scrchart/ChartCondition.h"

namespace {

// Times are HHMMSS numbers whose hours may run past 24: 305900 is 30:59, which is 06:59 of the
// next calendar day. Only these four fields are set; the rest stay as the type constructs them.
_ST_CRT_CF VmtUnit(int serverDate, int start, int end, int allDay) {
  _ST_CRT_CF unit;
  unit.serverDate = serverDate;
  unit.sessionStart = start;
  unit.sessionEnd = end;
  unit.allDay = allDay;
  return unit;
}

// The price handler of a VmtOtc chart with a one-minute series of
// 2026-12-30 10:00 to 10:02 (the chart library's buffer stands in).
class VmtOtcSeries : public ::testing::Test {
 protected:
  // Opens the base handler's price_ pointer to the tests, so that a test can hand in its own
  // buffer or null.
  struct Handler : CCSHM4FXVmtOtc {
    using CCSHM4FXVmtOtc::CCSHM4FXVmtOtc;
    void Give(_ST_DODPRICE* price) { price_ = price; }
  };
  // The time table is created first and the chart is set to one-minute bars before the handler
  // receives the buffer.
  void SetUp() override {
    handler_.CreateTimeMng();
    handler_.GetChartCond()->timeType = 1;
    price_.nTimeType = 1;
    // The price comes from the minute: 100200 % 1000 / 100 is 2, so the 10:02 bar closes at 152,
    // the value the close test expects to be carried on.
    for (int time : {100000, 100100, 100200}) price_.arrBars.Add(scrchart_test::DatedBar(20261230, time, 150 + time % 1000 / 100));
    price_.nLastIndex = 2;
    handler_.Give(&price_);
  }
  CCvtTimeMng* Table() { return handler_.GetTimeMng(); }
  // A new trading day of the round-the-clock session, then the history's
  // mark at the newest bar.
  void NewDay(int timeType = 1) {
    // The time type is set before the notification, because the table is rebuilt while the
    // notification is handled.
    handler_.GetChartCond()->timeType = timeType;
    _ST_CRT_CF unit = VmtUnit(20261230, 70000, 305900, 1);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(handler_.OnCondNotify(&unit, 1, nullptr), 1);
    // The table takes dates less 19000000, so 20261230 becomes 1261230.
    Table()->MarkDT4H(1261230, 100200, 0);
  }

  // data_ must stay declared ahead of handler_, which takes its address when it is constructed.
  CCDH4FXVmtOtc data_{nullptr};
  Handler handler_{&data_, 1};
  _ST_DODPRICE price_;
  scrchart_test::LogCapture log_{"scrchart_vmtotc"};
};

TEST_F(VmtOtcSeries, ItsTableIsTheBrokersAndRefusesRealTimeWithoutTheRoundTheClockFlag) {
  ASSERT_NE(dynamic_cast<CCvtTm4FXVmtOtc*>(Table()), nullptr);
  // `before` is the expected IsBeforeSession result: 1 refuses the record, 0 lets it in.
  struct Case {
    const char* what;
    int allDay, ymd, time, before;
  } cases[] = {
      {"flag clear: every record", 0, 20261230, 120000, 1},
      {"flag clear: even the next day's", 0, 20261231, 120000, 1},
      {"flag set: before the start on the server date", 1, 20261230, 65959, 1},
      {"flag set: at the start", 1, 20261230, 70000, 0},
      {"flag set: the next day's early hours", 1, 20261231, 20000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _ST_CRT_CF unit = VmtUnit(20261230, 70000, 305900, c.allDay);
    // The same handler is notified again for each case, so a row's flag replaces the one left by
    // the row before it.
    handler_.OnCondNotify(&unit, 1, nullptr);
    EXPECT_EQ(Table()->IsBeforeSession(scrchart_test::DatedBar(c.ymd, c.time, 150)), c.before);
  }
}

TEST_F(VmtOtcSeries, ANewTradingDayRebuildsTheTableAtTheSessionStart) {
  // The bars are of 20261230, so this unit moves the server date one day on and also shifts the
  // session's start and end.
  _ST_CRT_CF unit = VmtUnit(20261231, 63000, 302900, 1);
  ASSERT_EQ(handler_.OnCondNotify(&unit, 1, nullptr), 1);
  const _ST_CRT_CF& condition = *handler_.GetChartCond();
  EXPECT_EQ(condition.serverDate, 20261231);
  EXPECT_EQ(condition.sessionStart, 63000);
  EXPECT_EQ(condition.sessionEnd, 302900);
  EXPECT_EQ(condition.allDay, 1);
  ASSERT_GT(Table()->SlotCount(), 0);
  // Slot starts are minutes from midnight of the trading day: 6 * 60 + 30 = 390, and the end 30:29
  // gives 30 * 60 + 29 = 1829.
  EXPECT_EQ(Table()->SlotAt(0)->start, 390) << "06:30";
  EXPECT_EQ(Table()->SlotAt(Table()->SlotCount() - 1)->start, 1829) << "the closing slot at 30:29";
  EXPECT_EQ(Table()->CurrentIndex(), 0);
  EXPECT_EQ(Table()->TradingDateValue(), 1261231);
  EXPECT_EQ(Table()->SlotAt(0)->filled, 0) << "the new day starts empty";
  EXPECT_EQ(price_.arrBars.GetSize(), 3) << "the series keeps its bars";
}

TEST_F(VmtOtcSeries, TheClosePutsEmptyBarsAndTheClosingBarUpToTheSessionEnd) {
  NewDay();
  // The close at 05:00 of the next calendar day: the slots after 10:02
  // up to 04:59 are empty, 05:00 holds the closing bar.
  _ST_CRT_CF unit = VmtUnit(20261230, 70000, 50000, 0);
  // The second argument 0 together with a cleared allDay makes this the close, where NewDay passes
  // 1 for both.
  ASSERT_EQ(handler_.OnCondNotify(&unit, 0, nullptr), 1);
  EXPECT_EQ(handler_.GetChartCond()->allDay, 0);
  EXPECT_EQ(handler_.GetChartCond()->sessionEnd, 50000);
  // 05:00 of the next day is minute 29 * 60 = 1740 and the newest bar is at minute 602, so 1138
  // bars are added: 10:03 up to and including 05:00. The series ends with 1141 bars and last index
  // 1140.
  const int added = (29 * 60 - (10 * 60 + 2));
  ASSERT_EQ(price_.arrBars.GetSize(), 3 + added);
  EXPECT_EQ(price_.nLastIndex, 2 + added);
  // Index 3 is the first bar added behind the three of SetUp. It is an empty slot, yet it carries
  // the last close, 152.
  const _ST_DODPB& first = price_.arrBars[3];
  EXPECT_EQ(first.dValue[PRICE_TIME], 100300);
  EXPECT_DOUBLE_EQ(first.dValue[PRICE_CLOSE], 152);
  const _ST_DODPB& closing = price_.arrBars[price_.nLastIndex];
  // The bar keeps its date less 19000000, so that is added back before comparing. The closing bar
  // bears the next calendar day although the server date is still the 30th.
  EXPECT_EQ(static_cast<int>(closing.dValue[PRICE_DATE]) + 19000000, 20261231);
  EXPECT_EQ(closing.dValue[PRICE_TIME], 50000);
  EXPECT_DOUBLE_EQ(closing.dValue[PRICE_CLOSE], 152) << "the last close";
  EXPECT_EQ(closing.dwFlag & PB_DATA, PB_DATA);
  const std::string text = log_.Text();
  EXPECT_NE(text.find("[ CCvtTm4FXVmtOtc::FillDataOnClose ] Looping start for finding time..."), std::string::npos)
      << text;
}

TEST_F(VmtOtcSeries, ACloseThatFindsNothingToFillChangesNothing) {
  // 100230 lies within the 10:02 slot, which already has its bar, so no later slot is left to
  // fill.
  struct Case {
    const char* what;
    int timeType, end;
  } cases[] = {
      {"a day chart", 3, 50000},
      {"a close inside the current filled slot", 1, 100230},
  };
  // Both cases share one series, so the count of 3 also shows that the first case left no bar
  // behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDay(c.timeType);
    _ST_CRT_CF unit = VmtUnit(20261230, 70000, c.end, 0);
    EXPECT_EQ(handler_.OnCondNotify(&unit, 0, nullptr), 0);
    EXPECT_EQ(price_.arrBars.GetSize(), 3);
  }
  // Without a price buffer the close is still reported as handled, 1, unlike the 0 of the cases
  // above.
  handler_.Give(nullptr);
  _ST_CRT_CF unit = VmtUnit(20261230, 70000, 50000, 0);
  EXPECT_EQ(handler_.OnCondNotify(&unit, 0, nullptr), 1) << "no price data: nothing to fill";
}

TEST_F(VmtOtcSeries, AClosingBarOlderThanTheServerDateIsRefused) {
  NewDay();
  PriceBars added;
  // The bar is one day older than the server date set by NewDay; the refusal shows in the result,
  // in the untouched `added` and in the log.
  EXPECT_EQ(Table()->FillDataOnClose(&price_, scrchart_test::DatedBar(20261229, 120000, 150), &added), 0);
  EXPECT_EQ(added.GetSize(), 0);
  EXPECT_NE(log_.Text().find("[ CCvtTm4FXVmtOtc::FillDataOnClose ] check incomming date fail..."),
            std::string::npos);
  // These bars carry the server date itself, so the refusal comes from the null series or the null
  // output and not from the date.
  EXPECT_EQ(Table()->FillDataOnClose(nullptr, scrchart_test::DatedBar(20261230, 120000, 150), &added), 0);
  EXPECT_EQ(Table()->FillDataOnClose(&price_, scrchart_test::DatedBar(20261230, 120000, 150), nullptr), 0);
}

}  // namespace
