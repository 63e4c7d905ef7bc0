// The report's graph list and tab strip: entries with their enabled flags,
// the choice, the item drawing in each owner-draw case, and the tab under
// the last press.
#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>

#include "ReportWidgets.h"
#include "platform/mfc/app.h"

namespace {

constexpr UINT kOwnerDrawnTab = 101;  // the owner-draw type of a tab control's items

// Fixture with one plain window holding the combo box and the tab strip under test. The window is
// made first because both controls are its children; TearDown destroys the children before it and
// leaves the base fixture to last.
class ReportWidgetTest : public rpttest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    AfxWinInit();
    ASSERT_TRUE(window_.CreateEx(0, nullptr, "widgets", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(8, 8, 160, 100), &window_, 1003));
    ASSERT_TRUE(list_.Attach(1003, &window_, FALSE, 160));
    ASSERT_TRUE(tabs_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 120, 480, 160), &window_, 1001));
    tabs_.TakeOver();
  }
  void TearDown() override {
    tabs_.DestroyWindow();
    list_.DestroyWindow();
    window_.DestroyWindow();
    ReportTest::TearDown();
  }
  // The item drawn into a picture of its own; the colour at a point of it.
  QImage Draw(int index, UINT action, UINT state) {
    // The magenta fill marks untouched pixels: a picture still magenta at a sample point after
    // DrawItem means that nothing was painted there. The cases that expect no drawing rest on
    // this.
    image_ = QImage(150, 20, QImage::Format_RGB32);
    image_.fill(Qt::magenta);
    CDC dc;
    dc.AttachImage(&image_);
    // The index goes through an unsigned cast, so -1 becomes 0xFFFFFFFF, the item number Windows
    // uses for a combo box without an item.
    DRAWITEMSTRUCT dis{ODT_COMBOBOX, 1003, static_cast<UINT>(index), action, state, list_.GetSafeHwnd(), &dc,
                       RECT{0, 0, 150, 20}, 0};
    list_.DrawItem(&dis);
    // Takes the picture off the device context before the local CDC ends, so that the context no
    // longer refers to image_ when it is destroyed.
    dc.AttachImage(nullptr);
    return image_;
  }
  // A COLORREF keeps red in its low byte and blue in the third, hence the shifts. The match is
  // exact, so a text colour is found when at least one pixel has it unblended; blended glyph edges
  // do not count.
  static bool HasColour(const QImage& image, COLORREF c) {
    const QColor want(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == want) return true;
    return false;
  }
  static COLORREF Back(const QImage& image) {
    const QColor c(image.pixel(1, 1));
    return RGB(c.red(), c.green(), c.blue());
  }

  CWnd window_;
  CGraphComboBox list_;
  CReportTabCtrl tabs_;
  QImage image_;
};

TEST_F(ReportWidgetTest, EntriesKeepTheirFlagsAndTheChoiceSelects) {
  list_.AddEntry("first", 1);
  list_.AddEntry("second", 0);
  list_.AddEntry("third", 1);
  EXPECT_EQ(list_.GetCount(), 3);
  // Index 3 is one past the last entry and -1 stands for no entry; both must read as disabled
  // instead of failing.
  const struct {
    int index, enabled;
  } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(list_.IsEntryEnabled(c.index), c.enabled) << c.index;
  EXPECT_EQ(list_.GetChoice(), 0) << "nothing selected";
  // Choice 2 is tested because GetChoice also gives 0 when nothing is selected, so a 0 could not
  // show that SetChoice worked. GetCurSel confirms the selection in the control itself.
  list_.SetChoice(2);
  EXPECT_EQ(list_.GetCurSel(), 2);
  EXPECT_EQ(list_.GetChoice(), 2);
  list_.RemoveAll();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.IsEntryEnabled(0), 0);
}

