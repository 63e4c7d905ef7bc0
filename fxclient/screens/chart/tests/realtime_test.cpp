// Real-time records into a chart series through the shipped chart
// environment: the slot a record falls in for each period (sessions past
// midnight, several intervals), the newest bar moved or a new bar opened,
// and the records refused with their log lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CvtFormat.h"
#include "CvtRealTime.h"
#include "CvtTimeManager.h"
#include "scrchart/ChartCondition.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ComXML.h"

namespace {

// What the chart library was told.
struct ChartCalls {
  std::vector<int> ready;  // bar counts of SEF_SetReadyRT
  std::vector<int> draws;  // new-bar flags of SEF_DrawRT
};
// The chart functions are plain function pointers and can keep no state of their own. The fixture
// clears this before each test, and loops over cases must clear it again.
ChartCalls g_calls;

// Returns null on purpose of the tests' setup: the record path still goes on to draw and reports
// success when it gets no buffer back.
_ST_DODPRICE* StubReady(HWND, int, int bars, int) {
  g_calls.ready.push_back(bars);
  return nullptr;
}
int StubDraw(HWND, int newBar) {
  g_calls.draws.push_back(newBar);
  return 1;
}

_ST_CRT_CF MinuteCondition(int timeType, int gap, int sessionStart = 64500) {
  _ST_CRT_CF c;
  c.market = 4;
  c.exchange = 1;
  c.timeType = timeType;
  // The interval is stored per period, so only the entry of the chosen period is set. Despite the
  // name, the tests also pass ticks (0), hours (2) and days (3) here.
  c.timeGap[timeType] = gap;
  // Three decimals make a record price of 156100 read as 156.1.
  c.pricePoint = 3;
  c.scaled = 1;
  c.sessionStart = sessionStart;
  c.serverDate = 20261230;
  return c;
}

// The first bar of an empty series through its time table, the table
// marked at the server date's session start as after an empty history.
TEST(RealTimeSlots, ARecordFallsInTheSlotOfItsPeriodFromTheSessionStart) {
  struct Case {
    int timeType, gap, sessionStart, serverDate;
    double date, time;
    double slotDate, slotTime;
  } cases[] = {
      {1, 1, 64500, 20261230, 1261230, 101532, 1261230, 101500},   // one minute: the minute itself
      {1, 5, 64500, 20261230, 1261230, 101959, 1261230, 101500},   // five minutes from 6:45
      {1, 5, 64500, 20261230, 1261230, 102000, 1261230, 102000},
      {1, 7, 64500, 20261230, 1261230, 65159, 1261230, 64500},     // 6:45 + 7 = 6:52
      {1, 7, 64500, 20261230, 1261230, 65200, 1261230, 65200},
      {2, 1, 64500, 20261230, 1261230, 101532, 1261230, 100000},   // hours from the whole hour, 6:00
      {2, 4, 64500, 20261230, 1261230, 104459, 1261230, 100000},
      {1, 30, 233000, 20261230, 1261231, 1500, 1261231, 0},        // past midnight: 23:30, 0:00, 0:30
      {1, 45, 233000, 20261230, 1261231, 1000, 1261230, 233000},   // the slot began the day before
      {2, 1, 233000, 20261231, 1270101, 2000, 1270101, 0},         // the year's first hour, from 23:00
      {3, 1, 64500, 20261230, 1261230, 101532, 1261230, 0},        // a day has no time
      {0, 1, 64500, 20261230, 1261230, 101532, 1261230, 101532},   // a tick keeps its time
  };
  // Worked through for 45 minutes from 23:30: the next slot starts at 0:15, so a record at 0:10
  // still belongs to 23:30 and takes the date of the day before. Four hours count from 6:00, so
  // 10:44:59 falls in the slot from 10:00.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "period " << c.timeType << " gap " << c.gap << " time " << c.time);
    _ST_CRT_CF condition = MinuteCondition(c.timeType, c.gap, c.sessionStart);
    condition.serverDate = c.serverDate;
    CCvtTimeMng table;
    // Build has to come first: the mark below is a position in the table that Build lays out from
    // the condition.
    table.Build(&condition);
    table.MarkDT4H(c.serverDate - 19000000, c.sessionStart, 0);
    _ST_DODPRICE price;
    PriceBars added;
    int newBar = 0;
    _ST_DODPB record;
    record.dwFlag = PB_DATA;
    record.dValue[0] = c.date;
    record.dValue[1] = c.time;
    // Value 8 is the close; values 0 and 1 are the date and time.
    record.dValue[8] = 156;
    ASSERT_EQ(table.FillData(&price, &added, nullptr, &newBar, record), 1);
    // FillData hands a new bar back in the added list, with the slot's start as its time rather
    // than the record's.
    ASSERT_EQ(added.GetSize(), 1);
    EXPECT_EQ(newBar, 1);
    EXPECT_EQ(added[0].dValue[0], c.slotDate);
    EXPECT_EQ(added[0].dValue[1], c.slotTime);
  }
}

