/*
 * Converts between packed dates and day numbers, makes date and time labels, and maps moments to
 * bar offsets and back beyond both ends of a series. For the day numbers a date is an int made of
 * year minus 1900, month and day, so 15 March 2024 is 1240315; a time is hhmmss. The T2O functions
 * extrapolate from the first or last bar by whole intervals and the O2T functions do the reverse.
 * Both count days through Date2Julian, so month ends and leap days need no cases of their own.
 */
#include "DateHelpers.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "MsgFormat.h"
#include "SFService.h"

namespace {

using kvc::FormatMessage;
using kvc::Message;

int Hour(int time) { return time / 10000; }
int Minute(int time) { return time / 100 % 100; }
int Second(int time) { return time % 100; }

// Moment comparisons: -1 before, 0 equal, 1 after.
int Compare(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Rounds towards minus infinity where plain division rounds towards zero: -600 / 86400 gives 0,
// FloorDiv gives -1. MoveSeconds needs this to keep its rest between 0 and 86399.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Moves a moment by seconds, carrying whole days into the date.
void MoveSeconds(int& date, int& time, int64_t seconds) {
  // Ten minutes past midnight on 1240301 moved by -1200 seconds gives total -600, days -1 and rest
  // 85800, which is 23:50:00 on 1240229.
  const int64_t total = int64_t{Hour(time)} * 3600 + Minute(time) * 60 + Second(time) + seconds;
  const int64_t days = FloorDiv(total, 86400);
  const int64_t rest = total - days * 86400;
  date = Julian2Date(static_cast<int>(Date2Julian(date) + days));
  time = static_cast<int>(rest / 3600 * 10000 + rest / 60 % 60 * 100 + rest % 60);
}

}  // namespace

// Gives the Julian day number, so that days can be counted by subtraction; 1000101, the first of
// January 2000, is 2451545.
int Date2Julian(int date) {
  const int64_t y = date / 10000 + 1900, m = date / 100 % 100, d = date % 100;
  // This is -1 for January and February and 0 for the other months: those two count with the year
  // before, which puts the leap day at the end of a year.
  const int64_t a = (m - 14) / 12;
  return static_cast<int>((1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                          (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075);
}

// Inverse of Date2Julian: 2451545 comes back as 1000101.
int Julian2Date(int dayNumber) {
  int64_t l = int64_t{dayNumber} + 68569;
  const int64_t n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  const int64_t d = l - 2447 * j / 80;
  l = j / 11;
  const int64_t m = j + 2 - 12 * l;
  const int64_t y = 100 * (n - 49) + i + l;
  return static_cast<int>((y - 1900) * 10000 + m * 100 + d);
}

// 0 is Saturday and 6 is Friday: 2451545 was a Saturday, and (2451545 + 2) % 7 is 0.
int GetDayOfWeek(int dayNumber) { return (dayNumber + 2) % 7; }

int ConvertDate2Str(int type, int date, std::string& out) {
  const int year = date / 10000 + 1900, month = date / 100 % 100, day = date % 100;
  if (type == 5)
    out = FormatMessage("D-00041", "%d/%02d", year, month);
  else if (type == 6)
    out = FormatMessage("D-00042", "%d", year);
  else
    out = FormatMessage("D-00040", "%d/%02d/%02d", year, month, day);
  return 1;
}

void GetMonthStr(int month, std::string& out) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  // A month outside 1 to 12 would index past kNames; out then stays as it was.
  if (month < 1 || month > 12) return;
  char id[16];
  std::snprintf(id, sizeof id, "D-101%02d", month - 1);
  out = Message(id, kNames[month - 1]);
}

void GetTimeType(int type, int interval, std::string& out) {
  switch (type) {
    case 0:
      out = std::to_string(interval) + Message("D-10122", "Tick");
      return;
    case 1:
      out = std::to_string(interval) + Message("D-10121", "Minute");
      return;
    case 2:
      out = std::to_string(interval) + Message("D-10127", "Hour");
      return;
    case 3:
      out = Message("D-10118", "Day");
      return;
    case 4:
      out = Message("D-10119", "Week");
      return;
    case 5:
      out = Message("D-10120", "Month");
      return;
    default:
      return;
  }
}

int GetTime2Str(int prevDate, int, int date, int time, std::string& main, std::string& sub, int type, int) {
  if (type < 0 || type > 5) return 0;
  const int year = date / 10000, month = date / 100 % 100, day = date % 100;
  const bool yearChanged = prevDate / 10000 < year;
  // Only a rise counts as a change. December to January is a fall, but intradaySub tests
  // yearChanged before it looks at the month.
  const bool monthChanged = prevDate / 100 % 100 < month;
  const bool dayChanged = prevDate % 100 < day;
  const auto fullDate = [&] { return FormatMessage("D-10115", "%04d/%02d/%02d", year, month, day); };
  const auto monthDay = [&] { return FormatMessage("D-10114", "%d/%02d", month, day); };
  const auto yearOnly = [&] { return FormatMessage("D-10112", "%d", year); };
  const auto intradaySub = [&] {
    if (yearChanged) return fullDate();
    return monthChanged || dayChanged ? monthDay() : std::string();
  };
  switch (type) {
    case 0:
      main = FormatMessage("D-10126", "%d:%02d:%02d", Hour(time), Minute(time), Second(time));
      sub = intradaySub();
      break;
    case 1:
    case 2:
      main = FormatMessage("D-10113", "%d:%02d", Hour(time), Minute(time));
      sub = intradaySub();
      break;
    case 3:
      main = yearChanged ? fullDate() : monthDay();
      sub = yearChanged ? yearOnly() : std::string();
      break;
    case 4:
      main = monthDay();
      sub = yearChanged ? yearOnly() : std::string();
      break;
    case 5:
      GetMonthStr(month, main);
      sub = yearChanged ? yearOnly() : std::string();
      break;
  }
  return 65536;
}

// Gives the bar offset of a moment outside the series: 0 or less before the first bar, count - 1
// or more after the last. A moment within the series leaves both outputs alone and returns valid
// as passed in. With 5-minute bars, a first bar at 9:00 and a moment at 8:40, the gap of -20 gives
// offset -4.
int GetT2O4Rest(int firstDate, int firstTime, int lastDate, int lastTime, int date, int time, int type, int interval,
                int count, int& valid, int& sub) {
  const bool datesOnly = type >= 3 && type <= 5;
  // Day, week and month bars compare by date alone. Other types put the date before six digits of
  // time, in 64 bits because 1240315 * 1000000 does not fit a 32-bit int.
  const auto moment = [&](int d, int t) { return datesOnly ? int64_t{d} : int64_t{d} * 1000000 + t; };
  int refDate, refTime, base;
  if (Compare(moment(date, time), moment(firstDate, firstTime)) < 0) {
    refDate = firstDate, refTime = firstTime, base = 0;
  } else if (Compare(moment(date, time), moment(lastDate, lastTime)) > 0) {
    refDate = lastDate, refTime = lastTime, base = count - 1;
  } else {
    return valid;
  }
  sub = 0;
  if (type < 1 || type > 5) {
    valid = 0;
    return base;
  }
  if (interval <= 0) {
    valid = 0;
    return 0;
  }
  valid = 1;
  const int64_t dayDiff = int64_t{Date2Julian(date)} - Date2Julian(refDate);
  const int64_t hourDiff = dayDiff * 24 + Hour(time) - Hour(refTime);
  int64_t gap = 0;
  switch (type) {
    case 1:
      gap = (Second(time) - Second(refTime)) / 60 + hourDiff * 60 + Minute(time) - Minute(refTime);
      return static_cast<int>(base + gap / interval);
    case 2:
      return static_cast<int>(base + hourDiff / interval);
    case 3:
      return static_cast<int>(base + dayDiff / interval);
    case 4:
      return static_cast<int>(base + dayDiff / (int64_t{interval} * 7));
    default:
      // A month counts as 30 days here and in GetO2T4Rest, so 45 days past the last bar give one
      // step at interval 1.
      return static_cast<int>(base + dayDiff / (int64_t{interval} * 30));
  }
}

// Works as GetT2O4Rest does, with interval in seconds. seq only decides whether a moment of equal
// date and time lies outside the series; the gap leaves it out. 25 seconds after the last of 50
// bars, interval 10 gives 49 + 2 = 51.
int GetT2O4Tick(int firstDate, int firstTime, int firstSeq, int lastDate, int lastTime, int lastSeq, int date,
                int time, int seq, int interval, int count, int& valid, int& sub) {
  const auto before = [](int d1, int t1, int s1, int d2, int t2, int s2) {
    if (d1 != d2) return d1 < d2;
    if (t1 != t2) return t1 < t2;
    return s1 < s2;
  };
  int refDate, refTime, base;
  if (before(date, time, seq, firstDate, firstTime, firstSeq)) {
    refDate = firstDate, refTime = firstTime, base = 0;
  } else if (before(lastDate, lastTime, lastSeq, date, time, seq)) {
    refDate = lastDate, refTime = lastTime, base = count - 1;
  } else {
    return valid;
  }
  sub = 0;
  if (interval < 1) {
    valid = 0;
    return 0;
  }
  valid = 1;
  const int64_t dayDiff = int64_t{Date2Julian(date)} - Date2Julian(refDate);
  const int64_t gap = dayDiff * 86400 + int64_t{Hour(time) - Hour(refTime)} * 3600 +
                      (Minute(time) - Minute(refTime)) * 60 + Second(time) - Second(refTime);
  return static_cast<int>(base + gap / interval);
}

// Converts only offsets below 0 or from count on; others return 0 with date and time untouched.
// For count 100, offset 101 and interval 5 the span is (101 - 100 + 1) * 5 = 10 units after the
// last bar.
int GetO2T4Rest(int firstDate, int firstTime, int lastDate, int lastTime, int offset, int count, int& date, int& time,
                int type, int interval) {
  if (type < 1 || type > 5) return 0;
  int refDate, refTime;
  int64_t span;
  if (offset < 0) {
    refDate = firstDate, refTime = firstTime, span = int64_t{offset} * interval;
  } else if (offset >= count) {
    refDate = lastDate, refTime = lastTime, span = (int64_t{offset} - count + 1) * interval;
  } else {
    return 0;
  }
  date = refDate;
  time = refTime;
  switch (type) {
    case 1:
      time = refTime / 100 * 100;  // seconds become 0
      MoveSeconds(date, time, span * 60);
      break;
    case 2:
      time = refTime / 10000 * 10000;  // minutes and seconds become 0
      MoveSeconds(date, time, span * 3600);
      break;
    default: {
      const int64_t days = type == 3 ? span : (type == 4 ? span * 7 : span * 30);
      date = Julian2Date(static_cast<int>(Date2Julian(refDate) + days));
      time = 0;
    }
  }
  return 1;
}

int GetO2T4Tick(int firstDate, int firstTime, int, int lastDate, int lastTime, int, int offset, int count, int& date,
                int& time, int& seq, int interval) {
  int64_t span;
  if (offset < 0) {
    date = firstDate, time = firstTime, span = int64_t{offset} * interval;
  } else if (offset >= count) {
    date = lastDate, time = lastTime, span = (int64_t{offset} - count + 1) * interval;
  } else {
    return 0;
  }
  MoveSeconds(date, time, span);
  seq = 0;
  return 1;
}

namespace {

int DaysBetween(int date1, int date2) { return Date2Julian(date2) - Date2Julian(date1); }

}  // namespace

// The interval test guards the division. A started interval is cut off, and the result is zero or
// negative when date2 lies before date1.
int GetDayOffset(int date1, int, int date2, int, int interval, int) {
  return interval == 0 ? 0 : DaysBetween(date1, date2) / interval;
}

int GetWeekOffset(int date1, int, int date2, int, int interval, int) {
  return interval == 0 ? 0 : static_cast<int>(DaysBetween(date1, date2) / (int64_t{interval} * 7));
}

int GetMonthOffset(int date1, int, int date2, int, int interval, int) {
  return interval == 0 ? 0 : static_cast<int>(DaysBetween(date1, date2) / (int64_t{interval} * 30));
}

// From 23:50 on 1240229 to 0:10 on 1240301 it is (24 + 0 - 23) * 60 + 10 - 50 = 20 minutes, so
// interval 5 gives 4.
int GetMinuteOffset(int date1, int time1, int date2, int time2, int interval, int) {
  if (interval == 0) return 0;
  const int64_t dayDiff = DaysBetween(date1, date2);
  const int64_t minutes = (Second(time2) - Second(time1)) / 60 + (dayDiff * 24 + Hour(time2) - Hour(time1)) * 60 +
                          Minute(time2) - Minute(time1);
  return static_cast<int>(minutes / interval);
}
