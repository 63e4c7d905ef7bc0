// The fans: the trend line between the two anchors and rays from its left
// end through fixed shares of its rise (to the right edge) and of its run
// (to the top or bottom edge), with ratio labels next to the right anchor.
#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFan.h"
#include "QNToolFibo.h"
#include "QNToolUtil.h"

using namespace qntool;

const double qntool::kFiboRatios[3] = {0.382, 0.5, 0.618};
const char* const qntool::kFiboRatioTexts[3] = {"38.2%%", "50.0%%", "61.8%%"};

namespace {

const double kThirds[] = {0.3333, 0.6666};
const double kThirdLabels[] = {0.333, 0.666};
const char* const kThirdTexts[] = {"33.3%%", "66.6%%"};
const FigureRatios kThirdFan = {2, kThirds, kThirdLabels, kThirdTexts};
const FigureRatios kFiboFan = {3, kFiboRatios, kFiboRatios, kFiboRatioTexts};

// The two ends of the trend line, P1 the left one, with their values and
// time texts.
struct Ends {
  int x1, y1, x2, y2, s, e;
  double v1, v2;
  CString t1, t2;
};

// The ends by the anchors' slots (P1 the start when its slot is lower,
// else the end), or by their stored positions on a chart without a time
// axis; FALSE when a pixel is missing or, when asked, a slot is negative.
bool FanEnds(CQNToolBase& t, Ends& f, bool needSlots) {
  f.s = f.e = INT_MIN;
  if (HasNoTimeAxis(t)) {
    if (needSlots) return false;
    f.x1 = AnchorX(t, kStart);
    f.x2 = AnchorX(t, kEnd);
    f.v1 = t.m_dYStart;
    f.v2 = t.m_dYEnd;
  } else {
    f.s = AnchorSlot(t, kStart);
    f.e = AnchorSlot(t, kEnd);
    if (needSlots && (f.s < 0 || f.e < 0)) return false;
    const bool startLeft = f.s < f.e;
    const int s1 = startLeft ? f.s : f.e, s2 = startLeft ? f.e : f.s;
    f.v1 = startLeft ? t.m_dYStart : t.m_dYEnd;
    f.v2 = startLeft ? t.m_dYEnd : t.m_dYStart;
    f.x1 = s1 == INT_MIN ? INT_MIN : PixelX(t, s1);
    f.x2 = s2 == INT_MIN ? INT_MIN : PixelX(t, s2);
    f.t1 = TimeText(t, s1);
    f.t2 = TimeText(t, s2);
    if (needSlots) t.m_bIsDrawn = TRUE;
  }
  f.y1 = PixelY(t, f.v1);
  f.y2 = PixelY(t, f.v2);
  return f.x1 != INT_MIN && f.y1 != INT_MIN && f.x2 != INT_MIN && f.y2 != INT_MIN;
}


void Line(CDC* dc, std::vector<CRect>& segments, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  segments.emplace_back(x1, y1, x2, y2);
}

// The fan figure; `box` draws the anchors' box and the inner ratio lines
// and writes the labels only while idle, at their corners.
BOOL DrawFan(CQNToolBase& t, CDC* dc, const FigureRatios& r, std::vector<CRect>& segments, bool box) {
  if (Visible(t) == 0) return 0;
  const COLORREF c = LineColor(dc, t.m_crOutline);
  Ends f;
  if (!FanEnds(t, f, box)) return 0;
  t.m_bIsDrawn = TRUE;
  segments.clear();
  ScopedDCState state(dc);
  CPen pen;
  MakeToolPen(pen, t, dc, c);
  dc->SelectObject(&pen);
  const int x1 = f.x1, y1 = f.y1, x2 = f.x2, y2 = f.y2;
  const double dx = x2 - x1, dy = y2 - y1;
  const CRect plot = PlotRect(t);
  Line(dc, segments, x1, y1, x2, y2);
  if (box) {
    const CPoint corners[] = {{x1, y2}, {x1, y1}, {x2, y1}, {x2, y2}};
    CPoint from(x2, y2);
    for (const CPoint& to : corners) {
      Line(dc, segments, from.x, from.y, to.x, to.y);
      from = to;
    }
  }
  if (x1 != x2) {
    const int R = plot.right;
    for (int i = 0; i < r.count; ++i) {
      const double rise = (R - x1) * dy * r.lines[i] / dx;
      Line(dc, segments, x1, y1, R, TruncPixel(y1 + rise));
      if (box && R != x1) {
        const int yk = TruncPixel(y1 + rise * dx / (R - x1));
        Line(dc, segments, x1, yk, x2, yk);
      }
    }
    const int Y = y2 < y1 ? plot.top : plot.bottom;
    if (dy != 0)
      for (int i = 0; i < r.count; ++i) {
        const double run = (Y - y1) * dx * r.lines[i] / dy;
        Line(dc, segments, x1, y1, TruncPixel(x1 + run), Y);
        if (box && Y != y1) {
          const int xk = TruncPixel(x1 + run * dy / (Y - y1));
          Line(dc, segments, xk, y2, xk, y1);
        }
      }
  }
  if (t.m_bIsShowPointData && t.m_pchartBase && (!box || t.m_nDrawType == C_TOOL_DRAW_NORMAL)) {
    const int d = t.m_pchartBase->GetDisplayDecimal();
    ScopedToolFont font(dc, t.m_font);
    ScopedText text(dc, c, !box);
    if (box) {
      auto both = [&](double v, const CString& time) {
        CString s;
        s.Format("%s(%s)", FormatDecimal(v, d).c_str(), time.GetString());
        return s;
      };
      dc->TextOut(x1 + 4, y1 + 4, both(f.v1, f.t1));
      dc->TextOut(x2 + 4, y2 + 4, both(f.v2, f.t2));
      for (int i = 0; i < r.count; ++i) {
        CString s;
        s.Format(r.labels[i]);
        dc->TextOut(x2 + 4, TruncPixel(y1 + dy * r.labelsAt[i] + 4), s);
      }
    } else {
      auto label = [&](const CString& s, int left, int top) {
        const CSize size = dc->GetTextExtent(s);
        CRect rc(left, top, left + size.cx, top + size.cy);
        dc->DrawText(s, &rc, DT_SINGLELINE | DT_VCENTER);
        t.m_vBackRect.push_back(rc);
      };
      const CString first = ValueTimeText(f.v1, d, f.t1);
      label(first, x1 + 4, y1 < y2 ? y1 - 4 - dc->GetTextExtent(first).cy : y1 + 4);
      label(ValueTimeText(f.v2, d, f.t2), x2 + 4, y2 + 4);
      for (int i = 0; i < r.count; ++i) {
        CString s;
        s.Format(r.labels[i]);
        label(s, x2 + 4, TruncPixel(y1 + dy * r.labelsAt[i] + 4));
      }
    }
  }
  DrawGrip(dc, t, x1, y1);
  DrawGrip(dc, t, x2, y2);
  return 1;
}

// The anchors by their slots, then the lines of the last drawing.
int HitTestFan(CQNToolBase& t, CPoint pt, const std::vector<CRect>& segments) {
  if (!t.m_bIsDrawn || !InPlot(t, pt) || Visible(t) == 0) return 0;
  const CPoint s = AnchorPixel(t, kStart), e = AnchorPixel(t, kEnd);
  if (s.x == INT_MIN || e.x == INT_MIN || s.y == INT_MIN || e.y == INT_MIN) return 0;
  if (IsPointNear(pt.x, pt.y, s.x, s.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, e.x, e.y, 2)) return C_TOOL_HIT_END;
  return HitsSegment(segments, pt) ? C_TOOL_HIT_BODY : 0;
}

void FanFlags(CQNToolBase& t, int title) {
  t.m_strTitle = LoadResString(title).c_str();
  t.m_bIsUseStartTime = t.m_bIsUseEndTime = t.m_bIsUseStartValue = t.m_bIsUseEndValue = TRUE;
  t.m_bIsUsePointData = TRUE;
}

}  // namespace

