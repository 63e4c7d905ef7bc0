#pragma once
// Bar keys: the local wall-clock start of the bar a time falls in, for
// every period, and the keys of the empty slots to the right of the last
// bar. Midnight is taken in local standard time; calendar keys are built
// from broken-down local time with daylight saving off.
#include "OHLCData.h"

namespace QN2::model {

// What normalisation reads of a series besides the time itself.
struct KeyRule {
  const SymbolInfo& info;
  int gmtShift;  // seconds
};

// The bar key of t. useTime: t itself decides the day of a calendar
// period; otherwise altDay (a record's trade date) when non-zero, else the
// symbol's trade date.
long BarKey(const KeyRule& rule, long t, PeriodType period, int interval, bool useTime, long altDay);

// The key of the slot after one keyed `key`; 0 for periods without future keys.
long NextFutureKey(long key, PeriodType period, int interval);

// Start of t's day in local standard time.
long LocalMidnight(long t);
// Local date as YYYYMMDD; 0 for time 0.
int LocalDate(long t);
// Local clock time as HHMMSS; false when t cannot be broken down.
bool LocalClock(long t, int& hhmmss);

inline bool IsCalendarPeriod(PeriodType p) { return p >= Year && p <= Day; }

}  // namespace QN2::model
