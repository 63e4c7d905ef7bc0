// A series-creation engine for the tests, built only against the chart
// library's public headers as the indicator engine is. It serves the
// indicator (0), non-time (4) and accumulated-volume (6) kinds; its series
// carry in their name what the engine read: the name it was given, the
// "period" of the parameter node's first child and the value of its "line"
// decode word looked up in the manager's decode map. Id 0x1FFFF throws, as
// a failing engine might; id 0x1FFFE is one the engine does not serve.
//
// Ids from 0x20001 make computing series on the library's series base: two
// moving averages over the closes (0x20001, drawn over the prices), an
// oscillator of their difference with base lines (0x20002, in a panel of
// its own), and one whose computation throws (0x2FFFF). Their periods come
// from the parameter node ("period", "period2"); each counts its data
// calls, which the tests read through KvcTestEngineCalls.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "DrawObj.h"
#include "ObjFactory.h"
#include "NonTime.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"
#include "Series.h"
#include "StubDrawObj.h"
#include "XmlPack.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

namespace {

class EngineSeries : public kvctest::StubDrawObj {
 public:
  CDrawObj* Clone() override {
    auto* copy = new EngineSeries;
    *copy = *this;
    return copy;
  }
};

// The calls of the four data operations, over every computing series.
long g_calls[4] = {0, 0, 0, 0};

class ComputingSeries : public CDOSeries {
 public:
  enum Kind { kAverages, kOscillator, kFailing };

  ComputingSeries(Kind kind, int shortPeriod, int longPeriod) : m_kind(kind), m_short(shortPeriod), m_long(longPeriod) {}

  int ProcData(int, int, int) override {
    ++g_calls[0];
    Compute(0);
    return 1;
  }
  int ProcNextData(int, int, int) override {
    ++g_calls[1];
    // Only the last bar (and a new one) changes: the sums are carried.
    Compute(std::max(0, Bars() - 2));
    return 1;
  }
  int ProcInit() override {
    ++g_calls[2];
    for (auto& list : m_arrPlot)
      for (CDrawObj* plot : list) plot->Clean();
    return 1;
  }
  int ProcDataTo(int count) override {
    ++g_calls[3];
    Compute(std::max(0, std::min(count, Bars()) - 1));
    return 1;
  }

  // The plots and base lines of the kind.
  void Build(const std::string& name) {
    SetName(name);
    auto addLine = [&](const std::string& plotName, DWORD colour) {
      CDrawObj* plot = EC_CreatePlot(PLOT_LINE);
      plot->SetName(plotName);
      if (_ST_SINGLESTYLE* style = plot->GetSingleSty()) style->clr = colour;
      AddPlot(plot);
    };
    if (m_kind == kOscillator) {
      SetShareWord(5);
      addLine("OSC " + std::to_string(m_short) + "-" + std::to_string(m_long), 0x00A000);
      for (double level : {0.0, 1.0, -1.0}) {
        auto* line = new _ST_BASELINE;
        line->name = "base";
        line->value = level;
        line->style = level == 0 ? 0 : 2;
        line->clr = 0x808080;
        m_arrBaseLine.Add(line);
      }
    } else {
      SetShareWord(1);
      addLine("MA " + std::to_string(m_short), 0xC00000);
      addLine("MA " + std::to_string(m_long), 0x0080FF);
    }
  }

