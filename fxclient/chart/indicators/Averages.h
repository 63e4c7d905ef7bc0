#pragma once
// The moving-average family: one average per line over a bar value, with
// the line's period from Period plus an increment (CDOSMA), from a list of
// fixed periods (CDOSMAFix and its variants), or as averages after a data
// line (CDOSDataMA, CDOSAmt_MA, CDOSVol_MA).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "Indicator.h"
#include "Lines.h"

namespace kve {

// The values an average reads, by bar: bar b's value is data[b - base],
// for b in [base, base + count). A view over a packed array or a result
// line's points, so that a pass reads each value where it lies, with no
// call per value.
class Values {
 public:
  Values() = default;
  Values(const double* data, int base, int count) : m_p(data), m_nBase(base), m_nCount(count < 0 ? 0 : count) {}
  // The dValue of every point of a line.
  static Values OfLine(const CDOPlotLine* line) {
    const PlotPoints& points = line->m_arrData;
    return points.IsEmpty() ? Values() : Values(points.Values(), 0, static_cast<int>(points.GetSize()));
  }
  double operator()(int b) const {
    const auto k = static_cast<unsigned>(b - m_nBase);
    if (k >= static_cast<unsigned>(m_nCount)) throw std::out_of_range("value");
    return m_p[k];
  }
  // The values of bars [from, to) as a plain array (element 0 is bar from)
  // when they lie inside the view, else null: a pass over them then needs
  // no check per bar.
  const double* Span(int from, int to) const {
    if (from > to || from < m_nBase || to - m_nBase > m_nCount) return nullptr;
    return m_p + (from - m_nBase);
  }

 private:
  const double* m_p = nullptr;
  int m_nBase = 0, m_nCount = 0;
};

// Writes points [from, to) of a line with value(i), in order: kPlain in one
// plain pass (PutPoints, SetPoints), else point by point, so that a value
// that throws leaves the points before it written and no other (a plain
// pass marks its whole run present before it fills it).
template <bool kPlain>
struct PointWriter {
  template <class F>
  static void Put(CDOPlotLine* line, int from, int to, F&& value) {
    if constexpr (kPlain) PutPoints(line, from, to, value);
    else
      for (int i = from; i < to; ++i) PutPoint(line, i, value(i));
  }
  // Each point valid with its value alone, as SetPointOnly.
  template <class F>
  static void Set(CDOPlotLine* line, int from, int to, F&& value) {
    if constexpr (kPlain) SetPoints(line, from, to, value);
    else
      for (int i = from; i < to; ++i) SetPointOnly(line, i, value(i));
  }
};

// Runs pass(at, write) once over the values `v` holds for bars [from, to),
// every bar the pass reads: at(b) is bar b's value (b may be a wide index,
// so that reads at offsets of one index cost one conversion), write a
// PointWriter.
// When the bars lie inside the view, at reads them as a plain array and
// write fills each run in one plain pass; otherwise at is the view's
// checked read and write goes point by point, so that the first bar
// outside the view throws with the points before it written.
template <class Pass>
inline void OverValues(const Values& v, int from, int to, Pass&& pass) {
  if (const double* x = v.Span(from, to)) {
    pass([x, from](ptrdiff_t b) { return x[b - from]; }, PointWriter<true>{});
    return;
  }
  pass(v, PointWriter<false>{});
}

// The three averaging procedures over [start, end) of one line; v(b) is the
// averaged value of bar b and `first` the first bar with data.
struct AverageInput {
  Values v;
  int firstValid = 0;
  int start = 0;
  int end = 0;
};
void ExponentialAverage(const AverageInput& in, int period, CDOPlotLine* line);
// The exponential average's pass over [from, end) after its seed: point i
// is (1 - k) x point i - 1 + k x v(i), `last` the value before `from`.
// CalcMA's exponential step, written out so that a bar costs no call: the
// same expression, so the same value to the bit, the last value kept in a
// register. A view (Values) whose bars lie side by side is read as a plain
// array in one plain pass; any other reader v(i) point by point.
template <class V>
inline void ExponentialRun(CDOPlotLine* line, int from, int end, double last, double k, const V& v) {
  const auto step = [&](double x) { return last = (1 - k) * last + k * x; };
  if constexpr (std::is_same_v<V, Values>) {
    OverValues(v, from, end, [&](const auto& at, auto write) { write.Put(line, from, end, [&](int i) { return step(at(i)); }); });
  } else {
    for (int i = from; i < end; ++i) PutPoint(line, i, step(v(i)));
  }
}
void SimpleAverage(const AverageInput& in, int period, int method, CDOPlotLine* line);
void WeightedAverage(const AverageInput& in, int period, CDOPlotLine* line);

// A buffer of doubles that a computation borrows and gives back: the
// buffers of the last computations are kept (a few per thread), so a reload
// of a million bars neither maps fresh memory nor faults its pages in again.
class ScratchBuffer {
 public:
  ScratchBuffer();
  ~ScratchBuffer();
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  std::vector<double>& operator*() { return m_values; }
  std::vector<double>* operator->() { return &m_values; }

