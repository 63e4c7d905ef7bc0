// Frames, the MDI client and MDI children.
#include "platform/mfc/frame.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "internal.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/doc.h"
#include "platform/icon.h"
#include "platform/mdi.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace platform::mfc {
namespace {

// Keeps the frame's non-client insets (what lies around the client
// widget) and tells the frame when its client area changed size.
class ClientWatcher : public QObject {
 public:
  ClientWatcher(HWND hwnd, QWidget* outer, QWidget* inner) : QObject(inner), hwnd_(hwnd), outer_(outer), inner_(inner) {
    inner->installEventFilter(this);
  }
  void Update() {
    if (!outer_ || !inner_ || !::IsWindow(hwnd_)) return;
    QPoint at = inner_->mapTo(outer_, QPoint(0, 0));
    RECT insets{at.x(), at.y(), std::max(0, outer_->width() - at.x() - inner_->width()),
                std::max(0, outer_->height() - at.y() - inner_->height())};
    if (insets.left == last_.left && insets.top == last_.top && insets.right == last_.right && insets.bottom == last_.bottom)
      return;
    last_ = insets;
    platform::SetWindowNonClient(hwnd_, insets);
    RECT c{};
    ::GetClientRect(hwnd_, &c);
    ::SendMessage(hwnd_, WM_SIZE, ::IsZoomed(hwnd_) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Move) Update();
    return false;
  }

 private:
  HWND hwnd_;
  QPointer<QWidget> outer_, inner_;
  RECT last_{-1, -1, -1, -1};
};

// A drag or resize of an MDI child by the user, bracketed as the classic
// modal move loop brackets it: WM_ENTERSIZEMOVE when the frame first moves
// under a held button, WM_EXITSIZEMOVE when the button is let go.
class SizeMoveWatcher : public QObject {
 public:
  SizeMoveWatcher(HWND hwnd, QWidget* frame) : QObject(frame), hwnd_(hwnd) { frame->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        pressed_ = true;
        moving_ = false;
        start_ = w->geometry();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (pressed_ && !moving_ && w->geometry() != start_) {
          moving_ = true;
          ::SendMessage(hwnd_, WM_ENTERSIZEMOVE, 0, 0);
        }
        break;
      case QEvent::MouseButtonRelease:
        if (pressed_ && moving_ && ::IsWindow(hwnd_)) ::SendMessage(hwnd_, WM_EXITSIZEMOVE, 0, 0);
        pressed_ = moving_ = false;
        break;
      default: break;
    }
    return false;
  }

 private:
  HWND hwnd_;
  bool pressed_ = false, moving_ = false;
  QRect start_;
};

using MainWindow = Bridged<QMainWindow>;
using SubWindow = Bridged<QMdiSubWindow>;
// The MDI client's viewport is where its window paints; a client whose
// window leaves painting to the default gets Qt's workspace.
class MdiArea : public Bridged<QMdiArea> {
 public:
  using Bridged::Bridged;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (!peer || !peer->alive || !peer->Paint(viewport())) QMdiArea::paintEvent(e);
  }
  // Qt's workspace would take Ctrl+Tab and Ctrl+Shift+Tab for its own
  // switching of the screens, which goes back to the screen active before
  // (two screens in turn) and swallows the keys also where it knows no
  // active screen. They go on to the window instead, where the frame or
  // the program's message loop switches the screens with them as with
  // Ctrl+F6 (TranslateMDISysAccel): round every screen, and only once.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
    }
    return QMdiArea::eventFilter(o, e);
  }
};

QWidget* MakeFrame(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* w = MakeBridged<MainWindow>(h, parent, peer);
  w->setWindowFlag(Qt::Window, true);
  auto* central = new QWidget(w);
  w->setCentralWidget(central);
  (*peer)->client = central;
  new ClientWatcher(h, w, central);
  return w;
}

struct MdiClientState {
  HWND active = nullptr;
  HMENU menu = nullptr;
  bool switching = false;
};
std::map<HWND, MdiClientState>& MdiStates() {
  static auto* states = new std::map<HWND, MdiClientState>;
  return *states;
}

void ActivateChild(HWND client, HWND child);

// A press of the user on a widget of Qt's inside a window of an inactive
// child (a list's rows, a scroll bar), which the window's own handling of
// presses never sees: the window hears it as its press first, so that the
// click activates the child as a click on the window itself does, as its
// answer to WM_MOUSEACTIVATE says.
class InactiveChildPressWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) || !e->spontaneous() ||
        !o->isWidgetType())
      return false;
    auto* pressed = static_cast<QWidget*>(o);
    if (PeerOfWidget(pressed)) return false;
    WidgetPeer* window = nullptr;
    for (QWidget* w = pressed; w && !window && !w->isWindow(); w = w->parentWidget()) window = PeerOfWidget(w->parentWidget());
    if (!window || !InactiveMdiChildOf(window->hwnd)) return false;
    return !window->PressActivates(e);
  }
};

