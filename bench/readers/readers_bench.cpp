// Readers fed one 10 MB token: a reader that copied what it had read for
// each byte took minutes here. Each case reports bytes per second; the goal
// is a whole input read (or refused) in under a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "XmlPack.h"
#include "zb_cim/Packet.h"
#include "zb_utl/ComXML.h"

namespace {

constexpr size_t kToken = 10 * 1024 * 1024;

const std::string& LongValue() {
  static const std::string text = "<section name=\"s\">\n\t<item key=\"k\" value=\"" + std::string(kToken, 'v') +
                                  "\"/>\n</section>\n";
  return text;
}

const std::string& LongWord() {
  static const std::string text = "<t " + std::string(kToken, 'w') + "/>\n";
  return text;
}

void Count(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The settings, screen files and imported settings: one quoted value.
void BM_SettingsReaderLongValue(benchmark::State& state) {
  for (auto _ : state) {
    CComXML xml;
    if (xml.parse(LongValue().c_str()) != 1) state.SkipWithError("not read");
  }
  Count(state, LongValue().size());
}
BENCHMARK(BM_SettingsReaderLongValue)->Unit(benchmark::kMillisecond);

void BM_SettingsReaderLongWord(benchmark::State& state) {
  for (auto _ : state) {
    CComXML xml;
    xml.parse(LongWord().c_str());
  }
  Count(state, LongWord().size());
}
BENCHMARK(BM_SettingsReaderLongWord)->Unit(benchmark::kMillisecond);

// The chart markup: one quoted value, and a value made of references to
// a defined name, each expanded in place.
void BM_ChartMarkupLongValue(benchmark::State& state) {
  for (auto _ : state) {
    CXmlPack pack;
    if (pack.Parse(LongValue().c_str()) != 1) state.SkipWithError("not read");
  }
  Count(state, LongValue().size());
}
BENCHMARK(BM_ChartMarkupLongValue)->Unit(benchmark::kMillisecond);

void BM_ChartMarkupManyReferences(benchmark::State& state) {
  std::string refs;
  refs.reserve(kToken + 64);
  while (refs.size() < kToken) refs += "$c$";
  const std::string text =
      "<macro><define Key=\"c\" Value=\"#FF0000FF\"/><X v=\"" + refs + "\"/></macro>\n";
  for (auto _ : state) {
    CXmlPack pack;
    pack.Parse(text.c_str());
  }
  Count(state, text.size());
}
BENCHMARK(BM_ChartMarkupManyReferences)->Unit(benchmark::kMillisecond);

// The packet cutter: 10 MB of packets in network-sized pieces, and a proxy
// reply whose header never ends, a byte at a time, until it is refused.
void BM_PacketCutterPieces(benchmark::State& state) {
  std::string packet(zb_cim::kHeaderSize + 200, '\0');
  char length[9];
  std::snprintf(length, sizeof length, "%08d", static_cast<int>(packet.size() - 8));
  std::memcpy(packet.data(), length, 8);
  std::string stream;
  while (stream.size() < kToken) stream += packet;
  for (auto _ : state) {
    size_t packets = 0;
    zb_cim::PacketCutter cutter([&](const char*, int) { ++packets; });
    for (size_t at = 0; at < stream.size(); at += 1460)
      cutter.Push(stream.data() + at, static_cast<int>(std::min<size_t>(1460, stream.size() - at)));
    benchmark::DoNotOptimize(packets);
  }
  Count(state, stream.size());
}
BENCHMARK(BM_PacketCutterPieces)->Unit(benchmark::kMillisecond);

void BM_PacketCutterEndlessProxyHeader(benchmark::State& state) {
  const std::string header = "HTTP/1.0 200 " + std::string(kToken, 'x');
  size_t taken = 0;
  for (auto _ : state) {
    zb_cim::PacketCutter cutter([](const char*, int) {});
    taken = 0;
    while (taken < header.size() && cutter.Push(header.data() + taken, 1)) ++taken;
  }
  state.counters["refused_at"] = static_cast<double>(taken);
  Count(state, taken);
}
BENCHMARK(BM_PacketCutterEndlessProxyHeader)->Unit(benchmark::kMillisecond);

}  // namespace
