// The DDE server against a DDE client of this process: item tables, pushes,
// waiting and connected topics, advise links, the callback's answers, agent
// interest, and the library's own start at load.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QNDDELink.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "QnPort.h"
#include "SqliteDb.h"
#include "ddelink_imp.h"
#include "platform/dde.h"
#include "platform/mfc/clipboard.h"
#include "platform/win.h"
#include "qnagent.h"
#include "qntest/OwnRuntimeFolder.h"

namespace fs = std::filesystem;

namespace {

// Message texts: display names with blanks here and there, English names
// with blanks that the server removes. CHANGE has no English text.
const char* const kMessages =
    "CREATE TABLE message (key TEXT, value TEXT);"
    "INSERT INTO message VALUES"
    "('MQTT_COL_CODE','Co de'),('MQTT_COL_ENG_CODE','Code'),"
    "('MQTT_COL_NAME','Name'),('MQTT_COL_ENG_NAME','Short Name'),"
    "('MQTT_COL_SYMBOLNAME','Sym Name'),('MQTT_COL_ENG_SYMBOLNAME','Symbol Name'),"
    "('MQTT_COL_MONTH','Month'),('MQTT_COL_ENG_MONTH','Month'),"
    "('MQTT_COL_FILLEDTIME','Time'),('MQTT_COL_ENG_FILLEDTIME','Filled Time'),"
    "('MQTT_COL_CLOSE','Last'),('MQTT_COL_ENG_CLOSE','Last Price'),"
    "('MQTT_COL_ASKPRICE','Ask'),('MQTT_COL_ENG_ASKPRICE','Ask'),"
    "('MQTT_COL_BIDPRICE','Bid'),('MQTT_COL_ENG_BIDPRICE','Bid'),"
    "('MQTT_COL_AVOL','AVol'),('MQTT_COL_ENG_AVOL','AVol'),"
    "('MQTT_COL_OI','O I'),('MQTT_COL_ENG_OI','Open Interest'),"
    "('MQTT_COL_OPEN','Open'),('MQTT_COL_ENG_OPEN','Open'),"
    "('MQTT_COL_HIGH','High'),('MQTT_COL_ENG_HIGH','High'),"
    "('MQTT_COL_LOW','Low'),('MQTT_COL_ENG_LOW','Low'),"
    "('MQTT_COL_VOL','Vol'),('MQTT_COL_ENG_VOL','Volume'),"
    "('MQTT_COL_YCLOSE','YClose'),('MQTT_COL_ENG_YCLOSE','Prev Close'),"
    "('MQTT_COL_CHANGE','Chg'),"
    "('MQTT_COL_NETCHANGE','Net'),('MQTT_COL_ENG_NETCHANGE','Net Change'),"
    "('MQTT_COL_CHANGERATE','Rate'),('MQTT_COL_ENG_CHANGERATE','Change Rate'),"
    "('MQTT_COL_PRICEFLAG','Flag'),('MQTT_COL_ENG_PRICEFLAG','Price Flag'),"
    "('MQTT_COL_INTERVAL','Intv'),('MQTT_COL_ENG_INTERVAL','Interval'),"
    "('MQTT_COL_TREND','Trend'),('MQTT_COL_ENG_TREND','Trend'),"
    "('MQTT_COL_AMOUNT','Amount'),('MQTT_COL_ENG_AMOUNT','Amount'),"
    "('MQTT_COL_ASKVOL','AskVol'),('MQTT_COL_ENG_ASKVOL','Ask Volume'),"
    "('MQTT_COL_BIDVOL','BidVol'),('MQTT_COL_ENG_BIDVOL','Bid Volume'),"
    "('MQTT_COL_ASKSIZE','AskSize'),('MQTT_COL_ENG_ASKSIZE','Ask Size'),"
    "('MQTT_COL_BIDSIZE','BidSize'),('MQTT_COL_ENG_BIDSIZE','Bid Size'),"
    "('MQTT_COL_TOTALBIDVOL','TBV'),('MQTT_COL_ENG_TOTALBIDVOL','Total Bid Volume'),"
    "('MQTT_COL_TOTALASKVOL','TAV'),('MQTT_COL_ENG_TOTALASKVOL','Total Ask Volume'),"
    "('MQTT_COL_TOTALBIDCNT','TBC'),('MQTT_COL_ENG_TOTALBIDCNT','Total Bid Count'),"
    "('MQTT_COL_TOTALASKCNT','TAC'),('MQTT_COL_ENG_TOTALASKCNT','Total Ask Count'),"
    "('MQTT_COL_2YCLOSE','2Y'),('MQTT_COL_ENG_2YCLOSE','Close 2'),"
    "('MQTT_COL_3YCLOSE','3Y'),('MQTT_COL_ENG_3YCLOSE','Close 3'),"
    "('MQTT_COL_4YCLOSE','4Y'),('MQTT_COL_ENG_4YCLOSE','Close 4'),"
    "('MQTT_COL_DATE','Date'),('MQTT_COL_ENG_DATE','Date');";

// The home folder with its message database, once per process (the log
// library opens its database once).
class Home : public ::testing::Environment {
 public:
  // A wrong runtime folder is reported with ADD_FAILURE, which does not stop the set-up. The
  // database is written before OVPATH_HOME is set, so whoever looks the home folder up finds the
  // message table already there.
  void SetUp() override {
    if (!*g_ownRuntime || platform::WinRuntimeFolder() != std::string(g_ownRuntime) + "/qnwin")
      ADD_FAILURE() << "the runtime folder is not this process's own: " << platform::WinRuntimeFolder();
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    root = fs::temp_directory_path() / ("qnddelink_" + std::to_string(::getpid()));
    fs::remove_all(root);  // left by an earlier process of the same number
    fs::create_directories(root / "data");
    SqliteDb db;
    db.Open((root / "data" / "msgdata2.db").c_str());
    db.Exec(kMessages, -1);
    FnSetCommonData(OVPATH_HOME, root.string());
  }
  void TearDown() override { fs::remove_all(root); }

