// The rebar's bands: insertion, lookup by the band messages, the places of
// their children and the height the rebar takes.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/rebar.h"
#include "platform/window.h"

namespace {

// The mask says which of the fields count. The others may hold anything, so a caller can pass a
// null child or zero sizes for fields it does not name.
REBARBANDINFOA Band(UINT mask, HWND child, UINT cx, UINT cy, UINT style = RBBS_GRIPPERALWAYS) {
  REBARBANDINFOA info{};
  info.cbSize = kReBarBandInfoSize;
  info.fMask = mask;
  info.fStyle = style;
  info.hwndChild = child;
  info.cxMinChild = cx;
  info.cyMinChild = cy;
  return info;
}

class ReBarTest : public testing::Test {
 protected:
  // The rebar starts 10 high, too low for any band used here, so a later height of 52 can only
  // come from the bands.
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(bar.Create(nullptr, RBS_AUTOSIZE | RBS_BANDBORDERS, WS_VISIBLE | WS_CLIPCHILDREN, 465));
    bar.MoveWindow(0, 0, 300, 10);
    for (CStatic* s : {&a, &b}) ASSERT_TRUE(s->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar));
  }
  // Members are destroyed in reverse order, the children before the bar, so the window is
  // destroyed here while all three objects still exist.
  void TearDown() override { bar.DestroyWindow(); }
  CReBar bar;
  CStatic a, b;
};

}  // namespace

TEST_F(ReBarTest, BandsStackTheirChildrenAndTheRebarTakesTheirHeight) {
  REBARBANDINFOA first = Band(RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE, a.m_hWnd, 100, 20);
  REBARBANDINFOA second = Band(RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE, b.m_hWnd, 100, 30, 0x2080);
  // An index of -1 appends the band, which makes the first 0 and the second 1.
  EXPECT_TRUE(bar.SendMessage(RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&first)));
  EXPECT_TRUE(bar.SendMessage(RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&second)));
  EXPECT_EQ(bar.SendMessage(RB_GETBANDCOUNT), 2);
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 20 + 30 + CReBar::kBandBorder);
  EXPECT_EQ(bar.GetWidget()->height(), 52);
  CRect r;
  b.GetWindowRect(&r);
  bar.ScreenToClient(&r);
  // The second child starts below the first and the border, 20 + 2 = 22, and ends at 22 + 30 = 52.
  // Across, it runs from the gripper to the rebar's right edge at 300, well beyond its minimum of
  // 100.
  EXPECT_EQ(r, CRect(CReBar::kGripperWidth, 22, 300, 52));
  REBARBANDINFOA read = Band(RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE, nullptr, 0, 0, 0);
  ASSERT_TRUE(bar.SendMessage(RB_GETBANDINFO, 1, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(read.hwndChild, b.m_hWnd);
  EXPECT_EQ(read.cyMinChild, 30u);
  EXPECT_EQ(read.fStyle, 0x2080u);  // unknown bits stay
  // A new child height moves the band and the rebar's height follows.
  REBARBANDINFOA size = Band(RBBIM_CHILDSIZE, nullptr, 100, 40);
  // Only the child size is in the mask, so the null child does not detach the first band's window.
  // The total becomes 40 + 30 + 2 = 72, and the second band's top moves to 40 + 2 = 42.
  ASSERT_TRUE(bar.SendMessage(RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 72);
  b.GetWindowRect(&r);
  bar.ScreenToClient(&r);
  EXPECT_EQ(r.top, 42);
}

TEST_F(ReBarTest, BadBandIndexesAreRefused) {
  REBARBANDINFOA info = Band(RBBIM_CHILD, nullptr, 0, 0);
  // There are no bands, so even index 0 is out of range; -1 means "at the end" only when
  // inserting.
  for (WPARAM index : {WPARAM{0}, WPARAM{5}, static_cast<WPARAM>(-1)}) {
    EXPECT_FALSE(bar.SendMessage(RB_GETBANDINFO, index, reinterpret_cast<LPARAM>(&info)));
    EXPECT_FALSE(bar.SendMessage(RB_SETBANDINFO, index, reinterpret_cast<LPARAM>(&info)));
  }
  EXPECT_FALSE(bar.SendMessage(RB_INSERTBAND, 0, 0));
  EXPECT_EQ(bar.SendMessage(RB_GETBANDCOUNT), 0);
  // With no bands the border is not counted either.
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 0);
}
