// The report dialog and its manager on strategies back-tested by the
// engine: the manager's life cycle, the first page, the tab and graph-list
// choices, the moving-average period check, text size and closing.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QAbstractItemView>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "PageFixture.h"
#include "Q2SystemRptDlg.h"
#include "ReportGraphs.h"
#include "ReportFixture.h"
#include "ReportPage.h"
#include "SysReportManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/commctrl.h"
#include "qntest/LayoutFaults.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qntest/Sanitizers.h"

namespace {

using rpttest::Text;

constexpr int kWait = 60000;  // ms; a loaded machine can be slow to start the web engine

// Each test starts and ends without a report manager, since that object is a static shared by the
// whole process. The strategies and series come as plain pointers from the fixture's own engine
// manager, and the tests do not free them.
class ReportDialog : public rpttest::ReportTest {
 protected:
  void SetUp() override {
    // GoogleTest leaves out the test body after a skip but still calls TearDown, so TearDown has
    // to cope with a SetUp that got no further than this line.
    if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
    rpttest::PageHome();
    ReportTest::SetUp();
    CSysReportManager::DestroyInstance();
  }
  void TearDown() override {
    // The report goes first, while the base fixture's set-up and the engine objects it was shown
    // with still exist.
    CSysReportManager::DestroyInstance();
    ReportTest::TearDown();
  }

  // A crossover strategy run over `count` weekday bars (not run when
  // `run` is false: the strategy then has no signals).
  QN2::Strategy* Strategy(QN2::OHLCData*& series, int count = 400, bool run = true) {
    // The last argument is the strategy's warm-up, here 5.
    QN2::Strategy* strategy = CompiledStrategy(manager_, "Crossover", compiledtest::kCrossoverFormula, 5);
    series = manager_.NewOHLCData();
    const std::vector<compiledtest::Bar> walk = compiledtest::RandomWalk(count, 20261227);
    std::vector<std::string> dates;
    COleDateTime day(2021, 1, 4, 0, 0, 0);
    // Day 1 is Sunday and day 7 Saturday, so both are stepped over. The start, 4 January 2021, is
    // a Monday; the fifth bar falls on Friday the 8th and the sixth on Monday the 11th.
    for (int i = 0; i < count; ++i) {
      while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day += COleDateTimeSpan(1, 0, 0, 0);
      dates.push_back(std::string(day.Format("%Y%m%d")));
      day += COleDateTimeSpan(1, 0, 0, 0);
    }
    // The bars hold pointers into the date strings. All dates are therefore made before the first
    // pointer is taken, as a growing vector would move the strings, and they live until FillBars
    // has returned.
    std::vector<rpttest::TimedBar> bars;
    for (int i = 0; i < count; ++i) {
      bars.push_back({dates[i].c_str(), "000000", walk[i].open, walk[i].high, walk[i].low, walk[i].close});
    }
    FillBars(*series, bars);
    // The market time is set three days (259200 seconds) after the last bar; for a last bar on a
    // Friday that is the Monday. Reading the last bar's time needs a count of at least one.
    series->UpdateMarketTime(series->GetTime(series->GetALength() - 1) + 3 * 86400);
    if (run) strategy->ExecScript(*series);
    return strategy;
  }

  // The report of a crossover run shown; its dialog.
  CQ2SystemRptDlg* OpenReport() {
    // Returns without waiting for the browser, so a test that reads the page has to go through
    // Shows first.
    QN2::OHLCData* series = nullptr;
    QN2::Strategy* strategy = Strategy(series);
    CSysReportManager::GetInstance()->ShowReport(strategy, series);
    return Dialog();
  }
  static CQ2SystemRptDlg* Dialog() {
    // The static pointer is read directly because GetInstance would create a manager when there is
    // none, and the tests that expect no report could not tell the difference.
    CSysReportManager* manager = CSysReportManager::sm_pInstance;
    return manager ? manager->GetDialog() : nullptr;
  }
  // The text the browser was last given.
  static std::string Written(CQ2SystemRptDlg& dialog) {
    // Both interface pointers carry a reference that must be released here. Without a document the
    // text is empty, which lets Shows go on polling until the browser has one.
    IDispatch* document = dialog.Browser().GetDocument();
    if (!document) return {};
    IHTMLDocument2* html = nullptr;
    std::string text;
    if (QueryHtmlDocument(document, &html) == S_OK && html) {
      text = html->Written();
      html->Release();
    }
    document->Release();
    return text;
  }
  // Waits until the browser shows a page holding `what`.
  static bool Shows(CQ2SystemRptDlg& dialog, const std::string& what) {
    // The wait runs the event loop between looks, which the page needs to load at all. It returns
    // false after kWait, so callers have to check the result.
    return QTest::qWaitFor([&] { return Written(dialog).find(what) != std::string::npos; }, kWait);
  }
  // Only the window's own style bit is read; whether its parents are visible plays no part.
  static bool Visible(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
  // Counts the boxes that contain the text, as each entry has the caption in front. The count runs
  // over the whole test unless the test clears the list.
  int Boxes(const std::string& text) const {
    int n = 0;
    for (const std::string& b : boxes_) n += b.find(text) != std::string::npos;
    return n;
  }

  // Owns what the tests' strategies and series come from, so it has to outlast the report; as a
  // member it goes only after TearDown has ended the report.
  QN2::IndiManager manager_;
};

// The library's texts are Shift-JIS.
const std::string kNoTrades = platform::Utf8ToSjis("パフォーマンスレポートを作成することができません。");
// Asks for a whole number from 1 to 100. The source literal is UTF-8 and is converted once, so
// that it can be compared byte for byte with the recorded boxes.
const std::string kPeriodRange = platform::Utf8ToSjis("1 から 100 までの整数を入力してください。");

// Only ShowReport opens a dialog. UpdateReport on a manager without one must neither create it nor
// remember the strategy.
TEST_F(ReportDialog, UpdateBeforeShowAndAfterCloseDoesNothing) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSignal(), nullptr);
  EXPECT_EQ(Dialog(), nullptr);

  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  ASSERT_NE(Dialog(), nullptr);
  CSysReportManager::DestroyInstance();
  CSysReportManager::DestroyInstance();  // twice is harmless
  EXPECT_EQ(CSysReportManager::sm_pInstance, nullptr);
  // GetInstance makes a new manager here, so this checks that nothing of the ended one carries
  // over.
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSignal(), nullptr);
}

