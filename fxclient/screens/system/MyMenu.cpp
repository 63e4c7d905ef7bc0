// My Menu: the user's own launcher of ten numbered groups of screen
// buttons, kept in the user's configuration section "<user>_MyMenu" and in
// memory while the bar lives. A button shows its screen's icon, has the
// screen's title as tool tip and opens the screen; the active screen is
// added to the shown group, buttons swap places when one is dropped on
// another and go when dropped on the trash can.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ScrSystem.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXExport.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

using scrsystem::Property;
using scrsystem::PutProperty;
using zb_ctl::Held;

namespace {

// Two sets of item records run side by side: the CMyMenuStore hanging on the bar as user data,
// which writes the configuration, and a heap copy on each shown button. OnCreateMyMenu fills the
// store and shows group 1; a group click replaces the panel's buttons from it. The control
// "cell_group" holds the shown group's number as text and its count as value, and adding, shifting
// and scrolling rely on both. Each change must reach the store, the button copies and the counts
// together, because buttons are found by names built from group and index.
constexpr int kGroups = 10;
// The pitch is the button's size plus a one-pixel gap. kBarRoom is taken off the outer window's
// height to get the room left for buttons.
constexpr LONG kPitch = 28, kButton = 27, kStep = 27, kBarRoom = 95, kIcon = 25;
constexpr const char* kCaption = "マイメニュー";

// One My Menu item, as the store keeps it and each button holds a copy.
struct st_mymenu {
  // Runs from 1 to kGroups; the index below it counts from 0 without gaps within a group.
  int32_t group;
  int32_t index;
  // A bare file name without its folder; the click handler puts the folder in front.
  char file[260];
  char title[100];
};
// 4 + 4 + 260 + 100 bytes leave no padding, so Remove can compare whole items with memcmp.
static_assert(sizeof(st_mymenu) == 368, "a My Menu item");

bool Earlier(const st_mymenu& a, const st_mymenu& b) {
  return a.group != b.group ? a.group < b.group : a.index < b.index;
}

// Key(3, 0, "FILE") gives "GP03_00_FILE". The constructor and Keep must build the same keys, or
// saved items are not found again.
std::string Key(int group, int index, const char* what) {
  char key[32];
  std::snprintf(key, sizeof key, "GP%02d_%02d_%s", group, index, what);
  return key;
}

// Zeroes the field before copying, so that equal texts give equal bytes for memcmp and a
// terminator always remains. A text too long is cut: of 120 bytes a title keeps 99.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

// The items of one user's My Menu while the bar lives.
class CMyMenuStore {
 public:
  CMyMenuStore() {
    char id[16] = {};
    Get_szUserId(id);
    section_ = std::string(id) + "_MyMenu";
    for (int g = 1; g <= kGroups; ++g)
      for (int i = 0;; ++i) {
        const std::string title = GetCfgValue(section_.c_str(), Key(g, i, "TITLE").c_str(), "").str();
        const std::string file = GetCfgValue(section_.c_str(), Key(g, i, "FILE").c_str(), "").str();
        // A gap ends the group: what follows it is not read.
        if (title.empty() || file.empty()) break;
        st_mymenu item{};
        item.group = g;
        item.index = i;
        Put(item.file, file);
        Put(item.title, title);
        items_.push_back(item);
      }
    Sort();
  }
  ~CMyMenuStore() { Keep(); }
  // A copy would write the same section again from its own destructor.
  CMyMenuStore(const CMyMenuStore&) = delete;
  CMyMenuStore& operator=(const CMyMenuStore&) = delete;

