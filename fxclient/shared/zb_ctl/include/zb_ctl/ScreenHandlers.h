#pragma once
// Shared handlers of the order screens and list screens: the host of the
// order object, the streaming order buttons, the page navigator, the
// account field and the hosted web browser.
#include <cstdint>

#include "zb_eng/IUXControl.h"

#ifndef ZB_CTL_EXPORT
#define ZB_CTL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// The order object lives in the host control's UsrData (one reference).
ZB_CTL_EXPORT int OnCreateZBFXOrder(IUXControl* control);
ZB_CTL_EXPORT int OnDestroyZBFXOrder(IUXControl* control);
// "mtbl" enabled or disabled, the reason written to the streaming panel's
// buy and sell buttons; 0 when the controls are missing or "mtbl" is held.
ZB_CTL_EXPORT int OnEnableStreamBtns(IUXControl* scope, intptr_t enable, const char* reason);
// The page navigator ("2" in the firing control's Param: the second one).
ZB_CTL_EXPORT int OnPageFirstLBtnClick(IUXControl* control);
ZB_CTL_EXPORT int OnPageLBtnClick(IUXControl* control);
ZB_CTL_EXPORT int OnPageRBtnClick(IUXControl* control);
ZB_CTL_EXPORT int OnPageLastRBtnClick(IUXControl* control);
ZB_CTL_EXPORT int OnSelPage(IUXControl* control);
ZB_CTL_EXPORT int OnUpdateCurrentPage(IUXControl* control, BSTR* value);
ZB_CTL_EXPORT int OnChgLastPage(IUXControl* control, BSTR* value);
// The login's account id as the control's value.
ZB_CTL_EXPORT int OnGetAccID(IUXControl* control);
// The hosted browser follows the control's rectangle.
ZB_CTL_EXPORT int WebBrows_ChgRect(IUXControl* control, intptr_t left, intptr_t top, intptr_t width,
                                   intptr_t height);
}
