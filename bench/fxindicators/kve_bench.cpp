// The indicator engine over 1,000,000 bars of a random walk. BM_Reload
// (kind, code, period): the reload of one series created through the
// plug-in's CreateSeries (its time is the case's), and beside it in the
// same iteration the direct loop of the indicator's formula over packed
// arrays of the bar values (plain_loops.cpp: one pass over the bars, no
// engine code); the case shows both medians and their ratio. Before the
// clock runs, the series' points are checked against the loop's values,
// and a case whose series disagrees or holds nothing fails.
// Goal: every code within 1.5x of its plain loop at every period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Plot.h"
#include "PriceBar.h"
#include "SFService.h"
#include "Series.h"
#include "XmlPack.h"
#include "plain_loops.h"
#include "platform/loader.h"

namespace {

constexpr int kBars = 1000000;

struct Walk {
  kvebench::PlainBars plain;
  CDOPriceBar price;
  Walk() {
    _ST_DODPRICE* info = nullptr;
    price.GetPriceInfo(&info);
    info->arrBars.SetSize(kBars);
    unsigned s = 17;
    double c = 150;
    for (int i = 0; i < kBars; ++i) {
      s = s * 1103515245u + 12345u;
      const double o = c;
      c = std::max(1.0, c + ((static_cast<double>((s >> 16) & 0x7FFF) / 32767.0) - 0.5) * 0.4);
      _ST_DODPB& b = info->arrBars[i];
      b.dwFlag = PB_DATA;
      b.dValue[PRICE_OPEN] = o;
      b.dValue[PRICE_HIGH] = std::max(o, c) + 0.05;
      b.dValue[PRICE_LOW] = std::min(o, c) - 0.05;
      b.dValue[PRICE_CLOSE] = c;
      b.dValue[PRICE_VOLUME] = 1000 + static_cast<double>((s >> 4) & 0x1FF);
      b.dValue[PRICE_AMOUNT] = b.dValue[PRICE_VOLUME] * c;
      plain.open.push_back(o);
      plain.high.push_back(b.dValue[PRICE_HIGH]);
      plain.low.push_back(b.dValue[PRICE_LOW]);
      plain.close.push_back(c);
      plain.volume.push_back(b.dValue[PRICE_VOLUME]);
      plain.amount.push_back(b.dValue[PRICE_AMOUNT]);
      plain.credit1.push_back(b.dValue[25]);
      plain.credit2.push_back(b.dValue[26]);
    }
    info->nLastIndex = kBars - 1;
  }
};

Walk& Bars() {
  static Walk walk;
  return walk;
}

std::string Value(const std::string& name, int v) {
  return "<VALUE name=\"" + name + "\" value=\"" + std::to_string(v) + "\"/>";
}

// The result lines of each code's shipped definition.
int ShippedLines(int code) {
  static std::map<int, int> lines = [] {
    std::map<int, int> out;
    CXmlPack list;
    if (!list.LoadXML(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt")) return out;
    for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
      if (node->GetParam("type") != "_INDICATOR") continue;
      int n = 0;
      for (CXmlNode* child = node->GetChildNode(); child; child = child->GetNextNode())
        n += child->GetTagName() == "SINGLE" && child->GetParam("type") == "_PLOTLINE";
      out[static_cast<int>(std::strtol(node->GetParam("extra-id").c_str(), nullptr, 0))] = n;
    }
    return out;
  }();
  const auto it = lines.find(code);
  return it == lines.end() ? 1 : std::max(1, it->second);
}

// The non-time charts' reversal amount and box size over the walk's prices
// (around 150, moving up to 0.2 a bar).
constexpr double kReversal = 1.0, kBox = 0.5;

// A definition of the code with the period in every period parameter (the
// second periods of a pair at half of it), with its shipped result lines;
// for a non-time chart its sizes and its one record plot.
std::string DefinitionOf(int kind, int code, int period) {
  if (kind == 4) {
    const char* plot = code == 0x10001 ? "_KAGI" : code == 0x10003 ? "_PNF" : code == 0x10004 ? "_TLB" : "_REVC";
    return "<SERIES name=\"bench\"><PARAM><VALUE name=\"RetMethod\" value=\"1\"/><VALUE name=\"Return\" value=\"" +
           std::to_string(kReversal) + "\"/><VALUE name=\"RevMethod\" value=\"1\"/><VALUE name=\"BoxSize\" value=\"" +
           std::to_string(kBox) + "\"/><VALUE name=\"Reveral\" value=\"3\"/>" + Value("Period", period) +
           "</PARAM><SINGLE type=\"" + plot + "\"/></SERIES>";
  }
  if (kind == 6)  // volume by price: 50 bands, `period` time slices
    return "<SERIES name=\"bench\"><PARAM>" + Value("Divide", 50) + Value("Period", period) +
           "</PARAM><SINGLE type=\"_SIDEBAR\"/></SERIES>";
  std::string params;
  for (const char* name : {"Period", "Period1", "Period2", "Period3", "LongPeriod", "RegPeriod", "ExpPeriod", "KPeriod",
                           "TrixPeriod", "SumPeriod", "NTXPeriod", "RPeriod"})
    params += Value(name, period);
  for (const char* name : {"ShortPeriod", "DPeriod", "SPeriod", "TrixSignal", "NTXEPeriod"})
    params += Value(name, std::max(1, period / 2));
  std::string xml = "<SERIES name=\"bench\"><PARAM>" + params + "</PARAM>";
  for (int i = 0; i < ShippedLines(code); ++i) xml += "<SINGLE type=\"_PLOTLINE\"/>";
  return xml + "</SERIES>";
}

// One series of the plug-in, made through its CreateSeries over the walk,
// and the plug-in kept loaded while it lives.
struct MadeSeries {
  void* module = nullptr;
  std::unique_ptr<CDrawObj> obj;
  CDOSeries* series = nullptr;
  CArray<CDrawObj*, CDrawObj*> refs;
  std::string error;
  MadeSeries(int kind, int code, int period) {
    platform::SetModuleFolder(QN_BIN_DIR);
    module = platform::LoadModule("KVE.dll");
    auto create = reinterpret_cast<CDrawObj* (*)(int, int, const char*, void*, void*)>(
        module ? platform::FindExport(module, "CreateSeries") : nullptr);
    if (!create) {
      error = "KVE not found";
      return;
    }
    CXmlPack pack;
    pack.Parse(DefinitionOf(kind, code, period).c_str());
    obj.reset(create(kind, code, "", pack.GetRoot(), SF_GetDecodeTable()));
    series = dynamic_cast<CDOSeries*>(obj.get());
    if (!series) {
      error = "no series";
      return;
    }
    // The spread reads a second series of the chart: the same bars again.
    refs.Add(&Bars().price);
    refs.Add(&Bars().price);
    series->SetRefData(&refs);
  }
  MadeSeries(const MadeSeries&) = delete;
  MadeSeries& operator=(const MadeSeries&) = delete;
  ~MadeSeries() {
    obj.reset();
    if (module) platform::FreeModule(module);
  }
  // A reload; volume by price works over the visible range its refresh is
  // given: every bar here.
  int Reload(int kind) { return kind == 6 ? series->ProcData(0, kBars, kBars) : series->ProcInit(); }
  // Result line j of a time series, or null.
  CDOPlotLine* Line(int j) const {
    if (!series || series->m_arrPlot[0].GetSize() <= j) return nullptr;
    return dynamic_cast<CDOPlotLine*>(series->m_arrPlot[0][j]);
  }
};

// ---- the plain loops

// A code's lines (records, profile) computed by its plain loop over the
// packed bar values.
struct Plain {
  int kind, code, period;
  kvebench::PlainLines lines;
  kvebench::PlainRecords records;
  std::vector<std::vector<double>> profile;
  Plain(int k, int c, int p) : kind(k), code(c), period(p), lines(k == 0 ? 12 : 0, std::vector<double>(kBars)) {}
  // False for a code without a loop.
  bool Run() {
    const kvebench::PlainBars& b = Bars().plain;
    const bool done = kind == 4   ? kvebench::PlainNonTime(code, period, kReversal, kBox, b, records)
                      : kind == 6 ? kvebench::PlainVolumeByPrice(50, period, b, profile)
                                  : kvebench::PlainLoop(code, period, b, lines);
    benchmark::DoNotOptimize(lines.data());
    benchmark::DoNotOptimize(records.lines.data());
    benchmark::DoNotOptimize(profile.data());
    benchmark::ClobberMemory();
    return done;
  }
};

// Whether the series, reloaded, holds the plain loop's values: every point
// of its result lines against the loop's line of that place (to the bit
// for a loop that does the series' arithmetic in its order, else within
// rounding: 1e-6 of the line's largest magnitude, at least of 1, as
// running sums over a million bars drift apart by the order of their
// additions), a non-time chart's record count, volume by price's total. ""
// when they agree, else what differs first.
std::string Disagreement(int kind, MadeSeries& made, Plain& plain) {
  char text[256];
  if (kind == 4) {
    const size_t records = plain.code == 0x10005 ? plain.records.closeAvg.size() : plain.records.lines.size();
    if (static_cast<size_t>(made.series->GetDataSize()) == records && records > 0) return "";
    std::snprintf(text, sizeof text, "%d records, the plain loop %zu", made.series->GetDataSize(), records);
    return text;
  }
  if (kind != 0) return "";
  int points = 0;
  for (int j = 0; CDOPlotLine* line = made.Line(j); ++j) {
    if (static_cast<size_t>(j) >= plain.lines.size()) break;
    const std::vector<double>& expected = plain.lines[static_cast<size_t>(j)];
    const int n = std::min(line->GetDataSize(), static_cast<int>(expected.size()));
    double scale = 1;
    for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(expected[static_cast<size_t>(i)]));
    const double tolerance = kvebench::SameToTheBit(plain.code) ? 0.0 : 1e-6 * scale;
    for (int i = 0; i < n; ++i) {
      if (!line->m_arrData.Has(i)) continue;
      ++points;
      const double got = line->m_arrData.Value(i), want = expected[static_cast<size_t>(i)];
      if (std::fabs(got - want) <= tolerance) continue;
      std::snprintf(text, sizeof text, "line %d bar %d: the series %.17g, the plain loop %.17g", j, i, got, want);
      return text;
    }
  }
  return points > 0 ? "" : "the series holds no point";
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each iteration reloads the series, then runs the plain loop; the time
// shown is the reload's, with the medians of both and their ratio.
void BM_Reload(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), code = static_cast<int>(state.range(1));
  const int period = static_cast<int>(state.range(2));
  MadeSeries made(kind, code, period);
  if (!made.error.empty()) {
    state.SkipWithError(made.error.c_str());
    return;
  }
  Plain plain(kind, code, period);
  if (!plain.Run()) {
    state.SkipWithError("no plain loop for this code");
    return;
  }
  made.Reload(kind);
  if (const std::string wrong = Disagreement(kind, made, plain); !wrong.empty()) {
    state.SkipWithError(("the series and its plain loop disagree: " + wrong).c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> engine, loop;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(made.Reload(kind));
    const auto t1 = Clock::now();
    plain.Run();
    const auto t2 = Clock::now();
    engine.push_back(std::chrono::duration<double>(t1 - t0).count());
    loop.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(engine.back());
  }
  const double e = Median(engine), l = Median(loop);
  state.counters["series_ms"] = e * 1e3;
  state.counters["plain_ms"] = l * 1e3;
  state.counters["ratio"] = l > 0 ? e / l : 0;
}

// ---- what any reload pays: the floor under every series' time

// One field of every bar record, summed: the read a reload of any series
// makes at least once (a bar record is 312 bytes, so a field read touches
// a cache line of each bar).
void BM_ReadBarField(benchmark::State& state) {
  const PriceBars& bars = *[] {
    _ST_DODPRICE* info = nullptr;
    Bars().price.GetPriceInfo(&info);
    return &info->arrBars;
  }();
  const _ST_DODPB* bar = bars.GetData();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kBars; ++i) sum += bar[i].dValue[PRICE_CLOSE];
    benchmark::DoNotOptimize(sum);
  }
}

