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
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuAuto, 0, "refused_launcher"));
  const uintptr_t launcher = user.Opened(before, "自動売買", nullptr, "refused_launcher");
  ASSERT_NE(launcher, 0u);
  before = user.Shown();
  ASSERT_TRUE(user.Click(launcher, kLauncherTradingX, kLauncherTradingY));
  ASSERT_NE(user.server().WaitFor("SEND 8610 150 "), "") << user.server().Transcript();
  const auto screens = [&] {  // the box is the new window that is not the screen
    std::set<uintptr_t> shown;
    for (uintptr_t w : user.Shown("AfxWnd")) if (TitleOf(w) == "全自動取引画面") shown.insert(w);
    return shown;
  };
  ASSERT_TRUE(user.WaitUntil([&] { return user.Log().find("[MSGBOX] ") != std::string::npos; }));
  before.merge(screens());
  EXPECT_EQ(user.AnswerBox(before, "全自動取引画面", "refused_login"), "エラーが発生しました。(150)");
  EXPECT_TRUE(user.WaitUntil([&] { return screens().empty(); })) << "the screen closes";
  ASSERT_TRUE(user.Close(launcher, "refused_launcher"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
