#pragma once
// The chart-data import dialog: the file dialog with the choice of
// replacing the chart's price data or adding the file as a further series.
#include "platform/mfc/clipboard.h"

class CImportFileDlg : public CFileDialog {
  DECLARE_DYNAMIC(CImportFileDlg)

 public:
  static constexpr UINT IDD = 1654;
  CImportFileDlg(BOOL open, const char* defaultExt, const char* fileName, DWORD flags, const char* filter,
                 CWnd* parent = nullptr);

  // The two choices of the dialog's row (373 replace, 374 add).
  void OnReplace() { m_bAddToChart = FALSE; }
  void OnAdd() { m_bAddToChart = TRUE; }
  // The row starts on "replace"; a click on either radio sets the flag.
  void OnInitRow() override;
  BOOL OnRowCommand(UINT id, UINT code) override;

  // FALSE: replace the current data; TRUE: add to the current chart.
  BOOL m_bAddToChart = FALSE;
};
