// The Elliott wave: three clicked points sorted by slot, joined and
// projected into a three-leg pattern or a five-wave impulse, optionally
// stretching the third or the fifth wave.
#include <cstdlib>
#include <utility>

#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNDrawUtil.h"
#include "QNMainProp.h"
#include "QNToolThreeClick.h"
#include "QNToolUtil.h"

using namespace qntool;

namespace {

const char* const kSection = "SECTION_TRENDLINE_ELLIOTT";
const char* const kKeys[] = {"TRENDLINE_OUTLINECOLOR", "TRENDLINE_STYLE", "TRENDLINE_WIDTH",
                             "TRENDLINE_ALLIOTWAVETYPE", "TRENDLINE_ALLIOT5UPTYPE"};

// An anchor's x part and value, as the sort exchanges them.
struct Point {
  int slot;
  time_t time;
  int tick, right;
  double value;
};

}  // namespace

CQNToolElliottAutoLine::CQNToolElliottAutoLine(int nToolType) : CQNToolBase(nToolType) {
  m_strTitle = LoadResString(61331).c_str();
  m_nAlliotWaveType = 1;
  m_nAlliot5UpType = 0;
  m_bIsUseStartTime = m_bIsUseMidTime = m_bIsUseEndTime = TRUE;
  m_bIsUseStartValue = m_bIsUseMidValue = m_bIsUseEndValue = TRUE;
  m_bIsUsePointData = TRUE;
}

BOOL CQNToolElliottAutoLine::CompleteDrawPoints() { return CompleteThreeClicks(*this); }
BOOL CQNToolElliottAutoLine::CorrectForMoveDrawPoint() { return KeepThreeValueDistances(*this); }
int CQNToolElliottAutoLine::MoveDrawPoint(CPoint pt) { return MoveThreeAnchors(*this, pt); }
BOOL CQNToolElliottAutoLine::ShowProperty() { return RunPropertyWindow("3"); }

