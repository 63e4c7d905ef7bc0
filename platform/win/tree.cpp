// The window tree: classes, creation and destruction with their messages,
// parent and children, geometry, visibility, focus, capture, text.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

#include "internal.h"
#include "platform/win_qt.h"

namespace winimpl {

// Guards the class table and the shared fields of windows. The mutex is not recursive, so the code
// below copies what it needs, releases the lock, and then sends messages, calls peers or uses
// functions that lock again. It is allocated once and not freed, so it stays usable while static
// objects are destroyed.
std::mutex& TreeLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace winimpl

using namespace winimpl;

namespace winimpl {

// Climbs from the window to its top-level window, and one hidden window on the way makes the
// answer false. Style and parent are read together under the lock, and the parent is looked up
// after its release. A child whose parent handle no longer resolves ends the loop and counts as
// not visible.
bool LocalWindowVisible(HWND h) {
  std::shared_ptr<Window> w = FindLocalWindow(h);
  while (w && w->tree) {
    DWORD style;
    HWND parent;
    {
      std::lock_guard lock(TreeLock());
      style = w->style;
      parent = w->parent;
    }
    if (!(style & WS_TREE_VISIBLE)) return false;
    if (!(style & WS_TREE_CHILD) || !parent) return true;
    w = FindLocalWindow(parent);
  }
  return false;
}

}  // namespace winimpl

namespace {

// cls.lpszClassName points into name of the same entry, so an entry must not be copied or moved
// without setting that pointer again. The std::map that holds the entries keeps them at fixed
// addresses.
struct ClassInfo {
  WNDCLASSA cls;
  std::string name;
};

// Class names compare without regard to case, so "Button" and "BUTTON" are one key, and
// registering the second fails while the first exists.
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, ClassInfo, CaseLess>& Classes() {
  static auto* classes = new std::map<std::string, ClassInfo, CaseLess>;
  return *classes;
}

int g_captionHeight = 0;
int g_frameWidth = 0;

platform::PeerFactory g_peerFactory = nullptr;
// The hook and its data belong to the thread that set them. The next window created on that thread
// uses the hook up.
thread_local platform::CreateHook t_createHook = nullptr;
thread_local void* t_createData = nullptr;

// Focus, activation and capture are kept for each thread. The focus may be on a child, while the
// activation is meant for a top-level window. A handle here can outlive its window, which is why
// the getters check IsWindow before they return one.
thread_local HWND t_focus = nullptr;
thread_local HWND t_active = nullptr;
thread_local HWND t_capture = nullptr;

// Calls a window procedure that subclassing replaced: the std::function of
// a window made by CreateMessageWindow.
LRESULT CallStdFunction(HWND h, UINT msg, WPARAM w, LPARAM l) {
  std::shared_ptr<Window> win = FindLocalWindow(h);
  return win && win->proc ? win->proc(h, msg, w, l) : 0;
}

// The gate for the tree functions: it gives null for a null or unknown handle, and also for a
// local window that is not part of the tree, such as one whose tree flag was not set.
std::shared_ptr<Window> TreeWindow(HWND h) {
  if (!h) return nullptr;
  std::shared_ptr<Window> w = FindLocalWindow(h);
  return w && w->tree ? w : nullptr;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Called with TreeLock() held where other threads may write the insets. A window of 200 by 100
// with insets 4, 24, 4, 4 (left, top, right, bottom) has a client of 192 by 72. Insets larger than
// the window give 0, not a negative size.
RECT ClientOf(const Window& w) {
  LONG cw = std::max<LONG>(0, Width(w.rect) - w.nc.left - w.nc.right);
  LONG ch = std::max<LONG>(0, Height(w.rect) - w.nc.top - w.nc.bottom);
  return RECT{0, 0, cw, ch};
}

// The screen position of the window's client origin.
POINT ClientOrigin(HWND h) {
  POINT p{0, 0};
  // A child's rectangle is relative to its parent's client area, so the offsets add up until a
  // top-level window, whose rectangle is in screen coordinates already. A top window at (100, 50)
  // with insets 4 and 24, holding a frameless child at (10, 10), gives (114, 84) for the child.
  for (std::shared_ptr<Window> w = TreeWindow(h); w;) {
    HWND parent;
    bool child;
    {
      std::lock_guard lock(TreeLock());
      p.x += w->rect.left + w->nc.left;
      p.y += w->rect.top + w->nc.top;
      child = w->style & WS_TREE_CHILD;
      parent = w->parent;
    }
    if (!child || !parent) break;
    w = TreeWindow(parent);
  }
  return p;
}

// Index of w in its parent's children (size() when absent); called under
// TreeLock().
size_t SiblingIndex(Window& w, const std::vector<HWND>& c) {
  // The hint is the index found last time. It is checked against the list before use, so a list
  // that changed since then costs a linear search but cannot give a wrong index. This is what
  // keeps a walk over many siblings cheap.
  if (w.siblingHint < c.size() && c[w.siblingHint] == w.hwnd) return w.siblingHint;
  auto it = std::find(c.begin(), c.end(), w.hwnd);
  if (it == c.end()) return c.size();
  w.siblingHint = static_cast<size_t>(it - c.begin());
  return w.siblingHint;
}

// Takes the window out of its parent's list but leaves w.parent as it was, so a caller that goes
// on using the window must set the parent, as SetParent does through Link. TreeWindow is called
// before the lock is taken.
void Unlink(Window& w) {
  if (!w.parent) return;
  if (std::shared_ptr<Window> p = TreeWindow(w.parent)) {
    std::lock_guard lock(TreeLock());
    auto& c = p->children;
    size_t i = SiblingIndex(w, c);
    if (i < c.size()) c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// The new window goes to the back of the list, which is the bottom of the z-order, since the front
// is the top. Owned pop-ups are entered in their owner's list in the same way as children. A
// parent that is not a tree window is still stored, without a list entry.
void Link(Window& w, HWND parent) {
  w.parent = parent;
  if (std::shared_ptr<Window> p = TreeWindow(parent)) {
    std::lock_guard lock(TreeLock());
    p->children.push_back(w.hwnd);
    w.siblingHint = p->children.size() - 1;
  }
}

// Climbs while the window has the child style and a parent. A top-level window is its own root
// even when it has an owner, and a handle that is not in the tree comes back unchanged.
HWND Root(HWND h) {
  for (;;) {
    std::shared_ptr<Window> w = TreeWindow(h);
    if (!w || !(w->style & WS_TREE_CHILD) || !w->parent) return h;
    h = w->parent;
  }
}

// This thread's top-level windows in the order they were last active,
// the latest first: where the activation goes when the active window goes.
thread_local std::vector<HWND> t_activeOrder;

void NoteActivated(HWND top) {
  // The old entry is removed before the insert, so a window stands in the list once.
  // DestroyTreeWindow takes it out for good.
  auto it = std::find(t_activeOrder.begin(), t_activeOrder.end(), top);
  if (it != t_activeOrder.end()) t_activeOrder.erase(it);
  t_activeOrder.insert(t_activeOrder.begin(), top);
}

// The window the focus is being given to while its top-level window is
// activated for it: that window's activation leaves the focus to it.
thread_local HWND t_focusComing = nullptr;

// The low word holds the state and the high word tells whether the window is minimised: WA_ACTIVE
// for a minimised window gives 0x00010001. DefWindowProcA reads the high word and leaves the focus
// alone in that case.
WPARAM ActivateState(int state, HWND h) {
  return static_cast<WPARAM>(static_cast<WORD>(state)) | (IsIconic(h) ? WPARAM{1} << 16 : 0);
}

// t_active changes before a message is sent, so handlers already see the new window as active, and
// a nested call for the same window returns at once instead of looping. The old window hears of it
// first, then the new one. A null top only deactivates.
void Activate(HWND top, int state = WA_ACTIVE) {
  if (top == t_active) return;
  HWND old = t_active;
  t_active = top;
  if (top) NoteActivated(top);
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, ActivateState(WA_INACTIVE, old), reinterpret_cast<LPARAM>(top));
  }
  if (top) {
    SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    SendMessage(top, WM_ACTIVATE, ActivateState(state, top), reinterpret_cast<LPARAM>(old));
    // The handlers of the two messages may have activated another window meanwhile. The peer is
    // asked to activate this one only if it is still the active window.
    if (std::shared_ptr<Window> w = TreeWindow(top); w && w->peer && t_active == top) w->peer->PeerActivate();
  }
}

// Whether the window or one of the windows it lies in, up to its
// top-level window, is disabled: such a window takes no focus, and its
// top-level window (the owner of a modal dialog) is not activated for it.
bool InsideDisabled(HWND h) {
  for (;;) {
    std::shared_ptr<Window> w = TreeWindow(h);
    if (!w) return false;
    if (w->style & WS_TREE_DISABLED) return true;
    if (!(w->style & WS_TREE_CHILD) || !w->parent) return false;
    h = w->parent;
  }
}

// The focus goes to a window of another top-level window: that one is
// activated first, while the focus is still where it was (so that the
// window deactivated can keep its focus control), then the focus moves.
HWND MoveFocus(HWND h, bool tellPeer) {
  // Gives the window that had the focus before, or null when the request is refused because the
  // target is not in the tree or lies inside a disabled window. A refusal leaves the focus where
  // it is.
  HWND old = t_focus;
  if (h == old) return old;
  if (h && (!TreeWindow(h) || InsideDisabled(h))) return nullptr;
  if (h && Root(h) != t_active) {
    const HWND outer = t_focusComing;
    // While the target's top-level window is activated, the default WM_ACTIVATE handling asks
    // FocusInside, finds this window there and does not take the focus for itself. The outer value
    // is put back afterwards because handlers can move the focus in a nested call.
    t_focusComing = h;
    Activate(Root(h));
    t_focusComing = outer;
    if (!IsWindow(h)) return old;
    // The activation handlers may have moved the focus, so the window that must hear WM_KILLFOCUS
    // is read again. If they already gave it to the target, nothing is left to do.
    old = t_focus;
    if (h == old) return old;
  }
  // Set before WM_KILLFOCUS is sent, so the check after it can tell whether the handler moved the
  // focus elsewhere. In that case the nested call has done its own messages, and this one must not
  // send WM_SETFOCUS to a window that lost the focus again.
  t_focus = h;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (!h || t_focus != h) return old;  // the old window moved the focus on
  // Returns at once when the root is active already, which is the usual case. It matters when the
  // WM_KILLFOCUS handler activated another window.
  Activate(Root(h));
  if (tellPeer)
    if (std::shared_ptr<Window> w = TreeWindow(h); w && w->peer) w->peer->PeerFocus();
  SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

bool SameSize(const RECT& a, const RECT& b) { return Width(a) == Width(b) && Height(a) == Height(b); }

// Asks the window for its client rectangle inside its window rectangle
// (WM_NCCALCSIZE). A window that answers with insets draws its non-client
// area itself from then on; one that leaves the rectangle as it was keeps
// the insets its peer reports.
void RecalcNonClient(HWND h) {
  std::shared_ptr<Window> w = TreeWindow(h);
  if (!w) return;
  RECT rect;
  bool own;
  {
    std::lock_guard lock(TreeLock());
    rect = w->rect;
    own = w->ownNc;
  }
  // Insets are the distances between the rectangle sent and the one that comes back. For {100,
  // 100, 300, 200} answered with {104, 124, 296, 196} they are 4, 24, 4, 4. A client edge outside
  // the window counts as 0.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = params.rgrc[1] = params.rgrc[2] = rect;
  SendMessage(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  if (!IsWindow(h)) return;
  const RECT& c = params.rgrc[0];
  const RECT insets{std::max<LONG>(0, c.left - rect.left), std::max<LONG>(0, c.top - rect.top),
                    std::max<LONG>(0, rect.right - c.right), std::max<LONG>(0, rect.bottom - c.bottom)};
  const bool any = insets.left || insets.top || insets.right || insets.bottom;
  // A window that has not claimed its frame and gives no insets keeps what SetWindowNonClient
  // stored. Once ownNc is set, an answer of no insets is stored too, so that a window can drop its
  // frame again.
  if (!own && !any) return;
  {
    std::lock_guard lock(TreeLock());
    w->ownNc = true;
    w->nc = insets;
  }
  if (w->peer) w->peer->PeerNonClient(insets);
}

// The one path by which a window's rectangle changes once it exists. Its steps are
// WM_WINDOWPOSCHANGING, which may alter the request, then the stored rectangle, the peer, the
// z-order, show or hide, the client rectangle, and WM_WINDOWPOSCHANGED. tellPeer is false when the
// peer itself reported the position.
BOOL Position(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags, bool tellPeer) {
  std::shared_ptr<Window> w = TreeWindow(h);
  if (!w) return FALSE;
  RECT old;
  {
    std::lock_guard lock(TreeLock());
    old = w->rect;
  }
  WINDOWPOS wp{h, after, x, y, cx, cy, flags};
  // A handler of WM_WINDOWPOSCHANGING is shown the current position or size in place of arguments
  // that the flags tell it to ignore.
  if (flags & SWP_NOMOVE) {
    wp.x = old.left;
    wp.y = old.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = Width(old);
    wp.cy = Height(old);
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!IsWindow(h)) return FALSE;
  // From here on the values and flags are read from wp, not from the arguments, because the
  // handler may have changed both. Negative sizes become 0.
  RECT now{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  if (wp.flags & SWP_NOMOVE) {
    now.left = old.left;
    now.top = old.top;
  }
  if (wp.flags & SWP_NOSIZE) {
    now.right = now.left + Width(old);
    now.bottom = now.top + Height(old);
  } else {
    now.right = now.left + std::max(0, wp.cx);
    now.bottom = now.top + std::max(0, wp.cy);
  }
  bool moved = now.left != old.left || now.top != old.top;
  bool sized = Width(now) != Width(old) || Height(now) != Height(old);
  {
    std::lock_guard lock(TreeLock());
    w->rect = now;
  }
  // What the peer reported needs no echo unless a handler changed it.
  bool differs = tellPeer || now.left != x || now.top != y || Width(now) != cx || Height(now) != cy;
  // If the peer reports a width of 300 and the window's minimum raises it to 400, the result
  // differs from the report, and the peer is told to make the window 400 wide. An unchanged report
  // is not sent back, which would otherwise start a loop of echoes.
  if (w->peer && (moved || sized) && differs) w->peer->PeerMove(now, moved);
  // Reorders the parent's list, whose front is the top. The window is taken out first, then put at
  // the front, at the back, or right behind hwndInsertAfter; if that one is not a sibling, it goes
  // to the back. HWND_TOP is the null handle, so a null hwndInsertAfter without SWP_NOZORDER
  // raises the window.
  if (!(wp.flags & SWP_NOZORDER) && w->parent) {
    if (std::shared_ptr<Window> p = TreeWindow(w->parent)) {
      {
        std::lock_guard lock(TreeLock());
        auto& c = p->children;
        std::erase(c, h);
        if (wp.hwndInsertAfter == HWND_BOTTOM) {
          c.push_back(h);
        } else if (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST ||
                   wp.hwndInsertAfter == HWND_NOTOPMOST) {
          c.insert(c.begin(), h);
        } else {
          auto it = std::find(c.begin(), c.end(), wp.hwndInsertAfter);
          c.insert(it == c.end() ? c.end() : it + 1, h);
        }
      }
      if (w->peer) w->peer->PeerZOrder(wp.hwndInsertAfter);
    }
  }
  if (wp.hwndInsertAfter == HWND_TOPMOST && !(wp.flags & SWP_NOZORDER)) w->exStyle |= 0x00000008;
  if (wp.hwndInsertAfter == HWND_NOTOPMOST && !(wp.flags & SWP_NOZORDER)) w->exStyle &= ~DWORD{0x00000008};
  if (wp.flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
  if (wp.flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  // A changed frame, or a new size of a window with its own non-client
  // area, asks the window for its client rectangle again.
  if ((wp.flags & SWP_FRAMECHANGED) || (sized && w->ownNc)) {
    // The insets may change while the window rectangle stays the same, so the client sizes before
    // and after are compared. A call with SWP_NOSIZE and SWP_FRAMECHANGED can therefore still lead
    // to WM_SIZE.
    RECT before{}, after{};
    {
      std::lock_guard lock(TreeLock());
      before = ClientOf(*w);
    }
    RecalcNonClient(h);
    {
      std::lock_guard lock(TreeLock());
      after = ClientOf(*w);
    }
    // A client that changed its size is told so (WM_SIZE).
    if (!SameSize(before, after)) wp.flags &= ~SWP_NOSIZE;
  }
  wp.x = now.left;
  wp.y = now.top;
  wp.cx = Width(now);
  wp.cy = Height(now);
  // With SWP_FRAMECHANGED the flags stay as they are, even if the rectangle did not change.
  // ShowWindow depends on this: a top-level window maximised to the rectangle it already has still
  // gets its WM_SIZE with SIZE_MAXIMIZED.
  if (!(wp.flags & SWP_FRAMECHANGED)) {
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
  }
  // DefWindowProcA turns this message into WM_MOVE and WM_SIZE. A window procedure that handles it
  // without passing it on gets neither.
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

WPARAM SizeType(DWORD style) {
  if (style & WS_TREE_MINIMIZE) return SIZE_MINIMIZED;
  if (style & WS_TREE_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Packs the client width in the low word and the height in the high word, the form WM_SIZE
// carries: 640 by 480 gives 0x01E00280.
LPARAM ClientSize(HWND h) {
  RECT c{};
  GetClientRect(h, &c);
  return static_cast<LPARAM>((static_cast<uint32_t>(c.bottom & 0xFFFF) << 16) | static_cast<uint32_t>(c.right & 0xFFFF));
}

// The client origin as WM_MOVE carries it: in the parent's client coordinates for a child, on the
// screen for a top-level window. The mask keeps the low 16 bits of a negative value, so -5 travels
// as 0xFFFB.
LPARAM ClientPos(HWND h) {
  std::shared_ptr<Window> w = TreeWindow(h);
  if (!w) return 0;
  LONG x = w->rect.left + w->nc.left, y = w->rect.top + w->nc.top;
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

}  // namespace

// ---- classes

ATOM RegisterClassA(const WNDCLASSA* cls) {
  if (!cls || !cls->lpszClassName || !*cls->lpszClassName) return 0;
  std::lock_guard lock(TreeLock());
  auto& all = Classes();
  // A name that is taken is refused and the first registration stays. The lookup ignores case.
  if (all.count(cls->lpszClassName)) return 0;
  ClassInfo& info = all[cls->lpszClassName];
  info.cls = *cls;
  info.name = cls->lpszClassName;
  // The copied structure still points at the caller's string, which may go away after the call. It
  // is pointed at the entry's own copy instead.
  info.cls.lpszClassName = info.name.c_str();
  return static_cast<ATOM>(0xC000 + all.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard lock(TreeLock());
  // Windows of the class go on working, since CreateWindowExA copied the class name and the
  // procedure into them.
  return Classes().erase(className) ? TRUE : FALSE;
}

BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* out) {
  if (!className) return FALSE;
  std::lock_guard lock(TreeLock());
  auto it = Classes().find(className);
  if (it == Classes().end()) return FALSE;
  // The name pointer in the copy leads into the class entry, so it is good until the class is
  // unregistered.
  if (out) *out = it->second.cls;
  return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", w->className.c_str());
  // The length that fits is returned, without the terminator: "Button" into a buffer of 4 writes
  // "But" and gives 3.
  return static_cast<int>(std::min<size_t>(w->className.size(), static_cast<size_t>(size - 1)));
}

// ---- creation and destruction

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  // The window is entered in the tree and given its peer first, then hears WM_NCCREATE,
  // WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE, and is shown last. Handlers may destroy it at
  // any of these steps, hence the IsWindow checks; w keeps the object alive until the function
  // returns. Failure gives null.
  WNDCLASSA cls{};
  if (!GetClassInfoA(instance, className, &cls)) return nullptr;
  if ((style & WS_TREE_CHILD) && !TreeWindow(parent)) return nullptr;
  // A pop-up's owner is the top-level window of the one given.
  if (!(style & WS_TREE_CHILD) && parent && TreeWindow(parent)) parent = Root(parent);
  auto w = std::make_shared<Window>();
  w->tree = true;
  w->className = cls.lpszClassName;
  w->title = windowName ? windowName : "";
  w->wndproc = cls.lpfnWndProc ? cls.lpfnWndProc : DefWindowProcA;
  // Starts hidden whatever the caller asked for. The ShowWindow call at the end then finds a real
  // change from hidden to shown, sends WM_SHOWWINDOW and activates a top-level window.
  w->style = style & ~WS_TREE_VISIBLE;
  w->exStyle = exStyle;
  w->id = (style & WS_TREE_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menuOrId)) : 0;
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->instance = instance;
  // The extra bytes are kept in slots of 8, rounded up: a class that asks for 12 gets (12 + 7) / 8
  // = 2 slots, both zero.
  w->extra.assign(static_cast<size_t>(std::max(0, cls.cbWndExtra) + 7) / 8, 0);
  w->findable = !(style & WS_TREE_CHILD) || (exStyle & WS_TREE_EX_MDICHILD);
  HWND h = AddWindow(w);
  Link(*w, parent);
  // The fields follow CREATESTRUCT, with height before width and y before x. The style is the
  // caller's, so handlers see the visible bit here although the window does not have it yet.
  CREATESTRUCTA cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (platform::CreateHook hook = t_createHook) {
    // Cleared before the call, so windows that the hook itself creates do not run it again.
    t_createHook = nullptr;
    hook(h, t_createData);
  }
  // Runs before the first message, so a peer set here already takes part in what the WM_NCCREATE
  // handler does.
  if (g_peerFactory) g_peerFactory(h, cs);
  // A zero answer refuses the window. WM_CREATE further down refuses with -1 instead, and zero
  // there means success.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  RecalcNonClient(h);
  if (!IsWindow(h) || SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!IsWindow(h)) return nullptr;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, ClientSize(h));
  SendMessage(h, WM_MOVE, 0, ClientPos(h));
  if (style & WS_TREE_VISIBLE) ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? h : nullptr;
}

namespace {

// Whether the window may take the activation from one that goes: a
// top-level window of this thread, shown, enabled, not going itself and
// not owned (at any depth) by the one that goes.
bool TakesActivationFrom(HWND candidate, HWND going) {
  std::shared_ptr<Window> w = TreeWindow(candidate);
  const std::shared_ptr<ThreadQueue> mine = CurrentQueueIfAny();
  if (!w || w->destroying || w->owner != mine || candidate == going) return false;
  // One comparison tests three bits: visible must be set, child and disabled must be clear.
  if ((w->style & (WS_TREE_CHILD | WS_TREE_VISIBLE | WS_TREE_DISABLED)) != WS_TREE_VISIBLE) return false;
  // Follows the chain of owners. A window owned by the one that goes is destroyed along with it,
  // so handing it the activation would only lose it again.
  for (std::shared_ptr<Window> up = TreeWindow(w->parent); up; up = TreeWindow(up->parent))
    if (up->hwnd == going) return false;
  return true;
}

// Where the activation goes when the active window goes: to its owner when
// that may take it, else to the window of this thread that was active most
// lately and may take it, else nowhere.
HWND SuccessorOfActive(HWND going) {
  std::shared_ptr<Window> w = TreeWindow(going);
  // A modal dialog that closes gives the activation back to its owner this way, provided the owner
  // was enabled again beforehand. Otherwise the list of recent windows decides.
  if (w && !(w->style & WS_TREE_CHILD) && w->parent) {
    const HWND owner = Root(w->parent);
    if (TakesActivationFrom(owner, going)) return owner;
  }
  for (HWND h : std::vector<HWND>(t_activeOrder))
    if (TakesActivationFrom(h, going)) return h;
  return nullptr;
}

// The active window is hidden: the activation goes on as when it goes, so
// that the keys typed next have a window to go to. A window whose owner is
// disabled (a modal dialog hidden as its loop ends, before the loop enables
// the owner again) keeps it until it goes, when the owner takes it.
void HandOnActivation(const Window& w) {
  if (w.parent && !IsWindowEnabled(Root(w.parent))) return;
  // With no successor this passes null, and the thread has no active window.
  Activate(SuccessorOfActive(w.hwnd));
}

}  // namespace

namespace winimpl {

// Parents hear WM_DESTROY before their children and WM_NCDESTROY after them. The handle stays
// valid for the handlers up to RemoveWindow at the end.
BOOL DestroyTreeWindow(const std::shared_ptr<Window>& w) {
  HWND h = w->hwnd;
  if (w->destroying) return TRUE;
  // Set before the first message, so a handler that destroys the window again gets TRUE and does
  // not start a second round. TakesActivationFrom also reads it, to pass over windows on their way
  // out.
  w->destroying = true;
  if (w->style & WS_TREE_VISIBLE) {
    w->style &= ~WS_TREE_VISIBLE;
    if (w->peer) w->peer->PeerShow(SW_HIDE);
  }
  // The active window hands the activation on while it is still whole, so
  // that keyboard and menu input keep a window to go to.
  if (t_active == h) Activate(SuccessorOfActive(h));
  std::erase(t_activeOrder, h);
  SendMessage(h, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    std::lock_guard lock(TreeLock());
    // A copy, because each child that is destroyed takes itself out of this list.
    children = w->children;
  }
  // Pop-ups linked to their owner at creation are in the copied list too. The walk after it finds
  // those whose owner was set through GWLP_HWNDPARENT, which changes the parent field but no list.
  for (HWND c : children) DestroyWindow(c);
  // Owned pop-ups go with their owner. Only top-level windows own pop-ups,
  // so child windows (most of any tree) skip the walk over all windows.
  if (!(w->style & WS_TREE_CHILD))
    for (auto& other : LocalWindows())
      if (other->tree && other->parent == h && !(other->style & WS_TREE_CHILD)) DestroyWindow(other->hwnd);
  // Cleared without WM_KILLFOCUS or WM_CAPTURECHANGED. It comes after WM_DESTROY and the children,
  // since their handlers may have moved focus or capture back to this window.
  if (t_focus == h) t_focus = nullptr;
  if (t_capture == h) t_capture = nullptr;
  if (t_active == h) t_active = nullptr;  // it took the activation back meanwhile
  SendMessage(h, WM_NCDESTROY, 0, 0);
  Unlink(*w);
  // The peer is told after the last message and then forgotten, so no later call can reach it
  // through this window.
  if (w->peer) w->peer->PeerDestroyed();
  w->peer = nullptr;
  w->object.store(nullptr);
  return RemoveWindow(h);
}

}  // namespace winimpl

// ---- the user's moves and sizes

namespace {

// The default hit code of a point of a window with its own non-client
// area: the client, the sizing border of a thick frame (the top one in the
// caption strip's first rows), the caption strip, else the border.
LRESULT NonClientHit(const RECT& r, const RECT& nc, DWORD style, LONG x, LONG y) {
  // Take a sizable window {0, 0, 200, 100} with insets 4, 24, 4, 4. Point (100, 50) is client,
  // (100, 2) gives HTTOP, (100, 10) HTCAPTION, (2, 50) HTLEFT and (2, 98) HTBOTTOMLEFT. Right and
  // bottom edges are exclusive.
  const RECT client{r.left + nc.left, r.top + nc.top, r.right - nc.right, r.bottom - nc.bottom};
  if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return HTCLIENT;
  const bool sizable = style & 0x00040000;  // WS_THICKFRAME
  // The corner zones are at least 4 pixels wide, so a window with a thinner frame can still be
  // caught at its corners.
  const LONG edge = std::max<LONG>({nc.left, nc.right, nc.bottom, 4});
  const bool left = x < r.left + std::max<LONG>(nc.left, 1), right = x >= r.right - std::max<LONG>(nc.right, 1);
  const bool top = y < r.top + edge, bottom = y >= r.bottom - std::max<LONG>(nc.bottom, 1);
  if (sizable) {
    const bool nearLeft = x < r.left + edge, nearRight = x >= r.right - edge;
    if (top && y < r.top + 4) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return y >= r.bottom - edge ? HTBOTTOMLEFT : HTLEFT;
    if (right) return y >= r.bottom - edge ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (y < client.top && !left && !right) return HTCAPTION;
  return HTBORDER;
}

// The one drag a thread can have in progress; a null hwnd means none. It is filled by
// BeginSizeMove, read by TrackSizeMove for each pointer position and cleared by EndSizeMove.
struct SizeMove {
  HWND hwnd = nullptr;
  int code = 0;
  POINT start{};
  RECT rect{};  // the window's rectangle at the start (its parent's coordinates)
};
thread_local SizeMove t_sizeMove;
std::atomic<platform::SystemSizeMoveHandler> g_systemSizeMove{nullptr};

void BeginSizeMove(HWND hwnd, int code, POINT screen) {
  // A drag still running is ended first, so that its window gets the WM_EXITSIZEMOVE that belongs
  // to its WM_ENTERSIZEMOVE.
  if (t_sizeMove.hwnd) platform::EndSizeMove();
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return;
  {
    std::lock_guard lock(TreeLock());
    t_sizeMove = SizeMove{hwnd, code, screen, w->rect};
  }
  SetCapture(hwnd);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

}  // namespace

namespace platform {

void SetSystemSizeMoveHandler(SystemSizeMoveHandler handler) { g_systemSizeMove.store(handler); }

void BeginTreeSizeMove(HWND hwnd, int code, int fromX, int fromY) { BeginSizeMove(hwnd, code, POINT{fromX, fromY}); }

HWND SizeMoveWindow() { return t_sizeMove.hwnd && IsWindow(t_sizeMove.hwnd) ? t_sizeMove.hwnd : nullptr; }

bool TrackSizeMove(POINT screen) {
  // A copy, because the handlers that SetWindowPos runs may end this drag or begin another.
  const SizeMove loop = t_sizeMove;
  if (!loop.hwnd) return false;
  if (!IsWindow(loop.hwnd)) {
    t_sizeMove = SizeMove{};
    return false;
  }
  // Measured from the start of the drag, not from the last step, so a size held back by the
  // window's limits does not build up an error. Dragging HTRIGHT from x = 300 to 320 turns a
  // rectangle from 100 to 300 into one from 100 to 320.
  const LONG dx = screen.x - loop.start.x, dy = screen.y - loop.start.y;
  RECT r = loop.rect;
  switch (loop.code) {
    case HTCAPTION: r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; break;
    case HTLEFT: r.left += dx; break;
    case HTRIGHT: r.right += dx; break;
    case HTTOP: r.top += dy; break;
    case HTBOTTOM: r.bottom += dy; break;
    case HTTOPLEFT: r.left += dx, r.top += dy; break;
    case HTTOPRIGHT: r.right += dx, r.top += dy; break;
    case HTBOTTOMLEFT: r.left += dx, r.bottom += dy; break;
    case HTBOTTOMRIGHT: r.right += dx, r.bottom += dy; break;
    default: break;
  }
  // Dragging the caption sets SWP_NOSIZE, so the size limits asked for in WM_WINDOWPOSCHANGING do
  // not come into play for a plain move.
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (loop.code == HTCAPTION ? SWP_NOSIZE : 0);
  SetWindowPos(loop.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  return true;
}

void EndSizeMove() {
  const HWND hwnd = t_sizeMove.hwnd;
  // Cleared before the capture is released: a WM_CAPTURECHANGED handler that calls EndSizeMove
  // then finds no drag and returns.
  t_sizeMove = SizeMove{};
  if (!hwnd || !IsWindow(hwnd)) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

bool HasOwnNonClient(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w && w->ownNc;
}

RECT WindowNonClient(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return RECT{};
  std::lock_guard lock(TreeLock());
  return w->nc;
}

}  // namespace platform

// ---- the default procedure

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: {
      std::shared_ptr<Window> w = FindLocalWindow(hwnd);
      if (!w) return FALSE;
      // Stores the title first, under the lock, so that the peer is then handed the new text.
      // Windows outside the tree take this path as well, since FindLocalWindow is used here.
      platform::NoteWindowText(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      if (w->peer) w->peer->PeerText(w->title);
      return TRUE;
    }
    case WM_GETTEXT: return GetWindowTextA(hwnd, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return GetWindowTextLengthA(hwnd);
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      if (!wp || !w || (wp->flags & SWP_NOSIZE)) return 0;
      // Windows that the user may size answer for their limits.
      if ((w->style & 0x00040000) || (w->style & 0x00C00000) == 0x00C00000) {
        // The limits start at 0 and 32767, and a handler of WM_GETMINMAXINFO narrows them as it
        // likes.
        MINMAXINFO mm{};
        mm.ptMaxSize = {32767, 32767};
        mm.ptMaxTrackSize = {32767, 32767};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
        // std::clamp needs a lower bound that is not above the upper one, so the maximum is raised
        // to the minimum where they conflict. With a minimum of 500 and a maximum of 300, a width
        // of 400 becomes 500.
        wp->cx = std::clamp<int>(wp->cx, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
        wp->cy = std::clamp<int>(wp->cy, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      if (!wp || !w) return 0;
      if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, ClientPos(hwnd));
      if (!(wp->flags & SWP_NOSIZE)) SendMessage(hwnd, WM_SIZE, SizeType(w->style), ClientSize(hwnd));
      return 0;
    }
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      // The words are read as signed, since points left of or above the screen's origin are
      // negative: 0xFFF6 is -10, not 65526.
      LONG x = static_cast<int16_t>(lParam & 0xFFFF), y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
      if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) return HTNOWHERE;
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      // A window that does not draw its own frame has no caption or border codes to give, so each
      // point inside it is client.
      if (!w || !w->ownNc) return HTCLIENT;
      return NonClientHit(r, w->nc, w->style, x, y);
    }
    case WM_SETICON:
    case WM_GETICON: {
      // The window keeps its two icons; a set answers the one it replaced.
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      if (!w) return 0;
      const bool big = wParam == ICON_BIG;
      HICON& slot = w->icons[big ? 1 : 0];
      if (msg == WM_GETICON) return reinterpret_cast<LRESULT>(slot);
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      if (w->peer) w->peer->PeerIcon(big, slot);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)) {
        // A window manager moves and sizes a top-level window itself, as
        // the user's pointer goes; the tree follows the moves it reports.
        std::shared_ptr<Window> w = TreeWindow(hwnd);
        const platform::SystemSizeMoveHandler system = g_systemSizeMove.load();
        // The system handler is asked for top-level windows that are not maximised, and its true
        // means that it has taken the drag over. Children, maximised windows and refusals use the
        // drag of the tree below.
        if (w && !(w->style & WS_TREE_CHILD) && system && !IsZoomed(hwnd) && system(hwnd, static_cast<int>(wParam)))
          return 0;
        BeginSizeMove(hwnd, static_cast<int>(wParam),
                      POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)});
      }
      return 0;
    case WM_MOUSEACTIVATE: {
      // A child window leaves the answer to its parent first.
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      // A parent that also ends up in this procedure asks its own parent, so the question climbs
      // to the top-level window. The first answer that is not zero wins.
      if (w && (w->style & WS_TREE_CHILD) && w->parent)
        if (LRESULT answer = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      // The window activated takes the keyboard focus, unless it is
      // minimised or the focus is inside it already.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && GetActiveWindow() == hwnd && !IsIconic(hwnd) &&
          IsWindowEnabled(hwnd) && !platform::FocusInside(hwnd))
        SetFocus(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are not part of its code, so 0xF063 still matches
      // SC_CLOSE, which is 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP: {
      // Child windows leave these to their parent.
      std::shared_ptr<Window> w = TreeWindow(hwnd);
      if (w && (w->style & WS_TREE_CHILD) && w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    }
    default: return 0;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// ---- window longs

namespace {
constexpr DWORD kLayered = 0x00080000;  // WS_EX_LAYERED
}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w) return 0;
  std::lock_guard lock(TreeLock());
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A window without a wndproc has a std::function instead, which does not fit in a pointer.
    // CallStdFunction is handed out for it, so code that subclasses the window can call the old
    // procedure as usual.
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->wndproc ? w->wndproc : CallStdFunction);
    default:
      // The index is a byte offset into slots of 8, so 8 means slot 1. An offset past the end and
      // an unknown negative index both read as 0.
      if (index < 0 || static_cast<size_t>(index / 8) >= w->extra.size()) return 0;
      return w->extra[static_cast<size_t>(index / 8)];
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w) return 0;
  // Read before the lock is taken, because GetWindowLongPtrA takes the same lock.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  bool styled = false, unlayered = false;
  {
    std::lock_guard lock(TreeLock());
    switch (index) {
      case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        styled = true;
        break;
      case GWL_EXSTYLE:
        // Losing the layered style makes the window opaque again. The peer hears of it after the
        // lock is released, through unlayered.
        if ((w->exStyle & kLayered) && !(static_cast<DWORD>(value) & kLayered)) {
          w->layerAlpha = 255;
          w->layerFlags = 0;
          unlayered = true;
        }
        w->exStyle = static_cast<DWORD>(value);
        styled = true;
        break;
      case GWLP_ID: w->id = static_cast<int>(value); break;
      case GWLP_USERDATA: w->userData = value; break;
      // Changes the parent field alone; the children lists stay as they are. SetParent is the call
      // that moves a window between lists and tells the peer.
      case GWLP_HWNDPARENT: w->parent = reinterpret_cast<HWND>(value); break;
      case GWLP_WNDPROC: {
        auto proc = reinterpret_cast<WNDPROC>(value);
        // Putting back the value that GetWindowLongPtrA gave out restores the std::function.
        // Stored as a plain procedure, CallStdFunction would hide that the window has one of its
        // own.
        w->wndproc = proc == CallStdFunction ? nullptr : proc;
        break;
      }
      default:
        if (index < 0) return 0;
        // Writing past the space the class asked for enlarges it, with zeros in the slots between.
        if (static_cast<size_t>(index / 8) >= w->extra.size()) w->extra.resize(static_cast<size_t>(index / 8) + 1);
        w->extra[static_cast<size_t>(index / 8)] = value;
    }
  }
  if (styled && w->peer) w->peer->PeerStyle(w->style, w->exStyle);
  if (unlayered && w->peer) w->peer->PeerOpacity(255);
  return old;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w) return FALSE;
  {
    std::lock_guard lock(TreeLock());
    if (!(w->exStyle & kLayered)) return FALSE;
    w->layerKey = key;
    w->layerFlags = flags;
    // Without LWA_ALPHA the alpha argument is ignored and the window is fully opaque.
    w->layerAlpha = (flags & LWA_ALPHA) ? alpha : BYTE{255};
  }
  if (w->peer) w->peer->PeerOpacity(w->layerAlpha);
  return TRUE;
}

// ---- relations

HWND GetParent(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  // For a pop-up this is its owner, since both relations share one field. GetWindow with GW_OWNER
  // tells them apart by the child style.
  return w ? w->parent : nullptr;
}

HWND SetParent(HWND hwnd, HWND parent) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w || hwnd == parent) return nullptr;
  HWND old = w->parent;
  // Must come before Link, which overwrites the parent that Unlink needs to find the old list. The
  // rectangle is not converted: a child keeps its numbers, now counted from the new parent's
  // client area.
  Unlink(*w);
  Link(*w, parent);
  if (w->peer) w->peer->PeerParent(parent);
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) {
    std::lock_guard lock(TreeLock());
    return w->children.empty() ? nullptr : w->children.front();
  }
  if (relation == GW_OWNER) return (w->style & WS_TREE_CHILD) ? nullptr : w->parent;
  std::shared_ptr<Window> p = TreeWindow(w->parent);
  if (!p) return nullptr;
  HWND found = nullptr;
  size_t at = 0;
  {
    std::lock_guard lock(TreeLock());
    const auto& c = p->children;
    // The list runs from top to bottom, so GW_HWNDNEXT goes down the z-order and GW_HWNDPREV up.
    // The ends give null, without wrapping round.
    size_t i = SiblingIndex(*w, c);
    if (i == c.size()) return nullptr;
    switch (relation) {
      case GW_HWNDFIRST: return c.front();
      case GW_HWNDLAST: return c.back();
      case GW_HWNDNEXT:
        if (i + 1 == c.size()) return nullptr;
        at = i + 1;
        break;
      case GW_HWNDPREV:
        if (i == 0) return nullptr;
        at = i - 1;
        break;
      default: return nullptr;
    }
    found = c[at];
  }
  // A walk over the siblings asks next from there: tell it where it stands.
  if (std::shared_ptr<Window> n = TreeWindow(found)) {
    // The lock was released to look up the sibling, so the list may have changed. The index is
    // stored only if the sibling still stands there; its own GW_HWNDNEXT call then needs no
    // search.
    std::lock_guard lock(TreeLock());
    if (at < p->children.size() && p->children[at] == found) n->siblingHint = at;
  }
  return found;
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd, GW_CHILD); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  if (!TreeWindow(hwnd)) return nullptr;
  if (flags == GA_PARENT) return GetParent(hwnd);
  HWND root = Root(hwnd);
  // Steps in turn from a top-level window to its owner and from there to the owner's root, until a
  // window without an owner is reached.
  if (flags == GA_ROOTOWNER)
    while (HWND owner = GetWindow(root, GW_OWNER)) root = Root(owner);
  return root;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  // The climb ends at the first window above that lacks the child style, so it does not go on from
  // a pop-up to the owner's tree.
  for (HWND p = GetParent(hwnd); p; p = GetParent(p)) {
    if (p == parent) return TRUE;
    std::shared_ptr<Window> w = TreeWindow(p);
    if (!w || !(w->style & WS_TREE_CHILD)) break;
  }
  return GetParent(hwnd) == parent && parent ? TRUE : FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::shared_ptr<Window> w = TreeWindow(dialog);
  if (!w) return nullptr;
  std::vector<HWND> children;
  {
    std::lock_guard lock(TreeLock());
    // Direct children only, from the top of the z-order down, so the first one wins where two
    // share an id.
    children = w->children;
  }
  for (HWND c : children)
    if (std::shared_ptr<Window> cw = TreeWindow(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w ? w->id : 0;
}

namespace {

// Depth first, each window before its own children. The list is copied and each handle checked
// again, because the callback may destroy windows. A false from the callback ends the whole walk,
// not just this level.
bool Enum(HWND parent, WNDENUMPROC proc, LPARAM l) {
  std::shared_ptr<Window> w = TreeWindow(parent);
  if (!w) return true;
  std::vector<HWND> children;
  {
    std::lock_guard lock(TreeLock());
    children = w->children;
  }
  for (HWND c : children) {
    if (!IsWindow(c)) continue;
    if (!proc(c, l)) return false;
    if (!Enum(c, proc, l)) return false;
  }
  return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  Enum(parent, proc, lParam);
  return TRUE;
}

// ---- visibility and state

namespace {

// A window that took the focus or the activation while it was hidden (a
// dialog screen focuses its frame as it is made, before it is shown) had
// the display's focus asked for while the display could not give it. Now
// that the window shows, the display is asked again: without a window
// manager nothing else gives the new window the keys.
void ShowFocusOnDisplay(HWND shown) {
  // A focus inside the shown window comes first, as it also brings the keys to the right control.
  // The activation is the fallback when no visible window inside it has the focus.
  const HWND focus = t_focus;
  if (focus && (focus == shown || IsChild(shown, focus)) && IsWindowVisible(focus)) {
    if (std::shared_ptr<Window> f = TreeWindow(focus); f && f->peer) f->peer->PeerFocus();
    return;
  }
  if (t_active == shown && IsWindowVisible(shown))
    if (std::shared_ptr<Window> w = TreeWindow(shown); w && w->peer) w->peer->PeerActivate();
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return FALSE;
  bool was = w->style & WS_TREE_VISIBLE;
  bool show = command != SW_HIDE;
  // Sent while the style still holds the old state, so a handler that asks IsWindowVisible gets
  // the answer from before the change.
  if (show != was) SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!IsWindow(hwnd)) return was;
  {
    std::lock_guard lock(TreeLock());
    if (show)
      w->style |= WS_TREE_VISIBLE;
    else
      w->style &= ~WS_TREE_VISIBLE;
  }
  if (w->peer) w->peer->PeerShow(command);
  const bool maximize = command == SW_MAXIMIZE;
  const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
  if (maximize && !(w->style & WS_TREE_MAXIMIZE)) {
    // A child fills its parent's client area. A top-level window keeps its rectangle here; the
    // peer has the command from PeerShow, and a new size that it reports comes in through
    // NoteWindowRect.
    RECT fill{};
    if (w->parent && (w->style & WS_TREE_CHILD)) GetClientRect(w->parent, &fill);
    else fill = w->rect;
    // Saved before Position overwrites the rectangle. SW_RESTORE and GetWindowPlacement read it
    // back.
    w->restore = w->rect;
    w->style = (w->style | WS_TREE_MAXIMIZE) & ~WS_TREE_MINIMIZE;
    Position(hwnd, nullptr, fill.left, fill.top, Width(fill), Height(fill), SWP_NOZORDER | SWP_FRAMECHANGED, true);
  } else if (minimize && !(w->style & WS_TREE_MINIMIZE)) {
    w->style = (w->style | WS_TREE_MINIMIZE) & ~WS_TREE_MAXIMIZE;
    // The stored rectangle does not change when a window is minimised, so WM_SIZE is sent directly
    // and not by way of Position.
    SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  } else if (restore && (w->style & (WS_TREE_MAXIMIZE | WS_TREE_MINIMIZE))) {
    bool wasMax = w->style & WS_TREE_MAXIMIZE;
    w->style &= ~(WS_TREE_MAXIMIZE | WS_TREE_MINIMIZE);
    RECT r = wasMax ? w->restore : w->rect;
    Position(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_FRAMECHANGED, true);
  }
  // Minimised by SW_MINIMIZE or SW_SHOWMINNOACTIVE, a window is not
  // activated: the active one gives the activation on as a hidden one does.
  const bool minimizeInactive = minimize && command != SW_SHOWMINIMIZED;
  const bool topLevel = !(w->style & WS_TREE_CHILD);
  if (show && !minimizeInactive && !platform::ShowsWithoutActivation(command) && topLevel) Activate(hwnd);
  // Tested after the state changes above, so the successor is chosen with this window already
  // hidden or minimised. Handlers may have moved the activation, hence the check that the window
  // still holds it.
  if ((!show || minimizeInactive) && was && t_active == hwnd && topLevel) HandOnActivation(*w);
  if (show && !was) ShowFocusOnDisplay(hwnd);
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A handle from another process cannot be found in the local tree, so its visibility is asked
  // for remotely.
  if (hwnd && !IsLocalHandle(hwnd)) return remote::IsVisible(hwnd) ? TRUE : FALSE;
  for (std::shared_ptr<Window> w = TreeWindow(hwnd); w; w = TreeWindow(w->parent)) {
    if (!(w->style & WS_TREE_VISIBLE)) return FALSE;
    if (!(w->style & WS_TREE_CHILD)) return TRUE;
  }
  return TreeWindow(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w && (w->style & WS_TREE_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w && (w->style & WS_TREE_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = w->style & WS_TREE_DISABLED;
  // Nothing changes, so neither the peer nor the window is told. The answer is the state before
  // the call, true meaning disabled.
  if (wasDisabled == !enable) return wasDisabled;
  {
    std::lock_guard lock(TreeLock());
    if (enable)
      w->style &= ~WS_TREE_DISABLED;
    else
      w->style |= WS_TREE_DISABLED;
  }
  // The style is already set, so WM_KILLFOCUS handlers see the window disabled. The focus goes to
  // no window, not to a sibling.
  if (!enable && t_focus == hwnd) MoveFocus(nullptr, false);
  if (w->peer) w->peer->PeerEnable(enable);
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w && !(w->style & WS_TREE_DISABLED) ? TRUE : FALSE;
}

// ---- geometry

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return Position(hwnd, insertAfter, x, y, cx, cy, flags, true);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  // A child's stored rectangle is relative to the parent's client area. With that origin at (114,
  // 84), a child at {10, 10, 60, 30} is {124, 94, 174, 114} on the screen.
  if ((w->style & WS_TREE_CHILD) && w->parent) {
    POINT o = ClientOrigin(w->parent);
    r = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  }
  *rect = r;
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w || !rect) return FALSE;
  std::lock_guard lock(TreeLock());
  *rect = ClientOf(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!TreeWindow(hwnd) || !point) return FALSE;
  POINT o = ClientOrigin(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!TreeWindow(hwnd) || !point) return FALSE;
  POINT o = ClientOrigin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null window stands for the screen. From an origin of (100, 50) to one of (30, 20) the shift
  // is (70, 30): point (5, 5) becomes (75, 35), and the result is 0x001E0046, with the vertical
  // shift in the high word.
  POINT a = from ? ClientOrigin(from) : POINT{0, 0};
  POINT b = to ? ClientOrigin(to) : POINT{0, 0};
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(((dy & 0xFFFF) << 16) | (dx & 0xFFFF));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  std::shared_ptr<Window> w = TreeWindow(parent);
  if (!w) return nullptr;
  RECT client = ClientOf(*w);
  if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom) return nullptr;
  std::vector<HWND> children;
  {
    std::lock_guard lock(TreeLock());
    children = w->children;
  }
  // Front to back, so the topmost visible child wins where two overlap. A point in the client area
  // that no child covers gives the parent itself; one outside it gives null.
  for (HWND c : children) {
    std::shared_ptr<Window> cw = TreeWindow(c);
    if (!cw || !(cw->style & WS_TREE_VISIBLE)) continue;
    const RECT& r = cw->rect;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return c;
  }
  return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (!rect) return FALSE;
  // Top-level windows are framed by the desktop outside their rectangle;
  // child frames (MDI children) draw caption and frame themselves.
  if (!(style & WS_TREE_CHILD)) return TRUE;
  int frame = (style & 0x00040000) || (style & 0x00800000) || (style & 0x00400000) ? g_frameWidth : 0;
  // Both bits must be set for a caption, while either one alone is enough for a frame. With a
  // caption of 20 and a frame of 4, {0, 0, 100, 50} grows to {-4, -24, 104, 54}.
  int caption = (style & 0x00C00000) == 0x00C00000 ? g_captionHeight : 0;
  rect->left -= frame;
  rect->right += frame;
  rect->top -= frame + caption;
  rect->bottom += frame;
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w || !p) return FALSE;
  std::lock_guard lock(TreeLock());
  // The numbers are SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED and SW_SHOWNORMAL, which SetWindowPlacement
  // can hand to ShowWindow as they are.
  UINT show = (w->style & WS_TREE_MAXIMIZE) ? 3 : (w->style & WS_TREE_MINIMIZE) ? 2 : 1;
  *p = WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), 0, show, {-1, -1}, {-1, -1},
                       (w->style & WS_TREE_MAXIMIZE) ? w->restore : w->rect};
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w || !p) return FALSE;
  const RECT& r = p->rcNormalPosition;
  if (w->style & WS_TREE_MAXIMIZE) {
    std::lock_guard lock(TreeLock());
    // A maximised window must not move now. The new rectangle takes effect when it is restored,
    // which may be through showCmd just below.
    w->restore = r;
  } else {
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  if (p->showCmd) ShowWindow(hwnd, static_cast<int>(p->showCmd));
  return TRUE;
}

// ---- text

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!IsWindow(hwnd)) return FALSE;
  // Goes through the window procedure, so a window can handle or refuse its text. The title is
  // stored by the default handling of WM_SETTEXT.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  std::string title;
  if (w) {
    std::lock_guard lock(TreeLock());
    title = w->title;
  } else if (!hwnd || IsLocalHandle(hwnd) || !remote::WindowText(hwnd, &title)) {
    // A findable window of another process answers with its title.
    title.clear();
  }
  // The title was copied under the lock, so writing to the caller's buffer happens without it. The
  // result is what CopyTextOut reports for the given size.
  return static_cast<int>(CopyTextOut(title, buffer, static_cast<size_t>(size)));
}

int GetWindowTextLengthA(HWND hwnd) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w) return 0;
  std::lock_guard lock(TreeLock());
  return static_cast<int>(w->title.size());
}

