// The chart layout: panels by ratio, their charts and value-axis links,
// the time-axis panel, the visible range and the scroll bar, and the
// painting of the whole chart.
#include "CtrlLayout.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "AxisUnit.h"
#include "AxisUnitXSpecial.h"
#include "CfgRecords.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "DrawObj.h"
#include "DrawParam.h"
#include "GateWnd.h"
#include "PriceBar.h"
#include "SFService.h"
#include "SaveText.h"


// Shows the refusal; a null window gives a message without an owner. The callers in this file
// return 0 after it, before they have changed anything.
void LayoutRefuse(CIWnd* wnd, const char* id, const char* text) {
  _ST_MSG_EX msg;
  msg.textId = id;
  msg.captionId = "W-99000";
  msg.text = text;
  msg.caption = "Error";
  msg.type = 48;
  msg.owner = wnd ? wnd->m_hWnd : nullptr;
  SF_CallErrorMsg2(&msg);
}

namespace {

// The kind is the upper 16 bits of the type code. The unsigned cast keeps a set top bit from being
// spread by the shift, and -1 for a null object matches no kind.
int KindOf(CDrawObj* obj) { return obj ? static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16) : -1; }

// Whether a pass draws the object: the marker pass (4) markers whose show
// state is 0, the late pass (8) the price-level lines (line studies whose
// code is above 32), the comment pass (2) comments; the normal pass the
// rest that is shown, split by the second-run bits 0xF000 of the code.
bool TakenByPass(CDrawObj* obj, unsigned flags, int second) {
  const int kind = KindOf(obj);
  // For example, type 0x30021 is kind 3 with code 0x21, which is 33, and so counts as a price
  // level; 0x30020 is 32 and stays an ordinary line study.
  const bool level = kind == 3 && (obj->GetType() & 0xFFF) > 32;
  if (flags & DPF_MARKERS) return obj->GetShowState() == 0;
  if (flags & DPF_LATE) return level;
  if (flags & DPF_COMMENTS) return kind == 7;
  const bool secondRun = (obj->GetType() & 0xF000) != 0;
  return secondRun == (second != 0) && kind != 7 && !level && obj->GetShowState() != 0;
}

// The clamp matters before the cast: a negative depth would otherwise become a huge string length.
std::string Tabs(int n) { return std::string(static_cast<size_t>(std::clamp(n, 0, 64)), '\t'); }

}  // namespace

// ---- CCLChartUnit

CCLChartUnit::CCLChartUnit(CIWnd* wnd) : m_pWnd(wnd) {}

// Deleting a unit also deletes its subtree and the siblings after it, so a caller that wants to
// remove a single unit must call Detach first. The drawn object is not owned and is only let go.
CCLChartUnit::~CCLChartUnit() {
  m_pParent = m_pPrev = nullptr;
  delete m_pChild;
  m_pChild = nullptr;
  // Siblings are deleted one after another, not by recursion: a long
  // sibling list must not exhaust the stack.
  CCLChartUnit* next = m_pNext;
  m_pNext = nullptr;
  while (next) {
    CCLChartUnit* after = next->m_pNext;
    // Without this the sibling's own destructor would delete the rest of the list, which the loop
    // still holds in "after".
    next->m_pNext = nullptr;
    delete next;
    next = after;
  }
  m_pObj = nullptr;
}

// Gives empty text when the unit has no object, there is no store, or the store does not know the
// object, so such units leave no trace in the saved layout.
std::string CCLChartUnit::GetSaveText(CIWnd* wnd, int depth, int withLS) {
  CGateWnd* gate = dynamic_cast<CGateWnd*>(wnd ? wnd : m_pWnd);
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  if (!m_pObj || !store) return {};
  const int kind = KindOf(m_pObj);
  const int index = store->GetIndex(kind, m_pObj, 1);
  if (index < 0) return {};
  // doIdx packs the kind above the store index: kind 1 at index 2 is written as 0x10002.
  std::string text = Tabs(depth) + GetSecStartStr("CUNIT") + GetPropStr("", "pack", 0) +
                     GetPropHex("", "doIdx", index | kind << 16) + ">\n";
  if (kind == 0) text += m_pObj->GetSaveData(gate, depth + 1);
  const int version = gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_sys.saveLoadVersion : 0;
  // Line studies are saved with kinds 0 and 1 in version 0. From version 2 on, kind 0 brings them
  // only for the store's price object, and version 1 writes none here.
  const bool lines = withLS && ((version == 0 && (kind == 0 || kind == 1)) ||
                                (version >= 2 && (kind == 1 || (kind == 0 && m_pObj == store->GetPriceObj()))));
  if (lines) text += m_pObj->GetSaveLSData(gate, depth + 1);
  return text + Tabs(depth) + GetSecEndStr("CUNIT");
}

// A unit takes an object once; a second call returns 0 and keeps the first one.
int CCLChartUnit::SetObj(CDrawObj* obj) {
  if (m_pObj) return 0;
  m_pObj = obj;
  return 1;
}

// The first child's m_pPrev points at the parent, a later child's at the sibling before it; Detach
// depends on this. The child's m_pNext is not reset, so it should come in detached.
void CCLChartUnit::AddChild(CCLChartUnit* child) {
  if (!child) return;
  child->m_pParent = this;
  if (!m_pChild) {
    m_pChild = child;
    child->m_pPrev = this;
    return;
  }
  CCLChartUnit* last = m_pChild;
  while (last->m_pNext) last = last->m_pNext;
  last->m_pNext = child;
  child->m_pPrev = last;
}

// The first child is painted last, so a unit inserted here ends on top of its siblings. Its old
// m_pNext is overwritten, so it must not be linked anywhere else.
void CCLChartUnit::InsertFirstChild(CCLChartUnit* child) {
  if (!child) return;
  child->m_pParent = this;
  child->m_pPrev = this;
  child->m_pNext = m_pChild;
  if (m_pChild) m_pChild->m_pPrev = child;
  m_pChild = child;
}

// m_pPrev is either the parent or the previous sibling, and the two tests tell which link to bend.
// With children A, B, C, detaching A makes B the first child and gives B the parent as m_pPrev.
// The unit keeps its own children.
void CCLChartUnit::Detach() {
  if (m_pPrev) {
    if (m_pPrev->m_pChild == this)
      m_pPrev->m_pChild = m_pNext;
    else if (m_pPrev->m_pNext == this)
      m_pPrev->m_pNext = m_pNext;
  }
  if (m_pNext) m_pNext->m_pPrev = m_pPrev;
  m_pParent = m_pPrev = m_pNext = nullptr;
}

// Searches this unit, the siblings after it and their subtrees, depth first. Recursion goes down
// only, so a long row costs no stack. A null object matches nothing, not even a unit without an
// object.
CCLChartUnit* CCLChartUnit::Find(CDrawObj* obj) {
  for (CCLChartUnit* u = this; u; u = u->m_pNext) {
    if (obj && u->m_pObj == obj) return u;
    if (u->m_pChild)
      if (CCLChartUnit* found = u->m_pChild->Find(obj)) return found;
  }
  return nullptr;
}

// Checks the row of siblings starting here, not the units below them. The whole row is tested
// before "objs" is touched, so a refusal leaves the caller's array as it was.
int CCLChartUnit::CanDelete(CArray<CDrawObj*, CDrawObj*>* objs) {
  CGateWnd* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  for (CCLChartUnit* u = this; u; u = u->m_pNext) {
    CDrawObj* obj = u->m_pObj;
    if (!obj) continue;
    if (KindOf(obj) == 0) {
      LayoutRefuse(m_pWnd, "W-00013", "You cannot delete this panel that has price data.");
      return 0;
    }
    if (store && store->IsFixedObj(obj)) {
      LayoutRefuse(m_pWnd, "W-00014", "You cannot delete this panel that has fixed series.");
      return 0;
    }
    if (store && store->IsForcedObj(obj)) {
      LayoutRefuse(m_pWnd, "W-00015", "You cannot delete this panel that has forced series.");
      return 0;
    }
  }
  if (objs) {
    CArray<CDrawObj*, CDrawObj*> order;
    for (CCLChartUnit* u = this; u; u = u->m_pNext)
      if (u->m_pObj) order.Add(u->m_pObj);
    // The objects are handed over last sibling first: a row A, B, C is added as C, B, A.
    for (INT_PTR i = order.GetUpperBound(); i >= 0; --i) objs->Add(order[i]);
  }
  return 1;
}

// The fields of "param" are overwritten for each object, so callers must not expect pObj, nKind or
// pAxisY to survive the call.
void CCLChartUnit::Draw(_ST_DRAW_PARAM* param, int pass) {
  // The last sibling is painted first, so the first sibling ends on top.
  CArray<CCLChartUnit*, CCLChartUnit*> siblings;
  for (CCLChartUnit* u = this; u; u = u->m_pNext) siblings.Add(u);
  for (INT_PTR i = siblings.GetUpperBound(); i >= 0; --i) {
    CCLChartUnit* u = siblings[i];
    CDrawObj* obj = u->m_pObj;
    // A dragged object and a selected movable one are drawn over the
    // chart by the selection drawing.
    const bool aside = obj && (obj->GetDrawOnlyFlag() || (u == param->pEditNode && obj->CanIMovable()));
    if (obj && !u->m_bGroup && !aside && TakenByPass(obj, param->nFlags, pass)) {
      param->pObj = obj;
      param->nKind = KindOf(obj);
      param->nStyle = obj->GetDrawStyle();
      CAxisUnit* axis = obj->GetAxisY();
      param->pAxisY = axis;
      param->nDataSize = obj->GetDataSize();
      // Objects that draw themselves answer non-zero; the others go to
      // their kind's drawing function.
      if (!obj->Draw(param)) GDF_Draw(param);
    }
    // Children are visited even if the unit itself was skipped, since a group head or a unit of
    // another pass can have children that belong to this one. They are painted over their parent.
    if (u->m_pChild) u->m_pChild->Draw(param, pass);
  }
}

