// The rates service "LXSED" on the DDE class library (see RatesService.h).
#include "DFXServer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "platform/mfc/app.h"
#include "zb_cim/ZBCim.h"
#include "zb_dde/RatesService.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace {

constexpr size_t kKeyBuffer = 200;  // the zero-filled buffer every request is taken from
constexpr size_t kTextBuffer = 200;  // an item's converted text
constexpr LONG kHeaderBytes = 76;   // the transaction header in front of each reply
constexpr LONG kServerErrors = 100;  // error numbers from here on change nothing
constexpr char kService[] = "LXSED";

// The data specs of a market: the quote query and the real-time roles A to E.
struct MarketSpecs {
  const char* query;
  const char* real[CDFXServer::kRealRoles];
  int accepted[6];
};

// The order of the real-time names must match RoleOf: 7406 belongs in slot 2 and 7404 in slot 3.
// Null marks a role the market does not have, and zeros fill up the accepted codes. Site code 7
// changes two names of market 2 but none of its codes. An unknown market gets no query name, so
// the service stays without specs.
MarketSpecs SpecsOf(int market, int siteCode) {
  const bool qwt = siteCode == 7;
  switch (market) {
    case 1: return {"DDE_2612", {"DDE_7401", "DDE_7402", "DDE_7406", "DDE_7404", "DDE_7405"}, {2612, 7401, 7402, 7404, 7405, 7406}};
    case 2:
      return {qwt ? "DDE_2809QWT" : "DDE_2809I", {nullptr, qwt ? "DDE_7432QWT" : "DDE_7432", "DDE_7436", "DDE_7434", nullptr},
              {2809, 7432, 7434, 7436, 0, 0}};
    case 3: return {"DDE_2704", {"DDE_7451", "DDE_7452", "DDE_7456", nullptr, nullptr}, {2704, 7451, 7452, 7456, 0, 0}};
    case 4: return {"DDE_2904", {"DDE_7461", "DDE_7462", "DDE_7466", nullptr, nullptr}, {2904, 7461, 7462, 7466, 0, 0}};
    default: return {nullptr, {}, {}};
  }
}

// The real-time role of a reply code (0 to 4), or -1 for the quote query.
int RoleOf(int code) {
  switch (code) {
    case 7401: case 7451: case 7461: return 0;
    case 7402: case 7432: case 7452: case 7462: return 1;
    case 7406: case 7436: case 7456: case 7466: return 2;
    case 7404: case 7434: return 3;
    case 7405: return 4;
    default: return -1;
  }
}

int QueryCodeOf(int market) {
  static const int codes[] = {0, 2612, 2809, 2704, 2904};
  return market >= 1 && market <= 4 ? codes[market] : 0;
}

std::string TextOf(BSTR text) {
  std::string s = text ? SjisFromBSTR(text) : std::string();
  SysFreeString(text);
  return s;
}

// A null name returns without a log line, since a market may lack a role. A spec that is found
// carries a reference which the caller has to release.
IUXDataSpec* FetchSpec(IUXMngData* data, const char* name) {
  if (!data || !name) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  IUXDataSpec* spec = nullptr;
  if (data->GetDataSpec(wide, &spec) != S_OK) spec = nullptr;
  SysFreeString(wide);
  if (!spec) WriteLog(3, "zb_dde", "CDFXServer", __LINE__, "[DDE] data spec %s not found", name);
  return spec;
}

IUXDataFormats* ResponseOf(IUXDataSpec* spec) {
  IUXDataFormats* format = nullptr;
  if (spec && spec->GetResponseFormat(&format) != S_OK) format = nullptr;
  return format;
}

// The field at a position of a format, as a field format.
IUXDataFormat* FieldAt(IUXDataFormats* format, LONG index) {
  IUXDataBasis* basis = nullptr;
  if (!format || format->GetFormat(index, &basis) != S_OK || !basis) return nullptr;
  IUXDataFormat* field = nullptr;
  // The basis reference is dropped whether or not the cast succeeds; the returned field has its
  // own reference, which the caller releases.
  if (basis->QueryInterface(IID_IUXDataFormat, reinterpret_cast<void**>(&field)) != S_OK) field = nullptr;
  basis->Release();
  return field;
}

LONG CountOf(IUXDataFormats* format) {
  LONG n = 0;
  if (format) format->get_Count(&n);
  return n;
}

