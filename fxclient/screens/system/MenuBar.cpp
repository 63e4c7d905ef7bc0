// The main window's menu: a table of bar buttons that opens pop-ups of
// items, some of which open further pop-ups. These handlers make those
// controls act as a menu: a click opens a menu and the mouse then follows
// the bar, a click on the open menu's bar button closes it, a right click
// or a double click leave it, Escape closes the
// innermost menu, Alt and a letter opens a top-level menu, and the arrow
// keys and Enter move through items, submenus and the neighbouring menus.
// An item whose screen this version does not have says so in a box.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ScrSystem.h"
#include "platform/mfc/app.h"
#include "platform/msgbox.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "zb_eng/IUXEventHandler.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

using scrsystem::Property;
using scrsystem::Token;
using scrsystem::As;
using zb_ctl::Held;

namespace {

// Set by every keyboard move; the next mouse-over of a bar button, which a
// moved pop-up causes, is ignored once and clears it.
int g_navigated = 0;
// The item keyboard navigation last gave the focus, held until its pop-up
// hides.
IUXControl* g_remembered = nullptr;
// The submenu window Escape closed, until its hide comes: the item that
// opened it then takes the focus.
HWND g_escapedSubmenu = nullptr;
// The bar button Escape left highlighted when it closed its menu, held
// until a second Escape, Alt, a click, the opening of a menu or a key that
// comes to another window than the one that had the keys then.
IUXControl* g_highlighted = nullptr;
HWND g_highlightKeys = nullptr;
// The bar button whose menu showed when the left button went down on the
// bar, held until the click handles it (or the next press): a click on the
// button of the open menu closes that menu. The press alone may already
// have hidden it (the menu losing the activation to the bar's window) by
// the time the button comes up, and the click must not open it again.
IUXControl* g_openAtPress = nullptr;

void Hold(IUXControl*& slot, IUXControl* control) {
  if (control) control->AddRef();
  if (slot) slot->Release();
  slot = control;
}

void Remember(IUXControl* item) { Hold(g_remembered, item); }

bool FindPopup(IUXControl* scope, const std::string& name, Held<IUXCtlPopup>& popup) {
  Held<IUXControl> control;
  return scrsystem::FindAs(scope, name, control) && As(control.p, IID_IUXCtlPopup, popup);
}

bool ParentOf(IUXControl* control, Held<IUXControl>& parent) {
  return control && control->GetParentCtrl(&parent) == S_OK && parent.p;
}

// The pop-up an item lies in: its parent, or the nearest pop-up above it
// when the item sits in a group of its own (radios).
bool PopupOf(IUXControl* item, Held<IUXControl>& popup) {
  Held<IUXControl> up;
  if (!ParentOf(item, up)) return false;
  for (int depth = 0; depth < 8; ++depth) {
    Held<IUXCtlPopup> asPopup;
    if (As(up.p, IID_IUXCtlPopup, asPopup)) {
      popup.p = up.p;
      up.p = nullptr;
      return true;
    }
    Held<IUXControl> next;
    if (!ParentOf(up.p, next)) return false;
    std::swap(up.p, next.p);
  }
  return false;
}

intptr_t MenuMode(IUXControl* bar) {
  void* mode = nullptr;
  bar->get_UsrData(&mode);
  return reinterpret_cast<intptr_t>(mode);
}

void SetMenuMode(IUXControl* bar, intptr_t mode) { bar->put_UsrData(reinterpret_cast<void*>(mode)); }

// Menu mode off and no opening click pending.
void LeaveMenuMode(IUXControl* bar) {
  SetMenuMode(bar, 0);
  scrsystem::PutProperty(bar, &IUXControl::put_ExtraData, "0");
}

// The window the bar lies in (the main window for a bar without a window
// of its own).
HWND BarWindow(IUXControl* bar) {
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (!As(bar, IID_IOleWindow, ole) || ole->GetWindow(&window) != S_OK) return nullptr;
  return window;
}

void FocusMainWindow() {
  if (HWND main = GetMainHWnd()) ::SetFocus(main);
}

// The focus goes from `from` to the item of that name, which is remembered;
// nothing changes when there is none.
void FocusItem(IUXControl* from, const std::string& name) {
  Held<IUXControl> item;
  if (!scrsystem::FindAs(from, name, item)) return;
  SetFocus(from, FALSE);
  SetFocus(item.p, TRUE);
  Remember(item.p);
}

// Opens the pop-up of that name at its bar button, the button marked as
// pressed.
void OpenNeighbour(IUXControl* from, const std::string& name) {
  Held<IUXCtlPopup> popup;
  if (!FindPopup(from, name, popup)) return;
  Held<IUXControl> popupControl;
  Held<IUXControl> button;
  if (!As(popup.p, IID_IUXControl, popupControl) || !ParentOf(popupControl.p, button)) return;
  button->Modify_State(0, 8);
  popup->ShowPopup(button.p, nullptr);
}

// Whether the item opens a submenu (its ExtraData names it); when so, the
// submenu shows at the item and its first item takes the focus. A submenu
// that does not exist opens nothing.
bool OpenSubmenu(IUXControl* item) {
  const std::string extra = Property(item, &IUXControl::get_ExtraData);
  if (extra.empty() || Token(extra, 0) != "submenu") return false;
  Held<IUXCtlPopup> submenu;
  if (!FindPopup(item, Token(extra, 1), submenu)) return true;
  submenu->ShowPopup(item, nullptr);
  Held<IUXControl> submenuControl;
  Held<IUXControl> first;
  if (As(submenu.p, IID_IUXControl, submenuControl) && scrsystem::FindAs(submenuControl.p, Token(extra, 2), first)) {
    SetFocus(item, FALSE);
    SetFocus(first.p, TRUE);
    Remember(first.p);
  }
  return true;
}

// Alt and one of these letters opens the menu of that bar column.
constexpr char kLetters[] = "FOSCDLTWH";
constexpr int kColumns = sizeof kLetters - 1;

int AltColumn(WPARAM key) {
  for (int column = 0; kLetters[column]; ++column)
    if (static_cast<WPARAM>(kLetters[column]) == key) return column;
  return -1;
}

bool BarButton(IUXCtlTable* table, int column, Held<IUXControl>& button) {
  Held<IUnknown> cell;
  return table->GetCell(0, column, &cell) == S_OK && As(cell.p, IID_IUXControl, button);
}

// The window of a pop-up control (none while it has none).
HWND PopupWindow(IUXControl* popup) {
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (!As(popup, IID_IOleWindow, ole) || ole->GetWindow(&window) != S_OK) return nullptr;
  return window;
}

// The bar column whose menu shows, its button and pop-up; -1 when none.
int ShownColumn(IUXCtlTable* table, Held<IUXControl>& button, Held<IUXCtlPopup>& popup) {
  for (int column = 0; column < kColumns; ++column) {
    Held<IUXControl> cell;
    Held<IUXCtlPopup> menu;
    Held<IUXControl> menuControl;
    if (!BarButton(table, column, cell) || !FindPopup(cell.p, Property(cell.p, &IUXControl::get_Param), menu) ||
        !As(menu.p, IID_IUXControl, menuControl))
      continue;
    const HWND window = PopupWindow(menuControl.p);
    if (!window || !IsWindowVisible(window)) continue;
    std::swap(button.p, cell.p);
    std::swap(popup.p, menu.p);
    return column;
  }
  return -1;
}

// A menu's window shown from inside another menu's window.
bool IsSubmenuWindow(HWND window) {
  const auto isPopup = [](HWND w) {
    char name[16] = {};
    return w && GetClassNameA(w, name, sizeof name) > 0 && std::strcmp(name, "THPopWnd") == 0;
  };
  return isPopup(window) && isPopup(::GetParent(window));
}

// The bar button left highlighted loses the highlight.
void EndHighlight() {
  if (!g_highlighted) return;
  SetFocus(g_highlighted, FALSE);
  Hold(g_highlighted, nullptr);
  g_highlightKeys = nullptr;
}

int OnBarButtonClick(IUXControl* button);

// The menu of the bar button opens from the keyboard: the button takes the
// focus, as Alt and its letter give it.
void OpenFromKeys(IUXControl* bar, IUXControl* button) {
  EndHighlight();
  Hold(g_openAtPress, nullptr);
  SetMenuMode(bar, 0);
  SetFocus(button, TRUE);
  OnBarButtonClick(button);
}

// Escape closes the innermost menu, as the desktop's menus do: a submenu
// alone, its menu keeping the keys, and the item that opened it the focus
// once it hid; a top-level menu with the menu mode (the bar's window takes
// the keys), its bar button staying highlighted for a second Escape, Alt,
// the arrows or Enter. Without a menu open Escape ends the highlight and
// leaves the menu mode.
void OnEscape(IUXControl* bar, IUXCtlTable* table, HWND from) {
  if (IsSubmenuWindow(from)) {
    g_escapedSubmenu = from;
    SetActiveWindow(::GetParent(from));
    return;
  }
  Held<IUXControl> button;
  Held<IUXCtlPopup> popup;
  const bool menuShown = ShownColumn(table, button, popup) >= 0;
  if (menuShown) popup->HidePopup();
  // The keys go to the main window once a menu was open; a screen of its
  // own on the desktop (the single-window mode) keeps them otherwise:
  // moving the focus would raise the main window over the screen the user
  // works in.
  const bool menuOpen = menuShown || MenuMode(bar) > 0 || g_highlighted;
  LeaveMenuMode(bar);
  EndHighlight();
  const HWND main = GetMainHWnd();
  if (menuOpen || !from || GetAncestor(from, GA_ROOT) == main) FocusMainWindow();
  if (menuShown) {
    SetFocus(button.p, TRUE);
    Hold(g_highlighted, button.p);
    g_highlightKeys = ::GetFocus();
  }
}

// A key while a bar button is highlighted: Left and Right move the
// highlight along the bar, Down and Enter open its menu, Alt (which comes
// as a plain key as well) ends the highlight. A key of another window than
// the main window and the one that had the keys at the Escape (a screen
// the focus went to since) is that window's and ends the highlight.
// Whether the key was taken.
bool OnHighlightedKey(IUXControl* bar, IUXCtlTable* table, WPARAM key, HWND to) {
  if (!g_highlighted) return false;
  if (key == VK_MENU || (to != g_highlightKeys && to != GetMainHWnd())) {
    EndHighlight();
    return false;
  }
  int column = 0;
  for (; column < kColumns; ++column) {
    Held<IUXControl> cell;
    if (BarButton(table, column, cell) && cell.p == g_highlighted) break;
  }
  if (column == kColumns) {
    Hold(g_highlighted, nullptr);
    g_highlightKeys = nullptr;
    return false;
  }
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      Held<IUXControl> next;
      const int step = key == VK_LEFT ? kColumns - 1 : 1;
      if (!BarButton(table, (column + step) % kColumns, next)) return true;
      const HWND keys = g_highlightKeys;
      EndHighlight();
      SetFocus(next.p, TRUE);
      Hold(g_highlighted, next.p);
      g_highlightKeys = keys;
      return true;
    }
    case VK_DOWN:
    case VK_RETURN: {
      Held<IUXControl> button;
      button.p = g_highlighted;
      button.p->AddRef();
      OpenFromKeys(bar, button.p);
      return true;
    }
    default: return false;
  }
}

