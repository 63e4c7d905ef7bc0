/*
 * Sends requests to a data server library and hands the replies to the linkers that asked.
 * RequestDataEx files a request that wants an answer as a Query under a numeric key, or joins the
 * linker to an equal one. OnResponseData finds the query by key or, with key 0, by content, and
 * DeliverReply calls its linkers. The linker list in a query and the pairs in entries_ must agree,
 * which AttachLinker and DetachLinker see to. Layouts must be registered before the requests that
 * use them, since AttachLinker looks up a code once and keeps the result.
 */
#include "MngData.h"

#include <algorithm>
#include <cstring>

#include "DataObjects.h"
#include "EncModule.h"
#include "EngineHelpers.h"
#include "platform/sjis_bytes.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/UXEngine.h"

namespace {

// Requests, their conditions and converted texts live in buffers of this
// size; a request that does not fit is not sent.
constexpr size_t kWorkBuffer = 16384;
// The header of a reply packet, as the data server hands it on.
constexpr size_t kReplyHeaderSize = 76;

// Data keys: one counter for the process; 0 names no query.
LONG g_lastKey = 1000;

// The order must be that of the pointers in UXDataSvrTable, because LoadDLL fills the table by
// position. The assertion below checks the count, not the order.
constexpr const char* kEntryNames[] = {"Connect_DataSvr", "Disconnect_DataSvr", "Request_DataSvr", "ConvertByte2Str",
                                       "ConvertStr2Byte", "ConvertData",        "GetUserDir",      "TraceLog"};
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == sizeof(UXDataSvrTable) / sizeof(void*));

std::basic_string<OLECHAR> Wide(BSTR text) { return text ? std::basic_string<OLECHAR>(text, SysStringLen(text)) : std::basic_string<OLECHAR>(); }

// Linkers removed while replies are being handed out: a linker gone in the
// middle of a delivery is not called again.
int g_delivering = 0;
std::vector<IUXDataLinker*> g_removedWhileDelivering;

}  // namespace

HRESULT CUXMngData::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* manager = new CUXMngData;
  const std::string path = ux::GetModulePath() + ux::GetCfgString("file", "spec", "");
  manager->LoadDLL(ux::GetCfgString("datasvr", "dll", ""));
  BSTR wide = SysAllocStringSjis(path);
  manager->Load(wide);
  SysFreeString(wide);
  *object = static_cast<IUXMngData*>(manager);
  return S_OK;
}

CUXMngData::~CUXMngData() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FreeLibrary();
  ReleaseSpecs();
  for (auto& [key, query] : queries_) delete query;
  queries_.clear();
  entries_.clear();
  specCache_.clear();
}

HRESULT CUXMngData::QueryInterface(const IID& iid, void** object) {
  return ux::QueryDual(static_cast<IUXMngData*>(this), IID_IUXMngData, iid, object);
}

void CUXMngData::FreeLibrary() {
  // The trace function lies inside the library, so the engine must let go of it before the module
  // is freed.
  if (table_.TraceLog) ux::BindTraceFunction(nullptr);
  table_ = UXDataSvrTable{};
  if (module_) platform::FreeModule(module_);
  module_ = nullptr;
}

void CUXMngData::ReleaseSpecs() {
  // Only the name map owns a reference. specsByCode_ and specCache_ borrow the same pointers, so
  // they are cleared along with it and not released.
  for (auto& [name, spec] : specsByName_) spec->Release();
  specsByName_.clear();
  specsByCode_.clear();
  specCache_.clear();
}

void CUXMngData::LoadDLL(const std::string& name) {
  FreeLibrary();
  module_ = platform::LoadModule(name);
  if (!module_) {
    LogError("not found dll. (%s)", name.c_str());
    return;
  }
  // Treats the table as an array of pointers. A function that is not found leaves a null slot and
  // loading goes on, so a slot has to be tested before it is called.
  void** slots = reinterpret_cast<void**>(&table_);
  for (size_t i = 0; i < std::size(kEntryNames); ++i) {
    slots[i] = platform::FindExport(module_, kEntryNames[i]);
    if (!slots[i]) LogWarning("not found function(%s) in dll(%s)", kEntryNames[i], name.c_str());
  }
}

