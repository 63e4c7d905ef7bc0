// tradepeer's book as the list queries show it: orders, amendments,
// cancels, fills, settlements, clearings and settle-alls change what 8361,
// 8461, 8561, 8365, 8366, 8376 and 8381 answer, page by page, and the
// order switches shape these replies too.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BookSession.h"

namespace {

using namespace peertest;

using Book = BookSession;

// A text field a reply's record should hold: what it is, the record, the
// field's offset and width, and its text.
struct FieldCase {
  const char* what;
  std::string record;
  size_t at, width;
  std::string text;
};

// A market order is quoted at its check and filled at its execution at the
// rate the peer streams at that moment: a buy at the ask, a sell at the bid,
// whatever the rate was at the check; the position opens at the fill.
TEST_F(Book, MarketOrdersFillAtTheStreamedRateOfTheirMoment) {
  struct Case {
    const char* pair;
    const char* side;
    bool buys;
  } cases[] = {{"USD/JPY", "1", true}, {"USD/JPY", "2", false}, {"EUR/USD", "1", true}, {"GBP/USD", "2", false}};
  for (const Case& c : cases) {
    const std::string record = Leg(268, c.pair, c.side, 2, "1");
    const Quote atCheck = Streamed(c.pair);
    const Packet checked = Ask(8161, record);
    ASSERT_EQ(checked.errNo(), 0) << c.pair << " " << c.side;
    EXPECT_EQ(Text(checked.body(), 194, 20), c.buys ? atCheck.ask : atCheck.bid) << c.pair << " " << c.side;
    StepTheRates();
    const Quote atFill = Streamed(c.pair);
    const Packet executed = Ask(8061, record);
    ASSERT_EQ(executed.errNo(), 0) << c.pair << " " << c.side;
    const std::string filled = c.buys ? atFill.ask : atFill.bid;
    bool listed = false;
    for (const std::string& line : Dump("positions"))
      listed = listed || line.find(std::string(" ") + c.pair + " 2 " + filled + " ") != std::string::npos;
    EXPECT_TRUE(listed) << c.pair << " " << c.side << " opens at " << filled;
  }
  // The position list and the execution list carry those prices.
  const Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  const Page executions = PageOf(Ask(8363, Paged(168, 1)), 200);
  ASSERT_EQ(positions.count, 4);
  ASSERT_EQ(executions.count, 4);
  for (int i = 0; i < 4; ++i) {
    std::string own = Paged(168, 1);
    PutText(own, 138, Text(positions.records[i], 10, 20));
    const Page opening = PageOf(Ask(8363, own), 200);
    ASSERT_EQ(opening.count, 1) << i;
    EXPECT_EQ(Text(opening.records[0], 0, 20), Text(executions.records[i], 0, 20)) << i << ": the position's fill";
    EXPECT_EQ(Text(executions.records[i], 54, 20), Text(positions.records[i], 58, 20));
    EXPECT_EQ(Text(executions.records[i], 37, 7), "新規");
  }
}

// A settlement fills at the rate of its moment (closing a buy sells at the
// bid, closing a sell buys at the ask), so its profit is the difference of
// the two fills; the execution list keeps the opening fill of a position
// that is gone beside the settlement that closed it.
TEST_F(Book, SettlementsFillAtTheThenRateAndTheListKeepsEveryFill) {
  const std::string opening = Streamed("USD/JPY").ask;
  Order("USD/JPY", "1", 2);
  Order("EUR/JPY", "2", 3);
  Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 2);
  const std::string bought = Text(positions.records[0], 10, 20), sold = Text(positions.records[1], 10, 20);
  const std::string soldAt = Text(positions.records[1], 58, 20);
  EXPECT_EQ(Text(positions.records[0], 58, 20), opening);

  StepTheRates();
  StepTheRates();
  const std::string closing = Streamed("USD/JPY").bid;
  ASSERT_EQ(CheckAndExecute(8163, SettleRecord("USD/JPY", "2", 2, {bought})).errNo(), 0);
  StepTheRates();
  const std::string buyBack = Streamed("EUR/JPY").ask;
  ASSERT_EQ(Ask(8067, Header(150)).errNo(), 0);
  EXPECT_EQ(PageOf(Ask(8365, Paged(174, 1)), 266).total, 0) << "both positions closed";

  const Page executions = PageOf(Ask(8363, Paged(168, 1)), 200);
  ASSERT_EQ(executions.count, 4) << "two openings and two settlements, in the order they filled";
  struct Fill {
    std::string side, settles, qty, price, ids;
  } expected[] = {{"1", "新規", "2", opening, ""},
                  {"2", "新規", "3", soldAt, ""},
                  {"2", "決済", "2", closing, bought},
                  {"1", "決済", "3", buyBack, sold}};
  for (int i = 0; i < 4; ++i) {
    const std::string& r = executions.records[i];
    const Fill& f = expected[i];
    EXPECT_FALSE(Text(r, 0, 20).empty()) << i;
    EXPECT_EQ(Text(r, 32, 1), f.side) << i;
    EXPECT_EQ(Text(r, 37, 7), f.settles) << i;
    EXPECT_EQ(Text(r, 44, 10), f.qty) << i;
    EXPECT_EQ(Text(r, 54, 20), f.price) << i;
    EXPECT_EQ(Text(r, 94, 40), f.ids) << i;
  }
  // The realised profit of the buy is the bid it closed at less the ask it
  // opened at, per unit.
  const double profit = std::atof(Text(executions.records[2], 54, 20).c_str()) -
                        std::atof(Text(executions.records[0], 54, 20).c_str());
  EXPECT_DOUBLE_EQ(profit, std::atof(closing.c_str()) - std::atof(opening.c_str()));

  // The position's own executions: its opening and its settlement.
  std::string one = Paged(168, 1);
  PutText(one, 138, bought);
  const Page own = PageOf(Ask(8363, one), 200);
  ASSERT_EQ(own.count, 2);
  EXPECT_EQ(Text(own.records[0], 54, 20), opening);
  EXPECT_EQ(Text(own.records[1], 54, 20), closing);
}

// Every fill is listed under an execution number of its own, neither its
// order's nor its position's: the opening fills and the settlement of a
// market order, of a limit order and of a settlement. The position lists
// hand a position's number to the executions screen; that number and the
// number of the fill that opened the position both give the opening and
// the settlements of the position, a settlement's number that fill alone,
// in the standard list and in the VMOTC broker's.
TEST_F(Book, EveryFillHasAnExecutionNumberOfItsOwn) {
  const std::string market = Order("USD/JPY", "1", 4);
  const std::string limit = Order("EUR/JPY", "2", 2, "2", "999.000");  // a sell limit above the bid rests
  ASSERT_FALSE(limit.empty());
  ASSERT_TRUE(peer_->Command("push fill " + limit));
  ASSERT_TRUE(peer_->Expect("FILLED " + limit));
  ASSERT_TRUE(peer_->Expect("OK push fill " + limit));
  const Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 2);
  const std::string bought = Text(positions.records[0], 10, 20);
  ASSERT_EQ(CheckAndExecute(8163, SettleRecord("USD/JPY", "2", 1, {bought})).errNo(), 0);
  const std::vector<std::string> fills = PageOf(Ask(8363, Paged(168, 1)), 200).records;
  ASSERT_EQ(fills.size(), 3u);
  std::set<std::string> numbers;
  for (const std::string& f : fills) numbers.insert(Text(f, 0, 20));
  EXPECT_EQ(numbers.size(), 3u) << "one number a fill";
  const std::vector<std::string> others = {market, limit, bought, Text(positions.records[1], 10, 20)};
  for (const std::string& n : numbers) {
    EXPECT_EQ(n.size(), 9u) << n;
    EXPECT_EQ(n[0], 'E') << n;
    EXPECT_EQ(std::count(others.begin(), others.end(), n), 0) << n << " is an order's or a position's number";
  }
  const std::string opening = Text(fills[0], 0, 20), settlement = Text(fills[2], 0, 20);
  struct Case {
    const char* what;
    std::string asked;
    std::vector<std::string> listed;
  } cases[] = {{"the position's number", bought, {opening, settlement}},
               {"its opening fill's number", opening, {opening, settlement}},
               {"the settlement's number", settlement, {settlement}},
               {"another position's fill", Text(fills[1], 0, 20), {Text(fills[1], 0, 20)}}};
  for (const Case& c : cases) {
    std::string one = Paged(168, 1);
    PutText(one, 138, c.asked);
    for (const auto& [code, width] : {std::pair<int, size_t>{8363, 200}, {8364, 256}}) {
      std::vector<std::string> listed;
      for (const std::string& r : PageOf(Ask(code, one), width).records) listed.push_back(Text(r, 0, 20));
      EXPECT_EQ(listed, c.listed) << c.what << " (" << code << ")";
    }
  }
}

