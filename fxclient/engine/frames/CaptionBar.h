#pragma once
// The rules of the engine's own non-client area and of magnet docking,
// which every frame window (dialog, MDI child, main frame, flat bar)
// follows: the client insets its caption strip and borders leave, which
// border codes its sizing styles keep, and how an edge that comes within
// the snap distance of another window's edge jumps onto it.
#include <vector>

#include "platform/window.h"

namespace ux {

// The client rectangle inside a proposed window rectangle: the caption
// strip on top (no top border besides it), `frameSize` on the other sides.
RECT CaptionClientRect(const RECT& window, LONG captionHeight, LONG frameSize);

// HTMENU: the code on which the system neither moves, sizes nor presses.
inline constexpr LRESULT kHitInert = 5;

// The hit code a frame answers for the default code of a point: borders
// and corners only where NCS_RESZHORI / NCS_RESZVERT allow (the top edge
// only in its first 4 rows), never the system's caption or its buttons:
// those become HTMENU, on which the system neither moves, sizes nor
// presses anything. `yFromTop` is the point's distance from the window's
// top edge.
LRESULT CaptionHitCode(LRESULT defaultCode, LONG style, LONG yFromTop);

// Magnet docking. Axis kSnapY snaps top and bottom edges (y), kSnapX left
// and right edges (x).
inline constexpr int kSnapDistance = 10;
inline constexpr int kSnapY = 100, kSnapX = 200;

struct SnapCandidate {
  RECT rect;
  bool own = false;  // the moving window itself: never attracts
};

// Whether the candidate lies across the snapping axis from the moving
// rectangle, which is inflated by the snap distance first.
bool ExtentsOverlap(const RECT& candidate, const RECT& moving, int axis);
// The signed distance from the edge coordinate `c` of the moving
// rectangle to the nearest edge of an overlapping candidate; true (a
// snap) when it is not 0 and within the snap distance.
bool FindSnapOffset(const std::vector<SnapCandidate>& candidates, LONG c, int axis, const RECT& moving,
                    LONG* offset);
// Moves or sizes the proposed place (x, y, cx, cy in screen coordinates)
// by the snap offsets for the mode the last non-client press started:
// HTCAPTION moves, HTLEFT .. HTBOTTOMRIGHT size; any other mode changes
// nothing.
void SnapPlace(const std::vector<SnapCandidate>& candidates, int mode, int* x, int* y, int* cx, int* cy);

// The magnet effect of one frame window: the windows of every frame of the
// process (in the order they were made) attract each other, the MDI client
// and the screen while the user moves or sizes one of them.
class MagnetEffect {
 public:
  ~MagnetEffect();
  // WM_CREATE: the window joins the frames; its MDI client is the nearest
  // ancestor with MDIS_ALLCHILDSTYLES.
  void OnCreate(HWND own);
  // WM_NCLBUTTONDOWN: a move (HTCAPTION) or size (a border code) starts
  // and the attracting windows are gathered; any other code ends snapping.
  void OnStart(WPARAM code);
  // WM_WINDOWPOSCHANGING: the proposed place snaps.
  void OnPosChanging(WINDOWPOS* pos);
  // WM_DESTROY: the window leaves the frames.
  void OnDestroy();
  int Mode() const { return mode_; }

 private:
  HWND own_ = nullptr;
  HWND client_ = nullptr;
  int mode_ = 0;
  bool clientEdge_ = false;
  std::vector<HWND> candidates_;
  bool screen_ = false;  // the screen attracts as well
};
// The frame windows of the process, in creation order.
const std::vector<HWND>& MagnetWindows();

}  // namespace ux
