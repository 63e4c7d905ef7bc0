/*
 * snprintf writes the numbers as given, unchecked, into a stack buffer and cuts text past 31
 * characters; the hour gets no padding.
 */
#include "platform/datetext.h"

#include <cstdio>

namespace platform {

std::string SystemShortDate(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return text;
}

std::string SystemTime(int hour, int minute, int second) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d:%02d", hour, minute, second);
  return text;
}

}  // namespace platform
