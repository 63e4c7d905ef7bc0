#include "Rates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "Averages.h"
#include "Calc.h"
#include "Lines.h"
#include "Macd.h"

namespace kve {

double RankCorrelation(const std::vector<std::pair<double, int>>& ordered, int method) {
  const long long p = static_cast<long long>(ordered.size());
  double s = 0;
  if (p >= 2) {
    long long group = 0;
    for (size_t k = 0; k < ordered.size();) {
      size_t last = k;
      while (last + 1 < ordered.size() && ordered[last + 1].first == ordered[k].first) ++last;
      ++group;
      const double first = static_cast<double>(k + 1);
      const double rank = method == 1 ? static_cast<double>(group)
                          : method == 2 ? first
                                        : (first + static_cast<double>(last + 1)) / 2;
      for (size_t j = k; j <= last; ++j) {
        const double d = ordered[j].second - rank;
        s += d * d;
      }
      k = last + 1;
    }
  }
  const long long divisor = p * (p * p - 1);
  if (divisor == 0) return 100.0;
  return (1 - 6 * s / static_cast<double>(divisor)) * 100;
}

}  // namespace kve

// ---- rank correlation index

CDOSRCI::CDOSRCI() {
  m_nPrice = 5;
  m_nPeriod = 5;
  m_nMethod = 5;
  m_nMinLines = 1;
  m_nParamLists = kListPrice;
}

void CDOSRCI::CheckPeriod() {
  CDOSIndicator::CheckPeriod();
  // A correlation needs two bars.
  if (m_nPeriod < 2) m_nPeriod = 2;
}

void CDOSRCI::LoadBaseParams(int price, int period, int method) {
  m_nRankMethod = 0;
  ReadInt("RankMethod", m_nRankMethod);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSRCI::Reload() {
  LoadBaseParams(5, 5, 5);
  CalculateAll();
  return 1;
}

int CDOSRCI::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const int p = m_nPeriod, first = m_nFirstValid + p - 1;
  kve::ClearPoints(line, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // The window kept ordered from highest to lowest price: each bar one
  // binary-searched insertion and one removal, no sort.
  struct Member {
    double price;
    int bar;
  };
  std::vector<Member> window;
  window.reserve(static_cast<size_t>(p) + 1);
  const auto higher = [](const Member& a, double v) { return a.price > v; };
  const kve::BarColumns cols(*bars);
  const auto insert = [&](int b) {
    const double v = cols.Value(b, m_nPrice);
    window.insert(std::lower_bound(window.begin(), window.end(), v, higher), Member{v, b});
  };
  const auto remove = [&](int b) {
    const double v = cols.Value(b, m_nPrice);
    auto it = std::lower_bound(window.begin(), window.end(), v, higher);
    while (it != window.end() && it->bar != b) ++it;
    if (it != window.end()) window.erase(it);
  };
  for (int b = from - p + 1; b < from; ++b) insert(b);
  std::vector<std::pair<double, int>> ordered(static_cast<size_t>(p));
  for (int t = from; t < end; ++t) {
    insert(t);
    if (t - p >= from - p + 1) remove(t - p);
    for (size_t k = 0; k < window.size(); ++k) ordered[k] = {window[k].price, t - window[k].bar + 1};
    kve::PutPoint(line, t, kve::RankCorrelation(ordered, m_nRankMethod));
  }
  return first;
}

// ---- rate of change

CDOSROC::CDOSROC() {
  m_nPrice = 5;
  m_nPeriod = 10;
  m_nMinPeriod = 2;
  m_nMinLines = 1;
}

int CDOSROC::Reload() {
  LoadBaseParams(5, 10, 5);
  CalculateAll();
  return 1;
}

int CDOSROC::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const int p = m_nPeriod, first = m_nFirstValid + p;
  kve::ClearPoints(line, start, std::min(first, end));
  // Each close is read once; the window's first comes from the packed copy.
  const kve::BarValues closes(*bars, std::max(start, first) - p, end, 5);
  const int from = std::max(start, first);
  const auto rate = [](double c, double r) { return kve::IsZero(r) ? 0.0 : (c - r) / r * 100; };
  // The pass reads bars [from - p + 1, end) for a period of at least one,
  // [from, end - p + 1) for any other.
  kve::OverValues(closes.View(), from - std::max(p - 1, 0), end + std::max(1 - p, 0), [&](const auto& at, auto write) {
    write.Put(line, from, end, [&](int t) { return rate(at(t), at(t - p + 1)); });
  });
  return first;
}

// ---- psychological line

CDOSPsychologicalLine::CDOSPsychologicalLine() {
  m_nPrice = 5;
  m_nPeriod = 10;
  m_nMinLines = 1;
}

int CDOSPsychologicalLine::Reload() {
  LoadBaseParams(5, 10, 5);
  CalculateAll();
  return 1;
}

int CDOSPsychologicalLine::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine* line = Line(0);
  end = kve::ClipEnd(end, *bars, {line});
  const int p = m_nPeriod, first = m_nFirstValid + p;
  kve::ClearPoints(line, start, std::min(first, end));
  // Each close is read once; the window's leaving bar reads the packed copy.
  const kve::BarValues closes(*bars, std::max(start, first) - p - 1, end, 5);
  const int from = std::max(start, first);
  if (from >= end) return first;
  // One pass counting the rises in a register (a count of whole rises is
  // what the window's running sum of ones and zeros holds, exactly), with
  // no branch on the comparisons, whose outcome a random walk leaves
  // unforeseeable. Bar t reads bars t - p to t and t - 1.
  kve::OverValues(closes.View(), from - std::max(p, 1), end + std::max(1 - p, 0), [&](const auto& at, auto write) {
    int ups = 0;
    for (int b = from - p + 1; b < from; ++b) ups += at(b - 1) < at(b);
    write.Set(line, from, end, [&](int t) {
      const ptrdiff_t b = t;  // the four reads offsets of one wide index
      ups += at(b - 1) < at(b);
      const double v = static_cast<double>(ups) / p * 100;
      ups -= at(b - p) < at(b - p + 1);
      return v;
    });
  });
  return first;
}