HRESULT CUXMngData::Connect() {
  if (!table_.Connect_DataSvr || table_.Connect_DataSvr(this) == 0) {
    LogWarning("not connect data server.");
    return S_FALSE;
  }
  // The engine's log lines go to the library's log from here on.
  if (table_.TraceLog) ux::BindTraceFunction(table_.TraceLog);
  if (IUXMngCfg* config = ux::ConfigManager()) {
    config->LoadUsrCfg();
    config->Release();
  }
  return S_OK;
}

HRESULT CUXMngData::Disconnect() {
  if (table_.Disconnect_DataSvr && table_.Disconnect_DataSvr() != 0) return S_OK;
  LogError("disconnection failed.");
  return S_FALSE;
}

HRESULT CUXMngData::Load(BSTR bstrPath) {
  const std::string path = SjisFromBSTR(bstrPath);
  CComXML_AES xml;
  if (platform::SameNameIgnoringCase(ux::GetCfgString("PRODUCT", "Use-Enc", ""), "true"))
    xml.loadXML_AES(path.c_str());
  else
    xml.loadXML(path.c_str());
  LogTrace("Load data-manager (path:%s)", path.c_str());
  // A partly read file is used as far as it was built.
  if (!xml.getRoot()) {
    LogError("Load data-manager failed. (path:%s)", path.c_str());
    return S_FALSE;
  }
  for (CComNode* element = xml.getRoot(); element; element = element->getNextNode()) {
    if (!platform::SameNameIgnoringCase(element->getTagName()(), "dataspec")) {
      LogWarning("unknown tag. (%s)", element->getTagName()());
      continue;
    }
    IUXDataSpec* spec = ux::NewDataSpec();
    ux::LoadDataSpec(spec, element);
    RegistDataSpec(spec);
    spec->Release();
  }
  LogTrace("Load complate data-manager");
  return S_OK;
}

