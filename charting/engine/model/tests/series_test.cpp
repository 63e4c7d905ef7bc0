// The price series as a container: identity, copies, reads at the edges,
// future slots, user data and editing.
#include <gtest/gtest.h>

#include <cstring>

#include "QN2Error.h"
#include "TestClock.h"

namespace QN2 {
namespace {

using test::Candle;
using test::Local;

// A daily series of consecutive days starting at `first`.
OHLCData DailySeries(long first, int days) {
  // The period must be set before candles are added, since it decides how times become bar keys.
  // Each candle lies an hour into its day but is keyed to the start of that day. Bar i has open
  // 10+i, high 12+i, low 9+i and close 11+i, so three days give highs 12, 13, 14 and lows 9, 10,
  // 11.
  OHLCData s;
  s.SetPeriodProperty(Day, 1);
  std::vector<QnCandleData> candles;
  for (int i = 0; i < days; ++i)
    candles.push_back(Candle(first + i * 86400L + 3600, 10 + i, 12 + i, 9 + i, 11 + i, 100));
  s.AddHistCandle(candles, Day, 1);
  return s;
}

// Compares the whole message, so a change of wording in the series code breaks these tests.
// Exceptions other than QN2Error pass through and fail the test.
void ExpectThrows(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const QN2Error& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// The bit pattern is checked because code compares values with NO_VALUE by ==, where a nearly
// equal number would not match. Price numbers 0 to 5 are the built-in columns, so user data starts
// at 6.
TEST(Series, Constants) {
  uint64_t bits;
  std::memcpy(&bits, &NO_VALUE, sizeof bits);
  EXPECT_EQ(bits, 0xC7EFF933C78CDFADull);
  EXPECT_EQ(NO_OPEN_INTEREST, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(OHLCData::CLOSE, 0);
  EXPECT_EQ(OHLCData::OPENINT, 5);
}

TEST(Series, NewSeries) {
  // Constructed first just to give an id to compare with; no other series may be constructed
  // between the two, or the ids would differ by more than 1.
  OHLCData before;
  OHLCData s;
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetALength(), 0);
  // An empty series reports 0 here, the same as a series of one bar, so a caller has to check the
  // length before using the index.
  EXPECT_EQ(s.GetLastBarIndex(), 0);
  EXPECT_EQ(s.GetPeriodType(), NoPeriod);
  EXPECT_EQ(s.GetInterval(), 1);
  EXPECT_EQ(s.UniqueId(), before.UniqueId() + 1);
  EXPECT_EQ(s.GetMarketTime(), InSession);
  EXPECT_FALSE(s.GetNewBarCreatedFlag());
  const SymbolInfo& info = s.GetSymbolInfo();
  ASSERT_EQ(info.sessions.size(), 1u);
  EXPECT_EQ(info.sessions[0], std::make_pair(0, 0));
  EXPECT_EQ(info.sessionEndMargin, 60);
  EXPECT_EQ(info.priceScale, 1.0);
}

// The neutral result depends on the call: 0 for times and prices, NO_VALUE for extremes, -1 for an
// index and an empty string for user strings.
TEST(Series, ReadsOutsideTheSeriesAreNeutral) {
  OHLCData empty;
  EXPECT_EQ(empty.GetTime(0), 0);
  EXPECT_EQ(empty.GetPrice(CLOSE, 0), 0.0);
  EXPECT_EQ(empty.GetMaximum(0, -1), NO_VALUE);
  EXPECT_EQ(empty.GetMinimum(0, -1), NO_VALUE);
  EXPECT_EQ(empty.GetIndex(Local(2026, 1, 1)), -1);
  EXPECT_EQ(empty.GetUserString("none"), "");

  OHLCData s = DailySeries(Local(2026, 12, 21), 3);
  // Makes three real bars and two future slots: GetALength is 3 and GetLength is 5. GetPrice gives
  // 0.0 for slot 3, although the price vector holds NO_VALUE there.
  s.SetBarToRight(2);
  EXPECT_EQ(s.GetTime(-1), 0);
  EXPECT_EQ(s.GetTime(s.GetLength()), 0);
  EXPECT_EQ(s.GetPrice(CLOSE, s.GetALength()), 0.0) << "future slot";
  EXPECT_EQ(s.GetPrice(CLOSE, -1), 0.0);
  EXPECT_EQ(s.GetPrice(6, 0), 0.0) << "no user data";
  EXPECT_EQ(s.GetMaximum(-1, -1), NO_VALUE);
  EXPECT_EQ(s.GetMaximum(0, 99), 14.0) << "last past the end covers the real bars";
  EXPECT_EQ(s.GetMaximum(2, 1), NO_VALUE);
  EXPECT_EQ(s.GetIndex(-1), -1);
  // GetPrice can answer 0.0 for column 6, but PriceVec has no vector to return for it and throws.
  ExpectThrows([&] { s.PriceVec(6); }, "Invalid args at OHLCData::PriceVec");
}

TEST(Series, Extremes) {
  OHLCData s = DailySeries(Local(2026, 12, 21), 3);
  EXPECT_EQ(s.GetMaximum(0, -1), 14.0);
  EXPECT_EQ(s.GetMinimum(0, -1), 9.0);
  EXPECT_EQ(s.GetMinimum(1, 1), 10.0);

  // The first bar has no prices and the second has low 4. Since NO_VALUE is a huge negative
  // number, a plain minimum would pick the missing low.
  OHLCData gaps;
  gaps.SetPeriodProperty(Day, 1);
  gaps.AddHistCandle({Candle(Local(2026, 12, 21), NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE),
                      Candle(Local(2026, 12, 22), 5, 6, 4, 5)},
                     Day, 1);
  EXPECT_EQ(gaps.GetMinimum(0, -1), 4.0) << "a missing low is skipped";
  EXPECT_EQ(gaps.GetMinimum(0, 0), NO_VALUE) << "only missing lows";
  OHLCData noLows;
  noLows.SetPeriodProperty(Day, 1);
  noLows.AddHistCandle({Candle(Local(2026, 12, 21), 1, 2, NO_VALUE, 1), Candle(Local(2026, 12, 22), 1, 2, NO_VALUE, 1)},
                       Day, 1);
  EXPECT_EQ(noLows.GetMinimum(0, -1), NO_VALUE) << "a series without lows";
  EXPECT_EQ(gaps.GetMaximum(0, 0), NO_VALUE) << "only missing highs";
}

TEST(Series, GetIndexFindsTheFirstKeyAtOrAfter) {
  OHLCData s = DailySeries(Local(2026, 12, 21), 3);
  // 15:00 lies after the key of the 22nd, yet bar 1 is found, because the time is first brought to
  // the start of its day.
  EXPECT_EQ(s.GetIndex(Local(2026, 12, 22, 15)), 1);
  EXPECT_EQ(s.GetIndex(Local(2026, 12, 1)), 0);
  EXPECT_EQ(s.GetIndex(Local(2026, 12, 25)), -1) << "later than every bar, no future slots";
  // The slots at indexes 3, 4 and 5 stand for 24, 25 and 26 December, so the 25th is found at 4.
  s.SetBarToRight(3);
  EXPECT_EQ(s.GetIndex(Local(2026, 12, 25)), 4) << "first future slot at or after";
}

// Daily slots step by calendar day and do not skip the weekend. Monthly slots carry the last day
// of their month, while a real monthly bar carries the first: the candle of 10 March is keyed 1
// March and the next slot is 30 April.
TEST(Series, FutureSlots) {
  OHLCData daily = DailySeries(Local(2026, 12, 24), 2);  // Thursday, Friday
  daily.SetBarToRight(3);
  EXPECT_EQ(daily.GetLength(), 5);
  EXPECT_EQ(daily.GetALength(), 2);
  EXPECT_EQ(daily.GetTime(2), Local(2026, 12, 26)) << "Saturday";
  EXPECT_EQ(daily.GetTime(3), Local(2026, 12, 27)) << "Sunday";
  EXPECT_EQ(daily.GetTime(4), Local(2026, 12, 28)) << "Monday";
  EXPECT_EQ(daily.PriceVec(CLOSE)[4], NO_VALUE);

  OHLCData monthly;
  monthly.SetPeriodProperty(Month, 1);
  monthly.AddHistCandle({Candle(Local(2026, 3, 10), 1, 2, 1, 2)}, Day, 1);
  ASSERT_EQ(monthly.GetTime(0), Local(2026, 3, 1));
  monthly.SetBarToRight(3);
  EXPECT_EQ(monthly.GetTime(1), Local(2026, 4, 30));
  EXPECT_EQ(monthly.GetTime(2), Local(2026, 5, 31));
  EXPECT_EQ(monthly.GetTime(3), Local(2026, 6, 30));

  // Two real bars and one slot leave 3; the real bars are not touched.
  daily.SetBarToRight(1);
  EXPECT_EQ(daily.GetLength(), 3) << "fewer future slots cut the end";
  daily.SetBarToRight(-1);
  EXPECT_EQ(daily.GetBarToRight(), 1) << "negative count does nothing";

  // Slots can exist without real bars. They count in GetLength but have no date, so their time is
  // 0.
  OHLCData none;
  none.SetBarToRight(2);
  EXPECT_EQ(none.GetLength(), 2);
  EXPECT_EQ(none.GetALength(), 0);
  EXPECT_EQ(none.GetTime(1), 0) << "no real bar to step from";
}

TEST(Series, CopyAndAssignment) {
  OHLCData s = DailySeries(Local(2026, 12, 21), 2);
  s.SetWorkspaceName("ws");
  s.SetUserString("k", "v");
  // The bars end on the 22nd, so this tick opens a third bar and sets the flag whose copying is
  // checked below.
  s.AddRealTick(test::TickAt(Local(2026, 12, 23, 10), 20, 1, Local(2026, 12, 23, 10)), 0);
  ASSERT_TRUE(s.GetNewBarCreatedFlag());

  // A copy is a new series: it gets its own id, an empty workspace name and a cleared new-bar
  // flag, but keeps bars and user strings.
  OHLCData copy(s);
  EXPECT_EQ(copy.GetLength(), s.GetLength());
  EXPECT_EQ(copy.GetUserString("k"), "v");
  EXPECT_EQ(copy.GetWorkspaceName(), "");
  EXPECT_FALSE(copy.GetNewBarCreatedFlag());
  EXPECT_NE(copy.UniqueId(), s.UniqueId());

  OHLCData target;
  int oldId = target.UniqueId();
  // Unlike the copy constructor, assignment carries the workspace name along. The target gets a
  // fresh id, neither its old one nor that of s, so an id cannot stand for two different contents.
  target = s;
  EXPECT_EQ(target.GetWorkspaceName(), "ws");
  EXPECT_NE(target.UniqueId(), oldId);
  EXPECT_NE(target.UniqueId(), s.UniqueId());
  EXPECT_EQ(target.PriceVec(CLOSE), s.PriceVec(CLOSE));
  int selfId = target.UniqueId();
  target = target;
  EXPECT_EQ(target.UniqueId(), selfId) << "self-assignment changes nothing";

  OHLCData light;
  light.CopyLight(s);
  EXPECT_EQ(light.GetLength(), 0) << "no bars";
  EXPECT_EQ(light.GetPeriodType(), Day) << "symbol info with the period";
  EXPECT_EQ(light.GetUserString("k"), "v");
}

TEST(Series, UserData) {
  OHLCData s = DailySeries(Local(2026, 12, 21), 3);
  EXPECT_EQ(s.CreateUserData("u", 0), 6);
  // Creating "u" again does not reuse column 6. It adds column 7, and the name then leads to the
  // newest one.
  EXPECT_EQ(s.CreateUserData("u", 1), 7);
  EXPECT_EQ(s.UserDataId("u"), 7);
  EXPECT_EQ(s.PriceVec(7), std::vector<double>(3, 0.0));
  ExpectThrows([&] { s.UserDataId("never"); }, "Invalid UserData key:never");
  // 5 is the last built-in column and 8 the first number not yet created, so both edges of the
  // allowed range 6 to 7 are tried.
  ExpectThrows([&] { s.SetUserData(5, 0, 1); }, "invalid userDataId at OHLCData::SetUserData");
  ExpectThrows([&] { s.SetUserData(8, 0, 1); }, "invalid userDataId at OHLCData::SetUserData");
  ExpectThrows([&] { s.AddHistUserData(3, {}, {}); }, "invalid arg at OHLCData::AddHistUserData");

  s.SetPeriodProperty(Day, 1);
  // The trade date picks bar 1, the 22nd, for the writes below; the 0 they pass does not decide
  // the bar.
  s.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 22));
  s.SetUserData(6, 0, 5.0);  // a calendar key comes from the trade date
  s.SetUserData(6, 0, 6.0);
  EXPECT_EQ(s.PriceVec(6)[1], 6.0) << "mode 0 replaces";
  s.SetUserData(7, 0, 2.0);
  s.SetUserData(7, 0, 2.0);
  EXPECT_EQ(s.PriceVec(7)[1], 4.0) << "mode 1 adds";

