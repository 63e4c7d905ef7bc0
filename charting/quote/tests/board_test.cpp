// The board screen: its first page, new pages and their limit, renames,
// deletion, and the pages kept in QUOTE_TAB_LIST.
#include "BoardFixture.h"
#include "dialogs/CustomTabCtrl.h"
#include "qntest/QtApplication.h"

#include <QLineEdit>
#include <QTest>

namespace {

QNTEST_QT_APPLICATION();

using quotetest::Sjis;
using quotetest::StoredNames;

class Board : public quotetest::BoardTest {
 protected:
  static std::vector<std::string> Tabs(CQuoteContainDlg* board) {
    std::vector<std::string> names;
    for (int i = 0; i < board->TabStrip()->GetItemCount(); ++i) {
      CString label;
      board->TabStrip()->GetItemText(i, label);
      names.push_back(label.str());
    }
    return names;
  }
  static std::string PageName(int n) { return Sjis("ページ") + std::to_string(n); }

  // Types the text into the symbol cell of the grid row with the keys, as a
  // user does: the first key opens the cell's editor, Enter ends it.
  static void TypeKeys(CQuoteDlg* page, int gridRow, const std::string& text) {
    platform::activex::SpreadGrid* grid = page->grid.Grid();
    QWidget* view = grid->View();
    grid->SetActiveCell(1, gridRow);
    view->setFocus();
    QTest::keyClick(view, text[0]);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "row " << gridRow << ": the first key opened no editor";
    QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor ends its edit from the event loop.
    QApplication::processEvents();
    quotetest::Pump();
  }
  // A board knowing USDJPY and EURJPY, with the focus given to it.
  CQuoteContainDlg* OpenFocusedBoard() {
    AddSymbol("USDJPY", "USDJPY_B");
    AddSymbol("EURJPY", "EURJPY_S");
    CQuoteContainDlg* board = OpenBoard();
    if (!board) return nullptr;
    board->SetFocus();
    quotetest::Pump();
    return board;
  }
  // A key pressed where the window's focus is, and what it makes happen.
  static void Press(QWidget* window, Qt::Key key) {
    QWidget* focus = window->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
    QApplication::processEvents();
    quotetest::Pump();
  }
  // A code typed key by key where the window's focus is, then Enter.
  static void TypeCode(QWidget* window, const char* code) {
    for (const char* c = code; *c; ++c) {
      QWidget* focus = window->focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, *c);
    }
    Press(window, Qt::Key_Return);
  }
  static std::vector<std::string> Codes(const CQuoteDlg* page) {
    std::vector<std::string> codes;
    for (const QuoteRowInfo& row : page->rows) codes.push_back(row.symbol.str());
    return codes;
  }
  void CloseBoard(CQuoteContainDlg* board) {
    std::erase(opened, board);
    board->DestroyWindow();
    delete board;
    quotetest::Pump();
  }
};

TEST_F(Board, OpensWithOnePageOfTenDefaultRows) {
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(Tabs(board), std::vector<std::string>{PageName(0)});
  ASSERT_EQ(board->pages.size(), 1u);
  CQuoteDlg* page = board->pages[0];
  EXPECT_EQ(page->ownerBoard, board);
  EXPECT_EQ(page->settings.name, CString(PageName(0).c_str()));
  ASSERT_EQ(page->rows.size(), 10u);
  for (const QuoteRowInfo& row : page->rows) {
    EXPECT_EQ(row.lastDate, CString("20261227")) << "the local date of the server time at attach";
    EXPECT_EQ(row.invalidSymbol, 1);
    EXPECT_EQ(row.cells.size(), 15u);
  }
  EXPECT_EQ(page->grid.GetMaxRows(), 10);
  EXPECT_EQ(page->grid.GetMaxCols(), 15);
  EXPECT_EQ(page->headerVisible, 0);
  EXPECT_EQ(page->grid.GetRowHeight(-1000), 0) << "no indicator column: one header row";
  EXPECT_EQ(board->columnKinds.GetSize(), 36);
  EXPECT_EQ(board->columnKinds[10], CString(Sjis("現在値").c_str()));
  EXPECT_EQ(board->GetFrmTitle(), CString(("[" + PageName(0) + "]").c_str()));
  EXPECT_EQ(TimerPeriod(board, 0), 500u);
  FireTimer(board, 0);
  EXPECT_FALSE(TimerRuns(board, 0)) << "a one-shot";
  EXPECT_TRUE(page->IsWindowVisible());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Board, NewPagesTakeTheFirstFreeNameAndStopAtFour) {
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->CallFunction(35005, "", 0, 0, 0), 1);
  EXPECT_EQ(Tabs(board), (std::vector<std::string>{PageName(0), PageName(1)}));
  // Tabs named 2 and 1 with a count of 2: the next free number from 2 up.
  board->TabStrip()->SetItemText(0, PageName(2).c_str());
  board->CallFunction(35005, "", 0, 0, 0);
  EXPECT_EQ(Tabs(board).back(), PageName(3));
  board->SendMessage(WM_COMMAND, 35033, 0);
  EXPECT_EQ(board->pages.size(), 4u);
  EXPECT_TRUE(boxes.empty());
  board->SendMessage(WM_COMMAND, 35033, 0);
  board->CallFunction(35005, "", 0, 0, 0);
  EXPECT_EQ(board->pages.size(), 4u) << "no fifth page";
  EXPECT_EQ(boxes, std::vector<std::string>(2, Sjis("ページは4個まで開くことができます。")));
  EXPECT_EQ(board->TabStrip()->GetCurSel(), 3);
  EXPECT_EQ(board->CurrentPage(), board->pages[3]);
}

