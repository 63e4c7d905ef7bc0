// Orders end to end: the order object, the engine's data manager and the
// session against tradepeer, whose book is compared with what the client
// was told.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OrderFixture.h"
#include "UtlEngine.h"
#include "SessionTestScreen.h"
#include "qntest/PeerProcess.h"
#include "qntest/PumpUntilReadable.h"
#include "qntest/QtApplication.h"
#include "zb_cim/Manager.h"
#include "zb_cim/ZBCim.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_cim::CManager;
using namespace zb_xctl;

QNTEST_QT_APPLICATION();
// Runs during static initialisation, so the environment is registered before the tests start;
// GoogleTest takes ownership of it. The helpers below read ERR_0006 and ERR_0013 back with
// GetString, so both entries must stay non-empty here.
[[maybe_unused]] auto* const g_engine = ::testing::AddGlobalTestEnvironment(new utltest::LoadedEngine(
    utltest::Section("VerUpdate", {{"Download", "FALSE"}}) +
        utltest::Section("STR_CODE", {{"STR_1000", "Session"}, {"ERR_0006", "The connection was lost."},
                                        {"ERR_0013", "Not confirmed: see the order inquiry."}}),
    QN_FX_HOME));

using sessiontest::PumpUntil;

class SessionOrder : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test body, but TearDown still runs; that is why TearDown
  // checks order_ and data_ for null.
  void SetUp() override {
    peer_ = std::make_unique<qntest::PeerProcess>("tradepeer", std::chrono::seconds(60), qntest::PumpUntilReadable,
                                                  std::vector<std::string>{"--seed", "11"});
    // The first line carries the port: for "PORT 40123" the five characters of "PORT " are skipped
    // and 40123 goes into the configuration. The second line is read and dropped so that it is not
    // taken for the answer to a later command.
    const std::string portLine = peer_->NextLine();
    peer_->NextLine();
    ASSERT_EQ(portLine.rfind("PORT ", 0), 0u) << portLine;
    SetCfgValue("DataSvr", "IP", "127.0.0.1");
    SetCfgInt("DataSvr", "Port", std::atoi(portLine.c_str() + 5));
    SetCfgValue("Proxy", "UseProxy", "FALSE");
    Set_bRestart(0);
    ASSERT_EQ(RegisterServer(true), S_OK);
    // The engine's data manager, bound to the session as the client binds it.
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                               reinterpret_cast<void**>(&data_)),
              S_OK);
    LONG* table = nullptr;
    data_->ImportFuncTbl(&table);
    // The session's two functions are written into the table the data manager hands out, so this
    // must be done before LogIn uses data_.
    auto* functions = reinterpret_cast<UXDataSvrTable*>(table);
    functions->Request_DataSvr = &Request_DataSvr;
    functions->Disconnect_DataSvr = &Disconnect_DataSvr;
    CManager& m = CManager::Get();
    // The hook captures this fixture while CManager outlives it, so TearDown has to clear the hook
    // before the fixture goes.
    m.SetBoxHook([this](const zb_cim::BoxRequest& box) { boxes_.push_back(box.key + box.text); });
    m.SetFreeSpaceForTest(int64_t{1} << 40);
    LogIn();
    ASSERT_EQ(CoCreateInstance(CLSID_ZBFXOrder, nullptr, CLSCTX_INPROC_SERVER, IID_IZBFXOrder,
                               reinterpret_cast<void**>(&order_)),
              S_OK);
    // The order's results come back as notices to this window; without the handle, host_ would
    // have nothing for the tests to count.
    order_->SetWindowH(host_.hwnd);
  }
  // The order matters: the socket is seen closed while the peer still runs, and the manager lets
  // go of the screen, the hook and the data manager before data_ is released.
  void TearDown() override {
    if (order_) order_->Release();
    CManager& m = CManager::Get();
    m.Disconnect();
    PumpUntil([&] { return !m.HasSocket(); });
    m.SetLoginScreenForTest(nullptr);
    m.SetBoxHook(nullptr);
    m.SetDataManager(nullptr);
    if (data_) data_->Release();
    peer_.reset();
  }

  void LogIn() { ASSERT_TRUE(sessiontest::LogIn(screen_, data_)); }

  // Waits for the peer's "OK" echo, so a setting is in force before the test sends the request it
  // is meant for. A failed assertion leaves only this helper, not the calling test.
  void Peer(const std::string& command) {
    ASSERT_TRUE(peer_->Command(command));
    ASSERT_TRUE(peer_->Expect("OK " + command)) << command;
  }

  // The book's lines of one kind.
  std::vector<std::string> Dump(const std::string& what) {
    std::vector<std::string> lines;
    const std::string tag = what == "orders" ? "ORDER " : "POSITION ";
    EXPECT_TRUE(peer_->Command("dump " + what));
    // Reads up to the closing "OK dump orders" or "OK dump positions"; an empty line also ends the
    // loop. Lines with another tag are skipped, so they do not disturb the counts.
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump " + what) break;
      if (line.rfind(tag, 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  HRESULT Normal(const char* qty = "10,000", const char* symbol = "USD/JPY") {
    // The strings live in a member because the call gets bare pointers into them, which stay valid
    // until texts_ is next assigned. Empty entries go out as null: with these values, arguments 7
    // and 9 to 13.
    texts_ = {"001", "2", symbol, qty, "1", "1", "1", "", "001", "", "", "", "", ""};
    std::vector<char*> a;
    for (auto& t : texts_) a.push_back(t.empty() ? nullptr : t.data());
    return order_->SendNormalOrder(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                   a[13]);
  }

  // The execution request in flight when the connection went failed once,
  // with the connection-lost text, as the notice at `at`.
  void ExpectLostExecution(size_t at) {
    // Demands that the lost execution is also the last notice: for at = 1 there must be exactly
    // two, so a second report of the same loss fails here.
    ASSERT_EQ(Seen(), at + 1);
    const auto& lost = host_.seen()[at];
    EXPECT_EQ(lost.code, 8061);
    EXPECT_EQ(lost.errNo, zb_cim::kLostReplyError);
    EXPECT_EQ(lost.text, std::string(GetString("ERR_0006")));
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(lost.text.empty());
  }

  // The request at `at` failed once as unconfirmed, with its text.
  void ExpectUnconfirmed(size_t at, int code) {
    // Unlike ExpectLostExecution this allows later notices; callers that need an exact count check
    // it themselves.
    ASSERT_GT(Seen(), at);
    const auto& notice = host_.seen()[at];
    EXPECT_EQ(notice.code, code);
    EXPECT_EQ(notice.errNo, zb_cim::kUnconfirmedReplyError);
    EXPECT_EQ(notice.text, std::string(GetString("ERR_0013")));
    EXPECT_FALSE(notice.text.empty());
  }

  // A request whose reply comes after every earlier one; true when it came
  // as the last notice seen.
  bool RoundTrip() {
    // Code 8078 marks the end of the wait, so some other notice must have come since the previous
    // round trip. Otherwise the old 8078 is still the last one and the wait ends at once.
    std::string market = "2";
    if (order_->SendAllCancel(market.data(), 8078) != S_OK) return false;
    return PumpUntil([&] { return !host_.Pump().empty() && host_.seen().back().code == 8078; });
  }

  // Pumps before counting, so notices already waiting for the window are included.
  size_t Seen() { return host_.Pump().size(); }
  // Waits for at least n notices; surplus ones pass here and show only where a test compares the
  // exact count.
  bool WaitSeen(size_t n) { return PumpUntil([&] { return Seen() >= n; }); }

  // Each test starts its own peer, so its book begins empty and the order counts below are
  // absolute.
  std::unique_ptr<qntest::PeerProcess> peer_;
  IUXMngData* data_ = nullptr;
  IZBFXOrder* order_ = nullptr;
  sessiontest::TestScreen screen_;
  xtest::HostWindow host_;
  std::vector<std::string> boxes_;
  std::vector<std::string> texts_;
};

// The check is answered under 8161 and its execution under 8061. The price read from the check is
// then looked for in the book, which ties what the client was shown to what was booked.
TEST_F(SessionOrder, CheckThenExecuteBooksOneOrderAsTheClientWasTold) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  const auto check = host_.seen()[0];
  EXPECT_EQ(check.code, 8161);
  ASSERT_EQ(check.errNo, 0) << check.text;
  const std::string price = xtest::Text(check.work.data(), 194, 20);
  EXPECT_FALSE(price.empty()) << "the server's own price reached the working copy";
  EXPECT_EQ(check.work[266], '0') << "no soft limit";
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  EXPECT_EQ(host_.seen()[1].code, 8061);
  EXPECT_EQ(host_.seen()[1].text.size(), 48u);
  // The first execution uses up the remembered check, so this call is refused by the client
  // itself.
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "one check, one execution";
  const auto orders = Dump("orders");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_NE(orders[0].find(" 8061 "), std::string::npos) << orders[0];
  // The spaces around the fields keep a partial match from passing. The quantity sent as "10,000"
  // stands in the book as 10000.
  EXPECT_NE(orders[0].find(" USD/JPY 1 10000 " + price + " FILLED"), std::string::npos) << orders[0];
  const auto positions = Dump("positions");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_NE(positions[0].find("USD/JPY 10000 " + price), std::string::npos) << positions[0];
}

TEST_F(SessionOrder, ACancelBetweenCheckAndExecutionKeepsTheKeptRecord) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  // Nothing is booked yet, so this id belongs to no order in the book. Only the code of the
  // cancel's answer matters, not whether the cancel succeeded.
  std::string market = "2", count = "1", ids = "O99999999";
  ASSERT_EQ(order_->SendCancelOrder(market.data(), count.data(), ids.data()), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  EXPECT_EQ(host_.seen()[1].code, 8066);
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(3));
  EXPECT_EQ(host_.seen()[2].code, 8061);
  EXPECT_EQ(host_.seen()[2].errNo, 0) << "the execution matched the remembered check";
  EXPECT_EQ(Dump("orders").size(), 1u);
}

