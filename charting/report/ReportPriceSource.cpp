/*
 * Answers the report's price questions from one series of bars: which bar holds a moment, what its
 * prices are, which date follows, and how high and low prices went while a trade was open. The
 * constructor takes pointers into the series' vectors and refuses input without bars. Date and
 * time texts become time values, and the bar searches end in FindBarAt, which remembers its last
 * hit between calls although it is const. Both ways of asking for a trade's range turn the two
 * fills into times and meet in RangeBetween, which uses Bar to decide which part of the fill bars'
 * paths the trade saw.
 */
#include "OHLCData.h"

#include "ReportInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportMessages.h"

// Where in a bar a fill lies: 0 open; 1 open up to the high, 2 high down
// to the low, 3 low up to the close (the high-first path); 4 open down to
// the low, 5 low up to the high, 6 high down to the close (the low-first
// path); 7 close; 8 not given.
struct CReportPriceSource::Bar {
  double open, high, low, close;
  // The path is taken to visit first whichever extreme lies nearer the open; equal distances count
  // as high first. With open 10, high 14 and low 9 the distances are 4 and 1, so the low comes
  // first.
  bool LowFirst() const {
    const double toLow = open > low ? open - low : low - open;
    const double toHigh = open > high ? open - high : high - open;
    return DblLess(toLow, toHigh);
  }
  // A code 8 placed on the bar's path from its price (exact compares).
  int Classify(int code, double price) const {
    if (code != 8) return code;
    if (price == open) return 0;
    // A price on two legs gets the earlier one, so the last leg (3 or 6) only ever comes from a
    // given code. With open 10, low 9 and high 14, a price of 9.5 gives 4 and 12 gives 5.
    if (LowFirst()) {
      if (price < open && price >= low) return 4;
      if (price > low && price <= high) return 5;
    } else {
      if (price > open && price <= high) return 1;
      if (price >= low && price < high) return 2;
    }
    // The price lies outside the bar's range, so the code stays 8 and the range cases below match
    // nothing for it.
    return 8;
  }
};

namespace {

// Whether the report reads the texts as a date-time, with their time as
// seconds since 1970 when it does; all-digit texts are read once, without
// making the date-time.
bool ReadFill(const char* date, const char* time, int32_t& seconds) {
  // Plain digits that form no valid date-time are refused here, without a second try through the
  // environment's parser.
  if (int f[6]; ReadPlainDateTime(date, time, f)) {
    if (!IsValidDateTime(f)) return false;
    seconds = PlainTimeValue(f);
    return true;
  }
  COleDateTime unused;
  if (!GetReportEnv()->ParseDateTime(unused, date, time)) return false;
  seconds = ToTimeValue(date, time);
  return true;
}

// ReadFill of the local texts of a moment, mostly without writing them.
bool ReadMoment(int32_t moment, int32_t& seconds) {
  // A negative answer means the shortcut could not decide, and the texts are then written and
  // read; 1 means a valid time, 0 a refused one.
  if (const int read = ReadBackPlainTime(moment, seconds); read >= 0) return read == 1;
  char date[9], time[7];
  TimeValueToTexts(moment, date, time);
  return ReadFill(date, time, seconds);
}

void Stamp(CDateText& date, CTimeText& time, int32_t barTime) {
  date.Set(barTime);
  time.Set(barTime);
}

// One buffer shared by all price sources: the text GetNextBarDate returns lasts only until its
// next successful call, so callers must use or copy it before then.
char g_nextBarDate[9];

}  // namespace