BOOL CQNToolElliottAutoLine::ReDraw(CDC* pDC, int nFlag) {
  if (!CQNToolBase::ReDraw(pDC, nFlag) || !pDC || !m_pchartBase || !m_pMainProp) return 0;
  const COLORREF color = LineColor(pDC, m_crOutline);
  const int visible = Visible(*this);
  if (visible == 0) return 0;
  ScopedDCState state(pDC);
  CPen pen;
  MakeToolPen(pen, *this, pDC, color);
  pDC->SelectObject(&pen);
  if (m_nDrawType == C_TOOL_DRAW_CREATE) {
    DrawClicks(*this, pDC, color, 3, true);
    return 1;
  }
  const int order[3] = {kStart, kMid, kEnd};
  Point p[3];
  for (int i = 0; i < 3; ++i) {
    AnchorRef a = Anchor(*this, order[i]);
    p[i] = {AnchorSlot(*this, order[i]), a.time, a.tick, a.right, a.value};
  }
  auto later = [](const Point& a, const Point& b) { return a.slot > b.slot || (a.slot == b.slot && a.value > b.value); };
  for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
    if (later(p[i], p[j])) std::swap(p[i], p[j]);
  if (m_nDrawType == C_TOOL_DRAW_NORMAL)
    for (int i = 0; i < 3; ++i) {
      AnchorRef a = Anchor(*this, order[i]);
      a.time = p[i].time;
      a.tick = p[i].tick;
      a.right = p[i].right;
      a.value = p[i].value;
    }
  for (const Point& q : p)
    if (q.slot == INT_MIN) return 0;
  m_bIsDrawn = TRUE;

  // The clicked points, then the projection: wave 3 lasts as many bars as
  // wave 1, wave 4 repeats wave 2, wave 5 repeats wave 1 in bars.
  int slots[6];
  double values[6];
  for (int i = 0; i < 3; ++i) {
    slots[i] = p[i].slot;
    values[i] = p[i].value;
    m_ptWave[i] = CPoint(PixelX(*this, p[i].slot), PixelY(*this, p[i].value));
  }
  const int a = p[1].slot - p[0].slot, b = p[2].slot - p[1].slot;
  const double A = p[1].value - p[0].value, B = p[2].value - p[1].value;
  const int count = m_pMainProp->GetDataCount();
  // A wave type other than 0 and 1 projects nothing: only the two clicked legs.
  m_nWavePoints = m_nAlliotWaveType == 0 ? 4 : m_nAlliotWaveType == 1 ? 6 : 3;
  if (m_nWavePoints > 3) {
    const double k3 = m_nWavePoints == 6 && m_nAlliot5UpType == 1 ? kStretch : 1.0;
    const double k5 = m_nAlliot5UpType == 2 ? kStretch : 1.0;
    slots[3] = p[2].slot + a;
    values[3] = p[2].value + A * k3;
    slots[4] = slots[3] + b;
    values[4] = values[3] + B;
    slots[5] = slots[4] + a;
    values[5] = values[4] + A * k5;
    CPoint* w = m_ptWave;
    auto x = [&](int i, int beyond) { return slots[i] < count ? PixelX(*this, slots[i]) : beyond; };
    w[3].x = x(3, w[2].x + (w[1].x - w[0].x));
    w[4].x = x(4, w[2].x + (w[3].x - w[1].x));
    w[5].x = x(5, w[1].x + (w[4].x - w[0].x));
    for (int i = 3; i < 6; ++i) w[i].y = PixelY(*this, values[i]);
  }
  pDC->MoveTo(m_ptWave[0].x, m_ptWave[0].y);
  for (int i = 1; i < m_nWavePoints; ++i) pDC->LineTo(m_ptWave[i].x, m_ptWave[i].y);
  pDC->SetBkMode(TRANSPARENT);
  if (m_bIsShowPointData) {
    ScopedToolFont font(pDC, m_font);
    ScopedText text(pDC, color, true);
    const int d = m_pchartBase->GetDisplayDecimal();
    for (int i = 0; i < m_nWavePoints; ++i) {
      const CString label = ValueTimeText(values[i], d, slots[i] < count ? TimeText(*this, slots[i]) : CString());
      const CSize size = pDC->GetTextExtent(label);
      CRect rc(m_ptWave[i].x + 4, m_ptWave[i].y + 4, m_ptWave[i].x + 4 + size.cx, m_ptWave[i].y + 4 + size.cy);
      pDC->DrawText(label, &rc, DT_VCENTER | DT_SINGLELINE);
      m_vBackRect.push_back(rc);
    }
  }
  for (int i = 0; i < 3; ++i) DrawGrip(pDC, *this, m_ptWave[i].x, m_ptWave[i].y);
  return 1;
}

int CQNToolElliottAutoLine::HitTest(CPoint pt) {
  if (!m_bIsDrawn || !InPlot(*this, pt)) return 0;
  for (int i = 0; i < 3; ++i)
    if (IsPointNear(pt.x, pt.y, m_ptWave[i].x, m_ptWave[i].y, 2)) return i + 1;
  for (int i = 1; i < m_nWavePoints; ++i)
    if (HitTestSegment(m_ptWave[i - 1].x, m_ptWave[i - 1].y, m_ptWave[i].x, m_ptWave[i].y, 2, pt))
      return C_TOOL_HIT_BODY;
  return 0;
}

void CQNToolElliottAutoLine::SaveProperty() {
  CQNToolBase::SaveProperty();
  if (!m_pMainProp) return;
  for (const char* key : kKeys) WriteChartProfileString(kSection, key, m_pMainProp->m_mapParam[key]);
}

void CQNToolElliottAutoLine::InitProperty() {
  CQNToolBase::InitProperty();
  int* members[] = {reinterpret_cast<int*>(&m_crOutline), &m_nStyle, &m_nWidth, &m_nAlliotWaveType, &m_nAlliot5UpType};
  for (int i = 0; i < 5; ++i) {
    const std::string v = GetChartProfileString(kSection, kKeys[i]);
    if (!v.empty()) *members[i] = std::atoi(v.c_str());
  }
}
