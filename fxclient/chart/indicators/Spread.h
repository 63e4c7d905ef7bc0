#pragma once
// The spread between the reference series and a second price series of
// the chart: the difference of their closes, or of their performance in
// percent since each one's first bar with data.
#include "Indicator.h"

class CDOSSpreadChart : public CDOSIndicator {
 public:
  CDOSSpreadChart();
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void FindFirstValid(int reset) override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;
  int DoYouLinkMe(CDrawObj* obj) override;
  int GetParamList(const char* name, void* list) override;

  int m_nCalcMethod = 1;
  int m_nReference = 1;
  CDrawObj* m_pSecondSeries = nullptr;
  int m_nSecondFirstValid = 0;
};
