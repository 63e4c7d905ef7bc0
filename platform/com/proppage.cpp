/*
 * Ties dialog controls to the automation properties of the objects a property page edits. Both DDP
 * functions go through one template, which on load reads the property into the member before the
 * control is filled, and on save takes the control's value into the member before putting it to
 * the objects. Reads ask the first object only, while writes go to every non-null object that
 * knows the name.
 */
#include "platform/com/proppage.h"

IMPLEMENT_DYNAMIC(COlePropertyPage, CDialog)

BOOL COlePropertyPage::GetLongProperty(const char* name, LONG* value) const {
  if (objects_.empty() || !objects_.front() || !value) return FALSE;
  DISPID id = 0;
  if (FAILED(objects_.front()->GetIDsOfNames(name, &id))) return FALSE;
  VARIANT result;
  if (FAILED(objects_.front()->Invoke(id, DISPATCH_PROPERTYGET, nullptr, &result))) return FALSE;
  const HRESULT hr = VariantToLong(result, value);
  VariantClear(&result);
  return SUCCEEDED(hr);
}

void COlePropertyPage::SetLongProperty(const char* name, LONG value) {
  for (IDispatch* object : objects_) {
    DISPID id = 0;
    if (!object || FAILED(object->GetIDsOfNames(name, &id))) continue;
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = value;
    DISPPARAMS params{&arg, 1};
    object->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
  }
}

namespace {

template <typename Ddx>
void Exchange(CDataExchange* dx, int id, int& member, const char* property, Ddx ddx) {
  auto* page = dynamic_cast<COlePropertyPage*>(dx->m_pDlgWnd);
  if (!dx->m_bSaveAndValidate) {
    LONG value = 0;
    // When the read fails the member keeps its value, and the control shows that instead.
    if (page && page->GetLongProperty(property, &value)) member = static_cast<int>(value);
    ddx(dx, id, member);
    return;
  }
  ddx(dx, id, member);
  LONG current = 0;
  // An unchanged value is not put again; a property that cannot be read counts as changed.
  if (page && (!page->GetLongProperty(property, &current) || current != member)) page->SetLongProperty(property, member);
}

}  // namespace

void DDP_CBIndex(CDataExchange* dx, int id, int& member, const char* property) {
  Exchange(dx, id, member, property, [](CDataExchange* d, int i, int& m) { DDX_CBIndex(d, i, m); });
}

void DDP_Check(CDataExchange* dx, int id, int& member, const char* property) {
  Exchange(dx, id, member, property, [](CDataExchange* d, int i, int& m) { DDX_Check(d, i, m); });
}
