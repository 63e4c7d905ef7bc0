// The shared x axis of slots: its build from the loaded series, the
// per-slot boundary flags, the visible spans and the lookups of a time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "OHLCData.h"
#include "QNChartUtil.h"
#include "QNMainProp.h"

namespace {

constexpr time_t kWeek = 604800, kDay = 86400;

tm Local(time_t t) { return ChartLocalTime(t); }

time_t MakeLocal(tm when) {
  // With -1 mktime works out daylight saving for the date itself; a flag carried over from another
  // date could shift the result by an hour.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

time_t LocalDate(int year, int month, int day) {
  tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  return MakeLocal(when);
}

// The month of t moved by n (1-based months, one wrap as the axis steps do).
time_t AddMonths(time_t t, int n) {
  tm when = Local(t);
  // Month 11 moved by 3 is 14, which becomes month 2 of the next year. Multiples of 12 need their
  // own branch, as the remainder 0 is no month: 24 becomes month 12 of the next year.
  int month = when.tm_mon + 1 + n;
  if (month > 12) {
    if (month % 12 != 0) {
      when.tm_year += month / 12;
      month %= 12;
    } else {
      when.tm_year += month / 12 - 1;
      month = 12;
    }
  }
  when.tm_mon = month - 1;
  return MakeLocal(when);
}

// Takes steps of one month, which is what PrevAxisTime asks for: January less 1 is month 0 and
// becomes December of the year before.
time_t SubMonths(time_t t, int n) {
  tm when = Local(t);
  int month = when.tm_mon + 1 - n;
  if (month <= 0) {
    when.tm_year -= 1;
    month = 12;
  }
  when.tm_mon = month - 1;
  return MakeLocal(when);
}

time_t EndOfDay(time_t t) {
  tm when = Local(t);
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 59;
  return MakeLocal(when);
}

// Keeps the clock time of t. December always ends on day 31; for other months the first of the
// next month less one day gives the end without a table of month lengths.
time_t EndOfMonth(time_t t) {
  tm when = Local(t);
  if (when.tm_mon == 11) {
    when.tm_mday = 31;
    return MakeLocal(when);
  }
  when.tm_mon += 1;
  when.tm_mday = 1;
  return MakeLocal(when) - kDay;
}

// The Sunday that begins the week of a local time, as yyyymmdd.
int WeekKey(time_t t, const tm& local) {
  // All days of a week share one key, and a later week has a larger key even across a new year, so
  // keys can be compared as numbers.
  const tm sunday = Local(t - static_cast<time_t>(local.tm_wday) * kDay);
  return (sunday.tm_year + 1900) * 10000 + (sunday.tm_mon + 1) * 100 + sunday.tm_mday;
}

// Packs the clock as hhmmss, so 9:05:30 gives 90530 and clock times compare in order.
int ClockKey(const tm& local) { return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec; }

// How many leading entries two lists share, compared a block at a time.
template <typename T>
size_t CommonPrefix(const std::vector<T>& a, const std::vector<T>& b) {
  const size_t n = std::min(a.size(), b.size());
  // Equal blocks of 512 entries are skipped with memcmp, and the rest is compared one by one up to
  // the first difference. T must be a plain integer type, because the blocks are compared as
  // bytes.
  constexpr size_t kBlock = 512;
  size_t i = 0;
  while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock * sizeof(T)) == 0) i += kBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

time_t QNAxisTimeMin() {
  static const time_t t = LocalDate(1971, 1, 1);
  return t;
}

time_t QNAxisTimeMax() {
  static const time_t t = LocalDate(2035, 1, 1);
  return t;
}

// A fixed count can exceed the number of slot times, so a slot below this count may have no entry
// in m_vtXAxisTime. An empty axis gives 0 whatever the fixed count is.
int CQNMainProp::GetDataCount() const {
  const int n = static_cast<int>(m_vtXAxisTime.size());
  if (n == 0) return 0;
  if (m_nFixedDataCount > 0 && !m_bMainChartOnly && n < m_nFixedDataCount) return m_nFixedDataCount;
  return n;
}

int CQNMainProp::GetVisibleDataCount() const {
  // Written as a negated test so that a zoom rate that is not a number also gives 0.
  if (!(m_fZoomRate >= 1)) return 0;
  const int count = GetDataCount();
  char text[64];
  // Rounds through text instead of cutting: 100 slots at zoom 1.5 give 67 and not 66. The count is
  // then limited to what follows the start slot, so from slot 80 only 20 remain.
  std::snprintf(text, sizeof text, "%.0f", count / m_fZoomRate);
  int visible = std::atoi(text);
  if (visible + m_nStartXIndex >= count) visible = count - m_nStartXIndex;
  return std::max(visible, 0);
}

// Higher period types are finer, so this picks the finest series and, among equal types, the
// smallest interval: type 4 with intervals 5 and 15 gives 5. Type 7 and types out of range are
// passed over. With no match it returns null and leaves both outputs untouched, so callers set
// their defaults first.
CQNOhlcProp* CQNMainProp::GetMaxPeriodOhlcProp(int& periodType, int& interval) const {
  CQNOhlcProp* best = nullptr;
  int bestType = 0, bestInterval = INT_MAX;
  for (const auto& [id, record] : m_mapOhlcProp) {
    if (!record->m_pOHLCData) continue;
    const int type = record->m_pOHLCData->GetPeriodType();
    const int each = record->m_pOHLCData->GetInterval();
    if (type == 7 || type < 0 || type > 7) continue;
    if (!best || type > bestType || (type == bestType && each < bestInterval)) {
      best = record;
      bestType = type;
      bestInterval = each;
    }
  }
  if (!best) return nullptr;
  periodType = bestType;
  interval = bestInterval;
  return best;
}

int CQNMainProp::AxisInterval() const {
  int type = 7, interval = 1;
  return GetMaxPeriodOhlcProp(type, interval) ? interval : 1;
}

// Gives the slot time after t, or t itself once the limit is passed. Callers that append slots in
// a loop then add repeated times instead of running on.
time_t CQNMainProp::NextAxisTime(int periodType, int interval, time_t t) const {
  const time_t max = QNAxisTimeMax();
  // A step of no units would never move.
  const int n = interval > 0 ? interval : 1;
  switch (periodType) {
    case 0: {
      tm when = Local(t);
      if (when.tm_year + 1900 >= 2037) return t;
      when.tm_year += 1;
      return MakeLocal(when);
    }
    case 1: return t <= max ? AddMonths(t, n) : t;
    case 2: return t <= max ? t + n * kWeek : t;
    case 3: {
      time_t r = t;
      // Steps on until the day is no weekend: Friday with a step of 1 passes Saturday and Sunday
      // and gives Monday. The limit also ends the loop for a step of 7 that starts on a weekend
      // and would never leave it.
      do {
        r += n * kDay;
        if (r > max) return t;
      } while (Local(r).tm_wday == 0 || Local(r).tm_wday == 6);
      return r;
    }
    case 4: return t <= max ? t + static_cast<time_t>(n) * 60 : t;
    case 5:
    case 6: return t <= max ? t + 1 : t;
    default: return t;
  }
}

time_t CQNMainProp::PrevAxisTime(int periodType, int interval, time_t t) const {
  const time_t min = QNAxisTimeMin();
  if (t < min) return t;
  time_t r = t;
  switch (periodType) {
    case 0: {
      tm when = Local(t);
      when.tm_year -= 1;
      r = MakeLocal(when);
      break;
    }
    case 1: r = SubMonths(t, 1); break;
    case 2: r = t - kWeek; break;
    case 3: r = t - kDay; break;
    case 4: r = t - static_cast<time_t>(interval) * 60; break;
    case 5:
    case 6: r = t - 1; break;
    default: r = t; break;
  }
  return r >= min ? r : t;
}

// Builds the slot times and, for each series, the maps between bars and slots. It first tries to
// update the last axis in place; failing that it takes the base series' times, the derived records
// or all series merged, then adds the slots on the right, the padding in front and the boundary
// flags. FALSE, with the old slot times kept, when series 0 has no data or no series has a usable
// period.
BOOL CQNMainProp::GenerateXAxisTime(int) {
  m_nLeftPadCount = 0;
  CQNOhlcProp* base = GetOhlcProp(0);
  if (!base || !base->m_pOHLCData) return FALSE;
  int axisType = 7, axisInterval = 1;
  CQNOhlcProp* finest = GetMaxPeriodOhlcProp(axisType, axisInterval);
  if (!finest) return FALSE;
  m_nXAxisPeriodType = axisType;

  QN2::OHLCData& baseData = *base->m_pOHLCData;
  const int baseStyle = base->m_nOHLCChartType;
  auto identity = [](CQNOhlcProp& record, size_t bars, size_t slots) {
    record.m_vnDataToSlot.resize(bars);
    for (size_t i = 0; i < bars; ++i) record.m_vnDataToSlot[i] = static_cast<int>(i);
    record.m_vnSlotToData.resize(slots);
    for (size_t i = 0; i < slots; ++i) record.m_vnSlotToData[i] = static_cast<int>(i);
    record.m_bSlotsAscending = true;
  };
  // The axis of the base series' own times (0: made from several series or
  // derived records).
  const int ownPath = m_bMainChartOnly && baseStyle == 16                                           ? 1
                      : !m_bMainChartOnly && (baseData.GetPeriodType() == 5 || m_mapOhlcProp.size() == 1) ? 2
                                                                                                       : 0;

  // Slots whose flags stay as they are: those of the leading slots of the
  // last axis that the new one has unchanged.
  size_t kept = 0;
  // Path 0 is refused in there, so merged and derived axes are built whole on each call.
  if (!UpdateOwnAxis(*base, ownPath, axisType, axisInterval, kept)) {
    std::vector<time_t> previous;
    previous.swap(m_vtXAxisTime);
    if (ownPath != 0) {
      const auto& times = baseData.TimeVec();
      m_vtXAxisTime.assign(times.begin(), times.end());
      identity(*base, m_vtXAxisTime.size(), m_vtXAxisTime.size());
    } else if (m_bMainChartOnly) {
      // The first number of a derived record is its time. An empty record still takes a slot, with
      // time 0, so that slot and record numbers stay equal.
      for (const std::vector<double>& record : m_vvDerivedData)
        m_vtXAxisTime.push_back(record.empty() ? 0 : static_cast<time_t>(record[0]));
      identity(*base, m_vtXAxisTime.size(), m_vtXAxisTime.size());
      if (!m_vtXAxisTime.empty())
        for (int i = 0; i < baseData.GetBarToRight(); ++i)
          m_vtXAxisTime.push_back(NextAxisTime(axisType, axisInterval, m_vtXAxisTime.back()));
    } else {
      // Several series: every bar's slot key, each normalised by its own
      // series' period, merged in time order.
      const long offset = LocalUtcOffset();
      std::vector<time_t> keys;
      for (const auto& [id, record] : m_mapOhlcProp) {
        if (!record->m_pOHLCData) continue;
        const int type = record->m_pOHLCData->GetPeriodType();
        for (int32_t t : record->m_pOHLCData->TimeVec()) keys.push_back(NormaliseBarTime(t, type, offset));
      }
      // One slot is left per distinct key: series with keys 10, 20 and 20, 30 share the slots 10,
      // 20 and 30. The binary search below relies on this order.
      std::sort(keys.begin(), keys.end());
      keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
      m_vtXAxisTime = keys;
      for (const auto& [id, record] : m_mapOhlcProp) {
        record->m_vnSlotToData.assign(keys.size(), -1);
        record->m_bSlotsAscending = true;
        if (!record->m_pOHLCData) {
          record->m_vnDataToSlot.clear();
          continue;
        }
        const auto& times = record->m_pOHLCData->TimeVec();
        const int type = record->m_pOHLCData->GetPeriodType();
        record->m_vnDataToSlot.assign(times.size(), -1);
        size_t slot = 0;
        int before = 0;
        for (size_t bar = 0; bar < times.size(); ++bar) {
          const time_t key = NormaliseBarTime(times[bar], type, offset);
          // Bars ascend, so the slot search moves forward only; a bar out of
          // order is found from the start.
          if (slot >= keys.size() || keys[slot] > key) slot = 0;
          slot = static_cast<size_t>(std::lower_bound(keys.begin() + static_cast<long>(slot), keys.end(), key) -
                                     keys.begin());
          if (slot >= keys.size()) {
            record->m_bSlotsAscending = false;
            continue;
          }
          record->m_vnDataToSlot[bar] = static_cast<int>(slot);
          // When several bars share a slot, the slot leads back to the last of them, while each
          // bar still knows its slot.
          record->m_vnSlotToData[slot] = static_cast<int>(bar);
          // Cleared once a bar falls in an earlier slot than the one before it, because
          // CalcuVisibleSpan may use a binary search only on ascending slots.
          if (static_cast<int>(slot) < before) record->m_bSlotsAscending = false;
          before = static_cast<int>(slot);
        }
      }
    }
    if (!m_vtXAxisTime.empty())
      for (int i = 0; i < m_nRightExtraDataCount; ++i)
        m_vtXAxisTime.push_back(NextAxisTime(axisType, axisInterval, m_vtXAxisTime.back()));

    const int slots = static_cast<int>(m_vtXAxisTime.size());
    if (!m_bMainChartOnly && slots > 0 && slots < m_nMinXAxisCount) {
      // Fills a short axis up in front: 20 slots with a minimum of 100 get 80 more, and a bar in
      // slot 0 moves to slot 80. Both maps must shift by the same amount or bars would point into
      // the padding; a bar without a slot keeps -1.
      m_nLeftPadCount = m_nMinXAxisCount - slots;
      std::vector<time_t> pad(static_cast<size_t>(m_nLeftPadCount));
      time_t t = m_vtXAxisTime.front();
      for (int i = m_nLeftPadCount - 1; i >= 0; --i) pad[static_cast<size_t>(i)] = t = PrevAxisTime(axisType, axisInterval, t);
      m_vtXAxisTime.insert(m_vtXAxisTime.begin(), pad.begin(), pad.end());
      for (auto& [id, record] : m_mapOhlcProp) {
        for (int& slot : record->m_vnDataToSlot)
          if (slot >= 0) slot += m_nLeftPadCount;
        record->m_vnSlotToData.insert(record->m_vnSlotToData.begin(), static_cast<size_t>(m_nLeftPadCount), -1);
      }
    }
    // The flags were made for the last axis: those of its leading slots
    // that the new axis has unchanged stay.
    if (m_vnTickFlag.size() == previous.size()) kept = CommonPrefix(previous, m_vtXAxisTime);
    // A padded axis is remembered as path 0 and so built whole next time, because UpdateOwnAxis
    // needs bar numbers and slot numbers to be equal.
    RememberOwnAxis(base, m_nLeftPadCount == 0 ? ownPath : 0, axisType, axisInterval);
  }

  // SetTickFlags writes entry 0 and so needs at least one slot. An empty axis, or one that starts
  // before the epoch, gets zeros instead, and the memo is voided so that these are not taken for
  // finished flags later.
  if (!m_vtXAxisTime.empty() && m_vtXAxisTime.front() >= 0) {
    SetTickFlags(finest, kept);
  } else {
    m_vnTickFlag.assign(m_vtXAxisTime.size(), 0);
    m_tickFlagMemo.type = -1;
  }
  return TRUE;
}

// A live tick changes the last bar or adds one: an axis of the base
// series' own times made with the same settings keeps the slots of the
// bars whose times are unchanged; the rest and the slots after the data
// are made again. FALSE when the axis must be built whole.
BOOL CQNMainProp::UpdateOwnAxis(CQNOhlcProp& base, int path, int axisType, int axisInterval, size_t& kept) {
  OwnAxisMemo& memo = m_ownAxisMemo;
  const QN2::OHLCData& data = *base.m_pOHLCData;
  const std::vector<int32_t>& times = data.TimeVec();
  const size_t bars = times.size();
  // A difference in any of these settings or sizes means that the remembered slots no longer fit
  // the series. At least one bar is needed, since the extra slots step on from the last time.
  if (path == 0 || memo.path != path || memo.record != &base || memo.data != &data || memo.type != axisType ||
      memo.interval != axisInterval || memo.rightExtra != m_nRightExtraDataCount || bars == 0 ||
      m_vtXAxisTime.size() != memo.slotCount || base.m_vnDataToSlot.size() != memo.times.size() ||
      base.m_vnSlotToData.size() != memo.times.size() || !base.m_bSlotsAscending)
    return FALSE;
  const size_t slots = bars + static_cast<size_t>(std::max(0, m_nRightExtraDataCount));
  if (!m_bMainChartOnly && slots < static_cast<size_t>(std::max(0, m_nMinXAxisCount))) return FALSE;  // padded in front
  // With 1000 bars remembered and one added, same is 1000: the old extra slots are cut off, the
  // new time is appended and the extra slots are made again after it. If the last old bar also
  // changed its time, same is 999.
  const size_t same = CommonPrefix(memo.times, times);
  const long from = static_cast<long>(same);
  m_vtXAxisTime.resize(same);
  m_vtXAxisTime.insert(m_vtXAxisTime.end(), times.begin() + from, times.end());
  for (std::vector<int>* map : {&base.m_vnDataToSlot, &base.m_vnSlotToData}) {
    map->resize(bars);
    for (size_t i = same; i < bars; ++i) (*map)[i] = static_cast<int>(i);
  }
  for (int i = 0; i < m_nRightExtraDataCount; ++i)
    m_vtXAxisTime.push_back(NextAxisTime(axisType, axisInterval, m_vtXAxisTime.back()));
  memo.times.resize(same);
  memo.times.insert(memo.times.end(), times.begin() + from, times.end());
  memo.slotCount = m_vtXAxisTime.size();
  // Flags before this slot can stay, as each depends only on its own time and the one before it.
  kept = std::min(same, m_vnTickFlag.size());
  return TRUE;
}

void CQNMainProp::RememberOwnAxis(const CQNOhlcProp* base, int path, int axisType, int axisInterval) {
  OwnAxisMemo& memo = m_ownAxisMemo;
  memo.path = path;
  memo.times.clear();
  // Path 0 alone marks the memo as unusable; the other fields may keep old values, since
  // UpdateOwnAxis tests the path first.
  if (path == 0) return;
  memo.record = base;
  memo.data = base->m_pOHLCData;
  memo.type = axisType;
  memo.interval = axisInterval;
  memo.rightExtra = m_nRightExtraDataCount;
  memo.slotCount = m_vtXAxisTime.size();
  const auto& times = base->m_pOHLCData->TimeVec();
  memo.times.assign(times.begin(), times.end());
}

// Marks each slot with the boundaries crossed since the slot before: 0x10 for a new year, 0x200 a
// new month, 0x400 a new week, 0x800 a new day and 0x10000000 a session start. The lower bits and
// 0x20 to 0x100 single out every so many years or months. The axis must not be empty.
void CQNMainProp::SetTickFlags(const CQNOhlcProp* finest, size_t kept) {
  const int type = m_nXAxisPeriodType;
  if (type == 0) {
    m_vnTickFlag.assign(m_vtXAxisTime.size(), 0);
    m_tickFlagMemo.type = -1;
    return;
  }
  // Stays empty when the minute separators are off. The list is part of the memo, so switching
  // them on or off makes all flags anew.
  std::vector<int> sessions;
  const bool intraday = type == 4 || type == 5 || type == 6;
  if (intraday && m_bMinuteTimeSepShow && finest->m_pOHLCData)
    for (const auto& session : finest->m_pOHLCData->GetSymbolInfo().sessions) sessions.push_back(session.first);

  // The kept flags hold only while they were made the same way.
  TickFlagMemo& memo = m_tickFlagMemo;
  if (memo.type != type || memo.sessions != sessions || memo.zone != timezone || memo.names[0] != tzname[0] ||
      memo.names[1] != tzname[1])
    kept = 0;
  kept = std::min({kept, m_vnTickFlag.size(), m_vtXAxisTime.size()});
  m_vnTickFlag.resize(m_vtXAxisTime.size());
  // The first slot has nothing before it to compare with and stays 0. Work goes on at the first
  // slot not kept, measured against the slot in front of it.
  m_vnTickFlag[0] = 0;
  const size_t from = std::max<size_t>(kept, 1);
  tm prev = Local(m_vtXAxisTime[from - 1]);
  int prevWeek = type == 3 ? WeekKey(m_vtXAxisTime[from - 1], prev) : 0;
  for (size_t i = from; i < m_vtXAxisTime.size(); ++i) {
    const time_t t = m_vtXAxisTime[i];
    const tm cur = Local(t);
    int flag = 0;
    const bool newMonth = cur.tm_mon != prev.tm_mon;
    const bool newYear = cur.tm_year > prev.tm_year;
    // Months count from 0 and years from 1900, so month % 6 picks January and July, month % 4
    // January, May and September, and year % 10 the years ending in 0.
    const int month = cur.tm_mon, year = cur.tm_year;
    switch (type) {
      case 1:
        if (newYear) {
          flag |= 0x10;
          if (year % 10 == 0) flag |= 0x2;
          if (year % 5 == 0) flag |= 0x4;
          if (year % 2 == 0) flag |= 0x8;
        }
        if (newMonth) {
          flag |= 0x200;
          if (month % 6 == 0) flag |= 0x20;
          if (month % 4 == 0) flag |= 0x40;
          if (month % 3 == 0) flag |= 0x80;
        }
        break;
      case 2:
      case 3:
        if (newMonth && newYear) flag |= 0x10;
        if (newMonth) {
          flag |= 0x200;
          if (type == 2 && month % 6 == 0) flag |= 0x20;
          if (type == 2 && month % 4 == 0) flag |= 0x40;
          if (month % 3 == 0) flag |= 0x80;
          if (month % 2 == 0) flag |= 0x100;
        }
        if (type == 3) {
          const int week = WeekKey(t, cur);
          if (week > prevWeek) flag |= 0x400;
          prevWeek = week;
          flag |= 0x800;
        }
        break;
      default: {
        if (cur.tm_mday != prev.tm_mday) flag |= 0x800;
        const bool newDate = cur.tm_year != prev.tm_year || cur.tm_mon != prev.tm_mon || cur.tm_mday != prev.tm_mday;
        const int before = ClockKey(prev), now = ClockKey(cur);
        // Marks the first slot that reaches a session start: with a start of 90000, going from
        // 85900 to 90000 sets the bit. On a new date it is enough that the clock is at or past the
        // start, since the slot before may have had a later clock time.
        for (int s : sessions)
          if ((before < s && now >= s) || (newDate && now >= s)) {
            flag |= 0x10000000;
            break;
          }
        break;
      }
    }
    m_vnTickFlag[i] = flag;
    prev = cur;
  }
  memo.type = type;
  memo.sessions = std::move(sessions);
  memo.zone = timezone;
  memo.names[0] = tzname[0];
  memo.names[1] = tzname[1];
}

// Works out which bars of each series lie in the visible slots. A gap in a series gives an end
// before the start: with bars in slots 2 and 10 and slots 4 to 6 visible, the start is bar 1 and
// the end bar 0.
BOOL CQNMainProp::CalcuVisibleSpan() {
  CQNOhlcProp* base = GetOhlcProp(0);
  if (!base || !base->m_pOHLCData) return FALSE;
  const int start = m_nStartXIndex;
  int end = start + GetVisibleDataCount() - 1;
  // Style 16 spans all its bars whatever the scroll position.
  if (m_bMainChartOnly && base->m_nOHLCChartType == 16) {
    base->m_nVisibleStart = 0;
    base->m_nVisibleEnd = base->GetLength() - 1;
    return TRUE;
  }
  if (m_bMainChartOnly) {
    base->m_nVisibleStart = base->m_nVisibleEnd = -1;
    const int derived = static_cast<int>(m_vvDerivedData.size());
    if (start >= derived) return FALSE;
    base->m_nVisibleStart = start;
    base->m_nVisibleEnd = std::min(end, derived - 1);
    return TRUE;
  }
  const int slots = static_cast<int>(m_vtXAxisTime.size());
  for (auto& [id, record] : m_mapOhlcProp) {
    record->m_nVisibleStart = record->m_nVisibleEnd = -1;
    if (start >= slots) continue;
    const int last = std::min(end, slots - 1);
    const std::vector<int>& toSlot = record->m_vnDataToSlot;
    int first = -1, final = -1;
    if (record->m_bSlotsAscending) {
      // The first bar at or after the start and the last one up to the
      // last visible slot, as the walk below finds them.
      const auto from = std::lower_bound(toSlot.begin(), toSlot.end(), start);
      const auto to = std::upper_bound(toSlot.begin(), toSlot.end(), last);
      if (from != toSlot.end()) first = static_cast<int>(from - toSlot.begin());
      if (to != toSlot.begin()) final = static_cast<int>(to - toSlot.begin()) - 1;
    } else {
      // Slots out of order cannot be searched by halves, so the bars are walked up to the first
      // one past the last visible slot.
      for (size_t bar = 0; bar < toSlot.size(); ++bar) {
        const int slot = toSlot[bar];
        if (first < 0 && slot >= start) first = static_cast<int>(bar);
        if (slot >= 0 && slot <= last) final = static_cast<int>(bar);
        if (slot > last) break;
      }
    }
    record->m_nVisibleStart = final < 0 ? -1 : first;
    record->m_nVisibleEnd = final;
  }
  return TRUE;
}

// Counts the slots directly before this one that have the same time: the third of three equal
// slots gives 2. Slot 0 and slots off the axis give 0.
int CQNMainProp::GetSameTimeCount(int slot) const {
  if (slot <= 0 || slot >= static_cast<int>(m_vtXAxisTime.size())) return 0;
  int count = 0;
  for (int i = slot - 1; i >= 0 && m_vtXAxisTime[static_cast<size_t>(i)] == m_vtXAxisTime[static_cast<size_t>(slot)]; --i)
    ++count;
  return count;
}

BOOL CQNMainProp::IsNoTimeAxisChart() const {
  const CQNOhlcProp* base = GetOhlcProp(0);
  if (!base || !m_bMainChartOnly) return FALSE;
  return base->m_nOHLCChartType >= 16 && base->m_nOHLCChartType <= 18;
}

// Moves a time of a coarser period to the end of that period, where the finer slots can be
// matched: a month becomes its last day on a daily or weekly axis, and 23:59:59 of that day on an
// intraday one.
time_t CQNMainProp::ConvertToAxisPeriod(time_t t, int periodType) const {
  const int axis = m_nXAxisPeriodType;
  if (t < 0 || periodType == axis) return t;
  if (axis == 2 || axis == 3) return periodType == 1 ? EndOfMonth(t) : t;
  if (axis == 4 || axis == 5 || axis == 6) {
    if (periodType == 1) return EndOfDay(EndOfMonth(t));
    if (periodType == 2 || periodType == 3) return EndOfDay(t);
  }
  return t;
}

BOOL CQNMainProp::SlotMatchesTime(time_t t, int slot) const {
  const time_t s = m_vtXAxisTime[static_cast<size_t>(slot)];
  // The same instant lies in the same period of every kind.
  if (t == s) return TRUE;
  bool match = false;
  switch (m_nXAxisPeriodType) {
    case 5:
    case 6: match = t == s; break;
    case 2: {
      const tm lt = Local(t);
      tm sunday = Local(t - static_cast<time_t>(lt.tm_wday) * kDay);
      sunday.tm_hour = sunday.tm_min = sunday.tm_sec = 0;
      const time_t from = MakeLocal(sunday);
      // 518400 is six days and 86399 is a day less one second, so the range runs from Sunday
      // 0:00:00 to Saturday 23:59:59 in a week without a clock change.
      match = s >= from && s <= from + 518400 + 86399;
      break;
    }
    case 0:
    case 1:
    case 3:
    case 4: {
      const tm a = Local(t), b = Local(s);
      const int type = m_nXAxisPeriodType;
      match = a.tm_year == b.tm_year && (type == 0 || a.tm_mon == b.tm_mon) &&
              (type < 3 || a.tm_mday == b.tm_mday) &&
              (type < 4 || (a.tm_hour == b.tm_hour && a.tm_min == b.tm_min));
      break;
    }
    default: break;
  }
  if (match) return TRUE;
  // A time between two slots belongs to the earlier one.
  const size_t next = static_cast<size_t>(slot) + 1;
  return s < t && next < m_vtXAxisTime.size() && t < m_vtXAxisTime[next];
}

// Finds the slot of a time, or gives INT_MIN when there is none. Times outside the axis are placed
// by counting steps, so the result can be negative or past the last slot and must be checked
// before it is used as an index.
int CQNMainProp::GetXIndexWithTime(time_t t, int periodType, int tickOrdinal, int offset) const {
  const int n = static_cast<int>(m_vtXAxisTime.size());
  if (t <= 0 || n == 0) return INT_MIN;
  int axisType = m_nXAxisPeriodType, axisInterval = 1;
  if (!GetMaxPeriodOhlcProp(axisType, axisInterval)) axisType = m_nXAxisPeriodType;
  // A time of another period is first shifted by the offset in its own units and then moved to the
  // axis period. The offset is cleared so that it is not added a second time to the slot found.
  if (periodType != axisType) {
    const time_t unit = periodType == 2 ? kWeek : periodType == 3 ? kDay : periodType == 4 ? 60 : 1;
    t = ConvertToAxisPeriod(t + offset * unit, periodType);
    offset = 0;
  }
  time_t step = 0;
  switch (axisType) {
    case 2: step = kWeek; break;
    case 3: step = kDay; break;
    case 4: step = static_cast<time_t>(axisInterval) * 60; break;
    case 5: step = 1; break;
    case 6: step = axisInterval; break;
    default: break;
  }
  const time_t first = m_vtXAxisTime.front(), last = m_vtXAxisTime.back();
  if (t < first) {
    if (step <= 0) return INT_MIN;
    // Counts whole steps only: on a daily axis a time three and a half days before the first slot
    // gives -3.
    return static_cast<int>(-((first - t) / step));
  }
  if (t > last) {
    if (step <= 0) return INT_MIN;
    const time_t slot = (t - last) / step + GetDataCount();
    return slot > INT_MAX ? INT_MIN : static_cast<int>(slot);
  }
  int g = 0;
  if (last != first) {
    // A first guess by proportion: with 100 slots, a time a quarter of the way along gives slot
    // 25. The last time itself would give 100 and is held at 99.
    const long double share = static_cast<long double>(n) * static_cast<long double>(t - first) /
                              static_cast<long double>(last - first);
    g = static_cast<int>(std::min<long double>(share, n - 1));
  }
  auto qualifies = [&](int slot) {
    if (!SlotMatchesTime(t, slot)) return false;
    // On an axis of type 5, a slot with more equal slots in front of it than the ordinal is passed
    // over; an ordinal of 0 or less turns this test off.
    return !(axisType == 5 && tickOrdinal > 0 && GetSameTimeCount(slot) > tickOrdinal);
  };
  // Looks outward from the guess, one slot further each round and the lower side first, until both
  // sides have left the axis. A close guess therefore ends the search after a few rounds.
  for (int d = 0;; ++d) {
    const int lower = g - d, upper = g + d;
    const bool lowerIn = lower >= 0 && lower < n, upperIn = upper >= 0 && upper < n;
    if (!lowerIn && !upperIn) return INT_MIN;
    if (lowerIn && qualifies(lower)) return offset + lower;
    if (d > 0 && upperIn && qualifies(upper)) return offset + upper;
  }
}

// ---- time and period texts ----

namespace {

std::string Strftime(time_t t, const char* format, size_t size) {
  const tm when = Local(t);
  std::vector<char> buffer(size);
  const size_t n = std::strftime(buffer.data(), size, format, &when);
  return std::string(buffer.data(), n);
}

}  // namespace

BOOL CQNMainProp::ResolvePeriod(int& periodType, int& interval) const {
  // One negative value is enough to ask for the period of series 0, and then both are replaced,
  // even one that was given.
  if (periodType >= 0 && interval >= 0) return TRUE;
  const CQNOhlcProp* base = GetOhlcProp(0);
  if (!base || !base->m_pOHLCData) return FALSE;
  periodType = base->m_pOHLCData->GetPeriodType();
  interval = base->m_pOHLCData->GetInterval();
  return TRUE;
}

std::string CQNMainProp::UnitSuffix(int periodType) const {
  if (!m_bShowPeriodUnit) return std::string();
  static constexpr UINT ids[7] = {61212, 61213, 61214, 61214, 61216, 61210, 61210};
  return periodType >= 0 && periodType < 7 ? LoadResString(ids[periodType]) : std::string();
}

std::string CQNMainProp::GetPeriodText(int periodType, int interval) const {
  static constexpr UINT ids[7] = {61204, 61205, 61206, 61207, 61209, 61211, 61210};
  if (periodType < 0 || periodType > 6) return std::string();
  const std::string word = LoadResString(ids[periodType]);
  // Types 4 to 6 take the interval in front of the word, so an interval of 5 gives 5 followed by
  // the word.
  if (periodType <= 3) return word;
  return std::to_string(interval) + word;
}

std::string CQNMainProp::FormatTimeLabel(time_t t, int periodType, int interval) const {
  if (t <= 0 || !ResolvePeriod(periodType, interval)) return std::string();
  static const char* formats[7] = {"%Y", "%Y/%m", "%Y/%m/%d", "%Y/%m/%d", "%m/%d %H:%M", "%m/%d %H:%M:%S",
                                   "%m/%d %H:%M:%S"};
  if (periodType < 0 || periodType > 6) return std::string();
  return Strftime(t, formats[periodType], 64) + UnitSuffix(periodType);
}

std::string CQNMainProp::FormatTimeText(time_t t, int periodType, int interval) const {
  if (t <= 0 || !ResolvePeriod(periodType, interval)) return std::string();
  static const char* formats[7] = {"%Y", "%Y/%m", "%Y/%m/%d", "%Y/%m/%d", "%Y/%m/%d %H:%M", "%Y/%m/%d %H:%M:%S",
                                   "%Y/%m/%d %H:%M:%S"};
  if (periodType < 0 || periodType > 6) return std::string();
  return Strftime(t, formats[periodType], 128) + UnitSuffix(periodType);
}

// Uses a coarser unit than the bars, except for yearly ones: the year up to weekly bars, year and
// month for daily bars, the date for minutes, and day with hour for types 5 and 6.
std::string CQNMainProp::FormatTickLabel(time_t t, int periodType, int interval) const {
  if (t <= 0 || !ResolvePeriod(periodType, interval)) return std::string();
  const char* format = nullptr;
  UINT suffix = 0;
  switch (periodType) {
    case 0:
    case 1:
    case 2: format = "%Y", suffix = 61212; break;
    case 3: format = "%Y/%m", suffix = 61213; break;
    case 4: format = "%m/%d", suffix = 61214; break;
    case 5:
    case 6: format = "%d/%H", suffix = 61215; break;
    default: return std::string();
  }
  return Strftime(t, format, 64) + (m_bShowPeriodUnit ? LoadResString(suffix) : std::string());
}

// Splits a time in a leading and a trailing part and also joins them: 14:30:05 with type 5 and no
// suffix gives 14, 30:05 and 14:30:05. The suffix goes with the trailing part. A negative period
// is not looked up here and leaves all three texts empty.
void CQNMainProp::FormatTimeParts(time_t t, int periodType, int, std::string& major, std::string& minor,
                                  std::string& combined) const {
  major.clear(), minor.clear(), combined.clear();
  if (t <= 0) return;
  const std::string suffix = UnitSuffix(periodType);
  switch (periodType) {
    case 0: major = minor = combined = Strftime(t, "%Y", 64) + suffix; return;
    case 1:
      major = Strftime(t, "%Y", 64), minor = Strftime(t, "%m", 64) + suffix, combined = major + "/" + minor;
      return;
    case 2:
    case 3:
      major = Strftime(t, "%Y", 64), minor = Strftime(t, "%m/%d", 64) + suffix, combined = major + "/" + minor;
      return;
    case 4:
      major = Strftime(t, "%m/%d", 64), minor = Strftime(t, "%H:%M", 64) + suffix, combined = major + " " + minor;
      return;
    case 5:
    case 6:
      major = Strftime(t, "%H", 64), minor = Strftime(t, "%M:%S", 64) + suffix, combined = major + ":" + minor;
      return;
    default: return;
  }
}

std::string CQNMainProp::GetXAxisTimeText(int slot, int periodType, int interval) const {
  if (slot < 0 || slot >= static_cast<int>(m_vtXAxisTime.size())) return std::string();
  std::string major, minor, combined;
  FormatTimeParts(m_vtXAxisTime[static_cast<size_t>(slot)], periodType, interval, major, minor, combined);
  return minor;
}

std::string CQNMainProp::GetXAxisShortTimeText(int slot, int periodType, int interval) const {
  if (slot < 0 || slot >= static_cast<int>(m_vtXAxisTime.size())) return std::string();
  const time_t t = m_vtXAxisTime[static_cast<size_t>(slot)];
  if (t <= 0 || !ResolvePeriod(periodType, interval)) return std::string();
  const tm when = Local(t);
  char year[16], text[64];
  std::snprintf(year, sizeof year, "%d", when.tm_year + 1900);
  const std::string yy = std::string(year).substr(2, 2);
  switch (periodType) {
    case 0: return yy;
    case 1: std::snprintf(text, sizeof text, "%s/%d", yy.c_str(), when.tm_mon + 1); return text;
    case 2:
    case 3: std::snprintf(text, sizeof text, "%s/%d/%d", yy.c_str(), when.tm_mon + 1, when.tm_mday); return text;
    case 4: std::snprintf(text, sizeof text, "%02d:%02d", when.tm_hour, when.tm_min); return text;
    case 5:
    case 6: std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec); return text;
    default: return std::string();
  }
}

std::string CQNMainProp::FormatDateTime(time_t t) const {
  if (t <= 0) return std::string();
  const tm when = Local(t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d, %02d:%02d:%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
                when.tm_hour, when.tm_min, when.tm_sec);
  return text;
}

// Reads the first eight characters as yyyymmdd and gives the first slot at or after midnight of
// that day. A shorter text and a day past the last slot both give 0, which is also a real slot, so
// 0 alone does not prove a match.
int CQNMainProp::GetXIndexWithDateText(const std::string& dateText) const {
  if (dateText.size() < 8) return 0;
  const time_t day = LocalDate(std::atoi(dateText.substr(0, 4).c_str()), std::atoi(dateText.substr(4, 2).c_str()),
                               std::atoi(dateText.substr(6, 2).c_str()));
  auto it = std::lower_bound(m_vtXAxisTime.begin(), m_vtXAxisTime.end(), day);
  return it == m_vtXAxisTime.end() ? 0 : static_cast<int>(it - m_vtXAxisTime.begin());
}
