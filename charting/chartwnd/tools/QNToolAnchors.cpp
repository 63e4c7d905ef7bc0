// The anchors of the tool base: setting them from client points and from
// slots, the magnet, clicked points, drags, vertical shifts and the
// keyboard move.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolBase.h"
#include "QNToolUtil.h"
#include "platform/mfc/styles.h"

using namespace qntool;

namespace {

// Turns client points, slot numbers, drags and arrow keys into the tool's stored anchors, each
// made of a time, a tick index, an offset to the right and a value. Points go through SetFromPoint
// and slots through SetFromSlot, which both write through the reference that Anchor returns. A
// drag starts with SetMoveStartPoint, which saves a copy of all four anchors. MoveDrawPoint then
// works from that copy and the mouse's distance from the start, so many small moves do not add up
// rounding errors. On a chart without a time axis the time field holds a horizontal value instead
// of a time.
constexpr double kNoValue = QN_NOVALUE;

// A value at a pixel, rounded to six decimals the way a "%f" text holds it.
double Rounded(double v) {
  // The marker is tested by exact equality, so it must skip the trip through text, which could
  // alter it.
  if (v == kNoValue) return v;
  // The largest double prints as 309 digits, a point and six decimals, which fits with its sign in
  // 512 bytes.
  char text[512];
  std::snprintf(text, sizeof text, "%f", v);
  // 1.23456789 becomes 1.234568 here.
  return std::atof(text);
}

// The magnet: the value of the first shown result line at the slot's bar
// within 4 pixels of the value, or the value itself.
double Snap(const CQNToolBase& t, int slot, double value) {
  CQNChart* chart = t.m_pchartBase;
  CQNOhlcProp* series = Series(t);
  const double ppv = chart->GetPixelsPerValue();
  // Written as !(ppv > 0) so that a NaN scale is refused along with zero and negative ones.
  if (!(ppv > 0) || !chart->m_bPriceChart || t.m_pMainProp->m_bMainChartOnly || !chart->m_pIndicator || !series)
    return value;
  const int d = series->GetDataIndex(slot);
  std::vector<QN2::LineData>& lines = chart->m_pIndicator->ResultLines();
  const int style = series->m_nOHLCChartType;
  const bool closeOnly = style == 5 || style == 6 || style == 20;
  for (size_t i = closeOnly ? 3 : 0; i < lines.size(); ++i) {
    if (!closeOnly) {
      const int plot = lines[i].Property().style;
      if (plot == 0 || plot == 11) continue;
    }
    const std::vector<double>& v = lines[i].ResultVector();
    // The distance is measured on screen: at 2 pixels per value, 100 snaps to a line at 102 (4
    // pixels) but not to one at 102.5 (5 pixels).
    if (d > 0 && d < static_cast<int>(v.size()) && v[static_cast<size_t>(d)] != kNoValue &&
        std::fabs(v[static_cast<size_t>(d)] - value) * ppv <= 4)
      return v[static_cast<size_t>(d)];
    if (closeOnly) break;
  }
  return value;
}

// The anchor from a client point (the four Set...Point operations).
void SetFromPoint(CQNToolBase& t, int which, CPoint pt, double dValue, BOOL bNoMagnet) {
  CQNChart* chart = t.m_pchartBase;
  if (!chart || !t.m_pMainProp || !chart->m_pobjChartArea) return;
  CQNChartArea* area = chart->m_pobjChartArea;
  AnchorRef a = Anchor(t, which);
  // A point without an x (INT_MIN) moves the value only.
  const bool valueOnly = pt.x == INT_MIN;
  if (HasNoTimeAxis(chart)) {
    double value = dValue;
    if (value == kNoValue) value = Rounded(chart->GetValueWithYPos(pt.y));
    if (!valueOnly) {
      const int pos = area->GetValueWithXPos(pt.x);
      // Nothing has been written yet, so a refused position leaves the whole anchor as it was.
      if (pos < 0) return;
      a.time = pos;
    }
    a.value = value;
    a.period = CurrentPeriod(t);
    return;
  }
  if (!Series(t)) return;
  double value = dValue;
  if (value == kNoValue) {
    value = chart->GetValueWithYPos(pt.y);
    // A y that has no value ends the call before the time is touched, so time and value change
    // together or not at all.
    if (value == kNoValue) return;
    value = Rounded(value);
  }
  if (!valueOnly) {
    const int slot = area->GetXIndexWithPointForTool(pt.x, pt.y, FALSE);
    const int n = SlotCount(t), last = LastRealSlot(t);
    const std::vector<time_t>& axis = t.m_pMainProp->m_vtXAxisTime;
    if (n == 0) return;
    if (slot < 0) {
      // Left of the axis the negative slot itself is kept as the offset from the first time: slot
      // -3 gives right -3 at axis[0].
      a.right = slot, a.time = axis[0], a.tick = 0;
    } else if (slot < n) {
      // Several slots can share one time, so the tick index is stored to tell them apart.
      a.right = 0, a.time = axis[static_cast<size_t>(slot)], a.tick = t.m_pMainProp->GetSameTimeCount(slot);
    } else if (which != kEnd) {
      if (last < 0) return;
      // Past the axis the anchor is tied to the last real slot plus a distance: with last 99, slot
      // 104 is stored as the time of 99 and right 5.
      a.right = slot - last, a.time = axis[static_cast<size_t>(last)], a.tick = t.m_pMainProp->GetSameTimeCount(last);
    } else {
      // The end anchor keeps no distance past the axis; it is held at the last slot.
      a.right = 0, a.time = axis[static_cast<size_t>(n - 1)], a.tick = t.m_pMainProp->GetSameTimeCount(n - 1);
    }
    // The magnet needs a slot to look up, so a point that moves only the value never snaps, and
    // neither does one left of the axis.
    if (!bNoMagnet && t.m_bIsMagnet && slot >= 0) value = Snap(t, slot, value);
  }
  a.value = value;
  a.period = CurrentPeriod(t);
}

// The anchor from a slot and a value (the four Set...Value operations).
void SetFromSlot(CQNToolBase& t, int which, int nXIndex, double dValue, bool keepNoValue) {
  if (!Series(t)) return;
  AnchorRef a = Anchor(t, which);
  if (HasNoTimeAxis(t)) {
    // Without a time axis the index is stored directly as the horizontal position, with no range
    // check.
    a.time = nXIndex;
  } else if (nXIndex < 0 || !SetAnchorSlot(t, which, nXIndex)) {
    return;
  }
  // Only SetExtraValue passes keepNoValue, so there kNoValue means "leave the old value"; for the
  // other three anchors it is stored.
  if (!(keepNoValue && dValue == kNoValue)) a.value = dValue;
}

}  // namespace

