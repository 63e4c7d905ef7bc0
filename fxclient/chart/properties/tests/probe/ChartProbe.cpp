// A chart library for the sample chart's tests: it exports the chart
// functions the sample chart looks up by name, records each call (with the
// texts of the order and position records) and forwards it to the real
// chart library, found by name as the sample chart finds its library.
#include <string>

#include "KVCChart.h"
#include "Markers.h"
#include "platform/loader.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_calls;

template <class Fn>
Fn Real(const char* name) {
  static platform::ModuleHandle chart = platform::LoadModule("KVC.dll");
  return reinterpret_cast<Fn>(platform::FindExport(chart, name));
}

}  // namespace

PROBE_EXPORT const char* ProbeCalls() { return g_calls.c_str(); }
PROBE_EXPORT void ProbeReset() { g_calls.clear(); }

PROBE_EXPORT int SEF_CreateChart(_ST_CHART_CREATE create) {
  g_calls += std::string("create ") + (create.pszUserKey ? create.pszUserKey : "") + ";";
  return Real<int (*)(_ST_CHART_CREATE)>("SEF_CreateChart")(create);
}

PROBE_EXPORT int SEF_ClearData(HWND chart) {
  g_calls += "clear;";
  return Real<int (*)(HWND)>("SEF_ClearData")(chart);
}

PROBE_EXPORT _ST_DODPRICE* SEF_PrepareHData(HWND chart, int price, int bars, int mode, int a, int b) {
  g_calls += "prepare " + std::to_string(bars) + ";";
  return Real<_ST_DODPRICE* (*)(HWND, int, int, int, int, int)>("SEF_PrepareHData")(chart, price, bars, mode, a, b);
}

PROBE_EXPORT int SEF_DrawPrice(HWND chart) {
  g_calls += "draw;";
  return Real<int (*)(HWND)>("SEF_DrawPrice")(chart);
}

PROBE_EXPORT int SEF_OrderCmd(HWND chart, int command, void* record) {
  g_calls += "order " + std::to_string(command);
  if (command == 1 && record) {
    const auto* o = static_cast<const _ST_OEP_ORDER*>(record);
    g_calls += " " + o->strText[1] + " " + o->strText[7] + o->strText[8] + " side " + std::to_string(o->nSide) +
               " date " + std::to_string(o->nDate);
  }
  if (command == 21 && record) {
    const auto* p = static_cast<const _ST_OEP_POSIT*>(record);
    g_calls += " " + p->strText[1] + " " + p->strText[2] + " side " + std::to_string(p->nSide);
  }
  g_calls += ";";
  return Real<int (*)(HWND, int, void*)>("SEF_OrderCmd")(chart, command, record);
}
