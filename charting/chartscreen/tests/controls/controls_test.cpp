// The shared dialog controls: the colour picker's popup under keys and the
// mouse with the notifications its parent receives, the picker's geometry
// and data exchange, the line-style miniatures by their pixels, the style
// combo's selection rules and the splitter bar's clamped move.
#include <gtest/gtest.h>

#include <QImage>
#include <QRubberBand>
#include <QWidget>

#include <cstdlib>

#include <string>
#include <utility>
#include <vector>

#include "QNCrPicker.h"
#include "QNDlgControls.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();
// The constant is there for its initialiser, which loads the message texts while the program
// starts, ahead of the test bodies.
const int kMessages = FInitMsgDb(QN_HOME_DATA);

// A parent that records what its children send it.
class Recorder : public CWnd {
 public:
  // One picker notification as it arrived: the colour comes from wParam and the sender's control
  // id from lParam.
  struct Notice {
    UINT message;
    COLORREF colour;
    LPARAM id;
    bool popupShown;  // the watched popup was still on the screen
  };
  std::vector<Notice> notices;
  // While this is null, popupShown is recorded as false.
  HWND watched = nullptr;
  // The distance each finished splitter drag reported, in order of arrival.
  std::vector<int> deltas;

 protected:
  // Answers the picker's and the splitter's notifications itself and passes the rest to CWnd. The
  // range test relies on CPN_SELCHANGE and CPN_SELENDCANCEL being the lowest and highest of the
  // picker's message numbers.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= CPN_SELCHANGE && message <= CPN_SELENDCANCEL) {
      // The popup's visibility is sampled while the notification is being delivered; a check after
      // the key press could not tell which came first, the close or the message. IsWindow goes
      // first because the handle may already be destroyed.
      notices.push_back({message, static_cast<COLORREF>(wParam), lParam,
                         watched && ::IsWindow(watched) && ::IsWindowVisible(watched)});
      return 0;
    }
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // lParam is read as the plain NMHDR until the code proves that the larger splitter structure
      // is behind it; other notifications are swallowed.
      if (header->code == CSplitterBar::kMovedCode) deltas.push_back(reinterpret_cast<CSplitterBar::Notice*>(lParam)->delta);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Gives each test a visible parent that records, with one blue picker on it under the id 4260.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
    ASSERT_TRUE(picker_.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 30, 30), &parent_, 4260));
    picker_.SetColor(kBlue);
  }
  // The hook is dropped because a test's lambda may refer to that test's locals. A popup left open
  // by a failed assertion still holds the capture, so it is found that way and destroyed before
  // the picker and the parent it belongs to.
  void TearDown() override {
    qcchart::SetColourDialogHook({});
    if (CWnd* popup = CWnd::GetCapture()) popup->DestroyWindow();
    picker_.DestroyWindow();
    parent_.DestroyWindow();
  }
  // Sends the picker the click command directly and finds the popup as the window that now holds
  // the mouse capture. If none opened, the expectation fails and null is returned, so callers that
  // must go on safely assert on the result.
  CColorPopup* Open() {
    picker_.SendMessage(WM_COMMAND, MAKEWPARAM(4260, BN_CLICKED), reinterpret_cast<LPARAM>(picker_.GetSafeHwnd()));
    auto* popup = dynamic_cast<CColorPopup*>(CWnd::GetCapture());
    EXPECT_NE(popup, nullptr);
    return popup;
  }
  // Reduces the notices to their message numbers in order of arrival, so one comparison checks
  // both which were sent and their sequence. Notices add up over several popups unless a test
  // clears them.
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Recorder::Notice& n : parent_.notices) out.push_back(n.message);
    return out;
  }
  static constexpr COLORREF kBlue = RGB(0, 0, 255);
  Recorder parent_;
  CQNCrPicker picker_;
};

// Keys sent to a freshly opened popup and the cell that must then be highlighted; row and column
// are both -2 for the custom cell.
struct KeyCase {
  const char* name;
  std::vector<UINT> keys;
  int row, column;
};

