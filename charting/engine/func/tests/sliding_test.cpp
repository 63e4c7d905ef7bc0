// The calculators that keep running sums and extremes of a sliding window
// against a plain rescan of every window, on random walks in quarter
// points (many ties) with missing values and a flat stretch, for the
// periods 1, 2, 14 and 200: the same values within 1e-12 relative, zeros
// as zeros, and the same no-value marks at the same bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Bollinger.h"
#include "OHLCData.h"
#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using QN2Func::Series;

constexpr int kBars = 1500;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

uint32_t Next(uint32_t& seed) { return test::NextRandom(seed); }

// A walk with about 3% missing values and, from bar 600 on, 250 bars that
// do not move.
Series Walk(uint32_t seed) {
  Series v;
  double x = 1000;
  for (int i = 0; i < kBars; ++i) {
    if (i < 600 || i >= 850) x += 0.25 * (static_cast<int>(Next(seed) % 9) - 4);
    v.push_back(Next(seed) % 33 == 0 ? NO_VALUE : x);
  }
  return v;
}

// Bars from three walks (high above low, close between); about 3% of
// each price missing.
std::vector<test::BarRow> Bars(uint32_t seed) {
  const Series mid = Walk(seed);
  std::vector<test::BarRow> rows;
  for (int i = 0; i < kBars; ++i) {
    const double m = mid[i] == NO_VALUE ? 1000 : mid[i];
    const bool flat = i >= 600 && i < 850;
    const double high = flat ? m : m + 0.25 * (Next(seed) % 4);
    const double low = flat ? m : m - 0.25 * (Next(seed) % 4);
    double close = flat ? m : low + 0.25 * (Next(seed) % 4);
    close = std::min(close, high);
    auto maybe = [&seed](double v) { return Next(seed) % 33 == 0 ? NO_VALUE : v; };
    rows.push_back({maybe(m), maybe(high), maybe(low), maybe(close), 1.0, 0});
  }
  return rows;
}

// Rows whose prices cross zero (signed zeros among them) and now and then
// hold NaN or an infinity, for the calculators whose bits must follow a
// step through the bars whatever the prices.
std::vector<test::BarRow> OddBars(uint32_t seed) {
  std::vector<test::BarRow> rows = Bars(seed);
  const double odd[] = {0.0, -0.0, std::nan(""), std::numeric_limits<double>::infinity(), -1e38};
  for (test::BarRow& r : rows) {
    for (double* price : {&r.open, &r.high, &r.low, &r.close}) {
      if (*price != NO_VALUE) *price -= 1000;
      if (Next(seed) % 25 == 0) *price = odd[Next(seed) % 5];
    }
  }
  return rows;
}

// A kind of bars for the tables: its name and its rows from a seed.
struct Kind {
  const char* name;
  std::vector<test::BarRow> (*rows)(uint32_t);
};

void ExpectSame(const Series& want, const Series& got, const std::string& what) {
  test::ExpectClose(want, got, 1e-12, what);
}

// The same doubles bar for bar (NaN where the other is NaN): for the
// calculators whose every operation is the definition's.
void ExpectSameBits(const Series& want, const Series& got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const bool same = want[i] == got[i] || (want[i] != want[i] && got[i] != got[i]);
    ASSERT_TRUE(same) << what << " at bar " << i << ": " << want[i] << " against " << got[i];
  }
}

// ---- the rescans ----

Series RescanRangePosition(const OHLCData& s, int n, bool williams) {
  const Series& high = s.PriceVec(OHLCData::HIGH);
  const Series& low = s.PriceVec(OHLCData::LOW);
  const Series& close = s.PriceVec(OHLCData::CLOSE);
  const int size = s.GetLength();
  Series out(size, 0.0);
  if (n < 1 || size < n) return out;
  for (int i = n - 1; i < size; ++i) {
    const double hh = QN2Func::WindowHighest(high, i, n, close[i]);
    const double ll = QN2Func::WindowLowest(low, i, n, close[i]);
    if (hh == ll) {
      out[i] = 0.0;
    } else if (williams) {
      out[i] = (hh - close[i]) / (hh - ll) * (-100);
    } else {
      out[i] = (close[i] - ll) / (hh - ll) * 100;
    }
  }
  return out;
}

Series RescanMovingExtreme(const Series& in, int n, bool highest) {
  const int size = static_cast<int>(in.size());
  Series out(size, 0.0);
  if (n <= 0) n = size;
  const int w = std::min(size, n);
  out[0] = in[0];
  for (int i = 1; i < size; ++i) {
    out[i] = highest ? QN2Func::WindowHighest(in, i, w, in[i]) : QN2Func::WindowLowest(in, i, w, in[i]);
  }
  return out;
}

Series RescanBarsSince(const Series& in, int n, bool highest) {
  const int size = static_cast<int>(in.size());
  Series out(size, 0.0);
  if (n <= 0 || n > size) n = size;
  for (int i = 1; i < size; ++i) {
    const int at = highest ? QN2Func::WindowHighestIndex(in, i, n, in[i]) : QN2Func::WindowLowestIndex(in, i, n, in[i]);
    out[i] = i - at;
  }
  return out;
}

void RescanUpDown(const Series& in, Series& up, Series& down, int n) {
  const int size = static_cast<int>(in.size());
  up.assign(size, NO_VALUE);
  down.assign(size, NO_VALUE);
  if (n <= 0 || size < n + 1) return;
  for (int i = n; i < size; ++i) {
    double rise = 0.0;
    double fall = 0.0;
    for (int j = i - n + 1; j <= i; ++j) {
      rise += std::max(in[j] - in[j - 1], 0.0);
      fall += std::max(in[j - 1] - in[j], 0.0);
    }
    up[i] = rise / n;
    down[i] = fall / n;
  }
}

// RSI from the rescanned averages; 0.0 before its first bar.
Series RescanRSI(const OHLCData& s, int n) {
  Series up, down;
  const Series& close = s.PriceVec(OHLCData::CLOSE);
  RescanUpDown(close, up, down, n);
  Series want(close.size(), 0.0);
  for (std::size_t i = static_cast<std::size_t>(n); i < close.size(); ++i) {
    const double sum = up[i] + down[i];
    want[i] = sum == 0.0 ? 0.0 : up[i] * 100 / sum;
  }
  return want;
}

Series RescanStdDeviation(const Series& in, const Series& mean, int n) {
  const int size = static_cast<int>(in.size());
  Series out(size, 0.0);
  if (n <= 0 || size < n) return out;
  for (int i = n - 1; i < size; ++i) {
    const double m = mean[i];
    if (!(m > -1e38 && m < 1e38)) continue;
    double sum = 0.0;
    for (int j = i - n + 1; j <= i; ++j) sum += (m - in[j]) * (m - in[j]);
    out[i] = std::sqrt(sum / n);
  }
  return out;
}

Series RescanPercentPositive(const Series& ref, const Series& v, int n) {
  const int size = static_cast<int>(ref.size());
  Series out(size, 0.0);
  if (n <= 0 || size < n) return out;
  for (int i = n; i < size; ++i) {
    int count = 0;
    for (int j = std::max(1, i - n + 1); j <= i && j < static_cast<int>(v.size()); ++j) {
      if (v[j] > 0) ++count;
    }
    out[i] = static_cast<double>(count) / n * 100;
  }
  return out;
}

