// The chart's own hit tests: which bar, record or result line lies under a
// point near a given x-axis slot, from the shapes the last paint recorded
// and from geometry recomputed with the chart's mapping. Candidates are
// visited outward from the slot's bar and the search stops a few pixels
// away, so a test costs a handful of shape tests whatever the length.
#include <cmath>
#include <functional>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

// The point inside the ellipse inscribed in the rectangle.
bool InEllipse(const CRect& r, POINT p) {
  // The extra pixel widens the ellipse slightly and keeps the half axes above zero for an empty
  // rectangle, which would otherwise cause a division by zero.
  const int a = r.Width() / 2 + 1, b = r.Height() / 2 + 1;
  const double dx = p.x - (r.left + r.right) / 2, dy = p.y - (r.top + r.bottom) / 2;
  return (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1;
}

// An index outside the vector reads as a missing value, so callers can test against QN_NOVALUE
// without a range check of their own.
double At(const std::vector<double>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[i] : QN_NOVALUE; }

// Visits s, then s - 1 and s + 1, s - 2 and s + 2 ... within [lo, hi]; the
// first hit ends the search with TRUE; `stop` is asked after each step.
bool Outward(int s, int lo, int hi, const std::function<bool(int, bool left)>& test,
             const std::function<bool()>& stop = nullptr) {
  // From s = 5 in [0, 9] the order is 5, 4, 6, 3, 7 and so on; the k > 0 condition keeps s from
  // being visited twice. The loop ends when both sides have left the range. This also means that a
  // start outside [lo, hi] ends at k = 0 with nothing tested, so callers have to bring s into
  // range first.
  for (int k = 0;; ++k) {
    const int l = s - k, r = s + k;
    const bool lIn = l >= lo && l <= hi, rIn = r >= lo && r <= hi && k > 0;
    if (!lIn && !(r >= lo && r <= hi)) return false;
    if (lIn && test(l, true)) return true;
    if (rIn && test(r, false)) return true;
    // Asked after both sides of a step have been tested, so a nearer miss on the left does not
    // hide a hit on the right.
    if (stop && stop()) return false;
  }
}

}  // namespace

// The bar of a slot, else the nearest bar at or before it, else the first after.
static int StartIndex(const CQNOhlcProp* series, int slot) {
  // A slot past the end starts at the last slot. The second loop serves slots in front of the
  // first bar, and -1 means that no slot holds a bar.
  const int slots = static_cast<int>(series->m_vnSlotToData.size());
  for (int s = std::min(slot, slots - 1); s >= 0; --s)
    if (series->GetDataIndex(s) >= 0) return series->GetDataIndex(s);
  for (int s = std::max(slot + 1, 0); s < slots; ++s)
    if (series->GetDataIndex(s) >= 0) return series->GetDataIndex(s);
  return -1;
}

