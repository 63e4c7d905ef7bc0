#pragma once
// printf-style formatting into a text of at most 10,240 characters.
#include <cstdarg>
#include <string>

// The formatted text; a result longer than 10,240 characters throws
// std::length_error.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
