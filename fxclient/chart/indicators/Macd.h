#pragma once
// MACD (two exponential averages, their difference, its signal line and the
// oscillator between them) and the comparison chart (every reference series
// as a percentage of its own first close).
#include <algorithm>

#include "Indicator.h"
#include "Lines.h"

namespace kve {
// The exponential procedure over v(b) on one line; returns its first bar.
// A template, so the value read of each bar is inlined into the pass.
template <class V>
int EmaLine(CDOPlotLine* line, int firstValid, int start, int end, int p, V v) {
  const int first = firstValid + p;
  end = std::min(end, line->GetDataSize());
  for (int i = std::max(start, 0); i < std::min(first, end); ++i) line->m_arrData[i] = _ST_DODPL{};
  if (p < 1) return first;
  const double k = 2.0 / (p + 1);
  Carry carry(line);
  for (int i = std::max(start, first); i < end; ++i) {
    double seed = 0;
    if (i == first) {
      for (int b = i - p; b < i; ++b) seed += v(b);
      seed /= p;
    } else {
      seed = carry.Before(i);
    }
    kve::PutPoint(line, i, carry.Keep(i, (1 - k) * seed + k * v(i)));
  }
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