TEST_F(Board, RenamesRefuseAnEmptyNameAndDeletesAsk) {
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  board->CallFunction(35005, "", 0, 0, 0);
  CCustomTabCtrl* strip = board->TabStrip();
  struct Case {
    const char* text;
    LRESULT result;
    std::string tab;
  } cases[] = {{"", 1, PageName(1)}, {"Majors", 0, "Majors"}};
  for (const Case& c : cases) {
    boxes.clear();
    NMTABSTRIP notice{};
    notice.hdr.hwndFrom = strip->m_hWnd;
    notice.hdr.idFrom = CQuoteContainDlg::kTabStripId;
    notice.hdr.code = TSN_LABELCOMMIT;
    notice.item = 1;
    std::snprintf(notice.text, sizeof notice.text, "%s", c.text);
    EXPECT_EQ(board->SendMessage(WM_NOTIFY, CQuoteContainDlg::kTabStripId, reinterpret_cast<LPARAM>(&notice)),
              c.result)
        << c.text;
    EXPECT_EQ(Tabs(board), (std::vector<std::string>{PageName(0), c.tab})) << c.text;
    EXPECT_EQ(board->pages[1]->settings.name, CString(c.tab.c_str()));
    EXPECT_EQ(boxes.size(), c.result ? 1u : 0u);
  }
  EXPECT_EQ(board->pages[1]->pageFileName, CString("Majors"));

  int answer = IDNO;
  platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return answer;
  });
  boxes.clear();
  board->SendMessage(WM_COMMAND, 35032, 0);
  EXPECT_EQ(board->pages.size(), 2u) << "answered No";
  EXPECT_EQ(boxes, std::vector<std::string>{Sjis("ページ「Majors」を削除しますか？")});
  answer = IDYES;
  board->SendMessage(WM_COMMAND, 35032, 0);
  EXPECT_EQ(Tabs(board), std::vector<std::string>{PageName(0)});
  ASSERT_EQ(board->pages.size(), 1u);
}

// Every row of a page takes a code typed with the keys.
TEST_F(Board, EveryRowTakesATypedCode) {
  AddSymbol("USDJPY", "USDJPY_B");
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  CQuoteDlg* page = board->pages.at(0);
  ASSERT_EQ(page->rows.size(), 10u);
  for (int row = 1; row <= 10; ++row) {
    ASSERT_NO_FATAL_FAILURE(TypeKeys(page, row, "usdjpy"));
    EXPECT_EQ(page->CellText(1, row), CString("USDJPY")) << "row " << row;
    ASSERT_GE(page->rows.size(), size_t(row));
    EXPECT_EQ(page->rows[size_t(row - 1)].symbol, CString("USDJPY")) << "row " << row;
    EXPECT_EQ(page->rows[size_t(row - 1)].invalidSymbol, 0) << "row " << row;
  }
}

