// The keys of the main window's screen area, as a user presses them with
// three screens open in it: Ctrl+F4 closes the active screen and only it,
// Ctrl+F6 and Ctrl+Tab make the screen behind it the active one, a single
// step and not two, and Ctrl+Shift+Tab the screen at the back; pressed
// again and again they go round every screen, an order screen in front as
// well. Which screen is active shows by the one Ctrl+F4 closes next. And
// the strip of open screens names the open screens after each close,
// whichever way a screen closes.
#include <functional>

#include "UserPath.h"

namespace fxuser {
namespace {

constexpr WPARAM kShift = 0x10, kControl = 0x11, kTab = 0x09, kF4 = 0x73, kF6 = 0x75;

// The key pressed with Ctrl held (and Shift, given `shift`), at the
// window's focus: the modifiers go down before it and up after it.
bool CtrlKey(uintptr_t window, WPARAM key, bool shift = false) {
  const HWND target = reinterpret_cast<HWND>(window);
  bool posted = PostMessage(target, WM_KEYDOWN, kControl, 0);
  if (shift) posted = posted && PostMessage(target, WM_KEYDOWN, kShift, 0);
  posted = posted && PostMessage(target, WM_KEYDOWN, key, 0) && PostMessage(target, WM_KEYUP, key, 0);
  if (shift) posted = posted && PostMessage(target, WM_KEYUP, kShift, 0);
  return posted && PostMessage(target, WM_KEYUP, kControl, 0);
}

// The keys pressed with Ctrl held, as the user presses them: on the
// desktop from the X server's keyboard (xdotool's names of the keys),
// which gives them in turn to the window with the focus; elsewhere posted
// to the main window, at its focus, where the program has served them
// once it settles.
class Keyboard {
 public:
  Keyboard(FxSession& user, uintptr_t frame) : user_(user), frame_(frame) {}
  bool Press(WPARAM key, bool shift = false) const {
    if (!user_.OnDesktop()) return CtrlKey(frame_, key, shift) && user_.Settle();
    const std::string name = key == kTab ? "Tab" : key == kF4 ? "F4" : "F6";
    return user_.Pointer({"key", std::string(shift ? "ctrl+shift+" : "ctrl+") + name});
  }
  // Whether the program has surely served the keys when it settles.
  bool Served() const { return !user_.OnDesktop(); }