// The slope as a scan of every window: weighted distances from the
// window's average.
Series RescanSlope(const Series& in, int p) {
  const int size = static_cast<int>(in.size());
  Series out(size, 0.0);
  if (p <= 1 || size < p - 1) return out;
  Series avg(size, 0.0);
  QN2Func::SMA().Calc(in, avg, p, 0);
  const double xm = (p + 1) / 2.0;
  for (int i = p - 1; i < size; ++i) {
    double sxx = 0.0;
    double sxy = 0.0;
    for (int j = 1; j <= p; ++j) {
      sxx += (j - xm) * (j - xm);
      sxy += (j - xm) * (in[i + j - p] - avg[i]);
    }
    out[i] = sxy / sxx;
  }
  return out;
}

// The slope of every window as exactly as a test can have it: in long
// double, about a price of the window (its mean rounded to a double, or
// its last price where a missing value swamps the mean), so that each
// distance between prices and each product with its weight is exact and
// only the sum rounds, by units of 2^-64 of its terms.
Series ExactSlope(const Series& in, int p) {
  const int size = static_cast<int>(in.size());
  Series out(size, 0.0);
  if (p <= 1 || size < p - 1) return out;
  const long double xm = (p + 1) / 2.0L;
  long double sxx = 0;
  for (int j = 1; j <= p; ++j) sxx += (j - xm) * (j - xm);
  for (int i = p - 1; i < size; ++i) {
    long double mean = 0;
    bool swamped = false;
    for (int j = 1; j <= p; ++j) {
      mean += in[i + j - p];
      swamped = swamped || !(std::fabs(in[i + j - p]) < 1e38);
    }
    double centre = static_cast<double>(mean / p);
    for (int k = i; swamped && k > i - p; --k) {
      centre = std::fabs(in[k]) < 1e38 ? in[k] : 0;
      swamped = centre == 0;
    }
    long double sxy = 0;
    for (int j = 1; j <= p; ++j) sxy += (j - xm) * (static_cast<long double>(in[i + j - p]) - centre);
    out[i] = static_cast<double>(sxy / sxx);
  }
  return out;
}

// The slope at least as close to the exact one as the scan of every
// window, bar by bar: within the scan's own error, or within two units in
// the last place of the slope where the scan happens to be closer than
// that; so exactly 0 where the exact slope and the scan are.
void ExpectAsCloseAsTheScan(const Series& in, int p, const Series& got, const std::string& what) {
  const Series exact = ExactSlope(in, p);
  const Series scan = RescanSlope(in, p);
  ASSERT_EQ(exact.size(), got.size()) << what;
  int reported = 0;
  for (std::size_t i = 0; i < exact.size() && reported < 5; ++i) {
    const double e = exact[i];
    const double scanError = std::fabs(scan[i] - e);
    const double error = std::fabs(got[i] - e);
    const bool close = error <= std::max(scanError, 2 * kEpsilon * std::fabs(e));
    if (close) continue;
    ++reported;
    ADD_FAILURE() << what << " at bar " << i << ": exact " << e << ", scan " << scan[i] << ", got " << got[i];
  }
}

// The mass index as a scan: the sum of the last n ratios of the range's
// single and double nine-bar averages.
Series RescanMassIndex(const OHLCData& s, int n) {
  const int size = s.GetLength();
  Series out(size, 0.0);
  if (n <= 0 || size < n + 16) return out;
  Series range(size), e1, e2, ratio(size, 0.0);
  for (int i = 0; i < size; ++i) range[i] = s.GetPrice(OHLCData::HIGH, i) - s.GetPrice(OHLCData::LOW, i);
  QN2Func::EMA().Calc(range, e1, 9, 0);
  QN2Func::EMA().Calc(e1, e2, 9, 0);
  for (int i = 16; i < size; ++i) ratio[i] = e2[i] == 0.0 ? 0.0 : e1[i] / e2[i];
  for (int i = n + 15; i < size; ++i) out[i] = QN2Func::RangeSum(ratio, i - n + 1, i);
  return out;
}

// Typical price as the Bollinger bands take it.
Series Typical(const OHLCData& s) {
  Series t;
  for (int i = 0; i < s.GetLength(); ++i) {
    t.push_back((s.GetPrice(OHLCData::CLOSE, i) + s.GetPrice(OHLCData::HIGH, i) + s.GetPrice(OHLCData::LOW, i)) / 3);
  }
  return t;
}

// CCI as a scan: each bar's distance from the average over the mean
// distance of its window from that average.
Series RescanCCI(const OHLCData& s, int p) {
  const int size = s.GetLength();
  Series out(size, 0.0);
  if (p <= 0 || size < p) return out;
  const Series typical = Typical(s);
  Series avg;
  QN2Func::SMA().Calc(typical, avg, p, 0);
  for (int i = p - 1; i < size; ++i) {
    double md = 0.0;
    for (int k = i - p + 1; k <= i; ++k) md += std::fabs(typical[k] - avg[i]) / p;
    const double c = md * 0.015;
    out[i] = c == 0.0 ? 0.0 : (typical[i] - avg[i]) / c;
  }
  return out;
}

// Peak (or trough) marks as a scan of each window of w values: from the
// better of its two ends, every inner value at least as far out that is
// neither a mark nor NO_VALUE takes over; the last one taken is marked.
Series RescanMarks(const Series& in, int w, bool peaks) {
  const int n = static_cast<int>(in.size());
  Series out(n, -1e38);
  if (n < 3 || w < 3 || n < w) return out;
  for (int i = w; i < n; ++i) {
    double a = in[i - w + 1];
    if (a == NO_VALUE || (in[i] != NO_VALUE && (peaks ? in[i] > a : in[i] < a))) a = in[i];
    int candidate = -1;
    for (int j = i - w + 2; j <= i - 1; ++j) {
      const bool better = peaks ? in[j] >= a : in[j] <= a;
      if (better && in[j] != 1e38 && in[j] != -1e38 && in[j] != NO_VALUE) {
        a = in[j];
        candidate = j;
      }
    }
    if (candidate >= 0) out[candidate] = a;
  }
  return out;
}

// The walk with some of its values the two marks, NaN or an infinity,
// and a run of equal values, for the marks' calculators.
Series WithMarks(const Series& walk) {
  Series v = walk;
  const double odd[] = {1e38, -1e38, std::nan(""), std::numeric_limits<double>::infinity(), -0.0, 0.0};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i % 29 == 5) v[i] = odd[(i / 29) % 6];
  }
  return v;
}

// A directional index as the definition steps through it: every bar's
// true range and movement of one side, their sums over bars 2 .. p + 1,
// then Wilder's smoothing.
Series SteppedDirectionalIndex(const OHLCData& s, int p, bool plusSide) {
  const Series& high = s.PriceVec(OHLCData::HIGH);
  const Series& low = s.PriceVec(OHLCData::LOW);
  const Series& close = s.PriceVec(OHLCData::CLOSE);
  const int size = s.GetLength();
  Series out(size, 0.0);
  if (p <= 0 || size < p + 2) return out;
  Series tr(size, 0.0), dm(size, 0.0);
  for (int i = 1; i < size; ++i) {
    tr[i] = std::max(high[i], close[i - 1]) - std::min(low[i], close[i - 1]);
    const double up = high[i] - high[i - 1] >= 0 ? high[i] - high[i - 1] : 0.0;
    const double down = low[i - 1] - low[i] >= 0 ? low[i - 1] - low[i] : 0.0;
    if (plusSide) {
      dm[i] = down >= up ? 0.0 : up;
    } else {
      dm[i] = up >= down ? 0.0 : down;
    }
  }
  double sumTr = 0.0, sumDm = 0.0;
  for (int k = 2; k <= p + 1; ++k) {
    sumTr += tr[k];
    sumDm += dm[k];
  }
  out[p + 1] = sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr;
  for (int i = p + 2; i < size; ++i) {
    sumDm = sumDm - sumDm / p + dm[i];
    sumTr = sumTr - sumTr / p + tr[i];
    out[i] = sumTr == 0.0 ? 0.0 : sumDm * 100 / sumTr;
  }
  return out;
}