void CQNToolBase::SetStartPoint(CPoint pt, double dValue, BOOL bNoMagnet) { SetFromPoint(*this, kStart, pt, dValue, bNoMagnet); }
void CQNToolBase::SetMidPoint(CPoint pt, double dValue, BOOL bNoMagnet) { SetFromPoint(*this, kMid, pt, dValue, bNoMagnet); }
void CQNToolBase::SetExtraPoint(CPoint pt, double dValue, BOOL bNoMagnet) { SetFromPoint(*this, kExtra, pt, dValue, bNoMagnet); }
void CQNToolBase::SetEndPoint(CPoint pt, double dValue, BOOL bNoMagnet) { SetFromPoint(*this, kEnd, pt, dValue, bNoMagnet); }
void CQNToolBase::SetStartValue(int nXIndex, double dValue) { SetFromSlot(*this, kStart, nXIndex, dValue, false); }
void CQNToolBase::SetMidValue(int nXIndex, double dValue) { SetFromSlot(*this, kMid, nXIndex, dValue, false); }
void CQNToolBase::SetExtraValue(int nXIndex, double dValue) { SetFromSlot(*this, kExtra, nXIndex, dValue, true); }
void CQNToolBase::SetEndValue(int nXIndex, double dValue) { SetFromSlot(*this, kEnd, nXIndex, dValue, false); }

