#pragma once
// Sums and extremes of the last n values of a series in constant time per
// value, with the same results as a scan of the whole window.
//
// The series is cut into blocks of n values. A window of n values ending
// in block b + 1 is the tail of block b plus the head of block b + 1; the
// tails of a block are gathered once, from its right end, when the block
// is complete, and the head is gathered as the values arrive. No value is
// ever taken back out of a running total, so a sum has the rounding of a
// direct sum of the window and does not drift over a long series, and an
// extreme is exactly the one a scan finds.
#include <cmath>
#include <limits>
#include <vector>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

// How a window gathers its values: `Value` is what a part of the window
// holds; `Left` adds a value on the right of a head, `Right` one on the
// left of a tail, `Join` puts a tail before a head.
template <typename Rule>
class SlidingWindow {
 public:
  using Value = typename Rule::Value;
  using Input = typename Rule::Input;

  explicit SlidingWindow(int n) : n_(n < 1 ? 1 : n), values_(static_cast<std::size_t>(n_)), tails_(values_.size()) {}

  // Takes the next value (at series index `at`) and returns the window of
  // the last n values, or of all values while there are fewer than n.
  Value Push(Input v, int at) {
    values_[static_cast<std::size_t>(k_)] = {v, at};
    head_ = k_ == 0 ? Rule::Left(Rule::Empty(), v, at) : Rule::Left(head_, v, at);
    const Value window = full_ && k_ + 1 < n_ ? Rule::Join(tails_[static_cast<std::size_t>(k_) + 1], head_) : head_;
    if (++k_ == n_) CloseBlock();
    return window;
  }

 private:
  struct Entry {
    Input v;
    int at;
  };

  void CloseBlock() {
    Value tail = Rule::Empty();
    for (int j = n_ - 1; j >= 0; --j) {
      const Entry& e = values_[static_cast<std::size_t>(j)];
      tail = tails_[static_cast<std::size_t>(j)] = Rule::Right(tail, e.v, e.at);
    }
    full_ = true;
    k_ = 0;
  }

  int n_;
  std::vector<Entry> values_;  // the current block
  std::vector<Value> tails_;   // tails_[j]: the previous block from offset j on
  Value head_{};
  int k_ = 0;
  bool full_ = false;
};

// Sum of the window beside the sum of its magnitudes: any order of adding
// n values rounds within (n - 1) units in the last place of the latter, so
// the two tell whether a block sum and a scan can differ visibly.
struct SumMagnitudeRule {
  using Input = double;
  struct Value {
    double sum = 0;
    double magnitude = 0;
  };
  static Value Empty() { return {}; }
  static Value Left(Value acc, double v, int) { return {acc.sum + v, acc.magnitude + std::fabs(v)}; }
  static Value Right(Value acc, double v, int) { return {v + acc.sum, std::fabs(v) + acc.magnitude}; }
  static Value Join(Value tail, Value head) { return {tail.sum + head.sum, tail.magnitude + head.magnitude}; }
};

// Highest value and its bar; ties keep the later bar. Values that compare
// false with everything (NaN) never win, as in a scan with `>`.
struct HighestRule {
  using Input = double;
  struct Value {
    double v = -std::numeric_limits<double>::infinity();
    int at = -1;
  };
  static Value Empty() { return {}; }
  static Value Left(Value acc, double v, int at) { return v >= acc.v ? Value{v, at} : acc; }
  static Value Right(Value acc, double v, int at) { return v > acc.v ? Value{v, at} : acc; }
  static Value Join(Value tail, Value head) { return head.v >= tail.v ? head : tail; }
};

// Lowest value and its bar; ties keep the later bar. NaN never wins, nor
// the no-value mark where a scan passes over it (SkipNoValue).
template <bool SkipNoValue>
struct LowestRule {
  using Input = double;
  struct Value {
    double v = std::numeric_limits<double>::infinity();
    int at = -1;
  };
  static bool Skipped(double v) { return SkipNoValue && v == NO_VALUE; }
  static Value Empty() { return {}; }
  static Value Left(Value acc, double v, int at) { return !Skipped(v) && v <= acc.v ? Value{v, at} : acc; }
  static Value Right(Value acc, double v, int at) { return !Skipped(v) && v < acc.v ? Value{v, at} : acc; }
  static Value Join(Value tail, Value head) { return head.v <= tail.v ? head : tail; }
};

// WindowHighest(v, i, n, seed) from the window's highest value (never NaN).
inline double HighestFrom(double window, double seed) { return window > seed ? window : seed; }

// WindowLowest(v, i, n, seed) from the window's lowest value: a scan stops
// for good at the no-value mark, so the mark wins wherever it is met before
// anything lower. Values below the mark are not prices; for them the scan
// itself decides.
inline double LowestFrom(double window, double seed, const Series& v, int i, int n) {
  if (seed != seed || seed == NO_VALUE) return seed;
  const double lowest = window < seed ? window : seed;
  if (lowest >= NO_VALUE) return lowest;
  return WindowLowest(v, i, n, seed);
}

}  // namespace QN2Func
}  // namespace QN2
