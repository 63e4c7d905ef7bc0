/*
 * Gives tests a chart screen whose formulas, loadable libraries and logs are under their control.
 * SetUp first swaps in the formulas and stores their rows, then builds the module folder and
 * points the loader at it, and only after that opens the event manager and loads the optimisation
 * library. A test then calls OpenWithBars, adds a strategy with GiveStrategy if it needs one,
 * sends messages through Notify and reads the effects from Logs, StandInLog or Queried. The
 * probe's act, the formula registrations and the environment variables are process-wide, so the
 * fixture resets them around each test.
 */
#pragma once
// A chart screen with bars on real neighbours (the data tests' fixture),
// where the libraries are loaded from a folder of the test's own: the
// build's libraries, the recording event-manager and alert-manager
// screens, and a stand-in strategy property library (with its entry,
// without it, or none) and optimisation screen. The event manager's
// records are the log lines the tests read.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Formula.h"
#include "OptimizationStandIn.h"
#include "Q2MsgBoxError.h"
#include "QN2Error.h"
#include "QNWinIFManager.h"
#include "data/ChartScreenFixture.h"
#include "qntest/ManagerScreens.h"

namespace usertest {

namespace fs = std::filesystem;

// A whole multiple of 86400 seconds, so it is a midnight in UTC, and kDay0 + i * 86400L is the
// midnight i days later.
constexpr long kDay0 = 1766275200;

// What the probe indicator does when it runs.
enum class Act { Nothing, MsgBox, Standard, Other, EngineError };
// Inline gives all sources that include this header one shared variable. A test sets it before the
// indicator runs, and SetUp puts it back to Nothing.
inline Act g_probeAct = Act::Nothing;

// Throws a different type for each act, so a test can reach each way the caller handles a failing
// indicator. The text of Standard contains a line break, and Other throws a plain int, which a
// handler for std::exception does not catch.
class ProbeFormula : public QN2::Formula {
 public:
  void ExecIndicator(QN2::Indicator&, QN2::OHLCData&) override {
    switch (g_probeAct) {
      case Act::MsgBox: throw QN2::Q2MsgBoxError("cannot open out.txt");
      case Act::Standard: throw std::runtime_error("division\nby zero");
      case Act::Other: throw 42;
      case Act::EngineError: throw QN2::QN2Error("too few bars to the right");
      default: break;
    }
  }
};

// Runs without placing a trade and keeps its trade properties per instance: what SetTradeProp
// stores is what GetTradeProp returns by reference.
class StrategyFormula : public QN2::Formula {
 public:
  void ExecStrategy(QN2::Strategy&, QN2::OHLCData&) override {}
  QN2::TradeProp& GetTradeProp() override { return prop_; }
  void SetTradeProp(const QN2::TradeProp& prop) override { prop_ = prop; }

