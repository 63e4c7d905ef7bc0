#pragma once
// Test helpers: a fixed time zone for the whole program and local times.
#include <ctime>
#include <cstdlib>

#include "OHLCData.h"

namespace QN2::test {

// Japan standard time, written as a POSIX rule so no zone files are needed.
constexpr const char* kTestZone = "JST-9";

inline std::tm BrokenDown(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return tm;
}

// Local time of a calendar date and clock, daylight saving off.
inline long Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  std::tm tm = BrokenDown(y, mo, d, h, mi, s);
  tm.tm_isdst = 0;
  return static_cast<long>(std::mktime(&tm));
}

// A moment given in UTC, for days when the clocks change.
inline long Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  std::tm tm = BrokenDown(y, mo, d, h, mi, s);
  return static_cast<long>(timegm(&tm));
}

// Switches the zone for one scope and back to the test zone afterwards.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    setenv("TZ", kTestZone, 1);
    tzset();
  }
};

inline QnCandleData Candle(long t, double o, double h, double l, double c, double v = NO_VALUE,
                           int32_t oi = NO_OPEN_INTEREST) {
  QnCandleData candle;
  candle.time = static_cast<int32_t>(t);
  candle.open = o;
  candle.high = h;
  candle.low = l;
  candle.close = c;
  candle.volume = v;
  candle.openInterest = oi;
  return candle;
}

inline QnTickData TickAt(long t, double price, double volume = 1, long tradeDate = 0) {
  QnTickData tick;
  tick.tradeDate = static_cast<int32_t>(tradeDate);
  tick.time = static_cast<int32_t>(t);
  tick.price = price;
  tick.volume = volume;
  return tick;
}

}  // namespace QN2::test
