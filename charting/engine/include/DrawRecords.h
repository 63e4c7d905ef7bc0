#pragma once
// Trend lines and texts that formula code draws through the runtime's
// drawing callbacks. The runtime appends and changes them in the vectors of
// the indicator being run; the chart draws them; the indicator only keeps
// and copies them.
#include <cstdint>
#include <string>

namespace QN2 {

struct ST_TRENDLINE {
  int32_t beginDate = 0;  // YYYMMDD as the formula gives dates
  int32_t beginTime = 0;  // HHMM
  double beginValue = 0;
  int32_t endDate = 0;
  int32_t endTime = 0;
  double endValue = 0;
  int32_t color = 0;  // 0x00BBGGRR
  int32_t size = 1;
  int32_t style = 1;
  int32_t extendLeft = 0;
  int32_t extendRight = 0;
  int32_t alert = 0;
  bool deleted = false;
};

struct ST_DRAWTEXT {
  int32_t date = 0;
  int32_t time = 0;
  double value = 0;
  std::string text;
  int32_t color = 0;
  int32_t horizontalStyle = 0;
  int32_t verticalStyle = 0;
  bool deleted = false;
};

}  // namespace QN2
