#pragma once
// The order screens' current price and their automatic limit and stop
// prices from the rate and the user's price pattern.
#include <cstdint>

#include "scrorder/OrderExports.h"

#pragma pack(push, 1)
// The screen's current price, held by its ctlPrice control.
struct _ST_PRC_INFO {
  char szCode[10];
  int64_t nPrice1;
  char cFlag1;
  int64_t nPrice2;
  int64_t nAsk;
  char cAskFlag;
  int64_t nBid;
  char cBidFlag;
  int32_t nDecimals;
  int32_t nPrcUnit;
};
#pragma pack(pop)
static_assert(sizeof(_ST_PRC_INFO) == 53);
static_assert(offsetof(_ST_PRC_INFO, nAsk) == 27 && offsetof(_ST_PRC_INFO, nBid) == 36);
static_assert(offsetof(_ST_PRC_INFO, nDecimals) == 45 && offsetof(_ST_PRC_INFO, nPrcUnit) == 49);

extern "C" {
// Pattern: the character '1', '2', '3', '4', or 0 for none. `out` holds at
// least 32 bytes.
SCRORDER_EXPORT int ComputeLmtPrice(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, char* out);
SCRORDER_EXPORT int ComputeRvsLmtPrice(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side, char* out);
SCRORDER_EXPORT int ComputeLmtPrice_Multi(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side,
                                          const char* base, char* out);
SCRORDER_EXPORT int ComputeRvsLmtPrice_Multi(IUXControl* control, _ST_PRC_INFO* info, char pattern, char side,
                                             const char* base, char* out);
// "1", "2", "3" for the first checked pattern button, "4" for none, 0 when
// a button is missing (a static text, not to be freed).
SCRORDER_EXPORT const char* GetPricePattern(IDispatch* control);
SCRORDER_EXPORT int SetVisiblePricePattern(IUXControl* control, const char* pattern);
SCRORDER_EXPORT int OnPricePattern(IUXControl* button);
SCRORDER_EXPORT int OnEventPricePattern(IUXControl* tab, intptr_t group);
SCRORDER_EXPORT int SingleGetPriceType(IUXControl* control);
SCRORDER_EXPORT int IFDGetPriceType(int leg, IUXControl* control);
// The side text is taken over and freed.
SCRORDER_EXPORT int SetORDBTNColor(IUXControl* control, BSTR side, const char* button);
}
