// The child windows of combo boxes: the edit (1001) of editable combos and
// the list of simple ones, found, subclassed and drawn as windows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr UINT kComboId = 429;
constexpr UINT kGetItemHeight = 0x0154;  // CB_GETITEMHEIGHT

// The combo's parent: its notifications, and the items it is asked to
// draw (filled blue).
class Host : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> commands;  // (id, code)
  std::vector<DRAWITEMSTRUCT> drawn;
  // Counts one notification code from the combo alone; commands of other controls, such as the
  // button in the focus test, are left out.
  int Count(UINT code) const {
    int n = 0;
    for (auto [id, c] : commands) n += id == kComboId && c == code;
    return n;
  }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // Recorded first, then passed on, so the base class still handles the command as usual.
    commands.emplace_back(LOWORD(w), HIWORD(w));
    return CWnd::OnCommand(w, l);
  }
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_DRAWITEM) {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      // A copy is kept because the structure behind lParam belongs to the sender and is good only
      // while the message is handled. The handles in the copy are for comparing, not for drawing
      // later.
      drawn.push_back(*item);
      CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(0, 0, 255));
      return TRUE;
    }
    return CWnd::WindowProc(message, w, l);
  }
};

// A list companion that draws its items red (the combo reflects them).
class RedList : public CListBox {
 public:
  int drawn = 0;
  BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT*) override {
    // FALSE leaves other notifications to their normal handling. TRUE for a drawn item ends the
    // matter, so the combo's parent is not asked to draw it as well.
    if (message != WM_DRAWITEM) return FALSE;
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    ++drawn;
    CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(255, 0, 0));
    return TRUE;
  }
};

// A list that paints itself green.
class GreenPainter : public CWnd {
 public:
  int paints = 0;

 protected:
  void OnPaint() {
    ++paints;
    // The paint DC also validates the window's update region; without it the window would go on
    // asking to be painted.
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0, 160, 0));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GreenPainter, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// What reaches a subclassed edit: key downs and characters; 'x' is eaten.
WNDPROC g_editProc = nullptr;
std::string g_chars;
std::vector<WPARAM> g_keys;

// Records before it decides, so an eaten 'x' still appears in g_chars. Returning 0 without calling
// the old procedure is what eats it; everything else goes on to the edit.
LRESULT EditSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN) g_keys.push_back(w);
  if (m == WM_CHAR) {
    g_chars += static_cast<char>(w);
    if (w == 'x') return 0;
  }
  // Goes through CallWindowProcA, since the value that SetWindowLongPtrA returned need not be a
  // directly callable function.
  return CallWindowProcA(g_editProc, h, m, w, l);
}

std::string ClassOf(HWND h) {
  char name[64] = {};
  ::GetClassNameA(h, name, sizeof name);
  return name;
}

std::string TextOf(HWND h) {
  char text[128] = {};
  ::GetWindowTextA(h, text, sizeof text);
  return text;
}

class ComboChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "combo host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 260, nullptr,
                              nullptr));
  }
  void TearDown() override {
    // A test may have destroyed the combo already, which leaves no handle. Otherwise it goes
    // before its parent.
    if (combo.m_hWnd) combo.DestroyWindow();
    host.DestroyWindow();
    mfctest::Pump();
  }
  // Makes a combo with three items whose data are 7, 8 and 9, so a test can tell an item's data
  // from its index. With pump false the queued messages, first painting included, stay pending.
  void Make(DWORD style, bool pump = true) {
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_HASSTRINGS | style, CRect(10, 10, 170, 150), &host, kComboId));
    for (const char* item : {"Alpha", "Beta", "Gamma"}) combo.AddString(item);
    for (int i = 0; i < 3; ++i) combo.SetItemData(i, static_cast<DWORD_PTR>(7 + i));
    if (pump) mfctest::Pump();
  }
  // Null for a drop-down list, which has no edit.
  HWND Edit() const { return ::GetDlgItem(combo.m_hWnd, 1001); }
  // The list where the image combo box looks for it: the centre of the
  // combo's client area below the edit's height.
  HWND ListByPoint() const {
    CRect edit, area;
    if (HWND e = Edit()) ::GetClientRect(e, &edit);
    combo.GetClientRect(&area);
    // With a client area 160 by 140 and an edit 20 high, say, the top becomes 20 and the point
    // tried is (80, 80). ChildWindowFromPoint returns the combo itself when no child lies there,
    // so that result means no list.
    area.top += edit.Height();
    return ::ChildWindowFromPoint(combo.m_hWnd, area.CenterPoint());
  }
  QComboBox* Widget() const { return qobject_cast<QComboBox*>(combo.GetWidget()); }
  // Null when the handle has no window object or its widget is not a list view; callers assert on
  // it.
  QListView* ListView(HWND list) const {
    CWnd* w = CWnd::FromHandle(list);
    return w ? qobject_cast<QListView*>(w->GetWidget()) : nullptr;
  }
  Host host;
  CComboBox combo;
};

}  // namespace

