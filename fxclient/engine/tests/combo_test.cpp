// The combo box: its items, its selection, its parts, and the drop-down
// list that opens under it.
#include <QAbstractScrollArea>

#include <utility>
#include <vector>

#include "Combo.h"
#include "ControlScreens.h"
#include "ControlServices.h"
#include "platform/mfc/controls.h"
#include "platform/win.h"

namespace {

using Combos = uxtest::ControlScreen;

// One screen serves all the tests here, and their expected indexes and strings rest on the order
// of its items. "pairs" has three items, as the note element is not one, starts at index 1 and has
// no value on its last item. "typed" and "yes" differ just in the spelling of drop-down. "none"
// has no items and no selection but does bind onselchange, so a stray event from it would be
// recorded.
constexpr const char* kCombos = R"(<dialog frame-size="0" width="400" height="300">
  <combobox name="pairs" left="10" top="10" width="160" height="24" select="1" onselchange="fxtesthandlers::OnArgs2"
            ondroplist="fxtesthandlers::OnArgs1">
    <item text="USD/JPY" value="1"/><item text="EUR/JPY" value="2"/><note text="skipped"/>
    <item text="GBP/JPY"/>
  </combobox>
  <combobox name="typed" left="10" top="50" width="160" height="24" drop-down="TRUE"/>
  <combobox name="yes" left="200" top="50" width="160" height="24" drop-down="yes"/>
  <combobox name="none" left="200" top="10" width="160" height="24" onselchange="fxtesthandlers::OnArgs2"/>
  <combobox name="off" left="200" top="90" width="160" height="24" state="NST_DISABLE">
    <item text="A" value="a"/></combobox>
  </dialog>)";

std::string Item(IUXCtlCombo* combo, LONG index, bool value = false) {
  BSTR text = nullptr, val = nullptr;
  if (combo->GetItem(index, &text, &val) != S_OK) return "<none>";
  std::string out = SjisFromBSTR(value ? val : text);
  SysFreeString(text);
  SysFreeString(val);
  return out;
}

