// The keys of a drop-down list combo box: closed, they step its selection
// and tell its parent as a mouse choice does, or drop its list; with the
// list down they move the highlight, Enter takes it, Escape keeps the old.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <utility>
#include <vector>

#include "mfc_test_support.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

namespace {

// OnCommand compares the low word of wParam with this id, so commands from anything but the combo
// go unrecorded.
constexpr UINT kKeyedComboId = 431;

// The combo's parent, counting its notifications.
class KeyedComboHost : public CWnd {
 public:
  // Notification codes in order of arrival. The tests clear it before each step, so that a count
  // covers that step alone.
  std::vector<UINT> codes;
  int Count(UINT code) const {
    int n = 0;
    for (UINT c : codes) n += c == code;
    return n;
  }

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (LOWORD(w) == kKeyedComboId) codes.push_back(HIWORD(w));
    return CWnd::OnCommand(w, l);
  }
};

class ComboKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "combo keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 260, nullptr,
                              nullptr));
    // Without CBS_SORT the items stay in the order added: Alpha 0, Beta 1, Gamma 2, bravo 3. Beta
    // and bravo share a first letter in different case, which the character cases rely on.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                             CRect(10, 10, 170, 150), &host, kKeyedComboId));
    for (const char* item : {"Alpha", "Beta", "Gamma", "bravo"}) combo.AddString(item);
    combo.SetCurSel(1);
    mfctest::Pump();
  }
  void TearDown() override {
    // A test may end with the list still down, as the last one does, so it is closed before the
    // combo goes. The child is destroyed ahead of its parent.
    if (IsOpen()) combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
    host.DestroyWindow();
    mfctest::Pump();
  }
  QComboBox* Widget() const { return qobject_cast<QComboBox*>(combo.GetWidget()); }
  bool IsOpen() const { return combo.SendMessage(CB_GETDROPPEDSTATE) != 0; }
  KeyedComboHost host;
  CComboBox combo;
};

// For the key messages, key is a virtual key code; for WM_CHAR it is the character itself.
struct ComboKeyPress {
  UINT msg;
  WPARAM key;
};

// Keys sent to the window, as a program or a dialog hands them on.
TEST_F(ComboKeysTest, TheClosedBoxStepsItsSelectionAndTellsItsParent) {
  // The cases run in order on one combo, each starting where the one before ended. From row 1,
  // Down gives 2, then 3, then stays at 3 and tells nothing. From row 3, 'b' wraps round to Beta
  // at 1, and 'B' goes on from there to bravo at 3, so case does not count.
  struct Case {
    ComboKeyPress key;
    int selected;
    bool change;
  } cases[] = {
      {{WM_KEYDOWN, VK_DOWN}, 2, true},  {{WM_KEYDOWN, VK_DOWN}, 3, true},  {{WM_KEYDOWN, VK_DOWN}, 3, false},
      {{WM_KEYDOWN, VK_UP}, 2, true},    {{WM_KEYDOWN, VK_HOME}, 0, true},  {{WM_KEYDOWN, VK_LEFT}, 0, false},
      {{WM_KEYDOWN, VK_END}, 3, true},   {{WM_KEYDOWN, VK_PRIOR}, 0, true}, {{WM_KEYDOWN, VK_NEXT}, 3, true},
      {{WM_KEYDOWN, VK_RIGHT}, 3, false}, {{WM_CHAR, 'b'}, 1, true},       {{WM_CHAR, 'B'}, 3, true},
      {{WM_CHAR, 'g'}, 2, true},         {{WM_CHAR, 'z'}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key.msg << " " << c.key.key);
    host.codes.clear();
    combo.SendMessage(c.key.msg, c.key.key, 1);
    EXPECT_EQ(combo.GetCurSel(), c.selected);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), c.change ? 1 : 0);
    EXPECT_EQ(host.Count(CBN_SELENDOK), c.change ? 1 : 0);
    CString text;
    combo.GetWindowText(text);
    CString item;
    combo.GetLBText(c.selected, item);
    EXPECT_EQ(text, item) << "the window's text is the new item";
    EXPECT_FALSE(IsOpen());
  }
}

TEST_F(ComboKeysTest, F4AndAltArrowsDropTheListWhoseKeysMoveTheHighlightUntilEnterOrEscape) {
  // These cases chain too, starting at row 1. F4, Down and Enter take row 2; Alt+Down, two Ups to
  // row 0 and Escape keep row 2; Alt+Up drops the list as well and, pressed again, takes row 3.
  struct Case {
    ComboKeyPress open;
    std::vector<ComboKeyPress> moves;
    int highlighted;
    ComboKeyPress close;
    int selected;
  } cases[] = {
      {{WM_KEYDOWN, VK_F4}, {{WM_KEYDOWN, VK_DOWN}}, 2, {WM_KEYDOWN, VK_RETURN}, 2},
      {{WM_SYSKEYDOWN, VK_DOWN}, {{WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_UP}}, 0, {WM_KEYDOWN, VK_ESCAPE}, 2},
      {{WM_SYSKEYDOWN, VK_UP}, {{WM_KEYDOWN, VK_END}}, 3, {WM_SYSKEYDOWN, VK_UP}, 3},
      {{WM_KEYDOWN, VK_F4}, {{WM_KEYDOWN, VK_HOME}, {WM_CHAR, 'g'}}, 2, {WM_KEYDOWN, VK_F4}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlighted);
    const int before = combo.GetCurSel();
    host.codes.clear();
    combo.SendMessage(c.open.msg, c.open.key, 1);
    // With the list still closed the moves below would step the selection itself, so the test
    // stops here.
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(host.Count(CBN_DROPDOWN), 1);
    for (const ComboKeyPress& k : c.moves) combo.SendMessage(k.msg, k.key, 1);
    // The highlight is the view's current row, held apart from the selection that GetCurSel reads.
    EXPECT_EQ(Widget()->view()->currentIndex().row(), c.highlighted);
    EXPECT_EQ(combo.GetCurSel(), before) << "moving in the list leaves the selection";
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 0);
    combo.SendMessage(c.close.msg, c.close.key, 1);
    mfctest::Pump();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(combo.GetCurSel(), c.selected);
    // Escape leaves the selection equal to before, so no change is told, yet the closing of the
    // list is told either way.
    EXPECT_EQ(host.Count(CBN_SELCHANGE), c.selected != before ? 1 : 0);
    EXPECT_EQ(host.Count(CBN_CLOSEUP), 1);
  }
}

// The user's keys on the focused box: one step a press, told once.
TEST_F(ComboKeysTest, APressedKeyStepsOnceAndIsToldOnce) {
  combo.SetFocus();
  mfctest::Pump();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Starting from row 1, each press lands on another row than the one before, so exactly one
    // CBN_SELCHANGE is right for every case.
    int selected;
  } cases[] = {{Qt::Key_Down, Qt::NoModifier, 2}, {Qt::Key_Up, Qt::NoModifier, 1}, {Qt::Key_End, Qt::NoModifier, 3},
               {Qt::Key_G, Qt::NoModifier, 2},    {Qt::Key_Left, Qt::NoModifier, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    host.codes.clear();
    QTest::keyClick(Widget(), c.key, c.modifiers);
    mfctest::Pump();
    EXPECT_EQ(combo.GetCurSel(), c.selected);
    EXPECT_EQ(host.Count(CBN_SELCHANGE), 1);
  }
  QTest::keyClick(Widget(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(IsOpen()) << "Alt+Down drops the list";
}

}  // namespace
