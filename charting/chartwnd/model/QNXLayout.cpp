// The horizontal geometry of the chart: the recalculation pass, the
// relative slot positions and widths, the up/down flags, the allowed bar
// widths and zoom steps, and the bar body and tick sizes.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"

// Regenerates chart data and turns the visible slots of the x axis into relative positions and
// widths, in a view that is 1 wide. RecalcuAllData refreshes the charts and then the axis times;
// RecalcuXAxis afterwards picks one layout by price style and fills m_vnXPos and m_vnXPosEx, which
// share one record of the slots in use. The layouts read the start slot, the visible range and the
// axis times, so those must be current first. The remaining methods refresh up/down flags and y
// ranges, step through bar widths for zooming, size bar bodies and ticks, and find the base pane.
void CQNMainProp::RecalcuAllData(int flag) {
  if (m_bMainChartOnly) {
    CQNChart* main = GetMainChart();
    if (!main || !GetOhlcProp(0)) return;
    main->GenerateChartData();
    GenerateXAxisTime(flag);
    return;
  }
  // Charts are matched to a series through their indicator's series id, so a chart without an
  // indicator is passed over, as is a record that has no data yet.
  for (const auto& [id, record] : m_mapOhlcProp) {
    if (!record->m_pOHLCData) continue;
    for (CQNChartArea* area : m_aptrArea)
      for (CQNChart* chart : area->m_aptrChart)
        if (chart->m_pIndicator && chart->m_pIndicator->GetOhlcId() == record->m_pOHLCData->GetId())
          chart->GenerateChartData();
  }
  GenerateXAxisTime(flag);
}

void CQNMainProp::RecalcuXAxis(int) {
  const int visible = GetVisibleDataCount();
  const CQNOhlcProp* base = GetOhlcProp(0);
  // The layouts divide by the visible count, so an empty view leaves the previous positions
  // untouched.
  if (visible == 0 || !base) return;
  const int start = m_nStartXIndex;
  const int slots = GetDataCount();
  const int style = base->m_nOHLCChartType;
  if (m_bMainChartOnly && style >= 16 && style <= 18) {
    // Value x axes lay out no slots.
    m_vnXPos.clear();
    m_vnXPosEx.clear();
    // An empty range matches the emptied lists, so the next reset finds nothing to clear and just
    // grows them with zeros.
    m_nPositionsFrom = m_nPositionsTo = 0;
  } else if (m_bMainChartOnly && style == 15) {
    LayoutLineChart(start, visible, slots);
  } else if (style == 8 || style == 9) {
    LayoutVolumeWidths(base, start, visible, slots);
  } else {
    LayoutExpanded(start, visible, slots);
  }
  // With the main chart alone the flags are refreshed for style 16 and skipped for the other
  // styles.
  if (!m_bMainChartOnly || style == 16) RecalcuUpDown();
}

// Both position lists as `slots` zeros: only the slots the last layout
// gave positions are cleared again (a live tick moves a few hundred visible
// slots of a long axis).
void CQNMainProp::ResetSlotPositions(int slots) {
  const size_t n = static_cast<size_t>(std::max(slots, 0));
  // A negative end means no layout has run yet, so it is unknown which entries are non-zero and
  // both lists are rebuilt in full.
  if (m_nPositionsTo < 0 || m_vnXPos.size() != m_vnXPosEx.size()) {
    m_vnXPos.assign(n, 0.0);
    m_vnXPosEx.assign(n, 0.0);
  } else {
    const size_t size = m_vnXPos.size();
    // The old range is clamped to the old list size and cleared before the resize; entries that
    // survive a change of length are then zero, and added ones start as zero.
    const size_t from = std::min(size, static_cast<size_t>(std::max(m_nPositionsFrom, 0)));
    const size_t to = std::min(size, static_cast<size_t>(m_nPositionsTo));
    if (from < to) {
      std::fill(m_vnXPos.begin() + static_cast<long>(from), m_vnXPos.begin() + static_cast<long>(to), 0.0);
      std::fill(m_vnXPosEx.begin() + static_cast<long>(from), m_vnXPosEx.begin() + static_cast<long>(to), 0.0);
    }
    m_vnXPos.resize(n, 0.0);
    m_vnXPosEx.resize(n, 0.0);
  }
  m_nPositionsFrom = m_nPositionsTo = 0;
}

