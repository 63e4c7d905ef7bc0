// BM_OtcBoardsAtAThousandRatesASecond: the OTC broker's rates list
// (scr\FXOTCF4120.zsx) with 25 symbols and rates board
// (scr\FXOTCF4110.zsx) at 5 x 5, opened and shown offscreen on the engine
// with the broker, board and order modules beside it; the stand-in data
// server answers the list and the registrations, the panels' snapshots
// 2809 are handed to their linkers here as the session hands them. Then
// 1,000 real-time records 7432 (one second at 1,000 a second: record i is
// due i milliseconds after the start), each handed to the data manager
// under its symbol's registration (one serves the list's row and the
// panel) when it is due, followed by the screens' events and repaint.
// Reports per update the time from the record to the repainted panel (p50,
// p99, max in microseconds; goal p99 under 2,000), and the event queue of
// records: how many were due and not yet handled when each was taken
// (backlog_max; backlog_end at the last one; the goal is that it never
// grows, so both stay at most 1), and whether the newest rate reached both
// the panel and the list row.
// Arguments: screens 0 both, 1 the board alone, 2 the list alone.
// Run: build/bin/scrmarket_bench (temporary registry store and program folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchScreens.h"
#include "BoardBench.h"
#include "platform/loader.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"
#include "platform/com/oleinplace.h"
#include "zb_ctl/ChildControls.h"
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

constexpr int kSymbols = 25;
constexpr int kUpdates = 1000;
constexpr auto kSpacing = std::chrono::microseconds(1000);  // 1,000 records a second
constexpr LONG kFirstKey = 1000;
constexpr LONG kRecord = 140;

using Clock = std::chrono::steady_clock;

using boardbench::Put64;

std::string SymbolName(int i) { return boardbench::MadeUpPair('S', i); }

// The OTC market's rate record: division at 0, symbol at 1, decimals at
// 17, buy at 32, the day's change at 44, open, high, low and previous close
// from 64, sell at 98, swap points at 108 and 116.
std::string RateRecord(const std::string& symbol, int64_t bid) {
  std::string r(kRecord, '\0');
  r[0] = '2';
  r.replace(1, symbol.size(), symbol);
  r[17] = '3';
  Put64(r, 32, bid + 5);
  Put64(r, 44, 25);
  Put64(r, 64, bid - 10);
  Put64(r, 72, bid + 40);
  Put64(r, 80, bid - 60);
  Put64(r, 88, bid - 25);
  Put64(r, 98, bid);
  Put64(r, 108, 1500);
  Put64(r, 116, -1750);
  return r;
}

// The list reply 2720 of market 2: a 4-digit count and a 100-byte row per
// symbol (swap points at 84 and 92).
std::string RateList() {
  char head[8];
  std::snprintf(head, sizeof head, "%04d", kSymbols);
  std::string body(head, 4);
  for (int i = 0; i < kSymbols; ++i) {
    std::string row(100, '\0');
    row[0] = '2';
    row.replace(1, 7, SymbolName(i));
    row[11] = '3';
    for (size_t at = 12; at <= 68; at += 8) Put64(row, at, 156000 + i);
    Put64(row, 84, 1500);
    Put64(row, 92, -1750);
    body += row;
  }
  return body;
}

// The snapshot 2809 of one symbol: a count, then from offset 5 the record
// (symbol, decimals at 16, buy at 110, sell at 127).
std::string Snapshot(const std::string& symbol) {
  std::string body(5 + 161, '\0');
  body[0] = 1;
  body.replace(5, symbol.size(), symbol);
  body[5 + 16] = '3';
  Put64(body, 5 + 110, 156005);
  Put64(body, 5 + 127, 156000);
  return body;
}

// The panel in cell (0, 0) of the board's first page.
IUXControl* FirstPanel(IUXControl* board) {
  IUXControl* table = benchscreens::Named(board, "tabPrcBdr");
  IUXCtlTable* cells = nullptr;
  if (!table || table->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&cells)) != S_OK || !cells)
    return nullptr;
  IUnknown* cell = nullptr;
  IUXControl* panel = nullptr;
  if (cells->GetCell(0, 0, &cell) == S_OK && cell) {
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    if (control) {
      panel = GetChildCtrl(control);
      control->Release();
    }
  }
  cells->Release();
  return panel;
}

