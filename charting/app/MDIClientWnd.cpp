// The MDI client window of the workspace tabs.
#include "MDIClientWnd.h"

#include "WorkspaceTabCtrl.h"
#include "platform/window.h"

// Keeps the workspace tabs in step with the MDI client area by handing layout, move, size and
// context-menu events to tabs_, and can lay another window over the area it occupies.
IMPLEMENT_DYNAMIC(CMDIClientWnd, CWnd)

BEGIN_MESSAGE_MAP(CMDIClientWnd, CWnd)
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CMDIClientWnd::CalcWindowRect(LPRECT rect, UINT adjustType) {
  if (tabs_) tabs_->AdjustLayout(rect);
  CWnd::CalcWindowRect(rect, adjustType);
}

void CMDIClientWnd::OnWindowPosChanged(WINDOWPOS* position) {
  Default();
  // A change of z-order or visibility alone carries both flags and needs no new tab position.
  if (position && (position->flags & SWP_NOSIZE) && (position->flags & SWP_NOMOVE)) return;
  if (tabs_) tabs_->OnMdiAreaMoved();
}

void CMDIClientWnd::OnContextMenu(CWnd* window, CPoint point) {
  if (!window || window->m_hWnd != m_hWnd || !tabs_ || !tabs_->m_hWnd) return;
  ::SendMessage(tabs_->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                static_cast<LPARAM>((point.x & 0xFFFF) | ((point.y & 0xFFFF) << 16)));
}

BOOL CMDIClientWnd::PlaceWindowAtWindow(CWnd* other) {
  if (!other || !other->m_hWnd) return FALSE;
  CRect rect;
  GetWindowRect(&rect);
  // The rectangle is in screen coordinates until here; a sibling child window is positioned in
  // those of the shared parent.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  return other->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                             SWP_NOACTIVATE | SWP_NOZORDER);
}
