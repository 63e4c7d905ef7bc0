// The broker variants of the position list 2170: the list (8604 OTC, 8802
// VMOTC) fills grid01, then a rate list of its symbols and of the yen
// pairs converting the crosses is asked for (2809) and registered (7432);
// each real-time record revalues the positions it concerns. The ticked
// positions go to the settlement screen 2120 through their detail (8776,
// 8804); a clearing reply (8381) opens the clearing screen.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MarketTexts.h"
#include "PositionParts.h"
#include "scrorder/OrderControls.h"
#include "scrmarket/MarketPositions.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/PositionList.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

namespace scrmarket {

// Fills the position screen and keeps it valued. PositionList restores the ticks, collects the
// symbols into rs_price and sends the 2809 request; Snapshot writes the reply's rates into those
// rows and registers them; RealTime then updates one row per record and lets ValuePositions
// recompute the grid. A settlement goes from NormalOrder, which sends the ticked ids, to Detail,
// which opens the screen with their totals. The two markets share the code and differ by a
// Form2170. Rates are released before rs_price is cleared, since the release reads its rows.
std::string TextAt(const unsigned char* record, size_t at, size_t width) {
  const char* text = reinterpret_cast<const char*>(record + at);
  return std::string(text, strnlen(text, width));
}

// The commas are taken out in place, which leaves the string's size as it was; building it anew
// from the C text brings the size down: 1,234 becomes 1234 with size 4.
std::string Plain(std::string text) {
  RemoveComma(text.data());
  return std::string(text.c_str());
}

// A text as wide as the field leaves no closing zero, which TextAt allows for; a longer one is
// cut. The caller makes sure that the field lies inside the record.
void PutText(unsigned char* record, size_t at, size_t width, const std::string& text) {
  std::memset(record + at, 0, width);
  std::memcpy(record + at, text.data(), std::min(width, text.size()));
}

LONG Records(IUXDataRecordset* rows) {
  LONG n = 0;
  if (rows) rows->get_RecordCount(&n);
  return n;
}

IUXMngData* DataManager() {
  IUXMngData* manager = nullptr;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK)
    return nullptr;
  return manager;
}

void SendRequest(IUXDataLinker* linker, const char* code, const unsigned char* bytes, size_t length) {
  IUXMngData* manager = DataManager();
  if (!manager) return;
  BSTR wide = SysAllocStringSjis(code);
  manager->RequestData(linker, wide, const_cast<unsigned char*>(bytes), static_cast<LONG>(length));
  SysFreeString(wide);
  manager->Release();
}

// The message is handed over before DoModal, as that call returns only after the screen has
// closed. A screen without a gateway is still run, just without its message.
LONG RunSettlement(IUXControl* sender, const char* file, ExportMsg& message) {
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + file;
  if (!OpenScreen(path.c_str(), &dialog.p, sender) || !dialog) return 0;
  zb_ctl::Held<IUXGateWay> gate;
  if (dialog->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate.p)) == S_OK && gate)
    gate->SendExportMsg(0, &message, nullptr);
  LONG result = 0;
  dialog->DoModal(&result);
  return result;
}

}  // namespace scrmarket

