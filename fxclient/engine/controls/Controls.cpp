#include "Controls.h"

#include <utility>

template <>
const IID& CUXControlImpl<IUXCtlCell>::InterfaceId() {
  return IID_IUXCtlCell;
}
template <>
const IID& CUXControlImpl<IUXCtlButton>::InterfaceId() {
  return IID_IUXCtlButton;
}

namespace {

void SetGdi(IUXControl* control, const char* name) {
  BSTR text = SysAllocStringSjis(name);
  control->put_GDI(text);
  SysFreeString(text);
}

}  // namespace

HRESULT CUXCtlCell::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* cell = new CUXCtlCell;
  cell->Modify_Style(0, NCS_LEFT);
  SetGdi(cell, "cell");
  *object = static_cast<IUXCtlCell*>(cell);
  return S_OK;
}

HRESULT CUXCtlCell::put_Text(BSTR value) {
  // One string for both: the value first, then the text from it.
  value_.Set(value);
  NotifyGateOfValue();
  BSTR stored = value_.Get();
  Fire(ux::kEventUpdateValue, {reinterpret_cast<intptr_t>(&stored)});
  return CUXControlImpl<IUXCtlCell>::put_Text(value_.Get());
}

HRESULT CUXCtlButton::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* button = new CUXCtlButton;
  SetGdi(button, "button");
  button->Modify_StyleEx(0, NCE_PUSHLIKE);
  *object = static_cast<IUXCtlButton*>(button);
  return S_OK;
}

HRESULT CUXCtlButton::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  if (CUXControlImpl<IUXCtlButton>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string key = pszKey;
  if (platform::SameNameIgnoringCase(key, "command-id")) {
    int32_t id = 0;
    ux::ParseFlagNames(pszVal, &id, ux::kDialogResultKeywords);
    commandId_ = id;
    return S_OK;
  }
  if (platform::SameNameIgnoringCase(key, "input-ctl")) {
    inputCtl_ = platform::SameNameIgnoringCase(pszVal ? pszVal : "", "true");
    return S_OK;
  }
  return S_FALSE;
}

namespace {
// Whether the Enter key now held went down in a screen (its press was
// offered to the screens' buttons): an Enter pressed in a dropped-down
// list takes the list's item there, and its release, which comes to the
// screen once the list is gone, must not press the default button too.
bool g_returnWentDownInScreen = false;
}  // namespace

void CUXCtlButton::EnterTakenElsewhere() { g_returnWentDownInScreen = false; }

HRESULT CUXCtlButton::PreTranslateMsg(MSG* pmsg) {
  constexpr WPARAM kReturn = 0x0D;
  if (pmsg && pmsg->wParam == kReturn && pmsg->message == WM_KEYDOWN) g_returnWentDownInScreen = true;
  if (pmsg && pmsg->message == WM_KEYUP && pmsg->wParam == kReturn && (styleEx_ & NCE_DEFBTN) && ShownAndEnabled() &&
      std::exchange(g_returnWentDownInScreen, false)) {
    OnClicked();
    return S_OK;
  }
  return CUXControlImpl<IUXCtlButton>::PreTranslateMsg(pmsg);
}

// Enter clicks a default button only where the user sees it: enabled, and
// it and every control it sits in shown (a message box keeps the button
// groups it does not use hidden, default buttons and all).
bool CUXCtlButton::ShownAndEnabled() {
  if (State() & NST_DISABLE) return false;
  for (ux::ControlNode* node = this; node; node = node->Container())
    if (node->Control()->IsState(NST_VISIBLE) != S_OK) return false;
  return true;
}

void CUXCtlButton::OnClicked() {
  SortStep();
  Fire(ux::kEventClick, {});
  if (commandId_ < 1 || (styleEx_ & NCE_DLGALIVE)) return;
  // The nearest dialog frame up the chain of gateways ends with the command.
  IUXGateWay* gate = nullptr;
  GetGateCtrl(&gate);
  while (gate) {
    IUXWndDialog* dialog = nullptr;
    if (gate->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK) {
      dialog->EndDialogEx(commandId_);
      dialog->Release();
      gate->Release();
      return;
    }
    IUXGateWay* up = nullptr;
    gate->GetGateCtrl(&up);
    gate->Release();
    gate = up;
  }
}
