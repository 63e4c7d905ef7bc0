// The rates service "LXSED" against tradepeer behind the real session, with
// the spreadsheet's side played by the ddeclient program in a process of
// its own: a conversation sends the topic's quote query, the answer fills
// the items and registers the real-time records, pushed records reach the
// advise links, and the registrations go with the last conversation (also
// of a client that vanished). The service runs in this process, which
// serves its conversations while it waits on a client's lines.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RatesSession.h"
#include "platform/loader.h"
#include "qntest/OwnRuntimeFolder.h"
#include "qntest/QtApplication.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

QNTEST_QT_APPLICATION();
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}), QN_FX_HOME));

using ddetest::RatesService;
using ddetest::kTopic;
using sessiontest::PumpUntil;

TEST_F(RatesService, EverySymbolIsATopicWithTheQuoteFieldsAsItems) {
  std::vector<_ST_FXCODE>* master = nullptr;
  Get_VxCodePtr(&master);
  ASSERT_NE(master, nullptr);
  ASSERT_FALSE(master->empty());
  for (const _ST_FXCODE& symbol : *master) {
    const std::string name = std::string(symbol.szMarketDivision, 1) + symbol.szCode;
    CDDETopic* topic = zb_dde::RatesServer()->FindTopic(name.c_str());
    ASSERT_NE(topic, nullptr) << name;
    for (const char* item : {"TopicItemList", "Formats", "MKT", "CURRENCY_CODE", "DECIMAL", "BID", "ASK", "SPREAD"})
      EXPECT_NE(topic->FindItem(item), nullptr) << name << " " << item;
  }
  EXPECT_NE(zb_dde::RatesServer()->FindTopic("3usd/jpy"), nullptr) << "topic names ignore case";
}

TEST_F(RatesService, AConversationAsksTheQuoteFillsTheItemsAndAdvisesPushedRates) {
  qntest::PeerProcess& client = Client();
  ASSERT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected");
  const std::string query = Received(2704);
  EXPECT_NE(query.find(" 32"), std::string::npos) << "the request is the 32-byte topic: " << query;
  ASSERT_TRUE(Answered());
  for (int code : {7451, 7452}) EXPECT_NE(Received(code), "") << code;
  ASSERT_TRUE(Registered());
  EXPECT_EQ(Registrations(), 1);
  const auto rates = Rates();
  ASSERT_TRUE(rates.count("USD/JPY"));
  const ordersession::PeerRate rate = rates.at("USD/JPY");
  EXPECT_EQ(Value("BID"), ordersession::Fixed(rate.bid, rate.decimals));
  EXPECT_EQ(Value("ASK"), ordersession::Fixed(rate.ask, rate.decimals));
  EXPECT_EQ(Value("DECIMAL"), std::to_string(rate.decimals));
  EXPECT_EQ(Value("SPREAD"), std::to_string(rate.ask - rate.bid)) << "a field without decimals stays as it came";
  char display[64] = {};
  Get_SymbolNameByCode('3', "USD/JPY", display);
  EXPECT_EQ(Value("CURRENCY_CODE"), display);

  ASSERT_EQ(Answer(client, "request BID"), "data BID " + Value("BID"));
  ASSERT_EQ(Answer(client, "advise BID"), "advise ok");
  ASSERT_EQ(Answer(client, "advise HIGH"), "advise ok");
  Peer("push rate 3 USD/JPY 199.250 199.253");
  // The record of role B carries the bid, that of role C the high; the
  // registrations' own answers may be advised before them.
  bool bid = false, high = false;
  for (std::string line = client.NextLine(); !line.empty(); line = client.NextLine()) {
    bid = bid || line == "advise 3USD/JPY BID 199.250";
    high = high || line == "advise 3USD/JPY HIGH 199.250";
    if (bid && high) break;
  }
  EXPECT_TRUE(bid);
  EXPECT_TRUE(high);
  EXPECT_EQ(Value("ASK"), "199.253");
}

