#pragma once
// The replies of the order object on the broker screens: a refusal into
// the message cell (or a box), a check reply through the warnings and the
// confirmation the user's mode asks for and then executed once, the
// completion of an execution, and the buttons back. And the amendment
// tables' rows by order method and type.
#include <cstdint>

#include "scrmarket/MarketShared.h"

extern "C" {
SCRMARKET_EXPORT int OnRecvUserMSG_Order_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
SCRMARKET_EXPORT int OnRecvUserMSG_Order_VMOTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                               intptr_t lParam);
// The warnings of a VMOTC check reply ("1" soft limit, "2" price, "3" both,
// price first): 1 when the order may go on.
SCRMARKET_EXPORT int AskOrderWarnings(char warning, IUXControl* sender);

SCRMARKET_EXPORT int SetAmdTableByOrdType(IUXControl* hide, const char* market, const char* method, const char* type1,
                                          const char* openClose1, const char* type2, const char* status2,
                                          IUXCtlTable* left, IUXCtlTable* right);
// `dialog` 1 in the confirmation, 0 on the amend screen; the expiry types
// "8" (good till date) show the tables' last rows.
SCRMARKET_EXPORT int SetAmdTableByOrdType_QWT(const char* type1, const char* status2, IUXCtlTable* left, int dialog,
                                              IUXCtlTable* right, IUXControl* hide, const char* market,
                                              const char* method, const char* openClose1, const char* type2,
                                              const char* expire1, const char* expire2);
}
