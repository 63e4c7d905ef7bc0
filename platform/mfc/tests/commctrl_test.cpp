/*
 * Drives common controls, fonts, the clipboard, a file dialog and Korean dialog texts through
 * their Win32 and MFC style calls, and checks the outcome on the Qt widgets underneath. Many tests
 * share a fixture that builds one dialog from a template; its message map turns control
 * notifications into short strings in a log, which the tests read back. Calls such as SetCurSel
 * stand for the program and QTest events for the user, and several tests check that the two differ
 * in what the parent is told. The resource module has to be in scope before a dialog is created
 * from a template. Where painting matters, the widget is rendered to an image and single pixels
 * are compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <QCalendarWidget>
#include <QTableView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "mfc_test_support.h"
#include "platform/mfc/clipboard.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "qntest/LayoutFaults.h"
#include "test_resource.h"

namespace {

class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(IDD_CONTROLS) {}
  CListCtrl list;
  CTreeCtrl tree;
  CTabCtrl tabs;
  CSpinButtonCtrl spin;
  CSliderCtrl slider;
  CProgressCtrl progress;
  CDateTimeCtrl date;
  // One string for each notification, in order of arrival, such as "item 2 selected", "tree 7" or
  // "spin 3 1".
  std::vector<std::string> events;
  // Read when the list starts to paint; while it is false the list is told to draw by default and
  // asks nothing about single rows.
  bool paintRowOneRed = false;
  // The last scroll code from the slider; -1 means none has come, as the codes themselves are not
  // negative.
  int lastScroll = -1;

  // Ties each member to the template's control with that id. The tests use the members as soon as
  // Create has returned, so a control added to the dialog needs its line here.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_LIST, list);
    DDX_Control(dx, IDC_TREE, tree);
    DDX_Control(dx, IDC_TABS, tabs);
    DDX_Control(dx, IDC_SPIN, spin);
    DDX_Control(dx, IDC_SLIDER, slider);
    DDX_Control(dx, IDC_PROGRESS, progress);
    DDX_Control(dx, IDC_DATE, date);
  }

 protected:
  void OnItemChanged(NMHDR* nm, LRESULT*) {
    auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
    // Only the LVIS_SELECTED bit of the new state is looked at, so a change that does not leave
    // the row selected is logged as "unselected".
    events.push_back("item " + std::to_string(lv->iItem) + ((lv->uNewState & LVIS_SELECTED) ? " selected" : " unselected"));
  }
  // Custom draw comes in two stages. At CDDS_PREPAINT the answer CDRF_NOTIFYITEMDRAW asks for a
  // further call for each row; without it no row call comes and no colour can be set. In the row
  // call dwItemSpec is the row's index, and the colour written to clrTextBk is used for that row.
  void OnCustomDraw(NMHDR* nm, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
      *result = paintRowOneRed ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      return;
    }
    if (cd->nmcd.dwItemSpec == 1) cd->clrTextBk = RGB(255, 0, 0);
    *result = CDRF_DODEFAULT;
  }
  void OnTreeSelChanged(NMHDR* nm, LRESULT*) {
    auto* tv = reinterpret_cast<NMTREEVIEW*>(nm);
    // Logs the item data of the newly selected item rather than its text, so an item needs its
    // data set to be recognised.
    events.push_back("tree " + std::to_string(tv->itemNew.lParam));
  }
  // The notification follows the change, so GetCurSel already answers the new tab here.
  void OnTabChanged(NMHDR*, LRESULT*) { events.push_back("tab " + std::to_string(tabs.GetCurSel())); }
  // UDN_DELTAPOS comes before the position changes: iPos is still the old position and iDelta the
  // step about to be made. A result of 0 lets the step happen; a nonzero one would hold it back.
  void OnDelta(NMHDR* nm, LRESULT* result) {
    auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
    events.push_back("spin " + std::to_string(ud->iPos) + " " + std::to_string(ud->iDelta));
    *result = 0;
  }
  void OnDateChanged(NMHDR*, LRESULT*) { events.push_back("date"); }
  // The message comes without a control id, so the sender is told by its window handle; scrolling
  // from other controls is passed over.
  void OnHScroll(UINT code, UINT, CScrollBar* bar) {
    if (bar && bar->m_hWnd == slider.m_hWnd) lastScroll = static_cast<int>(code);
  }
  DECLARE_MESSAGE_MAP()
};

// Each ON_NOTIFY entry matches both a code and a control id, so the same code from another control
// does not reach these handlers.
BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnItemChanged)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_LIST, OnCustomDraw)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeSelChanged)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, OnTabChanged)
  ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, OnDelta)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, OnDateChanged)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

int CALLBACK_ByData(LPARAM a, LPARAM b, LPARAM descending) { return descending ? static_cast<int>(b - a) : static_cast<int>(a - b); }

// Gives each test a fresh, visible ControlsDialog with its controls attached. The dialog is a
// member and outlives TearDown, going with the fixture object itself.
class CommonControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    // The template is looked up in this module, so the scope has to be opened before Create.
    scope_ = std::make_unique<AfxResourceModule>("mfc_tests", 0);
    ASSERT_TRUE(dlg_.Create(IDD_CONTROLS));
    dlg_.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The modal hook is global; clearing it keeps one test's hook from answering a dialog in the
    // next.
    platform::mfc::SetModalHook({});
    scope_.reset();
  }
  std::unique_ptr<AfxResourceModule> scope_;
  ControlsDialog dlg_;
};

TEST_F(CommonControlsTest, GroupBoxTitleKeepsItsAmpersands) {
  // Qt reads the title's '&' marks as the window text does: "&&" is one '&'
  // and "&F" underlines F, so the title is the text unchanged.
  CButton box;
  ASSERT_TRUE(box.Create("< Shade && &Flat >", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(0, 0, 120, 40), &dlg_, 4001));
  auto* group = qobject_cast<QGroupBox*>(box.GetWidget());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), QString("< Shade && &Flat >"));
  box.SetWindowText("A && B");
  EXPECT_EQ(group->title(), QString("A && B"));
}

TEST_F(CommonControlsTest, ListViewReportColumnsItemsSortingAndNotifications) {
  CListCtrl& list = dlg_.list;
  // The check boxes must be switched on before SetCheck and GetCheck are used below.
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  EXPECT_EQ(list.InsertColumn(0, "Symbol", LVCFMT_LEFT, 80), 0);
  EXPECT_EQ(list.InsertColumn(1, "Price", LVCFMT_RIGHT, 60), 1);
  EXPECT_EQ(list.GetColumnWidth(1), 60);
  // The third symbol is given as raw bytes and has to come back byte for byte, whatever form the
  // widget keeps its text in.
  const char* symbols[] = {"USDJPY", "EURJPY", "\x95\x5C"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.InsertItem(i, symbols[i]), i);
    list.SetItemText(i, 1, std::to_string(100 + i).c_str());
    // Rows 0, 1 and 2 get the data 10, 20 and 30, which serve as the sort keys further down.
    list.SetItemData(i, static_cast<DWORD_PTR>(10 * (i + 1)));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(2, 0), "\x95\x5C");
  EXPECT_EQ(list.GetItemText(1, 1), "101");
  EXPECT_EQ(list.GetItemData(1), 20u);
  EXPECT_TRUE(dlg_.events.empty()) << "the program's changes send no LVN_ITEMCHANGED";
  list.SetCheck(1, TRUE);
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(0));
  // The comparison gets the item data of two rows, not their indexes, and the last argument 1
  // makes it return b - a. The data 10, 20, 30 thus becomes 30, 20, 10, and the row inserted last
  // comes first.
  list.SortItems(&CALLBACK_ByData, 1);
  EXPECT_EQ(list.GetItemText(0, 0), "\x95\x5C") << "sorted by item data, descending";
  EXPECT_EQ(list.GetItemData(2), 10u);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // Asking for the next selected item returns a row and moves the position on. With one row
  // selected, the position is null after the first step.
  POSITION pos = list.GetFirstSelectedItemPosition();
  EXPECT_EQ(list.GetNextSelectedItem(pos), 1);
  EXPECT_EQ(pos, nullptr);
  // A click selects as the user does: LVN_ITEMCHANGED reaches the parent.
  auto* widget = qobject_cast<QTreeWidget*>(list.GetWidget());
  QRect row = widget->visualItemRect(widget->topLevelItem(2));
  // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
  // to the tree widget.
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, row.center() + QPoint(20, 0));
  ASSERT_FALSE(dlg_.events.empty());
  // Selecting row 2 may also log that row 1 lost its selection, so the entry is searched for
  // instead of being expected last.
  EXPECT_NE(std::find(dlg_.events.begin(), dlg_.events.end(), "item 2 selected"), dlg_.events.end());
  list.DeleteItem(0);
  EXPECT_EQ(list.GetItemCount(), 2);
  // Custom draw: the parent's colour for row 1 is painted.
  list.DeleteAllItems();
  for (int i = 0; i < 3; ++i) list.InsertItem(i, symbols[i]);
  // Index -1 means all items. With no row selected, the highlight colour cannot cover the colour
  // under test.
  list.SetItemState(-1, 0, LVIS_SELECTED);
  dlg_.paintRowOneRed = true;
  QImage picture = mfctest::Picture(widget);
  // The picture is of the whole widget, header included, while the row's rectangle counts from the
  // viewport; adding the viewport's position brings the two together.
  QRect second = widget->visualItemRect(widget->topLevelItem(1)).translated(widget->viewport()->pos());
  EXPECT_EQ(picture.pixelColor(second.left() + 70, second.center().y()), QColor(255, 0, 0));
  QRect first = widget->visualItemRect(widget->topLevelItem(0)).translated(widget->viewport()->pos());
  // Row 0 is the counterpart: the colour set for row 1 must not carry over to its neighbour.
  EXPECT_NE(picture.pixelColor(first.left() + 70, first.center().y()), QColor(255, 0, 0));
}

// A list view shows its header and rows in the font its owner gives it
// (the dialog's, then one of its own), and answers that font.
TEST_F(CommonControlsTest, ListViewFont) {
  CListCtrl& list = dlg_.list;
  auto* widget = qobject_cast<QTreeWidget*>(list.GetWidget());
  ASSERT_NE(widget, nullptr);
  // No font has been set on the list itself so far, so it answers the one it got from the dialog.
  EXPECT_EQ(list.GetFont(), dlg_.GetFont()) << "the dialog's font";
  LOGFONT lf{};
  // A negative lfHeight gives the character height in pixels, so -17 must show up as a pixel size
  // of 17.
  lf.lfHeight = -17;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Noto Sans CJK JP");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  list.InsertColumn(0, "No.", LVCFMT_LEFT, 40);
  list.SetFont(&font);
  EXPECT_EQ(list.GetFont(), &font);
  EXPECT_EQ(widget->font().pixelSize(), 17);
  EXPECT_EQ(widget->font().family(), QString("Noto Sans CJK JP"));
  EXPECT_EQ(widget->header()->font().pixelSize(), 17) << "the header too";
}

TEST_F(CommonControlsTest, TreeTabsSpinSliderProgressAndDate) {
  CTreeCtrl& tree = dlg_.tree;
  HTREEITEM fx = tree.InsertItem("FX");
  HTREEITEM usd = tree.InsertItem("USDJPY", fx);
  HTREEITEM eur = tree.InsertItem("EURJPY", fx);
  // This value is what OnTreeSelChanged logs, giving "tree 7" once the item is selected.
  tree.SetItemData(eur, 7);
  EXPECT_EQ(tree.GetRootItem(), fx);
  EXPECT_EQ(tree.GetChildItem(fx), usd);
  EXPECT_EQ(tree.GetNextSiblingItem(usd), eur);
  EXPECT_EQ(tree.GetParentItem(eur), fx);
  EXPECT_EQ(tree.GetItemText(eur), "EURJPY");
  EXPECT_EQ(tree.GetCount(), 3u);
  tree.Expand(fx, TVE_EXPAND);
  EXPECT_EQ(tree.GetItemState(fx, TVIS_EXPANDED), TVIS_EXPANDED);
  // Unlike the list's changes above, a selection made by the program in the tree is told to the
  // parent.
  tree.SelectItem(eur);
  EXPECT_EQ(tree.GetSelectedItem(), eur);
  EXPECT_EQ(dlg_.events.back(), "tree 7");

  CTabCtrl& tabs = dlg_.tabs;
  tabs.InsertItem(0, "Chart");
  tabs.InsertItem(1, "Board");
  EXPECT_EQ(tabs.GetItemCount(), 2);
  tabs.SetCurSel(0);
  // Counted after SetCurSel, so that the growth checked below can only come from the click.
  size_t before = dlg_.events.size();
  auto* bar = qobject_cast<QTabBar*>(tabs.GetWidget());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  ASSERT_GT(dlg_.events.size(), before);
  EXPECT_EQ(dlg_.events.back(), "tab 1");

  CSpinButtonCtrl& spin = dlg_.spin;
  spin.SetRange32(0, 10);
  spin.SetPos(3);
  CString text;
  // IDC_COUNT is the edit field that serves as the up-down's buddy; its text follows the position
  // without any call on the field.
  dlg_.GetDlgItemText(IDC_COUNT, text);
  EXPECT_EQ(text, "3") << "the buddy shows the position";
  // The up-down's arrows are separate tool buttons, and the upper one is found by its object name
  // "up".
  QTest::mouseClick(spin.GetWidget()->findChild<QToolButton*>("up"), Qt::LeftButton);
  // The log holds the position before the step and the step, 3 and 1. OnDelta let it through, so
  // the position is now 4.
  EXPECT_EQ(dlg_.events.back(), "spin 3 1");
  EXPECT_EQ(spin.GetPos(), 4);
  dlg_.GetDlgItemText(IDC_COUNT, text);
  EXPECT_EQ(text, "4");
  spin.SetPos(99);
  EXPECT_EQ(spin.GetPos(), 10) << "clamped to the range";

  CSliderCtrl& slider = dlg_.slider;
  slider.SetRange(0, 50);
  slider.SetPos(20);
  EXPECT_EQ(slider.GetPos(), 20);
  EXPECT_EQ(dlg_.lastScroll, -1) << "SetPos sends nothing";
  QTest::keyClick(slider.GetWidget(), Qt::Key_Right);
  EXPECT_EQ(slider.GetPos(), 21);
  // lastScroll keeps just the latest code, so TB_LINEDOWN must also be the last one the key press
  // sends.
  EXPECT_EQ(dlg_.lastScroll, static_cast<int>(TB_LINEDOWN));

  CProgressCtrl& progress = dlg_.progress;
  progress.SetRange32(0, 100);
  progress.SetStep(40);
  // With steps of 40 in a range of 0 to 100 the bar goes to 40, then 80; the third step would
  // reach 120 and ends up at 20.
  progress.StepIt();
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 80);
  progress.StepIt();
  EXPECT_EQ(progress.GetPos(), 20) << "a step past the end wraps";

  CDateTimeCtrl& date = dlg_.date;
  EXPECT_TRUE(date.SetTime(CTime(2024, 3, 15, 0, 0, 0)));
  CTime back;
  EXPECT_EQ(date.GetTime(back), GDT_VALID);
  EXPECT_EQ(back.Format("%Y%m%d"), "20240315");
  mfctest::Keep(mfctest::Picture(dlg_.GetWidget()), "controls.png");
}

// An up-down aligned to its buddy stands inside the buddy's place, at its
// right or left edge and as high as the buddy; the buddy narrows by the
// up-down's width. Without an alignment both keep their places.
TEST_F(CommonControlsTest, AnAlignedUpDownSharesItsBuddysPlace) {
  // GetWindowRect answers in screen coordinates. Converting to the dialog's client area makes the
  // result comparable with the rectangles handed to Create.
  const auto placeOf = [this](CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    dlg_.ScreenToClient(&r);
    return r;
  };
  // From the template: the up-down placed beside its buddy moved into the
  // buddy's place (the template's 40 units), at its right.
  CRect placed(155, 95, 195, 107);
  // The rectangle is in dialog units, whose size in pixels depends on the dialog's font, so it is
  // mapped before anything is compared with it.
  dlg_.MapDialogRect(&placed);
  const CRect edit = placeOf(*dlg_.GetDlgItem(IDC_COUNT)), spin = placeOf(dlg_.spin);
  EXPECT_EQ(edit.left, placed.left);
  EXPECT_EQ(spin.left, edit.right);
  EXPECT_EQ(spin.right, placed.right);
  EXPECT_EQ(spin.Height(), placed.Height());
  struct Case {
    const char* name;
    DWORD align;
  };
  const Case cases[] = {{"right", UDS_ALIGNRIGHT}, {"left", UDS_ALIGNLEFT}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buddy is 60 pixels wide and the up-down 14, so an aligned pair ends as 46 and 14 within
    // 10 to 70. Aligned right, the buddy takes 10 to 56 and the up-down 56 to 70; aligned left,
    // the up-down takes 10 to 24 and the buddy 24 to 70. The differing tops and heights show that
    // the up-down takes on the buddy's.
    const CRect place(10, 150, 70, 166), beside(70, 140, 84, 170);
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, place, &dlg_, 4101));
    CSpinButtonCtrl updown;
    ASSERT_TRUE(updown.Create(WS_CHILD | WS_VISIBLE | c.align, beside, &dlg_, 4102));
    updown.SetBuddy(&buddy);
    updown.SetBuddy(&buddy);  // the same buddy again moves nothing more
    // Had the second SetBuddy narrowed the buddy again, it would be 32 pixels wide instead of 46.
    const CRect b = placeOf(buddy), u = placeOf(updown);
    if (!c.align) {
      EXPECT_EQ(b, place);
      EXPECT_EQ(u, beside);
    } else {
      EXPECT_EQ(u.Width(), beside.Width());
      EXPECT_EQ(b.Width(), place.Width() - beside.Width());
      EXPECT_EQ(u.top, place.top);
      EXPECT_EQ(u.Height(), place.Height());
      EXPECT_EQ(b.Height(), place.Height());
      // Names the pair from left to right, so that the same three checks serve both alignments: no
      // gap, no overlap, and the outer edges of the old place.
      const CRect first = c.align == UDS_ALIGNRIGHT ? b : u, second = c.align == UDS_ALIGNRIGHT ? u : b;
      EXPECT_EQ(first.left, place.left);
      EXPECT_EQ(second.left, first.right);
      EXPECT_EQ(second.right, place.right);
    }
    // Both windows go before the next case, which uses the same ids and the same place again.
    updown.DestroyWindow();
    buddy.DestroyWindow();
  }
}

// The layout check sees an up-down lying over a button beside it; the
// template's up-down in its buddy's place, and an up-down touching the
// button, it lets be.
TEST_F(CommonControlsTest, TheLayoutCheckSeesControlsLyingOverEachOther) {
  // The layout check can report other kinds of fault as well; only the lines that speak of an
  // overlap count here.
  const auto overlaps = [this] {
    std::vector<std::string> found;
    for (const std::string& fault : qntest::LayoutFaults(dlg_))
      if (fault.find(" overlaps ") != std::string::npos) found.push_back(fault);
    return found;
  };
  // The untouched template must give no overlap, or the count of one below would not belong to the
  // new controls.
  ASSERT_TRUE(overlaps().empty()) << overlaps().front();
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 150, 60, 166), &dlg_, 4101));
  CSpinButtonCtrl updown;
  // Made without an alignment style and never given a buddy, the up-down stays at 60 to 74,
  // touching the edit field's right edge at 60.
  ASSERT_TRUE(updown.Create(WS_CHILD | WS_VISIBLE, CRect(60, 150, 74, 166), &dlg_, 4102));
  CButton button;
  // Starts at 68 while the up-down ends at 74, so the two share 6 pixels. The edit field ends at
  // 60, clear of the button, which leaves exactly one overlapping pair.
  ASSERT_TRUE(button.Create("Font", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(68, 148, 130, 170), &dlg_, 4103));
  std::vector<std::string> found = overlaps();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("control 4103"), std::string::npos) << found[0];
  EXPECT_NE(found[0].find("control 4102"), std::string::npos) << found[0];
  // The button now starts at 74, just where the up-down ends, and its right edge stays at 130.
  button.MoveWindow(74, 148, 56, 22);
  EXPECT_TRUE(overlaps().empty()) << "touching is not lying over";
  button.DestroyWindow();
  updown.DestroyWindow();
  buddy.DestroyWindow();
}

// A tab control taller than its row of tabs, with more tabs than fit its
// width, keeps its scroll arrows in the row of tabs: they used to stand the
// control's whole height, as blank strips beside the controls over its page.
TEST_F(CommonControlsTest, ScrollArrowsOfATallTabControlStayInTheRowOfTabs) {
  CTabCtrl& tabs = dlg_.tabs;
  // Eight labels of this length need far more than the 220 pixels given below, which is what
  // brings the scroll arrows out.
  for (int i = 0; i < 8; ++i) tabs.InsertItem(i, ("Entry signals " + std::to_string(i)).c_str());
  tabs.MoveWindow(0, 0, 220, 160);
  auto* bar = qobject_cast<QTabBar*>(tabs.GetWidget());
  ASSERT_NE(bar, nullptr);
  QCoreApplication::processEvents();
  // The height of the row of tabs: it starts at the top, and bottom() is the last pixel inside the
  // rectangle, hence the 1 added.
  const int row = bar->tabRect(0).bottom() + 1;
  // If the bar were no taller than its row, the arrows would pass the height check below whatever
  // they did.
  ASSERT_LT(row, bar->height());
  int shown = 0;
  // The arrows are tool buttons directly under the tab bar, so deeper children are left out;
  // hidden ones are skipped because only shown arrows have a place to check.
  for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (!arrow->isVisible()) continue;
    ++shown;
    EXPECT_EQ(arrow->y(), 0);
    EXPECT_LE(arrow->height(), row) << "the arrow stands " << arrow->height() << " pixels tall";
  }
  EXPECT_EQ(shown, 2) << "both arrows are shown";
  tabs.SetCurSel(7);  // moving along the row lays the tabs out again
  QCoreApplication::processEvents();
  // The heights are checked a second time because a new layout could stretch the arrows again.
  for (QToolButton* arrow : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (arrow->isVisible()) {
      EXPECT_LE(arrow->height(), row);
    }
  }
}

TEST_F(CommonControlsTest, TreeItemsShowTheirImagesAndTheSelectedImageWhenSelected) {
  // Two 16-pixel images: red, then blue.
  HBITMAP faces = platform::CreateSurfaceBitmap(32, 16);
  // The image draws on the bitmap's own pixels, so what the painter fills is what the image list
  // later takes in.
  QImage surface = platform::BitmapSurface(faces);
  QPainter painter(&surface);
  painter.fillRect(0, 0, 16, 16, QColor(255, 0, 0));
  painter.fillRect(16, 0, 16, 16, QColor(0, 0, 255));
  // The painter is ended before the bitmap is used elsewhere, so that the drawing is complete.
  painter.end();
  CBitmap bitmap;
  // From here the CBitmap owns the handle and deletes it at the end of the test.
  bitmap.Attach(faces);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 0, 2));
  // One call adds both pictures: the strip is 32 pixels wide and an image 16. The result is the
  // index of the first, 0.
  ASSERT_EQ(images.Add(&bitmap, CLR_NONE), 0);
  CTreeCtrl& tree = dlg_.tree;
  // The two numbers are the normal and the selected image. This row exists before the list is set,
  // so SetImageList has to give icons to existing rows too; the later row has the numbers the
  // other way round.
  HTREEITEM early = tree.InsertItem("early", 0, 1, TVI_ROOT, TVI_LAST);  // before the list
  tree.SetImageList(&images, 0);
  HTREEITEM late = tree.InsertItem("late", 1, 0, TVI_ROOT, TVI_LAST);
  auto* widget = qobject_cast<QTreeWidget*>(tree.GetWidget());
  ASSERT_NE(widget, nullptr);
  // Reads the middle pixel of a row's icon. The icon carries the selected image under Qt's
  // Selected mode, so no row has to be selected to see it.
  auto colour = [&](int row, QIcon::Mode mode) {
    return widget->topLevelItem(row)->icon(0).pixmap(16, 16, mode).toImage().pixelColor(8, 8);
  };
  EXPECT_EQ(colour(0, QIcon::Normal), QColor(255, 0, 0));
  EXPECT_EQ(colour(0, QIcon::Selected), QColor(0, 0, 255));
  EXPECT_EQ(colour(1, QIcon::Normal), QColor(0, 0, 255));
  EXPECT_EQ(colour(1, QIcon::Selected), QColor(255, 0, 0));
  EXPECT_NE(early, late);
  // Taking the list away must clear the icons of rows already there. It also parts the tree from a
  // list that ends with this test, before the dialog does.
  tree.SetImageList(nullptr, 0);
  EXPECT_TRUE(widget->topLevelItem(0)->icon(0).isNull());
  tree.DeleteAllItems();
}

// A tree's colours come back from their getters and paint its rows; the
// system colour (CLR_NONE) is given back; a font set on it is its font.
TEST_F(CommonControlsTest, TreeColoursAndFont) {
  CTreeCtrl& tree = dlg_.tree;
  auto* widget = qobject_cast<QTreeWidget*>(tree.GetWidget());
  ASSERT_NE(widget, nullptr);
  // CLR_NONE as an answer means that the tree has no colour of its own and uses the system's.
  EXPECT_EQ(tree.GetBkColor(), CLR_NONE);
  EXPECT_EQ(tree.GetTextColor(), CLR_NONE);
  // Kept from before any change, to compare with once the colour has been given back.
  const QColor systemBase = widget->palette().color(QPalette::Base);
  // The setters answer the colour that was in force before, here none.
  EXPECT_EQ(tree.SetBkColor(RGB(10, 20, 30)), CLR_NONE);
  EXPECT_EQ(tree.SetTextColor(RGB(245, 235, 225)), CLR_NONE);
  EXPECT_EQ(tree.GetBkColor(), RGB(10, 20, 30));
  EXPECT_EQ(tree.GetTextColor(), RGB(245, 235, 225));
  EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(10, 20, 30));
  EXPECT_EQ(widget->palette().color(QPalette::Text), QColor(245, 235, 225));
  tree.InsertItem("row");
  widget->resize(120, 60);
  const QImage picture = widget->viewport()->grab().toImage();
  // Three pixels in from the bottom right corner lies below the single row, so the pixel shows
  // bare background and no text.
  EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3), QColor(10, 20, 30));
  EXPECT_EQ(tree.SetBkColor(CLR_NONE), RGB(10, 20, 30));
  EXPECT_EQ(tree.GetBkColor(), CLR_NONE);
  EXPECT_EQ(widget->palette().color(QPalette::Base), systemBase);

  LOGFONT lf{};
  lf.lfHeight = 20;
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  tree.SetFont(&font);
  EXPECT_EQ(tree.GetFont(), &font);
  EXPECT_EQ(widget->font().pixelSize(), 20);
  tree.DeleteAllItems();
}

// A tab control that draws its own tabs' faces from the WM_DRAWITEM its
// parent reflects: green for the selected tab, yellow for the others.
class TabFaces : public CTabCtrl {
 public:
  // A copy of what one WM_DRAWITEM carried. The message's own structure belongs to the sender and
  // is not to be kept after the call.
  struct Face {
    UINT type, id, item, state;
    RECT rect;
    ULONG_PTR data;
  };
  std::vector<Face> faces;
  // Notes the request and fills the tab with one flat colour, so that a pixel of the picture tells
  // whether the tab counted as selected. TRUE marks the message as dealt with; all other messages
  // go on to the base class.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message != WM_DRAWITEM) return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    faces.push_back({dis->CtlType, dis->CtlID, dis->itemID, dis->itemState, dis->rcItem, dis->itemData});
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem,
                                             (dis->itemState & ODS_SELECTED) ? RGB(0, 160, 0) : RGB(255, 255, 0));
    return TRUE;
  }
};

// Tabs show image iImage of the control's list beside their text; the list
// set before comes back; an owner-drawn control has its parent draw every
// tab with the tab's item data.
TEST_F(CommonControlsTest, TabsShowTheirImagesAndOwnerDrawnTabsAreDrawnByTheirParent) {
  HBITMAP strip = platform::CreateSurfaceBitmap(32, 16);
  QImage surface = platform::BitmapSurface(strip);
  QPainter painter(&surface);
  // This colour is named as the mask in Add below, so in image 0 only the red square from 4 to 11
  // stays visible.
  painter.fillRect(0, 0, 16, 16, QColor(255, 0, 255));  // see-through
  painter.fillRect(4, 4, 8, 8, QColor(255, 0, 0));
  painter.fillRect(16, 0, 16, 16, QColor(0, 0, 255));
  painter.end();
  CBitmap bitmap;
  bitmap.Attach(strip);
  CImageList images, others;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 2));
  ASSERT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), 0);
  ASSERT_TRUE(others.Create(16, 16, ILC_COLOR24, 0, 1));

  CTabCtrl& tabs = dlg_.tabs;
  EXPECT_EQ(tabs.GetImageList(), nullptr);
  // Inserted with image 0 before there is a list; the icon has to appear once the list is set.
  tabs.InsertItem(0, "red", 0);
  // SetImageList answers the list it replaces, and there is none yet.
  EXPECT_EQ(tabs.SetImageList(&images), nullptr);
  tabs.InsertItem(1, "blue", 1);
  tabs.InsertItem(2, "plain");
  ASSERT_NE(tabs.GetImageList(), nullptr);
  // The handles are compared, not the CImageList pointers, as the control may answer with another
  // object for the same list.
  EXPECT_EQ(tabs.GetImageList()->GetSafeHandle(), images.GetSafeHandle());
  auto* bar = qobject_cast<QTabBar*>(tabs.GetWidget());
  ASSERT_NE(bar, nullptr);
  // The third tab was inserted without an image, which reads back as -1 and gives an empty icon.
  const struct {
    int tab, image;
    QColor centre;  // of the icon; invalid: no icon
  } cases[] = {{0, 0, QColor(255, 0, 0)}, {1, 1, QColor(0, 0, 255)}, {2, -1, QColor()}};
  for (const auto& c : cases) {
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    ASSERT_TRUE(tabs.GetItem(c.tab, &item));
    EXPECT_EQ(item.iImage, c.image) << c.tab;
    const QIcon icon = bar->tabIcon(c.tab);
    EXPECT_EQ(icon.isNull(), !c.centre.isValid()) << c.tab;
    if (!c.centre.isValid()) continue;
    const QImage face = icon.pixmap(16, 16).toImage();
    EXPECT_EQ(face.pixelColor(8, 8), c.centre) << c.tab;
    // Pixel (1, 1) lies outside the red square. In image 0 it has the mask colour and must have
    // alpha 0; image 1 is blue all over, so there it is opaque.
    EXPECT_EQ(face.pixelColor(1, 1).alpha(), c.image == 0 ? 0 : 255) << "the mask colour is see-through";
  }
  // Another image for a tab; another list for the control.
  TCITEM change{};
  // The mask names the image alone, so the text pointer left null in the structure is not taken as
  // a new text.
  change.mask = TCIF_IMAGE;
  change.iImage = 0;
  ASSERT_TRUE(tabs.SetItem(1, &change));
  EXPECT_EQ(bar->tabIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
  CImageList* before = tabs.SetImageList(&others);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->GetSafeHandle(), images.GetSafeHandle());
  // Each call hands back the list set just before: first images, then others. With no list left,
  // the icons go.
  EXPECT_EQ(tabs.SetImageList(nullptr)->GetSafeHandle(), others.GetSafeHandle());
  EXPECT_TRUE(bar->tabIcon(0).isNull());
  tabs.DeleteAllItems();

  TabFaces owner;
  ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 300, 30), &dlg_, 5001));
  owner.SetImageList(&images);
  for (int i = 0; i < 3; ++i) {
    TCITEM item{};
    char text[16];
    std::snprintf(text, sizeof text, "tab %d", i);
    // The item is sent as a message because it carries item data as well, which the InsertItem
    // calls above do not pass. The data is 10, 11 and 12, so each face can be matched to its tab.
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = text;
    item.iImage = i % 2;
    item.lParam = 10 + i;
    owner.SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  owner.SetCurSel(1);
  auto* ownerBar = qobject_cast<QTabBar*>(owner.GetWidget());
  ASSERT_NE(ownerBar, nullptr);
  // Drops whatever was drawn while the tabs were set up, so the three faces expected below come
  // from this one rendering.
  owner.faces.clear();
  const QImage picture = mfctest::Picture(ownerBar);
  ASSERT_EQ(owner.faces.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    const TabFaces::Face& f = owner.faces[i];
    EXPECT_EQ(f.type, static_cast<UINT>(ODT_TAB));
    EXPECT_EQ(f.id, 5001u);
    EXPECT_EQ(f.item, i);
    EXPECT_EQ(f.state, i == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
    EXPECT_EQ(f.data, 10u + i);
    const QRect r = ownerBar->tabRect(static_cast<int>(i));
    EXPECT_EQ(f.rect.right - f.rect.left, r.width());
    // The centre of a tab shows the colour filled in by OnChildNotify, which proves that its
    // drawing reached the widget.
    EXPECT_EQ(picture.pixelColor(r.center()), i == 1 ? QColor(0, 160, 0) : QColor(255, 255, 0)) << i;
  }
  mfctest::Keep(picture, "owner_drawn_tabs.png");
  owner.DestroyWindow();
}

// A month calendar on a window that notes its notifications.
class CalendarParent : public CWnd {
 public:
  // Pairs of a notification code and the first selected day written as year, month and day, such
  // as "20240305".
  std::vector<std::pair<UINT, std::string>> notes;

 protected:
  // Reads what comes as NMSELCHANGE, which fits the two calendar codes the test expects. A control
  // with other notifications on this window would need the code checked first.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto* change = reinterpret_cast<const NMSELCHANGE*>(lParam);
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", change->stSelStart.wYear, change->stSelStart.wMonth,
                  change->stSelStart.wDay);
    notes.emplace_back(change->nmhdr.code, day);
    if (result) *result = 0;
    return TRUE;
  }
};

TEST(MonthCalendar, SelectsByProgramQuietlyAndTellsTheDayTheUserTakes) {
  AfxWinInit();
  CalendarParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "calendar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 220, nullptr, nullptr));
  CMonthCalCtrl calendar;
  ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 180), &parent, 4003));
  EXPECT_EQ(calendar.GetClassName(), "SysMonthCal32");
  // The third field is the day of the week. It is passed as 0 and comes back as 4, so the calendar
  // works it out from the date.
  SYSTEMTIME day{2024, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_TRUE(calendar.SetCurSel(&day));
  SYSTEMTIME back{};
  ASSERT_TRUE(calendar.GetCurSel(&back));
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 4) << "a Thursday";
  // February has no 30th day, so the call must fail; the calendar goes on showing February 2024,
  // as the month button's text confirms.
  SYSTEMTIME impossible{2023, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(calendar.SetCurSel(&impossible));
  EXPECT_TRUE(parent.notes.empty()) << "the program's selection is told as nothing";
  auto* widget = qobject_cast<QCalendarWidget*>(calendar.GetWidget());
  ASSERT_NE(widget, nullptr);
  // The month and the days as the Japanese desktop names them.
  auto* month = widget->findChild<QToolButton*>("qt_calendar_monthbutton");
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->text().toStdString(), "2月");
  auto* days = widget->findChild<QTableView*>();
  ASSERT_NE(days, nullptr);
  std::string names;
  // Row 0 of the table's model is the heading with the names of the days, one for each of the
  // seven columns, starting with Sunday.
  for (int column = 0; column < 7; ++column) names += days->model()->index(0, column).data().toString().toStdString();
  EXPECT_EQ(names, "日月火水木金土");
  // The signal is sent directly, which spares the test from finding the cell of a day. One click
  // gives MCN_SELCHANGE first and then MCN_SELECT, both with the same day.
  Q_EMIT widget->clicked(QDate(2024, 3, 5));
  EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT, std::string>>{{MCN_SELCHANGE, "20240305"}, {MCN_SELECT, "20240305"}}));
  mfctest::Keep(mfctest::Picture(parent.GetWidget()), "month_calendar.png");
}

// Every control that answers WM_GETFONT answers the font set on it last,
// and no font before one is set.
TEST(ControlFonts, AControlAnswersTheFontSetLast) {
  AfxWinInit();
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "fonts", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr));
  CEdit edit;
  CListBox box;
  CTreeCtrl tree;
  CListCtrl list;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), &host, 1));
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 100, 80), &host, 2));
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(110, 0, 220, 80), &host, 3));
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 90, 220, 180), &host, 4));
  LOGFONT lf{};
  lf.lfHeight = -15;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Noto Sans CJK JP");
  CFont first, second;
  ASSERT_TRUE(first.CreateFontIndirect(&lf));
  // The two fonts differ in height only, 15 against 19 pixels, so the pixel size shows which of
  // them a control draws with.
  lf.lfHeight = -19;
  ASSERT_TRUE(second.CreateFontIndirect(&lf));
  struct Case {
    const char* name;
    CWnd* control;
  };
  const Case cases[] = {{"edit", &edit}, {"list box", &box}, {"tree view", &tree}, {"list view", &list}};
  edit.SetWindowText("151.234");
  box.AddString("USDJPY");
  tree.InsertItem("EURJPY");
  list.InsertColumn(0, "No.", LVCFMT_LEFT, 120);
  list.InsertItem(0, "GBPJPY");
  for (const Case& c : cases) {
    EXPECT_EQ(c.control->SendMessage(WM_GETFONT), 0) << c.name << ": no font set yet";
    c.control->SetFont(&first);
    EXPECT_EQ(c.control->GetFont(), &first) << c.name;
    c.control->SetFont(&second);
    EXPECT_EQ(c.control->GetFont(), &second) << c.name;
    EXPECT_EQ(c.control->GetWidget()->font().pixelSize(), 19) << c.name << ": drawn in the font set last";
  }
  mfctest::Keep(mfctest::Picture(host.GetWidget()), "control_fonts.png");
  for (const Case& c : cases) {
    // A null font takes the control's font away. The fonts are declared after the controls and
    // thus destroyed before them, so after this no control refers to a font that has gone.
    c.control->SendMessage(WM_SETFONT, 0, 0);
    EXPECT_EQ(c.control->SendMessage(WM_GETFONT), 0) << c.name << ": the font taken away";
  }
}

TEST(Clipboard, TextBitmapsAndRegisteredFormats) {
  AfxWinInit();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr)) << "opened once at a time";
  EmptyClipboard();
  const std::string text = "\x95\x5C USDJPY";
  // One byte more than the text, for the terminating zero by which a reader of CF_TEXT finds the
  // end.
  HGLOBAL block = GlobalAlloc(GHND, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // Once this succeeds the clipboard owns the block, so the test does not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 4, 3));
  {
    // The inner scope ends the device context, and with it its hold on the bitmap, before the
    // bitmap is given away.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 4, 3, RGB(0, 0, 255));
  }
  // Detach makes the CBitmap give up the handle; otherwise its destructor would delete a bitmap
  // that now belongs to the clipboard.
  EXPECT_NE(SetClipboardData(CF_BITMAP, bitmap.Detach()), nullptr);
  UINT custom = RegisterClipboardFormatA("QN Chart Settings");
  EXPECT_NE(custom, 0u);
  // Three bytes and no terminator, since a registered format is plain data. The reading side
  // therefore names the length 3 itself.
  HGLOBAL bytes = GlobalAlloc(GHND, 3);
  std::memcpy(GlobalLock(bytes), "abc", 3);
  GlobalUnlock(bytes);
  SetClipboardData(custom, bytes);
  CloseClipboard();
  // Asking which formats are there works while the clipboard is closed; fetching the data needs it
  // open, as the end of the test shows.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_TRUE(IsClipboardFormatAvailable(custom));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE t = GetClipboardData(CF_TEXT);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(t))), text);
  GlobalUnlock(t);
  HANDLE b = GetClipboardData(CF_BITMAP);
  ASSERT_NE(b, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObject(b, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 4);
  // The blue part of a pixel is stored first, so a blue picture has 255 in its first byte.
  EXPECT_EQ(static_cast<const uint8_t*>(info.bmBits)[0], 255) << "blue comes back";
  HANDLE c = GetClipboardData(custom);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(c)), 3), "abc");
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
}

TEST(FileDialog, TheHookChoosesAndTheNamesSplit) {
  AfxWinInit();
  // The hook stands in for the user: it is given the dialog, sets the choice, and the value it
  // returns is what DoModal answers.
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    EXPECT_EQ(loop.kind, platform::mfc::ModalLoop::FileDialog);
    EXPECT_EQ(loop.fileDialog->m_strFilter, "Text (*.txt)|*.txt||");
    // The path has no extension, so the "txt" given to the constructor is added to it on the way
    // out.
    loop.fileDialog->SetPathName("C:\\data\\report");
    return IDOK;
  });
  CFileDialog save(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "C:\\data\\report.txt") << "the default extension";
  EXPECT_EQ(save.GetFileName(), "report");
  EXPECT_EQ(save.GetFolderPath(), "C:\\data");
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    loop.fileDialog->SetPathNames({"a.csv", "b.csv"});
    return IDOK;
  });
  CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
  ASSERT_EQ(open.DoModal(), IDOK);
  std::vector<CString> names;
  // GetNextPathName returns a name and moves the position on; the loop ends when the position
  // becomes null after the last name.
  for (POSITION p = open.GetStartPosition(); p;) names.push_back(open.GetNextPathName(p));
  EXPECT_EQ(names, (std::vector<CString>{"a.csv", "b.csv"}));
  EXPECT_EQ(open.GetFileExt(), "csv");
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetPathName(), "");
  // This test has no fixture to clean up after it, so it takes the global hook away itself.
  platform::mfc::SetModalHook({});
}

}  // namespace

namespace {

// Records what an owner-drawn list hands its rows.
class RowRecorder : public CListCtrl {
 public:
  // What one DrawItem call was given, copied so that it can be checked after the painting is over.
  struct Row {
    UINT item;
    RECT rect;
    UINT state;
    ULONG_PTR data;
  };
  // The colour depends on the item data and not on the index: data 1 gives blue, anything else
  // green. The picture thus shows that the data came through with the row.
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    rows.push_back({dis->itemID, dis->rcItem, dis->itemState, dis->itemData});
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, dis->itemData == 1 ? RGB(0, 0, 255) : RGB(0, 255, 0));
  }
  std::vector<Row> rows;
};

class OwnerListDialog : public CDialog {
 public:
  OwnerListDialog() : CDialog(IDD_OWNERLIST) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Done after the base class call, once the template's list exists. From then on its rows are
    // handed to RowRecorder's DrawItem.
    list.SubclassDlgItem(IDC_OWNERLIST, this);
    return TRUE;
  }
  RowRecorder list;
};

}  // namespace

TEST(OwnerDrawnList, RowsGoToDrawItemAtTheImageListsHeight) {
  AfxWinInit();
  // Declared before the dialog and so destroyed after it, keeping the resources there for the
  // dialog's whole life.
  AfxResourceModule scope("mfc_tests", 0);
  OwnerListDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_OWNERLIST));
  dlg.ShowWindow(SW_SHOW);
  RowRecorder& list = dlg.list;
  list.InsertColumn(0, "", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "", LVCFMT_CENTER, 40);
  CImageList heights;
  // The list has no pictures added and serves for its size alone: 18 becomes the height of a row
  // and 1 the width of the icon's place.
  heights.Create(1, 18, ILC_COLOR4, 1, 1);
  list.SetImageList(&heights, LVSIL_SMALL);
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, ("row " + std::to_string(i)).c_str());
    list.SetItemText(i, 1, "x");
    list.SetItemData(i, i == 1 ? 1 : 0);
  }
  // The mask asks for the alignment and the width only; the heading's text is not wanted, so its
  // pointer may stay null.
  LVCOLUMN column{LVCF_FMT | LVCF_WIDTH, 0, 0, nullptr, 0, 0};
  ASSERT_TRUE(list.GetColumn(1, &column));
  EXPECT_EQ(column.fmt, LVCFMT_CENTER);
  EXPECT_EQ(column.cx, 40);
  // There are just columns 0 and 1, so asking for column 2 must fail.
  EXPECT_FALSE(list.GetColumn(2, &column));

  mfctest::Pump();
  // The pump lets waiting paints run first. Clearing after it leaves exactly one entry a row from
  // the rendering that follows.
  list.rows.clear();
  QImage picture = mfctest::Picture(list.GetWidget());
  ASSERT_EQ(list.rows.size(), 3u);
  for (UINT i = 0; i < 3; ++i) {
    const RowRecorder::Row& r = list.rows[i];
    EXPECT_EQ(r.item, i);
    EXPECT_EQ(r.rect.bottom - r.rect.top, 18) << "row " << i;
    // The widths 100 and 40 add up to 140, so one call covers the whole row and not a single cell.
    EXPECT_EQ(r.rect.right - r.rect.left, 140) << "the row spans its columns";
    EXPECT_EQ(r.data, i == 1 ? 1u : 0u);
    RECT bounds{}, icon{}, label{};
    ASSERT_TRUE(list.GetItemRect(static_cast<int>(i), &bounds, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(static_cast<int>(i), &icon, LVIR_ICON));
    ASSERT_TRUE(list.GetItemRect(static_cast<int>(i), &label, LVIR_LABEL));
    EXPECT_EQ(bounds.top, r.rect.top);
    EXPECT_EQ(bounds.right, r.rect.right);
    // Across the first column the icon takes 1 pixel and the label the rest, up to 100, while the
    // bounds reach over both columns.
    EXPECT_EQ(icon.right - icon.left, 1) << "the image list's width";
    EXPECT_EQ(label.left, icon.right);
    EXPECT_EQ(label.right, bounds.left + 100) << "the label ends with the first column";
  }
  // What the rows drew is what the list shows.
  const RowRecorder::Row& blue = list.rows[1];
  QPoint at(blue.rect.left + 5, blue.rect.top + 5);
  EXPECT_EQ(picture.pixelColor(at), QColor(0, 0, 255));
  mfctest::Keep(picture, "owner_drawn_list.png");
  dlg.DestroyWindow();
}

TEST(KoreanDialog, TextsOfAKoreanTemplateAreCp949) {
  AfxWinInit();
  AfxResourceModule scope("mfc_tests", 0);
  CDialog dlg(IDD_KOREAN);
  ASSERT_TRUE(dlg.Create(IDD_KOREAN));
  QWidget* window = dlg.GetWidget();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("회원가입"));
  auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_KLABEL)->GetWidget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString::fromUtf8("아이디"));
  CString text;
  dlg.GetDlgItemText(IDC_KLABEL, text);
  // The Qt label holds Unicode, but the dialog's own calls answer in the code page of the
  // template's language.
  EXPECT_EQ(std::string(text.GetString()), platform::Utf8ToCp949("아이디"));
  // A field takes and gives CP949 bytes.
  dlg.SetDlgItemText(IDC_KEDIT, platform::Utf8ToCp949("홍길동").c_str());
  auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_KEDIT)->GetWidget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString::fromUtf8("홍길동"));
  // Sets the text on the Qt side, as typing would, so the reading below must turn Unicode into
  // CP949.
  edit->setText(QString::fromUtf8("김철수"));
  dlg.GetDlgItemText(IDC_KEDIT, text);
  EXPECT_EQ(std::string(text.GetString()), platform::Utf8ToCp949("김철수"));
  // The length counts bytes, not characters: three syllables of two bytes each make 6.
  EXPECT_EQ(text.GetLength(), 6);
  CString name;
  // Strings from the string table come in the same code page as the dialog's texts.
  name.LoadString(IDS_KOREAN);
  EXPECT_EQ(std::string(name.GetString()), platform::Utf8ToCp949("이름"));
  dlg.DestroyWindow();
}
