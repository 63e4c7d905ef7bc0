// Indicator painters by pixel: lines with per-bar colours and bridged
// gaps, zone fills at crossings, base lines, paint bars and the cloud, pair
// fills, markers at two resolutions, histogram bars and colour bands, and
// which pass draws what.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SeriesPaintFixture.h"

namespace {

using namespace charttest;

constexpr COLORREF kGreen = RGB(0, 200, 0), kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255),
                   kMagenta = RGB(255, 0, 255);
constexpr double N = QN_NOVALUE;

class IndicatorPaint : public SeriesPaintFixture {
 protected:
  // Twenty daily bars; an indicator chart over the price chart of the pane,
  // its y range one pixel per unit like the price chart's.
  void SetUp() override {
    SeriesPaintFixture::SetUp();
    std::vector<std::vector<double>> bars(20, {100, 101, 99, 100});
    Build(bars);
  }

  CQNChart* AddIndicator(const std::vector<std::vector<double>>& lines, const std::vector<int>& types,
                         const std::vector<COLORREF>& colours) {
    QN2::Indicator* indicator = MakeIndicator("IND", 0, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      QN2::LineProperty& p = indicator->ResultLines()[i].Property();
      p.style = i < types.size() ? types[i] : 1;
      p.color = static_cast<int32_t>(i < colours.size() ? colours[i] : kBlack);
    }
    chart_ = AddChart(area_, indicator);
    return chart_;
  }

  void Ready() {
    Layout();
    chart_->m_dMinValue = 0;
    chart_->m_dMaxValue = area_->m_rcPlot.Height();
    Canvas();
  }

  // The paint-bar groups, which the engine reads from the formula's
  // settings; the tests set them directly.
  std::vector<std::vector<int32_t>>& Groups() {
    return const_cast<std::vector<std::vector<int32_t>>&>(chart_->m_pIndicator->GetPaintBarVec());
  }

  QN2::LineData& Line(int i) { return chart_->m_pIndicator->ResultLines()[static_cast<size_t>(i)]; }
  QN2::LineProperty& Prop(int i) { return Line(i).Property(); }

  int YI(double v) const { return area_->m_rcPlot.bottom - static_cast<int>(v); }

  // Whether a colour lies within `r` pixels of a point.
  bool Near(int x, int y, COLORREF colour, int r = 1) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(x + dx, y + dy) == colour) return true;
    return false;
  }



  CQNChart* chart_ = nullptr;
};

TEST_F(IndicatorPaint, LineTakesRightHandBarColoursAndBridgesGapsInItsOwn) {
  std::vector<double> v;
  for (int i = 0; i < 20; ++i) v.push_back(100 + 5 * i);
  v[8] = v[9] = v[10] = N;
  AddIndicator({v}, {1}, {kBlue});
  Prop(0).width = 3;
  std::vector<int32_t>& colours = Line(0).ColorVector();
  colours.assign(20, -1);
  colours[5] = colours[6] = colours[7] = static_cast<int32_t>(kRed);
  colours[11] = static_cast<int32_t>(kRed);
  Ready();
  chart_->Draw(&dc_, -1);
  Picture("indicator_line.png");
  auto mid = [&](int a, int b) { return std::pair{(X(a) + X(b)) / 2, (YI(v[a]) + YI(v[b])) / 2}; };
  auto [x45, y45] = mid(4, 5);
  EXPECT_TRUE(Near(x45, y45, kRed)) << "a segment takes its right-hand bar's colour";
  auto [x34, y34] = mid(3, 4);
  EXPECT_TRUE(Near(x34, y34, kBlue));
  auto [xg, yg] = mid(7, 11);
  EXPECT_TRUE(Near(xg, yg, kBlue)) << "the gap is bridged in the line's own colour";
  EXPECT_FALSE(Near(xg, yg, kRed));
  auto [x12, y12] = mid(11, 12);
  EXPECT_TRUE(Near(x12, y12, kBlue)) << "bar 12 has no colour: the pen stays";
}

TEST_F(IndicatorPaint, WidthChangeWithoutColourKeepsThePen) {
  std::vector<double> v(20, 150);
  AddIndicator({v}, {1}, {kBlue});
  Line(0).WidthVector().assign(20, 255);
  Line(0).WidthVector()[6] = 7;
  Ready();
  chart_->Draw(&dc_, -1);
  const int x = (X(5) + X(6)) / 2;
  EXPECT_EQ(At(x, YI(150) - 2), kGround) << "no colour entry: no 7-pixel pen";
  EXPECT_EQ(At(x, YI(150)), kBlue);
}

