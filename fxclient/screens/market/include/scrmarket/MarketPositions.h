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

// The summary 2180: the settle button of the selected line, the pages of
// its positions (wParam 8604 / 8802), the rows' market and symbol names.
SCRMARKET_EXPORT int OnClickSettleBtn_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnClickSettleBtn_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRecvUserMSGIn2180_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
SCRMARKET_EXPORT int OnRecvUserMSGIn2180_VMOTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                               intptr_t lParam);
SCRMARKET_EXPORT int OnPostRcv8384_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnPostRcv8803_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
// Settle all after the user's yes; 1 when the order object sent it.
SCRMARKET_EXPORT int OnClickSettleAll_VMOTC(IUXControl* sender);
// The symbol names of the VMOTC lists 2150 and 2160.
SCRMARKET_EXPORT int OnRcv8601In2150_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnRcv8364In2160_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
}
