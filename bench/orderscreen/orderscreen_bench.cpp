// BM_RatesToRedrawnTab: the shipped new order screen (scr\FXF2110.zsx)
// opened offscreen on the engine with the order modules beside it, its rate
// registrations answered by the stand-in data server; then, per update, one
// real-time rate record of the screen's symbol and ten of other symbols are
// handed to the data manager as the session hands them (the registration's
// key), and the screen's events are run until the tab is redrawn. Reports
// the time from the record of the screen's symbol to the redrawn tab (p50,
// p99, max, in microseconds) and how often posted work was still waiting
// after an update (queue_backlog); goal p99 under 1 ms and no backlog.
// Run: build/bin/scrorder_bench (temporary registry store and program folder).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineHelpers.h"
#include "MngData.h"
#include "platform/loader.h"
#include "platform/win.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOthersPerUpdate = 10;
constexpr int kUpdates = 2000;
constexpr LONG kFirstKey = 1000;  // the screen's requests take the keys after it

IUXControl* Named(IUXControl* scope, const char* name) {
  if (!scope) return nullptr;
  BSTR wide = SysAllocStringSjis(name);
  IUnknown* found = nullptr;
  scope->GetCtrl(wide, &found);
  SysFreeString(wide);
  IUXControl* control = nullptr;
  if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  if (found) found->Release();
  if (control) control->Release();  // the screen holds it
  return control;
}

