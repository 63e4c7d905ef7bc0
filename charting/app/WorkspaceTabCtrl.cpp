// The one workspace of this build and the start-up options.
#include "WorkspaceTabCtrl.h"

#include "QNChildFrm.h"
#include "QNMainFrame.h"
#include "platform/mfc/app.h"
#include "platform/window.h"

CWorkspaceTabCtrl::CWorkspaceTabCtrl() = default;

CWorkspaceTabCtrl::~CWorkspaceTabCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CWorkspaceTabCtrl::Create(CQNMainFrame* frame) {
  if (!frame) return FALSE;
  frame_ = frame;
  if (!CWnd::Create(nullptr, "WorkspaceTabs", WS_CHILD, CRect(0, 0, 0, 0), frame, kControlId)) return FALSE;
  client_ = std::make_unique<CMDIClientWnd>(this);
  return frame->SubclassMDIClientWnd(client_.get());
}

BOOL CWorkspaceTabCtrl::CurrentHasWindows() const {
  return frame_ && frame_->m_hWndMDIClient && ::GetWindow(frame_->m_hWndMDIClient, GW_CHILD) != nullptr;
}

CQNChildFrm* CWorkspaceTabCtrl::GetActiveChildFrame() const {
  return frame_ ? dynamic_cast<CQNChildFrm*>(frame_->MDIGetActive()) : nullptr;
}

void CWorkspaceTabCtrl::CloseAllWindows() {
  if (!frame_) return;
  while (CMDIChildWnd* child = frame_->MDIGetActive()) {
    HWND h = child->m_hWnd;
    child->SendMessage(WM_CLOSE);
    if (::IsWindow(h)) break;  // a child that refuses to close stays
  }
}

BOOL CWorkspaceTabCtrl::CloseAllWorkspaces(int, int) {
  CloseAllWindows();
  if (frame_ && client_ && client_->m_hWnd) frame_->UnSubClassMDIClientWnd(client_.get());
  return TRUE;
}

namespace {
constexpr const char* kWorkspace = "Workspace";
}

CStartupOptions::CStartupOptions() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  startup_ = static_cast<int>(app->GetProfileInt(kWorkspace, "StarupOption", 0));
  showDialog_ = app->GetProfileInt(kWorkspace, "ShowStartupDlg", 1) != 0;
  statusBar_ = app->GetProfileInt(kWorkspace, "ShowStatusBar", 1) != 0;
  titleBar_ = app->GetProfileInt(kWorkspace, "ShowTitleBar", 1) != 0;
}

CStartupOptions::~CStartupOptions() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->WriteProfileInt(kWorkspace, "StarupOption", startup_);
  app->WriteProfileInt(kWorkspace, "ShowStartupDlg", showDialog_ ? 1 : 0);
  app->WriteProfileInt(kWorkspace, "ShowStatusBar", statusBar_ ? 1 : 0);
  app->WriteProfileInt(kWorkspace, "ShowTitleBar", titleBar_ ? 1 : 0);
}