// Covers the state right after opening, then a refresh, which must rebuild the report without
// moving the user to another page or replacing the dialog.
TEST_F(ReportDialog, FirstShowOpensTheSummaryOnTheFirstTab) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSignal(), strategy);
  EXPECT_TRUE(Visible(*dialog));
  EXPECT_FALSE(dialog->IsNoData());
  EXPECT_EQ(dialog->Tabs().GetItemCount(), CQ2SystemRptDlg::kTabCount);
  EXPECT_EQ(dialog->Tabs().GetCurSel(), 0);
  EXPECT_EQ(std::string(dialog->GetViewKind()), "Sheet");
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1006"));
  EXPECT_TRUE(Shows(*dialog, Text("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY")));
  CString caption;
  dialog->GetWindowText(caption);
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test. With data four blanks follow the title; the page without data is checked for two.
  EXPECT_EQ(std::string(caption).rfind(Text("MSRD_REPORTMSG_0094") + "    ", 0), 0u) << caption.GetString();
  for (int i = 0; i < CQ2SystemRptDlg::kTabCount; ++i) EXPECT_TRUE(dialog->IsTabEnabled(i)) << i;
  // An index one past the last tab is answered with false.
  EXPECT_FALSE(dialog->IsTabEnabled(CQ2SystemRptDlg::kTabCount));

  // A refresh after another run keeps the same page.
  dialog->ChooseTab(2);
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1001"));
  // The counter shows that the update really ran; an unchanged page name alone would also fit an
  // update that did nothing.
  const int before = CSysReportManager::GetInstance()->UpdateCount();
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  EXPECT_EQ(CSysReportManager::GetInstance()->UpdateCount(), before + 1);
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1001"));
  EXPECT_TRUE(Shows(*dialog, Text("MSRD_REPORTMSG_1233")));
}

TEST_F(ReportDialog, SeriesWithoutBarsKeepsTheDialogHiddenUntilARunWithData) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  QN2::OHLCData* empty = manager_.NewOHLCData();
  CSysReportManager::GetInstance()->ShowReport(strategy, empty);
  // The dialog object exists even when the series has no bars; it is only kept hidden, and the
  // later update shows that same report.
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Visible(*Dialog()));
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  EXPECT_TRUE(Visible(*Dialog()));
}

// A missing strategy is treated in two ways: with a series that has bars the user gets the message
// box, and without a series the report is only marked. The box count tells the two apart.
TEST_F(ReportDialog, NoStrategyAsksForTradesOrOnlyMarksTheReport) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(nullptr, series);
  EXPECT_EQ(Boxes(kNoTrades), 1);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Visible(*Dialog()));
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_TRUE(Visible(*dialog));
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSignal(), strategy);
  // Neither strategy nor series: marked, pages left as they are, tabs
  // changes do nothing.
  CSysReportManager::GetInstance()->UpdateReport(nullptr, nullptr);
  // Still the one box from the first ShowReport, so this call added none.
  EXPECT_EQ(Boxes(kNoTrades), 1);
  EXPECT_TRUE(dialog->IsNoStrategy());
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentSignal(), nullptr);
  dialog->ChooseTab(2);
  // Tab 2 would bring page 1001; the name of the first tab's page shows that the choice was
  // ignored.
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1006"));
  // No strategy with bars: asked again.
  CSysReportManager::GetInstance()->UpdateReport(nullptr, series);
  EXPECT_EQ(Boxes(kNoTrades), 2);
}

TEST_F(ReportDialog, ARunWithoutSignalsShowsTheEmptyPageWithTheTabsDisabled) {
  QN2::OHLCData* series = nullptr;
  // The strategy is compiled but never run, so the series has bars and the strategy no signals.
  // This differs from an empty series, which keeps the dialog hidden.
  QN2::Strategy* strategy = Strategy(series, 200, false);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Visible(*dialog));
  EXPECT_TRUE(dialog->IsNoData());
  EXPECT_FALSE(dialog->Tabs().IsWindowEnabled());
  EXPECT_FALSE(Visible(dialog->GraphList()));
  EXPECT_TRUE(Shows(*dialog, Text("MSRD_REPORTMSG_EMPTY")));
  CString caption;
  dialog->GetWindowText(caption);
  const std::string text(caption);
  // Two blanks follow the title here.
  EXPECT_EQ(text.rfind(Text("MSRD_REPORTMSG_0094") + "  ", 0), 0u) << text;
  EXPECT_NE(text.find("() - "), std::string::npos) << text;
  // Refresh, save and print do nothing.
  dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_REFRESH);
  // SendMessage returns only after the handler has finished, so the state can be checked at once.
  EXPECT_TRUE(dialog->IsNoData());
}

