// The symbol button bar: building the list of symbol buttons, adding one,
// and selecting a symbol for the screen.
#include "zb_ctl/SymbolBar.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ControlText.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXKeywords.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

using zb_ctl::Held;
using zb_ctl::ParentOf;

constexpr LONG kRowHeight = 20;
constexpr LONG kListMargin = 5;
constexpr size_t kLongestPath = 254;
constexpr char kIconFolder[] = "Res\\code\\";

std::string Get(IUXControl* control, zb_ctl::TextGetter get) { return zb_ctl::ControlText(control, get); }
void Put(IUXControl* control, zb_ctl::TextSetter put, const std::string& text) {
  zb_ctl::SetControlText(control, put, text);
}

void Param(IUXControl* control, const char* key, const std::string& value) {
  std::string k = key, v = value;
  control->LoadParam(k.data(), v.data(), nullptr);
}

// "<width>x<height>" of the symbol control's DataIdx.
void IconSize(IUXControl* control, LONG* width, LONG* height) {
  const std::string size = Get(control, &IUXControl::get_DataIdx);
  const size_t x = size.find('x');
  *width = std::atoi(size.substr(0, x).c_str());
  *height = x == std::string::npos ? 0 : std::atoi(size.substr(x + 1).c_str());
}

std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A new button of the list, with a reference the caller releases.
IUXControl* MakeButton(IUXContainer* list, const std::string& code, LONG top, LONG width) {
  BSTR name = SysAllocStringSjis(code);
  char tag[] = "button";
  IOleObject* made = nullptr;
  const HRESULT hr = list->CreateObjectEx(tag, name, 0, top, width, kRowHeight, &made);
  SysFreeString(name);
  if (hr != S_OK || !made) return nullptr;
  IUXControl* button = nullptr;
  made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&button));
  made->Release();
  return button;
}

void Dress(IUXControl* button, const std::string& code, const std::string& name, const std::string& icon, LONG width,
           LONG height) {
  const std::string path = icon.substr(0, kLongestPath);
  BSTR image = SysAllocStringSjis(path);
  button->LoadImage(image, width, height);
  SysFreeString(image);
  Put(button, &IUXControl::put_ExtraData, path);
  Put(button, &IUXControl::put_GDI, "btn_mnu");
  Put(button, &IUXControl::put_Value, code);
  Put(button, &IUXControl::put_Text, name);
}

void ResizeWindow(IUXControl* control, LONG growBy, LONG height) {
  Held<IOleWindow> ole;
  HWND hwnd = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole.p)) != S_OK || !ole ||
      ole->GetWindow(&hwnd) != S_OK || !hwnd)
    return;
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  const LONG h = height >= 0 ? height : r.bottom - r.top + growBy;
  ::SetWindowPos(hwnd, HWND_TOP, 0, 0, r.right - r.left, h, SWP_NOMOVE | SWP_NOACTIVATE);
}

int BuildList(IUXControl* list, bool all) {
  if (!list) return 1;
  Held<IUXContainer> container;
  if (list->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container.p)) != S_OK || !container) return 1;
  Held<IUXControl> symbol;
  symbol.p = ParentOf(list);
  if (!symbol) return 1;
  LONG iconWidth = 0, iconHeight = 0;
  IconSize(symbol.p, &iconWidth, &iconHeight);
  const bool space = Get(symbol.p, &IUXControl::get_Param).find("SPACE") != std::string::npos;
  if (space) {
    symbol->LockEvent(VARIANT_TRUE);
    Put(symbol.p, &IUXControl::put_Value, "");
    Put(symbol.p, &IUXControl::put_Text, "");
    symbol->LockEvent(VARIANT_FALSE);
  }
  std::vector<_ST_FXCODE>* records = nullptr;
  all ? Get_VxCodePtr(&records) : Get_VxCodePtrEx(&records);
  if (!records) return 1;
  Held<IUXControl> select;
  LONG y = 0;
  if (GetControl(list, "all_Issue", &select.p)) y = kRowHeight;
  const LONG width = std::atoi(GetCfgValue("STR_CODE", "CodeWidth", "100"));
  const std::string align = static_cast<const char*>(GetCfgValue("STR_CODE", "CodeAlign", ""));
  for (const _ST_FXCODE& record : *records) {
    const std::string code = Field(record.szCode, sizeof record.szCode);
    Held<IUXControl> button;
    button.p = MakeButton(container.p, code, y, width);
    if (!button) continue;
    Param(button.p, "style-ext", "NCE_IMGLEFT|NCE_IMGICON");
    Param(button.p, "style", align);
    Param(button.p, "OnClick", "zb_ctl::OnCodeCtrlClick");
    const std::string stem = Field(record.szCtrlKey, sizeof record.szCtrlKey);
    Dress(button.p, code, Field(record.szDisplayName, sizeof record.szDisplayName),
          std::string(kIconFolder) + stem + ".ico", iconWidth, iconHeight);
    y += kRowHeight;
    if (!select) {
      select.p = button.p;
      select.p->AddRef();
    }
  }
  if (all) {
    RECT r{};
    list->GetCtrlRect(&r);
    list->Move(r.left, r.top, r.right - r.left, r.top + y + kListMargin, nullptr);
  } else {
    LONG rows = 0;
    container->GetObjectCount(&rows);
    const std::string limit = Get(list, &IUXControl::get_Param);
    if (!limit.empty() && std::atoi(limit.c_str()) < rows) rows = std::atoi(limit.c_str());
    ResizeWindow(list, 0, rows * kRowHeight + kListMargin);
  }
  if (!space && select) OnCodeCtrlClick(select.p);
  return 1;
}

}  // namespace

