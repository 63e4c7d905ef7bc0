#include "Averages.h"

#include <algorithm>
#include <vector>

#include "Calc.h"
#include "Lines.h"
#include "ObjKinds.h"

namespace kve {

namespace {
std::vector<std::vector<double>>& ScratchPool() {
  thread_local std::vector<std::vector<double>> pool;
  return pool;
}
}  // namespace

ScratchBuffer::ScratchBuffer() {
  auto& pool = ScratchPool();
  if (!pool.empty()) {
    m_values = std::move(pool.back());
    pool.pop_back();
  }
}

ScratchBuffer::~ScratchBuffer() {
  auto& pool = ScratchPool();
  // Its contents are left: a borrower sizes and writes what it reads.
  if (pool.size() < 4) pool.push_back(std::move(m_values));
}

BarValues::BarValues(const PriceBars& bars, int from, int end, int price) {
  from = std::max(from, 0);
  end = std::min(end, static_cast<int>(bars.GetSize()));
  const int count = end > from ? end - from : 0;
  if (count == 0) {
    m_view = Values(nullptr, from, 0);
    return;
  }
  if (const int field = FieldOf(price); field >= 0) {
    m_view = Values(bars.Column(field) + from, from, count);
    return;
  }
  // A combined price is computed from the columns of its parts.
  m_combined->resize(static_cast<size_t>(count));
  BarColumns(bars).ValuesOf(price, from, end, m_combined->data());
  m_view = Values(m_combined->data(), from, count);
}

void ExponentialAverage(const AverageInput& in, int p, CDOPlotLine* line) {
  const int first = in.firstValid + p;
  const int end = std::min(in.end, line->GetDataSize());
  ClearPoints(line, in.start, std::min(first, end));
  const int from = std::max(in.start, first);
  if (from >= end) return;
  double seed = 0;
  if (from == first) {
    KVEWindow window;
    for (int b = from - p; b < from; ++b) window.Add(in.v(b));
    double sum = 0;
    seed = CalcMAEx(&window, &sum, p, 5, 1, 1);
  } else {
    seed = PointOf(line, from - 1);
  }
  ExponentialRun(line, from, end, seed, 2.0 / (p + 1), in.v);
}

void SimpleAverage(const AverageInput& in, int p, int method, CDOPlotLine* line) {
  const int first = in.firstValid + p - 1;
  const int end = std::min(in.end, line->GetDataSize());
  ClearPoints(line, in.start, std::min(first, end));
  double sum = 0;
  const int from = std::max(in.start, first);
  if (method == 5 && p >= 1 && from < end) {
    // The running sum as CalcMAEx keeps it (the window's values added in
    // order at the first bar; then each bar's value added and the leaving
    // one taken off after the mean is read). The values are packed (a bar
    // column or a line's values), so the leaving one is read again. A sum
    // of its own: `sum` below has its address given to CalcMAEx, which
    // would keep this one in memory through the pass.
    OverValues(in.v, from - p + 1, end, [&](const auto& at, auto write) {
      double run = 0;
      for (int b = from - p + 1; b <= from; ++b) run += at(b);
      PutPoint(line, from, run / p);
      write.Put(line, from + 1, end, [&](int i) {
        run -= at(i - p);
        run += at(i);
        return run / p;
      });
    });
    return;
  }
  bool started = false;
  for (int i = from; i < end; ++i) {
    if (!started) {
      KVEWindow window;
      for (int b = i - p + 1; b <= i; ++b) window.Add(in.v(b));
      PutPoint(line, i, CalcMAEx(&window, &sum, p, method, 1, 1));
      started = true;
      continue;
    }
    sum += in.v(i);
    const double leaving = in.v(i - p + 1);
    PutPoint(line, i, CalcMAEx(&leaving, &sum, p, method, 0, 1));
  }
}

void WeightedAverage(const AverageInput& in, int p, CDOPlotLine* line) {
  const int first = in.firstValid + p - 1;
  const int end = std::min(in.end, line->GetDataSize());
  ClearPoints(line, in.start, std::min(first, end));
  // A running weighted sum: each step adds p x the new value and takes the
  // plain window sum off, so a long period costs no more than a short one.
  const double weights = p * (p + 1) / 2.0;
  const int i = std::max(in.start, first);
  if (i >= end) return;
  OverValues(in.v, i - p + 1, end, [&](const auto& at, auto write) {
    double weighted = 0, plain = 0;
    for (int k = 0; k < p; ++k) {
      const double v = at(i - p + 1 + k);
      weighted += (k + 1) * v;
      plain += v;
    }
    PutPoint(line, i, weighted / weights);
    write.Put(line, i + 1, end, [&](int b) {
      const double v = at(b);
      weighted += p * v - plain;
      plain += v - at(b - p);
      return weighted / weights;
    });
  });
}

void Average(const AverageInput& in, int p, int method, CDOPlotLine* line) {
  if (p < 1) {
    ClearPoints(line, in.start, in.end);
    return;
  }
  if (method == 1) WeightedAverage(in, p, line);
  else if (method == 4) ExponentialAverage(in, p, line);
  // Wilder and Default are served as Simple here: the family offers only
  // Simple, Exponential and Weight, and a line of zeros helps no one.
  else SimpleAverage(in, p, 5, line);
}

}  // namespace kve

