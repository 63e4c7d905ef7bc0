// CCmdTarget, CCmdUI and CWnd: dispatch, routing and the window calls.
#include "platform/mfc/wnd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/desktopframe.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/menu.h"
#include "platform/win_qt.h"
#include "dchelpers.h"
#include "internal.h"
#include "qtpeer.h"

// Binds window handles to C++ objects and turns each message into a method call. AfxWndProc finds
// the object of a handle and calls its WindowProc, which lets OnWndMsg search the message maps and
// gives what nobody handles to DefWindowProc, and so to the procedure the window had before.
// Commands and notifications are offered first to the control object they come from and then
// routed through OnCmdMsg. An object is bound by a hook while CreateEx makes its window, or later
// by SubclassWindow, which can stack several objects on one window. Thread-local state holds the
// message in hand, the temporary objects, the objects whose handlers run and the deletes that wait
// for those handlers.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ---- command targets

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The entry with a null pfn ends the table: FindMessageEntry has no count and stops there. The
  // null base function in the map below ends the walk from class to class in the same way.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, false}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Goes from the given map towards the base classes and takes the first match, so an entry of a
// derived class hides one of its base for the same message. Within one class the order of the
// table decides.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id,
                                                     bool reflected) {
  const bool ctlColor = msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->reflected != reflected) continue;
      // A registered message gets its number at run time, so the entry holds a pointer to the
      // number. While that number is still 0 the entry must not match, or it would catch message
      // 0.
      if (e->pRegistered) {
        if (*e->pRegistered == msg && msg != 0) return e;
        continue;
      }
      // One entry with this number answers the whole WM_CTLCOLOR range. It is looked at before the
      // plain comparison of numbers, so it matches nothing outside that range.
      if (e->nMessage == 0xC001) {
        if (ctlColor) return e;
        continue;
      }
      if (e->nMessage != msg) continue;
      // Only commands and notifications are told apart by code and id; for other messages the
      // number alone is enough.
      if (msg != WM_COMMAND && msg != WM_NOTIFY) return e;
      if (e->nCode != code) continue;
      // A reflected entry sits in the map of the control that sent the message, so there is no id
      // to compare. Otherwise both ends of the range count: an entry for 100 to 105 takes 105 but
      // not 106.
      if (reflected || (id >= e->nID && id <= e->nLastID)) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  UINT msg = WM_COMMAND;
  UINT code = static_cast<UINT>(nCode);
  // A notification comes with WM_NOTIFY in the high word and the low 16 bits of its code below, as
  // OnNotify packs it. Code -2 arrives as 0x004EFFFE; the low word 0xFFFE, read as a signed 16-bit
  // number, is -2 again and equals the code in the map. Without the sign it would be 65534 and
  // match no such entry.
  if (HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
    msg = WM_NOTIFY;
    // Notification codes are small negative numbers: widen with their sign.
    code = static_cast<UINT>(static_cast<int>(static_cast<int16_t>(LOWORD(static_cast<UINT>(nCode)))));
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), msg, code, nID, false);
  if (!e) return FALSE;
  if (pHandlerInfo) return TRUE;  // only asked whether someone handles it
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // Cleared before the call, so that running the handler counts as handling the update. A
    // handler that sets it again makes this return FALSE, and the caller can go on to another
    // target.
    ui->m_bContinueRouting = FALSE;
    e->pfn(this, *e, msg, nID, reinterpret_cast<LPARAM>(ui), nullptr);
    return !ui->m_bContinueRouting;
  }
  LRESULT unused = 0;
  // The handler's own return value decides whether the command counts as handled. The result goes
  // to a local because a command has none to give; for a notification, pExtra carries the
  // AFX_NOTIFY with the pointer to the real one.
  return e->pfn(this, *e, msg, nID, reinterpret_cast<LPARAM>(pExtra), &unused);
}

// The three calls share one application method: 1 begins a wait, -1 ends it and 0 asks for the
// cursor again. Without an application object they do nothing.
void CCmdTarget::BeginWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : void(); }
void CCmdTarget::EndWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : void(); }
void CCmdTarget::RestoreWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : void(); }

// ---- update UI

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  // Tells DoUpdate that the handler has decided about the state itself, even if it then reports
  // the update as not handled. The menu item comes before the control when both are set.
  m_bEnableChanged = TRUE;
  if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  else if (m_pOther) m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check) {
  m_nCheck = check;
  m_bCheckChanged = TRUE;
  // A menu item is addressed by its position, not its command id, so m_nIndex must be right for
  // the menu as it is now.
  if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  else if (m_pOther) m_pOther->SendMessage(0x00F1 /* BM_SETCHECK */, static_cast<WPARAM>(check), 0);
}

// A radio item gets the same mark as a checked one here.
void CCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void CCmdUI::SetText(const char* text) {
  m_strText = text;
  m_bTextChanged = TRUE;
  if (m_pMenu) m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING, m_nID, text);
  else if (m_pOther) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  // An item without an id, such as a separator, has nothing to ask for and counts as done.
  if (m_nID == 0 || !target) return TRUE;
  // Reset for this item, since a flag left from an earlier update would keep the item from being
  // greyed below.
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // A command that has a handler but no update handler stays enabled.
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    // The 1 is only a mark that is not null: CCmdTarget::OnCmdMsg then reports whether a handler
    // exists and does not run it. An item is greyed only when neither an update handler nor a
    // command handler is found.
    if (!target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, reinterpret_cast<void*>(1))) Enable(FALSE);
  }
  return handled;
}

