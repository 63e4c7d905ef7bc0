// The chart's strategy: inserted and edited through the strategy property
// library (loaded by name for each use), checked, recalculated, reported
// and logged; the optimisation screen and its chosen result; the
// performance report.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QNLog.h"
#include "QNWinIFManager.h"
#include "QnStgProp.h"
#include "SysReportManager.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dialog.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Keeps the chart's strategy, its result and its report in step whenever the user edits the
// strategy or picks an optimisation result. The dialog works directly on the strategy object held
// by the chart control. A strategy confirmed without signals is then taken off the chart, while
// one with signals has its old result cleared before formulas, report and drawing are renewed. The
// property library is unloaded before that recalculation. Since the strategy may be gone by then,
// later steps ask the chart for it again instead of using the earlier pointer.
constexpr const char* kPropertyLibrary = "QnStgProp.dll";
constexpr const char* kOptimizationScreen = "QSysOptimization.DLL";

// The property library for one operation: loaded with its entry found, or
// the user told why not. Unloaded when the scope ends.
class PropertyLibrary {
 public:
  // Both failures leave entry_ null, so callers need no test but Ready(); the user has already
  // seen the message by then.
  PropertyLibrary() {
    module_ = platform::LoadModule(kPropertyLibrary);
    if (!module_) {
      FShowIdMsg("", MB_ICONERROR, "MCTE_LOADFAILEDDLL", kPropertyLibrary);
      return;
    }
    entry_ = reinterpret_cast<QnStgPropDllLoad>(platform::FindExport(module_, "DllLoad"));
    if (!entry_) {
      FShowIdMsg("", MB_ICONERROR, "MCTE_NOTFOUNDFUNCTION", "DllLoad");
      Unload();
    }
  }
  ~PropertyLibrary() { Unload(); }
  // Copying is barred because two owners of one module handle would each free it.
  PropertyLibrary(const PropertyLibrary&) = delete;
  PropertyLibrary& operator=(const PropertyLibrary&) = delete;

  bool Ready() const { return entry_ != nullptr; }
  // The library's dialog run modally; IDOK when confirmed.
  INT_PTR Run(CWnd* parent, QN2::Strategy* strategy, CQuorvChartCtrl* chart, int mode) {
    CDialog* dialog = entry_(parent, strategy, chart, mode);
    // A library that returns no dialog counts as a cancel, so callers undo or stop just as if the
    // user had declined.
    return dialog ? dialog->DoModal() : IDCANCEL;
  }
  // May be called more than once: module_ is null after the first call, so the destructor has
  // nothing left to free after an explicit unload.
  void Unload() {
    entry_ = nullptr;
    // The library's windows are deleted once control is back in an event
    // loop; their deletion may run the library's code (event filters), so
    // it happens before the library goes.
    if (module_) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (module_) platform::FreeModule(module_);
    module_ = nullptr;
  }

 private:
  platform::ModuleHandle module_ = nullptr;
  QnStgPropDllLoad entry_ = nullptr;
};

// Both callers ask this inside their try block, together with ClearResult(), so an exception from
// either call is logged there.
bool HasSignals(QN2::Strategy* strategy) {
  std::vector<std::string> ids;
  strategy->GetIdList(ids);
  return !ids.empty();
}

}  // namespace

// Requires a strategy on the chart, since it is read without a test; a missing main series merely
// leaves the symbol name empty.
CString CQCChartDlg::StrategyRecordText(const char* head, bool withIndicators) {
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  QN2::OHLCData* main = MainSeries();
  const QN2::TradeProp prop = strategy->GetTradeProp();
  CString text;
  text.Format("%s(%d): %s, %s, Strategy:%s (maxbarsback:%d, bigpoint:%f, pyramid:%d, %d, size:%d) ", head,
              IdentityNumber(), main ? main->GetSymbolName().c_str() : "", m_pChart->GetSeriesLabel(0).GetString(),
              strategy->GetTitle().c_str(), prop.maxBarsBack, prop.bigPointValue, prop.allowPyramiding, prop.maxEntries,
              prop.quantity);
  if (!withIndicators) return text;
  const std::vector<QN2::Indicator*>& list = m_pChart->GetIndiManager()->GetIndicatorList();
  // Starts at 1, leaving out the list's first indicator; a list with one entry or none adds
  // nothing.
  for (size_t i = 1; i < list.size(); ++i) {
    QN2::Indicator* indicator = list[i];
    const std::string title = indicator->GetTitle() == "ILMOK" ? "ICHIMOKU" : indicator->GetTitle();
    std::string values;
    for (const std::string& param : indicator->GetIndiParamNameList(1)) {
      // The separator goes before every value but the first: 9, 26 and 52 become "9, 26, 52".
      if (!values.empty()) values += ", ";
      values += indicator->GetIndiParam(param, 1);
    }
    CString part;
    part.Format("indicator: %s(%s), ", title.c_str(), values.c_str());
    text += part;
  }
  return text;
}

