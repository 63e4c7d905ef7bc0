/*
 * Turns pages of fixed-width order and position rows into line records for the chart and formats
 * the text for actions on those lines. CListPager::Take finds the page's layout in kForms, keeps
 * the rows worth drawing and tells whether another page is needed. The kept rows then go to
 * DrawOrders or DrawPositions, which convert them through OrderLines or PositionLine and send them
 * to the chart between a clearing and a completing command. Rows pile up in the pager until Reset,
 * so that belongs after each drawing pass.
 */
#include "CvtOrderLines.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "zb_log/ZBLog.h"

namespace scrchart {

namespace {

// Row widths in bytes. OrderLines reads nothing past byte 389, so the extra 40 bytes of the wider
// order row are kept but not used.
constexpr int kOrderRow = 389, kBrokerOrderRow = 429, kPositionRow = 306;

// Columns follow ListForm: code, header size, offsets of the row count, total pages and current
// page, row width, and whether the rows are orders. For 8603 the count stands at byte 216 and the
// first row at 220.
constexpr ListForm kForms[] = {
    {8603, 220, 216, 146, 151, kOrderRow, true},    {8361, 160, 156, 146, 151, kOrderRow, true},
    {8805, 220, 216, 146, 151, kBrokerOrderRow, true},
    {8604, 220, 216, 146, 151, 266, false},         {8365, 160, 156, 146, 151, 266, false},
    {8385, 160, 156, 146, 151, kPositionRow, false}, {8802, 248, 244, 174, 179, 266, false},
};

// The sides in Shift-JIS: sell and buy.
const std::string kSell = "\x94\x84", kBuy = "\x94\x83";
const std::string kOrdered = "\x92\x8d\x95\xb6\x8d\xcf";             // ordered
const std::string kPartlyFilled = "\x88\xea\x95\x94\x96\xf1\x92\xe8";  // partly filled
const std::string kStopLimit = "\x83\x58\x83\x67\x83\x62\x83\x76\x83\x8a\x83\x7e\x83\x62\x83\x67";
const std::string kIfdOco = "IFD-OCO(2\x8e\x9f)";

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number text without its thousands separators.
double Amount(const std::string& text) {
  // "1,234.50" becomes 1234.5; an empty or non-numeric text gives 0.
  std::string plain;
  for (char c : text)
    if (c != ',') plain += c;
  return std::atof(plain.c_str());
}

// 1 sell, 0 buy, -1 neither (compared as Shift-JIS bytes).
int SideOf(const std::string& text) {
  // The match is exact and nothing is trimmed, so a side padded with blanks counts as neither.
  if (text == kSell) return 1;
  if (text == kBuy) return 0;
  return -1;
}

void LogSide(const char* what, const std::string& row, int at) {
  WriteLog(1, "crt\\CvtOrderLines", what, __LINE__, "a row whose side is neither sell nor buy is not drawn [%s]",
           RowText(row, at, 5).c_str());
}

}  // namespace

const ListForm* ListFormOf(int trCode) {
  for (const ListForm& form : kForms)
    if (form.trCode == trCode) return &form;
  return nullptr;
}

long FieldNumber(const std::string& page, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= page.size()) return 0;
  size_t at = static_cast<size_t>(offset);
  bool negative = false;
  if (page[at] == '-') {
    negative = true;
    ++at;
  }
  long value = 0;
  // Reading stops at the first non-digit, so "12,5" gives 12 and a field that begins with a blank
  // gives 0. Leaving the loop above 100000000 keeps the value within a 32-bit long.
  for (; at < page.size() && std::isdigit(static_cast<unsigned char>(page[at])); ++at) {
    value = value * 10 + (page[at] - '0');
    if (value > 100000000L) break;  // no list counts this far
  }
  return negative ? -value : value;
}

std::string RowText(const std::string& row, int offset, int width) {
  if (offset < 0 || static_cast<size_t>(offset) >= row.size()) return {};
  // The width is cut to what is left of the row, and a negative width counts as 0, so a short row
  // yields a shorter or empty text.
  const size_t room = std::min(row.size() - static_cast<size_t>(offset), static_cast<size_t>(std::max(width, 0)));
  std::string text = row.substr(static_cast<size_t>(offset), room);
  return text.substr(0, text.find('\0'));
}

// "2024/03/15 09:30:05" gives the date 20240315 - 19000000 = 1240315 and the time 93005. Each half
// is trimmed again, so several blanks between them do no harm.
int ParseOrderDateTime(const std::string& text, int* date, int* time) {
  const std::string trimmed = Trim(text);
  const size_t blank = trimmed.find(' ');
  if (blank == std::string::npos) return 0;
  std::string day, clock;
  for (char c : Trim(trimmed.substr(0, blank)))
    if (c != '/' && c != '-') day += c;
  for (char c : Trim(trimmed.substr(blank + 1)))
    if (c != ':') clock += c;
  if (day.empty() || clock.empty()) return 0;
  if (date) *date = std::atoi(day.c_str()) - 19000000;
  if (time) *time = std::atoi(clock.c_str());
  return 1;
}

