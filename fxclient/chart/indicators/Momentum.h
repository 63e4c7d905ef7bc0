#pragma once
// The price against an earlier price or its own average: momentum, the
// detrended price oscillator, the disparate ratio, the commodity channel
// index and the Chande momentum oscillator; and against the previous bar
// or a window: the swing index and Aroon.
#include "Indicator.h"

class CDOSMomentum : public CDOSIndicator {
 public:
  CDOSMomentum();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSDPO : public CDOSIndicator {
 public:
  CDOSDPO();
  int Calculate(int line, int start, int end, int full) override;
  void CheckPeriod() override;
  int Reload() override;

  int m_nShift = 11;
};

class CDOSDisparateRatio : public CDOSIndicator {
 public:
  CDOSDisparateRatio();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSCCI : public CDOSIndicator {
 public:
  CDOSCCI();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;

  const double m_dFactor = 0.015;
};

class CDOSCMO : public CDOSIndicator {
 public:
  CDOSCMO();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSASI : public CDOSIndicator {
 public:
  CDOSASI();
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  double m_dLimit = 100.0;
};

class CDOSAI : public CDOSIndicator {
 public:
  CDOSAI();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

namespace kve {
class BarValues;
// The simple average of the gathered prices into `line` with its first bar
// at base + period - 1; returns that bar.
int PriceAverage(const BarValues& values, CDOPlotLine* line, int period, int start, int end, int base);
// Wilder's swing index of each bar of [from, end) against the one before
// it into its point, limited to -100..100; a present 0 or an empty point
// without a range. Bars from - 1 .. end - 1 must lie inside the bars.
void SwingIndexPoints(const BarColumns& bars, int from, int end, double limit, CDOPlotLine* line);
}  // namespace kve
