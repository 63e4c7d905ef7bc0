// The MDI child frame of screens.
#include "QNChildFrm.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "basedlg_imp.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/doc.h"
#include "platform/toolkit/frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

// Runs the MDI child frame around one screen dialog, which is sized, shown, hidden and focused
// along with the frame and receives its help, capture and button messages. Handlers that touch the
// screen's window reach it through LiveScreen, so they do nothing while that window does not
// exist. With the caption hidden, a thin child widget is painted over the top border, and
// m_rcStrip holds the area that hit-tests as caption. m_pRect holds the rectangle from which the
// frame is rescaled, and it is taken afresh after each user move or resize.
IMPLEMENT_DYNCREATE(CMultiWorkspaceMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CQNChildFrm, CMultiWorkspaceMDIChildWnd)

CMDIFrameWnd* CMultiWorkspaceMDIChildWnd::GetMDIFrameEx() {
  // An MDI child's parent is the client window, so the main frame is two levels up. The result is
  // null while there is no parent, or when that window is of another class.
  CWnd* client = GetParent();
  return client ? DYNAMIC_DOWNCAST(CMDIFrameWnd, client->GetParent()) : nullptr;
}

BOOL CMultiWorkspaceMDIChildWnd::UpdateClientEdgeEx(RECT*) { return FALSE; }

