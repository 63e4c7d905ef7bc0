// tradepeer's OTC market: off until an edition is chosen; then the 2809
// snapshot answers the known symbols asked for and the real-time
// registrations of market "2" answer with the rate record, "push rates" reaches each registration until its release,
// and the master lists the market's symbols.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "PeerClient.h"

namespace {

using namespace peertest;

std::string Key(const char* symbol) {
  std::string key(20, '\0');
  key[0] = '2';
  key.replace(1, 7, symbol);
  return key;
}

TEST_F(TradePeer, TheOTCMarketAnswersItsRatesOnceAnEditionIsChosen) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(7432, 1, Key("USD/JPY"));
  Packet echoed = c.Next();
  EXPECT_EQ(echoed.dataLen(), 20) << "without the market the request is echoed";
  Set("set market2 vmotc");
  c.Send(2809, 2, Key("USD/JPY") + Key("XXX/YYY") + Key("EUR/JPY"));
  Packet snapshot = c.Next();
  ASSERT_EQ(snapshot.errNo(), 0);
  ASSERT_EQ(snapshot.body().size(), 5u + 2 * 161) << "one record per known symbol";
  EXPECT_EQ(Get<int32_t>(snapshot.body(), 0), 2);
  EXPECT_EQ(snapshot.body().substr(5, 7), "USD/JPY");
  EXPECT_EQ(snapshot.body()[5 + 16], '3');
  const int64_t buy = Get<int64_t>(snapshot.body(), 5 + 110), sell = Get<int64_t>(snapshot.body(), 5 + 127);
  EXPECT_GT(buy, sell);
  EXPECT_GT(sell, 0);
  EXPECT_EQ(snapshot.body().substr(5 + 161, 7), "EUR/JPY");
  for (int code : {7432, 7434, 7436}) {
    c.Send(code, code, Key("EUR/JPY"));
    Packet registered = c.Next();
    EXPECT_EQ(registered.code(), code);
    EXPECT_EQ(registered.body().substr(1, 7), "EUR/JPY");
  }
  c.Send(7934, 5, Key("EUR/JPY"));
  EXPECT_EQ(c.Next().code(), 7934);
  c.Send(7936, 6, Key("EUR/JPY"));
  EXPECT_EQ(c.Next().code(), 7936);
  Set("push rates");
  Packet pushed = c.Next();
  EXPECT_EQ(pushed.code(), 7432) << "only the registration not released";
  EXPECT_EQ(pushed.body().substr(1, 7), "EUR/JPY");
  c.Send(7932, 7, Key("EUR/JPY"));
  EXPECT_EQ(c.Next().code(), 7932);
  c.Send(2809, 8, Key("XXX/YYY"));
  Packet unknown = c.Next();
  EXPECT_EQ(unknown.code(), 2809) << "nothing was pushed after the releases";
  EXPECT_EQ(unknown.errNo(), 150) << "an unknown symbol";
  c.Send(301, 9, "");
  std::string master;
  for (int page = 0; page < 2; ++page) master += c.Next().body();
  EXPECT_NE(master.find("2USD/JPY"), std::string::npos) << "the market's symbols in the master";
  // The exchange's pairs too, which the edition's chart draws: the same
  // rows (decimals, tick, unit) under division "1".
  for (const std::string pair : {"USD/JPY", "EUR/USD"}) {
    const size_t exchange = master.find("\n1" + pair), otc = master.find("\n2" + pair);
    ASSERT_NE(exchange, std::string::npos) << pair;
    ASSERT_NE(otc, std::string::npos) << pair;
    EXPECT_EQ(master.substr(exchange + 18, 91), master.substr(otc + 18, 91)) << pair;
  }
}

