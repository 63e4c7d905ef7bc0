// The handlers of the quantity and price fields: attaching the numeric
// edits, the spin buttons, the field's default price, and the number
// format or maximum a symbol gives the field.
#include "zb_ctl/SpinHandlers.h"

#include <cstring>
#include <string>

#include "ControlText.h"
#include "platform/com/oleinplace.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SpinEdits.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using zb_ctl::Held;
using zb_ctl::ParentOf;

std::string ValueOf(IUXControl* control, zb_ctl::TextGetter get) { return zb_ctl::ControlText(control, get); }
std::string Value(IUXControl* control) { return ValueOf(control, &IUXControl::get_Value); }
void PutValue(IUXControl* control, const std::string& text) {
  zb_ctl::SetControlText(control, &IUXControl::put_Value, text);
}

IUXCtlTable* TableOf(IUXControl* control) {
  IUXCtlTable* table = nullptr;
  if (control) control->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table));
  return table;
}

// The window of cell (0, 0) of a spin table.
HWND EditWindowOf(IUXControl* table) {
  Held<IUXCtlTable> t;
  t.p = TableOf(table);
  if (!t) return nullptr;
  Held<IUnknown> cell;
  if (t->GetCell(0, 0, &cell) != S_OK || !cell) return nullptr;
  Held<IOleWindow> window;
  HWND hwnd = nullptr;
  if (cell->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window)
    window->GetWindow(&hwnd);
  return hwnd && ::IsWindow(hwnd) ? hwnd : nullptr;
}

IUXControl* CellOf(IUXControl* table) {
  Held<IUXCtlTable> t;
  t.p = TableOf(table);
  if (!t) return nullptr;
  Held<IUnknown> cell;
  IUXControl* control = nullptr;
  if (t->GetCell(0, 0, &cell) == S_OK && cell) cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  return control;
}

template <class Edit>
int Attach(IUXControl* cell) {
  if (!cell) return 1;
  Held<IOleWindow> window;
  HWND hwnd = nullptr;
  if (cell->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) != S_OK || !window ||
      window->GetWindow(&hwnd) != S_OK || !hwnd || !::IsWindow(hwnd))
    return 1;
  Held<IUXControl> parent;
  parent.p = ParentOf(cell);
  if (!parent) return 1;
  BSTR param = nullptr;
  if (parent->get_Param(&param) != S_OK) return 1;
  const std::string settings = SjisFromBSTR(param);
  SysFreeString(param);
  auto* edit = new Edit;
  if (!edit->SubclassWindow(hwnd)) {
    delete edit;
    return 1;
  }
  ::SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  edit->SetLimitText(static_cast<UINT>(CUXCtlNumEdit::kMaxFormatted));
  if (!settings.empty()) edit->ApplySettings(settings);
  edit->SetParentCtrl(parent.p);
  // The table and its edit hold one value from the start: a value the
  // screen gave the table before its edit was made goes into the edit (or
  // is refused there, and the table follows), else the edit's text into
  // the table.
  if (const std::string value = Value(parent.p); !value.empty()) {
    edit->SetWindowText(value.c_str());
  } else {
    CString text;
    edit->GetWindowText(text);
    PutValue(parent.p, static_cast<const char*>(text));
  }
  return 1;
}

