// My Menu, the FX client's bar of the user's own screen buttons, as a
// user fills and empties it.
#include "UserPath.h"

namespace fxuser {
namespace {

// My Menu in the main window's left dock place: its add command and the
// first button of the shown group.
constexpr int kMyMenuAddX = 22, kMyMenuAddY = 220, kMyMenuFirstX = 50, kMyMenuFirstY = 286;
// The My Menu handle at the right end of the rate list's and the order
// list's captions.
constexpr int kRatesMyMenuHandleX = 864, kOrdersMyMenuHandleX = 760, kRatesMyMenuHandleY = 12;
// The handle of the notice screens' captions (screens 760 wide).
constexpr int kNoticesMyMenuHandleX = 746;
// My Menu floating in its own window (single-window mode): the first
// button's place in the panel, the buttons' pitch and the trash can, in
// its client area.
constexpr int kFloatingPanelX = 50, kFloatingPanelY = 115, kFloatingButtonPitch = 28;
constexpr int kFloatingTrashX = 75, kFloatingTrashY = 50;
// Where a screen opened over the floating bar is moved aside to (the X
// screen's point of its top left corner): right of the bar and below the
// main window, the whole list on the screen.
constexpr int kAsideX = 200, kAsideY = 450;

// My Menu floating in a window of its own once the window-mode switch
// chose single-window mode; 0 when no such window came.
uintptr_t FloatMyMenu(FxSession& user) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY) || !user.Settle()) return 0;
  return user.NewWindow(before, nullptr);
}

// The screen a menu item opens (its title and request) moved aside, as it
// opens over the floating bar, and the My Menu handle of its caption (at
// `handleX`) dragged onto the bar's panel at `dropY`; the screen is closed
// again.
bool DragIntoMyMenu(FxSession& user, uintptr_t bar, int menu, int row, const char* title, const char* request,
                    int handleX, int dropY, const std::string& step) {
  const std::set<uintptr_t> before = user.Shown();
  if (!user.ChooseFromMenu(menu, row, step)) return false;
  const uintptr_t screen = user.Opened(before, title, request, step);
  if (screen == 0 || !user.MoveAside(title, kAsideX, kAsideY, step + "_aside")) return false;
  user.Picture(step + "_aside");
  if (!user.Drag(screen, handleX, kRatesMyMenuHandleY, bar, kFloatingPanelX, dropY) || !user.Settle()) return false;
  user.Picture(step + "_dragged");
  return user.Close(screen, step);
}

// A click on the floating bar's first button opens its screen (its title
// and request), which is closed again.
bool FirstButtonOpens(FxSession& user, uintptr_t bar, const char* title, const char* request, const std::string& step) {
  const std::set<uintptr_t> shown = user.Shown();
  if (!user.Click(bar, kFloatingPanelX, kFloatingPanelY)) return false;
  const uintptr_t screen = user.Opened(shown, title, request, step);
  return screen != 0 && user.Close(screen, step);
}

// The rate list opened from the menu and added, as the active screen, to
// My Menu's shown group by the bar's add command; the rate list's window,
// 0 when it did not open. `step` names the pictures.
uintptr_t AddRateListToMyMenu(FxSession& user, const std::string& step) {
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const std::set<uintptr_t> before = user.Shown();
  if (!user.ChooseFromMenu(kMenuInfo, 0, "rate_list")) return 0;
  const uintptr_t rates = user.Opened(before, "レート一覧", "RECV 2720 ", "rate_list");
  if (rates == 0 || !user.Click(frame, kMyMenuAddX, kMyMenuAddY) || !user.Settle()) return 0;
  user.Picture(step);
  return rates;
}

}  // namespace

