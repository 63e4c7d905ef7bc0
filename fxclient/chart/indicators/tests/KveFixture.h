/*
 * Test fixture code that loads the indicator engine, fills a price object with bars, builds series
 * from XML definitions and compares the lines they compute. A test holds one Engine, fills a
 * CDOPriceBar, hands both to MakeSeries with a definition text, runs the series through its
 * IDataProc and reads the result through Made::Line. Expected values come as an Expected or from a
 * second series, and both ways end in ExpectLine. The Engine and the price object must outlive
 * each Made that uses them, since the created object's code lies in the loaded module and the
 * series holds no ownership of the price.
 */
#pragma once
// The indicator engine loaded by name from the build's library folder, a
// price object with bars, and series created through CreateSeries with the
// chart library's decode map, as the engine manager creates them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Plot.h"
#include "PriceBar.h"
#include "SFService.h"
#include "Series.h"
#include "XmlPack.h"
#include "platform/loader.h"
#include "platform/mfc/coll.h"

namespace kvetest {

using CreateFn = CDrawObj* (*)(int, int, const char*, void*, void*);

struct Engine {
  Engine() {
    // The folder has to be set before LoadModule, which is given a bare file name.
    platform::SetModuleFolder(QN_BIN_DIR);
    module = platform::LoadModule("KVE.dll");
    // The cast is unchecked: CreateFn must match the export's real signature, or calls through it
    // are undefined.
    create = reinterpret_cast<CreateFn>(platform::FindExport(module, "CreateSeries"));
  }
  ~Engine() {
    if (module) platform::FreeModule(module);
  }
  template <class Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(platform::FindExport(module, name));
  }
  void* module = nullptr;
  CreateFn create = nullptr;
};

struct Bar {
  double open, high, low, close, volume, amount;
  // Defaults to a bar with data, so a six-value initializer such as {c, c, c, c, 1, 0} is enough;
  // a seventh value of 0 makes the bar absent.
  uint32_t flag = PB_DATA;
};

// Bars of a price object; the object keeps them in its description.
inline void FillBars(CDOPriceBar& price, const std::vector<Bar>& bars) {
  _ST_DODPRICE* info = nullptr;
  price.GetPriceInfo(&info);
  info->arrBars.SetSize(static_cast<INT_PTR>(bars.size()));
  for (size_t i = 0; i < bars.size(); ++i) {
    _ST_DODPB& b = info->arrBars[static_cast<INT_PTR>(i)];
    // Clears the slot first, so refilling the same object with changed or longer data leaves
    // nothing of the earlier fill.
    b = _ST_DODPB{};
    b.dwFlag = bars[i].flag;
    b.dValue[PRICE_OPEN] = bars[i].open;
    b.dValue[PRICE_HIGH] = bars[i].high;
    b.dValue[PRICE_LOW] = bars[i].low;
    b.dValue[PRICE_CLOSE] = bars[i].close;
    b.dValue[PRICE_VOLUME] = bars[i].volume;
    b.dValue[PRICE_AMOUNT] = bars[i].amount;
  }
  // Kept in step with the array size; an empty vector gives -1.
  info->nLastIndex = static_cast<int>(bars.size()) - 1;
}

// A series made from a definition text and attached to one price object.
struct Made {
  std::unique_ptr<CDrawObj> obj;
  CDOSeries* series = nullptr;
  CArray<CDrawObj*, CDrawObj*> refs;
  IDataProc* proc() const { return series; }
  // Null when there is no series, when the index is past the end or when the plot is of another
  // type. Only plot list 0 is searched.
  CDOPlotLine* Line(int i) const {
    if (!series || i >= series->m_arrPlot[0].GetSize()) return nullptr;
    return dynamic_cast<CDOPlotLine*>(series->m_arrPlot[0][i]);
  }
};

// Does not assert, because gtest's ASSERT macros need a void function. The result itself is never
// null; callers check its series member, which stays null if the XML does not parse, the export
// was not found or the created object is no CDOSeries.
inline std::unique_ptr<Made> MakeSeries(const Engine& engine, int kind, int code, const std::string& xml,
                                        CDrawObj* price) {
  CXmlPack pack;
  auto made = std::make_unique<Made>();
  if (!pack.Parse(xml.c_str()) || !engine.create) return made;
  made->obj.reset(engine.create(kind, code, "", pack.GetRoot(), SF_GetDecodeTable()));
  made->series = dynamic_cast<CDOSeries*>(made->obj.get());
  if (made->series && price) {
    // The list is a member of the heap-allocated Made, so the address passed to SetRefData stays
    // the same when the unique_ptr is moved.
    made->refs.Add(price);
    made->series->SetRefData(&made->refs);
  }
  return made;
}

// A definition with the given parameters and result lines.
inline std::string Definition(const std::string& params, int lines, const std::string& extra = "") {
  std::string xml = "<SERIES type=\"_INDICATOR\" name=\"test\"" + extra + "><PARAM>" + params + "</PARAM>";
  for (int i = 0; i < lines; ++i) xml += "<SINGLE type=\"_PLOTLINE\" name=\"L" + std::to_string(i) + "\"/>";
  return xml + "</SERIES>";
}

// Default and current value are the same here; a test that needs them to differ writes its VALUE
// element by hand.
inline std::string Param(const std::string& name, const std::string& value, const std::string& dtype = "_SINT") {
  return "<VALUE name=\"" + name + "\" default=\"" + value + "\" value=\"" + value + "\" dtype=\"" + dtype + "\"/>";
}

// An expected line: presence and value per bar.
struct Expected {
  std::vector<int> present;
  std::vector<double> value;
  explicit Expected(size_t n = 0) : present(n, 0), value(n, 0.0) {}
  void Set(size_t i, double v) {
    present[i] = 1;
    value[i] = v;
  }
};

