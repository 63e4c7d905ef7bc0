#pragma once
// Pieces shared by the log, message and alert parts of the library.
#include <cstdarg>
#include <string>

namespace qnlog {

inline const char* const kSeparator = "|^^|";
inline const char* const kEventScreen = "QNEventManager.dll";
inline const char* const kAlertScreen = "QNAlertManager.dll";

// printf-style formatting without a length limit.
std::string VFormat(const char* format, va_list args);
// CallFunction(10, text, kind, value, extra) of the event-manager screen;
// -1 when it does not exist.
long CallEventScreen(const std::string& text, int kind, unsigned value, long extra);

}  // namespace qnlog
