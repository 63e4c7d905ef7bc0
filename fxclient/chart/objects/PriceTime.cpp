// The price object's conversions between bar indices and dates and times,
// inside the data from the bars and outside by the period code and length.
#include <tuple>

#include "DateHelpers.h"
#include "PriceBar.h"

namespace {

// The date helpers split the stored number as it is, so Year gives 124 for 1240315. That is enough
// for comparing two dates, but not for display.
int Day(double date) { return static_cast<int>(date) % 100; }
int Month(double date) { return static_cast<int>(date) / 100 % 100; }
int Year(double date) { return static_cast<int>(date) / 10000; }
int DateOf(const _ST_DODPB& bar) { return static_cast<int>(bar.dValue[PRICE_DATE]); }
int TimeOf(const _ST_DODPB& bar) { return static_cast<int>(bar.dValue[PRICE_TIME]); }
// The tick's sequence number sits above the low eight flag bits of dwFlag: 0x0501 >> 8 gives 5. It
// tells apart ticks with the same date and time.
int SequenceOf(const _ST_DODPB& bar) { return static_cast<int>(bar.dwFlag >> 8); }

// Every `step`-th value counts, the step chosen by the period length.
bool OnStep(int value, int length, int small, int middle, int large) {
  // With steps of 5, 15 and 60, a length of 3 marks each multiple of 5, a length of 10 each
  // multiple of 15, and a length of 30 just the value 0 of a minute or second.
  const int step = length <= 3 ? small : length <= 10 ? middle : large;
  return value % step == 0;
}

}  // namespace

// Inside the data the bar itself supplies the answer; outside, GetO2T4Tick works it out from the
// two end bars and the period length. On a result of 0 the outputs keep their old values. For
// types other than 0 the sequence is not set at all.
int CDOPriceBar::ConvertI2T(CIWnd* gate, double& date, double& time, int& sequence, int bar) {
  const _ST_DODPB* first = Bar(0);
  const _ST_DODPB* last = Bar(GetDataSize() - 1);
  // Besides serving this method, the test guards ConvertI2Tnt, which dereferences the first and
  // last bar without checking. Empty data must be turned away here.
  if (!first || !last) return 0;
  if (m_stPrice.nTimeType != 0) return ConvertI2Tnt(gate, date, time, bar);
  if (const _ST_DODPB* inside = Bar(bar)) {
    date = inside->dValue[PRICE_DATE];
    time = inside->dValue[PRICE_TIME];
    sequence = SequenceOf(*inside);
    return 1;
  }
  int d = 0, t = 0, seq = 0;
  const int result = GetO2T4Tick(DateOf(*first), TimeOf(*first), SequenceOf(*first), DateOf(*last), TimeOf(*last),
                                 SequenceOf(*last), bar, GetDataSize(), d, t, seq, m_stPrice.nTimeGap);
  if (result) {
    date = d;
    time = t;
    sequence = seq;
  }
  return result;
}

int CDOPriceBar::ConvertI2Tnt(CIWnd*, double& date, double& time, int bar) {
  if (const _ST_DODPB* inside = Bar(bar)) {
    date = inside->dValue[PRICE_DATE];
    time = inside->dValue[PRICE_TIME];
    return 1;
  }
  const _ST_DODPB& first = *Bar(0);
  const _ST_DODPB& last = *Bar(GetDataSize() - 1);
  int d = 0, t = 0;
  const int result = GetO2T4Rest(DateOf(first), TimeOf(first), DateOf(last), TimeOf(last), bar, GetDataSize(), d, t,
                                 m_stPrice.nTimeType, m_stPrice.nTimeGap);
  if (result) {
    date = d;
    time = t;
  }
  return result;
}

// The way back from a tick's date, time and sequence to an index. GetT2O4Tick first decides the
// case through valid: 0 is a failure that leaves bar alone, 1 means its return value is the index,
// and anything else means the bars are searched here.
int CDOPriceBar::ConvertT2I(CIWnd* gate, double date, double time, int sequence, int& bar) {
  const _ST_DODPB* first = Bar(0);
  const _ST_DODPB* last = Bar(GetDataSize() - 1);
  if (!first || !last) return 0;
  if (m_stPrice.nTimeType != 0) return ConvertT2Int(gate, date, time, bar);
  const int d = static_cast<int>(date), t = static_cast<int>(time);
  int valid = -1, sub = 0;
  const int outside = GetT2O4Tick(DateOf(*first), TimeOf(*first), SequenceOf(*first), DateOf(*last), TimeOf(*last),
                                  SequenceOf(*last), d, t, sequence, m_stPrice.nTimeGap, GetDataSize(), valid, sub);
  if (valid == 0) return 0;
  if (valid == 1) {
    bar = outside;
    return 1;
  }
  // Inside: the same tick, or the one before the first tick that precedes it.
  const auto key = [](int dd, int tt, int ss) { return std::tuple(dd, tt, ss); };
  // Tuples compare part by part, so date comes first, then time, then sequence: (1240315, 93000,
  // 2) lies before (1240315, 93000, 3).
  const auto target = key(d, t, sequence);
  for (int i = GetDataSize() - 1; i >= 0; --i) {
    const _ST_DODPB& b = m_stPrice.arrBars[i];
    const auto here = key(DateOf(b), TimeOf(b), SequenceOf(b));
    if (here == target) {
      bar = i;
      return 1;
    }
    if (here < target) {
      bar = i - 1;
      return 1;
    }
  }
  bar = GetDataSize();
  return 1;
}

