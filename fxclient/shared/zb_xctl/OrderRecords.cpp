// The order request records, field by field, and the merge of check
// replies into the working copy.
#include "zb_xctl/OrderRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBNumber.h"
#include "zb_xctl/ZBFXOrder.h"

namespace zb_xctl {

namespace {

// Lays out order requests as fixed-offset byte records and merges replies back into a working
// copy. A builder starts from a zero-filled Record, writes the session header and then puts each
// leg at its own offset, so a field that was not given stays zero. Put does nearly all the field
// writing, and its Kind selects plain text, text without commas or a single character. Builders
// with an id list return an empty Record when the size or count is over its limit. MergeReply
// works from kRules, whose offsets match the leg positions used by the builders.
enum Kind { kText, kNoCommas, kOneChar };

bool Given(const char* text) { return text && *text; }

// One field: nothing for a null or empty text.
void Put(unsigned char* record, int at, int width, char* text, Kind kind = kText) {
  if (!Given(text)) return;
  // Commas go out of the caller's own buffer, and before the length is taken: "1,234,567" becomes
  // seven characters and fits a 10-byte field whole.
  if (kind == kNoCommas) RemoveComma(text);
  // Text longer than the field is cut, and text that fills it gets no terminating zero, so a
  // reader must go by the width.
  const size_t length = kind == kOneChar ? 1 : std::min(std::strlen(text), static_cast<size_t>(width));
  std::memcpy(record + at, text, length);
}

// The session header from the session store; the market division as given
// (only its first character when `oneChar`).
void SessionHeader(unsigned char* record, char* market, bool oneChar = false) {
  char field[128];
  auto copy = [&](int (*get)(char*), int at, int width) {
    // The buffer serves every getter in turn and the full width is copied, so without this
    // clearing a short value would carry the tail of the one before.
    std::memset(field, 0, sizeof field);
    get(field);
    std::memcpy(record + at, field, static_cast<size_t>(width));
  };
  copy(&Get_szUserId, hdr::kUserId, hdr::kUserIdW);
  copy(&Get_szIpAddress, hdr::kServerIp, hdr::kServerIpW);
  copy(&Get_szPrivateIP, hdr::kPrivateIp, hdr::kPrivateIpW);
  copy(&Get_szOperationId, hdr::kOperationId, hdr::kOperationIdW);
  copy(&Get_szSessionID, hdr::kSessionId, hdr::kSessionIdW);
  Put(record, hdr::kMarket, hdr::kMarketW, market, oneChar ? kOneChar : kText);
}

void AccountId(unsigned char* record, int at) {
  char field[32] = {};
  Get_accountId(field);
  // Only 12 bytes are written although the next leg field starts at +24; the bytes between stay
  // zero.
  std::memcpy(record + at, field, 12);
}

bool StopType(const char* type) { return Given(type) && (type[0] == '3' || type[0] == '9'); }

// Order leg, 130 bytes.
void OrderLeg(unsigned char* r, int L, const Leg& g, Placement placement, bool expireDate) {
  // L is the leg's offset in the record, and the offsets added to it are the same wherever the leg
  // is placed.
  AccountId(r, L);
  Put(r, L + 24, 3, g.orderMethod);
  Put(r, L + 27, 2, g.marketDivision);
  Put(r, L + 29, 10, g.symbolCode);
  Put(r, L + 39, 10, g.orderQty, kNoCommas);
  Put(r, L + 49, 3, g.orderType);
  Put(r, L + 52, 2, g.side, kOneChar);
  Put(r, L + 54, 2, g.openClose);
  // With ByType, a type starting with '3' or '9' sends its price in the slot at +108; the slot at
  // +56 stays zero and triggerPrice is not used. In every other case price goes to +56 and
  // triggerPrice to +108.
  if (placement == Placement::ByType && StopType(g.orderType)) {
    Put(r, L + 108, 20, g.price, kNoCommas);
  } else {
    Put(r, L + 56, 20, g.price, kNoCommas);
    Put(r, L + 108, 20, g.triggerPrice, kNoCommas);
  }
  Put(r, L + 76, 3, g.timeInForce);
  if (expireDate) Put(r, L + 79, 3, g.expireDate);
  Put(r, L + 82, 3, g.expireHour);
  Put(r, L + 85, 3, g.expireMinute);
  Put(r, L + 88, 20, g.adjPrice, kNoCommas);
}

// Ids split at ',' (empty tokens skipped) into `count` slots from `at`.
void IdList(unsigned char* r, int at, long count, char* ids) {
  if (!Given(ids)) return;
  long slot = 0;
  // The slot count bounds the loop, so surplus ids are dropped and missing ones leave zero slots.
  // For ",A,,B" with count 2, A lands in slot 0 and B in slot 1.
  for (char* p = ids; *p && slot < count;) {
    char* end = std::strchr(p, ',');
    const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (length > 0) {
      std::memcpy(r + at + kListIdWidth * slot, p, std::min(length, static_cast<size_t>(kListIdWidth)));
      ++slot;
    }
    if (!end) break;
    p = end + 1;
  }
}

// Amend leg at L (119 bytes) from positions base+1 .. base+13 (1-based).
void AmendLeg(unsigned char* r, int L, char* const* pos, int base, Placement placement) {
  // Turns a 1-based position in the leg into an index: with base 13, at(1) reads pos[13].
  auto at = [&](int k) { return pos[base + k - 1]; };
  Put(r, L + 0, 3, at(1));
  Put(r, L + 3, 2, at(2));
  Put(r, L + 5, 10, at(3));
  Put(r, L + 15, 10, at(4), kNoCommas);
  Put(r, L + 25, 3, at(5));
  Put(r, L + 28, 2, at(6));
  Put(r, L + 30, 2, at(7));
  Put(r, L + 32, 20, at(8));
  const char* type = at(5);
  // Positions 9 and 12 trade places by type. A type starting with '3' or '9' sends only position
  // 9, at +96; one starting with '4' sends 9 at +96 and 12 at +52; the rest, and any other
  // placement, send 9 at +52 and 12 at +96.
  if (placement == Placement::ByType && StopType(type)) {
    Put(r, L + 96, 20, at(9), kNoCommas);
  } else if (placement == Placement::ByType && Given(type) && type[0] == '4') {
    Put(r, L + 52, 20, at(12), kNoCommas);
    Put(r, L + 96, 20, at(9), kNoCommas);
  } else {
    Put(r, L + 52, 20, at(9), kNoCommas);
    Put(r, L + 96, 20, at(12), kNoCommas);
  }
  Put(r, L + 72, 20, at(10), kNoCommas);
  Put(r, L + 92, 4, at(11));
  Put(r, L + 116, 3, at(13));
}

// The second amend leg goes out for a method above 3, a first leg that
// does not settle and a second leg that is not cancelled.
bool SecondAmendLeg(char* const* pos, int statusPosition) {
  const char* method = pos[0];
  const char* openClose = pos[6];
  // The status position is counted from 1 and is the second leg's own field 11: 13 + 11 = 24 for
  // AmendOrder, 14 + 11 = 25 for ExchangeAmend.
  const char* status = pos[statusPosition - 1];
  // A missing method rules the second leg out, while a missing open/close or status does not.
  return Given(method) && std::atoi(method) > 3 && !(Given(openClose) && openClose[0] == '2') &&
         !(Given(status) && status[0] == '8');
}

// Three-leg record leg, 162 bytes.
void ThreeLegLeg(unsigned char* r, int L, const QwtLeg& g) {
  Put(r, L + 24, 3, g.orderMethod);
  Put(r, L + 27, 2, g.marketDivision);
  Put(r, L + 29, 10, g.symbolCode);
  Put(r, L + 39, 10, g.orderQty, kNoCommas);
  Put(r, L + 49, 3, g.orderType);
  // The slippage price sits at +52 here, which pushes side to +72 and price to +93, so neither
  // OrderLeg nor QwtSettleLeg can write this leg.
  Put(r, L + 52, 20, g.slippagePrice, kNoCommas);
  Put(r, L + 72, 2, g.side, kOneChar);
  Put(r, L + 74, 2, g.openClose);
  Put(r, L + 76, 3, g.timeInForce);
  Put(r, L + 79, 9, g.expireDate, kNoCommas);
  Put(r, L + 88, 5, g.expireTime, kNoCommas);
  Put(r, L + 93, 20, g.price, kNoCommas);
  Put(r, L + 113, 20, g.triggerPrice, kNoCommas);
  Put(r, L + 133, 20, g.adjPrice, kNoCommas);
}

// Settle leg of the QWT settle order, 162 bytes.
void QwtSettleLeg(unsigned char* r, int L, const QwtLeg& g) {
  AccountId(r, L);
  Put(r, L + 24, 3, g.orderMethod);
  Put(r, L + 27, 2, g.marketDivision);
  Put(r, L + 29, 10, g.symbolCode);
  Put(r, L + 39, 10, g.orderQty, kNoCommas);
  Put(r, L + 49, 3, g.orderType);
  Put(r, L + 52, 2, g.side, kOneChar);
  Put(r, L + 54, 2, g.openClose);
  Put(r, L + 56, 20, g.price, kNoCommas);
  Put(r, L + 76, 3, g.timeInForce);
  // The bytes from +79 to +87 stay zero; this leg carries its expiry further back, at +128 and
  // +137.
  Put(r, L + 88, 20, g.adjPrice, kNoCommas);
  Put(r, L + 108, 20, g.triggerPrice, kNoCommas);
  Put(r, L + 128, 9, g.expireDate, kNoCommas);
  Put(r, L + 137, 5, g.expireTime, kNoCommas);
  Put(r, L + 142, 20, g.slippagePrice, kNoCommas);
}

// QWT amend leg, 143 bytes.
void QwtAmendLegAt(unsigned char* r, int L, const QwtAmendLeg& g) {
  Put(r, L + 0, 3, g.orderMethod);
  Put(r, L + 3, 2, g.market);
  Put(r, L + 5, 10, g.productType);
  Put(r, L + 15, 10, g.orderQty, kNoCommas);
  Put(r, L + 25, 3, g.orderType);
  Put(r, L + 28, 2, g.buySellType, kOneChar);
  Put(r, L + 30, 2, g.openClose);
  Put(r, L + 32, 20, g.orderId);
  Put(r, L + 52, 20, g.orderPrice, kNoCommas);
  Put(r, L + 72, 20, g.adjPrice, kNoCommas);
  Put(r, L + 92, 4, g.orderStatus);
  Put(r, L + 96, 20, g.triggerPrice, kNoCommas);
  Put(r, L + 116, 13, g.orderExpireType);
  Put(r, L + 129, 9, g.expireDate, kNoCommas);
  // The time ends at 138 + 5 = 143, exactly where QwtAmend starts the next leg.
  Put(r, L + 138, 5, g.expireTime, kNoCommas);
}

// A record of `fixed` bytes and `count` list slots; empty above `limit`.
Record Sized(size_t fixed, long count, size_t limit) {
  const size_t length = fixed + static_cast<size_t>(count) * kListIdWidth;
  // A record of exactly `limit` bytes is still built. The count must not be negative, since it is
  // cast to an unsigned size above.
  if (length > limit) return {};
  return Record(length, 0);
}

}  // namespace

long CountOf(const char* text, long cap) {
  if (!text) return 0;
  long value = 0;
  // Reading stops at the first character that is not a digit, so "12a" gives 12 while "-3" and an
  // empty text give 0.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Stopping as soon as the cap is passed keeps a long run of digits from overflowing: with cap
    // 101, "99999999999" ends at its third digit and returns 101.
    if (value > cap) return cap;
  }
  return value;
}

