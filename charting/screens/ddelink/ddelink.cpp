// The DDE server "KTDDE": item tables, topic tables, pushes and the DDE
// callback.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QNDDELink.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QnPort.h"
#include "ddelink_imp.h"
#include "platform/dde.h"
#include "platform/mfc/clipboard.h"

namespace {

// The quote fields, in table order: key suffix, in the default list,
// shown without decimals.
#define QN_DDE_ITEMS(X)             \
  X(CODE, true, false)              \
  X(NAME, true, false)              \
  X(SYMBOLNAME, true, false)        \
  X(MONTH, true, false)             \
  X(FILLEDTIME, true, false)        \
  X(CLOSE, true, false)             \
  X(ASKPRICE, true, false)          \
  X(BIDPRICE, true, false)          \
  X(AVOL, true, false)              \
  X(OI, true, true)                 \
  X(OPEN, true, false)              \
  X(HIGH, true, false)              \
  X(LOW, true, false)               \
  X(VOL, true, true)                \
  X(YCLOSE, true, false)            \
  X(CHANGE, false, false)           \
  X(NETCHANGE, false, false)        \
  X(CHANGERATE, false, false)       \
  X(PRICEFLAG, false, false)        \
  X(INTERVAL, false, false)         \
  X(TREND, false, false)            \
  X(AMOUNT, false, false)           \
  X(ASKVOL, false, true)            \
  X(BIDVOL, false, true)            \
  X(ASKSIZE, false, false)          \
  X(BIDSIZE, false, false)          \
  X(TOTALBIDVOL, false, false)      \
  X(TOTALASKVOL, false, false)      \
  X(TOTALBIDCNT, false, false)      \
  X(TOTALASKCNT, false, false)      \
  X(2YCLOSE, false, false)          \
  X(3YCLOSE, false, false)          \
  X(4YCLOSE, false, false)          \
  X(DATE, false, false)

struct ItemKeys {
  const char* suffix;
  bool inDefault;
  bool noDecimals;
};
// The suffix is turned into a string by the preprocessor, which is why entries such as 2YCLOSE, no
// valid identifier, can stand in the list.
#define QN_DDE_ITEM_ROW(s, d, z) {#s, d, z},
constexpr ItemKeys kItems[] = {QN_DDE_ITEMS(QN_DDE_ITEM_ROW)};
#undef QN_DDE_ITEM_ROW
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];
// A field added to one table must be added to kMapOrder too; this check and the one below it stop
// the build if the counts differ.
static_assert(kItemCount == 34);

// The order in which the display-to-English map is filled: a later equal
// display name replaces an earlier one.
constexpr const char* kMapOrder[] = {
    "CODE",    "NAME",   "SYMBOLNAME", "MONTH",       "INTERVAL",    "FILLEDTIME",  "YCLOSE",      "CLOSE",
    "OPEN",    "HIGH",   "LOW",        "TREND",       "CHANGE",      "NETCHANGE",   "CHANGERATE",  "VOL",
    "AVOL",    "PRICEFLAG", "AMOUNT",  "OI",          "ASKPRICE",    "ASKVOL",      "ASKSIZE",     "BIDPRICE",
    "BIDVOL",  "BIDSIZE", "TOTALBIDVOL", "TOTALASKVOL", "TOTALBIDCNT", "TOTALASKCNT", "2YCLOSE",   "3YCLOSE",
    "4YCLOSE", "DATE"};
static_assert(sizeof kMapOrder / sizeof kMapOrder[0] == kItemCount);

constexpr const char* kService = "KTDDE";
constexpr const char* kSystemTopic = "System";
constexpr int kValueSize = 48;    // value field: 47 characters and a zero
// Two bytes more than the value field, so a rendered value is always followed by zeros.
constexpr DWORD kRenderSize = 50; // data handle of a rendered value
constexpr DWORD kNameMax = 50;    // topic and item names read from a handle: 49 characters

// Master fields the identity items are set from.
constexpr int kMasterLongName = 2, kMasterName = 3, kMasterDecimals = 4, kMasterMonth = 8;

