// The commands of the chart window: the context menu's (520-799), the
// built-in tool bar's (601-699) and the host's menu items (900-999), the
// y-axis scale dialog of a pane and the save commands.
// Engine headers first: their names clash with Qt macros.
#include "Strategy.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNDataViewLink.h"
#include "QNLog.h"
#include "QNScaleOptionDlg.h"
#include "QNToolBase.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/menu.h"

namespace {

// Carries out the commands of the chart window's menus and tool bar on the current selection: the
// selected chart, the selected tool and the pane the menu was opened on. OnContextCommand does
// most of the work; OnToolBarCommand reuses it or the shared save function and passes ids it does
// not know to the host. A command changes the charts or the properties in m_objProp, recalculates
// as much as the change needs and repaints. Where the host takes part, string properties are set
// first and Notify then sends the message whose answer may decide what follows. Commands that
// delete something also clear the member pointing to it.
std::string Res(UINT id) { return LoadResString(id); }

// Both ends belong to the range. Order lines need the host: deleting one asks the user and tells
// the host, and their properties are shown by the host instead of by the tool.
BOOL IsOrderLine(const CQNToolBase* tool) { return tool->m_nToolType >= 151 && tool->m_nToolType <= 158; }

// The message the main window answers non-zero while automatic ordering runs.
constexpr UINT kAutoOrderState = 35554;

}  // namespace

// ---- helpers of the commands ----

void CQuorvChartWnd::RecalcAndRepaint() {
  // The full chain, from the data through the visible span and value ranges to the layout and the
  // x axis. Commands that leave the panes unchanged, such as the percent chart ones, call just
  // some of these steps.
  m_objProp.RecalcuAllData(0);
  m_objProp.CalcuVisibleSpan();
  m_objProp.RecalcuAllMinMax();
  RecalcAreaLayout(nullptr);
  UpdateScrollBars();
  m_objProp.RecalcuXAxis(0);
  Repaint();
}

// Unlinks the chart without freeing it; the caller deletes it afterwards. If that leaves the pane
// empty, the pane is deleted too, so a pointer to the pane held by the caller must not be used
// after this call.
void CQuorvChartWnd::DetachChart(CQNChart* chart) {
  CQNChartArea* area = chart->m_pobjChartArea;
  if (!area) return;
  area->RemoveChart(chart, FALSE);
  if (area->GetChartCount() > 0) return;
  std::vector<CQNChartArea*>& areas = m_objProp.m_aptrArea;
  const int index = m_objProp.GetAreaIndex(area);
  if (index < 0) return;
  areas.erase(areas.begin() + index);
  // The pane is already out of the list, so size() + 1 is the old pane count; this makes the index
  // valid even if the ratios were fewer. With three panes, ratios {2} and index 1, the vector
  // becomes {2, 1, 1} and the erase leaves {2, 1}.
  m_vdAreaRatio.resize(areas.size() + 1, 1.0);
  m_vdAreaRatio.erase(m_vdAreaRatio.begin() + index);
  if (m_objProp.m_nAreaArrange == 3 && m_objProp.m_nActiveAreaIndex > 0) --m_objProp.m_nActiveAreaIndex;
  // Cleared before the delete below, because later menu commands use this pointer after a mere
  // null check.
  if (m_pMenuArea == area) m_pMenuArea = nullptr;
  delete area;
  if (m_nAreaWeightFlag) ResetAreaHeightRatios();
}

// Does nothing while the data window is hidden, so a recalculation cannot open it. The bar passed
// is the last one of the base series, or -1 if there are no bars.
void CQuorvChartWnd::RefreshDataView() {
  QNDataViewLink* link = GetDataViewLink();
  if (!link || !link->IsShown()) return;
  QN2::OHLCData* base = GetOHLCData(0);
  link->ShowFor(this, base && base->GetLength() > 0 ? base->GetLength() - 1 : -1);
}

