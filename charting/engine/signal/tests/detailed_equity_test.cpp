// The compact detailed equity against three lists of full records written
// the plain way: every record of every side the same to the bit, over
// random runs of writes (stages written again, whole bars at once, also
// stretches of them claimed together, closed profits that change within a
// bar, many times within one bar, flat and both directions), also runs one
// after another over the same store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "DetailedEquity.h"

namespace signal_test {
namespace {

using QN2::DetailedEquityStore;
using QN2::DetailedEquityView;
using QN2::QnDetailedEquity;

// The three lists as a run wrote them before they were kept compactly.
struct PlainEquities {
  std::vector<QnDetailedEquity> sides[3];

  void Assign(std::size_t bars) {
    for (auto& side : sides) side.assign(bars, QnDetailedEquity());
  }
  void GrowTo(std::size_t bars) {
    for (auto& side : sides) {
      if (side.size() < bars) side.resize(bars);
    }
  }
  void Write(std::size_t bar, int32_t time, int s, double closed, double longClosed, int32_t direction,
             double open) {
    const double shortClosed = closed - longClosed;
    QnDetailedEquity& a = sides[0][bar];
    QnDetailedEquity& b = sides[1][bar];
    QnDetailedEquity& c = sides[2][bar];
    a.barTime = b.barTime = c.barTime = time;
    a.equity[s] = closed + open;
    b.equity[s] = direction > 0 ? longClosed + open : longClosed;
    c.equity[s] = direction < 0 ? shortClosed + open : shortClosed;
  }
};

bool SameBits(const QnDetailedEquity& a, const QnDetailedEquity& b) {
  return a.barTime == b.barTime && std::memcmp(a.equity, b.equity, sizeof a.equity) == 0;
}

void ExpectSame(const PlainEquities& plain, const DetailedEquityStore& store) {
  ASSERT_EQ(store.size(), plain.sides[0].size());
  for (int side = 0; side < 3; ++side) {
    const DetailedEquityView view(store, side);
    ASSERT_EQ(view.size(), plain.sides[side].size());
    std::size_t i = 0;
    for (const QnDetailedEquity& e : view) {
      ASSERT_TRUE(SameBits(e, plain.sides[side][i])) << "side " << side << " bar " << i;
      ++i;
    }
    EXPECT_EQ(i, view.size());
  }
}

TEST(DetailedEquityStore, RecordsOfEverySideAreThoseWrittenThePlainWay) {
  struct Case {
    const char* name;
    int bars;
    int writesPerBar;   // at most; a bar may be left out
    double closeRate;   // chance that a write follows a closed trade
    bool backStages;    // stages written again in any order (live ticks)
    int runs;           // runs one after the other over the same store
  };
  const Case cases[] = {
      {"a back-test: four stages, a close now and then", 2000, 6, 0.05, false, 1},
      {"every write after a close", 300, 8, 1.0, false, 1},
      {"live ticks: any stage again, closes on most", 200, 60, 0.7, true, 1},
      {"nothing closed", 500, 5, 0.0, true, 1},
      {"runs over the records of the runs before", 400, 6, 0.3, false, 4},
      {"live ticks over the records of a run before", 150, 20, 0.7, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> money(-500.0, 500.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    DetailedEquityStore store;
    PlainEquities plain;
    for (int run = 0; run < c.runs; ++run) {
      // Each run after the first over fewer bars of the store, or more.
      const int bars = c.bars - 37 * run + (run % 2) * 61;
      store.Assign(static_cast<std::size_t>(bars));
      plain.Assign(static_cast<std::size_t>(bars));
      double closed = 0, longClosed = 0;
      for (int bar = 0; bar < bars; ++bar) {
        if (chance(random) < 0.1) continue;  // a bar nothing was written for
        const int32_t time = 1262304000 + 60 * bar;
        if (!c.backStages && chance(random) < 0.1) {
          // A stretch of whole bars claimed at once, as a back-test writes
          // the bars its modules went through without a fill.
          const int last = std::min(bars - 1, bar + static_cast<int>(random() % 20u));
          const int32_t direction = static_cast<int32_t>(random() % 3u) - 1;
          const DetailedEquityStore::WholeBarCode code = store.EnterWholeBar(closed, longClosed, direction);
          const DetailedEquityStore::WholeBars records =
              store.ClaimWholeBars(static_cast<std::size_t>(bar), static_cast<std::size_t>(last) + 1);
          for (; bar <= last; ++bar) {
            double opens[4];
            for (double& open : opens) open = direction == 0 ? 0.0 : money(random);
            const int32_t at = 1262304000 + 60 * bar;
            records.Write(static_cast<std::size_t>(bar), at, QN2::DoublePair{opens[0], opens[2]},
                          QN2::DoublePair{opens[1], opens[3]}, code);
            for (int stage = 0; stage < 4; ++stage) {
              plain.Write(static_cast<std::size_t>(bar), at, stage, closed, longClosed, direction, opens[stage]);
            }
          }
          bar = last;
          continue;
        }
        if (!c.backStages && chance(random) < 0.3) {
          // A whole path written at once, maybe over stages written before.
          const int32_t direction = static_cast<int32_t>(random() % 3u) - 1;
          double opens[4];
          for (double& open : opens) open = direction == 0 ? 0.0 : money(random);
          store.WriteBar(static_cast<std::size_t>(bar), time, opens, closed, longClosed, direction);
          for (int stage = 0; stage < 4; ++stage) {
            plain.Write(static_cast<std::size_t>(bar), time, stage, closed, longClosed, direction, opens[stage]);
          }
          if (chance(random) < 0.5) continue;
        }
        const int writes = 1 + static_cast<int>(random() % static_cast<unsigned>(c.writesPerBar));
        for (int w = 0; w < writes; ++w) {
          if (chance(random) < c.closeRate) {
            const double profit = money(random);
            closed += profit;
            if (chance(random) < 0.5) longClosed += profit;
            if (chance(random) < 0.05) closed = longClosed = -0.0;  // a sum of exactly minus zero
          }
          const int stage = c.backStages ? static_cast<int>(random() % 4u) : std::min(3, w);
          const int32_t direction = static_cast<int32_t>(random() % 3u) - 1;
          const double open = direction == 0 ? 0.0 : money(random);
          store.Write(static_cast<std::size_t>(bar), time, stage, closed, longClosed, direction, open);
          plain.Write(static_cast<std::size_t>(bar), time, stage, closed, longClosed, direction, open);
        }
      }
      ExpectSame(plain, store);
    }
  }
}

TEST(DetailedEquityStore, GrowsWithEmptyRecordsAndStartsAgainOnAssign) {
  DetailedEquityStore store;
  PlainEquities plain;
  EXPECT_TRUE(DetailedEquityView(store, QN2::kEquityAll).empty());
  store.GrowTo(2);
  plain.GrowTo(2);
  store.Write(1, 60, 2, 5, 2, -1, 1.5);
  plain.Write(1, 60, 2, 5, 2, -1, 1.5);
  store.GrowTo(1);  // never shrinks
  plain.GrowTo(1);
  store.GrowTo(4);
  plain.GrowTo(4);
  store.Write(3, 180, 0, 7, 2, 1, -0.5);
  plain.Write(3, 180, 0, 7, 2, 1, -0.5);
  ExpectSame(plain, store);
  EXPECT_DOUBLE_EQ(DetailedEquityView(store, QN2::kEquityShort)[1].equity[2], 4.5);
  EXPECT_DOUBLE_EQ(DetailedEquityView(store, QN2::kEquityLong)[3].equity[0], 1.5);

  store.Assign(3);
  plain.Assign(3);
  ExpectSame(plain, store);
  store.Write(0, 0, 3, 1, 1, 0, 0);
  plain.Write(0, 0, 3, 1, 1, 0, 0);
  ExpectSame(plain, store);
}

TEST(DetailedEquityView, ReadsRecordsHeldElsewhereOrNothing) {
  const std::vector<QnDetailedEquity> records = {{60, {1, 2, 3, 4}}, {120, {5, 6, 7, 8}}};
  const DetailedEquityView view(records);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[1].barTime, 120);
  double sum = 0;
  for (const QnDetailedEquity& e : view) {
    for (double v : e.equity) sum += v;
  }
  EXPECT_DOUBLE_EQ(sum, 36);
  const DetailedEquityView none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.begin() == none.end());
}

}  // namespace
}  // namespace signal_test
