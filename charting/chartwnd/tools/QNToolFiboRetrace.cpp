// The Fibonacci retracement: one horizontal line per shown level between
// the two anchors, with the optional base line, level texts and anchor
// value(date) texts.
#include <algorithm>
#include <cstdlib>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFibo.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

const char* const kSection = "SECTION_TRENDLINE_FIBORETRACE";

}  // namespace

CQNToolFiboRetrace::CQNToolFiboRetrace(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61352).c_str();
  m_bIsUseStartTime = m_bIsUseEndTime = m_bIsUseStartValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseRightExtend = m_bIsUseDegree = TRUE;
  m_bIsUseExtraTime = FALSE;
  SetDefaultLevels(*this);
}

CQNToolFiboRetrace::~CQNToolFiboRetrace() { m_vSegment.clear(); }

void CQNToolFiboRetrace::SetParamForProperty() {
  CQNToolBase::SetParamForProperty();
  WriteLevelToolParams(*this, kLevels);
}

void CQNToolFiboRetrace::LoadPropertyFromParam() { ReadLevelToolParams(*this, kLevels); }

void CQNToolFiboRetrace::SetLastPoint(CPoint) {}

BOOL CQNToolFiboRetrace::CorrectForMoveDrawPoint() { return KeepValueDistance(*this); }

int CQNToolFiboRetrace::MoveDrawPoint(CPoint pt) {
  if (!m_pchartBase || !m_pMainProp || Visible(*this) == 0 || m_nHitPart == 0) return 0;
  const int dx = pt.x - m_ptMoveStart.x, dy = pt.y - m_ptMoveStart.y;
  // Unlike the base, a grip whose old slot is negative still follows.
  auto grip = [&](int which, void (CQNToolBase::*set)(CPoint, BOOL)) {
    const int px = PixelX(*this, OldSlot(*this, which));
    const int oy = PixelY(*this, Old(*this, which).value);
    if (px == INT_MIN || oy == INT_MIN || px + dx < 0) return;
    (this->*set)(CPoint(px + dx, oy + dy), FALSE);
  };
  if (m_nHitPart == C_TOOL_HIT_START) {
    grip(kStart, &CQNToolBase::SetStartPoint);
  } else if (m_nHitPart == C_TOOL_HIT_END) {
    grip(kEnd, &CQNToolBase::SetEndPoint);
  } else if (m_nHitPart == C_TOOL_HIT_BODY) {
    MoveBody(*this, pt, true);  // the setters of a body move never use the magnet
  }
  return 0;
}

BOOL CQNToolFiboRetrace::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  if (Visible(*this) == 0) return 0;
  m_nComplete = 0;
  const double vS = m_dYStart, vE = m_dYEnd;
  CString tS, tE;
  int x1 = AnchorX(*this, kStart), x2 = AnchorX(*this, kEnd);
  if (!HasNoTimeAxis(*this)) {
    const int s = AnchorSlot(*this, kStart), e = AnchorSlot(*this, kEnd);
    if (s != INT_MIN) tS = TimeText(*this, s);
    if (e != INT_MIN) tE = TimeText(*this, e);
  }
  const int y1 = PixelY(*this, vS), y2 = PixelY(*this, vE);
  if (x1 == INT_MIN || x2 == INT_MIN || y1 == INT_MIN || y2 == INT_MIN) return 0;
  ForceLevelEnds(m_vRateLine);
  m_bIsDrawn = TRUE;

  int xl = std::min(x1, x2), xr = std::max(x1, x2);
  const CRect plot = PlotRect(*this);
  if (m_bIsLeftExtend && plot.left < xl) xl = plot.left;
  if (m_bIsRightExtend && plot.right > xr) xr = plot.right;

  m_vSegment.clear();
  ScopedDCState state(pDC);
  CPen basePen;
  MakeBaseLinePen(basePen, *this, pDC);
  pDC->SelectObject(&basePen);
  if (m_anRateParam[0] || m_bIsSelected) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    m_vSegment.emplace_back(x1, y1, x2, y2);
    m_ptStart = CPoint(x1, y1);
    m_ptEnd = CPoint(x2, y2);
  }
  ScopedToolFont font(pDC, m_font);
  pDC->SetBkMode(TRANSPARENT);
  const int d = m_pchartBase->GetDisplayDecimal();

  if (m_bIsShowPointData) {
    auto anchorText = [&](double v, const CString& t, int x, int y, CRect& rc) {
      const CString text = ValueTimeText(v, d, t);
      const CSize size = pDC->GetTextExtent(text);
      rc = CRect(x + 4, y - 4 - size.cy, x + 4 + size.cx, y - 4);
      pDC->SetTextColor(RGB(128, 128, 128));
      pDC->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    anchorText(vS, tS, x1, y1, m_rcStartData);
    anchorText(vE, tE, x2, y2, m_rcEndData);
  }

  for (const QNRateLine& level : m_vRateLine)
    if (level.m_bShow) DrawLevel(pDC, *this, level, vE - (vE - vS) * level.m_dRate / 100, xl, xr, d, m_vSegment);
  DrawGrip(pDC, *this, x1, y1);
  DrawGrip(pDC, *this, x2, y2);
  m_nComplete = 1;
  return 1;
}

