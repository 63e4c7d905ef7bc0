// The Gann fan (nine lines from one origin to the far edge of the chart
// rectangle, labelled with their ratios where they leave it) and the Gann
// line (a ray from its origin through its second anchor, with its angle).
#include <climits>
#include <cmath>
#include <cstdlib>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFibo.h"
#include "QNToolGann.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

const char* const kFanSection = "SECTION_TRENDLINE_GANNFAN";
constexpr COLORREF kFanColor = RGB(255, 104, 32);
// Same order as the rates in the constructor, because LevelLabel is called with an index into
// m_vRateLine: entry 0 is the 0.125 rate and entry 8 the 8.0 rate.
const char* const kFanLabel[CQNToolGannFans::kLevels] = {"8 x 1", "4 x 1", "3 x 1", "2 x 1", "1 x 1",
                                                         "1 x 2", "1 x 3", "1 x 4", "1 x 8"};

std::string Int(long long v) { return std::to_string(v); }
int Trunc(double v) { return static_cast<int>(v); }

// The far end of a fan line from (x0, y0) towards (xE, y). A slope from an
// edited setting can put y beyond what an int holds (or make the line so
// long that drawing it takes ages), so an end further than 65536 pixels
// away vertically is pulled back along the line: the line keeps its
// direction and still leaves every screen and page.
CPoint FarEnd(int x0, int y0, int xE, double y) {
  constexpr double kLimit = 65536;
  const double dy = y - y0;
  if (std::fabs(dy) <= kLimit) return CPoint(xE, Trunc(y));
  // Scaling x and y by the same factor keeps the direction. From (0, 100) to x 400 and y 131172,
  // dy is 131072, f is 0.5 and the end becomes (200, 65636).
  const double f = kLimit / std::fabs(dy);
  return CPoint(Trunc(x0 + (xE - x0) * f), Trunc(y0 + (dy > 0 ? kLimit : -kLimit)));
}

}  // namespace

// ---- Gann fan ----

CQNToolGannFans::CQNToolGannFans(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61255).c_str();
  m_dCalcuParam = 0.05;
  // ReDraw reads this as the quadrant the fan opens into: 0 is left and up, 1 right and up, 2 left
  // and down, and other values right and down.
  m_nCalcuIndex = 1;
  m_bIsShowPointData = FALSE;
  m_bIsShowDegree = TRUE;
  m_nLevelParam1 = 0;
  m_nLevelParam2 = 1;
  m_bIsUseEndTime = m_bIsUseEndValue = m_bIsUsePointData = m_bIsUseDegree = TRUE;
  m_bIsUseStartTime = m_bIsUseStartValue = FALSE;
  // Multipliers of the slope of the 1 x 1 line, from flattest to steepest. A change of order or
  // number here has to be matched in kFanLabel and kLevels.
  const double rates[kLevels] = {0.125, 0.25, 1.0 / 3.0, 0.5, 1.0, 2.0, 3.0, 4.0, 8.0};
  for (double r : rates) m_vRateLine.push_back({TRUE, r, kFanColor, 1, PS_SOLID});
}

CQNToolGannFans::~CQNToolGannFans() { m_vSegment.clear(); }

// An index outside the table gives an empty string instead of reading past its end.
const char* CQNToolGannFans::LevelLabel(int n) { return n >= 0 && n < kLevels ? kFanLabel[n] : ""; }

void CQNToolGannFans::SetParamForProperty() {
  // The base writes the type, title, magnet, point data and degree flags.
  CQNToolBase::SetParamForProperty();
  if (!m_pMainProp) return;
  auto& m = m_pMainProp->m_mapParam;
  m["TRENDLINE_SHOWPRICE"] = Int(m_nLevelParam1);
  WriteLevels(m_vRateLine, kLevels, m, false);
}

// Reads the settings back from the shared parameter map after the base has done its part. An empty
// setting converts to 0, so its flag ends up switched off.
void CQNToolGannFans::LoadPropertyFromParam() {
  CQNToolBase::LoadPropertyFromParam();
  if (!m_pMainProp) return;
  auto& m = m_pMainProp->m_mapParam;
  auto read = [&](const char* key) { return std::atoi(m[key].c_str()); };
  m_bIsMagnet = read("TRENDLINE_ISMAGNET");
  m_bIsShowDegree = read("TRENDLINE_ISSHOWDEGREE");
  m_bIsShowPointData = read("TRENDLINE_ISSHOWPOINTDATA");
  m_nLevelParam1 = read("TRENDLINE_SHOWPRICE");
  ReadLevels(m_vRateLine, kLevels, m, false);
}