// Appends one clicked point to m_vPoint, as a time, an offset, a tick index and a value. A point
// is added whole or not at all: every failed test returns before the push.
void CQNToolBase::AddPoint(CPoint pt) {
  CQNChart* chart = m_pchartBase;
  if (!chart || !m_pMainProp || !chart->m_pobjChartArea) return;
  CQNChartArea* area = chart->m_pobjChartArea;
  const double value = chart->GetValueWithYPos(pt.y);
  if (HasNoTimeAxis(chart)) {
    const int pos = area->GetValueWithXPos(pt.x);
    if (pos < 0 || value == kNoValue) return;
    m_vPoint.push_back({pos, 0, 0, value});
  } else {
    const int slot = area->GetXIndexWithPointForTool(pt.x, pt.y, FALSE);
    if (slot < 0 || value == kNoValue || !Series(*this)) return;
    const int last = LastRealSlot(*this);
    // The slot is split into a real slot and the distance past it: with last 99, slot 104 gives
    // offset 5 and at 99, while slot 80 gives offset 0 and at 80.
    const int offset = slot - last > 0 ? slot - last : 0;
    const int at = slot - offset;
    if (at < 0 || at >= SlotCount(*this)) return;
    m_vPoint.push_back({m_pMainProp->m_vtXAxisTime[static_cast<size_t>(at)], offset, m_pMainProp->GetSameTimeCount(at),
                        value});
  }
  // All clicked points share this one period, and it changes only when a point was really added.
  m_nStartPosPeriodType = CurrentPeriod(*this);
}

// Saves the mouse position and the anchors that a drag measures from. It has to run before
// MoveDrawPoint, MoveBody or the single-anchor shifts, or they would start from the anchors of an
// earlier drag.
void CQNToolBase::SetMoveStartPoint(CPoint pt) {
  m_ptMoveStart = pt;
  if (m_pchartBase && m_pchartBase->m_pobjChartArea && m_pMainProp) {
    const int slot = m_pchartBase->m_pobjChartArea->GetXIndexWithPointForTool(pt.x, pt.y, FALSE);
    if (slot >= 0 && slot < SlotCount(*this)) {
      const time_t t = m_pMainProp->m_vtXAxisTime[static_cast<size_t>(slot)];
      // A negative time counts as not set and takes the time of the pressed slot. This comes
      // before the copies below so that they hold the filled-in time too.
      if (m_timetXEnd < 0) m_timetXEnd = t;
      if (m_timetXStart < 0) m_timetXStart = t;
    }
  }
  m_timetOldXStart = m_timetXStart, m_nOldTickIndexStart = m_nTickIndexStart;
  m_nOldBTRightIndexStart = m_nBTRightIndexStart, m_dOldYStart = m_dYStart;
  m_timetOldXMid = m_timetXMid, m_nOldTickIndexMid = m_nTickIndexMid;
  m_nOldBTRightIndexMid = m_nBTRightIndexMid, m_dOldYMid = m_dYMid;
  m_timetOldXExtra = m_timetXExtra, m_nOldTickIndexExtra = m_nTickIndexExtra;
  m_nOldBTRightIndexExtra = m_nBTRightIndexExtra, m_dOldYExtra = m_dYExtra;
  m_timetOldXEnd = m_timetXEnd, m_nOldTickIndexEnd = m_nTickIndexEnd;
  m_nOldBTRightIndexEnd = m_nBTRightIndexEnd, m_dOldYEnd = m_dYEnd;
  m_nOldStartPosPeriodType = m_nStartPosPeriodType, m_nOldEndPosPeriodType = m_nEndPosPeriodType;
  m_nOldMidPosPeriodType = m_nMidPosPeriodType, m_nOldExtraPosPeriodType = m_nExtraPosPeriodType;
}

int CQNToolBase::MoveDrawPoint(CPoint pt) {
  return HasNoTimeAxis(*this) ? MoveDrawPointForNoTimeAxis(pt) : MoveDrawPointForNormal(pt);
}

