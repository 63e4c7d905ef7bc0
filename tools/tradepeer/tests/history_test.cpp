// tradepeer's chart history: every history code answers the 46-byte
// request with the seeded bars newest first, in packets that repeat the
// header, the bars "dump history" tells; the switches' faults reach the
// wire as they say.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "PeerClient.h"

namespace {

using namespace peertest;

// An answer's body is a 12-byte header and then 48-byte bars, so four bars make 12 + 4 * 48 = 204
// bytes.
constexpr int kHeaderLength = 12, kBarLength = 48;

// Builds the request at fixed byte offsets over zeros, so a field not written here goes out as
// zero. The key has bytes 0 to 19 to itself, because byte 20 holds the flag that says whether a
// start date is given. The integers stand at odd offsets such as 21 and 25, so they go in through
// Put and not through a struct. An end date of 0 asks for bars up to the peer's clock.
std::string Request(const char* key, int count, int endDate, int interval = 1, int startDate = 0) {
  std::string r(46, '\0');
  r.replace(0, std::strlen(key), key);
  r[20] = startDate ? '1' : '0';
  Put<int32_t>(r, 21, startDate);
  Put<int32_t>(r, 25, endDate);
  r[29] = 4;
  Put<int32_t>(r, 30, interval);
  Put<int32_t>(r, 38, count);
  return r;
}

// One bar as the wire and the dump both give it. The defaulted comparison covers every field, so
// comparing two vectors of bars also checks their order.
struct Bar {
  int32_t date, time;
  int mark;
  int64_t open, high, low, close;
  int32_t volume;
  bool operator==(const Bar&) const = default;
};

struct Answer {
  std::vector<Packet> packets;
  std::vector<Bar> bars;
};

// Steps through the body by bar length and ignores the count in the header, so a test can hold
// that count against what really came. A tail shorter than a bar is left out, and an empty body
// gives no bars. With 204 bytes the bars start at 12, 60, 108 and 156; the next would end at 252,
// past the body.
std::vector<Bar> BarsOf(const std::string& body) {
  std::vector<Bar> bars;
  for (size_t at = kHeaderLength; at + kBarLength <= body.size(); at += kBarLength)
    bars.push_back({Get<int32_t>(body, at), Get<int32_t>(body, at + 4), body[at + 8], Get<int64_t>(body, at + 12),
                    Get<int64_t>(body, at + 20), Get<int64_t>(body, at + 28), Get<int64_t>(body, at + 36),
                    Get<int32_t>(body, at + 44)});
  return bars;
}

class History : public TradePeer {
 protected:
  // The clock is fixed before the client asks for anything, so requests without an end date have a
  // known newest bar. The client comes after Start because it needs the peer's port.
  void SetUp() override {
    Start();
    Set("set history_clock 20261230 101500");
    client_ = std::make_unique<Client>(port_);
    LogIn(*client_);
  }
  // The packets of one answer, up to its last page (at most `most`).
  Answer Ask(int code, const std::string& request, int most = 100) {
    client_->Send(code, 7, request);
    Answer a;
    // Three things end the loop: a packet without bytes, a page number that reaches the page
    // total, and the limit. The limit is what stops it when the peer's page total keeps running
    // ahead. Packets left unread would be taken for the next answer on this connection.
    for (int i = 0; i < most; ++i) {
      Packet p = client_->Next();
      if (p.bytes.empty()) break;
      a.packets.push_back(p);
      for (const Bar& b : BarsOf(p.body())) a.bars.push_back(b);
      if (p.page() >= p.pages()) break;
    }
    return a;
  }
  // Reads the peer's lines up to the closing OK line that repeats the command, which is consumed
  // too. Lines not starting with BAR are passed over, and an empty line ends the reading early.
  // The fields are read in the order of Bar's members.
  std::vector<Bar> Dumped(const std::string& command) {
    std::vector<Bar> bars;
    EXPECT_TRUE(peer_->Command(command));
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK " + command; line = peer_->NextLine()) {
      if (line.rfind("BAR ", 0) != 0) continue;
      std::istringstream in(line.substr(4));
      Bar b{};
      in >> b.date >> b.time >> b.mark >> b.open >> b.high >> b.low >> b.close >> b.volume;
      bars.push_back(b);
    }
    return bars;
  }
  std::unique_ptr<Client> client_;
};