TEST_F(RatesService, RegistrationsGoOnlyWithTheLastConversationOnTheTopic) {
  qntest::PeerProcess& first = Client();
  qntest::PeerProcess& second = Client();
  ASSERT_EQ(Answer(first, std::string("connect LXSED ") + kTopic), "connected");
  ASSERT_TRUE(Answered());
  ASSERT_EQ(Answer(second, std::string("connect LXSED ") + kTopic), "connected");
  ASSERT_NE(Received(2704), "");
  ASSERT_NE(Received(2704), "") << "each conversation asks its quote";
  ASSERT_TRUE(PumpUntil([&] { return Registrations() == 2; }, 30000));
  ASSERT_EQ(Answer(first, "disconnect"), "disconnected");
  PumpUntil([&] { return Registrations() < 2; }, 30000);
  EXPECT_EQ(Registrations(), 1);
  ASSERT_EQ(Answer(second, "disconnect"), "disconnected");
  ASSERT_TRUE(PumpUntil([&] { return Registrations() == 0; }, 30000));
  // The releases reach the server only now.
  for (int code : {7951, 7952, 7956}) EXPECT_NE(Received(code), "") << code;
}

TEST_F(RatesService, AClientThatVanishesLeavesNoRegistrationBehind) {
  {
    qntest::PeerProcess& client = Client();
    ASSERT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected");
    ASSERT_TRUE(Answered());
    ASSERT_EQ(Answer(client, "advise BID"), "advise ok");
    ASSERT_TRUE(Registered());
    ASSERT_EQ(Registrations(), 1);
    client.Kill();
  }
  // The next advise to it (or the layer, on its own) finds it gone and
  // ends its conversation, which releases the registrations.
  EXPECT_TRUE(CommandSeeing("push rate 3 USD/JPY 150.000 150.004", "RECV 7952 "));
  EXPECT_EQ(Registrations(), 0);
}

TEST_F(RatesService, RepliesTheServiceCannotUseChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> switches, undo;
  } cases[] = {
      {"a record shorter than its layout", {"set quote_short 2704"}, {"set quote_short off"}},
      {"an error number of the server", {"set error 2704 150"}, {"set error 2704 0"}},
      {"the key of no topic", {"set quote_key 3XXX/YYY"}, {"set quote_key off"}},
      {"a code of no market role", {"set quote_unknown on"}, {"set quote_unknown off"}},
  };
  for (const Case& c : cases) {
    for (const std::string& s : c.switches) Peer(s);
    qntest::PeerProcess& client = Client();
    ASSERT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected") << c.name;
    ASSERT_NE(Received(2704), "") << c.name;
    ASSERT_EQ(peer_->NextLine().rfind("SEND ", 0), 0u) << c.name;
    for (const std::string& s : c.undo) Peer(s);
    // Replies are handled in their order: once a later topic's answer is
    // in, the bad one has been dealt with.
    qntest::PeerProcess& marker = Client();
    ASSERT_EQ(Answer(marker, "connect LXSED 3EUR/JPY"), "connected") << c.name;
    ASSERT_TRUE(PumpUntil([&] { return Item("3EUR/JPY", "BID") && *Item("3EUR/JPY", "BID")->GetData(); }, 30000))
        << c.name;
    ASSERT_NE(Received(2704), "") << c.name << ": the marker's query";
    EXPECT_EQ(Value("BID"), "") << c.name;
    EXPECT_EQ(Registrations(), 0) << c.name;
    ASSERT_EQ(Answer(client, "disconnect"), "disconnected") << c.name;
    ASSERT_EQ(Answer(marker, "disconnect"), "disconnected") << c.name;
  }
}

TEST_F(RatesService, UnknownTopicsItemsPokesAndExecutesGetTheirAnswers) {
  qntest::PeerProcess& client = Client();
  EXPECT_EQ(Answer(client, "connect LXSED 3NOT/PAIR"), "refused");
  ASSERT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected");
  EXPECT_EQ(Answer(client, "request NO_SUCH_FIELD"), "nodata NO_SUCH_FIELD");
  EXPECT_EQ(Answer(client, "advise NO_SUCH_FIELD"), "advise refused");
  ASSERT_TRUE(Answered()) << "the quote's answer is in before the poke";
  // An item takes a poke as its new text, as every text item of the
  // class library does.
  EXPECT_EQ(Answer(client, "poke SWAP 99"), "poke ack");
  EXPECT_EQ(Value("SWAP"), "99");
  EXPECT_EQ(Answer(client, "execute [anything]"), "execute ack");
  ASSERT_EQ(Answer(client, "connect LXSED System"), "connected");
  client.Command("request Topics");
  const std::string topics = client.NextLine();
  EXPECT_NE(topics.find(kTopic), std::string::npos) << topics;
}

