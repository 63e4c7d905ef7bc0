// Property windows the chart asks for ("PROPTYPE" in its property map):
// the dispatcher, the indicator settings with their follow-up, the chart
// style, and the symbol property window of a price series.
#include <cstdlib>
#include <exception>
#include <string>

#include "IndicatorSettingDlg.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QCChartPropDialogs.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "qnagent.h"

namespace {

// Joins the current input values for the log, so inputs 9, 26 and 52 give "9, 26, 52". The
// separator depends on the text gathered so far, so an empty first value leaves no leading comma.
std::string InputValues(QN2::Indicator* indicator) {
  std::string values;
  for (const std::string& param : indicator->GetIndiParamNameList(1)) {
    if (!values.empty()) values += ", ";
    values += indicator->GetIndiParam(param, 1);
  }
  return values;
}

}  // namespace

// Recalculates one indicator on the series it belongs to. A null indicator is accepted, which lets
// callers pass a FindIndicator result straight in, but m_pChart must already have been checked. A
// standard exception is logged and goes no further.
void CQCChartDlg::RerunIndicator(QN2::Indicator* indicator) {
  if (!indicator) return;
  QN2::OHLCData* series = m_pChart->GetOHLCData(indicator->GetOhlcId());
  try {
    // Old results are dropped even when the series is gone, so the indicator then ends up empty
    // rather than showing values of a series that no longer exists.
    indicator->ClearResult();
    if (series) indicator->ExecScript(*series);
  } catch (const std::exception& e) {
    qcchart::LogIndicatorFailure(indicator->GetTitle(), e.what());
  }
}

// Picks the window by the chart's PROPTYPE text. The chart gets 2 when the request is refused, the
// dialog's own answer for most modal dialogs, and 1 otherwise, including for an unknown kind.
// These values coincide with IDCANCEL and IDOK.
LRESULT CQCChartDlg::OnShowPropWindow(WPARAM, LPARAM) {
  if (!m_pChart) return 2;
  // While any query is pending every property window is refused, because the windows can change or
  // remove series whose data is still on its way.
  if (!m_PendingQueries.empty()) {
    FShowStrMsg("", MB_OK, qcchart::Msg("MCTW_FORBIDPROPERTYLOADING").GetString(), "");
    return 2;
  }
  const CString kind = m_pChart->GetStringProperty("PROPTYPE", 0);
  if (kind == "PROPTYPE_DATAVIEWPROPERTY") {
    qcchart::RunDataWindowSettings(this, m_pChart);
    return 1;
  }
  if (kind == "PROPTYPE_TRENDLINESETUP" || kind == "PROPTYPE_AXISPROPERTY" || kind == "PROPTYPE_YMINMAXOPTION") {
    const INT_PTR result = kind == "PROPTYPE_TRENDLINESETUP" ? qcchart::RunTrendLineSettings(this, m_pChart)
                           : kind == "PROPTYPE_AXISPROPERTY" ? qcchart::RunAxisSettings(this, m_pChart)
                                                             : qcchart::RunYMinMaxDialog(this, m_pChart);
    // The redraw is done whatever the answer, so a cancelled dialog also leaves a freshly drawn
    // chart.
    m_pChart->Redraw(1);
    return result;
  }
  if (kind == "PROPTYPE_SYSTEMREPORT") {
    ShowPerformanceReport();
    return 1;
  }
  if (kind == "PROPTYPE_SYSTEMOPTIMIZE") {
    ShowOptimization(1);
    return 1;
  }
  if (kind == "PROPTYPE_SYSTEMPROPERTY") {
    ModifyStrategy();
    return 1;
  }
  if (kind == "PROPTYPE_OHLCCHARTPROPERTY") {
    // The handled flag is only there to satisfy the call, and its value is dropped here, as is the
    // method's result: a cancelled symbol window still reports 1.
    int handled = 0;
    ShowSymbolProperty(&handled, -1, nullptr);
    m_pChart->Redraw(1);
    return 1;
  }
  if (kind == "PROPTYPE_INDIPROPERTY") return RunIndicatorSettings();
  if (kind == "PROPTYPE_TRENDLINE") {
    // The pictogram picker's tool has no dialog.
    if (atoi(m_pChart->GetStringProperty("TRENDLINE_TOOLTYPE", 0)) == 143) return 1;
    const INT_PTR result = qcchart::RunDrawingToolDialog(m_pChart);
    m_pChart->Redraw(1);
    return result;
  }
  if (kind == "PROPTYPE_CHARTSTYLE" || kind == "PROPTYPE_CHARTWNDPROPERTY") return RunChartStyle();
  return 1;
}

