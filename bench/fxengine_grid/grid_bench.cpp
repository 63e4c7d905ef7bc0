// BM_RateBoardUpdates: a grid of 40 visible rows over a record set of 200
// rates keyed by pair; 1,000 replies each update one rate in place (spread
// over all 200) and the screen repaints what changed before the next one;
// goal under 200 ms, so a board keeps up with 1,000 rate updates a second
// on a fifth of the UI thread. Run headless:
// QT_QPA_PLATFORM=offscreen build/bin/zb_eng_grid_bench (the registry store
// and the program folder are temporary ones).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchMain.h"
#include "CtlGrid.h"
#include "DataRecordset.h"
#include "MngData.h"
#include "WndDialog.h"
#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace fs = std::filesystem;

namespace {

// The benchmark opens a generated board from a temporary program folder, finds its record set and
// grid by name, and fills and paints it once before the clock starts. Each timed update writes a
// record into the record set's pending buffer between the pre-update and post-update calls, then
// has the window painted at once. Afterwards the row count shows whether rows were replaced rather
// than added, and the first row's bid shows whether the grid followed. main supplies the
// QApplication that the widgets need.
constexpr int kRates = 200;
constexpr int kUpdates = 1000;
constexpr int kRecord = 32;  // pair, bid, ask, change: 8 bytes each

// The sizes give the 40 visible rows: the grid's 824 less the head's 22 leaves 802, which holds 40
// rows of 20. Four columns of 90 fill the 360 width of head and body. Each body cell's data-idx
// picks the record field of the same number.
std::string ScreenText() {
  std::string body;
  for (int c = 0; c < 4; ++c)
    body += "<item cell=\"0," + std::to_string(c) + "\" data-idx=\"" + std::to_string(c) + "\" width=\"90\"/>";
  return R"(<dialog name="board" width="400" height="860">
  <datarecordset name="rates" update-field="0"><item type="char" len="8"/><item type="char" len="8"/>
    <item type="char" len="8"/><item type="char" len="8"/></datarecordset>
  <grid name="grid" left="10" top="10" width="362" height="824" recordset="rates" style="NCS_VSCROLL">
    <head width="360" height="22" row="1" col="4">
      <item cell="0,0" text="Pair" gdi="grid_head"/><item cell="0,1" text="Bid" gdi="grid_head"/>
      <item cell="0,2" text="Ask" gdi="grid_head"/><item cell="0,3" text="Change" gdi="grid_head"/></head>
    <body width="360" height="20" row="1" col="4">)" +
         body + R"(</body>
  </grid>
</dialog>
)";
}

// Field 2 starts at byte 16. The field is cleared first so that a shorter text leaves nothing of a
// longer one behind; a text of eight characters or more fills it with no terminator, while
// "100.000" leaves one zero byte.
void Put(unsigned char* record, int field, const char* text) {
  std::memset(record + field * 8, 0, 8);
  std::memcpy(record + field * 8, text, std::min<size_t>(std::strlen(text), 8));
}

