/*
 * Works out client insets and hit codes for frame windows and pulls the edges of a dragged window
 * onto nearby ones. The snapping functions are plain arithmetic on rectangles, and MagnetEffect
 * feeds them live windows. OnCreate enters a window in a process-wide list, OnStart turns a
 * non-client press into a mode and a set of attracting windows, and OnPosChanging runs SnapPlace
 * on each proposed place while a mode is set. OnDestroy takes the window out of the list.
 */
#include "CaptionBar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/mfc/app.h"

#include "zb_eng/UXKeywords.h"

namespace ux {

RECT CaptionClientRect(const RECT& window, LONG captionHeight, LONG frameSize) {
  return RECT{window.left + frameSize, window.top + captionHeight, window.right - frameSize,
              window.bottom - frameSize};
}

LRESULT CaptionHitCode(LRESULT code, LONG style, LONG yFromTop) {
  const bool horizontal = (style & NCS_RESZHORI) != 0, vertical = (style & NCS_RESZVERT) != 0;
  switch (code) {
    case HTLEFT:
    case HTRIGHT: return horizontal ? code : kHitInert;
    case HTBOTTOM: return vertical ? code : kHitInert;
    case HTTOP: return vertical && yFromTop < 4 ? code : kHitInert;
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    // A corner changes width and height at once, so it needs both styles; with one of them it goes
    // inert instead of falling back to a single edge.
    case HTBOTTOMRIGHT: return horizontal && vertical ? code : kHitInert;
    case HTBORDER:
    case HTCAPTION:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE: return kHitInert;
    default: return code;
  }
}

namespace {

bool Within(LONG v, LONG low, LONG high) { return v >= low && v <= high; }

}  // namespace

bool ExtentsOverlap(const RECT& candidate, const RECT& moving, int axis) {
  const RECT wide{moving.left - kSnapDistance, moving.top - kSnapDistance, moving.right + kSnapDistance,
                  moving.bottom + kSnapDistance};
  // Snapping on y compares the horizontal extents, snapping on x the vertical ones. Ends count as
  // inside: with moving.right at 300, a candidate whose left is 310 still overlaps, one at 311
  // does not.
  const LONG a0 = axis == kSnapY ? candidate.left : candidate.top;
  const LONG a1 = axis == kSnapY ? candidate.right : candidate.bottom;
  const LONG b0 = axis == kSnapY ? wide.left : wide.top;
  const LONG b1 = axis == kSnapY ? wide.right : wide.bottom;
  return Within(a0, b0, b1) || Within(a1, b0, b1) || Within(b0, a0, a1) || Within(b1, a0, a1);
}

bool FindSnapOffset(const std::vector<SnapCandidate>& candidates, LONG c, int axis, const RECT& moving,
                    LONG* offset) {
  // One more than the snap distance, so an edge exactly 10 away still beats it. The strict
  // comparison below keeps the earlier candidate when two are equally near.
  LONG best = kSnapDistance + 1;
  for (const SnapCandidate& candidate : candidates) {
    if (candidate.own || !ExtentsOverlap(candidate.rect, moving, axis)) continue;
    const LONG first = (axis == kSnapY ? candidate.rect.top : candidate.rect.left) - c;
    const LONG second = (axis == kSnapY ? candidate.rect.bottom : candidate.rect.right) - c;
    // The second edge wins a tie.
    const LONG nearest = std::labs(first) < std::labs(second) ? first : second;
    if (std::labs(nearest) < std::labs(best)) best = nearest;
  }
  // An edge already in line gives best 0, which beats every other candidate and reports no snap,
  // so an aligned edge is not pulled off to a neighbour 3 pixels away.
  if (best != 0 && std::labs(best) <= kSnapDistance) {
    *offset = best;
    return true;
  }
  *offset = 0;
  return false;
}

void SnapPlace(const std::vector<SnapCandidate>& candidates, int mode, int* x, int* y, int* cx, int* cy) {
  // Taken once, before any change: in a corner mode the second axis is still tested against the
  // unsnapped rectangle.
  const RECT moving{*x, *y, *x + *cx, *y + *cy};
  LONG d = 0;
  // The right edge must stay put, so the width gives back what x takes: x 103, cx 200 and d -3
  // become x 100, cx 203, with the right edge at 303 both times.
  auto left = [&] {
    if (!FindSnapOffset(candidates, moving.left, kSnapX, moving, &d)) return;
    *x += d;
    *cx -= d;
  };
  auto right = [&] {
    if (FindSnapOffset(candidates, moving.right, kSnapX, moving, &d)) *cx += d;
  };
  auto top = [&] {
    if (!FindSnapOffset(candidates, moving.top, kSnapY, moving, &d)) return;
    *y += d;
    *cy -= d;
  };
  auto bottom = [&] {
    if (FindSnapOffset(candidates, moving.bottom, kSnapY, moving, &d)) *cy += d;
  };
  // A move takes one offset per axis: the far edge's when it snaps and is
  // at least as near as the near edge's.
  auto move = [&](LONG nearEdge, LONG farEdge, int axis, int* at) {
    // A failed search writes 0, so dn == 0 below means the near edge did not snap. With dn -4 and
    // df 3 the place moves by 3; with dn 2 and df -6 it moves by 2.
    LONG dn = 0, df = 0;
    const bool nearSnaps = FindSnapOffset(candidates, nearEdge, axis, moving, &dn);
    const bool farSnaps = FindSnapOffset(candidates, farEdge, axis, moving, &df);
    if (farSnaps)
      *at += dn == 0 || std::labs(dn) >= std::labs(df) ? df : dn;
    else if (nearSnaps)
      *at += dn;
  };
  switch (mode) {
    case HTCAPTION:
      move(moving.left, moving.right, kSnapX, x);
      move(moving.top, moving.bottom, kSnapY, y);
      break;
    case HTLEFT: left(); break;
    case HTRIGHT: right(); break;
    case HTTOP: top(); break;
    case HTTOPLEFT: left(); top(); break;
    case HTTOPRIGHT: right(); top(); break;
    case HTBOTTOM: bottom(); break;
    case HTBOTTOMLEFT: left(); bottom(); break;
    case HTBOTTOMRIGHT: right(); bottom(); break;
    default: break;
  }
}

namespace {

std::vector<HWND>& Frames() {
  // Allocated once and never freed, so a MagnetEffect destroyed during static teardown can still
  // take its window out.
  static auto* frames = new std::vector<HWND>;
  return *frames;
}

constexpr DWORD kAllChildStyles = 0x1;      // MDIS_ALLCHILDSTYLES: the main frame's MDI client
constexpr DWORD kClientEdge = 0x00000200;   // WS_EX_CLIENTEDGE

}  // namespace

const std::vector<HWND>& MagnetWindows() { return Frames(); }

MagnetEffect::~MagnetEffect() { OnDestroy(); }

void MagnetEffect::OnCreate(HWND own) {
  own_ = own;
  client_ = nullptr;
  for (HWND up = GetParent(own); up; up = GetParent(up)) {
    if (!(GetWindowLong(up, GWL_STYLE) & kAllChildStyles)) continue;
    client_ = up;
    break;
  }
  clientEdge_ = client_ && (GetWindowLong(client_, GWL_EXSTYLE) & kClientEdge);
  Frames().push_back(own);
}

void MagnetEffect::OnStart(WPARAM code) {
  if (code != HTCAPTION && !(code >= HTLEFT && code <= HTBOTTOMRIGHT)) {
    mode_ = 0;
    return;
  }
  // OnPosChanging does nothing while the mode is 0, so the candidates need gathering only for a
  // move or size.
  mode_ = static_cast<int>(code);
  candidates_.clear();
  // The screen and the shown top-level frames; inside an MDI client the
  // client and every frame.
  const bool popup = GetWindowLong(own_, GWL_STYLE) & WS_POPUP;
  screen_ = !client_ || popup;
  if (screen_)
    for (HWND frame : Frames())
      if (!(GetWindowLong(frame, GWL_STYLE) & WS_CHILD) && IsWindowVisible(frame)) candidates_.push_back(frame);
  if (client_) {
    candidates_.push_back(client_);
    for (HWND frame : Frames()) candidates_.push_back(frame);
  }
}

void MagnetEffect::OnPosChanging(WINDOWPOS* pos) {
  if (!pos || !mode_ || !own_) return;
  POINT origin{0, 0};
  // A child's WINDOWPOS is relative to its parent's client area, while GetWindowRect answers in
  // screen coordinates. The origin is added before snapping and subtracted after; for other
  // windows it stays 0.
  if (HWND parent = GetParent(own_); parent && (GetWindowLong(own_, GWL_STYLE) & WS_CHILD)) ClientToScreen(parent, &origin);
  std::vector<SnapCandidate> list;
  if (screen_) list.push_back(SnapCandidate{RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, false});
  for (HWND candidate : candidates_) {
    // The handles date from the press, and a window may have gone since. Rectangles are read anew
    // on each call.
    if (!IsWindow(candidate)) continue;
    SnapCandidate c{};
    GetWindowRect(candidate, &c.rect);
    c.own = candidate == own_;
    // The window rectangle includes the sunken border, so 2 pixels come off each side and frames
    // snap to its inner edge.
    if (clientEdge_ && candidate == client_) c.rect = RECT{c.rect.left + 2, c.rect.top + 2, c.rect.right - 2, c.rect.bottom - 2};
    list.push_back(c);
  }
  int x = pos->x + origin.x, y = pos->y + origin.y, cx = pos->cx, cy = pos->cy;
  SnapPlace(list, mode_, &x, &y, &cx, &cy);
  pos->x = x - origin.x;
  pos->y = y - origin.y;
  pos->cx = cx;
  pos->cy = cy;
}

void MagnetEffect::OnDestroy() {
  candidates_.clear();
  // A second call ends here, as when the destructor follows WM_DESTROY.
  if (!own_) return;
  auto& frames = Frames();
  if (auto at = std::find(frames.begin(), frames.end(), own_); at != frames.end()) frames.erase(at);
  own_ = nullptr;
}

}  // namespace ux
