// The Bollinger bands in one pass over the bars: the typical price, its
// moving average and the deviation about it are worked out a stretch of
// bars at a time in small buffers, so that a long series is read once and
// only the three bands are written. The typical price and the average are
// bit for bit those of the separate calculators.
//
// The deviation comes from exact window sums in whole units (WholeSquares)
// wherever a stretch's values fit them: then the sum of squared distances
// is within 5e-13 of the exact one, or exact. Where they do not (values
// near zero or of both signs, spreads too wide) the sums are of the values
// rounded to a grid of whole units, and a window's deviation is within
// 6e-14 of its values' besides (WholeSquares::kGrid); a window too narrow
// for the grid is summed as written. Elsewhere (missing values, windows
// too long) it comes from SquaredDistances, within the same 5e-13.
//
// Each pass goes two or four bars at a time (Lanes.h), with the same bits
// at either width.
#include "Bollinger.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "Branchless.h"
#include "FuncCommon.h"
#include "Lanes.h"
#include "SquaredDistances.h"
#include "WholeSquares.h"

// The passes hand packs of four lanes only to functions inlined into the
// four-lane build, so no call passes one in registers it lacks (the warning
// comes at the end of the file, so it is off for the whole file).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QN2 {
namespace QN2Func {

bool HasFourWide() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx");
  return has;
#else
  return false;
#endif
}

bool HasFourWideIntegers() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

namespace {

// Bars per stretch at least (a stretch is never shorter than the period).
// Each stretch (and each piece of one) works out the distances of the p
// values before it again: as long as the longest window the whole sums
// take, that stays a small part of its time per bar.
constexpr int kStretch = WholeSquares::kLongest;
// A piece of a stretch whose values do not fit the whole sums is halved
// where each half is at least this long and at least the period (a piece
// gathers and converts the p values before it again).
constexpr int kLeastPiece = 32;
// Halvings of a stretch at most: its pieces still to do are never more
// than two a halving.
constexpr int kPieceDepth = 8;
// Bars that share one shift of the whole sums: a shift near the window
// keeps the sums' cancellation small (see WholeSquares::kSure). The bands
// of a block are worked out while the next block's sums move, so that they
// read what the sums wrote once it has left the store queue.
constexpr int kBlock = 32;
// Bars ahead of the block being worked out whose prices are asked for
// from memory (4 KB of each price; 256 to 1024 ran as fast).
constexpr int kAhead = 512;
// Room past the end of each buffer for a last pack read whole.
constexpr int kPad = 8;
// Apart by other than a multiple of 4096 bytes, so that a store to one lane
// of the window sums is not taken for one to the place another is read from.
constexpr int kSumsLane = WholeSquares::kLongest + kPad + 40;

// The buffers keep the places within a 4 KB page, relative to one another
// and to the bars' lines, that a fresh calculator's buffers took for a short
// window, whatever the period and wherever the allocator puts them. At
// other places the stores to one and the loads from another can fall at
// the same place in their pages, which the processor takes for a
// dependence: with the places as they came, periods 100 to 400 ran 5 to 8%
// slower than period 14 on a series in the third-level cache, and period
// 200 8% slower over 10,000,000 bars.
constexpr std::size_t kPage = 4096 / sizeof(double);
constexpr std::size_t kShortWindow = 14;

// At least `least`, with the remainder in a page that `shortLength` has.
constexpr std::size_t SamePlace(std::size_t least, std::size_t shortLength) {
  return least + (shortLength % kPage + kPage - least % kPage) % kPage;
}

// Room in v for `count` values from `at` values into a page, whatever the
// place the allocator gave v (large lines of bars come 16 bytes into a
// page).
template <class T>
T* OnPage(std::vector<T>& v, std::size_t count, std::size_t at) {
  static_assert(sizeof(T) == sizeof(double));
  v.resize(count + kPage);
  const std::size_t in = reinterpret_cast<std::uintptr_t>(v.data()) / sizeof(T) % kPage;
  return v.data() + (at + kPage - in) % kPage;
}
// Where the three buffers begin within their pages (in values): where a
// fresh calculator's were for a window of 14 bars.
constexpr std::size_t kTypicalAt = 90;
constexpr std::size_t kSdAt = 136;
constexpr std::size_t kSumsAt = 238;

// The least and the greatest of a stretch's typical prices, and whether
// all are values.
struct Span {
  double least = std::numeric_limits<double>::infinity();
  double most = -std::numeric_limits<double>::infinity();
  bool values = true;
};

// The span of the values a pass has seen lane by lane, gathered into a
// Span once the pass is done.
template <class L>
struct SpanLanes {
  typename L::D least;
  typename L::D most;
  typename L::I values;

