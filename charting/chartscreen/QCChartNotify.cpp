// The screen's items in the chart's right-button menu and the chart's
// notices that are neither drops nor property windows: removed strategies
// and indicators, the candle-pattern page, the Ichimoku panel's notices and
// the alerts of line tools.
#include <cstdlib>
#include <string>
#include <vector>

#include "CandlePatternDlgs.h"
#include "IndicatorListDlgs.h"
#include "IlmokPanelDlg.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QCChartPropDialogs.h"
#include "QNLog.h"
#include "QNToolBase.h"
#include "QnCommonData.h"
#include "SysReportManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/path.h"

namespace {

const char* Text(WPARAM value) { return reinterpret_cast<const char*>(value); }

}  // namespace

LRESULT CQCChartDlg::OnUserRMenuClicked(WPARAM item, LPARAM) {
  if (!m_pChart) return 0;
  const UINT chosen = static_cast<UINT>(item);
  if (chosen == ORVANE_RBUTTONMENU_SYMBOLPROPERTY) {
    OpenChartSettingsPage(0);
  } else if (chosen == ORVANE_RBUTTONMENU_INDICATORPROPERTY) {
    AfxResourceModule scope("QCChart", 0);
    CSelectIndicatorDlg dialog(this);
    dialog.m_pChartCtrl = m_pChart;
    dialog.DoModal();
  } else if (chosen == ORVANE_RBUTTONMENU_SYSTEMPROPERTY) {
    m_pChart->CallPropertyWnd(4);
  } else if (chosen == ORVANE_RBUTTONMENU_CHARTSTYLE) {
    m_pChart->CallPropertyWnd(0);
  } else if (chosen == ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE) {
    RunTemplateManager(TRUE);
  } else if (chosen == ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE) {
    SaveIndicatorTemplate();
  } else if (chosen == ORVANE_RBUTTONMENU_INSERTSYMBOL) {
    InsertPriceSeries();
  } else if (chosen == ORVANE_RBUTTONMENU_INSERTINDICATOR) {
    InsertIndicators();
  } else if (chosen == ORVANE_RBUTTONMENU_INSERTSYSTEM) {
    InsertStrategy();
  }
  return 0;
}

LRESULT CQCChartDlg::OnSystemRemoved(WPARAM name, LPARAM) {
  if (name) FStrLog(2, "Chart", "Del Strategy(%d) - %s", IdentityNumber(), Text(name));
  ExecuteFormulas(0);
  CSysReportManager::GetInstance()->UpdateReport(nullptr, MainSeries());
  return 0;
}

LRESULT CQCChartDlg::OnIndicatorDeleteNotify(WPARAM title, LPARAM) {
  if (m_pPatternPanel) m_pPatternPanel->UncheckItem(title ? Text(title) : "");
  if (!title) return 0;
  if (m_pChart && m_pChart->GetStrategy()) {
    CString shown(Text(title));
    shown.Replace("ILMOK", "ICHIMOKU");
    FStrLog(2, "Chart", "Delete Indicator (%d) - %s", IdentityNumber(), shown.GetString());
  }
  return 0;
}

LRESULT CQCChartDlg::OnCandlePatternShow(WPARAM name, LPARAM) {
  // A pattern name that is not one plain file name opens nothing.
  const std::string pattern = name ? Text(name) : "";
  if (pattern.empty() || !platform::IsPlainName(pattern)) return 0;
  AfxResourceModule scope("QCChart", 0);
  CCandlePatternDlg dialog(this);
  dialog.m_strPagePath.Format("%s\\data\\candlepattern\\%s.htm", FnGetCommonData(OVPATH_HOME).c_str(),
                              pattern.c_str());
  dialog.DoModal();
  return 0;
}

LRESULT CQCChartDlg::OnIlmokEqualValue(WPARAM bars, LPARAM flag) {
  if (m_pIchimokuPanel) m_pIchimokuPanel->OnIlmokEqualValueNotify(static_cast<int>(bars), static_cast<int>(flag));
  return 0;
}

LRESULT CQCChartDlg::OnIndiParamChanged(WPARAM kind, LPARAM) {
  if (m_pIchimokuPanel) m_pIchimokuPanel->OnIndicatorParamChanged(static_cast<int>(kind));
  return 0;
}

LRESULT CQCChartDlg::OnChangedMouseMode(WPARAM mode, LPARAM) {
  if (m_pIchimokuPanel) m_pIchimokuPanel->OnChartModeChanged(static_cast<short>(mode & 0xFFFF));
  return 0;
}

LRESULT CQCChartDlg::OnOrderLineSignalOccurred(WPARAM toolId, LPARAM entry) {
  if (!m_pChart) return 0;
  const int tool = static_cast<int>(toolId);
  const ToolAlertSetting settings = m_pChart->GetToolAlertSetting(tool);
  const QNToolLine record = m_pChart->GetToolLineRecord(tool, static_cast<UINT>(entry));
  QN2::Indicator* indicator = m_pChart->GetIndicator(record.m_nSeqId);
  if (settings.anValue[1] == 0) {
    auto known = m_OrderLineSignals.find(tool);
    if (known != m_OrderLineSignals.end() && known->second == record.m_tTime) return 0;
    m_OrderLineSignals[tool] = record.m_tTime;
  }
  // The tool keeps the visual choice of its alert page as 1 for the pop-up
  // window and 0 for the notice on the task bar (the page reads any value
  // but 0 as the pop-up); the alert manager takes 0 for its pop-up window,
  // 1 for the task-bar notice and -1 for no visual notice.
  const int visual = !settings.anValue[3] ? -1 : settings.anValue[4] != 0 ? 0 : 1;
  std::string title = indicator ? indicator->GetTitle() : "";
  if (title == "OHLC") title.clear();
  QN2::OHLCData* series = indicator ? m_pChart->GetOHLCData(indicator->GetOhlcId()) : nullptr;
  const qcchart::AlertTexts c = qcchart::MakeAlertTexts(this, series);
  FIndiAlertEvent(record.m_strMessage.GetString(), c.time, title, c.symbol, c.period, c.workspace, c.frame, visual,
                  0);
  if (settings.anValue[2] && !settings.strSound.IsEmpty()) qcchart::PlayAlertSound(settings.strSound);
  return 0;
}
