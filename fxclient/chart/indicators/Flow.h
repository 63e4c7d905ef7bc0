#pragma once
// Volume weighed by where each bar closed in its range: accumulation and
// distribution, the Chaikin oscillator (CAnDO), Chaikin money flow and the
// money flow index.
#include <vector>

#include "Indicator.h"
#include "PeriodPair.h"

class CDOSAD : public CDOSIndicator {
 public:
  CDOSAD();
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  double m_dVolDivisor = 100.0;
};

class CDOSCAnDO : public kve::LongShortIndicator {
 public:
  CDOSCAnDO();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSCMF : public CDOSIndicator {
 public:
  CDOSCMF();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSMFI : public CDOSIndicator {
 public:
  CDOSMFI();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;

 private:
  // The positive and negative flows as they stood after each bar, so a
  // computation from a later bar goes on from them as a full one would.
  std::vector<double> m_vPositive, m_vNegative;
};
