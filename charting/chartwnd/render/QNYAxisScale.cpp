// The y-axis labels of a chart on either side of its pane with their ticks,
// the multiplier and scale-kind boxes, the horizontal grid and the zero
// line of a percent scale.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace {

bool ZeroLineShown(const CQNChart& c) {
  // The percent range has to include 0, which stands for the base close; a range that merely
  // touches 0 at either end still shows the line.
  return !c.m_pMainProp->m_bMainChartOnly && c.m_bPercentScale && !(c.m_dPercentMin > 0) && c.m_dPercentMax >= 0;
}

void DrawZeroLine(CDC* dc, const CQNChart& c, int y) {
  const CQNMainProp& p = *c.m_pMainProp;
  // GDI draws the dash-dot styles only with a pen one pixel wide, so this width is not scaled for
  // print as the tick pen's is.
  CPen pen(PS_DASHDOTDOT, 1, p.GetPrintColor(dc, p.m_vnColor[24]));
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(c.m_pobjChartArea->m_rcInner.left, y);
  dc->LineTo(c.m_pobjChartArea->m_rcInner.right, y);
  dc->SelectObject(old);
}

// A boxed text at a corner of the axis strip: filled with the side's back
// colour, outlined with its tick pen, the text centred on the bottom line.
void DrawAxisBox(CDC* dc, CRect box, const CString& text, COLORREF back, COLORREF fore, CPen* outline) {
  dc->FillSolidRect(&box, back);
  CPen* old = dc->SelectObject(outline);
  DrawRectOutline(dc, box.left, box.top, box.right, box.bottom);
  dc->SelectObject(old);
  const COLORREF oldText = dc->SetTextColor(fore);
  dc->DrawText(text, &box, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  dc->SetTextColor(oldText);
}

}  // namespace

// Looks only at the first and last label, which works because the values run in order and the
// largest magnitude is at one of the ends.
double CQNChart::GetYScaleDivisor(const std::vector<double>& values) {
  if (values.empty()) return 1;
  const double a = std::fabs(values.front()), b = std::fabs(values.back());
  if (a < 1000000 && b < 1000000) return 1;
  // Labels keep at most six digits before the point.
  char digits[64];
  // Counts the digits of the larger end: 12345678 has eight, so the divisor is 10^2 = 100 and the
  // label shows about 123457. At 1000000 the divisor is 10.
  std::snprintf(digits, sizeof digits, "%.0f", std::max(a, b));
  return std::pow(10.0, static_cast<double>(std::strlen(digits)) - 6);
}

std::string CQNChart::GetYScaleLabelText(double v, BOOL percent, double divisor) const {
  const CQNMainProp& prop = *m_pMainProp;
  const CQNOhlcProp* series = GetOhlcProp();
  // Two decimals are assumed when there is no series or no data to ask.
  const int symbolDecimals = series && series->m_pOHLCData ? series->m_pOHLCData->GetSymbolInfo().decimals : 2;
  // Percent labels ignore the divisor. With a percent scale of 100 a change of 2.5 is shown as
  // 102.5 without a sign; with 0 it stays 2.5 and gets "%".
  if (percent)
    return prop.m_dPercentScale != 0 ? FormatLargeNumber(v + prop.m_dPercentScale, 2, TRUE)
                                     : FormatLargeNumber(v, 2, TRUE) + "%";
  // Under option 100 an indicator in draw region 1 shows its full value, not divided, so the
  // multiplier box does not apply to its labels.
  if (prop.Option(100) != 0)
    return m_pIndicator && m_pIndicator->DrawRegion() == 1 ? FormatLargeNumber(v, symbolDecimals, TRUE)
                                                            : FormatLargeNumber(v / divisor, GetDisplayDecimal(), TRUE);
  return FormatDecimal(v / divisor, m_bPriceChart ? symbolDecimals : GetDisplayDecimal());
}

