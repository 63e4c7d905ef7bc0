#pragma once
// The service list of the user information dialog: an owner-drawn report
// list whose rows are black (item data 1) or grey (any other data), with
// switches for full-row selection and grid lines.
#include "platform/mfc/commctrl.h"

class CHVListCtrl : public CListCtrl {
 public:
  void SetFullRowSelect(BOOL on);
  void SetGridLines(BOOL on);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  void SwitchExtendedStyle(DWORD bit, BOOL on);
};

// The text colour of a row whose item data is not 1.
inline constexpr COLORREF kHVListGrey = RGB(150, 150, 150);
