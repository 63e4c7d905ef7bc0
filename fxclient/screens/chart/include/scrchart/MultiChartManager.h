#pragma once
// The screen-side coordinator of one chart: the chart-related controls of
// its screen, the chart's unit state (created here, by the variant the
// manager control names) and the entries the handlers drive the chart
// through. It lives in the manager control's UsrData.
#include <memory>
#include <string>

#include "zb_shm/ZBShm.h"

class CChartCodeCtrl;
class CChartWrap;
struct IUXControl;
struct IUnknown;
struct UnitMsg;
struct UnitSummary;
struct _ST_CRT_CF;
struct _ST_CRTCTRL_PACK;
struct _ST_CRT_UNIT;

// The answer of query 10 (GetUnitInfo).
struct UnitInfoQuery {
  int copy = 0;
  int index = -1;
  _ST_CRT_CF* info = nullptr;
  _ST_CRTCTRL_PACK* entry = nullptr;
};

class CMultiChartManager : public CSemi24HoursListener {
 public:
  CMultiChartManager();
  virtual ~CMultiChartManager();
  CMultiChartManager(const CMultiChartManager&) = delete;
  CMultiChartManager& operator=(const CMultiChartManager&) = delete;

  // The trading-day listener: set (no fixed end) and cleared.
  void OnSemi24HoursClosed(tagTIMEINFO* info) override;
  void OnSemi24HoursOpened(tagTIMEINFO* info) override;

  virtual IUXControl* GetHostCtrl() { return m_pHostCtrl; }
  virtual void SetHostCtrl(IUXControl* c) { m_pHostCtrl = c; }
  virtual IUXControl* GetCodeCtrl() { return m_pCodeCtrl; }
  virtual void SetCodeCtrl(IUXControl* c) { m_pCodeCtrl = c; }
  virtual IUXControl* GetChartCtrl() { return m_pChart; }
  virtual void SetChartCtrl(IUXControl* c) { m_pChart = c; }
  virtual IUXControl* GetCodeDataCtrl() { return m_pCodeData; }
  virtual void SetCodeDataCtrl(IUXControl* c) { m_pCodeData = c; }
  virtual IUXControl* GetTabCtrl() { return m_pTab; }
  virtual void SetTabCtrl(IUXControl* c) { m_pTab = c; }
  virtual IUXControl* GetMngCtrl() { return m_pMngTab; }
  virtual void SetMngCtrl(IUXControl* c) { m_pMngTab = c; }

  // Binds the manager to its control: settings, controls, unit state.
  int Init(IUXControl* control);
  int GetSubUnitCount() const { return m_nSubUnits; }
  int IsReady() const { return m_bReady; }
  void SetReady(int ready) { m_bReady = ready; }
  int UnitMessageMask() const { return m_nUnitMsgMask; }
  const std::string& VariantKey() const { return m_strVariant; }
  const std::string& PendingExport() const { return m_strPending; }
  // The chart host the chart control holds, or null.
  CChartWrap* GetChartWnd() const;
  CChartCodeCtrl* UnitState() const { return m_pUnit.get(); }

  int ApplyDataChange(const char* value, const char* itemText, IUXControl* changed);
  int GetUnitInfo(UnitInfoQuery* query);
  int DispatchUnitMsg(UnitMsg* message);
  int UpdateTabTitle(const char* text);
  int PostChartCommand(const char* text);
  int OnChartCommandDone(int flag, int value);
  int SendCallTypeExport(const UnitSummary* summary);
  int ChangeShape(const char* text);
  // Sends the unit's record number to the screen's "reloadctrl" controls,
  // rewrites the input controls and requests the chart again.
  int ReloadControls(_ST_CRT_UNIT* unit);
  // The screen's controls written from the unit's current record (the
  // type bar's radio of its chart type among them), nothing asked again.
  int ShowUnitControls();
  int RunOrderCommand(int command, const char* orderText, int quickOrder);

 protected:
  int m_nSubUnits = 0;
  int m_bReady = 0;
  int m_nSetting1 = 0;
  int m_nSetting2 = 0;
  int m_nUnitMsgMask = 0;
  std::string m_strPending;
  std::string m_strCheckPattern;
  std::string m_strQuickPattern;
  std::string m_strOrderTextPattern;
  std::string m_strOrderScreenPattern;
  std::string m_strVariant;
  IUXControl* m_pHostCtrl = nullptr;
  IUXControl* m_pCodeCtrl = nullptr;
  IUXControl* m_pChart = nullptr;
  IUXControl* m_pCodeData = nullptr;
  IUXControl* m_pTab = nullptr;
  IUXControl* m_pMngTab = nullptr;
  std::unique_ptr<CChartCodeCtrl> m_pUnit;

  friend class ManagerProbe;
};

namespace scrchart {

// The manager a control holds, or null.
CMultiChartManager* ManagerOf(IUXControl* control);
// A control name made from a pattern with one "%04d" filled by a command
// key; empty when the pattern has none.
std::string PatternName(const std::string& pattern, int command);
// Sends an inquiry of the order line through the quick-order linker
// control: 1 when the data manager took it.
int SendQuickOrder(IUnknown* linkerControl, const char* orderText, int command);

}  // namespace scrchart

int ReleaseChartManager(IUXControl* control);
int ChartManagerCodeDataCreated(IUXControl* control);
int ChartManagerDataChange(IUXControl* control, IUXControl* changed, const char* itemText, const char* value);
int ChartManagerAddIndicator(IUXControl* control, const char* text);
int ChartManagerChangeShape(IUXControl* control, const char* text);
int SendChartManagerCmd(IUXControl* control, void* data, int command);
int QueryChartManager(IUXControl* control, void* out, int query);
