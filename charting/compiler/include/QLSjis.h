#pragma once
// Shift-JIS byte tests and the two re-indenters shared by the formula
// compiler and the EL translator.
#include <string>

#define QL2COMPILER_SJIS_API __attribute__((visibility("default")))

// The formula language's lead bytes, narrower than the code page's
// (platform::IsSjisLeadByte, up to 0xFC): the C names generated for formula
// names and the stored module texts built on them depend on this range.
QL2COMPILER_SJIS_API bool IsSjisLeadByte(unsigned char c);   // 0x81-0x9F, 0xE0-0xEF
QL2COMPILER_SJIS_API bool IsSjisTrailByte(unsigned char c);  // 0x40-0x7E, 0x80-0xFC
// True when some byte from the second on is a trail byte right after a lead byte.
QL2COMPILER_SJIS_API bool ContainsSjisChar(const std::string& s);
// Re-indents by brace depth, four blanks per level, line by line.
QL2COMPILER_SJIS_API std::string ReindentSource(const std::string& text);
// Re-indents translated formula text by its block words ("then", "do" and
// "else" at a line's end open a level, "end;" and "else" at its start close
// one), four blanks per level; lines shorter than two bytes are dropped.
QL2COMPILER_SJIS_API std::string ReindentFormula(const std::string& text);