// Bytes of every field of a format.
LONG RecordBytes(IUXDataFormats* format) {
  LONG total = 0;
  for (LONG i = 0; i < CountOf(format); ++i) {
    if (IUXDataFormat* field = FieldAt(format, i)) {
      LONG length = 0;
      field->get_DataLen(&length);
      // Negative lengths count as 0, just as in ApplyRecord, so both reach the same total: lengths
      // 4, 10 and -1 make 14 bytes.
      total += std::max<LONG>(length, 0);
      field->Release();
    }
  }
  return total;
}

template <class I>
void ReleaseRef(I*& p) {
  if (p) p->Release();
  p = nullptr;
}

bool SameText(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

// Made by StartDDEService and deleted by StopDDEService. It may exist without running, for example
// when its specs are incomplete.
CDFXServer* g_service = nullptr;

}  // namespace

// ---- the linker

HRESULT CTmpLnk::QueryInterface(const IID& iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IUXDataLinker || iid == IID_IUXDataBasis) {
    *out = static_cast<IUXDataLinker*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT CTmpLnk::OnResponseData(unsigned char* pHdr, unsigned char*, LONG nDataLen, LONG nErrNo, char*) {
  // Only the header pointer is passed on, because OnReply finds the body at a fixed distance
  // behind it. nDataLen is used there as the length of the body alone.
  if (m_pServer && pHdr && nDataLen >= 0) m_pServer->OnReply(pHdr, nDataLen, nErrNo);
  return 0;
}

// ---- the hidden window

LRESULT CTmpWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != zb_dde::kItemChangedMessage || !m_pServer) return CWnd::WindowProc(message, wParam, lParam);
  auto* topic = reinterpret_cast<CDDETopic*>(wParam);
  auto* item = reinterpret_cast<CDDEItem*>(lParam);
  // Shutdown clears m_bInitialized, so a change that is delivered after it ends here, before the
  // topic or item pointer is followed.
  if (!topic || !item || !m_pServer->m_bInitialized) return 0;
  const DWORD instance = m_pServer->m_dwDDEInstance;
  HSZ topicName = DdeCreateStringHandleA(instance, topic->m_strName, CP_WINANSI);
  HSZ itemName = DdeCreateStringHandleA(instance, item->m_strName, CP_WINANSI);
  // No value is passed: DDEML asks back with XTYP_ADVREQ for linked conversations, and the item
  // answers with its text at that moment. If an item changes twice before the first message is
  // handled, both pushes carry the newer text.
  if (!DdePostAdvise(instance, topicName, itemName))
    m_pServer->Status("PostAdvise fail : Error( %d ), %s|%s", DdeGetLastError(instance), topic->m_strName.GetString(),
                      item->m_strName.GetString());
  DdeFreeStringHandle(instance, topicName);
  DdeFreeStringHandle(instance, itemName);
  return 0;
}

// ---- the server

CDFXServer::CDFXServer() {
  m_nMarket = GetCfgInt("PRODUCT", "MARKET", 0);
  m_nSiteCode = GetCfgInt("PRODUCT", "Site-Code", 0);
  if (FAILED(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                              reinterpret_cast<void**>(&m_pData))))
    m_pData = nullptr;
  const MarketSpecs specs = SpecsOf(m_nMarket, m_nSiteCode);
  m_pQuerySpec = FetchSpec(m_pData, specs.query);
  m_pQueryFormat = ResponseOf(m_pQuerySpec);
  if (m_pQuerySpec && m_pQuerySpec->GetRequestFormat(&m_pRequestFormat) != S_OK) m_pRequestFormat = nullptr;
  for (int role = 0; role < kRealRoles; ++role) {
    m_pRealSpecs[role] = FetchSpec(m_pData, specs.real[role]);
    m_pRealFormats[role] = ResponseOf(m_pRealSpecs[role]);
  }
  // Without every spec of its market the service offers nothing.
  bool complete = m_pQueryFormat && m_pRequestFormat;
  for (int role = 0; role < kRealRoles; ++role)
    if (specs.real[role] && !m_pRealFormats[role]) complete = false;
  // Formats that were found are kept for the destructor to release. Dropping the query spec is
  // what disables the server: OnNewConversation requests nothing without it.
  if (!complete) {
    WriteLog(3, "zb_dde", "CDFXServer", __LINE__, "[DDE] market %d has no complete data specs", m_nMarket);
    ReleaseRef(m_pQuerySpec);
  }
  m_Linker.m_nMarket = m_nMarket;
  m_Linker.m_pServer = this;
  m_Wnd.m_pServer = this;
}

