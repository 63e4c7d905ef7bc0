// The position list screen 2170: pages of the open positions (8365), a
// price table of their pairs and of the yen pairs that convert the cross
// pairs' results, filled by the snapshot (2709) and then by the real-time
// rates (7451, 7452), and every position's current price, conversion rate,
// valuation and total recomputed on each rate.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scrorder/OrderControls.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/ListRates.h"
#include "scrorder/OrderList.h"
#include "scrorder/PositionList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"
#include "zb_xctl/ZBFXOrder.h"

namespace {

using scrorder::Ctl;

// A pair's text such as "USD/JPY" fills all seven bytes, so a field of this width may hold no
// terminator; readers go through Field or a length-limited compare.
constexpr size_t kPairWidth = 7;
constexpr LONG kDefaultUnit = 10000;
// The position record of grid01 (the offsets the valuation reads and writes).
constexpr size_t kPair = 32, kQuote = 36, kSide = 42, kQty = 87, kOpen = 107, kCurrent = 147, kRate = 167,
                 kValue = 202, kAccumulated = 217, kTotal = 247;
constexpr size_t kAmountWidth = 15, kPriceWidth = 20;
// The 8365 reply: count at 156, records of 266 bytes from 192, each
// beginning with its pair.
constexpr size_t kCountAt = 156, kFirstRecord = 192, kPositionRecord = 266;
// The snapshot reply: a 32-bit count, entries of 151 bytes.
constexpr size_t kSnapshotEntry = 151;
const char kBuyText[] = "\x94\x83";  // 買
const char kListErrorCaption[] = "\x83G\x83\x89\x81[";                  // エラー
const char kClearCaption[] = "\x8c\x9a\x8b\xca\x90\xae\x97\x9d";  // 建玉整理
const char kSettleAllCaption[] = "\x91S\x8c\x88\x8d\xcf";          // 全決済
constexpr size_t kRequestHeader = 138;
// The hidden cell that hears the order notices; its user data counts them.
const char kNoticeCell[] = "ordersNotify";
constexpr UINT kErrorIcon = 16, kYesNoExclamation = 52;
constexpr int kAnswerYes = 6;

using scrorder::Column;
using scrorder::Grid;

// Null when the screen has no such table. Callers put the result straight into the p of a Held and
// test that before use.
IUXDataRecordset* PriceTable(IUXControl* from) {
  IUXDataRecordset* table = nullptr;
  if (!GetControl(from, "rs_price", &table)) return nullptr;
  return table;
}

// A null recordset counts as empty, so loops bounded by this count, such as FindPair's, end at
// once without a check of their own.
LONG CountOf(IUXDataRecordset* rows) {
  LONG n = 0;
  if (rows) rows->get_RecordCount(&n);
  return n;
}

// The price record of a pair (column 1 beginning with its 7 characters), or -1.
LONG FindPair(IUXDataRecordset* table, const char* pair) {
  for (LONG r = 0; r < CountOf(table); ++r) {
    Column c(table, r, 1);
    if (c.data && std::strncmp(reinterpret_cast<const char*>(c.data), pair, std::min<size_t>(kPairWidth, c.width)) == 0)
      return r;
  }
  return -1;
}

// Stops at the first zero byte or at the width, whichever comes first, so a field filled to its
// last byte is read without running into its neighbour.
std::string Field(const unsigned char* record, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(record + at);
  return std::string(text, strnlen(text, width));
}

// The field is zeroed first so that a shorter text leaves no tail of a longer one: "9.5" over
// "10.25" would otherwise read "9.525". A text as wide as the field is stored without a
// terminator, which Field allows for.
void PutField(unsigned char* record, size_t at, size_t width, const std::string& text) {
  std::memset(record + at, 0, width);
  std::memcpy(record + at, text.data(), std::min(width, text.size()));
}

// A decimal text as a count of its last decimal at `decimals` places
// (digits past them are cut), and the number of its decimals.
int DecimalsOf(const std::string& text) {
  // "110.250" gives 3 and "110" gives 0; trailing zeros count, and the first character that is not
  // a digit ends the count.
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return 0;
  int n = 0;
  for (size_t i = dot + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++n;
  return n;
}

// Commas are skipped and any other foreign character ends the number. "1,234.56" at 3 places is
// read as 123456 with two places seen, then padded once to 1234560. An empty text gives 0.
long double Scaled(const std::string& text, int decimals) {
  long double whole = 0;
  bool negative = false, fraction = false;
  int places = 0;
  for (char c : text) {
    if (c == '-' && whole == 0 && !fraction) negative = true;
    else if (c == '.') fraction = true;
    else if (std::isdigit(static_cast<unsigned char>(c))) {
      // The surplus digits are cut, not rounded: "1.239" at 2 places gives 123.
      if (fraction && places == decimals) break;
      whole = whole * 10 + (c - '0');
      if (fraction) ++places;
    } else if (c != ',') break;
  }
  // Missing places are filled with zeros, so texts with different numbers of decimals become
  // counts of the same unit and can be subtracted.
  for (; places < decimals; ++places) whole *= 10;
  return negative ? -whole : whole;
}

// `later` − `earlier` of two price texts, both taken at the larger number
// of their decimals, so that no binary fraction enters the difference.
double Difference(const std::string& later, const std::string& earlier) {
  // For "110.255" and "110.25" the larger count is 3, so the subtraction is 110255 − 110250 = 5,
  // and the division by 1000 gives 0.005.
  const int d = std::max(DecimalsOf(later), DecimalsOf(earlier));
  // Powers of ten are exact in long double up to 10^27; the table spares a
  // pow for every position at every rate.
  static const auto kPowers = [] {
    std::array<long double, 28> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  const long double unit = d < static_cast<int>(kPowers.size()) ? kPowers[static_cast<size_t>(d)] : std::pow(10.0L, d);
  return static_cast<double>((Scaled(later, d) - Scaled(earlier, d)) / unit);
}

std::string PriceText(int64_t value, int decimals) {
  char text[64] = {};
  SetDotPoint(text, value, decimals);
  return text;
}

// An amount in yen with thousands separators, rounded to the yen: a
// product of decimal prices in binary lands a hair off the exact amount,
// which cutting the decimals would turn into a yen less.
std::string Amount(double value) {
  char text[64] = {};
  // std::round takes halves away from zero, so a gain of 1234.5 becomes 1235 and a loss of -1234.5
  // becomes -1235.
  _DoubleToStrComma(std::round(value), text, sizeof text - 1, 0);
  return text;
}

void Box(IUXControl* control, const char* key, const char* caption, UINT flags = kErrorIcon) {
  const CString text = GetString(key);
  MsgBox(control, static_cast<const char*>(text), caption, flags);
}

// Sends a request the screen built through the data manager for the linker.
void SendThrough(IUXControl* from, const char* linkerName, const char* code, std::vector<unsigned char>& record) {
  // If the linker or the data manager cannot be had, nothing is sent and the caller is not told.
  // The record stays the caller's; the code string and the manager are released here once the
  // request has been handed over.
  zb_ctl::Held<IUXDataLinker> linker;
  IUXMngData* manager = nullptr;
  if (!GetControl(from, linkerName, &linker) || !linker ||
      CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return;
  BSTR wide = SysAllocStringSjis(code);
  manager->RequestData(linker.p, wide, record.data(), static_cast<LONG>(record.size()));
  SysFreeString(wide);
  manager->Release();
}

// The position numbers (column 1) of the ticked rows.
std::vector<std::string> Ticked(const Grid& list) {
  // The tick is the last column, set when its text begins with '1'. A grid without columns gives
  // last = -1, and the loop's test on last then yields an empty list.
  std::vector<std::string> numbers;
  const LONG last = list.Columns() - 1;
  for (LONG r = 0; r < list.Count() && last > 0; ++r)
    if (Column(list.rows.p, r, last).Text().rfind('1', 0) == 0) numbers.push_back(Column(list.rows.p, r, 1).Text());
  return numbers;
}

// Whether a position's result is converted to yen through `yenPair`: its
// quote currency (right-aligned in three places) followed by "/JPY" is it.
bool ConvertsThrough(const unsigned char* record, const char* yenPair) {
  // A record quoted in "USD" gives "USD/JPY". Field returns at most three characters, so the
  // padding count 3 - size cannot wrap below zero.
  const std::string quote = Field(record, kQuote, 3);
  const std::string via = std::string(3 - quote.size(), ' ') + quote + "/JPY";
  return via == yenPair;
}

// The yen pair of a cross pair's quote currency; empty for a yen pair.
std::string YenPair(const char* pair) {
  // "EUR/USD" gives "USD/JPY", while "USD/JPY" gives an empty text, which the callers take as no
  // conversion needed.
  char out[16] = {};
  return IsCrossCurrency(pair, out) ? std::string(out) : std::string();
}

}  // namespace

// Returns 1 for a pair without the yen on either side, 0 for a yen pair or a null one. With a null
// `out` it merely answers the question; otherwise `out` needs room for 8 bytes, seven characters
// and the terminator, and is left untouched when the answer is 0.
SCRORDER_EXPORT int IsCrossCurrency(const char* pair, char* out) {
  if (!pair) return 0;
  const std::string text(pair, strnlen(pair, 16));
  if (text.find("JPY") != std::string::npos || text.find("jpy") != std::string::npos) return 0;
  if (!out) return 1;
  // The quote currency starts after the base and the slash: position 4 of "EUR/USD" gives "USD". A
  // text of four characters or fewer has no quote and is written as three blanks before "/JPY".
  std::string quote = text.size() > 4 ? text.substr(4, 3) : "";
  for (char& c : quote) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::snprintf(out, 8, "%3s/%3s", quote.c_str(), "JPY");
  return 1;
}

// A null pair or a null table counts as not found.
SCRORDER_EXPORT int ExistSameCode(const char* pair, IUXDataRecordset* table) {
  return pair && FindPair(table, pair) >= 0 ? 1 : 0;
}

// One rate touches two kinds of row: positions in the pair itself, and, when it is a yen pair,
// cross positions whose quote currency it converts. For a cross pair the conversion rates come
// from the yen pair's row of the price table, so that row must already be filled; for a yen pair
// they are the ask and bid passed in.
SCRORDER_EXPORT int UpdatePositionValue(IUXControl* screen, IUXDataRecordset* table, char market, const char* pair,
                                        int64_t ask, int64_t bid, char decimals) {
  Grid list(screen, "grid01");
  if (!list || !pair) return 0;
  char updated[kPairWidth + 1] = {};
  // Copied into a zeroed buffer one byte longer than a pair, because the caller's text need not be
  // terminated and the later calls expect a terminated one.
  std::memcpy(updated, pair, strnlen(pair, kPairWidth));
  int unit = 0;
  if (!Get_TradeUnitByCode(market, updated, &unit) || unit <= 0) unit = kDefaultUnit;
  // The number of decimals arrives as a digit character, '3' meaning 3; any other character counts
  // as none.
  const int d = decimals >= '0' && decimals <= '9' ? decimals - '0' : 0;
  const bool cross = IsCrossCurrency(updated, nullptr) != 0;
  int r = 0;
  int64_t convAsk = ask, convBid = bid;
  // The row of the pair that does the converting: for "EUR/USD" that is "USD/JPY", for a yen pair
  // its own. Column 4 of that row gives r, the decimals the conversion rate is written with.
  const LONG own = FindPair(table, cross ? YenPair(updated).c_str() : updated);
  if (own >= 0) r = std::atoi(Column(table, own, 4).Text().substr(0, 1).c_str());
  if (cross) {
    // Columns 9 and 11 hold the ask and the bid as binary integers. If the yen pair has no row
    // both become 0, and the loop below then leaves the valuation of the cross rows as it was.
    convAsk = own >= 0 ? Column(table, own, 9).Value() : 0;
    convBid = own >= 0 ? Column(table, own, 11).Value() : 0;
  }
  std::vector<unsigned char*> changed;
  for (LONG row = 0; row < list.Count(); ++row) {
    unsigned char* record = nullptr;
    LONG length = 0;
    if (list.rows->GetRecord(row, &record, &length) != S_OK || !record || length < static_cast<LONG>(kTotal + kAmountWidth))
      continue;
    // Most rows are of other pairs: they are passed over before any text is made.
    const bool same = std::strncmp(reinterpret_cast<const char*>(record + kPair), updated, kPairWidth) == 0;
    // A USD/JPY rate also revalues EUR/USD positions, although their own price did not move. A
    // cross pair's rate converts nothing, hence the test on cross.
    const bool conversionOnly = !same && !cross && ConvertsThrough(record, updated);
    if (!same && !conversionOnly) continue;
    const std::string own7 = Field(record, kPair, kPairWidth);
    const long q = std::atol(Field(record, kQty, 10).c_str());
    const bool buy = std::memcmp(record + kSide, kBuyText, 2) == 0;
    const std::string open = Field(record, kOpen, kPriceWidth);
    // A bought position is closed by selling, so it is valued at the bid; a sold one is valued at
    // the ask. A rate of zero or less leaves the row as it stands.
    const int64_t rate = buy ? bid : ask;
    if (rate <= 0) continue;
    // Noted for redrawing before the valuation is known: a cross row without a conversion rate yet
    // still gets its new current price, and that has to appear on the screen.
    changed.push_back(record);
    double value = 0;
    if (!IsCrossCurrency(own7.c_str(), nullptr)) {
      const std::string current = PriceText(rate, d);
      PutField(record, kCurrent, kPriceWidth, current);
      // A purchase at "110.25" now at "110.255" gains 0.005; with quantity 3 and a trade unit of
      // 10000 that is 150 yen. For a sale the operands change places, so a falling price gives the
      // gain.
      value = (buy ? Difference(current, open) : Difference(open, current)) * static_cast<double>(q) * unit;
    } else {
      // On a conversion-only update `rate` belongs to the yen pair, so the row's own current price
      // must not be overwritten; it is read back from the record instead.
      if (!conversionOnly) PutField(record, kCurrent, kPriceWidth, PriceText(rate, d));
      const std::string current = Field(record, kCurrent, kPriceWidth);
      // The yen pair's rate can come before the pair's own: without a
      // current price there is nothing to value yet.
      if (current.empty()) continue;
      const double difference = buy ? Difference(current, open) : Difference(open, current);
      // A gain in the quote currency is sold for yen at the bid, a loss is bought with yen at the
      // ask. A gain of 0.002 on quantity 1 with unit 10000 is 20 in the quote currency, and at a
      // bid of 150.00 comes to 3000 yen.
      const int64_t conversion = difference >= 0 ? convBid : convAsk;
      if (conversion <= 0) continue;
      const std::string rateText = PriceText(conversion, r);
      PutField(record, kRate, kPriceWidth, rateText);
      // The value is computed from the rate text just written to the record, so the row's figures
      // agree with the conversion rate it shows.
      value = StrToDouble(rateText.c_str(), static_cast<int>(rateText.size())) * difference * static_cast<double>(q) * unit;
    }
    // The total adds the accumulated amount to the unrounded value and is rounded once itself, so
    // it can differ by a yen from the sum of the rounded figures.
    const std::string accumulated = Field(record, kAccumulated, kAmountWidth);
    PutField(record, kValue, kAmountWidth, Amount(value));
    PutField(record, kTotal, kAmountWidth,
             Amount(value + StrToDouble(accumulated.c_str(), static_cast<int>(accumulated.size()))));
  }
  list.Redraw(changed);
  return 1;
}

// The reply replaces the rows and with them the ticks, so the ticked rows' keys (column 5) are put
// aside in the list hung on check_record, and OnRcv8365In2170 sets the ticks again. Without that
// list the page is still asked, but the ticks are lost.
SCRORDER_EXPORT int OnRequest8365In2170(IUXControl* control) {
  if (!control) return 1;
  Ctl holder(control, "check_record");
  void* data = nullptr;
  if (holder) holder->get_UsrData(&data);
  if (auto* ticks = static_cast<std::vector<TickEntry>*>(data)) {
    // Emptied before collecting, so that keys left by a request that was never answered do not
    // tick rows again later.
    ticks->clear();
    Grid list(control, "grid01");
    const LONG last = list.Columns() - 1;
    for (LONG r = 0; r < list.Count() && last > 0; ++r)
      if (Column(list.rows.p, r, last).Text().rfind('1', 0) == 0) {
        TickEntry e{};
        const std::string key = Column(list.rows.p, r, 5).Text();
        // The entry starts zeroed, and a key as long as the array leaves no terminator; the reply
        // handler therefore measures it with strnlen.
        std::memcpy(e.number, key.data(), std::min(key.size(), sizeof e.number));
        ticks->push_back(e);
      }
  }
  OnPageUpdateTRSend(control);
  return 1;
}

// Works in a fixed order: real-time request for the old pairs withdrawn, price table cleared,
// ticks put back, table refilled from the reply's pairs, snapshot asked. The prices arrive later
// in OnRecvUserMSGIn2170, which then starts the real-time rates.
SCRORDER_EXPORT int OnRcv8365In2170(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  if (length <= 0 || !data) return 1;
  zb_ctl::Held<IUXDataRecordset> table;
  table.p = PriceTable(control);
  if (!table) return 1;
  if (CountOf(table.p) > 0) {
    // Must come before the clearing, since the table's rows are what names the pairs to the
    // request.
    RequestRealIn2170(control, table.p, 0);
    table->ClearRecord(VARIANT_TRUE);
  }
  Grid list(control, "grid01");
  Ctl holder(control, "check_record");
  void* kept = nullptr;
  if (holder) holder->get_UsrData(&kept);
  auto* ticks = static_cast<std::vector<TickEntry>*>(kept);
  const LONG last = list.Columns() - 1;
  if (ticks)
    for (const TickEntry& e : *ticks)
      for (LONG r = 0; r < list.Count() && last > 0; ++r) {
        // The key is compared as a prefix over its own length, so an empty one would match every
        // row; the test on n prevents that. Rows whose column 0 is not a positive number are not
        // ticked.
        const size_t n = strnlen(e.number, sizeof e.number);
        Column key(list.rows.p, r, 5), tick(list.rows.p, r, last);
        if (n && key.Text().compare(0, n, e.number, n) == 0 && std::atoi(Column(list.rows.p, r, 0).Text().c_str()) > 0 &&
            tick.data)
          tick.data[0] = '1';
      }
  const auto* reply = reinterpret_cast<const unsigned char*>(data);
  const size_t size = static_cast<size_t>(length);
  // The count is five characters at 156, so at least 161 bytes are needed to read it. A reply of
  // 724 bytes holds (724 − 192) / 266 = 2 records, and a stated count of 5 is brought down to 2.
  long n = size >= kCountAt + 5 ? std::atol(Field(reply, kCountAt, 5).c_str()) : 0;
  // Never more records than the reply holds.
  n = std::clamp<long>(n, 0, size > kFirstRecord ? static_cast<long>((size - kFirstRecord) / kPositionRecord) : 0);
  Ctl market(control, "cmbMarket");
  const std::string division = market ? market.Value() : "";
  std::vector<unsigned char> entries;
  // Adds a pair once, to the table and to the snapshot request alike. Three EUR/USD positions and
  // one USD/JPY give two entries, EUR/USD and USD/JPY. The rest of the new table record is zero,
  // so its prices count as not yet known until the snapshot fills them.
  auto add = [&](const std::string& pair) {
    if (pair.empty() || FindPair(table.p, pair.c_str()) >= 0) return;
    unsigned char record[47] = {};
    record[0] = division.empty() ? 0 : static_cast<unsigned char>(division[0]);
    std::memcpy(record + 1, pair.data(), std::min(pair.size(), kPairWidth));
    table->AddRecord(record, sizeof record);
    unsigned char entry[20] = {};
    std::memcpy(entry, record, 1 + kPairWidth);
    entries.insert(entries.end(), entry, entry + sizeof entry);
  };
  for (long i = 0; i < n; ++i) {
    const std::string pair = Field(reply, kFirstRecord + kPositionRecord * static_cast<size_t>(i), kPairWidth);
    add(pair);
    // For a yen pair this passes an empty text, which add ignores.
    add(YenPair(pair.c_str()));
  }
  if (ticks && !ticks->empty()) list.Redraw();
  if (ticks) ticks->clear();
  if (entries.empty()) return 1;
  // Each entry takes 20 bytes. A request over the limit is dropped whole and logged; the positions
  // stay listed, but no snapshot is asked for their pairs.
  if (entries.size() > kRequestLimit) {
    WriteLog(3, "ZSX2130", "OnRcv8365In2170", __LINE__, "too many pairs for one snapshot (%zu).", entries.size() / 20);
    return 1;
  }
  zb_ctl::Held<IUXDataLinker> snapshot;
  IUXMngData* manager = nullptr;
  if (GetControl(control, "I2709", &snapshot) && snapshot &&
      CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) == S_OK &&
      manager) {
    BSTR code = SysAllocStringSjis("2709");
    manager->RequestData(snapshot.p, code, entries.data(), static_cast<LONG>(entries.size()));
    SysFreeString(code);
    manager->Release();
  }
  return 1;
}

namespace {

// Screen 2120 for the positions of `message`, run modally; the list asked
// again (through `linker`) only when the settlement went through (result 1).
void RunSettlement(IUXControl* control, ExportMsg& message, const char* linker) {
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2120.zsx";
  if (!OpenScreen(path.c_str(), &dialog, control) || !dialog) return;
  zb_ctl::Held<IUXGateWay> gate;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) == S_OK && gate)
    gate->SendExportMsg(0, &message, nullptr);
  // Read before the dialog runs, so that a notice arriving while it is open shows as a changed
  // count afterwards.
  const long heard = OrderNoticesHeard(control);
  LONG result = 0;
  dialog->DoModal(&result);
  AskListAfterOrder(control, result, heard, linker);
}

// The 8376 reply's positions as the export message of screen 2120: the
// first entry's market, pair and opposite side, the positions' total and
// their ids. Entries with nothing left to settle are left out, and a count
// beyond the entries the reply holds is not read; false when none is left
// (*listed: whether the reply listed any position).
bool SettlementMessage(const unsigned char* copy, size_t length, const std::string& method, ExportMsg* message,
                       bool* listed) {
  // The count occupies five bytes at 138, so the entries follow at 143. A reply shorter than that
  // is refused before the length subtraction below, which would wrap round.
  constexpr size_t kEntries = 143, kEntry = 260;
  *listed = false;
  if (length < kEntries) return false;
  const std::string countText = Field(copy, 138, 5);
  const long stated = std::atol(countText.c_str());
  const long n = std::clamp<long>(stated, 0, static_cast<long>((length - kEntries) / kEntry));
  *listed = n > 0;
  std::string market, code, side, ids;
  long total = 0, taken = 0;
  for (long i = 0; i < n; ++i) {
    const unsigned char* entry = copy + kEntries + kEntry * static_cast<size_t>(i);
    const long qty = std::atol(Field(entry, 95, 10).c_str());
    if (qty <= 0) continue;
    // Taken from the first entry that still has a quantity, which need not be the first of the
    // reply.
    if (taken == 0) {
      market = Field(entry, 20, 10);
      side = Field(entry, 40, 2);
      char symbol[32] = {};
      Get_SymbolCodeByNum(market.empty() ? '\0' : market[0], std::atoi(Field(entry, 30, 10).c_str()), symbol);
      code = symbol;
    }
    total += qty;
    // Every id is followed by a comma, the last one too: two positions give "A,B,".
    ids += Field(entry, 0, 20) + ",";
    ++taken;
  }
  if (taken == 0) return false;
  message->key = "METHOD";
  message->value = method;
  // Settling means trading the other way, so side "1" is sent as "2" and anything else as "1".
  message->pairs = {{"MK", market}, {"CODE", code}, {"BS", side == "1" ? "2" : "1"}, {"TYPE", "1"},
                    {"CNT", std::to_string(taken)}, {"QTY", std::to_string(total)}, {"ID", ids}};
  return true;
}

}  // namespace

