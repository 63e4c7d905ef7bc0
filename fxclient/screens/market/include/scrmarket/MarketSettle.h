#pragma once
// The brokers' settlement screens 2120 and the detail dialog of a position
// chosen in a grid.
#include <cstdint>

#include "scrmarket/MarketShared.h"

extern "C" {
// The message of the position screen that opened it: "METHOD" (tab), "MK",
// "CODE", "QTY" (in currency; shown in order units, the spin's maximum).
SCRMARKET_EXPORT int OnRcvExpIn2120_OTC(IUXControl* sender, intptr_t flags, intptr_t message, intptr_t from);
SCRMARKET_EXPORT int OnOrder2120_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnStreamOrder2120_OTC(IUXControl* sender);
// wParam 2807: lParam a rate record copy, given back whatever happens.
SCRMARKET_EXPORT int OnRecvUserMSGIn2120_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
// Opens the sender's Param screen (or "scr\FXOTCD2160.zsx") with "execId"
// the selected grid01 record's column 1.
SCRMARKET_EXPORT int OnDlgSettleTarget(IUXControl* sender);

// VMOTC: the order button (tab 1 single, 2 OCO settlement), the streaming
// buttons (Param the side, Text the rate; only with "chkConfirm" ticked)
// and the single panel's message ("BS", "PRC", "TYPE", "CODE").
SCRMARKET_EXPORT int OnOrder2120_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnStreamOrder2120_VMOTC(IUXControl* sender);
// The streaming panel's creation: its "edtSlippage" from the trade options.
SCRMARKET_EXPORT int OnCreateStrmSettle_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcvExpInSinSettle_VMOTC(IUXControl* sender, intptr_t flags, intptr_t message, intptr_t from);
}
