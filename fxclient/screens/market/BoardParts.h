#pragma once
// What the OTC rates board and rates list share: a piece of a separated
// text and the look-up of a named control, where an empty name names none.
#include <string>

#include "zb_ctl/ScreenLookup.h"

namespace scrmarket {

// The piece `index` of `text` split at `separator`; empty past the last.
inline std::string PieceOf(const std::string& text, size_t index, char separator) {
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) {
    at = text.find(separator, at);
    if (at == std::string::npos) return {};
    ++at;
  }
  return text.substr(at, text.find(separator, at) - at);
}

// The control `name` of the sender's screen as I.
template <class I>
bool Named(IUXControl* sender, const std::string& name, zb_ctl::Held<I>& out) {
  return !name.empty() && GetControl(sender, name.c_str(), &out) && out.p;
}

}  // namespace scrmarket
