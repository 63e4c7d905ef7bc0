// BM_RatesToSpreadsheets/<clients>/<seconds>: the rates service "LXSED" on
// the engine's data manager (the stand-in data server takes its requests),
// 50 symbols of the master, and ten spreadsheets (ddeclient, each a process
// of its own) each advising 20 items of every topic: 1,000 links each,
// 10,000 in all. Each topic's quote is answered, which registers its
// real-time records; then 1,000 real-time records a second, in turn over
// the topics and their three roles (last price, bid and ask, highs and
// lows), are handed to the data manager under their registrations' keys,
// for a minute. Every bid and ask record carries its sequence number as the
// bid, so a spreadsheet's line for it tells when it arrived. Reports the
// deliveries a second the spreadsheets took, the latency of the bids from
// the record's hand-over to each spreadsheet (p50, p99, max in
// milliseconds; a bid that a later one of its topic overtook before the
// spreadsheet fetched it counts as delivered with it), the bids on their
// way sampled once a second (the mean over the first and over the last
// third of the run, and the most), the records at whose hand-over posted
// work of the serving thread was still waiting, and the bids that never
// came; and prints them with their goals: p99 under 20 ms, no backlog
// growth (the last third's mean within a bid a client of the first's).
// A run whose spreadsheets did not link every item, or to which no bid
// came, fails.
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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchScreens.h"
#include "qntest/SpawnPeer.h"
#include "zb_dde/RatesService.h"
#include "zb_eng/IUXData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTopics = 50, kItemsPerTopic = 20, kRecordsPerSecond = 1000;
constexpr double kGoalP99Ms = 20;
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

// A spreadsheet's lines, read as they come without waiting.
struct Sheet {
  qntest::SpawnedPeer peer;
  std::string buffer;
  explicit Sheet(const std::vector<std::string>& formulas) : peer(qntest::SpawnPeer("ddeclient", formulas)) {
    ::fcntl(peer.fromPeer, F_SETFL, ::fcntl(peer.fromPeer, F_GETFL) | O_NONBLOCK);
  }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;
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
    size_t from = 0;
    for (size_t nl; (nl = buffer.find('\n', from)) != std::string::npos; from = nl + 1)
      onLine(std::string_view(buffer).substr(from, nl - from));
    buffer.erase(0, from);
  }
};

// Serves this thread's messages (the service's conversations and advises)
// until `until`, returning early when a spreadsheet has written.
void Serve(const std::vector<std::unique_ptr<Sheet>>& sheets, Clock::time_point until) {
  platform::PumpThreadMessages();
  std::vector<pollfd> p{{platform::ThreadQueueWakeFd(), POLLIN, 0}};
  for (const auto& sheet : sheets) p.push_back({sheet->peer.fromPeer, POLLIN, 0});
  const auto left = std::max(Clock::duration::zero(), until - Clock::now());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  ::ppoll(p.data(), p.size(), &wait, nullptr);
  platform::PumpThreadMessages();
}

