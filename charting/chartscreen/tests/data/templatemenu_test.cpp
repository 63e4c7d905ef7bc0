// The chart screen's template pop-up and its buttons, the template
// commands, printing and the indicator queue driven tick by tick.
#include <deque>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "ChartScreenFixture.h"
#include "ChartTemplateIO.h"
#include "QCChartCompanions.h"
#include "QL2Formula.h"
#include "QNControlIndiTmplButton.h"
#include "TemplateDlgs.h"
#include "platform/print.h"
#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

// A multiple of 86400, so the daily bars played from here start on day boundaries.
constexpr long kDay0 = 1700006400;

// Every line of a "lid" formula is the close; "Bad" fails every run.
struct CloseLine : QN2::Formula {
  // Does no calculation of its own, so an indicator's result depends on nothing but the bars
  // played.
  void ExecIndicator(QN2::Indicator& indicator, QN2::OHLCData& data) override {
    // The exception stands for a run that fails; the test on HasNonPriceIndicator relies on it
    // ending up as IsFailed().
    if (indicator.GetTitle() == "Bad") throw std::runtime_error("no data");
    for (QN2::LineData& line : indicator.ResultLines()) line.ResultVector() = data.PriceVec(QN2::OHLCData::CLOSE);
  }
};

// Stands in for the screen as the chart's notify window: answers each
// property request with the next answer.
class PropertyAnswers : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The number of a registered message is handed out at run time. Registering the same name
    // again returns the same number, which is why asking on each call works.
    if (message == RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY")) {
      // Counts before looking at the queue, so requests that find no prepared answer are counted
      // too. Those get 1, the answer that lets the indicator stay.
      ++asked;
      if (answers.empty()) return 1;
      const LRESULT answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::deque<LRESULT> answers;
  int asked = 0;
};

// Stores four formula rows of type "lid" and has them run by CloseLine, so the tests can add
// indicators by name without real formula texts. Templates are files below home_, which the tests
// write either empty or through CChartTemplateIO.
class TemplateMenu : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    QN2::RegisterFormula("QL2Formula", "lid", [] { return static_cast<QN2::Formula*>(new CloseLine); });
    for (const char* id : {"Avg", "Mom", "Band", "Bad"}) {
      compiledtest::StoredFormula row;
      row.id = id;
      row.property = "LINE_01=Main,1,1,1,#ff0000\nDRAW_REGION=2";
      compiledtest::StoreFormula(row);
    }
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  void TearDown() override {
    // The screens go first, while CloseLine is still registered. The registration outlives the
    // fixture, so the line after it puts the regular builder back for other tests.
    ChartScreenTest::TearDown();
    QN2::RegisterFormula("QL2Formula", "lid", QN2::NewQL2Formula);
  }
  CQCChartDlg* OpenWithBars() {
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    if (!screen) return nullptr;
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    return screen;
  }
  // Leaves out the price indicator that each chart carries, so the tests compare just what was
  // added, in the order of the manager's list.
  static std::vector<std::string> Titles(CQuorvChartCtrl* chart) {
    std::vector<std::string> titles;
    for (QN2::Indicator* i : chart->GetIndiManager()->GetIndicatorList())
      if (i->GetTitle() != "OHLC") titles.push_back(i->GetTitle());
    return titles;
  }
  // An empty file is enough, because the pop-up shows names and does not need the content.
  void TemplateFile(const std::string& name) {
    WriteFile(home_ / "user" / "chart" / "inditemplate" / (name + ".pit"), "");
  }
};

