// The board screen: its first page, new pages and their limit, renames,
// deletion, and the pages kept in QUOTE_TAB_LIST.
#include "BoardFixture.h"
#include "dialogs/CustomTabCtrl.h"
#include "qntest/QtApplication.h"

namespace {

const auto* const g_application = qntest::InstallQtApplication();

using quotetest::Sjis;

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
