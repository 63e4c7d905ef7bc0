#pragma once
// The broker variants' screen handlers share these: the units-to-quantity
// text, the spread cell, the good-till-date digits, the prices of a
// following order leg, the order object's VMOTC methods with the values
// each order kind fixes, and the handlers' common prologue (the message
// cell found in three places, the one log line for a missing order object,
// nothing escaping a handler). Texts are Shift-JIS.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scrorder/OrderPrices.h"
#include "zb_eng/IUXControl.h"
#include "zb_xctl/ZBFXOrder.h"

#ifndef SCRMARKET_EXPORT
#define SCRMARKET_EXPORT __attribute__((visibility("default")))
#endif

// The VMOTC leg of the _QWT methods: fourteen texts, null for "not given".
#define MKT_QWT_LEG(S)                                                                                   \
  const char *orderMethod##S, const char *marketDivision##S, const char *symbolCode##S,                  \
      const char *orderQty##S, const char *orderType##S, const char *side##S, const char *openClose##S,  \
      const char *price##S, const char *timeInForce##S, const char *adjPrice##S, const char *triggerPrice##S, \
      const char *slippagePrice##S, const char *expireDate##S

extern "C" {
// Unit count times the symbol's trade unit (market "2"), as digits; 1, or
// 0 with an empty text when the quantity does not fit the buffer.
SCRMARKET_EXPORT int ConvUnitsToQty(const char* code, const char* units, char* out, size_t size);
// (a - b) / 10 with one decimal into the control's Value, "" unless both
// are above zero; 1.
SCRMARKET_EXPORT int PutSpreadValue(IUXControl* control, int64_t a, int64_t b);
// The eight digits of a "yyyy/mm/dd" Value; nothing for a null control or
// an empty value. `out` holds at least 9 bytes.
SCRMARKET_EXPORT void GetGTDDate(char* out, IUXControl* date);
// The price of a following leg `pips` x 10 units of the last decimal away
// from the base text (or the side's current rate): up for the limit of a
// buy, down for its stop, the reverse for a sell; 0 for no record or more
// than 10 decimals. `out` holds at least 32 bytes.
SCRMARKET_EXPORT int ComputeLmtPriceEx(const _ST_PRC_INFO* info, const char* base, char side, int pips, char* out);
SCRMARKET_EXPORT int ComputeRvsLmtPriceEx(const _ST_PRC_INFO* info, const char* base, char side, int pips,
                                          char* out);
}

namespace scrmarket {

// The order object's _QWT methods with the positions each order kind fixes
// (the legs' expiry times are never given here); 1 when the method sent.
int DoSendNormal_QWT(IZBFXOrder* order, MKT_QWT_LEG());
// Leg 1 limit, leg 2 stop (market, symbol, type, side, open/close, trigger).
int DoSendOCO_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2));
int DoSendIFD_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2));
int DoSendIFDOCO_QWT(IZBFXOrder* order, MKT_QWT_LEG(), MKT_QWT_LEG(_2), MKT_QWT_LEG(_3));
// A settlement of the positions `data` (their count `sizepositionIds`); an
// OCO settlement's second leg gives only its method, type and trigger.
int DoSendSettle_QWT(IZBFXOrder* order, MKT_QWT_LEG(), const char* sizepositionIds, const char* data,
                     const char* orderMethod2, const char* orderType2, const char* triggerPrice2);

// The message cell of an order screen: on the control, its gate, or the
// gate's parent gate; held by the caller, null when none of them has one.
IUXControl* FindMessageCell(IUXControl* control);
// The order object of the screen's "ZBFXOrder": null when the host is
// missing; also null, with the error log line, when the host holds none.
IZBFXOrder* ScreenOrder(IUXControl* control, const char* source, const char* function, int line);
// The error log line of the library for a missing order object.
void LogNoOrder(const char* source, const char* function, int line);

// A handler's body: what escapes it (memory, a failed conversion) is
// logged and the handler answers 0.
template <class F>
int Guarded(const char* function, F&& body) noexcept;
void LogEscaped(const char* function, const char* what) noexcept;

// The first character of a code text ('\0' for an empty one).
inline char FirstOf(const std::string& text) { return text.empty() ? '\0' : text[0]; }
// A field of the trade options as a text.
inline std::string OptionText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
inline void Show(IUXControl* control, bool show) {
  if (control) control->ShowControl(show ? VARIANT_TRUE : VARIANT_FALSE);
}

inline constexpr char kSourceOTC[] = ".\\ZSX2000";
inline constexpr char kSourceVMOTC[] = ".\\ZSX2000_QWT";

}  // namespace scrmarket

#include <exception>

template <class F>
int scrmarket::Guarded(const char* function, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    LogEscaped(function, e.what());
  } catch (...) {
    LogEscaped(function, "unknown exception");
  }
  return 0;
}