class PopupKeyTest : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeyTest, ArrowKeysMoveTheHighlightAsTheTableSays) {
  CColorPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  for (UINT key : GetParam().keys) popup->SendMessage(WM_KEYDOWN, key, 0);
  EXPECT_EQ(popup->SelectedRow(), GetParam().row);
  EXPECT_EQ(popup->SelectedColumn(), GetParam().column);
  // Closes the popup in the normal way, so TearDown finds no capture left.
  popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

// The grid has rows 0 to 4 and columns 0 to 7. Six Downs from no highlight visit rows 0, 1, 2, 3,
// 4 and then the custom cell; six Ups visit 4, 3, 2, 1, 0 and then the custom cell. After one
// Down, eight Rights pass columns 1 to 7 and come back to 0 in the same row.
INSTANTIATE_TEST_SUITE_P(
    Keys, PopupKeyTest,
    ::testing::Values(KeyCase{"down_from_nothing", {VK_DOWN}, 0, 0},
                      KeyCase{"down_past_the_last_row_reaches_the_custom_cell", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, -2, -2},
                      KeyCase{"down_from_the_custom_cell", {VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_DOWN}, 0, 0},
                      KeyCase{"up_from_nothing", {VK_UP}, 4, 0},
                      KeyCase{"up_from_row_0_reaches_the_custom_cell", {VK_DOWN, VK_UP}, -2, -2},
                      KeyCase{"up_from_the_custom_cell", {VK_DOWN, VK_UP, VK_UP}, 4, 0},
                      KeyCase{"right_wraps_within_the_row", {VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, 0, 0},
                      KeyCase{"right_from_nothing", {VK_RIGHT}, 0, 0},
                      KeyCase{"left_from_nothing", {VK_LEFT}, 4, 7},
                      KeyCase{"left_wraps_within_the_row", {VK_DOWN, VK_LEFT}, 0, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, EscapeLeavesTheColourAndTheParentHearsCloseUpAndCancelOnly) {
  CColorPopup* popup = Open();
  // Highlights a swatch first, so that Escape has a pending choice to discard.
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(picker_.GetColor(), kBlue);
  EXPECT_EQ(Messages(), (std::vector<UINT>{CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL}));
  EXPECT_EQ(parent_.notices.back().id, 4260);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ControlsTest, ReturnConfirmsTheHighlightedSwatchAndTheChangeIsSentAfterTheClose) {
  CColorPopup* popup = Open();
  // Set after Open has returned, so the CPN_DROPDOWN notice was recorded with no window to watch
  // and says nothing about visibility; the loop below leaves it out.
  parent_.watched = popup->GetSafeHwnd();
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);  // (0, 0): red
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(picker_.GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(Messages(), (std::vector<UINT>{CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDOK, CPN_SELCHANGE}));
  EXPECT_EQ(parent_.notices.back().colour, RGB(255, 0, 0));
  // The dialog's answer to the choice (a box telling that its recalculation
  // failed) comes up with the popup gone, not under it.
  for (const Recorder::Notice& n : parent_.notices) {
    if (n.message != CPN_DROPDOWN) {
      EXPECT_FALSE(n.popupShown) << n.message;
    }
  }
}

TEST_F(ControlsTest, ConfirmingTheColourThePickerShowsSendsNoChange) {
  picker_.SetColor(RGB(255, 0, 0));
  CColorPopup* popup = Open();
  // The missing CPN_SELCHANGE requires this one Down to land on red at (0, 0). The popup therefore
  // has to open without a highlight even when the picker's colour is in its table; starting on
  // red, Down would move to row 1 and confirm another colour.
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Messages(), (std::vector<UINT>{CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDOK}));
}

TEST_F(ControlsTest, TheCustomCellAsksTheColourDialogAndACancelledDialogEndsSilently) {
  COLORREF asked = 0;
  // The colour parameter works both ways: it comes in as the picker's current colour and, when the
  // hook returns true, goes out as the chosen one.
  qcchart::SetColourDialogHook([&](CWnd*, COLORREF& colour) {
    asked = colour;
    colour = RGB(1, 2, 3);
    return true;
  });
  CColorPopup* popup = Open();
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);  // row 0, then the custom cell
  ASSERT_EQ(popup->SelectedRow(), -2);
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(asked, kBlue);
  EXPECT_EQ(picker_.GetColor(), RGB(1, 2, 3));

  // Leaves just the second popup's messages for the comparison below.
  parent_.notices.clear();
  qcchart::SetColourDialogHook([](CWnd*, COLORREF&) { return false; });
  popup = Open();
  // A shorter way to the custom cell than the six Ups above: Down highlights row 0 and Up leaves
  // it at the top.
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  popup->SendMessage(WM_KEYDOWN, VK_UP, 0);
  popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  // A cancelled colour dialog sends neither CPN_CLOSEUP nor CPN_SELENDCANCEL, so a parent cannot
  // count on a closing message for every CPN_DROPDOWN.
  EXPECT_EQ(Messages(), std::vector<UINT>{CPN_DROPDOWN});
  EXPECT_EQ(picker_.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ControlsTest, TheMouseHighlightsTheCellUnderItAndAReleaseOutsideCancels) {
  CColorPopup* popup = Open();
  CRect cell;
  ASSERT_TRUE(popup->GetCellRect(1, 3, &cell));  // "DarkMagenta"
  const CPoint centre = cell.CenterPoint();
  popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(popup->SelectedRow(), 1);
  EXPECT_EQ(popup->SelectedColumn(), 3);
  // Swatches are stored row by row, eight to a row: row 1, column 3 is 1 * 8 + 3 = 11.
  EXPECT_EQ(popup->CurrentColour(), CColorPopup::kSwatches[11].colour);
  EXPECT_EQ(popup->GetWidget()->toolTip().toStdString(), "DarkMagenta");
  // The release point decides, not the last highlight: cell (1, 3) is still highlighted, but (-50,
  // -50) lies outside the popup.
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
  EXPECT_EQ(picker_.GetColor(), kBlue);
  EXPECT_EQ(Messages(), (std::vector<UINT>{CPN_DROPDOWN, CPN_CLOSEUP, CPN_SELENDCANCEL}));
  popup = Open();
  // The centre measured in the first popup is reused, as the cells are laid out in the popup's own
  // client coordinates.
  popup->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
  popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(picker_.GetColor(), CColorPopup::kSwatches[11].colour);
}

TEST_F(ControlsTest, TheSwatchTableHoldsItsFortyNamedColours) {
  EXPECT_EQ(CColorPopup::kSwatches[3].colour, RGB(128, 128, 0));
  EXPECT_STREQ(CColorPopup::kSwatches[3].name, "Yellow");
  // The trailing blank is part of the stored name.
  EXPECT_STREQ(CColorPopup::kSwatches[35].name, "Pale green ");
  EXPECT_EQ(CColorPopup::kSwatches[39].colour, RGB(192, 255, 255));
  CColorPopup* popup = Open();
  EXPECT_EQ(popup->Rows(), 5);
  CRect first, custom = popup->CustomRect();
  ASSERT_TRUE(popup->GetCellRect(0, 0, &first));
  // The custom cell lies above the grid, so the first row starts after a margin, the custom cell's
  // height and a second margin.
  EXPECT_EQ(first.top, popup->Margin() + custom.bottom + popup->Margin() - custom.top);
  // Row 5 is one past the last row, and the call reports that by returning false.
  EXPECT_FALSE(popup->GetCellRect(5, 0, &first));
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  // Saves a picture of the popup for viewing when the variable names a folder; no expectation
  // depends on it. UpdateWindow paints the new highlight before the grab.
  if (const char* folder = std::getenv("INDDLG_TEST_PICTURES")) {
    popup->UpdateWindow();
    popup->GetWidget()->grab().toImage().save(QString(folder) + "/colour_popup.png");
  }
  popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(ControlsTest, APickerIsWidenedToItsArrowAndTakesItsFixedHeight) {
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  CRect window;
  picker_.GetWindowRect(&window);
  const int arrow = picker_.ArrowRect().Width();
  // The picker was created 20 by 20, so these sizes come from the control itself. The width has a
  // lower limit, two edges and two arrow widths, while the height is exact.
  EXPECT_GE(window.Width(), 2 * edgeX + 2 * arrow);
  EXPECT_EQ(window.Height(), picker_.ArrowRect().Height() + 2 * edgeY);
}

TEST_F(ControlsTest, DataExchangeCopiesThePickersColourBothWays) {
  COLORREF colour = 0;
  // TRUE copies from the control to the variable, and FALSE below copies the other way. The picker
  // is looked up by its id under the parent.
  CDataExchange save(&parent_, TRUE);
  DDX_ColorPicker(&save, 4260, colour);
  EXPECT_EQ(colour, kBlue);
  colour = RGB(9, 8, 7);
  CDataExchange load(&parent_, FALSE);
  DDX_ColorPicker(&load, 4260, colour);
  EXPECT_EQ(picker_.GetColor(), RGB(9, 8, 7));
}

TEST_F(ControlsTest, ADisabledPickerShowsTheButtonFaceAndAGreyArrow) {
  picker_.SetColor(RGB(255, 0, 0));
  picker_.EnableWindow(FALSE);
  CRect client;
  picker_.GetClientRect(&client);
  QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&image);
  // The item state stays 0 for both drawings, so the disabled look has to come from the window's
  // own enabled state.
  DRAWITEMSTRUCT item{ODT_BUTTON, 4260, 0, ODA_DRAWENTIRE, 0, picker_.GetSafeHwnd(), &dc, client, 0};
  picker_.DrawItem(&item);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A quarter of the way across and half way down lies in the colour area, left of the arrow.
  const QRgb well = image.pixel(client.Width() / 4, client.Height() / 2);
  // QRgb and COLORREF keep red and blue in opposite bytes, so the pixel is rebuilt with RGB before
  // it is compared with a system colour.
  EXPECT_EQ(RGB(qRed(well), qGreen(well), qBlue(well)), face);
  const CPoint tip = picker_.ArrowRect().CenterPoint();
  EXPECT_NE(image.pixel(tip.x, tip.y - 1), qRgb(0, 0, 0));
  picker_.EnableWindow(TRUE);
  // Wipes the disabled drawing, so the pixels checked next can come from the second one alone.
  image.fill(Qt::white);
  picker_.DrawItem(&item);
  const QRgb red = image.pixel(client.Width() / 4, client.Height() / 2);
  EXPECT_EQ(red, qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(tip.x, tip.y - 1), qRgb(0, 0, 0));
}

// ---- line-style miniatures

struct SampleCase {
  int code;
  std::vector<std::pair<int, int>> black;  // offsets from (l, my)
  std::vector<std::pair<int, int>> white;
};

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, TheMiniatureSetsTheExpectedPixels) {
  QImage image(80, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&image);
  // Half the height of 16 below top 2 puts the middle line at y 10, so offset (0, 0) is pixel (2,
  // 10). Offset 75 is x 77, the last column inside, as the right edge 78 is exclusive.
  const CRect sample(2, 2, 78, 18);
  CLineStyleCombo::DrawSample(&dc, GetParam().code, sample);
  const int my = sample.top + sample.Height() / 2;
  for (auto [dx, dy] : GetParam().black)
    EXPECT_EQ(image.pixel(sample.left + dx, my + dy), qRgb(0, 0, 0)) << "black at " << dx << "," << dy;
  for (auto [dx, dy] : GetParam().white)
    EXPECT_EQ(image.pixel(sample.left + dx, my + dy), qRgb(255, 255, 255)) << "white at " << dx << "," << dy;
}

// Code 38 sets every second pixel of those checked, code 9 has marks at 10 and 20 with gaps at 5
// and 15, and code 13 has arms reaching two pixels from its centre at 10. Code 11 leaves the
// checked pixels white.
INSTANTIATE_TEST_SUITE_P(
    Styles, SampleTest,
    ::testing::Values(SampleCase{1, {{0, 0}, {1, 0}, {2, 0}, {40, 0}, {75, 0}}, {{10, -3}}},
                      SampleCase{2, {{0, 0}}, {{20, -3}}},
                      SampleCase{38, {{0, 0}, {2, 0}, {4, 0}}, {{1, 0}, {3, 0}}},
                      SampleCase{9, {{10, 0}, {20, 0}}, {{5, 0}, {15, 0}}},
                      SampleCase{13, {{8, 0}, {12, 0}, {10, -2}, {10, 2}}, {{5, 0}}},
                      SampleCase{24, {{7, -3}, {12, 2}}, {{5, 0}}},
                      SampleCase{11, {}, {{0, 0}, {10, 0}, {40, 0}}}));

TEST(LineStyleCombo, Code12SelectsTheCode9ItemAndAnEmptyComboYieldsMinusOne) {
  AfxWinInit();
  CWnd host;
  host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr);
  CLineStyleCombo combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &host, 4264));
  EXPECT_EQ(combo.GetSelectedData(), -1);
  combo.AddItem(11, "none");
  combo.AddItem(9, "Point");
  combo.AddItem(13, "Cross");
  // No item for code 12 is added, so selecting it has to fall back on the item with code 9.
  combo.SelectStyle(12);
  EXPECT_EQ(combo.GetSelectedData(), 9);
  // A code with no item and no substitute leaves the selection as it was; it does not clear it.
  combo.SelectStyle(40);
  EXPECT_EQ(combo.GetSelectedData(), 9);
  combo.DestroyWindow();
  host.DestroyWindow();
}

