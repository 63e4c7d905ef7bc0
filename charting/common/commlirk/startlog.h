#pragma once
#include <string>

namespace commlirk {

// Appends "hh:mm:ss\t text" to "<home>\Log\yyyymmdd_start.txt"; nothing
// when home is empty or the file cannot be opened.
void WriteStartLog(const std::string& home, const std::string& text);

}  // namespace commlirk
