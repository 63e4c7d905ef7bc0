#pragma once
// tradepeer's list queries, answered from the book (Book.h): the order
// list 8361 and detail 8362, the amend and cancel inquiries 8461 and 8561,
// the position list 8365 and summary 8366, the settlement inquiry 8376,
// the clearing inquiry 8381 and the price snapshot 2709 of pairs; and the
// OTC market's brokers' forms of the same lists: the position lists 8604
// (OTC) and 8802 (VMOTC), their settlement inquiries 8776 and 8804 and
// their summaries 8384 and 8803; the execution list 8363 (records from
// 192) and the margin inquiries 8371 (over the counter) and 8372
// (exchange), 30 fields of 20 bytes after the header.
//
// Paged requests carry the page number (5 digits) and the rows per page
// (5 digits, at most 50) in their last 10 bytes. A paged reply repeats the
// request's 138-byte header and then holds the total rows (8), the number
// of pages (5) and the page delivered (5) from 138; its count of rows
// follows at 156 (8361, 8365, 8366, records from 192) or at 176 (8362,
// records from 181); 8604 has its count at 216 and records from 252, 8802
// its paging 28 bytes further on (from 166), its count at 244 and records
// from 280, both reading the page and rows at 164. Every reply record is
// text, zero-padded; the layouts
// are the kLayout tables of Lists.cpp, which the client's data
// specifications mirror.
#include <cstdint>
#include <functional>
#include <string>

#include "Book.h"
#include "Orders.h"

namespace tradepeer_lists {

// What the lists need of the core.
struct Market {
  // The master's number of a pair; 0 for a pair it lacks.
  // The number of a pair in the master of a market division (any division
  // when empty); 0 when not listed.
  std::function<int(const std::string& market, const std::string& pair)> symbolNumber;
  // The current bid and ask of a pair as scaled integers and their
  // decimals; false for a pair without a rate.
  std::function<bool(const std::string& pair, int64_t* bid, int64_t* ask, int* decimals)> rate;
};

// A quantity as a list of the OTC brokers writes it: an amount of currency
// with thousands separators ("10,000"); the exchange lists keep their lots
// as plain digits (`grouped` false). A grouped text wider than its field
// stays plain.
std::string Quantity(const std::string& digits, bool grouped, size_t width);

// The shown text of an order type code (成行 for none), in Shift-JIS; a
// code without a text shows as itself.
std::string TypeText(const std::string& type);
// The width of the type text in the cancel records: the longest text,
// ストップリミット, whole, in Shift-JIS and in the UTF-8 the order classes
// carry it in (24 bytes and a zero byte after it).
inline constexpr size_t kTypeTextWidth = 30;

// The status code of a listed order, as the client's status table reads
// it: working "2" (注文中), waiting for its first leg "9" (待機中), expired
// "10" (失効).
std::string StatusCode(const tradepeer_book::Order& o);

// True when the code is one of the lists'; the request has been answered
// (or dropped) then. The OTC brokers' lists (8603, 8604, 8802, 8601, and
// 8361 or 8561 when `brokerForm` says it answers a broker's order list or
// cancel check) and the OTC market's fills in 8363 write their quantities,
// amounts of currency, with thousands separators.
// The refusals the order lists and the brokers' lists share.
extern const char kTooShort[];
extern const char kBadOrderList[];
std::string NoWorkingOrder(const std::string& number);

bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login, const Market& market,
            const tradepeer_orders::Io& io, bool brokerForm = false);

}  // namespace tradepeer_lists
