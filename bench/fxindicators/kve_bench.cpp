// The indicator engine over 1,000,000 bars of a random walk:
// - BM_Indicator (kind, code, period): ProcReload of one series created
//   through the plug-in's CreateSeries;
// - BM_PlainLoop (kind, code, period): the same lines computed by a free
//   function over plain arrays with the same algorithm.
// Goals: a code's time at period 200 within 1.2x of its time at period 10
// (running sums and monotonic queues, no window rescans), and within 1.5x
// of its plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PriceBar.h"
#include "SFService.h"
#include "Series.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

constexpr int kBars = 1000000;

struct Walk {
  std::vector<double> open, high, low, close;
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
      open.push_back(o);
      high.push_back(b.dValue[PRICE_HIGH]);
      low.push_back(b.dValue[PRICE_LOW]);
      close.push_back(c);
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

// A definition of the code with the period in every period parameter (the
// second periods of a pair at half of it), with its shipped result lines.
std::string DefinitionOf(int code, int period) {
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
  pack.Parse(DefinitionOf(code, period).c_str());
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
  for (auto _ : state) benchmark::DoNotOptimize(series->ProcInit());
  obj.reset();
  platform::FreeModule(module);
}

// ---- the plain loops

void Sma(const std::vector<double>& v, int p, std::vector<double>& out) {
  double sum = 0;
  for (int i = 0; i < kBars; ++i) {
    sum += v[static_cast<size_t>(i)];
    if (i >= p) sum -= v[static_cast<size_t>(i - p)];
    out[static_cast<size_t>(i)] = i >= p - 1 ? sum / p : 0;
  }
}
void Ema(const std::vector<double>& v, int p, std::vector<double>& out) {
  const double k = 2.0 / (p + 1);
  double seed = 0;
  for (int i = 0; i < p && i < kBars; ++i) seed += v[static_cast<size_t>(i)];
  double e = seed / p;
  for (int i = p; i < kBars; ++i) out[static_cast<size_t>(i)] = e = (1 - k) * e + k * v[static_cast<size_t>(i)];
}
void Wma(const std::vector<double>& v, int p, std::vector<double>& out) {
  double weighted = 0, plain = 0;
  const double w = p * (p + 1) / 2.0;
  for (int i = 0; i < kBars; ++i) {
    const double x = v[static_cast<size_t>(i)];
    if (i < p) {
      weighted += (i + 1) * x;
      plain += x;
    } else {
      weighted += p * x - plain;
      plain += x - v[static_cast<size_t>(i - p)];
    }
    out[static_cast<size_t>(i)] = i >= p - 1 ? weighted / w : 0;
  }
}
// Highest high and lowest low of the p bars ending at each bar.
void HighLow(const Walk& b, int p, std::vector<double>& hh, std::vector<double>& ll) {
  std::deque<int> hi, lo;
  for (int i = 0; i < kBars; ++i) {
    while (!hi.empty() && b.high[static_cast<size_t>(hi.back())] <= b.high[static_cast<size_t>(i)]) hi.pop_back();
    hi.push_back(i);
    while (!lo.empty() && b.low[static_cast<size_t>(lo.back())] >= b.low[static_cast<size_t>(i)]) lo.pop_back();
    lo.push_back(i);
    while (hi.front() <= i - p) hi.pop_front();
    while (lo.front() <= i - p) lo.pop_front();
    hh[static_cast<size_t>(i)] = b.high[static_cast<size_t>(hi.front())];
    ll[static_cast<size_t>(i)] = b.low[static_cast<size_t>(lo.front())];
  }
}
// The middle of the highest high and lowest low of the p bars ending at
// each bar, from the p-th bar on.
void Mid(const Walk& b, int p, std::vector<double>& out) {
  std::vector<double> hh(kBars), ll(kBars);
  HighLow(b, p, hh, ll);
  for (int i = std::max(p - 1, 0); i < kBars; ++i)
    out[static_cast<size_t>(i)] = (hh[static_cast<size_t>(i)] + ll[static_cast<size_t>(i)]) * 0.5;
}

size_t U(int i) { return static_cast<size_t>(i); }

void Atr(const Walk& b, int p, std::vector<double>& tr, std::vector<double>& out) {
  for (int i = 1; i < kBars; ++i) {
    const double pc = b.close[U(i - 1)];
    tr[U(i)] = std::max({std::fabs(pc - b.low[U(i)]), std::fabs(b.high[U(i)] - pc), std::fabs(b.high[U(i)] - b.low[U(i)])});
  }
  Sma(tr, p, out);
}
void Bollinger(const Walk& b, int p, std::vector<double>& mid, std::vector<double>& up, std::vector<double>& dn) {
  double s = 0, q = 0;
  const double k = b.close[0];
  for (int i = 0; i < kBars; ++i) {
    const double x = b.close[U(i)] - k;
    s += x, q += x * x;
    if (i >= p) {
      const double o = b.close[U(i - p)] - k;
      s -= o, q -= o * o;
    }
    if (i < p - 1) continue;
    const double sd = std::sqrt(std::max(0.0, (q - s * s / p) / p));
    mid[U(i)] = k + s / p, up[U(i)] = mid[U(i)] + 2 * sd, dn[U(i)] = mid[U(i)] - 2 * sd;
  }
}
void Rsi(const Walk& b, int p, std::vector<double>& up, std::vector<double>& dn, std::vector<double>& out) {
  double u = 0, d = 0;
  for (int t = 1; t < kBars; ++t) {
    const double m = b.close[U(t)] - b.close[U(t - 1)];
    up[U(t)] = m > 0 ? m : 0, dn[U(t)] = m < 0 ? -m : 0;
    if (t < p) {
      u += up[U(t)], d += dn[U(t)];
      continue;
    }
    if (t == p) {
      u = (u + up[U(t)]) / p, d = (d + dn[U(t)]) / p;
    } else {
      u = (up[U(t)] + u * (p - 1)) / p, d = (dn[U(t)] + d * (p - 1)) / p;
    }
    out[U(t)] = d == 0 ? (u == 0 ? 0 : 100) : 100 - 100 / (u / d + 1);
  }
}
void Stochastics(const Walk& b, int k, int d, std::vector<double>& hh, std::vector<double>& ll, std::vector<double>& pk,
                 std::vector<double>& pd, std::vector<double>& slow) {
  HighLow(b, k, hh, ll);
  for (int t = k - 1; t < kBars; ++t) {
    const double r = hh[U(t)] - ll[U(t)];
    pk[U(t)] = r == 0 ? 0 : 100 * (b.close[U(t)] - ll[U(t)]) / r;
  }
  Sma(pk, d, pd);
  Sma(pd, d, slow);
}
void Williams(const Walk& b, int p, std::vector<double>& hh, std::vector<double>& ll, std::vector<double>& out) {
  HighLow(b, p, hh, ll);
  for (int t = p - 1; t < kBars; ++t) {
    const double r = hh[U(t)] - ll[U(t)];
    out[U(t)] = r == 0 ? 0 : -100 * (hh[U(t)] - b.close[U(t)]) / r;
  }
}
// The mean deviation through counts and sums over the values' ranks.
void Cci(const Walk& b, int p, std::vector<double>& typical, std::vector<double>& avg, std::vector<double>& out) {
  for (int i = 0; i < kBars; ++i) typical[U(i)] = (b.high[U(i)] + b.low[U(i)] + b.close[U(i)]) / 3;
  Sma(typical, p, avg);
  std::vector<double> sorted(typical);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<long> count(sorted.size() + 1, 0);
  std::vector<double> sum(sorted.size() + 1, 0.0);
  double total = 0;
  const auto add = [&](double v, int sign) {
    for (size_t r = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()) + 1;
         r < count.size(); r += r & (~r + 1))
      count[r] += sign, sum[r] += sign * v;
    total += sign * v;
  };
  for (int a = 0; a < kBars; ++a) {
    add(typical[U(a)], 1);
    if (a >= p) add(typical[U(a - p)], -1);
    if (a < p - 1) continue;
    const double m = avg[U(a)];
    long below = 0;
    double sumBelow = 0;
    for (size_t r = static_cast<size_t>(std::upper_bound(sorted.begin(), sorted.end(), m) - sorted.begin()); r > 0;
         r -= r & (~r + 1))
      below += count[r], sumBelow += sum[r];
    const double md = ((m * below - sumBelow) + (total - sumBelow - m * (p - below))) / p;
    out[U(a)] = md == 0 ? 0 : (typical[U(a)] - m) / (md * 0.015);
  }
}
// The window kept ordered by price, each bar one insertion and one removal.
void Rci(const Walk& b, int p, std::vector<double>& out) {
  std::vector<std::pair<double, int>> window;
  const auto higher = [](const std::pair<double, int>& x, double v) { return x.first > v; };
  for (int t = 0; t < kBars; ++t) {
    const double v = b.close[U(t)];
    window.insert(std::lower_bound(window.begin(), window.end(), v, higher), {v, t});
    if (t >= p) {
      const double old = b.close[U(t - p)];
      auto it = std::lower_bound(window.begin(), window.end(), old, higher);
      while (it->second != t - p) ++it;
      window.erase(it);
    }
    if (t < p - 1) continue;
    double s = 0;
    for (size_t k = 0; k < window.size();) {
      size_t last = k;
      while (last + 1 < window.size() && window[last + 1].first == window[k].first) ++last;
      const double rank = (k + 1 + last + 1) / 2.0;
      for (size_t j = k; j <= last; ++j) s += (t - window[j].second + 1 - rank) * (t - window[j].second + 1 - rank);
      k = last + 1;
    }
    out[U(t)] = (1 - 6 * s / (static_cast<double>(p) * (static_cast<double>(p) * p - 1))) * 100;
  }
}