CDFXServer::~CDFXServer() {
  std::vector<CDDEConv*> convs;
  for (POSITION pos = m_ConvList.GetHeadPosition(); pos;) convs.push_back(static_cast<CDDEConv*>(m_ConvList.GetNext(pos)));
  // Has to come before Shutdown, which ends conversations without calling this. Here the handles
  // still match m_convTopics, and real-time registrations can be closed because m_pData is still
  // held.
  for (CDDEConv* conv : convs) OnEndConversation(conv);
  // The conversations end before the topics and items they name go.
  Shutdown();
  if (m_pData) m_pData->RemoveLinker(&m_Linker);
  // The two arrays own the items and topics, while the topic lists hold plain pointers.
  // m_TopicList is emptied afterwards so that the base destructor is not left with pointers to
  // deleted topics.
  for (CDFXItem* item : m_arrItems) delete item;
  for (CDFXTopic* topic : m_arrTopics) delete topic;
  m_arrItems.clear();
  m_arrTopics.clear();
  m_TopicList.RemoveAll();
  ReleaseRef(m_pQuerySpec);
  ReleaseRef(m_pQueryFormat);
  ReleaseRef(m_pRequestFormat);
  for (int role = 0; role < kRealRoles; ++role) {
    ReleaseRef(m_pRealSpecs[role]);
    ReleaseRef(m_pRealFormats[role]);
  }
  ReleaseRef(m_pData);
  if (m_Wnd.GetSafeHwnd()) m_Wnd.DestroyWindow();
}

void CDFXServer::Status(const char* format, ...) {
  // The server writes no trace: the text is made and dropped.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
}

BOOL CDFXServer::OnCreate() {
  m_Wnd.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  std::vector<_ST_FXCODE>* symbols = nullptr;
  Get_VxCodePtr(&symbols);
  // Without a symbol table the service still runs, with just the system topic.
  if (!symbols) return TRUE;
  for (const _ST_FXCODE& symbol : *symbols) {
    char name[kKeyBuffer] = {};
    // The topic name is at most one character of the market division followed by the code:
    // division 2 and code ABC give 2ABC. strnlen bounds both reads, as a full field may have no
    // zero. Replies are matched to topics by this same text.
    std::snprintf(name, sizeof name, "%.*s%.*s", static_cast<int>(strnlen(symbol.szMarketDivision, 1)),
                  symbol.szMarketDivision, static_cast<int>(strnlen(symbol.szCode, sizeof symbol.szCode)), symbol.szCode);
    if (CDFXTopic* topic = FindOrAddTopic(name)) AddItems(topic);
  }
  return TRUE;
}

CDFXTopic* CDFXServer::FindOrAddTopic(const char* name) {
  for (CDFXTopic* topic : m_arrTopics)
    if (SameText(topic->m_strName, name)) return topic;
  auto* topic = new CDFXTopic;
  m_arrTopics.push_back(topic);
  topic->Create(name);
  AddTopic(topic);
  return topic;
}

void CDFXServer::AddItems(CDDETopic* topic) {
  // The query layout alone decides which items a topic has; real-time records later update the
  // items whose names they share. A field whose name is already taken, by an earlier field or a
  // built-in item, is skipped.
  for (LONG i = 0; i < CountOf(m_pQueryFormat); ++i) {
    IUXDataFormat* field = FieldAt(m_pQueryFormat, i);
    if (!field) continue;
    BSTR wide = nullptr;
    field->get_Name(&wide);
    field->Release();
    const std::string name = TextOf(wide);
    if (name.empty() || topic->FindItem(name.c_str())) continue;
    auto* item = new CDFXItem;
    m_arrItems.push_back(item);
    item->Create(name.c_str());
    topic->AddItem(item);
  }
}

LONG CDFXServer::RequestSize() const {
  LONG size = 0;
  if (m_pRequestFormat) m_pRequestFormat->get_Size(&size);
  // The size tells the data manager how much of the key buffer to take, so it is held within the
  // buffer: a layout of 300 bytes is sent as 200.
  return std::clamp<LONG>(size, 0, static_cast<LONG>(kKeyBuffer));
}

void CDFXServer::OnNewConversation(CDDEConv* conv) {
  if (!conv || !m_pData || !m_pQuerySpec) return;
  const CString topic = GetStringText(conv->m_hszTopic);
  m_convTopics[conv->m_hConv] = topic.GetString();
  // Counted before the request goes out, because RequestReal allows no more registrations than
  // there are live conversations; an answer handled before the count was raised would register
  // nothing.
  ++m_live[topic.GetString()];
  unsigned char key[kKeyBuffer] = {};
  std::memcpy(key, topic.GetString(), std::min<size_t>(std::strlen(topic), kKeyBuffer - 1));
  BSTR code = nullptr;
  m_pQuerySpec->get_Code(&code);
  m_pData->RequestDataEx(&m_Linker, code, key, RequestSize(), VARIANT_TRUE, VARIANT_TRUE);
  SysFreeString(code);
}

