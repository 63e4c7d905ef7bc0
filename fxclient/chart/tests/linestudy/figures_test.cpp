// What the analysis studies draw, read back from the pixels: level rows of
// Tirone levels, quadrant lines and retracements, regression channels at
// their multiplier, time zones on the Fibonacci bars, the calculators'
// texts, hit tests through the hit-test DC, a global line across panels.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CtrlLayout.h"
#include "LSView.h"
#include "LsFixture.h"
#include "NumHelpers.h"
#include "SaveText.h"
#include "qntest/QtApplication.h"

namespace {

// Compares what analysis studies draw with levels, columns and texts worked out independently in
// the tests. Most tests make a study, colour it green, paint it on a ChartCanvas and scan the plot
// area for green rows or columns, while expected prices go through the same YOf and XOf mapping.
// RangeBars replaces the fixture's price data with bars whose extremes are known, so it must run
// before the studies are made. The hit tests run the same drawing code against a CHitTestDC, which
// reports whether a drawn shape passes near a point.
QNTEST_QT_APPLICATION();

using kvctest::Bar;
using kvctest::ChartCanvas;

constexpr COLORREF kGreen = 0x00A000;

class LsFigures : public kvctest::LsTest {
 protected:
  // Forty bars at 110-120 with a high of 130 at bar 10, a low of 100 at
  // bar 20, a close of 121 at bar 25 and a wide bar 35 that opens the
  // value axis to 80-150.
  void RangeBars() {
    std::vector<Bar> bars;
    // Dates are stored as year minus 1900 followed by month and day. Adding days through the
    // Julian number keeps them valid across the month end: bar 39 is 1240209, not 1240140.
    for (int i = 0; i < 40; ++i) bars.push_back({115, 120, 110, 115, PB_DATA, Julian2Date(Date2Julian(1240101) + i), 0});
    bars[10].high = 130;
    bars[20].low = 100;
    bars[25].close = 121;
    bars[35].high = 150;
    bars[35].low = 80;
    price = SetBars(bars, 3);
    // The axes are laid out again because the price object was just replaced, and XOf and YOf must
    // match the new bars.
    Layout(4, 2, 0);
  }
  CDOLS* Green(CDOLS* s) {
    s->GetPenStyle()->clr = kGreen;
    return s;
  }
  // The rows with a run of the colour between two columns.
  std::set<int> Rows(ChartCanvas& c, int x1, int x2, COLORREF colour = kGreen) {
    std::set<int> rows;
    for (int y = area.top; y < area.bottom; ++y) {
      int n = 0;
      for (int x = x1; x <= x2; ++x) n += c.At(x, y) == colour;
      // A row counts when more than a quarter of the span has the colour. For columns 100 to 180
      // that means at least 21 pixels, enough to accept a broken line and drop a steep line that
      // merely crosses the row.
      if (n > (x2 - x1) / 4) rows.insert(y);
    }
    return rows;
  }
  std::set<int> Columns(ChartCanvas& c, int y1, int y2, COLORREF colour = kGreen) {
    std::set<int> cols;
    for (int x = area.left; x < area.right; ++x) {
      int n = 0;
      for (int y = y1; y <= y2; ++y) n += c.At(x, y) == colour;
      // The same quarter rule turned on its side finds vertical lines and ignores horizontal ones
      // that cross the column.
      if (n > (y2 - y1) / 4) cols.insert(x);
    }
    return cols;
  }
  // Values that fall outside the plot are left out, because Rows does not scan there and the two
  // sets are compared for equality.
  std::set<int> RowsOf(std::initializer_list<double> values) {
    std::set<int> rows;
    for (double v : values)
      if (const int y = YOf(v); y >= area.top && y < area.bottom) rows.insert(y);
    return rows;
  }
};

TEST_F(LsFigures, TironeLevelsByMethod) {
  RangeBars();
  const struct {
    int method;
    std::initializer_list<double> levels;
  } cases[] = {{0, {115, 120, 110}}, {1, {117, 147, 134, 104, 87}}};
  for (const auto& c : cases) {
    auto* s = static_cast<CDOLS2PTrL*>(Green(Make(22, {{5, 115}, {25, 115}})));
    s->m_nMethod = c.method;
    ChartCanvas canvas(kW, kH);
    PaintWith(canvas, {s});
    // The scan stays one pixel inside both end bars, so that whatever is drawn on those columns
    // does not add to the rows.
    EXPECT_EQ(Rows(canvas, XOf(5) + 1, XOf(25) - 1), RowsOf(c.levels)) << c.method;
  }
}

TEST_F(LsFigures, QuadrantLinesAndTheirRangeWithoutBars) {
  RangeBars();
  // The points are given right to left on purpose; the range is still bars 5 to 25. Its height of
  // 30 splits into steps of 7.5 from 100 to 130.
  CDOLS* s = Green(Make(21, {{25, 115}, {5, 115}}));
  ChartCanvas c(kW, kH);
  PaintWith(c, {s});
  EXPECT_EQ(Rows(c, XOf(5) + 1, XOf(25) - 1), RowsOf({100, 130, 107.5, 122.5, 115}));
  // A range past the last bar holds no bar: no levels at all.
  CDOLS* none = Green(Make(21, {{60, 115}, {70, 115}}));
  ChartCanvas d(kW, kH);
  PaintWith(d, {none});
  EXPECT_EQ(CountColour(d, area, kGreen), 0);
}

TEST_F(LsFigures, RegressionChannelsAtTheirMultiplier) {
  RangeBars();
  // Bars 12..18: closes 115 except a rise to make a slope.
  _ST_DODPRICE* info = nullptr;
  price->GetPriceInfo(&info);
  // The closes are written straight into the price object's own bars, rising from 105 at bar 12 to
  // 117 at bar 18.
  for (int i = 12; i <= 18; ++i) info->arrBars[i].dValue[PRICE_CLOSE] = 105 + 2 * (i - 12);
  CArray<double, double> xs, ys;
  for (int i = 12; i <= 18; ++i) xs.Add(i), ys.Add(105 + 2 * (i - 12));
  double a = 0, b = 0;
  ASSERT_TRUE(GetLeastSqrt1D(xs, ys, a, b));
  const double sd = GetStandardDev(ys, 0), se = GetStandardErr(ys);
  const int x = XOf(12);
  // The data is exactly linear with slope 2 and intercept 81, so the fitted value at bar 12 is 81
  // + 24 = 105.
  const double f = a + b * 12;
  // The rows give the study code, its multiplier and the prices expected at bar 12. Code 23 has
  // the fitted line alone, and a multiplier of 0 on code 26 gives the same channel as one
  // deviation.
  const struct {
    int code, unit;
    std::initializer_list<double> rows;
  } cases[] = {{23, 1, {f}}, {26, 2, {f, f + 2 * sd, f - 2 * sd}}, {26, 0, {f, f + sd, f - sd}},
               {25, 3, {f, f + 3 * se, f - 3 * se}}};
  for (const auto& c : cases) {
    CDOLS* s = Green(Make(c.code, {{12, 0}, {18, 0}}));
    static_cast<CPropLS*>(s->GetPropObj())->m_nPowerUnit = c.unit;
    ChartCanvas canvas(kW, kH);
    PaintWith(canvas, {s});
    std::set<int> rows;
    for (int y = area.top; y < area.bottom; ++y)
      if (canvas.At(x + 1, y) == kGreen) rows.insert(y);
    std::set<int> expected = RowsOf(c.rows);
    // The lines slope and are sampled a pixel away from bar 12, so a row either side is accepted.
    // The limit on the next line still catches an extra channel line, allowing three spare rows
    // for steep pixels.
    for (int y : expected) EXPECT_TRUE(rows.count(y) || rows.count(y - 1) || rows.count(y + 1)) << c.code << " y " << y;
    EXPECT_LE(rows.size(), expected.size() + 3) << c.code;
  }
  // Both points on one bar: the two range markers and nothing else.
  CDOLS* same = Green(Make(24, {{14, 110}, {14, 120}}));
  ChartCanvas d(kW, kH);
  PaintWith(d, {same});
  EXPECT_EQ(Columns(d, area.top, area.bottom - 1), std::set<int>{XOf(14)});
}

TEST_F(LsFigures, RetracementLevelsAndTimeZones) {
  CDOLS* fr = Green(Make(15, {{30, 149}, {80, 151}}));
  ChartCanvas c(kW, kH);
  PaintWith(c, {fr});
  const int y1 = YOf(149), y2 = YOf(151), dy = y2 - y1;
  std::set<int> expected;
  // The percentages run from the first point towards the second. With dy = -40, a level of 23.6
  // gives 9.44, cut to 9, so it sits nine rows above y1. Levels beyond the plot are dropped.
  for (double r : {0.0, 23.6, 38.2, 50.0, 61.8, 100.0, 161.8, 261.8, 423.2})
    if (const int y = y1 - static_cast<int>(-r * dy / 100); y >= area.top && y < area.bottom) expected.insert(y);
  // Sampling from bar 90 on, past the second point at bar 80, also shows that the levels run on to
  // the right edge.
  EXPECT_EQ(Rows(c, XOf(90), area.right - 2), expected);

  CDOLS* ftz = Green(Make(4112, {{5, 150}}));
  ChartCanvas d(kW, kH);
  PaintWith(d, {ftz});
  std::set<int> cols;
  // The zones are bar offsets from the anchor at bar 5, so 8 falls on bar 13 and 89 on bar 94.
  for (int k : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89})
    if (const int x = XOf(5 + k); x < area.right) cols.insert(x);
  EXPECT_EQ(Columns(d, area.top, area.bottom - 1), cols);
}

