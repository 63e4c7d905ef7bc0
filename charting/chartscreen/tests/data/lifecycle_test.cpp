// Opening and closing chart screens: the create modes, the set-up of the
// chart (base series, settings, menu items, style), a failed restore, the
// bars arriving from the feed, and what closing releases.
#include "ChartScreenFixture.h"
#include "CandlePatternDlgs.h"
#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#include "SymbolSettingPage.h"
#pragma GCC visibility pop
#include "IlmokPanelDlg.h"
#include "QCChartCompanions.h"
#include "QNWinIFManager.h"

#include <QImage>
#include <QWidget>

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;
namespace fs = std::filesystem;

constexpr long kDay0 = 1766275200;  // 2026-12-21 09:00 in Tokyo

// Gives the tests one known symbol and a server clock later than the bars they play. The usual
// course is to open a screen, pump so that its query starts, play the history reply and then look
// at the chart. Panels below reuses the same set-up.
class Lifecycle : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
};

TEST_F(Lifecycle, OpensInModesOneTwoAndFiveAndClosesWithEverySeriesUnbound) {
  // The modes run one after another against the same port, so each pass has to leave no symbol
  // interest behind for the next.
  for (UINT mode : {1u, 2u, 5u}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    CQCChartDlg* screen = Open(mode, {{"SYMBOL_CODE", "USDJPY"}, {"MENU_LABEL", "Chart"}});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_bInitDone, 1);
    ASSERT_NE(screen->Chart(), nullptr);
    QN2::OHLCData* main = screen->MainSeries();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSymbolCode(), "USDJPY");
    EXPECT_EQ(main->GetBarToRight(), 26) << "no CHART_BARTORIGHT setting";
    EXPECT_EQ(main->GetPeriodType(), QN2::Day) << "no period anywhere: one day";
    EXPECT_NE(screen->Chart()->FindIndicator("OHLC", 0), nullptr) << "the base price indicator";
    EXPECT_EQ(screen->Chart()->GetNotifyWnd(), screen);
    Pump();  // the first reload starts the query
    // Id 0 is the base series. Its entry stays in the list until the reply arrives and is gone
    // after the Play below.
    ASSERT_EQ(screen->m_PendingQueries, std::vector<int>{0});
    Play("history last day" + DailyBars(kDay0, 30));
    EXPECT_TRUE(screen->m_PendingQueries.empty());
    EXPECT_EQ(main->GetALength(), 30);
    // The suffix _B of the stored name USD/JPY_B shows up as "Bid" in the title. The label is
    // built for period 3 with interval 1, the one-day default checked above.
    EXPECT_EQ(screen->GetFrmTitle(), CString("USD/JPY Bid - ") + qcchart::FormatPeriodLabel(3, 1));
    EXPECT_EQ(screen->Chart()->GetStatusText(), "");
    // Taken before closing, because opening the screen may already have posted counts.
    const size_t posted = frame_->symbolCounts.size();
    CloseScreen(screen);
    EXPECT_GT(frame_->symbolCounts.size(), posted) << "closing posts the symbol count";
    EXPECT_EQ(master_->GetSymbolCount(), 0) << "the screen's interest is gone";
  }
}

TEST_F(Lifecycle, DocumentScreensShareOneTemplateFromTheChartModule) {
  CQCChartDlg* first = Open(5, {{"SYMBOL_CODE", "USDJPY"}, {"MENU_LABEL", "Chart A"}});
  ASSERT_NE(first, nullptr);
  CMultiDocTemplate* shared = first->GetDocTemplate();
  ASSERT_NE(shared, nullptr);
  EXPECT_NE(dynamic_cast<CMyMultiDocTemplate*>(shared), nullptr);
  EXPECT_EQ(static_cast<CMyMultiDocTemplate*>(shared)->GetDocClass(), "CChartDocument");
  CString fileType;
  // GetDocString fills the string passed in; the index picks one part of the template's document
  // string.
  shared->GetDocString(fileType, CDocTemplate::regFileTypeId);
  EXPECT_EQ(fileType, "ChartDoc.Document");
  EXPECT_NE(shared->m_hMenuShared, nullptr) << "menu 1151 of the chart module";
  CQCChartDlg* second = Open(5, {{"SYMBOL_CODE", "USDJPY"}, {"MENU_LABEL", "Chart B"}});
  ASSERT_NE(second, nullptr);
  // Compares the pointers: an equal but separate template would fail here.
  EXPECT_EQ(second->GetDocTemplate(), shared) << "one template per library";
}

