// The new order screen's current rate: the snapshot and real-time rate
// records of its symbol copied into the screen's price record, then the
// tabs' automatic prices, the streaming buttons and the spread refreshed
// from it. Records of other symbols, and of symbols the master does not
// know (their prices would print without decimals), change nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "scrorder/ListHelpers.h"
#include "scrorder/OrderRates.h"
#include "scrorder/Screen2110.h"
#include "zb_ctl/ScreenHandlers.h"
#include "zb_utl/ZBNumber.h"

namespace {

// Copies the bytes because the offsets, such as 45, need not be aligned for a 64-bit read. The
// caller must make sure that eight bytes exist at the offset.
int64_t Int64At(const unsigned char* record, int offset) {
  int64_t value = 0;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// These lengths must grow with the fields the copiers read: byte 28 is the last one used for the
// first record and byte 127 for the second.
constexpr int kRate7451Length = 29;    // through the first rate's flag
constexpr int kRate7452Length = 128;   // through the bid's flag
constexpr int kCodeLength = 7;

// Finds the screen's shared price record, kept as the user data of ctlPrice. The caller must
// release `*host` whenever it is set, even if the result is null; the record itself is not the
// caller's to free.
_ST_PRC_INFO* PriceRecord(IUXControl* from, IUXControl** host) {
  *host = scrorder::Named(from, "ctlPrice");
  if (!*host) return nullptr;
  void* data = nullptr;
  (*host)->get_UsrData(&data);
  return static_cast<_ST_PRC_INFO*>(data);
}

std::string Formatted(const _ST_PRC_INFO& info, int64_t value) {
  char text[64] = "";
  SetDotPoint(text, value, info.nDecimals);
  return text;
}

void PutSpread(IUXControl* gate, const _ST_PRC_INFO& info) {
  scrorder::Ctl spread(gate, "ctlSpd");
  if (!spread) return;
  scrorder::SetText(spread.p, &IUXControl::put_Value, scrorder::SpreadText(info.nAsk, info.nBid));
}

// The streaming gate's buttons and spread from the record.
int RefreshStream(IUXControl* gate, const _ST_PRC_INFO& info) {
  // Both buttons are looked up before either is changed, so a gate lacking one is left alone and 0
  // is returned.
  scrorder::Ctl buy(gate, "btn_Buy"), sell(gate, "btn_Sell");
  if (!buy || !sell) return 0;
  const std::string ask = Formatted(info, info.nAsk);
  const std::string bid = Formatted(info, info.nBid);
  // The buy button carries the ask and the sell button the bid, the same pairing SingleLeg uses
  // for its rates.
  UpdateStreamPrice(buy.p, ask.c_str(), static_cast<int>(ask.size()));
  UpdateStreamPrice(sell.p, bid.c_str(), static_cast<int>(bid.size()));
  PutSpread(gate, info);
  return 1;
}

char SideOf(IUXControl* gate) {
  scrorder::Ctl sell(gate, "rbSell");
  return sell && scrorder::Checked(sell.p) ? '2' : '1';
}

void PutValue(IUXControl* gate, const char* name, const char* text) {
  scrorder::Ctl control(gate, name);
  if (control) scrorder::SetText(control.p, &IUXControl::put_Value, text);
}

}  // namespace

namespace scrorder {

SCRORDER_EXPORT void ShowSingleTabRates(IUXControl* from, const _ST_PRC_INFO& info) {
  Ctl gate(from, "odrSingle");
  if (!gate) return;
  // The temporary string lives until the whole call has ended, so the pointer taken from it stays
  // valid. A rate of zero or less blanks its cell.
  PutValue(gate.p, "cellBid", info.nBid > 0 ? Formatted(info, info.nBid).c_str() : "");
  PutValue(gate.p, "cellAsk", info.nAsk > 0 ? Formatted(info, info.nAsk).c_str() : "");
  PutSpread(gate.p, info);
}

// The raw difference is divided by ten whatever the symbol's decimals: an ask of 150123 and a bid
// of 150120 give "0.3". If either rate is missing the text is empty.
SCRORDER_EXPORT std::string SpreadText(int64_t ask, int64_t bid) {
  if (ask <= 0 || bid <= 0) return {};
  char text[32] = "";
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ask - bid) / 10.0);
  return text;
}

}  // namespace scrorder