// Joins the parts to a message id: "MQTT_COL_" and "OPEN" ask for MQTT_COL_OPEN.
CString MessageText(const char* prefix, const char* suffix) {
  return CString(FGetIdMsg(std::string(prefix) + suffix));
}

// Item names are compared and stored without spaces, so table entries and looked-up names must
// both pass through here.
CString RemoveSpaces(CString text) {
  text.Remove(' ');
  return text;
}

CString MasterField(const CString& code, int field) {
  return CString(FGetValueWithSCode(code.str(), static_cast<QNMASTERDEF::enumMasterIndex>(field), ""));
}

// The string handle is not released by a destructor. Whoever removes an item must free it first,
// as ReleaseTopic and FreeTopicHandles do.
struct DdeItem {
  HSZ hsz = nullptr;
  CString name;
  char value[kValueSize] = {};
};

// Items are keyed by their English name. `conversations` counts the confirmed conversations, and
// `symbolKey` stays -1 until FSetHandle sets it.
struct DdeTopic {
  HSZ hsz = nullptr;
  CString name;
  std::map<std::string, std::unique_ptr<DdeItem>> items;
  int conversations = 0;
  int symbolKey = -1;
};

using TopicTable = std::map<std::string, std::unique_ptr<DdeTopic>>;

// A topic is in one of two tables: `connected` once a conversation has been confirmed on it
// (System is there from the start), and `waiting` while values have been poked but no client has
// come.
struct Server {
  CStringArray defaultItems;
  CStringArray fullItems;
  CMapStringToString itemNameMap;
  UINT formats[3] = {CF_TEXT, 0, 0};
  CONVCONTEXT context{};
  DWORD instance = 0;
  HSZ service = nullptr;
  HSZ systemTopic = nullptr;
  TopicTable connected;
  TopicTable waiting;
  // The topic of each confirmed conversation, so that its end can release
  // the topic once no conversation is left on it.
  std::map<HCONV, std::string> conversationTopics;
};

// The one server state, created at first use and shared by the DDE callback and the public
// functions.
Server& S() {
  static Server server;
  return server;
}

DdeTopic* Find(TopicTable& table, const CString& name) {
  auto it = table.find(name.str());
  return it == table.end() ? nullptr : it->second.get();
}

std::unique_ptr<DdeTopic> NewTopic(const CString& name, int conversations) {
  auto topic = std::make_unique<DdeTopic>();
  topic->hsz = DdeCreateStringHandleA(S().instance, name, CP_WINANSI);
  topic->name = name;
  topic->conversations = conversations;
  return topic;
}

DdeItem* FindItem(DdeTopic& topic, const CString& name) {
  auto it = topic.items.find(name.str());
  return it == topic.items.end() ? nullptr : it->second.get();
}

// The reference stays valid when more items are added or the topic changes tables, because items
// are held by pointer.
DdeItem& FindOrAddItem(DdeTopic& topic, const CString& name) {
  if (DdeItem* item = FindItem(topic, name)) return *item;
  auto item = std::make_unique<DdeItem>();
  item->hsz = DdeCreateStringHandleA(S().instance, name, CP_WINANSI);
  item->name = name;
  DdeItem& ref = *item;
  topic.items[name.str()] = std::move(item);
  return ref;
}

// Texts longer than the value field are cut to it.
void SetValue(DdeItem& item, const CString& text) {
  // A text of 60 characters keeps its first 47; snprintf always writes the closing zero.
  std::snprintf(item.value, sizeof item.value, "%s", text.GetString());
}

void FreeTopicHandles(DdeTopic& topic) {
  DdeFreeStringHandle(S().instance, topic.hsz);
  for (auto& [name, item] : topic.items) DdeFreeStringHandle(S().instance, item->hsz);
  topic.items.clear();
}

// Does nothing without an attached port or when the port has no key for the name.
void DropInterest(const CString& topicName) {
  QN2::QnPort* port = ddelink::AttachedPort();
  if (!port) return;
  int key = port->GetSymbolKey(topicName);
  if (key >= 0) port->DecInterest(key);
}

