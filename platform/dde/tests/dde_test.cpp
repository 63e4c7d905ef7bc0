// DDE instances, conversations and advise links: server and client in one
// thread, and a server here against the ddeclient program.
#include "platform/dde.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"

namespace {

constexpr UINT kCfText = 1;  // the clipboard's text format

// What a client heard, copied into strings inside the callback, because the handles it receives
// are valid only while the callback runs.
struct Seen {
  UINT type;
  std::string topic, item, data;
};

// Each instance's callback goes to a std::function of the test.
std::map<UINT, std::function<HDDEDATA(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR)>>* g_handlers;
// An instance id of 0 asks DdeInitializeA for a new instance, while a known id would be
// reinitialised. The callbacks are plain function pointers with no argument for the test object,
// so they and the helpers reach the ids through globals.
DWORD g_server = 0, g_client = 0;
// A second client instance's advise data, when a test makes one.
std::vector<struct Seen>* g_second = nullptr;
// String handles mean something only in their own instance, so SecondCallback needs this id to
// turn its topic and item into text.
DWORD g_secondInstance = 0;

// Each test runs in a process of its own, several at once with the same
// runtime folder: the service name is this process's own.
const std::string& Service() {
  static const std::string name = "KTDDE-" + std::to_string(::getpid());
  return name;
}

// Reads a handle's text in the instance that owns it. The buffer starts as zeros, so a query that
// writes nothing gives an empty string; text beyond 255 bytes is cut.
std::string Query(DWORD inst, HSZ hsz) {
  char buffer[256] = {};
  DdeQueryStringA(inst, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

// Asks for the size first with a null buffer, then copies that many bytes and cuts at the first
// zero. The tests send text with its terminator: "101.5" travels as 6 bytes and comes back as 5
// characters.
std::string Bytes(HDDEDATA data) {
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  std::string text(size, '\0');
  DdeGetData(data, text.data(), size, 0);
  if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

// Every callback returns an HDDEDATA, even where the transaction wants a yes or no or acknowledge
// flags, so the number travels as a handle value. Flag(0) is the same as nullptr: refused, or not
// processed.
HDDEDATA Flag(uintptr_t v) { return reinterpret_cast<HDDEDATA>(v); }

// The handler map tells only two parties apart, the server and the first client, so a second
// client instance needs a callback of its own. It ignores everything until the test sets g_second.
HDDEDATA SecondCallback(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type != XTYP_ADVDATA || !g_second) return nullptr;
  g_second->push_back({type, Query(g_secondInstance, topic), Query(g_secondInstance, item), Bytes(data)});
  return Flag(DDE_FACK);
}

// Server and client are two instances on one thread. A connection or transaction runs the server's
// callback before the call returns, but advise data reaches the client only when the test pumps
// messages. Tests change either side's behaviour by putting functions into handlers before the
// step that triggers them.
class DdeTest : public ::testing::Test {
 protected:
  // The handler map is published before the instances exist because both callbacks dereference
  // g_handlers without a check. The service is registered here so that a test can connect at once.
  void SetUp() override {
    g_handlers = &handlers;
    ASSERT_EQ(DdeInitializeA(&g_server, ServerCallback, APPCMD_FILTERINITS, 0), DMLERR_NO_ERROR);
    ASSERT_EQ(DdeInitializeA(&g_client, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    service = DdeCreateStringHandleA(g_server, Service().c_str(), CP_WINANSI);
    ASSERT_TRUE(DdeNameService(g_server, service, nullptr, DNS_REGISTER));
  }
  // Ending an instance ends its conversations, which can run the callbacks, so g_handlers is
  // cleared only after both calls. The ids go back to 0 so that the next SetUp makes new
  // instances.
  void TearDown() override {
    DdeUninitialize(g_client);
    DdeUninitialize(g_server);
    g_server = g_client = 0;
    g_handlers = nullptr;
  }

  // The server accepts every topic, renders "value of <item>" and records
  // what it hears; a test overrides single transaction types.
  static HDDEDATA ServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR d1,
                                 ULONG_PTR) {
    // A test's handler replaces the default answer completely. The count check matters: operator[]
    // on a missing key would insert an empty function, and calling that throws.
    if (g_handlers->count(type)) return (*g_handlers)[type](type, format, conv, hsz1, hsz2, data, d1);
    switch (type) {
      case XTYP_CONNECT:
      case XTYP_ADVSTART:
        return Flag(1);
      // For a request or an XTYP_ADVREQ this means no data, and for a poke or execute
      // DDE_FNOTPROCESSED. A test that wants advise data must therefore install RenderValues or a
      // handler of its own.
      default:
        return nullptr;
    }
  }
  static HDDEDATA ClientCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR d1,
                                 ULONG_PTR) {
    // Both sides share one map. Transaction types fit in 16 bits, so bit 0x10000 marks the
    // client's entries: XTYP_ADVDATA, 0x4010, is looked up as 0x14010.
    if (g_handlers->count(type | 0x10000)) return (*g_handlers)[type | 0x10000](type, format, conv, hsz1, hsz2, data, d1);
    return nullptr;
  }

  // Gives null when the server refuses. The caller's string handles are freed straight after
  // connecting; later callbacks still name the topic, so a conversation does not depend on them.
  HCONV Connect(const char* topicText) {
    HSZ topic = DdeCreateStringHandleA(g_client, topicText, CP_WINANSI);
    HSZ svc = DdeCreateStringHandleA(g_client, Service().c_str(), CP_WINANSI);
    HCONV conv = DdeConnect(g_client, svc, topic, nullptr);
    DdeFreeStringHandle(g_client, topic);
    DdeFreeStringHandle(g_client, svc);
    return conv;
  }
  // Text is sent with its terminator, so "9" goes out as 2 bytes, while empty text is sent as no
  // data at all. An execute has no item and passes null. For XTYP_REQUEST the result is a data
  // handle the caller must free; for the other types it is only zero or non-zero.
  HDDEDATA Transact(HCONV conv, const char* itemText, UINT type, const std::string& data = "", DWORD* flags = nullptr) {
    HSZ item = itemText ? DdeCreateStringHandleA(g_client, itemText, CP_WINANSI) : nullptr;
    HDDEDATA r = DdeClientTransaction(data.empty() ? nullptr : data.c_str(),
                                      data.empty() ? 0 : static_cast<DWORD>(data.size() + 1), conv, item, kCfText,
                                      type, 5000, flags);
    if (item) DdeFreeStringHandle(g_client, item);
    return r;
  }
  // The handles are made in the server's instance, since DdePostAdvise looks them up there. Its
  // result is not checked because some tests advise topics or items that have no link.
  void Advise(const char* topicText, const char* itemText) {
    HSZ topic = DdeCreateStringHandleA(g_server, topicText, CP_WINANSI);
    HSZ item = DdeCreateStringHandleA(g_server, itemText, CP_WINANSI);
    DdePostAdvise(g_server, topic, item);
    DdeFreeStringHandle(g_server, topic);
    DdeFreeStringHandle(g_server, item);
  }
  // Must be installed before the client pumps; without it ClientCallback answers null and nothing
  // is recorded.
  void RecordClientData() {
    handlers[XTYP_ADVDATA | 0x10000] = [this](UINT type, UINT, HCONV, HSZ t, HSZ i, HDDEDATA d, ULONG_PTR) {
      seen.push_back({type, Query(g_client, t), Query(g_client, i), Bytes(d)});
      return Flag(DDE_FACK);
    };
  }
  // The handler reads value each time it runs, so the text is fixed at the moment of the advise
  // and not at delivery. With value "v-" and item "Close" it makes "v-Close", 8 bytes with the
  // terminator. The new data handle passes to the library as the answer.
  void RenderValues() {
    handlers[XTYP_ADVREQ] = [this](UINT, UINT format, HCONV, HSZ, HSZ i, HDDEDATA, ULONG_PTR) {
      std::string text = value + Query(g_server, i);
      return DdeCreateDataHandle(g_server, text.c_str(), static_cast<DWORD>(text.size() + 1), 0, i, format, 0);
    };
  }

  std::map<UINT, std::function<HDDEDATA(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR)>> handlers;
  std::vector<Seen> seen;
  std::string value = "v-";
  // Belongs to g_server. Tests use it directly where the server connects to itself, and as an
  // example of a foreign handle for the client.
  HSZ service = nullptr;
};

TEST_F(DdeTest, ConnectionsFollowTheServersAnswer) {
  std::vector<std::string> confirmed;
  // In XTYP_CONNECT the first string handle is the topic and the second the service. A false
  // comparison becomes Flag(0), which refuses the conversation.
  handlers[XTYP_CONNECT] = [](UINT, UINT, HCONV, HSZ t, HSZ s, HDDEDATA, ULONG_PTR) {
    return Flag(Query(g_server, t) != "NO" && Query(g_server, s) == Service());
  };
  handlers[XTYP_CONNECT_CONFIRM] = [&](UINT, UINT, HCONV, HSZ t, HSZ, HDDEDATA, ULONG_PTR) {
    confirmed.push_back(Query(g_server, t));
    return nullptr;
  };
  EXPECT_NE(Connect("7203"), nullptr);
  EXPECT_EQ(Connect("NO"), nullptr);
  HSZ other = DdeCreateStringHandleA(g_client, "OTHER", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(g_client, "7203", CP_WINANSI);
  EXPECT_EQ(DdeConnect(g_client, other, topic, nullptr), nullptr) << "no such service";
  EXPECT_EQ(DdeGetLastError(g_client), DMLERR_NO_CONV_ESTABLISHED);
  // One entry proves that neither the refused topic nor the unknown service led to a confirmation.
  EXPECT_EQ(confirmed, std::vector<std::string>{"7203"});
}

TEST_F(DdeTest, TheClientsContextReachesTheConnectCheck) {
  std::vector<int> codePages;
  handlers[XTYP_CONNECT] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR d1) {
    // The first data argument points at the client's context, or is 0 when the client passed none;
    // -1 records that second case.
    codePages.push_back(d1 ? reinterpret_cast<CONVCONTEXT*>(d1)->iCodePage : -1);
    return Flag(1);
  };
  HSZ topic = DdeCreateStringHandleA(g_client, "T", CP_WINANSI);
  HSZ svc = DdeCreateStringHandleA(g_client, Service().c_str(), CP_WINANSI);
  CONVCONTEXT cc{sizeof(CONVCONTEXT), 0, 0, CP_WINANSI, 0, 0, {12, SecurityImpersonation, 0, 0, {}}};
  EXPECT_NE(DdeConnect(g_client, svc, topic, &cc), nullptr);
  EXPECT_NE(DdeConnect(g_client, svc, topic, nullptr), nullptr);
  EXPECT_EQ(codePages, (std::vector<int>{CP_WINANSI, -1}));
}

TEST_F(DdeTest, ConversationInfoTellsTheClientsSideAndAConversationWithItself) {
  std::vector<HCONV> served;
  // The confirmation runs during the connect call, so the server's ends are stored in connection
  // order: served[0] is the client's conversation, served[1] the one the server holds with itself.
  handlers[XTYP_CONNECT_CONFIRM] = [&](UINT, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    served.push_back(conv);
    return nullptr;
  };
  // Returns 0 when the query fails. A known conversation has at least ST_CONNECTED set, so 0 can
  // only mean that it is not known.
  auto status = [](HCONV conv) {
    CONVINFO info{};
    info.cb = sizeof info;
    return DdeQueryConvInfo(conv, QID_SYNC, &info) ? info.wStatus : 0u;
  };
  HCONV client = Connect("7203");
  ASSERT_NE(client, nullptr);
  // The server's own instance as a client of its service.
  HSZ topic = DdeCreateStringHandleA(g_server, "7203", CP_WINANSI);
  HCONV self = DdeConnect(g_server, service, topic, nullptr);
  DdeFreeStringHandle(g_server, topic);
  ASSERT_NE(self, nullptr);
  ASSERT_EQ(served.size(), 2u);
  EXPECT_EQ(status(client), ST_CONNECTED | ST_ISLOCAL | ST_CLIENT);
  EXPECT_EQ(status(served[0]), ST_CONNECTED | ST_ISLOCAL);
  EXPECT_EQ(status(self), ST_CONNECTED | ST_ISLOCAL | ST_CLIENT | ST_ISSELF);
  EXPECT_EQ(status(served[1]), ST_CONNECTED | ST_ISLOCAL | ST_ISSELF);
  // A cb smaller than the structure must make the query fail, not fill in part of it.
  CONVINFO small{};
  small.cb = 8;
  EXPECT_EQ(DdeQueryConvInfo(client, QID_SYNC, &small), 0u);
  DdeDisconnect(client);
  EXPECT_EQ(status(client), 0u);
}

TEST_F(DdeTest, AnAdviseDeliversTheRenderedDataWhenTheClientPumps) {
  RecordClientData();
  RenderValues();
  HCONV conv = Connect("7203");
  ASSERT_NE(conv, nullptr);
  ASSERT_NE(Transact(conv, "Close", XTYP_ADVSTART), nullptr);
  // The server renders "v-Close" during this call; the client has only been sent a notice and
  // fetches the bytes when it pumps.
  Advise("7203", "Close");
  Advise("7203", "Volume");  // no link
  Advise("6758", "Close");   // other topic
  EXPECT_TRUE(seen.empty()) << "delivered only when the client pumps";
  platform::PumpThreadMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].topic, "7203");
  EXPECT_EQ(seen[0].item, "Close");
  EXPECT_EQ(seen[0].data, "v-Close");
}

TEST_F(DdeTest, AdvisesBeforeTheClientPumpsArriveOnceWithTheLatestData) {
  RecordClientData();
  RenderValues();
  HCONV conv = Connect("7203");
  ASSERT_NE(Transact(conv, "Close", XTYP_ADVSTART), nullptr);
  ASSERT_NE(Transact(conv, "Bid", XTYP_ADVSTART), nullptr);
  // Close is rendered twice before the client pumps. The second rendering replaces the first, so
  // "1-Close" is never delivered and the client sees "2-Close" once, then "2-Bid".
  value = "1-";
  Advise("7203", "Close");
  value = "2-";
  Advise("7203", "Close");
  Advise("7203", "Bid");
  platform::PumpThreadMessages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].data, "2-Close");
  EXPECT_EQ(seen[1].data, "2-Bid");
  // The server's default callback answers null to XTYP_ADVSTOP, yet this succeeds: it is a
  // notification, and what counts is whether the link exists. The second stop fails because the
  // first removed it.
  ASSERT_NE(Transact(conv, "Close", XTYP_ADVSTOP), nullptr);
  EXPECT_EQ(Transact(conv, "Close", XTYP_ADVSTOP), nullptr) << "no link left";
  seen.clear();
  Advise("7203", "Close");
  platform::PumpThreadMessages();
  EXPECT_TRUE(seen.empty());
}

