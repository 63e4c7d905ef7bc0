// tradepeer's automatic-trading session: the trading screen's login and
// logout, the orders placed under the session it gives, the ORDERREQ
// lines that tell them, and the switches of their replies.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PeerClient.h"
#include "platform/sjis.h"

namespace {

using namespace peertest;

class AutoTradeSession : public TradePeer {
 protected:
  void SetUp() override {
    Start();
    client_ = std::make_unique<Client>(port_);
    ASSERT_TRUE(client_->connected());
    LogIn(*client_);
  }

  std::string Prefix(size_t length, const std::string& session) {
    std::string r(length, '\0');
    PutText(r, 0, "demo0001");
    PutText(r, 41, "3");
    PutText(r, 53, session);
    return r;
  }
  Packet Ask(int code, const std::string& body) {
    client_->Send(code, ++key_, body, true, 16);
    return client_->Next(true);
  }
  Packet TradingLogin(const std::string& id, const std::string& password) {
    std::string r = Prefix(164, session_);
    PutText(r, 138, id);
    PutText(r, 147, password);
    return Ask(8610, r);
  }
  std::string TradingSession() {
    const Packet p = TradingLogin("demo0001", "fxdemo01");
    EXPECT_EQ(p.errNo(), 0);
    EXPECT_TRUE(peer_->Expect("ATLOGIN demo0001 ok"));
    return Text(p.body(), 138, 85);
  }
  // The market order the trading screen sends (302 bytes) under a session.
  std::string MarketOrder(const std::string& session, const std::string& pair, const std::string& side,
                          const std::string& openClose, const std::string& qty) {
    std::string r = Prefix(302, session);
    PutText(r, 162, "1");
    PutText(r, 165, "2");
    PutText(r, 167, pair);
    PutText(r, 177, qty);
    PutText(r, 187, "1");
    PutText(r, 190, side);
    PutText(r, 192, openClose);
    PutText(r, 214, "1");
    return r;
  }

  // The book's open positions, oldest first: "pair side quantity" each.
  std::vector<std::string> OpenPositions() {
    std::vector<std::string> open;
    EXPECT_TRUE(peer_->Command("dump positions"));
    for (std::string line; !(line = peer_->NextLine()).empty() && line != "OK dump positions";) {
      std::istringstream words(line);
      std::string kind, account, pair, qty, price, number, side;
      words >> kind >> account >> pair >> qty >> price >> number >> side;
      if (kind == "POSITION") open.push_back(pair + " " + side + " " + qty);
    }
    return open;
  }

