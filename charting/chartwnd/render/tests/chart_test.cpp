// Chart series objects: value mapping per scale kind, decimals, colours,
// tools, y ranges per rule, and the panes' layout, links and merges.
#include <gtest/gtest.h>

#include <fstream>

#include "ChartFixture.h"
#include "QNToolBase.h"
#include <QImage>

#include "platform/mfc/app.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace {

using charttest::ChartFixture;
using charttest::Local;
namespace fs = std::filesystem;

// A tool whose hit test answers a fixed code and whose edit end is seen.
struct TestTool : CQNToolBase {
  // With the defaults the tool is a miss and counts nothing. `edits` is a borrowed pointer to a
  // counter in the test, so that counter has to outlive the tool.
  explicit TestTool(int type, int hit = 0, int* edits = nullptr) : CQNToolBase(type), hit_(hit), edits_(edits) {}
  int HitTest(CPoint) override { return hit_; }
  void EndEdit() override {
    if (edits_) ++*edits_;
  }
  int hit_;
  int* edits_;
};

// The members are plain pointers that SetUp fills anew before each test. A test that takes a chart
// out of the pane deletes it itself, and RemovingChartsRelinksSharedScales also nulls `price_`
// after doing so.
class Charts : public ChartFixture {
 protected:
  // A base series of closes 10..19, its price chart in one pane.
  void SetUp() override {
    ChartFixture::SetUp();
    std::vector<double> closes;
    for (int i = 0; i < 10; ++i) closes.push_back(10 + i);
    data_ = AddSeries(Days(Local(2010, 3, 1), closes));
    area_ = AddArea(CRect(0, 0, 400, 300));
    price_ = AddChart(area_, MakePriceIndicator(data_));
    // These two calls come after the chart is in the pane, and PercentModeSharesOnePercentRange
    // repeats them in the same order once it has added a second series.
    prop_->GenerateXAxisTime();
    prop_->CalcuVisibleSpan();
  }

  // `side` ends up as the chart's `m_nYScaleType`: 0 serves the right axis, 1 the left, 2 both, 3
  // is hidden and 4 shares the scale of `base`. Region 3 sets `m_bRegion3Chart`, and region 1 lets
  // RelinkScaleBase fall back to the price chart of the same series.
  CQNChart* Indicator(const std::string& title, const std::vector<double>& values, int side = 2,
                      CQNChart* base = nullptr, int region = 0) {
    return AddChart(area_, MakeIndicator(title, 0, {values}, region), side, base);
  }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
  CQNChart* price_ = nullptr;
};

TEST_F(Charts, BindingFlags) {
  EXPECT_TRUE(price_->m_bPriceChart);
  EXPECT_TRUE(price_->m_bMainChart);
  EXPECT_FALSE(price_->m_bRegion3Chart);
  CQNChart* volume = Indicator("VOL", {1, 2}, 2, nullptr, 3);
  EXPECT_TRUE(volume->m_bRegion3Chart);
  EXPECT_TRUE(volume->IsRegion3OfBaseSeries());
  EXPECT_FALSE(volume->m_bPriceChart);
  EXPECT_EQ(price_->m_pMainProp, prop_.get());
  EXPECT_EQ(price_->m_pobjChartArea, area_);
  EXPECT_EQ(price_->m_nYScaleType, 2);
  // This indicator's title is swapped for a string resource, so GetTitle does not return the name
  // it was created with.
  CQNChart* ichimoku = Indicator("ilmok", {1});
  EXPECT_EQ(ichimoku->GetTitle(), LoadResString(61400));
}

TEST_F(Charts, ValueMappingLinearAndReversed) {
  CQNChart& c = *price_;
  // The rectangle and range are set by hand, without layout or range calculation, to get round
  // numbers: 100 pixels for 10 units. The top is the maximum, so 12.5 lies at (20 - 12.5) / 10 *
  // 100 = 75.
  c.m_rectChart = CRect(0, 0, 50, 100);
  c.m_dMinValue = 10, c.m_dMaxValue = 20;
  EXPECT_EQ(c.GetYPosWithValue(15, 0), 50);
  EXPECT_EQ(c.GetYPosWithValue(12.5, 0), 75);
  // INT_MIN means "no position". The clamped results below stop one short of the int limits, so a
  // huge value still differs from a missing one.
  EXPECT_EQ(c.GetYPosWithValue(QN_NOVALUE, 0), INT_MIN);
  EXPECT_EQ(c.GetYPosWithValue(1e300, 0), -2147483647) << "clamped";
  EXPECT_EQ(c.GetYPosWithValue(-1e300, 0), 2147483646);
  EXPECT_EQ(c.GetYPosWithRange(-1e300, FALSE, FALSE), INT_MIN) << "not clamped";
  EXPECT_DOUBLE_EQ(c.GetValueWithYPos(75), 12.5);
  EXPECT_EQ(c.GetYPosWithValueLinear(12.5, 0), 75);
  // Reversing puts the minimum at the top, so 12.5 moves from 75 to (12.5 - 10) / 10 * 100 = 25.
  // The middle value 15 stays at 50 either way and could not show the flip alone.
  c.m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "1");
  EXPECT_EQ(c.GetYPosWithValue(15, 0), 50);
  EXPECT_EQ(c.GetYPosWithValue(12.5, 0), 25);
  EXPECT_DOUBLE_EQ(c.GetValueWithYPos(25), 12.5);
  // Minimum and maximum are now equal, which would divide by zero. Each function has its own
  // answer for this: INT_MIN for a position, 0 for a value and -1 for pixels per value.
  c.m_dMaxValue = 10;
  EXPECT_EQ(c.GetYPosWithValue(15, 0), INT_MIN);
  EXPECT_DOUBLE_EQ(c.GetValueWithYPos(25), 0.0);
  EXPECT_DOUBLE_EQ(c.GetPixelsPerValue(), -1.0);
}

