// The FX client on a desktop with a window manager, as a user sees it: a
// message box, a modal confirmation and the automatic trading screen's
// registration dialog are the active window, above the window they belong
// to, which a click does not bring over them; a menu's column and a
// combo's list are pop-ups that the window manager neither frames nor
// lists; the main window, which draws its own caption, moves when its
// caption is dragged, maximises and restores by a double click on it, and
// comes back at its place and size at the next start. Every dialog the
// menus, the order bar and the screens open, in both window modes, comes
// over the window it was opened from and gives it back on Escape. The X
// screen's own pointer makes the drags and clicks that the window manager
// must see.
#include <tuple>
#include <utility>

#include "UserPath.h"

namespace fxuser {
namespace {

using Id = qntest::XWindows::Id;

constexpr WPARAM kEnd = 0x23, kBackspace = 0x08, kEscape = 0x1B;
// The automatic trading screen's 登録... button; the registration dialog's
// 閉じる button.
constexpr int kRegisterX = 68, kRegisterY = 349, kRegisterCloseX = 307, kRegisterCloseY = 141;
// The print preview's print and page set-up buttons.
constexpr int kPreviewPrintX = 512, kPreviewPageX = 418, kPreviewButtonsY = 494;
// In the multi-chart screen: the tab list's button, and the period and
// compared pairs buttons of the selected tab's page.
constexpr int kTabListX = 212, kPagePeriodButtonX = 336, kPageCompareButtonX = 404, kPageButtonsY = 83;
// A point of the main window's caption away from its title and buttons,
// and the caption's maximise button from the window's right edge.
constexpr int kCaptionX = 600, kCaptionY = 12, kMaximiseFromRight = 38;

std::string Place(const qntest::XWindows::Window& w) {
  return std::to_string(w.width) + "x" + std::to_string(w.height) + "+" + std::to_string(w.x) + "+" +
         std::to_string(w.y);
}

// The executions list opened from the menu, then single-window mode
// chosen: the main window and the list as the window manager has them.
void OpenTheExecutionsInSingleWindowMode(FxSession& user, Id& main, Id& list) {
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 2, "executions"));
  ASSERT_NE(user.Opened(before, "約定照会", "RECV 8363 ", "executions"), 0u);
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  main = user.MainOnDesktop();
  list = user.OnDesktopTitled("約定照会");
  ASSERT_NE(main, 0u);
  ASSERT_NE(list, 0u) << "the screen is a window of its own";
}


// What the sweep asks of a dialog over the window it belongs to.
struct Dialog {
  const char* title;  // UTF-8, as the window manager has it
  bool ownCaption = true;  // the program draws its caption, as the main window's; else the window manager's
};

// A point of the window `owner` that the window `over` leaves uncovered,
// away from the owner's edges; false when it covers all of them.
bool Uncovered(const qntest::XWindows::Window& owner, const qntest::XWindows::Window& over, int* x, int* y) {
  const int left = over.x - over.frame[0], top = over.y - over.frame[2];
  const int right = over.x + over.width + over.frame[1], bottom = over.y + over.height + over.frame[3];
  const int points[][2] = {{owner.width / 2, 12},         {24, owner.height / 2},
                           {owner.width - 24, owner.height / 2}, {owner.width / 2, owner.height - 12},
                           {24, 12},                      {owner.width - 120, 12}};
  for (const auto& p : points) {
    const int px = owner.x + p[0], py = owner.y + p[1];
    if (px < left || px >= right || py < top || py >= bottom) {
      *x = px;
      *y = py;
      return true;
    }
  }
  return false;
}

