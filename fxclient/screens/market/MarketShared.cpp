// What the broker variants' handlers share (see MarketShared.h), and the
// module's exported control-lookup and screen-opening instantiations.
#include "scrmarket/MarketShared.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "scrorder/OrderControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBNumber.h"

// The instantiations the screen files' other modules find in this one.
template SCRMARKET_EXPORT int GetControl<IUXControl>(IUXControl*, const char*, IUXControl**);
template SCRMARKET_EXPORT int GetControl<IUXCtlButton>(IUXControl*, const char*, IUXCtlButton**);
template SCRMARKET_EXPORT int GetControl<IUXCtlCheck>(IUXControl*, const char*, IUXCtlCheck**);
template SCRMARKET_EXPORT int GetControl<IUXCtlCombo>(IUXControl*, const char*, IUXCtlCombo**);
template SCRMARKET_EXPORT int GetControl<IUXCtlEdit>(IUXControl*, const char*, IUXCtlEdit**);
template SCRMARKET_EXPORT int GetControl<IUXCtlGrid>(IUXControl*, const char*, IUXCtlGrid**);
template SCRMARKET_EXPORT int GetControl<IUXCtlRadio>(IUXControl*, const char*, IUXCtlRadio**);
template SCRMARKET_EXPORT int GetControl<IUXCtlTab>(IUXControl*, const char*, IUXCtlTab**);
template SCRMARKET_EXPORT int GetControl<IUXCtlTable>(IUXControl*, const char*, IUXCtlTable**);
template SCRMARKET_EXPORT int GetControl<IUXDataLinker>(IUXControl*, const char*, IUXDataLinker**);
template SCRMARKET_EXPORT int GetControl<IUXDataRecordset>(IUXControl*, const char*, IUXDataRecordset**);
template SCRMARKET_EXPORT int GetControl<IUXGateWay>(IUXControl*, const char*, IUXGateWay**);
template SCRMARKET_EXPORT int OpenScreen<IUXGateWay>(const char*, IUXGateWay**, IUXControl*);
template SCRMARKET_EXPORT int OpenScreen<IUnknown>(const char*, IUnknown**, IUXControl*);

