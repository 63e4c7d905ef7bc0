// tradepeer deals as a broker: a good-till-date order keeps its expiry
// date, an amendment reaches every leg it names, limit and stop
// settlements rest until the rate reaches them, the closing legs of IFD
// and IFD-OCO orders settle the position their first leg opened, and a
// streaming order fills at its shown rate or is refused when the rate
// moved beyond its slippage.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BookSession.h"

namespace {

using namespace peertest;

class Dealing : public BookSession {
 protected:
  // The amend detail of the VMOTC broker (8816) of an order.
  std::string AmendDetail(const std::string& number) {
    std::string ask = Header(158);
    PutText(ask, 138, number);
    const Packet p = Ask(8816, ask);
    EXPECT_EQ(p.errNo(), 0) << number;
    return p.body();
  }
  // The open positions of the book, as "dump positions" lines.
  std::vector<std::string> Open() { return Dump("positions"); }
  // The execution list, oldest first.
  std::vector<std::string> Executions() { return PageOf(Ask(8363, Paged(168, 1)), 200).records; }
  // A price text moved by `units` of its last decimal.
  static std::string Moved(const std::string& price, int units) {
    const size_t dot = price.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(price.size() - dot - 1);
    const double scale = std::pow(10.0, decimals);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, (std::llround(std::atof(price.c_str()) * scale) + units) / scale);
    return text;
  }
};

