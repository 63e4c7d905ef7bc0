// The widgets of windows and the translation of their Qt events.
#include "qtpeer.h"

#include "platform/gdi_qt.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/desktopframe.h"
#include "platform/icon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "internal.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "platform/userinput.h"
#include "platform/win_qt.h"
#include "userinput.h"

namespace platform::mfc {
namespace {

std::map<std::string, WidgetMaker, std::less<>>& Makers() {
  static auto* makers = new std::map<std::string, WidgetMaker, std::less<>>;
  return *makers;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

thread_local Translating* t_translating = nullptr;

// A key that the window it went to left to Qt, which hands it on to the
// window's parents: the message loop has offered it once already (and the
// offer walked the parents), so they are not offered it again. Qt's key
// event is the same object along its way up from `from`.
struct PassedKey {
  const QEvent* event = nullptr;
  QEvent::Type type = QEvent::None;
  int key = 0;
  quint64 time = 0;
  QPointer<QWidget> from;
};
thread_local PassedKey t_passedKey;

// The top-level window each virtual key's last press went to. A key's
// release goes to that window's side only: where the press opened or
// closed a window (Enter on a menu item opening a screen), the release
// that comes to the new focus is not the user's key there (it would press
// that screen's default button).
thread_local HWND t_pressedIn[256] = {};

bool ReleaseOfAnotherWindowsPress(UINT vk, HWND h, bool press) {
  const HWND root = ::GetAncestor(h, GA_ROOT);
  HWND& pressedIn = t_pressedIn[vk & 0xFF];
  if (press) {
    pressedIn = root;
    return false;
  }
  const bool other = pressedIn && pressedIn != root;
  pressedIn = nullptr;
  return other;
}

// Whether the key event, coming to `widget`, is the one a child of it
// passed on.
bool PassedOn(const QKeyEvent* e, QWidget* widget) {
  const PassedKey& p = t_passedKey;
  return p.event == e && p.type == e->type() && p.key == e->key() && p.time == e->timestamp() && p.from && widget &&
         widget->isAncestorOf(p.from);
}

// Qt keys and the virtual keys they are, beside the letters, digits and
// function keys; the first of two keys of one virtual key is the one a
// virtual key stands for.
constexpr std::pair<int, UINT> kKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_End, VK_END},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Menu, VK_APPS},      {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Period, VK_OEM_PERIOD},
};

UINT VirtualKey(const QKeyEvent* e) {
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (k - Qt::Key_F1));
  for (const auto& [qt, vk] : kKeys)
    if (qt == k) return vk;
  return 0;
}

LPARAM PackPoint(int x, int y) { return MAKELPARAM(static_cast<WORD>(x & 0xFFFF), static_cast<WORD>(y & 0xFFFF)); }

}  // namespace

int QtKeyOf(UINT vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  for (const auto& [qt, v] : kKeys)
    if (v == vk) return qt;
  return 0;
}

WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

Translating* CurrentTranslation() { return t_translating; }

void NoteDefaultReached(HWND hwnd, UINT msg) {
  for (Translating* t = t_translating; t; t = t->outer)
    if (t->hwnd == hwnd && t->msg == msg) {
      t->wantDefault = true;
      return;
    }
}

LRESULT LayerDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NoteDefaultReached(hwnd, msg);
  return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterWidgetMaker(const char* className, WidgetMaker maker) { Makers()[Upper(className)] = maker; }

WidgetPeer* PeerOf(HWND hwnd) { return static_cast<WidgetPeer*>(platform::GetWindowPeer(hwnd)); }

namespace {
constexpr char kWindowOfWidget[] = "qnHwnd";
}  // namespace

HWND WindowOfWidget(const QWidget* w) {
  if (!w) return nullptr;
  const QVariant h = w->property(kWindowOfWidget);
  const HWND hwnd = h.isValid() ? reinterpret_cast<HWND>(h.value<qulonglong>()) : nullptr;
  const WidgetPeer* peer = hwnd ? PeerOf(hwnd) : nullptr;
  return peer && peer->widget == w ? hwnd : nullptr;
}

WidgetPeer* PeerOfWidget(const QWidget* w) {
  const HWND hwnd = WindowOfWidget(w);
  return hwnd ? PeerOf(hwnd) : nullptr;
}

namespace {
std::mutex g_codePageMutex;
std::map<HWND, platform::CodePage> g_codePages;  // windows given a code page of their own
}  // namespace

void SetWindowCodePage(HWND hwnd, platform::CodePage page) {
  std::lock_guard lock(g_codePageMutex);
  if (page == platform::CodePage::ShiftJis)
    g_codePages.erase(hwnd);
  else
    g_codePages[hwnd] = page;
}

platform::CodePage WindowCodePage(HWND hwnd) {
  {
    std::lock_guard lock(g_codePageMutex);
    if (g_codePages.empty()) return platform::CodePage::ShiftJis;
  }
  for (HWND h = hwnd; h; h = ::GetParent(h)) {
    std::lock_guard lock(g_codePageMutex);
    auto it = g_codePages.find(h);
    if (it != g_codePages.end()) return it->second;
  }
  return platform::CodePage::ShiftJis;
}

QString FromWindowBytes(HWND hwnd, std::string_view bytes) {
  return platform::FromCodePage(WindowCodePage(hwnd), bytes);
}

std::string ToWindowBytes(HWND hwnd, const QString& text) { return platform::ToCodePage(WindowCodePage(hwnd), text); }

QWidget* ParentWidgetFor(HWND parent, DWORD style) {
  WidgetPeer* p = PeerOf(parent);
  if (!p) return nullptr;
  if (style & WS_CHILD) return p->client ? p->client.data() : p->widget.data();
  return p->widget ? p->widget->window() : nullptr;
}

CRect ScreenArea() {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect g = s->geometry();
    return CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
  }
  return CRect(0, 0, 1024, 768);
}

DialogUnits DialogUnitsOf(const CString& face, int pointSize) {
  // The classic rule: the average width of the 52 Latin letters, rounded,
  // and the font's height.
  QFont font(face.IsEmpty() ? QString() : FromSjis(face.str()));
  if (pointSize > 0) font.setPointSize(pointSize);
  QFontMetrics fm(font);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int width = fm.horizontalAdvance(letters);
  DialogUnits du;
  du.cx = std::max(1, (width / 26 + 1) / 2);
  du.cy = std::max(1, fm.height());
  return du;
}

// ---- the peer

namespace {

// The program hid the window that held the display's keyboard focus while
// the tree had already made another of its windows active (a menu's
// neighbouring pop-up shown in its place): the display's focus fell to no
// window, and a window manager hands it to a window of its own choosing
// (the one it last activated), whether the activation asked for the tree's
// window came before or comes after. That activation is not the user's.
// The user's own input on the display ends the wait for it.
thread_local bool t_focusDropped = false;

// A pop-up without a frame that the window manager never sees, owned by
// another window (TakeTopLevelType).
bool PopupOfAnOwner(const QWidget* top) {
  return top->isWindow() && top->parentWidget() && (top->windowFlags() & Qt::X11BypassWindowManagerHint);
}

// A pop-up without a frame that the window manager never sees and that no
// window owns (TakeTopLevelType): a menu's column. As a desktop's menu, it
// is never the display's active window either (ActivateOnDisplay).
bool PopupWithoutOwner(const QWidget* top) {
  return top->isWindow() && !top->parentWidget() && (top->windowFlags() & Qt::X11BypassWindowManagerHint);
}

// The window a pop-up of an owner belongs to through the pop-ups it was
// shown from (a submenu's menu column); `top` itself when it is no pop-up
// of an owner.
QWidget* OwnerOfPopups(QWidget* top) {
  while (PopupOfAnOwner(top)) top = top->parentWidget()->window();
  return top;
}

// The pop-up that has the focus, or null, when the display hands it the
// keys of `w`'s window: a pop-up of that window (or of a pop-up of it), or
// one without an owner (or of one), which takes the keys of whichever
// window of the program the display holds active (never a pop-up: a key
// given to a pop-up itself, as a posted one is, stays its own).
QWidget* FocusedPopupOf(const QWidget* w) {
  WidgetPeer* focus = w ? PeerOf(::GetFocus()) : nullptr;
  QWidget* popup = focus && focus->widget ? focus->widget->window() : nullptr;
  if (!popup || popup == w->window() || !popup->isVisible() || !(PopupOfAnOwner(popup) || PopupWithoutOwner(popup)))
    return nullptr;
  QWidget* owner = OwnerOfPopups(popup);
  const bool byTheDisplaysWindow = !PopupOfAnOwner(w->window()) && !PopupWithoutOwner(w->window());
  return owner == w->window() || (PopupWithoutOwner(owner) && byTheDisplaysWindow) ? focus->widget.data() : nullptr;
}

}  // namespace

