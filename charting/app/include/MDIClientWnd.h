#pragma once
// The window object the main frame's MDI client is subclassed with while
// the workspace tabs are in place.
#include "platform/mfc/wnd.h"

class CWorkspaceTabCtrl;

class CMDIClientWnd : public CWnd {
  DECLARE_DYNAMIC(CMDIClientWnd)

 public:
  explicit CMDIClientWnd(CWorkspaceTabCtrl* tabs) : tabs_(tabs) {}
  void CalcWindowRect(LPRECT rect, UINT adjustType = 0) override;
  // Moves and sizes the other window onto this one (in this window's
  // parent's client coordinates), without activation or z-order change.
  BOOL PlaceWindowAtWindow(CWnd* other);

 protected:
  void OnWindowPosChanged(WINDOWPOS* position);
  void OnContextMenu(CWnd* window, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CWorkspaceTabCtrl* tabs_;
};