TEST_F(History, EveryHistoryCodeAnswersItsBarsNewestFirst) {
  std::vector<int> codes;
  // Six bases with six codes each, and the five codes added below, make 41 codes.
  for (int base : {6061, 6071, 6081, 6091, 6111, 6121})
    for (int t = 0; t < 6; ++t) codes.push_back(base + t);
  for (int code = 5003; code <= 5007; ++code) codes.push_back(code);
  for (int code : codes) {
    SCOPED_TRACE(code);
    const Answer a = Ask(code, Request("1USD/JPY", 4, 0));
    ASSERT_EQ(a.packets.size(), 1u);
    EXPECT_EQ(a.packets[0].errNo(), 0);
    EXPECT_EQ(a.packets[0].dataLen(), kHeaderLength + 4 * kBarLength);
    EXPECT_EQ(Get<int32_t>(a.packets[0].body(), 0), 4);
    ASSERT_EQ(a.bars.size(), 4u);
    for (size_t i = 1; i < a.bars.size(); ++i) {
      const Bar &newer = a.bars[i - 1], &older = a.bars[i];
      // Strictly older, so two bars with the same date and time fail as well as a wrong order.
      EXPECT_TRUE(older.date < newer.date || (older.date == newer.date && older.time < newer.time));
      EXPECT_EQ(older.close > 0 && older.low <= std::min(older.open, older.close) &&
                    older.high >= std::max(older.open, older.close),
                true);
      EXPECT_EQ(older.mark, 1);
    }
    // A bound and not an equality, since a week or month bar carries the date its period starts
    // on, which can lie before the clock's day.
    EXPECT_LE(a.bars[0].date, 20261230);
  }
}

TEST_F(History, ManyBarsComeInPacketsRepeatingTheHeaderAndMatchTheDump) {
  const Answer a = Ask(6062, Request("1EUR/JPY", 250, 20261229));
  ASSERT_EQ(a.packets.size(), 3u);
  // 250 bars at up to 100 a packet. The header's first field counts the bars of its own packet,
  // while the field at offset 4 stays at 250 in all three.
  const int perPacket[] = {100, 100, 50};
  for (size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(a.packets[p].page(), static_cast<int>(p + 1));
    EXPECT_EQ(a.packets[p].pages(), 3);
    EXPECT_EQ(Get<int32_t>(a.packets[p].body(), 0), perPacket[p]);
    EXPECT_EQ(Get<int32_t>(a.packets[p].body(), 4), 250) << "the tick remainder field";
    EXPECT_EQ(a.packets[p].dataLen(), kHeaderLength + perPacket[p] * kBarLength);
  }
  EXPECT_EQ(a.bars.front().date, 20261229);
  EXPECT_EQ(a.bars.front().time, 235900);
  // The dump and the wire must agree on every field of all 250 bars, in the same order.
  EXPECT_EQ(Dumped("dump history 6062 1EUR/JPY 250 20261229"), a.bars);
  EXPECT_EQ(Ask(6062, Request("1EUR/JPY", 250, 20261229)).bars, a.bars) << "the same request, the same bars";
  // Both codes of a pair are asked for the same single bar, so their closes can be compared
  // directly. The first element spells out std::pair so that the list's type can be deduced.
  for (const auto& [bid, ask] : {std::pair{6062, 6072}, {6082, 6092}, {6112, 6122}}) {
    const std::vector<Bar> first = Ask(bid, Request("1EUR/JPY", 1, 20261229)).bars;
    const std::vector<Bar> second = Ask(ask, Request("1EUR/JPY", 1, 20261229)).bars;
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GT(second[0].close, first[0].close) << ask << ": the other price type's side carries the spread";
  }
}

