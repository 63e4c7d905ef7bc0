#pragma once
// The position clearing screen's handlers.
#include "scrorder/OrderExports.h"

struct IUXControl;

extern "C" {
SCRORDER_EXPORT int OnOrder2510(IUXControl* button);
SCRORDER_EXPORT int OnUpdateGridEdit(IUXControl* edit);
}