// Ends menu mode when the menu bar's window becomes active and goes away
// with that window.
class CExMenuBar : public CSubclassWnd {
 public:
  explicit CExMenuBar(IUXControl* bar) : bar_(bar) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) {
      // The window's own end runs first; then the hook goes (its base
      // unhooks it).
      const LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
      delete this;
      return result;
    }
    if (message == WM_ACTIVATE && wParam == WA_ACTIVE && bar_) SetMenuMode(bar_, 0);
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }

 private:
  IUXControl* bar_;  // not held: the control outlives the hook
};

}  // namespace

SCR_EXPORT int OnSubClassMenuBar(IUXControl* bar) {
  const HWND window = BarWindow(bar);
  if (!window) return 0;
  auto* hook = new CExMenuBar(bar);
  const BOOL hooked = hook->HookWindow(window);
  if (!hooked) delete hook;
  return hooked;
}

SCR_EXPORT int OnMenuBarClick(IUXControl* button) { return OnBarButtonClick(button); }

namespace {

int OnBarButtonClick(IUXControl* button) {
  EndHighlight();
  Held<IUXControl> bar;
  Held<IUXCtlPopup> popup;
  const bool wasOpen = button && button == g_openAtPress;
  Hold(g_openAtPress, nullptr);
  if (!ParentOf(button, bar) || !FindPopup(button, Property(button, &IUXControl::get_Param), popup)) return 1;
  if (wasOpen) {
    // Its submenu goes with it.
    popup->HideChildPopup();
    popup->HidePopup();
    LeaveMenuMode(bar.p);
    return 1;
  }
  if (MenuMode(bar.p) == 0) {
    SetMenuMode(bar.p, 1);
    popup->ShowPopup(button, nullptr);
    scrsystem::PutProperty(bar.p, &IUXControl::put_ExtraData, "1");
  } else {
    SetMenuMode(bar.p, 0);
  }
  return 1;
}

}  // namespace

