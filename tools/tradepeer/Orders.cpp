// tradepeer's order desk (see Orders.h).
#include "Orders.h"

#include "Book.h"
#include "History.h"
#include "MarketTwo.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace tradepeer_orders {

namespace {

constexpr size_t kHeader = 138;
constexpr long kSoftLimit = 1000000;  // quantities above an account's limit get the soft-limit flag
constexpr int kRefused = 2001;        // refusals carry a server text
constexpr int kCancelAll = 8078;      // the one-phase cancel of every working order

// Where a check record keeps what the desk reads.
struct Layout {
  int code;
  size_t length;      // fixed length; 0: a list record
  size_t listAt;      // the count of a list record (5 digits), ids after it
  size_t listFixed;   // bytes before the ids
  size_t account;     // 0: none
  size_t symbol, qty, type, side, price, orderNo;  // 0: none
  size_t tif;         // the (first) leg's time in force (an amendment's expire type); 0: none
  size_t expireDate;  // the (first) leg's expiry date; 0: none
  size_t expireWidth;
  size_t slippage;    // the (first) leg's slippage in pips; 0: none
  int flagAt;         // the check flag of the reply
  bool amend, settle;
};

// clang-format off
constexpr Layout kLayouts[] = {
  //  code  length  listAt fixed account symbol qty  type side price orderNo tif  date width slip flag amend  settle
  {8161, 268, 0, 0,     138, 167, 177, 187, 190, 194, 0,   214, 217, 3, 0,   266, false, false},
  {8162, 398, 0, 0,     138, 167, 177, 187, 190, 194, 0,   214, 217, 3, 0,   266, false, false},
  {8163, 0,   268, 273, 138, 167, 177, 187, 190, 194, 0,   214, 217, 3, 0,   266, false, true},
  {8164, 410, 0, 0,     0,   157, 167, 177, 180, 204, 184, 0,   0,   0, 0,   -1,  true,  false},
  {8165, 388, 0, 0,     0,   155, 165, 175, 178, 202, 182, 0,   0,   0, 0,   -1,  true,  false},
  {8168, 0,   0, 0,     0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0,   -1,  false, true},
  {8169, 0,   0, 0,     0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0,   -1,  false, true},
  {8171, 302, 0, 0,     0,   167, 177, 187, 190, 194, 0,   214, 288, 9, 268, 266, false, false},
  {8179, 0,   464, 469, 140, 169, 179, 189, 192, 196, 0,   216, 268, 9, 282, 138, false, true},
  {8180, 581, 0, 0,     0,   157, 167, 177, 180, 204, 184, 268, 281, 9, 0,   150, true,  false},
  {8181, 648, 0, 0,     0,   191, 201, 211, 234, 255, 0,   238, 241, 9, 214, 138, false, false},
  {8182, 648, 0, 0,     0,   191, 201, 211, 234, 255, 0,   238, 241, 9, 214, 138, false, false},
  {8183, 648, 0, 0,     0,   191, 201, 211, 234, 255, 0,   238, 241, 9, 214, 138, false, false},
};
// clang-format on

// The fields of a further leg, from the leg's start: the standard order
// leg (130 bytes), the three-leg record's leg (162) and the QWT settle leg
// (162). `adjust` is the adjustment price, a trailing stop's width.
struct LegForm {
  size_t method, symbol, qty, type, side, openClose, price, tif, expireDate, expireWidth, trigger, adjust;
};
constexpr LegForm kOrderLeg{24, 29, 39, 49, 52, 54, 56, 76, 79, 3, 108, 88};
constexpr LegForm kQwtLeg{24, 29, 39, 49, 72, 74, 93, 76, 79, 9, 113, 133};
constexpr LegForm kQwtSettleLeg{24, 29, 39, 49, 52, 54, 56, 76, 128, 9, 108, 88};

const Layout* LayoutOf(int code) {
  for (const Layout& l : kLayouts)
    if (l.code == code) return &l;
  return nullptr;
}

struct Check {
  int code;
  std::string bytes;  // the check request as it came
  std::string price;  // the price the desk answered with
  bool executed = false;
};

using tradepeer_book::Order;
using tradepeer_book::Position;

struct Switches {
  int twice = 0;          // reply twice to this code
  int dropBefore = 0;     // drop the connection on this code, nothing booked
  int dropAfter = 0;      // book this code, then drop before replying
  std::map<int, long> shortBody;  // reply bodies cut to n bytes
  std::map<int, long> counts;     // the count text at 138 of a reply said as n
  std::map<std::string, long> limits;  // soft limit by account ("*": every account)
};

std::mutex g_lock;
std::vector<Check> g_checks;
Switches g_sw;

// A text field; offset 0 of a layout's optional field means "none".
std::string FieldAt(const std::string& r, size_t at, size_t width) {
  if (at == 0 || at >= r.size()) return {};
  std::string text = r.substr(at, width);
  return text.substr(0, text.find('\0'));
}

// A field of the session header.
std::string HeaderField(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string text = r.substr(at, width);
  return text.substr(0, text.find('\0'));
}

void PutAt(std::string& r, size_t at, size_t width, const std::string& value) {
  if (at == 0 || at + width > r.size()) return;
  std::string field = value.substr(0, width);
  field.resize(width, '\0');
  r.replace(at, width, field);
}

bool Digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A quote of the desk's own for an order without a price.
std::string DeskPrice(const std::string& symbol) {
  unsigned sum = 0;
  for (char c : symbol) sum = sum * 31 + static_cast<unsigned char>(c);
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u", 100 + sum % 60, sum % 1000);
  return text;
}

// The positions a settlement names (its 20-byte id slots).
std::vector<std::string> IdsOf(const Layout& l, const std::string& r) {
  std::vector<std::string> ids;
  const std::string count = FieldAt(r, l.listAt, 5);
  const long n = Digits(count) ? std::atol(count.c_str()) : 0;
  for (long i = 0; i < n; ++i) ids.push_back(FieldAt(r, l.listFixed + 20 * static_cast<size_t>(i), 20));
  return ids;
}

// A clearing record: the position to clear at 138 (number in its first 10
// bytes, side at +10), the count of counter positions at 686 (6) and the
// counter positions from 692, 274 bytes each, with the quantity to clear
// at +75 (14). Why it cannot be done; empty when it can. Clears the
// position against the counter positions when `apply`.
std::string ClearRecord(const std::string& r, const Login& login, bool apply) {
  constexpr size_t kCount = 686, kFirst = 692, kWidth = 274;
  if (r.size() < kFirst) return "相殺の指定の長さ（" + std::to_string(r.size()) + "バイト）が正しくありません";
  const std::string count = FieldAt(r, kCount, 6);
  const long n = Digits(count) ? std::atol(count.c_str()) : 0;
  if (n < 1) return "相殺する反対建玉が指定されていません";
  if (r.size() != kFirst + kWidth * static_cast<size_t>(n)) return "相殺の指定の長さ（" + std::to_string(r.size()) + "バイト）が正しくありません";
  Position* target = tradepeer_book::OpenPosition(login.user, FieldAt(r, 138, 10));
  if (!target) return "建玉（" + FieldAt(r, 138, 10) + "）はありません";
  long total = 0;
  std::vector<std::pair<Position*, long>> counters;
  for (long i = 0; i < n; ++i) {
    const size_t at = kFirst + kWidth * static_cast<size_t>(i);
    Position* c = tradepeer_book::OpenPosition(login.user, FieldAt(r, at, 10));
    const std::string qtyText = FieldAt(r, at + 75, 14);
    const long qty = Digits(qtyText) ? std::atol(qtyText.c_str()) : 0;
    if (!c) return "建玉（" + FieldAt(r, at, 10) + "）はありません";
    if (c == target || c->symbol != target->symbol || c->side == target->side)
      return "建玉（" + c->number + "）は反対建玉ではありません";
    for (const auto& seen : counters)
      if (seen.first == c) return "建玉（" + c->number + "）が重ねて指定されています";
    if (qty <= 0 || qty > tradepeer_book::Free(*c))
      return "建玉（" + c->number + "）の相殺数量が正しくありません";
    total += qty;
    counters.emplace_back(c, qty);
  }
  if (total > tradepeer_book::Free(*target))
    return "相殺数量が建玉の決済可能数量（" + std::to_string(tradepeer_book::Free(*target)) + "）を超えています";
  if (apply) {
    target->qty -= total;
    for (auto& [c, qty] : counters) c->qty -= qty;
  }
  return {};
}

// The offset of an amendment's second leg from its first (and of its
// third from its second): the amend leg is 119 bytes, the exchange amend
// leg 129, the QWT amend leg 143.
size_t SecondLegShift(int code) { return code == 8164 ? 129 : code == 8180 ? 143 : 119; }

Order* AmendedOrder(const std::string& number, const Login& login) {
  for (Order& o : tradepeer_book::Orders())
    if (o.number == number && o.status == "WORKING" && tradepeer_book::Owns(login.user, o.account)) return &o;
  return nullptr;
}

// An amendment as a broker checks it against its book: the order works,
// is the user's and is of the symbol named; a quantity, when given, is
// above 0 and not above the order's (it can only be lowered); a second leg
// named is that order's own second leg, still waiting or working.
std::string AmendRefusal(const Layout& l, const std::string& r, const Login& login) {
  const std::string number = FieldAt(r, l.orderNo, 20);
  const Order* o = AmendedOrder(number, login);
  if (!o) return "注文中の注文（" + number + "）はありません";
  if (FieldAt(r, l.symbol, 10) != o->symbol)
    return "注文（" + number + "）は" + FieldAt(r, l.symbol, 10) + "の注文ではありません";
  const std::string qty = FieldAt(r, l.qty, 10);
  if (!qty.empty() && (!Digits(qty) || std::atol(qty.c_str()) <= 0 || std::atol(qty.c_str()) > std::atol(o->qty.c_str())))
    return "訂正数量（" + qty + "）は1以上、注文数量（" + o->qty + "）以下で指定してください";
  const std::string second = FieldAt(r, l.orderNo + SecondLegShift(l.code), 20);
  if (second.empty()) return {};
  for (const Order& w : tradepeer_book::Orders())
    if (w.number == second && w.parent == number && (w.status == "WORKING" || w.status == "WAITING")) return {};
  return "注文（" + number + "）に二次注文（" + second + "）はありません";
}

// A streaming order: order method "2" (a streaming order or settlement)
// or a first leg of time in force "7" (the streaming IFD and IFD-OCO). It
// deals at the rate the client showed, or not at all.
bool Streaming(const Layout& l, const std::string& r) {
  return !l.amend && l.symbol && (FieldAt(r, l.symbol - 5, 3) == "2" || FieldAt(r, l.tif, 3) == "7");
}

// Why a streaming order cannot be dealt at its shown rate: the rate of its
// side (the ask for a buy, the bid for a sell) moved further from it than
// the order's slippage in pips (one pip when it gives none; a pip is ten
// of the pair's last decimal).
std::string StreamRefusal(const Layout& l, const std::string& r) {
  const std::string symbol = FieldAt(r, l.symbol, 10), side = FieldAt(r, l.side, 1), shown = FieldAt(r, l.price, 20);
  int64_t now = 0;
  int decimals = 0;
  if (!tradepeer_book::StreamedUnits(symbol, side, &now, &decimals)) return symbol + "のレートが配信されていません";
  char* end = nullptr;
  const double value = std::strtod(shown.c_str(), &end);
  if (shown.empty() || *end != '\0' || value <= 0) return "ストリーミング注文の提示レートがありません";
  const std::string slippage = FieldAt(r, l.slippage, 20);
  const double pips = slippage.empty() ? 1.0 : std::strtod(slippage.c_str(), nullptr);
  const int64_t shownUnits = std::llround(value * std::pow(10.0, decimals));
  const int64_t allowed = std::llround(std::max(0.0, pips) * 10.0);
  if (std::llabs(now - shownUnits) <= allowed) return {};
  return "レートが変動しました（提示レート" + shown + "、現在レート" + tradepeer_book::MarketPrice(symbol, side) + "）";
}

// Why a good-till-date order cannot be taken: the trading day of its date
// has ended on the peer's clock (it would expire at once).
std::string ExpiryRefusal(const Layout& l, const std::string& r) {
  if (l.amend || !l.tif || !l.expireDate) return {};
  Order o;
  o.timeInForce = FieldAt(r, l.tif, 3);
  o.expireDate = FieldAt(r, l.expireDate, l.expireWidth);
  if (!tradepeer_book::GoodTillDate(o) || tradepeer_book::LastTradingDay(o) >= tradepeer::history::TradingDay()) return {};
  return "有効期限（" + o.expireDate.substr(0, 4) + "/" + o.expireDate.substr(4, 2) + "/" + o.expireDate.substr(6, 2) +
         "）を過ぎています";
}

// A single order whose new/close field says close ("2") names no position
// (the automatic trading sends a strategy's exits so): the desk settles the
// pair's positions of the other side, oldest first, and refuses the order
// when they hold less than its quantity. A single order never opens a
// position when it closes.
constexpr size_t kSingleOpenCloseAt = 192;
bool ClosesUnnamed(const Layout& l, const std::string& r) {
  return l.code == 8171 && FieldAt(r, kSingleOpenCloseAt, 2) == "2";
}
std::vector<std::string> UnnamedClosed(const Layout& l, const std::string& r, const Login& login) {
  return tradepeer_book::PositionsClosedBy(login.user, FieldAt(r, l.symbol, 10), FieldAt(r, l.side, 1));
}

// The automatic trading's single order (8171) under a trading session of
// the connection: the desk takes it whatever edition the lists are, as
// the automatic trading places every strategy's order so.
bool AutomaticOrder(int code, const std::string& r, const Login& login) {
  return code == 8171 && r.size() >= kHeader && login.tradingSession && login.tradingSession(HeaderField(r, 53, 85));
}

// Why the record is refused; empty when it is sound.
std::string Validate(const Layout& l, const std::string& r, char cSession, const Login& login) {
  if (r.size() < kHeader) return "注文の内容が短すぎます";
  if (l.length && r.size() != l.length) return "注文の長さ（" + std::to_string(r.size()) + "バイト）が正しくありません";
  if (l.listAt) {
    const std::string count = FieldAt(r, l.listAt, 5);
    const long n = Digits(count) ? std::atol(count.c_str()) : 0;
    if (r.size() != l.listFixed + 20 * static_cast<size_t>(n)) return "建玉の指定の長さ（" + std::to_string(r.size()) + "バイト）が正しくありません";
  }
  if (HeaderField(r, 0, 9) != login.user) return kNotLoggedIn;
  if (const std::string session = HeaderField(r, 53, 85);
      cSession != 7 && session != login.session && !(login.tradingSession && login.tradingSession(session)))
    return "セッションの有効期限が切れています。再度ログインしてください";
  if (HeaderField(r, 41, 2).empty()) return "市場区分が指定されていません";
  // The pair of a record that has one (a clearing names positions only).
  if (l.symbol) {
    const std::string symbol = FieldAt(r, l.symbol, 10);
    if (symbol.empty()) return "通貨ペアが指定されていません";
    if (login.deals && !login.deals(symbol)) return "通貨ペア（" + symbol + "）はお取り扱いしていません";
  }
  if (l.qty && !Digits(FieldAt(r, l.qty, 10))) return "注文数量が正しくありません";
  // A new order of nothing; an amendment may leave its quantity as it was
  // (checked against the order), a settlement says its own.
  if (l.qty && !l.amend && !l.settle && std::atol(FieldAt(r, l.qty, 10).c_str()) <= 0)
    return "注文数量は1以上で指定してください";
  if (l.amend) {
    if (const std::string why = AmendRefusal(l, r, login); !why.empty()) return why;
  }
  if (const std::string why = ExpiryRefusal(l, r); !why.empty()) return why;
  if (l.settle && l.listAt) {
    const std::string why = tradepeer_book::Settle(login.user, IdsOf(l, r), std::atol(FieldAt(r, l.qty, 10).c_str()), false);
    if (!why.empty()) return why;
  }
  if (l.settle && !l.listAt) return ClearRecord(r, login, false);
  if (ClosesUnnamed(l, r)) {
    const std::vector<std::string> ids = UnnamedClosed(l, r, login);
    if (ids.empty()) return "決済する建玉がありません";
    const std::string why = tradepeer_book::Settle(login.user, ids, std::atol(FieldAt(r, l.qty, 10).c_str()), false);
    if (!why.empty()) return why;
  }
  if (Streaming(l, r)) return StreamRefusal(l, r);
  return {};
}

long LimitOf(const std::string& account) {
  auto it = g_sw.limits.find(account);
  if (it == g_sw.limits.end()) it = g_sw.limits.find("*");
  return it == g_sw.limits.end() ? kSoftLimit : it->second;
}

// Where a record's (first) leg carries its trigger price: 20 bytes after
// its price in the three-leg records, 44 in the amendments, 52 in the
// others; 0: none.
size_t TriggerAt(const Layout& l) {
  if (!l.price) return 0;
  return l.price + (l.amend ? 44 : l.code >= 8181 && l.code <= 8183 ? 20 : 52);
}

// Where a record's (first) leg carries its adjustment price, a trailing
// stop's width: the 20 bytes after its price in the amendments (8164, 8165,
// 8180), after its trigger price in the three-leg records, before it in
// the others (the standard, QWT single and QWT settle legs); 0: none.
size_t AdjustAt(const Layout& l) {
  if (!l.price) return 0;
  if (l.amend) return l.price + 20;
  return l.code >= 8181 && l.code <= 8183 ? TriggerAt(l) + 20 : TriggerAt(l) - 20;
}

// A stop or trailing stop (type "3" or "9") whose price travels in the
// trigger slot, its price slot left empty.
bool PricedByTrigger(const Layout& l, const std::string& r) {
  const std::string type = FieldAt(r, l.type, 3);
  return !type.empty() && (type[0] == '3' || type[0] == '9') && !FieldAt(r, TriggerAt(l), 20).empty();
}

// The desk's answer to a sound check: the record with its own values.
std::string CheckReply(const Layout& l, const std::string& r, const Login& login, std::string* price) {
  std::string reply = r;
  if (l.price) {
    *price = FieldAt(r, l.price, 20);
    // A stop has its price, in its trigger: quoting the rate into its price
    // slot would book and list the stop at the rate of its check.
    if (price->empty() && !PricedByTrigger(l, r)) {
      // An order without a price is quoted at the rate the pair streams
      // now; the desk's own quote serves a pair without a rate.
      *price = tradepeer_book::MarketPrice(FieldAt(r, l.symbol, 10), FieldAt(r, l.side, 1));
      if (price->empty()) *price = DeskPrice(FieldAt(r, l.symbol, 10));
      PutAt(reply, l.price, 20, *price);
    }
  }
  if (l.flagAt >= 0 && static_cast<size_t>(l.flagAt) < reply.size()) {
    const long qty = l.qty ? std::atol(FieldAt(r, l.qty, 10).c_str()) : 0;
    std::string account = l.account ? FieldAt(r, l.account, 12) : "";
    if (account.empty()) account = login.user;
    reply[static_cast<size_t>(l.flagAt)] = qty > LimitOf(account) ? '1' : '0';
    char chosen = 0;
    if (tradepeer_market2::FlagFor(l.code, &chosen)) reply[static_cast<size_t>(l.flagAt)] = chosen;
  }
  return reply;
}

// A limit the market has already passed (a buy above the ask, a sell
// below the bid), or a stop it has already gone beyond, as it is booked: a
// trading server fills it at once at the market, not at its own price. One
// at the market itself rests until the walk takes it; an OCO pair's two
// prices stay with the walk.
bool Marketable(const Order& o) {
  if (o.type.empty() || (o.type[0] != '2' && o.type[0] != '3') || o.method == "11" || o.method == "13") return false;
  const std::string now = tradepeer_book::MarketPrice(o.symbol, o.side);
  const std::string at = o.type[0] == '3' && !o.trigger.empty() ? o.trigger : o.price;
  if (now.empty() || at.empty()) return false;
  const double market = std::strtod(now.c_str(), nullptr), price = std::strtod(at.c_str(), nullptr);
  const bool buy = o.side == "1", limit = o.type[0] == '2';
  return limit == buy ? price > market : price < market;
}

// Books an executed check; answers the order number.
std::string Book(const Layout& l, const Check& c, const Login& login) {
  const std::string& r = c.bytes;
  auto& orders = tradepeer_book::Orders();
  Order o;
  o.code = l.code - 100;
  o.account = l.account ? FieldAt(r, l.account, 12) : "";
  if (o.account.empty()) o.account = "AC" + login.user.substr(0, 10);
  o.market = HeaderField(r, 41, 2);
  o.symbol = FieldAt(r, l.symbol, 10);
  o.side = FieldAt(r, l.side, 1);
  o.qty = FieldAt(r, l.qty, 10);
  o.type = FieldAt(r, l.type, 3);
  o.price = c.price;
  o.timeInForce = FieldAt(r, l.tif, 3);
  o.number = tradepeer_book::NextOrderNumber();
  if (l.amend) {
    // Each leg's price slot and trigger slot (a stop's or trail's price
    // travels in the trigger slot) change what they carry; the quantity
    // is the order's, both legs alike.
    const std::string number = FieldAt(r, l.orderNo, 20);
    const size_t shift = SecondLegShift(l.code);
    // A working leg made a market order (the amend screen's 成行に変更)
    // fills at once at the market, once every leg is amended.
    std::vector<std::string> toMarket;
    auto amendLeg = [&](const std::string& leg, size_t offset) {
      for (Order& w : orders) {
        if (leg.empty() || w.number != leg || (w.status != "WORKING" && w.status != "WAITING")) continue;
        if (FieldAt(r, l.type + offset, 3).rfind('1', 0) == 0 && w.status == "WORKING") toMarket.push_back(w.number);
        if (const std::string p = FieldAt(r, l.price + offset, 20); !p.empty()) w.price = p;
        if (const std::string t = FieldAt(r, TriggerAt(l) + offset, 20); !t.empty()) w.trigger = t;
        if (const std::string a = AdjustAt(l) ? FieldAt(r, AdjustAt(l) + offset, 20) : ""; !a.empty()) w.adjust = a;
        // A new expire type (13 wide in the QWT amend leg) and expiry date,
        // when given, replace the leg's time in force and expiry date.
        if (const std::string e = l.tif ? FieldAt(r, l.tif + offset, 13) : ""; !e.empty()) w.timeInForce = e;
        if (const std::string d = FieldAt(r, l.expireDate ? l.expireDate + offset : 0, l.expireWidth); !d.empty())
          w.expireDate = d;
        if (!o.qty.empty() && std::atol(o.qty.c_str()) > 0) w.qty = o.qty;
      }
    };
    amendLeg(number, 0);
    amendLeg(FieldAt(r, l.orderNo + shift, 20), shift);
    // The QWT amend has a third leg (the stop of an IFD-OCO).
    if (l.code == 8180) amendLeg(FieldAt(r, l.orderNo + 2 * shift, 20), 2 * shift);
    for (const std::string& leg : toMarket) tradepeer_book::FillAtMarket(leg);
    o.price = FieldAt(r, l.price, 20);
    o.ids = number + ",";
    o.status = "AMEND";
    orders.push_back(o);
    return o.number;
  }
  if (l.settle && !l.listAt) {
    // A clearing: one position against its counter positions.
    ClearRecord(r, login, true);
    o.symbol = "-";
    o.ids = FieldAt(r, 138, 10) + ",";
    o.status = "CLEARED";
    orders.push_back(o);
    return o.number;
  }
  o.method = FieldAt(r, l.symbol - 5, 3);
  const bool closesUnnamed = ClosesUnnamed(l, r);
  o.openClose = l.settle || closesUnnamed ? "2" : "1";
  o.trigger = FieldAt(r, TriggerAt(l), 20);
  o.adjust = FieldAt(r, AdjustAt(l), 20);
  o.expireDate = FieldAt(r, l.expireDate, l.expireWidth);
  // Market orders (type "1", "0" or none) fill at once at the rate the
  // pair streams at this moment (the ask for a buy, the bid for a sell),
  // whatever was quoted at its check; a streaming order fills at once at
  // the rate it was shown (its check and execution refuse it when the
  // rate moved beyond its slippage). Limits and stops rest until the rate
  // reaches them or they are cancelled, settlements as new orders.
  const bool market = o.type.empty() || o.type[0] == '1' || o.type[0] == '0';
  const bool fills = market || Streaming(l, r) || Marketable(o);
  o.status = fills ? "FILLED" : "WORKING";
  if (fills && !Streaming(l, r)) {
    if (const std::string now = tradepeer_book::MarketPrice(o.symbol, o.side); !now.empty()) o.price = now;
  }
  std::string opened;
  if (l.settle || closesUnnamed) {
    const std::vector<std::string> ids = closesUnnamed ? UnnamedClosed(l, r, login) : IdsOf(l, r);
    for (const std::string& id : ids) o.ids += id + ",";
    if (fills) {
      tradepeer_book::Settle(login.user, ids, std::atol(o.qty.c_str()), true);
      tradepeer_book::Settled(o, std::atol(o.qty.c_str()), o.price, o.ids);
    }
  } else if (fills && !o.symbol.empty()) {
    opened = tradepeer_book::Open(o, std::atol(o.qty.c_str()), o.price);
  }
  orders.push_back(o);

  // The further legs: the second leg of an IFD order (8162, 8181) and the
  // OCO pair of an IFD-OCO (8183) wait for the first leg to fill and then
  // settle the position it opened; the second leg of an OCO order (8182)
  // and the stop of an OCO settlement (8179) work at once, paired with the
  // first.
  auto leg = [&](size_t at, const LegForm& f) {
    Order next = o;
    next.number = tradepeer_book::NextOrderNumber();
    next.parent = o.number;
    next.ids.clear();
    auto field = [&](size_t offset, size_t width, const std::string& otherwise) {
      const std::string text = FieldAt(r, at + offset, width);
      return text.empty() ? otherwise : text;
    };
    next.method = field(f.method, 3, o.method);
    next.symbol = field(f.symbol, 10, o.symbol);
    // A leg the request names no quantity for (the closing legs of the
    // VMOTC broker's IFD and OCO orders) is for the first leg's quantity.
    next.qty = field(f.qty, 10, o.qty);
    next.type = FieldAt(r, at + f.type, 3);
    next.side = field(f.side, 1, o.side == "1" ? "2" : "1");
    next.openClose = field(f.openClose, 2, "2");
    next.price = FieldAt(r, at + f.price, 20);
    next.trigger = FieldAt(r, at + f.trigger, 20);
    next.adjust = FieldAt(r, at + f.adjust, 20);
    next.timeInForce = field(f.tif, 3, o.timeInForce);
    next.expireDate = FieldAt(r, at + f.expireDate, f.expireWidth);
    next.status = "WORKING";
    return next;
  };
  auto waitForFirst = [&](tradepeer_book::Order& next) {
    if (o.status == "FILLED") {
      if (next.openClose == "2" && !opened.empty()) next.ids = opened + ",";
    } else {
      next.status = "WAITING";
    }
  };
  // A leg left all zero carries no order.
  auto given = [&](size_t at, const LegForm& f) {
    return !FieldAt(r, at + f.type, 3).empty() || !FieldAt(r, at + f.price, 20).empty() ||
           !FieldAt(r, at + f.trigger, 20).empty();
  };
  if ((l.code == 8162 && given(268, kOrderLeg)) || (l.code == 8181 && given(324, kQwtLeg))) {
    tradepeer_book::Order second = leg(l.code == 8162 ? 268 : 324, l.code == 8162 ? kOrderLeg : kQwtLeg);
    waitForFirst(second);
    orders.push_back(second);
  } else if (l.code == 8183 && given(324, kQwtLeg)) {
    tradepeer_book::Order limit = leg(324, kQwtLeg);
    waitForFirst(limit);
    orders.push_back(limit);
    if (given(486, kQwtLeg)) {
      tradepeer_book::Order stop = leg(486, kQwtLeg);
      waitForFirst(stop);
      stop.pairedWith = limit.number;
      orders.push_back(stop);
    }
  } else if ((l.code == 8182 && given(324, kQwtLeg)) || (l.code == 8179 && given(302, kQwtSettleLeg))) {
    tradepeer_book::Order other = leg(l.code == 8182 ? 324 : 302, l.code == 8182 ? kQwtLeg : kQwtSettleLeg);
    // The stop of an OCO settlement closes the same positions, on the same side.
    if (l.code == 8179) other.side = o.side, other.symbol = o.symbol;
    other.openClose = o.openClose;
    other.ids = o.ids;
    other.pairedWith = o.number;
    if (o.status == "FILLED") other.status = "CANCELLED";
    orders.push_back(other);
  }
  return o.number;
}

void Say(const Io& io, const std::string& line) {
  if (io.say) io.say(line);
}

// Sends the reply as the switches say.
void Answer(const Io& io, int code, int errNo, int key, std::string body, const std::string& note) {
  int times = 1;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto cut = g_sw.shortBody.find(code);
    if (cut != g_sw.shortBody.end() && cut->second < static_cast<long>(body.size()))
      body.resize(static_cast<size_t>(std::max(0L, cut->second)));
    // A count of the cancel and settlement inquiries' records that is not
    // the number of records sent.
    auto count = g_sw.counts.find(code);
    if (count != g_sw.counts.end() && body.size() >= 143) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%05ld", count->second % 100000);
      body.replace(138, 5, digits, 5);
    }
    if (g_sw.twice == code) times = 2;
  }
  for (int i = 0; i < times; ++i)
    if (!io.reply(code, errNo, key, body, note)) return;
}

