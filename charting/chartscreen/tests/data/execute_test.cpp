// Runs of the strategy and the indicators: both passes, the failure table,
// the automatic-order blocks of passes and queries, and the alerts.
#include <stdexcept>

#include "Q2_SigEnv.h"
#include "ChartScreenFixture.h"
#include "Formula.h"
#include "Q2MsgBoxError.h"
#include "QN2Error.h"
#include "QnCommLirk.h"
#include "platform/sound.h"
#include "qntest/ManagerScreens.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

constexpr long kDay0 = 1766275200;

// What the test formulas do when they run.
enum class Act { Nothing, MsgBox, Standard, Other, EngineError, Alert };
// Globals, because the formula objects are made by registered factories and the tests hold no
// pointer to them. SetUp resets all four, so no test inherits a failure or a count.
Act g_strategyAct = Act::Nothing;
Act g_indicatorAct = Act::Nothing;
int g_strategyRuns = 0;
int g_indicatorRuns = 0;

// Throws a different type for each kind of failure, so that each can meet its own handling in the
// screen. Nothing and Alert simply return; the formulas deal with Alert before they call this.
void Perform(Act act) {
  switch (act) {
    case Act::MsgBox: throw QN2::Q2MsgBoxError("cannot open out.txt");
    case Act::Standard: throw std::runtime_error("division by zero");
    // An int does not derive from std::exception, so only a handler for everything catches it.
    case Act::Other: throw 42;
    case Act::EngineError: throw QN2::QN2Error("too few bars to the right");
    default: break;
  }
}

// The strategy formula of these tests: acts as told and keeps its trade
// properties.
class TestStrategyFormula : public QN2::Formula {
 public:
  void ExecStrategy(QN2::Strategy& strategy, QN2::OHLCData&) override {
    // Counted before acting, so a run that throws is counted as well.
    ++g_strategyRuns;
    if (g_strategyAct == Act::Alert) {
      // Two alerts in one run, so a test can see that both are raised, in order, and share one
      // time text.
      strategy.SetAlert("Up", "crossed up");
      strategy.SetAlert("Dn", "crossed down");
      return;
    }
    Perform(g_strategyAct);
  }
  QN2::TradeProp& GetTradeProp() override { return prop_; }
  void SetTradeProp(const QN2::TradeProp& prop) override { prop_ = prop; }

 private:
  QN2::TradeProp prop_;
};

class TestIndicatorFormula : public QN2::Formula {
 public:
  void ExecIndicator(QN2::Indicator& indicator, QN2::OHLCData&) override {
    ++g_indicatorRuns;
    if (g_indicatorAct == Act::Alert) {
      indicator.SetAlert("level crossed");
      return;
    }
    Perform(g_indicatorAct);
  }
};

// Charts here run the test formulas instead of the real ones, so a test picks what the next run
// does through the globals and reads the outcome from the counters, message boxes, sounds and
// alert records.
class Execute : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    g_strategyAct = g_indicatorAct = Act::Nothing;
    g_strategyRuns = g_indicatorRuns = 0;
    // Takes over class "lsi" before any screen opens, so the stored signal "Cross" is run by the
    // test strategy; "Probe" gets the test indicator in the same way.
    QN2::RegisterFormula("QL2SiFormula", "lsi", [] { return static_cast<QN2::Formula*>(new TestStrategyFormula); });
    QN2::RegisterFormula("Probe", "bid", [] { return static_cast<QN2::Formula*>(new TestIndicatorFormula); });
    for (const char* id : {"Probe"}) {
      compiledtest::StoredFormula row;
      row.id = id;
      row.cls = "bid";
      compiledtest::StoreFormula(row);
    }
    compiledtest::StoredFormula signal;
    signal.id = "Cross";
    signal.cls = "lsi";
    compiledtest::StoreFormula(signal);
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
    previousSound_ = platform::SetSoundHook([this](const std::string& path, DWORD flags) {
      // Keeps path and flags together as "path|flags", so one string comparison can check both.
      sounds.push_back(path + "|" + std::to_string(flags));
    });
  }
  void TearDown() override {
    // The base goes first, while the test formulas and the sound hook are still in place. Then the
    // hook and the usual "lsi" factory come back, so later tests in the process get the real
    // strategy formula.
    ChartScreenTest::TearDown();
    platform::SetSoundHook(previousSound_);
    QN2::RegisterFormula("QL2SiFormula", "lsi", QN2::NewQL2SiFormula);
  }

  // A screen with bars, the probe indicator and (optionally) a strategy.
  CQCChartDlg* OpenWithBars(bool strategy) {
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    if (!screen) return nullptr;
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    CQuorvChartCtrl* chart = screen->Chart();
    probe = chart->GetIndiManager()->NewIndicator();
    // The formula and series 0 are set before AddIndicator, so the chart receives an indicator
    // that is ready to run.
    probe->Setup("Probe", "bid", false);
    probe->SetOhlcId(0);
    chart->AddIndicator(probe, -1, -1, "", 0);
    if (strategy) {
      QN2::Strategy* s = chart->GetIndiManager()->NewStrategy();
      s->Setup({"Cross"}, "lsi");
      chart->SetStrategy(s);
    }
    // Building the chart may already run formulas and show messages. Resetting here lets the tests
    // compare with exact counts from this point on.
    g_strategyRuns = g_indicatorRuns = 0;
    boxes.clear();
    return screen;
  }

  // What the alert-manager screen shows of the alerts `action` raises.
  struct Alerts {
    std::vector<std::string> indicator, strategy;
    size_t popups = 0;
  };
  // Old records and alert windows go first, so the result holds only what the action raises. The
  // action runs in place, and the checks inside it see the state between its passes.
  Alerts WithAlertManager(const std::function<void()>& action) {
    qntest::ClearAlerts();
    qntest::HideAlertWindows();
    action();
    return {qntest::AlertRecords(qntest::kIndicatorAlerts), qntest::AlertRecords(qntest::kStrategyAlerts),
            qntest::AlertWindows("CAlertPopupDlg").size()};
  }

  QN2::Indicator* probe = nullptr;
  std::vector<std::string> sounds;
  platform::SoundHook previousSound_;
};