 private:
  std::vector<double> m_values;
};

// The values of bars [from, end) by the engine's price code (2 open ...
// 7 amount, 0 and 1 the typical and average prices), as a view: a stored
// field is read where it lies in the bars' packed column, a combined price
// is computed once from the columns into a buffer. Either way a pass walks
// doubles rather than whole bar records.
class BarValues {
 public:
  BarValues(const PriceBars& bars, int from, int end, int price);
  double operator[](int bar) const { return m_view(bar); }
  Values View() const { return m_view; }

 private:
  Values m_view;
  ScratchBuffer m_combined;
};

// By method: 1 weighted, 4 exponential, any other simple.
void Average(const AverageInput& in, int period, int method, CDOPlotLine* line);

}  // namespace kve

class CDOSMA : public CDOSIndicator {
 public:
  CDOSMA();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  void CheckParams() override;
  void LoadBaseParams(int price, int period, int method) override;
  int CalculateAll() override;
  int Reload() override;

  int m_nIncrement = 5;
};

class CDOSMAFix : public CDOSIndicator {
 public:
  explicit CDOSMAFix(int method = 4);
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  int CalculateAll() override;
  int Reload() override;

  CArray<int, int> m_arPeriods;
  int m_nFallbackMethod;
};

class CDOSMAFixE : public CDOSMAFix {
 public:
  CDOSMAFixE() : CDOSMAFix(4) {}
};
class CDOSMAFixS : public CDOSMAFix {
 public:
  CDOSMAFixS() : CDOSMAFix(5) {}
};
class CDOSMAFixW : public CDOSMAFix {
 public:
  CDOSMAFixW() : CDOSMAFix(1) {}
};

// A data line (price, amount or volume) and its averages.
class CDOSDataMA : public CDOSIndicator {
 public:
  CDOSDataMA();
  void Clean() override;
  int Calculate(int line, int start, int end, int full) override;
  void LoadBaseParams(int price, int period, int method) override;
  int Reload() override;

  CArray<int, int> m_arPeriods;

 protected:
  // The price code of the data line: the bar value by m_nPrice, or a fixed
  // field.
  virtual int DataPrice() const { return m_nPrice; }
  virtual int FallbackPrice() const { return 5; }
  // Lowest accepted fixed period: 1 (0 and below are reset).
  int m_nMinFixed = 1;
};

class CDOSAmt_MA : public CDOSDataMA {
 public:
  CDOSAmt_MA();

 protected:
  int DataPrice() const override { return 7; }
  int FallbackPrice() const override { return 7; }
};

class CDOSVol_MA : public CDOSDataMA {
 public:
  CDOSVol_MA();

 protected:
  int DataPrice() const override { return 6; }
  int FallbackPrice() const override { return 6; }
};