// ---- CCLChart

CCLChart::CCLChart(CIWnd* wnd) : m_pWnd(wnd) { m_pRoot = new CCLChartUnit(wnd); }

// Deleting the root frees the whole unit tree, but not the objects the units show.
CCLChart::~CCLChart() {
  delete m_pRoot;
  delete m_pSubChart;
  delete m_pAxisX;
}

std::string CCLChart::GetSaveText(CIWnd* wnd, int depth, int flags) {
  std::string text = Tabs(depth) + GetSecStartStr("CPANEL") + ">\n";
  if (!IsEmpty())
    for (CCLChartUnit* u = m_pRoot->m_pChild; u; u = u->m_pNext) text += u->GetSaveText(wnd, depth + 1, flags);
  return text + Tabs(depth) + GetSecEndStr("CPANEL");
}

// Writes only top-level units of kind 1 that the store knows. The extra two levels of depth place
// them inside the section the panel has opened.
std::string CCLChart::GetSeriesSaveText(CIWnd* wnd, int depth, int, int) {
  CGateWnd* gate = dynamic_cast<CGateWnd*>(wnd ? wnd : m_pWnd);
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  std::string text;
  if (IsEmpty() || !store) return text;
  for (CCLChartUnit* u = m_pRoot->m_pChild; u; u = u->m_pNext)
    if (u->m_pObj && KindOf(u->m_pObj) == 1 && store->GetIndex(1, u->m_pObj, 1) >= 0)
      text += u->m_pObj->GetSaveData(gate, depth + 2);
  return text;
}

CCLChartUnit* CCLChart::Root() {
  if (!m_pRoot) m_pRoot = new CCLChartUnit(m_pWnd);
  return m_pRoot;
}

// An object gets at most one unit in a chart: adding it again returns the unit it already has, and
// "first" then has no effect.
CCLChartUnit* CCLChart::AddObj(CDrawObj* obj, int first) {
  if (!obj) return nullptr;
  if (CCLChartUnit* existing = FindUnit(obj)) return existing;
  auto* unit = new CCLChartUnit(m_pWnd);
  unit->SetObj(obj);
  if (first)
    Root()->InsertFirstChild(unit);
  else
    Root()->AddChild(unit);
  return unit;
}

int CCLChart::CountTop() const {
  int n = 0;
  if (m_pRoot)
    for (CCLChartUnit* u = m_pRoot->m_pChild; u; u = u->m_pNext) ++n;
  return n;
}

// A chart without units may be deleted, and nothing is added to "objs".
int CCLChart::CanDelete(CArray<CDrawObj*, CDrawObj*>* objs) {
  if (IsEmpty() || !m_pRoot->m_pChild) return 1;
  return m_pRoot->m_pChild->CanDelete(objs);
}

// The side chart is painted before the bars. The legend waits for the second normal run (pass 1
// without flags), so that it comes once per painting and over the objects of both normal runs; a
// side chart draws none.
void CCLChart::Draw(_ST_DRAW_PARAM* param, int pass) {
  DrawSideChart(param, pass);
  if (IsEmpty() || !m_pRoot->m_pChild) return;
  m_pRoot->m_pChild->Draw(param, pass);
  CGateWnd* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  if (pass != 0 && param->nFlags == 0 && !m_pParentChart && cfg && cfg->m_bDispValid && cfg->m_bDispShow)
    DrawLegend(param, gate, cfg);
}

void CCLChart::DrawLegend(_ST_DRAW_PARAM* param, CGateWnd* gate, CCtrlCfg* cfg) {
  CDrawObj* price = gate->GetPriceObj();
  CDC* dc = param->pDC;
  if (!price || price->GetDataSize() < 1 || !dc) return;
  // Each top-level object shows its values at the last bar, one after the
  // other from the chart's top left corner.
  CPen pen(cfg->m_penDisp.style, cfg->m_penDisp.weight, cfg->m_clrBackground);
  CPen* oldPen = dc->SelectObject(&pen);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  const COLORREF oldText = dc->SetTextColor(cfg->m_clrText);
  CFont* font = cfg->GetSysFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const CSize h = dc->GetTextExtent("H", 1);
  CRect inner = m_rcChart;
  inner.left += 1;
  inner.top += 1;
  CRect* oldRect = param->pRect;
  // The objects clip and place their text by pRect, so it points at a local rectangle for the loop
  // and must be set back before that goes out of scope.
  param->pRect = &inner;
  // Half a letter in and a fifth of a letter down: with a letter of 8 by 15 the text starts 5
  // pixels right of and 4 below the chart's corner. Each DrawDisplay returns the point where the
  // next object goes on.
  CPoint pt(m_rcChart.left + 1 + h.cx / 2, m_rcChart.top + 1 + h.cy / 5);
  const int last = price->GetDataSize() - 1;
  for (CCLChartUnit* u = m_pRoot->m_pChild; u; u = u->m_pNext) {
    const int kind = KindOf(u->m_pObj);
    if (kind == 0 || kind == 1) pt = u->m_pObj->DrawDisplay(param, pt, cfg->m_clrBackground, last);
  }
  param->pRect = oldRect;
  if (oldFont) dc->SelectObject(oldFont);
  dc->SetTextColor(oldText);
  if (oldBrush) dc->SelectObject(oldBrush);
  // The pen is a local object and must be out of the DC before it is destroyed.
  dc->SelectObject(oldPen);
}

// Removes top-level units without an object and answers whether the chart is now empty. The side
// chart is purged first and deleted once it has nothing left.
int CCLChart::PurgeEmptyUnits() {
  if (m_pSubChart && m_pSubChart->PurgeEmptyUnits()) {
    delete m_pSubChart;
    m_pSubChart = nullptr;
  }
  if (IsEmpty()) return 1;
  CCLChartUnit* u = m_pRoot->m_pChild;
  while (u) {
    CCLChartUnit* next = u->m_pNext;
    if (!u->m_pObj) {
      // Deleting without Detach would take the following siblings along, among them the one saved
      // in "next".
      u->Detach();
      delete u;
    }
    u = next;
  }
  return IsEmpty();
}

// ---- CCLPanel

CCLPanel::CCLPanel(CIWnd* wnd, int type) { Init(wnd, type); }

// Only the two links go here. The value axes they point at are listed in the layout's m_arrAxisY
// and deleted by the layout, as two links may share one.
CCLPanel::~CCLPanel() {
  delete m_pChart;
  delete m_pAxis[0];
  delete m_pAxis[1];
}

// Only a panel of type 1 gets a chart, so GetChart has to be checked for the others. A second call
// keeps the chart that is there.
void CCLPanel::Init(CIWnd* wnd, int type) {
  m_pWnd = wnd;
  m_nType = type;
  if (type == 1 && !m_pChart) m_pChart = new CCLChart(wnd);
}

CCLAxis* CCLPanel::GetAxis(int side) const { return side == 0 || side == 1 ? m_pAxis[side] : nullptr; }

// Replaces the link of one side; a null axis leaves that side without one. The old axis itself is
// not deleted, and PurgeAll collects it once no panel links it.
void CCLPanel::SetAxis(int side, CAxisUnit* axis) {
  if (side != 0 && side != 1) return;
  delete m_pAxis[side];
  m_pAxis[side] = axis ? new CCLAxis(m_pWnd, axis, side) : nullptr;
}

// The axis strips lie outside the chart rectangle: a chart from 60 to 540 with widths of 60 gets
// strips 0 to 60 and 540 to 600, of the chart's height.
void CCLPanel::SetRect(const CRect& panel, const CRect& chart, int leftWidth, int rightWidth) {
  m_rcPanel = panel;
  CGateWnd* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  if (m_pChart) m_pChart->SetRect(chart, gate && gate->GetCtrlCfg() ? gate->GetCtrlCfg()->m_bM1POverlay : 0);
  if (m_pAxis[0]) m_pAxis[0]->m_rcAxis = CRect(chart.left - leftWidth, chart.top, chart.left, chart.bottom);
  if (m_pAxis[1]) m_pAxis[1]->m_rcAxis = CRect(chart.right, chart.top, chart.right + rightWidth, chart.bottom);
}

// Only chart panels can go; the panel's chart then decides by its objects.
int CCLPanel::CanDelete(CArray<CDrawObj*, CDrawObj*>* objs) {
  if (m_nType == 1) return m_pChart ? m_pChart->CanDelete(objs) : 1;
  LayoutRefuse(m_pWnd, "W-00012", "You can delete chart panel.");
  return 0;
}

// Fits each value axis to the visible bars: reset, collect the minimum and maximum of its objects,
// then compute the scale. It needs the chart height from SetRect, so the layout must be calculated
// first. The margin is capped at a quarter of the height, 50 pixels of 200.
void CCLPanel::CalcScale(int start, int count) {
  if (!m_pChart) return;
  const int height = m_pChart->m_rcChart.Height();
  CGateWnd* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  CCtrlCfg* cfg = gate ? gate->GetCtrlCfg() : nullptr;
  for (CCLAxis* link : m_pAxis) {
    if (!link || !link->m_pAxis) continue;
    // PlaceObj links the same axis on both sides; it is then scaled once, with the left side.
    if (link == m_pAxis[1] && m_pAxis[0] && m_pAxis[0]->m_pAxis == link->m_pAxis) continue;
    auto* axis = dynamic_cast<CAxisUnitY*>(link->m_pAxis);
    if (!axis) continue;
    // The vertical margin of the panel's rule keeps the shapes off its edges.
    axis->m_nDiffSize = cfg ? std::min(cfg->GetHDiffSize(height, nullptr), height / 4) : 0;
    axis->ResetAxis();
    for (int i = 0; i < axis->GetDOCount(); ++i) {
      CDrawObj* obj = axis->GetDO(i);
      // An axis may list objects that are not in this panel's chart; they must not widen its
      // range.
      if (!obj || !m_pChart->FindUnit(obj)) continue;
      obj->CalcMinMaxEx(start, count, 0, 1);
      axis->SetMinMax(obj);
    }
    // There is no scale to compute for a panel without height.
    if (height > 0) axis->CalcAxisInfo(m_pWnd, height, 0, 0, 0);
  }
}

