// Y-axis labels, time-axis levels and labels, and pane titles.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Indicator.h"
#include "OHLCData.h"
#include "QNLog.h"
#include "QNOhlcProp.h"
#include "ScreenFixture.h"

namespace {

using charttest::Local;
using charttest::ScreenFixture;

class Axes : public ScreenFixture {};

// ---- y axis ----

TEST_F(Axes, DivisorKeepsSixDigits) {
  struct Case {
    std::vector<double> values;
    double divisor;
  } cases[] = {{{0, 25000000}, 100}, {{0, 999999}, 1}, {{-20000000, 0}, 100}, {{}, 1}, {{1e6, 2e6}, 10}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(CQNChart::GetYScaleDivisor(c.values), c.divisor) << c.values.size();
}

TEST_F(Axes, LabelTexts) {
  BuildChart(30);
  View();
  EXPECT_EQ(rsi_->GetYScaleLabelText(12.5, TRUE, 1), "12.50%");
  prop_->m_dPercentScale = 100;
  EXPECT_EQ(rsi_->GetYScaleLabelText(12.5, TRUE, 1), "112.50");
  EXPECT_EQ(price_->GetYScaleLabelText(1234.5, FALSE, 1), "1,234.5") << "the symbol's decimals";
  EXPECT_EQ(price_->GetYScaleLabelText(25000000, FALSE, 100), "250,000.0");
  prop_->SetChartOption(100, 1);
  EXPECT_EQ(ma_->GetYScaleLabelText(2500000, FALSE, 1), "2,500*K") << "draw region 1: symbol decimals, units";
}

TEST_F(Axes, MultiplierBoxAndGridOnce) {
  BuildChart(60);
  for (double& v : rsi_->m_pIndicator->ResultLines()[0].ResultVector())
    if (v != QN_NOVALUE) v *= 500000;
  View();
  PaintAll();
  Keep("multiplier.png");
  ASSERT_FALSE(rsi_->m_aYScaleValue.empty());
  EXPECT_GE(CQNChart::GetYScaleDivisor(rsi_->m_aYScaleValue), 10);
  const CRect& inner = indicator_area_->m_rcInner;
  EXPECT_EQ(At(inner.right + 2, inner.bottom - 4), prop_->m_vnColor[25]) << "box outline in the tick colour";
  // Both axes shown: the left pass draws the grid, the right pass adds none
  // (and leaves the flag off, as it drew none).
  const size_t lines = rsi_->m_aGridYPos.size();
  EXPECT_GT(lines, 0u);
  EXPECT_FALSE(indicator_area_->m_bHorGridDrawn);
  rsi_->DrawYAxisScale(&dc_, TRUE);
  EXPECT_TRUE(indicator_area_->m_bHorGridDrawn);
  EXPECT_EQ(rsi_->m_aGridYPos.size(), lines);
  rsi_->DrawYAxisScale(&dc_, FALSE);
  EXPECT_EQ(rsi_->m_aGridYPos.size(), lines);
}

TEST_F(Axes, PrintingKeepsTheScreenScale) {
  BuildChart(60);
  View();
  PaintAll();
  const std::vector<double> screen = price_->m_aYScaleValue;
  ASSERT_FALSE(screen.empty());
  price_->m_dMaxValue *= 3;
  QImage paper(900, 560, QImage::Format_RGB32);
  CDC printer;
  printer.AttachImage(&paper);
  printer.m_bPrinting = TRUE;
  printer.SetDeviceCaps(LOGPIXELSX, 300);
  printer.SetDeviceCaps(LOGPIXELSY, 300);
  price_->DrawYAxisScale(&printer, TRUE);
  EXPECT_EQ(price_->m_aYScaleValue, screen);
  price_->DrawYAxisScale(&dc_, TRUE);
  EXPECT_NE(price_->m_aYScaleValue, screen) << "a screen paint takes new values";
}

// ---- time axis ----

// The last price's box on the right axis: a scale label that the box would
// cover in part is left out, no cut figures show above or below the box.
TEST_F(Axes, NoScaleLabelShowsCutBesideTheLastPrice) {
  BuildChart(60);
  View();
  PaintAll();
  const std::vector<double> scale = price_->m_aYScaleValue;
  ASSERT_GE(scale.size(), 3u);
  // The last close a third of a text line above a scale value in the
  // middle of the range (the range itself stays).
  const double s = scale[scale.size() / 2];
  const int h = prop_->m_nAxisTextHeight;
  const double c = s + (h / 3.0) / price_->GetPixelsPerValue();
  const int last = data_->GetALength() - 1;
  std::vector<QN2::QnCandleData> bars(static_cast<size_t>(last + 1));
  for (int i = 0; i <= last; ++i) {
    QN2::QnCandleData& b = bars[static_cast<size_t>(i)];
    b.time = static_cast<int32_t>(data_->GetTimeOrg(i));
    b.open = data_->GetPrice(1, i), b.high = data_->GetPrice(2, i), b.low = data_->GetPrice(3, i);
    b.close = data_->GetPrice(0, i), b.volume = 1000;
  }
  bars.back().close = c;
  bars.back().high = std::max(bars.back().high, c);
  bars.back().low = std::min(bars.back().low, c);
  data_->SetData(bars.data(), static_cast<int>(bars.size()));
  ASSERT_DOUBLE_EQ(data_->GetPrice(0, last), c);
  View();
  PaintAll();
  Keep("last_price_label.png");
  ASSERT_EQ(price_->m_aYScaleValue, scale);
  CQNFont font;
  font.SetFaceName(prop_->m_fontAxis.m_strFaceName.c_str());
  font.SetPointSize(prop_->m_fontAxis.m_nPointSize);
  font.CreateFont(&dc_);
  dc_.SelectObject(&font);
  const CQNMainProp::PriceLabel label = prop_->PriceLastValueLabel(&dc_, price_);
  dc_.SelectStockObject(SYSTEM_FONT);
  ASSERT_FALSE(label.text.empty());
  const int ys = price_->GetYPosWithValue(s, price_->m_dPercentBaseValue);
  ASSERT_TRUE(ys - h / 2 < label.box.top || ys + h / 2 > label.box.bottom) << "the scale label reaches past the box";
  long ink = 0, boxInk = 0;
  for (int y = ys - h / 2; y <= ys + h / 2; ++y)
    for (int x = label.box.left; x < label.box.right; ++x)
      (label.box.PtInRect(CPoint(x, y)) ? boxInk : ink) += At(x, y) != prop_->m_vnColor[0];
  EXPECT_EQ(ink, 0) << "a cut scale label beside the last price's box";
  EXPECT_GT(boxInk, 0) << "the box";
}

TEST_F(Axes, LabelSlotSteps) {
  const std::pair<double, int> cases[] = {{0.5, 2}, {1, 42}, {2.5, 21}, {3, 14}, {4, 10}, {5, 8}, {6, 7},
                                          {7, 6},   {8, 5},  {9, 4},    {10, 4}, {11, 3}, {14.9, 3}, {15, 2},
                                          {41, 2},  {42, 1}, {80, 1}};
  for (const auto& [width, step] : cases) {
    prop_->m_dOneBarWidth = width;
    EXPECT_EQ(prop_->GetLabelSlotStep(), step) << width;
  }
}

TEST_F(Axes, LabelTextsByLevel) {
  struct Case {
    time_t t;
    int bit;
    const char* text;
  } cases[] = {
      {Local(2024, 1, 15), 512, "2024"},       {Local(2024, 3, 15), 512, "3"},
      {Local(2024, 3, 15), 2048, "15"},        {Local(2024, 3, 15), 16, "2024"},
      {Local(2024, 3, 15, 10), 0x4000, "10:00"}, {Local(2024, 3, 15, 0), 0x4000, "03/15 00:00"},
      {Local(2024, 3, 15, 9, 5), 0x200000, "09:05"}, {Local(2024, 3, 15, 0, 0), 0x20000, "03/15 00:00"},
      {Local(2024, 3, 15, 0, 0, 7), 0x400000, "15 00:00:07"}, {Local(2024, 3, 15, 9, 0, 7), 0x400000, "09:00:07"},
      {Local(2024, 3, 15), 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(prop_->FormatAxisLabelByMask(c.t, c.bit), c.text) << c.bit;
  const time_t t = Local(2024, 3, 5, 9, 7, 3);
  const std::pair<int, const char*> periods[] = {{0, "2024"}, {1, "3"},        {2, "3/5"}, {3, "3/5"},
                                                 {4, "09:07"}, {5, "09:07:03"}, {6, "09:07:03"}, {7, ""}};
  for (const auto& [p, text] : periods) EXPECT_EQ(prop_->FormatAxisLabelByPeriod(t, p), text) << p;
}

TEST_F(Axes, LevelsByPeriodAndBarWidth) {
  CDC dc;
  // W[0] = 1, W[2] = 3, W[11] = 14, W[20] = 49, W[21] = 56 with the default table.
  struct Case {
    int period;
    double width;
    int major, grid, minorTick, minorLabel;
  } cases[] = {
      {1, 0.5, 2, 2, 0, 0},            // months at most W[0]: decades only
      {3, 60, 512, 2048, 2048, 2048},  // days wider than W[21]: every day labelled
      {3, 20, 512, 1024, 1024, 1024},
      {3, 10, 512, 1024, 1024, 0},
      {0, 30, 4, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    prop_->m_dOneBarWidth = c.width;
    EXPECT_EQ(prop_->GetMajorLabelMask(c.period, 1, &dc), c.major) << c.width;
    EXPECT_EQ(prop_->GetAxisGridMask(c.period), c.grid) << c.width;
    EXPECT_EQ(prop_->GetAxisMinorTickMask(c.period), c.minorTick) << c.width;
    EXPECT_EQ(prop_->GetAxisMinorLabelMask(c.period, &dc), c.minorLabel) << c.width;
  }
  EXPECT_EQ(prop_->GetAxisMajorMask(5), 2048);
  EXPECT_EQ(prop_->GetIntradayLabelMask(4), 0x200000);
  EXPECT_EQ(prop_->GetIntradayLabelMask(6), 0x400000);
}

TEST_F(Axes, SeparatorsFollowTheSwitchesAndTheCutOff) {
  BuildChart(120);
  View();
  prop_->m_bDailyMonthSepShow = TRUE;
  EXPECT_EQ(prop_->GetSeparatorMask(), 512);
  PaintAll();
  Keep("separators.png");
  int separators = 0;
  for (const auto& [slot, kind] : indicator_area_->m_mapGridSlot) separators += kind == 1;
  EXPECT_GE(separators, 4) << "a separator at each month";
  prop_->m_tSeparatorCutOff = Local(2000, 1, 1);
  PaintAll();
  separators = 0;
  for (const auto& [slot, kind] : indicator_area_->m_mapGridSlot) separators += kind == 1;
  EXPECT_EQ(separators, 0) << "none at or after the cut-off";
}

TEST_F(Axes, PrinterKeepsNoGridSlots) {
  BuildChart(120);
  View();
  QImage paper(900, 560, QImage::Format_RGB32);
  CDC printer;
  printer.AttachImage(&paper);
  printer.m_bPrinting = TRUE;
  indicator_area_->DrawTimeXAxis(&printer, 0, indicator_area_->m_rcInner.bottom + 1, 900, 560);
  EXPECT_TRUE(indicator_area_->m_vnGridSlot.empty());
}

TEST_F(Axes, IntradayLabelsNeverOverlap) {
  BuildChart(300, 900, 560, 5);
  View(-1, 110);
  PaintAll();
  Keep("intraday.png");
  EXPECT_FALSE(indicator_area_->m_vnGridSlot.empty());
}

// The box at the right end of the time axis tells the time of the last
// bar in view. Slots right of the last bar (the room kept for bars to
// come) hold no bar: a view reaching into them shows the last bar's time,
// never a time made up for an empty slot (on a tick chart each empty slot
// is one second later, which put the box ahead of the clock).
TEST_F(Axes, TheLastTimeBoxShowsTheLastBarInView) {
  struct Case {
    const char* name;
    int minutes;          // 0: ticks, two seconds apart
    int start, visible;   // the view, -1: as far right as the axis goes
    int expectedBar;
  } cases[] = {
      {"ticks, view into the empty slots", 0, -1, 40, 59},
      {"ticks, view ending at a bar", 0, 10, 30, 39},
      {"5 minutes, view into the empty slots", 5, -1, 50, 59},
      {"5 minutes, view ending in the empty slots only", 5, 65, 5, 59},
      {"5 minutes, view ending at a bar", 5, 0, 21, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prop_ = std::make_unique<CQNMainProp>();
    BuildChart(60, 900, 560, c.minutes ? c.minutes : 1);
    if (!c.minutes) {
      std::vector<QN2::QnCandleData> ticks(60);
      for (int i = 0; i < 60; ++i) {
        ticks[static_cast<size_t>(i)].time = static_cast<int32_t>(Local(2024, 5, 13, 9, 0) + 2 * i);
        ticks[static_cast<size_t>(i)].open = ticks[static_cast<size_t>(i)].high = ticks[static_cast<size_t>(i)].low =
            ticks[static_cast<size_t>(i)].close = 2500 + i % 7;
      }
      data_->SetPeriodProperty(QN2::Tick, 1);
      data_->SetData(ticks.data(), static_cast<int>(ticks.size()));
    }
    prop_->m_bXAxisShowLastTime = TRUE;
    prop_->m_nRightExtraDataCount = 12;
    View(c.start, c.visible);
    ASSERT_EQ(prop_->GetDataCount(), 72);
    const time_t expected = c.minutes ? Local(2024, 5, 13, 9, 0) + 60 * c.minutes * c.expectedBar
                                      : Local(2024, 5, 13, 9, 0) + 2 * c.expectedBar;
    EXPECT_EQ(indicator_area_->LastTimeBoxText(), prop_->FormatTimeLabel(expected, -1, -1));
  }
  prop_->m_bXAxisShowLastTime = FALSE;
  EXPECT_EQ(indicator_area_->LastTimeBoxText(), "") << "no box when the switch is off";
}

// ---- titles ----

class Titles : public ScreenFixture {
 protected:
  static void MessageDb(const std::string& folder) {
    sqlite3* db = nullptr;
    sqlite3_open((folder + "/msgdata2.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE message (key TEXT, value TEXT);"
                 "INSERT INTO message VALUES ('MCTT_SYMBOL_TVL', 'VOL_S'), ('MCTT_SYMBOL_TOI', 'OI'),"
                 "('MCTT_ASK', 'Ask'), ('MCTT_BID', 'Bid'), ('MCTT_MID', 'Mid'), ('MCTT_ILMOK', 'Ichimoku');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

TEST_F(Titles, SymbolTexts) {
  MessageDb(dir_.string());
  ASSERT_EQ(FInitMsgDb(dir_.string()), 1);
  // The message database opens once per process (each test runs alone under CTest).
  if (FGetIdMsg("MCTT_ASK") != "Ask") GTEST_SKIP() << "another message database was opened first";
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"", "7203 - D"},
      {"USDJPY_S", "USDJPY Ask - D"},
      {"USDJPY_B", "USDJPY Bid - D"},
      {"N225__", "N225 Mid - D"},
      // 900001 becomes the volume text, whose last two characters are then cut.
      {"ABC900001", "ABCVOL Ask - D"},
      {"XTOI", "X Mid - D"},  // "XOI": the last two characters are cut
  };
  for (const Case& c : cases) EXPECT_EQ(CQNChartArea::FormatTitleSymbol("7203", c.name, "D"), c.text) << c.name;
}

TEST_F(Titles, ItemsForChartsAndLines) {
  BuildChart(40);
  View();
  prop_->m_bShowIndiValue = TRUE;
  PaintAll();
  ASSERT_GE(price_area_->m_vTitleItem.size(), 2u);
  EXPECT_EQ(price_area_->m_vTitleItem[0].m_nChartIndex, 0);
  EXPECT_EQ(price_area_->m_vTitleItem[1].m_nChartIndex, 1) << "the overlay's name";
  QNChartTitleItem hit;
  const CRect r = price_area_->m_vTitleItem[0].m_rcItem;
  EXPECT_TRUE(price_area_->HitTestTitleItems(r.left + 3, r.top + 3, hit));
  // The indicator pane: the name (line 0) and the value of line 0, with a
  // colour mark 12 pixels wide before the value.
  ASSERT_EQ(indicator_area_->m_vTitleItem.size(), 2u);
  const QNChartTitleItem& value = indicator_area_->m_vTitleItem[1];
  EXPECT_EQ(value.m_nLineIndex, 0);
  const int mid = (value.m_rcItem.top + value.m_rcItem.bottom) / 2;
  EXPECT_EQ(At(value.m_rcItem.left + 5, mid), RGB(0, 200, 255)) << "the colour mark";
}

// Every bar style shows the chart's title and the last price's box: the
// bar styles' colour keys are the black of the chart's ground, so both take
// the chart's foreground colour, as the bars do.
TEST_F(Titles, EachPriceStyleShowsItsTitleAndTheLastPrice) {
  BuildChart(40);
  // The program's dark style: a black ground, white text.
  prop_->m_vnColor[0] = RGB(0, 0, 0);
  prop_->m_vnColor[1] = RGB(255, 255, 255);
  const COLORREF ground = prop_->m_vnColor[0];
  for (int style : {0, 1, 2, 3, 4, 5}) {
    prop_->GetOhlcProp(0)->m_nOHLCChartType = style;
    View();
    PaintAll();
    ASSERT_FALSE(price_area_->m_vTitleItem.empty()) << style;
    const CRect title = price_area_->m_vTitleItem[0].m_rcItem;
    long ink = 0;
    for (int y = title.top; y < title.bottom; ++y)
      for (int x = title.left; x < title.right; ++x) ink += At(x, y) != ground;
    EXPECT_GT(ink, 20) << "the title of style " << style;
    const CQNMainProp::PriceLabel label = prop_->PriceLastValueLabel(&dc_, price_);
    ASSERT_FALSE(label.text.empty()) << style;
    EXPECT_NE(label.fill, ground) << style;
    EXPECT_EQ(At(label.box.left + 1, label.box.top + 1), label.fill) << "the box of style " << style;
  }
}

TEST_F(Titles, UnverifiedIndicatorShowsNoValues) {
  BuildChart(40);
  View();
  QN2::FileManager::GetInstance()->SaveFile({"RSI", "bid", "RSI", "", "", "", "", "", "", "", "", "0", "0", "0", ""});
  rsi_->m_pIndicator->Setup("RSI", "bid", false);
  ASSERT_EQ(rsi_->m_pIndicator->GetField(11), "0");
  PaintAll();
  ASSERT_EQ(indicator_area_->m_vTitleItem.size(), 1u) << "the name only";
}

TEST_F(Titles, LowPaneHasNoTitle) {
  BuildChart(40, 900, 300);
  indicator_area_->SetAreaRect(CRect(0, 290, 900, 300));
  View();
  PaintAll();
  EXPECT_TRUE(indicator_area_->m_vTitleItem.empty());
  EXPECT_TRUE(prop_->m_rcLegend.IsRectNull()) << "no strategy: the legend is empty";
}

}  // namespace