// Handles the posted copies of the snapshot, clearing and settlement replies by their code. The
// copy belongs to this handler and is freed at its end, so a new branch must not return early.
SCRORDER_EXPORT int OnRecvUserMSGIn2170(IUXControl* control, intptr_t, intptr_t, intptr_t code, intptr_t record) {
  auto* copy = reinterpret_cast<unsigned char*>(record);
  const size_t length = PostedReplyLength(copy);
  if (copy && (code == 2709 || code == 2909) && length >= 4) {
    int32_t count = 0;
    // Copied out rather than read through a cast pointer, since the reply need not be aligned for
    // a 32-bit read. A negative count becomes 0 in the clamp.
    std::memcpy(&count, copy, sizeof count);
    const long n = std::clamp<long>(count, 0, static_cast<long>((length - 4) / kSnapshotEntry));
    zb_ctl::Held<IUXDataRecordset> table;
  table.p = PriceTable(control);
    if (table && n > 0) {
      for (long i = 0; i < n; ++i) {
        const unsigned char* entry = copy + 4 + kSnapshotEntry * static_cast<size_t>(i);
        const std::string pair = Field(entry, 1, kPairWidth);
        // The page may have changed since the snapshot was asked; entries for pairs no longer in
        // the table are passed over.
        const LONG row = FindPair(table.p, pair.c_str());
        if (row < 0) continue;
        // Each part is a table column, an offset in the entry and a width. Columns 9 and 11, the
        // ask and the bid, and column 4, the decimals, are the ones UpdatePositionValue reads back
        // for conversion.
        struct Part {
          LONG column;
          size_t at, width;
        } parts[] = {{4, 17, 1}, {7, 20, 8}, {8, 28, 1}, {9, 93, 8}, {10, 101, 1}, {11, 110, 8}, {12, 118, 1}};
        for (const Part& p : parts) Column(table.p, row, p.column).Put(entry + p.at, p.width);
      }
      // Asked after the table is filled, because converting a cross pair's result needs the yen
      // pair's decimals and prices from its row.
      RequestRealIn2170(control, table.p, 1);
    }
  }
  if (copy && code == 8381 && length >= 692) {
    // The clearing screen filled from the reply, run only when it can order.
    zb_ctl::Held<IUXWndDialog> dialog;
    const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2510.zsx";
    if (OpenScreen(path.c_str(), &dialog, control) && dialog) {
      zb_ctl::Held<IUXControl> root;
      dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root));
      // The number of 274-byte entries that fit after the first 692 bytes, passed on as the upper
      // bound for filling the screen. The length test above keeps the subtraction from wrapping.
      const long most = static_cast<long>((length - 692) / 274);
      const long heard = OrderNoticesHeard(control);
      // Stays 0 when the dialog is ended without being run, and AskListAfterOrder then asks
      // nothing.
      LONG result = 0;
      if (root && scrorder::FillClearingScreen(root.p, copy, most) && Ctl(root.p, "btnOrder"))
        dialog->DoModal(&result);
      else
        dialog->EndDialogEx(0);
      AskListAfterOrder(control, result, heard, "O8365");
    }
  }
  if (copy && code == 8376) {
    Ctl table(control, "tbl");
    ExportMsg message;
    bool listed = false;
    // Positions whose whole quantity resting settlements hold leave
    // nothing to settle: the trader is told so, where the press did
    // nothing.
    if (SettlementMessage(copy, length, table ? scrorder::TextOf(table.p, &IUXControl::get_Param) : "1", &message,
                          &listed))
      RunSettlement(control, message, "O8365");
    else if (listed)
      Box(control, "ERR_1081", kListErrorCaption);
  }
  FreeReplyCopy(copy);
  return 1;
}