// The peer is told to answer the check with error 2001. The client must pass on number and text
// and must not keep the check as one that can be executed.
TEST_F(SessionOrder, ARefusedCheckBooksNothing) {
  Peer("set error 8161 2001 Order refused");
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  EXPECT_EQ(host_.seen()[0].errNo, 2001);
  EXPECT_NE(host_.seen()[0].text.find("Order refused"), std::string::npos) << host_.seen()[0].text;
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL);
  EXPECT_TRUE(Dump("orders").empty());
}

TEST_F(SessionOrder, RepeatedRepliesAskOnceAndCompleteOnce) {
  Peer("set order_twice 8161");
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  // Set only after the check is done, so each of the two requests gets its own repeated reply.
  Peer("set order_twice 8061");
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  // A request after both: its reply comes after the repeats.
  std::string market = "2";
  ASSERT_EQ(order_->SendAllCancel(market.data(), 8078), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return !host_.Pump().empty() && host_.seen().back().code == 8078; }));
  // The three are the check, the execution and the closing 8078. A repeat that got through would
  // have come before the 8078 and made the count four.
  ASSERT_EQ(host_.seen().size(), 3u) << "one question, one completion";
  EXPECT_EQ(host_.seen()[0].code, 8161);
  EXPECT_EQ(host_.seen()[1].code, 8061);
  EXPECT_EQ(Dump("orders").size(), 1u);
}

