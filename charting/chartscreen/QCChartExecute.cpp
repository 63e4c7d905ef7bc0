// Runs of the chart's strategy and indicators (the full pass over all
// history and the real-time pass), the automatic-order block of the full
// pass, the failure table, and the alerts the runs raise.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "Q2MsgBoxError.h"
#include "QCChartCompanions.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "qnagent.h"

namespace {

// Misc values are read with atoi; a missing key counts as 0.
int MiscInt(const QN2::Indicator* indicator, const char* key) {
  // Taken by reference, so the iterator and the end it is compared with belong to the same map.
  const auto& misc = indicator->GetMiscMap();
  auto it = misc.find(key);
  return it == misc.end() ? 0 : atoi(it->second.c_str());
}

// Tells a missing key from a stored "0", which MiscInt cannot do.
bool HasMisc(const QN2::Indicator* indicator, const char* key) { return indicator->GetMiscMap().count(key) != 0; }

}  // namespace

// Heading for error messages: workspace title, symbol name and period. Without a series the last
// two are empty.
CString CQCChartDlg::ContextText(QN2::OHLCData* series) {
  CString text;
  text.Format("%s : %s(%s)", WorkspaceTitle().GetString(), series ? series->GetSymbolName().c_str() : "",
              series ? qcchart::FormatPeriodName(series->GetPeriodType(), series->GetInterval()).GetString() : "");
  return text;
}

// Brings trade properties and symbol data into line before a full pass. Normally the strategy's
// point value goes to the series and the series' trade unit to the strategy. After a symbol change
// the strategy takes point value, trade unit and decimals from the new symbol instead.
void CQCChartDlg::SyncStrategyBeforeRun(QN2::Strategy* strategy, QN2::OHLCData* main) {
  if (!m_bSymbolChanged) {
    // A copy is changed and written back with SetSymbolInfo.
    QN2::SymbolInfo info = main->GetSymbolInfo();
    QN2::TradeProp prop = strategy->GetTradeProp();
    info.bigPointValue = prop.bigPointValue;
    main->SetSymbolInfo(info);
    prop.tradeUnit = info.tradeUnit;
    strategy->SetTradeProp(prop);
    return;
  }
  const QN2::SymbolInfo& info = main->GetSymbolInfo();
  QN2::TradeProp prop = strategy->GetTradeProp();
  prop.bigPointValue = info.defaultBigPointValue;
  prop.tradeUnit = info.tradeUnit;
  prop.decimalsPrice = info.decimals;
  strategy->SetTradeProp(prop);
  // The symbol's defaults are taken once; later runs keep the strategy's own point value.
  m_bSymbolChanged = 0;
}

// Runs the strategy first and then each indicator, over all history when bRealtime is 0. Every run
// has its own handlers, so one failing formula does not stop those after it.
void CQCChartDlg::ExecuteFormulas(int bRealtime) {
  if (!m_pChart) return;
  QN2::OHLCData* main = MainSeries();
  if (main) main->SetWorkspaceName(WorkspaceTitle().GetString());
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  // Only a full pass with a strategy is blocked, since replaying history must not send orders. The
  // value is kept so that the drop at the end matches the add here.
  const bool block = strategy && !bRealtime;
  if (block) AddAutoOrderBlock();
  if (strategy && main && !strategy->GetTitle().empty()) {
    // Copied before the run, so the handlers can still name the strategy.
    const std::string title = strategy->GetTitle();
    try {
      if (!bRealtime) SyncStrategyBeforeRun(strategy, main);
      strategy->ExecScript(*main);
      RaiseStrategyAlerts(strategy);
    } catch (const QN2::Q2MsgBoxError& e) {
      CString text;
      text.Format("%s\nLogic Name : %s\n\n%s", ContextText(main).GetString(), title.c_str(), e.what());
      FStrLog(0, "Strategy", "%s", qcchart::NewlinesToSpaces(text).GetString());
      FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
      strategy->Disable();
      strategy->ClearResult();
    } catch (const std::exception& e) {
      FStrLog(0, "Strategy", "%s", e.what());
      strategy->Disable();
      strategy->ClearResult();
    } catch (...) {
      FStrLog(0, "Strategy", "%s", qcchart::FormatMessageText("MCTT_SIGNALEXECERROR", title.c_str(), "").GetString());
      strategy->Disable();
      strategy->ClearResult();
    }
  }
  // A copy of the list, because a failing indicator is removed from the chart inside the loop.
  const std::vector<QN2::Indicator*> indicators = m_pChart->GetIndiManager()->GetIndicatorList();
  for (QN2::Indicator* indicator : indicators) {
    const std::string title = indicator->GetTitle();
    if (indicator->IsFailed()) continue;
    QN2::OHLCData* series = m_pChart->GetOHLCData(indicator->GetOhlcId());
    try {
      if (series) indicator->ExecScript(*series);
    } catch (const QN2::QN2Error&) {
      // The engine's formula run-time error: the indicator leaves the chart.
      const CString text = qcchart::FormatMessageText("MCTW_ERRORBAR2RIGHT", ContextText(series), title.c_str());
      FShowStrMsg("", MB_ICONERROR, text.GetString(), "");
      FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(text).GetString());
      m_pChart->RemoveIndicator(indicator->GetSeqId());
      // The indicator has just been removed, so the alert check below must not touch it.
      continue;
    } catch (const std::exception& e) {
      // Stays on the chart, without the results of the failed run.
      qcchart::LogIndicatorFailure(title, e.what());
      indicator->ClearResult();
    } catch (...) {
      qcchart::LogIndicatorFailure(title, "unknown error");
      indicator->ClearResult();
    }
    if (indicator->IsAlertOccurred()) {
      // Alerts from a full pass belong to past bars. They are cleared without being raised, so
      // that the next real-time pass does not report them.
      if (bRealtime) RaiseIndicatorAlert(indicator);
      indicator->ClearAlert();
    }
  }
  if (block) DropAutoOrderBlock();
}