  // Only group and file count: the same screen may lie in two groups, but not twice in one,
  // whatever its title or index.
  bool Contains(const st_mymenu& item) const {
    return std::any_of(items_.begin(), items_.end(), [&](const st_mymenu& i) {
      return i.group == item.group && std::strncmp(i.file, item.file, sizeof i.file) == 0;
    });
  }
  // Returns 0 for a duplicate and leaves the store untouched. The caller sets the index, which has
  // to be the group's present count to keep the numbering closed.
  int Add(const st_mymenu& item) {
    if (Contains(item)) return 0;
    items_.push_back(item);
    Sort();
    Keep();
    return 1;
  }
  // The item must match in every byte, index and title included, so a button's copy has to be kept
  // in step with the store to be removable.
  int Remove(const st_mymenu& item) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [&](const st_mymenu& i) { return std::memcmp(&i, &item, sizeof i) == 0; });
    if (found == items_.end()) return 0;
    items_.erase(found);
    Sort();
    // Closes the gap, since the constructor stops reading at the first missing index. Removing 1
    // from 0, 1, 2, 3 leaves 0, 2, 3, which become 0, 1, 2 in sorted order.
    int32_t next = 0;
    for (st_mymenu& i : items_)
      if (i.group == item.group) i.index = next++;
    Keep();
    return 1;
  }
  // Hands out copies in index order, so a caller may change the store while it walks them.
  std::vector<st_mymenu> Group(int group) const {
    std::vector<st_mymenu> out;
    for (const st_mymenu& i : items_)
      if (i.group == group) out.push_back(i);
    return out;
  }
  int Count(int group) const { return static_cast<int>(Group(group).size()); }
  void Swap(int g1, int i1, int g2, int i2) {
    // Both items are looked up before either index changes; otherwise the second search could find
    // the item just renumbered. The pointers hold only until Sort moves the items.
    st_mymenu* a = Find(g1, i1);
    st_mymenu* b = Find(g2, i2);
    if (a) a->index = i2;
    if (b) b->index = i1;
    Sort();
    Keep();
  }

 private:
  // The items into the user's configuration at each change, which the
  // configuration writes to its file soon after: a killed program keeps
  // the bar as the user left it.
  void Keep() const {
    // Clears the section first, or the keys of a shortened group's old last item would stay and be
    // read back at the next start.
    DeleteSection(section_.c_str());
    for (const st_mymenu& item : items_) {
      SetCfgValue(section_.c_str(), Key(item.group, item.index, "TITLE").c_str(), item.title);
      SetCfgValue(section_.c_str(), Key(item.group, item.index, "FILE").c_str(), item.file);
    }
  }
  st_mymenu* Find(int group, int index) {
    for (st_mymenu& i : items_)
      if (i.group == group && i.index == index) return &i;
    return nullptr;
  }
  void Sort() { std::stable_sort(items_.begin(), items_.end(), Earlier); }

  std::string section_;
  std::vector<st_mymenu> items_;
};