TEST_F(Charts, LogPercentAndSharedScales) {
  CQNChart& c = *price_;
  c.m_rectChart = CRect(0, 0, 50, 100);
  // 10..1000 spans two decades and 100 is one decade up, so the log position is the middle, 50. A
  // linear scale would put it near 91.
  c.m_dMinValue = 10, c.m_dMaxValue = 1000;
  c.m_pIndicator->SetMiscProp("INDI_ISLOGCHART", "1");
  EXPECT_NEAR(c.GetYPosWithValue(100, 0), 50, 1);
  EXPECT_NEAR(c.GetValueWithYPos(50), 100, 1e-9);
  // GetYPosWithValue follows the log setting before this call, but `m_bLogScale` is checked only
  // after it. The flag depends on the range too, so it is loaded again below once the minimum has
  // become 0.
  c.LoadDisplayOptions();
  EXPECT_TRUE(c.m_bLogScale);
  EXPECT_EQ(c.GetYPosFunction(), &YPosLog);
  c.m_dMinValue = 0;  // a log scale needs a positive range: linear again
  EXPECT_EQ(c.GetYPosWithValue(500, 0), 50);
  c.LoadDisplayOptions();
  EXPECT_FALSE(c.m_bLogScale);

  c.m_dMinValue = 10, c.m_dMaxValue = 20;
  c.m_bPercentScale = TRUE;
  // Against a base of 100, the value 105 is +5 percent. In a range of -10..10 that is (10 - 5) /
  // 20 * 100 = 25 pixels from the top.
  c.m_dPercentMin = -10, c.m_dPercentMax = 10, c.m_dPercentBaseValue = 100;
  EXPECT_EQ(c.GetYPosWithValue(105, 100), 25);
  EXPECT_EQ(c.GetYPosWithValue(105, 0), INT_MIN) << "a zero base has no percent position";
  EXPECT_DOUBLE_EQ(c.GetValueWithYPos(25), 105);
  EXPECT_EQ(c.GetYPosFunction(), &YPosPercent);
  // The free function takes its base from the chart's `m_dPercentBaseValue`, whereas
  // GetYPosWithValue above gets it as its second argument. Both refuse a zero base with INT_MIN.
  EXPECT_EQ(YPosPercent(&c, 105, 0, 0), 25);
  c.m_dPercentBaseValue = 0;
  EXPECT_EQ(YPosPercent(&c, 105, 0, 0), INT_MIN);
  c.m_dPercentBaseValue = 100, c.m_dPercentMax = c.m_dPercentMin;
  EXPECT_EQ(YPosPercentReverse(&c, 105, 0, 0), INT_MIN) << "empty percent range";

  c.m_bPercentScale = FALSE;
  c.m_pIndicator->SetMiscProp("INDI_ISLOGCHART", "0");
  CQNChart* overlay = Indicator("MA", {15}, 4, price_);
  // The overlay gets a range of its own that would place 15 far outside the pane. The equal
  // results below therefore show that mapping goes through the scale owner, `price_`, and not
  // through these two fields.
  overlay->m_dMinValue = 0, overlay->m_dMaxValue = 1;
  EXPECT_EQ(overlay->GetYPosWithValue(15, 0), price_->GetYPosWithValue(15, 0));
  EXPECT_EQ(overlay->GetYPosWithValueLinear(15, 0), price_->GetYPosWithValueLinear(15, 0));
  EXPECT_DOUBLE_EQ(overlay->GetValueWithYPos(40), price_->GetValueWithYPos(40));
  EXPECT_TRUE(overlay->IsPriceScale());
  EXPECT_EQ(overlay->GetScaleOwner(), price_);
  EXPECT_EQ(overlay->GetYPosFunction(), price_->GetYPosFunction());
  // The shift belongs to the scale owner: setting it through the overlay changes `price_`, and the
  // overlay reads it back from there.
  overlay->SetYShift(2.5);
  EXPECT_DOUBLE_EQ(price_->m_dYShift, 2.5);
  EXPECT_DOUBLE_EQ(overlay->GetYShift(), 2.5);
  EXPECT_TRUE(overlay->SetPercentScale(FALSE));
  EXPECT_DOUBLE_EQ(overlay->GetPixelsPerValue(), price_->GetPixelsPerValue());
  // A non-zero last argument replaces the chart's height: 15 is halfway through 10..20, so 300
  // gives 150. With 0 the height of `m_rectChart`, 100, is used and the result is 50.
  EXPECT_EQ(YPosLinear(price_, 15, 10, 300), 150);
  EXPECT_EQ(YPosLinearReverse(price_, 15, 10, 0), price_->m_rectChart.top + 50);
}

