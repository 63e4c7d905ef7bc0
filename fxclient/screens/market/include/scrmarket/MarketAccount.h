#pragma once
// The account screens' handlers, both brokers: display texts of the margin
// rate, real leverage and transferable amount, the account status cell's
// colours and painting, the buttons' style, the transfer's amount check,
// confirmation dialog and result, and the good-till-date control's redraw.
#include <cstdint>

#include "scrmarket/MarketShared.h"
#include "zb_eng/UXGdi.h"

extern "C" {
// "RGB(r,g,b)" as r + 256 g + 65536 b; -1 for a malformed text.
SCRMARKET_EXPORT LONG ParseRGBText(const char* text);
// Value updates: `value` points to the control's new value.
SCRMARKET_EXPORT int OnUpdateCtlRetenionMargin(IUXControl* sender, BSTR* value);
SCRMARKET_EXPORT int OnUpdateCtlRealLeverage(IUXControl* sender, BSTR* value);
SCRMARKET_EXPORT int OnSetAvailableValue(IUXControl* sender, BSTR* value);
// The account linker's reply: the status cell's colour slots (10 flag,
// 100 background, 200 text) from the linker's Param rules.
SCRMARKET_EXPORT int OnGetBGColor(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
// Cell painters: 1 when painted (or nothing to paint), 0 to let the engine.
SCRMARKET_EXPORT int OnChangeBGColor(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text);
SCRMARKET_EXPORT int OnChangeBGColor_20111125(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style,
                                              BSTR* text);
SCRMARKET_EXPORT int OnCreateSetButtonColor(IUXControl* sender);
SCRMARKET_EXPORT int OnCreateSetUpdateButtonColor(IUXControl* sender);
// The transfer: the amount checked into ctlTransferValue; the
// confirmation reply's dialog, the confirmed number and amount into
// ctlConfirmedTransferDate and ctlConfirmedTransferValue; the result.
SCRMARKET_EXPORT int OnClickCheckInValue(IUXControl* sender);
SCRMARKET_EXPORT int OnConfirmWithdrawalInValue(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnConfirmDepositInValue(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnShowResultMsg(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnInvalidateRect(IUXControl* sender);
}
