// tradepeer as a client sees it: raw packets on its port, its proxy, its
// commands and switches, and the configuration file it writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "PeerClient.h"
#include "platform/sjis.h"

namespace {

using namespace peertest;

// The key request and its answer go in the clear. The login body and its reply go encrypted under
// the key taken in between, which is why Send and Next get true only from the login on.
TEST_F(TradePeer, KeyAndLoginWithTheDemoAccount) {
  Start();
  Client c(port_);
  ASSERT_TRUE(c.connected());
  c.Send(199, 0, "");
  const Packet key = c.Next();
  ASSERT_EQ(key.code(), 199);
  EXPECT_GE(key.dataLen(), 8);
  // strlen stops at the first NUL, so this asks for eight key characters and a terminator after
  // them, whatever else the body holds.
  EXPECT_EQ(std::strlen(key.body().c_str()), 8u);
  // The line gives code, key and body length. The SEND line gives code, key and page of pages,
  // here the first of one.
  EXPECT_TRUE(peer_->Expect("RECV 199 0 0"));
  EXPECT_TRUE(peer_->Expect("SEND 199 0 1/1"));
  // The key has to be taken before the first encrypted packet, since the login below depends on
  // it.
  c.TakeKey(key, "TAILtail");
  c.Send(100, 7, LoginBody("demo0001", "fxdemo01"), true, 32);
  const Packet reply = c.Next(true);
  EXPECT_EQ(reply.code(), 100);
  EXPECT_EQ(reply.errNo(), 0);
  EXPECT_EQ(reply.key(), 7);
  ASSERT_EQ(reply.dataLen(), 250);
  // The plain length stays 250 while the encrypted body is padded up to 256. A reader has to cut
  // the padding off by dataLen.
  EXPECT_EQ(reply.encLen(), 256);
  const std::string record = reply.body();
  EXPECT_STREQ(record.c_str(), "demo0001");
  EXPECT_NE(record[53], '\0') << "a session id";
  // The field starts at 195 and the flag is at 227, 32 bytes on. A string of at most 31 characters
  // has its NUL at 226 or before, so it can't run into the flag.
  EXPECT_LT(std::strlen(record.c_str() + 195), 32u) << "the previous login time ends before the notice flag";
  EXPECT_NE(record[227], '1');
  EXPECT_TRUE(peer_->Expect("RECV 100 7 62")) << "the length of the plain body; no secret in the line";
}

// With the switch off a wrong password is refused by the ordinary check. "-" refuses even the
// right password without a text, and any other value refuses it with error 2001 and that value as
// the message.
TEST_F(TradePeer, LoginRefusals) {
  struct Case {
    std::string command, password;
    int errNo;
    std::string text;
  } cases[] = {
      {"set refuse off", "wrong", 150, ""},
      {"set refuse -", "fxdemo01", 150, ""},
      {"set refuse Try later", "fxdemo01", 2001, "<MESSAGE>Try later</MESSAGE>"},
  };
  Start();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    Set(k.command);
    // Each case logs in on a connection of its own, with a fresh key exchange, so that no refusal
    // carries over into the next case.
    Client c(port_);
    c.Send(199, 0, "");
    c.TakeKey(c.Next(), "TAILtail");
    c.Send(100, 0, LoginBody("demo0001", k.password), true, 32);
    const Packet reply = c.Next(true);
    EXPECT_EQ(reply.errNo(), k.errNo);
    if (k.text.empty()) {
      EXPECT_EQ(reply.dataLen(), 0);
    } else {
      // The message starts after nine leading bytes, the same place as in the error forms tested
      // further down, and is read up to its NUL.
      EXPECT_EQ(std::string(reply.body().c_str() + 9), k.text);
    }
  }
}