// ---- CDOSMA

CDOSMA::CDOSMA() {
  m_nParamLists = kListPrice | kListMethod;
  m_bAppendToCount = 1;
}

void CDOSMA::Clean() {
  CDOSIndicator::Clean();
  m_nIncrement = 5;
}

int CDOSMA::Calculate(int line, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  const int from = line < 0 ? 0 : line, to = line < 0 ? LineCount() : line + 1;
  const kve::BarValues values(*bars, start - (m_nPeriod + to * m_nIncrement) - 1, end, m_nPrice);
  kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  for (int i = from; i < to; ++i) kve::Average(in, m_nPeriod + i * m_nIncrement, m_nMethod, Line(i));
  return 1;
}

void CDOSMA::CheckParams() {
  if (m_nIncrement <= 0) ResetParam("Increment", m_nIncrement);
  CDOSIndicator::CheckParams();
}

void CDOSMA::LoadBaseParams(int price, int period, int method) {
  m_nIncrement = 5;
  ReadInt("Increment", m_nIncrement);
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSMA::CalculateAll() { return Calculate(-1, 0, BarCount(), 1); }

int CDOSMA::Reload() {
  LoadBaseParams(5, 5, 4);
  CalculateAll();
  return 1;
}

// ---- the fixed-period family

namespace {
void ReadFixedPeriods(CDOSIndicator& series, CArray<int, int>& periods, int minimum,
                      const std::function<int(const char*, int&)>& read,
                      const std::function<void(const char*, int&)>& reset) {
  (void)series;
  periods.RemoveAll();
  const struct {
    const char* name;
    int fallback;
  } fixed[] = {{"Period1", 5}, {"Period2", 25}, {"Period3", 75}};
  for (const auto& f : fixed) {
    int value = f.fallback;
    read(f.name, value);
    if (value < minimum) reset(f.name, value);
    periods.Add(value);
  }
}
}  // namespace

CDOSMAFix::CDOSMAFix(int method) : m_nFallbackMethod(method) {
  m_nParamLists = kListPrice | kListMethod;
  // Its full computation stops at the last bar that is not a placeholder;
  // its updates stop there too, so they agree with it.
}

void CDOSMAFix::Clean() {
  CDOSIndicator::Clean();
  m_arPeriods.RemoveAll();
}

int CDOSMAFix::Calculate(int line, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  const int from = line < 0 ? 0 : line, to = line < 0 ? LineCount() : line + 1;
  int longest = m_nPeriod;
  for (int i = 0; i < m_arPeriods.GetSize(); ++i) longest = std::max(longest, m_arPeriods[i]);
  const kve::BarValues values(*bars, start - longest - 1, end, m_nPrice);
  kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  for (int i = from; i < to; ++i) {
    const int p = i < m_arPeriods.GetSize() ? m_arPeriods[i] : m_nPeriod;
    kve::Average(in, p, m_nMethod, Line(i));
  }
  return 1;
}

void CDOSMAFix::LoadBaseParams(int price, int period, int method) {
  ReadFixedPeriods(*this, m_arPeriods, 1, [&](const char* n, int& v) { return ReadInt(n, v); },
                   [&](const char* n, int& v) { ResetParam(n, v); });
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSMAFix::CalculateAll() {
  int n = BarCount();
  m_nLastIndex = n - 1;
  const int last = kve::LastDataIndex(GetDORef());
  if (last >= 0) {
    m_nLastIndex = last;
    n = last + 1;
  }
  return Calculate(-1, 0, n, 1);
}

int CDOSMAFix::Reload() {
  LoadBaseParams(5, 5, m_nFallbackMethod);
  CalculateAll();
  return 1;
}

// ---- data line and averages

CDOSDataMA::CDOSDataMA() {
  m_nParamLists = kListPrice | kListMethod;
  m_nPeriod = 5;
  m_nPrice = 5;
  if (double* up = GetHDiffUp()) *up = 0.0;
}

CDOSAmt_MA::CDOSAmt_MA() {
  m_nParamLists = kListMethod;
  m_nPrice = 7;
}

CDOSVol_MA::CDOSVol_MA() {
  m_nParamLists = kListMethod;
  m_nPrice = 6;
}

void CDOSDataMA::Clean() {
  CDOSIndicator::Clean();
  m_arPeriods.RemoveAll();
}

int CDOSDataMA::Calculate(int, int start, int end, int full) {
  FindFirstValid(full);
  PriceBars* bars = Bars();
  if (!bars) return 0;
  end = std::min(end, static_cast<int>(bars->GetSize()));
  CDOPlotLine* data = Line(0);
  int longest = m_nPeriod;
  for (int i = 0; i < m_arPeriods.GetSize(); ++i) longest = std::max(longest, m_arPeriods[i]);
  // Each bar's value is read once, for the data line and the averages.
  const kve::BarValues values(*bars, start - longest - 1, end, DataPrice());
  kve::ClearPoints(data, start, std::min(m_nFirstValid, end));
  const int dataEnd = std::min(end, data->GetDataSize());
  const kve::BarColumns cols(*bars);
  // A block of bars that all hold data is copied in one plain pass; a block
  // with a gap, bar by bar.
  const kve::Values view = values.View();
  kve::InBlocks(
      std::max(start, m_nFirstValid), dataEnd,
      [&](int from, int to) { return cols.AllHaveData(from, to) && view.Span(from, to); },
      [&](int from, int to) {
        const double* x = view.Span(from, to);
        kve::PutPoints(data, from, to, [&](int i) { return x[i - from]; });
      },
      [&](int i) {
        if (cols.HasData(i)) kve::PutPoint(data, i, values[i]);
        else kve::ClearPoints(data, i, i + 1);
      });
  kve::AverageInput in{values.View(), m_nFirstValid, start, end};
  for (int j = 1; j < LineCount(); ++j) {
    const int p = j - 1 < m_arPeriods.GetSize() ? m_arPeriods[j - 1] : m_nPeriod;
    kve::Average(in, p, m_nMethod == 1 || m_nMethod == 4 ? m_nMethod : 5, Line(j));
  }
  return 1;
}

void CDOSDataMA::LoadBaseParams(int price, int period, int method) {
  ReadFixedPeriods(*this, m_arPeriods, m_nMinFixed, [&](const char* n, int& v) { return ReadInt(n, v); },
                   [&](const char* n, int& v) { ResetParam(n, v); });
  CDOSIndicator::LoadBaseParams(price, period, method);
}

int CDOSDataMA::Reload() {
  LoadBaseParams(FallbackPrice(), 5, 5);
  CalculateAll();
  return 1;
}