// The shown price text of a scaled price with 3 decimals.
std::string Price(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(value / 1000),
                static_cast<long long>(value % 1000));
  return text;
}

void BM_OtcBoardsAtAThousandRatesASecond(benchmark::State& state) {
  benchscreens::Home home("scrmarket_bench");
  const fs::path& root = home.root;
  for (const char* module : {"libscrmarket.so", "libscrboard.so"}) {
    std::error_code ignored;
    fs::create_symlink(fs::path(home.bin) / module, root / module, ignored);
  }
  std::vector<_ST_FXCODE>* shown = nullptr;
  Get_VxCodePtrEx(&shown);
  for (int i = 0; i < kSymbols; ++i) {
    benchscreens::AddSymbol(SymbolName(i).c_str(), '3');
    shown->back().szMarketDivision[0] = '2';
  }
  const std::string script = "reply 2720 " + Hex(RateList()) + "\nreply 7432 " + Hex(RateRecord("S00/JPY", 156000)) + "\n";
  auto setScript = reinterpret_cast<void (*)(const char*)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_SetScript"));
  if (setScript) setScript(script.c_str());

  // The data manager's keys go on across runs: this run's come after the
  // last one the server took.
  LONG before = kFirstKey;
  for (const char* code : {"2720", "2809", "7432"})
    for (auto& [symbol, keys] : KeysOf(code))
      for (LONG key : keys) before = std::max(before, key);
  CUXMngData* manager = benchscreens::Connect(before);
  IUXMngFrame* frames = ux::FrameManager();
  {
    // Range 0: both screens; 1: the board alone; 2: the list alone.
    const bool withList = state.range(0) != 1, withBoard = state.range(0) != 2;
    Screen list(frames, root / (withList ? "scr/FXOTCF4120.zsx" : "scr/none.zsx"));
    Screen board(frames, root / (withBoard ? "scr/FXOTCF4110.zsx" : "scr/none.zsx"));
    unsigned char snapshotHeader[76] = {};
    const int32_t snapshotCode = 2809;
    std::memcpy(snapshotHeader + 8, &snapshotCode, 4);
    BSTR snapshotWide = SysAllocStringSjis("2809");
    char answered[] = "";
    std::map<LONG, bool> snapshots;
    std::map<std::string, std::vector<LONG>> keys;
    for (int i = 0; i < 2000; ++i) {
      Pump();
      for (auto& [symbol, asked] : KeysOf("2809", before))
        for (LONG key : asked)
          if (!snapshots[key]) {
            snapshots[key] = true;
            std::string body = Snapshot(symbol);
            manager->OnResponseData(snapshotWide, snapshotHeader, reinterpret_cast<unsigned char*>(body.data()),
                                    static_cast<LONG>(body.size()), key, 1, 0, answered);
          }
      // A symbol's rates are registered once for its list row and its
      // panel: the data manager hands each record to both linkers. The
      // registration outlives the screens of a run (the data manager keeps
      // it for the next screens of the symbol), so a later run's screens
      // are served under the key an earlier run's took: every key the
      // server took for the symbol counts.
      keys = KeysOf("7432");
      if (keys.size() >= static_cast<size_t>(kSymbols) && (!withBoard || snapshots.size() >= static_cast<size_t>(kSymbols)))
        break;
      usleep(1000);
    }
    SysFreeString(snapshotWide);
    IUXControl* buy = benchscreens::Named(FirstPanel(board.root), "ctlBuyVal");
    IUXControl* rows = benchscreens::Named(list.root, "rs_grid");
    IUXDataRecordset* records = nullptr;
    if (rows) rows->QueryInterface(IID_IUXDataRecordset, reinterpret_cast<void**>(&records));
    size_t registered = 0;
    for (int i = 0; i < kSymbols; ++i) registered += !keys[SymbolName(i)].empty();
    if ((withList && (!list.widget || !records)) || (withBoard && (!board.widget || !buy)) ||
        registered < static_cast<size_t>(kSymbols)) {
      const std::string why = std::string("the board and the list did not open with their registrations (list ") +
                              (list.widget ? "shown" : "not shown") + (records ? ", rows" : ", no rows") + "; board " +
                              (board.widget ? "shown" : "not shown") + (buy ? ", panel" : ", no panel") + "; " +
                              std::to_string(registered) + " of " + std::to_string(kSymbols) + " symbols registered)";
      state.SkipWithError(why.c_str());
    } else {
      unsigned char header[76] = {};
      const int32_t rateCode = 7432;
      std::memcpy(header + 8, &rateCode, 4);
      BSTR code = SysAllocStringSjis("7432");
      char done[] = "";
      std::vector<double> micros;
      long backlogMax = 0, backlogEnd = 0, missed = 0;
      for (auto _ : state) {
        int64_t bid = 156000;
        micros.clear();
        backlogMax = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kUpdates; ++i) {
          const auto due = start + i * kSpacing;
          std::this_thread::sleep_until(due);
          // Records due by now and not handled yet (this one included).
          const long dueNow = std::min<long>(kUpdates, (Clock::now() - start) / kSpacing + 1);
          backlogEnd = dueNow - i;
          backlogMax = std::max(backlogMax, backlogEnd);
          const std::string symbol = SymbolName(i % kSymbols);
          bid += (i % 2) ? 7 : -5;
          std::string record = RateRecord(symbol, bid);
          const auto taken = Clock::now();
          for (LONG key : keys[symbol])
            manager->OnResponseData(code, header, reinterpret_cast<unsigned char*>(record.data()), kRecord, key, 1, 0,
                                    done);
          Pump();
          micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - taken).count());
        }
        // The last rate of the first symbol is on its panel and its row.
        const int last = ((kUpdates - 1) / kSymbols) * kSymbols;
        int64_t lastBid = 156000;
        for (int i = 0; i <= last; ++i) lastBid += (i % 2) ? 7 : -5;
        if (withBoard) missed += benchscreens::TextOf(buy) != Price(lastBid + 5);
        bool rowShown = false;
        LONG count = 0;
        if (records) records->get_RecordCount(&count);
        for (LONG r = 0; r < count; ++r) {
          unsigned char* symbolField = nullptr;
          unsigned char* bidText = nullptr;
          LONG n = 0, m = 0;
          if (records->GetData(r, 1, &symbolField, &n) == S_OK && symbolField &&
              std::string(reinterpret_cast<char*>(symbolField), strnlen(reinterpret_cast<char*>(symbolField), n)) ==
                  SymbolName(0) &&
              records->GetData(r, 25, &bidText, &m) == S_OK && bidText)
            rowShown = std::string(reinterpret_cast<char*>(bidText), strnlen(reinterpret_cast<char*>(bidText), m)) ==
                       Price(lastBid);
        }
        if (withList) missed += !rowShown;
      }
      SysFreeString(code);
      if (records) records->Release();
      std::sort(micros.begin(), micros.end());
      auto at = [&](double q) { return micros.empty() ? 0.0 : micros[static_cast<size_t>(q * (micros.size() - 1))]; };
      state.counters["p50_us"] = at(0.50);
      state.counters["p99_us"] = at(0.99);
      state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
      state.counters["backlog_max"] = static_cast<double>(backlogMax);
      state.counters["backlog_end"] = static_cast<double>(backlogEnd);
      state.counters["rates_not_shown"] = static_cast<double>(missed);
      state.SetItemsProcessed(state.iterations() * kUpdates);
      if (missed) state.SkipWithError("the newest rate did not reach the panel and the list");
    }
  }
  frames->Release();
  manager->Release();
}
BENCHMARK(BM_OtcBoardsAtAThousandRatesASecond)
    ->ArgName("screens")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
