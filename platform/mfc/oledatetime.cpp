/*
 * Converts between calendar fields and an OLE date, a double that counts days from 1899-12-30 with
 * the time of day as its fraction. The fraction is a magnitude even before day zero, so -1.25 is
 * 06:00 on 1899-12-29 and not a quarter day before it. Adding and subtracting therefore pass
 * through Linear and FromLinear, while SetDateTime and Split do the calendar work. An invalid
 * status carries through the arithmetic and makes the getters fail.
 */
#include "platform/mfc/oledatetime.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kZeroDay = -25569;  // 1899-12-30 counted from 1970-01-01
constexpr double kMinDate = -657434;  // 0100-01-01
constexpr double kMaxDate = 2958465.99999;  // 9999-12-31 23:59:59

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted by 399 to round down to their
  // 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * m + 2) / 5 gives the days before a month: 31 for April, 61 for
  // May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take leap days out before dividing. Day 1460, the first leap day of the era,
  // gives 1459 / 365 = 3 and stays in year 3; uncorrected it would fall into year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int MonthDays(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

struct Fields {
  int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

bool Split(double dt, Fields& f) {
  // Written as a negated range test so that NaN is refused too.
  if (!(dt >= kMinDate && dt <= kMaxDate)) return false;
  int64_t day = static_cast<int64_t>(dt);
  int64_t seconds = std::llround(std::fabs(dt - static_cast<double>(day)) * 86400.0);
  // Rounding to whole seconds can fill the day: 1.999999 gives 86400 seconds, which becomes day 2
  // at 00:00. kMaxDate rounds to 86399 seconds and so stays in year 9999.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++day;
  }
  const int64_t civil = day + kZeroDay;
  CivilFromDays(civil, f.year, f.month, f.day);
  f.hour = static_cast<int>(seconds / 3600);
  f.minute = static_cast<int>(seconds / 60 % 60);
  f.second = static_cast<int>(seconds % 60);
  // 1970-01-01 was a Thursday (day of week 5 counting Sunday as 1).
  f.dayOfWeek = static_cast<int>(((civil % 7) + 7 + 4) % 7) + 1;
  f.dayOfYear = static_cast<int>(civil - DaysFromCivil(f.year, 1, 1)) + 1;
  return true;
}

}  // namespace

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  // Parts may exceed their usual range or be negative: 1 day and 36 hours make 2.5.
  m_span = static_cast<double>(days) + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
  m_status = valid;
}

COleDateTime::COleDateTime(time_t seconds) {
  struct tm local {};
  if (!localtime_r(&seconds, &local)) {
    m_status = invalid;
    return;
  }
  SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before MonthDays uses it as an index. On failure m_dt keeps its old value.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthDays(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    m_status = invalid;
    return 1;
  }
  const double days = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                                        static_cast<unsigned>(day)) - kZeroDay);
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // 18:00 on 1899-12-29 is day -1 with fraction 0.75, stored as -1.75.
  m_dt = days >= 0 ? days + fraction : days - fraction;
  m_status = valid;
  return 0;
}

double COleDateTime::Linear() const {
  // Gives a value that grows evenly with time: -1.75 becomes -1 + 0.75 = -0.25, six hours before
  // day zero.
  const double day = std::trunc(m_dt);
  return day + std::fabs(m_dt - day);
}

double COleDateTime::FromLinear(double linear) {
  // The inverse of Linear: -0.25 has floor -1 and fraction 0.75, giving -1.75 again.
  const double day = std::floor(linear);
  const double fraction = linear - day;
  return day >= 0 ? day + fraction : day - fraction;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime result(FromLinear(Linear() + span.m_span));
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) result.m_status = invalid;
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  COleDateTimeSpan span(Linear() - other.Linear());
  if (m_status != valid || other.m_status != valid) span.m_status = COleDateTimeSpan::invalid;
  return span;
}

// Each getter splits the date afresh and returns -1 if the date is invalid or out of range.
#define QN_FIELD(name, member)                      \
  int COleDateTime::name() const {                  \
    Fields f{};                                     \
    if (m_status != valid || !Split(m_dt, f)) return -1; \
    return f.member;                                \
  }
QN_FIELD(GetYear, year)
QN_FIELD(GetMonth, month)
QN_FIELD(GetDay, day)
QN_FIELD(GetHour, hour)
QN_FIELD(GetMinute, minute)
QN_FIELD(GetSecond, second)
QN_FIELD(GetDayOfWeek, dayOfWeek)
QN_FIELD(GetDayOfYear, dayOfYear)
#undef QN_FIELD

bool COleDateTime::GetAsTm(struct tm& out) const {
  Fields f{};
  if (m_status != valid || !Split(m_dt, f)) return false;
  out = {};
  out.tm_year = f.year - 1900;
  out.tm_mon = f.month - 1;
  out.tm_mday = f.day;
  out.tm_hour = f.hour;
  out.tm_min = f.minute;
  out.tm_sec = f.second;
  out.tm_wday = f.dayOfWeek - 1;
  out.tm_yday = f.dayOfYear - 1;
  // A negative value tells the C library that daylight saving is not known.
  out.tm_isdst = -1;
  return true;
}

CString COleDateTime::Format(const char* format) const {
  struct tm t {};
  if (!format || !GetAsTm(t)) return CString();
  char buffer[256];
  // strftime returns 0 when the text does not fit in the buffer, and the result is then an empty
  // string.
  const size_t n = std::strftime(buffer, sizeof buffer, format, &t);
  return CString(std::string(buffer, n).c_str());
}