void CCLPanel::DrawAxes(_ST_DRAW_PARAM* param) {
  for (int side = 0; side < 2; ++side) {
    CCLAxis* link = m_pAxis[side];
    if (!link || !link->m_pAxis || link->m_rcAxis.IsRectEmpty()) continue;
    link->m_pAxis->Draw(param->pWnd, param->pDC, link->m_rcAxis, side, 1, 0, m_nOffsetY);
  }
}

void CCLPanel::DrawLastValues(_ST_DRAW_PARAM* param) {
  if (m_nType != 1 || !m_pChart || m_pChart->IsEmpty() || !param || !param->pDC) return;
  // Each shown value axis carries the labels of the panel's objects, drawn
  // in the axis strip and clipped to it: that is where a click on a label
  // is tested.
  for (int side = 0; side < 2; ++side) {
    CCLAxis* link = m_pAxis[side];
    if (!link || !link->m_pAxis || link->m_rcAxis.IsRectEmpty()) continue;
    CRect strip = link->m_rcAxis;
    CRgn clip;
    clip.CreateRectRgnIndirect(&strip);
    param->pDC->SelectClipRgn(&clip);
    param->pRect = &strip;
    // Every object of a top-level unit's tree on that unit's axis: a
    // series' lines are units below the series; group heads hold no value
    // and an object being dragged is drawn by the selection drawing.
    std::function<void(CCLChartUnit*, CAxisUnit*)> visit = [&](CCLChartUnit* u, CAxisUnit* axis) {
      if (u->m_pObj && !u->m_bGroup && !u->m_pObj->GetDrawOnlyFlag()) {
        param->pObj = u->m_pObj;
        param->pAxisY = axis;
        u->m_pObj->DrawLastData(param, side);
      }
      // The children get the axis of their top-level unit, not one of their own, so a series and
      // its lines are labelled on the same scale.
      for (CCLChartUnit* child = u->m_pChild; child; child = child->m_pNext) visit(child, axis);
    };
    // The strip's boxes are laid out together, so that close values'
    // boxes stand apart.
    CAxisUnitY::BeginLastValues();
    for (CCLChartUnit* u = m_pChart->m_pRoot->m_pChild; u; u = u->m_pNext)
      if (u->m_pObj) visit(u, u->m_pObj->GetAxisY());
    CAxisUnitY::EndLastValues(param->pDC);
    param->pDC->SelectClipRgn(nullptr);
  }
  // pRect pointed at the strip local to the loop; clearing it keeps later drawing with this param
  // from using a dead rectangle.
  param->pRect = nullptr;
  param->pObj = nullptr;
  param->pAxisY = nullptr;
}

// Clips to the chart, so shapes that reach past the visible range or the panel's edges stay out of
// the axes and neighbouring panels. pRect points at a local copy and is cleared before returning.
void CCLPanel::DrawChart(_ST_DRAW_PARAM* param, int pass) {
  if (!m_pChart || param->pDC == nullptr) return;
  CRect chart = m_pChart->m_rcChart;
  if (chart.IsRectEmpty()) return;
  param->pRect = &chart;
  param->nOffsetY = m_nOffsetY;
  CRgn clip;
  clip.CreateRectRgnIndirect(&chart);
  param->pDC->SelectClipRgn(&clip);
  m_pChart->Draw(param, pass);
  param->pDC->SelectClipRgn(nullptr);
  param->pRect = nullptr;
}

std::string CCLPanel::GetSaveText(int depth, int version, const CArray<CAxisUnit*, CAxisUnit*>& axes,
                                  int flags) const {
  std::string text = Tabs(depth) + GetSecStartStr("PANEL") + GetPropStr("", "hide", m_bHide) +
                     GetPropStr("", "ratio", m_dRatio, 4);
  for (int side = 0; side < 2; ++side) {
    const std::string key = side == 0 ? "y_0" : "y_1";
    CAxisUnit* axis = m_pAxis[side] ? m_pAxis[side]->m_pAxis : nullptr;
    // Version 0 names an axis by its position in "axes", -1 for a side without one; from version 2
    // on it is named by its unique id, or empty text.
    if (version == 0) {
      int index = -1;
      for (INT_PTR i = 0; i < axes.GetSize(); ++i)
        if (axis && axes[i] == axis) index = static_cast<int>(i);
      text += GetPropStr("", key, index);
    } else if (version >= 2) {
      text += GetPropStr("", key, axis ? axis->GetUniqueID() : std::string());
    }
  }
  text += ">\n";
  if (m_pChart) text += m_pChart->GetSaveText(m_pWnd, depth + 1, flags);
  return text + Tabs(depth) + GetSecEndStr("PANEL");
}

std::string CCLPanel::GetTargetSaveText(int depth, int panelNo) const {
  std::string text = Tabs(depth) + GetSecStartStr("TARGETPANEL") + GetPropStr("", "panel-no", panelNo) + ">\n";
  if (m_pChart) text += m_pChart->GetSeriesSaveText(m_pWnd, depth + 1, 0, panelNo);
  return text + Tabs(depth) + GetSecEndStr("TARGETPANEL");
}

// Mode 0 adds dy to the offset, any other mode sets it: from 10, dy 5 gives 15 in mode 0 and 5
// otherwise. Returns 1 only if the offset really changed.
int CCLPanel::SetOffsetY(int mode, int dy, int) {
  const int before = m_nOffsetY;
  m_nOffsetY = mode == 0 ? m_nOffsetY + dy : dy;
  return m_nOffsetY != before ? 1 : 0;
}

// These creators ignore their second argument, and the caller owns what they return.
CCLPanel* SF_CreatePanelMain(CIWnd* wnd, int) { return new CCLPanel(wnd, 1); }
CCLChart* SF_CreatePanelChart(CIWnd* wnd, int) { return new CCLChart(wnd); }
CCLAxis* SF_CreatePanelAxis(CIWnd* wnd, int) { return new CCLAxis(wnd, nullptr, 1); }
CCLChartUnit* SF_CreateChartUnit(CIWnd* wnd, int) { return new CCLChartUnit(wnd); }

// ---- CCtrlLayout

CCtrlLayout::CCtrlLayout(int kind, CGateWnd* wnd, CCtrlCfg* cfg)
    : m_nKind(kind), m_hWnd(wnd ? wnd->m_hWnd : nullptr), m_pCfg(cfg), m_pWnd(wnd) {
  // Types 0 and 2 give these two panels no chart; they hold the rectangles of the time strip and
  // the whole chart area.
  m_panelX.Init(wnd, 0);
  m_panelAll.Init(wnd, 2);
  SetAxisXKindRaw(0);
}

// The memory DC is deleted before the image it paints on, under the same lock the painting uses.
// The panels go before the axes that their links point at.
CCtrlLayout::~CCtrlLayout() {
  EndTempObj(0);
  Lock();
  delete m_pMemImageDC;
  m_pMemImageDC = nullptr;
  delete m_pMemImage;
  m_pMemImage = nullptr;
  Unlock();
  for (CCLPanel* panel : m_arrPanel) delete panel;
  for (CCLPanel* panel : m_arrHidePanel) delete panel;
  for (CAxisUnit* axis : m_arrAxisY) delete axis;
  delete m_pAxisX;
  delete m_pObjList;
}

// Does nothing if an axis of this kind exists already. m_nAxisXKind keeps the kind asked for even
// if the standard axis stands in for it or none could be made.
void CCtrlLayout::SetAxisXKindRaw(int kind) {
  if (m_pAxisX && m_nAxisXKind == kind) return;
  delete m_pAxisX;
  m_pAxisX = SF_CreateAxisX(kind);
  // Kind 1 is the standard time axis too, where no plug-in makes its own.
  if (!m_pAxisX && kind == 1) m_pAxisX = SF_CreateAxisX(0);
  m_nAxisXKind = kind;
}

// Only the low 16 bits name the kind, so 0x10002 selects kind 2. Returns 1 if the kind is another
// one than before.
int CCtrlLayout::SetAxisXKind(int reset, int kind) {
  const int before = m_nAxisXKind;
  SetAxisXKindRaw(reset ? 0 : kind & 0xFFFF);
  return m_nAxisXKind != before ? 1 : 0;
}

// Clearing m_bViewInit makes the next CalcViewRange start at the newest bars, whatever mode it is
// called with.
void CCtrlLayout::Reset() {
  m_sel.Reset();
  m_bViewInit = 0;
  m_nToolType = -1;
}

void CCtrlLayout::CalcDataRange() {}

// The base layout computes nothing here; CCLNormal has the working version.
int CCtrlLayout::CalcAxisX(int*, int*, int) { return 0; }