// ---- window objects by handle

namespace {

// t_current points at a MSG in the stack frame of the innermost running window procedure, so each
// procedure puts the outer pointer back before it returns. t_lastMsg is a copy, and answers
// GetCurrentMessage once no procedure runs on this thread.
thread_local const MSG* t_current = nullptr;
thread_local MSG t_lastMsg{};

// The map owns the temporary objects. They leave it in the sweep of FromHandle or when
// SubclassDlgItem replaces one, so a pointer to one is not for keeping.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& Temporaries() {
  static thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> temps;
  return temps;
}

// ---- objects whose handlers run

// The window objects whose handlers run on this thread, the innermost last,
// and the objects deleted meanwhile, which wait until none of those lies
// inside them.
thread_local std::vector<CWnd*> t_running;
// wnd is what the destructor is called on and start is what gets freed; the two addresses differ
// when CWnd does not lie at the beginning of the complete object.
struct WaitingDelete {
  CWnd* wnd;
  char* start;  // the object's block, from its most derived class
  size_t size;
};
thread_local std::vector<WaitingDelete> t_waiting;

// Before each block of a window object: its size, which tells whether a
// running handler's object lies inside it.
constexpr size_t kBlockHeader = alignof(std::max_align_t);

// Looks for addresses within the block and not for an equal pointer, because a running object may
// be a member of the deleted one, such as a button held inside its dialog. A block at 1000 of size
// 400 covers a member at 1200, but not a separate object at 1400.
bool HandlerRunsInside(const char* start, size_t size) {
  for (const CWnd* wnd : t_running) {
    const auto* at = reinterpret_cast<const char*>(wnd);
    if (at >= start && at < start + size) return true;
  }
  return false;
}

void DestroyAndFree(CWnd* wnd, char* start) {
  // The destructor is called by hand because a destroying operator delete gets the object still
  // alive. The memory is freed from the header on, which is where the allocation began.
  wnd->~CWnd();
  ::operator delete(start - kBlockHeader);
}

// Destroys the waiting objects that no running handler needs any more. A
// destructor may delete or wait for others, so the list is looked at afresh
// after each one.
void FreeWaiting() {
  for (size_t i = 0; i < t_waiting.size();) {
    const WaitingDelete waiting = t_waiting[i];
    if (HandlerRunsInside(waiting.start, waiting.size)) {
      ++i;
      continue;
    }
    // The entry leaves the list before the destructor runs. The destructor may close a
    // HandlerScope and so enter this function again, and an entry still listed would be destroyed
    // twice. For the same reason the loop works on a copy of the entry.
    t_waiting.erase(t_waiting.begin() + static_cast<std::ptrdiff_t>(i));
    DestroyAndFree(waiting.wnd, waiting.start);
    i = 0;
  }
}

LRESULT AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = static_cast<CWnd*>(platform::GetWindowObject(hwnd));
  // Temporary objects only wrap a handle and have no handlers to run, so their windows get the
  // system's default.
  if (!wnd || wnd->m_temporary) return DefWindowProcA(hwnd, msg, wParam, lParam);
  MSG here{hwnd, msg, wParam, lParam};
  const MSG* outer = t_current;
  t_current = &here;
  LRESULT r;
  {
    // While this scope is open, a handler that deletes its own object only puts it on the waiting
    // list. When the scope closes the object may be freed, so wnd must not be used after the
    // block.
    platform::mfc::HandlerScope running(wnd);
    r = wnd->WindowProc(msg, wParam, lParam);
  }
  t_current = outer;
  // Copies the local MSG, which is about to go out of scope, so that GetCurrentMessage still has
  // something to point to.
  t_lastMsg = here;
  return r;
}

// A window that already belongs to an object of this layer and is taken
// over by another (SubclassWindow) keeps its first object as the "previous
// procedure": one of these procedures, bound to that object, which calls it
// directly. Several objects may be stacked so on one window; each stacking
// level of a window has its own procedure, and the links themselves are
// held per window, so any number of windows can be taken over at once.
struct ChainLink {
  HWND hwnd = nullptr;     // null while the level is free
  CWnd* inner = nullptr;   // null once that object has gone
  // The procedure below `inner`, noted when the link is made, so that messages still find their
  // way down after `inner` has gone.
  WNDPROC innerSuper = nullptr;
};
constexpr size_t kChainLevels = 16;
using ChainLevels = std::array<ChainLink, kChainLevels>;

std::unordered_map<HWND, ChainLevels>& ChainTable() {
  // Allocated once and not destroyed at exit, so window objects with static lifetime can still
  // reach the table from their destructors.
  static auto* table = new std::unordered_map<HWND, ChainLevels>;
  return *table;
}

// The link of `level` on `hwnd`, or null when there is none.
ChainLink* LinkOf(HWND hwnd, size_t level) {
  auto& table = ChainTable();
  const auto it = table.find(hwnd);
  // ChainLevelOf gives kChainLevels for a procedure that is not one of the chained ones, and that
  // value ends here as "no link". A free level has a null hwnd and fails the comparison below.
  if (it == table.end() || level >= kChainLevels) return nullptr;
  ChainLink& link = it->second[level];
  return link.hwnd == hwnd ? &link : nullptr;
}

