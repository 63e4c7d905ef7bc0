/*
 * Checks how a CQNToolBar is filled from a toolbar resource and how hidden items and visibility
 * behave on a real QMainWindow. The fixture installs FindToolbar as the resource lookup and
 * attaches the command bars to the frame, and after that the tests add bars. Control counts
 * expected below follow from the two entries in FindToolbar, so a change to that table changes the
 * numbers in the tests.
 */
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

#include <map>

#include <gtest/gtest.h>

#include "QNToolBar.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// An unknown id returns false and leaves *out untouched; the missing-resource test relies on this
// with 999. The 0 in toolbar 257 yields no control: its four entries give the three controls the
// tests count.
bool FindToolbar(UINT id, platform::toolkit::ToolbarResource* out) {
  static const std::map<UINT, platform::toolkit::ToolbarResource> toolbars{
      {257, {16, 15, {33013, 0, 33006, 33114}}},
      {268, {24, 24, {33121}}},
  };
  auto it = toolbars.find(id);
  if (it == toolbars.end()) return false;
  *out = it->second;
  return true;
}

class Toolbars : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::toolkit::SetToolbarLookup(FindToolbar);
    frame.resize(400, 200);
    bars.AttachFrame(&frame, nullptr);
  }
  CQNToolBar* Add(UINT id, std::vector<UINT> invisible = {}) {
    auto* bar = static_cast<CQNToolBar*>(bars.Add("bar", xtpBarTop, RUNTIME_CLASS(CQNToolBar)));
    // The pointer leads to a by-value parameter that dies when Add returns, so the bar has to take
    // the ids during this call. It also has to come before LoadToolBar, which creates the
    // controls.
    bar->SetInvisibleItems(&invisible);
    invisible.push_back(33013);  // later changes do not reach the bar
    bar->LoadToolBar(id, FALSE);
    return bar;
  }
  QMainWindow frame;
  CQNCommandBars bars;
};

TEST_F(Toolbars, InvisibleItemsExistButAreHidden) {
  // 4711 matches no button of toolbar 257 and has to be ignored, so the count stays at 3.
  CQNToolBar* bar = Add(257, {33006, 4711});
  CXTPControls* controls = bar->GetControls();
  ASSERT_EQ(controls->GetCount(), 3);
  EXPECT_EQ(controls->FindControl(33006)->GetHideFlags(), xtpHideCustomize);
  EXPECT_EQ(controls->FindControl(33013)->GetHideFlags(), 0u);
  EXPECT_EQ(controls->FindControl(33114)->GetHideFlags(), 0u);
  EXPECT_EQ(static_cast<QToolBar*>(bar->GetWidget())->actions().size(), 2) << "only the two shown buttons";

  // A reset puts back the originals, still without the hidden one.
  controls->RemoveAll();
  // Answers a prompt with IDOK so that Reset cannot wait for a user. The earlier hook goes back
  // right afterwards, since it would otherwise stay in force for later tests.
  platform::MessageBoxHook previous = platform::SetMessageBoxHook([](HWND, const std::string&, const std::string&, UINT) { return IDOK; });
  bar->Reset();
  platform::SetMessageBoxHook(previous);
  EXPECT_EQ(controls->GetCount(), 2);
  EXPECT_EQ(controls->FindControl(33006), nullptr);
}

TEST_F(Toolbars, EffectiveVisibilityFollowsWhatTheUserAskedFor) {
  CQNToolBar* bar = Add(257);
  frame.show();
  // Qt reports a child widget as visible only while its window is shown, so the widget checks
  // below need the exposed frame.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  QWidget* widget = bar->GetWidget();
  // The bar shows when it is both requested and needed, and the request is remembered. Step 2
  // requests FALSE; step 3 leaves that alone, so needed TRUE still gives hidden, until step 4
  // requests TRUE.
  struct Step {
    int requested;  // -1: leave
    BOOL needed;
    BOOL shown;
  } steps[] = {
      {-1, TRUE, TRUE}, {-1, FALSE, FALSE}, {FALSE, TRUE, FALSE},
      {-1, TRUE, FALSE}, {TRUE, TRUE, TRUE},
  };
  int i = 0;
  for (const Step& s : steps) {
    if (s.requested >= 0) bar->SetVisible(s.requested);
    bar->SetVisibleEx(s.needed);
    EXPECT_EQ(bar->IsVisible(), s.shown) << "step " << i;
    EXPECT_EQ(widget->isVisible(), s.shown != FALSE) << "step " << i;
    ++i;
  }
}

TEST_F(Toolbars, IconSizeCloneAndMissingResource) {
  EXPECT_EQ(Add(257)->GetIconWidth(), 16);
  auto* big = static_cast<CQNToolBar*>(bars.Add("big", xtpBarTop, RUNTIME_CLASS(CQNToolBar)));
  // The load reports failure for the icons, yet the one button of 268 is still created. For 999
  // nothing is created.
  EXPECT_FALSE(big->LoadToolBar(268)) << "no bitmap for the icons";
  EXPECT_EQ(big->GetControls()->GetCount(), 1);
  auto* missing = static_cast<CQNToolBar*>(bars.Add("missing", xtpBarTop, RUNTIME_CLASS(CQNToolBar)));
  EXPECT_FALSE(missing->LoadToolBar(999));
  EXPECT_EQ(missing->GetControls()->GetCount(), 0);
  std::unique_ptr<CXTPCommandBar> copy(Add(257, {33006})->Clone(TRUE));
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CQNToolBar)));
  EXPECT_EQ(copy->GetControls()->FindControl(33006)->GetHideFlags(), xtpHideCustomize);
}

TEST_F(Toolbars, TheContextMenuListsNoToolbars) {
  // One bar exists, so an empty popup shows that bars are left out, not that there are none.
  Add(257);
  std::unique_ptr<CXTPPopupBar> popup(bars.GetToolbarsPopup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetControls()->GetCount(), 0);
  EXPECT_EQ(popup->GetCommandBars(), &bars);
  EXPECT_TRUE(bars.GetCommandBarsOptions()->bAlwaysShowFullMenus);
  EXPECT_TRUE(bars.IsKindOf(RUNTIME_CLASS(CXTPCommandBars)));
}

}  // namespace
