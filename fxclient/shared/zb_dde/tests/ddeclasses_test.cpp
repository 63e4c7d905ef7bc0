// The DDE class library: a server with topics and string items in this
// thread, and clients talking to it through CDDEConv from an instance of
// their own (and from the server's own instance).
#include "zb_dde/DDEClasses.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/win.h"

namespace {

constexpr UINT kCfText = 1;

// Tests run in parallel processes: the service name is this process's own.
const std::string& Service() {
  // Built once on the first call, so pointers taken with c_str() from the returned reference stay
  // valid for the rest of the process.
  static const std::string name = "ZBDDETEST-" + std::to_string(::getpid());
  return name;
}

// Turns the library's virtual hooks into things a test can check: status texts become lines, and
// conversations and item changes become counters. The library calls these hooks; the tests only
// read the results.
class TestServer : public CDDEServer {
 public:
  void Status(const char* format, ...) override {
    // vsnprintf cuts a longer text to 1023 characters and still ends it with a zero.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.emplace_back(text);
  }
  void OnNewConversation(CDDEConv*) override { ++opened; }
  void OnEndConversation(CDDEConv*) override { ++ended; }
  // Pushes the item at once to its advise links.
  void OnItemChanged(CDDETopic* topic, CDDEItem* item) override {
    ++changed;
    // Both handles belong to the server's own instance and are freed when this method returns, so
    // they must outlive the DdePostAdvise call below. That call makes DDEML ask the server's
    // callback for fresh data once for each advise link on the pair.
    CHSZ t(this, topic->m_strName), i(this, item->m_strName);
    DdePostAdvise(m_dwDDEInstance, t, i);
  }
  // Matches whole lines only: "Exec" does not count "Exec failed", which the execute test relies
  // on.
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
  }

  std::vector<std::string> lines;
  int opened = 0, ended = 0, changed = 0;
};

// A topic that takes every command.
class CommandTopic : public CDDETopic {
 public:
  BOOL Exec(void* data, DWORD length) override {
    // Keeps the bytes exactly as they came, including a terminating zero if the client sent one.
    last.assign(static_cast<const char*>(data), length);
    return TRUE;
  }
  std::string last;
};

// One notification as the client saw it; the three texts stay empty for a disconnect.
struct Received {
  UINT type;
  std::string topic, item, data;
};
// A DDE callback takes no user pointer, so the running test's list is reached through this global.
// Null between tests makes the callback ignore what arrives.
std::vector<Received>* g_received = nullptr;
DWORD g_clientInstance = 0;

