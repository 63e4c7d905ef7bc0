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

}  // namespace fxuser
