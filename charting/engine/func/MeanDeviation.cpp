// Mean absolute deviation of every window of p values about a centre given
// per bar, in time per bar that does not grow with p on prices.
//
// With k values of the window below the centre m, their sum L and the
// window's sum S, the sum of |x - m| is S - 2 L + (2 k - p) m. The bars
// are cut into blocks of p values, each sorted once by value (spread over
// slices of its range, so a value costs a few steps; values bunched in a
// slice are sorted there by comparison); the windows ending in one block
// (a group) draw on that block and the one before, and the two sorted
// blocks merged give the order of all their values. From bar to bar the
// centre moves little, so the values it passes over are the few beside it
// in that order: each joins or leaves the lower part when it lies in the
// window (a centre that jumps over many values costs a step for each).
//
// S and L are exact. Every value is a whole number, below 2^60, of a unit
// set by its binary order: values whose orders share a band of eight have
// one unit (prices of a stretch mostly share one band; a missing value or
// values about zero add others). Each band's S - 2 L is an exact integer,
// so a value far from the others (a missing one) leaves nothing behind
// when it leaves the window. Where the window's values share one band and
// the centre is a whole number of its unit too (an average of values of
// one sign and band is), the whole sum is an exact integer rounded once;
// otherwise the bands' terms and (2 k - p) m, the product exact, are
// gathered as double-double. Either way the result is as exact as a
// direct sum of the distances in long double. Groups holding NaN,
// infinities, or values too large or too small for a unit are summed
// directly, as are all windows of short periods, where that is faster.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Windows of up to this many values are summed directly: a scan is
// cheaper than the sorted blocks there (measured: a scan of 190 values
// costs about four fifths of the blocks' time per bar, one of 250 about as
// much).
constexpr int kDirectWindow = 224;

// The direct sum of the distances over the window of p values ending at
// bar i, in four chains so that the additions overlap.
double ScanDeviation(const double* v, double centre, int i, int p) {
  const double* x = v + (i - p + 1);
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  int k = 0;
  for (; k + 3 < p; k += 4) {
    a += std::fabs(x[k] - centre);
    b += std::fabs(x[k + 1] - centre);
    c += std::fabs(x[k + 2] - centre);
    d += std::fabs(x[k + 3] - centre);
  }
  for (; k < p; ++k) a += std::fabs(x[k] - centre);
  return ((a + b) + (c + d)) / p;
}

void ScanGroup(const Series& v, const Series& centre, int p, int first, int last, Series& md) {
  for (int i = first; i <= last; ++i) md[i] = ScanDeviation(v.data(), centre[i], i, p);
}

// The bands of binary orders: a value's band is its exponent field plus
// one, over eight. Its unit is 2^-52 of the band's lowest order, so that
// the band's values are whole numbers of it below 2^60. Bands whose unit
// or values would leave the normal numbers are not used.
constexpr int kBands = 257;
constexpr int kLowestBand = 8;     // orders from -960 on
constexpr int kHighestBand = 240;  // orders up to 903

