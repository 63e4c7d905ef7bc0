/*
 * Ties the fields of a data spec to the controls of a screen and moves values both ways.
 * OnLoadComplete builds the item lists and matches them with the spec's formats into pair lists;
 * OnCreate then looks up the named controls, so it has to come second. SendRequestData packs the
 * request pairs into one buffer for the data manager, and OnResponseData walks the response pairs
 * over the reply, each field starting where the one before it ended. running_ counts the calls in
 * progress, which keeps relay and post chains from re-entering a linker.
 */
#include "DataLinker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ControlConsumer.h"
#include "zb_eng/IUXCtlGate.h"

namespace {

// After a Pre event the work goes on only when Fire returns 0; the results of the two Post events
// are not looked at.
constexpr DISPID kEventPreSend = 1130;
constexpr DISPID kEventPostSend = 1131;
constexpr DISPID kEventPreRecv = 1132;
constexpr DISPID kEventPostRecv = 1133;
// The request a linker builds lives in a buffer of this size.
constexpr LONG kRequestBuffer = 16384;
// Relay and post lists are read as at most this many bytes.
constexpr size_t kChainText = 1023;

bool IsTag(CComNode* element, const char* tag) { return platform::SameNameIgnoringCase(element->getTagName()(), tag); }

// Handlers receive the address itself, which is how a PreSend handler can change the request
// length in place.
intptr_t Arg(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

// Re-sends its linker's request when a request-side control pushes data.
class CUXDataLinker::RequestConsumer final : public ux::ConsumerPart {
 public:
  // A separately counted object rather than a part of the linker, because providers may hold it
  // longer than the linker lives.
  explicit RequestConsumer(CUXDataLinker* linker) : ux::ConsumerPart(nullptr), linker_(linker) {}
  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IUXDataConsumer) return E_NOINTERFACE;
    *object = static_cast<IUXDataConsumer*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT OnFieldData(IUXDataFormat*, unsigned char*, LONG, LONG) override {
    // Controls may still hold the consumer after its linker went: then the
    // notice changes nothing.
    if (!linker_) return S_FALSE;
    return linker_->SendRequestData();
  }
  void Forget() { linker_ = nullptr; }

 private:
  ~RequestConsumer() override = default;
  // Starts with the linker's own reference, given back in ReleaseRequestConsumer.
  ULONG refs_ = 1;
  // Not counted: the linker owns this object, and a reference back would keep both alive for good.
  CUXDataLinker* linker_;
};

HRESULT CUXDataLinker::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  *object = static_cast<IUXControl*>(new CUXDataLinker);
  return S_OK;
}

CUXDataLinker::CUXDataLinker() : requestConsumer_(new RequestConsumer(this)) {}

CUXDataLinker::~CUXDataLinker() {
  // Set before ClearLinker, which may run OnResponseData: its AddRef and Release pair on an object
  // already being destroyed could start the destruction again.
  destroying_ = true;
  ClearLinker();
  // The manager forgets the linker only after ClearLinker, because a real-time close is still sent
  // in this linker's name.
  if (IUXMngData* manager = ux::DataManager()) {
    manager->RemoveLinker(this);
    manager->Release();
  }
  if (spec_) spec_->Release();
  groupLists_.clear();
  for (IUXDataRecord* record : responseRecords_) record->Release();
  if (requestItems_) requestItems_->Release();
  if (responseItems_) responseItems_->Release();
  ReleaseRequestConsumer();
}

void CUXDataLinker::ReleaseRequestConsumer() {
  // A provider reached through two items stands here twice with two references, and each pass
  // returns one.
  for (IUXDataProvider* provider : requestProviders_) {
    provider->RemoveConsumer(requestConsumer_);
    provider->Release();
  }
  requestProviders_.clear();
  // Forget has to precede Release: if a provider still holds the consumer, it lives on and must no
  // longer reach this linker.
  requestConsumer_->Forget();
  requestConsumer_->Release();
}

HRESULT CUXDataLinker::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only the linker's own interfaces are answered here; the rest, IUnknown among them, is left to
  // the control base class, which does its own counting.
  if (iid == IID_IUXDataLinker || iid == IID_IUXDataBasis) *object = Linker();
  if (!*object) return CUXControlImpl<IUXControl>::QueryInterface(iid, object);
  AddRef();
  return S_OK;
}