  std::unique_ptr<Client> client_;
  int key_ = 200;
};

TEST_F(AutoTradeSession, LoginGivesASessionOfItsOwnOrTheFormTheSwitchAsks) {
  struct Case {
    const char* sw;
    const char* password;
    int errNo;
    size_t dataLen;
    bool id;
    const char* line;
    const char* message;
  } cases[] = {
      {"set at_login ok", "fxdemo01", 0, 223, true, "ATLOGIN demo0001 ok", ""},
      {"set at_login ok", "wrong", 2001, 0, false, "ATLOGIN demo0001 refused", "ログインできません"},
      {"set at_login refuse Closed now", "fxdemo01", 2001, 0, false, "ATLOGIN demo0001 refused", "Closed now"},
      {"set at_login empty", "fxdemo01", 0, 223, false, "ATLOGIN demo0001 empty", ""},
      {"set at_login short", "fxdemo01", 0, 142, true, "ATLOGIN demo0001 short", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sw + std::string(" / ") + k.password);
    Set(k.sw);
    const Packet p = TradingLogin("demo0001", k.password);
    EXPECT_EQ(p.code(), 8610);
    EXPECT_EQ(p.errNo(), k.errNo);
    EXPECT_TRUE(peer_->Expect(k.line));
    if (k.errNo) {
      const std::string body = p.body();
      ASSERT_GT(body.size(), 10u);
      EXPECT_EQ(body.find("<MESSAGE>"), 10u) << "the text from offset 10";
      // The login's class travels as UTF-8, which the client turns into
      // Shift-JIS.
      EXPECT_EQ(std::string(body.c_str() + 10), std::string("<MESSAGE>") + k.message + "</MESSAGE>");
      continue;
    }
    EXPECT_EQ(static_cast<size_t>(p.dataLen()), k.dataLen);
    const std::string id = Text(p.body(), 138, 85);
    EXPECT_EQ(!id.empty(), k.id);
    EXPECT_NE(id, session_) << "a session of its own";
  }
}

// A refusal in a class that is not converted carries its text in
// Shift-JIS, as the client reads it there.
TEST_F(AutoTradeSession, ARefusalOfAPlainClassIsInShiftJis) {
  std::string r = Prefix(164, session_);
  PutText(r, 138, "demo0001");
  PutText(r, 147, "wrong");
  client_->Send(8610, ++key_, r, true, 1);
  const Packet p = client_->Next(true);
  EXPECT_EQ(p.errNo(), 2001);
  EXPECT_TRUE(peer_->Expect("ATLOGIN demo0001 refused"));
  ASSERT_GT(p.body().size(), 10u);
  EXPECT_EQ(std::string(p.body().c_str() + 10), "<MESSAGE>" + platform::Utf8ToSjis("ログインできません") + "</MESSAGE>");
}

TEST_F(AutoTradeSession, OnlyTheConnectionsOwnUserLogsIn) {
  const Packet p = TradingLogin("user0006", "pw039596");
  EXPECT_EQ(p.errNo(), 2001);
  EXPECT_TRUE(peer_->Expect("ATLOGIN user0006 refused"));
}

TEST_F(AutoTradeSession, OrdersUnderTheTradingSessionAreCheckedExecutedAndToldWithoutTheId) {
  const std::string trading = TradingSession();
  ASSERT_FALSE(trading.empty());
  const std::string order = MarketOrder(trading, "USD/JPY", "1", "1", "10000");
  const Packet checked = Ask(8171, order);
  EXPECT_EQ(checked.errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ORDERREQ 8171 USD/JPY 1 1 10000 trading"));
  const Packet executed = Ask(8071, order);
  EXPECT_EQ(executed.errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ORDERREQ 8071 USD/JPY 1 1 10000 trading"));

  struct Case {
    std::string session;
    const char* kind;
    int errNo;
  } cases[] = {{session_, "login", 0}, {"T00000000", "other", 2001}, {"", "other", 2001}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    const Packet p = Ask(8171, MarketOrder(k.session, "EUR/JPY", "2", "1", "3000"));
    EXPECT_EQ(p.errNo(), k.errNo);
    EXPECT_TRUE(peer_->Expect(std::string("ORDERREQ 8171 EUR/JPY 2 1 3000 ") + k.kind));
  }
}

// A market order that closes (the trading screen sends a strategy's exits
// so) names no position: it settles the pair's positions of the other
// side, oldest first, and is refused when they hold less than its
// quantity; it never opens a position of its own.
TEST_F(AutoTradeSession, AClosingOrderSettlesThePairsOtherSideOldestFirst) {
  const std::string trading = TradingSession();
  ASSERT_FALSE(trading.empty());
  struct Step {
    const char* pair;
    const char* side;
    const char* openClose;
    const char* qty;
    int errNo;
    std::vector<std::string> open;  // afterwards
  } steps[] = {
      {"USD/JPY", "2", "2", "10000", 2001, {}},
      {"USD/JPY", "1", "1", "10000", 0, {"USD/JPY 1 10000"}},
      {"USD/JPY", "1", "1", "5000", 0, {"USD/JPY 1 10000", "USD/JPY 1 5000"}},
      {"EUR/JPY", "2", "1", "3000", 0, {"USD/JPY 1 10000", "USD/JPY 1 5000", "EUR/JPY 2 3000"}},
      {"USD/JPY", "1", "2", "3000", 2001, {"USD/JPY 1 10000", "USD/JPY 1 5000", "EUR/JPY 2 3000"}},
      {"USD/JPY", "2", "2", "12000", 0, {"USD/JPY 1 3000", "EUR/JPY 2 3000"}},
      {"USD/JPY", "2", "2", "4000", 2001, {"USD/JPY 1 3000", "EUR/JPY 2 3000"}},
      {"EUR/JPY", "1", "2", "3000", 0, {"USD/JPY 1 3000"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.pair) + " side " + step.side + " new/close " + step.openClose + " " + step.qty);
    const std::string order = MarketOrder(trading, step.pair, step.side, step.openClose, step.qty);
    const Packet checked = Ask(8171, order);
    EXPECT_EQ(checked.errNo(), step.errNo);
    if (checked.errNo() == 0) {
      EXPECT_EQ(Ask(8071, order).errNo(), 0);
    }
    EXPECT_EQ(OpenPositions(), step.open);
  }
}

TEST_F(AutoTradeSession, LogoutEndsTheSessionItNames) {
  const std::string trading = TradingSession();
  std::string logout = Prefix(223, session_);
  PutText(logout, 138, trading);
  const Packet out = Ask(8611, logout);
  EXPECT_EQ(out.errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ATLOGOUT known"));
  EXPECT_EQ(Ask(8611, logout).errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ATLOGOUT unknown"));
  EXPECT_EQ(Ask(8171, MarketOrder(trading, "USD/JPY", "1", "1", "1000")).errNo(), 2001) << "the session is over";
}

TEST_F(AutoTradeSession, AHeldReplyWaitsForReleaseWhileOthersAreAnswered) {
  const std::string trading = TradingSession();
  Set("set order_hold 1");
  client_->Send(8171, 7001, MarketOrder(trading, "GBP/JPY", "2", "1", "2000"), true, 16);
  EXPECT_TRUE(peer_->Expect("HELD 8171"));
  std::string logout = Prefix(223, session_);
  client_->Send(8611, 7002, logout, true, 16);
  const Packet first = client_->Next(true);
  EXPECT_EQ(first.key(), 7002) << "the held reply is not sent before the release";
  ASSERT_TRUE(peer_->Command("release"));
  EXPECT_TRUE(peer_->Expect("OK release"));
  const Packet held = client_->Next(true);
  EXPECT_EQ(held.key(), 7001);
  EXPECT_EQ(held.code(), 8171);
  EXPECT_EQ(held.errNo(), 0);
  EXPECT_EQ(Ask(8171, MarketOrder(trading, "GBP/JPY", "2", "1", "2000")).errNo(), 0) << "the hold is used up";
}

TEST_F(AutoTradeSession, AHoldThatNamesACodeWaitsForThatCodesReply) {
  const std::string trading = TradingSession();
  const std::string order = MarketOrder(trading, "USD/JPY", "1", "1", "1000");
  Set("set order_hold 8071");
  EXPECT_EQ(Ask(8171, order).errNo(), 0) << "the check is answered";
  client_->Send(8071, 7003, order, true, 16);
  EXPECT_TRUE(peer_->Expect("HELD 8071"));
  ASSERT_TRUE(peer_->Command("release"));
  EXPECT_TRUE(peer_->Expect("OK release"));
  const Packet held = client_->Next(true);
  EXPECT_EQ(held.key(), 7003);
  EXPECT_EQ(held.code(), 8071);
  ASSERT_TRUE(peer_->Command("set order_hold 9999"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set order_hold 9999")) << "only the order codes are held";
}

TEST_F(AutoTradeSession, AnErrorReplyCarriesItsNumberAndMessage) {
  const std::string trading = TradingSession();
  Set("set error 8071 150 Market closed");
  const std::string order = MarketOrder(trading, "USD/JPY", "1", "1", "1000");
  EXPECT_EQ(Ask(8171, order).errNo(), 0);
  const Packet p = Ask(8071, order);
  EXPECT_EQ(p.errNo(), 150);
  const std::string body = p.body();
  EXPECT_NE(body.find("<MESSAGE>Market closed</MESSAGE>"), std::string::npos);
}

}  // namespace

namespace {

// A strategy's order goes to the over-the-counter market "2" in currency
// (the session header's market division and the record's own both "2", as
// the order object writes them). Its position belongs to the lists of that
// market only: the position list and the summary of market "3" (the plain
// edition's), whose quantities count trading units, do not carry it; those
// of market "2" do, in currency.
TEST_F(AutoTradeSession, AnAutomaticOrdersPositionIsListedOnlyInItsOwnMarket) {
  const std::string trading = TradingSession();
  ASSERT_FALSE(trading.empty());
  std::string order = MarketOrder(trading, "USD/JPY", "1", "1", "100000");
  PutText(order, 41, "2");
  ASSERT_EQ(Ask(8171, order).errNo(), 0);
  ASSERT_EQ(Ask(8071, order).errNo(), 0);
  ASSERT_EQ(OpenPositions(), std::vector<std::string>{"USD/JPY 1 100000"});
  struct Case {
    const char* market;
    int count;
  } cases[] = {{"3", 0}, {"2", 1}, {"1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("market ") + c.market);
    std::string list = Prefix(174, session_);
    PutText(list, 41, c.market);
    PutText(list, 150, c.market);
    PutText(list, 164, "00001");
    PutText(list, 169, "00050");
    const std::string b = Ask(8365, list).body();
    ASSERT_GE(b.size(), 161u);
    EXPECT_EQ(std::atoi(Text(b, 156, 5).c_str()), c.count);
    if (c.count == 1) {
      ASSERT_GE(b.size(), 192u + 266u);
      EXPECT_EQ(Text(b, 192 + 30, 2), "2");
      EXPECT_EQ(Text(b, 192 + 38, 10), "100000");
    }
    std::string summary = Prefix(164, session_);
    PutText(summary, 41, c.market);
    PutText(summary, 154, "00001");
    PutText(summary, 159, "00050");
    const std::string sums = Ask(8366, summary).body();
    ASSERT_GE(sums.size(), 161u);
    EXPECT_EQ(std::atoi(Text(sums, 156, 5).c_str()), c.count) << "summary";
    if (c.count == 1) {
      ASSERT_GE(sums.size(), 192u + 512u);
      EXPECT_EQ(Text(sums, 192, 10), "2");
      EXPECT_EQ(Text(sums, 192 + 40, 20), "100000");
    }
  }
}

}  // namespace

namespace {

using namespace peertest;

// The OTC edition's desk takes no QWT order of its screens, but the
// automatic trading's market order (8171 then 8071, the only orders it
// places) under its trading session is taken whatever the edition; under
// the connection's own login session it is still the edition's refusal.
TEST_F(AutoTradeSession, TheOTCDeskTakesTheAutomaticOrderUnderTheTradingSessionOnly) {
  Set("set market2 otc");
  const std::string trading = TradingSession();
  ASSERT_FALSE(trading.empty());
  std::string order = MarketOrder(trading, "EUR/JPY", "1", "1", "10000");
  PutText(order, 41, "2");
  EXPECT_EQ(Ask(8171, order).errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ORDERREQ 8171 EUR/JPY 1 1 10000 trading"));
  EXPECT_EQ(Ask(8071, order).errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ORDERREQ 8071 EUR/JPY 1 1 10000 trading"));
  EXPECT_EQ(OpenPositions(), std::vector<std::string>{"EUR/JPY 1 10000"});

  std::string own = MarketOrder(session_, "EUR/JPY", "1", "1", "10000");
  PutText(own, 41, "2");
  EXPECT_NE(Ask(8171, own).errNo(), 0);
  EXPECT_TRUE(peer_->Expect("ORDERREQ 8171 EUR/JPY 1 1 10000 login"));
  EXPECT_TRUE(peer_->Expect("REFUSED 8171 " + std::string("この注文はお取り扱いしていません")));
}

}  // namespace