TEST_F(Charts, ValueXAxis) {
  price_->m_rectChart = CRect(100, 0, 200, 100);
  // No x value range is set yet, so there is no position. With 0..10 over the pixels 100..200, the
  // value 5 then lands at 100 + 50 = 150.
  EXPECT_EQ(price_->GetXPosWithXValue(5), INT_MIN);
  prop_->m_dXValueMin = 0, prop_->m_dXValueMax = 10;
  EXPECT_EQ(price_->GetXPosWithXValue(5), 150);
}

TEST_F(Charts, DisplayDecimals) {
  // The symbol info is changed in a local object and has to be set back on the series before the
  // chart can see the new decimals.
  QN2::SymbolInfo info = data_->GetSymbolInfo();
  info.decimals = 2;
  info.periodType = QN2::Day;
  data_->SetSymbolInfo(info);
  EXPECT_EQ(price_->GetDisplayDecimal(), 2);
  // The series has 2 decimals. P adds its digit to them, so P1 gives 2 + 1 = 3, while N4 is taken
  // as it stands and gives 4. An unknown letter or a missing digit falls back to the series' 2.
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"P1", 3}, {"N4", 4}, {"X5", 2}, {"P", 2}, {"", 2}};
  CQNChart* line = Indicator("RSI", {1});
  for (const Case& c : cases) {
    line->m_pIndicator->SetDisplayDecimal(c.text);
    EXPECT_EQ(line->GetDisplayDecimal(), c.want) << c.text;
  }
}

TEST_F(Charts, StyleColoursAndWidths) {
  EXPECT_EQ(price_->GetFirstStyleColor(), RGB(255, 0, 0));
  EXPECT_EQ(price_->GetSecondStyleColor(), RGB(0, 0, 255));
  EXPECT_EQ(price_->GetThirdStyleColor(), RGB(192, 192, 192));
  // One call has to reach three places: the chart's getter, the indicator's property map, where
  // the colour is kept as decimal text, and the series' shared OHLC properties.
  price_->SetOhlcColor(2, 0x123456);
  EXPECT_EQ(price_->GetOhlcColor(2), 0x123456u);
  EXPECT_EQ(price_->m_pIndicator->GetMiscMap().at("INDI_OHLCCOLOR2"), std::to_string(0x123456));
  EXPECT_EQ(prop_->GetOhlcProp(0)->GetColor(2), 0x123456u);
  // A stored width of 0 counts as a real setting and is not taken for "unset". An index with no
  // width answers -1, which keeps the two cases apart.
  price_->m_pIndicator->SetMiscProp("INDI_OHLCWIDTH0", "0");
  EXPECT_EQ(price_->GetOhlcWidth(0), 0) << "the indicator's key wins";
  EXPECT_EQ(price_->GetOhlcWidth(999), -1);
  prop_->GetOhlcProp(0)->m_nOHLCChartType = 8;
  EXPECT_EQ(price_->GetThirdStyleColor(), RGB(192, 192, 192));
  // For this chart type the first colour comes back as 0 in place of the red seen at the start.
  prop_->GetOhlcProp(0)->m_nOHLCChartType = 30;
  EXPECT_EQ(price_->GetFirstStyleColor(), 0u);
}

TEST_F(Charts, ToolsOnTheChart) {
  int edits = 0;
  auto* text = new TestTool(106, 0, &edits);
  auto* ichimoku = new TestTool(302);
  auto* order = new TestTool(104);
  order->m_nOrderLineKey = 7;
  // Of the four tools just this one reports a hit, so HitTestTool has to pass over the others to
  // reach it. Its code 4 is then kept in `m_nHitPart`.
  auto* line = new TestTool(104, 4);
  for (CQNToolBase* t : {static_cast<CQNToolBase*>(text), static_cast<CQNToolBase*>(ichimoku),
                         static_cast<CQNToolBase*>(order), static_cast<CQNToolBase*>(line)})
    price_->AddTool(t);
  EXPECT_EQ(line->m_pchartBase, price_);
  EXPECT_EQ(line->m_nPriceStyle, 0);
  EXPECT_FALSE(line->m_bIsDerivedMode);
  EXPECT_EQ(price_->HitTestTool(5, 5, FALSE), line);
  EXPECT_EQ(line->m_nHitPart, 4);
  // The last argument asks for tools made in derived mode. This one was made outside it, so it is
  // passed over although its hit test answers 4.
  EXPECT_EQ(price_->HitTestTool(5, 5, TRUE), nullptr);
  line->m_bIsDerivedMode = TRUE;  // made in derived mode: not hit outside it
  EXPECT_EQ(price_->HitTestTool(5, 5, FALSE), nullptr);
  line->m_bIsDerivedMode = FALSE;
  EXPECT_TRUE(area_->HasTools());
  EXPECT_EQ(area_->GetToolWithPoint(1, 1), line);
  line->m_bIsSelected = TRUE;
  price_->ClearSelection(TRUE);
  EXPECT_TRUE(line->m_bIsSelected);
  price_->ClearSelection(FALSE);
  EXPECT_FALSE(line->m_bIsSelected);
  // The pointer is the fixture and no tool at all, so RemoveTool may compare it with its list but
  // must not read through it.
  EXPECT_FALSE(price_->RemoveTool(reinterpret_cast<CQNToolBase*>(this)));
  // The Ichimoku base line and order-bound tools stay; the text tool ends its edit and goes.
  area_->RemoveAllTools();
  EXPECT_EQ(price_->m_aptrTool, (std::vector<CQNToolBase*>{ichimoku, order}));
  // The text tool alone was given the counter, so 1 means that its edit was ended exactly once.
  // `text` and `line` are no longer used after the removal.
  EXPECT_EQ(edits, 1);
}

