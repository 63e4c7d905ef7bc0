#pragma once
// The amend screen's handlers, its opener and its sender.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scrorder/OrderExports.h"
#include "zb_eng/UXExport.h"
#include "zb_xctl/ZBFXOrder.h"

extern "C" {
// Opens the amend screen `path` for the order record (an 8461 reply record),
// the new price of `params` ("|"-separated: 3 the price, 4 the order number
// of its leg, 7 non-zero for a trigger price) put in; frees the record and
// nulls the caller's pointer. 1 when the dialog ended with 1.
SCRORDER_EXPORT int OpenDlgOnRecvMsg4CheckAmend(IUXControl* control, const char* path, const char* params,
                                                unsigned char** record);
SCRORDER_EXPORT int OnRcvExpIn2111(IUXControl* screen, intptr_t flags, intptr_t message, intptr_t sender);
SCRORDER_EXPORT int SetAmdTable(IUXCtlTable* left, IUXCtlTable* right, IUXControl* market, const char* division,
                                const char* method, const char* type, const char* openClose, const char* status2,
                                const char* type2);
SCRORDER_EXPORT int SetAmdTableByTrgTime(IUXCtlTable* left, const char* type);
SCRORDER_EXPORT int OnCheckMarketPIn2111(IUXControl* box);
SCRORDER_EXPORT int OnOrder2111(IUXControl* button);
// Texts 1-12 leg 1, 13-24 leg 2, 25/26 leg 1 expiry type and date, 28/29
// leg 2's (27 and 30 unused); the expiry dates are not amended.
SCRORDER_EXPORT int SendAmdOrder(IZBFXOrder* order, char* t1, char* t2, char* t3, char* t4, char* t5, char* t6,
                                 char* t7, char* t8, char* t9, char* t10, char* t11, char* t12, char* t13, char* t14,
                                 char* t15, char* t16, char* t17, char* t18, char* t19, char* t20, char* t21,
                                 char* t22, char* t23, char* t24, char* t25, char* t26, char* t27, char* t28,
                                 char* t29, char* t30);
SCRORDER_EXPORT int OnBuySellFGColor2111_VMOTC(IUXControl* control);
SCRORDER_EXPORT int OnNewSettleFGColor2111_VMOTC(IUXControl* control);
// The amend confirmation: the thirty texts of the amend check reply (as
// SendAmdOrder's), the calling control; 1 confirmed (or no dialog due).
SCRORDER_EXPORT int ShowOCD_AMDOrd(char* t1, char* t2, char* t3, char* t4, char* t5, char* t6, char* t7, char* t8,
                                   char* t9, char* t10, char* t11, char* t12, char* t13, char* t14, char* t15,
                                   char* t16, char* t17, char* t18, char* t19, char* t20, char* t21, char* t22,
                                   char* t23, char* t24, char* t25, char* t26, char* t27, char* t28, char* t29,
                                   char* t30, IUXControl* control);
}

namespace scrorder {

// The "SETTING" message of an order record (the 8461 reply record as
// posted, `length` bytes). With `params` (the opener's) the new price goes
// into its leg; without, the prices are the record's as the order list
// hands them over (a stop's trigger as its price).
ExportMsg AmendSetting(const unsigned char* record, size_t length, const char* params);

}  // namespace scrorder