// On a hit m_nHitDataIndex tells which element was met. Away from the price chart, line receives
// the index of the result line; on the price chart it is left untouched. For the derived styles
// tested through boxes, kagiOrSwing and lineChart, the index counts records and not bars. The
// lambdas below share pt and the mapping, and the switch at the end chooses among them.
BOOL CQNChart::HitTest(int slot, int x, int y, int& line) {
  if (!m_pIndicator || m_pIndicator->IsFailed()) return FALSE;
  // Reset before testing, so that a miss does not leave the previous hit in place.
  m_nHitDataIndex = -1;
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || !m_pobjChartArea || !m_pMainProp) return FALSE;
  const POINT pt{x, y};
  const int n = m_nVisibleDataCount;
  const CQNChartArea* area = m_pobjChartArea;
  const QN2::OHLCData& data = *series->m_pOHLCData;
  const int length = data.GetLength();
  // Goes from bar index to slot to pixel. Derived records are already numbered by slot and use
  // xOfSlot instead.
  auto xOf = [&](int i) { return static_cast<int>(area->GetXPosWithIndex(series->GetXIndex(i), n)); };
  auto xOfSlot = [&](int s) { return static_cast<int>(area->GetXPosWithIndex(s, n)); };
  auto yOf = [&](double v) { return GetYPosWithValue(v, m_dPercentBaseValue); };
  const std::vector<double>& close = data.PriceVec(0);
  const std::vector<double>& high = data.PriceVec(2);
  const std::vector<double>& low = data.PriceVec(3);
  const int slotCount = m_pMainProp->GetDataCount();

  // A close line of bars, or a result line: segments to the neighbours.
  auto lineSegments = [&](const std::vector<double>& v, int first, int width, int tolerance, int start) {
    const int last = static_cast<int>(v.size()) - 1;
    // These extremes keep the stop condition false until a segment has been placed on that side.
    int leftStart = INT_MAX, rightEnd = INT_MIN;
    // i and j give the x positions while vi and vj give the values. The two pairs differ where
    // values are missing.
    auto segment = [&](int i, int j, int vi, int vj) {
      const int x1 = xOf(i), x2 = xOf(j), y1 = yOf(At(v, vi)), y2 = yOf(At(v, vj));
      if (y1 == INT_MIN || y2 == INT_MIN) return false;
      if (!HitTestSegment(x1, y1, x2, y2, width, pt)) return false;
      // The nearer end is reported: between x = 100 and 110, a point at 104 gives i and one at 105
      // gives j.
      m_nHitDataIndex = pt.x < x1 + (x2 - x1) / 2.0 ? i : j;
      return true;
    };
    return Outward(
        start, first, last,
        [&](int i, bool left) {
          if (At(v, i) == QN_NOVALUE) return false;
          // The leftward walk tests the segment towards i - 1 and the rightward walk the one
          // towards i + 1. The start bar does both, so no segment next to it is missed.
          if (left || i == start) {
            if (i >= first + 1) {
              const int p = FindValidIndexBackward(v, i - 1, TRUE);
              leftStart = xOf(i - 1);
              if (p >= first && segment(i - 1, i, p, i)) return true;
            }
          }
          if (!left || i == start) {
            if (i <= last - 1) {
              // Looks past missing values for the next one. If bar 4 is valid, 5 and 6 are missing
              // and 7 is valid, the segment runs from bar 4 to the x of bar 5 at the height of
              // value 7.
              int q = i + 1;
              while (q <= last && v[static_cast<size_t>(q)] == QN_NOVALUE) ++q;
              rightEnd = xOf(i + 1);
              if (q <= last && segment(i, i + 1, i, q)) return true;
            }
          }
          return false;
        },
        [&] { return leftStart < pt.x - tolerance || rightEnd > pt.x + tolerance; });
  };

  // Charts other than the price chart are tested line by line in result order, and the first line
  // hit wins.
  if (!m_bPriceChart) {
    std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
    if (lines.empty() || m_pMainProp->GetVisibleDataCount() == 0 || slot >= slotCount) return FALSE;
    const int start = StartIndex(series, slot);
    // m_avrcBar is indexed by line further down, so it must hold an entry for each of them.
    if (start < 0 || m_avrcBar.size() < lines.size()) return FALSE;
    for (int j = 0; j < static_cast<int>(lines.size()); ++j) {
      QN2::LineData& ld = lines[static_cast<size_t>(j)];
      const QN2::LineProperty& p = ld.Property();
      const std::vector<double>& v = ld.ResultVector();
      bool hit = false;
      // The kind is checked before the style, because kinds 4 and 3 have tests of their own. A
      // line whose style is not listed is never hit.
      if (p.kind == 4) {
        hit = HitTestColorBands(ld, start, pt);
      } else if (p.kind == 3) {
        hit = HitTestPaintBars(j, start, pt);
      } else if (p.style == 1 || p.style == 2 || p.style == 3 || p.style == 4 || p.style == 27) {
        // A start in front of beginBar is moved up to it, since Outward finds nothing from outside
        // its range.
        hit = lineSegments(v, p.beginBar, p.width, 10, std::max(start, p.beginBar));
      } else if (p.style == 8 || p.style == 10) {
        const std::vector<CRect>& rects = m_avrcBar[static_cast<size_t>(j)];
        // The rectangles are indexed by bar, so a list shorter than the data is not used.
        if (static_cast<int>(rects.size()) < length) continue;
        int lastLeft = 0, lastRight = 0;
        hit = Outward(
            std::max(start, p.beginBar), p.beginBar, static_cast<int>(v.size()) - 1,
            [&](int i, bool) {
              CRect r = rects[static_cast<size_t>(i)];
              // PtInRect needs left below right and top below bottom, and a bar may be stored the
              // other way round. Growing it by a pixel afterwards lets a bar of no height be hit.
              r.NormalizeRect();
              r.InflateRect(1, 1);
              lastLeft = r.left, lastRight = r.right;
              if (!r.PtInRect(pt)) return false;
              m_nHitDataIndex = i;
              return true;
            },
            [&] { return lastRight < pt.x - 10 || lastLeft > pt.x + 10; });
      } else if (p.style == 9 || p.style == 12 || p.style == 13 || p.style == 20 || p.style == 21 || p.style == 24 ||
                 p.style == 25) {
        hit = HitTestLineMarks(ld, start, pt);
      }
      if (hit) {
        line = j;
        return TRUE;
      }
    }
    return FALSE;
  }

  const int style = series->m_nOHLCChartType;
  const int base = m_pMainProp->m_nVolumeAtPriceBaseStyle;
  const bool fourLines = m_pIndicator->ResultLines().size() >= 4;
  // Common precondition of closeLine and dots: four result lines, a valid visible range and a slot
  // within the data.
  auto viewOk = [&] {
    return fourLines && series->m_nVisibleStart >= 0 && series->m_nVisibleEnd >= 0 &&
           m_pMainProp->GetVisibleDataCount() != 0 && slot < slotCount;
  };
  // Tests the recorded bodies and, with wicks, the line from high to low as well. The slot itself
  // must hold a bar, as StartIndex is not used here.
  auto bodyRects = [&](bool wicks) {
    if (m_avrcBar.empty() || static_cast<int>(m_avrcBar.front().size()) < length) return false;
    const int s = series->GetDataIndex(slot);
    if (s < 0 || (wicks && s >= static_cast<int>(high.size()))) return false;
    // Begins at the point itself, so the stop condition cannot fire before a wick has been placed.
    int lastWickX = pt.x;
    return Outward(
        s, 0, length - 1,
        [&](int i, bool) {
          CRect r = m_avrcBar.front()[static_cast<size_t>(i)];
          // A body whose open and close coincide has no height and would contain no point; this
          // makes it two pixels high.
          r.top -= 1, r.bottom += 1;
          if (r.PtInRect(pt)) {
            m_nHitDataIndex = i;
            return true;
          }
          if (!wicks || At(high, i) == QN_NOVALUE || At(low, i) == QN_NOVALUE) return false;
          const int x = xOf(i);
          lastWickX = x;
          if (!HitTestSegment(x, yOf(high[i]), x, yOf(low[i]), GetOhlcWidth(4), pt)) return false;
          m_nHitDataIndex = i;
          return true;
        },
        wicks ? std::function<bool()>([&] { return std::abs(lastWickX - pt.x) > 3; }) : nullptr);
  };
  auto bars = [&] {
    const int s = series->GetDataIndex(slot);
    if (s < 0 || s >= length || static_cast<int>(m_aBarSegments.size()) < length) return false;
    // Adds up the widths of the first segments on each side as a measure of distance, the start
    // bar counting as left. With segments 3 pixels wide the left sum is 3 and then 6, so the
    // search ends after the start bar and its two neighbours.
    int sums[2] = {0, 0};
    return Outward(
        s, 0, length - 1,
        [&](int i, bool left) {
          const std::vector<QNBarSegment>& segs = m_aBarSegments[static_cast<size_t>(i)];
          if (!segs.empty()) sums[left ? 0 : 1] += std::abs(segs.front().x2 - segs.front().x1);
          for (const QNBarSegment& g : segs)
            if (HitTestSegment(g.x1, g.y1, g.x2, g.y2, GetOhlcWidth(4), pt)) {
              m_nHitDataIndex = i;
              return true;
            }
          return false;
        },
        [&] { return sums[0] > 5 || sums[1] > 5; });
  };
  auto closeLine = [&] {
    if (!viewOk()) return false;
    const int start = StartIndex(series, slot);
    if (start < 0) return false;
    // Width 30 here is a key passed to GetOhlcWidth, not a pixel count; the 3 is the tolerance in
    // pixels.
    return lineSegments(close, 0, GetOhlcWidth(30), 3, start);
  };
  auto dots = [&] {
    if (!viewOk()) return false;
    const int start = StartIndex(series, slot);
    if (start < 0) return false;
    int lx = pt.x, rx = pt.x;
    return Outward(
        start, 0, length - 1,
        [&](int i, bool left) {
          const double c = At(close, i);
          if (c == QN_NOVALUE) return false;
          const int x = xOf(i), yc = yOf(c);
          (left ? lx : rx) = x;
          // The up/down flag of the bar selects the dot's width; a bar beyond the end of the flags
          // counts as not set.
          const int h = GetOhlcWidth(i < static_cast<int>(series->m_vnUpDown.size()) && series->m_vnUpDown[i] ? 190 : 191);
          if (!InEllipse(CRect(x - h - 1, yc - h - 1, x + h + 1, yc + h + 1), pt)) return false;
          m_nHitDataIndex = i;
          return true;
        },
        [&] { return lx < pt.x - 3 || rx > pt.x + 3; });
  };
  const auto& records = m_pMainProp->m_vvDerivedData;
  const int recordCount = static_cast<int>(records.size());
  // Rows may differ in length, so a column that a row lacks reads as QN_NOVALUE.
  auto column = [&](int r, size_t c) { return c < records[static_cast<size_t>(r)].size() ? records[static_cast<size_t>(r)][c] : QN_NOVALUE; };
  // The slot serves directly as the record index, so both it and the rectangle list are checked
  // against the record count first.
  auto boxes = [&] {
    if (slot < 0 || slot >= recordCount || m_avrcBar.empty() || static_cast<int>(m_avrcBar.front().size()) < recordCount)
      return false;
    int lastLeft = pt.x, lastRight = pt.x;
    return Outward(
        slot, 0, recordCount - 1,
        [&](int i, bool) {
          CRect r = m_avrcBar.front()[static_cast<size_t>(i)];
          // PtInRect leaves out the right and bottom edges; moving them by one brings the border
          // pixels in.
          r.top -= 1, r.right += 1, r.bottom += 1;
          lastLeft = r.left, lastRight = r.right;
          if (!r.PtInRect(pt)) return false;
          m_nHitDataIndex = i;
          return true;
        },
        [&] { return lastLeft < pt.x - 3 || lastRight > pt.x + 3; });
  };
  // Tests the one record at the slot without searching its neighbours. The shape is a vertical at
  // the slot's x with a half-width arm at each end.
  auto kagiOrSwing = [&](bool kagi) {
    if (slot < 0 || slot >= recordCount) return false;
    const int xs = xOfSlot(slot);
    const double share = slot < static_cast<int>(m_pMainProp->m_vnXPosEx.size()) ? m_pMainProp->m_vnXPosEx[static_cast<size_t>(slot)] : 0;
    // The record's share of the chart width: 600 pixels with a share of 0.02 give 12, so each arm
    // is 6 pixels long.
    const double w = (m_rectChart.right - m_rectChart.left) * share;
    const double lo = column(slot, 3), hi = column(slot, 4);
    const bool up = column(slot, 2) != 0;
    const int yl = yOf(lo), yh = yOf(hi);
    const int xl = static_cast<int>(xs - w / 2), xr = static_cast<int>(xs + w / 2);
    bool hit = HitTestSegment(xs, yl, xs, yh, 2, pt);
    // A rising record comes in from the left at its low and leaves to the right at its high; a
    // falling one does the reverse.
    if (up)
      hit = hit || HitTestSegment(xl, yl, xs, yl, 2, pt) || HitTestSegment(xr, yh, xs, yh, 2, pt);
    else
      hit = hit || HitTestSegment(xl, yh, xs, yh, 2, pt) || HitTestSegment(xr, yl, xs, yl, 2, pt);
    // Adds a third arm, from the vertical to the right at the middle of the range.
    if (kagi) {
      const int ym = yOf(lo + (hi - lo) / 2);
      hit = hit || HitTestSegment(xs, ym, xr, ym, 2, pt);
    }
    if (hit) m_nHitDataIndex = slot;
    return hit;
  };
  // Walks through the visible records from left to right instead of outward from the slot, which
  // it does not use.
  auto lineChart = [&] {
    const int V = m_pMainProp->GetVisibleDataCount();
    if (V == 0 || !m_pMainProp->GetOhlcProp(0)) return false;
    const int from = m_pMainProp->m_nStartXIndex, to = std::min(from + V - 1, recordCount - 1);
    // Each segment needs a predecessor, so record 0 cannot be the right end of one.
    for (int i = std::max(from, 1); i <= to; ++i) {
      const int x1 = xOfSlot(i - 1), x2 = xOfSlot(i);
      if (!HitTestSegment(x1, yOf(column(i - 1, 3)), x2, yOf(column(i, 3)), GetOhlcWidth(60), pt)) continue;
      m_nHitDataIndex = pt.x < x2 - (x2 - x1) / 2.0 ? i - 1 : i;
      return true;
    }
    return false;
  };
  // Turns an index answer into a hit flag; a negative answer is stored too and counts as a miss.
  auto vertex = [&](int answer) {
    m_nHitDataIndex = answer;
    return answer >= 0;
  };

  bool hit = false;
  // One test runs per style, and styles without a case of their own fall to bodies with wicks.
  switch (style) {
    case 2:
    case 3:
    case 4: hit = bars(); break;
    case 5:
    case 20: hit = closeLine(); break;
    case 6: hit = dots(); break;
    case 7: hit = HitTestRegion(slot, pt); break;
    case 10: hit = kagiOrSwing(true); break;
    case 11:
    case 12:
    case 14: hit = boxes(); break;
    case 13: hit = kagiOrSwing(false); break;
    case 15: hit = lineChart(); break;
    case 16: hit = vertex(HitTestScatterPoint(x, y)); break;
    case 17:
    case 18: hit = vertex(HitTestCurveVertex(style, x, y)); break;
    case 19:
      // Style 19 borrows the test of its base style: 0 is bodies with wicks, 1 bodies alone, 2 to
      // 4 segments, and other values the close line.
      if (base == 0) hit = bodyRects(true);
      else if (base == 1) hit = bodyRects(false);
      else if (base >= 2 && base <= 4) hit = bars();
      else hit = closeLine();
      break;
    default: hit = bodyRects(true); break;
  }
  return hit ? TRUE : FALSE;
}