TEST_F(Charts, DeletingSelectedTools) {
  auto* orderLine = new TestTool(151);
  // The order key is what triggers the question; the plain tool further down has none and goes
  // without being asked about.
  orderLine->m_nOrderLineKey = 12;
  orderLine->m_bIsSelected = TRUE;
  price_->AddTool(orderLine);
  std::vector<std::string> asked;
  int answer = IDNO;
  // The hook stands in for the message box, so the test does not wait for a user. It captures
  // `answer` by reference, and a later assignment changes the reply without a new hook.
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    asked.push_back(text);
    return answer;
  });
  EXPECT_FALSE(price_->DeleteSelectedTool());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], LoadResString(61342));
  EXPECT_EQ(price_->m_aptrTool.size(), 1u);
  answer = IDYES;
  EXPECT_TRUE(price_->DeleteSelectedTool());
  EXPECT_TRUE(price_->m_aptrTool.empty());
  auto* plain = new TestTool(104);
  plain->m_bIsSelected = TRUE;
  price_->AddTool(plain);
  EXPECT_TRUE(area_->RemoveMarkedObjectByDel());
  EXPECT_EQ(asked.size(), 2u) << "a plain tool is deleted without a question";
  // The hook refers to local variables, so it is taken out before they go out of scope.
  platform::SetMessageBoxHook(nullptr);
}

// ---- y ranges ----

TEST_F(Charts, PriceRangeMarginsAndLastValueCentre) {
  // Bars 10..19 with highs +1 and lows -1: raw range 9..20, margin 1.1.
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dMinValueNoMargin, 9);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValueNoMargin, 20);
  EXPECT_DOUBLE_EQ(price_->m_dMinValue, 9 - 1.1);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValue, 21.1);
  EXPECT_TRUE(prop_->m_bRangeChanged);
  // Centring makes both ends equally far from the last close of the span. Bar 4 closes at 14, so
  // the two ends add up to 28.
  prop_->GetOhlcProp(0)->m_bCentreOnLast = TRUE;
  price_->RecalcuMinMaxRange(0, 4);  // last close of the span: 14
  EXPECT_DOUBLE_EQ(price_->m_dMinValue + price_->m_dMaxValue, 28);
}

TEST_F(Charts, FlatAndHalvedRanges) {
  // A flat line has no height to take a margin from, so the margin falls back to max x 0.002: 5 x
  // 0.002 = 0.01 on each side.
  CQNChart* flat = Indicator("FLAT", {5, 5, 5});
  flat->RecalcuMinMaxRange(0, -1);
  EXPECT_NEAR(flat->m_dMinValue, 4.99, 1e-12);
  EXPECT_NEAR(flat->m_dMaxValue, 5.01, 1e-12);
  // Here that fallback is 0 as well, so the range is opened to -1..1. The region 3 chart at the
  // end of this test starts at 0 for the same values and gets 0..1.
  CQNChart* zero = Indicator("ZERO", {0, 0});
  zero->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(zero->m_dMinValue, -1);
  EXPECT_DOUBLE_EQ(zero->m_dMaxValue, 1);
  CQNChart* low = Indicator("LOW", {0.5, 8.5});  // m = 0.8
  low->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(low->m_dMinValue, 0.5 - 0.8);
  // The usual margin would give 0.5 - 0.8 = -0.3. On a price scale the low is halved to 0.25 in
  // its place, which keeps it above zero.
  CQNChart* shared = Indicator("LOW2", {0.5, 8.5}, 4, price_);
  shared->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(shared->m_dMinValue, 0.25) << "a chart on a price scale halves its low";
  // With no valid value both ends stay QN_NOVALUE, which marks the chart as having no range;
  // PaneRangeOfAnEmptyRoot relies on such charts not spoiling a merge.
  CQNChart* empty = Indicator("EMPTY", {QN_NOVALUE, QN_NOVALUE});
  empty->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(empty->m_dMinValue, QN_NOVALUE);
  EXPECT_DOUBLE_EQ(empty->m_dMaxValue, QN_NOVALUE);
  CQNChart* volume = Indicator("VOLZERO", {0, 0}, 2, nullptr, 3);
  volume->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(volume->m_dMinValue, 0);
  EXPECT_DOUBLE_EQ(volume->m_dMaxValue, 1.0);
}

