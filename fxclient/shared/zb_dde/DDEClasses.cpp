/*
 * Puts a class layer over DDEML: servers answer connects, requests, pokes, executes and advise
 * loops through virtual methods instead of a raw callback. Callback turns the string handles of a
 * transaction into text, the server finds the topic, the topic finds the item, and the bytes that
 * come back go out as a data handle. Client conversations work the other way, from ConnectTo
 * through synchronous transactions. Both kinds sit in the server's conversation list, which holds
 * a reference on each. Create has to succeed first, since it supplies the instance id that string
 * handles and transactions need.
 */
#include "zb_dde/DDEClasses.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/mfc/clipboard.h"

IMPLEMENT_DYNCREATE(CDDECountedObject, CObject)
IMPLEMENT_DYNCREATE(CHSZ, CObject)
IMPLEMENT_DYNCREATE(CDDEItem, CObject)
IMPLEMENT_DYNCREATE(CDDEStringItem, CDDEItem)
IMPLEMENT_DYNCREATE(CDDETopic, CObject)
IMPLEMENT_DYNCREATE(CDDEConv, CDDECountedObject)
IMPLEMENT_DYNCREATE(CDDESystemItem, CDDEItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_TopicList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_ItemList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDESystemItem_FormatList, CDDESystemItem)
IMPLEMENT_DYNCREATE(CDDEServerSystemTopic, CDDETopic)
IMPLEMENT_DYNCREATE(CDDEServer, CObject)

namespace {

constexpr UINT kTextFormat = 1;  // the clipboard's text format
// DdeClientTransaction waits at most this long and runs a message loop meanwhile, so the server's
// callback can be entered while a client call is still waiting.
constexpr DWORD kClientTimeoutMs = 5000;
constexpr int kFormatTableSize = 100;

// The process's running server: the DDE callback reaches it through this.
CDDEServer* g_server = nullptr;
// The topic a request is being answered on, while a topic forwards it to
// an item: the system items that several topics share answer for it.
CDDETopic* g_requestTopic = nullptr;

// Sets the request topic for one scope. The old value is put back rather than cleared, so a
// request made from inside another one leaves the outer request its topic.
class RequestTopicScope {
 public:
  explicit RequestTopicScope(CDDETopic* topic) : previous_(g_requestTopic) { g_requestTopic = topic; }
  ~RequestTopicScope() { g_requestTopic = previous_; }
  RequestTopicScope(const RequestTopicScope&) = delete;
  RequestTopicScope& operator=(const RequestTopicScope&) = delete;

 private:
  CDDETopic* previous_;
};

// A data handle passed in, accessed for the duration of one call.
class AccessedData {
 public:
  // If DdeAccessData fails, bytes_ stays null: Length gives 0 and the destructor skips the
  // matching unaccess call. A transaction without a data handle ends up the same way.
  explicit AccessedData(HDDEDATA data) : data_(data) {
    if (data_) bytes_ = DdeAccessData(data_, &length_);
  }
  ~AccessedData() {
    if (bytes_) DdeUnaccessData(data_);
  }
  AccessedData(const AccessedData&) = delete;
  AccessedData& operator=(const AccessedData&) = delete;
  void* Bytes() const { return bytes_; }
  DWORD Length() const { return bytes_ ? length_ : 0; }

 private:
  HDDEDATA data_;
  BYTE* bytes_ = nullptr;
  DWORD length_ = 0;
};

HDDEDATA AsData(uintptr_t value) { return reinterpret_cast<HDDEDATA>(value); }

CString FormatName(WORD format) {
  static const char* const kStandard[] = {"TEXT", "BITMAP", "METAFILEPICT", "SYLK",    "DIF",  "TIFF",
                                          "OEMTEXT", "DIB",  "PALETTE",      "PENDATA", "RIFF", "WAVE"};
  // The table starts at format 1, hence the minus one: 1 gives TEXT and 8 gives DIB. Other numbers
  // are looked up as registered formats, and a failed lookup leaves the zero-filled buffer, so the
  // name is empty.
  if (format >= 1 && format <= 12) return kStandard[format - 1];
  char name[256] = {};
  GetClipboardFormatNameA(format, name, static_cast<int>(sizeof name));
  return name;
}

template <class Fn>
void ForEachItem(const CDDEItemList& list, Fn fn) {
  for (POSITION pos = list.GetHeadPosition(); pos;) fn(static_cast<CDDEItem*>(list.GetNext(pos)));
}

CString ItemNames(const CDDETopic* topic) {
  CString text;
  if (!topic) return text;
  ForEachItem(topic->m_ItemList, [&](CDDEItem* item) {
    if (!text.IsEmpty()) text += "\t";
    text += item->m_strName;
  });
  return text;
}

}  // namespace