// Rebuilds the box of each mark from the value, the width and the current mapping, instead of
// reading recorded rectangles. It uses the series and its data without checking them, which
// HitTest has done before calling.
BOOL CQNChart::HitTestLineMarks(QN2::LineData& line, int start, POINT pt) {
  const QN2::LineProperty& p = line.Property();
  const std::vector<double>& v = line.ResultVector();
  const std::vector<uint8_t>& widths = line.WidthVector();
  const CQNOhlcProp* series = GetOhlcProp();
  const std::vector<double>& low = series->m_pOHLCData->PriceVec(3);
  const bool beside = (m_pIndicator->GetAttrSet() & 0x200) != 0;
  // Set once a bar lies more than 30 pixels from the point; it also makes the other side of the
  // same step return at once. Bars with missing values do not set it, so the search crosses gaps.
  bool far = false;
  const bool hit = Outward(std::max(start, p.beginBar), p.beginBar, static_cast<int>(v.size()) - 1, [&](int i, bool) {
    if (far || v[static_cast<size_t>(i)] == QN_NOVALUE) return false;
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
    if (std::abs(x - pt.x) > 30) {
      far = true;
      return false;
    }
    // A width of 255, or none for this bar, means the line's own width applies.
    const int w = i < static_cast<int>(widths.size()) && widths[static_cast<size_t>(i)] != 255 ? widths[static_cast<size_t>(i)] : p.width;
    // With 4 pixels per millimetre and w = 1, size is 8 and half is 4, so the box runs from x - 4
    // to x + 5.
    const int size = m_nPixelsPerMM * (w + 1), half = size / 2;
    const double value = v[static_cast<size_t>(i)];
    const int y = GetYPosWithValue(value, m_dPercentBaseValue);
    CRect box(x - half, 0, x + size - half + 1, 0);
    const bool taller = p.style == 20 || p.style == 21;
    // With the 0x200 attribute the mark stands clear of its value: below it when the bar's low is
    // at or above the value, otherwise above it. For size 8 that is y + 4 to y + 12, or y - 12 to
    // y - 4. Without the attribute it is centred on the value.
    if (beside) {
      if (At(low, i) >= value) {
        box.top = static_cast<int>(y + 1.5 * size - size), box.bottom = static_cast<int>(y + 1.5 * size);
        if (taller) box.top -= 1;
      } else {
        box.top = static_cast<int>(y - 1.5 * size), box.bottom = static_cast<int>(y - 1.5 * size + size);
        if (taller) box.bottom += 1;
      }
    } else {
      box.top = y - size / 2, box.bottom = y + size - size / 2 + 1;
    }
    bool in = false;
    // Styles 9 and 12 are tested as ellipses, 13 as two crossing lines, and the rest by the whole
    // box.
    if (p.style == 9 || p.style == 12) {
      in = InEllipse(box, pt);
    } else if (p.style == 13) {
      const int f = p.width == 1 ? 1 : 0;
      in = HitTestSegment(x - half, y, x + half + f, y, p.width, pt) || HitTestSegment(x, y - half, x, y + half + f, p.width, pt);
    } else {
      in = box.PtInRect(pt);
    }
    if (in) m_nHitDataIndex = i;
    return in;
  }, [&] { return far; });
  return hit ? TRUE : FALSE;
}

