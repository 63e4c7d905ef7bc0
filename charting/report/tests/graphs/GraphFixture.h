#pragma once
// What the graph tests share: the dialog's ten chart controls in a plain
// window with their designed series, their events handed to the graph
// object, and a graph object over a hand-made run of four months of
// weekday bars.
#include "ModelFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ReportGraphs.h"

namespace rpttest {

class GraphFixture : public ReportTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The run of the trades (their signals made from them) over bars from
  // 2024-01-02, prices 100 but for the closes given.
  void Build(std::vector<QN2::TradeLog> trades, double capital, std::vector<std::pair<std::string, double>> closes);
  CTChart& Chart(UINT id) { return *graphs_->GetChart(id); }
  const CTradeRecord& T(int i) const { return *model_->GetTrades()[static_cast<std::size_t>(i)]; }
  // A trade of the model changed in place, for figures a run cannot give.
  CTradeRecord& Edit(int i) { return const_cast<CTradeRecord&>(T(i)); }

  CWnd window_;
  CTChart charts_[CReportGraphs::kChartCount];
  std::unique_ptr<HandRun> run_;
  std::unique_ptr<CReportModel> model_;
  std::unique_ptr<CReportGraphs> graphs_;
  CString name_, font_ = "Sans";
  int period_ = 2;
};

}  // namespace rpttest
