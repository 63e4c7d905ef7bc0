// BM_OpenScreen: a dialog of 300 controls (150 cells, 150 buttons) read
// from its file, built, shown and painted once, then closed; goal under
// 100 ms. Run headless: QT_QPA_PLATFORM=offscreen build/bin/zb_eng_bench
// (the registry store and the program folder are temporary ones).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchMain.h"
#include "platform/loader.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// The benchmark body has no setup of its own. main builds a temporary program folder, writes the
// generated dialog into it and leaves the frame manager and the dialog's path in these two
// globals, so both must be set before RunBenchmarks starts. Each iteration takes the screen from
// CreateFrame through a grab to EndDialogEx, so reading, painting and closing are all timed.
IUXMngFrame* g_frames = nullptr;
std::string g_screen;

std::string ScreenText() {
  std::string text = "<dialog name=\"big\" width=\"1000\" height=\"620\">\n";
  for (int i = 0; i < 300; ++i) {
    // Ten columns by thirty rows: i = 57 lands in column 7, row 5, at x = 696, y = 110. The last
    // control, i = 299, ends at x = 986 and y = 608, inside the 1000 by 620 dialog.
    const int x = 10 + (i % 10) * 98, y = 10 + (i / 10) * 20;
    const char* tag = i % 2 ? "button" : "cell";
    text += "  <" + std::string(tag) + " name=\"c" + std::to_string(i) + "\" left=\"" + std::to_string(x) +
            "\" top=\"" + std::to_string(y) + "\" width=\"94\" height=\"18\" text=\"" + std::to_string(i * 1.25) +
            "\"/>\n";
  }
  return text + "</dialog>\n";
}

void BM_OpenScreen(benchmark::State& state) {
  BSTR path = SysAllocStringSjis(g_screen);
  for (auto _ : state) {
    IUnknown* screen = nullptr;
    g_frames->CreateFrame(nullptr, path, &screen);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) benchmark::DoNotOptimize(w->grab().toImage().bits());
    // EndDialogEx stays inside the timed loop and keeps one iteration's dialog from being open,
    // and grabbed again, in the next. The queried interface and screen are separate references,
    // each released.
    IUXWndDialog* dialog = nullptr;
    if (screen && screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog)) == S_OK) {
      dialog->EndDialogEx(IDCANCEL);
      dialog->Release();
    }
    if (screen) screen->Release();
  }
  SysFreeString(path);
}
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = fs::temp_directory_path() / ("zb_eng_bench_" + std::to_string(::getpid()));
  fs::create_directories(root);
  fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(root / "big.zsx") << ScreenText();
  g_screen = (root / "big.zsx").string();
  const std::string store = (root / "registry").string();
  // The store and the module folder are set before DllRegisterServer, so registration already
  // works with the temporary ones.
  setenv("QN_REGISTRY_FILE", store.c_str(), 1);
  platform::SetModuleFolder(root.string());
  QApplication app(argc, argv);
  int status = 0;
  if (DllRegisterServer() == S_OK &&
      CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&g_frames)) == S_OK) {
    status = qnbench::RunBenchmarks(argc, argv);
    g_frames->Release();
  } else {
    status = 1;
  }
  fs::remove_all(root);
  return status;
}