LRESULT CallChained(size_t level, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const ChainLink* link = LinkOf(hwnd, level);
  CWnd* inner = link ? link->inner : nullptr;
  // A level whose object has gone is passed through to the procedure below it, so the objects
  // above keep working. Only without such a procedure does the layer's default answer.
  if (!inner) {
    if (link && link->innerSuper) return ::CallWindowProcA(link->innerSuper, hwnd, msg, wParam, lParam);
    return platform::mfc::LayerDefault(hwnd, msg, wParam, lParam);
  }
  MSG here{hwnd, msg, wParam, lParam};
  const MSG* outer = t_current;
  // The inner object must see this message as the current one, since its handlers may call
  // Default, which reads the message from here.
  t_current = &here;
  LRESULT r;
  {
    platform::mfc::HandlerScope running(inner);
    r = inner->WindowProc(msg, wParam, lParam);
  }
  t_current = outer;
  return r;
}

// Makes one function for each level. A window procedure has no argument for data of its own, so
// the level is compiled into each as a constant; a lambda without captures converts to the plain
// function pointer Windows wants.
template <size_t... I>
constexpr std::array<WNDPROC, sizeof...(I)> ChainProcs(std::index_sequence<I...>) {
  return {{[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return CallChained(I, h, m, w, l); }...}};
}
constexpr std::array<WNDPROC, kChainLevels> kChainProcs = ChainProcs(std::make_index_sequence<kChainLevels>());

// The level of a chained procedure, or kChainLevels.
size_t ChainLevelOf(WNDPROC proc) {
  for (size_t i = 0; i < kChainLevels; ++i)
    if (kChainProcs[i] == proc) return i;
  return kChainLevels;
}

// Links of windows that are gone (their objects did not detach) are let go
// each time the table has doubled since the last look.
void ForgetGoneWindows() {
  // Setting the next look at twice the remaining size keeps the cost of the sweeps small compared
  // with the insertions. If 50 of 64 entries remain, the next sweep comes at 100; with 20 left it
  // comes at 64 again.
  static size_t s_lookAt = 64;
  auto& table = ChainTable();
  if (table.size() < s_lookAt) return;
  std::erase_if(table, [](const auto& entry) { return !::IsWindow(entry.first); });
  s_lookAt = std::max<size_t>(64, table.size() * 2);
}

// A procedure that calls `inner` for `hwnd`; null (and said on stderr) when
// that one window already has every level taken.
WNDPROC ChainTo(HWND hwnd, CWnd* inner) {
  ForgetGoneWindows();
  ChainLevels& levels = ChainTable()[hwnd];
  for (size_t i = 0; i < kChainLevels; ++i) {
    // Takes the lowest free level, so level numbers do not tell the stacking order: if level 0 is
    // given back while 1 is in use, the next object gets 0. The order lies in the previous
    // procedure each object keeps.
    if (levels[i].hwnd == hwnd) continue;
    levels[i] = ChainLink{hwnd, inner, inner->m_pfnSuper};
    return kChainProcs[i];
  }
  std::fprintf(stderr, "window %p: %zu objects are stacked on it already; another cannot take it over\n",
               static_cast<void*>(hwnd), kChainLevels);
  return nullptr;
}

// The link an object's previous procedure stands for, if it is one.
ChainLink* LinkOfSuper(HWND hwnd, WNDPROC super) { return LinkOf(hwnd, ChainLevelOf(super)); }

// The window's links are given back once no level is in use.
void Unlink(ChainLink* link) {
  // Copied first, because clearing the link also clears the handle needed to find the table entry.
  const HWND hwnd = link->hwnd;
  *link = {};
  auto& table = ChainTable();
  const auto it = table.find(hwnd);
  if (it != table.end() && std::ranges::none_of(it->second, [](const ChainLink& l) { return l.hwnd != nullptr; }))
    table.erase(it);
}

// An object that is going leaves the links that call it.
void ForgetChained(CWnd* inner) {
  // Only the object pointer is cleared. The level stays taken and keeps innerSuper, because the
  // object above still has this level's procedure as its previous one.
  for (auto& [hwnd, levels] : ChainTable())
    for (ChainLink& link : levels)
      if (link.inner == inner) link.inner = nullptr;
}

// Runs as the creation hook, with the CWnd given to SetCreateHook as data. The old procedure must
// be read before AfxWndProc replaces it; read afterwards, m_pfnSuper would be AfxWndProc itself
// and the default handling would call itself without end.
void AttachOnCreate(HWND hwnd, void* data) {
  auto* wnd = static_cast<CWnd*>(data);
  wnd->m_hWnd = hwnd;
  platform::SetWindowObject(hwnd, wnd);
  wnd->m_pfnSuper = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
}

}  // namespace

CWnd::CWnd() { platform::mfc::RegisterLayerClasses(); }

CWnd::~CWnd() { LetWindowGo(); }

void CWnd::LetWindowGo() {
  // Comes before the test of the handle, so that no chained procedure can call this object,
  // whether or not it still has a window.
  ForgetChained(this);
  if (m_hWnd && ::IsWindow(m_hWnd) && !m_temporary) {
    // The object goes first: the window must not call into it any more.
    HWND h = m_hWnd;
    // Another object may have been stacked on the window since; its binding must not be cleared by
    // this one.
    if (platform::GetWindowObject(h) == this) platform::SetWindowObject(h, nullptr);
    ::DestroyWindow(h);
  }
}

