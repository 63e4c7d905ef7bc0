#pragma once
// The relative strength index (averaged by Method, Wilder's by default)
// and its Japanese form of sums; stochastics by Method, the Japanese
// stochastics of summed numerators and ranges, and Williams %R.
#include <vector>

#include "Indicator.h"

class CDOSRSI : public CDOSIndicator {
 public:
  CDOSRSI();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;

 protected:
  // Lines 0 and 1 from F + 1; returns F + 1.
  int Moves(int start, int end);

 private:
  // The averages of the rises and falls after each bar (exponential and
  // Wilder's), so a computation from a later bar goes on from them as a
  // full one would.
  std::vector<double> m_vUp, m_vDown;
};

class CDOSRSIJp : public CDOSRSI {
 public:
  CDOSRSIJp();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSStochastics : public CDOSIndicator {
 public:
  CDOSStochastics();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nKPeriod = 15, m_nDPeriod = 5, m_nSPeriod = 3;

 protected:
  // The fallbacks of the added periods; 0: the class has no such period.
  int m_nKFallback = 15, m_nDFallback = 5;
};

class CDOSStochasticsJp : public CDOSStochastics {
 public:
  CDOSStochasticsJp();
  int Calculate(int line, int start, int end, int full) override;
};

class CDOSWilliamsR : public CDOSIndicator {
 public:
  CDOSWilliamsR();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};
