// A screen library that records every CallFunction of its screen. Built
// twice, as the event-manager and as the alert-manager screen.
#include <vector>

#include "QNWinIF.h"
#include "recorded_call.h"

namespace {

std::vector<RecordedCall> g_calls;
int g_loads = 0;

struct RecordingScreen : CQNBaseDlg {
  int CallFunction(int code, std::string text, int kind, unsigned value, long extra) override {
    g_calls.push_back({code, std::move(text), kind, value, extra});
    return kind == 1 || kind == 3 ? 0 : 1;  // notices and alerts answer 1
  }
};

}  // namespace

extern "C" CQNBaseDlg* DlgDllLoad(HWND, unsigned, CMapStringToString*, unsigned) {
  ++g_loads;
  return new RecordingScreen;
}

extern "C" std::vector<RecordedCall>* RecordedCalls() { return &g_calls; }
extern "C" int RecordedLoads() { return g_loads; }