QWidget* MakeMdiClient(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  constexpr char kWatch[] = "qnInactiveChildPressWatch";
  if (!qApp->findChild<QObject*>(kWatch, Qt::FindDirectChildrenOnly)) {
    auto* watch = new InactiveChildPressWatch(qApp);
    watch->setObjectName(kWatch);
    qApp->installEventFilter(watch);
  }
  auto* area = MakeBridged<MdiArea>(h, parent, peer);
  // Only a client made with a client edge has a sunken edge.
  if (!(cs.dwExStyle & WS_EX_CLIENTEDGE)) area->setFrameShape(QFrame::NoFrame);
  area->setBackground(QColor(171, 171, 171));
  area->setActivationOrder(QMdiArea::StackingOrder);
  // Activating a child changes no child's maximised state: the tree decides.
  area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [h](QMdiSubWindow* sub) {
    auto& state = MdiStates()[h];
    if (state.switching || !sub) return;
    WidgetPeer* child = PeerOfWidget(sub);
    if (child && child->hwnd != state.active) ActivateChild(h, child->hwnd);
  });
  (*peer)->client = area->viewport();
  return area;
}

QWidget* MakeMdiChild(HWND h, const CREATESTRUCTA& cs, QWidget*, WidgetPeer** peer) {
  WidgetPeer* clientPeer = PeerOf(cs.hwndParent);
  auto* area = clientPeer ? qobject_cast<QMdiArea*>(clientPeer->widget.data()) : nullptr;
  auto* sub = MakeBridged<SubWindow>(h, nullptr, peer);
  // Qt activates a subwindow whenever the focus moves into it. A child is
  // activated by the user's click or keys on it and by the program's
  // WM_MDIACTIVATE and its kin only: a focus set into a window of an
  // inactive child (a screen's late timer) leaves the active child as it
  // is, the focus goes there all the same.
  QObject::disconnect(qApp, &QApplication::focusChanged, sub, nullptr);
  auto* inner = new QWidget;
  sub->setWidget(inner);
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  if (area) area->addSubWindow(sub);
  (*peer)->client = inner;
  new ClientWatcher(h, sub, inner);
  new SizeMoveWatcher(h, sub);
  (*peer)->onStyle = [sub](DWORD style, DWORD) {
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    Qt::WindowFlags f = sub->windowFlags();
    bool hasCaption = !(f & Qt::FramelessWindowHint);
    if (caption == hasCaption) return;
    bool shown = sub->isVisible();
    sub->setWindowFlag(Qt::FramelessWindowHint, !caption);
    if (shown) sub->show();
  };
  // Caption and frame of MDI children, for AdjustWindowRectEx.
  QStyleOptionTitleBar option;
  option.initFrom(sub);
  int caption = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
  int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
  platform::SetFrameMetrics(caption, frame);
  return sub;
}

QMdiSubWindow* SubOf(HWND child) {
  WidgetPeer* p = PeerOf(child);
  return p ? qobject_cast<QMdiSubWindow*>(p->widget.data()) : nullptr;
}