// ---- counted objects and string handles

int CDDECountedObject::Release() {
  // The count is copied because the object may be gone by the return. A caller may go on using the
  // object only if it holds another reference.
  const int left = --m_iRefCount;
  if (left <= 0) delete this;
  return left;
}

CHSZ::CHSZ(CDDEServer* server, const char* text) { Create(server, text); }

CHSZ::~CHSZ() { Free(); }

void CHSZ::Free() {
  // A handle is valid only with the instance that made it, so that id is kept beside it. Clearing
  // the handle makes a second Free, or the destructor after it, do nothing.
  if (m_hsz) DdeFreeStringHandle(m_dwDDEInstance, m_hsz);
  m_hsz = nullptr;
}

void CHSZ::Create(CDDEServer* server, const char* text) {
  Free();
  m_dwDDEInstance = server ? server->m_dwDDEInstance : 0;
  m_hsz = DdeCreateStringHandleA(m_dwDDEInstance, text ? text : "", CP_WINANSI);
}

// ---- items

BOOL CDDEItem::Request(UINT, void**, DWORD*) { return FALSE; }

BOOL CDDEItem::Poke(UINT, void*, DWORD) { return FALSE; }

BOOL CDDEItem::IsSupportedFormat(WORD format) {
  const WORD* list = GetFormatList();
  if (!list) return FALSE;
  // The walk stops at a zero entry, so an override of GetFormatList has to end its array with one.
  // A null list means that no format is supported.
  for (; *list; ++list)
    if (*list == format) return TRUE;
  return FALSE;
}

WORD* CDDEItem::GetFormatList() { return nullptr; }

// The caller gets a pointer into m_strData, not a copy, and has to use it before the text next
// changes; Callback does so at once. For the text 1.25 the length is 5, counting the zero.
BOOL CDDEStringItem::Request(UINT, void** data, DWORD* length) {
  // The text and its terminating zero, whatever the format asked.
  *data = const_cast<char*>(m_strData.GetString());
  *length = static_cast<DWORD>(m_strData.GetLength()) + 1;
  return TRUE;
}

BOOL CDDEStringItem::Poke(UINT, void* data, DWORD length) {
  // The data read as a text up to its first zero, never past its length.
  const char* text = static_cast<const char*>(data);
  // A client may send bytes after the zero, or no zero at all: the five bytes A, B, 0, C, D give n
  // = 2, and A, B with length 2 give 2 as well.
  DWORD n = 0;
  while (text && n < length && text[n]) ++n;
  m_strData = CString(text, static_cast<int>(n));
  // The text was set directly and not through SetData, so the server's OnItemChanged is not
  // called; for a client's poke, Callback posts the advise itself. OnPoke comes last so that it
  // sees the new text.
  OnPoke();
  return TRUE;
}

WORD* CDDEStringItem::GetFormatList() {
  static WORD formats[] = {static_cast<WORD>(kTextFormat), 0};
  return formats;
}

void CDDEStringItem::SetData(const char* text) {
  m_strData = text;
  // An item without a topic, or whose topic has no server, just stores the text. Otherwise the
  // server is told on each call, even when the new text equals the old.
  if (m_pTopic && m_pTopic->m_pServer) m_pTopic->m_pServer->OnItemChanged(m_pTopic, this);
}

// ---- topics

BOOL CDDETopic::AddItem(CDDEItem* item) {
  if (!item) return FALSE;
  // Adding an item twice keeps one entry, but its topic is set again below. Create depends on this
  // for the items that AddTopic has already put on the system topic's list.
  if (!m_ItemList.Find(item)) m_ItemList.AddTail(item);
  item->m_pTopic = this;
  return TRUE;
}