void CQCChartDlg::InsertStrategy() {
  if (!m_pChart) return;
  PropertyLibrary library;
  if (!library.Ready()) return;
  QN2::OHLCData* main = MainSeries();
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  // Remembers whether the strategy was made here. Cancelling then removes a new one but leaves
  // alone one the chart already had.
  bool created = false;
  if (!strategy) {
    strategy = m_pChart->GetIndiManager()->NewStrategy();
    m_pChart->SetStrategy(strategy);
    created = true;
  }
  if (library.Run(this, strategy, m_pChart, 0) != IDOK) {
    if (created) m_pChart->RemoveStrategy();
    return;
  }
  CWnd* frame = AfxGetMainWnd();
  // A nonzero answer means automatic ordering is on, and the insertion is refused after the dialog
  // has been confirmed.
  if (frame && frame->SendMessage(MSG_AUTOORDER_STATE, 0, 0) != 0) {
    if (created) m_pChart->RemoveStrategy();
    library.Unload();
    FShowStrMsg("", MB_OK, qcchart::Msg("MSBU_ERROR_AUTOORDER").GetString(), "");
    return;
  }
  try {
    if (!HasSignals(strategy)) {
      m_pChart->RemoveStrategy();
    } else {
      strategy->ClearResult();
    }
  } catch (const std::exception& e) {
    FStrLog(0, "Strategy", "%s", e.what());
    // A strategy that fails here is dropped from the chart, unlike in ModifyStrategy(), which logs
    // the error and keeps it.
    m_pChart->RemoveStrategy();
  }
  library.Unload();
  ExecuteFormulas(0);
  CSysReportManager::GetInstance()->UpdateReport(m_pChart->GetStrategy(), main);
  m_pChart->Redraw(1);
  if (m_pChart->GetStrategy()) LogStrategyRecords("Apply Strategy");
  // With 0 no window is created: an optimisation screen that already exists is given the new
  // strategy, otherwise nothing happens.
  ShowOptimization(0);
}

void CQCChartDlg::ModifyStrategy() {
  QN2::Strategy* strategy = m_pChart ? m_pChart->GetStrategy() : nullptr;
  if (!strategy) return;
  PropertyLibrary library;
  if (!library.Ready()) return;
  // Copied before the dialog runs, because the deletion record below needs the title after the
  // strategy has been removed.
  const std::string title = strategy->GetTitle();
  if (library.Run(this, strategy, m_pChart, 1) != IDOK) return;
  try {
    if (!HasSignals(strategy)) {
      m_pChart->RemoveStrategy();
      FStrLog(2, "Chart", "Del Strategy(%d) - %s", IdentityNumber(), title.c_str());
    } else {
      strategy->ClearResult();
    }
  } catch (const std::exception& e) {
    FStrLog(0, "Strategy", "%s", e.what());
  }
  library.Unload();
  ExecuteFormulas(0);
  CSysReportManager::GetInstance()->UpdateReport(m_pChart->GetStrategy(), MainSeries());
  m_pChart->Redraw(1);
  if (m_pChart->GetStrategy()) FStrLog(2, "Chart", "%s", StrategyRecordText("Modify Strategy", false).GetString());
  ShowOptimization(0);
}

void CQCChartDlg::ShowOptimization(int create) {
  QN2::Strategy* strategy = m_pChart ? m_pChart->GetStrategy() : nullptr;
  if (!strategy) return;
  CQNBaseDlg* window = FGetWndObject(kOptimizationScreen);
  if (!window && create) window = FCreateWndObject(kOptimizationScreen, this, 4, nullptr, 0, 0);
  if (!window) return;
  // Pointers do not fit the 32-bit argument: the strategy and the main
  // series travel as one pair in the last one, valid during the call.
  std::pair<QN2::Strategy*, QN2::OHLCData*> target{strategy, MainSeries()};
  window->CallFunction(10, "INIT", 0, 0, reinterpret_cast<LPARAM>(&target));
  // The cast to CWnd* comes first so that the integer holds the address of the CWnd part; the
  // receiver has to turn it back into that same type.
  window->CallFunction(10, "SETCHART", 0, 0, reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
  window->ShowWnd(1);
}

LRESULT CQCChartDlg::OnOptimizationSelectResult(WPARAM, LPARAM) {
  QN2::Strategy* strategy = m_pChart ? m_pChart->GetStrategy() : nullptr;
  QN2::OHLCData* main = MainSeries();
  if (!strategy) return 0;
  try {
    strategy->ClearResult();
    // Runs the strategy's script alone, without ExecuteFormulas(). If it throws, the report and
    // the drawing are still renewed and the method still returns 1; 0 means there was no strategy.
    if (main) strategy->ExecScript(*main);
  } catch (const std::exception& e) {
    FStrLog(0, "Strategy", "%s", e.what());
  }
  CSysReportManager::GetInstance()->UpdateReport(strategy, main);
  m_pChart->Redraw(1);
  return 1;
}

// The returned pointer tells the caller whether there was a strategy to report on; null means no
// report was shown.
QN2::Strategy* CQCChartDlg::ShowPerformanceReport() {
  QN2::Strategy* strategy = m_pChart ? m_pChart->GetStrategy() : nullptr;
  if (strategy) CSysReportManager::GetInstance()->ShowReport(strategy, MainSeries());
  return strategy;
}
