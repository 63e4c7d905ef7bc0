// Price series and indicators added on the chart screen: another symbol,
// indicators by name and through the timer queue, templates, the percent
// chart.
#include "AddCurrencyPairDlg.h"
#include "IndicatorListDlgs.h"
#include "ChartTemplateIO.h"
#include "UserFixture.h"

namespace {

using charttest::Pump;
using usertest::Act;
using usertest::UserTest;
namespace fs = std::filesystem;

// Adds, replaces and deletes price series and indicators on an open chart screen and reads the
// outcome back from the chart control. The insert commands run modal dialogs, and the hook in
// `answerModal` fills them in after recognising the window by its type. Some tests open and close
// a screen for each case, while the indicator table keeps one screen and compares counts before
// and after each row. Indicators chosen in the dialog go through a queue that timer messages
// empty, so they appear on the chart only after those messages.
class Series : public UserTest {
 protected:
  // Answers the add-pair dialog with the code and the state of its check
  // box, and the symbol property window with `settings`.
  void AnswerAddPair(const char* code, BOOL showSettings, INT_PTR settings = IDCANCEL) {
    // The hook runs after this method has returned, so it captures by value. For `code` that
    // copies only the pointer, and the text must outlive the hook, as the callers' string literals
    // do.
    answerModal = [=](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* pair = dynamic_cast<CAddCurrencyPairDlg*>(loop.window)) {
        pair->m_strSymbolCode = code;
        pair->m_strSymbolName = CString(code) + " name";
        pair->m_bShowSettingsFirst = showSettings;
        return IDOK;
      }
      return settings;
    };
  }
};

// The label, query range and colour are set on the main series before the insertion, because the
// new series takes over the values it finds at that moment.
TEST_F(Series, AnotherSymbolIsAddedWithTheMainSeriesSettings) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  chart->SetSeriesLabel("main label", 0);
  chart->SetQueryRange(4, 120, 0);
  chart->FindIndicator("OHLC", 0)->SetMiscProp("INDI_OHLCCOLOR1", "255");
  AnswerAddPair("EURJPY", FALSE);
  screen->InsertPriceSeries();
  std::vector<QN2::OHLCData*> list = chart->GetOHLCDataList("");
  ASSERT_EQ(list.size(), 2u);
  QN2::OHLCData* added = list[1];
  EXPECT_EQ(added->GetSymbolCode(), "EURJPY");
  EXPECT_EQ(added->GetPeriodType(), chart->GetOHLCData(0)->GetPeriodType());
  EXPECT_EQ(added->GetBarToRight(), chart->GetOHLCData(0)->GetBarToRight());
  EXPECT_EQ(chart->GetSeriesLabel(added->GetId()), "main label");
  EXPECT_EQ(chart->GetQueryRangeType(added->GetId()), 4);
  EXPECT_EQ(chart->GetQueryRangeValue(added->GetId()), 120);
  QN2::Indicator* price = nullptr;
  // The new series' price indicator is found through the series id it is attached to; the list
  // also holds the main series' indicator.
  for (QN2::Indicator* i : chart->GetIndiManager()->GetIndicatorList())
    if (i->GetOhlcId() == added->GetId()) price = i;
  ASSERT_NE(price, nullptr) << "its price indicator";
  EXPECT_EQ(price->GetMiscMap().at("INDI_OHLCCOLOR1"), "255") << "misc properties copied from the main one";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dialogs, std::vector<int>{1206}) << "no property window while the period is offered";
  EXPECT_TRUE(Queried("EURJPY")) << Journal();
}

