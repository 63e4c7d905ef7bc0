/*
 * Computes child-frame and grip-strip rectangles and runs a flash by timer. The geometry keeps no
 * state of its own; the flasher touches the window only through its actions, and each way a run
 * ends goes through Stop.
 */
#include "QNFrameParts.h"

namespace qnwinif {

RECT CalcNewWindowRect(CRectF& stored, const RECT& rect, float xRatio, float yRatio, BOOL keep) {
  CRectF from = stored.IsRecorded() ? stored : CRectF{double(rect.left), double(rect.top), double(rect.right),
                                                      double(rect.bottom)};
  CRectF scaled{from.left * xRatio, from.top * yRatio, from.right * xRatio, from.bottom * yRatio};
  // The unrounded doubles feed the next call: a left of 5 halved twice returns 3, then 1, while
  // 1.25 is stored.
  if (!keep) stored = scaled;
  auto round = [](double v) { return static_cast<LONG>(v + 0.5); };
  return RECT{round(scaled.left), round(scaled.top), round(scaled.right), round(scaled.bottom)};
}

// Dividing first drops the remainder: width 109 gives 10 to 50, not 54.
RECT SwitchStrip(int width, int height) { return RECT{width / 10, 0, (width / 10) * 5, height}; }
RECT PaintStrip(int width, int height) { return RECT{width / 20, 0, (width / 20) * 10, height}; }

BOOL FrameFlasher::Stop() {
  BOOL killed = actions_.killTimer(kFlashTimer);
  count_ = 0;
  interval_ = 0;
  flags_ = 0;
  last_ = FALSE;
  steps_ = 0;
  running_ = false;
  return killed;
}

BOOL FrameFlasher::Flash(DWORD flags, UINT count, DWORD timeout) {
  if (count == 0) return Stop();
  if (!(flags & 0x0C)) return last_;
  flags_ = flags;
  count_ = count;
  interval_ = timeout ? timeout : actions_.caretBlinkTime();
  last_ = actions_.flash(TRUE);
  ++steps_;
  running_ = true;
  return actions_.setTimer(kFlashTimer, interval_);
}

void FrameFlasher::OnTimer(UINT_PTR id) {
  if (id != kFlashTimer || !running_) return;
  // Flash already made step one, so count 3 stops within the second tick; with count 1 the first
  // tick only stops.
  if (steps_ < count_) {
    last_ = actions_.flash(TRUE);
    ++steps_;
    if (steps_ < count_) return;
  }
  Stop();
}

void FrameFlasher::OnSetFocus() {
  if (flags_ & 0x0C) Stop();
}

}  // namespace qnwinif
