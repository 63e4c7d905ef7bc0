#include "platform/mfc/menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <map>

#include "platform/mfc/app.h"
#include "internal.h"
#include "qtpeer.h"
#include "platform/sjis.h"
#include "platform/sjis_bytes.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace platform::mfc {

QtMenuItem AddQtMenuItem(QMenu* menu, UINT flags, const CString& text, bool submenu) {
  const QString shown = platform::FromSjis(text.str());
  const bool enabled = !(flags & (MF_GRAYED | MF_DISABLED));
  if (submenu) {
    QMenu* sub = menu->addMenu(shown);
    sub->setEnabled(enabled);
    return {sub->menuAction(), sub};
  }
  if (flags & MF_SEPARATOR) return {menu->addSeparator(), nullptr};
  QAction* action = menu->addAction(shown);
  action->setEnabled(enabled);
  action->setCheckable(flags & MF_CHECKED);
  action->setChecked(flags & MF_CHECKED);
  return {action, nullptr};
}

}  // namespace platform::mfc

namespace {

struct MenuData;
struct Item {
  UINT flags = 0;
  UINT id = 0;
  CString text;
  MenuData* popup = nullptr;  // held by the item when the item is a pop-up
};
// A pop-up may stand in more than one menu (a frame puts the main menu's
// pop-ups into each document menu): it lives while a menu holds it in an
// item or a CMenu holds its handle, and goes with the last of them, so
// destroying the menus in either order frees each pop-up once.
struct MenuData {
  std::vector<Item> items;
  bool popup = false;
  UINT defaultItem = static_cast<UINT>(-1);
  int parents = 0;     // the items that hold it
  bool held = false;   // a CMenu holds its handle (made, loaded or attached)
  ~MenuData();
};

MenuData* D(HMENU m) { return static_cast<MenuData*>(m); }

std::map<HMENU, std::unique_ptr<CMenu>>& Temporaries() {
  static auto* temps = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *temps;
}

void FreeIfUnheld(MenuData* menu) {
  if (menu && menu->parents <= 0 && !menu->held) delete menu;
}

// An item lets go of its pop-up.
void ReleasePopup(MenuData* popup) {
  if (!popup) return;
  --popup->parents;
  FreeIfUnheld(popup);
}

MenuData::~MenuData() {
  Temporaries().erase(this);
  for (Item& i : items) ReleasePopup(std::exchange(i.popup, nullptr));
}

// The index of the item by position or command (searching pop-ups); its menu in *owner.
int Locate(MenuData* menu, UINT idOrPos, UINT flags, MenuData** owner) {
  if (!menu) return -1;
  if (flags & MF_BYPOSITION) {
    *owner = menu;
    return idOrPos < menu->items.size() ? static_cast<int>(idOrPos) : -1;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    Item& it = menu->items[i];
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == idOrPos) {
      *owner = menu;
      return static_cast<int>(i);
    }
    if (it.popup) {
      int found = Locate(it.popup, idOrPos, flags, owner);
      if (found >= 0) return found;
    }
  }
  return -1;
}

MenuData* Build(const std::vector<platform::mfc::MenuTemplateItem>& items, bool popup) {
  auto* m = new MenuData;
  m->popup = popup;
  for (const auto& t : items) {
    Item it;
    it.flags = t.flags;
    it.id = t.id;
    it.text = t.text;
    if (t.flags & MF_POPUP) {
      it.popup = Build(t.children, true);
      it.popup->parents = 1;
    }
    m->items.push_back(std::move(it));
  }
  return m;
}

Item MakeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
  Item it;
  it.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    it.popup = D(reinterpret_cast<HMENU>(idOrPopup));
    if (it.popup) ++it.popup->parents;
    it.id = static_cast<UINT>(-1);
  } else {
    it.id = static_cast<UINT>(idOrPopup);
  }
  // A separator shows no text and answers none, whatever the caller gave:
  // a caption left on it would be found by a search for that caption.
  it.text = text && !(flags & MF_SEPARATOR) ? text : "";
  return it;
}

