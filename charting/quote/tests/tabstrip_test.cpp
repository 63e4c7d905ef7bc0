// The page tab strip: operations, geometry, hit tests, notifications on
// the driven tick source, and its pixels.
#include <QDir>

#include "StripFixture.h"

namespace {

// Checks the tab strip control through its own calls, through mouse and timer messages, and by
// drawing it into a bitmap. The fixture supplies the strip, a sink that records notifications, and
// a tick counter that the tests advance by hand, so repeat timing does not depend on the clock.
// Inserting, deleting, scrolling and selecting change the tabs and the first visible index, and
// the tests then read rectangles, shapes, button states and notices to see that they agree. Calls
// inside a test build on one another, so their order matters.
QNTEST_QT_APPLICATION();

using striptest::Notice;
using striptest::StripTest;

using Strip = StripTest;

TEST_F(Strip, OperationTable) {
  // The steps run on one strip, each from the state the last one left. Inserting at the selected
  // index moves the selection up by one, from 1 to 2, and a deletion before it moves it back.
  // Deleting the selected tab leaves the index on the tab that slides in, or on the new last tab
  // if the last was removed. -2 marks an index out of range and -7 a label of 30 bytes; both leave
  // the selection and the count as they were.
  struct Step {
    const char* what;
    std::function<int(CCustomTabCtrl&)> op;
    int result;
    int curSel;
    int count;
  } steps[] = {
      {"insert into an empty strip", [](CCustomTabCtrl& s) { return s.InsertItem(0, "A"); }, 0, -1, 1},
      {"append", [](CCustomTabCtrl& s) { return s.InsertItem(1, "B"); }, 1, -1, 2},
      {"index past the end", [](CCustomTabCtrl& s) { return s.InsertItem(3, "X"); }, -2, -1, 2},
      {"negative index", [](CCustomTabCtrl& s) { return s.InsertItem(-1, "X"); }, -2, -1, 2},
      {"30-byte label", [](CCustomTabCtrl& s) { return s.InsertItem(0, CString('x', 30)); }, -7, -1, 2},
      {"29-byte label", [](CCustomTabCtrl& s) { return s.InsertItem(2, CString('y', 29)); }, 2, -1, 3},
      {"select", [](CCustomTabCtrl& s) { return s.SetCurSel(1); }, 0, 1, 3},
      {"select nothing", [](CCustomTabCtrl& s) { return s.SetCurSel(-1); }, -2, 1, 3},
      {"insert at the selection", [](CCustomTabCtrl& s) { return s.InsertItem(1, "C"); }, 1, 2, 4},
      {"insert after the selection", [](CCustomTabCtrl& s) { return s.InsertItem(3, "D"); }, 3, 2, 5},
      {"delete before the selection", [](CCustomTabCtrl& s) { return s.DeleteItem(0); }, 0, 1, 4},
      {"delete the selected middle tab", [](CCustomTabCtrl& s) { return s.DeleteItem(1); }, 0, 1, 3},
      {"select the last", [](CCustomTabCtrl& s) { return s.SetCurSel(2); }, 0, 2, 3},
      {"delete the selected last tab", [](CCustomTabCtrl& s) { return s.DeleteItem(2); }, 0, 1, 2},
      {"delete out of range", [](CCustomTabCtrl& s) { return s.DeleteItem(2); }, -2, 1, 2},
      {"long text set", [](CCustomTabCtrl& s) { return s.SetItemText(0, CString('z', 40)); }, 0, 1, 2},
      {"text out of range", [](CCustomTabCtrl& s) { return s.SetItemText(5, "Q"); }, -2, 1, 2},
      {"delete", [](CCustomTabCtrl& s) { return s.DeleteItem(0); }, 0, 0, 1},
      {"delete the only tab", [](CCustomTabCtrl& s) { return s.DeleteItem(0); }, 0, -1, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.op(*strip), step.result) << step.what;
    EXPECT_EQ(strip->GetCurSel(), step.curSel) << step.what;
    // Fatal, since the loop below and the later steps build on this count.
    ASSERT_EQ(strip->GetItemCount(), step.count) << step.what;
    // Just the tab at the current selection may carry the flag; at -1 no tab does.
    for (int i = 0; i < strip->GetItemCount(); ++i)
      EXPECT_EQ(strip->Item(i).selected, i == strip->GetCurSel()) << step.what << ": tab " << i;
  }
  CString text;
  EXPECT_EQ(strip->GetItemText(0, text), -2);
}

TEST_F(Strip, TabsOverlapByHalfTheHeightBehindTheButtons) {
  Fill({"USD", "EUR/JPY", "Page three"});
  // B is 33 for a height of 18: two buttons of 15, plus 3. A text 20 wide then gives a first tab
  // from 33 to 75 with its label from 42 to 66, and the next tab starts at 66, 9 before the first
  // one ends.
  const int H = kHeight, d = H - 3, B = 2 * d + 3;
  ASSERT_EQ(B, 33);
  EXPECT_EQ(strip->ButtonState(TSHT_PREV), 1) << "two buttons, always shown";
  EXPECT_EQ(strip->ButtonState(TSHT_NEXT), 1);
  EXPECT_EQ(strip->ButtonState(TSHT_FIRST), 1) << "all four states leave 0, though two buttons show";
  EXPECT_EQ(strip->Item(0).tabRect.left, B) << "the first tab starts at the button area";
  for (int i = 0; i < 3; ++i) {
    const CTabStripItem& item = strip->Item(i);
    int w = item.labelRect.Width() - 4;
    EXPECT_GT(w, 0) << i;
    EXPECT_EQ(item.tabRect.Width(), w + H + 4) << i;
    EXPECT_EQ(item.labelRect.left, item.tabRect.left + H / 2) << i;
    EXPECT_EQ(item.tabRect.top, 1);
    EXPECT_EQ(item.tabRect.bottom, H - 1);
    if (i > 0) {
      EXPECT_EQ(item.tabRect.left, strip->Item(i - 1).tabRect.right - H / 2) << i;
    }
    EXPECT_EQ(item.shape, i == 2 ? 3 : 4) << "only the last (or selected) tab is drawn whole";
  }
  strip->SetCurSel(1);
  EXPECT_EQ(strip->Item(1).shape, 3);
  EXPECT_EQ(strip->FirstVisible(), 0) << "the fill pulls earlier tabs back while the last fits";
}

TEST_F(Strip, HitTestsButtonsTabsAndOverlaps) {
  Fill({"First", "Second", "Third"});
  EXPECT_EQ(strip->HitTest(5, 9), TSHT_PREV);
  EXPECT_EQ(strip->HitTest(20, 9), TSHT_NEXT);
  CPoint p1 = LabelPoint(1);
  EXPECT_EQ(strip->HitTest(p1.x, p1.y), 1);
  EXPECT_EQ(strip->HitTest(kWidth - 2, 9), TSHT_NOWHERE) << "beside the last tab";
  int shared = 0;
  // Goes through every pixel of the strip, because a tab is hit by its region, which need not fill
  // its rectangle.
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight; ++y) {
      bool in0 = strip->Item(0).region.PtInRegion(POINT{x, y}), in1 = strip->Item(1).region.PtInRegion(POINT{x, y});
      if (!in0 || !in1) continue;
      ++shared;
      EXPECT_EQ(strip->HitTest(x, y), 0) << "where tabs overlap the lower index wins: " << x << "," << y;
    }
  EXPECT_GT(shared, 0) << "neighbouring tabs overlap";

