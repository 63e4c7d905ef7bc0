// The account's orders and positions as chart lines: rows of the list
// pages into order-line and position-line records (the two-price and
// stop-limit rules, sides as Shift-JIS bytes, numbers with separators),
// the paging of the lists, and the drawing passes' order commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CvtOrderLines.h"

namespace {

using scrchart::CListPager;

// The texts are spelled byte by byte in hex escapes, so the encoding this source is saved in
// cannot change what the rows contain.
const std::string kSell = "\x94\x84", kBuy = "\x94\x83";
const std::string kOrdered = "\x92\x8d\x95\xb6\x8d\xcf";
const std::string kStopLimit = "\x83\x58\x83\x67\x83\x62\x83\x76\x83\x8a\x83\x7e\x83\x62\x83\x67";

// Overwrites in place, so the row keeps its length as long as the text ends inside it; a text
// running past the end would lengthen the row and shift whatever is appended after it. An empty
// text leaves the field's zero bytes alone.
void Put(std::string& row, size_t at, const std::string& text) { row.replace(at, text.size(), text); }

// The defaults describe a buy order that draws one line at 110.25. A test changes just the fields
// its case is about. Both flags start as "1" because the pager drops a row whose cancel and amend
// flags are both "0".
struct OrderRow {
  std::string side = kBuy, kind = "", state = kOrdered, first = "110.25", second = "111.50", firstRule = "",
              secondRule = "", quantity = "1,000", when = "2010/01/05 09:30:00", cancel = "1", amend = "1";
};

std::string Order(const OrderRow& o) {
  // The zero fill ends each text that is shorter than its field. The distance to the next offset
  // is the room a text has: the side at 104 has 5 bytes before the state at 109.
  std::string row(389, '\0');
  Put(row, 0, o.cancel);
  Put(row, 2, o.amend);
  Put(row, 4, "12345");
  Put(row, 24, o.when);
  Put(row, 104, o.side);
  Put(row, 109, o.state);
  Put(row, 129, o.kind);
  Put(row, 154, o.firstRule);
  Put(row, 204, o.first);
  Put(row, 224, o.secondRule);
  Put(row, 274, o.second);
  Put(row, 294, o.quantity);
  Put(row, 324, "0");
  return row;
}

std::string Position(const std::string& side, const std::string& quantity, size_t width = 266) {
  // Rows handed straight to PositionLine or DrawPositions are made 306 bytes wide, the length at
  // which the pager keeps position rows. The last text ends at 114, so a smaller width would break
  // the layout.
  std::string row(width, '\0');
  Put(row, 2, "P0001");
  Put(row, 32, "USD/JPY");
  Put(row, 42, side);
  Put(row, 67, "2026-12-30 10:15:00");
  Put(row, 87, quantity);
  Put(row, 107, "156.120");
  return row;
}

TEST(OrderLines, EachOrderRowBecomesTheLinesItsRulesAskFor) {
  OrderRow plain;
  OrderRow oco;
  oco.kind = "OCO";
  OrderRow ifdOco;
  ifdOco.kind = " IFD-OCO(2\x8e\x9f) ";
  OrderRow stopOrdered;
  // With the stop-limit text in both rules one line is drawn, and state and exchange choose its
  // leg: ordered on exchange 1 gives leg 0 at 110.25, another state there gives leg 1 at 111.50,
  // and exchange 3 gives leg 0 even in that other state.
  stopOrdered.firstRule = "x" + kStopLimit;
  stopOrdered.secondRule = kStopLimit;
  OrderRow stopOther = stopOrdered;
  stopOther.state = "other";
  struct Case {
    const char* what;
    OrderRow row;
    int exchange;
    bool twoPrice;
    std::vector<int> legs;
    std::vector<double> prices;  // the price of each line's leg
  } cases[] = {
      {"a plain order at its first price", plain, 1, true, {0}, {110.25}},
      {"an OCO order: two lines", oco, 1, true, {0, 1}, {110.25, 111.50}},
      {"an IFD-OCO second step: two lines", ifdOco, 4, true, {0, 1}, {110.25, 111.50}},
      {"an OCO order without the two-price rule", oco, 1, false, {0}, {110.25}},
      {"a stop-limit order, ordered, on exchange 1", stopOrdered, 1, true, {0}, {110.25}},
      {"a stop-limit order in another state on exchange 1", stopOther, 1, true, {1}, {111.50}},
      {"a stop-limit order on another exchange", stopOther, 3, true, {0}, {110.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<_ST_OEP_ORDER> lines = scrchart::OrderLines(Order(c.row), c.exchange, c.twoPrice);
    // Fatal on a mismatch, because the loop below uses the line's index to read the expected legs
    // and prices.
    ASSERT_EQ(lines.size(), c.legs.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].nLeg, c.legs[i]);
      // The price array is indexed by leg, not by line: the single line of the leg 1 stop-limit
      // case has its price in dPrice[1].
      EXPECT_DOUBLE_EQ(lines[i].dPrice[c.legs[i]], c.prices[i]);
      EXPECT_EQ(lines[i].nQty, 1000) << "the separators are dropped";
      EXPECT_EQ(lines[i].nSide, 0);
      // Dates are yyyymmdd less 19000000, so 2010/01/05 becomes 1100105. Times are hhmmss as a
      // number, so 09:30:00 loses its leading zero and reads 93000.
      EXPECT_EQ(lines[i].nDate, 20100105 - 19000000);
      EXPECT_EQ(lines[i].nTime, 93000);
      EXPECT_EQ(lines[i].strText[5], "12345");
      // The text slots keep the row's own wording whichever leg is drawn: slot 1 stays at the
      // first price even for a leg 1 line, and slot 3 keeps the separators that nQty drops.
      EXPECT_EQ(lines[i].strText[1], "110.25");
      EXPECT_EQ(lines[i].strText[3], "1,000");
    }
  }
}

TEST(OrderLines, SidesAndDatesAsTheRowsGiveThem) {
  OrderRow sell;
  sell.side = kSell;
  EXPECT_EQ(scrchart::OrderLines(Order(sell), 1, true).at(0).nSide, 1);
  OrderRow odd;
  odd.side = "XX";
  EXPECT_TRUE(scrchart::OrderLines(Order(odd), 1, true).empty()) << "neither sell nor buy: no line";
  OrderRow undated;
  // A date without a time cannot be parsed as a whole, so both numbers stay 0, yet the order still
  // gets its line.
  undated.when = "2010/01/05";
  const _ST_OEP_ORDER line = scrchart::OrderLines(Order(undated), 1, true).at(0);
  EXPECT_EQ(line.nDate, 0);
  EXPECT_EQ(line.nTime, 0);
  // Odd starting values show whether the parser wrote to its outputs; after the failed call the
  // date must still be the one from the good call.
  int date = 7, time = 8;
  EXPECT_EQ(scrchart::ParseOrderDateTime("2026-12-30 23:59:01", &date, &time), 1);
  EXPECT_EQ(date, 1261230);
  EXPECT_EQ(time, 235901);
  EXPECT_EQ(scrchart::ParseOrderDateTime("nothing", &date, &time), 0);
  EXPECT_EQ(date, 1261230) << "left as it was";
}

TEST(OrderLines, APositionRowBecomesOneLine) {
  _ST_OEP_POSIT line;
  ASSERT_TRUE(scrchart::PositionLine(Position(kSell, "2,000", 306), &line));
  EXPECT_EQ(line.nSide, 1);
  EXPECT_EQ(line.nQty, 2000);
  EXPECT_DOUBLE_EQ(line.dPrice, 156.12);
  EXPECT_EQ(line.nDate, 1261230);
  EXPECT_EQ(line.nTime, 101500);
  EXPECT_EQ(line.strText[4], "P0001");
  EXPECT_EQ(line.strText[5], "USD/JPY");
  // The symbol is stored twice, in text slot 5 and in strExtra, and both have to be filled.
  EXPECT_EQ(line.strExtra, "USD/JPY");
  EXPECT_FALSE(scrchart::PositionLine(Position("?", "1", 306), &line));
}

// A list page: the header with the row count and the page numbers, then
// the rows.
std::string Page(int trCode, const std::vector<std::string>& rows, int current, int total, int count = -1) {
  // The form is used at once, so the code passed must be one of the list codes.
  const scrchart::ListForm* form = scrchart::ListFormOf(trCode);
  std::string page(static_cast<size_t>(form->header), '\0');
  // A count below 0 means "as many as there are rows"; an explicit count lets a test make the
  // header disagree with the rows that follow it.
  Put(page, static_cast<size_t>(form->countAt), std::to_string(count < 0 ? static_cast<int>(rows.size()) : count));
  Put(page, static_cast<size_t>(form->totalAt), std::to_string(total));
  Put(page, static_cast<size_t>(form->currentAt), std::to_string(current));
  for (const std::string& row : rows) page += row;
  return page;
}

TEST(ListPaging, PagesAreKeptUntilTheLastThenDrawnOnce) {
  struct Case {
    int trCode;
    bool orders;
  } cases[] = {{8603, true}, {8361, true}, {8805, true}, {8604, false}, {8365, false}, {8385, false}, {8802, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trCode);
    const size_t width = static_cast<size_t>(scrchart::ListFormOf(c.trCode)->rowWidth);
    // Builds a row the pager keeps or drops: an order is dropped when it can be neither cancelled
    // nor amended, a position when its quantity is 0.
    auto row = [&](bool kept) {
      if (c.orders) {
        OrderRow o;
        if (!kept) o.cancel = o.amend = "0";
        // The 389-byte order is padded with zeros or cut to the form's row width, since the pager
        // steps through the page by that width.
        return Order(o).append(width > 389 ? width - 389 : 0, '\0').substr(0, width);
      }
      return Position(kBuy, kept ? "10" : "0", width);
    };
    CListPager pager;
    // One of the two rows is kept here. Page 2 adds one and page 3 adds two, which makes the 4
    // rows expected below. Page() then names the page to ask for next.
    EXPECT_EQ(pager.Take(c.trCode, Page(c.trCode, {row(true), row(false)}, 1, 3)), CListPager::Step::NextPage);
    EXPECT_EQ(pager.Page(), 2);
    EXPECT_EQ(pager.Take(c.trCode, Page(c.trCode, {row(true)}, 2, 3)), CListPager::Step::NextPage);
    EXPECT_EQ(pager.Take(c.trCode, Page(c.trCode, {row(true), row(true)}, 3, 3)), CListPager::Step::Draw);
    EXPECT_EQ(pager.Rows().size(), 4u) << "the kept rows of all three pages";
    // Order rows keep the width of their list, while position rows come out at 306 bytes from each
    // list, so one reader serves them all.
    for (const std::string& kept : pager.Rows()) EXPECT_EQ(kept.size(), c.orders ? width : 306u);
    pager.Reset();
    EXPECT_TRUE(pager.Rows().empty());
    EXPECT_EQ(pager.Page(), 1);
  }
}

TEST(ListPaging, BadPagesEndThePagingWithoutReadingPastTheData) {
  OrderRow o;
  const std::string row = Order(o);
  CListPager negative;
  EXPECT_EQ(negative.Take(8603, Page(8603, {row}, 1, 2)), CListPager::Step::NextPage);
  // Page() would replace a negative count with the row count, so the "-1" has to be written over
  // the finished header.
  EXPECT_EQ(negative.Take(8603, Page(8603, {}, 2, 2, 0) .replace(216, 2, "-1")), CListPager::Step::Refused);
  EXPECT_EQ(negative.Rows().size(), 1u) << "the rows of earlier pages stay";

  // The header promises 9 rows on page 1 of 5 but 2 are there. Paging stops although more pages
  // are announced, and the rows that did arrive are still drawn.
  CListPager beyond;
  EXPECT_EQ(beyond.Take(8603, Page(8603, {row, row}, 1, 5, 9)), CListPager::Step::Draw)
      << "a count beyond the rows sent: the rows sent are drawn";
  EXPECT_EQ(beyond.Rows().size(), 2u);

  CListPager empty;
  EXPECT_EQ(empty.Take(8603, Page(8603, {}, 1, 5)), CListPager::Step::Draw) << "no rows: the last page";

  CListPager endless;
  // The same "page 1 of 2" comes back each time, so just the pager's own limit can end the loop.
  // The last call keeps its row too, hence kMaxPages rows after kMaxPages - 1 requests.
  int pages = 0;
  while (endless.Take(8603, Page(8603, {row}, 1, 2)) == CListPager::Step::NextPage) ++pages;
  EXPECT_EQ(pages, CListPager::kMaxPages - 1);
  EXPECT_EQ(endless.Rows().size(), static_cast<size_t>(CListPager::kMaxPages));

  CListPager other;
  EXPECT_EQ(other.Take(6062, "anything"), CListPager::Step::Draw) << "no list: an empty last page";
  EXPECT_TRUE(other.Rows().empty());
  EXPECT_EQ(other.Take(8603, std::string(10, '\0')), CListPager::Step::Draw) << "shorter than the header";
}

// The commands a drawing pass sends, with the prices of the lines.
struct Sent {
  int command;
  double price;
};
// The drawing passes take a plain function pointer, which cannot carry state, so the recorder
// writes to a global that must be cleared before each pass.
std::vector<Sent> g_sent;
// The record's type depends on the command: 1 carries an order and 21 a position. For other
// commands the pointer is not read and the price stays 0.
int Record(HWND, int command, void* record) {
  double price = 0;
  if (command == 1) {
    const auto* line = static_cast<const _ST_OEP_ORDER*>(record);
    price = line->dPrice[line->nLeg];
  } else if (command == 21) {
    price = static_cast<const _ST_OEP_POSIT*>(record)->dPrice;
  }
  g_sent.push_back({command, price});
  return 1;
}

TEST(DrawingPasses, LinesGoBetweenTheRemoveAndTheCompleteCommands) {
  OrderRow oco;
  oco.kind = "OCO";
  OrderRow odd;
  odd.side = "?";
  g_sent.clear();
  // The plain order gives one line, the OCO order two and the row with an unknown side none: three
  // commands 1 between 0 and 9. The skipped row does not change the result of 0.
  EXPECT_EQ(scrchart::DrawOrders(&Record, nullptr, {Order(OrderRow()), Order(oco), Order(odd)}, 1, true), 0);
  std::vector<int> commands;
  for (const Sent& s : g_sent) commands.push_back(s.command);
  EXPECT_EQ(commands, (std::vector<int>{0, 1, 1, 1, 9}));
  EXPECT_DOUBLE_EQ(g_sent[3].price, 111.50);
  g_sent.clear();
  EXPECT_EQ(scrchart::DrawPositions(&Record, nullptr, {Position(kSell, "1", 306), Position("?", "1", 306)}), 0);
  commands.clear();
  for (const Sent& s : g_sent) commands.push_back(s.command);
  EXPECT_EQ(commands, (std::vector<int>{20, 21, 29}));
  EXPECT_DOUBLE_EQ(g_sent[1].price, 156.12);
  // Without a function to call, the pass returns -1, even for an empty list.
  EXPECT_EQ(scrchart::DrawOrders(nullptr, nullptr, {Order(OrderRow())}, 1, true), -1);
  EXPECT_EQ(scrchart::DrawPositions(nullptr, nullptr, {}), -1);
}

}  // namespace
