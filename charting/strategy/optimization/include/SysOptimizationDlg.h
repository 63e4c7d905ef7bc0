#pragma once
// CSysOptimizationDlg: the optimisation screen. The chart screen creates it
// by library name and hands it its strategy and base price series
// ("INIT") and its own window ("SETCHART"). The parameter grid lists every
// numeric input of the enabled signals with a start, end and step; Start
// runs the strategy's copy over every combination of the rows' values, the
// report lists the results, and an applied result is set on the chart's
// strategy, after which the chart screen is told to run it again.
//
// The run goes over the combinations in the odometer's order on one worker
// per core (one worker: on this thread, as the screen did before it ran in
// parallel); the list of results is in that order however the runs finish.
// Closing the screen or a new "INIT" during a run stops it and waits for
// its workers first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OptimizeRules.h"
#include "OptimizeRun.h"
#include "QNBaseDlg.h"
#include "platform/activex/spreadsheet.h"

namespace QN2 {
class IndiManager;
class OHLCData;
class Strategy;
class SySignal;
}  // namespace QN2

class COptimizeReportDlg;
class COptimizeProgressDlg;

// What "INIT" receives in its lparam (valid during the call): the chart's
// strategy and base price series. "SETCHART" receives the chart screen's
// window (CWnd*) in its lparam.
using OptimizationTarget = std::pair<QN2::Strategy*, QN2::OHLCData*>;

// "RWM_OPTIMIZATION_SELECT_RESULT": report to screen (wParam the result
// index), screen to chart screen (wParam 0).
UINT OptimizationSelectResultMessage();

class CSysOptimizationDlg : public CQNBaseDlg {
 public:
  enum { IDD = 450, IDC_GRID = 1010 };
  explicit CSysOptimizationDlg(CWnd* parent = nullptr);
  ~CSysOptimizationDlg() override;

  BOOL CallFunction(int code, CString text, int value, UINT arg, LPARAM lparam) override;
  BOOL DestroyWindow() override;

  // "INIT": the chart's strategy and series become the screen's.
  void InitFromChart(QN2::Strategy* chartStrategy, QN2::OHLCData* series);
  // Start (button 1).
  void OnOK() override;
  // Close (button 2).
  void OnCancel() override;
  // An applied result (the report's index); 1 when it was applied.
  LRESULT ApplyResult(WPARAM index, LPARAM);
  void OnGridEvent(platform::activex::GridEvent& e);

  CSpreadSheet& Grid() { return m_grid; }
  const std::vector<std::string>& ParamNames() const { return m_paramNames; }
  const std::vector<std::string>& RowTitles() const { return m_rowTitles; }
  const std::vector<sysopt::OptimizeResult>& Results() const { return m_results; }
  const std::vector<double>& Steps() const { return m_steps; }
  const std::vector<bool>& Varied() const { return m_varied; }
  COptimizeReportDlg* Report() const { return m_pReport.get(); }
  QN2::Strategy* WorkingStrategy() const { return m_pWorking; }
  QN2::Strategy* ChartStrategy() const { return m_pChartStrategy; }
  BOOL Running() const { return m_bRunning; }
  // The progress dialog of the run in progress (null between runs).
  COptimizeProgressDlg* Progress() const { return m_pProgress; }
  // Sets the cancel-requested flag (the progress dialog's stop).
  void RequestCancel() { m_bCancel = TRUE; }
  // Workers of a run; 1 runs on this thread. The default is one per core.
  void SetWorkerCount(int workers) { m_nWorkers = workers; }
  int WorkerCount() const { return m_nWorkers; }
  // Called before each combination is evaluated or, in a parallel run, at
  // each turn of the waiting loop (the first one before any outcome is
  // taken) with the count done; for tests.
  void SetRunObserver(std::function<void(int64_t)> observer) { m_observer = std::move(observer); }

  // Number of rows of the signal: its parameters less its non-numeric ones.
  int RowCount(QN2::SySignal* signal);
  int CountNonNumericParams(QN2::SySignal* signal);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  LRESULT OnSelectResult(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The value lists of the grid rows (steps and varied flags rebuilt).
  sysopt::ValueLists BuildValueLists();
  sysopt::RowLayout Layout();
  // False when the run was ended by a close or a new "INIT".
  bool RunAll(const sysopt::ValueLists& lists);
  bool RunHere(const sysopt::ValueLists& lists, COptimizeProgressDlg& progress);
  bool RunParallel(const sysopt::ValueLists& lists, COptimizeProgressDlg& progress);
  // Pumps the thread's messages; false when the screen went away or was
  // set up again meanwhile.
  bool PumpAndCheck(COptimizeProgressDlg& progress, uint64_t generation);
  void StopRun();
  void ShowReport();
  void ReplaceWorkingStrategy();

  CSpreadSheet m_grid;
  std::unique_ptr<QN2::IndiManager> m_pManager;
  QN2::Strategy* m_pWorking = nullptr;
  QN2::Strategy* m_pChartStrategy = nullptr;
  QN2::OHLCData* m_pSeries = nullptr;
  CWnd* m_pChartScreen = nullptr;
  std::vector<std::string> m_paramNames;
  std::vector<std::string> m_rowTitles;
  std::map<std::string, int> m_nonNumeric;
  std::vector<sysopt::OptimizeResult> m_results;
  std::vector<double> m_steps;
  std::vector<bool> m_varied;
  std::unique_ptr<COptimizeReportDlg> m_pReport;
  COptimizeProgressDlg* m_pProgress = nullptr;
  BOOL m_bRunning = FALSE;
  BOOL m_bCancel = FALSE;
  BOOL m_bNoResultYet = TRUE;
  int m_nWorkers = 0;
  std::function<void(int64_t)> m_observer;
  // Grows with every "INIT" and at destruction: a run loop that sees it
  // change stops touching the screen's state.
  uint64_t m_generation = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::shared_ptr<sysopt::ParallelRun> m_pRun;
};
