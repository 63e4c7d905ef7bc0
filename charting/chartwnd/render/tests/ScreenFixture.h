/*
 * Builds a deterministic chart from formulas, so that tests can check label texts, pixels and
 * positions. BuildChart creates the series, both panes and the three charts, View recalculates the
 * data and lays out the slots in view, and PaintAll renders into image_. They must run in that
 * order, since View and PaintAll rely on the panes and the chart rectangle that BuildChart sets.
 * Bars changed after a View need another View before the next paint.
 */
#pragma once
// A whole chart laid out as the window lays it out: a daily (or minute)
// price pane with its x axis under an indicator pane, both y axes shown,
// label widths and text heights measured in the chart's fonts, painted
// with DrawAll and DrawWatermark into the back buffer.
#include <QImage>

#include <cmath>

#include "ChartFixture.h"
#include "QNFont.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/sjis.h"

namespace charttest {

class ScreenFixture : public ChartFixture {
 protected:
  void SetUp() override {
    AfxWinInit();
    ChartFixture::SetUp();
  }

  // `bars` bars of a gently trending series, daily or of `minutes`.
  void BuildChart(int bars, int width = 900, int height = 560, int minutes = 0) {
    std::vector<Bar> list;
    time_t t = minutes ? Local(2024, 5, 13, 9, 0) : Local(2023, 1, 4);
    for (int i = 0; i < bars; ++i) {
      // Daily bars step over Saturday and Sunday: the first three fall on 4 to 6 January 2023 and
      // the fourth on Monday the 9th. Minute bars run on without session breaks.
      if (!minutes) {
        tm lt{};
        localtime_r(&t, &lt);
        while (lt.tm_wday == 0 || lt.tm_wday == 6) {
          t += 86400;
          localtime_r(&t, &lt);
        }
      }
      // At i = 0 the close is 2500, the open 2500 - 5 * 6 = 2470, the high 2515 and the low 2458.
      // High and low are built outward from the larger and smaller of open and close, so each bar
      // stays consistent.
      const double c = 2500 + 300 * std::sin(i / 17.0) + i * 1.5 + (i % 7) * 9;
      const double o = c + ((i * 37) % 11 - 5) * 6;
      list.push_back({t, o, std::max(o, c) + 15 + i % 5 * 4, std::min(o, c) - 12 - i % 3 * 5, c, 1000.0 + i % 13 * 150});
      t += minutes ? 60 * minutes : 86400;
    }
    data_ = AddSeries(list, minutes ? QN2::Minute : QN2::Day, minutes ? minutes : 1);
    data_->SetSymbolCode("7203");
    data_->SetSymbolName(platform::Utf8ToSjis("トヨタ自動車"));
    QN2::SymbolInfo info = data_->GetSymbolInfo();
    info.decimals = 1;
    data_->SetSymbolInfo(info);
    prop_->m_bLeftYAxisShow = TRUE;
    prop_->m_bRightYAxisShow = TRUE;
    prop_->m_bShowSymbolName = TRUE;
    prop_->m_rcChart = CRect(0, 0, width, height);
    Measure();
    const int split = height * 68 / 100;
    price_area_ = AddArea(CRect(0, 0, width, split));
    indicator_area_ = AddArea(CRect(0, split, width, height));
    price_area_->m_bDrawXAxis = FALSE;
    indicator_area_->m_bDrawXAxis = TRUE;
    price_ = AddChart(price_area_, MakePriceIndicator(data_));
    std::vector<double> ma(data_->GetLength(), QN_NOVALUE), rsi(data_->GetLength(), QN_NOVALUE);
    const std::vector<double>& close = data_->PriceVec(0);
    // The average needs five closes, so bars 0 to 3 keep QN_NOVALUE in both lines.
    for (int i = 4; i < data_->GetLength(); ++i) {
      double sum = 0;
      for (int k = 0; k < 5; ++k) sum += close[static_cast<size_t>(i - k)];
      ma[static_cast<size_t>(i)] = sum / 5;
      rsi[static_cast<size_t>(i)] = 50 + 35 * std::sin(i / 9.0);
    }
    QN2::Indicator* average = MakeIndicator("MA", 0, {ma}, 1);
    average->ResultLines()[0].Property().color = RGB(255, 160, 0);
    average->ResultLines()[0].Property().id = "MA";
    // Side 4 with price_ as base puts the average on the price chart's y scale.
    ma_ = AddChart(price_area_, average, 4, price_);
    QN2::Indicator* osc = MakeIndicator("RSI", 0, {rsi});
    osc->ResultLines()[0].Property().color = RGB(0, 200, 255);
    osc->ResultLines()[0].Property().id = "RSI";
    rsi_ = AddChart(indicator_area_, osc);
    // Applied again now that the axis switches and the charts are in place.
    for (CQNChartArea* a : prop_->m_aptrArea) a->SetAreaRect(a->m_rcArea);
  }