// One pump of a client with several conversations gets what waits for all
// of them, each link's latest data once, in the order the data came; a
// second client instance gets its own conversations' data only.
TEST_F(DdeTest, AdvisesToAClientsConversationsArriveTogetherInTheirOrder) {
  RecordClientData();
  RenderValues();
  // Has to be 0 so that a new instance is made.
  DWORD second = 0;
  std::vector<Seen> seenBySecond;
  ASSERT_EQ(DdeInitializeA(&second, SecondCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  g_second = &seenBySecond;
  g_secondInstance = second;
  HCONV close = Connect("7203"), other = Connect("6758");
  ASSERT_NE(Transact(close, "Close", XTYP_ADVSTART), nullptr);
  ASSERT_NE(Transact(close, "Bid", XTYP_ADVSTART), nullptr);
  ASSERT_NE(Transact(other, "Close", XTYP_ADVSTART), nullptr);
  // Handles for the second instance must be made in it; those of g_client mean nothing there, so
  // the Connect and Transact helpers cannot be used.
  HSZ topic = DdeCreateStringHandleA(second, "6758", CP_WINANSI), svc = DdeCreateStringHandleA(second, Service().c_str(), CP_WINANSI);
  HCONV theirs = DdeConnect(second, svc, topic, nullptr);
  HSZ item = DdeCreateStringHandleA(second, "Close", CP_WINANSI);
  ASSERT_NE(DdeClientTransaction(nullptr, 0, theirs, item, kCfText, XTYP_ADVSTART, 5000, nullptr), nullptr);
  // 6758 is advised in the first round only and keeps "1-Close", while both 7203 links are
  // rendered 20 times and keep only the text of round 20.
  for (int i = 1; i <= 20; ++i) {
    value = std::to_string(i) + "-";
    if (i == 1) Advise("6758", "Close");
    Advise("7203", "Bid");
    Advise("7203", "Close");
  }
  platform::PumpThreadMessages();
  // 6758 comes first because its data came first. Within 7203, Close precedes Bid although each
  // round advises Bid first: links of one conversation are delivered in the order they were
  // started.
  const std::vector<std::string> expected = {"6758 Close 1-Close", "7203 Close 20-Close", "7203 Bid 20-Bid"};
  std::vector<std::string> got;
  for (const Seen& s : seen) got.push_back(s.topic + " " + s.item + " " + s.data);
  EXPECT_EQ(got, expected) << "one delivery per link, the topics in the order their data came, links in link order";
  ASSERT_EQ(seenBySecond.size(), 1u);
  EXPECT_EQ(seenBySecond[0].topic + " " + seenBySecond[0].data, "6758 1-Close");
  seen.clear();
  value = "21-";
  Advise("6758", "Close");
  platform::PumpThreadMessages();
  ASSERT_EQ(seen.size(), 1u) << "a later advise is told again";
  EXPECT_EQ(seen[0].data, "21-Close");
  // This list was not cleared, so 2 counts the delivery of the first pump and the one just made.
  EXPECT_EQ(seenBySecond.size(), 2u);
  DdeFreeStringHandle(second, topic);
  DdeFreeStringHandle(second, svc);
  DdeFreeStringHandle(second, item);
  DdeUninitialize(second);
  // The pointer refers to a vector local to this test, so it is reset before that vector goes
  // away.
  g_second = nullptr;
}

TEST_F(DdeTest, RefusedAdviseStartMakesNoLink) {
  RecordClientData();
  // Rendering is enabled so that an empty result can only come from the missing link, not from
  // missing data.
  RenderValues();
  handlers[XTYP_ADVSTART] = [](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) { return Flag(0); };
  HCONV conv = Connect("7203");
  EXPECT_EQ(Transact(conv, "Close", XTYP_ADVSTART), nullptr);
  Advise("7203", "Close");
  platform::PumpThreadMessages();
  EXPECT_TRUE(seen.empty());
}

TEST_F(DdeTest, TransactionsCarryTheServersAnswers) {
  std::vector<std::string> got;
  // The return type is spelled out because one branch returns nullptr and the other a handle,
  // which a lambda cannot reconcile by itself.
  handlers[XTYP_REQUEST] = [](UINT, UINT format, HCONV, HSZ, HSZ i, HDDEDATA, ULONG_PTR) -> HDDEDATA {
    if (Query(g_server, i) != "Close") return nullptr;
    return DdeCreateDataHandle(g_server, "101.5", 6, 0, i, format, 0);
  };
  handlers[XTYP_POKE] = [&](UINT, UINT, HCONV, HSZ, HSZ i, HDDEDATA d, ULONG_PTR) {
    got.push_back("poke " + Query(g_server, i) + "=" + Bytes(d));
    return Flag(DDE_FACK);
  };
  handlers[XTYP_EXECUTE] = [&](UINT, UINT, HCONV, HSZ t, HSZ, HDDEDATA d, ULONG_PTR) {
    got.push_back("exec " + Bytes(d));
    // The answer depends on the topic of the conversation, so the same command is refused on 7203
    // and acknowledged on System.
    return Flag(Query(g_server, t) == "System" ? DDE_FACK : 0);
  };
  HCONV conv = Connect("7203");
  HDDEDATA data = Transact(conv, "Close", XTYP_REQUEST);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data), "101.5");
  DdeFreeDataHandle(data);
  EXPECT_EQ(Transact(conv, "Open", XTYP_REQUEST), nullptr);
  DWORD flags = 0;
  EXPECT_NE(Transact(conv, "Close", XTYP_POKE, "9", &flags), nullptr);
  EXPECT_EQ(flags, DDE_FACK);
  // The flags still hold DDE_FACK from the poke; the next check shows that a refusal overwrites
  // them with 0.
  EXPECT_EQ(Transact(conv, nullptr, XTYP_EXECUTE, "[run]", &flags), nullptr) << "not on System";
  EXPECT_EQ(flags, 0u);
  HCONV system = Connect("System");
  EXPECT_NE(Transact(system, nullptr, XTYP_EXECUTE, "[run]", &flags), nullptr);
  // The command appears twice because the handler also ran for the refused execute; only its
  // answer differed.
  EXPECT_EQ(got, (std::vector<std::string>{"poke Close=9", "exec [run]", "exec [run]"}));
}