// The field's default price from the screen's price record: 0 or more
// with its decimals, or -1 when there is none.
int64_t DefaultPrice(IUXControl* table, int* decimals) {
  Held<IUXControl> price;
  if (!GetControl(table, "ctlPrice", &price.p)) {
    Held<IUXGateWay> gate;
    if (table->GetGateCtrl(&gate.p) != S_OK || !gate) return -1;
    if (!GetControl(static_cast<IUXControl*>(gate.p), "ctlPrice", &price.p)) {
      Held<IUXGateWay> outer;
      if (gate->GetParentGate(&outer.p) != S_OK || !outer) return -1;
      if (!GetControl(static_cast<IUXControl*>(outer.p), "ctlPrice", &price.p)) return -1;
    }
  }
  void* data = nullptr;
  if (price->get_UsrData(&data) != S_OK || !data) return -1;
  const auto* record = static_cast<const unsigned char*>(data);
  std::string extra = ValueOf(table, &IUXControl::get_ExtraData);
  extra = extra.substr(0, extra.find('|'));
  int selector = 0;
  Held<IUXControl> chooser;
  if (!extra.empty() && GetControl(table, extra.c_str(), &chooser.p))
    selector = std::atoi(ValueOf(chooser.p, &IUXControl::get_ExtraData).c_str());
  int64_t value = 0;
  std::memcpy(&value, record + (selector == 1 ? 27 : selector == 2 ? 36 : 10), sizeof value);
  int32_t places = 0;
  std::memcpy(&places, record + 45, sizeof places);
  *decimals = places;
  return value;
}

// Writes the default price into an empty field; true when it did.
bool FillWithDefault(IUXControl* table, bool decimalsNeeded) {
  if (!Value(table).empty()) return false;
  int decimals = 0;
  const int64_t price = DefaultPrice(table, &decimals);
  if (price < 0) return false;
  if (price == 0) {
    PutValue(table, "0");
    return true;
  }
  if (decimalsNeeded && decimals <= 0) return true;
  char text[100];
  SetDotPoint(text, price, decimals);
  PutValue(table, text);
  return true;
}

void SendToEdit(IUXControl* table, UINT message, WPARAM wParam) {
  if (HWND edit = EditWindowOf(table)) ::SendMessage(edit, message, wParam, 0);
}

void CaptureFor(IUXControl* button, BOOL capture) {
  Held<IOleObject> ole;
  if (button->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole.p)) != S_OK || !ole) return;
  Held<IOleClientSite> site;
  if (ole->GetClientSite(&site.p) != S_OK || !site) return;
  Held<IOleInPlaceSiteWindowless> windowless;
  if (site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&windowless.p)) == S_OK && windowless)
    windowless->SetCapture(capture);
}

bool StepsUp(IUXControl* button) { return ValueOf(button, &IUXControl::get_Param) == "INC"; }

}  // namespace

namespace zb_ctl {

void GiveNumberFormat(IUXControl* table, int32_t digits, int32_t decimals, int32_t unit) {
  const int32_t format[3] = {digits, decimals, unit};
  if (table) SendToEdit(table, CUXCtlNumEdit::kSetFormat, reinterpret_cast<WPARAM>(format));
}

}  // namespace zb_ctl

