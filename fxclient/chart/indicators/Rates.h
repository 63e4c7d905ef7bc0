#pragma once
// The pace and order of price moves: the rank correlation index, the rate
// of change, the psychological line, the price oscillator and TRIX.
#include "Indicator.h"
#include "PeriodPair.h"

class CDOSRCI : public CDOSIndicator {
 public:
  CDOSRCI();
  int Calculate(int line, int start, int end, int full) override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;
  virtual void SetRankMethod(int method) { m_nRankMethod = method; }
  virtual int GetRankMethod() { return m_nRankMethod; }

  int m_nRankMethod = 0;
};

class CDOSROC : public CDOSIndicator {
 public:
  CDOSROC();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSPsychologicalLine : public CDOSIndicator {
 public:
  CDOSPsychologicalLine();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSPO : public kve::LongShortIndicator {
 public:
  CDOSPO();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSTrix : public CDOSIndicator {
 public:
  CDOSTrix();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nTrixPeriod = 12, m_nTrixSignal = 9;
};

namespace kve {
// The rank correlation of a window of prices (oldest first) with time:
// the prices ordered from highest to lowest, equal neighbours one group,
// a group's rank by method (1 its group number, 2 its first position, any
// other the mean of its positions). `ordered` holds the window's prices
// from highest to lowest with the time rank of each (newest 1).
double RankCorrelation(const std::vector<std::pair<double, int>>& ordered, int method);
}  // namespace kve