TEST_F(Combos, ItemsAndSelectionFromTheScreenAndFromCode) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* pairs = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pairs", IID_IUXCtlCombo));
  ASSERT_NE(pairs, nullptr);
  // The starting values differ from the expected ones, so a call that writes nothing fails the
  // check. -1 would not do for the selection, as it is what a combo without one reports.
  LONG count = -1, selected = -9;
  pairs->GetItemCount(&count);
  EXPECT_EQ(count, 3) << "other tags are skipped";
  EXPECT_EQ(Item(pairs, 2, true), "") << "an item without a value";
  pairs->get_Selected(&selected);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(Text(pairs->TextPart()), "EUR/JPY") << "the selection shows at creation";
  EXPECT_EQ(Text(pairs, true), "2");
  // The initial select fires the event too, with the old and the new index both 1. The record also
  // holds whatever else the screen called while opening, so it is searched here instead of
  // compared whole.
  EXPECT_NE(Calls().find("OnArgs2(1,1);"), std::string::npos) << Calls();
  auto* none = Find<IUXCtlCombo>("none", IID_IUXCtlCombo);
  none->get_Selected(&selected);
  EXPECT_EQ(selected, -1);
  // This must come before ResetCalls(), because it looks in the calls made while the screen was
  // opening.
  EXPECT_EQ(Calls().find("OnArgs2(-1"), std::string::npos) << "no selection, no event";
  ResetCalls();

  BSTR text = SysAllocStringSjis("AUD/JPY"), value = SysAllocStringSjis("4");
  pairs->AddItem(text, value);
  SysFreeString(text);
  SysFreeString(value);
  // The rows run in order against four items, USD, EUR, GBP and AUD. The valid indexes are 0 to 3,
  // so -1 and 4 are refused. Deleting 0 then moves the others down by one, which puts EUR/JPY at 0
  // and leaves nothing at 3.
  struct Case {
    LONG index;
    HRESULT del;
  } deletes[] = {{-1, E_INVALIDARG}, {4, E_INVALIDARG}, {0, S_OK}};
  for (const Case& c : deletes) EXPECT_EQ(pairs->DelItem(c.index), c.del) << c.index;
  EXPECT_EQ(Item(pairs, 0), "EUR/JPY");
  EXPECT_EQ(Item(pairs, 3), "<none>");
  // Null out pointers are accepted by GetItem and GetItemCount, while get_Selected answers a null
  // with E_POINTER at the end of this test. An index outside the items gives S_FALSE, which the
  // SUCCEEDED macro takes for success.
  EXPECT_EQ(pairs->GetItem(-1, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(pairs->GetItemCount(nullptr), S_OK);
  EXPECT_EQ(Text(pairs->TextPart()), "EUR/JPY") << "changing items leaves the shown text";
  pairs->RemoveAll();
  pairs->GetItemCount(&count);
  EXPECT_EQ(count, 0);
  // The selection is a bare index that is not adjusted when items go. It stays 1 after the first
  // item is deleted and also when no items are left.
  pairs->get_Selected(&selected);
  EXPECT_EQ(selected, 1) << "and the selection";
  EXPECT_EQ(Text(pairs->TextPart()), "EUR/JPY");
  pairs->put_Selected(5);
  EXPECT_EQ(Text(pairs->TextPart()), "") << "an index outside the items shows nothing";
  // The record was emptied before the items were changed, so this exact match also proves that
  // AddItem, DelItem and RemoveAll fired no onselchange. The new index is reported as given, even
  // though no item 5 exists.
  EXPECT_EQ(Calls(), "OnArgs2(1,5);");
  EXPECT_EQ(pairs->get_Selected(nullptr), E_POINTER);
}

TEST_F(Combos, PartsAreACellOrAnEditAndAButton) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  // The text part is an edit with drop-down="TRUE" and a cell when the attribute is absent. The
  // value "yes" does not count as true.
  struct Case {
    const char* name;
    bool cell;
  } cases[] = {{"pairs", true}, {"typed", false}, {"yes", true}};
  for (const Case& c : cases) {
    auto* combo = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>(c.name, IID_IUXCtlCombo));
    ASSERT_NE(combo, nullptr) << c.name;
    EXPECT_EQ(combo->CellMode(), c.cell) << c.name;
    IUnknown* edit = nullptr;
    // The query must succeed in just the cases that are not cells. A successful one adds a
    // reference, which is given back below; `edit` starts as null so that a refused query leaves
    // nothing to release.
    EXPECT_EQ(combo->TextPart()->QueryInterface(IID_IUXCtlEdit, reinterpret_cast<void**>(&edit)) == S_OK, !c.cell)
        << c.name;
    if (edit) edit->Release();
    // The two parts must fill the width without a gap or an overlap. The combo is 160 wide and the
    // button takes 16 at the right edge, so 144 remain for the text.
    const RECT whole = Rect(combo), text = Rect(combo->TextPart()), button = Rect(combo->ButtonPart());
    EXPECT_EQ(button.right - button.left, 16) << c.name << ": ComboBtnWidth";
    EXPECT_EQ(button.right, whole.right) << c.name;
    EXPECT_EQ(text.left, whole.left) << c.name;
    EXPECT_EQ(text.right, button.left) << c.name;
  }
}