// The name decides first: a second layout with a known name is dropped, its code included. A new
// name with a known code can be found by name only: after (A, 10) and (B, 10), GetTRSpec for 10
// gives A. Both cases return S_OK.
HRESULT CUXMngData::RegistDataSpec(IUXDataSpec* pspec) {
  if (!pspec) return S_FALSE;
  BSTR name = nullptr, code = nullptr;
  pspec->get_Name(&name);
  pspec->get_Code(&code);
  const WideText byName = Wide(name), byCode = Wide(code);
  const std::string codeText = SjisFromBSTR(code);
  SysFreeString(name);
  SysFreeString(code);
  if (byName.empty()) {
    LogWarning("not found data-spec name. code(%s)", codeText.c_str());
    return S_FALSE;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The first layout filed under a name, and under a code, stays.
  if (specsByName_.emplace(byName, pspec).second) {
    pspec->AddRef();
    specsByCode_.emplace(byCode, pspec);
  }
  return S_OK;
}

HRESULT CUXMngData::RemoveDataSpec(IUXDataSpec*) {
  LogWarning("not defined RemoveDataSpec");
  return S_OK;
}

HRESULT CUXMngData::GetDataSpec(BSTR bstrCode, IUXDataSpec** ppspec) {
  if (!ppspec) return S_FALSE;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The key is the layout's name, whatever the parameter is called; GetTRSpec is the lookup by
  // code. The caller gets a reference of its own to release.
  auto it = specsByName_.find(Wide(bstrCode));
  if (it == specsByName_.end()) return S_FALSE;
  *ppspec = it->second;
  it->second->AddRef();
  return S_OK;
}

HRESULT CUXMngData::GetTRSpec(BSTR bstrCode, IUXDataSpec** ppspec) {
  if (!ppspec) return S_FALSE;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto it = specsByCode_.find(Wide(bstrCode));
  if (it == specsByCode_.end()) return S_FALSE;
  *ppspec = it->second;
  it->second->AddRef();
  return S_OK;
}

HRESULT CUXMngData::RequestData(IUXDataLinker* plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen) {
  return RequestDataEx(plinker, bstrCode, pReqData, nReqLen, VARIANT_TRUE, VARIANT_FALSE);
}

LONG CUXMngData::NextDataKey() {
  // From the start value the first key is 1001. When the last key is 0x7FFFFFFE the next would
  // reach the limit, so counting starts over at 1000 and stays clear of 0.
  if (g_lastKey + 1 >= 0x7FFFFFFF) {
    g_lastKey = 1000;
    return g_lastKey;
  }
  return ++g_lastKey;
}

void CUXMngData::SetLastDataKey(LONG last) { g_lastKey = last; }

// S_OK means that a request went out. S_FALSE covers failures, but also a request that needed no
// sending because the linker has it outstanding or has joined an equal query.
HRESULT CUXMngData::RequestDataEx(IUXDataLinker* plinker, BSTR bstrCode, unsigned char* pReqData, LONG nReqLen,
                                  VARIANT_BOOL bWantResponse, VARIANT_BOOL bDuplLinker) {
  if (!plinker) return S_FALSE;
  const std::string code = SjisFromBSTR(bstrCode);
  const LONG length = pReqData && nReqLen > 0 ? nReqLen : 0;
  if (code.size() + static_cast<size_t>(length) > kWorkBuffer) {
    LogError("send request-data error. tr(%s)", code.c_str());
    return S_FALSE;
  }
  // The condition is the code followed by the raw request bytes: code T1 with data 0042 gives
  // T10042. FindEqualQuery compares all of it, FindReplyQuery only its beginning.
  std::string condition = code;
  condition.append(reinterpret_cast<const char*>(pReqData), length);
  // Filled as a copy under the lock and delivered after the guard has ended, so a newer record
  // cannot change the bytes while the linker reads them.
  std::optional<Query::Packet> latest;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!bWantResponse) {
      if (!SendQueryData(0, plinker, code, pReqData, length)) return S_FALSE;
      LogTrace("<Request_> code(%s), data-key(%d)", code.c_str(), 0);
      return S_OK;
    }
    LONG key = 0;
    if (RegisterQuery(plinker, code, condition, bDuplLinker != VARIANT_FALSE, &key, &latest)) {
      if (!SendQueryData(key, plinker, code, pReqData, length)) {
        // The query was filed before the send, so that a reply can find its key; a failed send has
        // to take it out again. The linker's other registrations go with it.
        DetachEverywhere(plinker);
        return S_FALSE;
      }
      LogTrace("<Request_> code(%s), data-key(%d)", code.c_str(), key);
      return S_OK;
    }
  }
  // Joined to a registration that streams already: nothing is sent, and
  // the server's answer to the first linker came before this one, so its
  // latest record stands in for it (else the new screen would show
  // nothing until the pair's next rate).
  if (latest)
    plinker->OnResponseData(latest->header.empty() ? nullptr : reinterpret_cast<unsigned char*>(latest->header.data()),
                            reinterpret_cast<unsigned char*>(latest->data.data()), static_cast<LONG>(latest->data.size()),
                            0, latest->text.empty() ? nullptr : latest->text.data());
  return S_FALSE;
}

// True means that a new query was filed and has to be sent under *key; on false *key is left as it
// was. Without duplicate, a linker that asks for something new first leaves the first query it is
// registered with; with duplicate it keeps what it has.
bool CUXMngData::RegisterQuery(IUXDataLinker* linker, const std::string& code, const std::string& condition,
                               bool duplicate, LONG* key, std::optional<Query::Packet>* latest) {
  auto current = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == linker; });
  if (current != entries_.end() && !duplicate) {
    // The same request is already outstanding for this linker.
    if (current->second->condition == condition) return false;
    DetachLinker(current->second, linker, true);
  }
  // Only an equal request shares a query: one that merely begins like
  // another asks for something else.
  if (Query* shared = FindEqualQuery(condition)) {
    const bool member = std::find(shared->linkers.begin(), shared->linkers.end(), linker) != shared->linkers.end();
    AttachLinker(shared, linker, code);
    if (!member) *latest = shared->latest;
    return false;
  }
  auto* query = new Query{code, condition, {}, std::nullopt};
  *key = NextDataKey();
  queries_[*key] = query;
  AttachLinker(query, linker, code);
  return true;
}