// Puts the size of the whole object in front of it, where operator delete reads it. The header is
// as long as the strictest standard alignment, so the address returned stays aligned: with 16, a
// request for 200 bytes allocates 216, stores 200 and returns the block plus 16.
void* CWnd::operator new(std::size_t size) {
  auto* block = static_cast<char*>(::operator new(size + kBlockHeader));
  *reinterpret_cast<size_t*>(block) = size;
  return block + kBlockHeader;
}

void* CWnd::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A delete expression takes the destroying form below. This one serves a new expression whose
// constructor throws: there is no object to destroy, only the block to free from its header.
void CWnd::operator delete(void* block) { ::operator delete(static_cast<char*>(block) - kBlockHeader); }
void CWnd::operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }

void CWnd::operator delete(CWnd* wnd, std::destroying_delete_t) {
  // The cast to void* gives the start of the most derived object, which is where operator new put
  // it, right behind the header. wnd itself may point further in.
  auto* start = static_cast<char*>(dynamic_cast<void*>(wnd));
  const size_t size = *reinterpret_cast<const size_t*>(start - kBlockHeader);
  // In the usual case no handler is running in the object, and it is destroyed at once. Otherwise
  // freeing it would take the object away from under a method that has yet to return.
  if (!HandlerRunsInside(start, size)) return DestroyAndFree(wnd, start);
  // Deleted again while it waits: it goes once.
  if (std::ranges::any_of(t_waiting, [wnd](const WaitingDelete& w) { return w.wnd == wnd; })) return;
  // The window goes now, as the destructor would let it go; the object
  // waits for the handlers running inside it.
  wnd->LetWindowGo();
  t_waiting.push_back(WaitingDelete{wnd, start, size});
}

namespace platform::mfc {

HandlerScope::HandlerScope(CWnd* wnd) { t_running.push_back(wnd); }

HandlerScope::~HandlerScope() {
  // Taken off before the waiting list is looked at; otherwise the object whose handler just ended
  // would still count as running and its delete would be put off again.
  t_running.pop_back();
  if (!t_waiting.empty()) FreeWaiting();
}

}  // namespace platform::mfc

// Finds only objects bound to the window by creation, Attach or SubclassWindow. It makes nothing,
// so null means that no such object exists.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto* wnd = static_cast<CWnd*>(platform::GetWindowObject(hwnd));
  return wnd && !wnd->m_temporary ? wnd : nullptr;
}

// Gives the bound object if there is one, else a temporary wrapper owned by this thread's map. The
// same handle gives the same wrapper while it stays in the map. Null comes back for a null handle
// or a window that is gone.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  if (!::IsWindow(hwnd)) return nullptr;
  auto& temps = Temporaries();
  // Temporaries of windows that are gone are let go here.
  if (temps.size() > 64)
    for (auto it = temps.begin(); it != temps.end();) it = ::IsWindow(it->first) ? std::next(it) : temps.erase(it);
  auto& slot = temps[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hwnd;
    slot->m_temporary = true;
  }
  return slot.get();
}

CDC* CWnd::DCFromHandle(WPARAM hdc) { return reinterpret_cast<CDC*>(hdc); }

BOOL CWnd::Attach(HWND hwnd) {
  // An object holds one window at a time, so it must be detached before it can take another. Only
  // the binding is made here; the window procedure and m_pfnSuper are the caller's part.
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  platform::SetWindowObject(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  // Ends the binding without destroying the window. m_pfnSuper stays set, because the link to an
  // inner object is found through it; callers clear it afterwards.
  HWND h = m_hWnd;
  if (h && platform::GetWindowObject(h) == this) {
    // A window taken over from another object goes back to it.
    const ChainLink* link = LinkOfSuper(h, m_pfnSuper);
    CWnd* inner = link ? link->inner : nullptr;
    // The inner object gets the window back only if it still holds this handle. While a window is
    // being destroyed the inner object has already let go by now, and the window is left with no
    // object.
    platform::SetWindowObject(h, inner && inner->m_hWnd == h ? inner : nullptr);
  }
  // Must come after the inner object has been read from the link, since Unlink empties it and may
  // remove the whole table entry.
  if (ChainLink* link = h ? LinkOfSuper(h, m_pfnSuper) : nullptr) Unlink(link);
  m_hWnd = nullptr;
  return h;
}

// A window that belongs to another object of the layer is taken over with
// that object as the previous procedure (see ChainTo); its own procedure
// stays the layer's. m_pfnSuper is known when PreSubclassWindow runs.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Example: A holds the window with previous procedure P, and B takes it over. The link at level
  // 0 gets A and P, and B's previous procedure becomes the one for level 0. A message then goes
  // from AfxWndProc to B, what B leaves goes through level 0 to A, and what A leaves goes to P.
  CWnd* inner = FromHandlePermanent(hwnd);
  if (inner == this || m_hWnd || !hwnd) return FALSE;
  WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  if (inner) {
    previous = ChainTo(hwnd, inner);
    if (!previous) return FALSE;
  }
  if (!Attach(hwnd)) return FALSE;
  m_pfnSuper = previous;
  PreSubclassWindow();
  // Installed only for a window with no object yet. With an inner object the window already runs
  // AfxWndProc, which from now on finds this object through the binding that Attach changed.
  if (!inner) SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND child = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  if (!child) return FALSE;
  // A temporary object of that window is replaced by this one.
  Temporaries().erase(child);
  return SubclassWindow(child);
}

HWND CWnd::UnsubclassWindow() {
  // A chained procedure is not written into the window: AfxWndProc has to stay there so that the
  // inner object, bound again by Detach, gets its messages. A real previous procedure is put back
  // before Detach, while m_hWnd is still known.
  if (m_pfnSuper && ChainLevelOf(m_pfnSuper) == kChainLevels)
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  const HWND h = Detach();
  m_pfnSuper = nullptr;
  return h;
}