  OHLCData m;
  m.SetPeriodProperty(Minute, 1);
  for (int i = 0; i < 4; ++i) m.AddRealTick(test::TickAt(Local(2026, 12, 22, 10, i), 1), 1);
  int u = m.CreateUserData("h", 0);
  // The walk goes from 10:01 to 10:03 and cannot return for 10:02, so 2.5 is dropped and bar 2
  // keeps 0.0. Times must be passed in ascending order for their values to be stored.
  m.AddHistUserData(u, {Local(2026, 12, 22, 10, 1), Local(2026, 12, 22, 10, 3), Local(2026, 12, 22, 10, 2)},
                    {1.5, 3.5, 2.5});
  EXPECT_EQ(m.PriceVec(u), (std::vector<double>{0.0, 1.5, 0.0, 3.5})) << "one forward walk, no way back";
}

TEST(Series, EditingKeepsRegistrations) {
  OHLCData s = DailySeries(Local(2026, 12, 21), 4);
  s.CreateUserData("u", 0);
  s.SetBarToRight(2);
  // The second argument is an exclusive end: bars 0 and 1 go, the 23rd becomes the first bar, and
  // two real bars plus two slots remain.
  s.DeleteData(0, 2);
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(s.GetTime(0), Local(2026, 12, 23));
  ExpectThrows([&] { s.DeleteData(0, 9); }, "Invalid args in OHLCData::DeleteData");
  ExpectThrows([&] { s.DeleteData(2, 1); }, "Invalid args in OHLCData::DeleteData");
  ExpectThrows([&] { s.DeleteData(-1, 1); }, "Invalid args in OHLCData::DeleteData");
  EXPECT_EQ(s.GetLength(), 4) << "a refusal changes nothing";

  // Clear drops bars, slots and the period, but keeps the slot count and the user data names. The
  // length is therefore 0 while GetBarToRight still says 2.
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetBarToRight(), 2);
  EXPECT_EQ(s.UserDataId("u"), 6);
  EXPECT_EQ(s.GetPeriodType(), NoPeriod);
}