Record NormalOrder(const Leg& leg, Placement placement) {
  Record r(kNormalLength, 0);
  SessionHeader(r.data(), leg.marketDivision);
  OrderLeg(r.data(), 138, leg, placement, false);
  return r;
}

Record IfdOrder(const Leg& first, const Leg& second, Placement placement, bool expireDates) {
  Record r(kIfdLength, 0);
  SessionHeader(r.data(), first.marketDivision);
  OrderLeg(r.data(), 138, first, placement, expireDates);
  // The second leg follows the first directly: 138 + 130 = 268.
  OrderLeg(r.data(), 268, second, placement, expireDates);
  return r;
}

Record SettleOrder(const Leg& leg, char* count, char* ids, size_t limit) {
  // One over the limit is enough to refuse the record.
  const long n = CountOf(count, static_cast<long>(limit / kListIdWidth) + 1);
  Record r = Sized(kSettleFixed, n, limit);
  if (r.empty()) return r;
  SessionHeader(r.data(), leg.marketDivision);
  OrderLeg(r.data(), 138, leg, Placement::ByType, false);
  // The count goes out as the caller's text, cut to five characters, whereas the number of slots
  // comes from the parsed value.
  Put(r.data(), 268, 5, count);
  // Passing n, the count the record was sized for, keeps the ids inside the allocated slots.
  IdList(r.data(), kSettleFixed, n, ids);
  return r;
}