TEST_F(DdeTest, EndingAConversationReachesThePartner) {
  std::vector<std::string> ended;
  handlers[XTYP_DISCONNECT] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ended.push_back("server");
    return nullptr;
  };
  handlers[XTYP_DISCONNECT | 0x10000] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ended.push_back("client");
    return nullptr;
  };
  HCONV first = Connect("A");
  // Left open so that the server still has a conversation to end when it is uninitialised below.
  Connect("B");
  EXPECT_TRUE(DdeDisconnect(first));
  EXPECT_FALSE(DdeDisconnect(first)) << "already ended";
  EXPECT_EQ(Transact(first, "x", XTYP_REQUEST), nullptr);
  platform::PumpThreadMessages();
  // The side that disconnects hears nothing itself; only the partner gets XTYP_DISCONNECT.
  EXPECT_EQ(ended, std::vector<std::string>{"server"});
  DdeUninitialize(g_server);
  platform::PumpThreadMessages();
  EXPECT_EQ(ended, (std::vector<std::string>{"server", "client"}));
}

TEST_F(DdeTest, AWildConnectionGivesThePairsInTheClientsHandles) {
  // A null topic asks for all topics. The pairs hold handles of the server's instance, which the
  // client could not read; the layer carries their texts across and builds a new list.
  handlers[XTYP_WILDCONNECT] = [](UINT, UINT, HCONV, HSZ topic, HSZ, HDDEDATA, ULONG_PTR) {
    HSZ svc = DdeCreateStringHandleA(g_server, Service().c_str(), CP_WINANSI);
    std::vector<HSZPAIR> pairs;
    for (const char* t : {"System", "7203"})
      if (!topic || Query(g_server, topic) == t) pairs.push_back({svc, DdeCreateStringHandleA(g_server, t, CP_WINANSI)});
    // The reader finds the end of the list by this pair of nulls, so it is needed even when
    // nothing matched.
    pairs.push_back({nullptr, nullptr});
    return DdeCreateDataHandle(g_server, pairs.data(), static_cast<DWORD>(pairs.size() * sizeof(HSZPAIR)), 0,
                               nullptr, kCfText, 0);
  };
  struct Case {
    const char* topic;
    std::vector<std::string> expected;
  };
  const std::string s = Service() + " ";
  // A topic that matches nothing still gives a list, holding just the closing pair, and not a null
  // handle. Null would mean that the server refused.
  const Case cases[] = {{nullptr, {s + "System", s + "7203"}}, {"7203", {s + "7203"}}, {"none", {}}};
  for (const Case& c : cases) {
    HSZ svc = DdeCreateStringHandleA(g_client, Service().c_str(), CP_WINANSI);
    HSZ topic = c.topic ? DdeCreateStringHandleA(g_client, c.topic, CP_WINANSI) : nullptr;
    HDDEDATA list = DdeWildConnect(g_client, svc, topic, nullptr);
    ASSERT_NE(list, nullptr) << (c.topic ? c.topic : "all");
    DWORD size = 0;
    // The pointer looks into the data handle, so the pairs are read before the handle is freed.
    const auto* pairs = reinterpret_cast<const HSZPAIR*>(DdeAccessData(list, &size));
    std::vector<std::string> got;
    size_t i = 0;
    for (; pairs[i].hszSvc || pairs[i].hszTopic; ++i)
      got.push_back(Query(g_client, pairs[i].hszSvc) + " " + Query(g_client, pairs[i].hszTopic));
    // With two topics the loop stops at i = 2, and the size must be three pairs.
    EXPECT_EQ((i + 1) * sizeof(HSZPAIR), size) << "ends with a pair of null handles";
    EXPECT_EQ(got, c.expected) << (c.topic ? c.topic : "all");
    DdeFreeDataHandle(list);
  }
}