// Under the window manager, a dialog that came over the X window `owner`
// (not among the windows `shown` before it): the active window above its
// owner and transient for it (ExpectActiveAbove), framed as a dialog
// without minimise or maximise; it stays active above its owner when the
// owner is clicked where the dialog leaves it uncovered, the program
// opening nothing for the click (a modal dialog). Pictured; Escape typed
// on the keyboard closes it and its owner is the active window again.
void ExpectADialogOver(FxSession& user, Id owner, const std::vector<Id>& shown, const Dialog& dialog,
                       const std::string& step) {
  const qntest::XWindows x = user.Desktop();
  const Id came = user.ExpectActiveAbove(owner, shown, step, dialog.title);
  ASSERT_NE(came, 0u) << step;
  const qntest::XWindows::Window d = x.Describe(came);
  EXPECT_EQ(d.DialogFrameFault(dialog.ownCaption), "")
      << step << ": \"" << d.title << "\" framed " << d.frame[0] << "," << d.frame[1] << "," << d.frame[2] << ","
      << d.frame[3] << ", types " << ::testing::PrintToString(d.types) << ", actions "
      << ::testing::PrintToString(d.actions);
  user.Picture(step);
  int clickX = 0, clickY = 0;
  if (Uncovered(x.Describe(owner), d, &clickX, &clickY)) {
    const std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(clickX), std::to_string(clickY), "click", "1"}));
    ASSERT_TRUE(user.Settle());
    EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == came; }))
        << step << ": the click on the owner took the activation; active: \"" << x.Describe(x.Active()).title << "\"";
    EXPECT_TRUE(x.Above(came, owner)) << step << ": the click on the owner brought it over the dialog";
    EXPECT_EQ(user.Shown(), before) << step << ": the owner under the dialog took the click";
    user.Picture(step + "_owner_clicked");
  }
  ASSERT_TRUE(user.Pointer({"key", "--clearmodifiers", "Escape"}));
  EXPECT_TRUE(user.WaitUntil([&] { return !x.Describe(came).viewable; })) << step << ": Escape did not close it";
  EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == owner; }))
      << step << ": its owner is not active again; active: \"" << x.Describe(x.Active()).title << "\"";
  ASSERT_TRUE(user.Settle());
}

// A drop-down that the click at (x, y) of `window` opened: a pop-up to the
// window manager, pictured; the click at (pickX, pickY) of it closes it.
void ExpectADropDown(FxSession& user, uintptr_t window, int x, int y, int pickX, int pickY, const std::string& step,
                     const char* only = nullptr) {
  const std::vector<Id> shown = user.ShownOnDesktop();
  const std::set<uintptr_t> before = user.Shown(only);
  ASSERT_TRUE(user.Click(window, x, y));
  const uintptr_t list = user.NewWindow(before, only);
  ASSERT_NE(list, 0u) << step << ": nothing dropped down";
  ASSERT_TRUE(user.Settle());
  user.ExpectPopups(shown, step);
  user.Picture(step);
  ASSERT_TRUE(user.Click(list, pickX, pickY));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(list)); }))
      << step << ": the pick did not close it";
  ASSERT_TRUE(user.Settle());
}

}  // namespace