// An area turned inside out by wide axes is folded to zero size: left 60 and right 40 give right
// 60. Callers can then test for width or height 0.
CRect CCtrlLayout::ChartArea() const {
  if (!m_pCfg) return CRect(0, 0, 0, 0);
  CRect area = m_pCfg->GetFCArea();
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

void CCtrlLayout::RecalcLayout() {
  m_bChanged = 0;
  if (!m_pCfg) return;
  const CRect area = ChartArea();
  // A window without room keeps the layout it has.
  if (area.Width() <= 0 || area.Height() <= 0) return;
  const CRect ctrl = m_pCfg->m_rcCtrl;
  const int leftWidth = area.left - ctrl.left, rightWidth = ctrl.right - area.right;
  const INT_PTR n = m_arrPanel.GetSize();
  // Only finite positive ratios enter the sum; a single NaN in it would spoil the share of every
  // panel.
  double total = 0;
  for (CCLPanel* panel : m_arrPanel)
    if (std::isfinite(panel->m_dRatio) && panel->m_dRatio > 0) total += panel->m_dRatio;
  int top = area.top;
  for (INT_PTR i = 0; i < n; ++i) {
    CCLPanel* panel = m_arrPanel[i];
    // Ratios that do not add up share the height by their part of the sum;
    // without any usable ratio the panels share it equally.
    const double ratio = std::isfinite(panel->m_dRatio) && panel->m_dRatio > 0 ? panel->m_dRatio : 0;
    const double share = total > 0 ? ratio / total : 1.0 / static_cast<double>(n);
    // The last panel runs to the bottom of the area, so rounding leaves no gap: three equal panels
    // in 100 pixels become 33, 33 and 34.
    int bottom = i + 1 == n ? area.bottom : top + static_cast<int>(std::lround(area.Height() * share));
    bottom = std::clamp(bottom, top, static_cast<int>(area.bottom));
    const CRect chart(area.left, top, area.right, bottom);
    panel->SetRect(CRect(ctrl.left, top, ctrl.right, bottom), chart, leftWidth, rightWidth);
    top = bottom;
  }
  // The time strip is what remains between the chart area and the bottom of the control.
  m_panelX.m_rcPanel = CRect(area.left, area.bottom, area.right, ctrl.bottom);
  m_panelAll.m_rcPanel = area;
}

// Uses the visible range and the chart heights, so both must be up to date. Hidden panels are not
// scaled until they are shown.
void CCtrlLayout::RecalcScale() {
  for (CCLPanel* panel : m_arrPanel) panel->CalcScale(m_nStart, m_nCount);
  ScaleSideCharts();
}

int CCtrlLayout::CountPanels(int hidden) {
  int n = 0;
  for (CCLPanel* panel : m_arrPanel)
    if (panel->m_bHide != hidden) ++n;
  for (CCLPanel* panel : m_arrHidePanel)
    if (panel->m_bHide != hidden) ++n;
  return n;
}

int CCtrlLayout::ScrollCmd(int, int) { return 0; }

// The index counts in the hidden list when showing and in the visible list when hiding. One panel
// must stay visible, so hiding needs two of them; showing needs a visible one to give up space.
int CCtrlLayout::ShowPanel(int index, int show) {
  const int hidden = static_cast<int>(m_arrHidePanel.GetSize()), visible = static_cast<int>(m_arrPanel.GetSize());
  if (show) {
    if (hidden < 1 || index < 0 || index >= hidden || visible < 1) {
      LayoutRefuse(m_pWnd, "W-00001", "There is N.O. panel that can show or hide.");
      return 0;
    }
    // The giving panel: the visible panel at (hidden count - 1), the last
    // visible one when more panels are hidden than shown.
    CCLPanel* giver = m_arrPanel[std::min(hidden - 1, visible - 1)];
    CCLPanel* panel = m_arrHidePanel[index];
    // The stored ratio now serves as a part of the giver's: a giver of 0.7 and a panel of 0.3
    // become 0.49 and 0.21, so the sum is unchanged. The panel comes back at the bottom, not at
    // its former place.
    const double s = giver->m_dRatio, r = panel->m_dRatio;
    panel->m_dRatio = s * r;
    giver->m_dRatio = s - s * r;
    panel->m_bHide = !panel->m_bHide;
    m_arrHidePanel.RemoveAt(index);
    m_arrPanel.Add(panel);
  } else {
    if (visible < 2 || index < 0 || index >= visible) {
      LayoutRefuse(m_pWnd, "W-00001", "There is N.O. panel that can show or hide.");
      return 0;
    }
    // The panel below takes the share; the bottom panel gives it upwards.
    CCLPanel* panel = m_arrPanel[index];
    // index - 1 is valid here, because the check above made sure of at least two visible panels.
    CCLPanel* taker = index + 1 < visible ? m_arrPanel[index + 1] : m_arrPanel[index - 1];
    taker->m_dRatio += panel->m_dRatio;
    panel->m_bHide = !panel->m_bHide;
    m_arrPanel.RemoveAt(index);
    m_arrHidePanel.Add(panel);
  }
  // The heights must be set before the scales are computed from them.
  RecalcLayout();
  RecalcScale();
  return 1;
}

void CCtrlLayout::ChangeAxisX(int kind) {
  SetAxisXKindRaw(kind & 0xFFFF);
  if (m_pWnd) m_pWnd->SetScrollRange(0, GetScrollMax(), 1);
  UpdateScrollBar();
}

void CCtrlLayout::UpdateScrollBar() {
  if (!m_pWnd) return;
  m_pWnd->SetScrollPage(m_nCount);
  m_pWnd->SetScrollPos(m_nScrollPos);
}

int CCtrlLayout::IsAxisXKind(int kind) { return kind >= 0 && kind <= 2 && kind == m_nAxisXKind ? 1 : 0; }

std::string CCtrlLayout::GetSaveData(int depth, int flags) {
  // The settings' CONFIG first; then the value axes with the objects they
  // show and the panels (visible ones, then hidden ones), or the series per
  // visible panel from the last to the first in the old form.
  const int version = m_pCfg ? m_pCfg->m_sys.saveLoadVersion : 0;
  std::string text = m_pCfg ? m_pCfg->GetSaveData(depth, flags) : std::string();
  // Version 1 ends within this block: it writes neither the axes nor the layout, and hidden panels
  // are left out. The number written is the panel's position among the visible ones.
  if (version == 1) {
    text += Tabs(depth) + GetSecStartStr("SERIESINFO") + GetPropStr("", "version", version) + ">\n";
    for (INT_PTR i = m_arrPanel.GetUpperBound(); i >= 0; --i)
      text += m_arrPanel[i]->GetTargetSaveText(depth + 1, static_cast<int>(i));
    return text + Tabs(depth) + GetSecEndStr("SERIESINFO");
  }
  text += GetSaveDataAxis(depth, flags);
  text += Tabs(depth) + GetSecStartStr("LAYOUT") + GetPropStr("", "key", m_nKind) + GetPropStr("", "version", version) +
          ">\n";
  for (CCLPanel* panel : m_arrPanel) text += panel->GetSaveText(depth + 1, version, m_arrAxisY, flags);
  for (CCLPanel* panel : m_arrHidePanel) text += panel->GetSaveText(depth + 1, version, m_arrAxisY, flags);
  return text + Tabs(depth) + GetSecEndStr("LAYOUT");
}

std::string CCtrlLayout::GetSaveDataAxis(int depth, int flags) {
  std::string text = Tabs(depth) + GetSecStartStr("AXIS") + ">\n";
  for (CAxisUnit* axis : m_arrAxisY)
    if (axis) text += axis->GetSaveData(m_pWnd, depth + 1, flags);
  return text + Tabs(depth) + GetSecEndStr("AXIS");
}

// ---- range

int CCtrlLayout::BSize() const { return m_pCfg ? m_pCfg->GetSBDiff() : 0; }

// Limits a first position so that a full page still fits: with m_nScrollMax 209 and 50 visible,
// the limit is 160, so 170 becomes 160 and -5 becomes 0. If the page is larger than the range, the
// limit is negative and the result is 0.
int CCtrlLayout::Clamp(int v) const {
  const int limit = m_nScrollMax - m_nCount + 1;
  if (std::min(v, limit) < 0) return 0;
  if (v >= limit) return limit;
  return v;
}

// The last position, counted from 0: a BSize of 5, an extra of 5 and 200 bars give 209. It must be
// recalculated when one of these changes, because Clamp relies on it.
void CCtrlLayout::CalcScrollRange() {
  m_nScrollMax = BSize() + m_nExtraPos + std::max(m_nDataSize, 0) - 1;
  if (m_pWnd) m_pWnd->SetScrollRange(0, GetScrollMax(), 1);
}

// Puts the end of the data at the right edge: 5 + 5 + 200 positions with 50 visible start at 160.
// With fewer positions than fit, the view starts at 0.
void CCtrlLayout::ResetView() {
  m_nStart = std::max(0, BSize() + m_nExtraPos + m_nDataSize - m_nCount);
  m_nEnd = m_nStart + m_nCount - 1;
  m_nScrollPos = m_nStart;
  if (m_pWnd) m_pWnd->SetScrollPos(m_nStart);
}

// Settles the first visible position after the number of visible bars is known; m_nCount must be
// set before the call. Either output pointer may be null. The count is remembered at the end, so
// that the next call can tell by how much it changed.
int CCtrlLayout::CalcViewRange(int* start, int* count, int mode) {
  if (m_nCount < 0) m_nCount = 0;
  const int last = std::max(0, BSize() + m_nExtraPos + m_nDataSize - m_nCount);
  auto page = [&] {
    if (m_pWnd) m_pWnd->SetScrollPage(m_nCount);
  };
  auto pos = [&] {
    if (m_pWnd) m_pWnd->SetScrollPos(m_nScrollPos);
  };
  // Mode 0 and the first call after a reset go to the newest bars and forget where the view was.
  if (mode == 0 || !m_bViewInit) {
    m_nPrevCount = m_nCount;
    m_nStart = last;
    m_nEnd = m_nStart + m_nCount - 1;
    m_nScrollPos = m_nStart;
    page();
    pos();
  } else if (mode == 1 && m_pCfg && m_pCfg->m_nEndPosMode) {
    page();
    if (!m_bTrackLast) ResetView();
  } else {
    // The change in visible bars decides the rest: none keeps the scroll position within limits,
    // otherwise the start moves so that the right edge stays in place as far as possible.
    const int k = m_nPrevCount - m_nCount;
    if (k == 0) {
      page();
      m_nScrollPos = Clamp(m_nScrollPos);
      m_nStart = m_nScrollPos;
      pos();
    } else if (k < 0) {
      // More bars fit now, so the start moves left: from 160 with the count going from 50 to 70 it
      // becomes 140. If there are not that many positions to the left, it stops at 0.
      const int g = -k;
      if (g <= m_nStart) {
        m_nStart -= g;
        m_nEnd -= g;
      } else {
        m_nEnd -= g - m_nStart;
        m_nStart = 0;
      }
      m_nScrollPos = m_nStart;
      page();
      pos();
    } else {
      // Fewer bars fit now, so the start moves right: from 160 with 50 going to 30 it becomes 180.
      const int s = m_nStart + k;
      if (m_nDataSize - s <= 0) {
        m_nStart = last;
      } else {
        // "o" is how far the page would run past the last position. With 210 positions, 30 visible
        // and s at 190 it is 10, and the start goes back to 180.
        const int o = m_nCount + s - m_nExtraPos - m_nDataSize - BSize();
        m_nStart = std::max(0, o > 0 ? s - o : s);
      }
      m_nEnd = m_nStart + m_nCount - 1;
      page();
      m_nScrollPos = m_nStart;
      pos();
    }
  }
  if (start) *start = m_nStart;
  if (count) *count = m_nCount;
  m_bViewInit = 1;
  m_nPrevCount = m_nCount;
  return 1;
}

// A non-zero argument remembers the scroll position as the origin for DragScroll and returns it;
// zero ends the tracking and sets the origin to -1.
int CCtrlLayout::SetTrack(int start) {
  m_bTrackLast = start;
  if (start) return m_nTrackPos = m_nScrollPos;
  m_nTrackPos = -1;
  return 0;
}

void CCtrlLayout::ScrollTo(int delta) {
  m_nStart = m_nScrollPos = Clamp(delta + m_nStart - m_nIdxOffset);
  if (m_pWnd) m_pWnd->SetScrollPos(m_nScrollPos);
}

// The move is measured from m_nTrackPos, which stays put during the drag, so dx is the distance
// since SetTrack and not since the last call. With origin 100, a distance worth 3 bars leads to
// 97. Less than one bar changes nothing and leaves "changed" alone.
int CCtrlLayout::DragScroll(int dx, int* changed) {
  auto* axis = dynamic_cast<CAxisUnitX*>(m_pAxisX);
  const int d = axis ? axis->GetMovePx2Idx(m_pWnd, dx, 0) : 0;
  if (d == 0) return 1;
  const int p = Clamp(m_nTrackPos - d);
  m_nScrollPos = p;
  m_nEnd = std::min(p + (m_nEnd - m_nStart), m_nDataSize - 1);
  m_nStart = p;
  if (m_pWnd) m_pWnd->SetScrollPos(p);
  if (changed) *changed = 1;
  return 1;
}

// Moves the selected panel's offset by dy on top of what it has, so dy is the step since the last
// call. The offset moves even when "changed" is null.
int CCtrlLayout::DragAxisY(int dy, int* changed) {
  if (m_pCfg && m_pCfg->m_bYDirMove && m_sel.pPanel)
    if (m_sel.pPanel->SetOffsetY(0, dy, 0) && changed) *changed = 1;
  return 1;
}

int CCtrlLayout::OnDragMove(int dx, int dy) {
  int changed = 0;
  DragAxisY(dy, &changed);
  DragScroll(dx, &changed);
  return changed;
}

// The zoom factor is the dragged part of the strip: 30 pixels on a height of 300 give 0.1. A strip
// without height gives 0 instead of a division by zero. If the axis refuses the zoom, nothing is
// redrawn.
int CCtrlLayout::ZoomAxisY(CCLAxis* link, int delta, int flag) {
  if (!link || !link->m_pAxis) return 0;
  const int h = link->m_rcAxis.Height();
  const double factor = h != 0 && delta != 0 ? static_cast<double>(delta) / h : 0.0;
  if (!link->m_pAxis->SetZoom(m_pCfg, factor, flag)) return 0;
  link->m_pAxis->CalcDrawInfo(m_pWnd, h);
  if (m_pWnd) m_pWnd->RequestRedraw(0);
  return 1;
}

int CCtrlLayout::GetIndexInfo(int* start, int* offset, int* aux) const {
  if (start) *start = m_nStart;
  if (offset) *offset = m_nIdxOffset;
  if (aux) *aux = m_nLayoutAux;
  return 1;
}

// Measures from the first panel's left edge, which serves for the whole layout because
// RecalcLayout gives the panels the same left side. Without price data it returns 0 and leaves
// "index" untouched.
int CCtrlLayout::GetIndexFromPos(int x, int, int* index) {
  if (m_arrPanel.IsEmpty() || !m_pWnd) return 0;
  CDrawObj* price = m_pWnd->GetPriceObj();
  if (!price || price->GetDataSize() <= 0) return 0;
  auto* axis = dynamic_cast<CAxisUnitX*>(m_pAxisX);
  CCLChart* chart = m_arrPanel[0]->GetChart();
  if (!axis || !chart) return 0;
  int pos = 0;
  axis->GetPos2Index(m_pWnd, m_nStart, chart->m_rcChart.left, x, pos, 0, 0);
  if (index) *index = pos;
  return 1;
}

void CCtrlLayout::ResetSel(int) { m_sel.Reset(); }

void CCtrlLayout::ResetPanelOffset(int) {
  for (CCLPanel* panel : m_arrPanel) panel->m_nOffsetY = 0;
}

// ---- objects and panels

CCLPanel* CCtrlLayout::GetPanel(int index) const {
  // Null for an index out of range lets callers pass on the -1 of GetPanelIndex or ask for a
  // neighbour that may not exist.
  return index >= 0 && index < m_arrPanel.GetSize() ? m_arrPanel[index] : nullptr;
}

// Looks at the visible panels only: an object in a hidden panel gives -1, as does null.
int CCtrlLayout::GetPanelIndex(CDrawObj* obj) {
  if (!obj) return -1;
  for (INT_PTR i = 0; i < m_arrPanel.GetSize(); ++i) {
    CCLChart* chart = m_arrPanel[i]->GetChart();
    if (chart && chart->FindUnit(obj)) return static_cast<int>(i);
  }
  return -1;
}

// The ratio is taken as it is; the caller must already have taken it from another panel, as
// AddPanel does.
CCLPanel* CCtrlLayout::NewPanel(int top, double ratio) {
  CCLPanel* panel = SF_CreatePanelMain(m_pWnd, 1);
  if (!panel) return nullptr;
  panel->m_dRatio = ratio;
  if (top)
    m_arrPanel.InsertAt(0, panel);
  else
    m_arrPanel.Add(panel);
  m_bChanged = 1;
  return panel;
}

// The axis and the object are linked both ways. The layout owns the axis, but a panel has to link
// it before the next PurgeAll, which deletes axes without a link.
CAxisUnit* CCtrlLayout::NewAxisY(CDrawObj* obj) {
  CAxisUnit* axis = SF_CreateAxisY(0);
  if (!axis) return nullptr;
  if (obj) {
    axis->AddDO(obj);
    obj->SetAxisY(axis);
  }
  m_arrAxisY.Add(axis);
  return axis;
}

// Mode 0 puts the object with the price, mode 2 into a new panel at the top, others into a new one
// at the bottom; mode 0 does the last too if the price is not in view. An object already placed
// stays where it is, and a loaded layout's place comes before the mode.
CCLPanel* CCtrlLayout::PlaceObj(int mode, CDrawObj* obj) {
  if (!obj) return nullptr;
  const int existing = GetPanelIndex(obj);
  if (existing >= 0) return m_arrPanel[existing];
  if (CCLPanel* loaded = BindLoaded(obj)) return loaded;
  CCLPanel* panel = nullptr;
  if (mode == 0 && m_pWnd) {
    const int index = GetPanelIndex(m_pWnd->GetPriceObj());
    panel = index >= 0 ? m_arrPanel[index] : nullptr;
  }
  if (!panel) {
    panel = AddPanel(mode == 2);
    if (!panel) return nullptr;
  }
  CCLChart* chart = panel->GetChart();
  if (!chart) return nullptr;
  const int kind = KindOf(obj);
  // Kind 0 is appended behind its siblings and so painted first; the other kinds go to the front
  // and are painted over it.
  chart->AddObj(obj, kind != 0);
  // The panel's right side shows the axis of the object; an object of a
  // panel that has one shares it.
  CCLAxis* right = panel->GetAxis(1);
  if (right && right->m_pAxis) {
    right->m_pAxis->AddDO(obj);
    obj->SetAxisY(right->m_pAxis);
  } else {
    // The new axis is linked on both sides; CalcScale recognises this and scales it once.
    CAxisUnit* axis = NewAxisY(obj);
    panel->SetAxis(0, axis);
    panel->SetAxis(1, axis);
  }
  m_bChanged = 1;
  return panel;
}

CCLPanel* CCtrlLayout::AddPanel(int top) {
  // A new panel takes its share of the panel holding the price data, so
  // that each indicator panel added gets the same part of what the price
  // keeps and none shrinks to a strip too low for its value axis; without
  // the price in view it takes it from the panel it is put beside.
  const double ratiopnl = m_pCfg ? m_pCfg->m_sys.ratiopnl : 0.3;
  // The first panel gets the whole height. After that, with a ratiopnl of 0.3, a price panel at
  // 1.0 gives 0.3 and keeps 0.7, and the next one added gets 0.21 and leaves 0.49, so the sum
  // stays 1.
  double ratio = 1.0;
  if (!m_arrPanel.IsEmpty()) {
    const int priceAt = m_pWnd ? GetPanelIndex(m_pWnd->GetPriceObj()) : -1;
    CCLPanel* giver = m_arrPanel[priceAt >= 0 ? priceAt : top ? 0 : m_arrPanel.GetUpperBound()];
    ratio = giver->m_dRatio * ratiopnl;
    giver->m_dRatio -= ratio;
  }
  return NewPanel(top, ratio);
}

// The objects are collected while the units still exist; a refusal leaves the layout as it was.
int CCtrlLayout::DeletePanel(int index) {
  CCLPanel* panel = GetPanel(index);
  if (!panel) return 0;
  CArray<CDrawObj*, CDrawObj*> objs;
  if (!panel->CanDelete(&objs)) return 0;
  RemovePanelWith(index, objs);
  return 1;
}

void CCtrlLayout::RemovePanelWith(int index, const CArray<CDrawObj*, CDrawObj*>& objs) {
  CCLPanel* panel = GetPanel(index);
  if (!panel) return;
  const int priceAt = m_pWnd ? GetPanelIndex(m_pWnd->GetPriceObj()) : -1;
  // The space goes to the price panel, unless that is the one leaving or is not in view; then the
  // first remaining panel takes it. A sole panel has no taker.
  CCLPanel* taker = priceAt >= 0 && priceAt != index ? m_arrPanel[priceAt] : GetPanel(index == 0 ? 1 : 0);
  if (taker) taker->m_dRatio += panel->m_dRatio;
  // Nothing may point at the panel and its units once they go.
  ResetSel(0);
  m_sel.Reset();
  m_arrPanel.RemoveAt(index);
  // This frees the units but not their objects, which is why the caller had to collect them in
  // "objs" first.
  delete panel;
  // Its series go from the chart with it; a series of the store leaves it.
  auto* gate = dynamic_cast<CGateWnd*>(m_pWnd);
  for (CDrawObj* obj : objs) {
    if (gate)
      gate->RemoveSeries(obj);
    else
      RemoveObj(obj);
  }
  // The axes the panel alone had linked are without a link now and are deleted here.
  PurgeAll();
  m_bChanged = 1;
}

// Takes the object out of the visible panels and the value axes without deleting it. Units below
// its unit go too.
void CCtrlLayout::RemoveObj(CDrawObj* obj) {
  if (!obj) return;
  for (CCLPanel* panel : m_arrPanel) {
    CCLChart* chart = panel->GetChart();
    CCLChartUnit* unit = chart ? chart->FindUnit(obj) : nullptr;
    if (!unit) continue;
    unit->Detach();
    delete unit;
  }
  // The object must also leave the lists of the axes, or CalcScale would still reach it through
  // them. Walking backwards keeps RemoveAt from shifting entries not yet checked.
  for (CAxisUnit* axis : m_arrAxisY)
    if (auto* y = dynamic_cast<CAxisUnitY*>(axis))
      for (INT_PTR i = y->m_arrDO.GetUpperBound(); i >= 0; --i)
        if (y->m_arrDO[i] == obj) y->m_arrDO.RemoveAt(i);
  m_bChanged = 1;
}

void CCtrlLayout::PurgeAll() {
  for (INT_PTR i = m_arrPanel.GetUpperBound(); i >= 0; --i) {
    CCLPanel* panel = m_arrPanel[i];
    CCLChart* chart = panel->GetChart();
    // The units are purged before the panel count is tested, so the last panel is cleaned up too
    // but is never removed. A removed panel's share goes to the one above, or from the top panel
    // to the one below.
    if (chart && chart->PurgeEmptyUnits() && m_arrPanel.GetSize() > 1) {
      CCLPanel* taker = GetPanel(i > 0 ? static_cast<int>(i) - 1 : 1);
      if (taker) taker->m_dRatio += panel->m_dRatio;
      m_arrPanel.RemoveAt(i);
      delete panel;
      m_bChanged = 1;
    }
  }
  // Axes no panel links any more go.
  for (INT_PTR i = m_arrAxisY.GetUpperBound(); i >= 0; --i) {
    CAxisUnit* axis = m_arrAxisY[i];
    // Hidden panels count as users as well: they need their axes again when ShowPanel brings them
    // back.
    bool linked = false;
    for (CCLPanel* panel : m_arrPanel)
      for (int side = 0; side < 2; ++side)
        if (panel->GetAxis(side) && panel->GetAxis(side)->m_pAxis == axis) linked = true;
    for (CCLPanel* panel : m_arrHidePanel)
      for (int side = 0; side < 2; ++side)
        if (panel->GetAxis(side) && panel->GetAxis(side)->m_pAxis == axis) linked = true;
    if (linked) continue;
    // Objects still pointing at the axis are set to null first, as drawing takes the axis from the
    // object and would otherwise use a deleted one.
    if (auto* y = dynamic_cast<CAxisUnitY*>(axis))
      for (CDrawObj* obj : y->m_arrDO)
        if (obj && obj->GetAxisY() == axis) obj->SetAxisY(nullptr);
    m_arrAxisY.RemoveAt(i);
    delete axis;
  }
}

// ---- painting

void CCtrlLayout::FillParam(_ST_DRAW_PARAM& p, CDC* dc) {
  p.pWnd = m_pWnd;
  p.pDC = dc;
  p.pAxisX = m_pAxisX;
  p.nStart = m_nStart;
  p.nCount = m_nCount;
  p.nDataSize = m_nDataSize;
  p.hWnd = m_hWnd;
  int start = 0, offset = 0, aux = 0;
  GetIndexInfo(&start, &offset, &aux);
  p.nIdxOffset = offset;
  p.nLayoutAux = aux;
  // The selected unit is passed on so that CCLChartUnit::Draw can leave it out when its object is
  // movable.
  p.pEditNode = m_sel.pSubUnit;
  p.pEditObj = m_sel.pSubUnit ? m_sel.pSubUnit->GetObj() : nullptr;
}

void CCtrlLayout::FillBack(CDC* dc) {
  if (!dc || !m_pCfg) return;
  dc->FillSolidRect(&m_pCfg->m_rcCtrl, m_pCfg->m_clrBackground);
}

void CCtrlLayout::BlitCache(CDC* target, CMemDC*, const CRect& rect) {
  if (!target || !m_pMemImageDC) return;
  target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), m_pMemImageDC, rect.left, rect.top, SRCCOPY);
}