std::vector<HWND> Children(HWND client) {
  std::vector<HWND> out;
  for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// A restored child keeps to the client area: one that reaches past its
// right or bottom edge (the client shrank for a bar, the ticker or the
// workspace tabs) moves back in, and is made smaller only where it is
// larger than the area; its caption never goes above the area's top.
void KeepInside(HWND client, HWND child) {
  if (::IsZoomed(child) || ::IsIconic(child)) return;
  RECT area{}, r{};
  ::GetClientRect(client, &area);
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
  const int w = std::min<int>(r.right - r.left, area.right - area.left);
  const int h = std::min<int>(r.bottom - r.top, area.bottom - area.top);
  const int x = std::max<int>(area.left, std::min<int>(r.left, area.right - w));
  const int y = std::max<int>(area.top, std::min<int>(r.top, area.bottom - h));
  if (x == r.left && y == r.top && w == r.right - r.left && h == r.bottom - r.top) return;
  ::SetWindowPos(child, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ActivateChild(HWND client, HWND child) {
  auto& state = MdiStates()[client];
  HWND old = state.active && ::IsWindow(state.active) ? state.active : nullptr;
  if (old == child) return;
  state.active = child;
  state.switching = true;
  if (child) {
    // The maximised state goes with the activation: a child made active
    // while another is maximised takes its place maximised, and that one
    // is restored behind it, so that no restored window floats over a
    // maximised one.
    if (old && ::IsZoomed(old) && !::IsZoomed(child) && !::IsIconic(child) && ::IsWindowVisible(child)) {
      ::ShowWindow(child, SW_MAXIMIZE);
      ::ShowWindow(old, SW_RESTORE);
      KeepInside(client, old);
    }
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (QMdiSubWindow* sub = SubOf(child)) {
      if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    }
  }
  state.switching = false;
  WPARAM w = reinterpret_cast<WPARAM>(old);
  LPARAM l = reinterpret_cast<LPARAM>(child);
  if (old) {
    ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessage(old, WM_MDIACTIVATE, w, l);
  }
  if (child) {
    ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    ::SendMessage(child, WM_MDIACTIVATE, w, l);
    ::SendMessage(child, WM_CHILDACTIVATE, 0, 0);
  }
}

// The next child to activate after `gone` (visible ones first, by z-order).
HWND NextChild(HWND client, HWND from, bool previous) {
  std::vector<HWND> all = Children(client);
  std::erase_if(all, [](HWND c) { return !(::GetWindowLongPtrA(c, GWL_STYLE) & WS_VISIBLE); });
  if (all.empty()) return nullptr;
  auto it = std::find(all.begin(), all.end(), from);
  if (it == all.end()) return all.front();
  size_t i = static_cast<size_t>(it - all.begin());
  // Z-order is top first: the next window is behind, the previous is the bottom one.
  return previous ? all.back() : all[(i + 1) % all.size()];
}

void Arrange(HWND client, UINT how, UINT flags) {
  RECT area{};
  ::GetClientRect(client, &area);
  std::vector<HWND> all = Children(client);
  std::erase_if(all, [](HWND c) {
    DWORD s = static_cast<DWORD>(::GetWindowLongPtrA(c, GWL_STYLE));
    return !(s & WS_VISIBLE) || (s & WS_MINIMIZE);
  });
  if (all.empty()) return;
  for (HWND c : all)
    if (::IsZoomed(c)) ::ShowWindow(c, SW_RESTORE);
  int n = static_cast<int>(all.size());
  if (how == WM_MDICASCADE) {
    int step = std::max(GetSystemMetrics(SM_CYCAPTION), 20);
    int w = area.right * 2 / 3, h = area.bottom * 2 / 3;
    // The bottom window goes first, the active (top) one ends up in front.
    for (int i = 0; i < n; ++i) {
      HWND c = all[static_cast<size_t>(n - 1 - i)];
      ::SetWindowPos(c, HWND_TOP, i * step, i * step, w, h, SWP_NOACTIVATE);
    }
    return;
  }
  // Tile: columns side by side (vertical) or rows (horizontal).
  bool horizontal = flags & MDITILE_HORIZONTAL;
  int cols = horizontal ? 1 : n, rows = horizontal ? n : 1;
  if (n > 3) {
    cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    rows = (n + cols - 1) / cols;
    if (horizontal) std::swap(cols, rows);
  }
  for (int i = 0; i < n; ++i) {
    int col = horizontal ? i / rows : i % cols, row = horizontal ? i % rows : i / cols;
    int x0 = area.right * col / cols, x1 = area.right * (col + 1) / cols;
    int y0 = area.bottom * row / rows, y1 = area.bottom * (row + 1) / rows;
    ::SetWindowPos(all[static_cast<size_t>(i)], nullptr, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The frame object of the child that CMDIChildWnd::Create asks a client
// to make through WM_MDICREATE, so that a client window that handles the
// message (and passes it on) still makes it for that object.
struct PendingMdiChild {
  CWnd* wnd;
  CCreateContext* context;
  UINT id;
};
thread_local PendingMdiChild* g_pendingChild = nullptr;

// The control id of the next child of an MDI client: past every id in use.
UINT NextMdiChildId(HWND client) {
  UINT id = AFX_IDM_FIRST_MDICHILD;
  for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    id = std::max(id, static_cast<UINT>(::GetDlgCtrlID(c)) + 1);
  return id;
}

LRESULT CreateMdiChild(HWND client, const MDICREATESTRUCTA* cs) {
  if (!cs) return 0;
  const DWORD style = (cs->style | WS_CHILD) & ~WS_VISIBLE;
  if (PendingMdiChild* pending = std::exchange(g_pendingChild, nullptr)) {
    if (!pending->wnd->CreateEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, cs->x, cs->y, cs->cx, cs->cy, client,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(pending->id)), pending->context))
      return 0;
    return reinterpret_cast<LRESULT>(pending->wnd->m_hWnd);
  }
  const UINT id = NextMdiChildId(client);
  return reinterpret_cast<LRESULT>(::CreateWindowExA(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style, cs->x, cs->y,
                                                     cs->cx, cs->cy, client,
                                                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                                                     reinterpret_cast<void*>(cs->lParam)));
}

LRESULT MdiClientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto& state = MdiStates()[h];
  switch (msg) {
    case WM_MDICREATE: return CreateMdiChild(h, reinterpret_cast<const MDICREATESTRUCTA*>(lp));
    case WM_MDIACTIVATE: ActivateChild(h, reinterpret_cast<HWND>(wp)); return 0;
    case WM_MDIGETACTIVE:
      // A child taken out of the client (a screen that became a window of
      // its own) is no longer its active child: the frame would otherwise
      // hand its focus to that window, which takes the activation away.
      if (!::IsWindow(state.active) || ::GetParent(state.active) != h ||
          !(::GetWindowLong(state.active, GWL_STYLE) & WS_CHILD))
        state.active = nullptr;
      if (lp) *reinterpret_cast<BOOL*>(lp) = state.active && ::IsZoomed(state.active);
      return reinterpret_cast<LRESULT>(state.active);
    case WM_MDIDESTROY: ::DestroyWindow(reinterpret_cast<HWND>(wp)); return 0;
    case WM_MDINEXT: {
      // Forward, the child behind comes to the front and the one it
      // passes goes to the back, so that the next step reaches the one
      // behind that: steps go round every child. Back, the child at the
      // back comes to the front.
      HWND from = wp ? reinterpret_cast<HWND>(wp) : state.active;
      HWND next = NextChild(h, from, lp != 0);
      if (!next || next == from) return 0;
      ActivateChild(h, next);
      if (!lp && ::IsWindow(from) && ::GetParent(from) == h)
        ::SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MDIMAXIMIZE: ::ShowWindow(reinterpret_cast<HWND>(wp), SW_MAXIMIZE); return 0;
    case WM_MDIRESTORE:
      ::ShowWindow(reinterpret_cast<HWND>(wp), SW_RESTORE);
      if (::IsWindow(reinterpret_cast<HWND>(wp))) KeepInside(h, reinterpret_cast<HWND>(wp));
      return 0;
    case WM_MDICASCADE:
    case WM_MDITILE: Arrange(h, msg, static_cast<UINT>(wp)); return TRUE;
    case WM_MDIICONARRANGE: return 0;
    case WM_MDISETMENU: return reinterpret_cast<LRESULT>(std::exchange(state.menu, reinterpret_cast<HMENU>(wp)));
    case WM_MDIREFRESHMENU: return reinterpret_cast<LRESULT>(state.menu);
    case WM_PARENTNOTIFY: return 0;
    case WM_SIZE: {
      // A maximised child fills the client whatever size the client takes
      // later (the frame's bars, panes and tab strip settle after it).
      const LRESULT result = LayerDefault(h, msg, wp, lp);
      RECT area;
      ::GetClientRect(h, &area);
      // Restored children stay inside it.
      for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::IsZoomed(c))
          ::SetWindowPos(c, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        else if (::IsWindowVisible(c) && wp != SIZE_MINIMIZED && area.right > area.left && area.bottom > area.top)
          KeepInside(h, c);
      return result;
    }
    case WM_NCDESTROY: MdiStates().erase(h); return LayerDefault(h, msg, wp, lp);
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// A child that goes hands the activation on.
LRESULT MdiChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    HWND client = ::GetParent(h);
    auto it = MdiStates().find(client);
    if (it != MdiStates().end() && it->second.active == h) {
      it->second.active = nullptr;
      ::SendMessage(h, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
      std::vector<HWND> rest = Children(client);
      std::erase(rest, h);
      std::erase_if(rest, [](HWND c) { return !(::GetWindowLongPtrA(c, GWL_STYLE) & WS_VISIBLE); });
      if (!rest.empty()) ActivateChild(client, rest.front());
    }
  }
  if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) return ::SendMessage(h, WM_CLOSE, 0, 0);
  // Restored, a child comes back inside the client area, which may have
  // shrunk while it was maximised or minimised.
  if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_RESTORE) {
    const LRESULT result = LayerDefault(h, msg, wp, lp);
    if (::IsWindow(h)) KeepInside(::GetParent(h), h);
    return result;
  }
  return LayerDefault(h, msg, wp, lp);
}

LRESULT GenericFrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return LayerDefault(h, msg, wp, lp); }

}  // namespace

HWND InactiveMdiChildOf(HWND h) {
  for (HWND w = h; w; w = ::GetParent(w)) {
    if (!(::GetWindowLongPtrA(w, GWL_STYLE) & WS_CHILD)) return nullptr;
    if (!(::GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_MDICHILD)) continue;
    auto it = MdiStates().find(::GetParent(w));
    if (it != MdiStates().end()) return it->second.active == w ? nullptr : w;
  }
  return nullptr;
}

CString FirstLine(UINT id) {
  CString text;
  text.LoadString(id);
  int cut = text.Find('\n');
  return cut >= 0 ? text.Left(cut) : text;
}

void RegisterFrameClasses() {
  RegisterLayerClass("AfxFrame", &GenericFrameProc, &MakeFrame);
  RegisterLayerClass("AfxMDIFrame", &GenericFrameProc, &MakeFrame);
  RegisterLayerClass("MDICLIENT", &MdiClientProc, &MakeMdiClient);
  RegisterLayerClass("AfxMDIChild", &MdiChildProc, &MakeMdiChild);
}

namespace {

// A pop-up is filled when it opens, after the update handlers ran; a
// pop-up inside it shows as a submenu, filled in turn as it opens.
void FillWhenShown(QMenu* popup, HMENU hsub, HWND owner) {
  QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, hsub, owner] {
    ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hsub), 0);
    popup->clear();
    CMenu* m = CMenu::FromHandle(hsub);
    for (UINT k = 0; k < m->GetMenuItemCount(); ++k) {
      CString t;
      m->GetMenuString(k, t, MF_BYPOSITION);
      // A submenu's state holds the count of its items above its flags.
      CMenu* inner = m->GetSubMenu(static_cast<int>(k));
      const QtMenuItem shown = AddQtMenuItem(popup, m->GetMenuState(k, MF_BYPOSITION), t, inner != nullptr);
      if (shown.submenu) {
        FillWhenShown(shown.submenu, inner->m_hMenu, owner);
      } else if (!shown.action->isSeparator()) {
        const UINT id = m->GetMenuItemID(static_cast<int>(k));
        QObject::connect(shown.action, &QAction::triggered, popup, [owner, id] { ::PostMessage(owner, WM_COMMAND, id, 0); });
      }
    }
  });
}

}  // namespace