// The chart's multi-symbol request: its own pair's bars, then each
// compared pair's, as their own requests would get them.
TEST_F(History, AMultiSymbolRequestGetsEachSymbolsBarsInTurn) {
  struct Case {
    const char* what;
    std::vector<const char*> compared;
  } cases[] = {{"one compared pair", {"1EUR/JPY"}}, {"two", {"1EUR/JPY", "1AUD/JPY"}}, {"none", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string multi(155, '\0');
    const std::string single = Request("1USD/JPY", 120, 20261229);
    // Only the first 34 bytes match the single request. From there the layouts part: the number of
    // compared pairs stands at 34, their keys follow from 38, where the single request has its
    // count, and the count moves to 147.
    multi.replace(0, 34, single, 0, 34);
    Put<int32_t>(multi, 34, static_cast<int32_t>(c.compared.size()));
    // Each compared key has a slot of 21 bytes, so the second starts at 59. Five slots end at 143;
    // a sixth would run into the count at 147.
    for (size_t k = 0; k < c.compared.size(); ++k) multi.replace(38 + 21 * k, std::strlen(c.compared[k]), c.compared[k]);
    Put<int32_t>(multi, 147, 120);
    // The expected bars come from separate single requests, joined in the order the keys stand in
    // the multi request.
    std::vector<Bar> want = Ask(6062, single).bars;
    for (const char* key : c.compared) {
      const std::vector<Bar> bars = Ask(6062, Request(key, 120, 20261229)).bars;
      want.insert(want.end(), bars.begin(), bars.end());
    }
    const Answer a = Ask(6062, multi);
    // With two compared pairs this is 360 bars. Ask stops at the first packet whose page reaches
    // the total, so the pages have to be numbered through all symbols for the count to come out.
    ASSERT_EQ(a.bars.size(), 120 * (c.compared.size() + 1));
    EXPECT_EQ(a.bars, want);
  }
}

TEST_F(History, BarsStandOnTheirPeriodsSlots) {
  struct Case {
    int code, interval;
    std::vector<std::pair<int32_t, int32_t>> expected;  // date, time, newest first
  };
  // 2026-12-28 is a Monday; the Saturday and Sunday before hold no bars.
  const Case cases[] = {
      {6062, 5, {{20261229, 235500}, {20261229, 235000}, {20261229, 234500}}},
      {6063, 4, {{20261229, 200000}, {20261229, 160000}, {20261229, 120000}}},
      {6064, 1, {{20261229, 0}, {20261228, 0}, {20261225, 0}}},
      {6065, 1, {{20261228, 0}, {20261221, 0}, {20261214, 0}}},
      {6066, 1, {{20261201, 0}, {20261101, 0}, {20261001, 0}}},
  };
  // A bar carries the start of its period: five-minute bars end the day at 23:55, four-hour bars
  // at 20:00, week bars stand on Mondays and month bars on the first, even where that is a Sunday,
  // as 2026-11-01 is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<Bar> bars = Ask(c.code, Request("1USD/JPY", 3, 20261229, c.interval)).bars;
    ASSERT_EQ(bars.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(bars[i].date, c.expected[i].first);
      EXPECT_EQ(bars[i].time, c.expected[i].second);
    }
  }
  // With a start date and a count of 0 the dates alone set the number of bars: 22, 23, 24, 25, 28
  // and 29 December.
  const std::vector<Bar> ranged = Ask(6064, Request("1USD/JPY", 0, 20261229, 1, 20261222)).bars;
  ASSERT_EQ(ranged.size(), 6u) << "the dates 12/22 to 12/29 without the weekend";
  EXPECT_EQ(ranged.back().date, 20261222);
  const std::vector<Bar> today = Ask(6062, Request("1USD/JPY", 1, 0)).bars;
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0].date, 20261230);
  EXPECT_EQ(today[0].time, 101500) << "up to the peer's now";
}