void CCtrlLayout::Draw(CDC* dc, int noOverlay) {
  if (!dc || !m_pCfg) return;
  const CRect client = m_pCfg->m_rcCtrl;
  if (client.Width() <= 0 || client.Height() <= 0) return;
  // With the cache on, the last painted image is copied and the charts are not painted again; only
  // the drawing that follows is renewed.
  if (m_bDrawCache && m_pMemImageDC) {
    BlitCache(dc, nullptr, client);
  } else {
    // The chart is painted into the off-screen image (under the lock) and
    // copied from there; without an image straight onto the DC.
    Lock();
    // The image must reach the control's right and bottom edges. One 800 wide for a control that
    // ends at 900 is not used, and the chart is painted straight onto the DC.
    const bool viaImage = m_pMemImageDC && m_pMemImage && m_pMemImage->width() >= client.right &&
                          m_pMemImage->height() >= client.bottom;
    // The lock is kept through painting and copying only if the image is used, since RecreateMemDC
    // could delete it in between.
    if (!viaImage) Unlock();
    PaintContents(viaImage ? m_pMemImageDC : dc);
    if (viaImage) {
      dc->BitBlt(client.left, client.top, client.Width(), client.Height(), m_pMemImageDC, client.left, client.top,
                 SRCCOPY);
      Unlock();
    }
  }
  // The selection, hover, cross and frame go onto the target DC and not into the image, so a
  // cached image can be copied again without old marks in it.
  DrawSelObj(dc, 0x10001);
  if (!noOverlay) {
    DrawHoverObj(dc);
    DrawDataMark(dc, 1);
    DrawDataMark(dc, 0);
  }
  DrawFrame(dc);
}