TEST_P(FxDesktopUserPath, DialogsComeAboveTheirOwnerPopUpsAreUnframedAndTheMainWindowMovesByItsCaption) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_windows", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  qntest::XWindows x = user.Desktop();
  Id main = user.MainOnDesktop();
  ASSERT_NE(main, 0u) << "the main window on the X screen";
  EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == main; })) << "the main window is active after the login";
  EXPECT_FALSE(x.Describe(main).Framed()) << "the main window draws its own caption";
  ASSERT_TRUE(user.Settle());
  user.Picture("start");

  // The caption dragged with the pointer: the window manager moves the
  // window with the pointer, from where it took the move over (the program
  // hands it the move as it takes the press, while the pointer goes on).
  const qntest::XWindows::Window start = x.Describe(main);
  const int fromX = start.x + kCaptionX, fromY = start.y + kCaptionY, byX = 100, byY = 50;
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"}));
  for (int step = 1; step <= 20; ++step)
    ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(fromX + byX * step / 20),
                              std::to_string(fromY + byY * step / 20)}));
  // A program slowed down (by the sanitizers, by a busy machine) sees the
  // pointer's motion late and hands the move over further into the drag:
  // the window then follows by less, though in the drag's direction and
  // never beyond the pointer.
  const auto followed = [&] {
    const qntest::XWindows::Window w = x.Describe(main);
    return w.x > start.x && w.x <= start.x + byX && w.y > start.y && w.y <= start.y + byY;
  };
  EXPECT_TRUE(user.WaitUntil(followed)) << "the caption's drag moved the window from " << Place(start) << " to "
                                         << Place(x.Describe(main));
  ASSERT_TRUE(user.Pointer({"mouseup", "1"}));
  ASSERT_TRUE(user.Settle());
  user.Picture("moved_by_caption");
  const qntest::XWindows::Window placed = x.Describe(main);

  // A double click on the caption maximises the window to the work area; a
  // second one restores it where it was.
  const std::vector<long> area = x.WorkArea();
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(placed.x + kCaptionX),
                            std::to_string(placed.y + kCaptionY), "click", "--repeat", "2", "1"}));
  EXPECT_TRUE(user.WaitUntil([&] {
    const qntest::XWindows::Window w = x.Describe(main);
    return w.x == area[0] && w.y == area[1] && w.width == area[2] && w.height == area[3];
  })) << "the double click did not maximise the window: " << Place(x.Describe(main));
  ASSERT_TRUE(user.Settle());
  user.Picture("maximised");
  const qntest::XWindows::Window maximised = x.Describe(main);
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(maximised.x + kCaptionX),
                            std::to_string(maximised.y + kCaptionY), "click", "--repeat", "2", "1"}));
  EXPECT_TRUE(user.WaitUntil([&] { return Place(x.Describe(main)) == Place(placed); }))
      << "the second double click did not restore the window to " << Place(placed) << ": " << Place(x.Describe(main));
  ASSERT_TRUE(user.Settle());

  // The caption's maximise button maximises and restores it as well.
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(placed.x + placed.width - kMaximiseFromRight),
                            std::to_string(placed.y + kCaptionY), "click", "1"}));
  EXPECT_TRUE(user.WaitUntil([&] { return x.Describe(main).width == area[2]; }))
      << "the maximise button: " << Place(x.Describe(main));
  ASSERT_TRUE(user.Settle());
  user.Picture("maximised_by_button");
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(area[0] + area[2] - kMaximiseFromRight),
                            std::to_string(area[1] + kCaptionY), "click", "1"}));
  EXPECT_TRUE(user.WaitUntil([&] { return Place(x.Describe(main)) == Place(placed); }))
      << "the restore button: " << Place(x.Describe(main));
  ASSERT_TRUE(user.Settle());

  // Closed and started again, the main window comes back where the user
  // left it, at its size.
  ASSERT_NO_FATAL_FAILURE(user.Quit());
  ASSERT_NO_FATAL_FAILURE(user.Restart());
  x = user.Desktop();  // the program's new X screen
  main = user.MainOnDesktop();
  ASSERT_NE(main, 0u);
  const Id again = main;
  EXPECT_TRUE(user.WaitUntil([&] { return Place(x.Describe(again)) == Place(placed); }))
      << "started again, the main window is at " << Place(x.Describe(again)) << ", not at " << Place(placed);
  ASSERT_TRUE(user.Settle());
  user.Picture("started_again");
  frame = reinterpret_cast<uintptr_t>(user.Frame());

  // The 注文 menu's column: a pop-up; Escape closes it and the main window
  // has the keys again.
  std::vector<Id> shown = user.ShownOnDesktop();
  std::set<uintptr_t> before = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Click(frame, kMenuOrder, kMenuBarY));
  const uintptr_t column = user.NewWindow(before, "THPopWnd");
  ASSERT_NE(column, 0u) << "the menu's column";
  ASSERT_TRUE(user.Settle());
  user.ExpectPopups(shown, "menu");
  user.Picture("menu");
  ASSERT_TRUE(user.Key(column, kEscape));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(column)); }))
      << "Escape closes the menu";
  EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == main; })) << "the main window is active again";

  // The new order screen, and the list its pair field drops: a pop-up.
  before = user.Shown();
  ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
  const uintptr_t order = user.Opened(before, "新規注文", "RECV 2704 ", "new_order");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Settle(order));
  shown = user.ShownOnDesktop();
  before = user.Shown();
  ASSERT_TRUE(user.Click(order, kPairFieldX, kPairFieldY));
  const uintptr_t pairs = user.NewWindow(before, nullptr);
  ASSERT_NE(pairs, 0u) << "the pair field drops its list";
  ASSERT_TRUE(user.Settle(order));
  user.ExpectPopups(shown, "pair_list");
  user.Picture("pair_list");
  ASSERT_TRUE(user.Click(pairs, kPairRowX, PairRowY(1)));
  EXPECT_TRUE(user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(pairs)); }));
  ASSERT_NE(user.server().WaitFor("RECV 2704 "), "");
  ASSERT_TRUE(user.Settle(order));

  // No quantity: the order button's error box is the active window, above
  // the main window (AnswerBox checks it).
  ASSERT_TRUE(user.Click(order, kQuantityX, kQuantityY));
  ASSERT_TRUE(user.Key(order, kEnd));
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(user.Key(order, kBackspace));
  before = user.Shown();
  ASSERT_TRUE(user.Click(order, kConfirmX, kConfirmY));
  EXPECT_NE(user.AnswerBox(before, "エラー", "quantity_error"), "");
  ASSERT_TRUE(user.Settle(order));

  // A quantity and a price: the modal confirmation is active above the
  // main window, and stays above it when the user clicks the main window,
  // which takes no click meanwhile (its menu does not open).
  ASSERT_TRUE(user.Click(order, kQuantityX, kQuantityY));
  ASSERT_TRUE(user.Type(order, "1"));
  ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
  ASSERT_TRUE(user.Type(order, "150.00"));
  shown = user.ShownOnDesktop();
  const uintptr_t confirm = user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", "confirmation");
  ASSERT_NE(confirm, 0u);
  const Id confirmOnScreen = user.ExpectActiveAbove(main, shown, "confirmation", "注文確認");
  ASSERT_NE(confirmOnScreen, 0u);
  const qntest::XWindows::Window mainNow = x.Describe(main);
  before = user.Shown();
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(mainNow.x + kMenuInfo),
                            std::to_string(mainNow.y + kMenuBarY), "click", "1"}));
  ASSERT_TRUE(user.Settle(confirm) && user.Settle());
  EXPECT_TRUE(x.Above(confirmOnScreen, main)) << "the click on the main window brought it over the confirmation";
  EXPECT_EQ(user.Shown(), before) << "the main window under the modal confirmation took the click";
  user.Picture("confirmation_after_click_on_owner");
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order";
  EXPECT_EQ(user.AnswerBox(before, "新規注文完了", "order_done"), "注文を受け付けました。");
  ASSERT_TRUE(user.Close(order, "new_order"));

  // The automatic trading screen's registration dialog: active, above the
  // window it belongs to.
  const uintptr_t launcher = OpenTheLauncher(user, "launcher");
  ASSERT_NE(launcher, 0u);
  const uintptr_t trading = OpenTheTradingScreenFrom(user, launcher, "trading");
  ASSERT_NE(trading, 0u);
  ASSERT_TRUE(user.Settle(trading));
  shown = user.ShownOnDesktop();
  before = user.Shown();
  ASSERT_TRUE(user.Click(trading, kRegisterX, kRegisterY));
  const uintptr_t registration = user.NewWindow(before, "AfxWnd", "ストラテジー登録");
  ASSERT_NE(registration, 0u) << "the registration dialog";
  ASSERT_TRUE(user.Settle(registration));
  EXPECT_NE(user.ExpectActiveAbove(0, shown, "registration", "ストラテジー登録"), 0u);
  user.Picture("registration");
  ASSERT_TRUE(user.ClickCloses(registration, kRegisterCloseX, kRegisterCloseY, "registration"));
  ASSERT_TRUE(user.Close(trading, "trading"));
  ASSERT_TRUE(user.Close(launcher, "launcher"));

  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// In single-window mode a screen is a window of its own: a click on the
