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

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchScreens.h"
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

using benchscreens::AddSymbol;
using benchscreens::LastKeyOf;
using benchscreens::Named;
using benchscreens::QueueWaiting;
using benchscreens::TextOf;

constexpr int kOthersPerUpdate = 10;
constexpr int kUpdates = 2000;
constexpr LONG kFirstKey = 1000;  // the screen's requests take the keys after it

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

void BM_RatesToRedrawnTab(benchmark::State& state) {
  const benchscreens::Home home("scrorder_bench");
  const fs::path& root = home.root;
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

  CUXMngData* manager = benchscreens::Connect(kFirstKey);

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
}
BENCHMARK(BM_RatesToRedrawnTab)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