BOOL CDDETopic::Request(UINT format, const char* item, void** data, DWORD* length) {
  CDDEItem* found = FindItem(item);
  if (!found) return FALSE;
  RequestTopicScope scope(this);
  return found->Request(format, data, length);
}

BOOL CDDETopic::Poke(UINT format, const char* item, void* data, DWORD length) {
  CDDEItem* found = FindItem(item);
  return found ? found->Poke(format, data, length) : FALSE;
}

BOOL CDDETopic::Exec(void*, DWORD) { return FALSE; }

CDDEItem* CDDETopic::FindItem(const char* name) {
  if (!name) return nullptr;
  for (POSITION pos = m_ItemList.GetHeadPosition(); pos;) {
    auto* item = static_cast<CDDEItem*>(m_ItemList.GetNext(pos));
    if (item->m_strName.CompareNoCase(name) == 0) return item;
  }
  return nullptr;
}

BOOL CDDETopic::CanAdvise(UINT format, const char* item) {
  CDDEItem* found = FindItem(item);
  return found ? found->CanAdvise(format) : FALSE;
}

BOOL CDDEServerSystemTopic::Request(UINT format, const char* item, void** data, DWORD* length) {
  if (m_pServer) m_pServer->Status("System topic request: %s", item ? item : "");
  return CDDETopic::Request(format, item, data, length);
}

// ---- system items

WORD* CDDESystemItem::GetFormatList() {
  static WORD formats[] = {static_cast<WORD>(kTextFormat), 0};
  return formats;
}

// Outside a topic's Request there is no current topic, and the item falls back to the one it was
// added to, which for the built-in items is the system topic.
CDDETopic* CDDESystemItem::RequestedTopic() const { return g_requestTopic ? g_requestTopic : m_pTopic; }

// Points into the buffer without copying, so callers pass a static string that outlives the call
// and holds the answer until the next request to that class. An empty list still succeeds, as a
// single zero byte.
BOOL CDDESystemItem::Answer(CString& buffer, void** data, DWORD* length) {
  *data = const_cast<char*>(buffer.GetString());
  *length = static_cast<DWORD>(buffer.GetLength()) + 1;
  return TRUE;
}

BOOL CDDESystemItem_TopicList::Request(UINT, void** data, DWORD* length) {
  static CString buffer;
  buffer.Empty();
  CDDETopic* topic = RequestedTopic();
  CDDEServer* server = topic ? topic->m_pServer : nullptr;
  if (server) {
    for (POSITION pos = server->m_TopicList.GetHeadPosition(); pos;) {
      if (!buffer.IsEmpty()) buffer += "\t";
      buffer += static_cast<CDDETopic*>(server->m_TopicList.GetNext(pos))->m_strName;
    }
  }
  return Answer(buffer, data, length);
}

BOOL CDDESystemItem_ItemList::Request(UINT, void** data, DWORD* length) {
  // "SysItems" lists the system topic's items, "TopicItemList" those of
  // the topic it is asked on; both are this class.
  static CString buffer;
  CDDETopic* topic = RequestedTopic();
  CDDEServer* server = topic ? topic->m_pServer : nullptr;
  // The two items differ only by address. For SysItems the topic is replaced by the system topic,
  // whichever topic the client asked on.
  if (server && this == &server->m_SystemItemSysItems) topic = &server->m_SystemTopic;
  buffer = ItemNames(topic);
  return Answer(buffer, data, length);
}

BOOL CDDESystemItem_FormatList::Request(UINT, void** data, DWORD* length) {
  static CString buffer;
  buffer.Empty();
  WORD seen[kFormatTableSize] = {};
  int count = 0;
  if (CDDETopic* topic = RequestedTopic()) {
    ForEachItem(topic->m_ItemList, [&](CDDEItem* item) {
      for (const WORD* f = item->GetFormatList(); f && *f; ++f) {
        // A format already listed is skipped, so ten text items give TEXT once. When the table is
        // full, new formats are skipped too, which keeps count inside the array.
        if (std::find(seen, seen + count, *f) != seen + count || count == kFormatTableSize) continue;
        seen[count++] = *f;
        if (!buffer.IsEmpty()) buffer += "\t";
        buffer += FormatName(*f);
      }
    });
  }
  return Answer(buffer, data, length);
}

// ---- conversations

CDDEConv::~CDDEConv() {
  if (m_hConv) DdeDisconnect(m_hConv);
}

