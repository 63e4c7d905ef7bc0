// The report manager: which strategy the report shows. The report window
// itself (pages and dialog) is built on this.
#include "SysReportManager.h"

CSysReportManager* CSysReportManager::GetInstance() {
  static CSysReportManager* manager = new CSysReportManager;
  return manager;
}

void CSysReportManager::ShowReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  initialized_ = true;
  strategy_ = strategy;
  series_ = series;
  ++updates_;
}

void CSysReportManager::UpdateReport(QN2::Strategy* strategy, QN2::OHLCData* series) {
  if (!initialized_) return;
  strategy_ = strategy;
  series_ = series;
  ++updates_;
}
