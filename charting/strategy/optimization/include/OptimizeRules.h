#pragma once
// The rules of an optimisation run that do not depend on any window: which
// parameter texts are numbers, the value list of a parameter row, the
// odometer over the value lists, the progress text and bar, and the result
// record of one combination.
#include <cstdint>
#include <string>
#include <vector>

namespace QN2 {
class SysPerformance;
}

namespace sysopt {

// Two doubles are equal when they differ by at most the square root of the
// double machine epsilon (computed once at library start).
double Tolerance();
bool Equal(double a, double b);
// a before b: a < b and the two are not equal.
bool Before(double a, double b);

// Every character a decimal digit, except a '-' in first place and one '.'
// at a later place; the empty text is numeric.
bool IsNumericText(const std::string& text);

// "%.2f" of the value.
std::string Format2(double value);

// The four numbers of a parameter row as the grid holds them.
struct RowRange {
  double current = 0, start = 0, end = 0, step = 0;
};
// The row's values: from start upward by the accumulated step while below
// or equal to the end; the current value alone when start lies above the
// end, the step is not above 0 or the loop gave nothing.
std::vector<std::string> ValueList(const RowRange& row);

using ValueLists = std::vector<std::vector<std::string>>;

// Product of the list sizes (0 when a list is empty or there is none);
// -1 when it does not fit a 32-bit count.
int64_t CombinationCount(const ValueLists& lists);

// The odometer over the value lists: the first row changes fastest.
class CombinationCounter {
 public:
  explicit CombinationCounter(const ValueLists& lists);
  const std::vector<std::string>& Current() const { return current_; }
  int64_t Total() const { return total_; }
  int64_t Done() const { return done_; }
  bool Finished() const { return done_ >= total_; }
  void Advance();

 private:
  const ValueLists& lists_;
  std::vector<std::size_t> indexes_;
  std::vector<std::string> current_;
  int64_t total_ = 0;
  int64_t done_ = 0;
};

// The progress text: the format takes the total first, then the number
// shown. Before combination k (from 0) it shows min(total, k + 2), before
// the first one 1.
std::string ProgressText(const std::string& format, int64_t total, int64_t shown);
// The bar's position 0..100 after `done` of `total` combinations.
int ProgressPosition(int64_t done, int64_t total);

// One evaluated combination: its values and nine performance figures.
struct OptimizeResult {
  std::vector<std::string> values;
  double netProfit = 0;
  int trades = 0;
  double avgProfit = 0;
  double avgLoss = 0;
  double profitFactor = 0;
  double maxAdverseExcursion = 0;
  double percentProfitable = 0;
  int consecutiveWins = 0;
  int consecutiveLosses = 0;
  friend bool operator==(const OptimizeResult&, const OptimizeResult&) = default;
};
OptimizeResult MakeResult(const std::vector<std::string>& values, const QN2::SysPerformance& performance);
// The nine figures in the report's column order.
std::vector<double> Figures(const OptimizeResult& result);

}  // namespace sysopt