void ShowMenuBar(CWnd* wnd, CMenu* menu) {
  auto* main = wnd ? qobject_cast<QMainWindow*>(wnd->GetWidget()) : nullptr;
  if (!main) return;
  QMenuBar* bar = main->menuBar();
  bar->clear();
  if (!menu || !menu->m_hMenu) return;
  HWND owner = wnd->m_hWnd;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    CMenu* sub = menu->GetSubMenu(static_cast<int>(i));
    QString title = FromSjis(text.str());
    if (!sub) {
      UINT id = menu->GetMenuItemID(static_cast<int>(i));
      QObject::connect(bar->addAction(title), &QAction::triggered, bar, [owner, id] { ::PostMessage(owner, WM_COMMAND, id, 0); });
      continue;
    }
    FillWhenShown(bar->addMenu(title), sub->m_hMenu, owner);
  }
}

}  // namespace platform::mfc

// ---- CFrameWnd

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CWnd* parent,
                       const char* menuName, DWORD exStyle, CCreateContext* context) {
  m_strTitle = title;
  CRect r(rect);
  if (r.left == CW_USEDEFAULT) {
    CRect area = (style & WS_CHILD) && parent ? [&] {
      CRect c;
      parent->GetClientRect(&c);
      return c;
    }()
                                              : platform::mfc::ScreenArea();
    r = CRect(area.left + 20, area.top + 20, area.left + 20 + area.Width() * 2 / 3, area.top + 20 + area.Height() * 2 / 3);
  }
  (void)menuName;
  return CreateEx(exStyle, className ? className : "AfxFrame", title, style, r.left, r.top, r.Width(), r.Height(),
                  parent ? parent->m_hWnd : nullptr, nullptr, context);
}