 private:
  PriceBars* Prices() const {
    if (!m_pRefData || m_pRefData->IsEmpty() || !(*m_pRefData)[0]) return nullptr;
    PriceBars* bars = nullptr;
    (*m_pRefData)[0]->GetPriceDatas(-1, &bars);
    return bars;
  }
  int Bars() const {
    PriceBars* bars = Prices();
    return bars ? static_cast<int>(bars->GetSize()) : 0;
  }
  // Moving averages with running sums from bar `from` on; bars before a
  // full period (and every bar of a period below 1) have no value.
  void Compute(int from) {
    if (m_kind == kFailing) throw std::runtime_error("computation failure");
    PriceBars* bars = Prices();
    const int n = bars ? static_cast<int>(bars->GetSize()) : 0;
    CArray<double, double> closes;
    closes.SetSize(n);
    for (int i = 0; i < n; ++i) closes[i] = (*bars)[i].dValue[PRICE_CLOSE];
    CArray<double, double> a, b;
    CArray<int, int> va, vb;
    Average(closes, m_short, a, va);
    Average(closes, m_long, b, vb);
    auto* first = m_arrPlot[PLOT_LINE].IsEmpty() ? nullptr : dynamic_cast<CDOPlotLine*>(m_arrPlot[PLOT_LINE][0]);
    auto* second = m_arrPlot[PLOT_LINE].GetSize() < 2 ? nullptr : dynamic_cast<CDOPlotLine*>(m_arrPlot[PLOT_LINE][1]);
    if (first) first->SetSize(n);
    if (second) second->SetSize(n);
    for (int i = std::min(from, n); i < n; ++i) {
      if (m_kind == kOscillator) {
        if (first) first->m_arrData[i] = {va[i] && vb[i] ? 1 : 0, 1, a[i] - b[i], {}};
      } else {
        if (first) first->m_arrData[i] = {va[i], 1, a[i], {}};
        if (second) second->m_arrData[i] = {vb[i], 1, b[i], {}};
      }
    }
  }
  static void Average(const CArray<double, double>& values, int period, CArray<double, double>& out,
                      CArray<int, int>& valid) {
    const int n = static_cast<int>(values.GetSize());
    out.SetSize(n);
    valid.SetSize(n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      valid[i] = 0;
      out[i] = 0;
      if (period < 1) continue;
      sum += values[i];
      if (i >= period) sum -= values[i - period];
      if (i + 1 >= period) {
        out[i] = sum / period;
        valid[i] = 1;
      }
    }
  }

  Kind m_kind;
  int m_short, m_long;
};

int PeriodOf(CXmlNode* node, const char* key, int fallback) {
  if (!node) return fallback;
  const std::string text = node->GetParam(key);
  return text.empty() ? fallback : std::atoi(text.c_str());
}

CDrawObj* MakeComputing(int id, const char* name, CXmlNode* parameters) {
  CXmlNode* first = parameters ? parameters->GetChildNode() : nullptr;
  const int shortPeriod = PeriodOf(first, "period", 5), longPeriod = PeriodOf(first, "period2", 20);
  ComputingSeries::Kind kind = ComputingSeries::kAverages;
  if (id == 0x20002) kind = ComputingSeries::kOscillator;
  else if (id == 0x2FFFF) kind = ComputingSeries::kFailing;
  else if (id != 0x20001) return nullptr;
  auto* series = new ComputingSeries(kind, shortPeriod, longPeriod);
  series->SetType(KIND_SERIES, 0);
  series->SetExtraID(id);
  series->InitDrawObj(0);
  series->Build(name && *name ? name : (kind == ComputingSeries::kOscillator ? "Oscillator" : "Averages"));
  return series;
}

// The non-time series of ids 0x10001 (Kagi), 0x10003 (point and figure),
// 0x10004 (three-line break) and 0x10005 (reversal cycle): one plot of the
// chart's kind holding fixed records, whatever the prices.
class NonTimeSeries : public CDOSeries {
 public:
  explicit NonTimeSeries(int id) : m_id(id) {}
  int ProcData(int, int, int) override { return 1; }
  int ProcNextData(int, int, int) override { return 1; }
  int ProcInit() override {
    Fill();
    return 1;
  }
  int ProcDataTo(int) override { return 1; }
  int GetDataSize() override {
    for (auto& list : m_arrPlot)
      for (CDrawObj* plot : list) return plot->GetDataSize();
    return 0;
  }

