#pragma once
// The spreadsheet export's progress dialog: started by the chart window,
// it writes the price objects of the chart's store into a workbook with a
// progress bar and a Stop button, then hands the workbook to the desktop's
// spreadsheet program and closes. Nothing drives a spreadsheet program
// cell by cell: the sheet is filled in memory and written once.
#include "platform/mfc/dialog.h"

class CGateWnd;

namespace kvc {
// The chart's price objects written into a new workbook of the user's own
// folder, `progress` fed and asked whether to go on (message 1224) as the
// store's writers do, and the workbook handed to the desktop's program:
// 1 when the workbook was written, 0 when the chart has no store or the
// workbook could not be written. Which program opens it is the desktop's.
int WriteChartWorkbook(CGateWnd* gate, CWnd* progress);
}  // namespace kvc

class CExcelDialog : public CDialog {
  DECLARE_DYNAMIC(CExcelDialog)

 public:
  static constexpr UINT kTemplate = 2002, kProgress = 2003, kStop = 2004, kStartTimer = 1000;
  // Message 1224: 1 while the export may go on.
  static constexpr UINT kAskRun = WM_USER + 200;

  explicit CExcelDialog(CWnd* parent);

  // Fields, in order.
  CGateWnd* m_pGate = nullptr;
  int m_bRun = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id);
  void OnStop();
  void OnClose();
  void OnDestroy();
  void OnSysCommand(UINT id, LPARAM lParam);
  LRESULT OnAskRun(WPARAM wParam, LPARAM lParam);
  // Writes the workbook and opens it; a workbook that cannot be written is
  // reported.
  void Export();
  DECLARE_MESSAGE_MAP()
};
