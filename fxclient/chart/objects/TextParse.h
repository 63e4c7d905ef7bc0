#pragma once
// Number parsing shared by the library's value conversions (private).
#include <cstdint>

namespace kvc {

// Leading blanks, an optional sign, then decimal digits or "0x"/"0X" and
// hexadecimal digits; the parse stops at the first other byte. False when
// no digit was read (`out` is then 0). Values wrap as a 32-bit int does.
bool StrToIntEx(const char* text, int64_t& out);

}  // namespace kvc
