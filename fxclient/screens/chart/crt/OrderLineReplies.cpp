// The amend, cancel and settlement inquiry replies of the chart's order
// lines, read at the offsets of each broker's reply layout.
#include "OrderLineReplies.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"

namespace scrchart {

namespace {

// Not a valid offset: Text returns an empty string for it and OffsetsOf drops it.
constexpr int kNone = -1;
constexpr size_t kCountAt = 138, kCountWidth = 5, kRecordsAt = kCountAt + kCountWidth;
// The widest text a price or a field of these replies holds.
constexpr size_t kPriceWidth = 30, kLastFieldWidth = 20, kFieldCap = 40;

// Where one variant's amend reply keeps its fields (kNone: not held).
struct AmendLayout {
  // The layouts below are filled by position, so a member added or moved here must be added or
  // moved in each of them too. The order inside setting is the order of the values in the SETTING
  // text, and its offsets may repeat those of other members.
  std::vector<int> setting;
  int method, market, symbolNumber, qty, side, openClose, status, id, type;
  int expType[3], expDate[3], expTime[2];
  int id2, id3, method2, method3, conversion;
  int price, trigger;
  std::vector<int> adjust;
  int side2, openClose2, status2, type2, price2, trigger2;
  int side3, openClose3, status3, type3, price3, trigger3;
  int trgTime;
};

const AmendLayout kOtc{{138, 158, 319, 239, 299, 454, 208, 434},
                       158, 138, 148, 178, 234, 239, 299, 259, 319,
                       {208, 524, kNone}, {211, kNone, kNone}, {214, kNone},
                       394, kNone, kNone, kNone, kNone,
                       279, 349, {188},
                       369, 374, 434, 454, 414, 484,
                       kNone, kNone, kNone, kNone, kNone, kNone,
                       504};
const AmendLayout kBelhav{{138, 158, 319, 239, 299, 369, 509, 489, 559},
                          158, 138, 148, 178, 234, 239, 299, 259, 319,
                          {369, 559, kNone}, {389, 579, kNone}, {419, 609},
                          449, kNone, kNone, kNone, 637,
                          279, 349, {188},
                          424, 429, 489, 509, 469, 539,
                          kNone, kNone, kNone, kNone, kNone, kNone,
                          614};
const AmendLayout kVmtOtc{{138, 293, 363, 233, 343, 253, 638, 618, 528, 893},
                          293, 138, 148, 333, 178, 233, 343, 273, 363,
                          {253, 528, 803}, {183, 458, 733}, {kNone, kNone},
                          548, 823, 568, 843, kNone,
                          313, 393, {158, 433},
                          453, 508, 618, 638, 588, 668,
                          728, 783, 893, 913, 863, 943,
                          kNone};

// The base variant has no layout of its own and reads with the OTC one.
const AmendLayout& LayoutOf(OrderVariant variant) {
  if (variant == OrderVariant::Belhav) return kBelhav;
  if (variant == OrderVariant::VmtOtc) return kVmtOtc;
  return kOtc;
}

// Collects the offsets that mark where fields begin. A member left out here would let the field
// before it run on into it, and the block might end before it. Sorting serves both unique, which
// removes only neighbours that are equal, and the binary search in Text.
std::vector<int> OffsetsOf(const AmendLayout& l) {
  std::vector<int> all = l.setting;
  for (int at : {l.method, l.market, l.symbolNumber, l.qty, l.side, l.openClose, l.status, l.id, l.type, l.expType[0],
                 l.expType[1], l.expType[2], l.expDate[0], l.expDate[1], l.expDate[2], l.expTime[0], l.expTime[1],
                 l.id2, l.id3, l.method2, l.method3, l.conversion, l.price, l.trigger, l.side2, l.openClose2,
                 l.status2, l.type2, l.price2, l.trigger2, l.side3, l.openClose3, l.status3, l.type3, l.price3,
                 l.trigger3, l.trgTime})
    all.push_back(at);
  all.insert(all.end(), l.adjust.begin(), l.adjust.end());
  std::erase(all, kNone);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// The reply copied into a zeroed block that holds every field of the
// layout, so a short reply reads empty texts; a field's width runs to the
// next field of the layout.
class AmendReply {
 public:
  AmendReply(const AmendLayout& layout, const unsigned char* reply, size_t length) : offsets_(OffsetsOf(layout)) {
    // Room for the last field at its full width and a zero after it; with the OTC layout, whose
    // last offset is 524, that is 545 bytes. A longer reply is kept whole, also with a zero behind
    // it.
    const size_t needed = static_cast<size_t>(offsets_.back()) + kLastFieldWidth + 1;
    bytes_.assign(std::max(needed, length + 1), 0);
    if (reply && length) std::memcpy(bytes_.data(), reply, length);
  }
  std::string Text(int at) const {
    if (at == kNone) return {};
    // The first offset greater than this one marks the field's end: market at 138 in the OTC
    // layout is followed by 148 and so is 10 wide. The last field has no follower and gets the
    // fixed width.
    const auto next = std::upper_bound(offsets_.begin(), offsets_.end(), at);
    const size_t width =
        next == offsets_.end() ? kLastFieldWidth : std::min(static_cast<size_t>(*next - at), kFieldCap);
    const char* text = reinterpret_cast<const char*>(bytes_.data()) + at;
    // A zero byte inside the field ends the text early; blanks are kept, so callers that compare
    // numbers trim them.
    return std::string(text, strnlen(text, width));
  }
  // The first `width` characters as a number.
  long Number(int at, size_t width) const { return std::atol(Text(at).substr(0, width).c_str()); }

 private:
  std::vector<int> offsets_;
  std::vector<unsigned char> bytes_;
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Without this, a text of blanks only would go on with npos as its start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A price as the amend screen takes it: no thousands separators, at most
// 30 characters.
std::string PriceText(const std::string& text) {
  // Separators go before the cut, so they do not use up the 30 characters: 1,234.50 becomes
  // 1234.50.
  std::string out;
  for (char c : text)
    if (c != ',') out += c;
  return out.substr(0, kPriceWidth);
}

// Empty or unreadable text converts to 0 and so counts as not above 0.
bool Above0(const std::string& price) { return std::atof(price.c_str()) > 0; }

bool StopKind(char k) { return k == '3' || k == '9'; }

struct LegPrices {
  std::string price, trigger;
  char kind;
};

// The first or second leg's prices of the OTC and Belhav layouts: `chosen`
// is the user's price when this leg matched the line, else empty.
void PutLegPrices(ExportMsg& m, const LegPrices& leg, bool modeB, int slot, const std::string* chosen,
                  const char* priceKey, const char* triggerKey) {
  // A null pointer means the leg is not the chosen one and the reply's price stands. A pointer to
  // an empty text is different: it takes the place of the reply's price and can leave the pair
  // out.
  auto pick = [&](const std::string& otherwise) { return chosen ? *chosen : otherwise; };
  const std::string& p = leg.price;
  const std::string& t = leg.trigger;
  // These kinds send a single price under the price key: the price itself when it is above 0,
  // otherwise the trigger. The trigger key is not sent.
  if (!modeB && StopKind(leg.kind)) {
    const std::string v = pick(p);
    if (!v.empty() && Above0(v)) m.pairs.emplace_back(priceKey, v);
    else if (!t.empty()) m.pairs.emplace_back(priceKey, t);
  } else if (!modeB) {
    const std::string v = pick(p);
    // A chosen price of 0 does not go out; with a reply price of 101.5 the pair carries 101.5.
    if (!v.empty()) m.pairs.emplace_back(priceKey, Above0(v) ? v : p);
    if (!t.empty()) m.pairs.emplace_back(triggerKey, t);
  } else if (slot != 0) {
    const std::string v = pick(t);
    if (!p.empty()) m.pairs.emplace_back(priceKey, p);
    if (!v.empty()) m.pairs.emplace_back(triggerKey, Above0(v) ? v : t);
  } else {
    const std::string v = pick(p);
    if (!t.empty()) m.pairs.emplace_back(triggerKey, t);
    if (!v.empty()) m.pairs.emplace_back(priceKey, Above0(v) ? v : p);
  }
}

// "key" = the chosen price, or `fallback`, when it is above 0.
void PutChosen(ExportMsg& m, const char* key, const std::string& v, const std::string& fallback) {
  // An empty value adds no pair at all, while a value of 0 or below is replaced by the fallback.
  if (!v.empty()) m.pairs.emplace_back(key, Above0(v) ? v : fallback);
}

// The chosen price replaces the reply's price only on the leg numbered by matched, 0 to 2. Keys
// may repeat, since pairs are appended and not looked up: TRGP2 can come first with the first
// leg's trigger and then with the second leg's, so the order of these calls is part of the
// message.
void PutVmtOtcPrices(ExportMsg& m, const AmendReply& r, const AmendLayout& l, int matched, const std::string& chosen,
                     int method) {
  auto n = [&](int leg, const std::string& otherwise) { return matched == leg ? chosen : otherwise; };
  const std::string p = PriceText(r.Text(l.price)), t = PriceText(r.Text(l.trigger));
  const std::string t2 = PriceText(r.Text(l.trigger2));
  const std::string type = r.Text(l.type);
  if (StopKind(type.empty() ? '\0' : type[0])) {
    PutChosen(m, "PRC", n(0, t), t);
  } else {
    PutChosen(m, "PRC", n(0, p), p);
    if (!t.empty()) m.pairs.emplace_back("TRGP2", t);
    PutChosen(m, "TRGP2", n(1, t2), t2);
  }
  for (int at : l.adjust)
    if (const std::string adjust = PriceText(r.Text(at)); !adjust.empty()) m.pairs.emplace_back("ADJ_PRC", adjust);
  // Only methods 4 and 13 send the fields of the second and third legs; the others end with the
  // prices and adjustments above.
  if (method != 4 && method != 13) return;
  m.pairs.insert(m.pairs.end(), {{"BS_2", r.Text(l.side2)}, {"OCT_2", r.Text(l.openClose2)},
                                 {"STAT_2", r.Text(l.status2)}, {"TYPE_2", r.Text(l.type2)},
                                 {"BS_3", r.Text(l.side3)}, {"OCT_3", r.Text(l.openClose3)},
                                 {"STAT_3", r.Text(l.status3)}, {"TYPE_3", r.Text(l.type3)}});
  const std::string p2 = PriceText(r.Text(l.price2)), p3 = PriceText(r.Text(l.price3));
  const std::string t3 = PriceText(r.Text(l.trigger3));
  const std::string type2 = r.Text(l.type2);
  // For a stop kind both triggers travel as PRC_2, the second leg's before the third's, and no
  // TRGP_2 follows.
  if (StopKind(type2.empty() ? '\0' : type2[0])) {
    PutChosen(m, "PRC_2", n(1, t2), t2);
    PutChosen(m, "PRC_2", n(2, t3), t3);
    return;
  }
  PutChosen(m, "PRC_2", n(1, p2), p2);
  if (!t2.empty()) PutChosen(m, "TRGP_2", n(1, t2), t2);
  if (!p3.empty()) PutChosen(m, "TRGP_2", n(2, p3), p3);
  if (!t3.empty()) m.pairs.emplace_back("TRGP_2", Above0(n(2, t3)) ? n(2, t3) : t3);
}

}  // namespace

// Pieces count from 0, and a run of separators counts as one, so empty pieces have no index: in
// A||B piece 1 is B. A piece is cut to 255 characters, and an index past the last piece gives an
// empty text.
std::string OrderTextField(const std::string& text, int index) {
  size_t at = 0;
  for (int piece = 0; at < text.size(); ++piece) {
    at = text.find_first_not_of('|', at);
    if (at == std::string::npos) break;
    size_t end = text.find('|', at);
    if (end == std::string::npos) end = text.size();
    if (piece == index) return text.substr(at, std::min<size_t>(end - at, 255));
    at = end;
  }
  return {};
}

// The record member is the length in bytes of one order in the cancel reply, by which CancelBlock
// measures, so it has to agree with the broker's layout. Base, like a value not listed, takes the
// last line.
CancelForm CancelFormOf(OrderVariant variant) {
  switch (variant) {
    case OrderVariant::Otc: return {8761, 318};
    case OrderVariant::Belhav: return {8807, 338};
    case OrderVariant::VmtOtc: return {8817, 368};
    case OrderVariant::Base: break;
  }
  return {8561, 318};
}

// Turns an amend reply and the order line's own text into the message for the amend screen. From
// the order text, piece 3 is the chosen price, piece 4 the order number that picks the leg and
// piece 7 the slot; a missing piece 7 reads as 0. The reply may be short or null, as AmendReply
// then yields empty fields.
ExportMsg AmendSetting(OrderVariant variant, const unsigned char* reply, size_t length, const std::string& orderText) {
  const AmendLayout& l = LayoutOf(variant);
  const AmendReply r(l, reply, length);
  const std::string chosen = OrderTextField(orderText, 3);
  const std::string number = Trimmed(OrderTextField(orderText, 4));
  const int slot = std::atoi(OrderTextField(orderText, 7).c_str());

  ExportMsg m;
  m.key = "SETTING";
  for (size_t i = 0; i < l.setting.size(); ++i) m.value += (i ? "," : "") + r.Text(l.setting[i]);
  const std::string market = r.Text(l.market), method = r.Text(l.method), type = r.Text(l.type);
  const std::string openClose = r.Text(l.openClose);
  char code[64] = {};
  Get_SymbolCodeByNum(market.empty() ? '\0' : market[0], static_cast<int>(r.Number(l.symbolNumber, 10)), code);
  // Ends the text inside the buffer even if the lookup filled it to the last byte.
  code[sizeof code - 1] = '\0';
  // Passing through a number removes leading zeros and padding, so 00010 goes out as 10; a
  // quantity that cannot be read goes out as 0.
  const std::string qty = std::to_string(r.Number(l.qty, 10));
  using Pair = std::pair<std::string, std::string>;
  // The pairs shared by the variants are prepared once, because each variant sends them in its own
  // order and with its own additions.
  const Pair mk{"MK", market}, mt{"METHOD", method}, cd{"CODE", code}, qt{"QTY", qty}, ty{"TYPE", type};
  const Pair bs{"BS", r.Text(l.side)}, oc{"OCT", openClose}, st{"STAT", r.Text(l.status)}, id{"ID", r.Text(l.id)};
  const Pair e1{"EXP_TYPE", r.Text(l.expType[0])}, e2{"EXP_TYPE2", r.Text(l.expType[1])};
  const Pair d1{"EXP_DATE", r.Text(l.expDate[0])};
  const int m_ = std::atoi(method.c_str());
  const char k = type.empty() ? '\0' : type[0];

  if (variant == OrderVariant::VmtOtc) {
    m.pairs = {mk, mt, cd, qt, ty, bs, oc, st, id, e1, e2, {"EXP_TYPE3", r.Text(l.expType[2])}, d1,
               {"EXP_DATE2", r.Text(l.expDate[1])}, {"EXP_DATE3", r.Text(l.expDate[2])}, {"ID_2", r.Text(l.id2)},
               {"ID_3", r.Text(l.id3)}, {"METHOD2", r.Text(l.method2)}, {"METHOD3", r.Text(l.method3)},
               {"CONVERSION_M", ""}};
    // If no leg carries the order's number, the chosen price goes to the first leg. The other
    // variants differ here: without a match they keep the reply's prices.
    int matched = 0;
    const std::string ids[] = {Trimmed(r.Text(l.id)), Trimmed(r.Text(l.id2)), Trimmed(r.Text(l.id3))};
    // Runs from the last leg down, so when two legs carry the same number the lower one wins.
    for (int leg = 2; leg >= 0; --leg)
      if (!number.empty() && ids[leg] == number) matched = leg;
    PutVmtOtcPrices(m, r, l, matched, chosen, m_);
    return m;
  }
  const Pair t1{"EXP_TIME", r.Text(l.expTime[0])};
  if (variant == OrderVariant::Belhav)
    m.pairs = {mt, mk, cd, qt, ty, bs, oc, st, id, e1, e2, d1, t1, {"EXP_DATE2", r.Text(l.expDate[1])},
               {"EXP_TIME2", r.Text(l.expTime[1])}, {"CONVERSION_M", r.Text(l.conversion)}};
  else
    m.pairs = {mt, mk, cd, qt, bs, oc, st, id, ty, e1, e2, d1, t1};
  // An empty number must not match, since the ids of a short reply are empty too.
  const bool firstMatch = !number.empty() && number == Trimmed(r.Text(l.id));
  const bool secondMatch = !number.empty() && number == Trimmed(r.Text(l.id2));
  // Method 3 sets this by itself, method 5 only when the open/close field starts with 2, and
  // method 1 only for type 4. Index 0 of an empty string gives a zero character, so an empty field
  // simply does not match.
  const bool modeB = m_ == 3 || (m_ == 5 && openClose[0] == '2') || (m_ == 1 && k == '4');
  PutLegPrices(m, {PriceText(r.Text(l.price)), PriceText(r.Text(l.trigger)), k}, modeB, slot,
               firstMatch ? &chosen : nullptr, "PRC", "TRGP2");
  if (const std::string adjust = PriceText(r.Text(l.adjust[0])); !adjust.empty()) m.pairs.emplace_back("ADJ_PRC", adjust);
  // Methods above 3 have a second leg, whose prices follow the same rules under their own keys.
  if (m_ > 3) {
    const std::string type2 = r.Text(l.type2);
    const char k2 = type2.empty() ? '\0' : type2[0];
    m.pairs.insert(m.pairs.end(), {{"BS_2", r.Text(l.side2)}, {"OCT_2", r.Text(l.openClose2)},
                                   {"STAT_2", r.Text(l.status2)}, {"ID_2", r.Text(l.id2)}, {"TYPE_2", type2}});
    // In method 5 the mode applies to one leg at most: the first when its open/close field starts
    // with 2, otherwise the second, unless that is a stop kind.
    const bool secondB = m_ == 5 && openClose[0] != '2' && !StopKind(k2);
    PutLegPrices(m, {PriceText(r.Text(l.price2)), PriceText(r.Text(l.trigger2)), k2}, secondB, slot,
                 secondMatch ? &chosen : nullptr, "PRC_2", "TRGP_2");
  }
  const std::string trgTime = r.Text(l.trgTime);
  // The key is sent even when the reply holds no time, with 0 in its place.
  m.pairs.emplace_back("TRG_TIME", trgTime.empty() ? "0" : trgTime);
  return m;
}

namespace {

// The count at 138 of a cancel or settlement reply; 0 when the reply is
// too short to hold it.
long CountOf(const unsigned char* reply, size_t length) {
  if (!reply || length < kRecordsAt) return 0;
  char digits[kCountWidth + 1] = {};
  // The digits in the reply have no zero after them, so they are copied into a zeroed buffer one
  // byte longer before conversion.
  std::memcpy(digits, reply + kCountAt, kCountWidth);
  return std::atol(digits);
}

}  // namespace

// Hands over the count and the order records of a cancel reply as one block. On false the block
// keeps what it held.
bool CancelBlock(OrderVariant variant, const unsigned char* reply, size_t length, std::vector<unsigned char>* block) {
  // The brokers' cancel checks count their orders in four digits, the
  // records following at once, as their order lists and cancel screens
  // read them (the position inquiry counts in five).
  constexpr size_t kCancelCountWidth = 4, kCancelRecordsAt = kCountAt + kCancelCountWidth;
  if (!reply || !block || length < kCancelRecordsAt) return false;
  char digits[kCancelCountWidth + 1] = {};
  std::memcpy(digits, reply + kCountAt, kCancelCountWidth);
  const long n = std::atol(digits);
  if (n < 1) return false;
  const size_t record = CancelFormOf(variant).record;
  // Counts whole records that fit: 700 bytes after the count hold 2 records of 318, so a count of
  // 3 is refused and the copy below stays inside the reply.
  if (static_cast<size_t>(n) > (length - kCancelRecordsAt) / record) {
    WriteLog(0, "OrderLineHandlers", "CancelBlock", __LINE__, "Fail! %ld orders counted, %zu bytes of records", n,
             length - kCancelRecordsAt);
    return false;
  }
  // The count and the records, and a zero after them.
  block->assign(reply + kCountAt, reply + kCancelRecordsAt + record * static_cast<size_t>(n));
  block->push_back(0);
  return true;
}

// Builds the settlement message from the first position record only, although CNT reports the full
// count. On false the message is left untouched.
bool SettleMessage(const unsigned char* reply, size_t length, const std::string& orderText, ExportMsg* message) {
  // Offsets inside one record, not in the reply. The last field read is the quantity, 95 + 20 =
  // 115, so the reply must hold at least 143 + 115 = 258 bytes.
  constexpr size_t kNumberAt = 0, kMarketAt = 20, kSideAt = 40, kQtyAt = 95, kRecordEnd = 115;
  const long n = CountOf(reply, length);
  if (n < 1 || !message) return false;
  if (length < kRecordsAt + kRecordEnd) {
    WriteLog(0, "OrderLineHandlers", "SettleMessage", __LINE__, "Fail! %ld positions counted, %zu bytes of records",
             n, length - kRecordsAt);
    return false;
  }
  const unsigned char* record = reply + kRecordsAt;
  auto text = [&](size_t at, size_t width) {
    const char* p = reinterpret_cast<const char*>(record + at);
    // Limited by the field's width, because a field that fills it has no zero of its own.
    return std::string(p, strnlen(p, width));
  };
  ExportMsg& m = *message;
  m.key = "METHOD";
  m.value = "1";
  // BS is turned round against the position's side: 1 gives 2, and anything else gives 1. The code
  // comes from the order text, not from the reply, and ID ends with a comma even though it holds
  // one number.
  m.pairs = {{"MK", text(kMarketAt, 20)},
             {"CODE", Trimmed(OrderTextField(orderText, 0))},
             {"BS", text(kSideAt, 5) == "1" ? "2" : "1"},
             {"TYPE", "1"},
             {"CNT", std::to_string(n)},
             {"QTY", std::to_string(std::atol(text(kQtyAt, 20).c_str()))},
             {"ID", text(kNumberAt, 20) + ","}};
  return true;
}

}  // namespace scrchart