TEST_F(Charts, ScaleTypesZeroLineAndCentre) {
  CQNChart* c = Indicator("RSI", {30, 40, 60});
  // Type 2 takes the user's limits 10..20 and adds the margin, 0.05 x 10 = 0.5 on each side. The
  // zero line is switched on too, but does not pull the minimum to 0 for this type.
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "2");
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", "10");
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_USERMAXVALUE", "20");
  c->m_pIndicator->SetXAxisAsZero(1);
  prop_->m_dVerMargin = 0.05;
  c->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(c->m_dMinValue, 9.5);
  EXPECT_DOUBLE_EQ(c->m_dMaxValue, 20.5);
  // The limits are now 30 and 20 and are dropped. The values 30..60 decide, with a margin of 0.05
  // x 30 = 1.5.
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_USERMINVALUE", "30");  // min above max: computed range
  c->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(c->m_dMinValue, 30 - 1.5);
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "0");
  c->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(c->m_dMinValue, 0) << "zero line";
  c->m_pIndicator->SetXAxisAsZero(0);
  // Type 1 ignores the span.
  c->m_pIndicator->SetMiscProp("INDI_YSCALEMINMAX_TYPE", "1");
  // The span holds just the first value, 30, so a maximum of 60 shows that the whole line was
  // read.
  c->RecalcuMinMaxRange(0, 0);
  EXPECT_DOUBLE_EQ(c->m_dMaxValueNoMargin, 60);
  // A centre value from the settings files.
  fs::create_directories(dir_ / "data/chart");
  // The section names match the titles of the indicators created below, and the file is written
  // before those charts calculate their ranges.
  std::ofstream(dir_ / "data/chart/QNChartDef.ini")
      << "[CENTRED]\nINDI_YMINMAX_CENTERVALUE=50.7\n[WORDS]\nINDI_YMINMAX_CENTERVALUE=abc\n";
  // Without a centre the margin is 0.1 x 50 = 5, which gives the minimum 20 - 5 = 15.
  CQNChart* words = Indicator("WORDS", {20, 70});
  prop_->m_dVerMargin = 0.1;
  words->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(words->m_dMinValue, 15) << "a centre that is no number is ignored";
  CQNChart* centred = Indicator("CENTRED", {20, 70});
  prop_->m_dVerMargin = 0;  // the margin falls back to max x 0.002: 19.86..70.14 before centring
  centred->RecalcuMinMaxRange(0, -1);
  // The centre 50.7 acts as the whole number 50. The low end is farther from it, 50 - 19.86 =
  // 30.14, so the high end moves out to 50 + 30.14 = 80.14 and no value is cut off.
  EXPECT_NEAR(centred->m_dMinValue, 19.86, 1e-9);
  EXPECT_NEAR(centred->m_dMaxValue, 80.14, 1e-9);
  // The user's offset moves both ends.
  centred->SetYShift(3);
  centred->RecalcuMinMaxRange(0, -1);
  EXPECT_NEAR(centred->m_dMinValue, 22.86, 1e-9);
}

TEST_F(Charts, KeepRuleOfPartialUpdates) {
  CQNChart* c = Indicator("K", {10, 20});
  c->RecalcuMinMaxRange(0, -1);
  const double lo = c->m_dMinValue, hi = c->m_dMaxValue;
  // In this mouse mode a range that still holds the new values is kept, so the scale does not
  // jump. 12..18 fits into the old range and changes nothing; 40 lies outside it and forces a new
  // one, which also sets `m_bRangeChanged`.
  prop_->m_nMouseMode = 4;
  prop_->m_bRangeChanged = FALSE;
  c->m_pIndicator->ResultLines()[0].ResultVector() = {12, 18};
  c->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(c->m_dMinValue, lo);
  EXPECT_DOUBLE_EQ(c->m_dMaxValue, hi);
  EXPECT_FALSE(prop_->m_bRangeChanged);
  c->m_pIndicator->ResultLines()[0].ResultVector() = {12, 40};
  c->RecalcuMinMaxRange(0, -1);
  EXPECT_GT(c->m_dMaxValue, 40);
  EXPECT_TRUE(prop_->m_bRangeChanged);
}

TEST_F(Charts, DerivedStyleRanges) {
  CQNOhlcProp* base = prop_->GetOhlcProp(0);
  // Each derived row carries its low in column 3 and its high in column 4. The Renko rows leave
  // the high at 0, and as the range starts at 98 that 0 is not read as a price.
  auto rows = [&](const std::vector<std::pair<double, double>>& lowHigh) {
    prop_->m_vvDerivedData.clear();
    for (const auto& [lo, hi] : lowHigh) prop_->m_vvDerivedData.push_back({0, 0, 1, lo, hi, 1});
  };
  prop_->m_dVerMargin = 0.1;
  // Renko: bricks 100..110, box 2.
  rows({{100, 0}, {104, 0}, {110, 0}});
  base->m_nOHLCChartType = 11;
  // The box size is kept per chart type. Renko widens 100..110 by one box to 98..112 and then by
  // another as its margin, 96..114; the 0.1 set above plays no part.
  base->m_mapCalcuParam[11] = 2;
  prop_->m_nStartXIndex = 0;
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dMinValueNoMargin, 98);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValueNoMargin, 112);
  EXPECT_DOUBLE_EQ(price_->m_dMinValue, 96);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValue, 114);
  // Point and figure: lows to 100, highs to 110, box 1.
  rows({{100, 105}, {102, 110}});
  base->m_nOHLCChartType = 14;
  // Only the low is widened before the margin: 100 - 1 = 99, while the high stays 110. One more
  // box on each side then gives 98..111.
  base->m_mapCalcuParam[14] = 1;
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dMinValueNoMargin, 99);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValueNoMargin, 110);
  EXPECT_DOUBLE_EQ(price_->m_dMinValue, 98);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValue, 111);
  // No rows: an empty range.
  rows({});
  base->m_nOHLCChartType = 12;
  // The chart still holds 98..111 from the step before, so the old range is reset before the empty
  // rows are measured.
  price_->ResetYRange();
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dMinValue, 0);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValue, 0);
}

