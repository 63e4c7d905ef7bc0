// The time labels of the x-axis strip with their ticks, the vertical grid
// lines and the time separators, and the level routines that choose which
// boundary level is labelled without crowding.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "OHLCData.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

// Draws the time axis in one pass per repaint: DrawTimeXAxis reads the visible slots' times and
// tick flags, asks the CQNMainProp routines which flag bit deserves a label, a grid line or a
// separator, and turns each chosen time into text. The level routines compare the current bar
// width with a table of thresholds, so the answer changes with zoom and print scale. A level is
// one bit of a slot's tick flags, and a mask of 0 matches no slot and so switches that element
// off. Slots that receive a grid line or separator are recorded in m_mapGridSlot and m_vnGridSlot,
// which are rebuilt on each call.
tm LocalTm(time_t t) { return ChartLocalTime(t); }

std::string Printf2(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The finer-level replacement when the chosen level's labels would crowd:
// k slots are covered by one label.
int CrowdingCorrection(int bit, int k, const std::map<int, int>& table, int fallback) {
  // A bit missing from the table counts as capacity 0, so it survives only when k is 0. In the
  // period type 1 table, 512 is absent: with k = 1 the result becomes 128.
  auto it = table.find(bit);
  const int value = it == table.end() ? 0 : it->second;
  if (value >= k) return bit;
  // Walking from the highest bit down makes the highest bit with enough room win. With the period
  // type 1 table, bit 128 and k = 5: 128 holds 3 and 64 holds 4, both too few, while 32 holds 6,
  // so 32 is returned. The fallback is reached only when k exceeds every capacity.
  for (auto r = table.rbegin(); r != table.rend(); ++r)
    if (r->second >= k) return r->first;
  return fallback;
}

// Tick-flag bit that separatorHolds tests instead of the separator mask when session mode is on.
// It lies above the level bits the formatters handle, so it can share the same flag word.
constexpr int kSessionStart = 0x10000000;

}  // namespace

// ---- level routines ----

void CQNMainProp::MakeGridPens(CDC* dc, CPen& grid, CPen& shade) const {
  // The grid and shade pens share one line type but differ in width and colour. Both must arrive
  // without a pen attached, and the caller keeps them alive while they are selected.
  const int type = m_vnLineType[2];
  // Line type 8 sets every other pixel, one pixel wide.
  if (type == 8)
    grid.CreatePen(PS_ALTERNATE, 1, GetPrintColor(dc, m_vnColor[4]));
  else
    grid.CreatePen(type, GetPrintFontScale(m_vnWidth[3], dc, type != PS_SOLID), GetPrintColor(dc, m_vnColor[4]));
  shade.CreatePen(type == 8 ? PS_ALTERNATE : type, GetPrintFontScale(1, dc, type != PS_SOLID),
                  GetPrintColor(dc, m_vnColor[3]));
}

// An index outside the table yields 0 rather than failing, so BarWidthFits is then false for any
// positive bar width and the level chains move on to their next choice.
int CQNMainProp::BarWidthEntry(int index) const {
  return index >= 0 && index < static_cast<int>(m_vdBarWidth.size()) ? m_vdBarWidth[static_cast<size_t>(index)].m_nWidth
                                                                      : 0;
}

// True when the bars are at most as wide as the scaled threshold, that is, when the chart is
// zoomed out far enough. A threshold of 3 at scale 1 holds for a bar width of 2.5 but not for 3.5.
bool CQNMainProp::BarWidthFits(int index) const { return BarWidthEntry(index) * m_nPrintScale >= m_dOneBarWidth; }

