// Painters of the derived records: point and figure, kagi, renko, new
// price, swing and line chart, each in its derived form (record j in slot j
// of the derived x axis) and its trend-chart form (each record over the
// time span of its bars, with an optional direction band at the pane's
// foot). Point and figure, renko and new price record their rectangles.
#include <algorithm>
#include <cmath>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNColor.h"
#include "QNDrawUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNPainterKit.h"

namespace {

using Rows = std::vector<std::vector<double>>;
using qnpaint::StartRects;
using qnpaint::Tools;

// The painters read column 0 as time, 1 as data index, 2 as direction, 3 as low, 4 as high and 5
// as box count; the line chart takes its turn price from column 3. A column the row lacks reads as
// QN_NOVALUE.
double Value(const std::vector<double>& row, size_t i) { return i < row.size() ? row[i] : QN_NOVALUE; }
bool Rising(const std::vector<double>& row) { return static_cast<int>(Value(row, 2)) == 1; }

}  // namespace

// The positions of the derived records for one paint: the derived form's
// visible records and x function, or the trend form's slots.
struct CQNChart::DerivedView {
  // Points into the main property's records without owning them, so those must not be rebuilt
  // while a view is in use.
  const Rows* rows = nullptr;
  // Both ends are inclusive; last below first means that nothing is visible.
  int first = 0, last = -1;  // visible records of the derived form
  CQNChartArea::XPosFunction xfn = nullptr;
  double barWidth = 0;
  bool band = false;
  int bandTop = 0, bandBottom = 0;
};

// Fills the view for one paint and must succeed before DerivedX or TrendX is called, since both
// use the chart area without checking it. The trend form accepts a null x function, so DerivedX
// belongs to the derived form.
BOOL CQNChart::MakeDerivedView(DerivedView& v, BOOL derivedForm) const {
  if (!m_pMainProp || !m_pobjChartArea) return FALSE;
  const CQNMainProp& main = *m_pMainProp;
  v.rows = &main.m_vvDerivedData;
  v.barWidth = main.m_dOneBarWidth;
  v.xfn = m_pobjChartArea->GetXPosFunction();
  if (derivedForm && !v.xfn) return FALSE;
  const int count = static_cast<int>(v.rows->size());
  v.first = main.m_nStartXIndex;
  int n = m_nVisibleDataCount;
  // Cuts the range at the last record. With first = 90, 40 visible slots and 100 records, n
  // becomes 10 and last 99. If first lies past the records, n is negative and last still ends up
  // below first, so the loops do not run.
  if (v.first + n > count) n = count - v.first;
  v.last = v.first + n - 1;
  const std::string band = GetMiscProp("INDI_TRENDCHARTUPDOWNPAINT");
  // An unset option means the band is on; a set one turns it off when it parses to 0, which
  // includes text that is not a number.
  v.band = band.empty() || std::atoi(band.c_str()) != 0;
  v.bandTop = m_rectChart.bottom - 15;
  v.bandBottom = m_rectChart.bottom;
  return TRUE;
}

double CQNChart::DerivedX(const DerivedView& v, int j) const {
  return v.xfn(m_pobjChartArea, j, v.barWidth, m_nVisibleDataCount);
}

// Goes from the record's data index to the slot of that bar and then to a pixel. An index outside
// the slot table is passed on as slot -1, so a caller that must not draw such a record has to
// check the index itself.
double CQNChart::TrendX(const CQNOhlcProp& series, const std::vector<double>& row) const {
  const int index = static_cast<int>(Value(row, 1));
  const int slot = index >= 0 && index < static_cast<int>(series.m_vnDataToSlot.size())
                       ? series.m_vnDataToSlot[static_cast<size_t>(index)]
                       : -1;
  return m_pobjChartArea->GetXPosWithIndex(slot, m_nVisibleDataCount);
}

int CQNChart::DerivedY(double value) const { return GetYPosWithValue(value, m_dPercentBaseValue); }

// FillRect leaves out the right edge, which is why callers whose right is the last pixel to cover
// pass right + 1. The brush is passed and not selected, so it can go at the end of the scope.
void CQNChart::FillTrendBand(CDC* dc, const DerivedView& v, int left, int right, COLORREF colour) {
  if (!v.band) return;
  CBrush brush(colour);
  const CRect strip(left, v.bandTop, right, v.bandBottom);
  dc->FillRect(&strip, &brush);
}