TEST_F(TradePeer, SwitchesShapeTheLoginReplies) {
  Start();
  // Both switches are set before the client connects, so they already hold when its login and its
  // list request are answered.
  Set("set notice 1");
  Set("set pages301 3");
  Client c(port_);
  c.Send(199, 0, "");
  c.TakeKey(c.Next(), "TAILtail");
  c.Send(100, 0, LoginBody("demo0001", "fxdemo01"), true, 32);
  EXPECT_EQ(c.Next(true).body()[227], '1');
  // The zero byte names no market class, so the rows of every market come back. With no OTC
  // edition chosen, they start at division "3".
  c.Send(301, 0, std::string(1, '\0'));
  std::string master;
  for (int page = 1; page <= 3; ++page) {
    const Packet p = c.Next();
    EXPECT_EQ(p.page(), page);
    EXPECT_EQ(p.pages(), 3);
    // The pages are joined before the records are cut out, so the checks below don't depend on
    // where a page ends.
    master += p.body();
  }
  ASSERT_EQ(master.size() % 109, 0u) << "108-byte records, each ended by a line feed";
  EXPECT_EQ(master.substr(0, 8), "3USD/JPY");
  // Each row's decimals, price unit and digit field, whose length less the
  // decimals is the price's integer digits (156.123: 3, 1.04321: 1).
  for (size_t at = 0; at + 109 <= master.size(); at += 109) {
    const std::string row = master.substr(at, 108), pair = row.substr(1, 7);
    const bool yen = pair.find("JPY") != std::string::npos;
    // On an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // field is erased and an empty string comes back.
    auto trimmed = [&row](size_t from, size_t width) {
      std::string field = row.substr(from, width);
      field.erase(field.find_last_not_of(' ') + 1);
      return field;
    };
    EXPECT_EQ(row[17], yen ? '3' : '5') << pair;
    EXPECT_EQ(trimmed(20, 8), "1") << pair << ": prices to the last decimal";
    // A six-character digit field fits both kinds of pair: 6 - 3 decimals leaves 3 integer digits
    // for a yen pair, and 6 - 5 leaves 1 for the others.
    EXPECT_EQ(static_cast<int>(trimmed(28, 16).size()) - (row[17] - '0'), yen ? 3 : 1) << pair;
  }
  for (int code : {2611, 2711, 2815, 2913}) {
    c.Send(code, 0, "");
    const Packet p = c.Next();
    EXPECT_EQ(p.code(), code);
    EXPECT_EQ(p.dataLen(), code == 2913 ? 28 : 40);
  }
  Set("set shortkey 1");
  c.Send(199, 0, "");
  // Only the length is looked at. The short key is not taken, and nothing encrypted follows it.
  EXPECT_LT(std::strlen(c.Next().body().c_str()), 8u);
}

TEST_F(TradePeer, EchoesOtherRequestsWithErrorsAndPages) {
  Start();
  Client c(port_);
  LogIn(c);
  c.Send(7100, 3, "abc");
  Packet p = c.Next();
  EXPECT_EQ(p.body(), "abc");
  EXPECT_EQ(p.key(), 3);
  // This request is encrypted both ways, and the echo must come back at exactly its 200 plain
  // bytes, without padding.
  c.Send(8100, 4, std::string(200, 'r'), true, 16);
  p = c.Next(true);
  EXPECT_EQ(p.body(), std::string(200, 'r'));
  Set("set error 7100 2500 Not now");
  c.Send(7100, 5, "abc");
  p = c.Next();
  EXPECT_EQ(p.errNo(), 2500);
  EXPECT_EQ(std::string(p.body().c_str() + 9), "<MESSAGE>Not now</MESSAGE>");
  // Error 0 clears the switch for this code. The page check below uses 7100 again and needs the
  // plain echo.
  Set("set error 7100 0");
  Set("set pages 3");
  c.Send(7100, 6, "x");
  // A body of one byte still comes as three pages: the count follows the switch, not the length.
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(c.Next().page(), page);
}

