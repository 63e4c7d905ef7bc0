#pragma once
// Overlays of the price: floor pivots, the price envelope, the Sonar
// forecast, the parabolic SAR, the zigzag and the Ichimoku chart.
#include "Indicator.h"

class CDOSPivot : public CDOSIndicator {
 public:
  CDOSPivot();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSPriceEnvelope : public CDOSIndicator {
 public:
  CDOSPriceEnvelope();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  double m_dRate = 5.0;
};

class CDOSSonar : public CDOSIndicator {
 public:
  CDOSSonar();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nRegPeriod = 12;
  int m_nExpPeriod = 12;
};

class CDOSPSar : public CDOSIndicator {
 public:
  CDOSPSar();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  void PrepareLastBar(int count) override;
  int Reload() override;

  double m_dStep = 0.02, m_dMaxAF = 0.2, m_dAF = 0.02;
  int m_bStarted = 0;
  double m_dInitMove = 0;
  int m_bUp = 0;
  double m_dEP = 0, m_dSAR = 0, m_dLowPrev = 0, m_dHighPrev = 0, m_dLow = 0, m_dHigh = 0;
  int m_bSaved = 0;

 private:
  struct State {
    double lowPrev = 0, highPrev = 0, low = 0, high = 0, ep = 0, sar = 0, af = 0;
    int up = 0;
  } m_saved;
};

class CDOSZigZag : public CDOSIndicator {
 public:
  CDOSZigZag();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  void PrepareLastBar(int count) override;
  int Reload() override;

  double m_dMinPercent = 10.0;
  int m_nPivot = 0;
  int m_nDir = 0;
  int m_bSaved = 0;
  int m_nSavedDir = 0, m_nSavedPivot = 0;

 private:
  // The pivot point's flags when the snapshot was taken: a confirmation made
  // while the last bar was computed is undone with it.
  int m_nSavedPivotFlag = 0;
  // The bar the previous computation marked as the open end, or -1.
  int m_nOpenEnd = -1;
  void Save(CDOPlotLine* line);
};

class CDOS1MokCen : public CDOSIndicator {
 public:
  CDOS1MokCen();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nPeriod1 = 9, m_nPeriod2 = 26, m_nPeriod3 = 52;

 private:
  // The highs, lows and usable flags of the bars a computation reads.
  int MidLine(CDOPlotLine* line, int period, int start, int end, const kve::BarColumns& bars);
};
