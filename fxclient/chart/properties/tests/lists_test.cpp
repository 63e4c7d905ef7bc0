// The drop-down picture and text choices and the list controls, driven by
// mouse and keys as a user drives them on a page.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "KVPList.h"
#include "KVPPage.h"
#include "PageFixture.h"
#include "StubDrawObj.h"
#include "platform/mfc/cursor.h"

namespace {

// A series that takes values up to 100.
class Checked : public kvctest::StubDrawObj {
 public:
  std::vector<double> asked;
  // A clone starts with an empty log, so asked holds the calls made on this very object.
  CDrawObj* Clone() override { return new Checked; }
  int VerifyParam(HWND__*, void*, double value, std::string*) override {
    asked.push_back(value);
    return value <= 100;
  }
};

class KvpLists : public kvptest::PageTest {
 protected:
  // Clicks entry `index` of an open drop-down with the mouse over it.
  void PickWithMouse(CDropButton* drop, int index) {
    // The cursor has to lie on the entry before the selection message goes out, because the
    // drop-down takes an entry only when the mouse is over it. GetItemRect answers in client
    // coordinates and SetCursorPos wants screen ones, hence the conversion.
    CDropList* list = drop->GetList();
    CRect item;
    list->GetItemRect(index, &item);
    CPoint at = item.CenterPoint();
    list->ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    list->SetCurSel(index);
    // Selecting by code raises no LBN_SELCHANGE in a list box, so the popup gets the notification
    // by hand.
    drop->GetPopup()->SendMessage(WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  }

};

TEST_F(KvpLists, PictureDropsTakeAnEntryOnlyByTheMouse) {
  const _ST_POS_INFO p{1, 1, 12, 1.6};
  page.AddCtrlPos(27, &p, 40, 1, "", 0, -1);
  // The start value 2.9 selects the entry with value 2: the fraction is cut, not rounded.
  page.AddCtrlPos(26, &p, 41, 2.9, "", 0, -1);
  Make();
  auto* width = Ctrl<CCtrlDComboWS>(40);
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetEntryCount(), 5);
  EXPECT_EQ(width->GetSelIndex(), 0) << "the thinnest line";
  EXPECT_DOUBLE_EQ(width->GetValue(), 1);
  width->SetValue(7);
  EXPECT_EQ(width->GetSelIndex(), 3);
  EXPECT_DOUBLE_EQ(width->GetValue(), 7);
  width->SetValue(4);
  EXPECT_DOUBLE_EQ(width->GetValue(), 7) << "no entry has 4";
  EXPECT_DOUBLE_EQ(Ctrl<CCtrlDComboPS>(41)->GetValue(), 2) << "DOT";

  QTest::mouseClick(width->GetWidget(), Qt::LeftButton);
  ASSERT_TRUE(width->GetPopup()->IsWindowVisible()) << "a click opens the list";
  EXPECT_TRUE(width->GetPopup()->GetExStyle() & WS_EX_TOPMOST);
  PickWithMouse(width, 4);
  EXPECT_FALSE(width->GetPopup()->IsWindowVisible());
  EXPECT_EQ(page.told, std::vector<std::string>{"changed:40"}) << "the page hears of the choice";
  // Commit turns the chosen entry into the control's value; entry 4 carries 9.
  width->Commit();
  EXPECT_DOUBLE_EQ(width->GetValue(), 9);

  // An arrow key moves the selection while the mouse is elsewhere.
  width->ShowDropDown();
  ::SetCursorPos(-500, -500);
  // With the cursor far outside, the same message closes the list but takes nothing, so the next
  // Commit finds no choice and keeps 9. The list's own selection of entry 1 doesn't count:
  // GetSelData still gives entry 4.
  width->GetList()->SetCurSel(1);
  width->GetPopup()->SendMessage(WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(width->GetList()->m_hWnd));
  EXPECT_FALSE(width->GetPopup()->IsWindowVisible()) << "the key closes the list";
  EXPECT_EQ(page.told.size(), 1u) << "without taking the entry";
  width->Commit();
  EXPECT_DOUBLE_EQ(width->GetValue(), 9) << "no selection: the value stays";
  EXPECT_EQ(width->GetList()->GetSelData(), width->GetEntry(4)) << "the chosen entry stays";

  width->ShowDropDown();
  CRect second;
  width->GetList()->GetItemRect(2, &second);
  // Mouse coordinates here are relative to the list, one pixel below the top of the entry with
  // index 2.
  width->GetList()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, second.top + 1));
  EXPECT_EQ(width->GetList()->GetHotItem(), 2) << "the entry under the mouse is the highlighted one";
  width->GetList()->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(width->GetPopup()->IsWindowVisible()) << "losing the focus hides the list";
}

