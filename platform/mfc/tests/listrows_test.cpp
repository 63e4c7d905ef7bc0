// The rows of list boxes and combos' lists: one height for every row, from
// the list's font or as the program sets it, and a list that shows only
// whole rows unless its style says otherwise (a list box's or simple
// combo's height shrinks to them at creation, on a size change, a font
// change and a new row height).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QListView>
#include <string>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"

namespace {

// Measures real list windows and holds them to two rules: rows share one height, and the visible
// area is a whole number of rows unless the style has the no-integral-height bit. The fixture
// supplies a visible host window; each test creates a list or combo in it, changes its font, row
// height or size, pumps the messages and then compares the window's height, the viewport's height
// and the row rectangles. Expected values are worked out from the measured row and frame, so they
// do not depend on the machine's fonts.
constexpr UINT kListId = 431;
constexpr UINT kGetItemHeight = 0x0154;  // CB_GETITEMHEIGHT

int Height(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return r.bottom - r.top;
}

// Height of the area that shows rows, without the frame; -1 when the window's widget is no scroll
// area. The handle must belong to a live CWnd.
int Inside(HWND h) {
  auto* view = qobject_cast<QAbstractScrollArea*>(CWnd::FromHandle(h)->GetWidget());
  return view ? view->viewport()->height() : -1;
}

// Starts from an empty rectangle, so a request that fills nothing in gives 0 and fails the
// comparison with the row height.
int ItemRectHeight(HWND list, int item) {
  RECT r{};
  ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
  return r.bottom - r.top;
}

class ListRowsTest : public ::testing::Test {
 protected:
  // A failed creation is fatal here, so no test body runs without a host.
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "list host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 320, nullptr, nullptr));
  }
  void TearDown() override {
    host.DestroyWindow();
    mfctest::Pump();
  }
  CWnd host;
};

TEST_F(ListRowsTest, AListBoxShowsWholeRowsOfOneHeightUnlessItsStyleSaysOtherwise) {
  CFont large;
  large.CreatePointFont(160, "MS UI Gothic");
  struct Case {
    const char* name;
    DWORD style;
    int height;      // asked for at creation
    int itemHeight;  // set by LB_SETITEMHEIGHT (0: none)
    bool font;       // given the large font
    int resized;     // moved to this height afterwards (0: not)
    // False only for the case with LBS_NOINTEGRALHEIGHT, whose height must stay exactly as asked.
    bool whole;
  };
  const std::vector<Case> cases = {
      {"plain", WS_BORDER, 103, 0, false, 0, true},
      {"no border", 0, 103, 0, false, 0, true},
      {"told its rows' height", WS_BORDER, 103, 17, false, 0, true},
      {"given a font", WS_BORDER, 103, 0, true, 0, true},
      {"sized anew", WS_BORDER, 103, 0, false, 77, true},
      {"lower than a row", WS_BORDER, 9, 0, false, 0, true},
      {"no integral height", WS_BORDER | LBS_NOINTEGRALHEIGHT, 103, 0, false, 77, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | c.style,
                            CRect(10, 10, 150, 10 + c.height), &host, kListId));
    for (const char* item : {"Alpha", "日本語の行", "Gamma", "銘柄", "Epsilon", "Zeta", "Eta", "Theta", "Iota"})
      list.AddString(platform::Utf8ToSjis(item).c_str());
    // Font, row height and size are changed after creation and with the rows already in, so each
    // change has to refit an existing list.
    if (c.font) list.SetFont(&large);
    if (c.itemHeight) {
      EXPECT_EQ(list.SetItemHeight(0, static_cast<UINT>(c.itemHeight)), 0);
    }
    if (c.resized) list.MoveWindow(10, 10, 140, c.resized);
    mfctest::Pump();
    const int row = list.GetItemHeight(0);
    // A height set by the program wins over the font's; otherwise the row is as high as the font
    // in use, the large one or the widget's own.
    const int expectedRow = c.itemHeight ? c.itemHeight
                            : c.font     ? QFontMetrics(large.Font()).height()
                                         : QFontMetrics(list.GetWidget()->font()).height();
    EXPECT_EQ(row, expectedRow);
    // Latin and Japanese rows alike.
    for (int item = 0; item < 4; ++item) EXPECT_EQ(ItemRectHeight(list.m_hWnd, item), row) << "item " << item;
    // The last height asked for counts: 77 in the resized cases, 103 or 9 in the others.
    const int asked = c.resized ? c.resized : c.height;
    // What the window needs besides its rows, measured after any shrinking so that the borderless
    // case needs no rule of its own.
    const int frame = Height(list.m_hWnd) - Inside(list.m_hWnd);
    if (!c.whole) {
      EXPECT_EQ(Height(list.m_hWnd), asked);
    } else if (asked - frame < row) {
      EXPECT_EQ(Height(list.m_hWnd), asked) << "a list lower than a row keeps its height";
    } else {
      // Together these say that as many whole rows as fit are shown. With rows of 17 and a frame
      // of 2, say, 103 leaves 101 for rows: five make 85, the window becomes 87, which is at most
      // 103 and more than 86.
      EXPECT_EQ(Inside(list.m_hWnd) % row, 0);
      EXPECT_LE(Height(list.m_hWnd), asked);
      EXPECT_GT(Height(list.m_hWnd), asked - row);
    }
    list.DestroyWindow();
  }
}