WidgetPeer::WidgetPeer(HWND h, QWidget* w) : hwnd(h), widget(w), client(w) {
  platform::SetWindowPeer(h, this);
  w->setProperty(kWindowOfWidget, QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(h)));
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setMouseTracking(true);
}

WidgetPeer::~WidgetPeer() = default;

void WidgetPeer::PeerMove(const RECT& r, bool moved) {
  if (!widget) return;
  applying = true;
  const QSize size(r.right - r.left, r.bottom - r.top);
  if (widget->isWindow())
    PlaceWindow(QPoint(r.left, r.top), size, moved);
  else
    widget->setGeometry(r.left, r.top, size.width(), size.height());
  applying = false;
  invalid = QRegion(0, 0, size.width(), size.height());
}

// A top-level window's place is its frame's, as SyncGeometry notes it (a
// window manager's frame around it included): the frame goes to the
// corner and the client lies inside it. Qt places the client inside the
// frame it knows, and none before the window manager framed the window
// (just shown, or hidden), so the window manager is asked as well to put
// the frame there, as it does when it frames the window: the client alone
// at the corner would have the frame's caption over what lies above it. A
// window only sized keeps its client where it stands, which Qt's resize of
// a window placed by its frame would give to the frame instead.
void WidgetPeer::PlaceWindow(const QPoint& frame, const QSize& size, bool moved) {
  QWindow* handle = widget->windowHandle();
  const bool shown = widget->isVisible();
  if (moved || size != widget->size()) AskPlace(QRect(frame, size));
  if (moved) {
    widget->setGeometry(QRect(frame + (widget->geometry().topLeft() - widget->pos()), size));
    if (!handle) return;
    handle->setFramePosition(frame);
    if (!shown) handle->resize(size);
    else if (handle->frameMargins().isNull()) WatchFraming(handle);
    return;
  }
  if (size == widget->size()) return;
  if (handle && shown) handle->setGeometry(QRect(handle->geometry().topLeft(), size));
  widget->resize(size);
  if (handle && !shown) handle->resize(size);
}

void WidgetPeer::PeerShow(int command) {
  if (!widget) return;
  const bool firstShow = widget->isWindow() && command != SW_HIDE && !widget->isVisible();
  const std::optional<QRect> placed = firstShow && !PlacedByTree() ? std::optional(widget->geometry()) : std::nullopt;
  applying = true;
  // An MDI child is maximised and restored as its MDI area shows it: while
  // maximised it has no frame of its own, its buttons go to the frame's menu
  // bar, and the restore brings its frame back.
  const bool mdiChild = qobject_cast<QMdiSubWindow*>(widget.data()) != nullptr;
  bool comesToTop = false;
  if (firstShow) {
    // Qt shows such a window without asking the window manager to activate
    // it; the display may activate it all the same (see Translate).
    // A pop-up leaves its owner, or the window active on the desktop,
    // active (ActivateOnDisplay).
    const bool noActivation = ShowsWithoutActivation(command) || PopupOfAnOwner(widget) || PopupWithoutOwner(widget);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, noActivation);
    shownWithoutActivation = noActivation;
    // Shown and activated, a window comes to the top, above the windows
    // shown or raised while it was hidden (a menu's pop-up shown again over
    // its owner). A display without a window manager keeps a window shown
    // again where it was in the stack.
    comesToTop = !ShowsWithoutActivation(command) && command != SW_MINIMIZE && command != SW_SHOWMINIMIZED;
  }
  if (command == SW_HIDE) {
    if (widget->isWindow() && widget->windowHandle() && widget->windowHandle() == QGuiApplication::focusWindow())
      if (const HWND active = ::GetActiveWindow(); active && ::GetAncestor(hwnd, GA_ROOT) != active)
        t_focusDropped = true;
    widget->hide();
  } else if ((widget->isWindow() || mdiChild) && (command == SW_MAXIMIZE)) {
    widget->showMaximized();
  } else if (widget->isWindow() && (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)) {
    widget->showMinimized();
  } else if ((widget->isWindow() || mdiChild) && (command == SW_RESTORE || command == SW_SHOWNORMAL)) {
    widget->showNormal();
  } else {
    widget->show();
  }
  if (comesToTop) widget->raise();
  applying = false;
  // A hidden window's widget may have been placed directly (a saved
  // placement put back before the first show); the moves Qt delivers on
  // showing come while the tree's change is applied. The tree takes the
  // place the widget was given, as a move of the tree would have put it
  // there. A maximised or minimised window keeps the tree's own rectangles.
  // A window the tree placed (PlaceWindow) is left where it is: its client
  // lies inside the frame the tree's rectangle is, and noting the client
  // would move the window by the frame's width.
  if (placed && alive && !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) NotePlace(*placed);
}

void WidgetPeer::PeerEnable(bool enable) {
  if (!widget) return;
  // Windows this one owns (pop-ups are Qt windows inside their owner's
  // widget) keep their own state: disabling the owner of a modal dialog
  // must leave the dialog usable.
  QList<QWidget*> owned;
  if (!enable)
    for (QWidget* child : widget->findChildren<QWidget*>())
      if (child->isWindow() && child->isEnabled()) owned.push_back(child);
  widget->setEnabled(enable);
  for (QWidget* child : owned) child->setEnabled(true);
}

void WidgetPeer::PeerText(const std::string& text) {
  if (!widget) return;
  if (onText) onText(text);
  else widget->setWindowTitle(FromWindowBytes(hwnd, text));
}

void WidgetPeer::PeerFocus() {
  if (!widget) return;
  applying = true;
  widget->setFocus(Qt::OtherFocusReason);
  applying = false;
  ActivateOnDisplay();
}