// The last conversation on a topic has ended.
void ReleaseTopic(const std::string& name) {
  auto it = S().connected.find(name);
  if (it == S().connected.end()) return;
  // `topic` refers into the table, so the handles and the interest are released first and the
  // entry is erased last.
  DdeTopic& topic = *it->second;
  DdeFreeStringHandle(S().instance, topic.hsz);
  DropInterest(topic.name);
  for (auto& [itemName, item] : topic.items) DdeFreeStringHandle(S().instance, item->hsz);
  S().connected.erase(it);
}

// A client that passes no context is accepted; a context must ask for
// nothing but the Windows ANSI code page and impersonation.
bool ContextAccepted(ULONG_PTR contextWord) {
  if (!contextWord) return true;
  const auto* cc = reinterpret_cast<const CONVCONTEXT*>(contextWord);
  // Apart from the code page that FDdeStart sets, the server's context is all zero, so a client's
  // flags and security value must be zero too. The impersonation level may be higher than the one
  // asked for.
  return cc->wFlags == S().context.wFlags && cc->iCodePage == S().context.iCodePage &&
         cc->dwSecurity == S().context.dwSecurity && cc->qos.ImpersonationLevel >= SecurityImpersonation;
}

// A null handle gives an empty name, so the callback can ask for both names whatever the
// transaction is.
CString QueryName(HSZ hsz) {
  char buffer[kNameMax] = {};
  if (hsz) DdeQueryStringA(S().instance, hsz, buffer, kNameMax, CP_WINANSI);
  return CString(buffer);
}

// Runs after a connect was accepted. A topic already in use counts one more conversation, a
// waiting one moves over with its values and handles, and an unknown one starts empty.
void ConfirmConversation(HCONV conv, const CString& topicName) {
  if (DdeTopic* topic = Find(S().connected, topicName)) {
    ++topic->conversations;
  } else if (auto it = S().waiting.find(topicName.str()); it != S().waiting.end()) {
    // The topic is moved out before the erase, which would otherwise destroy it together with its
    // entry.
    std::unique_ptr<DdeTopic> moved = std::move(it->second);
    S().waiting.erase(it);
    moved->conversations = 1;
    S().connected[topicName.str()] = std::move(moved);
  } else {
    S().connected[topicName.str()] = NewTopic(topicName, 1);
  }
  // A disconnect is resolved by its conversation handle alone, so the topic's name is noted here.
  S().conversationTopics[conv] = topicName.str();
  const CString code = topicName;
  // Relies on the first four rows of the field table being CODE, NAME, SYMBOLNAME and MONTH, all
  // in the default list. Changing their order would put the master's texts under the wrong items.
  FPokeDdeData(topicName, S().fullItems[0], code);
  FPokeDdeData(topicName, S().fullItems[1], MasterField(code, kMasterName));
  FPokeDdeData(topicName, S().fullItems[2], MasterField(code, kMasterLongName));
  FPokeDdeData(topicName, S().fullItems[3], MasterField(code, kMasterMonth));
}

void EndConversation(HCONV conv) {
  auto it = S().conversationTopics.find(conv);
  // A conversation that was never confirmed, or has already ended, is not counted down.
  if (it == S().conversationTopics.end()) return;
  // A copy, because the erase on the next line destroys the stored name.
  std::string name = it->second;
  S().conversationTopics.erase(it);
  DdeTopic* topic = Find(S().connected, CString(name));
  if (!topic) return;
  --topic->conversations;
  // The System topic serves executes and wildcard connections for as long
  // as the service runs.
  if (topic->conversations <= 0 && name != kSystemTopic) ReleaseTopic(name);
}

bool KnownFormat(UINT format) {
  for (UINT f : S().formats)
    if (f == format) return true;
  return false;
}

HDDEDATA WildConnect(HSZ topic, HSZ service, UINT format, ULONG_PTR context) {
  if (!ContextAccepted(context)) return nullptr;
  // A null service or topic is a wildcard and matches anything.
  if (service && DdeCmpStringHandles(service, S().service) != 0) return nullptr;
  std::vector<HSZPAIR> pairs;
  for (auto& [name, t] : S().connected)
    if (!topic || DdeCmpStringHandles(topic, t->hsz) == 0) pairs.push_back({S().service, t->hsz});
  // The list ends with a pair of null handles, so two matching topics give three pairs.
  pairs.push_back({nullptr, nullptr});
  return DdeCreateDataHandle(S().instance, pairs.data(), static_cast<DWORD>(pairs.size() * sizeof(HSZPAIR)), 0,
                             nullptr, format, 0);
}

