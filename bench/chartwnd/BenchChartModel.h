// The chart model the chart benchmarks paint and recalculate: one-minute
// candles on a slow sine wave from 2010-01-01 09:00 (Tokyo time), their
// indicators in the test store, and panes with charts set up as the chart
// window sets them up.
#pragma once
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartStore.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"

namespace benchchart {

constexpr int32_t kFirstTime = 1262304000;

// The close of bar i.
inline double Close(int i) { return 100 + 10 * std::sin(i / 500.0) + (i % 13) * 0.1; }

struct Model {
  std::unique_ptr<charttest::ChartStore> store;
  std::unique_ptr<CQNMainProp> prop;
  QN2::OHLCData* data = nullptr;

  // `bars` candles in a model whose indicator store is a temporary folder named after `name`.
  Model(const std::string& name, int bars) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    store = std::make_unique<charttest::ChartStore>(std::filesystem::temp_directory_path() /
                                                    (name + "_" + std::to_string(getpid())));
    prop = std::make_unique<CQNMainProp>();
    data = prop->m_objIndiManager.NewOHLCData();
    data->SetPeriodProperty(QN2::Minute, 1);
    std::vector<QN2::QnCandleData> candles(static_cast<size_t>(bars));
    for (int i = 0; i < bars; ++i) {
      const double c = Close(i);
      auto& k = candles[static_cast<size_t>(i)];
      k.time = kFirstTime + 60 * i, k.open = c - 0.2 + (i % 3) * 0.2, k.high = c + 0.5, k.low = c - 0.5, k.close = c;
      k.volume = 1000 + i % 97;
    }
    data->SetData(candles.data(), bars);
    auto* record = new CQNOhlcProp;
    record->m_pOHLCData = data;
    prop->m_mapOhlcProp[data->GetId()] = record;
  }

  // An indicator of the main series with the given result lines, drawn in `region`.
  QN2::Indicator* Indicator(const std::string& title, std::vector<std::vector<double>> lines, int region) {
    QN2::Indicator* ind = prop->m_objIndiManager.NewIndicator();
    store->SetUp(*ind, title);
    ind->SetOhlcId(0);
    ind->SetDrawRegion(region);
    ind->ResultLines().resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) ind->ResultLines()[i].ResultVector() = std::move(lines[i]);
    return ind;
  }

  // The price indicator: high, low, close and open lines of the series.
  QN2::Indicator* PriceIndicator() {
    return Indicator("OHLC", {data->PriceVec(1), data->PriceVec(2), data->PriceVec(3), data->PriceVec(0)}, 1);
  }

  // A pane from `top` to `bottom`, `width` wide, with or without the time axis.
  CQNChartArea* Pane(int top, int bottom, int width, BOOL xAxis) {
    auto* area = new CQNChartArea;
    area->m_pMainProp = prop.get();
    area->m_bDrawXAxis = xAxis;
    prop->m_aptrArea.push_back(area);
    area->SetAreaRect(CRect(0, top, width, bottom));
    return area;
  }

  // A chart of `ind` in `area` on y-scale side `side`, scaled with `base` when given.
  CQNChart* Chart(CQNChartArea* area, QN2::Indicator* ind, int side, CQNChart* base) {
    auto* c = new CQNChart;
    c->SetIndicator(ind);
    c->m_nYScaleType = side;
    c->m_pchartScaleBase = base;
    area->AddChart(c, FALSE);
    return c;
  }
};

}  // namespace benchchart