SCRORDER_EXPORT int UpdateStreamPrice(IUXControl* button, const char* text, int length) {
  if (!button) return 1;
  // The price ends at a terminator or at `length`, whichever comes first. Null text or a length of
  // zero or less gives an empty price, to be handled like a zero one.
  const std::string price = text ? std::string(text, strnlen(text, static_cast<size_t>(length > 0 ? length : 0)))
                                 : std::string();
  if (_StrToInt(price.c_str(), static_cast<int>(price.size())) != 0) {
    scrorder::SetText(button, &IUXControl::put_Text, price);
    // ExtraData "1" holds back the enabling while the price text still changes. EnableOrderBtn
    // clears that mark when it gives the order buttons back.
    if (scrorder::TextOf(button, &IUXControl::get_ExtraData) != "1") {
      button->EnableControl(VARIANT_TRUE);
      zb_ctl::Held<IUXGateWay> gate;
      zb_ctl::Held<IUXControl> parent;
      if (button->GetGateCtrl(&gate) == S_OK && gate && gate->GetParentCtrl(&parent) == S_OK && parent)
        OnEnableStreamBtns(parent.p, 1, "");
    }
  } else {
    scrorder::SetText(button, &IUXControl::put_Text, " ");
    // A button without a price is disabled whatever its ExtraData says.
    button->EnableControl(VARIANT_FALSE);
  }
  return 1;
}

// Refreshes one tab, 0 to 3 in the order of kGates, from the shared record. It returns 0 when the
// screen, the record or the tab is absent, and 1 for an index out of range.
SCRORDER_EXPORT int UpdatePriceInOrder(int index, IDispatch* screen) {
  IUXControl* root = scrorder::AsControl(screen);
  if (!root) return 0;
  // Drops the screen reference on each of the many returns below.
  struct Release {
    IUXControl* p;
    ~Release() { p->Release(); }
  } hold{root};
  IUXControl* host = nullptr;
  _ST_PRC_INFO* info = PriceRecord(root, &host);
  if (host) host->Release();
  if (!info) return 0;
  static constexpr const char* kGates[] = {"odrSingle", "odrIFD", "odrOCO", "odrStrm"};
  if (index < 0 || index > 3) return 1;
  scrorder::Ctl gate(root, kGates[index]);
  if (!gate) return 0;
  const char* pattern = GetPricePattern(gate.p);
  // A missing pattern button gives 0, which the price functions treat like '4': they empty the
  // text, and the tab's price fields are cleared with it.
  const char p = pattern ? pattern[0] : 0;
  const char side = SideOf(gate.p);
  char limit[64] = "";
  char stop[64] = "";
  switch (index) {
    case 0: {
      ComputeLmtPrice(gate.p, info, p, side, limit);
      ComputeRvsLmtPrice(gate.p, info, p, side, stop);
      const int type = SingleGetPriceType(gate.p);
      PutValue(gate.p, "edtPrc", type == 3 || type == 9 ? stop : limit);
      PutValue(gate.p, "edtStpPrc", stop);
      PutValue(gate.p, "edtLmtPrc", stop);
      return 1;
    }
    case 1: {
      // Leaves before the leg types are read, since without a pattern neither leg has an automatic
      // price.
      if (p == 0 || p == '4') {
        for (const char* name : {"edtPrc1", "edtPrc2", "edtLmt2", "edtStp2"}) PutValue(gate.p, name, "");
        return 1;
      }
      char base[64] = "";
      const int type1 = IFDGetPriceType(1, gate.p);
      // For type 1 the base stays empty, which sends the second leg's calculation back to the
      // current rate.
      if (type1 != 1) {
        if (type1 == 3)
          ComputeRvsLmtPrice(gate.p, info, p, side, base);
        else
          ComputeLmtPrice(gate.p, info, p, side, base);
      }
      PutValue(gate.p, "edtPrc1", base);
      ComputeLmtPrice_Multi(gate.p, info, p, side, base, limit);
      ComputeRvsLmtPrice_Multi(gate.p, info, p, side, base, stop);
      const int type2 = IFDGetPriceType(2, gate.p);
      PutValue(gate.p, "edtPrc2", type2 == 3 || type2 == 9 ? stop : limit);
      PutValue(gate.p, "edtLmt2", limit);
      PutValue(gate.p, "edtStp2", stop);
      return 1;
    }
    case 2:
      ComputeLmtPrice(gate.p, info, p, side, limit);
      ComputeRvsLmtPrice(gate.p, info, p, side, stop);
      PutValue(gate.p, "edtPrcStp", stop);
      PutValue(gate.p, "edtPrcLmt", limit);
      return 1;
    // Index 3, the streaming tab, shows the rates themselves and uses neither pattern nor side.
    default:
      return RefreshStream(gate.p, *info);
  }
}