// Advise start, render and poke on an existing item of a connected topic.
HDDEDATA ItemHandler(UINT type, UINT format, HCONV conv, DdeTopic& topic, DdeItem& item, HDDEDATA data) {
  // From here the thread acts as the client, so every way out must pass RevertToSelf below. Advise
  // start and stop leave the result null, and the callback's reply depends on the transaction
  // class instead.
  if (!DdeImpersonateClient(conv)) return nullptr;
  HDDEDATA result = nullptr;
  if (type == XTYP_ADVREQ) {
    // The zeroed block is larger than the value field, so all 48 bytes are copied and the last two
    // stay zero.
    char block[kRenderSize] = {};
    std::memcpy(block, item.value, sizeof item.value);
    result = DdeCreateDataHandle(S().instance, block, kRenderSize, 0, item.hsz, format, 0);
  } else if (type == XTYP_POKE) {
    // The poked value is not stored: the links get the current one again.
    if (data && DdeGetData(data, nullptr, 0, 0) > 0) {
      // Posting an advise makes the system ask for the item again with XTYP_ADVREQ, which renders
      // the stored value. An empty poke gets no such refresh and no acknowledgement.
      DdePostAdvise(S().instance, topic.hsz, item.hsz);
      result = reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
    }
  }
  RevertToSelf();
  return result;
}

HDDEDATA DdeCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                     ULONG_PTR) {
  const CString topicName = QueryName(hsz1);
  const CString itemName = QueryName(hsz2);
  // These transactions are settled before the format check, whatever format they carry.
  switch (type) {
    case XTYP_CONNECT_CONFIRM:
      ConfirmConversation(conv, topicName);
      return nullptr;
    case XTYP_DISCONNECT:
      EndConversation(conv);
      return nullptr;
    case XTYP_REQUEST:
      // A request gets no data back directly. For a known item the value goes out to its advise
      // links; an unknown item is added with an empty value, ready for later pokes.
      if (DdeTopic* topic = Find(S().connected, topicName)) {
        if (DdeItem* item = FindItem(*topic, itemName))
          DdePostAdvise(S().instance, topic->hsz, item->hsz);
        else
          FindOrAddItem(*topic, itemName);
      }
      return nullptr;
    default:
      break;
  }
  // Transactions without a format, such as a connect, carry 0 and pass.
  if (format != 0 && !KnownFormat(format)) return nullptr;
  switch (type) {
    case XTYP_EXECUTE: {
      // With no System topic, before the start or after the end, executes are refused.
      if (hsz1 != S().systemTopic || !S().systemTopic) return nullptr;
      char command[256] = {};
      DdeGetData(data, command, sizeof command - 1, 0);  // read, not acted upon
      return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
    }
    case XTYP_WILDCONNECT:
      return WildConnect(hsz1, hsz2, format, data1);
    case XTYP_CONNECT:
      // A topic that is not in the connected table can be connected to as well;
      // ConfirmConversation then moves it from the waiting table or creates it.
      return reinterpret_cast<HDDEDATA>(uintptr_t{Find(S().connected, topicName) ? ContextAccepted(data1) : true});
    default:
      break;
  }
  HDDEDATA handled = nullptr;
  // Tells whether an existing item was handled, as ItemHandler may also return null.
  bool ran = false;
  if (type == XTYP_ADVSTART || type == XTYP_ADVREQ || type == XTYP_POKE || type == XTYP_ADVSTOP) {
    if (DdeTopic* topic = Find(S().connected, topicName))
      if (DdeItem* item = FindItem(*topic, itemName)) {
        handled = ItemHandler(type, format, conv, *topic, *item, data);
        ran = true;
      }
  }
  // The reply must suit the transaction class. An advise start, class BOOL, is answered TRUE even
  // when the item does not exist yet, since a later value adds it; a render returns its data
  // handle, a poke its acknowledgement, and an advise stop nothing.
  switch (type & XCLASS_MASK) {
    case XCLASS_BOOL: return reinterpret_cast<HDDEDATA>(uintptr_t{TRUE});
    case XCLASS_DATA: return ran ? handled : nullptr;
    case XCLASS_FLAGS: return ran && handled ? reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK}) : nullptr;
    default: return nullptr;
  }
}

