// Engine headers before Qt's (the engine has members named "signals").
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"
#include "SySignal.h"

#include "SysOptimizationDlg.h"

#include <exception>

#include "BusyCursor.h"
#include "OptimizeProgressDlg.h"
#include "OptimizeReportDlg.h"
#include "QNCaption.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/win.h"

namespace {

using platform::activex::GridEvent;
using platform::activex::kHeaderRow;

const char* const kModule = "QSysOptimization";

// Shared messages of the window framework, registered by name as every
// library registers them (only the last one is used here).
const UINT g_sharedMessages[] = {RegisterWindowMessageA("WINIF_NotifyChangeSymbol"),
                                 RegisterWindowMessageA("WINIF_ListenChangeSymbol"),
                                 RegisterWindowMessageA("FRAME_ACTIVE"), RegisterWindowMessageA("CallScreenWnd")};

std::string Msg(const char* key) { return FGetIdMsg(key); }

// The chart's pair and interval as its window's title shows them
// ("EUR/JPY Mid - 日足"): the symbol name less its price-side suffix with the
// side's text, then the bar interval. A series without a name shows its code.
std::string ChartCaption(const QN2::OHLCData* series) {
  if (!series) return {};
  const std::string name = series->GetSymbolName();
  const std::string pair = name.empty() ? series->GetSymbolCode() : qncaption::PairCaption(name);
  if (pair.empty()) return {};
  const std::string period = qncaption::IntervalText(static_cast<int>(series->GetPeriodType()), series->GetInterval());
  return period.empty() ? pair : pair + " - " + period;
}

}  // namespace

namespace {
// This window takes the message as the choice of a result, and ApplyResult posts the same message
// on to the chart screen once the values are set.
const UINT g_selectResult = RegisterWindowMessageA("RWM_OPTIMIZATION_SELECT_RESULT");
}

UINT OptimizationSelectResultMessage() { return g_selectResult; }

BEGIN_MESSAGE_MAP(CSysOptimizationDlg, CQNBaseDlg)
  ON_WM_SETCURSOR()
  ON_REGISTERED_MESSAGE(g_selectResult, OnSelectResult)
END_MESSAGE_MAP()

CSysOptimizationDlg::CSysOptimizationDlg(CWnd* parent)
    : CQNBaseDlg(IDD, parent), m_pManager(std::make_unique<QN2::IndiManager>()) {
  (void)g_sharedMessages;
}

// The flag is cleared before the run is joined, so a run loop still on the stack below finds the
// screen gone and does not touch its members.
CSysOptimizationDlg::~CSysOptimizationDlg() {
  *m_alive = false;
  StopRun();
}

BOOL CSysOptimizationDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  // A grid is installed only when the control does not carry one yet.
  if (m_grid.SubclassDlgItem(IDC_GRID, this) && !m_grid.Grid()) platform::activex::SpreadGrid::Install(&m_grid);
  m_grid.SetEventSink([this](GridEvent& e) { OnGridEvent(e); });
  AddLayoutCtrl(IDC_GRID, 0, 0, 1, 1);
  AddLayoutCtrl(IDOK, 1, 1, 1, 1);
  AddLayoutCtrl(IDCANCEL, 1, 1, 1, 1);
  if (CWnd* host = GetParent()) host->CenterWindow();
  CFontDispatch font = m_grid.GetFont();
  font.SetCharset(128);
  m_grid.SetFont(font);
  m_grid.SetFontName(Msg("MQTT_DEFAULT_FONTNAME").c_str());
  m_grid.SetMaxCols(5);
  m_grid.SetMaxRows(0);
  // Column 1 names, columns 2-5 numbers the run reads back.
  m_grid.SetRow(-1);
  m_grid.SetCol(1);
  m_grid.SetCellType(platform::activex::kTypeStatic);
  m_grid.SetColWidth(0, 16);
  m_grid.SetColWidth(1, 14);
  return TRUE;
}

