// The screen's items in the chart's right-button menu and the chart's
// notices: removals, the candle-pattern page, the Ichimoku panel, line-tool
// alerts.
#include "CandlePatternDlgs.h"
#include "IlmokPanelDlg.h"
#include "QCChartCompanions.h"
#include "SysReportManager.h"
#include "UserFixture.h"
#include "platform/sound.h"

namespace {

using charttest::Pump;
using usertest::UserTest;

class Notices : public UserTest {};

TEST_F(Notices, MenuItemTable) {
  struct Case {
    // Held by address and read only in the loop, so each case uses the value the item has when the
    // message is sent.
    const UINT* item;
    // The ids of the dialogs the item should open. The system property item opens none here
    // because the chart has no strategy.
    std::vector<int> dialogs;
  } cases[] = {
      {&ORVANE_RBUTTONMENU_SYMBOLPROPERTY, {1147}},
      {&ORVANE_RBUTTONMENU_INDICATORPROPERTY, {1126}},
      {&ORVANE_RBUTTONMENU_SYSTEMPROPERTY, {}},
      {&ORVANE_RBUTTONMENU_CHARTSTYLE, {1113}},
      {&ORVANE_RBUTTONMENU_APPLYCHARTTEMPLATE, {1134}},
      {&ORVANE_RBUTTONMENU_SAVECHARTTEMPLATE, {1132}},
      {&ORVANE_RBUTTONMENU_INSERTSYMBOL, {1206}},
      {&ORVANE_RBUTTONMENU_INSERTINDICATOR, {1133}},
      {&ORVANE_RBUTTONMENU_INSERTSYSTEM, {5012}},
      {&ORVANE_RBUTTONMENU_CHARTTEMPLATE, {}},
  };
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.item);
    // One screen serves all the cases, so the dialogs of the previous item must be dropped first.
    dialogs.clear();
    EXPECT_EQ(Notify(screen, "QNCHT_USERRMENU_CLICKED_NOTIFY", *c.item, 0), 0);
    // Runs the waiting messages, so a dialog opened through a posted message is counted too.
    Pump();
    EXPECT_EQ(dialogs, c.dialogs);
  }
  EXPECT_EQ(screen->Chart()->GetStrategy(), nullptr) << "the cancelled insert left no strategy";
  dialogs.clear();
  Notify(screen, "QNCHT_USERRMENU_CLICKED_NOTIFY", 12345, 0);
  EXPECT_TRUE(dialogs.empty()) << "an unknown item does nothing";
}

TEST_F(Notices, TheSystemPropertyItemComesBackAsTheStrategyProperties) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  GiveStrategy(screen);
  ::setenv("QCCHART_STANDIN_SIGNALS", "Cross", 1);
  Notify(screen, "QNCHT_USERRMENU_CLICKED_NOTIFY", ORVANE_RBUTTONMENU_SYSTEMPROPERTY, 0);
  Pump();
  EXPECT_EQ(dialogs, std::vector<int>{5012});
  EXPECT_EQ(StandInLog(), "DllLoad 1\n") << "edited, not inserted";
}

TEST_F(Notices, RemovalsAreLoggedAndPassedOn) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // The log lines carry the screen's number in brackets, so it is turned into text for the
  // expected strings.
  const CString id = [&] {
    CString text;
    text.Format("%d", screen->IdentityNumber());
    return text;
  }();
  // Three notices leave one record: the named strategy is logged, the null name is skipped, and
  // the indicator is skipped because the chart has no strategy yet.
  Notify(screen, "QNCHT_SYSTEM_REMOVED", reinterpret_cast<WPARAM>("Cross"), 0);
  Notify(screen, "QNCHT_SYSTEM_REMOVED", 0, 0);
  Notify(screen, "QNCHT_INDICATOR_DELETENOTIFY", reinterpret_cast<WPARAM>("ILMOK"), 0);
  EXPECT_EQ(Logs(), std::vector<std::string>{"Information|Chart|Del Strategy(" + std::string(id) + ") - Cross"})
      << "an indicator removal is logged only on a strategy chart";
  EXPECT_EQ(CSysReportManager::GetInstance()->GetCurrentStrategy(), nullptr);
  ClearLogs();
  // With a strategy on the chart the same indicator notice is logged, under the display name
  // ICHIMOKU and not the id ILMOK. The null name after it still adds no line.
  GiveStrategy(screen);
  Notify(screen, "QNCHT_INDICATOR_DELETENOTIFY", reinterpret_cast<WPARAM>("ILMOK"), 0);
  Notify(screen, "QNCHT_INDICATOR_DELETENOTIFY", 0, 0);
  EXPECT_EQ(Logs(), std::vector<std::string>{"Information|Chart|Delete Indicator (" + std::string(id) + ") - ICHIMOKU"});
}

