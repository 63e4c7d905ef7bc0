// A stand-in for the optimisation screen library: it records the chart
// screen's calls and, on demand, posts the chosen-result message to the
// chart screen it was given.
#include <utility>
#include <vector>

#include "OptimizationStandIn.h"
#include "QNWinIF.h"
#include "platform/win.h"

namespace {

// Keeps each CallFunction call in a list that lives as long as the library, so the address
// returned by OptimizationCalls stays valid and a caller can clear the list through it. The
// SETCHART call also supplies the window that ChooseOptimizationResult posts to later.
std::vector<OptimizationCall> g_calls;
CWnd* g_chartScreen = nullptr;

struct StandInScreen : CQNBaseDlg {
  BOOL CallFunction(int code, CString text, int, UINT, LPARAM data) override {
    OptimizationCall call;
    call.code = code;
    call.text = text.GetString();
    // Only INIT passes a pair behind `data`; with null data the call is recorded with null
    // pointers.
    if (text == "INIT" && data) {
      auto* target = reinterpret_cast<std::pair<void*, void*>*>(data);
      call.first = target->first;
      call.second = target->second;
    } else if (text == "SETCHART") {
      g_chartScreen = reinterpret_cast<CWnd*>(data);
      call.first = g_chartScreen;
    }
    g_calls.push_back(call);
    return 1;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CQNBaseDlg* DlgDllLoad(CWnd*, UINT mode, CMapStringToString* values,
                                                                          UINT show) {
  auto* screen = new StandInScreen;
  screen->CreateWnd(mode, values, show);
  return screen;
}

extern "C" __attribute__((visibility("default"))) std::vector<OptimizationCall>* OptimizationCalls() { return &g_calls; }

extern "C" __attribute__((visibility("default"))) void ChooseOptimizationResult() {
  static const UINT message = RegisterWindowMessageA("RWM_OPTIMIZATION_SELECT_RESULT");
  // Posted, so the chart screen acts only when its messages are pumped. Before SETCHART nothing
  // happens.
  if (g_chartScreen && g_chartScreen->GetSafeHwnd()) g_chartScreen->PostMessage(message, 0, 0);
}
