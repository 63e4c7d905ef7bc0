#pragma once
// Each indicator's lines computed by a free function over plain arrays of
// bar values, as a C loop of its formula computes them, with no engine
// code: window sums run (the mean deviation of CCI and the Sonar fit sum
// their window at each bar, as their formulas need), a window's highest
// and lowest are kept with their bar and scanned again when it leaves,
// arrays are indexed through plain pointers; the indicators of the speed
// goals in one pass over the bars. The yardstick the series' reload is
// measured against, its values checked against the series' point by point.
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

// The code's loop does the series' arithmetic in the series' order, so the
// two agree to the bit (others within rounding).
bool SameToTheBit(int code);

// The non-time charts' records, as plain structures.
struct PlainRecords {
  struct Line {  // a Kagi line, a three-line-break line or a P&F column
    double top = 0, bottom = 0;
    int dir = 0, bar = -1;
    std::vector<double> prices;  // Kagi and point and figure
    std::vector<double> boxes;   // point and figure: each box's bottom
  };
  std::vector<Line> lines;
  std::vector<double> closeAvg, volumeAvg;  // reversal cycle
};

// The non-time series of code built over the bars: Kagi turning at
// `reversal`, point and figure with boxes of `box` and a turn of three
// boxes, three-line break and reversal cycle over p. False for a code
// without a loop.
bool PlainNonTime(int code, int p, double reversal, double box, const PlainBars& bars, PlainRecords& out);

// Volume by price over every bar: `bands` bands between the lowest low and
// the highest high, each with `slices` time slices; profile[band][0] is the
// band's volume, profile[band][1 + slice] the slice's.
bool PlainVolumeByPrice(int bands, int slices, const PlainBars& bars, std::vector<std::vector<double>>& profile);

}  // namespace kvebench