TEST_F(LsFigures, CalculatorTextsAndDaysAcrossCenturyYears) {
  CDOLS* calc = Make(28, {{10, 0}, {30, 0}});
  (void)calc;
  const double c10 = CloseOf(10), c30 = CloseOf(30);
  char expected[128];
  // Both end bars are counted, so 10 to 30 is 21 bars, and a range on a single bar is 1.
  std::snprintf(expected, sizeof expected, "Return Rate %.2f [ 21 ]", (c30 - c10) / c10 * 100);
  EXPECT_EQ(kvcls::CalculatorText(28, price, 10, 30), expected);
  EXPECT_EQ(kvcls::CalculatorText(28, price, 12, 12), "Return Rate 0.00 [ 1 ]");

  // In this date form 1000228 is 28 February 2000, a leap year, so 1 March is two days later.
  // 2000228 is the same day in 2100, which is not a leap year, so it is one day.
  const struct {
    int from, to, days;
  } spans[] = {{1000228, 1000301, 2}, {2000228, 2000301, 1}, {991231, 1000101, 1}, {1240228, 1240301, 2},
               {1230101, 1240101, 365}, {1240101, 1250101, 366}};
  for (const auto& s : spans) {
    // The second close, 1.5, is above the first, 1, which makes one rise and no fall; the first
    // bar has nothing before it to compare with.
    std::vector<Bar> bars = {{1, 2, 0.5, 1, PB_DATA, s.from, 0}, {1, 2, 0.5, 1.5, PB_DATA, s.to, 0}};
    CDOPriceBar* p = SetBars(bars, 3);
    EXPECT_EQ(kvcls::CalculatorText(27, p, 0, 1), "2 Bar [ Up : 1 ][ Down : 0 ] in " + std::to_string(s.days) + " Days")
        << s.from;
  }
}