 private:
  fs::path root;
};
// Registered during static initialization, so it is in place before RUN_ALL_TESTS; the test
// framework takes ownership and deletes the object.
[[maybe_unused]] const auto* const g_home = ::testing::AddGlobalTestEnvironment(new Home);

// One advise notice as the client received it, with the string handles already turned into text.
struct Advised {
  std::string topic, item, text;
};
// The DDE callback is a plain function without a user pointer, so it reaches the running test's
// vector through this global. While it is null, notices are dropped.
std::vector<Advised>* g_advised = nullptr;

// Asks for the size with a null buffer first, then copies that many bytes. The text is cut at the
// first zero byte, so the terminator and whatever follows it do not disturb comparisons.
std::string Text(HDDEDATA data) {
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  std::string text(size, '\0');
  DdeGetData(data, text.data(), size, 0);
  if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

// Must be 0 when DdeInitializeA is called, because a nonzero value asks to reinitialize an
// existing instance; TearDown therefore sets it back.
DWORD g_client = 0;

// Holds names of up to 127 characters plus the terminator, which is ample for the short topics and
// items used here.
std::string Query(HSZ hsz) {
  char buffer[128] = {};
  DdeQueryStringA(g_client, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

// Runs inside the message pump or a transaction and records advise data in order of arrival. The
// return value acknowledges the data.
HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_ADVDATA && g_advised) g_advised->push_back({Query(topic), Query(item), Text(data)});
  return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
}

// Gives each test a freshly started server and a client instance in the same process and thread.
// Traffic from server to client moves only while messages are pumped, so tests call
// PumpThreadMessages before they count notices.
class DdeLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_advised = &advised;
    FDdeStart();
    ASSERT_EQ(DdeInitializeA(&g_client, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  }
  // The client goes first, which ends its conversations; the pump then lets the server handle
  // those endings before FDdeEnd. The global pointer is cleared before the fixture and its vector
  // are destroyed.
  void TearDown() override {
    DdeUninitialize(g_client);
    g_client = 0;
    platform::PumpThreadMessages();
    FDdeEnd();
    g_advised = nullptr;
  }

  HSZ Hsz(const std::string& text) {
    HSZ h = DdeCreateStringHandleA(g_client, text.c_str(), CP_WINANSI);
    held.push_back(h);
    return h;
  }
  // Gives null when the server refuses. A null context asks for the default one.
  HCONV Connect(const std::string& topic, CONVCONTEXT* context = nullptr) {
    return DdeConnect(g_client, Hsz("KTDDE"), Hsz(topic), context);
  }
  // Runs synchronously with a limit of 5000 milliseconds. Data is sent with its terminator, so
  // "77" travels as 3 bytes, while empty data becomes a null pointer with length 0. An empty item
  // becomes a null handle, as an execute has no item.
  HDDEDATA Transact(HCONV conv, const std::string& item, UINT type, const std::string& data = "",
                    DWORD* flags = nullptr) {
    return DdeClientTransaction(data.empty() ? nullptr : data.c_str(),
                                data.empty() ? 0 : static_cast<DWORD>(data.size() + 1), conv,
                                item.empty() ? nullptr : Hsz(item), CF_TEXT, type, 5000, flags);
  }

  std::vector<Advised> advised;
  std::vector<HSZ> held;
};

// The array starts with a stale entry to prove that the getters empty it first; a getter that only
// appended would give 35 names instead of 34 for the full list.
std::vector<std::string> Items(void (*get)(CStringArray&)) {
  CStringArray items;
  items.Add("stale");
  get(items);
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items[i].str());
  return out;
}

// Positions follow the order of the message table above: "O I" is its tenth display name, so it
// must appear as "OI" at index 9. The default list must be exactly the first 15 names of the full
// list.
TEST_F(DdeLinkTest, ItemListsHoldTheDisplayNamesWithoutBlanks) {
  std::vector<std::string> full = Items(FGetFullItems), defaults = Items(FGetDefaultItems);
  ASSERT_EQ(full.size(), 34u);
  ASSERT_EQ(defaults.size(), 15u);
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), full.begin()));
  EXPECT_EQ(defaults[0], "Code");
  EXPECT_EQ(defaults[9], "OI");
  EXPECT_EQ(defaults[14], "YClose");
  EXPECT_EQ(full[15], "Chg");
  EXPECT_EQ(full[33], "Date");
}