namespace {

// The top-level widget the display was last asked to activate, until it
// is the display's active window; and the ones asked for before it whose
// activation is still to come (stale when it comes).
thread_local QPointer<QWidget> t_displayAsked;
thread_local std::vector<QPointer<QWidget>> t_askedBefore;

void NoteDisplayAsked(QWidget* top) {
  if (QWidget* before = t_displayAsked.data(); before && before != top) t_askedBefore.push_back(before);
  std::erase_if(t_askedBefore, [top](const QPointer<QWidget>& w) { return !w || w == top; });
  t_displayAsked = top;
}

// The display goes back to the tree's active window, when that is another
// window than `window`, which the display activated, and is shown.
bool BackToTheTreesActiveWindow(QWidget* window) {
  const HWND active = ::GetActiveWindow();
  WidgetPeer* peer = active ? PeerOf(active) : nullptr;
  if (!peer || !peer->widget || peer->widget->window() == window || !peer->widget->window()->isVisible())
    return false;
  peer->ActivateOnDisplay();
  return true;
}

// The display activates `window`: true when that is an activation asked for
// before another one, overtaken (the tree has another window active since).
// An activation never asked for is the window manager's own (the user's
// Alt-Tab): newer than any request still to come, it is taken, and those
// requests are stale when they come.
bool OvertakenActivation(QWidget* window) {
  std::erase_if(t_askedBefore, [](const QPointer<QWidget>& w) { return !w; });
  if (t_displayAsked == window) {
    t_displayAsked = nullptr;
    t_askedBefore.clear();
    return false;
  }
  const auto before = std::find(t_askedBefore.begin(), t_askedBefore.end(), window);
  if (before == t_askedBefore.end()) {
    // The window manager's answer to a focus the program dropped itself.
    if (std::exchange(t_focusDropped, false) && BackToTheTreesActiveWindow(window)) return true;
    if (QWidget* asked = t_displayAsked.data()) t_askedBefore.push_back(asked);
    t_displayAsked = nullptr;
    return false;
  }
  t_askedBefore.erase(before);
  return BackToTheTreesActiveWindow(window);
}

// The modal window shown now that `owner` owns, itself, through a child
// window inside it (a screen of the main window's screen area) or through
// the windows it owns (the newest of the deepest), or null. Modal is a
// window Qt runs modally, or one that stays enabled while the window that
// owns it is disabled for it (the engine's dialogs and message boxes,
// which disable their owner as the window system's modal loop does).
QWidget* ModalOwnedWindow(QWidget* owner) {
  QWidget* found = nullptr;
  for (QObject* child : owner->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || (w->isWindow() && !w->isVisible())) continue;
    if (QWidget* deeper = ModalOwnedWindow(w)) found = deeper;
    else if (w->isWindow() && w->isEnabled() && (w->windowModality() != Qt::NonModal || !owner->isEnabled()))
      found = w;
  }
  return found;
}

}  // namespace

// The display follows the tree: the top-level window that the tree has
// made active becomes the display's active window, where the keyboard's
// keys go. Without a window manager nothing else would make it so.
void WidgetPeer::ActivateOnDisplay() {
  if (!widget) return;
  QWidget* top = widget->window();
  if (!top->isVisible() || (top->windowFlags() & Qt::WindowDoesNotAcceptFocus)) return;
  // A minimised window, though active, takes no keys.
  const HWND root = ::GetAncestor(hwnd, GA_ROOT);
  if (::GetActiveWindow() != root || ::IsIconic(root) || t_displayAsked == top) return;
  // A pop-up of a window (a drop-down palette or list, a picker, a menu and
  // its submenus) is not activated on the display, as a drop-down is not:
  // its owner is the active window on the desktop, its caption drawn
  // active, and hands the keys on to the pop-up (Translate). The window manager never sees the
  // pop-up: focused, it would leave the desktop without an active window.
  if (PopupOfAnOwner(top)) {
    top = OwnerOfPopups(top);
    if (!top->isVisible() || t_displayAsked == top) return;
  }
  // Nor is a pop-up without an owner (a menu's column): the window active
  // on the desktop stays so, its caption active, and hands the keys on to
  // the pop-up, which has the focus where the display's activation would
  // have given it.
  if (PopupWithoutOwner(top)) {
    if (top == widget->window() && !platform::FocusInside(root)) platform::NoteFocus(root);
    return;
  }
  // Active on the display already, it is asked again only when another
  // activation asked for is still to come.
  if (top->isActiveWindow() && !t_displayAsked) return;
  NoteDisplayAsked(top);
  top->activateWindow();
}

namespace {

// A move of a top-level window by its caption, pressed with the display's
// pointer: handed to the window manager once the pointer goes further than
// a click's jitter with the button held, so that a click or a double click
// on the caption stays one.
struct PendingMove {
  HWND hwnd = nullptr;
  QPoint from;
};
thread_local PendingMove t_pendingMove;

// The pointer moved (or its button went up) while a caption's move waits.
void FollowPendingMove(const QMouseEvent* e) {
  PendingMove& p = t_pendingMove;
  if (!p.hwnd) return;
  const QPoint at = e->globalPosition().toPoint();
  if (e->type() != QEvent::MouseMove || !(e->buttons() & Qt::LeftButton)) {
    p = PendingMove{};
    return;
  }
  if ((at - p.from).manhattanLength() < QApplication::startDragDistance()) return;
  const PendingMove move = std::exchange(p, PendingMove{});
  WidgetPeer* peer = PeerOf(move.hwnd);
  QWindow* window = peer && peer->widget ? peer->widget->windowHandle() : nullptr;
  // Without a window manager that moves windows the tree's own loop does.
  if (!window || !window->startSystemMove())
    platform::BeginTreeSizeMove(move.hwnd, HTCAPTION, move.from.x(), move.from.y());
}

}  // namespace

bool WidgetPeer::SystemSizeMove(int code) {
  // Only a press of the display's own pointer is one the window manager can
  // follow (a click replayed from a posted message holds no button there).
  if (!widget || !widget->isWindow() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
  QWindow* window = widget->windowHandle();
  if (!window) return false;
  switch (code) {
    case HTCAPTION:
      t_pendingMove = PendingMove{hwnd, QCursor::pos()};
      return true;
    case HTLEFT: return window->startSystemResize(Qt::LeftEdge);
    case HTRIGHT: return window->startSystemResize(Qt::RightEdge);
    case HTTOP: return window->startSystemResize(Qt::TopEdge);
    case HTBOTTOM: return window->startSystemResize(Qt::BottomEdge);
    case HTTOPLEFT: return window->startSystemResize(Qt::TopEdge | Qt::LeftEdge);
    case HTTOPRIGHT: return window->startSystemResize(Qt::TopEdge | Qt::RightEdge);
    case HTBOTTOMLEFT: return window->startSystemResize(Qt::BottomEdge | Qt::LeftEdge);
    case HTBOTTOMRIGHT: return window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    default: return false;
  }
}

bool DisplayActivationToCome(const QWidget* top) {
  return top && t_displayAsked == top && top->isVisible() && !top->isActiveWindow();
}

void WidgetPeer::PeerInvalidate(const RECT* r, bool eraseBackground) {
  if (!client) return;
  QRect area = r ? QRect(r->left, r->top, r->right - r->left, r->bottom - r->top) : client->rect();
  invalid += area;
  erase = erase || eraseBackground;
  client->update(area);
}

bool WidgetPeer::PeerUpdateRect(RECT* rect) const {
  const QRect b = invalid.boundingRect();
  if (rect) *rect = invalid.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return !invalid.isEmpty();
}

void WidgetPeer::PeerUpdate() {
  if (client && !invalid.isEmpty()) client->repaint();
}

void WidgetPeer::PeerParent(HWND parent) {
  if (!widget) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  QWidget* p = ParentWidgetFor(parent, style);
  QRect g = widget->geometry();
  bool shown = style & WS_VISIBLE;
  // A window of its own that becomes a child (a screen put back into the
  // main window's client area) is drawn inside its parent again: its
  // window type goes, its hints stay.
  Qt::WindowFlags flags = widget->windowFlags();
  if ((style & WS_CHILD) && p && widget->isWindow()) flags = (flags & ~Qt::WindowType_Mask) | Qt::Widget;
  widget->setParent(p, flags);
  widget->setGeometry(g);
  widget->setVisible(shown);
}

void WidgetPeer::PeerStyle(DWORD style, DWORD exStyle) {
  if (onStyle) onStyle(style, exStyle);
}

void WidgetPeer::PeerZOrder(HWND insertAfter) {
  if (!widget) return;
  if (insertAfter == HWND_BOTTOM) widget->lower();
  else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) widget->raise();
  else if (WidgetPeer* other = PeerOf(insertAfter); other && other->widget) widget->stackUnder(other->widget);
}