// The peer books the order and then drops the connection instead of answering, so the client
// cannot know the outcome. Sending again by itself could book the order twice.
TEST_F(SessionOrder, ADropAfterBookingIsReportedAndNeverResent) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  Peer("set order_drop_after 8061");
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  CManager& m = CManager::Get();
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  EXPECT_FALSE(boxes_.empty()) << "the loss is reported";
  ExpectLostExecution(1);
  LogIn();
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "never resent after the next login";
  // Read after the new login, so that an order sent again by the login could show up as a second
  // line.
  const auto orders = Dump("orders");
  ASSERT_EQ(orders.size(), 1u) << "booked once";
  EXPECT_EQ(Seen(), 3u) << "the check, the lost execution, and the refusal of a second execution";
}

TEST_F(SessionOrder, ShortRepliesMergeWhatArrivedOrSayWhy) {
  // The symbol is read at offset 167 with width 10, so it ends at 177: a reply cut to 200 still
  // brings it, while one cut to 100 is reported as a local error.
  Peer("set order_short 8161 200");
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  EXPECT_EQ(host_.seen()[0].errNo, 0);
  EXPECT_EQ(xtest::Text(host_.seen()[0].work.data(), 167, 10), "USD/JPY");
  Peer("set order_short 8161 100");
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  EXPECT_EQ(host_.seen()[1].errNo, kLocalError);
  // The first check was good and had not been executed, yet it cannot be used now: a later check
  // that fails leaves nothing to execute.
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL);
  EXPECT_TRUE(Dump("orders").empty());
}

}  // namespace

