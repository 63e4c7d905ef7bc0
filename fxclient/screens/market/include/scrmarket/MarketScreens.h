#pragma once
// The broker variants' new order screens 2110: the order and streaming
// buttons, the panels' set-up and layout, and the rates of the OTC screen.
#include <cstdint>
#include <string>

#include "scrmarket/MarketShared.h"
#include "zb_ctl/ScreenLookup.h"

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
// copies replies (freed here with std::free, whatever happens).
SCRMARKET_EXPORT int OnRecvUserMSGIn2110_OTC(IUXControl* sender, HWND window, UINT message, intptr_t wParam,
                                             intptr_t lParam);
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

// A unit count above zero; else the "ERR_1011" box over the sender.
bool UnitsGiven(IUXControl* sender, const std::string& units);
// The button waits for the reply of the order it sent.
void MarkSent(IZBFXOrder* order, IUXControl* button);

}  // namespace scrmarket