namespace {

// The client area of a window that draws its own non-client area: where
// its back buffer is shown and its child windows live. A click over one of
// those child windows is that window's, as the window system gives it; the
// mouse over the area itself is left untaken (a widget's own handlers
// ignore it), so it goes on to the window, which tells client from
// non-client. The moves with no button held reach the area only when it
// tracks the mouse, and go on to the window the same way.
class NonClientArea : public QWidget {
 public:
  NonClientArea(QWidget* parent, WidgetPeer* peer) : QWidget(parent), peer_(peer) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (peer_ && peer_->alive) peer_->Paint(this);
  }

 private:
  WidgetPeer* peer_;
};

}  // namespace

void WidgetPeer::PeerNonClient(const RECT& insets) {
  if (!widget) return;
  // The window draws its frame itself: the desktop is asked for none
  // around it, once. Qt keeps the desktop's frame of a window whose hints
  // ask for its caption (a dock bar's floating frame, framed as a toolbar);
  // asked again at every new size, Qt hid and showed that window each time
  // for nothing, and a window manager still taking the first show took the
  // hide for a withdrawal and left the window off the screen.
  if (widget->isWindow() && !std::exchange(framelessAsked, true) &&
      !(widget->windowFlags() & Qt::FramelessWindowHint)) {
    const bool shown = widget->isVisible();
    widget->setWindowFlag(Qt::FramelessWindowHint, true);
    if (shown) widget->show();
  }
  ownNonClient = true;
  if (client == widget) {
    // Child windows made so far keep their client coordinates, now inside
    // the client area.
    auto* area = new NonClientArea(widget, this);
    for (QObject* child : widget->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w == area || w->isWindow()) continue;
      const bool shown = w->isVisible();
      w->setParent(area);
      if (shown) w->show();
    }
    client = area;
    area->show();
  }
  const QSize size = widget->size();
  client->setGeometry(insets.left, insets.top, std::max(0, size.width() - insets.left - insets.right),
                      std::max(0, size.height() - insets.top - insets.bottom));
  client->lower();
  ncPainted = false;
  widget->update();
}

QImage& WidgetPeer::NonClientBuffer() {
  const QSize size = widget ? widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
  if (ncBuffer.size() != size) {
    ncBuffer = QImage(size, QImage::Format_RGB32);
    ncBuffer.fill(background.isValid() ? background : QColor(Qt::white));
    ncPainted = false;
  }
  return ncBuffer;
}

// The window's picture, drawn over the whole widget at each paint, leaves
// nothing of what lies beneath it showing: Qt need not paint the parent's
// picture (a frame's edges and caption, the screen around a panel's
// window) under it first, nor the widget's background. A board repaints
// its windows at every rate. A widget with a graphics effect (a blended
// child window) still has what lies beneath painted: Qt takes no widget
// with an effect as opaque.
void WidgetPeer::CoversItsWidget(QWidget* target) {
  if (!target->testAttribute(Qt::WA_OpaquePaintEvent)) target->setAttribute(Qt::WA_OpaquePaintEvent);
}

bool WidgetPeer::PaintNonClient(QWidget* target) {
  if (!ownNonClient || target != widget) return false;
  NonClientBuffer();
  if (!ncPainted) {
    ncPainted = true;
    const HWND h = hwnd;
    ::SendMessage(h, WM_NCPAINT, 1, 0);
    if (!::IsWindow(h)) return true;
  }
  QPainter p(target);
  p.drawImage(0, 0, NonClientBuffer());
  CoversItsWidget(target);
  return true;
}

bool WidgetPeer::NonClientMouse(QMouseEvent* e) {
  FollowPendingMove(e);
  const QPoint g = e->globalPosition().toPoint();
  const POINT screen{g.x(), g.y()};
  if (HWND loop = platform::SizeMoveWindow()) {
    // The user's move or size takes every mouse event until the button
    // goes up.
    if (e->type() == QEvent::MouseMove && !(e->buttons() & Qt::LeftButton)) {
      platform::EndSizeMove();
      return true;
    }
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease) platform::TrackSizeMove(screen);
    if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) platform::EndSizeMove();
    (void)loop;
    e->accept();
    return true;
  }
  if (!ownNonClient || CWnd::GetCapture()) return false;
  const HWND h = hwnd;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(g.x() & 0xFFFF), static_cast<WORD>(g.y() & 0xFFFF));
  const LRESULT hit = ::SendMessage(h, WM_NCHITTEST, 0, at);
  if (hit == HTCLIENT || !::IsWindow(h)) return !::IsWindow(h);
  UINT msg = WM_NCMOUSEMOVE;
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  if (e->type() != QEvent::MouseMove) {
    const bool down = e->type() == QEvent::MouseButtonPress;
    if (e->button() == Qt::LeftButton) msg = dbl ? WM_NCLBUTTONDBLCLK : down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP;
    else if (e->button() == Qt::RightButton) msg = dbl ? WM_NCRBUTTONDBLCLK : down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP;
    else return true;
  }
  ::SendMessage(h, msg, static_cast<WPARAM>(hit), at);
  e->accept();
  return true;
}

// The desktop shows a top-level window's icons: the pictures of the bitmaps
// or icons the window was given.
void WidgetPeer::PeerIcon(bool big, HICON icon) {
  QImage picture = platform::IconImage(icon);
  if (picture.isNull() && icon) picture = platform::BitmapImage(static_cast<HBITMAP>(icon));
  icons[big ? 1 : 0] = picture;
  if (!widget || !widget->isWindow()) return;
  QIcon shown;
  for (const QImage& picture : icons)
    if (!picture.isNull()) shown.addPixmap(QPixmap::fromImage(picture));
  widget->setWindowIcon(shown);
}

