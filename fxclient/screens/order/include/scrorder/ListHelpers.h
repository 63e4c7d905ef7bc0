#pragma once
// The screen user message of the order and list screens and the handlers
// of the list screens that the screen files bind by name.
#include <cstddef>
#include <cstdint>

#include "scrorder/OrderExports.h"

// Posted replies: wParam the reply's transaction code or kNoDataCode,
// lParam a copy of the reply made by NewReplyCopy (its length + 1 bytes,
// zero-ended) that the receiving handler gives back with FreeReplyCopy on
// every path.
inline constexpr unsigned kScreenUserMessage = 9145;
inline constexpr intptr_t kNoDataCode = -9999;
// Copies are never shorter than this (zero-filled): the fixed fields of
// the rate records all lie inside it.
inline constexpr size_t kMinCopy = 512;
// The data manager takes requests up to this size.
inline constexpr size_t kRequestLimit = 16384;

// The reply length of a copy made by NewReplyCopy and not given back (0
// for any other pointer), so that a receiver never reads a record that the
// reply did not hold.
size_t PostedReplyLength(const void* copy);

// One entry of a list screen's tick list: an order or position number.
struct TickEntry {
  char number[20];
};

extern "C" {
// A zero-filled copy of `length` reply bytes, at least kMinCopy long and
// one byte longer than the reply; null when memory runs out.
SCRORDER_EXPORT unsigned char* NewReplyCopy(const void* bytes, size_t length);
// Gives a copy back (null is ignored).
SCRORDER_EXPORT void FreeReplyCopy(void* copy);
// The copies made and not given back yet.
SCRORDER_EXPORT long ReplyCopiesHeld();
SCRORDER_EXPORT int OnReceiveTRToScreen(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnRequestTR(IUXControl* control);
SCRORDER_EXPORT int OnSetEnableStat(IUXControl* control);
SCRORDER_EXPORT int OnCreateChkRecord(IUXControl* control);
SCRORDER_EXPORT int OnDestroyChkRecord(IUXControl* control);
SCRORDER_EXPORT int OnPreCheckEmptyPage(IUXControl* control);
SCRORDER_EXPORT int OnCheckEmptyPage(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnPageUpdateTRSend(IUXControl* control);
SCRORDER_EXPORT int RequeryTRForPage(IUXControl* control);
SCRORDER_EXPORT int OnUpdateCodeValue(IUXControl* control);
SCRORDER_EXPORT int OnApplyComma(IUXControl* control);
SCRORDER_EXPORT int OnEnableStreamButtons(IUXControl* control, intptr_t, intptr_t, intptr_t flag);
SCRORDER_EXPORT int OnPreExpRCVCodeContrl(IUXControl* control, intptr_t flag, intptr_t message, intptr_t sender);
SCRORDER_EXPORT int OnPreDropCodeContrl(IUXControl* control, intptr_t message, intptr_t dragging, intptr_t from,
                                        intptr_t to);
SCRORDER_EXPORT int OnPreDropCodeContrlInPanel(IUXControl* control, intptr_t message, intptr_t dragging);
}