// The request lines name the order an amendment and its execution are
// for; a new order's check names none.
TEST_F(TradePeer, RequestLinesNameTheOrderAnAmendmentIsFor) {
  Start();
  Client c(port_);
  LogIn(c);
  std::string amend(410, '\0');
  // The replacement is as long as the nine bytes it covers, so the body stays 410 bytes long, as
  // the RECV lines below expect.
  amend.replace(184, 9, "O00000007");
  c.Send(8164, 11, amend, true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8164 11 410 O00000007"));
  c.Send(8064, 12, amend, true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8064 12 410 O00000007"));
  // The check of a new order gets a line that ends at the length, with no order number after it.
  c.Send(8161, 13, std::string(268, '\0'), true, 16);
  EXPECT_TRUE(peer_->Expect("RECV 8161 13 268"));
}

TEST_F(TradePeer, ErrorRepliesInTheFormsOfTheMessageCell) {
  Start();
  Client c(port_);
  LogIn(c);
  struct Case {
    const char* command;
    int code;
    std::string text;
  } cases[] = {
      {"set error_form 7100 errors Not now", 7100, "<ERRORS><MESSAGE>Not now</MESSAGE></ERRORS>"},
      {"set error_form 7100 messages First one|Second", 7100,
       "<ERRORS><MESSAGE>First one</MESSAGE><MESSAGE>Second</MESSAGE></ERRORS>"},
      {"set error_form 7100 coded E12 Quantity|Again", 7100,
       "<ERRORS><ERROR><CODE>E12</CODE><MESSAGE>Quantity</MESSAGE><MESSAGE>Again</MESSAGE></ERROR></ERRORS>"},
      {"set error_form * fatal", 8100,
       "<ERRORS><ERROR><CODE>101</CODE><MESSAGE>TarvexSystemException</MESSAGE></ERROR></ERRORS>"},
      {"set error_form * errors \xE6\xAE\x8B\xE9\xAB\x98", 8200, "<ERRORS><MESSAGE>\x8E\x63\x8D\x82</MESSAGE></ERRORS>"},
  };
  int key = 10;
  // The forms pile up as the cases run: a later one for 7100 replaces the earlier one, while "*"
  // answers codes without a form of their own, here 8100 and 8200.
  for (const Case& k : cases) {
    Set(k.command);
    c.Send(k.code, ++key, "abc");
    const Packet p = c.Next();
    EXPECT_EQ(p.code(), k.code) << k.command;
    EXPECT_EQ(p.key(), key) << k.command;
    EXPECT_EQ(p.errNo(), 2001) << k.command;
    ASSERT_GE(p.body().size(), 9u) << k.command;
    // Nine zero bytes stand before the text in every form, so the text is compared from offset 9
    // to the end of the body.
    EXPECT_EQ(p.body().substr(0, 9), std::string(9, '\0')) << k.command;
    EXPECT_EQ(p.body().substr(9), k.text) << k.command << ": texts in Shift-JIS";
  }
  // A code of its own before the one for every request; off gives the echo back.
  Set("set error_form 7100 off");
  // Both have to go: with only 7100's own form off, the request would fall to the one for "*".
  Set("set error_form * off");
  c.Send(7100, 40, "abc");
  EXPECT_EQ(c.Next().body(), "abc");
  // The session's own requests are never answered with a form.
  Set("set error_form * fatal");
  // The key request and the login of a new connection run while "*" is still set, so LogIn
  // succeeds only if neither gets the fatal form.
  Client second(port_);
  LogIn(second);
  // Command is used in place of Set because the peer answers an unknown form with UNKNOWN and not
  // with OK.
  ASSERT_TRUE(peer_->Command("set error_form 7100 nosuch"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set error_form 7100 nosuch"));
}

TEST_F(TradePeer, PushesAndDrops) {
  Start();
  Client c(port_);
  LogIn(c);
  Set("push keepalive");
  Packet p = c.Next();
  EXPECT_EQ(p.code(), 900);
  // A packet without a body is 76 bytes: the 8-byte prefix and 68 bytes of header.
  EXPECT_EQ(p.bytes.size(), 76u);
  // The client answers by sending the same bytes back, which the peer reads as a request with code
  // 900, key 0 and no body.
  c.SendRaw(p.bytes);
  EXPECT_TRUE(peer_->Expect("RECV 900 0 0"));
  Set("push eos Closing at five");
  p = c.Next();
  EXPECT_EQ(p.code(), 503);
  EXPECT_EQ(std::string(p.body().c_str() + 26), "Closing at five");
  Set("push eos 本日は終了しました");
  p = c.Next();
  EXPECT_EQ(std::string(p.body().c_str() + 26), platform::Utf8ToSjis("本日は終了しました")) << "in Shift-JIS, as the server's texts are";
  Set("push timereset 8 900 2530");
  p = c.Next();
  EXPECT_EQ(p.code(), 511);
  EXPECT_EQ(Get<int32_t>(p.body(), 0), 8);
  EXPECT_EQ(Get<int16_t>(p.body(), 24), 900);
  // The value arrives as it was given, without being brought below 2400, as a 16-bit number beside
  // the first one at 24.
  EXPECT_EQ(Get<int16_t>(p.body(), 26), 2530);
  Set("push logout");
  EXPECT_EQ(c.Next().code(), 102);
  // "CLOSED" may come before the command's "OK": only it is awaited.
  ASSERT_TRUE(peer_->Command("drop"));
  EXPECT_TRUE(c.Closed());
  EXPECT_TRUE(peer_->Expect("CLOSED"));
}

TEST_F(TradePeer, FaultsOnTheWire) {
  Start();
  {
    Client c(port_);
    LogIn(c);
    // Set only after the login, whose replies must still be readable. The test never clears it, so
    // the fault must not outlast this connection, or the next block's key packet would fail.
    Set("set garble prefix");
    c.Send(7100, 1, "abc");
    // The prefix is read raw, since Next would have to make sense of it to find the packet's end.
    const std::string head = c.Read(8);
    EXPECT_EQ(head, "0000X068");
  }
  {
    Client c(port_);
    Set("set split 3");
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199) << "the same packet in pieces";
    Set("set split 0");
    // The count starts with the command: the key packet sent before it doesn't count, the next one
    // still arrives whole, and then the connection closes.
    Set("set drop_after 1");
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199);
    EXPECT_TRUE(c.Closed());
    // Cleared so that the close in the next block comes from the bad request and not from this
    // switch.
    Set("set drop_after 0");
  }
  {
    Client c(port_);
    // Eight bytes and 68 zeros make 76, the size of a packet without a body, so the peer has a
    // full header to judge and isn't left waiting for more.
    c.SendRaw("HELLO!!!" + std::string(68, '\0'));
    EXPECT_TRUE(c.Closed()) << "a request that is no packet ends the connection";
  }
}

TEST_F(TradePeer, TheProxyTunnelsWithBasicAuthentication) {
  Start();
  Set("set proxy_user pu pw");
  struct Case {
    std::string credentials;  // "user:password" in Base64
    std::string status;
  } cases[] = {{"cHU6cHc=", "200"}, {"cHU6eHg=", "407"}, {"", "407"}};
  // The three cases are the right credentials, wrong ones, and no Proxy-Authorization header at
  // all. The last two must both get 407.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.credentials);
    Client c(proxyPort_);
    std::string request = "CONNECT 127.0.0.1:" + std::to_string(port_) + " HTTP/1.0\r\n";
    if (!k.credentials.empty()) request += "Proxy-Authorization: Basic " + k.credentials + "\r\n";
    c.SendRaw(request + "\r\n");
    // Twelve bytes reach just past the status code: nine for the HTTP version and its space, then
    // three digits.
    const std::string reply = c.Read(12);
    EXPECT_EQ(reply.substr(9, 3), k.status) << reply;
    if (k.status != "200") continue;
    // The rest of the reply must be read off exactly. A byte left over would be taken for the
    // start of the first packet through the tunnel.
    c.Read(std::string(" Connection established\r\n\r\n").size());
    c.Send(199, 0, "");
    EXPECT_EQ(c.Next().code(), 199) << "through the tunnel";
  }
}

TEST_F(TradePeer, WritesTheClientsServerSectionKeepingTheRest) {
  // The process id in the name keeps test processes running side by side from sharing the file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tradepeer_cfg_" + std::to_string(::getpid()) + ".cfg");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the peer starts and rewrites it. The DataSvr section stands between two others, so that text
  // kept on both sides of it is checked.
  std::ofstream(file, std::ios::binary) << "<section name=\"PRODUCT\">\n  <item key=\"MARKET\" value=\"3\"/>\n</section>\n"
                                           "<section name=\"DataSvr\">\n  <item key=\"Port\" value=\"1\"/>\n</section>\n"
                                           "<section name=\"FILE\">\n  <item key=\"LOGIN\" value=\"scr\\login.zsx\"/>\n</section>\n";
  Start({"--client-config", file.string(), "--key-tail", "Tail0001"});
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("<item key=\"MARKET\" value=\"3\"/>"), std::string::npos);
  EXPECT_NE(text.find("<item key=\"LOGIN\" value=\"scr\\login.zsx\"/>"), std::string::npos);
  EXPECT_NE(text.find("<item key=\"Port\" value=\"" + std::to_string(port_) + "\"/>"), std::string::npos);
  EXPECT_EQ(text.find("value=\"1\""), std::string::npos) << "the old section is replaced";
  EXPECT_NE(text.find("<item key=\"KeyTail\" value=\"Tail0001\"/>"), std::string::npos);
  // The first and the last match are at the same place, so the new section was not added beside
  // the old one.
  EXPECT_EQ(text.find("<section name=\"DataSvr\">"), text.rfind("<section name=\"DataSvr\">"));
  std::filesystem::remove(file);
}

}  // namespace