// ADX as the definition steps through it: the directional index's
// distance of the two sides over their sum, its plain average up to bar
// 2p - 1, then Wilder's smoothing.
Series SteppedADX(const Series& plus, const Series& minus, int p) {
  const int size = static_cast<int>(plus.size());
  Series out(size, 0.0);
  if (size <= p || p <= 1) return out;
  Series dx(size, 0.0);
  for (int i = p; i < size; ++i) {
    const double sum = plus[i] + minus[i];
    dx[i] = sum == 0.0 ? 0.0 : std::fabs(plus[i] - minus[i]) * 100 / sum;
  }
  double s = 0.0;
  for (int i = p + 1; i < std::min(2 * p, size); ++i) {
    s += dx[i];
    out[i] = s / (i - p);
  }
  for (int i = 2 * p; i < size; ++i) out[i] = ((p - 1) * out[i - 1] + dx[i]) / p;
  return out;
}

// ---- the table ----

struct Inputs {
  OHLCData bars;
  Series walk;      // a price-like series with missing values
  Series changes;   // signed values around 0 with missing values
  Series complete;  // the walk with every missing value filled in
};

struct Case {
  const char* name;
  std::function<void(const Inputs&, int, Series& want, Series& got)> run;
};

// The bands of the bars against mid -+ 2 sd of a rescan about the
// average of the typical price: the upper or the lower one, by the passes
// of four lanes or of two.
void BandsAgainstARescan(const Inputs& in, int n, bool upperBand, bool four, Series& want, Series& got) {
  const Series typical = Typical(in.bars);
  Series mid;
  QN2Func::SMA().Calc(typical, mid, n, 0);
  const Series sd = RescanStdDeviation(typical, mid, n);
  want.assign(typical.size(), 0.0);
  for (std::size_t i = static_cast<std::size_t>(n - 1); i < typical.size(); ++i) {
    want[i] = upperBand ? mid[i] + 2 * sd[i] : mid[i] - 2 * sd[i];
  }
  Series gotMid, other;
  QN2Func::BollingerBands bands;
  QN2Func::BollingerBandsOfWidth(bands, in.bars, gotMid, upperBand ? got : other, upperBand ? other : got, n, 2, four);
}

const Case kCases[] = {
    {"StochasticK", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanRangePosition(in.bars, n, false);
       QN2Func::StochasticK().Calc(in.bars, got, n);
     }},
    {"WilliamsR", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanRangePosition(in.bars, n, true);
       QN2Func::WilliamsR().Calc(in.bars, got, n);
     }},
    {"MovingHighest", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMovingExtreme(in.walk, n, true);
       QN2Func::MovingHighest().Calc(in.walk, got, n);
     }},
    {"MovingLowest", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMovingExtreme(in.walk, n, false);
       QN2Func::MovingLowest().Calc(in.walk, got, n);
     }},
    {"BarsSinceHighest", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanBarsSince(in.walk, n, true);
       QN2Func::BarsSinceHighest().Calc(in.walk, got, n);
     }},
    {"BarsSinceLowest", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanBarsSince(in.walk, n, false);
       QN2Func::BarsSinceLowest().Calc(in.walk, got, n);
     }},
    {"UpDownAverage up", [](const Inputs& in, int n, Series& want, Series& got) {
       Series wantDown, gotDown;
       RescanUpDown(in.walk, want, wantDown, n);
       QN2Func::UpDownAverage().Calc(in.walk, got, gotDown, n);
     }},
    {"UpDownAverage down", [](const Inputs& in, int n, Series& want, Series& got) {
       Series wantUp, gotUp;
       RescanUpDown(in.walk, wantUp, want, n);
       QN2Func::UpDownAverage().Calc(in.walk, gotUp, got, n);
     }},
    {"RSI", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanRSI(in.bars, n);
       QN2Func::RSI().Calc(in.bars, got, n);
     }},
    {"PlusDI", [](const Inputs& in, int n, Series& want, Series& got) {
       want = SteppedDirectionalIndex(in.bars, n, true);
       QN2Func::PlusDI().Calc(in.bars, got, n);
     }},
    {"MinusDI", [](const Inputs& in, int n, Series& want, Series& got) {
       want = SteppedDirectionalIndex(in.bars, n, false);
       QN2Func::MinusDI().Calc(in.bars, got, n);
     }},
    {"ADX", [](const Inputs& in, int n, Series& want, Series& got) {
       Series plus, minus;
       QN2Func::PlusDI().Calc(in.bars, plus, n);
       QN2Func::MinusDI().Calc(in.bars, minus, n);
       want = SteppedADX(plus, minus, n);
       QN2Func::ADX().Calc(plus, minus, got, n);
     }},
    {"StdDeviation about the average", [](const Inputs& in, int n, Series& want, Series& got) {
       Series mean;
       QN2Func::SMA().Calc(in.walk, mean, n, 0);
       want = RescanStdDeviation(in.walk, mean, n);
       QN2Func::StdDeviation().Calc(in.walk, mean, got, n);
     }},
    {"StdDeviation about another series", [](const Inputs& in, int n, Series& want, Series& got) {
       Series mean = in.walk;
       std::reverse(mean.begin(), mean.end());
       want = RescanStdDeviation(in.walk, mean, n);
       QN2Func::StdDeviation().Calc(in.walk, mean, got, n);
     }},
    {"BollingerBands upper", [](const Inputs& in, int n, Series& want, Series& got) {
       const Series typical = Typical(in.bars);
       Series mid;
       QN2Func::SMA().Calc(typical, mid, n, 0);
       const Series sd = RescanStdDeviation(typical, mid, n);
       want.assign(typical.size(), 0.0);
       for (std::size_t i = static_cast<std::size_t>(n - 1); i < typical.size(); ++i) want[i] = mid[i] + 2 * sd[i];
       Series gotMid, gotLower;
       QN2Func::BollingerBands().Calc(in.bars, gotMid, got, gotLower, n, 2);
     }},
    {"BollingerBands lower", [](const Inputs& in, int n, Series& want, Series& got) {
       BandsAgainstARescan(in, n, false, true, want, got);
     }},
    {"BollingerBands upper, two lanes", [](const Inputs& in, int n, Series& want, Series& got) {
       BandsAgainstARescan(in, n, true, false, want, got);
     }},
    {"BollingerBands lower, two lanes", [](const Inputs& in, int n, Series& want, Series& got) {
       BandsAgainstARescan(in, n, false, false, want, got);
     }},
    {"LinearRegressionSlope", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanSlope(in.walk, n);
       QN2Func::LinearRegressionSlope().Calc(in.walk, got, n);
     }},
    {"LinearRegressionSlope of a complete walk", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanSlope(in.complete, n);
       QN2Func::LinearRegressionSlope().Calc(in.complete, got, n);
     }},
    {"CCI", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanCCI(in.bars, n);
       QN2Func::CCI().Calc(in.bars, got, n);
     }},
    {"MassIndex", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMassIndex(in.bars, n);
       QN2Func::MassIndex().Calc(in.bars, got, n);
     }},
    {"PeakMarks", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMarks(WithMarks(in.walk), n, true);
       QN2Func::PeakMarks().Calc(WithMarks(in.walk), got, n);
     }},
    {"TroughMarks", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMarks(WithMarks(in.walk), n, false);
       QN2Func::TroughMarks().Calc(WithMarks(in.walk), got, n);
     }},
    {"PeakMarks of signed changes", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMarks(in.changes, n, true);
       QN2Func::PeakMarks().Calc(in.changes, got, n);
     }},
    {"TroughMarks of signed changes", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanMarks(in.changes, n, false);
       QN2Func::TroughMarks().Calc(in.changes, got, n);
     }},
    {"PercentPositive", [](const Inputs& in, int n, Series& want, Series& got) {
       want = RescanPercentPositive(in.walk, in.changes, n);
       QN2Func::PercentPositive().Calc(in.walk, in.changes, got, n);
     }},
};

