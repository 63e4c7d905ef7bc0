// The fill-each-time time line: building it from the series, merging new
// bars' times in, and filling each series to it.
#include "Cvt4FXEachTime.h"

#include <algorithm>
#include <cstddef>

#include "zb_log/ZBLog.h"

namespace scrchart {

namespace {

TimeLineEntry EntryOf(const _ST_DODPB& bar) {
  return {static_cast<int>(bar.dValue[PRICE_DATE]), static_cast<int>(bar.dValue[PRICE_TIME])};
}

// The bar's time cut for the line and written back into the bar.
TimeLineEntry CutEntry(_ST_DODPB* bar, int periodType) {
  // The cut time goes back into the bar because FillOnTimeLine compares bars with entries: left at
  // 93045, the bar would read as later than its entry 93000 and get a flat bar before it.
  bar->dValue[PRICE_TIME] = TimeLineTime(periodType, static_cast<int>(bar->dValue[PRICE_TIME]));
  return EntryOf(*bar);
}

// The bar's key merged into the line from `*at` on: inserted before the
// first later entry, skipped at an equal one, appended past the end; the
// search goes on after it.
void MergeEntry(CFXTimeLine* line, const TimeLineEntry& key, size_t* at, int periodType) {
  std::vector<TimeLineEntry>& e = line->entries;
  while (*at < e.size()) {
    const int order = CompareOnTimeLine(periodType, key, e[*at]);
    if (order < 0) {
      e.insert(e.begin() + static_cast<std::ptrdiff_t>(*at), key);
      ++*at;
      return;
    }
    if (order == 0) {
      ++*at;
      return;
    }
    ++*at;
  }
  // The position then names the appended entry itself, so a following bar with the same key is
  // skipped, not appended again.
  e.push_back(key);
  *at = e.size() - 1;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

// Drops the seconds, so 93045 becomes 93000; hour bars keep their minutes here and are matched by
// the hour in CompareOnTimeLine.
int TimeLineTime(int periodType, int time) {
  if (periodType >= 0 && periodType <= 2) return time / 100 * 100;
  return 0;
}

// A result of 0 means the same period, not equal fields: for months 1240115 and 1240131 both
// reduce to 12401, and for hours 93000 and 95900 both reduce to 9.
int CompareOnTimeLine(int periodType, const TimeLineEntry& a, const TimeLineEntry& b) {
  if (periodType == 5) return Sign(a.date / 100 - b.date / 100);
  if (a.date != b.date) return Sign(a.date - b.date);
  if (periodType == 3 || periodType == 4) return 0;
  if (periodType == 2) return Sign(a.time / 10000 - b.time / 10000);
  return Sign(a.time - b.time);
}

// All four prices take `close`, which is 0 when the caller has no bar before the entry.
_ST_DODPB FlatBar(const TimeLineEntry& entry, double close) {
  _ST_DODPB bar;
  bar.dwFlag = PB_PLACEHOLDER | PB_REPAIRED;
  bar.dwWord1 = 0;
  bar.dwAvgFlag = 1;
  bar.dValue[PRICE_DATE] = entry.date;
  bar.dValue[PRICE_TIME] = entry.time;
  for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) bar.dValue[at] = close;
  return bar;
}

void BuildTimeLine(CFXTimeLine* line, std::vector<std::vector<_ST_DODPB>*>& series, int periodType) {
  if (!line) return;
  line->entries.clear();
  // The series that starts first; the earlier one on a tie.
  std::vector<_ST_DODPB>* base = nullptr;
  // Period type 0 makes this compare the whole date and time, whatever the chart's own period.
  for (std::vector<_ST_DODPB>* bars : series)
    if (bars && !bars->empty() &&
        (!base || CompareOnTimeLine(0, EntryOf(bars->front()), EntryOf(base->front())) < 0))
      base = bars;
  if (!base) return;
  for (const _ST_DODPB& bar : *base)
    line->entries.push_back({static_cast<int>(bar.dValue[PRICE_DATE]),
                             TimeLineTime(periodType, static_cast<int>(bar.dValue[PRICE_TIME]))});
  for (std::vector<_ST_DODPB>* bars : series) {
    if (!bars || bars == base) continue;
    // Each series searches from the start of the line, but never backwards, so its bars must be in
    // ascending order.
    size_t at = 0;
    for (_ST_DODPB& bar : *bars) MergeEntry(line, CutEntry(&bar, periodType), &at, periodType);
  }
}

void MergeNewTimes(CFXTimeLine* line, std::vector<std::vector<_ST_DODPB>*>& series, int periodType) {
  if (!line || line->entries.empty()) return;
  const size_t last = line->entries.size() - 1;
  // Counts only the series with data; the numbers passed to FillOnTimeLine must follow the same
  // count.
  size_t number = 0;
  for (std::vector<_ST_DODPB>* bars : series) {
    if (!bars || bars->empty()) continue;
    const int saved = number < line->seriesEnd.size() ? line->seriesEnd[number] : 0;
    ++number;
    // Taken before the loop, so entries appended by one series do not move the starting point of
    // the next, whose times may fall between them.
    size_t at = last;
    for (size_t i = static_cast<size_t>(std::max(0, saved)); i < bars->size(); ++i)
      MergeEntry(line, CutEntry(&(*bars)[i], periodType), &at, periodType);
  }
}

// Walks line and bars side by side: entries 90000, 90100 and 90200 against bars at 90000 and 90200
// put a flat bar at 90100 with the close of 90000.
void FillOnTimeLine(CFXTimeLine* line, std::vector<_ST_DODPB>* bars, int periodType, int start, int seriesNumber) {
  if (!line || !bars) return;
  size_t t = start < 0 ? 0 : static_cast<size_t>(start);
  size_t i = 0;
  if (start >= 0 && seriesNumber >= 0 && static_cast<size_t>(seriesNumber) < line->seriesEnd.size())
    i = static_cast<size_t>(std::max(0, line->seriesEnd[static_cast<size_t>(seriesNumber)]));
  WriteLog(0, "Cvt4FXEachTime", "CCSHM4FXEachTime::FillEmptyDataOnTimeline", __LINE__,
           "[Time line index on fill each other] pncLastTiIdx:(%d), nTiIdx:(%d)", start, static_cast<int>(t));
  std::vector<_ST_DODPB> copy = *bars;
  // The close of the bar just before a position, or 0 at the front of the series.
  auto closeBefore = [&](size_t at) { return at > 0 && at <= copy.size() ? copy[at - 1].dValue[PRICE_CLOSE] : 0.0; };
  for (; t < line->entries.size(); ++t) {
    const TimeLineEntry& entry = line->entries[t];
    while (i < copy.size() && CompareOnTimeLine(periodType, EntryOf(copy[i]), entry) < 0) ++i;
    if (i >= copy.size()) {
      copy.push_back(FlatBar(entry, closeBefore(copy.size())));
      i = copy.size();
    } else if (CompareOnTimeLine(periodType, EntryOf(copy[i]), entry) > 0) {
      copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(i), FlatBar(entry, closeBefore(i)));
      // Steps over the new flat bar, so the same later bar is compared with the next entry.
      ++i;
    } else {
      ++i;
    }
  }
  *bars = std::move(copy);
  if (seriesNumber >= 0) {
    if (line->seriesEnd.size() <= static_cast<size_t>(seriesNumber)) line->seriesEnd.resize(seriesNumber + 1, 0);
    // MergeNewTimes and the next fill start from this index; an empty series stores -1, which both
    // read as 0.
    line->seriesEnd[static_cast<size_t>(seriesNumber)] = static_cast<int>(bars->size()) - 1;
  }
}

}  // namespace scrchart
