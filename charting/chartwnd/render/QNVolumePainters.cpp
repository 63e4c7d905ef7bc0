// Painters whose geometry follows the traded volume: the volume/price
// curves and the correlation graph on the value x axis, the volume-width
// candles and high-low boxes, and the volume-at-price histogram drawn in
// the background pass under the series.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

using qnpaint::Frame;
using qnpaint::MakeFrame;
using qnpaint::StartRects;
using qnpaint::Tools;

}  // namespace

// ---- volume/price curves ----

void CQNChart::DrawVolumeCurve(CDC* dc, int style) {
  // Returns before any GDI object is selected, so nothing needs restoring here. The later
  // condition that n is at least 1 and below the row count less one keeps the start row n - 1
  // inside rows and leaves further rows to draw a line to.
  if (!dc || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& main = *m_pMainProp;
  CQNOhlcProp* series = GetOhlcProp();
  const std::vector<std::vector<double>>& rows = main.m_vvDerivedData;
  const int n = series ? series->GetStepCount(style) : 0;
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!series || !series->m_pOHLCData || main.m_dXValueMax == main.m_dXValueMin || n <= 0 ||
      !(n < static_cast<int>(rows.size()) - 1) || !yfn || !(ppv > 0))
    return;
  const double offset = ppv * m_dMinValue + m_rectChart.bottom;
  // Style 17 takes its colours and widths from slots 180 to 184 and writes a time at each change
  // of group; any other style uses 140 to 144 and marks the changes with circles.
  const bool cumulative = style == 17;
  const int key = cumulative ? 180 : 140;
  COLORREF palette[5];
  for (int k = 0; k < 5; ++k) palette[k] = GetOhlcColor(key + k);
  const QN2::OHLCData& data = *series->m_pOHLCData;
  const int period = data.GetPeriodType(), interval = data.GetInterval();
  auto timeText = [&](const std::vector<double>& row) {
    return main.FormatTimeLabel(static_cast<time_t>(row[0]), period, interval);
  };
  // The label text itself is the group key: rows whose label reads the same share one colour, and
  // a different text starts the next segment.
  auto group = [&](const std::vector<double>& row) { return main.FormatTickLabel(static_cast<time_t>(row[0]), -1, -1); };
  // The drawing reads column 0 as time, 2 as the y value and 3 as the x value, so a row with fewer
  // than four columns can't be placed.
  auto valid = [](const std::vector<double>& row) { return row.size() >= 4; };

  const COLORREF oldText = dc->SetTextColor(palette[0]);
  CPen* oldPen = dc->GetCurrentPen();
  CBrush* oldBrush = dc->GetCurrentBrush();
  int k = 0;
  const int firstWidth = cumulative ? GetOhlcWidth(key) : main.GetPrintScaledValue(GetOhlcWidth(key), dc);
  // Held by pointer because pen and brush are replaced at each change of group while the device
  // context goes on drawing.
  auto pen = std::make_unique<CPen>(PS_SOLID, firstWidth, palette[0]);
  auto brush = std::make_unique<CBrush>(palette[0]);
  dc->SelectObject(pen.get());
  dc->SelectObject(brush.get());
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);

  const std::vector<double>& start = rows[static_cast<size_t>(n - 1)];
  // A start row that is too short leaves the whole curve undrawn, but the restoring calls at the
  // end still run.
  if (valid(start)) {
    int x = GetXPosWithXValue(start[3]), y = GetYPosWithValue(start[2], m_dPercentBaseValue);
    dc->MoveTo(x, y);
    dc->Rectangle(x - 4, y - 4, x + 4, y + 4);
    const std::string label = cumulative ? timeText(start) : "Start : " + timeText(start);
    dc->TextOut(x, y, label.c_str(), static_cast<int>(label.size()));
    dc->MoveTo(x, y);
    std::string current = group(start);
    // The loop takes the start row again, which only draws a line of no length; its group equals
    // current, so no marker is added there.
    for (size_t i = static_cast<size_t>(n - 1); i < rows.size(); ++i) {
      const std::vector<double>& row = rows[i];
      if (!valid(row)) continue;
      x = GetXPosWithXValue(row[3]);
      y = yfn(this, row[2], ppv, offset);
      const std::string g = group(row);
      dc->LineTo(x, y);
      // The line to the first row of a new group is already drawn with the old pen. Only what
      // follows this point gets the next colour.
      if (g == current) continue;
      if (cumulative) dc->SetTextColor(palette[k % 5]);
      ++k;
      // The old pen and brush go back into the context first, because the assignments below
      // destroy the current ones and GDI must not lose an object that is still selected.
      dc->SelectObject(oldPen);
      dc->SelectObject(oldBrush);
      // Colour and width cycle together through the five slots: after the fifth change k is 5, 5 %
      // 5 is 0, and the first slot is used again.
      pen = std::make_unique<CPen>(PS_SOLID, main.GetPrintScaledValue(GetOhlcWidth(key + k % 5), dc),
                                   main.GetPrintColor(dc, palette[k % 5]));
      brush = std::make_unique<CBrush>(palette[k % 5]);
      dc->SelectObject(pen.get());
      dc->SelectObject(brush.get());
      current = g;
      if (cumulative) {
        const std::string text = timeText(row);
        dc->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
      } else {
        FillCircle(dc, x, y, 3);
      }
      // The next segment has to start at this row's point, whatever the label or circle did to the
      // current position.
      dc->MoveTo(x, y);
    }
    // x and y still hold the last row that was long enough to draw, so the closing square sits
    // where the line ends.
    dc->Rectangle(x - 4, y - 4, x + 4, y + 4);
    const std::string end = "End : " + timeText(rows.back());
    dc->TextOut(x, y, end.c_str(), static_cast<int>(end.size()));
  }
  // Font, brush and pen are locals that die on return, so the caller's objects must be selected
  // again before that.
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CQNChart::DrawCounterClockwise(CDC* dc) { DrawVolumeCurve(dc, 18); }

