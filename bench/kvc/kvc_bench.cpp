// A chart control of 10,000 one-minute bars drawn as candles with two
// moving-average series of the stand-in indicator engine, every bar in
// view on a window 10,200 pixels wide:
// - BM_KvcRepaint: the full repaint of the layout into its image and onto
//   the window;
// - BM_KvcScroll: one scroll step and the repaint;
// - BM_KvcZoom: one slider step and the repaint;
// - BM_KvcRealtimeTick: SEF_SetReadyRT, the bar written, SEF_DrawRT, a new
//   bar every 60 ticks; paints are coalesced by the redraw timer.
// Goals: 16 ms for each of the first three, 1 ms for a tick; scrolling
// and zooming recompute no series data (counted by the engine). The
// line-study cases (BM_Ls*) are in kvc_ls_bench.cpp.
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "CtrlWnd.h"
#include "GateWnd.h"
#include "KVCChart.h"
#include "KvcTestFiles.h"
#include "PriceBar.h"
#include "SFService.h"
#include "platform/loader.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr int kBars = 10000, kWidth = 10200, kHeight = 600;
constexpr int kAverages = 0x20001;

void WriteBar(_ST_DODPRICE* info, int i, double wobble) {
  _ST_DODPB& b = info->arrBars[i];
  const double c = 150 + 2 * std::sin(i / 90.0) + 0.05 * ((i * 37) % 11 - 5) + wobble;
  const double o = 150 + 2 * std::sin((i - 1) / 90.0) + 0.05 * (((i - 1) * 37) % 11 - 5);
  const int minutes = i % 1440;
  b.dwFlag = PB_DATA;
  b.dValue[PRICE_DATE] = 1250101 + i / 1440;
  b.dValue[PRICE_TIME] = (minutes / 60) * 10000 + (minutes % 60) * 100;
  b.dValue[PRICE_OPEN] = o;
  b.dValue[PRICE_HIGH] = std::max(o, c) + 0.03;
  b.dValue[PRICE_LOW] = std::min(o, c) - 0.03;
  b.dValue[PRICE_CLOSE] = c;
  b.dValue[PRICE_VOLUME] = 100 + i % 50;
}

// One chart control for all benchmarks.
struct Chart {
  Chart() {
    platform::SetModuleFolder(QN_BIN_DIR);
    base.Write("chart.ini", "[DIR]\nSYSTEM=sys/\n[FILE]\nMESSAGE=Message.crt\n[PROP]\nMODULE=\n[AXIS]\nDLL=\n");
    base.Write("sys/DataEng.crt",
               "<ENGINES><DATA key=\"_FIX\" dll=\"KvcTestEngine.dll\" f_exec=\"CreateSeries\" extra=\"bench.crt\"/>"
               "</ENGINES>");
    base.Write("Chart/EDI/bench.crt",
               "<LIST><SERIES extra-id=\"0x20001\" type=\"_INDICATOR\" name=\"Averages\">"
               "<PARAM period=\"20\" period2=\"100\"/></SERIES></LIST>");
    const std::string style = base.Write("style.csf", "<CONFIG>\n<JUSTSYS ctrl-mini=\"1\"/>\n</CONFIG>\n");
    host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    SEF_CreateChartEx(&ctrl, host.m_hWnd, 1, base.Path().c_str(), (base.Path() + "chart.ini").c_str(), style.c_str(),
                      "", "", nullptr);
    gate = SF_GetGate(ctrl, nullptr);
    if (!gate) return;
    gate->GetCtrlCfg()->m_sys.drawSpeed = 0;
    gate->GetCtrlCfg()->m_nZoomMin = 0;
    gate->GetCtrlCfg()->m_nBarSpan = 0;
    gate->GetCtrlCfg()->m_nBarGap = 0;
    ::MoveWindow(ctrl, 0, 0, kWidth, kHeight, TRUE);
    _ST_DODPRICE* info = SEF_PrepareHData(ctrl, 0, kBars, 0, 0, 0);
    info->nTimeType = 1;
    info->nTimeGap = 1;
    info->nDecimals = 3;
    for (int i = 0; i < kBars; ++i) WriteBar(info, i, 0);
    SEF_DrawPrice(ctrl);
    SEF_AddSeries(ctrl, 0, kAverages, nullptr);
    SEF_AddSeries(ctrl, 0, kAverages, nullptr);
    engine = platform::LoadModule("KvcTestEngine.dll");
    calls = reinterpret_cast<long (*)(int)>(platform::FindExport(engine, "KvcTestEngineCalls"));
  }
  ~Chart() {
    if (host.m_hWnd) host.DestroyWindow();
    platform::FreeModule(engine);
  }
  long Recomputations() const { return calls ? calls(0) : -1; }