// Stores the pair's columns 7 and 8 and values nothing; the positions are revalued by the 7452
// rates. The last byte read is at offset 28, hence the minimum of 29.
SCRORDER_EXPORT int OnRcv7451In2170(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXDataRecordset> table;
  table.p = PriceTable(control);
  if (length < 29 || !data || !table || CountOf(table.p) == 0) return 1;
  const auto* rate = reinterpret_cast<const unsigned char*>(data);
  const LONG row = FindPair(table.p, Field(rate, 1, kPairWidth).c_str());
  if (row < 0) return 1;
  Column(table.p, row, 7).Put(rate + 20, 8);
  Column(table.p, row, 8).Put(rate + 28, 1);
  return 1;
}

// Writes the rate into the price table first and then revalues the rows. The stored ask and bid
// are needed later too, when a cross pair's own rate arrives and has to be converted through this
// pair.
SCRORDER_EXPORT int OnRcv7452In2170(IUXControl* control, intptr_t, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXDataRecordset> table;
  table.p = PriceTable(control);
  if (length < 107 || !data || !table || CountOf(table.p) == 0) return 1;
  const auto* rate = reinterpret_cast<const unsigned char*>(data);
  const std::string pair = Field(rate, 1, kPairWidth);
  const LONG row = FindPair(table.p, pair.c_str());
  if (row < 0) return 1;
  Column(table.p, row, 9).Put(rate + 32, 8);
  Column(table.p, row, 10).Put(rate + 40, 1);
  Column(table.p, row, 11).Put(rate + 98, 8);
  Column(table.p, row, 12).Put(rate + 106, 1);
  int64_t ask = 0, bid = 0;
  std::memcpy(&ask, rate + 32, 8);
  std::memcpy(&bid, rate + 98, 8);
  UpdatePositionValue(control, table.p, static_cast<char>(rate[0]), pair.c_str(), ask, bid, static_cast<char>(rate[17]));
  return 1;
}

