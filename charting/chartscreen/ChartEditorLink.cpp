// The chart screen's link to the external formula editor: starting the
// editor, and bringing the chart's indicators and strategy signals up to
// date when the editor broadcasts its list of changed formulas.
#include <spawn.h>
#include <sys/wait.h>

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "ChartScreenUtil.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "QCChartDlg.h"
#include "QCChartHelpers.h"
#include "QN2Error.h"
#include "QNLog.h"
#include "QnCommonData.h"
#include "Strategy.h"
#include "SySignal.h"
#include "SysReportManager.h"
#include "platform/ipc.h"
#include "platform/path.h"
#include "platform/reap.h"

extern char** environ;

namespace {

// The block is found by this exact name, so it has to equal the one the editor uses.
constexpr const char* kEditorMemory = "__ql2Editor_to_Orvane_Memory_File__";
constexpr size_t kEditorMemorySize = 40960;

bool IsSignalType(const CString& type) { return type == "lsi" || type == "msi"; }

}  // namespace

// Returns an empty string when the block cannot be opened or mapped, which the caller cannot tell
// from an empty list: in both cases it has no records to work through.
CString CQCChartDlg::ReadEditorList() {
  auto block = platform::SharedMemory::Open(kEditorMemory);
  if (!block) return CString();
  const char* view = static_cast<const char*>(block->MapView());
  if (!view) return CString();
  // The whole list the editor wrote: up to its first zero byte, within
  // the block.
  const size_t limit = std::min(block->size(), kEditorMemorySize);
  size_t length = 0;
  while (length < limit && view[length] != '\0') ++length;
  // Copies the characters out before the view is unmapped; the pointer is invalid afterwards.
  CString text(std::string(view, length));
  block->UnmapView(const_cast<char*>(view));
  return text;
}

// TRUE means the process was started, not that the editor is ready. The call does not wait for it.
BOOL CQCChartDlg::StartFormulaEditor() {
  const std::string home = FnGetCommonData(OVPATH_HOME);
  const std::string folder = platform::NativePath(home + "\\bin");
  const std::string program = platform::NativePath(home + "\\bin\\Lumaset.exe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The editor works in its own folder; this process keeps its own.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv = {const_cast<char*>("Lumaset.exe"), const_cast<char*>("-Pelmorin"),
                             const_cast<char*>("-editor"), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself instead of setting errno, so the result is what
  // gets tested and logged. The argument list must end with a null pointer.
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    FStrLog(0, "Chart", "Formula editor not started: %s (%d)", program.c_str(), error);
    return FALSE;
  }
  // A child that ended but was never waited for would remain as a zombie process.
  platform::ReapInBackground(child);
  return TRUE;
}

