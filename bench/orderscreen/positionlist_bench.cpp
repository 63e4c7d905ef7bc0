// BM_RatesToRevaluedPositionList: the shipped position list (scr\FXF2170.zsx)
// opened offscreen on the engine with the order modules beside it, its
// position list answered with 500 positions over 20 pairs (twelve of them
// cross pairs valued through their yen pair), its snapshot of the 20 pairs
// answered and their real-time registrations made; then real-time rate
// records of the pairs in turn, one each millisecond (1,000 a second), are
// handed to the data manager as the session hands them, and the screen's
// events are run until the rows are revalued and redrawn. Reports the time
// from a record to the revalued, redrawn rows (p50, p99, max, in
// microseconds), the updates after which posted work was still waiting
// (queue_backlog), the most updates that ever fell behind their slot
// (queue_most, the queue's length in records, which counts the benchmark
// thread waking late on a loaded machine as well), the most records that
// the handling itself made wait (queued_behind_most: each record arriving
// on its slot and handled in the time measured for it, after the one
// before), the updates handled in more than their slot (over_slot) and
// the updates whose pair's rows did not show the new rate; and prints them
// with their goals: p99 under 5 ms, no record waiting behind another
// (queued_behind_most 0).
// Run: build/bin/scrorder_bench --benchmark_filter=PositionList
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchScreens.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"

