// RSI and the stochastic and Williams %R oscillators.
//
// Each is a sum or an extreme over the last n bars, taken as SlidingWindow
// takes it: the bars are cut into blocks of n, a window is the tail of the
// block before (gathered once from its right end) joined to the head of
// its own block (gathered as the bars arrive). The blocks are walked here
// in plain loops over the price arrays instead of through the window
// object: no index carried beside each value, no copy of the values, and
// the choices made without branches (Branchless.h), so the values are the
// window's to the bit and the cost is a few instructions a bar.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Branchless.h"
#include "FuncCommon.h"
#include "SlidingWindow.h"

namespace QN2 {
namespace QN2Func {

namespace {

// The rise and the fall of bar j, as std::max(d, 0.0) gives them (a NaN
// move stays NaN, -0.0 stays -0.0).
struct Move {
  double rise;
  double fall;
};

inline Move MoveAt(const double* in, int j) {
  return {Larger(0.0, in[j] - in[j - 1]), Larger(0.0, in[j - 1] - in[j])};
}

// up[j] = up[j] / n and down[j] = down[j] / n over [from, to), and with
// rsi: rsi[j] = up * 100 / (up + down), 0.0 where that sum is 0. Two bars
// at a time: the divisions are the work here, and a divider takes two
// lanes in about the time of one.
void AverageMoves(double* up, double* down, double* rsi, int from, int to, double n) {
  const DoublePair period = {n, n};
  const DoublePair hundred = {100.0, 100.0};
  int j = from;
  for (; j + 2 <= to; j += 2) {
    DoublePair u, d;
    std::memcpy(&u, up + j, sizeof u);
    std::memcpy(&d, down + j, sizeof d);
    u /= period;
    d /= period;
    std::memcpy(up + j, &u, sizeof u);
    std::memcpy(down + j, &d, sizeof d);
    if (rsi == nullptr) continue;
    const DoublePair strength = QuotientOrZero(u * hundred, u + d);
    std::memcpy(rsi + j, &strength, sizeof strength);
  }
  for (; j < to; ++j) {
    up[j] /= n;
    down[j] /= n;
    if (rsi == nullptr) continue;
    const double sum = up[j] + down[j];
    rsi[j] = sum == 0.0 ? 0.0 : up[j] * 100 / sum;
  }
}

// The averages of the last n rises and falls of `in` (NO_VALUE before bar
// n), and with rsi the relative strength from bar n on. Each window's sums
// are added as SlidingWindow<SumPairRule> adds them, so a window without a
// rise sums to exactly 0.
void UpDownPass(const Series& in, Series& up, Series& down, int n, double* rsi) {
  const int size = Size(in);
  if (n <= 0 || size < n + 1) {
    up.assign(size, NO_VALUE);
    down.assign(size, NO_VALUE);
    return;
  }
  // Every bar from n on is written below; only the ones before are filled.
  up.resize(static_cast<std::size_t>(size));
  down.resize(static_cast<std::size_t>(size));
  std::fill(up.begin(), up.begin() + n, NO_VALUE);
  std::fill(down.begin(), down.begin() + n, NO_VALUE);
  const double* v = in.data();
  double* sumUp = up.data();
  double* sumDown = down.data();
  // The sums are written first and averaged in runs of this many bars,
  // while they are still in the cache.
  constexpr int kRun = 512;
  // The first block, bars 1 .. n, is a window of its own at bar n.
  Move head{0.0, 0.0};
  for (int j = 1; j <= n; ++j) {
    const Move m = MoveAt(v, j);
    head = {head.rise + m.rise, head.fall + m.fall};
  }
  sumUp[n] = head.rise;
  sumDown[n] = head.fall;
  int averaged = n;
  std::vector<Move> tails(static_cast<std::size_t>(n) + 1, Move{0.0, 0.0});
  for (int start = n + 1; start < size; start += n) {
    // tails[k]: the block before from its k-th bar on.
    Move tail{0.0, 0.0};
    for (int k = n - 1; k >= 0; --k) {
      const Move m = MoveAt(v, start - n + k);
      tail = {m.rise + tail.rise, m.fall + tail.fall};
      tails[static_cast<std::size_t>(k)] = tail;
    }
    const int end = std::min(size, start + n);
    head = {0.0, 0.0};
    // The last bar of a block is the block itself (tails[n] is not read).
    for (int j = start; j < end; ++j) {
      const Move m = MoveAt(v, j);
      head = {head.rise + m.rise, head.fall + m.fall};
      const Move& t = tails[static_cast<std::size_t>(j - start + 1)];
      const bool whole = j - start + 1 == n;
      sumUp[j] = whole ? head.rise : t.rise + head.rise;
      sumDown[j] = whole ? head.fall : t.fall + head.fall;
    }
    if (end - averaged >= kRun || end == size) {
      AverageMoves(sumUp, sumDown, rsi, averaged, end, n);
      averaged = end;
    }
  }
  if (averaged < size) AverageMoves(sumUp, sumDown, rsi, averaged, size, n);
}

// The head of a window of highs taking bar v, v >= acc ? v : acc, or of
// lows, v <= acc ? v : acc: the later of equal values, never a NaN.
template <bool Highs>
inline double TakeIntoHead(double acc, double v) {
  const DoublePair x = {v}, a = {acc};
  return Select(Highs ? x >= a : x <= a, x, a)[0];
}

// Stochastic %K, or Williams %R, over n bars: the highest high and lowest
// low of each window as SlidingWindow<HighestRule> and
// SlidingWindow<LowestRule<false>> find them (heads take the later of
// equal values, tails and joins as those rules do), then the close's place
// between them.
void RangePosition(const OHLCData& series, Series& out, int n, bool williams) {
  const Bars b(series);
  const int size = b.length;
  SizeTo(out, size);
  if (n < 1 || size < n) {
    if (williams) std::fill(out.begin(), out.end(), 0.0);
    return;
  }
  // %R is 0.0 before its first bar; every bar from n - 1 on is written.
  if (williams) std::fill(out.begin(), out.begin() + (n - 1), 0.0);
  const double* high = b.high.data();
  const double* low = b.low.data();
  const double* close = b.close.data();
  double* result = out.data();
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<double> tailHigh(static_cast<std::size_t>(n) + 1, -kNone);
  std::vector<double> tailLow(static_cast<std::size_t>(n) + 1, kNone);
  for (int start = 0; start < size; start += n) {
    if (start > 0) {
      double th = -kNone;
      double tl = kNone;
      for (int k = n - 1; k >= 0; --k) {
        th = tailHigh[static_cast<std::size_t>(k)] = Larger(high[start - n + k], th);
        tl = tailLow[static_cast<std::size_t>(k)] = Smaller(low[start - n + k], tl);
      }
    }
    const int end = std::min(size, start + n);
    double hh = -kNone;
    double ll = kNone;
    for (int i = start; i < end; ++i) {
      hh = TakeIntoHead<true>(hh, high[i]);
      ll = TakeIntoHead<false>(ll, low[i]);
      if (i < n - 1) continue;
      // The first block and the last bar of each block are heads alone;
      // tails[n] holds the empty tail, which a join leaves as it is.
      const std::size_t k = static_cast<std::size_t>(i - start + 1);
      const double windowHigh = start > 0 ? Larger(tailHigh[k], hh) : hh;
      const double windowLow = start > 0 ? Smaller(tailLow[k], ll) : ll;
      const double c = close[i];
      const double highest = HighestFrom(windowHigh, c);
      const double lowest = LowestFrom(windowLow, c, b.low, i, n);
      const double range = highest - lowest;
      if (highest == lowest) {
        result[i] = 0.0;
      } else if (williams) {
        result[i] = (highest - c) / range * (-100);
      } else {
        result[i] = (c - lowest) / range * 100;
      }
    }
  }
}

}  // namespace

void UpDownAverage::Calc(const Series& in, Series& up, Series& down, int n) { UpDownPass(in, up, down, n, nullptr); }

void RSI::Calc(const OHLCData& series, Series& out, int p) {
  const Bars b(series);
  const int n = Size(b.close);
  SizeTo(out, n);
  if (n == 0) return;
  UpDownPass(b.close, up, down, p, p >= 1 ? out.data() : nullptr);
}

void StochasticK::Calc(const OHLCData& series, Series& out, int n) { RangePosition(series, out, n, false); }

void WilliamsR::Calc(const OHLCData& series, Series& out, int n) { RangePosition(series, out, n, true); }

}  // namespace QN2Func
}  // namespace QN2
