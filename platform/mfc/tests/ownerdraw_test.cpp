// Owner-drawn combos, combo lists and tab controls: a class that overrides
// DrawItem draws its own items from the WM_DRAWITEM its parent reflects;
// a control of the plain class leaves them to its parent.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QTabBar>

#include <memory>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr UINT kControlId = 610;
// The colour of a pixel tells who painted it: blue for the parent, red for a class with its own
// DrawItem.
const QColor kParentColour(0, 0, 255), kOwnColour(255, 0, 0);

// Fills an item with the colour and notes what it was asked to draw.
struct Drawn {
  // Copies of the structures, kept for the checks after painting. Their hDC is meant only for the
  // time of the draw call and must not be used later.
  std::vector<DRAWITEMSTRUCT> items;
  void Draw(const DRAWITEMSTRUCT& item, const QColor& colour) {
    items.push_back(item);
    CDC::FromHandle(item.hDC)->FillSolidRect(&item.rcItem, RGB(colour.red(), colour.green(), colour.blue()));
  }
};

// The controls' parent draws the items that reach its handler blue.
class Parent : public CWnd {
 public:
  Drawn drawn;

 protected:
  // Reached only for items that the control did not draw itself, through the message map entry
  // below; without that entry the parent would draw nothing.
  void OnDrawItem(int, DRAWITEMSTRUCT* item) { drawn.Draw(*item, kParentColour); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// Classes that draw their own items red.
template <class Control>
class OwnDrawing : public Control {
 public:
  // Each control keeps its own record, so a combo and its list can be told apart although both
  // paint red.
  Drawn drawn;
  void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.Draw(*item, kOwnColour); }
};

enum class Kind { DropDownList, SimpleList, Tabs };

class OwnerDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "owner draw", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                                nullptr));
  }
  // The window goes first, then the messages still posted are handled while the parent object
  // exists.
  void TearDown() override {
    parent.DestroyWindow();
    mfctest::Pump();
  }
  Parent parent;
};

}  // namespace