TEST_F(TemplateMenu, ThePopupHoldsAtMostFifteenTemplatesAndTheAddItem) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  const std::string addCaption = platform::Utf8ToSjis("指標テンプレートの追加 ...");
  int made = 0;
  for (int files : {0, 3, 20}) {
    SCOPED_TRACE(files);
    // made carries over between passes, so the files add up to 0, 3 and 20 instead of being
    // written anew.
    for (; made < files; ++made) {
      char name[16];
      // The leading zero makes the order by name equal to the order by number: T02 comes before
      // T10, whereas T2 would come after it.
      std::snprintf(name, sizeof name, "T%02d", made);
      TemplateFile(name);
    }
    CXTPControlPopup popup;
    popup.GetCommandBar()->GetControls()->Add(xtpControlButton, 1);  // a stale item goes
    ASSERT_TRUE(screen->GetPopupMenu(&popup, 34111));
    CXTPControls* controls = popup.GetCommandBar()->GetControls();
    // With 20 files this is 15, and the pop-up holds 16 items with the add item last.
    const int templates = std::min(files, 15);
    ASSERT_EQ(controls->GetCount(), templates + 1);
    for (int i = 0; i < templates; ++i) {
      auto* button = dynamic_cast<CQNControlIndiTmplButton*>(controls->GetAt(i));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->GetID(), 34078);
      EXPECT_EQ(button->m_pOwner, screen);
      char name[16];
      std::snprintf(name, sizeof name, "T%02d", i);
      EXPECT_EQ(button->GetCaption(), name);
    }
    auto* add = dynamic_cast<CQNControlIndiTmplButton*>(controls->GetAt(templates));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetID(), 34229);
    EXPECT_EQ(add->m_pOwner, nullptr);
    EXPECT_EQ(add->GetCaption(), addCaption);
    EXPECT_TRUE(add->GetBeginGroup());
  }
}

TEST_F(TemplateMenu, ATemplateButtonReplacesTheIndicatorsAndItsCloneDoesNothing) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  ASSERT_GT(screen->AddIndicatorByName("Avg", 6), 0);
  {
    CChartTemplateIO io(screen);
    // The template is read from this chart, so the pointer is set before saving.
    io.m_pChartCtrl = chart;
    ASSERT_TRUE(io.SaveTemplate(qcchart::UserTemplatePath("Averages"), 4));
  }
  // Added after saving, so that applying the template has something to remove: Avg and Mom must
  // become Avg alone.
  ASSERT_GT(screen->AddIndicatorByName("Mom", 6), 0);
  ASSERT_EQ(Titles(chart), (std::vector<std::string>{"Avg", "Mom"}));

  CQNControlIndiTmplButton button;
  button.SetCaption("Averages");
  // Clone hands over a new object, which the smart pointer frees.
  std::unique_ptr<CXTPControl> clone(button.Clone(FALSE));
  auto* copy = dynamic_cast<CQNControlIndiTmplButton*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCaption(), "Averages");
  copy->OnExecute();  // no owner: the chart stays
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"Avg", "Mom"}));

  button.m_pOwner = screen;
  std::unique_ptr<CXTPControl> ownedClone(button.Clone(FALSE));
  // The owner was set before this second clone was made, so the copy drops it on purpose instead
  // of never having had one.
  EXPECT_EQ(dynamic_cast<CQNControlIndiTmplButton*>(ownedClone.get())->m_pOwner, nullptr);
  button.OnExecute();
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"Avg"}));
  EXPECT_NE(chart->FindIndicator("OHLC", 0), nullptr);
}

TEST_F(TemplateMenu, TheDefaultTemplateComesFromTheUserFolderThenTheSystemOne) {
  {
    CQCChartDlg* source = OpenWithBars();
    ASSERT_NE(source, nullptr);
    ASSERT_GT(source->AddIndicatorByName("Band", 6), 0);
    CChartTemplateIO io(source);
    io.m_pChartCtrl = source->Chart();
    // Saved to the system folder only. The user folder has no template of this name, so the search
    // has to go on to the second place.
    ASSERT_TRUE(io.SaveTemplate(CString((home_ / "data" / "chart" / "Shipped.pit").c_str()), 4));
    CloseScreen(source);
  }
  // Written after the source screen was opened and before the next one, because a new chart
  // applies the default while it opens.
  qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE", "Shipped");
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Titles(screen->Chart()), (std::vector<std::string>{"Band"}));
}