TEST_F(DdeTest, StringHandlesAreCountedPerInstance) {
  HSZ a = DdeCreateStringHandleA(g_server, "Close", CP_WINANSI);
  HSZ b = DdeCreateStringHandleA(g_server, "Close", CP_WINANSI);
  EXPECT_EQ(a, b);
  // Handles of different instances can be compared, because the comparison goes by text and
  // ignores case.
  EXPECT_EQ(DdeCmpStringHandles(a, DdeCreateStringHandleA(g_client, "CLOSE", CP_WINANSI)), 0);
  EXPECT_NE(DdeCmpStringHandles(a, DdeCreateStringHandleA(g_client, "Open", CP_WINANSI)), 0);
  char small[4];
  // Four bytes hold three characters and the zero; the returned count leaves the zero out.
  EXPECT_EQ(DdeQueryStringA(g_server, a, small, sizeof small, CP_WINANSI), 3u);
  EXPECT_STREQ(small, "Clo");
  EXPECT_EQ(DdeQueryStringA(g_server, a, nullptr, 0, CP_WINANSI), 5u);
  // Both creations returned the same handle and each counted once, so two frees succeed and the
  // third fails.
  EXPECT_TRUE(DdeFreeStringHandle(g_server, a));
  EXPECT_TRUE(DdeFreeStringHandle(g_server, b));
  EXPECT_FALSE(DdeFreeStringHandle(g_server, a)) << "freed twice";
  EXPECT_FALSE(DdeFreeStringHandle(g_client, service)) << "another instance's handle";
}

