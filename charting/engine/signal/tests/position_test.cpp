// Positions: exits matched to entries, share totals, reversals, profits.
#include <bit>
#include <cstdint>
#include <utility>

#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

// Drives Q2_Position by hand, without a running strategy: entries go in through AddEntry, exits
// and opposing orders through ApplyExit, and the trade records, remaining contracts and profit
// figures are compared with worked numbers. Later tests hold the shorter routes (the direct exit
// of a single entry, the valuation of a whole bar path at once) against the plain ones, bit for
// bit. A position is built from a property record and a serial counter; the comparison tests give
// each position its own counter, so that neither disturbs the other's numbering.
class PositionTest : public ::testing::Test {
 protected:
  PositionTest() : position_(props_, serial_) {}

  // Sets only the four fields taken as arguments. The bar, time, signal name, fill point and entry
  // name keep their defaults, so a test that depends on one of them sets it on the returned order.
  static Q2_Order MakeOrder(const char* name, int type, int shares, double price) {
    Q2_Order o;
    o.name = name;
    o.type = type;
    o.shares = shares;
    o.price = price;
    return o;
  }
  void Enter(const char* name, int shares, double price, int type = Q2_ORDER_BUYLONG) {
    position_.AddEntry(MakeOrder(name, type, shares, price));
  }
  // A unit of 0 charges the amount once per trade, 1 charges it for each contract; the Profits
  // cases work both out.
  void SetCosts(double commission, int commissionUnit, double slippage, int slippageUnit) {
    props_.commission = commission;
    props_.commissionUnit = commissionUnit;
    props_.slippageAmount = slippage;
    props_.slippageUnit = slippageUnit;
  }

  // Members are initialised in the order they are declared, and position_ is constructed from
  // these two, so they have to stay above it.
  TradeProp props_;
  int32_t serial_ = 0;
  Q2_Position position_;
};

