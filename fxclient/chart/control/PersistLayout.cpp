// Reading the layout's save text back: the value axes with the links they
// wait for, the panels with the units they wait for, and the binding of
// each object the chart places afterwards to its loaded unit and axis.
#include <strings.h>

#include <string>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DrawObj.h"
#include "GateWnd.h"
#include "PriceBar.h"
#include "SFService.h"
#include "SaveText.h"
#include "XmlPack.h"

namespace {

// A null node simply does not match, so callers can test a node they have not checked.
bool TagIsNoCase(const CXmlNode* node, const char* tag) {
  return node && strcasecmp(node->GetTagName().c_str(), tag) == 0;
}

// The kind sits in the upper 16 bits of the type: 0x00010002 gives 1. The unsigned cast keeps a
// type with the top bit set from shifting down to a negative kind.
int ObjKind(const CDrawObj* obj) { return static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16); }

// The matching word of a placed object: its store index | its kind << 16;
// -1 for objects the store does not index.
int LoadKeyOf(CGateWnd* gate, CDrawObj* obj, int* index) {
  CCtrlBuffer* store = gate ? gate->GetBuffer() : nullptr;
  if (!store || !obj) return -1;
  const int kind = ObjKind(obj);
  // Other kinds have no store index to match by, so such objects cannot be bound to a loaded unit.
  if (kind != 0 && kind != 1) return -1;
  *index = store->GetIndex(kind, obj, 1);
  // An index above 0xFFFF would spill into the kind bits and match the wrong unit.
  if (*index < 0 || *index > 0xFFFF) return -1;
  // Index 3 of kind 1 gives 0x10003; BindObj takes the same word apart again.
  return *index | kind << 16;
}

// Forgets the kept sections of a unit list and everything below it.
void DropPendingOf(CCLChartUnit* first) {
  // Siblings are walked in a loop and only children recurse, so the depth follows the nesting of
  // the units and not the length of a list.
  for (CCLChartUnit* u = first; u; u = u->m_pNext) {
    u->m_pPending = nullptr;
    if (u->m_pChild) DropPendingOf(u->m_pChild);
  }
}

// Covers the chart and the chain of sub-charts behind it; a chart without a root has nothing to
// forget.
void DropPendingOf(CCLChart* chart) {
  for (; chart; chart = chart->m_pSubChart)
    if (chart->m_pRoot) DropPendingOf(chart->m_pRoot);
}

}  // namespace

// ---- the store's non-time series

int CCtrlBuffer::ReadSeriesType(const std::string& text) {
  // Accepts a decode word or a hexadecimal number: "_CANDLE" gives 1 through the decode table, and
  // an empty text gives -1. The length test matters for a lone "_", which SF_GetDecodeInfo would
  // pass to atoi and report as a valid 0.
  int kind = -1;
  if (!text.empty() && text[0] == '_') return text.size() >= 2 && SF_GetDecodeInfo(text.c_str(), kind) ? kind : -1;
  kind = GetHexVal(text, -1);
  return kind >= 0 ? kind : -1;
}

// The old non-time series go first, so a null node or a version of 2 or less leaves the list
// empty. A SERIES element with an unusable type or id is skipped without stopping the rest.
int CCtrlBuffer::LoadNTSeries(CXmlNode* node) {
  ClearNT(1);
  if (!node) return 0;
  int version = 0;
  GetTransData(version, node->GetParam("version"));
  if (version <= 2) return 0;
  for (CXmlNode* child = node->GetChildNode(); child; child = child->GetNextNode()) {
    if (!TagIsNoCase(child, "SERIES")) continue;
    const int kind = ReadSeriesType(child->GetParam("type"));
    if (kind < 0) continue;
    const int extraId = GetHexVal(child->GetParam("extra-id"), -1);
    if (extraId < 0) continue;
    // The saved element itself is passed on, so the engine gets it in place of the element
    // registered for this series. A null result is not added.
    if (CDrawObj* series = SF_GetSeriesEx(kind, extraId, child->GetParam("name").c_str(), child))
      m_arrNTSeries.Add(series);
  }
  return 1;
}