// The zeroed buffer makes a handle that cannot be read come back as an empty text; names are cut
// at 255 characters.
std::string Text(DWORD instance, HSZ hsz) {
  char buffer[256] = {};
  DdeQueryStringA(instance, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

// The client instance's callback: advise data and ends of conversations.
HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (!g_received) return nullptr;
  if (type == XTYP_ADVDATA) {
    DWORD size = 0;
    // The pointer is good only until DdeUnaccessData, so the bytes are copied into a string first.
    const BYTE* bytes = DdeAccessData(data, &size);
    std::string text(reinterpret_cast<const char*>(bytes), size);
    // The size may count a terminating zero. Cutting there lets the tests compare with plain
    // literals.
    if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    g_received->push_back({type, Text(g_clientInstance, hsz1), Text(g_clientInstance, hsz2), text});
    DdeUnaccessData(data);
    // The acknowledgement travels in the return value, which the callback's signature types as a
    // data handle.
    return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
  }
  // DDEML reports a disconnect to the partner of the side that ended the conversation, so this
  // records ends caused by the server.
  if (type == XTYP_DISCONNECT) g_received->push_back({type, "", "", ""});
  return nullptr;
}

// Server and client share one thread but hold separate DDE instances, so messages between them
// wait until a test pumps or makes a synchronous transaction.
class DdeClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received = &received;
    eurjpy.Create("EURJPY");
    usdjpy.Create("USDJPY");
    bid.Create("BID");
    ask.Create("ASK");
    ASSERT_TRUE(server.Create(Service().c_str()));
    // As a program adds them: the topic to the service, then its items.
    server.AddTopic(&eurjpy);
    server.AddTopic(&usdjpy);
    // With each item added after its topic joined the service, EURJPY's list reads back as
    // TopicItemList, Formats, BID, the order the system topic test expects.
    eurjpy.AddItem(&bid);
    usdjpy.AddItem(&ask);
    // The client side: a server object that never registers a service,
    // holding an instance of its own.
    ASSERT_EQ(DdeInitializeA(&client.m_dwDDEInstance, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    // Copied only after DdeInitializeA has filled it in; the callback needs it to turn string
    // handles into text.
    g_clientInstance = client.m_dwDDEInstance;
  }
  // The server goes first, while the client's instance can still take the disconnects, and the
  // list is detached last. Some tests have already shut the server down, so Shutdown must bear a
  // second call.
  void TearDown() override {
    server.Shutdown();
    DdeUninitialize(client.m_dwDDEInstance);
    client.m_dwDDEInstance = 0;
    g_received = nullptr;
  }

  // A conversation of the client, or null when refused.
  CDDEConv* Connect(const char* topic, CDDEServer* from = nullptr) {
    // On success the conversation is in the list of the server object it was made for, and the
    // caller must not delete it. A refused one is deleted here. Passing the fixture's server as
    // `from` makes the server's own instance the client.
    auto* conv = new CDDEConv(from ? from : &client);
    if (conv->ConnectTo(Service().c_str(), topic)) return conv;
    delete conv;
    return nullptr;
  }
  static std::string RequestText(CDDEConv* conv, const char* item) {
    void* data = nullptr;
    DWORD length = 0;
    // The marker keeps a refusal apart from an item whose text is empty.
    if (!conv->Request(item, &data, &length)) return "<refused>";
    std::string text(static_cast<const char*>(data), length);
    delete[] static_cast<BYTE*>(data);
    if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
  }
  // Delivers what waits for this thread (advise notices and their fetch).
  static void Pump() {
    // Several rounds, because handling one message can post another that only the next round
    // delivers.
    for (int i = 0; i < 4; ++i) platform::PumpThreadMessages();
  }
  // A raw transaction of the client in any format.
  HDDEDATA Transact(CDDEConv* conv, const char* item, UINT format, UINT type) {
    // CDDEConv::Request and Advise take no format, so this goes round them. The 5000 ms timeout
    // makes the transaction synchronous, so the item handle can be freed right after it. A data
    // handle returned for a request is the caller's to free.
    HSZ hsz = DdeCreateStringHandleA(client.m_dwDDEInstance, item, CP_WINANSI);
    HDDEDATA r = DdeClientTransaction(nullptr, 0, conv->m_hConv, hsz, format, type, 5000, nullptr);
    DdeFreeStringHandle(client.m_dwDDEInstance, hsz);
    return r;
  }

  // Members are destroyed in reverse order, so topics and items go before the server whose lists
  // point to them; TearDown has shut the server down by then.
  TestServer server;
  CDDEServer client;
  CommandTopic eurjpy;
  CDDETopic usdjpy;
  CDDEStringItem bid, ask;
  std::vector<Received> received;
};

TEST_F(DdeClasses, SystemTopicItemsListTopicsItemsAndFormats) {
  CDDEConv* system = Connect("system");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(RequestText(system, "Topics"), "System\tEURJPY\tUSDJPY");
  EXPECT_EQ(RequestText(system, "SysItems"), "TopicItemList\tFormats\tTopics\tSysItems");
  EXPECT_EQ(RequestText(system, "TopicItemList"), "TopicItemList\tFormats\tTopics\tSysItems");
  EXPECT_EQ(RequestText(system, "Formats"), "TEXT");
  EXPECT_EQ(server.Count("System topic request: Topics"), 1);
  // Each topic answers its own item list, the shared items first.
  CDDEConv* eur = Connect("EURJPY");
  // The lower-case spelling shows that topic names are matched without regard to case.
  CDDEConv* usd = Connect("usdjpy");
  ASSERT_NE(eur, nullptr);
  ASSERT_NE(usd, nullptr);
  EXPECT_EQ(RequestText(eur, "TopicItemList"), "TopicItemList\tFormats\tBID");
  EXPECT_EQ(RequestText(usd, "topicitemlist"), "TopicItemList\tFormats\tASK");
  EXPECT_EQ(RequestText(eur, "Formats"), "TEXT");
  EXPECT_EQ(RequestText(eur, "Topics"), "<refused>");  // a system topic item only
}

TEST_F(DdeClasses, RequestsAnswerTheTextInAnyFormatAndRefuseWhatIsUnknown) {
  bid.SetData("150.25");
  CDDEConv* conv = Connect("EURJPY");
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(RequestText(conv, "bid"), "150.25");
  // The status line carries the item name as the client spelled it, not the item's own "BID".
  EXPECT_EQ(server.Count("Request EURJPY|bid"), 1);
  HDDEDATA other = Transact(conv, "BID", 2 /* a bitmap */, XTYP_REQUEST);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(DdeGetData(other, nullptr, 0, 0), 7u);  // the text and its zero
  DdeFreeDataHandle(other);
  // Deliberately wrong starting values, so the checks below prove that a failed request clears
  // both outputs.
  void* data = reinterpret_cast<void*>(1);
  DWORD length = 99;
  EXPECT_FALSE(conv->Request("OFFER", &data, &length));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(server.Count("Request EURJPY|OFFER failed"), 1);
  // Topics that do not exist take no conversation.
  EXPECT_EQ(Connect("GBPJPY"), nullptr);
  ASSERT_FALSE(client.m_ConvList.IsEmpty());
  // The refused GBPJPY attempt left nothing behind; the one entry is the EURJPY conversation.
  EXPECT_EQ(client.m_ConvList.GetCount(), 1);
}

TEST_F(DdeClasses, AdviseLinksInTextGetEveryChangeAndOtherFormatsAreRefused) {
  CDDEConv* conv = Connect("EURJPY");
  ASSERT_NE(conv, nullptr);
  EXPECT_TRUE(conv->Advise("BID"));
  EXPECT_EQ(server.Count("Advise on EURJPY|BID"), 1);
  // A link is refused in the same format in which a one-time request is answered: requests ignore
  // the format, links check it.
  EXPECT_EQ(Transact(conv, "BID", 2, XTYP_ADVSTART), nullptr);
  EXPECT_FALSE(conv->Advise("OFFER"));
  bid.SetData("150.30");
  // Pumped between the two changes so that each value is fetched before the next replaces it.
  Pump();
  bid.SetData("150.31");
  Pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].item, "BID");
  EXPECT_EQ(received[0].topic, "EURJPY");
  EXPECT_EQ(received[0].data, "150.30");
  EXPECT_EQ(received[1].data, "150.31");
  EXPECT_EQ(server.changed, 2);
}

