#pragma once
// CSymbolListDlg: the user's named lists of symbol codes. The tree holds
// the master's categories with their symbols and, last, the user's lists;
// the grid shows the codes of the selected item. Other screens run it
// modally by library name and read "LIST_NAME", "CODE_COUNT" and
// "CODE_LIST" after OK.
#include <vector>

#include "QNBaseDlg.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CSymbolListDlg : public CQNBaseDlg {
 public:
  enum {
    IDD = 2057,
    IDC_TREE = 29000,
    IDC_GRID = 23049,
    IDC_NEW = 1016,
    IDC_RENAME = 1017,
    IDC_DELETE = 1018,
    IDC_CODE = 23046,
    IDC_ADD = 1037,
    IDC_SEARCH = 1035,
    IDC_MONTHS = 23051,
    IDC_SEQUENCE = 23052,
    IDC_SAVE = 1022,
    IDC_UP = 1019,
    IDC_DOWN = 1020,
    IDC_REMOVE = 1021,
    IDC_OK = 1039,
    IDC_CANCEL = 1036,
    IDC_HELP = 1038,
  };
  explicit CSymbolListDlg(CWnd* parent = nullptr);

  void LoadCategoryTree();
  void LoadCategorySymbols(HTREEITEM item, const std::string& itemCode);
  void LoadUserLists();
  void RefreshSelection();
  void LoadSupportedSymbolList(const CString& name);
  // The names of the user's lists, in tree order.
  std::vector<CString> GetListArray() const;
  // True when the selected item is one of the user's lists.
  bool ListSelected() const;

  void OnNewList();
  void OnRenameList();
  void OnDeleteList();
  void OnAddCode();
  void OnSearch();
  void OnSaveList();
  void OnMoveUp();
  void OnMoveDown();
  void OnRemoveCode();
  void OnReturnCodes();
  void OnHelpButton();
  void OnCodeChange();
  void OnTreeSelChanged(NMHDR*, LRESULT* result);
  void OnTreeDblClk(NMHDR*, LRESULT* result);

  CTreeCtrl m_tree;
  CSpreadSheet m_grid;
  CString m_strTitle;
  HTREEITEM m_hUserRoot = nullptr;
  CMapStringToString m_nameMap;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL IsNeedSymbolLinkButton_() override { return FALSE; }
  BOOL DoHelp_() override;
  BOOL UsePrintService() override { return FALSE; }
  DECLARE_MESSAGE_MAP()

};

// "A new list": its name, not empty and not the name of another list in
// any letter case.
class CNewListDlg : public CDialog {
 public:
  enum { IDD = 2055, IDC_NAME = 21010, IDC_OK_BUTTON = 21029, IDC_CANCEL_BUTTON = 21030 };
  CNewListDlg(const std::vector<CString>& names, CWnd* parent = nullptr);
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnNewlistBnOk();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CString> m_names;
  CString m_strTitle;
};

// "Rename a list": the new name, not empty and not byte-equal to any list
// name (the old one included).
class CRenameListDlg : public CDialog {
 public:
  enum { IDD = 2056, IDC_OLD = 7882, IDC_NEW_NAME = 7883, IDC_OK_BUTTON = 7886 };
  CRenameListDlg(const std::vector<CString>& names, const CString& oldName, CWnd* parent = nullptr);
  CString m_strNewName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnRenameBnOk(); }
  void OnRenameBnOk();
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CString> m_names;
  CString m_strOldName;
  CString m_strTitle;
};