int BandOf(double x) { return static_cast<int>(((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff) + 1) >> 3; }

// The units of the bands and their reciprocals, 0 for bands not used.
struct Units {
  Units() {
    for (int b = kLowestBand; b <= kHighestBand; ++b) {
      unit[static_cast<std::size_t>(b)] = std::ldexp(1.0, 8 * b - 1076);
      scale[static_cast<std::size_t>(b)] = std::ldexp(1.0, 1076 - 8 * b);
    }
  }
  std::array<double, kBands> unit{};
  std::array<double, kBands> scale{};
};

const Units& BandUnits() {
  static const Units units;
  return units;
}

// An exact integer below 2^105 in magnitude as the nearest double.
double Rounded(__int128 x) {
  constexpr double kTwo52 = 4503599627370496.0;
  const __int128 low = x & ((static_cast<__int128>(1) << 52) - 1);
  return static_cast<double>(static_cast<int64_t>(x >> 52)) * kTwo52 + static_cast<double>(static_cast<int64_t>(low));
}

// The same integer as two doubles whose sum it is exactly.
Wide Split(__int128 x) {
  constexpr double kTwo52 = 4503599627370496.0;
  const __int128 low = x & ((static_cast<__int128>(1) << 52) - 1);
  Wide w{static_cast<double>(static_cast<int64_t>(x >> 52)) * kTwo52, 0.0};
  AddTo(w, static_cast<double>(static_cast<int64_t>(low)));
  return w;
}

// x, or -x where `negate`; x where `keep`, else 0: by masks, as the
// choices follow the prices and a branch would guess them wrong.
int64_t NegatedIf(int64_t x, bool negate) {
  const int64_t mask = -static_cast<int64_t>(negate);
  return (x ^ mask) - mask;
}
int64_t KeptIf(int64_t x, bool keep) { return x & -static_cast<int64_t>(keep); }

// A value of a block and its bar.
struct Entry {
  double v;
  int at;
};

struct ByValue {
  bool operator()(const Entry& a, const Entry& b) const { return a.v < b.v; }
};

// A block of bars: its values in ascending order, and each bar's whole
// number and band. `ok` is false where a value has no unit (nothing else
// is then set).
struct Block {
  std::vector<Entry> sorted;
  std::vector<int64_t> whole;
  std::vector<unsigned char> band;
  std::vector<int> bands;  // the bands present
  bool ok = false;

  void Take(const Series& series, int from, int end, const Units& units, std::array<bool, kBands>& seen) {
    const int size = end - from;
    sorted.resize(static_cast<std::size_t>(size));
    whole.resize(sorted.size());
    band.resize(sorted.size());
    bands.clear();
    ok = false;
    const double* v = series.data() + from;
    Entry* e = sorted.data();
    int64_t* q = whole.data();
    unsigned char* bandOf = band.data();
    bool* present = seen.data();
    const double* scale = units.scale.data();
    int j = 0;
    for (; j < size; ++j) {
      const double x = v[j];
      int b = BandOf(x);
      if (x == 0.0) {
        b = kLowestBand;  // any band: the value adds nothing
      } else if (b < kLowestBand || b > kHighestBand) {
        break;
      }
      if (!present[b]) {
        present[b] = true;
        bands.push_back(b);
      }
      e[j] = {x, from + j};
      q[j] = static_cast<int64_t>(x * scale[b]);
      bandOf[j] = static_cast<unsigned char>(b);
    }
    for (int b : bands) present[b] = false;
    ok = j == size;
    if (ok) SortByValue();
  }

 private:
  // Sorts the finite values by spreading them over as many equal slices
  // of their range as there are values, each slice then put in order
  // (usually a value or two). Values bunched in a few slices are sorted
  // there as a whole.
  void SortByValue() {
    constexpr int kSmall = 32;  // sorted as a whole
    const int size = static_cast<int>(sorted.size());
    Entry* e = sorted.data();
    if (size <= kSmall) {
      std::sort(e, e + size, ByValue());
      return;
    }
    double lowest = e[0].v, highest = e[0].v;
    for (int j = 1; j < size; ++j) {
      lowest = std::min(lowest, e[j].v);
      highest = std::max(highest, e[j].v);
    }
    const double range = highest - lowest;
    if (range == 0) return;
    if (!std::isfinite(range)) {
      std::sort(e, e + size, ByValue());
      return;
    }
    const int slices = size;
    const double scale = slices / range;
    slice_.resize(sorted.size());
    starts_.assign(static_cast<std::size_t>(slices) + 1, 0);
    spread_.resize(sorted.size());
    int* slice = slice_.data();
    int* starts = starts_.data();
    Entry* spread = spread_.data();
    for (int j = 0; j < size; ++j) {
      const int s = std::min(slices - 1, static_cast<int>((e[j].v - lowest) * scale));
      slice[j] = s;
      ++starts[s + 1];
    }
    for (int s = 0; s < slices; ++s) starts[s + 1] += starts[s];
    for (int j = 0; j < size; ++j) spread[starts[slice[j]]++] = e[j];
    // starts[s] is now where slice s + 1 begins. A value is out of order
    // only within its slice: the crowded slices sorted, one pass of
    // insertion puts the few values of the others in order.
    for (int s = 0, begin = 0; s < slices; begin = starts[s++]) {
      if (starts[s] - begin > kSmall) std::sort(spread + begin, spread + starts[s], ByValue());
    }
    for (int j = 1; j < size; ++j) {
      const Entry x = spread[j];
      int k = j;
      for (; k > 0 && x.v < spread[k - 1].v; --k) spread[k] = spread[k - 1];
      spread[k] = x;
    }
    sorted.swap(spread_);
  }

  std::vector<int> slice_;
  std::vector<int> starts_;
  std::vector<Entry> spread_;
};

// The two ascending runs a and b merged into out, the choice of each
// step made without a branch (it is a toss-up from step to step).
void Merge(const std::vector<Entry>& a, const std::vector<Entry>& b, Entry* out) {
  const Entry* x = a.data();
  const Entry* xEnd = x + a.size();
  const Entry* y = b.data();
  const Entry* yEnd = y + b.size();
  while (x != xEnd && y != yEnd) {
    const bool second = y->v < x->v;
    *out++ = second ? *y : *x;
    y += second;
    x += !second;
  }
  out = std::copy(x, xEnd, out);
  std::copy(y, yEnd, out);
}

// The windows of one series, group by group.
class Groups {
 public:
  Groups(const Series& v, const Series& centre, int p, Series& md)
      : v_(v.data()), centre_(centre.data()), p_(p), md_(md.data()), units_(BandUnits()) {}

  // The windows ending at bars first ... last (at most p of them): their
  // values lie in [from, end), from = first - p + 1, in the blocks older
  // (p values) and newer (the rest).
  void Run(int first, int last, const Block& older, const Block& newer) {
    bool whole = older.ok && newer.ok;
    for (int i = first; i <= last && whole; ++i) whole = ProductFits(centre_[i]);
    if (!whole) {
      for (int i = first; i <= last; ++i) md_[i] = ScanDeviation(v_, centre_[i], i, p_);
      return;
    }
    const int from = first - p_ + 1;
    // The merged order between two marks no centre passes: the walks need
    // no test of their ends.
    const std::size_t size = older.sorted.size() + newer.sorted.size();
    const int past = from + static_cast<int>(size);
    merged_.resize(size + 2);
    merged_.front() = {-std::numeric_limits<double>::infinity(), past};
    merged_.back() = {std::numeric_limits<double>::infinity(), past};
    Merge(older.sorted, newer.sorted, merged_.data() + 1);
    whole_ = older.whole;
    whole_.insert(whole_.end(), newer.whole.begin(), newer.whole.end());
    whole_.push_back(0);
    band_ = older.band;
    band_.insert(band_.end(), newer.band.begin(), newer.band.end());
    band_.push_back(static_cast<unsigned char>(older.bands.front()));
    bands_ = older.bands;
    for (int b : newer.bands) {
      if (std::find(bands_.begin(), bands_.end(), b) == bands_.end()) bands_.push_back(b);
    }
    if (bands_.size() == 1) {
      Walk<true>(first, last, from);
    } else {
      Walk<false>(first, last, from);
    }
  }

 private:
  // The sum of the distances over p, from S - 2 L in whole units (one
  // band) or from each band's (the others), and (2 k - p) m.
  template <bool OneBand>
  double Deviation(__int128 lessTwiceBelow, int twiceBelowLessP, double m) const {
    if constexpr (OneBand) {
      // m a whole number of the band's unit: all of it in whole units.
      const std::size_t b = static_cast<std::size_t>(bands_.front());
      const double units = m * units_.scale[b];
      constexpr double kLimit = 1152921504606846976.0;  // 2^60
      if (std::fabs(units) < kLimit) {
        const int64_t whole = static_cast<int64_t>(units);
        if (static_cast<double>(whole) == units) {
          const __int128 sum = lessTwiceBelow + static_cast<__int128>(twiceBelowLessP) * whole;
          return std::max(0.0, Rounded(sum) * units_.unit[b]) / p_;
        }
      }
      Wide sum = Product(static_cast<double>(twiceBelowLessP), m);
      AddTo(sum, Scaled(Split(lessTwiceBelow), units_.unit[b]));
      return std::max(0.0, sum.hi + sum.lo) / p_;
    }
    Wide sum = Product(static_cast<double>(twiceBelowLessP), m);
    for (int b : bands_) {
      const std::size_t j = static_cast<std::size_t>(b);
      AddTo(sum, Scaled(Split(lessTwice_[j]), units_.unit[j]));
    }
    return std::max(0.0, sum.hi + sum.lo) / p_;
  }

  // S - 2 L is kept: a value come in adds itself, or takes itself away
  // where it lies below the centre; a value the centre passes over is
  // taken away twice (now below) or added twice (now above).
  template <bool OneBand>
  void Walk(int first, int last, int from) {
    // The whole number and band of bar k.
    auto q = [whole = whole_.data(), from](int k) { return whole[k - from]; };
    auto bandOf = [band = band_.data(), from](int k) { return static_cast<std::size_t>(band[k - from]); };
    for (int b : bands_) lessTwice_[static_cast<std::size_t>(b)] = 0;
    __int128 d = 0;  // of the one band
    auto add = [&](int k, int64_t amount) {
      if constexpr (OneBand) {
        d += amount;
      } else {
        lessTwice_[bandOf(k)] += amount;
      }
    };
    const Entry* order = merged_.data();
    const double* v = v_;
    // The window ending at `first` is the older block.
    for (int k = from; k <= first; ++k) add(k, q(k));
    double m = centre_[first];
    int t = 1;
    while (order[t].v < m) ++t;
    int count = 0;
    for (int r = 1; r < t; ++r) {
      const int at = order[r].at;
      const bool in = at <= first;
      add(at, -2 * KeptIf(q(at), in));
      count += in;
    }
    md_[first] = Deviation<OneBand>(d, 2 * count - p_, m);
    const unsigned p = static_cast<unsigned>(p_);
    for (int i = first + 1; i <= last; ++i) {
      const int gone = i - p_;
      const int64_t x = q(i);
      const int64_t y = q(gone);
      // The bar come in and the one gone, against the centre before.
      const bool xBelow = v[i] < m;
      const bool yBelow = v[gone] < m;
      add(i, NegatedIf(x, xBelow));
      add(gone, -NegatedIf(y, yBelow));
      count += static_cast<int>(xBelow) - static_cast<int>(yBelow);
      // The values the centre passes over, where they lie in the window:
      // one step each way taken without a branch (mostly the centre passes
      // over a value at most), then the rest. The marks' bar lies past
      // every window, its whole number 0.
      m = centre_[i];
      const unsigned oldest = static_cast<unsigned>(gone + 1);
      auto inWindow = [oldest, p](int at) { return static_cast<unsigned>(at) - oldest < p; };
      {
        const bool up = order[t].v < m;
        const int at = order[t].at;
        const bool in = up & inWindow(at);
        add(at, -2 * KeptIf(q(at), in));
        count += in;
        t += up;
      }
      while (order[t].v < m) {
        const int at = order[t].at;
        const bool in = inWindow(at);
        add(at, -2 * KeptIf(q(at), in));
        count += in;
        ++t;
      }
      {
        const bool down = !(order[t - 1].v < m);
        t -= down;
        const int at = order[t].at;
        const bool in = down & inWindow(at);
        add(at, 2 * KeptIf(q(at), in));
        count -= in;
      }
      while (!(order[t - 1].v < m)) {
        --t;
        const int at = order[t].at;
        const bool in = inWindow(at);
        add(at, 2 * KeptIf(q(at), in));
        count -= in;
      }
      md_[i] = Deviation<OneBand>(d, 2 * count - p_, m);
    }
  }

  const double* v_;
  const double* centre_;
  int p_;
  double* md_;
  const Units& units_;
  std::vector<int> bands_;  // the group's bands
  std::vector<Entry> merged_;
  std::vector<int64_t> whole_;
  std::vector<unsigned char> band_;
  std::array<__int128, kBands> lessTwice_{};  // S - 2 L of each band, in its units
};

}  // namespace

void WindowMeanDeviation(const Series& v, const Series& centre, int p, Series& md) {
  const int n = std::min(Size(v), Size(centre));
  SizeTo(md, Size(v));
  if (p <= 0 || n < p) return;
  if (p <= kDirectWindow) {
    ScanGroup(v, centre, p, p - 1, n - 1, md);
    return;
  }
  const Units& units = BandUnits();
  std::array<bool, kBands> seen{};
  Groups groups(v, centre, p, md);
  // Block j holds the bars [j p, (j + 1) p); the windows ending at bars
  // (j + 1) p - 1 ... (j + 2) p - 2 draw on blocks j and j + 1 alone.
  Block older, newer;
  older.Take(v, 0, p, units, seen);
  for (int from = 0; from + p <= n; from += p) {
    const int first = from + p - 1;
    newer.Take(v, from + p, std::min(n, from + 2 * p), units, seen);
    groups.Run(first, std::min(n - 1, first + p - 1), older, newer);
    std::swap(older, newer);
  }
}

}  // namespace QN2Func
}  // namespace QN2