void Noted(std::string* note, const std::string& number) { *note += (note->empty() ? "" : ",") + number; }

// The legs that wait for a first leg that was cancelled go with it.
void CancelWaitingLegs() {
  auto& orders = tradepeer_book::Orders();
  for (Order& later : orders) {
    if (later.status != "WAITING") continue;
    for (const Order& first : orders)
      if (first.number == later.parent && first.status == "CANCELLED") later.status = "CANCELLED";
  }
}

bool OnePhase(int code, const std::string& r, const Login& login, std::string* note) {
  auto& orders = tradepeer_book::Orders();
  if (code == 8066 || code == 8076) {
    if (r.size() < 154) return false;
    const std::string count = FieldAt(r, 150, 4);
    const long n = Digits(count) ? std::atol(count.c_str()) : -1;
    if (n < 0 || r.size() != 154 + 20 * static_cast<size_t>(n)) return false;
    for (long i = 0; i < n; ++i) {
      const std::string number = FieldAt(r, 154 + 20 * static_cast<size_t>(i), 20);
      for (Order& o : orders)
        if (o.number == number && o.status == "WORKING" && tradepeer_book::Owns(login.user, o.account))
          for (const std::string& cancelled : tradepeer_book::Cancel(o)) Noted(note, cancelled);
    }
    CancelWaitingLegs();
    return true;
  }
  if (r.size() != 150) return false;
  const std::string market = HeaderField(r, 41, 2);
  if (code == 8067 || code == 8077) {
    // Settle all: every open position of the login's accounts in the
    // market goes.
    for (Position& p : tradepeer_book::Positions()) {
      if (p.qty == 0 || !tradepeer_book::Owns(login.user, p.account)) continue;
      if (!market.empty() && !p.market.empty() && market != p.market) continue;
      Order o;
      o.number = tradepeer_book::NextOrderNumber();
      o.code = code;
      o.account = p.account, o.market = p.market, o.symbol = p.symbol;
      o.side = p.side == "1" ? "2" : "1";
      o.openClose = "2";
      o.qty = std::to_string(p.qty);
      // Closed at the rate of this moment: a buy position sells at the bid.
      o.price = tradepeer_book::MarketPrice(p.symbol, o.side);
      if (o.price.empty()) o.price = p.price;
      o.ids = p.number + ",";
      o.status = "FILLED";
      tradepeer_book::Settled(o, p.qty, o.price, o.ids);
      orders.push_back(o);
      Noted(note, o.number);
      p.qty = 0;
    }
    return true;
  }
  if (code != kCancelAll) return false;
  // Cancel all: every working order of the login's accounts in the market
  // goes, and the legs that wait for them.
  for (Order& o : orders) {
    if (o.status != "WORKING" || !tradepeer_book::Owns(login.user, o.account)) continue;
    if (!market.empty() && !o.market.empty() && market != o.market) continue;
    for (const std::string& cancelled : tradepeer_book::Cancel(o)) Noted(note, cancelled);
  }
  CancelWaitingLegs();
  return true;
}

}  // namespace