// On a weekend the peer's rates stream on: its history runs through the
// weekend its clock stands in, up to now, while the weekends before still
// hold no bars.
TEST_F(History, TheWeekendOfThePeersClockHoldsBarsUpToNow) {
  struct Case {
    const char* clock;
    int code, count;
    std::vector<std::pair<int32_t, int32_t>> expected;  // date, time of the newest and the oldest bar
  };
  // 2027-01-02 is a Saturday, 2027-01-03 a Sunday; 2026-12-26 and 27 the
  // weekend before.
  const Case cases[] = {
      {"20270102 081530", 6062, 3, {{20270102, 81500}, {20270102, 81300}}},
      {"20270102 000130", 6062, 3, {{20270102, 100}, {20270101, 235900}}},
      {"20270103 100000", 6064, 4, {{20270103, 0}, {20261231, 0}}},
      {"20270102 120000", 6064, 7, {{20270102, 0}, {20261225, 0}}},
  };
  // Checking the count and both ends shows which days were skipped. Seven day bars back from
  // Saturday 2 January are 2 and 1 January, 31, 30, 29 and 28 December, then 25 December, past the
  // weekend of the 26th and 27th. At 00:01:30 three minute bars cross midnight: 00:01, 00:00 and
  // 23:59 of the day before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    Set(std::string("set history_clock ") + c.clock);
    const std::vector<Bar> bars = Ask(c.code, Request("1USD/JPY", c.count, 0)).bars;
    ASSERT_EQ(bars.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(std::make_pair(bars.front().date, bars.front().time), c.expected[0]);
    EXPECT_EQ(std::make_pair(bars.back().date, bars.back().time), c.expected[1]);
  }
}

TEST_F(History, RefusesARequestNamingNoSymbol) {
  // The second request names a known symbol but is cut to 40 bytes, in the middle of the count at
  // 38 to 41. Both get one packet with the error and no body.
  for (const std::string& request : {Request("1XXX/YYY", 3, 0), Request("1USD/JPY", 3, 0).substr(0, 40)}) {
    const Answer a = Ask(6061, request);
    ASSERT_EQ(a.packets.size(), 1u);
    EXPECT_EQ(a.packets[0].errNo(), 150);
    EXPECT_EQ(a.packets[0].dataLen(), 0);
  }
}

TEST_F(History, TheFaultSwitchesReachTheWire) {
  // 150 bars make two packets, of 100 and 50, so a fault can be looked for in the last packet as
  // well as the first.
  const std::string request = Request("1USD/JPY", 150, 20261229);
  Set("set history_bad length");
  Answer a = Ask(6062, request);
  ASSERT_EQ(a.packets.size(), 2u);
  EXPECT_NE((a.packets[1].dataLen() - kHeaderLength) % kBarLength, 0);
  Set("set history_bad off");
  Set("set history_bad count");
  a = Ask(6062, request);
  ASSERT_EQ(a.packets.size(), 2u);
  // The header claims more bars than the packet's length has room for.
  EXPECT_GT(Get<int32_t>(a.packets[1].body(), 0), (a.packets[1].dataLen() - kHeaderLength) / kBarLength);
  Set("set history_bad off");
  // These three switches are set without an off between them and all show in the one answer below,
  // each on a different bar.
  Set("set history_bad close0");
  Set("set history_bad olddate");
  Set("set history_bad side");
  a = Ask(6062, request);
  ASSERT_EQ(a.bars.size(), 150u);
  EXPECT_EQ(a.bars[4].close, 0);
  EXPECT_GT(a.bars[3].close, 0);
  // Month 00 and day 50: a number that is no calendar date.
  EXPECT_EQ(a.bars.back().date, 19000050);
  EXPECT_EQ(a.bars[0].mark, 2);
  Set("set history_bad off");
  Set("set history_bad endless");
  // The limit of two is needed here, because the page total stays above the page number and Ask
  // would go on waiting for more.
  a = Ask(6062, request, 2);
  ASSERT_EQ(a.packets.size(), 2u);
  for (const Packet& p : a.packets) EXPECT_GT(p.pages(), p.page()) << "the page total never ends";
  Set("set history_bad off");
  Set("set history_error 101");
  a = Ask(6062, request);
  ASSERT_EQ(a.packets.size(), 2u);
  EXPECT_EQ(a.packets[0].errNo(), 101);
  // The error has its own switch and is cleared by 0, not by the history_bad off above.
  Set("set history_error 0");
  // The drop comes last because it closes the connection, and client_ could ask nothing more after
  // it.
  Set("set history_drop 130");
  a = Ask(6062, request);
  EXPECT_EQ(a.bars.size(), 130u);
  EXPECT_TRUE(client_->Closed()) << "the connection ends after the bars the switch names";
}

}  // namespace

