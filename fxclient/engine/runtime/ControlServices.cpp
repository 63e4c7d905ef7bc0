/*
 * Answers four independent needs of the input controls. Two of them rest on process-wide
 * variables: a table of six settings filled by the first valid request, and a lock value stored
 * together with the frame window it covers. The work area and the control picture keep no state
 * and are worked out afresh on each call.
 */
#include "ControlServices.h"

#include <algorithm>

#include "EngineHelpers.h"
#include "platform/mfc/cursor.h"
#include "platform/com/viewobject.h"
#include "platform/mfc/dc.h"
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
    // All six are read in one go, so settings changed later show up only after ResetSystemValues.
    for (int i = 0; i < 6; ++i) g_values[i] = GetCfgInt("SystemValue", kSystemValueKeys[i], i == 5 ? 4 : 0);
    g_valuesRead = true;
  }
  return g_values[index - 1];
}

void ResetSystemValues() { g_valuesRead = false; }

void SetActiveFrameWnd(LONG_PTR lock, HWND window) {
  // Even the holder's own value is refused while the lock is held: moving it to another frame
  // takes a call with 0 first.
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

HBITMAP RenderControlToBitmap(IUXControl* control) {
  if (!control) return nullptr;
  IViewObject* view = nullptr;
  if (control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)) != S_OK || !view) return nullptr;
  RECT r{};
  control->GetCtrlRect(&r);
  // An empty or inverted rectangle still gives a bitmap of 1 by 1.
  const int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
  CClientDC screen(nullptr);
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, width, height);
  CBitmap* old = memory.SelectObject(&bitmap);
  // The control draws where it lies in its window: moved to the origin.
  memory.SetViewportOrg(-r.left, -r.top);
  // The bounds stay in window coordinates: with the origin shifted, a control at (30, 40) lands on
  // pixel (0, 0).
  const RECTL bounds{r.left, r.top, r.right, r.bottom};
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory.GetSafeHdc(), &bounds, nullptr, nullptr, 0);
  view->Release();
  memory.SetViewportOrg(0, 0);
  // The bitmap must leave the DC before the caller gets it, since GDI does not delete a selected
  // bitmap.
  memory.SelectObject(old);
  return bitmap.Detach();
}

}  // namespace ux
