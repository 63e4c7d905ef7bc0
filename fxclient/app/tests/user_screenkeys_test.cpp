// The keys of the main window's screen area, as a user presses them with
// three screens open in it: Ctrl+F4 closes the active screen and only it,
// Ctrl+F6 and Ctrl+Tab make the screen behind it the active one, a single
// step and not two, and Ctrl+Shift+Tab the screen at the back. Which screen
// is active shows by the one Ctrl+F4 closes next.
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

}  // namespace

TEST_P(FxUserPath, CtrlF4ClosesTheActiveScreenAndCtrlF6OrCtrlTabGoToTheNextOne) {
  const Display display = GetParam();
  if (Unavailable(display)) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("screenkeys_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  const uintptr_t frame = reinterpret_cast<uintptr_t>(user.Frame());
  const struct {
    int bar, row;
    const char *title, *request;
  } screens[] = {{kMenuInfo, 0, "レート一覧", "RECV 2720 "},
                 {kMenuInquiry, 1, "建玉照会", "RECV 8365 "},
                 {kMenuInquiry, 0, "注文照会", "RECV 8361 "}};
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
    std::vector<uintptr_t> open;
    for (const auto& s : screens) {
      const std::set<uintptr_t> before = user.Shown();
      ASSERT_TRUE(user.ChooseFromMenu(s.bar, s.row, std::string(c.step) + "_open"));
      const uintptr_t screen = user.Opened(before, s.title, s.request, std::string(c.step) + "_open");
      ASSERT_NE(screen, 0u);
      open.push_back(screen);
    }
    if (c.inScreen) {
      ASSERT_TRUE(user.Click(open[2], kListX, kListY) && user.Settle());
    }
    if (c.key) {
      ASSERT_TRUE(CtrlKey(frame, c.key, c.shift));
      ASSERT_TRUE(user.Settle());
      user.Picture(c.step);
    }
    ASSERT_TRUE(CtrlKey(frame, kF4));
    const auto gone = [&] {
      return std::count_if(open.begin(), open.end(), [](uintptr_t w) { return !IsWindow(reinterpret_cast<HWND>(w)); });
    };
    ASSERT_TRUE(user.WaitUntil([&] { return gone() > 0; })) << "Ctrl+F4 closed no screen";
    ASSERT_TRUE(user.Settle());
    user.Picture(std::string(c.step) + "_closed");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(IsWindow(reinterpret_cast<HWND>(open[i])), i != c.active) << screens[i].title;
    for (int i = 0; i < 3; ++i)
      if (IsWindow(reinterpret_cast<HWND>(open[i]))) {
        ASSERT_TRUE(user.Close(open[i], c.step));
      }
  }
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

}  // namespace fxuser