namespace {

TEST_F(History, ChartRealTimeRegistrationsArePushedUntilReleased) {
  struct Case {
    int code;
    size_t length;  // the rate layout and the date and time appended
  } cases[] = {{7401, 48}, {7402, 148}, {7404, 148}, {7405, 148}, {7454, 148},
               {7461, 48}, {7462, 148}, {7464, 148}, {221, 148}};
  for (const Case& c : cases) {
    // A registration is just the 20-byte key field, the key padded with zeros, cut from the front
    // of a history request.
    client_->Send(c.code, 9, Request("1USD/JPY", 0, 0).substr(0, 20));
    const Packet reply = client_->Next();
    ASSERT_EQ(reply.code(), c.code);
    EXPECT_EQ(reply.errNo(), 0);
    ASSERT_EQ(reply.body().size(), c.length) << c.code;
    EXPECT_EQ(reply.body().substr(0, 8), "1USD/JPY") << "the record begins with the registration's key";
    EXPECT_EQ(Get<int32_t>(reply.body(), c.length - 8), 20261230);
    EXPECT_EQ(Get<int32_t>(reply.body(), c.length - 4), 101500);
  }
  client_->Send(7401, 9, std::string("1XXX/YYY") + std::string(12, '\0'));
  EXPECT_EQ(client_->Next().errNo(), 150) << "an unknown symbol";
  // Releasing uses the registration's code plus 500, so 7401 is released by 7901. 7402 is left
  // registered for the push below.
  for (const Case& c : cases)
    if (c.code != 7402) {
      client_->Send(c.code + 500, 9, Request("1USD/JPY", 0, 0).substr(0, 20));
      EXPECT_EQ(client_->Next().code(), c.code + 500);
    }
  // The clock moves on by one second so that the pushed record can be told from the reply to the
  // registration, which carried 101500.
  Set("set history_clock 20261230 101501");
  Set("push rates");
  const Packet pushed = client_->Next();
  EXPECT_EQ(pushed.code(), 7402) << "only the registration not released";
  EXPECT_EQ(Get<int32_t>(pushed.body(), 144), 101501);
  // This also shows that the push sent a single packet: a second one would be read here in place
  // of the release's reply.
  client_->Send(7902, 9, Request("1USD/JPY", 0, 0).substr(0, 20));
  EXPECT_EQ(client_->Next().code(), 7902);
  Set("push rates");
  // The history request serves as a marker. A packet pushed before it would be read first, so
  // there is no need to wait for a silence.
  client_->Send(6061, 9, Request("1USD/JPY", 1, 0));
  EXPECT_EQ(client_->Next().code(), 6061) << "nothing was pushed after the last release";
}

}  // namespace