TEST_F(DdeTest, DataHandlesHoldTheirBytes) {
  // Three bytes placed at offset 2 make a block of 5. The test does not look at the first two
  // bytes.
  HDDEDATA d = DdeCreateDataHandle(g_server, "abc", 3, 2, nullptr, kCfText, 0);
  EXPECT_EQ(DdeGetData(d, nullptr, 0, 0), 5u);
  char out[8] = {};
  // Asks for 8 bytes from offset 2, but only 3 remain, so 3 are copied.
  EXPECT_EQ(DdeGetData(d, out, sizeof out, 2), 3u);
  EXPECT_STREQ(out, "abc");
  // Writing 2 bytes at offset 4 replaces the "c" and extends the block from 5 to 6 bytes, which
  // leaves "abXY" from offset 2.
  EXPECT_EQ(DdeAddData(d, "XY", 2, 4), d);
  DWORD size = 0;
  BYTE* bytes = DdeAccessData(d, &size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes) + 2, 4), "abXY");
  EXPECT_TRUE(DdeFreeDataHandle(d));
  EXPECT_FALSE(DdeFreeDataHandle(d));
  EXPECT_EQ(DdeGetData(d, out, sizeof out, 0), 0u);
}

// The server pumps its own messages while it waits for the client's lines.
using qntest::PumpUntilReadable;