void CQNChart::DrawCumulativeVolume(CDC* dc) { DrawVolumeCurve(dc, 17); }

// Draws one dot per bar, volume across and close upwards, with no line between them. The x
// positions depend on the volume range that RecalcuMinMaxRange sets for style 16.
void CQNChart::DrawCorrelationGraph(CDC* dc) {
  if (!dc || !m_pMainProp) return;
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData) return;
  const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
  const std::vector<double>& volume = series->m_pOHLCData->PriceVec(4);
  // Both vectors are read with the same index, so series of different length draw nothing.
  if (close.size() != volume.size()) return;
  CBrush up(GetOhlcColor(151)), down(GetOhlcColor(153));
  // In slots 151 and 153 the width serves as a fill switch: 0 makes the brush a null one and
  // leaves the dots hollow. The size of the dots comes from the widths of slots 150 and 152.
  if (GetOhlcWidth(151) == 0) up.m_null = true;
  if (GetOhlcWidth(153) == 0) down.m_null = true;
  const int scale = m_pMainProp->m_nPrintScale;
  // The 3 is a smallest radius that is not scaled: at print scale 1 a width of 2 gives 5 pixels,
  // at scale 4 it gives 11.
  const int upRadius = scale * GetOhlcWidth(150) + 3, downRadius = scale * GetOhlcWidth(152) + 3;
  CBrush* oldBrush = dc->GetCurrentBrush();
  for (size_t i = 0; i < close.size(); ++i) {
    if (close[i] == QN_NOVALUE || volume[i] == QN_NOVALUE) continue;
    const int x = GetXPosWithXValue(volume[i]), y = GetYPosWithValue(close[i], m_dPercentBaseValue);
    // A bar beyond the end of m_vnUpDown counts as not rising and takes the down brush and radius.
    const bool rising = i < series->m_vnUpDown.size() && series->m_vnUpDown[i] != 0;
    dc->SelectObject(rising ? &up : &down);
    FillCircle(dc, x, y, rising ? upRadius : downRadius);
  }
  dc->SelectObject(oldBrush);
}

