// The chart window's series operations: adding a series to the layout and
// the data engine, removing it, and the fixed and saved user series that
// the history draw creates.
#include <strings.h>

#include "AxisUnit.h"
#include "CtrlBuffer.h"
#include "CtrlCfg.h"
#include "CtrlLayout.h"
#include "DataEng.h"
#include "GateWnd.h"
#include "ObjKinds.h"
#include "SFService.h"
#include "SaveText.h"
#include "Series.h"
#include "XmlPack.h"

namespace {

bool IsTag(const CXmlNode* node, const char* tag) { return node && strcasecmp(node->GetTagName().c_str(), tag) == 0; }

// The sharing mode (low half of the share word) of a series.
int ShareMode(CDrawObj* series) {
  auto* s = dynamic_cast<CDOSeries*>(series);
  return s ? s->GetShareWord() & 0xFFFF : 0;
}

// Puts the series into a visible panel by index, on the panel's axis.
bool PlaceInPanel(CCtrlLayout* layout, int index, CDrawObj* series) {
  CCLPanel* panel = layout->GetPanel(index);
  CCLChart* chart = panel ? panel->GetChart() : nullptr;
  if (!chart) return false;
  chart->AddObj(series, 1);
  CCLAxis* right = panel->GetAxis(1);
  if (right && right->m_pAxis) {
    right->m_pAxis->AddDO(series);
    series->SetAxisY(right->m_pAxis);
  } else {
    CAxisUnit* axis = layout->NewAxisY(series);
    if (!axis) return false;
    panel->SetAxis(0, axis);
    panel->SetAxis(1, axis);
  }
  layout->m_bChanged = 1;
  return true;
}

// With a stored panel the series goes to that visible panel (a panel index
// outside the visible ones refuses it); otherwise sharing modes 1-4 share
// the panel of the price data and 5 and above take a new panel below.
bool PlaceSeriesUnit(CCtrlLayout* layout, CDrawObj* series, int newPanel) {
  if (newPanel) {
    const intptr_t stored = series->ResetUserData();
    if (stored < 0 || stored >= layout->m_arrPanel.GetSize() || !PlaceInPanel(layout, static_cast<int>(stored), series)) {
      layout->m_bChanged = 0;
      return false;
    }
    return true;
  }
  return layout->PlaceObj(ShareMode(series) >= 5 ? 1 : 0, series) != nullptr;
}

bool PlaceSeries(CCtrlLayout* layout, CDrawObj* series, int newPanel) {
  if (!PlaceSeriesUnit(layout, series, newPanel)) return false;
  layout->AddPlotUnits(series);
  return true;
}

// The view the data processors are given: first visible position, data
// size and visible count of the normal layout.
void ViewOf(CCtrlLayout* layout, int& first, int& size, int& count) {
  first = layout ? layout->m_nStart : 0;
  size = layout ? layout->GetDataSize() : 0;
  count = layout ? layout->m_nCount : 0;
}

}  // namespace

// The series' plots as units below the series' own unit.
void CCtrlLayout::AddPlotUnits(CDrawObj* series) {
  auto* s = dynamic_cast<CDOSeries*>(series);
  if (!s) return;
  // A loaded series may sit in a hidden panel.
  for (const auto* panels : {&m_arrPanel, &m_arrHidePanel})
    for (CCLPanel* panel : *panels) {
      CCLChart* chart = panel ? panel->GetChart() : nullptr;
      CCLChartUnit* unit = chart ? chart->FindUnit(series) : nullptr;
      if (!unit) continue;
      for (auto& list : s->m_arrPlot)
        for (CDrawObj* plot : list)
          if (!chart->FindUnit(plot)) AddLSUnit(panel, unit, plot);
      return;
    }
}


CDataEng* CGateWnd::GetDataEng() {
  if (!m_pDataEng) m_pDataEng = new CDataEng(this);
  return m_pDataEng;
}

int CGateWnd::CheckSeriesLayout() {
  if (m_pLayout && m_pLayout->m_nKind == 0) return 1;
  _ST_MSG_EX msg;
  msg.textId = "W-00004";
  msg.captionId = "W-99000";
  msg.text = "You can't apply series at This layout.";
  msg.caption = "Error";
  msg.type = 48;
  msg.owner = m_hWnd;
  SF_CallErrorMsg2(&msg);
  return 0;
}

