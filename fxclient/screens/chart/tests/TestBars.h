#pragma once
// A bar (or real-time record) of a date YYYYMMDD and time HHMMSS at one
// price, holding data, as the tests of the conversion put into a series.
#include "PriceBar.h"

namespace scrchart_test {

inline _ST_DODPB DatedBar(int ymd, int time, double close, double volume = 1) {
  _ST_DODPB bar;
  bar.dwFlag = PB_DATA;
  bar.dwAvgFlag = 1;
  bar.dValue[PRICE_DATE] = ymd - 19000000;
  bar.dValue[PRICE_TIME] = time;
  for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) bar.dValue[at] = close;
  bar.dValue[PRICE_VOLUME] = volume;
  return bar;
}

}  // namespace scrchart_test