void WidgetPeer::PeerOpacity(BYTE alpha) {
  if (!widget) return;
  const double opacity = alpha / 255.0;
  if (widget->isWindow()) {
    widget->setWindowOpacity(opacity);
    return;
  }
  // A child window is blended over its parent by an opacity effect, which
  // the parent's pictures (grab) show too.
  if (alpha == 255) {
    widget->setGraphicsEffect(nullptr);
    return;
  }
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

void WidgetPeer::PeerCapture(bool capture) {
  if (!widget || !widget->isVisible()) return;
  if (capture) widget->grabMouse();
  else widget->releaseMouse();
}

void WidgetPeer::PeerDestroyed() {
  alive = false;
  SetWindowCodePage(hwnd, platform::CodePage::ShiftJis);
  if (!widget) {
    delete this;
    return;
  }
  QWidget* w = widget;
  if (adopted) {
    // Its owner's widget keeps it and deletes it; the peer goes with it.
    QObject::connect(w, &QObject::destroyed, [self = this] { delete self; });
    return;
  }
  w->hide();
  // The widget may be inside one of its own events: it goes later, and
  // this peer with it.
  // It stays where it is, hidden, until then: taking it out of its parent
  // now would walk the whole window's focus chain for every window closed.
  QObject::connect(w, &QObject::destroyed, [self = this] { delete self; });
  w->deleteLater();
}

QImage& WidgetPeer::BackBuffer() {
  QSize size = client ? client->size() : QSize(1, 1);
  if (buffer.size() != size) {
    QImage bigger(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bigger.fill(background.isValid() ? background : QColor(Qt::white));
    if (!buffer.isNull()) {
      QPainter p(&bigger);
      p.drawImage(0, 0, buffer);
    }
    buffer = bigger;
    invalid = QRegion(0, 0, size.width(), size.height());
  }
  return buffer;
}

void WidgetPeer::ShowBackBuffer() {
  if (client) client->update();
}

void WidgetPeer::SyncGeometry() {
  if (!widget || applying || !alive) return;
  if (TookAnswerToAskedPlace()) return;
  // An MDI child that Qt maximised or restored on its own gets the tree's
  // state back (CheckWindowState) before the system command changes it:
  // the place it has meanwhile is not the window's.
  if (qobject_cast<QMdiSubWindow*>(widget.data()) &&
      ((widget->windowState() & Qt::WindowMaximized) != 0) != (::IsZoomed(hwnd) != FALSE))
    return;
  NotePlace(TreePlace());
}

QRect WidgetPeer::TreePlace() const {
  const QRect g = widget->geometry();
  return widget->isWindow() && widget->frameGeometry().isValid() ? QRect(widget->pos(), widget->size()) : g;
}

// A window manager framing a window just shown answers each placement
// asked meanwhile in turn, and Qt gives each answer as the window's place
// (its size first, with the place it had): a busy manager's answer to an
// earlier placement came after the tree's last one, and noted, the tree
// asked for that place again (a floating bar at start went back to the
// place the first show had, or a frame's width up and left of its own).
void WidgetPeer::AskPlace(const QRect& frame) {
  if (asked == frame) return;
  if (asked && replaced.size() < 16) replaced.push_back(*asked);
  asked = frame;
}

bool WidgetPeer::TookAnswerToAskedPlace() {
  QWindow* handle = widget->isWindow() ? widget->windowHandle() : nullptr;
  if (!asked || !handle) return false;
  // The place Qt has for the native window now, its frame's (the widget's
  // own geometry takes a new size before the place that came with it).
  // Until the manager answers, Qt holds the frame's place asked for as the
  // client's: the frame then seems to lie the frame's width up and left.
  const QMargins m = handle->frameMargins();
  const QRect answer(handle->geometry().topLeft() - QPoint(m.left(), m.top()), handle->geometry().size());
  const QRect held = answer.translated(m.left(), m.top());
  const auto askedBefore = [&](const QRect& r) { return std::find(replaced.begin(), replaced.end(), r) != replaced.end(); };
  if (answer != *asked && (held == *asked || askedBefore(answer) || askedBefore(held))) return true;
  // The answer to the last placement, or the manager's own place.
  const bool answered = answer == *asked;
  asked.reset();
  replaced.clear();
  if (answered) NotePlace(answer);
  return answered;
}

namespace {

// Hands a top-level window's exposures to its peer's check of its place.
class FramingWatch : public QObject {
 public:
  FramingWatch(QWindow* handle, HWND hwnd) : QObject(handle), hwnd_(hwnd) { handle->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose)
      if (WidgetPeer* peer = PeerOf(hwnd_)) peer->CheckFramedPlace();
    return false;
  }

 private:
  HWND hwnd_;
};

}  // namespace

void WidgetPeer::WatchFraming(QWindow* handle) {
  if (!framingWatch || framingWatch->parent() != handle) framingWatch = new FramingWatch(handle, hwnd);
}

void WidgetPeer::CheckFramedPlace() {
  QWindow* handle = widget && alive && widget->isWindow() ? widget->windowHandle() : nullptr;
  if (!handle || !asked || applying || !handle->isExposed()) return;
  const QMargins m = handle->frameMargins();
  if (m.isNull() || handle->geometry().topLeft() != asked->topLeft()) return;
  applying = true;
  handle->setGeometry(QRect(asked->topLeft() + QPoint(m.left(), m.top()), handle->geometry().size()));
  applying = false;
}

bool WidgetPeer::PlacedByTree() const {
  RECT tree{};
  ::GetWindowRect(hwnd, &tree);
  return TreePlace() == QRect(tree.left, tree.top, tree.right - tree.left, tree.bottom - tree.top);
}

void WidgetPeer::NotePlace(const QRect& g) {
  RECT now{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  RECT old{};
  ::GetWindowRect(hwnd, &old);
  HWND parent = ::GetParent(hwnd);
  if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) && parent)
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&old), 2);
  if (now.left == old.left && now.top == old.top && now.right == old.right && now.bottom == old.bottom) return;
  platform::NoteWindowRect(hwnd, now);
}

namespace {

enum class Shown { Normal, Minimized, Maximized };

Shown ShownOf(Qt::WindowStates states) {
  if (states & Qt::WindowMinimized) return Shown::Minimized;
  if (states & Qt::WindowMaximized) return Shown::Maximized;
  return Shown::Normal;
}

Shown TreeShown(HWND hwnd) {
  if (::IsIconic(hwnd)) return Shown::Minimized;
  if (::IsZoomed(hwnd)) return Shown::Maximized;
  return Shown::Normal;
}

}  // namespace

void WidgetPeer::ScheduleStateCheck() {
  if (stateCheckPending || !widget) return;
  stateCheckPending = true;
  // Queued: the platform reports the states the tree set as window events
  // of their own, and a quick minimise-restore arrives as two of them; only
  // the state they settle on is compared.
  QMetaObject::invokeMethod(widget, [this] {
    stateCheckPending = false;
    CheckWindowState();
  }, Qt::QueuedConnection);
}

