#pragma once
// The position list screen 2170, bound by name in its screen file, and its
// valuation, also used by the broker variants of the screen.
#include <cstdint>

#include "scrorder/OrderExports.h"

extern "C" {
// 0 for a pair holding "JPY" (or "jpy"); otherwise 1, and `out` (at least
// 8 bytes, may be null) gets the yen pair of its quote currency, "USD/JPY"
// for "EUR/USD".
SCRORDER_EXPORT int IsCrossCurrency(const char* pair, char* out);
// 1 when a record of the price table holds the pair (its first 7 characters).
SCRORDER_EXPORT int ExistSameCode(const char* pair, IUXDataRecordset* table);
// Revalues every position of grid01 that the rate of `pair` concerns: its
// own pair, or the yen pair that converts a cross pair's result.
SCRORDER_EXPORT int UpdatePositionValue(IUXControl* screen, IUXDataRecordset* table, char market, const char* pair,
                                        int64_t ask, int64_t bid, char decimals);
SCRORDER_EXPORT int OnRequest8365In2170(IUXControl* control);
SCRORDER_EXPORT int OnRcv8365In2170(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnRecvUserMSGIn2170(IUXControl* control, intptr_t window, intptr_t message, intptr_t code,
                                        intptr_t record);
SCRORDER_EXPORT int OnRcv7451In2170(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnRcv7452In2170(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRORDER_EXPORT int OnDestroyIn2170(IUXControl* control);
// The system notice of a control of the list: an order of the account was
// accepted somewhere in the client (a screen's or an automatic order), so
// the shown page is asked again, its ticks kept; other notices do nothing.
SCRORDER_EXPORT int OnOrdersChangedIn2170(IUXControl* control, intptr_t notice);
// The order notices the list's page was asked again on so far (0 for a
// screen without the notice cell "ordersNotify").
SCRORDER_EXPORT long OrderNoticesHeard(IUXControl* screen);
// The notice cell of a screen without pages (the position summaries): an
// order of the account accepted anywhere in the client asks the data
// linker that the cell's Param names again, the notice counted as
// OnOrdersChangedIn2170 counts it; 0 for another notice.
SCRORDER_EXPORT int OnOrdersChangedAsk(IUXControl* control, intptr_t notice);
// An order dialog the list ran (settlement, clearing) returned `result`:
// when its order went through (1) the list is asked again through
// `linker`, unless an order notice asked its page since `heard`
// (OrderNoticesHeard before the dialog ran), so that one accepted order
// asks the page once. 1 when it asked.
SCRORDER_EXPORT int AskListAfterOrder(IUXControl* screen, LONG result, long heard, const char* linker);
// Settlement inquiry (8376) of the ticked positions; clearing inquiry
// (8381) of the one ticked position; settle all after the user's yes.
SCRORDER_EXPORT int OnNormalODRClickIn2170(IUXControl* control);
SCRORDER_EXPORT int OnClearODRClickIn2170(IUXControl* control);
SCRORDER_EXPORT int OnClickSettleAll(IUXControl* control);
// The position summary 2180: every page of 8365 for a pair and side is
// collected, then the settlement screen is opened for all of them.
SCRORDER_EXPORT int SendTr8365(IUXDataLinker* linker, const char* account, const char* market, const char* code,
                               const char* side, int page, int rows);
SCRORDER_EXPORT int OnClickSettleBtn(IUXControl* control);
SCRORDER_EXPORT int OnRecvUserMSGIn2180(IUXControl* control, intptr_t window, intptr_t message, intptr_t code,
                                        intptr_t record);
SCRORDER_EXPORT int OnPostRcv8366(IUXControl* control, intptr_t request, intptr_t data, intptr_t length);
// The execution screen 2160 for the selected row's execution number
// (column 1 of grid01); the inquiry of the selected page of the two-market
// screen 2190; "0" in an empty margin field (field 29) of a reply.
SCRORDER_EXPORT int OnClickNewExBtn(IUXControl* control);
SCRORDER_EXPORT int OnSendTrClickIn2190(IUXControl* control);
SCRORDER_EXPORT int OnUpdateMarginValue(IUXControl* linker, intptr_t request, intptr_t data, intptr_t length);
// Screen 2160's question on opening: every execution.
SCRORDER_EXPORT int OnCreate2160(IUXControl* screen);
}