// My Menu on the main window's left: the rate list, the active screen,
// added to the shown group by the bar's add command becomes a button with
// its icon, which opens the rate list again once it was closed; the bar
// keeps the button in the user's configuration when the program ends.
TEST_P(FxUserPath, MyMenuAddsTheActiveScreenAndOpensIt) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("mymenu_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  user.Picture("mymenu_start");
  const uintptr_t rates = AddRateListToMyMenu(user, "mymenu_added");
  ASSERT_NE(rates, 0u);
  ASSERT_TRUE(user.Close(rates, "rate_list"));
  user.Picture("mymenu_button");
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kMyMenuFirstX, kMyMenuFirstY));
  const uintptr_t again = user.Opened(before, "レート一覧", "RECV 2720 ", "mymenu_rate_list");
  ASSERT_NE(again, 0u);
  ASSERT_TRUE(user.Close(again, "mymenu_rate_list"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
  EXPECT_NE(kept.find("GP01_00_FILE"), std::string::npos) << "the button's keys are kept";
  EXPECT_NE(kept.find("FXF4120.zsx"), std::string::npos);
}

// A button added to My Menu is in the user's configuration file soon after,
// without the program ending: a kill -9 then loses nothing of it.
TEST_P(FxUserPath, MyMenuKeepsAnAddedButtonThroughAKill) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("mymenu_kill_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_NE(AddRateListToMyMenu(user, "mymenu_kill_added"), 0u);
  const fs::path settings = user.Installation() / "usr" / "usrcfg.cfg";
  const bool kept = FxSession::WaitUntil([&] { return ReadFile(settings).find("FXF4120.zsx") != std::string::npos; });
  ASSERT_NO_FATAL_FAILURE(user.Kill());
  ASSERT_TRUE(kept) << "the added button reached the user's configuration while the program ran";
  const std::string text = ReadFile(settings);
  EXPECT_NE(text.find("GP01_00_FILE"), std::string::npos) << text;
  EXPECT_NE(text.find("FXF4120.zsx"), std::string::npos) << text;
}

// In single-window mode My Menu floats in a window of its own below the
// main window, and the screens it takes stay open beside it. The rate
// list's caption handle dragged onto it adds the rate list (its button
// opens it again once it was closed), the order list's adds a second
// button; the second button dragged onto the first swaps them (the first
// now opens the order list); each button dragged onto the trash can goes
// (the one after it moving up), and the bar keeps no button in the user's
// configuration. The offscreen
// display runs no drags, so this runs on the X screen.
TEST_P(FxUserPath, MyMenuTakesTheScreenDraggedOntoItAndLetsTheTrashCanTakeTheButton) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the offscreen display runs no drag and drop";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  FxSession user(std::string("mymenu_drag_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const uintptr_t bar = FloatMyMenu(user);
  ASSERT_NE(bar, 0u) << "My Menu floats in a window of its own";
  user.Picture("mymenu_single_window");
  const auto firstOpens = [&](const char* title, const char* request, const std::string& step) {
    return FirstButtonOpens(user, bar, title, request, step);
  };
  ASSERT_TRUE(DragIntoMyMenu(user, bar, kMenuInfo, 0, "レート一覧", "RECV 2720 ", kRatesMyMenuHandleX, kFloatingPanelY,
                             "rate_list"));
  ASSERT_TRUE(firstOpens("レート一覧", "RECV 2720 ", "mymenu_rate_list")) << "the dragged screen's button opens it";
  // A second screen's handle adds the second button; dragged onto the
  // first, the two change places.
  ASSERT_TRUE(DragIntoMyMenu(user, bar, kMenuInquiry, 0, "注文照会", "RECV 8361 ", kOrdersMyMenuHandleX,
                             kFloatingPanelY + 2 * kFloatingButtonPitch, "order_list"));
  ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY + kFloatingButtonPitch, bar, kFloatingPanelX,
                        kFloatingPanelY));
  ASSERT_TRUE(user.Settle());
  user.Picture("mymenu_swapped");
  ASSERT_TRUE(firstOpens("注文照会", "RECV 8361 ", "mymenu_order_list")) << "the first button opens the order list";
  // The first onto the trash can: the second moves up into its place and
  // opens the rate list; then that one onto the trash can too.
  ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY, bar, kFloatingTrashX, kFloatingTrashY));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(firstOpens("レート一覧", "RECV 2720 ", "mymenu_moved_up")) << "the button left moved up into the first place";
  // The program serves one drag at a time: a drag posted while the loop of
  // the one before is still unwinding is refused, which only a slow build
  // (the sanitizers') shows, as no hand drags that fast. So a drag the
  // trash can did not take is made again, at most twice more, before the
  // panel must be empty.
  bool emptied = false;
  for (int attempt = 0; attempt < 3 && !emptied; ++attempt) {
    // A refused drag may end as a click on the button: the screen it
    // opened is closed and the drag made again.
    const auto closeWhatOpened = [&](const std::set<uintptr_t>& ahead) {
      if (user.Shown() == ahead) return true;
      const uintptr_t left = user.Opened(ahead, "レート一覧", "RECV 2720 ", "mymenu_not_trashed");
      return left != 0 && user.Close(left, "mymenu_not_trashed");
    };
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.Drag(bar, kFloatingPanelX, kFloatingPanelY, bar, kFloatingTrashX, kFloatingTrashY));
    ASSERT_TRUE(user.Settle());
    user.Picture("mymenu_trashed");
    if (user.Shown() != before) {
      ASSERT_TRUE(closeWhatOpened(before));
      continue;
    }
    ASSERT_TRUE(user.Click(bar, kFloatingPanelX, kFloatingPanelY));
    ASSERT_TRUE(user.Settle());
    emptied = user.Shown() == before;
    if (!emptied) {
      ASSERT_TRUE(closeWhatOpened(before));
    }
  }
  EXPECT_TRUE(emptied) << "no button is left to open a screen";
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
  EXPECT_EQ(kept.find("GP01_00_FILE"), std::string::npos) << "no button is kept";
}