TEST_F(ComboChildrenTest, EditableCombosHaveTheirEditAndSimpleOnesTheirListAsWindows) {
  struct Case {
    DWORD style;
    bool edit;
    bool list;
  };
  for (const Case& c : {Case{CBS_SIMPLE, true, true}, Case{CBS_DROPDOWN, true, false},
                        Case{CBS_DROPDOWNLIST, false, false}}) {
    SCOPED_TRACE(c.style);
    Make(c.style);
    HWND edit = Edit();
    ASSERT_EQ(edit != nullptr, c.edit);
    if (edit) {
      EXPECT_EQ(ClassOf(edit), "Edit");
      EXPECT_EQ(::GetWindow(combo.m_hWnd, GW_CHILD), edit) << "the edit is the first child";
      EXPECT_EQ(CWnd::FromHandle(edit)->GetWidget(), Widget()->lineEdit()) << "the combo's own edit";
      CRect r;
      ::GetWindowRect(edit, &r);
      ::MapWindowPoints(nullptr, combo.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      // The window rectangle is in screen coordinates; it was mapped above, as two points, into
      // the combo's client area that this call expects.
      EXPECT_EQ(::ChildWindowFromPoint(combo.m_hWnd, r.CenterPoint()), edit);
      EXPECT_GT(r.Height(), 0);
    } else {
      EXPECT_EQ(::GetWindow(combo.m_hWnd, GW_CHILD), nullptr);
    }
    HWND list = ListByPoint();
    if (c.list) {
      ASSERT_NE(list, combo.m_hWnd);
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(ClassOf(list), "ComboLBox");
      CRect e, l, whole;
      ::GetWindowRect(edit, &e);
      ::GetWindowRect(list, &l);
      combo.GetWindowRect(&whole);
      EXPECT_GE(l.top, e.bottom) << "below the edit";
      EXPECT_EQ(l.bottom, whole.bottom);
      EXPECT_EQ(l.Width(), whole.Width());
      // Index -1 asks for the height of the selection field instead of that of a list item.
      EXPECT_EQ(combo.SendMessage(kGetItemHeight, static_cast<WPARAM>(-1)), e.Height()) << "the selection field is the edit";
    } else {
      EXPECT_EQ(list, combo.m_hWnd) << "no list inside the combo";
    }
    combo.DestroyWindow();
    // The edit goes with its combo. For the drop-down list the handle is null, which is no window
    // either.
    EXPECT_FALSE(::IsWindow(edit));
    mfctest::Pump();
  }
}

TEST_F(ComboChildrenTest, KeysTypedIntoTheEditReachItsSubclassFirst) {
  for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}}) {
    SCOPED_TRACE(style);
    Make(style);
    HWND edit = Edit();
    ASSERT_TRUE(edit);
    g_chars.clear();
    g_keys.clear();
    host.commands.clear();
    ::SetWindowTextA(edit, "");
    // The replaced procedure is kept because EditSubclass hands its messages on to it.
    g_editProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
    QTest::keyClicks(Widget()->lineEdit(), "axb");
    mfctest::Pump();
    EXPECT_EQ(g_chars, "axb");
    // Key downs carry virtual key codes, which for letters are the capitals. The X key down is
    // passed on; only its character is eaten.
    EXPECT_EQ(g_keys, (std::vector<WPARAM>{'A', 'X', 'B'}));
    EXPECT_EQ(TextOf(edit), "ab") << "the eaten character never reached the edit";
    EXPECT_EQ(TextOf(combo.m_hWnd), "ab");
    // One change each for a and b; the eaten x makes none.
    EXPECT_EQ(host.Count(CBN_EDITCHANGE), 2);
    // The edit's own messages still work through the subclass.
    ::SendMessage(edit, EM_SETSEL, 0, 1);
    // Start at 9 so that outputs left unwritten would fail the checks.
    DWORD from = 9, to = 9;
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 1u);
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
    // The edit's own procedure is back by now, so the messages of destruction do not pass through
    // EditSubclass, and the next style starts from a fresh edit.
    combo.DestroyWindow();
    mfctest::Pump();
  }
}