TEST_F(RatesService, StartingTwiceChangesNothingAndAStoppedServiceStartsAfresh) {
  CDFXServer* running = zb_dde::RatesServer();
  StartDDEService(nullptr);
  EXPECT_EQ(zb_dde::RatesServer(), running);
  EXPECT_TRUE(running->m_bInitialized);
  for (int round = 0; round < 2; ++round) {
    StopDDEService();
    EXPECT_EQ(zb_dde::RatesServer(), nullptr);
    {
      qntest::PeerProcess& client = Client();
      EXPECT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "refused") << round;
    }
    StartDDEService(nullptr);
    ASSERT_NE(zb_dde::RatesServer(), nullptr);
    qntest::PeerProcess& client = Client();
    EXPECT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected") << round;
    ASSERT_TRUE(Answered()) << round;
    clients_.clear();
  }
}

TEST_F(RatesService, LoadingTheLibraryStartsTheServiceAndFreeingItStopsIt) {
  StopDDEService();
  platform::ModuleHandle module = platform::LoadModule("zb_dde.dll");
  ASSERT_NE(module, nullptr) << platform::LastLoadError();
  ASSERT_NE(zb_dde::RatesServer(), nullptr);
  {
    qntest::PeerProcess& client = Client();
    EXPECT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected");
    ASSERT_TRUE(Answered());
    clients_.clear();
  }
  platform::FreeModule(module);
  EXPECT_EQ(zb_dde::RatesServer(), nullptr);
  qntest::PeerProcess& client = Client();
  EXPECT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "refused");
}

TEST_F(RatesService, StoppingWithOpenConversationsReleasesTheirRegistrationsAndEndsThem) {
  qntest::PeerProcess& client = Client();
  ASSERT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected");
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(Registered());
  StopDDEService();
  for (int code : {7951, 7952, 7956}) EXPECT_NE(Received(code), "") << code;
  EXPECT_EQ(client.NextLine(), "ended") << "the spreadsheet learns that the conversation ended";
  StartDDEService(nullptr);
  EXPECT_EQ(Answer(client, std::string("connect LXSED ") + kTopic), "connected") << "a fresh service";
}

TEST_F(RatesService, AServiceThatCannotStartSaysWhyInTheLog) {
  const std::string path = (std::filesystem::temp_directory_path() / ("zb_dde_log_" + std::to_string(::getpid()))).string();
  // The general log stays open for the process once opened, and opening it
  // again keeps its old file (here the one an earlier run removed): the log
  // is reopened on this run's file.
  ASSERT_EQ(ReInitLog(path.c_str(), 0), 1);
  struct Case {
    const char* name;
    int market;
    bool blocked;  // another server already runs in the process
    const char* line;
  } cases[] = {
      {"a market outside 1 to 4", 7, false, "[DDE] market 7 has no complete data specs"},
      {"the process's server slot taken", 3, true, "DFX Service failed to start : Error( "},
  };
  for (const Case& c : cases) {
    StopDDEService();
    SetCfgInt("PRODUCT", "MARKET", c.market);
    CDDEServer blocker;
    if (c.blocked) {
      ASSERT_TRUE(blocker.Create("ZBDDEBLOCK")) << c.name;
    }
    EXPECT_EQ(StartDDEService(nullptr), 1) << c.name;
    ASSERT_NE(zb_dde::RatesServer(), nullptr) << c.name;
    EXPECT_FALSE(zb_dde::RatesServer()->m_bInitialized) << c.name;
    blocker.Shutdown();
    SetCfgInt("PRODUCT", "MARKET", 3);
    // The log's writer appends its queued lines on its own thread.
    std::string log;
    const bool logged = PumpUntil([&] {
      std::ifstream in(path, std::ios::binary);
      log.assign(std::istreambuf_iterator<char>(in), {});
      return log.find(c.line) != std::string::npos;
    }, 30000);
    EXPECT_TRUE(logged) << c.name << "\n" << log;
  }
  StopDDEService();
  StartDDEService(nullptr);
  EXPECT_TRUE(zb_dde::RatesServer()->m_bInitialized);
  std::filesystem::remove(path);
}

}  // namespace