TEST_F(Notices, TheCandlePatternPageOpensOnlyForAPlainName) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  CString page;
  // Runs while the dialog is open, the time at which its page path can be read, and then cancels
  // it so that the notice returns.
  answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (auto* dialog = dynamic_cast<CCandlePatternDlg*>(loop.window)) page = dialog->m_strPagePath;
    return IDCANCEL;
  };
  Notify(screen, "QNCHT_CANDLEPATTERN_SHOW", reinterpret_cast<WPARAM>("Hammer"), 0);
  EXPECT_EQ(dialogs, std::vector<int>{1630});
  // The plain name is placed between the pattern folder and ".htm", which is why names with a
  // slash or backslash are refused below: they could lead out of that folder.
  EXPECT_EQ(page, CString((home_.string() + "\\data\\candlepattern\\Hammer.htm").c_str()));
  dialogs.clear();
  for (const char* name : {"../Hammer", "a/b", "a\\b", ""}) {
    Notify(screen, "QNCHT_CANDLEPATTERN_SHOW", reinterpret_cast<WPARAM>(name), 0);
  }
  EXPECT_TRUE(dialogs.empty());
}

// An Ichimoku panel that keeps the last of each notice it gets.
struct RecordingPanel : CIlmokPanelDlg {
  // Slots 0 and 1 take the equal-value notice, 2 the tool type and 3 the parameter kind, so a
  // notice that reaches the wrong handler shows up in the wrong slot.
  explicit RecordingPanel(CWnd* parent) : CIlmokPanelDlg(parent) {}
  void OnIlmokEqualValueNotify(int value, int flag) override { m_anLastNotice[0] = value, m_anLastNotice[1] = flag; }
  void OnChartModeChanged(int toolType) override { m_anLastNotice[2] = toolType; }
  void OnIndicatorParamChanged(int kind) override { m_anLastNotice[3] = kind; }
  int m_anLastNotice[4] = {-1, -1, -1, -1};
};

TEST_F(Notices, TheIchimokuPanelGetsItsThreeNotices) {
  CQCChartDlg* screen = OpenWithBars();
  ASSERT_NE(screen, nullptr);
  // Without a panel nothing happens.
  EXPECT_EQ(Notify(screen, "QNCHT_ILMOKEQUALVALUE_NOTIFY", 12, 1), 0);
  RecordingPanel panel(screen);
  // The screen only borrows this pointer to a local object. It is reset at the end of the test,
  // before the panel is destroyed.
  screen->m_pIchimokuPanel = &panel;
  Notify(screen, "QNCHT_ILMOKEQUALVALUE_NOTIFY", 12, 1);
  Notify(screen, "QNCHT_INDIPARAM_CHANGED", 2, 0);
  // 0x10000 + 305 has a bit set above the low word; the panel must get 305 without it.
  Notify(screen, "QNCHT_CHANGED_MOUSEMODE", 0x10000 + 305, 0);
  EXPECT_EQ(panel.m_anLastNotice[0], 12);
  EXPECT_EQ(panel.m_anLastNotice[1], 1);
  EXPECT_EQ(panel.m_anLastNotice[3], 2);
  EXPECT_EQ(panel.m_anLastNotice[2], 305) << "the low 16 bits";
  // The slot holds 305 by now, so the -1 read next comes from this notice and not from the initial
  // value.
  Notify(screen, "QNCHT_CHANGED_MOUSEMODE", 0xFFFF, 0);
  EXPECT_EQ(panel.m_anLastNotice[2], -1) << "as a signed number";
  screen->m_pIchimokuPanel = nullptr;
}

