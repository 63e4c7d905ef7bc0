#pragma once
// A control's texts as the broker screens' session tests read them.
#include <string>

#include "zb_eng/IUXControl.h"
#include "platform/com/com.h"
#include "zb_ctl/ScreenLookup.h"

namespace markettest {

// The text property `get` of the control; "<missing>" without one.
inline std::string TextOf(IUXControl* control, zb_ctl::TextGetter get) {
  return control ? zb_ctl::ControlText(control, get) : "<missing>";
}
inline std::string ValueOf(IUXControl* control) { return TextOf(control, &IUXControl::get_Value); }

}  // namespace markettest