namespace {

using scrmarket::DataManager;
using scrmarket::OwnedCopy;
using scrmarket::PutText;
using scrmarket::Records;
using scrmarket::RunSettlement;
using scrmarket::SendRequest;
using scrmarket::TextAt;
using scrorder::Column;
using scrorder::Ctl;
using scrorder::Grid;

constexpr size_t kCodeWidth = 7;
constexpr size_t kRateEntry = 20;
constexpr size_t kRateRecord = 47;
// The OTC grid record: the fields the valuation reads and writes.
constexpr size_t kRowCode = 32, kRowSide = 42, kRowQty = 87, kRowOpen = 107, kRowCurrent = 147, kRowConversion = 167,
                 kRowValue = 202, kRowSwap = 217, kRowTotal = 247;
constexpr size_t kPriceWidth = 20, kAmountWidth = 15;
// The position list response's records.
constexpr size_t kListRecord = 266;
// The snapshot reply: a 32-bit count, records of 161 bytes from 5.
constexpr size_t kSnapFirst = 5, kSnapRecord = 161;
constexpr char kBuy[] = "\x94\x83";  // 買

// What sets the two markets apart; the exported handlers pick one and pass it down where it
// matters.
struct Form2170 {
  bool vmotc;
  size_t countAt, firstAt;  // of the position list response
  const char* detailCode;
  size_t detailWidth;  // of the detail reply's records
  const char* dialog;
  // The linker of the position list, asked again once a settlement or a
  // clearing went through so that the list drops what was closed.
  const char* listLinker;
};
// In both forms the records start 36 bytes after the count: 216 and 252 here, 244 and 280 in the
// other.
constexpr Form2170 kOTC{false, 216, 252, "8776", 280, "scr\\FXOTCF2120.zsx", "O8604"};
constexpr Form2170 kVMOTC{true, 244, 280, "8804", 300, "scr\\FXVMT02F2120.zsx", "O8802"};




// The first rate-list row of a symbol (column 1 over 7 characters); -1.
LONG RateRow(IUXDataRecordset* rates, const std::string& code) {
  // Both sides are cut to seven characters, so a longer code still finds its row. A null list has
  // no rows and gives -1.
  for (LONG r = 0; r < Records(rates); ++r)
    if (Column(rates, r, 1).Text().substr(0, kCodeWidth) == code.substr(0, kCodeWidth)) return r;
  return -1;
}

// The yen pair converting a cross symbol; empty for a yen pair.
std::string ConversionPair(const std::string& code) {
  char pair[16] = {};
  return IsCrossCurrency(code.c_str(), pair) ? std::string(pair) : std::string();
}

// Every text as its digits read as one integer (the decimal point taken
// out), aligned to `decimals` places: digits past them are cut, missing
// ones are zeros; a leading "-" negates.
int64_t ScaledDigits(const std::string& text, int decimals) {
  // With 3 places 110.12 becomes 110120 and 110.1239 becomes 110123.
  int64_t whole = 0;
  bool negative = false, fraction = false;
  int places = 0;
  for (char c : text) {
    // A minus counts only before the first non-zero digit and the point; later it ends the number,
    // as other foreign characters do except a comma.
    if (c == '-' && whole == 0 && !fraction) {
      negative = true;
    } else if (c == '.') {
      fraction = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      if (fraction && places == decimals) break;
      whole = whole * 10 + (c - '0');
      if (fraction) ++places;
    } else if (c != ',') {
      break;
    }
  }
  for (; places < decimals; ++places) whole *= 10;
  return negative ? -whole : whole;
}

std::string PriceText(int64_t value, int decimals) {
  char text[64] = {};
  SetDotPoint(text, value, decimals);
  return text;
}

// Whole yen with thousands separators.
std::string YenText(double value) {
  char text[64] = {};
  // Cut before formatting, so that no rounding can raise the amount: 1846.9 gives 1,846.
  _DoubleToStrComma(std::trunc(value), text, sizeof text - 1, 0);
  return text;
}

// For n up to 18; ten to the 19th no longer fits in 64 bits. Zero or less gives 1.
int64_t Pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The decimals of a symbol from its rate-list row (column 4), or from the
// symbol table when the row holds none.
int RateDecimals(IUXDataRecordset* rates, LONG row, const std::string& code) {
  const std::string digit = row >= 0 ? Column(rates, row, 4).Text() : "";
  int d = !digit.empty() && digit[0] >= '0' && digit[0] <= '9' ? digit[0] - '0' : 0;
  // A 0 in the row counts as missing too, and the symbol table is asked.
  if (d == 0) Get_DecPointByCode('2', code.c_str(), &d);
  return d;
}

// Revalues the rows the rate of `code` concerns (its own symbol's rows and,
// for a yen pair, the crosses it converts). The prices of one row are taken
// at the larger of their decimals, and the product stays an exact integer
// until it is divided into yen.
int ValuePositions(IUXControl* sender, IUXDataRecordset* rates, const std::string& code, int64_t ask, int64_t bid,
                   char digit) {
  Grid list(sender, "grid01");
  if (!list) return 0;
  const int d = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  const bool cross = !ConversionPair(code).empty();
  // For a yen pair the new rate is itself the conversion rate of the crosses.
  int64_t convAsk = ask, convBid = bid;
  int dc = 0;
  if (cross) {
    const std::string pair = ConversionPair(code);
    // A cross needs its yen pair's rate from the list; when the pair has no row both rates are 0,
    // and its positions are skipped further down.
    const LONG row = RateRow(rates, pair);
    dc = RateDecimals(rates, row, pair);
    convAsk = row >= 0 ? Column(rates, row, 9).Value() : 0;
    convBid = row >= 0 ? Column(rates, row, 11).Value() : 0;
  } else {
    dc = RateDecimals(rates, RateRow(rates, code), code);
  }
  for (LONG r = 0; r < list.Count(); ++r) {
    unsigned char* record = nullptr;
    LONG length = 0;
    // A record too short to hold the last field, the total ending at 262, is left alone.
    if (list.rows->GetRecord(r, &record, &length) != S_OK || !record ||
        length < static_cast<LONG>(kRowTotal + kAmountWidth))
      continue;
    const std::string own = TextAt(record, kRowCode, kCodeWidth);
    const bool ownCross = !ConversionPair(own).empty();
    const bool direct = own == code.substr(0, kCodeWidth);
    // A cross is revalued through its pair only when the new rate is the pair's, and its own
    // current price is then kept.
    const bool through = !direct && !cross && ownCross && ConversionPair(own) == code;
    if (!direct && !through) continue;
    // 128 bits, because the price difference times the quantity times the conversion can pass 64
    // bits before the division.
    const __int128 qty = std::atoll(scrmarket::Plain(TextAt(record, kRowQty, 10)).c_str());
    // Three bytes are compared, the closing zero of kBuy included, so the side must be exactly
    // this text.
    const bool buy = std::memcmp(record + kRowSide, kBuy, 3) == 0;
    // A position is valued at the rate it would close at: a bought one at the bid, a sold one at
    // the ask.
    const int64_t own_rate = buy ? bid : ask;
    if (direct && own_rate <= 0) continue;
    if (direct) PutText(record, kRowCurrent, kPriceWidth, PriceText(own_rate, d));
    const std::string current = TextAt(record, kRowCurrent, kPriceWidth);
    const std::string open = TextAt(record, kRowOpen, kPriceWidth);
    if (current.empty()) continue;
    // 110.5 and 110.123 are both read at three places, as 110500 and 110123.
    const int places = std::max(FindNoOfDecimals(current.c_str()), FindNoOfDecimals(open.c_str()));
    // The terms are swapped for a sold position, so p minus q is a gain when positive on either
    // side.
    const int64_t p = ScaledDigits(buy ? current : open, places), q = ScaledDigits(buy ? open : current, places);
    // Buying 10000 at 110.500 with the price now at 110.623 gives 123 times 10000, or 1230000, and
    // 1230 yen after the division by 10 to the 3rd.
    __int128 numerator = (static_cast<__int128>(p) - q) * qty;
    int n = places;
    if (ownCross) {
      // A gain is converted at the bid and a loss at the ask.
      const int64_t conversion = p - q >= 0 ? convBid : convAsk;
      if (conversion <= 0) continue;
      const std::string conversionText = PriceText(conversion, dc);
      PutText(record, kRowConversion, kPriceWidth, conversionText);
      const int dr = FindNoOfDecimals(conversionText.c_str());
      // The decimals of both factors add up: 0.00123 over 10000 units at 150.123 is 1230000 times
      // 150123, divided by 10 to the 8th, so 1846 yen.
      numerator *= ScaledDigits(conversionText, dr);
      n += dr;
    }
    // Integer division cuts toward zero, as the valuation is shown.
    const double value = static_cast<double>(static_cast<int64_t>(numerator / Pow10(n)));
    const std::string swap = TextAt(record, kRowSwap, kAmountWidth);
    PutText(record, kRowValue, kAmountWidth, YenText(value));
    // The total adds the swap already in the record, which is read but not written here.
    PutText(record, kRowTotal, kAmountWidth,
            YenText(value + StrToDouble(swap.c_str(), static_cast<int>(swap.size()))));
  }
  list.Redraw();
  return 1;
}



IUXDataRecordset* RateList(IUXControl* sender) {
  IUXDataRecordset* rates = nullptr;
  return GetControl(sender, "rs_price", &rates) ? rates : nullptr;
}

std::string MarketOf(IUXControl* sender) {
  Ctl market(sender, "cmbMarket");
  return market ? market.Value() : "";
}

int PositionList(const Form2170& form, IUXControl* sender, intptr_t data, intptr_t length) {
  if (length <= 0 || !data) return 1;
  zb_ctl::Held<IUXDataRecordset> rates;
  rates.p = RateList(sender);
  Ctl market(sender, "cmbMarket");
  zb_ctl::Held<IUXDataLinker> snapshot;
  if (!rates || !market || !GetControl(sender, "I2809", &snapshot) || !snapshot) return 1;
  const char division = scrmarket::FirstOf(market.Value());
  if (Records(rates.p) > 0) {
    // The release needs the rows to name the symbols it ends, so it runs before they are cleared;
    // the other way round nothing would be released.
    RequestRealOTC(sender, rates.p, 0);
    rates->ClearRecord(VARIANT_TRUE);
  }
  Grid list(sender, "grid01");
  Ctl holder(sender, "check_record");
  if (!list || !holder) return 1;
  void* kept = nullptr;
  holder->get_UsrData(&kept);
  auto* ticks = static_cast<std::vector<TickEntry>*>(kept);
  if (list.Count() <= 0) return 1;
  // In the VMOTC list column 20 takes the symbol name below, so its tick is in the last column.
  const LONG tickColumn = form.vmotc ? list.Columns() - 1 : 20;
  if (ticks)
    for (const TickEntry& e : *ticks)
      for (LONG r = 0; r < list.Count(); ++r) {
        // The number is compared over the smaller of the two widths, and a position is ticked
        // again only while column 0 reads above zero.
        Column key(list.rows.p, r, 5), tick(list.rows.p, r, tickColumn);
        if (key.data && std::memcmp(e.number, key.data, std::min<size_t>(sizeof e.number, key.width)) == 0 &&
            std::atoi(Column(list.rows.p, r, 0).Text().c_str()) > 0 && tick.data)
          tick.data[0] = '1';
      }
  const auto* reply = reinterpret_cast<const unsigned char*>(data);
  const size_t size = static_cast<size_t>(length);
  long count = size >= form.countAt + 5 ? std::atol(TextAt(reply, form.countAt, 5).c_str()) : 0;
  if (count <= 0) return 1;
  // Never more records than the reply holds.
  count = std::min<long>(count, size > form.firstAt ? static_cast<long>((size - form.firstAt) / kListRecord) : 0);
  std::vector<unsigned char> entries;
  auto add = [&](const std::string& code) {
    // Each symbol once, a conversion pair of several crosses included.
    if (code.empty() || RateRow(rates.p, code) >= 0) return;
    unsigned char record[kRateRecord] = {};
    record[0] = static_cast<unsigned char>(division);
    std::memcpy(record + 1, code.data(), std::min(code.size(), kCodeWidth));
    // Added at once, so the next look through the list finds it and does not take the symbol
    // twice.
    rates->AddRecord(record, sizeof record);
    entries.insert(entries.end(), record, record + 1 + kCodeWidth);
    // Division and symbol are 8 bytes; 12 zeros bring the entry to 20.
    entries.resize(entries.size() + kRateEntry - 1 - kCodeWidth, 0);
  };
  for (long i = 0; i < count; ++i) {
    const std::string code = TextAt(reply, form.firstAt + kListRecord * static_cast<size_t>(i), kCodeWidth);
    add(code);
    add(ConversionPair(code));
  }
  if (form.vmotc)
    for (LONG r = 0; r < list.Count(); ++r) {
      const std::string code = Column(list.rows.p, r, 3).Text();
      char name[256] = {};
      // The code itself is the starting text, so it is shown if the lookup writes nothing.
      std::memcpy(name, code.data(), std::min(code.size(), sizeof name - 1));
      Get_SymbolNameByCode('2', code.c_str(), name);
      Column named(list.rows.p, r, 20);
      if (named.data) std::memcpy(named.data, name, std::min<size_t>({strnlen(name, sizeof name), 100, static_cast<size_t>(named.width)}));
    }
  if (form.vmotc || (ticks && !ticks->empty())) list.Redraw();
  if (ticks) ticks->clear();
  if (entries.empty() || entries.size() > kRequestLimit) return 1;
  SendRequest(snapshot.p, "2809", entries.data(), entries.size());
  return 1;
}


void Snapshot(IUXControl* sender, const OwnedCopy& copy) {
  zb_ctl::Held<IUXDataRecordset> rates;
  rates.p = RateList(sender);
  const size_t length = copy.Length();
  if (!rates || length < kSnapFirst) return;
  int32_t count = 0;
  std::memcpy(&count, copy.p, sizeof count);
  if (count <= 0) return;
  // The stated count is held to the whole records the reply has room for: 400 bytes hold (400 - 5)
  // / 161, that is 2.
  const long n = std::min<long>(count, static_cast<long>((length - kSnapFirst) / kSnapRecord));
  for (long i = 0; i < n; ++i) {
    const unsigned char* record = copy.p + kSnapFirst + kSnapRecord * static_cast<size_t>(i);
    // Placed by symbol and not by position, so the reply's order does not matter and unknown
    // symbols are passed over.
    const LONG row = RateRow(rates.p, TextAt(record, 0, kCodeWidth));
    if (row < 0) continue;
    struct Part {
      LONG column;
      size_t at, width;
    } parts[] = {{4, 16, 1}, {9, 110, 8}, {10, 118, 1}, {11, 127, 8}, {12, 135, 1}};
    // The raw bytes are copied: column 4 then serves RateDecimals, and columns 9 and 11 are the
    // ask and bid that a cross's conversion reads.
    for (const Part& part : parts) Column(rates.p, row, part.column).Put(record + part.at, part.width);
  }
  // Registered only now that the rows hold values. The grid itself is not revalued here; that
  // begins with the first real-time record.
  RequestRealOTC(sender, rates.p, 1);
}


void Detail(const Form2170& form, IUXControl* sender, const OwnedCopy& copy) {
  Ctl table(sender, "tbl");
  const size_t length = copy.Length();
  if (!table || length < 143) return;
  const long stated = std::atol(TextAt(copy.p, 138, 5).c_str());
  // Between 0 and the number of whole records after the 143 bytes of head; the length test above
  // keeps the upper bound from falling below 0.
  const long n = std::clamp<long>(stated, 0, static_cast<long>((length - 143) / form.detailWidth));
  if (n <= 0) return;
  const unsigned char* first = copy.p + 143;
  const std::string market = TextAt(first, 20, 10);
  char code[32] = {};
  // Market, symbol and side are read from the first record alone, so the message speaks for
  // positions that share them.
  Get_SymbolCodeByNum(scrmarket::FirstOf(market), std::atoi(TextAt(first, 30, 10).c_str()), code);
  long long total = 0;
  long listed = 0;
  std::string ids;
  for (long i = 0; i < n; ++i) {
    const unsigned char* record = first + form.detailWidth * static_cast<size_t>(i);
    const long long qty = std::atoll(TextAt(record, 95, 10).c_str());
    // A position with nothing left is not settled.
    if (qty <= 0) continue;
    total += qty;
    // Every id is followed by a comma, the last one too.
    ids += TextAt(record, 0, 20) + ",";
    ++listed;
  }
  // Positions whose whole quantity resting settlements hold leave nothing
  // to settle: the trader is told so, where the press did nothing.
  if (listed == 0) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1081")), kErrorCaption, 16);
    return;
  }
  ExportMsg message;
  message.key = "METHOD";
  // NormalOrder put the Param of its sender here when the request was sent.
  message.value = scrorder::TextOf(table.p, &IUXControl::get_Param);
  // BS is the opposite of the held side, 1 becoming 2 and whatever else 1, because a settlement
  // trades against the position.
  message.pairs = {{"MK", market},
                   {"CODE", code},
                   {"BS", TextAt(first, 40, 2) == "1" ? "2" : "1"},
                   {"TYPE", "1"},
                   {"CNT", std::to_string(listed)},
                   {"QTY", std::to_string(total)},
                   {"ID", ids}};
  const long heard = OrderNoticesHeard(sender);
  AskListAfterOrder(sender, RunSettlement(sender, form.dialog, message), heard, form.listLinker);
}

