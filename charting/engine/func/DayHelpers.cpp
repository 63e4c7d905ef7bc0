// Day-based helpers for intraday series and the time-window helpers.
#include <algorithm>
#include <ctime>

#include "FuncCommon.h"
#include "QNUtility.h"

namespace QN2 {
namespace QN2Func {

namespace {

// YYYYMMDD of a bar time in local time.
double DateCode(int32_t time) { return TimeToYYYYMMDD(time); }

// Bars past the end of the time vector are not written: they keep what out held before, or 0 where
// SizeTo added them.
void FillDates(const OHLCData& series, Series& out) {
  const std::vector<int32_t>& times = series.TimeVec();
  SizeTo(out, series.GetLength());
  for (int i = 0; i < Size(out) && i < static_cast<int>(times.size()); ++i) out[i] = DateCode(times[i]);
}

// One day of bars: its first and last bar and its prices.
struct Day {
  int first;
  int last;
  double open, high, low, close;
};

// Cuts the series into runs of equal date codes, in bar order: codes A, A, B give the days {0, 1}
// and {2, 2}. The runs leave no gaps, so together they cover every bar.
std::vector<Day> SplitDays(const OHLCData& series) {
  const Bars b(series);
  Series dates;
  FillDates(series, dates);
  std::vector<Day> days;
  for (int i = 0; i < b.length; ++i) {
    // The empty test must come first: at bar 0 it keeps dates[i - 1] from being read.
    if (days.empty() || dates[i] != dates[i - 1]) {
      days.push_back({i, i, b.open[i], b.high[i], b.low[i], b.close[i]});
      continue;
    }
    Day& d = days.back();
    d.last = i;
    d.high = std::max(d.high, b.high[i]);
    d.low = std::min(d.low, b.low[i]);
    d.close = b.close[i];
  }
  return days;
}

enum class Field { Open, High, Low, Close };

double Pick(const Day& d, Field f) {
  switch (f) {
    case Field::Open: return d.open;
    case Field::High: return d.high;
    case Field::Low: return d.low;
    case Field::Close: return d.close;
  }
  return NO_VALUE;
}

// Where this is false the callers return before touching their outputs, which then keep their old
// size and contents.
bool Applies(const OHLCData& series) { return IsMinuteOrSecond(series) && series.GetLength() > 0; }

// Every bar gets a price of its own day (sameDay) or of the day before it.
void FillDayField(const OHLCData& series, Series& out, Field f, bool sameDay) {
  if (!Applies(series)) return;
  SizeTo(out, series.GetLength());
  const std::vector<Day> days = SplitDays(series);
  for (size_t d = 0; d < days.size(); ++d) {
    // Stays NO_VALUE for the first day when the day before is asked for.
    double value = NO_VALUE;
    if (sameDay) value = Pick(days[d], f);
    if (!sameDay && d > 0) value = Pick(days[d - 1], f);
    // last is inclusive while std::fill stops before its end, hence the + 1: a day {3, 5} fills
    // bars 3, 4 and 5.
    std::fill(out.begin() + days[d].first, out.begin() + days[d].last + 1, value);
  }
}

// The bar times as doubles, for the run helpers.
Series TimesOf(const OHLCData& series) {
  const std::vector<int32_t>& t = series.TimeVec();
  return Series(t.begin(), t.end());
}

template <class RunCalc>
void TimeWindow(const OHLCData& series, Series& out, int priceId, double from, double to) {
  // Sized and filled before the period check, so a series of another period yields NO_VALUE
  // throughout, unlike the day functions, which leave out alone. The max keeps a negative length
  // from turning into a huge unsigned size.
  out.assign(std::max(0, series.GetLength()), NO_VALUE);
  if (!IsMinuteOrSecond(series)) return;
  RunCalc().Calc(series.PriceVec(priceId), out, TimesOf(series), from, to);
}

}  // namespace

void BarDates::Calc(const OHLCData& series, Series& out) {
  if (!Applies(series)) return;
  FillDates(series, out);
}

void DayOpen::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Open, true); }
// Bars early in the day already carry the high of the whole day: highs 10, 12, 11 give 12 on all
// three. A new bar can thus change values of earlier bars of its day.
void DayHigh::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::High, true); }
void DayLow::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Low, true); }
void DayClose::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Close, true); }
// The day before is the previous one with bars in the series, not the previous calendar day, so
// gaps such as weekends are skipped.
void PrevDayOpen::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Open, false); }
void PrevDayHigh::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::High, false); }
void PrevDayLow::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Low, false); }
void PrevDayClose::Calc(const OHLCData& series, Series& out) { FillDayField(series, out, Field::Close, false); }

void BarsInDay::Calc(const OHLCData& series, Series& out) {
  if (!Applies(series)) return;
  SizeTo(out, series.GetLength());
  for (const Day& d : SplitDays(series)) {
    // Counts from 0, so a day's first bar gets 0 and its last the day's bar count less one.
    for (int i = d.first; i <= d.last; ++i) out[i] = i - d.first;
  }
}

void PrevDayOHLC::Calc(const OHLCData& series, Series& dates, Series& open, Series& high, Series& low,
                       Series& close) {
  if (!Applies(series)) return;
  // These are the dates of the bars themselves, not of the previous day whose prices stand beside
  // them.
  FillDates(series, dates);
  FillDayField(series, open, Field::Open, false);
  FillDayField(series, high, Field::High, false);
  FillDayField(series, low, Field::Low, false);
  FillDayField(series, close, Field::Close, false);
}

void TimeWindowOpen::Calc(const OHLCData& series, Series& out, double from, double to) {
  TimeWindow<RunFirst>(series, out, OPEN, from, to);
}
void TimeWindowHigh::Calc(const OHLCData& series, Series& out, double from, double to) {
  TimeWindow<RunHighest>(series, out, HIGH, from, to);
}
void TimeWindowLow::Calc(const OHLCData& series, Series& out, double from, double to) {
  TimeWindow<RunLowest>(series, out, LOW, from, to);
}
void TimeWindowClose::Calc(const OHLCData& series, Series& out, double from, double to) {
  TimeWindow<RunLast>(series, out, CLOSE, from, to);
}

}  // namespace QN2Func
}  // namespace QN2