// The slots [from, to) are about to get positions.
void CQNMainProp::MarkSlotPositions(int from, int to) {
  m_nPositionsFrom = std::max(from, 0);
  m_nPositionsTo = std::max(to, m_nPositionsFrom);
}

// Gives each visible record a share of the view in proportion to its fifth value; a missing value
// counts as 0. Here m_vnXPos holds the right edge of a slot, not its centre: widths 2, 1, 1 give
// shares 0.5, 0.25, 0.25 and positions 0.5, 0.75, 1.0.
void CQNMainProp::LayoutLineChart(int start, int visible, int slots) {
  ResetSlotPositions(slots);
  const int records = static_cast<int>(m_vvDerivedData.size());
  const int last = std::min({start + visible - 1, records - 1, slots - 1});
  if (records == 0 || start > last || start < 0) return;
  // The range runs to the last slot because the tail behind the last record is filled too.
  MarkSlotPositions(start, slots);
  auto width = [&](int i) {
    const std::vector<double>& record = m_vvDerivedData[static_cast<size_t>(i)];
    return record.size() > 4 && record[4] != QN_NOVALUE ? record[4] : 0.0;
  };
  double sum = 0;
  for (int i = start; i <= last; ++i) sum += width(i);
  if (!(sum > 0)) return;
  double running = 0;
  for (int i = start; i <= last; ++i) {
    const double w = width(i) / sum;
    running += w;
    m_vnXPosEx[static_cast<size_t>(i)] = w;
    m_vnXPos[static_cast<size_t>(i)] = running;
  }
  // Slots behind the last record repeat its width and position, so they all fall on the same x.
  for (int i = last + 1; i < slots; ++i) {
    m_vnXPosEx[static_cast<size_t>(i)] = m_vnXPosEx[static_cast<size_t>(last)];
    m_vnXPos[static_cast<size_t>(i)] = m_vnXPos[static_cast<size_t>(last)];
  }
}

// Makes a bar's slot as wide as its part of the visible volume. Bars and slots are walked side by
// side, since the axis may hold slots for which this series has no bar. Positions are slot
// centres.
void CQNMainProp::LayoutVolumeWidths(const CQNOhlcProp* base, int start, int visible, int slots) {
  const int first = base->m_nVisibleStart, last = base->m_nVisibleEnd;
  const QN2::OHLCData* data = base->m_pOHLCData;
  const double unit = 1.0 / visible;
  ResetSlotPositions(slots);
  const int end = std::min(start + visible, slots);
  MarkSlotPositions(start, end);
  double sum = 0;
  int valid = 0;
  const std::vector<double>* volume = data ? &data->PriceVec(4) : nullptr;
  const int bars = volume ? static_cast<int>(volume->size()) : 0;
  if (volume && first >= 0 && last >= 0)
    for (int d = first; d <= last && d < bars; ++d)
      if ((*volume)[static_cast<size_t>(d)] != QN_NOVALUE) {
        sum += (*volume)[static_cast<size_t>(d)];
        ++valid;
      }
  // Without volume to share out, or without a visible range, the slots become equally wide, which
  // also avoids dividing by zero.
  if (sum == 0 || first < 0 || last < 0) {
    for (int slot = start; slot < end; ++slot) {
      m_vnXPosEx[static_cast<size_t>(slot)] = unit;
      m_vnXPos[static_cast<size_t>(slot)] = unit / 2 + (slot - start) * unit;
    }
    return;
  }
  const long offset = LocalUtcOffset();
  const int type = data->GetPeriodType();
  const auto& times = data->TimeVec();
  const int timeCount = static_cast<int>(times.size());
  int d = first;
  double running = 0;
  for (int slot = start; slot < end; ++slot) {
    double w = unit;
    if (d < timeCount && d < bars) {
      const double v = (*volume)[static_cast<size_t>(d)];
      if (v > 0) {
        const time_t slotKey = NormaliseBarTime(m_vtXAxisTime[static_cast<size_t>(slot)], type, offset);
        const time_t barKey = NormaliseBarTime(times[static_cast<size_t>(d)], type, offset);
        // Times are compared as slot keys, so bars stamped differently within one day still meet
        // their daily slot. On a mismatch d stays put: the bar waits for its own slot and this one
        // keeps the plain unit width.
        if (slotKey == barKey) {
          // The bars together get the part of the view that their count would take with equal
          // slots. With 10 visible slots and 8 valid bars that is 0.8, so a bar with a quarter of
          // the volume gets 0.2.
          w = v / sum * (static_cast<double>(valid) / visible);
          ++d;
        }
      } else {
        ++d;
      }
    }
    m_vnXPosEx[static_cast<size_t>(slot)] = w;
    m_vnXPos[static_cast<size_t>(slot)] = running + w / 2;
    running += w;
  }
}