namespace {

// The icon resource of a module, made once for the bytes registered and
// shared by every frame that shows it (as icons loaded from resources are);
// null when there is none.
HICON ResourceIcon(HINSTANCE module, UINT id) {
  if (!module) return nullptr;
  const platform::ResourceBytes bytes = platform::FindResource(module, "ICON", static_cast<int>(id));
  if (bytes.empty()) return nullptr;
  static auto* made = new std::map<std::pair<std::string, UINT>, std::pair<const unsigned char*, HICON>>;
  auto& [from, icon] = (*made)[std::make_pair(std::string(module), id)];
  if (from != bytes.data || !icon) {
    from = bytes.data;
    icon = platform::LoadIconFromBytes(bytes.data, bytes.size);
  }
  return icon;
}

}  // namespace

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = idResource;
  CString title = platform::mfc::FirstLine(idResource);
  if (m_menu.LoadMenu(idResource)) m_hMenuDefault = m_menu.m_hMenu;
  LoadAccelTable(idResource);
  if (!Create(nullptr, title, style, rectDefault, parent, nullptr, 0, context)) return FALSE;
  if (m_hMenuDefault) SetMenu(&m_menu);
  // The frame shows the icon of its id, and so do its MDI children. The
  // first frame with one gives it to the program as well: windows without
  // an icon of their own (dialogs, boxes) show it, not the toolkit's.
  if (HICON icon = ResourceIcon(AfxGetResourceHandle(), idResource)) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    if (QApplication::windowIcon().isNull())
      QApplication::setWindowIcon(QIcon(QPixmap::fromImage(platform::IconImage(icon))));
  }
  return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(UINT id) {
  if (m_hAccelTable) return FALSE;
  m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), id);
  return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  CObject* made = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(made);
  if (!view) {
    delete made;
    return nullptr;
  }
  CRect client;
  GetClientRect(&client);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, id, context)) return nullptr;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  CRect client;
  GetClientRect(&client);
  if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))
    pane->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::OnSize(UINT type, int, int) {
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  if (m_lpfnCloseProc) {
    m_lpfnCloseProc(this);
    return;
  }
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this && AfxGetApp()->m_pDocManager)
    AfxGetApp()->m_pDocManager->CloseAllDocuments(FALSE);
  if (doc && ::IsWindow(m_hWnd)) doc->PreCloseFrame(this);
  if (::IsWindow(m_hWnd)) DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this) AfxGetApp()->m_pMainWnd = nullptr;
  Default();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // The focus given to an inactive MDI child's frame itself (the program
  // bringing a screen to the user) activates the child; a focus set into
  // a window inside it does not.
  if (platform::mfc::InactiveMdiChildOf(m_hWnd) == m_hWnd)
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) m_pViewActive->SetFocus();
}

