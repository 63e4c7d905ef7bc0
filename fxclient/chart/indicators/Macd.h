#pragma once
// MACD (two exponential averages, their difference, its signal line and the
// oscillator between them) and the comparison chart (every reference series
// as a percentage of its own first close).
#include <algorithm>

#include "Averages.h"
#include "Indicator.h"
#include "Lines.h"

namespace kve {
// The exponential procedure over v(b) on one line; returns its first bar.
// A template, so the value read of each bar is inlined into the pass; over
// a packed view (Values) the pass is one plain run where the values lie
// side by side.
template <class V>
int EmaLine(CDOPlotLine* line, int firstValid, int start, int end, int p, const V& v) {
  const int first = firstValid + p;
  end = std::min(end, line->GetDataSize());
  for (int i = std::max(start, 0); i < std::min(first, end); ++i) line->m_arrData[i] = _ST_DODPL{};
  const int from = std::max(start, first);
  if (p < 1 || from >= end) return first;
  double last = 0;
  if (from == first) {
    for (int b = from - p; b < from; ++b) last += v(b);
    last /= p;
  } else {
    last = PointOf(line, from - 1);
  }
  const double k = 2.0 / (p + 1);
  ExponentialRun(line, from, end, last, k, v);
  return first;
}

// O = A - B where both are present, from the later of their first bars.
int LineDiff(CDOPlotLine* a, int firstA, CDOPlotLine* b, int firstB, CDOPlotLine* out, int start, int end);
}  // namespace kve

class CDOSMACD : public CDOSIndicator {
 public:
  CDOSMACD();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nLongPeriod = 26;
  int m_nShortPeriod = 12;
};

class CDOSExpChart : public CDOSIndicator {
 public:
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};
