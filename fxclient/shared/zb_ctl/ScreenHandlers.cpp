// The host of the order object, the streaming order buttons, the page
// navigator of list screens, the account field and the web-browser host.
#include "zb_ctl/ScreenHandlers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/com/oleinplace.h"
#include "platform/win.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXWindow.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_xctl/ZBFXOrder.h"

namespace zb_ctl::hosts {

namespace {

// Answers host events by finding sibling controls by name and writing their values. In a page
// navigator the buttons and the combo only change the page control's value; OnUpdateCurrentPage
// passes the page on to the parent, the buttons and the combo, and OnChgLastPage refills the combo
// and goes back to page 1. A list's second navigator uses the same names with "2" appended. The
// order object is created here and kept in its host's UsrData, which owns one reference until the
// destroy handler releases it.
std::string ValueText(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Value(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

// The string stays this function's own, as COM has it for input arguments, so it is freed after
// the call.
void SetValueText(IUXControl* control, const std::string& value) {
  BSTR text = SysAllocStringSjis(value);
  control->put_Value(text);
  SysFreeString(text);
}

std::string ParamText(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Param(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

std::string ExtraText(IUXControl* control) {
  BSTR text = nullptr;
  control->get_ExtraData(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

// Gives null for a null control and for one that does not offer IOleWindow.
HWND WindowOfControl(IUXControl* control) {
  IOleWindow* window = nullptr;
  HWND hwnd = nullptr;
  if (control && control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window) {
    window->GetWindow(&hwnd);
    window->Release();
  }
  return hwnd;
}

// The controls of one page navigator.
struct Navigator {
  // Each handler fills just the members it needs. The value of last is the page count; lastButton
  // is the button that jumps there, and its value records the count OnChgLastPage applied.
  Held<IUXControl> page, last, first, previous, next, lastButton;
  Held<IUXCtlCombo> combo;
};

// The navigator that the firing control's Param selects: "2", the second.
std::string NavigatorName(IUXControl* firing, const char* base) {
  // With Param "2", "ctl_Page" becomes "ctl_Page2"; with another Param the base name stands.
  return std::string(base) + (ParamText(firing) == "2" ? "2" : "");
}

// A value that does not start with a number counts as page 0.
int PageOf(IUXControl* control) { return std::atoi(ValueText(control).c_str()); }

// The page control of the navigator, set to `page` when it differs.
int MovePage(IUXControl* firing, const std::function<int(int page, int pages)>& target) {
  Held<IUXControl> page, last;
  if (!GetControl(firing, NavigatorName(firing, "ctl_Page").c_str(), &page.p) ||
      !GetControl(firing, NavigatorName(firing, "ctl_LastPage").c_str(), &last.p))
    return 0;
  const int current = PageOf(page.p), pages = PageOf(last.p);
  // The callback only picks the page. On page 3 of 7 the next button gets 4 and "4" is written; on
  // page 7 it gets 7 back, nothing is written and the result is still 1.
  const int wanted = target(current, pages);
  // The last page takes over the count's own text instead of a newly formatted number.
  if (wanted != current) SetValueText(page.p, wanted == pages ? ValueText(last.p) : std::to_string(wanted));
  return 1;
}

}  // namespace

}  // namespace zb_ctl::hosts

using namespace zb_ctl::hosts;
using zb_ctl::Held;

extern "C" {

int OnCreateZBFXOrder(IUXControl* control) {
  if (!control) return 1;
  IZBFXOrder* order = nullptr;
  const HRESULT hr =
      CoCreateInstance(CLSID_ZBFXOrder, nullptr, CLSCTX_INPROC_SERVER, IID_IZBFXOrder, reinterpret_cast<void**>(&order));
  if (FAILED(hr) || !order) {
    WriteLog(3, "zb_ExControl", "OnCreateZBFXOrder", __LINE__, "CoCreateInstance fail. CLSID_ZBFXOrder. err(%d)",
             static_cast<int>(hr));
    return 1;
  }
  order->SetWindowH(WindowOfControl(control));
  // Creation gave one reference and this makes two; the Release after the store leaves one, which
  // belongs to UsrData.
  order->AddRef();
  control->put_UsrData(static_cast<void*>(order));
  order->Release();
  return 1;
}

int OnDestroyZBFXOrder(IUXControl* control) {
  void* data = nullptr;
  if (control) control->get_UsrData(&data);
  if (!data) {
    WriteLog(3, "zb_ExControl", "OnDestroyZBFXOrder", __LINE__, "Destroy fail. CLSID_ZBFXOrder. pIOrder is NULL.");
    return 1;
  }
  // Gives back the reference OnCreateZBFXOrder left in UsrData.
  static_cast<IZBFXOrder*>(data)->Release();
  return 1;
}

int OnEnableStreamBtns(IUXControl* scope, intptr_t enable, const char* reason) {
  Held<IUXControl> table;
  // A table that already carries extra text is left alone, and its buttons with it.
  if (!GetControl(scope, "mtbl", &table.p) || !ExtraText(table.p).empty()) return 0;
  Held<IUXGateWay> panel;
  if (!GetControl(scope, "odrStrm", &panel.p)) return 0;
  // A null reason clears the text on both buttons.
  const std::string text = reason ? reason : "";
  for (const char* name : {"btn_Buy", "btn_Sell"}) {
    Held<IUXCtlButton> button;
    // The buttons are looked up from the odrStrm panel, not from the scope. If one is missing the
    // table's state stays unchanged, as it is switched last.
    if (!GetControl(static_cast<IUXControl*>(panel.p), name, &button.p)) return 0;
    BSTR wide = SysAllocStringSjis(text);
    button->put_ExtraData(wide);
    SysFreeString(wide);
  }
  // VARIANT_TRUE is -1, so the flag is translated and not passed on as it came.
  table->EnableControl(enable ? VARIANT_TRUE : VARIANT_FALSE);
  return 1;
}

int OnPageFirstLBtnClick(IUXControl* control) {
  // A page below 1 is left as it is, not raised to 1.
  return MovePage(control, [](int page, int) { return page > 1 ? 1 : page; });
}

int OnPageLBtnClick(IUXControl* control) {
  return MovePage(control, [](int page, int) { return page > 1 ? page - 1 : page; });
}

int OnPageRBtnClick(IUXControl* control) {
  return MovePage(control, [](int page, int pages) { return page < pages ? page + 1 : page; });
}

int OnPageLastRBtnClick(IUXControl* control) {
  return MovePage(control, [](int, int pages) { return pages; });
}

int OnSelPage(IUXControl* control) {
  Held<IUXControl> page;
  if (!control || !GetControl(control, NavigatorName(control, "ctl_Page").c_str(), &page.p)) return 0;
  const std::string chosen = ValueText(control);
  // Compared as numbers, so choosing the page already shown writes nothing.
  if (std::atoi(chosen.c_str()) != PageOf(page.p)) SetValueText(page.p, chosen);
  return 1;
}

int OnUpdateCurrentPage(IUXControl* control, BSTR* value) {
  if (!control) return 0;
  Held<IUXControl> parent;
  if (control->GetParentCtrl(&parent.p) != S_OK || !parent) return 0;
  Navigator n;
  // All the lookups come before the first change, so a missing control leaves the navigator as it
  // was.
  if (!GetControl(control, NavigatorName(control, "ctl_LastPage").c_str(), &n.last.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PagecmbPage").c_str(), &n.combo.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PageFLBtn").c_str(), &n.first.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PageLBtn").c_str(), &n.previous.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PageRBtn").c_str(), &n.next.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PageLRBtn").c_str(), &n.lastButton.p))
    return 0;
  // The text passed with the event wins; without one the control's own value is read.
  const std::string text = value && *value ? SjisFromBSTR(*value) : ValueText(control);
  const int page = std::atoi(text.c_str());
  // Events are locked around the write, so the parent's value follows the page without raising its
  // own change.
  parent->LockEvent(VARIANT_TRUE);
  SetValueText(parent.p, text);
  parent->LockEvent(VARIANT_FALSE);
  // All four are enabled first and the useless ones disabled after. On page 1 of 1 both tests hold
  // and all four end up disabled.
  for (IUXControl* button : {n.first.p, n.previous.p, n.next.p, n.lastButton.p}) button->EnableControl(VARIANT_TRUE);
  if (page == 1) {
    n.first->EnableControl(VARIANT_FALSE);
    n.previous->EnableControl(VARIANT_FALSE);
  }
  if (page == PageOf(n.last.p)) {
    n.next->EnableControl(VARIANT_FALSE);
    n.lastButton->EnableControl(VARIANT_FALSE);
  }
  n.combo->LockEvent(VARIANT_TRUE);
  // The combo counts from 0: page 3 is entry 2, and a page below 1 selects entry 0.
  n.combo->put_Selected(page < 1 ? 0 : page - 1);
  n.combo->LockEvent(VARIANT_FALSE);
  return 1;
}

int OnChgLastPage(IUXControl* control, BSTR* value) {
  if (!control) return 0;
  Navigator n;
  if (!GetControl(control, NavigatorName(control, "ctl_PageLRBtn").c_str(), &n.lastButton.p) ||
      !GetControl(control, NavigatorName(control, "ctl_PagecmbPage").c_str(), &n.combo.p) ||
      !GetControl(control, NavigatorName(control, "ctl_Page").c_str(), &n.page.p))
    return 0;
  const std::string text = value && *value ? SjisFromBSTR(*value) : ValueText(control);
  const int pages = std::atoi(text.c_str());
  // An unchanged count keeps the list and the user's page. The test for an empty value tells a
  // button never filled, which also reads as 0, from a real count of 0.
  if (pages == PageOf(n.lastButton.p) && !ValueText(n.lastButton.p).empty()) return 1;
  SetValueText(n.lastButton.p, text);
  n.combo->RemoveAll();
  for (int b = 1; b <= pages; ++b) {
    char item[32];
    // Page 2 of 5 is shown as "2/ 5" and carries the value "2".
    std::snprintf(item, sizeof item, "%d/ %d", b, pages);
    BSTR shown = SysAllocStringSjis(item);
    BSTR number = SysAllocStringSjis(std::to_string(b));
    n.combo->AddItem(shown, number);
    SysFreeString(shown);
    SysFreeString(number);
  }
  // Events are locked because this selection is not the user's choice of a page.
  n.combo->LockEvent(VARIANT_TRUE);
  n.combo->put_Selected(0);
  n.combo->LockEvent(VARIANT_FALSE);
  // The page's own update handler sets the buttons for the new count.
  SetValueText(n.page.p, "1");
  return 1;
}

int OnGetAccID(IUXControl* control) {
  if (!control) return 1;
  char account[32] = {};
  Get_accountId(account);
  // Cuts the account to its first 12 characters.
  account[12] = '\0';
  SetValueText(control, account);
  return 1;
}

int WebBrows_ChgRect(IUXControl* control, intptr_t left, intptr_t top, intptr_t width, intptr_t height) {
  IOleObject* child = GetChildOleObj(control);
  if (!child) return 1;
  IOleInPlaceObject* inPlace = nullptr;
  if (child->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)) == S_OK && inPlace) {
    // The rectangle wants edges, not sizes: left 10 and width 300 give right 310.
    const RECT rect{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                    static_cast<LONG>(top + height)};
    inPlace->SetObjectRects(&rect, nullptr);
    inPlace->Release();
  }
  return 1;
}

}  // extern "C"
