// Local times of 32-bit time values.
#include <climits>
#include <ctime>

#include "QNUtility.h"

namespace {

bool LocalTime(int32_t time, std::tm& out) {
  std::time_t t = time;
  return localtime_r(&t, &out) != nullptr;
}

// strftime into a buffer of `Size` bytes; "" when the result does not fit.
template <size_t Size>
std::string FormatTm(const char* format, const std::tm& tm) {
  char buf[Size];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace

std::string FormatNow(const std::string& format) {
  std::tm tm {};
  std::time_t now = std::time(nullptr);
  if (!localtime_r(&now, &tm)) return std::string();
  return FormatTm<128>(format.c_str(), tm);
}

std::string FormatDateTime(int32_t time) {
  std::tm tm {};
  if (!LocalTime(time, tm)) return std::string();
  return FormatTm<100>("%m/%d/%Y %H%M", tm);
}

std::string FormatTimeStamp(int32_t time) {
  std::tm tm {};
  if (!LocalTime(time, tm)) return std::string();
  return FormatTm<256>("%y-%m-%d %H:%M:%S", tm);
}

int32_t ParseDateTime(const std::string& text) {
  // Fixed positions of "mm/dd/yyyy hhmm"; substr throws std::out_of_range
  // for a text shorter than 13 characters.
  int date = ParseInt(text.substr(6, 4)) * 10000 + ParseInt(text.substr(0, 2)) * 100 + ParseInt(text.substr(3, 2));
  return DateTimeToTime(date, ParseInt(text.substr(11, 2)) * 10000 + ParseInt(text.substr(13, 2)) * 100);
}

int32_t DateTimeToTime(int yyyymmdd, int hhmmss) {
  std::tm tm {};
  tm.tm_year = yyyymmdd / 10000 - 1900;
  tm.tm_mon = yyyymmdd % 10000 / 100 - 1;
  tm.tm_mday = yyyymmdd % 100;
  tm.tm_hour = hhmmss / 10000;
  tm.tm_min = hhmmss % 10000 / 100;
  tm.tm_sec = hhmmss % 100;
  tm.tm_isdst = 0;
  std::time_t t = std::mktime(&tm);
  // A time outside the 32-bit range cannot be represented.
  if (t < INT32_MIN || t > INT32_MAX) return -1;
  return static_cast<int32_t>(t);
}

int TimeToHHMMSS(int32_t time) {
  std::tm tm {};
  if (time == 0 || !LocalTime(time, tm)) return 0;
  return tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
}

int TimeToYYYYMMDD(int32_t time) {
  std::tm tm {};
  if (time == 0 || !LocalTime(time, tm)) return 0;
  return tm.tm_year * 10000 + tm.tm_mon * 100 + tm.tm_mday + 19000100;
}
