// A chart screen's command range: menu and tool-bar ids reach its chart
// through window messages, and its items take their states from it; the
// commands the screen serves with its chart: the chart settings on their
// page, the template manager, the CSV export of the chart's data through
// the save-file dialog and the shell, and the trendline-extension pop-up
// under its tool-bar button.
#include "ChartScreenFixture.h"
#include "TemplateDlgs.h"
#pragma GCC visibility push(hidden)
#include "ChartSettingDlg.h"
#pragma GCC visibility pop
#include "QNResource.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/menu.h"
#include "platform/sjis.h"
#include "platform/toolkit/frame.h"

#include <QToolBar>

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;
namespace fs = std::filesystem;

constexpr long kDay0 = 1766275200;  // 2026-12-21 09:00 in Tokyo

// Gives each test a screen whose 30 bars have arrived. The ASSERT in SetUp keeps a test body from
// running without a screen, so the tests use screen_ unchecked.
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
  // The zero high word and zero lParam make this a menu command rather than a control
  // notification. Pump then lets messages posted by the handler finish before the caller checks
  // the chart.
  void Command(UINT id) {
    screen_->SendMessage(WM_COMMAND, id, 0);
    Pump();
  }
  // Asks for the state afresh on each call, so no menu has to be open. FALSE means that a command
  // without a handler is not greyed, so a false m_bEnabled comes from an update handler.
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

  // Starts with switch 35 on and 36 off. The first 34151 turns 35 off; the second has to bring
  // back 35 and not 36, so the pair goes from 35=1, 36=0 through 35=0 back to 35=1, 36=0.
  chart->SetDisplaySwitch(36, 0);
  chart->SetDisplaySwitch(35, 1);
  Command(34151);
  EXPECT_EQ(chart->GetDisplaySwitch(35), 0);
  EXPECT_EQ(State(34151).m_nCheck, 0);
  Command(34151);
  EXPECT_EQ(chart->GetDisplaySwitch(35), 1) << "the screen remembers which grid was shown";
  EXPECT_EQ(chart->GetDisplaySwitch(36), 0);

  // One id toggles the mode: the first command enters 201, the second returns to 1.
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
  // Choosing -2 first means that the -1 read further down must have been set by 34116 and cannot
  // be left over from the start.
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
  // Nothing answers the new query here, so its entry is still pending. Comparing the whole list
  // also rules out a second query beside it.
  EXPECT_EQ(screen_->m_PendingQueries, std::vector<int>{0});
}

// The shell's opens are recorded.
class ScreenServedCommands : public ScreenCommands {
 protected:
  // The hook records the verb and the quoted target and reports success, so no program starts. It
  // captures this fixture, which is why TearDown has to put the previous hook back before the
  // fixture goes away.
  void SetUp() override {
    ScreenCommands::SetUp();
    previousShell_ = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened.push_back(verb.str() + " " + target.str());
      return TRUE;
    });
  }
  void TearDown() override {
    platform::mfc::SetShellHook(previousShell_);
    ScreenCommands::TearDown();
  }
  std::vector<std::string> opened;
  platform::mfc::ShellHook previousShell_;
};

TEST_F(ScreenServedCommands, ChartSettingsOpenOnTheirPageForThePriceIndicator) {
  const int seq = screen_->Chart()->FindIndicator("OHLC", 0)->GetSeqId();
  struct Case {
    UINT id;
    int page;
  } cases[] = {{34136, 0}, {34131, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // No row expects -2, and the chart pointer starts null, so both checks fail if a dialog of
    // another type, or none, comes up.
    int page = -2;
    CQuorvChartCtrl* chart = nullptr;
    // Plants a value in the property, so that finding the sequence id of the OHLC indicator
    // afterwards shows that the command wrote it on this round too.
    screen_->Chart()->SetStringProperty("INDI_SEQUENCEID", 0, "77");
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (auto* settings = dynamic_cast<CChartSettingDlg*>(loop.window)) {
        page = settings->m_nTabIndex;
        chart = settings->m_pChartCtrl;
      }
      return IDCANCEL;
    };
    dialogs.clear();
    Command(c.id);
    EXPECT_EQ(dialogs, std::vector<int>{1147});
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(chart, screen_->Chart());
    EXPECT_EQ(screen_->Chart()->GetStringProperty("INDI_SEQUENCEID", 0), std::to_string(seq).c_str());
  }
}