Record AmendOrder(char* const* pos) {
  Record r(kAmendLength, 0);
  SessionHeader(r.data(), pos[1]);
  AmendLeg(r.data(), 150, pos, 0, Placement::ByType);
  // Entries of pos may be null, but the array must reach position 24 even when no second leg goes
  // out, and position 26 when one does.
  if (SecondAmendLeg(pos, 24)) AmendLeg(r.data(), 269, pos, 13, Placement::ByType);
  return r;
}

Record ExchangeAmend(char* const* pos, Placement placement) {
  Record r(kExchangeAmendLength, 0);
  SessionHeader(r.data(), pos[1]);
  AmendLeg(r.data(), 152, pos, 0, placement);
  const char* expire = pos[13];
  // Position 14 stands between the two legs, which is why the second leg's base is 14 here and not
  // 13. A text of six or more characters is rewritten, "153045" to "15:30:45"; a shorter one
  // leaves the field zero.
  if (expire && std::strlen(expire) > 5) {
    char time[16];
    std::snprintf(time, sizeof time, "%.2s:%.2s:%.2s", expire, expire + 2, expire + 4);
    // The field has 10 bytes, from 271 up to the second leg at 281; the eight characters and their
    // zero take nine.
    std::memcpy(r.data() + 152 + 119, time, std::min<size_t>(std::strlen(time) + 1, 10));
  }
  if (SecondAmendLeg(pos, 25)) AmendLeg(r.data(), 281, pos, 14, placement);
  return r;
}