  [[gnu::always_inline]] SpanLanes()
      : least(L::Splat(std::numeric_limits<double>::infinity())),
        most(L::Splat(-std::numeric_limits<double>::infinity())),
        values(~typename L::I{}) {}

  [[gnu::always_inline]] void Into(Span& span) const {
    for (int k = 0; k < L::kWidth; ++k) {
      span.least = std::min(span.least, least[k]);
      span.most = std::max(span.most, most[k]);
      span.values = span.values && values[k] != 0;
    }
  }
};

// The span of the values v[0, count).
template <class L>
[[gnu::always_inline]] inline Span SpanOf(const double* v, int count) {
  using D = typename L::D;
  using I = typename L::I;
  SpanLanes<L> lanes;
  D least = lanes.least;
  D most = lanes.most;
  I values = lanes.values;
  const I magnitude = L::Splat(0x7FFFFFFFFFFFFFFFLL);
  int j = 0;
  for (; j + L::kWidth <= count; j += L::kWidth) {
    const D x = L::Load(v + j);
    values &= (D)((I)x & magnitude) < 1e38;  // a NaN fails too
    least = x < least ? x : least;
    most = x > most ? x : most;
  }
  lanes.least = least;
  lanes.most = most;
  lanes.values = values;
  Span span;
  for (; j < count; ++j) {
    span.values = span.values && std::fabs(v[j]) < 1e38;
    span.least = std::min(span.least, v[j]);
    span.most = std::max(span.most, v[j]);
  }
  lanes.Into(span);
  return span;
}

// The span of the values of two spans.
inline Span Joined(const Span& a, const Span& b) {
  return {std::min(a.least, b.least), std::max(a.most, b.most), a.values && b.values};
}

// t[j] = (close[j] + high[j] + low[j]) / 3 for j in [0, count), with their
// span (the packs' in lanes, the bars after the last pack's in span), then
// step[j] = SmaMove(t[j], t[j - p], p), the average's move, for j in
// [from, count).
template <class L>
[[gnu::always_inline]] inline void TypicalPass(const double* close, const double* high, const double* low, double* t,
                                               int count, int p, int from, double* step, SpanLanes<L>& lanes,
                                               Span& span) {
  using D = typename L::D;
  using I = typename L::I;
  constexpr int W = L::kWidth;
  const D three = L::Splat(3.0);
  const I magnitude = L::Splat(0x7FFFFFFFFFFFFFFFLL);
  int j = 0;
  for (; j + W <= count; j += W) {
    const D v = ((L::Load(close + j) + L::Load(high + j)) + L::Load(low + j)) / three;
    L::Store(t + j, v);
    const D a = (D)((I)v & magnitude);
    lanes.values &= a < 1e38;  // a NaN fails too
    lanes.least = v < lanes.least ? v : lanes.least;
    lanes.most = v > lanes.most ? v : lanes.most;
  }
  for (; j < count; ++j) {
    t[j] = (close[j] + high[j] + low[j]) / 3;
    span.values = span.values && std::fabs(t[j]) < 1e38;
    span.least = std::min(span.least, t[j]);
    span.most = std::max(span.most, t[j]);
  }
  const D period = L::Splat(static_cast<double>(p));
  for (j = from; j + W <= count; j += W) L::Store(step + j, (L::Load(t + j) - L::Load(t + j - p)) / period);
  for (; j < count; ++j) step[j] = SmaMove(t[j], t[j - p], p);
}

// Lines of at least this many bars (4 MB each) are written past the
// caches: they would not stay there, and a store that misses the caches
// first reads its line from memory. Shorter lines are stored as usual,
// so that a chart that draws them next finds them in the cache.
constexpr int kStreamedBars = 1 << 19;

// Stores a pack of bands, past the caches where Streamed.
template <class L, bool Streamed>
[[gnu::always_inline]] inline void Put(double* at, typename L::D v) {
  if constexpr (Streamed) {
    L::Stream(at, v);
  } else {
    L::Store(at, v);
  }
}

// Whether the packs of bands from bar `first` on can be streamed: the
// lines are long and the packs lie on 16 bytes.
inline bool Streams(int n, const Series& mid, const Series& upper, const Series& lower, int first) {
  const auto on16 = [first](const Series& line) {
    return reinterpret_cast<std::uintptr_t>(line.data() + first) % 16 == 0;
  };
  return n >= kStreamedBars && on16(mid) && on16(upper) && on16(lower);
}

// The band about a middle from a sum of squared distances.
inline double Band(double squares, double perValue, double width) { return width * std::sqrt(squares * perValue); }

// The middle band (the averages) and the bands mid -+ width * sd, sd the
// square root of squares[j] / n (taken as a product with 1 / n, within a
// unit of the quotient).
template <class L, bool Streamed>
[[gnu::always_inline]] inline void BandsFromSquares(const double* averages, const double* squares, double perValue,
                                                    double width, double* mid, double* upper, double* lower, int count) {
  using D = typename L::D;
  constexpr int W = L::kWidth;
  const D per = L::Splat(perValue);
  const D w = L::Splat(width);
  int j = 0;
  for (; j + W <= count; j += W) {
    const D m = L::Load(averages + j);
    const D band = w * L::Sqrt(L::Load(squares + j) * per);
    Put<L, Streamed>(mid + j, m);
    Put<L, Streamed>(upper + j, m + band);
    Put<L, Streamed>(lower + j, m - band);
  }
  for (; j < count; ++j) {
    const double band = Band(squares[j], perValue, width);
    mid[j] = averages[j];
    upper[j] = averages[j] + band;
    lower[j] = averages[j] - band;
  }
}

// The same, streamed where `streams`.
template <class L>
[[gnu::always_inline]] inline void BandsOfSquares(bool streams, const double* averages, const double* squares,
                                                  double perValue, double width, double* mid, double* upper,
                                                  double* lower, int count) {
  if (streams) {
    BandsFromSquares<L, true>(averages, squares, perValue, width, mid, upper, lower, count);
  } else {
    BandsFromSquares<L, false>(averages, squares, perValue, width, mid, upper, lower, count);
  }
}

constexpr double kTwo52 = 4503599627370496.0;
constexpr double kTwo84 = 19342813113834066795298816.0;
constexpr double kTwo116 = 0x1p116;

// Whole numbers below 2^52 from their bits as doubles: exact.
template <class L>
[[gnu::always_inline]] inline typename L::D FromWhole(typename L::I v) {
  using D = typename L::D;
  using I = typename L::I;
  return (D)(v | (I)L::Splat(kTwo52)) - kTwo52;
}

// What the bands of a stretch in whole units read and write.
struct WholeStretch {
  const long long* d;  // the distances of the stretch's bars (the p before it in place) from its midpoint, in units
  double* averages;    // the average's moves in, the averages out
  const double* keys;  // each block's shift, in units (whole doubles)
  // Per bar: the biased sum of distances, then kSumsLane further on the low
  // and, as far again, the high 64 bits of the sum of squares (one pointer
  // for all three leaves the sums' step registers to spare).
  long long* s1;
  long long* unsure;   // bars whose sum from doubles is not sure
  double* mid;
  double* upper;
  double* lower;
  double* tail;        // 3 packs: the last pack's bands before they are cut to the bars left
  int count;
  int start;           // the first bar whose sums and average are moved (1 where bar 0's were gathered)
  long long midpoint;  // the units the distances d are taken from
};

// Distances d[j] = x[j] * scale - midpoint for j in [from, count), whole
// numbers below 2^51 (see WholeSquares::Spread), converted exactly through
// the bits of d + 1.5 * 2^52. On a grid (see WholeSquares::Rounds) x[j] *
// scale is rounded to the nearest whole unit first, through the bits of
// x[j] * scale + 1.5 * 2^52, whatever the midpoint, so that a value comes
// out the same in every stretch that reads it.
template <class L>
[[gnu::always_inline]] inline void DistancesPass(const double* x, double scale, double midpoint, long long* d, int from,
                                                 int count, bool grid) {
  using D = typename L::D;
  using I = typename L::I;
  constexpr int W = L::kWidth;
  constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
  const D k = L::Splat(midpoint);
  const D sc = L::Splat(scale);
  const I bits = (I)L::Splat(kMagic);
  int j = from;
  if (grid) {
    const long long whole = static_cast<long long>(midpoint);
    const I off = bits + L::Splat(whole);
    for (; j + W <= count; j += W) {
      const I v = (I)(L::Load(x + j) * sc + kMagic) - off;
      std::memcpy(d + j, &v, sizeof v);
    }
    for (; j < count; ++j) d[j] = static_cast<long long>(std::nearbyint(x[j] * scale)) - whole;
    return;
  }
  for (; j + W <= count; j += W) {
    const I v = (I)((L::Load(x + j) * sc - k) + kMagic) - bits;
    std::memcpy(d + j, &v, sizeof v);
  }
  for (; j < count; ++j) d[j] = static_cast<long long>(x[j] * scale - midpoint);
}

// The next stretch's typical prices and moves, worked out a block at a
// time beside this stretch's sums (their divisions then share the time of
// the sums' stores).
template <class L>
struct NextStretch {
  const double* close;
  const double* high;
  const double* low;
  double* t;       // its first bar's typical price, the p before it in place
  double* steps;
  Span* span;
  int count;       // 0 where there is none
  int left;        // the bars of the series from its first on
  int done;
  int p;
  SpanLanes<L> lanes;

