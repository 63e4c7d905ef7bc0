// Windows that draw their own non-client area: the client rectangle their
// WM_NCCALCSIZE answer leaves, the default hit codes of their borders and
// caption strip, the user's moves and sizes those codes start, and the
// frame repaint they are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {

// Both window procedures write here, and creating a window can already add entries, so a test
// clears it just before the action whose messages it checks.
std::vector<std::string> g_log;
// Border widths on the left, top, right and bottom, not a rectangle; a change shows only once the
// window is asked for its frame again.
RECT g_insets{4, 20, 4, 4};
int g_minWidth = 0;

// Takes g_insets off the proposed window rectangle, which is what makes this class own its frame.
// The logged size and drag messages still go on to DefWindowProcA; WM_NCPAINT, WM_NCCALCSIZE and
// WM_GETMINMAXINFO end here.
LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_NCCALCSIZE:
      if (w) {
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
        r = RECT{r.left + g_insets.left, r.top + g_insets.top, r.right - g_insets.right, r.bottom - g_insets.bottom};
      }
      return 0;
    case WM_NCPAINT: g_log.push_back("ncpaint"); return 0;
    case WM_SIZE: g_log.push_back("size " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l))); break;
    case WM_ENTERSIZEMOVE: g_log.push_back("enter"); break;
    case WM_EXITSIZEMOVE: g_log.push_back("exit"); break;
    case WM_GETMINMAXINFO: reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize.x = g_minWidth; return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, w, l);
}

// Leaves WM_NCCALCSIZE to the default, so its windows have no insets. It logs WM_NCPAINT only so
// that a test can show that none came.
LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_NCPAINT) g_log.push_back("ncpaint");
  return DefWindowProcA(h, msg, w, l);
}

// The style bits of a sizable captioned window and of a captioned one.
constexpr DWORD kThickFrame = 0x00040000, kCaption = 0x00C00000;

// Packs screen coordinates as mouse messages carry them, 16 bits each with x in the low word.
LPARAM At(LONG x, LONG y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class NonClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &Proc;
    cls.lpszClassName = "OwnFrameClass";
    RegisterClassA(&cls);
    WNDCLASSA plain{};
    plain.lpfnWndProc = &PlainProc;
    plain.lpszClassName = "PlainFrameClass";
    RegisterClassA(&plain);
  }
  void SetUp() override {
    g_log.clear();
    g_insets = RECT{4, 20, 4, 4};
    g_minWidth = 0;
  }
  void TearDown() override {
    // A failed ASSERT leaves a test in the middle of a drag; ending it first keeps the drag from
    // outliving its window and reaching the next test.
    platform::EndSizeMove();
    for (HWND h : made_) DestroyWindow(h);
  }
  // The tests' numbers rest on this placement: 200 x 120 at (100, 50), so the screen rectangle is
  // {100, 50, 300, 170}. Windows made here are destroyed in TearDown.
  HWND Make(const char* cls, DWORD style, HWND parent = nullptr) {
    HWND h = CreateWindowExA(0, cls, "w", style, 100, 50, 200, 120, parent, nullptr, nullptr, nullptr);
    if (h) made_.push_back(h);
    return h;
  }
  std::vector<HWND> made_;
};

TEST_F(NonClient, TheAnswerToNcCalcSizeGivesTheClientInsets) {
  HWND h = Make("OwnFrameClass", kThickFrame | kCaption);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(platform::HasOwnNonClient(h));
  RECT client{};
  GetClientRect(h, &client);
  // 200 - 4 - 4 = 192 wide and 120 - 20 - 4 = 96 high.
  EXPECT_EQ(client.right, 192);
  EXPECT_EQ(client.bottom, 96);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "size 192x96"), g_log.end()) << "WM_SIZE tells the client size";
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  // The window's corner (100, 50) moved in by the left and top insets, 4 and 20.
  EXPECT_EQ(origin.x, 104);
  EXPECT_EQ(origin.y, 70);
  HWND child = CreateWindowExA(0, "PlainFrameClass", "c", WS_TREE_CHILD, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  RECT placed{};
  GetWindowRect(child, &placed);
  EXPECT_EQ(placed.left, 104) << "children lie in the client";
  EXPECT_EQ(placed.top, 70);
  // A changed frame asks again; the new client size is reported.
  g_insets = RECT{2, 30, 2, 2};
  // Drops the sizes logged at creation, so that the one found below can only come from the frame
  // change.
  g_log.clear();
  // The zeros are ignored under SWP_NOMOVE and SWP_NOSIZE: the window stays 200 x 120 and only its
  // client changes, to 200 - 2 - 2 = 196 by 120 - 30 - 2 = 88.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 196);
  EXPECT_EQ(client.bottom, 88);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "size 196x88"), g_log.end());
  // A window that leaves the rectangle as it is keeps no insets.
  HWND plain = Make("PlainFrameClass", kThickFrame | kCaption);
  EXPECT_FALSE(platform::HasOwnNonClient(plain));
  GetClientRect(plain, &client);
  EXPECT_EQ(client.right, 200);
}

