// The rates service "LXSED" on the engine's data manager (the stand-in
// data server takes its requests) against clients that leave their
// conversations behind. A probe posts to the serving thread every 5 ms and
// reports how long its posts waited (echo p50, p99 and max in ms; goal: max
// under 100 ms whatever the clients do).
// BM_DeadConversations: 20 client programs one after another, each opening
// 250 conversations on ten of the master's topics and killed without
// ending them (5,000 in all); a last client's connection ends what the
// dead ones left. Also reports the conversations taken and the serving
// process's CPU seconds.
// BM_OneClientAsksForTooMany: one client asks for 5,000 conversations;
// the server takes its share and refuses the rest at once.
// Run: build/bin/lxsed_flood_bench (temporary registry store and program folder).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchScreens.h"
#include "DdeFlood.h"
#include "zb_dde/RatesService.h"

namespace {

using namespace ddeflood;

constexpr int kTopics = 10;

std::vector<std::string> Topics() {
  std::vector<std::string> topics;
  for (int i = 0; i < kTopics; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "3P%02d/JPY", i);
    topics.push_back(name);
  }
  return topics;
}

// The service with its symbols, once for the program.
void StartService() {
  static benchscreens::Home* home = [] {
    auto* made = new benchscreens::Home("lxsed_flood_bench");
    benchscreens::Connect(1000);
    for (const std::string& topic : Topics()) benchscreens::AddSymbol(topic.substr(1).c_str(), '3');
    StartDDEService(nullptr);
    return made;
  }();
  (void)home;
}

void BM_DeadConversations(benchmark::State& state) {
  StartService();
  const std::vector<std::string> topics = Topics();
  for (auto _ : state) {
    EchoProbe probe;
    const double cpu = CpuSeconds();
    int taken = 0;
    if (!LeaveDeadClients("LXSED", topics, 20, 250, &taken, [](int) {})) {
      state.SkipWithError("a client was not answered");
      return;
    }
    Client last;
    int accepted = 0;
    OpenConversations(last, "LXSED", topics, 1, &accepted);
    // The dead clients' conversations end on that connection; a moment more
    // lets the probe see the serving thread after it.
    for (int i = 0; i < 20; ++i) Serve(last.fd(), 5);
    ReportEcho(state, probe);
    state.counters["taken"] = taken;
    state.counters["cpu_s"] = CpuSeconds() - cpu;
  }
}
BENCHMARK(BM_DeadConversations)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneClientAsksForTooMany(benchmark::State& state) {
  StartService();
  const std::vector<std::string> topics = Topics();
  for (auto _ : state) {
    EchoProbe probe;
    Client client;
    int accepted = 0;
    if (!client.Started() || !OpenConversations(client, "LXSED", topics, 5000, &accepted)) {
      state.SkipWithError("the client was not answered");
      return;
    }
    client.Kill();
    ReportEcho(state, probe);
    state.counters["taken"] = accepted;
    state.counters["refused"] = client.Count("refused");
  }
}
BENCHMARK(BM_OneClientAsksForTooMany)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
