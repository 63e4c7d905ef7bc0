// BM_BoardsUnderABurst: the shipped rate list (scr\FXF4120.zsx) with 30
// pairs and the rates panel board (scr\FXF4110.zsx) at 5 x 5, opened and
// shown offscreen on the engine with the board and order modules beside
// it; the stand-in data server answers the list, the snapshots and the
// registrations. Then 1,000 real-time rate records (7462, the push of
// 7452), each handed to the data manager under its pair's registration as
// the session hands them (one serves both boards), each followed by the boards' events and
// repaint. Reports the UI-thread time of the 1,000 updates (ms_per_1000,
// the median of the bursts, and the best burst; cpu_ms_per_1000, the
// thread's own processor time, median; goal at most 250: 1,000 updates a
// second leave the UI three quarters idle), the time per update
// (p50, p99 in microseconds, over every burst) and the age of the newest
// rate on screen when a burst ends (from its record to its text on both
// boards; median). Run pinned to one core (taskset -c N) on a shared machine.
// Run: build/bin/scrboard_bench (temporary registry store and program folder);
// QN_BOARD_PICTURES=<folder> keeps the boards' pictures after the bursts.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchScreens.h"
#include "BoardBench.h"
#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"
#include "platform/com/oleinplace.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_shm/ZBShm.h"

namespace fs = std::filesystem;