namespace {

TEST_F(TradePeer, RatesWalkFromTheSeedAndReachTheRegisteredSymbols) {
  Start();
  Client c(port_);
  LogIn(c);
  // The layout of a rate request: 20 bytes with the market's division at 0, the pair at 1 to 7 and
  // zeros after it.
  std::string request(20, '\0');
  request[0] = '3';
  request.replace(1, 7, "USD/JPY");
  c.Send(2704, 1, request);
  Packet snapshot = c.Next();
  ASSERT_EQ(snapshot.errNo(), 0);
  ASSERT_EQ(snapshot.dataLen(), 240);
  const int64_t bid = Get<int64_t>(snapshot.body(), 202), ask = Get<int64_t>(snapshot.body(), 136);
  EXPECT_GT(bid, 150000) << "yen pairs in thousandths";
  EXPECT_GT(ask, bid);
  c.Send(7452, 2, request);
  Packet registered = c.Next();
  EXPECT_EQ(registered.code(), 7452);
  EXPECT_EQ(registered.body()[17], '3');
  // The bid equals the snapshot's because the rates have not moved since: in this test they step
  // only on "push rates".
  EXPECT_EQ(Get<int64_t>(registered.body(), 98), bid);
  Set("push rates");
  Packet tick = c.Next();
  EXPECT_EQ(tick.code(), 7452) << "pushed under the registration's code";
  EXPECT_EQ(tick.body().substr(1, 7), "USD/JPY");
  // Prices are in thousandths for a yen pair, so one push moves the bid by at most 0.003 yen, up
  // or down.
  EXPECT_LE(std::llabs(Get<int64_t>(tick.body(), 98) - bid), 3) << "a step of the walk";
  c.Send(7952, 3, request);
  EXPECT_EQ(c.Next().code(), 7952);
  Set("push rates");
  // This request serves as a marker. Had the push above still reached the client, its record would
  // be read first, and as it has the same code 7452, only error 150 tells the two apart.
  c.Send(7452, 4, std::string(20, '\0'));
  Packet unknown = c.Next();
  EXPECT_EQ(unknown.code(), 7452) << "no real-time record after the release";
  EXPECT_EQ(unknown.errNo(), 150) << "an unknown symbol";
}

}  // namespace