// ---- creation

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Overrides may change any field of cs, as CreateEx creates the window from cs and not from its
  // own arguments.
  if (!cs.lpszClass) cs.lpszClass = "AfxWnd";
  return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* context) {
  // Turns the two corners of the rectangle into a position and a size. A child window has no menu,
  // so its id travels in the menu argument, as CreateWindowEx expects.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), context);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, void* param) {
  if (m_hWnd) return FALSE;
  platform::mfc::RegisterLayerClasses();
  // The fields of CREATESTRUCT run height, width, y, x, the reverse of the parameters of this
  // method.
  CREATESTRUCT cs{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  // The hook sets m_hWnd and the binding while the window is being made, which is why the returned
  // handle is only tested below. It is taken away right after the call, so that a window created
  // later is not bound to this object.
  platform::SetCreateHook(&AttachOnCreate, this);
  HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                             cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  platform::SetCreateHook(nullptr, nullptr);
  if (!h) {
    // The hook may have set the handle before the creation failed; cleared, the object can be used
    // for another try.
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // A temporary object gets no WM_NCDESTROY, so its handle is cleared here. For a bound object
  // OnNcDestroy does that, and PostNcDestroy may delete it, so nothing of the object is used after
  // the call.
  if (m_temporary) {
    m_hWnd = nullptr;
    return ::DestroyWindow(h);
  }
  return ::DestroyWindow(h);
}

// ---- dispatch

const MSG* CWnd::GetCurrentMessage() { return t_current ? t_current : &t_lastMsg; }

// Passes on the message as it arrived, not the values a handler holds: changing a handler's
// parameters before calling Default has no effect on what the default sees.
LRESULT CWnd::Default() {
  const MSG* m = GetCurrentMessage();
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // A handled command leaves *result at 0, the value set above.
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  // Notifications a control reflects to itself come from its parent.
  if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_DRAWITEM ||
      message == WM_MEASUREITEM) {
    // The control's handle sits in lParam for the colour messages and in the structure for
    // WM_DRAWITEM. WM_MEASUREITEM names no window, so it gives null and goes straight to this
    // window's own map.
    HWND child = message == WM_DRAWITEM || message == WM_MEASUREITEM
                     ? (message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr)
                     : reinterpret_cast<HWND>(lParam);
    if (CWnd* c = FromHandlePermanent(child)) {
      platform::mfc::HandlerScope running(c);
      if (c->OnChildNotify(message, wParam, lParam, result)) return TRUE;
    }
  }
  if (message == WM_NCDESTROY) {
    // TRUE is returned whatever the handler did, so WindowProc does not call DefWindowProc
    // afterwards: the object is detached by then and may have asked to be deleted. OnNcDestroy
    // calls the previous procedure itself.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0, false);
    if (e) e->pfn(this, *e, message, wParam, lParam, result);
    else OnNcDestroy();
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0, false);
  if (!e) return FALSE;
  return e->pfn(this, *e, message, wParam, lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For a stacked object the previous procedure is a chained one, so this call leads to the next
  // object on the same window.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return platform::mfc::LayerDefault(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the id and the high word the notification code. An accelerator for command 100
  // sends 0x00010064 and no control, so its code 1 is replaced by CN_COMMAND and it finds the same
  // map entry as the menu item.
  UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  // Menus and accelerators (code 1) send commands.
  if (!control) code = CN_COMMAND;
  if (control) {
    if (CWnd* c = FromHandlePermanent(control)) {
      platform::mfc::HandlerScope running(c);
      LRESULT r = 0;
      // TRUE from the control ends the matter, and the parent's map is then not searched.
      if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  // A window may send itself a notification; the comparison with this keeps it from being
  // reflected to its own sender before the normal routing.
  if (CWnd* c = FromHandlePermanent(nm->hwndFrom); c && c != this) {
    platform::mfc::HandlerScope running(c);
    if (c->OnChildNotify(WM_NOTIFY, nm->idFrom, lParam, result)) return TRUE;
  }
  // OnCmdMsg has one extra pointer, so the header and the place for the result travel together.
  // The structure lives only for this call.
  AFX_NOTIFY notify{result, nm};
  // WM_NOTIFY in the high word is the mark by which OnCmdMsg tells this from a command code; only
  // 16 bits of the code fit beside it.
  int code = static_cast<int>(MAKELONG(static_cast<WORD>(nm->code & 0xFFFF), WM_NOTIFY));
  return OnCmdMsg(static_cast<UINT>(nm->idFrom), code, &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT dummy = 0;
  if (!result) result = &dummy;
  if (message == WM_COMMAND) {
    // The last argument asks for reflected entries, for which FindMessageEntry ignores the id.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_COMMAND, HIWORD(wParam), 0, true);
    return e ? e->pfn(this, *e, message, wParam, lParam, result) : FALSE;
  }
  if (message == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_NOTIFY, nm->code, 0, true);
    if (!e) return FALSE;
    AFX_NOTIFY notify{result, nm};
    return e->pfn(this, *e, message, wParam, reinterpret_cast<LPARAM>(&notify), result);
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, 0, 0, true);
    return e ? e->pfn(this, *e, message, wParam, lParam, result) : FALSE;
  }
  // WM_DRAWITEM gets here unhandled, so a control that draws itself has to override OnChildNotify;
  // otherwise the message goes on to the parent's map.
  return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
  CWnd* c = FromHandlePermanent(child);
  if (!c) return FALSE;
  // The message is the one the calling window is handling, taken from the thread's state, so this
  // is meant to be called from within that window's handler.
  const MSG* m = GetCurrentMessage();
  platform::mfc::HandlerScope running(c);
  return c->ReflectChildNotify(m->message, m->wParam, m->lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  // Tool tips see the message first, then the thread's filters, then the window objects from the
  // target outwards. The first one that returns TRUE ends the walk, and the message counts as used
  // up.
  platform::mfc::RelayToolTipInput(*msg);
  if (platform::FilterThreadMessage(msg)) return TRUE;
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h)) {
      platform::mfc::HandlerScope running(w);
      if (w->PreTranslateMessage(msg)) return TRUE;
    }
    // The stop window has been asked by now, and so has the first window that is not a child.
    // Going on from there, GetParent would give the owner, and a dialog's keys would reach the
    // window that opened it.
    if (h == stop) break;
    if (!(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

namespace {
void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    ::SendMessage(c, message, wParam, lParam);
    // A child gets the message before its own children do; without deep only the direct children
    // get it.
    if (deep) SendToDescendants(c, message, wParam, lParam, deep);
  }
}
}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  SendToDescendants(m_hWnd, message, wParam, lParam, deep);
}

// ---- the default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Like the other default handlers here, it hands on the current message unchanged. An override
// that wants the usual behaviour calls its base method or Default.
void CWnd::OnDestroy() { Default(); }
// The order matters. The previous procedure runs first, while the handle and the link are in
// place, so that stacked objects below let go too. Detach then needs m_pfnSuper to find the link,
// which is why it is cleared only afterwards. PostNcDestroy comes last because an override may
// delete the object there.
void CWnd::OnNcDestroy() {
  HWND h = m_hWnd;
  LRESULT r = m_pfnSuper ? ::CallWindowProcA(m_pfnSuper, h, WM_NCDESTROY, 0, 0) : ::DefWindowProcA(h, WM_NCDESTROY, 0, 0);
  (void)r;
  Detach();
  m_pfnSuper = nullptr;
  PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) { Default(); }
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSettingChange(UINT, const char*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, false}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// ---- tree

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

CFrameWnd* CWnd::GetParentFrame() const {
  // The search begins at the parent, so a frame does not find itself.
  for (CWnd* p = GetParent(); p; p = p->GetParent())
    if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  // Starts with this window if it is a frame itself; each frame found further out then replaces
  // it. The result is null when neither this window nor a window around it is a frame.
  CFrameWnd* top = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this)) : nullptr;
  for (CFrameWnd* f = GetParentFrame(); f; f = f->GetParentFrame()) top = f;
  return top;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

namespace {

bool Tabbable(HWND h) {
  DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE));
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  // Collects the handles in the order of the siblings, which is also the tab order.
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

bool ShownControlParent(HWND h) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE));
  return (::GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of `parent` in tab order: a child that holds controls of
// the dialog's own (a page of a tab dialog) stands for its controls, while
// it is shown and enabled; a hidden page's controls are not reached. A
// page made on a control (on the tab control itself) follows that control.
void TabControls(HWND parent, std::vector<HWND>& out) {
  for (HWND c : Children(parent)) {
    if (::GetWindowLongPtrA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (ShownControlParent(c)) TabControls(c, out);
      continue;
    }
    out.push_back(c);
    for (HWND page : Children(c))
      if (ShownControlParent(page)) TabControls(page, out);
  }
}

// The group of the control at `at` among its siblings `all`: from the
// WS_GROUP control at or before it up to the next WS_GROUP control.
std::pair<size_t, size_t> GroupAround(const std::vector<HWND>& all, size_t at) {
  // The result is half open. With four siblings where the first and the last have WS_GROUP,
  // position 2 gives 0 and 3: the first three controls. Without WS_GROUP at or before the
  // position, the group begins at the first sibling.
  size_t first = at;
  while (first > 0 && !(::GetWindowLongPtrA(all[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < all.size() && !(::GetWindowLongPtrA(all[last], GWL_STYLE) & WS_GROUP)) ++last;
  return {first, last};
}

// The controls of the group `h` is in (`h` among them).
std::vector<HWND> GroupOf(HWND h) {
  const std::vector<HWND> all = Children(::GetParent(h));
  const auto at = std::find(all.begin(), all.end(), h);
  // A control not found among its parent's children forms a group by itself, so callers can rely
  // on h being in the result.
  if (at == all.end()) return {h};
  const auto [first, last] = GroupAround(all, static_cast<size_t>(at - all.begin()));
  return {all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last)};
}

bool IsRadioButton(HWND h) { return ::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON; }

// Where Tab into the radio group of `radio` puts the focus: on the group's
// checked button (shown and enabled), else on `radio`, the group's tab stop.
HWND RadioGroupEntry(HWND radio) {
  for (HWND c : GroupOf(radio)) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(c, GWL_STYLE));
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED) && IsRadioButton(c) &&
        ::SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
      return c;
  }
  return radio;
}

}  // namespace