// Lays out equal slots, or makes the last Option(108) slots of the axis Option(109) times as wide
// as the others when the view spans both kinds.
void CQNMainProp::LayoutExpanded(int start, int visible, int slots) {
  ResetSlotPositions(slots);
  MarkSlotPositions(start, std::min(start + visible, slots));
  const int extra = Option(108), factor = Option(109);
  const int expandedFrom = extra > 0 && factor > 1 ? slots - extra : 0;
  const int lastVisible = start + visible - 1;
  // When the view lies wholly before or wholly inside the widened part, all its slots have the
  // same width, so the plain layout applies. Four visible slots get centres 0.125, 0.375, 0.625
  // and 0.875.
  if (extra <= 0 || factor <= 1 || start >= expandedFrom || lastVisible < expandedFrom) {
    const double unit = 1.0 / visible;
    for (int slot = start; slot < std::min(start + visible, slots); ++slot) {
      m_vnXPosEx[static_cast<size_t>(slot)] = unit;
      m_vnXPos[static_cast<size_t>(slot)] = (2 * (slot - start) + 1) * unit / 2;
    }
    return;
  }
  const int expanded = start + visible - expandedFrom;
  // The view is measured in normal slot widths. With 100 slots, 10 of them widened by 3, and slots
  // 80 to 99 in view, the total is 10 * 3 + 10 = 40; a normal slot is 0.025 wide and a widened one
  // 0.075.
  const double total = static_cast<double>(expanded) * factor + (visible - expanded);
  const double unit = 1.0 / total;
  double cursor = unit / 2;
  for (int slot = start; slot <= lastVisible && slot < slots; ++slot) {
    const double w = slot >= expandedFrom ? factor * unit : unit;
    m_vnXPosEx[static_cast<size_t>(slot)] = w;
    m_vnXPos[static_cast<size_t>(slot)] = cursor;
    cursor += w;
  }
}