void Clearing(const Form2170& form, IUXControl* sender, const OwnedCopy& copy) {
  constexpr size_t kFirst = 692, kWidth = 274;
  const size_t length = copy.Length();
  if (length < kFirst) return;
  zb_ctl::Held<IUXWndDialog> dialog;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + "scr\\FXF2510.zsx";
  if (!OpenScreen(path.c_str(), &dialog.p, sender) || !dialog) return;
  zb_ctl::Held<IUXControl> root;
  dialog->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&root.p));
  const long most = static_cast<long>((length - kFirst) / kWidth);
  // A screen that cannot be filled, or has no order button, is ended before it is ever run.
  if (!root || !scrorder::FillClearingScreen(root.p, copy.p, most) || !Ctl(root.p, "btnOrder")) {
    dialog->EndDialogEx(0);
    return;
  }
  const long heard = OrderNoticesHeard(sender);
  LONG result = 0;
  dialog->DoModal(&result);
  AskListAfterOrder(sender, result, heard, form.listLinker);
}

int UserMessage(const Form2170& form, IUXControl* sender, intptr_t wParam, intptr_t lParam) {
  // The functions below get the copy by reference and must not keep pointers into it past this
  // call; it stays alive while they run a modal screen.
  const OwnedCopy copy(lParam);
  if (!copy.p) return 1;
  if (wParam == 2809) Snapshot(sender, copy);
  else if (wParam == std::atoi(form.detailCode)) Detail(form, sender, copy);
  else if (wParam == 8381) Clearing(form, sender, copy);
  return 1;
}