TEST_F(DdeClasses, PokesChangeTheItemAndPushItToOthersButNotForTheServersOwnConversation) {
  CDDEConv* watcher = Connect("EURJPY");
  ASSERT_NE(watcher, nullptr);
  ASSERT_TRUE(watcher->Advise("BID"));
  const char value[] = "151.00";
  // sizeof counts the zero, so 7 bytes are sent for the six characters.
  EXPECT_TRUE(watcher->Poke(kCfText, "BID", const_cast<char*>(value), sizeof value));
  EXPECT_STREQ(bid.GetData(), "151.00");
  Pump();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data, "151.00");
  // The server's own instance pokes: the value changes without a push.
  CDDEConv* own = Connect("EURJPY", &server);
  ASSERT_NE(own, nullptr);
  const char mine[] = "152.00";
  EXPECT_TRUE(own->Poke(kCfText, "BID", const_cast<char*>(mine), sizeof mine));
  Pump();
  EXPECT_STREQ(bid.GetData(), "152.00");
  EXPECT_EQ(received.size(), 1u);
  // A poke of an unknown item fails.
  EXPECT_FALSE(watcher->Poke(kCfText, "OFFER", const_cast<char*>(mine), sizeof mine));
  EXPECT_EQ(server.Count("Poke EURJPY|OFFER failed"), 1);
}

TEST_F(DdeClasses, ExecutesGoToTheTopicWhichMayAcceptThem) {
  CDDEConv* eur = Connect("EURJPY");
  CDDEConv* usd = Connect("USDJPY");
  ASSERT_NE(eur, nullptr);
  ASSERT_NE(usd, nullptr);
  EXPECT_TRUE(eur->Exec("[refresh]"));
  // Nine characters and the terminating zero make the 10 bytes.
  EXPECT_EQ(eurjpy.last, std::string("[refresh]", 10));
  // USDJPY is a plain CDDETopic, whose own Exec takes no command.
  EXPECT_FALSE(usd->Exec("[refresh]"));
  EXPECT_EQ(server.Count("Exec"), 2);
  EXPECT_EQ(server.Count("Exec failed"), 1);
}