namespace qntool {

// Moves the given anchors together in two passes. The first only works out where each would land
// and whether one is blocked; the second writes. Deciding before writing keeps one anchor from
// going sideways while another has to stay.
void MoveBody(CQNToolBase& t, CPoint pt, const std::vector<BodyAnchor>& anchors) {
  const int dx = pt.x - t.m_ptMoveStart.x, dy = pt.y - t.m_ptMoveStart.y;
  const double vpp = ValuePerPixel(t, true);
  const int count = t.m_pMainProp->GetDataCount(), period = CurrentPeriod(t);
  CQNChartArea* area = t.m_pchartBase->m_pobjChartArea;
  struct Side {
    int old, x, under;
    bool blocked;
  };
  std::vector<Side> sides;
  bool blocked = false;
  for (const BodyAnchor& b : anchors) {
    const OldAnchor o = Old(t, b.which);
    Side s{OldSlot(t, b.which), INT_MIN, -1, false};
    const int px = s.old == INT_MIN ? INT_MIN : PixelX(t, s.old);
    // INT_MIN stands for "no pixel" and is passed on as it is, since adding dx to it would make it
    // look like a real position.
    s.x = px == INT_MIN ? INT_MIN : px + dx;
    s.under = s.x == INT_MIN || !area ? -1 : area->GetXIndexWithPointForTool(s.x, 0, FALSE);
    // An anchor blocks when it was set in another period and its old or new slot lies outside the
    // data. With 100 bars, landing on slot 104 blocks after a change of period but not in the same
    // period.
    s.blocked = (s.under < 0 || s.under >= count || s.old < 0 || s.old >= count) && o.period != period;
    blocked = blocked || s.blocked;
    sides.push_back(s);
  }
  using Set = void (CQNToolBase::*)(CPoint, double, BOOL);
  using Shift = int (CQNToolBase::*)(int);
  // Both tables are indexed by the anchor number, so their order has to follow the values of
  // kStart, kMid, kExtra and kEnd.
  static const Set kSet[4] = {&CQNToolBase::SetStartPoint, &CQNToolBase::SetMidPoint, &CQNToolBase::SetExtraPoint,
                              &CQNToolBase::SetEndPoint};
  static const Shift kShift[4] = {&CQNToolBase::ShiftYStartPoint, &CQNToolBase::ShiftYMidPoint,
                                  &CQNToolBase::ShiftYExtraPoint, &CQNToolBase::ShiftYEndPoint};
  if (blocked) {
    // Only vertically, the last anchor first.
    for (size_t i = anchors.size(); i-- > 0;) (t.*kShift[anchors[i].which])(t.m_ptMoveStart.y - pt.y);
    return;
  }
  for (size_t i = 0; i < anchors.size(); ++i) {
    const int which = anchors[i].which;
    const Side& s = sides[i];
    // The value is computed from the saved one and handed to the setter, so it is not read back
    // from a whole pixel. Dragging up 10 pixels (dy -10) at 0.5 per pixel turns 100 into 105.
    const double oldValue = Old(t, which).value, value = oldValue - dy * vpp;
    AnchorRef a = Anchor(t, which);
    const int oy = PixelY(t, oldValue);
    if (a.useTime) {
      if (s.x == INT_MIN || oy == INT_MIN) continue;
      // While the shifted x is still over the old slot, that slot's own pixel is used, so a short
      // sideways move leaves the anchor on its bar.
      const int x = s.under == s.old ? PixelX(t, s.old) : s.x;
      (t.*kSet[which])(CPoint(x, oy + dy), value, anchors[i].noMagnet);
    } else if (a.useValue) {
      (t.*kSet[which])(CPoint(INT_MIN, INT_MIN), value, FALSE);
    }
  }
  // The tool's own correction runs once, after every anchor has its new place; a blocked move
  // returns before reaching it.
  t.CorrectForMoveDrawPoint();
}

void MoveBody(CQNToolBase& t, CPoint pt, bool noMagnetAlways) {
  // Each end loses its magnet when the other end also has a time. With two timed ends neither
  // snaps, so the magnet cannot bend the figure; a tool with one timed end can still snap.
  const BOOL offStart = noMagnetAlways ? TRUE : t.m_bIsUseEndTime, offEnd = noMagnetAlways ? TRUE : t.m_bIsUseStartTime;
  MoveBody(t, pt, {{kStart, offStart}, {kEnd, offEnd}});
}

}  // namespace qntool