TEST_F(ReportWidgetTest, ItemsDrawInTheColourOfTheirCase) {
  list_.SetColor(RGB(0, 0, 0), CFilterComboBox::kText);
  list_.SetColor(RGB(196, 196, 196), CFilterComboBox::kDisabled);
  list_.SetDrawFont("Sans", 14, FALSE, 128);
  list_.AddEntry("Enabled WWW", 1);
  list_.AddEntry("Disabled WWW", 0);
  const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT),
                 highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // With drawn false the two colours are ignored and the picture must stay magenta. Selection
  // alone and focus alone each draw entry 0, while both actions together draw nothing; -1 and 5
  // lie outside the two entries.
  const struct {
    int index;
    UINT action, state;
    bool drawn;
    COLORREF back, text;
  } cases[] = {
      {0, ODA_SELECT, ODS_SELECTED, true, highlight, highlightText},
      {1, ODA_SELECT, ODS_SELECTED, true, RGB(196, 196, 196), highlightText},
      {0, ODA_SELECT | ODA_FOCUS, ODS_SELECTED, false, 0, 0},
      {1, ODA_DRAWENTIRE, 0x1000, true, window, RGB(0, 0, 0)},  // the edit field: slot 0 even when disabled
      {0, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS, true, highlight, highlightText},
      {0, ODA_DRAWENTIRE, 0, true, window, RGB(0, 0, 0)},
      {1, ODA_DRAWENTIRE, 0, true, window, RGB(196, 196, 196)},
      {-1, ODA_DRAWENTIRE, 0, false, 0, 0},
      {5, ODA_DRAWENTIRE, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    const QImage image = Draw(c.index, c.action, c.state);
    if (!c.drawn) {
      EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::magenta)) << c.index << " " << c.action;
      continue;
    }
    EXPECT_EQ(Back(image), c.back) << c.index << " " << c.action << " " << c.state;
    EXPECT_TRUE(HasColour(image, c.text)) << c.index << " " << c.action << " " << c.state;
  }
}

TEST_F(ReportWidgetTest, TheTabStripRemembersThePressedTabAndDrawsDisabledTabs) {
  // Create was given no owner-draw style, so the bit found here must have been set afterwards, by
  // TakeOver in SetUp.
  EXPECT_TRUE((tabs_.GetStyle() & TCS_OWNERDRAWFIXED) != 0);
  for (int i = 0; i < 3; ++i) {
    TCITEM item{};
    char text[16];
    std::snprintf(text, sizeof text, "Tab %d", i);
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The item's lParam carries the enabled flag: tabs 0 and 1 get 1, and tab 2 gets 0, which
    // makes it the disabled one in the drawing cases below.
    item.lParam = i == 2 ? 0 : 1;
    tabs_.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(tabs_.GetPressedTab(), 0);
  CRect second;
  ASSERT_TRUE(tabs_.GetItemRect(1, &second));
  tabs_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.CenterPoint().x, second.CenterPoint().y));
  EXPECT_EQ(tabs_.GetPressedTab(), 1);
  // The strip is 480 by 40 pixels, so this point is inside the control but right of its three
  // tabs. The pressed tab must stay 1.
  tabs_.PressAt(CPoint(470, 35));  // beside every tab
  EXPECT_EQ(tabs_.GetPressedTab(), 1) << "a press outside the tabs changes nothing";

  // Drawing: the disabled tab on the button-shadow colour with white text,
  // an enabled one on the button face.
  tabs_.SetCurSel(0);
  // Each case is drawn with item state 0, so the blue text of tab 0 cannot come from the draw
  // state; it follows the SetCurSel(0) above.
  const struct {
    int tab;
    COLORREF back, text;
  } cases[] = {{1, GetSysColor(COLOR_BTNFACE), RGB(50, 50, 50)},
               {2, GetSysColor(COLOR_BTNSHADOW), RGB(255, 255, 255)},
               {0, GetSysColor(COLOR_BTNFACE), RGB(0, 0, 255)}};
  for (const auto& c : cases) {
    image_ = QImage(80, 24, QImage::Format_RGB32);
    image_.fill(Qt::magenta);
    CDC dc;
    dc.AttachImage(&image_);
    DRAWITEMSTRUCT dis{kOwnerDrawnTab, 1001, static_cast<UINT>(c.tab), ODA_DRAWENTIRE, 0, tabs_.GetSafeHwnd(), &dc,
                       RECT{0, 0, 80, 24}, 0};
    tabs_.DrawItem(&dis);
    dc.AttachImage(nullptr);
    // The sample lies three pixels from the left edge at half the height of 24, on the background
    // beside the caption.
    const QColor inside(image_.pixel(3, 12));
    EXPECT_EQ(RGB(inside.red(), inside.green(), inside.blue()), c.back) << c.tab;
    EXPECT_TRUE(HasColour(image_, c.text)) << c.tab;
  }
}

}  // namespace
