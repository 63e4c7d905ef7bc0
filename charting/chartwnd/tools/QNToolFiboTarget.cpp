// The Fibonacci target: three clicked points ordered by time; one
// horizontal line per shown level at the level's share of the swing from
// the first to the second point, beyond the third point towards the side
// on which the second point lies.
#include <algorithm>
#include <cstdlib>

#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolFibo.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

const char* const kSection = "SECTION_TRENDLINE_FIBOTARGET";

// A copy of an anchor as the time sort moves it.
struct Copy {
  time_t time;
  int tick, right;
  double value;
  int period;
};

}  // namespace

CQNToolFiboTarget::CQNToolFiboTarget(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61351).c_str();
  m_bIsUseStartTime = m_bIsUseMidTime = m_bIsUseEndTime = TRUE;
  m_bIsUseStartValue = m_bIsUseMidValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = m_bIsUseLeftExtend = m_bIsUseRightExtend = m_bIsUseDegree = TRUE;
  SetDefaultLevels(*this);
}

CQNToolFiboTarget::~CQNToolFiboTarget() { m_vSegment.clear(); }

void CQNToolFiboTarget::SetParamForProperty() {
  CQNToolBase::SetParamForProperty();
  WriteLevelToolParams(*this, kLevels);
}

void CQNToolFiboTarget::LoadPropertyFromParam() { ReadLevelToolParams(*this, kLevels); }

BOOL CQNToolFiboTarget::CompleteDrawPoints() { return CompleteThreeClicks(*this); }
BOOL CQNToolFiboTarget::CorrectForMoveDrawPoint() { return KeepThreeValueDistances(*this); }
int CQNToolFiboTarget::MoveDrawPoint(CPoint pt) { return MoveThreeAnchors(*this, pt); }