// Goes through the groups of two or four line indices until one is hit. The values and the type
// come from the group, while lineIndex supplies the width for the segment tests.
BOOL CQNChart::HitTestPaintBars(int lineIndex, int start, POINT pt) {
  std::vector<QN2::LineData>& lines = m_pIndicator->ResultLines();
  const CQNOhlcProp* series = GetOhlcProp();
  const int inset = m_pMainProp->GetBarHalfWidth(m_pMainProp->m_dOneBarWidth);
  const int width = lines[static_cast<size_t>(lineIndex)].Property().width;
  for (const std::vector<int32_t>& group : m_pIndicator->GetPaintBarVec()) {
    if (group.size() != 2 && group.size() != 4) continue;
    bool valid = true;
    // Narrows the range to bars that all lines of the group have: the latest beginBar and the
    // shortest vector count. With beginBars of 5 and 9 the search starts no earlier than 9, so the
    // unchecked reads below stay in range.
    int first = 0, last = INT_MAX;
    for (int k : group) {
      if (k < 0 || k >= static_cast<int>(lines.size())) valid = false;
      else {
        first = std::max(first, lines[static_cast<size_t>(k)].Property().beginBar);
        last = std::min(last, static_cast<int>(lines[static_cast<size_t>(k)].ResultVector().size()) - 1);
      }
    }
    if (!valid) continue;
    // The first line of the group decides the shape for the whole group.
    const int type = lines[static_cast<size_t>(group.front())].Property().style;
    int lastLeft = pt.x, lastRight = pt.x;
    const bool hit = Outward(std::max(start, first), first, last, [&](int i, bool) {
      double v[4] = {};
      for (size_t g = 0; g < group.size(); ++g) {
        v[g] = lines[static_cast<size_t>(group[g])].ResultVector()[static_cast<size_t>(i)];
        // One missing value drops the bar. The last edges stay as they were, so a gap does not end
        // the search.
        if (v[g] == QN_NOVALUE) return false;
      }
      const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
      lastLeft = x - inset, lastRight = x + inset + 1;
      auto y = [&](int g) { return GetYPosWithValue(v[g], m_dPercentBaseValue); };
      auto box = [&](int a, int b) {
        CRect r(x - inset, y(a), x + inset + 1, y(b));
        // Either value may be the higher one, so the corners are put in order before the test.
        r.NormalizeRect();
        return r.PtInRect(pt) != 0;
      };
      bool in = false;
      // In both group sizes values 0 and 1 span the bar. With four values, type 28 adds a left
      // tick at value 2 and a right tick at value 3, while type 29 adds a body between 2 and 3.
      // Other types are not hit.
      if (group.size() == 2) {
        if (type == 28) in = HitTestSegment(x, y(0), x, y(1), width, pt);
        else if (type == 37) in = HitTestSegment(x, y(0), x, y(1), inset, pt);
        else if (type == 29) in = box(0, 1);
      } else if (type == 28) {
        in = HitTestSegment(x, y(0), x, y(1), width, pt) || HitTestSegment(x - inset, y(2), x, y(2), width, pt) ||
             HitTestSegment(x, y(3), x + inset + 1, y(3), width, pt);
      } else if (type == 29) {
        in = HitTestSegment(x, y(0), x, y(1), width, pt) || box(2, 3);
      }
      if (in) m_nHitDataIndex = i;
      return in;
    }, [&] { return lastLeft < pt.x - 10 || lastRight > pt.x + 10; });
    if (hit) return TRUE;
  }
  return FALSE;
}