const char kNotLoggedIn[] = "ログインしていません。再度ログインしてください";

std::string RefusalBody(const std::string& text) {
  const std::string sjis = "<MESSAGE>" + platform::Utf8ToSjis(text) + "</MESSAGE>";
  // Zero bytes after it leave room for its UTF-8 form, in which the order
  // classes carry it (a two-byte character takes three there).
  return std::string(9, '\0') + sjis + std::string(sjis.size(), '\0');
}

void Refuse(const Io& io, int code, int key, const std::string& text) {
  Say(io, "REFUSED " + std::to_string(code) + " " + text);
  Answer(io, code, kRefused, key, RefusalBody(text), "");
}

std::string OrderNumberOf(int code, const std::string& body) {
  const Layout* l = LayoutOf(code);
  if (!l && code >= 8000 && code < 8100) l = LayoutOf(code + 100);
  if (!l || !l->orderNo) return {};
  std::string number = FieldAt(body, l->orderNo, 20);
  number.erase(number.find_last_not_of(' ') + 1);
  return number;
}

bool DropsBefore(int code, const Io& io) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_sw.dropBefore != code) return false;
  g_sw.dropBefore = 0;
  Say(io, "DROP before " + std::to_string(code));
  io.drop();
  return true;
}

bool DropsAfter(int code, const Io& io, const std::string& note) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_sw.dropAfter != code) return false;
  g_sw.dropAfter = 0;
  Say(io, "DROP after " + std::to_string(code) + (note.empty() ? "" : " " + note));
  io.drop();
  return true;
}