// Walks all seven tabs and checks the view kind, the number of list entries and the first page of
// each. The list is shown just for tabs with more than one entry.
TEST_F(ReportDialog, TabsAndGraphListKeepEachTabsChoice) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  const struct {
    int tab;
    const char* kind;
    int entries;
    bool listShown;
    const char* first;
  } tabs[] = {
      {0, "Sheet", 1, false, "MSRD_REPORTMSG_1006"}, {1, "Sheet", 2, true, "MSRD_REPORTMSG_1007"},
      {2, "Sheet", 1, false, "MSRD_REPORTMSG_1001"}, {3, "Sheet", 4, true, "MSRD_REPORTMSG_1002"},
      {4, "Chart", 6, true, "MSRD_REPORTMSG_1122"},  {5, "Chart", 10, true, "MSRD_REPORTMSG_1101"},
      {6, "Sheet", 1, false, "MSRD_REPORTMSG_1010"},
  };
  for (const auto& t : tabs) {
    dialog->ChooseTab(t.tab);
    EXPECT_EQ(dialog->Tabs().GetCurSel(), t.tab);
    EXPECT_EQ(std::string(dialog->GetViewKind()), t.kind) << t.tab;
    EXPECT_EQ(dialog->GraphList().GetCount(), t.entries) << t.tab;
    EXPECT_EQ(bool(dialog->IsGraphListShown()), t.listShown) << t.tab;
    EXPECT_EQ(Visible(dialog->GraphList()), t.listShown) << t.tab;
    EXPECT_EQ(std::string(dialog->GetPageName()), Text(t.first)) << t.tab;
    EXPECT_EQ(Visible(dialog->PeriodEdit()), t.tab == 4) << "the period shows with the equity graph only";
  }
  // The static look-up takes a number directly, and one beyond the last tab, 6, falls back to the
  // sheet view.
  EXPECT_STREQ(CQ2SystemRptDlg::GetViewKind(9), "Sheet");
  // Another graph on tab 4 hides the period; tab 5's choice survives a visit
  // to tab 0.
  dialog->ChooseTab(4);
  dialog->ChooseGraph(1);
  EXPECT_FALSE(Visible(dialog->PeriodEdit()));
  dialog->ChooseTab(5);
  dialog->ChooseGraph(3);
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1110"));
  dialog->ChooseTab(0);
  dialog->ChooseTab(5);
  // The visit to tab 0 left the list with one entry, so index 3 can only come from a choice kept
  // for tab 5.
  EXPECT_EQ(dialog->GraphList().GetCurSel(), 3);
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1110"));
  // In the chart view the browser has no size.
  CRect browser;
  dialog->Browser().GetWindowRect(&browser);
  // The browser is squeezed to nothing in the chart view, and going back to a sheet tab has to
  // give it its size again.
  EXPECT_EQ(browser.Width(), 0);
  dialog->ChooseTab(3);
  dialog->ChooseGraph(2);
  EXPECT_EQ(std::string(dialog->GetPageName()), Text("MSRD_REPORTMSG_1004"));
  dialog->Browser().GetWindowRect(&browser);
  EXPECT_GT(browser.Width(), 0);
  EXPECT_TRUE(Shows(*dialog, Text("MSRD_REPORTMSG_0446")));
}

// A refused text leaves the last accepted period in force: 0, 101 and abc keep the starting 5,
// then 20 and 100 are taken, the empty text keeps 100, and 1 is taken. The order of the rows
// therefore matters.
TEST_F(ReportDialog, PeriodOutsideOneToHundredIsRefused) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->ChooseTab(4);
  const struct {
    const char* text;
    int period;
    bool refused;
  } cases[] = {{"0", 5, true}, {"101", 5, true}, {"abc", 5, true}, {"20", 20, false},
               {"100", 100, false}, {"", 100, true}, {"1", 1, false}};
  for (const auto& c : cases) {
    // Taken anew for each row, since the boxes pile up over the loop; a refused row must add
    // exactly one.
    const int boxes = Boxes(kPeriodRange);
    dialog->PeriodEdit().SetWindowText(c.text);
    // The handler is called directly, as setting the text moves no focus.
    dialog->OnKillFocusPeriod();
    EXPECT_EQ(dialog->GetPeriod(), c.period) << c.text;
    EXPECT_EQ(Boxes(kPeriodRange), boxes + (c.refused ? 1 : 0)) << c.text;
    CString shown;
    dialog->PeriodEdit().GetWindowText(shown);
    // The edit is written back as well, so after a refusal it shows the period in force and not
    // the rejected text.
    EXPECT_EQ(std::atoi(shown.GetString()), c.period) << c.text;
  }
  // The check box off disables the period.
  dialog->MovingAverageBox().SetCheck(BST_UNCHECKED);
  // Setting the check from code sends no click notification, so the handler has to be called by
  // hand.
  dialog->OnMovingAverage();
  EXPECT_FALSE(dialog->PeriodEdit().IsWindowEnabled());
  EXPECT_FALSE(dialog->GetMovingAverageCheck());
}

TEST_F(ReportDialog, TextSizeStepsBetweenNoughtAndFour) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // The size starts in the middle. The steps go up to 4 and down to 0, each followed by one step
  // more that must change nothing.
  EXPECT_EQ(dialog->GetTextSize(), 2);
  const struct {
    UINT command;
    int size;
  } steps[] = {{CQ2SystemRptDlg::ID_REPORT_LARGER, 3}, {CQ2SystemRptDlg::ID_REPORT_LARGER, 4},
               {CQ2SystemRptDlg::ID_REPORT_LARGER, 4}, {CQ2SystemRptDlg::ID_REPORT_SMALLER, 3},
               {CQ2SystemRptDlg::ID_REPORT_SMALLER, 2}, {CQ2SystemRptDlg::ID_REPORT_SMALLER, 1},
               {CQ2SystemRptDlg::ID_REPORT_SMALLER, 0}, {CQ2SystemRptDlg::ID_REPORT_SMALLER, 0}};
  for (const auto& s : steps) {
    dialog->SendMessage(WM_COMMAND, s.command);
    EXPECT_EQ(dialog->GetTextSize(), s.size);
  }
}