// The focus given to the board goes on to the grid of the page shown, so
// that keys typed into a board just opened go into its code cells.
TEST_F(Board, TheFocusGoesToTheShownPagesGrid) {
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  board->CallFunction(35005, "", 0, 0, 0);
  ASSERT_EQ(board->pages.size(), 2u);
  for (int shown : {0, 1}) {
    board->TabStrip()->SetCurSel(shown);
    board->SelectPage(shown);
    main->SetFocus();
    quotetest::Pump();
    board->SetFocus();
    quotetest::Pump();
    QWidget* view = board->pages[size_t(shown)]->grid.Grid()->View();
    // Offscreen no window is active: the widget its window would focus.
    QWidget* focus = view->window()->focusWidget();
    EXPECT_TRUE(focus && (focus == view || view->isAncestorOf(focus))) << "page " << shown << ": the focus is on "
        << (focus ? focus->metaObject()->className() : "nothing");
  }
}

// Keys go where the window's focus is, one after another, as a user types:
// a code and Enter, the arrow down, the next code. The grid keeps the focus
// when its editor closes, so the second code reaches the second row.
TEST_F(Board, CodesTypedOneAfterAnotherFillTheRowsDown) {
  CQuoteContainDlg* board = OpenFocusedBoard();
  ASSERT_NE(board, nullptr);
  CQuoteDlg* page = board->pages.at(0);
  QWidget* window = page->grid.Grid()->View()->window();
  TypeCode(window, "usdjpy");
  Press(window, Qt::Key_Down);
  TypeCode(window, "eurjpy");
  EXPECT_EQ(page->CellText(1, 1), CString("USDJPY"));
  EXPECT_EQ(page->CellText(1, 2), CString("EURJPY"));
  EXPECT_EQ(Codes(page)[1], "EURJPY");
}

// The board's show timer selects its page again half a second after it
// opens. Keys that came before it stay where they went: the timer leaves
// the active cell of a page the user typed into, and the second code still
// reaches the second row.
TEST_F(Board, TheShowTimerAfterTheFirstKeysLeavesTheActiveCell) {
  CQuoteContainDlg* board = OpenFocusedBoard();
  ASSERT_NE(board, nullptr);
  CQuoteDlg* page = board->pages.at(0);
  QWidget* window = page->grid.Grid()->View()->window();
  ASSERT_NO_FATAL_FAILURE(TypeCode(window, "usdjpy"));
  ASSERT_NO_FATAL_FAILURE(Press(window, Qt::Key_Down));
  ASSERT_TRUE(TimerRuns(board, 0));
  FireTimer(board, 0);
  EXPECT_EQ(page->grid.GetActiveRow(), 2) << "the timer put the cell back";
  ASSERT_NO_FATAL_FAILURE(TypeCode(window, "eurjpy"));
  EXPECT_EQ(page->CellText(1, 1), CString("USDJPY"));
  EXPECT_EQ(page->CellText(1, 2), CString("EURJPY"));
  EXPECT_TRUE(page->IsWindowVisible());
}

