#pragma once
// Orders from the new order screen to the order object, the replies to
// them, and the confirmation dialogs in between.
#include <cstdint>

#include "scrorder/OrderExports.h"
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