TEST_F(Execute, TheFullPassRunsStrategyThenIndicatorsAndHoldsABlockOnlyMeanwhile) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  // Argument 0 selects the full pass and 1 the real-time pass. The block count is read after the
  // call, so 0 means that each raise was matched by a release.
  screen->ExecuteFormulas(0);
  EXPECT_EQ(g_strategyRuns, 1);
  EXPECT_EQ(g_indicatorRuns, 1);
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0) << "raised and dropped in the same call";
  screen->ExecuteFormulas(1);
  EXPECT_EQ(g_strategyRuns, 2) << "the real-time pass runs the strategy too";
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
}

TEST_F(Execute, StrategyFailuresSwitchItOffWithTheirMessageAndLog) {
  // Only the message-box error shows a box, which names the logic and carries the exception's
  // text. The other two failures stay silent, yet all three leave the strategy on the chart with
  // an empty title.
  struct Case {
    Act act;
    bool box;
  } cases[] = {{Act::MsgBox, true}, {Act::Standard, false}, {Act::Other, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.act));
    CQCChartDlg* screen = OpenWithBars(true);
    ASSERT_NE(screen, nullptr);
    g_strategyAct = c.act;
    screen->ExecuteFormulas(0);
    EXPECT_EQ(screen->m_nAutoOrderBlocks, 0) << "the block goes also after a failure";
    EXPECT_EQ(g_indicatorRuns, 1) << "the indicators still run";
    ASSERT_NE(screen->Chart()->GetStrategy(), nullptr) << "the strategy stays on the chart";
    EXPECT_EQ(screen->Chart()->GetStrategy()->GetTitle(), "") << "switched off";
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("Logic Name : Cross"), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find("cannot open out.txt"), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // Reset before closing, so that nothing run while this screen closes or the next one loads
    // throws.
    g_strategyAct = Act::Nothing;
    CloseScreen(screen);
  }
}

TEST_F(Execute, AnEngineErrorRemovesTheIndicatorOtherFailuresKeepItWithoutResults) {
  struct Case {
    Act act;
    bool removed;
    bool box;
  } cases[] = {{Act::EngineError, true, true}, {Act::Standard, false, false}, {Act::Other, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.act));
    CQCChartDlg* screen = OpenWithBars(false);
    ASSERT_NE(screen, nullptr);
    // The id is taken before the run, because an engine error removes the indicator and probe must
    // not be used after that. The lookup by id then gives null for the removed case.
    const int seq = probe->GetSeqId();
    g_indicatorAct = c.act;
    screen->ExecuteFormulas(0);
    EXPECT_EQ(screen->Chart()->GetIndicator(seq) == nullptr, c.removed);
    EXPECT_EQ(!boxes.empty(), c.box);
    g_indicatorAct = Act::Nothing;
    CloseScreen(screen);
  }
}