// A period asked with the executions (first and last day after the page
// fields) keeps the fills of its days; an open end bounds nothing.
TEST_F(Book, ExecutionsOfAPeriod) {
  Order("USD/JPY", "1", 1);
  Order("EUR/JPY", "2", 2);
  const std::vector<std::string> all = PageOf(Ask(8363, Paged(168, 1)), 200).records;
  ASSERT_EQ(all.size(), 2u);
  const std::string today = Text(all[0], 74, 10);
  ASSERT_EQ(today.size(), 10u) << today;
  struct Case {
    const char *from, *to;
    size_t listed;
  } cases[] = {{"", "", 2},           {nullptr, nullptr, 2},         {"", nullptr, 2},
               {nullptr, "", 2},       {"1999/01/01", "", 2},         {"", "1999/01/01", 0},
               {"2999/12/31", "", 0},  {"1999/01/01", "2999/12/31", 2}};
  for (const Case& c : cases) {
    std::string asked = Paged(168, 1) + std::string(20, '\0');
    PutText(asked, 168, c.from ? c.from : today);
    PutText(asked, 178, c.to ? c.to : today);
    const std::string what = std::string(c.from ? c.from : today) + "-" + (c.to ? c.to : today);
    EXPECT_EQ(PageOf(Ask(8363, asked), 200).records.size(), c.listed) << what;
    EXPECT_EQ(PageOf(Ask(8364, asked), 256).records.size(), c.listed) << what << " (8364)";
  }
}

// The order list names each working order's type as the order screens
// offer it, a trailing stop as トレール where it showed its bare code; the
// cancel checks of every edition (8561, the OTC 8761, the VMOTC 8817)
// name it whole too, ストップリミット not cut to fit a narrower field.
TEST_F(Book, TheOrderListAndTheCancelChecksNameEachWorkingOrdersType) {
  // Buys that rest: the limit below the market, the stops above it.
  const struct {
    const char *type, *price, *text;
  } cases[] = {{"2", "150.000", "指値"}, {"3", "160.000", "逆指値"}, {"4", "160.000", "ストップリミット"},
               {"9", "160.000", "トレール"}};
  std::string cancel = Header(143 + 20 * std::size(cases));
  PutText(cancel, 138, "0000" + std::to_string(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string number = Order("USD/JPY", "1", 1, cases[i].type, cases[i].price);
    ASSERT_FALSE(number.empty()) << cases[i].type;
    PutText(cancel, 143 + 20 * i, number);
  }
  const Page list = PageOf(Ask(8361, Paged(164, 1)), 318);
  ASSERT_EQ(list.records.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Text(list.records[i], 48, 3), cases[i].type);
    EXPECT_EQ(Text(list.records[i], 208, 109), cases[i].text) << cases[i].type;
  }
  for (const auto& [code, width] : {std::pair{8561, 318}, std::pair{8761, 318}, std::pair{8817, 368}}) {
    const std::string check = Ask(code, cancel).body();
    ASSERT_EQ(Text(check, 138, 4), "0004") << code;
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(Text(check, 142 + width * i + 21, 30), cases[i].text) << code << " " << cases[i].type;
  }
}

// A trailing stop keeps its width in every edition: the amend inquiry
// carries it where the edition's amend screen shows it (8461 and the OTC
// 8661 at 188, the VMOTC 8816 at the start of the leg's block), and an
// amendment's new width (8165, the OTC 8164 and the VMOTC 8180, each 20
// bytes after the leg's price) replaces it. The VMOTC IFD's trailing stop
// is its second leg, placed in the three-leg record after its trigger.
TEST_F(Book, ATrailingStopsWidthReachesItsAmendScreenAndIsAmended) {
  std::string standard = Leg(268, "USD/JPY", "1", 1, "9");
  PutText(standard, 246, "160.000");
  PutText(standard, 226, "10");
  std::string single = QwtSingle("1", "1", "10000", "", "1");
  PutText(single, 187, "9");
  PutText(single, 246, "160.000");
  PutText(single, 226, "10");
  std::string ifd = Header(648);
  QwtLeg(ifd, 162, "4", "2", "1", "1", "10000", "100.000");
  QwtLeg(ifd, 324, "10", "9", "2", "2", "", "", "90.000");
  PutText(ifd, 324 + 133, "10");
  // The exchange amendment (8164) of a USD/JPY trailing stop, leg at 152.
  auto exchangeAmend = [this](const std::string& number) {
    std::string amend = Header(410);
    AmendLeg(amend, 152, "1", "1", "9", "1", number);
    PutText(amend, 248, "160.000");
    return amend;
  };
  // The QWT amendment (8180) of the order `first` whose trailing stop is
  // `trail` in the leg at `leg`: the first leg itself, or the IFD's second
  // leg after its limit, which stays at its price.
  auto qwtAmend = [this](const std::string& first, const std::string& trail, size_t leg) {
    std::string amend = Header(581);
    if (leg == 152) {
      AmendLeg(amend, 152, "1", "10000", "9", "1", trail);
      PutText(amend, 248, "160.000");
    } else {
      AmendLeg(amend, 152, "1", "10000", "2", "1", first);
      PutText(amend, 204, "100.000");
      AmendLeg(amend, leg, "1", "10000", "9", "2", trail);
      PutText(amend, leg + 96, "90.000");
    }
    return amend;
  };
  struct Case {
    const char* edition;
    int code;
    std::string record;
    int inquiry;
    size_t widthAt;  // in the inquiry's reply
    int amendCode;
    size_t leg;      // the amended leg's start in the amendment
  } cases[] = {
      {"plain", 8161, standard, 8461, 188, 8165, 150},
      {"OTC", 8161, standard, 8661, 188, 8164, 152},
      {"VMOTC", 8171, single, 8816, 158, 8180, 152},
      {"VMOTC IFD", 8181, ifd, 8816, 433, 8180, 295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    const Packet placed = CheckAndExecute(c.code, c.record);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    std::string inquiry = Header(158);
    PutText(inquiry, 138, number);
    EXPECT_EQ(Text(Ask(c.inquiry, inquiry).body(), c.widthAt, 20), "10");
    // The trailing stop's own number: the IFD's second leg.
    const std::string trail = c.leg == 295 ? Text(Ask(8812, inquiry).body(), 138, 20) : number;
    ASSERT_FALSE(trail.empty());
    std::string change = c.amendCode == 8165   ? Amend(trail, 1, "9", "")
                         : c.amendCode == 8164 ? exchangeAmend(trail)
                                               : qwtAmend(number, trail, c.leg);
    if (c.amendCode == 8165) PutText(change, 246, "160.000");
    PutText(change, c.leg + 72, "15");
    EXPECT_EQ(CheckAndExecute(c.amendCode, change).errNo(), 0);
    EXPECT_EQ(Text(Ask(c.inquiry, inquiry).body(), c.widthAt, 20), "15") << "the amended width";
  }
}

// An IFD closed by a trailing stop: the amend inquiry of the IFD (the
// exchange's 8461, the OTC broker's 8661) carries the closing leg's width
// in its one width field, which the amend screen shows beside that leg.
TEST_F(Book, AnIFDsAmendInquiryCarriesItsTrailingClosingLegsWidth) {
  std::string ifd = Leg(398, "USD/JPY", "1", 10000, "2", "150.000");
  PutText(ifd, 162, "4");
  SecondLeg(ifd, "4", "USD/JPY", "10000", "9", "");
  PutText(ifd, 268 + 108, "140.000");
  PutText(ifd, 268 + 88, "30");
  const std::string first = Text(CheckAndExecute(8162, ifd).body(), 0, 20);
  ASSERT_FALSE(first.empty());
  std::string inquiry = Header(158);
  PutText(inquiry, 138, first);
  for (const int code : {8461, 8661}) EXPECT_EQ(Text(Ask(code, inquiry).body(), 188, 20), "30") << code;
}

TEST_F(Book, WorkingOrdersAreListedAmendedAndCancelled) {
  const std::string limit = Order("USD/JPY", "1", 3, "2", "150.000");
  const std::string stop = Order("EUR/USD", "2", 2, "3", "");
  ASSERT_FALSE(limit.empty());
  Page list = PageOf(Ask(8361, Paged(164, 1)), 318);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.total, 2);
  EXPECT_EQ(list.pages, 1);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(Text(list.records[0], 2, 20), limit);
  EXPECT_EQ(Text(list.records[0], 0, 1), "1") << "cancel allowed";
  EXPECT_EQ(Text(list.records[0], 61, 20), "150.000");
  EXPECT_EQ(Text(list.records[0], 317, 1), "0") << "not ticked";
  EXPECT_EQ(Text(list.records[0], 37, 4), "買") << "the side's text, in UTF-8 as the order classes carry texts";
  // The VMOTC broker's order history lists them in its own layout, asked
  // as the execution list is; the pair's name is left for the client.
  Page history = PageOf(Ask(8601, Paged(168, 1)), 299);
  ASSERT_EQ(history.count, 2);
  EXPECT_EQ(Text(history.records[0], 0, 20), limit);
  EXPECT_EQ(Text(history.records[0], 56, 10), "USD/JPY");
  EXPECT_EQ(Text(history.records[0], 66, 10), "3");
  EXPECT_EQ(Text(history.records[0], 76, 20), "150.000");
  EXPECT_EQ(Text(history.records[1], 56, 10), "EUR/USD");
  EXPECT_EQ(Text(history.records[0], 199, 100), "");
  EXPECT_EQ(Text(list.records[0], 106, 20), "注文中");

  // The amend inquiry carries the order at the amend screen's offsets.
  std::string inquiry = Header(158);
  PutText(inquiry, 138, limit);
  const std::string amend = Ask(8461, inquiry).body();
  EXPECT_EQ(Text(amend, 259, 20), limit);
  EXPECT_EQ(Text(amend, 279, 20), "150.000");
  EXPECT_EQ(Text(amend, 178, 10), "3");
  EXPECT_EQ(Text(amend, 148, 10), "0000000001") << "the master's number of USD/JPY";
  EXPECT_EQ(Text(amend, 369, 5), "") << "no second leg";

  // Amend the limit price: check, then execution.
  const std::string change = Amend(limit, 3, "2", "149.500");
  EXPECT_EQ(CheckAndExecute(8165, change).errNo(), 0);
  list = PageOf(Ask(8361, Paged(164, 1)), 318);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(Text(list.records[0], 61, 20), "149.500");

  // The cancel inquiry of both, then one cancel of both.
  std::string both = Header(183);
  PutText(both, 138, "00002");
  PutText(both, 143, limit);
  PutText(both, 163, stop);
  const std::string cancels = Ask(8561, both).body();
  EXPECT_EQ(Text(cancels, 138, 4), "0002");
  EXPECT_EQ(Text(cancels, 142 + 103, 20), limit);
  EXPECT_EQ(Text(cancels, 142 + 51, 2), "3") << "the market";
  EXPECT_EQ(Text(cancels, 142 + 318 + 103, 20), stop);
  std::string cancel = Header(194);
  PutText(cancel, 150, "0002");
  PutText(cancel, 154, limit);
  PutText(cancel, 174, stop);
  EXPECT_EQ(Ask(8066, cancel).errNo(), 0);
  list = PageOf(Ask(8361, Paged(164, 1)), 318);
  EXPECT_EQ(list.total, 0);
  EXPECT_TRUE(list.records.empty());
  const auto orders = Dump("orders");
  ASSERT_EQ(orders.size(), 3u) << "two orders and one amendment";
  EXPECT_NE(orders[0].find(" CANCELLED "), std::string::npos) << orders[0];
  EXPECT_NE(orders[2].find(" AMEND "), std::string::npos) << orders[2];

  // An amendment of a cancelled order is refused.
  EXPECT_EQ(Ask(8165, change).errNo(), 2001);
  EXPECT_EQ(Ask(8461, inquiry).errNo(), 2001);
}

