#pragma once
// The price dialog (CPriceDlg): a style tab with a sample chart that
// previews the price display being edited, and a "Position" tab that says
// where the price goes. The non-time series dialog (CNTSeriesDlg): one tab
// with the sample chart in the series' non-time layout, its colours or line
// style (CPropNTSeriesWnd) and its parameters. Its pages (CPropPriceWnd, on the common page
// CPropPComWnd with the log, reverse and scale choices) write every change
// at once into the sample's preview and repaint it; OK copies the preview
// back into the dialog's own copy of the price properties.
#include <memory>

#include "KVPDlg.h"

class CCtrlCfg;
class CChartWnd;
class CDOPriceBar;
class CDrawObj;
class CGateWnd;
class CIWnd;
class CPropPlot;
class CPropPrice;
class CPropSeries;
class CDOSeries;
struct _ST_RUN_INFO;

// The choices of a previewed object common to the price and non-time
// series pages. Every handler does nothing without the sample (control
// 2304 when none was given), its chart, its preview or its own control.
// The position controls 1025-1038 behave as on the position page.
class KVP_EXPORT CPropPComWnd : public CPropPosWnd {
  DECLARE_DYNAMIC(CPropPComWnd)

 public:
  // The dialog's property copy; kept, not used by the page.
  void SetSubType(void* copy) { m_pSubType = copy; }
  using CPropWnd::SetSubType;
  // All controls (-1): the position values 1025-1029 that exist; one
  // control: its own values, as on any page.
  int GetCtrlValues(int id, MultiValArray* out) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CChartWnd* Sample() const;
  CGateWnd* SampleGate() const;
  CDrawObj* Preview() const;
  DECLARE_MESSAGE_MAP()

  void* m_pSubType = nullptr;
};

// The price styles (bar colours, fills, bar pen; line pen) on the preview
// price object's properties.
class KVP_EXPORT CPropPriceWnd : public CPropPComWnd {
  DECLARE_DYNAMIC(CPropPriceWnd)

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

// The line style or the up and down colours of the previewed non-time
// series' main plot.
class KVP_EXPORT CPropNTSeriesWnd : public CPropPComWnd {
  DECLARE_DYNAMIC(CPropNTSeriesWnd)

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()
};

class KVP_EXPORT CNTSeriesDlg : public CDynamicDlg {
 public:
  explicit CNTSeriesDlg(CWnd* parent);
  ~CNTSeriesDlg() override;

  // The series and the copies of its property object and of its main
  // plot's; false (nothing kept) for a non-time kind without a main plot.
  bool SetSeries(CDOSeries* series);
  void BuildPages(const CString& title);
  void OnOK() override;
  CPropSeries* GetPropSeries() const { return m_pPropSeries.get(); }
  CPropPlot* GetPropPlot() const { return m_pPropPlot.get(); }
  int GetNTKind() const { return m_nNTKind; }

  CCtrlCfg* cfg = nullptr;

 protected:
  CPropNTSeriesWnd* StylePage(CInnerWnd& inner);
  void AddLinePage(CInnerWnd& inner);
  void AddUpDownPage(CInnerWnd& inner);
  void AddParamList(CPropWnd& page, const _ST_POS_INFO& pos);
  void WriteParams();

  CDOSeries* m_pSeries = nullptr;
  std::unique_ptr<CPropSeries> m_pPropSeries;
  std::unique_ptr<CPropPlot> m_pPropPlot;
  int m_nNTKind = -1;
};

// The main plot kind of a non-time series: the first of the Kagi (5),
// point-and-figure (7), three-line-break (8) and reversal (9) lists that
// holds a plot; -1 without one.
KVP_EXPORT int NTKindOf(CDOSeries& series);

class KVP_EXPORT CPriceDlg : public CDynamicDlg {
 public:
  explicit CPriceDlg(CWnd* parent);
  ~CPriceDlg() override;

  void SetNewPlacement(int on) { m_nNewPlacement = on; }
  void SetPriceObj(CDOPriceBar* price);
  void BuildPages(const CString& title);
  void OnOK() override;
  CPropPrice* GetPropPrice() const { return m_pPropPrice.get(); }

  CCtrlCfg* cfg = nullptr;

 protected:
  CPropPriceWnd* AddBarPage(CInnerWnd& inner);
  CPropPriceWnd* AddLinePage(CInnerWnd& inner);
  CPropPriceWnd* StylePage(CInnerWnd& inner, int sampleCode);
  void AddPositionPage(CInnerWnd& inner, CPropPriceWnd& stylePage);
  // The position page's choices into the price object and the copy.
  void WritePosition(CPropWnd* page);

  CDOPriceBar* m_pPriceObj = nullptr;
  std::unique_ptr<CPropPrice> m_pPropPrice;
  int m_nPlacement = 0;
  _ST_RUN_INFO* m_pRunRecord = nullptr;
  int m_nPriceStyle = 0;
  int m_nNewPlacement = 0;
};

// The price dialog on a chart's price object: 0 OK (style and placement
// written, the style saved as the default with "Default save"), -1
// otherwise.
KVP_EXPORT int RunPriceDialog(CIWnd* chart, CCtrlCfg* settings, CDrawObj* price, _ST_RUN_INFO* record);