void BM_RatesToSpreadsheets(benchmark::State& state) {
  const int sheetCount = static_cast<int>(state.range(0));
  const int seconds = static_cast<int>(state.range(1));
  benchscreens::Home home("zb_dde_bench");
  CUXMngData* manager = benchscreens::Connect(kFirstKey);
  for (int i = 0; i < kTopics; ++i) benchscreens::AddSymbol(Topic(i).substr(1).c_str(), '3');
  StartDDEService(nullptr);
  std::vector<std::string> formulas;
  for (int i = 0; i < kTopics; ++i)
    for (const char* item : kItems) formulas.push_back("=LXSED|'" + Topic(i) + "'!" + item);
  std::string failure;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Sheet>> sheets;
    for (int s = 0; s < sheetCount; ++s) sheets.push_back(std::make_unique<Sheet>(formulas));
    // Every spreadsheet links every formula: its conversations ask the quotes.
    const int links = kTopics * kItemsPerTopic * sheetCount;
    int linked = 0;
    for (auto until = Clock::now() + std::chrono::seconds(120); linked < links && Clock::now() < until;) {
      Serve(sheets, Clock::now() + std::chrono::milliseconds(20));
      for (auto& sheet : sheets) sheet->Take([&](std::string_view line) { linked += line.starts_with("link "); });
    }
    auto keys = Requests();
    for (int i = 0; i < kTopics; ++i)
      if (auto q = keys.find({"2704", Topic(i)}); q != keys.end())
        Deliver(manager, "2704", q->second,
                Record(manager, "DDE_2704", {{"MKT", "3"}, {"SYMBOL", Topic(i).substr(1)}, {"DECIMAL", "3"}}));
    // The quotes' advises reach every spreadsheet before the timing starts.
    for (auto until = Clock::now() + std::chrono::milliseconds(500); Clock::now() < until;) {
      Serve(sheets, until);
      for (auto& sheet : sheets) sheet->Take([](std::string_view) {});
    }
    keys = Requests();
    // Each spreadsheet's bids on their way: sequence number -> (sent, topic).
    struct Sent {
      Clock::time_point when;
      int topic;
    };
    std::vector<std::map<long, Sent>> onWay(static_cast<size_t>(sheetCount));
    std::vector<double> latencies;
    long deliveries = 0, sequence = 0;
    const auto take = [&] {
      for (size_t s = 0; s < sheets.size(); ++s) {
        std::map<long, Sent>& sent = onWay[s];
        sheets[s]->Take([&](std::string_view line) {
          if (!line.starts_with("advise ")) return;
          ++deliveries;
          const size_t bid = line.find(" BID ");
          if (bid == std::string_view::npos) return;
          const long n = std::lround(std::atof(std::string(line.substr(bid + 5)).c_str()) * 1000);
          const auto it = sent.find(n);
          if (it == sent.end()) return;
          latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - it->second.when).count());
          // An advise the spreadsheet had not fetched yet carries the newest
          // value only: the topic's older bids are superseded by this one.
          const int topic = it->second.topic;
          for (auto older = sent.begin(); older != sent.end() && older->first <= n;)
            older = older->second.topic == topic ? sent.erase(older) : std::next(older);
        });
      }
    };
    const auto onTheirWay = [&] {
      size_t n = 0;
      for (const auto& sent : onWay) n += sent.size();
      return n;
    };
    // The bids on their way once a second, and the serving thread's posted
    // work waiting at each record's hand-over.
    std::vector<size_t> backlog;
    long queued = 0;
    const int total = kRecordsPerSecond * seconds;
    const auto start = Clock::now();
    for (int r = 0; r < total; ++r) {
      const auto due = start + std::chrono::microseconds(1000000LL * r / kRecordsPerSecond);
      while (Clock::now() < due) {
        Serve(sheets, due);
        take();
      }
      if (r % kRecordsPerSecond == 0 && r > 0) backlog.push_back(onTheirWay());
      queued += benchscreens::QueueWaiting();
      const int topic = r % kTopics, role = (r / kTopics) % 3;
      const auto key = keys.find({kRoles[role], Topic(topic)});
      if (key == keys.end()) continue;
      std::map<std::string, std::string> values = {{"MKT", "3"}, {"SYMBOL", Topic(topic).substr(1)}, {"DECIMAL", "3"}};
      if (role == 1) {
        values["BID"] = std::to_string(++sequence);
        values["ASK"] = std::to_string(sequence + 3);
        for (auto& sent : onWay) sent[sequence] = {Clock::now(), topic};
      } else {
        values[role == 0 ? "LAST" : "HIGH"] = std::to_string(100000 + r);
      }
      std::string body = Record(manager, role == 0 ? "DDE_7451" : role == 1 ? "DDE_7452" : "DDE_7456", values);
      Deliver(manager, kRoles[role], key->second, body);
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    backlog.push_back(onTheirWay());
    for (auto until = Clock::now() + std::chrono::seconds(5); onTheirWay() && Clock::now() < until;) {
      Serve(sheets, Clock::now() + std::chrono::milliseconds(5));
      take();
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
      return latencies.empty() ? -1.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
    };
    // Growth: the bids on their way over the last third of the run against
    // the first third (mean of the samples each second).
    const size_t third = std::max<size_t>(1, backlog.size() / 3);
    const auto mean = [&](size_t from, size_t to) {
      double sum = 0;
      for (size_t i = from; i < to; ++i) sum += static_cast<double>(backlog[i]);
      return to > from ? sum / static_cast<double>(to - from) : 0.0;
    };
    const double early = mean(0, third), late = mean(backlog.size() - third, backlog.size());
    const double most = backlog.empty() ? 0.0 : static_cast<double>(*std::max_element(backlog.begin(), backlog.end()));
    state.counters["clients"] = sheetCount;
    state.counters["links"] = linked;
    state.counters["records_per_s"] = static_cast<double>(total) / elapsed;
    state.counters["deliveries_per_s"] = static_cast<double>(deliveries) / elapsed;
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = at(1.0);
    state.counters["bids"] = static_cast<double>(sequence);
    state.counters["backlog_early"] = early;
    state.counters["backlog_late"] = late;
    state.counters["backlog_most"] = most;
    state.counters["queued_at_record"] = static_cast<double>(queued);
    state.counters["bids_lost"] = static_cast<double>(onTheirWay());
    const bool fast = !latencies.empty() && at(0.99) < kGoalP99Ms;
    // No growth: the late backlog within a bid a client of the early one.
    const bool steady = late <= early + sheetCount;
    std::printf("%d clients, %d s at %d records/s: p99 %.2f ms (goal under %.0f ms: %s); bids on their way %.1f in the "
                "first third, %.1f in the last, at most %.0f (goal no growth: %s); posted work waiting at %ld of %d "
                "records; %zu bids never came\n",
                sheetCount, seconds, kRecordsPerSecond, at(0.99), kGoalP99Ms, fast ? "met" : "missed", early, late,
                most, steady ? "met" : "missed", queued, total, onTheirWay());
    // A run that linked less or delivered nothing measured nothing.
    if (linked < links)
      failure = "the spreadsheets linked " + std::to_string(linked) + " of " + std::to_string(links) + " items";
    else if (sequence == 0)
      failure = "no real-time registration to hand the records to";
    else if (latencies.empty())
      failure = "no bid reached a spreadsheet";
    if (!failure.empty()) break;
  }
  StopDDEService();
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}
// Ten spreadsheets for a minute.
BENCHMARK(BM_RatesToSpreadsheets)->Args({10, 60})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