// ---- focus, activation, capture

HWND SetFocus(HWND hwnd) { return MoveFocus(hwnd, true); }
HWND GetFocus() { return t_focus && IsWindow(t_focus) ? t_focus : nullptr; }
HWND GetActiveWindow() { return t_active && IsWindow(t_active) ? t_active : nullptr; }

namespace platform {

// The application was activated or another program was: each top-level
// window of this thread hears WM_ACTIVATEAPP, offscreen too.
void NoteApplicationActive(bool active) {
  std::shared_ptr<ThreadQueue> mine = CurrentQueueIfAny();
  if (!mine) return;
  // The handles are collected first, since handlers may create or destroy windows. The thread's
  // own active window is not changed here.
  std::vector<HWND> tops;
  for (const std::shared_ptr<Window>& w : LocalWindows())
    if (w && w->tree && w->owner == mine && !(w->style & WS_TREE_CHILD)) tops.push_back(w->hwnd);
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace platform

namespace platform {

bool FocusInside(HWND top) {
  // t_focusComing is null except while MoveFocus activates a window for its target. Counting it
  // keeps the default WM_ACTIVATE handling from taking a focus that is about to arrive.
  for (HWND f : {t_focusComing, GetFocus()})
    if (f && (f == top || IsChild(top, f))) return true;
  return false;
}

void ActivateByClick(HWND hwnd) {
  if (TreeWindow(hwnd)) Activate(Root(hwnd), WA_CLICKACTIVE);
}

}  // namespace platform

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  // A child may be given, and its top-level window is what gets activated. Null leaves the thread
  // without an active window.
  Activate(hwnd ? Root(hwnd) : nullptr);
  return old;
}

HWND SetCapture(HWND hwnd) {
  HWND old = t_capture;
  if (old == hwnd) return old;
  // Changed before the old window is told, so a WM_CAPTURECHANGED handler that calls GetCapture
  // sees the new owner. The old peer lets go before the new one takes hold.
  t_capture = hwnd;
  if (old && IsWindow(old)) {
    if (std::shared_ptr<Window> w = TreeWindow(old); w && w->peer) w->peer->PeerCapture(false);
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  if (std::shared_ptr<Window> w = TreeWindow(hwnd); w && w->peer) w->peer->PeerCapture(true);
  return old;
}

BOOL ReleaseCapture() {
  HWND old = t_capture;
  if (!old) return TRUE;
  // Cleared first, so a handler that releases the capture again finds nothing to do and no second
  // message is sent.
  t_capture = nullptr;
  if (std::shared_ptr<Window> w = TreeWindow(old); w && w->peer) w->peer->PeerCapture(false);
  if (IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return t_capture && IsWindow(t_capture) ? t_capture : nullptr; }

// ---- painting

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return FALSE;
  if (w->peer) w->peer->PeerInvalidate(rect, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) { return TreeWindow(hwnd) ? TRUE : FALSE; }

BOOL UpdateWindow(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  if (!w) return FALSE;
  if (w->peer) w->peer->PeerUpdate();
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  // The rectangle is emptied before the checks, so a window without a peer leaves the caller an
  // empty area and not old values.
  if (rect) *rect = RECT{0, 0, 0, 0};
  if (!w || !w->peer) return FALSE;
  return w->peer->PeerUpdateRect(rect) ? TRUE : FALSE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
  if (!TreeWindow(hwnd)) return FALSE;
  if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME)) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  // A window that draws its own frame draws it again at once.
  if ((flags & RDW_FRAME) && platform::HasOwnNonClient(hwnd)) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

// ---- the peer side

namespace platform {

void SetWindowPeer(HWND hwnd, WindowPeer* peer) {
  // The pointer is stored as given and is not deleted here. The peer must stay alive until
  // PeerDestroyed is called or another peer is set.
  if (std::shared_ptr<Window> w = TreeWindow(hwnd)) w->peer = peer;
}

WindowPeer* GetWindowPeer(HWND hwnd) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  return w ? w->peer : nullptr;
}

void SetWindowNonClient(HWND hwnd, const RECT& insets) {
  if (std::shared_ptr<Window> w = TreeWindow(hwnd)) {
    std::lock_guard lock(TreeLock());
    // Only stores the insets and sends no message. RecalcNonClient replaces them once the window
    // answers with insets of its own.
    w->nc = insets;
  }
}

void SetPeerFactory(PeerFactory factory) { g_peerFactory = factory; }

void SetCreateHook(CreateHook hook, void* data) {
  t_createHook = hook;
  t_createData = data;
}

void SetFrameMetrics(int captionHeight, int frameWidth) {
  g_captionHeight = captionHeight;
  g_frameWidth = frameWidth;
}

void NoteWindowRect(HWND hwnd, const RECT& rect) {
  // The peer reports a rectangle the display has already applied, so tellPeer is false and the
  // window hears the usual position messages without an echo to the peer. The z-order stays as it
  // is.
  Position(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
           SWP_NOZORDER | SWP_NOACTIVATE, false);
}

void NoteWindowText(HWND hwnd, const std::string& text) {
  std::shared_ptr<Window> w = FindLocalWindow(hwnd);
  if (!w) return;
  // Other processes ask for the title when they look for it: nothing to
  // write for them here.
  std::lock_guard lock(TreeLock());
  w->title = text;
}

// The display has moved the focus already, so the peer is not asked to move it again. The messages
// are the same as for SetFocus.
void NoteFocus(HWND hwnd) { MoveFocus(hwnd, false); }

void NoteShown(HWND hwnd, bool visible) {
  std::shared_ptr<Window> w = TreeWindow(hwnd);
  // ShowWindow sets the style before it calls the peer, so the report that comes back from its own
  // PeerShow matches and ends here. A real change sends WM_SHOWWINDOW and sets the bit, without
  // touching the peer or the activation.
  if (!w || bool(w->style & WS_TREE_VISIBLE) == visible) return;
  SendMessage(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
  std::lock_guard lock(TreeLock());
  if (visible)
    w->style |= WS_TREE_VISIBLE;
  else
    w->style &= ~WS_TREE_VISIBLE;
}

}  // namespace platform