namespace scrorder {

// Replaces the whole record from a snapshot. On false it is untouched, because the master is asked
// before anything is cleared.
bool FillPriceInfo(_ST_PRC_INFO* info, const unsigned char* record) {
  // Posted copies are zero-filled to at least kMinCopy bytes, so the
  // fields of a short reply read as zero.
  char code[kCodeLength + 1] = {};
  std::memcpy(code, record + 1, kCodeLength);
  // The master's decimals and price unit; a symbol it lacks is not taken.
  int decimals = -1;
  int unit = -1;
  Get_DecPointByCode(static_cast<char>(record[0]), code, &decimals);
  Get_PrcUnitByCode(static_cast<char>(record[0]), code, &unit);
  if (decimals < 0 || unit < 0) return false;
  // Clearing first keeps values of the previous symbol out of the fields not filled below.
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->szCode, code, kCodeLength);
  info->nPrice1 = Int64At(record, 20);
  info->cFlag1 = static_cast<char>(record[28]);
  info->nPrice2 = Int64At(record, 45);
  // The ask and bid lie 104 bytes further on than in the 7452 record: 136 against 32, 202 against
  // 98, and their flags likewise.
  info->nAsk = Int64At(record, 136);
  info->cAskFlag = static_cast<char>(record[165]);
  info->nBid = Int64At(record, 202);
  info->cBidFlag = static_cast<char>(record[231]);
  info->nDecimals = decimals;
  info->nPrcUnit = unit;
  return true;
}

}  // namespace scrorder

SCRORDER_EXPORT int OnRecvUserMSGIn2110(IUXControl* control, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  // The posted copy is this handler's whatever it does with it.
  auto* record = reinterpret_cast<unsigned char*>(lParam);
  // Must stand before the first return, so that the copy is freed on every path, also for message
  // numbers that are not handled.
  struct Free {
    unsigned char* p;
    ~Free() { FreeReplyCopy(p); }
  } owned{record};
  if (!control || (wParam != 2704 && wParam != 2904) || !record) return 1;
  IUXControl* host = nullptr;
  _ST_PRC_INFO* info = PriceRecord(control, &host);
  if (!info) {
    if (host) host->Release();
    return 1;
  }
  host->Release();
  // A snapshot asked for a pair the screen has left since is not its rate.
  scrorder::Ctl symbol(control, "ctlCde");
  // Up to seven characters are compared, and a shorter code must match in length too. A missing or
  // empty ctlCde lets the record through.
  if (symbol && !symbol.Value().empty() &&
      symbol.Value().compare(0, kCodeLength, reinterpret_cast<const char*>(record) + 1,
                             strnlen(reinterpret_cast<const char*>(record) + 1, kCodeLength)) != 0)
    return 1;
  // The shared record has to be filled before the loop, as UpdatePriceInOrder fetches its rates
  // from there and not from this message.
  if (!scrorder::FillPriceInfo(info, record)) return 1;
  scrorder::FollowPairFormats(control);
  // Param lists marker controls by tab, divided by '|'. With "a||c", tab 0 has marker a, tab 2 has
  // c, and tabs 1 and 3 have none and are refreshed directly.
  const std::string markers = scrorder::TextOf(control, &IUXControl::get_Param);
  size_t start = 0;
  for (int index = 0; index < 4; ++index) {
    std::string marker;
    if (start != std::string::npos) {
      const size_t bar = markers.find('|', start);
      marker = markers.substr(start, bar == std::string::npos ? std::string::npos : bar - start).substr(0, 19);
      // Once the list has run out, `start` stays at npos and the remaining tabs get an empty
      // marker.
      start = bar == std::string::npos ? std::string::npos : bar + 1;
    }
    if (!marker.empty()) {
      scrorder::Ctl mark(control, marker.c_str());
      // A marker with a value makes its tab skip this one refresh. The value is cleared at once,
      // so the next snapshot refreshes the tab again unless the marker has been set anew.
      if (mark && !mark.Value().empty()) {
        // Events are locked around the clearing so that it is not taken for an entry by the user.
        mark->LockEvent(VARIANT_TRUE);
        scrorder::SetText(mark.p, &IUXControl::put_Value, "");
        mark->LockEvent(VARIANT_FALSE);
        continue;
      }
    }
    // The result is ignored on purpose of the loop: a tab that is absent must not stop the ones
    // after it.
    UpdatePriceInOrder(index, control);
  }
  // The rate cells and the spread follow the snapshot even when a marker held back the single
  // tab's prices.
  scrorder::ShowSingleTabRates(control, *info);
  return 1;
}