TEST_F(Combos, TheListOpensUnderTheComboAndSelectsOnAClick) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* pairs = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pairs", IID_IUXCtlCombo));
  ResetCalls();
  // The click goes to the screen's widget at the middle of the button, so the screen has to find
  // the part under the pointer. Calling OpenList() would skip that step.
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(pairs->ButtonPart()));
  HWND list = pairs->ListWindow();
  ASSERT_NE(list, nullptr) << "the button opens the list";
  EXPECT_EQ(Calls(), "OnArgs1(1);") << "ondroplist with the list's window";
  EXPECT_EQ(ux::ActiveFrameLock(), reinterpret_cast<LONG_PTR>(list)) << "the list holds the active frame";
  EXPECT_EQ(ux::GetActiveFrameWnd(), uxtest::HostOf(dialog_));
  RECT placed{}, combo = Rect(pairs);
  GetWindowRect(list, &placed);
  POINT under{combo.left, combo.bottom};
  // The combo's rectangle is in the client coordinates of the dialog's window, but GetWindowRect
  // answers in screen coordinates. The corner is converted so that the two can be compared.
  ClientToScreen(uxtest::HostOf(dialog_), &under);
  EXPECT_EQ(placed.left, under.x);
  EXPECT_EQ(placed.top, under.y);
  // The row height is asked of the list, so the test does not depend on a font. The window holds
  // three rows and a border of one pixel above and below: rows of 16 would give 50.
  const LRESULT row = SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(placed.bottom - placed.top, row * 3 + 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1) << "the selection is highlighted";
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);

  RECT third{};
  SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  // LB_GETITEMRECT answers in the list's client coordinates, which are also those of the mouse
  // messages, so a point inside the third row needs no conversion.
  const LPARAM at = MAKELPARAM(third.left + 5, third.top + 2);
  SendMessage(list, WM_MOUSEMOVE, 0, at);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "the row under the pointer is highlighted";
  ResetCalls();
  // SendMessage returns after the message is handled, and the window must be gone by then without
  // any pumping. The handle is dead from here on, so each reopening below asks ListWindow() for
  // the new one.
  SendMessage(list, WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(IsWindow(list)) << "a click closes the list";
  LONG selected = -1;
  pairs->get_Selected(&selected);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Text(pairs->TextPart()), "GBP/JPY");
  EXPECT_EQ(Calls(), "OnArgs2(1,2);");
  EXPECT_EQ(ux::ActiveFrameLock(), 0) << "the lock goes with the list";

  // Escape closes it without a change; so does another window's activation.
  pairs->OpenList();
  list = pairs->ListWindow();
  ASSERT_NE(list, nullptr);
  // The pointer first moves the highlight to row 0, away from the selected row 2. Without that,
  // Escape could not be told apart from taking the highlighted row.
  SendMessage(list, WM_MOUSEMOVE, 0, MAKELPARAM(5, 2));
  SendMessage(list, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(IsWindow(list));
  pairs->get_Selected(&selected);
  EXPECT_EQ(selected, 2);
  pairs->OpenList();
  list = pairs->ListWindow();
  ASSERT_NE(list, nullptr);
  // Losing the activation gives up the lock at once, but the window itself is closed by a posted
  // message. Hence the lock is checked before pumping, and up to five rounds are then allowed for
  // the window to go.
  SendMessage(list, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(ux::ActiveFrameLock(), 0);
  for (int i = 0; i < 5 && IsWindow(list); ++i) platform::PumpThreadMessages();
  EXPECT_FALSE(IsWindow(list)) << "the posted close takes it down";
}

// The user's click: pressed and released on a row of the open list's rows
// area, as Qt delivers it.
TEST_F(Combos, ARealClickOnARowOfTheOpenListSelectsIt) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* pairs = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pairs", IID_IUXCtlCombo));
  // Both cases use the same combo, so the second starts where the first ended: the selection goes
  // from 1 to 0, then from 0 to 2. Swapping the rows would change the old index in each expected
  // call.
  struct Case {
    LONG row;
    const char* text;
    const char* calls;
  } cases[] = {{0, "USD/JPY", "OnArgs2(1,0);"}, {2, "GBP/JPY", "OnArgs2(0,2);"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    pairs->OpenList();
    HWND list = pairs->ListWindow();
    ASSERT_NE(list, nullptr);
    // In a Qt scroll area the mouse events over the rows arrive at the viewport, not at the outer
    // widget. QTest sends the click straight to the widget it is given, so it must be given the
    // viewport.
    auto* view = qobject_cast<QAbstractScrollArea*>(CWnd::FromHandle(list)->GetWidget());
    ASSERT_NE(view, nullptr);
    RECT row{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(c.row), reinterpret_cast<LPARAM>(&row));
    // Emptied after the list is open, because opening it calls ondroplist and the expected strings
    // hold onselchange alone.
    ResetCalls();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
    platform::PumpThreadMessages();
    EXPECT_FALSE(IsWindow(list)) << "the click closes the list";
    LONG selected = -1;
    pairs->get_Selected(&selected);
    EXPECT_EQ(selected, c.row);
    EXPECT_EQ(Text(pairs->TextPart()), c.text);
    EXPECT_EQ(Calls(), c.calls) << "onselchange once, with the old and the new index";
    EXPECT_EQ(ux::ActiveFrameLock(), 0);
  }
}

TEST_F(Combos, ListHeightEmptyListsAndDisabledCombos) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* none = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("none", IID_IUXCtlCombo));
  none->OpenList();
  HWND list = none->ListWindow();
  ASSERT_NE(list, nullptr);
  RECT r{};
  GetWindowRect(list, &r);
  EXPECT_EQ(r.bottom - r.top, 2) << "no items: the border alone";
  // With no row highlighted, releasing the button neither selects nor closes, so the Escape after
  // it is needed to take the list down before items are added.
  SendMessage(list, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(IsWindow(list)) << "a click on nothing highlighted changes nothing";
  SendMessage(list, WM_KEYDOWN, VK_ESCAPE, 0);
  // Thirty rows pass the limit of 200 pixels once a row is at least 7 high: 30 * 7 + 2 is 212,
  // while rows of 6 would need just 182.
  for (int i = 0; i < 30; ++i) {
    BSTR text = SysAllocStringSjis("Row " + std::to_string(i));
    none->AddItem(text, nullptr);
    SysFreeString(text);
  }
  // Set before the list opens, since the list takes its highlight from the selection at that time.
  // The valid indexes are 0 to 29.
  none->put_Selected(99);
  none->OpenList();
  list = none->ListWindow();
  ASSERT_NE(list, nullptr);
  GetWindowRect(list, &r);
  EXPECT_EQ(r.bottom - r.top, 200) << "at most 200 pixels; the list scrolls the rest";
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), -1) << "an index outside the list highlights nothing";
  SendMessage(list, WM_KEYDOWN, VK_ESCAPE, 0);

  auto* off = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("off", IID_IUXCtlCombo));
  // The button is enabled by hand so that it cannot be what stops the click. The list must stay
  // shut because of the state of the combo itself.
  off->ButtonPart()->EnableControl(VARIANT_TRUE);
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, Centre(off->ButtonPart()));
  EXPECT_EQ(off->ListWindow(), nullptr) << "a disabled combo does not open";
}

}  // namespace