// Blanks count neither in the name asked for nor in the result: " O I " finds the field shown as
// "O I", whose English text "Open Interest" comes back as "OpenInterest". A name outside the table
// comes back as itself without blanks.
TEST_F(DdeLinkTest, EnglishItemNames) {
  struct Case {
    const char* display;
    const char* english;
  };
  const Case cases[] = {
      {"Co de", "Code"},         {"Code", "Code"},   {"Last", "LastPrice"}, {" O I ", "OpenInterest"},
      {"Chg", "Chg"},            // no English text: the display name
      {"Not a field", "Notafield"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FGetEnglishItem(c.display).str(), c.english) << c.display;
}

// Without a feed both kinds of column give 0. The feed fixture tells them apart: there Last has 2
// decimals while Vol still has 0.
TEST_F(DdeLinkTest, ColumnDecimalsOfVolumesAreZeroWithoutAMasterLookup) {
  for (const char* name : {"Vol", "OI", "AskVol", "BidVol"})
    EXPECT_EQ(FGetColumnDecimal("7203", name), 0) << name;
  EXPECT_EQ(FGetColumnDecimal("7203", "Last"), 0) << "no feed: the master gives no decimals";
}

TEST_F(DdeLinkTest, NumberPushesAreFormattedWithTheirDecimals) {
  HCONV conv = Connect("7203");
  ASSERT_NE(conv, nullptr);
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 1234.5 with no decimals lies exactly between two integers and goes to the even one, 1234. The
  // two marks for a missing value give an empty text whatever the decimals.
  const Case cases[] = {{1234.5, 2, "1234.50"}, {1234.5, 0, "1234"},   {-0.125, 3, "-0.125"},
                        {-3.4e+38, 2, ""},      {-2147483648.0, 2, ""}, {7.0, 4, "7.0000"}};
  for (const Case& c : cases) {
    // An older text is stored first, so that an empty result proves the mark replaced it and not
    // merely that nothing was ever stored.
    FPokeDdeData("7203", "Last", "old");
    FPokeDdeData("7203", "Last", c.value, c.decimals);
    EXPECT_EQ(FGetDdeData("7203", "Last").str(), c.text) << c.value << " with " << c.decimals;
  }
  // Pins the mark as a double. The same literal written as a float and widened would have zeros in
  // its low bits and would not compare equal.
  double noValue = -3.4e+38;
  uint64_t bits;
  std::memcpy(&bits, &noValue, sizeof bits);
  EXPECT_EQ(bits, 0xC7EFF933C78CDFADull) << "the no-value mark";
}

// Values pushed before a client connects are kept aside and cannot be read. The connection moves
// them to the opened topic, after which both pushes are readable without being sent again.
TEST_F(DdeLinkTest, PushesWaitForAConversationAndMoveWithTheTopic) {
  FPokeDdeData("7203", "Last", "101.5");
  FPokeDdeData("7203", "Bid", "101.4");
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "") << "no conversation yet";
  ASSERT_NE(Connect("7203"), nullptr);
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "101.5");
  EXPECT_EQ(FGetDdeData("7203", "Bid").str(), "101.4");
  EXPECT_EQ(FGetDdeData("7203", "Co de").str(), "7203") << "the code item is the topic";
  EXPECT_EQ(FGetDdeData("7203", "Name").str(), "") << "no feed: empty names";
  EXPECT_EQ(FGetDdeData("6758", "Last").str(), "");
}