LRESULT CFrameWnd::OnInitMenuPopup(WPARAM menu, LPARAM) {
  if (!m_bAutoMenuEnable) return 0;
  CMenu* m = CMenu::FromHandle(reinterpret_cast<HMENU>(menu));
  if (!m) return 0;
  CCmdUI ui;
  ui.m_pMenu = m;
  ui.m_nIndexMax = m->GetMenuItemCount();
  for (UINT i = 0; i < ui.m_nIndexMax; ++i) {
    ui.m_nIndex = i;
    ui.m_nID = m->GetMenuItemID(static_cast<int>(i));
    if (ui.m_nID == 0 || ui.m_nID == static_cast<UINT>(-1)) continue;
    ui.DoUpdate(this, TRUE);
    // A handler may have taken items out or put items in (a placeholder
    // giving way to its list): the walk goes on after what now stands in
    // the item's place, to the menu's new end.
    const UINT count = m->GetMenuItemCount();
    if (count < ui.m_nIndexMax) {
      // Unsigned: one place before the first item wraps round, and the
      // loop's step brings it back to 0.
      i -= ui.m_nIndexMax - count;
      while (i < count && m->GetMenuItemID(static_cast<int>(i)) == ui.m_nID) ++i;
    }
    ui.m_nIndexMax = count;
  }
  return 0;
}

LRESULT CFrameWnd::OnSetText(WPARAM, LPARAM) { return Default(); }

void CFrameWnd::ActivateFrame(int show) {
  if (show == -1) show = IsIconic() ? SW_RESTORE : SW_SHOW;
  ShowWindow(show);
  BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
  CView* view = GetActiveView();
  if (!view)
    if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)); pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
      view = static_cast<CView*>(pane);
      SetActiveView(view, FALSE);
    }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (makeVisible) ActivateFrame();
  OnUpdateFrameTitle(TRUE);
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (old == view) return;
  m_pViewActive = view;
  if (notify && old) old->OnActivateView(FALSE, view, old);
  if (notify && view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* docName) {
  CString text = m_strTitle;
  if (docName && *docName) text = (GetStyle() & FWS_PREFIXTITLE) ? CString(docName) + " - " + m_strTitle : m_strTitle + " - " + docName;
  SetWindowText(text);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const { message = platform::mfc::FirstLine(id); }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CView* view = GetActiveView()) {
    platform::mfc::HandlerScope running(view);
    if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
    return TranslateAccelerator(m_hWnd, m_hAccelTable, msg);
  return FALSE;
}

// ---- CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitWindowMenu)
  ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
  ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
  ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
  ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT cs, CCreateContext*) { return CreateClient(cs, nullptr); }

namespace {
// The MDI client each frame made for itself: the one its layout places,
// whichever client the frame addresses at the time.
std::map<HWND, HWND>& FirstClients() {
  static auto* clients = new std::map<HWND, HWND>;
  return *clients;
}
}  // namespace

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
  CRect client;
  GetClientRect(&client);
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL | WS_HSCROLL,
                                      0, 0, client.Width(), client.Height(), m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), nullptr);
  if (m_hWndMDIClient) FirstClients()[m_hWnd] = m_hWndMDIClient;
  return m_hWndMDIClient != nullptr;
}

