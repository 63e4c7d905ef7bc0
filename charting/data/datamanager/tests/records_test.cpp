/*
 * Runs one table of cuts through both SelectRecords and EraseRecords, so that what selection
 * returns and what erasure leaves are checked against the same bounds. The cuts run again on empty
 * input, and a last test shows that ticks are cut by the same time rule as candles.
 */
#include <gtest/gtest.h>

#include "QnBarRecords.h"
#include "StoreFixture.h"

using namespace storetest;

namespace {

// Times 10 20 20 30 40 50, as a stored data set.
std::vector<QN2::QnCandleData> Sample() { return Candles({10, 20, 20, 30, 40, 50}); }

// With count 0 the bounds are inclusive times; a positive count takes records forward from "from",
// a negative one takes them backward from "to". In the table, picked and kept together make up the
// whole sample.
struct Cut {
  const char* name;
  int32_t from, to, count;
  std::vector<int32_t> picked;  // what selection returns
  std::vector<int32_t> kept;    // what erasure leaves
};

// For "last count", the times up to 30 are 10 20 20 30; the last two are 20 and 30, so one 20
// stays. A "to" of 0 is a real bound once count is negative, and INT32_MIN has no positive int32_t
// counterpart.
const Cut kCuts[] = {
    {"all zero: everything", 0, 0, 0, {10, 20, 20, 30, 40, 50}, {}},
    {"range", 20, 40, 0, {20, 20, 30, 40}, {10, 50}},
    {"range between records", 21, 39, 0, {30}, {10, 20, 20, 40, 50}},
    {"range with from only", 100, 0, 0, {}, {10, 20, 20, 30, 40, 50}},
    {"empty range", 31, 39, 0, {}, {10, 20, 20, 30, 40, 50}},
    {"inverted range", 40, 20, 0, {}, {10, 20, 20, 30, 40, 50}},
    {"first count", 20, 0, 2, {20, 20}, {10, 30, 40, 50}},
    {"first count past the end", 40, 0, 5, {40, 50}, {10, 20, 20, 30}},
    {"first count after everything", 60, 0, 5, {}, {10, 20, 20, 30, 40, 50}},
    {"last count", 0, 30, -2, {20, 30}, {10, 20, 40, 50}},
    {"last count before the start", 0, 25, -5, {10, 20, 20}, {30, 40, 50}},
    {"last count with to 0", 0, 0, -100, {}, {10, 20, 20, 30, 40, 50}},
    {"last count of the smallest int", 0, 100, INT32_MIN, {10, 20, 20, 30, 40, 50}, {}},
    {"negative times compare signed", -5, 15, 0, {10}, {20, 20, 30, 40, 50}},
};

TEST(BarRecords, SelectionAndErasureTable) {
  for (const Cut& c : kCuts) {
    std::vector<QN2::QnCandleData> out;
    QnBarRecords::SelectRecords(Sample(), c.from, c.to, c.count, out);
    EXPECT_EQ(Times(out), c.picked) << c.name;
    std::vector<QN2::QnCandleData> all = Sample();
    QnBarRecords::EraseRecords(all, c.from, c.to, c.count);
    EXPECT_EQ(Times(all), c.kept) << c.name;
  }
}

TEST(BarRecords, EmptyRunsStayEmpty) {
  for (const Cut& c : kCuts) {
    std::vector<QN2::QnCandleData> none, out;
    QnBarRecords::SelectRecords(none, c.from, c.to, c.count, out);
    EXPECT_TRUE(out.empty()) << c.name;
    QnBarRecords::EraseRecords(none, c.from, c.to, c.count);
    EXPECT_TRUE(none.empty()) << c.name;
  }
}

// The other Tick arguments, 1 to 3 and 999, 5, 0, lie outside 150 to 300, so a cut by either would
// select nothing.
TEST(BarRecords, TicksAreCutByTimeNotByTradingDay) {
  std::vector<QN2::QnTickData> ticks = {Tick(100, 1, 999), Tick(200, 2, 5), Tick(300, 3, 0)};
  std::vector<QN2::QnTickData> out;
  QnBarRecords::SelectRecords(ticks, 150, 300, 0, out);
  EXPECT_EQ(Times(out), (std::vector<int32_t>{200, 300}));
  QnBarRecords::EraseRecords(ticks, 0, 0, 0);
  EXPECT_TRUE(ticks.empty());
}

}  // namespace