// The tool bar: its buttons in order with their tips, the text-size
// buttons greyed at the ends of the range, clicks reaching the commands,
// and help opening the manual's address only when it is a web or file one.
TEST_F(ReportDialog, TheToolBarStepsTextSizeRefreshesAndOpensTheManual) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->HasToolBar());
  CToolBar& bar = dialog->ToolBar();
  // The buttons from left to right are save, print, larger, smaller, refresh and help. The two
  // noughts are separators, which have no command id, so eight items make six buttons.
  const UINT order[] = {38001, 38000, 0, 38004, 38003, 0, 38005, 57670};
  ASSERT_EQ(bar.GetCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar.GetItemID(i), order[i]) << i;
  EXPECT_EQ(std::string(bar.GetButtonTip(38003).GetString()), platform::Utf8ToSjis(" 小さめの文字"))
      << "the part after the line feed";
  EXPECT_EQ(std::string(bar.GetButtonTip(38000).GetString()), platform::Utf8ToSjis("印刷"));
  // Id 0 belongs to the separators and has no text.
  EXPECT_TRUE(CQ2SystemRptDlg::ToolTipText(0).IsEmpty());
  CRect barRect, tabRect;
  bar.GetWindowRect(&barRect);
  dialog->Tabs().GetWindowRect(&tabRect);
  EXPECT_GT(barRect.Height(), 0);
  // The two strips may overlap by up to two pixels.
  EXPECT_LE(barRect.bottom, tabRect.top + 2) << "the tool bar above the tabs";

  const struct {
    UINT button;
    int size;
    bool smaller, larger;  // enabled after the click
  } steps[] = {{38004, 3, true, true},  {38004, 4, true, false}, {38004, 4, true, false}, {38003, 3, true, true},
               {38003, 2, true, true},  {38003, 1, true, true},  {38003, 0, false, true}, {38003, 0, false, true},
               {38004, 1, true, true}};
  // Each row starts from the size the row before left. At 4 the larger button is disabled, and
  // clicking it again keeps 4; the smaller button behaves likewise at 0.
  for (const auto& s : steps) {
    bar.ClickButton(s.button);
    EXPECT_EQ(dialog->GetTextSize(), s.size) << s.button;
    EXPECT_EQ(bool(bar.IsButtonEnabled(38003)), s.smaller) << s.size;
    EXPECT_EQ(bool(bar.IsButtonEnabled(38004)), s.larger) << s.size;
  }
  // Refresh builds the report again: new model objects.
  CReportModel* model = dialog->GetModel();
  // Just the address of the model is compared. The old model may be gone after the refresh and
  // must not be used.
  EXPECT_TRUE(bar.ClickButton(38005));
  EXPECT_NE(dialog->GetModel(), model);

  std::vector<std::string> opened;
  // Records what the dialog asks the shell to open and reports success, so the test starts no
  // browser. The hook refers to a local vector and has to be removed before that goes.
  platform::mfc::SetShellHook([&](const CString& verb, const CString& target, const CString&) {
    opened.push_back(std::string(verb.GetString()) + " " + target.GetString());
    return TRUE;
  });
  // The manual address is static and would carry over into later tests, so the standard one is
  // kept here and put back at the end.
  const CString standard = CQ2SystemRptDlg::GetManualAddress();
  const struct {
    const char* address;
    bool opens;
  } addresses[] = {{"https://manual.example/report.html", true}, {"HTTP://manual.example/", true},
                   {"file:///opt/manual/report.html", true},      {"javascript:alert(1)", false},
                   {"/bin/sh", false},                             {"", false}};
  for (const auto& a : addresses) {
    opened.clear();
    CQ2SystemRptDlg::SetManualAddress(a.address);
    bar.ClickButton(57670);
    // Stops the test on a wrong count, as the next check reads the first entry.
    ASSERT_EQ(opened.size(), a.opens ? 1u : 0u) << a.address;
    if (a.opens) {
      EXPECT_EQ(opened[0], std::string("open ") + a.address);
    }
  }
  CQ2SystemRptDlg::SetManualAddress(standard);
  platform::mfc::SetShellHook(nullptr);
  for (const std::string& fault : qntest::LayoutFaults(*dialog)) ADD_FAILURE() << fault;
  // The picture is written only when the environment names a folder for it; nothing in the test
  // depends on it.
  if (const char* folder = std::getenv("REPORT_TEST_PICTURES"))
    dialog->GetWidget()->grab().save(QString(folder) + "/dialog_toolbar.png");
}

