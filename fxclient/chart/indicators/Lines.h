#pragma once
// Arithmetic over result lines that several indicator families share: one
// line averaged into another, and the highest and lowest of a sliding
// window of bars.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Plot.h"
#include "PriceBar.h"
#include "Series.h"

namespace kve {

// The first bar of an average of period p by method over a line whose
// first value is at bar f: exponential averages start one bar later.
inline int AverageStart(int f, int p, int method) { return method == 4 ? f + p : f + p - 1; }

// Averages the values of `src` (first value at bar f) into `dst` over
// [start, end) with period p: method 1 weighted, 4 exponential, any other
// simple. Points of `dst` before its first bar are empty; returns that bar.
int AverageLine(CDOPlotLine* src, int f, CDOPlotLine* dst, int p, int method, int start, int end);

inline bool HasPoint(const CDOPlotLine* line, int i) { return line->m_arrData[i].nFlag & 1; }
inline double PointOf(const CDOPlotLine* line, int i) { return line->m_arrData[i].dValue; }
inline void PutPoint(CDOPlotLine* line, int i, double v) {
  line->m_arrData[i].nFlag |= 1;
  line->m_arrData[i].dValue = v;
}
inline void ClearPoint(CDOPlotLine* line, int i) {
  line->m_arrData[i].nFlag = 0;
  line->m_arrData[i].dValue = 0.0;
}
// The end of a computation: no further than the bars and every line.
inline int ClipEnd(int end, const PriceBars& bars, std::initializer_list<CDOPlotLine*> lines) {
  end = std::min(end, static_cast<int>(bars.GetSize()));
  for (CDOPlotLine* l : lines) end = std::min(end, l->GetDataSize());
  return end;
}

// Empties [from, to) clipped to the line.
void ClearPoints(CDOPlotLine* line, int from, int to);

// The highest high and lowest low of the last p bars that hold data (not
// placeholders), through monotonic queues of bar indices, so a scan costs
// the same for any period. Of equal highs (lows) the latest is kept.
class WindowExtremes {
 public:
  WindowExtremes(const PriceBars& bars, int period, int highCode = PRICE_HIGH, int lowCode = PRICE_LOW)
      : m_bars(bars), m_nPeriod(period), m_nHigh(highCode), m_nLow(lowCode) {}
  // Takes bar b in; bars must come in ascending order.
  void Add(int b);
  // The window ending at bar b (the last added): false when no bar of it
  // holds data.
  bool HighLow(int b, double& high, double& low, int* highBar = nullptr, int* lowBar = nullptr);

 private:
  const PriceBars& m_bars;
  int m_nPeriod, m_nHigh, m_nLow;
  std::vector<int> m_hi, m_lo;
  size_t m_nHiHead = 0, m_nLoHead = 0;
};

// Reads a double parameter (its default when it has no value); false when
// the parameter is missing.
bool ReadDoubleParam(CDOSeries& series, const char* name, double& value);
// Resets a parameter to its default text and reads it again.
void ResetDoubleParam(CDOSeries& series, const char* name, double& value);

// True for a bar that holds data and is not a placeholder.
inline bool Usable(const _ST_DODPB& bar) { return (bar.dwFlag & PB_DATA) && !(bar.dwFlag & PB_PLACEHOLDER); }

}  // namespace kve