TEST_F(KvpLists, TextChoicesSelectTheirInitialText) {
  CStringArray choices;
  choices.Add("Simple");
  choices.Add("Exponential");
  choices.Add("simple");
  CDComboText match, none;
  // The choices go in before CreateChoice, because that call matches the initial text against
  // them. "SIMPLE" equals entries 0 and 2 without regard to case, and the later one wins. Text
  // with no match leaves index -1 and a null selection.
  match.SetChoices(choices);
  none.SetChoices(choices);
  ASSERT_TRUE(match.CreateChoice("SIMPLE", CRect(0, 0, 100, 20), &host, 1));
  ASSERT_TRUE(none.CreateChoice("Weighted", CRect(0, 30, 100, 50), &host, 2));
  EXPECT_EQ(match.GetSelIndex(), 2) << "the last equal choice, case aside";
  EXPECT_EQ(none.GetSelIndex(), -1);
  EXPECT_EQ(none.GetList()->GetSelData(), nullptr) << "the window text shows until a choice is made";
  EXPECT_EQ(std::string(match.GetSelText(1).GetString()), "Exponential");
}

MultiValArray Rows() {
  MultiValArray rows;
  const char* names[] = {"Period", "Shift", "Label", "Method"};
  const char* values[] = {"14", "0", "MA", "Simple"};
  for (int i = 0; i < 4; ++i) {
    _ST_MULTIVAL r;
    r.text = names[i];
    r.text2 = values[i];
    r.isNumber = i < 2;
    rows.Add(r);
  }
  // This row is flagged as a number although its value is text; having choices is what gives it a
  // drop-down.
  rows[3].isNumber = 1;
  rows[3].choices.Add("Simple");
  rows[3].choices.Add("Exponential");
  return rows;
}

