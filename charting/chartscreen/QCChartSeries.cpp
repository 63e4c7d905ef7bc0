// Price series and indicators on the chart screen: another symbol's
// series, indicators from the add-indicator dialog (queued for timer 1000),
// by name and by template, the template save, the percent chart, and the
// chart's notices about appended, dragged and deleted series.
#include <cstdlib>
#include <exception>
#include <string>

#include "AddCurrencyPairDlg.h"
#include "IndicatorListDlgs.h"
#include "Q2MsgBoxError.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QCChartPropDialogs.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNUtility.h"
#include "QnCommonData.h"
#include "platform/mfc/app.h"
#include "platform/mfc/file.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"
#include "qnagent.h"

namespace {

// The master field telling whether a symbol offers bars of a period type,
// and the message when it does not.
struct PeriodOffer {
  QNMASTERDEF::enumMasterIndex field;
  const char* key;
};

// Looks up the row for a period type; type 3, for example, gives field 17 and the "no daily"
// message. Outside 0 to 6 it returns false and leaves offer untouched.
bool FindPeriodOffer(int periodType, PeriodOffer& offer) {
  // Rows are found by position, so their order must follow the period type numbers and the range
  // check below must match their count of seven.
  static const PeriodOffer kOffers[] = {
      {QNMASTERDEF::enumMasterIndex(19), "MCTW_SYMBOLNOMONTHLY"}, {QNMASTERDEF::enumMasterIndex(19), "MCTW_SYMBOLNOMONTHLY"},
      {QNMASTERDEF::enumMasterIndex(18), "MCTW_SYMBOLNOWEEKLY"},  {QNMASTERDEF::enumMasterIndex(17), "MCTW_SYMBOLNODAILY"},
      {QNMASTERDEF::enumMasterIndex(16), "MCTW_SYMBOLNOMINUTE"},  {QNMASTERDEF::enumMasterIndex(15), "MCTW_SYMBOLNOTICK"},
      {QNMASTERDEF::enumMasterIndex(15), "MCTW_SYMBOLNOSECOND"},
  };
  if (periodType < 0 || periodType > 6) return false;
  offer = kOffers[periodType];
  return true;
}

// Tells ShowSymbolProperty, through the chart's property map, which indicator to open.
void SetSequenceIdProperty(CQuorvChartCtrl* chart, QN2::Indicator* indicator) {
  CString seq;
  seq.Format("%d", indicator ? indicator->GetSeqId() : -1);
  chart->SetStringProperty("INDI_SEQUENCEID", 0, seq);
}

}  // namespace

// Copies each entry of the source over the target. Keys that only the target has remain, and a
// null on either side makes it do nothing.
void CQCChartDlg::CopyIndicatorMiscProps(const QN2::Indicator* source, QN2::Indicator* target) {
  if (!source || !target) return;
  for (const auto& [key, value] : source->GetMiscMap()) target->SetMiscProp(key, value);
}

// Builds a price indicator already calculated on the series, which must not be null. It is not yet
// on the chart: the caller sets its series id and adds it. On failure the manager deletes it and
// the caller gets null.
QN2::Indicator* CQCChartDlg::NewPriceIndicator(QN2::OHLCData* series) {
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  QN2::Indicator* indicator = manager->NewIndicator();
  try {
    indicator->Setup(qcchart::Msg("MCTT_INDINAME_OHLC").GetString(), "bid", false);
    indicator->ExecScript(*series);
  } catch (const std::exception& e) {
    // The title is read for the log before the indicator is deleted.
    qcchart::LogIndicatorFailure(indicator->GetTitle(), e.what());
    manager->DelIndicator(indicator);
    return nullptr;
  }
  return indicator;
}

