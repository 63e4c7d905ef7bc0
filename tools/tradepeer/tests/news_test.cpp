// tradepeer's information lists and bodies: the rows of each list, a
// vendor's news only, a news body in pages, notice bodies, and the result
// switch.
#include <gtest/gtest.h>

#include <string>

#include "PeerClient.h"

namespace {

using namespace peertest;

std::string Field(const std::string& body, size_t offset, size_t width) {
  const std::string part = body.substr(offset, width);
  return part.substr(0, part.find('\0'));
}

std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, '\0');
  return out;
}

TEST_F(TradePeer, InformationListsHaveTheirRows) {
  Start();
  Client c(port_);
  LogIn(c);
  struct Case {
    int code;
    std::string request;
    int rows;
    size_t rowSize;
    const char* firstId;
    size_t idAt;
  } cases[] = {
      {5110, Padded("0", 16), 3, 412, "A100", 52}, {5110, Padded("1", 16), 2, 412, "M200", 52},
      {5120, Padded("", 14), 2, 225, "S1", 0},     {5130, Padded("", 14), 2, 247, "C1", 0},
      {5140, Padded("", 14), 1, 335, "K1", 0},
  };
  int key = 10;
  for (const Case& cs : cases) {
    c.Send(cs.code, key++, cs.request);
    const Packet p = c.Next();
    const std::string body = p.body();
    EXPECT_EQ(p.code(), cs.code);
    EXPECT_EQ(body.substr(0, 4), (cs.rows < 10 ? "000" : "00") + std::to_string(cs.rows)) << cs.code;
    EXPECT_EQ(body.size(), 4 + cs.rows * cs.rowSize) << cs.code;
    EXPECT_EQ(Field(body, 4 + cs.idAt, 50), cs.firstId) << cs.code;
  }
}

TEST_F(TradePeer, ANewsBodyComesInItsPagesAndTheResultSwitchMarksThem) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(5111, 20, Padded("2", 50) + Padded("A100", 50));
  for (int page = 1; page <= 2; ++page) {
    const Packet p = c.Next();
    EXPECT_EQ(p.page(), page);
    EXPECT_EQ(p.pages(), 2);
    EXPECT_EQ(Field(p.body(), 50, 50), "A100");
    EXPECT_FALSE(Field(p.body(), 100, 4000).empty()) << "page " << page << " has text";
  }
  c.Send(5111, 21, Padded("9", 50) + Padded("none", 50));
  Packet p = c.Next();
  EXPECT_EQ(p.pages(), 1);
  EXPECT_EQ(Field(p.body(), 100, 4000), "") << "an unknown item has no body";
  c.Send(5131, 22, Padded("C1", 50));
  p = c.Next();
  EXPECT_FALSE(Field(p.body(), 259, 4000).empty()) << "the customer message's body";
  Set("set info_result 101");
  c.Send(5121, 23, Padded("S1", 50));
  EXPECT_EQ(c.Next().errNo(), 101);
  Set("set info_result 0");
  c.Send(5121, 24, Padded("S1", 50));
  EXPECT_EQ(c.Next().errNo(), 0);
}

}  // namespace

namespace {

using namespace peertest;

TEST_F(TradePeer, PushedNoticesReachTheirRegistrationsInTheirLayouts) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(7516, 41, std::string(20, '\0'));
  c.Send(7511, 42, std::string(20, '\0'));
  c.Send(7518, 43, std::string(20, '\0'));
  // The peer tells a request's RECV line before it handles it, and the
  // registrations answer nothing: the answer to a later request on the same
  // connection, whose requests are handled in order, shows they are in.
  c.Send(5120, 44, Padded("", 14));
  const Packet list = c.Next();
  ASSERT_EQ(list.code(), 5120);
  ASSERT_EQ(list.key(), 44);
  struct Case {
    const char* command;
    int code, key;
    size_t length;
    size_t at;
    const char* text;
  } cases[] = {
      {"push notice alarm 4", 7516, 41, 49, 23, "4"},
      {"push notice news 1 2 N9 A new headline", 7511, 42, 390, 185, "A new headline"},
      {"push notice sysb 2 S7 A Changed", 7518, 43, 232, 230, "A"},
  };
  for (const Case& cs : cases) {
    Set(cs.command);
    const Packet p = c.Next();
    EXPECT_EQ(p.code(), cs.code) << cs.command;
    EXPECT_EQ(p.key(), cs.key) << cs.command;
    EXPECT_EQ(p.body().size(), cs.length) << cs.command;
    EXPECT_EQ(std::string(p.body().c_str() + cs.at), cs.text) << cs.command;
  }
  // A notice nobody registered for reaches nobody; the next one still comes.
  Set("push notice usr 1 U1 Unregistered");
  Set("set info_short 1");
  Set("push notice alarm 2");
  const Packet cut = c.Next();
  EXPECT_EQ(cut.code(), 7516) << "the customer notice was not sent";
  EXPECT_EQ(cut.body().size(), 24u) << "cut to half its layout";
  ASSERT_TRUE(peer_->Command("push notice nothing 1"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN push notice nothing 1"));
}

}  // namespace
