// A chart screen's command range: menu and tool-bar ids reach its chart
// through window messages, and its items take their states from it.
#include "ChartScreenFixture.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

constexpr long kDay0 = 1766275200;  // 2026-12-21 09:00 in Tokyo

class ScreenCommands : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
    screen_ = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
    ASSERT_NE(screen_, nullptr);
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
  }
  void Command(UINT id) {
    screen_->SendMessage(WM_COMMAND, id, 0);
    Pump();
  }
  CCmdUI State(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(screen_, FALSE);
    return ui;
  }
  CQCChartDlg* screen_ = nullptr;
};

TEST_F(ScreenCommands, MenuIdsReachTheChart) {
  CQuorvChartCtrl* chart = screen_->Chart();
  Command(34191);
  EXPECT_EQ(chart->GetChartStyle(0), 10) << "カギ足";
  EXPECT_EQ(State(34191).m_nCheck, 1);
  EXPECT_FALSE(State(34110).m_bEnabled) << "no indicator on a non-time chart";
  Command(34180);
  EXPECT_EQ(chart->GetChartStyle(0), 0);
  EXPECT_TRUE(State(34110).m_bEnabled);

  chart->SetDisplaySwitch(36, 0);
  chart->SetDisplaySwitch(35, 1);
  Command(34151);
  EXPECT_EQ(chart->GetDisplaySwitch(35), 0);
  EXPECT_EQ(State(34151).m_nCheck, 0);
  Command(34151);
  EXPECT_EQ(chart->GetDisplaySwitch(35), 1) << "the screen remembers which grid was shown";
  EXPECT_EQ(chart->GetDisplaySwitch(36), 0);

  Command(34144);
  EXPECT_EQ(chart->GetMouseMode(), 201);
  Command(34144);
  EXPECT_EQ(chart->GetMouseMode(), 1);
}

TEST_F(ScreenCommands, PercentChartAndIndicatorSelection) {
  CQuorvChartCtrl* chart = screen_->Chart();
  ASSERT_FALSE(chart->IsPercentChart());
  EXPECT_FALSE(State(34116).m_bEnabled);
  Command(34115);
  EXPECT_TRUE(chart->IsPercentChart());
  EXPECT_TRUE(State(34116).m_bEnabled);
  Command(34117);
  EXPECT_EQ(chart->GetPercentChartIndex(), -2);
  EXPECT_EQ(State(34117).m_nCheck, 1);
  Command(34116);
  EXPECT_EQ(chart->GetPercentChartIndex(), -1);
  EXPECT_EQ(State(34116).m_nCheck, 1);
  Command(34115);
  EXPECT_FALSE(chart->IsPercentChart());
  dialogs.clear();
  Command(34133);
  EXPECT_EQ(dialogs, std::vector<int>{1126}) << "the select-indicator dialog runs";
}

TEST_F(ScreenCommands, RefreshAsksForTheDataAgain) {
  const size_t before = JournalLines("QueryHistory ").size();
  Command(34079);
  EXPECT_GT(JournalLines("QueryHistory ").size(), before) << Journal();
  EXPECT_EQ(screen_->m_PendingQueries, std::vector<int>{0});
}

}  // namespace

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;

class ChartFrame : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  // The document frame of a screen made in create mode 5.
  CQNChildFrm* FrameOf(CQCChartDlg* screen) {
    for (CWnd* w = screen ? screen->GetParent() : nullptr; w; w = w->GetParent())
      if (auto* frame = dynamic_cast<CQNChildFrm*>(w)) return frame;
    return nullptr;
  }
};

TEST_F(ChartFrame, TheCloseBoxAsksAPlainCloseDoesNot) {
  struct Case {
    UINT message;
    int answer;  // of the question; 0: no question expected
    bool closes;
  } cases[] = {{WM_SYSCOMMAND, IDNO, false}, {WM_SYSCOMMAND, IDYES, true}, {WM_CLOSE, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CQCChartDlg* screen = Open(5, {{"SYMBOL_CODE", "USDJPY"}});
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->m_bInitDone, 1);
    CQNChildFrm* frame = FrameOf(screen);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->HasResourceID(1151));
    EXPECT_TRUE(frame->HasResourceID(1155));
    EXPECT_FALSE(frame->HasResourceID(1150));
    EXPECT_FALSE(frame->HasResourceID(1156));
    const HWND frameWindow = frame->m_hWnd;
    std::vector<std::string> asked;
    const platform::MessageBoxHook previous =
        platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT type) {
          asked.push_back(text);
          EXPECT_EQ(type & 0xFF, 0x24u);
          return c.answer;
        });
    if (c.message == WM_SYSCOMMAND)
      ::SendMessage(frameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      ::SendMessage(frameWindow, WM_CLOSE, 0, 0);
    Pump();
    platform::SetMessageBoxHook(previous);
    EXPECT_EQ(asked.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(::IsWindow(frameWindow) != FALSE, !c.closes);
    if (c.closes) screens_.erase(std::find(screens_.begin(), screens_.end(), screen));
  }
}

}  // namespace