void WidgetPeer::CheckWindowState() {
  if (!widget || !alive) return;
  if (qobject_cast<QMdiSubWindow*>(widget.data())) {
    // An MDI child's own buttons (on its frame, or in the menu bar while it
    // is maximised) maximise and restore it in Qt: the state goes back to
    // the tree's, which the system command then changes, as the user's.
    const bool now = widget->windowState() & Qt::WindowMaximized, tree = ::IsZoomed(hwnd);
    if (now == tree) return;
    applying = true;
    widget->setWindowState(tree ? widget->windowState() | Qt::WindowMaximized
                                : widget->windowState() & ~Qt::WindowMaximized);
    applying = false;
    ::PostMessage(hwnd, WM_SYSCOMMAND, now ? SC_MAXIMIZE : SC_RESTORE, 0);
    return;
  }
  if (!widget->isWindow() || (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) return;
  const Shown tree = TreeShown(hwnd), now = ShownOf(widget->windowState());
  if (now == tree) return;
  Qt::WindowStates back = widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (tree == Shown::Minimized) back |= Qt::WindowMinimized;
  if (tree == Shown::Maximized) back |= Qt::WindowMaximized;
  applying = true;
  widget->setWindowState(back);
  applying = false;
  // Out of minimised is a restore whatever state the window comes back to.
  WPARAM command = now == Shown::Minimized   ? SC_MINIMIZE
                   : tree == Shown::Minimized ? SC_RESTORE
                   : now == Shown::Maximized  ? SC_MAXIMIZE
                                              : SC_RESTORE;
  ::PostMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

bool WidgetPeer::Paint(QWidget* target) {
  if (qtPaints || target != client) return false;
  HWND h = hwnd;
  QImage& image = BackBuffer();
  if (!invalid.isEmpty()) {
    PaintContext ctx{h, &image, invalid.boundingRect(), erase, outerPaint, invalid};
    outerPaint = &ctx;
    Translating t{h, WM_PAINT, false, t_translating};
    t_translating = &t;
    LRESULT erased = 0;
    if (erase) {
      Translating te{h, WM_ERASEBKGND, false, t_translating};
      {
        // The handler's DC is done with the image before the default fill.
        CDC dc;
        dc.AttachImage(&image);
        t_translating = &te;
        erased = ::SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
        t_translating = te.outer;
      }
      if (!erased || te.wantDefault) {
        QPainter p(&image);
        p.fillRect(invalid.boundingRect(), background.isValid() ? background : QColor(Qt::white));
      }
    }
    invalid = QRegion();
    erase = false;
    ::SendMessage(h, WM_PAINT, 0, 0);
    t_translating = t.outer;
    outerPaint = ctx.outer;
    if (!::IsWindow(h)) return true;
    if (t.wantDefault) {
      qtPaints = true;
      target->setAttribute(Qt::WA_OpaquePaintEvent, false);
      return false;
    }
  }
  QPainter p(target);
  p.drawImage(0, 0, image);
  CoversItsWidget(target);
  return true;
}

thread_local PaintContext* WidgetPeer::outerPaint = nullptr;

namespace {

// The peer of the top-level window that `h` lies in.
WidgetPeer* TopPeerOf(HWND h) {
  return h ? PeerOf(::GetAncestor(h, GA_ROOT)) : nullptr;
}

}  // namespace

bool WidgetPeer::TakesDisplayFocus(const QFocusEvent* e) {
  WidgetPeer* top = TopPeerOf(hwnd);
  if (!top || !top->shownWithoutActivation) return true;
  // Activated by the tree since, or the focus moved inside the window for
  // another reason than its activation by the display: the window's own.
  if (e->reason() != Qt::ActiveWindowFocusReason || ::GetActiveWindow() == top->hwnd) {
    top->shownWithoutActivation = false;
    return true;
  }
  return false;
}

void WidgetPeer::NotePressWithoutActivation() {
  WidgetPeer* top = TopPeerOf(hwnd);
  if (!top || !top->shownWithoutActivation) return;
  // The user's click activates the window as a click on any inactive
  // window does (MouseActivate).
  top->shownWithoutActivation = false;
}

namespace {

// The window that Qt gave the focus for a press of the user before the
// press itself arrives, while the window's top-level window is not the
// active one: the press's activation decides (MouseActivate).
thread_local HWND t_clickFocus = nullptr;

}  // namespace

void WidgetPeer::NoteClickFocus() {
  const HWND h = hwnd;
  t_clickFocus = h;
  // A press that never reaches a window's own handling (one on a widget
  // of Qt's inside it) leaves the focus as Qt gave it.
  QMetaObject::invokeMethod(widget, [h] {
    if (t_clickFocus != h) return;
    t_clickFocus = nullptr;
    if (::IsWindow(h)) platform::NoteFocus(h);
  }, Qt::QueuedConnection);
}

bool MouseActivate(HWND clicked, UINT msg) {
  const HWND top = ::GetAncestor(clicked, GA_ROOT);
  if (!top || !::IsWindowEnabled(top)) return true;
  const HWND child = InactiveMdiChildOf(clicked);
  if (::GetActiveWindow() == top && !child) return true;
  const LRESULT answer = ::SendMessage(clicked, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                       MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(msg)));
  if (!::IsWindow(clicked)) return false;
  if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && ::IsWindow(top)) {
    if (::GetActiveWindow() != top) {
      platform::ActivateByClick(top);
      if (WidgetPeer* peer = PeerOf(top)) peer->ActivateOnDisplay();
    }
    // An MDI child clicked becomes the active child before the click goes
    // on, so that what the click does (a chart's menu) is the child's.
    if (child && ::IsWindow(child) && InactiveMdiChildOf(clicked) == child)
      ::SendMessage(::GetParent(child), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
  }
  return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

bool WidgetPeer::PressActivates(QEvent* e) {
  NotePressWithoutActivation();
  const HWND h = hwnd;
  const bool tookFocus = t_clickFocus == h;
  t_clickFocus = nullptr;
  const bool dbl = e->type() == QEvent::MouseButtonDblClick;
  UINT msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
  if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
  if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton) msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
  const HWND top = ::GetAncestor(h, GA_ROOT);
  const HWND inactiveChild = InactiveMdiChildOf(h);
  const bool wasActive = ::GetActiveWindow() == top && !inactiveChild;
  const bool through = MouseActivate(h, msg);
  if (!::IsWindow(h)) return false;
  if (!wasActive) {
    // The window clicked takes the focus when Qt gave it the focus for the
    // click and the click activated its window (and its MDI child: the
    // child's activation gave the focus to its own choice); otherwise the
    // display's focus goes back to the tree's. An MDI child's frame
    // clicked (its caption) leaves the focus with the window inside it
    // that its activation chose.
    const bool keptInside = inactiveChild == h && ::IsChild(h, ::GetFocus());
    if (tookFocus && ::GetActiveWindow() == top && !InactiveMdiChildOf(h) && !keptInside) {
      ::SetFocus(h);
    } else if (HWND focus = ::GetFocus()) {
      if (WidgetPeer* peer = PeerOf(focus)) peer->PeerFocus();
    }
  }
  return through && ::IsWindow(h);
}

namespace {

// A tool window with a caption and nothing on it (no system menu, no
// minimise or maximise box: a dock bar's floating frame) has no buttons on
// its caption. Window managers that draw a dialog's buttons whatever the
// window asks for in its Motif hints (openbox) leave minimise and maximise
// off a toolbar's frame: such a window is a toolbar to them. X only.
bool BareToolCaption(DWORD style, DWORD ex) {
  return (ex & WS_EX_TOOLWINDOW) && (style & WS_CAPTION) == WS_CAPTION &&
         !(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}
constexpr char kToolbarFrame[] = "qn_toolbar_frame";
constexpr char kCloseAloneFrame[] = "qn_close_alone_frame";

// On the native window's creation, before it is mapped: the toolbar's
// frame asked for.
void TakeToolbarType(QWidget* w) {
  if (w->windowHandle() && (w->property(kToolbarFrame).toBool() || w->property(kCloseAloneFrame).toBool()))
    platform::AskFrameWithoutMinMax(w);
}

}  // namespace

void AskFrameWithoutMinMaxWhenShown(QWidget* window) {
  if (!window) return;
  window->setProperty(kCloseAloneFrame, true);
  if (window->isWindow() && window->windowHandle()) platform::AskFrameWithoutMinMax(window);
}

bool WidgetPeer::Translate(QEvent* e, const std::function<bool(QEvent*)>& qtDefault) {
  HWND h = hwnd;
  auto dispatch = [&](UINT msg, WPARAM w, LPARAM l, bool pretranslate) -> bool {
    MSG m{h, msg, w, l};
    if (pretranslate && CWnd::WalkPreTranslateTree(nullptr, &m)) return false;
    Translating t{h, msg, false, t_translating};
    t_translating = &t;
    ::SendMessage(h, msg, w, l);
    t_translating = t.outer;
    return t.wantDefault;
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // A press or key of the user's own: no answer to a dropped focus is
      // waited for any more.
      if (e->spontaneous() && e->type() != QEvent::MouseMove && e->type() != QEvent::KeyRelease)
        t_focusDropped = false;
      // A disabled window, or one inside a disabled window, takes no input:
      // Qt hands the widgets under a disabled one their events all the
      // same. Left unaccepted, a click goes on to the window under it, as
      // a click on a disabled child goes to its parent.
      if (!platform::TakesUserInput(h)) {
        e->ignore();
        return false;
      }
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        if (!PressActivates(e)) {
          e->accept();
          return true;
        }
      }
      break;
    default: break;
  }
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Move: {
      bool r = qtDefault(e);
      SyncGeometry();
      return r;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (NonClientMouse(me)) return true;
      NoteModifiers(me->modifiers() & Qt::ShiftModifier, me->modifiers() & Qt::ControlModifier,
                    me->modifiers() & Qt::AltModifier);
      QPoint pos = me->position().toPoint();
      if (client && client != widget) pos = client->mapFrom(widget, pos);
      // A confined mouse reports positions inside the confining rectangle.
      if (RECT clip{}; GetClipCursor(&clip) && clip.right > clip.left && clip.bottom > clip.top) {
        QWidget* area = client ? client : widget;
        QPoint g = area->mapToGlobal(pos);
        g.setX(std::clamp(g.x(), static_cast<int>(clip.left), static_cast<int>(clip.right) - 1));
        g.setY(std::clamp(g.y(), static_cast<int>(clip.top), static_cast<int>(clip.bottom) - 1));
        pos = area->mapFromGlobal(g);
      }
      bool down = e->type() == QEvent::MouseButtonPress, dbl = e->type() == QEvent::MouseButtonDblClick;
      UINT msg = WM_MOUSEMOVE;
      if (e->type() != QEvent::MouseMove) {
        bool up = e->type() == QEvent::MouseButtonRelease;
        switch (me->button()) {
          case Qt::LeftButton: msg = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
          case Qt::RightButton: msg = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
          case Qt::MiddleButton: msg = dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
          default: return qtDefault(e);
        }
        (void)up;
      }
      // The window under an uncaptured mouse chooses the cursor first.
      if (e->type() != QEvent::MouseButtonRelease && !CWnd::GetCapture())
        ::SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(msg)));
      if (!::IsWindow(h)) return true;
      if (msg == WM_MOUSEMOVE)
        platform::NoteTrackedMouseMove(h, pos.x(), pos.y(), MouseFlags(me->buttons(), me->modifiers()));
      if (!dispatch(msg, MouseFlags(me->buttons(), me->modifiers()), PackPoint(pos.x(), pos.y()), true)) {
        e->accept();
        return true;
      }
      return qtDefault(e);
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      QPoint g = we->globalPosition().toPoint();
      WPARAM w = MAKEWPARAM(static_cast<WORD>(MouseFlags(we->buttons(), we->modifiers())),
                            static_cast<WORD>(static_cast<int16_t>(we->angleDelta().y())));
      if (!dispatch(WM_MOUSEWHEEL, w, PackPoint(g.x(), g.y()), true)) {
        e->accept();
        return true;
      }
      return qtDefault(e);
    }
    case QEvent::Leave:
      platform::NoteTrackedMouseLeave(h);
      RelayToolTipInput(MSG{h, WM_MOUSELEAVE, 0, 0});
      dispatch(WM_MOUSELEAVE, 0, 0, false);
      return qtDefault(e);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
      QPoint pos;
      if (e->type() != QEvent::DragLeave) {
        pos = static_cast<QDropEvent*>(e)->position().toPoint();
        if (client && client != widget) pos = client->mapFrom(widget, pos);
      }
      if (DeliverDragEvent(h, e, CPoint(pos.x(), pos.y()))) return true;
      return qtDefault(e);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // The keys typed while a pop-up of this window has the focus are the
      // pop-up's: the display keeps the focus here (ActivateOnDisplay).
      if (QWidget* popup = FocusedPopupOf(widget)) {
        QCoreApplication::sendEvent(popup, e);
        return true;
      }
      auto* ke = static_cast<QKeyEvent*>(e);
      NoteModifiers(ke->modifiers() & Qt::ShiftModifier, ke->modifiers() & Qt::ControlModifier,
                    ke->modifiers() & Qt::AltModifier);
      UINT vk = VirtualKey(ke);
      bool press = e->type() == QEvent::KeyPress;
      bool alt = ke->modifiers() & Qt::AltModifier;
      UINT msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      LPARAM l = 1 | (press ? 0 : (LPARAM{3} << 30));
      const bool offered = PassedOn(ke, widget.data());
      t_passedKey = PassedKey{};
      bool wantDefault = true;
      // Left unaccepted, Qt gives the key to the parent widgets next.
      auto passOn = [&] {
        const bool handled = qtDefault(e);
        if (!e->isAccepted() && widget && !widget->isWindow())
          t_passedKey = PassedKey{e, e->type(), ke->key(), ke->timestamp(), widget};
        return handled;
      };
      if (vk && !offered && ReleaseOfAnotherWindowsPress(vk, h, press)) return passOn();
      if (vk) {
        MSG m{h, msg, vk, l};
        if (!offered && CWnd::WalkPreTranslateTree(nullptr, &m)) {
          e->accept();
          return true;
        }
        wantDefault = dispatch(msg, vk, l, false);
      }
      if (press && !ke->text().isEmpty() && ke->text()[0].isPrint() && ::IsWindow(h)) {
        std::string bytes = ToWindowBytes(h, ke->text());
        for (unsigned char c : bytes) wantDefault = dispatch(alt ? WM_SYSCHAR : WM_CHAR, c, l, !offered) && wantDefault;
      }
      // A character typed with Alt (and without Ctrl) is a system
      // character: it goes to the window as such and is never typed into
      // an edit.
      const bool systemCharacter = press && alt && !(ke->modifiers() & Qt::ControlModifier) && !ke->text().isEmpty() &&
                                   ke->text()[0].isPrint();
      if (!wantDefault || !::IsWindow(h) || systemCharacter) {
        e->accept();
        return true;
      }
      return passOn();
    }
    case QEvent::WindowStateChange: {
      bool r = qtDefault(e);
      if (!applying && widget && (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget.data())))
        ScheduleStateCheck();
      return r;
    }
    case QEvent::WinIdChange: {
      bool r = qtDefault(e);
      if (widget && widget->isWindow()) TakeToolbarType(widget);
      // Qt makes a window's native window anew when a child needs another
      // kind of surface (the web engine's first page in the main window).
      // The new one lacks the display's focus the old one had: without it
      // the program counts as inactive (its menus close) until the user
      // clicks. The window the program holds active takes the focus back.
      if (widget && widget->isWindow() && widget->internalWinId() && widget->isVisible() && ::GetActiveWindow() == h)
        widget->activateWindow();
      return r;
    }
    case QEvent::WindowActivate: {
      bool r = qtDefault(e);
      // The desktop activated a window that a modal window it owns keeps
      // disabled (the user clicked it) while the tree holds that modal
      // window active: the modal window comes up over it and takes the
      // keyboard again, as the window system does for the owner's click.
      if (widget && widget->isWindow() && !::IsWindowEnabled(h))
        if (QWidget* owned = ModalOwnedWindow(widget)) {
          WidgetPeer* active = PeerOf(::GetActiveWindow());
          if (active && active->widget && active->widget->window() == owned) {
            owned->raise();
            owned->activateWindow();
          }
        }
      return r;
    }
    case QEvent::FocusIn: {
      bool r = qtDefault(e);
      auto* fe = static_cast<QFocusEvent*>(e);
      // A window that takes no input (disabled, or inside a disabled one)
      // gets no focus from the display: Qt moves its focus along as it
      // disables a window.
      if (applying || !TakesDisplayFocus(fe) || !platform::TakesUserInput(h)) return r;
      if (fe->reason() == Qt::ActiveWindowFocusReason && widget && OvertakenActivation(widget->window())) return r;
      // The window holds the display's focus for its pop-up, which keeps the focus.
      if (FocusedPopupOf(widget)) return r;
      if (fe->reason() == Qt::MouseFocusReason &&
          (::GetActiveWindow() != ::GetAncestor(h, GA_ROOT) || InactiveMdiChildOf(h))) {
        NoteClickFocus();
        return r;
      }
      platform::NoteFocus(h);
      // Entered by Tab, an edit has its whole text selected once the
      // window's own focus handling (which may set its text, as a price
      // field that drops its separators) is done.
      if (fe->reason() == Qt::TabFocusReason || fe->reason() == Qt::BacktabFocusReason) SelectForTyping(h);
      return r;
    }
    case QEvent::Close: {
      // The close box asks through the system command, whose default
      // closes: a window that may not be closed (a screen the program
      // keeps and only hides) answers it in its own way. A caption without
      // a close box (the window manager's own on a toolbar's frame) closes
      // nothing.
      e->ignore();
      if (widget && widget->property(kToolbarFrame).toBool()) return true;
      ::SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    }
    case QEvent::ContextMenu: {
      auto* ce = static_cast<QContextMenuEvent*>(e);
      QPoint g = ce->globalPos();
      if (!dispatch(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), PackPoint(g.x(), g.y()), false)) {
        e->accept();
        return true;
      }
      // The window's default has handed WM_CONTEXTMENU on up its parent
      // windows already, as Windows does: the event goes no further up the
      // widgets, whose windows would be asked a second time (a menu shown
      // again once the first one closed).
      const bool done = qtDefault(e);
      e->accept();
      return done;
    }
    default: return qtDefault(e);
  }
}

