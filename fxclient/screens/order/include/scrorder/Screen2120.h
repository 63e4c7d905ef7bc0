/*
 * Exports the handlers with C linkage, so each can be looked up at run time by its plain,
 * unmangled name. A renamed handler still compiles, but a lookup by its old name no longer finds
 * it.
 */
#pragma once
// The settlement screen's handlers.
#include <cstdint>

#include "scrorder/OrderPrices.h"

extern "C" {
SCRORDER_EXPORT int OnRcvExpIn2120(IUXControl* screen, intptr_t flags, intptr_t message, intptr_t sender);
SCRORDER_EXPORT int OnRcvExpInSinSettle(IUXControl* panel, intptr_t flags, intptr_t message, intptr_t sender);
SCRORDER_EXPORT int OnCreateSingleSettle(IUXControl* panel);
SCRORDER_EXPORT int OnOrder2120(IUXControl* button);
SCRORDER_EXPORT int OnStreamOrder2120(IUXControl* button);
// Panel 0 single, 1 OCO, 2 streaming; frees `side`.
SCRORDER_EXPORT int UpdatePriceIn2120(int panel, IDispatch* screen, BSTR side);
SCRORDER_EXPORT int OnRecvUserMSGIn2120(IUXControl* screen, HWND window, UINT message, intptr_t code,
                                        intptr_t record);
SCRORDER_EXPORT int OnPricePattern2(IUXControl* radio);
}