// The end anchor is the origin of the fan and takes the clicked point. The start anchor gets a
// place 200 pixels right and up, but ReDraw and HitTest do not use it.
void CQNToolGannFans::SetLastPoint(CPoint pt) {
  SetEndPoint(pt, QN_NOVALUE, FALSE);
  SetStartPoint(CPoint(pt.x + 200, pt.y - 200), QN_NOVALUE, FALSE);
}

// Finds the pixel slope of the 1 x 1 line from a distant reference point, draws each shown level
// as a multiple of it to the edge the fan opens towards, and then places the labels. The line ends
// stay in m_vSegment, where HitTest looks for them.
BOOL CQNToolGannFans::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const int n = Visible(*this);
  if (n == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  if (HasNoTimeAxis(*this)) return 1;
  const int s = AnchorSlot(*this, kEnd);
  const int x0 = PixelX(*this, s);
  const CString t = TimeText(*this, s);
  const double v = m_dYEnd;
  const int y0 = PixelY(*this, v);

  const CRect chart = m_pchartBase->m_rectChart;
  const bool left = m_nCalcuIndex == 0 || m_nCalcuIndex == 2;
  const bool up = m_nCalcuIndex == 0 || m_nCalcuIndex == 1;
  // An origin already past the edge the fan opens towards has no room for lines; drawing on would
  // send them backwards.
  if (left && x0 < chart.left) return 1;
  if (!left && x0 > chart.right) return 1;
  const int xE = left ? chart.left : chart.right;
  // The reference lies 1000 slots away, where the value has changed by 1000 times m_dCalcuParam,
  // the change per slot: 50 at the default 0.05. The long distance keeps rounding to whole pixels
  // from bending the slope.
  const int xr = s == INT_MIN ? INT_MIN : PixelX(*this, left ? s - 1000 : s + 1000);
  const int yr = PixelY(*this, up ? v + 1000 * m_dCalcuParam : v - 1000 * m_dCalcuParam);
  // INT_MIN marks a position that could not be worked out and must not enter the arithmetic. The
  // last test guards the division by xr - x0 below.
  if (xr == INT_MIN || yr == INT_MIN || x0 == INT_MIN || y0 == INT_MIN || xr == x0) return 0;
  m_bIsDrawn = TRUE;
  m_vSegment.clear();

  ScopedDCState state(pDC);
  // In doubles: a far reference point may lie near the ends of the int range.
  const double k = (static_cast<double>(y0) - yr) / (static_cast<double>(xr) - x0);
  // The sign of the width handles both directions: it is negative for a fan to the left, where k
  // changes sign as well. With k 0.1, y0 300, a width of 400 and rate 2, the line ends at 300 -
  // 400 * 2 * 0.1 = 220.
  const double w = static_cast<double>(xE) - x0;
  // Runs parallel to m_vSegment, not to m_vRateLine. Hidden levels are skipped in both, so index j
  // below finds the right label for its line.
  std::vector<const char*> labels;
  for (size_t i = 0; i < m_vRateLine.size(); ++i) {
    const QNRateLine& level = m_vRateLine[i];
    if (!level.m_bShow) continue;
    CPen pen;
    pen.CreatePen(level.m_nStyle, m_pMainProp->GetPrintScaledValue(level.m_nWidth, pDC),
                  m_pMainProp->GetPrintColor(pDC, level.m_crColor));
    CPen* previous = pDC->SelectObject(&pen);
    const CPoint end = FarEnd(x0, y0, xE, y0 - w * level.m_dRate * k);
    pDC->MoveTo(x0, y0);
    pDC->LineTo(end.x, end.y);
    m_vSegment.emplace_back(x0, y0, end.x, end.y);
    labels.push_back(LevelLabel(static_cast<int>(i)));
    // The old pen has to be back in the device context before the level's own pen is destroyed at
    // the end of this pass, since GDI cannot delete a selected pen.
    pDC->SelectObject(previous);
  }

  {
    ScopedText text(pDC, c, true);
    ScopedToolFont font(pDC, m_font);
    if (m_bIsShowPointData) {
      const CString label = ValueTimeText(v, m_pchartBase->GetDisplayDecimal(), t);
      const CSize size = pDC->GetTextExtent(label);
      CRect rc(x0 + 4, y0 + 4, x0 + 4 + size.cx, y0 + 4 + size.cy);
      pDC->DrawText(label, &rc, DT_SINGLELINE | DT_VCENTER);
      m_vBackRect.push_back(rc);
    }
    if (m_bIsShowDegree) {
      const int L = chart.left, T = chart.top, R = chart.right, B = chart.bottom;
      for (size_t j = 0; j < m_vSegment.size(); ++j) {
        // The rectangle is a pair of points: left and top hold the origin, right and bottom the
        // far end. It must not be normalised, because a fan to the left has right smaller than
        // left.
        const CRect& g = m_vSegment[j];
        const int x1 = g.left, y1 = g.top, x2 = g.right, y2 = g.bottom;
        const CSize size = pDC->GetTextExtent(labels[j]);
        const int cx = size.cx, cy = size.cy;
        CRect rc;
        // The line leaves through the top, so its label is centred where it crosses that edge.
        // From (100, 300) to (500, -100) with the top at 0, cross is 100 + 400 * 300 / 400 = 400.
        if (y2 <= T) {
          // A level line has no crossing with the edge, and the division below would be by zero.
          if (y1 == y2) continue;
          const int cross = x1 - (x1 - x2) * (y1 - T) / (y1 - y2);
          rc = CRect(cross - cx / 2, T, cross + cx / 2, T + cy);
        } else if (y2 >= B) {
          if (y1 == y2) continue;
          const int cross = x1 - (x1 - x2) * (y1 - B) / (y1 - y2);
          rc = CRect(cross - cx / 2, B - cy, cross + cx / 2, B);
        } else if (x1 > x2 && x1 > L) {
          rc = CRect(L, y2 - cy / 2, L + cx, y2 + cy / 2);
        } else if (x1 < x2 && x1 < R) {
          rc = CRect(R - cx, y2 - cy / 2, R, y2 + cy / 2);
        } else {
          // No side was found for the label, as when the origin lies on the far edge and the line
          // has no width.
          continue;
        }
        rc.InflateRect(2, 2, 2, 2);
        pDC->DrawText(labels[j], &rc, DT_SINGLELINE | DT_VCENTER);
        m_vBackRect.push_back(rc);
      }
    }
  }
  DrawGrip(pDC, *this, x0, y0);
  return 1;
}

