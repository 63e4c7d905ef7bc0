// The main frame base.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include "QNChildFrm.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"

// Runs the main window of the shell: its creation, placement, caption, key and command routing,
// toolbars and flashing. Creation takes the program name from the window manager as the base of
// later titles, so that name has to be set first. Placement is saved on close and loaded by
// ShowWindowEX. When the active child changes, SwitchToolbar combines the toolbar claims of this
// frame with those of the child, while flashing goes to the system export or, without one, to a
// flasher driven by the frame's timer and focus messages.
IMPLEMENT_DYNAMIC(CQNMainFrame, CXTPMDIFrameWnd)

namespace {
constexpr UINT kWmKeyFirst = 0x0100, kWmKeyLast = 0x0109;
constexpr WPARAM kVkReturn = 0x0D, kVkTab = 0x09, kVkEscape = 0x1B;

// Nothing saved yet (a first start): the frame opens centred on the work
// area and takes nine tenths of its width and height, as a workstation's
// main window is expected to open. The default size of a new window (two
// thirds of the screen) leaves the command bars too short, and they fold
// their buttons into their overflow.
void PlaceOnFirstStart(CWnd& frame) {
  RECT work{};
  if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left || work.bottom <= work.top) return;
  const int areaWidth = work.right - work.left, areaHeight = work.bottom - work.top;
  const int width = areaWidth * 9 / 10, height = areaHeight * 9 / 10;
  // Half of what is left over goes on each side. A work area 1920 wide starting at 0 gives a width
  // of 1728 and a left edge of 96.
  frame.MoveWindow(work.left + (areaWidth - width) / 2, work.top + (areaHeight - height) / 2, width, height);
}
}  // namespace

BEGIN_MESSAGE_MAP(CQNMainFrame, CXTPMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CQNMainFrame::CQNMainFrame()
    : user32_(platform::LoadModule("USER32.DLL")),
      systemFlash_(user32_ ? platform::FindExport(user32_, "FlashWindowEx") : nullptr),
      flasher_({[this](BOOL invert) { return FlashWindow(invert); },
                [this](UINT_PTR id, UINT ms) { return SetTimer(id, ms) != 0 ? TRUE : FALSE; },
                [this](UINT_PTR id) { return KillTimer(id); }, [] { return GetCaretBlinkTime(); }}) {}

CQNMainFrame::~CQNMainFrame() {
  user32_ = nullptr;
  systemFlash_ = nullptr;
}

int CQNMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CXTPMDIFrameWnd::OnCreate(cs) == -1) return -1;
  // Returning -1 from OnCreate makes the window's creation fail, so a frame without command bars
  // is not opened.
  if (!InitCommandBars(RUNTIME_CLASS(CQNCommandBars))) return -1;
  titleBase_ = CQNWinIFManager::Instance()->ProgrameName();
  SetTitle(titleBase_);
  SetWindowText(titleBase_);
  return 0;
}

BOOL CQNMainFrame::ShowWindowEX(int) {
  CXTPWindowPos position;
  // The argument is not used. The show command is read from the same object after the load, so a
  // saved state can take effect.
  if (!position.LoadWindowPos(GetWidget())) PlaceOnFirstStart(*this);
  return ShowWindow(position.ShowCommand());
}

void CQNMainFrame::OnClose() {
  // Saved before the base class handles the close, since that can destroy the window and its
  // widget.
  CXTPWindowPos().SaveWindowPos(GetWidget());
  CXTPMDIFrameWnd::OnClose();
}

void CQNMainFrame::OnDestroy() { CXTPMDIFrameWnd::OnDestroy(); }

void CQNMainFrame::SetTitleEx(const CString& text) {
  // Built from the stored base each time, so titles replace one another: "App" with "X" gives "App
  // - X", and an empty text gives back "App".
  CString title = titleBase_;
  if (!text.IsEmpty()) title.Format("%s - %s", titleBase_.GetString(), text.GetString());
  SetTitle(title);
  OnUpdateFrameTitle(TRUE);
}

// As the MDI frame does, but a document of a child that is not maximised
// does not reach the caption.
void CQNMainFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  BOOL maximized = FALSE;
  CMDIChildWnd* active = MDIGetActive(&maximized);
  if (addToTitle && active && !maximized && active->GetActiveDocument()) {
    SetWindowText(GetTitle());
    return;
  }
  CXTPMDIFrameWnd::OnUpdateFrameTitle(addToTitle);
}

