// The main window's menus from the keyboard, as a user works them: Alt and
// a menu's letter opens its column, Right and Left go to the neighbouring
// menus, Down and Up walk the items, Enter chooses one (its screen opens)
// and Escape closes the menu; from the main window after the login and
// from a screen whose price field has the focus. Enter's release, which
// comes to the screen it opened, presses nothing there.
#include "UserPath.h"

namespace fxuser {
namespace {

// The virtual keys a user presses in the menus.
constexpr WPARAM kMenuReturn = 0x0D, kMenuAlt = 0x12, kMenuEscape = 0x1B, kMenuLeft = 0x25, kMenuUp = 0x26, kMenuRight = 0x27,
                 kMenuDown = 0x28;

// The pop-up the keys just showed: a shown menu column not in `before`,
// pictured as `step`; 0 when none came.
uintptr_t MenuShown(FxSession& user, const std::set<uintptr_t>& before, const std::string& step) {
  const uintptr_t popup = user.NewWindow(before, "THPopWnd");
  EXPECT_NE(popup, 0u) << step << ": no menu column showed";
  if (popup && user.Settle()) user.Picture(step);
  return popup;
}

bool Hides(FxSession& user, uintptr_t popup) {
  return user.WaitUntil([&] { return !IsWindowVisible(reinterpret_cast<HWND>(popup)); });
}

constexpr int kAccountRow = 5;  // 口座 in the VMOTC edition's 照会 menu, below 注文履歴

LPARAM PopupRow(int row) { return MAKELPARAM(static_cast<WORD>(kPopupItemX), static_cast<WORD>(PopupItemY(row))); }

// The pointer comes to rest on the pop-up's row.
bool PointerOn(uintptr_t popup, int row) {
  return PostMessage(reinterpret_cast<HWND>(popup), WM_MOUSEMOVE, 0, PopupRow(row));
}

// A click at the window's client point as a user's hand makes it: the
// pointer rests there (a submenu under it shows), the button goes down and
// the program takes that in (and what the press set going) before the
// button comes up.
bool SlowClick(FxSession& user, uintptr_t window, LPARAM at) {
  const HWND target = reinterpret_cast<HWND>(window);
  return PostMessage(target, WM_MOUSEMOVE, 0, at) && user.Settle() && PostMessage(target, WM_LBUTTONDOWN, 1, at) &&
         user.Settle() && PostMessage(target, WM_LBUTTONUP, 0, at) && user.Settle();
}
bool SlowClick(FxSession& user, uintptr_t popup, int row) { return SlowClick(user, popup, PopupRow(row)); }

// 照会's menu opened by a click on its bar button, then 口座's submenu by a
// click on 口座, the menu staying: their pop-ups in *inquiry and *account.
void OpenAccountByClicks(FxSession& user, uintptr_t frame, uintptr_t* inquiry, uintptr_t* account) {
  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  *inquiry = MenuShown(user, popups, "inquiry");
  ASSERT_NE(*inquiry, 0u);
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(SlowClick(user, *inquiry, kAccountRow));
  *account = MenuShown(user, popups, "account_clicked");
  ASSERT_NE(*account, 0u) << "a click on 口座 opened no submenu";
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(*inquiry))) << "the click closed the 照会 menu";
}

// No menu column shows that did not show before, once the program took
// in what came before.
bool NoMenuCame(FxSession& user, const std::set<uintptr_t>& before) {
  if (!user.Settle()) return false;
  for (const uintptr_t popup : user.Shown("THPopWnd"))
    if (!before.count(popup)) return false;
  return true;
}

}  // namespace