void CQNToolFiboRetrace::RestoreBackground(CDC* pDC, CBitmap* pBack) {
  const CRect rects[] = {m_rcStartData, m_rcEndData};
  CopyFromBack(pDC, pBack, rects, 2);
}

int CQNToolFiboRetrace::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt) || !m_nComplete || m_vSegment.empty()) return 0;
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  return HitsSegment(m_vSegment, pt) ? C_TOOL_HIT_BODY : 0;
}

void CQNToolFiboRetrace::SaveProperty() {
  if (!m_pMainProp) return;
  auto& m = m_pMainProp->m_mapParam;
  for (const char* key : {"TRENDLINE_ISSHOWPOINTDATA", "TRENDLINE_ISSHOWDEGREE", "TRENDLINE_ISMAGNET",
                          "TRENDLINE_ISLEFTEXTEND", "TRENDLINE_ISRIGHTEXTEND", "TRENDLINE_WIDTH", "TRENDLINE_STYLE",
                          "TRENDLINE_OUTLINECOLOR", "TRENDLINE_ISBACKGROUND", "TRENDLINE_ISOUTLINE",
                          "TRENDLINE_INCOLOR", "TRENDLINE_SHOWBASELINE", "TRENDLINE_OUTLINECOLOR_FIBORET",
                          "TRENDLINE_ISUSEPOINTDATA", "TRENDLINE_SHOWPRICE", "TRENDLINE_ALLIGNRIGHT"})
    WriteChartProfileString(kSection, key, m[key]);
  SaveLevels(kSection, kLevels, m);
}

void CQNToolFiboRetrace::InitProperty() {
  auto number = [&](const char* key, auto& member) { ProfileNumber(kSection, key, member); };
  if (m_bIsUsePointData) number("TRENDLINE_ISSHOWPOINTDATA", m_bIsShowPointData);
  if (m_bIsUseDegree) number("TRENDLINE_ISSHOWDEGREE", m_bIsShowDegree);
  number("TRENDLINE_ISMAGNET", m_bIsMagnet);
  if (m_bIsUseLeftExtend) number("TRENDLINE_ISLEFTEXTEND", m_bIsLeftExtend);
  if (m_bIsUseRightExtend) number("TRENDLINE_ISRIGHTEXTEND", m_bIsRightExtend);
  number("TRENDLINE_WIDTH", m_nWidth);
  number("TRENDLINE_STYLE", m_anRateParam[6]);
  number("TRENDLINE_OUTLINECOLOR", m_crOutline);
  number("TRENDLINE_ISBACKGROUND", m_bIsBackground);
  number("TRENDLINE_ISOUTLINE", m_bIsOutline);
  number("TRENDLINE_INCOLOR", m_crIn);
  CopyDefaultFont(*this);
  number("TRENDLINE_SHOWBASELINE", m_anRateParam[0]);
  number("TRENDLINE_OUTLINECOLOR_FIBORET", m_anRateParam[4]);
  number("TRENDLINE_WIDTH", m_anRateParam[5]);
  number("TRENDLINE_SHOWPRICE", m_nLevelParam1);
  number("TRENDLINE_ALLIGNRIGHT", m_nLevelParam2);
  InitLevels(kSection, m_vRateLine, kLevels);
}
