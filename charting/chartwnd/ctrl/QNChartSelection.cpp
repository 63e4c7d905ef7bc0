// Selection, mouse-mode, drawing-tool and strategy operations of the chart
// control, and the operations of the Ichimoku panel on the base-line tool
// with the bulk removal of tools. The mouse mode is one value for every
// chart window of the process.
#include <algorithm>
#include <cmath>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNFigureWnd.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "Strategy.h"
#include "platform/mfc/app.h"

namespace {

constexpr UINT MSG_AUTOORDER_STATE = 35554;

// Tool types a chart of value x axis (styles 16 to 18) cannot draw.
bool RefusedOnValueAxis(int type) {
  return (type >= 107 && type <= 112) || type == 114 || type == 115 || type == 121 || type == 122 ||
         (type >= 130 && type <= 137) || type == 141 || (type >= 302 && type <= 305);
}

// Removes and deletes the tools of a chart that match, last first.
template <typename Match>
void DeleteToolsOf(CQNChart* chart, Match match) {
  // Counting down keeps the remaining indexes valid while RemoveTool shrinks the list, and i-- > 0
  // also ends correctly for an empty list with the unsigned index. RemoveTool only takes the tool
  // out of the chart, so the delete has to follow it.
  for (size_t i = chart->m_aptrTool.size(); i-- > 0;) {
    CQNToolBase* tool = chart->m_aptrTool[i];
    if (!match(tool)) continue;
    chart->RemoveTool(tool);
    delete tool;
  }
}

}  // namespace

// ---- mouse mode

short CQuorvChartWnd::GetMouseMode() { return static_cast<short>(SharedChartState().nMouseMode); }

// A tool of a type made on the main chart, initialised and added at once.
static CQNToolBase* AddToolOnMainChart(CQNMainProp& prop, int type) {
  // Returns null when there is no main chart or CreateTool makes nothing for the type. On success
  // the chart holds the tool and the caller gets a pointer to it only for further setup.
  CQNChart* main = prop.GetMainChart();
  if (!main) return nullptr;
  CQNToolBase* tool = CQNMainProp::CreateTool(type, -1);
  if (!tool) return nullptr;
  tool->m_pMainProp = &prop;
  // Each tool made here takes the next free id and moves the counter on. AddToolToChart keeps the
  // same counter ahead of the ids it brings in.
  tool->m_nToolID = prop.m_nNextToolId++;
  tool->m_pchartBase = main;
  tool->m_nValueIndex = 3;
  // The new tool starts with the chart-wide trend line look: colour entry 2, width entry 2 and
  // style entry 1 are the ones the settings text stores under the CHART_TRENDLINE keys. Colour
  // entry 0, the chart background, becomes m_crIn.
  tool->m_crOutline = prop.m_vnColor[2];
  tool->m_font.m_crColor = prop.m_vnColor[2];
  tool->m_crIn = prop.m_vnColor[0];
  tool->m_nWidth = prop.m_vnWidth[2];
  tool->m_nStyle = prop.m_vnLineType[1];
  tool->InitProperty();
  main->AddTool(tool);
  return tool;
}