// ---- volume-width candles and boxes ----

void CQNChart::DrawVolumeWidthBars(CDC* dc, CQNOhlcProp* series, BOOL candles) {
  Frame f;
  if (!dc || !MakeFrame(*this, series, false, f)) return;
  CQNMainProp& main = *m_pMainProp;
  const int length = series->m_pOHLCData->GetLength();
  // One rectangle for each bar of the whole series, not just the visible ones, so index i means
  // the same bar here as in the data. Bars skipped below keep their starting value.
  std::vector<CRect> rects = StartRects(*this, length);
  // The pixel width shared out among the bars: 100 visible bars of 8 pixels make 800, and a share
  // of 0.02 asks for 16 before GetBarHalfWidth turns it into an inset.
  const double total = m_nVisibleDataCount * f.barWidth;
  // Candles use slots 50 to 55 and boxes 60 to 63, in the same order: up outline, up fill, down
  // outline, down fill. The two wick pens exist for candles alone.
  const int base = candles ? 50 : 60;
  const int fillUp = base + 1, fillDown = base + 3;
  const bool gradUp = m_bGradient && GetOhlcWidth(fillUp) != 0, gradDown = m_bGradient && GetOhlcWidth(fillDown) != 0;
  {
    Tools tools(dc, *this);
    CPen* outlineUp = tools.Pen(base);
    CPen* outlineDown = tools.Pen(base + 2);
    CBrush* brushUp = tools.Brush(fillUp, true);
    CBrush* brushDown = tools.Brush(fillDown, true);
    CPen* wickUp = candles ? tools.Pen(54) : nullptr;
    CPen* wickDown = candles ? tools.Pen(55) : nullptr;
    // The frame may reach past the data, and rects has only length entries.
    const int last = std::min(f.last, length - 1);
    for (int i = f.first; i <= last; ++i) {
      const double h = Frame::At(*f.high, i), l = Frame::At(*f.low, i);
      const double o = Frame::At(*f.open, i), c = Frame::At(*f.close, i);
      if (h == QN_NOVALUE || l == QN_NOVALUE) continue;
      // A box is built from high and low alone, so a missing open or close drops the bar only when
      // candles are drawn.
      if (candles && (o == QN_NOVALUE || c == QN_NOVALUE)) continue;
      const int slot = series->GetXIndex(i);
      // A slot outside the table gives a share of 0, so the bar is still drawn, at the width
      // GetBarHalfWidth returns for nothing.
      const double share = slot >= 0 && slot < static_cast<int>(main.m_vnXPosEx.size())
                               ? main.m_vnXPosEx[static_cast<size_t>(slot)]
                               : 0.0;
      const int x = f.X(i);
      const int inset = main.GetBarHalfWidth(total * share);
      const bool up = f.Rising(i);
      CRect body;
      if (candles) {
        const int yo = f.Y(o), yc = f.Y(c);
        // upperY belongs to the higher price of the body, not to the smaller pixel value; on a
        // reversed axis it lies below lowerY, which is why the corners are exchanged next.
        const int upperY = up ? yc : yo, lowerY = up ? yo : yc;
        // Right and bottom edges are exclusive, hence the + 1: x = 100 with an inset of 3 covers
        // pixels 97 to 103, centred on x, and a body with equal open and close is still one pixel
        // high.
        body = m_bReverseYAxis ? CRect(x - inset, lowerY, x + inset + 1, upperY + 1)
                               : CRect(x - inset, upperY, x + inset + 1, lowerY + 1);
        const double bodyHigh = up ? c : o, bodyLow = up ? o : c;
        dc->SelectObject(up ? wickUp : wickDown);
        // A wick is drawn only where the price leaves the body. It runs to the body's edge on that
        // side, and bottom - 1 is the last row inside the exclusive edge.
        if (h > bodyHigh) {
          dc->MoveTo(x, f.Y(h));
          dc->LineTo(x, m_bReverseYAxis ? body.bottom - 1 : body.top);
        }
        if (l < bodyLow) {
          dc->MoveTo(x, f.Y(l));
          dc->LineTo(x, m_bReverseYAxis ? body.top : body.bottom - 1);
        }
      } else {
        body = CRect(x - inset, f.Y(h), x + inset + 1, f.Y(l));
        // On a reversed axis the high has the larger y. The rectangle must be put in order before
        // the bottom grows by one, or the extra row would go to the wrong edge.
        body.NormalizeRect();
        body.bottom += 1;
      }
      // A gradient bar gets no outline; the pen and brush of its direction are selected only for
      // the plain rectangle.
      if (up ? gradUp : gradDown) {
        DrawGradientRect(dc, body.left, body.top, body.right, body.bottom, GetOhlcColor(up ? fillUp : fillDown));
      } else {
        dc->SelectObject(up ? outlineUp : outlineDown);
        dc->SelectObject(up ? brushUp : brushDown);
        dc->Rectangle(body.left, body.top, body.right, body.bottom);
      }
      body.NormalizeRect();
      rects[static_cast<size_t>(i)] = body;
    }
  }
  // Replaces whatever was kept before with a single list, since these styles draw one rectangle
  // per bar.
  m_avrcBar.assign(1, std::move(rects));
}

