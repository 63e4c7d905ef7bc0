#pragma once
// The list box of texts and the two-column parameter list whose second
// column the user edits in place: typed into an edit laid over the cell,
// or chosen with a text drop-down for rows that offer fixed choices; a
// typed value may be checked by the series before it is taken.
#include <memory>
#include <vector>

#include "KVPDrop.h"

class KVP_EXPORT CCtrlListBox : public CListBox, public ICtrlVal {
 public:
  void SetItems(MultiValArray* items) override;
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray* out) override;
  double GetValue() override { return -1.0; }
  void Commit() override {}
  // Empties the entries and the rows.
  void Clear();

 protected:
  MultiValArray m_arrItems;
};

class CCellEdit;

class KVP_EXPORT CCtrlListCtrl : public CListCtrl, public ICtrlVal {
 public:
  CCtrlListCtrl();
  ~CCtrlListCtrl() override;

  void SetItems(MultiValArray* items) override;
  void SetValue(double) override {}
  BOOL GetItems(MultiValArray* out) override;
  double GetValue() override { return -1.0; }
  void Commit() override;
  void SetFont(const LOGFONT* lf) override;
  using CWnd::SetFont;

  // Starts editing the cell; FALSE outside the rows and columns.
  BOOL StartEdit(int row, int column);
  // Ends the edit, saving or discarding; 1 when a cell text changed.
  int EndEdit(BOOL save);
  // A key while a cell is edited; true when it was taken.
  bool EditKey(UINT key);
  int GetEditRow() const { return m_nRow; }
  int GetEditColumn() const { return m_nCol; }
  CEdit* GetCellEdit();
  CDComboText* GetChoice(int row);
  const MultiValArray& Records() const { return m_arrItems; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  void OnClick(NMHDR* header, LRESULT* result);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  CFont* ListFont();
  // The names column as wide as its longest name (never narrower than its
  // title), the values column the rest of the list, each choice over its
  // row's value cell.
  void FitColumns();
  DECLARE_MESSAGE_MAP()

  std::unique_ptr<CCellEdit> m_pEdit;
  MultiValArray m_arrItems;
  int m_nRow = -1;
  int m_nCol = -1;
  int m_nAlign = 0;
  int m_nTitledWidth = 0;  // the names column fitted to its title
  std::vector<std::unique_ptr<CDComboText>> m_arrChoices;
  std::unique_ptr<CFont> m_pOwnFont;
};