// Some values of nMode are lasting modes stored in the shared state, others are actions done at
// once. The host is told of the requested mode before it is known whether it will be accepted, so
// branches that refuse a mode or finish at once for 140 send a second notification with mode 1.
void CQuorvChartWnd::SetMouseMode(int nMode, int nValue) {
  Notify(QNCHT_CHANGED_MOUSEMODE, static_cast<WPARAM>(nMode), 0);
  // A tool that was still being drawn belongs to the previous mode and is dropped on every mode
  // change, even if the new mode is then refused.
  delete m_pNewTool;
  m_pNewTool = nullptr;
  QNSharedChartState& shared = SharedChartState();
  if (nMode == 201) m_objProp.m_mapOption[113] = 0;
  // 500 is an action: it deletes the last tool and goes back to normal mode, and 500 itself is
  // never stored as the shared mode.
  if (nMode == 500) {
    m_objProp.DeleteLastTool();
    ReturnToNormalMode(FALSE);
    UpdateToolBarButtons();
    Repaint();
    return;
  }
  // The pictogram picker serves only mode 143, so any other mode that gets this far hides it.
  if (nMode != 143 && m_pFigureWnd && m_pFigureWnd->GetSafeHwnd() && m_pFigureWnd->IsWindowVisible())
    m_pFigureWnd->ShowWindow(SW_HIDE);
  CQNChart* main = m_objProp.GetMainChart();
  if (nMode == 143) {
    shared.nMouseMode = 143;
    // The picker chooses the pictogram the clicks place.
    if (!ShowFigureWnd()) return;
  } else if (nMode == 400) {
    // Clears the tools of every chart in this window but spares the base-line tool (302) and tools
    // with an order line key of 1 or more.
    for (CQNChartArea* area : m_objProp.m_aptrArea)
      for (CQNChart* chart : area->m_aptrChart)
        DeleteToolsOf(chart, [](CQNToolBase* t) { return t->m_nToolType != 302 && t->m_nOrderLineKey < 1; });
    ReturnToNormalMode(FALSE);
  } else if (nMode == 1) {
    ReturnToNormalMode(FALSE);
  } else if (main) {
    if (m_objProp.m_bMainChartOnly) {
      CQNOhlcProp* base = Record(0);
      // A missing record counts as style 0, which is not a value-axis style, so the tool types are
      // then not restricted by RefusedOnValueAxis.
      const int style = base ? base->m_nOHLCChartType : 0;
      const BOOL valueAxis = style == 16 || style == 17 || style == 18;
      // In main-chart-only mode 140 is refused for every style, the other types only for styles 16
      // to 18. Mode 108 with style 17 gives the message, while mode 108 with style 0 goes on and
      // is stored.
      if (nMode == 140 || (valueAxis && RefusedOnValueAxis(nMode))) {
        AfxMessageBox(CString(LoadResString(61181).c_str()), MB_OK);
        ReturnToNormalMode(FALSE);
        Notify(QNCHT_CHANGED_MOUSEMODE, 1, 0);
        return;
      }
      // The modes around the base-line tool are dropped without a message here. On a value axis
      // they have already been caught by the check above, which does show one.
      if (nMode >= 302 && nMode <= 305) {
        ReturnToNormalMode(FALSE);
        Notify(QNCHT_CHANGED_MOUSEMODE, 1, 0);
        return;
      }
      shared.nMouseMode = nMode;
      m_nFigureIndex = nValue;
    } else if (nMode == 140) {
      // Type 140 needs no click on the chart: the tool is added directly, and only if none exists
      // yet. A second request therefore adds nothing and just returns to normal mode.
      if (!m_objProp.FindToolByType(140)) AddToolOnMainChart(m_objProp, 140);
      ReturnToNormalMode(FALSE);
      UpdateToolBarButtons();
      Repaint();
      Notify(QNCHT_CHANGED_MOUSEMODE, 1, 0);
      return;
    } else {
      // Modes 302, 303 and 305 work on the single base-line tool and create it when it is missing.
      // 302 is complete at that point, while 303 and 305 go on to become the mouse mode.
      if (nMode == 302 || nMode == 303 || nMode == 305) {
        CQNToolBase* baseLine = m_objProp.FindToolByType(302);
        if (!baseLine) baseLine = AddToolOnMainChart(m_objProp, 302);
        if (nMode == 302) {
          ReturnToNormalMode(FALSE);
          return;
        }
        // An empty interval map is filled once with the default levels. Each rate is cut to an
        // integer key with value 0, so a rate of 38.2 gives key 38, and two rates with the same
        // whole part share one entry. A map that already has entries is left alone.
        if (nMode == 303 && baseLine && baseLine->m_mapInterval.empty()) {
          // This tool only supplies its default rate lines. It is never added to a chart, so it
          // has to be deleted here.
          if (CQNToolBase* levels = CQNMainProp::CreateTool(140, -1)) {
            levels->m_pMainProp = &m_objProp;
            levels->m_pchartBase = main;
            levels->InitProperty();
            for (const QNRateLine& level : levels->m_vRateLine)
              baseLine->m_mapInterval[static_cast<int>(level.m_dRate)] = 0;
            baseLine->RecalcuIntervalPoints();
            delete levels;
          }
        }
      }
      shared.nMouseMode = nMode;
      m_nFigureIndex = nValue;
    }
  } else {
    // Without a main chart there is nothing to check the mode against, so it is stored as given.
    shared.nMouseMode = nMode;
    m_nFigureIndex = nValue;
  }
  UpdateToolBarButtons();
  Repaint();
  if (nMode == 400 && m_bTextEdit && m_pSelTool && m_pSelTool->m_nToolType == 106) {
    if (m_pSelTool->m_pchartBase) m_pSelTool->m_pchartBase->RemoveTool(m_pSelTool);
    delete m_pSelTool;
    m_pSelTool = nullptr;
    m_bTextEdit = FALSE;
    Repaint();
  }
}