// Paints from back to front, so the order of the steps decides what covers what. The scales and
// the visible range must have been calculated before.
void CCtrlLayout::PaintContents(CDC* dc) {
  FillBack(dc);
  _ST_DRAW_PARAM p;
  FillParam(p, dc);
  // a: the time axis strip.
  if (m_pAxisX && !m_arrPanel.IsEmpty()) {
    const CRect strip = m_panelX.m_rcPanel;
    if (strip.Height() > 0) m_pAxisX->Draw(m_pWnd, dc, strip, m_nStart, m_nCount, m_nIdxOffset, 0);
  }
  // b: every panel's value axes.
  for (CCLPanel* panel : m_arrPanel) panel->DrawAxes(&p);
  // c: day base lines over the whole area.
  CDrawObj* price = m_pWnd ? m_pWnd->GetPriceObj() : nullptr;
  _ST_DODPRICE* info = nullptr;
  if ((m_nAxisXKind == 0 || m_nAxisXKind == 1) && m_pCfg->m_bTMDayBL && price && price->GetPriceInfo(&info) && info &&
      info->nTimeType >= 0 && info->nTimeType <= 2 && GetPanelIndex(price) >= 0) {
    CRect area = ChartArea();
    // A separate param keeps the price object, style and area set for this step out of "p", which
    // the later steps go on using.
    _ST_DRAW_PARAM day;
    FillParam(day, dc);
    day.pRect = &area;
    day.pObj = price;
    day.nKind = 0;
    day.nStyle = 8;
    day.pAxisY = price->GetAxisY();
    GDF_Draw(&day);
  }
  // d: last values on the axes.
  if (m_pCfg->m_bLVYAxis)
    for (CCLPanel* panel : m_arrPanel) panel->DrawLastValues(&p);
  // e: the charts in four passes.
  const struct {
    unsigned flags;
    int pass;
  } passes[] = {{0, 0}, {0, 1}, {DPF_LATE, 0}, {DPF_COMMENTS, 0}};
  // A pass goes through all the panels before the next begins: the two normal runs, then the price
  // levels, then the comments on top.
  for (const auto& pass : passes) {
    p.nFlags = pass.flags;
    for (CCLPanel* panel : m_arrPanel) panel->DrawChart(&p, pass.pass);
  }
  // f: order and position markers.
  DrawTradeMarks(dc);
}