BOOL CDDEConv::ConnectTo(const char* service, const char* topic) {
  if (!m_pServer) return FALSE;
  CHSZ hszService(m_pServer, service), hszTopic(m_pServer, topic);
  m_hConv = DdeConnect(m_pServer->m_dwDDEInstance, hszService, hszTopic, nullptr);
  if (!m_hConv) {
    m_pServer->Status("Failed to connect to %s|%s. Error %u", service ? service : "", topic ? topic : "",
                      m_pServer->GetLastDdeError());
    return FALSE;
  }
  // This reference belongs to the list; RemoveConversation or Shutdown gives it back. Being listed
  // is also what lets incoming advise data find the object by its handle.
  AddRef();
  m_pServer->m_ConvList.AddTail(this);
  return TRUE;
}

BOOL CDDEConv::Terminate() {
  if (!m_hConv) return FALSE;
  // Both values are copied because RemoveConversation may delete this object. m_hConv keeps its
  // value until then, since the list is searched by it.
  const HCONV conv = m_hConv;
  CDDEServer* server = m_pServer;
  DdeDisconnect(conv);
  // The handle is dead now: leaving the list may delete the object.
  if (server) {
    server->RemoveConversation(conv);
  } else {
    m_hConv = nullptr;
  }
  return TRUE;
}

BOOL CDDEConv::AdviseData(UINT, const char*, const char*, void*, DWORD) { return FALSE; }

BOOL CDDEConv::Request(const char* item, void** data, DWORD* length) {
  *data = nullptr;
  *length = 0;
  if (!m_hConv || !m_pServer) return FALSE;
  CHSZ hszItem(m_pServer, item);
  HDDEDATA answer =
      DdeClientTransaction(nullptr, 0, m_hConv, hszItem, kTextFormat, XTYP_REQUEST, kClientTimeoutMs, nullptr);
  if (!answer) return FALSE;
  // Without a buffer DdeGetData only returns the size; the second call copies. On success the
  // caller owns the array and frees it with delete[]. An empty answer still allocates one byte and
  // reports length 0, so data is non-null whenever TRUE is returned.
  const DWORD size = DdeGetData(answer, nullptr, 0, 0);
  auto* bytes = new BYTE[size ? size : 1];
  DdeGetData(answer, bytes, size, 0);
  DdeFreeDataHandle(answer);
  *data = bytes;
  *length = size;
  return TRUE;
}

BOOL CDDEConv::Advise(const char* item) {
  if (!m_hConv || !m_pServer) return FALSE;
  CHSZ hszItem(m_pServer, item);
  // The loop started here carries the data itself: each change comes in as XTYP_ADVDATA, and
  // Callback hands it to AdviseData of the conversation with this handle.
  return DdeClientTransaction(nullptr, 0, m_hConv, hszItem, kTextFormat, XTYP_ADVSTART, kClientTimeoutMs,
                              nullptr) != nullptr;
}

BOOL CDDEConv::Exec(const char* command) {
  if (!m_hConv || !command) return FALSE;
  const DWORD size = static_cast<DWORD>(std::strlen(command)) + 1;
  return DdeClientTransaction(command, size, m_hConv, nullptr, 0, XTYP_EXECUTE, kClientTimeoutMs, nullptr) !=
         nullptr;
}

BOOL CDDEConv::Poke(UINT format, const char* item, void* data, DWORD length) {
  if (!m_hConv || !m_pServer) return FALSE;
  CHSZ hszItem(m_pServer, item);
  return DdeClientTransaction(data, length, m_hConv, hszItem, format, XTYP_POKE, kClientTimeoutMs, nullptr) !=
         nullptr;
}

// ---- the server

CDDEServer::CDDEServer() = default;

// When a derived destructor has called Shutdown before, this call finds the list empty and
// m_bInitialized clear. A derived class that needs its own overrides during the shutdown has to
// make that earlier call, because here they are no longer reached.
CDDEServer::~CDDEServer() { Shutdown(); }

CDDEServer* CDDEServer::Current() { return g_server; }

