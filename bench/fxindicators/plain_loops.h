#pragma once
// Each indicator's lines computed by a free function over plain arrays of
// bar values, with the algorithm the series uses (running sums, running
// weighted sums, monotonic queues, one pass per line): the yardstick the
// series' reload is measured against.
#include <vector>

namespace kvebench {

// The bar values as packed arrays, one value a bar.
struct PlainBars {
  std::vector<double> open, high, low, close, volume, amount, credit1, credit2;
};

// The result lines, each as long as the bars; a loop writes as many as the
// series has lines.
using PlainLines = std::vector<std::vector<double>>;

// Computes code's lines with every period parameter at p (the second
// period of a pair at half of it). False for a code without a loop.
bool PlainLoop(int code, int p, const PlainBars& bars, PlainLines& lines);

}  // namespace kvebench
