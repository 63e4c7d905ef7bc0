#pragma once
// The handlers of the new order screen's tabs that its screen files bind.
#include <cstdint>

#include "scrorder/OrderExports.h"
#include "zb_eng/UXExport.h"

extern "C" {
SCRORDER_EXPORT int OnSingleSide(IUXControl* radio);
SCRORDER_EXPORT int OnCmbChgSingleOdr(IUXControl* combo);
SCRORDER_EXPORT int OnRdoExpGTD(IUXControl* radio);
SCRORDER_EXPORT int OnRdoStream(IUXControl* radio);
SCRORDER_EXPORT int OnCmbIFD1Odr(IUXControl* combo, intptr_t old, intptr_t index);
SCRORDER_EXPORT int OnCmbIFD2Odr(IUXControl* combo, intptr_t old, intptr_t index);
SCRORDER_EXPORT int OnChkIFD2OCO(IUXControl* box);
SCRORDER_EXPORT int OnRdoIFDSide(IUXControl* radio);
SCRORDER_EXPORT int OnCreateOrderMain(IUXControl* control);
SCRORDER_EXPORT int OnCreateSingleOrder(IUXControl* control);
SCRORDER_EXPORT int OnCreateStrmOrder(IUXControl* control);
SCRORDER_EXPORT int OnCreateIFDoneOrder(IUXControl* control);
SCRORDER_EXPORT int OnCreateOCOOrder(IUXControl* control);
SCRORDER_EXPORT int OnOdrTabChange(IUXControl* tab, intptr_t old, intptr_t index);
SCRORDER_EXPORT int OnRcvExpIn2110(IUXControl* control, intptr_t flag, intptr_t message);
}

// The information screens' module selects the symbol on the symbol bar;
// 0 when that module or the symbol's button is missing.
int put_CodeCtlValue(IUXControl* symbolBar, const char* code);

namespace scrorder {

// The pair's number format (the code master's integer digits, decimals and
// price unit for the screen's market and pair) given to the price fields of
// the tabs of the new order or settlement screen that holds `from`: they
// take the pair's decimals and step by its price unit.
// False when the screen's market, pair or the pair's decimals are unknown
// (nothing is given then).
SCRORDER_EXPORT bool GivePriceFormats(IUXControl* from);

// The same for a screen that follows its pair's rates, given only when the
// pair (or the master) changed since its fields were last given one: a
// rate of the same pair leaves the fields as they are.
SCRORDER_EXPORT void FollowPairFormats(IUXControl* screen);

// The amend screen's market and pair taken from the message that hands
// over the order, and its price fields given the pair's format, before the
// order's prices are put in: they are then taken with the pair's decimals.
SCRORDER_EXPORT void GiveAmendPriceFormats(IUXControl* screen, const ExportMsg& message);

}  // namespace scrorder