// ---- point and figure ----

void CQNChart::DrawPnfMarks(CDC* dc, const std::vector<double>& row, int left, int right, double box, BOOL filledO,
                            CPen* xPen, CPen* oPen, CRect& rect) {
  // Rising and falling columns count from different edges. With low = 100, a box of 5 and 3 boxes,
  // the X marks cover 100 to 115, while the O marks cover 95 to 110, one box lower. The rectangle
  // returned in rect spans the same range as the marks.
  const double low = Value(row, 3);
  const int boxes = static_cast<int>(Value(row, 5));
  if (Rising(row)) {
    dc->SelectObject(xPen);
    for (int k = 0; k < boxes; ++k)
      DrawRectDiagonals(dc, CRect(left, DerivedY(low + (k + 1) * box), right, DerivedY(low + k * box)));
    rect = CRect(left, DerivedY(low + boxes * box), right, DerivedY(low));
  } else {
    dc->SelectObject(oPen);
    for (int k = 0; k < boxes; ++k) {
      // A filled O is drawn with whatever brush the caller has selected. The hollow form uses Arc
      // with equal start and end points, which GDI draws as a complete ellipse without filling it.
      const CRect mark(left, DerivedY(low + k * box), right, DerivedY(low + (k - 1) * box));
      if (filledO)
        DrawEllipseInRect(dc, mark);
      else
        dc->Arc(mark.left, mark.top, mark.right, mark.bottom, mark.left, mark.top, mark.left, mark.top);
    }
    rect = CRect(left, DerivedY(low + (boxes - 1) * box), right, DerivedY(low - box));
  }
  // Puts top above bottom and left before right whichever way the values map to pixels, since
  // CRect tests such as PtInRect expect that.
  rect.NormalizeRect();
}

void CQNChart::DrawPnf(CDC* dc, CQNOhlcProp* series) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, TRUE)) return;
  const Rows& rows = *v.rows;
  const double box = GetDerivedBoxSize(14);
  // Sized for all records and not just the visible ones, so a rectangle is found under its
  // record's own number. Records outside the loop below keep what StartRects gave them.
  std::vector<CRect> rects = StartRects(*this, static_cast<int>(rows.size()));
  {
    Tools tools(dc, *this);
    CPen* xPen = tools.Pen(90);
    CPen* oPen = tools.Pen(91);
    // DrawPnfMarks selects pens but no brush, so the fill of the O marks has to be selected here,
    // before the loop.
    dc->SelectObject(tools.Brush(92, true));
    for (int j = std::max(v.first, 0); j <= v.last; ++j) {
      const int x = static_cast<int>(DerivedX(v, j));
      const int left = static_cast<int>(x - v.barWidth / 2), right = static_cast<int>(x + v.barWidth / 2);
      DrawPnfMarks(dc, rows[static_cast<size_t>(j)], left, right, box, TRUE, xPen, oPen, rects[static_cast<size_t>(j)]);
    }
  }
  // Replaces whatever was stored before with exactly one list, whose index is the record number.
  m_avrcBar.assign(1, std::move(rects));
}

void CQNChart::DrawPnfOverlay(CDC* dc, CQNOhlcProp* series) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, FALSE)) return;
  const Rows& rows = *v.rows;
  const double box = GetDerivedBoxSize(14);
  std::vector<CRect> rects = StartRects(*this, static_cast<int>(rows.size()));
  // The band of a falling column takes the fill colour 92 if that key has a width, otherwise the
  // outline colour 91.
  const COLORREF up = GetOhlcColor(90), down = GetOhlcWidth(92) != 0 ? GetOhlcColor(92) : GetOhlcColor(91);
  {
    Tools tools(dc, *this);
    CPen* xPen = tools.Pen(90);
    CPen* oPen = tools.Pen(91);
    for (size_t j = 0; j < rows.size(); ++j) {
      const double xs = static_cast<int>(TrendX(*series, rows[j]));
      // A column lasts until the next record starts, and the last one runs towards the chart's
      // right edge. Both ends move left by half a bar: starts at 100 and 130 with a bar width of 6
      // give a column from 97 to 127, where the next one begins.
      const double xe = j + 1 < rows.size() ? static_cast<int>(TrendX(*series, rows[j + 1])) : m_rectChart.right;
      const int left = static_cast<int>(xs - v.barWidth / 2), right = static_cast<int>(xe - v.barWidth / 2);
      DrawPnfMarks(dc, rows[j], left, right, box, FALSE, xPen, oPen, rects[j]);
      FillTrendBand(dc, v, left, right + 1, Rising(rows[j]) ? up : down);
    }
  }
  m_avrcBar.assign(1, std::move(rects));
}

