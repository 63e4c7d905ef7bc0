#pragma once
// The chart configuration dialog (CChartDlg): a sample chart above five
// tabs whose pages write every change at once into the sample's own
// settings and redraw it, so that the user sees the effect before OK
// copies the sample's settings into the chart's. The pages edit single
// settings (CPropCRTCfgWnd), the grid and border lines chosen in a list
// (CPropCRTCfgLineWnd), and the order and position lines with the
// sample's orders and positions (CPropCRTOepLineWnd).
#include <memory>

#include "KVPDlg.h"

class CCtrlCfg;
class CChartWnd;
class CGateWnd;
class CIWnd;
struct _ST_PENSTYLE;

// A page that edits the sample chart's settings. Every handler does
// nothing without the sample, its chart, its settings or its own control.
class KVP_EXPORT CPropCRTCfgWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropCRTCfgWnd)

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnComboPick(WPARAM wParam, LPARAM lParam);
  // The sample record of control 269 when none was given.
  void FindSample();
  CChartWnd* Sample() const;
  CCtrlCfg* SampleCfg() const;
  CGateWnd* SampleGate() const;
  // The control's value as an int (after Commit) or a colour; false when
  // the control or the sample is missing.
  bool IntOf(int id, int& out);
  bool ColourOf(int id, DWORD& out);
  DECLARE_MESSAGE_MAP()
};

// List 1801 chooses a line by its code; 1802-1805 show and edit its show
// flag and pen.
class KVP_EXPORT CPropCRTCfgLineWnd : public CPropCRTCfgWnd {
  DECLARE_DYNAMIC(CPropCRTCfgLineWnd)

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnComboPick(WPARAM, LPARAM) { return 0; }
  // The selected entry's line code, -1 without one.
  int SelectedCode();
  // The pen and show flag of a line code in the sample's settings.
  virtual _ST_PENSTYLE* PenOf(int code);
  virtual int* ShowOf(int code);
  void ShowSelected();
  DECLARE_MESSAGE_MAP()
};

// The order and position lines (codes 4-7) and the sample's orders (1806)
// and positions (1807).
class KVP_EXPORT CPropCRTOepLineWnd : public CPropCRTCfgLineWnd {
  DECLARE_DYNAMIC(CPropCRTOepLineWnd)

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  _ST_PENSTYLE* PenOf(int code) override;
  int* ShowOf(int) override { return nullptr; }
  DECLARE_MESSAGE_MAP()
};

class KVP_EXPORT CChartDlg : public CDynamicDlg {
 public:
  explicit CChartDlg(CWnd* parent);
  ~CChartDlg() override;

  void SetSampleArea(const double* area);
  void BuildPages(const CString& title);
  void OnOK() override;
  CChartWnd* GetSample() const;

  CCtrlCfg* cfg = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void CreateSample(CFont* font);
  void AddBasePage(CInnerWnd& inner);
  void AddAxisPage(CInnerWnd& inner);
  void AddGridPage(CInnerWnd& inner);
  void AddDispPage(CInnerWnd& inner);
  void AddOrderPage(CInnerWnd& inner);
  DECLARE_MESSAGE_MAP()

  std::unique_ptr<CCtrlInfo> m_pSampleInfo;
};

// The configuration dialog on a chart's settings: 0 OK (settings copied,
// saved with "Default save", the chart recomputed), -1 otherwise.
KVP_EXPORT int RunChartConfig(CIWnd* chart, CCtrlCfg* settings);