TEST_F(IndicatorPaint, ZoneFillsBeyondTheBaseLinesAtCrossings) {
  // Crosses the upper bound 150 up and down, then straight to below the
  // lower bound 50 within one bar.
  std::vector<double> v = {100, 120, 140, 180, 200, 180, 140, 120, 100, 80, 60, 40, 30, 40, 60, 100, 190, 20, 100, 100};
  AddIndicator({v}, {1}, {kBlack});
  Prop(0).fillToBaseLines = 1;
  Prop(0).upperFillColor = static_cast<int32_t>(kRed);
  Prop(0).lowerFillColor = static_cast<int32_t>(kCyan);
  auto& bases = chart_->m_pIndicator->BaseLines();
  bases.resize(2);
  bases[0].SetBaseLineValue(150);
  bases[0].Property().baseSide = 1;
  bases[0].Property().color = static_cast<int32_t>(kGrey);
  bases[1].SetBaseLineValue(50);
  bases[1].Property().baseSide = -1;
  bases[1].Property().color = static_cast<int32_t>(kGrey);
  Ready();
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(Count(area_->m_rcPlot, kRed), 0) << "chart option 2 is off";
  prop_->SetChartOption(2, 1);
  Canvas();
  chart_->Draw(&dc_, -1);
  Picture("indicator_zones.png");
  EXPECT_EQ(At(X(4), YI(170)), kRed) << "between the upper bound and the peak";
  EXPECT_NE(At(X(4), YI(140)), kRed) << "inside the band";
  EXPECT_NE(At(X(4), YI(220)), kRed) << "above the line";
  EXPECT_EQ(At(X(12), YI(40)), kCyan);
  EXPECT_NE(At(X(12), YI(60)), kCyan);
  // Two adjacent fills where the line goes from above straight to below.
  EXPECT_EQ(At(X(16) + 2, YI(160)), kRed);
  EXPECT_EQ(At(X(17) - 2, YI(45)), kCyan);
  // The base lines and their labels.
  EXPECT_EQ(At(area_->m_rcPlot.right - 5, YI(150)), kGrey);
  EXPECT_EQ(At(area_->m_rcPlot.right - 5, YI(50)), kGrey);
}

TEST_F(IndicatorPaint, BaseLinesInsideTheRangeOnly) {
  AddIndicator({std::vector<double>(20, 100)}, {1}, {kBlack});
  auto& bases = chart_->m_pIndicator->BaseLines();
  bases.resize(3);
  bases[0].SetBaseLineValue(0);
  bases[1].SetBaseLineValue(-1);
  bases[2].SetBaseLineValue(200);
  for (auto& b : bases) b.Property().color = static_cast<int32_t>(kMagenta);
  Ready();
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(At(area_->m_rcPlot.right - 5, YI(200)), kMagenta);
  EXPECT_TRUE(chart_->IsValueInRange(0));
  EXPECT_FALSE(chart_->IsValueInRange(-1));
  EXPECT_GT(Count(CRect(area_->m_rcPlot.left, YI(200) - 15, area_->m_rcPlot.left + 40, YI(200)), kMagenta), 5)
      << "the label sits above the line's left end";
}

TEST_F(IndicatorPaint, CloudFillsWhereTheLinesCross) {
  // L1 above L2 on bars 0-11, below from bar 12; one colour: the run's
  // majority order (L1 above) is filled, the rest stays empty.
  std::vector<double> a, b;
  for (int i = 0; i < 20; ++i) a.push_back(i < 12 ? 200 : 100), b.push_back(i < 12 ? 100 : 200);
  AddIndicator({a, b}, {37, 1}, {kYellow, kBlack});
  Prop(1).style = 0;  // only the cloud
  Groups() = {{0, 1}};
  Ready();
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(Count(area_->m_rcPlot, kYellow), 0) << "the cloud belongs to pass 1";
  chart_->Draw(&dc_, 1);
  EXPECT_EQ(At(X(5), YI(150)), kYellow);
  EXPECT_NE(At(X(16), YI(150)), kYellow);

  // A colour change at bar 12 starts a run whose majority is L2 above.
  Canvas();
  Line(0).ColorVector().assign(20, -1);
  Line(0).ColorVector()[12] = static_cast<int32_t>(kCyan);
  chart_->Draw(&dc_, 1);
  Picture("indicator_cloud.png");
  EXPECT_EQ(At(X(5), YI(150)), kYellow);
  EXPECT_EQ(At(X(16), YI(150)), kCyan);
  EXPECT_EQ(At(X(5), YI(250)), kGround) << "outside the band";
}