// ---- selection

int CQuorvChartWnd::GetSelectedObject(int* pnId) {
  // Returns 3 for the strategy signals, 1 for the main chart, 4 for another price chart, 2 for any
  // other chart, 5 for a tool and 0 for no selection. pnId receives a sequence id for a chart and
  // a tool id for a tool; for 3 and 0 it is left untouched, so callers must look at the result
  // first.
  CQNChart* main = m_objProp.GetMainChart();
  if (main && main->m_bSignalSelected && m_objProp.Option(14) && m_objProp.m_pStrategy) return 3;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) {
      // A chart locked by the host does not count as selected, but its tools are still examined.
      // The first hit in area order wins, and a chart is tested before its own tools.
      if (chart->m_bSelected && !chart->m_bHostLock) {
        if (pnId && chart->m_pIndicator) *pnId = chart->m_pIndicator->GetSeqId();
        if (chart->m_bMainChart) return 1;
        return chart->m_bPriceChart ? 4 : 2;
      }
      for (CQNToolBase* tool : chart->m_aptrTool)
        if (tool->m_bIsSelected) {
          if (pnId) *pnId = tool->m_nToolID;
          return 5;
        }
    }
  return 0;
}

BOOL CQuorvChartWnd::ShowSelectedProperty() {
  CQNChart* main = m_objProp.GetMainChart();
  // Signals count as selected only while option 14 is on and a strategy is set. The same test
  // stands first in GetSelectedObject and DeleteSelectedObject, so the three agree on what is
  // selected.
  if (main && main->m_bSignalSelected && m_objProp.Option(14) && m_objProp.m_pStrategy) {
    CallPropertyWnd(4);
    return TRUE;
  }
  // Tools are only collected during the walk and shown after it, so ShowProperty never runs while
  // a chart's tool list is being iterated.
  std::vector<CQNToolBase*> tools;
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart) {
      if (chart->m_bSelected && !chart->m_bHostLock && chart->m_pIndicator) {
        // A price chart is addressed by its series id, any other chart by its sequence id. Either
        // way the chart's own tools are skipped afterwards.
        if (chart->m_bPriceChart)
          CallOHLCChartPropertyWnd(chart->m_pIndicator->GetOhlcId());
        else
          CallIndiPropertyWnd(chart->m_pIndicator->GetSeqId());
        continue;
      }
      for (CQNToolBase* tool : chart->m_aptrTool)
        if (tool->m_bIsSelected) tools.push_back(tool);
    }
  for (CQNToolBase* tool : tools) tool->ShowProperty();
  return TRUE;
}