namespace {

// "Res\mmu\" and the last four of the file name's digits, ".ico".
std::string MyMenuIconPath(const char* file) {
  std::string digits;
  for (const char* c = file; *c; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  // "ab123456.scr" gives "123456" and then "3456"; a name with four digits or fewer uses all it
  // has.
  if (digits.size() > 4) digits = digits.substr(digits.size() - 4);
  return std::string("Res\\mmu\\") + digits + ".ico";
}

// Reaches the store from any control in the bar's screen. The bar keeps ownership; the result is
// null until OnCreateMyMenu has attached the store, and callers check for that.
CMyMenuStore* StoreOf(IUXControl* scope) {
  Held<IUXControl> bar;
  if (!scrsystem::FindAs(scope, "ctlMyMenu", bar)) return nullptr;
  void* data = nullptr;
  bar->get_UsrData(&data);
  return static_cast<CMyMenuStore*>(data);
}

// The cast is unchecked, so ask only controls whose user data is an item or null. The button still
// owns the result.
st_mymenu* ItemOf(IUXControl* button) {
  void* data = nullptr;
  if (button) button->get_UsrData(&data);
  return static_cast<st_mymenu*>(data);
}

// Gives "gp03_00" for the first button of group 3. The name is the only way back to a button, so
// it must change whenever the index does.
std::string ButtonName(int group, int index) {
  char name[40];
  std::snprintf(name, sizeof name, "gp%02d_%02d", group, index);
  return name;
}

std::string GroupName(int group) {
  char name[40];
  std::snprintf(name, sizeof name, "gp_%02d", group);
  return name;
}

// Text that is empty or not a number counts as 0.
int Number(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*)) { return std::atoi(Property(control, get).c_str()); }

// The image path is the program folder's, as the engine's images are.
void LoadIcon(IUXControl* button, const st_mymenu& item) {
  BSTR path = SysAllocStringSjis(MyMenuIconPath(item.file));
  button->LoadImage(path, kIcon, kIcon);
  SysFreeString(path);
}

// Index 3 lands at 3 * 28 = 84 from the panel's top.
void Place(IUXControl* button, int index) { button->Move(0, index * kPitch, kButton, kButton, nullptr); }

// A button of the item in the panel.
void CreateMyMenuButton(IUXControl* panel, const st_mymenu& item) {
  Held<IUXContainer> container;
  if (!scrsystem::As(panel, IID_IUXContainer, container)) return;
  char tag[] = "button";
  BSTR name = SysAllocStringSjis(ButtonName(item.group, item.index));
  Held<IOleObject> made;
  container->CreateObjectEx(tag, name, 0, item.index * kPitch, kButton, kButton, &made);
  SysFreeString(name);
  Held<IUXControl> button;
  if (!made || !scrsystem::As(made.p, IID_IUXControl, button)) return;
  PutProperty(button.p, &IUXControl::put_Tooltip, item.title);
  PutProperty(button.p, &IUXControl::put_Value, ButtonName(item.group, item.index));
  PutProperty(button.p, &IUXControl::put_GDI, "toolbtn");
  LoadIcon(button.p, item);
  char click[] = "OnClick", clickHandler[] = "scrsystem::OnMyMenuItemClick";
  char destroy[] = "OnDestroy", destroyHandler[] = "scrsystem::OnMyMenuItemDestroy";
  button->LoadParam(click, clickHandler, nullptr);
  button->LoadParam(destroy, destroyHandler, nullptr);
  // The button owns this copy, apart from the store's; the destroy handler bound above deletes it.
  button->put_UsrData(new st_mymenu(item));
  button->ShowControl(VARIANT_TRUE);
}

// The button goes from its panel; its destroy handler frees its item.
int DeleteMyMenuButton(const std::string& name, IUXControl* scope) {
  Held<IUXControl> button;
  if (!scrsystem::FindAs(scope, name, button)) return 0;
  Held<IUXSiteObject> site;
  if (GetSiteObject(button.p, &site) && site) site->DestroyChild();
  return 1;
}

LONG ScrollPos(IUXControl* panel) {
  LONG p = 0;
  panel->GetScrollPos(2, &p);
  return p;
}

LONG Height(IUXControl* control) {
  RECT r{};
  control->GetCtrlRect(&r);
  return r.bottom - r.top;
}

void UpdateMyMenuArrows(IUXControl* scope, IUXControl* panel, int count) {
  // The panel's own height serves only when no outer window can be reached.
  LONG h = Height(panel);
  Held<IUXGateWay> gate;
  if (panel->GetGateCtrl(&gate) == S_OK && gate) h = Height(gate.p);
  const LONG p = ScrollPos(panel);
  Held<IUXControl> up, down;
  if (scrsystem::FindAs(scope, "btn_Up", up)) up->EnableControl(p > 0 ? VARIANT_TRUE : VARIANT_FALSE);
  // Down stays enabled while buttons remain below the visible room. With h = 375 the room is 280;
  // 12 buttons take 336, so at p = 54 the 282 left still exceed it, and at p = 81 the 255 left do
  // not.
  if (scrsystem::FindAs(scope, "btn_Dn", down))
    down->EnableControl(h - kBarRoom < count * kPitch - p ? VARIANT_TRUE : VARIANT_FALSE);
}

// The buttons after a deleted one move up a place and take its name.
int ShiftMyMenuButtons(IUXControl* scope, int from) {
  Held<IUXControl> current;
  if (!scrsystem::FindAs(scope, "cell_group", current)) return 0;
  // The count must already be the one after the deletion, as the drop handler sets it.
  const int group = Number(current.p, &IUXControl::get_Text), count = Number(current.p, &IUXControl::get_Value);
  // Goes upwards so that each name is free before it is taken. With index 1 gone and 3 left,
  // button 2 becomes 1, then 3 becomes 2.
  for (int j = from; j < count; ++j) {
    Held<IUXControl> button;
    if (!scrsystem::FindAs(scope, ButtonName(group, j + 1), button)) return 0;
    st_mymenu* item = ItemOf(button.p);
    if (!item) return 0;
    // Follows the renumbering Remove did in the store, so the button's copy matches its stored
    // item again.
    --item->index;
    Held<IUXSiteObject> site;
    if (GetSiteObject(button.p, &site) && site) {
      BSTR name = SysAllocStringSjis(ButtonName(group, item->index));
      site->put_Name(name);
      SysFreeString(name);
    }
    PutProperty(button.p, &IUXControl::put_Value, ButtonName(group, item->index));
    Place(button.p, item->index);
  }
  return 1;
}

void Refuse(IUXControl* bar, const std::string& sjisText) {
  MsgBox(bar, sjisText.c_str(), platform::Utf8ToSjis(kCaption).c_str(), 16);
}

}  // namespace