void CQNChart::DrawVolumeCandleChart(CDC* dc, CQNOhlcProp* series) { DrawVolumeWidthBars(dc, series, TRUE); }

void CQNChart::DrawVolumeBoxChart(CDC* dc, CQNOhlcProp* series) { DrawVolumeWidthBars(dc, series, FALSE); }

// ---- volume at price ----

void CQNChart::DrawVolumeAtPrice(CDC* dc) {
  // Cleared before the guards, so an early return leaves no rectangles from an earlier pass
  // behind.
  m_aVolumeAtPriceRects.clear();
  if (!dc || !m_pMainProp) return;
  CQNMainProp& main = *m_pMainProp;
  CQNOhlcProp* series = GetOhlcProp();
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!series || !series->m_pOHLCData || !yfn || !(ppv > 0)) return;
  const double offset = ppv * m_dMinValue + m_rectChart.bottom;
  auto Y = [&](double v) { return yfn(this, v, ppv, offset); };
  const double range = m_dMaxValue - m_dMinValue;
  // The default of 20 bands is written into the series' own settings, so later readers of step
  // count 19 see it too.
  if (series->m_nParamType == 0 && series->GetStepCount(19) < 1) series->m_mapStepCount[19] = 20;
  // With a fixed band height, a value no larger than a fiftieth of the range is replaced for good:
  // over a range of 200 a band of 3 is not above 4 and becomes RoundToNiceStep(4). Option 502
  // keeps the given value, however small.
  if (series->m_nParamType == 1 && !(series->GetCalcuParam(19) > range / 50) && !main.Option(502))
    series->m_mapCalcuParam[19] = RoundToNiceStep(range / 50);
  const int decimals = series->m_pOHLCData->GetSymbolInfo().decimals;
  double band = 0;
  if (series->m_nParamType == 0) {
    if (series->GetStepCount(19) < 1) return;
    band = RoundUpToLeadingDigit(range / series->GetStepCount(19), decimals);
  } else if (series->m_nParamType == 1) {
    band = series->GetCalcuParam(19);
  }
  // Written as !(band > 0) so that NaN is refused as well. A parameter type other than 0 or 1
  // leaves band at 0 and also ends here.
  if (!(band > 0) || !std::isfinite(band)) return;

  const int first = series->m_nVisibleStart, last = series->m_nVisibleEnd;
  if (first < 0 || last < 0) return;
  const std::vector<double>& close = series->m_pOHLCData->PriceVec(0);
  const std::vector<double>& volume = series->m_pOHLCData->PriceVec(4);
  char format[16];
  // Builds the format used on each close; two decimals give "%.2f".
  std::snprintf(format, sizeof format, "%%.%df", std::max(decimals, 0));
  std::map<double, double> totals;
  double grand = 0;
  for (int i = first; i <= last && i < static_cast<int>(std::min(close.size(), volume.size())); ++i) {
    const double c = close[static_cast<size_t>(i)], v = volume[static_cast<size_t>(i)];
    if (c == QN_NOVALUE || v == QN_NOVALUE) continue;
    char text[64];
    std::snprintf(text, sizeof text, format, c);
    // Rounding through text removes binary noise before the division: with a band of 5, a close
    // held as 19.999999 becomes 20.00 and counts in the band from 20, not in the one from 15.
    const double rounded = std::atof(text);
    // The key is the band's edge: 23.40 with a band of 5 gives trunc(4.68) = 4 and key 20. Closes
    // with the same whole quotient compute the identical double, so they meet in one map entry.
    totals[band * std::trunc(rounded / band)] += v;
    grand += v;
  }
  double largest = 0;
  for (const auto& [key, total] : totals) largest = std::max(largest, total);
  // Both totals are divisors below, for the label's percentage and for the box width.
  if (grand == 0 || largest == 0) return;

  const COLORREF oldText = dc->GetTextColor();
  CPen* oldPen = dc->GetCurrentPen();
  CBrush* oldBrush = dc->GetCurrentBrush();
  CBrush brush(GetOhlcColor(80));
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  const bool filled = GetOhlcWidth(80) > 0;
  const COLORREF foreground = main.m_vnColor.size() > 1 ? main.m_vnColor[1] : 0;
  // A filled box is outlined in the foreground colour; a hollow one shows slot 80's colour in its
  // outline instead.
  CPen pen(PS_SOLID, main.GetPrintScaledValue(1, dc), main.GetPrintColor(dc, filled ? foreground : GetOhlcColor(80)));
  dc->SelectObject(&pen);
  const int left = m_rectChart.left + 2;
  const bool marks = !dc->IsPrinting() && m_bVolumeAtPriceSelected && !main.m_bNoSelectMark;
  for (const auto& [key, total] : totals) {
    // The busiest band spans the full width and the others are scaled to it: in a chart 402 pixels
    // wide, a band with a quarter of the largest volume is 100 pixels long.
    CRect box(left, Y(key + band), static_cast<int>(left + (m_rectChart.Width() - 2) * total / largest), Y(key));
    // On a reversed axis key + band lies below key, so the box is put in order before its top
    // moves down by 2 to leave a gap between neighbours.
    box.NormalizeRect();
    box.top += 2;
    if (filled) {
      if (m_bGradient)
        DrawGradientRect(dc, box.left, box.top, box.right, box.bottom, GetOhlcColor(80));
      else
        dc->FillRect(&box, &brush);
    }
    m_aVolumeAtPriceRects.push_back(box);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->MoveTo(box.right, box.top);
    dc->LineTo(box.right, box.bottom);
    dc->MoveTo(box.left, box.bottom);
    // LineTo leaves out its end point, so one more pixel closes the lower right corner.
    dc->LineTo(box.right + 1, box.bottom);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.left, box.bottom);
    if (marks) dc->PatBlt(box.CenterPoint().x - 3, box.CenterPoint().y - 3, 6, 6, DSTINVERT);
    // Bars that traded zero volume still create a band; it keeps its outline and stored rectangle
    // but gets no label.
    if (total == 0) continue;
    char label[128];
    std::snprintf(label, sizeof label, " %.2f%%(%s) ", total / grand * 100,
                  FormatLargeNumber(total, 0, TRUE).c_str());
    const int length = static_cast<int>(std::strlen(label));
    const CSize size = dc->GetTextExtent(label, length);
    // A label wider than its box goes to the right of it in the foreground colour, up to the
    // chart's edge; otherwise it is written inside in black.
    if (box.Width() < size.cx) {
      CRect outside(box.right, box.top, m_rectChart.right, box.bottom);
      dc->SetTextColor(foreground);
      dc->DrawText(label, length, &outside, 0x24);
    } else {
      dc->SetTextColor(RGB(0, 0, 0));
      dc->DrawText(label, length, &box, 0x26);
    }
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldFont);
}