BOOL CQuorvChartWnd::DeleteSelectedObject() {
  CQNChart* main = m_objProp.GetMainChart();
  if (main && main->m_bSignalSelected && m_objProp.Option(14) && m_objProp.m_pStrategy) {
    CWnd* mainWnd = AfxGetMainWnd();
    // A nonzero answer from the main window vetoes removing the strategy. This is the only path
    // that returns FALSE, and nothing has been changed yet at this point.
    if (mainWnd && mainWnd->SendMessage(MSG_AUTOORDER_STATE, 0, 0) != 0) return FALSE;
    // The title is copied before DelStrategy because the notification after the removal still
    // needs it. The pointer passed there belongs to this local string, so a receiver that wants to
    // keep the title must copy it.
    const std::string title = m_objProp.m_pStrategy->GetTitle();
    main->m_bSignalSelected = FALSE;
    m_objProp.m_objIndiManager.DelStrategy();
    m_objProp.m_pStrategy = nullptr;
    Notify(QNCHT_SYSTEM_REMOVED, reinterpret_cast<WPARAM>(title.c_str()), 0);
  } else {
    std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
    // Only the first area that reports a removal is handled, then the loop ends. RemoveArea
    // changes the list being walked, so going on with the old index could skip an area.
    for (size_t i = 0; i < areas.size(); ++i) {
      CQNChartArea* area = areas[i];
      if (!area->RemoveMarkedObjectByDel()) continue;
      if (area->GetChartCount() == 0) RemoveArea(static_cast<int>(i));
      m_objProp.RemoveUnusedOhlcData();
      // The bar width is put back after the recalculation, so deleting an object does not change
      // how wide the bars are.
      const double width = m_objProp.m_dOneBarWidth;
      m_objProp.RecalcuAllData(0);
      m_objProp.CalcuVisibleSpan();
      m_objProp.RecalcuAllMinMax();
      RecalcAreaLayout(nullptr);
      m_objProp.RecalcuXAxis(0);
      m_objProp.m_dOneBarWidth = width;
      // The last remaining area becomes active: with three areas of which one was removed, the
      // index becomes 1.
      if (!areas.empty()) m_objProp.m_nActiveAreaIndex = static_cast<int>(areas.size()) - 1;
      UpdateDataWindowAt(-1);
      break;
    }
  }
  // Both pointers may refer to objects that were just deleted, so they are cleared even when
  // nothing was removed.
  m_pSelChart = nullptr;
  m_pSelTool = nullptr;
  Repaint();
  return TRUE;
}

// ---- strategy

void CQuorvChartWnd::SetStrategy(QN2::Strategy* pStrategy) { m_objProp.m_pStrategy = pStrategy; }
QN2::Strategy* CQuorvChartWnd::GetStrategy() { return m_objProp.m_pStrategy; }

// Does the same removal as DeleteSelectedObject, but asks the main window nothing and sends the
// host no notification.
void CQuorvChartWnd::RemoveStrategy() {
  if (!m_objProp.m_pStrategy) return;
  if (CQNChart* main = m_objProp.GetMainChart()) main->m_bSignalSelected = FALSE;
  m_objProp.m_objIndiManager.DelStrategy();
  m_objProp.m_pStrategy = nullptr;
  Repaint();
}

// ---- drawing tools

std::vector<int> CQuorvChartWnd::GetToolIds(int nSeqId) {
  std::vector<int> ids;
  CQNChart* chart = ChartOf(nSeqId);
  if (!chart) return ids;
  for (CQNToolBase* tool : chart->m_aptrTool) ids.push_back(tool->m_nToolID);
  return ids;
}

CString CQuorvChartWnd::GetToolPropertyText(int nToolId) {
  CQNToolBase* tool = m_objProp.FindToolById(nToolId);
  return tool ? tool->GetPropertyText() : CString();
}

int CQuorvChartWnd::GetToolType(int nToolId) {
  CQNToolBase* tool = m_objProp.FindToolById(nToolId);
  return tool ? tool->m_nToolType : -1;
}

// baseIndex is the only value not read from a tool flag: the lookup by id passes 0, the lookup by
// type passes the tool's m_nToolParam.
static ToolDisplayInfo InfoOf(const CQNToolBase* tool, int baseIndex) {
  ToolDisplayInfo info;
  info.nToolType = tool->m_nToolType;
  info.nRightExtend = tool->m_bIsRightExtend;
  info.nLeftExtend = tool->m_bIsLeftExtend;
  info.nShowPointData = tool->m_bIsShowPointData;
  info.nShowDegree = tool->m_bIsShowDegree;
  info.nBaseIndex = baseIndex;
  return info;
}

ToolDisplayInfo CQuorvChartWnd::GetToolInfo(int nToolId) {
  CQNToolBase* tool = m_objProp.FindToolById(nToolId);
  return tool ? InfoOf(tool, 0) : ToolDisplayInfo{};
}

