// The time table of a chart series: the slots of a trading day (sessions
// past midnight, several intervals), trading dates, the placing of
// real-time records (same slot, skipped slots, day change, refused old
// dates, ticks, days, weeks and months), a series following another's new
// slot, and new bars merged into a series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtTimeManager.h"
#include "LogCapture.h"
#include "TestBars.h"
#include "scrchart/ChartCondition.h"

namespace {

// Makes a condition with the interval set just for its own period type; the other intervals keep
// their defaults. Session times are HHMMSS and may run past 24 hours: 300000 is 06:00 of the next
// calendar day.
_ST_CRT_CF TtCondition(int timeType, int gap, int serverDate = 20261230, int start = 64500, int end = 300000) {
  _ST_CRT_CF c;
  c.timeType = timeType;
  c.timeGap[timeType] = gap;
  c.serverDate = serverDate;
  c.sessionStart = start;
  c.sessionEnd = end;
  return c;
}

// Writes the bars as "date/time=close " so that a whole series can be compared as one string. Bar
// dates are stored less 19000000, so 1261230 prints as 20261230. The close is cut to five
// characters, and times have no leading zero: 06:45 is 64500.
std::string TtTimes(const PriceBars& bars) {
  std::string out;
  for (INT_PTR i = 0; i < bars.GetSize(); ++i)
    out += std::to_string(static_cast<int>(bars[i].dValue[PRICE_DATE]) + 19000000) + "/" +
           std::to_string(static_cast<int>(bars[i].dValue[PRICE_TIME])) + "=" +
           std::to_string(bars[i].dValue[PRICE_CLOSE]).substr(0, 5) + " ";
  return out;
}

TEST(TimeTable, ASessionIsCutIntoSlotsOfItsInterval) {
  struct Case {
    const char* what;
    int timeType, gap, start, end;
    // Slot bounds are minutes from midnight of the trading day. For 5 minutes, (1800 - 405) / 5
    // gives 279 slots, and a closing slot 1800 to 1801 makes 280. For 7 minutes, 199 whole slots
    // reach 1798, the rest becomes a short slot up to 1800, and no closing slot follows.
    int slots, firstStart, firstEnd, lastStart, lastEnd;
  } cases[] = {
      {"5 minutes, 06:45 to 30:00", 1, 5, 64500, 300000, 280, 405, 410, 1800, 1801},
      {"7 minutes: a partial last slot, no closing slot", 1, 7, 64500, 300000, 200, 405, 412, 1798, 1800},
      {"1 hour: from the whole hour", 2, 1, 64500, 300000, 25, 360, 420, 1800, 1801},
      {"60 minutes: from the session start", 1, 60, 64500, 300000, 24, 405, 465, 1785, 1800},
      {"30 minutes from 23:30 past midnight", 1, 30, 233000, 293000, 13, 1410, 1440, 1770, 1771},
      {"2 hours, 07:00 to 29:59:59: a partial last slot", 2, 2, 70000, 295959, 12, 420, 540, 1740, 1799},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _ST_CRT_CF condition = TtCondition(c.timeType, c.gap, 20261230, c.start, c.end);
    CCvtTimeMng table;
    ASSERT_EQ(table.Build(&condition), 1);
    ASSERT_EQ(table.SlotCount(), c.slots);
    EXPECT_EQ(table.SlotAt(0)->start, c.firstStart);
    EXPECT_EQ(table.SlotAt(0)->end, c.firstEnd);
    EXPECT_EQ(table.SlotAt(c.slots - 1)->start, c.lastStart);
    EXPECT_EQ(table.SlotAt(c.slots - 1)->end, c.lastEnd);
    // One condition was built, so the list of counts has one entry.
    EXPECT_EQ(table.SlotCounts(), std::vector<int>{c.slots});
    EXPECT_EQ(table.CalendarMode(), 0);
  }
}

TEST(TimeTable, SlotsPastMidnightBelongToTheNextCalendarDay) {
  _ST_CRT_CF condition = TtCondition(1, 30, 20261230, 233000, 293000);
  CCvtTimeMng table;
  table.Build(&condition);
  EXPECT_EQ(table.SlotAt(0)->nextDay, 0) << "23:30-24:00";
  EXPECT_EQ(table.SlotAt(0)->boundary, 0);
  EXPECT_EQ(table.SlotAt(1)->nextDay, 1) << "00:00-00:30";
  EXPECT_EQ(table.SlotAt(1)->StartTime(), 0);
  EXPECT_EQ(table.SlotAt(2)->StartTime(), 3000);
  // 00:10 counts as minute 1450 of the trading day, and (1450 - 1410) / 30 puts it in slot 1.
  // Marking also dates the slots: those before midnight get the trading date, those after it the
  // next calendar date. It fills every slot up to and including the current one.
  ASSERT_EQ(table.MarkDT4H(1261231, 1000, 0), 1);
  EXPECT_EQ(table.TradingDateValue(), 1261230) << "00:10 trades on the day before";
  EXPECT_EQ(table.SlotAt(0)->date, 1261230);
  EXPECT_EQ(table.SlotAt(1)->date, 1261231);
  EXPECT_EQ(table.CurrentIndex(), 1);
  EXPECT_EQ(table.SlotAt(0)->filled, 1);
  EXPECT_EQ(table.SlotAt(1)->filled, 1);
  EXPECT_EQ(table.SlotAt(2)->filled, 0);
}

TEST(TimeTable, ATimeLiesInItsSlotWithItsTradingDate) {
  struct Case {
    const char* what;
    int timeType, gap;
    int ymd, time;
    // A time before the table's start counts as part of the evening before and gets 1440 minutes
    // more: 01:10 is 70 + 1440 = 1510, and (1510 - 405) / 5 is slot 221. 06:44 becomes 1844, past
    // the last slot's end, and is held in the last slot. The hour table starts at 06:00, so there
    // 06:44 stays 404.
    int minute, slot, tradingDate, nextDate;
  } cases[] = {
      {"01:10 in the 5-minute table", 1, 5, 20081106, 11000, 1510, 221, 20081105, 20081106},
      {"10:17 in the 5-minute table", 1, 5, 20081106, 101700, 617, 42, 20081106, 20081107},
      {"06:44, before the start: the last slot", 1, 5, 20081106, 64400, 1844, 279, 20081105, 20081106},
      {"06:44 in the hour table", 2, 1, 20081106, 64400, 404, 0, 20081106, 20081107},
      {"30:00 in the 7-minute table: the partial slot", 1, 7, 20081106, 55959, 1799, 199, 20081105, 20081106},
      {"year end past midnight", 1, 1, 20090101, 10000, 1500, 1095, 20081231, 20090101},
      {"a day table has one slot", 3, 1, 20081106, 11000, 1510, 0, 20081106, 20081107},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _ST_CRT_CF condition = TtCondition(c.timeType, c.gap);
    CCvtTimeMng table;
    table.Build(&condition);
    EXPECT_EQ(table.ToMinutes(c.time), c.minute);
    int index = -1;
    ASSERT_NE(table.LocateUnit(c.ymd - 19000000, c.time, &index), nullptr);
    EXPECT_EQ(index, c.slot);
    // The first value is the trading date and the second the calendar day after it. At the year's
    // end that gives 20081231 and 20090101.
    double pair[2] = {0, 0};
    table.TradingDate(c.ymd - 19000000, c.time, pair);
    EXPECT_EQ(static_cast<int>(pair[0]) + 19000000, c.tradingDate);
    EXPECT_EQ(static_cast<int>(pair[1]) + 19000000, c.nextDate);
  }
}

// Before Build there are no slots, and each call reports this in its own way: a null pointer, -1
// or 0. Callers have to check for these, as nothing is thrown.
TEST(TimeTable, AnEmptyTableLocatesNothing) {
  CCvtTimeMng table;
  int index = 7;
  EXPECT_EQ(table.LocateUnit(1261230, 101500, &index), nullptr);
  EXPECT_EQ(table.ToMinutes(101500), -1);
  EXPECT_EQ(table.MarkDT4H(0, 0, 0), 0);
  EXPECT_EQ(table.GetCurrentSlot(), nullptr);
  _ST_DODPRICE price;
  PriceBars added;
  int newBar = 0;
  EXPECT_EQ(table.FillData(&price, &added, nullptr, &newBar, scrchart_test::DatedBar(20261230, 101500, 1)), 0);
}

TEST(TimeTable, OlderTradingDatesThanTheServersAreRefused) {
  scrchart_test::LogCapture log("scrchart_tt_date");
  struct Case {
    // What counts is the trading date, not the calendar date. With the server on 20081105, 02:00
    // on the 6th still trades on the 5th and is taken, while 02:00 on the 5th trades on the 4th
    // and is refused.
    int ymd, time, accepted;
  } cases[] = {{20081104, 100000, 0}, {20081106, 20000, 1}, {20081105, 100000, 1}, {20081105, 20000, 0}};
  for (const Case& c : cases) {
    // The LL suffix makes the product 64 bits wide; 20081104 times a million does not fit in an
    // int.
    SCOPED_TRACE(c.ymd * 1000000LL + c.time);
    _ST_CRT_CF condition = TtCondition(1, 1, 20081105);
    CCvtTimeMng table;
    table.Build(&condition);
    EXPECT_EQ(table.CheckDate(c.ymd - 19000000, c.time), c.accepted);
  }
  const std::string text = log.Text();
  EXPECT_NE(text.find("[ CCvtFormat::CheckDate ] back to the past... (Server Date:20081105),(Incomming Date:20081104)"),
            std::string::npos)
      << text;
}

// A 5-minute series of 2026-12-30 with bars 10:00, 10:05, 10:10, marked
// after its history as the conversion does.
class Placing : public ::testing::Test {
 protected:
  void SetUp() override { Reset(TtCondition(1, 5)); }
  // Puts series and table back to a known start. The condition is kept in a member because Build
  // receives its address. The three bars close at 150, 151 and 152, so 152 is what empty bars
  // repeat in the tests. Marking 10:10 makes slot (610 - 405) / 5 = 41 the current one.
  void Reset(const _ST_CRT_CF& condition) {
    condition_ = condition;
    price_ = _ST_DODPRICE();
    price_.nTimeType = condition.timeType;
    double close = 150;
    for (int time : {100000, 100500, 101000}) price_.arrBars.Add(scrchart_test::DatedBar(20261230, time, close++));
    price_.nLastIndex = 2;
    table_.Build(&condition_);
    table_.MarkDT4H(1261230, 101000, 0);
  }
  // newBar_ starts at -1, so a record refused before FillData sets it can be told from one that
  // updated a bar, which gives 0. New bars come back in added_ and are not yet in the series.
  int Fill(const _ST_DODPB& record) {
    added_.RemoveAll();
    newBar_ = -1;
    return table_.FillData(&price_, &added_, nullptr, &newBar_, record);
  }