void CQCChartDlg::InsertPriceSeries() {
  QN2::OHLCData* main = MainSeries();
  if (!main) return;
  CAddCurrencyPairDlg dialog(this);
  dialog.m_pPort = m_pPort;
  {
    AfxResourceModule scope("QCChart", 0);
    if (dialog.DoModal() != IDOK) return;
  }
  const int newId = m_pChart->GetNextOHLCId();
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  QN2::OHLCData* series = manager->NewOHLCData();
  // The new series takes bar offset, period, query range, end time and label from the main one, so
  // that both cover the same stretch of the chart.
  series->SetBarToRight(main->GetBarToRight());
  series->SetPeriodProperty(main->GetPeriodType(), main->GetInterval());
  series->SetSymbolCode(dialog.m_strSymbolCode.GetString());
  series->SetSymbolName(dialog.m_strSymbolName.GetString());
  series->SetId(newId);
  if (!m_pChart->AddOHLCData(series)) {
    // Until the chart has accepted the series it is deleted through the manager; later on, removal
    // goes through the chart by id.
    manager->DelOHLCData(series);
    return;
  }
  m_pChart->SetSymbolCode(dialog.m_strSymbolCode, series->GetPeriodType(), 0, newId);
  m_pChart->SetQueryRange(m_pChart->GetQueryRangeType(0), m_pChart->GetQueryRangeValue(0), newId);
  QN2::Indicator* price = NewPriceIndicator(series);
  if (price) {
    price->SetOhlcId(newId);
    CopyIndicatorMiscProps(m_pChart->FindIndicator("OHLC", 0), price);
    m_pChart->AddIndicator(price, -1, 5, "", 0);
  }
  const CString overlay = qcchart::GetChartProfileString("SECTION_BASECHART", "BASECHART_OVERLAYTYPE");
  // An empty profile entry leaves the style alone; otherwise atoi would turn it into style 0.
  if (!overlay.IsEmpty()) m_pChart->SetChartStyleOnly(atoi(overlay), newId);
  m_pChart->SetQueryEndTime(m_pChart->GetQueryEndTime(0), newId);
  m_pChart->SetSeriesLabel(m_pChart->GetSeriesLabel(0), newId);

  // Without a price indicator the property window gets -1, so that it
  // falls back on the main series' price indicator.
  int handled = 0;
  if (dialog.m_bShowSettingsFirst) {
    SetSequenceIdProperty(m_pChart, price);
    // Anything but 1 means the window was cancelled or found no series, so the series just added
    // is taken off again and no data is requested.
    if (ShowSymbolProperty(&handled, 0, nullptr) != 1) {
      m_pChart->RemoveOHLCData(newId);
      return;
    }
  } else {
    PeriodOffer offer{};
    // A period type outside the table leaves this false as well: no message appears then, but the
    // symbol window still opens.
    bool offered = false;
    if (FindPeriodOffer(main->GetPeriodType(), offer)) {
      offered = FGetValueWithSCode(dialog.m_strSymbolCode.GetString(), offer.field, "") == "1";
      if (!offered) FShowStrMsg("", MB_ICONERROR, qcchart::Msg(offer.key).GetString(), "");
    }
    if (!offered) {
      SetSequenceIdProperty(m_pChart, price);
      ShowSymbolProperty(&handled, 0, nullptr);
    }
  }
  // A symbol change made in the window has already queried the data. If the user confirmed without
  // one, handled is still 0 and the first query is sent here.
  if (!handled) {
    ResetSeriesData(newId);
    QueryHistory(series);
  }
  m_pChart->Redraw(1);
}

// Only queues the chosen formulas; nothing is calculated here. Timer 1000 fires after 300 ms on
// this window, since no callback is given. Cancelling leaves the queue and the timer untouched.
void CQCChartDlg::InsertIndicators() {
  CAddIndicatorDlg dialog(this);
  {
    AfxResourceModule scope("QCChart", 0);
    if (dialog.DoModal() != IDOK) return;
  }
  m_PendingIndicators = dialog.m_astrFormulaIds;
  m_nShowPropertyAfterAdd = dialog.m_bSettingsFirst;
  SetTimer(1000, 300, nullptr);
  if (m_pChart) m_pChart->Redraw(1);
}