Record CancelList(char* market, char* count, char* ids, size_t limit) {
  // The cap is one above the maximum so that too many ids are seen and refused; capping at the
  // maximum would quietly cut the list.
  const long n = CountOf(count, kMaxCancelIds + 1);
  if (n > kMaxCancelIds) return {};
  Record r = Sized(kCancelFixed, n, limit);
  if (r.empty()) return r;
  SessionHeader(r.data(), market, true);
  char digits[24];
  // The parsed number is printed afresh, so "007" goes out as "7" and a null count as "0".
  std::snprintf(digits, sizeof digits, "%ld", n);
  std::memcpy(r.data() + 150, digits, std::strlen(digits));
  IdList(r.data(), kCancelFixed, n, ids);
  return r;
}

Record CancelListSlots(char* market, const unsigned char* slots, long count, size_t limit) {
  // A negative count must be stopped before it is cast to a size. Null slots are accepted only
  // with a count of zero.
  if (count < 0 || count > kMaxCancelIds || (count > 0 && !slots)) return {};
  Record r = Sized(kCancelFixed, count, limit);
  if (r.empty()) return r;
  SessionHeader(r.data(), market, true);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", count);
  std::memcpy(r.data() + 150, digits, std::strlen(digits));
  // The slots are taken as they are, so the caller must supply count * kListIdWidth bytes, already
  // padded.
  if (count > 0) std::memcpy(r.data() + kCancelFixed, slots, static_cast<size_t>(count) * kListIdWidth);
  return r;
}

Record HeaderOnly(char* market) {
  Record r(kHeaderOnlyLength, 0);
  SessionHeader(r.data(), market);
  return r;
}

