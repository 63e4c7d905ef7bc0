// The FX client's print preview of the active screen, opened from the
// file menu as a user opens it.
#include "UserPath.h"

namespace fxuser {

// The file menu's print command with the rate list open: its preview
// opens on the picture of the whole main window (the multi-window mode's
// first choice), and the option list's second choice shows the rate list,
// the active screen; then the same with the news screen showing a body and
// with the chart screen, whose body view and chart draw themselves into
// the picture.
TEST_P(FxUserPath, PrintsTheActiveScreen) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("print_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  // File > 印刷 with the active screen chosen in the preview's option list;
  // the preview is closed after its picture.
  auto previewActive = [&](const std::string& step) {
    std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 4, step));
    const uintptr_t preview = user.Opened(shown, "印刷プレビュー", nullptr, step);
    ASSERT_NE(preview, 0u);
    shown = user.Shown("ListBox");
    ASSERT_TRUE(user.Click(preview, kPrintOptionX, kPrintOptionY));
    const uintptr_t options = user.NewWindow(shown, "ListBox");
    ASSERT_NE(options, 0u) << step << ": the option list drops down";
    ASSERT_TRUE(user.Click(options, kPrintOptionItemX, kSecondOptionY));
    EXPECT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(options)); })) << step << ": the list closes";
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_active_screen");
    ASSERT_TRUE(user.Close(preview, step));
  };
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, 0, "rate_list"));
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  ASSERT_NE(rates, 0u);
  ASSERT_NO_FATAL_FAILURE(previewActive("print_preview"));
  ASSERT_TRUE(user.Close(rates, "rate_list"));
  if (!qntest::kUnderSanitizers) {
    // The news screen showing a two-page body: the body view draws its page
    // into the preview's picture of the screen through its print handler.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInfo, kInfoNews, "print_news"));
    const uintptr_t news = user.Opened(before, "ニュース", "RECV 7511 ", "print_news");
    ASSERT_NE(news, 0u);
    ASSERT_TRUE(user.Query(news, kNewsQueryX, kNewsQueryY, 5110, "print_news"));
    ASSERT_TRUE(user.DoubleClick(news, kNewsRowX, kNewsFirstRowY));
    EXPECT_NE(user.server().WaitFor("RECV 5111 "), "") << "the first item's body is asked for";
    ASSERT_TRUE(user.Settle());
    user.Picture("print_news_body");
    ASSERT_NO_FATAL_FAILURE(previewActive("print_news_preview"));
    ASSERT_TRUE(user.Close(news, "print_news"));
  }
  // The chart screen: its chart draws itself into the preview's picture.
  before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 0, "print_chart"));
  const uintptr_t chart = user.Opened(before, "チャート", nullptr, "print_chart");
  ASSERT_NE(chart, 0u);
  ASSERT_NO_FATAL_FAILURE(previewActive("print_chart_preview"));
  ASSERT_TRUE(user.Close(chart, "print_chart"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
