// BM_RatesToOneSpreadsheet: the rates service "LXSED" on the engine's data
// manager (the stand-in data server takes its requests), 50 symbols of the
// master, and one spreadsheet (ddeclient, a process of its own) advising
// 20 items of every topic: 1,000 links. Each topic's quote is answered,
// which registers its real-time records; then 1,000 real-time records a
// second, in turn over the topics and their three roles (last price, bid
// and ask, highs and lows), are handed to the data manager under their
// registrations' keys, for five seconds. Every bid and ask record carries
// its sequence number as the bid, so the spreadsheet's line for it tells
// when it arrived. Reports the deliveries a second the spreadsheet took,
// the latency of the bids from the record's hand-over to the spreadsheet
// (p50, p99 in milliseconds; goal p99 under 20; a bid that a later one of
// its topic overtook before the spreadsheet fetched it counts as delivered
// with it) and the bids still on their way at the middle and at the end of
// the run (no backlog growth: the end is not above the middle), and those
// that never came.
// A run whose spreadsheet did not link every item, or to which no bid came,
// fails.
// Run: build/bin/zb_dde_bench (temporary registry store, program folder and
// runtime folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BenchScreens.h"
#include "qntest/SpawnPeer.h"
#include "zb_dde/RatesService.h"
#include "zb_eng/IUXData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTopics = 50, kItemsPerTopic = 20, kRecordsPerSecond = 1000, kSeconds = 5;
constexpr LONG kFirstKey = 1000;
constexpr int kHeaderBytes = 76;
// The items advised on every topic: the fields of the three roles' records.
const char* const kItems[kItemsPerTopic] = {"LAST", "LAST_TIME", "CHANGE", "CHANGE_RATE", "VOLUME", "DEALS",
                                            "BID", "ASK", "BID_TIME", "ASK_TIME", "BID_QTY", "ASK_QTY",
                                            "SPREAD", "UPDATE_TIME", "HIGH", "LOW", "BID_HIGH", "BID_LOW",
                                            "ASK_HIGH", "ASK_LOW"};
const char* const kRoles[3] = {"7451", "7452", "7456"};

std::string Topic(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "3P%02d/JPY", i);
  return name;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

// The stand-in server's journal: (code, topic) -> the request's key.
std::map<std::pair<std::string, std::string>, LONG> Requests() {
  auto journal = reinterpret_cast<int (*)(char*, int)>(
      platform::FindExport(platform::LoadModule("testdatasvr"), "TestDataSvr_Journal"));
  std::vector<char> lines(1 << 20, 0);
  if (journal) journal(lines.data(), static_cast<int>(lines.size()) - 1);
  std::map<std::pair<std::string, std::string>, LONG> keys;
  char code[16], hex[512];
  long key = 0;
  for (const char* at = lines.data(); *at;) {
    if (std::sscanf(at, "%15s %ld %511s", code, &key, hex) == 3) {
      const std::string body = Unhex(hex);
      keys[{code, body.substr(0, body.find('\0'))}] = key;
    }
    const char* nl = std::strchr(at, '\n');
    if (!nl) break;
    at = nl + 1;
  }
  return keys;
}

// A record of a spec's response layout, its fields filled by name.
std::string Record(IUXMngData* manager, const char* spec, const std::map<std::string, std::string>& values) {
  BSTR name = SysAllocStringSjis(spec);
  IUXDataSpec* found = nullptr;
  manager->GetDataSpec(name, &found);
  SysFreeString(name);
  IUXDataFormats* format = nullptr;
  if (found) found->GetResponseFormat(&format);
  std::string record;
  LONG count = 0;
  if (format) format->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    IUXDataBasis* field = nullptr;
    format->GetFormat(i, &field);
    IUXDataFormat* typed = nullptr;
    if (field) field->QueryInterface(IID_IUXDataFormat, reinterpret_cast<void**>(&typed));
    BSTR fieldName = nullptr;
    LONG length = 0;
    if (typed) typed->get_Name(&fieldName), typed->get_DataLen(&length);
    auto it = values.find(SjisFromBSTR(fieldName));
    std::string value = it == values.end() ? "1" : it->second;
    value.resize(static_cast<size_t>(length), '\0');
    record += value;
    SysFreeString(fieldName);
    if (typed) typed->Release();
    if (field) field->Release();
  }
  if (format) format->Release();
  if (found) found->Release();
  return record;
}

void Deliver(IUXMngData* manager, const char* code, LONG key, const std::string& body) {
  std::string packet(kHeaderBytes, '\0');
  const int32_t number = std::atoi(code);
  std::memcpy(&packet[8], &number, sizeof number);
  packet += body;
  BSTR wide = SysAllocStringSjis(code);
  char none[1] = "";
  manager->OnResponseData(wide, reinterpret_cast<unsigned char*>(packet.data()),
                          reinterpret_cast<unsigned char*>(packet.data()) + kHeaderBytes, static_cast<LONG>(body.size()),
                          key, 1, 0, none);
  SysFreeString(wide);
}

// The spreadsheet's lines, read as they come without waiting.
struct Sheet {
  qntest::SpawnedPeer peer;
  std::string buffer;
  explicit Sheet(const std::vector<std::string>& formulas) : peer(qntest::SpawnPeer("ddeclient", formulas)) {
    ::fcntl(peer.fromPeer, F_SETFL, ::fcntl(peer.fromPeer, F_GETFL) | O_NONBLOCK);
  }
  ~Sheet() {
    const char quit[] = "quit\n";
    [[maybe_unused]] const ssize_t n = ::write(peer.toPeer, quit, sizeof quit - 1);
    ::close(peer.toPeer);
    ::close(peer.fromPeer);
  }
  template <class F>
  void Take(F&& onLine) {
    char chunk[65536];
    for (ssize_t n; (n = ::read(peer.fromPeer, chunk, sizeof chunk)) > 0;) buffer.append(chunk, static_cast<size_t>(n));
    for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
      onLine(buffer.substr(0, nl));
      buffer.erase(0, nl + 1);
    }
  }
};

