// The DDE server "KTDDE" pushing to one client in this process: 100 topics
// with 10 advise links each. One iteration is one tick of a 100-per-second
// feed: every link is pushed once with FPokeDdeData, then the thread serves
// its messages until the client has every value. Reports pushes per second
// and the delivery latency (push to the client's advise callback) at the
// 50th and 99th percentiles; the goal is a 99th percentile under 20 ms with
// no backlog (every tick delivered before the next).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "QNDDELink.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "platform/dde.h"
#include "platform/mfc/clipboard.h"
#include "platform/win.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTopics = 100, kItemsPerTopic = 10;

DWORD g_client = 0;
std::map<std::pair<std::string, std::string>, Clock::time_point> g_sent;
std::vector<double> g_latencies;  // milliseconds
size_t g_received = 0;

std::string Query(HSZ hsz) {
  char buffer[128] = {};
  DdeQueryStringA(g_client, hsz, buffer, sizeof buffer, CP_WINANSI);
  return buffer;
}

HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_ADVDATA) {
    const auto sent = g_sent.find({Query(topic), Query(item)});
    if (sent != g_sent.end())
      g_latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent->second).count());
    ++g_received;
  }
  return reinterpret_cast<HDDEDATA>(uintptr_t{DDE_FACK});
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void BM_PushesToOneClient(benchmark::State& state) {
  FnSetCommonData(OVPATH_HOME, QN_HOME);
  FInitMsgDb(std::string(QN_HOME) + "/data");
  FDdeStart();
  // A run of its own: a new client instance (a non-zero id would ask to
  // change the ended one) and no deliveries of an earlier run.
  g_client = 0;
  g_sent.clear();
  g_latencies.clear();
  g_received = 0;
  if (DdeInitializeA(&g_client, ClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    state.SkipWithError("the client did not start");
    FDdeEnd();
    return;
  }
  CStringArray defaults;
  FGetDefaultItems(defaults);
  std::vector<CString> display;
  for (INT_PTR i = 0; i < defaults.GetSize() && static_cast<int>(display.size()) < kItemsPerTopic; ++i)
    if (defaults[i] != FGetIdMsg("MQTT_COL_CODE").c_str()) display.push_back(defaults[i]);
  HSZ service = DdeCreateStringHandleA(g_client, "KTDDE", CP_WINANSI);
  std::vector<std::string> topics;
  for (int t = 0; t < kTopics; ++t) {
    topics.push_back("T" + std::to_string(1000 + t));
    HSZ topic = DdeCreateStringHandleA(g_client, topics.back().c_str(), CP_WINANSI);
    HCONV conv = DdeConnect(g_client, service, topic, nullptr);
    for (const CString& name : display) {
      HSZ item = DdeCreateStringHandleA(g_client, FGetEnglishItem(name).GetString(), CP_WINANSI);
      if (!conv || !DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_ADVSTART, 5000, nullptr))
        state.SkipWithError("an advise link was refused");
    }
  }
  const size_t links = topics.size() * display.size();
  long tick = 0;
  size_t late = 0;
  for (auto _ : state) {
    const size_t expected = g_received + links;
    ++tick;
    for (const std::string& topic : topics)
      for (const CString& name : display) {
        g_sent[{topic, FGetEnglishItem(name).GetString()}] = Clock::now();
        FPokeDdeData(topic.c_str(), name, (std::to_string(tick) + ".25").c_str());
      }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (g_received < expected && Clock::now() < deadline) platform::PumpThreadMessages();
    if (g_received < expected) ++late;
  }
  if (g_latencies.empty()) state.SkipWithError("no value reached the client");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(links));
  state.counters["p50_ms"] = Percentile(g_latencies, 0.50);
  state.counters["p99_ms"] = Percentile(g_latencies, 0.99);
  state.counters["late_ticks"] = static_cast<double>(late);
  DdeUninitialize(g_client);
  platform::PumpThreadMessages();
  FDdeEnd();
}
BENCHMARK(BM_PushesToOneClient)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