bool CGateWnd::HoldsSeries(CDrawObj* series) const {
  return series && m_pBuffer && m_pBuffer->GetIndex(1, series, 0) >= 0;
}

void CGateWnd::GetDataRange(int& first, int& size, int& count) const { ViewOf(m_pNormalLayout, first, size, count); }

int CGateWnd::AddSeries(int kind, CDrawObj* series, int newPanel) {
  if (!series) return 0;
  if (kind < 0 || kind > 6 || !m_pLayout || !m_pBuffer) {
    delete series;
    return 0;
  }
  // A series of a price series still to come waits for it in the store.
  if (!m_pBuffer->AddDeferred(kind, series, newPanel)) return 0;
  if (PlaceNewSeries(kind, series, newPanel)) return 1;
  delete series;
  return 0;
}

int CGateWnd::PlaceStoredSeries(int kind, CDrawObj* series, int newPanel) {
  if (!series || kind < 0 || kind > 6 || !m_pLayout || !m_pBuffer || !m_pBuffer->GetPrice(series->GetTargetIndex()))
    return 0;
  return PlaceNewSeries(kind, series, newPanel);
}

bool CGateWnd::PlaceNewSeries(int kind, CDrawObj* series, int newPanel) {
  CCtrlLayout* layout = m_pLayout;
  int start = 0, offset = 0, aux = 0;
  layout->GetIndexInfo(&start, &offset, &aux);
  series->SetOffMinus(offset);
  if (!series->GetDORef()) series->SetDORef(m_pBuffer->GetPrice(series->GetTargetIndex()));
  series->SetRefData(&m_pBuffer->m_arrPrice);
  const bool placed = kind == 6 ? layout->PlaceObjWithTarget(series) != 0
                                : PlaceSeries(layout, series, newPanel);
  if (!placed) {
    layout->RemoveObj(series);
    layout->PurgeAll();
    return false;
  }
  // The first computation over the view; an engine that fails here leaves
  // the series out.
  if (auto* proc = dynamic_cast<IDataProc*>(series)) {
    int first = 0, size = 0, count = 0;
    ViewOf(m_pNormalLayout, first, size, count);
    try {
      proc->ProcData(first, size, count);
    } catch (...) {
      layout->RemoveObj(series);
      layout->PurgeAll();
      return false;
    }
  }
  GetDataEng()->Add(kind, series);
  m_pBuffer->AppendSeries(series);
  layout->CalcDataRange();
  layout->CalcScrollRange();
  Recompute(7, 1, 1);
  return true;
}

void CGateWnd::RemoveSeries(CDrawObj* series) {
  if (!series) return;
  if (m_pDataEng) m_pDataEng->RemoveAll(series);
  for (CCtrlLayout* layout : {m_pNormalLayout, m_pLayout}) {
    if (!layout) continue;
    layout->RemoveObj(series);
    layout->PurgeAll();
    if (layout == m_pLayout && m_pNormalLayout == m_pLayout) break;
  }
  if (m_pBuffer) m_pBuffer->RemoveObj(1, series);
  if (m_pLayout) {
    m_pLayout->CalcDataRange();
    m_pLayout->CalcScrollRange();
  }
}

void CGateWnd::RelayoutSeries(CDrawObj* series) {
  if (!series || !m_pLayout) return;
  m_pLayout->RemoveObj(series);
  m_pLayout->PurgeAll();
  PlaceSeries(m_pLayout, series, 0);
}

void CGateWnd::LoadFixSeries() {
  if (!m_pCfg || !m_pBuffer) return;
  CXmlNode* root = m_pCfg->GetFixSeries();
  CDrawObj* previous = nullptr;
  for (CXmlNode* node = root ? root->GetChildNode() : nullptr; node; node = node->GetNextNode()) {
    if (!IsTag(node, "SERIES")) continue;
    int type = -1, extraId = -1;
    GetTransData(type, node->GetParam("type"));
    GetTransData(extraId, node->GetParam("extra-id"));
    if (type < 0 || extraId < 0) continue;
    CDrawObj* series = SF_GetSeriesEx(type, extraId, node->GetParam("name").c_str(), node);
    if (!series) continue;
    // The store owns every fixed series; they are not chained into one
    // another, which would make a series own the next one as well.
    m_pBuffer->MarkFixed(series);
    m_pBuffer->AppendSeries(series);
    previous = series;
  }
  if (previous) m_pBuffer->SetFixedHead(root, previous);
  m_pCfg->ResetFixSeries();
}

