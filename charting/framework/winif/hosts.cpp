// The hosts of screens: the pop-up frame of create mode 4 and what the
// screen does with whichever host it has.
#include "QNChildFrm.h"
#include "QNLayoutCtrl.h"
#include "QNWinIF.h"
#include "basedlg_imp.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/app.h"
#include "platform/mfc/doc.h"
#include "qnwindow.h"

IMPLEMENT_DYNAMIC(CQNWindow, CWnd)

namespace {

constexpr const char* kWindowClass = "QNWindow";
constexpr DWORD kPopupStyle = 0x80CE0000;  // WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX

constexpr UINT kSaveBits = 0x0800;  // CS_SAVEBITS

// The class is registered by the first pop-up of the process; when that
// fails no pop-up can be made (Create answers FALSE).
bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSA cls{};
    cls.style = kSaveBits;
    cls.lpfnWndProc = nullptr;  // the layer's procedure
    cls.hInstance = AfxGetInstanceHandle();
    cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_INFOBK + 1});
    cls.lpszClassName = kWindowClass;
    return AfxRegisterClass(&cls) != FALSE;
  }();
  return registered;
}

// The host as the container it is.
template <class F>
void WithContainer(CWnd* host, F&& f) {
  if (auto* popup = DYNAMIC_DOWNCAST(CQNWindow, host)) f(*popup);
  if (auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, host)) f(*frame);
}

constexpr long kChildFrameStyle = 0x40CF0000;  // WS_CHILD | WS_OVERLAPPEDWINDOW

}  // namespace

BEGIN_MESSAGE_MAP(CQNWindow, CWnd)
  ON_WM_GETMINMAXINFO()
  ON_WM_SIZE()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SHOWWINDOW()
  ON_WM_HELPINFO()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CQNWindow::CQNWindow() = default;

CQNWindow::~CQNWindow() {
  if (!m_bOwnsScreen || !m_pScreen) return;
  CQNBaseDlg* screen = std::exchange(m_pScreen, nullptr);
  if (screen->m_hWnd) screen->DestroyWindow();
  delete screen;
}

BOOL CQNWindow::Create(CWnd*, CWnd* parent) {
  if (!RegisterWindowClass()) return FALSE;
  RECT rect{0, 0, 200, 100};
  if (!CreateEx(WS_EX_OVERLAPPEDWINDOW, kWindowClass, "", kPopupStyle, rect, parent, 0)) return FALSE;
  CenterWindow();
  return TRUE;
}

void CQNWindow::OnGetMinMaxInfo(MINMAXINFO* info) {
  Default();
  ApplyResizeLimits(info);
}

