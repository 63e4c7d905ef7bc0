// tradepeer's list queries (see Lists.h).
#include "Lists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <vector>

#include "Book.h"

namespace tradepeer_lists {

std::string TypeText(const std::string& type) {
  // Shift-JIS, as the lists carry their texts.
  static const std::pair<const char*, const char*> kTexts[] = {
      {"1", "\x90\xac\x8d\x73"},                                                  // 成行
      {"2", "\x8e\x77\x92\x6c"},                                                  // 指値
      {"3", "\x8b\x74\x8e\x77\x92\x6c"},                                        // 逆指値
      {"4", "\x83\x58\x83\x67\x83\x62\x83\x76\x83\x8a\x83\x7e\x83\x62\x83\x67"},  // ストップリミット
      {"7", "\x8e\x77\x90\xac"},                                                  // 指成
      {"9", "\x83\x67\x83\x8c\x81\x5b\x83\x8b"},                              // トレール
  };
  if (type.empty()) return kTexts[0].second;
  for (const auto& [code, text] : kTexts)
    if (type == code) return text;
  return type;
}

std::string Quantity(const std::string& digits, bool grouped, size_t width) {
  if (!grouped || digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return digits;
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text.size() <= width ? text : digits;
}

std::string StatusCode(const tradepeer_book::Order& o) {
  if (o.status == "WORKING") return "2";
  if (o.status == "FILLED") return "5";
  if (o.status == "CANCELLED") return "8";
  if (o.status == "EXPIRED") return "10";
  return "9";
}

namespace {

using tradepeer_book::Order;
using tradepeer_book::Position;

constexpr size_t kHead = 138;
constexpr int kRows = 50;

// Shift-JIS texts of the records.
const std::string kBuy = "\x94\x83";                // 買
const std::string kSell = "\x94\x84";               // 売
const std::string kNew = "\x90\x56\x8b\x4b";        // 新規
const std::string kSettle = "\x8c\x88\x8d\xcf";     // 決済
const std::string kWorking = "\x92\x8d\x95\xb6\x92\x86";  // 注文中
const std::string kWaiting = "\x91\xd2\x8b\x40\x92\x86";  // 待機中
const std::string kExpired = "\x8e\xb8\x8c\xf8";          // 失効
const std::string kFilled = "\x96\xf1\x92\xe8\x8d\xcf";  // 約定済
const std::string kCancelled = "\x8e\xe6\x8f\xc1\x8d\xcf";  // 取消済
const std::string kTotal = "\x8d\x87\x8c\x76";      // 合計

// A zeroed record of fixed width with text fields put in at offsets.
struct Record {
  std::string bytes;
  explicit Record(size_t width) : bytes(width, '\0') {}
  Record& Put(size_t at, size_t width, const std::string& text) {
    if (at + width <= bytes.size()) bytes.replace(at, std::min(width, text.size()), text.substr(0, width));
    return *this;
  }
};

std::string Field(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string text = r.substr(at, width);
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Number(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

// The page asked for and its rows, from the request's last 10 bytes.
struct Paging {
  int page = 1, rows = kRows;
};

// `at` where the two fields begin; 0: the request's last 10 bytes.
Paging PagingOf(const std::string& r, size_t at = 0) {
  Paging p;
  if (r.size() < kHead + 10) return p;
  if (at == 0 || at + 10 > r.size()) at = r.size() - 10;
  const std::string page = Field(r, at, 5), rows = Field(r, at + 5, 5);
  if (AllDigits(page) && std::atoi(page.c_str()) > 0) p.page = std::atoi(page.c_str());
  if (AllDigits(rows) && std::atoi(rows.c_str()) > 0) p.rows = std::min(kRows, std::atoi(rows.c_str()));
  return p;
}

// A paged reply: the request's header, the page fields (total rows (8),
// pages (5) and the page (5) from `pagingAt`), the count at `countAt` and
// the records of the page from `recordsAt`.
std::string PagedReply(const std::string& request, const std::vector<std::string>& records, const Paging& p,
                       size_t countAt, size_t recordsAt, size_t pagingAt = kHead) {
  const long total = static_cast<long>(records.size());
  const long pages = (total + p.rows - 1) / p.rows;
  const size_t first = std::min(records.size(), static_cast<size_t>(p.page - 1) * static_cast<size_t>(p.rows));
  const size_t last = std::min(records.size(), first + static_cast<size_t>(p.rows));
  std::string reply(recordsAt, '\0');
  reply.replace(0, std::min(kHead, request.size()), request.substr(0, kHead));
  // Counts as left-aligned texts, zero bytes after them.
  auto put = [&](size_t at, long value) {
    const std::string text = std::to_string(value);
    reply.replace(at, text.size(), text);
  };
  put(pagingAt, total);
  put(pagingAt + 8, pages);
  put(pagingAt + 13, p.page);
  put(countAt, static_cast<long>(last - first));
  for (size_t i = first; i < last; ++i) reply += records[i];
  return reply;
}

std::string SideText(const std::string& side) { return side == "1" ? kBuy : kSell; }

// The date an order or position was booked, "YYYY/MM/DD".
std::string DateOf(const std::string& number) { return tradepeer_book::BookedAt(number).substr(0, 10); }

bool Live(const Order& o) { return o.status == "WORKING" || o.status == "WAITING"; }

// The order lists show the live orders and those that expired.
bool Listed(const Order& o) { return Live(o) || o.status == "EXPIRED"; }

// The order history shows every order placed, whatever became of it; the
// book's own records of amendments and clearings are no orders.
bool InHistory(const Order& o) { return Listed(o) || o.status == "FILLED" || o.status == "CANCELLED"; }

// The status text of a listed order, as the client's status table reads
// its code (StatusCode).
struct Status {
  std::string code, text;
};
Status StatusOf(const Order& o) {
  const std::string code = StatusCode(o);
  if (code == "2") return {code, kWorking};
  if (code == "5") return {code, kFilled};
  if (code == "8") return {code, kCancelled};
  if (code == "10") return {code, kExpired};
  return {code, kWaiting};
}

// The second leg of an order; null when it has none.
const Order* SecondLeg(const Order& o) {
  for (const Order& other : tradepeer_book::Orders())
    if (other.parent == o.number && (Live(other) || (o.status == "EXPIRED" && other.status == "EXPIRED"))) return &other;
  return nullptr;
}

// Text fields are wide enough for their text in UTF-8 and a zero byte
// after it: replies of the order classes travel as UTF-8 field by field.

// The order list record, 318 bytes: 0 cancel allowed, 1 amend allowed, 2
// order number (20), 22 market (2), 24 method (3), 27 pair (10), 37 side
// text (4), 41 new/settle text (7), 48 order type (3), 51 quantity (10), 61
// price (20), 81 trigger price (20), 101 time in force (3), 104 status
// (2), 106 status text (20), 126 first leg (20), 146 second leg (20), 166
// order date (20), 186 expiry date (20), 206 side (1), 207 new/settle (1),
// 208 order type text (109), 317 tick mark.
std::string OrderRecord(const Order& o, bool grouped) {
  const Order* second = SecondLeg(o);
  const bool working = o.status == "WORKING";
  Record r(318);
  r.Put(0, 1, working ? "1" : "0").Put(1, 1, working ? "1" : "0").Put(2, 20, o.number).Put(22, 2, o.market);
  r.Put(24, 3, o.method.empty() ? "1" : o.method).Put(27, 10, o.symbol).Put(37, 4, SideText(o.side));
  r.Put(41, 7, o.openClose == "2" ? kSettle : kNew).Put(48, 3, o.type).Put(51, 10, Quantity(o.qty, grouped, 10)).Put(61, 20, o.price);
  r.Put(81, 20, o.trigger).Put(101, 3, o.timeInForce).Put(104, 2, StatusOf(o).code);
  r.Put(106, 20, StatusOf(o).text).Put(126, 20, o.parent).Put(146, 20, second ? second->number : "");
  r.Put(166, 20, DateOf(o.number)).Put(186, 20, o.expireDate).Put(206, 1, o.side).Put(207, 1, o.openClose.empty() ? "1" : o.openClose);
  r.Put(208, 109, TypeText(o.type)).Put(317, 1, "0");
  return r.bytes;
}

// The cancel record of an order, 318 bytes (the cancel screen's grid row
// before its row number): 0 pair (10), 10 side text (4), 14 new/settle
// text (7), 21 order type text (kTypeTextWidth), 51 market (2), 53
// quantity (10), 63 price (20), 83 trigger price (20), 103 order number
// (20), 123 status text (20), 143 order date (20), 163 method (3).
// `grouped` as for the order list record.
std::string CancelRecord(const Order& o, bool grouped) {
  Record r(318);
  r.Put(0, 10, o.symbol).Put(10, 4, SideText(o.side)).Put(14, 7, o.openClose == "2" ? kSettle : kNew);
  r.Put(21, kTypeTextWidth, TypeText(o.type)).Put(51, 2, o.market).Put(53, 10, Quantity(o.qty, grouped, 10));
  r.Put(63, 20, o.price).Put(83, 20, o.trigger).Put(103, 20, o.number).Put(123, 20, kWorking);
  r.Put(143, 20, DateOf(o.number)).Put(163, 3, o.method.empty() ? "1" : o.method);
  return r.bytes;
}

// The detail record, 421 bytes: 0 order number (20), 20 market (2), 22
// method (3), 25 pair (10), 35 side text (4), 39 new/settle text (7), 46
// type (3), 49 quantity (10), 59 price (20), 79 trigger price (20), 99 time
// in force (3), 102 expiry (20), 122 status (2), 124 status text (20), 144
// filled quantity (10), 154 fill price (20), 174 order date (20), 194
// first leg (20), 214 side (1), 215 new/settle (1), 216 type text (20),
// 419 cancel allowed "1", 420 amend allowed "1".
std::string DetailRecord(const Order& o) {
  const bool working = o.status == "WORKING";
  Record r(421);
  r.Put(0, 20, o.number).Put(20, 2, o.market).Put(22, 3, o.method.empty() ? "1" : o.method).Put(25, 10, o.symbol);
  r.Put(35, 4, SideText(o.side)).Put(39, 7, o.openClose == "2" ? kSettle : kNew).Put(46, 3, o.type);
  r.Put(49, 10, o.qty).Put(59, 20, o.price).Put(79, 20, o.trigger).Put(99, 3, o.timeInForce).Put(102, 20, o.expireDate);
  r.Put(122, 2, StatusOf(o).code).Put(124, 20, StatusOf(o).text).Put(144, 10, "0");
  r.Put(174, 20, DateOf(o.number)).Put(194, 20, o.parent).Put(214, 1, o.side).Put(215, 1, o.openClose.empty() ? "1" : o.openClose);
  r.Put(216, 20, TypeText(o.type)).Put(419, 1, working ? "1" : "0").Put(420, 1, working ? "1" : "0");
  return r.bytes;
}

// The position list record, 266 bytes: 0 pair (10), 10 position number
// (20), 30 market (2), 32 side (1), 33 side text (4), 37 settle allowed,
// 38 quantity (10), 48 quantity free for clearing (10), 58 contract price
// (20), 78 accumulated swap (15), 93 open date (20), 113 symbol number
// (10).
std::string PositionRecord(const Position& p, const Market& m, bool grouped) {
  const std::string qty = Quantity(std::to_string(p.qty), grouped, 10);
  Record r(266);
  r.Put(0, 10, p.symbol).Put(10, 20, p.number).Put(30, 2, p.market).Put(32, 1, p.side).Put(33, 4, SideText(p.side));
  // What resting settlements hold is not free to settle or clear.
  r.Put(37, 1, "1").Put(38, 10, qty).Put(48, 10, Quantity(std::to_string(tradepeer_book::Free(p)), grouped, 10));
  r.Put(58, 20, p.price).Put(78, 15, std::to_string(p.swap)).Put(93, 20, DateOf(p.number));
  r.Put(113, 10, Number(m.symbolNumber ? m.symbolNumber(p.market, p.symbol) : 0, 10));
  return r.bytes;
}

// The clearing record of a position, 274 bytes: 0 position number (10),
// 10 side text (5), 15 pair (10), 25 open date (20), 45 symbol number
// (10), 55 quantity (10), 65 quantity free for clearing (10), 75 quantity
// to clear (14, empty), 89 contract price (20), 109 current price (20),
// 129 valuation (20), 149 conversion rate (20), 169 swap (15), 184 fee
// (15), 199 total (15), 229 market (10), 239 net amount (20).
// A position of the OTC market (an amount of currency) shows its
// quantities with thousands separators, as the position lists do.
std::string ClearingRecord(const Position& p, const Market& m) {
  const bool grouped = p.market == "2";
  Record r(274);
  r.Put(0, 10, p.number).Put(10, 5, SideText(p.side)).Put(15, 10, p.symbol).Put(25, 20, DateOf(p.number));
  r.Put(45, 10, Number(m.symbolNumber ? m.symbolNumber(p.market, p.symbol) : 0, 10));
  r.Put(55, 10, Quantity(std::to_string(p.qty), grouped, 10));
  r.Put(65, 10, Quantity(std::to_string(tradepeer_book::Free(p)), grouped, 10)).Put(89, 20, p.price);
  r.Put(169, 15, std::to_string(p.swap)).Put(184, 15, "0");
  r.Put(199, 15, std::to_string(p.swap)).Put(229, 10, p.market).Put(239, 20, std::to_string(p.swap));
  return r.bytes;
}

// The kind an order list names: the order method of an order of more than
// one price (OCO "3"/"11", IFD "4", IFD-OCO "5"/"13"), else the type text.
std::string KindText(const Order& o) {
  if (o.method == "3" || o.method == "11") return "OCO";
  if (o.method == "4") return "IFD";
  if (o.method == "5" || o.method == "13") return "IFD-OCO(2\x8e\x9f)";  // IFD-OCO(2次)
  return TypeText(o.type);
}

// The FX chart's rows. An order, 389 bytes: 0 cancel flag (2), 2 amend
// flag (2), 4 number (20), 24 date and time (50), 74 pair (30), 104 side
// text (5), 109 state (20, the text of the order lists' status), 129 kind (25), 154 first condition (50), 204
// price (20), 224 second condition (50), 274 second price (20: the second
// leg's, or the stop of an OCO carried in one record), 294 quantity (30),
// 324 filled quantity.
std::string ChartOrderRow(const Order& o) {
  const Order* second = SecondLeg(o);
  const bool working = o.status == "WORKING";
  Record r(389);
  r.Put(0, 2, working ? "1" : "0").Put(2, 2, working ? "1" : "0").Put(4, 20, o.number);
  r.Put(24, 50, tradepeer_book::BookedAt(o.number)).Put(74, 30, o.symbol).Put(104, 5, SideText(o.side));
  r.Put(109, 20, StatusOf(o).text).Put(129, 25, KindText(o));
  // A stop's price is its trigger: the row's prices are the ones the
  // orders work at.
  const std::string price2 =
      second ? tradepeer_book::WorkingPrice(*second) : tradepeer_book::OneRecordOco(o) ? o.trigger : "";
  r.Put(204, 20, tradepeer_book::WorkingPrice(o)).Put(274, 20, price2).Put(294, 30, Quantity(o.qty, true, 30)).Put(324, 30, "0");
  return r.bytes;
}

// A position, 306 bytes: 2 number (30), 32 pair (10), 42 side text (25),
// 67 date and time (20), 87 quantity (10), 107 contract price (20).
std::string ChartPositionRow(const Position& p) {
  Record r(306);
  r.Put(2, 30, p.number).Put(32, 10, p.symbol).Put(42, 25, SideText(p.side)).Put(67, 20, tradepeer_book::BookedAt(p.number));
  r.Put(87, 10, std::to_string(p.qty)).Put(107, 20, p.price);
  return r.bytes;
}

// The user's orders of the market (any market when empty) that `shown`.
std::vector<const Order*> OrdersOf(const std::string& user, const std::string& market, bool (*shown)(const Order&)) {
  std::vector<const Order*> list;
  for (const Order& o : tradepeer_book::Orders())
    if (shown(o) && tradepeer_book::Owns(user, o.account) && (market.empty() || o.market.empty() || o.market == market))
      list.push_back(&o);
  return list;
}

// The user's live orders of the market (any market when empty); the
// expired ones too when `expired`.
std::vector<const Order*> LiveOrders(const std::string& user, const std::string& market, bool expired = false) {
  return OrdersOf(user, market, expired ? Listed : Live);
}

const Order* LiveOrder(const std::string& user, const std::string& number, bool expired = false) {
  for (const Order& o : tradepeer_book::Orders())
    if (o.number == number && (expired ? Listed(o) : Live(o)) && tradepeer_book::Owns(user, o.account)) return &o;
  return nullptr;
}

// 8461: the order's fields at the offsets the amend screen reads (a
// trailing stop's width at 188, its time in force at 208 and its expiry
// date at 211 among them). The record has one width: an IFD's (method 4
// or 5 opening a position) is its closing leg's, which the amend screen
// shows beside that leg.
std::string AmendInquiry(const std::string& request, const Order& o, const Market& m) {
  const Order* second = SecondLeg(o);
  const bool closingWidth = second && (o.method == "4" || o.method == "5") && o.openClose != "2";
  Record r(544);
  r.bytes.replace(0, std::min(kHead, request.size()), request.substr(0, kHead));
  r.Put(138, 10, o.market).Put(148, 10, Number(m.symbolNumber ? m.symbolNumber(o.market, o.symbol) : 0, 10));
  r.Put(158, 20, o.method.empty() ? "1" : o.method).Put(178, 10, o.qty);
  r.Put(188, 20, closingWidth ? second->adjust : o.adjust).Put(208, 3, o.timeInForce);
  r.Put(211, 23, o.expireDate);
  r.Put(234, 5, o.side).Put(239, 20, o.openClose.empty() ? "1" : o.openClose).Put(259, 20, o.number);
  r.Put(279, 20, o.price).Put(299, 20, StatusCode(o)).Put(319, 30, o.type).Put(349, 20, o.trigger);
  if (second) {
    r.Put(369, 5, second->side).Put(374, 20, second->openClose).Put(394, 20, second->number);
    r.Put(414, 20, second->price).Put(434, 20, StatusCode(*second)).Put(454, 30, second->type);
    r.Put(484, 20, second->trigger).Put(524, 20, second->timeInForce);
  }
  return r.bytes;
}

// 8381: the position, the totals, the count and the counter positions.
std::string ClearingInquiry(const std::string& request, const Position& p, const Market& m) {
  std::string reply = request.substr(0, kHead);
  reply.resize(kHead, '\0');
  reply += ClearingRecord(p, m);
  std::vector<std::string> counters;
  long counterQty = 0, swaps = p.swap;
  for (const Position& c : tradepeer_book::Positions())
    if (c.qty > 0 && c.account == p.account && c.symbol == p.symbol && c.side != p.side) {
      counters.push_back(ClearingRecord(c, m));
      counterQty += c.qty;
      swaps += c.swap;
    }
  Record totals(274);
  const bool grouped = p.market == "2";
  totals.Put(0, 8, kTotal).Put(55, 10, Quantity(std::to_string(p.qty), grouped, 10));
  totals.Put(65, 10, Quantity(std::to_string(counterQty), grouped, 10));
  totals.Put(184, 15, "0").Put(199, 15, std::to_string(swaps)).Put(239, 20, std::to_string(swaps));
  reply += totals.bytes;
  reply += Number(static_cast<long>(counters.size()), 6);
  for (const std::string& c : counters) reply += c;
  return reply;
}

// 2709: a 32-bit count and one 151-byte entry per known pair asked for.
std::string Snapshot(const std::string& request, const Market& m) {
  std::string entries;
  int32_t count = 0;
  for (size_t at = 0; at + 20 <= request.size(); at += 20) {
    const std::string pair = Field(request, at + 1, 7);
    int64_t bid = 0, ask = 0;
    int decimals = 0;
    if (!m.rate || !m.rate(pair, &bid, &ask, &decimals)) continue;
    std::string e(151, '\0');
    e[0] = request[at];
    e.replace(1, pair.size(), pair);
    e[17] = static_cast<char>('0' + decimals);
    std::memcpy(&e[20], &bid, 8);
    e[28] = '0';
    std::memcpy(&e[93], &ask, 8);
    e[101] = '0';
    std::memcpy(&e[110], &bid, 8);
    e[118] = '0';
    entries += e;
    ++count;
  }
  std::string reply(4, '\0');
  std::memcpy(&reply[0], &count, 4);
  return reply + entries;
}

// The position lists: the OTC broker's 8604 and the VMOTC broker's 8802
// read the page at 164 (the position query's layout) and put the paging
// and the count further on than 8365 does.
struct PositionForm {
  int code;
  size_t pagingAt, countAt, recordsAt, pageAt;
};
constexpr PositionForm kPositionForms[] = {{8365, kHead, 156, 192, 0}, {8604, kHead, 216, 252, 164},
                                           {8802, kHead + 28, 244, 280, 164}};

// The settlement inquiries: 8376, and the brokers' 8776 and 8804 with
// wider entries.
size_t SettleEntryWidth(int code) { return code == 8776 ? 280 : code == 8804 ? 300 : 260; }

// The summaries: 8366 and the OTC broker's 8384 (512-byte records, the
// sell total at 192), the VMOTC broker's 8803 (800 bytes, at 257).
struct SummaryForm {
  int code;
  size_t width, sellAt;
};
constexpr SummaryForm kSummaryForms[] = {{8366, 512, 192}, {8384, 512, 192}, {8803, 800, 257}};

// An open position of the user in the market a list asks for (any market
// when the request names none; a position of no market is in every one).
bool OpenOfMarket(const Position& p, const std::string& user, const std::string& division) {
  return p.qty > 0 && tradepeer_book::Owns(user, p.account) &&
         (division.empty() || p.market.empty() || p.market == division);
}

template <class Form, size_t N>
const Form* FormOf(const Form (&forms)[N], int code) {
  for (const Form& f : forms)
    if (f.code == code) return &f;
  return nullptr;
}


}  // namespace

// The execution list record (8363), 200 bytes: 0 execution number (20),
// 20 market (2), 22 pair (10), 32 side (1), 33 side text (4), 37 new or
// settle text (7), 44 quantity (10), 54 price (20), 74 date (20), 94 the
// positions a settlement closed, each followed by "," (40). Every fill of
// the book, oldest first, under its own execution number. A number asked
// for names a fill or a position (the position lists hand their position
// numbers to the executions screen): a position, or the fill that opened
// it, gives that opening fill and the settlements that closed the
// position; a settlement's number gives that fill alone. A fill of the OTC
// market (an amount of currency) shows its quantity with thousands
// separators; the closed positions' list ends without a separator. A
// period ("yyyy/mm/dd" texts, either end open when empty) keeps the fills
// of its days.
std::vector<std::string> ExecutionRecords(const std::string& user, const std::string& execId, const std::string& from,
                                          const std::string& to) {
  std::string position = execId;
  for (const tradepeer_book::Execution& e : tradepeer_book::Executions())
    if (e.number == execId && !e.settles) position = e.position;
  std::vector<std::string> records;
  for (const tradepeer_book::Execution& e : tradepeer_book::Executions()) {
    if (!tradepeer_book::Owns(user, e.account)) continue;
    const bool named = e.number == execId || (!e.settles && e.position == position) ||
                       (e.settles && e.ids.find(position + ",") != std::string::npos);
    if (!execId.empty() && !named) continue;
    const std::string day = e.at.substr(0, 10);
    if ((!from.empty() && day < from) || (!to.empty() && day > to)) continue;
    Record r(200);
    r.Put(0, 20, e.number).Put(20, 2, e.market).Put(22, 10, e.symbol).Put(32, 1, e.side).Put(33, 4, SideText(e.side));
    r.Put(37, 7, e.settles ? kSettle : kNew).Put(44, 10, Quantity(std::to_string(e.qty), e.market == "2", 10));
    r.Put(54, 20, e.price).Put(74, 20, e.at.substr(0, 10)).Put(94, 40, e.ids.substr(0, e.ids.find_last_not_of(',') + 1));
    records.push_back(r.bytes);
  }
  return records;
}

// The margin inquiry (8371 the over-the-counter market, 8372 the exchange
// market): the header, then 30 text fields of 20 bytes from 138 - 1 the
// deposit, 2 the swaps of the open positions, 3 the net assets, 4 the
// margin the open positions need (40,000 yen a lot), 5 the margin still
// free, 6 the margin ratio in percent, 7 and 8 the lots bought and sold,
// 29 the shortfall, empty when there is none; the others are not used.
constexpr long kDeposit = 10000000, kMarginPerLot = 40000;
std::string MarginReply(int code, const std::string& request, const std::string& user) {
  long swaps = 0, bought = 0, sold = 0;
  for (const Position& p : tradepeer_book::Positions()) {
    if (p.qty <= 0 || !tradepeer_book::Owns(user, p.account)) continue;
    if ((code == 8372) != (p.market == "1")) continue;
    swaps += p.swap;
    (p.side == "1" ? bought : sold) += p.qty;
  }
  const long net = kDeposit + swaps, required = (bought + sold) * kMarginPerLot;
  Record r(kHead + 30 * 20);
  r.bytes.replace(0, std::min(kHead, request.size()), request.substr(0, kHead));
  auto field = [&](int n, const std::string& text) { r.Put(kHead + 20 * static_cast<size_t>(n - 1), 20, text); };
  field(1, std::to_string(kDeposit)), field(2, std::to_string(swaps)), field(3, std::to_string(net));
  field(4, std::to_string(required)), field(5, std::to_string(net - required));
  field(6, required > 0 ? std::to_string(net * 100 / required) : "");
  field(7, std::to_string(bought)), field(8, std::to_string(sold));
  if (required > net) field(29, std::to_string(required - net));
  return r.bytes;
}

// The VMOTC broker's order history record (8601), 299 bytes: 0 order
// number (20), 20 market (2), 22 method (3), 25 side text (4), 29 new or
// settle text (7), 36 order type text (20), 56 pair (10), 66 quantity
// (10), 76 price (20), 96 trigger price (20), 116 time in force (3), 119
// status text (20), 139 order date (20), 159 first leg (20), 179 second
// leg (20), 199 the pair's name (100, left for the client to fill). The
// quantity, an amount of currency, carries thousands separators.
std::string VmotcOrderRecord(const Order& o) {
  // The later leg whatever became of it: the history names it for a
  // first leg that filled or was cancelled as well.
  const auto& book = tradepeer_book::Orders();
  const auto later = std::find_if(book.begin(), book.end(), [&](const Order& other) { return other.parent == o.number; });
  const Order* second = later == book.end() ? nullptr : &*later;
  Record r(299);
  r.Put(0, 20, o.number).Put(20, 2, o.market).Put(22, 3, o.method.empty() ? "1" : o.method);
  r.Put(25, 4, SideText(o.side)).Put(29, 7, o.openClose == "2" ? kSettle : kNew).Put(36, 20, TypeText(o.type));
  r.Put(56, 10, o.symbol).Put(66, 10, Quantity(o.qty, true, 10)).Put(76, 20, o.price).Put(96, 20, o.trigger).Put(116, 3, o.timeInForce);
  r.Put(119, 20, StatusOf(o).text).Put(139, 20, DateOf(o.number)).Put(159, 20, o.parent);
  r.Put(179, 20, second ? second->number : "");
  return r.bytes;
}

// The VMOTC broker's execution record (8364), 256 bytes: 0 execution
// number (20), 20 market (2), 22 side (1), 23 side text (4), 27 new or
// settle text (7), 34 pair (12), 46 quantity (10), 56 price (20), 76 date
// (20), 96 the positions a settlement closed (40), 136 and 146 reserved
// (10 each), 156 the pair's name (100, left for the client to fill).
std::vector<std::string> VmotcExecutionRecords(const std::string& user, const std::string& execId,
                                               const std::string& from, const std::string& to) {
  std::vector<std::string> records;
  for (const std::string& e : ExecutionRecords(user, execId, from, to)) {
    Record r(256);
    auto from = [&](size_t at, size_t width) { return Field(e, at, width); };
    r.Put(0, 20, from(0, 20)).Put(20, 2, from(20, 2)).Put(22, 1, from(32, 1)).Put(23, 4, from(33, 4));
    r.Put(27, 7, from(37, 7)).Put(34, 12, from(22, 10)).Put(46, 10, from(44, 10)).Put(56, 20, from(54, 20));
    r.Put(76, 20, from(74, 20)).Put(96, 40, from(94, 40));
    records.push_back(r.bytes);
  }
  return records;
}

const char kTooShort[] = "照会の内容が短すぎます";
const char kBadOrderList[] = "注文の指定が正しくありません";
std::string NoWorkingOrder(const std::string& number) { return "注文中の注文（" + number + "）はありません"; }

bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login, const Market& market,
            const tradepeer_orders::Io& io, bool brokerForm) {
  static const int kCodes[] = {8361, 8362, 8461, 8561, 8365, 8366, 8376, 8381, 2709,
                               8604, 8802, 8776, 8804, 8384, 8803, 8363, 8364, 8371, 8372, 8603, 8385, 8601};
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) return false;
  if (tradepeer_orders::DropsBefore(code, io)) return true;
  std::string reply, refusal;
  {
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    tradepeer_orders::ExpireDue(io.say);
    const std::string division = Field(body, 41, 2);
    if (code == 2709) {
      reply = Snapshot(body, market);
    } else if (login.user.empty()) {
      refusal = tradepeer_orders::kNotLoggedIn;
    } else if (body.size() < kHead + (code == 8461 || code == 8381 ? 20 : 10)) {
      refusal = kTooShort;
    } else if (code == 8361) {
      std::vector<std::string> records;
      for (const Order* o : LiveOrders(login.user, division, true)) records.push_back(OrderRecord(*o, brokerForm));
      reply = PagedReply(body, records, PagingOf(body), 156, 192);
    } else if (code == 8601) {
      // The VMOTC broker's order history: the user's orders of the market,
      // working, filled, cancelled or expired, paged as 8363 is.
      std::vector<std::string> records;
      for (const Order* o : OrdersOf(login.user, division, InHistory)) records.push_back(VmotcOrderRecord(*o));
      reply = PagedReply(body, records, PagingOf(body), 156, 192);
    } else if (code == 8603) {
      // The chart's order list: the page asked for at 216, rows from 220;
      // a second leg goes with its first.
      // Only the orders of the chart's pair (at 196) when it names one, of
      // any market (the chart names its exchange, not a market division).
      const std::string pair = Field(body, 196, 10);
      std::vector<std::string> records;
      for (const Order* o : LiveOrders(login.user, ""))
        if ((o->parent.empty() || !LiveOrder(login.user, o->parent)) && (pair.empty() || o->symbol == pair))
          records.push_back(ChartOrderRow(*o));
      reply = PagedReply(body, records, PagingOf(body, 216), 216, 220);
    } else if (code == 8385) {
      // The chart's position list: rows from 160.
      // Only the positions of the chart's pair (at 152) when it names one.
      const std::string pair = Field(body, 152, 10);
      std::vector<std::string> records;
      for (const Position& p : tradepeer_book::Positions())
        if (p.qty > 0 && tradepeer_book::Owns(login.user, p.account) && (pair.empty() || p.symbol == pair))
          records.push_back(ChartPositionRow(p));
      reply = PagedReply(body, records, PagingOf(body), 156, 160);
    } else if (code == 8362) {
      // The order named at 138 in one part, its second leg in the other.
      const Order* o = LiveOrder(login.user, Field(body, kHead, 20), true);
      std::vector<std::string> first, second;
      if (o) first.push_back(DetailRecord(*o));
      if (o && SecondLeg(*o)) second.push_back(DetailRecord(*SecondLeg(*o)));
      const Paging p;
      reply = PagedReply(body, first, p, 176, 181);
      std::string block = PagedReply(std::string(kHead, '\0'), second, p, kHead + 38, kHead + 43).substr(kHead);
      reply += block;
    } else if (code == 8461) {
      const Order* o = LiveOrder(login.user, Field(body, kHead, 20));
      if (!o) refusal = NoWorkingOrder(Field(body, kHead, 20));
      else reply = AmendInquiry(body, *o, market);
    } else if (code == 8561) {
      const std::string count = Field(body, kHead, 5);
      const long n = AllDigits(count) ? std::atol(count.c_str()) : -1;
      if (n < 1 || body.size() < kHead + 5 + 20 * static_cast<size_t>(n)) {
        refusal = kBadOrderList;
      } else {
        std::string records;
        long found = 0;
        for (long i = 0; i < n; ++i) {
          const Order* o = LiveOrder(login.user, Field(body, kHead + 5 + 20 * static_cast<size_t>(i), 20));
          if (o && o->status == "WORKING") records += CancelRecord(*o, brokerForm), ++found;
        }
        reply = body.substr(0, kHead) + Number(found, 4) + records;
      }
    } else if (const PositionForm* form = FormOf(kPositionForms, code)) {
      // Filters from 150: market (2), pair (10), side (2); empty: all.
      const std::string pair = Field(body, 152, 10), side = Field(body, 162, 2);
      std::vector<std::string> records;
      for (const Position& p : tradepeer_book::Positions())
        if (OpenOfMarket(p, login.user, division) && (pair.empty() || p.symbol == pair) &&
            (side.empty() || p.side == side))
          records.push_back(PositionRecord(p, market, form->code != 8365));
      reply = PagedReply(body, records, PagingOf(body, form->pageAt), form->countAt, form->recordsAt, form->pagingAt);
    } else if (const SummaryForm* form = FormOf(kSummaryForms, code)) {
      // One record per market and pair: the buy and the sell totals, of
      // the market the request names (a market's quantities are in its own
      // units: trading units, or currency on the OTC market "2"). The
      // brokers' summaries group the totals' thousands as their position
      // lists group each position's quantity.
      const bool grouped = form->code != 8366;
      std::map<std::pair<std::string, std::string>, std::pair<long, long>> sums;
      for (const Position& p : tradepeer_book::Positions())
        if (OpenOfMarket(p, login.user, division)) {
          auto& s = sums[{p.market, p.symbol}];
          (p.side == "1" ? s.first : s.second) += p.qty;
        }
      std::vector<std::string> records;
      for (const auto& [k, s] : sums) {
        Record r(form->width);
        r.Put(0, 10, k.first).Put(10, 30, k.second).Put(40, 20, Quantity(std::to_string(s.first), grouped, 20));
        r.Put(form->sellAt, 20, Quantity(std::to_string(s.second), grouped, 20));
        records.push_back(r.bytes);
      }
      reply = PagedReply(body, records, PagingOf(body), 156, 192);
    } else if (code == 8376 || code == 8776 || code == 8804) {
      const std::string count = Field(body, 150, 5);
      const long n = AllDigits(count) ? std::atol(count.c_str()) : -1;
      if (n < 1 || body.size() < 155 + 20 * static_cast<size_t>(n)) {
        refusal = "建玉の指定が正しくありません";
      } else {
        std::string entries;
        long found = 0;
        for (long i = 0; i < n; ++i) {
          const Position* p = tradepeer_book::OpenPosition(login.user, Field(body, 155 + 20 * static_cast<size_t>(i), 20));
          if (!p) continue;
          Record e(SettleEntryWidth(code));
          e.Put(0, 20, p->number).Put(20, 10, p->market);
          e.Put(30, 10, Number(market.symbolNumber ? market.symbolNumber(p->market, p->symbol) : 0, 10)).Put(40, 2, p->side);
          // The quantity the settlement screen may settle: what resting settlements leave.
          e.Put(42, 10, p->symbol).Put(52, 20, p->price).Put(95, 10, std::to_string(tradepeer_book::Free(*p)));
          entries += e.bytes;
          ++found;
        }
        if (found == 0) refusal = "指定の建玉はありません";
        else reply = body.substr(0, kHead) + Number(found, 5) + entries;
      }
    } else if (code == 8363 || code == 8364) {
      // Executions: every one, or those of the execution named at 138; the
      // page and rows at 158, the period's first and last day at 168 and
      // 178. The VMOTC broker's (8364) are asked as 8363 is.
      // The line "EXECUTIONS <first>-<last> <count>" tells what was listed.
      const std::string execId = Field(body, kHead, 20), from = Field(body, 168, 10), to = Field(body, 178, 10);
      const std::vector<std::string> records = code == 8363 ? ExecutionRecords(login.user, execId, from, to)
                                                            : VmotcExecutionRecords(login.user, execId, from, to);
      io.say("EXECUTIONS " + from + "-" + to + " " + std::to_string(records.size()));
      reply = PagedReply(body, records, PagingOf(body, kHead + 20), 156, 192);
    } else if (code == 8371 || code == 8372) {
      reply = MarginReply(code, body, login.user);
    } else if (code == 8381) {
      const Position* p = tradepeer_book::OpenPosition(login.user, Field(body, kHead, 20));
      if (!p) refusal = "建玉（" + Field(body, kHead, 20) + "）はありません";
      else reply = ClearingInquiry(body, *p, market);
    }
  }
  if (!refusal.empty()) {
    tradepeer_orders::Refuse(io, code, key, refusal);
    return true;
  }
  if (tradepeer_orders::DropsAfter(code, io, "")) return true;
  tradepeer_orders::Deliver(io, code, 0, key, reply, "");
  return true;
}

}  // namespace tradepeer_lists