// My Menu floating in single-window mode grows with the large font as it
// does docked: its group buttons, add and trash buttons and arrows show
// whole in its own window, and the small font gives the window its size
// back. Under a window manager the floating window is framed and placed
// by it, so this runs on the desktop too.
TEST_P(FxDesktopUserPath, MyMenuFloatingGrowsWithTheLargeFontAndComesBack) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("mymenu_float_font_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const uintptr_t bar = FloatMyMenu(user);
  ASSERT_NE(bar, 0u) << "My Menu floats in a window of its own";
  user.Picture("mymenu_float_small");
  const auto everyTextWhole = [&](const std::string& look) {
    for (uintptr_t window : {frame, bar})
      for (const std::string& cut : user.CutTexts(window)) ADD_FAILURE() << look << ": " << cut;
  };
  everyTextWhole("the small font");
  // Where the floating window stands on the X screen and how wide it is.
  const auto onScreen = [&] {
    qntest::XWindows::Window shown;
    if (display.xscreen) shown = user.Desktop().Describe(user.OnDesktopTitled("マイメニュー"));
    return shown;
  };
  // The floating window's frame (the window manager's, none without one)
  // stands right below the main window's, their left edges in line: its
  // caption covers nothing of the main window, the order bar's 新規注文
  // included.
  const auto placesOf = [&](const qntest::XWindows::Window& bar) {
    const qntest::XWindows::Window main = user.Desktop().Describe(user.MainOnDesktop());
    return ::testing::Message() << "the floating window at " << bar.x << "," << bar.y << " framed by " << bar.frame[0]
                                << "," << bar.frame[2] << "; the main window at " << main.x << "," << main.y << " "
                                << main.width << "x" << main.height << " framed by " << main.frame[0] << ","
                                << main.frame[2] << "," << main.frame[3];
  };
  const auto placedBelow = [&](const qntest::XWindows::Window& bar) {
    const qntest::XWindows::Window main = user.Desktop().Describe(user.MainOnDesktop());
    return bar.x - bar.frame[0] == main.x - main.frame[0] &&
           bar.y - bar.frame[2] == main.y + main.height + main.frame[3];
  };
  qntest::XWindows::Window small;
  if (display.xscreen) {
    // Under a window manager the frame comes once it framed the window.
    EXPECT_TRUE(user.WaitUntil([&] {
      small = onScreen();
      return (small.Framed() || !display.desktop) && placedBelow(small);
    })) << placesOf(small);
  }
  const POINT tenSmall = user.Middle(bar, "gp_10"), downSmall = user.Middle(bar, "btn_Dn");
  ASSERT_GE(tenSmall.x, 0) << "the floating window answers for its bar";
  ASSERT_TRUE(user.ClickControl(frame, "rdoFntB"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("mymenu_float_big")) << "the large font";
  everyTextWhole("the large font");
  EXPECT_GT(user.Middle(bar, "gp_10").x, tenSmall.x) << "the group buttons widened";
  // The X server takes the window's new size after the program asked.
  qntest::XWindows::Window big;
  if (display.xscreen) {
    EXPECT_TRUE(user.WaitUntil([&] { return (big = onScreen()).width > small.width; }))
        << "the window widened with its bar: " << big.width << " (window " << big.id << ") against " << small.width
        << " (window " << small.id << ")";
    EXPECT_EQ(big.x, small.x) << "and kept its place";
    EXPECT_EQ(big.y, small.y);
    EXPECT_TRUE(placedBelow(big)) << placesOf(big);
  }
  ASSERT_TRUE(user.ClickControl(frame, "rdoFntS"));
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(user.PictureOfAChange("mymenu_float_small_again")) << "the small font";
  everyTextWhole("the small font again");
  EXPECT_EQ(user.Middle(bar, "gp_10").x, tenSmall.x) << "the group buttons came back";
  EXPECT_EQ(user.Middle(bar, "btn_Dn").x, downSmall.x) << "the arrows came back";
  if (display.xscreen) {
    qntest::XWindows::Window again;
    EXPECT_TRUE(user.WaitUntil([&] { return (again = onScreen()).width == small.width; }))
        << "the window came back to its size: " << again.width << " against " << small.width;
    EXPECT_EQ(again.x, small.x);
    EXPECT_EQ(again.y, small.y);
    EXPECT_TRUE(placedBelow(again)) << placesOf(again);
  }
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Each edition's order list (the plain one, the OTC broker's, the VMOTC
// broker's, each asking its own list) carries the My Menu handle at the
// right end of its caption: dragged onto the floating bar it adds that
// edition's screen, whose button opens it again once it was closed, and
// the bar keeps the button with the edition's file in the user's
// configuration. The offscreen display runs no drags, so this runs on the
// X screen.
TEST_P(FxUserPath, EachEditionsScreenDraggedByItsCaptionHandleIsAddedToMyMenu) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the offscreen display runs no drag and drop";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  const struct {
    const char *edition, *market, *server, *site, *request, *file;
  } editions[] = {{"plain", "", nullptr, "", "RECV 8361 ", "FXF2130.zsx"},
                  {"otc", "2", "set market2 otc", "", "RECV 8603 ", "FXOTCF2130.zsx"},
                  {"vmotc", "2", "set market2 vmotc", "7", "RECV 8805 ", "FXVMT02F2130.zsx"}};
  for (const auto& e : editions) {
    SCOPED_TRACE(e.edition);
    FxSession user(std::string("mymenu_edition_") + e.edition + "_" + display.name, display.xscreen);
    std::vector<std::string> switches;
    if (e.server) switches.push_back(e.server);
    ASSERT_NO_FATAL_FAILURE(user.Start(e.market, switches, e.site));
    const uintptr_t bar = FloatMyMenu(user);
    ASSERT_NE(bar, 0u) << "My Menu floats in a window of its own";
    ASSERT_TRUE(DragIntoMyMenu(user, bar, kMenuInquiry, 0, "注文照会", e.request, kOrdersMyMenuHandleX, kFloatingPanelY,
                               "order_list"));
    ASSERT_TRUE(FirstButtonOpens(user, bar, "注文照会", e.request, "mymenu_order_list"))
        << "the dragged screen's button opens it";
    ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
    ASSERT_TRUE(user.Settle());
    ASSERT_NO_FATAL_FAILURE(user.Quit());
    const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
    EXPECT_NE(kept.find("GP01_00_FILE"), std::string::npos) << "the button's keys are kept";
    EXPECT_NE(kept.find(e.file), std::string::npos) << "the edition's own screen is kept";
  }
}

