#pragma once
// The sample chart of the property dialogs: a real chart of the chart
// library inside a child window, filled with the sample prices, orders and
// positions of the sample-data file, previewing the style being edited and
// handing it back on OK.
#include "KVPCtrl.h"
#include "platform/loader.h"

class CCtrlCfg;
class CDrawObj;
class CPropObj;
class CGateWnd;

struct tagOEPDATA {
  CString buysell, price, amount;
  int date = 0, time = 0, ask = 0;
  CString cancelableFlag, correctableFlag, checkSettlementFlag;
};

class KVP_EXPORT CChartWnd : public CWnd, public ICtrlVal {
 public:
  CChartWnd() = default;
  ~CChartWnd() override;

  void SetItems(MultiValArray* items) override;
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray*) override { return TRUE; }
  double GetValue() override { return -1.0; }
  void Commit() override;
  void SetStyleObj(void* obj) override { m_pStyle = static_cast<CPropObj*>(obj); }

  void SetChartCfg(CCtrlCfg* cfg);
  void ShowOepData(int which, int show);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  HWND GetChartHwnd() const { return m_hChart; }
  CGateWnd* GetGate() const;
  CDrawObj* GetPreviewed() const { return m_pPreviewed; }
  // The settings object of the sample's own chart (null without a chart).
  CCtrlCfg* GetSettings() const { return m_pChartCfg; }
  int IsDataLoaded() const { return m_bLoaded; }
  // The plot-list index of the previewed non-time chart (-1 for others).
  int GetChartKind() const { return m_nChartKind; }
  const CArray<tagOEPDATA, const tagOEPDATA&>& Orders() const { return m_arrOrders; }
  const CArray<tagOEPDATA, const tagOEPDATA&>& Positions() const { return m_arrPositions; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return FALSE; }
  void LoadSampleData();
  void PreviewStyle();
  void PlaceOrders();
  void PlacePositions();
  CDrawObj* GetUnitObj() const;
  // The main plot of a previewed non-time series when the dialog gave a
  // plot property copy (the record's object); null otherwise.
  CDrawObj* PreviewedPlot() const;
  void* Export(const char* name) const;
  bool LoadLibrary();
  DECLARE_MESSAGE_MAP()

  HWND m_hChart = nullptr;
  CWnd* m_pChart = nullptr;
  platform::ModuleHandle m_hLibrary = nullptr;
  CDrawObj* m_pPreviewed = nullptr;
  CCtrlCfg* m_pSettings = nullptr;
  CCtrlCfg* m_pChartCfg = nullptr;
  CPropObj* m_pStyle = nullptr;
  void* m_pPlot = nullptr;
  int m_bPricesOnly = 1;
  int m_nStyleNo = 1000;
  int m_nUnitCode = -1;
  int m_nChartKind = -1;
  int m_bLoaded = 0;
  // The highest high and lowest low of the sample bars.
  double m_dSampleHigh = 0, m_dSampleLow = 0;
  CArray<tagOEPDATA, const tagOEPDATA&> m_arrOrders;
  CArray<tagOEPDATA, const tagOEPDATA&> m_arrPositions;
};

class CDOSeries;

namespace kvp {
// The Heikin-Ashi values of sample bars: a bar whose predecessor is valid
// gets its averages and the valid bit (bit 0 of its third word); others
// have the bit cleared.
void CalcHeikinAshi(void* bars, int count);
// Fits a non-time preview series to the sample's price range [low, high]:
// Kagi (kind 5) turns at two round steps of about a twentieth of the range,
// point and figure (kind 7) takes boxes of one such step. Returns 1 when it
// set parameters, 0 for other kinds or an empty range.
int FitNonTimePreview(CDOSeries& series, int kind, double high, double low);
}  // namespace kvp