// The issue-code list (301) holds the rows of the market whose class the
// request's byte names, so that the client lists each pair once: the plain
// edition's class 64 gets market "3", the OTC editions' class 128 the OTC
// market "2", the VMOTC edition's with the exchange's rows (division "1")
// its chart draws. A request without a class, or for a market the peer
// has no rows of, gets every market's rows.
TEST_F(TradePeer, TheIssueCodeListHoldsTheRowsOfTheMarketAsked) {
  Start();
  Client c(port_);
  LogIn(c);
  struct Case {
    const char* edition;
    int marketClass;
    std::string divisions;
  } cases[] = {{"off", 64, "3"},  {"otc", 64, "3"},   {"otc", 128, "2"},   {"vmotc", 128, "12"},
               {"vmotc", 64, "3"}, {"otc", 0, "23"}, {"vmotc", 0, "123"}, {"off", 128, "3"},
               {"otc", 32, "23"},  {"vmotc", 32, "1"}, {"otc", 16, "23"}};
  int key = 20;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.edition) + " class " + std::to_string(k.marketClass));
    Set(std::string("set market2 ") + k.edition);
    c.Send(301, key++, std::string(1, static_cast<char>(k.marketClass)));
    std::string master;
    for (int page = 0; page < 2; ++page) master += c.Next().body();
    std::map<char, std::set<std::string>> pairs;  // division -> its pairs
    size_t rows = 0;
    for (size_t at = 0; at + 109 <= master.size(); at += 109, ++rows)
      pairs[master[at]].insert(master.substr(at + 1, 7));
    ASSERT_EQ(rows * 109, master.size()) << "whole 108-byte rows";
    std::string divisions;
    for (const auto& [division, names] : pairs) divisions += division;
    EXPECT_EQ(divisions, k.divisions);
    EXPECT_EQ(rows, pairs.size() * pairs.begin()->second.size()) << "each pair once in each market";
    for (const auto& [division, names] : pairs) {
      EXPECT_EQ(names, pairs.begin()->second) << division << ": the same pairs";
      EXPECT_TRUE(names.count("USD/JPY")) << division;
    }
  }
}

TEST_F(TradePeer, TheOTCRateListAndRecordsCarryTheDaysFigures) {
  Start();
  Client c(port_);
  LogIn(c);
  Set("set market2 otc");
  struct Market {
    char division;
    bool swaps;
  } markets[] = {{'2', true}, {'3', false}};
  int64_t listedSwap = 0;
  for (const Market& m : markets) {
    std::string request(20, '\0');
    request[0] = m.division;
    c.Send(2720, 3, request);
    Packet list = c.Next();
    ASSERT_EQ(list.code(), 2720);
    const std::string body = list.body();
    ASSERT_GE(body.size(), 4u + 100);
    const int count = std::atoi(body.substr(0, 4).c_str());
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
      const std::string row = body.substr(4 + 100 * static_cast<size_t>(i), 100);
      EXPECT_EQ(row[0], m.division) << "the rows of the market asked for";
      const int64_t buy = Get<int64_t>(row, 84), sell = Get<int64_t>(row, 92);
      EXPECT_EQ(buy > 0 && sell < -buy, m.swaps) << row.substr(1, 7);
      if (m.swaps && row.substr(1, 7) == "USD/JPY") listedSwap = buy;
    }
  }
  ASSERT_NE(listedSwap, 0);
  c.Send(7432, 4, Key("USD/JPY"));
  Packet record = c.Next();
  ASSERT_EQ(record.code(), 7432);
  const std::string r = record.body();
  ASSERT_EQ(r.size(), 140u);
  const int64_t bid = Get<int64_t>(r, 98);
  EXPECT_EQ(Get<int64_t>(r, 44), 25) << "change against the previous close";
  EXPECT_EQ(Get<int64_t>(r, 64), bid - 10);
  EXPECT_EQ(Get<int64_t>(r, 72), bid + 40);
  EXPECT_EQ(Get<int64_t>(r, 80), bid - 60);
  EXPECT_EQ(Get<int64_t>(r, 88), bid - 25);
  EXPECT_EQ(Get<int64_t>(r, 108), listedSwap) << "the list's swap points";
  EXPECT_LT(Get<int64_t>(r, 116), -listedSwap) << "the sold side pays more";
  EXPECT_EQ(r[40], ' ');
  EXPECT_EQ(r[61], '0');
  EXPECT_EQ(r[106], ' ');
  EXPECT_EQ(r[127], '0');
}

}  // namespace
