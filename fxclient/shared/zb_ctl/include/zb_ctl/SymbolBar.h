#pragma once
// The symbol button bar: a drop-down list of buttons, one per symbol with
// its icon ("Res\code\<stem>.ico") and name, under a symbol control; a
// click selects the symbol for the screen (symbol control, quantity at the
// trade unit, streaming buttons blocked until fresh rates arrive).
#include <cstdint>

#include "zb_ctl/TxtSlider.h"

struct IUXControl;
struct IDispatch;

extern "C" {
// Builders, fired on the creation of the list container: the user's list
// of shown symbols, or every symbol of the master.
ZB_CTL_EXPORT int OnCreateCodeBtn(IUXControl* list);
ZB_CTL_EXPORT int CreateCodeBtn(IDispatch* list);
ZB_CTL_EXPORT int OnCreateCodeBtnAll(IUXControl* list);
ZB_CTL_EXPORT int OnCodeCtrlClick(IUXControl* button);
// Only system notice 100 (the style sheet was read again) reloads the icon.
ZB_CTL_EXPORT int Symbol_ChgBGImg(IUXControl* control, intptr_t notice);
}

// Appends a button for `code` to the symbol control's list and selects it.
ZB_CTL_EXPORT void InsertCodeCtrl(IUXControl* symbol, const char* code);