TEST_F(LsFigures, EveryFigureIsHitThroughTheHitTestDC) {
  for (const auto& row : kvctest::AllCodes()) {
    std::vector<std::pair<int, double>> pts;
    for (int i = 0; i < std::max(row.limit, 2); ++i) pts.push_back({30 + 20 * i, CloseOf(30 + 20 * i)});
    // One-point studies keep a single point, except codes 17, 18 and 19, which carry their slope
    // as a second point.
    if (row.limit == 1 && row.code != 17 && row.code != 18 && row.code != 19) pts.resize(1);
    CDOLS* s = Make(row.code, pts);
    if (auto* t = dynamic_cast<CDOLS2PTLBA*>(s)) t->m_dRadius = 80, t->m_dAngle = 20;
    CPoint on(XOf(30), YOf(CloseOf(30)));
    if (row.code == 21 || row.code == 22 || row.code == 27 || row.code == 28 || (row.code >= 23 && row.code <= 26))
      on.y = (area.top + area.bottom) / 2;  // the range marker or bracket column
    if (row.code == 27 || row.code == 28) on = CPoint(XOf(30), 0);
    const CPoint p2(XOf(50), YOf(CloseOf(50)));
    // The two points are opposite corners of the ellipse's box, so the curve touches the first
    // point's column halfway between their heights.
    if (row.code == 5) on = CPoint(on.x, (on.y + p2.y) / 2);  // the ellipse's left end
    if (row.code == 11 || row.code == 13) {
      // The end of the largest arc, level with its centre.
      const double d = std::hypot(p2.x - on.x, p2.y - on.y);
      // The probe moves right by the radius: the full distance between the points for code 11, and
      // 0.618 of it for code 13.
      on.x += static_cast<int>(row.code == 13 ? d * 0.618 : d);
    }
    bool hit = false;
    for (int step = 0; step <= 40 && !hit; ++step) {
      // The probe fans out from the start: 0, -3, +3, -6, +6 and so on up to 60 pixels either way.
      // The steps find a marker or bracket whose exact height is not computed here.
      const int dy = (step % 2 ? -3 : 3) * ((step + 1) / 2);
      CHitTestDC dc(nullptr, CPoint(on.x, on.y + dy), 3);
      _ST_DRAW_PARAM p;
      Drawing(p, &dc, s);
      p.bHitTest = 1;
      GDF_Draw(&p);
      hit = dc.IsHit() != 0;
      if (row.code != 27 && row.code != 28 && row.code != 21 && row.code != 22 && !(row.code >= 23 && row.code <= 26))
        break;  // the figure passes through its first point
    }
    EXPECT_TRUE(hit) << row.code;
  }
  // Away from a trend line and a rectangle nothing is hit.
  for (int code : {4, 6, 5}) {
    CDOLS* s = Make(code, {{30, CloseOf(30)}, {50, CloseOf(50)}});
    CHitTestDC dc(nullptr, CPoint(XOf(90), area.top + 4), 3);
    _ST_DRAW_PARAM p;
    Drawing(p, &dc, s);
    GDF_Draw(&p);
    EXPECT_FALSE(dc.IsHit()) << code;
  }
}

