#pragma once
// The broker variants' order list 2130 and detail 2140 with the amend 2111
// and cancel 2112 screens their replies open: the amend-detail and
// cancel-check inquiries, the "SETTING" message built from the amend
// detail, the paging texts, the amendments and cancellations sent through
// the order object. Reply handlers take (header, data, length); user
// messages (window, message, wParam, lParam); export messages (flag,
// message, sender).
#include <cstdint>

#include "scrmarket/MarketShared.h"
#include "zb_eng/UXExport.h"

extern "C" {
// OTC list and detail.
SCRMARKET_EXPORT int OnClickAmdBtnIn2130_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcv8661In2130_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnCancelBtnClickIn2130_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcv8761In2130_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnRecvUserMSGIn2130_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
SCRMARKET_EXPORT int OnRecv8382In2140(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnAmdBtnClickIn2140_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnCancelBtnClickIn2140_OTC(IUXControl* sender);
// The "SETTING" message of an amend-detail reply (the data block, its
// 138-byte header area first): OTC from 8661, VMOTC from 8806.
SCRMARKET_EXPORT void BuildAmendSetting_OTC(const unsigned char* data, long length, ExportMsg* out);
SCRMARKET_EXPORT void BuildAmendSetting_VMOTC(const unsigned char* data, long length, ExportMsg* out);

// OTC amend and cancel screens, screen 211001.
SCRMARKET_EXPORT int OnRcvExpIn2111_OTC(IUXControl* sender, intptr_t flag, intptr_t message, intptr_t from);
SCRMARKET_EXPORT int OnCheckMarketPIn2111_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnOrder2111_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRecvUserMSGIn2112_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
SCRMARKET_EXPORT int OnRcv8200In211001_OTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);

// VMOTC list and detail.
SCRMARKET_EXPORT int OnRcv8805In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnGridDblClickIn2130_VMTOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRecv8812In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnClickAmdBtnIn2130_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcv8806In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnCancelBtnClickIn2130_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRcv8817In2130_VMOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnAllCancelClick(IUXControl* sender);
SCRMARKET_EXPORT int OnRecv8813In2140_VMTOTC(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);

// VMOTC amend and cancel screens.
SCRMARKET_EXPORT int OnRcvExpIn2111_VMOTC(IUXControl* sender, intptr_t flag, intptr_t message, intptr_t from);
SCRMARKET_EXPORT int SetAmdExpireType(int leg, IUXCtlTable* table, const char* code);
SCRMARKET_EXPORT int SetAmdGTDDate(IUXCtlTable* table, const char* name, const char* date);
SCRMARKET_EXPORT int OnClickGTD_AMD(IUXControl* sender);
SCRMARKET_EXPORT int OnCheckMarketPIn2111_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnOrder2111_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnRecvUserMSGIn2112_VMOTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                               intptr_t lParam);
SCRMARKET_EXPORT int OnOrder2112_VMOTC(IUXControl* sender);
}
