#pragma once
// Hand-made runs for the model tests: trade logs and signals made directly,
// over daily bars given as (date, open, high, low, close).
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <memory>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "ReportInput.h"
#include "ReportModel.h"

namespace rpttest {

QN2::_QN_SYSTEM_SIGNAL Fill(int kind, int shares, double price, const char* date, int code, int seq);
// A closed trade (exitDate non-null) or an open one.
QN2::TradeLog Trade(int kind, int shares, double entry, const char* entryDate, int entryCode, double exit,
                    const char* exitDate, int exitCode, double profit, int seq);

// The order signals of a run's trades: each entry and each exit of a
// closed trade, in time order.
std::vector<QN2::_QN_SYSTEM_SIGNAL> SignalsOf(const std::vector<QN2::TradeLog>& trades);

// A series, a strategy naming the run, the hand-made run and the input.
class HandRun {
 public:
  explicit HandRun(const std::vector<TimedBar>& bars, QN2::PeriodType period = QN2::Day);
  CReportInput& Input();
  std::unique_ptr<CReportModel> Build();

  CReportRun run;
  QN2::IndiManager manager;
  QN2::OHLCData* series;
  QN2::Strategy* strategy = nullptr;  // the run's strategy; a new empty one when null

 private:
  std::unique_ptr<CReportInput> input_;
};

// Six daily bars from Monday 2024-01-08: the first low-first (open
// nearer the low), the third high-first.
extern const std::vector<TimedBar> kWeek;

// Weekdays from `from` (YYYYMMDD) on for `count` bars, every price 100
// unless the table gives a close (high and low follow it).
std::vector<TimedBar> Weekdays(const char* from, int count, std::vector<std::pair<std::string, double>> closes = {});

}  // namespace rpttest