void CGateWnd::LoadUserSeries() {
  if (!m_pCfg || !m_pBuffer) return;
  CXmlNode* root = m_pCfg->GetUserSeries();
  if (!root) return;
  auto make = [&](CXmlNode* node, int panel) {
    int extraId = -1;
    const int type = CCtrlBuffer::ReadSeriesType(node->GetParam("type"));
    if (type < 0) return;
    GetTransData(extraId, node->GetParam("extra-id"));
    if (extraId < 0) return;
    CDrawObj* series = SF_GetSeriesEx(type, extraId, node->GetParam("name").c_str(), node);
    if (!series) return;
    if (panel >= 0) series->SetUserData(static_cast<intptr_t>(panel));
    m_pBuffer->AppendSeries(series);
  };
  if (root->GetParam("version") == "1") {
    for (CXmlNode* target = root->GetChildNode(); target; target = target->GetNextNode()) {
      if (!IsTag(target, "TARGETPANEL")) continue;
      int panel = -1;
      GetTransData(panel, target->GetParam("panel-no"));
      for (CXmlNode* node = target->GetChildNode(); node; node = node->GetNextNode())
        if (IsTag(node, "SERIES")) make(node, panel);
    }
  } else {
    for (CXmlNode* node = root->GetChildNode(); node; node = node->GetNextNode())
      if (IsTag(node, "SERIES")) make(node, -1);
  }
  m_pCfg->ResetUserSeries();
}

void CGateWnd::AttachAllSeries() {
  if (!m_pBuffer || !m_pNormalLayout || !m_pLayout) return;
  for (int i = 0; i < m_pBuffer->GetPriceCount(); ++i) m_pNormalLayout->ReattachObj(0, i, m_pBuffer->GetPrice(i));
  // A redraw of the history starts the series from an empty range. The
  // stored series are placed on every draw: those the settings hand in
  // after the first draw (fixed and saved user series) must show too, and
  // a series shown already is left where it is.
  if (m_bDrawn) GetDataEng()->Broadcast(0, 0, 0, 0, 0, 0);
  m_pLayout->ReloadObjs();
  // The series that waited for a price series now there.
  for (int i = 0; i < m_pBuffer->GetPriceCount(); ++i) m_pBuffer->ApplyDeferred(i);
}

// A price object keeps its place (or the unit a loaded layout keeps for
// it); one that no panel holds yet gets a panel of its own on its own Y
// axis, below the others. So a second price series (a compared symbol) is
// scaled by its own prices and not squeezed onto the edge of the main
// series' scale.
int CCtrlLayout::ReattachObj(int, int, CDrawObj* obj) {
  m_bChanged = 1;
  PlaceObj(1, obj);
  return m_bChanged;
}

int CCtrlLayout::ReloadObjs() {
  CCtrlBuffer* store = m_pWnd ? m_pWnd->GetBuffer() : nullptr;
  if (!store) return 1;
  // A copy: a series that cannot be placed leaves the store.
  const CArray<CDrawObj*, CDrawObj*> stored = store->m_arrSeries;
  for (CDrawObj* series : stored) {
    if (!series || GetPanelIndex(series) >= 0) continue;
    const int kind = series->GetType() & 0xFFFF;
    if (kind == 4) continue;  // the non-time series stay with the store
    if (kind > 6) {
      m_pWnd->RemoveSeries(series);
      continue;
    }
    if (!series->GetDORef()) series->SetDORef(store->GetPriceObj());
    series->SetRefData(&store->m_arrPrice);
    const bool placed =
        kind == 6 ? PlaceObjWithTarget(series) != 0 : PlaceSeries(this, series, series->GetUserData() >= 0 ? 1 : 0);
    if (!placed) {
      m_pWnd->RemoveSeries(series);
      continue;
    }
    m_pWnd->GetDataEng()->Add(kind, series);
  }
  return 1;
}

