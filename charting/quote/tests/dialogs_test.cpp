// The data selection dialog with its numeric edits and spins, the page's
// data selection command, and rows inserted and deleted.
#include <QTest>

#include <functional>
#include <map>

#include "BoardFixture.h"
#include "dialogs/DataSelectDlg.h"
#include "dialogs/QuoteNumEdit.h"
#include "qntest/QtApplication.h"

namespace {

// Drives the data selection dialog, its numeric edits and the page's row commands as a user would,
// then checks what they leave behind. Run hands parameters to a dialog and installs a modal hook,
// so a test's callback works the controls while DoModal is running. The callback ends the dialog
// by sending IDOK or IDCANCEL, and the test afterwards reads the parameters back from the dialog
// object. RowCommands sends command numbers to a page and compares its row model with the grid,
// where model rows count from 0 and grid rows from 1.
QNTEST_QT_APPLICATION();

using quotetest::Sjis;

// The hooks' answer after driving a dialog. It is neither IDOK nor IDCANCEL, so it can't pass for
// an ending the tests expect.
constexpr INT_PTR kStillOpen = -99;

std::string Text(CWnd* window) {
  CString text;
  window->GetWindowText(text);
  return text.str();
}

class Dialogs : public quotetest::BoardTest {
 protected:
  // Runs the dialog with the parameters; `drive` acts inside its modal loop.
  INT_PTR Run(CDataSelectDlg& dialog, const std::map<std::string, std::string>& params,
              const std::function<void(CDataSelectDlg&)>& drive) {
    // The parameters go in before DoModal, because the controls take their starting values from
    // them.
    for (const auto& [key, value] : params) dialog.SetParam(key.c_str(), value.c_str());
    auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // Another modal loop is answered with IDCANCEL, so the callback runs for this dialog alone.
      if (loop.kind != platform::mfc::ModalLoop::Dialog || loop.window != &dialog) return IDCANCEL;
      drive(dialog);
      return kStillOpen;
    });
    // Stays in scope until Run returns and so covers the whole of DoModal.
    AfxResourceModule scope(QuoteModuleHandle());
    const INT_PTR result = dialog.DoModal();
    // The hook holds references to this call's arguments, so it has to be replaced before they go
    // out of scope.
    platform::mfc::SetModalHook(previous);
    return result;
  }
  // SendMessage returns after the handler has run, so a callback can check the outcome on its next
  // line.
  static void Ok(CDialog& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }
  // Sends real key events to the Qt widget, so the edit's own key handling runs; the focus has to
  // be there first.
  static void Type(CWnd& edit, const char* text) {
    edit.SetFocus();
    QTest::keyClicks(edit.GetWidget(), text);
  }
  // Finds the button by its object name. The ASSERT leaves only this helper, so the calling test
  // goes on after a failure.
  static void Arrow(CWnd& spin, bool up) {
    QWidget* button = spin.GetWidget()->findChild<QWidget*>(up ? "up" : "down");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

TEST_F(Dialogs, StartsFromTheRowsValues) {
  // Types 3 and 7 share the daily entry, which holds the count read-only at 1 whatever was passed
  // (5 and 2 here). Types 4 and 5 keep theirs, except that 0 is raised to 1.
  struct Case {
    const char* type;
    const char* count;
    const char* back;
    std::string entry, countShown;
    bool countWritable;
    const char* countBack;
  } cases[] = {
      {"3", "5", "100", Sjis("日足"), "1", false, "1"},
      {"4", "0", "100", Sjis("分足"), "1", true, "1"},
      {"4", "15", "100", Sjis("分足"), "15", true, "15"},
      {"7", "2", "100", Sjis("日足"), "1", false, "1"},
      {"5", "3", "250", Sjis("ティック足"), "3", true, "3"},
  };
  for (const Case& c : cases) {
    CDataSelectDlg dialog(main);
    std::map<std::string, std::string> back;
    const INT_PTR result = Run(dialog,
                               {{"SYMBOL", "USDJPY"}, {"PERIOD_TYPE", c.type}, {"PERIOD_COUNT", c.count},
                                {"DAYBACK_COUNT", c.back}, {"LAST_DATE", "20261224"}},
                               [&](CDataSelectDlg& d) {
                                 CString entry;
                                 d.intervalList.GetLBText(d.intervalList.GetCurSel(), entry);
                                 EXPECT_EQ(entry.str(), c.entry) << c.type;
                                 EXPECT_EQ(Text(&d.CountEdit()), c.countShown) << c.type;
                                 EXPECT_EQ(!(d.CountEdit().GetStyle() & ES_READONLY), c.countWritable) << c.type;
                                 EXPECT_EQ(d.CountSpin().IsWindowEnabled() != 0, c.countWritable) << c.type;
                                 EXPECT_EQ(Text(d.GetDlgItem(CDataSelectDlg::kSymbolEdit)), "USDJPY");
                                 EXPECT_EQ(Text(&d), Sjis("データ選択"));
                                 if (std::string(c.type) == "4") SavePicture(&d, "data_select.png");
                                 Ok(d);
                               });
    // The dialog is closed by now, so these values are what OK wrote back; LAST_DATE passes
    // through unchanged.
    EXPECT_EQ(result, IDOK) << c.type;
    EXPECT_EQ(dialog.GetParam("PERIOD_COUNT").str(), c.countBack) << c.type;
    EXPECT_EQ(dialog.GetParam("DAYBACK_COUNT").str(), c.back) << c.type;
    EXPECT_EQ(dialog.GetParam("LAST_DATE").str(), "20261224") << c.type;
  }
}

TEST_F(Dialogs, OkRefusesValuesOutsideTheRanges) {
  struct Case {
    const char* what;
    const char* type;
    const char* count;
    const char* back;
    bool refused;
    // For a refused case this is the 20 entered on the second try, otherwise the value OK
    // accepted.
    const char* periodBack;
  } cases[] = {
      {"a reference period above 9999", "3", "1", "12000", true, "20"},
      {"a reference period of 0 starts at 1", "3", "1", "0", false, "1"},
      {"a minute count above 200", "4", "250", "100", true, "20"},
      {"values inside", "4", "200", "9999", false, "9999"},
  };
  for (const Case& c : cases) {
    // The fixture's list outlives a case, so it is emptied for the count below to cover this case
    // alone.
    boxes.clear();
    CDataSelectDlg dialog(main);
    const INT_PTR result =
        Run(dialog, {{"PERIOD_TYPE", c.type}, {"PERIOD_COUNT", c.count}, {"DAYBACK_COUNT", c.back}},
            [&](CDataSelectDlg& d) {
              Ok(d);
              if (c.refused) {
                EXPECT_EQ(boxes.size(), 1u) << c.what;
                // The dialog stays: the user puts a number inside the range.
                d.PeriodEdit().SetWindowText("20");
                d.CountEdit().SetWindowText("5");
                Ok(d);
              }
            });
    EXPECT_EQ(result, IDOK) << c.what;
    EXPECT_EQ(dialog.GetParam("DAYBACK_COUNT"), CString(c.periodBack)) << c.what;
    EXPECT_GE(std::atoi(dialog.GetParam("PERIOD_COUNT")), 1) << c.what;
  }
}

TEST_F(Dialogs, TheNumericEditsTakeNumbersOnly) {
  // An edit and its spin of this program's own build of the two classes.
  CQNNumEdit count;
  CQNNumSpin spin;
  ASSERT_TRUE(count.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 70, 30), main, 711));
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, CRect(70, 10, 84, 30), main, 572));
  spin.SetBuddy(&count);
  EXPECT_EQ(Text(&count), "0") << "a numeric buddy starts at 0";
  spin.SetDelta(1.0);
  count.SetRange(1, 200);
  spin.SetPos(20.0);
  // Puts the caret behind "20", so the typed letter makes "20x", which is no number.
  count.SetSel(2, 2);
  Type(count, "x");
  EXPECT_EQ(Text(&count), "20") << "no number: the value comes back";
  int start = -1, end = -1;
  count.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 2) << "and is selected";
  // A refused value returns false and leaves the text as it was.
  EXPECT_FALSE(count.SetValue(250)) << "outside the range";
  EXPECT_EQ(Text(&count), "20");
  EXPECT_TRUE(count.SetValue(12.5));
  EXPECT_EQ(Text(&count), "12.5");
  count.SetValue(200);
  // One step of 1 from 200 would give 201, above the range set earlier.
  Arrow(spin, true);
  EXPECT_EQ(Text(&count), "200") << "the up arrow stops at the maximum";
  Arrow(spin, false);
  EXPECT_EQ(Text(&count), "199");
  // Emptied first so that the minus stands alone. It may stay although its value, 0, is below the
  // minimum of 1.
  count.SetWindowText("");
  Type(count, "-");
  EXPECT_EQ(Text(&count), "-") << "a number being started";
  EXPECT_EQ(count.GetValue(), 0.0);
  // Flag 0 marks text that may stand, unfinished numbers and a trailing space included; 2 marks
  // text that can't be a number.
  struct Valid {
    const char* text;
    int flags;
  } texts[] = {{"12", 0}, {"-", 0}, {".", 0}, {"1.5 ", 0}, {"", 2}, {"1x", 2}, {"--", 2}};
  for (const Valid& v : texts) EXPECT_EQ(count.IsValid(v.text), v.flags) << v.text;
  count.SetRange(-1, 1);
  count.SetDelta(0.1);
  count.SetValue(-0.1);
  // One step up from -0.1 by 0.1. The comparison below is exact, so a tiny remainder or a "-0"
  // text would fail.
  count.ChangeAmount(1, false);
  EXPECT_EQ(count.GetValue(), 0.0) << "exactly zero";
  EXPECT_EQ(Text(&count), "0");
  struct Format {
    double value;
    const char* format;
  } formats[] = {{5, "%.0f"}, {1.25, "%.2f"}, {3, "%.2f"}};
  // The order of the rows matters: all use one edit, and whole 5 gets no decimals while whole 3,
  // asked after 1.25, gets two.
  for (const Format& f : formats) EXPECT_EQ(count.GetFormatString(f.value), CString(f.format)) << f.value;
  // The spin goes first, since the edit is its buddy.
  spin.DestroyWindow();
  count.DestroyWindow();
}

