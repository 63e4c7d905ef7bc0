#pragma once
// The engine's small data objects: field formats, format lists (record
// layouts and repeated blocks), transaction layouts, record fields
// and the virtual record, with the provider and consumer parts that push
// field bytes between them.
//
// The behaviour lives in "core" templates over the interface they
// implement, leaving IUnknown to the class that owns the reference count:
// a stand-alone object takes it from EngineObject, a control (the record
// and the record set) from its control base, so one object never counts
// twice.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ControlImpl.h"
#include "EngineObject.h"
#include "platform/com/com.h"
#include "zb_eng/IUXData.h"
#include "zb_utl/ComXML.h"

namespace ux {

// The texts of the data objects are kept as the controls keep theirs.
using DataText = OwnedText;

inline void SetSjisText(OwnedText& text, const std::string& sjis) {
  BSTR wide = SysAllocStringSjis(sjis);
  text.Set(wide);
  SysFreeString(wide);
}

// QueryInterface of a data object that answers `iids` with itself.
template <class I>
HRESULT AnswerAs(I* self, std::initializer_list<IID> iids, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (std::find(iids.begin(), iids.end(), iid) == iids.end()) return E_NOINTERFACE;
  *object = self;
  self->AddRef();
  return S_OK;
}

// A property the object keeps as a plain value: read into the caller's
// variable (none: E_POINTER), or set.
template <class Value, class Out>
HRESULT ReadValue(const Value& value, Out* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}
template <class Value, class In>
HRESULT WriteValue(Value& value, In now) {
  value = now;
  return S_OK;
}
inline HRESULT WriteValue(OwnedText& text, BSTR now) {
  text.Set(now);
  return S_OK;
}

// A BSTR made for one call and freed with the scope.
class TempBSTR {
 public:
  explicit TempBSTR(const std::string& sjis) : text_(SysAllocStringSjis(sjis)) {}
  TempBSTR(const TempBSTR&) = delete;
  TempBSTR& operator=(const TempBSTR&) = delete;
  ~TempBSTR() { SysFreeString(text_); }
  BSTR* Out() {
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
  }
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// A text property of a data object read into Shift-JIS ("" when unset).
template <class I, class Getter>
std::string ReadText(I* object, Getter getter) {
  BSTR text = nullptr;
  if (!object || (object->*getter)(&text) != S_OK) return {};
  std::string sjis = SjisFromBSTR(text);
  SysFreeString(text);
  return sjis;
}

template <class I>
I* QueryAs(IUnknown* object, const IID& iid) {
  I* out = nullptr;
  if (!object || object->QueryInterface(iid, reinterpret_cast<void**>(&out)) != S_OK) return nullptr;
  return out;
}

// Releases an interface pointer held for one scope.
template <class I>
class Held {
 public:
  Held() = default;
  explicit Held(I* p) : p_(p) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p_) p_->Release();
  }
  I** Out() {
    if (p_) p_->Release();
    p_ = nullptr;
    return &p_;
  }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  I* p_ = nullptr;
};

// Name, description and offset of every data object.
template <class Base>
class BasisCore : public Base {
 public:
  HRESULT get_Name(BSTR* pVal) override { return name_.CopyTo(pVal); }
  HRESULT put_Name(BSTR value) override { return WriteValue(name_, value); }
  HRESULT get_Desc(BSTR* pVal) override { return desc_.CopyTo(pVal); }
  HRESULT put_Desc(BSTR value) override { return WriteValue(desc_, value); }
  HRESULT get_DataOffset(LONG* pVal) override {
    if (pVal) *pVal = offset_;
    return S_OK;
  }
  HRESULT put_DataOffset(LONG value) override { return WriteValue(offset_, value); }
  const DataText& NameText() const { return name_; }

  // "name" and "desc" of the element.
  void LoadName(CComNode* element) {
    SetSjisText(name_, element->getParam("name")());
    SetSjisText(desc_, element->getParam("desc")());
  }

 protected:
  DataText name_, desc_;
  LONG offset_ = 0;
};

