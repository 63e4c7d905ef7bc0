// What lies under a point of the layout: panels, panel borders, value
// axes and the time-axis strip, for the mouse states.
#include "AxisUnit.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"

namespace {

constexpr int kHitPanel = 0x10000, kHitNone = 0x20000, kHitRightAxis = 0x50000;

// The settings ask for the time-axis strip to be shown.
bool TimeAxisShown(const CCtrlCfg* cfg) { return cfg && cfg->m_axisSysX.nvalid == 1 && cfg->m_axisSysX.nshow == 1; }

int KindOfObj(CDrawObj* obj) { return static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16); }

// Which objects a hit pass tests: comments, the objects drawn in the
// second pass (type bits 0xF000: the global studies that cross every
// panel), or the other objects.
enum class HitPass { kComments, kSecond, kNormal };

bool InPass(CDrawObj* obj, HitPass pass) {
  const bool comment = KindOfObj(obj) == 7;
  if (pass == HitPass::kComments) return comment;
  const bool second = (obj->GetType() & 0xF000) != 0;
  return !comment && second == (pass == HitPass::kSecond);
}

// The unit drawn topmost at the point among `head`, its siblings and their
// children (children lie over their parent, a sibling over the later
// ones), among the objects of the pass; null when none.
CCLChartUnit* HitUnit(CCLChartUnit* head, _ST_DRAW_PARAM& p, CDC* target, const CPoint& point, int margin,
                      HitPass pass) {
  for (CCLChartUnit* u = head; u; u = u->m_pNext) {
    if (u->m_pChild)
      if (CCLChartUnit* hit = HitUnit(u->m_pChild, p, target, point, margin, pass)) return hit;
    CDrawObj* obj = u->m_pObj;
    if (!obj || u->m_bGroup || !InPass(obj, pass)) continue;
    CHitTestDC dc(target, point, margin);
    // Only what the object draws inside its chart counts (clip regions
    // are in device pixels; the DC's origin is the tested square's).
    CRect device = *p.pRect;
    dc.LPtoDP(&device);
    CRgn clip;
    clip.CreateRectRgnIndirect(&device);
    dc.SelectClipRgn(&clip);
    p.pDC = &dc;
    p.pObj = obj;
    p.nKind = KindOfObj(obj);
    p.nStyle = obj->GetDrawStyle();
    p.pAxisY = obj->GetAxisY();
    p.nDataSize = obj->GetDataSize();
    if (!obj->Draw(&p)) GDF_Draw(&p);
    p.pDC = nullptr;
    if (dc.IsHit()) return u;
  }
  return nullptr;
}

}  // namespace

int CCtrlLayout::GetHitClass(CCLChartUnit* unit, int* word, int hitClass) {
  CDrawObj* obj = unit ? unit->GetObj() : nullptr;
  if (!obj || !word) return 0;
  const int kind = KindOfObj(obj), sub = obj->GetType() & 0xFFFF;
  int code = 3;
  if (m_pCfg && m_pCfg->m_sys.useIconMode && obj->GetShowState() == 0)
    code = 12;
  else if (kind == 3)
    code = sub == 0x901 ? 4 : sub == 0x902 ? 5 : 2;
  else if (kind == 7)
    code = 6;
  else if (kind == 2)
    code = sub == 12 ? 4 : 3;
  else if (kind == 4)
    return 1;  // the word keeps its class-1 value
  *word = (hitClass << 16) | code;
  return 1;
}

CCLChartUnit* CCtrlLayout::HitTestObjects(CCLPanel* panel, const CPoint& point, int margin, CCLPanel** owner) {
  if (owner) *owner = panel;
  if (!panel || !m_pWnd || !m_pWnd->m_hWnd) return nullptr;
  CClientDC target(m_pWnd);
  auto test = [&](CCLPanel* in, HitPass pass) -> CCLChartUnit* {
    CCLChart* chart = in ? in->GetChart() : nullptr;
    if (!chart || chart->IsEmpty()) return nullptr;
    _ST_DRAW_PARAM p;
    FillParam(p, nullptr);
    p.pEditNode = nullptr;
    p.pEditObj = nullptr;
    CRect rect = chart->m_rcChart;
    p.pRect = &rect;
    p.nOffsetY = in->m_nOffsetY;
    p.bHitTest = 1;
    return HitUnit(chart->m_pRoot->m_pChild, p, &target, point, margin, pass);
  };
  // Comments lie over the lines they describe: they are found first. Then
  // the studies every panel shows, which may belong to another panel than
  // the pressed one; then the pressed panel's own objects.
  if (CCLChartUnit* hit = test(panel, HitPass::kComments)) return hit;
  for (CCLPanel* each : m_arrPanel)
    if (CCLChartUnit* hit = test(each, HitPass::kSecond)) {
      if (owner) *owner = each;
      return hit;
    }
  return test(panel, HitPass::kNormal);
}