TEST_F(LsFigures, AGlobalVerticalLineCrossesEveryPanel) {
  CDOLS* vert = Green(Make(4099, {{40, 150}}));
  CRect upper = area, lower = area;
  upper.bottom = lower.top = (area.top + area.bottom) / 2;
  ChartCanvas c(kW, kH);
  Paint(c, 0);
  CPen line(PS_SOLID, 1, 0x808080);
  CPen* old = c.dc.SelectObject(&line);
  c.dc.MoveTo(area.left, upper.bottom);
  c.dc.LineTo(area.right, upper.bottom);
  c.dc.SelectObject(old);
  const auto drawIn = [&](CDOLS* s, CRect& panel) {
    // The clip covers one panel, as when a panel paints itself. A global line must still show up
    // in the other one, so it cannot simply rely on the clip it is given.
    CRgn clip;
    clip.CreateRectRgnIndirect(&panel);
    c.dc.SelectClipRgn(&clip);
    _ST_DRAW_PARAM p;
    Drawing(p, &c.dc, s);
    p.pRect = &panel;
    GDF_Draw(&p);
    c.dc.SelectClipRgn(nullptr);
  };
  drawIn(vert, upper);
  c.Keep("ls-global.png");
  const int x = XOf(40);
  EXPECT_GT(CountColour(c, CRect(x, upper.top, x + 1, upper.bottom), kGreen), upper.Height() / 2);
  EXPECT_GT(CountColour(c, CRect(x, lower.top, x + 1, lower.bottom), kGreen), lower.Height() / 2) << "in the other panel";
  vert->GetFlagStyle()->global = 0;
  // Moving the line to bar 70 gives the local case a fresh column, since the global line at bar 40
  // is still on the canvas.
  vert->Points()[0] = Make(4099, {{70, 150}})->Points()[0];
  drawIn(vert, upper);
  const int x2 = XOf(70);
  EXPECT_GT(CountColour(c, CRect(x2, upper.top, x2 + 1, upper.bottom), kGreen), 0);
  // The scan starts one row down to leave out the grey divider drawn on the boundary row.
  EXPECT_EQ(CountColour(c, CRect(x2, lower.top + 1, x2 + 1, lower.bottom), kGreen), 0) << "a local line stays in its panel";
}

TEST_F(LsFigures, SelectedStudiesShowTheirMarks) {
  CDOLS* tl = Make(4, {{15, CloseOf(15)}, {45, CloseOf(45)}});
  CDOLS* fr = Make(15, {{60, CloseOf(60)}, {95, CloseOf(95)}});
  CDOLS* text = Make(9, {{20, price->GetIndexValue(20, PRICE_HIGH, 0) + 0.6}});
  text->Points()[0].text = "Note \"A\"";
  for (CDOLS* s : {tl, fr, text}) s->SetSelStatus(3);
  ChartCanvas c(kW, kH);
  PaintWith(c, {tl, fr, text});
  c.Keep("ls-selected.png");
  DWORD mark = 0;
  LDUF_GetSelColor(3, mark);
  const CPoint p1(XOf(15), YOf(CloseOf(15)));
  // Two pixels either side of the point make a 5 by 5 square, and all 25 pixels must have the mark
  // colour.
  EXPECT_EQ(CountColour(c, CRect(p1.x - 2, p1.y - 2, p1.x + 3, p1.y + 3), mark), 25) << "a filled square on the point";
  const CPoint q(XOf(95), YOf(CloseOf(95)));
  // The retracement's second mark needs more than 10 of its 25 pixels, since it need not be solid.
  EXPECT_GT(CountColour(c, CRect(q.x - 2, q.y - 2, q.x + 3, q.y + 3), mark), 10);
}

}  // namespace
