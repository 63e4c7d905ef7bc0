// The chart tabs of a multi-chart screen: one chart page per item of a tab
// control. A tab is added (on the first pair of the symbol list when asked)
// or the selected one deleted, on a button or on the chart's own notices
// relayed as a user message; the user picks a tab from a list of radio rows
// in a dialog or in a pop-up of the screen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HandlerCommon.h"
#include "scrchart/ChartUtil.h"
#include "scrchart/ScreenHelpers.h"
#include "zb_ctl/ChildControls.h"
#include "zb_eng/IUXContainer.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ComStr.h"

SCR_EXPORT int OnAddNewTab(IUXControl* sender);
SCR_EXPORT int OnDelCurTab(IUXControl* sender);

namespace {

using namespace scrchart;
using zb_ctl::Held;

constexpr intptr_t kNoticeRelay = 1024;
// A row's "top" setting has room for four digits.
constexpr LONG kMostRowTop = 9999;

IUXCtlTab* TabNamed(IUXControl* sender, const std::string& name) {
  IUXCtlTab* tab = nullptr;
  if (!sender || !GetControl<IUXCtlTab>(sender, name.c_str(), &tab)) return nullptr;
  return tab;
}

IUXCtlTab* TabUpward(IUXControl* sender, const std::string& name) {
  Held<IUXControl> control;
  if (!FindControlUpward(sender, &control, name.c_str()) || !control) return nullptr;
  return Ask<IUXCtlTab>(control.p, IID_IUXCtlTab);
}

void SetItemText(IUXCtlTab* tab, LONG index, const std::string& text) {
  BSTR wide = SysAllocStringSjis(text);
  tab->SetItemText(index, wide);
  SysFreeString(wide);
}

// The sender's lower-left corner on the screen.
POINT AnchorOf(IUXControl* sender) {
  RECT area{};
  sender->GetCtrlRect(&area);
  POINT at{area.left, area.bottom};
  if (HWND window = WindowOfObject(sender)) ClientToScreen(window, &at);
  return at;
}

LONG HeightOf(IUXControl* control) {
  RECT r{};
  control->GetCtrlRect(&r);
  return r.bottom - r.top;
}

LONG WidthOf(IUXControl* control) {
  RECT r{};
  if (control) control->GetCtrlRect(&r);
  return r.right - r.left;
}

void Setting(IUXControl* control, const std::string& name, const std::string& value) {
  std::string key = name, text = value;
  control->LoadParam(key.data(), text.data(), nullptr);
}

// What the list steps share: the sender's texts, its anchor, the tab
// control, its item texts and the selected index.
struct TabList {
  std::vector<std::string> extra, param;
  POINT at{0, 0};
  Held<IUXCtlTab> tab;
  std::vector<std::string> items;
  LONG selected = -1;
  bool single = false;
};

// Steps 1 to 4 of both lists: false without the tab control or items.
bool ReadTabList(IUXControl* sender, TabList* list) {
  if (!sender) return false;
  list->extra = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  list->param = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  list->at = AnchorOf(sender);
  list->tab.p = TabUpward(sender, FieldOr(list->extra, 0));
  if (!list->tab) return false;
  CComStr texts;
  if (list->tab->GetItemList(&texts) != S_OK) return false;
  const std::string joined = texts.getData();
  list->single = joined.find('|') == std::string::npos;
  list->items = PositionalFields(joined);
  if (list->tab->get_Selected(&list->selected) != S_OK) list->selected = -1;
  return true;
}

// One radio row per tab item in the container, stacked from the top with
// the sender's height; the selected item's row is marked. The rows' height
// altogether.
LONG MakeRows(IUXControl* sender, IUXControl* container, const TabList& list, const std::string& extraData) {
  Held<IUXContainer> inner;
  inner.p = QueryContainer(container);
  if (!inner) return 0;
  const LONG rowHeight = HeightOf(sender);
  const LONG width = WidthOf(container);
  LONG y = 0;
  for (size_t i = 0; i < list.items.size(); ++i, y += rowHeight) {
    if (y > kMostRowTop) {
      WriteLog(0, "scrchart", "MakeRows", __LINE__, "Fail! a row at top %ld does not fit its setting: %zu rows shown",
               static_cast<long>(y), i);
      break;
    }
    char tag[] = "radio";
    BSTR name = SysAllocStringSjis(list.items[i]);
    Held<IOleObject> made;
    inner->CreateObjectEx(tag, name, 0, y, 200, rowHeight, &made);
    SysFreeString(name);
    Held<IUXControl> row;
    row.p = QueryControl(made.p);
    if (!row) continue;
    Setting(row.p, "top", std::to_string(y));
    Setting(row.p, "width", std::to_string(width));
    Setting(row.p, "height", std::to_string(rowHeight));
    Setting(row.p, "command-id", "IDOK");
    if (!extraData.empty()) Setting(row.p, "extra-data", extraData);
    PutControlText(row.p, &IUXControl::put_GDI, "radio");
    if (!FieldOr(list.param, 0).empty()) Setting(row.p, list.param[0], FieldOr(list.param, 1));
    PutControlText(row.p, &IUXControl::put_Value, std::to_string(i));
    PutControlText(row.p, &IUXControl::put_Text, list.items[i]);
    if (static_cast<LONG>(i) == list.selected) {
      Held<IUXCtlRadio> radio;
      radio.p = Ask<IUXCtlRadio>(row.p, IID_IUXCtlRadio);
      if (radio) radio->put_Checked(VARIANT_TRUE);
    }
    row->ShowControl(VARIANT_TRUE);
  }
  return y;
}

// The index a list row's value names; -1 for none.
long ChosenIndex(const std::string& value) {
  long index = -1;
  ParseLongText(value.c_str(), &index);
  return index;
}

// A control of the sender's screen named by a field runs `handler`.
void RunOn(IUXControl* sender, const std::string& name, int (*handler)(IUXControl*)) {
  Held<IUXControl> control;
  control.p = NamedControl(sender, name);
  if (control) handler(control.p);
}

}  // namespace

