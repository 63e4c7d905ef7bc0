// The main window's dock bars: each registers when created and its menu
// check box shows or hides it; a hidden bar comes back where it was docked,
// a bar never docked floats in a flat window of its own; a floating bar's
// window closes by hiding the bar; and the frame-mode switch moves the
// bottom bars to the top and floats My Menu below the main window.
#include <cstdint>
#include <string>
#include <vector>

#include "ScrSystem.h"
#include "platform/mfc/wnd.h"
#include "platform/window.h"
#include "platform/com/enumunknown.h"
#include "zb_eng/IUXDock.h"

using scrsystem::Property;
using scrsystem::As;
using zb_ctl::Held;

namespace {

// A reference of its own, so that an entry never points at a control
// that went with its screen.
template <class I>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref& other) { Set(other.p_); }
  Ref& operator=(const Ref& other) {
    Set(other.p_);
    return *this;
  }
  ~Ref() { Set(nullptr); }
  void Set(I* p) {
    if (p) p->AddRef();
    if (p_) p_->Release();
    p_ = p;
  }
  I* Get() const { return p_; }

 private:
  I* p_ = nullptr;
};

struct st_toolbar {
  int zero = 0;
  int visible = 1;
  int x = 0, y = 0;
  Ref<IUXDockBar> bar;
  Ref<IUXDockPlace> place;
  Ref<IUXCtlCheck> check;
};

struct Bars {
  Ref<IUXDockPlace> top, bottom, left, right;
  Ref<IUXDockBar> myMenu;
  // The size My Menu had in its dock place before single-window mode
  // floated it 600 high; it docks back with it (empty: never floated).
  SIZE myMenuDocked{0, 0};
  std::vector<st_toolbar> registered;
  std::vector<st_toolbar> moved;
};

Bars& BarState() {
  static Bars bars;
  return bars;
}

template <class I>
bool Named(IUXControl* scope, const std::string& name, const IID& iid, Held<I>& out) {
  Held<IUXControl> control;
  return scrsystem::FindAs(scope, name, control) && As(control.p, iid, out);
}

st_toolbar* EntryOf(IUXDockBar* bar) {
  for (st_toolbar& entry : BarState().registered)
    if (bar && entry.bar.Get() == bar) return &entry;
  return nullptr;
}

// The control's window while it exists: null for a control whose screen
// went (the state holds its own references to such controls).
HWND WindowOfBar(IUnknown* control) {
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (As(control, IID_IOleWindow, ole)) ole->GetWindow(&window);
  return window && IsWindow(window) ? window : nullptr;
}

void Show(IUnknown* object, bool show) {
  Held<IUXControl> control;
  if (As(object, IID_IUXControl, control)) control->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
}

void Uncheck(st_toolbar* entry) {
  if (entry && entry->check.Get()) entry->check.Get()->put_Checked(VARIANT_FALSE);
}

// The bar's place in the dock place's client coordinates.
POINT PlaceOfBar(IUXDockBar* bar, IUXDockPlace* place) {
  POINT corner{0, 0};
  const HWND barWindow = WindowOfBar(bar);
  const HWND placeWindow = WindowOfBar(place);
  if (!barWindow || !placeWindow) return corner;
  ClientToScreen(barWindow, &corner);
  ScreenToClient(placeWindow, &corner);
  return corner;
}