// main window makes the main window the active one and leaves it so (the
// screen that was active before does not take the activation back, to and
// fro, as it did while the main window handed its focus to the screen it
// had held inside).
TEST_P(FxDesktopUserPath, AClickOnTheMainWindowKeepsItActiveBesideASingleWindowScreen) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_single_window_focus", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  Id main = 0, list = 0;
  ASSERT_NO_FATAL_FAILURE(OpenTheExecutionsInSingleWindowMode(user, main, list));
  const qntest::XWindows x = user.Desktop();
  auto press = [&](Id window, int dx, int dy) {
    const qntest::XWindows::Window w = x.Describe(window);
    return user.Pointer({"mousemove", "--sync", std::to_string(w.x + dx), std::to_string(w.y + dy), "click", "1"});
  };
  // The screen's caption, then the main window's colour label.
  ASSERT_TRUE(press(list, 300, 12));
  ASSERT_TRUE(user.WaitUntil([&] { return x.Active() == list; })) << "the screen is active";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(press(main, 40, 72));
  ASSERT_TRUE(user.WaitUntil([&] { return x.Active() == main; })) << "the main window is active";
  for (int turn = 0; turn < 5; ++turn) {
    ASSERT_TRUE(user.Settle());
    EXPECT_EQ(x.Active(), main) << "turn " << turn << ": the activation went back to the screen";
  }
  user.Picture("main_active");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// In single-window mode Escape pressed in a screen of its own leaves that