int CQNToolBase::MoveDrawPointForNormal(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || Visible(*this) == 0 || m_nHitPart == 0) return 0;
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  // A grip follows the mouse from where the drag started.
  auto grip = [&](int which, void (CQNToolBase::*set)(CPoint, BOOL), bool allowNegative) {
    // The new position is the saved anchor's pixel plus the whole drag distance, not the mouse
    // position, so a grip caught 2 pixels off centre does not jump. An early return leaves the
    // anchor where the last move put it.
    const int s = OldSlot(*this, which);
    if (s < 0) return;
    const int px = PixelX(*this, s);
    if (px == INT_MIN) return;
    const int x = px + dx;
    if (x < 0 && !allowNegative) return;
    const int oy = PixelY(*this, Old(*this, which).value);
    if (oy == INT_MIN) return;
    (this->*set)(CPoint(x, oy + dy), FALSE);
  };
  const int part = m_nHitPart;
  if (part == C_TOOL_HIT_START) {
    grip(kStart, &CQNToolBase::SetStartPoint, false);
  } else if ((part == C_TOOL_HIT_END && m_nToolType != 113) || (part == C_TOOL_HIT_BODY && m_nToolType == 114)) {
    // Type 114 dragged by its body moves only its end, which may then go to a negative x. Type 113
    // is the reverse: dragging its end moves the whole body below.
    grip(kEnd, &CQNToolBase::SetEndPoint, m_nToolType == 114 && part == C_TOOL_HIT_BODY);
  } else if (part == C_TOOL_HIT_MID) {
    grip(kMid, &CQNToolBase::SetMidPoint, false);
  } else if (part == C_TOOL_HIT_EXTRA) {
    grip(kExtra, &CQNToolBase::SetExtraPoint, false);
  } else if (part == C_TOOL_HIT_BODY || (part == C_TOOL_HIT_END && m_nToolType == 113)) {
    MoveBody(*this, pt, false);
  }
  return 0;
}

// Here the grips jump straight to the mouse position; only a body drag uses the saved anchors and
// the distance.
int CQNToolBase::MoveDrawPointForNoTimeAxis(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || Visible(*this) == 0 || m_nHitPart == 0) return 0;
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  const int part = m_nHitPart;
  const bool gann = m_nToolType == 113 || m_nToolType == 114;
  if (part == C_TOOL_HIT_START) {
    SetStartPoint(pt, FALSE);
  } else if (part == C_TOOL_HIT_END && !gann) {
    SetEndPoint(pt, FALSE);
  } else if (part == C_TOOL_HIT_MID) {
    SetMidPoint(pt, FALSE);
  } else if (part == C_TOOL_HIT_EXTRA) {
    SetExtraPoint(pt, FALSE);
  } else if (part == C_TOOL_HIT_BODY || (part == C_TOOL_HIT_END && gann)) {
    // The saved times are horizontal values on this kind of chart, hence the conversion through
    // PixelXValue.
    const int sx = PixelXValue(*this, static_cast<double>(m_timetOldXStart)), sy = PixelY(*this, m_dOldYStart);
    const int ex = PixelXValue(*this, static_cast<double>(m_timetOldXEnd)), ey = PixelY(*this, m_dOldYEnd);
    if (sx != INT_MIN && sy != INT_MIN) SetStartPoint(CPoint(sx + dx, sy + dy), FALSE);
    if (ex != INT_MIN && ey != INT_MIN) SetEndPoint(CPoint(ex + dx, ey + dy), FALSE);
  }
  return 0;
}