BOOL CQNChart::HitTestColorBands(QN2::LineData& line, int start, POINT pt) {
  // Written as a negated comparison so that a NaN width is turned away as well as zero or less.
  if (!m_pobjChartArea->GetXPosFunction() || !(m_pMainProp->m_dOneBarWidth > 0)) return FALSE;
  const QN2::LineProperty& p = line.Property();
  int top = 0, bottom = 0;
  // The style fixes the vertical extent: 30 takes the full chart height, 31 the top 20 pixels and
  // 32 the bottom 20. The values play no part in it.
  switch (p.style) {
    case 30: top = m_rectChart.top, bottom = m_rectChart.bottom; break;
    case 31: top = m_rectChart.top, bottom = m_rectChart.top + 20; break;
    case 32: top = m_rectChart.bottom - 20, bottom = m_rectChart.bottom; break;
    default: return FALSE;
  }
  const std::vector<int32_t>& colours = line.ColorVector();
  const CQNOhlcProp* series = GetOhlcProp();
  const int inset = m_pMainProp->GetBarHalfWidth(m_pMainProp->m_dOneBarWidth);
  int lastLeft = pt.x, lastRight = pt.x;
  const int last = static_cast<int>(colours.size()) - 1;
  // There may be fewer colours than bars, and a start beyond the last colour would end the search
  // before it began. With no colours last is -1 and nothing is tested.
  if (start > last) start = last;
  const bool hit = Outward(start, std::max(0, p.beginBar), last, [&](int i, bool) {
    // A negative colour marks a bar without a band.
    if (colours[static_cast<size_t>(i)] < 0) return false;
    const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(series->GetXIndex(i), m_nVisibleDataCount));
    // Two pixels wider than the bar on each side, so a point just beside the band still counts.
    const CRect box(x - inset - 2, top, x + inset + 2, bottom);
    lastLeft = box.left, lastRight = box.right;
    if (!box.PtInRect(pt)) return false;
    m_nHitDataIndex = i;
    return true;
  }, [&] { return lastLeft < pt.x - 10 || lastRight > pt.x + 10; });
  return hit ? TRUE : FALSE;
}

// Tests the top, bottom and right edges of each recorded rectangle, not its inside. With size 1 a
// point within 2 pixels of an edge line is a hit. The answer does not say which rectangle was met,
// and m_nHitDataIndex is left alone.
BOOL CQNChart::HitTestVolumeAtPrice(int x, int y) {
  const POINT pt{x, y};
  for (const CRect& r : m_aVolumeAtPriceRects) {
    if (HitTestSegment(r.left, r.top, r.right, r.top, 1, pt) || HitTestSegment(r.left, r.bottom, r.right, r.bottom, 1, pt) ||
        HitTestSegment(r.right, r.top, r.right, r.bottom, 1, pt))
      return TRUE;
  }
  return FALSE;
}
