// Mean absolute deviation of every window of p values about a centre given
// per bar, in O(log p) per bar whatever the period.
//
// The windows ending in a run of bars are served from an index of the
// run's values ordered by value: a Fenwick tree over their ranks holds the
// count and the sum of the values in the current window. With k values of
// the window below the centre m, their sum L and the window's sum S, the
// sum of |x - m| is S - 2 L + (2 k - p) m. The sums are kept as
// double-double (a value and its rounding error), so the cancellation in
// that difference leaves the result as exact as a direct sum of the
// distances: the two agree to within the direct sum's own rounding.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "FuncCommon.h"

namespace QN2 {
namespace QN2Func {

namespace {

// Windows of up to this many values are summed directly: a scan is
// cheaper than the index there.
constexpr int kDirectWindow = 64;

// The direct sum, term by term as the centre is defined.
double ScanDeviation(const Series& v, double centre, int i, int p) {
  double md = 0.0;
  for (int k = std::max(0, i - p + 1); k <= i; ++k) md += std::fabs(v[k] - centre) / p;
  return md;
}

class RankIndex {
 public:
  void Reset(int size) { nodes_.assign(static_cast<std::size_t>(size) + 1, Node{}); }
  // Adds (sign +1) or takes out (sign -1) value x at rank r.
  void Change(int r, double x, int sign) {
    const int size = static_cast<int>(nodes_.size()) - 1;
    const double signed_x = sign * x;
    for (int j = r + 1; j <= size; j += j & -j) {
      Node& node = nodes_[static_cast<std::size_t>(j)];
      node.count += sign;
      AddTo(node.sum, signed_x);
    }
  }
  // Count and sum of the values at ranks below r.
  void Below(int r, int& count, Wide& sum) const {
    count = 0;
    sum = Wide{};
    for (int j = r; j > 0; j -= j & -j) {
      const Node& node = nodes_[static_cast<std::size_t>(j)];
      count += node.count;
      AddTo(sum, node.sum);
    }
  }

 private:
  struct Node {
    Wide sum;
    int count = 0;
  };
  std::vector<Node> nodes_;
};

// The number of values of the ascending `sorted` below m, starting from
// `from`, the count for the bar before: an average moves little from bar
// to bar, so a few steps usually reach it; farther off, a binary search
// of the part beyond.
int CountBelow(const std::vector<double>& sorted, double m, int from) {
  constexpr int kSteps = 4;
  const int size = static_cast<int>(sorted.size());
  int at = from;
  if (at < size && sorted[static_cast<std::size_t>(at)] < m) {
    for (int step = 0; step < kSteps; ++step) {
      if (++at == size || !(sorted[static_cast<std::size_t>(at)] < m)) return at;
    }
    return static_cast<int>(std::lower_bound(sorted.begin() + at, sorted.end(), m) - sorted.begin());
  }
  for (int step = 0; step < kSteps; ++step) {
    if (at == 0 || sorted[static_cast<std::size_t>(at) - 1] < m) return at;
    --at;
  }
  return static_cast<int>(std::lower_bound(sorted.begin(), sorted.begin() + at, m) - sorted.begin());
}

}  // namespace

void WindowMeanDeviation(const Series& v, const Series& centre, int p, Series& md) {
  const int n = std::min(Size(v), Size(centre));
  SizeTo(md, Size(v));
  if (p <= 0 || n < p) return;
  if (p <= kDirectWindow) {
    for (int i = p - 1; i < n; ++i) md[i] = ScanDeviation(v, centre[i], i, p);
    return;
  }
  // Runs of 2p bars: each run's index orders its 3p - 1 values once.
  const int run = 2 * p;
  std::vector<std::pair<double, int>> order;
  std::vector<double> sorted;
  std::vector<int> rank;
  RankIndex index;
  for (int first = p - 1; first < n; first += run) {
    const int last = std::min(n, first + run) - 1;
    const int from = first - p + 1;
    const int length = last - from + 1;
    bool indexable = true;
    for (int k = from; k <= last && indexable; ++k) indexable = ProductFits(v[k]);
    for (int i = first; i <= last && indexable; ++i) indexable = ProductFits(centre[i]);
    if (!indexable) {
      // NaN cannot be ordered and infinities do not cancel: summed directly.
      for (int i = first; i <= last; ++i) md[i] = ScanDeviation(v, centre[i], i, p);
      continue;
    }
    order.resize(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k) order[static_cast<std::size_t>(k)] = {v[from + k], k};
    std::sort(order.begin(), order.end());
    sorted.resize(order.size());
    rank.resize(order.size());
    for (int r = 0; r < length; ++r) {
      sorted[static_cast<std::size_t>(r)] = order[static_cast<std::size_t>(r)].first;
      rank[static_cast<std::size_t>(order[static_cast<std::size_t>(r)].second)] = r;
    }
    index.Reset(length);
    int below = length / 2;
    Wide total;
    for (int k = from; k < first; ++k) {
      index.Change(rank[static_cast<std::size_t>(k - from)], v[k], 1);
      AddTo(total, v[k]);
    }
    for (int i = first; i <= last; ++i) {
      index.Change(rank[static_cast<std::size_t>(i - from)], v[i], 1);
      AddTo(total, v[i]);
      const double m = centre[i];
      below = CountBelow(sorted, m, below);
      int k = 0;
      Wide lower;
      index.Below(below, k, lower);
      // S - 2 L + (2 k - p) m, the product taken exactly.
      const double c = static_cast<double>(2 * k - p);
      Wide sum = total;
      AddTo(sum, Scaled(lower, -2));
      AddTo(sum, Product(c, m));
      md[i] = std::max(0.0, sum.hi + sum.lo) / p;
      const int gone = i - p + 1;
      index.Change(rank[static_cast<std::size_t>(gone - from)], v[gone], -1);
      AddTo(total, -v[gone]);
    }
  }
}

}  // namespace QN2Func
}  // namespace QN2