namespace {

// Empties a fixed-series slot; the series it held leaves the chart.
void ClearSlot(CGateWnd* gate, int slot) {
  CCtrlBuffer* store = gate->GetBuffer();
  if (!store || slot < 0 || slot >= store->m_arrFixed.GetSize()) return;
  CDrawObj* old = store->m_arrFixed[slot];
  store->m_arrFixed[slot] = nullptr;
  if (old) gate->RemoveSeries(old);
}

}  // namespace

namespace kvc {

int AddSeriesTo(HWND control, CGateWnd* gate, int type, int extraId, const char* name, int slot) {
  return AddSeriesTo(control, gate, type, extraId, name, slot, false);
}

int AddSeriesTo(HWND control, CGateWnd* gate, int type, int extraId, const char* name, int slot, bool fromTree) {
  CCtrlBuffer* store = gate->GetBuffer();
  if (slot >= 0) {
    if (!store) return -4;
    short same = 0, valid = 0;
    const int held = store->IsFixedSeries(type, extraId, name, slot, &same, &valid);
    if (!valid) return -3;
    if (held && same) return 0;
  }
  if (!gate->CheckSeriesLayout()) return slot >= 0 ? 1 : 0;
  CDrawObj* series = nullptr;
  try {
    series = SF_GetSeries(type, extraId, name);
  } catch (...) {
    series = nullptr;
  }
  if (!series) {
    if (slot >= 0) ClearSlot(gate, slot);
    return 0;
  }
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  const bool ask = cfg && cfg->m_bFPosSeries && type != 6;
  if (ask) {
    int request[4] = {1, 0, -1, gate->CountPanels()};
    CWnd* outer = nullptr;
    SF_GetGate(control, &outer);
    int answer = -1;
    try {
      answer = SF_AskSeries(outer ? static_cast<void*>(outer) : static_cast<void*>(gate), type, series, request);
    } catch (...) {
      answer = -1;
    }
    if (answer < 0) {
      delete series;
      return slot >= 0 ? -2 : 0;
    }
  }
  const int mode = ShareMode(series);
  // The side panel's tree places an unasked series by its own rule.
  const int newPanel = (ask || !fromTree) && mode >= 1 && mode <= 4 && series->GetUserData() >= 0 ? 1 : 0;
  if (slot >= 0) ClearSlot(gate, slot);
  if (gate->AddSeries(type, series, newPanel)) {
    if (slot >= 0) store->SetFixedSeries(slot, series);
    // The panel the series dialog chose has served its purpose.
    if (fromTree && ask) series->ResetUserData();
  }
  return 0;
}

CDrawObj* AddForcedSeries(CGateWnd* gate, const char* file) {
  CCtrlCfg* cfg = gate->GetCtrlCfg();
  CCtrlBuffer* store = gate->GetBuffer();
  if (!cfg || !store || !file || !*file) return nullptr;
  CXmlPack pack;
  if (!pack.LoadXML(cfg->m_strBaseDir + cfg->m_strExUserDir + file)) return nullptr;
  CXmlNode* root = pack.GetRoot();
  if (!IsTag(root, "SERIES")) return nullptr;
  int type = -1, extraId = -1;
  const std::string word = root->GetParam("type");
  if (word.size() < 2 || word[0] != '_' || !SF_GetDecodeInfo(word.c_str(), type) || type < 0) return nullptr;
  GetTransData(extraId, root->GetParam("extra-id"));
  if (extraId < 0) return nullptr;
  if (CDrawObj* existing = store->FindSeries(type, extraId)) {
    // The forced series is there already: the command takes it away.
    gate->RemoveSeries(existing);
    gate->Recompute(7, 1, 1);
    return nullptr;
  }
  CDrawObj* series = nullptr;
  try {
    series = SF_GetSeriesEx(type, extraId, root->GetParam("name").c_str(), root);
  } catch (...) {
    series = nullptr;
  }
  if (!series) return nullptr;
  store->MarkForced(series);
  return gate->AddSeries(type, series, 0) ? series : nullptr;
}

}  // namespace kvc