// Tool-tip text requests: the tool's id, or the control id of the tool's
// window, gives its string-table text (the part after a line feed), in the
// narrow and the wide form; the tool bar's buttons ask the dialog.
TEST_F(ReportDialog, ToolTipRequestsAreAnsweredWithTheStringTexts) {
  CQ2SystemRptDlg* dialog = OpenReport();
  ASSERT_NE(dialog, nullptr);
  CWnd refresh;  // a tool that is a window, with the refresh command's id
  // The child window has the refresh command's id as its control id, so a request that gives just
  // the window handle must still lead to the text for refresh.
  ASSERT_TRUE(refresh.Create("STATIC", "", WS_CHILD, CRect(0, 0, 4, 4), dialog, CQ2SystemRptDlg::ID_REPORT_REFRESH));
  // The id is a command id or, where byWindow is set, a window handle in the same field; the flag
  // TTF_IDISHWND tells the dialog which of the two it got. Separators (id 0) and the tab control
  // have no text and must give an empty one.
  const struct {
    bool wide;
    UINT_PTR id;
    bool byWindow;
    const char* text;  // UTF-8
  } cases[] = {{false, 38003, false, " 小さめの文字"}, {true, 38004, false, " 大きめの文字"},
               {false, 38000, false, "印刷"},          {true, 57670, false, "ヘルプ"},
               {false, 0, false, ""},                  {true, 0, false, ""},
               {false, reinterpret_cast<UINT_PTR>(refresh.GetSafeHwnd()), true, "更新"},
               {true, reinterpret_cast<UINT_PTR>(dialog->Tabs().GetSafeHwnd()), true, ""}};
  for (const auto& c : cases) {
    std::string got;
    if (c.wide) {
      TOOLTIPTEXTW tip{};
      tip.hdr = {nullptr, c.id, TTN_NEEDTEXTW};
      tip.uFlags = c.byWindow ? TTF_IDISHWND : 0;
      // The buffer is filled so that an empty answer must really be written by the handler; a
      // zeroed buffer would pass the rows with empty text by itself.
      std::fill(std::begin(tip.szText), std::end(tip.szText), u'x');
      dialog->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
      ASSERT_NE(tip.lpszText, nullptr);
      got = QString::fromStdU16String(std::u16string(tip.lpszText)).toStdString();
    } else {
      TOOLTIPTEXTA tip{};
      tip.hdr = {nullptr, c.id, TTN_NEEDTEXTA};
      tip.uFlags = c.byWindow ? TTF_IDISHWND : 0;
      std::fill(std::begin(tip.szText), std::end(tip.szText), 'x');
      dialog->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
      ASSERT_NE(tip.lpszText, nullptr);
      // The narrow form answers in Shift-JIS and the wide one in UTF-16; both are turned into
      // UTF-8 to share one expected text.
      got = platform::SjisToUtf8(tip.lpszText);
    }
    EXPECT_EQ(got, c.text) << c.id << (c.wide ? " wide" : " narrow");
  }
  refresh.DestroyWindow();

  // The tool bar has no tips of its own: it asks as a tip is about to show.
  CToolBar& bar = dialog->ToolBar();
  EXPECT_EQ(std::string(bar.GetButtonTip(38001).GetString()), platform::Utf8ToSjis("保存"));
  QWidget* button = nullptr;
  // The tool bar's actions carry their command id as data, which is how the Qt button of a command
  // is found.
  for (QAction* action : bar.GetToolBarWidget()->actions())
    if (action->data().toUInt() == 38003) button = bar.GetToolBarWidget()->widgetForAction(action);
  ASSERT_NE(button, nullptr);
  // The empty Qt tip proves that the text seen after the event was fetched on request and not
  // stored in the button beforehand.
  EXPECT_TRUE(button->toolTip().isEmpty());
  QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
  QCoreApplication::sendEvent(button, &help);
  EXPECT_EQ(QToolTip::text().toStdString(), " 小さめの文字");
  QToolTip::hideText();
}

// Enter never reaches the dialog's own key handling; from the period edit
// it applies the period. The F key is kept from it too; other keys (Tab)
// still move the focus through it. Posted keys go the same way.
TEST_F(ReportDialog, EnterInThePeriodAppliesTheMovingAverageAndOtherKeysPassAsBefore) {
  CQ2SystemRptDlg* dialog = OpenReport();
  ASSERT_NE(dialog, nullptr);
  dialog->ChooseTab(4);  // graph 1122 with the moving-average controls
  ASSERT_TRUE(Visible(dialog->PeriodEdit()));
  CTChart& cumulative = *dialog->Chart(3077);
  const HWND edit = dialog->PeriodEdit().GetSafeHwnd(), tabs = dialog->Tabs().GetSafeHwnd();
  const struct {
    // Enter applies the typed period only when it comes from the edit: from there 20 is taken,
    // while Enter from the tabs leaves 20 in force although 30 is typed. FALSE for Enter and F
    // means that the dialog did not use the key up; Tab returns TRUE because the dialog handles
    // it.
    HWND from;
    WPARAM key;
    const char* typed;
    BOOL taken;  // by the dialog's pre-translation
    int period;  // afterwards
  } cases[] = {{edit, VK_RETURN, "20", FALSE, 20}, {tabs, VK_RETURN, "30", FALSE, 20},
               {edit, 'F', "40", FALSE, 20},       {edit, VK_TAB, "20", TRUE, 20},
               {edit, VK_RETURN, "0", FALSE, 20}};
  for (const auto& c : cases) {
    // Cleared in every row, so the count after the loop covers the last row only, the one with 0.
    boxes_.clear();
    dialog->PeriodEdit().SetWindowText(c.typed);
    MSG key{c.from, WM_KEYDOWN, c.key, 1};
    EXPECT_EQ(dialog->PreTranslateMessage(&key), c.taken) << c.typed;
    EXPECT_EQ(dialog->GetPeriod(), c.period) << c.typed;
  }
  EXPECT_EQ(Boxes(kPeriodRange), 1) << "0 is refused with its message";
  // Series 1 is the moving average. Its function must still have the last accepted period, 20, and
  // not the refused 0.
  EXPECT_DOUBLE_EQ(cumulative.GetSeries(1).GetFunction().GetPeriod(), 20);

  // A posted Enter from the edit goes the same way through the message loop.
  dialog->PeriodEdit().SetWindowText("12");
  dialog->PeriodEdit().PostMessage(WM_KEYDOWN, VK_RETURN, 1);
  MSG peek;
  // The peek leaves the message in the queue for AfxPumpMessage, which puts it through the
  // pre-translation. Pumping only while something is queued avoids blocking, and the limit of 100
  // ends the loop if messages keep coming.
  for (int i = 0; i < 100 && ::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE); ++i) AfxPumpMessage();
  EXPECT_EQ(dialog->GetPeriod(), 12);
  EXPECT_DOUBLE_EQ(cumulative.GetSeries(1).GetFunction().GetPeriod(), 12);
  EXPECT_EQ(Dialog(), dialog) << "Enter closes nothing";
}