TEST_P(FxDesktopUserPath, AltAndALetterOpenTheMenusWhichTheArrowsEnterAndEscapeWork) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("menukeys_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.Settle());

  // Alt+O: the 注文 column; Right: the 照会 column in its place; Left: 注文
  // again; Escape: no column.
  ASSERT_TRUE(user.AltKey(frame, 'O'));
  const uintptr_t order = MenuShown(user, {}, "alt_o");
  ASSERT_NE(order, 0u);
  ASSERT_TRUE(user.Key(order, kMenuRight));
  const uintptr_t inquiry = MenuShown(user, {order}, "right");
  ASSERT_NE(inquiry, 0u);
  EXPECT_TRUE(Hides(user, order)) << "the 注文 column stayed beside the 照会 column";
  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(inquiry, kMenuLeft));
  EXPECT_EQ(MenuShown(user, popups, "left"), order) << "Left opens the 注文 column";
  EXPECT_TRUE(Hides(user, inquiry));
  ASSERT_TRUE(user.Key(order, kMenuEscape));
  EXPECT_TRUE(Hides(user, order)) << "Escape leaves the menu";
  ASSERT_TRUE(user.Settle());
  user.Picture("escape");

  // Alt+O, Down (新規注文), Down (決済注文), Up (新規注文), Enter: the new
  // order screen.
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.AltKey(frame, 'O'));
  ASSERT_EQ(MenuShown(user, popups, "alt_o_again"), order);
  for (const WPARAM key : {kMenuDown, kMenuDown, kMenuUp}) ASSERT_TRUE(user.Key(order, key));
  ASSERT_TRUE(user.Settle());
  user.Picture("walked");
  std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(order), WM_KEYDOWN, kMenuReturn, 0));
  const uintptr_t newOrder = user.Opened(before, "新規注文", nullptr, "new_order");
  ASSERT_NE(newOrder, 0u);
  EXPECT_TRUE(Hides(user, order)) << "the chosen item's column stayed";
  // Enter is let go in the screen that came, where the focus now is: it
  // does not press the screen's default button (確認, which would open the
  // confirmation).
  before = user.Shown();
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(newOrder), WM_KEYUP, kMenuReturn, 0));
  ASSERT_TRUE(user.Settle(newOrder) && user.Settle());
  for (const uintptr_t window : user.Shown())
    EXPECT_FALSE(!before.count(window) && TitleOf(window) == "注文確認") << "Enter's release confirmed the new order";

  // With the focus in the screen's price field, Alt+S, Down (注文一覧),
  // Enter: the order list.
  ASSERT_TRUE(user.Click(newOrder, kPriceX, kPriceY));
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.AltKey(newOrder, 'S'));
  const uintptr_t fromScreen = MenuShown(user, popups, "alt_s_in_screen");
  ASSERT_EQ(fromScreen, inquiry) << "Alt+S in a screen opens the 照会 column";
  before = user.Shown();
  ASSERT_TRUE(user.Key(inquiry, kMenuDown));
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(inquiry), WM_KEYDOWN, kMenuReturn, 0));
  const uintptr_t orders = user.Opened(before, "注文照会", nullptr, "order_list");
  ASSERT_NE(orders, 0u);
  ASSERT_TRUE(PostMessage(reinterpret_cast<HWND>(orders), WM_KEYUP, kMenuReturn, 0));
  ASSERT_TRUE(user.Settle());
  ASSERT_TRUE(user.Close(orders, "order_list"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// The VMOTC edition's 照会 menu: its 口座 item opens the account submenu on
// a click, which stays for the choice in it, also a fast one (press and
// release taken in one go, before the hide the press asked of the submenu
// is served), and on Enter, as on Right; Left closes the submenu alone; a
// second click on the bar button or Escape leaves the menu.
TEST_P(FxDesktopUserPath, AClickOrEnterOnAnItemWithASubmenuOpensIt) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("submenu_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.Settle());

  uintptr_t inquiry = 0, account = 0;
  ASSERT_NO_FATAL_FAILURE(OpenAccountByClicks(user, frame, &inquiry, &account));
  // A second click on the bar button leaves the menu, also a slow one,
  // whose press the program has taken in (the submenu losing the
  // activation to the main window) before the button comes up.
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  EXPECT_TRUE(Hides(user, account) && Hides(user, inquiry)) << "the second click left the menu";
  ASSERT_TRUE(user.Settle());
  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  ASSERT_EQ(MenuShown(user, popups, "inquiry_for_the_slow_click"), inquiry);
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(SlowClick(user, inquiry, kAccountRow));
  ASSERT_EQ(MenuShown(user, popups, "account_before_the_slow_click"), account);
  ASSERT_TRUE(SlowClick(user, frame, MAKELPARAM(kMenuInquiry, kMenuBarY)));
  user.Picture("slow_second_click");
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(account)) || IsWindowVisible(reinterpret_cast<HWND>(inquiry)))
      << "the slow second click left the menu open";
  ASSERT_TRUE(user.Settle());
  if (IsWindowVisible(reinterpret_cast<HWND>(inquiry))) {
    ASSERT_TRUE(user.Key(inquiry, kMenuEscape) && user.Settle());
  }

  // The fast click.
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  ASSERT_EQ(MenuShown(user, popups, "inquiry_again"), inquiry);
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(PointerOn(inquiry, kAccountRow));
  ASSERT_EQ(MenuShown(user, popups, "account_pointed"), account);
  const HWND target = reinterpret_cast<HWND>(inquiry);
  ASSERT_TRUE(PostMessage(target, WM_LBUTTONDOWN, 1, PopupRow(kAccountRow)) &&
              PostMessage(target, WM_LBUTTONUP, 0, PopupRow(kAccountRow)));
  ASSERT_TRUE(user.Settle());
  user.Picture("account_fast_click");
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(account))) << "the fast click closed the 口座 submenu";
  EXPECT_TRUE(IsWindowVisible(target)) << "the fast click closed the 照会 menu";
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  EXPECT_TRUE(Hides(user, account) && Hides(user, inquiry)) << "the second click left the menu";
  ASSERT_TRUE(user.Settle());

  // Alt+S, Down (注文一覧), Up (口座), Enter: the submenu; Left closes it
  // alone, Right opens it again.
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.AltKey(frame, 'S'));
  ASSERT_EQ(MenuShown(user, popups, "alt_s"), inquiry);
  for (const WPARAM key : {kMenuDown, kMenuUp}) ASSERT_TRUE(user.Key(inquiry, key));
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(inquiry, kMenuReturn));
  EXPECT_EQ(MenuShown(user, popups, "account_enter"), account) << "Enter on 口座 opens its submenu";
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(inquiry))) << "Enter closed the 照会 menu";
  ASSERT_TRUE(user.Key(account, kMenuLeft));
  EXPECT_TRUE(Hides(user, account)) << "Left closes the submenu";
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(inquiry, kMenuRight));
  EXPECT_EQ(MenuShown(user, popups, "account_right"), account) << "Right on 口座 opens its submenu";
  ASSERT_TRUE(user.Key(account, kMenuLeft));
  EXPECT_TRUE(Hides(user, account)) << "Left closes the submenu";
  ASSERT_TRUE(user.Key(inquiry, kMenuEscape));
  EXPECT_TRUE(Hides(user, account) && Hides(user, inquiry)) << "Escape leaves the menu";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Once a menu is open the menus follow the pointer along the bar, also