// ---- kagi ----

void CQNChart::DrawKagiLines(CDC* dc, CQNOhlcProp* series, BOOL derivedForm) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, derivedForm)) return;
  const Rows& rows = *v.rows;
  if (rows.empty()) return;
  Tools tools(dc, *this);
  CPen* thick = tools.Pen(110);
  CPen* thin = tools.Pen(111);
  const COLORREF thickColour = GetOhlcColor(110), thinColour = GetOhlcColor(111);
  int previousX = m_rectChart.left;
  // The first record sets the starting thickness by its direction. As it also supplies the
  // previous low and high, it cannot change the thickness in its own pass.
  bool isThick = Rising(rows[0]);
  double previousLow = Value(rows[0], 3), previousHigh = Value(rows[0], 4);
  const int end = derivedForm ? std::min(v.last, static_cast<int>(rows.size()) - 1) : static_cast<int>(rows.size()) - 1;
  auto line = [&](CPen* pen, int x1, int y1, int x2, int y2) {
    dc->SelectObject(pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  // Starts at record 0 even when the view starts later, because the thickness at any leg depends
  // on all legs before it. Records left of the view update the state and draw nothing.
  for (int j = 0; j <= end; ++j) {
    const std::vector<double>& r = rows[static_cast<size_t>(j)];
    const double low = Value(r, 3), high = Value(r, 4);
    const bool rising = Rising(r);
    bool becomesThick = isThick;
    // A thick line turns thin when a falling leg goes below the previous low, and a thin one turns
    // thick when a rising leg passes the previous high. Merely reaching the old level changes
    // nothing.
    if (isThick && !rising && low < previousLow)
      becomesThick = false;
    else if (!isThick && rising && high > previousHigh)
      becomesThick = true;
    bool visible = false;
    int x = 0;
    if (derivedForm) {
      visible = j >= v.first;
      if (visible) x = static_cast<int>(DerivedX(v, j));
    } else {
      const int index = static_cast<int>(Value(r, 1));
      const int slot = index >= 0 && index < static_cast<int>(series->m_vnDataToSlot.size())
                           ? series->m_vnDataToSlot[static_cast<size_t>(index)]
                           : -1;
      // Records before the view do not move previousX either, so the shoulder of the first visible
      // leg starts at the chart's left edge.
      visible = slot >= m_pMainProp->m_nStartXIndex;
      if (visible) x = static_cast<int>(TrendX(*series, r));
    }
    if (visible) {
      const int yl = DerivedY(low), yh = DerivedY(high);
      const double mid = (low + high) / 2;
      const int ym = DerivedY(mid), tick = static_cast<int>(x + v.barWidth / 2);
      // No change of thickness: one pen draws the leg, the tick at its middle and the shoulder
      // back to the previous leg. The shoulder sits where the leg begins, at the low if rising and
      // at the high if falling.
      if (isThick == becomesThick) {
        CPen* pen = isThick ? thick : thin;
        line(pen, x, yl, x, yh);
        line(pen, x, ym, tick, ym);
        if (rising)
          line(pen, x, yl, previousX, yl);
        else
          line(pen, x, yh, previousX, yh);
      } else if (isThick) {
        // The leg changes pen at the previous low. With a previous low of 100 and a leg from 110
        // down to 95, 110 to 100 is thick and 100 to 95 thin; the middle, 102.5, is above 100, so
        // the tick is thick.
        const int yp = DerivedY(previousLow);
        line(thick, x, yh, previousX, yh);
        line(thick, x, yp, x, yh);
        line(thin, x, yl, x, yp);
        line(mid > previousLow ? thick : thin, x, ym, tick, ym);
      } else {
        // Mirror case, which a rising leg alone can reach, so the shoulder is at the low and still
        // thin. With a previous high of 110 and a leg from 98 to 120, the pen changes at 110 and
        // the tick at 109 stays thin.
        const int yp = DerivedY(previousHigh);
        line(thin, x, yl, previousX, yl);
        line(thin, x, yp, x, yl);
        line(thick, x, yp, x, yh);
        line(mid > previousHigh ? thick : thin, x, ym, tick, ym);
      }
      // The strip ends where this leg stands, so it takes the thickness held before the leg;
      // isThick must therefore be updated after this call.
      if (!derivedForm) FillTrendBand(dc, v, previousX, x, isThick ? thickColour : thinColour);
      previousX = x;
    }
    previousLow = low, previousHigh = high;
    isThick = becomesThick;
  }
}

void CQNChart::DrawKagi(CDC* dc, CQNOhlcProp* series) { DrawKagiLines(dc, series, TRUE); }

void CQNChart::DrawKagiOverlay(CDC* dc, CQNOhlcProp* series) { DrawKagiLines(dc, series, FALSE); }

// ---- renko and new price: boxes side by side ----

void CQNChart::DrawDerivedBoxes(CDC* dc, CQNOhlcProp* series, BOOL derivedForm, int style) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, derivedForm)) return;
  const Rows& rows = *v.rows;
  // Keys: outline and fill of rising boxes, then of falling ones.
  const bool renko = style == 11;
  // The four keys are consecutive: 120 to 123 for renko and 130 to 133 for new price. A fill key
  // with width 0 turns that fill off, and the band then falls back to the outline colour.
  const int upPen = renko ? 120 : 130, upFill = upPen + 1, downPen = upPen + 2, downFill = upPen + 3;
  const double box = renko ? GetDerivedBoxSize(11) : 0;
  std::vector<CRect> rects = StartRects(*this, static_cast<int>(rows.size()));
  {
    Tools tools(dc, *this);
    CPen* penUp = tools.Pen(upPen);
    CPen* penDown = tools.Pen(downPen);
    CBrush* brushUp = tools.Brush(upFill, false);
    CBrush* brushDown = tools.Brush(downFill, false);
    const bool fillUp = GetOhlcWidth(upFill) != 0, fillDown = GetOhlcWidth(downFill) != 0;
    const COLORREF bandUp = GetOhlcColor(fillUp ? upFill : upPen), bandDown = GetOhlcColor(fillDown ? downFill : downPen);
    int previousRight = 0;
    const int first = derivedForm ? std::max(v.first, 0) : 0;
    const int last = derivedForm ? v.last : static_cast<int>(rows.size()) - 1;
    for (int j = first; j <= last; ++j) {
      const std::vector<double>& r = rows[static_cast<size_t>(j)];
      const double x = derivedForm ? DerivedX(v, j) : TrendX(*series, r);
      // Each box starts one pixel after the previous one ends, so rounding leaves no gaps. With x
      // = 45.5 and a bar width of 9 the right edge is 50, and the next box starts at 51. The
      // records must be visited in order, and the first box drawn starts at pixel 1.
      const int left = previousRight + 1, right = static_cast<int>(std::floor(x + v.barWidth / 2));
      previousRight = right;
      // A renko box is one box size high and is measured up from its low, so the high column is
      // not read; a new price box spans its own low to high.
      CRect rect = renko ? CRect(left, DerivedY(Value(r, 3) + box), right, DerivedY(Value(r, 3)))
                         : CRect(left, DerivedY(Value(r, 4)), right, DerivedY(Value(r, 3)));
      rect.NormalizeRect();
      const bool up = Rising(r);
      dc->SelectObject(up ? penUp : penDown);
      // Fills belong to the derived form. The trend form draws outlines and shows the direction in
      // the band.
      if (derivedForm && (up ? fillUp : fillDown)) {
        if (m_bGradient)
          DrawGradientRect(dc, rect.left, rect.top, rect.right, rect.bottom, GetOhlcColor(up ? upFill : downFill));
        else
          dc->FillRect(&rect, up ? brushUp : brushDown);
      }
      DrawRectOutline(dc, rect.left, rect.top, rect.right, rect.bottom);
      rects[static_cast<size_t>(j)] = rect;
      if (!derivedForm) FillTrendBand(dc, v, left, right + 1, up ? bandUp : bandDown);
    }
  }
  m_avrcBar.assign(1, std::move(rects));
}