BOOL CQNMainFrame::PreTranslateMessage(MSG* msg) {
  // Keys typed into a line edit of the command bars must not be taken as accelerators. FALSE lets
  // them go on to the edit. Return, Tab and Escape still take the normal route, as do keys for
  // edits inside the central widget, where the screens live.
  if (msg->message >= kWmKeyFirst && msg->message <= kWmKeyLast && msg->wParam != kVkReturn &&
      msg->wParam != kVkTab && msg->wParam != kVkEscape) {
    QWidget* focus = QApplication::focusWidget();
    QMainWindow* frame = GetCommandBars() ? GetCommandBars()->GetFrame() : nullptr;
    if (qobject_cast<QLineEdit*>(focus) && frame && frame->isAncestorOf(focus) && !frame->centralWidget()->isAncestorOf(focus))
      return FALSE;
  }
  return CXTPMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CQNMainFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // These four commands are offered to the window attached to the MDI client first; the frame
  // handles them only when that window does not.
  if (id >= 9155 && id <= 9158)
    if (CWnd* client = CWnd::FromHandlePermanent(m_hWndMDIClient))
      if (client != this && client->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CXTPMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

HWND CQNMainFrame::MDIClient(HWND client) {
  // A null argument only reads the current handle.
  if (client) m_hWndMDIClient = client;
  return m_hWndMDIClient;
}

BOOL CQNMainFrame::SubclassMDIClientWnd(CWnd* window) {
  if (!window || !window->SubclassWindow(m_hWndMDIClient)) return FALSE;
  window->BringWindowToTop();
  return TRUE;
}

BOOL CQNMainFrame::UnSubClassMDIClientWnd(CWnd* window) {
  if (!window) return FALSE;
  // The handle given back by the window becomes the frame's MDI client again, so later MDI calls
  // reach the right one.
  HWND client = window->UnsubclassWindow();
  if (!client) return FALSE;
  m_hWndMDIClient = client;
  CWnd::FromHandle(client)->BringWindowToTop();
  return TRUE;
}

void CQNMainFrame::InstallMenuHook(CWnd* window) {
  if (GetCommandBars() && GetCommandBars()->GetMenuBar())
    XTPHookManager()->SetHook(window ? window->m_hWnd : nullptr, GetCommandBars()->GetMenuBar());
}

void CQNMainFrame::UnInstallMenuHook(CWnd* window) {
  if (GetCommandBars() && GetCommandBars()->GetMenuBar())
    XTPHookManager()->RemoveHook(window ? window->m_hWnd : nullptr, GetCommandBars()->GetMenuBar());
}

void CQNMainFrame::HideAllToolbar() {
  CXTPCommandBars* bars = GetCommandBars();
  for (int i = 0; bars && i < bars->GetCount(); ++i) {
    auto* bar = DYNAMIC_DOWNCAST(CQNToolBar, bars->GetAt(i));
    // Only built-in bars of the normal type are touched, so the menu bar and pop-ups stay as they
    // are. Bars claimed by the frame itself remain wanted even when no child is active.
    if (bar && bar->GetType() == xtpBarTypeNormal && bar->IsBuiltIn()) bar->SetVisibleEx(HasResourceID(bar->GetBarID()));
  }
}

void CQNMainFrame::SwitchToolbar(CWnd* activeChild, CWnd*) {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  if (!activeChild) {
    HideAllToolbar();
    RecalcLayout();
    return;
  }
  if (!bars->IsKindOf(RUNTIME_CLASS(CQNCommandBars))) return;
  auto* child = DYNAMIC_DOWNCAST(CQNChildFrm, activeChild);
  for (int i = 0; i < bars->GetCount(); ++i) {
    auto* bar = DYNAMIC_DOWNCAST(CQNToolBar, bars->GetAt(i));
    if (!bar || bar->GetType() != xtpBarTypeNormal || !bar->IsBuiltIn()) continue;
    UINT id = bar->GetBarID();
    // A child that is not a CQNChildFrm claims nothing, which leaves just the frame's own bars.
    // SetVisibleEx still keeps a bar hidden that the user switched off.
    bar->SetVisibleEx(HasResourceID(id) || (child && child->HasResourceID(id)));
  }
  // One layout pass after the loop covers all the bars changed in it.
  RecalcLayout();
}

BOOL CQNMainFrame::FlashWindowEx(DWORD flags, UINT count, DWORD timeout) {
  if (systemFlash_) {
    struct FLASHWINFO {
      UINT cbSize;
      HWND hwnd;
      DWORD dwFlags;
      UINT uCount;
      DWORD dwTimeout;
    } info{20, m_hWnd, flags, count, timeout};
    return reinterpret_cast<BOOL (*)(FLASHWINFO*)>(systemFlash_)(&info);
  }
  return flasher_.Flash(flags, count, timeout);
}

void CQNMainFrame::OnTimer(UINT_PTR id) {
  // The flasher is given every timer id, and the message then goes on to the default handling.
  flasher_.OnTimer(id);
  Default();
}

void CQNMainFrame::OnSetFocus(CWnd* old) {
  CXTPMDIFrameWnd::OnSetFocus(old);
  flasher_.OnSetFocus();
}