  strip->ModifyStyle(0, TSS_ENDBUTTONS);
  // The buttons are 15 wide, so these points lie 15 apart, one in each. With four buttons the
  // first tab moves to 4 * 15 + 3 = 63.
  struct Case {
    int x, hit;
  } four[] = {{5, TSHT_FIRST}, {20, TSHT_PREV}, {35, TSHT_NEXT}, {50, TSHT_LAST}};
  for (const Case& c : four) EXPECT_EQ(strip->HitTest(c.x, 9), c.hit) << c.x;
  EXPECT_EQ(strip->Item(0).tabRect.left, 4 * 15 + 3);
  // Removes the end buttons and adds the hiding style in one call. With no buttons the tabs start
  // at 0, so a point that hit a button before now hits tab 0.
  strip->ModifyStyle(TSS_ENDBUTTONS, TSS_HIDEIDLEBUTTONS);
  EXPECT_EQ(strip->ButtonState(TSHT_PREV), 0) << "all tabs fit: no buttons";
  EXPECT_EQ(strip->Item(0).tabRect.left, 0);
  EXPECT_EQ(strip->HitTest(5, 9), 0);
}

TEST_F(Strip, ClicksNotifyAndSelect) {
  Fill({"One", "Two", "Three"});
  strip->SetCurSel(0);
  CPoint p1 = LabelPoint(1), p0 = LabelPoint(0);
  Click(p1.x, p1.y);
  Click(p1.x, p1.y);
  Click(kWidth - 2, 9);
  strip->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(p0.x, p0.y));
  // A click on a new tab sends TSN_CLICK and then TSN_SELECT, a second click on the same tab only
  // TSN_CLICK. SetCurSel sends nothing, as the list starts with the first click.
  std::vector<Notice> expected = {
      {TSN_CLICK, 1, "Two", p1},       {TSN_SELECT, 1, "Two", p1}, {TSN_CLICK, 1, "Two", p1},
      {TSN_CLICK, TSHT_NOWHERE, "", {kWidth - 2, 9}}, {TSN_RIGHTCLICK, 0, "One", p0},
  };
  EXPECT_EQ(sink->notices, expected);
  EXPECT_EQ(strip->GetCurSel(), 1) << "a right click does not select";
}

