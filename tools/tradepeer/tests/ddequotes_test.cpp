// tradepeer's quotes of the FX client's rates service on the wire: every
// market's quote query and real-time codes answer in their layouts, the
// 32-byte topic keeps them apart from the order screens' requests, pushed
// rates reach each registration under its key until it is released, and
// the fault switches shape the answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PeerClient.h"

namespace {

using namespace peertest;

std::string Topic(const std::string& name) {
  std::string request(32, '\0');
  request.replace(0, name.size(), name);
  return request;
}

// A text field of a record.
std::string FieldOf(const std::string& body, size_t at, size_t width) {
  if (at >= body.size()) return "<beyond the record>";
  const std::string field = body.substr(at, width);
  return field.substr(0, field.find('\0'));
}

TEST_F(TradePeer, QuoteQueriesAndRegistrationsAnswerInTheirLayouts) {
  Start();
  Client c(port_);
  LogIn(c);
  struct Case {
    int code;
    size_t length, keyAt, decimalsAt, bidAt;  // bidAt: 0 for a record without the bid
  } cases[] = {
      {2612, 305, 0, 31, 287}, {2704, 305, 0, 31, 287}, {2904, 305, 0, 31, 287}, {2809, 294, 4, 36, 276},
      {7401, 88, 0, 31, 0},    {7451, 88, 0, 31, 0},    {7461, 88, 0, 31, 0},    {7402, 106, 0, 31, 32},
      {7432, 106, 0, 31, 32},  {7452, 106, 0, 31, 32},  {7462, 106, 0, 31, 32},  {7406, 120, 0, 31, 0},
      {7436, 120, 0, 31, 0},   {7456, 120, 0, 31, 0},   {7466, 120, 0, 31, 0},   {7404, 86, 0, 31, 0},
      {7434, 86, 0, 31, 0},    {7405, 41, 0, 31, 0},
  };
  int key = 100;
  for (const Case& k : cases) {
    c.Send(k.code, ++key, Topic("3USD/JPY"));
    const Packet reply = c.Next();
    EXPECT_EQ(reply.code(), k.code);
    EXPECT_EQ(reply.key(), key) << k.code;
    EXPECT_EQ(reply.errNo(), 0) << k.code;
    ASSERT_EQ(reply.body().size(), k.length) << k.code;
    EXPECT_EQ(FieldOf(reply.body(), k.keyAt, 16), "3USD/JPY") << k.code << ": the record begins with its topic";
    EXPECT_EQ(FieldOf(reply.body(), k.decimalsAt, 1), "3") << k.code;
    if (k.bidAt) {
      EXPECT_GT(std::atoll(FieldOf(reply.body(), k.bidAt, 12).c_str()), 150000) << k.code;
    }
  }
  c.Send(2704, 200, Topic("3NOT/PAIR"));
  const Packet unknown = c.Next();
  EXPECT_EQ(unknown.errNo(), 150);
  EXPECT_EQ(unknown.dataLen(), 0);
  // The order screens' 20-byte request of the same code keeps its own layout.
  std::string screens(20, '\0');
  screens.replace(0, 8, "3USD/JPY");
  c.Send(2704, 201, screens);
  EXPECT_EQ(c.Next().dataLen(), 240);
}

TEST_F(TradePeer, PushedRatesReachEachRegistrationUntilItsRelease) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(7452, 31, Topic("3USD/JPY"));
  c.Next();
  c.Send(7456, 32, Topic("3USD/JPY"));
  c.Next();
  Set("push rate 3 USD/JPY 160.125 160.129");
  const Packet first = c.Next(), second = c.Next();
  EXPECT_EQ(first.code(), 7452);
  EXPECT_EQ(first.key(), 31);
  EXPECT_EQ(FieldOf(first.body(), 32, 12), "160125");
  EXPECT_EQ(FieldOf(first.body(), 44, 12), "160129");
  EXPECT_EQ(second.code(), 7456);
  EXPECT_EQ(second.key(), 32);
  EXPECT_EQ(FieldOf(second.body(), 32, 12), "160125") << "the high follows the bid";
  c.Send(7952, 0, Topic("3USD/JPY"));
  EXPECT_EQ(c.Next().code(), 7952);
  Set("push rate 3 USD/JPY 160.130 160.134");
  c.Send(2704, 33, Topic("3USD/JPY"));
  const Packet after = c.Next();
  EXPECT_EQ(after.code(), 7456) << "only the registration still held gets the push";
  EXPECT_EQ(c.Next().code(), 2704);
  ASSERT_TRUE(peer_->Command("push rate 3 NOT/PAIR 1 2"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN push rate 3 NOT/PAIR 1 2"));
}

TEST_F(TradePeer, FaultSwitchesShapeTheQuoteAnswers) {
  Start();
  Client c(port_);
  LogIn(c);
  Set("set quote_short 2704");
  c.Send(2704, 1, Topic("3USD/JPY"));
  EXPECT_EQ(c.Next().dataLen(), 305 / 2);
  Set("set quote_short off");
  Set("set quote_key 3EUR/GBP");
  c.Send(2704, 2, Topic("3USD/JPY"));
  EXPECT_EQ(FieldOf(c.Next().body(), 0, 16), "3EUR/GBP");
  Set("set quote_key off");
  Set("set quote_unknown on");
  c.Send(2704, 3, Topic("3USD/JPY"));
  EXPECT_EQ(c.Next().code(), 2999);
  Set("set quote_unknown off");
  // The stream sends records of the registered symbols until it stops.
  c.Send(7452, 4, Topic("3USD/JPY"));
  c.Next();
  Set("set quote_stream 50");
  const Packet streamed = c.Next();
  Set("set quote_stream 0");
  EXPECT_EQ(streamed.code(), 7452);
  EXPECT_EQ(streamed.key(), 4);
}

}  // namespace