TEST_F(Dialogs, CancelLeavesTheMap) {
  CDataSelectDlg dialog(main);
  EXPECT_EQ(Run(dialog, {{"PERIOD_TYPE", "4"}, {"PERIOD_COUNT", "20"}, {"DAYBACK_COUNT", "100"}},
                [](CDataSelectDlg& d) {
                  d.CountEdit().SetWindowText("7");
                  d.SendMessage(WM_COMMAND, IDCANCEL, 0);
                }),
            IDCANCEL);
  EXPECT_EQ(dialog.GetParam("PERIOD_COUNT"), CString("20"));
  // A key that was never set reads back as an empty string.
  EXPECT_EQ(dialog.GetParam("LAST_DATE"), CString(""));
}

class RowCommands : public quotetest::BoardTest {
 protected:
  // The base SetUp comes first because the symbols and the board build on it. The list has a blank
  // third row and USDJPY twice, which the delete and data selection tests rely on.
  void SetUp() override {
    BoardTest::SetUp();
    AddSymbol("USDJPY", "USDJPY_B");
    AddSymbol("EURJPY", "EURJPY_S");
    board = OpenBoard();
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
    SetSymbols(page, {"USDJPY", "EURJPY", "", "USDJPY"});
  }
  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
};

TEST_F(RowCommands, InsertRowGivesAnEmptyRowInTheValueColours) {
  // The new row takes the active row's place, so USDJPY moves from grid row 1 to 2.
  page->grid.SetActiveCell(1, 1);
  EXPECT_EQ(page->ExecuteCommand(35013, "", 0), 1);
  ASSERT_EQ(page->rows.size(), 11u);
  EXPECT_EQ(page->grid.GetMaxRows(), 11);
  EXPECT_EQ(page->rows[0].symbol, CString(""));
  EXPECT_EQ(page->rows[0].invalidSymbol, 1);
  EXPECT_EQ(page->rows[1].symbol, CString("USDJPY"));
  EXPECT_EQ(page->CellText(1, 2), CString("USDJPY"));
  // Starts at 1 to leave out the symbol cell.
  for (size_t c = 1; c < page->rows[0].cells.size(); ++c)
    EXPECT_EQ(page->rows[0].cells[c].backColor, page->settings.colors[0].backColor);
  for (size_t c = 0; c < page->rows[0].cells.size(); ++c) EXPECT_EQ(page->rows[0].cells[c].columnNo, int(c + 1));
}