// The combo's own height is what shrinks with its list, so the bounds are checked on the combo and
// the whole rows on the list inside it.
TEST_F(ListRowsTest, ASimpleCombosListShowsWholeRowsUnlessItsStyleSaysOtherwise) {
  for (const DWORD style : {DWORD{0}, DWORD{CBS_NOINTEGRALHEIGHT}}) {
    SCOPED_TRACE(style ? "no integral height" : "integral height");
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE | CBS_HASSTRINGS | style,
                             CRect(10, 10, 150, 113), &host, kListId));
    for (const char* item : {"Alpha", "日本語の行", "Gamma", "銘柄", "Epsilon", "Zeta", "Eta"})
      combo.AddString(platform::Utf8ToSjis(item).c_str());
    mfctest::Pump();
    // The list of a simple combo is a child window with the id 1000.
    HWND list = ::GetDlgItem(combo.m_hWnd, 1000);
    ASSERT_TRUE(list);
    const int row = static_cast<int>(combo.SendMessage(kGetItemHeight, 0));
    EXPECT_EQ(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0), row);
    for (int item = 0; item < 4; ++item) EXPECT_EQ(ItemRectHeight(list, item), row) << "item " << item;
    // 103 is the height given at creation and 88 a smaller one, so the fit is checked at two
    // sizes.
    for (const int height : {103, 88}) {
      combo.MoveWindow(10, 10, 140, height);
      mfctest::Pump();
      if (style) {
        EXPECT_EQ(Height(combo.m_hWnd), height);
        continue;
      }
      EXPECT_EQ(Inside(list) % row, 0) << height;
      EXPECT_LE(Height(combo.m_hWnd), height);
      EXPECT_GT(Height(combo.m_hWnd), height - row);
    }
    // A new row height refits the list.
    combo.SendMessage(CB_SETITEMHEIGHT, 0, 19);
    mfctest::Pump();
    // The new row height holds under both styles; only the fit to whole rows depends on the style
    // bit.
    EXPECT_EQ(ItemRectHeight(list, 1), 19);
    if (!style) {
      EXPECT_EQ(Inside(list) % 19, 0);
    }
    combo.DestroyWindow();
  }
}

// Tests the layout check itself, by making a list that shows a part row and then changing only the
// style bit that permits it.
TEST_F(ListRowsTest, TheLayoutCheckSeesAListShowingAPartRowWhereItsStyleAsksForWholeRows) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                          CRect(10, 10, 150, 100), &host, kListId));
  list.AddString("Alpha");
  const int row = list.GetItemHeight(0);
  const int frame = Height(list.m_hWnd) - Inside(list.m_hWnd);
  // Four and a half rows: with rows of 17 the inside is 68 + 8 = 76, which leaves 8 pixels of a
  // fifth row.
  list.MoveWindow(10, 10, 140, frame + 4 * row + row / 2);
  mfctest::Pump();
  EXPECT_TRUE(qntest::LayoutFaults(host).empty()) << "its style lets it show a part row";
  // Without the style bit the same list is a fault.
  ::SetWindowLongPtrA(list.m_hWnd, GWL_STYLE,
                      ::GetWindowLongPtrA(list.m_hWnd, GWL_STYLE) & ~LONG_PTR{LBS_NOINTEGRALHEIGHT});
  // Clearing the bit does not resize the list, so the part row is still there for the check to
  // find.
  const std::vector<std::string> faults = qntest::LayoutFaults(host);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("control 431"), std::string::npos) << faults[0];
  EXPECT_NE(faults[0].find("part row"), std::string::npos) << faults[0];
  // Sized anew, it shrinks to whole rows and the check is content.
  list.MoveWindow(10, 10, 140, frame + 4 * row + row / 2);
  // The height asked for is the one the list already had, so the fit must follow the request even
  // when the size is unchanged.
  mfctest::Pump();
  EXPECT_TRUE(qntest::LayoutFaults(host).empty());
  list.DestroyWindow();
}

TEST_F(ListRowsTest, ADroppedListShowsWholeRowsOfOneHeightWhereverItIsScrolledTo) {
  struct Case {
    const char* name;
    DWORD type;
    // False where the rows take their height from the widget style; then they are only compared
    // with each other.
    bool itemHeight;  // rows as high as the combo's items (CB_GETITEMHEIGHT)
  };
  const Case cases[] = {{"editable", CBS_DROPDOWN, true},
                        {"drop-down list (the style's menu rows)", CBS_DROPDOWNLIST, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_HASSTRINGS | c.type, CRect(10, 10, 150, 113),
                             &host, kListId));
    for (const char* item : {"Alpha", "日本語の行", "Gamma", "銘柄", "Epsilon", "Zeta", "Eta", "日足", "週足", "Kappa",
                             "Lambda", "月足", "Nu", "Xi", "年足"})
      combo.AddString(platform::Utf8ToSjis(item).c_str());
    combo.SetCurSel(3);
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_TRUE(box);
    box->showPopup();
    // The popup has to be laid out before its rows and viewport are measured.
    mfctest::Pump();
    QAbstractItemView* view = box->view();
    // The first row is the measure for all the others and for the viewport below.
    const int row = view->visualRect(view->model()->index(0, 0)).height();
    if (c.itemHeight) {
      EXPECT_EQ(row, combo.SendMessage(kGetItemHeight, 0));
    }
    for (int item = 1; item < box->count(); ++item)
      EXPECT_EQ(view->visualRect(view->model()->index(item, 0)).height(), row) << "item " << item;
    // The list is checked where it opens first, then at its end, where a part row could appear at
    // the top edge instead.
    for (const bool bottom : {false, true}) {
      if (bottom) view->scrollToBottom();
      mfctest::Pump();
      EXPECT_EQ(view->viewport()->height() % row, 0) << (bottom ? "scrolled to the bottom" : "dropped");
    }
    // The popup is closed before the combo that owns it is destroyed.
    box->hidePopup();
    combo.DestroyWindow();
  }
}

}  // namespace