  _ST_CRT_CF condition_;
  _ST_DODPRICE price_;
  CCvtTimeMng table_;
  PriceBars added_;
  int newBar_ = -1;
  scrchart_test::LogCapture log_{"scrchart_tt_fill"};
};

TEST_F(Placing, RecordsFindTheirBarsOnTheSlots) {
  struct Case {
    const char* what;
    int ymd, time;
    int result, newBar;
    std::string added;
    int current;
    // An empty text is found in any log, so a case with "" checks no message.
    const char* logLine;
  } cases[] = {
      {"inside the current slot: the bar is updated", 20261230, 101432, 1, 0, "", 41,
       "[ CCvtTimeMng::FillData ] Inner time boundary..."},
      {"the next slot: one new bar at its start", 20261230, 101501, 1, 1, "20261230/101500=157.0 ", 42,
       "[ CCvtTimeMng::FillData ] Looping start for finding time..."},
      {"three slots on: two empty bars, then the bar", 20261230, 102959, 1, 1,
       "20261230/101500=152.0 20261230/102000=152.0 20261230/102500=157.0 ", 44, ""},
      {"an earlier slot with a bar: that bar is updated", 20261230, 100300, 1, 0, "", 41,
       "[ CCvtTimeMng::FillData ] Inner time boundary..."},
      {"an earlier slot without a bar", 20261230, 95700, 0, 0, "", 41,
       "[ CCvtTimeMng::FillData ] not found date with [01261230 095500]"},
      {"before the server date", 20261229, 101500, 0, -1, "", 41,
       "[ CCvtFormat::FillData ] check incomming date fail..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the fresh series, so its expected slot is always counted from slot 41.
    // 10:29:59 lies in slot 44: slots 42 and 43 become empty bars at 152, and the record's bar
    // opens at the start of its slot, 10:25.
    Reset(TtCondition(1, 5));
    const int result = Fill(scrchart_test::DatedBar(c.ymd, c.time, 157));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(newBar_, c.newBar);
    EXPECT_EQ(TtTimes(added_), c.added);
    EXPECT_EQ(table_.CurrentIndex(), c.current);
    const std::string text = log_.Text();
    EXPECT_NE(text.find(c.logLine), std::string::npos) << text;
  }
}

// The record's volume of 2 is added to the bar's 1, while high and close move to 158. Overwriting
// the bar instead of merging would lose the open and give a volume of 2.
TEST_F(Placing, AnUpdateWidensTheCurrentBarAndKeepsItsOpen) {
  const double open = price_.arrBars[2].dValue[PRICE_OPEN];
  ASSERT_EQ(Fill(scrchart_test::DatedBar(20261230, 101200, 158, 2)), 1);
  EXPECT_EQ(newBar_, 0);
  const _ST_DODPB& bar = price_.arrBars[2];
  EXPECT_DOUBLE_EQ(bar.dValue[PRICE_OPEN], open);
  EXPECT_DOUBLE_EQ(bar.dValue[PRICE_HIGH], 158);
  EXPECT_DOUBLE_EQ(bar.dValue[PRICE_CLOSE], 158);
  EXPECT_DOUBLE_EQ(bar.dValue[PRICE_VOLUME], 3);
}

TEST_F(Placing, EmptyBarsRepeatThePreviousClose) {
  // 10:25 is slot (625 - 405) / 5 = 44, three past the current one, which gives two empty bars and
  // the record's own.
  ASSERT_EQ(Fill(scrchart_test::DatedBar(20261230, 102500, 160)), 1);
  ASSERT_EQ(added_.GetSize(), 3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(added_[i].dwFlag, 5u) << "no format pack: flags 5";
    for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE})
      EXPECT_DOUBLE_EQ(added_[i].dValue[at], price_.arrBars[2].dValue[PRICE_CLOSE]);
    EXPECT_DOUBLE_EQ(added_[i].dValue[PRICE_VOLUME], 0);
  }
  EXPECT_DOUBLE_EQ(added_[2].dValue[PRICE_OPEN], 160) << "a new bar opens at the record's close";
  EXPECT_EQ(table_.SlotAt(42)->filled, 1);
  EXPECT_EQ(table_.SlotAt(44)->filled, 1);
  EXPECT_EQ(table_.SlotAt(45)->filled, 0);
}

