#pragma once
// The few control chores the board handlers share: a control's text
// properties as ANSI strings, the "|"-separated fields of a Param or
// ExtraData, and a control looked up by name (held for the scope).
#include <string>

#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXControl.h"

namespace scrboard {

using zb_ctl::TextGetter;
using zb_ctl::TextSetter;

inline constexpr auto& TextOf = zb_ctl::ControlText;
inline constexpr auto& PutText = zb_ctl::SetControlText;
// Field `index` of `text` split at '|'; empty past the last one.
std::string SplitField(const std::string& text, size_t index);

}  // namespace scrboard