int NormalOrder(const Form2170& form, IUXControl* sender) {
  zb_ctl::Held<IUXDataLinker> linker;
  Grid list(sender, "grid01");
  Ctl table(sender, "tbl");
  if (!GetControl(sender, "NormalOrder", &linker.p) || !linker || !list || !table) return 1;
  // Kept for Detail, which reads it back as the METHOD when the reply comes.
  scrorder::SetText(table.p, &IUXControl::put_Param, scrorder::TextOf(sender, &IUXControl::get_Param));
  const LONG tickColumn = form.vmotc ? list.Columns() - 1 : 20;
  std::vector<std::string> ids;
  for (LONG r = 0; r < list.Count(); ++r)
    if (Column(list.rows.p, r, tickColumn).Text().rfind('1', 0) == 0) ids.push_back(Column(list.rows.p, r, 1).Text());
  if (ids.empty()) {
    MsgBox(sender, static_cast<const char*>(GetString("ERR_1016")), kErrorCaption, 16);
    return 1;
  }
  // The request grows with the selection, up to what the data manager
  // takes; a larger selection is refused rather than cut.
  const size_t length = 155 + kRateEntry * ids.size();
  if (length > kRequestLimit) {
    MsgBox(sender, kTooManyPositions, kErrorCaption, 16);
    return 1;
  }
  // The buffer has a least size, but only `length` bytes are sent: three positions make 155 plus 3
  // times 20, or 215.
  std::vector<unsigned char> request(std::max<size_t>(length, form.vmotc ? 2048 : 1024), 0);
  for (size_t k = 0; k < ids.size(); ++k)
    std::memcpy(request.data() + 155 + kRateEntry * k, ids[k].data(), std::min(ids[k].size(), kRateEntry));
  const std::string count = std::to_string(ids.size());
  // The count takes the five bytes right before the ids, digits first and zeros behind.
  std::memcpy(request.data() + 150, count.data(), std::min<size_t>(count.size(), 5));
  const std::string division = MarketOf(sender);
  std::memcpy(request.data() + 41, division.data(), std::min<size_t>(division.size(), 2));
  SendRequest(linker.p, form.detailCode, request.data(), length);
  return 1;
}