// The frame's own MDI client takes the client area; a window object that
// subclasses it may keep room for itself (CalcWindowRect). Other clients
// the frame addresses are placed by whoever made them.
void CMDIFrameWnd::RecalcLayout(BOOL) {
  CRect client;
  GetClientRect(&client);
  HWND area = m_hWndMDIClient;
  if (auto it = FirstClients().find(m_hWnd); it != FirstClients().end() && ::IsWindow(it->second)) area = it->second;
  if (!area || !::IsWindow(area)) return;
  CRect rect(0, 0, client.Width(), client.Height());
  if (CWnd* window = CWnd::FromHandlePermanent(area)) window->CalcWindowRect(&rect);
  ::SetWindowPos(area, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  HWND h = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  return static_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child ? child->m_hWnd : nullptr), 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* child) { ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0); }
void CMDIFrameWnd::MDIRestore(CWnd* child) { ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0); }
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int flags) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(flags), 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CMDIChildWnd* child = MDIGetActive()) {
    platform::mfc::HandlerScope running(child);
    if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The active child's keys first, then the frame's accelerators, and last
// the MDI keys of the client (Ctrl+F4, Ctrl+F6, Ctrl+Tab).
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CMDIChildWnd* child = MDIGetActive()) {
    platform::mfc::HandlerScope running(child);
    if (child->PreTranslateMessage(msg)) return TRUE;
  }
  if (CFrameWnd::PreTranslateMessage(msg)) return TRUE;
  return TranslateMDISysAccel(m_hWndMDIClient, msg);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= AFX_IDM_FIRST_MDICHILD && lParam == 0 && ::IsWindow(m_hWndMDIClient))
    for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (static_cast<UINT>(::GetDlgCtrlID(c)) != id) continue;
      if (::IsIconic(c)) ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(c), 0);
      ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(c), 0);
      return TRUE;
    }
  return CFrameWnd::OnCommand(wParam, lParam);
}

std::vector<CMDIFrameWnd::WindowListEntry> CMDIFrameWnd::GetWindowList(int max) const {
  std::vector<WindowListEntry> entries;
  if (!::IsWindow(m_hWndMDIClient)) return entries;
  std::vector<std::pair<UINT, HWND>> children;
  for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::IsWindowVisible(c)) children.emplace_back(static_cast<UINT>(::GetDlgCtrlID(c)), c);
  std::sort(children.begin(), children.end());
  const HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
  for (const auto& [id, child] : children) {
    if (static_cast<int>(entries.size()) >= max) break;
    char title[516] = {};
    ::GetWindowTextA(child, title, sizeof title);
    entries.push_back({id, "&" + std::to_string(entries.size() + 1) + " " + platform::mfc::MenuItemText(title),
                       child == active});
  }
  return entries;
}

LRESULT CMDIFrameWnd::OnInitWindowMenu(WPARAM menu, LPARAM lParam) {
  const LRESULT result = OnInitMenuPopup(menu, lParam);
  CMenu* bar = GetMenu();
  CMenu* popup = CMenu::FromHandle(reinterpret_cast<HMENU>(menu));
  if (!bar || !bar->m_hMenu || !popup || reinterpret_cast<HMENU>(menu) != GetWindowMenuPopup(bar->m_hMenu)) return result;
  // The list of the last opening ends the menu: it goes with the separator
  // before it.
  bool listed = false;
  for (UINT n; (n = popup->GetMenuItemCount()) > 0;) {
    const UINT id = popup->GetMenuItemID(static_cast<int>(n - 1));
    if (id < AFX_IDM_FIRST_MDICHILD || id == static_cast<UINT>(-1)) break;
    popup->DeleteMenu(n - 1, MF_BYPOSITION);
    listed = true;
  }
  if (const UINT n = popup->GetMenuItemCount(); listed && n > 0 && (popup->GetMenuState(n - 1, MF_BYPOSITION) & MF_SEPARATOR))
    popup->DeleteMenu(n - 1, MF_BYPOSITION);
  const std::vector<WindowListEntry> entries = GetWindowList();
  if (!entries.empty()) popup->AppendMenu(MF_SEPARATOR);
  for (const WindowListEntry& e : entries)
    popup->AppendMenu(MF_STRING | (e.active ? MF_CHECKED : MF_UNCHECKED), e.id, e.caption.c_str());
  return result;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
  CMenu* m = CMenu::FromHandle(menuBar);
  if (!m) return nullptr;
  for (int i = static_cast<int>(m->GetMenuItemCount()) - 1; i >= 0; --i)
    if (CMenu* sub = m->GetSubMenu(i))
      for (UINT k = 0; k < sub->GetMenuItemCount(); ++k)
        if (UINT id = sub->GetMenuItemID(static_cast<int>(k)); id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT) return sub->m_hMenu;
  return nullptr;
}

