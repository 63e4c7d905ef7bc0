// A chart screen bound through the data agent and the scripted test feed to
// 100,000 one-minute bars, with a compiled crossover strategy on its chart:
// - BM_BindHistory: from the history notice to the painted chart (the full
//   pass with the back-test, Redraw(1) and the paint); the feed's parsing of
//   its script and the agent's merge are outside the timing;
// - BM_RealtimeTick: one trade through the agent, the bar-update notice,
//   the real-time pass and Redraw(2).
// Goals: binding under 1 s, at most 1 ms per tick.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "CompiledData.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNCacheManager.h"
#include "QNChildFrm.h"
#include "QNDataManager.h"
#include "QNDocTemplate.h"
#include "QNLog.h"
#include "QNMainFrame.h"
#include "QNMaster.h"
#include "QnCommonData.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "qnagent.h"
#include "strevo2.h"

#include <QWidget>

namespace {

namespace fs = std::filesystem;

constexpr int kBars = 100000;
constexpr long kFirst = 1735689600;  // 2025-01-01 00:00 UTC

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

std::string MinuteBars(int count) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * 48);
  char record[96];
  for (int i = 0; i < count; ++i) {
    const double c = 150 + 5 * std::sin(i / 300.0) + 0.01 * (i % 17);
    std::snprintf(record, sizeof record, " %ld:%.3f:%.3f:%.3f:%.3f:10", kFirst + 60L * i, c - 0.01, c + 0.02, c - 0.02,
                  c);
    text += record;
  }
  return text;
}

// The screen with everything around it, made once for the program.
class Bench {
 public:
  Bench() : home_(fs::temp_directory_path() / ("chartscreen_bench_" + std::to_string(getpid()))) {
    fs::remove_all(home_);
    for (const char* sub : {"data/chart", "user/chart", "engine/log", "agent"}) fs::create_directories(home_ / sub);
    AfxWinInit();
    platform::SetModuleFolder(QN_BIN_DIR);
    FInitMsgDb(QN_HOME_DATA);
    FnSetCommonData(OVPATH_HOME, home_.string());
    ::setenv("QN_HOME", home_.c_str(), 1);
    qcchart::AttachModule();
    compiledtest::BuildFormulaDatabases(home_ / "engine");
    init_qn2_strevo2((home_ / "engine").c_str());
    compiledtest::StoredFormula ohlc;
    ohlc.id = "OHLC";
    ohlc.cls = "bid";
    compiledtest::StoreFormula(ohlc);
    compiledtest::StoredFormula cross;
    cross.id = "Crossover";
    cross.cls = "lsi";
    cross.expr = compiledtest::kCrossoverFormula;
    compiledtest::StoreFormula(cross);
    init_qn2_qnagent((home_ / "agent").c_str());
    platform::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
    app_ = std::make_unique<CWinApp>("OskavinPRO");
    frame_ = new CQNMainFrame;
    frame_->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
    app_->m_pMainWnd = frame_;
    master_ = std::make_unique<QN2::QnPortWin>(
        CreateMessageWindow("ChartScreenBench", "master", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }), 1);
    master_->RegisterDataFeed("testfeed.dll", 1);
    master_->Attach("");
    master_->Connect("OskavinPRO", "1.0", "login", "", "", "", "");
    Play("symbol USDJPY 1\nmaster USDJPY 2 USD/JPY_B\nmaster USDJPY 16 1\ntime " + std::to_string(kFirst + 60L * kBars));
    script_ = "history last min" + MinuteBars(kBars);
  }

  void Play(const std::string& script) {
    master_->QueryData("TestFeed.Play", script.c_str());
  }

  // A new screen on a one-minute series, its strategy applied and its
  // history query started.
  CQCChartDlg* OpenScreen() {
    CMapStringToString init;
    init.SetAt("DllNameKey", "QCCHART.DLL");
    init.SetAt("SYMBOL_CODE", "USDJPY");
    init.SetAt("PERIODTYPE", "4");
    init.SetAt("PERIODCOUNT", "1");
    auto* screen = static_cast<CQCChartDlg*>(qcchart::CreateChartScreen(frame_, 1, &init, SW_SHOW));
    screen->MoveWindow(0, 0, 900, 600);
    QN2::Strategy* strategy = screen->Chart()->GetIndiManager()->NewStrategy();
    strategy->Setup({"Crossover"}, "lsi");
    screen->Chart()->SetStrategy(strategy);
    Pump();
    return screen;
  }

  void Close(CQCChartDlg* screen) {
    screen->DestroyWindow();
    delete screen;
    Pump();
  }

  const std::string& Script() const { return script_; }

 private:
  fs::path home_;
  std::unique_ptr<CWinApp> app_;
  CQNMainFrame* frame_ = nullptr;
  std::unique_ptr<QN2::QnPortWin> master_;
  std::string script_;
};

Bench& Shared() {
  static Bench* bench = new Bench;
  return *bench;
}

void BM_BindHistory(benchmark::State& state) {
  Bench& bench = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    CQCChartDlg* screen = bench.OpenScreen();
    bench.Play(bench.Script());  // the feed answers, the agent merges and posts notice 4
    state.ResumeTiming();
    Pump();
    screen->Chart()->UpdateWindow();
    state.PauseTiming();
    benchmark::DoNotOptimize(screen->MainSeries()->GetALength());
    bench.Close(screen);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BindHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RealtimeTick(benchmark::State& state) {
  Bench& bench = Shared();
  CQCChartDlg* screen = bench.OpenScreen();
  bench.Play(bench.Script());
  Pump();
  long t = kFirst + 60L * kBars;
  int i = 0;
  for (auto _ : state) {
    const std::string trade = "trade USDJPY " + std::to_string(t + i) + " " + std::to_string(150 + (i % 7) * 0.01) + " 1";
    bench.Play(trade);
    Pump();
    ++i;
  }
  state.counters["bars"] = screen->MainSeries()->GetALength();
  bench.Close(screen);
}
BENCHMARK(BM_RealtimeTick)->Unit(benchmark::kMicrosecond);

}  // namespace

