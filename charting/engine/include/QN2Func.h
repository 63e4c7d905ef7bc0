#pragma once
// Built-in technical-analysis routines over whole series (one double per
// bar, oldest first): moving averages, window functions, and calculators
// that fill result series from a price series or from another series.
// Every routine sizes its own outputs, so an output vector may be passed in
// empty; elements already present keep their values unless a routine writes
// them. Periods of 0 or below never make a routine write outside its
// vectors: where a period makes no sense the outputs stay as sized.
#include <vector>

namespace QN2 {

class OHLCData;

namespace QN2Func {

using Series = std::vector<double>;

// Window functions: i is the last index of the window, n its length.
double WindowHighest(const Series& v, int i, int n, double seed);
double WindowLowest(const Series& v, int i, int n, double seed);  // NO_VALUE wins and stays
double RangeSum(const Series& v, int from, int to);               // NO_VALUE if any is NO_VALUE
int WindowHighestIndex(const Series& v, int i, int n, double seed);  // ties keep the later bar
int WindowLowestIndex(const Series& v, int i, int n, double seed);   // NO_VALUE values skipped

// Moving averages behind one interface; created on the stack.
struct MA {
  virtual ~MA() = default;
  virtual void Calc(const Series& in, Series& out, int period, int warmup) const = 0;
};
struct SMA : MA {  // first value at period - 1; earlier elements untouched
  void Calc(const Series& in, Series& out, int period, int warmup) const override;
};
struct EMA : MA {  // starts from the first value; k = 2 / (period + 1)
  void Calc(const Series& in, Series& out, int period, int warmup) const override;
};

// Directional movement (Wilder); the first DI value lies at index p + 1.
struct PlusDI { void Calc(const OHLCData& series, Series& out, int p); };
struct MinusDI { void Calc(const OHLCData& series, Series& out, int p); };
struct ADX {
  Series dx;
  void Calc(const Series& plusDI, const Series& minusDI, Series& out, int p);
  // Both indexes of the bars and their ADX in one pass: the very values of
  // PlusDI, MinusDI and then the call above, at about the cost of one.
  void Calc(const OHLCData& series, Series& plusDI, Series& minusDI, Series& out, int p);
};
struct ParabolicSAR { void Calc(const OHLCData& series, Series& out, double step, double maxFactor); };

// ZigZag and its turning points; -1e38 marks "no peak/trough here".
void ZigZagLine(Series& out, int a, double va, int b, double vb);
struct PeakMarks { void Calc(const Series& in, Series& out, int w); };
struct TroughMarks { void Calc(const Series& in, Series& out, int w); };
struct ZigZag { Series peaks, troughs; void Calc(const Series& high, const Series& low, Series& out, double pct); };
struct PeakValue { Series z, marks; void Calc(const Series& high, const Series& low, Series& out, int n, double pct); };
struct TroughValue { Series z, marks; void Calc(const Series& high, const Series& low, Series& out, int n, double pct); };
struct PeakBars { Series z, marks; void Calc(const Series& high, const Series& low, Series& out, int n, double pct); };
struct TroughBars { Series z, marks; void Calc(const Series& high, const Series& low, Series& out, int n, double pct); };

// Calculators over a price series (priceId as OHLCData::PriceVec).
struct EaseOfMovement { Series range, mid; void Calc(const OHLCData& series, Series& out); };
struct Envelope { void Calc(const OHLCData& series, Series& mid, Series& upper, Series& lower, int p, double pct, int priceId); };
struct StochasticK { void Calc(const OHLCData& series, Series& out, int n); };
struct WilliamsR { void Calc(const OHLCData& series, Series& out, int n); };
struct AverageTrueRange { Series tr; void Calc(const OHLCData& series, Series& out, int p); };
struct BollingerBands {
  Series typical, sd;
  std::vector<long long> sums;  // the window sums of a stretch, bar by bar
  void Calc(const OHLCData& series, Series& mid, Series& upper, Series& lower, int p, double width);
};
struct CCI { Series typical, avg, deviation; void Calc(const OHLCData& series, Series& out, int p); };
struct AccumulationDistribution { void Calc(const OHLCData& series, Series& out); };
struct Disparity { Series avg; void Calc(const OHLCData& series, Series& out, int p); };
struct MACD {
  Series e1, e2;
  void Calc(const OHLCData& series, Series& out, int p1, int p2);
  // The MACD and its signal line in one pass: the very values of the call
  // above and then of EMA over its output with period p3 and warm-up 0.
  void Calc(const OHLCData& series, Series& out, Series& signal, int p1, int p2, int p3);
};
struct MassIndex { Series r, e1, e2, ratio; void Calc(const OHLCData& series, Series& out, int n); };
struct OnBalanceVolume { void Calc(const OHLCData& series, Series& out); };
struct PriceOscillator { Series s1, s2; void Calc(const OHLCData& series, Series& out, int p1, int p2, int priceId); };
struct PriceVolumeTrend { void Calc(const OHLCData& series, Series& out); };
struct RSI { Series up, down; void Calc(const OHLCData& series, Series& out, int p); };
struct EMAMomentum { Series e; void Calc(const OHLCData& series, Series& out, int p); };
struct TRIX { Series e1, e2, e3; void Calc(const OHLCData& series, Series& out, int p); };

// Calculators over a series of values.
struct MovingSum { void Calc(const Series& in, Series& out, int n); };
struct MovingHighest { void Calc(const Series& in, Series& out, int n); };  // n <= 0: whole history
struct MovingLowest { void Calc(const Series& in, Series& out, int n); };
struct BarsSinceHighest { void Calc(const Series& in, Series& out, int n); };
struct BarsSinceLowest { void Calc(const Series& in, Series& out, int n); };
struct Difference { void Calc(const Series& in, Series& out); };
struct RateOfChange { void Calc(const Series& in, Series& out, int n); };
struct LinearRegressionSlope { void Calc(const Series& in, Series& out, int p); };
struct UpDownAverage { void Calc(const Series& in, Series& up, Series& down, int n); };
struct PercentPositive { void Calc(const Series& ref, const Series& v, Series& out, int n); };
struct StdDeviation { void Calc(const Series& in, const Series& mean, Series& out, int n); };
// Runs are consecutive bars with lo <= cond <= hi.
struct RunHighest { void Calc(const Series& in, Series& out, const Series& cond, double lo, double hi); };
struct RunLowest { void Calc(const Series& in, Series& out, const Series& cond, double lo, double hi); };
struct RunFirst { void Calc(const Series& in, Series& out, const Series& cond, double lo, double hi); };
struct RunLast { void Calc(const Series& in, Series& out, const Series& cond, double lo, double hi); };
struct ConstantFill { void Calc(const Series& in, Series& out, int n); };  // n = 0: all NO_VALUE

// Day helpers: only for Minute and Second series (others leave out as is).
struct BarDates { void Calc(const OHLCData& series, Series& out); };  // YYYYMMDD, local time
struct DayOpen { void Calc(const OHLCData& series, Series& out); };
struct DayHigh { void Calc(const OHLCData& series, Series& out); };
struct DayLow { void Calc(const OHLCData& series, Series& out); };
struct DayClose { void Calc(const OHLCData& series, Series& out); };
struct BarsInDay { void Calc(const OHLCData& series, Series& out); };
struct PrevDayOpen { void Calc(const OHLCData& series, Series& out); };
struct PrevDayHigh { void Calc(const OHLCData& series, Series& out); };
struct PrevDayLow { void Calc(const OHLCData& series, Series& out); };
struct PrevDayClose { void Calc(const OHLCData& series, Series& out); };
struct PrevDayOHLC {
  void Calc(const OHLCData& series, Series& dates, Series& open, Series& high, Series& low, Series& close);
};

// The open, high, low and close of the bars whose time lies in [from, to].
struct TimeWindowOpen { void Calc(const OHLCData& series, Series& out, double from, double to); };
struct TimeWindowHigh { void Calc(const OHLCData& series, Series& out, double from, double to); };
struct TimeWindowLow { void Calc(const OHLCData& series, Series& out, double from, double to); };
struct TimeWindowClose { void Calc(const OHLCData& series, Series& out, double from, double to); };

}  // namespace QN2Func
}  // namespace QN2