// The expiry date of a good-till-date order is kept as its request carried
// it (the single order 8171 at 288, the three-leg record's first leg at 241,
// the standard IFD record's legs at 217 and 347) and is reported where the
// lists carry one: the VMOTC amend detail (+25 of each leg block), the
// order list record (186) and the OTC amend detail (211). An amendment that
// names a new expiry date (8180, leg 1 at 281) changes it.
TEST_F(Dealing, AGoodTillDateOrderKeepsItsExpiryDate) {
  // Before every date the orders carry: none of them has expired.
  Set("set history_clock 20270110 120000");
  struct Case {
    int code;
    const char* date;
    const char* secondDate;  // the second leg's, when the record has one
  } cases[] = {{8171, "20270115", nullptr}, {8181, "20270122", nullptr}, {8162, "15", "22"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string r;
    if (c.code == 8171) {
      r = QwtSingle("1", "1", "10000", "100.000", "8");
      PutText(r, 288, c.date);
    } else if (c.code == 8181) {
      r = Header(648);
      QwtLeg(r, 162, "1", "2", "1", "1", "10000", "100.000", "", "8", c.date);
    } else {
      r = Leg(398, "USD/JPY", "1", 10000, "2", "100.000");
      PutText(r, 214, "8");
      PutText(r, 217, c.date);
      SecondLeg(r, "4", "USD/JPY", "10000", "2", "120.000");
      PutText(r, 268 + 76, "8");
      PutText(r, 268 + 79, c.secondDate);
    }
    const Packet placed = CheckAndExecute(c.code, r);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    const std::string detail = AmendDetail(number);
    EXPECT_EQ(Text(detail, 158 + 115, 20), number);
    EXPECT_EQ(Text(detail, 158 + 25, 50), c.date);
    if (c.secondDate) {
      EXPECT_EQ(Text(detail, 158 + 275 + 25, 50), c.secondDate) << "the waiting second leg's own date";
    }
    std::string inquiry = Header(158);
    PutText(inquiry, 138, number);
    EXPECT_EQ(Text(Ask(8461, inquiry).body(), 211, 23), c.date);
    bool listed = false;
    for (const std::string& row : PageOf(Ask(8361, Paged(164, 1)), 318).records)
      if (Text(row, 2, 20) == number) {
        listed = true;
        EXPECT_EQ(Text(row, 186, 20), c.date);
      }
    EXPECT_TRUE(listed);
  }

  // The first order moves its expiry to another date.
  const std::string first = "O00000001";
  std::string amend = QwtAmend(first, "99.000", "8");
  PutText(amend, 281, "20270130");
  ASSERT_EQ(CheckAndExecute(8180, amend).errNo(), 0);
  const std::string detail = AmendDetail(first);
  EXPECT_EQ(Text(detail, 158 + 25, 50), "20270130");
  EXPECT_EQ(Text(detail, 158 + 155, 20), "99.000");
}

// The QWT amend record's legs are 143 bytes apart (152, 295, 438): an
// amendment of an IFD-OCO order's closing legs reaches each of them by the
// order number in its own leg, with that leg's prices and expiry.
TEST_F(Dealing, TheQwtAmendmentReachesEachLegItNames) {
  std::string r = Header(648);
  QwtLeg(r, 162, "13", "2", "1", "1", "10000", "100.000");
  QwtLeg(r, 324, "13", "2", "2", "2", "", "120.000", "", "3");
  QwtLeg(r, 486, "13", "3", "2", "2", "10000", "", "90.000", "3");
  const Packet placed = CheckAndExecute(8183, r);
  ASSERT_EQ(placed.errNo(), 0);
  const std::string number = Text(placed.body(), 0, 20);
  std::string detail = AmendDetail(number);
  const std::string limit = Text(detail, 158 + 275 + 115, 20), stop = Text(detail, 158 + 550 + 115, 20);
  ASSERT_FALSE(limit.empty()) << "the closing limit is the order's second leg";
  ASSERT_FALSE(stop.empty()) << "the closing stop is its third";
  EXPECT_EQ(Text(detail, 158 + 275 + 155, 20), "120.000");
  EXPECT_EQ(Text(detail, 158 + 550 + 235, 40), "90.000");

  std::string amend = Header(581);
  auto amendLeg = [&](size_t at, const std::string& legNumber, const std::string& price, const std::string& trigger,
                      const std::string& expireType) {
    AmendLeg(amend, at, "13", "", "", "", legNumber);
    PutText(amend, at + 52, price);
    PutText(amend, at + 96, trigger);
    PutText(amend, at + 116, expireType);
  };
  amendLeg(152, number, "101.000", "", "");
  PutText(amend, 152 + 15, "10000");
  amendLeg(295, limit, "121.000", "", "8");
  PutText(amend, 295 + 129, "20270205");
  amendLeg(438, stop, "", "89.500", "");
  ASSERT_EQ(CheckAndExecute(8180, amend).errNo(), 0);
  detail = AmendDetail(number);
  EXPECT_EQ(Text(detail, 158 + 155, 20), "101.000");
  EXPECT_EQ(Text(detail, 158 + 275 + 155, 20), "121.000");
  EXPECT_EQ(Text(detail, 158 + 275 + 95, 20), "8");
  EXPECT_EQ(Text(detail, 158 + 275 + 25, 50), "20270205");
  EXPECT_EQ(Text(detail, 158 + 550 + 235, 40), "89.500");
  EXPECT_EQ(Text(detail, 158 + 95, 20), "1") << "the first leg's expiry kind is untouched";

  // A second leg that is not the order's own is refused.
  std::string other = amend;
  PutText(other, 295 + 32, std::string(20, '\0'));
  PutText(other, 295 + 32, "O00000099");
  EXPECT_EQ(Ask(8180, other).errNo(), 2001);
}

// A limit or stop settlement rests until the streamed rate reaches it, as a
// new limit or stop does; one the market has already gone beyond as it is
// booked (a sell limit below the bid, a sell stop above it) settles at
// once at the bid, as a trading server fills it, never at its own price.
TEST_F(Dealing, LimitAndStopSettlementsRestUntilTheRateReachesThem) {
  struct Case {
    const char* what;
    const char* type;
    const char* price;  // the limit at 194 or, for a stop, the trigger at 246
    bool beyond;        // the market is beyond it: it fills at once
  } cases[] = {{"a limit below the bid", "2", "1.000", true},
               {"a limit above the bid", "2", "999.000", false},
               {"a stop above the bid", "3", "999.000", true},
               {"a stop below the bid", "3", "1.000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Order("USD/JPY", "1", 2);
    const std::vector<std::string> before = Open();
    ASSERT_FALSE(before.empty());
    const std::string position = Text(PageOf(Ask(8365, Paged(174, 1)), 266).records.back(), 10, 20);
    std::string settle = SettleRecord("USD/JPY", "2", 2, {position});
    PutText(settle, 187, c.type);
    PutText(settle, c.type[0] == '3' ? 246 : 194, c.price);
    const std::string bid = Streamed("USD/JPY").bid;
    const Packet placed = CheckAndExecute(8163, settle);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    EXPECT_EQ(StatusOf(number), c.beyond ? "FILLED" : "WORKING");
    EXPECT_EQ(Open().size(), before.size() - (c.beyond ? 1 : 0));
    if (c.beyond) {
      const std::string last = Executions().back();
      EXPECT_EQ(Text(last, 37, 7), "決済");
      EXPECT_EQ(Text(last, 54, 20), bid) << "at the market";
      EXPECT_EQ(Text(last, 94, 40), position);
      continue;
    }
    bool listed = false;
    for (const std::string& row : PageOf(Ask(8361, Paged(164, 1)), 318).records)
      listed = listed || Text(row, 2, 20) == number;
    EXPECT_TRUE(listed) << "the resting settlement is in the order list";
    StepTheRates();
    EXPECT_EQ(StatusOf(number), "WORKING");
    EXPECT_EQ(Open().size(), before.size());
  }

  // A resting settlement whose position a settle-all closed first (another
  // settlement of what it holds is refused) has nothing left to close: it
  // is cancelled when it fills.
  Order("EUR/JPY", "1", 1);
  const std::string position = Text(PageOf(Ask(8365, Paged(174, 1)), 266).records.back(), 10, 20);
  std::string limit = SettleRecord("EUR/JPY", "2", 1, {position});
  PutText(limit, 187, "2");
  PutText(limit, 194, "999.000");
  const std::string resting = Text(CheckAndExecute(8163, limit).body(), 0, 20);
  ASSERT_EQ(Ask(8163, SettleRecord("EUR/JPY", "2", 1, {position})).errNo(), 2001);
  ASSERT_EQ(Ask(8067, Header(150)).errNo(), 0);
  ASSERT_TRUE(Open().empty());
  const size_t fills = Executions().size();
  ASSERT_TRUE(peer_->Command("push fill " + resting));
  ASSERT_TRUE(peer_->Expect("OK push fill " + resting));
  EXPECT_EQ(StatusOf(resting), "CANCELLED");
  EXPECT_EQ(Executions().size(), fills) << "no second settlement of the same position";
}

// The closing leg of an IFD order starts working when the first leg fills
// and settles the position that leg opened (no new position of the other
// side); of an IFD-OCO order the limit or the stop that the rate reaches
// settles it and the other is cancelled.
TEST_F(Dealing, TheClosingLegsOfAnIfdSettleThePositionItsFirstLegOpened) {
  struct Case {
    const char* what;
    int code;
    const char* firstType;   // "1" market, "2" a limit that rests until it is filled
    const char* limit;       // the closing limit (sell: reached when at most the bid)
    const char* stop;        // the closing stop (sell: reached when at least the bid)
  } cases[] = {{"IFD, market then limit", 8162, "1", "1.000", nullptr},
               {"IFD, limit then limit", 8162, "2", "1.000", nullptr},
               {"IFD with an OCO closing leg, the stop reached", 8162, "1", "999.000", "999.000"},
               {"IFD with an OCO closing leg, the limit reached", 8162, "1", "1.000", "1.000"},
               {"QWT IFD, market then limit", 8181, "1", "1.000", nullptr},
               {"QWT IFD-OCO, the limit reached", 8183, "1", "1.000", "1.000"},
               {"QWT IFD-OCO, the stop reached", 8183, "1", "999.000", "999.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t openBefore = Open().size();
    const bool oco = c.stop != nullptr;
    std::string r;
    const char* firstPrice = c.firstType[0] == '2' ? "1.000" : "";  // a buy limit below the ask rests
    if (c.code == 8162) {
      r = Leg(398, "USD/JPY", "1", 3, c.firstType, firstPrice);
      PutText(r, 162, oco ? "13" : "4");
      SecondLeg(r, oco ? "13" : "4", "USD/JPY", "3", "2", c.limit);
      if (oco) PutText(r, 268 + 108, c.stop);
    } else {
      r = Header(648);
      const char* method = c.code == 8183 ? "13" : "4";
      QwtLeg(r, 162, method, c.firstType, "1", "1", "3", firstPrice);
      QwtLeg(r, 324, method, "2", "2", "2", "", c.limit);
      if (oco) QwtLeg(r, 486, method, "3", "2", "2", "3", "", c.stop);
    }
    const Packet placed = CheckAndExecute(c.code, r);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string first = Text(placed.body(), 0, 20);
    if (c.firstType[0] == '2') {
      EXPECT_EQ(Open().size(), openBefore);
      ASSERT_TRUE(peer_->Command("push fill " + first));  // the first leg's limit fills
      ASSERT_TRUE(peer_->Expect("OK push fill " + first));
    }
    ASSERT_EQ(StatusOf(first), "FILLED");
    ASSERT_EQ(Open().size(), openBefore + 1);
    const std::string opened = Text(PageOf(Ask(8365, Paged(174, 1)), 266).records.back(), 10, 20);

    StepTheRates();  // the closing leg the rate reaches fills
    EXPECT_EQ(Open().size(), openBefore) << "the opened position is settled, no new one opened";
    const std::string last = Executions().back();
    EXPECT_EQ(Text(last, 37, 7), "決済");
    EXPECT_EQ(Text(last, 94, 40), opened);
    EXPECT_EQ(Text(last, 44, 10), "3");
    // The market had gone beyond the leg (a sell limit far below the bid,
    // a sell stop far above it): it fills at the bid, not at its own price.
    EXPECT_EQ(Text(last, 54, 20), Streamed("USD/JPY").bid);
    // Nothing of the order is left working.
    for (const std::string& line : Dump("orders"))
      if (line.find(" USD/JPY ") != std::string::npos) {
        EXPECT_EQ(line.find(" WORKING "), std::string::npos) << line;
        EXPECT_EQ(line.find(" WAITING "), std::string::npos) << line;
      }
  }

  // Cancelling a first leg that has not filled cancels the leg waiting for it.
  std::string r = Leg(398, "EUR/JPY", "1", 1, "2", "100.000");
  PutText(r, 162, "4");
  SecondLeg(r, "4", "EUR/JPY", "1", "2", "200.000");
  const std::string first = Text(CheckAndExecute(8162, r).body(), 0, 20);
  const std::string second = AmendDetail(first).substr(158 + 275 + 115, 20).c_str();
  ASSERT_EQ(StatusOf(second), "WAITING");
  std::string cancel = Header(174);
  PutText(cancel, 150, "0001");
  PutText(cancel, 154, first);
  ASSERT_EQ(Ask(8066, cancel).errNo(), 0);
  EXPECT_EQ(StatusOf(first), "CANCELLED");
  EXPECT_EQ(StatusOf(second), "CANCELLED");
}

// A closing leg the request gives no quantity (the VMOTC broker's IFD and
// IFD-OCO, the OTC IFD left without one) is booked for its first leg's
// quantity, also while it waits for the first leg to fill; one that gives
// its own keeps it.
TEST_F(Dealing, AClosingLegWithoutAQuantityIsForItsFirstLegsQuantity) {
  struct Case {
    const char* what;
    int code;
    const char* secondQty;
    const char* booked;
  } cases[] = {{"VMOTC IFD", 8181, "", "10000"},
               {"VMOTC IFD-OCO", 8183, "", "10000"},
               {"OTC IFD", 8162, "", "10000"},
               {"OTC IFD naming its own", 8162, "4000", "4000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string r;
    if (c.code == 8162) {
      r = Leg(398, "USD/JPY", "1", 10000, "2", "1.000");  // a buy limit below the ask rests
      PutText(r, 162, "4");
      SecondLeg(r, "4", "USD/JPY", c.secondQty, "2", "200.000");
    } else {
      r = Header(648);
      const char* method = c.code == 8183 ? "13" : "4";
      QwtLeg(r, 162, method, "2", "1", "1", "10000", "1.000");
      QwtLeg(r, 324, method, "2", "2", "2", c.secondQty, "200.000");
      if (c.code == 8183) QwtLeg(r, 486, method, "3", "2", "2", "", "", "0.500");
    }
    const std::string first = Text(CheckAndExecute(c.code, r).body(), 0, 20);
    ASSERT_EQ(StatusOf(first), "WORKING");
    int legs = 0;
    for (const Booked& o : BookedOrders()) {
      if (o.status != "WAITING") continue;
      ++legs;
      EXPECT_EQ(o.qty, c.booked) << o.number;
    }
    EXPECT_EQ(legs, c.code == 8183 ? 2 : 1) << "the closing legs wait for the first";
    std::string cancel = Header(174);
    PutText(cancel, 150, "0001");
    PutText(cancel, 154, first);
    ASSERT_EQ(Ask(8066, cancel).errNo(), 0);  // and go with it
  }
}

// The two orders of an OCO pair cancel each other: the VMOTC OCO order
// (8182: the limit in leg 1, the stop in leg 2) and the VMOTC OCO
// settlement (8179: the limit in its first leg, the stop's trigger in its
// second at 410), whichever the rate reaches fills and the other goes.
TEST_F(Dealing, TheOrderOfAnOcoPairTheRateReachesFillsAndTheOtherIsCancelled) {
  // A buy limit the ask does not reach, a buy stop it does.
  std::string oco = Header(648);
  QwtLeg(oco, 162, "11", "2", "1", "1", "4", "1.000");
  QwtLeg(oco, 324, "12", "3", "1", "1", "", "", "1.000");
  const std::string limit = Text(CheckAndExecute(8182, oco).body(), 0, 20);
  const std::string stop = AmendDetail(limit).substr(158 + 275 + 115, 20).c_str();
  ASSERT_FALSE(stop.empty());
  EXPECT_EQ(StatusOf(stop), "WORKING") << "both legs work at once";
  EXPECT_TRUE(Open().empty());
  StepTheRates();
  EXPECT_EQ(StatusOf(stop), "FILLED");
  EXPECT_EQ(StatusOf(limit), "CANCELLED");
  const std::vector<std::string> held = Open();
  ASSERT_EQ(held.size(), 1u);
  // The stop far below the ask fills at the ask, not at its trigger.
  EXPECT_NE(held[0].find(" USD/JPY 4 " + Streamed("USD/JPY").ask + " "), std::string::npos) << held[0];

  // The position settled by an OCO settlement: a sell limit the bid does
  // not reach, a sell stop it does.
  const std::string position = Text(PageOf(Ask(8365, Paged(174, 1)), 266).records.back(), 10, 20);
  const std::string settle = OcoSettlement(position, "2", "4", "999.000", "999.000");
  const std::string settleLimit = Text(CheckAndExecute(8179, settle).body(), 0, 20);
  const std::string settleStop = AmendDetail(settleLimit).substr(158 + 275 + 115, 20).c_str();
  ASSERT_FALSE(settleStop.empty());
  EXPECT_EQ(Open().size(), 1u) << "nothing settled before the rate moves";
  StepTheRates();
  EXPECT_EQ(StatusOf(settleStop), "FILLED");
  EXPECT_EQ(StatusOf(settleLimit), "CANCELLED");
  EXPECT_TRUE(Open().empty());
  const std::string last = Executions().back();
  EXPECT_EQ(Text(last, 37, 7), "決済");
  EXPECT_EQ(Text(last, 54, 20), Streamed("USD/JPY").bid) << "the stop far above the bid fills at the bid";
  EXPECT_EQ(Text(last, 94, 40), position);

  // The standard OCO order (8161, method "11") carries its limit at 194 and
  // its stop at 246 in one record: the stop the ask reaches fills it.
  std::string single = Leg(268, "USD/JPY", "1", 2, "2", "1.000");
  PutText(single, 162, "11");
  PutText(single, 246, "2.000");
  const std::string both = Text(CheckAndExecute(8161, single).body(), 0, 20);
  EXPECT_EQ(StatusOf(both), "WORKING");
  StepTheRates();
  EXPECT_EQ(StatusOf(both), "FILLED");
  ASSERT_EQ(Open().size(), 1u);
  EXPECT_EQ(Text(Executions().back(), 54, 20), Streamed("USD/JPY").ask) << "its stop reached, filled at the ask";
}

// A streaming order (order method "2" at the shown rate, time in force "7")
// fills at once at the shown rate when the rate of its side (the ask for a
// buy, the bid for a sell) is within its slippage in pips of it (one pip
// when it gives none), and is refused with the server's refusal otherwise.
TEST_F(Dealing, AStreamingOrderFillsAtItsShownRateOrIsRefused) {
  struct Case {
    const char* what;
    int code;
    const char* side;
    int away;              // the shown rate less the streamed one, in units of the last decimal
    const char* slippage;  // in pips; nullptr: none given
    bool fills;
  } cases[] = {{"standard buy at the ask", 8161, "1", 0, nullptr, true},
               {"standard sell half a pip off", 8161, "2", -5, nullptr, true},
               {"standard buy two pips off", 8161, "1", 20, nullptr, false},
               {"standard sell a pip and a half off", 8161, "2", 15, nullptr, false},
               {"VMOTC buy within three pips", 8171, "1", 25, "3", true},
               {"VMOTC sell beyond one pip", 8171, "2", -25, "1", false},
               {"VMOTC buy at the ask without slippage", 8171, "1", 0, "0", true},
               {"VMOTC buy off by one without slippage", 8171, "1", 1, "0", false},
               {"VMOTC streaming IFD within the slippage", 8181, "1", 10, "2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Quote now = Streamed("USD/JPY");
    const std::string shown = Moved(c.side[0] == '1' ? now.ask : now.bid, c.away);
    std::string r;
    if (c.code == 8161) {
      r = Leg(268, "USD/JPY", c.side, 2, "2", shown);
      PutText(r, 162, "2");
      PutText(r, 214, "7");
    } else if (c.code == 8171) {
      r = QwtSingle("2", c.side, "2", shown, "7");
      if (c.slippage) PutText(r, 268, c.slippage);
    } else {
      r = Header(648);
      QwtLeg(r, 162, "7", "2", c.side, "1", "2", shown, "", "7");
      PutText(r, 162 + 52, c.slippage);
      QwtLeg(r, 324, "7", "2", c.side[0] == '1' ? "2" : "1", "2", "", "999.000", "", "3");
    }
    const size_t openBefore = Open().size();
    const Packet checked = Ask(c.code, r);
    if (!c.fills) {
      ASSERT_EQ(checked.errNo(), 2001);
      EXPECT_NE(checked.body().find("レートが変動しました（提示レート" + shown + "、現在レート"), std::string::npos)
          << checked.body().substr(9);
      EXPECT_EQ(Ask(c.code - 100, r).errNo(), 2001) << "nothing checked to execute";
      EXPECT_EQ(Open().size(), openBefore);
      continue;
    }
    ASSERT_EQ(checked.errNo(), 0) << checked.body().substr(9);
    EXPECT_EQ(Text(checked.body(), c.code == 8181 ? 255 : 194, 20), shown) << "quoted at the shown rate";
    const Packet executed = Ask(c.code - 100, r);
    ASSERT_EQ(executed.errNo(), 0) << executed.body().substr(9);
    const std::string number = Text(executed.body(), 0, 20);
    EXPECT_EQ(StatusOf(number), "FILLED") << "filled at once, before the rate moves";
    ASSERT_EQ(Open().size(), openBefore + 1);
    const std::string last = Executions().back();
    EXPECT_EQ(Text(last, 37, 7), "新規");
    EXPECT_EQ(Text(last, 54, 20), shown);
    EXPECT_EQ(Text(last, 32, 1), c.side);
  }
}

}  // namespace

namespace {

using namespace peertest;

// The order list (8603, 389-byte rows from 220) names an order by its kind:
// the method of an order of more than one price (OCO, IFD, IFD-OCO), else
// its type; its second price is the second leg's, or the stop of an OCO in
// one record.
TEST_F(BookSession, TheOrderListNamesEachOrderByItsKind) {
  struct Case {
    const char* what;
    int code;
    const char* method;
    const char* kind;
    const char* price2;
  } cases[] = {{"a limit order", 8161, "1", "指値", ""},
               {"an OCO in one record", 8161, "11", "OCO", "999.000"},
               {"an IFD", 8162, "4", "IFD", "2.000"},
               {"an IFD-OCO", 8162, "13", "IFD-OCO(2次)", "2.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string r = Leg(c.code == 8161 ? 268 : 398, "USD/JPY", "1", 3, "2", "1.000");
    PutText(r, 162, c.method);
    if (std::string(c.method) == "11") PutText(r, 246, "999.000");
    if (c.code == 8162) {
      SecondLeg(r, c.method, "USD/JPY", "3", "2", "2.000");
      if (std::string(c.method) == "13") PutText(r, 268 + 108, "999.000");
    }
    const Packet placed = CheckAndExecute(c.code, r);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    const std::string list = Ask(8603, ChartOrderList()).body();
    const size_t rows = std::strtoul(Text(list, 216, 4).c_str(), nullptr, 10);
    ASSERT_EQ(list.size(), 220u + rows * 389u);
    bool listed = false;
    for (size_t i = 0; i < rows; ++i) {
      const std::string row = list.substr(220 + 389 * i, 389);
      if (Text(row, 4, 20) != number) continue;
      listed = true;
      EXPECT_EQ(Text(row, 129, 25), c.kind);
      EXPECT_EQ(Text(row, 204, 20), "1.000");
      EXPECT_EQ(Text(row, 274, 20), c.price2);
    }
    EXPECT_TRUE(listed) << number;
  }
}

}  // namespace
