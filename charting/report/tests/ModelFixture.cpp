/*
 * Makes report models from hand-written data instead of a computed run. Trade pairs two fills into
 * a trade log, SignalsOf flattens such logs into one ordered signal list, and HandRun ties a bar
 * series, a strategy and a run to the input that its models read. A test sets the strategy before
 * the first Input or Build, because the input is made once and then reused.
 */
#include "ModelFixture.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace rpttest {

// The first bar opens 2 above its low and 4 below its high, the third 2 below its high and 5 above
// its low.
const std::vector<TimedBar> kWeek = {
    {"20240108", "000000", 100, 104, 98, 102},  // low-first
    {"20240109", "000000", 102, 106, 101, 105},
    {"20240110", "000000", 105, 107, 100, 101},  // high-first
    {"20240111", "000000", 101, 103, 97, 99},
    {"20240112", "000000", 99, 102, 96, 100},
    {"20240115", "000000", 100, 109, 99, 108},
};


QN2::_QN_SYSTEM_SIGNAL Fill(int kind, int shares, double price, const char* date, int code, int seq) {
  QN2::_QN_SYSTEM_SIGNAL s;
  s.bar = 0;
  s.orderType = kind;
  s.shares = shares;
  s.price = price;
  s.barTime = LocalTime(date, "000000");
  s.fillPosition = code;
  s.seqNo = seq;
  s.orderName = "o" + std::to_string(seq);
  s.signalName = "s" + std::to_string(seq);
  return s;
}

std::vector<QN2::_QN_SYSTEM_SIGNAL> SignalsOf(const std::vector<QN2::TradeLog>& trades) {
  std::vector<QN2::_QN_SYSTEM_SIGNAL> signals;
  for (const QN2::TradeLog& t : trades) {
    signals.push_back(t.entry);
    if (t.exit.bar != -1) signals.push_back(t.exit);
  }
  // Fills made here carry midnight of their day, so fills of one day tie on time and seqNo puts an
  // entry before its own exit.
  std::stable_sort(signals.begin(), signals.end(), [](const auto& a, const auto& b) {
    return a.barTime != b.barTime ? a.barTime < b.barTime : a.seqNo < b.seqNo;
  });
  return signals;
}

QN2::TradeLog Trade(int kind, int shares, double entry, const char* entryDate, int entryCode, double exit,
                    const char* exitDate, int exitCode, double profit, int seq) {
  QN2::TradeLog t;
  t.entry = Fill(kind, shares, entry, entryDate, entryCode, seq);
  if (exitDate) {
    // The exit takes seq + 1: a closed trade made with seq 1 uses 1 and 2, and the next one starts
    // at 3.
    t.exit = Fill(kind == 0 ? 1 : 3, shares, exit, exitDate, exitCode, seq + 1);
    t.profit = profit;
  } else {
    t.exit.bar = -1;
  }
  return t;
}

HandRun::HandRun(const std::vector<TimedBar>& bars, QN2::PeriodType period) : series(manager.NewOHLCData()) {
  ReportTest::FillBarsFor(*series, bars, period);
  run.prop.maxBarsBack = 0;
  run.prop.initialCapital = 1000;
}

CReportInput& HandRun::Input() {
  if (!input_) {
    input_ = std::make_unique<CReportInput>(nullptr, strategy ? strategy : manager.NewStrategy(), series, &run);
  }
  return *input_;
}

std::unique_ptr<CReportModel> HandRun::Build() { return std::make_unique<CReportModel>(nullptr, &Input()); }

std::vector<TimedBar> Weekdays(const char* from, int count, std::vector<std::pair<std::string, double>> closes) {
  // The texts live as long as the program: the bars point at them.
  static std::deque<std::string> texts;
  std::vector<TimedBar> bars;
  int y, m, d;
  std::sscanf(from, "%4d%2d%2d", &y, &m, &d);
  COleDateTime day(y, m, d, 0, 0, 0);
  while (static_cast<int>(bars.size()) < count) {
    if (day.GetDayOfWeek() != 1 && day.GetDayOfWeek() != 7) {
      // A deque leaves its elements in place as it grows, so the c_str pointers in earlier bars
      // stay valid.
      texts.push_back(std::string(day.Format("%Y%m%d")));
      double close = 100;
      for (const auto& [date, c] : closes) {
        if (date == texts.back()) close = c;
      }
      // A close of 110 gives high 110 and low 100, a close of 90 high 100 and low 90.
      bars.push_back({texts.back().c_str(), "000000", 100, std::max(100.0, close), std::min(100.0, close), close});
    }
    day += COleDateTimeSpan(1, 0, 0, 0);
  }
  return bars;
}

}  // namespace rpttest