SCR_EXPORT int OnMenuBarOver(IUXControl* button) {
  if (g_navigated) {
    g_navigated = 0;
    return 1;
  }
  Held<IUXControl> bar;
  Held<IUXCtlPopup> popup;
  if (!ParentOf(button, bar) || !FindPopup(button, Property(button, &IUXControl::get_Param), popup)) return 1;
  if (MenuMode(bar.p) > 0) popup->ShowPopup(button, nullptr);
  return 1;
}

SCR_EXPORT int OnMenuProc(IUXControl* sender, MSG* message) {
  if (!sender || !message) return 0;
  // Bound on the screen that holds the bar, the handler works on the
  // screen's menu bar "tblMenu".
  Held<IUXCtlTable> table;
  Held<IUXControl> named;
  IUXControl* bar = sender;
  if (!As(sender, IID_IUXCtlTable, table)) {
    if (!scrsystem::FindAs(sender, "tblMenu", named) || !As(named.p, IID_IUXCtlTable, table)) return 0;
    bar = named.p;
  }
  switch (message->message) {
    case WM_ACTIVATEAPP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      EndHighlight();
      LeaveMenuMode(bar);
      break;
    case WM_LBUTTONDOWN: {
      EndHighlight();
      Held<IUXControl> button;
      Held<IUXCtlPopup> popup;
      const bool onBar = message->hwnd == BarWindow(bar);
      Hold(g_openAtPress, onBar && ShownColumn(table.p, button, popup) >= 0 ? button.p : nullptr);
      break;
    }
    case WM_LBUTTONUP: {
      // The click on a bar button is handled after its release comes here,
      // so the mark of the opening click is still set when an item of the
      // menu is chosen. A release outside the bar's window while a menu
      // shows is a click in the menu, which decides: a command closes the
      // whole menu, whose hide ends the menu mode (OnHidePopup); an item
      // that opens a submenu keeps the menu open, and the mouse follows the
      // bar still. Elsewhere with no menu shown it ends the menu mode.
      bool ends = MenuMode(bar) < 1 || std::atoi(Property(bar, &IUXControl::get_ExtraData).c_str()) < 1;
      if (message->hwnd != BarWindow(bar)) {
        Held<IUXControl> button;
        Held<IUXCtlPopup> popup;
        ends = ShownColumn(table.p, button, popup) < 0;
      }
      if (ends) SetMenuMode(bar, 0);
      scrsystem::PutProperty(bar, &IUXControl::put_ExtraData, "0");
      break;
    }
    case WM_KEYDOWN:
      if (message->wParam == VK_ESCAPE) OnEscape(bar, table.p, message->hwnd);
      // The keys the highlighted bar button takes go no further.
      else if (OnHighlightedKey(bar, table.p, message->wParam, message->hwnd))
        return 1;
      break;
    case WM_SYSKEYDOWN: {
      // Alt ends the highlight Escape left on the bar.
      EndHighlight();
      if (GetKeyState(VK_MENU) >= 0 || message->wParam < 'A' || message->wParam > 'Z') break;
      const int column = AltColumn(message->wParam);
      if (column < 0) {
        if (HWND parent = GetParent(message->hwnd)) ::SetFocus(parent);
        break;
      }
      Held<IUXControl> button;
      if (BarButton(table.p, column, button)) OpenFromKeys(bar, button.p);
      break;
    }
    default:
      break;
  }
  return 0;
}

