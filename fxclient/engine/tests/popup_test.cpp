// The pop-up: where it is placed, what hides it, and chains of pop-ups.
#include "ControlScreens.h"
#include "ControlServices.h"
#include "Popup.h"
#include "platform/win.h"

namespace {

using Popups = uxtest::ControlScreen;

TEST(PopupPlace, BesideTheAnchorAndBackInsideTheWorkArea) {
  const RECT area = ux::GetMonitorWorkArea(10, 10);
  ASSERT_GT(area.right, 400);
  const LONG r = area.right, b = area.bottom;
  struct Case {
    RECT anchor;
    LONG align;
    POINT expected;
  } cases[] = {
      {{100, 200, 180, 220}, 3, {99, 220}},
      {{r - 74, b - 68, r - 14, b - 48}, 3, {r - 14 - 150, b - 68 - 80}},  // right and bottom edges
      {{r - 74, 100, r - 14, 120}, 2, {r - 74 - 150, 100}},
      {{0, 100, 50, 120}, 0, {-150, 20}},  // nothing keeps it off the left edge; off every monitor it moves up
      {{100, 200, 180, 220}, 1, {100, 120}},
      {{100, 200, 180, 220}, 2, {180, 200}},
      {{100, 200, 180, 220}, 4, {300, 310}},  // at the mouse
      {{100, 200, 180, 220}, 7, {99, 220}},   // an unknown place is "bottom"
      {{100, 200, 180, 220}, -2, {99, 220}},
  };
  for (const Case& c : cases) {
    const RECT placed = CUXCtlPopup::CalcPopupRect(c.anchor, c.align, 150, 80, POINT{300, 310});
    EXPECT_EQ(placed.left, c.expected.x) << c.align << " at " << c.anchor.left << "," << c.anchor.top;
    EXPECT_EQ(placed.top, c.expected.y) << c.align << " at " << c.anchor.left << "," << c.anchor.top;
    EXPECT_EQ(placed.right - placed.left, 150);
    EXPECT_EQ(placed.bottom - placed.top, 80);
  }
  EXPECT_EQ(ux::GetMonitorWorkArea(-50000, -50000).right, 0) << "no monitor there";
}

constexpr const char* kPopups = R"(<dialog frame-size="0" width="300" height="200">
  <button name="opener" left="20" top="20" width="80" height="24" text="開く"/>
  <popup name="menu" left="0" top="0" width="150" height="80" onpopupshow="fxtesthandlers::OnFirst"
         onpopuphide="fxtesthandlers::OnSecond">
    <button name="inner" left="5" top="5" width="100" height="24" text="次へ"/>
    <popup name="sub" left="0" top="0" width="120" height="60" pop-pos="right"/>
  </popup>
  <popup name="l" width="10" height="10" pop-pos="left"/><popup name="t" width="10" height="10" pop-pos="Top"/>
  <popup name="m" width="10" height="10" pop-pos="mouse"/><popup name="x" width="10" height="10" pop-pos="side"/>
  </dialog>)";

void Pump() {
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages();
}

bool Shown(CUXCtlPopup* popup) { return IsWindowVisible(popup->OwnWindow()); }

// The outer pop-up shown at its opener, the inner one at its item inside
// it: both show, the inner one recorded as the outer one's child.
void ShowBoth(CUXCtlPopup* outer, IUXControl* opener, CUXCtlPopup* inner, IUXControl* item) {
  outer->ShowPopup(opener, nullptr);
  inner->ShowPopup(item, nullptr);
  Pump();
  ASSERT_TRUE(Shown(outer));
  ASSERT_TRUE(Shown(inner)) << "the inner pop-up's activation leaves the outer one open";
  EXPECT_EQ(outer->ChildPopup(), inner->OwnWindow());
}

TEST_F(Popups, PopPosWordsGivePlaces) {
  ASSERT_NE(Open("popups", kPopups), nullptr);
  struct Case {
    const char* name;
    LONG align;
  } cases[] = {{"l", 0}, {"t", 3}, {"m", 4}, {"x", 3}, {"menu", 3}, {"sub", 2}};
  for (const Case& c : cases) {
    LONG align = -1;
    auto* popup = Find<IUXCtlPopup>(c.name, IID_IUXCtlPopup);
    ASSERT_NE(popup, nullptr) << c.name;
    popup->get_AlignPos(&align);
    EXPECT_EQ(align, c.align) << c.name;
  }
}