// Serves this thread's messages until the condition holds or the wait ends.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds wait = std::chrono::milliseconds(10000)) {
  // A steady clock keeps the wait right when the system time is changed. The condition is tested
  // before the deadline, so one that already holds succeeds with any wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Each turn empties the message queue, then sleeps 5 ms so that waiting does not keep a
    // processor busy.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    ::poll(nullptr, 0, 5);
  }
  return true;
}

TEST_F(DdeTest, AClientProgramFollowsItsAdviseLinks) {
  RenderValues();
  std::vector<std::string> topics;
  handlers[XTYP_CONNECT_CONFIRM] = [&](UINT, UINT, HCONV, HSZ t, HSZ, HDDEDATA, ULONG_PTR) {
    topics.push_back(Query(g_server, t));
    return nullptr;
  };
  int disconnects = 0;
  handlers[XTYP_DISCONNECT] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ++disconnects;
    return nullptr;
  };
  // The peer's transactions arrive as messages on this thread. Reading its output must therefore
  // pump meanwhile, or the client would wait for a server that is itself waiting for the client's
  // next line.
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable);
  ASSERT_TRUE(peer.Expect("ready"));
  peer.Command("connect " + Service() + " 7203");
  ASSERT_EQ(peer.NextLine(), "connected");
  EXPECT_EQ(topics, std::vector<std::string>{"7203"});
  peer.Command("advise Close");
  ASSERT_EQ(peer.NextLine(), "advise ok");
  value = "1234.50 ";
  Advise("7203", "Close");
  // The rendered text is value followed by the item, "1234.50 Close", so the item name appears
  // twice in the line.
  EXPECT_EQ(peer.NextLine(), "advise 7203 Close 1234.50 Close");
  peer.Command("connect NOSUCH 7203");
  EXPECT_EQ(peer.NextLine(), "refused");
  // A client that dies ends its conversations at the server's next advise.
  peer.Command("connect " + Service() + " 6758");
  ASSERT_EQ(peer.NextLine(), "connected");
  peer.Command("advise Bid");
  ASSERT_EQ(peer.NextLine(), "advise ok");
  peer.Kill();
  Advise("6758", "Bid");
  // The peer had also connected to 7203, but this advise was for 6758.
  EXPECT_EQ(disconnects, 1);
}