void CQNMainProp::RecalcuUpDown() {
  const int rule = Option(101);
  for (auto& [id, record] : m_mapOhlcProp) {
    record->m_nHighestIndex = record->m_nLowestIndex = -1;
    if (!record->m_pOHLCData) continue;
    const QN2::OHLCData& data = *record->m_pOHLCData;
    // Resizing keeps the flags already made; the loop below rewrites those of the visible bars
    // that have all four prices.
    record->m_vnUpDown.resize(static_cast<size_t>(std::max(0, data.GetLength())), 0);
    const int first = record->m_nVisibleStart, last = record->m_nVisibleEnd;
    if (first < 0 || last < 0) continue;
    const auto& open = data.PriceVec(1);
    const auto& high = data.PriceVec(2);
    const auto& low = data.PriceVec(3);
    const auto& close = data.PriceVec(0);
    const int bars = static_cast<int>(std::min({open.size(), high.size(), low.size(), close.size(),
                                                record->m_vnUpDown.size()}));
    double highest = 0, lowest = 0;
    for (int i = first; i <= last && i < bars; ++i) {
      const size_t b = static_cast<size_t>(i);
      if (open[b] == QN_NOVALUE || high[b] == QN_NOVALUE || low[b] == QN_NOVALUE || close[b] == QN_NOVALUE) continue;
      // The strict comparison keeps the earliest bar when several share the same high, and the
      // same holds for the low.
      if (record->m_nHighestIndex < 0 || high[b] > highest) highest = high[b], record->m_nHighestIndex = i;
      if (record->m_nLowestIndex < 0 || low[b] < lowest) lowest = low[b], record->m_nLowestIndex = i;
      int up = 0;
      if (close[b] > open[b]) {
        up = 1;
      } else if (close[b] < open[b]) {
        up = 0;
      } else if (rule == 1) {
        up = 1;
      } else if (rule == 2) {
        // Rule 2 copies the flag of the bar before, so the bars must be handled in ascending
        // order.
        up = i == 0 ? 1 : record->m_vnUpDown[b - 1];
      } else {
        up = 1;
        // An unchanged bar takes the direction of the last close that differed, looking back past
        // the visible start if needed. Closes 10, 12, 12 make the third bar up; if no close
        // differs, it counts as up.
        for (int r = i; r > 0; --r) {
          const double before = close[static_cast<size_t>(r - 1)], now = close[static_cast<size_t>(r)];
          if (before > now) {
            up = 0;
            break;
          }
          if (before < now) {
            up = 1;
            break;
          }
        }
      }
      record->m_vnUpDown[b] = up;
    }
  }
}

// With the main chart alone just that chart is ranged; otherwise each pane settles the range for
// its charts.
void CQNMainProp::RecalcuAllMinMax() {
  if (m_bMainChartOnly) {
    if (CQNChart* main = GetMainChart()) main->RecalcuVisibleMinMax();
    return;
  }
  for (CQNChartArea* area : m_aptrArea) area->RecalcuMinMax();
}

// Drops manual y shifts and pane margins, but computes no range itself.
void CQNMainProp::ResetAllMinMax() {
  for (CQNChartArea* area : m_aptrArea) {
    for (CQNChart* chart : area->m_aptrChart) chart->SetYShift(0);
    area->m_dAreaVerMargin = QN_MARGIN_UNSET;
  }
}

// ---- bar widths and zoom ----

void CQNMainProp::BuildBarWidthTable() {
  // Entries must stay in ascending order: the next-width search takes the first larger entry, and
  // the other searches keep the last one that fits.
  m_vdBarWidth.clear();
  if (Option(116)) {
    m_vdBarWidth.push_back({1, 0});
    for (int w = 4; w <= 56; w += 2) m_vdBarWidth.push_back({w, 0});
  } else {
    for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 21, 24, 28, 32, 37, 42, 49, 56})
      m_vdBarWidth.push_back({w, 0});
  }
}

int CQNMainProp::GetNextBarWidth(int width) const {
  if (width <= 0) return 1;
  if (width < 56) {
    for (const QNBarWidth& entry : m_vdBarWidth)
      if (entry.m_nWidth > width) return entry.m_nWidth;
    return -1;
  }
  // From 56 upwards the table no longer applies and widths grow by a fixed step, for example 56 to
  // 71.
  return Option(116) ? width + 2 : width + 15;
}

int CQNMainProp::GetPrevBarWidth(int width) const {
  if (width <= 1) return 1;
  if (width <= 56) {
    int found = -1;
    for (const QNBarWidth& entry : m_vdBarWidth)
      if (entry.m_nWidth < width) found = entry.m_nWidth;
    return found;
  }
  // The lower bound leads back into the table: 60 - 15 would be 45, but the result is 56.
  return std::max(56, Option(116) ? width - 2 : width - 15);
}