void CDFXServer::OnEndConversation(CDDEConv* conv) {
  if (!conv) return;
  auto known = m_convTopics.find(conv->m_hConv);
  if (known == m_convTopics.end()) return;
  const std::string topic = known->second;
  m_convTopics.erase(known);
  int& live = m_live[topic];
  if (live > 0) --live;
  // With two answered conversations, live and count are both 2. The first to end leaves 1 and 1,
  // the second brings count to 0 and the real-time data is closed. If only one was answered, live
  // 2 and count 1 become 1 and 1, and the registration stays.
  int& count = m_mapRegistrations[topic];
  // A conversation that ends before its answer came leaves no count behind.
  if (count <= live) return;
  --count;
  if (count == 0) Release(topic);
}

void CDFXServer::Release(const std::string& topic) {
  if (!m_pData) return;
  unsigned char key[kKeyBuffer] = {};
  std::memcpy(key, topic.data(), std::min(topic.size(), kKeyBuffer - 1));
  for (IUXDataSpec* spec : m_pRealSpecs) {
    if (!spec) continue;
    BSTR close = nullptr, code = nullptr;
    spec->get_RealClose(&close);
    spec->get_Code(&code);
    m_pData->SendRealClose(&m_Linker, close, code, key, RequestSize());
    SysFreeString(close);
    SysFreeString(code);
  }
}

void CDFXServer::RequestReal(const char* key) {
  const CDFXTopic* topic = nullptr;
  for (const CDFXTopic* t : m_arrTopics)
    if (SameText(t->m_strName, key)) topic = t;
  if (!topic || !m_pData) return;
  const std::string name = topic->m_strName.GetString();
  int& count = m_mapRegistrations[name];
  // One count per answered conversation; the registrations themselves go
  // out once, since the data manager keeps one query per equal request.
  if (count >= m_live[name]) return;
  // Only the step from 0 to 1 sends the registrations; the count of a second conversation goes to
  // 2 and returns here.
  if (count++ > 0) return;
  unsigned char buffer[kKeyBuffer] = {};
  std::memcpy(buffer, name.data(), std::min(name.size(), kKeyBuffer - 1));
  for (IUXDataSpec* spec : m_pRealSpecs) {
    if (!spec) continue;
    BSTR code = nullptr;
    spec->get_Code(&code);
    m_pData->RequestDataEx(&m_Linker, code, buffer, RequestSize(), VARIANT_TRUE, VARIANT_TRUE);
    SysFreeString(code);
  }
}

int CDFXServer::Registrations(const std::string& topic) const {
  auto it = m_mapRegistrations.find(topic);
  return it == m_mapRegistrations.end() ? 0 : it->second;
}

IUXDataFormats* CDFXServer::FormatOf(int code) const {
  const int role = RoleOf(code);
  return role < 0 ? m_pQueryFormat : m_pRealFormats[role];
}

void CDFXServer::OnReply(const unsigned char* packet, LONG bodyLength, LONG errNo) {
  int32_t code = 0;
  // The code is copied out bytewise, since the packet need not be aligned for a 32-bit read.
  std::memcpy(&code, packet + 8, sizeof code);
  const MarketSpecs specs = SpecsOf(m_nMarket, m_nSiteCode);
  // Zero is turned away first because the accepted list is padded with zeros and would match it.
  if (!code || std::find(std::begin(specs.accepted), std::end(specs.accepted), code) == std::end(specs.accepted)) return;
  if (errNo >= kServerErrors) return;
  const unsigned char* body = packet + kHeaderBytes;
  // A record cut short registers nothing either.
  if (!ApplyRecord(code, body, bodyLength) || code != QueryCodeOf(m_nMarket)) return;
  // In a 2809 record the key starts 4 bytes in, in the others at the front. ApplyRecord uses the
  // same rule, and the two have to agree, or the registration would go to a different topic than
  // the values.
  const LONG at = code == 2809 ? 4 : 0;
  if (bodyLength <= at) return;
  const std::string key(reinterpret_cast<const char*>(body) + at,
                        strnlen(reinterpret_cast<const char*>(body) + at, static_cast<size_t>(bodyLength - at)));
  RequestReal(key.c_str());
}

