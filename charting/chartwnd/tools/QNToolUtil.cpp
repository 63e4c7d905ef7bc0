/*
 * Turns a tool's anchors into slots on the time axis and then into pixels, and holds the drawing
 * helpers the tools share. An anchor keeps a time, a tick index and a right offset; Slot has
 * m_pMainProp resolve these to an index, and PixelX and PixelY have m_pchartBase place it.
 * SetAnchorSlot goes the other way and stores a slot as those fields. INT_MIN stands for "no
 * position" along this path, so callers must test for it before doing arithmetic on a result.
 */
#include "QNToolUtil.h"

#include <cmath>

#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"

namespace qntool {

// The result refers to the tool's own fields, so assigning to its members changes the tool. Any
// other `which` selects the end anchor.
AnchorRef Anchor(CQNToolBase& t, int which) {
  switch (which) {
    case kStart:
      return {t.m_timetXStart, t.m_nTickIndexStart, t.m_nBTRightIndexStart, t.m_dYStart, t.m_nStartPosPeriodType,
              t.m_bIsUseStartTime, t.m_bIsUseStartValue};
    case kMid:
      return {t.m_timetXMid, t.m_nTickIndexMid, t.m_nBTRightIndexMid, t.m_dYMid, t.m_nMidPosPeriodType,
              t.m_bIsUseMidTime, t.m_bIsUseMidValue};
    case kExtra:
      return {t.m_timetXExtra, t.m_nTickIndexExtra, t.m_nBTRightIndexExtra, t.m_dYExtra, t.m_nExtraPosPeriodType,
              t.m_bIsUseExtraTime, t.m_bIsUseExtraValue};
    default:
      return {t.m_timetXEnd, t.m_nTickIndexEnd, t.m_nBTRightIndexEnd, t.m_dYEnd, t.m_nEndPosPeriodType,
              t.m_bIsUseEndTime, t.m_bIsUseEndValue};
  }
}

// Reads the old set of fields, the base from which a drag is measured. Any other `which` gives the
// end anchor here too.
OldAnchor Old(const CQNToolBase& t, int which) {
  switch (which) {
    case kStart:
      return {t.m_timetOldXStart, t.m_nOldTickIndexStart, t.m_nOldBTRightIndexStart, t.m_dOldYStart,
              t.m_nOldStartPosPeriodType};
    case kMid:
      return {t.m_timetOldXMid, t.m_nOldTickIndexMid, t.m_nOldBTRightIndexMid, t.m_dOldYMid, t.m_nOldMidPosPeriodType};
    case kExtra:
      return {t.m_timetOldXExtra, t.m_nOldTickIndexExtra, t.m_nOldBTRightIndexExtra, t.m_dOldYExtra,
              t.m_nOldExtraPosPeriodType};
    default:
      return {t.m_timetOldXEnd, t.m_nOldTickIndexEnd, t.m_nOldBTRightIndexEnd, t.m_dOldYEnd, t.m_nOldEndPosPeriodType};
  }
}

BOOL HasNoTimeAxis(const CQNChart* chart) { return chart && (chart->IsValueXAxisCurve() || chart->IsCorrelationGraph()); }
BOOL HasNoTimeAxis(const CQNToolBase& t) { return HasNoTimeAxis(t.m_pchartBase); }

// A non-null result also means that m_pchartBase, m_pMainProp and m_pOHLCData are set, which
// TimeText relies on.
CQNOhlcProp* Series(const CQNToolBase& t) {
  if (!t.m_pchartBase || !t.m_pMainProp) return nullptr;
  CQNOhlcProp* record = t.m_pchartBase->GetOhlcProp();
  return record && record->m_pOHLCData ? record : nullptr;
}

int Visible(const CQNToolBase& t) { return t.m_pMainProp ? t.m_pMainProp->GetVisibleDataCount() : 0; }

int CurrentPeriod(const CQNToolBase& t) {
  int period = 7, interval = 1;
  if (!t.m_pMainProp || !t.m_pMainProp->GetMaxPeriodOhlcProp(period, interval)) return 7;
  return period;
}

int SlotCount(const CQNToolBase& t) { return t.m_pMainProp ? static_cast<int>(t.m_pMainProp->m_vtXAxisTime.size()) : 0; }

// Takes the empty slots at the right off the axis: 120 slots with 5 to the right and 3 extra give
// 111. The caller must have checked m_pMainProp, and an empty axis gives a negative result.
int LastRealSlot(const CQNToolBase& t) {
  const CQNOhlcProp* series = Series(t);
  const int right = (series ? series->m_pOHLCData->GetBarToRight() : 0) + t.m_pMainProp->m_nRightExtraDataCount;
  return SlotCount(t) - right - 1;
}

int Slot(const CQNToolBase& t, time_t time, int period, int tick, int right) {
  if (!t.m_pMainProp) return INT_MIN;
  return t.m_pMainProp->GetXIndexWithTime(time, period, tick, right);
}

int AnchorSlot(CQNToolBase& t, int which) {
  AnchorRef a = Anchor(t, which);
  return Slot(t, a.time, a.period, a.tick, a.right);
}

int OldSlot(const CQNToolBase& t, int which) {
  const OldAnchor a = Old(t, which);
  return Slot(t, a.time, a.period, a.tick, a.right);
}

// The test is written as a negation so that NaN fails it too and gives INT_MIN. The cast drops the
// fraction towards zero, so both 0.9 and -0.9 become 0.
int TruncPixel(double x) {
  if (!(x > INT_MIN && x < INT_MAX)) return INT_MIN;
  return static_cast<int>(x);
}

int PixelX(const CQNToolBase& t, int slot) {
  if (!t.m_pchartBase || !t.m_pMainProp || slot == INT_MIN) return INT_MIN;
  return TruncPixel(t.m_pchartBase->GetXPosWithValue(slot, Visible(t)));
}

int PixelXValue(const CQNToolBase& t, double xValue) {
  return t.m_pchartBase ? t.m_pchartBase->GetXPosWithXValue(xValue) : INT_MIN;
}

int PixelY(const CQNToolBase& t, double value) {
  if (!t.m_pchartBase) return INT_MIN;
  return t.m_pchartBase->GetYPosWithValue(value, t.m_pchartBase->m_dPercentBaseValue);
}

// Either coordinate can be INT_MIN without the other, so both need a test.
CPoint AnchorPixel(CQNToolBase& t, int which) {
  const int s = AnchorSlot(t, which);
  return CPoint(s == INT_MIN ? INT_MIN : PixelX(t, s), PixelY(t, Anchor(t, which).value));
}

int AnchorX(CQNToolBase& t, int which) {
  // Without a time axis the anchor's time field holds the x value itself, so no slot is looked up.
  if (HasNoTimeAxis(t)) return PixelXValue(t, static_cast<double>(Anchor(t, which).time));
  const int slot = AnchorSlot(t, which);
  return slot == INT_MIN ? INT_MIN : PixelX(t, slot);
}

BOOL IsReversed(const CQNToolBase& t) {
  return t.m_pchartBase && std::atoi(t.m_pchartBase->GetMiscProp("INDI_ISREVERSEYAXIS").c_str()) != 0;
}

// A range of 50 to 150 over 400 pixels gives 0.25, or -0.25 on a reversed axis when honourReverse
// is set. A missing chart or zero height gives 0, so callers must not divide by the result
// unchecked.
double ValuePerPixel(const CQNToolBase& t, bool honourReverse) {
  if (!t.m_pchartBase) return 0.0;
  const int h = t.m_pchartBase->m_rectChart.bottom - t.m_pchartBase->m_rectChart.top;
  if (h == 0) return 0.0;
  const double v = (t.m_pchartBase->m_dMaxValue - t.m_pchartBase->m_dMinValue) / h;
  return honourReverse && IsReversed(t) ? -v : v;
}

// A slot past the last real one is stored as that last slot's time plus an offset: with 111 as the
// last, slot 114 gives time 111 and right 3. Every test comes before the first write, so FALSE
// leaves the anchor as it was. The period is not touched.
BOOL SetAnchorSlot(CQNToolBase& t, int which, int slot) {
  if (!t.m_pMainProp || slot < 0) return FALSE;
  const int last = LastRealSlot(t);
  const int offset = slot - last > 0 ? slot - last : 0;
  const int at = slot - offset;
  if (at < 0 || at >= SlotCount(t)) return FALSE;
  AnchorRef a = Anchor(t, which);
  a.right = offset;
  a.time = t.m_pMainProp->m_vtXAxisTime[static_cast<size_t>(at)];
  a.tick = t.m_pMainProp->GetSameTimeCount(at);
  return TRUE;
}

// Two anchors without a slot compare equal as INT_MIN, and then the values alone decide.
BOOL SpansSlotsOrValues(CQNToolBase& t) {
  return AnchorSlot(t, kStart) != AnchorSlot(t, kEnd) || t.m_dYStart != t.m_dYEnd;
}

CString TimeText(const CQNToolBase& t, int slot) {
  const CQNOhlcProp* series = Series(t);
  if (!series || slot == INT_MIN) return CString();
  return CString(t.m_pMainProp
                     ->GetXAxisTimeText(slot, series->m_pOHLCData->GetPeriodType(), series->m_pOHLCData->GetInterval())
                     .c_str());
}

CString ValueTimeText(double value, int decimals, const CString& timeText) {
  CString text;
  const std::string v = FormatDecimal(value, decimals);
  if (timeText.IsEmpty())
    text.Format("%s", v.c_str());
  else
    text.Format("%s(%s)", v.c_str(), timeText.GetString());
  return text;
}

// White turns black on a two-colour device, where it would not show on white paper.
COLORREF LineColor(CDC* dc, COLORREF color) {
  return color == 0xFFFFFF && dc && dc->GetDeviceCaps(NUMCOLORS) == 2 ? 0 : color;
}

void MakeToolPen(CPen& pen, const CQNToolBase& t, CDC* dc, COLORREF color) {
  const int width = t.m_pMainProp ? t.m_pMainProp->GetPrintLineWidth(t.m_nWidth, dc, t.m_nStyle) : t.m_nWidth;
  const COLORREF c = t.m_pMainProp ? t.m_pMainProp->GetPrintColor(dc, color) : color;
  pen.CreatePen(t.m_nStyle, width, c);
}

// Pen and brush come from the caller because they stay selected after the return. They must
// outlive the drawing, and since the former objects are not handed back, the caller has to restore
// the DC itself.
void SelectBoxPenBrush(CDC* dc, const CQNToolBase& t, CPen& pen, CBrush& brush, bool fill) {
  if (t.m_bIsOutline && t.m_pMainProp)
    pen.CreatePen(t.m_nStyle, t.m_pMainProp->GetPrintLineWidth(t.m_nWidth, dc, t.m_nStyle), t.m_crOutline);
  else
    pen.CreatePen(PS_NULL, 1, 0);
  dc->SelectObject(&pen);
  if (fill) {
    brush.CreateSolidBrush(t.m_crIn);
    dc->SelectObject(&brush);
  } else {
    dc->SelectStockObject(NULL_BRUSH);
  }
}

BOOL GripsShown(CDC* dc, const CQNToolBase& t) {
  return dc && !dc->IsPrinting() && t.m_bIsSelected && t.m_pMainProp && !t.m_pMainProp->m_bNoSelectMark;
}

// Inverting makes a second call at the same point erase the grip. The square covers x - 3 to x +
// 2.
void DrawGrip(CDC* dc, const CQNToolBase& t, int x, int y) {
  if (GripsShown(dc, t)) dc->PatBlt(x - 3, y - 3, 6, 6, DSTINVERT);
}

// The rectangles carry two end points, so right may be less than left; normalising them would
// change the slope of some lines.
BOOL HitsSegment(const std::vector<CRect>& segments, CPoint pt) {
  for (const CRect& s : segments)
    if (HitTestSegment(s.left, s.top, s.right, s.bottom, 2, pt)) return TRUE;
  return FALSE;
}

CRect PlotRect(const CQNToolBase& t) {
  if (!t.m_pchartBase || !t.m_pchartBase->m_pobjChartArea) return CRect(0, 0, 0, 0);
  return t.m_pchartBase->m_pobjChartArea->m_rcPlot;
}

// Right and bottom are outside: with right at 500, x 499 is in and 500 is not. The empty rectangle
// of a tool without an area contains no point.
BOOL InPlot(const CQNToolBase& t, CPoint pt) {
  const CRect r = PlotRect(t);
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Source and target share coordinates, so the back bitmap must match the DC's layout. Empty
// rectangles are skipped.
void CopyFromBack(CDC* dc, CBitmap* back, const CRect* rects, int count) {
  if (!dc || !back) return;
  const int mode = dc->SetBkMode(TRANSPARENT);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* previous = memory.SelectObject(back);
  for (int i = 0; i < count; ++i) {
    const CRect& r = rects[i];
    if (r.Width() > 0 && r.Height() > 0) dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, r.left, r.top, SRCCOPY);
  }
  // The back bitmap has to leave the memory DC before that is deleted, as a bitmap can be selected
  // into only one DC at a time.
  memory.SelectObject(previous);
  dc->SetBkMode(mode);
  memory.DeleteDC();
}

ScopedToolFont::ScopedToolFont(CDC* dc, const QNToolFont& f) : dc_(dc) {
  font_.SetFont(f.m_strFaceName, f.m_nPointSize, f.m_crColor, f.m_bBold, f.m_bItalic, f.m_bUnderline);
  font_.CreateFont(dc);
  if (dc_) previous_ = dc_->SelectObject(&font_);
}

// font_ is destroyed after this body, so it is no longer selected by then. The DC must outlive the
// object.
ScopedToolFont::~ScopedToolFont() {
  if (dc_ && previous_) dc_->SelectObject(previous_);
}

// The background mode is saved only when it is changed, and the destructor tests the same flag
// before restoring it.
ScopedText::ScopedText(CDC* dc, COLORREF color, bool transparent) : dc_(dc), transparent_(transparent) {
  color_ = dc_ ? dc_->SetTextColor(color) : 0;
  mode_ = dc_ && transparent_ ? dc_->SetBkMode(TRANSPARENT) : 0;
}

ScopedText::~ScopedText() {
  if (!dc_) return;
  dc_->SetTextColor(color_);
  if (transparent_) dc_->SetBkMode(mode_);
}

}  // namespace qntool
