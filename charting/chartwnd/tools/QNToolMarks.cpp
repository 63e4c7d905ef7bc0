// The price label and the pictograms.
#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFibo.h"
#include "QNToolMarks.h"
#include "QNToolUtil.h"
#include "platform/mfc/commctrl.h"

using namespace qntool;

// ---- price label ----

CQNToolPriceLabel::CQNToolPriceLabel(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61334).c_str();
  // The label hangs on two anchors, start and end, each with time and value; GetPropertyText
  // writes keys just for anchors whose use flags are set.
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = TRUE;
  // With these two off, InitProperty leaves the extension flags alone even if the profile section
  // holds a text for them.
  m_bIsUseLeftExtend = m_bIsUseRightExtend = FALSE;
}

BOOL CQNToolPriceLabel::CorrectForMoveDrawPoint() { return KeepValueDistance(*this); }
BOOL CQNToolPriceLabel::ShowProperty() { return RunPropertyWindow("5"); }

// The line runs from the priced point (start) to the text box (end). The base class draws first;
// any nFlag other than 0 stops after that. The points and m_rcBox found here are kept as members,
// because HitTest works on them without computing anything again.
BOOL CQNToolPriceLabel::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  CString timeText;
  if (!HasNoTimeAxis(*this)) timeText = TimeText(*this, AnchorSlot(*this, kStart));
  m_ptStart = CPoint(AnchorX(*this, kStart), PixelY(*this, m_dYStart));
  m_ptEnd = CPoint(AnchorX(*this, kEnd), PixelY(*this, m_dYEnd));
  m_bIsDrawn = TRUE;
  // INT_MIN marks a coordinate that could not be found, and it must not get into the box
  // arithmetic below.
  if (m_ptStart.x == INT_MIN || m_ptStart.y == INT_MIN || m_ptEnd.x == INT_MIN || m_ptEnd.y == INT_MIN) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  pDC->SelectObject(&pen);
  if (m_bIsShowPosLine || m_bIsSelected) {
    pDC->MoveTo(m_ptStart.x, m_ptStart.y);
    pDC->LineTo(m_ptEnd.x, m_ptEnd.y);
  }
  const int d = m_pchartBase->GetDisplayDecimal();
  // The box sits at the end point but shows the value of the start point.
  const std::string value = FormatDecimal(m_dYStart, d);
  CString text;
  // Point data adds a bracket to the value. Without a time axis m_timetXStart holds a plain
  // number, which is printed without decimals, for example "1.25 (1500)"; otherwise the bracket
  // holds the time, and it is left out if there is none.
  if (!m_bIsShowPointData)
    text = value.c_str();
  else if (HasNoTimeAxis(*this))
    text.Format("%s (%s)", value.c_str(), FormatDecimal(static_cast<double>(m_timetXStart), 0).c_str());
  else if (!timeText.IsEmpty())
    text.Format("%s (%s)", value.c_str(), timeText.GetString());
  else
    text = value.c_str();
  // The font has to be selected before the text is measured, since the box is built from that
  // size.
  ScopedToolFont font(pDC, m_font);
  const CSize size = pDC->GetTextExtent(text);
  // Example: text of 41 x 13 with the end at (100, 200) gives half = 20.5, so the box runs from x
  // = 77 to 122. It covers y = 183 to 201 above the end, or 200 to 218 below it, 18 high either
  // way.
  const double half = size.cx / 2.0;
  const int xe = m_ptEnd.x, ye = m_ptEnd.y;
  if (m_ptStart.y > ye)  // the point lies below: the box above the end
    m_rcBox = CRect(static_cast<int>(xe - half - 2), ye - size.cy - 4, static_cast<int>(xe + half + 2), ye + 1);
  else
    m_rcBox = CRect(static_cast<int>(xe - half - 2), ye, static_cast<int>(xe + half + 2), ye + size.cy + 5);
  // Without fill while dragged, so that the chart below stays visible.
  CPen boxPen;
  CBrush fill;
  SelectBoxPenBrush(pDC, *this, boxPen, fill, m_nDrawType == C_TOOL_DRAW_NORMAL && m_bIsBackground);
  ScopedText colour(pDC, m_font.m_crColor, true);
  pDC->Rectangle(&m_rcBox);
  CRect rc = m_rcBox;
  pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The grips come last so that the box does not cover them.
  DrawGrip(pDC, *this, m_ptStart.x, m_ptStart.y);
  DrawGrip(pDC, *this, m_ptEnd.x, m_ptEnd.y);
  return 1;
}

