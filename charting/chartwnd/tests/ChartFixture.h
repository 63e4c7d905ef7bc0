#pragma once
// A chart model built in memory: price series with bars given by the test,
// indicators whose result lines the test fills (no formula is compiled; a
// formula store in a folder of the test's own names their titles), panes
// and charts. Local time is pinned to Tokyo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartStore.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "qntest/TestName.h"

namespace charttest {

namespace fs = std::filesystem;

inline void PinTimeZone() {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
}

// Local time of a date and clock.
inline time_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  PinTimeZone();
  tm when{};
  when.tm_year = y - 1900, when.tm_mon = mo - 1, when.tm_mday = d;
  when.tm_hour = h, when.tm_min = mi, when.tm_sec = s, when.tm_isdst = -1;
  return std::mktime(&when);
}

// A bar of the test series.
struct Bar {
  time_t time;
  double open, high, low, close, volume;
};

class ChartFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PinTimeZone();
    dir_ = fs::temp_directory_path() /
           ("chartwnd_" + std::to_string(getpid()) + "_" + qntest::TestFolderName());
    store_ = std::make_unique<ChartStore>(dir_);
    SetChartBasePath(dir_.string());
    prop_ = std::make_unique<CQNMainProp>();
  }

  void TearDown() override {
    prop_.reset();
    store_.reset();
  }

  // A price series of the chart with its record; id 0 is the base series.
  QN2::OHLCData* AddSeries(const std::vector<Bar>& bars, QN2::PeriodType period = QN2::Day, int interval = 1,
                           int style = 0) {
    QN2::OHLCData* data = prop_->m_objIndiManager.NewOHLCData();
    data->SetPeriodProperty(period, interval);
    std::vector<QN2::QnCandleData> candles;
    for (const Bar& b : bars) {
      QN2::QnCandleData c;
      c.time = static_cast<int32_t>(b.time);
      c.open = b.open, c.high = b.high, c.low = b.low, c.close = b.close, c.volume = b.volume;
      candles.push_back(c);
    }
    data->SetData(candles.data(), static_cast<int>(candles.size()));
    auto* record = new CQNOhlcProp;
    record->m_pOHLCData = data;
    record->m_nOHLCChartType = style;
    prop_->m_mapOhlcProp[data->GetId()] = record;
    return data;
  }

  // Daily bars from a first day on, one per weekday, closes as given.
  std::vector<Bar> Days(time_t first, const std::vector<double>& closes) {
    std::vector<Bar> bars;
    time_t t = first;
    for (double c : closes) {
      while (true) {
        tm lt{};
        localtime_r(&t, &lt);
        if (lt.tm_wday != 0 && lt.tm_wday != 6) break;
        t += 86400;
      }
      bars.push_back({t, c, c + 1, c - 1, c, 100});
      t += 86400;
    }
    return bars;
  }

  // An engine indicator with a title, bound to a series, whose result
  // lines hold the given values (a price series gets open, high, low, close).
  QN2::Indicator* MakeIndicator(const std::string& title, int ohlcId, const std::vector<std::vector<double>>& lines,
                                int region = 0) {
    QN2::Indicator* indicator = prop_->m_objIndiManager.NewIndicator();
    store_->SetUp(*indicator, title);
    indicator->SetOhlcId(ohlcId);
    indicator->SetDrawRegion(region);
    indicator->ResultLines().resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) indicator->ResultLines()[i].ResultVector() = lines[i];
    return indicator;
  }

  // The price indicator of a series, its lines taken from the bars.
  QN2::Indicator* MakePriceIndicator(const QN2::OHLCData* data) {
    return MakeIndicator("OHLC", data->GetId(),
                         {data->PriceVec(1), data->PriceVec(2), data->PriceVec(3), data->PriceVec(0)});
  }

  CQNChartArea* AddArea(const CRect& rect = CRect(0, 0, 400, 300)) {
    auto* area = new CQNChartArea;
    area->m_pMainProp = prop_.get();
    prop_->m_aptrArea.push_back(area);
    area->SetAreaRect(rect);
    return area;
  }

  CQNChart* AddChart(CQNChartArea* area, QN2::Indicator* indicator, int side = 2, CQNChart* base = nullptr) {
    auto* chart = new CQNChart;
    chart->SetIndicator(indicator);
    chart->m_nYScaleType = side;
    chart->m_pchartScaleBase = base;
    area->AddChart(chart, FALSE);
    return chart;
  }

  fs::path dir_;
  std::unique_ptr<ChartStore> store_;
  std::unique_ptr<CQNMainProp> prop_;
};

}  // namespace charttest