// A line tool (id 7) on the main price chart with these alert settings.
int AddAlertTool(CQCChartDlg* screen, int everySignal, int visualOn, int visualKind, const char* sound) {
  // The settings are key and value pairs, each part closed by "`$&". For the arguments 1, 1, 0,
  // "ding" the text says 151 is 1, 153 is 1, 154 is 0 and 156 is ding; 150 and 152 are always 1.
  CString text;
  text.Format("0`$&7`$&150`$&1`$&151`$&%d`$&152`$&1`$&153`$&%d`$&154`$&%d`$&156`$&%s`$&", everySignal, visualOn,
              visualKind, sound);
  const int seq = screen->Chart()->GetIndicatorSeqId("OHLC", 0);
  // Returns the tool's id, the 7 written in the text above, or -1 if the chart did not take the
  // tool.
  return screen->Chart()->AddToolToChart(seq, 104, text) ? 7 : -1;
}

TEST_F(Notices, LineAlertsAreRaisedOncePerSignalUnlessEverySignalIsAsked) {
  struct Case {
    // The alert manager counts the other way round: the tool's 1 arrives as kind 0 and its 0 as
    // kind 1. With visualOn at 0 the tool's kind no longer matters and -1 arrives, as in the last
    // row, where 5 is set.
    int everySignal, visualOn, visualKind;  // the tool's kind: 1 the pop-up window, 0 the task-bar notice
    const char* sound;
    size_t alerts;
    int kind;  // as the alert manager gets it
    size_t sounds;
  } cases[] = {
      {0, 1, 1, "ding", 1, 0, 1},  // the pop-up window the user chose
      {1, 1, 0, "ding", 2, 1, 2},  // the task-bar notice
      {1, 1, 2, "", 2, 0, 0},      // any kind but 0 reads as the pop-up, as on the alert page
      {0, 0, 5, "../ding", 1, -1, 0},  // visual off: -1; a path plays nothing
  };
  std::vector<std::string> sounds;
  // Collects the paths instead of playing them. The hook refers to the local vector, so the
  // previous hook has to be put back before the test ends.
  platform::SoundHook previous = platform::SetSoundHook([&](const std::string& path, DWORD) { sounds.push_back(path); });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.everySignal) + " " + std::to_string(c.visualKind) + " " + c.sound);
    CQCChartDlg* screen = OpenWithBars();
    ASSERT_NE(screen, nullptr);
    const int tool = AddAlertTool(screen, c.everySignal, c.visualOn, c.visualKind, c.sound);
    ASSERT_EQ(tool, 7);
    // Cleared after the tool is in place, so only the two signals below are counted.
    sounds.clear();
    qntest::ClearAlerts();
    qntest::HideAlertWindows();
    // The same signal is sent twice: with everySignal at 0 one alert results, with 1 there are
    // two.
    Notify(screen, "QNCHT_ORDERLINE_SIGNALOCCURRED", tool, 0);
    Notify(screen, "QNCHT_ORDERLINE_SIGNALOCCURRED", tool, 0);
    EXPECT_EQ(qntest::AlertRecords(qntest::kIndicatorAlerts).size(), c.alerts);
    EXPECT_TRUE(qntest::AlertRecords(qntest::kStrategyAlerts).empty());
    // Kind 0 opens the alert pop-up, 1 the notifier; others show the row only.
    EXPECT_EQ(qntest::AlertWindows("CAlertPopupDlg").size(), c.kind == 0 && c.alerts ? 1u : 0u);
    // One window at most, even after two alerts: the second signal does not open another.
    EXPECT_EQ(qntest::AlertWindows("CTaskbarNotifier").size(), c.kind == 1 && c.alerts ? 1u : 0u);
    EXPECT_EQ(sounds.size(), c.sounds);
    if (!sounds.empty()) {
      // The tool stores only the bare name "ding"; the home's sound folder and ".wav" are added
      // when it is played.
      EXPECT_EQ(sounds[0], home_.string() + "\\data\\sound\\ding.wav");
    }
    CloseScreen(screen);
  }
  platform::SetSoundHook(previous);
}

}  // namespace
