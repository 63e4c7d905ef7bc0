// BM_OpenCloseScreens/N (100 and 1000): opens N screens of the test screen library
// through FCreateWndObject, each in an MDI child frame of its own (create
// mode 2) of a main frame with command bars, then closes them all; the
// time per screen is the "per_screen" counter. Run headless:
// QT_QPA_PLATFORM=offscreen build/bin/QNWinIF_bench
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "BenchMain.h"
#include "QNMainFrame.h"
#include "QNWinIF.h"
#include "platform/mfc/app.h"

namespace {

CQNMainFrame* g_main = nullptr;

void BM_OpenCloseScreens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<CQNBaseDlg*> screens;
  screens.reserve(static_cast<size_t>(count));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i)
      screens.push_back(FCreateWndObject("WinIFProbe.dll", g_main, 2, nullptr, 1, SW_SHOW));
    for (CQNBaseDlg* screen : screens)
      if (screen) screen->CloseWindow();
    screens.clear();
    QCoreApplication::processEvents();
  }
  state.counters["per_screen"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenCloseScreens)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  auto app = std::make_unique<CWinApp>("QNWinIF_bench");
  g_main = new CQNMainFrame;
  if (!g_main->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768))) return 1;
  app->m_pMainWnd = g_main;
  g_main->ShowWindow(SW_SHOW);
  const int result = qnbench::RunBenchmarks(argc, argv);
  g_main->DestroyWindow();
  app->m_pMainWnd = nullptr;
  return result;
}
