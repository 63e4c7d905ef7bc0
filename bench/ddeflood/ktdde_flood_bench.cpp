// The strategy-charting application's DDE server "KTDDE" against clients
// that leave their conversations behind or stop. A probe posts to the
// serving thread every 5 ms and reports how long its posts waited (echo
// p50, p99 and max in ms; goal: max under 100 ms whatever the clients do).
// BM_DeadConnects: 80 client programs one after another, each opening 250
// conversations and killed without ending them (20,000 in all), every
// new client's connections ending what the one before left. Reports the
// resident memory the server gained from the tenth client to the last
// (goal: flat, under 1 MiB) and the conversations taken.
// BM_StoppedClient: a client advising ten topics is stopped while the
// server pushes every topic every 10 ms for three seconds, with a client
// here advising the same topics; reports the echo, the pushes made (a
// round held up by the stopped client makes fewer) and the advises the
// client here received.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DdeFlood.h"
#include "QNDDELink.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/dde.h"
#include "platform/mfc/clipboard.h"

namespace {

using namespace ddeflood;

constexpr int kTopics = 10;

std::vector<std::string> Topics() {
  std::vector<std::string> topics;
  for (int i = 0; i < kTopics; ++i) topics.push_back("T" + std::to_string(1000 + i));
  return topics;
}

void StartServer() {
  static const bool started = [] {
    FnSetCommonData(OVPATH_HOME, QN_HOME);
    FInitMsgDb(std::string(QN_HOME) + "/data");
    FDdeStart();
    return true;
  }();
  (void)started;
}

// The first shown item of a topic: its display name and its link name.
std::pair<CString, std::string> FirstItem() {
  CStringArray defaults;
  FGetDefaultItems(defaults);
  for (INT_PTR i = 0; i < defaults.GetSize(); ++i)
    if (defaults[i] != FGetIdMsg("MQTT_COL_CODE").c_str()) return {defaults[i], FGetEnglishItem(defaults[i]).GetString()};
  return {};
}

void BM_DeadConnects(benchmark::State& state) {
  StartServer();
  const std::vector<std::string> topics = Topics();
  for (auto _ : state) {
    EchoProbe probe;
    long tenth = 0;
    int taken = 0;
    if (!LeaveDeadClients("KTDDE", topics, 80, 250, &taken, [&](int c) {
          if (c == 9) tenth = ResidentKiB();
          probe.Clear();  // its record would grow with the memory measured; the longest echo stays
        })) {
      state.SkipWithError("a client was not answered");
      return;
    }
    Client last;
    int accepted = 0;
    OpenConversations(last, "KTDDE", topics, 1, &accepted);
    ReportEcho(state, probe);
    state.counters["taken"] = taken;
    state.counters["rss_growth_kib"] = static_cast<double>(ResidentKiB() - tenth);
  }
}
BENCHMARK(BM_DeadConnects)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

DWORD g_here = 0;
long g_received = 0;

HDDEDATA HereCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_ADVDATA) ++g_received;
  return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
}

void BM_StoppedClient(benchmark::State& state) {
  StartServer();
  const std::vector<std::string> topics = Topics();
  const auto [display, link] = FirstItem();
  if (!g_here) DdeInitializeA(&g_here, HereCallback, APPCMD_CLIENTONLY, 0);
  HSZ service = DdeCreateStringHandleA(g_here, "KTDDE", CP_WINANSI);
  HSZ item = DdeCreateStringHandleA(g_here, link.c_str(), CP_WINANSI);
  for (const std::string& t : topics) {
    HSZ topic = DdeCreateStringHandleA(g_here, t.c_str(), CP_WINANSI);
    HCONV conv = DdeConnect(g_here, service, topic, nullptr);
    if (!conv || !DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART, 5000, nullptr))
      state.SkipWithError("the client here was refused");
  }
  for (auto _ : state) {
    Client client;
    for (const std::string& t : topics) {
      client.Say("connect KTDDE " + t);
      client.Say("advise " + link);
    }
    if (!ServeUntil(client.fd(), [&] { return client.Count("advise ok") == kTopics; })) {
      state.SkipWithError("the client's links were not made");
      return;
    }
    client.Stop();
    EchoProbe probe;
    g_received = 0;
    long pushes = 0;
    const auto start = Clock::now();
    for (int tick = 1; Clock::now() - start < std::chrono::seconds(3); ++tick) {
      for (const std::string& t : topics) FPokeDdeData(t.c_str(), display, (std::to_string(tick) + ".5").c_str());
      pushes += kTopics;
      const auto next = start + std::chrono::milliseconds(10 * tick);
      while (Clock::now() < next) Serve(-1, 1);
    }
    ServeUntil(-1, [&] { return g_received >= pushes; }, 5);
    ReportEcho(state, probe);
    state.counters["pushes"] = static_cast<double>(pushes);
    state.counters["received_here"] = static_cast<double>(g_received);
    client.Kill();
  }
}
BENCHMARK(BM_StoppedClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
