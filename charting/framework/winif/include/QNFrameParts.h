#pragma once
// The parts of the frames that are plain computation: the ratio scaling
// of a child frame's stored rectangle, the grip strip that stands in for a
// hidden caption, and the frame's own flashing when the system has no
// flash call. The frames (CQNChildFrm, CQNMainFrame) drive them.
#include <functional>

#include "platform/mfc/types.h"

namespace qnwinif {

// A frame's rectangle in its MDI client, kept in doubles so that repeated
// scaling does not add up rounding errors. All 0.0 means "not recorded".
struct CRectF {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  bool IsRecorded() const { return left != 0.0 || top != 0.0 || right != 0.0 || bottom != 0.0; }
};

// Scales the stored rectangle (or `rect` when none is recorded) by the
// ratios; the result becomes the stored rectangle unless `keep` is set.
// Each value is rounded half up (plus 0.5, truncated).
RECT CalcNewWindowRect(CRectF& stored, const RECT& rect, float xRatio, float yRatio, BOOL keep);

// The strip in window coordinates for a window `width` wide and a frame
// border `height` high: right after a caption switch it spans w/10 to
// (w/10)*5, when painted w/20 to (w/20)*10 (integer divisions).
RECT SwitchStrip(int width, int height);
RECT PaintStrip(int width, int height);

constexpr DWORD FLASHW_STOP = 0, FLASHW_CAPTION = 1, FLASHW_TRAY = 2, FLASHW_ALL = 3, FLASHW_TIMER = 4,
                FLASHW_TIMERNOFG = 12;
constexpr UINT_PTR kFlashTimer = 1024;

// Flashing by timer: the frame gives it the three things it does.
class FrameFlasher {
 public:
  struct Actions {
    std::function<BOOL(BOOL invert)> flash;           // FlashWindow
    std::function<BOOL(UINT_PTR id, UINT ms)> setTimer;
    std::function<BOOL(UINT_PTR id)> killTimer;
    std::function<UINT()> caretBlinkTime;
  };
  explicit FrameFlasher(Actions actions) : actions_(std::move(actions)) {}
  // Count 0 stops; flags with FLASHW_TIMER bits start; other flags return
  // the last step's result.
  BOOL Flash(DWORD flags, UINT count, DWORD timeout);
  // Timer 1024: another step while fewer than the count were made.
  void OnTimer(UINT_PTR id);
  // The frame got the focus: a timer flash ends.
  void OnSetFocus();
  UINT Steps() const { return steps_; }
  bool Running() const { return running_; }

 private:
  BOOL Stop();
  Actions actions_;
  UINT count_ = 0;
  DWORD interval_ = 0;
  DWORD flags_ = 0;
  BOOL last_ = FALSE;
  UINT steps_ = 0;
  bool running_ = false;
};

}  // namespace qnwinif