BOOL CSysOptimizationDlg::CallFunction(int code, CString text, int, UINT, LPARAM lparam) {
  if (code != 10) return 1;
  // The 32-bit argument holds no pointer here: "INIT" brings the strategy
  // and the series as a pair, "SETCHART" the chart screen, both in lparam.
  if (text == "INIT") {
    const auto* target = reinterpret_cast<const OptimizationTarget*>(lparam);
    // A null pair clears the screen: both pointers become null and no rows are added.
    InitFromChart(target ? target->first : nullptr, target ? target->second : nullptr);
  } else if (text == "SETCHART") {
    m_pChartScreen = reinterpret_cast<CWnd*>(lparam);
  }
  return 1;
}

// Ends either kind of run: RunHere sees m_bCancel before its next combination, while a parallel
// run is stopped and its threads joined here, which waits for combinations already being
// evaluated. Calling it again is harmless, since Join skips threads that were joined before.
void CSysOptimizationDlg::StopRun() {
  m_bCancel = TRUE;
  if (m_pRun) {
    m_pRun->Stop();
    m_pRun->Join();
  }
}

// Starts from a fresh copy of the chart's strategy, so that parameter values set by an earlier run
// do not carry over. Without a chart strategy the new one stays as the manager made it. A failed
// copy is reported, and m_pWorking still points to the new strategy.
void CSysOptimizationDlg::ReplaceWorkingStrategy() {
  if (m_pWorking) m_pManager->DelStrategy();
  m_pWorking = m_pManager->NewStrategy();
  if (!m_pChartStrategy) return;
  try {
    *m_pWorking = *m_pChartStrategy;
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
  }
}

void CSysOptimizationDlg::InitFromChart(QN2::Strategy* chartStrategy, QN2::OHLCData* series) {
  // A run in progress ends first; its loop sees the new generation and
  // leaves the screen alone.
  StopRun();
  ++m_generation;
  // The report window goes before m_results is cleared below, so it does not outlive the results
  // it was opened for.
  if (m_pReport) {
    if (m_pReport->m_hWnd) m_pReport->DestroyWindow();
    m_pReport.reset();
  }
  m_pChartStrategy = chartStrategy;
  m_pSeries = series;
  ReplaceWorkingStrategy();
  const std::string title = m_pWorking ? m_pWorking->GetTitle() : std::string();
  const std::string symbol = ChartCaption(series);
  CString caption;
  caption.Format("%s - %s(%s)", Msg("MSBT_SO_CAPTION").c_str(), title.c_str(), symbol.c_str());
  SetFrmTitle(caption);
  m_paramNames.clear();
  m_rowTitles.clear();
  // The counts are cached by signal title, and another strategy may use the same titles with other
  // parameters.
  m_nonNumeric.clear();
  m_results.clear();
  m_bNoResultYet = TRUE;
  // Reset here because RunAll leaves this flag alone when it finds that the generation has
  // changed.
  m_bRunning = FALSE;
  m_bCancel = FALSE;

  platform::activex::SpreadGrid* grid = m_grid.Grid();
  m_grid.SetCol(0);
  m_grid.SetRow(-1);
  m_grid.SetTypeHAlign(0);
  if (grid) {
    grid->SetText(1, kHeaderRow, Msg("MSBU_SO_PARAM"));
    grid->SetText(2, kHeaderRow, Msg("MSBU_SO_CURVAL"));
    grid->SetText(3, kHeaderRow, Msg("MSBU_SO_START"));
    grid->SetText(4, kHeaderRow, Msg("MSBU_SO_END"));
    grid->SetText(5, kHeaderRow, Msg("MSBU_SO_STEP"));
  }
  m_grid.SetMaxRows(0);
  int counted = 0;
  if (m_pWorking) {
    for (QN2::SySignal* signal : m_pWorking->GetSySignalList()) {
      if (signal->GetOff()) continue;
      const auto& names = signal->GetIndiParamNameList(0);
      const auto values = signal->GetParameterVec();
      bool first = true;
      for (std::size_t i = 0; i < values.size() && i < names.size(); ++i) {
        ++counted;
        // Text parameters get no row but are still counted, so the message at the end appears only
        // when the enabled signals have no parameters at all.
        if (!sysopt::IsNumericText(values[i])) continue;
        const LONG row = m_grid.GetMaxRows() + 1;
        m_grid.SetMaxRows(row);
        if (grid) {
          grid->SetText(0, row, first ? signal->GetTitle() : std::string(" "));
          grid->SetText(1, row, names[i]);
          // Current, start and end begin equal. ValueList then yields a single value, so a row the
          // user leaves untouched adds no combinations: 5, 5, 5 with step 1 gives just "5.00".
          for (LONG col = 2; col <= 4; ++col) grid->SetText(col, row, values[i]);
          grid->SetText(5, row, "1");
        }
        // Entry i belongs to grid row i + 1. Layout, BuildValueLists and ApplyResult rely on this
        // order.
        m_paramNames.push_back(names[i]);
        // An empty title marks a further row of the same signal; the grid shows a blank there.
        m_rowTitles.push_back(first ? signal->GetTitle() : std::string());
        first = false;
      }
    }
  }
  m_grid.SetActiveCell(3, 1);
  if (counted == 0) FShowStrMsg(Msg("MSBT_SO_CAPTION"), MB_OK, Msg("MSBM_SO_NOPARAM"), "");
}