Record QwtNormal(const QwtLeg& g) {
  Record r(kQwtNormalLength, 0);
  unsigned char* p = r.data();
  SessionHeader(p, g.marketDivision);
  // The fields up to the trigger price keep OrderLeg's spacing from a leg at 138: 138 + 24 = 162
  // here, 138 + 108 = 246 there.
  Put(p, 162, 3, g.orderMethod);
  Put(p, 165, 2, g.marketDivision);
  Put(p, 167, 10, g.symbolCode);
  Put(p, 177, 10, g.orderQty, kNoCommas);
  Put(p, 187, 3, g.orderType);
  Put(p, 190, 2, g.side, kOneChar);
  Put(p, 192, 2, g.openClose);
  Put(p, 194, 20, g.price, kNoCommas);
  Put(p, 214, 3, g.timeInForce);
  Put(p, 226, 20, g.adjPrice, kNoCommas);
  Put(p, 246, 20, g.triggerPrice, kNoCommas);
  Put(p, 268, 20, g.slippagePrice, kNoCommas);
  Put(p, 288, 9, g.expireDate, kNoCommas);
  // In this record expireTime holds a session id, not a time; the other QWT legs write the same
  // member as an expiry field.
  if (Given(g.expireTime)) {
    // The automatic-trading screen's own session: its id replaces the
    // store's, and the caller's text is emptied.
    std::memset(p + hdr::kSessionId, 0, hdr::kSessionIdW);
    Put(p, hdr::kSessionId, hdr::kSessionIdW, g.expireTime);
    // Emptying the text means that building again from the same leg falls back to the store's
    // session id.
    g.expireTime[0] = '\0';
  }
  return r;
}

Record QwtThreeLeg(const QwtLeg& first, const QwtLeg& second, const QwtLeg& third) {
  Record r(kQwtThreeLegLength, 0);
  SessionHeader(r.data(), first.marketDivision);
  ThreeLegLeg(r.data(), 162, first);
  ThreeLegLeg(r.data(), 324, second);
  ThreeLegLeg(r.data(), 486, third);
  return r;
}

Record QwtSettle(const QwtLeg& leg, char* count, char* ids, const QwtLeg& second, size_t limit) {
  const long n = CountOf(count, static_cast<long>(limit / kListIdWidth) + 1);
  Record r = Sized(kQwtSettleFixed, n, limit);
  if (r.empty()) return r;
  SessionHeader(r.data(), leg.marketDivision);
  QwtSettleLeg(r.data(), 140, leg);
  QwtSettleLeg(r.data(), 302, second);
  // The count follows the second leg: 302 + 162 = 464.
  Put(r.data(), 464, 5, count);
  IdList(r.data(), kQwtSettleFixed, n, ids);
  return r;
}

Record QwtAmend(const QwtAmendLeg& first, const QwtAmendLeg& second, const QwtAmendLeg& third) {
  Record r(kQwtAmendLength, 0);
  SessionHeader(r.data(), first.market);
  QwtAmendLegAt(r.data(), 152, first);
  QwtAmendLegAt(r.data(), 295, second);
  // Legs are 143 bytes apart, 152 + 143 = 295 and 295 + 143 = 438, and the third ends at 581, the
  // span length in the rule for 8180.
  QwtAmendLegAt(r.data(), 438, third);
  return r;
}

bool StampClearOrder(unsigned char* record, long length, int marketAt) {
  if (!record || length < kSessionHeaderSize) return false;
  char market[hdr::kMarketW + 1] = {};
  if (length > marketAt) {
    // The market is read into a local copy before the header is written, and never past the end of
    // the record: with length one above marketAt, just one byte is taken.
    const long room = std::min<long>(hdr::kMarketW, length - marketAt);
    for (long i = 0; i < room && record[marketAt + i]; ++i) market[i] = static_cast<char>(record[marketAt + i]);
  }
  // Only the header's own fields change; the rest stays the caller's.
  unsigned char header[kSessionHeaderSize] = {};
  // The null market leaves that field zero in the scratch header; the market read from the record
  // is written separately below.
  SessionHeader(header, nullptr);
  auto copy = [&](int at, int width) { std::memcpy(record + at, header + at, static_cast<size_t>(width)); };
  copy(hdr::kUserId, hdr::kUserIdW);
  copy(hdr::kServerIp, hdr::kServerIpW);
  copy(hdr::kPrivateIp, hdr::kPrivateIpW);
  copy(hdr::kOperationId, hdr::kOperationIdW);
  copy(hdr::kSessionId, hdr::kSessionIdW);
  // Cleared over its full width first, so a shorter market leaves nothing of the old one behind.
  std::memset(record + hdr::kMarket, 0, hdr::kMarketW);
  std::memcpy(record + hdr::kMarket, market, std::strlen(market));
  return true;
}

