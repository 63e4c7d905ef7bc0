// Point lookups of derived-chart mode, the derived-style title texts and
// the Ichimoku turn points.
#include <gtest/gtest.h>

#include <QImage>

#include "ChartFixture.h"
#include "QNLog.h"
#include "platform/mfc/app.h"

namespace {

using charttest::Bar;
using charttest::ChartFixture;
using charttest::Local;

// Marks a missing value in the bars and indicator lines below, and a chart without a turn price in
// the title cases.
constexpr double N = QN_NOVALUE;

// Build must come first, since it sets the four pointers the tests use. It generates no records: a
// test stores its box size or step count after Build and then calls Recalculate, which produces
// the records from those settings. The title text tests skip Recalculate because the text comes
// from settings alone.
class DerivedMode : public ChartFixture {
 protected:
  // The base series drawn in a derived style in main-chart-only mode,
  // recalculated as the window does after new data.
  void Build(const std::vector<double>& closes, int style, const std::vector<double>& volumes = {}) {
    std::vector<Bar> bars;
    // Bars are flat, with open, high, low and close all equal to the given close, and lie one day
    // apart. A bar beyond the end of the volume list gets volume 100.
    for (size_t i = 0; i < closes.size(); ++i)
      bars.push_back({Local(2012, 1, 2) + static_cast<time_t>(i) * 86400, closes[i], closes[i], closes[i], closes[i],
                      i < volumes.size() ? volumes[i] : 100});
    data_ = AddSeries(bars, QN2::Day, 1, style);
    data_->SetSymbolCode("7203");
    data_->SetSymbolName("TOYOTA");
    data_->GetSymbolInfo().decimals = 1;
    area_ = AddArea(CRect(0, 0, 400, 300));
    chart_ = AddChart(area_, MakePriceIndicator(data_));
    series_ = prop_->GetOhlcProp(0);
    prop_->m_bMainChartOnly = TRUE;
  }

  void Recalculate() {
    prop_->RecalcuAllData(0);
    prop_->CalcuVisibleSpan();
    prop_->RecalcuAllMinMax();
    prop_->RecalcuXAxis(0);
    // The window's layout gives the width of one slot.
    prop_->m_dOneBarWidth = 40;
  }

  // The pixel depends on the current visible count, so the same slot can move after a test changes
  // the start index or the zoom. The fraction is cut off, as the tested calls take whole pixels.
  int X(int slot) const { return static_cast<int>(area_->GetXPosWithIndex(slot, prop_->GetVisibleDataCount())); }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
  CQNChart* chart_ = nullptr;
  CQNOhlcProp* series_ = nullptr;
};

TEST_F(DerivedMode, RowAtPixelX) {
  // With a brick of 1 the rise from 10 to 15 gives five up bricks, so the rows fill slots 0 to 4.
  Build({10, 11, 12, 13, 14, 15}, 11);
  series_->m_mapCalcuParam[11] = 1;
  Recalculate();
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 5u);
  ASSERT_EQ(prop_->GetVisibleDataCount(), 5);
  // The switch between two rows lies just after the midpoint. If X(1) were 100 and X(2) 140, mid
  // would be 120: pixel 120 still answers row 1 and pixel 121 answers row 2.
  const int p = X(1), c = X(2), mid = p + (c - p) / 2;
  ASSERT_LT(p + 1, mid);
  EXPECT_EQ(chart_->GetDerivedRowAtX(p, 0), 1);
  EXPECT_EQ(chart_->GetDerivedRowAtX(mid, 0), 1) << "the midpoint answers the left row";
  EXPECT_EQ(chart_->GetDerivedRowAtX(mid + 1, 0), 2);
  EXPECT_EQ(chart_->GetDerivedRowAtX(c, 0), 2);
  EXPECT_EQ(chart_->GetDerivedRowAtX(X(4) + 50, 0), -1) << "right of the last row";
  EXPECT_EQ(chart_->GetDerivedRowAtX(X(0) - 1, 0), -1);
  // One visible row has no pair to answer from.
  prop_->m_nStartXIndex = 4;
  EXPECT_EQ(chart_->GetDerivedRowAtX(X(4), 0), -1);
}

