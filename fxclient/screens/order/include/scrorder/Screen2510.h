/*
 * C linkage keeps these exported names unmangled, so handlers can be found by name; callers that
 * do so depend on the exact spelling.
 */
#pragma once
// The position clearing screen's handlers.
#include <cstdint>

#include "scrorder/OrderExports.h"

struct IUXControl;

extern "C" {
SCRORDER_EXPORT int OnOrder2510(IUXControl* button);
SCRORDER_EXPORT int OnUpdateGridEdit(IUXControl* edit);
SCRORDER_EXPORT int OnUpdateEditBoxCell(IUXControl* cell);
SCRORDER_EXPORT int OnScrollEventIn2510(IUXControl* grid, intptr_t flag, intptr_t position);
SCRORDER_EXPORT int OnRcvTr8381In2510(IUXControl* linker, intptr_t header, intptr_t data, intptr_t length);
}