TEST_F(Placing, ATableAheadOfTheServerDateRefusesRecords) {
  // Moves the table to the 31st while the condition's server date stays on the 30th. The record
  // itself is of the table's day, yet it is refused and no bar is added.
  table_.MarkDT4H(1261231, 101000, 0);
  EXPECT_EQ(Fill(scrchart_test::DatedBar(20261231, 101500, 157)), 0);
  EXPECT_EQ(added_.GetSize(), 0);
  EXPECT_NE(log_.Text().find("[ CCvtTimeMng::FillData ] Back to the Andromeda Galaxy??? ^^;..."), std::string::npos);
}

TEST_F(Placing, ANewTradingDayRenewsTheTableAndPlacesTheRecordThere) {
  // The server date moves on before the record comes. 07:02 is slot (422 - 405) / 5 = 3 of the new
  // day, so three empty bars go before it, at the last close of the old day. The slots the old day
  // had left after 10:10 get no bars.
  condition_.serverDate = 20261231;
  ASSERT_EQ(Fill(scrchart_test::DatedBar(20261231, 70200, 157)), 1);
  EXPECT_EQ(newBar_, 1);
  const std::string text = log_.Text();
  EXPECT_NE(text.find("[ CCvtTimeMng::FillData ] Over day... nDiff(1)"), std::string::npos) << text;
  EXPECT_EQ(table_.TradingDateValue(), 1261231);
  // The new day's slots from its start: 06:45 ... 06:55 empty, 07:00 holds
  // the record.
  ASSERT_EQ(added_.GetSize(), 4);
  EXPECT_EQ(TtTimes(added_), "20261231/64500=152.0 20261231/65000=152.0 20261231/65500=152.0 20261231/70000=157.0 ");
  EXPECT_EQ(table_.CurrentIndex(), 3);
  EXPECT_EQ(table_.SlotAt(4)->filled, 0);
}