// Both links are made before any value exists. Of the three pushes only the two for the connected
// topic may reach the client, each under its English item name: "Last" arrives as "LastPrice" and
// 1200.0 without decimals as "1200".
TEST_F(DdeLinkTest, AdviseLinksFollowEveryPush) {
  HCONV conv = Connect("7203");
  ASSERT_NE(Transact(conv, "LastPrice", XTYP_ADVSTART), nullptr);
  ASSERT_NE(Transact(conv, "Volume", XTYP_ADVSTART), nullptr) << "accepted before the item exists";
  FPokeDdeData("7203", "Last", "101.5");
  platform::PumpThreadMessages();
  FPokeDdeData("7203", "Vol", 1200.0, 0);
  FPokeDdeData("6758", "Vol", 5.0, 0);  // no conversation: no traffic
  platform::PumpThreadMessages();
  ASSERT_EQ(advised.size(), 2u);
  EXPECT_EQ(advised[0].topic, "7203");
  EXPECT_EQ(advised[0].item, "LastPrice");
  EXPECT_EQ(advised[0].text, "101.5");
  EXPECT_EQ(advised[1].item, "Volume");
  EXPECT_EQ(advised[1].text, "1200");
}

TEST_F(DdeLinkTest, ClientRequestsNeverGetDataButStartAnAdvise) {
  HCONV conv = Connect("7203");
  ASSERT_NE(Transact(conv, "LastPrice", XTYP_ADVSTART), nullptr);
  FPokeDdeData("7203", "Last", "99");
  platform::PumpThreadMessages();
  // Drops the notice caused by the push, so the single one counted below can only come from the
  // request.
  advised.clear();
  EXPECT_EQ(Transact(conv, "LastPrice", XTYP_REQUEST), nullptr);
  platform::PumpThreadMessages();
  ASSERT_EQ(advised.size(), 1u) << "the existing item is advised again";
  EXPECT_EQ(advised[0].text, "99");
  // The Japanese display name is not the item: it makes a separate, empty one.
  EXPECT_EQ(Transact(conv, "Last", XTYP_REQUEST), nullptr);
  // Clients name items literally, whereas FPokeDdeData translates display names. The push below
  // therefore lands on "LastPrice", not on the client's own "Last" item.
  ASSERT_NE(Transact(conv, "Last", XTYP_ADVSTART), nullptr);
  FPokeDdeData("7203", "Last", "100");
  EXPECT_EQ(FGetDdeData("7203", "LastPrice").str(), "100");
  // The usual information items of a System topic are refused like any other request.
  HCONV system = Connect("System");
  for (const char* item : {"Topics", "SysItems", "Formats", "Help"})
    EXPECT_EQ(Transact(system, item, XTYP_REQUEST), nullptr) << item;
}