namespace {

void CopyOut(char* out, size_t size, const std::string& text) {
  if (!out || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// `sign` +1 moves a buy's price up, -1 down (a sell the other way).
int FollowingLegPrice(const _ST_PRC_INFO* info, const char* base, char side, int pips, int sign, char* out) {
  if (!info) return 0;
  // Read through copies: the record is packed.
  const int32_t decimals = info->nDecimals;
  const int32_t unit = info->nPrcUnit;
  const int64_t ask = info->nAsk;
  const int64_t bid = info->nBid;
  if (decimals < 0 || decimals > 10) return 0;
  const double scale = std::pow(10.0, decimals);
  double from = 0;
  if (base && *base) {
    from = StrToDouble(base, static_cast<int>(std::strlen(base)));
  } else {
    const int64_t rate = side == '1' ? ask : side == '2' ? bid : 0;
    if (rate == 0) return 1;
    from = static_cast<double>(rate) / scale;
  }
  const double offset = GetPipp('2', pips) / scale;
  const double price = side == '1' ? from + sign * offset : from - sign * offset;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, price);
  const size_t length = std::strlen(text);
  // Half-pip symbols: the last decimal is 0 or 5.
  if (unit != 1 && length > 0) text[length - 1] = text[length - 1] > '4' ? '5' : '0';
  CopyOut(out, 32, text);
  return 1;
}

int UnitsToQuantity(const char* code, const char* units, char* out, size_t size) {
  int unit = 0;
  if (code) Get_TradeUnitByCode('2', code, &unit);
  const int count = units ? _StrToInt(units, static_cast<int>(std::strlen(units))) : 0;
  const std::string quantity = std::to_string(static_cast<long long>(count) * unit);
  // A quantity cut to the buffer would be another quantity: none instead.
  if (!out || quantity.size() >= size) {
    if (out && size > 0) out[0] = '\0';
    return 0;
  }
  CopyOut(out, size, quantity);
  return 1;
}

int Spread(IUXControl* control, int64_t a, int64_t b) {
  if (!control) return 1;
  scrorder::SetText(control, &IUXControl::put_Value, scrorder::SpreadText(a, b));
  return 1;
}

int GTDDate(char* out, IUXControl* date) {
  if (!out || !date) return 0;
  std::string value = scrorder::TextOf(date, &IUXControl::get_Value);
  if (value.empty()) return 0;
  value.resize(std::max<size_t>(value.size(), 10), '\0');
  std::snprintf(out, 9, "%.4s%.2s%.2s", value.c_str(), value.c_str() + 5, value.c_str() + 8);
  return 1;
}

}  // namespace

extern "C" {

SCRMARKET_EXPORT int ConvUnitsToQty(const char* code, const char* units, char* out, size_t size) {
  return scrmarket::Guarded("ConvUnitsToQty", [&] { return UnitsToQuantity(code, units, out, size); });
}

SCRMARKET_EXPORT int PutSpreadValue(IUXControl* control, int64_t a, int64_t b) {
  return scrmarket::Guarded("PutSpreadValue", [&] { return Spread(control, a, b); });
}

SCRMARKET_EXPORT void GetGTDDate(char* out, IUXControl* date) {
  scrmarket::Guarded("GetGTDDate", [&] { return GTDDate(out, date); });
}

SCRMARKET_EXPORT int ComputeLmtPriceEx(const _ST_PRC_INFO* info, const char* base, char side, int pips, char* out) {
  return scrmarket::Guarded("ComputeLmtPriceEx", [&] { return FollowingLegPrice(info, base, side, pips, +1, out); });
}

SCRMARKET_EXPORT int ComputeRvsLmtPriceEx(const _ST_PRC_INFO* info, const char* base, char side, int pips,
                                          char* out) {
  return scrmarket::Guarded("ComputeRvsLmtPriceEx",
                            [&] { return FollowingLegPrice(info, base, side, pips, -1, out); });
}

}  // extern "C"

namespace scrmarket {

namespace {

// The order object takes writable texts; a null stays null.
struct Texts {
  std::string held[42];
  int count = 0;
  char* Add(const char* text) {
    const int i = count++;
    if (!text) return nullptr;
    held[i] = text;
    return held[i].data();
  }
};

#define MKT_ADD_LEG(S)                                                                                          \
  t.Add(orderMethod##S), t.Add(marketDivision##S), t.Add(symbolCode##S), t.Add(orderQty##S), t.Add(orderType##S), \
      t.Add(side##S), t.Add(openClose##S), t.Add(price##S), t.Add(timeInForce##S), t.Add(adjPrice##S),            \
      t.Add(triggerPrice##S), t.Add(slippagePrice##S), t.Add(expireDate##S), nullptr
#define MKT_NULL_LEG nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, \
      nullptr, nullptr, nullptr, nullptr

}  // namespace

int DoSendNormal_QWT(IZBFXOrder* order, MKT_QWT_LEG()) {
  if (!order) return 0;
  Texts t;
  return order->SendNormal_QWT(MKT_ADD_LEG()) == S_OK ? 1 : 0;
}

int DoSendOCO_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2)) {
  if (!order) return 0;
  // Leg 1 the limit, leg 2 the stop: only what each leg's kind carries.
  orderMethod = "11";
  adjPrice = triggerPrice = slippagePrice = nullptr;
  orderMethod_2 = "12";
  orderQty_2 = price_2 = timeInForce_2 = adjPrice_2 = slippagePrice_2 = expireDate_2 = nullptr;
  Texts t;
  return order->SendOCO_QWT(MKT_ADD_LEG(), MKT_ADD_LEG(_2), MKT_NULL_LEG) == S_OK ? 1 : 0;
}

int DoSendIFD_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2)) {
  if (!order) return 0;
  openClose = "1";
  adjPrice = nullptr;
  openClose_2 = "2";
  orderQty_2 = nullptr;
  Texts t;
  return order->SendIFD_QWT(MKT_ADD_LEG(), MKT_ADD_LEG(_2), MKT_NULL_LEG) == S_OK ? 1 : 0;
}

int DoSendIFDOCO_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2), MKT_QWT_LEG(_3)) {
  if (!order) return 0;
  openClose = "1";
  adjPrice = nullptr;
  openClose_2 = "2";
  orderQty_2 = triggerPrice_2 = nullptr;
  price_3 = adjPrice_3 = slippagePrice_3 = expireDate_3 = nullptr;
  Texts t;
  return order->SendIFDOCO_QWT(MKT_ADD_LEG(), MKT_ADD_LEG(_2), MKT_ADD_LEG(_3)) == S_OK ? 1 : 0;
}

int DoSendSettle_QWT(IZBFXOrder* order, MKT_QWT_LEG(), const char* sizepositionIds, const char* data,
                     const char* orderMethod2, const char* orderType2, const char* triggerPrice2) {
  if (!order) return 0;
  Texts t;
  char* count = t.Add(sizepositionIds);
  char* ids = t.Add(data);
  char* method2 = t.Add(orderMethod2);
  char* type2 = t.Add(orderType2);
  char* trigger2 = t.Add(triggerPrice2);
  return order->SendSettle_QWT(MKT_ADD_LEG(), count, ids, method2, nullptr, nullptr, nullptr, type2, nullptr, nullptr,
                               nullptr, nullptr, nullptr, trigger2, nullptr, nullptr, nullptr) == S_OK
             ? 1
             : 0;
}

IUXControl* FindMessageCell(IUXControl* control) { return scrorder::FindNear(control, "cell_MSG"); }

void LogNoOrder(const char* source, const char* function, int line) {
  WriteLog(3, source, function, line, "not found IZBFXOrder.");
}

IZBFXOrder* ScreenOrder(IUXControl* control, const char* source, const char* function, int line) {
  IUXControl* host = scrorder::FindNear(control, "ZBFXOrder");
  if (!host) return nullptr;
  void* data = nullptr;
  host->get_UsrData(&data);
  host->Release();
  if (!data) LogNoOrder(source, function, line);
  return static_cast<IZBFXOrder*>(data);
}

void LogEscaped(const char* function, const char* what) noexcept {
  try {
    WriteLog(3, kSourceOTC, function, 0, "handler failed: %s", what ? what : "");
  } catch (...) {
  }
}

}  // namespace scrmarket
