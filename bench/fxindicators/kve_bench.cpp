// The indicator engine over 1,000,000 bars of a random walk:
// - BM_Indicator (kind, code, period): ProcReload of one series created
//   through the plug-in's CreateSeries;
// - BM_PlainLoop (kind, code, period): the same lines computed by a free
//   function over plain arrays with the same algorithm (plain_loops.cpp).
// Goals: a code's time at period 200 within 1.2x of its time at period 10
// (running sums and monotonic queues, no window rescans), and within 1.5x
// of its plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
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

void BM_Indicator(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), code = static_cast<int>(state.range(1));
  const int period = static_cast<int>(state.range(2));
  platform::SetModuleFolder(QN_BIN_DIR);
  void* module = platform::LoadModule("KVE.dll");
  auto create = reinterpret_cast<CDrawObj* (*)(int, int, const char*, void*, void*)>(
      platform::FindExport(module, "CreateSeries"));
  if (!create) {
    state.SkipWithError("KVE not found");
    return;
  }
  CXmlPack pack;
  pack.Parse(DefinitionOf(kind, code, period).c_str());
  std::unique_ptr<CDrawObj> obj(create(kind, code, "", pack.GetRoot(), SF_GetDecodeTable()));
  auto* series = dynamic_cast<CDOSeries*>(obj.get());
  if (!series) {
    state.SkipWithError("no series");
    return;
  }
  CArray<CDrawObj*, CDrawObj*> refs;
  // The spread reads a second series of the chart: the same bars again.
  refs.Add(&Bars().price);
  refs.Add(&Bars().price);
  series->SetRefData(&refs);
  // Volume by price works over the visible range its refresh is given:
  // every bar here.
  if (kind == 6)
    for (auto _ : state) benchmark::DoNotOptimize(series->ProcData(0, kBars, kBars));
  else
    for (auto _ : state) benchmark::DoNotOptimize(series->ProcInit());
  // A non-time chart's record count shows that it was built; an
  // indicator's last value of its first line, that the plain loop computes
  // the same line.
  if (kind == 4) state.counters["records"] = series->GetDataSize();
  auto* first = kind == 0 && !series->m_arrPlot[0].IsEmpty() ? dynamic_cast<CDOPlotLine*>(series->m_arrPlot[0][0]) : nullptr;
  if (first && !first->m_arrData.IsEmpty()) state.counters["last"] = first->m_arrData[first->m_arrData.GetSize() - 1].dValue;
  obj.reset();
  platform::FreeModule(module);
}

// ---- the plain loops

void BM_PlainLoop(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), code = static_cast<int>(state.range(1));
  const int p = static_cast<int>(state.range(2));
  const kvebench::PlainBars& b = Bars().plain;
  kvebench::PlainLines lines(kind == 4 ? 0 : 12, std::vector<double>(kBars));
  kvebench::PlainRecords records;
  std::vector<std::vector<double>> profile;
  for (auto _ : state) {
    const bool done = kind == 4   ? kvebench::PlainNonTime(code, p, kReversal, kBox, b, records)
                      : kind == 6 ? kvebench::PlainVolumeByPrice(50, p, b, profile)
                                  : kvebench::PlainLoop(code, p, b, lines);
    if (!done) {
      state.SkipWithError("no plain loop for this code");
      return;
    }
    benchmark::DoNotOptimize(lines.data());
    benchmark::DoNotOptimize(records.lines.data());
  }
  if (kind == 4) state.counters["records"] = static_cast<double>(code == 0x10005 ? records.closeAvg.size() : records.lines.size());
  if (kind == 0) state.counters["last"] = lines[0].back();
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
// 52, the one code whose time may grow with its period), volume by price
// and the non-time charts.
void EveryCode(benchmark::internal::Benchmark* b) {
  for (int code = 0x10001; code <= 0x10041; ++code) {
    if (code == 0x1000C || code == 0x10018 || (code >= 0x10021 && code <= 0x10026 && code != 0x10023)) continue;
    if (code == 0x10034)
      for (int period : {9, 52}) b->Args({0, code, period});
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

BENCHMARK(BM_Indicator)->Apply(EveryCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Apply(EveryCode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