// The first count for a title is kept until InitFromChart clears the cache; later calls do not
// look at the values again.
int CSysOptimizationDlg::CountNonNumericParams(QN2::SySignal* signal) {
  const std::string& title = signal->GetTitle();
  if (auto it = m_nonNumeric.find(title); it != m_nonNumeric.end()) return it->second;
  int count = 0;
  for (const std::string& value : signal->GetParameterVec())
    if (!sysopt::IsNumericText(value)) ++count;
  m_nonNumeric[title] = count;
  return count;
}

// Gives the number of grid rows that belong to the signal: with five parameters, one of them text,
// it is 4. It has to agree with the rows InitFromChart added, or the names and values of later
// signals would shift.
int CSysOptimizationDlg::RowCount(QN2::SySignal* signal) {
  return static_cast<int>(signal->GetParameters().size()) - CountNonNumericParams(signal);
}

// A double click on a current value copies it to start and end, which takes the row out of the
// variation: equal bounds give one value. Header clicks are left out by the row check.
void CSysOptimizationDlg::OnGridEvent(GridEvent& e) {
  if (e.id != platform::activex::kEvDblClick || e.col != 2 || e.row < 1) return;
  double current = 0;
  m_grid.GetFloat(2, e.row, &current);
  m_grid.SetFloat(3, e.row, current);
  m_grid.SetFloat(4, e.row, current);
}

// Describes how the flat list of names is split among the enabled signals: row counts of 2 and 1
// give the first two names to the first signal and the third to the second. Needs a working
// strategy.
sysopt::RowLayout CSysOptimizationDlg::Layout() {
  sysopt::RowLayout layout;
  layout.names = m_paramNames;
  for (QN2::SySignal* signal : m_pWorking->GetSySignalList())
    if (!signal->GetOff()) layout.rowCounts.push_back(RowCount(signal));
  return layout;
}

// Reads the grid back in the order InitFromChart filled it, one list per row, so list i goes with
// m_paramNames[i]. Also notes for each row its step and whether it varies, that is, whether its
// list has more than one value.
sysopt::ValueLists CSysOptimizationDlg::BuildValueLists() {
  sysopt::ValueLists lists;
  m_steps.clear();
  m_varied.clear();
  LONG row = 1;
  for (QN2::SySignal* signal : m_pWorking->GetSySignalList()) {
    if (signal->GetOff()) continue;
    const int n = RowCount(signal);
    for (int i = 0; i < n; ++i, ++row) {
      sysopt::RowRange r;
      m_grid.GetFloat(2, row, &r.current);
      m_grid.GetFloat(3, row, &r.start);
      m_grid.GetFloat(4, row, &r.end);
      m_grid.GetFloat(5, row, &r.step);
      lists.push_back(sysopt::ValueList(r));
      // A step that is not positive is kept as 0, matching ValueList, which then uses the current
      // value alone.
      m_steps.push_back(r.step > 0 ? r.step : 0);
      m_varied.push_back(lists.back().size() > 1);
    }
  }
  return lists;
}

