/*
 * Passes mouse presses and double clicks on to the base scroll bar only while the thumb has room
 * to move.
 */
#include "QNChartScrollBar.h"

BEGIN_MESSAGE_MAP(CQNChartScrollBar, CScrollBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CQNChartScrollBar::CanScroll() const {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE | SIF_POS)) return FALSE;
  // Range 0 to 99 with page 100 at position 0 gives 0 + 100 - 1 = 99, which is not below 99, so
  // nothing can scroll.
  return info.nPos != info.nMin || info.nPos + static_cast<int>(info.nPage) - 1 < info.nMax;
}

void CQNChartScrollBar::OnLButtonDown(UINT flags, CPoint point) {
  if (CanScroll()) CScrollBar::OnLButtonDown(flags, point);
}

void CQNChartScrollBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (CanScroll()) CScrollBar::OnLButtonDblClk(flags, point);
}
