#pragma once
// A control's texts as the broker screens' session tests read them.
#include <string>

#include "zb_eng/IUXControl.h"
#include "platform/com/com.h"

namespace markettest {

// The text property `get` of the control; "<missing>" without one.
inline std::string TextOf(IUXControl* control, HRESULT (IUXControl::*get)(BSTR*)) {
  if (!control) return "<missing>";
  BSTR value = nullptr;
  (control->*get)(&value);
  std::string text = SjisFromBSTR(value);
  SysFreeString(value);
  return text;
}
inline std::string ValueOf(IUXControl* control) { return TextOf(control, &IUXControl::get_Value); }

}  // namespace markettest
