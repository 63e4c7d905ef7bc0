// 1,000,000 trades for 100 symbols through the agent to 10 ports. Every
// port is interested in every symbol and has one live one-minute series
// bound to each, so a trade raises 20 notices 0/1, feeds 10 series and
// raises 10 notices 3.
//
// BM_TradesToWindowPorts: the ports are QnPortWin on client windows whose
// queue is served every 1,000 trades, as a UI thread would between its
// own work; trades per second include that serving, and the notice
// latency is the mean time from a trade to its notice 0 being handled by
// a client window.
// BM_TradesToPorts: the same with ports that count their notices, which
// measures the agent and the series without the window queue.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win.h"
#include "qnagent.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSymbols = 100;
constexpr int kPorts = 10;
constexpr int kTrades = 1000000;
constexpr int kPumpEvery = 1000;
constexpr long kStart = 1766304000;

// Times from each trade of the current batch to its notices 0.
struct LatencyMeter {
  std::vector<Clock::time_point> raised;
  size_t handled = 0;
  double totalNs = 0;
  long samples = 0;

  void Handled() {
    const size_t trade = handled++ / kPorts;
    if (trade >= raised.size()) return;
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - raised[trade]).count();
    ++samples;
  }
  void NextBatch() {
    raised.clear();
    handled = 0;
  }
};

class CountingPort : public QN2::QnPort {
 public:
  CountingPort() : QN2::QnPort(0) {}
  void Notify(QN2::QnNotify_MSG, void*) override { ++notices; }
  long notices = 0;
};

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The agent with the test feed, 100 symbols and the given ports, each
// bound to one series per symbol; runs the trades.
void RunTrades(benchmark::State& state, const std::vector<QN2::QnPort*>& ports, LatencyMeter* meter) {
  QN2::QnPortWin master(nullptr, 1);
  if (!master.RegisterDataFeed("testfeed.dll", 1) || !master.Attach("")) {
    state.SkipWithError("test feed not loaded");
    return;
  }
  std::string script = "connect\n";
  std::vector<std::string> codes;
  for (int i = 0; i < kSymbols; ++i) {
    codes.push_back("S" + std::to_string(1000 + i));
    script += "symbol " + codes.back() + " 1\n";
  }
  master.QueryData("TestFeed.Play", script.c_str());
  QnDvi::QnDataFeed* feed = nullptr;
  master.QueryData("TestFeed.Self", "", &feed);

  std::vector<std::unique_ptr<QN2::OHLCData>> series;
  for (QN2::QnPort* port : ports) {
    port->Attach("");
    for (const std::string& code : codes) {
      series.push_back(std::make_unique<QN2::OHLCData>());
      series.back()->SetSymbolCode(code);
      series.back()->SetPeriodProperty(QN2::Minute, 1);
      port->BindOHLCDataToDrop(series.back().get(), true, true);
    }
  }
  for (auto _ : state) {
    for (int i = 0; i < kTrades; ++i) {
      QN2::QnTranReal* real = feed->FindTranReal(codes[i % kSymbols].c_str());
      QN2::QnTickDataEx tick;
      tick.tick.time = static_cast<int32_t>(kStart + i / 100);
      tick.tick.price = 1000.0 + (i % 37);
      tick.tick.volume = 1 + i % 5;
      tick.total = i;
      real->SetFieldNum(3, tick.tick.price);
      real->SetFieldInt(1, static_cast<int>(tick.tick.volume));
      real->SetFieldNum(4, tick.total);
      if (meter) meter->raised.push_back(Clock::now());
      real->OnTrade(tick.tick.time);
      real->OnTradeForHistData(tick);
      if (meter && (i + 1) % kPumpEvery == 0) {
        Pump();
        meter->NextBatch();
      }
    }
    Pump();
  }
  state.counters["trades_per_second"] =
      benchmark::Counter(static_cast<double>(kTrades) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  for (QN2::QnPort* port : ports) port->Detach();
  master.Detach();
}

void BM_TradesToWindowPorts(benchmark::State& state) {
  init_qn2_qnagent("");
  LatencyMeter meter;
  meter.raised.reserve(kPumpEvery);
  std::vector<HWND> windows;
  std::vector<std::unique_ptr<QN2::QnPortWin>> ports;
  std::vector<QN2::QnPort*> raw;
  for (int i = 0; i < kPorts; ++i) {
    windows.push_back(CreateMessageWindow("QnAgentBench", "client", [&meter](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
      if (msg == QN2::QN_NOTICE_MESSAGE && wp == QN2::QNM_TRADE) meter.Handled();
      return 0;
    }));
    ports.push_back(std::make_unique<QN2::QnPortWin>(windows.back(), 0));
    raw.push_back(ports.back().get());
  }
  RunTrades(state, raw, &meter);
  state.counters["notice_latency_us"] = meter.samples ? meter.totalNs / meter.samples / 1000.0 : 0.0;
  ports.clear();
  for (HWND w : windows) DestroyWindow(w);
  shutdown_qn2_qnagent();
}

void BM_TradesToPorts(benchmark::State& state) {
  init_qn2_qnagent("");
  std::vector<std::unique_ptr<CountingPort>> ports;
  std::vector<QN2::QnPort*> raw;
  for (int i = 0; i < kPorts; ++i) {
    ports.push_back(std::make_unique<CountingPort>());
    raw.push_back(ports.back().get());
  }
  RunTrades(state, raw, nullptr);
  long notices = 0;
  for (auto& p : ports) notices += p->notices;
  state.counters["notices"] = static_cast<double>(notices);
  ports.clear();
  shutdown_qn2_qnagent();
}

BENCHMARK(BM_TradesToWindowPorts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TradesToPorts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