void CSysOptimizationDlg::OnOK() {
  // The run pumps window messages, so OK can arrive again while an earlier call is still inside
  // RunAll.
  if (m_bRunning) return;
  m_bNoResultYet = TRUE;
  m_bCancel = FALSE;
  ReplaceWorkingStrategy();
  if (!m_pWorking) return;
  const sysopt::ValueLists lists = BuildValueLists();
  if (lists.empty()) {
    // Nothing to run; the screen stays as it is (see the note on the
    // standard cancel in ShowReport).
    return;
  }
  // A negative count stands for more combinations than a 32-bit integer holds; the run is refused
  // before any work starts.
  if (sysopt::CombinationCount(lists) < 0) {
    FShowStrMsg(Msg("MSBT_SO_CAPTION"), MB_OK | MB_ICONWARNING, Msg("MSBM_SO_TOOMANY"), "");
    return;
  }
  // False can mean that this object is already destroyed, so nothing of it may be used after that.
  if (!RunAll(lists)) return;
  ShowReport();
}

void CSysOptimizationDlg::ShowReport() {
  // With nothing recorded no report is shown. The dialog is not ended (an
  // ended screen would leave its frame empty): it stays for the next try.
  if (m_bNoResultYet) return;
  if (!m_pReport) {
    m_pReport = std::make_unique<COptimizeReportDlg>(this);
    AfxResourceModule scope(kModule, 0);
    if (!m_pReport->Create(COptimizeReportDlg::IDD, this)) {
      // Dropped so that the next call tries to create the window again instead of refreshing one
      // that does not exist.
      m_pReport.reset();
      return;
    }
  } else {
    m_pReport->Refresh();
  }
  m_pReport->ShowWindow(SW_SHOW);
}

// Pumping can run handlers that close, destroy or set up the screen again. The weak pointer is
// therefore taken before the pump, and the flag is tested before m_generation, which may be read
// only while the object exists. False tells the caller to leave without touching the screen.
bool CSysOptimizationDlg::PumpAndCheck(COptimizeProgressDlg& progress, uint64_t generation) {
  std::weak_ptr<bool> alive = m_alive;
  progress.Pump();
  auto flag = alive.lock();
  return flag && *flag && m_generation == generation;
}

// Runs the combinations behind a progress window and returns true when the screen is still the
// same one, also after a cancel, so that results gathered until then are reported. False means the
// screen was closed or set up again meanwhile.
bool CSysOptimizationDlg::RunAll(const sysopt::ValueLists& lists) {
  CBusyCursor busy;
  m_results.clear();
  std::weak_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  // The progress dialog takes the focus while it is up; the control of the
  // screen that had it gets it back after the run (else the screen is left
  // without a focus, and its keys, Escape among them, go nowhere).
  HWND focus = ::GetFocus();
  // Focus held by a window outside this screen is not remembered, so it is not pulled back later.
  if (focus && focus != m_hWnd && !::IsChild(m_hWnd, focus)) focus = nullptr;
  COptimizeProgressDlg progress(this);
  {
    AfxResourceModule scope(kModule, 0);
    progress.Create(COptimizeProgressDlg::IDD, this);
  }
  progress.SetProgress(0, sysopt::ProgressText(Msg("MSBU_SO_PROGRESS"), sysopt::CombinationCount(lists), 1));
  m_bRunning = TRUE;
  m_pProgress = &progress;
  // The run stays on this thread when one worker is asked for, or when the number is left open and
  // the machine reports one core or cannot tell (0).
  const bool kept = m_nWorkers == 1 || (m_nWorkers <= 0 && std::thread::hardware_concurrency() <= 1)
                        ? RunHere(lists, progress)
                        : RunParallel(lists, progress);
  auto flag = alive.lock();
  if (!flag || !*flag) return false;  // the screen is gone: touch nothing of it
  m_pProgress = nullptr;
  progress.Detach();
  if (progress.m_hWnd) progress.DestroyWindow();
  // The progress window is closed by now, but the running flag and the focus belong to the new
  // setup.
  if (m_generation != generation) return false;
  m_bRunning = FALSE;
  // The remembered control may have been destroyed during the run; the grid takes the focus then.
  if (!focus || !::IsWindow(focus)) focus = m_grid.m_hWnd;
  if (focus) ::SetFocus(focus);
  return kept;
}

