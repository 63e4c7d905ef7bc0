// What lies under a point (pane, slot, chart, tool, signal, splitter),
// lookups of charts and tools by key, bulk operations on the selected
// tools, the housekeeping of unused series and forwarding of dropped text.
// Every walk goes panes, charts, tools in order and stops at the first match.
#include <algorithm>

#include "Indicator.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNMainProp.h"
#include "QNOhlcProp.h"
#include "QNToolBase.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/wnd.h"
#include "platform/win.h"

namespace {

// Calls match on each chart until it returns true; without a match the result is null.
template <typename F>
CQNChart* FirstChart(const std::vector<CQNChartArea*>& areas, F match) {
  for (CQNChartArea* area : areas)
    for (CQNChart* chart : area->m_aptrChart)
      if (match(chart)) return chart;
  return nullptr;
}

// The predicate also receives the owning chart, which lets a caller filter by chart or pane as
// well as by tool.
template <typename F>
CQNToolBase* FirstTool(const std::vector<CQNChartArea*>& areas, F match) {
  for (CQNChartArea* area : areas)
    for (CQNChart* chart : area->m_aptrChart)
      for (CQNToolBase* tool : chart->m_aptrTool)
        if (match(chart, tool)) return tool;
  return nullptr;
}

// A chart without an indicator yields -1, so it does not count as a user of a series with a real
// id.
int OhlcIdOf(const CQNChart* c) { return c->m_pIndicator ? c->m_pIndicator->GetOhlcId() : -1; }

}  // namespace

// ---- areas and slots ----