namespace {

// Each row gives the code, the start and length of the copied span, the width of the kept text, up
// to three offsets for it and the flag offset. A kept offset of 0 is an unused slot and a flag of
// -1 means none. The kept offsets are the legs' symbol fields: 138 + 29 = 167 and 268 + 29 = 297.
// They must move whenever a leg moves.
constexpr MergeRule kRules[] = {
    {8161, 138, 130, 10, {167, 0, 0}, -1},
    {8163, 138, 130, 10, {167, 0, 0}, -1},
    {8162, 138, 260, 10, {167, 297, 0}, -1},
    {8164, 150, 260, 10, {157, 286, 0}, -1},
    {8165, 150, 238, 10, {155, 274, 0}, -1},
    {8171, 138, 302, 10, {167, 0, 0}, -1},
    // The broker screens read the check flag at 138 in front of the span.
    {8179, 140, 469, 10, {169, 0, 0}, 138},
    {8180, 0, 581, 10, {157, 300, 443}, -1},
    {8181, 162, 648, 10, {191, 353, 515}, 138},
    {8182, 162, 648, 10, {191, 353, 515}, 138},
    {8183, 162, 648, 10, {191, 353, 515}, 138},
};

}  // namespace

// The result points into the static table, or is null for a code without a rule.
const MergeRule* MergeRuleOf(int code) {
  for (const MergeRule& rule : kRules)
    if (rule.code == code) return &rule;
  return nullptr;
}

Merge MergeReply(int code, unsigned char* work, const unsigned char* body, long length) {
  if (code <= 8100) return Merge::Accepted;
  // A null body counts as length 0, so it ends as Short, or as None for a code without a rule,
  // before anything is copied.
  if (!body || length < 0) length = 0;
  if (code == 8168 || code == 8169) {
    if (length <= kSessionHeaderSize) return Merge::Short;
    // These two codes replace the whole working copy, which must therefore hold kKeepSize bytes;
    // clearing it first leaves no old data behind a shorter reply.
    std::memset(work, 0, kKeepSize);
    std::memcpy(work, body, static_cast<size_t>(std::min<long>(length, kKeepSize)));
    return Merge::Replaced;
  }
  const MergeRule* rule = MergeRuleOf(code);
  if (!rule) return Merge::None;
  if (length <= kSessionHeaderSize) return Merge::Short;
  unsigned char kept[10] = {};
  // Saved before the copy below, because the span covers these bytes. A rule's kept width must not
  // exceed the 10 bytes of this buffer.
  if (rule->keptWidth) std::memcpy(kept, work + rule->kept[0], static_cast<size_t>(rule->keptWidth));
  // A short reply updates only what it holds: for 8161 with 200 bytes, 138 to 199 are copied and
  // the rest of the working copy stays.
  const long end = std::min<long>(rule->from + rule->length, length);
  if (end > rule->from) std::memcpy(work + rule->from, body + rule->from, static_cast<size_t>(end - rule->from));
  // The flag is copied on its own since it can lie in front of the span, as 138 does for spans
  // starting at 140 or 162.
  if (rule->flagAt >= 0 && rule->flagAt < length) work[rule->flagAt] = body[rule->flagAt];
  // The text saved from the first offset is written to every offset in use, so after an 8162 reply
  // the first leg's symbol stands at both 167 and 297, whatever the reply held there.
  for (int at : rule->kept)
    if (at > 0) std::memcpy(work + at, kept, static_cast<size_t>(rule->keptWidth));
  return Merge::Spans;
}

}  // namespace zb_xctl