// Swaps the selected chart with another of its pane (by position).
void CQuorvChartWnd::ReorderSelectedChart(UINT id) {
  CQNChart* chart = m_pSelChart;
  CQNChartArea* area = chart ? chart->m_pobjChartArea : nullptr;
  if (!area || area->GetChartCount() < 2) return;
  std::vector<CQNChart*>& charts = area->m_aptrChart;
  const auto at = std::find(charts.begin(), charts.end(), chart);
  if (at == charts.end()) return;
  const size_t i = static_cast<size_t>(at - charts.begin()), last = charts.size() - 1;
  size_t j = i;
  switch (id) {
    // The two charts trade places and the rest stay where they are: with A B C D and B selected,
    // 565 gives A D C B. At either end 567 and 568 keep j equal to i, and the function returns
    // without repainting.
    case 565: j = last; break;
    case 566: j = 0; break;
    case 567: j = i > 0 ? i - 1 : i; break;
    case 568: j = i < last ? i + 1 : i; break;
    default: break;
  }
  if (j == i) return;
  std::swap(charts[i], charts[j]);
  Repaint();
}

// ---- context-menu commands ----

void CQuorvChartWnd::OnContextCommand(UINT id) {
  // All three can be null, and the indicator is null whenever the chart is, so each case checks
  // what it uses. These are copies: clearing a member further down does not change them.
  CQNChart* chart = m_pSelChart;
  QN2::Indicator* indicator = chart ? chart->m_pIndicator : nullptr;
  CQNToolBase* tool = m_pSelTool;
  switch (id) {
    case 521: {
      // The property names the page and must be set before the notification that opens the window.
      // A non-zero answer stores the trend line defaults; the recalculation follows whatever the
      // answer.
      SetStringProperty("PROPTYPE", 0, "PROPTYPE_CHARTSTYLE");
      if (Notify(QNCHT_SHOWPROPWINDOW_NOTIFY)) SaveTrendLineDefaults();
      Notify(QNCHT_INDIPARAM_CHANGED, 1);
      RecalcAndRepaint();
      return;
    }
    case 522: {
      if (!m_pMenuArea) return;
      const CPoint centre = m_pMenuArea->m_rcArea.CenterPoint();
      RemoveArea(m_objProp.GetAreaIndexWithPoint(centre.x, centre.y));
      m_pMenuArea = nullptr;
      Repaint();
      return;
    }
    case 523: {
      if (!m_pMenuArea) return;
      const CPoint centre = m_pMenuArea->m_rcArea.CenterPoint();
      const int index = m_objProp.GetAreaIndexWithPoint(centre.x, centre.y);
      if (index < 0) return;
      // Makes the index valid before the ratio is read. InsertArea changes the pane count, so the
      // vector is resized again afterwards and the saved ratio is written to the same slot, which
      // then belongs to whichever pane now has that index.
      m_vdAreaRatio.resize(m_objProp.m_aptrArea.size(), 1.0);
      const double ratio = m_vdAreaRatio[static_cast<size_t>(index)];
      InsertArea(index);
      m_vdAreaRatio.resize(m_objProp.m_aptrArea.size(), 1.0);
      m_vdAreaRatio[static_cast<size_t>(index)] = ratio;
      if (m_nAreaWeightFlag) ResetAreaHeightRatios();
      RecalcAreaLayout(nullptr);
      UpdateScrollBars();
      Repaint();
      return;
    }
    case 524: {
      // The shared data window on or off; shown, it holds this chart's
      // values at the last bar of the base series.
      if (QNDataViewLink* link = GetDataViewLink()) {
        if (link->IsShown()) {
          link->Hide();
        } else {
          // RefreshDataView cannot be used here, since it returns early while the window is
          // hidden.
          QN2::OHLCData* base = GetOHLCData(0);
          link->ShowFor(this, base && base->GetLength() > 0 ? base->GetLength() - 1 : -1);
        }
      }
      ReturnToNormalMode(FALSE);
      UpdateToolBarButtons();
      return;
    }
    case 526:
    case 527:
    case 528:
    case 529: {
      // 526 switches the percent chart on or off, while the other three just move its base index.
      // Bar positions are zero or more, so -1 and -2 cannot be mistaken for one. The recalculation
      // below serves all four.
      if (id == 526) {
        WPARAM on = 0;
        if (!m_objProp.m_bPercentChart) {
          // Styles are saved before SetChartStyleOnly changes them, and also when option 9 is off,
          // so that a restore finds a saved style even if the option is turned on later.
          for (auto& [sid, record] : m_objProp.m_mapOhlcProp) record->m_nSavedStyle = record->m_nOHLCChartType;
          if (m_objProp.Option(9))
            for (auto& [sid, record] : m_objProp.m_mapOhlcProp) SetChartStyleOnly(5, sid);
          m_objProp.m_nPercentChartIndex = -1;
          m_objProp.m_bPercentChart = TRUE;
          on = 1;
        } else {
          // Restores just the records still in style 5 or 20. A series saved as style 1 and set to
          // style 3 by the user in the meantime stays at 3.
          if (m_objProp.Option(9))
            for (auto& [sid, record] : m_objProp.m_mapOhlcProp)
              if (record->m_nOHLCChartType == 5 || record->m_nOHLCChartType == 20)
                SetChartStyleOnly(record->m_nSavedStyle, sid);
          m_objProp.m_bPercentChart = FALSE;
        }
        Notify(QNCHT_PERCENTCHART_NOTIFY, on);
      } else if (id == 527) {
        m_objProp.m_nPercentChartIndex = -1;
      } else if (id == 528) {
        // Uses the bar under the menu, or -1 if the menu was not opened on a bar.
        m_objProp.m_nPercentChartIndex = m_nMenuBarIndex >= 0 ? m_nMenuBarIndex : -1;
      } else {
        m_objProp.m_nPercentChartIndex = -2;
      }
      m_objProp.RecalcuAllData(0);
      m_objProp.RecalcuAllMinMax();
      m_objProp.RecalcuXAxis(0);
      RefreshDataView();
      Repaint();
      return;
    }
    case 530:
    case 554:
    case 557:
      if (indicator) CallIndiPropertyWnd(indicator->GetSeqId());
      return;
    case 531: {
      if (!indicator) return;
      if (indicator->GetParameterVec().size() < 2) {
        ::MessageBoxA(GetSafeHwnd(), Res(61262).c_str(), nullptr, MB_OK);
        return;
      }
      SetStringProperty("PROPTYPE", 0, "PROPTYPE_INDIPARAMOPTIMIZE");
      SetStringProperty("INDI_SEQUENCEID", 0, CString(std::to_string(indicator->GetSeqId())));
      Notify(QNCHT_SHOWPROPWINDOW_NOTIFY);
      SetFocus();
      return;
    }
    case 532:
    case 552:
    case 555:
    case 558: {
      if (!chart) return;
      // Worked out before the chart is deleted, because the indicator is reached through that
      // chart.
      const BOOL series = indicator && Record(indicator->GetOhlcId()) != nullptr;
      DetachChart(chart);
      delete chart;
      m_pSelChart = nullptr;
      // The deleted chart may have been the last one using its series, so series without a user
      // are dropped before the recalculation.
      if (series) m_objProp.RemoveUnusedOhlcData();
      if (m_nAreaWeightFlag) ResetAreaHeightRatios();
      RecalcAndRepaint();
      // The previous menu pane may have been deleted along with its only chart. The last remaining
      // pane takes its place, or null if none is left.
      m_pMenuArea = m_objProp.m_aptrArea.empty() ? nullptr : m_objProp.m_aptrArea.back();
      return;
    }
    case 533: {
      if (!tool || !tool->m_pchartBase) return;
      // Answering No leaves both the line and the host as they were. On Yes the host is told
      // first, while the key can still be read from the tool.
      if (IsOrderLine(tool)) {
        if (::MessageBoxA(GetSafeHwnd(), Res(61342).c_str(), nullptr, MB_YESNO) == IDNO) return;
        Notify(QNCHT_ORDERLINE_DELETED, static_cast<WPARAM>(tool->m_nOrderLineKey));
      }
      tool->m_pchartBase->RemoveTool(tool);
      delete tool;
      m_pSelTool = nullptr;
      Repaint();
      return;
    }
    case 534:
      if (!tool) return;
      tool->BeginEdit();
      m_bTextEditing = TRUE;
      Repaint();
      return;
    case 535:
      if (!tool) return;
      // An order line of type 154 reaches the host only while it has fewer alert lines than its
      // limit: with a limit of 5, four lines send the notification and five do not. Focus and
      // repaint follow in each case.
      if (!IsOrderLine(tool))
        tool->ShowProperty();
      else if (tool->m_nToolType != 154 || static_cast<int>(tool->m_vAlertLine.size()) < tool->m_nAlertLineLimit)
        Notify(QNCHT_ORDERLINE_PROPERTY, static_cast<WPARAM>(tool->m_nOrderLineKey));
      SetFocus();
      Repaint();
      return;
    case 536:
      if (!chart) return;
      chart->RemoveAllTools();
      Repaint();
      return;
    case 537:
      if (!m_pMenuArea) return;
      m_pMenuArea->RemoveAllTools();
      Repaint();
      return;
    case 538: {
      // The selection is collected up front, so adding copies and moving the selection marks
      // inside the loop does not affect what is being walked.
      std::vector<CQNToolBase*> selected;
      m_objProp.GetSelectedTools(selected);
      int made = 0;
      for (CQNToolBase* source : selected) {
        // Skips tools that may not be copied, tools still marked as a copy, and tools without a
        // chart to receive the new one.
        if (!source->m_bIsCopyable || source->m_bIsCopy || !source->m_pchartBase) continue;
        CQNToolBase* copy = CQNMainProp::CreateTool(source->m_nToolType, source->m_nFigureType);
        if (!copy) continue;
        copy->CopyFrom(source);
        source->m_pchartBase->AddTool(copy);
        // The selection passes from the source to the copy, which is also marked as moving, so the
        // copy is the one left selected.
        source->m_bIsSelected = FALSE;
        copy->m_bIsSelected = TRUE;
        copy->m_bIsMoving = TRUE;
        copy->m_bIsCopy = TRUE;
        // Recomputed for each copy instead of once for the batch, so the ids follow the tools
        // added so far.
        m_objProp.RecalcNextToolId();
        copy->m_nToolID = m_objProp.m_nNextToolId;
        copy->m_nValueIndex = source->m_nValueIndex;
        // The offset keeps the copy from lying exactly on its source.
        copy->ShiftYPoint(10);
        ++made;
      }
      if (made) {
        ReturnToNormalMode(TRUE);
        ::ReleaseCapture();
        Repaint();
      }
      return;
    }
    case 540:
    case 541:
      m_objProp.SetChartOption(107, id == 541 ? 1 : 0);
      Repaint();
      return;
    case 542:
    case 543:
      if (!tool) return;
      tool->m_bIsLeftExtend = !tool->m_bIsLeftExtend;
      Repaint();
      return;
    case 544:
      if (!tool) return;
      tool->m_bIsRightExtend = !tool->m_bIsRightExtend;
      Repaint();
      return;
    case 545:
      if (indicator) LaunchFormulaEditor(CString(indicator->GetField(0)), CString(indicator->GetField(1)));
      return;
    case 546: ShowScaleDialog(); return;
    case 547:
      if (!chart) return;
      chart->SetYShift(0);
      // Without the shift the pane's value range is different, so it is computed again before
      // painting.
      if (chart->m_pobjChartArea) chart->m_pobjChartArea->RecalcuMinMax();
      Repaint();
      return;
    case 548: Notify(QNCHT_VIRTUALDATA_DELETE); return;
    case 549: Notify(QNCHT_VIRTUALDATA_PROPERTY); return;
    case 550: {
      if (!indicator || !m_objProp.m_pNotifyWnd) return;
      std::string text = indicator->GetField(2);
      if (text.empty()) text = indicator->GetTitle();
      // The pointer leads into a local string that ends with this case, so a receiver that wants
      // to keep the text must copy it.
      Notify(QNCHT_CANDLEPATTERN_SHOW, reinterpret_cast<WPARAM>(text.c_str()));
      m_pSelChart = nullptr;
      return;
    }
    case 564: {
      if (!indicator) return;
      SetStringProperty("PROPTYPE", 0, "PROPTYPE_YMINMAXOPTION");
      SetStringProperty("INDI_SEQUENCEID", 0, CString(std::to_string(indicator->GetSeqId())));
      // Only the answer 1 counts here, unlike case 521, which takes any non-zero answer. The value
      // ranges are all that is recalculated.
      if (Notify(QNCHT_SHOWPROPWINDOW_NOTIFY) == 1) {
        m_objProp.RecalcuAllMinMax();
        Repaint();
      }
      SetFocus();
      return;
    }
    // The ids double as values: 562 - 560 = 2 is tile. The tool bar's pop-up for 602 is built from
    // the same four ids and so ends up here too.
    case 560:
    case 561:
    case 562:
    case 563:
      // The arrangement pop-up: vertical, horizontal, tile, tab.
      m_objProp.m_nAreaArrange = static_cast<int>(id - 560);
      RecalcAreaLayout(nullptr);
      ReCalcuByAreaChanged(TRUE);
      Repaint();
      return;
    case 565:
    case 566:
    case 567:
    case 568: ReorderSelectedChart(id); return;
    case 569: SaveWithDialog(1); return;
    case 700:
      if (indicator) CallOHLCChartPropertyWnd(indicator->GetOhlcId());
      return;
    case 710: RemoveStrategyByCommand(); return;
    case 711: CallPropertyWnd(4); return;
    case 712: CallPropertyWnd(6); return;
    case 713: CallPropertyWnd(5); return;
    case 720: {
      if (!indicator) return;
      // An indicator implies a chart, so the chart needs no check of its own. The flag is stored
      // as text, and atoi gives 0 for an empty one, so a flag that was not set counts as not
      // reversed and the first use writes "1".
      const BOOL reversed = std::atoi(chart->GetMiscProp("INDI_ISREVERSEYAXIS").c_str()) != 0;
      indicator->SetMiscProp("INDI_ISREVERSEYAXIS", reversed ? "0" : "1");
      Repaint();
      return;
    }
    default: return;
  }
}