// A client cannot change what the screens pushed: the poke of 77 reports success, but the stored
// text and the notice both carry 50. Unlike an advise start, a poke needs an item that already
// exists.
TEST_F(DdeLinkTest, APokeIsAcknowledgedButLeavesTheValue) {
  HCONV conv = Connect("7203");
  FPokeDdeData("7203", "Last", "50");
  ASSERT_NE(Transact(conv, "LastPrice", XTYP_ADVSTART), nullptr);
  // Starts at 0 so that DDE_FACK can only have come from the transaction.
  DWORD flags = 0;
  EXPECT_NE(Transact(conv, "LastPrice", XTYP_POKE, "77", &flags), nullptr);
  EXPECT_EQ(flags, DDE_FACK);
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "50");
  platform::PumpThreadMessages();
  ASSERT_EQ(advised.size(), 1u);
  EXPECT_EQ(advised[0].text, "50");
  EXPECT_EQ(Transact(conv, "Unknown", XTYP_POKE, "1", &flags), nullptr) << "no such item";
}

// The null item that Transact passes for an empty name is what an execute expects. The same
// command on a symbol topic fails.
TEST_F(DdeLinkTest, ExecutesAreAcknowledgedOnTheSystemTopicOnly) {
  DWORD flags = 0;
  HCONV system = Connect("System");
  EXPECT_NE(Transact(system, "", XTYP_EXECUTE, "[open]", &flags), nullptr);
  EXPECT_EQ(flags, DDE_FACK);
  HCONV other = Connect("7203");
  EXPECT_EQ(Transact(other, "", XTYP_EXECUTE, "[open]", &flags), nullptr);
}

TEST_F(DdeLinkTest, WildConnectionsListTheSystemAndEachConnectedTopic) {
  FPokeDdeData("9984", "Last", "1");  // waiting topics are not listed
  Connect("7203");
  struct Case {
    const char* service;
    const char* topic;
    std::vector<std::string> pairs;
  };
  // A null service or topic matches everything. The expected pairs are compared in order, with the
  // symbol topic ahead of System.
  const Case cases[] = {{"KTDDE", nullptr, {"KTDDE 7203", "KTDDE System"}},
                        {"KTDDE", "7203", {"KTDDE 7203"}},
                        {nullptr, nullptr, {"KTDDE 7203", "KTDDE System"}}};
  for (const Case& c : cases) {
    HDDEDATA list = DdeWildConnect(g_client, c.service ? Hsz(c.service) : nullptr, c.topic ? Hsz(c.topic) : nullptr,
                                   nullptr);
    ASSERT_NE(list, nullptr);
    DWORD size = 0;
    const auto* pairs = reinterpret_cast<const HSZPAIR*>(DdeAccessData(list, &size));
    std::vector<std::string> got;
    // The list ends with a pair whose service handle is null, so no count is needed. The names are
    // read before the data handle is freed, since the pairs lie in its memory.
    for (size_t i = 0; pairs[i].hszSvc; ++i) got.push_back(Query(pairs[i].hszSvc) + " " + Query(pairs[i].hszTopic));
    EXPECT_EQ(got, c.pairs) << (c.topic ? c.topic : "all topics");
    DdeFreeDataHandle(list);
  }
  // Differs from an acceptable context only in its flags value of 1. One refused context empties
  // the whole answer, giving null instead of a shorter list.
  CONVCONTEXT odd{sizeof(CONVCONTEXT), 1, 0, CP_WINANSI, 0, 0, {12, SecurityImpersonation, 0, 0, {}}};
  EXPECT_EQ(DdeWildConnect(g_client, Hsz("KTDDE"), nullptr, &odd), nullptr) << "context refused";
}