TEST_F(ComboChildrenTest, TheSimpleListAnswersForTheCombosItems) {
  Make(CBS_SIMPLE);
  HWND list = ListByPoint();
  HWND edit = Edit();
  ASSERT_EQ(ClassOf(list), "ComboLBox");
  EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 3);
  char text[32] = {};
  // The result is the text's length without its terminator, 4 for "Beta".
  EXPECT_EQ(::SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Beta");
  // Make gave item 2 the data 7 + 2.
  EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, 2, 0), 9);
  // Starting after -1 searches from the first item. Case is ignored but the whole text must match,
  // so "gamma" finds item 2 while "Gam" finds nothing.
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("gamma")), 2);
  EXPECT_EQ(::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Gam")), LB_ERR);
  // Choosing in the list is the combo's selection; the typed text stays.
  ::SetWindowTextA(edit, "gam");
  EXPECT_EQ(::SendMessage(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(TextOf(edit), "gam");
  // Index 5 is outside the three items: the call reports an error and the earlier selection stays.
  EXPECT_EQ(::SendMessage(list, LB_SETCURSEL, 5, 0), LB_ERR);
  EXPECT_EQ(combo.GetCurSel(), 2);
  // The combo's selection shows in the list.
  combo.SetCurSel(0);
  QListView* view = ListView(list);
  ASSERT_TRUE(view);
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(view->currentIndex().row(), 0);
  // Unlike a choice sent to the list, a selection set through the combo replaces the edit's text.
  EXPECT_EQ(TextOf(edit), "Alpha");
  // A click on an item chooses it as the user's selection.
  host.commands.clear();
  // visualRect answers in the viewport's coordinates, so the click has to go to the viewport and
  // not to the view.
  const QRect beta = view->visualRect(view->model()->index(1, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, beta.center());
  mfctest::Pump();
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(TextOf(edit), "Beta");
  EXPECT_EQ(TextOf(combo.m_hWnd), "Beta");
  // The commands were cleared just before, so this is the click's notification alone.
  EXPECT_EQ(host.Count(CBN_SELCHANGE), 1);
  // Rows as high as the list is told.
  ::SendMessage(list, LB_SETITEMHEIGHT, 0, 21);
  EXPECT_EQ(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 21);
  RECT item{};
  EXPECT_EQ(::SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(item.bottom - item.top, 21);
  // Emptied through the combo, emptied in the list.
  combo.ResetContent();
  EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  // CB_ERR and LB_ERR have the same value, -1, so this means that nothing is selected.
  EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboChildrenTest, AnOwnerDrawnSimpleListIsDrawnByItsCompanionOrByTheCombosParent) {
  Make(CBS_SIMPLE | CBS_OWNERDRAWFIXED);
  HWND list = ListByPoint();
  QListView* view = ListView(list);
  ASSERT_TRUE(view);
  // The middle of Beta's row, where the colour shows who drew the item: blue for the parent, red
  // for the companion.
  const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
  // No companion: the combo's parent draws them as the combo's items.
  QImage picture = view->viewport()->grab().toImage();
  // grab paints the viewport at once, so the draw requests are recorded without pumping messages.
  ASSERT_FALSE(host.drawn.empty());
  EXPECT_EQ(host.drawn.back().CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(host.drawn.back().CtlID, kComboId);
  EXPECT_EQ(host.drawn.back().hwndItem, combo.m_hWnd);
  bool dataSeen = false;
  // Item 2 has to come with its own data, 7 + 2 = 9.
  for (const DRAWITEMSTRUCT& d : host.drawn) dataSeen = dataSeen || (d.itemID == 2 && d.itemData == 9);
  EXPECT_TRUE(dataSeen) << "each item with its data";
  EXPECT_EQ(picture.pixelColor(second), QColor(0, 0, 255));
  // A companion on the list draws them itself, through the combo.
  RedList red;
  ASSERT_TRUE(red.SubclassWindow(list));
  // Emptied so that a request reaching the parent from here on would show.
  host.drawn.clear();
  view->viewport()->update();
  picture = view->viewport()->grab().toImage();
  EXPECT_GT(red.drawn, 0);
  EXPECT_TRUE(host.drawn.empty());
  EXPECT_EQ(picture.pixelColor(second), QColor(255, 0, 0));
  // red is a local and ends before TearDown destroys the combo, so it must let go of the list
  // first.
  red.UnsubclassWindow();
}

TEST_F(ComboChildrenTest, TheListsPaintingReachesItsSubclass) {
  // Subclassed before its first painting, as a dialog's initialisation does.
  Make(CBS_SIMPLE, false);
  HWND list = ListByPoint();
  QListView* view = ListView(list);
  ASSERT_TRUE(view);
  GreenPainter painter;
  ASSERT_TRUE(painter.SubclassWindow(list));
  mfctest::Pump();
  const QImage picture = view->viewport()->grab().toImage();
  // Shows that the handler itself ran; the colour below shows that its drawing reached the
  // viewport.
  EXPECT_GT(painter.paints, 0);
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 160, 0));
  mfctest::Keep(picture, "simple_combo_list.png");
  // As with the other local companions, released before it goes out of scope while the list lives
  // on.
  painter.UnsubclassWindow();
}

TEST_F(ComboChildrenTest, TheEditsFocusIsTheCombos) {
  Make(CBS_DROPDOWN);
  ::SetFocus(host.m_hWnd);
  mfctest::Pump();
  // Cleared once focus rests on the host, so only the move into the combo is counted.
  host.commands.clear();
  ::SetFocus(combo.m_hWnd);
  mfctest::Pump();
  // Focus given to the combo lands on its edit. That inner step must not look like the combo
  // losing focus, hence one CBN_SETFOCUS and no CBN_KILLFOCUS.
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(host.Count(CBN_SETFOCUS), 1);
  EXPECT_EQ(host.Count(CBN_KILLFOCUS), 0);
  // The next control after the edit is the one after the combo.
  CButton after;
  ASSERT_TRUE(after.Create("after", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(180, 10, 260, 34), &host, 2));
  // Make does not set WS_TABSTOP, and without it the tab order would pass the combo over.
  combo.ModifyStyle(0, WS_TABSTOP);
  // The edit is the combo's child, not the host's, so the search has to start from the combo's
  // place. Going on from the button it wraps round to the combo, not to the edit inside.
  EXPECT_EQ(host.GetNextDlgTabItem(CWnd::FromHandle(Edit())), &after);
  EXPECT_EQ(host.GetNextDlgTabItem(&after), &combo);
  ::SetFocus(host.m_hWnd);
  mfctest::Pump();
  // Leaving the edit for a window outside the combo is what counts as the combo losing focus, and
  // it is reported once.
  EXPECT_EQ(host.Count(CBN_KILLFOCUS), 1);
}
