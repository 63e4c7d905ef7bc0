#pragma once
// Link items of a data linker: an item names one field of the data
// transaction layout and the controls it comes from (request) or goes to
// (response, as the item's consumers); an item list holds items and
// nested lists (the repeated blocks of a reply), one reference each.
#include <string>
#include <vector>

#include "DataObjects.h"

namespace ux {

class CUXDataLinkItemsImpl final : public BasisCore<EngineObject<IUXDataLinkItems>> {
 public:
  ~CUXDataLinkItemsImpl() override { ReleaseAll(); }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return AnswerAs(static_cast<IUXDataLinkItems*>(this), {IID_IUnknown, IID_IUXDataBasis, IID_IUXDataLinkItems},
                    iid, object);
  }
  HRESULT get_Size(LONG*) override { return S_OK; }
  HRESULT get_Count(LONG* pVal) override;
  HRESULT get_FieldID(BSTR* pVal) override;
  HRESULT put_FieldID(BSTR value) override;
  HRESULT Add(IUXDataBasis* pfmt) override;
  HRESULT Insert(LONG nIdx, IUXDataBasis* pfmt) override;
  HRESULT RemoveAt(IUXDataBasis* pfmt) override;
  HRESULT RemoveAll() override;
  HRESULT GetItem(LONG nIdx, IUXDataBasis** ppfmt) override;

  // "name", "desc" and "field" of a "response" or "recordset" element.
  void LoadElement(CComNode* element);
  const std::vector<IUXDataBasis*>& Elements() const { return elements_; }

 private:
  void ReleaseAll();
  std::vector<IUXDataBasis*> elements_;
  DataText fieldId_;
};

class CUXDataLinkItemImpl final : public BasisCore<EngineObject<IUXDataLinkItem>> {
 public:
  ~CUXDataLinkItemImpl() override;
  HRESULT QueryInterface(const IID& iid, void** object) override;
  HRESULT get_Size(LONG*) override { return S_OK; }
  HRESULT get_Field(BSTR* pVal) override { return Copy(field_, pVal); }
  HRESULT put_Field(BSTR value) override { return field_.Set(value), S_OK; }
  HRESULT get_ControlName(BSTR* pVal) override { return Copy(controlName_, pVal); }
  HRESULT put_ControlName(BSTR value) override { return controlName_.Set(value), S_OK; }
  HRESULT get_Value(BSTR* pVal) override { return Copy(value_, pVal); }
  HRESULT put_Value(BSTR value) override { return value_.Set(value), S_OK; }
  HRESULT get_Format(IUXDataFormat** pVal) override;
  HRESULT put_Format(IUXDataFormat* value) override;
  HRESULT GetLinkedControl(IUXControl** ppctl) override;
  HRESULT SetLinkedControl(IUXControl* pctl) override {
    linked_ = pctl;
    return S_OK;
  }

  // "field", "control" and "value" of an "item" element.
  void LoadElement(CComNode* element);
  std::string FieldText() const { return field_.Sjis(); }
  std::string ControlNames() const { return controlName_.Sjis(); }
  IUXDataFormat* Format() const { return format_; }
  IUXDataProvider* Provider() { return &provider_; }
  bool HasConsumers() const { return !provider_.Consumers().empty(); }
  const std::vector<IUXDataConsumer*>& Consumers() const { return provider_.Consumers(); }

 private:
  static HRESULT Copy(const DataText& text, BSTR* out) { return out ? text.CopyTo(out) : S_FALSE; }
  DataText field_, controlName_, value_;
  IUXDataFormat* format_ = nullptr;
  IUXControl* linked_ = nullptr;
  ProviderPart provider_{static_cast<IUXDataLinkItem*>(this)};
};

}  // namespace ux