TEST_F(Charts, PercentRange) {
  // Closes 10..19; base index -2 takes the last bar.
  prop_->m_nPercentChartIndex = -2;
  price_->m_bPercentScale = TRUE;
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dPercentBaseValue, 19);
  EXPECT_DOUBLE_EQ(prop_->GetOhlcProp(0)->m_dPercentBase, 19);
  // The percent ends come from the price range with its margin: the minimum 7.9 against the base
  // 19 is about -58.4 percent.
  EXPECT_DOUBLE_EQ(price_->m_dPercentMin, (price_->m_dMinValue - 19) / 19 * 100);
  // With -4 the base bar is looked up by its date. The bars start on March 1, so March 3 is the
  // third one, with the close 12.
  prop_->m_nPercentChartIndex = -4;
  prop_->m_strPercentBaseTime = "20100303";
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dPercentBaseValue, 12);
  // An index past the last bar is brought back to the last bar, close 19.
  prop_->m_nPercentChartIndex = 1000;
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dPercentBaseValue, 19);
  // A zero close at the base bar gives no percent range.
  data_->SetData(nullptr, 0);
  QN2::QnCandleData zero;
  zero.time = static_cast<int32_t>(Local(2010, 3, 1));
  zero.open = zero.high = zero.low = zero.close = 0;
  data_->SetData(&zero, 1);
  prop_->m_nPercentChartIndex = -1;
  price_->RecalcuMinMaxRange(0, -1);
  EXPECT_DOUBLE_EQ(price_->m_dPercentMin, 0);
  EXPECT_DOUBLE_EQ(price_->m_dPercentMax, 0);
}

// ---- panes ----

TEST_F(Charts, PaneLayout) {
  // Each axis strip is the label width plus 5, so the inner area runs from 55 to 345. The x axis
  // takes 12 + 7 = 19 pixels at the bottom, the title row 14 + 5 = 19 at the top.
  prop_->m_nYAxisLabelWidth = 50;
  prop_->m_nAxisTextHeight = 12;
  prop_->m_nTitleLineHeight = 14;
  prop_->m_bLeftYAxisShow = 1;
  area_->m_bDrawXAxis = 1;
  area_->SetAreaRect(CRect(0, 0, 400, 300));
  EXPECT_EQ(area_->m_rcInner, CRect(55, 0, 345, 281));
  EXPECT_EQ(area_->m_rcPlot, CRect(55, 19, 345, 281));
  EXPECT_EQ(price_->m_rectChart, area_->m_rcPlot);
  QN2::Strategy* strategy = prop_->m_objIndiManager.NewStrategy();
  prop_->m_pStrategy = strategy;
  // The same rectangle is set again because the layout is worked out in this call. The strategy
  // row adds another 19 pixels, and the plot then starts at 38.
  area_->SetAreaRect(CRect(0, 0, 400, 300));
  EXPECT_EQ(area_->m_rcPlot.top, 38) << "the strategy row";
  // A pane too small for its strips keeps empty, ordered rectangles.
  area_->SetAreaRect(CRect(0, 0, 20, 10));
  EXPECT_EQ(area_->m_rcPlot.Width(), 0);
  EXPECT_EQ(area_->m_rcPlot.Height(), 0);
  EXPECT_LE(area_->m_rcInner.left, area_->m_rcInner.right);
}

TEST_F(Charts, PaneHitRectangles) {
  area_->SetAreaRect(CRect(0, 0, 400, 300));
  EXPECT_TRUE(area_->HitTestCornerButton(390, 8));
  EXPECT_FALSE(area_->HitTestCornerButton(395, 8));
  prop_->SetChartOption(104, 0);
  EXPECT_FALSE(area_->HitTestCornerButton(390, 8));
  // The border can be grabbed up to 2 pixels to either side; the loop goes one pixel further each
  // way to test where that ends.
  const int edge = area_->m_rcInner.right;
  for (int dx = -3; dx <= 3; ++dx)
    EXPECT_EQ(area_->IsOnRightAxisBorder(edge + dx, 50), std::abs(dx) <= 2 ? TRUE : FALSE) << dx;
  EXPECT_FALSE(area_->IsOnLeftAxisBorder(area_->m_rcInner.left, 50));
  area_->m_vTitleItem.push_back({0, 0, CRect(10, 10, 20, 20)});
  QNChartTitleItem item;
  EXPECT_TRUE(area_->HitTestTitleItems(15, 15, item));
  // The right edge of the item's rectangle is not part of it, so x = 20 is already outside.
  EXPECT_FALSE(area_->HitTestTitleItems(20, 15, item));
}