TEST_F(KvpLists, CellsAreEditedInPlace) {
  Checked series;
  MultiValArray rows = Rows();
  // Row 0 alone gets a series to ask, and it is held by pointer, so the series has to stay alive
  // while cells are edited.
  rows[0].obj = &series;
  const _ST_POS_INFO p{1, 1, 40, 12};
  page.AddListCtrlPos(19, &p, 50, &rows, "", 0);
  Make();
  auto* list = Ctrl<CCtrlListCtrl>(50);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 4);
  // A list has no single number to report, so GetValue gives -1 and the contents come from
  // GetItems.
  EXPECT_DOUBLE_EQ(list->GetValue(), -1.0);
  LVCOLUMN c{LVCF_TEXT, 0, 0, nullptr, 0, 0};
  char heading[64] = {};
  c.pszText = heading;
  c.cchTextMax = sizeof heading;
  list->GetColumn(1, &c);
  EXPECT_STREQ(heading, "Expression");

  struct Case {
    const char* what;
    int row;
    const char* typed;
    UINT key;
    const char* after;
  };
  // The cases share one list and run in order: row 0 goes from 14 to 12 in the first, and the
  // Escape and refusal cases then expect that 12 back. EditKey returns true and the editor closes
  // even when the text is rejected.
  const Case cases[] = {
      {"a number and Enter", 0, "12", VK_RETURN, "12"},
      {"Escape", 0, "99", VK_ESCAPE, "12"},
      {"not a number in a number cell", 1, "abc", VK_RETURN, "0"},
      {"text in a text cell", 2, "abc", VK_RETURN, "abc"},
      {"a value the series refuses", 0, "500", VK_RETURN, "12"},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(list->StartEdit(k.row, 1)) << k.what;
    list->GetCellEdit()->SetWindowText(k.typed);
    EXPECT_TRUE(list->EditKey(k.key)) << k.what;
    EXPECT_EQ(std::string(list->GetItemText(k.row, 1).GetString()), k.after) << k.what;
    EXPECT_EQ(list->GetEditRow(), -1) << k.what;
  }
  // 99 is missing because Escape drops the text before the series is asked, and rows 1 and 2 have
  // no series.
  EXPECT_EQ(series.asked, (std::vector<double>{12, 500})) << "the series checks its own row";
  EXPECT_FALSE(list->StartEdit(9, 1)) << "no such row";
  EXPECT_FALSE(list->StartEdit(0, 5)) << "no such column";

  ASSERT_TRUE(list->StartEdit(1, 1));
  list->GetCellEdit()->SetWindowText("3");
  // Down acts like Enter followed by StartEdit on the row below, so row 1 is stored and row 2
  // opens. On the last row it returns false and the edit stays where it was.
  EXPECT_TRUE(list->EditKey(VK_DOWN));
  EXPECT_EQ(list->GetEditRow(), 2) << "Down saves and moves on";
  EXPECT_EQ(std::string(list->GetItemText(1, 1).GetString()), "3");
  ASSERT_TRUE(list->StartEdit(2, 1));
  list->GetCellEdit()->SetWindowText("xyz");
  list->EditKey(VK_DOWN);
  EXPECT_EQ(list->GetEditRow(), 3) << "onto the choice row";
  EXPECT_FALSE(list->EditKey(VK_DOWN)) << "not past the last row";
  EXPECT_EQ(list->GetEditRow(), 3);
  list->EndEdit(TRUE);

  // A click on column 0 while editing saves and starts nothing.
  ASSERT_TRUE(list->StartEdit(0, 1));
  list->GetCellEdit()->SetWindowText("20");
  NMITEMACTIVATE click{};
  // A real click would reach the page as this parent notification, so the test sends it with the
  // list's id both in wParam and in the header.
  click.hdr = {list->m_hWnd, 50, static_cast<UINT>(NM_CLICK)};
  click.iItem = 0;
  click.iSubItem = 0;
  page.SendMessage(WM_NOTIFY, 50, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(list->GetEditRow(), -1);
  EXPECT_EQ(std::string(list->GetItemText(0, 1).GetString()), "20");
  click.iSubItem = 1;
  click.iItem = 2;
  page.SendMessage(WM_NOTIFY, 50, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(list->GetEditRow(), 2) << "a click on column 1 edits the cell";
  // Discarding the edit leaves "xyz" in row 2, as the final read-out confirms.
  list->EndEdit(FALSE);

  CDComboText* choice = list->GetChoice(3);
  ASSERT_NE(choice, nullptr) << "a row with choices shows a drop-down";
  EXPECT_TRUE(choice->IsWindowVisible());
  EXPECT_EQ(choice->GetSelIndex(), 0);
  choice->SelectEntry(1);
  NMHDR header{host.m_hWnd, 0, 0};
  // The commit notification is sent through the page before GetItems, which then returns the
  // chosen text in text2 in place of "Simple".
  page.SendMessage(WM_NOTIFY, KVP_NOTIFY_COMMIT, reinterpret_cast<LPARAM>(&header));
  MultiValArray out;
  EXPECT_TRUE(list->GetItems(&out));
  ASSERT_EQ(out.GetSize(), 4);
  EXPECT_EQ(std::string(out[0].text2.GetString()), "20");
  EXPECT_EQ(std::string(out[2].text2.GetString()), "xyz");
  EXPECT_EQ(std::string(out[3].text2.GetString()), "Exponential") << "the chosen text";
}

// A name longer than its column's title shows whole: the names column
// grows to it, the values column takes the rest of the list's width and
// the choice drop-down lies over the values' cell.
TEST_F(KvpLists, NamesShowWholeAndTheValuesTakeTheRest) {
  MultiValArray rows = Rows();
  rows[0].text = "A parameter of a very long name";
  const _ST_POS_INFO p{1, 1, 40, 12};
  page.AddListCtrlPos(19, &p, 50, &rows, "", 0);
  Make();
  auto* list = Ctrl<CCtrlListCtrl>(50);
  ASSERT_NE(list, nullptr);
  auto* view = qobject_cast<QTreeWidget*>(list->GetWidget());
  ASSERT_NE(view, nullptr);
  const QFontMetrics metrics(view->font());
  const int longest = metrics.horizontalAdvance(QString::fromLatin1(rows[0].text.GetString()));
  EXPECT_GE(list->GetColumnWidth(0), longest) << "the long name whole";
  EXPECT_GE(list->GetColumnWidth(0) + list->GetColumnWidth(1), view->viewport()->width()) << "no empty column after";
  CDComboText* choice = list->GetChoice(3);
  ASSERT_NE(choice, nullptr);
  CRect cell, button;
  list->GetSubItemRect(3, 1, LVIR_LABEL, &cell);
  // The button's rectangle comes in screen coordinates and the cell's in the list's client
  // coordinates, so one is converted before the left edges are compared.
  choice->GetWindowRect(&button);
  list->ScreenToClient(&button);
  EXPECT_EQ(button.left, cell.left) << "the drop-down over the values' cell";
}

TEST_F(KvpLists, TheListBoxAppendsItsRecords) {
  MultiValArray rows = Rows();
  const _ST_POS_INFO p{1, 1, 20, 8};
  page.AddListCtrlPos(16, &p, 60, &rows, "", 0);
  Make();
  auto* box = Ctrl<CCtrlListBox>(60);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCount(), 4);
  MultiValArray more = Rows();
  box->SetItems(&more);
  EXPECT_EQ(box->GetCount(), 8) << "appended, not replaced";
  // A null array adds nothing, so the count stays at 4 + 4 = 8.
  box->SetItems(nullptr);
  MultiValArray out;
  EXPECT_TRUE(box->GetItems(&out));
  EXPECT_EQ(out.GetSize(), 8);
  CString text;
  box->GetText(2, text);
  // The box shows the name of a record, not its value "MA".
  EXPECT_EQ(std::string(text.GetString()), "Label");
  EXPECT_DOUBLE_EQ(box->GetValue(), -1.0);
}

}  // namespace