CReportPriceSource::CReportPriceSource(const CReportInput* input) : input_(input) {
  // A null input also ends here, which is why the message below tests the pointer again before
  // asking for code and title.
  if (!input_ || !input_->GetSeries() || input_->GetSeries()->GetALength() <= 0) {
    CString text, noBars;
    GetReportEnv()->GetMessage(noBars, rptmsg::kNoBars);
    text.Format("%s(%s)%s", input_ ? input_->GetSymbolCode() : CString(), input_ ? input_->GetSymbolTitle() : CString(),
                noBars);
    // Thrown as a pointer, so a handler has to catch a pointer type.
    throw new CCreateException(text);
  }
  const QN2::OHLCData& series = Series();
  // These point at the series' own vectors, so the series must outlive this object.
  times_ = &series.TimeVec();
  open_ = &series.PriceVec(QN2::OPEN);
  high_ = &series.PriceVec(QN2::HIGH);
  low_ = &series.PriceVec(QN2::LOW);
  close_ = &series.PriceVec(QN2::CLOSE);
  // The time vector can be longer than the bars that have prices, so the smaller count decides:
  // 100 bars with 120 times give a last index of 99.
  lastIndex_ = std::min<int>(series.GetALength(), static_cast<int>(times_->size())) - 1;
  // The length of the shortest of the five vectors; an index below it can be read from each of
  // them without a check.
  std::size_t held = times_->size();
  for (const std::vector<double>* v : {open_, high_, low_, close_}) held = std::min(held, v->size());
  heldBars_ = held;
}

CReportPriceSource::~CReportPriceSource() = default;

const QN2::OHLCData& CReportPriceSource::Series() const { return *input_->GetSeries(); }

int CReportPriceSource::GetLastIndex() const { return lastIndex_; }

// The getters use at(), so an index past the end raises std::out_of_range; so does a negative one,
// which becomes a huge unsigned value.
int32_t CReportPriceSource::GetBarTime(int i) const { return times_->at(static_cast<std::size_t>(i)); }
double CReportPriceSource::GetOpen(int i) const { return open_->at(static_cast<std::size_t>(i)); }
double CReportPriceSource::GetHigh(int i) const { return high_->at(static_cast<std::size_t>(i)); }
double CReportPriceSource::GetLow(int i) const { return low_->at(static_cast<std::size_t>(i)); }
double CReportPriceSource::GetClose(int i) const { return close_->at(static_cast<std::size_t>(i)); }

CReportPriceSource::Bar CReportPriceSource::CheckedBar(int i) const {
  return Bar{GetOpen(i), GetHigh(i), GetLow(i), GetClose(i)};
}

int CReportPriceSource::FindBar(const char* date, const char* time) const {
  if (GetLastIndex() < 0) return -1;
  return FindBarAt(ToTimeValue(date, time));
}

