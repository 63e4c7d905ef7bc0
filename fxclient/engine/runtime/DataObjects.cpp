#include "DataObjects.h"

#include <cstdlib>

#include "EngineHelpers.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/UXKeywords.h"

namespace ux {

namespace {

// Leading decimal digits, as the layout files write numbers; anything else
// reads 0.
LONG Number(CComNode* element, const char* key) { return std::atoi(element->getParam(key)()); }

VARIANT_BOOL Truth(CComNode* element, const char* key) {
  return LookupKeyword(element->getParam(key)(), kTruthKeywords) ? VARIANT_TRUE : VARIANT_FALSE;
}

bool IsTag(CComNode* element, const char* tag) {
  return platform::SameNameIgnoringCase(element->getTagName()(), tag);
}

class CUXDataFormatImpl final : public FormatCore<EngineObject<IUXDataFormat>> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return AnswerAs(static_cast<IUXDataFormat*>(this), {IID_IUnknown, IID_IUXDataBasis, IID_IUXDataFormat}, iid,
                    object);
  }
};

class CUXDataFormatsImpl final : public FormatsCore<EngineObject<IUXDataFormats>> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return AnswerAs(static_cast<IUXDataFormats*>(this), {IID_IUnknown, IID_IUXDataBasis, IID_IUXDataFormats}, iid,
                    object);
  }
};

class CUXDataSpecImpl final : public BasisCore<EngineObject<IUXDataSpec>> {
 public:
  ~CUXDataSpecImpl() override {
    if (request_) request_->Release();
    if (response_) response_->Release();
  }
  HRESULT QueryInterface(const IID& iid, void** object) override {
    return AnswerAs(static_cast<IUXDataSpec*>(this), {IID_IUnknown, IID_IUXDataBasis, IID_IUXDataSpec}, iid, object);
  }
  // A transaction layout takes no room in a record: the caller's value stays.
  HRESULT get_Size(LONG*) override { return S_OK; }
  HRESULT get_Code(BSTR* pVal) override { return code_.CopyTo(pVal); }
  HRESULT put_Code(BSTR value) override { return WriteValue(code_, value); }
  HRESULT get_RealData(VARIANT_BOOL* pVal) override { return ReadValue(realData_, pVal); }
  HRESULT put_RealData(VARIANT_BOOL value) override { return WriteValue(realData_, value); }
  HRESULT get_RealClose(BSTR* pVal) override { return realClose_.CopyTo(pVal); }
  HRESULT put_RealClose(BSTR value) override { return WriteValue(realClose_, value); }
  HRESULT GetRequestFormat(IUXDataFormats** ppfmt) override { return Give(request_, ppfmt); }
  HRESULT SetRequestFormat(IUXDataFormats* pfmt) override {
    if (request_)
      LogWarning("already exist request format(%s). reset request format.",
                 ReadText(request_, &IUXDataFormats::get_Name).c_str());
    return Keep(&request_, pfmt);
  }
  HRESULT GetResponseFormat(IUXDataFormats** ppfmt) override { return Give(response_, ppfmt); }
  HRESULT SetResponseFormat(IUXDataFormats* pfmt) override {
    if (response_)
      LogWarning("already exist response format(%s). reset response format.",
                 ReadText(response_, &IUXDataFormats::get_Name).c_str());
    return Keep(&response_, pfmt);
  }

 private:
  static HRESULT Give(IUXDataFormats* kept, IUXDataFormats** out) {
    if (!out || !kept) return S_FALSE;
    *out = kept;
    kept->AddRef();
    return S_OK;
  }
  static HRESULT Keep(IUXDataFormats** slot, IUXDataFormats* now) {
    if (now) now->AddRef();
    if (*slot) (*slot)->Release();
    *slot = now;
    return S_OK;
  }

  VARIANT_BOOL realData_ = VARIANT_FALSE;
  DataText code_, realClose_;
  IUXDataFormats* request_ = nullptr;
  IUXDataFormats* response_ = nullptr;
};