// Reads all names from the message texts, so those must be loaded first. It can run again, because
// each table is emptied before it is filled.
void BuildItemTables() {
  Server& s = S();
  s.itemNameMap.RemoveAll();
  for (const char* suffix : kMapOrder)
    s.itemNameMap.SetAt(RemoveSpaces(MessageText("MQTT_COL_", suffix)),
                        RemoveSpaces(MessageText("MQTT_COL_ENG_", suffix)));
  s.defaultItems.RemoveAll();
  s.fullItems.RemoveAll();
  for (const ItemKeys& item : kItems)
    if (item.inDefault) s.defaultItems.Add(RemoveSpaces(MessageText("MQTT_COL_", item.suffix)));
  // The default items come first and the others follow in table order. As the default rows also
  // lead kItems, a place in fullItems equals the row in kItems, which FGetColumnDecimal depends
  // on.
  s.fullItems.Copy(s.defaultItems);
  for (const ItemKeys& item : kItems)
    if (!item.inDefault) s.fullItems.Add(RemoveSpaces(MessageText("MQTT_COL_", item.suffix)));
}

// The connected table drops its interest at the port as well; waiting topics are freed without
// that step.
void FreeTable(TopicTable& table, bool dropInterest) {
  for (auto& [name, topic] : table) {
    if (dropInterest) {
      DdeFreeStringHandle(S().instance, topic->hsz);
      // Cleared so that FreeTopicHandles does not release the same handle a second time.
      topic->hsz = nullptr;
      DropInterest(topic->name);
    }
    FreeTopicHandles(*topic);
  }
  table.clear();
}

// The common end of both poke functions; the item name must already be the English one without
// spaces.
void Store(const CString& topicName, const CString& englishItem, const CString& text) {
  if (DdeTopic* topic = Find(S().connected, topicName)) {
    DdeItem& item = FindOrAddItem(*topic, englishItem);
    // The value is set before the advise is posted, because the links are rendered from the stored
    // value.
    SetValue(item, text);
    DdePostAdvise(S().instance, topic->hsz, item.hsz);
    return;
  }
  // No client has this topic yet, so the value is only kept, without an advise. It is there when
  // the first conversation moves the topic to the connected table.
  DdeTopic* topic = Find(S().waiting, topicName);
  if (!topic) topic = (S().waiting[topicName.str()] = NewTopic(topicName, 0)).get();
  SetValue(FindOrAddItem(*topic, englishItem), text);
}

}  // namespace