namespace {

using boardbench::Hex;
using boardbench::KeysOf;
using boardbench::Pump;
using boardbench::Screen;

constexpr int kPairs = 30;
constexpr int kPanels = 25;
constexpr int kUpdates = 1000;
constexpr LONG kFirstKey = 1000;

using Clock = std::chrono::steady_clock;

using boardbench::Put64;

std::string PairName(int i) { return boardbench::MadeUpPair('P', i); }

// A 7452-layout record: pair at 1, decimals at 17, ask at 32, bid at 98.
std::string RateRecord(const std::string& pair, int64_t bid) {
  std::string r(140, '\0');
  r[0] = '3';
  r.replace(1, pair.size(), pair);
  r[17] = '3';
  Put64(r, 32, bid + 3);
  Put64(r, 98, bid);
  return r;
}

// The rate list reply: a 4-digit count and a 100-byte row per pair.
std::string RateList() {
  char head[8];
  std::snprintf(head, sizeof head, "%04d", kPairs);
  std::string body(head, 4);
  for (int i = 0; i < kPairs; ++i) {
    std::string row(100, '\0');
    row[0] = '3';
    row.replace(1, 7, PairName(i));
    row[11] = '3';
    for (size_t at = 12; at <= 68; at += 8) Put64(row, at, 156000 + i);
    body += row;
  }
  return body;
}

// The UI thread's own processor time: what the burst cost it, whatever
// else the shared machine ran meanwhile.
double ThreadCpuMillis() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_BoardsUnderABurst(benchmark::State& state) {
  benchscreens::Home home("scrboard_bench");
  const fs::path& root = home.root;
  {
    std::error_code ignored;
    fs::create_symlink(fs::path(home.bin) / "libscrboard.so", root / "libscrboard.so", ignored);
  }
  for (int i = 0; i < kPairs; ++i) benchscreens::AddSymbol(PairName(i).c_str(), '3');
  std::string snapshot(240, '\0');
  snapshot[0] = '3';
  snapshot.replace(1, 7, "ISSUE01");
  const std::string script =
      "reply 2720 " + Hex(RateList()) + "\nreply 7452 " + Hex(RateRecord("P00/JPY", 156000)) + "\n";
  auto setScript = reinterpret_cast<void (*)(const char*)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_SetScript"));
  if (setScript) setScript(script.c_str());

  CUXMngData* manager = benchscreens::Connect(kFirstKey);
  IUXMngFrame* frames = ux::FrameManager();
  {
    Screen list(frames, root / "scr/FXF4120.zsx");
    Screen board(frames, root / "scr/FXF4110.zsx");
    // The list and its registrations, the panels' snapshots (answered here,
    // as the session hands them to their linkers) and their registrations.
    unsigned char snapshotHeader[76] = {};
    const int32_t snapshotCode = 2704;
    std::memcpy(snapshotHeader + 8, &snapshotCode, 4);
    BSTR snapshotWide = SysAllocStringSjis("2704");
    char answered[] = "";
    std::map<LONG, bool> snapshots;
    std::map<std::string, std::vector<LONG>> keys;
    for (int i = 0; i < 2000; ++i) {
      Pump();
      for (auto& [pair, list] : KeysOf("2704"))
        for (LONG key : list)
          if (!snapshots[key]) {
            snapshots[key] = true;
            manager->OnResponseData(snapshotWide, snapshotHeader, reinterpret_cast<unsigned char*>(snapshot.data()), 240,
                                    key, 1, 0, answered);
          }
      keys = KeysOf("7452");
      size_t registered = 0;
      for (auto& [pair, k] : keys) registered += k.size();
      // A pair's rates are registered once for both boards: the data
      // manager hands each record to every linker of the registration.
      if (registered >= static_cast<size_t>(kPairs) && snapshots.size() >= static_cast<size_t>(kPanels)) break;
      usleep(1000);
    }
    SysFreeString(snapshotWide);
    IUXControl* firstPanel = nullptr;
    if (IUXControl* table = benchscreens::Named(board.root, "tblPanel")) {
      IUXCtlTable* cells = nullptr;
      table->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&cells));
      IUnknown* cell = nullptr;
      if (cells && cells->GetCell(0, 0, &cell) == S_OK && cell) {
        IUXControl* control = nullptr;
        cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
        cell->Release();
        // The panel is the cell's first child; its buy button shows the ask.
        if (control) {
          IUXContainer* holder = nullptr;
          control->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&holder));
          control->Release();
          IEnumUnknown* objects = nullptr;
          if (holder && holder->EnumObjects(0, &objects) == S_OK && objects) {
            IUnknown* first = nullptr;
            if (objects->Next(1, &first, nullptr) == S_OK && first) {
              IOleControlSite* site = nullptr;
              if (first->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)) == S_OK && site) {
                IDispatch* extended = nullptr;
                if (site->GetExtendedControl(&extended) == S_OK && extended) {
                  if (extended->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&firstPanel)) == S_OK)
                    firstPanel->Release();
                  extended->Release();
                }
                site->Release();
              }
              first->Release();
            }
            objects->Release();
          }
          if (holder) holder->Release();
        }
      }
      if (cells) cells->Release();
    }
    IUXControl* buy = benchscreens::Named(firstPanel, "ctlBuyVal");
    size_t registered = 0;
    for (int i = 0; i < kPanels; ++i) registered += !keys[PairName(i)].empty();
    if (!list.widget || !board.widget || !buy || registered < static_cast<size_t>(kPanels)) {
      state.SkipWithError("the boards did not open with their registrations");
    } else {
      unsigned char header[76] = {};
      const int32_t rateCode = 7462;
      std::memcpy(header + 8, &rateCode, 4);
      BSTR code = SysAllocStringSjis("7462");
      char done[] = "";
      std::vector<double> micros, bursts, cpu, ages;
      long missed = 0;
      int64_t bid = 156000;
      for (auto _ : state) {
        const auto burst = Clock::now();
        const double cpuStart = ThreadCpuMillis();
        for (int i = 0; i < kUpdates; ++i) {
          const std::string pair = PairName(i % kPanels);
          bid += (i % 2) ? 7 : -5;
          std::string record = RateRecord(pair, bid);
          const auto start = Clock::now();
          for (LONG key : keys[pair])
            manager->OnResponseData(code, header, reinterpret_cast<unsigned char*>(record.data()), 140, key, 1, 0, done);
          Pump();
          micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        bursts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - burst).count());
        cpu.push_back(ThreadCpuMillis() - cpuStart);
        // The newest rate: the last update of the first panel's pair.
        const std::string pair = PairName(0);
        bid += 11;
        std::string record = RateRecord(pair, bid);
        const auto start = Clock::now();
        for (LONG key : keys[pair])
          manager->OnResponseData(code, header, reinterpret_cast<unsigned char*>(record.data()), 140, key, 1, 0, done);
        Pump();
        char expected[32];
        std::snprintf(expected, sizeof expected, "%lld.%03lld", static_cast<long long>((bid + 3) / 1000),
                      static_cast<long long>((bid + 3) % 1000));
        ages.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        missed += benchscreens::TextOf(buy) != expected;
      }
      SysFreeString(code);
      // The boards as the bursts left them, for comparing pictures between
      // builds: QN_BOARD_PICTURES names the folder.
      if (const char* folder = std::getenv("QN_BOARD_PICTURES")) {
        list.widget->grab().toImage().save(QString::fromStdString((fs::path(folder) / "scrboard_4120.png").string()));
        board.widget->grab().toImage().save(QString::fromStdString((fs::path(folder) / "scrboard_4110.png").string()));
      }
      // Medians over the bursts: the machine is shared, and a burst that
      // another program's work slowed says nothing of the boards.
      auto at = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
      };
      state.counters["ms_per_1000"] = at(bursts, 0.50);
      state.counters["ms_per_1000_best"] = at(bursts, 0.0);
      state.counters["cpu_ms_per_1000"] = at(cpu, 0.50);
      state.counters["p50_us"] = at(micros, 0.50);
      state.counters["p99_us"] = at(micros, 0.99);
      state.counters["newest_rate_age_us"] = at(ages, 0.50);
      state.counters["rates_not_shown"] = static_cast<double>(missed);
      state.SetItemsProcessed(state.iterations() * kUpdates);
      if (missed) state.SkipWithError("the newest rate did not reach the panel");
    }
  }
  frames->Release();
  manager->Release();
}
BENCHMARK(BM_BoardsUnderABurst)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