// The table still names the pairs at this point, so the real-time request can be withdrawn for
// them; an empty table has nothing to withdraw.
SCRORDER_EXPORT int OnDestroyIn2170(IUXControl* control) {
  zb_ctl::Held<IUXDataRecordset> table;
  table.p = PriceTable(control);
  if (table && CountOf(table.p) > 0) RequestRealIn2170(control, table.p, 0);
  return 1;
}

namespace {

// A list's page asked again on an order notice through `askPage` (the
// page's own request, which keeps the rows' ticks), the notice counted, so
// that the list's own order dialog that placed the order does not ask the
// page a second time (AskListAfterOrder).
int FollowOrderNotice(IUXControl* control, intptr_t notice, int (*askPage)(IUXControl* page)) {
  if (!control || notice != ux::kSysNotifyOrders) return 0;
  Ctl page(control, "ctl_Page");
  if (!page) return 0;
  // The count is kept in the user-data pointer itself, so there is no memory to free. It is raised
  // before the page is asked, and a screen without a page control neither counts nor asks.
  if (Ctl heard{control, kNoticeCell}) heard->put_UsrData(reinterpret_cast<void*>(OrderNoticesHeard(control) + 1));
  return askPage(page.p);
}

}  // namespace

SCRORDER_EXPORT int OnOrdersChangedIn2170(IUXControl* control, intptr_t notice) {
  return FollowOrderNotice(control, notice, OnRequest8365In2170);
}