TEST(SlidingWindowCalculators, MatchARescanOfEveryWindow) {
  for (uint32_t seed : {1u, 20261227u}) {
    Inputs in;
    test::FillSeries(in.bars, Bars(seed));
    in.walk = Walk(seed + 7);
    uint32_t s = seed + 11;
    for (int i = 0; i < kBars; ++i) {
      in.changes.push_back(Next(s) % 33 == 0 ? NO_VALUE : 0.25 * (static_cast<int>(Next(s) % 9) - 4));
      in.complete.push_back(in.walk[i] != NO_VALUE ? in.walk[i] : i > 0 ? in.complete.back() : 1000);
    }
    for (const Case& c : kCases) {
      for (int n : {1, 2, 14, 200}) {
        Series want, got;
        c.run(in, n, want, got);
        ExpectSame(want, got, std::string(c.name) + " period " + std::to_string(n) + " seed " + std::to_string(seed));
      }
    }
  }
}

// Peak and trough marks to the bit against the scan of every window, on
// walks with missing values, a flat stretch, marks, NaN, infinities and
// signed zeros among them, for windows from below the least (3), about
// the switch from a scan of each window to the sliding window, to the
// series' length and past it.
TEST(SlidingWindowCalculators, PeakAndTroughMarksAreTheScansBits) {
  for (uint32_t seed : {1u, 20261227u}) {
    const Series walk = Walk(seed);
    const std::pair<const char*, Series> rows[] = {{"walk", walk}, {"walk with marks", WithMarks(walk)}};
    for (const auto& [name, series] : rows) {
      for (int w : {1, 2, 3, 4, 5, 8, 9, 14, 200, 1499, 1500, 1501}) {
        const std::string what = std::string(" of the ") + name + " window " + std::to_string(w) + " seed " +
                                 std::to_string(seed);
        Series peaks(7, 5.0), troughs(7, 5.0);
        QN2Func::PeakMarks().Calc(series, peaks, w);
        QN2Func::TroughMarks().Calc(series, troughs, w);
        ExpectSameBits(RescanMarks(series, w, true), peaks, "peaks" + what);
        ExpectSameBits(RescanMarks(series, w, false), troughs, "troughs" + what);
      }
    }
  }
}

// RSI, stochastic %K and Williams %R of the bars against their rescans
// (the ranges' extremes are exact, so %K and %R to the bit); the outputs
// start out filled with a value none of them writes, so bars a calculator
// must leave alone are checked too.
void ExpectOscillatorsMatch(const OHLCData& bars, int n, const std::string& what) {
  const std::size_t length = static_cast<std::size_t>(bars.GetLength());
  Series rsi(length, 0.0), k(length, -7.0), r(length, -7.0);
  QN2Func::RSI().Calc(bars, rsi, n);
  ExpectSame(RescanRSI(bars, n), rsi, "RSI" + what);
  QN2Func::StochasticK().Calc(bars, k, n);
  Series wantK = RescanRangePosition(bars, n, false);
  for (int i = 0; i < std::min(n - 1, bars.GetLength()); ++i) wantK[i] = -7.0;
  if (bars.GetLength() < n) std::fill(wantK.begin(), wantK.end(), -7.0);
  ExpectSameBits(wantK, k, "%K" + what);
  QN2Func::WilliamsR().Calc(bars, r, n);
  ExpectSameBits(RescanRangePosition(bars, n, true), r, "%R" + what);
}

// Series shorter than a window, as long as one and a bar longer, and a
// long one whose running sums are moved over many thousand bars (the slope
// gathers its sums afresh only now and then): the same values as a scan.
TEST(SlidingWindowCalculators, MatchARescanAtWindowEdgesAndOnLongSeries) {
  Series longWalk;
  uint32_t seed = 5;
  double x = 1.2345;
  for (int i = 0; i < 30000; ++i) longWalk.push_back(x += 0.0001 * (static_cast<int>(Next(seed) % 9) - 4));
  const std::vector<test::BarRow> rows = Bars(3);
  for (int n : {1, 2, 3, 14, 64, 65, 200}) {
    for (int length : {0, 1, n - 1, n, n + 1, n + 15, n + 16, n + 17, 2 * n + 40, 3 * n + 5}) {
      if (length < 0) continue;
      const std::string what = " period " + std::to_string(n) + " length " + std::to_string(length);
      const Series part(longWalk.begin(), longWalk.begin() + length);
      Series got;
      QN2Func::LinearRegressionSlope().Calc(part, got, n);
      ExpectSame(RescanSlope(part, n), got, "slope" + what);
      OHLCData bars;
      test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
      Series mass;
      QN2Func::MassIndex().Calc(bars, mass, n);
      ExpectSame(RescanMassIndex(bars, n), mass, "mass index" + what);
      Series cci;
      QN2Func::CCI().Calc(bars, cci, n);
      ExpectSame(RescanCCI(bars, n), cci, "CCI" + what);
      ExpectOscillatorsMatch(bars, n, what);
    }
    // Over the long walk a scan's rounding shows where the slope is near
    // 0: there the slope is held to the exact one.
    Series got;
    QN2Func::LinearRegressionSlope().Calc(longWalk, got, n);
    ExpectAsCloseAsTheScan(longWalk, n, got, "slope of a long walk period " + std::to_string(n));
  }
  // Windows longer than the runs in which the oscillators average their
  // sums, over all the bars.
  OHLCData all;
  test::FillSeries(all, rows);
  for (int n : {511, 512, 513, 700}) ExpectOscillatorsMatch(all, n, " period " + std::to_string(n) + " all bars");
}

}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// The slope against the exact slope of every window, for periods short
// and long, on a currency pair's prices (a large level, tiny moves, a
// long flat stretch), on
// walks in quarter points with and without missing values and with a flat
// stretch, and on a steep trend with noise: at least as close as a scan.
TEST(SlidingWindowCalculators, LinearRegressionSlopeIsAsCloseToTheExactSlopeAsAScan) {
  uint32_t seed = 29;
  Series pair, trend;
  double x = 1.23456;
  for (int i = 0; i < 6000; ++i) {
    // From bar 3000 on, 1200 minutes without a trade.
    if (i < 3000 || i >= 4200) x += 0.00001 * (static_cast<int>(Next(seed) % 9) - 4);
    pair.push_back(x);
    trend.push_back(1000 + 0.5 * i + 0.01 * (static_cast<int>(Next(seed) % 7) - 3));
  }
  const Series walk = Walk(31);
  Series complete;
  for (double v : walk) complete.push_back(v != NO_VALUE ? v : complete.empty() ? 1000 : complete.back());
  const std::pair<const char*, const Series*> rows[] = {
      {"currency pair", &pair}, {"walk with missing values", &walk}, {"complete walk", &complete}, {"trend", &trend}};
  for (const auto& [name, series] : rows) {
    for (int n : {2, 14, 25, 64, 200, 1000}) {
      Series got;
      QN2Func::LinearRegressionSlope().Calc(*series, got, n);
      ExpectAsCloseAsTheScan(*series, n, got, std::string(name) + " period " + std::to_string(n));
    }
  }
}

}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// The bands' deviation against a two-pass sum in long double about the
// exact mean of each window, and its distance from the band's own middle
// against the same sum about that middle: within 1e-10 (and the few units
// in the last place of the band that reading it back costs).
void ExpectDeviationOfALongDoubleTwoPassSum(const OHLCData& bars, int n, bool four, const std::string& what) {
  const Series typical = Typical(bars);
  const int length = bars.GetLength();
  Series middle, upper, lower;
  QN2Func::BollingerBands bands;
  QN2Func::BollingerBandsOfWidth(bands, bars, middle, upper, lower, n, 2, four);
  int reported = 0;
  for (int i = n - 1; i < length && reported < 5; ++i) {
    long double mean = 0;
    for (int j = i - n + 1; j <= i; ++j) mean += typical[j];
    mean /= n;
    // About the exact mean for the band, about the band's own middle for
    // its distance from the middle.
    long double squares = 0;
    long double own = 0;
    for (int j = i - n + 1; j <= i; ++j) {
      squares += (typical[j] - mean) * (typical[j] - mean);
      own += (typical[j] - static_cast<long double>(middle[i])) * (typical[j] - static_cast<long double>(middle[i]));
    }
    const double band = static_cast<double>(mean + 2 * std::sqrt(squares / n));
    const double want = static_cast<double>(std::sqrt(own / n));
    const double got = (upper[i] - middle[i]) / 2;
    // The deviation is read back from the band, a price: a few units in
    // its last place are all it can tell apart.
    const double ulps = 4 * std::numeric_limits<double>::epsilon() * std::fabs(upper[i]);
    const bool same = std::fabs(got - want) <= 1e-10 * want + ulps && std::fabs(upper[i] - band) <= 1e-10 * std::fabs(band);
    if (same) continue;
    ++reported;
    ADD_FAILURE() << what << " period " << n << (four ? "" : " two lanes") << " bar " << i << ": two-pass " << want
                  << ", got " << got << "; band " << band << ", got " << upper[i];
  }
}