// A namespace of its own: the new order screen's benchmark beside it
// has constants and helpers of the same names.
namespace positionlist {

using benchscreens::AddSymbol;
using benchscreens::LastKeyOf;
using benchscreens::Named;
using benchscreens::QueueWaiting;

constexpr int kPositions = 500;
constexpr int kUpdates = 3000;
constexpr auto kSlot = std::chrono::microseconds(1000);  // 1,000 records a second
constexpr LONG kFirstKey = 5000;

struct Pair {
  const char* code;
  int decimals;
  int64_t bid;  // scaled by 10 to the decimals
};
// Eight yen pairs, twelve crosses; every cross's quote currency has its yen pair.
constexpr Pair kPairs[] = {
    {"USD/JPY", 3, 156070}, {"EUR/JPY", 3, 163250}, {"GBP/JPY", 3, 196400}, {"AUD/JPY", 3, 103150},
    {"NZD/JPY", 3, 93120},  {"CAD/JPY", 3, 114030}, {"CHF/JPY", 3, 176600}, {"ZAR/JPY", 3, 8420},
    {"EUR/USD", 5, 104600}, {"GBP/USD", 5, 125840}, {"AUD/USD", 5, 66090},  {"NZD/USD", 5, 59660},
    {"USD/CHF", 5, 88370},  {"USD/CAD", 5, 136870}, {"EUR/GBP", 5, 83120},  {"EUR/AUD", 5, 158270},
    {"GBP/AUD", 5, 190410}, {"EUR/CHF", 5, 92430},  {"GBP/CHF", 5, 111200}, {"AUD/NZD", 5, 110780},
};
constexpr int kPairCount = static_cast<int>(sizeof kPairs / sizeof kPairs[0]);

void Put(std::vector<unsigned char>& r, size_t at, const std::string& text) {
  std::memcpy(r.data() + at, text.data(), text.size());
}

std::string Scaled(int64_t value, int decimals) {
  char text[32];
  long long unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  std::snprintf(text, sizeof text, "%lld.%0*lld", static_cast<long long>(value / unit), decimals,
                static_cast<long long>(value % unit));
  return text;
}

// The 8365 reply: header, total, pages, page, count at 156, positions of
// 266 bytes from 192 (pair, number, market, side, side text, settle
// allowed, quantity, clearable, contract price, swap, date, symbol number).
std::vector<unsigned char> PositionReply() {
  std::vector<unsigned char> r(192 + 266 * static_cast<size_t>(kPositions), 0);
  const std::string count = std::to_string(kPositions);
  Put(r, 138, count), Put(r, 146, "1"), Put(r, 151, "1"), Put(r, 156, count);
  for (int i = 0; i < kPositions; ++i) {
    const size_t at = 192 + 266 * static_cast<size_t>(i);
    const Pair& p = kPairs[i % kPairCount];
    const bool buy = (i / kPairCount) % 2 == 0;
    char number[21];
    std::snprintf(number, sizeof number, "P%09d", i + 1);
    Put(r, at, p.code), Put(r, at + 10, number), Put(r, at + 30, "3"), Put(r, at + 32, buy ? "1" : "2");
    Put(r, at + 33, buy ? "\x94\x83" : "\x94\x84"), Put(r, at + 37, "1");
    const std::string qty = std::to_string(1 + i % 10);
    Put(r, at + 38, qty), Put(r, at + 48, qty);
    Put(r, at + 58, Scaled(p.bid + (i % 7) * 20 - 60, p.decimals));
    Put(r, at + 78, std::to_string(i % 900 - 450)), Put(r, at + 93, "2026/12/31");
  }
  return r;
}

// The 2709 snapshot: a 32-bit count, then an entry of 151 bytes a pair
// (market, pair at 1, decimals at 17, price at 20, ask at 93, bid at 110).
std::vector<unsigned char> Snapshot() {
  std::vector<unsigned char> r(4 + 151 * static_cast<size_t>(kPairCount), 0);
  const int32_t n = kPairCount;
  std::memcpy(r.data(), &n, 4);
  for (int i = 0; i < kPairCount; ++i) {
    unsigned char* e = r.data() + 4 + 151 * static_cast<size_t>(i);
    const Pair& p = kPairs[i];
    e[0] = '3';
    std::memcpy(e + 1, p.code, 7);
    e[17] = static_cast<unsigned char>('0' + p.decimals);
    const int64_t ask = p.bid + 5;
    std::memcpy(e + 20, &p.bid, 8);
    std::memcpy(e + 93, &ask, 8);
    std::memcpy(e + 110, &p.bid, 8);
  }
  return r;
}

// A 7452-layout record: symbol at 1, decimals at 17, ask at 32, bid at 98.
std::vector<unsigned char> RateRecord(const Pair& p, int64_t bid) {
  std::vector<unsigned char> r(140, 0);
  r[0] = '3';
  std::memcpy(r.data() + 1, p.code, 7);
  r[17] = static_cast<unsigned char>('0' + p.decimals);
  const int64_t ask = bid + 5;
  std::memcpy(r.data() + 32, &ask, 8);
  std::memcpy(r.data() + 98, &bid, 8);
  return r;
}

// The reply handed to the data manager as the session hands it, then the
// posted work it makes run.
void Deliver(CUXMngData* manager, const char* code, int32_t number, std::vector<unsigned char>& body, LONG key) {
  unsigned char header[76] = {};
  std::memcpy(header + 8, &number, 4);
  BSTR wide = SysAllocStringSjis(code);
  char done[] = "";
  manager->OnResponseData(wide, header, body.data(), static_cast<LONG>(body.size()), key, 1, 0, done);
  SysFreeString(wide);
  platform::PumpThreadMessages();
  QCoreApplication::processEvents();
}

std::string Current(IUXDataRecordset* rows, LONG row) {
  unsigned char* record = nullptr;
  LONG length = 0;
  if (rows->GetRecord(row, &record, &length) != S_OK || !record || length < 167) return {};
  const char* text = reinterpret_cast<const char*>(record + 147);
  return std::string(text, strnlen(text, 20));
}

void BM_RatesToRevaluedPositionList(benchmark::State& state) {
  const benchscreens::Home home("scrorder_bench_2170");
  for (const Pair& p : kPairs) AddSymbol(p.code, static_cast<char>('0' + p.decimals));
  CUXMngData* manager = benchscreens::Connect(kFirstKey);

  IUXMngFrame* frames = ux::FrameManager();
  BSTR path = SysAllocStringSjis((home.root / "scr/FXF2170.zsx").string());
  IUnknown* object = nullptr;
  frames->CreateFrame(nullptr, path, &object);
  SysFreeString(path);
  IUXControl* screen = nullptr;
  IUXWndDialog* dialog = nullptr;
  if (object) object->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&screen));
  if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
  if (object) object->Release();
  IUXCtlGrid* grid = nullptr;
  if (IUXControl* g = Named(screen, "grid01")) g->QueryInterface(IID_IUXCtlGrid, reinterpret_cast<void**>(&grid));
  IUXDataRecordset* rows = nullptr;
  if (grid) grid->GetRecordsetPtr(&rows);
  if (!screen || !rows) {
    state.SkipWithError("the position list did not open");
    return;
  }
  QCoreApplication::processEvents();

  std::vector<unsigned char> positions = PositionReply();
  Deliver(manager, "8365", 8365, positions, LastKeyOf("8365"));
  std::vector<unsigned char> snapshot = Snapshot();
  Deliver(manager, "2709", 2709, snapshot, LastKeyOf("2709"));
  LONG shown = 0;
  rows->get_RecordCount(&shown);
  const LONG rateKey = LastKeyOf("7452");
  if (shown != kPositions || rateKey == 0) {
    state.SkipWithError("the positions or their rate registrations are missing");
    return;
  }

  std::vector<double> micros, handled;  // handled: in the order of the records
  micros.reserve(static_cast<size_t>(kUpdates));
  long backlog = 0, missed = 0, behindMost = 0;
  std::vector<int64_t> bids;
  for (const Pair& p : kPairs) bids.push_back(p.bid);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kUpdates; ++i) {
      const auto slot = begin + kSlot * i;
      std::this_thread::sleep_until(slot);
      const int which = i % kPairCount;
      bids[static_cast<size_t>(which)] += (i % 3) - 1;
      std::vector<unsigned char> record = RateRecord(kPairs[which], bids[static_cast<size_t>(which)]);
      const auto start = std::chrono::steady_clock::now();
      Deliver(manager, "7462", 7462, record, rateKey);
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      handled.push_back(micros.back());
      // Records that would have come while this one was handled wait in the queue.
      behindMost = std::max<long>(behindMost, static_cast<long>((end - slot) / kSlot));
      backlog += QueueWaiting();
      // A buy position of the pair shows the new bid, a sell one the ask.
      const std::string bid = Scaled(bids[static_cast<size_t>(which)], kPairs[which].decimals);
      missed += Current(rows, which) != bid;
    }
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros.empty() ? 0.0 : micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["queue_backlog"] = static_cast<double>(backlog);
  state.counters["queue_most"] = static_cast<double>(behindMost);
  // The queue the handling alone makes: record i comes at i slots and is
  // handled after the one before it is done.
  long queuedMost = 0, overSlot = 0;
  {
    std::vector<double> finishes;
    double finish = 0;
    const double slot = std::chrono::duration<double, std::micro>(kSlot).count();
    for (size_t i = 0; i < handled.size(); ++i) {
      const double arrival = slot * static_cast<double>(i);
      finish = std::max(finish, arrival) + handled[i];
      finishes.push_back(finish);
      overSlot += handled[i] > slot;
      long waiting = 0;  // records before this one still in hand when it comes
      for (size_t j = i; j-- > 0 && finishes[j] > arrival;) ++waiting;
      queuedMost = std::max(queuedMost, waiting);
    }
  }
  state.counters["queued_behind_most"] = static_cast<double>(queuedMost);
  state.counters["over_slot"] = static_cast<double>(overSlot);
  const double p99 = at(0.99);
  std::printf("%d positions, %d rates at 1,000 a second: p99 %.0f us (goal under 5000 us: %s); records waiting behind "
              "one in hand at most %ld (goal 0: %s), %ld handled in more than their slot; the benchmark thread fell "
              "%ld slots behind at most (the machine's load)\n",
              kPositions, kUpdates, p99, p99 < 5000 ? "met" : "missed", queuedMost, queuedMost == 0 ? "met" : "missed",
              overSlot, behindMost);
  state.counters["updates_not_shown"] = static_cast<double>(missed);
  state.SetItemsProcessed(state.iterations() * kUpdates);
  if (missed) state.SkipWithError("a rate did not reach its pair's rows");

  rows->Release();
  grid->Release();
  if (dialog) dialog->EndDialogEx(IDCANCEL), dialog->Release();
  screen->Release();
  frames->Release();
  manager->Release();
}
BENCHMARK(BM_RatesToRevaluedPositionList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace positionlist