HRESULT CUXDataLinker::LoadParam(char* pszKey, char* pszVal, CComNode* pVoid) {
  // The base class has first claim on a key. S_OK reports a key stored here; one the base class
  // took and one that is unknown both give S_FALSE.
  if (CUXControlImpl<IUXControl>::LoadParam(pszKey, pszVal, pVoid) == S_OK) return S_FALSE;
  if (!pszKey) return S_FALSE;
  const std::string key = std::string(pszKey).substr(0, 255);
  const std::string value = pszVal ? pszVal : "";
  auto text = [&](ux::DataText& field) {
    ux::SetSjisText(field, value);
    return S_OK;
  };
  if (platform::SameNameIgnoringCase(key, "data-spec")) return text(specName_);
  if (platform::SameNameIgnoringCase(key, "query-relay")) return text(relay_);
  if (platform::SameNameIgnoringCase(key, "query-post")) return text(post_);
  if (platform::SameNameIgnoringCase(key, "query-auto")) {
    // Only the word "true", in upper or lower case, switches it on; "1" or "yes" leaves it off.
    queryAuto_ = platform::SameNameIgnoringCase(value, "true") ? 1 : 0;
    return S_OK;
  }
  if (platform::SameNameIgnoringCase(key, "error-ctrl")) {
    // Just the name is kept for now; OnLoadComplete looks the control up once loading is done.
    errorCtrlName_ = value;
    return S_OK;
  }
  return S_FALSE;
}

// The lists must be built before InitLinker, which matches them against the spec. The error
// control is looked up even when the spec was not found.
HRESULT CUXDataLinker::OnLoadComplete(CComNode* element) {
  if (element) LoadDataLinker(element);
  InitLinker();
  if (!errorCtrlName_.empty()) {
    ux::TempBSTR name(errorCtrlName_);
    IUnknown* found = nullptr;
    if (GetCtrl(name, &found) == S_OK && found) {
      ux::Held<IUXControl> control(ux::QueryAs<IUXControl>(found, IID_IUXControl));
      if (control) SetErrorCtrl(control.get());
      found->Release();
    }
  }
  return S_OK;
}

void CUXDataLinker::LoadDataLinker(CComNode* element) {
  for (CComNode* child = element->getChildNode(); child; child = child->getNextNode()) {
    const bool request = IsTag(child, "request");
    if (!request && !IsTag(child, "response")) {
      LogWarning("unknown tag. (%s)", child->getTagName()());
      continue;
    }
    auto* list = new ux::CUXDataLinkItemsImpl;
    if (!request) list->LoadElement(child);
    LoadLinkItem(child->getChildNode(), list, request);
    // The put methods take over the reference that new created, so there is no Release here. A
    // second element of the same kind replaces the list of the first.
    request ? put_RequestItem(list) : put_ResponseItem(list);
  }
}

void CUXDataLinker::LoadLinkItem(CComNode* first, ux::CUXDataLinkItemsImpl* list, bool request) {
  for (CComNode* child = first; child; child = child->getNextNode()) {
    if (IsTag(child, "item")) {
      auto* item = new ux::CUXDataLinkItemImpl;
      item->LoadElement(child);
      list->Add(item);
      // Add took a reference of its own, so the one from new is given back.
      item->Release();
      continue;
    }
    if (IsTag(child, "recordset")) {
      // A request is packed as a flat run of fields, so a repeated block is logged and its content
      // left out.
      if (request) {
        LogError("not used (%s)tag in %s tag", child->getTagName()(), "request");
        continue;
      }
      auto* nested = new ux::CUXDataLinkItemsImpl;
      nested->LoadElement(child);
      LoadLinkItem(child->getChildNode(), nested, false);
      list->Add(nested);
      nested->Release();
      continue;
    }
    LogWarning("unknown tag. (%s)", child->getTagName()());
  }
}

// Fetches the spec by name and pairs its layouts with the loaded items. MatchFormats only appends,
// so a second run would leave the pairs doubled.
void CUXDataLinker::InitLinker() {
  IUXMngData* manager = ux::DataManager();
  IUXDataSpec* spec = nullptr;
  if (manager) {
    manager->GetDataSpec(specName_.Get(), &spec);
    manager->Release();
  }
  // Also called with null, so that a spec held before is let go when the new name is not found.
  put_DataSpecPtr(spec);
  if (!spec) {
    LogError("not found data-spec(%s)", specName_.Sjis().c_str());
    return;
  }
  // put_DataSpecPtr took its own reference; this returns the one GetDataSpec handed out.
  spec->Release();
  VARIANT_BOOL real = VARIANT_FALSE;
  spec_->get_RealData(&real);
  realTime_ = real ? 1 : 0;
  ux::Held<IUXDataFormats> request, response;
  spec_->GetRequestFormat(request.Out());
  spec_->GetResponseFormat(response.Out());
  MatchFormats(request.get(), requestItems_, &requestPairs_);
  MatchFormats(response.get(), responseItems_, &responsePairs_);
}

