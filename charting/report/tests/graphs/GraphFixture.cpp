/*
 * Puts the designed chart controls into a window, hands their events to the graph object, and
 * builds that object over a hand-made run. SetUp makes window and charts; Build then makes run,
 * model and graphs in that order. The event handler tests graphs_ because the charts exist before
 * Build.
 */
#include "GraphFixture.h"

#include "platform/mfc/app.h"

namespace rpttest {

void GraphFixture::SetUp() {
  ReportTest::SetUp();
  AfxWinInit();
  ASSERT_TRUE(window_.CreateEx(0, nullptr, "graphs", WS_OVERLAPPEDWINDOW, 0, 0, 660, 480, nullptr, nullptr));
  window_.ShowWindow(SW_SHOW);
  for (int i = 0; i < CReportGraphs::kChartCount; ++i) {
    ASSERT_TRUE(charts_[i].Create("", WS_CHILD, CRect(0, 0, 640, 440), &window_, CReportGraphs::kChartIds[i]));
    CReportGraphs::DesignChart(charts_[i], CReportGraphs::kChartIds[i]);
    charts_[i].SetEventHandler([this](const platform::activex::ChartEvent& e) {
      if (graphs_) graphs_->OnChartEvent(e);
    });
  }
}

void GraphFixture::TearDown() {
  // Handlers go first, so no event reaches the graph object while it is destroyed. That object was
  // given pointers to the input and the model, so it goes before them.
  for (CTChart& c : charts_) c.SetEventHandler(nullptr);
  graphs_.reset();
  model_.reset();
  run_.reset();
  for (CTChart& c : charts_) c.DestroyWindow();
  window_.DestroyWindow();
  ReportTest::TearDown();
}

void GraphFixture::Build(std::vector<QN2::TradeLog> trades, double capital,
                         std::vector<std::pair<std::string, double>> closes) {
  run_ = std::make_unique<HandRun>(Weekdays("20240102", 80, std::move(closes)));
  run_->run.prop.initialCapital = capital;
  run_->run.tradeLogs = trades;
  run_->run.systemSignals = SignalsOf(trades);
  model_ = run_->Build();
  graphs_ = std::make_unique<CReportGraphs>(nullptr, &run_->Input(), model_.get(), &name_, &font_, &period_);
  CTChart* charts[CReportGraphs::kChartCount];
  for (int i = 0; i < CReportGraphs::kChartCount; ++i) charts[i] = &charts_[i];
  graphs_->SetCharts(charts);
  graphs_->SetCharset(128);
}

}  // namespace rpttest