SCR_EXPORT int OnSizeMyMenu(IUXControl* sender);

SCR_EXPORT int OnMyMenuGroupClick(IUXControl* group) {
  Held<IUXControl> current, panel;
  if (!scrsystem::FindAs(group, "cell_group", current) || !scrsystem::FindAs(group, "cell_Pnl", panel)) return 0;
  // The old group and count are read before they are overwritten below, because the old buttons'
  // names are made from them.
  const int shown = Number(current.p, &IUXControl::get_Text), count = Number(current.p, &IUXControl::get_Value);
  for (int i = 0; i < count; ++i) DeleteMyMenuButton(ButtonName(shown, i), group);
  PutProperty(current.p, &IUXControl::put_Value, Property(group, &IUXControl::get_Value));
  PutProperty(current.p, &IUXControl::put_Text, Property(group, &IUXControl::get_Text));
  if (CMyMenuStore* store = StoreOf(group))
    for (const st_mymenu& item : store->Group(Number(group, &IUXControl::get_Text))) CreateMyMenuButton(panel.p, item);
  Held<IUXGateWay> gate;
  // The outer window is passed, not the group button, since OnSizeMyMenu measures the height of
  // its sender.
  if (group->GetGateCtrl(&gate) == S_OK && gate) OnSizeMyMenu(gate.p);
  SetFocus(current.p, TRUE);
  return 1;
}

SCR_EXPORT int OnCreateMyMenu(IUXControl* bar) {
  if (!bar) return 0;
  auto* store = new CMyMenuStore;
  for (int g = 1; g <= kGroups; ++g) {
    Held<IUXControl> button;
    if (!scrsystem::FindAs(bar, GroupName(g), button)) {
      // The bar does not own the store yet, so it is freed here; once attached below,
      // OnDestroyMyMenu frees it.
      delete store;
      return 0;
    }
    PutProperty(button.p, &IUXControl::put_Value, std::to_string(store->Count(g)));
  }
  // Must come before the group click, which finds the store through this user data.
  bar->put_UsrData(store);
  Held<IUXControl> first;
  if (!scrsystem::FindAs(bar, GroupName(1), first)) return 0;
  OnMyMenuGroupClick(first.p);
  return 1;
}

SCR_EXPORT int OnDestroyMyMenu(IUXControl* bar) {
  void* data = nullptr;
  if (bar) bar->get_UsrData(&data);
  // Deleting the store also saves the items a last time; deleting null does nothing.
  delete static_cast<CMyMenuStore*>(data);
  if (bar) bar->put_UsrData(nullptr);
  return 1;
}