// With insets of 4, 20, 4, 4 the client covers x 4 to 195 and y 20 to 115 of the window. The side
// strips win over the caption, so (1, 1) is a corner or a plain border and never HTCAPTION.
// Without the sizing style the top edge counts as caption and the other edges as HTBORDER.
TEST_F(NonClient, DefaultHitCodesOfTheBordersAndTheCaptionStrip) {
  HWND sizable = Make("OwnFrameClass", kThickFrame | kCaption);
  HWND fixed = Make("OwnFrameClass", kCaption);
  HWND plain = Make("PlainFrameClass", kThickFrame | kCaption);
  struct Case {
    const char* where;
    LONG x, y;  // window coordinates of a 200 x 120 window
    LRESULT sizable, fixed;
  };
  const Case cases[] = {
      {"client", 100, 60, HTCLIENT, HTCLIENT},       {"caption", 100, 10, HTCAPTION, HTCAPTION},
      {"top edge", 100, 1, HTTOP, HTCAPTION},        {"top-left", 1, 1, HTTOPLEFT, HTBORDER},
      {"left", 1, 60, HTLEFT, HTBORDER},             {"right", 198, 60, HTRIGHT, HTBORDER},
      {"bottom", 100, 118, HTBOTTOM, HTBORDER},      {"bottom-right", 198, 118, HTBOTTOMRIGHT, HTBORDER},
      {"bottom-left", 1, 118, HTBOTTOMLEFT, HTBORDER}, {"top-right", 198, 1, HTTOPRIGHT, HTBORDER},
  };
  for (const Case& c : cases) {
    // WM_NCHITTEST takes screen coordinates, hence the window's corner (100, 50) is added to each
    // point.
    EXPECT_EQ(SendMessage(sizable, WM_NCHITTEST, 0, At(100 + c.x, 50 + c.y)), c.sizable) << c.where;
    EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, At(100 + c.x, 50 + c.y)), c.fixed) << c.where;
    // The same style bits give no border codes here: without insets the whole window is client.
    EXPECT_EQ(SendMessage(plain, WM_NCHITTEST, 0, At(100 + c.x, 50 + c.y)), HTCLIENT) << c.where;
  }
  EXPECT_EQ(SendMessage(sizable, WM_NCHITTEST, 0, At(10, 10)), HTNOWHERE) << "outside";
}

// Drives a drag by hand: the press starts it and takes the capture, TrackSizeMove applies the
// pointer's position, EndSizeMove finishes it and releases the capture. The hit code alone picks
// the edges that move; the press point serves only as the origin of the distance. So HTRIGHT with
// (25, 40) moves the right edge from 300 to 325 and leaves the bottom at 170.
TEST_F(NonClient, CaptionAndBorderPressesMoveAndSizeTheWindow) {
  HWND h = Make("OwnFrameClass", kThickFrame | kCaption);
  struct Case {
    WPARAM code;
    LONG dx, dy;
    RECT expected;  // screen rectangle after the drag
  };
  const Case cases[] = {
      {HTCAPTION, 30, 10, {130, 60, 330, 180}},
      {HTRIGHT, 25, 40, {100, 50, 325, 170}},
      {HTBOTTOMRIGHT, 25, 40, {100, 50, 325, 210}},
      {HTLEFT, -10, 0, {90, 50, 300, 170}},
      {HTTOP, 0, 15, {100, 65, 300, 170}},
  };
  for (const Case& c : cases) {
    // Each case starts from the same rectangle, since the expected ones are absolute. The log is
    // cleared after this, so that "enter" can be its first entry.
    SetWindowPos(h, nullptr, 100, 50, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    g_log.clear();
    SendMessage(h, WM_NCLBUTTONDOWN, c.code, At(150, 60));
    ASSERT_EQ(platform::SizeMoveWindow(), h) << c.code;
    EXPECT_EQ(GetCapture(), h);
    EXPECT_TRUE(platform::TrackSizeMove(POINT{150 + c.dx, 60 + c.dy}));
    platform::EndSizeMove();
    EXPECT_EQ(platform::SizeMoveWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, c.expected.left) << c.code;
    EXPECT_EQ(r.top, c.expected.top) << c.code;
    EXPECT_EQ(r.right, c.expected.right) << c.code;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.code;
    EXPECT_EQ(g_log.front(), "enter") << c.code;
    EXPECT_EQ(g_log.back(), "exit") << c.code;
  }
  // The window's limits bound the user's size.
  SetWindowPos(h, nullptr, 100, 50, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  g_minWidth = 150;
  // From x 299 to 150 is -149, which would leave a width of 51; the minimum of 150 holds instead.
  SendMessage(h, WM_NCLBUTTONDOWN, HTRIGHT, At(299, 60));
  platform::TrackSizeMove(POINT{150, 60});
  platform::EndSizeMove();
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 150);
  // Presses elsewhere start nothing.
  for (WPARAM code : {WPARAM{HTCLIENT}, WPARAM{5}, WPARAM{HTBORDER}}) {
    SendMessage(h, WM_NCLBUTTONDOWN, code, At(150, 60));
    EXPECT_EQ(platform::SizeMoveWindow(), nullptr) << code;
  }
  // With no drag under way there is nothing to track, and the call says so.
  EXPECT_FALSE(platform::TrackSizeMove(POINT{0, 0}));
}

// Both windows have the same style, so only their WM_NCCALCSIZE answers tell them apart. The plain
// one is redrawn first, while an empty log still proves that it got nothing.
TEST_F(NonClient, AFrameRedrawReachesOnlyWindowsThatDrawTheirOwnFrame) {
  HWND own = Make("OwnFrameClass", kThickFrame | kCaption);
  HWND plain = Make("PlainFrameClass", kThickFrame | kCaption);
  g_log.clear();
  RedrawWindow(plain, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  EXPECT_TRUE(g_log.empty());
  RedrawWindow(own, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  EXPECT_EQ(g_log, std::vector<std::string>{"ncpaint"});
}

}  // namespace