  bool Build() {
    const int code = m_id == 0x10001 ? PLOT_KAGI : m_id == 0x10003 ? PLOT_PNF : m_id == 0x10004 ? PLOT_TLB
                   : m_id == 0x10005 ? PLOT_REVC : -1;
    if (code < 0) return false;
    SetShareWord(1);
    CDrawObj* plot = EC_CreatePlot(code);
    if (!plot) return false;
    if (_ST_SINGLESTYLE* style = plot->GetSingleSty()) style->weight = 2;
    AddPlot(plot);
    Fill();
    return true;
  }

 private:
  void Fill() {
    if (!m_arrPlot[PLOT_KAGI].IsEmpty()) FillKagi(dynamic_cast<CDOKagi*>(m_arrPlot[PLOT_KAGI][0]));
    if (!m_arrPlot[PLOT_PNF].IsEmpty()) FillPnF(dynamic_cast<CDOPnF*>(m_arrPlot[PLOT_PNF][0]));
    if (!m_arrPlot[PLOT_TLB].IsEmpty()) FillTLB(dynamic_cast<CDOTLB*>(m_arrPlot[PLOT_TLB][0]));
    if (!m_arrPlot[PLOT_REVC].IsEmpty()) FillRevC(dynamic_cast<CDORevC*>(m_arrPlot[PLOT_REVC][0]));
  }
  // Sixteen segments swinging between 148 and 152; the line thickens after
  // a rise above the previous shoulder.
  static void FillKagi(CDOKagi* kagi) {
    if (!kagi) return;
    kagi->m_arrData.RemoveAll();
    double level = 149.0;
    for (int i = 0; i < 16; ++i) {
      _ST_DODKAGI r;
      const bool rising = i % 2 == 0;
      const double next = rising ? level + 1.0 + (i % 5) * 0.35 : level - 0.8 - (i % 3) * 0.4;
      r.dTop = std::max(level, next);
      r.dBottom = std::min(level, next);
      r.nDir = rising ? 0 : 1;
      const unsigned thick = (i / 4) % 2;
      r.nKinds = thick | (thick << 16);
      r.nBar = i * 6;
      kagi->m_arrData.Add(r);
      level = next;
    }
  }
  // Twelve columns of X and O boxes a quarter high.
  static void FillPnF(CDOPnF* pnf) {
    if (!pnf) return;
    pnf->m_arrData.RemoveAll();
    double base = 149.0;
    for (int i = 0; i < 12; ++i) {
      _ST_DODPNF column;
      column.nDir = i % 2 == 0 ? 1 : 0;
      const int boxes = 3 + (i * 3) % 5;
      for (int b = 0; b < boxes; ++b) {
        _ST_DODPNF_SUB box;
        box.dBottom = column.nDir > 0 ? base + b * 0.25 : base - (b + 1) * 0.25;
        box.dTop = box.dBottom + 0.25;
        column.arrBoxes.Add(box);
      }
      base = column.nDir > 0 ? base + (boxes - 1) * 0.25 : base - (boxes - 1) * 0.25;
      column.nBar = i * 8;
      pnf->m_arrData.Add(column);
    }
  }
  // Twenty lines in runs up and down.
  static void FillTLB(CDOTLB* tlb) {
    if (!tlb) return;
    tlb->m_arrData.RemoveAll();
    double level = 149.0;
    for (int i = 0; i < 20; ++i) {
      _ST_DODTLB line;
      line.nDir = (i / 4) % 2 == 0 ? 1 : 0;
      const double step = 0.3 + (i % 3) * 0.15;
      const double next = line.nDir ? level + step : level - step;
      line.dTop = std::max(level, next);
      line.dBottom = std::min(level, next);
      line.nBar = i * 5;
      tlb->m_arrData.Add(line);
      level = next;
    }
  }
  // Sixty points on a loop of average close against average volume.
  static void FillRevC(CDORevC* revc) {
    if (!revc) return;
    revc->m_arrData.RemoveAll();
    for (int i = 0; i < 60; ++i) {
      _ST_DODREVCYCLE r;
      const double t = i * 0.2;
      r.dBar = i;
      r.dCloseAvg = 150.0 + 1.2 * std::sin(t);
      r.dVolumeAvg = 1000.0 + 300.0 * std::cos(t) + i * 4;
      revc->m_arrData.Add(r);
    }
  }