// An amendment is checked against the book as a broker checks it: only the
// order's own symbol, a quantity that is lowered (never raised, never 0),
// and a second leg only when it is the order's own.
// A working order moved in the book is listed at its new price (a stop's
// trigger with it), an open position too; a number the book does not hold
// as working or open is refused.
// The VMOTC broker's order history keeps every order placed with what
// became of it: working, waiting for its first leg, filled or cancelled;
// a first leg names its closing leg whatever became of either. The order
// list shows only what still works.
TEST_F(Book, TheOrderHistoryKeepsFilledAndCancelledOrders) {
  const std::string market = Order("USD/JPY", "1", 20000);
  std::string ifd = Header(648);
  QwtLeg(ifd, 162, "4", "2", "1", "1", "10000", "1.000");  // a buy limit below the ask rests
  QwtLeg(ifd, 324, "10", "2", "2", "2", "", "200.000");
  const std::string first = Text(CheckAndExecute(8181, ifd).body(), 0, 20);
  const std::string limit = Order("EUR/USD", "2", 3, "2", "9.000");  // a sell limit above the bid rests
  std::string cancel = Header(174);
  PutText(cancel, 150, "0001");
  PutText(cancel, 154, limit);
  ASSERT_EQ(Ask(8066, cancel).errNo(), 0);

  auto history = [&] {
    const Page page = PageOf(Ask(8601, Paged(168, 1)), 299);
    EXPECT_EQ(page.count, static_cast<int>(page.records.size()));
    return page.records;
  };
  std::vector<std::string> rows = history();
  ASSERT_EQ(rows.size(), 4u);
  const std::string second = Text(rows[1], 179, 20);
  EXPECT_FALSE(second.empty()) << "the IFD names its closing leg";
  struct Case {
    const char* what;
    size_t row;
    std::string number, status, qty;
  } cases[] = {{"the market order", 0, market, "約定済", "20,000"},
               {"the IFD's first leg", 1, first, "注文中", "10,000"},
               {"its closing leg", 2, second, "待機中", "10,000"},
               {"the cancelled limit", 3, limit, "取消済", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(rows[c.row], 0, 20), c.number);
    EXPECT_EQ(Text(rows[c.row], 119, 20), c.status);
    EXPECT_EQ(Text(rows[c.row], 66, 10), c.qty);
  }
  EXPECT_EQ(Text(rows[2], 159, 20), first) << "the closing leg names its first";
  EXPECT_EQ(PageOf(Ask(8361, Paged(164, 1)), 318).count, 2) << "the order list: the IFD alone";

  // Cancelling the IFD cancels both legs; the history keeps them, the
  // first still naming its closing leg.
  PutText(cancel, 154, first);
  ASSERT_EQ(Ask(8066, cancel).errNo(), 0);
  rows = history();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Text(rows[1], 119, 20), "取消済");
  EXPECT_EQ(Text(rows[1], 179, 20), second);
  EXPECT_EQ(Text(rows[2], 119, 20), "取消済");
  EXPECT_EQ(PageOf(Ask(8361, Paged(164, 1)), 318).count, 0);
}