TEST_F(DdeLinkTest, TheContextCheckGuardsConnectedTopicsOnly) {
  struct Case {
    const char* name;
    CONVCONTEXT context;
    bool accepted;
  };
  // The 12 is the size of this structure, and the 36 in the cases is that of CONVCONTEXT: six
  // 4-byte fields plus these 12 bytes.
  const SECURITY_QUALITY_OF_SERVICE impersonate{12, SecurityImpersonation, 0, 0, {}};
  // Each refused case departs from the matching one in a single field, so a failure points at one
  // check. For the security level, impersonation and the higher delegation pass, while the lower
  // identification does not.
  const Case cases[] = {
      {"matching", {36, 0, 0, CP_WINANSI, 0, 0, impersonate}, true},
      {"delegation", {36, 0, 0, CP_WINANSI, 0, 0, {12, SecurityDelegation, 0, 0, {}}}, true},
      {"flags", {36, 1, 0, CP_WINANSI, 0, 0, impersonate}, false},
      {"code page", {36, 0, 0, 932, 0, 0, impersonate}, false},
      {"security", {36, 0, 0, CP_WINANSI, 0, 5, impersonate}, false},
      {"identification", {36, 0, 0, CP_WINANSI, 0, 0, {12, SecurityIdentification, 0, 0, {}}}, false},
  };
  // Opens the topic first, because the context is compared only when a conversation on that topic
  // already exists.
  ASSERT_NE(Connect("7203"), nullptr);
  for (const Case& c : cases) {
    CONVCONTEXT cc = c.context;
    EXPECT_EQ(Connect("7203", &cc) != nullptr, c.accepted) << c.name;
    // The case name makes each topic new; a shared name would be an opened topic from the second
    // case on and would be checked.
    EXPECT_NE(Connect(std::string("new-") + c.name, &cc), nullptr) << c.name << ": a new topic is always accepted";
  }
}

// A topic lives as long as one conversation on it does. With two open, ending the first keeps the
// value 10, and ending the second removes it; a later push then waits for the next client. The
// server notices an ending only when messages are pumped, hence a pump after each disconnect.
TEST_F(DdeLinkTest, TheLastConversationsEndReleasesItsTopic) {
  HCONV first = Connect("7203");
  HCONV second = Connect("7203");
  FPokeDdeData("7203", "Last", "10");
  DdeDisconnect(first);
  platform::PumpThreadMessages();
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "10") << "one conversation is left";
  DdeDisconnect(second);
  platform::PumpThreadMessages();
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "");
  FPokeDdeData("7203", "Last", "11");
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "") << "the topic waits again";
  HCONV system = Connect("System");
  DdeDisconnect(system);
  platform::PumpThreadMessages();
  DWORD flags = 0;
  EXPECT_NE(Transact(Connect("System"), "", XTYP_EXECUTE, "x", &flags), nullptr) << "System stays";
}

// A text of 60 characters is stored as 47 and not rejected.
TEST_F(DdeLinkTest, LongValuesAreCutToTheValueField) {
  Connect("7203");
  FPokeDdeData("7203", "Last", CString(std::string(60, 'x')));
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), std::string(47, 'x'));
}

// SetUp has already started the service, so this is the second start. It must keep both the opened
// topic with its value and the value still waiting for 6758, which the later connection picks up.
TEST_F(DdeLinkTest, ARepeatedStartKeepsTheTopics) {
  Connect("7203");
  FPokeDdeData("7203", "Last", "5");
  FPokeDdeData("6758", "Last", "6");
  FDdeStart();
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "5");
  HCONV conv = Connect("6758");
  ASSERT_NE(conv, nullptr) << "the service is registered again";
  EXPECT_EQ(FGetDdeData("6758", "Last").str(), "6");
}

TEST_F(DdeLinkTest, TheEndFreesEveryTopic) {
  Connect("7203");
  FPokeDdeData("7203", "Last", "5");
  // TearDown calls FDdeEnd once more, so this test also depends on a second end finding nothing
  // left to do.
  FDdeEnd();
  EXPECT_EQ(FGetDdeData("7203", "Last").str(), "");
  // A connection now must not reach this server.
  Connect("7203");
  // The server fills the code item with the topic as soon as a conversation is confirmed, so an
  // empty text shows that none was.
  EXPECT_EQ(FGetDdeData("7203", "Code").str(), "") << "the service is unregistered";
}

