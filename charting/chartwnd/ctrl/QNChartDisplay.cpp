// The display tables of the chart control (colours, widths and font sizes,
// line styles), its display switches, the context-menu switches, the tools'
// alert checks and the order-line operations by order key.
#include <ctime>
#include <string>

#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartUtil.h"
#include "QNDataViewLink.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"

namespace {

// Null until SetDataViewLink is called, so users test it first. The pointer is not owned: setting
// another one or null deletes nothing.
QNDataViewLink* g_pDataViewLink = nullptr;

const char* const kSection = "SECTION_CHARTPROPERTY";

// Values are stored as decimal text of an int; a colour is cast to int before it gets here.
void WriteSetting(const char* key, int value) { WriteChartProfileString(kSection, key, std::to_string(value)); }

void RepaintDataView() {
  if (QNDataViewLink* link = GetDataViewLink()) link->Repaint();
}

void RefreshDataViewGrid() {
  if (QNDataViewLink* link = GetDataViewLink()) {
    link->RefreshGrid();
    link->Repaint();
  }
}

}  // namespace

// One object for the whole process, so a change made through one chart window holds for all of
// them.
QNDataViewSettings& DataViewSettings() {
  static QNDataViewSettings settings;
  return settings;
}

QNDataViewLink* GetDataViewLink() { return g_pDataViewLink; }
void SetDataViewLink(QNDataViewLink* link) { g_pDataViewLink = link; }

// ---- tables ----

void CQuorvChartWnd::SetChartColor(UINT entry, COLORREF colour) {
  // Entries 60 to 62 belong to the data view: they go to its shared settings and the profile, and
  // the table's own slots stay untouched. They still have to be below the table's size. Other
  // entries return from the switch, so the data view is repainted for these three alone.
  if (entry >= m_objProp.m_vnColor.size()) return;
  QNDataViewSettings& view = DataViewSettings();
  switch (entry) {
    case 60: view.crBack = colour; WriteSetting("CHART_DATAVIEW_BACKCOLOR", static_cast<int>(colour)); break;
    case 61: view.crGrid = colour; WriteSetting("CHART_DATAVIEW_GRIDCOLOR", static_cast<int>(colour)); break;
    case 62: view.crText = colour; WriteSetting("CHART_DATAVIEW_TEXTCOLOR", static_cast<int>(colour)); break;
    default: m_objProp.m_vnColor[entry] = colour; return;
  }
  RepaintDataView();
}

COLORREF CQuorvChartWnd::GetChartColor(UINT entry) {
  // An entry beyond the table shows up as pure red rather than failing.
  if (entry >= m_objProp.m_vnColor.size()) return RGB(255, 0, 0);
  switch (entry) {
    case 60: return DataViewSettings().crBack;
    case 61: return DataViewSettings().crGrid;
    case 62: return DataViewSettings().crText;
    default: return m_objProp.m_vnColor[entry];
  }
}

// Entry 40 is the data view's font, which is saved and refreshed at once. Entries 41, 42 and 44
// are point sizes of chart fonts, kept in the fonts and not in the table. For all but 40 the value
// alone changes; the caller has to bring the chart up to date.
void CQuorvChartWnd::SetChartSize(UINT entry, int value) {
  if (entry >= m_objProp.m_vnWidth.size()) return;
  switch (entry) {
    case 40:
      DataViewSettings().nFontSize = value;
      WriteSetting("CHART_DATAVIEW_FONTSIZE", value);
      RefreshDataViewGrid();
      break;
    case 41: m_objProp.m_fontStatus.m_nPointSize = value; break;
    case 42: m_objProp.m_fontAxis.m_nPointSize = value; break;
    case 44: m_objProp.m_fontHLPoint.m_nPointSize = value; break;
    default: m_objProp.m_vnWidth[entry] = value; break;
  }
}

int CQuorvChartWnd::GetChartSize(UINT entry) {
  if (entry >= m_objProp.m_vnWidth.size()) return 1;
  switch (entry) {
    case 40: return DataViewSettings().nFontSize;
    case 41: return m_objProp.m_fontStatus.m_nPointSize;
    case 42: return m_objProp.m_fontAxis.m_nPointSize;
    case 44: return m_objProp.m_fontHLPoint.m_nPointSize;
    default: return m_objProp.m_vnWidth[entry];
  }
}

void CQuorvChartWnd::SetChartLineStyle(UINT entry, int style) {
  if (entry < m_objProp.m_vnLineType.size()) m_objProp.m_vnLineType[entry] = style;
}

int CQuorvChartWnd::GetChartLineStyle(UINT entry) {
  return entry < m_objProp.m_vnLineType.size() ? m_objProp.m_vnLineType[entry] : 0;
}

// ---- display switches ----

void CQuorvChartWnd::SetDisplaySwitch(int id, int value) {
  // Ids handled in this first switch are kept outside the chart property and return at once. The
  // rest are stored by SetChartProperty, and the second switch then decides how much must be
  // redrawn.
  switch (id) {
    case 20:
      m_nDisplaySwitch20 = value;
      CalcuLayout(FALSE);
      return;
    case 21:
      m_bScrollBarOn = value;
      // The flag is set even when the bar has no window yet. Showing it without activation leaves
      // the focus where it is.
      if (CScrollBar* bar = ScrollBar(); bar && bar->GetSafeHwnd()) bar->ShowWindow(value ? SW_SHOWNOACTIVATE : SW_HIDE);
      CalcuLayout(FALSE);
      return;
    case 22:
      m_bSliderOn = value;
      if (m_wndSlider.GetSafeHwnd()) m_wndSlider.ShowWindow(value ? SW_SHOWNOACTIVATE : SW_HIDE);
      CalcuLayout(FALSE);
      return;
    case 40: OnContextCommand(524); return;  // toggles whatever the value
    case 41: DataViewSettings().bGridLine = value; return;
    case 43:
      DataViewSettings().bBold = value;
      WriteSetting("CHART_DATAVIEW_BOLD", value);
      RefreshDataViewGrid();
      return;
    default: break;
  }
  m_objProp.SetChartProperty(id, value);
  switch (id) {
    case 35:
    case 36: Repaint(); break;
    case 50:
    case 51:
    case 52:
      // These switches change the space the panes have, so the layout comes first, then the scroll
      // bars, then the picture. For 35 and 36 a repaint is enough.
      RecalcAreaLayout(nullptr);
      UpdateScrollBars();
      Repaint();
      break;
    default: break;
  }
}

