/*
 * Check box behaviour on top of the shared two-state template. Clicks and creation both go through
 * put_Checked, which keeps the NST_CHECKED bit, m_bChecked and the picture in step.
 */
#include "Check.h"

template <>
const IID& CUXControlImpl<IUXCtlCheck>::InterfaceId() {
  return IID_IUXCtlCheck;
}

HRESULT CUXCtlCheck::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* check = new CUXCtlCheck;
  BSTR name = SysAllocStringSjis("check");
  check->put_GDI(name);
  SysFreeString(name);
  check->Modify_Style(0, NCS_LEFT);
  *object = static_cast<IUXCtlCheck*>(check);
  return S_OK;
}

HRESULT CUXCtlCheck::put_Checked(VARIANT_BOOL newVal) {
  newVal ? Modify_State(0, NST_CHECKED) : Modify_State(NST_CHECKED, 0);
  m_bChecked = newVal;
  Repaint();
  return S_OK;
}

HRESULT CUXCtlCheck::Modify_StyleEx(LONG nRemove, LONG nAdd) {
  if (TakesPushLook(nAdd, "check")) Modify_Style(0, NCS_HCENTER);
  return CUXCheckImpl<IUXCtlCheck>::Modify_StyleEx(nRemove, nAdd);
}

// The wish of "checked" is applied before the common creation, silently.
HRESULT CUXCtlCheck::OnCreate() {
  put_Checked(static_cast<VARIANT_BOOL>(m_bChecked));
  return CUXCheckImpl<IUXCtlCheck>::OnCreate();
}

void CUXCtlCheck::OnClicked() {
  // The state bit decides the toggle. The new state is in place before the export data and the
  // click event go out, so their receivers read the new one.
  put_Checked((State() & NST_CHECKED) ? VARIANT_FALSE : 1);
  NotifyExportData();
  FirePlainClick();
}