SCRORDER_EXPORT int OnOrdersChangedIn2130(IUXControl* control, intptr_t notice) {
  return FollowOrderNotice(control, notice, OnRequest8361In2130);
}

// For lists asked through a linker rather than a page control: the linker's name is the Param of
// the control that hears the notice. The notice is counted here as well, so AskListAfterOrder
// works the same way.
SCRORDER_EXPORT int OnOrdersChangedAsk(IUXControl* control, intptr_t notice) {
  if (!control || notice != ux::kSysNotifyOrders) return 0;
  if (Ctl heard{control, kNoticeCell}) heard->put_UsrData(reinterpret_cast<void*>(OrderNoticesHeard(control) + 1));
  return SendTrFunc(control, scrorder::TextOf(control, &IUXControl::get_Param).c_str());
}

// Gives 0 when the screen has no notice cell. Two readings are then equal, so a list that hears no
// notices is still asked again after its own order.
SCRORDER_EXPORT long OrderNoticesHeard(IUXControl* screen) {
  Ctl heard(screen, kNoticeCell);
  void* count = nullptr;
  if (heard) heard->get_UsrData(&count);
  return static_cast<long>(reinterpret_cast<intptr_t>(count));
}

// With 4 notices heard before the dialog and 4 after it, a result of 1 asks the list. With 5 after
// it, the notice has already asked and a second request is spared.
SCRORDER_EXPORT int AskListAfterOrder(IUXControl* screen, LONG result, long heard, const char* linker) {
  if (result != 1 || OrderNoticesHeard(screen) != heard) return 0;
  return SendTrFunc(screen, linker);
}