BOOL CDDEServer::Create(const char* service) {
  if (g_server) return FALSE;
  // Set before DdeInitializeA, because the callback reaches the object only through this pointer.
  g_server = this;
  if (DdeInitializeA(&m_dwDDEInstance, DdeServerCallback, 0, 0) != DMLERR_NO_ERROR) {
    // Nothing runs: a later server may start.
    g_server = nullptr;
    return FALSE;
  }
  m_strServiceName = service ? service : "";
  m_hszServiceName.Create(this, m_strServiceName);
  m_SystemTopic.Create("System");
  // AddTopic already lists TopicItemList and Formats on the system topic. The loop below then
  // appends Topics and SysItems and only sets the topic of the other two, so the list order is
  // TopicItemList, Formats, Topics, SysItems.
  AddTopic(&m_SystemTopic);
  CDDESystemItem* items[] = {&m_SystemItemTopics, &m_SystemItemSysItems, &m_SystemItemItems, &m_SystemItemFormats};
  const char* names[] = {"Topics", "SysItems", "TopicItemList", "Formats"};
  for (int i = 0; i < 4; ++i) {
    items[i]->Create(names[i]);
    m_SystemTopic.AddItem(items[i]);
  }
  DdeNameService(m_dwDDEInstance, m_hszServiceName, nullptr, DNS_REGISTER);
  m_bInitialized = TRUE;
  // The flag is already set when a derived class adds its topics, so even if OnCreate fails,
  // Shutdown still withdraws the name and ends the instance.
  return OnCreate();
}

void CDDEServer::Shutdown() {
  // Conversations end whether or not this object offers a service: one
  // that only talks to other servers holds its own (ConnectTo).
  std::vector<CDDEConv*> convs;
  // Works on a copy, as Terminate takes entries off the list. The Find test skips a conversation
  // that left the list, and may have been deleted, while an earlier one was being ended.
  for (POSITION pos = m_ConvList.GetHeadPosition(); pos;)
    convs.push_back(static_cast<CDDEConv*>(m_ConvList.GetNext(pos)));
  for (CDDEConv* conv : convs)
    if (m_ConvList.Find(conv)) conv->Terminate();
  // Those without a handle any more (ended already) leave the list too.
  while (!m_ConvList.IsEmpty()) {
    auto* conv = static_cast<CDDEConv*>(m_ConvList.RemoveHead());
    conv->m_hConv = nullptr;
    conv->Release();
  }
  if (m_bInitialized) {
    // The name is withdrawn while its handle and instance still exist. Afterwards the handle is
    // cleared, not freed, so that the CHSZ destructor does not pass it to an instance that is
    // gone.
    DdeNameService(m_dwDDEInstance, m_hszServiceName, nullptr, DNS_UNREGISTER);
    DdeUninitialize(m_dwDDEInstance);  // frees the instance's string handles
    m_hszServiceName.m_hsz = nullptr;
    m_dwDDEInstance = 0;
    m_bInitialized = FALSE;
  }
  // Destroying a server that never started must not cut off the one that is running.
  if (g_server == this) g_server = nullptr;
}

CDDETopic* CDDEServer::FindTopic(const char* name) {
  if (!name) return nullptr;
  for (POSITION pos = m_TopicList.GetHeadPosition(); pos;) {
    auto* topic = static_cast<CDDETopic*>(m_TopicList.GetNext(pos));
    if (topic->m_strName.CompareNoCase(name) == 0) return topic;
  }
  return nullptr;
}

CDDEConv* CDDEServer::AddConversation(HCONV conv, HSZ topic) {
  auto* made = new CDDEConv(this, conv, topic);
  made->AddRef();
  m_ConvList.AddTail(made);
  return made;
}

BOOL CDDEServer::RemoveConversation(HCONV conv) {
  for (POSITION pos = m_ConvList.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* found = static_cast<CDDEConv*>(m_ConvList.GetNext(pos));
    if (found->m_hConv != conv) continue;
    m_ConvList.RemoveAt(at);
    // The conversation has ended: nothing is left to disconnect.
    found->m_hConv = nullptr;
    found->Release();
    return TRUE;
  }
  return FALSE;
}

CDDEConv* CDDEServer::FindConversation(HCONV conv) {
  for (POSITION pos = m_ConvList.GetHeadPosition(); pos;) {
    auto* found = static_cast<CDDEConv*>(m_ConvList.GetNext(pos));
    if (found->m_hConv == conv) return found;
  }
  return nullptr;
}

