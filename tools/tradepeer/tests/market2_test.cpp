// tradepeer's OTC market: off until an edition is chosen; then the 2809
// snapshot answers the known symbols asked for and the real-time
// registrations of market "2" answer with the rate record, "push rates" reaches each registration until its release,
// and the master lists the market's symbols.
#include <gtest/gtest.h>

#include <cstdint>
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
}

}  // namespace