// after a click on 口座, which opens its submenu and keeps the menu open:
// the pointer on 注文 then opens 注文's menu in place of 照会's. A command
// chosen closes the whole menu, and the pointer on the bar opens nothing.
TEST_P(FxDesktopUserPath, TheMenusFollowThePointerAlongTheBarAfterAClickOnAnItemWithASubmenu) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("menu_follows_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.Settle());
  const auto pointerOnBar = [&](int x) {
    return PostMessage(reinterpret_cast<HWND>(frame), WM_MOUSEMOVE, 0, MAKELPARAM(x, kMenuBarY));
  };

  uintptr_t inquiry = 0, account = 0;
  ASSERT_NO_FATAL_FAILURE(OpenAccountByClicks(user, frame, &inquiry, &account));
  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(pointerOnBar(kMenuOrder));
  const uintptr_t order = MenuShown(user, popups, "order_after_the_click");
  ASSERT_NE(order, 0u) << "after the click on 口座 the pointer on 注文 opened no menu";
  EXPECT_TRUE(Hides(user, account) && Hides(user, inquiry)) << "照会's menu stayed beside 注文's";
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(pointerOnBar(kMenuInquiry));
  ASSERT_EQ(MenuShown(user, popups, "inquiry_again"), inquiry) << "the pointer back on 照会 opens its menu";
  EXPECT_TRUE(Hides(user, order));

  // 口座 again, and 証拠金照会 in its submenu: the screen opens, the menu
  // closes and the pointer on the bar opens nothing.
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(SlowClick(user, inquiry, kAccountRow));
  ASSERT_EQ(MenuShown(user, popups, "account_again"), account);
  ASSERT_TRUE(SlowClick(user, account, 0));
  EXPECT_TRUE(Hides(user, account) && Hides(user, inquiry)) << "the command left the menu open";
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(pointerOnBar(kMenuChart) && pointerOnBar(kMenuOrder));
  EXPECT_TRUE(NoMenuCame(user, popups)) << "after the command the pointer on the bar opened a menu";
  user.Picture("after_the_command");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Escape closes the innermost menu, as the desktop's menus do: in the 口座
// submenu (opened by Enter or by the pointer resting on 口座) the submenu
// alone, 照会 staying open with 口座 selected (Right opens its submenu
// again); in 照会 that menu, its bar button staying highlighted, where
// Right moves the highlight and Down opens the menu there; a second Escape
// or Alt ends the highlight and Down opens nothing.
TEST_P(FxDesktopUserPath, EscapeClosesTheInnermostMenuAndLeavesItsBarButtonHighlighted) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("menuescape_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  ASSERT_TRUE(user.Settle());

  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.AltKey(frame, 'S'));
  const uintptr_t inquiry = MenuShown(user, popups, "alt_s");
  ASSERT_NE(inquiry, 0u);
  for (const WPARAM key : {kMenuDown, kMenuUp}) ASSERT_TRUE(user.Key(inquiry, key));
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(inquiry, kMenuReturn));
  const uintptr_t account = MenuShown(user, popups, "account_enter");
  ASSERT_NE(account, 0u);
  ASSERT_TRUE(user.Key(account, kMenuEscape));
  EXPECT_TRUE(Hides(user, account)) << "Escape in the submenu closes it";
  ASSERT_TRUE(user.Settle());
  user.Picture("escape_in_submenu");
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(inquiry))) << "Escape in the submenu closed the 照会 menu too";
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(inquiry, kMenuRight));
  EXPECT_EQ(MenuShown(user, popups, "account_right"), account) << "口座 stayed selected: Right opens its submenu";

  // The pointer resting on 口座 opens the submenu; Escape closes it alone.
  ASSERT_TRUE(user.Key(account, kMenuEscape));
  ASSERT_TRUE(Hides(user, account));
  ASSERT_TRUE(user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(PointerOn(inquiry, kAccountRow));
  EXPECT_EQ(MenuShown(user, popups, "account_hover"), account) << "the pointer on 口座 opens its submenu";
  ASSERT_TRUE(user.Key(account, kMenuEscape));
  EXPECT_TRUE(Hides(user, account)) << "Escape in the submenu the pointer opened closes it";
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(inquiry))) << "Escape in the submenu closed the 照会 menu too";

  // Escape in 照会: the menu closes, 照会 stays highlighted on the bar; Right
  // moves the highlight to チャート, Down opens that menu.
  ASSERT_TRUE(user.Key(inquiry, kMenuEscape));
  EXPECT_TRUE(Hides(user, inquiry)) << "Escape in 照会 closes it";
  ASSERT_TRUE(user.Settle());
  user.Picture("escape_in_menu");
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(frame, kMenuRight));
  ASSERT_TRUE(user.Settle());
  user.Picture("highlight_right");
  ASSERT_TRUE(user.Key(frame, kMenuDown));
  const uintptr_t chart = MenuShown(user, popups, "highlight_down");
  ASSERT_NE(chart, 0u) << "Down on the highlighted チャート opens no menu";
  EXPECT_NE(chart, inquiry);

  // A second Escape ends the highlight: Down opens nothing then; so does
  // Alt.
  ASSERT_TRUE(user.Key(chart, kMenuEscape));
  EXPECT_TRUE(Hides(user, chart));
  ASSERT_TRUE(user.Key(frame, kMenuEscape));
  ASSERT_TRUE(user.Settle());
  user.Picture("second_escape");
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Key(frame, kMenuDown));
  EXPECT_TRUE(NoMenuCame(user, popups)) << "Down opened a menu after the second Escape";
  ASSERT_TRUE(user.AltKey(frame, 'S'));
  ASSERT_EQ(MenuShown(user, popups, "alt_s_again"), inquiry);
  ASSERT_TRUE(user.Key(inquiry, kMenuEscape));
  EXPECT_TRUE(Hides(user, inquiry));
  ASSERT_TRUE(user.AltKey(frame, kMenuAlt));
  ASSERT_TRUE(user.Key(frame, kMenuDown));
  EXPECT_TRUE(NoMenuCame(user, popups)) << "Down opened a menu after Alt";
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A menu open on the desktop leaves the window of its bar active, as a
// desktop's menu does: the window manager holds the main window active and
// the X server gives it the keyboard's keys, which the menu takes: Down and
// Up walk the items, Enter opens 口座's submenu, Escape closes the submenu
// alone, then the menu.
TEST_P(FxDesktopUserPath, AnOpenMenuLeavesTheMainWindowActiveAndTakesTheKeyboardsKeys) {
  const Display display = GetParam();
  if (!display.desktop) GTEST_SKIP() << "what a window manager makes of the windows";
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user("menufocus", true, true);
  ASSERT_NO_FATAL_FAILURE(user.Start("2", {"set market2 vmotc"}, "7"));
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const qntest::XWindows x = user.Desktop();
  const qntest::XWindows::Id main = user.MainOnDesktop();
  ASSERT_NE(main, 0u);
  ASSERT_TRUE(user.WaitUntil([&] { return x.Active() == main && x.Focus() == main; }))
      << "the main window is active after the login";
  // Once the program took in the keys typed so far, the X server gives the
  // next ones to the main window, which the window manager holds active.
  const auto mainKeepsTheKeys = [&](const std::string& step) {
    EXPECT_EQ(x.Focus(), main) << step << ": the keys go to \"" << x.Describe(x.Focus()).title << "\"";
    EXPECT_EQ(x.Active(), main) << step << ": the window manager holds \"" << x.Describe(x.Active()).title
                                << "\" active";
  };

  std::set<uintptr_t> popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.Click(frame, kMenuInquiry, kMenuBarY));
  const uintptr_t inquiry = MenuShown(user, popups, "inquiry");
  ASSERT_NE(inquiry, 0u);
  // Down (注文一覧), Up (口座), Enter: the submenu.
  ASSERT_TRUE(user.DisplayKey("Down") && user.DisplayKey("Up") && user.Settle());
  popups = user.Shown("THPopWnd");
  ASSERT_TRUE(user.DisplayKey("Return"));
  const uintptr_t account = MenuShown(user, popups, "account_enter");
  ASSERT_NE(account, 0u) << "Enter on the keyboard opened no submenu";
  mainKeepsTheKeys("the submenu open");
  ASSERT_TRUE(user.DisplayKey("Escape"));
  EXPECT_TRUE(Hides(user, account)) << "Escape on the keyboard closes the submenu";
  ASSERT_TRUE(user.Settle());
  EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(inquiry))) << "Escape in the submenu closed the 照会 menu too";
  user.Picture("submenu_closed");
  mainKeepsTheKeys("the menu open");
  ASSERT_TRUE(user.DisplayKey("Escape"));
  EXPECT_TRUE(Hides(user, inquiry)) << "Escape on the keyboard closes the menu";
  ASSERT_TRUE(user.Settle());
  mainKeepsTheKeys("the menu closed");
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