double CQNMainProp::GetValidBarWidth(double width) const {
  // The negated test also catches NaN, which would pass a plain "less than 1" check.
  if (!(width >= 1)) return 1;
  if (width > 56) return 56;
  double found = -1;
  for (const QNBarWidth& entry : m_vdBarWidth)
    if (entry.m_nWidth <= width) found = entry.m_nWidth;
  return found < 0 ? width : found;
}

// Collects the widths at which at least two whole bars fit the base pane's plot, widest first, and
// returns their count. A plot of 100 pixels ends at 49, since 100 / 56 is 1.
int CQNMainProp::BuildZoomWidthSteps(int& currentIndex) {
  m_vdZoomStep.clear();
  CQNChartArea* area = GetBaseArea();
  if (!area || GetDataCount() <= 0) return 0;
  const int plot = area->m_rcPlot.Width();
  for (int w = GetNextBarWidth(0); w > 0 && plot / w > 1; w = GetNextBarWidth(w)) m_vdZoomStep.push_back(w);
  std::reverse(m_vdZoomStep.begin(), m_vdZoomStep.end());
  for (size_t i = 0; i < m_vdZoomStep.size(); ++i)
    if (m_vdZoomStep[i] <= m_dOneBarWidth) {
      currentIndex = static_cast<int>(i);
      break;
    }
  return static_cast<int>(m_vdZoomStep.size());
}

int CQNMainProp::GetBarHalfWidth(double w) const {
  if (Option(116)) return w >= 0 && w < 4 ? 0 : static_cast<int>(w / 2 - 1);
  if (Option(8)) return w < 2 ? 0 : w < 3 ? 1 : static_cast<int>(w) / 3;
  // Works on truncated thirds, so a 12 pixel bar has a half width of 4. Option 8 differs for
  // widths from 2 up to 3, where it gives 1 instead of 0.
  return w >= 0 && w < 3 ? 0 : w < 6 ? 1 : static_cast<int>(w) / 3;
}

int CQNMainProp::GetBarTickLength(double w) const {
  if (Option(8)) {
    if (w < 2) return 0;
    auto it = m_mapZoomGroup.find(static_cast<int>(w));
    // Group lengths are looked up by the truncated width; a width without an entry gets 4.
    return it == m_mapZoomGroup.end() ? 4 : it->second;
  }
  if (w < 4) return 0;
  if (w < 6) return 1;
  // A width of 6 gives 2 and a width of 12 gives 5.
  return static_cast<int>(std::max(w / 2 - 1, 2.0));
}

CQNChartArea* CQNMainProp::GetBaseArea() const {
  if (m_bMainChartOnly) {
    int index = -1;
    return GetMainArea(index);
  }
  if (m_nAreaArrange == 3) {
    // The active index is checked against the panes, because it may not point at an existing one.
    if (m_nActiveAreaIndex < 0 || m_nActiveAreaIndex >= static_cast<int>(m_aptrArea.size())) return nullptr;
    return m_aptrArea[static_cast<size_t>(m_nActiveAreaIndex)];
  }
  return m_aptrArea.empty() ? nullptr : m_aptrArea.front();
}

CQNChartArea* CQNMainProp::GetMainArea(int& index) const {
  index = -1;
  for (size_t i = 0; i < m_aptrArea.size(); ++i)
    if (m_aptrArea[i]->HasMainChart()) {
      index = static_cast<int>(i);
      return m_aptrArea[i];
    }
  return nullptr;
}

BOOL CQNMainProp::IsVisibleIndex(int slot) const {
  // Both ends are inclusive, and an empty view contains no slot. The slot need not exist on the
  // axis; IsValidDataIndex tests that.
  return m_nStartXIndex <= slot && slot <= m_nStartXIndex + GetVisibleDataCount() - 1;
}

BOOL CQNMainProp::IsValidDataIndex(int slot) const { return slot >= 0 && slot < GetDataCount(); }