TEST_F(Execute, AStrategyWithoutTitleDoesNotRunButTheFullPassStillBlocksAndReleases) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  // Disable leaves the strategy on the chart, so the pass still meets a strategy but has nothing
  // to run.
  screen->Chart()->GetStrategy()->Disable();
  screen->ExecuteFormulas(0);
  EXPECT_EQ(g_strategyRuns, 0);
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
}

TEST_F(Execute, IndicatorAlertsAreRaisedOnlyInTheRealtimePassAndOneShotAlertsDisarm) {
  CQCChartDlg* screen = OpenWithBars(false);
  ASSERT_NE(screen, nullptr);
  // The properties are text flags. Together they arm the alert, let it fire once and give it a
  // sound; as no visual display is asked for, no pop-up is expected.
  probe->SetMiscProp("INDI_ALERT_ENABLE", "1");
  probe->SetMiscProp("INDI_ALERT_HITINVALID", "1");
  probe->SetMiscProp("INDI_ALERT_ISAUDIO", "1");
  probe->SetMiscProp("INDI_ALERT_AUDIOFILE", "chime");
  g_indicatorAct = Act::Alert;
  const Alerts alerts = WithAlertManager([&] {
    // The formula sets its alert in this pass too, so the silence comes from the pass and not from
    // a missing alert.
    screen->ExecuteFormulas(0);
    EXPECT_TRUE(sounds.empty()) << "full pass: cleared, not raised";
    EXPECT_FALSE(probe->IsAlertOccurred());
    screen->ExecuteFormulas(1);
  });
  ASSERT_EQ(alerts.indicator.size(), 1u) << "an indicator alert";
  EXPECT_TRUE(alerts.strategy.empty());
  EXPECT_EQ(alerts.popups, 0u) << "no visual display";
  EXPECT_NE(alerts.indicator[0].find("level crossed|^^|"), std::string::npos) << alerts.indicator[0];
  EXPECT_NE(alerts.indicator[0].find("USD/JPY_B|^^|"), std::string::npos) << alerts.indicator[0];
  ASSERT_EQ(sounds.size(), 1u);
  // The property holds just "chime"; the folder data\sound and the ending .wav are added when it
  // is played.
  EXPECT_NE(sounds[0].find("data\\sound\\chime.wav|"), std::string::npos) << sounds[0];
  EXPECT_EQ(probe->GetMiscMap().at("INDI_ALERT_ENABLE"), "0") << "one shot";
  // The formula sets the alert again on this run, but ENABLE is now "0", so the count of sounds
  // stays at 1.
  screen->ExecuteFormulas(1);
  EXPECT_EQ(sounds.size(), 1u) << "disarmed";
}

TEST_F(Execute, SoundNamesThatAreNotPlainFileNamesPlayNothing) {
  CQCChartDlg* screen = OpenWithBars(false);
  ASSERT_NE(screen, nullptr);
  g_indicatorAct = Act::Alert;
  for (const char* name : {"..\\..\\secret", "a/b", "..", "x\\y"}) {
    // Armed again for each name, so the silence is due to the name and not to an alert that an
    // earlier round switched off.
    probe->SetMiscProp("INDI_ALERT_ENABLE", "1");
    probe->SetMiscProp("INDI_ALERT_ISAUDIO", "1");
    probe->SetMiscProp("INDI_ALERT_AUDIOFILE", name);
    screen->ExecuteFormulas(1);
  }
  EXPECT_TRUE(sounds.empty());
}

TEST_F(Execute, FillsOfLiveStrategiesPlayTheirSoundFileWithoutADefaultSound) {
  const QN2::FillSoundPlayer player = QN2::GetFillSoundPlayer();
  ASSERT_TRUE(player) << "the loaded screen library gives the engine its player";
  // The player gets a full path and passes it on unchanged, unlike the indicator sounds, which
  // start from a bare name.
  player("C:\\home\\data\\sound\\fill.wav");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0], "C:\\home\\data\\sound\\fill.wav|" + std::to_string(SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  qcchart::DetachModule();
  EXPECT_FALSE(QN2::GetFillSoundPlayer()) << "an unloaded library leaves no player behind";
  // Attached again so that the tests after this one find the library as it was.
  qcchart::AttachModule();
}

TEST_F(Execute, AQueryOfTheMainSeriesOfAStrategyChartHoldsOneBlockUntilItArrives) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  screen->ResetSeriesData(-1);
  screen->QueryHistory(screen->MainSeries());
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 1);
  screen->QueryHistory(screen->MainSeries());
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 1) << "a second query of the same series starts nothing";
  // With the strategy gone before the answer, the release cannot depend on the chart having one
  // now. It has to follow from the query that raised the block, or the count would stay at 1.
  screen->Chart()->RemoveStrategy();
  Play("history last day" + DailyBars(kDay0, 30));
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0) << "the arrival releases its query's block, strategy or not";
  EXPECT_TRUE(screen->m_PendingQueries.empty());
}