// Picks a level from the bar width first, then lets CrowdingCorrection replace it if the sample
// text spans more slots than that level allows.
int CQNMainProp::GetMajorLabelMask(int periodType, int, CDC* dc) const {
  const double w = m_dOneBarWidth;
  // Counts the whole slots covered by a two-character sample in the axis font: 14 units of text
  // over bars 4.0 wide gives 3. Without a device context the width is taken as 12. A bar width of
  // zero or less gives 0, which leaves the chosen level unchanged.
  auto sampleSlots = [&](const char* sample) {
    CQNFont font;
    font.SetFont(m_fontAxis);
    font.CreateFont(dc);
    CFont* old = dc ? dc->SelectObject(&font) : nullptr;
    const int width = dc ? dc->GetTextExtent(sample, 2).cx : 12;
    // The old font goes back before the local font is destroyed, because GDI must not lose an
    // object that is still selected.
    if (dc) dc->SelectObject(old);
    return w > 0 ? static_cast<int>(width / w) : 0;
  };
  switch (periodType) {
    case 0: return 4;
    case 1: {
      // The first threshold that holds wins, so the order matters: the narrowest bars get the
      // lowest bit, and 512 remains for bars wider than every threshold tested.
      const int bit = BarWidthFits(0) ? 2 : BarWidthFits(2) ? 4 : BarWidthFits(14) ? 16 : BarWidthFits(19) ? 128 : 512;
      return CrowdingCorrection(bit, sampleSlots("08"), {{2, 120}, {4, 60}, {8, 24}, {16, 12}, {32, 6}, {64, 4}, {128, 3}},
                                2);
    }
    case 2: {
      const int bit = BarWidthFits(2) ? 16 : BarWidthFits(8) ? 128 : 512;
      return CrowdingCorrection(bit, sampleSlots("01"), {{16, 48}, {128, 12}, {512, 4}}, 16);
    }
    case 3: {
      const int bit = BarWidthFits(0) ? 128 : 512;
      return CrowdingCorrection(bit, sampleSlots("01"), {{128, 90}, {512, 30}}, 16);
    }
    default: return 0;
  }
}

// Level for the first pass of the wide layout in DrawTimeXAxis, fixed per period type and
// independent of zoom.
int CQNMainProp::GetAxisMajorMask(int periodType) const {
  if (periodType == 0) return 4;
  if (periodType >= 1 && periodType <= 3) return 16;
  if (periodType >= 4 && periodType <= 6) return 2048;
  return 0;
}

// Chosen from thresholds of its own, so grid lines can sit on a different level from the labels.
// Wider bars move the result to higher bits, for type 3 from 512 through 1024 to 2048.
int CQNMainProp::GetAxisGridMask(int periodType) const {
  switch (periodType) {
    case 0: return 4;
    case 1: return BarWidthFits(0) ? 2 : BarWidthFits(2) ? 4 : BarWidthFits(9) ? 16 : BarWidthFits(19) ? 128 : 512;
    case 2: return BarWidthFits(5) ? 128 : 512;
    case 3: return BarWidthFits(2) ? 512 : BarWidthFits(20) ? 1024 : 2048;
    default: return 0;
  }
}

// Only period type 3 has minor ticks; for the others the 0 keeps the minor branch of DrawTimeXAxis
// from running.
int CQNMainProp::GetAxisMinorTickMask(int periodType) const {
  if (periodType != 3) return 0;
  return BarWidthFits(20) ? 1024 : 2048;
}

// The comparison runs opposite to BarWidthFits: the bars must be at least as wide as the
// threshold. Entry 21 is tried first, so 2048 takes precedence over 1024, and 0 leaves the minor
// ticks without text.
int CQNMainProp::GetAxisMinorLabelMask(int periodType, CDC*) const {
  if (periodType != 3) return 0;
  if (BarWidthEntry(21) * m_nPrintScale <= m_dOneBarWidth) return 2048;
  if (BarWidthEntry(11) * m_nPrintScale <= m_dOneBarWidth) return 1024;
  return 0;
}

// The result serves as a format selector for FormatAxisLabelByMask, not as a test on tick flags:
// 0x200000 gives hours and minutes, 0x400000 adds seconds.
int CQNMainProp::GetIntradayLabelMask(int periodType) const {
  if (periodType == 4) return 0x200000;
  if (periodType == 5 || periodType == 6) return 0x400000;
  return 0;
}

// Spaces labels by slot count instead of by time boundary. For whole widths 1 to 14 the step times
// the width stays between 33 and 42: width 4 gives 10 slots (40), width 11 gives 3 (33). From 42
// up, each slot qualifies.
int CQNMainProp::GetLabelSlotStep() const {
  const int d = static_cast<int>(m_dOneBarWidth);
  switch (d) {
    case 1: return 42;
    case 2: return 21;
    case 3: return 14;
    case 4: return 10;
    case 5: return 8;
    case 6: return 7;
    case 7: return 6;
    case 8: return 5;
    case 9:
    case 10: return 4;
    case 11:
    case 12:
    case 13:
    case 14: return 3;
    default: return d < 42 ? 2 : 1;
  }
}

// Finds the lowest period type among the records that hold data, skipping type 7, and the largest
// interval among records of that type. The search starts at 5, so with no usable record the result
// is 5 with interval 0.
int CQNMainProp::GetMinPeriodType(int& interval) const {
  int type = 5;
  interval = 0;
  for (const auto& [id, record] : m_mapOhlcProp) {
    if (!record->m_pOHLCData) continue;
    const int p = record->m_pOHLCData->GetPeriodType(), each = record->m_pOHLCData->GetInterval();
    if (p == 7) continue;
    if (p < type) {
      type = p;
      interval = each;
    } else if (p == type) {
      interval = std::max(interval, each);
    }
  }
  return type;
}