// Refuses while the main window reports automatic ordering, leaving the strategy in place. Without
// a main window there is nobody to ask and the removal goes ahead.
void CQuorvChartWnd::RemoveStrategyByCommand() {
  QN2::Strategy* strategy = m_objProp.m_pStrategy;
  if (!strategy) return;
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd() && main->SendMessage(kAutoOrderState, 0, 0)) {
    ::MessageBoxA(GetSafeHwnd(), FGetIdMsg("MSBU_ERROR_AUTOORDER").c_str(), nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  if (CQNChart* mainChart = m_objProp.GetMainChart()) mainChart->m_bSelected = FALSE;
  // Copied before DelStrategy, because the notification needs the title after the strategy is
  // gone.
  const std::string title = strategy->GetTitle();
  m_objProp.m_objIndiManager.DelStrategy();
  m_objProp.m_pStrategy = nullptr;
  Notify(QNCHT_SYSTEM_REMOVED, reinterpret_cast<WPARAM>(title.c_str()));
  Repaint();
}

// ---- the y-axis scale dialog of the selected chart's pane ----

std::string CQuorvChartWnd::OverlayLabel(CQNChart* chart) {
  QN2::Indicator* indicator = chart->m_pIndicator;
  const CQNOhlcProp* record = indicator ? Record(indicator->GetOhlcId()) : nullptr;
  std::string title = indicator ? indicator->GetTitle() : std::string();
  // Price charts carry the plain title "OHLC", which is replaced by the name of their style.
  // Symbol and period are added just when several series are loaded and the title alone would be
  // ambiguous.
  if (title == "OHLC") title = m_objProp.GetChartStyleName(record ? record->m_nOHLCChartType : 0);
  if (m_objProp.m_mapOhlcProp.size() > 1 && record && record->m_pOHLCData)
    title += "(" + SymbolCaption(record->m_pOHLCData->GetSymbolName()) + "-" +
             m_objProp.GetPeriodText(static_cast<int>(record->m_pOHLCData->GetPeriodType()),
                                     record->m_pOHLCData->GetInterval()) +
             ")";
  return title;
}

// Fills two parallel lists: the label of a row and the chart's position in the pane. The two
// numbers can differ: with four charts, the second left out as except and the third of type 4,
// rows 0 and 1 stand for charts 0 and 3. Charts of type 4 already follow another chart's scale and
// are not offered as a base.
void CQuorvChartWnd::FillScaleDialog(CQNScaleOptionDlg& dlg, CQNChartArea* area, CQNChart* except) {
  for (size_t k = 0; k < area->m_aptrChart.size(); ++k) {
    CQNChart* each = area->m_aptrChart[k];
    if (each == except || each->m_nYScaleType == 3 || each->m_nYScaleType == 4) continue;
    if (!each->m_pIndicator || !Record(each->m_pIndicator->GetOhlcId())) continue;
    dlg.m_aLabels.push_back(CString(OverlayLabel(each)));
    dlg.m_anChartIndex.push_back(static_cast<int>(k));
  }
}

// Kind 4 shares the scale of the chart at ownerIndex, a position in the pane and not a row of the
// dialog. If that index is out of range or names the chart itself, the chart gets kind 2 and no
// base.
void CQuorvChartWnd::ApplyPlacement(CQNChart* chart, CQNChartArea* area, int kind, int ownerIndex) {
  CQNChart* owner = kind == 4 && ownerIndex >= 0 && ownerIndex < area->GetChartCount()
                        ? area->m_aptrChart[static_cast<size_t>(ownerIndex)]
                        : nullptr;
  QN2::Indicator* indicator = chart->m_pIndicator;
  if (owner && owner != chart) {
    chart->m_nYScaleType = 4;
    chart->m_pchartScaleBase = owner;
    chart->m_nSavedYScaleType = owner->m_nYScaleType;
    chart->m_strScaleBaseTitle = owner->m_pIndicator ? owner->m_pIndicator->GetTitle() : std::string();
    // The indicator takes a draw region that matches its new base: 1 for a price chart, 3 if the
    // base itself is in region 3, otherwise 2. A price chart keeps its own region.
    const int region = owner->m_bPriceChart ? 1 : (owner->m_pIndicator && owner->m_pIndicator->DrawRegion() == 3 ? 3 : 2);
    if (indicator && !chart->m_bPriceChart) indicator->SetDrawRegion(region);
  } else {
    chart->m_nYScaleType = kind == 4 ? 2 : kind;
    chart->m_pchartScaleBase = nullptr;
    chart->m_nSavedYScaleType = 2;
    chart->m_strScaleBaseTitle.clear();
    if (indicator && !chart->m_bPriceChart) indicator->SetDrawRegion(2);
  }
}

void CQuorvChartWnd::ShowScaleDialog() {
  CQNChart* chart = m_pSelChart;
  CQNChartArea* area = chart ? chart->m_pobjChartArea : nullptr;
  if (!area) return;
  // Base details left from earlier sharing are cleared before the dialog reads them, so a chart is
  // preselected just for type 4. This happens even if the dialog is then cancelled.
  if (chart->m_nYScaleType != 4) {
    chart->m_pchartScaleBase = nullptr;
    chart->m_nSavedYScaleType = 2;
    chart->m_strScaleBaseTitle.clear();
  }
  CQNScaleOptionDlg dlg(this);
  FillScaleDialog(dlg, area, chart);
  dlg.m_strTitle = CString(OverlayLabel(chart));
  dlg.m_nInitialPlacement = chart->m_nYScaleType;
  if (chart->m_pchartScaleBase) {
    const auto& charts = area->m_aptrChart;
    const auto at = std::find(charts.begin(), charts.end(), chart->m_pchartScaleBase);
    // The dialog expects the position in the pane here, the same numbering FillScaleDialog stores.
    if (at != charts.end()) dlg.m_nPreselectedChart = static_cast<int>(at - charts.begin());
  }
  INT_PTR answer = IDCANCEL;
  {
    // The inner block limits this object to the run of the dialog; the code after it works without
    // it.
    AfxResourceModule resources("QuorvChartWnd", 0);
    answer = dlg.DoModal();
  }
  if (answer == IDOK) {
    const int kind = dlg.m_nPlacement;
    ApplyPlacement(chart, area, kind, dlg.m_nChosenChart);
    // Charts sharing the selected chart's scale follow it.
    for (CQNChart* each : area->m_aptrChart) {
      // If the chart now follows a base itself, its followers move to that base, so no chain
      // arises: A follows B, B is set to follow C, and A then follows C too. Followers were not in
      // the dialog's list, so B cannot have picked A and closed a circle.
      if (each == chart || each->m_pchartScaleBase != chart) continue;
      if (chart->m_pchartScaleBase) {
        each->m_pchartScaleBase = chart->m_pchartScaleBase;
        each->m_nSavedYScaleType = chart->m_nSavedYScaleType;
      } else {
        each->m_nSavedYScaleType = kind;
      }
    }
    BalanceAxes(area);
    // Kind 0 uses the right axis, 1 the left and 2 both. An axis the chart now needs is switched
    // on, but none is switched off.
    if (!m_objProp.m_bLeftYAxisShow && (kind == 1 || kind == 2)) m_objProp.m_bLeftYAxisShow = TRUE;
    if (!m_objProp.m_bRightYAxisShow && (kind == 0 || kind == 2)) m_objProp.m_bRightYAxisShow = TRUE;
    RecalcAndRepaint();
  }
  SetFocus();
}

// Sees to it that each axis has a chart where one of type 0, 1 or 3 is available. A chart of type
// 3 is taken first, otherwise one from the opposite axis becomes type 2 and serves both. A pane
// with a single type 3 chart passes through both steps: it becomes 1 for the left axis, then 2
// because the right one is still empty.
void CQuorvChartWnd::BalanceAxes(CQNChartArea* area) {
  auto has = [area](int a, int b) {
    return std::any_of(area->m_aptrChart.begin(), area->m_aptrChart.end(),
                       [&](CQNChart* c) { return c->m_nYScaleType == a || c->m_nYScaleType == b; });
  };
  auto first = [area](int kind) -> CQNChart* {
    for (CQNChart* c : area->m_aptrChart)
      if (c->m_nYScaleType == kind) return c;
    return nullptr;
  };
  auto adjust = [](CQNChart* c, int kind) {
    c->m_nYScaleType = kind;
    c->m_pchartScaleBase = nullptr;
    c->m_strScaleBaseTitle.clear();
  };
  if (!has(1, 2)) {
    if (CQNChart* c = first(3)) adjust(c, 1);
    else if (CQNChart* c0 = first(0)) adjust(c0, 2);
  }
  if (!has(0, 2)) {
    if (CQNChart* c = first(3)) adjust(c, 0);
    else if (CQNChart* c1 = first(1)) adjust(c1, 2);
  }
}

// ---- tool-bar commands ----

void CQuorvChartWnd::OnToolBarCommand(UINT id) {
  // Either option turns off all the commands of the tool bar, including those meant for the host.
  if (m_objProp.Option(501) || m_objProp.Option(502)) return;
  switch (id) {
    case 601: OnContextCommand(524); return;
    case 602: {
      CMenu menu;
      menu.CreatePopupMenu();
      // The order must match the arrangement values 0 to 3, because the position gives both the
      // command id and the check mark.
      const UINT texts[4] = {61171, 61172, 61173, 61174};
      for (UINT i = 0; i < 4; ++i)
        menu.AppendMenu(MF_STRING | (static_cast<int>(i) == m_objProp.m_nAreaArrange ? MF_CHECKED : 0), 560 + i,
                        Res(texts[i]).c_str());
      CRect button(0, 0, 0, 0);
      if (m_pToolBar && m_pToolBar->GetSafeHwnd()) m_pToolBar->GetWindowRect(&button);
      // The choice is not returned here but arrives at this window as a command of its own.
      // Without a tool bar the menu opens at the screen's origin.
      menu.TrackPopupMenu(TPM_RIGHTBUTTON, button.left, button.top, this);
      return;
    }
    case 606:
      // Either way the host hears of the new mode once.
      if (SharedChartState().nMouseMode == 201) {
        ReturnToNormalMode(TRUE);
      } else {
        // Option 113 is cleared before the mode starts, just as it is when 610 turns option 112
        // on.
        m_objProp.m_mapOption[113] = 0;
        SetMouseMode(201, 0);
      }
      UpdateToolBarButtons();
      return;
    case 607:
      ZoomIn();
      Notify(QNCHT_ZOOMCHANGED_NOTIFY);
      UpdateToolBarButtons();
      return;
    case 608:
      ZoomOut();
      Notify(QNCHT_ZOOMCHANGED_NOTIFY);
      UpdateToolBarButtons();
      return;
    case 609: {
      const int bars = m_objProp.GetDataCount();
      if (bars > 0) {
        m_objProp.m_nStartXIndex = 0;
        CQNChartArea* base = m_objProp.GetBaseArea();
        // Fits all bars into the plot: 800 pixels and 200 bars give 4 pixels each before
        // GetValidBarWidth has its say. The cast keeps the fraction, so 300 bars give 2.67 and not
        // 2. Without a base pane, -1 leaves the bar width alone.
        const double width = base ? m_objProp.GetValidBarWidth(static_cast<double>(base->m_rcPlot.Width()) / bars) : -1;
        SetZoomRate(1.0);
        if (width > 0) SetOneBarWidth(width);
      }
      Repaint();
      return;
    }
    case 610:
      if (m_objProp.Option(112)) {
        m_objProp.m_mapOption[112] = 0;
      } else {
        m_objProp.m_mapOption[112] = 1;
        m_objProp.m_mapOption[113] = 0;
      }
      UpdateToolBarButtons();
      Repaint();
      return;
    case 614: SaveWithDialog(0); return;
    case 615: SaveWithDialog(1); return;
    case 617: OnAutoAxisButton(); return;
    default: Notify(QNCHT_USERTOOLBAR_CMD_NOTIFY, id); return;
  }
}

// Entry 3 of an item holds its command id as text; entry 1 goes to the host as a number and entry
// 0 as a string. The loop does not stop at a match, so items sharing an id each send a
// notification.
void CQuorvChartWnd::OnUserMenuCommand(UINT id) {
  for (const auto& item : m_vUserMenu)
    if (std::atoi(item[3].c_str()) == static_cast<int>(id))
      Notify(QNCHT_USERRMENU_CLICKED_NOTIFY, static_cast<WPARAM>(std::atoi(item[1].c_str())),
             reinterpret_cast<LPARAM>(item[0].c_str()));
}

void CQuorvChartWnd::OnUpdateCommand(CCmdUI* ui) {
  if (ui->m_nID != 524) return;
  QNDataViewLink* link = GetDataViewLink();
  ui->SetCheck(link && link->IsShown() ? 1 : 0);
}

// ---- saving the window picture and the bar data ----

CString CQuorvChartWnd::DefaultSaveName() {
  QN2::OHLCData* base = GetOHLCData(0);
  std::string name = base ? base->GetSymbolName() : std::string();
  // These characters separate folders and drives in a path, so a symbol such as "A/B:C" is offered
  // as "A-B-C". Without a base series the name stays empty.
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':') c = '-';
  return CString(name);
}

// Kind 1 saves the picture as a bitmap, any other kind the bar data as CSV. Extension, filter and
// the kind given to ExportToFile all follow from this one choice and have to agree.
void CQuorvChartWnd::SaveWithDialog(int kind) {
  const BOOL bitmap = kind == 1;
  std::string filter = bitmap ? std::string("BitmapFile(*.bmp)|*.bmp|") : Res(61388) + "(*.csv)|*.csv|";
  CFileDialog dialog(FALSE, bitmap ? "bmp" : "csv", DefaultSaveName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  if (!ExportToFile(bitmap ? 1 : 0, path, 0, 0)) {
    // Nothing is opened when the file could not be written.
    ::MessageBoxA(GetSafeHwnd(), (path.str() + "\n" + Res(61950)).c_str(), nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  // With no verb given, the shell opens the new file in the program registered for its type.
  ShellExecuteA(GetSafeHwnd(), nullptr, path.GetString(), nullptr, nullptr, SW_SHOWNORMAL);
}
