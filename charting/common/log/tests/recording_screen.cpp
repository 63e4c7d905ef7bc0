// A screen library that records every CallFunction of its screen. Built
// twice, as the event-manager and as the alert-manager screen.
#include <vector>

#include "QNWinIF.h"
#include "recorded_call.h"

namespace {

std::vector<RecordedCall> g_calls;
int g_loads = 0;

struct RecordingScreen : CQNBaseDlg {
  BOOL CallFunction(int code, CString text, int kind, UINT value, LPARAM extra) override {
    g_calls.push_back({code, text.str(), kind, value, static_cast<long>(extra)});
    return kind == 1 || kind == 3 ? 0 : 1;  // notices and alerts answer 1
  }
};

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(CWnd*, UINT mode, CMapStringToString* values, UINT show) {
  ++g_loads;
  auto* screen = new RecordingScreen;
  screen->CreateWnd(mode, values, show);
  return screen;
}

extern "C" std::vector<RecordedCall>* RecordedCalls() { return &g_calls; }
extern "C" int RecordedLoads() { return g_loads; }
