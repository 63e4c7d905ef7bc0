#pragma once
// The dates and times the system shows in the formats of the Japanese
// system locale it was made for: the short date "yyyy/MM/dd" (2024/01/02)
// and the 24-hour time "H:mm:ss" (9:05:07). They do not follow the
// machine's locale, so that a report or a clock reads the same for every
// trader whatever the machine is set to.
#include <string>

namespace platform {

std::string SystemShortDate(int year, int month, int day);
std::string SystemTime(int hour, int minute, int second);

}  // namespace platform