// The lowest period type on the chart decides which option applies; the interval is not used here.
// For type 3 the options rank week, then month, then year, so only one kind of separator is active
// at a time.
int CQNMainProp::GetSeparatorMask() const {
  int interval = 0;
  switch (GetMinPeriodType(interval)) {
    case 1: return m_bMonthlyTimeSepShow ? 16 : 0;
    case 2: return m_bWeeklyTimeSepShow ? 16 : 0;
    case 3: return m_bDailyWeekSepShow ? 1024 : m_bDailyMonthSepShow ? 512 : m_bDailyYearSepShow ? 16 : 0;
    case 4:
    case 5:
    case 6: return m_bMinuteTimeSepShow ? 2048 : 0;
    default: return 0;
  }
}

// Expects exactly one level bit; 0 or a combination of bits produces an empty string.
std::string CQNMainProp::FormatAxisLabelByMask(time_t t, int bit) const {
  const tm w = LocalTm(t);
  char text[64] = "";
  if (bit == 2 || bit == 4 || bit == 8 || bit == 16) {
    std::snprintf(text, sizeof text, "%04d", w.tm_year + 1900);
  } else if (bit == 32 || bit == 64 || bit == 128 || bit == 256 || bit == 512) {
    // January shows the year in place of the month number, so a run of months reads 11, 12, 2024,
    // 2.
    std::snprintf(text, sizeof text, "%d", w.tm_mon == 0 ? w.tm_year + 1900 : w.tm_mon + 1);
  } else if (bit == 1024 || bit == 2048) {
    std::snprintf(text, sizeof text, "%d", w.tm_mday);
  } else if (bit == 0x1000 || bit == 0x2000 || bit == 0x4000 || bit == 0x8000 || bit == 0x10000) {
    // Midnight carries the date as well, which marks where a new day begins among the hour labels.
    if (w.tm_hour == 0)
      std::snprintf(text, sizeof text, "%02d/%02d %02d:00", w.tm_mon + 1, w.tm_mday, w.tm_hour);
    else
      std::snprintf(text, sizeof text, "%02d:00", w.tm_hour);
  } else if (bit >= 0x20000 && bit <= 0x200000 && (bit & (bit - 1)) == 0) {
    if (w.tm_hour == 0 && w.tm_min == 0)
      std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", w.tm_mon + 1, w.tm_mday, w.tm_hour, w.tm_min);
    else
      std::snprintf(text, sizeof text, "%02d:%02d", w.tm_hour, w.tm_min);
  } else if (bit == 0x400000) {
    if (w.tm_hour == 0 && w.tm_min == 0)
      std::snprintf(text, sizeof text, "%02d %02d:%02d:%02d", w.tm_mday, w.tm_hour, w.tm_min, w.tm_sec);
    else
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", w.tm_hour, w.tm_min, w.tm_sec);
  }
  return text;
}

// Formats by period type alone, without the special January and midnight forms of
// FormatAxisLabelByMask. Types outside 0 to 6 give an empty string.
std::string CQNMainProp::FormatAxisLabelByPeriod(time_t t, int periodType) const {
  const tm w = LocalTm(t);
  char text[64] = "";
  switch (periodType) {
    case 0: std::snprintf(text, sizeof text, "%04d", w.tm_year + 1900); break;
    case 1: std::snprintf(text, sizeof text, "%d", w.tm_mon + 1); break;
    case 2:
    case 3: std::snprintf(text, sizeof text, "%d/%d", w.tm_mon + 1, w.tm_mday); break;
    case 4: std::snprintf(text, sizeof text, "%02d:%02d", w.tm_hour, w.tm_min); break;
    case 5:
    case 6: std::snprintf(text, sizeof text, "%02d:%02d:%02d", w.tm_hour, w.tm_min, w.tm_sec); break;
    default: break;
  }
  return text;
}

// ---- the labeller ----