void Deliver(const Io& io, int code, int errNo, int key, const std::string& body, const std::string& note) {
  Answer(io, code, errNo, key, body, note);
}

bool Handle(int code, int key, char cSession, const std::string& body, const Login& login, const Io& io) {
  const bool check = LayoutOf(code) != nullptr;
  const Layout* executed = code >= 8000 && code < 8100 ? LayoutOf(code + 100) : nullptr;
  const bool onePhase = code >= 8000 && code < 8100 && !executed;
  if (!check && !executed && !onePhase) return false;
  if (DropsBefore(code, io)) return true;
  std::string reply, note, refusal;
  int errNo = 0;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    std::lock_guard<std::mutex> book(tradepeer_book::Lock());
    ExpireDue(io.say);
    if (check) {
      const Layout& l = *LayoutOf(code);
      refusal = tradepeer_market2::Offered(code) || AutomaticOrder(code, body, login) ? Validate(l, body, cSession, login)
                                                                                     : "この注文はお取り扱いしていません";
      if (refusal.empty()) {
        Check c{code, body, "", false};
        reply = CheckReply(l, body, login, &c.price);
        g_checks.push_back(c);
      }
    } else if (executed) {
      auto it = std::find_if(g_checks.begin(), g_checks.end(), [&](const Check& c) {
        return !c.executed && c.code == code + 100 && c.bytes == body;
      });
      if (it == g_checks.end()) {
        refusal = "確認済みの注文がありません。もう一度注文してください";
      } else if (HeaderField(body, 0, 9) != login.user) {
        refusal = kNotLoggedIn;
      } else if (refusal = Validate(*executed, body, cSession, login); refusal.empty()) {
        // Checked again: the book may have changed since the check.
        it->executed = true;
        note = Book(*executed, *it, login);
        reply = note;
        reply.resize(20, '\0');
      }
    } else if (!OnePhase(code, body, login, &note)) {
      refusal = "注文の内容が正しくありません";
    }
    if (!refusal.empty()) {
      errNo = kRefused;
      reply = RefusalBody(refusal);
    }
    if (refusal.empty() && g_sw.dropAfter == code) {
      g_sw.dropAfter = 0;
      Say(io, "DROP after " + std::to_string(code) + (note.empty() ? "" : " " + note));
      io.drop();
      return true;
    }
  }
  if (!refusal.empty()) Say(io, "REFUSED " + std::to_string(code) + " " + refusal);
  Answer(io, code, errNo, key, reply, note);
  return true;
}

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 3) return false;
  const std::string& name = w[1];
  if (name == "book_price") {
    // A working order (its trigger too, for a stop) or an open position of
    // the book moved to a price: a client then draws it where a test wants it.
    if (w.size() < 4) return false;
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    for (tradepeer_book::Order& o : tradepeer_book::Orders()) {
      if (o.number != w[2] || o.status != "WORKING") continue;
      o.price = w[3];
      if (!o.trigger.empty()) o.trigger = w[3];
      return true;
    }
    for (tradepeer_book::Position& p : tradepeer_book::Positions()) {
      if (p.number != w[2] || p.qty <= 0) continue;
      p.price = w[3];
      return true;
    }
    return false;
  }
  const int code = std::atoi(w[2].c_str());
  std::lock_guard<std::mutex> guard(g_lock);
  if (name == "soft_limit" && w.size() >= 4) {
    const long limit = std::atol(w[3].c_str());
    if (limit < 0) g_sw.limits.erase(w[2]);
    else g_sw.limits[w[2]] = limit;
  } else if (name == "order_count" && w.size() >= 4) {
    const long n = std::atol(w[3].c_str());
    if (n < 0) g_sw.counts.erase(code);
    else g_sw.counts[code] = n;
  } else if (name == "order_twice") g_sw.twice = code;
  else if (name == "order_drop_before") g_sw.dropBefore = code;
  else if (name == "order_drop_after") g_sw.dropAfter = code;
  else if (name == "order_short" && w.size() >= 4) {
    const long n = std::atol(w[3].c_str());
    if (n < 0) g_sw.shortBody.erase(code);
    else g_sw.shortBody[code] = n;
  } else return false;
  return true;
}