// Serves this thread's messages for a moment (the service's conversations
// and advises), waking for the spreadsheet's lines too.
void Serve(const Sheet& sheet, int ms) {
  platform::PumpThreadMessages();
  pollfd p[2] = {{platform::ThreadQueueWakeFd(), POLLIN, 0}, {sheet.peer.fromPeer, POLLIN, 0}};
  ::poll(p, 2, ms);
  platform::PumpThreadMessages();
}

void BM_RatesToOneSpreadsheet(benchmark::State& state) {
  benchscreens::Home home("zb_dde_bench");
  CUXMngData* manager = benchscreens::Connect(kFirstKey);
  for (int i = 0; i < kTopics; ++i) benchscreens::AddSymbol(Topic(i).substr(1).c_str(), '3');
  StartDDEService(nullptr);
  std::vector<std::string> formulas;
  for (int i = 0; i < kTopics; ++i)
    for (const char* item : kItems) formulas.push_back("=LXSED|'" + Topic(i) + "'!" + item);
  std::string failure;
  for (auto _ : state) {
    Sheet sheet(formulas);
    // The spreadsheet links every formula: its conversations ask the quotes.
    int linked = 0;
    for (auto until = Clock::now() + std::chrono::seconds(60); linked < kTopics * kItemsPerTopic && Clock::now() < until;) {
      Serve(sheet, 20);
      sheet.Take([&](const std::string& line) { linked += line.rfind("link ", 0) == 0; });
    }
    auto keys = Requests();
    for (int i = 0; i < kTopics; ++i)
      if (auto q = keys.find({"2704", Topic(i)}); q != keys.end())
        Deliver(manager, "2704", q->second,
                Record(manager, "DDE_2704", {{"MKT", "3"}, {"SYMBOL", Topic(i).substr(1)}, {"DECIMAL", "3"}}));
    for (int i = 0; i < 10; ++i) Serve(sheet, 5);
    keys = Requests();
    struct Sent {
      Clock::time_point when;
      std::string topic;
    };
    std::map<long, Sent> sent;
    std::vector<double> latencies;
    long deliveries = 0, sequence = 0;
    size_t backlogMiddle = 0;
    const auto take = [&] {
      sheet.Take([&](const std::string& line) {
        if (line.rfind("advise ", 0) != 0) return;
        ++deliveries;
        const size_t bid = line.find(" BID ");
        if (bid == std::string::npos) return;
        const long n = std::lround(std::atof(line.c_str() + bid + 5) * 1000);
        const auto it = sent.find(n);
        if (it == sent.end()) return;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - it->second.when).count());
        // An advise the spreadsheet had not fetched yet carries the newest
        // value only: the topic's older bids are superseded by this one.
        const std::string topic = it->second.topic;
        for (auto older = sent.begin(); older != sent.end() && older->first <= n;)
          older = older->second.topic == topic ? sent.erase(older) : std::next(older);
      });
    };
    const int total = kRecordsPerSecond * kSeconds;
    const auto start = Clock::now();
    for (int r = 0; r < total; ++r) {
      const auto due = start + std::chrono::microseconds(1000000LL * r / kRecordsPerSecond);
      while (Clock::now() < due) {
        Serve(sheet, 0);
        take();
      }
      const int topic = r % kTopics, role = (r / kTopics) % 3;
      const auto key = keys.find({kRoles[role], Topic(topic)});
      if (key == keys.end()) continue;
      std::map<std::string, std::string> values = {{"MKT", "3"}, {"SYMBOL", Topic(topic).substr(1)}, {"DECIMAL", "3"}};
      if (role == 1) {
        values["BID"] = std::to_string(++sequence);
        values["ASK"] = std::to_string(sequence + 3);
        sent[sequence] = {Clock::now(), Topic(topic)};
      } else {
        values[role == 0 ? "LAST" : "HIGH"] = std::to_string(100000 + r);
      }
      std::string body = Record(manager, role == 0 ? "DDE_7451" : role == 1 ? "DDE_7452" : "DDE_7456", values);
      Deliver(manager, kRoles[role], key->second, body);
      if (r == total / 2) backlogMiddle = sent.size();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t backlogEnd = sent.size();
    for (auto until = Clock::now() + std::chrono::seconds(5); !sent.empty() && Clock::now() < until;) {
      Serve(sheet, 5);
      take();
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
      return latencies.empty() ? -1.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
    };
    state.counters["links"] = linked;
    state.counters["deliveries_per_s"] = static_cast<double>(deliveries) / seconds;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["bids"] = static_cast<double>(sequence);
    state.counters["backlog_middle"] = static_cast<double>(backlogMiddle);
    state.counters["backlog_end"] = static_cast<double>(backlogEnd);
    state.counters["bids_lost"] = static_cast<double>(sent.size());
    // A run that linked less or delivered nothing measured nothing.
    if (linked < kTopics * kItemsPerTopic)
      failure = "the spreadsheet linked " + std::to_string(linked) + " of " + std::to_string(kTopics * kItemsPerTopic) +
                " items";
    else if (sequence == 0)
      failure = "no real-time registration to hand the records to";
    else if (latencies.empty())
      failure = "no bid reached the spreadsheet";
    if (!failure.empty()) break;
  }
  StopDDEService();
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}
BENCHMARK(BM_RatesToOneSpreadsheet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