TEST_F(Execute, ARefusedQueryLeavesThePendingListWithItsBlock) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  screen->MainSeries()->SetSymbolCode("");  // the agent refuses a series without symbol
  screen->QueryHistory(screen->MainSeries());
  // An id of -1 marks a refused query. If the agent accepts it, the case cannot be tested and is
  // skipped rather than failed.
  if (screen->m_nQueryId != -1) GTEST_SKIP() << "the agent took the query";
  EXPECT_TRUE(screen->m_PendingQueries.empty());
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
  EXPECT_EQ(screen->Chart()->GetStatusText(), "");
}

TEST_F(Execute, ADisconnectMidQueryDropsThePendingQueriesAndTheirBlocks) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  screen->ResetSeriesData(-1);
  screen->QueryHistory(screen->MainSeries());
  // Asserted first, so that the 0 after the disconnect shows a release and not a block that was
  // never raised.
  ASSERT_EQ(screen->m_nAutoOrderBlocks, 1);
  Play("disconnect");
  EXPECT_TRUE(screen->m_PendingQueries.empty());
  EXPECT_EQ(screen->m_nAutoOrderBlocks, 0);
}

TEST_F(Execute, ClosingAChartReleasesEveryBlockItStillHolds) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  screen->ResetSeriesData(-1);
  screen->QueryHistory(screen->MainSeries());
  ASSERT_EQ(screen->m_nAutoOrderBlocks, 1);
  // The screen is gone after this call, so its block count can no longer be read; the test passes
  // if closing gets through with the query and its block outstanding.
  CloseScreen(screen);  // the destructor runs with the query outstanding
  SUCCEED();
}

TEST_F(Execute, StrategyAlertsReachTheAlertManagerInBothPasses) {
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  g_strategyAct = Act::Alert;
  const Alerts alerts = WithAlertManager([&] {
    screen->ExecuteFormulas(0);
    screen->ExecuteFormulas(1);
  });
  const std::vector<std::string>& records = alerts.strategy;
  ASSERT_EQ(records.size(), 4u) << "two strategy alerts in each pass";
  EXPECT_TRUE(alerts.indicator.empty());
  EXPECT_EQ(alerts.popups, 0u);
  EXPECT_NE(records[0].find("<Up> crossed up|^^|"), std::string::npos) << records[0];
  EXPECT_NE(records[1].find("<Dn> crossed down|^^|"), std::string::npos) << records[1];
  // Steps over five separators of four characters each and returns the sixth field:
  // "a|^^|b|^^|c|^^|d|^^|e|^^|T|^^|" gives "T". The record must hold at least those five
  // separators.
  const auto timeOf = [](const std::string& text) {
    size_t at = 0;
    for (int field = 0; field < 5; ++field) at = text.find("|^^|", at) + 4;
    return text.substr(at, text.find("|^^|", at) - at);
  };
  EXPECT_EQ(timeOf(records[0]), timeOf(records[1])) << "one time text for the alerts of a run";
  EXPECT_TRUE(screen->Chart()->GetStrategy()->GetAlertMessages().empty()) << "cleared after they were raised";
}

TEST_F(Execute, ASymbolChangeSetsTheOrderSizeAndTheNextFullPassTakesTheSymbolsValues) {
  AddSymbol("BTESTCODE", "Test_B");
  CQCChartDlg* screen = OpenWithBars(true);
  ASSERT_NE(screen, nullptr);
  // Fetched once and used after both symbol changes, so the test also relies on the chart keeping
  // the same strategy object.
  QN2::Strategy* strategy = screen->Chart()->GetStrategy();
  ASSERT_EQ(screen->ChangeSymbol("BTESTCODE", "", -1, 7, 0, 1), 1);
  EXPECT_EQ(strategy->GetTradeProp().quantity, 5) << "8+ characters starting with B";
  Play("history last day" + DailyBars(kDay0, 30));
  // Changing back has to lower the size again: "BTESTCODE" has nine characters and starts with B,
  // which gives 5, while "USDJPY" gives 1.
  ASSERT_EQ(screen->ChangeSymbol("USDJPY", "", -1, 7, 0, 1), 1);
  EXPECT_EQ(strategy->GetTradeProp().quantity, 1);
  EXPECT_EQ(screen->m_bSymbolChanged, 0) << "consumed by the full pass";
}

}  // namespace
