#pragma once
// CSysReportManager: the process-wide owner of the performance report
// window. It keeps the strategy and series the report shows; a refresh
// reaches the report only once the window has been made (ShowReport).
namespace QN2 {
class Strategy;
class OHLCData;
}  // namespace QN2

class CSysReportManager {
 public:
  static CSysReportManager* GetInstance();
  // Makes the report window when needed and shows the strategy's report
  // on the series.
  void ShowReport(QN2::Strategy* strategy, QN2::OHLCData* series);
  // Refreshes the report with the strategy and series (either may be
  // null) when the manager is initialised; otherwise nothing.
  void UpdateReport(QN2::Strategy* strategy, QN2::OHLCData* series);
  QN2::Strategy* GetCurrentStrategy() const { return strategy_; }
  QN2::OHLCData* GetCurrentSeries() const { return series_; }
  bool IsInitialized() const { return initialized_; }
  // Refreshes done since start (the report pages count them).
  int UpdateCount() const { return updates_; }

 private:
  CSysReportManager() = default;
  bool initialized_ = false;
  QN2::Strategy* strategy_ = nullptr;
  QN2::OHLCData* series_ = nullptr;
  int updates_ = 0;
};