// Evaluates one combination after another on the window's own thread, pumping messages between
// them. The window therefore does not react during an evaluation, and a cancel takes effect before
// the next one.
bool CSysOptimizationDlg::RunHere(const sysopt::ValueLists& lists, COptimizeProgressDlg& progress) {
  std::weak_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  auto gone = [&] {
    auto flag = alive.lock();
    return !flag || !*flag || m_generation != generation;
  };
  const std::string format = Msg("MSBU_SO_PROGRESS");
  sysopt::CombinationCounter counter(lists);
  const sysopt::RowLayout layout = Layout();
  sysopt::Evaluator evaluator(*m_pWorking, *m_pSeries);
  for (int64_t k = 0;; ++k) {
    if (!PumpAndCheck(progress, generation)) return false;
    // A cancel ends the loop like a normal finish, so the results gathered until then are kept.
    if (counter.Finished() || m_bCancel) break;
    // The shown number runs ahead of k and is capped at the total: of 10 combinations, k = 0 shows
    // 2 and k = 9 shows 10. RunAll has shown 1 before.
    progress.SetProgress(sysopt::ProgressPosition(counter.Done(), counter.Total()),
                         sysopt::ProgressText(format, counter.Total(), std::min(counter.Total(), k + 2)));
    if (m_observer) {
      m_observer(k);
      if (gone()) return false;
    }
    CBusyCursor evaluating;
    sysopt::OptimizeResult result;
    std::string error;
    if (evaluator.Evaluate(layout, counter.Current(), &result, &error)) {
      m_bNoResultYet = FALSE;
      m_results.push_back(std::move(result));
    } else {
      // A failed combination is reported and left out of the results, and the run goes on. The
      // message box can let other handlers run, hence the check after it.
      FShowStrMsg("", MB_OK, error, "");
      if (gone()) return false;
    }
    // Advances after a failure too, which keeps counter.Done() equal to k at the top of the loop.
    counter.Advance();
  }
  return true;
}

// Drives the worker threads from the window's thread. Each turn pumps messages, collects outcomes,
// passes on a cancel, lets Serve prepare or start workers and then waits briefly. Message boxes
// raised on the workers come back as texts in the outcomes and are shown here.
bool CSysOptimizationDlg::RunParallel(const sysopt::ValueLists& lists, COptimizeProgressDlg& progress) {
  std::weak_ptr<bool> alive = m_alive;
  const uint64_t generation = m_generation;
  const std::string format = Msg("MSBU_SO_PROGRESS");
  auto run = std::make_shared<sysopt::ParallelRun>(*m_pWorking, *m_pSeries, Layout(), lists, m_nWorkers);
  // m_pRun lets StopRun reach the run from a handler called while pumping; the local pointer keeps
  // the run alive even if the screen, and m_pRun with it, is destroyed.
  m_pRun = run;
  run->Start();
  const int64_t total = run->Total();
  bool stopped = false;
  for (;;) {
    if (!PumpAndCheck(progress, generation)) {
      // Closed or set up again: the screen has stopped and joined the run.
      run->Stop();
      run->Join();
      return false;
    }
    if (m_observer) {
      m_observer(run->Done());
      auto flag = alive.lock();
      if (!flag || !*flag || m_generation != generation) {
        run->Stop();
        run->Join();
        return false;
      }
    }
    // Outcomes come in combination order whichever worker ends first: with 0 and 2 finished, only
    // 0 is handed over until 1 is there. The results thus have the same order as in RunHere.
    for (sysopt::Outcome& outcome : run->TakeInOrder()) {
      for (const std::string& text : outcome.messages) {
        FShowStrMsg("", MB_OK, text, "");
        // The message box may have let the screen close, so this is tested before m_results is
        // touched.
        auto flag = alive.lock();
        if (!flag || !*flag || m_generation != generation) {
          run->Stop();
          run->Join();
          return false;
        }
      }
      if (!outcome.ok) continue;
      m_bNoResultYet = FALSE;
      m_results.push_back(std::move(outcome.result));
    }
    const int64_t done = run->Done();
    if (run->Finished()) {
      // Outcomes that arrived after the last take.
      bool more = false;
      for (sysopt::Outcome& outcome : run->TakeInOrder()) {
        more = true;
        for (const std::string& text : outcome.messages) FShowStrMsg("", MB_OK, text, "");
        if (!outcome.ok) continue;
        m_bNoResultYet = FALSE;
        m_results.push_back(std::move(outcome.result));
      }
      if (!more) break;
      // Goes round again and leaves only when a finished run has nothing more to hand over.
      continue;
    }
    // Stop merely ends the handing out of new combinations. The loop continues until those already
    // handed out are done, and their results are kept.
    if (m_bCancel && !stopped) {
      run->Stop();
      stopped = true;
    }
    progress.SetProgress(sysopt::ProgressPosition(done, total),
                         sysopt::ProgressText(format, total, std::min(total, done + 2)));
    run->Serve();
    // Wakes early when the next outcome in order is ready or no worker runs; otherwise 50 ms pass
    // before messages are pumped again.
    run->WaitForChange(50);
  }
  // Besides ending the threads, Join gives back the message box hook that Start took.
  run->Join();
  m_pRun.reset();
  return true;
}

