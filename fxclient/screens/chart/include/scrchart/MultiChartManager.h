#pragma once
// The screen-side coordinator of one chart: the chart-related controls of
// its screen, the chart's unit state and the entries the handlers drive
// the chart through.
#include <memory>

class CChartCodeCtrl;
class CChartWrap;
struct IUXControl;

class CMultiChartManager {
 public:
  CMultiChartManager();
  virtual ~CMultiChartManager();
  CMultiChartManager(const CMultiChartManager&) = delete;
  CMultiChartManager& operator=(const CMultiChartManager&) = delete;

  // The control holding the unit's input controls ("codeData").
  IUXControl* GetCodeDataCtrl() const { return m_pCodeData; }
  int GetSubUnitCount() const { return m_nSubUnits; }
  // The chart host the chart control holds, or null.
  CChartWrap* GetChartWnd() const;
  CChartCodeCtrl* UnitState() const { return m_pUnit.get(); }

 protected:
  int m_nSubUnits = 0;
  IUXControl* m_pHostCtrl = nullptr;
  IUXControl* m_pCodeCtrl = nullptr;
  IUXControl* m_pChart = nullptr;
  IUXControl* m_pCodeData = nullptr;
  std::unique_ptr<CChartCodeCtrl> m_pUnit;

  friend class ManagerProbe;
};
