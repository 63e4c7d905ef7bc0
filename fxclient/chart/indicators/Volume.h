#pragma once
// The volume and what is measured against it: the volume line, the volume
// oscillator, volume ratio, up/down ratio, the A and B ratios, Wilder's
// swing index; on-balance volume, the negative and positive volume indices,
// the price-volume trend and the credit chart of two extra bar values.
#include "Indicator.h"
#include "PeriodPair.h"

class CDOSVol : public CDOSIndicator {
 public:
  CDOSVol();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSVolOscillator : public kve::LongShortIndicator {
 public:
  CDOSVolOscillator();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSVolRatio : public CDOSIndicator {
 public:
  CDOSVolRatio();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSUpDnRatio : public CDOSIndicator {
 public:
  CDOSUpDnRatio();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nRPeriod = 9;
};

class CDOSStrongWeekRatio : public CDOSIndicator {
 public:
  CDOSStrongWeekRatio();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSSwingIndex : public CDOSIndicator {
 public:
  CDOSSwingIndex();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  double m_dLimit = 100.0;
};

// On-balance volume, the volume indices and the price-volume trend: one
// running value per bar, no parameters.
class CDOSOBV : public CDOSIndicator {
 public:
  CDOSOBV();
  int Calculate(int line, int start, int end, int full) override;
};

class CDOSNVI : public CDOSIndicator {
 public:
  CDOSNVI();
  int Calculate(int line, int start, int end, int full) override;

 protected:
  // A bar's volume moves the index when it falls against the bar before;
  // for the positive index, when it rises.
  bool m_bOnRise = false;
};

class CDOSPVI : public CDOSNVI {
 public:
  CDOSPVI() { m_bOnRise = true; }
};

class CDOSPriceVI : public CDOSIndicator {
 public:
  CDOSPriceVI();
  int Calculate(int line, int start, int end, int full) override;
};

class CDOSCreditChart : public CDOSIndicator {
 public:
  CDOSCreditChart();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;

  int m_bShowCredit = 1;
};