  [[gnu::always_inline]] void Block() {
    if (done >= count) return;
    const int length = std::min(kBlock, count - done);
    // The prices kAhead bars on asked for now, a cache line of each at a
    // time: a long series is read from memory while the sums work, not
    // when the block reaches them.
    if (done + kAhead + kBlock <= left) {
      for (int k = 0; k < kBlock; k += 8) {
        __builtin_prefetch(close + done + kAhead + k);
        __builtin_prefetch(high + done + kAhead + k);
        __builtin_prefetch(low + done + kAhead + k);
      }
    }
    TypicalPass<L>(close + done, high + done, low + done, t + done, length, p, 0, steps + done, lanes, *span);
    done += length;
  }

  // The rest of the stretch, and its span whole.
  [[gnu::always_inline]] void Finish() {
    while (done < count) Block();
    lanes.Into(*span);
  }
};

struct Shape {
  int p;
  double scale;
  double unit2;
  double width;
  double perValue;
  double unitPerValue;  // unit2 * perValue, exact (unit2 is a power of two)
  double floor;         // the least R that is sure on a grid (0 for whole values)
};

// The bands of the pack of bars from j: sums about each bar's average from
// the exact sums in doubles, where that is sure to be within 5e-13; the
// bars where it is not are listed for Exactly. Returns the new count of the
// list.
template <class L, bool Streamed>
[[gnu::always_inline]] inline int PackBands(const WholeStretch& s, const Shape& shape, int j, double* mid, double* upper,
                                            double* lower, double key, int listed) {
  using D = typename L::D;
  using I = typename L::I;
  using U = typename L::U;
  constexpr int W = L::kWidth;
  const D m = L::Load(s.averages + j);
  const I valid = (D)((I)m & L::Splat(0x7FFFFFFFFFFFFFFFLL)) < 1e38;  // a NaN fails too
  const D c = m * shape.scale - key;
  const I low32 = L::Splat(0xFFFFFFFFLL);
  const I s1 = L::Load(s.s1 + j);
  // The high half from its bits as 2^52 + h, times 2^32, less 2^84 and the
  // bias: h 2^32 - 2^62, exactly.
  const D f1 = ((D)((I)((U)s1 >> 32) | (I)L::Splat(kTwo52)) * 4294967296.0 - (kTwo84 + 4611686018427387904.0)) +
               FromWhole<L>(s1 & low32);
  // The sum of squares from its high 64 bits h (below 2^52), the next 32
  // m and the last 32 l: (2^52 + h) 2^64 - (2^116 + 2^84) is (h - 2^20) 2^64
  // exactly, and (2^52 + m) 2^32 adds back the 2^84 with m 2^32, so their sum
  // rounds h 2^64 + m 2^32 once, as two exact terms added would; then l.
  const I lo = L::Load(s.s1 + kSumsLane + j);
  const D f2 = (((D)(L::Load(s.s1 + 2 * kSumsLane + j) | (I)L::Splat(kTwo52)) * 18446744073709551616.0 -
                 (kTwo116 + kTwo84)) +
                (D)((I)((U)lo >> 32) | (I)L::Splat(kTwo52)) * 4294967296.0) +
               FromWhole<L>(lo & low32);
  const D r = f2 - c * ((f1 + f1) - shape.p * c);
  // Sure only where r is at least its bound, so never below 0; a window
  // with no spread about its own shift (f2 and c both 0) is sure with r 0.
  // On a grid r must also reach the floor.
  const D bound = (f2 + (1.5 * shape.p) * (c * c)) * WholeSquares::kSure;
  const I sure = (bound > shape.floor ? bound : shape.floor) <= r;
  const D band = shape.width * L::Sqrt((D)((I)(r * shape.unitPerValue) & valid));
  Put<L, Streamed>(mid, m);
  Put<L, Streamed>(upper, m + band);
  Put<L, Streamed>(lower, m - band);
  const int unsure = L::Bits(valid & ~sure);
  if (unsure != 0) {
    for (int k = 0; k < W && j + k < s.count; ++k) {
      if ((unsure >> k) & 1) s.unsure[listed++] = j + k;
    }
  }
  return listed;
}

// The bands of the pack from bar j, the last pack cut to the bars left.
template <class L, bool Streamed>
[[gnu::always_inline]] inline int BandsAt(const WholeStretch& s, const Shape& shape, int j, int listed) {
  constexpr int W = L::kWidth;
  const double key = s.keys[j / kBlock];
  if (j + W <= s.count) return PackBands<L, Streamed>(s, shape, j, s.mid + j, s.upper + j, s.lower + j, key, listed);
  listed = PackBands<L, false>(s, shape, j, s.tail, s.tail + W, s.tail + 2 * W, key, listed);
  for (int k = 0; j + k < s.count; ++k) {
    s.mid[j + k] = s.tail[k];
    s.upper[j + k] = s.tail[W + k];
    s.lower[j + k] = s.tail[2 * W + k];
  }
  return listed;
}

// One bar's step of the sums and the average.
struct Running {
  long long s1;
  __int128 s2;
  long long k2;  // twice the shift's distance from the midpoint
  double a;
};

[[gnu::always_inline]] inline void StepBar(const WholeStretch& s, int p, int j, Running& r) {
  r.a = r.a + s.averages[j];
  s.averages[j] = r.a;
  const long long in = s.d[j];
  const long long out = s.d[j - p];
  const long long dx = in - out;
  r.s1 += dx;
  r.s2 += static_cast<__int128>(dx) * (in + out - r.k2);
  s.s1[j] = r.s1;
  s.s1[kSumsLane + j] = static_cast<long long>(r.s2);
  s.s1[2 * kSumsLane + j] = static_cast<long long>(r.s2 >> 64);
}

[[gnu::always_inline]] inline void Shift(WholeSquares& sums, const WholeStretch& s, int b, Running& r) {
  sums.BiasedSum() = r.s1;
  sums.SquareSum() = r.s2;
  sums.MoveTo(static_cast<long long>(s.keys[b]));
  r.s1 = sums.BiasedSum();
  r.s2 = sums.SquareSum();
  r.k2 = 2 * (sums.Shift() - s.midpoint);
}

// The sums and the bands of a stretch in whole units, in one loop: a block
// of bars has its sums moved while the block before has its bands worked
// out, pack by pack, and a block of the next stretch its typical prices.
// Returns the count of unsure bars listed.
template <class L, bool Streamed>
[[gnu::always_inline]] inline int WholeBands(WholeSquares& sums, const WholeStretch& s, const Shape& shape,
                                             double& average, NextStretch<L>& next) {
  constexpr int W = L::kWidth;
  const int p = shape.p;
  Running r{sums.BiasedSum(), sums.SquareSum(), 2 * (sums.Shift() - s.midpoint), average};
  int listed = 0;
  int j = 0;
  if (s.start > 0) {
    // Bar 0's sums were gathered with the window; only its average is kept.
    s.averages[0] = r.a;
    s.s1[0] = r.s1;
    s.s1[kSumsLane] = static_cast<long long>(r.s2);
    s.s1[2 * kSumsLane] = static_cast<long long>(r.s2 >> 64);
    for (j = 1; j < std::min(kBlock, s.count); ++j) StepBar(s, p, j, r);
  } else {
    Shift(sums, s, 0, r);
    for (; j < std::min(kBlock, s.count); ++j) StepBar(s, p, j, r);
  }
  const int full = s.count / kBlock;
  for (int b = 1; b < full; ++b) {
    Shift(sums, s, b, r);
    const int at = b * kBlock;
    const double key = s.keys[b - 1];  // the shift of the block whose bands are written
    for (int k = 0; k < kBlock; k += W) {
#pragma GCC unroll 4
      for (int q = 0; q < W; ++q) StepBar(s, p, at + k + q, r);
      const int before = at - kBlock + k;
      listed = PackBands<L, Streamed>(s, shape, before, s.mid + before, s.upper + before, s.lower + before, key, listed);
    }
    next.Block();
  }
  // The bars after the last full block, then the bands not yet written.
  const int rest = std::max(full, 1) * kBlock;
  if (rest < s.count) {
    Shift(sums, s, rest / kBlock, r);
    for (j = rest; j < s.count; ++j) StepBar(s, p, j, r);
  }
  for (int k = std::max(0, (full - 1) * kBlock); k < s.count; k += W) listed = BandsAt<L, Streamed>(s, shape, k, listed);
  sums.BiasedSum() = r.s1;
  sums.SquareSum() = r.s2;
  average = r.a;
  return listed;
}

template <class L>
[[gnu::always_inline]] inline void Calculate(BollingerBands& scratch, const OHLCData& series, Series& mid,
                                             Series& upper, Series& lower, int p, double width) {
  constexpr int W = L::kWidth;
  const Bars b(series);
  const int n = b.length;
  SizeTo(mid, n);
  SizeTo(upper, n);
  SizeTo(lower, n);
  // Bars before the first full window keep their values, as the average
  // and the bands leave them.
  if (n <= 0 || p < 1 || n < p) return;
  const int stretch = std::max(kStretch, p);
  const int blocks = stretch / kBlock + 1;
  // Two buffers of typical prices and of moves: one stretch's, and the
  // next one's as it is worked out.
  const std::size_t typicalLane =
      SamePlace(static_cast<std::size_t>(p) + stretch + kPad, kShortWindow + kStretch + kPad);
  double* t = OnPage(scratch.typical, 2 * typicalLane, kTypicalAt);  // t[k]: the typical price of bar base + k
  // squares, two lanes of moves and averages, shifts, the last pack's bands
  const std::size_t lane = static_cast<std::size_t>(stretch) + kPad;
  double* squares = OnPage(scratch.sd, 3 * lane + blocks + 3 * W, kSdAt);
  // Three lanes of sums and the unsure list (only stretches of windows the
  // whole sums take use them, so none is longer than kLongest bars), then
  // the distances, with room for the p before a piece's first bar.
  const std::size_t sumsLane = kSumsLane;
  const std::size_t room = SamePlace(static_cast<std::size_t>(p), kShortWindow);
  const std::size_t distancesLane =
      SamePlace(room + stretch + kPad + 40, kShortWindow + kStretch + kPad + 40);
  long long* wholeSums = OnPage(scratch.sums, 4 * sumsLane + distancesLane, kSumsAt);
  double* tNext = t + typicalLane;
  double* steps = squares + lane;
  double* stepsNext = steps + lane;
  double* keys = stepsNext + lane;
  long long* unsure = wholeSums + 3 * sumsLane;
  long long* fromMid = unsure + sumsLane + room;  // fromMid[k]: of bar first + k, the p before it in place
  const double* close = b.close.data();
  const double* high = b.high.data();
  const double* low = b.low.data();
  SquaredDistances distances(p);
  WholeSquares sums(p);
  Span span;
  // steps[k]: the average's move at bar from + k, then the average.
  {
    SpanLanes<L> lanes;
    TypicalPass<L>(close, high, low, t, std::min(n, stretch), p, p, steps, lanes, span);
    lanes.Into(span);
  }
  Span before;
  int base = 0;
  // the first window's, as SMA starts it
  double average = SmaStart(scratch.typical, p, static_cast<int>(t - scratch.typical.data()));
  for (int from = 0; from < n;) {
    // Bars [from, to) this time, with the p bars before them in front of
    // them in t; the first stretch starts at the first window's last bar.
    const int to = std::min(n, from + stretch);
    const int first = std::max(from, p - 1);
    // The next stretch keeps the last p bars of this one in front.
    Span spanNext;
    NextStretch<L> next{close + to, high + to, low + to, tNext + p, stepsNext, &spanNext, std::min(n, to + stretch) - to,
                        n - to, 0, p, {}};
    if (next.count > 0) std::memcpy(tNext, t + (to - p - base), static_cast<std::size_t>(p) * sizeof(double));

    // The bars [a, b) of the stretch, whose windows read (and whose sums
    // take out) the values of bars [a - p, b), or [0, b) for the first
    // window, spanned by w. They take the whole sums where those values
    // fit them; a piece that does not is halved (on block bounds) and each
    // half tried again, so that a stretch whose values spread too wide
    // only in part, or cross zero in one place, takes the whole sums in
    // the rest. The pieces go in order: the average runs on from one to
    // the next. (A loop over a stack of the pieces still to do, not a
    // recursive call, so that it is all built for the lanes' width.)
    //
    // The windows of the whole stretch read its values and the last p of
    // the one before (the first stretch's, from bar 0, are all its own).
    // Tried first with the span of the whole stretch before (known
    // already), then, where that fails, with that of its last p values.
    Span w = Joined(span, before);
    bool wide = from > 0;
    int pieces[2 * kPieceDepth][2];
    int todo = 0;
    pieces[todo][0] = first;
    pieces[todo][1] = to;
    ++todo;
    for (bool top = true; todo > 0; top = false) {
      --todo;
      const int a = pieces[todo][0];
      const int b = pieces[todo][1];
      const int count = b - a;
      if (!top) {
        const int at = std::max(0, a - p);
        w = SpanOf<L>(t + (at - base), b - at);
        wide = false;
      }
      double scale = 0.0;
      if (!(w.values && sums.Fits(w.least, w.most, scale)) && wide) {
        w = Joined(span, SpanOf<L>(t + (from - p - base), p));
        wide = false;
      }
      bool fits = w.values && sums.Fits(w.least, w.most, scale);
      bool grid = false;
      if (!fits) {
        const int half = count / 2 / kBlock * kBlock;
        if (half >= std::max(kLeastPiece, p) && p <= WholeSquares::kLongest && todo + 2 <= 2 * kPieceDepth) {
          // The later half below the earlier one, so the earlier goes first.
          pieces[todo][0] = a + half;
          pieces[todo][1] = b;
          pieces[todo + 1][0] = a;
          pieces[todo + 1][1] = a + half;
          todo += 2;
          continue;
        }
        // A piece that no halving fits is summed on a grid.
        grid = fits = w.values && sums.Rounds(w.least, w.most, scale);
      }
      if (fits) {
        const double* x = t + (a - base);
        for (int q = 0; q * kBlock < count; ++q) {
          keys[q] = std::nearbyint(x[std::min(q * kBlock + kBlock / 2, count - 1)] * scale);
        }
        int start = 0;
        if (!sums.Live() || scale != sums.Scale()) {
          // The sums afresh, through bar a where it is the first window's,
          // else through the bar before.
          start = a == p - 1 ? 1 : 0;
          sums.Gather(x - 1 + start, scale, static_cast<long long>(keys[0]));
        }
        // The piece's midpoint, whole (every value is at least 2^52 units,
        // else it is rounded), within a few units of the middle of its
        // values.
        const double midpoint = std::nearbyint((w.least * scale + w.most * scale) * 0.5);
        DistancesPass<L>(x, scale, midpoint, fromMid, start - p, count, grid);
        WholeStretch s{fromMid,
                       steps + (a - from),
                       keys,
                       wholeSums,
                       unsure,
                       mid.data() + a,
                       upper.data() + a,
                       lower.data() + a,
                       keys + blocks,
                       count,
                       start,
                       static_cast<long long>(midpoint)};
        const double unit2 = sums.UnitSquared();
        const Shape shape{p, scale, unit2, width, 1.0 / p, unit2 * (1.0 / p), grid ? sums.Floor() : 0.0};
        const bool streams = Streams(n, mid, upper, lower, a);
        const int listed = streams ? WholeBands<L, true>(sums, s, shape, average, next)
                                   : WholeBands<L, false>(sums, s, shape, average, next);
        if (grid && p > SquaredDistances::kScanned && static_cast<long long>(listed) * p > 4LL * count) {
          // Too many windows too narrow for the grid to scan each: the
          // piece's bands from the squared distances, as where no grid
          // serves (the averages are worked out already).
          const auto mean = [&](int i) { return steps[i - from]; };
          distances.Run(x, a, b - 1, mean, [squares, a](int i, double r) { squares[i - a] = r; });
          BandsOfSquares<L>(streams, s.averages, squares, 1.0 / p, width, s.mid, s.upper, s.lower, count);
          continue;
        }
        for (int u = 0; u < listed; ++u) {
          const int j = static_cast<int>(unsure[u]);
          const double m = s.averages[j];
          const __int128 s2 = static_cast<__int128>(static_cast<unsigned long long>(s.s1[kSumsLane + j])) |
                              (static_cast<__int128>(s.s1[2 * kSumsLane + j]) << 64);
          double r;
          if (sums.Exactly(m * scale - keys[j / kBlock], s.s1[j], s2, r) && r >= shape.floor) {
            r *= shape.unit2;
          } else {
            r = SquaredDistances::Scan(x + j, m, p);
          }
          const double band = Band(r, shape.perValue, width);
          s.upper[j] = m + band;
          s.lower[j] = m - band;
        }
        continue;
      }
      sums.Stop();
      if (p <= SquaredDistances::kScanned) {
        for (int i = a; i < b; ++i) {
          if (i >= p) average = average + steps[i - from];
          steps[i - from] = average;
          const double* x = t + (i - base);
          squares[i - a] = IsValid(average) ? SquaredDistances::Scan(x, average, p) : 0.0;
        }
      } else {
        const auto mean = [&](int i) {
          if (i >= p) average = average + steps[i - from];
          return steps[i - from] = average;
        };
        distances.Run(t + (a - base), a, b - 1, mean, [squares, a](int i, double r) { squares[i - a] = r; });
      }
      BandsOfSquares<L>(Streams(n, mid, upper, lower, a), steps + (a - from), squares, 1.0 / p, width, mid.data() + a,
                        upper.data() + a, lower.data() + a, count);
    }
    next.Finish();
    std::swap(t, tNext);
    std::swap(steps, stepsNext);
    before = span;
    span = spanNext;
    base = to - p;
    from = to;
  }
  if (n >= kStreamedBars) L::Fence();
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void CalculateFour(BollingerBands& scratch, const OHLCData& series, Series& mid,
                                           Series& upper, Series& lower, int p, double width) {
  Calculate<Lanes<4>>(scratch, series, mid, upper, lower, p, width);
}
#endif

void CalculateTwo(BollingerBands& scratch, const OHLCData& series, Series& mid, Series& upper, Series& lower, int p,
                  double width) {
  Calculate<Lanes<2>>(scratch, series, mid, upper, lower, p, width);
}

}  // namespace

void BollingerBandsOfWidth(BollingerBands& bands, const OHLCData& series, Series& mid, Series& upper, Series& lower,
                           int p, double width, bool four) {
#if defined(__x86_64__)
  if (four && HasFourWideIntegers()) {
    CalculateFour(bands, series, mid, upper, lower, p, width);
    return;
  }
#else
  (void)four;
#endif
  CalculateTwo(bands, series, mid, upper, lower, p, width);
}

void BollingerBands::Calc(const OHLCData& series, Series& mid, Series& upper, Series& lower, int p, double width) {
  BollingerBandsOfWidth(*this, series, mid, upper, lower, p, width, true);
}

}  // namespace QN2Func
}  // namespace QN2
