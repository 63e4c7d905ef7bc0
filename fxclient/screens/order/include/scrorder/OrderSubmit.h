#pragma once
// Orders from the new order screen to the order object, the replies to
// them, and the confirmation dialogs in between.
#include <cstdint>
#include <string>

#include "scrorder/OrderExports.h"
#include "scrorder/OrderPrices.h"
#include "zb_xctl/ZBFXOrder.h"

extern "C" {
SCRORDER_EXPORT int OnOrder2110(IUXControl* button);
SCRORDER_EXPORT int OnStreamOdr(IUXControl* button);
SCRORDER_EXPORT int OrderSingle(IZBFXOrder* order, IUXGateWay* tab, const char* market, const char* symbol,
                                const char* quantity);
SCRORDER_EXPORT int OrderStream(IZBFXOrder* order, IUXGateWay* tab, const char* market, const char* symbol,
                                const char* quantity, const char* side, const char* price);
SCRORDER_EXPORT int OrderIFD(IZBFXOrder* order, IUXGateWay* tab, const char* market, const char* symbol,
                             const char* quantity);
SCRORDER_EXPORT int OrderOCO(IZBFXOrder* order, IUXGateWay* tab, const char* market, const char* symbol,
                             const char* quantity);
SCRORDER_EXPORT int SendNormalOrder(IZBFXOrder* order, ZBX_LEG());
// Settlements of the positions in `ids` (each id followed by ",").
SCRORDER_EXPORT int SendSettleOrder(IZBFXOrder* order, ZBX_LEG(), char* sizepositionIds, char* data);
SCRORDER_EXPORT int SingleSettleOrder(IZBFXOrder* order, IUXGateWay* panel, const char* market, const char* symbol,
                                      const char* quantity, const char* count, const char* ids);
SCRORDER_EXPORT int OCOSettleOrder(IZBFXOrder* order, IUXGateWay* panel, const char* market, const char* symbol,
                                   const char* quantity, const char* count, const char* ids);

SCRORDER_EXPORT int OnRecvUserMSG_Order(IUXControl* control, HWND window, UINT message, intptr_t wParam,
                                        intptr_t lParam);
SCRORDER_EXPORT int GetORDComCtl(IUXControl* control, const char* name, IZBFXOrder** out);
SCRORDER_EXPORT int EnableOrderBtn(IZBFXOrder* order, int enable);
SCRORDER_EXPORT int OnStreamBtnEnable(IUXControl* control, int enable);

// The confirmation dialogs: 1 confirmed (or no dialog due), 0 not.
SCRORDER_EXPORT int ShowOCD_Single(ZBX_LEG(), IUXControl* control);
SCRORDER_EXPORT int ShowOCD_Multi(ZBX_LEG(), ZBX_LEG(_2), IUXControl* control);
SCRORDER_EXPORT int SetSingleOrder(IUXCtlTable* table, ZBX_LEG());
SCRORDER_EXPORT int ShowOCD_Settle(ZBX_LEG(), IUXControl* control);
SCRORDER_EXPORT int SetSettleOrder(IUXCtlTable* table, ZBX_LEG());
// The clearing block (the position at 138, totals, the count at 686 and the
// counter positions from 692) shown for confirmation; its side codes become
// texts in place.
SCRORDER_EXPORT int ShowOCD_ClearOrd(unsigned char* block, LONG length, IUXControl* control);
SCRORDER_EXPORT int SetMultiOrder(IUXCtlTable* first, IUXCtlTable* second, IUXCtlTable* unused, IUXControl* oco,
                                  ZBX_LEG(), ZBX_LEG(_2));
}

namespace scrorder {

// The new order screens' checks before anything is sent. A quantity is a
// whole number of trade units above 0, digits only ("1.5", "x1" and ""
// are none).
SCRORDER_EXPORT bool WholeUnits(const std::string& text);
// The message key of what is wrong with the prices of the order on tab
// `index` (0 single, 1 IFD, 2 OCO) of the screen whose current rate is
// `info` (may be null), or "" when they are sound: every price the order
// types need is given, a number above 0 with no more decimals than the
// pair has and on its price unit ("ERR_1071"); an OCO pair's limit lies on
// the better side of the current rate and its stop on the worse
// ("ERR_1072"); an IFD closing pair's the same of its first leg's price
// ("ERR_1073").
SCRORDER_EXPORT std::string PriceRefusal(IUXControl* tab, int index, const _ST_PRC_INFO* info);
// The same for the tab's plain edits: a trail width the order type needs
// is a number above 0 ("ERR_1074"); the hour and minute of a limit that
// becomes a market order are a time of day ("ERR_1075").
SCRORDER_EXPORT std::string FieldRefusal(IUXControl* tab, int index);
// The same for a streaming panel: a slippage given is a number of pips
// ("ERR_1076"); with closing orders, the distances they use are whole pips
// above 0 ("ERR_1077") and a trail's width a number above 0 ("ERR_1074").
SCRORDER_EXPORT std::string StreamRefusal(IUXControl* panel);
// The box of a refusal's message key on `button` ("エラー"); false, and no
// box, for "".
SCRORDER_EXPORT bool Refused(IUXControl* button, const std::string& key);
// The check of the quantity and of the tab's prices and plain edits, each
// refusal shown in a box on `button`; true when the order may go.
SCRORDER_EXPORT bool OrderInputSound(IUXControl* button, const std::string& quantity, IUXControl* tab, int index,
                                     const _ST_PRC_INFO* info);
// The same check of a settlement screen's single panel (`oco` false) or
// OCO panel, whose fields are named as the new order screen's: its prices
// and (single) its plain edits, each refusal in a box on `button`.
SCRORDER_EXPORT bool SettleInputSound(IUXControl* button, IUXControl* panel, bool oco, const _ST_PRC_INFO* info);

}  // namespace scrorder