TEST_F(Book, AWorkingOrderMovedInTheBookIsListedThere) {
  const std::string limit = Order("USD/JPY", "1", 3, "2", "150.000");
  const std::string stop = Order("EUR/JPY", "2", 2, "3", "");
  ASSERT_FALSE(limit.empty());
  ASSERT_FALSE(stop.empty());
  ASSERT_TRUE(peer_->Command("set book_price " + limit + " 156.125"));
  EXPECT_TRUE(peer_->Expect("OK set book_price " + limit + " 156.125"));
  ASSERT_TRUE(peer_->Command("set book_price " + stop + " 160.500"));
  EXPECT_TRUE(peer_->Expect("OK set book_price " + stop + " 160.500"));
  const std::vector<std::string> orders = Dump("orders");
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_NE(orders[0].find(" 156.125 WORKING"), std::string::npos) << orders[0];
  EXPECT_NE(orders[1].find(" 160.500 WORKING"), std::string::npos) << orders[1];
  Page list = PageOf(Ask(8361, Paged(164, 1)), 318);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(Text(list.records[0], 61, 20), "156.125");
  // The order filled: a position, at the fill's price until it is moved.
  ASSERT_TRUE(peer_->Command("push fill " + limit));
  ASSERT_TRUE(peer_->Expect("FILLED " + limit));
  ASSERT_TRUE(peer_->Expect("OK push fill " + limit));
  ASSERT_TRUE(peer_->Command("set book_price " + limit + " 150.000"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set book_price " + limit + " 150.000")) << "no longer working";
  std::vector<std::string> positions = Dump("positions");
  ASSERT_EQ(positions.size(), 1u);
  std::istringstream words(positions[0]);
  std::string kind, account, pair, qty, at, number;
  words >> kind >> account >> pair >> qty >> at >> number;
  ASSERT_TRUE(peer_->Command("set book_price " + number + " 156.050"));
  EXPECT_TRUE(peer_->Expect("OK set book_price " + number + " 156.050"));
  positions = Dump("positions");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_NE(positions[0].find(" USD/JPY 3 156.050 " + number), std::string::npos) << positions[0];
  ASSERT_TRUE(peer_->Command("set book_price 99999 1.000"));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set book_price 99999 1.000"));
  ASSERT_TRUE(peer_->Command("set book_price " + limit));
  EXPECT_TRUE(peer_->Expect("UNKNOWN set book_price " + limit));
}

TEST_F(Book, AmendmentsAreCheckedAgainstTheOrderTheyName) {
  const std::string limit = Order("USD/JPY", "1", 3, "2", "150.000");
  const std::string other = Order("EUR/JPY", "1", 2, "2", "160.000");
  struct Case {
    const char* what;
    const char* symbol;
    const char* qty;
    std::string second;  // a second leg's order number
    int errNo;
  } cases[] = {{"another symbol", "EUR/JPY", "3", "", 2001},
               {"a raised quantity", "USD/JPY", "4", "", 2001},
               {"a quantity of 0", "USD/JPY", "0", "", 2001},
               {"another order as its second leg", "USD/JPY", "3", other, 2001},
               {"a lowered quantity", "USD/JPY", "2", "", 0}};
  for (const Case& c : cases) {
    std::string change = Header(388);
    PutText(change, 150, "1");
    PutText(change, 153, "3");
    PutText(change, 155, c.symbol);
    PutText(change, 165, c.qty);
    PutText(change, 175, "2");
    PutText(change, 178, "1");
    PutText(change, 182, limit);
    PutText(change, 202, "149.000");
    if (!c.second.empty()) PutText(change, 301, c.second);
    EXPECT_EQ(Ask(8165, change).errNo(), c.errNo) << c.what;
    if (c.errNo == 0) {
      EXPECT_EQ(Ask(8065, change).errNo(), 0) << c.what;
    }
  }
  const Page list = PageOf(Ask(8361, Paged(164, 1)), 318);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(Text(list.records[0], 61, 20), "149.000") << "only the sound amendment is booked";
  int amendments = 0;
  for (const std::string& line : Dump("orders")) amendments += line.find(" AMEND ") != std::string::npos;
  EXPECT_EQ(amendments, 1);
}

TEST_F(Book, FillsOpenPositionsThatSettlementsShrinkAndSettleAllCloses) {
  Order("USD/JPY", "1", 5);
  Order("USD/JPY", "1", 2);
  Order("EUR/USD", "2", 4);
  const std::string waiting = Order("GBP/JPY", "1", 1, "2", "190.000");
  ASSERT_TRUE(peer_->Command("push fill " + waiting));
  EXPECT_TRUE(peer_->Expect("FILLED " + waiting));
  Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 4);
  const std::string first = Text(positions.records[0], 10, 20), second = Text(positions.records[1], 10, 20);
  EXPECT_EQ(Text(positions.records[0], 0, 10), "USD/JPY");
  EXPECT_EQ(Text(positions.records[0], 38, 10), "5");
  EXPECT_EQ(Text(positions.records[3], 58, 20), "190.000") << "filled at its limit";

  // Only buy positions of USD/JPY, as the summary's settle button asks.
  std::string filtered = Paged(174, 1);
  PutText(filtered, 152, "USD/JPY");
  PutText(filtered, 162, "1");
  EXPECT_EQ(PageOf(Ask(8365, filtered), 266).count, 2);

  // The settlement inquiry of the two USD/JPY positions.
  std::string inquiry = Header(195);
  PutText(inquiry, 150, "00002");
  PutText(inquiry, 155, first);
  PutText(inquiry, 175, second);
  const std::string entries = Ask(8376, inquiry).body();
  EXPECT_EQ(Text(entries, 138, 5), "00002");
  EXPECT_EQ(Text(entries, 143, 20), first);
  EXPECT_EQ(Text(entries, 143 + 40, 2), "1");
  EXPECT_EQ(Text(entries, 143 + 95, 10), "5");
  EXPECT_EQ(Text(entries, 143 + 260 + 95, 10), "2");
  // Replies that say more records than they send, and replies cut short.
  Set("set order_count 8376 7");
  const std::string overcounted = Ask(8376, inquiry).body();
  EXPECT_EQ(Text(overcounted, 138, 5), "00007");
  EXPECT_EQ(overcounted.size(), entries.size()) << "the same two records";
  Set("set order_count 8376 -1");
  Set("set order_short 8376 5");
  EXPECT_EQ(Ask(8376, inquiry).dataLen(), 5);
  Set("set order_short 8376 -1");
  EXPECT_EQ(Text(Ask(8376, inquiry).body(), 138, 5), "00002") << "both switches off again";

  // Settling 6 of the 7: the first goes, the second keeps 1. More than the
  // positions hold, a quantity of 0 and an unknown position are refused.
  auto settle = [&](long qty, const std::vector<std::string>& ids) {
    std::string r = Leg(273 + 20 * ids.size(), "USD/JPY", "2", qty, "1");
    PutText(r, 268, "0000" + std::to_string(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) PutText(r, 273 + 20 * i, ids[i]);
    return r;
  };
  EXPECT_EQ(Ask(8163, settle(8, {first, second})).errNo(), 2001);
  EXPECT_EQ(Ask(8163, settle(0, {first})).errNo(), 2001);
  EXPECT_EQ(Ask(8163, settle(1, {"P99999999"})).errNo(), 2001);
  EXPECT_EQ(CheckAndExecute(8163, settle(6, {first, second})).errNo(), 0);
  positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 3);
  EXPECT_EQ(Text(positions.records[0], 10, 20), second);
  EXPECT_EQ(Text(positions.records[0], 38, 10), "1");

  // The summary: one record per pair with the buy and sell totals.
  const Page summary = PageOf(Ask(8366, Paged(164, 1)), 512);
  ASSERT_EQ(summary.count, 3);
  EXPECT_EQ(Text(summary.records[0], 10, 30), "EUR/USD");
  EXPECT_EQ(Text(summary.records[0], 192, 20), "4");
  EXPECT_EQ(Text(summary.records[2], 10, 30), "USD/JPY");
  EXPECT_EQ(Text(summary.records[2], 40, 20), "1");

  EXPECT_EQ(Ask(8067, Header(150)).errNo(), 0);
  EXPECT_EQ(PageOf(Ask(8365, Paged(174, 1)), 266).total, 0);
  EXPECT_TRUE(Dump("positions").empty());
}

// The executions are every fill: the opening ones (each numbered as the
// position it opened) and the settlements, all or those of one execution
// number; the margin inquiry sums the open lots of its market, and its
// shortfall field stays empty while the net assets cover the margin.
TEST_F(Book, ExecutionsAndMarginFollowTheBook) {
  Order("USD/JPY", "1", 5);
  Order("EUR/USD", "2", 3);
  Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 2);
  const std::string first = Text(positions.records[0], 10, 20);
  std::string settle = Leg(293, "USD/JPY", "2", 2, "1");
  PutText(settle, 268, "00001");
  PutText(settle, 273, first);
  ASSERT_EQ(CheckAndExecute(8163, settle).errNo(), 0);

  Page executions = PageOf(Ask(8363, Paged(168, 1)), 200);
  ASSERT_EQ(executions.count, 3) << "two opening executions and one settlement";
  EXPECT_EQ(Text(executions.records[0], 44, 10), "5") << "the quantity it filled, though 3 are still open";
  EXPECT_EQ(Text(executions.records[2], 94, 40), first) << "the settlement names what it closed";
  EXPECT_EQ(Text(executions.records[2], 44, 10), "2");
  std::string one = Paged(168, 1);
  PutText(one, 138, first);
  ASSERT_EQ(PageOf(Ask(8363, one), 200).count, 2) << "the position's opening and its settlement";

  // The VMOTC broker's list holds the same executions in its own layout:
  // the pair at 34, the quantity at 46, the closed positions at 96, the
  // name left empty at 156 for the client.
  Page vmotc = PageOf(Ask(8364, Paged(168, 1)), 256);
  ASSERT_EQ(vmotc.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(vmotc.records[i], 0, 20), Text(executions.records[i], 0, 20)) << i;
  EXPECT_EQ(Text(vmotc.records[0], 34, 12), "USD/JPY");
  EXPECT_EQ(Text(vmotc.records[0], 46, 10), "5");
  EXPECT_EQ(Text(vmotc.records[2], 96, 40), first);
  EXPECT_EQ(Text(vmotc.records[2], 156, 100), "");
  EXPECT_EQ(PageOf(Ask(8364, one), 256).count, 2);

  struct Case {
    int code;
    const char* required;  // field 4
    const char* bought;    // field 7
  } cases[] = {{8371, "240000", "3"}, {8372, "0", "0"}};
  for (const Case& c : cases) {
    const std::string margin = Ask(c.code, Header(150)).body();
    ASSERT_EQ(margin.size(), 138u + 600u) << c.code;
    EXPECT_EQ(Text(margin, 138, 20), "10000000") << c.code;
    EXPECT_EQ(Text(margin, 138 + 3 * 20, 20), c.required) << c.code;
    EXPECT_EQ(Text(margin, 138 + 6 * 20, 20), c.bought) << c.code;
    EXPECT_EQ(Text(margin, 138 + 28 * 20, 20), "") << c.code << ": no shortfall";
  }
}