CQNToolFans::CQNToolFans(int nToolType) : CQNToolBase(nToolType) { FanFlags(*this, 61252); }
CQNToolFans::~CQNToolFans() { m_vSegment.clear(); }

BOOL CQNToolFans::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  return DrawFan(*this, pDC, kThirdFan, m_vSegment, false);
}

// One hit test and one size rule serve the three fans.
int CQNToolFans::HitTest(CPoint pt) { return HitTestFan(*this, pt, m_vSegment); }
BOOL CQNToolFans::IsValidSize() { return SpansSlotsOrValues(*this); }

BOOL CQNToolFans::CorrectForMoveDrawPoint() {
  // The end anchor keeps its bar distance from the start anchor.
  if (m_nHitPart != C_TOOL_HIT_BODY) return TRUE;
  const int oldStart = OldSlot(*this, kStart), oldEnd = OldSlot(*this, kEnd), start = AnchorSlot(*this, kStart);
  if (oldStart == INT_MIN || oldEnd == INT_MIN || start == INT_MIN) return TRUE;
  const long long end = static_cast<long long>(start) + oldEnd - oldStart;
  if (start >= 0 && end >= 0 && end <= INT_MAX) SetEndValue(static_cast<int>(end), m_dYEnd);
  return TRUE;
}

CQNToolFiboFans::CQNToolFiboFans(int nToolType) : CQNToolFans(nToolType) { FanFlags(*this, 61254); }

BOOL CQNToolFiboFans::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  return DrawFan(*this, pDC, kFiboFan, m_vSegment, false);
}

BOOL CQNToolFiboFans::CorrectForMoveDrawPoint() { return KeepValueDistance(*this); }

CQNToolFiboFans2::CQNToolFiboFans2(int nToolType) : CQNToolFiboFans(nToolType) { FanFlags(*this, 61260); }

BOOL CQNToolFiboFans2::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  return DrawFan(*this, pDC, kFiboFan, m_vSegment, true);
}
