#pragma once
// The two picture combos of the signal display page. CSignalSymbolCombo
// draws each item as a signal mark (item data 1-8 arrows, 101-106 ticks) or,
// for 0 and 100, its "none" caption. CLineSampleCombo draws each item as a
// sample line of its style (item data: 1 solid, 2 dash, 3 dash-dot, 4
// dash-dot-dot, 27 dot, 5-10 the bar and wave samples), optionally with its
// text. The combo's own items are painted through DrawItem.
#include "StgPropModule.h"
#include "platform/mfc/controls.h"

class CDC;

class STGPROP_LOCAL CPictureCombo : public CComboBox {
 public:
  // Paints the closed box and the drop-down's rows through DrawItem.
  void AttachPainter();
  void DrawItem(LPDRAWITEMSTRUCT item) override = 0;
  int AddItem(DWORD_PTR data, const char* text);
  int GetSelectedData() const;
  // Fills, focus and brush of every item; returns the rectangle to draw in.
  void BeginItem(CDC* dc, const DRAWITEMSTRUCT& item) const;
};

class STGPROP_LOCAL CSignalSymbolCombo : public CPictureCombo {
 public:
  // Selects the first item of that data; index 3 when none has it.
  void SelectByData(DWORD_PTR value);
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  CString m_strNoneCaption = "none";
};

class STGPROP_LOCAL CLineSampleCombo : public CPictureCombo {
 public:
  // Selects the first item of that data; nothing changes when none has it.
  void SelectByData(DWORD_PTR value);
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  int m_bShowText = 0;
  int m_bShowLine = 1;
};

// The 16 x 16 picture of a mark (arrow 1-8, tick 101-106), drawn in black
// with its left edge at x and its top at y.
STGPROP_LOCAL void DrawSignalMark(CDC* dc, int data, int x, int y);
// The sample of a line style code in the rectangle.
STGPROP_LOCAL void DrawLineSample(CDC* dc, int code, const RECT& area);