TEST(RealTimeSlots, DaysWeeksAndMonthsOpenABarByTheirOwnUnit) {
  struct Case {
    int timeType;
    double serverDay, lastBar;  // bar dates
    int newBar;
  } cases[] = {
      {3, 1261230, 1261230, 0}, {3, 1261231, 1261230, 1},  {4, 1261231, 1261228, 0},  // Thu and Mon of one week
      {4, 1270104, 1261231, 1}, {4, 1261227, 1261228, 0},  // a Sunday joins the week after
      {5, 1261201, 1261230, 0}, {5, 1270101, 1261231, 1},
  };
  // The record carries the server day as its date. On a month chart a record of 1 December joins
  // the bar dated 30 December, because only the month counts, while 1 January opens a new bar
  // after 31 December.
  for (const Case& c : cases) {
    _ST_CRT_CF condition = MinuteCondition(c.timeType, 1);
    condition.serverDate = static_cast<int>(c.serverDay) + 19000000;
    CCvtTimeMng table;
    table.Build(&condition);
    _ST_DODPRICE price;
    _ST_DODPB last;
    last.dwFlag = PB_DATA;
    last.dValue[0] = c.lastBar;
    last.dValue[8] = 156;
    price.arrBars.Add(last);
    price.nLastIndex = 0;
    table.MarkDT4H(c.lastBar, 0, 0);
    // A copy of the last bar, so that the date is the only difference that can decide whether a
    // bar opens.
    _ST_DODPB record = last;
    record.dValue[0] = c.serverDay;
    PriceBars added;
    // Starts at a value that is neither answer, so a flag left unset fails the test.
    int newBar = -1;
    ASSERT_EQ(table.FillData(&price, &added, nullptr, &newBar, record), 1);
    EXPECT_EQ(newBar, c.newBar) << c.timeType << " " << c.serverDay << " " << c.lastBar;
  }
}

