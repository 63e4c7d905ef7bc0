// Tool tips of a window's child controls (CWnd::EnableToolTips) and the
// tip-text request every tip of the layer makes.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

#include <cstring>
#include <utility>

#include "internal.h"
#include "platform/mfc/commctrl.h"
#include "qtpeer.h"

namespace platform::mfc {

CString AskToolTipText(HWND owner, HWND from, UINT_PTR id, UINT flags) {
  if (!owner || !::IsWindow(owner)) return CString();
  TOOLTIPTEXTA request{};
  request.hdr.hwndFrom = from;
  request.hdr.idFrom = id;
  request.hdr.code = TTN_NEEDTEXTA;
  request.uFlags = flags;
  request.lpszText = request.szText;
  ::SendMessage(owner, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&request));
  const char* text = request.lpszText ? request.lpszText : request.szText;
  if (text == request.szText) return CString(text, static_cast<int>(strnlen(text, sizeof request.szText)));
  return CString(text);
}

namespace {

constexpr int kBelowPointer = 20;  // the height of the pointer's picture

// The one tip of the thread: the window whose tips are on, the child of it
// under the mouse, where the mouse is, and whether the tip waits for its
// delay or shows.
struct TipState {
  HWND owner = nullptr;
  HWND tool = nullptr;
  POINT screen{};
  bool waiting = false;
  bool shown = false;
  UINT delay = 500;
  QPointer<QTimer> timer;
  QPointer<QLabel> label;  // the tip itself, made on first use
};

TipState& State() {
  static thread_local TipState state;
  return state;
}

void HideTip(TipState& s) {
  if (s.timer) s.timer->stop();
  s.waiting = false;
  if (s.label) s.label->hide();
  s.shown = false;
}

void LeaveTool(TipState& s) {
  HideTip(s);
  s.owner = s.tool = nullptr;
}

// The nearest window from `hwnd` up to its top-level window that has its
// tips on.
HWND TipOwnerOf(HWND hwnd) {
  for (HWND h = hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->AreToolTipsEnabled()) return h;
    if (!(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

void ShowTip(TipState& s) {
  s.waiting = false;
  if (!::IsWindow(s.owner) || !::IsWindow(s.tool)) {
    LeaveTool(s);
    return;
  }
  const HWND owner = s.owner;
  const CString text = AskToolTipText(owner, nullptr, reinterpret_cast<UINT_PTR>(s.tool), TTF_IDISHWND);
  if (text.IsEmpty() || !::IsWindow(owner) || s.owner != owner) return;
  if (!s.label) {
    // A window of its own in the look of the desktop's tips; it never
    // takes the activation.
    s.label = new QLabel;
    s.label->setObjectName(QStringLiteral("QnToolTip"));
    s.label->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    s.label->setAttribute(Qt::WA_ShowWithoutActivating);
    s.label->setForegroundRole(QPalette::ToolTipText);
    s.label->setBackgroundRole(QPalette::ToolTipBase);
    s.label->setPalette(QToolTip::palette());
    s.label->setFont(QToolTip::font());
    s.label->setAutoFillBackground(true);
    s.label->setFrameStyle(QFrame::Box | QFrame::Plain);
    s.label->setMargin(2);
    s.label->setTextFormat(Qt::PlainText);
  }
  s.label->setText(FromWindowBytes(owner, text.GetString()));
  s.label->adjustSize();
  // Below the pointer, kept on its screen.
  const QPoint mouse(s.screen.x, s.screen.y);
  QPoint at(mouse.x(), mouse.y() + kBelowPointer);
  if (QScreen* screen = QGuiApplication::screenAt(mouse) ? QGuiApplication::screenAt(mouse) : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize size = s.label->size();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    if (at.y() + size.height() > area.bottom() + 1) at.setY(mouse.y() - size.height() - 2);
    at.setY(std::max(at.y(), area.top()));
  }
  s.label->move(at);
  s.label->show();
  s.shown = true;
}

}  // namespace

UINT SetToolTipDelay(UINT ms) { return std::exchange(State().delay, ms); }

BOOL FireToolTipTimer() {
  TipState& s = State();
  if (!s.waiting) return FALSE;
  if (s.timer) s.timer->stop();
  ShowTip(s);
  return TRUE;
}

void RelayToolTipInput(const MSG& msg) {
  TipState& s = State();
  switch (msg.message) {
    case WM_MOUSEMOVE: break;
    case WM_MOUSELEAVE:
      if (s.owner && (msg.hwnd == s.owner || msg.hwnd == s.tool)) LeaveTool(s);
      return;
    // A click, the wheel or a key puts the tip away; it comes back only
    // over another child.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (s.owner) HideTip(s);
      return;
    default: return;
  }
  const HWND owner = TipOwnerOf(msg.hwnd);
  if (!owner) {
    if (s.owner) LeaveTool(s);
    return;
  }
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  ::ClientToScreen(msg.hwnd, &screen);
  POINT local = screen;
  ::ScreenToClient(owner, &local);
  const HWND tool = ::ChildWindowFromPoint(owner, local);
  if (!tool || tool == owner) {
    if (s.owner) LeaveTool(s);
    return;
  }
  s.screen = screen;
  if (owner == s.owner && tool == s.tool) return;  // still over the same child
  LeaveTool(s);
  s.owner = owner;
  s.tool = tool;
  if (!s.timer) {
    s.timer = new QTimer(QCoreApplication::instance());
    s.timer->setSingleShot(true);
    QObject::connect(s.timer.data(), &QTimer::timeout, [] { ShowTip(State()); });
  }
  s.waiting = true;
  s.timer->start(static_cast<int>(s.delay));
}

}  // namespace platform::mfc

BOOL CWnd::EnableToolTips(BOOL enable) {
  if (!m_hWnd) return FALSE;
  m_toolTips = enable != FALSE;
  platform::mfc::TipState& s = platform::mfc::State();
  if (!m_toolTips && s.owner == m_hWnd) platform::mfc::LeaveTool(s);
  return TRUE;
}
