#include "ManagerScreen.h"

IMPLEMENT_DYNAMIC(CManagerScreen, CQNBaseDlg)

BEGIN_MESSAGE_MAP(CManagerScreen, CQNBaseDlg)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_SHOWWINDOW()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONDBLCLK()
  ON_NOTIFY_RANGE(TCN_SELCHANGE, 0, 0xFFFF, OnTabChange)
END_MESSAGE_MAP()

void CManagerScreen::MakeFrame(UINT title, UINT toolBar) {
  qnmanagers::SetHostTitle(*this, title);
  qnmanagers::MakeToolBar(*this, toolBar_, toolBar);
  pages_.Attach(&tab_);
}

void CManagerScreen::ToggleTopmost(UINT button) {
  qnmanagers::ToggleTopmost(OwnerWindow() ? OwnerWindow() : GetParent(), toolBar_, button);
}

void CManagerScreen::OnSize(UINT type, int cx, int cy) {
  CQNBaseDlg::OnSize(type, cx, cy);
  if (!toolBar_.m_hWnd) return;
  qnmanagers::LayOut(*this, toolBar_, tab_);
  pages_.Place();
}

BOOL CManagerScreen::OnEraseBkgnd(CDC*) { return TRUE; }

void CManagerScreen::OnShowWindow(BOOL show, UINT status) {
  CQNBaseDlg::OnShowWindow(show, status);
  if (show) EndSignal();
}

void CManagerScreen::OnLButtonDown(UINT flags, CPoint point) {
  EndSignal();
  CQNBaseDlg::OnLButtonDown(flags, point);
}

void CManagerScreen::OnLButtonDblClk(UINT flags, CPoint point) {
  EndSignal();
  CQNBaseDlg::OnLButtonDblClk(flags, point);
}

void CManagerScreen::OnRButtonDown(UINT flags, CPoint point) {
  EndSignal();
  CQNBaseDlg::OnRButtonDown(flags, point);
}

void CManagerScreen::OnRButtonDblClk(UINT flags, CPoint point) {
  EndSignal();
  CQNBaseDlg::OnRButtonDblClk(flags, point);
}

void CManagerScreen::OnListClick(NMHDR*, LRESULT* result) {
  EndSignal();
  if (result) *result = 0;
}

void CManagerScreen::OnTabChange(UINT, NMHDR*, LRESULT* result) {
  pages_.Selected();
  if (result) *result = 0;
}
