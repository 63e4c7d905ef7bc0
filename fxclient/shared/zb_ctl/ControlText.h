#pragma once
// A control's text properties as Shift-JIS (ControlText, SetControlText
// of the screen look-ups), and its parent, for the handlers of this library.
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXControl.h"

namespace zb_ctl {

// The control's parent, with a reference the caller releases; or null.
IUXControl* ParentOf(IUXControl* control);

}  // namespace zb_ctl