namespace {

TEST_F(SessionOrder, AnExecutionWithoutItsCheckIsRefusedAndBooksNothing) {
  // Header-only bytes under an execution code: no check was remembered.
  std::string market = "2";
  // SendAllCancel takes the code from its caller, which gets an execution code past SendOrder's
  // own refusal. Here it is the server that must refuse.
  ASSERT_EQ(order_->SendAllCancel(market.data(), 8061), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  EXPECT_EQ(host_.seen()[0].code, 8061);
  EXPECT_EQ(host_.seen()[0].errNo, 2001);
  // "確認済みの注文がありません": the server knows no check of this order.
  EXPECT_NE(host_.seen()[0].text.find("\x8A\x6D\x94\x46\x8D\xCF\x82\xDD\x82\xCC\x92\x8D\x95\xB6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"),
            std::string::npos)
      << host_.seen()[0].text;
  EXPECT_TRUE(Dump("orders").empty());
}

TEST_F(SessionOrder, AnOrderUnderTheTradingScreensOwnSessionIsChecked) {
  // Differs from Normal in the sixth argument, "2", which the book shows after the symbol, and in
  // the last, which names the session.
  texts_ = {"001", "2", "EUR/JPY", "2,000", "1", "2", "1", "", "001", "", "", "", "", "ATSESSION01"};
  std::vector<char*> a;
  for (auto& t : texts_) a.push_back(t.empty() ? nullptr : t.data());
  ASSERT_EQ(order_->SendNormal_QWT(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12],
                                   a[13]),
            S_OK);
  ASSERT_TRUE(WaitSeen(1));
  ASSERT_EQ(host_.seen()[0].errNo, 0) << host_.seen()[0].text;
  EXPECT_EQ(host_.seen()[0].work[266], '0') << "the check flag";
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  // The same SendOrder call goes out as 8071 here and as 8061 after SendNormalOrder, so the
  // execution's code follows from the kind of check before it.
  EXPECT_EQ(host_.seen()[1].code, 8071);
  const auto orders = Dump("orders");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_NE(orders[0].find(" 8071 "), std::string::npos) << orders[0];
  EXPECT_NE(orders[0].find(" EUR/JPY 2 2000 "), std::string::npos) << orders[0];
}

// The client sees the same as when the drop comes after booking: one lost execution. Only the book
// tells the two apart, so the user has to start again with a new check.
TEST_F(SessionOrder, ADropBeforeBookingLeavesTheBookEmptyAndANewCheckPlacesTheOrder) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  Peer("set order_drop_before 8061");
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  CManager& m = CManager::Get();
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  EXPECT_FALSE(boxes_.empty()) << "the loss is reported";
  ExpectLostExecution(1);
  LogIn();
  EXPECT_TRUE(Dump("orders").empty()) << "lost before it was booked";
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "the lost execution is not sent again";
  // Check, lost execution and refused execution make three, so the new check is notice index 3 and
  // its execution index 4.
  ASSERT_EQ(Seen(), 3u);
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(4));
  EXPECT_EQ(host_.seen()[3].code, 8161);
  ASSERT_EQ(host_.seen()[3].errNo, 0) << host_.seen()[3].text;
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(5));
  EXPECT_EQ(host_.seen()[4].code, 8061);
  EXPECT_EQ(host_.seen()[4].errNo, 0) << host_.seen()[4].text;
  EXPECT_EQ(Dump("orders").size(), 1u) << "the later order is sent once";
}