ToolDisplayInfo CQuorvChartWnd::GetToolInfoByType(int nType) {
  CQNToolBase* tool = m_objProp.FindToolByType(nType);
  // A missing type is reported through a base index of -1, whereas GetToolInfo returns a default
  // ToolDisplayInfo for an unknown id.
  if (!tool) {
    ToolDisplayInfo none;
    none.nBaseIndex = -1;
    return none;
  }
  return InfoOf(tool, tool->m_nToolParam);
}

void CQuorvChartWnd::SetToolInfo(int nToolId, ToolDisplayInfo info) {
  CQNToolBase* tool = m_objProp.FindToolById(nToolId);
  if (!tool) return;
  // Only the four display flags are taken over. The type and base index in info are ignored, and
  // no repaint is made here.
  tool->m_bIsRightExtend = info.nRightExtend;
  tool->m_bIsLeftExtend = info.nLeftExtend;
  tool->m_bIsShowPointData = info.nShowPointData;
  tool->m_bIsShowDegree = info.nShowDegree;
}

// Rebuilds a tool from its property text. Unlike AddToolOnMainChart it assigns no id and no
// default colours itself, leaving the tool to SetPropertyText.
BOOL CQuorvChartWnd::AddToolToChart(int nSeqId, int nType, CString strProp) {
  CQNChart* chart = ChartOf(nSeqId);
  if (!chart) return FALSE;
  CQNToolBase* tool = CQNMainProp::CreateTool(nType, -1);
  if (!tool) return FALSE;
  tool->m_pMainProp = &m_objProp;
  tool->m_pchartBase = chart;
  chart->AddTool(tool);
  tool->SetPropertyText(strProp);
  // Keeps the next id above that of the tool just added. With the counter at 5, a tool with id 12
  // moves it to 13, while a tool with id 3 leaves it at 5.
  if (tool->m_nToolID + 1 > m_objProp.m_nNextToolId) m_objProp.m_nNextToolId = tool->m_nToolID + 1;
  return TRUE;
}

// ---- the base-line tool and bulk removal

CQNToolBase* CQuorvChartWnd::SetBaseLineMode(int mode) {
  // Mode 302 creates the tool and returns to normal mode. In main-chart-only mode or without a
  // main chart no tool is made, which is why it is looked up again below and the result may be
  // null.
  if (!m_objProp.FindToolByType(302)) SetMouseMode(302, -1);
  CQNToolBase* tool = m_objProp.FindToolByType(302);
  if (tool) tool->m_nIntervalParam = mode;
  return tool;
}

int CQuorvChartWnd::GetBaseLineMode() {
  CQNToolBase* tool = m_objProp.FindToolByType(302);
  // Without a tool the answer is 0, the same as for a tool whose mode is 0.
  return tool ? tool->m_nIntervalParam : 0;
}

void CQuorvChartWnd::BaseLineOperation(int a, int b) {
  // Like the two row operations below, this does nothing when there is no base-line tool; only
  // SetBaseLineMode creates one.
  if (CQNToolBase* tool = m_objProp.FindToolByType(302)) tool->SetIntervalValueBySpan(a, b);
}

void CQuorvChartWnd::SetBaseLineRowShow(int row, int show) {
  if (CQNToolBase* tool = m_objProp.FindToolByType(302)) tool->SetIntervalValue(row, show);
}

void CQuorvChartWnd::DeleteBaseLineRow(int row) {
  if (CQNToolBase* tool = m_objProp.FindToolByType(302)) tool->RemoveInterval(row);
}

// A negative seriesId clears every chart, including those without an indicator, which match no
// series otherwise. The result is 1 even if nothing was deleted.
int CQuorvChartWnd::DeleteToolsOfSeries(int seriesId) {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      if (seriesId < 0 || (chart->m_pIndicator && chart->m_pIndicator->GetOhlcId() == seriesId))
        DeleteToolsOf(chart, [](CQNToolBase*) { return true; });
  // The selected tool may be among those deleted, so the selection is dropped without checking.
  m_pSelTool = nullptr;
  return 1;
}

int CQuorvChartWnd::DeleteToolsOfType(int toolType) {
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      DeleteToolsOf(chart, [toolType](CQNToolBase* t) { return toolType < 0 || t->m_nToolType == toolType; });
  m_pSelTool = nullptr;
  return 1;
}