// One field: its encoding, length and display properties.
template <class Base>
class FormatCore : public BasisCore<Base> {
 public:
  HRESULT get_Size(LONG* pVal) override { return ReadValue(length_, pVal); }
  HRESULT get_DataType(tagDATATYPE* pVal) override { return ReadValue(type_, pVal); }
  HRESULT put_DataType(tagDATATYPE value) override { return WriteValue(type_, value); }
  HRESULT get_DataLen(LONG* pVal) override { return ReadValue(length_, pVal); }
  HRESULT put_DataLen(LONG value) override { return WriteValue(length_, value); }
  HRESULT get_Requisite(VARIANT_BOOL* pVal) override { return ReadValue(requisite_, pVal); }
  HRESULT put_Requisite(VARIANT_BOOL value) override { return WriteValue(requisite_, value); }
  HRESULT get_OutputFormat(BSTR* pVal) override { return outputFormat_.CopyTo(pVal); }
  HRESULT put_OutputFormat(BSTR value) override { return WriteValue(outputFormat_, value); }
  HRESULT get_UnitLen(SHORT* pVal) override { return ReadValue(unitLen_, pVal); }
  HRESULT put_UnitLen(SHORT value) override { return WriteValue(unitLen_, value); }
  HRESULT get_DefValue(BSTR* pVal) override { return defValue_.CopyTo(pVal); }
  HRESULT put_DefValue(BSTR value) override { return WriteValue(defValue_, value); }
  HRESULT get_DotPoint(SHORT* pVal) override { return ReadValue(dotPoint_, pVal); }
  HRESULT put_DotPoint(SHORT value) override { return WriteValue(dotPoint_, value); }
  HRESULT CopyFormat(IUXDataFormat* pfmt) override {
    if (!pfmt) return S_FALSE;
    pfmt->get_DataLen(&length_);
    pfmt->get_DataType(&type_);
    return S_OK;
  }

  LONG Length() const { return length_; }
  tagDATATYPE Type() const { return type_; }

 protected:
  DataText outputFormat_, defValue_;
  tagDATATYPE type_ = DT_UNKNOWN;
  VARIANT_BOOL requisite_ = VARIANT_FALSE;
  LONG length_ = 0;
  SHORT unitLen_ = 0;
  SHORT dotPoint_ = 0;
};

// Makes the object for one "item" of a layout: a plain format for a
// transaction layout, a record field for a record's columns.
using MakeLayoutItem = IUXDataBasis* (*)(IUXDataFormats* owner);

// An ordered list of fields and nested blocks that owns one reference to
// each.
template <class Base>
class FormatsCore : public BasisCore<Base> {
 public:
  ~FormatsCore() override { ReleaseAll(); }

