// The next run of the client keeps what the user left, as scripts/run
// runs it again on its installation: the skin chosen in one run is the
// skin of the next, with the user's files where the client wrote them,
// while the installation's own files are laid out anew from the build. A
// run with RUN_FRESH=1 starts as the first start: the standard skin and
// none of the user's files.
#include "UserPath.h"

namespace fxuser {
namespace {

// Whether the GDI manager loaded the sheet by a skin radio, after `logged`
// in the log.
bool Chosen(FxSession& user, size_t logged, const std::string& sheet) {
  return user.WaitUntil([&] { return user.Log().find(sheet + ")", logged) != std::string::npos; });
}
// Whether the run loaded the sheet, as the program printed it (its output
// is whole once it ended): a run without a skin radio's click loads only
// the sheet it starts with.
bool RanIn(FxSession& user, const std::string& sheet) {
  return user.Output().find(sheet + " file open succeed") != std::string::npos;
}

}  // namespace

TEST_P(FxUserPath, TheNextRunKeepsTheUsersSettingsAndAFreshRunStartsAsTheFirstStart) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("nextrun_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.Settle());
  const fs::path fx = user.Installation();
  const fs::path settings = fx / "usr" / "usrcfg.cfg";
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSkinBlackX, kSkinY));
  ASSERT_TRUE(Chosen(user, logged, "gdi\\black.xml")) << "the black sheet loaded";
  ASSERT_TRUE(user.Settle());
  user.Picture("black");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  EXPECT_TRUE(RanIn(user, "gdi\\standard.xml")) << "the first start's skin:\n" << user.Output();
  EXPECT_NE(ReadFile(settings).find("gdi\\\\black.xml"), std::string::npos) << ReadFile(settings);
  // A file of the installation's own folders that the build does not
  // have: the next layout does not keep it. A file of the user's folder
  // stays.
  WriteFile(fx / "scr" / "Stale.zsx", "old");
  WriteFile(fx / "usr" / "note.txt", "mine");

  ASSERT_NO_FATAL_FAILURE(user.NextRun(false));
  ASSERT_TRUE(user.Settle());
  user.Picture("next_run_black");
  EXPECT_FALSE(fs::exists(fx / "scr" / "Stale.zsx")) << "the installation's files come from the build";
  EXPECT_TRUE(fs::exists(fx / "scr" / "FXMain.zsx"));
  EXPECT_EQ(ReadFile(fx / "usr" / "note.txt"), "mine");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  EXPECT_TRUE(RanIn(user, "gdi\\black.xml")) << "the next run starts in the black skin:\n" << user.Output();
  EXPECT_FALSE(RanIn(user, "gdi\\standard.xml")) << user.Output();

  ASSERT_NO_FATAL_FAILURE(user.NextRun(true));
  EXPECT_EQ(user.Log().find("gdi\\black.xml"), std::string::npos) << "nor the last runs' log";
  ASSERT_TRUE(user.Settle());
  user.Picture("fresh_run_standard");
  EXPECT_FALSE(fs::exists(fx / "usr" / "note.txt")) << "no file of the user's";
  EXPECT_EQ(ReadFile(settings).find("black"), std::string::npos) << ReadFile(settings);
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  EXPECT_TRUE(RanIn(user, "gdi\\standard.xml")) << "a fresh run starts in the standard skin:\n" << user.Output();
  EXPECT_FALSE(RanIn(user, "gdi\\black.xml")) << user.Output();
}

// The window mode chosen is the mode of the next start, with the
// installation laid out again as each run does: after a run left in
// single-window mode, a screen opened in
// the next is a window of its own beside the main window's bar, not one
// hidden inside the main window brought back at the bar's small size.
TEST_P(FxUserPath, TheNextRunKeepsTheSingleWindowMode) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("nextrun_single_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());

  // The next run as scripts/run makes it: the installation laid out again.
  ASSERT_NO_FATAL_FAILURE(user.NextRun(false));
  ASSERT_TRUE(user.Settle());
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 2, "executions"));
  const uintptr_t screen = user.Opened(before, "約定照会", "RECV 8363 ", "next_run_single_window");
  ASSERT_NE(screen, 0u);
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(screen)));
  EXPECT_EQ(user.TopWindows("AfxWnd").count(screen), 1u);
  // A screen inside the main window is listed with the mark "mdi".
  std::string listing = ReadFile(fs::path(platform::WinRuntimeFolder()) / ("w" + std::to_string(screen)));
  EXPECT_EQ(listing.find("\nmdi"), std::string::npos) << "the screen sits inside the main window";
  if (display.xscreen) {
    const qntest::XWindows x = user.Desktop();
    const qntest::XWindows::Id main = user.MainOnDesktop(), own = user.OnDesktopTitled("約定照会");
    ASSERT_NE(main, 0u);
    ASSERT_NE(own, 0u) << "the screen is a window of the X screen";
    const qntest::XWindows::Window m = x.Describe(main), s = x.Describe(own);
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_GT(s.width, 0);
    EXPECT_GT(s.height, 0);
    const bool within = s.x >= m.x && s.y >= m.y && s.x + s.width <= m.x + m.width && s.y + s.height <= m.y + m.height;
    EXPECT_FALSE(within) << "the screen lies under the main window";
    // Back to the screens inside the main window: it grows from its bar to
    // a height that holds them.
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
    EXPECT_TRUE(user.WaitUntil([&] { return x.Describe(main).height >= 600; }))
        << "the main window kept the bar's height " << x.Describe(main).height;
    // My Menu, floating below the main window while the screens were
    // windows of their own, docks back in it: no window of its own stays.
    const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
    const auto beside = [&] {
      std::set<uintptr_t> shown = user.Shown();
      shown.erase(frame);
      shown.erase(screen);
      return shown;
    };
    EXPECT_TRUE(user.WaitUntil([&] { return beside().empty(); })) << [&] {
      std::string titles;
      for (uintptr_t w : beside()) titles += " \"" + TitleOf(w) + "\"";
      return "windows shown beside the main window:" + titles;
    }();
    ASSERT_TRUE(user.Settle());
    user.Picture("next_run_back_inside");
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