int CQCChartDlg::RunChartStyle() {
  const INT_PTR result = qcchart::RunChartStyleDialog(this, m_pChart);
  if (result == IDOK) {
    // Sending WM_SIZE makes the chart run its size handling at once, before the formulas are run
    // and the result is drawn. A cancelled dialog skips all three steps.
    m_pChart->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    ExecuteFormulas(0);
    m_pChart->Redraw(1);
  }
  return static_cast<int>(result);
}

// Runs the settings dialog for the indicator named by INDI_SEQUENCEID, then applies the follow-up
// in a fixed order: series, pane, recalculation, log, redraw. An answer other than IDOK returns
// before any of it.
int CQCChartDlg::RunIndicatorSettings() {
  // atoi yields 0 for text that holds no number, so an empty property fails the test for 1 or more
  // and no indicator is looked up.
  const int seqId = atoi(m_pChart->GetStringProperty("INDI_SEQUENCEID", 0));
  QN2::Indicator* indicator = seqId >= 1 ? m_pChart->GetIndicator(seqId) : nullptr;
  if (!indicator) return 1;
  // The region is remembered before the dialog can edit it; the pane is chosen anew below only if
  // the value differs afterwards.
  const int oldRegion = indicator->DrawRegion();
  INT_PTR result = IDCANCEL;
  int chosenSeries = -1;
  {
    // The inner block ends the dialog and its resource scope before the chart is rearranged, so
    // the two results needed later are held outside it.
    AfxResourceModule scope("QCChart", 0);
    CIndicatorSettingDlg dialog(this);
    dialog.m_pChartCtrl = m_pChart;
    result = dialog.DoModal();
    chosenSeries = dialog.m_nSelectedOhlcId;
  }
  if (result != IDOK) return static_cast<int>(result);

  // Into the pane of the price indicator of its series (placement 4 over
  // "OHLC", or the chart's own choice).
  auto moveOverPrices = [this, seqId](QN2::Indicator* moved, int placement, const CString& base) {
    // The target is the pane holding the price indicator of the moved indicator's current series,
    // so SetOhlcId must come first. A negative index, or the pane it is already in, means no move;
    // that also makes a second call harmless.
    const int target = m_pChart->GetAreaIndexOfIndicator(m_pChart->GetIndicatorSeqId("OHLC", moved->GetOhlcId()));
    if (target >= 0 && target != m_pChart->GetAreaIndexOfIndicator(seqId)) {
      m_pChart->MoveIndicator(target, seqId, placement, base);
    }
  };
  if (chosenSeries >= 0 && chosenSeries != indicator->GetOhlcId()) {
    indicator->SetOhlcId(chosenSeries);
    const CString baseTitle = m_pChart->GetBaseChartTitle(seqId);
    // An indicator scaled on a base chart (placement 4) is attached again to the base of the same
    // title after the series change. If that fails, it falls back to placement 3.
    if (m_pChart->GetScalePlacement(seqId) == 4 && !baseTitle.IsEmpty() && !m_pChart->SetBaseChart(seqId, baseTitle)) {
      m_pChart->SetScalePlacement(seqId, 3);
    }
    if (indicator->DrawRegion() == 1) moveOverPrices(indicator, 4, "OHLC");
  }
  const int region = indicator->DrawRegion();
  if (region != oldRegion) {
    if (region == 1) {
      // Without result lines the indicator is tied to the "OHLC" scale; with lines the chart picks
      // the placement itself.
      if (indicator->ResultLines().empty()) {
        moveOverPrices(indicator, 4, "OHLC");
      } else {
        moveOverPrices(indicator, -1, "");
      }
    } else if (region == 3) {
      const int target = m_pChart->GetAreaIndexOfIndicator(m_pChart->GetIndicatorSeqId("Volume", indicator->GetOhlcId()));
      if (target >= 0 && target != m_pChart->GetAreaIndexOfIndicator(seqId)) m_pChart->MoveIndicator(target, seqId, -1, "");
    } else if (region == 2) {
      const int area = m_pChart->GetAreaIndexOfIndicator(seqId);
      // An indicator that is already alone in its pane stays there. Only when it shares one, say
      // with a count of 2, is a new pane inserted for it.
      if (m_pChart->GetAreaChartCount(area) > 1) {
        const int fresh = m_pChart->InsertArea(-1);
        m_pChart->MoveIndicator(fresh, seqId, 3, "");
      }
    }
  }

  QN2::OHLCData* series = m_pChart->GetOHLCData(indicator->GetOhlcId());
  bool kept = true;
  try {
    indicator->ClearResult();
    if (series) indicator->ExecScript(*series);
  } catch (const QN2::QN2Error&) {
    // The engine's own error is the formula run-time error: the indicator
    // goes with its message.
    const CString text = qcchart::FormatMessageText("MCTW_ERRORBAR2RIGHT", ContextText(series), indicator->GetTitle().c_str());
    FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
    FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
    m_pChart->RemoveIndicator(seqId);
    kept = false;
  } catch (const std::exception& e) {
    qcchart::LogIndicatorFailure(indicator->GetTitle(), e.what());
  }
  // After a removal the pointer must not be used again, which is why kept is tested first.
  if (kept && m_pChart->GetStrategy()) {
    const std::string title = indicator->GetTitle() == "ILMOK" ? "ICHIMOKU" : indicator->GetTitle();
    FStrLog(2, "Chart", "Modify indicator(%d)- %s(%s)", IdentityNumber(), title.c_str(), InputValues(indicator).c_str());
  }
  m_pChart->Redraw(1);
  return static_cast<int>(result);
}

