#pragma once
// The new order screen's rate handlers and refreshes.
#include <cstdint>

#include "scrorder/OrderPrices.h"

extern "C" {
// User message 9145 of the 2704/2904 snapshot copies; frees the copy.
SCRORDER_EXPORT int OnRecvUserMSGIn2110(IUXControl* control, HWND window, UINT message, intptr_t wParam,
                                        intptr_t lParam);
SCRORDER_EXPORT int OnRcv7451In2110(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnRcv7452In2110(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnUpdateCtlPrice(IUXControl* control);
// Tab 0 single, 1 IFD, 2 OCO, 3 streaming.
SCRORDER_EXPORT int UpdatePriceInOrder(int index, IDispatch* screen);
SCRORDER_EXPORT int UpdateStreamPrice(IUXControl* button, const char* text, int length);
}
