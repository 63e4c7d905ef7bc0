#include "ControlServices.h"

#include "EngineHelpers.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/styles.h"

namespace ux {

namespace {

constexpr const char* kSystemValueKeys[] = {"ComboBtnWidth", "TabBtnHeight", "ScrollBarWidth",
                                            "AnimateTimeSpan", "AnimateCount", "ThickFrameSize"};
bool g_valuesRead = false;
int g_values[6] = {};

LONG_PTR g_frameLock = 0;
HWND g_activeFrame = nullptr;

}  // namespace

int GetSystemValue(int index) {
  if (index < 1 || index > 6) return 0;
  if (!g_valuesRead) {
    for (int i = 0; i < 6; ++i) g_values[i] = GetCfgInt("SystemValue", kSystemValueKeys[i], i == 5 ? 4 : 0);
    g_valuesRead = true;
  }
  return g_values[index - 1];
}

void ResetSystemValues() { g_valuesRead = false; }

void SetActiveFrameWnd(LONG_PTR lock, HWND window) {
  if (g_frameLock && lock) return;
  g_frameLock = lock;
  g_activeFrame = window ? FindDlgFrameWnd(window) : nullptr;
}

HWND GetActiveFrameWnd() { return g_activeFrame; }
LONG_PTR ActiveFrameLock() { return g_frameLock; }

RECT GetMonitorWorkArea(LONG x, LONG y) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL);
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return RECT{0, 0, 0, 0};
  return info.rcWork;
}

}  // namespace ux
