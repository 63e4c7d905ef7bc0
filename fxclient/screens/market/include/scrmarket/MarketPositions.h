#pragma once
// The broker variants' position screens: the position list 2170 (its
// list, rate list and live valuation, the settlement of the ticked
// positions and the clearing dialog), the position summary 2180 with its
// page-by-page settlement, the VMOTC settle-all button and the symbol
// names of the VMOTC lists 2150 and 2160.
#include <cstdint>

#include "scrmarket/MarketShared.h"

extern "C" {
// Registers (`reg` 1) or releases the real-time rates 7432 of every symbol
// (column 1) of `symbols`; 0 when the data manager cannot be made.
SCRMARKET_EXPORT int RequestRealOTC(IUXControl* sender, IUXDataRecordset* symbols, int reg);
// Revalues the rows of grid01 that the rate of `code` concerns; 0 without
// the grid.
SCRMARKET_EXPORT int UpdatePositionValuation(IUXControl* sender, IUXDataRecordset* rates, const char* code,
                                             int64_t ask, int64_t bid, char decimals);
SCRMARKET_EXPORT int OnRcv8604In2170(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnRcv8802In2170(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnRecvUserMSGIn2170_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
SCRMARKET_EXPORT int OnRecvUserMSGIn2170_VMOTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                               intptr_t lParam);
SCRMARKET_EXPORT int OnNormalODRClickIn2170_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnNormalODRClickIn2170_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcv7432In2170_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnDestroyIn2170_OTC(IUXControl* sender);
}