int RealTime(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  zb_ctl::Held<IUXDataRecordset> rates;
  rates.p = RateList(sender);
  if (!rates || Records(rates.p) <= 0) return 1;
  int32_t code = 0;
  if (header) std::memcpy(&code, reinterpret_cast<const unsigned char*>(header) + 8, sizeof code);
  // The last byte read below is at 106, hence the 107.
  if (length < 107 || !data || code != 7432) return 1;
  const auto* record = reinterpret_cast<const unsigned char*>(data);
  const std::string symbol = TextAt(record, 1, kCodeWidth);
  const LONG row = RateRow(rates.p, symbol);
  if (row < 0) return 1;
  // Stored before the valuation: when this symbol is a yen pair, later records of its crosses read
  // their conversion from this row.
  Column(rates.p, row, 9).Put(record + 32, 8);
  Column(rates.p, row, 10).Put(record + 40, 1);
  Column(rates.p, row, 11).Put(record + 98, 8);
  Column(rates.p, row, 12).Put(record + 106, 1);
  int64_t ask = 0, bid = 0;
  std::memcpy(&ask, record + 32, 8);
  std::memcpy(&bid, record + 98, 8);
  ValuePositions(sender, rates.p, symbol, ask, bid, static_cast<char>(record[17]));
  return 1;
}