TEST(Series, SetDataFillsRawRecords) {
  OHLCData s;
  s.SetBarToRight(1);
  QnCandleData raw[2] = {Candle(500, 1, 2, 0.5, 1.5, 10, 77), Candle(100, 3, 4, 2, 3, 20)};
  // Times are stored as given, 500 before 100, so sorting is up to the caller. The length is two
  // records plus one slot, and the open interest of 77 is not taken over.
  s.SetData(raw, 2);
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.GetTime(1), 100) << "unchanged and unsorted: a raw fill";
  EXPECT_EQ(s.PriceVec(OPENINT)[0], NO_VALUE) << "open interest not written";
  // A null pointer counts as no records whatever the count says; the one future slot remains.
  s.SetData(nullptr, 5);
  EXPECT_EQ(s.GetLength(), 1) << "no records";
}

TEST(Series, Description) {
  OHLCData s;
  s.GetSymbolInfo().symbolGmtHours = 9;
  s.SetGMTDifference(-3);
  s.SetSymbolCode("7203");
  s.ShiftBarTime(4, 5);
  int a = 0, b = 0;
  s.GetShiftBarTime(a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, 5));
  EXPECT_EQ(s.GetSymbolCode(), "7203");
  SymbolInfo info = s.GetSymbolInfo();
  info.name = "name";
  s.SetSymbolInfo(info);
  // The argument refers to the info stored in the series itself, so the setter must not clear its
  // own copy before reading; the name has to survive.
  s.SetSymbolInfo(s.GetSymbolInfo());
  EXPECT_EQ(s.GetSymbolName(), "name");
}

