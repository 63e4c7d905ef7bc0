/*
 * Keeps the tree of link items by reference count. A list takes one reference for each entry it
 * gains and returns it on removal or destruction; an item does the same for its format but holds
 * its linked control as a plain pointer. Reply data reaches controls through the provider part
 * inside each item, where the consumers are registered.
 */
#include "DataLinkItems.h"

namespace ux {

HRESULT CUXDataLinkItemsImpl::get_Count(LONG* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = static_cast<LONG>(elements_.size());
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::get_FieldID(BSTR* pVal) { return pVal ? fieldId_.CopyTo(pVal) : S_FALSE; }

HRESULT CUXDataLinkItemsImpl::put_FieldID(BSTR value) {
  fieldId_.Set(value);
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::Add(IUXDataBasis* pfmt) {
  if (!pfmt) return S_OK;
  elements_.push_back(pfmt);
  pfmt->AddRef();
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::Insert(LONG nIdx, IUXDataBasis* pfmt) {
  // An index equal to the count is refused, so Insert cannot append: with two entries 0 and 1 are
  // valid, and an empty list takes none.
  if (!pfmt || nIdx < 0 || nIdx >= static_cast<LONG>(elements_.size())) return S_FALSE;
  elements_.insert(elements_.begin() + nIdx, pfmt);
  pfmt->AddRef();
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::RemoveAt(IUXDataBasis* pfmt) {
  // The walk goes on after a hit: an element added twice loses both entries and both references.
  for (auto it = elements_.begin(); it != elements_.end();) {
    if (*it != pfmt) {
      ++it;
      continue;
    }
    it = elements_.erase(it);
    pfmt->Release();
  }
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::RemoveAll() {
  ReleaseAll();
  return S_OK;
}

HRESULT CUXDataLinkItemsImpl::GetItem(LONG nIdx, IUXDataBasis** ppfmt) {
  if (!ppfmt || nIdx < 0 || nIdx >= static_cast<LONG>(elements_.size())) return S_FALSE;
  *ppfmt = elements_[nIdx];
  (*ppfmt)->AddRef();
  return S_OK;
}

void CUXDataLinkItemsImpl::LoadElement(CComNode* element) {
  LoadName(element);
  SetSjisText(fieldId_, element->getParam("field")());
}

void CUXDataLinkItemsImpl::ReleaseAll() {
  // The member is emptied before the first Release, so code run by an element's destruction finds
  // an empty list, not pointers already released.
  std::vector<IUXDataBasis*> elements;
  elements.swap(elements_);
  for (IUXDataBasis* e : elements) e->Release();
}

CUXDataLinkItemImpl::~CUXDataLinkItemImpl() {
  if (format_) format_->Release();
  // Consumers forget this item as their provider before they are let go.
  provider_.ReleaseConsumers(true);
}

HRESULT CUXDataLinkItemImpl::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  // The provider lives inside the item, so the reference is counted on the item and keeps both
  // alive.
  if (iid == IID_IUXDataProvider) {
    *object = static_cast<IUXDataProvider*>(&provider_);
    AddRef();
    return S_OK;
  }
  return AnswerAs(static_cast<IUXDataLinkItem*>(this), {IID_IUnknown, IID_IUXDataBasis, IID_IUXDataLinkItem}, iid,
                  object);
}

HRESULT CUXDataLinkItemImpl::get_Format(IUXDataFormat** pVal) {
  if (!pVal || !format_) return S_FALSE;
  *pVal = format_;
  format_->AddRef();
  return S_OK;
}

HRESULT CUXDataLinkItemImpl::put_Format(IUXDataFormat* value) {
  // AddRef comes first: setting the format already held must not drop its last reference in
  // between.
  if (value) value->AddRef();
  if (format_) format_->Release();
  format_ = value;
  return S_OK;
}

HRESULT CUXDataLinkItemImpl::GetLinkedControl(IUXControl** ppctl) {
  // The caller gets a counted reference and must release it, though the item itself holds none.
  if (!ppctl || !linked_) return S_FALSE;
  return linked_->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(ppctl)) == S_OK ? S_OK : S_FALSE;
}

void CUXDataLinkItemImpl::LoadElement(CComNode* element) {
  SetSjisText(field_, element->getParam("field")());
  SetSjisText(controlName_, element->getParam("control")());
  SetSjisText(value_, element->getParam("value")());
}

}  // namespace ux
