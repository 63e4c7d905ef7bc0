#pragma once
// COptimizeReportDlg: the results of the last run in a grid, one row per
// result: the parameter values, nine performance figures and the hidden
// result index, which keeps every row bound to its result when the user
// sorts the rows. Apply (button or double-click) asks the screen to apply
// the active row's result; 1007 opens the result graph, 1008 saves the
// grid as comma-separated text.
#include <string>

#include "platform/activex/spreadsheet.h"
#include "platform/mfc/dialog.h"

class CSysOptimizationDlg;

class COptimizeReportDlg : public CDialog {
 public:
  enum { IDD = 456, IDC_GRID = 1009, IDC_GRAPH = 1007, IDC_SAVE = 1008, IDI_REPORT = 1009 };
  explicit COptimizeReportDlg(CSysOptimizationDlg* screen);
  ~COptimizeReportDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // 閉じる and Escape: the report goes, and the screen's grid has the
  // keyboard again.
  void OnCancel() override;
  // Refilled after a later run.
  void Refresh();
  void BuildHeader();
  void FillValues();
  void ApplyActiveRow();
  // Writes the data rows without the index column; false (and a message)
  // when the file cannot be written.
  bool SaveCsvTo(const std::string& path);
  void OnSaveCsv();
  void OnGraph();
  void OnGridEvent(platform::activex::GridEvent& e);
  // Sorts the results by the column (a parameter or a figure): a click on
  // the header of another column sorts ascending, on the same one again
  // turns the order.
  void SortByColumn(long column);

  CSpreadSheet& Grid() { return m_grid; }
  int ParamCount() const { return m_nParams; }
  CSysOptimizationDlg* Screen() const { return m_pScreen; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void Layout(int cx, int cy);
  // Widens each parameter and figure column to its widest value as the
  // grid shows it (a net profit of millions), so that no value is cut.
  void FitColumnsToValues();

  CSpreadSheet m_grid;
  CSysOptimizationDlg* m_pScreen;
  int m_nParams;
  bool m_bMeasured = false;
  int m_nGridBottom = 0, m_nOkRight = 0, m_nOkBottom = 0, m_nCloseRight = 0, m_nCloseBottom = 0;
  int m_nGraphBottom = 0, m_nSaveBottom = 0;
  long m_nSortColumn = 0;
  bool m_bSortDescending = false;
};