// The system notices and the market information carry the My Menu handle
// in their captions as the news does: each dragged onto the floating bar
// becomes a button of its own, which opens that screen again once it was
// closed. The offscreen display runs no drags, so this runs on the X
// screen.
TEST_P(FxUserPath, TheNoticeScreensDraggedByTheirCaptionHandlesAreAddedToMyMenu) {
  const Display display = GetParam();
  if (!display.xscreen) GTEST_SKIP() << "the offscreen display runs no drag and drop";
  // Both screens' bodies are web pages, which the web engine does not show
  // under the sanitizers: the screens never come to rest there.
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the notice screens' web bodies do not run under the sanitizers";
  if (!XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  FxSession user(std::string("mymenu_notices_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t bar = FloatMyMenu(user);
  ASSERT_NE(bar, 0u) << "My Menu floats in a window of its own";
  const struct {
    int row;
    const char *title, *step;
  } screens[] = {{kInfoSystem, "システム通知", "system_notices"}, {kInfoMarket, "マーケット情報", "market_information"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(screens[i].step);
    ASSERT_TRUE(DragIntoMyMenu(user, bar, kMenuInfo, screens[i].row, screens[i].title, nullptr, kNoticesMyMenuHandleX,
                               kFloatingPanelY + i * kFloatingButtonPitch, screens[i].step));
  }
  user.Picture("notices_in_my_menu");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(screens[i].step);
    const std::set<uintptr_t> shown = user.Shown();
    ASSERT_TRUE(user.Click(bar, kFloatingPanelX, kFloatingPanelY + i * kFloatingButtonPitch));
    const uintptr_t screen = user.Opened(shown, screens[i].title, nullptr, std::string("mymenu_") + screens[i].step);
    ASSERT_NE(screen, 0u) << "the dragged screen's button opens it";
    ASSERT_TRUE(user.Close(screen, std::string("mymenu_") + screens[i].step));
  }
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  const std::string kept = ReadFile(user.Installation() / "usr" / "usrcfg.cfg");
  EXPECT_NE(kept.find("FXF5120.zsx"), std::string::npos) << "the system notices' button is kept";
  EXPECT_NE(kept.find("FXF5140.zsx"), std::string::npos) << "the market information's button is kept";
}

}  // namespace fxuser
