#pragma once
// The account's working orders and open positions as lines on the FX
// chart: the pages of the order and position lists gathered row by row,
// each kept row turned into the chart's order-line or position-line
// record, and the lines handed to the chart with its order command.
#include <string>
#include <vector>

#include "Markers.h"
#include "platform/win.h"

namespace scrchart {

// The layout of one list response: header size, where the row count and
// the two page numbers stand, and the width of a row.
struct ListForm {
  int trCode;
  int header, countAt, totalAt, currentAt, rowWidth;
  bool orders;
};
// The form of a list code, or null for a code that is no list.
const ListForm* ListFormOf(int trCode);

// The decimal number at the start of a text field (up to the first
// non-digit after an optional sign); 0 past the end.
long FieldNumber(const std::string& page, int offset);
// A zero-terminated text field of a row, cut at `width` bytes.
std::string RowText(const std::string& row, int offset, int width);

// The order date and time text "YYYY/MM/DD hh:mm:ss" (or with "-"): 1
// with the bar date (YYYYMMDD - 19000000) and hhmmss; 0 and the outputs
// untouched without two parts.
int ParseOrderDateTime(const std::string& text, int* date, int* time);

// The lines of one order row: two for an OCO order (with the two-price
// rule), one at the price the stop-limit rule chooses on exchange 1, else
// one at the first price. None for a row whose side is neither sell nor
// buy.
std::vector<_ST_OEP_ORDER> OrderLines(const std::string& row, int exchange, bool twoPriceRule);
// The line of one position row: false for a side neither sell nor buy.
bool PositionLine(const std::string& row, _ST_OEP_POSIT* line);

// The pages of one list request: each page's rows are kept (orders with a
// cancel or amend flag, positions of quantity 1 or more) until the last
// page, which the server's page numbers tell.
class CListPager {
 public:
  static constexpr int kMaxPages = 1000;
  enum class Step { NextPage, Draw, Refused };

  // One page of the list `trCode`. A negative row count is refused (the
  // rows kept stay); a count beyond the rows sent keeps the rows that are
  // there and draws; a code that is no list is an empty last page.
  Step Take(int trCode, const std::string& page);
  const std::vector<std::string>& Rows() const { return rows_; }
  int Page() const { return page_; }
  // After a drawing pass: no rows, page 1.
  void Reset();

 private:
  std::vector<std::string> rows_;
  int page_ = 1;
};

// The chart's order command: (chart, command, record).
using OrderCommand = int (*)(HWND chart, int command, void* record);
// Every order line of the rows: remove all (0), one command 1 per line,
// complete (9). -1 without the command.
int DrawOrders(OrderCommand command, HWND chart, const std::vector<std::string>& rows, int exchange,
               bool twoPriceRule);
// Every position line: remove all (20), one command 21 per line, complete
// (29). -1 without the command.
int DrawPositions(OrderCommand command, HWND chart, const std::vector<std::string>& rows);

// The unit a line's order text is built for: its symbol, price digits and
// exchange.
struct OrderTextUnit {
  std::string symbol;
  int digits = 0;
  int exchange = 0;
};
// The order text of an action key ('Q', 'R', 'S' with the chart's order
// selection; '[' with its position selection): eight fields, each ended by
// "|". Empty for any other key.
std::string OrderLineText(int key, const _ST_OEP_ORDER_REQ& order, const _ST_OEP_POSIT_REQ& position,
                          const OrderTextUnit& unit);

}  // namespace scrchart