TEST_F(TemplateMenu, TheQueueAddsOneIndicatorPerTickAndACancelStopsIt) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  PropertyAnswers answers;
  answers.CreateEx(0, AfxRegisterWndClass(0), "answers", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  chart->SetNotifyWnd(&answers);
  answers.answers = {1, 0, 1};
  screen->m_PendingIndicators = {"Avg", "Mom", "Band"};
  screen->m_nShowPropertyAfterAdd = 1;

  struct Tick {
    std::vector<std::string> titles;
    size_t pending;
  };
  // Avg is accepted and two names remain. Mom is answered with 0: it leaves the queue without
  // staying on the chart, and Band still follows. The fourth tick meets an empty queue, changes
  // nothing and asks nothing, which keeps asked at 3.
  const Tick ticks[] = {{{"Avg"}, 2}, {{"Avg"}, 1}, {{"Avg", "Band"}, 0}, {{"Avg", "Band"}, 0}};
  for (const Tick& tick : ticks) {
    screen->OnTimer(1000);
    EXPECT_EQ(Titles(chart), tick.titles);
    EXPECT_EQ(screen->m_PendingIndicators.size(), tick.pending);
  }
  EXPECT_EQ(answers.asked, 3);

  // Without the prompt no dialog is asked for.
  screen->m_nShowPropertyAfterAdd = 0;
  screen->m_PendingIndicators = {"Mom"};
  screen->OnTimer(1000);
  EXPECT_EQ(answers.asked, 3);
  EXPECT_EQ(Titles(chart), (std::vector<std::string>{"Avg", "Band", "Mom"}));
  chart->SetNotifyWnd(screen);
  answers.DestroyWindow();
}

TEST_F(TemplateMenu, OnlyIndicatorsThatRanCountAsMoreThanThePrice) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->HasNonPriceIndicator(), 0);
  // An indicator whose runs fail stays on the chart, marked failed.
  QN2::Indicator* bad = screen->Chart()->GetIndiManager()->NewIndicator();
  bad->Setup("Bad", "lid", false);
  bad->SetOhlcId(0);
  screen->Chart()->AddIndicator(bad, -1, -1, "", 0);
  // Runs the formulas of series 0, the one the indicator was bound to above. The throw in
  // CloseLine happens here and marks it failed.
  screen->ExecuteFormulas(0);
  ASSERT_TRUE(bad->IsFailed());
  EXPECT_EQ(screen->HasNonPriceIndicator(), 0);
  ASSERT_GT(screen->AddIndicatorByName("Avg", 6), 0);
  // One successful indicator is enough, even with the failed one still on the chart.
  EXPECT_EQ(screen->HasNonPriceIndicator(), 1);
}

TEST_F(TemplateMenu, TheToolMenuFillsFromItsResource) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(screen->GetToolMenu(&menu));
  // The strategy's report and its optimisation side by side: the main
  // menu's Tools shows these items while a chart is active.
  const UINT ids[] = {0, 34124, 34125, 0, 34148, 34139};
  ASSERT_EQ(menu.GetMenuItemCount(), std::size(ids));
  for (int i = 0; i < static_cast<int>(std::size(ids)); ++i) EXPECT_EQ(menu.GetMenuItemID(i), ids[i]) << i;
  const std::pair<UINT, const char*> texts[] = {{34125, "システム最適化"}, {34139, "時系列データのエクスポート"}};
  for (const auto& [id, shown] : texts) {
    CString text;
    // Found by command id and not by position, so this part holds even if items move.
    menu.GetMenuString(id, text, MF_BYCOMMAND);
    EXPECT_EQ(text.str(), platform::Utf8ToSjis(shown)) << id;
  }
}

TEST_F(TemplateMenu, TheAddTemplatesCommandOpensTheManagerInAddMode) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // Opening the chart may have recorded dialogs of its own; only those of the command count.
  dialogs.clear();
  screen->OnChartCommand(34229);
  EXPECT_EQ(dialogs, (std::vector<int>{1134}));
  // Without the editor program the start fails and nothing else happens.
  EXPECT_FALSE(screen->StartFormulaEditor());
}

TEST_F(TemplateMenu, AChartPrintsOnOnePage) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CPrintInfo info;
  EXPECT_TRUE(screen->DoPreparePrinting(&info));
  // First and last page are both 1, so the print loop runs once.
  EXPECT_EQ(info.GetMinPage(), 1u);
  EXPECT_EQ(info.GetMaxPage(), 1u);
}

}  // namespace
