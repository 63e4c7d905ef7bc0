#pragma once
// The chart window's horizontal scroll bar: a click (or double click) is
// passed on only when the bar can move, so a bar whose page covers all
// bars ignores the mouse.
#include "platform/mfc/controls.h"

class CQNChartScrollBar : public CScrollBar {
 public:
  // TRUE when the position is off the minimum or the page ends before
  // the maximum.
  BOOL CanScroll() const;

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