// Collects the texts that indicator and strategy alerts share. Without a series the symbol, period
// and time stay empty, while workspace and frame are still filled.
qcchart::AlertTexts qcchart::MakeAlertTexts(CQCChartDlg* screen, QN2::OHLCData* series) {
  AlertTexts c;
  if (series) {
    const QN2::SymbolInfo& info = series->GetSymbolInfo();
    c.symbol = info.name;
    c.period = qcchart::FormatPeriodLabel(info.periodType, info.interval).GetString();
    time_t when = 0;
    try {
      // Without a port the key is -1 and the time stays 0, which prints as the start of 1970 in
      // local time. A failed port query ends the same way.
      const int handle = screen->Port() ? screen->Port()->GetSymbolKey(info.code.c_str()) : -1;
      if (handle >= 0) when = static_cast<time_t>(screen->Port()->GetSFInt(handle, 0));
    } catch (const std::exception&) {
      when = 0;
    }
    tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    c.time = text;
  }
  c.workspace = screen->WorkspaceTitle().GetString();
  c.frame = screen->GetFrmTitle().GetString();
  return c;
}

void CQCChartDlg::RaiseIndicatorAlert(QN2::Indicator* indicator) {
  if (MiscInt(indicator, "INDI_ALERT_ENABLE") == 0) return;
  // -1 stands for no visual type; a stored type of 0 is passed on as 0.
  int visual = -1;
  if (MiscInt(indicator, "INDI_ALERT_ISVISUAL") != 0 && HasMisc(indicator, "INDI_ALERT_VISUALTYPE")) {
    visual = MiscInt(indicator, "INDI_ALERT_VISUALTYPE");
  }
  const qcchart::AlertTexts c = qcchart::MakeAlertTexts(this, MainSeries());
  const char* message = indicator->GetAlertMessage();
  FIndiAlertEvent(message ? message : "", c.time, indicator->GetTitle(), c.symbol, c.period, c.workspace, c.frame,
                  visual, 0);
  if (MiscInt(indicator, "INDI_ALERT_ISAUDIO") != 0 && HasMisc(indicator, "INDI_ALERT_AUDIOFILE")) {
    // The key is known to exist here, which at() needs, as it throws for a missing one.
    qcchart::PlayAlertSound(indicator->GetMiscMap().at("INDI_ALERT_AUDIOFILE").c_str());
  }
  // A one-time alert switches itself off after it has been raised; the first test above then stops
  // the next one.
  if (MiscInt(indicator, "INDI_ALERT_HITINVALID") != 0) indicator->SetMiscProp("INDI_ALERT_ENABLE", "0");
}

void CQCChartDlg::RaiseStrategyAlerts(QN2::Strategy* strategy) {
  if (strategy->GetAlertMessages().empty()) return;
  const qcchart::AlertTexts c = qcchart::MakeAlertTexts(this, MainSeries());
  const std::string title = strategy->GetTitle();
  for (const auto& alert : strategy->GetAlertMessages()) {
    // A pair of "Buy" and "filled" is sent as "<Buy> filled".
    FIndiAlertEvent("<" + alert.first + "> " + alert.second, c.time, title, c.symbol, c.period, c.workspace, c.frame,
                    -1, 2);
  }
  // Cleared after sending, so the next run does not raise the same messages again.
  strategy->ClearAlerts();
}
