// tradepeer's broker order lists (see BrokerLists.h).
#include "BrokerLists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Book.h"

namespace tradepeer_brokerlists {

namespace {

using tradepeer_book::Order;

constexpr size_t kHead = 138;
// The trade unit of every pair of the OTC market's master (MarketTwo.cpp):
// the book holds quantities in currency, the amend details answer them in
// these units.
constexpr long kTradeUnit = 10000;

std::string Units(const std::string& qty) { return std::to_string(std::atol(qty.c_str()) / kTradeUnit); }

// The broker codes answered with an exchange list's records.
constexpr std::pair<int, int> kAliases[] = {{8661, 8461}, {8761, 8561}, {8382, 8362}, {8805, 8361},
                                             {8813, 8362}};

std::string FieldOf(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string text = r.substr(at, width);
  text = text.substr(0, text.find('\0'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void PutAt(std::string& r, size_t at, size_t width, const std::string& text) {
  if (at + width <= r.size()) r.replace(at, std::min(width, text.size()), text.substr(0, width));
}

bool Working(const Order& o) { return o.status == "WORKING" || o.status == "WAITING"; }

const Order* OwnOrder(const std::string& user, const std::string& number) {
  for (const Order& o : tradepeer_book::Orders())
    if (o.number == number && Working(o) && tradepeer_book::Owns(user, o.account)) return &o;
  return nullptr;
}

// The further legs of an order: the live orders whose first leg it is.
std::vector<const Order*> LaterLegs(const Order& o) {
  std::vector<const Order*> legs;
  for (const Order& other : tradepeer_book::Orders())
    if (other.parent == o.number && Working(other)) legs.push_back(&other);
  return legs;
}

// 8816: the order and its later legs in the three leg blocks.
std::string AmendDetail(const std::string& request, const Order& o, const tradepeer_lists::Market& m) {
  std::string r(983, '\0');
  r.replace(0, std::min(kHead, request.size()), request.substr(0, kHead));
  PutAt(r, 138, 10, o.market);
  char number[16];
  std::snprintf(number, sizeof number, "%010d", m.symbolNumber ? m.symbolNumber(o.market, o.symbol) : 0);
  PutAt(r, 148, 10, number);
  std::vector<const Order*> legs = {&o};
  for (const Order* later : LaterLegs(o)) legs.push_back(later);
  const std::string method = o.method.empty() ? "1" : o.method;
  for (size_t i = 0; i < legs.size() && i < 3; ++i) {
    const Order& l = *legs[i];
    const size_t b = 158 + 275 * i;
    // The first two legs carry their adjustment, a trailing stop's width.
    if (i < 2) PutAt(r, b, 20, l.adjust);
    PutAt(r, b + 20, 5, l.side);
    PutAt(r, b + 25, 50, l.expireDate);
    PutAt(r, b + 75, 20, l.openClose.empty() ? "1" : l.openClose);
    PutAt(r, b + 95, 20, l.timeInForce.empty() ? "1" : l.timeInForce);
    PutAt(r, b + 115, 20, l.number);
    PutAt(r, b + 135, 20, method);
    PutAt(r, b + 155, 20, l.price);
    if (i == 0) PutAt(r, b + 175, 10, Units(l.qty));
    PutAt(r, b + 185, 20, tradepeer_lists::StatusCode(l));
    PutAt(r, b + 205, 30, l.type);
    PutAt(r, b + 235, 40, l.trigger);
  }
  return r;
}

// 8817: a 368-byte record of a working order: 0 pair (10), 10 side (4),
// 14 new/settle (7), 21 type (kTypeTextWidth, the longest type text
// whole), 51 market (2), 53 quantity (10), 63 price (20), 83 trigger price
// (20), 103 order number (20), 123 status (20), 143 method (3), 338 the
// pair's code (10). The quantity, an amount of currency, carries thousands
// separators, as in the broker's order list.
std::string CancelCheckRecord(const Order& o) {
  std::string r(368, '\0');
  PutAt(r, 0, 10, o.symbol);
  PutAt(r, 10, 4, o.side == "1" ? "\x94\x83" : "\x94\x84");  // 買, 売
  PutAt(r, 14, 7, o.openClose == "2" ? "\x8c\x88\x8d\xcf" : "\x90\x56\x8b\x4b");  // 決済, 新規
  PutAt(r, 21, tradepeer_lists::kTypeTextWidth, tradepeer_lists::TypeText(o.type));
  PutAt(r, 51, 2, o.market);
  PutAt(r, 53, 10, tradepeer_lists::Quantity(o.qty, true, 10));
  PutAt(r, 63, 20, o.price);
  PutAt(r, 83, 20, o.trigger);
  PutAt(r, 103, 20, o.number);
  PutAt(r, 123, 20, tradepeer_lists::StatusCode(o));
  PutAt(r, 143, 3, o.method.empty() ? "1" : o.method);
  PutAt(r, 338, 10, o.symbol);
  return r;
}

// The exchange detail (8362) as the OTC detail 8382: each 421-byte
// record of both lists padded to 431 bytes.
std::string PaddedDetail(const std::string& b) {
  constexpr size_t kFrom = 421, kTo = 431;
  if (b.size() < 181) return b;
  std::string out = b.substr(0, 181);
  size_t at = 181;
  auto records = [&](long n) {
    for (long i = 0; i < n && at + kFrom <= b.size(); ++i, at += kFrom) out += b.substr(at, kFrom) + std::string(kTo - kFrom, '\0');
  };
  records(std::atol(FieldOf(b, 176, 5).c_str()));
  if (at + 43 > b.size()) return out;
  const long second = std::atol(FieldOf(b, at + 38, 5).c_str());
  out += b.substr(at, 43);
  at += 43;
  records(second);
  return out;
}

bool AllDigits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The broker chart's order list: a request of the chart's 286 bytes is
// answered as the FX chart's list (rows from 220), each row widened to the
// broker's 429 bytes; the order list screen's shorter request keeps the
// list screen's layout.
constexpr size_t kChartRequest = 286, kChartRowsAt = 220, kChartRow = 389, kBrokerChartRow = 429;

std::string WidenedChartRows(const std::string& b) {
  if (b.size() <= kChartRowsAt) return b;
  std::string out = b.substr(0, kChartRowsAt);
  for (size_t at = kChartRowsAt; at + kChartRow <= b.size(); at += kChartRow)
    out += b.substr(at, kChartRow) + std::string(kBrokerChartRow - kChartRow, '\0');
  return out;
}

bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login,
            const tradepeer_lists::Market& market, const tradepeer_orders::Io& io) {
  if (code == 8805 && body.size() >= kChartRequest) {
    if (tradepeer_orders::DropsBefore(code, io)) return true;
    tradepeer_orders::Io renamed = io;
    renamed.reply = [&io](int, int errNo, int k, const std::string& b, const std::string& note) {
      return io.reply(8805, errNo, k, errNo == 0 ? WidenedChartRows(b) : b, note);
    };
    return tradepeer_lists::Handle(8603, key, body, login, market, renamed);
  }
  for (const auto& [own, alias] : kAliases) {
    if (own != code) continue;
    if (tradepeer_orders::DropsBefore(code, io)) return true;
    tradepeer_orders::Io renamed = io;
    renamed.reply = [&io, own](int, int errNo, int k, const std::string& b, const std::string& note) {
      std::string body = b;
      // The amend detail's quantity (10 at 178) in trade units.
      if (own == 8661 && errNo == 0 && body.size() >= 188) {
        std::string qty = FieldOf(body, 178, 10);
        body.replace(178, 10, std::string(10, '\0'));
        PutAt(body, 178, 10, Units(qty));
      }
      if ((own == 8382 || own == 8813) && errNo == 0) body = PaddedDetail(body);
      return io.reply(own, errNo, k, body, note);
    };
    return tradepeer_lists::Handle(alias, key, body, login, market, renamed, own == 8805 || own == 8761);
  }
  if (code != 8812 && code != 8816 && code != 8817) return false;
  if (tradepeer_orders::DropsBefore(code, io)) return true;
  std::string reply, refusal;
  {
    std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
    tradepeer_orders::ExpireDue(io.say);
    if (login.user.empty()) {
      refusal = tradepeer_orders::kNotLoggedIn;
    } else if (body.size() < kHead + (code == 8816 ? 20 : 5)) {
      refusal = tradepeer_lists::kTooShort;
    } else if (code == 8812) {
      // The order's further legs: their numbers at 138 and 158.
      const Order* o = OwnOrder(login.user, FieldOf(body, kHead, 20));
      if (!o) {
        refusal = tradepeer_lists::NoWorkingOrder(FieldOf(body, kHead, 20));
      } else {
        reply = body.substr(0, kHead) + std::string(40, '\0');
        const std::vector<const Order*> legs = LaterLegs(*o);
        for (size_t i = 0; i < legs.size() && i < 2; ++i) PutAt(reply, kHead + 20 * i, 19, legs[i]->number);
      }
    } else if (code == 8816) {
      const Order* o = OwnOrder(login.user, FieldOf(body, kHead, 20));
      if (!o) refusal = tradepeer_lists::NoWorkingOrder(FieldOf(body, kHead, 20));
      else reply = AmendDetail(body, *o, market);
    } else {
      const std::string count = FieldOf(body, kHead, 5);
      const long n = AllDigits(count) ? std::atol(count.c_str()) : -1;
      if (n < 1 || body.size() < kHead + 5 + 20 * static_cast<size_t>(n)) {
        refusal = tradepeer_lists::kBadOrderList;
      } else {
        std::string records;
        long found = 0;
        for (long i = 0; i < n; ++i) {
          const Order* o = OwnOrder(login.user, FieldOf(body, kHead + 5 + 20 * static_cast<size_t>(i), 20));
          if (o && o->status == "WORKING") records += CancelCheckRecord(*o), ++found;
        }
        char text[24];
        std::snprintf(text, sizeof text, "%04ld", found);
        reply = body.substr(0, kHead) + text + records;
      }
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

bool SetSwitch(const std::vector<std::string>& w) {
  if (w.size() < 3 || w[1] != "book_market") return false;
  std::lock_guard<std::mutex> guard(tradepeer_book::Lock());
  // The OTC market counts quantities in currency: a seeded order or
  // position of n units holds n trade units there.
  for (Order& o : tradepeer_book::Orders()) {
    if (w[2] == "2" && o.market != "2" && !o.qty.empty()) o.qty = std::to_string(std::atol(o.qty.c_str()) * kTradeUnit);
    o.market = w[2];
  }
  for (tradepeer_book::Position& p : tradepeer_book::Positions()) {
    if (w[2] == "2" && p.market != "2") p.qty *= kTradeUnit;
    p.market = w[2];
  }
  return true;
}

}  // namespace tradepeer_brokerlists
