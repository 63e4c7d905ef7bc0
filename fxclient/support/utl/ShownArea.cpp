// The shown part of a window's client area, for the screens that place a
// window within the main window's client area.
#include "zb_utl/ShownArea.h"

#include <algorithm>

#include "platform/mfc/styles.h"

RECT ShownClientArea(HWND window) {
  RECT area{};
  if (!window || !GetClientRect(window, &area)) return area;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  for (HWND outer = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr; outer;
       outer = (GetWindowLong(outer, GWL_STYLE) & WS_CHILD) ? GetParent(outer) : nullptr) {
    RECT shown{};
    if (!GetClientRect(outer, &shown)) break;
    MapWindowPoints(outer, nullptr, reinterpret_cast<POINT*>(&shown), 2);
    area = RECT{std::max(area.left, shown.left), std::max(area.top, shown.top), std::min(area.right, shown.right),
                std::min(area.bottom, shown.bottom)};
  }
  return area;
}