TEST_F(Strip, HeldScrollButtonsRepeatOnTheTickSource) {
  for (int i = 0; i < 12; ++i) ASSERT_EQ(strip->InsertItem(i, CString("Page ") + CString(std::to_string(i))), i);
  strip->SetCurSel(0);
  ASSERT_EQ(strip->FirstVisible(), 0);
  EXPECT_GT(strip->Item(11).tabRect.right, kWidth) << "the tabs do not fit";

  strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 9));  // next
  EXPECT_EQ(sink->notices.back(), (Notice{TSN_CLICK, TSHT_NEXT, "", {20, 9}}));
  EXPECT_EQ(strip->ButtonState(TSHT_NEXT), 3);
  EXPECT_EQ(strip->FirstVisible(), 1) << "one step at the press";
  EXPECT_EQ(strip->Item(0).shape, 1) << "the selected tab before the first visible one is a sliver";
  // The press has already made one step. 249 ticks after it nothing more has happened, and at 250
  // the second step comes. 100 ticks later is too soon; the 350 reached next and the 300 after it
  // bring one step each, not several.
  struct Tick {
    DWORD advance;
    int firstVisible;
  } repeat[] = {{100, 1}, {149, 1}, {1, 2}, {100, 2}, {250, 3}, {300, 4}};
  for (const Tick& t : repeat) {
    ticks += t.advance;
    strip->SendMessage(WM_TIMER, CCustomTabCtrl::kRepeatTimer, 0);
    EXPECT_EQ(strip->FirstVisible(), t.firstVisible) << "after " << t.advance;
  }
  // With Next still held, the pointer moves over Previous, which stays at 1 and does not turn hot
  // (2) while another button is pressed.
  strip->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(5, 9));
  EXPECT_EQ(strip->ButtonState(TSHT_NEXT), 1) << "off the button while held";
  EXPECT_EQ(strip->ButtonState(TSHT_PREV), 1);
  ticks += 1000;
  strip->SendMessage(WM_TIMER, CCustomTabCtrl::kRepeatTimer, 0);
  EXPECT_EQ(strip->FirstVisible(), 4) << "no repeat off the button";
  strip->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(20, 9));
  EXPECT_EQ(strip->ButtonState(TSHT_NEXT), 3) << "back on it the press shows again";
  strip->SendMessage(WM_LBUTTONUP, 0, At(20, 9));
  EXPECT_EQ(strip->ButtonState(TSHT_NEXT), 1);
  EXPECT_EQ(strip->PressedCode(), TSHT_NOWHERE);
  strip->SendMessage(WM_MOUSEMOVE, 0, At(5, 9));
  EXPECT_EQ(strip->ButtonState(TSHT_PREV), 2) << "hot";
  strip->SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(strip->ButtonState(TSHT_PREV), 1);

  Click(5, 9);
  EXPECT_EQ(strip->FirstVisible(), 3) << "previous steps back once";
  for (int i = 0; i < 5; ++i) Click(5, 9);
  EXPECT_EQ(strip->FirstVisible(), 0) << "and stops at the first";
  // Twenty clicks are more than twelve tabs can need, so the strip has reached its end whatever
  // the width of the labels.
  for (int i = 0; i < 20; ++i) Click(20, 9);
  int stopped = strip->FirstVisible();
  EXPECT_LT(stopped, 11);
  EXPECT_LE(strip->Item(11).tabRect.right, kWidth) << "the next button stops once the last tab shows";
  Click(20, 9);
  EXPECT_EQ(strip->FirstVisible(), stopped);

  strip->SetCurSel(11);
  EXPECT_EQ(strip->Item(11).shape, 3);
  EXPECT_LE(strip->Item(11).tabRect.right, kWidth) << "a far tab selected pulls earlier ones back while it fits";
}