// The codes typed into the pages are in the pages' files when the board
// closes: the next board opens the same two pages from their files, each
// with its own codes.
TEST_F(Board, TypedCodesComeBackWhenTheBoardOpensAgain) {
  AddSymbol("USDJPY", "USDJPY_B");
  AddSymbol("EURJPY", "EURJPY_S");
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  board->CallFunction(35005, "", 0, 0, 0);
  ASSERT_EQ(board->pages.size(), 2u);
  board->SelectPage(0);
  ASSERT_NO_FATAL_FAILURE(TypeKeys(board->pages[0], 1, "usdjpy"));
  ASSERT_NO_FATAL_FAILURE(TypeKeys(board->pages[0], 3, "Majors"));
  board->SelectPage(1);
  ASSERT_NO_FATAL_FAILURE(TypeKeys(board->pages[1], 2, "eurjpy"));
  const std::vector<std::string> first = Codes(board->pages[0]), second = Codes(board->pages[1]);
  ASSERT_EQ(first[0], "USDJPY");
  ASSERT_EQ(first[2], "Majors");
  ASSERT_EQ(second[1], "EURJPY");
  CloseBoard(board);
  EXPECT_EQ(StoredNames("PAGE"), (std::vector<std::string>{PageName(0), PageName(1)}));

  CQuoteContainDlg* again = OpenBoard();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->pages.size(), 2u) << "both pages come back";
  EXPECT_EQ(Codes(again->pages[0]), first) << "the first page from its file";
  EXPECT_EQ(again->pages[0]->CellText(1, 1), CString("USDJPY"));
  EXPECT_EQ(again->pages[0]->rows[0].invalidSymbol, 0) << "bound again";
  EXPECT_EQ(Codes(again->pages[1]), second) << "the second page from its file";
  EXPECT_EQ(again->pages[1]->pageFileName, CString(PageName(1).c_str()));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Board, ABoardClosedUnchangedLeavesThePageAnotherBoardWrote) {
  AddSymbol("USDJPY", "USDJPY_B");
  // Two boards open on the same first page; codes go into the second one,
  // which closes first: the first board, closed after it without a change,
  // must not write its empty rows over them.
  CQuoteContainDlg* idle = OpenBoard();
  CQuoteContainDlg* used = OpenBoard();
  ASSERT_NE(idle, nullptr);
  ASSERT_NE(used, nullptr);
  ASSERT_EQ(used->pages[0]->pageFileName, idle->pages[0]->pageFileName);
  ASSERT_NO_FATAL_FAILURE(TypeKeys(used->pages[0], 1, "usdjpy"));
  ASSERT_EQ(Codes(used->pages[0])[0], "USDJPY");
  CloseBoard(used);
  CloseBoard(idle);

  CQuoteContainDlg* again = OpenBoard();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Codes(again->pages[0])[0], "USDJPY") << "the typed code came back";
  // A change in the board that closes last is what the file keeps.
  ASSERT_NO_FATAL_FAILURE(TypeKeys(again->pages[0], 2, "usdjpy"));
  CloseBoard(again);
  CQuoteContainDlg* last = OpenBoard();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Codes(last->pages[0])[1], "USDJPY");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Board, TheTabListRoundTripsEveryPage) {
  AddSymbol("USDJPY", "USDJPY_B");
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  board->CallFunction(35005, "", 0, 0, 0);
  // Names holding both separators of the list come back as they were.
  const CString names[] = {"Majors $~$ one", "Watch$^$list"};
  for (int i = 0; i < 2; ++i) board->pages[size_t(i)]->SetPageName(names[i]);
  SetSymbols(board->pages[1], {"USDJPY", "", "EURXXX"});
  board->OnSaveWorkspaceData();
  const CString list = board->GetParam("QUOTE_TAB_LIST");
  ASSERT_FALSE(list.IsEmpty());

  CQuoteContainDlg* again = OpenBoard(list);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Tabs(again), (std::vector<std::string>{names[0].str(), names[1].str()}));
  ASSERT_EQ(again->pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const CQuoteDlg* before = board->pages[size_t(i)];
    const CQuoteDlg* after = again->pages[size_t(i)];
    EXPECT_EQ(after->settings.name, names[i]);
    ASSERT_EQ(after->rows.size(), before->rows.size());
    for (size_t r = 0; r < after->rows.size(); ++r) {
      EXPECT_EQ(after->rows[r].symbol, before->rows[r].symbol) << i << " " << r;
      EXPECT_EQ(after->rows[r].cells.size(), before->rows[r].cells.size());
    }
  }
  EXPECT_EQ(again->pages[1]->rows[0].invalidSymbol, 0);
  EXPECT_EQ(again->pages[1]->rows[2].invalidSymbol, 1) << "a code the agent does not know is a label row";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Board, AMalformedTabListKeepsWhatWasRestored) {
  CQuoteContainDlg* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  board->OnSaveWorkspaceData();
  const CString good = board->GetParam("QUOTE_TAB_LIST");
  struct Case {
    const char* what;
    CString list;
    size_t pages;
    size_t boxes;
  } cases[] = {
      {"second entry without its name", good + "no name here$^$", 2, 1},
      {"only separators", "$^$$^$", 1, 0},
      {"a page text that does not read", "Broken$~$ garbage$^$", 1, 0},
  };
  for (const Case& c : cases) {
    boxes.clear();
    CQuoteContainDlg* restored = OpenBoard(c.list);
    ASSERT_NE(restored, nullptr) << c.what;
    EXPECT_EQ(restored->pages.size(), c.pages) << c.what;
    EXPECT_EQ(boxes.size(), c.boxes) << c.what;
    for (CQuoteDlg* page : restored->pages) EXPECT_EQ(page->rows.size(), 10u) << c.what;
  }
  EXPECT_EQ(boxes.size(), 0u);
}

}  // namespace