// Cancelling the property window has two outcomes. When the user asked for settings first, the new
// series is dropped and 1 remains. When the window opens because the period is not offered, the
// series stays and 2 remain.
TEST_F(Series, AddSeriesCases) {
  struct Case {
    const char* name;
    const char* code;
    BOOL showSettings;
    INT_PTR settingsAnswer;
    bool cancel;
    // Counts the main series too, so 1 means that nothing was added.
    size_t seriesAfter;
    std::vector<int> dialogs;
    bool periodMessage;
  } cases[] = {
      {"cancelled", "EURJPY", FALSE, IDCANCEL, true, 1, {1206}, false},
      {"settings first, cancelled", "EURJPY", TRUE, IDCANCEL, false, 1, {1206, 1147}, false},
      {"settings first, confirmed", "EURJPY", TRUE, IDOK, false, 2, {1206, 1147}, false},
      {"period not offered", "GBPJPY", FALSE, IDCANCEL, false, 2, {1206, 1147}, true},
  };
  // Played before the loop, so that GBPJPY is set up by the time the last row adds it.
  Play("symbol GBPJPY 1\nmaster GBPJPY 2 GBP/JPY_B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    if (c.cancel) {
      answerModal = [](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; };
    } else {
      AnswerAddPair(c.code, c.showSettings, c.settingsAnswer);
    }
    screen->InsertPriceSeries();
    EXPECT_EQ(screen->Chart()->GetOHLCDataList("").size(), c.seriesAfter);
    // The loop does not clear `dialogs` or `boxes` itself; the exact comparisons rely on closing
    // and reopening the screen to start each pass with empty lists.
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(boxes.size(), c.periodMessage ? 1u : 0u);
    if (c.periodMessage && !boxes.empty()) {
      EXPECT_EQ(boxes[0], FGetIdMsg("MCTW_SYMBOLNODAILY"));
    }
    CloseScreen(screen);
  }
}

TEST_F(Series, TheOverlayTypeSettingGivesTheNewSeriesItsStyle) {
  for (const char* setting : {"", "3"}) {
    SCOPED_TRACE(setting);
    WriteFile(home_ / "user/chart/QNChartUser.ini",
              std::string("[SECTION_BASECHART]\nBASECHART_OVERLAYTYPE=") + setting + "\n");
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    AnswerAddPair("EURJPY", FALSE);
    screen->InsertPriceSeries();
    std::vector<QN2::OHLCData*> list = screen->Chart()->GetOHLCDataList("");
    ASSERT_EQ(list.size(), 2u);
    // The style is compared only in the pass that names one; the other pass checks just that the
    // series is added.
    if (*setting) {
      EXPECT_EQ(screen->Chart()->GetChartStyle(list[1]->GetId()), 3);
    }
    CloseScreen(screen);
  }
}

// Each failure must leave the indicator count as it was, but failures differ in how they are
// reported. Act::Standard and Act::Other only write a log record, while the remaining failures
// also show a message box, hence the separate boxPart and logPart.
TEST_F(Series, AddIndicatorByNameTable) {
  struct Case {
    const char* name;
    // Has to suit the formula: 1 works for Probe and 6 for Lid1, while Probe with 6 is refused.
    int index;
    Act act;
    bool added;
    const char* boxPart;  // null: no message box
    const char* logPart;  // null: nothing logged
  } cases[] = {
      {"Probe", 1, Act::Nothing, true, nullptr, nullptr},
      {"Lid1", 6, Act::Nothing, true, nullptr, nullptr},
      {"Probe", 6, Act::Nothing, false, "Probe", "Probe"},  // a "bid" formula is no "lid" one
      {"Probe", 9, Act::Nothing, false, "Probe", "Probe"},  // no module type
      {"Probe", 1, Act::MsgBox, false, "Logic Name : Probe", "Logic Name : Probe  cannot open out.txt"},
      {"Probe", 1, Act::EngineError, false, "Probe", "Probe"},
      {"Probe", 1, Act::Standard, false, nullptr, "[Probe] division by zero"},
      {"Probe", 1, Act::Other, false, nullptr, "Probe"},
      {"NoSuchFormula", 1, Act::Nothing, false, "NoSuchFormula", "NoSuchFormula"},
  };
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index) + " " + std::to_string(static_cast<int>(c.act)));
    usertest::g_probeAct = c.act;
    boxes.clear();
    ClearLogs();
    // Indicators added by earlier rows stay on the chart, so only the difference from this count
    // means something.
    const size_t before = screen->Chart()->GetIndiManager()->GetIndicatorList().size();
    const int seq = screen->AddIndicatorByName(c.name, c.index);
    // Put back before the first ASSERT, which would leave the test at once and carry the act over
    // into later tests.
    usertest::g_probeAct = Act::Nothing;
    const size_t after = screen->Chart()->GetIndiManager()->GetIndicatorList().size();
    ASSERT_EQ(seq > 0, c.added) << seq << " " << (Logs().empty() ? std::string() : Logs()[0]) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_EQ(after, c.added ? before + 1 : before) << "a failed indicator is deleted";
    if (c.added) {
      EXPECT_EQ(screen->Chart()->GetIndicator(seq)->GetOhlcId(), 0);
    }
    ASSERT_EQ(boxes.size(), c.boxPart ? 1u : 0u);
    if (c.boxPart) {
      EXPECT_NE(boxes[0].find(c.boxPart), std::string::npos) << boxes[0];
    }
    const std::vector<std::string> logs = Logs();
    if (c.logPart) {
      ASSERT_EQ(logs.size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(logs[0].rfind("Error|Indicator|", 0), 0u) << logs[0];
      EXPECT_NE(logs[0].find(c.logPart), std::string::npos) << logs[0];
      EXPECT_EQ(logs[0].find('\n'), std::string::npos) << "line feeds become blanks";
    } else {
      EXPECT_TRUE(logs.empty());
    }
  }
}

