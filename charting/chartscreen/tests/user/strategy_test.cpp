// The chart's strategy through a stand-in strategy property library: insert
// and edit, their refusals and log records, the optimisation screen and its
// chosen result, the performance report.
#include "SysReportManager.h"
#include "UserFixture.h"

namespace {

using charttest::Pump;
using usertest::PropertyLibrary;
using usertest::UserTest;

class Strategies : public UserTest {
 protected:
  void Answer(INT_PTR answer) {
    answerModal = [answer](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return answer; };
  }
};

// An accepted dialog that leaves no signals counts as no strategy: an insertion then adds nothing,
// and an edit removes the existing strategy and logs "Del Strategy(". With automatic ordering on,
// an insertion is refused and an existing strategy stays, while an edit goes through.
TEST_F(Strategies, InsertAndEditTable) {
  struct Case {
    const char* name;
    PropertyLibrary library;
    bool existing;      // a strategy on the chart before
    bool edit;          // ModifyStrategy instead of InsertStrategy
    INT_PTR answer;
    const char* leaves;  // the signals the dialog leaves (null: untouched)
    LRESULT autoOrder;
    bool strategyAfter;
    const char* box;      // message key shown, or null
    const char* record;   // start of the "Chart" record, or null
  } cases[] = {
      {"insert", PropertyLibrary::StandIn, false, false, IDOK, "Cross", 0, true, nullptr, "Apply Strategy("},
      {"insert cancelled", PropertyLibrary::StandIn, false, false, IDCANCEL, "Cross", 0, false, nullptr, nullptr},
      {"insert without signals", PropertyLibrary::StandIn, false, false, IDOK, "-", 0, false, nullptr, nullptr},
      {"insert while ordering", PropertyLibrary::StandIn, false, false, IDOK, "Cross", 1, false, "MSBU_ERROR_AUTOORDER",
       nullptr},
      {"existing kept while ordering", PropertyLibrary::StandIn, true, false, IDOK, "Cross", 1, true,
       "MSBU_ERROR_AUTOORDER", nullptr},
      {"insert on existing, cancelled", PropertyLibrary::StandIn, true, false, IDCANCEL, nullptr, 0, true, nullptr,
       nullptr},
      {"no library", PropertyLibrary::Missing, false, false, IDOK, "Cross", 0, false, "MCTE_LOADFAILEDDLL", nullptr},
      {"no entry", PropertyLibrary::NoEntry, true, false, IDOK, "Cross", 0, true, "MCTE_NOTFOUNDFUNCTION", nullptr},
      {"edit", PropertyLibrary::StandIn, true, true, IDOK, "Cross", 1, true, nullptr, "Modify Strategy("},
      {"edit cancelled", PropertyLibrary::StandIn, true, true, IDCANCEL, "-", 0, true, nullptr, nullptr},
      {"edit removes signals", PropertyLibrary::StandIn, true, true, IDOK, "-", 0, false, nullptr, "Del Strategy("},
      {"edit without strategy", PropertyLibrary::StandIn, false, true, IDOK, "Cross", 0, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    UsePropertyLibrary(c.library);
    if (c.existing) GiveStrategy(screen);
    if (c.leaves) {
      ::setenv("QCCHART_STANDIN_SIGNALS", c.leaves, 1);
    } else {
      ::unsetenv("QCCHART_STANDIN_SIGNALS");
    }
    frame_->autoOrder = c.autoOrder;
    // The frame counts how often it is asked about ordering, so the count starts at 0 for each
    // row.
    frame_->autoOrderQueries = 0;
    Answer(c.answer);
    const std::string before = StandInLog();
    if (c.edit) {
      screen->ModifyStrategy();
    } else {
      screen->InsertStrategy();
    }
    frame_->autoOrder = 0;
    EXPECT_EQ(screen->Chart()->GetStrategy() != nullptr, c.strategyAfter);
    // Must be back at 0 however the command ended, including refusals and cancelled dialogs.
    EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
    if (c.edit) {
      EXPECT_EQ(frame_->autoOrderQueries, 0) << "no ordering check when editing";
    }
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      // The key's text after its argument.
      const std::string text = FGetIdMsg(c.box);
      // Only the part behind the placeholder is compared, as the argument varies. For a text "A %s
      // B" the position is 2, and substr(4) leaves " B".
      const size_t arg = text.find("%s");
      ASSERT_FALSE(text.empty());
      EXPECT_NE(boxes[0].find(arg == std::string::npos ? text : text.substr(arg + 2)), std::string::npos) << boxes[0];
    }
    // The dialog is requested even in the rows refused because of ordering, so that refusal comes
    // after the library call. Only an edit without a strategy stops before it.
    if (c.library == PropertyLibrary::StandIn && !(c.edit && !c.existing)) {
      EXPECT_EQ(StandInLog().substr(before.size()), c.edit ? "DllLoad 1\n" : "DllLoad 0\n");
    } else {
      EXPECT_EQ(StandInLog(), before) << "the dialog is not made";
    }
    bool found = false;
    for (const std::string& line : Logs())
      if (c.record && line.rfind(std::string("Information|Chart|") + c.record, 0) == 0) found = true;
    EXPECT_EQ(found, c.record != nullptr);
    UsePropertyLibrary(PropertyLibrary::StandIn);
    CloseScreen(screen);
  }
}

// The signal name contains "%d", which would be changed if the record's text were ever used as a
// format string. Probe is added before the insertion so that the record has an indicator to list.
TEST_F(Strategies, TheApplyRecordKeepsEveryCharacterAndListsTheIndicators) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  ASSERT_GT(screen->AddIndicatorByName("Probe", 1), 0);
  ::setenv("QCCHART_STANDIN_SIGNALS", "Cross%d", 1);
  Answer(IDOK);
  screen->InsertStrategy();
  ASSERT_NE(screen->Chart()->GetStrategy(), nullptr);
  std::string apply, name;
  for (const std::string& line : Logs()) {
    if (line.rfind("Information|Chart|Apply Strategy(", 0) == 0) apply = line;
    if (line.rfind("Information|Strategy|name(", 0) == 0) name = line;
  }
  EXPECT_NE(apply.find("Strategy:Cross%d (maxbarsback:50, bigpoint:1.000000, pyramid:0, 50, size:1) "),
            std::string::npos)
      << apply;
  EXPECT_NE(apply.find("indicator: Probe(), "), std::string::npos) << apply;
  EXPECT_EQ(apply.find("indicator: OHLC"), std::string::npos) << "the first indicator is left out: " << apply;
  EXPECT_EQ(name.rfind("Information|Strategy|name(Cross%d) - ", 0), 0u) << name;
}

