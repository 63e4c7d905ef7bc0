#pragma once
// Texts of the numeric edits: separators, printf forms and the powers of
// ten the price limits are made with.
#include <cstdint>
#include <string>

#include "zb_utl/ZBNumber.h"

namespace zb_ctl {

// The text without "," and without surrounding blanks.
std::string PlainNumber(const std::string& text);
// Thousands separators in the integer part when `on`.
std::string WithCommas(const std::string& text, bool on);
// `format` with one int and one double ("%.*f").
std::string Printf(const char* format, int width, double value);
std::string IntText(int64_t value);
inline bool IsDigitChar(unsigned ch) { return ch >= '0' && ch <= '9'; }
// Ten to the power, in single precision.
double PowerOfTen(int exponent);

}  // namespace zb_ctl