TEST_F(DerivedMode, RowAtPixelXWithoutRowsOrBase) {
  // Three equal closes produce no brick, so the first lookup runs on an empty record list. The two
  // rows written by hand afterwards show that existing rows are not enough when no bar is visible.
  Build({10, 10, 10}, 11);
  Recalculate();
  EXPECT_EQ(chart_->GetDerivedRowAtX(10, 0), -1);
  prop_->m_vvDerivedData = {{0, 0}, {0, 1}};
  prop_->m_fZoomRate = 0.5;  // no visible bars
  EXPECT_EQ(chart_->GetDerivedRowAtX(10, 0), -1);
}

TEST_F(DerivedMode, ScatterPointUnderThePoint) {
  Build({10, 12, 14, 11}, 16, {100, 300, 200, 400});
  Recalculate();
  chart_->SetOhlcWidth(150, 2);
  // The centre is that of bar 2: its volume 200 gives x and its close 14 gives y. The two asserts
  // must precede the probes, because adding a negative offset to INT_MIN would overflow.
  const int cx = chart_->GetXPosWithXValue(200), cy = chart_->GetYPosWithValue(14, chart_->m_dPercentBaseValue);
  ASSERT_NE(cx, INT_MIN);
  ASSERT_NE(cy, INT_MIN);
  // Half-axes of 6 pixels around the centre with a dot size of 2.
  struct Probe {
    int dx, dy, expected;
  };
  // The hit area is an ellipse including its border, not a box. With half-axes of 6, offset (4, 4)
  // gives 16 + 16 = 32, within 36, and hits; (5, 5) gives 50 and misses, although both offsets are
  // below 6.
  for (const Probe& p : {Probe{0, 0, 2}, Probe{6, 0, 2}, Probe{-6, 0, 2}, Probe{0, 6, 2}, Probe{7, 0, -1},
                         Probe{0, -7, -1}, Probe{4, 4, 2}, Probe{5, 5, -1}}) {
    SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
    EXPECT_EQ(chart_->HitTestScatterPoint(cx + p.dx, cy + p.dy), p.expected);
  }
  // Another point.
  EXPECT_EQ(chart_->HitTestScatterPoint(chart_->GetXPosWithXValue(100), chart_->GetYPosWithValue(10, 0)), 0);
}

TEST_F(DerivedMode, ScatterPointNeedsVisibleBarsAndValues) {
  Build({10, N, 14}, 16, {100, 300, 200});
  Recalculate();
  const int cx = chart_->GetXPosWithXValue(300);
  // Walks down the whole column at bar 1's volume of 300. The check is for "not 1" instead of -1,
  // so an answer for another bar would not fail it.
  for (int y = 0; y < 300; y += 3) EXPECT_NE(chart_->HitTestScatterPoint(cx, y), 1) << "no close at bar 1";
  prop_->m_fZoomRate = 0.5;
  // Bar 2 has both volume 200 and close 14, so the -1 here comes from the zoom that leaves no
  // visible bars.
  EXPECT_EQ(chart_->HitTestScatterPoint(chart_->GetXPosWithXValue(200), chart_->GetYPosWithValue(14, 0)), -1);
}

// ---- titles ----

std::string S(UINT id) { return LoadResString(id); }