BOOL CQNToolFiboTarget::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || nFlag != 0 || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  m_bIsDrawn = FALSE;
  if (HasNoTimeAxis(*this) || Visible(*this) == 0) return 0;
  m_nComplete = 0;
  m_bIsDrawn = TRUE;
  ForceLevelEnds(m_vRateLine);
  m_ptMid = CPoint(-1, -1);
  const COLORREF numbers = LineColor(pDC, m_crOutline);
  ScopedDCState state(pDC);
  CPen basePen;
  MakeBaseLinePen(basePen, *this, pDC);
  pDC->SelectObject(&basePen);
  if (m_nDrawType == C_TOOL_DRAW_CREATE) {
    DrawClicks(*this, pDC, numbers, 3, true);
    return 1;
  }

  // P1, P2, P3: the anchors by time (a stable sort keeps the click order of
  // equal times); an idle drawing stores them back in that order.
  const int order[3] = {kStart, kMid, kEnd};
  Copy c[3];
  for (int i = 0; i < 3; ++i) {
    AnchorRef a = Anchor(*this, order[i]);
    c[i] = {a.time, a.tick, a.right, a.value, a.period};
  }
  std::stable_sort(c, c + 3, [](const Copy& a, const Copy& b) { return a.time < b.time; });
  if (m_nDrawType == C_TOOL_DRAW_NORMAL)
    for (int i = 0; i < 3; ++i) {
      AnchorRef a = Anchor(*this, order[i]);
      a.time = c[i].time;
      a.tick = c[i].tick;
      a.right = c[i].right;
      a.value = c[i].value;
      a.period = c[i].period;
    }
  int slots[3];
  CPoint p[3];
  for (int i = 0; i < 3; ++i) {
    slots[i] = Slot(*this, c[i].time, c[i].period, c[i].tick, c[i].right);
    p[i] = CPoint(slots[i] == INT_MIN ? INT_MIN : PixelX(*this, slots[i]), PixelY(*this, c[i].value));
    if (p[i].x == INT_MIN || p[i].y == INT_MIN) return 0;
  }
  int xl = std::min(p[0].x, p[2].x), xr = std::max(p[0].x, p[2].x);
  const CRect plot = PlotRect(*this);
  if (m_bIsLeftExtend && plot.left < xl) xl = plot.left;
  if (m_bIsRightExtend && plot.right > xr) xr = plot.right;
  const bool up = p[1].y < p[2].y;

  m_vSegment.clear();
  if (m_anRateParam[0] || m_bIsSelected) {
    pDC->MoveTo(p[0].x, p[0].y);
    pDC->LineTo(p[1].x, p[1].y);
    pDC->LineTo(p[2].x, p[2].y);
    m_vSegment.emplace_back(p[0].x, p[0].y, p[1].x, p[1].y);
    m_vSegment.emplace_back(p[1].x, p[1].y, p[2].x, p[2].y);
    m_ptStart = p[0];
    m_ptMid = p[1];
    m_ptEnd = p[2];
  }
  ScopedToolFont font(pDC, m_font);
  pDC->SetBkMode(TRANSPARENT);
  const int d = m_pchartBase->GetDisplayDecimal();
  if (m_bIsShowPointData)
    for (int i = 0; i < 3; ++i) {
      const CString text = ValueTimeText(c[i].value, d, TimeText(*this, slots[i]));
      const CSize size = pDC->GetTextExtent(text);
      m_rcPointData[i] = CRect(p[i].x + 4, p[i].y + 4, p[i].x + 4 + size.cx, p[i].y + 4 + size.cy);
      pDC->SetTextColor(RGB(128, 128, 128));
      pDC->DrawText(text, &m_rcPointData[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  // Towards P2 on the screen on either kind of axis; a level pair at one
  // height goes down on a normal axis.
  const bool above = up != (IsReversed(*this) != FALSE);
  for (const QNRateLine& level : m_vRateLine) {
    if (!level.m_bShow) continue;
    const double swing = std::abs(c[1].value - c[0].value) * level.m_dRate / 100;
    const double v = above ? c[2].value + swing : c[2].value - swing;
    DrawLevel(pDC, *this, level, v, xl, xr, d, m_vSegment);
  }
  for (const CPoint& q : p) DrawGrip(pDC, *this, q.x, q.y);
  m_nComplete = 1;
  return 1;
}

void CQNToolFiboTarget::RestoreBackground(CDC* pDC, CBitmap* pBack) { CopyFromBack(pDC, pBack, m_rcPointData, 3); }

int CQNToolFiboTarget::HitTest(CPoint pt) {
  if (!m_bIsDrawn || HasNoTimeAxis(*this) || m_vSegment.empty() || !InPlot(*this, pt) || !m_nComplete) return 0;
  if (IsPointNear(pt.x, pt.y, m_ptStart.x, m_ptStart.y, 2)) return C_TOOL_HIT_START;
  if (IsPointNear(pt.x, pt.y, m_ptMid.x, m_ptMid.y, 2)) return C_TOOL_HIT_MID;
  if (IsPointNear(pt.x, pt.y, m_ptEnd.x, m_ptEnd.y, 2)) return C_TOOL_HIT_END;
  return HitsSegment(m_vSegment, pt) ? C_TOOL_HIT_BODY : 0;
}

void CQNToolFiboTarget::SaveProperty() {
  if (!m_pMainProp) return;
  auto& m = m_pMainProp->m_mapParam;
  for (const char* key : {"TRENDLINE_ISMAGNET", "TRENDLINE_ISLEFTEXTEND", "TRENDLINE_ISRIGHTEXTEND",
                          "TRENDLINE_SHOWBASELINE", "TRENDLINE_OUTLINECOLOR_FIBORET", "TRENDLINE_WIDTH",
                          "TRENDLINE_STYLE", "TRENDLINE_ISSHOWPOINTDATA", "TRENDLINE_SHOWPRICE",
                          "TRENDLINE_ALLIGNRIGHT", "TRENDLINE_ISSHOWDEGREE"})
    WriteChartProfileString(kSection, key, m[key]);
  SaveLevels(kSection, kLevels, m);
}

void CQNToolFiboTarget::InitProperty() {
  CQNToolBase::InitProperty();
  ProfileNumber(kSection, "TRENDLINE_ISMAGNET", m_bIsMagnet);
  if (m_bIsUseLeftExtend) ProfileNumber(kSection, "TRENDLINE_ISLEFTEXTEND", m_bIsLeftExtend);
  if (m_bIsUseRightExtend) ProfileNumber(kSection, "TRENDLINE_ISRIGHTEXTEND", m_bIsRightExtend);
  ProfileNumber(kSection, "TRENDLINE_SHOWBASELINE", m_anRateParam[0]);
  ProfileNumber(kSection, "TRENDLINE_OUTLINECOLOR_FIBORET", m_anRateParam[4]);
  ProfileNumber(kSection, "TRENDLINE_WIDTH", m_anRateParam[5]);
  ProfileNumber(kSection, "TRENDLINE_STYLE", m_anRateParam[6]);
  if (m_bIsUseDegree) ProfileNumber(kSection, "TRENDLINE_ISSHOWDEGREE", m_bIsShowDegree);
  ProfileNumber(kSection, "TRENDLINE_ISSHOWPOINTDATA", m_bIsShowPointData);
  ProfileNumber(kSection, "TRENDLINE_SHOWPRICE", m_nLevelParam1);
  ProfileNumber(kSection, "TRENDLINE_ALLIGNRIGHT", m_nLevelParam2);
  InitLevels(kSection, m_vRateLine, kLevels);
}