int Destroy(IUXControl* sender) {
  zb_ctl::Held<IUXDataRecordset> rates;
  rates.p = RateList(sender);
  if (rates && Records(rates.p) > 0) {
    // As in PositionList, released while the rows still name the symbols.
    RequestRealOTC(sender, rates.p, 0);
    rates->ClearRecord(VARIANT_TRUE);
  }
  return 1;
}

// Registers the symbols' real-time rates when `reg` is not 0 and releases them when it is, one
// request per row.
int RealRates(IUXControl* sender, IUXDataRecordset* symbols, int reg) {
  const LONG count = Records(symbols);
  if (count <= 0) return 1;
  Ctl market(sender, "cmbMarket");
  zb_ctl::Held<IUXDataLinker> linker;
  if (!market || !GetControl(sender, "R7432", &linker.p) || !linker) return 1;
  IUXMngData* manager = DataManager();
  if (!manager) return 0;
  const char division = scrmarket::FirstOf(market.Value());
  BSTR registration = SysAllocStringSjis("7432");
  BSTR release = SysAllocStringSjis("7932");
  for (LONG r = 0; r < count; ++r) {
    // A release sends the same 20 bytes as the registration: division, then the symbol from byte
    // 1.
    unsigned char request[100] = {};
    request[0] = static_cast<unsigned char>(division);
    const std::string code = Column(symbols, r, 1).Text();
    std::memcpy(request + 1, code.data(), std::min<size_t>(code.size(), kCodeWidth));
    if (reg)
      manager->RequestDataEx(linker.p, registration, request, kRateEntry, VARIANT_TRUE, VARIANT_TRUE);
    else
      manager->SendRealClose(linker.p, release, registration, request, kRateEntry);
  }
  SysFreeString(registration);
  SysFreeString(release);
  manager->Release();
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int RequestRealOTC(IUXControl* sender, IUXDataRecordset* symbols, int reg) {
  return scrmarket::Guarded("RequestRealOTC", [&] { return RealRates(sender, symbols, reg); });
}

SCRMARKET_EXPORT int UpdatePositionValuation(IUXControl* sender, IUXDataRecordset* rates, const char* code,
                                             int64_t ask, int64_t bid, char decimals) {
  return scrmarket::Guarded("UpdatePositionValuation", [&] {
    // At most seven characters are read, so the code needs no closing zero when it fills its
    // field.
    return code ? ValuePositions(sender, rates, std::string(code, strnlen(code, kCodeWidth)), ask, bid, decimals) : 0;
  });
}

SCRMARKET_EXPORT int OnRcv8604In2170(IUXControl* sender, intptr_t, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8604In2170", [&] { return PositionList(kOTC, sender, data, length); });
}

SCRMARKET_EXPORT int OnRcv8802In2170(IUXControl* sender, intptr_t, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv8802In2170", [&] { return PositionList(kVMOTC, sender, data, length); });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2170_OTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2170_OTC", [&] { return UserMessage(kOTC, sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnRecvUserMSGIn2170_VMOTC(IUXControl* sender, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  return scrmarket::Guarded("OnRecvUserMSGIn2170_VMOTC", [&] { return UserMessage(kVMOTC, sender, wParam, lParam); });
}

SCRMARKET_EXPORT int OnNormalODRClickIn2170_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnNormalODRClickIn2170_OTC", [&] { return NormalOrder(kOTC, sender); });
}

SCRMARKET_EXPORT int OnNormalODRClickIn2170_VMOTC(IUXControl* sender) {
  return scrmarket::Guarded("OnNormalODRClickIn2170_VMOTC", [&] { return NormalOrder(kVMOTC, sender); });
}

SCRMARKET_EXPORT int OnRcv7432In2170_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length) {
  return scrmarket::Guarded("OnRcv7432In2170_OTC", [&] { return RealTime(sender, header, data, length); });
}

SCRMARKET_EXPORT int OnDestroyIn2170_OTC(IUXControl* sender) {
  return scrmarket::Guarded("OnDestroyIn2170_OTC", [&] { return Destroy(sender); });
}

}  // extern "C"