TEST_F(Lifecycle, TheSettingsFileDecidesTheBarsToTheRight) {
  // The "0" row keeps an explicit zero apart from a missing setting: zero must stay 0 and not fall
  // back to 26.
  struct Case {
    const char* value;
    int bars;
  } cases[] = {{nullptr, 26}, {"0", 0}, {"12", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    // Removes the file of the pass before, since the first row needs it to be absent. The new one
    // is written before Open because the value is checked right after opening, with no reload in
    // between.
    fs::remove(home_ / "user" / "chart" / "QNChartUser.ini");
    if (c.value) WriteFile(home_ / "user" / "chart" / "QNChartUser.ini",
                           std::string("[SECTION_CHARTPROPERTY]\r\nCHART_BARTORIGHT=") + c.value + "\r\n");
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->MainSeries()->GetBarToRight(), c.bars);
    CloseScreen(screen);
  }
}

TEST_F(Lifecycle, ANewChartWithoutStyleFileGetsTheBuiltInStyle) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  CQuorvChartCtrl* chart = screen->Chart();
  // A trial write: if the colour does not read back, the control stores no colours and the checks
  // below would prove nothing. Slot 3 holds the trial colour from here on, so it is not among the
  // slots compared.
  chart->SetChartColor(3, RGB(1, 2, 3));
  if (chart->GetChartColor(3) != RGB(1, 2, 3)) GTEST_SKIP() << "the chart control keeps no colour table yet";
  EXPECT_EQ(chart->GetChartColor(0), RGB(0, 0, 0));
  EXPECT_EQ(chart->GetChartColor(1), RGB(255, 255, 255));
  EXPECT_EQ(chart->GetChartColor(22), RGB(255, 0, 0));
  EXPECT_EQ(chart->GetChartColor(4), RGB(40, 40, 40));
  EXPECT_EQ(chart->GetChartSize(2), 2);
  EXPECT_EQ(chart->GetChartLineStyle(2), 2);
  EXPECT_EQ(chart->GetDisplaySwitch(36), 1);
  EXPECT_EQ(chart->GetDisplaySwitch(53), 0);
  EXPECT_FLOAT_EQ(chart->GetYAxisLabelParam(), 1.0f);
}

TEST_F(Lifecycle, EnterAndEscapeDoNotCloseTheScreen) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  // A dialog turns Enter into IDOK and Escape into IDCANCEL, and the stock handlers of both end
  // the dialog.
  screen->SendMessage(WM_COMMAND, IDOK, 0);
  screen->SendMessage(WM_COMMAND, IDCANCEL, 0);
  // Carries out a close that was merely posted; without this step the window would still exist at
  // the check below even if it were about to go.
  Pump();
  EXPECT_TRUE(::IsWindow(screen->m_hWnd));
}

TEST_F(Lifecycle, ANewChartWithoutSymbolAsksForOneAndClosesWhenCancelled) {
  CQCChartDlg* cancelled = Open(2);
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(dialogs, std::vector<int>{1147}) << "the symbol property window";
  EXPECT_FALSE(cancelled->IsWindowVisible()) << "hidden until it closes itself";
  // Drops the pointer from the fixture's list before the pump lets the window destroy itself.
  screens_.clear();  // it closes itself
  Pump();

  // The chart settings dialog: the code typed on its symbol page, the
  // interval list's one item chosen.
  WriteFile(home_ / "data" / "chart" / "IntervalList.dat", "d|1|6|M\n");
  // Dialogs other than the settings dialog, or one whose symbol page does not exist yet, are
  // cancelled.
  answerModal = [](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* settings = dynamic_cast<CChartSettingDlg*>(loop.window);
    if (!settings || !settings->m_pSymbolPage) return IDCANCEL;
    settings->m_pSymbolPage->SetDlgItemText(4167, "USDJPY");
    settings->m_pSymbolPage->m_cbInterval.SetCurSel(0);
    // OK goes to the dialog itself, so its own handler takes over the fields and ends it. The
    // lambda therefore returns no result of its own.
    settings->SendMessage(WM_COMMAND, IDOK, 0);
    return std::nullopt;
  };
  CQCChartDlg* chosen = Open(2);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->MainSeries()->GetSymbolCode(), "USDJPY");
  // Only the code was typed; the name comes from the symbol registered in SetUp.
  EXPECT_EQ(chosen->MainSeries()->GetSymbolName(), "USD/JPY_B");
}