int CQNToolPriceLabel::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  // The ends are tested before the body: they lie on the segment, so in the other order a grip
  // would be reported as the body.
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  if (m_rcBox.PtInRect(pt) || HitTestSegment(m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y, 2, pt))
    return C_TOOL_HIT_BODY;
  return 0;
}

void CQNToolPriceLabel::RestoreBackground(CDC* pDC, CBitmap* pBack) { CopyFromBack(pDC, pBack, &m_rcBox, 1); }

// ---- pictograms ----

namespace {

// Shared by both pictogram classes: one anchor, the start, places the symbol, and the end is
// switched off.
void FigureFlags(CQNToolBase& t) {
  t.m_strTitle = LoadResString(61279).c_str();
  t.m_bIsUseStartTime = t.m_bIsUseStartValue = TRUE;
  t.m_bIsUseEndTime = t.m_bIsUseEndValue = FALSE;
}

// The character on the disc of figure types 10 to 47; 0 for the others.
char DiscCharacter(int type) {
  // Plain character arithmetic: type 10 gives '1', 18 gives '9', 20 gives 'A' and 45 gives 'Z'.
  // The zero follows the nine, as type 19.
  if (type >= 10 && type <= 18) return static_cast<char>('1' + (type - 10));
  if (type == 19) return '0';
  if (type >= 20 && type <= 45) return static_cast<char>('A' + (type - 20));
  if (type == 46) return '$';
  if (type == 47) return '\x5C';
  // The 0 also makes the condition in CQNToolFigure::ReDraw false, so a type without a character
  // draws no disc.
  return 0;
}

}  // namespace

CQNToolFigure::CQNToolFigure(int nToolType) : CQNToolBase(nToolType) {
  FigureFlags(*this);
  m_nFigureSize = 2;
}