// The settlement takes two steps: the pressed button's Param is kept on "tbl" and the 8376 request
// goes out, then OnRecvUserMSGIn2170 reads the Param back as the method when the reply arrives.
SCRORDER_EXPORT int OnNormalODRClickIn2170(IUXControl* control) {
  if (!control) return 1;
  if (Ctl table{control, "tbl"})
    scrorder::SetText(table.p, &IUXControl::put_Param, scrorder::TextOf(control, &IUXControl::get_Param));
  Grid list(control, "grid01");
  if (!list) return 1;
  const std::vector<std::string> numbers = Ticked(list);
  if (numbers.empty()) {
    Box(control, "ERR_1016", kListErrorCaption);
    return 1;
  }
  // Sized to the selection; more than one request carries is refused whole.
  const size_t length = 155 + 20 * numbers.size();
  if (length > kRequestLimit) {
    Box(control, "ERR_1014", kListErrorCaption);
    return 1;
  }
  std::vector<unsigned char> record(length, 0);
  const std::string count = std::to_string(numbers.size());
  std::memcpy(record.data() + 150, count.data(), std::min<size_t>(count.size(), 5));
  for (size_t i = 0; i < numbers.size(); ++i)
    std::memcpy(record.data() + 155 + 20 * i, numbers[i].data(), std::min<size_t>(numbers[i].size(), 20));
  PutMarketDivision(control, "cmbMarket", reinterpret_cast<char*>(record.data()));
  SendThrough(control, "NormalOrder", "8376", record);
  return 1;
}