void FDdeStart() {
  Server& s = S();
  // Comes before the DDE setup, so the item lists are filled even when DdeInitializeA fails.
  BuildItemTables();
  s.formats[0] = CF_TEXT;
  s.formats[1] = RegisterClipboardFormatA("Dummy1");
  s.formats[2] = RegisterClipboardFormatA("Dummy2");
  s.context.iCodePage = CP_WINANSI;
  // The filter holds connects back until the service name is registered at the end of this
  // function.
  if (DdeInitializeA(&s.instance, DdeCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) return;
  // A repeated start replaces the System topic by a fresh one.
  if (auto it = s.connected.find(kSystemTopic); it != s.connected.end()) {
    FreeTopicHandles(*it->second);
    s.connected.erase(it);
  }
  // Starts with no conversations; EndConversation never releases this topic by its count.
  auto system = NewTopic(kSystemTopic, 0);
  for (const char* name : {"Topics", "SysItems", "Formats", "Help"}) FindOrAddItem(*system, name);
  // Taken before the topic is moved into the table; executes are recognised by this handle.
  s.systemTopic = system->hsz;
  s.connected[kSystemTopic] = std::move(system);
  // Created once and kept across FDdeEnd; only EndInstance clears it, so a restart uses it again.
  if (!s.service) s.service = DdeCreateStringHandleA(s.instance, kService, CP_WINANSI);
  // Done last, when the topics a client may ask for are in place.
  DdeNameService(s.instance, s.service, nullptr, DNS_REGISTER);
}

// Takes the service down but keeps the DDE instance, which EndInstance closes. Without an instance
// there is nothing to do.
void FDdeEnd() {
  Server& s = S();
  if (!s.instance) return;
  // A null name takes back every service name the instance has registered.
  DdeNameService(s.instance, nullptr, nullptr, DNS_UNREGISTER);
  FreeTable(s.connected, true);
  FreeTable(s.waiting, false);
  s.conversationTopics.clear();
  s.systemTopic = nullptr;
}

void FPokeDdeData(const CString& topic, const CString& item, const CString& text) {
  Store(topic, RemoveSpaces(FGetEnglishItem(item)), text);
}

void FPokeDdeData(const CString& topic, const CString& item, double value, int decimals) {
  // The system's no-value mark.
  if (value == -3.4e+38) {
    FPokeDdeData(topic, item, CString());
    return;
  }
  CString format, text;
  // The format is built in two steps: with 2 decimals it becomes "%.2f", and 161.254 is stored as
  // "161.25".
  format.Format("%%.%df", decimals);
  // This value has no text either, so the item is stored empty.
  if (value != -2147483648.0) text.Format(format, value);
  Store(topic, RemoveSpaces(FGetEnglishItem(item)), text);
}

// Looks only at connected topics: a value still waiting for a client gives an empty text, just
// like an unknown topic or item.
CString FGetDdeData(const CString& topicName, const CString& item) {
  DdeTopic* topic = Find(S().connected, topicName);
  if (!topic) return CString();
  DdeItem* found = FindItem(*topic, FGetEnglishItem(item));
  return found ? CString(found->value) : CString();
}

CString FGetTopic(int symbolKey) {
  for (auto& [name, topic] : S().connected)
    if (topic->symbolKey == symbolKey) return topic->name;
  return CString();
}

// Has no effect on a topic that is still waiting.
void FSetHandle(const CString& topicName, int symbolKey) {
  if (DdeTopic* topic = Find(S().connected, topicName)) topic->symbolKey = symbolKey;
}

void FRefresh() {
  QN2::QnPort* port = ddelink::AttachedPort();
  if (!port) return;
  // The names are copied first, so the loop below does not walk the table while it calls the port
  // and FSetHandle.
  std::vector<CString> names;
  for (auto& [name, topic] : S().connected) names.push_back(topic->name);
  for (const CString& name : names) {
    int key = port->GetSymbolKey(name);
    // The old interest is given up before a new one is taken, so repeated refreshes do not add up.
    if (key >= 0) port->DecInterest(key);
    CString upper = name;
    upper.MakeUpper();
    // The port is asked with the upper-case code, while the key is stored under the topic's own
    // spelling.
    if (port->IsValidSymbol(upper)) FSetHandle(name, port->AddInterest(upper));
  }
}

void FGetDefaultItems(CStringArray& items) { items.Copy(S().defaultItems); }

void FGetFullItems(CStringArray& items) { items.Copy(S().fullItems); }

// A name without an entry, or with an empty English text, comes back as it is without spaces, so
// English names can be passed in too.
CString FGetEnglishItem(const CString& displayName) {
  CString name = RemoveSpaces(displayName);
  CString english;
  if (S().itemNameMap.Lookup(name, english) && !english.IsEmpty()) return english;
  return name;
}

int FGetColumnDecimal(const CString& code, const CString& displayName) {
  // The second bound covers the time before FDdeStart, when the list is still empty.
  for (int i = 0; i < kItemCount && i < S().fullItems.GetSize(); ++i)
    if (kItems[i].noDecimals && S().fullItems[i] == displayName) return 0;
  // An empty or non-numeric master field gives 0 decimals.
  return std::atoi(MasterField(code, kMasterDecimals));
}

namespace ddelink {

// Closes the DDE instance. The service handle belongs to it and is cleared as well, so that the
// next FDdeStart creates a new one.
void EndInstance() {
  Server& s = S();
  if (!s.instance) return;
  DdeUninitialize(s.instance);
  s.instance = 0;
  s.service = nullptr;
}

}  // namespace ddelink
