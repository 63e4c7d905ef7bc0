#pragma once
// A label control drawn as an etched 3-D line with the control's text as
// its caption: the line runs across the control at half its height and the
// caption interrupts it at the left, in the middle or at the right, as the
// static's alignment style (SS_LEFT, SS_CENTER, SS_RIGHT) places it. A
// control without text is the plain line. Attached to a dialog static.
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

class cdxCRotBevelLine : public CStatic {
 public:
  cdxCRotBevelLine() = default;
  ~cdxCRotBevelLine() override = default;

  // Draws onto dc inside rect: what OnPaint does with the control's text,
  // style and font.
  void Draw(CDC& dc, const CRect& rect);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};
