#pragma once
// One table row per indicator class: its code, its definition's parameters
// and lines, and the oracle that writes its lines out from the formulas.
// The checks every family runs over the oracle series.
#include <functional>
#include <string>
#include <vector>

#include "Oracle.h"

namespace kvetest {

using Lines = std::vector<Expected>;

struct FamilyCase {
  std::string name;
  int code;
  std::string params;
  int lines;
  std::function<Lines(const std::vector<Bar>&)> oracle;
};

// The engine's zero rule, and a bar index as a vector index.
inline bool Zero(double x) { return std::fabs(x) < 1e-9; }
inline size_t At(int i) { return static_cast<size_t>(i); }

// Bars whose four prices are the close, with volume 1.
inline std::vector<Bar> OfCloses(const std::vector<double>& closes) {
  std::vector<Bar> bars;
  for (double c : closes) bars.push_back({c, c, c, c, 1, 0});
  return bars;
}

inline std::vector<double> Field(const std::vector<Bar>& bars, double Bar::*field) {
  std::vector<double> v;
  for (const Bar& b : bars) v.push_back(b.*field);
  return v;
}

// Every line of every case equals its oracle on every oracle series.
inline void ExpectOracles(const Engine& engine, const std::vector<FamilyCase>& cases) {
  for (const FamilyCase& c : cases) {
    for (const BarSeries& s : OracleSeries()) {
      CDOPriceBar price;
      FillBars(price, s.bars);
      auto made = MakeSeries(engine, 0, c.code, Definition(c.params, c.lines), &price);
      ASSERT_NE(made->series, nullptr) << c.name;
      ASSERT_EQ(made->proc()->ProcInit(), 1) << c.name << " on " << s.name;
      const Lines want = c.oracle(s.bars);
      ASSERT_EQ(want.size(), static_cast<size_t>(c.lines)) << c.name;
      for (size_t line = 0; line < want.size(); ++line)
        ExpectLine(made->Line(static_cast<int>(line)), want[line], Largest(s.bars),
                   c.name + " line " + std::to_string(line) + " on " + s.name);
    }
  }
}

inline void ExpectIncrementalOracles(const Engine& engine, const std::vector<FamilyCase>& cases) {
  for (const FamilyCase& c : cases)
    for (const BarSeries& s : OracleSeries())
      if (s.bars.size() >= 4)
        ExpectIncrementalEqualsReload(engine, c.code, Definition(c.params, c.lines), s.bars, c.name + " on " + s.name);
}

// The lines of one reload over the given bars.
struct Computed {
  CDOPriceBar price;
  std::unique_ptr<Made> made;
  Computed(const Engine& engine, int code, const std::string& params, int lines, const std::vector<Bar>& bars) {
    FillBars(price, bars);
    made = MakeSeries(engine, 0, code, Definition(params, lines), &price);
    if (made->series) made->proc()->ProcInit();
  }
  bool Has(int line, int bar) const { return made->Line(line)->m_arrData[bar].nFlag & 1; }
  double At(int line, int bar) const { return made->Line(line)->m_arrData[bar].dValue; }
  // The first bar of a line with a value, or -1.
  int First(int line) const {
    const CDOPlotLine* l = made->Line(line);
    for (INT_PTR i = 0; i < l->m_arrData.GetSize(); ++i)
      if (l->m_arrData[i].nFlag & 1) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace kvetest