// With the feed of the test plug-in, refreshing registers the agent's
// interest in each connected topic and keeps its key.
class DdeLinkFeedTest : public DdeLinkTest {
 protected:
  // The feed and its master data are in place before the server starts, since the identity items
  // are filled when a conversation is confirmed. The window comes last and gives the library its
  // own port on the agent.
  void SetUp() override {
    feedPort = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(feedPort->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(feedPort->Attach(""));
    feedPort->QueryData("TestFeed.Play",
                        "connect\nmaster 7203 2 Toyota Motor Corp\nmaster 7203 3 Toyota\n"
                        "master 7203 8 202703\nmaster 7203 4 2\nsymbol 7203 1\n");
    DdeLinkTest::SetUp();
    ASSERT_TRUE(ddelink::CreateLinkWindow());
  }
  // Undone from the users down to the agent: server and client, the library's port, the master
  // library, the test's port, and last the agent itself.
  void TearDown() override {
    DdeLinkTest::TearDown();
    ddelink::DestroyLinkWindow();
    FShutDownMasterLib();
    feedPort.reset();
    shutdown_qn2_qnagent();
  }
  std::unique_ptr<QN2::QnPortWin> feedPort;
};

// Checks which master field feeds which item: field 3 returns as Name, field 2 as SymName and
// field 8 as Month, while field 4 gives the 2 decimals of Last.
TEST_F(DdeLinkFeedTest, ConfirmedConversationsGetTheIdentityItems) {
  ASSERT_NE(Connect("7203"), nullptr);
  struct Case {
    const char* item;
    const char* value;
  };
  const Case cases[] = {{"Code", "7203"}, {"Name", "Toyota"}, {"SymName", "Toyota Motor Corp"}, {"Month", "202703"}};
  for (const Case& c : cases) EXPECT_EQ(FGetDdeData("7203", c.item).str(), c.value) << c.item;
  EXPECT_EQ(FGetColumnDecimal("7203", "Last"), 2);
  EXPECT_EQ(FGetColumnDecimal("7203", "Vol"), 0);
}

TEST_F(DdeLinkFeedTest, RefreshRegistersInterestInTheKnownTopics) {
  // CreateLinkWindow succeeds even when its port could not attach, so the port is checked
  // separately here.
  ASSERT_NE(ddelink::AttachedPort(), nullptr);
  Connect("7203");
  Connect("NOSUCH");
  EXPECT_EQ(FGetTopic(-1).str(), "7203") << "no key before the refresh (first in table order)";
  FRefresh();
  int key = ddelink::AttachedPort()->GetSymbolKey("7203");
  ASSERT_GE(key, 0);
  EXPECT_EQ(FGetTopic(key).str(), "7203");
  // Replaces the key found by the refresh, so a lookup by the new number must find the same topic.
  FSetHandle("7203", 4711);
  EXPECT_EQ(FGetTopic(4711).str(), "7203");
  FSetHandle("9999", 4712);  // not connected: nothing
  EXPECT_EQ(FGetTopic(4712).str(), "");
}

// Loading the shared library starts the service with its hidden window;
// unloading it ends the service and the conversations on it. The library
// has server tables of its own, read through its own export.
int g_disconnects = 0;

// Only counts ended conversations. Null is enough as an answer, because this client makes no
// advise link.
HDDEDATA CountingCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_DISCONNECT) ++g_disconnects;
  return nullptr;
}

// Uses a plain TEST, so no fixture starts the service linked into this program. The static object
// in the library starts and ends it as part of dlopen and dlclose.
TEST(DdeLinkLibrary, LoadingStartsTheServiceAndUnloadingEndsIt) {
  DWORD client = 0;
  ASSERT_EQ(DdeInitializeA(&client, CountingCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
  HSZ service = DdeCreateStringHandleA(client, "KTDDE", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(client, "7203", CP_WINANSI);
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so its functions have to be
  // fetched by name with dlsym.
  void* library = ::dlopen((std::string(QN_BIN_DIR) + "/libQNDDELink.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using GetData = CString (*)(const CString&, const CString&);
  auto libraryData = reinterpret_cast<GetData>(::dlsym(library, "_Z11FGetDdeDataRK7CStringS1_"));
  ASSERT_NE(libraryData, nullptr);
  HCONV conv = DdeConnect(client, service, topic, nullptr);
  ASSERT_NE(conv, nullptr) << "this process's service comes first";
  // Read through the library's function, since the one linked into this test looks into a
  // different set of tables.
  EXPECT_EQ(libraryData("7203", "Co de").str(), "7203") << "the library's server confirmed the conversation";
  // Reset just before unloading, so the count of 1 can only come from the unload.
  g_disconnects = 0;
  ::dlclose(library);
  platform::PumpThreadMessages();
  EXPECT_EQ(g_disconnects, 1) << "the conversation ends with the library";
  DdeUninitialize(client);
}

}  // namespace