// ---- the generic window widget and the layer's classes

namespace {

using GenericWidget = Bridged<QWidget>;

QWidget* MakeGeneric(HWND hwnd, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  GenericWidget* w = MakeBridged<GenericWidget>(hwnd, parent, peer);
  if (!(cs.style & WS_CHILD)) w->setWindowFlag(Qt::Window, true);
  w->setFocusPolicy(Qt::ClickFocus);
  return w;
}

// What the desktop's window manager makes of a top-level window. A pop-up
// without caption, sizing border or system menu that another window owns,
// or a tool or topmost one (a drop-down list, a picker, a tip), is no
// window of the manager's at all: never framed, listed, focused or placed
// by it. Any other window with an owner is a transient window of its
// owner's: it stays above the owner, goes with it and has no place of its
// own in the task list; one without caption is shown without the
// manager's frame, and the caption of one with it has the buttons of its
// style alone (close with the system menu, minimise and maximise with
// their boxes). A window without owner (a main window) is a plain window
// of the manager's with Qt's default caption, which has every button
// whatever the style; a window that answers for its frame itself asks the
// desktop for none (PeerNonClient). A toolbar's bare caption is framed as
// a toolbar's with or without owner. A widget that its maker gave a kind
// of its own keeps it.
void TakeTopLevelType(QWidget* w, const char* cls, const CREATESTRUCTA& cs, bool owned) {
  const Qt::WindowType made = w->windowType();
  if (made != Qt::Window && made != Qt::Widget) return;
  const DWORD style = static_cast<DWORD>(cs.style), ex = static_cast<DWORD>(cs.dwExStyle);
  const bool captioned = (style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME);
  // A dialog frame without the caption's border (the engine's dialogs and
  // message boxes, which draw their own caption) is a dialog's, no pop-up's,
  // and so is a dialog made from a template, unless a plain border is all
  // its frame (a calendar dropped under a date field).
  const bool bordered = (style & (WS_CAPTION | WS_THICKFRAME)) == WS_BORDER;
  const bool dialog = (Upper(cls) == "#32770" && !bordered) || (style & WS_DLGFRAME);
  Qt::WindowFlags flags = w->windowFlags() & ~Qt::WindowType_Mask;
  if ((style & WS_POPUP) && !captioned && !(style & WS_SYSMENU) && !dialog &&
      (owned || (ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)))) {
    flags |= Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
  } else if (owned) {
    flags |= Qt::Dialog;
    if (!captioned) {
      flags |= Qt::FramelessWindowHint;
      // A dialog that draws its own caption offers the window manager no
      // minimise or maximise either: a modal one minimised would leave its
      // owner disabled with nothing on the screen to answer.
      if (dialog) w->setProperty(kCloseAloneFrame, true);
    } else {
      // The caption's buttons are the style's alone: without the customised
      // hints the window manager adds minimise and maximise to every dialog.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    }
    if (style & WS_SYSMENU) flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    if (captioned && BareToolCaption(style, ex)) w->setProperty(kToolbarFrame, true);
  } else if (captioned && BareToolCaption(style, ex)) {
    // Made before the window that would own it (a dock bar's floating
    // frame put back at a start, before the main window), it is framed as
    // the same toolbar all the same: the caption does not depend on the
    // owner.
    flags |= Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    w->setProperty(kToolbarFrame, true);
  } else {
    flags |= Qt::Window;
  }
  w->setWindowFlags(flags);
}

void MakePeer(HWND hwnd, const CREATESTRUCTA& cs) {
  // Windows of a process without a Qt application have no widget.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  char cls[256];
  ::GetClassNameA(hwnd, cls, sizeof cls);
  QWidget* parent = ParentWidgetFor(cs.hwndParent, static_cast<DWORD>(cs.style));
  auto it = Makers().find(Upper(cls));
  WidgetMaker maker = it == Makers().end() ? &MakeGeneric : it->second;
  WidgetPeer* peer = nullptr;
  QWidget* w = maker(hwnd, cs, parent, &peer);
  if (!w || !peer) return;
  if (!(cs.style & WS_CHILD)) TakeTopLevelType(w, cls, cs, parent != nullptr);
  QString title = FromWindowBytes(hwnd, cs.lpszName ? cs.lpszName : "");
  if (peer->onText) peer->onText(cs.lpszName ? cs.lpszName : "");
  else w->setWindowTitle(title);
  peer->applying = true;
  w->setGeometry(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
  if (cs.style & WS_DISABLED) w->setEnabled(false);
  w->hide();
  peer->applying = false;
}

LRESULT GenericProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return LayerDefault(h, msg, w, l); }

}  // namespace

