// A quote board page of 100 rows, one symbol each, bound through the data
// agent and the scripted test feed, on Qt's offscreen platform:
// - BM_TradesForAHundredSymbols: one trade for each of the 100 symbols
//   through the feed and the agent, the page's trade notices with their
//   cells, trend colours, symbol flashes and DDE pushes.
// Reports the cell updates per second ("cells"); goal: at least 10,000.
#include "QuoteScreen.h"
// Engine headers (through QuoteScreen.h) come before the framework's Qt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchMain.h"
#include "QNLog.h"
#include "QNMainFrame.h"
#include "QNMaster.h"
#include "QNWinIF.h"
#include "QnCommonData.h"
#include "QuoteModel.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qnagent.h"

#include <QApplication>

namespace {

namespace fs = std::filesystem;

constexpr int kSymbols = 100;
constexpr long kTime = 1798329600;

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

std::string Code(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "SYM%03d", i);
  return code;
}

// The board with everything around it, made once for the program.
class Bench {
 public:
  Bench() : home_(fs::temp_directory_path() / ("quote_bench_" + std::to_string(getpid()))) {
    fs::remove_all(home_);
    for (const char* sub : {"data", "user", "agent"}) fs::create_directories(home_ / sub);
    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    FInitMsgDb(QN_HOME_DATA);
    FnSetCommonData(OVPATH_HOME, home_.string());
    FillQuoteTextTable();
    // Flashes and refreshes are timers that never come due while it runs.
    SetQuoteTimerHook({[](CWnd*, UINT_PTR, UINT) {}, [](CWnd*, UINT_PTR) {}});
    init_qn2_qnagent((home_ / "agent").c_str());
    app_ = std::make_unique<CWinApp>("quote_bench");
    app_->m_pDocManager = new CDocManager;
    CQNWinIFManager::Instance()->ProgrameName("OskavinPRO");
    frame_ = new CQNMainFrame;
    frame_->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
    app_->m_pMainWnd = frame_;
    master_ = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    master_->RegisterDataFeed("testfeed.dll", 1);
    master_->Attach("");
    std::string script = "time " + std::to_string(kTime);
    for (int i = 0; i < kSymbols; ++i) script += "\nsymbol " + Code(i) + " 1";
    Play(script);
    master_->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Pump();
    CQNBaseDlg* screen = FCreateWndObject("QTQuote.dll", frame_, 1, nullptr, 1, SW_SHOW);
    board_ = dynamic_cast<CQuoteContainDlg*>(screen);
    if (!board_ || board_->pages.empty()) return;
    page_ = board_->pages[0];
    page_->rows.clear();
    for (int i = 0; i < kSymbols; ++i) {
      page_->rows.push_back(MakeDefaultRow("20261227"));
      page_->rows.back().symbol = Code(i).c_str();
    }
    page_->BuildGrid();
    page_->ReloadSymbols();
    page_->LayoutRows(-1, -1);
    Pump();
    // Every row takes part in the flash and the trend from the first trade on.
    std::string snapshots;
    for (int i = 0; i < kSymbols; ++i)
      snapshots += "snapshot " + Code(i) + " " + std::to_string(kTime) + " 100 101 99 100 1000 100\n";
    Play(snapshots);
  }

  ~Bench() {
    if (board_) {
      board_->DestroyWindow();
      delete board_;
    }
    frame_->DestroyWindow();
    app_->m_pMainWnd = nullptr;
    app_.reset();
    FShutDownMasterLib();
    master_.reset();
    shutdown_qn2_qnagent();
    Pump();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  void Play(const std::string& script) {
    master_->QueryData("TestFeed.Play", script.c_str());
    Pump();
  }

  CQuoteDlg* Page() const { return page_; }

  // The cells one trade writes in a row: the trade and snapshot columns.
  int CellsPerTrade() const {
    int count = 0;
    for (int k : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 35})
      for (const QuoteCellInfo& cell : page_->rows[0].cells)
        if (cell.caption == page_->Kind(k)) ++count;
    return count;
  }

 private:
  fs::path home_;
  std::unique_ptr<CWinApp> app_;
  CQNMainFrame* frame_ = nullptr;
  std::unique_ptr<QN2::QnPortWin> master_;
  CQuoteContainDlg* board_ = nullptr;
  CQuoteDlg* page_ = nullptr;
};

std::unique_ptr<Bench> g_bench;

Bench& Shared() {
  if (!g_bench) g_bench = std::make_unique<Bench>();
  return *g_bench;
}

void BM_TradesForAHundredSymbols(benchmark::State& state) {
  Bench& bench = Shared();
  if (!bench.Page()) {
    state.SkipWithError("the board did not open");
    return;
  }
  // Scripts of prices going up and down, prepared outside the timing.
  std::string scripts[2];
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < kSymbols; ++i)
      scripts[s] += "trade " + Code(i) + " " + std::to_string(kTime + 60) + (s ? " 99.5 3\n" : " 100.5 2\n");
  long round = 0;
  for (auto _ : state) bench.Play(scripts[round++ % 2]);
  const double cells = double(round) * kSymbols * bench.CellsPerTrade();
  state.counters["cells"] = benchmark::Counter(cells, benchmark::Counter::kIsRate);
  state.counters["cells_per_trade"] = bench.CellsPerTrade();
}
BENCHMARK(BM_TradesForAHundredSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("TZ", "Asia/Tokyo", 1);
  int qtArgc = 1;
  char name[] = "QTQuote_bench";
  char* qtArgv[] = {name, nullptr};
  auto* application = new QApplication(qtArgc, qtArgv);
  const int result = qnbench::RunBenchmarks(argc, argv);
  // The board goes before the application that shows it.
  g_bench.reset();
  delete application;
  return result;
}
