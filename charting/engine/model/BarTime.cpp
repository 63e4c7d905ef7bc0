#include "BarTime.h"

#include <commoncpp/commoncpp.h>

#include <ctime>

#include "QNUtility.h"

namespace QN2::model {

namespace {

constexpr long kDay = 86400;

// The local time of the last conversion, good until the end of its local
// hour when the offset at that end is still the same: a long series of
// intraday bars then needs two conversions an hour instead of one a bar.
struct LocalHour {
  long from = 0, to = 0;  // [from, to): same offset, same local hour
  std::tm at{};           // the local time at `from`
  const char* zone[2] = {nullptr, nullptr};
  bool valid = false;
};

bool BreakDownLocal(long t, std::tm& tm) {
  thread_local LocalHour hour;
  const bool sameZone = hour.zone[0] == tzname[0] && hour.zone[1] == tzname[1];
  if (hour.valid && sameZone && hour.from <= t && t < hour.to) {
    tm = hour.at;
    const long seconds = hour.at.tm_min * 60L + hour.at.tm_sec + (t - hour.from);
    tm.tm_min = static_cast<int>(seconds / 60);
    tm.tm_sec = static_cast<int>(seconds % 60);
    return true;
  }
  time_t tt = static_cast<time_t>(t);
  if (localtime_r(&tt, &tm) == nullptr) return false;
  hour.valid = false;
  const long end = t + 3600 - (tm.tm_min * 60L + tm.tm_sec);
  std::tm last{};
  time_t lastSecond = static_cast<time_t>(end - 1);
  if (tm.tm_sec < 60 && localtime_r(&lastSecond, &last) != nullptr && last.tm_gmtoff == tm.tm_gmtoff &&
      last.tm_hour == tm.tm_hour && last.tm_mday == tm.tm_mday && last.tm_min == 59 && last.tm_sec == 59)
    hour = {t, end, tm, {tzname[0], tzname[1]}, true};
  return true;
}

// Seconds east of UTC of local standard time at t.
long StandardOffset(long t) {
  std::tm tm{};
  if (!BreakDownLocal(t, tm)) return 0;
  return tm.tm_gmtoff - (tm.tm_isdst > 0 ? 3600 : 0);
}

// The calendar date of t in local standard time.
std::tm StandardDate(long t) {
  std::tm tm{};
  time_t shifted = static_cast<time_t>(t + StandardOffset(t));
  gmtime_r(&shifted, &tm);
  return tm;
}

// Midnight of a calendar date in local time with daylight saving off.
long MakeLocal(int year, int month, int day) {
  ost::DateTime date(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return static_cast<long>(date.getTime());
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool InDaylightRange(const SymbolInfo& info, long t) {
  int date = LocalDate(t);
  for (const auto& range : info.daylightRanges) {
    if (range.first > date) return false;
    if (range.first < date && date < range.second) return true;
  }
  return false;
}

// The latest moment at or before t whose local wall clock shows `start`
// (seconds after midnight) on t's local date. Without a daylight-saving
// change in between that is t less the wall-clock distance; across a change
// the clock is looked up in both offsets, so that on the day the clocks go
// back the repeated hour keeps bars of its own and keys still ascend.
// The UTC offset last found at a bar start. The ticks of one bar share
// their start, so most keys need no second local-time conversion.
struct StartOffset {
  long key = 0;
  long gmtoff = 0;
  const char* zone[2] = {nullptr, nullptr};  // the zone the offset belongs to
  bool known = false;
};

// Whether the wall clock at `key` runs at `gmtoff`, as at the tick itself.
bool SameOffsetAt(long key, long gmtoff) {
  thread_local StartOffset last;
  bool sameZone = last.zone[0] == tzname[0] && last.zone[1] == tzname[1];
  if (!last.known || last.key != key || !sameZone) {
    std::tm at{};
    if (!BreakDownLocal(key, at)) return false;
    last = {key, at.tm_gmtoff, {tzname[0], tzname[1]}, true};
  }
  return last.gmtoff == gmtoff;
}

long WallClockStart(long t, const std::tm& local, long start) {
  long key = t - (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec - start);
  if (SameOffsetAt(key, local.tm_gmtoff)) return key;
  std::tm at{};
  long best = key;
  bool found = false;
  for (int dst = 0; dst <= 1; ++dst) {
    std::tm wanted = local;
    wanted.tm_hour = static_cast<int>(start / 3600);
    wanted.tm_min = static_cast<int>(start / 60 % 60);
    wanted.tm_sec = static_cast<int>(start % 60);
    wanted.tm_isdst = dst;
    long candidate = static_cast<long>(std::mktime(&wanted));
    if (!BreakDownLocal(candidate, at) || candidate > t) continue;
    bool shows = at.tm_mday == local.tm_mday && at.tm_hour * 3600L + at.tm_min * 60L + at.tm_sec == start;
    if (shows && (!found || candidate > best)) {
      best = candidate;
      found = true;
    }
  }
  return best;
}

long CalendarKey(const KeyRule& rule, long t, PeriodType period, bool useTime, long altDay) {
  bool fromTradeDate = !useTime && altDay == 0;
  long source = useTime ? t : (altDay != 0 ? altDay : rule.info.tradeDate);
  long midnight = LocalMidnight(source);
  if (period == Day) return fromTradeDate ? rule.info.tradeDate : midnight;
  std::tm date = StandardDate(midnight);
  switch (period) {
    case Year:
      return MakeLocal(date.tm_year + 1900, 12, 31);
    case Month:
      return MakeLocal(date.tm_year + 1900, date.tm_mon + 1, 1);
    default:
      // Week: Tuesday to Saturday go back to Monday; a Sunday keeps its own date.
      return date.tm_wday >= 2 ? midnight - (date.tm_wday - 1) * kDay : midnight;
  }
}

long CutoffDayKey(const KeyRule& rule, long t, bool useTime) {
  long key = LocalMidnight(t);
  if (rule.info.dayCutoffTime == 0 || useTime) return key;
  int clock = 0;
  if (!LocalClock(t, clock)) return key;
  if (rule.info.dayCutoffRule == "N" && clock >= rule.info.dayCutoffTime) return key + kDay;
  if (rule.info.dayCutoffRule == "P" && clock < rule.info.dayCutoffTime) return key - kDay;
  return key;
}

long IntradayKey(const KeyRule& rule, long t, PeriodType period, int interval) {
  long shifted = t + rule.gmtShift;
  if (rule.info.useDaylightSaving == 1 && InDaylightRange(rule.info, t)) shifted += 3600;
  if (period == Tick) return shifted;
  if (interval < 1) interval = 1;
  if (period == Second && interval == 1) return shifted;
  std::tm tm{};
  if (!BreakDownLocal(shifted, tm)) return shifted;
  long clock = tm.tm_hour * 3600L + tm.tm_min * 60L + tm.tm_sec;
  long start = 0;
  if (period == Minute)
    start = (clock / 60) / interval * interval % 1440 * 60;
  else
    start = clock / interval * interval % kDay;
  return WallClockStart(shifted, tm, start);
}

}  // namespace

long LocalMidnight(long t) {
  long local = t + StandardOffset(t);
  long past = ((local % kDay) + kDay) % kDay;
  return t - past;
}

int LocalDate(long t) { return TimeToYYYYMMDD(static_cast<int32_t>(t)); }

bool LocalClock(long t, int& hhmmss) {
  std::tm tm{};
  if (t < 0 || !BreakDownLocal(t, tm)) return false;
  hhmmss = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
  return true;
}

long BarKey(const KeyRule& rule, long t, PeriodType period, int interval, bool useTime, long altDay) {
  switch (period) {
    case Year:
    case Month:
    case Week:
    case Day:
      return CalendarKey(rule, t, period, useTime, altDay);
    case DayWithCutoff:
      return CutoffDayKey(rule, t, useTime);
    case Minute:
    case Tick:
    case Second:
      return IntradayKey(rule, t, period, interval);
    default:
      return t;
  }
}

long NextFutureKey(long key, PeriodType period, int interval) {
  // Only the calendar's periods need the key's date: the others step by
  // whole seconds, and a conversion of each future key to local time cost
  // a tick chart most of its time after each history.
  switch (period) {
    case Year:
      return MakeLocal(StandardDate(key).tm_year + 1900 + 1, 12, 31);
    case Month: {
      const std::tm date = StandardDate(key);
      int year = date.tm_year + 1900;
      int month = date.tm_mon + 2;
      if (month > 12) {
        month = 1;
        ++year;
      }
      return MakeLocal(year, month, DaysInMonth(year, month));
    }
    case Week:
      return key + 7 * kDay;
    case Day:
      return key + kDay;
    case Minute:
      return key + static_cast<long>(interval) * 60;
    case Tick:
      return key + 1;
    case Second:
      return key + interval;
    default:
      return 0;
  }
}

}  // namespace QN2::model