// A radio group is one stop of the tab order, as the dialog keyboard has
// it: Tab (forward or back) into the group goes to its checked button, Tab
// from one of its buttons leaves the group, and the arrows move within it.
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  std::vector<HWND> all;
  TabControls(m_hWnd, all);
  if (all.empty()) return nullptr;
  size_t n = all.size();
  // n stands for "not found": no control was given, or it lies in none of the collected ones.
  size_t at = n;
  // A control inside one of the controls (a combo box's edit) stands
  // where that control stands.
  for (HWND from = control ? control->m_hWnd : nullptr; from && from != m_hWnd && at == n; from = ::GetParent(from))
    for (size_t i = 0; i < n; ++i)
      if (all[i] == from) at = i;
  std::vector<HWND> leftGroup;
  if (at != n && IsRadioButton(all[at])) leftGroup = GroupOf(all[at]);
  for (size_t step = 1; step <= n; ++step) {
    // Wraps round at both ends. Among 5 controls, forward from 4 gives (4 + 1) % 5 = 0 and back
    // from 0 gives (0 + 5 - 1) % 5 = 4. Without a start, the search begins at 0 going forward and
    // at 4 going back. The last step comes to the start itself, so a sole tab stop is its own
    // successor.
    size_t i = at == n ? (previous ? n - step : step - 1) : (previous ? (at + n - step) % n : (at + step) % n);
    if (!Tabbable(all[i])) continue;
    if (!IsRadioButton(all[i])) return FromHandle(all[i]);
    // The other buttons of the group being left are passed over. When that group is the only stop
    // of the dialog, the loop runs out and the result is null.
    if (std::find(leftGroup.begin(), leftGroup.end(), all[i]) != leftGroup.end()) continue;
    return FromHandle(RadioGroupEntry(all[i]));
  }
  return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
  std::vector<HWND> all = Children(m_hWnd);
  if (all.empty() || !control) return nullptr;
  size_t at = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == control->m_hWnd) at = i;
  const auto [first, last] = GroupAround(all, at);
  size_t count = last - first;
  for (size_t step = 1; step < count; ++step) {
    // Counts within the group and wraps round inside it. For a group from 2 up to but not
    // including 5, going back from 2 gives 2 + (0 + 3 - 1) % 3 = 4.
    size_t i = first + (previous ? (at - first + count - step) % count : (at - first + step) % count);
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(all[i], GWL_STYLE));
    if ((style & WS_VISIBLE) && !(style & WS_DISABLED)) return FromHandle(all[i]);
  }
  // No other control of the group is shown and enabled, so the focus has nowhere else to go.
  return control;
}