TEST_F(IndicatorPaint, PaintBarsBoxesBarsAndCandles) {
  std::vector<double> hi(20, 200), lo(20, 100), op(20, 120), cl(20, 180);
  AddIndicator({hi, lo, op, cl}, {29, 0, 0, 0}, {kRed, kBlack, kBlue, kBlack});
  Groups() = {{0, 1}};
  Ready();
  chart_->Draw(&dc_, 1);
  EXPECT_EQ(At(X(3), YI(150)), kGround) << "boxes are drawn in the main pass";
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(At(X(3) + 1, YI(150)), kRed) << "box of the two lines";
  // A four-line group as candles: wick in L1's colour, body in L3's.
  Canvas();
  Groups() = {{0, 1, 2, 3}};
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(At(X(3), YI(190)), kRed) << "wick";
  EXPECT_EQ(At(X(3) + 1, YI(150)), kBlue) << "body";
  // ... and as OHLC bars: the range in L1's colour, ticks in L3's.
  Canvas();
  Prop(0).style = 28;
  chart_->Draw(&dc_, -1);
  Picture("indicator_paintbars.png");
  EXPECT_EQ(At(X(3), YI(150)), kRed);
  EXPECT_EQ(At(X(3) - 1, YI(120)), kBlue) << "open tick to the left";
  EXPECT_EQ(At(X(3) + 1, YI(180)), kBlue) << "close tick to the right";
  // Groups naming missing lines draw nothing.
  Canvas();
  Groups() = {{0, 7}, {0, 1, 2, 9}};
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(Count(area_->m_rcPlot, kBlue), 0);
}

TEST_F(IndicatorPaint, PairFillChangesBrushAtTheCrossing) {
  std::vector<double> f, s;
  for (int i = 0; i < 20; ++i) f.push_back(250 - 10 * i), s.push_back(60 + 10 * i);
  AddIndicator({f, s}, {1, 1}, {kBlack, kBlack});
  Prop(0).bandRole = 1;
  Prop(0).bandFillColor = static_cast<int32_t>(kYellow);
  Prop(1).bandRole = 2;
  Prop(1).bandFillColor = static_cast<int32_t>(kCyan);
  Ready();
  chart_->Draw(&dc_, 1);
  Picture("indicator_pair.png");
  // F above S up to the crossing near bar 9.5, then S above F.
  EXPECT_EQ(At(X(3), (YI(f[3]) + YI(s[3])) / 2), kYellow);
  EXPECT_EQ(At(X(16), (YI(f[16]) + YI(s[16])) / 2), kCyan);
  EXPECT_EQ(At(X(3), YI(f[3]) - 5), kGround);
  // Vertical lines in the colour of the higher line.
  Canvas();
  chart_->m_pIndicator->SetMiscProp("INDI_ISVERSPECIALISLINE", "1");
  chart_->Draw(&dc_, 1);
  EXPECT_EQ(At(X(3), (YI(f[3]) + YI(s[3])) / 2), kYellow);
  EXPECT_EQ(At(X(3) + 2, (YI(f[3]) + YI(s[3])) / 2), kGround);
  EXPECT_EQ(At(X(16), (YI(f[16]) + YI(s[16])) / 2), kCyan);
}

TEST_F(IndicatorPaint, MarkerSizesFollowTheResolution) {
  std::vector<double> v(20, 150);
  v[4] = N;
  AddIndicator({v}, {9}, {kRed});
  Ready();
  chart_->Draw(&dc_, -1);
  ASSERT_EQ(chart_->m_avrcBar.size(), 1u);
  ASSERT_EQ(chart_->m_avrcBar[0].size(), 20u);
  const int x = X(3), y = YI(150);
  EXPECT_EQ(chart_->m_avrcBar[0][3], CRect(x - 3, y - 3, x + 4, y + 4)) << "S = 6 at 96 dpi";
  EXPECT_TRUE(chart_->m_avrcBar[0][4].IsRectNull()) << "no value";
  EXPECT_EQ(At(x, y), kRed);

  // A 600-dpi printer-like DC: 23 pixels per millimetre, S = 46.
  CDC printer;
  printer.AttachImage(&image_);
  printer.m_bPrinting = TRUE;
  printer.SetDeviceCaps(LOGPIXELSX, 600);
  printer.SetDeviceCaps(LOGPIXELSY, 600);
  chart_->Draw(&printer, -1);
  EXPECT_EQ(chart_->m_avrcBar[0][3], CRect(x - 23, y - 23, x + 24, y + 24));
}

