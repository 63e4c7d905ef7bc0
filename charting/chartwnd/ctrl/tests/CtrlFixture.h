/*
 * Builds a throwaway chart in its own temporary folder and gives tests repeatable price data to
 * put on it. SetUp prepares the folder, the store and a hidden parent window, but a test gets no
 * chart until it calls MakeChart. From then on chart_ and data_ are the shared state: the helpers
 * that build indicator lines read prices out of data_, so the bars have to be loaded before they
 * run. TearDown takes everything apart in the reverse order, windows first and files last.
 */
#pragma once
// A chart control made the way a host makes one: base folder, factory with
// a parent window, base series from the chart's own indicator manager,
// price chart and indicators through AddIndicator, Redraw, then sized.
// Indicator results are filled by the test (no formula is compiled).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartStore.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/win.h"

namespace ctrltest {

namespace fs = std::filesystem;

// Fixes the process's time zone to Tokyo before converting, so a test gets the same timestamp on
// any machine: Local(2023, 1, 4, 9) is 09:00 in Tokyo, 1672790400. The zone stays set for the rest
// of the process.
inline time_t Local(int y, int mo, int d, int h = 0, int mi = 0) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  tm when{};
  when.tm_year = y - 1900, when.tm_mon = mo - 1, when.tm_mday = d, when.tm_hour = h, when.tm_min = mi;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

// Bars of a gently moving series, one per `step` seconds.
inline std::vector<QN2::QnCandleData> MakeBars(int count, time_t first, int step) {
  std::vector<QN2::QnCandleData> bars;
  for (int i = 0; i < count; ++i) {
    QN2::QnCandleData c{};
    // Depends on the index alone, so every run sees the same bars. Bar 0 closes at 2500 and opens
    // at 2500 - 5 * 6 = 2470, which gives a high of 2515 and a low of 2458.
    const double close = 2500 + 300 * std::sin(i / 17.0) + i * 0.5 + (i % 7) * 9;
    const double open = close + ((i * 37) % 11 - 5) * 6;
    c.time = static_cast<int32_t>(first + static_cast<time_t>(i) * step);
    c.open = open, c.close = close;
    // The high is at least 15 above the body and the low at least 12 below it, so no bar is flat.
    c.high = std::max(open, close) + 15 + i % 5 * 4;
    c.low = std::min(open, close) - 12 - i % 3 * 5;
    c.volume = 1000 + i % 13 * 150;
    bars.push_back(c);
  }
  return bars;
}

class CtrlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    // The process id and test name keep test processes that run side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("chartctrl_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    store_ = std::make_unique<charttest::ChartStore>(dir_ / "store");
    CQuorvChartCtrl::SetBasePath(CString(dir_.string()));
    parent_ = std::make_unique<CWnd>();
    // If this fails, googletest skips the test body but still calls TearDown, which is why that
    // checks each pointer before using it.
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr));
  }

  void TearDown() override {
    if (chart_) {
      // The chart's window goes before its object is deleted, and both go before the parent window
      // that the chart was created in.
      if (chart_->GetSafeHwnd()) chart_->DestroyWindow();
      delete chart_;
      chart_ = nullptr;
    }
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    store_.reset();
    std::error_code ignored;
    // The error_code overload does not throw, so a file that cannot be removed does not fail the
    // test.
    fs::remove_all(dir_, ignored);
  }

  CQuorvChartWnd* Wnd() const { return static_cast<CQuorvChartWnd*>(chart_); }

  // The host's calling order up to the sized window; `indicators` adds a
  // moving average over the price chart and an oscillator below it.
  void MakeChart(int bars = 200, int width = 800, int height = 500, bool indicators = true, int step = 86400,
                 QN2::PeriodType period = QN2::Day) {
    chart_ = CreateQuorvChartWnd(parent_.get());
    ASSERT_NE(chart_, nullptr);
    data_ = chart_->GetIndiManager()->NewOHLCData();
    data_->SetId(0);
    // Minute bars pass their length in minutes, so a step of 300 gives 5; other periods pass 1.
    data_->SetPeriodProperty(period, period == QN2::Minute ? step / 60 : 1);
    std::vector<QN2::QnCandleData> list = MakeBars(bars, Local(2023, 1, 4, 9), step);
    data_->SetData(list.data(), static_cast<int>(list.size()));
    data_->SetSymbolCode("7203");
    chart_->SetOHLCData(data_);
    chart_->AddIndicator(Indicator("OHLC", 0, Prices()), -1, -1, "", FALSE);
    if (indicators) {
      // Region 1 puts the average in the price pane, while region 0 gives the oscillator a pane of
      // its own.
      QN2::Indicator* ma = Indicator("MA", 1, {Average(5)});
      ma->ResultLines()[0].Property().color = RGB(255, 160, 0);
      chart_->AddIndicator(ma, -1, -1, "", FALSE);
      QN2::Indicator* osc = Indicator("RSI", 0, {Wave()});
      osc->ResultLines()[0].Property().color = RGB(0, 160, 255);
      chart_->AddIndicator(osc, -1, -1, "", FALSE);
    }
    chart_->Redraw(1);
    chart_->MoveWindow(0, 0, width, height);
    chart_->SetZoomRate(1.0);
    chart_->Redraw(0);
    parent_->ShowWindow(SW_SHOW);
  }

  QN2::Indicator* Indicator(const std::string& title, int region, const std::vector<std::vector<double>>& lines) {
    QN2::Indicator* indicator = chart_->GetIndiManager()->NewIndicator();
    store_->SetUp(*indicator, title);
    indicator->SetOhlcId(0);
    indicator->SetDrawRegion(region);
    indicator->ResultLines().resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) indicator->ResultLines()[i].ResultVector() = lines[i];
    return indicator;
  }

  std::vector<std::vector<double>> Prices() const {
    // Index 0, which Average reads as the close, goes last.
    return {data_->PriceVec(1), data_->PriceVec(2), data_->PriceVec(3), data_->PriceVec(0)};
  }

  std::vector<double> Average(int n) const {
    const std::vector<double>& close = data_->PriceVec(0);
    // Entries without a full window keep this filler. With n = 5 that is indexes 0 to 3, and index
    // 4 is the first average, over bars 0 to 4.
    std::vector<double> out(close.size(), -3.4e38);
    for (size_t i = static_cast<size_t>(n - 1); i < close.size(); ++i) {
      double sum = 0;
      for (int k = 0; k < n; ++k) sum += close[i - static_cast<size_t>(k)];
      out[i] = sum / n;
    }
    return out;
  }

  std::vector<double> Wave() const {
    std::vector<double> out(data_->PriceVec(0).size());
    // Swings between 15 and 85 around 50, one cycle in about 57 bars.
    for (size_t i = 0; i < out.size(); ++i) out[i] = 50 + 35 * std::sin(static_cast<double>(i) / 9.0);
    return out;
  }

  // Paints what is pending and returns the window's picture.
  QImage Picture() {
    chart_->UpdateWindow();
    return chart_->GetWidget()->grab().toImage();
  }

  // Saves a picture when QN_CHART_PICTURES names a folder.
  static void Keep(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("QN_CHART_PICTURES"))
      image.save(QString::fromUtf8(folder) + "/" + QString::fromUtf8(name));
  }

  fs::path dir_;
  std::unique_ptr<charttest::ChartStore> store_;
  std::unique_ptr<CWnd> parent_;
  // Null until MakeChart runs; the fixture owns it and deletes it in TearDown.
  CQuorvChartCtrl* chart_ = nullptr;
  // Obtained from the chart's indicator manager and not deleted here; null until MakeChart runs.
  QN2::OHLCData* data_ = nullptr;
};

}  // namespace ctrltest