int CQuorvChartWnd::GetDisplaySwitch(int id) {
  switch (id) {
    case 20: return m_nDisplaySwitch20;
    case 21: return m_bScrollBarOn;
    case 22: return m_bSliderOn;
    case 40: {
      QNDataViewLink* link = GetDataViewLink();
      return link ? link->IsShown() : 0;
    }
    case 41: return DataViewSettings().bGridLine;
    case 43: return DataViewSettings().bBold;
    default: return m_objProp.GetChartProperty(id);
  }
}

void CQuorvChartWnd::SetMenuSwitch(int key, int value) { m_mapMenuSwitch[key] = value; }

// ---- tool alerts ----

void CQuorvChartWnd::AfterToolAlertCheck() {}

void CQuorvChartWnd::CheckToolAlerts() {
  // One time is taken for the whole pass, so that all tools are checked against the same moment.
  // The loops run over the live lists, so CheckAlert must not add or remove panes, charts or
  // tools.
  const time_t now = std::time(nullptr);
  for (CQNChartArea* area : m_objProp.m_aptrArea)
    for (CQNChart* chart : area->m_aptrChart)
      for (CQNToolBase* tool : chart->m_aptrTool) tool->CheckAlert(0, now);
  AfterToolAlertCheck();
}

ToolAlertSetting CQuorvChartWnd::GetToolAlertSetting(int toolId) {
  ToolAlertSetting setting;
  if (const CQNToolBase* tool = m_objProp.FindToolById(toolId)) {
    // The order of the six values is the meaning of anValue[0] to anValue[5], so it must not
    // change. An unknown tool id returns the setting as constructed.
    const int values[6] = {tool->m_bAlertEnable,      tool->m_bAlertEveryTick,    tool->m_bAlertAudioNotify,
                           tool->m_bAlertVisualNotify, tool->m_bAlertVisualPopup, tool->m_bAlertHitInvalid};
    for (int i = 0; i < 6; ++i) setting.anValue[i] = values[i];
    setting.strSound = tool->m_strAlertAudioFile;
  }
  return setting;
}

// Returns a copy, so the caller's record does not follow later changes. An unknown tool or an
// index past the end gives an empty record.
QNToolLine CQuorvChartWnd::GetToolLineRecord(int toolId, UINT index) {
  const CQNToolBase* tool = m_objProp.FindToolById(toolId);
  if (!tool || index >= tool->m_vAlertLine.size()) return {};
  return tool->m_vAlertLine[index];
}

// ---- order lines (tools of the main chart with an order key above 0) ----

BOOL CQuorvChartWnd::RemoveOrderLine(int key) {
  CQNChart* main = m_objProp.GetMainChart();
  if (!main || key <= 0) return FALSE;
  CQNToolBase* tool = m_objProp.FindMainChartToolByKey(key);
  if (!tool) return FALSE;
  // The tool leaves the chart's list before it is deleted, so that the list never holds a dead
  // pointer. Keys of 0 or below mark ordinary tools and are refused above.
  main->RemoveTool(tool);
  delete tool;
  return TRUE;
}

BOOL CQuorvChartWnd::RemoveAllOrderLines() {
  CQNChart* main = m_objProp.GetMainChart();
  if (!main) return FALSE;
  // Goes backwards so that taking out tool i does not shift the ones still to come; an empty list
  // ends at once. The result is TRUE even when no order line was found.
  for (size_t i = main->m_aptrTool.size(); i-- > 0;) {
    CQNToolBase* tool = main->m_aptrTool[i];
    if (tool->m_nOrderLineKey <= 0) continue;
    main->RemoveTool(tool);
    delete tool;
  }
  return TRUE;
}

BOOL CQuorvChartWnd::ClearOrderLineRecords(int key) {
  CQNToolBase* tool = key > 0 ? m_objProp.FindMainChartToolByKey(key) : nullptr;
  if (!tool) return FALSE;
  // Drops the line records alone; the tool itself stays on the chart.
  tool->m_vAlertLine.clear();
  return TRUE;
}

std::vector<int> CQuorvChartWnd::GetOrderLineKeys() {
  std::vector<int> keys;
  if (CQNChart* main = m_objProp.GetMainChart())
    for (const CQNToolBase* tool : main->m_aptrTool)
      if (tool->m_nOrderLineKey > 0) keys.push_back(tool->m_nOrderLineKey);
  return keys;
}

int CQuorvChartWnd::ShowOrderLineProperty(int key) {
  CQNToolBase* tool = key > 0 ? m_objProp.FindMainChartToolByKey(key) : nullptr;
  if (!tool) return 0;
  // The repaint follows whatever the answer was. A result of 0 is also what an unknown key gives.
  const int answer = tool->ShowProperty();
  Repaint();
  return answer;
}