void CQNChart::DrawRenko(CDC* dc, CQNOhlcProp* series) { DrawDerivedBoxes(dc, series, TRUE, 11); }

void CQNChart::DrawRenkoOverlay(CDC* dc, CQNOhlcProp* series) { DrawDerivedBoxes(dc, series, FALSE, 11); }

void CQNChart::DrawNewPrice(CDC* dc, CQNOhlcProp* series) {
  DerivedView v;
  if (!dc || !series || !series->m_pOHLCData || !MakeDerivedView(v, TRUE)) return;
  CQNMainProp& main = *m_pMainProp;
  const Rows& rows = *v.rows;
  // Reversal dates beside the lines, skipped where they would overlap.
  {
    CQNFont font;
    qnpaint::MakeStatusFont(font, main, dc);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldText = dc->GetTextColor();
    const BOOL showUnit = main.m_bShowPeriodUnit;
    // This flag is shared state that is switched off while the dates are formatted and put back
    // after the loop. An early return in between would leave it off for later drawing.
    main.m_bShowPeriodUnit = FALSE;
    const int period = series->m_pOHLCData->GetPeriodType(), interval = series->m_pOHLCData->GetInterval();
    std::vector<CRect> drawn;
    std::string lastMajor;
    // Starts at 1 at the earliest because each record is compared with the one before it; a date
    // is due where the direction flips.
    for (int p = std::max(v.first, 1); p <= v.last; ++p) {
      const std::vector<double>& r = rows[static_cast<size_t>(p)];
      const std::vector<double>& before = rows[static_cast<size_t>(p - 1)];
      if (Rising(r) == Rising(before)) continue;
      std::string major, minor, combined;
      main.FormatTimeParts(static_cast<time_t>(Value(r, 0)), period, interval, major, minor, combined);
      // The full text appears when the major part differs from that of the last label drawn,
      // otherwise the minor part is enough. lastMajor is set after the overlap test, so a skipped
      // label does not rob the next one of its major part.
      const std::string& text = major == lastMajor ? minor : combined;
      const double share =
          p < static_cast<int>(main.m_vnXPosEx.size()) ? main.m_vnXPosEx[static_cast<size_t>(p)] : 0.0;
      const int x = static_cast<int>(m_pobjChartArea->GetXPosWithIndex(p, m_nVisibleDataCount) -
                                     main.GetBarHalfWidth(m_rectChart.Width() * share));
      const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
      const bool rising = Rising(r);
      // On a turn upwards the date goes 2 pixels below the previous record's low, on a turn
      // downwards 2 pixels above its high, hence the text height in the second case.
      const int top = rising ? DerivedY(Value(before, 3)) + 2 : DerivedY(Value(before, 4)) - size.cy - 2;
      const CRect box(x, top, x + size.cx, top + size.cy);
      bool overlaps = false;
      for (const CRect& other : drawn) {
        CRect both;
        overlaps = overlaps || both.IntersectRect(&box, &other);
      }
      if (overlaps) continue;
      dc->SetTextColor(GetOhlcColor(rising ? 130 : 132));
      dc->TextOut(x, top, text.c_str(), static_cast<int>(text.size()));
      drawn.push_back(box);
      lastMajor = major;
    }
    dc->SetTextColor(oldText);
    // The old font has to be selected back before font is destroyed at the end of this block.
    dc->SelectObject(oldFont);
    main.m_bShowPeriodUnit = showUnit;
  }
  DrawDerivedBoxes(dc, series, TRUE, 12);
  // The turn price is drawn after the boxes and needs its record inside the visible slots. The
  // check for empty rows matters because DrawTurnPrice reads the last record.
  if (m_dTurnPrice != QN_NOVALUE && m_nTurnIndex >= 0 && !rows.empty() && v.first <= m_nTurnIndex &&
      m_nTurnIndex < v.first + m_nVisibleDataCount)
    DrawTurnPrice(dc, series, static_cast<int>(m_pobjChartArea->GetXPosWithIndex(m_nTurnIndex, m_nVisibleDataCount)));
}