int CCtrlLayout::HitTestPanel(int x, int y, CSelParam* out, int) {
  if (!out || m_arrPanel.IsEmpty()) return 0;
  out->nPanelCount = static_cast<int>(m_arrPanel.GetSize());
  const CPoint point(x, y);
  if (TimeAxisShown(m_pCfg) && m_panelX.m_rcPanel.PtInRect(point)) {
    out->pPanel = &m_panelX;
    return 1;
  }
  for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i) {
    if (m_arrPanel[i]->m_rcPanel.PtInRect(point)) {
      out->nPanel = static_cast<int>(i);
      out->pPanel = m_arrPanel[i];
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestBorder(int, int y, CSelParam* out) {
  const int t = m_pCfg ? m_pCfg->m_sys.lcthick : 0;
  for (INT_PTR i = 0; i + 1 < m_arrPanel.GetSize(); ++i) {
    const int bottom = m_arrPanel[i]->m_rcPanel.bottom;
    if (y >= bottom - t && y <= bottom + t) {
      if (out) {
        out->pPanelA = m_arrPanel[i];
        out->pPanelB = m_arrPanel[i + 1];
      }
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestAxisY(int x, int y, CSelParam* out) {
  const CPoint point(x, y);
  CDrawObj* price = m_pWnd ? m_pWnd->GetPriceObj() : nullptr;
  for (CCLPanel* panel : m_arrPanel) {
    for (int side = 0; side < 2; ++side) {
      CCLAxis* axis = panel->GetAxis(side);
      if (!axis || !axis->m_rcAxis.PtInRect(point)) continue;
      if (out) {
        out->pAxis = axis;
        out->bAxis = axis->m_pAxis && price && axis->m_pAxis->IsDrawObj(price) ? 1 : 0;
      }
      return 1;
    }
  }
  return 0;
}

int CCtrlLayout::HitTestMove(const CPoint& point, CSelParam* out, int, int afterClear) {
  if (!out) return kHitNone;
  if (m_pCfg && m_pCfg->m_bFixStyle == 1) return kHitNone;
  const bool hadSel = m_sel.pSubUnit != nullptr;
  // After a clear the miss is "nothing selected before"; a plain click
  // test tells whether something was.
  int word = afterClear ? kHitNone : hadSel ? kHitPanel : kHitNone;
  if (afterClear) ClearSel(0);
  m_sel.pAxis = nullptr;
  CSelParam local;
  local.nHandle = out->nHandle;
  if (!HitTestPanel(point.x, point.y, &local, 0)) {
    *out = local;
    return word;
  }
  // The time-axis strip and the axes deselect; the right axis is class 5.
  auto deselect = [this]() {
    if (m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) m_sel.pSubUnit->GetObj()->SetDrawStatus(0);
    m_sel.pUnit = m_sel.pSubUnit = nullptr;
  };
  const int side = local.pPanel == &m_panelX ? -1 : [&]() {
    for (int s = 0; s < 2; ++s)
      if (CCLAxis* axis = local.pPanel->GetAxis(s); axis && axis->m_rcAxis.PtInRect(point)) {
        local.pAxis = axis;
        return s;
      }
    return -2;
  }();
  if (side != -2) {
    deselect();
    *out = local;
    m_sel = *out;
    return side == 1 ? kHitRightAxis : hadSel ? kHitPanel : kHitNone;
  }
  m_sel.pPanel = local.pPanel;
  m_sel.nPanel = local.nPanel;
  m_sel.pChart = local.pPanel->GetChart();
  const int margin = out->nHandle >= 0 ? out->nHandle : 2;
  CCLPanel* owner = local.pPanel;
  if (CCLChartUnit* hit = HitTestObjects(local.pPanel, point, margin, &owner)) {
    if (m_sel.pSubUnit && m_sel.pSubUnit != hit && m_sel.pSubUnit->GetObj()) m_sel.pSubUnit->GetObj()->SetDrawStatus(0);
    // A study of another panel drawn across the pressed one selects in its
    // own panel.
    if (owner != local.pPanel) {
      m_sel.pPanel = owner;
      m_sel.pChart = owner->GetChart();
      for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i)
        if (m_arrPanel[i] == owner) m_sel.nPanel = static_cast<int>(i);
    }
    CCLChartUnit* top = hit;
    CCLChartUnit* root = owner->GetChart()->m_pRoot;
    while (top->m_pParent && top->m_pParent != root) top = top->m_pParent;
    m_sel.pUnit = top;
    m_sel.pSubUnit = hit;
    // A line study takes the press as its drag anchor (and a handle under
    // it as the point to move).
    HitTestLSHandle(point, &m_sel);
    if (!GetHitClass(hit, &word, 4)) m_sel.pSubUnit = nullptr;
  } else {
    deselect();
  }
  *out = m_sel;
  return word;
}

int CCtrlLayout::ClearSel(int redraw) {
  if (m_sel.pSubUnit && m_sel.pSubUnit->GetObj()) {
    CDrawObj* obj = m_sel.pSubUnit->GetObj();
    if ((obj->GetType() >> 16) == 3) obj->SetSelRawData(nullptr, 0.0);
    obj->SetDrawStatus(0);
  }
  ClearHover(1);
  m_sel.Reset();
  if (redraw && m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

int CCtrlLayout::ClearHover(int flag) {
  if (flag) {
    // Only a unit still in a chart has an object to touch.
    if (m_sel.pHoverUnit && HoldsUnit(m_sel.pHoverUnit) && m_sel.pHoverUnit->GetObj())
      m_sel.pHoverUnit->GetObj()->SetHover(0);
    m_sel.pHoverUnit = nullptr;
    m_sel.pHoverAux = nullptr;
  }
  return 1;
}