// Each case builds one control, takes a picture of it and checks who drew by the records, by a
// pixel's colour and by the last structure passed. For a simple combo the order is list, then
// combo, then parent: the first of them with its own DrawItem draws.
TEST_F(OwnerDrawTest, AClassWithItsOwnDrawItemDrawsItselfAndThePlainClassLeavesItToTheParent) {
  struct Case {
    const char* name;
    Kind kind;
    bool ownControl;  // the combo or tab control overrides DrawItem
    bool ownList;     // the simple combo's list window overrides DrawItem
    // Who draws: the list (ODT_LISTBOX), the control, or the parent.
    enum { List, Control, ParentWindow } drawer;
  };
  const Case cases[] = {
      {"own drop-down list", Kind::DropDownList, true, false, Case::Control},
      {"plain drop-down list", Kind::DropDownList, false, false, Case::ParentWindow},
      {"own simple combo, plain list", Kind::SimpleList, true, false, Case::Control},
      {"plain simple combo, own list", Kind::SimpleList, false, true, Case::List},
      {"own simple combo, own list", Kind::SimpleList, true, true, Case::List},
      {"plain simple combo and list", Kind::SimpleList, false, false, Case::ParentWindow},
      {"own tabs", Kind::Tabs, true, false, Case::Control},
      {"plain tabs", Kind::Tabs, false, false, Case::ParentWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CWnd> control;
    // Points into the control when it overrides DrawItem and stays null for a plain one, whose
    // count is then taken as 0.
    Drawn* controlDrawn = nullptr;
    OwnDrawing<CListBox> ownList;
    CListBox plainList;
    QImage picture;
    QPoint where;
    // Only what the picture below asks for counts.
    auto forget = [&] {
      // Creating, filling and pumping may already have painted items, so all three records are
      // emptied just before the picture is taken.
      parent.drawn.items.clear();
      if (controlDrawn) controlDrawn->items.clear();
      ownList.drawn.items.clear();
    };
    if (c.kind == Kind::Tabs) {
      // The typed pointer is needed to reach the record, since the owner below knows the control
      // only as a CWnd.
      auto* own = c.ownControl ? new OwnDrawing<CTabCtrl> : nullptr;
      CTabCtrl* tabs = own ? own : new CTabCtrl;
      control.reset(tabs);
      if (own) controlDrawn = &own->drawn;
      ASSERT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(0, 0, 300, 30), &parent, kControlId));
      tabs->InsertItem(0, "first");
      tabs->InsertItem(1, "second");
      auto* bar = qobject_cast<QTabBar*>(tabs->GetWidget());
      ASSERT_TRUE(bar);
      forget();
      picture = mfctest::Picture(bar);
      where = bar->tabRect(1).center();
    } else {
      auto* own = c.ownControl ? new OwnDrawing<CComboBox> : nullptr;
      CComboBox* combo = own ? own : new CComboBox;
      control.reset(combo);
      if (own) controlDrawn = &own->drawn;
      const DWORD style = c.kind == Kind::SimpleList ? CBS_SIMPLE : CBS_DROPDOWNLIST;
      ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED | style,
                                CRect(10, 10, 170, 150), &parent, kControlId));
      for (const char* item : {"Alpha", "Beta", "Gamma"}) combo->AddString(item);
      // A closed drop-down list shows only its selected item, so without a selection there would
      // be no item to draw.
      combo->SetCurSel(1);
      mfctest::Pump();
      if (c.kind == Kind::DropDownList) {
        forget();
        // The pixel looked at lies a third of the way across and halfway down, inside the item and
        // away from the arrow at the right end.
        picture = mfctest::Picture(combo->GetWidget());
        where = QPoint(picture.width() / 3, picture.height() / 2);
      } else {
        // A simple combo shows its list as a child window with the id 1000; the same id is used to
        // check hwndItem below.
        HWND list = ::GetDlgItem(combo->m_hWnd, 1000);
        ASSERT_TRUE(list);
        CListBox& companion = c.ownList ? ownList : plainList;
        // The list window was made by the combo, so the test's object is attached to it
        // afterwards. This has to come before the picture, or its DrawItem would have no part in
        // the drawing.
        ASSERT_TRUE(companion.SubclassWindow(list));
        auto* view = qobject_cast<QListView*>(companion.GetWidget());
        ASSERT_TRUE(view);
        forget();
        // Only the viewport with the items is taken, so that visualRect's coordinates fit the
        // picture. Row 2 is "Gamma", which is not the selected item.
        picture = view->viewport()->grab().toImage();
        where = view->visualRect(view->model()->index(2, 0)).center();
      }
    }
    const std::vector<DRAWITEMSTRUCT>& byParent = parent.drawn.items;
    const std::vector<DRAWITEMSTRUCT>& byList = ownList.drawn.items;
    const size_t byControl = controlDrawn ? controlDrawn->items.size() : 0;
    // The three checks together demand exactly one drawer: the expected one has items and the
    // other two have none.
    EXPECT_EQ(!byParent.empty(), c.drawer == Case::ParentWindow);
    EXPECT_EQ(byControl > 0, c.drawer == Case::Control);
    EXPECT_EQ(!byList.empty(), c.drawer == Case::List);
    EXPECT_EQ(picture.pixelColor(where), c.drawer == Case::ParentWindow ? kParentColour : kOwnColour);
    // What the drawer gets: a list's own item, or the control's.
    const DRAWITEMSTRUCT* last = c.drawer == Case::ParentWindow ? (byParent.empty() ? nullptr : &byParent.back())
                                 : c.drawer == Case::List       ? (byList.empty() ? nullptr : &byList.back())
                                 : controlDrawn && byControl    ? &controlDrawn->items.back()
                                                                : nullptr;
    ASSERT_TRUE(last);
    // The list gets its items as ODT_LISTBOX only when it draws them itself. Once they pass on to
    // the combo or the parent they are the combo's, ODT_COMBOBOX, and hwndItem names the combo
    // instead of the list.
    const UINT type = c.kind == Kind::Tabs ? static_cast<UINT>(ODT_TAB)
                      : c.drawer == Case::List ? static_cast<UINT>(ODT_LISTBOX)
                                               : static_cast<UINT>(ODT_COMBOBOX);
    EXPECT_EQ(last->CtlType, type);
    EXPECT_EQ(last->hwndItem, c.drawer == Case::List ? ::GetDlgItem(control->m_hWnd, 1000) : control->m_hWnd);
    // The address difference is the case's index, so the pictures are numbered 0 to 7 in table
    // order.
    mfctest::Keep(picture, std::string("ownerdraw_") + std::to_string(&c - cases) + ".png");
    // The list objects are detached while the window still lives: the window belongs to the combo,
    // which is destroyed next, and the objects go at the end of the loop body.
    if (ownList.m_hWnd) ownList.UnsubclassWindow();
    if (plainList.m_hWnd) plainList.UnsubclassWindow();
    control->DestroyWindow();
    mfctest::Pump();
  }
}