// Draws the symbol around the anchor from a half width r. Each branch may stretch or cut the
// square R, and what is left of R becomes the hit area.
BOOL CQNToolFigure::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  // Needs a slot on a time axis, unlike CQNToolFigure2, which can also place itself without one.
  if (Visible(*this) == 0 || HasNoTimeAxis(*this)) return 0;
  const int s = AnchorSlot(*this, kStart);
  if (s == INT_MIN || s < 0) return 0;
  m_bIsDrawn = TRUE;
  // Millimetres of the device: the symbol keeps its size on any DC.
  const int u = static_cast<int>(pDC->GetDeviceCaps(LOGPIXELSX) / 25.4);
  const int x = PixelX(*this, s), y = PixelY(*this, m_dYStart);
  if (x == INT_MIN || y == INT_MIN) return 0;
  const COLORREF c = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, c);
  CBrush brush(c);
  // Half widths in millimetres. At 96 dpi u is 3 (3.78 cut), so r becomes 4, 6 or 7 pixels for the
  // three sizes.
  const double halves[3] = {1.5, 2.0, 2.5};
  const int points[3] = {8, 9, 10};
  // Sizes 1 and 2 pick the first and second entry; any other value picks the largest.
  const int size = m_nFigureSize == 1 ? 0 : m_nFigureSize == 2 ? 1 : 2;
  const int r = static_cast<int>(u * halves[size]);
  // A copy takes the point size of the symbol, so m_font, which the settings text stores, stays as
  // it was.
  QNToolFont face = m_font;
  face.m_nPointSize = points[size];
  ScopedToolFont font(pDC, face);
  ScopedText text(pDC, m_pMainProp->m_vnColor.empty() ? RGB(255, 255, 255) : m_pMainProp->m_vnColor[0], true);
  pDC->SelectObject(&brush);
  pDC->SelectObject(&pen);
  CRect R(x - r, y - r, x + r, y + r);
  const int type = m_nFigureType;
  if (m_nDrawType == C_TOOL_DRAW_MOVE) {
    DrawRectOutline(pDC, R.left, R.top, R.right, R.bottom);
  } else if (type >= 0 && type <= 3) {
    const int directions[4] = {2, 3, 0, 1};
    // The box grows to twice r on one side of the anchor: with x = 100 and r = 6, type 0 spans x =
    // 88 to 106.
    if (type == 0) R.left = x - 2 * r;
    if (type == 1) R.right = x + 2 * r;
    if (type == 2) R.bottom = y + 2 * r;
    if (type == 3) R.top = y - 2 * r;
    DrawArrowBox(pDC, R.left, R.top, R.right, R.bottom, directions[type]);
  } else if (type >= 4 && type <= 7) {
    const int directions[4] = {2, 3, 0, 1};
    // Here the box is halved instead, so that one edge runs through the anchor: with x = 100 and r
    // = 6, type 4 spans x = 100 to 106.
    if (type == 4) R.left = x;
    if (type == 5) R.right = x;
    if (type == 6) R.top = y;
    if (type == 7) R.bottom = y;
    DrawArrowMarker(pDC, R.left, R.top, R.right, R.bottom, directions[type - 4]);
  } else if (type == 8) {
    FillCircle(pDC, x, y, r);
  } else if (type == 9) {
    pDC->FillRect(&R, &brush);
  } else if (const char ch = DiscCharacter(type)) {
    // Two more pixels on each side give the character room and widen the hit area; the disc itself
    // keeps radius r.
    R.InflateRect(2, 2);
    FillCircle(pDC, x, y, r);
    const char label[2] = {ch, 0};
    CRect rc = R;
    pDC->DrawText(label, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Taken after the branches, because they change R.
  m_rcBox = R;
  return 1;
}

int CQNToolFigure::HitTest(CPoint pt) { return m_bIsDrawn && m_rcBox.PtInRect(pt) ? C_TOOL_HIT_BODY : 0; }

CQNToolFigure2::CQNToolFigure2(int nToolType) : CQNToolBase(nToolType) {
  FigureFlags(*this);
  m_nFigureType = 0;
}

BOOL CQNToolFigure2::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  int x;
  if (HasNoTimeAxis(*this)) {
    x = AnchorX(*this, kStart);
  } else {
    const int s = AnchorSlot(*this, kStart);
    if (s == INT_MIN || s < 0) return 0;
    x = PixelX(*this, s);
  }
  m_bIsDrawn = TRUE;
  const int y = PixelY(*this, m_dYStart);
  if (x == INT_MIN || y == INT_MIN) return 0;
  // The anchor is the top left corner of a 16 x 16 image, not its centre as in CQNToolFigure.
  m_rcBox = CRect(x, y, x + 16, y + 16);
  if (m_nDrawType == C_TOOL_DRAW_MOVE) {
    DrawRectOutline(pDC, x, y, x + 16, y + 16);
  } else if (m_pMainProp->m_pPictogramImages) {
    // The figure type is the index of the image. Without an image list nothing is painted, yet the
    // box stays set for HitTest.
    m_pMainProp->m_pPictogramImages->Draw(pDC, m_nFigureType, CPoint(x, y), 0);
  }
  return 1;
}

int CQNToolFigure2::HitTest(CPoint pt) { return m_bIsDrawn && m_rcBox.PtInRect(pt) ? C_TOOL_HIT_BODY : 0; }
