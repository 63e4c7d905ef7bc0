#pragma once
// Fixed-width order request records. Every record starts with the 138-byte
// session header taken from the session store; every field is text,
// left-justified, zero-padded, cut at its width, with no terminator of its
// own. Price, quantity, date and time fields lose their ',' first (removed
// in the caller's text); one-character fields take the first character.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zb_xctl {

using Record = std::vector<unsigned char>;

constexpr int kSessionHeaderSize = 138;

// Session header fields.
namespace hdr {
constexpr int kUserId = 0, kUserIdW = 9;
constexpr int kServerIp = 9, kServerIpW = 16;
constexpr int kPrivateIp = 25, kPrivateIpW = 16;
constexpr int kMarket = 41, kMarketW = 2;
constexpr int kOperationId = 43, kOperationIdW = 10;
constexpr int kSessionId = 53, kSessionIdW = 85;
}  // namespace hdr
static_assert(hdr::kSessionId + hdr::kSessionIdW == kSessionHeaderSize);

// Arguments of a standard leg, in declared order.
struct Leg {
  char *orderMethod, *marketDivision, *symbolCode, *orderQty, *orderType, *side, *openClose, *price, *timeInForce,
      *expireDate, *expireHour, *expireMinute, *adjPrice, *triggerPrice;
};
// Arguments of a QWT leg, in declared order.
struct QwtLeg {
  char *orderMethod, *marketDivision, *symbolCode, *orderQty, *orderType, *side, *openClose, *price, *timeInForce,
      *adjPrice, *triggerPrice, *slippagePrice, *expireDate, *expireTime;
};
// Arguments of a QWT amend leg, in declared order.
struct QwtAmendLeg {
  char *orderMethod, *market, *productType, *orderQty, *orderType, *buySellType, *openClose, *orderId, *orderPrice,
      *adjPrice, *orderStatus, *triggerPrice, *orderExpireType, *expireDate, *expireTime;
};
static_assert(sizeof(Leg) == 14 * sizeof(char*) && sizeof(QwtLeg) == 14 * sizeof(char*));
static_assert(sizeof(QwtAmendLeg) == 15 * sizeof(char*));

// Where the prices of a leg go: by its order type (a stop or trailing stop
// puts the price into the trigger field) or as passed.
enum class Placement { ByType, AsPassed };

// Standard records.
constexpr int kNormalLength = 268, kIfdLength = 398, kSettleFixed = 273, kAmendLength = 388,
              kExchangeAmendLength = 410, kCancelFixed = 154, kHeaderOnlyLength = 150;
// QWT records.
constexpr int kQwtNormalLength = 302, kQwtThreeLegLength = 648, kQwtSettleFixed = 469, kQwtAmendLength = 581;
// Ids of settle and cancel lists.
constexpr int kListIdWidth = 20;
// The cancel list's count field holds four digits.
constexpr int kMaxCancelIds = 9999;

// Each builder answers the record, or an empty one when it would be longer
// than `limit` bytes (a list of too many ids): nothing is built then.
Record NormalOrder(const Leg& leg, Placement placement);
Record IfdOrder(const Leg& first, const Leg& second, Placement placement, bool expireDates);
Record SettleOrder(const Leg& leg, char* count, char* ids, size_t limit);
// `pos` holds the method's arguments in declared order, position 1 first.
Record AmendOrder(char* const* pos);                           // 26 texts
Record ExchangeAmend(char* const* pos, Placement placement);   // 28 texts
Record CancelList(char* market, char* count, char* ids, size_t limit);
Record CancelListSlots(char* market, const unsigned char* slots, long count, size_t limit);
Record HeaderOnly(char* market);
Record QwtNormal(const QwtLeg& leg);
Record QwtThreeLeg(const QwtLeg& first, const QwtLeg& second, const QwtLeg& third);
Record QwtSettle(const QwtLeg& leg, char* count, char* ids, const QwtLeg& second, size_t limit);
Record QwtAmend(const QwtAmendLeg& first, const QwtAmendLeg& second, const QwtAmendLeg& third);

// The caller-built clear-order record: the session header is written into
// it in place and the market division copied from the text at `marketAt`.
// False, with nothing written, for a record shorter than the header.
constexpr int kClearMarketAt = 367, kClearVmt04MarketAt = 382;
bool StampClearOrder(unsigned char* record, long length, int marketAt);

// Leading decimal digits of a text as a count (0 for none or a null text),
// at most `cap`.
long CountOf(const char* text, long cap);

// Merging a check reply into the working copy.
enum class Merge {
  Spans,     // the rule's span (or what arrived of it) copied, kept fields restored
  Replaced,  // 8168 and 8169: the working copy is the reply
  None,      // a code above 8100 without a rule: nothing copied
  Accepted,  // 8100 or below: the acceptance text instead
  Short,     // the body holds no order part: nothing copied
};
struct MergeRule {
  int code;
  int from;            // first byte copied
  int length;          // bytes copied
  int keptWidth;       // 0: no kept field
  int kept[3];         // offsets of the kept field (the first is its source), 0 ends
  int flagAt;          // a check flag before the span, copied too; -1 none
};
// The rule of a code, or null.
const MergeRule* MergeRuleOf(int code);
// Merges `body` (`length` bytes) into `work` (kKeepSize bytes).
Merge MergeReply(int code, unsigned char* work, const unsigned char* body, long length);

}  // namespace zb_xctl