std::string TextOf(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

void AddSymbol(const char* code, char decimals) {
  std::vector<_ST_FXCODE>* master = nullptr;
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtr(&master);
  Get_VxCodePtrEx(&shown);
  _ST_FXCODE r{};
  r.szMarketDivision[0] = '3';
  std::strncpy(r.szCode, code, sizeof r.szCode - 1);
  std::strncpy(r.szDisplayName, code, sizeof r.szDisplayName - 1);
  std::memcpy(r.szTradeUnit, "00010000", 8);
  r.szDecPoint[0] = decimals;
  r.szPrcUnit[0] = '1';
  master->push_back(r);
  shown->push_back(r);
}

// A 7452-layout record: symbol at 1, decimals at 17, ask at 32, bid at 98.
std::vector<unsigned char> RateRecord(const char* symbol, int64_t bid) {
  std::vector<unsigned char> r(140, 0);
  r[0] = '3';
  std::memcpy(r.data() + 1, symbol, std::strlen(symbol));
  r[17] = '3';
  const int64_t ask = bid + 3;
  std::memcpy(r.data() + 32, &ask, 8);
  std::memcpy(r.data() + 98, &bid, 8);
  return r;
}

// The key of the last request of `code` that the stand-in server took.
LONG LastKeyOf(const char* code) {
  auto journal = reinterpret_cast<int (*)(char*, int)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_Journal"));
  std::vector<char> lines(1 << 16, 0);
  if (journal) journal(lines.data(), static_cast<int>(lines.size()) - 1);
  const std::string prefix = std::string(code) + " ";
  LONG key = 0;
  for (const char* at = lines.data(); (at = std::strstr(at, prefix.c_str())) != nullptr; at += prefix.size())
    if (at == lines.data() || at[-1] == '\n') key = std::atol(at + prefix.size());
  return key;
}

bool QueueWaiting() {
  pollfd p{platform::ThreadQueueWakeFd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

void BM_RatesToRedrawnTab(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("scrorder_bench_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(QN_FX_HOME, root, fs::copy_options::recursive);
  setenv("QN_REGISTRY_FILE", (root / "registry").c_str(), 1);
  const std::string bin = platform::ModuleFolder();
  for (const char* name : {"libtestdatasvr.so", "libscrorder.so", "libzb_ctl.so", "libscrinfo.so", "libzb_xctl.so"}) {
    std::error_code ignored;
    fs::create_symlink(fs::path(bin) / name, root / name, ignored);
  }
  platform::SetModuleFolder(root.string());
  DllRegisterServer();
  platform::ModuleHandle order = platform::LoadModule("zb_xctl.dll");
  if (auto reg = order ? reinterpret_cast<HRESULT (*)()>(platform::FindExport(order, "DllRegisterServer")) : nullptr)
    reg();
  AddSymbol("USD/JPY", '3');
  const char* others[kOthersPerUpdate] = {"EUR/JPY", "GBP/JPY", "AUD/JPY", "EUR/USD", "GBP/USD",
                                          "NZD/JPY", "CAD/JPY", "CHF/JPY", "ZAR/JPY", "EUR/GBP"};
  for (const char* other : others) AddSymbol(other, '3');
  _TRADE_OPT options{};
  std::memcpy(options.szMarket, "3", 1);
  std::memcpy(options.szSymbol, "USD/JPY", 7);
  std::memcpy(options.szAmount, "10000", 5);
  std::memcpy(options.szCFM, "1", 1);
  Set_TradeOption(&options);

  auto* manager = static_cast<CUXMngData*>(ux::DataManager());
  manager->LoadDLL("testdatasvr");
  manager->Connect();
  ux::BindTraceFunction(nullptr);  // no log file in the timing
  CUXMngData::SetLastDataKey(kFirstKey);

  IUXMngFrame* frames = ux::FrameManager();
  BSTR path = SysAllocStringSjis((root / "scr/FXF2110.zsx").string());
  IUnknown* object = nullptr;
  frames->CreateFrame(nullptr, path, &object);
  SysFreeString(path);
  IUXControl* screen = nullptr;
  if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
  IUXWndDialog* dialog = nullptr;
  if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
  if (object) object->Release();
  IUXControl* sell = Named(Named(screen, "odrStrm"), "btn_Sell");
  if (!screen || !sell) {
    state.SkipWithError("the order screen did not open");
    return;
  }
  // The streaming tab is the one shown.
  if (IUXControl* tabs = Named(screen, "tabMain")) {
    IUXCtlTab* tab = nullptr;
    tabs->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab));
    if (tab) tab->put_Selected(3), tab->Release();
  }
  QCoreApplication::processEvents();

  // The snapshot that gives the screen its symbol's price record, as its linker receives it.
  unsigned char header[76] = {};
  const int32_t snapshotCode = 2704;
  std::memcpy(header + 8, &snapshotCode, 4);
  std::vector<unsigned char> snapshot(240, 0);
  snapshot[0] = '3';
  std::memcpy(snapshot.data() + 1, "USD/JPY", 7);
  const int64_t first = 156000, firstAsk = 156003;
  std::memcpy(snapshot.data() + 136, &firstAsk, 8);
  std::memcpy(snapshot.data() + 202, &first, 8);
  BSTR snapshotWide = SysAllocStringSjis("2704");
  char done[] = "";
  manager->OnResponseData(snapshotWide, header, snapshot.data(), 240, LastKeyOf("2704"), 1, 0, done);
  SysFreeString(snapshotWide);
  platform::PumpThreadMessages();
  QCoreApplication::processEvents();

  const LONG rateKey = LastKeyOf("7452");  // the screen's rate registration
  const int32_t rateCode = 7462;
  std::memcpy(header + 8, &rateCode, 4);
  BSTR code = SysAllocStringSjis("7462");
  std::vector<std::vector<unsigned char>> otherRecords;
  for (const char* other : others) otherRecords.push_back(RateRecord(other, 163000));
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(kUpdates) * 4);
  long backlog = 0, missed = 0;
  int64_t bid = first;
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      bid += (i % 2) ? 7 : -5;
      std::vector<unsigned char> own = RateRecord("USD/JPY", bid);
      for (auto& other : otherRecords)
        manager->OnResponseData(code, header, other.data(), 140, rateKey, 1, 0, done);
      const auto start = std::chrono::steady_clock::now();
      manager->OnResponseData(code, header, own.data(), 140, rateKey, 1, 0, done);
      platform::PumpThreadMessages();
      QCoreApplication::processEvents();
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      char expected[32];
      std::snprintf(expected, sizeof expected, "%lld.%03lld", static_cast<long long>(bid / 1000),
                    static_cast<long long>(bid % 1000));
      missed += TextOf(sell) != expected;
      backlog += QueueWaiting();
    }
  }
  SysFreeString(code);
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros.empty() ? 0.0 : micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["queue_backlog"] = static_cast<double>(backlog);
  state.counters["updates_not_shown"] = static_cast<double>(missed);
  state.SetItemsProcessed(state.iterations() * kUpdates * (kOthersPerUpdate + 1));
  if (missed) state.SkipWithError("a rate of the screen's symbol did not reach its button");

  if (dialog) dialog->EndDialogEx(IDCANCEL), dialog->Release();
  if (screen) screen->Release();
  frames->Release();
  manager->Release();
  platform::SetModuleFolder(bin);
  fs::remove_all(root);
}
BENCHMARK(BM_RatesToRedrawnTab)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