void CQNChart::DrawNewPriceOverlay(CDC* dc, CQNOhlcProp* series) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, FALSE)) return;
  DrawDerivedBoxes(dc, series, FALSE, 12);
  const Rows& rows = *v.rows;
  if (m_dTurnPrice == QN_NOVALUE || m_nTurnIndex < 0 || m_nTurnIndex >= static_cast<int>(rows.size())) return;
  const std::vector<double>& turn = rows[static_cast<size_t>(m_nTurnIndex)];
  const int index = static_cast<int>(Value(turn, 1));
  // TrendX would turn a bad index into slot -1 and still give a position, so such a record is
  // dropped here. A slot past the right end of the view is dropped as well.
  if (index < 0 || index >= static_cast<int>(series->m_vnDataToSlot.size())) return;
  const int slot = series->m_vnDataToSlot[static_cast<size_t>(index)];
  if (slot >= m_pMainProp->m_nStartXIndex + m_nVisibleDataCount) return;
  DrawTurnPrice(dc, series, static_cast<int>(TrendX(*series, turn)));
}

// Draws a dotted line from x to a price tag right of the plot. Callers must make sure that there
// is at least one record and that m_dTurnPrice holds a value.
void CQNChart::DrawTurnPrice(CDC* dc, CQNOhlcProp* series, int x) {
  CQNMainProp& main = *m_pMainProp;
  const Rows& rows = main.m_vvDerivedData;
  CQNFont font;
  qnpaint::MakeStatusFont(font, main, dc);
  CFont* oldFont = dc->SelectObject(&font);
  CPen pen(PS_DOT, 1, main.GetPrintColor(dc, GetOhlcColor(130)));
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->GetTextColor();
  // The tag takes the colour opposite to the last record's direction: the falling colour after a
  // rising record and the rising one after a falling record. Its text is black on a light tag and
  // white on a dark one.
  const COLORREF tag = main.GetPrintColor(dc, GetOhlcColor(Rising(rows.back()) ? 132 : 130));
  dc->SetTextColor(CQNColor(tag).GetLuminance() >= 0.5f ? RGB(0, 0, 0) : RGB(255, 255, 255));
  const int y = DerivedY(m_dTurnPrice);
  const int decimals = series->m_pOHLCData ? series->m_pOHLCData->GetSymbolInfo().decimals : 0;
  const std::string text = FormatLargeNumber(m_dTurnPrice, decimals, FALSE);
  const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
  const CRect& plot = m_pobjChartArea->m_rcPlot;
  // With plot.right = 500, y = 200 and a text of 40 by 12, the tag is 507 to 551 wide and 192 to
  // 208 high. It is passed to KeepOffPriceLabels before the line is drawn, since the line ends at
  // its left edge.
  CRect box(plot.right + 7, y - size.cy / 2 - 2, plot.right + 7 + size.cx + 4, y + size.cy / 2 + 2);
  main.KeepOffPriceLabels(dc, m_pobjChartArea, box);
  // The tag lies outside the plot, so clipping is lifted for the line and the tag. Afterwards the
  // clip is set to the plot, not to the region that was selected on entry.
  dc->SelectClipRgn(nullptr);
  dc->MoveTo(x, y);
  dc->LineTo(box.left, y);
  CBrush brush(tag);
  dc->FillRect(&box, &brush);
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc->IntersectClipRect(&plot);
  dc->SelectObject(oldFont);
  dc->SelectObject(oldPen);
  dc->SetTextColor(oldText);
}

