#pragma once
// Reading and writing a control's text properties as Shift-JIS, and its
// parent, for the handlers of this library.
#include <string>

#include "zb_eng/IUXControl.h"

namespace zb_ctl {

using TextGetter = HRESULT (IUXControl::*)(BSTR*);
using TextSetter = HRESULT (IUXControl::*)(BSTR);

// The property's text; empty for a null control or a failed read.
std::string ControlText(IUXControl* control, TextGetter get);
void SetControlText(IUXControl* control, TextSetter put, const std::string& text);
// The control's parent, with a reference the caller releases; or null.
IUXControl* ParentOf(IUXControl* control);

}  // namespace zb_ctl