TEST_F(Placing, AnEmptySeriesTakesTheRecordAsItsFirstBar) {
  // Bars and last index are emptied together, since nLastIndex is -1 when there is no bar. The
  // record then becomes the first bar, timed to its slot's start at 10:10. The earlier slots of
  // the day get no empty bars, as there is no close to repeat.
  price_.arrBars.RemoveAll();
  price_.nLastIndex = -1;
  ASSERT_EQ(Fill(scrchart_test::DatedBar(20261230, 101432, 157)), 1);
  EXPECT_EQ(newBar_, 1);
  EXPECT_EQ(TtTimes(added_), "20261230/101000=157.0 ");
  EXPECT_EQ(table_.CurrentIndex(), 41);
  EXPECT_NE(log_.Text().find("Initial data is zero... Add data"), std::string::npos);
}

TEST_F(Placing, TicksOpenABarEveryIntervalWithSameTimeNumbers) {
  // Period type 0 counts ticks instead of minutes: with an interval of 3, ticks 1, 4 and 7 open a
  // bar and the others update the last one.
  Reset(TtCondition(0, 3));
  condition_.tickCount = 0;
  std::vector<int> flags;
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(Fill(scrchart_test::DatedBar(20261230, 101500, 157 + i)), 1);
    flags.push_back(newBar_);
    // FillData leaves new bars to its caller, so the test appends them and moves nLastIndex.
    // Without this step the next tick would update the 10:10 bar.
    if (newBar_) price_.arrBars.Append(added_), price_.nLastIndex = static_cast<int>(price_.arrBars.GetSize()) - 1;
  }
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));
  ASSERT_EQ(price_.arrBars.GetSize(), 6);
  // The flag bits from the ninth up number the bars that share one time: 0, 1 and 2 for the three
  // bars of 10:15:00. The time alone cannot tell them apart.
  EXPECT_EQ(price_.arrBars[3].dwFlag >> 8, 0u) << "10:10 before it";
  EXPECT_EQ(price_.arrBars[4].dwFlag >> 8, 1u) << "a second bar of 10:15:00";
  EXPECT_EQ(price_.arrBars[5].dwFlag >> 8, 2u);
  EXPECT_DOUBLE_EQ(price_.arrBars[3].dValue[PRICE_CLOSE], 159) << "three ticks in the bar";
  EXPECT_DOUBLE_EQ(price_.arrBars[3].dValue[PRICE_OPEN], 157);
}