// The origin is worked out afresh, but the lines are those of the last ReDraw. The origin is
// tested first because the lines start there and would otherwise claim the click.
int CQNToolGannFans::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || Visible(*this) == 0) return 0;
  const int s = AnchorSlot(*this, kEnd);
  const int x0 = s == INT_MIN ? INT_MIN : PixelX(*this, s), y0 = PixelY(*this, m_dYEnd);
  if (x0 == INT_MIN || y0 == INT_MIN) return 0;
  if (IsPointNear(pt.x, pt.y, x0, y0, 2)) return C_TOOL_HIT_END;
  return HitsSegment(m_vSegment, pt) ? C_TOOL_HIT_BODY : 0;
}

// Writes what the parameter map holds, not the members, so the map must carry the current
// settings, as SetParamForProperty puts them there.
void CQNToolGannFans::SaveProperty() {
  if (!m_pMainProp) return;
  auto& m = m_pMainProp->m_mapParam;
  for (const char* key : {"TRENDLINE_ISSHOWPOINTDATA", "TRENDLINE_ISSHOWDEGREE", "TRENDLINE_ISMAGNET",
                          "TRENDLINE_ISUSEPOINTDATA", "TRENDLINE_SHOWPRICE", "TRENDLINE_ALLIGNRIGHT"})
    WriteChartProfileString(kFanSection, key, m[key]);
  SaveLevels(kFanSection, kLevels, m, false);
}

// Point data and degree settings are read just when the tool uses them. The other settings are
// read in any case, with the default font copied in between.
void CQNToolGannFans::InitProperty() {
  auto number = [&](const char* key, auto& member) { ProfileNumber(kFanSection, key, member); };
  if (m_bIsUsePointData) number("TRENDLINE_ISSHOWPOINTDATA", m_bIsShowPointData);
  if (m_bIsUseDegree) number("TRENDLINE_ISSHOWDEGREE", m_bIsShowDegree);
  number("TRENDLINE_ISMAGNET", m_bIsMagnet);
  CopyDefaultFont(*this);
  number("TRENDLINE_SHOWPRICE", m_nLevelParam1);
  number("TRENDLINE_ALLIGNRIGHT", m_nLevelParam2);
  InitLevels(kFanSection, m_vRateLine, kLevels, false);
}

// ---- Gann line ----

CQNToolGannLine::CQNToolGannLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61261).c_str();
  m_bIsShowDegree = TRUE;
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseAllExtend = m_bIsUseDegree = TRUE;
}

// Gives the line a direction at once: the start anchor lies 50 pixels right of and above the
// clicked end anchor.
void CQNToolGannLine::SetLastPoint(CPoint pt) {
  SetEndPoint(pt, QN_NOVALUE, FALSE);
  SetStartPoint(CPoint(pt.x + 50, pt.y - 50), QN_NOVALUE, FALSE);
}

