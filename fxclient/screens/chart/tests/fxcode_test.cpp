// The FX unit state's choices: transaction codes by market, exchange,
// period and price type, and the session times of the session store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scrchart/ChartUnit.h"
#include "zb_shm/ZBShm.h"

namespace {

// The defaults for the second price type and the price type in use suit the rows that don't depend
// on them. Fields not set here keep what _ST_CRT_CF starts with.
_ST_CRT_CF Condition(int market, int exchange, int timeType, int price1st, int price2nd = 1, int priceUse = 4) {
  _ST_CRT_CF c;
  c.market = market;
  c.exchange = exchange;
  c.timeType = timeType;
  c.priceType1st = price1st;
  c.priceType2nd = price2nd;
  c.priceTypeUse = priceUse;
  return c;
}

// On market 4 the code is a base plus the period: exchange 1 with price type 4 runs from 6061 at
// period 0 to 6066 at period 5. Exchanges 3 and 4 go by the second price type, so swapping 1 and 4
// moves 6082 to 6092. An exchange or period without a code gives 0, and period -1 must not count
// back from the base. On market 1 the periods don't rise in step with the codes: 0 gives 5007 and
// 1 gives 5006.
TEST(FXCodeCtrl, ChoosesHistoryCodes) {
  CFXCodeCtrl codes(nullptr);
  struct Case {
    _ST_CRT_CF condition;
    int code;
  } cases[] = {
      {Condition(4, 1, 0, 4), 6061},     {Condition(4, 1, 5, 4), 6066},     {Condition(4, 1, 2, 1), 6073},
      {Condition(4, 3, 1, 1, 4), 6082},  {Condition(4, 3, 1, 4, 1), 6092},  {Condition(4, 4, 3, 1, 4), 6114},
      {Condition(4, 4, 3, 1, 20), 6124}, {Condition(4, 2, 3, 4), 0},        {Condition(4, 1, 6, 4), 0},
      {Condition(4, 1, -1, 4), 0},       {Condition(1, 1, 0, 4), 5007},     {Condition(1, 1, 1, 4), 5006},
      {Condition(1, 1, 2, 4), 0},        {Condition(1, 9, 3, 4), 5003},     {Condition(1, 1, 4, 4), 5004},
      {Condition(1, 1, 5, 4), 5005},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "market " << c.condition.market << " exchange " << c.condition.exchange
                                    << " period " << c.condition.timeType);
    EXPECT_EQ(codes.GetTrCode(0, 0, &c.condition), c.code);
    EXPECT_EQ(codes.GetTrCode(1, 0, &c.condition), 0) << "a flag asks for no code";
  }
}

// The second argument of GetTrCode picks the kind of code: 0 for history, 1 for real time, 2 for
// the release of that real-time code.
TEST(FXCodeCtrl, ChoosesRealTimeCodesAndTheirReleases) {
  CFXCodeCtrl codes(nullptr);
  struct Case {
    int exchange, price, code;
  } cases[] = {{1, 0x14, 7404}, {1, 0x10, 7405}, {1, 0x04, 7401}, {1, 0x01, 7402}, {3, 0x14, 7454},
               {3, 0x10, 7452}, {3, 0x04, 7451}, {3, 0x02, 7452}, {4, 0x14, 7464}, {4, 0x11, 7462},
               {4, 0x04, 7461}, {4, 0x00, 7462}, {2, 0x04, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << " price type " << c.price);
    // The price type in effect: the first word on exchange 1, else the second.
    _ST_CRT_CF condition = Condition(4, c.exchange, 1, c.exchange == 1 ? c.price : 99, c.exchange == 1 ? 99 : c.price);
    EXPECT_EQ(codes.GetTrCode(0, 1, &condition), c.code);
    // A release code is the real-time code plus 500, so 7404 is released by 7904. Where there is
    // no real-time code the release must be 0 as well, and not a bare 500.
    EXPECT_EQ(codes.GetTrCode(0, 2, &condition), c.code ? c.code + 500 : 0);
  }
  // Market 2 has one real-time code, 221, and its release again lies 500 higher. A kind beyond 2
  // and a null condition both give 0.
  _ST_CRT_CF other = Condition(2, 1, 1, 4);
  EXPECT_EQ(codes.GetTrCode(0, 1, &other), 221);
  EXPECT_EQ(codes.GetTrCode(0, 2, &other), 721);
  EXPECT_EQ(codes.GetTrCode(0, 3, &other), 0);
  EXPECT_EQ(codes.GetTrCode(0, 0, nullptr), 0);
}