// The same over the bars of `rows` for each period, at both lane widths.
void ExpectDeviationsOfALongDoubleTwoPassSum(const std::vector<test::BarRow>& rows, std::initializer_list<int> periods,
                                             const std::string& what) {
  OHLCData bars;
  test::FillSeries(bars, rows);
  for (int n : periods) {
    for (bool four : {true, false}) ExpectDeviationOfALongDoubleTwoPassSum(bars, n, four, what);
  }
}

// On prices of a currency pair (a large level, tiny moves) over a long
// series: a plain running sum of squares loses most of its digits there,
// the bands keep theirs.
TEST(SlidingWindowCalculators, BollingerDeviationMatchesALongDoubleTwoPassSum) {
  constexpr int kLong = 40000;
  std::vector<test::BarRow> rows;
  uint32_t seed = 17;
  double mid = 1.23456;
  for (int i = 0; i < kLong; ++i) {
    mid += 0.00001 * (static_cast<int>(Next(seed) % 9) - 4);
    const double high = mid + 0.00001 * (Next(seed) % 4);
    const double low = mid - 0.00001 * (Next(seed) % 4);
    rows.push_back({mid, high, low, low + (high - low) * (Next(seed) % 5) / 4, 1.0, 0});
  }
  OHLCData bars;
  test::FillSeries(bars, rows);
  for (const auto& [n, four] : {std::pair{1, true}, {2, true}, {14, true}, {200, true}, {1, false}, {2, false},
                                 {14, false}, {200, false}}) {
    ExpectDeviationOfALongDoubleTwoPassSum(bars, n, four, "currency pair");
  }
}

// Prices of both signs and of close magnitudes in one stretch: each is a
// whole number of the same unit, but two of them lie about twice their
// size apart, too far for the window sums in whole units over a long
// window. The bands still keep the two-pass sum's digits.
TEST(SlidingWindowCalculators, BollingerDeviationOfPricesOfBothSignsMatchesALongDoubleTwoPassSum) {
  uint32_t seed = 23;
  const auto bar = [](double m) { return test::BarRow{m, m + 0.25, m - 0.25, m, 1.0, 0}; };
  std::vector<std::pair<std::string, std::vector<test::BarRow>>> kinds(3);
  kinds[0].first = "alternating about +100 and -100";
  kinds[1].first = "runs of 700 bars about +100 and -100";
  kinds[2].first = "alternating about +1.0625 and -1.125";
  for (int i = 0; i < 5000; ++i) {
    const double noise = 0.25 * (Next(seed) % 4);
    kinds[0].second.push_back(bar(i % 2 == 0 ? 100 + noise : -100 - noise));
    kinds[1].second.push_back(bar((i / 700) % 2 == 0 ? 100 + noise : -100 - noise));
    kinds[2].second.push_back(bar(i % 2 == 0 ? 1.0625 + noise / 8 : -1.125 - noise / 8));
  }
  for (const auto& [name, rows] : kinds)
    ExpectDeviationsOfALongDoubleTwoPassSum(rows, {2, 14, 200, 400, 1000, 2048}, name);
}

// Prices between 64 and 128, whose stretches spread over nearly as many
// units as the whole sums take: a wave between 66 and 126, and a rise of
// 40 over 2048 bars between two flat runs, where a window as long as the
// rise lies wholly below the prices after it, and a step of 34 after 2048
// flat bars, where every value but one of such a window lies 34 below the
// one after the step. The bands keep the two-pass sum's digits over all.
TEST(SlidingWindowCalculators, BollingerDeviationOverWideSpreadsMatchesALongDoubleTwoPassSum) {
  uint32_t seed = 29;
  const auto bar = [](double m, double noise) { return test::BarRow{m, m + noise, m - noise, m, 1.0, 0}; };
  std::vector<std::pair<std::string, std::vector<test::BarRow>>> kinds(3);
  kinds[0].first = "wave between 66 and 126";
  kinds[1].first = "rise of 40 between flat runs";
  kinds[2].first = "step of 34 after a flat run";
  for (int i = 0; i < 10240; ++i) {
    const double noise = 0.125 * (Next(seed) % 4);
    const int phase = i % 1200;
    kinds[0].second.push_back(bar(66 + 0.1 * (phase < 600 ? phase : 1200 - phase), noise));
    const double rise = i < 2048 ? 0 : i < 4096 ? 40.0 * (i - 2048) / 2048 : 40;
    kinds[1].second.push_back(bar(70 + rise, noise / 4));
    kinds[2].second.push_back(bar(i < 2048 ? 70 : 104, noise / 4));
  }
  for (const auto& [name, rows] : kinds)
    ExpectDeviationsOfALongDoubleTwoPassSum(rows, {1, 2, 14, 200, 512, 1000, 2048}, name);
}