// Appends the active screen to the shown group. A refusal still returns 1; 0 means that a control
// of the bar was not found.
SCR_EXPORT int AddMyMenu(IUXControl* bar) {
  Held<IUXControl> current, panel;
  if (!scrsystem::FindAs(bar, "cell_group", current) || !scrsystem::FindAs(bar, "cell_Pnl", panel)) return 0;
  const int count = Number(current.p, &IUXControl::get_Value), group = Number(current.p, &IUXControl::get_Text);
  Held<IUXMngFrame> frames;
  if (!scrsystem::FrameManager(frames)) return 1;
  Held<IViewObject> view;
  Held<IUXGateWay> screen;
  if (frames->GetActiveView(&view) != S_OK || !view || !scrsystem::As(view.p, IID_IUXGateWay, screen)) return 1;
  BSTR path = nullptr;
  screen->get_FilePath(&path);
  std::string file = SjisFromBSTR(path);
  SysFreeString(path);
  // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
  // name.
  file = file.substr(file.find_last_of("\\/") + 1);
  char title[100] = {};
  if (HWND window = scrsystem::WindowOf(screen.p)) GetWindowTextA(window, title, sizeof title);
  st_mymenu item{};
  item.group = group;
  item.index = count;
  Put(item.file, file);
  Put(item.title, title);
  struct stat info {};
  // A screen can be added only if an icon file exists for its number.
  if (file.empty() || stat(platform::NativePath(GetCurrentPath().str() + MyMenuIconPath(item.file)).c_str(), &info) != 0) {
    Refuse(bar, platform::Utf8ToSjis("マイメニューに追加出来ない画面です。"));
    return 1;
  }
  CMyMenuStore* store = StoreOf(bar);
  if (!store) return 1;
  // The store decides on duplicates before any button is made or count raised.
  if (!store->Add(item)) {
    Refuse(bar, GetString("ERR_1001").str());
    return 1;
  }
  CreateMyMenuButton(panel.p, item);
  Held<IUXControl> groupButton;
  if (!scrsystem::FindAs(bar, GroupName(group), groupButton)) return 0;
  // The group button keeps the count for later clicks on it, "cell_group" for the group now shown;
  // both must rise together.
  PutProperty(groupButton.p, &IUXControl::put_Value, std::to_string(count + 1));
  PutProperty(current.p, &IUXControl::put_Value, std::to_string(count + 1));
  Held<IUXGateWay> gate;
  if (bar->GetGateCtrl(&gate) == S_OK && gate) OnSizeMyMenu(gate.p);
  return 1;
}

SCR_EXPORT int OnMyMenuItemClick(IUXControl* button) {
  const st_mymenu* item = ItemOf(button);
  if (!item) return 1;
  const std::string path = GetCurrentPath().str() + "scr\\" + std::string(item->file, strnlen(item->file, sizeof item->file));
  Held<IUnknown> opened;
  OpenScreen(path.c_str(), &opened, nullptr);
  return 1;
}

SCR_EXPORT int OnMyMenuItemDestroy(IUXControl* button) {
  // Frees the button's own copy only; the stored item stays, so changing groups loses nothing.
  delete ItemOf(button);
  if (button) button->put_UsrData(nullptr);
  return 1;
}

namespace {

void SwapMyMenuButtons(IUXControl* scope, IUXControl* a, IUXControl* b) {
  CMyMenuStore* store = StoreOf(scope);
  st_mymenu* itemA = ItemOf(a);
  st_mymenu* itemB = ItemOf(b);
  if (!store || !itemA || !itemB) return;
  const std::string textA = Property(a, &IUXControl::get_Text), tipA = Property(a, &IUXControl::get_Tooltip);
  PutProperty(a, &IUXControl::put_Text, Property(b, &IUXControl::get_Text));
  PutProperty(a, &IUXControl::put_Tooltip, Property(b, &IUXControl::get_Tooltip));
  PutProperty(b, &IUXControl::put_Text, textA);
  PutProperty(b, &IUXControl::put_Tooltip, tipA);
  const int32_t indexA = itemA->index, indexB = itemB->index;
  const int32_t groupA = itemA->group, groupB = itemB->group;
  // The buttons keep their places and names and exchange contents. With a at 0 and b at 3, b's
  // item moves to a with index 0 and a's item to b with index 3, so each index still fits its
  // button.
  itemB->index = indexA;
  itemA->index = indexB;
  a->put_UsrData(itemB);
  b->put_UsrData(itemA);
  LoadIcon(a, *itemB);
  LoadIcon(b, *itemA);
  store->Swap(groupA, indexA, groupB, indexB);
}

}  // namespace