// The session times live in one store shared by the whole process. Each test starts by copying it
// and puts the copy back in TearDown, which runs even when an assertion ended the test early, so
// no test sees another's times.
class SessionTimes : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = *Get_TimeInfo(nullptr); }
  void TearDown() override { Reset_TimeInfo(&saved_); }
  tagTIMEINFO saved_{};
};

TEST_F(SessionTimes, YenPairsTakeTheFirstSessionOthersTheSecond) {
  // Starts from the saved block, so the second session set and the other fields keep their values
  // and only the date and the first set change.
  tagTIMEINFO block = saved_;
  block.nDate = 20261230;
  block.session[0].nTime[2] = 80000;
  block.session[0].nTime[3] = 290000;
  ASSERT_EQ(Reset_TimeInfo(&block), 1);
  const tagTIMEINFO* now = Get_TimeInfo(nullptr);
  // If both sets had the same start, the loop below could not tell which one a symbol took.
  ASSERT_NE(now->session[1].nTime[2], 80000) << "the two sets differ";
  CFXCodeCtrl fx(nullptr);
  // The yen counts only as the second currency, with or without a slash: USD/JPY and GBPJPY take
  // the first set, JPY/USD the second.
  struct Case {
    const char* symbol;
    int set;
  } cases[] = {{"USD/JPY", 0}, {"EUR/USD", 1}, {"JPY/USD", 1}, {"GBPJPY", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    _ST_CRT_CF condition;
    condition.symbolCode = c.symbol;
    fx.FillTimeInfo(&condition, "");
    EXPECT_EQ(condition.serverDate, 20261230);
    EXPECT_EQ(condition.sessionStart, now->session[c.set].nTime[2]);
    EXPECT_EQ(condition.sessionEnd, now->session[c.set].nTime[3]);
  }
  CCFDCodeCtrl cfd(nullptr);
  _ST_CRT_CF condition;
  // Set to 1 beforehand, so the defaults checked next must have been written by the call and can't
  // be left over from the new condition.
  condition.sessionStart = condition.sessionEnd = 1;
  cfd.FillTimeInfo(&condition, "");
  EXPECT_EQ(condition.sessionStart, 64500) << "no kind text: the defaults";
  EXPECT_EQ(condition.sessionEnd, 300000);
  // The kind text picks the set by its leading character: "1x" takes the first set in spite of the
  // x, "2" takes the second.
  cfd.FillTimeInfo(&condition, "1x");
  EXPECT_EQ(condition.sessionStart, 80000);
  EXPECT_EQ(condition.sessionEnd, 290000);
  cfd.FillTimeInfo(&condition, "2");
  EXPECT_EQ(condition.sessionStart, now->session[1].nTime[2]);
  // For an FX unit the full key is the symbol code followed by the extra text.
  _ST_CRT_CF key;
  key.symbolCode = "USD/JPY";
  key.symbolExtra = "-B";
  fx.BuildFullCode(&key);
  EXPECT_EQ(key.fullKey, "USD/JPY-B");
}

// Times are hhmmss numbers, and hours run past 24 for the next morning. From 07:00 the next start
// is 31:00, and a minute less is 30:59, so 305900. The step back has to borrow in sixties: 70000 +
// 240000 - 100 would be 309900, which is no time. A start of 00:01 gives exactly 240000.
TEST(BrokerSessionTimes, ARoundTheClockDayEndsAMinuteBeforeTheNextStart) {
  struct Case {
    int start, end;
  } cases[] = {{70000, 305900}, {63000, 302900}, {70015, 305915}, {64500, 304400}, {0, 235900}, {100, 240000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(scrchart::RoundTheClockEnd(c.start), c.end);
  }
}

// Any negative end, -1 or -5, means an open-ended day, for which the VmtOtc unit works out the end
// from the start and sets allDay. An end of 0 is taken as it is.
TEST_F(SessionTimes, BrokersTakeTheFirstSetAndVmtOtcFollowsAnOpenEndedDay) {
  struct Case {
    const char* name;
    int start, endTime;   // the first set's P and E times
    int vmtEnd, vmtFlag;  // what the VmtOtc unit gets
  } cases[] = {
      {"open-ended day from 07:00", 70000, -1, 305900, 1},
      {"open-ended day from 06:30", 63000, -1, 302900, 1},
      {"seconds kept", 70015, -5, 305915, 1},
      {"a fixed end", 64500, 55959, 55959, 0},
      {"an end of 0 is a fixed end", 70000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tagTIMEINFO block = saved_;
    block.nDate = 20261231;
    block.session[0].nTime[2] = c.start;
    block.session[0].nTime[3] = c.endTime;
    // The second set gets times found in no row, so a unit that read it by mistake would fail.
    block.session[1].nTime[2] = 90000;
    block.session[1].nTime[3] = 150000;
    ASSERT_EQ(Reset_TimeInfo(&block), 1);

    CBelhavCodeCtrl belhav(nullptr);
    _ST_CRT_CF b;
    b.symbolCode = "EUR/USD";  // the FX unit would take the second set
    // The kind text "2" makes the CFD unit take the second set, but here it must change nothing.
    belhav.FillTimeInfo(&b, "2");
    EXPECT_EQ(b.serverDate, 20261231);
    EXPECT_EQ(b.sessionStart, c.start);
    EXPECT_EQ(b.sessionEnd, c.endTime) << "Belhav takes the E time as it is";
    EXPECT_EQ(b.allDay, 0);

    CVmtOtcCodeCtrl vmt(nullptr);
    _ST_CRT_CF v;
    // Starts as the opposite of what is expected, so the unit has to write the flag both when
    // setting and when clearing it.
    v.allDay = 1 - c.vmtFlag;
    vmt.FillTimeInfo(&v, "2");
    EXPECT_EQ(v.serverDate, 20261231);
    EXPECT_EQ(v.sessionStart, c.start);
    EXPECT_EQ(v.sessionEnd, c.vmtEnd);
    EXPECT_EQ(v.allDay, c.vmtFlag);
  }
}

// The signal is sent twice, once for an open-ended day and once for its close, to show that a
// unit's times and its allDay flag go both ways.
TEST_F(SessionTimes, AVmtOtcSessionSignalRefreshesTheUnitsInUse) {
  tagTIMEINFO block = saved_;
  block.nDate = 20261231;
  block.session[0].nTime[2] = 70000;
  block.session[0].nTime[3] = -1;
  ASSERT_EQ(Reset_TimeInfo(&block), 1);
  CVmtOtcCodeCtrl vmt(nullptr);
  // A reference to the unit the control itself holds, so what the signal changes can be read from
  // it directly.
  _ST_CRT_UNIT& unit = vmt.Current();
  unit.main.symbolCode = "USD/JPY";
  unit.entries.resize(2);
  unit.entries[0].use = 1;
  unit.entries[1].use = 0;
  for (_ST_CRTCTRL_PACK& e : unit.entries) e.condition.symbolCode = "EUR/USD";

  vmt.OnSemi24HoursSignal(1, &block);
  EXPECT_EQ(unit.main.serverDate, 20261231);
  EXPECT_EQ(unit.main.sessionEnd, 305900);
  EXPECT_EQ(unit.main.allDay, 1);
  EXPECT_EQ(unit.entries[0].condition.sessionEnd, 305900);
  EXPECT_EQ(unit.entries[0].condition.allDay, 1);
  // 300000 is the end a new condition starts with, so this entry was not touched by the signal.
  EXPECT_EQ(unit.entries[1].condition.sessionEnd, 300000) << "a unit not in use keeps its times";
  EXPECT_EQ(unit.entries[1].condition.allDay, 0);

  // The day's close: the store now reports a fixed end.
  block.session[0].nTime[3] = 50000;
  // The store gets the fixed end before the signal goes out, and the signal carries the same
  // block.
  ASSERT_EQ(Reset_TimeInfo(&block), 1);
  vmt.OnSemi24HoursSignal(0, &block);
  EXPECT_EQ(unit.main.sessionEnd, 50000);
  EXPECT_EQ(unit.main.allDay, 0);
  EXPECT_EQ(unit.entries[0].condition.allDay, 0);
}

// Price type 20 adds one digit on exchanges 1 and 2, turning 3 into 4, for the FX unit and the
// VmtOtc unit. The Belhav unit leaves the digits as they are, and on exchange 3 none of the three
// adds one.
TEST(BrokerPriceDigits, OnlyVmtOtcAddsTheDigitOfPriceType20) {
  struct Case {
    int exchange, priceType, fx, belhav, vmt;
  } cases[] = {{1, 20, 4, 3, 4}, {2, 20, 4, 3, 4}, {1, 4, 3, 3, 3}, {3, 20, 3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "exchange " << c.exchange << " price type " << c.priceType);
    // Both price type words get the same value, so the result doesn't depend on which one a unit
    // reads.
    _ST_CRT_CF base = Condition(4, c.exchange, 1, c.priceType, c.priceType);
    base.pricePoint = 3;
    // AdjustPriceDigits changes the condition in place, so each unit works on its own copy.
    _ST_CRT_CF fx = base, belhav = base, vmt = base;
    CFXCodeCtrl(nullptr).AdjustPriceDigits(&fx);
    CBelhavCodeCtrl(nullptr).AdjustPriceDigits(&belhav);
    CVmtOtcCodeCtrl(nullptr).AdjustPriceDigits(&vmt);
    EXPECT_EQ(fx.pricePoint, c.fx);
    EXPECT_EQ(belhav.pricePoint, c.belhav);
    EXPECT_EQ(vmt.pricePoint, c.vmt);
  }
}

}  // namespace

namespace {

// A CFD unit is known by its symbol's name from the session store; an
// unknown symbol keeps its code.
TEST(CFDCodeCtrl, TheUnitTakesTheSymbolsNameFromTheStore) {
  // Get_VxCodePtr hands out the store's own list. The test adds an entry to it directly, so the
  // whole list is copied first and put back at the end.
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_NE(master, nullptr);
  const std::vector<_ST_FXCODE> saved = *master;
  // Zeroed first, because the copies below bring no closing zero with them.
  _ST_FXCODE index{};
  std::memcpy(index.szMarketDivision, "1", 1);
  std::memcpy(index.szCode, "JP225", 5);
  // Seven bytes: two for each of the two Japanese characters and three for the digits. The literal
  // is split before 225 because a hex escape takes in every hex digit that follows, and "\x6f225"
  // would be read as one escape.
  std::memcpy(index.szDisplayName, "\x93\xfa\x8c\x6f" "225", 7);  // Shift-JIS "日経225"
  master->push_back(index);
  // A name is found only when code and exchange both match the entry: JP225 on exchange 3 keeps
  // its code, since the entry was stored under "1". An empty code stays empty, and its key is then
  // just the extra text.
  struct Case {
    const char* code;
    int exchange;
    const char* name;
  } cases[] = {{"JP225", 1, "\x93\xfa\x8c\x6f" "225"}, {"US30", 1, "US30"}, {"JP225", 3, "JP225"}, {"", 1, ""}};
  CCFDCodeCtrl cfd(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    _ST_CRT_CF condition;
    condition.symbolCode = c.code;
    condition.exchange = c.exchange;
    condition.symbolExtra = "-C";
    cfd.BuildFullCode(&condition);
    EXPECT_EQ(condition.symbolName, c.name);
    // The key is built from the name and not from the code, unlike the FX unit's key, so a found
    // symbol's key starts with the Shift-JIS name.
    EXPECT_EQ(condition.fullKey, std::string(c.name) + "-C");
  }
  *master = saved;
}

}  // namespace
