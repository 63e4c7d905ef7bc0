#pragma once
// The board's line-style list: a drop-down whose items draw a black
// one-pixel sample of the style in their item data (1 solid, 2 dashed,
// 3 dash-dot, 4 dash-dot-dot, 27 dotted; none without data), without the
// item text unless asked. The chart screen has a class of this name, so
// this one stays inside the board's library.
#include "platform/mfc/controls.h"

#ifndef QUOTE_LOCAL
#define QUOTE_LOCAL __attribute__((visibility("hidden")))
#endif

class QUOTE_LOCAL CLineStyleCombo : public CComboBox {
  DECLARE_DYNAMIC(CLineStyleCombo)

 public:
  int AddItem(const char* text, DWORD_PTR data);
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  BOOL m_showText = FALSE;
};