int CQNMainProp::GetAreaIndexWithPoint(int x, int y) const {
  // All four borders count as inside, unlike PtInRect, which leaves out right and bottom. On an
  // edge shared by two panes the lower index therefore wins. Hidden panes are passed over.
  for (size_t i = 0; i < m_aptrArea.size(); ++i) {
    const CQNChartArea* a = m_aptrArea[i];
    const CRect& r = a->m_rcArea;
    if (a->m_bVisible && x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return static_cast<int>(i);
  }
  return -1;
}

CQNChartArea* CQNMainProp::GetAreaWithPoint(int x, int y) const {
  const int i = GetAreaIndexWithPoint(x, y);
  return i < 0 ? nullptr : m_aptrArea[static_cast<size_t>(i)];
}

// Probes at the horizontal middle of the chart: with left 100 and right 500 it asks about x = 300.
// Where panes stand side by side, just the one under the middle can be found.
int CQNMainProp::GetAreaIndexWithY(int y) const {
  return GetAreaIndexWithPoint((m_rcChart.right - m_rcChart.left) / 2 + m_rcChart.left, y);
}

CQNChartArea* CQNMainProp::GetAreaWithY(int y) const {
  const int i = GetAreaIndexWithY(y);
  return i < 0 ? nullptr : m_aptrArea[static_cast<size_t>(i)];
}

int CQNMainProp::GetAreaIndex(const CQNChartArea* area) const {
  const auto it = std::find(m_aptrArea.begin(), m_aptrArea.end(), area);
  return it == m_aptrArea.end() ? -1 : static_cast<int>(it - m_aptrArea.begin());
}

int CQNMainProp::GetVisibleAreaCount() const {
  return static_cast<int>(std::count_if(m_aptrArea.begin(), m_aptrArea.end(), [](const CQNChartArea* a) { return a->m_bVisible; }));
}

int CQNMainProp::GetXIndexWithPoint(int x, int y, BOOL strict) const {
  const CQNChartArea* area = GetAreaWithPoint(x, y);
  return area ? area->GetXIndexWithPoint(x, y, strict) : -1;
}

// Sets index on both paths, to -1 together with a null result. Visibility is not checked, so the
// pane found may be hidden.
CQNChartArea* CQNMainProp::GetRegion3Area(int& index) const {
  for (size_t i = 0; i < m_aptrArea.size(); ++i)
    if (m_aptrArea[i]->HasRegion3OfBaseSeries()) {
      index = static_cast<int>(i);
      return m_aptrArea[i];
    }
  index = -1;
  return nullptr;
}

// Returns the index of the pane before the splitter. The last pane has none, so the loop stops one
// short, and a chart showing one pane at a time has nothing to drag.
int CQNMainProp::HitTestAreaSplitter(int x, int y) const {
  if (m_bMainChartOnly || m_nAreaArrange == 3) return -1;
  // At least 1, so that a separator of width 0 can still be grabbed.
  const int w = std::max(1, m_vnWidth[1]);
  const POINT p{x, y};
  for (size_t i = 0; i + 1 < m_aptrArea.size(); ++i) {
    const CQNChartArea* a = m_aptrArea[i];
    const CRect& o = a->m_rcArea;
    CRect zone;
    if (m_nAreaArrange == 1) {
      // With w = 1 and a right edge at 200 the zone is 197 to 202; PtInRect excludes the right
      // side, so x from 197 to 201 hits.
      zone = CRect(o.right - 2 * w - 1, o.top, o.right + 2 * w, o.bottom);
    } else {
      // A pane that draws its own x axis ends in the axis strip, and its lower edge cannot be
      // dragged.
      if (a->m_bDrawXAxis) continue;
      zone = CRect(o.left, o.bottom - 2 * w - 1, o.right, o.bottom + 2 * w);
    }
    if (zone.PtInRect(p)) return static_cast<int>(i);
  }
  return -1;
}

// Gives a rectangle without thickness whose corners are the ends of the line: the pane's lower
// edge in arrangements 0 and 2, its right edge in 1.
CRect CQNMainProp::GetAreaSplitterLine(int index) const {
  if (index < 0 || index >= static_cast<int>(m_aptrArea.size())) return CRect();
  const CRect& o = m_aptrArea[static_cast<size_t>(index)]->m_rcArea;
  if (m_nAreaArrange == 0 || m_nAreaArrange == 2) return CRect(o.left, o.bottom, o.right, o.bottom);
  if (m_nAreaArrange == 1) return CRect(o.right, o.top, o.right, o.bottom);
  return CRect();
}

// ---- charts ----

CQNChart* CQNMainProp::GetOhlcChart(int ohlcId) const {
  // Several charts can use one series; the price chart flag picks the one that draws the series
  // itself.
  return FirstChart(m_aptrArea, [&](const CQNChart* c) { return c->m_bPriceChart && OhlcIdOf(c) == ohlcId; });
}

CQNChart* CQNMainProp::GetChartWithSeqId(int seqId) const {
  return FirstChart(m_aptrArea, [&](const CQNChart* c) { return c->m_pIndicator && c->m_pIndicator->GetSeqId() == seqId; });
}

// One above the highest id in use, so gaps are not filled: ids 0, 2 and 5 give 6. The flag tells a
// chart without indicators, which gives 0, from one whose ids are all negative.
int CQNMainProp::GetNextSeqId() const {
  int highest = -1;
  bool any = false;
  for (CQNChartArea* area : m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (chart->m_pIndicator) {
        highest = any ? std::max(highest, chart->m_pIndicator->GetSeqId()) : chart->m_pIndicator->GetSeqId();
        any = true;
      }
  return any ? highest + 1 : 0;
}

CQNChart* CQNMainProp::FindChartByDrawRegion(int region) const {
  return FirstChart(m_aptrArea, [&](const CQNChart* c) { return c->m_pIndicator && c->m_pIndicator->DrawRegion() == region; });
}

CQNChart* CQNMainProp::FindRegion3ChartByOhlcId(int ohlcId) const {
  for (CQNChartArea* area : m_aptrArea)
    if (CQNChart* c = area->FindRegion3ChartByOhlcId(ohlcId)) return c;
  return nullptr;
}

// A negative ohlcId accepts a chart of any series.
CQNChart* CQNMainProp::FindChartByTitle(const CString& title, int ohlcId) const {
  const std::string t(title.GetString(), static_cast<size_t>(title.GetLength()));
  return FirstChart(m_aptrArea, [&](const CQNChart* c) {
    return c->m_pIndicator && c->m_pIndicator->GetTitle() == t && (ohlcId < 0 || OhlcIdOf(c) == ohlcId);
  });
}

// Here the id must match exactly; a negative one is no wildcard as it is in FindChartByTitle.
CQNChart* CQNMainProp::FindChartByOhlcIdAndTitle(int ohlcId, const CString& title) const {
  const std::string t(title.GetString(), static_cast<size_t>(title.GetLength()));
  return FirstChart(m_aptrArea, [&](const CQNChart* c) {
    return c->m_pIndicator && OhlcIdOf(c) == ohlcId && c->m_pIndicator->GetTitle() == t;
  });
}

// line is filled in by the hit test of the chart or pane. It keeps the caller's value when no main
// chart, slot or pane is found, so read it after a non-null result.
CQNChart* CQNMainProp::GetChartWithPoint(int x, int y, int& line) {
  if (m_bMainChartOnly) {
    CQNChart* main = GetMainChart();
    if (!main) return nullptr;
    const int slot = GetXIndexWithPoint(x, y, TRUE);
    return slot >= 0 && main->HitTest(slot, x, y, line) ? main : nullptr;
  }
  CQNChartArea* area = GetAreaWithPoint(x, y);
  return area ? area->GetChartWithPoint(x, y, line) : nullptr;
}

CQNChart* CQNMainProp::HitTestMainVolumeAtPrice(POINT p) {
  CQNChart* main = GetMainChart();
  return main && main->HitTestVolumeAtPrice(p.x, p.y) ? main : nullptr;
}

// Signal marks belong to the strategy, so without one the answer is -1 before the chart is asked.
int CQNMainProp::HitTestSignal(int x, int y) {
  CQNChart* main = GetMainChart();
  if (!m_pStrategy || !main) return -1;
  return main->HitTestSignalMark(x, y);
}

// ---- tools ----

CQNToolBase* CQNMainProp::GetToolWithPoint(int x, int y) {
  CQNChartArea* area = GetAreaWithPoint(x, y);
  return area ? area->GetToolWithPoint(x, y) : nullptr;
}

// Finds a tool by the copy of it that is drawn in a pane other than its own. The conditions on
// draw type, all-area flag and derived mode follow the painting, so that a copy which is not drawn
// is not hit.
CQNToolBase* CQNMainProp::FindToolHitInOtherArea(int x, int y) {
  if (m_bMainChartOnly) return nullptr;
  return FirstTool(m_aptrArea, [&](const CQNChart* chart, CQNToolBase* tool) {
    if (tool->m_nDrawType != 0 || !tool->m_bIsApplyAllArea || tool->m_bIsDerivedMode) return false;
    for (CQNChartArea* area : m_aptrArea) {
      // The tool's own pane is left out, since GetToolWithPoint asks that pane directly.
      if (area == chart->m_pobjChartArea || !area->m_bVisible) continue;
      if (tool->HitTestInArea(area, CPoint(x, y))) {
        // The lookup changes the tool it returns: hit part 4 is stored before the walk stops.
        tool->m_nHitPart = 4;
        return true;
      }
    }
    return false;
  });
}

CQNToolBase* CQNMainProp::FindToolByType(int type) const {
  return FirstTool(m_aptrArea, [&](const CQNChart*, const CQNToolBase* t) { return t->m_nToolType == type; });
}

CQNToolBase* CQNMainProp::FindToolById(int id) const {
  return FirstTool(m_aptrArea, [&](const CQNChart*, const CQNToolBase* t) { return t->m_nToolID == id; });
}

CQNToolBase* CQNMainProp::FindMainChartToolByKey(int key) const {
  return FirstTool(m_aptrArea, [&](const CQNChart* c, const CQNToolBase* t) { return c->m_bMainChart && t->m_nOrderLineKey == key; });
}

// Appends to the vector without clearing it and returns the same reference, so callers can loop
// over the result directly. Pass an empty vector to get just the current selection.
std::vector<CQNToolBase*>& CQNMainProp::GetSelectedTools(std::vector<CQNToolBase*>& tools) const {
  for (CQNChartArea* area : m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      for (CQNToolBase* tool : chart->m_aptrTool)
        if (tool->m_bIsSelected) tools.push_back(tool);
  return tools;
}

void CQNMainProp::SetSelectedToolsDrawType(int drawType) {
  std::vector<CQNToolBase*> tools;
  for (CQNToolBase* tool : GetSelectedTools(tools)) {
    tool->m_nDrawType = drawType;
    // Going back to draw type 0 also ends a move in progress.
    if (drawType == 0) tool->m_bIsMoving = FALSE;
  }
}

// The selection is gathered first and the tools are called afterwards, so a call that alters a
// chart's tool list does not disturb the walk over it.
void CQNMainProp::BeginMoveSelectedTools(int x, int y) {
  std::vector<CQNToolBase*> tools;
  for (CQNToolBase* tool : GetSelectedTools(tools)) tool->SetMoveStartPoint(CPoint(x, y));
}

void CQNMainProp::MoveSelectedTools(int x, int y) {
  std::vector<CQNToolBase*> tools;
  for (CQNToolBase* tool : GetSelectedTools(tools)) tool->MoveDrawPoint(CPoint(x, y));
}

void CQNMainProp::EraseSelectedTools(CDC* dc, CBitmap* bitmap) {
  std::vector<CQNToolBase*> tools;
  for (CQNToolBase* tool : GetSelectedTools(tools)) tool->RestoreBackground(dc, bitmap);
}

void CQNMainProp::ClearAllSelections(BOOL keepTools) {
  for (CQNChartArea* area : m_aptrArea) area->ClearSelections(keepTools);
}

// Picks the tool with the highest id, wherever it stands in the lists: ids 3, 7 and 5 delete 7.
// Tools with negative ids and those of types 151 to 158 are passed over.
void CQNMainProp::DeleteLastTool() {
  CQNToolBase* last = nullptr;
  for (CQNChartArea* area : m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      for (CQNToolBase* tool : chart->m_aptrTool) {
        if (tool->m_nToolType >= 151 && tool->m_nToolType <= 158) continue;
        if (tool->m_nToolID >= 0 && (!last || tool->m_nToolID > last->m_nToolID)) last = tool;
      }
  if (!last || !last->m_pchartBase) return;
  // Taken off its chart before the delete, so that later walks over the tool lists do not meet a
  // freed pointer.
  last->m_pchartBase->RemoveTool(last);
  delete last;
}

void CQNMainProp::RemoveAllTools() {
  for (CQNChartArea* area : m_aptrArea) area->RemoveAllTools();
}

// ---- series and drops ----

BOOL CQNMainProp::RemoveOhlcDataIfUnused(int ohlcId) {
  // Series 0 is the base series that painting and derived prices read, so it stays even when no
  // chart uses it.
  if (ohlcId == 0) return FALSE;
  if (FirstChart(m_aptrArea, [&](const CQNChart* c) { return OhlcIdOf(c) == ohlcId; })) return FALSE;
  if (m_pNotifyWnd) {
    // Registering the same string gives the same message number to every window in the session, so
    // one call kept in a static is enough.
    static const UINT message = RegisterWindowMessageA("WM_QNCHT_OHLCDATA_DELETENOTIFY");
    // SendMessage returns after the receiver has handled it, so the series is still registered
    // while the window reacts.
    m_pNotifyWnd->SendMessage(message, static_cast<WPARAM>(ohlcId), 0);
  }
  RemoveOhlcProp(ohlcId);
  return TRUE;
}

BOOL CQNMainProp::RemoveUnusedOhlcData() {
  // The ids are copied first because removing a series changes the map, which would break a loop
  // running over it.
  std::vector<int> ids;
  for (const auto& [id, record] : m_mapOhlcProp) ids.push_back(id);
  if (ids.empty()) return FALSE;
  for (int id : ids) RemoveOhlcDataIfUnused(id);
  // TRUE means that there were series to look at, not that one was removed.
  return TRUE;
}

BOOL CQNMainProp::OnDropText(COleDataObject* data) {
  if (!data) return FALSE;
  HGLOBAL block = data->GetGlobalData(CF_TEXT);
  if (!block) return FALSE;
  const char* text = static_cast<const char*>(GlobalLock(block));
  if (!text) return FALSE;
  GlobalUnlock(block);
  if (m_pNotifyWnd) {
    static const UINT message = RegisterWindowMessageA("QNCHT_TEXTDROPED_NOTIFY");
    // The text lives only as long as this synchronous send.
    m_pNotifyWnd->SendMessage(message, reinterpret_cast<WPARAM>(text), 0);
  }
  return TRUE;
}