// Every case starts from A holding 2 contracts and B holding 3. A plain count applies to each
// matching entry, so 1 takes 1 from A and 1 from B. A share total is spent across the entries in
// the order they were made, so 4 takes 2 from A and the remaining 2 from B. A count of -1 takes
// whatever is held. The sell short does not use its own count of 1: against a long position it
// closes all 5.
TEST_F(PositionTest, ExitTable) {
  struct Case {
    const char* name;
    int type;
    int shares;
    bool total;
    const char* entryName;
    std::vector<int> taken;  // contracts taken from A (2) and B (3)
    int carried;             // the exit's share count afterwards
  };
  const Case cases[] = {
      {"one contract from each entry", Q2_ORDER_EXITLONG, 1, false, "", {1, 1}, 2},
      {"share total of 4 across the entries", Q2_ORDER_EXITLONG, 4, true, "", {2, 2}, 4},
      {"share total of 1 stops after the first", Q2_ORDER_EXITLONG, 1, true, "", {1}, 1},
      {"all contracts", Q2_ORDER_EXITLONG, -1, false, "", {2, 3}, 5},
      {"share total of all", Q2_ORDER_EXITLONG, -1, true, "", {2, 3}, 5},
      {"entry name A leaves B", Q2_ORDER_EXITLONG, -1, false, "A", {2}, 2},
      {"entry name without a match", Q2_ORDER_EXITLONG, -1, false, "C", {}, -1},
      {"built-in exit of all", Q2_ORDER_BUILTIN, -1, false, "", {2, 3}, 5},
      {"reversal closes all", Q2_ORDER_SELLSHORT, 1, false, "", {2, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new position: contracts already taken, and entries already met by an exit
    // named X, would change what the next case can close.
    position_ = Q2_Position(props_, serial_);
    Enter("A", 2, 100);
    Enter("B", 3, 101);
    Q2_Order x;
    x.name = "X";
    x.type = c.type;
    x.shares = c.shares;
    x.shareTotal = c.total;
    x.entryName = c.entryName;
    std::vector<TradeLog> trades;
    // ApplyExit writes to the order it is given. x.shares goes in as the request and comes out as
    // the contracts closed in total, 2 for one from each entry. With no matching entry it returns
    // false, adds no trade and leaves the count at -1.
    bool exited = position_.ApplyExit(x, trades);
    EXPECT_EQ(exited, !c.taken.empty());
    // Has to stop the test on a mismatch, because the loop below uses the trade's index to read
    // c.taken and a surplus trade would read past its end.
    ASSERT_EQ(trades.size(), c.taken.size());
    for (std::size_t i = 0; i < trades.size(); ++i) {
      EXPECT_EQ(trades[i].entry.shares, c.taken[i]);
      EXPECT_EQ(trades[i].exit.shares, c.taken[i]);
      // The record carries the closing type for the position's side, also when the order that
      // caused it was a built-in exit or a sell short.
      EXPECT_EQ(trades[i].exit.orderType, Q2_ORDER_EXITLONG);
    }
    EXPECT_EQ(x.shares, c.carried);
    int taken = 0;
    for (int q : c.taken) taken += q;
    EXPECT_EQ(position_.CurrentContracts(), 5 - taken);
  }
}

// One exit name may take from a given entry once. X takes 1 of A's 3 contracts and is then refused
// although 2 are left; Y is a new name and may take from the same entry.
TEST_F(PositionTest, AnExitNameMeetsAnEntryOnce) {
  Enter("A", 3, 100);
  Q2_Order x;
  x.name = "X";
  x.type = Q2_ORDER_EXITLONG;
  x.shares = 1;
  std::vector<TradeLog> trades;
  EXPECT_TRUE(position_.ApplyExit(x, trades));
  // The call above wrote its result into the count, so the request is stated again; the refusal
  // then comes from the name and not from the count.
  x.shares = 1;
  EXPECT_FALSE(position_.ApplyExit(x, trades));
  EXPECT_EQ(position_.CurrentContracts(), 2);
  x.name = "Y";
  EXPECT_TRUE(position_.ApplyExit(x, trades));
}

// The buy goes in as an entry order for 1 and comes out as an exit of a short for 2. A caller that
// still needs the order for its own entry therefore has to pass a copy.
TEST_F(PositionTest, ReversalOfAShortPositionByABuy) {
  Enter("S", 2, 100, Q2_ORDER_SELLSHORT);
  Q2_Order buy;
  buy.name = "B";
  buy.type = Q2_ORDER_BUYLONG;
  buy.shares = 1;
  std::vector<TradeLog> trades;
  ASSERT_TRUE(position_.ApplyExit(buy, trades));
  EXPECT_EQ(buy.type, Q2_ORDER_EXITSHORT);
  EXPECT_EQ(buy.shares, 2) << "the reversal tells the contracts it closed";
  EXPECT_EQ(position_.CurrentContracts(), 0);
}

// Gross profit is the price difference times direction, contracts and point value: 10 * 3 * 1000 =
// 30000 for the long, the negative of it for the short. Costs count twice, once for each side of
// the trade. Commission 500 per trade plus slippage 0.5 on each of 2 contracts is 501 a side, so
// net is 20 - 1002 = -982. With both per contract, 3 contracts cost 33 a side and net is 30 - 66 =
// -36.
TEST_F(PositionTest, Profits) {
  struct Case {
    const char* name;
    int direction;
    double commission;
    int commissionUnit;
    double slippage;
    int slippageUnit;
    int shares;
    double pointValue;
    double entry, exit;
    double gross, net;
  };
  const Case cases[] = {
      {"long", 1, 0, 0, 0, 0, 3, 1000, 100, 110, 30000, 30000},
      {"short at the same prices", -1, 0, 0, 0, 0, 3, 1000, 100, 110, -30000, -30000},
      {"per trade commission, per contract slippage", 1, 500, 0, 0.5, 1, 2, 1, 100, 110, 20, 20 - (500 + 1.0) * 2},
      {"both per contract", 1, 10, 1, 1, 1, 3, 1, 100, 110, 30, 30 - (30 + 3) * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCosts(c.commission, c.commissionUnit, c.slippage, c.slippageUnit);
    Q2_Position p(props_, serial_, c.pointValue);
    double gross = 0;
    double net = p.ComputeProfit(c.entry, c.exit, c.shares, c.direction, gross);
    EXPECT_DOUBLE_EQ(gross, c.gross);
    EXPECT_DOUBLE_EQ(net, c.net);
  }
}

// The average is weighted by contracts: (1 * 100 + 3 * 104) / 4 = 103. At 105 the entries stand at
// +5 and 3 * 1 = +3, at 100 they stand at 0 and 3 * -4 = -12, and these two totals become the
// profit and loss extremes. Serial numbers count from 0, so the second entry has 1.
TEST_F(PositionTest, AverageEntryPriceAndValuation) {
  Enter("A", 1, 100);
  Enter("B", 3, 104);
  EXPECT_DOUBLE_EQ(position_.AvgEntryPrice(), 103);
  EXPECT_DOUBLE_EQ(position_.MarkToMarket(105), 5 + 3);
  EXPECT_DOUBLE_EQ(position_.maxPositionProfit, 8);
  EXPECT_DOUBLE_EQ(position_.MarkToMarket(100), -12);
  EXPECT_DOUBLE_EQ(position_.maxPositionLoss, -12);
  EXPECT_EQ(position_.maxContracts, 4);
  EXPECT_EQ(position_.entries[1].serial, 1);
}

// With no contracts left there is nothing to weight an average by, yet the price of the only entry
// must still be answered.
TEST_F(PositionTest, AFullyExitedSingleEntryKeepsItsPrice) {
  Enter("A", 2, 100.5);
  Q2_Order x;
  x.name = "X";
  x.type = Q2_ORDER_EXITLONG;
  std::vector<TradeLog> trades;
  position_.ApplyExit(x, trades);
  EXPECT_DOUBLE_EQ(position_.AvgEntryPrice(), 100.5);
}

// A closed position kept by the run reads back as the summary it was made
// from, to the bit.
TEST(ClosedPositionTest, KeepsTheSummaryAsItWas) {
  struct Case {
    const char* label;
    int32_t direction, entryCount;
    bool hasExit;
  };
  // Directions cover all three signs. The last count, 268435461, needs 29 bits: stored in 28 it
  // would read back as 5.
  const Case cases[] = {
      {"long, one entry", 1, 1, true},
      {"short, pyramided", -1, 7, true},
      {"flat, nothing", 0, 0, false},
      {"many entries", 1, (1 << 28) + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Q2_PositionSummary s;
    s.direction = c.direction;
    s.maxContracts = 123456;
    s.entryCount = c.entryCount;
    s.firstEntryBar = 999999;
    s.firstEntryPrice = 101.25;
    s.hasExit = c.hasExit;
    // A position without an exit has bar -1, but the exit price below is set all the same, so it
    // has to come back unchanged even where hasExit is false.
    s.lastExitBar = c.hasExit ? 1000001 : -1;
    // These doubles show a loss of precision or sign: 0.1 + 0.2 is not the double nearest 0.3 and
    // changes when narrowed to float, 1e300 is beyond float's range, and -0.0 differs from 0.0 by
    // its sign bit alone.
    s.lastExitPrice = 0.1 + 0.2;
    s.maxPositionProfit = 1e300;
    s.maxPositionLoss = -0.0;
    s.positionProfit = -12.5;
    const ClosedPosition kept(s);
    const Q2_PositionSummary back = kept.Summary();
    EXPECT_EQ(kept.Direction(), c.direction);
    EXPECT_EQ(kept.MaxContracts(), s.maxContracts);
    EXPECT_EQ(back.direction, s.direction);
    EXPECT_EQ(back.maxContracts, s.maxContracts);
    EXPECT_EQ(back.entryCount, s.entryCount);
    EXPECT_EQ(back.firstEntryBar, s.firstEntryBar);
    EXPECT_EQ(back.hasExit, s.hasExit);
    EXPECT_EQ(back.lastExitBar, s.lastExitBar);
    for (auto [got, want] : {std::pair{back.firstEntryPrice, s.firstEntryPrice},
                             std::pair{back.lastExitPrice, s.lastExitPrice},
                             std::pair{back.maxPositionProfit, s.maxPositionProfit},
                             std::pair{back.maxPositionLoss, s.maxPositionLoss},
                             std::pair{back.positionProfit, s.positionProfit}}) {
      // Compared as bits because == holds for -0.0 and 0.0, so a dropped sign would pass
      // unnoticed.
      EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want));
    }
  }
}

}  // namespace
}  // namespace signal_test