void BM_PlainLoop(benchmark::State& state) {
  const int code = static_cast<int>(state.range(1)), p = static_cast<int>(state.range(2));
  const Walk& b = Bars();
  std::vector<double> l0(kBars), l1(kBars), l2(kBars), l3(kBars), l4(kBars);
  for (auto _ : state) {
    switch (code) {
      case 0x1003C: Sma(b.close, p, l0); break;
      case 0x1003D: Ema(b.close, p, l0); break;
      case 0x1003E: Wma(b.close, p, l0); break;
      case 0x1002F:
        Sma(b.close, p, l0);
        for (int i = 0; i < kBars; ++i) l1[static_cast<size_t>(i)] = l0[static_cast<size_t>(i)] * 1.05, l2[static_cast<size_t>(i)] = l0[static_cast<size_t>(i)] * 0.95;
        break;
      case 0x1000D:
        Ema(b.close, p, l0);
        Ema(b.close, std::max(1, p / 2), l1);
        for (int i = 0; i < kBars; ++i) l2[static_cast<size_t>(i)] = l1[static_cast<size_t>(i)] - l0[static_cast<size_t>(i)];
        Ema(l2, 9, l3);
        break;
      case 0x10036:
        Mid(b, p, l0);
        Mid(b, p, l1);
        Mid(b, p, l2);
        for (int i = 0; i < kBars; ++i) l3[static_cast<size_t>(i)] = (l0[static_cast<size_t>(i)] + l1[static_cast<size_t>(i)]) * 0.5;
        break;
      case 0x10004: Atr(b, p, l0, l1); break;
      case 0x10005: Bollinger(b, p, l0, l1, l2); break;
      case 0x1001C: Rsi(b, p, l0, l1, l2); break;
      case 0x1001D: Stochastics(b, p, std::max(1, p / 2), l3, l4, l0, l1, l2); break;
      case 0x1002D: Williams(b, p, l1, l2, l0); break;
      case 0x10009: Cci(b, p, l1, l0, l2); break;
      case 0x10034: Rci(b, p, l0); break;
      case 0x10011:
        for (int i = p; i < kBars; ++i) l0[U(i)] = b.close[U(i)] - b.close[U(i - p)];
        break;
      default: state.SkipWithError("no plain loop for this code"); return;
    }
    benchmark::DoNotOptimize(l0.data());
  }
}

void Codes(benchmark::internal::Benchmark* b) {
  for (int code : {0x1003C, 0x1003D, 0x1003E, 0x1002F, 0x1000D, 0x10036, 0x10004, 0x10005, 0x1001C, 0x1001D, 0x1002D,
                   0x10009, 0x10011})
    for (int period : {10, 200}) b->Args({0, code, period});
  for (int period : {9, 52}) b->Args({0, 0x10034, period});
}

// Every indicator code of the factory; the rank correlation also at 9 and
// 52, the one code whose time may grow with its period.
void EveryCode(benchmark::internal::Benchmark* b) {
  for (int code = 0x10001; code <= 0x10041; ++code) {
    if (code == 0x1000C || code == 0x10018 || (code >= 0x10021 && code <= 0x10026 && code != 0x10023)) continue;
    if (code == 0x10034)
      for (int period : {9, 52}) b->Args({0, code, period});
    for (int period : {10, 200}) b->Args({0, code, period});
  }
}

BENCHMARK(BM_Indicator)->Apply(EveryCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Apply(Codes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