// A limit or stop the market has already gone beyond as it is booked (a
// buy limit above the ask, a buy stop below it) fills at once at the
// market, as a trading server fills it, never at its own price; the walk
// fills the ones it reaches later. A sell limit above the bid rests.
TEST_F(Book, TheRateWalkFillsTheLimitsAndStopsItReaches) {
  const Quote usd = Streamed("USD/JPY"), gbp = Streamed("GBP/JPY");
  const std::string buyLimit = Order("USD/JPY", "1", 1, "2", "999.000");
  const std::string sellLimit = Order("USD/JPY", "2", 1, "2", "999.000");
  const std::string sellStop = Order("EUR/JPY", "2", 2, "3");  // its trigger at the bid of its check
  std::string stop = Leg(268, "GBP/JPY", "1", 4, "3");
  PutText(stop, 246, "1.000");  // a buy stop far below the rate
  const std::string buyStop = Text(CheckAndExecute(8161, stop).body(), 0, 20);
  EXPECT_EQ(StatusOf(buyLimit), "FILLED");
  EXPECT_EQ(StatusOf(buyStop), "FILLED");
  EXPECT_EQ(StatusOf(sellLimit), "WORKING");
  ASSERT_TRUE(peer_->Command("push rates"));
  std::vector<std::string> lines;
  for (std::string line = peer_->NextLine(); !line.empty() && line != "OK push rates"; line = peer_->NextLine())
    lines.push_back(line);
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "FILLED " + sellLimit), lines.end());
  const auto positions = Dump("positions");
  ASSERT_EQ(positions.size(), 2u + (std::find(lines.begin(), lines.end(), "FILLED " + sellStop) != lines.end()));
  auto held = [&](const std::string& text) {
    return std::any_of(positions.begin(), positions.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(held(" USD/JPY 1 " + usd.ask + " ")) << positions[0];
  EXPECT_TRUE(held(" GBP/JPY 4 " + gbp.ask + " ")) << positions[1];
  EXPECT_FALSE(held(" 999.000 ") || held(" 1.000 ")) << "no fill at a price the market did not offer";
  EXPECT_EQ(PageOf(Ask(8361, Paged(164, 1)), 318).count, 4 - static_cast<int>(positions.size()));
}

TEST_F(Book, PagesOfFiftyRows) {
  for (int i = 0; i < 55; ++i) Order("AUD/JPY", "1", i + 1);
  struct Case {
    int page, rows, count, pages;
  };
  for (const Case& c : {Case{1, 50, 50, 2}, Case{2, 50, 5, 2}, Case{3, 50, 0, 2}, Case{1, 20, 20, 3}, Case{3, 20, 15, 3},
                        Case{1, 99, 50, 2}}) {
    const Page p = PageOf(Ask(8365, Paged(174, c.page, c.rows)), 266);
    EXPECT_EQ(p.total, 55);
    EXPECT_EQ(p.page, c.page);
    EXPECT_EQ(p.pages, c.pages) << c.page << "/" << c.rows;
    EXPECT_EQ(p.count, c.count) << c.page << "/" << c.rows;
    ASSERT_EQ(static_cast<int>(p.records.size()), c.count);
  }
  // Unparsable page fields ask for page 1 of 50 rows.
  std::string odd = Header(174);
  PutText(odd, 164, "ab?de--x--");
  const Page p = PageOf(Ask(8365, odd), 266);
  EXPECT_EQ(p.page, 1);
  EXPECT_EQ(p.count, 50);
}

TEST_F(Book, ClearingSetsAPositionAgainstItsCounterPositions) {
  Order("USD/JPY", "1", 5);
  Order("USD/JPY", "2", 3);
  Order("USD/JPY", "2", 4);
  Order("EUR/JPY", "2", 9);
  const Page positions = PageOf(Ask(8365, Paged(174, 1)), 266);
  ASSERT_EQ(positions.count, 4);
  const std::string buy = Text(positions.records[0], 10, 20);
  std::string inquiry = Header(158);
  PutText(inquiry, 138, buy);
  const std::string reply = Ask(8381, inquiry).body();
  EXPECT_EQ(Text(reply, 138, 10), buy);
  EXPECT_EQ(Text(reply, 138 + 55, 10), "5");
  EXPECT_EQ(Text(reply, 686, 6), "000002") << "the two sell positions of the pair";
  ASSERT_EQ(reply.size(), 692u + 2 * 274);
  EXPECT_EQ(Text(reply, 477, 10), "7") << "the counter positions' total";

  // Clear 3 against the first and 2 against the second.
  auto clearing = [&](const std::vector<std::string>& quantities) {
    std::string r = Header(692 + 274 * quantities.size());
    r.replace(138, 274, reply.substr(138, 274));
    PutText(r, 686, "00000" + std::to_string(quantities.size()));
    for (size_t i = 0; i < quantities.size(); ++i) {
      r.replace(692 + 274 * i, 274, reply.substr(692 + 274 * i, 274));
      PutText(r, 692 + 274 * i + 75, quantities[i]);
    }
    return r;
  };
  EXPECT_EQ(Ask(8168, clearing({"4", "4"})).errNo(), 2001) << "more than the position holds";
  EXPECT_EQ(Ask(8168, clearing({"4"})).errNo(), 2001) << "the count says one, two follow";
  // A clearing names positions, no pair: what stands where an order carries
  // its pair (a date of the position here) is no pair the desk is asked of.
  std::string taken = clearing({"3", "2"});
  PutText(taken, 167, "AB/CD");
  EXPECT_EQ(CheckAndExecute(8168, taken).errNo(), 0);
  const auto left = Dump("positions");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NE(left[0].find(" USD/JPY 2 "), std::string::npos) << left[0];
  EXPECT_NE(left[1].find(" EUR/JPY 9 "), std::string::npos) << left[1];
}

// The clearing of a position of the OTC market shows its quantities, and
// the totals', grouped as the position lists show them.
TEST_F(Book, TheClearingOfAnOTCPositionGroupsItsQuantities) {
  for (auto [side, qty] : {std::pair{"1", 12000L}, std::pair{"2", 3000L}}) {
    // The market division of the order's header.
    std::string leg = Leg(268, "USD/JPY", side, qty, "1");
    PutText(leg, 41, "2");
    ASSERT_EQ(CheckAndExecute(8161, leg).errNo(), 0);
  }
  const auto open = Dump("positions");
  ASSERT_EQ(open.size(), 2u);
  // "POSITION account pair quantity price number ...": the buy's number.
  std::istringstream words(open[0]);
  std::string kind, account, pair, quantity, price, number;
  words >> kind >> account >> pair >> quantity >> price >> number;
  ASSERT_EQ(quantity, "12000") << open[0];
  std::string inquiry = Header(158);
  PutText(inquiry, 138, number);
  const std::string reply = Ask(8381, inquiry).body();
  ASSERT_EQ(reply.size(), 692u + 274);
  const struct {
    const char* what;
    size_t at;
    const char* shown;
  } fields[] = {{"the position", 138 + 55, "12,000"}, {"its free quantity", 138 + 65, "12,000"},
                {"the total", 467, "12,000"},        {"the counter positions' total", 477, "3,000"},
                {"the counter position", 692 + 55, "3,000"}};
  for (const auto& f : fields) EXPECT_EQ(Text(reply, f.at, 10), f.shown) << f.what;
}

TEST_F(Book, SwitchesShapeTheListReplies) {
  Order("USD/JPY", "1", 1);
  Set("set order_twice 8365");
  EXPECT_EQ(Ask(8365, Paged(174, 1)).code(), 8365);
  EXPECT_EQ(client_->Next(true).code(), 8365) << "the repeat";
  Set("set order_twice 0");
  Set("set order_short 8365 150");
  EXPECT_EQ(Ask(8365, Paged(174, 1)).dataLen(), 150);
  Set("set order_short 8365 -1");
  // A snapshot of two pairs, one unknown.
  std::string pairs(60, '\0');
  PutText(pairs, 0, "3USD/JPY");
  PutText(pairs, 20, "3XXX/YYY");
  PutText(pairs, 40, "3EUR/USD");
  const std::string snapshot = Ask(2709, pairs).body();
  ASSERT_EQ(snapshot.size(), 4u + 2 * 151);
  EXPECT_EQ(Get<int32_t>(snapshot, 0), 2);
  EXPECT_EQ(Text(snapshot, 4 + 1, 7), "USD/JPY");
  EXPECT_EQ(snapshot[4 + 17], '3');
  EXPECT_EQ(snapshot[4 + 151 + 17], '5');
  EXPECT_GT(Get<int64_t>(snapshot, 4 + 93), Get<int64_t>(snapshot, 4 + 110)) << "ask above bid";
  Set("set order_drop_before 8361");
  client_->Send(8361, 1, Paged(164, 1), true, 16);
  EXPECT_TRUE(client_->Closed());
}

TEST_F(Book, SoftLimitFlagsAboveTheAccountsLimit) {
  struct Case {
    std::vector<std::string> switches;
    long qty;
    char flag;
  } cases[] = {
      {{}, 1000000, '0'},
      {{}, 1000001, '1'},
      {{"set soft_limit ACdemo0001 50000"}, 50001, '1'},
      {{}, 50000, '0'},
      {{"set soft_limit * 10"}, 11, '0'},  // the account's own limit holds
      {{"set soft_limit ACdemo0001 -1"}, 11, '1'},
      {{"set order_flag 8161 0"}, 11, '0'},  // a flag chosen by code goes before the limit
      {{"set order_flag 8161 off"}, 10, '0'},
  };
  for (const Case& c : cases) {
    for (const std::string& command : c.switches) Set(command);
    const Packet reply = Ask(8161, Leg(268, "USD/JPY", "1", c.qty, "1"));
    ASSERT_EQ(reply.errNo(), 0) << reply.body().substr(std::min<size_t>(9, reply.body().size()));
    EXPECT_EQ(reply.body()[266], c.flag) << c.qty << " after " << (c.switches.empty() ? "-" : c.switches.back());
  }
}

TEST_F(Book, AvailableQuantityIsTheLimitLessThePositionHeld) {
  std::string inquiry = Header(148);
  PutText(inquiry, 138, "GBP/JPY");
  auto available = [&] {
    const Packet p = Ask(8200, inquiry);
    EXPECT_EQ(p.errNo(), 0);
    EXPECT_EQ(p.dataLen(), 25);
    EXPECT_EQ(Text(p.body(), 0, 10), "GBP/JPY");
    return Text(p.body(), 10, 15);
  };
  EXPECT_EQ(available(), "1000000");
  Set("set soft_limit * 250000");
  EXPECT_EQ(available(), "250000");
  Order("GBP/JPY", "1", 40000);
  Order("USD/JPY", "1", 70000);
  EXPECT_EQ(available(), "210000") << "only the symbol's own position counts";
  std::string unknown = inquiry, stranger = inquiry;
  PutText(unknown, 138, "XAU/JPY");
  PutText(stranger, 0, std::string("someone\0\0", 9));
  struct Bad {
    const char* what;
    std::string record;
    const char* text;
  };
  for (const Bad& b : {Bad{"unknown symbol", unknown, "通貨ペア（XAU/JPY）はお取り扱いしていません"},
                       Bad{"another user", stranger, "ログインしていません"},
                       Bad{"short", inquiry.substr(0, 140), "照会の長さ（140バイト）が正しくありません"}}) {
    const Packet refused = Ask(8200, b.record);
    EXPECT_EQ(refused.errNo(), 2001) << b.what;
    EXPECT_NE(refused.body().find(b.text), std::string::npos) << b.what;
  }
}

}  // namespace