namespace {

// A real-time record of the screen's symbol copied by `copy`; 0 after
// handling or when the code or length does not fit, 1 without ctlPrice.
template <class Copy>
int RealTime(IUXControl* control, intptr_t request, intptr_t data, intptr_t length, int code, int twin, int need,
             Copy copy) {
  if (!control || !request || !data || length <= 0) return 0;
  int32_t got = 0;
  // The message code is a 32-bit number at byte 8 of the request; either of the two codes passed
  // in is accepted.
  std::memcpy(&got, reinterpret_cast<const unsigned char*>(request) + 8, sizeof got);
  if (got != code && got != twin) return 0;
  IUXControl* host = nullptr;
  _ST_PRC_INFO* info = PriceRecord(control, &host);
  if (!host) return 1;
  const auto* record = reinterpret_cast<const unsigned char*>(data);
  // The length is tested before the symbol code is compared, so a short record is not read past
  // its end. The last test stops an empty code, as in a record not yet filled, from matching.
  if (info && length >= need && std::memcmp(record + 1, info->szCode, kCodeLength) == 0 && info->szCode[0]) {
    copy(*info, record);
    // The value is set after the copy, so whatever reacts to the change finds the new rates in the
    // record.
    scrorder::SetText(host, &IUXControl::put_Value, std::string(info->szCode, strnlen(info->szCode, 10)));
  }
  host->Release();
  return 0;
}

}  // namespace

SCRORDER_EXPORT int OnRcv7451In2110(IUXControl* control, intptr_t request, intptr_t data, intptr_t length) {
  return RealTime(control, request, data, length, 7451, 7461, kRate7451Length,
                  [](_ST_PRC_INFO& info, const unsigned char* record) {
                    // The ask and bid stay as they were, and decimals and price unit still come
                    // from the last snapshot.
                    info.nPrice1 = Int64At(record, 20);
                    info.cFlag1 = static_cast<char>(record[28]);
                  });
}

SCRORDER_EXPORT int OnRcv7452In2110(IUXControl* control, intptr_t request, intptr_t data, intptr_t length) {
  return RealTime(control, request, data, length, 7452, 7462, kRate7452Length,
                  [](_ST_PRC_INFO& info, const unsigned char* record) {
                    info.nAsk = Int64At(record, 32);
                    info.cAskFlag = static_cast<char>(record[61]);
                    info.nBid = Int64At(record, 98);
                    info.cBidFlag = static_cast<char>(record[127]);
                  });
}

// Redraws the single tab's cells and the streaming tab from the record held by the control itself;
// its Param names the streaming gate. The automatic limit and stop prices are not recalculated
// here.
SCRORDER_EXPORT int OnUpdateCtlPrice(IUXControl* control) {
  if (!control) return 0;
  void* data = nullptr;
  control->get_UsrData(&data);
  if (!data) return 0;
  const std::string gateName = scrorder::TextOf(control, &IUXControl::get_Param);
  scrorder::Ctl gate(control, gateName.c_str());
  // Without the gate named in Param nothing is redrawn, the single tab's cells included.
  if (!gate) return 0;
  scrorder::ShowSingleTabRates(control, *static_cast<_ST_PRC_INFO*>(data));
  return RefreshStream(gate.p, *static_cast<_ST_PRC_INFO*>(data));
}