TEST_F(Charts, RemovingChartsRelinksSharedScales) {
  CQNChart* first = Indicator("MA1", {15}, 4, price_);
  CQNChart* second = Indicator("MA2", {15}, 4, price_);
  price_->m_nYScaleType = 1;
  CQNChart* right = Indicator("R", {1}, 0);
  // RemoveChart takes the chart out of the pane but does not free it, so the test deletes it. A
  // second call for the same chart finds nothing and returns FALSE, which is why it comes before
  // the delete.
  ASSERT_TRUE(area_->RemoveChart(price_, FALSE));
  EXPECT_EQ(first->m_nYScaleType, 1) << "the first overlay takes over the side";
  EXPECT_EQ(first->m_pchartScaleBase, nullptr);
  EXPECT_EQ(second->m_pchartScaleBase, first);
  EXPECT_EQ(second->m_strScaleBaseTitle, "MA1");
  EXPECT_FALSE(area_->RemoveChart(price_, FALSE));
  delete price_;
  price_ = nullptr;
  ASSERT_TRUE(area_->RemoveChart(right, FALSE));
  delete right;
  EXPECT_EQ(first->m_nYScaleType, 2) << "no chart served the right axis: the left one takes both";
  ASSERT_TRUE(area_->RemoveChart(second, FALSE));
  delete second;
  EXPECT_EQ(first->m_nYScaleType, 2);
  EXPECT_EQ(area_->GetChartCount(), 1);
}

TEST_F(Charts, RemovalPromotesHiddenScales) {
  // The right axis is already served, so when the left chart goes, the hidden one takes over its
  // side and `price_` is not stretched to both.
  price_->m_nYScaleType = 0;
  CQNChart* hidden = Indicator("H", {1}, 3);
  CQNChart* left = Indicator("L", {1}, 1);
  ASSERT_TRUE(area_->RemoveChart(left, FALSE));
  delete left;
  EXPECT_EQ(hidden->m_nYScaleType, 1);
}

