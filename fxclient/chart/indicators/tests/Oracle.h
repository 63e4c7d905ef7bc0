#pragma once
// Indicator lines written out from their formulas over plain windows, with
// no running sums, for the comparisons of the tests.
#include <vector>

#include "KveFixture.h"

namespace kvetest {

// Plain averages of v over [0, n) with the first bar with data `fv`.
inline Expected Simple(const std::vector<double>& v, int fv, int p, int n) {
  Expected e(v.size());
  for (int i = fv + p - 1; i < n; ++i) {
    double s = 0;
    for (int b = i - p + 1; b <= i; ++b) s += v[static_cast<size_t>(b)];
    e.Set(static_cast<size_t>(i), s / p);
  }
  return e;
}
inline Expected Weighted(const std::vector<double>& v, int fv, int p, int n) {
  Expected e(v.size());
  for (int i = fv + p - 1; i < n; ++i) {
    double s = 0, w = 0;
    for (int k = 1; k <= p; ++k) {
      s += k * v[static_cast<size_t>(i - p + k)];
      w += k;
    }
    e.Set(static_cast<size_t>(i), s / w);
  }
  return e;
}
inline Expected Exponential(const std::vector<double>& v, int fv, int p, int n) {
  Expected e(v.size());
  const int first = fv + p;
  double prev = 0;
  for (int i = first; i < n; ++i) {
    if (i == first) {
      prev = 0;
      for (int b = i - p; b < i; ++b) prev += v[static_cast<size_t>(b)];
      prev /= p;
    }
    const double k = 2.0 / (p + 1);
    prev = (1 - k) * prev + k * v[static_cast<size_t>(i)];
    e.Set(static_cast<size_t>(i), prev);
  }
  return e;
}
inline Expected ByMethod(const std::vector<double>& v, int fv, int p, int n, int method) {
  if (p < 1) return Expected(v.size());
  if (method == 1) return Weighted(v, fv, p, n);
  if (method == 4) return Exponential(v, fv, p, n);
  return Simple(v, fv, p, n);
}

inline std::vector<double> Closes(const std::vector<Bar>& bars) {
  std::vector<double> v;
  for (const Bar& b : bars) v.push_back(b.close);
  return v;
}


// Runs a reload on a third of the bars, then the rest bar by bar, each new
// bar arriving first with a provisional close and then changed again,
// through appends and resizes; every line must equal a full reload.
inline void ExpectIncrementalEqualsReload(const Engine& engine, int code, const std::string& def,
                                          const std::vector<Bar>& all, const std::string& what) {
  CDOPriceBar live;
  std::vector<Bar> bars(all.begin(), all.begin() + static_cast<long>(all.size() / 3));
  FillBars(live, bars);
  auto inc = MakeSeries(engine, 0, code, def, &live);
  ASSERT_NE(inc->series, nullptr) << what;
  inc->proc()->ProcInit();
  for (size_t i = bars.size(); i < all.size(); ++i) {
    Bar provisional = all[i];
    provisional.close += 0.5;
    provisional.high += 0.7;
    provisional.low -= 0.2;
    bars.push_back(provisional);
    for (int pass = 0; pass < 2; ++pass) {
      FillBars(live, bars);
      if (i % 3 == 0) inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
      else inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
      bars.back() = all[i];
    }
  }
  CDOPriceBar whole;
  FillBars(whole, all);
  auto full = MakeSeries(engine, 0, code, def, &whole);
  full->proc()->ProcInit();
  const INT_PTR lines = full->series->m_arrPlot[0].GetSize();
  for (INT_PTR line = 0; line < lines; ++line)
    ExpectSameLine(inc->Line(static_cast<int>(line)), full->Line(static_cast<int>(line)), Largest(all),
                   what + " line " + std::to_string(line));
}

}  // namespace kvetest