// ---- swing ----

void CQNChart::DrawSwingLegs(CDC* dc, CQNOhlcProp* series, BOOL derivedForm) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, derivedForm)) return;
  const Rows& rows = *v.rows;
  Tools tools(dc, *this);
  dc->SelectObject(tools.Pen(100));
  int previousX = m_rectChart.left;
  const int first = derivedForm ? std::max(v.first, 0) : 0;
  const int last = derivedForm ? v.last : static_cast<int>(rows.size()) - 1;
  for (int j = first; j <= last; ++j) {
    const std::vector<double>& r = rows[static_cast<size_t>(j)];
    const int x = static_cast<int>(derivedForm ? DerivedX(v, j) : TrendX(*series, r));
    const int yl = DerivedY(Value(r, 3)), yh = DerivedY(Value(r, 4));
    dc->MoveTo(x, yl);
    dc->LineTo(x, yh);
    // The connector runs at the end where the leg begins. After a fall from 120 to 100, a rise
    // from 100 to 130 is joined at 100, back to the x of the falling leg. The first leg drawn is
    // joined to the chart's left edge.
    const int y = Rising(r) ? yl : yh;
    dc->MoveTo(x, y);
    dc->LineTo(previousX, y);
    previousX = x;
  }
}

void CQNChart::DrawSwing(CDC* dc, CQNOhlcProp* series) { DrawSwingLegs(dc, series, TRUE); }

void CQNChart::DrawSwingOverlay(CDC* dc, CQNOhlcProp* series) { DrawSwingLegs(dc, series, FALSE); }

