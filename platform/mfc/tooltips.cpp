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
#include "platform/mfc/cursor.h"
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

// The tip window (made on first use) showing `text` of `owner` below the
// pointer at `mouse`, kept on its screen.
void ShowTipText(TipState& s, HWND owner, const CString& text, POINT mouseAt) {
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
  const QPoint mouse(mouseAt.x, mouseAt.y);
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

// The tip of a part of a window with no window of its own (a control the
// window draws): its text, waiting for the delay or shown, until it ends.
struct AreaTip {
  HWND owner = nullptr;
  CString text;
  bool waiting = false;
  bool shown = false;  // the tip window shows its text
  QPointer<QTimer> timer;
};

AreaTip& Area() {
  static thread_local AreaTip area;
  return area;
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
  Area().shown = false;
  ShowTipText(s, owner, text, s.screen);
}

void ShowAreaTip() {
  AreaTip& a = Area();
  a.waiting = false;
  if (!::IsWindow(a.owner) || a.text.IsEmpty()) return;
  POINT mouse{};
  ::GetCursorPos(&mouse);
  ShowTipText(State(), a.owner, a.text, mouse);
  a.shown = true;
}

}  // namespace

UINT SetToolTipDelay(UINT ms) { return std::exchange(State().delay, ms); }

void BeginAreaToolTip(HWND owner, const CString& text) {
  EndAreaToolTip(nullptr);
  if (!owner || text.IsEmpty()) return;
  AreaTip& a = Area();
  a.owner = owner;
  a.text = text;
  if (!a.timer) {
    a.timer = new QTimer(QCoreApplication::instance());
    a.timer->setSingleShot(true);
    QObject::connect(a.timer.data(), &QTimer::timeout, [] { ShowAreaTip(); });
  }
  a.waiting = true;
  a.timer->start(static_cast<int>(State().delay));
}

void EndAreaToolTip(HWND owner) {
  AreaTip& a = Area();
  if (!a.owner || (owner && owner != a.owner)) return;
  if (a.timer) a.timer->stop();
  a.waiting = false;
  a.owner = nullptr;
  a.text.Empty();
  if (std::exchange(a.shown, false) && State().label) State().label->hide();
}

BOOL FireToolTipTimer() {
  if (AreaTip& a = Area(); a.waiting) {
    if (a.timer) a.timer->stop();
    ShowAreaTip();
    return TRUE;
  }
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
