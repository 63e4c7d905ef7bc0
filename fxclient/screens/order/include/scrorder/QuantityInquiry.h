#pragma once
// The quantity inquiry and the notice counter of the order screens.
#include <cstdint>

#include "scrorder/OrderExports.h"

extern "C" {
SCRORDER_EXPORT int OnCheckQty(IUXControl* control);
SCRORDER_EXPORT int CheckAvailableQuantity(IUXControl* control);
// 1 (the inquiry screen drops the message) for a code shorter than 7.
SCRORDER_EXPORT int onInQuantityCode(IUXControl* control, intptr_t flag, intptr_t message);
SCRORDER_EXPORT int SetNoticCount(IUXControl* control);
SCRORDER_EXPORT int CheckNoticCount(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
}