// Clearing works on exactly one position. The record has room for one number, which each further
// ticked row overwrites, but the count of ticked rows is checked before anything is sent.
SCRORDER_EXPORT int OnClearODRClickIn2170(IUXControl* control) {
  Grid list(control, "grid01");
  if (!list) return 1;
  if (list.Count() == 0) {
    Box(control, "ERR_1017", kListErrorCaption);
    return 1;
  }
  const LONG last = list.Columns() - 1;
  std::vector<unsigned char> record(kRequestHeader + 20, 0);
  int ticked = 0;
  for (LONG r = 0; r < list.Count() && last > 0; ++r) {
    if (Column(list.rows.p, r, last).Text().rfind('1', 0) != 0) continue;
    // A ticked row with less than 1 in column 8 ends the whole press with its message, before the
    // count of ticked rows is judged.
    if (std::atoi(Column(list.rows.p, r, 8).Text().c_str()) < 1) {
      Box(control, "ERR_1018", kClearCaption);
      return 1;
    }
    const std::string number = Column(list.rows.p, r, 1).Text();
    std::memset(record.data() + kRequestHeader, 0, 20);
    std::memcpy(record.data() + kRequestHeader, number.data(), std::min<size_t>(number.size(), 20));
    ++ticked;
  }
  if (ticked == 0) {
    Box(control, "ERR_1019", kListErrorCaption);
    return 1;
  }
  if (ticked > 1) {
    Box(control, "ERR_1020", kClearCaption);
    return 1;
  }
  PutMarketDivision(control, "cmbMarket", reinterpret_cast<char*>(record.data()));
  SendThrough(control, "ClearOrder", "8381", record);
  return 1;
}

// The order object is reached through the user data of the ZBFXOrder control. Nothing is sent
// unless the trader answers yes; a refusal, a missing control and a failed order all return 0.
SCRORDER_EXPORT int OnClickSettleAll(IUXControl* control) {
  Ctl host(control, "ZBFXOrder");
  void* data = nullptr;
  if (host) host->get_UsrData(&data);
  auto* order = static_cast<IZBFXOrder*>(data);
  if (!order) {
    WriteLog(3, "ZSX2130", "OnClickSettleAll", __LINE__, "not found IZBFXOrder.");
    return 0;
  }
  Grid list(control, "grid01");
  Ctl market(control, "cmbMarket");
  if (!list || !market) return 0;
  const CString question = GetString("ERR_1015");
  if (MsgBox(control, static_cast<const char*>(question), kSettleAllCaption, kYesNoExclamation) != kAnswerYes) return 0;
  std::string division = market.Value();
  return order->SendAllSettleOrder(division.data()) == S_OK ? 1 : 0;
}

// ---- the position summary 2180 -------------------------------------------

namespace {

// The record's 512 bytes end with the 16-byte name at 496.
constexpr size_t kSummaryBuyQty = 40, kSummarySellQty = 192, kSummaryName = 496, kSummaryRecord = 512;
constexpr int kSummaryRows = 50;

std::string Token(const std::string& text, int index) {
  char out[256] = {};
  StrTokByIdx(out, text.c_str(), ",", index);
  return std::string(out, strnlen(out, sizeof out));
}

}  // namespace

// Builds the request for one page of positions. The record ends with the row count, five bytes at
// 169, which makes 174. Texts are copied without terminators into zeroed fields, and a null one
// leaves its field zero.
SCRORDER_EXPORT int SendTr8365(IUXDataLinker* linker, const char* account, const char* market, const char* code,
                               const char* side, int page, int rows) {
  unsigned char record[174] = {};
  auto put = [&](size_t at, size_t width, const char* text) {
    if (text) std::memcpy(record + at, text, strnlen(text, width));
  };
  put(41, 2, market);
  put(138, 12, account);
  put(150, 2, market);
  put(152, 10, code);
  put(162, 2, side);
  const std::string pageText = std::to_string(page), rowText = std::to_string(rows);
  put(164, 5, pageText.c_str());
  put(169, 5, rowText.c_str());
  IUXMngData* manager = nullptr;
  if (linker && CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                                 reinterpret_cast<void**>(&manager)) == S_OK &&
      manager) {
    BSTR wide = SysAllocStringSjis("8365");
    manager->RequestData(linker, wide, record, sizeof record);
    SysFreeString(wide);
    manager->Release();
  }
  return 1;
}