namespace {

// The keys of a closed combo, pressed as the user presses them in the
// screen with the combo focused: they step the selection as a mouse choice
// does (onselchange with the old and the new index) or drop the list.
TEST_F(Combos, TheClosedComboStepsItsSelectionByTheKeys) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* pairs = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pairs", IID_IUXCtlCombo));
  // The keys below are sent to the screen's widget, which passes them on to the active control, so
  // the combo must be made active first.
  Activate(pairs);
  // The rows form one run, each starting at the index the row before it left, with 1 at the
  // beginning. Down at the last item and Up at the first do not wrap and fire nothing. A letter
  // goes to the item that starts with it, with or without Shift: E from 2 to EUR/JPY at 1, then U
  // to USD/JPY at 0. X matches no item and changes nothing.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    LONG selected;
    const char* calls;
  } cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 2, "OnArgs2(1,2);"},   {Qt::Key_Down, Qt::NoModifier, 2, ""},
      {Qt::Key_Up, Qt::NoModifier, 1, "OnArgs2(2,1);"},     {Qt::Key_Home, Qt::NoModifier, 0, "OnArgs2(1,0);"},
      {Qt::Key_Up, Qt::NoModifier, 0, ""},                  {Qt::Key_End, Qt::NoModifier, 2, "OnArgs2(0,2);"},
      {Qt::Key_Left, Qt::NoModifier, 1, "OnArgs2(2,1);"},   {Qt::Key_Right, Qt::NoModifier, 2, "OnArgs2(1,2);"},
      {Qt::Key_PageUp, Qt::NoModifier, 0, "OnArgs2(2,0);"}, {Qt::Key_PageDown, Qt::NoModifier, 2, "OnArgs2(0,2);"},
      {Qt::Key_E, Qt::NoModifier, 1, "OnArgs2(2,1);"},      {Qt::Key_U, Qt::ShiftModifier, 0, "OnArgs2(1,0);"},
      {Qt::Key_X, Qt::NoModifier, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QTest::toString(QKeySequence(c.key | c.modifiers)));
    ResetCalls();
    QTest::keyClick(Widget(), c.key, c.modifiers);
    LONG selected = -1;
    pairs->get_Selected(&selected);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Text(pairs->TextPart()), Item(pairs, c.selected)) << "the box shows the new item";
    EXPECT_EQ(pairs->ListWindow(), nullptr);
  }
  // Down alone stepped the selection above, so here it is the Alt modifier that turns it into
  // opening the list. The Escape at the end of each round closes the list, so the second key has
  // to open a new one.
  for (auto [key, modifiers] : {std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier}}) {
    SCOPED_TRACE(QTest::toString(QKeySequence(key | modifiers)));
    ResetCalls();
    QTest::keyClick(Widget(), key, modifiers);
    HWND list = pairs->ListWindow();
    ASSERT_NE(list, nullptr) << "the key drops the list";
    EXPECT_EQ(Calls(), "OnArgs1(1);") << "ondroplist, and no change of the selection";
    SendMessage(list, WM_KEYDOWN, VK_ESCAPE, 0);
  }
  auto* off = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("off", IID_IUXCtlCombo));
  Activate(off);
  QTest::keyClick(Widget(), Qt::Key_F4);
  // This combo has an item but no selection. A key that got through would show as an open list or
  // as an index other than -1.
  QTest::keyClick(Widget(), Qt::Key_Up);
  EXPECT_EQ(off->ListWindow(), nullptr) << "a disabled combo takes no keys";
  LONG selected = -1;
  off->get_Selected(&selected);
  EXPECT_EQ(selected, -1);
}