  int m_id;
};

// The accumulated-volume series of id 0x10006: volume at twelve price
// bands, fixed, for the side chart.
class AccumVolSeries : public CDOSeries {
 public:
  int ProcData(int, int, int) override { return 1; }
  int ProcNextData(int, int, int) override { return 1; }
  int ProcInit() override { return 1; }
  int ProcDataTo(int) override { return 1; }

  bool Build() {
    CDrawObj* plot = EC_CreatePlot(PLOT_ACCUMVOL);
    auto* bands = dynamic_cast<CDOAccumVol*>(plot);
    if (!bands) {
      delete plot;
      return false;
    }
    for (int i = 0; i < 12; ++i) {
      _ST_DODACCUMVOL band;
      band.dLow = 147.5 + i * 0.4;
      band.dHigh = band.dLow + 0.4;
      band.dVolume = 2000.0 + 1500.0 * std::sin(i * 0.5) * std::sin(i * 0.5) + i * 90;
      bands->m_arrData.Add(band);
    }
    SetShareWord(1);
    AddPlot(plot);
    return true;
  }
};

}  // namespace

// The data calls so far: op 0 ProcData, 1 ProcNextData, 2 ProcInit, 3
// ProcDataTo; a negative op forgets them.
extern "C" __attribute__((visibility("default"))) long KvcTestEngineCalls(int op) {
  if (op < 0) {
    for (long& calls : g_calls) calls = 0;
    return 0;
  }
  return op < 4 ? g_calls[op] : 0;
}

extern "C" __attribute__((visibility("default"))) CDrawObj* CreateSeries(int kind, int id, const char* name,
                                                                          void* node, void* decodeMap) {
  if (kind == 0 && id >= 0x20000 && id <= 0x2FFFF) return MakeComputing(id, name, static_cast<CXmlNode*>(node));
  if (kind == 4 && id >= 0x10001 && id <= 0x10005 && id != 0x10002) {
    auto* series = new NonTimeSeries(id);
    series->SetType(KIND_SERIES, 4);
    series->SetExtraID(id);
    series->InitDrawObj(0);
    if (!series->Build()) {
      delete series;
      return nullptr;
    }
    series->SetName(name && *name ? name : "non-time");
    return series;
  }
  if (kind == 6 && id == 0x10006) {
    auto* series = new AccumVolSeries;
    series->SetType(KIND_SERIES, 6);
    series->SetExtraID(id);
    series->InitDrawObj(0);
    if (!series->Build()) {
      delete series;
      return nullptr;
    }
    series->SetName(name && *name ? name : "accumulated volume");
    return series;
  }
  if (kind != 0 && kind != 4 && kind != 6) return nullptr;
  if (id == 0x1FFFF) throw std::runtime_error("engine failure");
  if (id == 0x1FFFE) return nullptr;
  std::string period, line = "none";
  auto* parameters = static_cast<CXmlNode*>(node);
  if (parameters && parameters->GetChildNode()) {
    CXmlNode* first = parameters->GetChildNode();
    period = first->GetParam("period");
    int value = 0;
    auto* map = static_cast<CMap<CString, const char*, int, int>*>(decodeMap);
    if (map && map->Lookup(first->GetParam("line").c_str(), value)) line = std::to_string(value);
  }
  auto* series = new EngineSeries;
  series->SetType(1, kind == 4 ? 4 : 0);
  series->SetExtraID(id);
  series->SetName(std::string(name ? name : "") + " period=" + period + " line=" + line);
  return series;
}