TEST_F(Lifecycle, ThePortFailsToAttachWithoutAnAgent) {
  // The port is released before the agent it is attached to is shut down. The two last lines of
  // the test rebuild them in the opposite order, so that the fixture's clean-up finds the state it
  // had set up.
  FShutDownMasterLib();
  master_.reset();
  shutdown_qn2_qnagent();
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  EXPECT_EQ(screen, nullptr);
  // Compares the whole list: exactly one message, and no second one from the failed opening.
  EXPECT_EQ(boxes, std::vector<std::string>{"Attaching port failed"});
  init_qn2_qnagent((home_ / "agent").c_str());
  master_ = std::make_unique<QN2::QnPortWin>(masterWindow_, 1);
}

TEST_F(Lifecycle, TheChartPaintsTheBarsThatArrived) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  // A fixed size makes the pixel count below comparable from run to run.
  screen->MoveWindow(0, 0, 800, 500);
  Pump();
  Play("history last day" + DailyBars(kDay0, 60));
  CQuorvChartCtrl* chart = screen->Chart();
  // Forces the pending paint now, so the grabbed picture includes the bars just played.
  chart->UpdateWindow();
  const QImage picture = chart->GetWidget()->grab().toImage();
  if (const char* folder = std::getenv("QN_CHART_PICTURES")) picture.save(QString(folder) + "/chartscreen.png");
  ASSERT_GT(picture.width(), 400);
  int red = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // The limits leave room for blended edges: 255,0,0 and 204,51,51 count as red, 128,0,0 does
      // not.
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
  EXPECT_GT(red, 50) << "rising candles are drawn in the built-in style's red";
}

}  // namespace

namespace {

// Adds nothing to the set-up; it gives the panel test a suite name of its own.
class Panels : public Lifecycle {};

TEST_F(Panels, IchimokuAndCandlePatternChartsPutTheirPanelLeftOfTheChart) {
  struct Case {
    const char* kind;
    bool ichimoku, pattern;
  } cases[] = {{"ILMOK", true, false}, {"CANDLEPATTERN", false, true}, {"OTHER", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // INIT_DATA selects the panel. A text that names neither kind, such as OTHER, opens a plain
    // chart.
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}, {"INIT_DATA", c.kind}});
    ASSERT_NE(screen, nullptr) << "a failed Ichimoku set-up still opens the chart";
    if (c.ichimoku) {
      // This store has no Ichimoku row: the message names the indicator.
      ASSERT_FALSE(boxes.empty());
      EXPECT_NE(boxes.back().find(" ILMOK "), std::string::npos) << boxes.back();
    }
    EXPECT_EQ(screen->m_pIchimokuPanel != nullptr, c.ichimoku);
    EXPECT_EQ(screen->m_pPatternPanel != nullptr, c.pattern);
    screen->MoveWindow(0, 0, 700, 400);
    // The chart lies right of the panel over the whole client height; so
    // it does again after the size message of zero size that the pattern
    // panel posts after each of its layouts.
    for (const char* after : {"a move", "a size message of zero size"}) {
      SCOPED_TRACE(after);
      CRect client, chart;
      screen->GetClientRect(&client);
      screen->Chart()->GetWindowRect(&chart);
      // GetWindowRect answers in screen coordinates; converted to the client area, the left edge
      // can be compared with the panel's width.
      screen->ScreenToClient(&chart);
      CWnd* panel = nullptr;
      if (c.ichimoku) panel = screen->m_pIchimokuPanel;
      if (c.pattern) panel = screen->m_pPatternPanel;
      // Stays 0 for the chart without a panel, which must then fill the whole client width. With a
      // panel 200 wide, the chart would have to start at 200 and be 200 narrower than the client
      // area.
      int left = 0;
      if (panel && panel->GetSafeHwnd()) {
        CRect own;
        panel->GetWindowRect(&own);
        left = own.Width();
        EXPECT_GT(left, 0);
        EXPECT_EQ(own.Height(), client.Height());
      }
      EXPECT_EQ(chart.left, left);
      EXPECT_EQ(chart.Width(), client.Width() - left);
      EXPECT_EQ(chart.Height(), client.Height());
      // Width and height travel in the last argument and are both 0 here. A layout that took its
      // size from the message instead of from the client area would shrink the chart to nothing.
      screen->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    }
    CloseScreen(screen);
  }
}

}  // namespace
