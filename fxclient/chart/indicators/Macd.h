#pragma once
// MACD (two exponential averages, their difference, its signal line and the
// oscillator between them) and the comparison chart (every reference series
// as a percentage of its own first close).
#include <functional>

#include "Indicator.h"

namespace kve {
// The exponential procedure over v(b) on one line; returns its first bar.
int EmaLine(CDOPlotLine* line, int firstValid, int start, int end, int period, const std::function<double(int)>& v);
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