CRect FrameMarginsOnDisplay(HWND hwnd) {
  WidgetPeer* peer = PeerOf(hwnd);
  QWidget* top = peer && peer->widget ? peer->widget->window() : nullptr;
  if (!top || (top->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint))) return {};
  QWidget* framed = top;
  if (!framed->isVisible()) framed = top->parentWidget() ? top->parentWidget()->window() : nullptr;
  if (!framed || !framed->isVisible() || !framed->windowHandle()) return {};
  const QMargins m = framed->windowHandle()->frameMargins();
  return CRect(m.left(), m.top(), m.right(), m.bottom());
}

void RegisterLayerClass(const char* name, WNDPROC proc, WidgetMaker maker) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = proc;
  cls.lpszClassName = name;
  cls.cbWndExtra = 32;
  ::RegisterClassA(&cls);
  if (maker) RegisterWidgetMaker(name, maker);
}

BOOL RegisterClassCopy(const char* base, const char* name) {
  WNDCLASSA existing{};
  if (!name || !*name) return FALSE;
  if (::GetClassInfoA(nullptr, name, &existing)) return TRUE;
  WNDCLASSA cls{};
  if (!base || !::GetClassInfoA(nullptr, base, &cls)) return FALSE;
  static auto* names = new std::set<std::string>;
  cls.lpszClassName = names->insert(name).first->c_str();
  if (!::RegisterClassA(&cls)) return FALSE;
  auto it = Makers().find(Upper(base));
  if (it != Makers().end()) RegisterWidgetMaker(name, it->second);
  return TRUE;
}

void RegisterLayerClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::SetPeerFactory(&MakePeer);
    platform::SetUserInputHandler(&ReplayUserInput);
    platform::SetSystemSizeMoveHandler([](HWND hwnd, int code) {
      WidgetPeer* peer = PeerOf(hwnd);
      return peer && peer->SystemSizeMove(code);
    });
    platform::SetWindowWidgetFinder([](HWND hwnd) -> QWidget* {
      WidgetPeer* peer = PeerOf(hwnd);
      return peer ? peer->widget.data() : nullptr;
    });
    for (const char* name : {"AfxWnd", "AfxFrameOrView", "AfxControlBar"}) RegisterLayerClass(name, &GenericProc, nullptr);
    RegisterControlClasses();
    RegisterFrameClasses();
    // The desktop's activation of another program (or of this one again)
    // reaches the top-level windows as WM_ACTIVATEAPP.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui, [](Qt::ApplicationState state) {
        platform::NoteApplicationActive(state == Qt::ApplicationActive);
      });
  });
}

}  // namespace platform::mfc
