#pragma once
// The add-strategy dialog: the stored strategies (formulas of class "msi")
// with their verification and signal kinds; OK returns the chosen one.
#include <string>
#include <vector>

#include "StgPropDialog.h"
#include "platform/mfc/commctrl.h"

// A list that sorts its rows by a column's texts when its header is clicked.
class STGPROP_LOCAL CSortableList : public CListCtrl {
 public:
  void SortByColumn(int column, bool ascending);

 protected:
  void OnColumnClick(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nSortColumn = -1;
  bool m_bAscending = true;
};

class STGPROP_LOCAL CAddStrategyDlg : public CStgPropDialog {
 public:
  enum { IDD = 5021, IDC_TAB = 5107, IDC_LIST = 5110, IDC_SECOND_LIST = 5109, IDC_NOTE = 5108 };
  explicit CAddStrategyDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void InitListColumns(CListCtrl& list);
  void FillFormulaList(CListCtrl& list, const char* cls);

  std::vector<std::string> m_chosenIds;
  CString m_strClassCode;
  CSortableList m_list;
  CSortableList m_secondList;
  CTabCtrl m_tab;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The order of the list: bytes compared with ASCII letters in upper case,
// a prefix before the longer id.
STGPROP_LOCAL bool FormulaIdLess(const std::string& a, const std::string& b);