TEST(Series, GmtDifference) {
  OHLCData s;
  s.GetSymbolInfo().symbolGmtHours = 9;
  // With a tick period times are not rounded to bars, so the result shows the shift alone: -3
  // minus 9 is -12 hours, or -43200 seconds.
  s.SetPeriodProperty(Tick, 1);
  s.SetGMTDifference(-3);
  EXPECT_EQ(s.NormalizeTime(100000), 100000 - 43200);
  s.SetGMTDifference(25);
  EXPECT_EQ(s.NormalizeTime(100000), 100000) << "25 switches the shift off";
}

}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// The cut-off 170000 reads as 17:00:00. The 16:10 tick falls in the 16:00 bar and keeps 3
// December; the 17:40 tick falls in the 17:30 bar and belongs to the 4th.
TEST(Series, TradingDayOfIntradayBars) {
  OHLCData s;
  s.SetPeriodProperty(Minute, 30);
  s.GetSymbolInfo().dayCutoffRule = "N";
  s.GetSymbolInfo().dayCutoffTime = 170000;
  s.AddRealTick(test::TickAt(Local(2026, 12, 3, 16, 10), 1), 0);
  s.AddRealTick(test::TickAt(Local(2026, 12, 3, 17, 40), 1), 0);
  EXPECT_EQ(s.GetTime(1), Local(2026, 12, 3, 17, 30));
  EXPECT_EQ(s.GetDate(0), Local(2026, 12, 3));
  EXPECT_EQ(s.GetDate(1), Local(2026, 12, 4)) << "after the cut-off: the next trading day";
  EXPECT_EQ(s.GetDate(5), 0) << "outside the series";

  OHLCData daily;
  daily.SetPeriodProperty(Day, 1);
  // The trade date is a day later than the candle and has an hour in it. The stored bar must still
  // take its date from the candle, while NormalizeTime ignores its 2020 argument and returns the
  // trade date with its 06:00.
  daily.GetSymbolInfo().tradeDate = static_cast<int32_t>(Local(2026, 12, 4, 6));
  daily.AddCandleData(test::Candle(Local(2026, 12, 3, 10), 1, 1, 1, 1), Day, 1, true);
  EXPECT_EQ(daily.GetDate(0), Local(2026, 12, 3)) << "a calendar bar is its own date";
  EXPECT_EQ(daily.NormalizeTime(Local(2020, 1, 1)), Local(2026, 12, 4, 6)) << "the real-time rule uses the trade date";
}

}  // namespace
}  // namespace QN2