// Stretches whose values fit the whole sums only in part: a short dip to
// about 1 from prices about 100, a short run below zero, and a jump from
// 10 to 100, each at a few places in a stretch. The parts of the stretch
// away from them, and the windows reaching back into them, keep the
// two-pass sum's digits.
TEST(SlidingWindowCalculators, BollingerDeviationWhereAStretchFitsInPartMatchesALongDoubleTwoPassSum) {
  uint32_t seed = 31;
  const auto bar = [](double m, double noise) { return test::BarRow{m, m + noise, m - noise, m, 1.0, 0}; };
  struct Kind {
    std::string name;
    int at;      // the first bar of the part that does not fit
    int length;  // its bars (0: the prices after it stay there)
    double level;
  };
  const Kind kinds[] = {{"dip to 1 mid-stretch", 1100, 40, 1.0},
                        {"dip to 1 late in a stretch", 2000, 30, 1.0},
                        {"run below zero early in a stretch", 2600, 20, -100.0},
                        {"jump from 10 to 100", 3500, 0, 10.0}};
  for (const Kind& kind : kinds) {
    std::vector<test::BarRow> rows;
    for (int i = 0; i < 6000; ++i) {
      const double noise = 0.125 * (Next(seed) % 4);
      const bool in = kind.length > 0 ? i >= kind.at && i < kind.at + kind.length : i < kind.at;
      rows.push_back(bar((in ? kind.level : 100.0) + noise, noise / 2));
    }
    ExpectDeviationsOfALongDoubleTwoPassSum(rows, {2, 14, 200, 400, 1000}, kind.name);
  }
}

// The bands of the bars at both widths against a rescan: the middle is the
// average of the typical price bit for bit, the bands are those of a
// rescan, and bars before the first full window keep what they held.
void ExpectBandsOfARescan(const OHLCData& bars, int n, const std::string& what) {
  const int length = bars.GetLength();
  const Series typical = Typical(bars);
  Series wantMid(static_cast<std::size_t>(length), -7.0);
  QN2Func::SMA().Calc(typical, wantMid, n, 0);
  const Series sd = RescanStdDeviation(typical, wantMid, n);
  Series wantUpper = wantMid, wantLower = wantMid;
  for (int i = n - 1; i < length; ++i) {
    wantUpper[i] = wantMid[i] + 2 * sd[i];
    wantLower[i] = wantMid[i] - 2 * sd[i];
  }
  for (bool four : {true, false}) {
    const std::string how = what + (four ? "" : " two lanes");
    Series mid(static_cast<std::size_t>(length), -7.0), upper = mid, lower = mid;
    QN2Func::BollingerBands bands;
    QN2Func::BollingerBandsOfWidth(bands, bars, mid, upper, lower, n, 2, four);
    test::ExpectIdenticalBits(wantMid, mid, "middle " + how, true);
    ExpectSame(wantUpper, upper, "upper band " + how);
    ExpectSame(wantLower, lower, "lower band " + how);
  }
}

// The bands are worked out a stretch of bars at a time: across the ends
// of stretches, for periods longer than one, on bars with missing prices,
// a flat stretch and a jump where two walks meet.
TEST(SlidingWindowCalculators, BollingerBandsMatchARescanAcrossStretches) {
  std::vector<test::BarRow> rows = Bars(21);
  for (const test::BarRow& r : Bars(22)) {
    const auto shift = [](double v) { return v == NO_VALUE ? v : v + 40; };
    rows.push_back({shift(r.open), shift(r.high), shift(r.low), shift(r.close), 1.0, 0});
  }
  for (int n : {1, 4, 14, 200, 1023, 1024, 1025, 1500}) {
    for (int length : {n - 1, n, n + 1, 1023, 1024, 1025, 2047, 2048, 2049, n + 1024, n + 1025, 3000}) {
      if (length < 0 || length > static_cast<int>(rows.size())) continue;
      OHLCData bars;
      test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
      ExpectBandsOfARescan(bars, n, "period " + std::to_string(n) + " length " + std::to_string(length));
    }
  }
}

// Lines of half a million bars and more are written past the caches: the
// same there, for periods whose first window ends on an odd or an even bar.
TEST(SlidingWindowCalculators, BollingerBandsOfLongLinesMatchARescan) {
  uint32_t seed = 47;
  std::vector<test::BarRow> rows;
  double x = 1000;
  for (int i = 0; i < (1 << 19) + 37; ++i) {
    x += 0.25 * (static_cast<int>(Next(seed) % 9) - 4);
    rows.push_back({x, x + 0.25 * (Next(seed) % 4), x - 0.25 * (Next(seed) % 4), x, 1.0, 0});
  }
  for (int length : {1 << 19, (1 << 19) + 37}) {
    OHLCData bars;
    test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
    for (int n : {1, 14, 15, 200}) {
      ExpectBandsOfARescan(bars, n, "period " + std::to_string(n) + " length " + std::to_string(length));
    }
  }
}

// Rows of bars whose stretches the bands sum in whole units, and rows that
// leave them for a stretch and come back: prices that cross a power of two
// (the unit changes), a flat stretch (exact zeros), one missing price (the
// average is far off the prices from there on), a jump too wide for the
// sums, a currency pair with a quiet night, a steady rise (the window
// moves far from the sums' shift) and prices below zero.
std::vector<std::pair<std::string, std::vector<test::BarRow>>> WholeUnitRows() {
  uint32_t seed = 41;
  const auto bar = [](double m, double up, double down, double close) {
    return test::BarRow{m, m + up, m - down, std::clamp(close, m - down, m + up), 1.0, 0};
  };
  std::vector<std::pair<std::string, std::vector<test::BarRow>>> rows(7);
  rows[0].first = "walk across 1024 with a flat stretch";
  rows[4].first = "currency pair with a quiet night";
  rows[5].first = "steady rise";
  rows[6].first = "below zero";
  double x = 1000, pair = 1.2345, below = -1000;
  // 4997 bars: the last stretch ends inside a pack.
  for (int i = 0; i < 4997; ++i) {
    const bool flat = i >= 2000 && i < 2300;
    if (!flat) x += 0.25 * (static_cast<int>(Next(seed) % 9) - 3.5);
    const double up = flat ? 0 : 0.25 * (Next(seed) % 4), down = flat ? 0 : 0.25 * (Next(seed) % 4);
    rows[0].second.push_back(bar(x, up, down, flat ? x : x + 0.25 * (static_cast<int>(Next(seed) % 5) - 2)));
    const bool night = i >= 3000 && i < 4200;
    if (!night) pair += 0.00001 * (static_cast<int>(Next(seed) % 9) - 4);
    const double spread = night ? 0 : 0.00001 * (Next(seed) % 3);
    rows[4].second.push_back(bar(pair, spread, spread, pair));
    const double rise = 100 + 0.5 * i + 0.01 * (static_cast<int>(Next(seed) % 7) - 3);
    rows[5].second.push_back(bar(rise, 0.02, 0.01, rise));
    below += 0.25 * (static_cast<int>(Next(seed) % 9) - 4);
    rows[6].second.push_back(bar(below, 0.25, 0.5, below));
  }
  rows[1] = {"one missing price", rows[0].second};
  rows[1].second[1500].close = NO_VALUE;
  rows[2] = {"a jump too wide", rows[0].second};
  for (std::size_t i = 2500; i < 2600; ++i) {
    test::BarRow& r = rows[2].second[i];
    r = bar(r.open + 6000, r.high - r.open, r.open - r.low, r.close + 6000);
  }
  rows[3] = {"the jump for good", rows[0].second};
  for (std::size_t i = 2500; i < rows[3].second.size(); ++i) {
    test::BarRow& r = rows[3].second[i];
    r = bar(r.open + 6000, r.high - r.open, r.open - r.low, r.close + 6000);
  }
  return rows;
}

