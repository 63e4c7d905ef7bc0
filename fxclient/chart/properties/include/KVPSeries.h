#pragma once
// The series property dialog: the page that edits the entry selected in a
// style list (CPropPlotWnd), the exported page builders that fill the
// dialog from a series (parameters, plot lines, bars, base lines, chart
// position) and EndSeries, which copies the edited entries back after OK.
#include "KVPDlg.h"

class CDrawObj;
class CDOSeries;
struct _ST_BASELINE;
template <class T, class A>
class CArray;

// Shows the fields of the entry selected in the page's list (288 plot
// lines, 289 base lines, 290 bars, 291 by page id 1-4) in the style
// controls and writes every change of a control back into that entry.
class KVP_EXPORT CPropPlotWnd : public CPropWnd {
  DECLARE_DYNAMIC(CPropPlotWnd)

 public:
  void InitPage(int pageId) override;
  // The builders read the list's entries; a single value is never asked.
  int GetCtrlValue(int, double*) override { return 0; }
  // The list of the page id, 0 for other pages.
  static int ListOfPage(int pageId);

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  _ST_MULTIVAL* Selected();
  void ShowSelected();
  void Show(int id, double value);
  DECLARE_MESSAGE_MAP()
};

using DrawObjList = CArray<CDrawObj*, CDrawObj*>;
using BaseLineList = CArray<_ST_BASELINE*, _ST_BASELINE*>;

KVP_EXPORT void RunSeries(HWND chart, CDynamicDlg* dlg, void* series, int existing);
KVP_EXPORT void RunParams(HWND chart, CInnerWnd* inner, void* series, _ST_POS_INFO* pos);
KVP_EXPORT void RunPlotLine(HWND chart, CInnerWnd* inner, DrawObjList* plots, _ST_POS_INFO* pos);
KVP_EXPORT void RunPlotBar(HWND chart, CInnerWnd* inner, DrawObjList* bars, _ST_POS_INFO* pos);
KVP_EXPORT void RunBaseLine(HWND chart, CInnerWnd* inner, BaseLineList* lines, _ST_POS_INFO* pos);
KVP_EXPORT void RunPlotRevC(HWND chart, CInnerWnd* inner, DrawObjList* plots, _ST_POS_INFO* pos);
KVP_EXPORT void RunPositions(HWND chart, CInnerWnd* inner, void* series, _ST_POS_INFO* pos);
// Writes the pages of inner window `index` and of every later one back
// into their series; with `chart` the series' style is saved as default.
KVP_EXPORT void EndSeries(CDynamicDlg* dlg, int index, void* chart);
// The non-time series dialog on `series` of the chart window `chart`
// (`chartWnd` given: "Default save" saves the series' style): 0 OK, -1
// otherwise.
KVP_EXPORT int RunNTSeries(HWND chart, void* series, void* chartWnd);
// Writes the parameter page and, for a reversal chart, the style page of
// inner window `index` back into its series; later windows are left.
KVP_EXPORT void EndNTSeries(CDynamicDlg* dlg, int index, void* unused);