// The angle comes from screen pixels, so it changes when the chart is scaled. An offset of 100
// across and 100 down gives 45.0; a vertical line gets fixed text because its slope would divide
// by zero.
CString CQNToolGannLine::AngleText(int x1, int y1, int x2, int y2) {
  CString text;
  if (x2 == x1)
    text = "90.0";
  else
    text.Format("%.1f", std::atan(static_cast<double>(y2 - y1) / (x2 - x1)) / 3.14159 * 180);
  return text;
}

// The end anchor is the origin and the start anchor gives the direction. The line is drawn from
// left to right, whichever side the start lies on, and its ends are kept for HitTest.
BOOL CQNToolGannLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  if (HasNoTimeAxis(*this)) return 0;
  const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
  // Both anchors need a slot here, since two points define the direction; the fan gets by with its
  // origin alone.
  if (s < 0 || e < 0) return 0;
  m_bIsDrawn = TRUE;
  const int xP = PixelX(*this, s), yP = PixelY(*this, m_dYStart);
  const int xE = PixelX(*this, e), yE = PixelY(*this, m_dYEnd);
  m_ptStart = CPoint(xP, yP), m_ptEnd = CPoint(xE, yE);
  if (xP == INT_MIN || yP == INT_MIN || xE == INT_MIN || yE == INT_MIN) return 0;

  ScopedDCState state(pDC);
  CPen pen;
  pen.CreatePen(m_nStyle, m_pMainProp->GetPrintLineWidth(m_nWidth, pDC, m_nStyle), m_pMainProp->GetPrintColor(pDC, c));
  pDC->SelectObject(&pen);
  const CRect plot = PlotRect(*this);
  const int L = plot.left, T = plot.top, R = plot.right, B = plot.bottom;
  // This one flag extends the line through the origin to the opposite side as well;
  // m_bIsRightExtend plays no part here.
  const bool x = m_bIsLeftExtend != 0;
  int x1, y1, x2, y2;
  // A vertical line has no slope to compute. It runs from the origin to the top or bottom,
  // depending on which side of the origin the start anchor lies, or over the full height when
  // extended.
  if (xP == xE) {
    x1 = x2 = xE;
    y1 = x ? T : yE;
    y2 = x ? B : (yP < yE ? T : B);
  } else if (xP > xE) {
    // The slope counts upward pixels per pixel to the right. With the origin at (100, 300), the
    // start at (200, 250) and R at 500, m is 0.5 and the line ends at y 300 - 400 * 0.5 = 100.
    const double m = static_cast<double>(yE - yP) / (xP - xE);
    x2 = R, y2 = Trunc(yE - (R - xE) * m);
    if (x)
      x1 = L, y1 = Trunc(yE + (xE - L) * m);
    else
      x1 = xE, y1 = yE;
  } else {
    // Here the start lies left of the origin, so the ray runs to the left edge. The slope is now
    // downward pixels per pixel to the right, which is why the signs differ from the branch above.
    const double m = static_cast<double>(yE - yP) / (xE - xP);
    x1 = L, y1 = Trunc(yE - (xE - L) * m);
    if (x)
      x2 = R, y2 = Trunc(yE + (R - xE) * m);
    else
      x2 = xE, y2 = yE;
  }
  m_nX1 = x1, m_nY1 = y1, m_nX2 = x2, m_nY2 = y2;
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);

  if (m_nDrawType == C_TOOL_DRAW_NORMAL && (m_bIsShowPointData || m_bIsShowDegree)) {
    const int d = m_pchartBase->GetDisplayDecimal();
    const COLORREF oldColor = pDC->SetTextColor(c);
    ScopedToolFont font(pDC, m_font);
    if (m_bIsShowPointData) {
      CString start;
      start.Format("%s(%s)", FormatDecimal(m_dYStart, d).c_str(), TimeText(*this, s).GetString());
      pDC->TextOut(xP + 4, yP + 4, start);
    }
    CString end;
    if (m_bIsShowPointData) end.Format("%s(%s)", FormatDecimal(m_dYEnd, d).c_str(), TimeText(*this, e).GetString());
    if (m_bIsShowDegree) {
      // The angle is measured between the ends just drawn, which lie much further apart than the
      // anchors may, so whole-pixel rounding disturbs it less.
      const CString angle = AngleText(x1, y1, x2, y2);
      if (!end.IsEmpty()) end += " - ";
      end += angle;
    }
    pDC->TextOut(xE + 4, yE + 4, end);
    pDC->SetTextColor(oldColor);
  }
  DrawGrip(pDC, *this, xP, yP);
  DrawGrip(pDC, *this, xE, yE);
  return 1;
}

// The grips are tested before the line because both anchors lie on it; in the other order a click
// on a grip would move the whole line.
int CQNToolGannLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  return HitTestSegment(m_nX1, m_nY1, m_nX2, m_nY2, 2, pt) ? C_TOOL_HIT_BODY : 0;
}