bool CDFXServer::ApplyRecord(int code, const unsigned char* body, LONG length) {
  IUXDataFormats* format = FormatOf(code);
  // A record shorter than its layout is dropped whole: nothing is read past it.
  if (!format || !body || length < RecordBytes(format)) return false;
  const LONG at = code == 2809 ? 4 : 0;
  const std::string key(reinterpret_cast<const char*>(body) + at,
                        strnlen(reinterpret_cast<const char*>(body) + at, static_cast<size_t>(length - at)));
  CDFXTopic* topic = nullptr;
  for (CDFXTopic* t : m_arrTopics)
    if (SameText(t->m_strName, key.c_str())) topic = t;
  // A complete record for a key without a topic still counts as good; RequestReal then finds no
  // topic either and registers nothing.
  if (!topic) return true;
  const LONG decimalsField = code == 2809 ? 5 : 3;
  int decimals = -1;
  LONG offset = 0;
  for (LONG i = 0; i < CountOf(format); ++i) {
    IUXDataFormat* field = FieldAt(format, i);
    if (!field) continue;
    BSTR wide = nullptr;
    LONG width = 0;
    SHORT dotPoint = 0;
    VARIANT_BOOL requisite = VARIANT_FALSE;
    field->get_Name(&wide);
    field->get_DataLen(&width);
    field->get_DotPoint(&dotPoint);
    field->get_Requisite(&requisite);
    const std::string name = TextOf(wide);
    width = std::max<LONG>(width, 0);
    // Fields without an item are passed over, but offset still moves on by their width. The cast
    // leaves alone a built-in system item that happens to share a field's name.
    CDDEItem* item = name.empty() ? nullptr : topic->FindItem(name.c_str());
    if (auto* text = dynamic_cast<CDFXItem*>(item)) {
      char out[kTextBuffer] = {};
      // The converter writes at most the field's bytes; the buffer keeps its terminator.
      const LONG converted = std::min<LONG>(width, static_cast<LONG>(kTextBuffer) - 1);
      // Only the copy is shortened: a field of 250 bytes has 199 converted, while offset still
      // advances by 250, so the next field is read from its right place.
      ConvertByte2Str(field, const_cast<unsigned char*>(body + offset), converted, nullptr, out);
      out[kTextBuffer - 1] = '\0';
      if (name == "CURRENCY_CODE") {
        char display[kTextBuffer] = {};
        // The market number is passed as a digit character, so market 2 becomes '2'. The code
        // itself stays as the text when no display name is found.
        if (Get_SymbolNameByCode(static_cast<char>('0' + m_nMarket), out, display) && display[0]) {
          std::snprintf(out, sizeof out, "%s", display);
        }
      } else {
        if (i == decimalsField) decimals = std::atoi(out);
        // decimals is -1 until the field at decimalsField has been read, so fields ahead of it
        // keep their converted text even if they have a dot point. The layout therefore has to put
        // that field before the prices it applies to.
        if (decimals >= 0 && dotPoint != 0) {
          if (requisite) ++decimals;
          char scaled[kTextBuffer] = {};
          SetDotPoint(scaled, std::strtoll(out, nullptr, 10), decimals);
          std::snprintf(out, sizeof out, "%s", scaled);
        }
      }
      text->SetData(out);
    }
    field->Release();
    offset += width;
  }
  return true;
}

// Posts instead of calling DdePostAdvise directly: DDEML calls belong on the thread that
// initialized the instance, and the window was created on that thread, inside Create. Topic and
// item travel as bare pointers, so they must outlive the message. Without a window nothing is
// pushed, though requests still see the new text.
void CDFXServer::OnItemChanged(CDDETopic* topic, CDDEItem* item) {
  if (m_Wnd.GetSafeHwnd())
    ::PostMessage(m_Wnd.GetSafeHwnd(), zb_dde::kItemChangedMessage, reinterpret_cast<WPARAM>(topic),
                  reinterpret_cast<LPARAM>(item));
}

// ---- the exports

CDFXServer* zb_dde::RatesServer() { return g_service; }

extern "C" {

// Returns 1 whether or not the service came up; a failure shows only in the log. The object is
// kept after a failed Create, so a later call tries again, but with the settings and specs its
// constructor read.
int StartDDEService(void*) {
  if (!g_service) g_service = new CDFXServer;
  // A running service stays as it is.
  if (!g_service->HasSpecs() || g_service->m_bInitialized) return 1;
  if (!g_service->Create(kService))
    WriteLog(3, "zb_dde", "StartDDEService", __LINE__, "DFX Service failed to start : Error( %d )",
             static_cast<int>(g_service->GetLastDdeError()));
  return 1;
}

int StopDDEService() {
  // The destructor does the whole teardown, and deleting null does nothing, so a stop without a
  // start is harmless. Clearing the pointer lets the next start build a new server.
  delete g_service;
  g_service = nullptr;
  return 1;
}

}  // extern "C"