// ---- units

void CCLChartUnit::LoadPending() {
  // The node is taken and cleared first, so the kept sections are applied at most once. Without an
  // object they are dropped. Nested CUNIT nodes among them are passed over because LoadUnits has
  // already made units of them.
  auto* node = static_cast<CXmlNode*>(m_pPending);
  m_pPending = nullptr;
  if (!m_pObj) return;
  for (; node; node = node->GetNextNode()) {
    if (TagIsNoCase(node, "DOBJ"))
      m_pObj->LoadUserData(node);
    else if (TagIsNoCase(node, "LSINFO"))
      LoadLSInfo(node);
  }
}

// Finds the unit waiting for this object and binds it, or returns the unit that already holds it.
// Null means no unit in this list or below it fits.
CCLChartUnit* CCLChartUnit::BindObj(int index, CDrawObj* obj) {
  if (!obj) return nullptr;
  const int kind = ObjKind(obj);
  // This unit and its following siblings first, then the subtrees, each
  // walked without recursing along a sibling list.
  for (CCLChartUnit* u = this; u; u = u->m_pNext) {
    // -1 means the unit waits for nothing, so it can match only by the object it holds.
    if (u->m_nLoadKey == -1) {
      if (u->m_pObj == obj) return u;
      continue;
    }
    // Kind and index must both agree: key 0x10003 waits for index 3 of kind 1 and ignores index 3
    // of kind 0.
    if ((u->m_nLoadKey >> 16) != kind || (u->m_nLoadKey & 0xFFFF) != index) continue;
    // The object must be in place before LoadPending, which discards the sections of a unit
    // without one. Clearing the key makes later calls match by pointer, so another object that
    // gets the same index cannot claim this unit.
    if (!u->m_pObj) u->SetObj(obj);
    u->m_nLoadKey = -1;
    if (u->m_pPending) u->LoadPending();
    return u;
  }
  for (CCLChartUnit* u = this; u; u = u->m_pNext)
    if (u->m_pChild)
      if (CCLChartUnit* found = u->m_pChild->BindObj(index, obj)) return found;
  return nullptr;
}

// ---- charts

void CCLChart::Load(CXmlNode* node) {
  if (node) LoadUnits(nullptr, node->GetChildNode());
}

// Builds the unit tree from the CUNIT nodes, under the root when no parent is given. The loop ends
// at the first sibling with another tag, so units are read only as long as they lead the list.
// Objects are not attached here; BindObj does that as they are placed.
void CCLChart::LoadUnits(CCLChartUnit* parent, CXmlNode* node) {
  CCLChartUnit* into = parent ? parent : Root();
  for (; node && node->GetTagName() == "CUNIT"; node = node->GetNextNode()) {
    CCLChartUnit* unit = SF_CreateChartUnit(m_pWnd, 0);
    if (!unit) return;
    // Without a saved index the unit keeps -1 and waits for no object.
    int key = -1;
    GetTransData(key, node->GetParam("doIdx"));
    unit->m_nLoadKey = key;
    // Points into the parsed text. CCtrlLayout::DropPending has to clear it before that text is
    // replaced.
    unit->m_pPending = node->GetChildNode();
    into->AddChild(unit);
    LoadUnits(unit, node->GetChildNode());
  }
}

// The search starts below the root, which is the container LoadUnits fills and holds no load key
// from the file.
CCLChartUnit* CCLChart::BindObj(int index, CDrawObj* obj) {
  if (IsEmpty() || !m_pRoot->m_pChild) return nullptr;
  return m_pRoot->m_pChild->BindObj(index, obj);
}

// ---- panels