// Compares a line point by point: presence exactly, values within 1e-9 of
// the largest input.
inline void ExpectLine(const CDOPlotLine* line, const Expected& want, double scale, const std::string& what) {
  ASSERT_NE(line, nullptr) << what;
  // The floor of 1 keeps the tolerance at 1e-9 or more; a scale of 1.5e6 gives 0.0015.
  const double tolerance = 1e-9 * std::max(1.0, scale);
  // A longer line passes, and its extra points are not looked at.
  ASSERT_GE(line->m_arrData.GetSize(), static_cast<INT_PTR>(want.present.size())) << what;
  for (size_t i = 0; i < want.present.size(); ++i) {
    const _ST_DODPL& p = line->m_arrData[static_cast<INT_PTR>(i)];
    ASSERT_EQ(p.nFlag & 1, want.present[i]) << what << " presence at bar " << i;
    if (want.present[i]) {
      ASSERT_NEAR(p.dValue, want.value[i], tolerance) << what << " value at bar " << i;
    }
  }
}

// Two lines equal point by point.
inline void ExpectSameLine(const CDOPlotLine* got, const CDOPlotLine* want, double scale, const std::string& what) {
  ASSERT_NE(got, nullptr) << what;
  ASSERT_NE(want, nullptr) << what;
  Expected e(static_cast<size_t>(want->m_arrData.GetSize()));
  for (INT_PTR i = 0; i < want->m_arrData.GetSize(); ++i)
    if (want->m_arrData[i].nFlag & 1) e.Set(static_cast<size_t>(i), want->m_arrData[i].dValue);
  // ExpectLine alone would accept surplus points, so equal sizes are asserted here.
  ASSERT_EQ(got->m_arrData.GetSize(), want->m_arrData.GetSize()) << what;
  ExpectLine(got, e, scale, what);
}

// Series of bars for the oracle tables.
struct BarSeries {
  std::string name;
  std::vector<Bar> bars;
};

// The same bars on every run: the seeds are fixed and the unsigned arithmetic wraps. The sets
// cover too few bars for a period, missing data at the start, middle and end, and constant or zero
// input, where ranges and volumes are 0.
inline std::vector<BarSeries> OracleSeries() {
  std::vector<BarSeries> out;
  auto walk = [](int n, unsigned seed, double start) {
    std::vector<Bar> bars;
    double c = start;
    unsigned s = seed;
    for (int i = 0; i < n; ++i) {
      s = s * 1103515245u + 12345u;
      // Maps the 15 bits to -1..1: 0 gives -1 and 32767 gives +1.
      const double step = (static_cast<double>((s >> 16) & 0x7FFF) / 32767.0 - 0.5) * 2.0;
      const double o = c;
      // Each bar opens at the previous close, and the floor of 0.01 keeps closes positive.
      c = std::max(0.01, c + step);
      const double hi = std::max(o, c) + 0.3, lo = std::max(0.0, std::min(o, c) - 0.3);
      bars.push_back({o, hi, lo, c, 1000.0 + (s >> 20), 1e6 + (s >> 12)});
    }
    return bars;
  };
  out.push_back({"random walk", walk(120, 7, 100.0)});
  out.push_back({"short", walk(3, 11, 50.0)});
  out.push_back({"one bar", walk(1, 3, 10.0)});
  auto leading = walk(60, 5, 80.0);
  for (int i = 0; i < 7; ++i) leading[static_cast<size_t>(i)].flag = 0;
  out.push_back({"leading absent", leading});
  auto placeholders = walk(50, 9, 120.0);
  for (size_t i = 45; i < 50; ++i) placeholders[i].flag = PB_PLACEHOLDER;
  out.push_back({"placeholders at end", placeholders});
  auto gaps = walk(70, 13, 90.0);
  // Only the flag is cleared. The prices stay, and the plain window averages still count them, as
  // they look at flags only for the first bar.
  for (size_t i : {10u, 11u, 30u, 55u}) gaps[i].flag = 0;
  out.push_back({"gaps", gaps});
  out.push_back({"flat", std::vector<Bar>(40, Bar{5, 5, 5, 5, 0, 0})});
  out.push_back({"zero", std::vector<Bar>(40, Bar{0, 0, 0, 0, 0, 0})});
  // The trailing 0 is the flag. FirstValid then returns 20, the size, so a loop starting there
  // never runs.
  std::vector<Bar> absent(20, Bar{1, 2, 0.5, 1.5, 10, 20, 0});
  out.push_back({"all absent", absent});
  return out;
}

// Volume and amount count too, so the tolerance for price lines also grows with them.
inline double Largest(const std::vector<Bar>& bars) {
  double m = 1;
  for (const Bar& b : bars) m = std::max({m, std::fabs(b.high), std::fabs(b.close), std::fabs(b.volume), std::fabs(b.amount)});
  return m;
}

inline int FirstValid(const std::vector<Bar>& bars) {
  int i = 0;
  while (i < static_cast<int>(bars.size()) && !(bars[static_cast<size_t>(i)].flag & PB_DATA)) ++i;
  return i;
}

// The last bar that is not a placeholder, + 1.
inline int ValidEnd(const std::vector<Bar>& bars) {
  // With bars 45 to 49 of 50 as placeholders this returns 45. Bars with flag 0 at the end still
  // count, and if all are placeholders the full size comes back.
  for (int i = static_cast<int>(bars.size()) - 1; i >= 0; --i)
    if (!(bars[static_cast<size_t>(i)].flag & PB_PLACEHOLDER)) return i + 1;
  return static_cast<int>(bars.size());
}

}  // namespace kvetest