// A record field: a format that is also a provider (to the controls bound
// to it) and a consumer (of a link item that pushes reply bytes into it).
class CUXDataRecordFieldImpl final : public FormatCore<EngineObject<IUXDataRecordField>> {
 public:
  explicit CUXDataRecordFieldImpl(IUXDataRecord* owner) : owner_(owner) {}
  ~CUXDataRecordFieldImpl() override {
    if (IUXDataProvider* provider = consumer_.Provider()) provider->RemoveConsumer(&consumer_);
  }

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IUXDataBasis || iid == IID_IUXDataFormat || iid == IID_IUXDataRecordField)
      *object = static_cast<IUXDataRecordField*>(this);
    else if (iid == IID_IUXDataProvider)
      *object = static_cast<IUXDataProvider*>(&provider_);
    else if (iid == IID_IUXDataConsumer)
      *object = static_cast<IUXDataConsumer*>(&consumer_);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  HRESULT GetDataAddress(unsigned char** ppData) override {
    if (!ppData) return S_FALSE;
    *ppData = address_;
    return S_OK;
  }
  HRESULT SetDataAddress(unsigned char* pData) override {
    address_ = pData;
    return S_OK;
  }
  HRESULT NotifyConsumers() override {
    // A copy: a consumer may leave the list while it is told.
    const std::vector<IUXDataConsumer*> consumers = provider_.Consumers();
    for (IUXDataConsumer* consumer : consumers)
      consumer->OnFieldData(static_cast<IUXDataFormat*>(this), address_, length_, 0);
    return S_OK;
  }
  HRESULT GetOwnerRecord(IUXDataRecord** pprec) override {
    if (!pprec) return S_FALSE;
    *pprec = owner_;
    if (!owner_) return S_FALSE;
    owner_->AddRef();
    return S_OK;
  }
  HRESULT SetOwnerRecord(IUXDataRecord* prec) override {
    owner_ = prec;
    return S_OK;
  }

 private:
  // Takes a value from its provider: zero-filled to the field's length and
  // cut to it.
  class Consumer final : public ConsumerPart {
   public:
    explicit Consumer(CUXDataRecordFieldImpl* field) : ConsumerPart(static_cast<IUXDataRecordField*>(field)), field_(field) {}
    HRESULT OnFieldData(IUXDataFormat*, unsigned char* pData, LONG nLen, LONG) override {
      if (!pData || !field_->address_) return S_FALSE;
      const LONG size = field_->length_ > 0 ? field_->length_ : 0;
      std::memset(field_->address_, 0, size);
      if (nLen > 0) std::memcpy(field_->address_, pData, nLen < size ? nLen : size);
      return S_OK;
    }

   private:
    CUXDataRecordFieldImpl* field_;
  };

  IUXDataRecord* owner_;
  unsigned char* address_ = nullptr;
  ProviderPart provider_{static_cast<IUXDataRecordField*>(this)};
  Consumer consumer_{this};
};