namespace {

// A registration's answer and its pushes carry the peer clock's date and
// time after the rate fields: a chart of the pair places the rate by them.
TEST_F(TradePeer, RealTimeRecordsEndWithThePeersDateAndTime) {
  struct Case {
    int code;
    size_t fields;  // the rate record's own length
    size_t priceAt;
  } cases[] = {{7451, 40, 20}, {7452, 140, 98}};
  Start();
  Client c(port_);
  LogIn(c);
  Set("set history_clock 20261230 101500");
  std::string request(20, '\0');
  request[0] = '3';
  request.replace(1, 7, "EUR/USD");
  int key = 30;
  for (const Case& k : cases) {
    c.Send(k.code, ++key, request);
    const Packet answer = c.Next();
    ASSERT_EQ(answer.code(), k.code);
    // The eight extra bytes are two 32-bit numbers, the date at the record's own length and the
    // time four bytes later. A 7452 record thus has 148 bytes, with them at 140 and 144.
    ASSERT_EQ(answer.body().size(), k.fields + 8) << k.code;
    EXPECT_EQ(Get<int32_t>(answer.body(), k.fields), 20261230) << k.code;
    EXPECT_EQ(Get<int32_t>(answer.body(), k.fields + 4), 101500) << k.code;
    EXPECT_GT(Get<int64_t>(answer.body(), k.priceAt), 100000) << k.code << ": EUR/USD in units of its fifth decimal";
  }
  // The clock moves on by a minute, so a push that repeated the time of the registration's answer
  // would be caught.
  Set("set history_clock 20261230 101600");
  Set("push rates");
  // Two registrations give two pushes. The order isn't assumed here: the code of each packet picks
  // the layout to check.
  for (int pushed = 0; pushed < 2; ++pushed) {
    const Packet push = c.Next();
    const Case* k = push.code() == 7451 ? &cases[0] : &cases[1];
    ASSERT_EQ(push.body().size(), k->fields + 8) << push.code();
    EXPECT_EQ(Get<int32_t>(push.body(), k->fields), 20261230) << push.code();
    EXPECT_EQ(Get<int32_t>(push.body(), k->fields + 4), 101600) << push.code() << ": the clock of the push";
  }
}

TEST_F(TradePeer, TheRealTimeTwinAndPushesCarryTheirRegistrationsKey) {
  Start();
  Client c(port_);
  LogIn(c);
  std::string request(20, '\0');
  request[0] = '3';
  request.replace(1, 7, "EUR/USD");
  c.Send(2704, 1, request);
  // The snapshot is kept for comparison with the twin. No push comes between the two requests, so
  // the bodies can be equal byte for byte.
  const Packet snapshot = c.Next();
  c.Send(2904, 2, request);
  const Packet twin = c.Next();
  EXPECT_EQ(twin.code(), 2904);
  EXPECT_EQ(twin.key(), 2);
  EXPECT_EQ(twin.body(), snapshot.body()) << "the same record as the snapshot";
  c.Send(7452, 21, request);
  EXPECT_EQ(c.Next().key(), 21);
  c.Send(7451, 22, request);
  EXPECT_EQ(c.Next().key(), 22);
  Set("push rates");
  // The two reads happen from left to right, as separate initialisers of one declaration do, so
  // rate holds the push that came first.
  const Packet rate = c.Next(), last = c.Next();
  ASSERT_TRUE(peer_->Command("dump rates"));
  std::string line;
  // The dump has other lines too, so they are skipped up to this pair's. An empty line ends the
  // search, and the comparison below then fails instead of the loop running on.
  do line = peer_->NextLine();
  while (!line.empty() && line.rfind("RATE EUR/USD ", 0) != 0);
  EXPECT_EQ(line, "RATE EUR/USD 5 " + std::to_string(Get<int64_t>(rate.body(), 98)) + " " +
                      std::to_string(Get<int64_t>(rate.body(), 32)))
      << "the dump shows the rate last pushed";
  EXPECT_EQ(rate.code(), 7452);
  EXPECT_EQ(rate.key(), 21) << "the key of the 7452 registration";
  EXPECT_EQ(last.code(), 7451);
  EXPECT_EQ(last.key(), 22);
  // The stream pushes without a command until it is stopped.
  Set("set rate_stream 1");
  const Packet streamed = c.Next();
  Set("set rate_stream 0");
  EXPECT_EQ(streamed.code(), 7452);
  EXPECT_EQ(streamed.key(), 21);
  // Each release ends its own registration: 7951 the last prices (22),
  // leaving the rates (21) streaming, then 7952 the rates.
  c.Send(7951, 24, request);
  // Records streamed before the stop may still be waiting ahead of the answer, so they are
  // skipped. A packet without bytes ends the loop if the answer never comes.
  Packet released = c.Next();
  while (released.code() != 7951 && !released.bytes.empty()) released = c.Next();
  Set("push rates");
  const Packet left = c.Next();
  EXPECT_EQ(left.code(), 7452);
  EXPECT_EQ(left.key(), 21);
  c.Send(7952, 25, request);
  // Nothing is skipped here: a last-price record still pushed after its release would arrive
  // before this answer and fail the code check.
  released = c.Next();
  EXPECT_EQ(released.code(), 7952);
  Set("push rates");
  // The snapshot is a marker again: its answer must be the next packet, which it would not be if
  // the push before it had reached the client.
  c.Send(2704, 26, request);
  EXPECT_EQ(c.Next().code(), 2704) << "nothing pushed once both are released";
}

}  // namespace