// The tabs show their images (sheet pages, graphs, settings) beside their
// texts, drawn by the tab strip's own drawing; the graph list draws its
// items itself.
TEST_F(ReportDialog, TabsShowTheirImagesAndTheGraphListDrawsItsItems) {
  CQ2SystemRptDlg* dialog = OpenReport();
  ASSERT_NE(dialog, nullptr);
  dialog->MoveWindow(0, 0, 1500, 640);  // room for every tab of the test texts
  CReportTabCtrl& tabs = dialog->Tabs();
  EXPECT_EQ(dialog->TabImages().GetImageCount(), 3);
  ASSERT_NE(tabs.GetImageList(), nullptr);
  // The handles are compared, as the tab control may return another object for the same list.
  EXPECT_EQ(tabs.GetImageList()->GetSafeHandle(), dialog->TabImages().GetSafeHandle());
  // The sheet tabs 0 to 3 use image 0, the two graph tabs image 1 and the last tab image 2.
  const int images[CQ2SystemRptDlg::kTabCount] = {0, 0, 0, 0, 1, 1, 2};
  for (int i = 0; i < CQ2SystemRptDlg::kTabCount; ++i) {
    TCITEM item{};
    // The mask asks for the image index alone; the other fields are not filled in.
    item.mask = TCIF_IMAGE;
    ASSERT_TRUE(tabs.GetItem(i, &item));
    EXPECT_EQ(item.iImage, images[i]) << i;
  }
  dialog->ChooseTab(4);
  const QImage strip = tabs.GetWidget()->grab().toImage();
  // Looks for one exact colour in the first 30 pixels of a tab, where the image stands before the
  // text. The tab's rectangle is used directly as pixel positions in the picture of the strip.
  auto within = [&](int tab, const QColor& colour) {
    CRect r;
    tabs.GetItemRect(tab, &r);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < std::min<int>(r.left + 30, r.right); ++x)
        if (strip.pixelColor(x, y) == colour) return true;
    return false;
  };
  const QColor sheetHeader(40, 90, 170), orangeBar(255, 109, 0), tick(0, 150, 0);
  const struct {
    int tab;
    QColor colour;
  } faces[] = {{0, sheetHeader}, {3, sheetHeader}, {4, orangeBar}, {5, orangeBar}, {6, tick}};
  for (const auto& f : faces) EXPECT_TRUE(within(f.tab, f.colour)) << "the image of tab " << f.tab;
  EXPECT_FALSE(within(4, sheetHeader)) << "a graph tab shows the graph image";
  // Magenta is the images' background and must be masked out; one such pixel anywhere in the strip
  // would show that the mask is not used.
  bool magenta = false;
  for (int y = 0; y < strip.height() && !magenta; ++y)
    for (int x = 0; x < strip.width() && !magenta; ++x) magenta = strip.pixelColor(x, y) == QColor(255, 0, 255);
  EXPECT_FALSE(magenta) << "the images' magenta is see-through";

  // The graph list is owner-drawn: its closed field shows the chosen entry
  // in the list's own text colour.
  CGraphComboBox& list = dialog->GraphList();
  EXPECT_TRUE(list.GetStyle() & CBS_OWNERDRAWFIXED);
  // Pure red is set so that the entry's text can be told from the rest of the field. The black set
  // afterwards undoes it before the pictures are taken.
  list.SetColor(RGB(255, 0, 0), CFilterComboBox::kText);
  const QImage field = list.GetWidget()->grab().toImage();
  int red = 0;
  for (int y = 0; y < field.height(); ++y)
    for (int x = 0; x < field.width(); ++x) red += field.pixelColor(x, y) == QColor(255, 0, 0);
  // Smoothed edges of letters are not pure red and are not counted, so the limit is kept low.
  EXPECT_GT(red, 10) << "the entry's text drawn by the list";
  list.SetColor(RGB(0, 0, 0), CFilterComboBox::kText);
  if (const char* folder = std::getenv("REPORT_TEST_PICTURES")) {
    dialog->GetWidget()->grab().save(QString(folder) + "/dialog_tabs.png");
    auto* combo = qobject_cast<QComboBox*>(list.GetWidget());
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    combo->view()->window()->grab().save(QString(folder) + "/dialog_graph_list.png");
    combo->hidePopup();
  }
}

// Unloading the library with the report open ends the report first: the
// dialog window goes while the library's resources are still there.
TEST_F(ReportDialog, UnloadingTheLibraryEndsAnOpenReportFirst) {
  ASSERT_NE(OpenReport(), nullptr);
  // The handle is kept because the dialog object is gone after the detach, while IsWindow can
  // still be asked about an old handle.
  const HWND window = Dialog()->GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(window));
  ReportModuleDetach();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(CSysReportManager::sm_pInstance, nullptr);
  // The dialog's resources must still be found after the report has ended, as its window needs
  // them until it is gone.
  EXPECT_FALSE(platform::FindResource("Q2SystemRpt", "RC", 1).empty()) << "the registrations end after";
  ReportModuleDetach();  // nothing open: harmless
  EXPECT_EQ(CSysReportManager::sm_pInstance, nullptr);
}