TEST_F(Popups, ShownBesideItsAnchorAndHiddenByAnotherWindowOrProgram) {
  ASSERT_NE(Open("popups", kPopups), nullptr);
  auto* menu = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("menu", IID_IUXCtlPopup));
  IUXControl* opener = Find("opener");
  ASSERT_TRUE(menu && opener && menu->OwnWindow());
  EXPECT_FALSE(Shown(menu)) << "a loaded pop-up starts hidden";
  EXPECT_EQ(menu->ShowPopup(nullptr, nullptr), S_OK);
  EXPECT_FALSE(Shown(menu));
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(menu)));

  struct Way {
    const char* what;
    void (*hide)(HWND dialog, CUXCtlPopup* popup);
  } ways[] = {
      {"another window activated", [](HWND dialog, CUXCtlPopup*) { SetActiveWindow(dialog); }},
      {"another program activated", [](HWND, CUXCtlPopup*) { platform::NoteApplicationActive(false); }},
      {"a release on the pop-up",
       [](HWND, CUXCtlPopup* popup) {
         MSG up{};
         up.hwnd = popup->OwnWindow();
         up.message = WM_LBUTTONUP;
         popup->PreTranslateMsg(&up);
       }},
      {"HidePopup", [](HWND, CUXCtlPopup* popup) { popup->HidePopup(); }},
  };
  for (const Way& way : ways) {
    ResetCalls();
    menu->ShowPopup(opener, nullptr);
    ASSERT_TRUE(Shown(menu)) << way.what;
    RECT placed{}, anchor = Rect(opener);
    GetWindowRect(menu->OwnWindow(), &placed);
    POINT under{anchor.left, anchor.bottom};
    ClientToScreen(uxtest::HostOf(dialog_), &under);
    EXPECT_EQ(placed.left, under.x - 1) << way.what;
    EXPECT_EQ(placed.top, under.y) << way.what;
    EXPECT_EQ(placed.right - placed.left, 150);
    EXPECT_EQ(ux::ActiveFrameLock(), reinterpret_cast<LONG_PTR>(menu->OwnWindow())) << way.what;
    EXPECT_EQ(ux::GetActiveFrameWnd(), uxtest::HostOf(dialog_)) << "the frame keeps its active look";
    EXPECT_EQ(Calls(), "OnFirst(" + sender + ");") << way.what;
    way.hide(uxtest::HostOf(dialog_), menu);
    Pump();
    EXPECT_FALSE(Shown(menu)) << way.what;
    EXPECT_EQ(Calls(), "OnFirst(" + sender + ");OnSecond(" + sender + ");") << way.what;
    EXPECT_EQ(ux::ActiveFrameLock(), 0) << way.what;
  }
  ResetCalls();
  menu->HidePopup();
  Pump();
  EXPECT_EQ(Calls(), "") << "a hidden pop-up hides nothing and fires nothing";
  platform::NoteApplicationActive(true);
}

// The program lost the activation while no pop-up was shown (a web
// engine's window made as a screen opens) and the user opened a menu
// before that was served: the menu stays. Lost while it is shown, it goes.
TEST_F(Popups, OnlyTheShowingOfTheLostActivationEnds) {
  ASSERT_NE(Open("popups", kPopups), nullptr);
  auto* menu = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("menu", IID_IUXCtlPopup));
  IUXControl* opener = Find("opener");
  ASSERT_TRUE(menu && opener && menu->OwnWindow());
  platform::NoteApplicationActive(false);
  platform::NoteApplicationActive(true);
  menu->ShowPopup(opener, nullptr);
  Pump();
  EXPECT_TRUE(Shown(menu)) << "shown after the activation came back";
  // Lost while shown, then the pop-up hidden and shown again before the
  // hide was served: the new showing stays too.
  platform::NoteApplicationActive(false);
  menu->HidePopup();
  menu->ShowPopup(opener, nullptr);
  Pump();
  EXPECT_TRUE(Shown(menu)) << "a later showing";
  platform::NoteApplicationActive(true);
  platform::NoteApplicationActive(false);
  Pump();
  EXPECT_FALSE(Shown(menu)) << "the showing of the lost activation";
  platform::NoteApplicationActive(true);
}