namespace {

// The first item, depth first in list order, whose Field is `name`.
ux::CUXDataLinkItemImpl* FindLinkItem(ux::CUXDataLinkItemsImpl* list, const std::string& name) {
  for (IUXDataBasis* element : list->Elements()) {
    if (auto* item = dynamic_cast<ux::CUXDataLinkItemImpl*>(element)) {
      // The comparison is exact, including case. If two items name one field, the first wins; the
      // other gets no format, and LinkControls passes over it with a warning.
      if (item->FieldText() == name) return item;
    } else if (auto* nested = dynamic_cast<ux::CUXDataLinkItemsImpl*>(element)) {
      if (auto* found = FindLinkItem(nested, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Builds the pairs in layout order. Fields without an item get a pair too, because packing and
// distributing find a field's offset by adding up what comes before it: leaving one out would
// shift the fields behind it.
void CUXDataLinker::MatchFormats(IUXDataFormats* formats, ux::CUXDataLinkItemsImpl* items, PairList* pairs) {
  if (!formats || !items) return;
  LONG count = 0;
  formats->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    ux::Held<IUXDataBasis> element;
    if (formats->GetFormat(i, element.Out()) != S_OK) continue;
    // The pairs point into the transaction layout, which the linker holds.
    if (ux::Held<IUXDataFormat> field{ux::QueryAs<IUXDataFormat>(element.get(), IID_IUXDataFormat)}) {
      ux::CUXDataLinkItemImpl* item = FindLinkItem(items, ux::ReadText(field.get(), &IUXDataFormat::get_Name));
      // Having a format marks the item as matched; LinkControls looks up controls only for such
      // items.
      if (item) item->put_Format(field.get());
      pairs->push_back(Pair{element.get(), item, nullptr, nullptr});
      continue;
    }
    if (ux::Held<IUXDataFormats> block{ux::QueryAs<IUXDataFormats>(element.get(), IID_IUXDataFormats)}) {
      // Each nested list is allocated on its own, so its address stays good while groupLists_
      // grows in the recursion below.
      groupLists_.push_back(std::make_unique<PairList>());
      PairList* nested = groupLists_.back().get();
      pairs->push_back(Pair{element.get(), nullptr, nested, block.get()});
      // The whole item tree is searched at each depth, so the nesting of recordset elements need
      // not mirror the blocks of the spec.
      MatchFormats(block.get(), items, nested);
    }
  }
}

HRESULT CUXDataLinker::OnCreate() {
  // Links are made once; with NST_CREATED already set the call goes straight to the base class.
  // The automatic query comes after linking, because request values are read from the linked
  // controls.
  if (!(state_ & NST_CREATED)) {
    if (requestItems_) LinkControls(requestItems_, true);
    if (responseItems_) LinkControls(responseItems_, false);
    if (queryAuto_) SendRequestData();
  }
  return CUXControlImpl<IUXControl>::OnCreate();
}

// Resolves the control names of each matched item. On the request side it hooks the shared
// consumer to the controls, so that their data triggers a send; on the response side it makes the
// controls consumers of the item and collects the records to notify.
void CUXDataLinker::LinkControls(ux::CUXDataLinkItemsImpl* list, bool request) {
  const std::vector<IUXDataBasis*> elements = list->Elements();
  for (size_t index = 0; index < elements.size(); ++index) {
    if (auto* nested = dynamic_cast<ux::CUXDataLinkItemsImpl*>(elements[index])) {
      LinkControls(nested, request);
      continue;
    }
    auto* item = dynamic_cast<ux::CUXDataLinkItemImpl*>(elements[index]);
    if (!item) continue;
    if (!item->Format()) {
      if (!item->FieldText().empty())
        LogWarning("not found data format in data-spec. (%s::%s, idx:%d)", specName_.Sjis().c_str(),
                   item->FieldText().c_str(), static_cast<int>(index));
      continue;
    }
    const std::string outputFormat = ux::ReadText(item->Format(), &IUXDataFormat::get_OutputFormat);
    const std::string names = item->ControlNames();
    // Splits at semicolons. For "ed1; ed2" the first pass ends at 3 and gives "ed1", the second
    // ends at 8 and gives " ed2", trimmed to "ed2"; then at is 9, past the size, and the loop
    // stops.
    for (size_t at = 0; at <= names.size();) {
      const size_t end = std::min(names.find(';', at), names.size());
      std::string name = names.substr(at, end - at);
      at = end + 1;
      const char* blanks = " \t\r\n\v\f";
      // A piece of nothing but blanks ends up empty: npos as a count erases it all, and npos + 1
      // wraps to 0 in the next line.
      name.erase(0, name.find_first_not_of(blanks));
      name.erase(name.find_last_not_of(blanks) + 1);
      if (name.empty()) continue;
      ux::TempBSTR wide(name);
      IUnknown* control = nullptr;
      IUnknown* sub = nullptr;
      GetCtrlEx(wide, &control, &sub);
      if (!control) {
        LogWarning("not found control for data-linker. (name:%s)", name.c_str());
        continue;
      }
      // A name may lead to a part inside a control; then the part is linked, not the control
      // around it.
      IUnknown* target = sub ? sub : control;
      {
        ux::Held<IUXControl> linked(ux::QueryAs<IUXControl>(target, IID_IUXControl));
        // Each name overwrites the link: with "a;b" both found, the request value comes from b,
        // although both can trigger a send.
        item->SetLinkedControl(linked.get());  // no reference: the screen holds it
      }
      if (request) {
        if (IUXDataProvider* provider = ux::QueryAs<IUXDataProvider>(target, IID_IUXDataProvider)) {
          provider->AddConsumer(requestConsumer_);
          // The reference from QueryAs is kept with the pointer until ReleaseRequestConsumer.
          requestProviders_.push_back(provider);
        }
      } else {
        if (ux::Held<IUXDataConsumer> consumer{ux::QueryAs<IUXDataConsumer>(target, IID_IUXDataConsumer)})
          item->Provider()->AddConsumer(consumer.get());
        if (ux::Held<IUXDataFormat> field{ux::QueryAs<IUXDataFormat>(target, IID_IUXDataFormat)}) {
          // The spec's output format is just a default: a control that has one of its own keeps
          // it.
          if (!outputFormat.empty() && ux::ReadText(field.get(), &IUXDataFormat::get_OutputFormat).empty()) {
            ux::TempBSTR format(outputFormat);
            field->put_OutputFormat(format);
          }
        }
        // The record is asked of the whole control, not of its part. It is stored once with one
        // reference, so a control named by ten items is notified once per reply, not ten times.
        if (IUXDataRecord* record = ux::QueryAs<IUXDataRecord>(control, IID_IUXDataRecord)) {
          if (std::find(responseRecords_.begin(), responseRecords_.end(), record) == responseRecords_.end())
            responseRecords_.push_back(record);
          else
            record->Release();
        }
      }
      if (sub) sub->Release();
      control->Release();
    }
  }
}

// Packs the request fields one after another. The length is set to 0 first and filled in only at
// the end, so a failed call never reports a partial request.
HRESULT CUXDataLinker::GetCondition(unsigned char* pbuf, LONG bufLen, LONG* nCondLen) {
  if (nCondLen) *nCondLen = 0;
  // A null buffer passes only when there is nothing to pack.
  if (!pbuf && !requestPairs_.empty()) return S_FALSE;
  LONG offset = 0;
  for (const Pair& pair : requestPairs_) {
    // A request is a flat list of fields: a block has no place in it.
    if (pair.group) continue;
    ux::Held<IUXDataFormat> format(ux::QueryAs<IUXDataFormat>(pair.format, IID_IUXDataFormat));
    LONG count = 0;
    if (!SetQueryData(format.get(), pair.item, pbuf + offset, bufLen - offset, &count)) return S_FALSE;
    // With fields that take 8 and 4 bytes the offset goes 0, 8, 12, and the second field is
    // offered bufLen - 8 bytes.
    offset += std::max<LONG>(count, 0);
  }
  if (nCondLen) *nCondLen = offset;
  return S_OK;
}

bool CUXDataLinker::SetQueryData(IUXDataFormat* format, ux::CUXDataLinkItemImpl* item, unsigned char* destination,
                                 LONG remaining, LONG* count) {
  if (!format) {
    LogError("null pointer IUXDataFormst type.");
    return false;
  }
  BSTR value = nullptr;
  IUXControl* control = nullptr;
  // The value comes from the linked control if there is one, else from the item's own value, and
  // from the spec's default only when the field has no item. An item with an empty value therefore
  // does not fall back to the default.
  if (item && item->GetLinkedControl(&control) == S_OK) {
    control->get_Value(&value);
    control->Release();
  } else if (item) {
    item->get_Value(&value);
  } else {
    format->get_DefValue(&value);
  }
  // From here held owns the text, so each return below frees it.
  ux::TempBSTR held("");
  *held.Out() = value;
  VARIANT_BOOL requisite = VARIANT_FALSE;
  format->get_Requisite(&requisite);
  // A null text counts as empty, since SysStringLen gives 0 for it. The file path is fetched
  // merely to make the log entry traceable.
  if (requisite && SysStringLen(value) == 0) {
    std::string path;
    IUXGateWay* gate = nullptr;
    if (GetGateCtrl(&gate) == S_OK && gate) {
      BSTR file = nullptr;
      gate->get_FilePath(&file);
      path = SjisFromBSTR(file);
      SysFreeString(file);
      gate->Release();
    }
    LogError("required request item. spec(%s), name(%s) desc(%s). path(%s)", specName_.Sjis().c_str(),
             ux::ReadText(format, &IUXDataFormat::get_Name).c_str(),
             ux::ReadText(format, &IUXDataFormat::get_Desc).c_str(), path.c_str());
    return false;
  }
  // The field must fit what is left of the request buffer.
  LONG length = 0;
  tagDATATYPE type = DT_UNKNOWN;
  format->get_DataLen(&length);
  format->get_DataType(&type);
  // A string needs its converted bytes and a terminator, so "abc" needs 4; the text is converted
  // first because one character may take two bytes. Other types need the length given by the
  // format.
  const LONG needed = type == DT_STRING ? static_cast<LONG>(SjisFromBSTR(value).size()) + 1 : std::max<LONG>(length, 0);
  if (needed > remaining) {
    LogError("request data exceeds the buffer. spec(%s), name(%s)", specName_.Sjis().c_str(),
             ux::ReadText(format, &IUXDataFormat::get_Name).c_str());
    return false;
  }
  IUXMngData* manager = ux::DataManager();
  if (!manager) return false;
  const bool converted = manager->ConvertStr2Byte(format, value, destination, count) == S_OK;
  manager->Release();
  return converted;
}

HRESULT CUXDataLinker::SendRequestData() {
  // Each return has to bring the counter back down. One missed decrement would make later chains
  // take this linker for running and pass it by.
  ++running_;
  std::vector<unsigned char> buffer(kRequestBuffer, 0);
  // The previous request is wound up before the new one is built, while saved_ still holds its
  // bytes for a real-time close.
  ClearLinker();
  if (!spec_) {
    --running_;
    return S_FALSE;
  }
  const std::string code = ux::ReadText(spec_, &IUXDataSpec::get_Code);
  LONG length = 0;
  if (GetCondition(buffer.data(), kRequestBuffer, &length) != S_OK) {
    --running_;
    return S_FALSE;
  }
  const bool accepted = SendStep(code, buffer.data(), &length);
  // Kept after sending because ClearLinker passes the same bytes to SendRealClose.
  saved_ = std::move(buffer);
  savedLength_ = std::clamp<LONG>(length, 0, kRequestBuffer);
  --running_;
  return accepted ? S_OK : S_FALSE;
}

bool CUXDataLinker::SendStep(const std::string& code, unsigned char* buffer, LONG* length) {
  bool accepted = false;
  if (Fire(kEventPreSend, {Arg(code.c_str()), Arg(buffer), Arg(length)}) == 0) {
    if (IUXMngData* manager = ux::DataManager()) {
      ux::TempBSTR wide(code);
      // A handler may have changed the length: it stays within the buffer.
      *length = std::clamp<LONG>(*length, 0, kRequestBuffer);
      accepted = manager->RequestDataEx(this, wide, buffer, *length, VARIANT_TRUE, VARIANT_FALSE) == S_OK;
      Fire(kEventPostSend, {Arg(code.c_str()), Arg(buffer), Arg(length)});
      manager->Release();
    }
  }
  // Reached even when a PreSend handler stopped the request: the linker still counts as sent, so
  // the next ClearLinker does its work, and the relay chain still runs.
  sent_ = 1;
  RunLinkerChain(relay_);
  return accepted;
}

void CUXDataLinker::RunLinkerChain(const ux::DataText& list) {
  std::string names = list.Sjis();
  if (names.empty()) return;
  if (names.size() > kChainText) names.resize(kChainText);
  // Splits like LinkControls but trims nothing: in "a; b" the second name looked up is " b", with
  // its blank.
  for (size_t at = 0; at <= names.size();) {
    const size_t end = std::min(names.find(';', at), names.size());
    const std::string name = names.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    ux::TempBSTR wide(name);
    IUnknown* found = nullptr;
    if (GetCtrl(wide, &found) != S_OK || !found) continue;
    if (ux::Held<IUXDataLinker> linker{ux::QueryAs<IUXDataLinker>(found, IID_IUXDataLinker)}) {
      // The cast gives null for a linker of another class; that one has no running_ to ask and is
      // simply called.
      auto* engine = dynamic_cast<CUXDataLinker*>(linker.get());
      // A chain that leads back to a linker whose call is still running
      // would run it again inside itself, without end.
      if (engine && engine->running_ > 0)
        LogWarning("linker chain leads back to a running linker. (%s)", name.c_str());
      else
        linker->SendRequestData();
    }
    found->Release();
  }
}

// Takes a reply from its packet to the controls: error text, notice to the records, the fields,
// second notice to the records. ClearLinker also calls it with null data, to run the same notices
// without delivering a field.
HRESULT CUXDataLinker::OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG nErrNo,
                                      char* lpszErrMsg) {
  ++running_;
  // A handler may drop the screen's reference meanwhile.
  if (!destroying_) AddRef();
  // A named list, so that its values last until the PostRecv event, which gets the same arguments.
  const std::initializer_list<intptr_t> args{Arg(pHdr), Arg(pData), nDataLen, nErrNo, Arg(lpszErrMsg)};
  if (Fire(kEventPreRecv, args) == 0) {
    ShowErrorMessage(lpszErrMsg);
    // Null data or a negative length count as 0: the records still get both notices, but no field
    // is delivered.
    const LONG length = pData ? std::max<LONG>(nDataLen, 0) : 0;
    // Works on a copy, so the walk is not upset if a notice leads to a change of the member list.
    // The same copy serves the closing notices, so both rounds reach the same records.
    const std::vector<IUXDataRecord*> records = responseRecords_;
    for (IUXDataRecord* record : records) record->OnPreUpdateData(UT_DATASET, pData, nDataLen, realTime_);
    if (length != 0) {
      // ReadRepeatCount checks its position against these bounds. They are cleared after the walk,
      // as the data belongs to the caller.
      packet_ = pData;
      packetLength_ = length;
      DistributeResponse(responsePairs_, pData, length);
      packet_ = nullptr;
      packetLength_ = 0;
    }
    for (IUXDataRecord* record : records)
      record->OnPostUpdateData(UT_DATASET, pData, nDataLen, realTime_, reinterpret_cast<LONG*>(this),
                               reinterpret_cast<LONG*>(&responsePairs_));
    Fire(kEventPostRecv, args);
  }
  // Stands outside the PreRecv test: a reply that a handler stopped still starts the post chain,
  // while the call from ClearLinker, with null data, does not.
  if (pData) RunLinkerChain(post_);
  --running_;
  // This may drop the last reference, so no member may be used after it.
  if (!destroying_) Release();
  return S_OK;
}

void CUXDataLinker::ShowErrorMessage(char* text) {
  // A null text leaves the message on show as it is; an empty one replaces it.
  if (!errorCtrl_ || !text) return;
  ux::TempBSTR value(text);
  errorCtrl_->put_Value(value);
}

// Walks the pairs over the data and returns the bytes they take up, which the caller adds to its
// own offset. Fields of 4 and 6 bytes, then a 10-byte block repeated twice, move sum through 4,
// 10, 20 and 30.
LONG CUXDataLinker::DistributeResponse(const PairList& pairs, unsigned char* data, LONG length) {
  LONG sum = 0;
  for (const Pair& pair : pairs) {
    if (!pair.group) {
      ux::Held<IUXDataFormat> format(ux::QueryAs<IUXDataFormat>(pair.format, IID_IUXDataFormat));
      sum += DeliverField(format.get(), pair.item ? pair.item->Provider() : nullptr, data ? data + sum : nullptr,
                          length - sum);
      continue;
    }
    // Counted from the start of the block, which is why sum must be exact here.
    LONG count = ReadRepeatCount(pair.block, data ? data + sum : nullptr);
    IUXDataRecordset* set = FindGroupRecordset(*pair.group);
    // A count of -1 is never lowered, so the block repeats until the data runs out. With 35 bytes
    // left and 10 per record that makes four passes, the last one filled up with zeros by
    // DeliverField.
    while (count != 0 && length - sum > 0) {
      if (set) set->OnPreUpdateData(UT_RECORD, data, length, realTime_);
      const LONG used = DistributeResponse(*pair.group, data ? data + sum : nullptr, length - sum);
      sum += used;
      if (set)
        set->OnPostUpdateData(UT_RECORD, data, length, realTime_, reinterpret_cast<LONG*>(this),
                              reinterpret_cast<LONG*>(pair.group));
      // A block that takes no bytes would repeat without end.
      if (used <= 0) break;
      if (count > 0) --count;
    }
  }
  return sum;
}

// Hands one field to its consumers and returns its length from the format. That length is returned
// without a provider or with the packet cut short as well, since the offsets of the fields after
// it depend on it.
LONG CUXDataLinker::DeliverField(IUXDataFormat* format, IUXDataProvider* provider, unsigned char* data,
                                 LONG remaining) {
  LONG length = 0;
  if (format) format->get_DataLen(&length);
  length = std::max<LONG>(length, 0);
  if (!provider) return length;
  unsigned char* bytes = data;
  std::vector<unsigned char> padded;
  if (data && length > remaining) {
    // The packet ends inside the field: what is there, then zeros.
    padded.assign(length, 0);
    if (remaining > 0) std::memcpy(padded.data(), data, remaining);
    bytes = padded.data();
  }
  // The engine's own provider exposes its consumer list, which can be copied; another
  // implementation is asked by index.
  if (auto* part = dynamic_cast<ux::ProviderPart*>(provider)) {
    // A copy: a consumer may leave while it is told.
    const std::vector<IUXDataConsumer*> consumers = part->Consumers();
    for (IUXDataConsumer* consumer : consumers) consumer->OnFieldData(format, bytes, length, 0);
    return length;
  }
  LONG count = 0;
  provider->GetConsumerCount(&count);
  for (LONG i = 0; i < count; ++i) {
    ux::Held<IUXDataConsumer> consumer;
    if (provider->GetConsumer(i, consumer.Out()) == S_OK) consumer->OnFieldData(format, bytes, length, 0);
  }
  return length;
}

// Returns how often a block repeats: -1 when no counter is known, meaning until the data ends, and
// 0 when the counter lies outside the packet, which skips the block.
LONG CUXDataLinker::ReadRepeatCount(IUXDataFormats* block, unsigned char* position) {
  LONG offset = 0;
  ux::Held<IUXDataFormat> counter;
  if (!block || !position) return -1;
  block->GetRepeatCntOffset(&offset, counter.Out());
  if (!counter || offset <= 0) return -1;
  LONG size = 0;
  counter->get_Size(&size);
  // The offset counts back from the start of the block: a 4-byte counter right in front of it has
  // offset 4.
  const unsigned char* at = position - offset;
  // The count field must lie inside the packet.
  if (at < packet_ || size < 0 || at + size > packet_ + packetLength_) return 0;
  IUXMngData* manager = ux::DataManager();
  if (!manager) return -1;
  BSTR text = nullptr;
  const HRESULT hr = manager->ConvertByte2Str(counter.get(), const_cast<unsigned char*>(at), size, nullptr, &text);
  manager->Release();
  // The counter is read as text, so "0003" gives 3, and text that does not start with a number
  // gives 0, hence no records.
  const LONG count = hr == S_OK ? std::atol(SjisFromBSTR(text).c_str()) : -1;
  SysFreeString(text);
  return count;
}

// Finds the recordset behind a block through the controls: the first consumer of an item must be a
// record field, and its owner record a recordset. Null means that the block's fields are delivered
// without notices per record. The returned pointer carries no reference.
IUXDataRecordset* CUXDataLinker::FindGroupRecordset(const PairList& pairs) {
  for (const Pair& pair : pairs) {
    if (pair.group || !pair.item || !pair.item->HasConsumers()) continue;
    ux::Held<IUXDataRecordField> field(
        ux::QueryAs<IUXDataRecordField>(pair.item->Consumers().front(), IID_IUXDataRecordField));
    if (!field) continue;
    ux::Held<IUXDataRecord> owner;
    if (field->GetOwnerRecord(owner.Out()) != S_OK || !owner) continue;
    IUXDataRecordset* set = ux::QueryAs<IUXDataRecordset>(owner.get(), IID_IUXDataRecordset);
    if (set) set->Release();  // the response records hold it
    return set;
  }
  return nullptr;
}

// Ends what the last request left open. A real-time spec gets a close message with the saved
// request bytes; otherwise the records are emptied and an empty reply is run through
// OnResponseData.
HRESULT CUXDataLinker::ClearLinker() {
  // Before the first SendStep there is nothing to end, so the call at the head of the first
  // SendRequestData does nothing.
  if (!sent_) return S_OK;
  VARIANT_BOOL real = VARIANT_FALSE;
  if (spec_) spec_->get_RealData(&real);
  if (spec_ && real) {
    if (IUXMngData* manager = ux::DataManager()) {
      ux::TempBSTR close(ux::ReadText(spec_, &IUXDataSpec::get_RealClose));
      ux::TempBSTR code(ux::ReadText(spec_, &IUXDataSpec::get_Code));
      manager->SendRealClose(this, close, code, saved_.empty() ? nullptr : saved_.data(), savedLength_);
      manager->Release();
    }
  } else {
    const std::vector<IUXDataRecord*> records = responseRecords_;
    for (IUXDataRecord* record : records) record->ClearRecord(VARIANT_FALSE);
    OnResponseData(nullptr, nullptr, 0, 0, nullptr);
  }
  saved_.clear();
  savedLength_ = 0;
  return S_OK;
}

HRESULT CUXDataLinker::get_QueryAuto(VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = queryAuto_;
  return S_OK;
}

HRESULT CUXDataLinker::get_DataSpecPtr(IUXDataSpec** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = spec_;
  // The caller gets its own reference; without a spec the answer is null, still with S_OK.
  if (spec_) spec_->AddRef();
  return S_OK;
}

HRESULT CUXDataLinker::put_DataSpecPtr(IUXDataSpec* value) {
  // AddRef first, so that setting the spec already held cannot destroy it.
  if (value) value->AddRef();
  if (spec_) spec_->Release();
  spec_ = value;
  return S_OK;
}

// Takes over the caller's reference instead of adding one, unlike put_DataSpecPtr. The list must
// be in place before InitLinker, because the pairs keep plain pointers to its items.
HRESULT CUXDataLinker::put_ResponseItem(IUXDataLinkItems* value) {
  if (responseItems_) responseItems_->Release();
  responseItems_ = dynamic_cast<ux::CUXDataLinkItemsImpl*>(value);
  if (value && !responseItems_) value->Release();  // only the engine's own lists are walked
  return S_OK;
}

// Lends the pointer without a reference, so the caller must not release it.
HRESULT CUXDataLinker::get_ResponseItem(IUXDataLinkItems** ppitems) {
  if (!ppitems) return S_FALSE;
  *ppitems = responseItems_;
  return S_OK;
}

// Same ownership as put_ResponseItem: the caller's reference passes to the linker, or is released
// when the list is of another class.
HRESULT CUXDataLinker::put_RequestItem(IUXDataLinkItems* value) {
  if (requestItems_) requestItems_->Release();
  requestItems_ = dynamic_cast<ux::CUXDataLinkItemsImpl*>(value);
  if (value && !requestItems_) value->Release();
  return S_OK;
}

// Lent without a reference, like the response list.
HRESULT CUXDataLinker::get_RequestItem(IUXDataLinkItems** ppitems) {
  if (!ppitems) return S_FALSE;
  *ppitems = requestItems_;
  return S_OK;
}

HRESULT CUXDataLinker::GetErrorCtrl(IUXControl** ppctl) {
  if (!ppctl) return S_FALSE;
  *ppctl = errorCtrl_;
  // Unlike the item lists, the error control is handed out with a reference that the caller must
  // release.
  if (errorCtrl_) errorCtrl_->AddRef();
  return S_OK;
}