 private:
  FxSession& user_;
  uintptr_t frame_;
};

// The screens opened from the menu, one after another: the last lies in
// front, the first at the back. Their windows, in that order, 0 for one
// that did not come.
std::vector<uintptr_t> OpenScreens(FxSession& user, const std::vector<MenuScreen>& screens, const std::string& step) {
  std::vector<uintptr_t> open;
  for (const MenuScreen& s : screens) {
    const std::set<uintptr_t> before = user.Shown();
    if (!user.ChooseFromMenu(s.bar, s.row, step + "_" + s.step)) return open;
    open.push_back(user.Opened(before, s.title, s.request, step + "_" + s.step));
    if (!open.back()) return open;
  }
  return open;
}

// The screens of `open` still open, closed as by the desktop's close box.
void CloseTheRest(FxSession& user, const std::vector<uintptr_t>& open, const std::string& step) {
  for (uintptr_t w : open)
    if (IsWindow(reinterpret_cast<HWND>(w))) {
      ASSERT_TRUE(user.Close(w, step));
    }
}

// Ctrl+F4 closes one screen; the index of that one in `open` (-1 when none
// closed, or more than one).
int CtrlF4Closes(FxSession& user, const Keyboard& keys, const std::vector<uintptr_t>& open) {
  const auto shown = [&] {
    std::vector<bool> is;
    for (uintptr_t w : open) is.push_back(IsWindow(reinterpret_cast<HWND>(w)));
    return is;
  };
  const std::vector<bool> before = shown();
  if (!keys.Press(kF4) || !user.WaitUntil([&] { return shown() != before; }) || !user.Settle()) return -1;
  const std::vector<bool> after = shown();
  int closed = -1;
  for (size_t i = 0; i < open.size(); ++i)
    if (before[i] && !after[i]) {
      if (closed >= 0) return -1;
      closed = static_cast<int>(i);
    }
  return closed;
}

}  // namespace

TEST_P(FxUserPath, CtrlF4ClosesTheActiveScreenAndCtrlF6OrCtrlTabGoToTheNextOne) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("screenkeys_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const Keyboard keys(user, frame);
  const std::vector<MenuScreen> screens{{"open", kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                                        {"open", kMenuInquiry, 1, "建玉照会", "RECV 8365 "},
                                        {"open", kMenuInquiry, 0, "注文照会", "RECV 8361 "}};
  // The key that switches (none: Ctrl+F4 alone), pressed where the main
  // window has the focus or after a click into the front screen's list,
  // and the screen then active: the last one opened lies in front, the
  // first at the back.
  constexpr int kListX = 300, kListY = 200;
  const struct {
    const char* step;
    WPARAM key;
    bool shift, inScreen;
    int active;
  } cases[] = {
      {"ctrl_f4", 0, false, false, 2},           {"ctrl_f6", kF6, false, false, 1},
      {"ctrl_tab", kTab, false, false, 1},       {"ctrl_shift_tab", kTab, true, false, 0},
      {"in_screen_ctrl_f4", 0, false, true, 2},  {"in_screen_ctrl_f6", kF6, false, true, 1},
      {"in_screen_ctrl_tab", kTab, false, true, 1}, {"in_screen_ctrl_shift_tab", kTab, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const std::vector<uintptr_t> open = OpenScreens(user, screens, c.step);
    ASSERT_EQ(open.size(), screens.size());
    if (c.inScreen) {
      ASSERT_TRUE(user.Click(open[2], kListX, kListY) && user.Settle());
    }
    if (c.key) {
      ASSERT_TRUE(keys.Press(c.key, c.shift));
      user.Picture(c.step);
    }
    EXPECT_EQ(CtrlF4Closes(user, keys, open), c.active) << "Ctrl+F4 closed the active screen and only it";
    user.Picture(std::string(c.step) + "_closed");
    ASSERT_NO_FATAL_FAILURE(CloseTheRest(user, open, c.step));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// Pressed again and again, Ctrl+F6 and Ctrl+Tab go round every open screen
// as the screen area of a desktop program does (the screen passed goes to
// the back, so the next press reaches the one behind), and Ctrl+Shift+Tab
// brings the one at the back; with the new order screen in front, also
// with the focus in its quantity field, Ctrl+Tab switches as Ctrl+F6 does:
// Tab with Ctrl held is no move between the screen's fields. On the
// desktop the keys come from the X server's keyboard, past the toolkit's
// own handling of them.
TEST_P(FxDesktopUserPath, TheScreenKeysGoRoundEveryScreenAnOrderScreenInFrontToo) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("screenround_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const Keyboard keys(user, reinterpret_cast<uintptr_t>(user.Frame()));
  const std::vector<MenuScreen> screens{{"rates", kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                                        {"orders", kMenuInquiry, 0, "注文照会", "RECV 8361 "},
                                        {"new_order", kMenuOrder, 0, "新規注文", "RECV 2704 "}};
  struct Press {
    WPARAM key;
    bool shift;
  };
  constexpr Press kCtrlTab{kTab, false}, kCtrlShiftTab{kTab, true}, kCtrlF6{kF6, false};
  const struct {
    const char* step;
    bool inField;  // the quantity field of the order screen clicked first
    std::vector<Press> presses;
    int active;
  } cases[] = {
      {"order_ctrl_tab", false, {kCtrlTab}, 1},
      {"order_field_ctrl_tab", true, {kCtrlTab}, 1},
      {"ctrl_f6_twice", false, {kCtrlF6, kCtrlF6}, 0},
      {"ctrl_tab_round", true, {kCtrlTab, kCtrlTab, kCtrlTab}, 2},
      {"ctrl_f6_then_tab", false, {kCtrlF6, kCtrlTab, kCtrlF6, kCtrlF6}, 1},
      {"ctrl_shift_tab_twice", false, {kCtrlShiftTab, kCtrlShiftTab}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const std::vector<uintptr_t> open = OpenScreens(user, screens, c.step);
    ASSERT_EQ(open.size(), screens.size());
    if (c.inField) {
      ASSERT_TRUE(user.Click(open[2], kQuantityX, kQuantityY) && user.Settle());
    }
    for (size_t i = 0; i < c.presses.size(); ++i) {
      ASSERT_TRUE(keys.Press(c.presses[i].key, c.presses[i].shift));
      if (keys.Served()) user.Picture(std::string(c.step) + "_" + std::to_string(i + 1));
    }
    // The keyboard gives Ctrl+F4 after the keys before it.
    const int closed = CtrlF4Closes(user, keys, open);
    user.Picture(std::string(c.step) + "_closed");
    EXPECT_EQ(closed, c.active) << "the screen active after the keys, which Ctrl+F4 closes";
    ASSERT_NO_FATAL_FAILURE(CloseTheRest(user, open, c.step));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// A screen that closes leaves the strip of open screens, whichever way it
// closes (its close box, Ctrl+F4, its item's close button in the strip),
// and the strip names the open screens after each close: the item that
// took its place brings the screen it names to the front, the place left
// empty at the end closes nothing, and the last item's close button closes
// the last screen.
TEST_P(FxDesktopUserPath, AClosedScreenLeavesTheStripWhicheverWayItCloses) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoDesktopTools;
  FxSession user(std::string("screenstrip_") + display.name, display.xscreen, display.desktop);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const Keyboard keys(user, frame);
  const std::vector<MenuScreen> screens{{"rates", kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                                        {"new_order", kMenuOrder, 0, "新規注文", "RECV 2704 "},
                                        {"orders", kMenuInquiry, 0, "注文照会", "RECV 8361 "}};
  const struct {
    const char* step;
    std::function<bool(uintptr_t middle)> close;
  } ways[] = {
      {"close_box",
       [](uintptr_t middle) { return PostMessage(reinterpret_cast<HWND>(middle), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"ctrl_f4",
       [&](uintptr_t) { return user.Click(frame, StripItemX(1), kStripY) && user.Settle() && keys.Press(kF4); }},
      {"strip_close", [&](uintptr_t) { return user.Click(frame, StripCloseX(1), kStripY); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.step);
    const std::string step = way.step;
    const std::vector<uintptr_t> open = OpenScreens(user, screens, step);
    ASSERT_EQ(open.size(), screens.size());
    const auto shut = [&](size_t i) { return !IsWindow(reinterpret_cast<HWND>(open[i])); };
    ASSERT_TRUE(way.close(open[1]));
    ASSERT_TRUE(user.WaitUntil([&] { return shut(1); })) << "the middle screen closed";
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_middle_closed");
    EXPECT_FALSE(shut(0) || shut(2)) << "only the middle screen closed";
    // The second item names the last screen now: it brings that screen to
    // the front, and Ctrl+F4 closes it.
    ASSERT_TRUE(user.Click(frame, StripItemX(1), kStripY) && user.Settle());
    user.Picture(step + "_second_item");
    EXPECT_EQ(CtrlF4Closes(user, keys, open), 2) << "the second item named the last screen";
    user.Picture(step + "_last_closed");
    // One item is left: the place after it closes nothing, its own close
    // button closes the first screen.
    ASSERT_TRUE(user.Click(frame, StripCloseX(1), kStripY) && user.Settle());
    EXPECT_FALSE(shut(0)) << "an empty place in the strip closed a screen";
    ASSERT_TRUE(user.Click(frame, StripCloseX(0), kStripY));
    EXPECT_TRUE(user.WaitUntil([&] { return shut(0); })) << "the first item's close button closed the first screen";
    ASSERT_TRUE(user.Settle());
    user.Picture(step + "_all_closed");
    ASSERT_NO_FATAL_FAILURE(CloseTheRest(user, open, step));
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