void CUXMngData::AttachLinker(Query* query, IUXDataLinker* linker, const std::string& code) {
  query->linkers.push_back(linker);
  entries_.emplace_back(linker, query);
  // A null result is kept too: FindReplyQuery takes a missing entry as a code that was not
  // requested, but a null layout as one to match by code alone.
  if (code.empty() || specCache_.count(code)) return;
  BSTR wide = SysAllocStringSjis(code);
  IUXDataSpec* spec = nullptr;
  if (GetTRSpec(wide, &spec) == S_OK) spec->Release();  // the map keeps it
  SysFreeString(wide);
  specCache_[code] = spec;
}

// True means that the query has no linkers left and is out of queries_. With free set it is
// deleted and the caller's pointer is dead; otherwise the caller has to delete it. One call takes
// out one registration, so a linker listed twice stays listed once.
bool CUXMngData::DetachLinker(Query* query, IUXDataLinker* linker, bool free) {
  auto it = std::find(query->linkers.begin(), query->linkers.end(), linker);
  if (it != query->linkers.end()) {
    query->linkers.erase(it);
    auto entry = std::find(entries_.begin(), entries_.end(), std::make_pair(linker, query));
    if (entry != entries_.end()) entries_.erase(entry);
  }
  if (!query->linkers.empty()) return false;
  for (auto q = queries_.begin(); q != queries_.end(); ++q) {
    if (q->second != query) continue;
    queries_.erase(q);
    break;
  }
  if (free) delete query;
  return true;
}

void CUXMngData::DetachEverywhere(IUXDataLinker* linker) {
  // Searches from the start each time, because DetachLinker erases from entries_ and makes
  // iterators invalid. The loop ends only as long as each pair in entries_ has its linker in that
  // query's list.
  for (;;) {
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == linker; });
    if (entry == entries_.end()) return;
    DetachLinker(entry->second, linker, true);
  }
}

CUXMngData::Query* CUXMngData::FindEqualQuery(const std::string& condition) {
  for (auto& [key, query] : queries_)
    if (query->condition == condition) return query;
  return nullptr;
}

// Matches a reply that came without a key. The reply is read as if it began with the fields of the
// request format; the requisite ones are added to the code and compared with the beginning of each
// query's condition. With a requisite field of 4 bytes and an optional one of 2, code T1 and reply
// ABCDxy give T1ABCD, which finds a query with the condition T1ABCD07.
CUXMngData::Query* CUXMngData::FindReplyQuery(const std::string& code, const unsigned char* data, LONG count) {
  auto cached = specCache_.find(code);
  if (cached == specCache_.end()) return nullptr;
  std::string condition = code;
  ux::Held<IUXDataFormats> request;
  if (cached->second && cached->second->GetRequestFormat(request.Out()) == S_OK) {
    LONG fields = 0, offset = 0;
    request->get_Count(&fields);
    for (LONG i = 0; i < fields; ++i) {
      ux::Held<IUXDataBasis> item;
      request->GetFormat(i, item.Out());
      ux::Held<IUXDataFormat> format(ux::QueryAs<IUXDataFormat>(item.get(), IID_IUXDataFormat));
      if (!format) continue;
      LONG length = 0;
      VARIANT_BOOL requisite = VARIANT_FALSE;
      format->get_DataLen(&length);
      format->get_Requisite(&requisite);
      if (requisite) {
        // A reply shorter than the request's requisite fields matches nothing.
        if (!data || length < 0 || offset + length > count) return nullptr;
        condition.append(reinterpret_cast<const char*>(data) + offset, length);
      }
      // Optional fields take up room in the reply as well, so the offset moves past them; a
      // negative length counts as 0.
      offset += std::max<LONG>(length, 0);
    }
  }
  // The codes must be equal as well, since a comparison of beginnings alone would let T1 match a
  // query of code T12. The first match wins.
  for (auto& [key, query] : queries_)
    if (query->code == code && query->condition.compare(0, condition.size(), condition) == 0) return query;
  return nullptr;
}

bool CUXMngData::SendQueryData(LONG key, IUXDataLinker* linker, const std::string& code, unsigned char* data,
                               LONG length) {
  if (table_.Request_DataSvr && table_.Request_DataSvr(key, linker, code.c_str(), data, length) != 0) return true;
  LogWarning("send request-data error. tr(%s)", code.c_str());
  return false;
}