// ---- state

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  // Bits are removed before the others are added, so a bit named in both ends up set.
  DWORD old = GetStyle(), now = (old & ~remove) | add;
  if (old == now) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
  // Position, size and order are all kept; the call only lets the window act on the flags the
  // caller gave, such as SWP_FRAMECHANGED for a new border.
  if (swpFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD old = GetExStyle(), now = (old & ~remove) | add;
  if (old == now) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
  if (swpFlags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

void CWnd::SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  // The buffer has room for n characters and the closing zero, which is why the call below may
  // write n + 1.
  char* p = text.GetBufferSetLength(n);
  ::GetWindowTextA(m_hWnd, p, n + 1);
  text.ReleaseBuffer(n);
}

int CWnd::GetWindowText(char* buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

CString CWnd::GetClassName() const {
  char name[256];
  ::GetClassNameA(m_hWnd, name, sizeof name);
  return name;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // Only the pointer is kept, and the message carries the CFont's address and not a GDI handle.
  // The font object must therefore live as long as the window uses it.
  m_pFont = font;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}
CFont* CWnd::GetFont() const {
  if (m_pFont) return m_pFont;
  return reinterpret_cast<CFont*>(SendMessage(WM_GETFONT));
}

void CWnd::SetDlgItemText(int id, const char* text) { ::SetWindowTextA(::GetDlgItem(m_hWnd, id), text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  // Emptied first, so that a missing control leaves an empty text and not the caller's old one.
  text.Empty();
  HWND h = ::GetDlgItem(m_hWnd, id);
  if (!h) return 0;
  CWnd::FromHandle(h)->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  if (isSigned) s.Format("%d", static_cast<int>(value));
  else s.Format("%u", value);
  SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  long long v = isSigned ? std::strtoll(s, &end, 10) : static_cast<long long>(std::strtoull(s, &end, 10));
  // The whole trimmed text must be a number. " 42 " gives 42; "12a" stops at the a and fails. An
  // empty text needs its own test, because end then already points at the closing zero and would
  // pass.
  bool ok = !s.IsEmpty() && end && *end == 0;
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, 0x00F1 /* BM_SETCHECK */, check, 0); }
UINT CWnd::IsDlgButtonChecked(int id) const { return static_cast<UINT>(SendDlgItemMessage(id, 0x00F0 /* BM_GETCHECK */)); }

void CWnd::CheckRadioButton(int first, int last, int check) {
  // Both ends are included. If check lies outside the range, all the buttons are cleared.
  for (int id = first; id <= last; ++id) CheckDlgButton(id, id == check ? 1 : 0);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(id)) return id;
  // 0 means that none is checked, so 0 cannot serve as the id of such a button.
  return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
}

// ---- geometry

int CWnd::SetWindowRgn(const CRgn* region, BOOL redraw) {
  QWidget* widget = GetWidget();
  if (!widget) return 0;
  // QWidget keeps its own copy of the region, so the CRgn stays with the caller. A null region
  // gives the window its full rectangle back.
  if (region && region->m_impl)
    widget->setMask(region->m_impl->region);
  else
    widget->clearMask();
  if (redraw) widget->update();
  return 1;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(insertAfter));
  // wndTop, wndBottom, wndTopMost and wndNoTopMost are the special handles.
  intptr_t v = reinterpret_cast<intptr_t>(insertAfter);
  // The special values are small numbers and not addresses of objects, so they must be ruled out
  // before m_hWnd is read.
  if (insertAfter && v != 1 && v != -1 && v != -2) after = insertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect) MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