void Float(IUXDockBar* bar) {
  if (HWND window = WindowOfBar(bar)) {
    CRect client;
    CWnd::FromHandle(window)->GetClientRect(&client);
    if (client.Height() < 1) {
      CRect outer;
      CWnd::FromHandle(window)->GetWindowRect(&outer);
      CWnd::FromHandle(window)->SetWindowPos(nullptr, 0, 0, outer.Width(), 600, SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  Held<IUXFrameBase> flat;
  if (bar->GetFlatWindow(&flat) != S_OK || !flat) return;
  flat->SetDockBar(static_cast<LONG>(reinterpret_cast<intptr_t>(WindowOfBar(bar) ? GetParent(WindowOfBar(bar)) : nullptr)),
                   bar);
  // Floating a bar from here is no drag of the user's: the caption press
  // the flat window posts itself would move it and dock it wherever the
  // cursor happens to be.
  if (HWND window = WindowOfBar(flat.p)) {
    MSG pending{};
    while (PeekMessage(&pending, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
    }
  }
}

void ShowDockBar(IUXDockBar* bar, bool show) {
  st_toolbar* entry = EntryOf(bar);
  if (!entry) return;
  Bars& s = BarState();
  entry->visible = show ? 1 : 0;
  if (show) {
    IUXDockPlace* place = entry->place.Get();
    if (place && bar != s.myMenu.Get()) {
      if (!scrsystem::MultiWindowMode() && place == s.bottom.Get() && s.top.Get()) place = s.top.Get();
      place->AddDockBar(bar, entry->x, entry->y, 0);
    } else {
      Float(bar);
    }
  } else {
    Held<IUXDockPlace> docked;
    if (bar->GetDockPlace(&docked) == S_OK && docked) {
      const POINT at = PlaceOfBar(bar, docked.p);
      entry->x = at.x;
      entry->y = at.y;
      entry->place.Set(docked.p);
      docked->RemoveDockBar(bar);
    } else {
      if (HWND window = WindowOfBar(bar)) SetParent(window, nullptr);
      Held<IUXFrameBase> flat;
      if (bar->GetFlatWindow(&flat) == S_OK && flat) Show(flat.p, false);
    }
  }
  bar->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
}

// The flat bar window the sender lies in, and the bar it holds.
bool FlatOf(IUXControl* sender, Held<IUXFrameBase>& flat, Held<IUXDockBar>& bar) {
  Held<IUXGateWay> gate;
  if (!sender) return false;
  if (!As(sender, IID_IUXFrameBase, flat)) {
    if (sender->GetGateCtrl(&gate) != S_OK || !As(gate.p, IID_IUXFrameBase, flat)) return false;
  }
  flat->GetDockBar(&bar);
  return true;
}

}  // namespace

namespace scrsystem {

void MoveBottomBarsToTop() {
  Bars& s = BarState();
  IUXDockPlace* top = s.top.Get();
  IUXDockPlace* bottom = s.bottom.Get();
  if (!top || !bottom) return;
  const HWND topWindow = WindowOfBar(top);
  const HWND bottomWindow = WindowOfBar(bottom);
  if (!topWindow || !bottomWindow) return;
  CRect topRect;
  CWnd::FromHandle(topWindow)->GetWindowRect(&topRect);
  if (HWND parent = GetParent(topWindow)) CWnd::FromHandle(parent)->ScreenToClient(&topRect);
  const LONG edge = topRect.bottom;
  CRect client;
  CWnd::FromHandle(bottomWindow)->GetClientRect(&client);
  const LONG startHeight = client.Height();
  LONG rows = 0;
  for (int guard = 0; bottom->GetRowCount(&rows) == S_OK && rows > 0 && guard < 64; ++guard) {
    Held<IEnumUnknown> list;
    if (bottom->GetDockBarEnum(0, &list) != S_OK || !list) break;
    std::vector<IUXDockBar*> row;
    for (IUnknown* item = nullptr; list->Next(1, &item, nullptr) == S_OK && item; item = nullptr) {
      Held<IUnknown> object;
      object.p = item;
      Held<IUXDockBar> bar;
      if (As(object.p, IID_IUXDockBar, bar)) {
        bar->AddRef();
        row.push_back(bar.p);
      }
    }
    if (row.empty()) break;
    CWnd::FromHandle(bottomWindow)->GetClientRect(&client);
    const LONG d = startHeight - client.Height();
    for (IUXDockBar* bar : row) {
      CRect barRect;
      if (HWND barWindow = WindowOfBar(bar)) CWnd::FromHandle(barWindow)->GetWindowRect(&barRect);
      CWnd::FromHandle(bottomWindow)->ScreenToClient(&barRect);
      st_toolbar moved;
      moved.x = barRect.left;
      moved.y = d;
      moved.bar.Set(bar);
      s.moved.push_back(moved);
      bar->SetDragOffset(0, 0);
      bottom->RemoveDockBar(bar);
      top->AddDockBar(bar, barRect.left, edge + d, 0);
      bar->Release();
    }
  }
}

void RestoreBottomBars() {
  Bars& s = BarState();
  IUXDockPlace* top = s.top.Get();
  const HWND topWindow = top ? WindowOfBar(top) : nullptr;
  if (!topWindow || !s.bottom.Get() || !WindowOfBar(s.bottom.Get())) {
    s.moved.clear();
    return;
  }
  if (topWindow) SendMessage(topWindow, WM_SETREDRAW, FALSE, 0);
  for (st_toolbar& moved : s.moved)
    if (s.bottom.Get() && top->RemoveDockBar(moved.bar.Get()) == S_OK)
      s.bottom.Get()->AddDockBar(moved.bar.Get(), moved.x, moved.y, 0);
  if (topWindow) {
    SendMessage(topWindow, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(topWindow, nullptr, TRUE);
  }
  s.moved.clear();
}

void FloatMyMenuBar() {
  Bars& s = BarState();
  IUXDockBar* bar = s.myMenu.Get();
  st_toolbar* entry = EntryOf(bar);
  if (!entry || !entry->visible || !WindowOfBar(bar)) return;
  Held<IUXDockPlace> docked;
  bar->GetDockPlace(&docked);
  // A bar already floating (the last run ended in single-window mode and
  // the bar came back floating with the screen's state) docks back, when
  // the mode is left, in the place the main screen holds it in.
  Held<IUXControl> home;
  Held<IUXDockPlace> back;
  if (!docked && bar->GetParentCtrl(&home) == S_OK && home) As(home.p, IID_IUXDockPlace, back);
  Held<IUXFrameBase> flat;
  bar->GetFlatWindow(&flat);
  const HWND flatWindow = flat ? WindowOfBar(flat.p) : nullptr;
  CRect target;
  const HWND main = MainWindow();
  if (flatWindow) {
    CWnd::FromHandle(flatWindow)->GetWindowRect(&target);
    SendMessage(flatWindow, WM_SETREDRAW, FALSE, 0);
    if (main) {
      CRect mainRect;
      CWnd::FromHandle(main)->GetWindowRect(&mainRect);
      target.OffsetRect(mainRect.left - target.left, mainRect.bottom - target.top);
    }
  }
  if (docked) docked->RemoveDockBar(bar);
  if (HWND barWindow = WindowOfBar(bar)) {
    CRect barRect;
    CWnd::FromHandle(barWindow)->GetWindowRect(&barRect);
    if (docked) s.myMenuDocked = SIZE{barRect.Width(), barRect.Height()};
    CWnd::FromHandle(barWindow)->SetWindowPos(nullptr, 0, 0, barRect.Width(), 600, SWP_NOZORDER);
  }
  entry->place.Set(nullptr);
  ShowDockBar(bar, true);
  entry->place.Set(docked ? docked.p : back.p);
  if (flatWindow) {
    SendMessage(flatWindow, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(flatWindow, nullptr, TRUE);
    CWnd::FromHandle(flatWindow)->SetWindowPos(nullptr, target.left, target.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CWnd::FromHandle(flatWindow)->ShowWindow(SW_SHOW);
  }
}

void DockMyMenuBar() {
  Bars& s = BarState();
  IUXDockBar* bar = s.myMenu.Get();
  st_toolbar* entry = EntryOf(bar);
  if (!entry || !entry->visible || !entry->place.Get() || !WindowOfBar(bar) || !WindowOfBar(entry->place.Get())) return;
  // The column is as high as it was docked, not the floating window's.
  if (s.myMenuDocked.cx > 0 && s.myMenuDocked.cy > 0)
    CWnd::FromHandle(WindowOfBar(bar))
        ->SetWindowPos(nullptr, 0, 0, s.myMenuDocked.cx, s.myMenuDocked.cy, SWP_NOMOVE | SWP_NOZORDER);
  entry->place.Get()->AddDockBar(bar, 0, 0, 0);
  Held<IUXFrameBase> flat;
  if (bar->GetFlatWindow(&flat) == S_OK && flat) Show(flat.p, false);
  entry->place.Set(nullptr);
}

}  // namespace scrsystem

SCR_EXPORT int ToolBar_Init(IUXControl* main) {
  Held<IUXDockPlace> top, bottom, left, right;
  Held<IUXDockBar> myMenu;
  if (!Named(main, "dpcTop", IID_IUXDockPlace, top) || !Named(main, "dpcBtm", IID_IUXDockPlace, bottom) ||
      !Named(main, "dpcLft", IID_IUXDockPlace, left) || !Named(main, "dpcRht", IID_IUXDockPlace, right) ||
      !Named(main, "barMyMenu", IID_IUXDockBar, myMenu))
    return 1;
  Bars& s = BarState();
  s.top.Set(top.p);
  s.bottom.Set(bottom.p);
  s.left.Set(left.p);
  s.right.Set(right.p);
  s.myMenu.Set(myMenu.p);
  return 1;
}

SCR_EXPORT int ToolBar_RegistBar(IUXControl* sender) {
  Held<IUXDockBar> bar;
  if (!As(sender, IID_IUXDockBar, bar)) return 1;
  st_toolbar entry;
  entry.bar.Set(bar.p);
  BarState().registered.push_back(entry);
  return 1;
}

SCR_EXPORT int Toolbar_CreateChk(IUXControl* sender) {
  Held<IUXDockBar> bar;
  if (!Named(sender, Property(sender, &IUXControl::get_Param), IID_IUXDockBar, bar)) return 0;
  st_toolbar* entry = EntryOf(bar.p);
  Held<IUXCtlCheck> check;
  if (!entry || !As(sender, IID_IUXCtlCheck, check)) return 1;
  entry->check.Set(check.p);
  VARIANT_BOOL checked = VARIANT_FALSE;
  check->get_Checked(&checked);
  entry->visible = checked ? 1 : 0;
  if (!checked) ShowDockBar(bar.p, false);
  return 1;
}

SCR_EXPORT int ToolBar_Show(IUXControl* sender) {
  Held<IUXDockBar> bar;
  if (!Named(sender, Property(sender, &IUXControl::get_Param), IID_IUXDockBar, bar)) return 0;
  Held<IUXCtlCheck> check;
  VARIANT_BOOL checked = VARIANT_FALSE;
  if (As(sender, IID_IUXCtlCheck, check)) check->get_Checked(&checked);
  ShowDockBar(bar.p, checked != VARIANT_FALSE);
  return 1;
}

SCR_EXPORT int Toolbar_Close(IUXControl* sender) {
  Held<IUXFrameBase> flat;
  Held<IUXDockBar> bar;
  if (!FlatOf(sender, flat, bar)) return 1;
  if (bar) {
    if (HWND window = WindowOfBar(bar.p)) SetParent(window, nullptr);
    bar->ShowControl(VARIANT_FALSE);
  }
  Show(flat.p, false);
  Uncheck(EntryOf(bar.p));
  return 1;
}

SCR_EXPORT int Toolbar_HideFlatBar(IUXControl* sender) {
  Held<IUXFrameBase> flat;
  Held<IUXDockBar> bar;
  if (!FlatOf(sender, flat, bar) || !bar) return 1;
  ShowDockBar(bar.p, false);
  Uncheck(EntryOf(bar.p));
  return 1;
}

SCR_EXPORT int Toolbar_SndHideBtn(IUXControl* sender) {
  if (HWND window = scrsystem::WindowOf(sender)) PostMessage(window, 9145, reinterpret_cast<WPARAM>(sender), 0);
  return 1;
}

SCR_EXPORT int Toolbar_RcvHideBtn(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t) {
  Held<IUXFrameBase> flat;
  Held<IUXDockBar> bar;
  auto* button = reinterpret_cast<IUXControl*>(wParam);
  if (!FlatOf(sender, flat, bar) || !bar || !button) return 1;
  Held<IUXControl> barControl;
  if (As(bar.p, IID_IUXControl, barControl) && Property(barControl.p, &IUXControl::get_Param) == "NoCloseBtn")
    button->ShowControl(VARIANT_FALSE);
  return 1;
}