TEST_F(IndicatorPaint, MarkerShapesAndPlacementBesideTheBar) {
  struct Shape {
    int type;
    CRect (*rect)(int x, int y);
  };
  const std::vector<Shape> shapes = {
      {20, [](int x, int y) { return CRect(x - 3, y - 3, x + 4, y + 4); }},
      {24, [](int x, int y) { return CRect(x - 3, y - 3, x + 3, y + 3); }},
      {13, [](int x, int y) { return CRect(x - 3, y - 3, x + 4, y + 4); }},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.type);
    TearDown();
    SetUp();
    AddIndicator({std::vector<double>(20, 150)}, {s.type}, {kRed});
    Ready();
    chart_->Draw(&dc_, -1);
    const int x = X(3), y = YI(150);
    EXPECT_EQ(chart_->m_avrcBar[0][3], s.rect(x, y));
    EXPECT_TRUE(Near(x, y, kRed, 1));
  }
  // Beside the bar: a mark at or below the low goes under the point.
  TearDown();
  SetUp();
  AddIndicator({std::vector<double>(20, 99)}, {9}, {kRed});
  chart_->m_pIndicator->SetAttrSet(0x200);
  Prop(0).name = "Buy";
  Ready();
  chart_->Draw(&dc_, -1);
  Picture("indicator_markers.png");
  const int x = X(3), y = YI(99);
  EXPECT_EQ(chart_->m_avrcBar[0][3], CRect(x - 3, y + 9 - 7, x + 4, y + 9)) << "bottom = y + 1.5 S";
  EXPECT_EQ(At(x, y + 9 + 6), RGB(252, 255, 251)) << "the label balloon below the mark";
}

TEST_F(IndicatorPaint, HistogramGrowsFromTheClampedZero) {
  std::vector<double> v(20, 150);
  v[5] = 120;
  AddIndicator({v}, {8}, {kBlue});
  Prop(0).width = 3;
  Line(0).ColorVector().assign(20, -1);
  Line(0).ColorVector()[5] = static_cast<int32_t>(kRed);
  Ready();
  chart_->m_dMinValue = 100;  // the range lies wholly above 0
  chart_->m_dMaxValue = 100 + area_->m_rcPlot.Height();
  chart_->Draw(&dc_, -1);
  const int bottom = area_->m_rcPlot.bottom;
  EXPECT_EQ(chart_->m_avrcBar[0][3], CRect(X(3) - 1, bottom - 50, X(3) + 2, bottom + 1));
  EXPECT_EQ(At(X(5), bottom - 10), kRed);
  EXPECT_EQ(At(X(6), bottom - 10), kBlue) << "an uncoloured bar after a coloured one";
  // Wholly below 0: from the top.
  chart_->m_dMinValue = -400;
  chart_->m_dMaxValue = -400 + area_->m_rcPlot.Height();
  v.assign(20, -300);
  Line(0).ResultVector() = v;
  chart_->Draw(&dc_, -1);
  EXPECT_EQ(chart_->m_avrcBar[0][3].top, area_->m_rcPlot.top);
}