LRESULT CSysOptimizationDlg::OnSelectResult(WPARAM wParam, LPARAM lParam) { return ApplyResult(wParam, lParam); }

// Writes the values of a chosen result into the chart's own strategy, not the working copy, and
// tells the chart screen. Returns 1 after that, or 0 when there is no strategy, signal or result
// to apply.
LRESULT CSysOptimizationDlg::ApplyResult(WPARAM index, LPARAM) {
  CBusyCursor busy;
  if (!m_pChartStrategy) return 0;
  const auto& signals = m_pChartStrategy->GetSySignalList();
  if (signals.empty()) return 0;
  // Only an index of the current result list (a stale row is not applied).
  if (index >= m_results.size()) return 0;
  const sysopt::OptimizeResult& result = m_results[index];
  // Runs on across the signals, as the values of a result are one flat list in grid row order;
  // disabled signals use none of them.
  std::size_t p = 0;
  try {
    for (QN2::SySignal* signal : signals) {
      if (signal->GetOff()) continue;
      const int n = RowCount(signal);
      for (int i = 0; i < n && p < m_paramNames.size() && p < result.values.size(); ++i, ++p)
        signal->SetIndiParam(m_paramNames[p], result.values[p], 1);
    }
  } catch (const std::exception& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
  }
  // Posted rather than sent, so the chart handles it from the message loop after this call has
  // returned.
  if (m_pChartScreen && m_pChartScreen->m_hWnd) m_pChartScreen->PostMessage(OptimizationSelectResultMessage(), 0, 0);
  return 1;
}

BOOL CSysOptimizationDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // TRUE ends the handling of the message, so the base class does not put another cursor over the
  // busy one.
  if (HandleBusySetCursor()) return TRUE;
  return CQNBaseDlg::OnSetCursor(wnd, hitTest, message);
}

void CSysOptimizationDlg::OnCancel() { CloseWindow(); }

BOOL CSysOptimizationDlg::DestroyWindow() {
  // A run ends before anything it uses goes.
  StopRun();
  ++m_generation;
  *m_alive = false;
  // A run loop still on the stack holds a weak pointer to the old flag and finds it gone. The new
  // flag serves this object if its window is created again.
  m_alive = std::make_shared<bool>(true);
  if (m_pReport) {
    if (m_pReport->m_hWnd) m_pReport->DestroyWindow();
    m_pReport.reset();
  }
  if (m_pWorking) {
    m_pManager->DelStrategy();
    // Cleared so that a second call, or ReplaceWorkingStrategy after the window is set up again,
    // does not delete a strategy twice.
    m_pWorking = nullptr;
  }
  return CQNBaseDlg::DestroyWindow();
}
