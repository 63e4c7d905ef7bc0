// The report model and its statistics for a run of 100,000 trades on a
// minute series, made directly as trade logs and signals; the trade list's
// sheet (for printing and saving) filled for a run of 5,147 trades.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "BenchMain.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportPage.h"
#include "ReportStatistics.h"
#include "platform/activex/browser.h"
#include "platform/activex/spreadsheet.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {

constexpr int kTrades = 100000;
constexpr int32_t kStart = 1262304000;  // 2010-01-01

struct Run {
  QN2::IndiManager manager;
  QN2::OHLCData* series = nullptr;
  CReportRun run;
  std::unique_ptr<CReportInput> input;

  explicit Run(int trades = kTrades) {
    series = manager.NewOHLCData();
    QN2::SymbolInfo info;
    info.code = "BENCH";
    info.name = "Bench_S";
    series->SetSymbolInfo(info);
    series->SetPeriodProperty(QN2::Minute, 1);
    std::mt19937 random(20261227);
    std::vector<QN2::QnCandleData> candles(2 * static_cast<std::size_t>(trades) + 1);
    double price = 1000;
    for (std::size_t i = 0; i < candles.size(); ++i) {
      QN2::QnCandleData& c = candles[i];
      c.time = kStart + 60 * static_cast<int32_t>(i);
      c.open = price;
      price += (static_cast<int>(random() % 9) - 4) * 0.25;
      c.close = price;
      c.high = std::max(c.open, c.close) + 0.5;
      c.low = std::min(c.open, c.close) - 0.5;
      c.volume = 10;
    }
    series->SetData(candles.data(), static_cast<int>(candles.size()));
    for (int k = 0; k < trades; ++k) {
      const QN2::QnCandleData& in = candles[2 * k];
      const QN2::QnCandleData& out = candles[2 * k + 1];
      const bool isLong = k % 2 == 0;
      QN2::TradeLog t;
      t.entry = Signal(isLong ? 0 : 2, in.open, in.time, 0, 2 * k);
      t.exit = Signal(isLong ? 1 : 3, out.close, out.time, 7, 2 * k + 1);
      t.profit = (isLong ? 1 : -1) * (out.close - in.open);
      run.tradeLogs.push_back(t);
      run.systemSignals.push_back(t.entry);
      run.systemSignals.push_back(t.exit);
    }
    run.prop.maxBarsBack = 0;
    input = std::make_unique<CReportInput>(nullptr, manager.NewStrategy(), series, &run);
  }

  static QN2::_QN_SYSTEM_SIGNAL Signal(int kind, double price, int32_t time, int code, int seq) {
    QN2::_QN_SYSTEM_SIGNAL s;
    s.bar = seq;
    s.orderType = kind;
    s.price = price;
    s.barTime = time;
    s.shares = 1;
    s.fillPosition = code;
    s.seqNo = seq;
    return s;
  }
};

// Page faults of the process so far: memory that a build takes anew from
// the kernel (after the heap gave it back) costs a fault per page.
long PageFaults() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

void BM_ModelAndStatistics(benchmark::State& state) {
  static Run run;
  const long faults = PageFaults();
  for (auto _ : state) {
    CReportModel model(nullptr, run.input.get());
    CReportStatistics stats(run.input.get(), &model);
    stats.Compute();
    benchmark::DoNotOptimize(stats.m_dAverageProfit);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(PageFaults() - faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModelAndStatistics)->Unit(benchmark::kMillisecond);

// The statistics alone, over one model of the run.
void BM_Statistics(benchmark::State& state) {
  static Run run;
  static CReportModel model(nullptr, run.input.get());
  for (auto _ : state) {
    CReportStatistics stats(run.input.get(), &model);
    stats.Compute();
    benchmark::DoNotOptimize(stats.m_dAverageProfit);
  }
  state.SetItemsProcessed(state.iterations() * kTrades);
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMicrosecond);

// The trade list page's sheet filled for a run of 5,147 trades: 10,296
// rows of ten cells, laid out once when full.
void BM_TradeListSheet(benchmark::State& state) {
  static Run run(5147);
  static CReportModel model(nullptr, run.input.get());
  CWnd window;
  CSpreadSheet sheet;
  CWebBrowser2 browser;  // not made: the page is not shown
  if (!window.CreateEx(0, nullptr, "report", WS_OVERLAPPEDWINDOW, 0, 0, 820, 620, nullptr, nullptr) ||
      !sheet.Create("", WS_CHILD, CRect(0, 0, 800, 600), &window, 3030)) {
    state.SkipWithError("no sheet");
    return;
  }
  CReportPage page(&window, run.input.get(), &model, &sheet, &browser);
  const CString name = rptmsg::Message("MSRD_REPORTMSG_1001");
  for (auto _ : state) benchmark::DoNotOptimize(page.BuildSheet(name));
  state.SetItemsProcessed(state.iterations() * 5147);
  sheet.DestroyWindow();
  window.DestroyWindow();
}
BENCHMARK(BM_TradeListSheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("TZ", "UTC", 1);
  int qtArgc = 1;
  char name[] = "Q2SystemRpt_bench";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  // No message database here: its boxes are dropped.
  platform::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
  const int result = qnbench::RunBenchmarks(argc, argv);
  return result;
}
