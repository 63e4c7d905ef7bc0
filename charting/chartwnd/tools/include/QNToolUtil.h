#pragma once
// Arithmetic the drawing tools share: the four anchors seen through one
// record, the slot and pixel of an anchor, value per pixel, the right
// margin, and the drawing conventions (line colour on two-colour devices,
// pens, selection grips, value texts, tool fonts).
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNToolBase.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/dc.h"

class CQNOhlcProp;

namespace qntool {

enum AnchorId { kStart = 0, kMid = 1, kExtra = 2, kEnd = 3 };

// One anchor of a tool through references to its members.
struct AnchorRef {
  time_t& time;
  int& tick;
  int& right;
  double& value;
  int& period;
  BOOL& useTime;
  BOOL& useValue;
};
AnchorRef Anchor(CQNToolBase& tool, int which);

// The copy of an anchor taken at the start of a drag.
struct OldAnchor {
  time_t time;
  int tick, right;
  double value;
  int period;
};
OldAnchor Old(const CQNToolBase& tool, int which);

// The chart of the tool has no time axis (value x axis or new-price chart).
BOOL HasNoTimeAxis(const CQNChart* chart);
BOOL HasNoTimeAxis(const CQNToolBase& tool);
// The series record of the tool's chart; NULL when none.
CQNOhlcProp* Series(const CQNToolBase& tool);
// The main property's visible bar count; 0 without one.
int Visible(const CQNToolBase& tool);
// The period type of the loaded data (7 when none).
int CurrentPeriod(const CQNToolBase& tool);
// The number of x-axis slots and the last real slot L = N - R - 1.
int SlotCount(const CQNToolBase& tool);
int LastRealSlot(const CQNToolBase& tool);
// The slot of an anchor (INT_MIN when none).
int Slot(const CQNToolBase& tool, time_t t, int period, int tick, int right);
int AnchorSlot(CQNToolBase& tool, int which);
int OldSlot(const CQNToolBase& tool, int which);
// Pixel x of a slot and y of a value; INT_MIN when none.
int PixelX(const CQNToolBase& tool, int slot);
int PixelXValue(const CQNToolBase& tool, double xValue);
int PixelY(const CQNToolBase& tool, double value);
// The pixel x of an anchor: its slot's pixel, or on a chart without a time
// axis the pixel of its stored position.
int AnchorX(CQNToolBase& tool, int which);
// The pixel of an anchor through its slot on the time axis (x INT_MIN
// without a slot).
CPoint AnchorPixel(CQNToolBase& tool, int which);
// (maximum - minimum) / height of the chart's rectangle, negated on a
// reversed y axis when asked; 0 when the height is 0.
double ValuePerPixel(const CQNToolBase& tool, bool honourReverse);
BOOL IsReversed(const CQNToolBase& tool);
// Sets the x part of an anchor from a slot: offset = slot - L when above
// 0, time and tick index of slot - offset. FALSE (unchanged) when the slot
// has no time.
BOOL SetAnchorSlot(CQNToolBase& tool, int which, int slot);
// The shared size rule of two-anchor tools: the anchors lie on different
// slots or have different values.
BOOL SpansSlotsOrValues(CQNToolBase& tool);
// The whole-tool step of a drag on a chart with a time axis: both anchors
// follow the mouse from where the drag started, or only their values when
// either leaves the data; then CorrectForMoveDrawPoint. The magnet is off
// for an anchor whose partner uses its time, or always when asked.
void MoveBody(CQNToolBase& tool, CPoint pt, bool noMagnetAlways);
// The same step for any anchors, each with its own magnet switch: every
// anchor follows, or all only shift vertically (the last first) when one
// leaves the data in another period.
struct BodyAnchor {
  int which;
  BOOL noMagnet;
};
void MoveBody(CQNToolBase& tool, CPoint pt, const std::vector<BodyAnchor>& anchors);
// Copies the default font of the kind field by field into the tool's font.
void CopyDefaultFont(CQNToolBase& tool);
// The time text of a slot in the period of the tool's series.
CString TimeText(const CQNToolBase& tool, int slot);
// A value text with its time text: "%s(%s)", or "%s" without a time text.
CString ValueTimeText(double value, int decimals, const CString& timeText);

// The segment list of a tool's last drawing: TRUE when the point hits one
// of the segments (x1, y1, x2, y2) within the grip size 2.
BOOL HitsSegment(const std::vector<CRect>& segments, CPoint pt);
// Takes the number a profile section holds for a key into a member; keeps
// the member when the profile text is empty.
template <typename T>
void ProfileNumber(const std::string& section, const char* key, T& member) {
  const std::string v = GetChartProfileString(section, key);
  if (!v.empty()) member = static_cast<T>(std::atoi(v.c_str()));
}
// A real pixel coordinate truncated toward zero; INT_MIN outside the int range.
int TruncPixel(double v);

// Drawing conventions.
COLORREF LineColor(CDC* dc, COLORREF color);
// The pen and brush of a text box: the outline pen when the box has its
// outline (a null pen else), the solid inner colour when `fill` (the null
// brush else); both selected.
void SelectBoxPenBrush(CDC* dc, const CQNToolBase& tool, CPen& pen, CBrush& brush, bool fill);
// A pen of the tool's style, width (print-scaled for solid pens) and colour.
void MakeToolPen(CPen& pen, const CQNToolBase& tool, CDC* dc, COLORREF color);
// Draws the 6 x 6 inverted grip centred on (x, y) when the DC does not
// print, the tool is selected and the selection marks are on.
void DrawGrip(CDC* dc, const CQNToolBase& tool, int x, int y);
BOOL GripsShown(CDC* dc, const CQNToolBase& tool);
// TRUE when the point lies in the plot rectangle of the tool's area.
BOOL InPlot(const CQNToolBase& tool, CPoint pt);
CRect PlotRect(const CQNToolBase& tool);
// Copies the given rectangles from the back buffer to the DC.
void CopyFromBack(CDC* dc, CBitmap* back, const CRect* rects, int count);

// Saves the DC's selections, colours and modes and puts them back when it
// goes: everything a drawing selects is restored before it returns.
class ScopedDCState {
 public:
  explicit ScopedDCState(CDC* dc) : dc_(dc), saved_(dc ? dc->SaveDC() : 0) {}
  ~ScopedDCState() {
    if (dc_) dc_->RestoreDC(saved_);
  }
  ScopedDCState(const ScopedDCState&) = delete;
  ScopedDCState& operator=(const ScopedDCState&) = delete;

 private:
  CDC* dc_;
  int saved_;
};

// A tool font created for one drawing; it selects itself and puts the
// previous font back when it goes.
class ScopedToolFont {
 public:
  ScopedToolFont(CDC* dc, const QNToolFont& font);
  ~ScopedToolFont();
  ScopedToolFont(const ScopedToolFont&) = delete;
  ScopedToolFont& operator=(const ScopedToolFont&) = delete;

 private:
  CDC* dc_;
  CQNFont font_;
  CFont* previous_ = nullptr;
};

// Text colour and background mode set for a drawing and put back after it.
class ScopedText {
 public:
  ScopedText(CDC* dc, COLORREF color, bool transparent);
  ~ScopedText();
  ScopedText(const ScopedText&) = delete;
  ScopedText& operator=(const ScopedText&) = delete;

 private:
  CDC* dc_;
  COLORREF color_;
  int mode_;
  bool transparent_;
};

}  // namespace qntool