// The dialog only fills m_PendingIndicators. Each timer message then takes one name from the
// front: {Lid1, Lid2} becomes {Lid2} after the first and empty after the second.
TEST_F(Series, ChosenIndicatorsWaitForTheTimerOneByOne) {
  for (int settingsFirst : {0, 1}) {
    SCOPED_TRACE(settingsFirst);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    int settingsDialogs = 0;
    // The counter belongs to the pass and is captured by reference. Whatever window is not the add
    // dialog counts as a settings window.
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* add = dynamic_cast<CAddIndicatorDlg*>(loop.window)) {
        add->m_astrFormulaIds = {"Lid1", "Lid2"};
        add->m_bSettingsFirst = settingsFirst;
        return IDOK;
      }
      ++settingsDialogs;
      return IDOK;
    };
    const size_t before = screen->Chart()->GetIndiManager()->GetIndicatorList().size();
    screen->InsertIndicators();
    EXPECT_EQ(screen->m_PendingIndicators.size(), 2u) << "queued, not added yet";
    EXPECT_EQ(screen->Chart()->GetIndiManager()->GetIndicatorList().size(), before);
    // Sending the timer message directly runs the handler before the next line, with no waiting
    // for a real timer.
    screen->SendMessage(WM_TIMER, 1000, 0);
    EXPECT_EQ(screen->m_PendingIndicators, std::vector<CString>{"Lid2"});
    EXPECT_NE(screen->Chart()->FindIndicator("Lid1", 0), nullptr);
    screen->SendMessage(WM_TIMER, 1000, 0);
    EXPECT_TRUE(screen->m_PendingIndicators.empty());
    EXPECT_NE(screen->Chart()->FindIndicator("Lid2", 0), nullptr);
    EXPECT_EQ(settingsDialogs, settingsFirst ? 2 : 0) << "the settings of each added indicator";
    screen->SendMessage(WM_TIMER, 1000, 0);
    EXPECT_EQ(screen->Chart()->GetIndiManager()->GetIndicatorList().size(), before + 2) << "an empty queue adds nothing";
    CloseScreen(screen);
  }
}

TEST_F(Series, CancelledAddIndicatorDialogQueuesNothing) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // A name already waiting shows the difference between a queue left alone and one that was
  // emptied or refilled. No answer is set here, and the dialog ends as cancelled.
  screen->m_PendingIndicators = {"Probe"};
  screen->InsertIndicators();
  EXPECT_EQ(dialogs, std::vector<int>{1133});
  EXPECT_EQ(screen->m_PendingIndicators, std::vector<CString>{"Probe"}) << "the queue stays as it was";
}