// A RECT is laid out as two POINTs, its corners, so both are mapped in one call.
void CWnd::ClientToScreen(RECT* rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(RECT* rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::CalcWindowRect(RECT* clientRect, UINT) { ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, GetExStyle()); }

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect me;
  GetWindowRect(&me);
  CRect area(0, 0, 1024, 768);
  CWnd* owner = alternateOwner ? alternateOwner : GetParent();
  // A child is placed in its parent's client coordinates and any other window in screen
  // coordinates, so the area must be measured in the matching system.
  if (owner && (GetStyle() & WS_CHILD)) owner->GetClientRect(&area);
  else if (owner) owner->GetWindowRect(&area);
  else area = platform::mfc::ScreenArea();
  // Half of the room left over goes before the window: in an area from 100 with width 800, a
  // window 300 wide starts at 100 + 250 = 350. The amount is negative for a window larger than the
  // area.
  int x = area.left + (area.Width() - me.Width()) / 2, y = area.top + (area.Height() - me.Height()) / 2;
  // A window of its own stays on the screen's work area, wherever its owner
  // is, with the frame the desktop puts around it: its caption never goes
  // above the screen, nor its edges past it.
  RECT work;
  if (!(GetStyle() & WS_CHILD) && ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    const CRect frame = platform::mfc::FrameMarginsOnDisplay(m_hWnd);
    // The upper limit is applied first and the lower one last, so the left and top edges win when
    // the window does not fit. With a work area from 0 to 1000, margins of 8 and a width of 1200,
    // the upper limit is -208 and the result is 8.
    x = std::max<int>(work.left + frame.left, std::min<int>(x, work.right - frame.right - me.Width()));
    y = std::max<int>(work.top + frame.top, std::min<int>(y, work.bottom - frame.bottom - me.Height()));
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }

void CWnd::BringWindowToTop() { ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- painting

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(const RECT* rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(const RECT* rect, void* region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
// The caller owns the new object and must give it back through ReleaseDC, which deletes it.
CDC* CWnd::GetDC() { return new CClientDC(this); }
CDC* CWnd::GetWindowDC() { return new CWindowDC(this); }
int CWnd::ReleaseDC(CDC* dc) {
  delete dc;
  return 1;
}
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw, 0); }
BOOL CWnd::FlashWindow(BOOL invert) { return platform::mfc::FlashCaption(m_hWnd, invert); }
BOOL CWnd::LockWindowUpdate() {
  // Holds back painting of this one widget. Calls are not counted: a single UnlockWindowUpdate
  // turns painting on again however often it was locked.
  if (QWidget* w = GetWidget()) w->setUpdatesEnabled(false);
  return TRUE;
}
void CWnd::UnlockWindowUpdate() {
  if (QWidget* w = GetWidget()) w->setUpdatesEnabled(true);
}

// ---- timers, menus, scroll bars

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void (*)(HWND, UINT, UINT_PTR, DWORD)) {
  // No callback is passed on, so the ticks arrive as WM_TIMER messages and reach OnTimer through
  // the message map.
  return ::SetTimer(m_hWnd, id, elapse, nullptr);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CMenu* CWnd::GetMenu() const { return m_pMenu; }
BOOL CWnd::SetMenu(CMenu* menu) {
  m_pMenu = menu;
  platform::mfc::ShowMenuBar(this, menu);
  return TRUE;
}
void CWnd::DrawMenuBar() { platform::mfc::ShowMenuBar(this, m_pMenu); }
CMenu* CWnd::GetSystemMenu(BOOL) const { return nullptr; }
int CWnd::GetScrollPos(int bar) const { return platform::mfc::ScrollInfoOf(m_hWnd, bar).pos; }
int CWnd::SetScrollPos(int bar, int pos, BOOL) {
  auto& info = platform::mfc::ScrollInfoOf(m_hWnd, bar);
  int old = info.pos;
  // std::clamp needs its lower limit not above the upper one. For an empty range, such as 0 to -1,
  // the upper limit becomes 0 and so does the position.
  info.pos = std::clamp(pos, info.min, std::max(info.min, info.max));
  return old;
}
void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
  const auto& info = platform::mfc::ScrollInfoOf(m_hWnd, bar);
  if (minPos) *minPos = info.min;
  if (maxPos) *maxPos = info.max;
}
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL) {
  auto& info = platform::mfc::ScrollInfoOf(m_hWnd, bar);
  info.min = minPos;
  info.max = maxPos;
}
void CWnd::ShowScrollBar(UINT, BOOL) {}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  // The application's name stands in when no caption is given.
  return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

QWidget* CWnd::GetWidget() const {
  // The result can be null, for a window with no peer or a peer without its widget, so callers
  // test it before use.
  platform::mfc::WidgetPeer* p = platform::mfc::PeerOf(m_hWnd);
  return p ? p->widget.data() : nullptr;
}

QWidget* CWnd::GetClientWidget() const {
  platform::mfc::WidgetPeer* p = platform::mfc::PeerOf(m_hWnd);
  return p ? p->client.data() : nullptr;
}