// Clients that end without disconnecting leave nothing behind: the next
// connection to the server ends their conversations, links or not.
TEST_F(DdeTest, ConversationsOfVanishedClientsEndAtTheNextConnection) {
  std::vector<HCONV> ended;
  handlers[XTYP_DISCONNECT] = [&](UINT, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ended.push_back(conv);
    return nullptr;
  };
  // The second peer's first connection is what clears away the first peer; the second peer is left
  // for the connection made after the loop.
  for (const char* topic : {"7203", "6758"}) {
    qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable);
    ASSERT_TRUE(peer.Expect("ready"));
    peer.Command("connect " + Service() + " " + topic);
    ASSERT_EQ(peer.NextLine(), "connected");
    peer.Command("advise Close");
    ASSERT_EQ(peer.NextLine(), "advise ok");
    peer.Command("connect " + Service() + " " + topic);
    ASSERT_EQ(peer.NextLine(), "connected");
    peer.Kill();
  }
  EXPECT_EQ(ended.size(), 2u) << "the first client's two conversations, ended by the second's connection";
  HCONV live = Connect("9984");
  ASSERT_NE(live, nullptr);
  // The list was not cleared, so 4 is the first client's two conversations plus the second's two.
  EXPECT_EQ(ended.size(), 4u) << "two conversations of each vanished client";
  ended.clear();
  ASSERT_NE(Connect("9984"), nullptr);
  EXPECT_TRUE(ended.empty()) << "a live client's conversation stays";
}

// A client program advised in bursts while the server serves it now and
// then: each link's values come in the order they were set, none twice,
// and the last one always comes, whichever conversation it is on.
TEST_F(DdeTest, AClientProgramGetsEachLinksValuesInOrderAndTheLastOneAlways) {
  RenderValues();
  const std::vector<std::string> links = {"=" + Service() + "|7203!Close", "=" + Service() + "|7203!Bid",
                                          "=" + Service() + "|6758!Close"};
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable, links);
  ASSERT_TRUE(peer.Expect("ready"));
  // Each link passed at the start is reported by a line beginning with "link "; rfind at position
  // 0 tests only that beginning. All three must exist before the first advise.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(peer.NextLine().rfind("link ", 0), 0u);
  constexpr int kRounds = 200;
  for (int i = 1; i <= kRounds; ++i) {
    value = std::to_string(i) + " ";
    Advise("7203", "Close");
    Advise("6758", "Close");
    if (i % 2) Advise("7203", "Bid");
    // Now and then the client's fetch is served, mostly not.
    if (i % 7 == 0) platform::PumpThreadMessages();
  }
  std::map<std::string, std::vector<int>> values;
  // Bid is advised in odd rounds only, so its last value is 199, while the other two links end at
  // 200.
  const std::map<std::string, int> last = {{"7203 Close", kRounds}, {"6758 Close", kRounds}, {"7203 Bid", kRounds - 1}};
  // Looking up a link that has not been heard yet inserts an empty list, which counts as not done.
  auto done = [&] {
    for (const auto& [link, n] : last)
      if (values[link].empty() || values[link].back() != n) return false;
    return true;
  };
  // NextLine pumps while it waits, so this loop also serves the client's outstanding fetches.
  while (!done()) {
    const std::string line = peer.NextLine();
    ASSERT_FALSE(line.empty()) << "a last value never came";
    std::istringstream in(line);
    std::string verb, topic, item;
    // The line carries value and then the item, for example "200 Close"; reading an integer takes
    // 200 and leaves the rest.
    int n = 0;
    in >> verb >> topic >> item >> n;
    ASSERT_EQ(verb, "advise") << line;
    values[topic + " " + item].push_back(n);
  }
  // Gaps are allowed, since a newer value may replace one not yet fetched: 3, 7, 200 passes. The
  // sorted check alone would accept 3, 7, 7, so equal neighbours are looked for separately.
  for (const auto& [link, seenValues] : values)
    EXPECT_TRUE(std::is_sorted(seenValues.begin(), seenValues.end()) &&
                std::adjacent_find(seenValues.begin(), seenValues.end()) == seenValues.end())
        << link << ": in order, none twice";
}