// The row view of a grid: a record whose fields a grid binds its cells to.
class CUXDataVirRecordImpl final : public RecordCore<EngineObject<IUXDataRecord>> {
 public:
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IUXDataBasis || iid == IID_IUXDataFormats || iid == IID_IUXDataRecord)
      *object = static_cast<IUXDataRecord*>(this);
    else if (iid == IID_IUXDataConsumer)
      *object = static_cast<IUXDataConsumer*>(&consumer_);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ~CUXDataVirRecordImpl() override {
    if (IUXDataProvider* provider = consumer_.Provider()) provider->RemoveConsumer(&consumer_);
  }
  HRESULT OnPreUpdateData(tagUDTYPE, unsigned char*, LONG, LONG) override { return S_OK; }
  HRESULT OnPostUpdateData(tagUDTYPE, unsigned char*, LONG, LONG, LONG*, LONG*) override { return S_OK; }
  HRESULT ClearRecord(VARIANT_BOOL) override { return S_OK; }

 protected:
  IUXDataRecord* Self() override { return this; }

 private:
  // Pushes the attached row to the controls bound to each field, each
  // converting by the source column's type.
  class Consumer final : public ConsumerPart {
   public:
    explicit Consumer(CUXDataVirRecordImpl* record) : ConsumerPart(static_cast<IUXDataRecord*>(record)), record_(record) {}
    HRESULT OnFieldData(IUXDataFormat*, unsigned char*, LONG, LONG) override { return S_OK; }
    HRESULT OnRecordsetData(IUXDataRecordset* source, LONG, unsigned char*, LONG nUpdateKind) override {
      if (!source) return S_FALSE;
      source->AddRef();
      const auto& items = record_->Items();
      for (size_t i = 0; i < items.size(); ++i) {
        Held<IUXDataRecordField> field(QueryAs<IUXDataRecordField>(items[i], IID_IUXDataRecordField));
        Held<IUXDataProvider> provider(QueryAs<IUXDataProvider>(items[i], IID_IUXDataProvider));
        Held<IUXDataBasis> column;
        if (!field || !provider || source->GetFormat(static_cast<LONG>(i), column.Out()) != S_OK) continue;
        Held<IUXDataFormat> format(QueryAs<IUXDataFormat>(column.get(), IID_IUXDataFormat));
        if (!format) continue;
        unsigned char* address = nullptr;
        field->GetDataAddress(&address);
        LONG length = 0;
        format->get_DataLen(&length);
        LONG count = 0;
        provider->GetConsumerCount(&count);
        for (LONG c = 0; c < count; ++c) {
          Held<IUXDataConsumer> consumer;
          if (provider->GetConsumer(c, consumer.Out()) == S_OK)
            consumer->OnFieldData(format.get(), address, length, nUpdateKind);
        }
      }
      source->Release();
      return S_FALSE;
    }

   private:
    CUXDataVirRecordImpl* record_;
  };

  Consumer consumer_{this};
};

IUXDataBasis* MakeFormatItem(IUXDataFormats*) { return NewDataFormat(); }

}  // namespace

void LoadItemFormat(IUXDataFormat* format, CComNode* element) {
  auto text = [&](const char* key, HRESULT (IUXDataFormat::*put)(BSTR)) {
    TempBSTR value(element->getParam(key)());
    (format->*put)(value);
  };
  text("name", &IUXDataFormat::put_Name);
  text("desc", &IUXDataFormat::put_Desc);
  format->put_Requisite(Truth(element, "require"));
  format->put_DataType(static_cast<tagDATATYPE>(LookupKeyword(element->getParam("type")(), kDataTypeKeywords)));
  format->put_DataLen(Number(element, "len"));
  format->put_UnitLen(static_cast<SHORT>(Number(element, "unit-len")));
  format->put_DotPoint(static_cast<SHORT>(Number(element, "dot-point")));
  text("format", &IUXDataFormat::put_OutputFormat);
  text("default", &IUXDataFormat::put_DefValue);
}

template <class Base>
void FormatsCore<Base>::ResolveRepeatCount(CComNode* element, IUXDataFormats* parent) {
  const std::string name = element->getParam("repeat-count")();
  if (!parent || name.empty()) return;
  TempBSTR wide(name);
  Held<IUXDataBasis> found;
  if (parent->GetFormatByName(wide, found.Out()) != S_OK) return;
  IUXDataFormat* field = QueryAs<IUXDataFormat>(found.get(), IID_IUXDataFormat);
  if (!field) return;
  if (repeatField_) repeatField_->Release();
  repeatField_ = field;
  LONG fieldOffset = 0, fieldSize = 0;
  field->get_DataOffset(&fieldOffset);
  field->get_Size(&fieldSize);
  const LONG distance = this->offset_ - fieldOffset;
  if (distance >= fieldSize) repeatOffset_ = distance;
}

void LoadLayout(IUXDataFormats* collection, CComNode* element, MakeLayoutItem make) {
  if (!collection || !element) return;
  LONG offset = 0;
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    if (IsTag(child, "item")) {
      IUXDataBasis* item = make(collection);
      if (Held<IUXDataFormat> format{QueryAs<IUXDataFormat>(item, IID_IUXDataFormat)})
        LoadItemFormat(format.get(), child);
      item->put_DataOffset(offset);
      LONG length = 0;
      item->get_Size(&length);
      offset += length;
      if (collection->Add(item) != S_OK) item->Release();
      continue;
    }
    if (IsTag(child, "recordset")) {
      auto* block = new CUXDataFormatsImpl;
      block->put_DataOffset(offset);
      block->LoadName(child);
      block->ResolveRepeatCount(child, collection);
      LoadLayout(block, child, make);
      if (collection->Add(block) != S_OK) block->Release();
      continue;
    }
    LogWarning("unknown tag. (%s)", child->getTagName()());
  }
}