TEST_F(Charts, RemovalNotifiesTheHost) {
  CQNChart* rsi = Indicator("RSI", {1});
  rsi->m_bScaleChart = TRUE;
  // A host window that records the notification.
  static std::vector<std::string> seen;
  seen.clear();
  class Host : public CWnd {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // Registering the same name again returns the same message number, so the host needs no
      // shared constant. `wParam` points to the sender's string, and push_back stores a copy of
      // it.
      if (message == RegisterWindowMessageA("QNCHT_INDICATOR_DELETENOTIFY"))
        seen.push_back(*reinterpret_cast<const std::string*>(wParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
  };
  AfxWinInit();
  Host host;
  ASSERT_TRUE(host.CreateEx(0, "STATIC", "host", 0, CRect(0, 0, 10, 10), nullptr, 0));
  prop_->m_pNotifyWnd = &host;
  ASSERT_TRUE(area_->RemoveChart(rsi, TRUE));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "RSI");
  EXPECT_TRUE(area_->m_aptrChart.back()->m_bScaleChart) << "the last chart takes the scale mark";
  delete rsi;
  // The host is a local object, so the pane's owner must forget it before it is destroyed.
  prop_->m_pNotifyWnd = nullptr;
  host.DestroyWindow();
}

TEST_F(Charts, RelinkAfterLoading) {
  // These overlays have no base pointer, as after loading, when just the title is known. A known
  // title links by name, region 1 links by series, and a chart with neither gets a scale of its
  // own.
  CQNChart* overlay = Indicator("MA", {15}, 4, nullptr, 1);
  overlay->m_strScaleBaseTitle = "GONE";
  CQNChart* unnamed = Indicator("U", {15}, 4);
  CQNChart* named = Indicator("N", {15}, 4);
  named->m_strScaleBaseTitle = "OHLC";
  EXPECT_TRUE(area_->RelinkScaleBase());
  EXPECT_EQ(overlay->m_pchartScaleBase, price_) << "by draw region 1: the price chart of its series";
  EXPECT_EQ(overlay->m_strScaleBaseTitle, "OHLC");
  EXPECT_EQ(unnamed->m_nYScaleType, 2);
  EXPECT_EQ(named->m_pchartScaleBase, price_);
  std::vector<CQNChart*> tree;
  area_->GetChildsChart(price_, tree);
  EXPECT_EQ(tree, (std::vector<CQNChart*>{price_, overlay, named}));
  EXPECT_EQ(area_->GetScaleRootChart(named), price_);
  // Both `price_` and `unnamed` now serve both axes; the one added later answers here, while
  // GetScaleChart gives the price chart.
  EXPECT_EQ(area_->GetYAxisChart(TRUE), unnamed);
  EXPECT_EQ(area_->GetScaleChart(), price_);
}

TEST_F(Charts, PaneRangesMergeOverlays) {
  price_->m_rectChart = CRect(0, 0, 100, 100);
  CQNChart* overlay = Indicator("MA", {5, 40}, 4, price_);
  CQNChart* plain = Indicator("RSI", {30, 70});
  // The price bars span 9..20 and the overlay 5..40. The merged range 5..40 is written to both, so
  // that they map values alike.
  area_->RecalcuMinMax();
  EXPECT_DOUBLE_EQ(price_->m_dMinValueNoMargin, 5);
  EXPECT_DOUBLE_EQ(price_->m_dMaxValueNoMargin, 40);
  EXPECT_DOUBLE_EQ(overlay->m_dMinValue, price_->m_dMinValue);
  EXPECT_DOUBLE_EQ(overlay->m_dMaxValue, price_->m_dMaxValue);
  EXPECT_GT(price_->m_dMaxValue, 40);
  EXPECT_DOUBLE_EQ(plain->m_dMinValueNoMargin, 30) << "a chart of its own keeps its range";
  EXPECT_LT(plain->m_dMinValue, 30);
  // The series' own range decides when it asks for it.
  prop_->GetOhlcProp(0)->m_nToMinMax = 1;
  area_->RecalcuMinMax();
  EXPECT_DOUBLE_EQ(overlay->m_dMaxValueNoMargin, 20);
  EXPECT_DOUBLE_EQ(overlay->m_dMinValueNoMargin, 9);
  EXPECT_DOUBLE_EQ(overlay->m_dMaxValue, price_->m_dMaxValue);
  EXPECT_LT(overlay->m_dMaxValue, 40);
}

TEST_F(Charts, PaneRangeOfAnEmptyRoot) {
  CQNChart* root = Indicator("EMPTY", {QN_NOVALUE});
  CQNChart* overlay = Indicator("MA", {5, 40}, 4, root);
  CQNChart* invalid = Indicator("NONE", {QN_NOVALUE}, 4, root);
  // The root has nothing to offer, so the overlay's 5..40 becomes the range of the group. The
  // other overlay without values must not disturb the merge, yet receives the same result.
  area_->RecalcuMinMax();
  EXPECT_DOUBLE_EQ(root->m_dMinValueNoMargin, 5);
  EXPECT_DOUBLE_EQ(root->m_dMaxValueNoMargin, 40);
  EXPECT_DOUBLE_EQ(root->m_dMaxValue, overlay->m_dMaxValue);
  EXPECT_DOUBLE_EQ(invalid->m_dMaxValue, overlay->m_dMaxValue);
  EXPECT_DOUBLE_EQ(invalid->m_dMinValue, overlay->m_dMinValue);
}

TEST_F(Charts, PercentModeSharesOnePercentRange) {
  std::vector<double> closes;
  // The closes 100..145 are far from the first series' 10..19, so the two can share a scale only
  // in percent of their own base values.
  for (int i = 0; i < 10; ++i) closes.push_back(100 + 5 * i);
  QN2::OHLCData* second = AddSeries(Days(Local(2010, 3, 1), closes));
  CQNChart* other = AddChart(area_, MakePriceIndicator(second));
  prop_->GenerateXAxisTime();
  prop_->CalcuVisibleSpan();
  prop_->m_bPercentChart = 1;
  area_->RecalcuMinMax();
  EXPECT_TRUE(price_->m_bPercentScale);
  EXPECT_TRUE(other->m_bPercentScale);
  EXPECT_DOUBLE_EQ(price_->m_dPercentMin, other->m_dPercentMin);
  EXPECT_DOUBLE_EQ(price_->m_dPercentMax, other->m_dPercentMax);
  prop_->m_bPercentChart = 0;
  // The mode is applied to the charts in this call, so `m_bPercentScale` changes only once the
  // ranges are calculated again.
  area_->RecalcuMinMax();
  EXPECT_FALSE(price_->m_bPercentScale);
}

TEST_F(Charts, DraggingTheYScale) {
  price_->RecalcuMinMaxRange(0, -1);
  const double before = price_->m_dMinValue;
  // The drag is measured from this start position, so it has to be set before each DragYScale.
  // Moving down from 100 to 110 raises the shift on a normal axis and lowers it on a reversed one.
  area_->SetYDragStartValues(100);
  area_->DragYScale(110);
  EXPECT_GT(price_->GetYShift(), 0);
  price_->SetYShift(0);
  price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "1");
  area_->SetYDragStartValues(100);
  area_->DragYScale(110);
  EXPECT_LT(price_->GetYShift(), 0);
  // Dragging stores just the shift; the range itself stays as it was until RecalcuMinMaxRange
  // applies it.
  EXPECT_DOUBLE_EQ(price_->m_dMinValue, before);
}

TEST_F(Charts, YScaleValues) {
  AfxWinInit();  // fonts need the application object
  price_->RecalcuMinMaxRange(0, -1);
  area_->SetAreaRect(CRect(0, 0, 400, 300));
  // The image is declared before the device context that draws on it, so it is destroyed after it.
  QImage image(10, 10, QImage::Format_RGB32);
  CDC dc;
  dc.AttachImage(&image);
  const std::vector<double> automatic = price_->GetYScaleValues(&dc, prop_->GetOhlcProp(0), FALSE);
  ASSERT_FALSE(automatic.empty());
  for (double v : automatic) {
    EXPECT_GT(v, price_->m_dMinValue);
    EXPECT_LT(v, price_->m_dMaxValue);
  }
  // With a fixed step of 5 the labels are the multiples of 5 inside the range 7.9..21.1, which
  // leaves 10, 15 and 20.
  prop_->m_nOhlcYAxisIntervalType = 2;
  prop_->m_dOhlcYAxisIntervalUser = 5;
  const std::vector<double> user = price_->GetYScaleValues(&dc, prop_->GetOhlcProp(0), FALSE);
  EXPECT_EQ(user, (std::vector<double>{10, 15, 20}));
}

}  // namespace