// The open list: the arrows move its highlight and leave the selection,
// Enter takes the highlighted item as a click does, Escape keeps the old.
TEST_F(Combos, TheOpenListMovesByTheArrowsTakesEnterAndKeepsTheOldOnEscape) {
  ASSERT_NE(Open("combos", kCombos), nullptr);
  auto* pairs = static_cast<CUXCtlCombo*>(Find<IUXCtlCombo>("pairs", IID_IUXCtlCombo));
  // The selection carries over from row to row: 1 to 2, kept at 2 by Escape, then 1, 2 and 2
  // again. Each list opens with the selected row highlighted, so two Ups from 2 highlight 0 in the
  // second row. F4 takes the highlighted item as Enter does. The last row takes the item already
  // selected, and the event still fires with (2,2), unlike a key on the closed combo that moves
  // nothing.
  struct Case {
    std::vector<Qt::Key> moves;
    LRESULT highlighted;
    Qt::Key close;
    LONG selected;
    const char* calls;
  } cases[] = {
      {{Qt::Key_Down}, 2, Qt::Key_Return, 2, "OnArgs2(1,2);"},
      {{Qt::Key_Up, Qt::Key_Up}, 0, Qt::Key_Escape, 2, ""},
      {{Qt::Key_Home, Qt::Key_Down}, 1, Qt::Key_Enter, 1, "OnArgs2(2,1);"},
      {{Qt::Key_End}, 2, Qt::Key_F4, 2, "OnArgs2(1,2);"},
      {{Qt::Key_G}, 2, Qt::Key_Return, 2, "OnArgs2(2,2);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlighted);
    pairs->OpenList();
    HWND list = pairs->ListWindow();
    ASSERT_NE(list, nullptr);
    // While the list is open the keys are sent to its own widget and not to the screen's.
    QWidget* view = CWnd::FromHandle(list)->GetWidget();
    ResetCalls();
    for (Qt::Key key : c.moves) QTest::keyClick(view, key);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.highlighted);
    EXPECT_EQ(Calls(), "") << "moving in the list changes no selection";
    // The record is not emptied between the moves and this key, so the comparison below covers the
    // whole time from opening to closing and finds a change fired too early or twice.
    QTest::keyClick(view, c.close);
    platform::PumpThreadMessages();
    EXPECT_FALSE(IsWindow(list)) << "the key closes the list";
    LONG selected = -1;
    pairs->get_Selected(&selected);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(ux::ActiveFrameLock(), 0);
  }
}

}  // namespace