TEST_F(ScreenServedCommands, TheTemplateManagerOpensToManage) {
  // Starts as TRUE, so FALSE at the end proves that the manager was really seen and was not in add
  // mode.
  BOOL addMode = TRUE;
  answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (auto* manager = dynamic_cast<CTemplateManagerDlg*>(loop.window)) addMode = manager->m_bAddMode;
    return IDCANCEL;
  };
  Command(34126);
  EXPECT_EQ(dialogs, std::vector<int>{1134});
  EXPECT_FALSE(addMode);
}

TEST_F(ScreenServedCommands, TheChartDataIsExportedAsCsvAndOpened) {
  // The filter is compared byte for byte, so the UTF-8 literal is first converted to the Shift-JIS
  // that the dialog text uses.
  const std::string csvFilter = platform::Utf8ToSjis("CSV (カンマ区切り)(*.csv)|*.csv|");
  // Slash, backslash and colon each become a hyphen in the proposed name, so "A\B:C" turns into
  // "A-B-C". The last row repeats the first name but cancels the dialog.
  struct Case {
    const char* symbolName;
    const char* proposed;
    bool chosen;
  } cases[] = {{"USD/JPY_B", "USD-JPY_B", true}, {"A\\B:C", "A-B-C", true}, {"USD/JPY_B", "USD-JPY_B", false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbolName);
    screen_->MainSeries()->SetSymbolName(c.symbolName);
    // The counter gives each round its own path, so the cancelled round cannot find a file from an
    // earlier one. The space in the name makes the quotes around the opened path matter.
    const fs::path file = home_ / ("export " + std::to_string(++round) + ".csv");
    CFileDialog* asked = nullptr;
    // Holds copies of the dialog's fields, taken while it runs; afterwards the pointer in asked is
    // only compared with null. Built as an open dialog, so a false m_bOpenFileDialog must come
    // from the copy.
    CFileDialog seen(TRUE);
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::FileDialog || !loop.fileDialog) return IDCANCEL;
      asked = loop.fileDialog;
      seen.m_bOpenFileDialog = asked->m_bOpenFileDialog;
      seen.m_strDefExt = asked->m_strDefExt;
      seen.m_strFileName = asked->m_strFileName;
      seen.m_strFilter = asked->m_strFilter;
      seen.m_dwFlags = asked->m_dwFlags;
      seen.m_pParentWnd = asked->m_pParentWnd;
      if (!c.chosen) return IDCANCEL;
      // Plays the user's choice of a file; the path has to be set before IDOK ends the dialog.
      asked->SetPathName(file.c_str());
      return IDOK;
    };
    opened.clear();
    Command(34139);
    ASSERT_NE(asked, nullptr) << "the save-file dialog";
    EXPECT_FALSE(seen.m_bOpenFileDialog);
    EXPECT_EQ(seen.m_strDefExt, "csv");
    EXPECT_EQ(seen.m_strFileName, c.proposed);
    EXPECT_EQ(seen.m_strFilter.str(), csvFilter);
    EXPECT_EQ(seen.m_dwFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(seen.m_pParentWnd, nullptr);
    if (!c.chosen) {
      EXPECT_FALSE(fs::exists(file));
      EXPECT_TRUE(opened.empty()) << "a cancel ends the command";
      continue;
    }
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    size_t lines = 0;
    // Counts line ends in the untranslated bytes, stepping two past each match: "a\r\nb\r\n"
    // counts 2. The check is a minimum, so a heading line above the 30 bars is allowed.
    for (size_t at = 0; (at = text.str().find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_GE(lines, 30u) << "a line per bar";
    EXPECT_EQ(opened, std::vector<std::string>{"open \"" + file.string() + "\""})
        << "opened with its program, the path in double quotes";
  }
}

TEST_F(ScreenServedCommands, TheLineExtendMenuDropsFromItsButton) {
  // Without the drawing tool bar nothing shows.
  bool shown = false;
  // Returning 0 picks no item, so the menu closes without sending a further command.
  answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    shown = shown || loop.kind == platform::mfc::ModalLoop::Menu;
    return 0;
  };
  Command(34177);
  EXPECT_FALSE(shown);

  CXTPCommandBars* bars = frame_->GetCommandBars();
  ASSERT_NE(bars, nullptr);
  CXTPToolBar* bar = nullptr;
  {
    // The extra braces limit the change of resource module to the loading of the tool bar.
    AfxResourceModule scope(kQNResourceModule, 0);
    bar = QNResourceManager()->LoadToolbar(bars, 1154, "Drawing", xtpBarTop, nullptr, TRUE);
  }
  ASSERT_NE(bar, nullptr);
  // The frame has to be shown and laid out before the button's corner is read, as the menu
  // position is compared with it in screen coordinates.
  frame_->ShowWindow(SW_SHOW);
  bars->RecalcFrameLayout();
  Pump();
  CXTPControl* button = bar->GetControls()->FindControl(34177);
  ASSERT_NE(button, nullptr);
  QWidget* widget = static_cast<QToolBar*>(bar->GetWidget())->widgetForAction(button->GetAction());
  ASSERT_NE(widget, nullptr);
  const QPoint corner = widget->mapToGlobal(QPoint(0, 0));

  std::vector<UINT> items;
  POINT at{-1, -1};
  CWnd* owner = nullptr;
  // The items are read while the menu is up. If no menu runs, items stays empty and owner stays
  // null, and the checks below fail.
  answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::Menu || !loop.menu) return 0;
    for (UINT i = 0; i < loop.menu->GetMenuItemCount(); ++i)
      items.push_back(loop.menu->GetMenuItemID(static_cast<int>(i)));
    at = loop.point;
    owner = loop.window;
    return 0;
  };
  Command(34177);
  EXPECT_EQ(items, (std::vector<UINT>{34156, 34157, 34158, 34159, 34160}));
  EXPECT_EQ(at.x, corner.x());
  EXPECT_EQ(at.y, corner.y());
  EXPECT_EQ(owner, screen_) << "its items come back to the screen";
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
    // Climbs from the screen to the nearest parent of the frame type, passing over windows of
    // other types. A null screen, or no such parent, gives null.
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
    // The handle is kept because the frame object may be gone after the close, while IsWindow can
    // still be asked about the handle.
    const HWND frameWindow = frame->m_hWnd;
    std::vector<std::string> asked;
    const platform::MessageBoxHook previous =
        platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT type) {
          asked.push_back(text);
          // 0x24 is MB_YESNO (0x04) with MB_ICONQUESTION (0x20). The mask leaves out the
          // default-button bits, so those are not fixed here.
          EXPECT_EQ(type & 0xFF, 0x24u);
          return c.answer;
        });
    if (c.message == WM_SYSCOMMAND)
      ::SendMessage(frameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      ::SendMessage(frameWindow, WM_CLOSE, 0, 0);
    Pump();
    // The hook refers to locals of this round, so it must be gone before the round ends.
    platform::SetMessageBoxHook(previous);
    EXPECT_EQ(asked.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(::IsWindow(frameWindow) != FALSE, !c.closes);
    // A closed screen has to leave the fixture's list, or the fixture would still hold a pointer
    // to it. After the answer IDNO the screen is open and stays listed.
    if (c.closes) screens_.erase(std::find(screens_.begin(), screens_.end(), screen));
  }
}

}  // namespace