int CCLPanel::Load(CXmlNode* node, int version, const CCtrlLayout& layout) {
  // The return value is the hide flag, not a success code; the layout sorts the panel into its
  // visible or hidden list by it.
  if (!node) return m_bHide;
  GetTransData(m_bHide, node->GetParam("hide"));
  GetTransData(m_dRatio, node->GetParam("ratio"));
  Init(m_pWnd, 1);
  if (m_pChart) m_pChart->Load(node->GetChildNode());
  // Version 0 names a side's axis by its position in the axis list, version 2 and later by its
  // saved id. Version 1 does not come this far, as CCtrlLayout::Load returns before reading
  // panels.
  if (version == 0) {
    for (int side = 0; side < 2; ++side) {
      int index = -1;
      GetTransData(index, node->GetParam(side == 0 ? "y_0" : "y_1"));
      SetAxis(side, layout.GetAxisYAt(index));
    }
  } else if (version >= 2) {
    // An empty right id means both sides share the left axis: y_0 "A" with no y_1 puts A on both.
    const std::string left = node->GetParam("y_0"), right = node->GetParam("y_1");
    CAxisUnit* leftAxis = left.empty() ? nullptr : layout.FindAxisYByID(left);
    SetAxis(0, leftAxis);
    SetAxis(1, right.empty() ? leftAxis : layout.FindAxisYByID(right));
  }
  return m_bHide;
}

CCLChartUnit* CCLPanel::BindObj(int index, CDrawObj* obj) {
  if (!m_pChart) return nullptr;
  // The sub-chart gets the first chance, so an object that would fit both is bound there.
  if (m_pChart->m_pSubChart)
    if (CCLChartUnit* unit = m_pChart->m_pSubChart->BindObj(index, obj)) return unit;
  return m_pChart->BindObj(index, obj);
}

// ---- the layout

CAxisUnit* CCtrlLayout::FindAxisYByID(const std::string& id) const {
  for (CAxisUnit* axis : m_arrAxisY)
    if (axis && axis->CompareLoadedID(id)) return axis;
  return nullptr;
}

// The layout owns its panels, axes and object list and deletes them here. The temporary object and
// the selection are ended first, while what they may refer to still exists. The arrays hold
// dangling pointers until they are emptied just below.
void CCtrlLayout::ClearContents() {
  EndTempObj(0);
  ResetSel(0);
  m_sel.Reset();
  for (CCLPanel* panel : m_arrPanel) delete panel;
  for (CCLPanel* panel : m_arrHidePanel) delete panel;
  for (CAxisUnit* axis : m_arrAxisY) delete axis;
  m_arrPanel.RemoveAll();
  m_arrHidePanel.RemoveAll();
  m_arrAxisY.RemoveAll();
  delete m_pObjList;
  m_pObjList = nullptr;
  m_nDataSize = 0;
  m_bLoaded = 0;
  m_bViewInit = 0;
  m_bChanged = 1;
}

