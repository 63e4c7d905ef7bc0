#pragma once
// The OTC broker's rates board 4110 and rates list 4120.
//
// The board: pages of a tab control, each a table of price panels (rows x
// columns of them), every panel a small screen of its own loaded into a
// table cell and told its symbol. The board keeps one symbol code per
// panel, which follows the panels' reports and the user's drops, and saves
// it with the screen's state in the stream "price_panel" (a 32-bit count,
// then 40-byte NUL-terminated codes). The panels' handlers: the issue code
// of the snapshot, the spread, the prices painted with enlarged pips and
// the signed change.
//
// The list: one record per symbol of "rs_grid", registered for the three
// real-time rates 7432, 7434 and 7436 and released when the screen closes;
// every change of a record re-derives its display columns; the grid's sort
// request becomes a key and a direction control; screens opened for the
// selected symbol or at a tab.
#include <cstdint>

#include "scrmarket/MarketShared.h"
#include "platform/window.h"

struct st_gdi_state;

extern "C" {
// The board's gateway: the state made and loaded from the storage (1);
// saved into it, and destroyed when `last` is 0 (1).
SCRMARKET_EXPORT int OTC4110_OnLoad(IUXControl* sender, intptr_t storage, intptr_t, intptr_t);
SCRMARKET_EXPORT int OTC4110_OnSave(IUXControl* sender, intptr_t storage, intptr_t, intptr_t last);
// The tab's page `page` laid out ("tab|table|layout" in the ExtraData);
// 0 when the names, the tab or the layout control are missing.
SCRMARKET_EXPORT int OTC4110_LayChange(IUXControl* sender, intptr_t, intptr_t page);
// The layout of "laysave" into the state, the codes reset to the
// customer's list; 0 without "laysave".
SCRMARKET_EXPORT int OTC4110_LayerCount(IUXControl* sender);
// A panel's report (export message with "pnl-idx") and a drop onto the
// table "tabPrcBdr" change one panel's code.
SCRMARKET_EXPORT int OTC4110_OnExpData(IUXControl* sender, intptr_t flag, intptr_t message, intptr_t);
SCRMARKET_EXPORT int OTC4110_OnDragData(IUXControl* sender, intptr_t message, intptr_t, intptr_t, intptr_t);
// The panel's snapshot 2809: "ctlCde" copied into "ctl_issuecode".
SCRMARKET_EXPORT int OTC4110_OnRecv2809(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
// (buy - sell) / 10 with one decimal into "ctlSpd", empty unless both are
// given and neither is "0".
SCRMARKET_EXPORT int OnCalcSpread_OTC(IUXControl* sender);
// A price as head, pips and last digit: enlarged pips, or a small bold
// head and tail. 1 when painted or empty; 0 (the engine paints) for a
// text shorter than 3 characters.
SCRMARKET_EXPORT int OnWritePrice_OTC(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text);
SCRMARKET_EXPORT int OnWritePrice2_OTC(IUXControl* sender, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text);
// A non-empty value shown with its sign ("+" unless it has "-").
SCRMARKET_EXPORT int SetPlusMark(IUXControl* sender, BSTR* value);

// The list 4120.
SCRMARKET_EXPORT int OTCSendRealCodes(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OTC4120_SendRealClose(IUXControl* sender);
SCRMARKET_EXPORT int OTC4120_RecalcPrice(IUXControl* sender);
SCRMARKET_EXPORT int OnGridColumnSort(IUXControl* sender, intptr_t header, intptr_t text, intptr_t flag);
SCRMARKET_EXPORT int Grid_SendCodeToFrm(IUXControl* sender);
SCRMARKET_EXPORT int OpenTabScreen(IUXControl* sender);
SCRMARKET_EXPORT int OnChangeTab(IUXControl* sender);
}