void FillAtRates(const std::function<bool(const std::string&, double*, double*)>& rate,
                 const std::function<void(const std::string&)>& say) {
  std::vector<std::string> filled;
  {
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    ExpireDue(say);
    filled = tradepeer_book::FillAtRates(rate);
  }
  for (const std::string& number : filled) say("FILLED " + number);
}

void ExpireDue(const std::function<void(const std::string&)>& say) {
  const int32_t tradingDay = tradepeer::history::TradingDay();
  tradepeer_book::Roll(tradingDay);
  for (const std::string& number : tradepeer_book::Expire(tradingDay))
    if (say) say("EXPIRED " + number);
}

long Available(const std::string& account, const std::string& user, const std::string& symbol) {
  long limit = 0;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    limit = LimitOf(account);
  }
  std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
  long held = 0;
  for (const Position& p : tradepeer_book::Positions())
    if (p.symbol == symbol && (p.account == account || tradepeer_book::Owns(user, p.account))) held += p.qty;
  return std::max(0L, limit - held);
}

bool Command(const std::vector<std::string>& w, const std::function<void(const std::string&)>& say) {
  if (w.size() >= 3 && w[0] == "push" && w[1] == "fill") {
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    ExpireDue(say);
    say((tradepeer_book::Fill(w[2]) ? "FILLED " : "NOFILL ") + w[2]);
    return true;
  }
  if (w.size() < 2 || w[0] != "dump") return false;
  std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
  ExpireDue(say);
  auto dash = [](const std::string& t) { return t.empty() ? std::string("-") : t; };
  if (w[1] == "orders") {
    for (const Order& o : tradepeer_book::Orders())
      say("ORDER " + o.number + " " + std::to_string(o.code) + " " + o.account + " " + dash(o.symbol) + " " + dash(o.side) +
          " " + (o.qty.empty() ? "0" : o.qty) + " " + dash(o.price) + " " + o.status + " " + dash(o.type) + " " +
          dash(o.trigger) + " " + dash(o.ids) + " " + dash(o.timeInForce) + " " + dash(o.expireDate) +
          (o.adjust.empty() ? "" : " trail " + o.adjust));
    return true;
  }
  if (w[1] == "positions") {
    for (const Position& p : tradepeer_book::Positions()) {
      if (p.qty <= 0) continue;
      std::string opening;
      for (const tradepeer_book::Execution& e : tradepeer_book::Executions())
        if (!e.settles && e.position == p.number) opening = e.number;
      say("POSITION " + p.account + " " + p.symbol + " " + std::to_string(p.qty) + " " + dash(p.price) + " " + p.number +
          " " + dash(p.side) + " " + dash(p.market) + " " + std::to_string(p.swap) + " " + dash(opening));
    }
    return true;
  }
  return false;
}

}  // namespace tradepeer_orders