TEST_F(ReportDialog, SaveAndPrintTheShownPagesSheet) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  platform::print::PageMetrics m;
  // At 100 dots per inch 827 by 1169 is an A4 sheet. Paper and printable size are equal, so the
  // page has no margins.
  m.dpiX = m.dpiY = 100;
  m.paperWidth = m.width = 827;
  m.paperHeight = m.height = 1169;
  auto printer = std::make_shared<platform::print::PicturePrinter>(m);
  const std::string path = Folder() + "/report.xlsx";
  std::string suggested, filter;
  bool answer = false;
  // Print and save work on the page shown, so the test waits for it first.
  ASSERT_TRUE(Shows(*dialog, Text("MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY")));
  // Answers the print and file dialogs in place of a user and leaves other modal loops alone by
  // returning no value. The answer is captured by reference, so one hook serves both rows.
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::PrintDialog) {
      // The printer is set even when the dialog is cancelled, so an empty page list in that row
      // comes from the cancel and not from a missing printer.
      static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(printer);
      return answer ? IDOK : IDCANCEL;
    }
    if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
      suggested = loop.fileDialog->m_strFileName.GetString();
      filter = loop.fileDialog->m_strFilter.GetString();
      loop.fileDialog->SetPathName(path.c_str());
      return answer ? IDOK : IDCANCEL;
    }
    return std::nullopt;
  });
  // The cancelled row has to come first, since printed pages and the saved file stay once they are
  // there.
  const struct {
    bool ok;
    bool printed;
    bool saved;
  } cases[] = {{false, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    answer = c.ok;
    dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_PRINT);
    EXPECT_EQ(!printer->pages.empty(), c.printed) << c.ok;
    dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_SAVE);
    EXPECT_EQ(suggested, Text("MSRD_REPORTMSG_1006")) << "the page name is the file name";
    EXPECT_EQ(filter, "Excel(*.xlsx)|*.xlsx||");
    EXPECT_EQ(std::filesystem::exists(path), c.saved) << c.ok;
  }
  // The hook refers to locals of this test, so the former one is put back before they go.
  platform::mfc::SetModalHook(previous);
}

// The chart view: each graph of tabs 4 and 5 on its own control, filling
// the page area with every other control hidden; the moving-average check
// redraws graph 1122; print and save go to the chart control.
TEST_F(ReportDialog, TheChartViewShowsEachGraphOnItsControl) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->MoveWindow(0, 0, 900, 640);
  // Several graphs share a control, for example 3075 for entries 4 and 5 of tab 4. A visible
  // control alone does not prove the right graph, so its header text is checked too.
  const struct {
    int tab, entry;
    UINT chart;
    const char* header;
  } graphs[] = {{4, 0, 3077, "MSRD_REPORTMSG_1122"}, {4, 1, 3073, "MSRD_REPORTMSG_1126"},
                {4, 2, 3082, "MSRD_REPORTMSG_1123"}, {4, 3, 1008, "MSRD_REPORTMSG_1112"},
                {4, 4, 3075, "MSRD_REPORTMSG_1114"}, {4, 5, 3075, "MSRD_REPORTMSG_0359"},
                {5, 0, 3072, "MSRD_REPORTMSG_0325"}, {5, 1, 3076, "MSRD_REPORTMSG_0330"},
                {5, 2, 3080, "MSRD_REPORTMSG_0332"}, {5, 3, 3076, "MSRD_TITLE_PAGE_RUNUP"},
                {5, 4, 3080, "MSRD_REPORTMSG_0433"}, {5, 5, 3072, "MSRD_TITLE_PAGE_TOTAL_TRADE_EFFICIENCY"},
                {5, 6, 3074, "MSRD_REPORTMSG_0335"}, {5, 7, 3074, "MSRD_REPORTMSG_0338"},
                {5, 8, 3072, "MSRD_REPORTMSG_0346"}, {5, 9, 3072, "MSRD_REPORTMSG_0350"}};
  for (const auto& g : graphs) {
    dialog->ChooseTab(g.tab);
    dialog->ChooseGraph(g.entry);
    CTChart* chart = dialog->Chart(g.chart);
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(Visible(*chart)) << g.header;
    EXPECT_EQ(std::string(chart->GetHeader().GetText().GetItem(0).GetString()), Text(g.header));
    // Switching graphs has to hide the control used before; all ids are checked, so a control left
    // over from any earlier row would show up.
    for (UINT other : CReportGraphs::kChartIds) {
      if (other != g.chart) {
        EXPECT_FALSE(Visible(*dialog->Chart(other))) << g.header << " hides " << other;
      }
    }
    CRect r;
    chart->GetWindowRect(&r);
    EXPECT_GT(r.Width(), 600) << g.header;
    EXPECT_GT(r.Height(), 350) << g.header;
  }
  // The loop ended with entry 9 of tab 5, which is drawn on control 3072, so the series looked at
  // belongs to that graph.
  EXPECT_GT(dialog->Chart(3072)->GetSeries(0).GetCount(), 0) << "the run's winners";
  // The moving average follows the check box.
  dialog->ChooseTab(4);
  dialog->ChooseGraph(0);
  CTChart& cumulative = *dialog->Chart(3077);
  // Series 1 of the cumulative chart is the moving average; the box switches it on and off without
  // removing it.
  EXPECT_TRUE(cumulative.GetSeries(1).GetActive());
  dialog->MovingAverageBox().SetCheck(BST_UNCHECKED);
  dialog->OnMovingAverage();
  EXPECT_FALSE(cumulative.GetSeries(1).GetActive());
  dialog->MovingAverageBox().SetCheck(BST_CHECKED);
  dialog->OnMovingAverage();
  EXPECT_TRUE(cumulative.GetSeries(1).GetActive());
  for (const std::string& fault : qntest::LayoutFaults(*dialog)) ADD_FAILURE() << fault;
  if (const char* folder = std::getenv("REPORT_TEST_PICTURES"))
    dialog->GetWidget()->grab().save(QString(folder) + "/dialog_chart.png");
  // The chart starts right under the graph list.
  CRect list, chartRect;
  dialog->GraphList().GetWindowRect(&list);
  cumulative.GetWindowRect(&chartRect);
  // Measured from top to top, so the 60 pixels include the height of the list itself.
  EXPECT_LT(chartRect.top - list.top, 60);
  // Print and save in the chart view: the chart's own printer, asked for
  // through the print dialog, and export.
  auto printer = std::make_shared<platform::print::PicturePrinter>();
  // Here the printer is installed as the default, because the hook below accepts the print dialog
  // without setting one. The old default is kept, as it is shared by the process.
  auto previousPrinter = platform::print::DefaultPrinter();
  platform::print::SetDefaultPrinter(printer);
  const std::string path = Folder() + "/graph.png";
  int printDialogs = 0;
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind == platform::mfc::ModalLoop::PrintDialog) {
      ++printDialogs;
      return IDOK;
    }
    if (loop.kind != platform::mfc::ModalLoop::FileDialog) return std::nullopt;
    loop.fileDialog->SetPathName(path.c_str());
    return IDOK;
  });
  dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_PRINT);
  dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_SAVE);
  platform::mfc::SetModalHook(previous);
  platform::print::SetDefaultPrinter(previousPrinter);
  EXPECT_EQ(printDialogs, 1) << "the graph's print asks where to print";
  EXPECT_EQ(printer->pages.size(), 1u);
  // The document is named after graph 1122, the entry chosen last before printing.
  EXPECT_EQ(printer->docName, Text("MSRD_REPORTMSG_1122"));
  EXPECT_TRUE(std::filesystem::exists(path));
}