// On those rows, for periods short and long (up to the longest window the
// whole sums take, and one beyond): the middle is the average of the
// typical price bit for bit, the bands are those of a rescan, a window
// whose rescan has no spread gets bands equal to its middle, and the
// passes of four lanes and of two give the same bits.
TEST(SlidingWindowCalculators, BollingerBandsInWholeUnitsMatchARescanAtEitherWidth) {
  for (const auto& [name, rows] : WholeUnitRows()) {
    OHLCData bars;
    test::FillSeries(bars, rows);
    const Series typical = Typical(bars);
    const int length = bars.GetLength();
    for (int n : {1, 2, 14, 200, 1025, 2048, 2049}) {
      const std::string what = name + " period " + std::to_string(n);
      Series wantMid;
      QN2Func::SMA().Calc(typical, wantMid, n, 0);
      const Series sd = RescanStdDeviation(typical, wantMid, n);
      Series wantUpper(wantMid.size(), 0.0);
      for (int i = n - 1; i < length; ++i) wantUpper[i] = wantMid[i] + 2 * sd[i];
      Series mid[2], upper[2], lower[2];
      for (int four : {1, 0}) {
        QN2Func::BollingerBands bands;
        QN2Func::BollingerBandsOfWidth(bands, bars, mid[four], upper[four], lower[four], n, 2, four != 0);
        const std::string how = what + (four ? "" : " two lanes");
        test::ExpectIdenticalBits(wantMid, mid[four], "middle " + how, true);
        ExpectSame(wantUpper, upper[four], "upper band " + how);
        int reported = 0;
        for (int i = n - 1; i < length && reported < 5; ++i) {
          // The lower band can cancel to near 0 (after the jump), so its
          // distance from the middle is compared, within the few units in
          // the last place of the band that reading it back costs.
          const double got = (mid[four][i] - lower[four][i]) / 2;
          const double ulps = 4 * kEpsilon * std::max(std::fabs(lower[four][i]), std::fabs(mid[four][i]));
          const bool close = sd[i] == 0 ? upper[four][i] == mid[four][i] && lower[four][i] == mid[four][i]
                                        : std::fabs(got - sd[i]) <= 1e-12 * sd[i] + ulps;
          if (close) continue;
          ++reported;
          ADD_FAILURE() << how << " bar " << i << ": deviation " << sd[i] << ", bands " << upper[four][i] << " and "
                        << lower[four][i] << " about " << mid[four][i];
        }
      }
      test::ExpectIdenticalBits(upper[1], upper[0], "upper band at both widths " + what, true);
      test::ExpectIdenticalBits(lower[1], lower[0], "lower band at both widths " + what, true);
    }
  }
}

// Walks that cross zero, walks about zero with moves far smaller than the
// prices they reach, a quiet series near zero with rare spikes, and walks
// far from zero: the windows near zero cannot be summed in units of their
// smallest price, the bands still keep the two-pass sum's digits.
std::vector<std::pair<std::string, std::vector<test::BarRow>>> AcrossZeroRows() {
  uint32_t seed = 43;
  const auto bar = [&seed](double m, double tick) {
    const double high = m + tick * (Next(seed) % 4), low = m - tick * (Next(seed) % 4);
    return test::BarRow{m, high, low, low + (high - low) * (Next(seed) % 5) / 4, 1.0, 0};
  };
  std::vector<std::pair<std::string, std::vector<test::BarRow>>> rows(6);
  rows[0].first = "walk in quarter points down through zero and back";
  rows[1].first = "walk in steps of 2^-13 about zero";
  rows[2].first = "quiet series near zero with rare spikes";
  rows[3].first = "walk in quarter points about 1e9";
  rows[4].first = "walk in cents about 1e12";
  rows[5].first = "walk in quarter points across 2^20";
  double walk = 60, small = 0.003125, far = 1e9, cents = 1e12, across = 1048576 - 40;
  for (int i = 0; i < 6000; ++i) {
    const double drift = i < 3000 ? -0.045 : 0.045;
    walk += 0.25 * (static_cast<int>(Next(seed) % 13) - 6) + drift;
    rows[0].second.push_back(bar(walk, 0.25));
    small += 0x1p-13 * (static_cast<int>(Next(seed) % 9) - 4);
    rows[1].second.push_back(bar(small, 0x1p-13));
    const double spike = Next(seed) % 400 == 0 ? 5.0 * (static_cast<int>(Next(seed) % 3) - 1) : 0.0;
    rows[2].second.push_back(bar(0.01 + 1e-5 * (static_cast<int>(Next(seed) % 7) - 3) + spike, 1e-6));
    far += 0.25 * (static_cast<int>(Next(seed) % 9) - 4);
    rows[3].second.push_back(bar(far, 0.25));
    cents += 0.01 * (static_cast<int>(Next(seed) % 9) - 4);
    rows[4].second.push_back(bar(cents, 0.01));
    across += 0.25 * (static_cast<int>(Next(seed) % 9) - 4) + (i < 3000 ? 0.03 : -0.03);
    rows[5].second.push_back(bar(across, 0.25));
  }
  return rows;
}

TEST(SlidingWindowCalculators, BollingerDeviationAcrossZeroAndFarFromItMatchesALongDoubleTwoPassSum) {
  for (const auto& [name, rows] : AcrossZeroRows())
    ExpectDeviationsOfALongDoubleTwoPassSum(rows, {1, 2, 14, 200, 1000}, name);
}


}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// MACD runs its two averages in one pass: bit for bit the difference of
// the two EMA series from the slow period's first bar on, bars before it
// left as they were, for periods in either order, equal, 0 and 1, and
// series shorter than, as long as and longer than a period.
TEST(SlidingWindowCalculators, MacdIsTheDifferenceOfItsTwoAverages) {
  const std::vector<test::BarRow> rows = Bars(9);
  const std::pair<int, int> periods[] = {{12, 26}, {26, 12}, {9, 9}, {1, 1}, {0, 5}, {5, 0}, {1, 2}, {3, 200}};
  for (const auto& [fast, slow] : periods) {
    for (int length : {0, 1, 2, slow - 1, slow, slow + 1, fast + 1, 700}) {
      if (length < 0) continue;
      OHLCData bars;
      test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
      const Series& close = bars.PriceVec(OHLCData::CLOSE);
      Series e1, e2;
      QN2Func::EMA().Calc(close, e1, fast, 0);
      QN2Func::EMA().Calc(close, e2, slow, 0);
      const int n = bars.GetLength();
      Series want(static_cast<std::size_t>(n), -7.0);
      Series got = want;
      if (n >= slow && slow >= 1) {
        for (int i = slow - 1; i < n; ++i) want[i] = e1[i] - e2[i];
      }
      QN2Func::MACD().Calc(bars, got, fast, slow);
      const std::string what = "MACD " + std::to_string(fast) + "/" + std::to_string(slow) + " length " +
                               std::to_string(length);
      ASSERT_EQ(want.size(), got.size()) << what;
      for (int i = 0; i < n; ++i) {
        // The same bits, or both NaN where a missing close made them so.
        const bool same = want[i] == got[i] || (want[i] != want[i] && got[i] != got[i]);
        ASSERT_TRUE(same) << what << " bar " << i << ": " << want[i] << " against " << got[i];
      }
    }
  }
}