namespace {

constexpr UINT kScMaximizeByCaption = 0xF032;

QColor QtColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// The grip strip of a frame whose caption is hidden: painted in the
// caption colour over the top border, it moves the frame when dragged.
class CQNChildFrm::GripStrip : public QWidget {
 public:
  GripStrip(CQNChildFrm* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QStringLiteral("GripStrip"));
    setCursor(Qt::SizeAllCursor);
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetActive(bool active) {
    active_ = active;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QtColor(GetSysColor(active_ ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
  }
  void mousePressEvent(QMouseEvent* event) override {
    press_ = event->globalPosition().toPoint();
    // The start rectangle is converted to the parent's client coordinates, because SetWindowPos
    // takes those for a child window.
    frame_->GetWindowRect(&start_);
    if (CWnd* parent = frame_->GetParent()) parent->ScreenToClient(&start_);
    frame_->SendMessage(WM_ENTERSIZEMOVE);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    // The offset is measured from the press point, not from the previous event, so errors cannot
    // add up. With start_.left 100, a press at x 500 and the mouse now at 530, the frame goes to
    // 130.
    QPoint delta = event->globalPosition().toPoint() - press_;
    frame_->SetWindowPos(nullptr, start_.left + delta.x(), start_.top + delta.y(), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // This message ends the move begun in mousePressEvent; WindowProc answers it by storing the new
  // position as the base for scaling.
  void mouseReleaseEvent(QMouseEvent*) override { frame_->SendMessage(WM_EXITSIZEMOVE); }

 private:
  CQNChildFrm* frame_;
  bool active_ = false;
  QPoint press_;
  RECT start_{0, 0, 0, 0};
};

BEGIN_MESSAGE_MAP(CQNChildFrm, CMultiWorkspaceMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_MDIACTIVATE()
  ON_WM_SHOWWINDOW()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCHITTEST()
  ON_WM_SETCURSOR()
  ON_WM_NCPAINT()
  ON_WM_NCACTIVATE()
  ON_WM_SYSCOMMAND()
  ON_WM_HELPINFO()
  ON_WM_CAPTURECHANGED()
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickHelpButton, OnClickButton)
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickPinButton, OnClickButton)
  ON_REGISTERED_MESSAGE(qnwinif::detail::clickScreencopyButton, OnClickButton)
END_MESSAGE_MAP()

CQNChildFrm::CQNChildFrm() : m_pRect(std::make_unique<CRectF>()) {}

CQNChildFrm::~CQNChildFrm() = default;

// The screen object can exist while its window does not, before creation or after destruction.
// Callers take null as nothing to forward to.
CQNBaseDlg* CQNChildFrm::LiveScreen() const { return m_pScreen && m_pScreen->m_hWnd ? m_pScreen : nullptr; }

BOOL CQNChildFrm::CreateWnd(CWnd*, const char* title, long style, const RECT& rect, CMDIFrameWnd* mainFrame) {
  // The layer's MDI child class (the frame of a sub-window of the MDI client).
  return Create(nullptr, title, static_cast<DWORD>(style) & ~WS_VISIBLE, rect, mainFrame, nullptr);
}

BOOL CQNChildFrm::PreCreateWindow(CREATESTRUCT& cs) {
  // Frames made by a document template do not pass through CreateWnd, so the visible bit is
  // cleared here as well and the frame starts hidden.
  cs.style &= ~static_cast<LONG>(WS_VISIBLE);
  return CMDIChildWnd::PreCreateWindow(cs);
}

int CQNChildFrm::OnCreate(LPCREATESTRUCT cs) {
  if (CMultiWorkspaceMDIChildWnd::OnCreate(cs) == -1) return -1;
  TitleBarVisible(CQNWinIFManager::Instance()->TitleBarVisible());
  if (GetTitle().IsEmpty()) SetTitle(CQNWinIFManager::Instance()->ProgrameName());
  CalcVirtualTitleBar();
  return 0;
}

// With swpFlags 0, ModifyStyle changes only the style bit and the caller must send
// SWP_FRAMECHANGED itself, as SetTitleBarVisible does in its batch. The strip is measured last,
// once the style has changed.
void CQNChildFrm::DoTitleBarVisible(BOOL visible, UINT swpFlags) {
  m_bTitleBarVisible = visible;
  if (m_pScreen) m_pScreen->OnChangedOwnerTitleBarVisible(visible);
  if (visible)
    ModifyStyle(0, WS_CAPTION, swpFlags);
  else
    ModifyStyle(WS_CAPTION, 0, swpFlags);
  RECT window;
  GetWindowRect(&window);
  m_rcStrip = qnwinif::SwitchStrip(window.right - window.left, GetSystemMetrics(SM_CYFRAME));
}

void CQNChildFrm::TitleBarVisible(BOOL visible) {
  DoTitleBarVisible(visible, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  // DrawVirtualTitleBar can overwrite m_rcStrip with the paint strip through CalcVirtualTitleBar.
  // The switch strip is put back afterwards because OnNcHitTest reads it.
  RECT switched = m_rcStrip;
  DrawVirtualTitleBar();
  m_rcStrip = switched;
}

// Does the work of TitleBarVisible inside a caller's DeferWindowPos batch. The handle may change
// with each deferred call, so it is written back through the reference.
void CQNChildFrm::SetTitleBarVisible(BOOL visible, HDWP& batch) {
  DoTitleBarVisible(visible, 0);
  if (!IsZoomed()) {
    batch = ::DeferWindowPos(batch, m_hWnd, nullptr, 0, 0, 0, 0,
                             SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    return;
  }
  RECT rect;
  // A maximized frame needs a new size too: the parent's client area is widened by the borders,
  // and by the caption if there is one, so that the frame's own client area fills the parent
  // exactly.
  GetParent()->GetClientRect(&rect);
  DWORD style = GetStyle() | (visible ? WS_CAPTION : 0);
  ::AdjustWindowRectEx(&rect, style, FALSE, GetExStyle());
  batch = ::DeferWindowPos(batch, m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
}

// Only the window's width enters the calculation. The strip is relative to the window's top left
// corner, not to the screen.
RECT CQNChildFrm::CalcVirtualTitleBar() {
  RECT window;
  GetWindowRect(&window);
  m_rcStrip = qnwinif::PaintStrip(window.right - window.left, GetSystemMetrics(SM_CYFRAME));
  return m_rcStrip;
}

void CQNChildFrm::DrawVirtualTitleBar() {
  // The strip stands in for the caption only on a frame in its normal state. It is created when
  // first needed and afterwards just hidden and shown again.
  bool shown = !m_bTitleBarVisible && !IsZoomed() && !IsIconic();
  if (!shown) {
    if (m_pStrip) m_pStrip->hide();
    return;
  }
  RECT strip = CalcVirtualTitleBar();
  QWidget* widget = GetWidget();
  if (!widget) return;
  if (!m_pStrip) m_pStrip = new GripStrip(this, widget);
  m_pStrip->SetActive(m_bNcActive);
  // The widget is at least 4 pixels high, so a strip from 0 to 1 still leaves something to grab.
  m_pStrip->setGeometry(strip.left, strip.top, strip.right - strip.left, std::max<LONG>(strip.bottom - strip.top, 4));
  m_pStrip->show();
  m_pStrip->raise();
}

// Stores the frame's present place, in the parent's coordinates, as the base that
// DeferWindowPosWithRatio scales from.
void CQNChildFrm::ResetCalcRect() {
  RECT rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  *m_pRect = CRectF{double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)};
}

// Adds this frame to a batch that rescales frames with the main window. A normal frame with a
// visible screen is scaled, a minimized one only shifts down by yOffset, and one without a visible
// screen gets an entry that changes nothing.
HDWP CQNChildFrm::DeferWindowPosWithRatio(HDWP batch, int, int yOffset, float xRatio, float yRatio) {
  if (IsZoomed()) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    // A maximized frame keeps its size; only the rectangle it will be restored to is scaled. It
    // adds nothing to the batch, which is returned unchanged.
    placement.rcNormalPosition = qnwinif::CalcNewWindowRect(*m_pRect, placement.rcNormalPosition, xRatio, yRatio, FALSE);
    SetWindowPlacement(&placement);
    return batch;
  }
  RECT rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  if (IsIconic())
    return ::DeferWindowPos(batch, m_hWnd, nullptr, rect.left, rect.top + yOffset, 0, 0,
                            SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  if (m_pScreen && m_pScreen->Visible()) {
    RECT scaled = qnwinif::CalcNewWindowRect(*m_pRect, rect, xRatio, yRatio, FALSE);
    return ::DeferWindowPos(batch, m_hWnd, nullptr, scaled.left, scaled.top, scaled.right - scaled.left,
                            scaled.bottom - scaled.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  return ::DeferWindowPos(batch, m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CQNChildFrm::ShowWinNoAnimate(int showCommand) { CQNWinIFManager::Instance()->ShowWinNoAnimate(m_hWnd, showCommand); }

// With frame title A and document title B the result is "A - B", or just "B" when maximized.
// Without a document it is "A".
CString CQNChildFrm::GetTitleEX() {
  CDocument* document = GetActiveDocument();
  if (!document) return GetTitle();
  if (IsZoomed()) return document->GetTitle();
  CString text;
  text.Format("%s - %s", GetTitle().GetString(), document->GetTitle().GetString());
  return text;
}

BOOL CQNChildFrm::HasResourceID(UINT) { return FALSE; }

BOOL CQNChildFrm::DestroyWindow() {
  if (m_bOwnsScreen && m_pScreen) {
    // The pointer is cleared before the window is destroyed, so messages that reach the frame
    // during the teardown no longer find the screen.
    CQNBaseDlg* screen = std::exchange(m_pScreen, nullptr);
    if (screen->m_hWnd) screen->DestroyWindow();
    delete screen;
  }
  return CMDIChildWnd::DestroyWindow();
}

BOOL CQNChildFrm::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // A document-template screen (create mode 5) gets commands before the frame does. What it does
  // not handle takes the normal MFC route.
  if (m_pScreen && m_pScreen->CreateMode() == 5 && m_pScreen->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void CQNChildFrm::OnUpdateFrameTitle(BOOL addToTitle) {
  if (CMDIFrameWnd* frame = GetMDIFrameEx()) frame->OnUpdateFrameTitle(addToTitle);
  if ((GetStyle() & FWS_ADDTOTITLE) && addToTitle) SetWindowText(GetTitleEX());
}

LRESULT CQNChildFrm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A minimized frame is skipped, since its rectangle is that of the icon and would spoil the base
  // for scaling.
  if (message == WM_EXITSIZEMOVE && !IsIconic() && GetParent()) ResetCalcRect();
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void CQNChildFrm::OnChangeControl(NMHDR* notify, LRESULT*) {
  if (!notify || !m_pScreen) return;
  m_pScreen->DoChangedControl(reinterpret_cast<XTP_NMCONTROL*>(notify)->pControl);
}

LRESULT CQNChildFrm::OnChangedTitleBarVisible(WPARAM wParam, LPARAM) {
  TitleBarVisible(static_cast<BOOL>(wParam));
  return 0;
}

void CQNChildFrm::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
  CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  // The command bars follow the active screen: those its frame claims are
  // shown, the other screens' hidden, also once no screen is active.
  if (auto* frame = DYNAMIC_DOWNCAST(CQNMainFrame, GetMDIFrameEx())) {
    // Both frames get this message when activation moves from one to the other. The one losing it
    // acts only if no other frame is activated, so a change switches the toolbars once.
    if (activate)
      frame->SwitchToolbar(this, deactivated);
    else if (!activated)
      frame->SwitchToolbar(nullptr, this);
  }
  CQNBaseDlg* screen = LiveScreen();
  if (!screen) return;
  screen->SendMessage(qnwinif::FrameActiveMessage(), activate ? 1 : 0, 0);
  if (activate) screen->SetFocus();
}

void CQNChildFrm::OnShowWindow(BOOL show, UINT) {
  Default();
  if (show)
    if (CQNBaseDlg* screen = LiveScreen()) screen->ShowWindow(SW_SHOWNA);
}

void CQNChildFrm::OnWindowPosChanging(WINDOWPOS* pos) {
  if (m_bLockNCDraw) pos->flags |= SWP_NOREDRAW;
  CMDIChildWnd::OnWindowPosChanging(pos);
  CQNBaseDlg* screen = LiveScreen();
  if (!screen) return;
  // SW_SHOWNA shows the screen without activating it, so showing a frame does not take the focus
  // from another window.
  if (pos->flags & SWP_SHOWWINDOW) screen->ShowWindow(SW_SHOWNA);
  if (pos->flags & SWP_HIDEWINDOW) screen->ShowWindow(SW_HIDE);
}

void CQNChildFrm::OnWindowPosChanged(WINDOWPOS* pos) {
  if (m_bLockNCDraw) pos->flags |= SWP_NOREDRAW;
  Default();
  // Changes of z-order or visibility alone are not reported. The message is posted, so the parent
  // handles it after this change is complete.
  if ((pos->flags & SWP_NOMOVE) && (pos->flags & SWP_NOSIZE)) return;
  if (CWnd* parent = GetParent()) parent->PostMessage(qnwinif::ChangedPositionChildFrameMessage(), 0, 0);
}

void CQNChildFrm::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  OnUpdateFrameTitle(TRUE);
  if (m_pStrip && m_pStrip->isVisible()) {
    // The strip must follow the new width, while the hit-test area is kept across the redraw as in
    // TitleBarVisible.
    RECT switched = m_rcStrip;
    DrawVirtualTitleBar();
    m_rcStrip = switched;
  }
  CQNBaseDlg* screen = LiveScreen();
  if (!screen || m_bLockNCDraw) return;
  RECT client;
  // In a document frame the screen is a child of the view, so the view's client area counts;
  // otherwise it is the frame's.
  CWnd* view = GetActiveView();
  (view ? view : static_cast<CWnd*>(this))->GetClientRect(&client);
  screen->MoveWindow(&client, TRUE);
}

void CQNChildFrm::OnGetMinMaxInfo(MINMAXINFO* info) {
  Default();
  ApplyResizeLimits(info);
}

LRESULT CQNChildFrm::OnNcHitTest(CPoint point) {
  LRESULT hit = Default();
  if (m_bTitleBarVisible) return hit;
  RECT window;
  GetWindowRect(&window);
  // The point arrives in screen coordinates and m_rcStrip is relative to the window. With the
  // window at 200,100 a point at 250,102 becomes 50,2. The right and bottom edges are excluded.
  int x = point.x - window.left, y = point.y - window.top;
  if (x >= m_rcStrip.left && x < m_rcStrip.right && y >= m_rcStrip.top && y < m_rcStrip.bottom) return HTCAPTION;
  return hit;
}

BOOL CQNChildFrm::OnSetCursor(CWnd*, UINT hitTest, UINT) {
  if (!m_bTitleBarVisible && hitTest == HTCAPTION) {
    if (QWidget* widget = GetWidget()) widget->setCursor(Qt::SizeAllCursor);
    return TRUE;
  }
  if (QWidget* widget = GetWidget()) widget->unsetCursor();
  return static_cast<BOOL>(Default());
}

void CQNChildFrm::OnNcPaint() {
  if (m_bLockNCDraw || !m_pScreen || !m_pScreen->Visible()) return;
  // The border is painted first so that the strip ends up on top of it.
  Default();
  DrawVirtualTitleBar();
}

BOOL CQNChildFrm::OnNcActivate(BOOL active) {
  // Stored before drawing, because DrawVirtualTitleBar picks the strip's colour from it.
  m_bNcActive = active;
  DrawVirtualTitleBar();
  return static_cast<BOOL>(Default());
}

void CQNChildFrm::OnSysCommand(UINT id, LPARAM) {
  // Windows uses the low four bits internally, so they are masked off: 0xF122 counts as
  // SC_RESTORE, 0xF120.
  switch (id & 0xFFF0) {
    case SC_MINIMIZE:
      ShowWinNoAnimate(SW_MINIMIZE);
      return;
    case SC_MAXIMIZE:
      ShowWinNoAnimate(SW_MAXIMIZE);
      return;
    case SC_RESTORE:
      ShowWinNoAnimate(SW_RESTORE);
      return;
    default:
      if (id == kScMaximizeByCaption) {
        ShowWinNoAnimate(SW_MAXIMIZE);
        return;
      }
      Default();
  }
}

BOOL CQNChildFrm::OnHelpInfo(HELPINFO*) {
  if (CQNBaseDlg* screen = LiveScreen())
    if (screen->ShowHelp()) return TRUE;
  return static_cast<BOOL>(Default());
}

void CQNChildFrm::OnCaptureChanged(CWnd* wnd) {
  if (CQNBaseDlg* screen = LiveScreen())
    screen->SendMessage(WM_CAPTURECHANGED, reinterpret_cast<WPARAM>(wnd), 0);
  Default();
}

LRESULT CQNChildFrm::OnClickButton(WPARAM wParam, LPARAM lParam) {
  // One handler serves three registered messages, so the number of the current one is read back
  // and posted on. The result is 1 even without a live screen.
  if (CQNBaseDlg* screen = LiveScreen()) screen->PostMessage(GetCurrentMessage()->message, wParam, lParam);
  return 1;
}