TEST_F(IndicatorPaint, ColourBandsOnlyInTheBandPass) {
  AddIndicator({std::vector<double>(20, 150)}, {30}, {kBlack});
  Prop(0).kind = 4;
  std::vector<int32_t>& colours = Line(0).ColorVector();
  colours.assign(20, -1);
  colours[3] = static_cast<int32_t>(kRed);
  colours[10] = colours[11] = static_cast<int32_t>(kBlue);
  colours[12] = colours[13] = static_cast<int32_t>(kYellow);
  Ready();
  chart_->Draw(&dc_, -1);
  chart_->Draw(&dc_, 1);
  EXPECT_EQ(Count(area_->m_rcPlot, kRed), 0);
  chart_->Draw(&dc_, 3);
  Picture("indicator_bands.png");
  const double half = prop_->m_dOneBarWidth / 2;
  const int y = area_->m_rcPlot.top + 50;
  // One coloured bar between unset bars: x - half to x + half.
  EXPECT_EQ(At(static_cast<int>(X(3) - half), y), kRed);
  EXPECT_EQ(At(static_cast<int>(X(3) + half) - 1, y), kRed);
  EXPECT_NE(At(static_cast<int>(X(3) + half) + 1, y), kRed);
  // Adjacent runs share the edge trunc(x - half) of the second run.
  const int edge = static_cast<int>(X(12) - half);
  EXPECT_EQ(At(edge - 1, y), kBlue);
  EXPECT_EQ(At(edge, y), kYellow);
  // Type 31 is a 20-pixel strip along the top.
  Canvas();
  Prop(0).style = 31;
  chart_->Draw(&dc_, 3);
  EXPECT_EQ(At(X(3), area_->m_rcPlot.top + 19), kRed);
  EXPECT_NE(At(X(3), area_->m_rcPlot.top + 21), kRed);
}

TEST_F(IndicatorPaint, ColourBandRunMarkersDrawTheirLineInThisPaneOrInEveryPane) {
  // A run whose last bar has width code 36 draws a line at the run's first
  // bar through this chart; code 35 draws it through every pane.
  CQNChartArea* lower = AddArea(CRect(0, 300, 400, 500));
  for (const int code : {35, 36}) {
    AddIndicator({std::vector<double>(20, 150)}, {30}, {kBlack});
    Prop(0).kind = 4;
    Line(0).ColorVector().assign(20, -1);
    Line(0).WidthVector().assign(20, 255);
    for (int i = 5; i <= 7; ++i) Line(0).ColorVector()[static_cast<size_t>(i)] = static_cast<int32_t>(kRed);
    Line(0).WidthVector()[7] = static_cast<uint8_t>(code);
    Ready();
    Canvas(400, 500);
    chart_->Draw(&dc_, 3);
    const int y = (lower->m_rcPlot.top + lower->m_rcPlot.bottom) / 2;
    ASSERT_GT(lower->m_rcPlot.Height(), 0);
    EXPECT_EQ(At(X(5), y) == kRed, code == 35) << "code " << code;
    EXPECT_NE(At(X(5) + 3, y), kRed) << "only the line at the run's first bar";
    area_->m_aptrChart.pop_back();  // the next code gets a chart of its own
    delete chart_;
  }
}

TEST_F(IndicatorPaint, PassTable) {
  // Which result line is drawn in which pass: lines and markers in the
  // main pass, kind 4 only in the band pass, kind 3 never.
  struct PassCase {
    const char* name;
    int type, kind;
    bool main, one, band;
  };
  const std::vector<PassCase> cases = {
      {"line", 1, 1, true, false, false},     {"dots", 9, 1, true, false, false},
      {"histogram", 10, 1, true, false, false}, {"band", 30, 4, false, false, true},
      {"paint-bar member", 1, 3, false, false, false}, {"not drawn", 11, 1, false, false, false},
      {"cloud type on a plain line", 37, 1, false, false, false},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddIndicator({std::vector<double>(20, 150)}, {c.type}, {kRed});
    Prop(0).kind = c.kind;
    Line(0).ColorVector().assign(20, static_cast<int32_t>(kRed));
    Ready();
    for (auto [pass, expected] : {std::pair{-1, c.main}, std::pair{1, c.one}, std::pair{3, c.band}}) {
      Canvas();
      chart_->Draw(&dc_, pass);
      EXPECT_EQ(Count(area_->m_rcPlot, kRed) > 0, expected) << "pass " << pass;
    }
  }
}

TEST_F(IndicatorPaint, BadInputDrawsNothing) {
  // No values anywhere, a line that starts after the data, an empty line.
  AddIndicator({std::vector<double>(20, N), std::vector<double>(20, 150), {}}, {1, 1, 9}, {kRed, kRed, kRed});
  Prop(1).beginBar = 40;
  Line(0).ColorVector().assign(3, -5);
  Groups() = {{0, 2}};
  Ready();
  for (int pass : {1, -1, 3}) chart_->Draw(&dc_, pass);
  EXPECT_EQ(Count(area_->m_rcPlot, kRed), 0);
}

}  // namespace