extern "C" {

int OnCreateCodeBtn(IUXControl* list) { return BuildList(list, false); }

int CreateCodeBtn(IDispatch* list) {
  Held<IUXControl> control;
  if (list) list->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control.p));
  return BuildList(control.p, false);
}

int OnCreateCodeBtnAll(IUXControl* list) { return BuildList(list, true); }

int OnCodeCtrlClick(IUXControl* button) {
  Held<IUXControl> list, symbol, screen;
  list.p = ParentOf(button);
  symbol.p = ParentOf(list.p);
  if (!symbol) return 1;
  screen.p = ParentOf(symbol.p);
  const std::string code = Get(button, &IUXControl::get_Value);
  void* image = nullptr;
  button->get_ImageObject(&image);
  symbol->put_ImageObject(image);
  Put(symbol.p, &IUXControl::put_ExtraData, Get(button, &IUXControl::get_ExtraData));
  if (screen) OnEnableStreamBtns(screen.p, 0, "2");
  Put(symbol.p, &IUXControl::put_Value, code);
  Put(symbol.p, &IUXControl::put_Text, Get(button, &IUXControl::get_Text));
  const bool centred = !image || button->IsStyle(NCS_HCENTER) == S_OK;
  symbol->Modify_Style(NCS_LEFT | NCS_HCENTER | NCS_RIGHT, centred ? NCS_HCENTER : NCS_LEFT);
  Held<IUXControl> quantity;
  if (GetControl(screen ? screen.p : symbol.p, "ctlQty", &quantity.p)) {
    int unit = 0;
    Get_TradeUnitByCode('2', code.c_str(), &unit);
    char text[50] = {};
    _Int2QtyString(unit, text, 49);
    Put(quantity.p, &IUXControl::put_Value, text);
  }
  return 1;
}

int Symbol_ChgBGImg(IUXControl* control, intptr_t notice) {
  if (!control || notice != 100) return 1;
  LONG width = 0, height = 0;
  IconSize(control, &width, &height);
  BSTR path = SysAllocStringSjis(Get(control, &IUXControl::get_ExtraData));
  control->LoadImage(path, width, height);
  SysFreeString(path);
  return 1;
}

}  // extern "C"

void InsertCodeCtrl(IUXControl* symbol, const char* code) {
  IUXControl* list = GetChildCtrl(symbol);
  const std::string trimmed = Trimmed(code ? code : "");
  if (!list || trimmed.empty()) return;
  Held<IUXContainer> container;
  if (list->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container.p)) != S_OK || !container) return;
  LONG count = 0;
  container->GetObjectCount(&count);
  const char market = static_cast<char>('0' + std::atoi(GetCfgValue("PRODUCT", "MARKET", "0")));
  char name[64] = {};
  Get_SymbolNameByCode(market, trimmed.c_str(), name);
  ResizeWindow(list, kRowHeight, -1);
  const LONG top = kRowHeight * count;
  Held<IUXControl> button;
  button.p = MakeButton(container.p, trimmed, top, 100);
  if (!button) return;
  Param(button.p, "top", std::to_string(top));
  Param(button.p, "width", "100");
  Param(button.p, "height", "20");
  Param(button.p, "style-ext", "NCE_IMGLEFT|NCE_IMGICON");
  Param(button.p, "OnClick", "zb_ctl::OnCodeCtrlClick");
  std::string stem = trimmed;
  for (char& c : stem)
    if (c == '/') c = '_';
  button->Modify_Style(0, NCS_LEFT);
  Dress(button.p, trimmed, name, std::string(kIconFolder) + stem + ".ico", market == '4' ? 20 : 26, 12);
  OnCodeCtrlClick(button.p);
}