// screen active and over the main window: the main window takes the keys
// only from its own menu, which Escape closes.
TEST_P(FxDesktopUserPath, EscapeInASingleWindowScreenLeavesItActive) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_single_window_escape", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  Id main = 0, list = 0;
  ASSERT_NO_FATAL_FAILURE(OpenTheExecutionsInSingleWindowMode(user, main, list));
  const qntest::XWindows x = user.Desktop();
  // The list's rows, then Escape from the keyboard.
  const qntest::XWindows::Window w = x.Describe(list);
  ASSERT_TRUE(user.Pointer({"mousemove", "--sync", std::to_string(w.x + 200), std::to_string(w.y + 120), "click", "1"}));
  ASSERT_TRUE(user.WaitUntil([&] { return x.Active() == list; })) << "the screen is active";
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Pointer({"key", "Escape"}));
  for (int turn = 0; turn < 5; ++turn) {
    ASSERT_TRUE(user.Settle());
    EXPECT_EQ(x.Active(), list) << "turn " << turn << ": Escape gave the main window the activation";
    EXPECT_TRUE(x.Above(list, main)) << "turn " << turn << ": the main window came over the screen";
  }
  user.Picture("escape_in_list");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// In single-window mode My Menu floats in a box of its own whose caption
// has no buttons: the window manager takes the box for a toolbar and
// offers neither minimise nor maximise for it (openbox still draws a close
// box there, which closes nothing).
TEST_P(FxDesktopUserPath, MyMenusFloatingBoxOffersNoMinimiseOrMaximise) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_floating_box", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_NE(user.NewWindow(before, nullptr), 0u) << "My Menu floats in a window of its own";
  const qntest::XWindows x = user.Desktop();
  const Id box = user.OnDesktopTitled("マイメニュー");
  ASSERT_NE(box, 0u) << "My Menu floats in a box of its own";
  qntest::XWindows::Window w;
  ASSERT_TRUE(user.WaitUntil([&] {
    w = x.Describe(box);
    return w.viewable && !w.actions.empty();
  })) << "the window manager took the box";
  EXPECT_TRUE(w.Has(w.types, "TOOLBAR")) << ::testing::PrintToString(w.types);
  EXPECT_FALSE(w.Has(w.actions, "MINIMIZE")) << ::testing::PrintToString(w.actions);
  EXPECT_FALSE(w.Has(w.actions, "MAXIMIZE_HORZ") || w.Has(w.actions, "MAXIMIZE_VERT"))
      << ::testing::PrintToString(w.actions);
  EXPECT_TRUE(w.Has(w.actions, "MOVE")) << "the box still moves by its caption";
  user.Picture("floating_box");
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// My Menu's floating box comes back at the next starts as it first
// floated: framed as the same toolbar, with its caption, its size and its
// place under the main window.
TEST_P(FxDesktopUserPath, MyMenusFloatingBoxComesBackAsItFloatedWithItsCaption) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_floating_box_again", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  // The box as the window manager has it: whether it is a toolbar with a
  // caption, and its frame's size and place.
  const auto boxOf = [&](const std::string& step) {
    const qntest::XWindows x = user.Desktop();
    qntest::XWindows::Window w;
    EXPECT_TRUE(user.WaitUntil([&] {
      w = x.Describe(user.OnDesktopTitled("マイメニュー"));
      return w.viewable && !w.actions.empty();
    })) << step << ": the box on the X screen";
    user.Picture(step);
    return std::string(w.Has(w.types, "TOOLBAR") ? "toolbar " : "no toolbar ") +
           (w.frame[2] > 0 ? "with caption " : "without caption ") + w.FrameGeometry();
  };
  const std::string floated = boxOf("box_floated");
  EXPECT_EQ(floated.rfind("toolbar with caption ", 0), 0u) << floated;
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_NO_FATAL_FAILURE(user.Quit());
    ASSERT_NO_FATAL_FAILURE(user.Restart());
    ASSERT_TRUE(user.Settle());
    EXPECT_EQ(boxOf("box_start_" + std::to_string(start)), floated) << "at the next start";
  }
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A screen the program places before it first shows it goes where it
// stood: the OTC rates board, a window of its own in single-window mode,
// moved aside by the user and closed, opens again at that place and size
// on the desktop in the same run and at each start after it.
TEST_P(FxDesktopUserPath, AScreenMovedAsideOpensAgainWhereItStood) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool to move a screen aside";
  FxSession user("desktop_screen_place", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 otc"}));
  ASSERT_TRUE(user.Click(reinterpret_cast<uintptr_t>(user.Frame()), kSdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  const auto open = [&](const std::string& step) {
    const std::set<uintptr_t> before = user.Shown();
    if (!user.ChooseFromMenu(kMenuInfo, 1, step)) return uintptr_t{0};
    const uintptr_t board = user.Opened(before, "レートパネル", "RECV 2809 ", step);
    return board && user.Settle(board) ? board : uintptr_t{0};
  };
  // The board's place and size on the desktop, its frame's when the window
  // manager framed it.
  const auto placeOf = [&](const std::string& step) {
    const qntest::XWindows x = user.Desktop();
    qntest::XWindows::Window w;
    EXPECT_TRUE(user.WaitUntil([&] {
      w = x.Describe(user.OnDesktopTitled("レートパネル"));
      return w.viewable;
    })) << step << ": the board on the X screen";
    user.Picture(step);
    return w.FrameGeometry();
  };
  uintptr_t board = open("board");
  ASSERT_NE(board, 0u);
  ASSERT_TRUE(user.MoveAside("レートパネル", 300, 320, "board_aside"));
  const std::string stood = placeOf("board_aside");
  ASSERT_TRUE(user.Close(board, "board_aside"));
  board = open("board_again");
  ASSERT_NE(board, 0u);
  EXPECT_EQ(placeOf("board_again"), stood) << "opened again in the same run";
  ASSERT_TRUE(user.Close(board, "board_again"));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_NO_FATAL_FAILURE(user.Quit());
    ASSERT_NO_FATAL_FAILURE(user.Restart());
    ASSERT_TRUE(user.Settle());
    const std::string step = "board_start_" + std::to_string(start);
    board = open(step);
    ASSERT_NE(board, 0u);
    EXPECT_EQ(placeOf(step), stood) << "opened at the next start";
    ASSERT_TRUE(user.Close(board, step));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The box that tells an order was taken is the active window and takes
// the keys whatever click came just before it: a double click on the
// confirmation's 注文, whose second click lands on the main window once
// the confirmation has gone, and a click on the main window while the box
// shows. Enter pressed on the keyboard closes it, as its OK does.
TEST_P(FxDesktopUserPath, TheOrderTakenBoxTakesEnterAfterADoubleClickOnTheOrderButton) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_order_double_click", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const qntest::XWindows x = user.Desktop();
  const Id main = user.MainOnDesktop();
  ASSERT_NE(main, 0u);
  const auto at = [&](Id window, int dx, int dy) {
    const qntest::XWindows::Window w = x.Describe(window);
    return std::vector<std::string>{"mousemove", "--sync", std::to_string(w.x + dx), std::to_string(w.y + dy)};
  };
  const auto with = [](std::vector<std::string> words, std::initializer_list<const char*> more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  for (const bool doubleClick : {true, false}) {
    const std::string step = doubleClick ? "double_click" : "click_on_main";
    SCOPED_TRACE(step);
    uintptr_t order = 0, confirm = 0;
    ASSERT_NO_FATAL_FAILURE(ConfirmALimitOrder(user, "150.00", &order, &confirm));
    const Id confirmOnScreen = user.ExpectActiveAbove(main, {}, step + "_confirmation", "注文確認");
    ASSERT_NE(confirmOnScreen, 0u);
    const size_t logged = user.Log().size();
    const std::set<uintptr_t> before = user.Shown();
    if (doubleClick) {
      ASSERT_TRUE(user.Pointer(with(at(confirmOnScreen, kOrderX, kOrderY), {"click", "--repeat", "2", "--delay", "120", "1"})));
    } else {
      ASSERT_TRUE(user.Pointer(with(at(confirmOnScreen, kOrderX, kOrderY), {"click", "1"})));
      ASSERT_NE(user.NewWindow(before, "AfxWnd"), 0u) << "the box";
      ASSERT_TRUE(user.Settle());
      ASSERT_TRUE(user.Pointer(with(at(main, kMenuInfo, kMenuBarY), {"click", "1"})));
    }
    ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order";
    const uintptr_t box = user.NewWindow(before, "AfxWnd");
    ASSERT_NE(box, 0u) << "the box";
    ASSERT_TRUE(user.Settle());
    EXPECT_NE(user.ExpectActiveAbove(main, {confirmOnScreen}, step + "_box", TitleOf(box)), 0u);
    user.Picture(step + "_box");
    EXPECT_NE(user.Log().find(platform::Utf8ToSjis("注文を受け付けました。"), logged), std::string::npos);
    ASSERT_TRUE(user.Pointer({"key", "Return"}));
    const bool closed = user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); });
    EXPECT_TRUE(closed) << "Enter on the keyboard closes the box";
    if (!closed) {
      ASSERT_TRUE(user.Key(box, 0x0D));
      ASSERT_TRUE(user.WaitUntil([&] { return !IsWindow(reinterpret_cast<HWND>(box)); }));
    }
    ASSERT_TRUE(user.Settle());
    ASSERT_TRUE(user.Close(order, "new_order"));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Under the window manager, in the main window's mode (the screens inside
// it) and in single-window mode (each screen a window of its own): the
// dialogs and boxes the menus, the order bar and the screens open, each
// over the window it was opened from, which it belongs to (ExpectADialogOver):
// the new order screen's error box and its order confirmation, the print
// preview of the active screen with its print and page set-up dialogs,
// the file dialog that saves the settings, the multi-chart screen's list
// of saved charts with the dialog naming a new one over it, and its period
// and compared pairs dialogs. The drop-downs of the new order screen's
// pair field, of the executions list's calendar, of the print preview's
// options and of the multi-chart screen's tabs are pop-ups; a settings
// screen opened from the tool menu in single-window mode is the active
// window above the main window.
TEST_P(FxDesktopUserPath, EveryDialogComesOverItsOwnerInBothWindowModesAndEscapeGivesItBack) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("desktop_every_dialog", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const qntest::XWindows x = user.Desktop();
  const Id main = user.MainOnDesktop();
  ASSERT_NE(main, 0u);
  for (const bool single : {false, true}) {
    const std::string mode = single ? "single_" : "inside_";
    SCOPED_TRACE(mode);
    if (single) {
      ASSERT_TRUE(user.Click(frame, kSdiX, kFrameModeY));
      ASSERT_TRUE(user.Settle());
    }
    // The X window a screen titled `title` lies in: its own in
    // single-window mode, the main window's otherwise.
    const auto holder = [&](const char* title) { return single ? user.OnDesktopTitled(title) : main; };

    // The new order screen: its pair list, its error box, its confirmation.
    std::set<uintptr_t> before = user.Shown();
    ASSERT_TRUE(user.Click(frame, kBarNewOrderX, kBarNewOrderY));
    const uintptr_t order = user.Opened(before, "新規注文", "RECV 2704 ", mode + "new_order");
    ASSERT_NE(order, 0u);
    ASSERT_TRUE(user.Settle(order));
    const Id orderOn = holder("新規注文");
    ASSERT_NE(orderOn, 0u);
    ASSERT_TRUE(user.WaitUntil([&] { return x.Active() == orderOn; })) << "the new order screen's window is active";
    ASSERT_NO_FATAL_FAILURE(
        ExpectADropDown(user, order, kPairFieldX, kPairFieldY, kPairRowX, PairRowY(1), mode + "pair_list"));
    ASSERT_NE(user.server().WaitFor("RECV 2704 "), "");
    ASSERT_TRUE(user.Settle(order));
    ASSERT_TRUE(user.Click(order, kQuantityX, kQuantityY));
    ASSERT_TRUE(user.Key(order, kEnd));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(user.Key(order, kBackspace));
    std::vector<Id> shown = user.ShownOnDesktop();
    ASSERT_TRUE(user.Click(order, kConfirmX, kConfirmY));
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, orderOn, shown, {"エラー"}, mode + "quantity_error"));
    ASSERT_TRUE(user.Click(order, kQuantityX, kQuantityY));
    ASSERT_TRUE(user.Type(order, "1"));
    ASSERT_TRUE(user.Click(order, kPriceX, kPriceY));
    ASSERT_TRUE(user.Type(order, "150.00"));
    shown = user.ShownOnDesktop();
    ASSERT_NE(user.ClickOpens(order, kConfirmX, kConfirmY, "RECV 8161 ", "注文確認", mode + "confirmation_opened"), 0u);
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, orderOn, shown, {"注文確認"}, mode + "confirmation"));
    ASSERT_TRUE(user.Close(order, mode + "new_order"));

    // The executions list: its calendar, then the print preview of it, the
    // active screen, and the preview's options.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuInquiry, 2, mode + "executions"));
    const uintptr_t list = user.Opened(before, "約定照会", "RECV 8363 ", mode + "executions");
    ASSERT_NE(list, 0u);
    ASSERT_TRUE(user.Settle(list));
    ASSERT_TRUE(user.Click(list, kDatesPeriodBoxX, kDatesPeriodY));
    ASSERT_NO_FATAL_FAILURE(ExpectADropDown(user, list, kDatesLastDayButtonX, kDatesPeriodY, kDatesMidMonthX, kDatesMidMonthY,
                                            mode + "calendar"));
    shown = user.ShownOnDesktop();
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 4, mode + "print"));
    const uintptr_t preview = user.Opened(before, "印刷プレビュー", nullptr, mode + "print_preview");
    ASSERT_NE(preview, 0u);
    ASSERT_TRUE(user.Settle(preview));
    ASSERT_NO_FATAL_FAILURE(ExpectADropDown(user, preview, kPrintOptionX, kPrintOptionY, kPrintOptionItemX,
                                            kSecondOptionY, mode + "print_options", "ListBox"));
    // Its print and page set-up dialogs, over it.
    const Id previewOn = user.OnDesktopTitled("印刷プレビュー");
    for (const auto& [button, step] : {std::pair{kPreviewPrintX, "print_dialog"}, std::pair{kPreviewPageX, "page_setup"}}) {
      const std::vector<Id> beside = user.ShownOnDesktop();
      ASSERT_TRUE(user.Click(preview, button, kPreviewButtonsY));
      ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, previewOn, beside, {"", false}, mode + step));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, main, shown, {"印刷プレビュー"}, mode + "print_preview"));
    ASSERT_TRUE(user.Close(list, mode + "executions"));

    // The file dialog that saves the settings.
    shown = user.ShownOnDesktop();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuFile, 2, mode + "export"));
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, main, shown, {"設定ファイルを保存", false}, mode + "export"));

    // The multi-chart screen's list of saved charts, and the dialog that
    // names a new one over it.
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuChart, 1, mode + "multichart"));
    const uintptr_t multi = user.Opened(before, "マルチチャート", nullptr, mode + "multichart");
    ASSERT_NE(multi, 0u);
    ASSERT_TRUE(user.Click(multi, kToolRowEmptyX, kToolRowY));
    ASSERT_TRUE(user.Settle(multi));
    const Id multiOn = holder("マルチチャート");
    shown = user.ShownOnDesktop();
    before = user.Shown();
    ASSERT_TRUE(user.Click(multi, kChartSaveX, kChartToolY));
    const uintptr_t saves = user.Opened(before, "チャートの保存", nullptr, mode + "chart_save_list");
    ASSERT_NE(saves, 0u);
    const Id savesOn = user.ExpectActiveAbove(multiOn, shown, mode + "chart_save_list", "チャートの保存");
    ASSERT_NE(savesOn, 0u);
    shown = user.ShownOnDesktop();
    ASSERT_TRUE(user.Click(saves, kListNewX, kListButtonY));
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, savesOn, shown, {"名前を付けて保存"}, mode + "chart_new_name"));
    ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, multiOn, {}, {"チャートの保存"}, mode + "chart_save_list"));
    // The chart's period and compared pairs dialogs; the list of its tabs,
    // a pop-up.
    for (const auto& [button, title, step] : {std::tuple{kPagePeriodButtonX, "期間設定", "chart_period"},
                                              std::tuple{kPageCompareButtonX, "比較設定", "chart_compare"}}) {
      shown = user.ShownOnDesktop();
      ASSERT_TRUE(user.Click(multi, button, kPageButtonsY));
      ASSERT_NO_FATAL_FAILURE(ExpectADialogOver(user, multiOn, shown, {title}, mode + step));
    }
    ASSERT_TRUE(user.Click(multi, kNewTabX, kToolRowY));  // a single tab lists nothing
    ASSERT_TRUE(user.Settle(multi));
    ASSERT_NO_FATAL_FAILURE(
        ExpectADropDown(user, multi, kTabListX, kToolRowY, kPopupItemX, PopupItemY(0), mode + "tab_list"));
    ASSERT_TRUE(user.Close(multi, mode + "multichart"));

    // The settings screen, a window of its own in single-window mode.
    shown = user.ShownOnDesktop();
    before = user.Shown();
    ASSERT_TRUE(user.ChooseFromMenu(kMenuTool, 1, mode + "settings"));
    const uintptr_t settings = user.Opened(before, "環境設定", nullptr, mode + "settings");
    ASSERT_NE(settings, 0u);
    if (single) {
      const Id settingsOn = user.OnDesktopTitled("環境設定");
      EXPECT_TRUE(user.WaitUntil([&] { return x.Active() == settingsOn; }))
          << "the settings screen is not active; active: \"" << x.Describe(x.Active()).title << "\"";
      EXPECT_TRUE(x.Above(settingsOn, main)) << "the settings screen lies under the main window";
      user.Picture(mode + "settings_on_desktop");
    }
    ASSERT_TRUE(user.Close(settings, mode + "settings"));
  }
  ASSERT_TRUE(user.Click(frame, kMdiX, kFrameModeY));
  ASSERT_TRUE(user.Settle());
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