// Expects data to be present, which ConvertT2I has checked before calling. The search runs from
// the newest bar back, so it finds the latest bar that does not lie after the given time.
int CDOPriceBar::ConvertT2Int(CIWnd*, double date, double time, int& bar) {
  const _ST_DODPB& first = *Bar(0);
  const _ST_DODPB& last = *Bar(GetDataSize() - 1);
  const int d = static_cast<int>(date), t = static_cast<int>(time);
  const int type = m_stPrice.nTimeType;
  int valid = -1, sub = 0;
  const int outside = GetT2O4Rest(DateOf(first), TimeOf(first), DateOf(last), TimeOf(last), d, t, type,
                                  m_stPrice.nTimeGap, GetDataSize(), valid, sub);
  if (valid == 0) return 0;
  if (valid == 1) {
    bar = outside;
    return 1;
  }
  for (int i = GetDataSize() - 1; i >= 0; --i) {
    const _ST_DODPB& b = m_stPrice.arrBars[i];
    // Types 3 to 6 compare dates alone: with bars on 1240311 and 1240318, the date 1240315 finds
    // the first. The others also compare the time without its seconds, so a bar at 93045 matches
    // 93010, as both give 930.
    const bool found = type >= 3 && type <= 6
                           ? DateOf(b) <= d
                           : DateOf(b) < d || (DateOf(b) == d && TimeOf(b) / 100 <= t / 100);
    if (found) {
      bar = i;
      return 1;
    }
  }
  bar = GetDataSize();
  return 1;
}

// Tells whether the time axis gets a label at this bar, by comparing it with the bar before. date,
// time and sequence are filled as in ConvertI2T even when the answer is 0.
int CDOPriceBar::CanPrintAxis(CIWnd* gate, double& date, double& time, int& sequence, int bar) {
  if (!ConvertI2T(gate, date, time, sequence, bar)) return 0;
  double prevDate = 0, prevTime = 0;
  int prevSequence = 0;
  // The first bar, and one whose predecessor cannot be converted, gets a label because there is
  // nothing to compare it with.
  if (bar == 0 || !ConvertI2T(gate, prevDate, prevTime, prevSequence, bar - 1)) return 1;
  const int length = m_stPrice.nTimeGap;
  const int t = static_cast<int>(time);
  switch (m_stPrice.nTimeType) {
    case 0:
    case 1:
    case 2:
      // A new day gets a label whatever the time. The month and year tests are needed because the
      // day number falls at a month's end: from 1240131 to 1240201 it goes from 31 to 1, and only
      // the month has grown.
      if (Year(prevDate) < Year(date) || Month(prevDate) < Month(date) || Day(prevDate) < Day(date)) return 1;
      if (m_stPrice.nTimeType == 0) return OnStep(t % 100, length, 5, 15, 60) ? 1 : 0;
      if (m_stPrice.nTimeType == 1) return OnStep(t / 100 % 100, length, 5, 15, 60) ? 1 : 0;
      // Hours run to 23, so with the large step of 24 just hour 0 passes.
      return OnStep(t / 10000, length, 4, 8, 24) ? 1 : 0;
    case 3:
    case 4:
      if (Year(prevDate) < Year(date)) return 1;
      if (Year(prevDate) == Year(date) && Month(prevDate) < Month(date)) return 1;
      return Day(prevDate) < Day(date) ? 1 : 0;
    // Type 5, the month period, gets a label where the year changes.
    case 5: return Year(prevDate) < Year(date) ? 1 : 0;
    default: return 0;
  }
}

int CDOPriceBar::FindPreDay(CIWnd*, int& bar, int from, int) {
  const _ST_DODPB* start = Bar(from);
  if (!start) return 0;
  const int date = DateOf(*start);
  for (int i = GetDataSize() - 1; i >= 0; --i)
    if (DateOf(m_stPrice.arrBars[i]) != date) {
      bar = i;
      return 1;
    }
  return 0;
}