SCR_EXPORT int OnGCBlockMsg(IUXControl* sender, intptr_t, intptr_t, intptr_t wParam, intptr_t lParam) {
  if (!sender || wParam != kNoticeRelay) return 1;
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_Param));
  if (lParam == 4) RunOn(sender, FieldOr(fields, 0), OnAddNewTab);
  if (lParam == 5) RunOn(sender, FieldOr(fields, 1), OnDelCurTab);
  return 1;
}

SCR_EXPORT int OnAddNewTab(IUXControl* sender) {
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  Held<IUXCtlTab> tab;
  tab.p = TabNamed(sender, FieldOr(fields, 0));
  if (!tab) return 0;
  const std::string text = FieldOr(fields, 1);
  BSTR wide = SysAllocStringSjis(text);
  LONG index = -1;
  const HRESULT added = tab->AddItem(wide, nullptr, &index);
  SysFreeString(wide);
  if (added != S_OK || index < 0) return 1;
  tab->put_Selected(index);
  if (std::atoi(FieldOr(fields, 2).c_str()) == 0) {
    SetItemText(tab.p, index, text);
    return 1;
  }
  _ST_FXCODE first{};
  Held<IUXControl> page;
  if (!GetFirstSymbol(&first) || tab->GetItem(index, &page) != S_OK || !page) {
    SetItemText(tab.p, index, text);
    return 1;
  }
  // The record's code field starts at its third byte.
  const char* record = reinterpret_cast<const char*>(&first);
  const std::string code(record + 2, strnlen(record + 2, sizeof first - 2));
  SetItemText(tab.p, index, code);
  Held<IUXGateWay> gate;
  gate.p = Ask<IUXGateWay>(page.p, IID_IUXGateWay);
  if (gate) SendExport(gate.p, 0, "scode", code);
  return 1;
}

SCR_EXPORT int OnDelCurTab(IUXControl* sender) {
  const std::vector<std::string> fields = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  Held<IUXCtlTab> tab;
  tab.p = TabNamed(sender, FieldOr(fields, 0));
  LONG selected = -1;
  if (!tab || tab->get_Selected(&selected) != S_OK) return 0;
  // The tab control keeps its last item itself.
  tab->DelItem(selected);
  return 1;
}

// The tab strip scrolls by itself.
SCR_EXPORT int OnScrollTabLeft(IUXControl*) { return 1; }
SCR_EXPORT int OnScrollTabRight(IUXControl*) { return 1; }

SCR_EXPORT int OnShowTabList(IUXControl* sender) {
  TabList list;
  if (!ReadTabList(sender, &list)) return 0;
  if (list.single) return 1;
  Held<IUnknown> frame;
  if (!OpenScreenFrame(&frame, FieldOr(list.extra, 1).c_str(), sender) || !frame) return 0;
  Held<IUXControl> dialog;
  dialog.p = QueryControl(frame.p);
  if (!dialog) return 0;
  MakeRows(sender, dialog.p, list, "");
  if (HWND window = WindowOfObject(frame.p))
    SetWindowPos(window, nullptr, list.at.x + 100, list.at.y + 3, WidthOf(dialog.p), 400,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  RunDialog(frame.p, "", nullptr);
  const std::string chosen = ControlText(dialog.p, &IUXControl::get_Value);
  if (!chosen.empty() && ChosenIndex(chosen) >= 0) list.tab->put_Selected(ChosenIndex(chosen));
  return 1;
}

SCR_EXPORT int OnSelChgTab(IUXControl* sender) {
  Held<IUXControl> parent;
  if (!sender || sender->GetParentCtrl(&parent) != S_OK || !parent) return 0;
  PutControlText(parent.p, &IUXControl::put_Value, ControlText(sender, &IUXControl::get_Value));
  if (HWND window = WindowOfObject(parent.p)) PostMessage(window, WM_CLOSE, 0, 0);
  return 1;
}

SCR_EXPORT int OnShowTabListOnPopup(IUXControl* sender) {
  TabList list;
  if (!ReadTabList(sender, &list)) return 0;
  if (list.single) return 1;
  Held<IUXControl> named;
  named.p = NamedControl(sender, FieldOr(list.extra, 2));
  Held<IUXCtlPopup> popup;
  popup.p = Ask<IUXCtlPopup>(named.p, IID_IUXCtlPopup);
  if (!popup) return 1;
  DeleteChildCtrl(popup.p);
  const LONG height = MakeRows(sender, popup.p, list, FieldOr(list.extra, 0) + "|");
  PutControlText(popup.p, &IUXControl::put_Value, "");
  if (HWND window = WindowOfObject(popup.p))
    SetWindowPos(window, nullptr, list.at.x, list.at.y + 3, WidthOf(popup.p), height + 5, SWP_NOZORDER | SWP_NOOWNERZORDER);
  popup->ShowPopup(sender, nullptr);
  return 1;
}

SCR_EXPORT int OnSelChgTabOnPopup(IUXControl* sender) {
  const std::vector<std::string> extra = PositionalFields(ControlText(sender, &IUXControl::get_ExtraData));
  Held<IUXCtlTab> tab;
  tab.p = TabNamed(sender, FieldOr(extra, 0));
  const std::string value = ControlText(sender, &IUXControl::get_Value);
  if (tab && !value.empty() && ChosenIndex(value) >= 0) tab->put_Selected(ChosenIndex(value));
  return 1;
}