// ---- splitter bar

TEST_F(ControlsTest, ASplitterDraggedBeyondItsRangeStopsAtTheLimitAndReportsTheClampedDelta) {
  CSplitterBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(100, 0, 103, 280), &parent_, 265));
  EXPECT_EQ(bar.Orientation(), 1);
  CRect rect;
  bar.GetWindowRect(&rect);
  // The bar was asked for 3 pixels and makes itself 5 wide.
  EXPECT_EQ(rect.Width(), 5);
  // The limits apply to the bar's centre in the parent's client coordinates, hence the conversion
  // of the rectangle and the half width added below.
  bar.SetRange(2, 150);
  parent_.ScreenToClient(&rect);
  // Calculated from the real window, because widening the bar may shift its centre.
  const int start = rect.left + rect.Width() / 2;
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
  EXPECT_TRUE(bar.IsDragging());
  // Mouse points are relative to the bar, so 250 is well past 150 in the parent.
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 10));  // far right of the range
  ASSERT_NE(bar.Tracker(), nullptr);
  // The tracker already stops at the limit during the drag, and the release removes it and sends
  // the delta.
  EXPECT_EQ(bar.Tracker()->geometry().center().x(), 150);
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(250, 10));
  EXPECT_EQ(bar.Tracker(), nullptr);
  ASSERT_EQ(parent_.deltas.size(), 1u);
  EXPECT_EQ(parent_.deltas[0], 150 - start);
  bar.GetWindowRect(&rect);
  parent_.ScreenToClient(&rect);
  EXPECT_EQ(rect.left + rect.Width() / 2, 150);
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
  bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-400, 10));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-400, 10));
  ASSERT_EQ(parent_.deltas.size(), 2u);
  // The second drag starts from the first one's end: from 150 to the lower limit 2 is -148.
  EXPECT_EQ(parent_.deltas[1], 2 - 150);
  bar.DestroyWindow();
}

}  // namespace