void CQNWindow::OnSize(UINT, int, int) {
  Default();
  if (!m_pScreen || !m_pScreen->m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  m_pScreen->MoveWindow(&client, TRUE);
}

void CQNWindow::OnWindowPosChanging(WINDOWPOS* pos) {
  Default();
  if (!m_pScreen || !m_pScreen->m_hWnd) return;
  if (pos->flags & SWP_SHOWWINDOW) m_pScreen->ShowWindow(SW_SHOWNA);
  if (pos->flags & SWP_HIDEWINDOW) m_pScreen->ShowWindow(SW_HIDE);
}

void CQNWindow::OnShowWindow(BOOL show, UINT) {
  Default();
  if (show && m_pScreen && m_pScreen->m_hWnd) m_pScreen->ShowWindow(SW_SHOWNA);
}

BOOL CQNWindow::OnHelpInfo(HELPINFO*) {
  if (m_pScreen && m_pScreen->m_hWnd && m_pScreen->ShowHelp()) return TRUE;
  return static_cast<BOOL>(Default());
}

// The close box of a screen that may not be closed only hides it.
void CQNWindow::OnSysCommand(UINT id, LPARAM) {
  if ((id & 0xFFF0) == SC_CLOSE && m_pScreen && !m_pScreen->Closable()) {
    m_pScreen->ShowWnd(FALSE);
    return;
  }
  Default();
}

// Create mode 2: a new MDI child frame of the main window, which owns the
// screen from then on. A dialog that cannot be made leaves an empty frame.
BOOL CQNBaseDlg::CreateHostedFrame(UINT createMode) {
  if (createMode == 5) return CreateDocTemplateScreen();
  if (createMode != 2) return FALSE;
  auto* frame = new CQNChildFrm;
  auto* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (!frame->CreateWnd(this, imp_->frameTitle, kChildFrameStyle, CFrameWnd::rectDefault, main)) return FALSE;
  imp_->host = frame;
  CreateDialogIn(frame);
  frame->SetScreen(this, TRUE);
  OnChangedOwnerTitleBarVisible(CQNWinIFManager::Instance()->TitleBarVisible());
  return TRUE;
}

// The host is sized around the dialog at its design size, and that window
// rectangle becomes the reference of its resize limits. Over a maximised
// active child the dialog takes that child's client size, hidden.
void CQNBaseDlg::SizeHost() {
  CWnd* host = imp_->host;
  if (!host) return;
  if (imp_->createMode != 4)
    if (auto* main = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd())) {
      BOOL maximized = FALSE;
      CMDIChildWnd* active = main->MDIGetActive(&maximized);
      if (active && maximized && active != host) {
        RECT client;
        active->GetClientRect(&client);
        SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_HIDEWINDOW);
        return;
      }
    }
  RECT rect;
  GetClientRect(&rect);
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, host))
    if (CView* view = frame->GetActiveView()) view->CalcWindowRect(&rect, 1);
  host->CalcWindowRect(&rect, 0);
  WithContainer(host, [&](auto& container) { container.SetBaseWindowRect(rect); });
  host->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A clone's frame takes the size of this screen's frame.
void CQNBaseDlg::CloneFrameSize(CQNBaseDlg* copy) {
  auto* mine = DYNAMIC_DOWNCAST(CQNChildFrm, imp_->host);
  auto* theirs = DYNAMIC_DOWNCAST(CQNChildFrm, copy->OwnerWindow());
  if (!mine || !theirs) return;
  RECT rect;
  mine->GetWindowRect(&rect);
  theirs->SetWindowPos(nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

// Modes 1 and 3 have no host. A fixed or bounded-above axis takes the
// maximise box away; it comes back when neither axis needs it gone.
void CQNBaseDlg::SetResizeLimit(int mode, bool horizontal) {
  CWnd* host = imp_->host;
  if (!host) return;
  int other = 0;
  WithContainer(host, [&](auto& container) {
    if (horizontal) {
      container.HResizeLimit(mode);
      other = container.VResizeLimit();
    } else {
      container.VResizeLimit(mode);
      other = container.HResizeLimit();
    }
  });
  if (mode == 1 || mode == 3)
    host->ModifyStyle(WS_MAXIMIZEBOX, 0);
  else if (other != 1 && other != 3)
    host->ModifyStyle(0, WS_MAXIMIZEBOX);
  host->SendMessage(WM_NCPAINT, 0, 0);
}

// Mode 5 titles the view's document; a visible frame host keeps the title
// for its next caption update; another visible host shows it at once; a
// hidden host keeps its caption.
void CQNBaseDlg::SetFrmTitle(const CString& title) {
  imp_->frameTitle = title;
  if (imp_->createMode == 5 && imp_->view) {
    if (CDocument* document = static_cast<CView*>(imp_->view)->GetDocument()) document->SetTitle(title);
    return;
  }
  CWnd* host = imp_->host;
  if (!host || !host->IsWindowVisible()) return;
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, host))
    frame->SetTitle(title);
  else
    host->SetWindowText(title);
}

CString CQNBaseDlg::WorkspaceTitle() const {
  auto* frame = DYNAMIC_DOWNCAST(CQNChildFrm, imp_->host);
  return frame ? frame->WorkspaceTitle() : CString();
}