// The MACD with its signal in one pass gives the bits of the two calls it
// stands for (the MACD, then EMA of its output), the averages kept in the
// struct included: periods in either order, 0 and 1, signals shorter and
// longer than the series, outputs filled beforehand with lengths of their
// own, and one vector passed as both outputs. Prices that make an average
// NaN may give it either sign there.
TEST(SlidingWindowCalculators, MacdWithItsSignalInOnePassGivesTheTwoCallsBits) {
  constexpr bool kAnyNaN = true;
  const std::pair<int, int> periods[] = {{12, 26}, {26, 12}, {1, 1}, {0, 5}, {5, 0}, {3, 200}};
  for (const Kind& kind : {Kind{"quarter points", Bars}, Kind{"across zero", OddBars}}) {
    const std::vector<test::BarRow> rows = kind.rows(9);
    for (const auto& [fast, slow] : periods) {
      for (int signalPeriod : {-1, 0, 1, 9, 250}) {
        for (int length : {0, 1, 2, slow - 1, slow, slow + 1, signalPeriod, 700}) {
          if (length < 0) continue;
          OHLCData bars;
          test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
          const std::string what = std::string(kind.name) + " MACD " + std::to_string(fast) + "/" +
                                   std::to_string(slow) + " signal " + std::to_string(signalPeriod) + " length " +
                                   std::to_string(length);
          QN2Func::MACD twoCalls, onePass;
          twoCalls.e1.assign(40, -5.0);
          onePass.e1.assign(40, -5.0);
          Series wantOut(30, -7.0), wantSignal(900, -8.0);
          Series gotOut = wantOut, gotSignal = wantSignal;
          twoCalls.Calc(bars, wantOut, fast, slow);
          QN2Func::EMA().Calc(wantOut, wantSignal, signalPeriod, 0);
          onePass.Calc(bars, gotOut, gotSignal, fast, slow, signalPeriod);
          test::ExpectIdenticalBits(wantOut, gotOut, "MACD of " + what, kAnyNaN);
          test::ExpectIdenticalBits(wantSignal, gotSignal, "signal of " + what, kAnyNaN);
          test::ExpectIdenticalBits(twoCalls.e1, onePass.e1, "fast average of " + what, kAnyNaN);
          test::ExpectIdenticalBits(twoCalls.e2, onePass.e2, "slow average of " + what, kAnyNaN);
          // One vector as both outputs: the signal written over the MACD.
          Series wantBoth(30, -7.0), gotBoth(30, -7.0);
          QN2Func::MACD().Calc(bars, wantBoth, fast, slow);
          QN2Func::EMA().Calc(wantBoth, wantBoth, signalPeriod, 0);
          QN2Func::MACD().Calc(bars, gotBoth, gotBoth, fast, slow, signalPeriod);
          test::ExpectIdenticalBits(wantBoth, gotBoth, "one vector for " + what, kAnyNaN);
        }
      }
    }
  }
}

}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// The parabolic SAR as a step through the bars reading its stop back from
// the result: the calculator gives the same bits on random bars with
// many reversals and missing prices, for steps and caps of both sizes.
Series SteppedSAR(const OHLCData& s, double step, double maxFactor) {
  const Series& high = s.PriceVec(OHLCData::HIGH);
  const Series& low = s.PriceVec(OHLCData::LOW);
  const int n = s.GetLength();
  Series out(static_cast<std::size_t>(n > 0 ? n : 0), NO_VALUE);
  if (n < 2) return out;
  out[0] = s.PriceVec(OHLCData::CLOSE)[0];
  double factor = 0.0, hh = high[0], ll = low[0], extreme = out[0];
  bool isLong = !(high[0] > high[1]);
  for (int i = 1; i < n; ++i) {
    if (isLong && high[i] > hh) {
      extreme = high[i];
      factor += step;
    } else if (!isLong && low[i] < ll) {
      extreme = low[i];
      factor += step;
    }
    hh = std::max(hh, high[i]);
    ll = std::min(ll, low[i]);
    factor = std::min(factor, maxFactor);
    out[i] = out[i - 1] + factor * (extreme - out[i - 1]);
    if (isLong ? low[i] < out[i] : high[i] > out[i]) {
      out[i] = isLong ? hh : ll;
      extreme = isLong ? ll : hh;
      isLong = !isLong;
      factor = step;
      hh = high[i];
      ll = low[i];
    }
  }
  return out;
}

TEST(SlidingWindowCalculators, ParabolicSarMatchesAStepThroughTheBars) {
  const Kind kinds[] = {{"quarter points", Bars}, {"across zero", OddBars}};
  // Steps and caps of both sizes, a cap the first step passes, no step at
  // all and a cap of -0.0.
  const std::pair<double, double> factors[] = {{0.02, 0.2}, {0.1, 0.5}, {0.3, 0.2}, {0.0, 0.2}, {0.02, -0.0}};
  for (const Kind& kind : kinds) {
    for (uint32_t seed : {4u, 20261231u}) {
      const std::vector<test::BarRow> rows = kind.rows(seed);
      for (int length : {0, 1, 2, 3, 1500}) {
        OHLCData bars;
        test::FillSeries(bars, std::vector<test::BarRow>(rows.begin(), rows.begin() + length));
        for (const auto& [step, cap] : factors) {
          // An output longer than the series, one shorter, and none.
          for (int before : {0, 2, 1600}) {
            const std::string what = std::string(kind.name) + " seed " + std::to_string(seed) + " length " +
                                     std::to_string(length) + " step " + std::to_string(step) + " cap " +
                                     std::to_string(cap) + " filled " + std::to_string(before);
            Series got(static_cast<std::size_t>(before), -7.0);
            QN2Func::ParabolicSAR().Calc(bars, got, step, cap);
            test::ExpectIdenticalBits(SteppedSAR(bars, step, cap), got, what);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace QN2

namespace QN2 {
namespace {

// Both directional indexes and their ADX, by their own calls and by the
// ADX's one pass, give the very bits of a step through their definition
// (the same divisions in the same order), on random bars with missing
// prices and a flat stretch.
TEST(SlidingWindowCalculators, DirectionalIndexesAndAdxAreTheDefinitionsBits) {
  for (uint32_t seed : {4u, 20261231u}) {
    OHLCData bars;
    test::FillSeries(bars, Bars(seed));
    for (int n : {1, 2, 14, 200}) {
      Series plus, minus, adx;
      QN2Func::PlusDI().Calc(bars, plus, n);
      QN2Func::MinusDI().Calc(bars, minus, n);
      QN2Func::ADX().Calc(plus, minus, adx, n);
      const std::string what = " period " + std::to_string(n) + " seed " + std::to_string(seed);
      ExpectSameBits(SteppedDirectionalIndex(bars, n, true), plus, "+DI" + what);
      ExpectSameBits(SteppedDirectionalIndex(bars, n, false), minus, "-DI" + what);
      ExpectSameBits(SteppedADX(plus, minus, n), adx, "ADX" + what);
      // The ADX's one pass over the bars: the same three series.
      Series onePlus, oneMinus, oneAdx;
      QN2Func::ADX().Calc(bars, onePlus, oneMinus, oneAdx, n);
      ExpectSameBits(SteppedDirectionalIndex(bars, n, true), onePlus, "+DI in one pass" + what);
      ExpectSameBits(SteppedDirectionalIndex(bars, n, false), oneMinus, "-DI in one pass" + what);
      ExpectSameBits(SteppedADX(plus, minus, n), oneAdx, "ADX in one pass" + what);
    }
  }
}

}  // namespace
}  // namespace QN2