SCR_EXPORT int OnMenuPopHide(IUXControl* item) {
  Held<IUXControl> parent;
  Held<IUXCtlPopup> popup;
  if (PopupOf(item, parent) && As(parent.p, IID_IUXCtlPopup, popup)) popup->HideChildPopup();
  return 1;
}

// A menu item whose screen is not part of this version says so by name
// instead of doing nothing. The name is the item's text without the
// spaces that indent it in its menu (a Shift-JIS second byte is never a
// space, so trimming ASCII spaces cuts no character).
namespace scrsystem {

void CloseMenuOf(IUXControl* item) {
  Held<IUXControl> menu;
  if (!item || !PopupOf(item, menu)) return;
  for (int depth = 0; depth < 4; ++depth) {
    Held<IUXCtlPopup> popup;
    if (As(menu.p, IID_IUXCtlPopup, popup)) popup->HidePopup();
    Held<IUXControl> outer;
    if (!PopupOf(menu.p, outer)) break;
    std::swap(menu.p, outer.p);
  }
  Held<IUXControl> bar;
  if (FindAs(item, "tblMenu", bar)) LeaveMenuMode(bar.p);
}

}  // namespace scrsystem

SCR_EXPORT int MenuScreenNotAvailable(IUXControl* item) {
  if (!item) return 1;
  // The menu closes before the box shows.
  scrsystem::CloseMenuOf(item);
  std::string name = Property(item, &IUXControl::get_Text);
  name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
  name.erase(name.find_last_not_of(' ') + 1);
  const std::string text = platform::Utf8ToSjis("「") + name +
                           platform::Utf8ToSjis("」の画面は、このバージョンではまだ使えません。");
  MessageBoxA(GetMainHWnd(), text.c_str(), GetString("STR_1000"), MB_ICONINFORMATION);
  return 1;
}