TEST_F(DerivedMode, TitleTexts) {
  struct TitleCase {
    const char* name;
    int style;
    double param;
    int count;
    BOOL symbol, parameters;
    double turn;
    std::string expected;
  };
  auto name = [&](int style) { return prop_->GetChartStyleName(style); };
  Build({10, 11}, 14);
  // The cases also fix the number formats. A box size keeps the decimals it needs but at least
  // one, so 3 becomes 3.0 and 0.125 stays as it is, while the line chart's percentage has two, so
  // 1.5 becomes 1.50%.
  const std::vector<TitleCase> cases = {
      {"point and figure", 14, 2.5, 3, TRUE, TRUE, N,
       "7203(TOYOTA) - " + name(14) + " ( " + S(61107) + ":3,  " + S(61108) + ":2.5 )"},
      {"a whole box keeps one decimal", 11, 3, 0, FALSE, TRUE, N, name(11) + " ( " + S(61115) + ":3.0 )"},
      {"kagi", 10, 0.125, 0, FALSE, TRUE, N, name(10) + " ( " + S(61115) + ":0.125 )"},
      {"new price without change price", 12, 0, 3, FALSE, TRUE, N, name(12) + " ( " + S(61107) + ":3 )"},
      {"new price with change price", 12, 0, 3, FALSE, TRUE, 123.4,
       name(12) + " ( " + S(61107) + ":3 )   " + S(61369) + ":" + FormatLargeNumber(123.4, 1, FALSE)},
      {"swing", 13, 0, 0, FALSE, TRUE, N, name(13)},
      {"correlation graph", 16, 0, 0, FALSE, TRUE, N, name(16)},
      {"line chart", 15, 1.5, 0, FALSE, TRUE, N, name(15) + " ( " + S(61110) + ":1.50% )"},
      {"volume curve", 17, 0, 25, FALSE, TRUE, N, name(17) + " ( " + S(61109) + ":25 )"},
      {"counter-clockwise curve", 18, 0, 20, FALSE, TRUE, N, name(18) + " ( " + S(61109) + ":20 )"},
      {"symbol only", 14, 2.5, 3, TRUE, FALSE, N, "7203(TOYOTA)"},
      {"a time-axis style", 0, 0, 0, FALSE, TRUE, N, ""},
  };
  // One chart serves all cases, so each pass sets every input the table lists; a value left over
  // from the case before would otherwise leak into the next title.
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    series_->m_nOHLCChartType = c.style;
    series_->m_mapCalcuParam[c.style] = c.param;
    series_->m_mapStepCount[c.style] = c.count;
    prop_->m_bShowSymbolName = c.symbol;
    prop_->m_bShowIndiName = c.parameters;
    // Set by hand because no records are generated here. With N the change price part is left out;
    // with 123.4 it is appended in the one decimal that Build gave the symbol.
    chart_->m_dTurnPrice = c.turn;
    EXPECT_EQ(chart_->GetDerivedStyleTitleText(), c.expected);
  }
  // If the resources failed to load, expected and actual text would both lack the same words and
  // still match. These two asserts rule that out.
  ASSERT_FALSE(S(61107).empty());
  ASSERT_FALSE(name(14).empty());
  // A pair's series name ends in its price side: the title says it in words.
  data_->SetSymbolName("EUR/JPY_M");
  // The style is still 0 from the last case, which has no parameter text. The symbol part appears
  // all the same, so it does not depend on a derived style.
  prop_->m_bShowSymbolName = TRUE;
  prop_->m_bShowIndiName = FALSE;
  EXPECT_EQ(chart_->GetDerivedStyleTitleText(), "7203(EUR/JPY " + FGetIdMsg("MCTT_MID") + ")");
}

// In Windows text drawing a single ampersand marks the next character as a shortcut and is not
// shown itself; a doubled one is drawn as one. The name "P&F" must therefore reach the title as
// "P&&F".
TEST_F(DerivedMode, TitleDoublesAmpersandsOfPointAndFigure) {
  Build({10, 11}, 14);
  prop_->m_vStyleTable[14].m_strName = "P&F";
  series_->m_mapCalcuParam[14] = 1;
  series_->m_mapStepCount[14] = 3;
  EXPECT_EQ(chart_->GetDerivedStyleTitleText().substr(0, 5), "P&&F ");
}

class TitlePaint : public DerivedMode {
 protected:
  void SetUp() override {
    DerivedMode::SetUp();
    AfxWinInit();
    image_ = QImage(400, 300, QImage::Format_RGB32);
    // A white start lets the tests attribute any other colour to the title painter, and lets the
    // last check prove that nothing was drawn.
    image_.fill(Qt::white);
    dc_.AttachImage(&image_);
  }

  // Pixels of a colour inside a rectangle.
  int Count(const CRect& r, QRgb colour) const {
    int n = 0;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, image_.height()); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, image_.width()); ++x)
        n += (image_.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  }

  // The device context draws into this image through a pointer. Members are destroyed in reverse
  // order, so keeping the image declared first lets it outlive dc_.
  QImage image_;
  CDC dc_;
};