// Returns what the chart's AddIndicator gives, or -1 if there is no main series or the formula
// fails. The indicator joins the chart only after a successful run, so each handler has to delete
// it through the manager.
int CQCChartDlg::AddIndicatorByName(CString name, int moduleTypeIndex) {
  QN2::OHLCData* main = MainSeries();
  if (!m_pChart || !main) return -1;
  QN2::IndiManager* manager = m_pChart->GetIndiManager();
  QN2::Indicator* indicator = manager->NewIndicator();
  const CString context = ContextText(main);
  try {
    indicator->Setup(name.GetString(), ModuleTypeCode(moduleTypeIndex), false);
    indicator->SetOhlcId(0);
    indicator->ExecScript(*main);
  } catch (const QN2::Q2MsgBoxError& e) {
    // This error carries its own text for the user, so it is shown in full; the log gets the same
    // text on one line.
    CString text;
    text.Format("%s\nLogic Name : %s\n\n%s", context.GetString(), name.GetString(), e.what());
    FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
    FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
    manager->DelIndicator(indicator);
    return -1;
  } catch (const QN2::QN2Error&) {
    // The engine's own error is the formula run-time error.
    const CString text = qcchart::FormatMessageText("MCTW_ERRORBAR2RIGHT", context, name);
    FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
    FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
    manager->DelIndicator(indicator);
    return -1;
  } catch (const std::exception& e) {
    // This handler and the last one only write to the log; the two engine errors above also show a
    // message box.
    qcchart::LogIndicatorFailure(indicator->GetTitle(), e.what());
    manager->DelIndicator(indicator);
    return -1;
  } catch (...) {
    const CString text = qcchart::FormatMessageText("MCTT_INDIEXECERROR", indicator->GetTitle().c_str(), "");
    FStrLog(0, "Indicator", "%s", text.GetString());
    manager->DelIndicator(indicator);
    return -1;
  }
  return m_pChart->AddIndicator(indicator, -1, -1, "", 0);
}

void CQCChartDlg::TogglePercentChart() {
  if (!m_pChart) return;
  // Each indicator is tried separately, so one that throws shows its message and the loop goes on
  // to the next. The percent mode is switched afterwards in any case.
  for (QN2::Indicator* indicator : m_pChart->GetIndiManager()->GetIndicatorList()) {
    try {
      (void)indicator->SerializeProperties();
    } catch (const std::exception& e) {
      FShowStrMsg("", MB_ICONERROR, e.what(), "");
    }
  }
  m_pChart->SetPercentChart(m_pChart->IsPercentChart() ? 0 : 1);
  m_pChart->Redraw(1);
}

void CQCChartDlg::SetPercentBaseFirstBar() {
  if (!m_pChart) return;
  // Only the base index is set; percent mode itself is not turned on here.
  m_pChart->SetPercentChartIndex(-1);
  m_pChart->Redraw(1);
}

void CQCChartDlg::SetPercentBaseLastBar() {
  if (!m_pChart) return;
  m_pChart->SetPercentChartIndex(-2);
  m_pChart->Redraw(1);
}

LRESULT CQCChartDlg::OnNewAppendedSeries(WPARAM dataId, LPARAM) {
  // The id is looked up again on arrival, and a series no longer on the chart is passed over.
  if (QN2::OHLCData* series = m_pChart ? m_pChart->GetOHLCData(static_cast<int>(dataId)) : nullptr) {
    BindDroppedSeries(series);
  }
  return 0;
}

LRESULT CQCChartDlg::OnCreateDragIndicator(WPARAM, LPARAM) {
  // The indicator is handed over blank, with neither Setup nor a script run, for the chart to take
  // on.
  if (m_pChart) m_pChart->AddDraggedIndicator(m_pChart->GetIndiManager()->NewIndicator());
  return 0;
}

LRESULT CQCChartDlg::OnSeriesDeleteNotify(WPARAM dataId, LPARAM) {
  if (QN2::OHLCData* series = m_pChart ? m_pChart->GetOHLCData(static_cast<int>(dataId)) : nullptr) {
    UnbindSeries(series, -1);
  }
  // The count is read now, after the unbinding, and travels in the message. PostMessage does not
  // wait for the main window to handle it.
  if (CWnd* main = AfxGetMainWnd(); main && m_pPort) main->PostMessage(MSG_SYMBOL_COUNT, m_pPort->GetSymbolCount(), 0);
  return 0;
}