// A pop-up still shown when its screen closes goes with it, and the frame
// it held active is free for the next list or pop-up.
TEST_F(Popups, AShownPopupWhoseScreenClosesFreesTheActiveFrame) {
  ASSERT_NE(Open("popups", kPopups), nullptr);
  auto* menu = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("menu", IID_IUXCtlPopup));
  ASSERT_TRUE(menu && menu->OwnWindow());
  menu->ShowPopup(Find("opener"), nullptr);
  ASSERT_TRUE(Shown(menu));
  ASSERT_EQ(ux::ActiveFrameLock(), reinterpret_cast<LONG_PTR>(menu->OwnWindow()));
  uxtest::EndScreen(dialog_, IDCANCEL);
  dialog_->Release();
  dialog_ = nullptr;
  Pump();
  EXPECT_EQ(ux::ActiveFrameLock(), 0) << "the lock goes with the pop-up's window";
  EXPECT_EQ(ux::GetActiveFrameWnd(), nullptr);
  ux::SetActiveFrameWnd(7, nullptr);
  EXPECT_EQ(ux::ActiveFrameLock(), 7) << "the next one holds it";
  ux::SetActiveFrameWnd(0, nullptr);
}

// The screen's pop-up "menu" shown at "opener", with "sub" inside it shown
// at its item "inner".
class Chains : public Popups {
 protected:
  void SetUp() override {
    Popups::SetUp();
    ASSERT_NE(Open("popups", kPopups), nullptr);
    menu = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("menu", IID_IUXCtlPopup));
    sub = static_cast<CUXCtlPopup*>(Find<IUXCtlPopup>("sub", IID_IUXCtlPopup));
    opener = Find("opener");
    inner = Find("inner");
    ASSERT_TRUE(menu && sub && opener && inner);
  }
  CUXCtlPopup *menu = nullptr, *sub = nullptr;
  IUXControl *opener = nullptr, *inner = nullptr;
};

// A press on the outer pop-up takes the activation from the inner one,
// whose hide is posted; the release opens the inner one again before that
// hide comes (a fast click on a submenu's item): the new showing stays.
// Without a new showing the inner one hides and the outer one, which took
// the activation, stays; activation going elsewhere closes both.
TEST_F(Chains, AnInnerPopupShownAgainBeforeTheHideOfItsLostActivationStays) {
  const struct {
    const char* what;
    bool toOuter;      // the activation goes to the outer pop-up, else to the screen
    bool shownAgain;   // the inner pop-up is shown again before the hide comes
    bool innerStays, outerStays;
  } cases[] = {
      {"a fast click on the item", true, true, true, true},
      {"the press alone", true, false, false, true},
      {"another window", false, false, false, false},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(ShowBoth(menu, opener, sub, inner)) << c.what;
    SetActiveWindow(c.toOuter ? menu->OwnWindow() : uxtest::HostOf(dialog_));
    if (c.shownAgain) sub->ShowPopup(inner, nullptr);
    Pump();
    EXPECT_EQ(Shown(sub), c.innerStays) << c.what;
    EXPECT_EQ(Shown(menu), c.outerStays) << c.what;
    if (c.innerStays) {
      EXPECT_EQ(menu->ChildPopup(), sub->OwnWindow()) << c.what;
    }
    sub->HidePopup();
    menu->HidePopup();
    Pump();
  }
}

TEST_F(Chains, AClickClosesTheChainHidePopupOneOnly) {
  EXPECT_EQ(::GetParent(sub->OwnWindow()), menu->OwnWindow()) << "owned by the pop-up it lies in";

  auto showBoth = [&] { ShowBoth(menu, opener, sub, inner); };
  showBoth();
  sub->HidePopup();
  Pump();
  EXPECT_FALSE(Shown(sub));
  EXPECT_TRUE(Shown(menu)) << "HidePopup hides one pop-up";
  EXPECT_EQ(menu->ChildPopup(), nullptr);
  menu->HidePopup();
  Pump();

  showBoth();
  MSG up{};
  up.hwnd = sub->OwnWindow();
  up.message = WM_LBUTTONUP;
  sub->PreTranslateMsg(&up);
  Pump();
  EXPECT_FALSE(Shown(sub));
  EXPECT_FALSE(Shown(menu)) << "a click closes the whole chain";

  showBoth();
  menu->HideChildPopup();
  Pump();
  EXPECT_FALSE(Shown(sub));
  EXPECT_TRUE(Shown(menu)) << "HideChildPopup hides the child";
  menu->HidePopup();
  Pump();
}

}  // namespace
