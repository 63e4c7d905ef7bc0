#pragma once
// Volume by price: the price range of the visible bars cut into bands, each
// band holding the volume of the bars whose price falls in it, split again
// into time slices of the visible range; drawn by the chart's side bar.
#include <string>

#include "Plot.h"
#include "Series.h"

class CDOSAccumVol : public CDOSeries {
 public:
  CDOSAccumVol();
  ~CDOSAccumVol() override;

  int* GetUseLogFlag() override;
  int* GetUseRevFlag() override;
  void SetOffMinus(int value) override { m_nOffMinus = value; }
  void SetSize(int count) override;
  int GetParamList(const char* name, void* list) override;
  int LoadData(void* node) override;
  using CDOSeries::TransData;
  int TransData(int type, const char* text, void* out) override;

  virtual void ClampPeriod();
  virtual void LoadAccumParams(int price, int period, int method);

  // IDataProc: refresh, recalculate, reload, resize.
  int ProcData(int x, int limit, int count) override;
  int ProcNextData(int x, int limit, int count) override;
  int ProcInit() override { return 0; }
  int ProcDataTo(int) override { return 0; }

  int m_nMinPeriod = 1;
  int m_nMinObjects = 1;
  int m_nPrice = 5;
  int m_nPeriod = 4;
  int m_nMethod = 5;
  int m_nDivide = 10;
  int m_nOffMinus = 0;

 private:
  CDOAccumVol* SideBar();
  // The profile over the visible range; false without a side bar.
  bool Profile(int x, int limit, int count);
};
