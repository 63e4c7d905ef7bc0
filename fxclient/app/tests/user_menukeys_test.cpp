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
constexpr WPARAM kMenuReturn = 0x0D, kMenuEscape = 0x1B, kMenuLeft = 0x25, kMenuUp = 0x26, kMenuRight = 0x27,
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

}  // namespace fxuser