extern "C" {

int OnSubClassSpinEditVer0(IUXControl* control) { return Attach<CUXCtlSpinEdit>(control); }
int OnSubClassSpinEditVer2(IUXControl* control) { return Attach<CUXCtlSpinEditBoxEx>(control); }
int OnSubClassSpinEdit(IUXControl* control) { return Attach<CUXCtlSpinEditNew>(control); }
int OnSubClassEditPrice(IUXControl* control) { return Attach<CUXCtlEditPrice>(control); }

int OnSpinBtnDown(IUXControl* control) {
  Held<IUXControl> table;
  table.p = ParentOf(control);
  if (!table) return 1;
  if (FillWithDefault(table.p, false)) return 1;
  HWND edit = EditWindowOf(table.p);
  if (!edit) return 1;
  CaptureFor(control, TRUE);
  ::SendMessage(edit, CUXCtlNumEdit::kSpinPress, StepsUp(control) ? 1 : 0, 0);
  return 1;
}

int OnSpinBtnUp(IUXControl* control) {
  Held<IUXControl> table;
  table.p = ParentOf(control);
  if (!table) return 1;
  HWND edit = EditWindowOf(table.p);
  if (!edit) return 1;
  CaptureFor(control, FALSE);
  ::SendMessage(edit, CUXCtlNumEdit::kSpinRelease, 0, 0);
  return 1;
}

int OnSpinBtnDblClick(IUXControl* control) {
  Held<IUXControl> table;
  table.p = ParentOf(control);
  if (table) SendToEdit(table.p, CUXCtlNumEdit::kSpinDblClick, StepsUp(control) ? 1 : 0);
  return 1;
}

int OnSetPriceSpinEdt(IUXControl* control) {
  if (control) FillWithDefault(control, true);
  return 1;
}

int OnUpdateSpinValue(IUXControl* control) {
  if (!control) return 1;
  Held<IUXControl> cell;
  cell.p = CellOf(control);
  if (!cell) return 1;
  cell->LockEvent(VARIANT_TRUE);
  PutValue(cell.p, Value(control));
  cell->LockEvent(VARIANT_FALSE);
  return 1;
}

int OnChgSpinEdit(IUXControl* control) {
  Held<IUXControl> parent;
  parent.p = ParentOf(control);
  if (parent) PutValue(parent.p, Value(control));
  return 1;
}

int OnSetEditPriceValue(IUXControl* control) {
  Held<IUXControl> parent;
  parent.p = ParentOf(control);
  if (!parent) return 1;
  const std::string value = Value(control);
  PutValue(parent.p, value);
  Held<IUXGateWay> gate;
  if (parent->GetGateCtrl(&gate.p) != S_OK || !gate) return 1;
  Held<IUXCtlEdit> copy;
  if (GetControl(static_cast<IUXControl*>(gate.p), "edtInputValue", &copy.p)) PutValue(copy.p, value);
  return 1;
}

int OnChangeSpinEditMaxValue(IUXControl* control) {
  if (!control) return 1;
  BSTR extra = nullptr;
  control->get_ExtraData(&extra);
  SendToEdit(control, CUXCtlNumEdit::kSetMaximum, static_cast<WPARAM>(_BSTR2Int(extra)));
  return 1;
}

int OnChangeDecPoint(IUXControl* control) {
  if (!control) return 1;
  const std::string code = Value(control);
  std::string names = ValueOf(control, &IUXControl::get_Param);
  names = names.substr(0, 199);
  // The market division: "ctlMK" or "cmbMarket", from the control, its
  // gateway or the gateway's parent.
  Held<IUXControl> market;
  auto find = [&market](IUXControl* from) {
    return GetControl(from, "ctlMK", &market.p) || GetControl(from, "cmbMarket", &market.p);
  };
  if (!find(control)) {
    Held<IUXGateWay> gate;
    if (control->GetGateCtrl(&gate.p) == S_OK && gate && !find(static_cast<IUXControl*>(gate.p))) {
      Held<IUXGateWay> outer;
      if (gate->GetParentGate(&outer.p) == S_OK && outer) find(static_cast<IUXControl*>(outer.p));
    }
  }
  const std::string division = market ? Value(market.p) : "";
  if (division.empty()) {
    // The edits keep the format they have rather than take one of zeros.
    MsgBox(control, GetString("ERR_1000"), "\x83G\x83\x89\x81[", 16);
    return 1;
  }
  int32_t digits = 0, decimals = 0, unit = 0;
  Get_IntPointByCode(division[0], code.c_str(), &digits);
  Get_DecPointByCode(division[0], code.c_str(), &decimals);
  Get_PrcUnitByCode(division[0], code.c_str(), &unit);
  size_t at = 0;
  while (at <= names.size()) {
    const size_t semi = names.find(';', at);
    const std::string name = names.substr(at, semi == std::string::npos ? std::string::npos : semi - at).substr(0, 19);
    if (!name.empty()) {
      Held<IUXControl> table;
      if (GetControl(control, name.c_str(), &table.p)) zb_ctl::GiveNumberFormat(table.p, digits, decimals, unit);
    }
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  return 1;
}

}  // extern "C"