SCR_EXPORT int OnDropBtnInMyMenu(IUXControl* bar, ExportMsg* drop, intptr_t, IUXControl* dragged, IUXControl* target) {
  if (!dragged || !target) return 0;
  if (!drop || drop->pairs.empty()) {
    Refuse(bar, platform::Utf8ToSjis("マイメニューに追加出来ない画面です。"));
    return 0;
  }
  bool button = false;
  for (const auto& [key, value] : drop->pairs) {
    // The first known key decides what the drop means; this one adds the active screen and reports
    // 1 whatever AddMyMenu returned.
    if (key == "MYMENU") return AddMyMenu(bar), 1;
    if (key == "MYBTN") {
      button = true;
      break;
    }
  }
  if (!button) return 0;
  st_mymenu* from = ItemOf(dragged);
  st_mymenu* to = ItemOf(target);
  if (!from) return 1;
  const auto inRange = [](const st_mymenu* i) { return i->group >= 0 && i->group <= kGroups; };
  if (to && inRange(from) && inRange(to)) {
    SwapMyMenuButtons(bar, dragged, target);
    return 1;
  }
  // A target without an item counts only if it is the trash can; any other drop ends here without
  // a change.
  if (to || !inRange(from) || Property(target, &IUXControl::get_Param) != "TRASHCAN") return 1;
  Held<IUXControl> current, groupButton;
  if (!scrsystem::FindAs(bar, "cell_group", current) || !scrsystem::FindAs(bar, GroupName(from->group), groupButton))
    return 0;
  const int remaining = Number(groupButton.p, &IUXControl::get_Value) - 1;
  PutProperty(groupButton.p, &IUXControl::put_Value, std::to_string(remaining));
  PutProperty(current.p, &IUXControl::put_Value, std::to_string(remaining));
  // Copied because deleting the button runs its destroy handler, which frees what `from` points
  // to, while group and index are needed afterwards.
  const st_mymenu gone = *from;
  if (CMyMenuStore* store = StoreOf(bar)) store->Remove(gone);
  DeleteMyMenuButton(ButtonName(gone.group, gone.index), bar);
  // False for the last button: of 5, index 4 goes, 4 remain, and nothing has to move up.
  if (gone.index < remaining) {
    ShiftMyMenuButtons(bar, gone.index);
    bar->ShowControl(VARIANT_TRUE);
  }
  if (HWND window = scrsystem::WindowOf(bar)) InvalidateRect(window, nullptr, FALSE);
  return 1;
}

SCR_EXPORT int OnMyMenuBtnUpClick(IUXControl* sender) {
  Held<IUXControl> panel, current;
  if (!scrsystem::FindAs(sender, "cell_Pnl", panel)) return 0;
  const LONG p = ScrollPos(panel.p);
  if (p > 0) panel->OnUpdateScroll(2, p - kStep);
  const int count = scrsystem::FindAs(sender, "cell_group", current) ? Number(current.p, &IUXControl::get_Value) : 0;
  UpdateMyMenuArrows(sender, panel.p, count);
  return 1;
}

SCR_EXPORT int OnMyMenuBtnDownClick(IUXControl* sender) {
  Held<IUXControl> panel, current;
  if (!scrsystem::FindAs(sender, "cell_group", current) || !scrsystem::FindAs(sender, "cell_Pnl", panel)) return 0;
  const LONG h = Height(panel.p), p = ScrollPos(panel.p);
  const int n = Number(current.p, &IUXControl::get_Value);
  if (n * kPitch > h) {
    // Stops scrolling near the end of the list. With 12 buttons and h = 280 the test is 28 - p >
    // -27, so p = 54 still moves to 81 and 81 stays.
    if (n * kPitch - kPitch - h - p > -kStep) panel->OnUpdateScroll(2, p + kStep);
    UpdateMyMenuArrows(sender, panel.p, n);
  }
  return 1;
}

SCR_EXPORT int OnSizeMyMenu(IUXControl* sender) {
  Held<IUXControl> panel, current, up, down;
  if (!scrsystem::FindAs(sender, "cell_Pnl", panel) || !scrsystem::FindAs(sender, "cell_group", current) ||
      !scrsystem::FindAs(sender, "btn_Up", up) || !scrsystem::FindAs(sender, "btn_Dn", down))
    return 0;
  const LONG h = Height(sender), p = ScrollPos(panel.p);
  const int n = Number(current.p, &IUXControl::get_Value);
  // The empty room below the last button at the present scroll position; zero or less means that
  // nothing has to move.
  const LONG excess = h + p - n * kPitch - kBarRoom;
  // Scrolls back by whole steps to fill that room. An excess of 70 at p = 81 makes two steps, 54,
  // and ends at 27; the position never falls below 0.
  if (excess > 0) panel->OnUpdateScroll(2, std::max<LONG>(0, p - (excess / kStep) * kStep));
  UpdateMyMenuArrows(sender, panel.p, n);
  return 1;
}