HRESULT CUXMngData::SendRealClose(IUXDataLinker* plinker, BSTR bCloseCde, BSTR bOrgCde, unsigned char* pReqData,
                                  LONG nReqLen) {
  if (!plinker) return S_FALSE;
  const std::string closeCode = SjisFromBSTR(bCloseCde);
  const LONG length = pReqData && nReqLen > 0 ? nReqLen : 0;
  // Built as RequestDataEx builds it, from the code first requested and the same bytes; with other
  // bytes no query is found and nothing is sent. The close code serves only for the message
  // itself, which goes out with key 0.
  std::string condition = SjisFromBSTR(bOrgCde);
  condition.append(reinterpret_cast<const char*>(pReqData), length);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Query* query = FindEqualQuery(condition);
  // Nothing goes out while another linker still holds the registration.
  if (!query || !DetachLinker(query, plinker, true)) return S_FALSE;
  if (!SendQueryData(0, plinker, closeCode, pReqData, length)) return S_FALSE;
  LogTrace("<Request_> code(%s), data-key(%d)", closeCode.c_str(), 0);
  return S_OK;
}

HRESULT CUXMngData::OnResponseData(BSTR bscde, unsigned char* pHdr, unsigned char* pData, LONG nCnt, LONG nKey,
                                   LONG bLastPkt, LONG nErrNo, char* lpszErrMsg) {
  const std::string code = SjisFromBSTR(bscde);
  Query* query = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A reply with a key answers that query alone: when the query has gone
    // (its linker asked anew before the answer came) the reply is dropped,
    // not matched by content to a later query of the same code.
    if (nKey != 0) {
      auto it = queries_.find(nKey);
      if (it != queries_.end()) query = it->second;
    } else {
      query = FindReplyQuery(code, pData, nCnt);
    }
  }
  if (!query) {
    LogWarning("not found condition. code(%s), key(%d)", code.c_str(), nKey);
    return S_FALSE;
  }
  DeliverReply(query, code, pHdr, pData, nCnt, bLastPkt, nErrNo, lpszErrMsg);
  return S_OK;
}

void CUXMngData::DeliverReply(Query* query, const std::string& code, unsigned char* header, unsigned char* data,
                              LONG count, LONG last, LONG error, char* text) {
  VARIANT_BOOL real = VARIANT_FALSE;
  {
    ux::TempBSTR wide(code);
    ux::Held<IUXDataSpec> spec;
    if (GetTRSpec(wide, spec.Out()) == S_OK) spec->get_RealData(&real);
  }
  // A copy, because linkers may make requests or leave during the calls below and so change the
  // query's own list.
  const std::vector<IUXDataLinker*> linkers = query->linkers;
  // A query for real data stays registered whatever last says. Others end with the packet marked
  // last, so a reply in three packets keeps its query through the first two.
  const bool ends = !real && last != 0;
  if (real && data && count > 0 && error == 0) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Header and data are copied by length, so zero bytes in them survive; a header that is given
    // must have 76 readable bytes. The text ends at its first zero.
    query->latest = Query::Packet{header ? std::string(reinterpret_cast<const char*>(header), kReplyHeaderSize) : "",
                                  std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)),
                                  text ? std::string(text) : ""};
  }
  // The query leaves the table before any linker runs.
  if (ends)
    for (IUXDataLinker* linker : linkers)
      RemoveQryLnk(reinterpret_cast<LONG*>(query), reinterpret_cast<LONG*>(linker), 0);
  // A counter and not a flag, since a linker may set off another delivery from within its reply.
  // The removed linkers are forgotten only when the outermost delivery ends, because the outer
  // loops still check them.
  ++g_delivering;
  for (IUXDataLinker* linker : linkers) {
    if (std::find(g_removedWhileDelivering.begin(), g_removedWhileDelivering.end(), linker) !=
        g_removedWhileDelivering.end())
      continue;
    linker->OnResponseData(header, data, count, error, text);
  }
  if (--g_delivering == 0) g_removedWhileDelivering.clear();
  if (ends) {
    // A linker that requested again from its reply may have joined it anew.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto entry = entries_.begin(); entry != entries_.end();)
      entry = entry->second == query ? entries_.erase(entry) : entry + 1;
    delete query;
  }
}