TEST_F(RowCommands, DeleteTakesTheSelectedRowsOrTheActiveOne) {
  struct Case {
    const char* what;
    // A firstSelected of 0 means no selection is made.
    LONG activeCol, activeRow, firstSelected, lastSelected;
    std::vector<std::string> left;  // symbols of the first four rows after it
  } cases[] = {
      {"the active cell in column 2", 2, 1, 0, 0, {"USDJPY", "EURJPY", "", "USDJPY"}},
      {"no selection: the active row", 1, 2, 0, 0, {"USDJPY", "", "USDJPY", ""}},
      {"three selected rows", 1, 1, 1, 3, {"", "", "", ""}},
  };
  // The cases share one page and build on each other: the first removes nothing, the second takes
  // EURJPY, and the third takes the remaining USDJPY, blank and USDJPY rows.
  for (const Case& c : cases) {
    page->grid.ClearSelection();
    page->grid.SetActiveCell(c.activeCol, c.activeRow);
    if (c.firstSelected) page->grid.SetSelection(1, c.firstSelected, 1, c.lastSelected);
    const size_t before = page->rows.size();
    page->ExecuteCommand(35019, "", 0);
    std::vector<std::string> left;
    for (size_t i = 0; i < 4; ++i) left.push_back(page->rows[i].symbol.str());
    EXPECT_EQ(left, c.left) << c.what;
    // Mirrors the expected rule: 0 rows when the active column is past 1, else the selected span
    // (1 to 3 gives 3), else 1.
    const size_t gone = c.activeCol > 1 ? 0 : c.firstSelected ? size_t(c.lastSelected - c.firstSelected + 1) : 1;
    EXPECT_EQ(page->rows.size(), before - gone) << c.what;
    EXPECT_EQ(size_t(page->grid.GetMaxRows()), page->rows.size()) << c.what;
  }
  EXPECT_EQ(page->rows[1].interestKey, -1);
}

