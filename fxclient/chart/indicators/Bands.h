#pragma once
// The range of the bars and bands around the price: average true range,
// Bollinger bands, the mass index, the price channel and the median price.
#include "Indicator.h"

class CDOSATR : public CDOSIndicator {
 public:
  CDOSATR();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSBolBand : public CDOSIndicator {
 public:
  CDOSBolBand();
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nMultiplier = 2;
};

class CDOSMassIndex : public CDOSIndicator {
 public:
  CDOSMassIndex();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void CheckPeriod() override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  int m_nSumPeriod = 25;
};

class CDOSPCI : public CDOSIndicator {
 public:
  CDOSPCI();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};

class CDOSMP : public CDOSIndicator {
 public:
  CDOSMP();
  int Calculate(int line, int start, int end, int full) override;
  int Reload() override;
};