TEST_F(TitlePaint, DrawsAndRegistersTheTitle) {
  Build({10, 11, 12, 13, 12, 10}, 14);
  series_->m_mapCalcuParam[14] = 0.5;
  series_->m_mapStepCount[14] = 3;
  prop_->m_bShowSymbolName = TRUE;
  prop_->m_bShowIndiValue = TRUE;
  chart_->m_bSelected = TRUE;
  Recalculate();
  // A stale entry from an earlier paint. One item after the call shows that the painter replaces
  // the list and does not append to it.
  area_->m_vTitleItem.push_back({});
  CRect unused;
  chart_->DrawDerivedStyleTitle(&dc_, unused);
  ASSERT_EQ(area_->m_vTitleItem.size(), 1u);
  const QNChartTitleItem& item = area_->m_vTitleItem[0];
  EXPECT_EQ(item.m_nChartIndex, 0);
  EXPECT_EQ(item.m_nLineIndex, 0);
  const CRect box(area_->m_rcInner.left + 5, area_->m_rcInner.top + 5, 0, 0);
  // The text starts to the right of the pane's corner because the colour box stands in front of
  // it.
  EXPECT_GT(item.m_rcItem.left, box.left);
  EXPECT_EQ(item.m_rcItem.top, box.top);
  EXPECT_GT(item.m_rcItem.Width(), 50);
  // The text and the colour box in the style's first colour (red), and the
  // selection frame around the text.
  const COLORREF first = chart_->GetFirstStyleColor();
  const QRgb red = qRgb(GetRValue(first), GetGValue(first), GetBValue(first));
  EXPECT_GT(Count(item.m_rcItem, red), 20);
  const int h = item.m_rcItem.Height();
  // The colour box is as wide as the text is high and fills the middle half of that height. For a
  // height of 15, h / 4 is 3, so 9 rows of 15 pixels, 135 in all, must be red.
  EXPECT_EQ(Count(CRect(box.left, box.top + h / 4, box.left + h, box.top + h - h / 4), red),
            h * (h - 2 * (h / 4)));
  // The frame is clipped to the pane's inner rectangle like the text.
  CRect frame = item.m_rcItem;
  // The frame lies two pixels outside the text, so its top row is tested on its own, up to where
  // the pane cuts it off.
  frame.InflateRect(2, 2);
  const int right = std::min<int>(frame.right, area_->m_rcInner.right);
  EXPECT_EQ(Count(CRect(frame.left, frame.top, right, frame.top + 1), red), right - frame.left);
  EXPECT_EQ(Count(CRect(area_->m_rcInner.right, 0, 400, 300), red), 0);
  // Saves the picture for viewing when the environment variable names a directory; the test result
  // does not depend on it.
  if (const char* dir = std::getenv("CHART_TEST_PICTURES")) image_.save(QString(dir) + "/derived_title.png");
}

TEST_F(TitlePaint, NothingWhenBothSettingsAreOffOrThePaneIsTooLow) {
  Build({10, 11, 12, 13, 12, 10}, 14);
  Recalculate();
  prop_->m_bShowSymbolName = FALSE;
  prop_->m_bShowIndiName = FALSE;
  area_->m_vTitleItem.push_back({});
  CRect unused;
  chart_->DrawDerivedStyleTitle(&dc_, unused);
  // The stale entry is removed even though no title is drawn, so a hidden title leaves no item
  // behind.
  EXPECT_TRUE(area_->m_vTitleItem.empty());
  prop_->m_bShowIndiName = TRUE;
  // Five pixels of height leave no room for the title. The setting was switched on just before, so
  // the height is what stops it here.
  chart_->m_rectChart = CRect(0, 0, 400, 5);
  chart_->DrawDerivedStyleTitle(&dc_, unused);
  EXPECT_TRUE(area_->m_vTitleItem.empty());
  EXPECT_EQ(Count(CRect(0, 0, 400, 300), qRgb(255, 255, 255)), 400 * 300);
}

// ---- Ichimoku turn points ----

class IchimokuTurns : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    std::vector<double> closes = {10, 11, 12, 13, 12, 11, 10, 9};
    data_ = AddSeries(Days(Local(2012, 1, 2), closes));
    area_ = AddArea();
    AddChart(area_, MakePriceIndicator(data_));
  }

  // The indicator's title is what marks the chart as Ichimoku; the last test of this group gives
  // five lines another title and gets no turns.
  CQNChart* Ichimoku(const std::vector<std::vector<double>>& lines) {
    return AddChart(area_, MakeIndicator(LoadResString(61293), 0, lines));
  }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
};