CString CDDEServer::GetStringText(HSZ hsz) {
  if (!hsz) return "<null>";
  // The count leaves out the terminating zero: for System it is 6, so 7 bytes are set aside.
  // Failures come back as marker texts, which callers can log or look up like a name.
  const DWORD length = DdeQueryStringA(m_dwDDEInstance, hsz, nullptr, 0, CP_WINANSI);
  if (length == 0) return "<null>";
  std::vector<char> text(length + 1, '\0');
  if (DdeQueryStringA(m_dwDDEInstance, hsz, text.data(), length + 1, CP_WINANSI) == 0) return "<error>";
  return text.data();
}

HDDEDATA CDDEServer::CustomCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  return nullptr;
}

BOOL CDDEServer::Request(UINT format, const char* topic, const char* item, void** data, DWORD* length) {
  CDDETopic* found = FindTopic(topic);
  return found ? found->Request(format, item, data, length) : FALSE;
}

BOOL CDDEServer::Poke(UINT format, const char* topic, const char* item, void* data, DWORD length) {
  CDDETopic* found = FindTopic(topic);
  return found ? found->Poke(format, item, data, length) : FALSE;
}

BOOL CDDEServer::AdviseData(UINT format, HCONV conv, const char* topic, const char* item, void* data,
                            DWORD length) {
  // Advise data comes from a foreign server, so it is matched by conversation handle and not by
  // this server's topics.
  CDDEConv* found = FindConversation(conv);
  return found ? found->AdviseData(format, topic, item, data, length) : FALSE;
}

BOOL CDDEServer::Exec(const char* topic, void* data, DWORD length) {
  CDDETopic* found = FindTopic(topic);
  return found ? found->Exec(data, length) : FALSE;
}

BOOL CDDEServer::AddTopic(CDDETopic* topic) {
  if (!topic) return FALSE;
  if (m_TopicList.Find(topic)) return TRUE;
  m_TopicList.AddTail(topic);
  topic->m_pServer = this;
  // Every topic answers its own item and format lists; the items stay the
  // system topic's.
  for (CDDEItem* item : {static_cast<CDDEItem*>(&m_SystemItemItems), static_cast<CDDEItem*>(&m_SystemItemFormats)})
    if (!topic->m_ItemList.Find(item)) topic->m_ItemList.AddTail(item);
  return TRUE;
}

BOOL CDDEServer::CanAdvise(UINT format, const char* topic, const char* item) {
  CDDETopic* found = FindTopic(topic);
  return found ? found->CanAdvise(format, item) : FALSE;
}

HDDEDATA CDDEServer::DdeServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                       ULONG_PTR data1, ULONG_PTR data2) {
  return g_server ? g_server->Callback(type, format, conv, hsz1, hsz2, data, data1, data2) : nullptr;
}

HDDEDATA CDDEServer::WildConnect(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR data1, ULONG_PTR data2) {
  auto refuse = [&] { return CustomCallback(type, format, conv, hsz1, hsz2, data, data1, data2); };
  // hsz1 is the topic and hsz2 the service, and a null in either stands for any. The comparison of
  // string handles ignores case.
  if (hsz2 && DdeCmpStringHandles(hsz2, m_hszServiceName) != 0) return refuse();
  const CString topicText = hsz1 ? GetStringText(hsz1) : CString("");
  Status("Wild connect to %s", topicText.GetString());
  std::vector<HSZPAIR> pairs;
  if (hsz1) {
    if (!FindTopic(topicText)) {
      Status("Wild connect to %s refused", topicText.GetString());
      return refuse();
    }
    pairs.push_back(HSZPAIR{m_hszServiceName, hsz1});
  } else {
    // The same texts give the same handles: asking again adds none.
    for (POSITION pos = m_TopicList.GetHeadPosition(); pos;) {
      const auto* topic = static_cast<CDDETopic*>(m_TopicList.GetNext(pos));
      pairs.push_back(HSZPAIR{DdeCreateStringHandleA(m_dwDDEInstance, m_strServiceName, CP_WINANSI),
                              DdeCreateStringHandleA(m_dwDDEInstance, topic->m_strName, CP_WINANSI)});
    }
    if (pairs.empty()) return refuse();
  }
  // DDEML reads the pairs up to an empty one, so a server with three topics sends four.
  pairs.push_back(HSZPAIR{nullptr, nullptr});
  return DdeCreateDataHandle(m_dwDDEInstance, pairs.data(), static_cast<DWORD>(pairs.size() * sizeof(HSZPAIR)), 0,
                             nullptr, 0, 0);
}

