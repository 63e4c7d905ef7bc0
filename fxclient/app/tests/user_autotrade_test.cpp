// The FX client's automatic trading screen as a user opens it from its
// launcher.
#include "UserPath.h"

namespace fxuser {

// The plain edition's automatic trading screen, from its launcher: its
// session logs in as it opens and out as it closes.
TEST_P(FxUserPath, TheAutomaticTradingScreenLogsItsSessionInAndOut) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("autotrade_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_NO_FATAL_FAILURE(OpenTheTradingScreen(user, "autotrade"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A refused trading login without a text of the server's (error 150): the
// screen tells the number's own text, as the message cells do, and closes.
TEST_P(FxDesktopUserPath, TheAutomaticTradingScreenTellsARefusedLoginsErrorAndCloses) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("autotrade_refused_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("", {"set error 8610 150"}));
  const uintptr_t launcher = OpenTheLauncher(user, "refused_launcher");
  ASSERT_NE(launcher, 0u);
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(launcher, kLauncherTradingX, kLauncherTradingY));
  ASSERT_NE(user.server().WaitFor("SEND 8610 150 "), "") << user.server().Transcript();
  const auto screens = [&] {  // the screen, and the box titled as the screen is
    std::set<uintptr_t> shown;
    for (uintptr_t w : user.Shown("AfxWnd")) if (TitleOf(w) == "全自動取引画面") shown.insert(w);
    return shown;
  };
  ASSERT_TRUE(user.WaitUntil([&] { return screens().size() == 2; })) << "the screen and its box";
  // The box is the later of the two windows: a program's windows are
  // numbered in the order it makes them.
  before.insert(*screens().begin());
  EXPECT_EQ(user.AnswerBox(before, "全自動取引画面", "refused_login"), "エラーが発生しました。(150)");
  EXPECT_TRUE(user.WaitUntil([&] { return screens().empty(); })) << "the screen closes";
  ASSERT_TRUE(user.Close(launcher, "refused_launcher"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Before the chart software runs (this installation has none), the trading
// screen's switch refuses to start ordering: its box, in front of the
// screen, says what is missing and how to start it, the day's trading log
// says the same, and the screen, still stopped, closes.
TEST_P(FxDesktopUserPath, TheTradingScreensSwitchSaysTheChartSoftwareIsNotStarted) {
  constexpr int kSwitchX = 420, kSwitchY = 45;  // 発注開始 on the trading screen
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("autotrade_unstarted_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t launcher = OpenTheLauncher(user, "unstarted_launcher");
  ASSERT_NE(launcher, 0u);
  const uintptr_t trading = OpenTheTradingScreenFrom(user, launcher, "unstarted_screen");
  ASSERT_NE(trading, 0u);
  ASSERT_NE(user.server().WaitFor("ATLOGIN demo0001 ok"), "") << user.server().Transcript();
  ASSERT_TRUE(user.Settle());
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(trading, kSwitchX, kSwitchY));
  EXPECT_EQ(user.AnswerBox(before, "全自動取引画面", "unstarted_switch"),
            "チャートソフトが起動していないか、応答がありません。");
  std::string log;
  for (const auto& entry : fs::directory_iterator(user.Installation() / "logs"))
    if (entry.path().filename().string().ends_with("_ST.log")) log += platform::SjisToUtf8(ReadFile(entry.path()));
  EXPECT_NE(log.find("発注開始できません: チャートソフトが起動していないか、応答がありません。 "
                     "チャートソフトが起動されていません。[チャートソフトを起動]ボタンで起動してください。"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("****** 発注開始 ******"), std::string::npos) << log;
  user.Picture("unstarted_screen_after");
  ASSERT_TRUE(user.Close(trading, "unstarted_screen"));
  EXPECT_NE(user.server().WaitFor("ATLOGOUT known"), "") << "closing logs the session out";
  ASSERT_TRUE(user.Close(launcher, "unstarted_launcher"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