// Adds to the current values, so calls add up: 3 pixels and then 5 make 8. The single-anchor
// shifts start from the saved value instead, and the same two calls end at 5.
int CQNToolBase::ShiftYPoint(int nPixels) {
  if (!m_pchartBase || m_pchartBase->m_rectChart.Height() == 0) return 0;
  const double vpp = ValuePerPixel(*this, false);
  if (m_bIsUseStartValue) m_dYStart += nPixels * vpp;
  if (m_bIsUseEndValue) m_dYEnd += nPixels * vpp;
  if (m_bIsUseMidValue) m_dYMid += nPixels * vpp;
  if (m_bIsUseExtraValue) m_dYExtra += nPixels * vpp;
  return 0;
}

namespace {
int ShiftOne(CQNToolBase& t, int which, int nPixels) {
  if (!t.m_pchartBase || t.m_pchartBase->m_rectChart.Height() == 0) return 0;
  AnchorRef a = Anchor(t, which);
  if (a.useValue) a.value = Old(t, which).value + nPixels * ValuePerPixel(t, false);
  return TRUE;
}
}  // namespace

int CQNToolBase::ShiftYStartPoint(int nPixels) { return ShiftOne(*this, kStart, nPixels); }
int CQNToolBase::ShiftYEndPoint(int nPixels) { return ShiftOne(*this, kEnd, nPixels); }
int CQNToolBase::ShiftYMidPoint(int nPixels) { return ShiftOne(*this, kMid, nPixels); }
int CQNToolBase::ShiftYExtraPoint(int nPixels) { return ShiftOne(*this, kExtra, nPixels); }

BOOL CQNToolBase::MoveByKey(UINT nChar) {
  if (static_cast<int>(m_vAlertLine.size()) == m_nAlertLineLimit) return TRUE;
  if (!m_bIsSelected) return FALSE;
  if (!m_pMainProp || !m_pchartBase) return FALSE;
  if (nChar == VK_LEFT || nChar == VK_RIGHT) {
    const int step = nChar == VK_LEFT ? -1 : 1;
    if (!HasNoTimeAxis(*this)) {
      if (!Series(*this)) return FALSE;
      const int count = m_pMainProp->GetDataCount();
      int slots[4];
      bool ok = true;
      // All timed anchors are tested before one is moved, so the figure keeps its width at the
      // edge: with 100 bars, an end at 99 stops a step to the right for the others too.
      for (int k = 0; k < 4; ++k) {
        if (!Anchor(*this, k).useTime) continue;
        const int s = AnchorSlot(*this, k);
        // INT_MIN is kept unchanged because subtracting 1 from it would overflow; being negative,
        // it also refuses the move.
        slots[k] = s == INT_MIN ? INT_MIN : s + step;
        if (slots[k] < 0 || slots[k] >= count) ok = false;
      }
      if (ok)
        for (int k = 0; k < 4; ++k)
          if (Anchor(*this, k).useTime) SetAnchorSlot(*this, k, slots[k]);
    } else {
      const int w = PlotRect(*this).Width();
      const double range = m_pMainProp->m_dXValueMax - m_pMainProp->m_dXValueMin;
      // One key press moves by the value range of one pixel, cut to a whole number: a range of
      // 1000 over 400 pixels gives 2.
      const int unit = w > 0 ? static_cast<int>(range / w) : 1;
      bool ok = true;
      for (int k = 0; k < 4; ++k) {
        AnchorRef a = Anchor(*this, k);
        if (!a.useTime) continue;
        const double moved = static_cast<double>(a.time) + step * unit;
        if (moved < 0 || moved > m_pMainProp->m_dXValueMax) ok = false;
      }
      if (ok)
        for (int k = 0; k < 4; ++k) {
          AnchorRef a = Anchor(*this, k);
          if (a.useTime) a.time += step * unit;
        }
    }
  } else if (nChar == VK_UP || nChar == VK_DOWN) {
    if (m_pchartBase->m_rectChart.Height() == 0) return FALSE;
    const double step = ValuePerPixel(*this, true) * (nChar == VK_UP ? 1 : -1);
    // All four values move, whether or not the tool uses them, unlike in ShiftYPoint.
    m_dYStart += step, m_dYMid += step, m_dYExtra += step, m_dYEnd += step;
  }
  // Also reached when a sideways step was refused at the edge and for keys other than the four
  // arrows.
  return TRUE;
}
