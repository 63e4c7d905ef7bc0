#pragma once
// Helpers shared by the source files of ZuReroreDb.
#include <cstdint>
#include <string>

#include <commoncpp/commoncpp.h>

// hhmmss two minutes before a session start, seconds dropped.
int SessionEndBeforeStart(int start);
// The local calendar date of seconds since 1970 as "YYYYMMDD".
std::string LocalDateText(int64_t seconds);
ost::Date LocalDate(int64_t seconds);
// A date that is_valid() rejects.
ost::Date InvalidDate();
// Characters [at, at + length) of text, shorter or empty past its end.
std::string Mid(const std::string& text, size_t at, size_t length = std::string::npos);
// Without blanks on both sides (names keep tabs and line ends).
std::string TrimBlanks(const std::string& text);