// Runs a real menu: Qt shows it and returns the chosen command. The menu
// goes with the window it was opened for, as a desktop's menu does: a
// window closed under it (a close posted meanwhile, the window manager's
// close) takes no command from it, and a menu left open over a window that
// is gone kept the mouse and the keys from the rest of the program.
UINT ExecMenu(MenuData* data, int x, int y, HWND owner) {
  std::function<void(QMenu*, MenuData*)> fill = [&](QMenu* q, MenuData* m) {
    for (Item& it : m->items) {
      const platform::mfc::QtMenuItem shown = platform::mfc::AddQtMenuItem(q, it.flags, it.text, it.popup != nullptr);
      if (shown.submenu)
        fill(shown.submenu, it.popup);
      else
        shown.action->setData(it.id);
    }
  };
  QMenu q;
  fill(&q, data);
  if (platform::mfc::WidgetPeer* peer = owner ? platform::mfc::PeerOf(owner) : nullptr)
    if (QWidget* widget = peer->widget.data()) QObject::connect(widget, &QObject::destroyed, &q, &QMenu::close);
  QAction* chosen = q.exec(QPoint(x, y));
  if (owner && !::IsWindow(owner)) return 0;
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace

CMenu::CMenu() = default;
CMenu::~CMenu() {
  if (owned_) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& slot = Temporaries()[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  owned_ = true;
  D(menu)->held = true;
  return TRUE;
}

// The handle goes on to whoever takes it (a menu it is put into, or a
// window); a detached menu that nothing takes stays until destroyed.
HMENU CMenu::Detach() {
  if (owned_ && m_hMenu) D(m_hMenu)->held = false;
  owned_ = false;
  return std::exchange(m_hMenu, nullptr);
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = new MenuData;
  D(m_hMenu)->held = true;
  owned_ = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() {
  if (!CreateMenu()) return FALSE;
  D(m_hMenu)->popup = true;
  return TRUE;
}

BOOL CMenu::LoadMenu(UINT id) {
  if (m_hMenu) return FALSE;
  const auto* t = platform::mfc::FindMenuTemplate(AfxGetResourceHandle(), static_cast<int>(id));
  if (!t) return FALSE;
  m_hMenu = Build(*t, false);
  D(m_hMenu)->held = true;
  owned_ = true;
  return TRUE;
}

// A menu that still stands in another menu's item stays for that menu; it
// goes when the last one lets go. This object may be a temporary of
// FromHandle, which freeing the menu deletes: nothing of it is used after.
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  MenuData* menu = D(std::exchange(m_hMenu, nullptr));
  owned_ = false;
  menu->held = false;
  FreeIfUnheld(menu);
  return TRUE;
}

UINT CMenu::GetMenuItemCount() const { return m_hMenu ? static_cast<UINT>(D(m_hMenu)->items.size()) : static_cast<UINT>(-1); }

UINT CMenu::GetMenuItemID(int pos) const {
  if (!m_hMenu || pos < 0 || pos >= static_cast<int>(D(m_hMenu)->items.size())) return static_cast<UINT>(-1);
  const Item& it = D(m_hMenu)->items[static_cast<size_t>(pos)];
  if (it.popup) return static_cast<UINT>(-1);
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), idOrPos, flags, &owner);
  if (i < 0) return static_cast<UINT>(-1);
  const Item& it = owner->items[static_cast<size_t>(i)];
  return it.popup ? (it.flags | MF_POPUP | (static_cast<UINT>(it.popup->items.size()) << 8)) : it.flags;
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), idOrPos, flags, &owner);
  text = i < 0 ? CString() : owner->items[static_cast<size_t>(i)].text;
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (!m_hMenu || pos < 0 || pos >= static_cast<int>(D(m_hMenu)->items.size())) return nullptr;
  MenuData* sub = D(m_hMenu)->items[static_cast<size_t>(pos)].popup;
  return sub ? FromHandle(sub) : nullptr;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
  if (!m_hMenu) return FALSE;
  D(m_hMenu)->items.push_back(MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, const char* text) {
  if (!m_hMenu) return FALSE;
  auto& items = D(m_hMenu)->items;
  size_t at = items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<size_t>(pos, items.size());
  } else {
    MenuData* owner = nullptr;
    int i = Locate(D(m_hMenu), pos, 0, &owner);
    if (i >= 0 && owner == D(m_hMenu)) at = static_cast<size_t>(i);
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), pos, flags, &owner);
  if (i < 0) return FALSE;
  Item& it = owner->items[static_cast<size_t>(i)];
  Item made = MakeItem(flags, idOrPopup, text);
  if (!(flags & MF_POPUP)) {
    made.popup = std::exchange(it.popup, nullptr);
  } else {
    ReleasePopup(std::exchange(it.popup, nullptr));
  }
  it = made;
  return TRUE;
}