  // The window's measures of the axis label width and the text heights.
  void Measure() {
    CDC probe;
    CQNFont axis;
    axis.SetFont(prop_->m_fontAxis);
    axis.CreateFont(&probe);
    probe.SelectObject(&axis);
    prop_->m_nYAxisLabelWidth = probe.GetTextExtent("-999,999.", 9).cx;
    prop_->m_nAxisTextHeight = probe.GetTextExtent("0", 1).cy;
    CQNFont title;
    title.SetFont(prop_->m_fontStatus);
    title.CreateFont(&probe);
    probe.SelectObject(&title);
    prop_->m_nTitleLineHeight = probe.GetTextExtent("Candle", 6).cy;
    // Deselects the title font, which is destroyed before probe because it was declared later.
    probe.SelectStockObject(SYSTEM_FONT);
  }

  // A negative start shows the right end. The count includes empty slots kept right of the last
  // bar: 60 bars and 12 such slots with 40 visible give start 32 and zoom 72 / 40 = 1.8.
  void View(int start = -1, int visible = -1) {
    prop_->RecalcuAllData(0);
    const int count = prop_->GetDataCount();
    if (visible < 0) visible = count;
    if (start < 0) start = count - visible;
    prop_->m_nStartXIndex = start;
    prop_->m_fZoomRate = static_cast<double>(count) / visible;
    prop_->CalcuVisibleSpan();
    prop_->RecalcuAllMinMax();
    prop_->m_dOneBarWidth = static_cast<double>(price_area_->m_rcPlot.Width()) / prop_->GetVisibleDataCount();
    prop_->RecalcuXAxis(0);
    for (CQNChartArea* a : prop_->m_aptrArea)
      for (CQNChart* c : a->m_aptrChart) c->LoadDisplayOptions();
  }

  void PaintAll() {
    dc_.AttachImage(nullptr);  // the painter ends before its picture goes
    image_ = QImage(prop_->m_rcChart.Width(), prop_->m_rcChart.Height(), QImage::Format_RGB32);
    image_.fill(Qt::black);
    dc_.AttachImage(&image_);
    prop_->DrawAll(&dc_, FALSE);
    prop_->DrawWatermark(&dc_);
    dc_.AttachImage(&image_);
  }

  // Saves the picture when QN_CHART_PICTURES names a folder.
  void Keep(const char* name) {
    if (const char* folder = std::getenv("QN_CHART_PICTURES"))
      image_.save(QString::fromUtf8(folder) + "/" + QString::fromUtf8(name));
  }

  COLORREF At(int x, int y) { return dc_.GetPixel(x, y); }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* price_area_ = nullptr;
  CQNChartArea* indicator_area_ = nullptr;
  CQNChart* price_ = nullptr;
  CQNChart* ma_ = nullptr;
  CQNChart* rsi_ = nullptr;
  QImage image_;
  // Declared after image_ so that it is destroyed first, while the picture it paints on still
  // exists.
  CDC dc_;
};

}  // namespace charttest