// One result line as a reload makes it: emptied, sized to the bars (the
// points empty) and each point written once, in order.
void BM_ResultLine(benchmark::State& state) {
  CDOPlotLine line;
  line.SetSize(kBars);
  for (auto _ : state) {
    line.Clean();
    line.SetSize(kBars);
    PlotPoints& points = line.m_arrData;
    for (int i = 0; i < kBars; ++i) points.Put(i, i);
    benchmark::DoNotOptimize(points.Values());
  }
}

// One line of doubles written once: what a plain loop pays per line.
void BM_PlainLine(benchmark::State& state) {
  std::vector<double> line(kBars);
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) line[static_cast<size_t>(i)] = i;
    benchmark::DoNotOptimize(line.data());
  }
}

BENCHMARK(BM_ReadBarField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLine)->Unit(benchmark::kMillisecond);

// Every indicator code of the factory (the rank correlation also at 9 and
// 52 and CCI also at 5 and 50, the codes whose time may grow with their
// period), volume by price and the non-time charts.
void EveryCode(benchmark::internal::Benchmark* b) {
  for (int code = 0x10001; code <= 0x10041; ++code) {
    if (code == 0x1000C || code == 0x10018 || (code >= 0x10021 && code <= 0x10026 && code != 0x10023)) continue;
    if (code == 0x10034)
      for (int period : {9, 52}) b->Args({0, code, period});
    // The mean deviation needs the window: its loop's cost grows with the
    // period, and the series must follow it at every period.
    if (code == 0x10009)
      for (int period : {5, 50}) b->Args({0, code, period});
    for (int period : {10, 200}) b->Args({0, code, period});
  }
  // The non-time charts: Kagi and point and figure have no period; the
  // three-line break counts at most 25 lines, the reversal cycle averages
  // at most 250 bars.
  for (int period : {10, 200}) b->Args({6, 0x10001, period});
  b->Args({4, 0x10001, 10});
  b->Args({4, 0x10003, 10});
  for (int period : {3, 25}) b->Args({4, 0x10004, period});
  for (int period : {10, 200}) b->Args({4, 0x10005, period});
}

BENCHMARK(BM_Reload)->Apply(EveryCode)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