// A missing file and names containing path separators end the same way, with one message box that
// contains the name as it was given.
TEST_F(Series, ATemplateThatCannotBeOpenedChangesNothing) {
  for (const char* name : {"missing", "../missing", "a\\b"}) {
    SCOPED_TRACE(name);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    // The strategy and Probe are put on first, so that removing anything before the template has
    // been opened would show.
    GiveStrategy(screen);
    ASSERT_GT(screen->AddIndicatorByName("Probe", 1), 0);
    screen->ApplyIndicatorTemplate(name);
    EXPECT_NE(screen->Chart()->GetStrategy(), nullptr) << "the strategy stays";
    EXPECT_NE(screen->Chart()->FindIndicator("Probe", 0), nullptr) << "the indicators stay";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(name), std::string::npos) << boxes[0];
    CloseScreen(screen);
  }
}

TEST_F(Series, ATemplateReplacesIndicatorsAndStrategy) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  ASSERT_GT(screen->AddIndicatorByName("Probe2", 1), 0);
  {
    // The template: the chart as it is now (Probe2 only).
    CChartTemplateIO io(screen);
    // The template object works on the chart control set here, so this comes before SaveTemplate.
    io.m_pChartCtrl = screen->Chart();
    // The folder must exist before the file is written. ApplyIndicatorTemplate is later given only
    // "mine", without folder or extension.
    fs::create_directories(home_ / "user/chart/inditemplate");
    ASSERT_TRUE(io.SaveTemplate((home_ / "user/chart/inditemplate/mine.pit").c_str(), 4));
  }
  // With Probe2 gone from the chart, only the template can bring it back. The strategy and Probe
  // added next are absent from the saved file and must disappear.
  screen->Chart()->RemoveIndicatorByTitle("bid", "Probe2", 0);
  GiveStrategy(screen);
  ASSERT_GT(screen->AddIndicatorByName("Probe", 1), 0);
  screen->ApplyIndicatorTemplate("mine");
  EXPECT_EQ(screen->Chart()->GetStrategy(), nullptr);
  EXPECT_EQ(screen->Chart()->FindIndicator("Probe", 0), nullptr);
  EXPECT_NE(screen->Chart()->FindIndicator("Probe2", 0), nullptr);
  EXPECT_NE(screen->Chart()->FindIndicator("OHLC", 0), nullptr) << "price indicators stay";
  EXPECT_TRUE(boxes.empty());
}

// Starts from whatever state the chart opens in, so the toggles are compared with `before` instead
// of a fixed value. The base is stored as a negative index, -2 for the last bar and -1 for the
// first.
TEST_F(Series, PercentChartAndItsBasesFollowTheCommands) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  const BOOL before = chart->IsPercentChart();
  screen->TogglePercentChart();
  EXPECT_NE(chart->IsPercentChart(), before);
  screen->SetPercentBaseLastBar();
  EXPECT_EQ(chart->GetPercentChartIndex(), -2);
  screen->SetPercentBaseFirstBar();
  EXPECT_EQ(chart->GetPercentChartIndex(), -1);
  screen->TogglePercentChart();
  EXPECT_EQ(chart->IsPercentChart(), before);
}

TEST_F(Series, DeletedSeriesIsReleasedAndTheCountReported) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  AnswerAddPair("EURJPY", FALSE);
  screen->InsertPriceSeries();
  // Lets the messages of the insertion finish, so that the count taken below already includes
  // EURJPY.
  Pump();
  std::vector<QN2::OHLCData*> list = screen->Chart()->GetOHLCDataList("");
  ASSERT_EQ(list.size(), 2u);
  const int counted = screen->Port()->GetSymbolCount();
  // Drops the counts reported during the insertion; exactly one report must follow the deletion.
  frame_->symbolCounts.clear();
  EXPECT_EQ(Notify(screen, "WM_QNCHT_OHLCDATA_DELETENOTIFY", list[1]->GetId(), 0), 0);
  Pump();
  ASSERT_EQ(frame_->symbolCounts.size(), 1u);
  EXPECT_EQ(frame_->symbolCounts[0], counted - 1) << "the symbol interest went";
  EXPECT_EQ(Notify(screen, "WM_QNCHT_OHLCDATA_DELETENOTIFY", 99, 0), 0) << "an unknown id only reports";
}

}  // namespace
