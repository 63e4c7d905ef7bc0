#pragma once
// The broker variants' new order screens 2110: the order and streaming
// buttons, the panels' set-up and layout, and the rates of the OTC screen.
#include <cstdint>
#include <string>

#include "scrmarket/MarketShared.h"
#include "zb_ctl/ScreenLookup.h"

struct _TRADE_OPT;

extern "C" {
// OTC.
SCRMARKET_EXPORT int OnOrder2110_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnStreamOdr_OTC(IUXControl* sender);
SCRMARKET_EXPORT int OnCmbChgSingleOdr_OTC(IUXControl* sender);
// `header` the response header (its code at 8), `data` the record and
// `length` its bytes.
SCRMARKET_EXPORT int OnRcv7432In2110(IUXControl* sender, intptr_t header, intptr_t data, intptr_t length);
SCRMARKET_EXPORT int OnUpdateCtlPrice_OTC(IUXControl* sender);
// wParam 2807: lParam a rate record copied as the screens' receive handler
// copies replies (given back here with FreeReplyCopy, whatever happens).
SCRMARKET_EXPORT int OnRecvUserMSGIn2110_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);

// VMOTC: the order button (tabs 1 single, 2 IFD or IFD-OCO, 3 OCO), the
// streaming buttons and the streaming panel's layout (its screen 590 high
// with the closing orders, 395 without).
SCRMARKET_EXPORT int OnOrder2110_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnStreamOdr_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnChkIFDOnStreaming(IUXControl* sender);
SCRMARKET_EXPORT int CmbChgStreamIFD(IUXControl* sender);
SCRMARKET_EXPORT int OnChkSIFDOCO(IUXControl* sender);
SCRMARKET_EXPORT int OnClickPattern(IUXControl* sender);
SCRMARKET_EXPORT int OnCreateStrmOrder_VMOTC(IUXControl* sender);
// The panels' set-up from the trade options and their layouts.
SCRMARKET_EXPORT int OnClickGTD(IUXControl* sender);
SCRMARKET_EXPORT int OnCmbChgSingleOdr_VMOTC(IUXControl* sender, intptr_t first, intptr_t second);
SCRMARKET_EXPORT int OnCmbIFD1Odr_VMOTC(IUXControl* sender, intptr_t first, intptr_t index);
SCRMARKET_EXPORT int OnCreateSingleOrder_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnCreateIFDoneOrder_VMOTC(IUXControl* sender);
SCRMARKET_EXPORT int OnCreateOCOOrder_VMOTC(IUXControl* sender);
}

namespace scrmarket {

// The screen of a control in one of its panels: the parent of the
// control's gate.
struct Screen2110 {
  explicit Screen2110(IUXControl* sender);
  // A named control of the screen, held by the caller; null when missing.
  IUXControl* Find(const char* name) const;
  std::string ValueOf(const char* name) const;
  zb_ctl::Held<IUXGateWay> screen;
};

// A unit count above zero whose quantity fits its text; else the
// "ERR_1011" box over the sender.
bool UnitsGiven(IUXControl* sender, const std::string& units, const char* quantity);
// A 2807 rate notification of the screen's symbol (or of any symbol while
// none is chosen) into the rate record of its "ctlPrice"; false when the
// record is missing or the master does not know the symbol.
bool TakeRateNotification(IUXControl* sender, const unsigned char* record);
// The expiry radio of the trade options' "Expire": "1" the day, "3" no
// limit, anything else good till a date (its date shown).
void CheckExpiry(IUXControl* day, IUXControl* gtc, IUXControl* gtd, char expire);
// The trade options' "Slippage" into the panel's "edtSlippage"; false
// when the panel has none.
bool ShowSlippage(IUXControl* panel, const _TRADE_OPT& options);
// The button waits for the reply of the order it sent.
void MarkSent(IZBFXOrder* order, IUXControl* button);
// The order object, market, symbol and quantity of a VMOTC streaming
// button's screen; false (nothing to send) when a control or the object
// is missing or the unit count is not above zero.
bool StreamOrder(IUXControl* sender, const char* function, int line, IZBFXOrder** order, std::string* market,
                 std::string* code, std::string* quantity);

}  // namespace scrmarket