// Works through records of four fields: type, name, operation and new name. Signals are changed
// one by one but the strategy is run again once, after the loop; indicators are run as they are
// met.
LRESULT CQCChartDlg::OnEditorVerified(WPARAM, LPARAM) {
  if (!m_pChart) return 1;
  CString text = ReadEditorList();
  QN2::Strategy* strategy = m_pChart->GetStrategy();
  bool touched = false;
  const unsigned long screen = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this));
  while (!text.IsEmpty()) {
    const CString type = qcchart::ExtractToken(text, "|", TRUE);
    const CString name = qcchart::ExtractToken(text, "|", TRUE);
    const CString op = qcchart::ExtractToken(text, "|", TRUE);
    const CString newName = qcchart::ExtractToken(text, "|", TRUE);
    // An empty type or name ends the whole list, not just this record, which also stops the loop
    // on trailing text.
    if (type.IsEmpty() || name.IsEmpty()) break;
    // Operation "3" is a rename: for "lsi|Alpha|3|Beta|" the signal is looked up as Alpha and set
    // up again as Beta.
    const CString id = op == "3" ? newName : name;

    if (IsSignalType(type)) {
      // A chart without a strategy has no signal to bring up to date.
      if (!strategy) continue;
      QN2::SySignal* signal = strategy->GetSySignal(name);
      if (!signal || signal->GetIndicatorCls() != type.str()) continue;
      // Set after the match, so formulas this chart does not use cause no new strategy run.
      touched = true;
      if (op == "2") {
        strategy->DelSySignal(name);
        FStrLog(2, "Chart", "Strategy(%s) is removed.(%lu)", name.GetString(), screen);
      } else if (op == "0") {
        FStrLog(0, "Signal", "%s is not verified", name.GetString());
        strategy->DelSySignal(name);
        FStrLog(0, "Signal", "%s is removed", name.GetString());
        strategy->Disable();
      } else {
        // The four signal properties are saved ahead of Setup and put back after it, so the
        // chart's own settings survive the changed formula. If Setup throws, the restore is
        // skipped and the signal is deleted.
        QN2::SignalProperty kept[4];
        for (int k = 0; k < 4; ++k) kept[k] = signal->GetSignalProperty(static_cast<QN2::SIGNAL>(k));
        try {
          signal->Setup(id.GetString(), type.GetString(), false);
          FStrLog(2, "Chart", "Strategy(%s) is changed.(%lu)", id.GetString(), screen);
          for (int k = 0; k < 4; ++k) signal->SetSignalProperty(static_cast<QN2::SIGNAL>(k), kept[k]);
        } catch (const std::exception& e) {
          FShowStrMsg("", 16, e.what(), "");
          strategy->DelSySignal(name);
          FStrLog(0, "Signal", "%s is removed", name.GetString());
        }
      }
      continue;
    }

    if (op == "2") {
      if (m_pChart->RemoveIndicatorByTitle(type, name, -1)) FStrLog(0, "Indicator", "%s is removed", name.GetString());
      continue;
    }
    // A separate copy of the pointer list, so that RemoveIndicator in the loop body cannot upset
    // the iteration.
    const std::vector<QN2::Indicator*> indicators = m_pChart->GetIndiManager()->GetIndicatorList();
    for (QN2::Indicator* indicator : indicators) {
      // The loop goes on after a match, so a formula inserted several times is updated in every
      // place.
      if (indicator->GetTitle() != name.str() || indicator->GetIndicatorCls() != type.str()) continue;
      const int seriesId = indicator->GetOhlcId();
      const int seq = indicator->GetSeqId();
      // Series id, sequence id and misc entries are taken by value before Setup and restored
      // before ExecScript, so the script runs with the indicator's earlier settings.
      const auto misc = indicator->GetMiscMap();
      QN2::OHLCData* series = m_pChart->GetOHLCData(seriesId);
      try {
        indicator->Setup(id.GetString(), type.GetString(), false);
        indicator->SetOhlcId(seriesId);
        indicator->SetSeqId(seq);
        for (const auto& [key, value] : misc) indicator->SetMiscProp(key, value);
        if (series) indicator->ExecScript(*series);
      } catch (const QN2::QN2Error&) {
        const CString message = qcchart::FormatMessageText("MCTW_ERRORBAR2RIGHT", ContextText(series), id);
        FShowStrMsg("", 16, message.GetString(), "");
        FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(message).GetString());
        // A QN2Error removes the indicator after telling the user; other exceptions are just
        // logged and leave it on the chart.
        m_pChart->RemoveIndicator(seq);
      } catch (const std::exception& e) {
        CString message;
        message.Format("[%s] %s", indicator->GetTitle().c_str(), e.what());
        FStrLog(0, "Indicator", "%s", qcchart::NewlinesToSpaces(message).GetString());
      }
    }
  }

  if (touched && strategy) {
    CSysReportManager* reports = CSysReportManager::GetInstance();
    QN2::OHLCData* base = MainSeries();
    if (strategy->GetSySignalList().empty()) {
      // Has to be determined before RemoveStrategy, while the pointer still denotes the chart's
      // strategy.
      const bool shown = reports && reports->GetCurrentStrategy() == strategy;
      m_pChart->RemoveStrategy();
      if (shown) reports->UpdateReport(nullptr, base);
    } else {
      // The block is added before the rerun and dropped after the report update. Standard
      // exceptions from the script are caught in between, so a failed run still reaches
      // DropAutoOrderBlock.
      AddAutoOrderBlock();
      strategy->ClearResult();
      try {
        if (base) strategy->ExecScript(*base);
      } catch (const std::exception& e) {
        FStrLog(0, "Strategy", "%s", e.what());
      }
      if (reports && reports->GetCurrentStrategy() == strategy) reports->UpdateReport(strategy, base);
      DropAutoOrderBlock();
    }
  }
  m_pChart->Redraw(1);
  return 1;
}