namespace {

// The brokers' forms of the position list, the settlement inquiry and the
// summary: where each puts its paging, its count and its records.
TEST_F(Book, TheBrokersListsPutTheirFieldsWhereTheirFormsSay) {
  Order("USD/JPY", "1", 5);
  Order("USD/JPY", "1", 2);
  Order("EUR/USD", "2", 4);
  struct ListForm {
    int code;
    size_t pagingAt, countAt, recordsAt;
  };
  std::vector<std::string> ids;
  for (const ListForm& f : {ListForm{8604, 138, 216, 252}, ListForm{8802, 166, 244, 280}}) {
    // The position query: page at 164, rows at 169, 234 bytes.
    for (int page : {1, 2, 3}) {
      std::string r = Header(234);
      PutText(r, 164, "0000" + std::to_string(page));
      PutText(r, 169, "00002");
      const std::string b = Ask(f.code, r).body();
      const int count = page < 2 ? 2 : page == 2 ? 1 : 0;
      EXPECT_EQ(Text(b, f.pagingAt, 8), "3") << f.code;
      EXPECT_EQ(Text(b, f.pagingAt + 8, 5), "2") << f.code;
      EXPECT_EQ(Text(b, f.pagingAt + 13, 5), std::to_string(page)) << f.code;
      EXPECT_EQ(std::atoi(Text(b, f.countAt, 5).c_str()), count) << f.code << " page " << page;
      ASSERT_EQ(b.size(), f.recordsAt + 266u * count) << f.code << " page " << page;
      if (page == 1) {
        EXPECT_EQ(Text(b, f.recordsAt, 10), "USD/JPY");
        EXPECT_EQ(Text(b, f.recordsAt + 266 + 38, 10), "2");
        if (ids.empty()) ids = {Text(b, f.recordsAt + 10, 20), Text(b, f.recordsAt + 266 + 10, 20)};
      }
    }
    // Filtered to the sell positions of EUR/USD.
    std::string r = Header(234);
    PutText(r, 152, "EUR/USD");
    PutText(r, 162, "2");
    PutText(r, 164, "00001");
    EXPECT_EQ(std::atoi(Text(Ask(f.code, r).body(), f.countAt, 5).c_str()), 1) << f.code;
  }
  // The settlement inquiries: 280-byte (8776) and 300-byte (8804) entries.
  for (auto [code, width] : {std::pair{8776, size_t{280}}, std::pair{8804, size_t{300}}}) {
    std::string inquiry = Header(195);
    PutText(inquiry, 150, "2");
    PutText(inquiry, 155, ids[0]);
    PutText(inquiry, 175, ids[1]);
    const std::string e = Ask(code, inquiry).body();
    ASSERT_EQ(e.size(), 143 + 2 * width) << code;
    EXPECT_EQ(Text(e, 138, 5), "00002");
    EXPECT_EQ(Text(e, 143, 20), ids[0]);
    EXPECT_EQ(Text(e, 143 + width, 20), ids[1]);
    EXPECT_EQ(Text(e, 143 + width + 95, 10), "2");
  }
  // The summaries: 512-byte records (8384), 800-byte ones (8803) with the
  // sell total further on.
  for (auto [code, width, sellAt] : {std::tuple{8384, size_t{512}, size_t{192}}, std::tuple{8803, size_t{800}, size_t{257}}}) {
    const std::string s = Ask(code, Paged(164, 1)).body();
    EXPECT_EQ(Text(s, 156, 5), "2") << code;
    ASSERT_EQ(s.size(), 192 + 2 * width) << code;
    EXPECT_EQ(Text(s, 192 + 10, 30), "EUR/USD");
    EXPECT_EQ(Text(s, 192 + sellAt, 20), "4") << code;
    EXPECT_EQ(Text(s, 192 + width + 40, 20), "7") << code;
  }
}

}  // namespace

