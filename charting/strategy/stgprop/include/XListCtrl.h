#pragma once
// The signal list of the strategy settings: a report list that keeps, per
// cell, its own colours, bold flag and an optional check box or drop-down
// choice list, draws every cell itself, greys and locks whole rows, and
// tells its parent when a check box was clicked ("WM_XLISTCTRL_CHECKBOX_
// CLICKED") or a choice was made ("WM_XLISTCTRL_COMBO_SELECTION"), wParam
// the row and lParam the column. The drop-down (CXComboList) and the parent
// talk back to it through the "WM_XCOMBOLIST_..." messages.
//
// The list is made owner-drawn (LVS_OWNERDRAWFIXED) by its template: each
// row comes to DrawItem and is drawn cell by cell.
#include <memory>
#include <vector>

#include "StgPropModule.h"
#include "XHeaderCtrl.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/commctrl.h"

struct STGPROP_LOCAL XListCellData {
  int enabled = 1;  // column 0 only: 0 greys and locks the row
  int bold = 0;
  int comboEnabled = 0;
  int comboPending = 0;
  CStringArray* comboChoices = nullptr;  // not owned
  int comboVisibleRows = 10;
  int comboInitialIndex = 0;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  int checkState = -1;  // -1 none, 0 unchecked, 1 checked
};

STGPROP_LOCAL UINT XListComboSelectionMessage();
STGPROP_LOCAL UINT XListCheckboxClickedMessage();
STGPROP_LOCAL UINT XComboListReturnMessage();
STGPROP_LOCAL UINT XComboListEscapeMessage();
STGPROP_LOCAL UINT XComboListKeyDownMessage();
STGPROP_LOCAL UINT XComboListButtonUpMessage();

class CXListCtrl;

// The drop-down of a choice cell: a bordered pop-up holding a list box.
class STGPROP_LOCAL CXComboList : public CWnd {
 public:
  explicit CXComboList(CWnd* listControl) : m_pListControl(listControl) {}
  BOOL CreateDropDown(const RECT& screenRect, CFont* font);
  // Height: whole list-box rows plus 4 pixels; starts the 80 ms timer 1.
  void SizeToRows();
  CListBox& ListBox() { return m_listBox; }
  int m_nFocusLosses = 0;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* m_pListControl;
  CListBox m_listBox;
};

class STGPROP_LOCAL CXListCtrl : public CListCtrl {
 public:
  CXListCtrl();
  ~CXListCtrl() override;

  int InsertItem(int row, const char* text);
  BOOL SetItemText(int row, int column, const char* text);
  BOOL SetItemText(int row, int column, const char* text, COLORREF textColor, COLORREF backColor);
  CString GetItemText(int row, int column) const;
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  BOOL SetCheckbox(int row, int column, int state);
  int GetCheckbox(int row, int column) const;
  BOOL SetEnabled(int row, BOOL enabled);
  BOOL GetEnabled(int row) const;
  BOOL SetBold(int row, int column, int bold);
  BOOL GetBold(int row, int column) const;
  BOOL SetComboBox(int row, int column, BOOL enable, CStringArray* choices, int visibleRows, int initialIndex);
  void SetCurSel(int row);
  int GetCurSel() const;
  int GetColumns() const;
  void UpdateSubItem(int row, int column);
  // The cell's records, null outside the list.
  const XListCellData* Cell(int row, int column) const;
  // The cell's rectangle in client coordinates.
  BOOL GetCellRect(int row, int column, RECT* rect) const;
  int RowAt(CPoint point) const;
  int ColumnAt(CPoint point) const;

  CXHeaderCtrl& Header() { return m_header; }
  CXComboList* DropDown() const { return m_pDropDown.get(); }
  // Takes over the list's header and the system colours; the template's
  // list calls it once it is subclassed.
  void Attach();

  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  friend class CXComboList;
  XListCellData* CellData(int row, int column);
  void DrawCell(CDC* dc, int row, int column, const RECT& rect, bool selected);
  void DrawComboCell(CDC* dc, int row, int column, RECT rect, XListCellData& cell, COLORREF text, COLORREF back);
  void DrawCheckCell(CDC* dc, int row, int column, const RECT& rect, const XListCellData& cell, COLORREF back);
  void OpenDropDown(int row, int column, const RECT& box);
  void DestroyDropDown();
  void CloseDropDownAsEscape();
  void ReadSystemColours();
  CWnd* NotifyTarget() const;

  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnClickReflect(NMHDR* header, LRESULT* result);
  void OnTimer(UINT_PTR id);
  void OnSysColorChange();
  void OnDestroy();
  LRESULT OnComboEscape(WPARAM, LPARAM);
  LRESULT OnComboReturn(WPARAM, LPARAM);
  LRESULT OnComboKeyDown(WPARAM, LPARAM);
  LRESULT OnComboButtonUp(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // A row's records, kept as the row's item data.
  struct RowCells {
    std::vector<XListCellData> cells;
  };
  RowCells* RowOf(int row) const;
  void FreeRow(int row);
  LRESULT OnOpenDropDown(WPARAM, LPARAM);

  CXHeaderCtrl m_header;
  std::unique_ptr<CXComboList> m_pDropDown;
  int m_nComboItem = -1;
  int m_nComboSubItem = -1;
  BOOL m_bComboClicked = FALSE;
  CString m_strComboStartText;

 public:
  COLORREF m_crBtnFace = 0, m_crBtnFace2 = 0, m_crBtnHighlight = 0, m_crBtnShadow = 0, m_crBtnShadow2 = 0,
           m_crBtnText = 0, m_crGrayText = 0, m_crHighlight = 0, m_crHighlightText = 0, m_crWindow = 0,
           m_crWindowText = 0;
};