std::vector<_ST_OEP_ORDER> OrderLines(const std::string& row, int exchange, bool twoPriceRule) {
  std::vector<_ST_OEP_ORDER> lines;
  const int side = SideOf(RowText(row, 104, 5));
  if (side < 0) {
    LogSide("OrderLines", row, 104);
    return lines;
  }
  _ST_OEP_ORDER line;
  line.strText[0] = RowText(row, 104, 5);
  line.strText[1] = RowText(row, 204, 20);
  line.strText[2] = RowText(row, 274, 20);
  line.strText[3] = RowText(row, 294, 30);
  line.strText[4] = RowText(row, 324, kOrderRow - 324);
  line.strText[5] = RowText(row, 4, 20);
  line.strText[6] = RowText(row, 74, 30);
  line.strText[7] = RowText(row, 0, 2);
  line.strText[8] = RowText(row, 2, 2);
  line.strExtra = line.strText[6];
  line.nQty = static_cast<int>(Amount(line.strText[3]));
  line.nSide = side;
  ParseOrderDateTime(RowText(row, 24, 50), &line.nDate, &line.nTime);
  const double first = Amount(line.strText[1]), second = Amount(line.strText[2]);
  const std::string kind = Trim(RowText(row, 129, 25));
  // Both lines come from the same record: the first carries leg 0 and the first price, the second
  // leg 1 with the second price added while dPrice[0] stays set.
  if (twoPriceRule && (kind == "OCO" || kind == kIfdOco)) {
    line.nLeg = 0;
    line.dPrice[0] = first;
    lines.push_back(line);
    line.nLeg = 1;
    line.dPrice[1] = second;
    lines.push_back(line);
    return lines;
  }
  // The stop-limit rule needs exchange 1 and the stop-limit text in both fields, at 154 and 224.
  // Such an order is drawn at its first price while it is ordered or partly filled, and at the
  // second price as leg 1 in any other state.
  const bool stopLimit = exchange == 1 && Trim(RowText(row, 154, 50)).find(kStopLimit) != std::string::npos &&
                         Trim(RowText(row, 224, 50)).find(kStopLimit) != std::string::npos;
  const std::string state = Trim(RowText(row, 109, 20));
  if (stopLimit && state != kOrdered && state != kPartlyFilled) {
    line.nLeg = 1;
    line.dPrice[1] = second;
  } else {
    line.nLeg = 0;
    line.dPrice[0] = first;
  }
  lines.push_back(line);
  return lines;
}

// The side is checked before the record is touched, so a refused row leaves the caller's record
// unchanged.
bool PositionLine(const std::string& row, _ST_OEP_POSIT* line) {
  if (!line) return false;
  const int side = SideOf(RowText(row, 42, 25));
  if (side < 0) {
    LogSide("PositionLine", row, 42);
    return false;
  }
  *line = _ST_OEP_POSIT();
  // The record was reset just above because DrawPositions reuses one for all rows; without that, a
  // row with an unreadable date would show the previous row's.
  line->strText[0] = RowText(row, 42, 25);
  line->strText[1] = RowText(row, 107, 20);
  line->strText[2] = RowText(row, 87, 10);
  line->strText[3] = RowText(row, 97, 10);
  line->strText[4] = RowText(row, 2, 30);
  line->strText[5] = RowText(row, 32, 10);
  line->strText[6] = RowText(row, 0, 2);
  line->strExtra = line->strText[5];
  line->nQty = static_cast<int>(Amount(line->strText[2]));
  line->nSide = side;
  line->dPrice = Amount(line->strText[1]);
  ParseOrderDateTime(RowText(row, 67, 20), &line->nDate, &line->nTime);
  return true;
}

