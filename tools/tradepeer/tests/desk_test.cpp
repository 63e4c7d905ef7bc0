// tradepeer keeps its book as a broker a trader trusts: good-till-date
// orders expire when their date has ended, a resting settlement holds the
// quantity it would close, refusals say in Japanese what is wrong, and the
// records are stamped with Japan time, each order with the moment it was
// taken.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BookSession.h"

namespace {

using namespace peertest;

class Desk : public BookSession {
 protected:
  // The order list's row of an order (8361, 318-byte records); empty when
  // it is not listed.
  std::string ListRow(const std::string& number) {
    for (const std::string& row : PageOf(Ask(8361, Paged(164, 1)), 318).records)
      if (Text(row, 2, 20) == number) return row;
    return "";
  }
  // The newest open position's number.
  std::string NewestPosition() { return Text(PageOf(Ask(8365, Paged(174, 1)), 266).records.back(), 10, 20); }
  // The position list's row of a position.
  std::string PositionRow(const std::string& number) {
    for (const std::string& row : PageOf(Ask(8365, Paged(174, 1)), 266).records)
      if (Text(row, 10, 20) == number) return row;
    return "";
  }
  // Places the order of `record` (check `code`) at the peer's clock
  // `taken`; it still works at `lastTick` and has expired (失効) at `roll`.
  void ExpectLapse(int code, const std::string& record, const char* taken, const char* lastTick, const char* roll) {
    Set(std::string("set history_clock ") + taken);
    const Packet placed = CheckAndExecute(code, record);
    ASSERT_EQ(placed.errNo(), 0) << RefusalText(placed);
    const std::string number = Text(placed.body(), 0, 20);
    Set(std::string("set history_clock ") + lastTick);
    EXPECT_EQ(StatusOf(number), "WORKING");
    Set(std::string("set history_clock ") + roll);
    EXPECT_EQ(StatusOf(number), "EXPIRED");
    EXPECT_EQ(Text(ListRow(number), 106, 20), "失効");
  }
  // The body of the next packet of `code` among the following few.
  std::string NextOf(int code) {
    for (int i = 0; i < 8; ++i)
      if (const Packet p = client_->Next(); p.code() == code) return p.body();
    return std::string();
  }
  // The swap list (6068) of the OTC market's pairs in this month of the
  // peer's clock.
  std::string SwapList(std::initializer_list<const char*> pairs) {
    std::string request;
    for (const char* pair : pairs) {
      std::string entry(20, '\0');
      entry[0] = '2';
      PutText(entry, 1, pair);
      request += entry;
    }
    client_->Send(6068, 42, request);
    return NextOf(6068);
  }
  static int64_t Int64At(const std::string& b, size_t at) {
    int64_t v = 0;
    if (at + 8 <= b.size()) std::memcpy(&v, b.data() + at, 8);
    return v;
  }
  // The text of a refusal, between its markers.
  static std::string RefusalText(const Packet& p) {
    const std::string b = p.body();
    const size_t from = b.find("<MESSAGE>"), to = b.find("</MESSAGE>");
    if (from == std::string::npos || to == std::string::npos) return "(no message) " + b;
    return b.substr(from + 9, to - from - 9);
  }
};

// A good-till-date order (time in force "3" or "8" with a full date) works
// through the trading day of its date on the peer's clock, a day order
// (time in force "1") through the trading day it was taken on; the trading
// day rolls at 07:00 Japan time. Then it is expired: the order list and
// the VMOTC order history show it as 失効 (status 10) without cancel or
// amend, it no longer fills or can be cancelled, and the leg waiting for
// it goes with it. Orders without a date are not touched. An order whose
// date has already ended is refused.
TEST_F(Desk, AGoodTillDateOrderExpiresWhenItsDateHasEnded) {
  Set("set history_clock 20270110 090000");
  struct Case {
    const char* what;
    int code;
    const char* tif;
    const char* date;
    bool expires;
    std::string number = {}, waiting = {};
  } cases[] = {{"VMOTC single of type GTD", 8171, "8", "20270110", true},
               {"VMOTC single with a date", 8171, "3", "20270110", true},
               {"VMOTC single of a later date", 8171, "3", "20270111", false},
               {"VMOTC IFD with a date", 8181, "3", "20270110", true},
               {"standard order without a date", 8161, "3", nullptr, false},
               {"standard day order", 8161, "1", nullptr, true},
               {"VMOTC day order", 8171, "1", nullptr, true}};
  for (Case& c : cases) {
    std::string r;
    if (c.code == 8171) {
      r = QwtSingle("1", "1", "10000", "1.000", c.tif);
      if (c.date) PutText(r, 288, c.date);
    } else if (c.code == 8181) {
      r = Header(648);
      QwtLeg(r, 162, "4", "2", "1", "1", "10000", "1.000", "", c.tif, c.date);
      QwtLeg(r, 324, "4", "2", "2", "2", "", "999.000", "", "3");
    } else {
      r = Leg(268, "USD/JPY", "1", 2, "2", "1.000");
      PutText(r, 214, c.tif);
    }
    const Packet placed = CheckAndExecute(c.code, r);
    ASSERT_EQ(placed.errNo(), 0) << c.what << ": " << RefusalText(placed);
    c.number = Text(placed.body(), 0, 20);
    if (c.code == 8181) {
      for (const std::string& line : Dump("orders"))
        if (line.find(" WAITING ") != std::string::npos) c.waiting = line.substr(6, 9);
      ASSERT_FALSE(c.waiting.empty()) << c.what << ": the closing leg waits";
    }
  }

  // After midnight the hours before 07:00 still belong to the trading day.
  Set("set history_clock 20270111 065959");
  for (const Case& c : cases) EXPECT_EQ(StatusOf(c.number), "WORKING") << c.what << ": its trading day has not ended";

  Set("set history_clock 20270111 070000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StatusOf(c.number), c.expires ? "EXPIRED" : "WORKING");
    const std::string row = ListRow(c.number);
    ASSERT_FALSE(row.empty()) << "listed, expired or not";
    EXPECT_EQ(Text(row, 104, 2), c.expires ? "10" : "2");
    EXPECT_EQ(Text(row, 106, 20), c.expires ? "失効" : "注文中");
    EXPECT_EQ(row.substr(0, 2), c.expires ? std::string("00") : std::string("11")) << "cancel and amend allowed";
    if (!c.waiting.empty()) {
      EXPECT_EQ(StatusOf(c.waiting), "EXPIRED") << "the leg waiting for it";
    }
    if (!c.expires) continue;
    bool inHistory = false;
    for (const std::string& h : PageOf(Ask(8601, Paged(168, 1)), 299).records)
      if (Text(h, 0, 20) == c.number) inHistory = Text(h, 119, 20) == "失効";
    EXPECT_TRUE(inHistory) << "the VMOTC order history shows it expired";
    std::string cancel = Header(163);
    PutText(cancel, 138, "00001");
    PutText(cancel, 143, c.number);
    EXPECT_EQ(Text(Ask(8561, cancel).body(), 138, 4), "0000") << "nothing left to cancel";
    ASSERT_TRUE(peer_->Command("push fill " + c.number));
    std::string told = peer_->NextLine();
    while (!told.empty() && told.rfind("FILLED ", 0) != 0 && told.rfind("NOFILL ", 0) != 0) told = peer_->NextLine();
    EXPECT_EQ(told, "NOFILL " + c.number) << "an expired order never fills";
    ASSERT_TRUE(peer_->Expect("OK push fill " + c.number));
  }

  // A date that has ended already is refused at the check.
  std::string late = QwtSingle("1", "1", "10000", "1.000", "3");
  PutText(late, 288, "20270110");
  const Packet refused = Ask(8171, late);
  EXPECT_EQ(refused.errNo(), 2001);
  EXPECT_EQ(RefusalText(refused), "有効期限（2027/01/10）を過ぎています");
}

// A day order works through the trading day it was taken on, which runs
// from 07:00 Japan time to 07:00 the next morning: one taken in the small
// hours belongs to the day before and expires at that morning's roll.
TEST_F(Desk, ADayOrderExpiresWhenItsTradingDayEnds) {
  struct Case {
    const char* what;
    const char* taken;      // the peer's clock when it is placed
    const char* lastTick;   // the last moment it still works
    const char* roll;       // the moment it expires
  } cases[] = {{"taken in the day", "20270112 090000", "20270113 065959", "20270113 070000"},
               {"taken before the morning's roll", "20270114 063000", "20270114 065959", "20270114 070000"},
               {"taken at the roll", "20270115 070000", "20270116 065959", "20270116 070000"},
               {"taken late at night", "20270116 235959", "20270117 065959", "20270117 070000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string r = Leg(268, "USD/JPY", "1", 1, "2", "1.000");
    PutText(r, 214, "1");
    ExpectLapse(8161, r, c.taken, c.lastTick, c.roll);
  }
}

// A week order (time in force "2") works through the last trading day of
// the week it was taken in, its Friday: it expires at Saturday's 07:00
// roll. A Saturday or Sunday, and the hours of Monday before its roll,
// belong to the trading week that follows.
TEST_F(Desk, AWeekOrderExpiresWhenItsTradingWeekEnds) {
  struct Case {
    const char* what;
    int code;
    const char* taken;     // the peer's clock when it is placed
    const char* lastTick;  // the last moment it still works
    const char* roll;      // the moment it expires
  } cases[] = {{"taken on a Wednesday", 8161, "20270113 090000", "20270116 065959", "20270116 070000"},
               {"taken on Monday before its roll", 8161, "20270111 063000", "20270116 065959", "20270116 070000"},
               {"taken on Friday night", 8161, "20270115 235959", "20270116 065959", "20270116 070000"},
               {"taken at Saturday's roll", 8161, "20270116 070000", "20270123 065959", "20270123 070000"},
               {"taken on a Sunday", 8161, "20270117 120000", "20270123 065959", "20270123 070000"},
               {"VMOTC single, taken on a Thursday", 8171, "20270121 100000", "20270123 065959", "20270123 070000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string r;
    if (c.code == 8171) {
      r = QwtSingle("1", "1", "10000", "1.000", "2");
    } else {
      r = Leg(268, "USD/JPY", "1", 1, "2", "1.000");
      PutText(r, 214, "2");
    }
    ExpectLapse(c.code, r, c.taken, c.lastTick, c.roll);
  }
}

// The seeded book ("--book") rests until it fills or is cancelled: its
// orders carry no date and outlive every roll, so a session that runs
// across 07:00 Japan time sees the same book.
class SeededDesk : public Desk {
 protected:
  void SetUp() override {
    Start({"--seed", "5", "--key-tail", "TAILtail", "--book", "6,0"});
    client_ = std::make_unique<Client>(port_);
    ASSERT_TRUE(client_->connected());
    LogIn(*client_);
  }
};

TEST_F(SeededDesk, TheSeededOrdersOutliveEveryRoll) {
  for (const char* clock : {"20270102 070000", "20270109 070000", "20271231 235959"}) {
    Set(std::string("set history_clock ") + clock);
    const Page list = PageOf(Ask(8361, Paged(164, 1)), 318);
    ASSERT_EQ(list.count, 6) << clock;
    for (const std::string& row : list.records) {
      EXPECT_EQ(Text(row, 106, 20), "注文中") << clock << " " << Text(row, 2, 20);
      EXPECT_EQ(Text(row, 101, 3), "3") << clock << " " << Text(row, 2, 20) << ": no date";
    }
  }
}

// One cancel ends an OCO: cancelling either order of the pair cancels the
// other as well, and a settlement's held quantity is free again, once.
TEST_F(Desk, CancellingOneOrderOfAnOcoCancelsBoth) {
  struct Case {
    const char* what;
    bool settles;      // an OCO settlement (8179) or a new OCO order (8182)
    bool cancelFirst;  // the limit (first) or the stop (second) is cancelled
  } cases[] = {{"the limit of an OCO settlement", true, true},
               {"the stop of an OCO settlement", true, false},
               {"the limit of an OCO order", false, true},
               {"the stop of an OCO order", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string position, first;
    if (c.settles) {
      Order("USD/JPY", "1", 5);
      position = NewestPosition();
      // A sell limit and a sell stop the bid reaches neither of.
      first = Text(CheckAndExecute(8179, OcoSettlement(position, "3", "5", "999.000", "1.000")).body(), 0, 20);
      EXPECT_EQ(Text(PositionRow(position), 48, 10), "0") << "the pair holds the whole position";
    } else {
      // A buy limit and a buy stop the ask reaches neither of.
      std::string oco = Header(648);
      QwtLeg(oco, 162, "11", "2", "1", "1", "10000", "1.000");
      QwtLeg(oco, 324, "12", "3", "1", "1", "", "", "999.000");
      first = Text(CheckAndExecute(8182, oco).body(), 0, 20);
    }
    std::vector<std::string> working;
    for (const std::string& line : Dump("orders"))
      if (line.find(" WORKING ") != std::string::npos) working.push_back(line.substr(6, 9));
    ASSERT_EQ(working.size(), 2u) << "the two orders of the pair work";
    ASSERT_EQ(working[0], first);
    std::string cancel = Header(174);
    PutText(cancel, 150, "0001");
    PutText(cancel, 154, c.cancelFirst ? working[0] : working[1]);
    ASSERT_EQ(Ask(8066, cancel).errNo(), 0);
    EXPECT_EQ(StatusOf(working[0]), "CANCELLED");
    EXPECT_EQ(StatusOf(working[1]), "CANCELLED") << "the other order of the pair";
    EXPECT_TRUE(ListRow(working[0]).empty() && ListRow(working[1]).empty()) << "neither is listed";
    if (!c.settles) continue;
    EXPECT_EQ(Text(PositionRow(position), 48, 10), "5") << "the whole position is free again";
    EXPECT_EQ(CheckAndExecute(8163, SettleRecord("USD/JPY", "2", 5, {position})).errNo(), 0);
    EXPECT_TRUE(PositionRow(position).empty());
  }
}

// The cancel-all (8078, one phase) cancels every working order of the
// login in its market, with the legs waiting for them, and nothing of
// another market; it is answered without an error, also when nothing is
// left to cancel.
TEST_F(Desk, TheCancelAllCancelsEveryWorkingOrderOfItsMarket) {
  // A buy limit no ask reaches in market 3, and an IFD of market 2 whose
  // second leg waits for its first.
  const std::string limit = Order("USD/JPY", "1", 1, "2", "1.000");
  std::string ifd = Header(648);
  PutText(ifd, 41, "2");
  QwtLeg(ifd, 162, "4", "2", "1", "1", "10000", "1.000");
  QwtLeg(ifd, 324, "4", "2", "2", "2", "", "999.000");
  const std::string first = Text(CheckAndExecute(8181, ifd).body(), 0, 20);
  std::vector<std::string> ifdLegs;
  for (const std::string& line : Dump("orders"))
    if (line.find(" WAITING ") != std::string::npos || line.substr(6, 9) == first) ifdLegs.push_back(line.substr(6, 9));
  ASSERT_EQ(ifdLegs.size(), 2u) << "the IFD's two legs";
  struct Case {
    const char* market;
    std::vector<std::string> cancelled, working;  // after the cancel-all
  } cases[] = {{"2", {ifdLegs[0], ifdLegs[1]}, {limit}}, {"3", {ifdLegs[0], ifdLegs[1], limit}, {}}, {"3", {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("market ") + c.market);
    std::string all = Header(150);
    PutText(all, 41, c.market);
    const Packet p = Ask(8078, all);
    EXPECT_EQ(p.code(), 8078);
    EXPECT_EQ(p.errNo(), 0);
    for (const std::string& number : c.cancelled) EXPECT_EQ(StatusOf(number), "CANCELLED") << number;
    for (const std::string& number : c.working) EXPECT_EQ(StatusOf(number), "WORKING") << number;
  }
}

// The lists carry the status codes the FX client's status table reads:
// 2 注文中 for a working order, 9 待機中 for a leg that waits for its first
// leg, in the order list, its detail, the amend inquiry, the VMOTC amend
// detail and the VMOTC cancel check; the OTC broker's order list, which
// carries a text only, says what the table says for that code.
TEST_F(Desk, ListedOrdersCarryTheClientsStatusCodes) {
  std::string ifd = Header(648);
  QwtLeg(ifd, 162, "4", "2", "1", "1", "10000", "1.000");
  QwtLeg(ifd, 324, "4", "2", "2", "2", "", "999.000");
  const std::string first = Text(CheckAndExecute(8181, ifd).body(), 0, 20);
  std::string amend = Header(158);
  PutText(amend, 138, first);
  const std::string legs = Ask(8816, amend).body();
  std::string detail = Header(158);
  PutText(detail, 138, first);
  const std::string detailRecord = Ask(8362, detail).body();
  std::string cancel = Header(163);
  PutText(cancel, 138, "00001");
  PutText(cancel, 143, first);
  const std::string check = Ask(8817, cancel).body();
  const std::string inquiry = Ask(8461, amend).body();
  // The OTC broker's order list (8603): 389-byte rows from 220.
  const std::string otcList = Ask(8603, Paged(226, 1)).body();
  const std::string otcRow = otcList.size() >= 220 + 389 ? otcList.substr(220, 389) : "";
  struct Case {
    const char* where;
    std::string code;
    const char* expected;
  } cases[] = {{"order list", Text(ListRow(first), 104, 2), "2"},
               {"order list text", Text(ListRow(first), 106, 20), "注文中"},
               {"order detail", Text(detailRecord, 181 + 122, 2), "2"},
               {"amend detail, first leg", Text(legs, 158 + 185, 20), "2"},
               {"amend detail, waiting leg", Text(legs, 158 + 275 + 185, 20), "9"},
               {"cancel check", Text(check, 142 + 123, 20), "2"},
               {"amend inquiry, first leg", Text(inquiry, 299, 20), "2"},
               {"amend inquiry, waiting leg", Text(inquiry, 434, 20), "9"},
               {"OTC order list, its number", Text(otcRow, 4, 20), first.c_str()},
               {"OTC order list text", Text(otcRow, 109, 20), "注文中"}};
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected) << c.where;
}

// News, notices, the rate board's months and swaps and the quotes' times
// are stamped on the peer's clock, as its orders are.
TEST_F(Desk, EveryRecordIsStampedOnThePeersClock) {
  Set("set history_clock 20270110 083015");
  client_->Send(7516, 41, std::string(20, '\0'));
  client_->Send(7511, 42, std::string(20, '\0'));
  auto next = [&](int code) {
    for (int i = 0; i < 8; ++i)
      if (const Packet p = client_->Next(); p.code() == code) return p.body();
    return std::string("(no ") + std::to_string(code) + ")";
  };
  // Requests are handled in order: the answer to this one shows the
  // registrations are in before the notices are pushed.
  client_->Send(6048, 43, std::string(20, '\0'));
  const std::string months = next(6048);
  Set("push notice alarm 4");
  const std::string alarm = next(7516);
  Set("push notice news 1 2 N9 A new headline");
  const std::string news = next(7511);
  std::string pairs(20, '\0');
  PutText(pairs, 1, "USD/JPY");
  client_->Send(6068, 44, pairs);
  const std::string swaps = next(6068);
  std::string topic(32, '\0');
  PutText(topic, 0, "3USD/JPY");
  client_->Send(2704, 45, topic);
  const std::string quote = next(2704);
  auto int32At = [](const std::string& b, size_t at) {
    int32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return std::to_string(v);
  };
  struct Case {
    const char* what;
    std::string stamped;
    const char* expected;
  } cases[] = {{"the alarm notice", Text(alarm, 26, 20), "2027/01/10 08:30:15"},
               {"the news notice", Text(news, 135, 20), "2027/01/10 08:30:15"},
               {"the swap months, this month first", int32At(months, 4), "20270101"},
               {"the swap rows: one a day so far", int32At(swaps, 92), "10"},
               {"the last swap row", int32At(swaps, 96 + 9 * 100), "20270110"},
               {"the quote's time", Text(quote, 80, 8), "08:30:15"}};
  for (const Case& c : cases) EXPECT_EQ(c.stamped, c.expected) << c.what;
}

// The swap of a pair is one figure a day, per 10,000 currency units in
// yen: the OTC rate list (2720, in thousandths) and its real-time record
// (7432) give today's, the swap list (6068, in ten-thousandths) one a day,
// and its row of today is the rate list's figure.
TEST_F(Desk, TheRateListsAndTheSwapListGiveTheSameSwap) {
  Set("set history_clock 20270110 083015");
  Set("set market2 otc");
  std::string otc(20, '\0');
  otc[0] = '2';
  client_->Send(2720, 41, otc);
  const std::string list = NextOf(2720);
  const char* pairs[] = {"USD/JPY", "EUR/JPY", "EUR/USD"};
  const std::string swaps = SwapList({pairs[0], pairs[1], pairs[2]});
  ASSERT_GE(swaps.size(), 96u + 10 * 100) << "a row a day to the 10th";
  const std::string today = swaps.substr(96 + 9 * 100, 100), before = swaps.substr(96 + 8 * 100, 100);
  int32_t date = 0;
  std::memcpy(&date, today.data(), 4);
  ASSERT_EQ(date, 20270110);
  for (size_t j = 0; j < 3; ++j) {
    std::string row;
    for (size_t at = 4; at + 100 <= list.size(); at += 100)
      if (Text(list, at + 1, 10) == pairs[j]) row = list.substr(at, 100);
    ASSERT_FALSE(row.empty()) << pairs[j];
    const int64_t buy = Int64At(row, 84), sell = Int64At(row, 92);
    EXPECT_GT(buy, 0) << pairs[j];
    EXPECT_LT(sell, -buy) << pairs[j] << ": the sold side pays more than the bought side earns";
    EXPECT_EQ(buy % 10, 0) << pairs[j] << ": whole hundredths of a yen, as the swap list shows them";
    EXPECT_EQ(Int64At(today, 4 + 24 * j), buy * 10) << pairs[j] << ": the swap list's bought swap of today";
    EXPECT_EQ(Int64At(today, 12 + 24 * j), sell * 10) << pairs[j] << ": the swap list's sold swap of today";
    EXPECT_NE(Int64At(before, 4 + 24 * j), buy * 10) << pairs[j] << ": the day before its own figure";
    std::string key(20, '\0');
    key[0] = '2';
    PutText(key, 1, pairs[j]);
    client_->Send(7432, 43 + static_cast<int>(j), key);
    const std::string record = NextOf(7432);
    EXPECT_EQ(Int64At(record, 108), buy) << pairs[j] << ": the real-time record's bought swap";
    EXPECT_EQ(Int64At(record, 116), sell) << pairs[j] << ": the real-time record's sold swap";
  }
}

// A position held over the 07:00 Japan-time roll takes the day swap of its
// pair for the trading day that ended (the swap list's figure of that day,
// per 10,000 currency units, bought or sold), in whole yen with the
// fraction kept for later rolls; the position list shows it. Setting the
// clock back adds nothing, and a roll is added once.
TEST_F(Desk, APositionHeldOverTheRollTakesItsDaySwap) {
  Set("set market2 otc");
  Set("set history_clock 20270131 120000");
  const std::string swaps = SwapList({"USD/JPY", "EUR/USD"});
  ASSERT_GE(swaps.size(), 96u + 31 * 100) << "a row a day of January";
  // The swap list's figure (ten-thousandths of a yen) of pair j on day d.
  auto figure = [&](size_t j, int day, bool bought) {
    return Int64At(swaps, 96 + static_cast<size_t>(day - 1) * 100 + (bought ? 4 : 12) + 24 * j);
  };
  Set("set history_clock 20270112 090000");
  Order("USD/JPY", "1", 3);
  const std::string bought = NewestPosition();
  Order("EUR/USD", "2", 2);
  const std::string sold = NewestPosition();
  auto listedSwap = [&](const std::string& number) {
    for (const std::string& row : PageOf(Ask(8365, Paged(174, 1)), 266).records)
      if (Text(row, 10, 20) == number) return Text(row, 78, 15);
    return std::string("(not listed)");
  };
  // The whole yen of `units` ten-thousands over the days 12 to 11 + days.
  auto due = [&](size_t j, bool side, long units, int days) {
    int64_t sum = 0;
    for (int day = 12; day < 12 + days; ++day) sum += figure(j, day, side);
    return std::to_string(sum * units / 10000);
  };
  struct Case {
    const char* clock;
    int days;  // the rolls passed since the positions opened
  } cases[] = {{"20270113 065959", 0}, {"20270113 070000", 1}, {"20270115 070000", 3},
               {"20270114 120000", 3}, {"20270115 235959", 3}, {"20270116 070001", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    Set(std::string("set history_clock ") + c.clock);
    EXPECT_EQ(listedSwap(bought), due(0, true, 3, c.days)) << "bought USD/JPY, 30,000";
    EXPECT_EQ(listedSwap(sold), due(1, false, 2, c.days)) << "sold EUR/USD, 20,000";
  }
  EXPECT_GT(std::atol(listedSwap(bought).c_str()), 0);
  EXPECT_LT(std::atol(listedSwap(sold).c_str()), 0);
}

// A resting limit or stop settlement holds the quantity it would close:
// the position list's free quantity and the settlement inquiry's quantity
// drop by it while it rests, a second settlement beyond what remains is
// refused, and cancelling the resting one frees its quantity again. The two
// orders of an OCO settlement hold it once.
TEST_F(Desk, ARestingSettlementHoldsItsQuantity) {
  struct Case {
    const char* what;
    bool oco;
    long second;  // the second settlement's quantity, of a position of 5 with 3 held
    const char* refusal;
  } cases[] = {{"what remains", false, 2, nullptr},
               {"one more than remains", false, 3, "決済数量が決済可能数量（2）を超えています（建玉数量5のうち3は決済注文中）"},
               {"the whole position", false, 5, "決済数量が決済可能数量（2）を超えています（建玉数量5のうち3は決済注文中）"},
               {"what remains beside an OCO settlement", true, 2, nullptr},
               {"beyond what an OCO settlement leaves", true, 3,
                "決済数量が決済可能数量（2）を超えています（建玉数量5のうち3は決済注文中）"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Order("USD/JPY", "1", 5);
    const std::string position = NewestPosition();
    std::string resting;
    if (c.oco) {
      // A sell limit and a sell stop the bid reaches neither of.
      const std::string oco = OcoSettlement(position, "3", "3", "999.000", "1.000");
      resting = Text(CheckAndExecute(8179, oco).body(), 0, 20);
    } else {
      std::string limit = SettleRecord("USD/JPY", "2", 3, {position});
      PutText(limit, 187, "2");
      PutText(limit, 194, "999.000");
      resting = Text(CheckAndExecute(8163, limit).body(), 0, 20);
    }
    ASSERT_EQ(StatusOf(resting), "WORKING");

    const std::string row = PositionRow(position);
    EXPECT_EQ(Text(row, 38, 10), "5") << "the position itself";
    EXPECT_EQ(Text(row, 48, 10), "2") << "what is free to settle";
    std::string inquiry = Header(175);
    PutText(inquiry, 150, "00001");
    PutText(inquiry, 155, position);
    EXPECT_EQ(Text(Ask(8376, inquiry).body(), 143 + 95, 10), "2") << "the settlement screen's quantity";

    const std::string second = SettleRecord("USD/JPY", "2", c.second, {position});
    const Packet checked = Ask(8163, second);
    if (c.refusal) {
      EXPECT_EQ(checked.errNo(), 2001);
      EXPECT_EQ(RefusalText(checked), c.refusal);
    } else {
      ASSERT_EQ(checked.errNo(), 0) << RefusalText(checked);
      ASSERT_EQ(Ask(8063, second).errNo(), 0);
    }
    const long left = 5 - (c.refusal ? 0 : c.second);

    // Cancelled (both orders of an OCO), the resting settlement frees what
    // it held.
    std::vector<std::string> working;
    for (const std::string& line : Dump("orders"))
      if (line.find(" WORKING ") != std::string::npos) working.push_back(line.substr(6, 9));
    ASSERT_EQ(working.size(), c.oco ? 2u : 1u);
    std::string cancel = Header(154 + 20 * working.size());
    PutText(cancel, 150, "000" + std::to_string(working.size()));
    for (size_t i = 0; i < working.size(); ++i) PutText(cancel, 154 + 20 * i, working[i]);
    ASSERT_EQ(Ask(8066, cancel).errNo(), 0);
    EXPECT_EQ(Text(PositionRow(position), 48, 10), std::to_string(left));
    const std::string rest = SettleRecord("USD/JPY", "2", left, {position});
    EXPECT_EQ(CheckAndExecute(8163, rest).errNo(), 0) << "all that is left settles";
    EXPECT_TRUE(PositionRow(position).empty());
  }
}

// The refusals say in Japanese what is wrong, in Shift-JIS as the records
// carry text (the order classes travel as UTF-8, which the peer converts
// them to: a text that was not Shift-JIS would not survive), with the
// values they name.
TEST_F(Desk, RefusalsSayInJapaneseWhatIsWrong) {
  Order("USD/JPY", "1", 1);
  std::string stranger = Leg(268, "USD/JPY", "1", 1, "1");
  PutText(stranger, 0, std::string("someone\0\0", 9));
  std::string badQty = Leg(268, "USD/JPY", "1", 1, "1");
  PutText(badQty, 177, "1x");
  std::string moved = Leg(268, "USD/JPY", "1", 1, "2", "1.000");
  PutText(moved, 162, "2");
  PutText(moved, 214, "7");
  std::string noOrder = Header(158);
  PutText(noOrder, 138, "O00000099");
  std::string noSymbol = Leg(268, "", "1", 1, "1");
  std::string zeroQwt = QwtSingle("1", "1", "0", "1.000", "1");
  struct Case {
    const char* what;
    int code;
    std::string record;
    std::string text;  // the whole refusal, or its start when it ends in "*"
  } cases[] = {
      {"another user's order", 8161, stranger, "ログインしていません。再度ログインしてください"},
      {"a quantity not in digits", 8161, badQty, "注文数量が正しくありません"},
      {"no pair", 8161, noSymbol, "通貨ペアが指定されていません"},
      {"a pair the desk does not deal", 8161, Leg(268, "AB/CD", "1", 1, "1"), "通貨ペア（AB/CD）はお取り扱いしていません"},
      {"a quantity of 0", 8161, Leg(268, "USD/JPY", "1", 0, "1"), "注文数量は1以上で指定してください"},
      {"a QWT order of quantity 0", 8171, zeroQwt, "注文数量は1以上で指定してください"},
      {"a streaming order the rate moved from", 8161, moved, "レートが変動しました（提示レート1.000、現在レート*"},
      {"a settlement of a position not held", 8163, SettleRecord("USD/JPY", "2", 1, {"P99999999"}),
       "建玉（P99999999）はありません"},
      {"a settlement beyond the position", 8163, SettleRecord("USD/JPY", "2", 4, {"P00000001"}),
       "決済数量が建玉数量（1）を超えています"},
      {"an execution never checked", 8061, Leg(268, "USD/JPY", "2", 7, "1"),
       "確認済みの注文がありません。もう一度注文してください"},
      {"the amend inquiry of no order", 8461, noOrder, "注文中の注文（O00000099）はありません"},
  };
  const std::regex english("[A-Za-z]{3,}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Packet p = Ask(c.code, c.record);
    EXPECT_EQ(p.errNo(), 2001);
    const std::string text = RefusalText(p);
    if (c.text.back() == '*') {
      EXPECT_EQ(text.rfind(c.text.substr(0, c.text.size() - 1), 0), 0u) << text;
    } else {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_FALSE(std::regex_search(text, english)) << "no English words: " << text;
  }
}

// The peer's clock is Japan time (UTC+9), whatever the zone of the machine:
// an order list, an execution and a position carry Japan's date even where
// the local date is a day behind. Each order keeps the moment it was
// taken: a later day does not move it.
class DeskInAnotherZone : public Desk {
 protected:
  void SetUp() override {
    // Fifteen hours behind UTC: always the day before Japan's date.
    const char* zone = std::getenv("TZ");
    saved_ = zone ? zone : "";
    hadZone_ = zone != nullptr;
    ::setenv("TZ", "UTC+15", 1);
    Desk::SetUp();
    if (hadZone_) ::setenv("TZ", saved_.c_str(), 1);
    else ::unsetenv("TZ");
  }
  static std::string JapanDate() {
    const std::time_t now = std::time(nullptr) + 9 * 3600;
    std::tm t{};
    gmtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &t);
    return text;
  }
  std::string saved_;
  bool hadZone_ = false;
};

TEST_F(DeskInAnotherZone, RecordsAreStampedWithJapanTime) {
  const std::string before = JapanDate();
  const std::string limit = Order("USD/JPY", "1", 2, "2", "1.000");
  Order("USD/JPY", "1", 3);
  const std::string after = JapanDate();
  auto isToday = [&](const std::string& date) { return date == before || date == after; };
  EXPECT_PRED1(isToday, Text(ListRow(limit), 166, 20)) << "the order date";
  EXPECT_PRED1(isToday, Text(PageOf(Ask(8363, Paged(168, 1)), 200).records.back(), 74, 20)) << "the fill's date";
  EXPECT_PRED1(isToday, Text(PositionRow(NewestPosition()), 93, 20)) << "the position's date";

  Set("set history_clock 20270110 083015");
  const std::string taken = Order("EUR/JPY", "1", 2, "2", "1.000");
  Set("set history_clock 20270112 101500");
  EXPECT_EQ(Text(ListRow(taken), 166, 20), "2027/01/10") << "the day it was taken, not today";
  // The chart's order list: rows of 389 bytes from 220, their count at 216.
  const std::string chart = Ask(8603, ChartOrderList()).body();
  std::string charted;
  for (size_t at = 220; at + 389 <= chart.size(); at += 389)
    if (Text(chart, at + 4, 20) == taken) charted = Text(chart, at + 24, 50);
  EXPECT_EQ(charted, "2027/01/10 08:30:15") << "the chart's order row: the moment it was taken";
}

}  // namespace