// ---- line chart ----

void CQNChart::DrawLineChartTurns(CDC* dc, CQNOhlcProp* series, BOOL derivedForm) {
  DerivedView v;
  if (!dc || !series || !MakeDerivedView(v, derivedForm)) return;
  const Rows& rows = *v.rows;
  const QNYPosFunction yfn = GetYPosFunction();
  const double ppv = GetPixelsPerValue();
  if (!yfn || !(ppv > 0) || rows.empty()) return;
  const double offset = ppv * m_dMinValue + m_rectChart.bottom;
  if (derivedForm && v.last < v.first) return;
  auto Y = [&](double value) { return yfn(this, value, ppv, offset); };
  auto X = [&](int j) {
    return static_cast<int>(derivedForm ? m_pobjChartArea->GetXPosWithIndex(j, m_nVisibleDataCount)
                                        : TrendX(*series, rows[static_cast<size_t>(j)]));
  };
  auto price = [&](int j) { return Value(rows[static_cast<size_t>(j)], 3); };
  Tools tools(dc, *this);
  CPen* risingPen = tools.Pen(160);
  CPen* fallingPen = tools.Pen(161);
  const COLORREF risingColour = GetOhlcColor(160), fallingColour = GetOhlcColor(161);
  // A low as the first turning point starts a rising trend.
  bool rising = !Rising(rows[0]);
  dc->SelectObject(rising ? risingPen : fallingPen);
  const int first = derivedForm ? v.first : 0;
  const int last = derivedForm ? v.last : static_cast<int>(rows.size()) - 1;
  int previousX = 0;
  // Runs from record 0 so that the trend is known when the first visible record is reached;
  // drawing starts at first.
  for (int i = 0; i <= last; ++i) {
    const bool wasRising = rising;
    if (i >= 2) {
      const bool up = Rising(rows[static_cast<size_t>(i)]);
      // Turning points alternate, so i - 2 is the previous one of the same kind. A high above the
      // previous high turns the trend up, and a low below the previous low turns it down.
      if (!rising && up && price(i) > price(i - 2))
        rising = true;
      else if (rising && !up && price(i) < price(i - 2))
        rising = false;
    }
    if (i >= first) {
      const int x = X(i), y = Y(price(i));
      if (i == first) {
        dc->MoveTo(x, y);
        previousX = x;
      } else if (rising == wasRising) {
        // Relies on the pen selected at the end of the previous pass and on the current position
        // left at the previous point.
        dc->LineTo(x, y);
        if (!derivedForm) FillTrendBand(dc, v, previousX, x + 1, rising ? risingColour : fallingColour);
        previousX = x;
      } else {
        const int x1 = X(i - 1), y1 = Y(price(i - 1));
        const double step = std::fabs(price(i - 1) - price(i));
        // Finds where the segment crosses the level of point i - 2, as the colour changes there.
        // With prices 110, 100 and 115, x1 = 50 and x = 80, the crossing is 30 / 15 * 10 = 20
        // pixels on, at 70. A step of 0 would divide by zero, so x1 is used instead.
        const int xm = step > 0 ? static_cast<int>((x - x1) / step * std::fabs(price(i - 2) - price(i - 1))) + x1 : x1;
        dc->MoveTo(x1, y1);
        dc->SelectObject(wasRising ? risingPen : fallingPen);
        dc->LineTo(xm, Y(price(i - 2)));
        dc->SelectObject(rising ? risingPen : fallingPen);
        dc->LineTo(x, y);
        if (!derivedForm) {
          // The band changes colour at the same x as the line, so the old trend is filled up to
          // the crossing and the new one from there.
          FillTrendBand(dc, v, x1, xm + 1, wasRising ? risingColour : fallingColour);
          FillTrendBand(dc, v, xm, x + 1, rising ? risingColour : fallingColour);
        }
        previousX = x;
      }
    }
    // Also needed in passes that draw nothing, because the trend can change before the first
    // visible segment.
    dc->SelectObject(rising ? risingPen : fallingPen);
  }
}

void CQNChart::DrawLineChart(CDC* dc, CQNOhlcProp* series) { DrawLineChartTurns(dc, series, TRUE); }

void CQNChart::DrawLineChartOverlay(CDC* dc, CQNOhlcProp* series) { DrawLineChartTurns(dc, series, FALSE); }