// May be called page after page, adding to the rows already kept. Refused leaves both the rows and
// the page number alone.
CListPager::Step CListPager::Take(int trCode, const std::string& page) {
  const ListForm* form = ListFormOf(trCode);
  if (!form) return Step::Draw;
  const long count = FieldNumber(page, form->countAt);
  if (count < 0) {
    WriteLog(0, "crt\\CvtOrderLines", "CListPager::Take", __LINE__, "Fail! a negative row count (%ld), TR(%d)", count,
             trCode);
    return Step::Refused;
  }
  const long total = FieldNumber(page, form->totalAt), current = FieldNumber(page, form->currentAt);
  // Counts whole rows only: a page of 1500 bytes for 8603 has (1500 - 220) / 389 = 3 rows, and the
  // rest is ignored.
  long sent = page.size() > static_cast<size_t>(form->header)
                  ? static_cast<long>((page.size() - static_cast<size_t>(form->header)) / form->rowWidth)
                  : 0;
  bool whole = true;
  if (count > sent) {
    WriteLog(0, "crt\\CvtOrderLines", "CListPager::Take", __LINE__,
             "Fail! %ld rows counted, %ld sent, TR(%d): the rows sent are drawn", count, sent, trCode);
    whole = false;
  } else {
    sent = count;
  }
  for (long i = 0; i < sent; ++i) {
    std::string row = page.substr(static_cast<size_t>(form->header) + static_cast<size_t>(i * form->rowWidth),
                                  static_cast<size_t>(form->rowWidth));
    if (form->orders) {
      // An order row is kept when either number, at byte 0 or byte 2, is not zero.
      if (FieldNumber(row, 0) != 0 || FieldNumber(row, 2) != 0) rows_.push_back(std::move(row));
    } else {
      // Brings the 266-byte position rows to the full 306 bytes, so kept position rows share one
      // length.
      row.resize(kPositionRow, '\0');
      // The number ends at a thousands separator, so "1,200" reads as 1 here, which is still
      // enough to keep the row.
      if (FieldNumber(row, 87) >= 1) rows_.push_back(std::move(row));
    }
  }
  // An empty page, a page with fewer rows than counted or the last page ends the request.
  if (count == 0 || !whole || current >= total) return Step::Draw;
  // Guards against page numbers that never reach the total: page_ starts at 1, so at most 999
  // further pages are asked for before the rows are drawn anyway.
  if (page_ >= kMaxPages) {
    WriteLog(0, "crt\\CvtOrderLines", "CListPager::Take", __LINE__, "Fail! no last page after %d pages, TR(%d)",
             kMaxPages, trCode);
    return Step::Draw;
  }
  ++page_;
  return Step::NextPage;
}

void CListPager::Reset() {
  rows_.clear();
  page_ = 1;
}

int DrawOrders(OrderCommand command, HWND chart, const std::vector<std::string>& rows, int exchange,
               bool twoPriceRule) {
  if (!command) return -1;
  // Sent even when there are no rows, so an empty list clears the lines drawn before.
  command(chart, 0, nullptr);
  // The prices drawn, as the list gives them, told in the log for whoever
  // follows the chart.
  std::string prices;
  for (const std::string& row : rows)
    for (_ST_OEP_ORDER& line : OrderLines(row, exchange, twoPriceRule)) {
      // The record lives only for this loop step, so the pointer is good only during the call.
      command(chart, 1, &line);
      // Logs the price text that matches the leg: strText[2] for leg 1, otherwise strText[1].
      prices += " " + Trim(line.strText[line.nLeg == 1 ? 2 : 1]);
    }
  command(chart, 9, nullptr);
  WriteLog(1, "CvtOrderLines", "DrawOrders", __LINE__, "order lines drawn:%s", prices.c_str());
  return 0;
}

int DrawPositions(OrderCommand command, HWND chart, const std::vector<std::string>& rows) {
  if (!command) return -1;
  command(chart, 20, nullptr);
  _ST_OEP_POSIT line;
  for (const std::string& row : rows)
    if (PositionLine(row, &line)) command(chart, 21, &line);
  command(chart, 29, nullptr);
  return 0;
}

namespace {

// "1,200" becomes 1200; anything after a decimal point is dropped.
long QuantityOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ',') digits += c;
  return std::atol(digits.c_str());
}

}  // namespace

// The key decides which fields are filled; the rest stay 0. Key 'S' with symbol "ABC", 3 digits,
// order number "17", exchange 1 and leg 0 gives "ABC|0|0|0.000|17|0|1|0|".
std::string OrderLineText(int key, const _ST_OEP_ORDER_REQ& order, const _ST_OEP_POSIT_REQ& position,
                          const OrderTextUnit& unit) {
  std::string symbol = unit.symbol, number;
  int second = 0, third = 0, sixth = 0, eighth = 0;
  double price = 0;
  switch (key) {
    case 'Q':
      second = order.nSide ? 1 : 2;
      third = order.nValue ? 1 : 0;
      price = order.dPrice;
      number = order.order.strText[5];
      sixth = 1;
      break;
    case 'R':
      second = 2;
      third = order.nValue ? 1 : 0;
      // The leg indexes dNewPrice, so a leg outside 0 to 2 gives the price -1 instead of reading
      // past the array.
      price = order.nLeg >= 0 && order.nLeg <= 2 ? order.order.dNewPrice[order.nLeg] : -1;
      number = order.order.strText[5];
      sixth = static_cast<int>(QuantityOf(order.order.strText[3]));
      eighth = order.nLeg;
      break;
    case 'S':
      number = order.order.strText[5];
      eighth = order.nLeg;
      break;
    case '[':
      // A position names its own symbol, which replaces the unit's.
      symbol = position.posit.strText[5];
      number = position.posit.strText[4];
      break;
    default:
      return {};
  }
  // Keeps the precision given to the price format between 0 and 9. Symbol and number are cut at
  // 255 bytes each, which leaves room for the other fields in the 600-byte buffer.
  const int digits = std::clamp(unit.digits, 0, 9);
  char text[600];
  std::snprintf(text, sizeof text, "%.255s|%d|%d|%.*f|%.255s|%d|%d|%d|", symbol.c_str(), second, third, digits, price,
                number.c_str(), sixth, unit.exchange, eighth);
  return text;
}

}  // namespace scrchart