// The shipped format entries and a series of history bars.
class RealTime : public ::testing::Test {
 protected:
  // Failed assertions here keep the test body from running, which matters because Feed uses the
  // result of FindPack without checking it.
  void SetUp() override {
    ASSERT_EQ(env_.loadXML(QN_CHART_ENV), 1);
    CComNode* formats = env_.searchNode("ChartFormatHandler");
    ASSERT_NE(formats, nullptr);
    ASSERT_EQ(format_.Read(formats->getChildNode()), 1);
    for (int code : {7401, 7402, 7404, 7405, 7451, 7452, 7454, 7461, 7462, 7464, 221})
      ASSERT_NE(format_.FindPack(code), nullptr) << code;
    g_calls = {};
    // The process id keeps test programs running side by side out of each other's log file.
    folder_ = std::filesystem::temp_directory_path() / ("scrchart_rt_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(ReInitLog((folder_ / "rt.log").string().c_str(), 0), 1);
  }
  void TearDown() override {
    // With an error code passed in, a folder that cannot be removed does not throw out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The log lines written so far: a reopen on a file that cannot be made
  // writes what is queued to the open file and closes it.
  std::string Log() {
    // The folder "missing" does not exist, so the open fails and 0 is the expected answer. Lines
    // logged later no longer reach rt.log, so call this after the last record has been fed.
    EXPECT_EQ(ReInitLog((folder_ / "missing" / "rest.log").string().c_str(), 0), 0);
    std::ifstream in(folder_ / "rt.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Bars of one minute from 10:10 to 10:14 of 2026/12/30.
  void History(int timeType = 1) {
    // The closes run from 156.00 to 156.04. The newest bar opens at 156.04 with a high of 156.045
    // and a low of 156.035, and the tests measure against these numbers.
    for (int i = 0; i < 5; ++i) {
      _ST_DODPB bar;
      bar.dwFlag = PB_DATA;
      bar.dwAvgFlag = 1;
      bar.dValue[0] = 1261230;
      // Day bars carry no time, so all five share one date and the time 0.
      bar.dValue[1] = timeType == 3 ? 0 : 101000 + i * 100;
      for (int s = 5; s <= 8; ++s) bar.dValue[s] = 156.0 + i * 0.01;
      bar.dValue[6] += 0.005;
      bar.dValue[7] -= 0.005;
      price_.arrBars.Add(bar);
    }
    price_.nLastIndex = 4;
    // The extremes of the whole series: the last bar's 156.04 + 0.005 and the first bar's 156.00 -
    // 0.005. They must agree with the bars, since a record only widens them.
    price_.dHigh = 156.045;
    price_.dLow = 155.995;
    price_.nTimeType = timeType;
    // Reads condition_ as it is now, so a test sets its period and interval before calling
    // History. The mark then puts the table on the newest bar.
    table_.Build(&condition_);
    table_.MarkDT4H(1261230, price_.arrBars[4].dValue[1], 0);
  }
  // A 48-byte last-price record (7401) in units of the last decimal.
  static std::string Record(long long price, int date, int time, char division = '1') {
    std::string r(48, '\0');
    r[0] = division;
    std::memcpy(&r[1], "USD/JPY", 7);
    // The numbers are binary in the machine's byte order, and memcpy is used because the offsets
    // need not suit the types' alignment.
    std::memcpy(&r[20], &price, 8);
    std::memcpy(&r[40], &date, 4);
    std::memcpy(&r[44], &time, 4);
    return r;
  }
  int Feed(const std::string& record, int code = 7401) {
    CCvtRealContext context;
    context.setReadyRT = &StubReady;
    context.drawRT = &StubDraw;
    // The address of the pointer is passed, not the series, so a test can take the series away by
    // setting field_ to null.
    context.priceField = &field_;
    context.condition = &condition_;
    context.timeTable = &table_;
    // Tests that start without History have no table yet; a table that already has slots keeps its
    // mark from one record to the next.
    if (table_.SlotCount() == 0) table_.Build(&condition_);
    return GetRPriceMinute(reinterpret_cast<const unsigned char*>(record.data()), static_cast<int>(record.size()),
                           *format_.FindPack(code), context);
  }
  // Valid only once the series holds a bar and nLastIndex points at it.
  const _ST_DODPB& Newest() const { return price_.arrBars[price_.nLastIndex]; }

  CComXML env_;
  CCvtFormat format_;
  _ST_DODPRICE price_;
  _ST_DODPRICE* field_ = &price_;
  _ST_CRT_CF condition_ = MinuteCondition(1, 1);
  CCvtTimeMng table_;
  std::filesystem::path folder_;
};

TEST_F(RealTime, ARecordInTheNewestSlotMovesTheNewestBar) {
  History();
  // 10:14:32 lies in the minute of the newest bar, 10:14, so no bar is added.
  ASSERT_EQ(Feed(Record(156100, 20261230, 101432)), 1);
  EXPECT_EQ(price_.arrBars.GetSize(), 5);
  EXPECT_EQ(price_.nLastIndex, 4);
  EXPECT_DOUBLE_EQ(Newest().dValue[8], 156.1) << "the close is the record's";
  EXPECT_DOUBLE_EQ(Newest().dValue[6], 156.1) << "the high widens";
  EXPECT_DOUBLE_EQ(Newest().dValue[5], 156.04) << "the open stays";
  EXPECT_DOUBLE_EQ(Newest().dValue[7], 156.035) << "the low stays";
  EXPECT_DOUBLE_EQ(price_.dHigh, 156.1);
  // The ready call is made for new bars only; moving a bar needs just a draw with flag 0.
  EXPECT_EQ(g_calls.ready, std::vector<int>{});
  EXPECT_EQ(g_calls.draws, std::vector<int>{0});
  ASSERT_EQ(Feed(Record(155900, 20261230, 101459)), 1);
  EXPECT_DOUBLE_EQ(Newest().dValue[7], 155.9) << "the low widens";
  EXPECT_DOUBLE_EQ(price_.dLow, 155.9);
}

TEST_F(RealTime, ARecordOnALaterSlotOpensABarAtTheSlotsStart) {
  // Slots skipped on the way get empty bars at the close before them.
  struct Case {
    int gap;
    int time;
    double barTime;
    int bars;
  } cases[] = {{1, 101500, 101500, 6}, {1, 102259, 102200, 13}, {5, 101501, 101500, 6}, {5, 103000, 103000, 9}};
  // One minute to 10:22:59: seven empty bars from 10:15 to 10:21 and the new one at 10:22 make 5 +
  // 7 + 1 = 13. Five minutes to 10:30: empty bars at 10:15, 10:20 and 10:25 make 5 + 3 + 1 = 9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // History appends to the series, so each case starts from a fresh one. Assigning keeps the
    // object's address, and field_ stays valid.
    price_ = _ST_DODPRICE();
    g_calls = {};
    condition_ = MinuteCondition(1, c.gap);
    History();
    ASSERT_EQ(Feed(Record(156200, 20261230, c.time)), 1);
    ASSERT_EQ(price_.arrBars.GetSize(), c.bars);
    EXPECT_EQ(price_.nLastIndex, c.bars - 1);
    for (int i = 5; i < c.bars - 1; ++i) EXPECT_DOUBLE_EQ(price_.arrBars[i].dValue[8], 156.04) << "empty bar " << i;
    EXPECT_EQ(Newest().dValue[0], 1261230);
    EXPECT_EQ(Newest().dValue[1], c.barTime);
    for (int s = 5; s <= 8; ++s) EXPECT_DOUBLE_EQ(Newest().dValue[s], 156.2) << s;
    // The bar made by the record counts as real data and must not carry the repaired flag.
    EXPECT_EQ(Newest().dwFlag & (PB_DATA | PB_REPAIRED), PB_DATA);
    // One call with the final number of bars, however many empty ones were put in before the new
    // bar.
    EXPECT_EQ(g_calls.ready, std::vector<int>{c.bars});
    EXPECT_EQ(g_calls.draws, std::vector<int>{1});
  }
}

TEST_F(RealTime, ADayChartOpensABarOnTheNextDayOnly) {
  condition_ = MinuteCondition(3, 1);
  History(3);
  ASSERT_EQ(Feed(Record(156300, 20261230, 235900)), 1);
  EXPECT_EQ(price_.arrBars.GetSize(), 5);
  EXPECT_DOUBLE_EQ(Newest().dValue[8], 156.3);
  // The server date moves on before the record arrives, and 7:05 is past the session start of
  // 6:45, so the record belongs to the new day.
  condition_.serverDate = 20261231;  // the server's new trading day
  ASSERT_EQ(Feed(Record(156400, 20261231, 70500)), 1);
  ASSERT_EQ(price_.arrBars.GetSize(), 6);
  EXPECT_EQ(Newest().dValue[0], 1261231);
  EXPECT_EQ(g_calls.draws, (std::vector<int>{0, 1}));
}

TEST_F(RealTime, TicksOpenABarEveryIntervalOfTicks) {
  condition_ = MinuteCondition(0, 3);
  History(0);
  condition_.tickCount = 1;  // the newest bar holds one tick of three
  // From 1 the count runs 2, 0, 1, 2, 0. The third record finds the bar full with three ticks and
  // opens the next one, which explains the single 1 among the draw flags.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Feed(Record(156000 + i, 20261230, 101500 + i)), 1);
  EXPECT_EQ(g_calls.draws, (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_EQ(price_.arrBars.GetSize(), 6);
  EXPECT_EQ(condition_.tickCount, 0) << "the count runs modulo the interval";
}

TEST_F(RealTime, RefusedRecordsLeaveTheSeriesAndSayWhy) {
  struct Case {
    const char* what;
    std::string record;
    int priceType;
    const char* log;
  } cases[] = {
      {"a close of 0", Record(0, 20261230, 101430), 4, "[ CCvtFormat::GetRPrice ] Data is Fixed(Date & Time : [20261230 101430])."},
      {"a date of 50 or less", Record(156100, 19000050, 101430), 4,
       "[ CCvtFormat::GetRPrice ] Data is Invalid(Date & Time : [19000050 101430])."},
      {"the other side", Record(156100, 20261230, 101430), 1,
       "[ CCvtFormat::GetRPriceMinute ] Different Side Data...(ptype:0x1)(mark:0x0)"},
      {"before the newest bar, on no bar", Record(156100, 20261230, 100959), 4,
       "[ CCvtTimeMng::FillData ] not found date with [01261230 100900]"},
  };
  // The last case is 10:09:59, before the first bar at 10:10; its log line shows the slot time
  // 100900 and the date padded to eight digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    price_ = _ST_DODPRICE();
    g_calls = {};
    condition_ = MinuteCondition(1, 1);
    condition_.priceType1st = c.priceType;
    History();
    EXPECT_EQ(Feed(c.record), 0);
    EXPECT_EQ(price_.arrBars.GetSize(), 5);
    EXPECT_DOUBLE_EQ(Newest().dValue[8], 156.04);
    EXPECT_EQ(g_calls.draws, std::vector<int>{});
  }
  // Read once after the loop, since reading closes the log; the lines of the four cases are then
  // looked up in the same text.
  const std::string log = Log();
  for (const Case& c : cases) EXPECT_NE(log.find(c.log), std::string::npos) << c.log << "\n" << log;
}

TEST_F(RealTime, ARecordBeforeTheSessionOnTheServerDateIsDropped) {
  History();
  // One second before the session start of 6:45 on the server date itself.
  EXPECT_EQ(Feed(Record(156100, 20261230, 64459)), 0);
  EXPECT_EQ(price_.arrBars.GetSize(), 5);
  EXPECT_EQ(g_calls.draws, std::vector<int>{});
  // The next calendar day's early hours belong to the session.
  condition_.serverDate = 20261231;
  EXPECT_EQ(Feed(Record(156100, 20261231, 64459)), 0) << "dropped: the server date's own early hours";
  condition_.serverDate = 20261230;
  // The record's date is later than the server date, so its early hour is the tail of the session
  // that began the day before and is accepted.
  EXPECT_EQ(Feed(Record(156100, 20261231, 20000)), 1) << "02:00 of the next day trades on the server date";
}

TEST_F(RealTime, NoSeriesNoDrawing) {
  field_ = nullptr;
  EXPECT_EQ(Feed(Record(156100, 20261230, 101430)), 0);
  EXPECT_EQ(g_calls.draws, std::vector<int>{});
  EXPECT_NE(Log().find("[ CCvtFormat::GetRPriceMinute ] price buffer is NULL. /////"), std::string::npos);
}

TEST_F(RealTime, AnEmptySeriesTakesTheRecordAsItsFirstBar) {
  // There is no history, so the slot comes from the table alone: 10:14:30 opens a bar at 10:14:00.
  // The series' high and low both start at this one price.
  ASSERT_EQ(Feed(Record(156100, 20261230, 101430)), 1);
  ASSERT_EQ(price_.arrBars.GetSize(), 1);
  EXPECT_EQ(price_.nLastIndex, 0);
  EXPECT_EQ(Newest().dValue[1], 101400);
  EXPECT_DOUBLE_EQ(price_.dHigh, 156.1);
  EXPECT_DOUBLE_EQ(price_.dLow, 156.1);
}

TEST_F(RealTime, TheLongRecordTakesItsBid) {
  History();
  std::string r(148, '\0');
  // Ask and bid differ by 5 in the last decimal, so a close of 156.105 shows that the value at
  // offset 98 was read and not the one at 32.
  const long long ask = 156110, bid = 156105;
  const int date = 20261230, time = 101440;
  std::memcpy(&r[32], &ask, 8);
  std::memcpy(&r[98], &bid, 8);
  std::memcpy(&r[140], &date, 4);
  std::memcpy(&r[144], &time, 4);
  ASSERT_EQ(Feed(r, 7402), 1);
  EXPECT_DOUBLE_EQ(Newest().dValue[8], 156.105);
}

}  // namespace
