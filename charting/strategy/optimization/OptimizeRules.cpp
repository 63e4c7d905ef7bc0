/*
 * Turns the start, end and step of parameter rows into lists of value texts and walks through
 * their combinations, taking one value from each list. ValueList makes the list of one row,
 * CombinationCount sizes the product of the lists, and CombinationCounter steps through it.
 * MakeResult then pairs the values of a combination with its performance figures. Too many
 * combinations are reported as -1, which the counter treats as nothing to run.
 */
#include "OptimizeRules.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "SysPerformance.h"

namespace sysopt {
namespace {

// An absolute tolerance of about 1.5e-8, not scaled to the size of the compared values.
const double g_tolerance = std::sqrt(std::numeric_limits<double>::epsilon());

}  // namespace

double Tolerance() { return g_tolerance; }

bool Equal(double a, double b) { return std::fabs(a - b) <= g_tolerance; }

bool Before(double a, double b) { return a < b && !Equal(a, b); }

// A minus may stand only first and a point anywhere but first: "-1.5" passes, ".5" and "1.2.3" do
// not. Empty text passes.
bool IsNumericText(const std::string& text) {
  bool dot = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0) continue;
    if (c == '.' && i > 0 && !dot) {
      dot = true;
      continue;
    }
    return false;
  }
  return true;
}

std::string Format2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::vector<std::string> ValueList(const RowRange& row) {
  const std::string current = Format2(row.current);
  // Written as !(step > 0) so that a NaN step also falls back to the current value.
  if ((!Equal(row.start, row.end) && row.start > row.end) || !(row.step > 0)) return {current};
  std::vector<std::string> values;
  // The sum accumulates as the user's steps do; the tolerance takes in the
  // last value that rounding put just above the end.
  for (double v = row.start; v < row.end || Equal(v, row.end); v += row.step) values.push_back(Format2(v));
  // Reached when a bound is NaN, which fails both comparisons of the loop.
  if (values.empty()) values.push_back(current);
  return values;
}

int64_t CombinationCount(const ValueLists& lists) {
  if (lists.empty()) return 0;
  int64_t total = 1;
  for (const auto& list : lists) {
    if (list.empty()) return 0;
    total *= static_cast<int64_t>(list.size());
    // Checked after each factor, before the product can outgrow 64 bits.
    if (total > std::numeric_limits<int32_t>::max()) return -1;
  }
  return total;
}

CombinationCounter::CombinationCounter(const ValueLists& lists) : lists_(lists) {
  total_ = CombinationCount(lists);
  if (total_ <= 0) {
    total_ = 0;
    return;
  }
  indexes_.assign(lists.size(), 0);
  for (const auto& list : lists) current_.push_back(list.front());
}

void CombinationCounter::Advance() {
  ++done_;
  if (done_ >= total_) {
    indexes_.clear();
    current_.clear();
    return;
  }
  ++indexes_[0];
  // Carries like an odometer whose first wheel turns fastest: lists of 2 and 3 values give indexes
  // (0,0), (1,0), (0,1), (1,1), (0,2), (1,2).
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i] == lists_[i].size()) {
      indexes_[i] = 0;
      if (i + 1 < indexes_.size()) ++indexes_[i + 1];
    }
    current_[i] = lists_[i][indexes_[i]];
  }
}

std::string ProgressText(const std::string& format, int64_t total, int64_t shown) {
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(total), static_cast<int>(shown));
  return text;
}

int ProgressPosition(int64_t done, int64_t total) {
  if (total <= 0) return 0;
  return static_cast<int>(done * 100 / total);
}

OptimizeResult MakeResult(const std::vector<std::string>& values, const QN2::SysPerformance& p) {
  OptimizeResult r;
  r.values = values;
  r.netProfit = p.netProfit;
  r.trades = p.totalTrades;
  r.avgProfit = p.avgProfit;
  r.avgLoss = p.avgLoss;
  r.profitFactor = p.profitFactor;
  r.maxAdverseExcursion = p.maxAdverseExcursion;
  r.percentProfitable = p.percentProfit;
  r.consecutiveWins = p.maxConsecWinners;
  r.consecutiveLosses = p.maxConsecLosers;
  return r;
}

std::vector<double> Figures(const OptimizeResult& r) {
  return {r.netProfit,          static_cast<double>(r.trades),
          r.avgProfit,          r.avgLoss,
          r.profitFactor,       r.maxAdverseExcursion,
          r.percentProfitable,  static_cast<double>(r.consecutiveWins),
          static_cast<double>(r.consecutiveLosses)};
}

}  // namespace sysopt
