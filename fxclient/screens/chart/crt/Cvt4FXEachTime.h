#pragma once
// The fill-each-time charts: every series of a chart on one time line.
// The bar times of all series merge into one ascending list, and each
// series gets a bar at every time of it, a flat bar (the close before it)
// where it has none, so bar i of every series belongs to the same time.
#include <vector>

#include "PriceBar.h"

namespace scrchart {

// One time of the common line: the bar date (YYYYMMDD - 19000000) and time.
struct TimeLineEntry {
  int date = 0;
  int time = 0;
};

struct CFXTimeLine {
  std::vector<TimeLineEntry> entries;
  // Per series with data: the index of its last bar after the last fill.
  std::vector<int> seriesEnd;
};

// A bar's time as it enters the line: whole minutes for ticks, minutes and
// hours; none for days, weeks and months.
int TimeLineTime(int periodType, int time);
// -1, 0, 1 as `a` comes before, with or after `b` by the period type's key
// (whole date and time; the hour; the date; the year and month).
int CompareOnTimeLine(int periodType, const TimeLineEntry& a, const TimeLineEntry& b);

// The line of all series: the earliest-starting series' bars, then every
// other series' times merged in (their times cut and written back).
void BuildTimeLine(CFXTimeLine* line, std::vector<std::vector<_ST_DODPB>*>& series, int periodType);
// The times of the bars each series got since its last fill, merged in
// from the entry that was last before.
void MergeNewTimes(CFXTimeLine* line, std::vector<std::vector<_ST_DODPB>*>& series, int periodType);
// One series on the line from entry `start` (-1: from the first, the bars
// from their first; otherwise from the series' saved end): a flat bar for
// every entry the series lacks. `seriesNumber` (-1: none) names the series'
// place in `seriesEnd`, which takes its new last index.
void FillOnTimeLine(CFXTimeLine* line, std::vector<_ST_DODPB>* bars, int periodType, int start, int seriesNumber);

// The flat bar of an entry: no data, the prices the close before it.
_ST_DODPB FlatBar(const TimeLineEntry& entry, double close);

}  // namespace scrchart