  HRESULT get_Size(LONG* pVal) override { return ReadValue(size_, pVal); }
  HRESULT get_Count(LONG* pVal) override {
    if (pVal) *pVal = static_cast<LONG>(items_.size());
    return S_OK;
  }
  HRESULT Add(IUXDataBasis* pfmt) override {
    LONG size = 0;
    if (!pfmt || FAILED(pfmt->get_Size(&size))) return S_FALSE;
    items_.push_back(pfmt);
    size_ += size;
    ++layoutEpoch_;
    return S_OK;
  }
  HRESULT Insert(LONG nIdx, IUXDataBasis* pfmt) override {
    LONG size = 0;
    if (nIdx < 0 || nIdx >= Count() || !pfmt || FAILED(pfmt->get_Size(&size))) return S_FALSE;
    items_.insert(items_.begin() + nIdx, pfmt);
    size_ += size;
    ++layoutEpoch_;
    return S_OK;
  }
  HRESULT RemoveAt(IUXDataBasis* pfmt) override {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      LONG size = 0;
      if (*it != pfmt || FAILED(pfmt->get_Size(&size))) continue;
      size_ -= size;
      items_.erase(it);
      ++layoutEpoch_;
      pfmt->Release();
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT RemoveAll() override {
    ReleaseAll();
    return S_OK;
  }
  HRESULT GetIndex(IUXDataBasis* pfmt, LONG* pVal) override {
    if (!pVal) return S_FALSE;
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == pfmt) return *pVal = static_cast<LONG>(i), S_OK;
    return S_FALSE;
  }
  HRESULT GetFormat(LONG nIdx, IUXDataBasis** ppfmt) override {
    if (!ppfmt || nIdx < 0 || nIdx >= Count()) return S_FALSE;
    *ppfmt = items_[nIdx];
    (*ppfmt)->AddRef();
    return S_OK;
  }
  HRESULT GetFormatByName(BSTR bsNme, IUXDataBasis** ppfmt) override {
    if (!ppfmt) return S_FALSE;
    for (IUXDataBasis* item : items_) {
      BSTR name = nullptr;
      item->get_Name(&name);
      const UINT n = SysStringLen(name);
      const bool same = n == SysStringLen(bsNme) && (n == 0 || std::memcmp(name, bsNme, n * sizeof(OLECHAR)) == 0);
      SysFreeString(name);
      if (!same) continue;
      *ppfmt = item;
      item->AddRef();
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT GetRepeatCntOffset(LONG* pOffset, IUXDataFormat** pfmt) override {
    if (pOffset) *pOffset = repeatOffset_;
    if (pfmt) {
      *pfmt = repeatField_;
      if (repeatField_) repeatField_->AddRef();
    }
    return S_OK;
  }

  LONG Count() const { return static_cast<LONG>(items_.size()); }
  const std::vector<IUXDataBasis*>& Items() const { return items_; }
  LONG SizeBytes() const { return size_; }

  // The block's "repeat-count", resolved among the items already added to
  // the enclosing collection.
  void ResolveRepeatCount(CComNode* element, IUXDataFormats* parent);

 protected:
  void ReleaseAll() {
    std::vector<IUXDataBasis*> items;
    items.swap(items_);
    for (IUXDataBasis* item : items) item->Release();
    size_ = 0;
    ++layoutEpoch_;
    if (repeatField_) repeatField_->Release();
    repeatField_ = nullptr;
  }

  std::vector<IUXDataBasis*> items_;
  // Counts every change of the item list, so that a record knows whether
  // its fields still point where its last attached buffer put them.
  unsigned layoutEpoch_ = 0;
  LONG size_ = 0;
  LONG repeatOffset_ = 0;
  IUXDataFormat* repeatField_ = nullptr;
};

// Lays out `collection` from the children of `element`: "item" children
// made by `make` at a running offset, "recordset" children as nested blocks
// at the running offset (which does not advance), anything else logged and
// skipped.
void LoadLayout(IUXDataFormats* collection, CComNode* element, MakeLayoutItem make);

// The stand-alone objects, each with a reference count of 1 when made.
IUXDataFormat* NewDataFormat();
IUXDataFormats* NewDataFormats();
IUXDataSpec* NewDataSpec();
// A record field owned by `owner` (no reference kept).
IUXDataRecordField* NewRecordField(IUXDataRecord* owner);
// A record without a control, the row view of a grid; answers
// IUXDataConsumer, whose OnRecordsetData pushes the attached row's fields
// to their consumers.
IUXDataRecord* NewVirtualRecord();

// The attributes of an "item" element; every property is set, so an item
// without "type" ends with type 0.
void LoadItemFormat(IUXDataFormat* format, CComNode* element);

// Reads a "dataspec" element into a transaction layout made by NewDataSpec.
void LoadDataSpec(IUXDataSpec* spec, CComNode* element);

// The provider part of an object: its consumers, one reference each.
class ProviderPart : public IUXDataProvider {
 public:
  explicit ProviderPart(IUnknown* owner) : owner_(owner) {}
  ProviderPart(const ProviderPart&) = delete;
  ProviderPart& operator=(const ProviderPart&) = delete;
  ~ProviderPart() { ReleaseConsumers(false); }

  HRESULT QueryInterface(const IID& iid, void** object) override { return owner_->QueryInterface(iid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT AddConsumer(IUXDataConsumer* pcon) override;
  HRESULT RemoveConsumer(IUXDataConsumer* pcon) override;
  HRESULT GetConsumer(LONG nIdx, IUXDataConsumer** ppcon) override;
  HRESULT GetConsumerCount(LONG* pCnt) override {
    if (pCnt) *pCnt = static_cast<LONG>(consumers_.size());
    return S_OK;
  }

  const std::vector<IUXDataConsumer*>& Consumers() const { return consumers_; }
  // Lets every consumer go; with `unhook` each is told first that it has
  // no provider any more.
  void ReleaseConsumers(bool unhook);

 private:
  IUnknown* owner_;
  std::vector<IUXDataConsumer*> consumers_;
};

// The consumer part of an object: remembers its provider (no reference)
// and by default takes no data.
class ConsumerPart : public IUXDataConsumer {
 public:
  explicit ConsumerPart(IUnknown* owner) : owner_(owner) {}
  ConsumerPart(const ConsumerPart&) = delete;
  ConsumerPart& operator=(const ConsumerPart&) = delete;
  virtual ~ConsumerPart() = default;

  HRESULT QueryInterface(const IID& iid, void** object) override { return owner_->QueryInterface(iid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }

  HRESULT SetProvider(IUXDataProvider* pprov) override {
    provider_ = pprov;
    return S_OK;
  }
  HRESULT OnFieldData(IUXDataFormat*, unsigned char*, LONG, LONG) override { return S_FALSE; }
  HRESULT OnRecordsetData(IUXDataRecordset*, LONG, unsigned char*, LONG) override { return S_FALSE; }
  HRESULT OnRecordRemoved(IUXDataRecordset*, LONG, LONG) override { return S_FALSE; }

  IUXDataProvider* Provider() const { return provider_; }

 protected:
  IUnknown* owner_;
  IUXDataProvider* provider_ = nullptr;
};

// A record's fields over an attached buffer (not owned).
template <class Base>
class RecordCore : public FormatsCore<Base> {
 public:
  HRESULT AttachBuffer(unsigned char* pbuf) override {
    // The fields already point into this buffer: a record set attaches its
    // row again for each value read from it (every column of every rate).
    if (attached_ && pbuf == buffer_ && this->layoutEpoch_ == attachedEpoch_) return S_OK;
    LONG offset = 0;
    for (IUXDataBasis* item : this->items_) {
      Held<IUXDataRecordField> field(QueryAs<IUXDataRecordField>(item, IID_IUXDataRecordField));
      if (!field) continue;
      field->SetDataAddress(pbuf ? pbuf + offset : nullptr);
      LONG size = 0;
      field->get_Size(&size);
      offset += size;
    }
    buffer_ = pbuf;
    attached_ = true;
    attachedEpoch_ = this->layoutEpoch_;
    return S_OK;
  }
  HRESULT CopyRecord(IUXDataRecord* prec) override {
    if (!prec) return S_FALSE;
    LONG count = 0;
    prec->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
      Held<IUXDataBasis> item;
      if (prec->GetFormat(i, item.Out()) != S_OK) return S_FALSE;
      IUXDataRecordField* field = NewRecordField(Self());
      if (Held<IUXDataFormat> format{QueryAs<IUXDataFormat>(item.get(), IID_IUXDataFormat)})
        field->CopyFormat(format.get());
      this->Add(field);
    }
    return S_OK;
  }
  HRESULT GetData(LONG nCol, unsigned char** ppbuf, LONG* pCnt) override {
    if (!buffer_ || nCol < 0 || nCol >= this->Count()) return S_FALSE;
    Held<IUXDataRecordField> field(QueryAs<IUXDataRecordField>(this->items_[nCol], IID_IUXDataRecordField));
    if (!field) return S_FALSE;
    if (ppbuf) field->GetDataAddress(ppbuf);
    if (pCnt) field->get_DataLen(pCnt);
    return S_OK;
  }

  unsigned char* Buffer() const { return buffer_; }
  // Every item that is a record field told to push its bytes.
  void NotifyFields() {
    for (IUXDataBasis* item : this->items_)
      if (Held<IUXDataRecordField> field{QueryAs<IUXDataRecordField>(item, IID_IUXDataRecordField)})
        field->NotifyConsumers();
  }

 protected:
  virtual IUXDataRecord* Self() = 0;
  unsigned char* buffer_ = nullptr;

 private:
  // The item list the fields were last pointed into the buffer with.
  bool attached_ = false;
  unsigned attachedEpoch_ = 0;
};

// Makes a record field owned by the collection (a record) it is laid into.
IUXDataBasis* MakeRecordFieldItem(IUXDataFormats* owner);

// Splits "name]" or "name" as the records' SubQuery reads it: the field at
// an index for text ending in "]", else the first field of that exact name.
IUXDataBasis* FindSubField(const std::vector<IUXDataBasis*>& fields, BSTR name);

}  // namespace ux