// ---- CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = "AfxMDIChild";
  cs.dwExStyle |= WS_EX_MDICHILD;
  return TRUE;
}

BOOL CMDIChildWnd::Create(const char* className, const char* title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  if (!parent) parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!parent || !parent->m_hWndMDIClient) return FALSE;
  m_strTitle = title;
  HWND client = parent->m_hWndMDIClient;
  CRect r(rect);
  if (r.left == CW_USEDEFAULT) {
    CRect area;
    ::GetClientRect(client, &area);
    int n = 0;
    for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++n;
    int step = std::max(GetSystemMetrics(SM_CYCAPTION), 20) * (n % 8);
    r = CRect(step, step, step + std::max(160, area.Width() * 2 / 3), step + std::max(120, area.Height() * 2 / 3));
  }
  const UINT id = platform::mfc::NextMdiChildId(client);
  bool visible = style & WS_VISIBLE;
  // The client makes the child on WM_MDICREATE, so that a subclassed
  // client sees every child made in it.
  MDICREATESTRUCTA request{className, title, nullptr, r.left, r.top, r.Width(), r.Height(), style,
                           reinterpret_cast<LPARAM>(context)};
  platform::mfc::PendingMdiChild pending{this, context, id};
  platform::mfc::g_pendingChild = &pending;
  const HWND made = reinterpret_cast<HWND>(::SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&request)));
  platform::mfc::g_pendingChild = nullptr;
  if (!made || made != m_hWnd) return FALSE;
  if (visible) {
    ShowWindow(SW_SHOW);
    MDIActivate();
  }
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = idResource;
  CString title = platform::mfc::FirstLine(idResource);
  LoadAccelTable(idResource);
  auto* frame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
  return Create(nullptr, title, style, rectDefault, frame, context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = ::GetParent(m_hWnd);
  return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client)));
}

void CMDIChildWnd::MDIActivate() { ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIDestroy() { ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIMaximize() { ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }

void CMDIChildWnd::ActivateFrame(int show) {
  ShowWindow(show == -1 ? SW_SHOW : show);
  MDIActivate();
}

// As its MDI client destroys it (WM_MDIDESTROY), so that a client that
// keeps a list of its children sees each one go.
BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND self = m_hWnd;
  const HWND client = ::GetParent(self);
  if (!client || !::IsWindow(client)) return CFrameWnd::DestroyWindow();
  ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(self), 0);
  return !::IsWindow(self);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* doc = GetActiveDocument();
  if (addToTitle && doc && (GetStyle() & FWS_ADDTOTITLE)) SetWindowText(doc->GetTitle());
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
    return TranslateAccelerator(GetMDIFrame() ? GetMDIFrame()->m_hWnd : m_hWnd, m_hAccelTable, msg);
  return FALSE;
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  if (activate && m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) m_pViewActive->SetFocus();
}

// ---- MDI default processing for windows of other class libraries

namespace {

bool IsMdiChildWindow(HWND hwnd) {
  return hwnd && (::GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) &&
         platform::mfc::MdiStates().count(::GetParent(hwnd)) != 0;
}

}  // namespace

LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsMdiChildWindow(hwnd)) return platform::mfc::LayerDefault(hwnd, message, wParam, lParam);
  const HWND client = ::GetParent(hwnd);
  switch (message) {
    case WM_CLOSE: ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
    case WM_CHILDACTIVATE: ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_NEXTWINDOW) {
        ::SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
      }
      break;
    default: break;
  }
  return platform::mfc::MdiChildProc(hwnd, message, wParam, lParam);
}

LRESULT DefFrameProc(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  if (client && ::IsWindow(client)) {
    switch (message) {
      case WM_SETFOCUS: {
        HWND active = reinterpret_cast<HWND>(::SendMessage(client, WM_MDIGETACTIVE, 0, 0));
        ::SetFocus(active ? active : client);
        return 0;
      }
      case WM_SIZE: {
        RECT area{};
        ::GetClientRect(hwnd, &area);
        ::SetWindowPos(client, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      default: break;
    }
  }
  return platform::mfc::LayerDefault(hwnd, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  if (!client || !msg || !::IsWindow(client) || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return FALSE;
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) return FALSE;
  // A modal dialog over the frame (which it disables) runs a loop of its
  // own: the keys typed into it close or switch no child behind it.
  if (const HWND frame = ::GetAncestor(client, GA_ROOT); frame && !::IsWindowEnabled(frame)) return FALSE;
  const HWND active = reinterpret_cast<HWND>(::SendMessage(client, WM_MDIGETACTIVE, 0, 0));
  if (!active || !::IsWindowEnabled(active)) return FALSE;
  if (msg->wParam == VK_F4) {
    ::SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
    const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    ::SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(active), back ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}
