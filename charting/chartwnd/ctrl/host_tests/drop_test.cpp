// Drops onto the chart window: text reaches the host; symbol and chart
// blocks, whose pointers are trusted only from a drag this process runs,
// and foreign data are no drop.
#include <cstring>

#include "HostFixture.h"
#include "platform/mfc/oledrop.h"

namespace hosttest {
namespace {

// GHND memory is movable and zeroed, so the bytes go in through GlobalLock and the handle is
// returned unlocked. `size` must not exceed the readable bytes: "7203|" with 6 covers five
// characters and the terminating null.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

using Drops = HostFixture;

TEST_F(Drops, TextReachesTheHostAndPointerFormatsAreRefused) {
  MakeChart(30, 800, 500, false);
  WithHost();
  std::string dropped;
  // wParam carries a pointer to the text, so it is copied into `dropped` while the notice is still
  // running.
  host_->onNotice = [&](UINT message, WPARAM wParam, LPARAM) {
    if (message == QNCHT_TEXTDROPED_NOTIFY) dropped = reinterpret_cast<const char*>(wParam);
  };
  const CPoint inside = Wnd()->m_objProp.m_rcChart.CenterPoint();
  const HWND target = chart_->GetSafeHwnd();

  COleDataObject text;
  text.SetGlobalData(CF_TEXT, Block("7203|", 6));
  // Three answers for the same text: the bare question says copy, a drag that ends without a drop
  // says none and sends the host nothing, and only the real drop delivers it.
  EXPECT_EQ(Wnd()->OnChartDragOver(&text, inside), DROPEFFECT_COPY);
  EXPECT_EQ(platform::mfc::DragOverWindow(target, &text, 0, inside, false), DROPEFFECT_NONE);  // left again
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(platform::mfc::DragOverWindow(target, &text, 0, inside, true), DROPEFFECT_COPY);
  EXPECT_EQ(dropped, "7203|");

  struct Case {
    const char* name;
    UINT format;
  } cases[] = {{"symbols", ORVANE_CLIPFORMAT_KEYDATA},
               {"charts", RegisterClipboardFormatA("QUORVCHART_CLIPFORMAT")},
               {"foreign", RegisterClipboardFormatA("SOMETHING_ELSE")}};
  // Eight non-zero bytes, then 36 zeros from the initialiser. A target that took them for pointers
  // would follow a meaningless address instead of answering DROPEFFECT_NONE.
  const char bogus[44] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Case& c : cases) {
    COleDataObject data;
    data.SetGlobalData(c.format, Block(bogus, sizeof bogus));
    host_->seen.clear();
    EXPECT_EQ(Wnd()->OnChartDragOver(&data, inside), DROPEFFECT_NONE) << c.name;
    EXPECT_EQ(platform::mfc::DragOverWindow(target, &data, 0, inside, true), DROPEFFECT_NONE) << c.name;
    EXPECT_TRUE(host_->seen.empty()) << c.name;
  }
  // One target per window: a second registration is refused quietly.
  EXPECT_FALSE(Wnd()->m_dropTarget.Register(chart_));
  EXPECT_TRUE(Wnd()->m_dropTarget.m_bRegistered);
}

TEST_F(Drops, ADraggedIndicatorWithoutAChartDropIsRefusedAndDeleted) {
  MakeChart(30, 800, 500, false);
  QN2::IndiManager* manager = chart_->GetIndiManager();
  const size_t before = manager->GetIndicatorList().size();
  QN2::Indicator* made = manager->NewIndicator();
  ASSERT_EQ(manager->GetIndicatorList().size(), before + 1);
  // The refusal also takes the indicator out of the manager's list, back from before + 1 to
  // before, so `made` must not be used after this call.
  EXPECT_EQ(chart_->AddDraggedIndicator(made), -1);
  EXPECT_EQ(manager->GetIndicatorList().size(), before);
  EXPECT_EQ(chart_->AddDraggedIndicator(nullptr), -1);
}

TEST_F(Drops, OnlyAChartWindowCanBeRegistered) {
  std::vector<std::string> boxes;
  platform::MessageBoxHook old = platform::SetMessageBoxHook(
      [&](HWND, const std::string& text, const std::string&, UINT) { boxes.push_back(text); return IDOK; });
  CQNDropTarget target;
  EXPECT_FALSE(target.Register(nullptr));
  EXPECT_FALSE(target.Register(parent_.get()));
  // The hook refers to the local `boxes`, so it has to be replaced before the test returns.
  platform::SetMessageBoxHook(old);
  EXPECT_EQ(boxes, (std::vector<std::string>{"CQNDropTarget::Register Error",
                                             "CQNDropTarget::Register Error - not CQuorvChartWnd"}));
}

}  // namespace
}  // namespace hosttest