// Text size, tab and graph are first moved away from their starting values, so the checks on the
// second report can tell a fresh dialog from one that kept its state.
TEST_F(ReportDialog, CloseEndsTheManagerAfterTheHandlerAndANewReportStartsAfresh) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SendMessage(WM_COMMAND, CQ2SystemRptDlg::ID_REPORT_LARGER);
  dialog->ChooseTab(5);
  dialog->ChooseGraph(2);
  dialog->SendMessage(WM_COMMAND, IDCANCEL);
  // Closing only schedules the end of the manager. Destroying the dialog inside its own command
  // handler would pull the object away from the code still running in it.
  EXPECT_EQ(Dialog(), dialog) << "still there while the handler runs";
  // The event loop has to run for the delayed end to happen, so the test waits on it before it
  // goes on.
  ASSERT_TRUE(QTest::qWaitFor([] { return CSysReportManager::sm_pInstance == nullptr; }, kWait));
  // The manager made here is a new one; an update must not bring the closed report back.
  CSysReportManager::GetInstance()->UpdateReport(strategy, series);
  EXPECT_EQ(Dialog(), nullptr);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTextSize(), 2);
  EXPECT_EQ(dialog->GetPeriod(), 5);
  EXPECT_TRUE(dialog->GetMovingAverageCheck());
  dialog->ChooseTab(5);
  // Entry 2 was chosen on tab 5 before closing, so index 0 shows that the choices kept for each
  // tab went with the old dialog.
  EXPECT_EQ(dialog->GraphList().GetCurSel(), 0) << "no remembered choice";
}

TEST_F(ReportDialog, PictureOfTheSummary) {
  QN2::OHLCData* series = nullptr;
  QN2::Strategy* strategy = Strategy(series);
  CSysReportManager::GetInstance()->ShowReport(strategy, series);
  CQ2SystemRptDlg* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->MoveWindow(0, 0, 900, 640);
  // One summary page and one periodical page are taken, each after the browser has its text.
  const struct {
    int tab;
    const char* title;
    const char* picture;
  } views[] = {{0, "MSRD_TITLE_PAGE_PERFORMANCE_SUMMARY", "dialog_summary"},
               {3, "MSRD_TITLE_PAGE_PERIODICAL_REPORT", "dialog_annual"}};
  for (const auto& v : views) {
    dialog->ChooseTab(v.tab);
    ASSERT_TRUE(Shows(*dialog, Text(v.title))) << v.picture;
    // The engine has laid out what it was given once its page answers.
    QWebEngineView* view = dialog->Browser().GetWidget()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    const QString title = QString::fromStdString(Text(v.title));
    bool shown = false;
    // Shows only proves that the browser was given the text. This loop asks the engine for the
    // text of its page, which arrives later through a callback, and asks again until the title is
    // in it. The inner wait lets each callback finish before its locals go.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          bool done = false;
          view->page()->toPlainText([&](const QString& text) {
            shown = text.contains(title);
            done = true;
          });
          return QTest::qWaitFor([&] { return done; }, kWait) && shown;
        },
        kWait));
    const char* folder = std::getenv("REPORT_TEST_PICTURES");
    // Without a folder in the environment the picture goes into the test's own folder, so that
    // grabbing and saving are checked in every run.
    const std::string dir = folder && *folder ? folder : Folder();
    const QImage picture = dialog->GetWidget()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString(dir + "/" + v.picture + ".png")));
  }
}

}  // namespace