// Takes the markers straight from the price object's two lists, not from the unit tree, and draws
// those with show state 0, which the normal passes leave out.
void CCtrlLayout::DrawTradeMarks(CDC* dc) {
  if (!dc || !m_pCfg || !m_pCfg->m_sys.useIconMode || !m_pWnd) return;
  auto* price = dynamic_cast<CDOPriceBar*>(m_pWnd->GetPriceObj());
  // A price object in a hidden panel has index -1 and so no panel; its markers are not drawn.
  CCLPanel* panel = price ? GetPanel(GetPanelIndex(price)) : nullptr;
  if (!panel || !panel->GetChart()) return;
  CRect area = panel->GetChart()->m_rcChart;
  _ST_DRAW_PARAM p;
  FillParam(p, dc);
  p.pRect = &area;
  p.nFlags = DPF_MARKERS;
  p.bIconPass = 1;
  p.ptIcon = CPoint(0, 0);
  for (auto* list : {&price->OrderList(), &price->PositList()})
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
      CDrawObj* marker = (*list)[i];
      if (!marker || marker->GetShowState() != 0) continue;
      p.pObj = marker;
      p.nKind = KindOf(marker);
      p.nStyle = marker->GetDrawStyle();
      p.pAxisY = marker->GetAxisY();
      GDF_Draw(&p);
    }
}

// Turns the point into a bar position and back into pixels, so that the cross snaps to the bar's
// whole column from x0 up to, but not including, x1.
void CCtrlLayout::DrawDataMark(CDC* dc, int labels) {
  if (!dc || !m_pWnd || m_arrPanel.IsEmpty() || !m_pCfg) return;
  POINT pt{};
  if (!m_pWnd->GetCrossPoint(&pt)) return;
  auto* axis = dynamic_cast<CAxisUnitX*>(m_pAxisX);
  CCLChart* chart = m_arrPanel[0]->GetChart();
  if (!axis || !chart) return;
  int pos = 0, x0 = 0, x1 = 0;
  axis->GetPos2Index(m_pWnd, m_nStart, chart->m_rcChart.left, pt.x, pos, 0, 0);
  axis->GetIndex2Pixel(m_pWnd, m_nStart, chart->m_rcChart.left, pos, x0, x1);
  if (labels) {
    // The label is centred on the column: edges 100 and 108 give 103.
    DrawCrossLabels(dc, CPoint(pt), pos, (x0 + x1 - 1) / 2);
    return;
  }
  const CRect area = ChartArea();
  CPen pen(PS_DOT, 1, m_pCfg->m_penRuller.clr);
  CPen* old = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRgn clip;
  clip.CreateRectRgnIndirect(&area);
  dc->SelectClipRgn(&clip);
  // The lines start 100 pixels outside the area and the clip region cuts them off. The horizontal
  // one comes in two pieces, from the left to x0 and from the right to x1, and leaves the column
  // free.
  dc->MoveTo(area.left - 100, pt.y);
  dc->LineTo(x0, pt.y);
  dc->MoveTo(area.right + 100, pt.y);
  dc->LineTo(x1, pt.y);
  dc->MoveTo(x0, area.top - 100);
  dc->LineTo(x0, area.bottom + 100);
  dc->MoveTo(x1 - 1, area.top - 100);
  dc->LineTo(x1 - 1, area.bottom + 100);
  dc->SelectClipRgn(nullptr);
  dc->SetBkMode(oldMode);
  dc->SelectObject(old);
}

void CCtrlLayout::DrawCrossLabels(CDC* dc, CPoint pt, int pos, int x) {
  CFont* font = m_pWnd->GetSysFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  _ST_DRAW_PARAM p;
  FillParam(p, nullptr);
  p.pDC = dc;
  p.ptMouse = pt;
  p.nCrossIdx = pos;
  p.nCrossX = x;
  // The value boxes of the first panel whose axis strips the point's row
  // crosses, then the time-axis box.
  for (CCLPanel* panel : m_arrPanel) {
    int drew = 0;
    for (int side = 0; side < 2; ++side) {
      CCLAxis* link = panel->GetAxis(side);
      if (!link || !link->m_pAxis || link->m_rcAxis.IsRectEmpty()) continue;
      // The bottom row is not part of the strip, so a point on the border of two panels belongs to
      // the lower one only.
      if (pt.y < link->m_rcAxis.top || pt.y >= link->m_rcAxis.bottom) continue;
      CRect strip = link->m_rcAxis;
      p.pRect = &strip;
      p.nCrossOpt = side;
      p.nOffsetY = panel->m_nOffsetY;
      drew |= link->m_pAxis->DrawCross(&p);
    }
    // Both sides of a panel may draw their box, but no further panel is tried after one has drawn.
    if (drew) break;
  }
  const CRect chart = m_arrPanel[0]->GetChart()->m_rcChart;
  const CRect strip = m_panelX.m_rcPanel;
  if (!strip.IsRectEmpty()) {
    CCLChart* own = m_panelX.GetChart();
    CAxisUnit* axisX = own && own->m_pAxisX ? own->m_pAxisX : m_pAxisX;
    // Across the charts' width: the time strip's values are measured from
    // the charts' left edge.
    CRect rect(chart.left, strip.top, chart.right, strip.bottom);
    p.pRect = &rect;
    p.nOffsetY = 0;
    if (axisX) axisX->DrawCross(&p);
  }
  p.pRect = nullptr;
  if (oldFont) dc->SelectObject(oldFont);
}