// Starts a chain of requests: it notes the chosen account, market, pair and side in cell_Input and
// asks page 1. OnRecvUserMSGIn2180 asks the remaining pages with that key and opens the settlement
// after the last one.
SCRORDER_EXPORT int OnClickSettleBtn(IUXControl* control) {
  Grid list(control, "grid01");
  Ctl account(control, "cell_AccID"), input(control, "cell_Input");
  zb_ctl::Held<IUXDataLinker> positions;
  zb_ctl::Held<IUXDataRecordset> collected;
  if (!list || !account || !input || !GetControl(control, "O8365", &positions) || !positions ||
      !GetControl(control, "rs_8365", &collected) || !collected)
    return 1;
  // Emptied before the first page is asked, so that positions collected for an earlier press do
  // not enter this settlement.
  collected->ClearRecord(VARIANT_TRUE);
  LONG row = 0, column = 0;
  list.grid->GetSelectPos(&row, &column);
  unsigned char* record = nullptr;
  LONG length = 0;
  zb_ctl::Held<IUXCtlTable> lines;
  if (row < 1 || list.rows->GetRecord(row - 1, &record, &length) != S_OK || !record ||
      length < static_cast<LONG>(kSummaryName) || list.grid->GetRowCtlPtr(row, &lines.p) != S_OK || !lines)
    return 0;
  LONG line = 0, cell = 0;
  lines->GetSelectPos(&line, &cell);
  // Each row of the summary holds a small table whose first line is the buy side; any other
  // selected line is taken as the sell side.
  const bool buy = line == 0;
  std::string quantity = Field(record, buy ? kSummaryBuyQty : kSummarySellQty, 20);
  // The quantity is shown with separators, and atol would read "1,200" as 1.
  RemoveComma(quantity.data());
  if (std::atol(quantity.c_str()) <= 0) return 0;
  const std::string market = Field(record, 0, 10), code = Field(record, 10, 30), side = buy ? "1" : "2";
  const std::string key = account.Value() + "," + market + "," + code + "," + side + ",";
  scrorder::SetText(input.p, &IUXControl::put_Value, key);
  SendTr8365(positions.p, account.Value().c_str(), market.c_str(), code.c_str(), side.c_str(), 1, kSummaryRows);
  return 1;
}

// Runs once for each page's reply. With 3 pages, the replies to pages 1 and 2 each ask the next
// one, and the reply to page 3 turns the collected rows into the settlement message. The copy is
// freed on the way out whatever the code.
SCRORDER_EXPORT int OnRecvUserMSGIn2180(IUXControl* control, intptr_t, intptr_t, intptr_t code, intptr_t record) {
  auto* copy = reinterpret_cast<unsigned char*>(record);
  const size_t length = PostedReplyLength(copy);
  if (code == 8365) {
    Ctl input(control, "cell_Input");
    if (input) {
      const std::string key = input.Value();
      const std::string account = Token(key, 0), market = Token(key, 1), symbol = Token(key, 2), side = Token(key, 3);
      // Page fields that do not parse count as page 0 of 0 pages.
      const int pages = copy && length >= 156 ? std::atoi(Field(copy, 146, 5).c_str()) : 0;
      const int page = copy && length >= 156 ? std::atoi(Field(copy, 151, 5).c_str()) : 0;
      zb_ctl::Held<IUXDataLinker> positions;
      zb_ctl::Held<IUXDataRecordset> collected;
      if (page < pages) {
        if (GetControl(control, "O8365", &positions) && positions)
          SendTr8365(positions.p, account.c_str(), market.c_str(), symbol.c_str(), side.c_str(), page + 1, kSummaryRows);
      } else if (GetControl(control, "rs_8365", &collected) && collected) {
        ExportMsg message;
        message.key = "METHOD";
        message.value = "1";
        long total = 0;
        std::string ids;
        const LONG n = CountOf(collected.p);
        for (LONG r = 0; r < n; ++r) {
          Column quantity(collected.p, r, 1);
          // Separators are removed in the collected record itself, so the sum on the next line
          // reads whole quantities.
          if (quantity.data) RemoveComma(reinterpret_cast<char*>(quantity.data));
          total += std::atol(quantity.Text().c_str());
          ids += Column(collected.p, r, 0).Text() + ",";
        }
        message.pairs = {{"MK", market}, {"CODE", symbol}, {"BS", side == "1" ? "2" : "1"}, {"TYPE", "1"},
                         {"CNT", std::to_string(n)}, {"QTY", std::to_string(total)}, {"ID", ids}};
        // The summary's own linker is passed, so a settlement that went through asks the summary
        // again and not the position pages.
        RunSettlement(control, message, "O8366");
      }
    }
  }
  FreeReplyCopy(copy);
  return 1;
}

// Puts a readable market name into each summary row after its reply. The reply's code is read at
// offset 8 of the request data; a null request leaves it 0 and nothing is done.
SCRORDER_EXPORT int OnPostRcv8366(IUXControl* control, intptr_t request, intptr_t, intptr_t length) {
  int32_t code = 0;
  if (request) std::memcpy(&code, reinterpret_cast<const unsigned char*>(request) + 8, sizeof code);
  if (code != 8366 || length <= 694) return 1;
  Grid list(control, "grid01");
  for (LONG r = 0; r < list.Count(); ++r) {
    unsigned char* record = nullptr;
    LONG size = 0;
    if (list.rows->GetRecord(r, &record, &size) != S_OK || !record || size < static_cast<LONG>(kSummaryRecord)) continue;
    // The market is told by the record's first character; a row with any other character keeps the
    // name it came with.
    if (record[0] == '1') PutField(record, kSummaryName, 16, "\x91\xe5\x8f\xd8");  // 大証
    else if (record[0] == '2') PutField(record, kSummaryName, 16, "OTC");
  }
  return 1;
}