TEST_F(Placing, DaysWeeksAndMonthsOpenABarOnANewPeriodOfTheServerDate) {
  struct Case {
    const char* what;
    int timeType, lastBar, serverDate;
    int newBar;
    // Used just where a bar is opened; the 0 of the other cases is never compared.
    int barDate;
  } cases[] = {
      {"day, same day", 3, 20261230, 20261230, 0, 0},
      {"day, next day", 3, 20261230, 20261231, 1, 20261231},
      {"week, server on a Sunday: the Monday after", 4, 20261221, 20261227, 1, 20261228},
      {"week, same week", 4, 20261228, 20261231, 0, 0},
      {"month, first of the next month", 5, 20261101, 20261201, 1, 20261201},
      {"month, same month", 5, 20261201, 20261231, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset adds three minute bars, which do not suit these periods, so they are replaced by one
    // bar with time 0 and the table is marked at that bar's date. The new bar's date comes from
    // the server date: Sunday the 27th belongs to the week of Monday the 28th.
    Reset(TtCondition(c.timeType, 1, c.serverDate));
    price_.arrBars.RemoveAll();
    price_.arrBars.Add(scrchart_test::DatedBar(c.lastBar, 0, 150));
    price_.nLastIndex = 0;
    table_.MarkDT4H(c.lastBar - 19000000, 0, 0);
    ASSERT_EQ(Fill(scrchart_test::DatedBar(c.serverDate, 101500, 151)), 1);
    EXPECT_EQ(newBar_, c.newBar);
    if (c.newBar) {
      ASSERT_EQ(added_.GetSize(), 1);
      EXPECT_EQ(static_cast<int>(added_[0].dValue[PRICE_DATE]) + 19000000, c.barDate);
      EXPECT_EQ(added_[0].dValue[PRICE_TIME], 0);
    } else {
      EXPECT_DOUBLE_EQ(price_.arrBars[0].dValue[PRICE_CLOSE], 151);
    }
  }
  const std::string text = log_.Text();
  EXPECT_NE(text.find("[ CCvtTimeMng::FillData4DWM ] Last day[20261101], New Day[20261201]... Add data"),
            std::string::npos)
      << text;
}

TEST_F(Placing, ASeriesFollowsAnotherSeriesNewSlotAtItsLastClose) {
  PriceBars added;
  int newBar = 0;
  // The offer carries the other series' price, 156.1, but this series takes just the time from it.
  // Its slots 42 and 43 become bars at its own last close, 152, because the other series' price
  // means nothing here.
  _ST_DODPB offered = scrchart_test::DatedBar(20261230, 102000, 0);
  offered.dwFlag = PB_DATA | PB_REPAIRED;
  for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) offered.dValue[at] = 156.1;
  ASSERT_EQ(table_.SyncData4Minute(&price_, &added, nullptr, &newBar, offered), 1);
  EXPECT_EQ(newBar, 1);
  EXPECT_EQ(TtTimes(added), "20261230/101500=152.0 20261230/102000=152.0 ");
  // Inside its current slot nothing more happens.
  added.RemoveAll();
  newBar = 0;
  // The first call moved the table on to the slot of 10:20, so 10:23 lies inside the current slot.
  offered.dValue[PRICE_TIME] = 102300;
  ASSERT_EQ(table_.SyncData4Minute(&price_, &added, nullptr, &newBar, offered), 1);
  EXPECT_EQ(added.GetSize(), 0);
  EXPECT_EQ(newBar, 0);
  // Ticks do not follow.
  Reset(TtCondition(0, 1));
  EXPECT_EQ(table_.SyncData4Minute(&price_, &added, nullptr, &newBar, offered), 0);
}