IUXDataFormat* NewDataFormat() { return new CUXDataFormatImpl; }
IUXDataFormats* NewDataFormats() { return new CUXDataFormatsImpl; }
IUXDataSpec* NewDataSpec() { return new CUXDataSpecImpl; }
IUXDataRecordField* NewRecordField(IUXDataRecord* owner) { return new CUXDataRecordFieldImpl(owner); }
IUXDataRecord* NewVirtualRecord() { return new CUXDataVirRecordImpl; }

IUXDataBasis* MakeRecordFieldItem(IUXDataFormats* owner) {
  IUXDataRecord* record = QueryAs<IUXDataRecord>(owner, IID_IUXDataRecord);
  if (record) record->Release();  // the owner is a back reference
  return NewRecordField(record);
}

void LoadDataSpec(IUXDataSpec* spec, CComNode* element) {
  auto* impl = static_cast<CUXDataSpecImpl*>(spec);
  impl->LoadName(element);
  auto text = [&](const char* key, HRESULT (IUXDataSpec::*put)(BSTR)) {
    TempBSTR value(element->getParam(key)());
    (spec->*put)(value);
  };
  text("code", &IUXDataSpec::put_Code);
  text("real-close", &IUXDataSpec::put_RealClose);
  spec->put_RealData(Truth(element, "real-data"));
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    const bool request = IsTag(child, "request");
    if (!request && !IsTag(child, "response")) {
      LogWarning("unknown tag. (%s)", child->getTagName()());
      continue;
    }
    IUXDataFormats* layout = NewDataFormats();
    LoadLayout(layout, child, &MakeFormatItem);
    request ? spec->SetRequestFormat(layout) : spec->SetResponseFormat(layout);
    layout->Release();
  }
}

HRESULT ProviderPart::AddConsumer(IUXDataConsumer* pcon) {
  if (!pcon) return S_FALSE;
  consumers_.push_back(pcon);
  pcon->AddRef();
  pcon->SetProvider(this);
  return S_OK;
}

HRESULT ProviderPart::RemoveConsumer(IUXDataConsumer* pcon) {
  for (auto it = consumers_.begin(); it != consumers_.end(); ++it) {
    if (*it != pcon) continue;
    consumers_.erase(it);
    pcon->Release();
    return S_OK;
  }
  return S_FALSE;
}

HRESULT ProviderPart::GetConsumer(LONG nIdx, IUXDataConsumer** ppcon) {
  if (!ppcon || nIdx < 0 || nIdx >= static_cast<LONG>(consumers_.size())) return S_FALSE;
  *ppcon = consumers_[nIdx];
  (*ppcon)->AddRef();
  return S_OK;
}

void ProviderPart::ReleaseConsumers(bool unhook) {
  std::vector<IUXDataConsumer*> consumers;
  consumers.swap(consumers_);
  for (IUXDataConsumer* consumer : consumers) {
    if (unhook) consumer->SetProvider(nullptr);
    consumer->Release();
  }
}

IUXDataBasis* FindSubField(const std::vector<IUXDataBasis*>& fields, BSTR name) {
  std::string text = SjisFromBSTR(name);
  const char* blanks = " \t\r\n\v\f";
  text.erase(0, text.find_first_not_of(blanks));
  text.erase(text.find_last_not_of(blanks) + 1);
  if (text.empty()) return nullptr;
  if (text.back() == ']') {
    text.pop_back();
    const long index = std::atol(text.c_str());
    if (index < 0 || index >= static_cast<long>(fields.size())) return nullptr;
    return fields[index];
  }
  for (IUXDataBasis* field : fields) {
    if (ReadText(field, &IUXDataBasis::get_Name) == text) return field;
  }
  return nullptr;
}

}  // namespace ux