TEST_F(SessionOrder, ACheckLostWithTheConnectionFailsOnceAndIsNeverExecuted) {
  Peer("set order_drop_before 8161");
  ASSERT_EQ(Normal(), S_OK);
  CManager& m = CManager::Get();
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  ASSERT_EQ(Seen(), 1u) << "the lost check is reported once";
  EXPECT_EQ(host_.seen()[0].code, 8161);
  EXPECT_EQ(host_.seen()[0].errNo, zb_cim::kLostReplyError);
  EXPECT_EQ(host_.seen()[0].text, std::string(GetString("ERR_0006")));
  // The refusal posts a notice of its own, which takes the count from one to two.
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "an unanswered check is not executed";
  ASSERT_EQ(Seen(), 2u);
  // Without a connection a new order cannot go out: it fails at once.
  EXPECT_EQ(Normal(), E_FAIL);
  ASSERT_EQ(Seen(), 3u);
  EXPECT_EQ(host_.seen()[2].code, 8161);
  EXPECT_EQ(host_.seen()[2].errNo, kLocalError);
  LogIn();
  EXPECT_TRUE(Dump("orders").empty());
  EXPECT_EQ(Seen(), 3u) << "nothing sent again by itself after the next login";
}

}  // namespace

namespace {

// Replies that come unreadable or late: the order fails once as
// unconfirmed, what still comes of it is dropped, and nothing is resent.
class SessionOrderFault : public SessionOrder {
 protected:
  void TearDown() override {
    // The setting outlives the fixture, so it is put back here, where it also happens after a
    // failed assertion, before the base class takes the session down.
    SetCfgInt("DataSvr", "ReplyTimeout", zb_cim::kDefaultReplyTimeoutSec);
    SessionOrder::TearDown();
  }
};

TEST_F(SessionOrderFault, AGarbledExecutionReplyFailsOnceAndTheLaterLossAddsNothing) {
  ASSERT_EQ(Normal(), S_OK);
  ASSERT_TRUE(WaitSeen(1));
  ASSERT_EQ(host_.seen()[0].errNo, 0) << host_.seen()[0].text;
  Peer("set garble body");  // the cipher flag set, an enciphered length no multiple of 16
  ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
  ASSERT_TRUE(WaitSeen(2));
  ExpectUnconfirmed(1, 8061);
  // The round trip shows that one unreadable reply does not cost the connection: the next request
  // on it is still answered.
  ASSERT_TRUE(RoundTrip());
  EXPECT_EQ(Seen(), 3u);
  Peer("drop");
  CManager& m = CManager::Get();
  ASSERT_TRUE(PumpUntil([&] { return !m.HasSocket(); }));
  EXPECT_EQ(Seen(), 3u) << "no second notice for the order at the connection's loss";
  LogIn();
  EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "never sent again";
  // The order stands in the book although its reply was unreadable, which is why the notice says
  // unconfirmed and not refused.
  EXPECT_EQ(Dump("orders").size(), 1u) << "booked once";
}

TEST_F(SessionOrderFault, LateRepliesFailOnceAtTheTimeOutAndAreDroppedWhenTheyCome) {
  SetCfgInt("DataSvr", "ReplyTimeout", 1);
  struct Case {
    const char* what;
    bool execute;  // the execution's reply comes late, else the check's
    int code;
    size_t booked;
  };
  const Case cases[] = {{"a late check", false, 8161, 0}, {"a late execution", true, 8061, 1}};
  // Index of the next notice, carried across both cases. The first uses 0 to 2 (time-out, round
  // trip, refusal), the second 3 to 6 (check, time-out, round trip, refusal).
  size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.execute) Peer("set late 2500");
    ASSERT_EQ(Normal(), S_OK);
    if (c.execute) {
      ASSERT_TRUE(WaitSeen(at + 1));
      ASSERT_EQ(host_.seen()[at].errNo, 0) << host_.seen()[at].text;
      ++at;
      // Set after the check has been answered; set earlier, it would delay the check and the
      // execution would not be reached.
      Peer("set late 2500");
      ASSERT_EQ(order_->SendOrder(nullptr), S_OK);
    }
    ASSERT_TRUE(WaitSeen(at + 1));
    ExpectUnconfirmed(at, c.code);
    ++at;
    // The late reply comes before the next request's: it adds nothing.
    ASSERT_TRUE(RoundTrip());
    ASSERT_EQ(Seen(), at + 1) << "the late reply was dropped";
    ++at;
    EXPECT_EQ(order_->SendOrder(nullptr), E_FAIL) << "nothing executed or sent again";
    // The increment counts the refusal's notice and leaves the index ready for the next case.
    EXPECT_EQ(Seen(), ++at);
    // Both cases share one book: the late check adds no order, the late execution adds one, so the
    // expected totals are 0 and then 1.
    EXPECT_EQ(Dump("orders").size(), c.booked);
  }
}

}  // namespace
