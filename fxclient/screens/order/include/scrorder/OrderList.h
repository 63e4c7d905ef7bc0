#pragma once
// The order list screen 2130, the order detail 2140 and the cancel screen
// 2112, bound by name in their screen files; the cancel opener that other
// screen modules call.
#include <cstdint>

#include "scrorder/OrderExports.h"

extern "C" {
SCRORDER_EXPORT int OnGridDblClickIn2130(IUXControl* control);
SCRORDER_EXPORT int OnClickAmdBtnIn2130(IUXControl* control);
SCRORDER_EXPORT int OnCancelBtnClickIn2130(IUXControl* control);
SCRORDER_EXPORT int OnCheckGridIn2130(IUXControl* control);
SCRORDER_EXPORT int OnRequest8361In2130(IUXControl* control);
// The shown page asked again with its ticks kept when an order of the
// account was accepted anywhere in the client (ux::kSysNotifyOrders, heard
// by the screen's cell "ordersNotify"); 0 for another notice. Shared by the
// order lists of every edition.
SCRORDER_EXPORT int OnOrdersChangedIn2130(IUXControl* control, intptr_t notice);
SCRORDER_EXPORT int OnRcv8361In2130(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnRecvUserMSGIn2130(IUXControl* control, intptr_t window, intptr_t message, intptr_t code,
                                        intptr_t record);
SCRORDER_EXPORT int OnRecvUserMSGIn2112(IUXControl* control, intptr_t window, intptr_t message, intptr_t code,
                                        intptr_t record);
// Opens the cancel screen at `path` with the orders of an 8561 reply
// (count at 138, records from 142); frees the reply and nulls the pointer.
SCRORDER_EXPORT int OpenDlgOnRecvMsg4CheckCancel(IUXControl* control, const char* path, const char* param,
                                                 unsigned char** block);
SCRORDER_EXPORT int OnOrder2112(IUXControl* control);
// A cancel check that found none of the chosen orders still working (they
// filled or were cancelled since the list was shown): says so in a box
// over `control` and answers 1, as a cancel that went through, so that
// the list is asked again.
SCRORDER_EXPORT LONG TellNothingLeftToCancel(IUXControl* control);
SCRORDER_EXPORT int OnCloseScreen(IUXControl* control);
SCRORDER_EXPORT int OnRecv8362In2140(IUXControl* linker, intptr_t header, intptr_t data, intptr_t length);
// Both send the inquiry for the order number in the control that the
// button's parameter names; 0 when there is none.
SCRORDER_EXPORT int OnAmdBtnClickIn2140(IUXControl* button);
SCRORDER_EXPORT int OnCancelBtnClickIn2140(IUXControl* button);
SCRORDER_EXPORT int OnEnableBtnIn2140(IUXControl* control);
SCRORDER_EXPORT int OnScrollIn2140(IUXControl* grid, intptr_t bar);
// A list screen's date filter: the check box's parameter names two date
// fields ("from;to"), enabled while it is ticked and then given the value
// of their "cell_Date" child, else disabled and emptied; the first changes
// with its events locked.
SCRORDER_EXPORT int OnChkDate(IUXControl* box);
}