void CQNChartArea::DrawTimeXAxis(CDC* dc, int, int top, int, int bottom) {
  // Cleared before the early returns, so a call that draws nothing also leaves no slots from the
  // previous pass.
  m_mapGridSlot.clear();
  m_vnGridSlot.clear();
  if (!dc || !m_pMainProp) return;
  CQNMainProp& prop = *m_pMainProp;
  const double w = prop.m_dOneBarWidth;
  const XPosFunction xfn = GetXPosFunction();
  const int n = prop.GetVisibleDataCount();
  // Written as a negated comparison so that a NaN bar width is rejected along with zero and
  // negative ones.
  if (!(w > 0) || m_rcPlot.Width() < 1 || !xfn || n == 0) return;
  // While the mouse mode is 2 the labels start at the first visible slot too.
  const int first = prop.m_nStartXIndex;
  // The shorter of the two arrays sets the limit, which keeps every slot from first to last a
  // valid index into both times and flags.
  const int slots = static_cast<int>(std::min(prop.m_vtXAxisTime.size(), prop.m_vnTickFlag.size()));
  if (first < 0 || first >= slots) return;
  const int last = std::min(first + n - 1, slots - 1);
  int p = 7, interval = 1;
  const CQNOhlcProp* finest = prop.GetMaxPeriodOhlcProp(p, interval);
  bool sessionMode = false;
  if ((p == 4 || p == 5 || p == 6) && finest && finest->m_pOHLCData && prop.m_bMinuteTimeSepShow) {
    // One session with a non-zero start or end is enough to take separators from session starts.
    // If all sessions are 0/0, the ordinary mask stays in charge.
    for (const auto& session : finest->m_pOHLCData->GetSymbolInfo().sessions)
      if (session.first != 0 || session.second != 0) sessionMode = true;
  }
  const int s = prop.m_nPrintScale;
  const bool screen = !dc->IsPrinting();

  CPen grid, shade, tick, separator;
  prop.MakeGridPens(dc, grid, shade);
  tick.CreatePen(prop.m_vnLineType[40], prop.GetPrintLineWidth(prop.m_vnWidth[43], dc, prop.m_vnLineType[40]),
                 prop.GetPrintColor(dc, prop.m_vnColor[28]));
  separator.CreatePen(prop.m_vnLineType[5], prop.GetPrintFontScale(prop.m_vnWidth[5], dc, prop.m_vnLineType[5] != 0),
                      prop.GetPrintColor(dc, prop.m_vnColor[6]));
  // Remembered before the line helper selects any local pen, so the original can be put back at
  // the end.
  CPen* oldPen = dc->GetCurrentPen();
  const COLORREF oldText = dc->SetTextColor(prop.m_vnColor[27]);
  const int lineTop = prop.m_rcChart.top + 1, lineBottom = m_rcInner.bottom + 1;
  const int mask = prop.GetSeparatorMask();
  auto xOf = [&](int slot) { return static_cast<int>(xfn(this, slot, w, n)); };
  auto line = [&](CPen* pen, int x, int y1, int y2) {
    dc->SelectObject(pen);
    dc->MoveTo(x, y1);
    dc->LineTo(x, y2);
  };
  // Records the slot with value 0 for a grid line; separatorLine uses 1. In the wide layout a slot
  // can get both, in which case the map ends at 1 and the vector lists the slot twice.
  auto gridLine = [&](int slot, int x) {
    VerticalGridLine(dc, x, grid, shade);
    m_mapGridSlot[slot] = 0;
    m_vnGridSlot.push_back(slot);
  };
  // Separators appear on screen only, never in print. The slot must lie within the range already
  // clipped to the flag array.
  auto separatorHolds = [&](int slot) {
    const int flags = prop.m_vnTickFlag[static_cast<size_t>(slot)];
    return screen && (sessionMode ? (flags & kSessionStart) != 0 : (flags & mask) != 0);
  };
  auto separatorLine = [&](int slot, int x) {
    // Slots at or after the cut-off time get neither a line nor a record.
    if (prop.m_vtXAxisTime[static_cast<size_t>(slot)] >= prop.m_tSeparatorCutOff) return;
    line(&separator, x, lineTop, lineBottom);
    m_mapGridSlot[slot] = 1;
    m_vnGridSlot.push_back(slot);
  };
  // Selects both the box width and the layout branch below.
  const bool wideBox = prop.m_bMainChartOnly || p == 4 || p == 5 || p == 6;
  // Text starts 2 units right of its tick. The wide form adds the text height as a gap: at x =
  // 100, text 30 by 12 ends at 144 instead of 132, which keeps neighbours further apart in the
  // overlap test.
  auto boxAt = [&](int x, const std::string& text) {
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    return CRect(x + 2, top + 6, wideBox ? x + size.cx + size.cy + 2 : x + size.cx + 2, bottom);
  };
  auto label = [&](CRect box, const std::string& text) {
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_BOTTOM);
  };
  CQNFont font;
  font.SetFont(prop.m_fontAxis);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);

  if (wideBox) {
    // Derived and intraday layouts: a label is left out where it would
    // overlap one drawn before it.
    std::vector<CRect> drawn;
    auto freeBox = [&](const CRect& box) {
      for (const CRect& r : drawn)
        if (box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom) return false;
      return true;
    };
    const int major = prop.GetAxisMajorMask(p);
    // The print scale stretches the step along with the output, and the minimum of 1 keeps the
    // modulo below from dividing by zero.
    const int step = std::max(1, prop.GetLabelSlotStep() * s);
    // Major labels go first so that they claim their space; the stepped labels of the second pass
    // only fill what is left.
    for (int slot = first; slot <= last; ++slot) {
      if (!(prop.m_vnTickFlag[static_cast<size_t>(slot)] & major)) continue;
      const int x = xOf(slot);
      const time_t t = prop.m_vtXAxisTime[static_cast<size_t>(slot)];
      std::string text;
      if (prop.m_bMainChartOnly) {
        text = prop.FormatAxisLabelByMask(t, major);
      } else {
        const tm when = LocalTm(t);
        text = Printf2("%d/%d", when.tm_mon + 1, when.tm_mday);
      }
      const CRect box = boxAt(x, text);
      // A crowded major label loses its full-height tick too, since the slot is skipped before the
      // line is drawn.
      if (!freeBox(box)) continue;
      line(&tick, x, top, bottom);
      label(box, text);
      drawn.push_back(box);
    }
    const int minor = prop.GetIntradayLabelMask(p);
    for (int slot = first; slot <= last; ++slot) {
      // Tests the absolute slot index, not the distance from first, so labels stay on the same
      // slots while the chart scrolls.
      if (slot % step == 0) {
        const int x = xOf(slot);
        if (screen && prop.m_bVerGridShow && x > m_rcPlot.left && x < m_rcPlot.right) gridLine(slot, x);
        line(&tick, x, top, top + 4 * s);
        const time_t t = prop.m_vtXAxisTime[static_cast<size_t>(slot)];
        const std::string text =
            prop.m_bMainChartOnly ? prop.FormatAxisLabelByPeriod(t, p) : prop.FormatAxisLabelByMask(t, minor);
        const CRect box = boxAt(x, text);
        // Only the text depends on free space; the short tick and grid line of this slot are
        // already drawn.
        if (freeBox(box)) {
          label(box, text);
          drawn.push_back(box);
        }
      }
      if (separatorHolds(slot)) separatorLine(slot, xOf(slot));
    }
  } else {
    const int major = prop.GetMajorLabelMask(p, interval, dc);
    const int minorTick = prop.GetAxisMinorTickMask(p);
    const int minorLabel = prop.GetAxisMinorLabelMask(p, dc);
    const int gridMask = prop.GetAxisGridMask(p);
    // Right edge of the last label drawn. Slots run in increasing order, so this one value is
    // enough to prevent overlap here, given that x grows with the slot. Starting at the plot's
    // left edge also drops a label exactly on that edge.
    int lastRight = m_rcPlot.left;
    for (int slot = first; slot <= last; ++slot) {
      const int flags = prop.m_vnTickFlag[static_cast<size_t>(slot)];
      const time_t t = prop.m_vtXAxisTime[static_cast<size_t>(slot)];
      // A slot carrying the major bit never falls through to the minor branch, even when its label
      // is dropped for lack of room.
      if (flags & major) {
        const int x = xOf(slot);
        if (x > lastRight) {
          line(&tick, x, top, bottom);
          const std::string text = prop.FormatAxisLabelByMask(t, major);
          const CRect box = boxAt(x, text);
          label(box, text);
          lastRight = box.right;
        }
      } else if (flags & minorTick) {
        const int x = xOf(slot);
        line(&tick, x, top, top + 4 * s);
        // The minor tick is drawn regardless; its text needs the label level's bit as well and
        // room to the right of the last label.
        if ((flags & minorLabel) && x > lastRight) {
          const std::string text = prop.FormatAxisLabelByMask(t, minorTick);
          const CRect box = boxAt(x, text);
          label(box, text);
          lastRight = box.right;
        }
      }
      // A separator takes the place of the grid line. A slot that qualifies but lies past the
      // cut-off therefore gets neither.
      if (separatorHolds(slot))
        separatorLine(slot, xOf(slot));
      else if (screen && prop.m_bVerGridShow && (flags & gridMask))
        gridLine(slot, xOf(slot));
    }
  }
  // The original font, text colour and pen must be back in the device context before the local
  // font and pens go out of scope.
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
}