BOOL CMenu::RemoveMenu(UINT pos, UINT flags) {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), pos, flags, &owner);
  if (i < 0) return FALSE;
  // A pop-up is not destroyed: the caller keeps its handle.
  if (MenuData* popup = owner->items[static_cast<size_t>(i)].popup) --popup->parents;
  owner->items.erase(owner->items.begin() + i);
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT pos, UINT flags) {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), pos, flags, &owner);
  if (i < 0) return FALSE;
  MenuData* popup = owner->items[static_cast<size_t>(i)].popup;
  owner->items.erase(owner->items.begin() + i);
  ReleasePopup(popup);
  return TRUE;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT enable) {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), idOrPos, enable, &owner);
  if (i < 0) return static_cast<UINT>(-1);
  Item& it = owner->items[static_cast<size_t>(i)];
  UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT check) {
  MenuData* owner = nullptr;
  int i = Locate(D(m_hMenu), idOrPos, check, &owner);
  if (i < 0) return static_cast<UINT>(-1);
  Item& it = owner->items[static_cast<size_t>(i)];
  UINT old = it.flags & MF_CHECKED;
  it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  for (UINT id = first; id <= last; ++id) CheckMenuItem(id, (flags & MF_BYPOSITION) | (id == item ? MF_CHECKED : MF_UNCHECKED));
  return TRUE;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL) {
  if (!m_hMenu) return FALSE;
  D(m_hMenu)->defaultItem = item;
  return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!menu) return FALSE;
  if (owner) ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  platform::mfc::ModalLoop loop{platform::mfc::ModalLoop::Menu, CWnd::FromHandle(owner), CMenu::FromHandle(menu),
                                POINT{x, y}, nullptr};
  std::optional<INT_PTR> answer = platform::mfc::AskModalHook(loop);
  UINT chosen = answer ? static_cast<UINT>(*answer) : ExecMenu(D(menu), x, y, owner);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && owner) ::PostMessage(owner, WM_COMMAND, chosen, 0);
  return TRUE;
}

// ---- accelerators

namespace {
struct AccelTable {
  std::vector<ACCEL> entries;
};
}  // namespace

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  auto* t = new AccelTable;
  t->entries.assign(entries, entries + count);
  return reinterpret_cast<HACCEL>(t);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (!table) return FALSE;
  delete reinterpret_cast<AccelTable*>(table);
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
  if (!table) return 0;
  const auto& e = reinterpret_cast<AccelTable*>(table)->entries;
  if (!entries) return static_cast<int>(e.size());
  int n = std::min(count, static_cast<int>(e.size()));
  std::copy(e.begin(), e.begin() + n, entries);
  return n;
}

HACCEL LoadAccelerators(HINSTANCE module, UINT id) {
  const auto* t = platform::mfc::FindAcceleratorTable(module ? module : AfxGetResourceHandle(), static_cast<int>(id));
  return t ? CreateAcceleratorTableA(t->data(), static_cast<int>(t->size())) : nullptr;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  if (!table || !msg || !hwnd) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool ch = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !ch) return 0;
  bool shift = platform::mfc::KeyDown(VK_SHIFT), control = platform::mfc::KeyDown(VK_CONTROL);
  bool alt = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR || platform::mfc::KeyDown(VK_MENU);
  for (const ACCEL& a : reinterpret_cast<AccelTable*>(table)->entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!key || a.key != msg->wParam) continue;
      if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control || bool(a.fVirt & FALT) != alt)
        continue;
    } else {
      if (!ch || a.key != msg->wParam) continue;
      if (bool(a.fVirt & FALT) != alt) continue;
    }
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

std::string platform::mfc::MenuItemText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (platform::IsSjisLeadByte(c) && p[1]) {
      out += *p++;
      out += *p;
      continue;
    }
    if (c == '&') out += '&';
    out += *p;
  }
  return out;
}