// ---- price oscillator

CDOSPO::CDOSPO() : LongShortIndicator(26, 12) {
  m_nPrice = 5;
  m_nMinLines = 4;
  m_nParamLists = kListPrice | kListMethod;
}

int CDOSPO::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSPO::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *lng = Line(0), *shrt = Line(1), *diff = Line(2), *ratio = Line(3);
  end = kve::ClipEnd(end, *bars, {lng, shrt, diff, ratio});
  const kve::BarValues values(*bars, start - std::max(m_nLongPeriod, m_nShortPeriod) - 1, end, m_nPrice);
  const kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  kve::Average(in, m_nLongPeriod, m_nMethod, lng);
  kve::Average(in, m_nShortPeriod, m_nMethod, shrt);
  const int first = m_nFirstValid + std::max(m_nLongPeriod, m_nShortPeriod);
  kve::ClearPoints(diff, start, std::min(first, end));
  kve::ClearPoints(ratio, start, std::min(first, end));
  const int from = std::max(start, first);
  if (from >= end) return first;
  // A block where both averages are present: each line in one plain pass
  // over their packed values; any other block bar by bar.
  const double *lv = lng->m_arrData.Values(), *sv = shrt->m_arrData.Values();
  const uint8_t *lHas = lng->m_arrData.Flags(), *sHas = shrt->m_arrData.Flags();
  // The ratio of the difference d to the short average s.
  const auto ratioOf = [](double s, double d, bool& keep) { return kve::HasDivisor(d, s, keep) ? d / s : 0.0; };
  kve::InBlocks(
      from, end, [&](int f, int to) { return kve::AllPresent(lHas, f, to) && kve::AllPresent(sHas, f, to); },
      [&](int f, int to) {
        kve::PutPoints(diff, f, to, [&](int t) { return sv[t] - lv[t]; });
        kve::PutOrClearPoints(ratio, f, to, [&](int t, bool& keep) { return ratioOf(sv[t], sv[t] - lv[t], keep); });
      },
      [&](int t) {
        if (!kve::HasPoint(lng, t) || !kve::HasPoint(shrt, t)) {
          kve::ClearPoint(diff, t);
          kve::ClearPoint(ratio, t);
          return;
        }
        const double s = kve::PointOf(shrt, t), d = s - kve::PointOf(lng, t);
        kve::PutPoint(diff, t, d);
        kve::PutOrClearPoint(ratio, t, [&](bool& keep) { return ratioOf(s, d, keep); });
      });
  return first;
}

// ---- TRIX

CDOSTrix::CDOSTrix() {
  m_nPrice = 5;
  m_nMinLines = 5;
  m_nParamLists = kListPrice;
}

void CDOSTrix::LoadBaseParams(int price, int period, int method) {
  m_nTrixPeriod = 12;
  m_nTrixSignal = 9;
  ReadInt("TrixPeriod", m_nTrixPeriod);
  ReadInt("TrixSignal", m_nTrixSignal);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

void CDOSTrix::CheckParams() {
  if (m_nTrixPeriod < m_nMinPeriod) ResetParam("TrixPeriod", m_nTrixPeriod);
  if (m_nTrixSignal < m_nMinPeriod) ResetParam("TrixSignal", m_nTrixSignal);
  CDOSIndicator::CheckParams();
}

int CDOSTrix::Reload() {
  LoadBaseParams(5, 1, 5);
  CalculateAll();
  return 1;
}

int CDOSTrix::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  CDOPlotLine *e1 = Line(0), *e2 = Line(1), *e3 = Line(2), *trix = Line(3), *signal = Line(4);
  end = kve::ClipEnd(end, *bars, {e1, e2, e3, trix, signal});
  const int t = m_nTrixPeriod;
  // Each average reads the one before it from its packed values.
  const kve::BarValues values(*bars, start - t - 1, end, m_nPrice);
  const int f1 = kve::EmaLine(e1, m_nFirstValid, start, end, t, values.View());
  const int f2 = kve::EmaLine(e2, f1, start, end, t, kve::Values::OfLine(e1));
  const int f3 = kve::EmaLine(e3, f2, start, end, t, kve::Values::OfLine(e2));
  const int first = f3 + 1;
  kve::ClearPoints(trix, start, std::min(first, end));
  // A block where no average before a bar is zero is written in one plain
  // pass from the third average's packed values; any other block bar by bar.
  const int from0 = std::max(start, first);
  const double* x = from0 < end ? e3->m_arrData.Values() : nullptr;
  kve::InBlocks(
      from0, end,
      [&](int from, int to) { return from >= 1 && kve::NoneZero(x, from - 1, to - 1); },
      [&](int from, int to) { kve::PutPoints(trix, from, to, [&](int i) { return (x[i] - x[i - 1]) / x[i - 1] * 100; }); },
      [&](int i) {
        const double e = kve::PointOf(e3, i - 1), d = kve::PointOf(e3, i) - e;
        kve::PutOrClearPoint(trix, i, [&](bool& keep) { return kve::HasDivisor(d, e, keep) ? d / e * 100 : 0.0; });
      });
  return kve::EmaLine(signal, first, start, end, m_nTrixSignal, kve::Values::OfLine(trix));
}