void BM_RateBoardUpdates(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("zb_eng_grid_bench_" + std::to_string(::getpid()));
  fs::create_directories(root);
  fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(root / "board.zsx") << ScreenText();
  const std::string bin = platform::ModuleFolder();
  std::error_code ignored;
  fs::create_symlink(fs::path(bin) / "libtestdatasvr.so", root / "libtestdatasvr.so", ignored);
  setenv("QN_REGISTRY_FILE", (root / "registry").c_str(), 1);
  // Follows the copy, the link and the store's variable, so that registration and LoadDLL below
  // find the temporary folder complete.
  platform::SetModuleFolder(root.string());
  DllRegisterServer();
  auto* manager = static_cast<CUXMngData*>(ux::DataManager());
  manager->LoadDLL("testdatasvr");
  ux::BindTraceFunction(nullptr);  // no log file in the timing

  IUXMngFrame* frames = ux::FrameManager();
  BSTR path = SysAllocStringSjis((root / "board.zsx").string());
  IUnknown* screen = nullptr;
  frames->CreateFrame(nullptr, path, &screen);
  SysFreeString(path);
  IUXWndDialog* dialog = nullptr;
  if (screen) screen->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
  // From here a failed step leaves a null that the next steps pass over, so the single check on
  // rates and grid catches a screen that did not open, a missing control or one of another type.
  auto* host = dialog ? static_cast<CUXWndDialog*>(dialog) : nullptr;
  IUnknown* found = nullptr;
  BSTR name = SysAllocStringSjis("rates");
  if (host) host->GetCtrl(name, &found);
  SysFreeString(name);
  auto* rates = found ? dynamic_cast<CUXDataRecordset*>(ux::NodeOf(found)) : nullptr;
  name = SysAllocStringSjis("grid");
  IUnknown* gridFound = nullptr;
  if (host) host->GetCtrl(name, &gridFound);
  SysFreeString(name);
  auto* grid = gridFound ? dynamic_cast<CUXCtlGrid*>(ux::NodeOf(gridFound)) : nullptr;
  if (!rates || !grid) {
    state.SkipWithError("the board did not open");
    return;
  }
  // The board filled once: 200 pairs.
  unsigned char record[kRecord];
  char text[16];
  for (int i = 0; i < kRates; ++i) {
    std::snprintf(text, sizeof text, "PR%03d", i);
    Put(record, 0, text);
    Put(record, 1, "100.000");
    Put(record, 2, "100.020");
    Put(record, 3, "+0.00");
    rates->AddRecord(record, kRecord);
  }
  rates->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
  HWND window = host->HostWindow();
  QWidget* widget = CWnd::FromHandle(window)->GetWidget();
  // Paints the filled board now, so that the first full paint is not charged to the timed updates.
  widget->repaint();
  LONG link = 1, values = 1;
  // Runs on across iterations, so each one goes on with new prices instead of replaying the first.
  // Five iterations make 5,000 ticks, 25 for each pair.
  long tick = 0;
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i, ++tick) {
      // A reply for one pair: the keyed record set replaces its row in place.
      rates->OnPreUpdateData(UT_DATASET, record, 1, 1);
      // Fetched anew after each pre-update call, and filled before the post-update call that takes
      // the record in. The pair's name is written along with the prices because it is the key that
      // selects the row.
      unsigned char* pending = rates->Buffer();
      std::snprintf(text, sizeof text, "PR%03d", static_cast<int>(tick % kRates));
      Put(pending, 0, text);
      std::snprintf(text, sizeof text, "%.3f", 100.0 + (tick % 997) * 0.001);
      // The remainder by 997 shares no factor with the 200 pairs, so a pair's price moves at each
      // of its turns: PR000 gets 100.000 at tick 0, 100.200 at tick 200 and 100.003 at tick 1000.
      Put(pending, 1, text);
      std::snprintf(text, sizeof text, "%.3f", 100.02 + (tick % 997) * 0.001);
      Put(pending, 2, text);
      // With an even number of pairs, each pair meets only even or only odd ticks, so its sign
      // stays the same: PR000 always gets "-0.01". After a pair's first turn, only its bid and ask
      // bring new text.
      Put(pending, 3, tick % 2 ? "+0.01" : "-0.01");
      rates->OnPostUpdateData(UT_DATASET, record, 1, 1, &link, &values);
      ::UpdateWindow(window);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
  LONG count = 0;
  rates->get_RecordCount(&count);
  state.counters["rows"] = count;
  state.counters["row_tables"] = static_cast<double>(grid->RowTableCount());
  state.counters["shown"] = widget->isVisible() ? 1 : 0;
  // A key that failed to match would leave more than the 200 rows filled in above.
  if (count != kRates) state.SkipWithError("an update added a row instead of replacing one");
  // The first row shows its pair's last reply.
  IUnknown* cell = nullptr;
  BSTR shown = nullptr;
  // Column 1 is the bid. GetCell hands over a reference, released once the text has been read.
  if (grid->RowTable(0) && grid->RowTable(0)->GetCell(0, 1, &cell) == S_OK && cell) {
    if (ux::ControlNode* node = ux::NodeOf(cell)) node->Control()->get_Text(&shown);
    cell->Release();
  }
  // "100.000" is the bid from the fill. The last tick for PR000 in five iterations is 4800, which
  // gives 100.812, so finding the old text means the grid's first row missed the updates.
  if (SjisFromBSTR(shown) == "100.000") state.SkipWithError("the rows did not follow the updates");
  SysFreeString(shown);

  gridFound->Release();
  found->Release();
  dialog->EndDialogEx(IDCANCEL);
  dialog->Release();
  screen->Release();
  frames->Release();
  manager->Release();
  // Put back before the temporary folder is deleted, so the module folder does not point at a path
  // that is gone.
  platform::SetModuleFolder(bin);
  fs::remove_all(root);
}
// One iteration is 1,000 updates, so the reported milliseconds compare directly with the goal: 200
// ms leaves 0.2 ms for an update and its repaint.
BENCHMARK(BM_RateBoardUpdates)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before any widget exists, and it has to outlive the screens
  // the benchmark opens and closes.
  QApplication app(argc, argv);
  const int result = qnbench::RunBenchmarks(argc, argv);
  return result;
}
