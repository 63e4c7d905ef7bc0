// Mouse tracking of windows: hover after the mouse rested, and the end of
// leave tracking when the mouse left.
#include <cstdlib>
#include <map>
#include <mutex>

#include "internal.h"
#include "platform/win.h"

namespace {

// One entry for each window under tracking, shared by the functions below under g_mutex. A missing
// entry means nothing is tracked, so moves and leaves of such windows return early.
struct Tracking {
  DWORD flags = 0;
  DWORD hoverMs = 400;
  POINT anchor{};  // where the mouse rests
  POINT last{};
  WPARAM keys = 0;
};

std::mutex g_mutex;
std::map<HWND, Tracking> g_tracking;

// The system's hover rectangle, in pixels each way.
constexpr int kHoverSlack = 4;

}  // namespace

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (track->dwFlags & TME_QUERY) {
    std::lock_guard lock(g_mutex);
    const auto found = g_tracking.find(track->hwndTrack);
    track->dwFlags = found == g_tracking.end() ? 0 : found->second.flags;
    track->dwHoverTime = found == g_tracking.end() ? 0 : found->second.hoverMs;
    return TRUE;
  }
  HWND h = track->hwndTrack;
  if (!h || !winimpl::FindLocalWindow(h)) return FALSE;
  const DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
  bool startHover = false;
  UINT hoverMs = 0;
  {
    std::lock_guard lock(g_mutex);
    if (track->dwFlags & TME_CANCEL) {
      const auto found = g_tracking.find(h);
      if (found != g_tracking.end()) {
        found->second.flags &= ~kinds;
        if (!found->second.flags) g_tracking.erase(found);
      }
    } else {
      Tracking& t = g_tracking[h];
      t.flags |= kinds;
      if (kinds & TME_HOVER) {
        t.hoverMs = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        t.anchor = t.last;
        startHover = true;
        hoverMs = t.hoverMs;
      }
    }
  }
  // The timers are touched after the lock is released, so no window or timer call runs while
  // g_mutex is held.
  if (track->dwFlags & TME_CANCEL) {
    if (kinds & TME_HOVER) KillTimer(h, platform::kMouseHoverTimer);
  } else if (startHover) {
    SetTimer(h, platform::kMouseHoverTimer, hoverMs, nullptr);
  }
  return TRUE;
}

namespace platform {

void NoteTrackedMouseMove(HWND hwnd, int x, int y, WPARAM keys) {
  UINT restart = 0;
  {
    std::lock_guard lock(g_mutex);
    const auto found = g_tracking.find(hwnd);
    if (found == g_tracking.end()) return;
    Tracking& t = found->second;
    t.last = POINT{x, y};
    t.keys = keys;
    // Either axis alone can restart the wait. With the anchor at (100, 100), a move to (104, 100)
    // leaves the timer running, since 4 is not above the slack, while (105, 100) sets a new anchor
    // and the full hoverMs again.
    if ((t.flags & TME_HOVER) &&
        (std::abs(x - t.anchor.x) > kHoverSlack || std::abs(y - t.anchor.y) > kHoverSlack)) {
      // Moved off the resting point: the wait starts again from here.
      t.anchor = t.last;
      restart = t.hoverMs;
    }
  }
  if (restart) SetTimer(hwnd, kMouseHoverTimer, restart, nullptr);
}

void NoteTrackedMouseLeave(HWND hwnd) {
  bool hover = false;
  {
    std::lock_guard lock(g_mutex);
    const auto found = g_tracking.find(hwnd);
    if (found == g_tracking.end()) return;
    hover = found->second.flags & TME_HOVER;
    g_tracking.erase(found);
  }
  if (hover) KillTimer(hwnd, kMouseHoverTimer);
}

bool DeliverMouseHover(HWND hwnd) {
  KillTimer(hwnd, kMouseHoverTimer);
  Tracking t;
  {
    std::lock_guard lock(g_mutex);
    const auto found = g_tracking.find(hwnd);
    if (found == g_tracking.end() || !(found->second.flags & TME_HOVER)) return true;
    // The entry is copied before its hover bit goes, because the erase may free it. A hover is
    // reported once for each request, while leave tracking stays on if it was asked for.
    t = found->second;
    found->second.flags &= ~TME_HOVER;
    if (!found->second.flags) g_tracking.erase(found);
  }
  // The message goes out after the lock is released: a handler may ask for the next hover with
  // TrackMouseEvent, which takes the same non-recursive mutex. The position (10, 20) is packed as
  // 0x0014000A. The 16-bit casts keep a negative x out of the half that holds y.
  if (IsWindow(hwnd))
    SendMessage(hwnd, WM_MOUSEHOVER, t.keys,
                static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(t.last.y)) << 16) |
                                    static_cast<uint16_t>(t.last.x)));
  return true;
}

}  // namespace platform