SCR_EXPORT int OnPopupNavigate(IUXControl* popup, intptr_t key) {
  g_navigated = 1;
  if (!popup) return 1;
  const std::string param = Property(popup, &IUXControl::get_Param);
  const std::string first = Property(popup, &IUXControl::get_ExtraData);
  switch (key) {
    case VK_LEFT: OpenNeighbour(popup, Token(param, 0)); break;
    case VK_RIGHT: OpenNeighbour(popup, Token(param, 1)); break;
    case VK_DOWN: {
      Held<IUXControl> item;
      if (scrsystem::FindAs(popup, first, item)) {
        SetFocus(item.p, TRUE);
        Remember(item.p);
      }
      break;
    }
    default: break;
  }
  return 1;
}

SCR_EXPORT int OnKeyEvent(IUXControl* item, intptr_t key, intptr_t) {
  g_navigated = 1;
  if (!item) return 1;
  const std::string param = Property(item, &IUXControl::get_Param);
  switch (key) {
    case VK_RETURN: {
      // Enter on an item that opens a submenu opens it, as Right does: the
      // menu stays for the choice in the submenu.
      if (OpenSubmenu(item)) break;
      // The choice ends the menu mode, as a mouse choice does: the next
      // click on the bar opens a menu (a modal screen the item opens keeps
      // the main window from being activated until it ends).
      Held<IUXControl> bar;
      if (scrsystem::FindAs(item, "tblMenu", bar)) LeaveMenuMode(bar.p);
      Held<IUXEventHandler> events;
      if (As(item, IID_IUXEventHandler, events)) events->OnClick();
      FocusMainWindow();
      break;
    }
    case VK_LEFT: {
      Held<IUXControl> parent;
      if (!PopupOf(item, parent)) break;
      const std::string extra = Property(parent.p, &IUXControl::get_ExtraData);
      Held<IUXCtlPopup> popup;
      if (Token(extra, 0) == "submenu") {
        if (As(parent.p, IID_IUXCtlPopup, popup)) popup->HidePopup();
        FocusItem(item, Token(extra, 1));
      } else {
        OnPopupNavigate(parent.p, VK_LEFT);
      }
      break;
    }
    case VK_UP: FocusItem(item, Token(param, 0)); break;
    case VK_RIGHT: {
      if (OpenSubmenu(item)) break;
      Held<IUXControl> parent;
      if (!PopupOf(item, parent)) break;
      SetFocus(parent.p, TRUE);
      OnPopupNavigate(parent.p, VK_RIGHT);
      break;
    }
    case VK_DOWN: FocusItem(item, Token(param, 1)); break;
    default: break;
  }
  return 1;
}

SCR_EXPORT int OnHidePopup(IUXControl* popup) {
  if (g_remembered) {
    SetFocus(g_remembered, FALSE);
    Remember(nullptr);
  }
  Held<IUXControl> parent;
  if (ParentOf(popup, parent)) SetFocus(parent.p, FALSE);
  // The last top-level menu hid (a command chosen, a click elsewhere): the
  // menu mode ends, so that the mouse on the bar opens nothing until the
  // next click. A menu that hid because the mouse moved along the bar to
  // another one leaves that one showing, and the mode stays.
  Held<IUXControl> bar;
  Held<IUXCtlTable> table;
  if (parent.p && ParentOf(parent.p, bar) && As(bar.p, IID_IUXCtlTable, table)) {
    Held<IUXControl> button;
    Held<IUXCtlPopup> shown;
    if (ShownColumn(table.p, button, shown) < 0) LeaveMenuMode(bar.p);
  }
  // A submenu Escape closed: the item that opened it takes the focus.
  if (g_escapedSubmenu && popup && PopupWindow(popup) == g_escapedSubmenu) {
    g_escapedSubmenu = nullptr;
    const std::string extra = Property(popup, &IUXControl::get_ExtraData);
    Held<IUXControl> opener;
    if (Token(extra, 0) == "submenu" && scrsystem::FindAs(popup, Token(extra, 1), opener)) {
      SetFocus(opener.p, TRUE);
      Remember(opener.p);
    }
  }
  return 1;
}