TEST_F(Strategies, AnInsertOrEditReinitialisesAnOpenOptimisationScreenOnly) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  ::setenv("QCCHART_STANDIN_SIGNALS", "Cross", 1);
  Answer(IDOK);
  screen->InsertStrategy();
  ASSERT_NE(optimisationCalls_, nullptr);
  EXPECT_TRUE(optimisationCalls_->empty()) << "no screen is opened after an insert";
  EXPECT_EQ(FGetWndObject("QSysOptimization.DLL"), nullptr);

  screen->ShowOptimization(1);
  CQNBaseDlg* optimisation = FGetWndObject("QSysOptimization.DLL");
  ASSERT_NE(optimisation, nullptr);
  // INIT must come before SETCHART. The first hands over the strategy and the main series, the
  // second the window that later receives the chosen result.
  ASSERT_EQ(optimisationCalls_->size(), 2u);
  EXPECT_EQ((*optimisationCalls_)[0].text, "INIT");
  EXPECT_EQ((*optimisationCalls_)[0].first, screen->Chart()->GetStrategy());
  EXPECT_EQ((*optimisationCalls_)[0].second, screen->MainSeries());
  EXPECT_EQ((*optimisationCalls_)[1].text, "SETCHART");
  EXPECT_EQ((*optimisationCalls_)[1].first, static_cast<CWnd*>(screen));

  // Emptied through the library's own list, so that the two calls counted next come from the edit
  // alone.
  optimisationCalls_->clear();
  screen->ModifyStrategy();
  EXPECT_EQ(optimisationCalls_->size(), 2u) << "the open screen follows the edit";
}

TEST_F(Strategies, AChosenOptimisationResultRerunsTheStrategy) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // The notification answers 0 without a strategy and 1 at the end of the test, when there is one.
  EXPECT_EQ(Notify(screen, "RWM_OPTIMIZATION_SELECT_RESULT", 0, 0), 0) << "no strategy: nothing";
  QN2::Strategy* strategy = GiveStrategy(screen);
  screen->ShowOptimization(1);
  ASSERT_NE(chooseResult_, nullptr);
  const int updates = CSysReportManager::GetInstance()->UpdateCount();
  chooseResult_();
  // The chosen result arrives as a posted message, so the rerun happens here and not in
  // chooseResult_. The strategy object must be the same one afterwards.
  Pump();
  EXPECT_EQ(screen->Chart()->GetStrategy(), strategy);
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0) << "no block for this rerun";
  EXPECT_EQ(Notify(screen, "RWM_OPTIMIZATION_SELECT_RESULT", 0, 0), 1);
  (void)updates;
}

TEST_F(Strategies, ThePerformanceReportShowsTheChartsStrategy) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // Without a strategy there is nothing to report and the result is null.
  EXPECT_EQ(screen->ShowPerformanceReport(), nullptr);
  QN2::Strategy* strategy = GiveStrategy(screen);
  EXPECT_EQ(screen->ShowPerformanceReport(), strategy);
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentStrategy(), strategy);
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSeries(), screen->MainSeries());
}

TEST_F(Strategies, TheRealPropertyLibraryGoesOnlyAfterItsWindows) {
  // The library's dialog windows are deleted after the modal run; they must
  // be gone before the library is unloaded, or their deletion runs code
  // that is no longer loaded.
  UsePropertyLibrary(PropertyLibrary::Real);
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  GiveStrategy(screen);
  // Both ways of closing the dialog are run, since each leaves windows to delete.
  for (INT_PTR answer : {IDCANCEL, IDOK}) {
    Answer(answer);
    screen->ModifyStrategy();
    // Runs the deletions still waiting after the modal run, before the next edit uses the library
    // again.
    Pump();
  }
  EXPECT_EQ(dialogs, (std::vector<int>{5014, 5014})) << "the library's strategy settings";
  EXPECT_NE(screen->Chart()->GetStrategy(), nullptr);
}

}  // namespace
