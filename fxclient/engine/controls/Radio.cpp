#include "Check.h"
#include "SiteObj.h"

template <>
const IID& CUXControlImpl<IUXCtlRadio>::InterfaceId() {
  return IID_IUXCtlRadio;
}

HRESULT CUXCtlRadio::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* radio = new CUXCtlRadio;
  BSTR name = SysAllocStringSjis("radio");
  radio->put_GDI(name);
  SysFreeString(name);
  radio->Modify_Style(0, NCS_LEFT);
  *object = static_cast<IUXCtlRadio*>(radio);
  return S_OK;
}

// Checking clears the group (every radio of the same container, this one
// included) first and then tells the parent the radio's Value.
HRESULT CUXCtlRadio::put_Checked(VARIANT_BOOL newVal) {
  if (newVal) {
    if (ux::ControlNode* container = Container()) {
      for (const Child& c : container->Children()) {
        IUXCtlRadio* radio = nullptr;
        if (c.node->Control()->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&radio)) != S_OK) continue;
        // A radio not created yet keeps its "checked" wish: of two radios
        // created checked, the later one ends checked.
        if (radio->IsState(NST_CREATED) == S_OK) radio->put_Checked(VARIANT_FALSE);
        radio->Release();
      }
    }
    Modify_State(0, NST_CHECKED);
    IUXControl* parent = nullptr;
    if (GetParentCtrl(&parent) == S_OK && parent) {
      parent->put_ExtraData(value_.Get());
      parent->Release();
    }
  } else {
    Modify_State(NST_CHECKED, 0);
  }
  m_bChecked = newVal;
  Repaint();
  return S_OK;
}

// The push-like look keeps the radio's text alignment.
HRESULT CUXCtlRadio::Modify_StyleEx(LONG nRemove, LONG nAdd) {
  TakesPushLook(nAdd, "radio");
  return CUXCheckImpl<IUXCtlRadio>::Modify_StyleEx(nRemove, nAdd);
}

HRESULT CUXCtlRadio::OnCreate() {
  const HRESULT hr = CUXCheckImpl<IUXCtlRadio>::OnCreate();
  if (hr == S_OK && m_bChecked) OnClicked();
  return hr;
}

// A checked radio stays checked when clicked again.
void CUXCtlRadio::OnClicked() {
  if (State() & (NST_CHECKED | NST_LOCKEVENT)) return;
  put_Checked(1);
  NotifyExportData();
  FirePlainClick();
}