namespace signal_test {
namespace {

// An entry order reversing a position of one entry: the direct exit gives
// the record, the position and the serial numbers ApplyExit gives on the
// order's exit copy (filled on bar 9 at time 900, as the fill engine
// fills it), field by field.
TEST_F(PositionTest, TheDirectExitOfTheOnlyEntryIsApplyExitOnTheExitCopy) {
  // The order's count does not limit what is closed. The short of three reversed by a buy of one
  // gives a trade of 3 contracts with a gross profit of (97.75 - 99.5) * -1 * 3 * 1000 = 5250.
  struct Case {
    const char* name;
    int entryType, entryShares, orderType, orderShares;
    double entryPrice, orderPrice, pointValue, commission;
    int commissionUnit;
    double slippage;
    int slippageUnit;
    int fillPoint, execKind;
  };
  const Case cases[] = {
      {"long reversed by a sell at the open", Q2_ORDER_BUYLONG, 1, Q2_ORDER_SELLSHORT, 1, 100.25, 101.5, 1, 0, 0, 0,
       0, Q2_FILL_OPEN, Q2_EXEC_AT_MARKET},
      {"short of three reversed by a buy of one, costs per contract", Q2_ORDER_SELLSHORT, 3, Q2_ORDER_BUYLONG, 1,
       99.5, 97.75, 1000, 2.5, 1, 0.25, 1, Q2_FILL_OPEN, Q2_EXEC_AT_MARKET},
      {"long reversed on the bar's path by a stop of the default size, costs per trade", Q2_ORDER_BUYLONG, 2,
       Q2_ORDER_SELLSHORT, -1, 100, 98.05, 10, 7, 0, 1.5, 0, 2, Q2_EXEC_OR_LOWER},
      {"short reversed at the close at a loss", Q2_ORDER_SELLSHORT, 1, Q2_ORDER_BUYLONG, 2, 50, 55.5, 1, 0, 0, 0, 0,
       Q2_FILL_CLOSE, Q2_EXEC_ON_CLOSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCosts(c.commission, c.commissionUnit, c.slippage, c.slippageUnit);
    Q2_Order entry = MakeOrder("E", c.entryType, c.entryShares, c.entryPrice);
    entry.barIndex = 4;
    entry.barTime = 400;
    entry.signalName = "Sig";
    Q2_Order order = MakeOrder("R", c.orderType, c.orderShares, c.orderPrice);
    order.fillPoint = c.fillPoint;
    order.execKind = c.execKind;
    order.signalName = "Sig";
    // One bar before the fill. The direct exit must take bar and time from its arguments; a record
    // built from the order's own bar would show 8 where 9 is expected.
    order.barIndex = 8;

    // Two counters from the same start, so the sequence numbers in both records and the counters'
    // final values can be compared directly.
    int32_t serialA = 5, serialB = 5;
    Q2_Position viaCopy(props_, serialA, c.pointValue), direct(props_, serialB, c.pointValue);
    viaCopy.AddEntry(entry);
    direct.AddEntry(entry);
    // ExitsOnlyEntry is the condition for calling ExitOnlyEntry, so every case has to meet it
    // before the two routes are compared.
    ASSERT_TRUE(direct.ExitsOnlyEntry(order));

    Q2_Order copy = order;
    copy.barIndex = 9;
    copy.barTime = 900;
    std::vector<TradeLog> expected;
    // ApplyExit rewrites the type and count of its order, hence the copy. The direct exit reads
    // the order itself and gets the fill's bar and time separately.
    ASSERT_TRUE(viaCopy.ApplyExit(copy, expected));
    ASSERT_EQ(expected.size(), 1u);
    TradeLog got;
    direct.ExitOnlyEntry(order, 9, 900, got);

    const TradeLog& want = expected[0];
    for (const auto& [w, g] : {std::pair{&want.entry, &got.entry}, std::pair{&want.exit, &got.exit}}) {
      SCOPED_TRACE(w == &want.entry ? "entry" : "exit");
      EXPECT_EQ(g->bar, w->bar);
      EXPECT_EQ(g->barTime, w->barTime);
      EXPECT_EQ(g->orderName, w->orderName);
      EXPECT_EQ(std::bit_cast<uint64_t>(g->price), std::bit_cast<uint64_t>(w->price));
      EXPECT_EQ(g->shares, w->shares);
      EXPECT_EQ(g->seqNo, w->seqNo);
      EXPECT_EQ(g->signalName, w->signalName);
      EXPECT_EQ(g->orderType, w->orderType);
      EXPECT_EQ(g->execType, w->execType);
      EXPECT_EQ(g->fillPosition, w->fillPosition);
      EXPECT_EQ(g->isEntry, w->isEntry);
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(got.profit), std::bit_cast<uint64_t>(want.profit));
    EXPECT_EQ(std::bit_cast<uint64_t>(got.grossProfit), std::bit_cast<uint64_t>(want.grossProfit));
    // Equal counters mean that both routes used up the same quantity of numbers, so the records
    // that follow are numbered alike whichever route was taken.
    EXPECT_EQ(serialB, serialA);
    EXPECT_EQ(direct.CurrentContracts(), 0);
    EXPECT_EQ(viaCopy.CurrentContracts(), 0);
    EXPECT_EQ(direct.hasExit, viaCopy.hasExit);
    EXPECT_EQ(direct.lastExitBar, viaCopy.lastExitBar);
    EXPECT_DOUBLE_EQ(direct.lastExitPrice, viaCopy.lastExitPrice);
    EXPECT_EQ(direct.direction, viaCopy.direction);
    EXPECT_EQ(direct.maxContracts, viaCopy.maxContracts);
    // The order itself is left for its entry.
    EXPECT_EQ(order.type, c.orderType);
    EXPECT_EQ(order.shares, c.orderShares);
  }
}

// Which orders the direct exit serves: an entry order against the other
// side's only entry that still holds contracts and has met no exit, with
// no entry name and no share total. Every other one goes through
// ApplyExit.
TEST_F(PositionTest, TheDirectExitServesAReversalOfTheOnlyEntryAlone) {
  struct Case {
    const char* name;
    int entries;      // long entries of one contract each (0: flat)
    int orderType;
    bool shareTotal;
    const char* entryName;
    bool exitMet;     // a partial exit met the first entry before
    bool served;
  };
  const Case cases[] = {
      {"sell against one long entry", 1, Q2_ORDER_SELLSHORT, false, nullptr, false, true},
      {"buy against one long entry (no reversal)", 1, Q2_ORDER_BUYLONG, false, nullptr, false, false},
      {"an exit order", 1, Q2_ORDER_EXITLONG, false, nullptr, false, false},
      {"flat", 0, Q2_ORDER_SELLSHORT, false, nullptr, false, false},
      {"two entries", 2, Q2_ORDER_SELLSHORT, false, nullptr, false, false},
      {"a share total", 1, Q2_ORDER_SELLSHORT, true, nullptr, false, false},
      {"an entry name", 1, Q2_ORDER_SELLSHORT, false, "E", false, false},
      {"an entry an exit has met", 1, Q2_ORDER_SELLSHORT, false, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t serial = 0;
    Q2_Position position(props_, serial);
    // For the case with an earlier exit the entry gets 2 contracts, so 1 is still held after X.
    // With a single contract the refusal could come from the entry being empty.
    for (int i = 0; i < c.entries; ++i) position.AddEntry(MakeOrder("E", Q2_ORDER_BUYLONG, c.exitMet ? 2 : 1, 100));
    if (c.exitMet) {
      Q2_Order x = MakeOrder("X", Q2_ORDER_EXITLONG, 1, -1);
      std::vector<TradeLog> trades;
      ASSERT_TRUE(position.ApplyExit(x, trades));
    }
    Q2_Order order = MakeOrder("R", c.orderType, -1, -1);
    order.shareTotal = c.shareTotal;
    // E is the entry's own name, so the order is refused for naming an entry at all, not for
    // failing to match one.
    if (c.entryName) order.entryName = c.entryName;
    EXPECT_EQ(position.ExitsOnlyEntry(order), c.served);
  }
}

}  // namespace
}  // namespace signal_test

namespace signal_test {
namespace {

// The bar path's valuation at its four points at once (of the entries, or
// of the one entry's terms taken once) moves the position's profit and
// its extremes to the bit as the four points valued one by one do, bar
// after bar of a random walk: new extremes on early bars, long stretches
// within them, points within the tolerance of an extreme; on the
// position's first bars (its extremes moved by selection) and after them
// (asked first whether any point passes them).
TEST_F(PositionTest, ThePathValuedAtOnceMovesTheExtremesAsItsPointsOneByOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> entries;  // contracts, price
    int type;
    double step;    // the walk's step
    // The first bars end at youngUntil, 16 past the entry bar, which is 15 for an entry on bar -1.
    // A walk from bar 0 crosses that point, one from 1000 is past it throughout, and one from
    // -100000 ends on bar -97001, still before it.
    int firstBar;   // the walk's first bar; the entries are made on bar -1
  };
  const Case cases[] = {
      {"one long entry", {{1, 100}}, Q2_ORDER_BUYLONG, 0.7, 0},
      {"one short entry of three", {{3, 100}}, Q2_ORDER_SELLSHORT, 0.4, 0},
      {"two long entries", {{1, 100}, {2, 101.5}}, Q2_ORDER_BUYLONG, 0.9, 0},
      {"steps within the tolerance", {{1, 100}}, Q2_ORDER_BUYLONG, kPriceTolerance / 3, 0},
      {"one long entry past its first bars", {{1, 100}}, Q2_ORDER_BUYLONG, 0.7, 1000},
      {"two short entries on their first bars throughout", {{2, 100}, {1, 99}}, Q2_ORDER_SELLSHORT, 0.6, -100000},
      {"one short entry on its first bars throughout, steps within the tolerance", {{1, 100}}, Q2_ORDER_SELLSHORT,
       kPriceTolerance / 3, -100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t s1 = 0, s2 = 0, s3 = 0;
    // Three positions with the same entries and a point value of 2: one is valued point by point
    // and serves as the reference, the other two take the whole path in a single call.
    Q2_Position one(props_, s1, 2), path(props_, s2, 2), terms(props_, s3, 2);
    for (const auto& [contracts, price] : c.entries) {
      for (Q2_Position* p : {&one, &path, &terms}) p->AddEntry(MakeOrder("E", c.type, contracts, price));
    }
    // Taken once after the entries and reused for the whole walk, which holds because no entry or
    // exit touches the position meanwhile. Two entries have no such terms, so the loop then uses
    // the general form.
    const Q2_Position::PathTerms held = terms.OneEntryTerms();
    uint64_t state = 12345;
    double price = 100;
    // The seed is fixed and unsigned arithmetic wraps, so each run sees the same walk. The upper
    // 53 bits divided by 2^53 give a value in [0, 1), which becomes a move between -step and
    // +step.
    const auto next = [&] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      price += (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 2 * c.step;
      return price;
    };
    for (int bar = 0; bar < 3000; ++bar) {
      SCOPED_TRACE(bar);
      // Declarators are initialised from left to right, so p0 to p3 follow the walk. Calls to
      // next() placed directly among a function's arguments would have no fixed order.
      const double p0 = next(), p1 = next(), p2 = next(), p3 = next();
      for (const double p : {p0, p1, p2, p3}) one.MarkToMarket(p);
      DoublePair a, b;
      const int at = c.firstBar + bar;
      // The pairs interleave the path: the first holds points 0 and 2, the second points 1 and 3.
      // The profit left behind must still be that of p3, the last point on the path.
      path.MarkToMarketPath(at, DoublePair{p0, p2}, DoublePair{p1, p3}, a, b);
      if (c.entries.size() == 1) {
        terms.MarkToMarketPath(held, at, DoublePair{p0, p2}, DoublePair{p1, p3}, a, b);
      } else {
        terms.MarkToMarketPath(at, DoublePair{p0, p2}, DoublePair{p1, p3}, a, b);
      }
      for (const Q2_Position* p : {&path, &terms}) {
        // Stops at the first difference. The extremes carry over from bar to bar, so later bars
        // would only repeat it, and the trace names the bar where it arose.
        ASSERT_EQ(std::bit_cast<uint64_t>(p->positionProfit), std::bit_cast<uint64_t>(one.positionProfit));
        ASSERT_EQ(std::bit_cast<uint64_t>(p->maxPositionProfit), std::bit_cast<uint64_t>(one.maxPositionProfit));
        ASSERT_EQ(std::bit_cast<uint64_t>(p->maxPositionLoss), std::bit_cast<uint64_t>(one.maxPositionLoss));
      }
    }
    // Makes sure the walk reached both sides of the entries; extremes that stayed at zero would
    // make the comparisons above say little.
    EXPECT_GT(one.maxPositionProfit, 0);
    EXPECT_LT(one.maxPositionLoss, 0);
  }
}

// The terms of a held stretch are written over the record the last
// stretch left: every field takes the position's value, and a position
// that is not one entry holding contracts leaves none of the last one's.
TEST_F(PositionTest, TermsWrittenInPlaceLeaveNothingOfTheLastPosition) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> entries;  // contracts, price
    int type;
    bool exitAll;  // the entries exited in full
    bool open;
    double contracts, side;
  };
  const Case cases[] = {
      {"one long entry", {{1, 100}}, Q2_ORDER_BUYLONG, false, true, 1, 1},
      {"one short entry of three", {{3, 101.5}}, Q2_ORDER_SELLSHORT, false, true, 3, -1},
      {"flat", {}, Q2_ORDER_BUYLONG, false, false, 0, 0},
      {"two entries", {{1, 100}, {2, 101}}, Q2_ORDER_BUYLONG, false, false, 0, 0},
      {"one entry exited in full", {{2, 100}}, Q2_ORDER_BUYLONG, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What the last stretch left: the terms of another open position.
    int32_t s0 = 0;
    // Price 90, 5 contracts, point value 3 and entry bar 40 occur in none of the cases, so a field
    // left unwritten would show up as one of these or as a youngUntil of 56.
    Q2_Position last(props_, s0, 3);
    Q2_Order earlier = MakeOrder("L", Q2_ORDER_SELLSHORT, 5, 90);
    earlier.barIndex = 40;
    last.AddEntry(earlier);
    Q2_Position::PathTerms t;
    last.WriteOneEntryTerms(t);
    ASSERT_TRUE(t.open);

    int32_t s1 = 0;
    Q2_Position position(props_, s1, 2);
    for (const auto& [contracts, price] : c.entries) {
      Q2_Order o = MakeOrder("E", c.type, contracts, price);
      o.barIndex = 7;
      position.AddEntry(o);
    }
    // Exiting in full leaves a position that had an entry but holds no contracts, which must give
    // the same empty terms as a flat one.
    if (c.exitAll) {
      Q2_Order x = MakeOrder("X", Q2_ORDER_EXITLONG, -1, 102);
      std::vector<TradeLog> trades;
      ASSERT_TRUE(position.ApplyExit(x, trades));
    }
    position.WriteOneEntryTerms(t);
    // When the position is not open, each field is expected to be zero, the point value included,
    // although the position itself was built with 2.
    const double price = c.open ? c.entries.front().second : 0, point = c.open ? 2 : 0;
    EXPECT_EQ(t.open, c.open);
    // Both lanes repeat the same value, which lets one pair of prices be valued together.
    for (int lane = 0; lane < 2; ++lane) {
      SCOPED_TRACE(lane);
      EXPECT_EQ(t.price[lane], price);
      EXPECT_EQ(t.contracts[lane], c.contracts);
      EXPECT_EQ(t.point[lane], point);
      EXPECT_EQ(t.side[lane], c.side);
    }
    EXPECT_EQ(t.youngUntil, c.open ? 7 + 16 : 0);
    // The value form gives the same record.
    const Q2_Position::PathTerms v = position.OneEntryTerms();
    EXPECT_EQ(v.open, t.open);
    EXPECT_EQ(v.youngUntil, t.youngUntil);
    EXPECT_EQ(v.price[0], t.price[0]);
    EXPECT_EQ(v.side[1], t.side[1]);
  }
}

}  // namespace
}  // namespace signal_test
