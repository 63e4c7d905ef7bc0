#pragma once
// Handlers of the quantity and price fields: a table whose cell (0, 0) is
// an engine edit taken over by one of the numeric edits, and spin buttons
// among its other cells. The table's Param is the edit's settings text.
#include <cstdint>

#include "zb_ctl/TxtSlider.h"

struct IUXControl;

extern "C" {
ZB_CTL_EXPORT int OnSubClassSpinEditVer0(IUXControl* control);
ZB_CTL_EXPORT int OnSubClassSpinEditVer2(IUXControl* control);
ZB_CTL_EXPORT int OnSubClassSpinEdit(IUXControl* control);
ZB_CTL_EXPORT int OnSubClassEditPrice(IUXControl* control);
ZB_CTL_EXPORT int OnSpinBtnDown(IUXControl* control);
ZB_CTL_EXPORT int OnSpinBtnUp(IUXControl* control);
ZB_CTL_EXPORT int OnSpinBtnDblClick(IUXControl* control);
ZB_CTL_EXPORT int OnSetPriceSpinEdt(IUXControl* control);
ZB_CTL_EXPORT int OnUpdateSpinValue(IUXControl* control);
// The value-update handlers read the firing edit's Value: the engine's
// edit fires its value update without arguments.
ZB_CTL_EXPORT int OnChgSpinEdit(IUXControl* control);
ZB_CTL_EXPORT int OnSetEditPriceValue(IUXControl* control);
ZB_CTL_EXPORT int OnChangeSpinEditMaxValue(IUXControl* control);
ZB_CTL_EXPORT int OnChangeDecPoint(IUXControl* control);
}

namespace zb_ctl {

// Gives the edit of a spin table a symbol's number format, as
// OnChangeDecPoint does for the tables it names.
ZB_CTL_EXPORT void GiveNumberFormat(IUXControl* table, int32_t digits, int32_t decimals, int32_t unit);

}  // namespace zb_ctl