TEST_F(RowCommands, DataSelectionChangesTheChosenRows) {
  // With no selection, the command is expected to reach each row that has a symbol, not just the
  // clicked one.
  page->clickRow = 0;
  page->grid.ClearSelection();
  auto previous = platform::mfc::SetModalHook([](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = dynamic_cast<CDataSelectDlg*>(loop.window);
    if (!dialog) return IDCANCEL;
    dialog->intervalList.SetCurSel(3);  // minutes
    // SetCurSel sends no notification itself, so the change is reported by hand. It precedes the
    // count, which a daily entry keeps read-only.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDataSelectDlg::kIntervalList, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(dialog->intervalList.m_hWnd));
    dialog->CountEdit().SetWindowText("5");
    dialog->PeriodEdit().SetWindowText("300");
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    return kStillOpen;
  });
  // Command 100 tells whether data selection is offered: 1 here, 0 for the blank row at the end.
  EXPECT_EQ(page->ExecuteCommand(100, "", 0), 1);
  page->ExecuteCommand(35009, "", 0);
  platform::mfc::SetModalHook(previous);
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(page->rows[i].periodType, 4) << i;
    EXPECT_EQ(page->rows[i].periodCount, 5) << i;
    EXPECT_EQ(page->rows[i].daybackCount, 300) << i;
  }
  EXPECT_EQ(page->rows[2].periodType, 3) << "a blank row keeps its data";
  EXPECT_EQ(Cell(page, 1, 7), "5 " + Sjis("分足"));
  // A selected blank row alone offers no data selection.
  page->grid.SetSelection(1, 3, 1, 3);
  EXPECT_EQ(page->ExecuteCommand(100, "", 0), 0);
}

}  // namespace