HRESULT CUXMngData::ConvertByte2Str(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt,
                                    BSTR* pVal) {
  // Zero-filled, and the last byte is set to zero again after the call, so the text is ended even
  // if the library fills all 16384 bytes. It must not write more than that.
  std::vector<char> out(kWorkBuffer, 0);
  const bool hasFormat = pbsfmt && *pbsfmt;
  const std::string format = hasFormat ? SjisFromBSTR(*pbsfmt) : std::string();
  if (!table_.ConvertByte2Str ||
      table_.ConvertByte2Str(pfmt, pbyte, ncount, hasFormat ? format.c_str() : nullptr, out.data()) == 0) {
    LogError("data converting faile.");
    return S_FALSE;
  }
  out.back() = '\0';
  if (pVal) *pVal = SysAllocStringSjis(out.data());
  return S_OK;
}

HRESULT CUXMngData::ConvertStr2Byte(IUXDataFormat* pfmt, BSTR bsval, unsigned char* pbyte, LONG* pCnt) {
  const std::string text = SjisFromBSTR(bsval);
  if (!table_.ConvertStr2Byte || table_.ConvertStr2Byte(pfmt, bsval ? text.c_str() : nullptr, pbyte, pCnt) == 0) {
    LogError("data converting faile.");
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CUXMngData::ConvertData(IUXDataFormat* pfmt, unsigned char* pbyte, LONG ncount, BSTR* pbsfmt,
                                IUXControl* pctl) {
  const bool hasFormat = pbsfmt && *pbsfmt;
  const std::string format = hasFormat ? SjisFromBSTR(*pbsfmt) : std::string();
  if (!pbsfmt || !table_.ConvertData ||
      table_.ConvertData(pfmt, pbyte, ncount, hasFormat ? format.c_str() : nullptr, pctl) == 0) {
    LogError("data converting faile.");
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CUXMngData::RemoveLinker(IUXDataLinker* plinker) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // DetachEverywhere does not reach the copied list that DeliverReply is walking, so the linker is
  // noted here for that loop to skip.
  if (g_delivering > 0) g_removedWhileDelivering.push_back(plinker);
  DetachEverywhere(plinker);
  return S_OK;
}

HRESULT CUXMngData::RemoveQryLnk(LONG* pQry, LONG* plinker, LONG bDelete) {
  // The LONG pointers stand for a Query and an IUXDataLinker and must come from such objects. With
  // bDelete 0, a query that loses its last linker leaves the table but lives on until the caller
  // deletes it, as DeliverReply does.
  auto* query = reinterpret_cast<Query*>(pQry);
  if (!query) return S_OK;
  DetachLinker(query, reinterpret_cast<IUXDataLinker*>(plinker), bDelete != 0);
  return S_OK;
}

HRESULT CUXMngData::GetUserDir(unsigned char* pbuf, LONG nMaxLen) {
  if (table_.GetUserDir && table_.GetUserDir(reinterpret_cast<char*>(pbuf), nMaxLen) != 0) return S_OK;
  LogDebug("not found user directory.");
  return S_FALSE;
}

HRESULT CUXMngData::ImportFuncTbl(LONG** ppTable) {
  // This is the address of the live table, not a copy: it holds only while the manager lives,
  // slots may be null, and LoadDLL changes them in place.
  if (ppTable) *ppTable = reinterpret_cast<LONG*>(&table_);
  return S_OK;
}

size_t CUXMngData::QueryCount() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return queries_.size();
}

int CUXMngData::LinkerCount(LONG key) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto it = queries_.find(key);
  // A key without a query gives -1, which no real count can be.
  return it == queries_.end() ? -1 : static_cast<int>(it->second->linkers.size());
}

namespace ux {

IUXMngData* DataManager() {
  // Keeps a reference of its own between calls, and each caller gets another that it has to
  // release. While creation fails the pointer stays null, and the next call tries again.
  static IUXMngData* cached = nullptr;
  if (!cached)
    CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData, reinterpret_cast<void**>(&cached));
  if (cached) cached->AddRef();
  return cached;
}

}  // namespace ux