// Rebuilds axes and panels without objects; BindLoaded attaches each object later. The loaded mark
// is set even if the node is refused, and a version above saveLoadVersion returns 0.
int CCtrlLayout::Load(CXmlNode* chartInfo, int* axisXKind) {
  m_bLoaded = 1;
  if (axisXKind) *axisXKind = 0;
  if (!TagIsNoCase(chartInfo, "CHARTINFO") || !chartInfo->GetChildNode()) return 0;
  int version = 0;
  GetTransData(version, chartInfo->GetParam("version"));
  if (!m_pCfg || version > m_pCfg->m_sys.saveLoadVersion) return 0;
  // The old form keeps its series per panel; the series bring themselves
  // back through the settings' series node.
  if (version == 1) return 1;
  // Sections are handled in file order. AXIS has to come before LAYOUT, because the panels look up
  // their axes in m_arrAxisY while they load.
  for (CXmlNode* child = chartInfo->GetChildNode(); child; child = child->GetNextNode()) {
    if (TagIsNoCase(child, "AXIS")) {
      for (CXmlNode* unitNode = child->GetChildNode(); unitNode; unitNode = unitNode->GetNextNode()) {
        // An axis without child nodes has no link an object could be matched by, so it is not
        // created.
        if (!TagIsNoCase(unitNode, "AUNIT") || !unitNode->GetChildNode()) continue;
        CAxisUnit* axis = SF_CreateAxisY(0);
        if (!axis) continue;
        axis->SetLoadedID(unitNode->GetParam("didx"));
        GetTransData(axis->m_scale.dMax2, unitNode->GetParam("dMaxS"));
        GetTransData(axis->m_scale.dMin2, unitNode->GetParam("dMinS"));
        // The links are kept as numbers until BindLoaded offers each axis the word of a placed
        // object.
        for (CXmlNode* link = unitNode->GetChildNode(); link; link = link->GetNextNode())
          if (TagIsNoCase(link, "ALINK")) axis->m_arrLinkIdx.Add(GetHexVal(link->GetParam("doIdx"), -1));
        m_arrAxisY.Add(axis);
      }
    } else if (child->GetTagName() == "LAYOUT") {
      if (axisXKind) GetTransData(*axisXKind, child->GetParam("key"));
      for (CXmlNode* panelNode = child->GetChildNode(); panelNode; panelNode = panelNode->GetNextNode()) {
        if (panelNode->GetTagName() != "PANEL") continue;
        CCLPanel* panel = SF_CreatePanelMain(m_pWnd, version);
        if (!panel) continue;
        if (panel->Load(panelNode, version, *this))
          m_arrHidePanel.Add(panel);
        else
          m_arrPanel.Add(panel);
      }
    }
  }
  m_bChanged = 1;
  return 1;
}

// Must run while the parsed text is still there to be replaced, since units hold raw pointers into
// it. Hidden panels count too.
void CCtrlLayout::DropPending() {
  for (CCLPanel* panel : m_arrPanel) DropPendingOf(panel->GetChart());
  for (CCLPanel* panel : m_arrHidePanel) DropPendingOf(panel->GetChart());
}

// Returns the panel that took the object, or null when the loaded layout has no place for it and
// the caller must place it otherwise. Visible panels are asked before hidden ones.
CCLPanel* CCtrlLayout::BindLoaded(CDrawObj* obj) {
  int index = -1;
  const int key = LoadKeyOf(m_pWnd, obj, &index);
  if (key < 0) return nullptr;
  CCLPanel* panel = nullptr;
  for (CCLPanel* p : m_arrPanel)
    if (p->BindObj(index, obj)) {
      panel = p;
      break;
    }
  if (!panel)
    for (CCLPanel* p : m_arrHidePanel)
      if (p->BindObj(index, obj)) {
        panel = p;
        break;
      }
  if (!panel) return nullptr;
  // The object takes the loaded axis waiting for it, else the axis of the
  // panel's sides, else one of its own that the empty sides show.
  CAxisUnit* axis = nullptr;
  // Axes without open links are passed over, and the loop stops at the first one that matches.
  for (INT_PTR i = 0; !axis && i < m_arrAxisY.GetSize(); ++i)
    if (m_arrAxisY[i] && !m_arrAxisY[i]->m_arrLinkIdx.IsEmpty()) axis = m_arrAxisY[i]->CheckMatchLoad(key, obj, 1);
  // Side 1 is tried before side 0, so the right axis wins when both sides have one.
  for (int side = 1; !axis && side >= 0; --side)
    if (panel->GetAxis(side)) axis = panel->GetAxis(side)->m_pAxis;
  if (axis) {
    // The check avoids listing an object twice on an axis that already holds it.
    if (!axis->IsDrawObj(obj)) axis->AddDO(obj);
    obj->SetAxisY(axis);
  } else {
    axis = NewAxisY(obj);
  }
  // Fills only sides that still lack an axis; sides set by the loaded panel stay.
  for (int side = 0; side < 2; ++side)
    if (!panel->GetAxis(side) || !panel->GetAxis(side)->m_pAxis) panel->SetAxis(side, axis);
  m_bChanged = 1;
  return panel;
}