TEST(TimeTableCalendar, DatesMoveThroughTheCalendar) {
  struct Case {
    int ymd, days, moved;
  } cases[] = {{20261231, 1, 20270101}, {20270101, -1, 20261231}, {20280228, 1, 20280229},
               {20270228, 1, 20270301}, {20261332, 1, -10101},   {0, 1, -10101}};
  for (const Case& c : cases) EXPECT_EQ(scrchart::AddDays(c.ymd, c.days), c.moved) << c.ymd << " " << c.days;
  // Type 4 is the week, which starts on Monday. A Sunday moves forward to the next day and not
  // back six days. Type 5 goes to the first of the month, and type 3 keeps the day.
  EXPECT_EQ(scrchart::PeriodStart(20261227, 4), 20261228) << "a Sunday";
  EXPECT_EQ(scrchart::PeriodStart(20261231, 4), 20261228) << "a Thursday";
  EXPECT_EQ(scrchart::PeriodStart(20261228, 4), 20261228) << "a Monday";
  EXPECT_EQ(scrchart::PeriodStart(20261231, 5), 20261201);
  EXPECT_EQ(scrchart::PeriodStart(20261231, 3), 20261231);
}

TEST(MergeBars, NewBarsGoInTimeOrder) {
  struct Case {
    const char* what;
    // Times of the bars to merge into 10:00, 10:05 and 10:10. A batch that lies wholly after the
    // newest bar is appended. In the last case the batch starts inside the series: 10:07 goes in
    // before 10:10, but 10:30 does not extend the series.
    std::vector<int> added;
    std::string bars;
  } cases[] = {
      {"after the newest", {101500, 102000}, "100000 100500 101000 101500 102000 "},
      {"the newest's own time: merged", {101000}, "100000 100500 101000 "},
      {"between two bars", {100200}, "100000 100200 100500 101000 "},
      {"before every bar", {95500}, "95500 100000 100500 101000 "},
      {"between, and later than every bar: that one dropped", {100700, 103000}, "100000 100500 100700 101000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _ST_DODPRICE price;
    price.nTimeType = 1;
    for (int time : {100000, 100500, 101000}) price.arrBars.Add(scrchart_test::DatedBar(20261230, time, 156));
    price.nLastIndex = 2;
    PriceBars added;
    for (int time : c.added) added.Add(scrchart_test::DatedBar(20261230, time, 157, 4));
    ASSERT_EQ(MergeBars(&price, &added, 1), 1);
    std::string bars;
    for (INT_PTR i = 0; i < price.arrBars.GetSize(); ++i)
      bars += std::to_string(static_cast<int>(price.arrBars[i].dValue[PRICE_TIME])) + " ";
    EXPECT_EQ(bars, c.bars);
  }
  _ST_DODPRICE price;
  price.nTimeType = 1;
  price.arrBars.Add(scrchart_test::DatedBar(20261230, 101000, 156));
  PriceBars same;
  // The same time as the existing bar, so the count stays at one: the volumes give 1 + 4 = 5 and
  // the newer close replaces the old one.
  same.Add(scrchart_test::DatedBar(20261230, 101000, 157, 4));
  ASSERT_EQ(MergeBars(&price, &same, 1), 1);
  EXPECT_DOUBLE_EQ(price.arrBars[0].dValue[PRICE_VOLUME], 5) << "the volume adds up";
  EXPECT_DOUBLE_EQ(price.arrBars[0].dValue[PRICE_CLOSE], 157);
  _ST_DODPRICE empty;
  PriceBars none;
  EXPECT_EQ(MergeBars(&empty, &none, 1), 0);
}

}  // namespace