// Returns 0 when there is no chart or series, 2 when the dialog is not confirmed and 1 once the
// edit is applied. handled may be null and is set to 1 only if this method itself sent the history
// query. With callerData given, the symbol change skips the reset and the query, leaving both to
// the caller.
int CQCChartDlg::ShowSymbolProperty(int* handled, int mode, void* callerData) {
  if (!m_pChart) return 0;
  QN2::Indicator* indicator = m_pChart->GetIndicator(atoi(m_pChart->GetStringProperty("INDI_SEQUENCEID", 0)));
  // An id that matches nothing, such as -1, leads to the price indicator of series 0.
  if (!indicator) indicator = m_pChart->FindIndicator("OHLC", 0);
  QN2::OHLCData* series = indicator ? m_pChart->GetOHLCData(indicator->GetOhlcId()) : nullptr;
  if (!series) return 0;
  // Bar width and code are taken before the dialog, because the edit can change both and they are
  // compared or restored afterwards.
  const int width = static_cast<int>(m_pChart->GetOneBarWidth());
  const CString oldCode(series->GetSymbolCode().c_str());

  qcchart::ChartSettingsResult edit;
  m_pChart->SaveYScaleTypes();
  if (qcchart::RunChartSettingsDialog(this, mode, m_pChart, m_pPort, edit) != IDOK) return 2;
  m_pChart->CheckYScaleTypes();

  QN2::OHLCData* edited = m_pChart->GetOHLCData(edit.seriesId);
  if (edited && m_pChart->GetSeriesTag(edit.seriesId)) {
    if (edit.filePath != m_pChart->GetSeriesTagText(edit.seriesId)) {
      // -1 means that no width is recorded. A width already held is kept, so a further change
      // before it is used does not replace the first one.
      if (m_nFirstResetOnebarWidth < 0) m_nFirstResetOnebarWidth = width;
      m_pChart->SetSeriesTagText(edit.filePath, edit.seriesId);
      qcchart::ReloadFileSeries(this, edited, -1, -1);
      if (m_nFirstResetOnebarWidth > 0) m_pChart->RepositionByOnebarWidth(m_nFirstResetOnebarWidth);
      m_nFirstResetOnebarWidth = -1;
      m_pChart->SetCrntScrollPos(-1);
      m_pChart->Redraw(1);
    }
    RerunIndicator(m_pChart->FindIndicator("OHLC", edit.seriesId));
  } else if (edited && edit.symbolChanged) {
    // The series is unbound while it still carries its old code; the new code is set further down.
    UnbindSeries(edited, -1);
    // Only a new code on series 0 counts as a symbol change for the screen and its strategy. A new
    // period alone, or a change to an added series, takes the other branch.
    if (edit.code != oldCode && edit.seriesId == 0) {
      NotifyChangeSymbol(edit.code);
      m_bSymbolChanged = 1;
      if (QN2::Strategy* strategy = m_pChart->GetStrategy()) {
        QN2::TradeProp prop = strategy->GetTradeProp();
        prop.quantity = edit.code.GetLength() >= 8 && edit.code[0] == 'B' && prop.quantity < 10 ? 5 : 1;
        strategy->SetTradeProp(prop);
      }
    } else {
      m_bSymbolChanged = 0;
    }
    if (!callerData) {
      if (m_nFirstResetOnebarWidth < 0) m_nFirstResetOnebarWidth = width;
      // The reset must precede the new code and period, and the query must follow them, because
      // QueryHistory is handed this same series object.
      m_pChart->ResetChart(1);
      ResetSeriesData(edit.seriesId);
    }
    edited->SetSymbolName(edit.name.GetString());
    m_pChart->SetSymbolCode(edit.code, edit.periodType, 1, edit.seriesId);
    edited->SetSymbolCode(edit.code.GetString());
    edited->SetPeriodProperty(static_cast<QN2::PeriodType>(edit.periodType), edit.interval);
    if (!callerData) {
      m_pChart->SetChartOption(5, 1);
      QueryHistory(edited);
      if (handled) *handled = 1;
    }
    CString number;
    // The parameters are read back from the series after its setters, so they reflect what it now
    // holds.
    SetParam("SYMBOL_CODE", edited->GetSymbolCode().c_str());
    SetParam("SYMBOL_NAME", edited->GetSymbolName().c_str());
    number.Format("%d", edited->GetPeriodType());
    SetParam("PERIODTYPE", number);
    number.Format("%d", edited->GetInterval());
    SetParam("PERIODCOUNT", number);
    UpdateToolbarControls();
  } else if (edited) {
    RerunIndicator(m_pChart->FindIndicator("OHLC", edit.seriesId));
    // With nothing but settings changed, the bar width from before the dialog is restored.
    if (!callerData && width > 0) m_pChart->RepositionByOnebarWidth(width);
  }
  // The log entry depends on the series the window was opened for, not on the one chosen in it.
  if (QN2::Strategy* strategy = m_pChart->GetStrategy(); strategy && series->GetId() == 0) {
    FStrLog(2, "Chart", "Change Symbol (%d:%s)- %s, %s", IdentityNumber(), strategy->GetTitle().c_str(),
            edited ? edited->GetSymbolName().c_str() : "", "");
  }
  return 1;
}
