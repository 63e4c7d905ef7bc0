#pragma once
// The report dialog's two owner-drawn controls: the graph list
// (CGraphComboBox over CFilterComboBox, entries that can be enabled or
// disabled) and the tab strip (CReportTabCtrl: enabled and disabled tabs
// drawn apart, the tab under the last left-button press remembered).
// Their items draw on the WM_DRAWITEM the control hands them.
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

class CFilterComboBox : public CComboBox {
 public:
  struct Entry {
    CString text;
    CString second;
    int data = 0;
  };
  // Colour slots.
  enum { kText = 0, kSecondText = 1, kSelectedText = 2, kSecondSelectedText = 3, kSelectedBack = 4, kDisabled = 5 };

  CFilterComboBox();
  // Takes over the parent's combo box `id` (unless this object already has
  // it): drop-down width 320 with two columns, else 200; list items 1.15
  // times higher; drawing font Arial, 13, semibold.
  BOOL Attach(UINT id, CWnd* parent, BOOL twoColumns, int secondOffset);
  void SetColor(COLORREF colour, int slot);
  COLORREF GetColor(int slot) const;
  void SetFont(const char* face, BOOL bold, BYTE charset);
  void RemoveAll();
  const std::vector<Entry>& Entries() const { return m_entries; }
  const CFont& DrawFont() const { return m_font; }

 protected:
  std::vector<Entry> m_entries;
  int m_nChoice = 0;
  COLORREF m_colours[6];
  CFont m_font;
  Entry m_current;
  BOOL m_bTwoColumns = FALSE;
  int m_nSecondOffset = 0;
};

class CGraphComboBox : public CFilterComboBox {
 public:
  void AddEntry(const char* text, int enabled);
  // The entry's data (1: enabled); 0 outside the entries.
  int IsEntryEnabled(int index) const;
  // The selected position, 0 when none.
  int GetChoice() const;
  void SetChoice(int index);
  void SetDrawFont(const char* face, int height, BOOL bold, BYTE charset);
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CReportTabCtrl : public CTabCtrl {
 public:
  // Adds the owner-drawn style to the control it has taken over.
  void TakeOver();
  int GetPressedTab() const { return m_nPressedTab; }
  // What a press on tab `index` leaves remembered (the dialog's own choice
  // of a tab goes through here).
  void SetPressedTab(int index) {
    if (index >= 0) m_nPressedTab = index;
  }
  // As a left-button press at a client point: the tab under it (if any)
  // becomes the remembered one.
  void PressAt(CPoint point);
  // The tab under a client point, -1 when none.
  int HitTab(CPoint point) const;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  COLORREF m_selectedText = RGB(0, 0, 255);
  COLORREF m_normalText = RGB(50, 50, 50);

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nPressedTab = 0;
};
