#pragma once
// The moving-average family: one average per line over a bar value, with
// the line's period from Period plus an increment (CDOSMA), from a list of
// fixed periods (CDOSMAFix and its variants), or as averages after a data
// line (CDOSDataMA, CDOSAmt_MA, CDOSVol_MA).
#include <algorithm>
#include <functional>
#include <vector>

#include "Indicator.h"

namespace kve {

// The three averaging procedures over [start, end) of one line; v(b) is the
// averaged value of bar b and `first` the first bar with data.
struct AverageInput {
  std::function<double(int)> v;
  int firstValid = 0;
  int start = 0;
  int end = 0;
};
void ExponentialAverage(const AverageInput& in, int period, CDOPlotLine* line);
void SimpleAverage(const AverageInput& in, int period, int method, CDOPlotLine* line);
void WeightedAverage(const AverageInput& in, int period, CDOPlotLine* line);
// The values of bars [from, end) read once into a plain array, so that the
// averaging passes walk doubles rather than whole bar records.
class BarValues {
 public:
  template <class Read>
  BarValues(const PriceBars& bars, int from, int end, Read read) : m_nFrom(std::max(from, 0)) {
    end = std::min(end, static_cast<int>(bars.GetSize()));
    if (end > m_nFrom) m_values.reserve(static_cast<size_t>(end - m_nFrom));
    for (int b = m_nFrom; b < end; ++b) m_values.push_back(read(bars[b]));
  }
  double operator[](int bar) const { return m_values.at(static_cast<size_t>(bar - m_nFrom)); }

 private:
  int m_nFrom;
  std::vector<double> m_values;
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
  virtual double DataValue(const _ST_DODPB& bar) { return Value(bar, m_nPrice); }
  virtual int FallbackPrice() const { return 5; }
  // Lowest accepted fixed period: 1 (0 and below are reset).
  int m_nMinFixed = 1;
};

class CDOSAmt_MA : public CDOSDataMA {
 public:
  CDOSAmt_MA();

 protected:
  double DataValue(const _ST_DODPB& bar) override { return bar.dValue[PRICE_AMOUNT]; }
  int FallbackPrice() const override { return 7; }
};

class CDOSVol_MA : public CDOSDataMA {
 public:
  CDOSVol_MA();

 protected:
  double DataValue(const _ST_DODPB& bar) override { return bar.dValue[PRICE_VOLUME]; }
  int FallbackPrice() const override { return 6; }
};