namespace {

// The account desk: the amount checks of a transfer's confirmation, and a
// confirmed transfer booked once however often it is sent.
// The FX chart's lists: the working orders (8603: the page asked for at
// 216, the count at 216 and 389-byte rows from 220) and the open positions
// (8385: the count at 156 and 306-byte rows from 160), the page fields at
// 146 and 151 as in the other lists.
TEST_F(Book, TheChartsListsCarryTheChartsRows) {
  Order("USD/JPY", "1", 5);
  Order("EUR/USD", "2", 4);
  Order("USD/JPY", "1", 3, "2", "150.125");
  const std::string o = Ask(8603, ChartOrderList()).body();
  EXPECT_EQ(Text(o, 146, 5), "1");
  EXPECT_EQ(Text(o, 151, 5), "1");
  ASSERT_EQ(Text(o, 216, 4), "1");
  ASSERT_EQ(o.size(), 220u + 389u);
  const std::string row = o.substr(220);
  EXPECT_EQ(Text(row, 0, 2), "1") << "a working order may be cancelled";
  EXPECT_EQ(Text(row, 2, 2), "1") << "and amended";
  EXPECT_FALSE(Text(row, 4, 20).empty());
  EXPECT_EQ(Text(row, 104, 5), "買") << "buy";
  EXPECT_EQ(Text(row, 204, 20), "150.125");
  EXPECT_EQ(Text(row, 294, 30), "3");
  EXPECT_NE(Text(row, 24, 50).find(' '), std::string::npos) << "a date and a time";

  std::string positions = Header(174);
  PutText(positions, 164, "00001");
  PutText(positions, 169, "00050");
  const std::string p = Ask(8385, positions).body();
  ASSERT_EQ(Text(p, 156, 4), "2");
  ASSERT_EQ(p.size(), 160u + 2 * 306u);
  struct Want {
    const char* pair;
    const char* side;
    const char* qty;
  } want[] = {{"USD/JPY", "買", "5"}, {"EUR/USD", "売", "4"}};
  for (int i = 0; i < 2; ++i) {
    const std::string r = p.substr(160 + 306 * static_cast<size_t>(i), 306);
    EXPECT_EQ(Text(r, 32, 10), want[i].pair);
    EXPECT_EQ(Text(r, 42, 25), want[i].side);
    EXPECT_EQ(Text(r, 87, 10), want[i].qty);
    EXPECT_FALSE(Text(r, 107, 20).empty()) << "its price";
    EXPECT_FALSE(Text(r, 2, 30).empty()) << "its number";
  }
}

// A stop carries its price in its trigger slot and leaves its price slot
// empty (the standard records and the QWT single order alike, the trigger
// at 246). The desk books it at that price, not at the rate of its check,
// so every list shows it there: the list of one price per order (8603, the
// OTC order list and the chart's) in its price, the second leg's too; the
// lists and inquiries with a price and a trigger (8361, 8601, 8461, 8362,
// 8561, 8816) in the trigger, with no price beside it.
TEST_F(Book, AStopIsListedAtItsStopPriceInEveryList) {
  std::string standard = Leg(268, "USD/JPY", "1", 2, "3");
  PutText(standard, 246, "160.000");
  std::string qwt = QwtSingle("1", "1", "20000", "", "3");
  PutText(qwt, 187, "3");
  PutText(qwt, 246, "161.000");
  std::string ifd = Leg(398, "USD/JPY", "1", 2, "2", "150.000");
  SecondLeg(ifd, "4", "USD/JPY", "2", "3", "");
  PutText(ifd, 268 + 108, "149.000");
  struct Case {
    const char* what;
    int code;
    std::string record;
    std::string price, trigger;  // what the lists with both columns show
    std::string shown, second;   // the one-price list's price and second price
  } cases[] = {
      {"stop", 8161, standard, "", "160.000", "160.000", ""},
      {"VMOTC stop", 8171, qwt, "", "161.000", "161.000", ""},
      {"limit", 8161, Leg(268, "USD/JPY", "1", 2, "2", "152.000"), "152.000", "", "152.000", ""},
      {"IFD with a stop", 8162, ifd, "150.000", "", "150.000", "149.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Packet checked = Ask(c.code, c.record);
    ASSERT_EQ(checked.errNo(), 0);
    EXPECT_EQ(Text(checked.body(), 246, 20), c.trigger) << "the confirmation's stop price";
    const Packet placed = Ask(c.code - 100, c.record);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    ASSERT_FALSE(number.empty());
    // The record of the order in a list reply, or empty.
    auto rowOf = [&](int code, const std::string& request, size_t at, size_t width, size_t numberAt) {
      const std::string b = Ask(code, request).body();
      for (; at + width <= b.size(); at += width)
        if (Text(b, at + numberAt, 20) == number) return b.substr(at, width);
      return std::string();
    };
    std::string one = Header(158);
    PutText(one, 138, number);
    std::string cancel = Header(163);
    PutText(cancel, 138, "00001");
    PutText(cancel, 143, number);
    struct List {
      int code;
      std::string request;
      size_t at, width, numberAt, priceAt, triggerAt;
    } lists[] = {
        {8361, Paged(164, 1), 192, 318, 2, 61, 81},   {8601, Paged(168, 1), 192, 299, 0, 76, 96},
        {8362, one, 181, 421, 0, 59, 79},             {8561, cancel, 142, 318, 103, 63, 83},
        {8461, one, 0, 544, 259, 279, 349},           {8816, one, 0, 983, 158 + 115, 158 + 155, 158 + 235},
    };
    for (const List& l : lists) {
      const std::string row = rowOf(l.code, l.request, l.at, l.width, l.numberAt);
      ASSERT_FALSE(row.empty()) << l.code;
      EXPECT_EQ(Text(row, l.priceAt, 20), c.price) << l.code;
      EXPECT_EQ(Text(row, l.triggerAt, 20), c.trigger) << l.code;
    }
    const std::string row = rowOf(8603, ChartOrderList(), 220, 389, 4);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(Text(row, 204, 20), c.shown);
    EXPECT_EQ(Text(row, 274, 20), c.second);
  }
}

// The OTC order detail 8382 answers two lists of 431-byte records: the
// order (its count at 176, records from 181) and then, where the first
// list's records end, its closing leg with its own paging fields (the
// total at +0, the page at +13, the count at +38, records from +43). The
// flags at 419 and 420 allow cancelling and amending a working leg, not a
// leg waiting for its first.
TEST_F(Book, TheOTCDetailListsTheClosingLegAfterTheOrder) {
  std::string ifd = Leg(398, "USD/JPY", "1", 10000, "2", "150.000");
  SecondLeg(ifd, "4", "USD/JPY", "10000", "2", "161.000");
  const std::string first = Text(CheckAndExecute(8162, ifd).body(), 0, 20);
  ASSERT_FALSE(first.empty());
  const std::string plain = Order("USD/JPY", "1", 10000, "2", "151.000");
  auto detail = [&](const std::string& number) {
    std::string one = Header(158);
    PutText(one, 138, number);
    return Ask(8382, one).body();
  };
  const std::string d = detail(first);
  ASSERT_EQ(d.size(), 181u + 431u + 43u + 431u);
  EXPECT_EQ(Text(d, 138, 8), "1");
  EXPECT_EQ(Text(d, 176, 5), "1");
  const std::string order = d.substr(181, 431), leg = d.substr(181 + 431 + 43, 431);
  const size_t second = 181 + 431;
  EXPECT_EQ(Text(d, second, 8), "1") << "the second list's total";
  EXPECT_EQ(Text(d, second + 13, 5), "1") << "its page";
  EXPECT_EQ(Text(d, second + 38, 5), "1") << "its count";
  const FieldCase cases[] = {
      {"the order", order, 0, 20, first},
      {"its price", order, 59, 20, "150.000"},
      {"its status", order, 122, 2, "2"},
      {"may be cancelled", order, 419, 1, "1"},
      {"may be amended", order, 420, 1, "1"},
      {"the closing leg names its first", leg, 194, 20, first},
      {"the closing leg's price", leg, 59, 20, "161.000"},
      {"it waits", leg, 122, 2, "9"},
      {"it is not cancelled alone", leg, 419, 1, "0"},
      {"nor amended", leg, 420, 1, "0"},
      {"it settles", leg, 215, 1, "2"},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(Text(c.record, c.at, c.width), c.text) << c.what;
  EXPECT_NE(Text(leg, 0, 20), first);
  EXPECT_FALSE(Text(leg, 0, 20).empty());

  // An order without a second leg: an empty second list after its record.
  const std::string alone = detail(plain);
  ASSERT_EQ(alone.size(), 181u + 431u + 43u);
  EXPECT_EQ(Text(alone, 181, 20), plain);
  EXPECT_EQ(Text(alone, second, 8), "0");
  EXPECT_EQ(Text(alone, second + 38, 5), "0");
}

// The OTC brokers' lists and summaries write their quantities, amounts of
// currency, with thousands separators, as the client shows them; the
// exchange lists keep their lots as plain digits.
TEST_F(Book, TheBrokersListsWriteTheirQuantitiesWithSeparators) {
  Order("USD/JPY", "1", 1234567);
  Order("USD/JPY", "1", 10000, "2", "150.125");
  std::string positions = Header(234);
  PutText(positions, 164, "00001");
  PutText(positions, 169, "00050");
  struct Case {
    const char* what;
    int code;
    std::string request;
    size_t at;  // the first record's quantity
    const char* qty;
  } cases[] = {
      {"OTC order list", 8603, ChartOrderList(), 220 + 294, "10,000"},
      {"VMOTC order list", 8805, Paged(164, 1), 192 + 51, "10,000"},
      {"exchange order list", 8361, Paged(164, 1), 192 + 51, "10000"},
      {"OTC position list", 8604, positions, 252 + 38, "1,234,567"},
      {"OTC position list, clearable", 8604, positions, 252 + 48, "1,234,567"},
      {"VMOTC position list", 8802, positions, 280 + 38, "1,234,567"},
      {"exchange position list", 8365, Paged(174, 1), 192 + 38, "1234567"},
      {"OTC summary", 8384, Paged(164, 1), 192 + 40, "1,234,567"},
      {"VMOTC summary", 8803, Paged(164, 1), 192 + 40, "1,234,567"},
      {"exchange summary", 8366, Paged(164, 1), 192 + 40, "1234567"},
  };
  for (const Case& c : cases) {
    const std::string b = Ask(c.code, c.request).body();
    EXPECT_EQ(Text(b, c.at, 10), c.qty) << c.what;
  }
}

// The brokers' order list 8805: the chart's request (286 bytes) gets the
// chart's list with 429-byte rows from 220; the order list screen's
// shorter request keeps its own layout (the count at 156, rows from 192).
TEST_F(Book, TheBrokerOrderListAnswersTheChartWithWideRows) {
  Order("USD/JPY", "1", 5);
  Order("USD/JPY", "1", 3, "2", "150.125");
  const std::string chart = ChartOrderList();
  const std::string fx = Ask(8603, chart).body();
  const std::string o = Ask(8805, chart).body();
  ASSERT_EQ(Text(o, 216, 4), Text(fx, 216, 4));
  const size_t rows = std::strtoul(Text(o, 216, 4).c_str(), nullptr, 10);
  ASSERT_GE(rows, 1u);
  ASSERT_EQ(o.size(), 220u + rows * 429u);
  EXPECT_EQ(Text(o, 146, 5), Text(fx, 146, 5));
  EXPECT_EQ(Text(o, 151, 5), Text(fx, 151, 5));
  for (size_t i = 0; i < rows; ++i) {
    SCOPED_TRACE(i);
    const std::string row = o.substr(220 + 429 * i, 429);
    EXPECT_EQ(row.substr(0, 389), fx.substr(220 + 389 * i, 389)) << "the fields at the chart's offsets";
    EXPECT_EQ(row.substr(389), std::string(40, '\0'));
    EXPECT_EQ(Text(row, 0, 2), "1");
    EXPECT_EQ(Text(row, 74, 30), "USD/JPY");
  }

  std::string list = Header(164);
  PutText(list, 154, "00001");
  PutText(list, 159, "00050");
  const std::string l = Ask(8805, list).body();
  const std::string otc = Ask(8361, list).body();
  EXPECT_EQ(l, otc) << "the list screen's request: the list screen's layout";
}

// The VMOTC amend detail 8816 reports each order's time in force as its
// order request carried it (the single order 8171 at 214, the three-leg
// record 8181 in its first leg at 238, the standard order 8161 at 214), so
// the amend screen opens on the order's own expiry kind; an amendment that
// names a new expire type (8180, leg 1 at 268) changes it.
TEST_F(Book, TheAmendDetailReportsTheOrdersTimeInForce) {
  struct Case {
    int code;
    const char* tif;  // "1" day, "3" good till cancelled
  } cases[] = {{8171, "3"}, {8171, "1"}, {8181, "3"}, {8181, "1"}, {8161, "3"}, {8161, "1"}};
  // A VMOTC single limit buy of USD/JPY at 100.000.
  auto single = [this](const char* tif) { return QwtSingle("1", "1", "10000", "100.000", tif); };
  auto detail = [this](const std::string& number) {
    std::string ask = Header(158);
    PutText(ask, 138, number);
    const Packet p = Ask(8816, ask);
    EXPECT_EQ(p.errNo(), 0) << number;
    return p.body();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.tif);
    // A limit buy far below the rate: it keeps working.
    std::string r;
    if (c.code == 8171) {
      r = single(c.tif);
    } else if (c.code == 8181) {
      r = Header(648);
      QwtLeg(r, 162, "1", "2", "1", "1", "10000", "100.000", "", c.tif);
    } else {
      r = Leg(268, "USD/JPY", "1", 10000, "2", "100.000");
      PutText(r, 214, c.tif);
    }
    const Packet placed = CheckAndExecute(c.code, r);
    ASSERT_EQ(placed.errNo(), 0);
    const std::string number = Text(placed.body(), 0, 20);
    ASSERT_FALSE(number.empty());
    const std::string b = detail(number);
    ASSERT_GE(b.size(), 158u + 275u);
    EXPECT_EQ(Text(b, 158 + 115, 20), number);
    EXPECT_EQ(Text(b, 158 + 95, 20), c.tif) << "the expiry kind of the first leg";
    EXPECT_EQ(Text(b, 158 + 155, 20), "100.000");
  }

  // A good-till-cancelled order amended with no expire type keeps its own;
  // amended with the day's expire type it becomes a day order.
  const std::string number = Text(CheckAndExecute(8171, single("3")).body(), 0, 20);
  for (auto [expireType, expected] : {std::pair{"", "3"}, std::pair{"1", "1"}}) {
    SCOPED_TRACE(std::string("amended with expire type '") + expireType + "'");
    const std::string amend = QwtAmend(number, "99.500", expireType);
    ASSERT_EQ(CheckAndExecute(8180, amend).errNo(), 0);
    const std::string b = detail(number);
    EXPECT_EQ(Text(b, 158 + 155, 20), "99.500");
    EXPECT_EQ(Text(b, 158 + 95, 20), expected);
  }
}

TEST_F(Book, ATransferIsConfirmedThenBookedExactlyOnce) {
  auto balance = [&] {
    const std::string r = Ask(8550, Header(138)).body();
    return std::atoll(Text(r, 150, 15).c_str());
  };
  ASSERT_EQ(balance(), 1000000);
  const std::string inquiry = Ask(8550, Header(138)).body();
  EXPECT_EQ(Text(inquiry, 138, 12), "demo0001");
  EXPECT_EQ(Text(inquiry, 185, 15), "900000") << "the transferable amount";
  EXPECT_EQ(Text(inquiry, 230, 15), "0") << "no shortfall";
  auto confirm = [&](int code, const std::string& amount) {
    std::string r = Header(153);
    PutText(r, 138, amount);
    return Ask(code, r);
  };
  for (const char* bad : {"", "-5", "1a2b", "0", "1,000", "900001"}) {
    EXPECT_EQ(confirm(8551, bad).errNo(), 2001) << "'" << bad << "'";
  }
  const Packet confirmed = confirm(8551, "5000");
  ASSERT_EQ(confirmed.errNo(), 0);
  const std::string number = Text(confirmed.body(), 138, 20);
  EXPECT_EQ(Text(confirmed.body(), 218, 20), "5000");
  auto transfer = [&](int code, const std::string& id, const std::string& amount) {
    std::string r = Header(173);
    PutText(r, 138, id);
    PutText(r, 158, amount);
    return Ask(code, r);
  };
  EXPECT_EQ(transfer(8552, number, "5001").errNo(), 2001) << "another amount";
  EXPECT_EQ(transfer(8554, number, "5000").errNo(), 2001) << "a withdrawal's number for a deposit";
  EXPECT_EQ(transfer(8552, "T9999999", "5000").errNo(), 2001);
  EXPECT_EQ(balance(), 1000000) << "nothing booked by a refusal";
  for (int i = 0; i < 2; ++i) {
    const Packet booked = transfer(8552, number, "5000");
    ASSERT_EQ(booked.errNo(), 0);
    EXPECT_EQ(Text(booked.body(), 158, 15), "995000") << "booked once, repeated as booked";
  }
  // A deposit, and the account short of margin after a large withdrawal.
  const std::string in = Text(confirm(8553, "2000").body(), 138, 20);
  EXPECT_EQ(transfer(8554, in, "2000").errNo(), 0);
  const std::string out = Text(confirm(8551, "897000").body(), 138, 20);
  EXPECT_EQ(transfer(8552, out, "897000").errNo(), 0);
  EXPECT_EQ(balance(), 100000);
  ASSERT_TRUE(peer_->Command("set account_balance demo0001 60000"));
  ASSERT_TRUE(peer_->Expect("OK set account_balance demo0001 60000"));
  EXPECT_EQ(Text(Ask(8550, Header(138)).body(), 230, 15), "-40000");
  EXPECT_TRUE(peer_->Command("dump account"));
  EXPECT_TRUE(peer_->Expect("ACCOUNT demo0001 60000 3"));
}

}  // namespace

// The cancel checks, the VMOTC order history and the execution list name an
// OTC quantity (an amount of currency) with thousands separators, as the
// order and position lists do; the exchange's lots stay plain. A
// settlement's list of the positions it closed ends without a separator,
// with one separator between two ids.
TEST_F(Book, TheCancelHistoryAndFillsWriteOtcQuantitiesWithSeparators) {
  auto fill = [&](const std::string& division, long qty) {
    std::string r = Leg(268, "USD/JPY", "1", qty, "1");
    PutText(r, 41, division);
    EXPECT_EQ(CheckAndExecute(8161, r).errNo(), 0) << division;
  };
  fill("2", 10000);
  fill("2", 10000);
  fill("1", 30000);
  const std::string limit = Order("USD/JPY", "1", 1234567, "2", "150.125");
  std::string cancel = Header(163);
  PutText(cancel, 138, "00001");
  PutText(cancel, 143, limit);
  std::string otc = Paged(174, 1);
  PutText(otc, 41, "2");
  const Page positions = PageOf(Ask(8365, otc), 266);
  ASSERT_EQ(positions.count, 2);
  const std::string p1 = Text(positions.records[0], 10, 20), p2 = Text(positions.records[1], 10, 20);
  std::string settle = Leg(313, "USD/JPY", "2", 20000, "1");
  PutText(settle, 41, "2");
  PutText(settle, 268, "00002");
  PutText(settle, 273, p1);
  PutText(settle, 293, p2);
  ASSERT_EQ(CheckAndExecute(8163, settle).errNo(), 0);
  const Page fills = PageOf(Ask(8363, Paged(168, 1)), 200);
  ASSERT_EQ(fills.count, 4);
  const Page history = PageOf(Ask(8601, Paged(168, 1)), 299);
  ASSERT_EQ(history.count, 1);
  const FieldCase cases[] = {
      {"OTC cancel check", Ask(8761, cancel).body(), 142 + 53, 10, "1,234,567"},
      {"exchange cancel check", Ask(8561, cancel).body(), 142 + 53, 10, "1234567"},
      {"VMOTC cancel check", Ask(8817, cancel).body(), 142 + 53, 10, "1,234,567"},
      {"VMOTC order history", history.records[0], 66, 10, "1,234,567"},
      {"OTC fill", fills.records[0], 44, 10, "10,000"},
      {"exchange fill", fills.records[2], 44, 10, "30000"},
      {"OTC settlement", fills.records[3], 44, 10, "20,000"},
      {"the positions it closed", fills.records[3], 94, 40, p1 + "," + p2},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(Text(c.record, c.at, c.width), c.text) << c.what;
}
