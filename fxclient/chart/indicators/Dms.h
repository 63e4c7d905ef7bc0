#pragma once
// The directional movement system: plus and minus movement, the true
// range, the directional indicators, DX, ADX and the ADX rating. Three
// classes differ in how they average: by Method (CDOSDMS), by plain sums
// and a regression ADX (CDOSDMSJp), by Wilder's running totals kept in
// lines of their own (CDOSDMSW).
#include <vector>

#include "Indicator.h"

class CDOSDmsBase : public CDOSIndicator {
 public:
  CDOSDmsBase();
  int Reload() override;

 protected:
  // Lines 0-2 from F + 1; returns F + 1. `plainRange` leaves the range's
  // differences without absolute values.
  int Movement(int start, int end, bool plainRange);
  // DX from the two DI lines over [first, end); returns first.
  static int Index(CDOPlotLine* pdi, CDOPlotLine* mdi, CDOPlotLine* dx, int start, int first, int end, bool ofRatio);
  // The ADX rating with lag g over the ADX from its first bar.
  static int Rating(CDOPlotLine* adx, CDOPlotLine* adxr, int start, int firstAdx, int end, int g);
  int End(int end);
};

class CDOSDMS : public CDOSDmsBase {
 public:
  CDOSDMS();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;

 private:
  // The exponential averages of +DM, -DM and TR after each of the last
  // bars of the last computation, bars [m_nKeptFrom, m_nKeptEnd), so a
  // refresh from one of them goes on from them as a full computation would.
  static constexpr int kKept = 4096;
  std::vector<double> m_vAverage[3];
  int m_nKeptFrom = 0, m_nKeptEnd = 0;
};

class CDOSDMSJp : public CDOSDmsBase {
 public:
  CDOSDMSJp();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;

  int m_nNTXPeriod = 14;
  int m_nNTXEPeriod = 14;
};

class CDOSDMSW : public CDOSDmsBase {
 public:
  CDOSDMSW();
  int Calculate(int line, int start, int end, int full) override;
};
