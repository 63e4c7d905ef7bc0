#pragma once
// Builds small price series for the tests.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OHLCData.h"
#include "qntest/CandleSeries.h"

namespace QN2 {
namespace test {

// The tests' random numbers: a linear congruential step, its upper 24 bits.
inline uint32_t NextRandom(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// got against want bar by bar: the no-value mark, zeros and infinities
// exactly, NaN where want is NaN, other values within `relative` of want;
// the first five bars that differ are reported.
inline void ExpectClose(const std::vector<double>& want, const std::vector<double>& got, double relative,
                        const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  int reported = 0;
  for (std::size_t i = 0; i < want.size() && reported < 5; ++i) {
    const double w = want[i];
    const double g = got[i];
    bool same;
    if (w != w) {
      same = g != g;
    } else if (w == NO_VALUE || g == NO_VALUE || w == 0 || std::isinf(w)) {
      same = g == w;
    } else {
      same = std::fabs(g - w) <= relative * std::fabs(w);
    }
    if (same) continue;
    ++reported;
    ADD_FAILURE() << what << " at bar " << i << ": want " << w << ", got " << g << " (difference " << g - w << ")";
  }
}

struct BarRow {
  double open, high, low, close;
  double volume = 0;
  int32_t time = 0;
};

// Fills s with the rows (times 60 s apart from 1,800,000,000 when a row has
// none), sets the period and appends empty bars to the right.
inline void FillSeries(OHLCData& s, const std::vector<BarRow>& rows, PeriodType period = Minute,
                       int barsToRight = 0) {
  qntest::FillCandles(
      s, rows.size(), 1800000000, 60,
      [&](size_t i, QnCandleData& c) {
        if (rows[i].time != 0) c.time = rows[i].time;
        c.open = rows[i].open;
        c.high = rows[i].high;
        c.low = rows[i].low;
        c.close = rows[i].close;
        c.volume = rows[i].volume;
      },
      period, 1);
  if (barsToRight > 0) s.SetBarToRight(barsToRight);
}

// Bars given only by high, low and close (open = close).
inline std::vector<BarRow> HLC(const std::vector<std::vector<double>>& hlc) {
  std::vector<BarRow> rows;
  for (const auto& r : hlc) rows.push_back({r[2], r[0], r[1], r[2]});
  return rows;
}

// Element-wise comparison; NO_VALUE and other marks compare exactly.
inline void ExpectSeries(const std::vector<double>& want, const std::vector<double>& got, const std::string& what,
                         double tol = 1e-9) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    if (std::fabs(want[i]) >= 1e37) {
      EXPECT_EQ(want[i], got[i]) << what << " at " << i;
    } else {
      EXPECT_NEAR(want[i], got[i], tol) << what << " at " << i;
    }
  }
}

// Equal bits: -0.0 is not +0.0, and a NaN must be the same NaN. With
// anyNaN a NaN matches any NaN: where both operands of an addition are
// NaN, which one comes out hangs on the order the compiler puts them in.
inline void ExpectIdenticalBits(const std::vector<double>& want, const std::vector<double>& got,
                                const std::string& what, bool anyNaN = false) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (anyNaN && std::isnan(want[i]) && std::isnan(got[i])) continue;
    ASSERT_EQ(std::bit_cast<uint64_t>(want[i]), std::bit_cast<uint64_t>(got[i]))
        << what << " at bar " << i << ": " << want[i] << " against " << got[i];
  }
}

}  // namespace test
}  // namespace QN2
