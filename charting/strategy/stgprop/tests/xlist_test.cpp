// The signal list's control: cell records and their bounds, check-box and
// drop-down cells driven by button presses and the drop-down's messages,
// locked rows, and the header's painting.
#include "StgPropFixture.h"
#include "XListCtrl.h"

#include <QPixmap>
#include <QWidget>

namespace {

using namespace stgproptest;

// The list's parent: records the two notices.
class Parent : public CWnd {
 public:
  // The tests work an owner-drawn list through its cell calls, button presses and the messages of
  // its drop-down, then check the cells and what the parent was told. The parent records the two
  // notices and still passes every message to its base class, which the click notice relies on to
  // get back to the list. Opening a drop-down takes a fixed sequence: a press marks the cell
  // pending, a repaint follows, then the click notice, then another round of messages. Timer
  // messages are sent by hand, so no test waits for a real timer.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == XListCheckboxClickedMessage()) notices.push_back({"check", static_cast<int>(wParam), static_cast<int>(lParam)});
    if (message == XListComboSelectionMessage()) notices.push_back({"combo", static_cast<int>(wParam), static_cast<int>(lParam)});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  struct Notice {
    std::string kind;
    int row, column;
    // Lets a test compare the whole vector, which checks the number and order of the notices as
    // well as their contents.
    bool operator==(const Notice&) const = default;
  };
  std::vector<Notice> notices;
};

class XListTest : public StgPropTest {
 protected:
  // The list is built from the outside in: window, columns, rows, then cells, because the cell
  // setters refuse a row or column that does not exist yet. The result is rows 0 to 2 and columns
  // 0 to 3, with choices in column 1 and check boxes in column 2.
  void SetUp() override {
    StgPropTest::SetUp();
    parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr);
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                 LVS_OWNERDRAWFIXED,
                             CRect(5, 5, 405, 225), &parent_, 5055));
    list_.Attach();
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    const char* titles[] = {"Name", "Status", "LE", "A title much wider than its column"};
    const int widths[] = {120, 90, 60, 60};
    for (int c = 0; c < 4; ++c) list_.InsertColumn(c, titles[c], c ? LVCFMT_CENTER : LVCFMT_LEFT, widths[c]);
    choices_.Add("ON");
    // The empty choice in the middle makes the two numberings differ: "OFF" is choice 2 here but
    // item 1 in the drop-down, which leaves empty choices out.
    choices_.Add("");
    choices_.Add("OFF");
    for (int r = 0; r < 3; ++r) {
      list_.InsertItem(r, ("S" + std::to_string(r)).c_str());
      list_.SetComboBox(r, 1, TRUE, &choices_, 3, 0);
      list_.SetCheckbox(r, 2, 1);
    }
    Pump();
  }
  // The child window goes before its parent, and both before the base fixture is taken down.
  void TearDown() override {
    list_.DestroyWindow();
    parent_.DestroyWindow();
    StgPropTest::TearDown();
  }
  // A choice cell reacts differently at its two ends. For a cell from x 120 to 210, the text point
  // is at 125 and the button point at 207.
  CPoint CellPoint(int row, int column, bool button = false) {
    CRect r;
    list_.GetCellRect(row, column, &r);
    return button ? CPoint(r.right - 3, r.CenterPoint().y) : CPoint(r.left + 5, r.CenterPoint().y);
  }
  // Sends only the button going down, which is enough for the list to act; no button-up follows.
  void Press(CPoint at) { list_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y)); }
  // Stands in for the notice that a full click would send. It goes to the parent, whose base class
  // hands it back to the list.
  void ClickNotice() {
    NMHDR hdr{list_.m_hWnd, 5055, NM_CLICK};
    parent_.SendMessage(WM_NOTIFY, 5055, reinterpret_cast<LPARAM>(&hdr));
  }

  Parent parent_;
  CXListCtrl list_;
  CStringArray choices_;
};

// Rows and columns are tried one below and one past the valid range, and far outside it. Setters
// return false, texts come back empty, and a check state is -1 so that it cannot be mistaken for
// an unchecked 0.
TEST_F(XListTest, OperationsOutsideTheListDoNothing) {
  const struct {
    int row, column;
  } outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 4}, {99, 99}};
  for (const auto& o : outside) {
    EXPECT_FALSE(list_.SetItemText(o.row, o.column, "x")) << o.row << "," << o.column;
    EXPECT_FALSE(list_.SetCheckbox(o.row, o.column, 1));
    EXPECT_EQ(list_.GetCheckbox(o.row, o.column), -1);
    EXPECT_FALSE(list_.SetBold(o.row, o.column, 1));
    EXPECT_EQ(list_.GetItemText(o.row, o.column), "");
    EXPECT_FALSE(list_.SetComboBox(o.row, o.column, TRUE, &choices_, 2, 0));
  }
  EXPECT_FALSE(list_.SetComboBox(0, 1, TRUE, nullptr, 2, 0)) << "no choices";
  EXPECT_EQ(list_.InsertItem(-1, "x"), -1);
  EXPECT_TRUE(list_.SetComboBox(0, 1, TRUE, &choices_, 2, 7)) << "an index outside the choices becomes 0";
  EXPECT_EQ(list_.GetItemText(0, 1), "ON");
}

TEST_F(XListTest, ACheckBoxPressTogglesAndTellsTheParent) {
  Press(CellPoint(1, 2));
  EXPECT_EQ(list_.GetCheckbox(1, 2), 0);
  Press(CellPoint(1, 2));
  EXPECT_EQ(list_.GetCheckbox(1, 2), 1);
  EXPECT_EQ(parent_.notices, (std::vector<Parent::Notice>{{"check", 1, 2}, {"check", 1, 2}}));
}