HDDEDATA CDDEServer::Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                              ULONG_PTR data1, ULONG_PTR data2) {
  auto refuse = [&] { return CustomCallback(type, format, conv, hsz1, hsz2, data, data1, data2); };
  switch (type) {
    case XTYP_CONNECT:
      // This only permits the conversation. Its object is made at XTYP_CONNECT_CONFIRM, which
      // brings the handle.
      return FindTopic(GetStringText(hsz1)) ? AsData(TRUE) : refuse();
    case XTYP_WILDCONNECT:
      return WildConnect(type, format, conv, hsz1, hsz2, data, data1, data2);
    case XTYP_CONNECT_CONFIRM: {
      Status("Connect to %s", GetStringText(hsz1).GetString());
      OnNewConversation(AddConversation(conv, hsz1));
      return nullptr;
    }
    case XTYP_DISCONNECT: {
      Status("Disconnect");
      // The hook has to run first, while the object still has its handle; RemoveConversation
      // clears the handle and may delete the object.
      if (CDDEConv* found = FindConversation(conv)) OnEndConversation(found);
      RemoveConversation(conv);
      return nullptr;
    }
    case XTYP_ADVSTART: {
      const CString topic = GetStringText(hsz1), item = GetStringText(hsz2);
      // Answering TRUE is all the server does for a link: DDEML keeps track of it and sends
      // XTYP_ADVREQ when DdePostAdvise names the item.
      if (!CanAdvise(format, topic, item)) return refuse();
      Status("Advise on %s|%s", topic.GetString(), item.GetString());
      return AsData(TRUE);
    }
    case XTYP_REQUEST:
    case XTYP_ADVREQ: {
      const CString topic = GetStringText(hsz1), item = GetStringText(hsz2);
      void* bytes = nullptr;
      DWORD length = 0;
      if (!Request(format, topic, item, &bytes, &length)) {
        Status("Request %s|%s failed", topic.GetString(), item.GetString());
        return refuse();
      }
      Status("Request %s|%s", topic.GetString(), item.GetString());
      // The bytes are copied into the new handle, which is why items may answer with pointers into
      // their own strings or static buffers.
      return DdeCreateDataHandle(m_dwDDEInstance, bytes, length, 0, hsz2, format, 0);
    }
    case XTYP_POKE: {
      const CString topic = GetStringText(hsz1), item = GetStringText(hsz2);
      BOOL poked = FALSE;
      {
        AccessedData bytes(data);
        poked = Poke(format, topic, item, bytes.Bytes(), bytes.Length());
      }
      if (!poked) {
        Status("Poke %s|%s failed", topic.GetString(), item.GetString());
        return refuse();
      }
      // Other clients see the new value; the server's own poke needs no push.
      CONVINFO info{};
      // DDEML requires cb to be filled in before the query. If the query fails, self is false and
      // the advise is posted.
      info.cb = sizeof info;
      const bool self = DdeQueryConvInfo(conv, QID_SYNC, &info) != 0 && (info.wStatus & ST_ISSELF) != 0;
      if (!self) DdePostAdvise(m_dwDDEInstance, hsz1, hsz2);
      return AsData(DDE_FACK);
    }
    case XTYP_ADVDATA: {
      const CString topic = GetStringText(hsz1), item = GetStringText(hsz2);
      AccessedData bytes(data);
      if (AdviseData(format, conv, topic, item, bytes.Bytes(), bytes.Length())) return AsData(DDE_FACK);
      Status("AdviseData %s|%s failed", topic.GetString(), item.GetString());
      return nullptr;
    }
    case XTYP_EXECUTE: {
      Status("Exec");
      const CString topic = GetStringText(hsz1);
      AccessedData bytes(data);
      // The block stays accessible only until this branch returns, so an Exec override has to copy
      // what it wants to keep.
      if (Exec(topic, bytes.Bytes(), bytes.Length())) return AsData(DDE_FACK);
      Status("Exec failed");
      return refuse();
    }
    default:
      return refuse();
  }
}