TEST_F(IchimokuTurns, ChangesOfSides) {
  const std::vector<double> base(8, 5.0);
  struct TurnCase {
    const char* name;
    std::vector<double> x;
    int firstBar;
    std::map<int, int> expected;
  };
  const std::vector<TurnCase> cases = {
      {"below, above, below", {N, 4, 6, 6, 4, 5, 5, 6}, 0, {{2, -1}, {4, 1}, {7, -1}}},
      {"equal at the seed", {5, 4, 6, 6, 6, 6, 6, 6}, 0, {{0, 0}, {2, -1}}},
      {"bars before the first valid bar do not count", {4, 6, 4, 6, 4, 4, 4, 6}, 3, {{4, 1}, {7, -1}}},
      {"never valid", {N, N, N, N, N, N, N, N}, 0, {}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Switches on the second set alone, which is why the other three maps must stay empty.
    prop_->m_nProperty82 = 1;
    CQNChart* chart = Ichimoku({base, c.x, base, base, base});
    chart->m_pIndicator->ResultLines()[1].Property().beginBar = c.firstBar;
    chart->GenerateChartData();
    EXPECT_EQ(chart->m_mapTurn2, c.expected);
    EXPECT_TRUE(chart->m_mapTurn1.empty());
    EXPECT_TRUE(chart->m_mapTurn3.empty());
    EXPECT_TRUE(chart->m_mapTurn4.empty());
  }
}

TEST_F(IchimokuTurns, PriceSetsSeedOnTheCloseAndChangeOnTheHigh) {
  // Closes 10, 11, 12, 13, 12, 11, 10, 9 with highs one above.
  prop_->m_nProperty81 = 1;
  prop_->m_nProperty83 = 1;
  prop_->m_nProperty84 = 1;
  const std::vector<double> line0 = {11.5, 11.5, 11.5, 11.5, 11.5, 11.5, 11.5, 11.5};
  const std::vector<double> line4 = {9, 9, 9, 9, 9, 9, 11.5, 11.5};
  CQNChart* chart = Ichimoku({line0, line0, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, line4});
  chart->CalcIchimokuTurns();
  // line 0 starts above the close (-1 side); it goes below the high 12 at bar 1.
  EXPECT_EQ(chart->m_mapTurn1, (std::map<int, int>{{1, 1}, {6, -1}}));
  EXPECT_EQ(chart->m_mapTurn3, (std::map<int, int>{{6, -1}}));
  EXPECT_EQ(chart->m_mapTurn4, (std::map<int, int>{{4, -1}}));
  EXPECT_TRUE(chart->m_mapTurn2.empty()) << "set 2 is off";
}

TEST_F(IchimokuTurns, TheEnginesBuiltInIchimokuIsAnIchimokuChart) {
  // The engine's Ichimoku formula is titled by its name.
  prop_->m_nProperty82 = 1;
  const std::vector<double> base(8, 5.0);
  CQNChart* chart = AddChart(area_, MakeIndicator("ILMOK", 0, {base, {N, 4, 6, 6, 4, 5, 5, 6}, base, base, base}));
  chart->GenerateChartData();
  EXPECT_EQ(chart->m_mapTurn2, (std::map<int, int>{{2, -1}, {4, 1}, {7, -1}}));
}

TEST_F(IchimokuTurns, FewerThanFiveLinesComputeNothing) {
  prop_->m_nProperty82 = 1;
  CQNChart* chart = Ichimoku({{1, 2}, {2, 1}, {1}, {1}});
  // An entry put in beforehand tells "not computed" from "computed and empty": the early exit must
  // come before the map is cleared.
  chart->m_mapTurn2 = {{1, 1}};
  chart->GenerateChartData();
  EXPECT_EQ(chart->m_mapTurn2, (std::map<int, int>{{1, 1}})) << "kept";
  // Another title is no Ichimoku chart.
  CQNChart* other = AddChart(area_, MakeIndicator("MACD", 0, {{1, 2}, {2, 1}, {1}, {1}, {1}}));
  other->m_mapTurn2 = {{1, 1}};
  other->GenerateChartData();
  EXPECT_EQ(other->m_mapTurn2.size(), 1u);
}

}  // namespace

namespace {

// The hit index is preset to 7, a value no hit can produce with three bars, so a miss that wrote
// to it would show. A hit stores the data index of visible slot 1, not the slot number itself.
TEST_F(DerivedMode, FlowChartRegionHit) {
  Build({10, 11, 12}, 7);
  prop_->m_bMainChartOnly = FALSE;
  Recalculate();
  chart_->m_nHitDataIndex = 7;
  EXPECT_FALSE(chart_->HitTestRegion(1, CPoint(50, 50))) << "no region yet";
  EXPECT_EQ(chart_->m_nHitDataIndex, 7);
  chart_->m_rgnFlow.CreateRectRgn(40, 40, 60, 60);
  EXPECT_TRUE(chart_->HitTestRegion(1, CPoint(50, 50)));
  EXPECT_EQ(chart_->m_nHitDataIndex, series_->GetDataIndex(1));
  chart_->m_nHitDataIndex = 7;
  EXPECT_FALSE(chart_->HitTestRegion(1, CPoint(70, 50)));
  EXPECT_EQ(chart_->m_nHitDataIndex, 7);
}

}  // namespace