// A client that dies after its notice was posted, before it fetched the
// data, is not waited for: the next advise finds its window gone and ends
// the conversation (it would otherwise never be told again).
TEST_F(DdeTest, AClientThatDiesBeforeFetchingItsNoticeEndsAtTheNextAdvise) {
  RenderValues();
  int disconnects = 0;
  handlers[XTYP_DISCONNECT] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ++disconnects;
    return nullptr;
  };
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable);
  ASSERT_TRUE(peer.Expect("ready"));
  peer.Command("connect " + Service() + " 7203");
  ASSERT_EQ(peer.NextLine(), "connected");
  peer.Command("advise Close");
  ASSERT_EQ(peer.NextLine(), "advise ok");
  // Nothing here serves the client's fetch between the notice and its end.
  Advise("7203", "Close");
  peer.Kill();
  // The server does not notice the death by itself; only the next advise to that client reveals
  // it.
  EXPECT_EQ(disconnects, 0);
  Advise("7203", "Close");
  EXPECT_EQ(disconnects, 1);
}

// A stopped client holds nobody up: the advise round goes on at once (a
// client in this process gets its data), a new conversation is made while
// it stands still, and its conversations end once its notice was not
// taken; later rounds post nothing more to it.
TEST_F(DdeTest, AStoppedClientHoldsNoRoundAndItsConversationsEnd) {
  RenderValues();
  RecordClientData();
  int disconnects = 0;
  handlers[XTYP_DISCONNECT] = [&](UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR) {
    ++disconnects;
    return nullptr;
  };
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable);
  ASSERT_TRUE(peer.Expect("ready"));
  for (int i = 0; i < 3; ++i) {
    peer.Command("connect " + Service() + " 7203");
    ASSERT_EQ(peer.NextLine(), "connected");
    peer.Command("advise Close");
    ASSERT_EQ(peer.NextLine(), "advise ok");
  }
  // Connected after the peer's three conversations, so the round has to get past the stopped
  // client for this one to receive its data.
  HCONV local = Connect("7203");
  ASSERT_NE(local, nullptr);
  ASSERT_NE(Transact(local, "Close", XTYP_ADVSTART), nullptr);
  ::kill(peer.pid(), SIGSTOP);
  Advise("7203", "Close");
  EXPECT_EQ(disconnects, 0) << "the round did not wait for the stopped client";
  EXPECT_TRUE(PumpUntil([&] { return !seen.empty(); })) << "the client here got its data";
  EXPECT_NE(Connect("9984"), nullptr) << "a new conversation while the client stands still";
  // A stopped process still has its window, so this end comes from the notice's time-out and not
  // from a missing window. That takes about a second, well within the default wait of 10 seconds.
  EXPECT_TRUE(PumpUntil([&] { return disconnects == 3; })) << "the stopped client's conversations end";
  Advise("7203", "Close");
  // The condition never holds, so this pumps for the full 200 ms and gives a late disconnect time
  // to show up.
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(disconnects, 3) << "nothing left to post to";
  ::kill(peer.pid(), SIGCONT);
  peer.Kill();
}

// One client process holds at most 256 conversations with a server: a
// client that opens more is refused, others are not.
TEST_F(DdeTest, AClientIsRefusedBeyondItsShareOfConversations) {
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(60), PumpUntilReadable);
  ASSERT_TRUE(peer.Expect("ready"));
  int connected = 0;
  std::string last;
  // Tries a few more than the limit and stops at the first answer other than "connected": attempts
  // 1 to 256 succeed and the 257th is refused.
  for (int i = 0; i < 260; ++i) {
    peer.Command("connect " + Service() + " 7203");
    last = peer.NextLine();
    if (last != "connected") break;
    ++connected;
  }
  EXPECT_EQ(connected, 256);
  EXPECT_EQ(last, "refused");
  // Connects from this process, which shows that the limit is counted per client and not for the
  // server as a whole.
  EXPECT_NE(Connect("7203"), nullptr) << "another client is still served";
  peer.Kill();
}

TEST_F(DdeTest, AServerThatEndsTellsTheClientProgram) {
  qntest::PeerProcess peer("ddeclient", std::chrono::seconds(30), PumpUntilReadable);
  ASSERT_TRUE(peer.Expect("ready"));
  peer.Command("connect " + Service() + " System");
  ASSERT_EQ(peer.NextLine(), "connected");
  peer.Command("execute [open]");
  EXPECT_EQ(peer.NextLine(), "execute nack") << "the default callback acknowledges nothing";
  DdeUninitialize(g_server);
  // The peer prints this without a command: the server's end reaches it as a disconnect of its
  // conversation.
  EXPECT_EQ(peer.NextLine(), "ended");
}

}  // namespace