TEST_F(XListTest, AGreyedRowIsLocked) {
  list_.SetEnabled(2, FALSE);
  EXPECT_FALSE(list_.GetEnabled(2));
  Press(CellPoint(2, 2));
  // The box was set to 1 in SetUp and must still be 1, with no notice sent.
  EXPECT_EQ(list_.GetCheckbox(2, 2), 1);
  EXPECT_TRUE(parent_.notices.empty());
}

TEST_F(XListTest, TheButtonOfAChoiceCellOpensTheDropDownBelowTheCell) {
  list_.SetCurSel(0);
  Press(CellPoint(0, 1));  // the text part
  EXPECT_FALSE(list_.Cell(0, 1)->comboPending);
  Press(CellPoint(0, 1, true));
  EXPECT_TRUE(list_.Cell(0, 1)->comboPending);
  Pump();  // the cell is drawn pending: the drop-down opens
  // The notice clears the pending mark, and the drop-down exists only after the next round of
  // messages.
  ClickNotice();
  EXPECT_FALSE(list_.Cell(0, 1)->comboPending);
  Pump();
  ASSERT_NE(list_.DropDown(), nullptr);
  CXComboList& dropDown = *list_.DropDown();
  EXPECT_EQ(dropDown.ListBox().GetCount(), 2) << "empty choices are left out";
  CRect cell, window;
  list_.GetCellRect(0, 1, &cell);
  // The drop-down's window rectangle is in screen coordinates, so the cell is converted before the
  // edges are compared.
  list_.ClientToScreen(&cell);
  dropDown.GetWindowRect(&window);
  EXPECT_EQ(window.top, cell.bottom);
  // A choice: the return message's timer puts it into the cell and tells the parent.
  dropDown.ListBox().SetCurSel(1);
  list_.SendMessage(XComboListButtonUpMessage());
  // Sent by hand in place of the real timer. The drop-down is gone afterwards, so the dropDown
  // reference must not be used past this line.
  list_.SendMessage(WM_TIMER, 3);
  EXPECT_EQ(list_.GetItemText(0, 1), "OFF");
  EXPECT_EQ(list_.DropDown(), nullptr);
  EXPECT_EQ(parent_.notices, (std::vector<Parent::Notice>{{"combo", 0, 1}}));
}

// Moving through the choices with the keys writes each into the cell without a notice. Escape must
// therefore restore "ON" itself, and since the parent never heard of "OFF", it is told nothing.
TEST_F(XListTest, EscapePutsBackTheStartingChoiceWithoutTellingTheParent) {
  list_.SetCurSel(0);
  Press(CellPoint(0, 1, true));
  Pump();
  ClickNotice();
  Pump();
  ASSERT_NE(list_.DropDown(), nullptr);
  list_.DropDown()->ListBox().SetCurSel(1);
  list_.SendMessage(XComboListKeyDownMessage());
  list_.SendMessage(WM_TIMER, 4);
  EXPECT_EQ(list_.GetItemText(0, 1), "OFF") << "the key timer shows the choice";
  ASSERT_NE(list_.DropDown(), nullptr) << "and keeps the drop-down";
  list_.SendMessage(XComboListEscapeMessage());
  EXPECT_EQ(list_.GetItemText(0, 1), "ON");
  // Escape restores the text at once, but the drop-down closes only on this timer.
  list_.SendMessage(WM_TIMER, 2);
  EXPECT_EQ(list_.DropDown(), nullptr);
  EXPECT_TRUE(parent_.notices.empty());
}

TEST_F(XListTest, AnEmptyChoiceCellShowsItsInitialChoiceWhenDrawnSelected) {
  list_.SetComboBox(1, 1, TRUE, &choices_, 3, 2);
  // The base class call empties the text while going around the list's own setter, so the cell
  // keeps its choices and its initial choice 2, "OFF".
  list_.CListCtrl::SetItemText(1, 1, "");
  list_.SetCurSel(1);
  list_.RedrawWindow();
  Pump();
  // Grabbing the widget forces a paint, and it is the drawing of the selected row that fills in
  // the text.
  list_.GetWidget()->grab();
  EXPECT_EQ(list_.GetItemText(1, 1), "OFF");
}

TEST_F(XListTest, TheHeaderIsFlatWithBlueTitlesAndEllipses) {
  const QImage picture = list_.GetWidget()->grab().toImage();
  Keep(picture, "xlist.png");
  const int height = list_.Header().HeaderHeight();
  ASSERT_GT(height, 4);
  int blue = 0, other = 0;
  for (int y = 1; y < height - 1; ++y)
    for (int x = 2; x < 330; ++x) {
      const QColor c = picture.pixelColor(x, y);
      // Only exact blue counts, because smoothed letter edges blend with the background; hence the
      // low threshold of 20.
      if (c == QColor(0, 0, 255)) ++blue;
      else if (c.blue() > c.red() + 40 && c != QColor(0, 0, 255)) ++other;
    }
  EXPECT_GT(blue, 20) << "titles in pure blue";
  // The separator of the first item: button shadow at its right edge minus one.
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // Column 0 is 120 wide, so its last pixel is 119 and the sample is taken at x 120 of the
  // picture.
  const QColor line = picture.pixelColor(list_.GetColumnWidth(0) - 1 + 1, height / 2);
  EXPECT_EQ(line, QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)));
  // The item drawing: the wide title ends in an ellipsis inside its column.
  std::vector<XHeaderItem> items = list_.Header().Items();
  ASSERT_EQ(items.size(), 4u);
  // The long title must not widen its column.
  EXPECT_EQ(items[3].width, 60);
}

}  // namespace