// A pen style below 0 means no axis lines, and a weight below 1 is drawn as 1.
void CCtrlLayout::DrawFrame(CDC* dc) {
  if (!dc || !m_pCfg) return;
  const CCtrlCfg& c = *m_pCfg;
  const CRect ctrl = c.m_rcCtrl;
  CPen axisPen(c.m_penAxisUser.style < 0 ? PS_NULL : c.m_penAxisUser.style, std::max(c.m_penAxisUser.weight, 1),
               c.m_penAxisUser.clr);
  CPen* old = dc->SelectObject(&axisPen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  auto shown = [](const _ST_CFG_AXIS& a) { return a.nvalid && a.nshow; };
  if (c.m_bShowBorder && c.m_penBorder.style >= 0) {
    CPen border(c.m_penBorder.style, std::max(c.m_penBorder.weight, 1), c.m_penBorder.clr);
    dc->SelectObject(&border);
    for (CCLPanel* panel : m_arrPanel) {
      dc->MoveTo(ctrl.left, panel->m_rcPanel.bottom);
      dc->LineTo(ctrl.right, panel->m_rcPanel.bottom);
    }
    // The border pen dies at the end of this block, so the axis pen has to be back in the DC
    // before that.
    dc->SelectObject(&axisPen);
  }
  if (shown(c.m_axisUserX) && c.m_penBorder.style >= 0) {
    const int y = ctrl.bottom - c.GetXHeight();
    dc->MoveTo(ctrl.left, y);
    dc->LineTo(ctrl.right, y);
  }
  if (shown(c.m_axisUserLY)) {
    dc->MoveTo(c.m_axisUserLY.npixel, ctrl.top);
    dc->LineTo(c.m_axisUserLY.npixel, ctrl.bottom);
  }
  if (shown(c.m_axisUserRY)) {
    dc->MoveTo(ctrl.right - c.m_axisUserRY.npixel, ctrl.top);
    dc->LineTo(ctrl.right - c.m_axisUserRY.npixel, ctrl.bottom);
  }
  if (m_nToolType == 1) {
    const CRect area = ChartArea();
    CPen inverse(PS_SOLID, 1, ~c.m_clrBackground & 0xFFFFFF);
    dc->SelectObject(&inverse);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo(area.left + 1, m_ptMouse.y);
    dc->LineTo(area.right - 1, m_ptMouse.y);
    dc->MoveTo(m_ptMouse.x, area.top + 1);
    dc->LineTo(m_ptMouse.x, area.bottom - 1);
    dc->SetROP2(oldRop);
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(old);
}

// Must follow a change of the window size, because Draw ignores an image that is too small. The DC
// goes before the image it is attached to.
void CCtrlLayout::RecreateMemDC() {
  Lock();
  delete m_pMemImageDC;
  m_pMemImageDC = nullptr;
  delete m_pMemImage;
  m_pMemImage = nullptr;
  Unlock();
  if (m_pWnd && m_pWnd->m_hWnd) {
    CRect client;
    m_pWnd->GetClientRect(&client);
    // A window too large for an image is painted without one.
    constexpr long long kMaxPixels = 64ll * 1024 * 1024;
    // The pixels are multiplied as 64-bit numbers, since a very large window would overflow an
    // int. A window of 8192 by 8192 is exactly at the limit and still gets an image.
    if (client.Width() > 0 && client.Height() > 0 &&
        static_cast<long long>(client.Width()) * client.Height() <= kMaxPixels) {
      Lock();
      m_pMemImage = new QImage(client.Width(), client.Height(), QImage::Format_RGB32);
      // If the memory for the image could not be had, both pointers stay null and Draw paints
      // directly.
      if (m_pMemImage->isNull()) {
        delete m_pMemImage;
        m_pMemImage = nullptr;
      } else {
        m_pMemImage->fill(Qt::white);
        m_pMemImageDC = new CDC;
        m_pMemImageDC->AttachImage(m_pMemImage);
      }
      Unlock();
    }
    m_pWnd->RequestRedraw(0);
  }
}

CDC* CCtrlLayout::GetMemDC() const { return m_pMemImageDC; }

// ---- CCLNormal

int CCLNormal::CalcAxisX(int* start, int* count, int mode) {
  if (!m_pCfg) return 0;
  const CRect ctrl = m_pCfg->m_rcCtrl;
  if (ctrl.Width() <= 0 && ctrl.Height() <= 0) return 0;
  if (m_nDataSize < 0) m_nDataSize = 0;
  if (m_nAxisXKind != 0 && m_nAxisXKind != 1) {
    if (!m_pAxisX) SetAxisXKindRaw(m_nAxisXKind);
  }
  if (!m_pAxisX) SetAxisXKindRaw(0);
  if (!m_pAxisX) return 0;
  const CRect area = ChartArea();
  m_nPlotWidth = std::max(area.Width(), 0);
  // A side chart in any panel leaves the bars the left half.
  if (!m_pCfg->m_bM1POverlay)
    for (CCLPanel* panel : m_arrPanel)
      if (panel->GetChart() && panel->GetChart()->m_pSubChart) {
        // One side chart is enough to halve the width for all panels, as they share one time axis:
        // 900 pixels leave 450 for the bars.
        m_nPlotWidth = static_cast<int>(0.5 * m_nPlotWidth);
        break;
      }
  m_pAxisX->m_nDiffSize = m_pCfg->GetWDiffSize(m_nPlotWidth);
  m_pAxisX->m_scale.dMin = 0;
  // The number of positions, not the last one: 5 + 200 + 5 gives 210, one more than m_nScrollMax
  // for the same data.
  m_pAxisX->m_scale.dMax = BSize() + m_nDataSize + m_nExtraPos;
  // The whole-data axis maps every position into the strip.
  m_pAxisX->m_scale.dMin2 = 0;
  m_pAxisX->m_scale.dMax2 = m_pAxisX->m_scale.dMax;
  // Kind 2 shows a configured number of bars; for the other kinds the axis works out how many fit
  // from the bar width and the gap.
  if (m_nAxisXKind == 2) {
    m_nCount = m_pCfg->m_nZoomDef;
    if (m_nCount <= 0) return 0;
  } else {
    m_nCount = m_pAxisX->CalcAxisInfoEx(m_pWnd, m_nPlotWidth, m_pCfg->m_nBarSpan, m_pCfg->m_nBarGap, m_nDataSize,
                                        m_nExtraPos);
  }
  // Needs m_nCount from above and sets m_nStart, which the volume columns below depend on.
  const int result = CalcViewRange(start, count, mode);
  if (auto* vol = dynamic_cast<CAxisUnitXVol*>(m_pAxisX)) PlaceVolumeColumns(vol);
  return result;
}

// Adds up the volume of all bars and of the visible ones, from which the volume axis sets its
// columns. Without a price object both sums are 0.
void CCLNormal::PlaceVolumeColumns(CAxisUnitXVol* axis) {
  auto* price = m_pWnd ? dynamic_cast<CDOPriceBar*>(m_pWnd->GetPriceObj()) : nullptr;
  double visible = 0, total = 0;
  const int n = price ? price->GetDataSize() : 0;
  int first = 0, offset = 0, aux = 0;
  GetIndexInfo(&first, &offset, &aux);
  first = m_nStart;
  for (int i = 0; i < n; ++i) {
    const double v = price->Bar(i) ? price->Bar(i)->dValue[PRICE_VOLUME] : 0;
    total += v;
    if (i >= first + offset && i < first + offset + m_nCount) visible += v;
  }
  const int gap = m_pCfg->m_nBarGap;
  // A row of columns has one gap more than it has columns: 50 of them with a gap of 2 take 102
  // pixels off the plot width.
  axis->CalcAxisInfoVol(m_pWnd, m_nPlotWidth - gap * (m_nCount + 1), offset, gap, m_nExtraPos, visible, total,
                        first, m_nCount);
}

int CCLNormal::ScrollCmd(int cmd, int value) { return TimeScrollCmd(cmd, value); }

// Steps of 1 and 5 and absolute positions (the time layouts and the column
// charts).
int CCtrlLayout::TimeScrollCmd(int cmd, int value) {
  int pos = m_nScrollPos;
  switch (cmd) {
    case 0: pos -= 1; break;
    case 1: pos += 1; break;
    case 2: pos -= 5; break;
    case 3: pos += 5; break;
    case 4:
      // Commands 4 and 5 go to the same kind of absolute position but clear or set m_bTrackLast,
      // which CalcViewRange reads before it jumps to the newest bars. The flag changes even if the
      // position does not and 0 is returned.
      pos = value;
      m_bTrackLast = 0;
      break;
    case 5:
      pos = value;
      m_bTrackLast = 1;
      break;
    default: break;
  }
  if (pos == m_nScrollPos) return 0;
  return MoveTo(pos);
}

// Start and scroll position move together. The end moves by the same number of bars but not past
// the last one.
int CCtrlLayout::MoveTo(int pos) {
  pos = Clamp(pos);
  const int moved = pos - m_nStart;
  m_nEnd = std::min(m_nEnd + moved, m_nDataSize - 1);
  m_nStart = m_nScrollPos = pos;
  if (m_pWnd) m_pWnd->SetScrollPos(pos);
  return 1;
}

int CCtrlLayout::ScrollBy(int keyFlags, int delta) {
  if (!m_pCfg) return 0;
  const _ST_CFG_SYSTEM& s = m_pCfg->m_sys;
  // If both flag bits are set, 4 wins over 8.
  const int step = (keyFlags & 4) ? s.wheelspeedH : (keyFlags & 8) ? s.wheelspeedM : s.wheelspeedN;
  // Computed in 64 bits and cut to half the int range, so that a large delta times the step cannot
  // overflow here or in the subtraction in MoveTo. From position 100, a delta of -1 with step 3
  // asks for 97.
  const long long target = static_cast<long long>(m_nScrollPos) + static_cast<long long>(delta) * step;
  const int pos = static_cast<int>(std::clamp<long long>(target, INT_MIN / 2, INT_MAX / 2));
  if (pos == m_nScrollPos) return 0;
  return MoveTo(pos);
}

// ---- CHitTestDC

CHitTestDC::CHitTestDC(CDC* target, const CPoint& point, int margin) : m_pTargetDC(target) {
  // The limit of 3 fits the 7 by 7 bitmap: for a point at x 100 a margin of 3 covers 97 to 103.
  const int half = std::clamp(margin, 0, 3);
  m_rcArea = CRect(point.x - half, point.y - half, point.x + half + 1, point.y + half + 1);
  m_rcArea = CRect(m_rcArea.left, m_rcArea.top, m_rcArea.left + 7, m_rcArea.top + 7);
  m_pImage = new QImage(7, 7, QImage::Format_RGB32);
  m_nBytes = static_cast<int>(m_pImage->sizeInBytes());
  m_pPattern = new unsigned char[static_cast<size_t>(m_nBytes)];
  m_pReadBack = new unsigned char[static_cast<size_t>(m_nBytes)];
  // The bitmap starts out filled with a known byte. IsHit compares against the same pattern, so
  // whatever is drawn into the square shows up as a difference.
  std::memset(m_pPattern, 0xAA, static_cast<size_t>(m_nBytes));
  std::memcpy(m_pImage->bits(), m_pPattern, static_cast<size_t>(m_nBytes));
  AttachImage(m_pImage);
  // Drawing coordinates stay the window's: the bitmap shows the square
  // around the point.
  SetWindowOrg(m_rcArea.left, m_rcArea.top);
}

CHitTestDC::~CHitTestDC() {
  // The DC part of this object is destroyed after this body, so it must let go of the image before
  // the image is deleted.
  AttachImage(nullptr);
  delete m_pImage;
  delete[] m_pPattern;
  delete[] m_pReadBack;
}

// Reports whether drawing since construction has changed a pixel in the square. Nothing is reset,
// so each object tested needs its own CHitTestDC.
int CHitTestDC::IsHit() {
  // Read back through the DC, which finishes any drawing still pending.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const COLORREF c = GetPixel(m_rcArea.left + x, m_rcArea.top + y);
      // The colours are stored as blue, green, red, the byte order of the image in memory. The
      // fourth byte carries no colour and is set to the pattern value, so that it cannot count as
      // a difference.
      unsigned char* px = m_pReadBack + static_cast<ptrdiff_t>(m_pImage->bytesPerLine()) * y + x * 4;
      px[0] = GetBValue(c);
      px[1] = GetGValue(c);
      px[2] = GetRValue(c);
      px[3] = 0xAA;
    }
  return std::memcmp(m_pReadBack, m_pPattern, static_cast<size_t>(m_nBytes)) != 0 ? 1 : 0;
}