  kvctest::TempFolder base;
  CWnd host;
  HWND ctrl = nullptr;
  CGateWnd* gate = nullptr;
  void* engine = nullptr;
  long (*calls)(int) = nullptr;
  int bars = kBars;
  int ticks = 0;
};

Chart& TheChart() {
  static Chart* chart = new Chart;  // lives until the process ends
  return *chart;
}

void Report(benchmark::State& state, Chart& c, long before) {
  state.counters["visible"] = c.gate->GetLayout()->m_nCount;
  state.counters["recomputed"] = static_cast<double>(c.Recomputations() - before);
}

void BM_KvcRepaint(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.gate) return state.SkipWithError("no chart");
  const long before = c.Recomputations();
  for (auto _ : state) c.gate->PaintNow(0);
  Report(state, c, before);
}
BENCHMARK(BM_KvcRepaint)->Unit(benchmark::kMillisecond);

void BM_KvcScroll(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.gate) return state.SkipWithError("no chart");
  CCtrlWnd* outer = CtrlOf(CWnd::FromHandlePermanent(c.ctrl));
  const long before = c.Recomputations();
  int step = 0;
  for (auto _ : state) {
    const UINT code = (step++ / 20) % 2 ? SB_LINERIGHT : SB_LINELEFT;
    // The scroll bar's message moves the view and repaints the chart.
    outer->SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(outer->m_hScrollBar));
  }
  Report(state, c, before);
}
BENCHMARK(BM_KvcScroll)->Unit(benchmark::kMillisecond);

void BM_KvcZoom(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.gate) return state.SkipWithError("no chart");
  const long before = c.Recomputations();
  int step = 0;
  for (auto _ : state) {
    // The slider's code changes the bar span and repaints the chart.
    ::SendMessage(c.ctrl, WM_CHART_CTRL, 1, (step++ % 2) ? 1 : 2);
  }
  ::SendMessage(c.ctrl, WM_CHART_CTRL, 1, 0);
  Report(state, c, before);
}
BENCHMARK(BM_KvcZoom)->Unit(benchmark::kMillisecond);

void BM_KvcRealtimeTick(benchmark::State& state) {
  Chart& c = TheChart();
  if (!c.gate) return state.SkipWithError("no chart");
  // Paints wait for the redraw timer, as the host's ticks do.
  c.gate->GetCtrlCfg()->m_sys.drawSpeed = 100;
  for (auto _ : state) {
    const bool newBar = ++c.ticks % 60 == 0;
    if (newBar) ++c.bars;
    _ST_DODPRICE* info = SEF_SetReadyRT(c.ctrl, 0, c.bars, 0);
    if (!info) return state.SkipWithError("no record");
    WriteBar(info, c.bars - 1, 0.001 * (c.ticks % 7));
    SEF_DrawRT(c.ctrl, newBar ? 1 : 0);
  }
  c.gate->GetCtrlCfg()->m_sys.drawSpeed = 0;
  state.counters["bars"] = c.bars;
}
BENCHMARK(BM_KvcRealtimeTick)->Unit(benchmark::kMicrosecond);

}  // namespace