 private:
  QN2::TradeProp prop_;
};

// Selects what UsePropertyLibrary links as QnStgProp.so; Missing leaves the folder without that
// file.
enum class PropertyLibrary { StandIn, NoEntry, Missing, Real };

class UserTest : public charttest::ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    g_probeAct = Act::Nothing;
    // Replaces the maker of the "lsi" class until TearDown. The cast makes the lambda return the
    // base pointer and not a StrategyFormula pointer.
    QN2::RegisterFormula("QL2SiFormula", "lsi", [] { return static_cast<QN2::Formula*>(new StrategyFormula); });
    for (const char* id : {"Probe", "Probe2"}) {
      QN2::RegisterFormula(id, "bid", [] { return static_cast<QN2::Formula*>(new ProbeFormula); });
      compiledtest::StoredFormula row;
      row.id = id;
      row.cls = "bid";
      compiledtest::StoreFormula(row);
    }
    // Every "lid" formula runs as the probe.
    QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new ProbeFormula); });
    for (const char* id : {"Lid1", "Lid2"}) {
      compiledtest::StoredFormula row;
      row.id = id;
      row.cls = "lid";
      compiledtest::StoreFormula(row);
    }
    compiledtest::StoredFormula signal;
    // This id contains a printf conversion, which must come through as plain text wherever the
    // name is shown. The same row is then stored again with only the id changed.
    signal.id = "Cross%d";
    signal.cls = "lsi";
    compiledtest::StoreFormula(signal);
    signal.id = "Cross";
    compiledtest::StoreFormula(signal);
    AddSymbol("USDJPY", "USD/JPY_B");
    AddSymbol("EURJPY", "EUR/JPY_B");
    // Puts the feed's clock 40 days after kDay0, later than the 30 daily bars OpenWithBars plays.
    Play("time " + std::to_string(kDay0 + 40 * 86400L));

    modules_ = home_ / "modules";
    fs::create_directories(modules_);
    const fs::path bin = QN_BIN_DIR;
    for (const auto& entry : fs::directory_iterator(bin)) {
      const std::string name = entry.path().filename().string();
      // The two skipped libraries get links of their own below. Linking them here as well would
      // make create_symlink throw, because the name would already exist.
      if (entry.path().extension() != ".so" || name == "QnStgProp.so" || name == "QSysOptimization.so") continue;
      fs::create_symlink(entry.path(), modules_ / name);
    }
    fs::create_symlink(bin / "qcchart_user_standins" / "QSysOptimization.so", modules_ / "QSysOptimization.so");
    UsePropertyLibrary(PropertyLibrary::StandIn);
    // Must come before the first library is loaded, which happens a few lines down, or the loader
    // would not look in this folder.
    platform::SetModuleFolder(modules_.string());
    ::setenv("QCCHART_STANDIN_LOG", (home_ / "standin.log").c_str(), 1);
    ::unsetenv("QCCHART_STANDIN_SIGNALS");

    // The log helpers read this screen's list, so it has to exist before ClearLogs and before a
    // test causes a record.
    events_ = FCreateWndObject("QNEventManager.DLL", frame_, 4, nullptr, 0, SW_HIDE);
    ClearLogs();
    platform::ModuleHandle optimisation = platform::LoadModule("QSysOptimization.dll");
    optimisationCalls_ = optimisation ? reinterpret_cast<OptimizationCallsFn>(
                                            platform::FindExport(optimisation, "OptimizationCalls"))()
                                      : nullptr;
    chooseResult_ = optimisation ? reinterpret_cast<ChooseOptimizationResultFn>(
                                       platform::FindExport(optimisation, "ChooseOptimizationResult"))
                                 : nullptr;
    // The vector belongs to the library and can outlive a test, so calls recorded earlier are
    // dropped here.
    if (optimisationCalls_) optimisationCalls_->clear();
  }

  void TearDown() override {
    ChartScreenTest::TearDown();
    QN2::RegisterFormula("QL2SiFormula", "lsi", QN2::NewQL2SiFormula);
    QN2::RegisterFormula("QL2Formula", "lid", QN2::NewQL2Formula);
    ::unsetenv("QCCHART_STANDIN_LOG");
    ::unsetenv("QCCHART_STANDIN_SIGNALS");
  }

  void UsePropertyLibrary(PropertyLibrary kind) {
    std::error_code ignored;
    // The old link has to go because create_symlink fails on an existing name. On the first call
    // there is none to remove, which is no error.
    fs::remove(modules_ / "QnStgProp.so", ignored);
    const fs::path bin = QN_BIN_DIR;
    if (kind == PropertyLibrary::StandIn) {
      fs::create_symlink(bin / "qcchart_user_standins" / "QnStgProp.so", modules_ / "QnStgProp.so");
    } else if (kind == PropertyLibrary::Real) {
      fs::create_symlink(bin / "QnStgProp.so", modules_ / "QnStgProp.so");
    } else if (kind == PropertyLibrary::NoEntry) {
      fs::create_symlink(bin / "qcchart_user_noentry" / "QnStgProp.so", modules_ / "QnStgProp.so");
    }
  }

  // A screen on USDJPY with 30 daily bars.
  CQCChartDlg* OpenWithBars() {
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    // A failed open is passed on as null, so callers check the pointer before they use the chart.
    if (!screen) return nullptr;
    // Lets the screen handle its waiting messages before the feed answers with history.
    charttest::Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    // Whatever opening and loading produced is dropped, so a test sees only the boxes, dialogs and
    // records it causes itself.
    boxes.clear();
    dialogs.clear();
    ClearLogs();
    return screen;
  }

  // A strategy with the signal on the screen's chart.
  QN2::Strategy* GiveStrategy(CQCChartDlg* screen, const std::string& signal = "Cross") {
    QN2::Strategy* strategy = screen->Chart()->GetIndiManager()->NewStrategy();
    // "lsi" leads to the StrategyFormula registered in SetUp, so the strategy runs over the bars
    // without trading.
    strategy->Setup({signal}, "lsi");
    screen->Chart()->SetStrategy(strategy);
    return strategy;
  }

  // "<level>|<source>|<text>" of each log record the event screen shows
  // since the last clear.
  std::vector<std::string> Logs() {
    std::vector<std::string> lines;
    // The list's columns are rearranged: level is column 2, source column 1 and text column 3. A
    // record thus reads "Information|Chart|Del Strategy(...) - Cross".
    for (const qntest::Row& row : qntest::Rows(qntest::EventList())) lines.push_back(row[2] + "|" + row[1] + "|" + row[3]);
    return lines;
  }
  // Compares the whole line, so level and source must match as well as the text.
  bool Logged(const std::string& line) {
    for (const std::string& l : Logs())
      if (l == line) return true;
    return false;
  }
  void ClearLogs() { qntest::ClearRows(qntest::EventList()); }
  std::string StandInLog() {
    std::ifstream in(home_ / "standin.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Whether the test feed was asked for the history of the code.
  bool Queried(const std::string& code) {
    for (const std::string& line : JournalLines("QueryHistory "))
      if (line.find(" " + code + " ") != std::string::npos) return true;
    return false;
  }

  // Sends a registered chart message to the screen.
  static LRESULT Notify(CQCChartDlg* screen, const char* message, WPARAM w, LPARAM l) {
    // Registering the same name again returns the same message number, so this reaches the
    // screen's own handler. SendMessage returns after the handler has run, so a text passed by
    // pointer only needs to live for the call.
    return screen->SendMessage(RegisterWindowMessageA(message), w, l);
  }

  fs::path modules_;
  CQNBaseDlg* events_ = nullptr;
  // Points into the optimisation library and stays null if that did not load; the fixture does not
  // own it.
  std::vector<OptimizationCall>* optimisationCalls_ = nullptr;
  ChooseOptimizationResultFn chooseResult_ = nullptr;
};

}  // namespace usertest