// The last bar whose time is not after the target, or -1 when the target is negative or before the
// first bar. With times 100, 200 and 300, a target of 250 gives 1 and 99 gives -1.
int CReportPriceSource::FindBarAt(int32_t target) const {
  int hi = lastIndex_;
  if (hi < 0 || target < 0) return -1;
  const std::vector<int32_t>& times = *times_;
  // The scan for strictly rising times is repeated only when the last index changes. The hint is
  // dropped with it, as it may point past the new end.
  if (orderedLast_ != hi) {
    ordered_ = true;
    for (int i = 0; i < hi && ordered_; ++i) ordered_ = times[static_cast<std::size_t>(i)] < times[static_cast<std::size_t>(i) + 1];
    orderedLast_ = hi;
    hint_ = -1;
  }
  if (ordered_) {
    // Rising times: the bar is the one before the first later time. The
    // hint (-1 or a bar) and the bar after it are tried first; when the
    // hint's time is later than the target, so are the times after it.
    const auto at = [&](int i) { return times[static_cast<std::size_t>(i)]; };
    const int h = hint_;
    if (h >= 0 && at(h) <= target) {
      // Testing for the last bar first keeps the reads of the bars after the hint within the
      // range.
      if (h == hi || at(h + 1) > target) return h;
      if (h + 1 == hi || at(h + 2) > target) return hint_ = h + 1;
    } else if (h < 0 && at(0) <= target && (hi == 0 || at(1) > target)) {
      return hint_ = 0;
    }
    // A target before the first bar gives -1 here and leaves the old hint in place.
    const auto later = std::upper_bound(times.begin(), times.begin() + hi + 1, target);
    const int i = static_cast<int>(later - times.begin()) - 1;
    if (i >= 0) hint_ = i;
    return i;
  }
  // For times that repeat or fall back, plain halving returns the first equal time it meets, not
  // necessarily the last: 100, 200, 200, 300 with target 200 gives index 1.
  int lo = 0, result = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int32_t t = times[static_cast<std::size_t>(mid)];
    if (target == t) return mid;
    if (target > t) {
      result = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return result;
}

int CReportPriceSource::FindBar(const COleDateTime& moment) const {
  return FindBar(moment.Format("%Y%m%d"), moment.Format("%H%M%S"));
}

// The price of the bar in force on a date; a date without a bar takes the one before it. The
// output is 0 whenever the result is FALSE, including for an unknown kind.
BOOL CReportPriceSource::GetPriceAt(int kind, const char* date, double& out) const {
  out = 0.0;
  char day[9] = {};
  std::snprintf(day, sizeof day, "%s", date ? date : "");
  // Minute bars are searched from the following midnight, so that the day's last bar is found
  // rather than its first. A bar stamped exactly at that midnight still counts to the day.
  if (GetPeriodType() == QN2::Minute) {
    char next[9];
    if (!AddDaysToDateText(day, 1, next)) return FALSE;
    std::memcpy(day, next, sizeof day);
  }
  const int i = FindBar(day, "000000");
  if (i < 0) return FALSE;
  switch (kind) {
    case 0: out = GetOpen(i); return TRUE;
    case 1: out = GetHigh(i); return TRUE;
    case 2: out = GetLow(i); return TRUE;
    case 3: out = GetClose(i); return TRUE;
    default: return FALSE;
  }
}

int CReportPriceSource::CountBars(const char* date1, const char* time1, const char* date2, const char* time2) const {
  const int first = FindBar(date1, time1);
  const int second = FindBar(date2, time2);
  if (first < 0 || second < 0) return -1;
  // Both ends count, so two moments in the same bar give 1, and bars 3 and 7 give 5. The first
  // moment is expected not to be the later one.
  return second - first + 1;
}

BOOL CReportPriceSource::GetLastBarTime(COleDateTime& out) const {
  const int last = GetLastIndex();
  if (last < 0) return FALSE;
  out = LocalDateTime(GetBarTime(last));
  return TRUE;
}

BOOL CReportPriceSource::GetLastCloseValue(double& out) const {
  out = 0.0;
  const int last = GetLastIndex();
  if (last < 0) return FALSE;
  out = GetClose(last);
  return TRUE;
}

// The search starts from midnight of the date, so in a series with several bars a day the answer
// can be the same date again.
const char* CReportPriceSource::GetNextBarDate(const char* date) const {
  const int i = FindBar(date, "000000");
  // The series' bar times run on to its future slots; past them, and where a
  // slot holds no later time, there is no next bar.
  const std::vector<int32_t>& times = *times_;
  // A date before the first bar gives -1 from the search, hence slot 0: the first bar is then the
  // next one.
  const std::size_t next = static_cast<std::size_t>(i + 1);
  if (next >= times.size()) return nullptr;
  if (i >= 0 && times[next] <= times[static_cast<std::size_t>(i)]) return nullptr;
  char text[9];
  TimeValueToTexts(times[next], text, nullptr);
  std::memcpy(g_nextBarDate, text, sizeof g_nextBarDate);
  return g_nextBarDate;
}

int32_t CReportPriceSource::GetPeriodType() const { return Series().GetPeriodType(); }

BOOL CReportPriceSource::GetPriceRange(const CTradeFills& fills, CPriceRange& range) const {
  int entryBar, exitBar;
  return GetPriceRange(fills, range, entryBar, exitBar);
}

BOOL CReportPriceSource::GetPriceRange(const CTradeFills& fills, CPriceRange& range, int& entryBar,
                                       int& exitBar) const {
  int32_t entryTime = -1, exitTime = -1;
  // Both fills must be readable before anything is written; on FALSE the range and the bar indexes
  // are as the caller left them.
  if (!ReadFill(fills.entryDate, fills.entryTime, entryTime) || !ReadFill(fills.exitDate, fills.exitTime, exitTime)) {
    return FALSE;
  }
  return RangeBetween(entryTime, exitTime, fills, range, entryBar, exitBar);
}

// Takes the fill times from the moments; of the fills only the prices and positions are used, not
// their texts.
BOOL CReportPriceSource::GetPriceRangeAt(int32_t entryMoment, int32_t exitMoment, const CTradeFills& fills,
                                         CPriceRange& range, int& entryBar, int& exitBar) const {
  int32_t entryTime = -1, exitTime = -1;
  if (!ReadMoment(entryMoment, entryTime) || !ReadMoment(exitMoment, exitTime)) return FALSE;
  return RangeBetween(entryTime, exitTime, fills, range, entryBar, exitBar);
}

// The range is input as well as output: figures passed in remain where no case applies, and later
// bars only widen what is there. If a fill has no bar, nothing is written.
BOOL CReportPriceSource::RangeBetween(int32_t entryTime, int32_t exitTime, const CTradeFills& fills,
                                      CPriceRange& range, int& entryBar, int& exitBar) const {
  const int e = FindBarAt(entryTime);
  const int x = FindBarAt(exitTime);
  if (e < 0 || x < 0) return FALSE;
  entryBar = e;
  exitBar = x;
  // The bars read straight from the series where every vector holds them;
  // otherwise through the checked reads, which raise the range error.
  const std::vector<int32_t>& times = *times_;
  const bool direct = static_cast<std::size_t>(std::max(e, x)) < heldBars_;
  auto barAt = [&](int i) {
    if (!direct) return CheckedBar(i);
    const std::size_t k = static_cast<std::size_t>(i);
    return Bar{(*open_)[k], (*high_)[k], (*low_)[k], (*close_)[k]};
  };
  auto timeAt = [&](int i) { return direct ? times[static_cast<std::size_t>(i)] : GetBarTime(i); };
  // The bar times of the high and the low; their texts are written once, at
  // the end, from the last bar that set each.
  struct Mark {
    bool set = false;
    int32_t time = 0;
    void At(int32_t t) {
      set = true;
      time = t;
    }
  } highAt, lowAt;
  auto stamp = [&] {
    if (highAt.set) Stamp(range.highDate, range.highTime, highAt.time);
    if (lowAt.set) Stamp(range.lowDate, range.lowTime, lowAt.time);
  };
  // Replaces both figures and marks them with this bar's time, where the later bars otherwise move
  // one side at a time.
  auto setBoth = [&](int i, double high, double low) {
    range.high = high;
    range.low = low;
    highAt.At(timeAt(i));
    lowAt.At(timeAt(i));
  };
  const double pe = fills.entryPrice, px = fills.exitPrice;

  // With both fills in one bar, only the stretch of its path between them counts. Pairs not
  // listed, such as an exit at the open after an entry further along, keep the figures passed in
  // but still get this bar's time.
  if (e == x) {
    const Bar b = barAt(e);
    const int ce = b.Classify(fills.entryFillPosition, pe);
    const int cx = b.Classify(fills.exitFillPosition, px);
    double high = range.high, low = range.low;
    auto is = [](int c, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), c) != set.end(); };
    if (ce == 7) {
      high = low = b.close;
    } else if (b.LowFirst()) {
      // Both fills are on the fall from open to low, so the entry is the high and the exit the
      // low: fills at 9.5 and 8.5 give exactly those.
      if ((ce == 0 || ce == 4) && is(cx, {0, 4}) && !(ce == 4 && cx == 0)) {
        high = pe, low = px;
      } else if ((ce == 0 || ce == 4) && cx == 5) {
        high = std::max(pe, px), low = b.low;
      } else if ((ce == 0 || ce == 4) && is(cx, {6, 7})) {
        high = b.high, low = b.low;
      } else if (ce == 5 && cx == 5) {
        high = px, low = pe;
      } else if (ce == 5 && is(cx, {6, 7})) {
        // The low was passed before the entry and does not count, but the high lies between the
        // fills.
        high = b.high, low = std::min(pe, px);
      } else if (ce == 6 && is(cx, {6, 7})) {
        high = pe, low = px;
      }
    } else {
      // The same cases mirrored for a path that rises to the high first.
      if ((ce == 0 || ce == 1) && is(cx, {0, 1}) && !(ce == 1 && cx == 0)) {
        high = px, low = pe;
      } else if (ce == 0 && cx == 2) {
        high = b.high, low = std::min(b.open, px);
      } else if (ce == 1 && cx == 2) {
        high = b.high, low = std::min(pe, px);
      } else if ((ce == 0 || ce == 1) && is(cx, {3, 7})) {
        high = b.high, low = b.low;
      } else if (ce == 2 && cx == 2) {
        high = pe, low = px;
      } else if (ce == 2 && is(cx, {3, 7})) {
        high = std::max(pe, px), low = b.low;
      } else if (ce == 3 && is(cx, {3, 7})) {
        high = px, low = pe;
      }
    }
    setBoth(e, high, low);
    stamp();
    return TRUE;
  }

  for (int i = e; i <= x; ++i) {
    const int32_t t = timeAt(i);
    if (t > exitTime) break;
    // The search gives the bar at or before the entry, so a bar stamped earlier than the entry is
    // left out. With bars at 900, 960 and 1020 and an entry at 930, counting starts at 960.
    if (t < entryTime) continue;
    const Bar b = barAt(i);
    if (i == e) {
      // The entry bar counts from the fill to its close. On a low-first bar with high 14 and close
      // 11, an entry at 12 on the rise gives high 14 and low 11, since the bar's low came before
      // it.
      const int c = b.Classify(fills.entryFillPosition, pe);
      double high = range.high, low = range.low;
      if (b.LowFirst()) {
        if (c == 0 || c == 4) high = b.high, low = b.low;
        else if (c == 5) high = b.high, low = std::min(pe, b.close);
        else if (c == 6 || c == 7) high = pe, low = b.close;
      } else {
        if (c == 0 || c == 1) high = b.high, low = b.low;
        else if (c == 2) high = std::max(b.close, pe), low = b.low;
        else if (c == 3 || c == 7) high = b.close, low = pe;
      }
      setBoth(i, high, low);
    } else if (i == x) {
      // The exit bar counts from its open to the fill. On a high-first bar with open 10 and high
      // 11, an exit at 8 on the fall gives high 11 and low 8; at 10.5 the low is the open, 10.
      const int c = b.Classify(fills.exitFillPosition, px);
      // Cleared when the exit has no place on the path, so that the zeros below never reach the
      // range.
      bool any = true;
      double high = 0, low = 0;
      if (b.LowFirst()) {
        if (c == 0 || c == 4) high = b.open, low = px;
        else if (c == 5) high = std::max(px, b.open), low = b.low;
        else if (c == 6 || c == 7) high = b.high, low = b.low;
        else any = false;
      } else {
        if (c == 0 || c == 1) high = px, low = b.open;
        else if (c == 2) high = b.high, low = std::min(b.open, px);
        else if (c == 3 || c == 7) high = b.high, low = b.low;
        else any = false;
      }
      // Only a greater high moves the mark, so of equal highs the earliest bar keeps its time.
      if (any && DblGreater(high, range.high)) {
        range.high = high;
        highAt.At(t);
      }
      if (any && DblLess(low, range.low)) {
        range.low = low;
        lowAt.At(t);
      }
    } else if (DblIsZero(range.high) || DblIsZero(range.low)) {
      // A zero high or low counts as not set yet. This happens when the entry bar was left out and
      // the caller passed an empty range: the first full bar then supplies both figures.
      setBoth(i, b.high, b.low);
    } else {
      if (DblGreater(b.high, range.high)) {
        range.high = b.high;
        highAt.At(t);
      }
      if (DblLess(b.low, range.low)) {
        range.low = b.low;
        lowAt.At(t);
      }
    }
  }
  // A side that no bar has set keeps the date and time the caller passed in.
  stamp();
  return TRUE;
}