TEST_F(DdeClasses, WildConnectsListTheTopicsOfThisServiceOnly) {
  struct Case {
    const char* service;
    const char* topic;
    // The second case expects "usdjpy" back: a named topic is answered in the client's spelling,
    // while a null topic lists the server's own names.
    std::vector<std::string> topics;  // empty: refused
  };
  const std::string self = Service();
  const Case cases[] = {
      {self.c_str(), nullptr, {"System", "EURJPY", "USDJPY"}},
      {self.c_str(), "usdjpy", {"usdjpy"}},
      {self.c_str(), "GBPJPY", {}},
      {"ANOTHER", nullptr, {}},
  };
  const DWORD inst = client.m_dwDDEInstance;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + "|" + (c.topic ? c.topic : "(all)"));
    HSZ service = DdeCreateStringHandleA(inst, c.service, CP_WINANSI);
    HSZ topic = c.topic ? DdeCreateStringHandleA(inst, c.topic, CP_WINANSI) : nullptr;
    HDDEDATA list = DdeWildConnect(inst, service, topic, nullptr);
    std::vector<std::string> topics;
    if (list) {
      DWORD size = 0;
      const auto* pairs = reinterpret_cast<const HSZPAIR*>(DdeAccessData(list, &size));
      // Stops at a pair with a null topic, and at the block's size in case there is no such pair.
      for (size_t i = 0; i < size / sizeof(HSZPAIR) && pairs[i].hszTopic; ++i) {
        EXPECT_EQ(Text(inst, pairs[i].hszSvc), self);
        topics.push_back(Text(inst, pairs[i].hszTopic));
      }
      DdeUnaccessData(list);
      DdeFreeDataHandle(list);
    }
    EXPECT_EQ(topics, c.topics);
    if (topic) DdeFreeStringHandle(inst, topic);
    DdeFreeStringHandle(inst, service);
  }
  EXPECT_EQ(server.Count("Wild connect to GBPJPY refused"), 1);
}

TEST_F(DdeClasses, ConversationsAreKeptFromConnectToDisconnectOnBothSides) {
  CDDEConv* conv = Connect("EURJPY");
  ASSERT_NE(conv, nullptr);
  EXPECT_EQ(server.opened, 1);
  EXPECT_EQ(server.m_ConvList.GetCount(), 1);
  EXPECT_EQ(client.m_ConvList.GetCount(), 1);
  EXPECT_EQ(server.Count("Connect to EURJPY"), 1);
  // The object is gone after this call, so `conv` must not be used again.
  EXPECT_TRUE(conv->Terminate());  // deletes the client's conversation
  Pump();
  EXPECT_EQ(client.m_ConvList.GetCount(), 0);
  EXPECT_EQ(server.ended, 1);
  EXPECT_EQ(server.m_ConvList.GetCount(), 0);
  EXPECT_EQ(server.Count("Disconnect"), 1);
  // A server that shuts down ends its clients' conversations.
  ASSERT_NE(Connect("USDJPY"), nullptr);
  server.Shutdown();
  Pump();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().type, XTYP_DISCONNECT);
}

TEST_F(DdeClasses, OneRunningServerPerProcessAndAFreshOneAfterShutdown) {
  {
    CDDEServer second;
    // A different service name does not help: the limit is one running server per process.
    EXPECT_FALSE(second.Create("OTHER"));
    EXPECT_EQ(CDDEServer::Current(), &server);
  }
  // Checked again after the block, since destroying the refused server must not unseat the running
  // one.
  EXPECT_EQ(CDDEServer::Current(), &server);
  server.Shutdown();
  EXPECT_EQ(CDDEServer::Current(), nullptr);
  EXPECT_EQ(Connect("System"), nullptr);
  TestServer again;
  ASSERT_TRUE(again.Create(Service().c_str()));
  CDDEConv* conv = Connect("System");
  ASSERT_NE(conv, nullptr);
  // Only the built-in topic is there; topics of the earlier server do not carry over.
  EXPECT_EQ(RequestText(conv, "Topics"), "System");
  again.Shutdown();
  Pump();
}

TEST_F(DdeClasses, StringTextsOfMissingHandles) {
  EXPECT_EQ(std::string(server.GetStringText(nullptr)), "<null>");
  // Freed at the end of the test body, before TearDown shuts down the instance it belongs to.
  CHSZ name(&server, "EURJPY");
  EXPECT_EQ(std::string(server.GetStringText(name)), "EURJPY");
}

TEST_F(DdeClasses, ClassesAreMadeByName) {
  for (const char* name : {"CDDEServer", "CDDETopic", "CDDEStringItem", "CDDEConv", "CDDESystemItem_FormatList"}) {
    // Creating by name needs each class to be registered and default-constructible. A CDDEServer
    // can be made this way beside the running one, because only Create starts a service.
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
    ASSERT_NE(made, nullptr) << name;
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, name);
  }
}

}  // namespace