void CQNChart::DrawYAxisScale(CDC* dc, BOOL left) {
  if (!dc || !m_pMainProp || !m_pobjChartArea) return;
  CQNMainProp& prop = *m_pMainProp;
  // In this mode the scale is not recomputed: the grid is drawn again from the positions stored by
  // an earlier full pass, and the labels are left alone.
  if (prop.m_nMouseMode == 4) {
    DrawHorizontalGrid(dc);
    return;
  }
  CQNOhlcProp* series = GetOhlcProp();
  if (!series || !series->m_pOHLCData || series->m_pOHLCData->GetLength() == 0 || !GetYPosFunction() ||
      !(GetPixelsPerValue() > 0))
    return;
  CQNFont font;
  font.SetFont(prop.m_fontAxis);
  font.CreateFont(dc);
  CFont* oldFont = dc->SelectObject(&font);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  const int h = tm.tmHeight;
  const BOOL percent = m_bPercentScale && prop.m_bShowLastValue;
  // Printing reuses the values of the last screen pass, so paper shows the same steps as the
  // screen; without such a pass the list is empty and no labels are drawn.
  if (!dc->IsPrinting()) m_aYScaleValue = GetYScaleValues(dc, series, percent);

  const CRect& outer = m_pobjChartArea->m_rcArea;
  const CRect& inner = m_pobjChartArea->m_rcInner;
  dc->IntersectClipRect(prop.m_rcChart.left, outer.top, prop.m_rcChart.right, m_rectChart.bottom);
  CPen grid, shade;
  prop.MakeGridPens(dc, grid, shade);
  // Colours 20 to 22 are the left axis's background, text and ticks, and 23 to 25 the same for the
  // right axis.
  CPen tick(PS_SOLID, prop.GetPrintScaledValue(1, dc), prop.GetPrintColor(dc, prop.m_vnColor[left ? 22 : 25]));
  CPen* oldPen = dc->GetCurrentPen();
  const COLORREF oldText = dc->SetTextColor(prop.m_vnColor[left ? 21 : 24]);
  const BOOL axisShown = left ? prop.m_bLeftYAxisShow : prop.m_bRightYAxisShow;
  const std::vector<double>& values = m_aYScaleValue;

  if (prop.GetVisibleDataCount() != 0 && !values.empty()) {
    const double divisor = GetYScaleDivisor(values);
    // The left pass starts a new list of grid positions. The right pass must not clear it, as the
    // left pass may just have filled it.
    if (prop.m_bHorGridShow && left) m_aGridYPos.clear();
    CQNChart* owner = GetScaleOwner();
    // Positions come from the chart that owns the scale, so that charts sharing one scale put the
    // same value at the same height.
    auto yOf = [&](double v) { return owner->GetYPosWithRange(v, m_bPriceChart, percent); };
    // A label occupies one text height around its y: with a height of 14, y = 100 takes 93 to 107.
    // The overlap tests below compare these boxes.
    auto boxOf = [&](int y) { return CRect(outer.left, y - h / 2, outer.right, y + h / 2); };
    const CRect first = boxOf(yOf(values.front())), lastBox = boxOf(yOf(values.back()));
    const int n = static_cast<int>(values.size());
    bool drewGrid = false, haveLast = false;
    CRect lastDrawn;
    std::string lastText;
    auto between = [](int v, const CRect& r) { return v > r.top && v < r.bottom; };
    // The last price's label lies on this axis over the scale: a scale
    // label it would cover in part is left out, so that no cut figures
    // show beside it.
    CQNMainProp::PriceLabel priceLabel;
    // The price label matters only on its own side: scale type 1 puts it on the left axis, other
    // types on the right.
    if (axisShown && CQNMainProp::ShowsPriceLastValue(this) && (m_nYScaleType == 1) == (left != 0))
      priceLabel = prop.PriceLastValueLabel(dc, this);
    auto underPriceLabel = [&](const CRect& at) {
      if (priceLabel.text.empty()) return false;
      CRect common;
      return common.IntersectRect(&at, &priceLabel.box) ||
             (!priceLabel.change.empty() && common.IntersectRect(&at, &priceLabel.changeBox));
    };
    for (int i = 0; i < n; ++i) {
      const double v = values[static_cast<size_t>(i)];
      const std::string text = GetYScaleLabelText(v, percent, divisor);
      const int y = yOf(v);
      const CRect box = boxOf(y);
      // A value too close to the previous accepted one is dropped entirely, with its tick and grid
      // line.
      if (haveLast && box.top < lastDrawn.bottom && box.bottom > lastDrawn.top) continue;
      // The first and last labels win over those between them. The last box is known in advance,
      // so a neighbour gives way before the end is reached.
      if (i < n - 1 && (between(box.top, lastBox) || between(box.bottom, lastBox))) continue;
      if (i >= 1 && (between(box.top, first) || between(box.bottom, first))) continue;
      if (!(outer.top < box.top && box.bottom < m_rectChart.bottom)) continue;
      // Equal texts in a row, as when decimals are cut, are written once; the tick and grid line
      // of the repeated value are still drawn.
      if (axisShown && (!haveLast || text != lastText)) {
        CRect at = left ? CRect(outer.left, box.top, inner.left - 7, box.bottom)
                        : CRect(inner.right + 7, box.top, outer.right, box.bottom);
        // A label hidden by the last price keeps its tick and grid line and still counts as drawn
        // for the overlap test, so the spacing of the scale does not change.
        if (!underPriceLabel(at))
          dc->DrawText(text.c_str(), static_cast<int>(text.size()), &at,
                       (left ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
      }
      lastText = text;
      lastDrawn = box;
      haveLast = true;
      if (axisShown) {
        dc->SelectObject(&tick);
        dc->MoveTo(left ? inner.left - 1 : inner.right, y);
        dc->LineTo(left ? inner.left - 5 : inner.right + 5, y);
      }
      // The grid belongs to the left pass, which draws it whether or not that axis is shown. The
      // right pass draws it only if the area's flag says it is not there yet.
      if (prop.m_bHorGridShow && (left || !m_pobjChartArea->m_bHorGridDrawn)) {
        dc->SelectObject(&grid);
        dc->MoveTo(m_rectChart.left, y);
        dc->LineTo(inner.right, y);
        if (prop.m_bGridIs3D) {
          dc->SelectObject(&shade);
          dc->MoveTo(m_rectChart.left, y + 1);
          dc->LineTo(inner.right, y + 1);
        }
        // Stored for DrawHorizontalGrid, which has no access to the values and repeats exactly
        // these lines.
        m_aGridYPos.push_back(y);
        drewGrid = true;
      }
    }
    // Each pass reports only its own work: after a left pass that drew lines the flag is true, the
    // right pass then skips them and sets it back to false.
    m_pobjChartArea->m_bHorGridDrawn = drewGrid;

    const COLORREF back = prop.m_vnColor[left ? 20 : 23], fore = prop.m_vnColor[left ? 21 : 24];
    if (divisor > 1 && axisShown) {
      CString text;
      text.Format("*%.0f", divisor);
      const CSize size = dc->GetTextExtent(text);
      CRect box = left ? CRect(inner.left - size.cx, inner.bottom - size.cy, inner.left, inner.bottom)
                       : CRect(inner.right, inner.bottom - size.cy, inner.right + size.cx, inner.bottom);
      // Moved away from the plot first and then widened: on the left, with inner.left at 60 and a
      // text 30 wide, the box goes from 30..60 to 26..56 and ends as 24..58.
      box.OffsetRect(left ? -4 : 4, -3);
      box.InflateRect(2, 2);
      DrawAxisBox(dc, box, text, back, fore, &tick);
    }
    CString kind;
    // The first string is used for a logarithmic price chart, the second for a reversed axis, and
    // both joined when both hold. Otherwise kind stays empty and no box is drawn.
    if (m_bPriceChart && GetMiscInt("INDI_ISLOGCHART") != 0)
      kind = m_bReverseYAxis ? CString((LoadResString(61344) + LoadResString(61345)).c_str())
                             : CString(LoadResString(61344).c_str());
    else if (m_bReverseYAxis)
      kind = CString(LoadResString(61345).c_str());
    if (!kind.IsEmpty() && axisShown) {
      const CSize size = dc->GetTextExtent(kind);
      CRect box = left ? CRect(inner.left - size.cx, inner.top + 7, inner.left, inner.top + 7 + size.cy)
                       : CRect(inner.right, inner.top + 7, inner.right + size.cx, inner.top + 7 + size.cy);
      box.OffsetRect(left ? -3 : 3, -3);
      box.InflateRect(1, 1);
      DrawAxisBox(dc, box, kind, back, fore, &tick);
    }
    // Drawn after the grid so that it lies over a grid line at the same height.
    if (ZeroLineShown(*this)) DrawZeroLine(dc, *this, yOf(0));
  }
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
  // Removes clipping from the context altogether; a region the caller had set before the call is
  // not brought back.
  dc->SelectClipRgn(nullptr);
}

void CQNChart::DrawHorizontalGrid(CDC* dc) {
  if (!dc || !m_pMainProp || !m_pobjChartArea || !m_pMainProp->m_bHorGridShow) return;
  CQNMainProp& prop = *m_pMainProp;
  CPen grid, shade;
  prop.MakeGridPens(dc, grid, shade);
  CPen* old = dc->GetCurrentPen();
  // Uses the stored pixel positions as they are, so they fit only while the scale is the one they
  // were computed for.
  for (int y : m_aGridYPos) {
    dc->SelectObject(&grid);
    dc->MoveTo(m_rectChart.left, y);
    dc->LineTo(m_rectChart.right - 1, y);
    if (prop.m_bGridIs3D) {
      dc->SelectObject(&shade);
      dc->MoveTo(m_rectChart.left, y + 1);
      dc->LineTo(m_rectChart.right - 1, y + 1);
    }
  }
  // The line is asked for in percent terms, so 0 means the base close and not a price of zero.
  if (ZeroLineShown(*this)) DrawZeroLine(dc, *this, GetScaleOwner()->GetYPosWithRange(0, m_bPriceChart, TRUE));
  dc->SelectObject(old);
}