TEST_F(Strip, MultiMarkMarksWithControlClicks) {
  Fill({"A", "B", "C"});
  strip->ModifyStyle(0, TSS_MULTIMARK);
  strip->SetCurSel(0);
  EXPECT_TRUE(strip->Item(0).marked) << "a plain selection marks the selected tab";
  CPoint p2 = LabelPoint(2);
  // With the Control key the click marks tab 2 as well, leaves the selection on 0 and reports
  // TSN_MARKCHANGE.
  Click(p2.x, p2.y, MK_CONTROL);
  EXPECT_TRUE(strip->Item(2).marked);
  EXPECT_EQ(strip->GetCurSel(), 0);
  EXPECT_EQ(sink->notices.back(), (Notice{TSN_MARKCHANGE, 2, "C", p2}));
  CPoint p1 = LabelPoint(1);
  Click(p1.x, p1.y);
  EXPECT_EQ(strip->GetCurSel(), 1);
  EXPECT_TRUE(strip->Item(1).marked);
  EXPECT_FALSE(strip->Item(2).marked) << "a plain click unmarks the others";
  // Taking the style away clears the marks, the selected tab's included.
  strip->ModifyStyle(TSS_MULTIMARK, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(strip->Item(i).marked);
}

TEST_F(Strip, Pixels) {
  Fill({"USD/JPY", "EUR/USD", "GBP/JPY", "AUD/JPY"});
  strip->SetCurSel(1);
  QImage image = Render();
  ASSERT_FALSE(image.isNull());
  QDir().mkpath(QN_BIN_DIR "/../quote_png");
  image.scaled(kWidth * 3, kHeight * 3).save(QN_BIN_DIR "/../quote_png/tabstrip.png");
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_BTNFACE),
                 window = GetSysColor(COLOR_WINDOW);
  const CTabStripItem& selected = strip->Item(1);
  EXPECT_EQ(Pixel(image, 0, 5), text) << "the button area's frame";
  EXPECT_EQ(Pixel(image, 100, 0), face) << "above the top line";
  EXPECT_EQ(Pixel(image, selected.tabRect.left - 2, 1), text) << "the top line";
  EXPECT_EQ(Pixel(image, (selected.tabRect.left + selected.tabRect.right) / 2, 1), window)
      << "open above the selected tab";
  EXPECT_EQ(Pixel(image, selected.labelRect.left + 1, 4), window) << "the selected tab is filled with the window colour";
  CRect plain = strip->Item(3).labelRect;
  EXPECT_EQ(Pixel(image, plain.right - 2, 4), face) << "an unselected tab keeps the face colour";
  EXPECT_EQ(Pixel(image, kWidth - 2, 9), face) << "beside the last tab";
  // Counts text-coloured pixels in the 15 by 15 area of the button. A minimum of 10 proves a glyph
  // without fixing its exact shape.
  int arrow = 0;  // the previous button's glyph: a left-pointing triangle
  for (int x = 1; x < 16; ++x)
    for (int y = 2; y < 17; ++y) arrow += Pixel(image, x, y) == text;
  EXPECT_GE(arrow, 10);

  strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 9));
  QImage pressed = Render();
  pressed.scaled(kWidth * 3, kHeight * 3).save(QN_BIN_DIR "/../quote_png/tabstrip_pressed.png");
  EXPECT_NE(pressed.copy(16, 2, 16, 15), image.copy(16, 2, 16, 15)) << "a pressed button looks pushed";
  strip->SendMessage(WM_LBUTTONUP, 0, At(20, 9));

  CCustomTabCtrl empty;
  ASSERT_TRUE(empty.Create(WS_CHILD | WS_VISIBLE, CRect(0, 20, kWidth, 20 + kHeight), sink.get(), 112));
  CDC screen, memory;
  memory.CreateCompatibleDC(&screen);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
  CBitmap* old = memory.SelectObject(&bitmap);
  empty.DrawStrip(&memory, CRect(0, 0, kWidth, kHeight));
  // The bitmap is taken out of the DC before its pixels are read. The points checked at x 200 lie
  // far right of the 33 wide button area.
  memory.SelectObject(old);
  QImage none = platform::BitmapImage(bitmap);
  EXPECT_EQ(Pixel(none, 200, 1), text) << "no tabs: the buttons and the top line";
  EXPECT_EQ(Pixel(none, 200, 9), face);
}

}  // namespace
