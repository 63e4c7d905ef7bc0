// A live page: symbols bound to the agent, trades, snapshots and quotes in
// the basic columns with trend colours and marks, the symbol flash, the
// grid's layout and cell formats, and the look of a live page.
#include <fstream>

#include "BoardFixture.h"
#include "qntest/OwnRuntimeFolder.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

using quotetest::Sjis;

// Column-kind indexes of the board's list.
enum : int {
  // Cell and Fore take these indexes directly, while FindBasicColumn and the DDE calls need
  // page->Kind(index) first. The numbers must match the order of the board's own list, or the
  // tests read the wrong column.
  kCode = 5, kSymbolName = 6, kInterval = 7, kFilled = 8, kYClose = 9, kClose = 10, kOpen = 11, kHigh = 12,
  kLow = 13, kTrend = 15, kNet = 16, kRate = 17, kVol = 19, kAskPrice = 22, kAskVol = 23, kBidPrice = 24,
  kBidVol = 25, kName = 30, kDate = 35
};

// Adds two symbols before the board opens, so that rows naming them can bind. The board and page
// pointers are borrowed, and no test here deletes them.
class Page : public quotetest::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    AddSymbol("USDJPY", "USDJPY_B");
    AddSymbol("EURJPY", "EURJPY_S");
    board = OpenBoard();
    ASSERT_NE(board, nullptr);
    page = board->pages.at(0);
  }
  CQuoteContainDlg* board = nullptr;
  CQuoteDlg* page = nullptr;
};

TEST_F(Page, BindsValidRowsAndLeavesOthersAsLabels) {
  // One row of each sort: valid, blank, unknown and a repeat. Entries of rows count from 0 and
  // grid rows from 1, so rows[2] is what CellText shows in row 3.
  SetSymbols(page, {"USDJPY", "", "NOSUCH", "USDJPY"});
  EXPECT_EQ(page->rows[0].invalidSymbol, 0);
  EXPECT_EQ(page->rows[1].invalidSymbol, 1);
  EXPECT_EQ(page->rows[2].invalidSymbol, 1);
  // A key of -1 means that the row holds no interest. Rows 0 and 3 name the same symbol and get
  // the same key, which is what makes the interest shared.
  EXPECT_GE(page->rows[0].interestKey, 0);
  EXPECT_EQ(page->rows[2].interestKey, -1);
  EXPECT_EQ(page->rows[0].interestKey, page->rows[3].interestKey) << "one interest per symbol";
  EXPECT_TRUE(page->IsInterestShared(page->rows[0].interestKey));
  EXPECT_EQ(page->rows[0].managerKey, 0.0) << "row keys count from 0";
  // Only bound rows are numbered: the fourth row gets 1 because the two label rows before it take
  // no key and hold -1.
  EXPECT_EQ(page->rows[3].managerKey, 1.0);
  EXPECT_EQ(page->rows[2].managerKey, -1.0);
  EXPECT_EQ(page->CellText(1, 1), CString("USDJPY"));
  EXPECT_EQ(page->CellText(1, 3), CString("NOSUCH"));
  // The first six characters of USDJPY_B and the word for its ending give "USDJPY Bid".
  EXPECT_EQ(Cell(page, 1, kSymbolName), Sjis("USDJPY_B").substr(0, 6) + " Bid");
  EXPECT_EQ(Cell(page, 1, kInterval), Sjis("日足"));
  // A label row is painted in the label colours across the whole row.
  EXPECT_EQ(page->grid.Grid()->BackAt(1, 3), COLORREF(page->settings.colors[3].backColor));
  EXPECT_EQ(page->grid.Grid()->BackAt(5, 3), COLORREF(page->settings.colors[3].backColor));
  EXPECT_TRUE(TimerRuns(page, CQuoteDlg::kRefreshTimer));
  EXPECT_EQ(TimerPeriod(page, CQuoteDlg::kRefreshTimer), 1u);
  // The refresh timer works once per change: it is started with the shortest period and is gone
  // after its first tick.
  FireTimer(page, CQuoteDlg::kRefreshTimer);
  EXPECT_FALSE(TimerRuns(page, CQuoteDlg::kRefreshTimer));
  // Releasing a row gives up that row's hold only. If it dropped the interest itself, the fourth
  // row would stop getting updates.
  page->ReleaseRow(0);
  EXPECT_EQ(page->rows[0].interestKey, -1);
  EXPECT_EQ(page->rows[3].interestKey, page->rows[3].interestKey);
  EXPECT_GE(page->rows[3].interestKey, 0) << "the other row keeps the shared interest";
}

TEST_F(Page, TradesWriteCloseChangeRateAndTrend) {
  // The symbol is in two rows on purpose: each trade must be written to every row that shows it.
  SetSymbols(page, {"USDJPY", "USDJPY"});
  // The fourth price, 100.5, is the last price, and the final 100 is the previous close that net
  // and rate are worked out from.
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100");
  const COLORREF up = COLORREF(page->settings.colors[5].textColor), down = COLORREF(page->settings.colors[6].textColor),
                 plain = COLORREF(page->settings.colors[0].textColor);
  // The marks compare a trade with the one before it, while the code and the colour compare it
  // with the previous close. So 100 after 101 adds "-" but has an empty code and the plain colour,
  // as its net is 0. At 98.5 the net is 98.5 - 100 = -1.50, the code is 4 and the colour is the
  // one for a fall.
  struct Case {
    const char* trade;
    std::string close, net, rate, marks;
    const char* trendCode;
    COLORREF colour;
  } cases[] = {
      {"101", "101.00", "1.00", "1.00", "+", "2", up},
      {"100", "100.00", "0.00", "0.00", "+-", "", plain},
      {"98.5", "98.50", "-1.50", "-1.50", "+--", "4", down},
      {"98.5", "98.50", "-1.50", "-1.50", "+--=", "4", down},
  };
  for (const Case& c : cases) {
    Play(std::string("trade USDJPY 1798330000 ") + c.trade + " 5");
    for (int row : {1, 2}) {
      EXPECT_EQ(Cell(page, row, kClose), c.close) << c.trade << " row " << row;
      EXPECT_EQ(Cell(page, row, kNet), c.net) << c.trade;
      EXPECT_EQ(Cell(page, row, kRate), c.rate) << c.trade;
      EXPECT_EQ(Cell(page, row, kTrend), c.marks) << c.trade;
      EXPECT_EQ(page->rows[size_t(row - 1)].trendCode, CString(c.trendCode)) << c.trade;
      for (int kind : {kClose, kNet, kRate}) EXPECT_EQ(Fore(page, row, kind), c.colour) << c.trade << " " << kind;
    }
  }
  EXPECT_EQ(Cell(page, 1, kYClose), "100.00");
  // 1798330000 is 00:06:40 in UTC and is shown nine hours later, in Japanese time.
  EXPECT_EQ(Cell(page, 1, kFilled), "09:06:40");
  // The cell shows the size of the latest trade, not the 20 that the four trades add up to.
  EXPECT_EQ(Cell(page, 1, kVol), "5");
}

TEST_F(Page, MissingValuesBlankTheirCells) {
  SetSymbols(page, {"USDJPY"});
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100\ntrade USDJPY 1798330000 101 5");
  // The cases run in order on one page, and a field set by one holds until another changes it. The
  // value -3.4e38 stands for a missing number. With a previous close of 0 the net is still 103 - 0
  // = 103.00, but the rate would divide by zero and stays blank. The trade at 1798297200 falls on
  // midnight in Japan. In the last case the time cell keeps that blank instead of showing
  // 11:53:20, the time of the snapshot.
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::pair<int, std::string>> cells;
    const char* trendCode;
  } cases[] = {
      {"no previous close", "field USDJPY num 5 -3.4e38\ntrade USDJPY 1798330000 102 5",
       {{kClose, "102.00"}, {kYClose, ""}, {kNet, ""}, {kRate, ""}}, ""},
      {"previous close 0 keeps the rate", "field USDJPY num 5 0\ntrade USDJPY 1798330000 103 5",
       {{kNet, "103.00"}, {kRate, ""}}, "2"},
      {"previous close back", "field USDJPY num 5 100\ntrade USDJPY 1798330000 99 5",
       {{kNet, "-1.00"}, {kRate, "-1.00"}}, "4"},
      {"midnight blanks the time", "trade USDJPY 1798297200 99 5", {{kFilled, ""}}, "4"},
      {"no last price leaves the time", "field USDJPY num 3 -3.4e38\nfield USDJPY int 0 1798340000\n"
                                        "snapshot USDJPY 1798340000 -3.4e38 -3.4e38 -3.4e38 -3.4e38 1000 100",
       {{kClose, ""}, {kNet, ""}, {kOpen, ""}, {kFilled, ""}}, ""},
  };
  for (const Case& c : cases) {
    Play(c.script);
    for (const auto& [kind, text] : c.cells) EXPECT_EQ(Cell(page, 1, kind), text) << c.what << " kind " << kind;
    EXPECT_EQ(page->rows[0].trendCode, CString(c.trendCode)) << c.what;
  }
}

TEST_F(Page, QuotesFillBidAndAskAndSnapshotsKeepTheMarks) {
  SetColumns(page, {kClose, kTrend, kAskPrice, kAskVol, kBidPrice, kBidVol});
  SetSymbols(page, {"EURJPY"});
  // Notices read the snapshot as it is when they are served: one step at a time.
  Play("snapshot EURJPY 1798329600 160 161 159 160.5 1000 160");
  // Integer fields 3 and 4 hold the ask and bid volumes. They are set before the quote because it
  // is the quote that makes the page read them. The quote itself gives the bid first, then the
  // ask.
  Play("trade EURJPY 1798330000 161 1\n"
       "field EURJPY int 3 7\nfield EURJPY int 4 9\nquote EURJPY 1798330001 160.9 161.1");
  EXPECT_EQ(Cell(page, 1, kAskPrice), "161.10");
  EXPECT_EQ(Cell(page, 1, kBidPrice), "160.90");
  EXPECT_EQ(Cell(page, 1, kAskVol), "7");
  EXPECT_EQ(Cell(page, 1, kBidVol), "9");
  EXPECT_EQ(Cell(page, 1, kTrend), "+");
  // 162 lies above the last trade at 161, so a snapshot treated as a trade would turn the marks
  // into "++".
  Play("snapshot EURJPY 1798330002 160 161 159 162 1000 160");
  EXPECT_EQ(Cell(page, 1, kTrend), "+") << "a snapshot adds no mark";
  EXPECT_EQ(Cell(page, 1, kClose), "162.00");
}

TEST_F(Page, WrittenValuesGoOutOverDde) {
  SetColumns(page, {kClose, kNet, kRate, kTrend, kFilled, kAskPrice, kBidVol});
  SetSymbols(page, {"USDJPY"});
  // The link is opened before the prices are played, so the values that follow have a conversation
  // to go out to.
  ASSERT_TRUE(ConnectDde("USDJPY"));
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100");
  Play("trade USDJPY 1798330001 102 5");
  Play("field USDJPY int 4 12\nquote USDJPY 1798330002 101.9 102.1");
  // Over DDE the numbers have their own form, unlike the cells: prices and rates are padded to ten
  // characters, close and net with six decimals, rate and ask with four. The time has dots in
  // place of colons, and volumes go out unpadded.
  struct Case {
    int kind;
    const char* text;
  } cases[] = {{kClose, "102.000000"}, {kNet, "  2.000000"}, {kRate, "    2.0000"}, {kTrend, "+"},
               {kFilled, "09.06.41"}, {kAskPrice, "  102.1000"}, {kBidVol, "12"}};
  for (const Case& c : cases) EXPECT_EQ(FGetDdeData("USDJPY", page->Kind(c.kind)), CString(c.text)) << c.kind;
  // A snapshot pushes a blank for the trend's marks.
  Play("snapshot USDJPY 1798330003 100 101 99 103 1000 100");
  EXPECT_EQ(FGetDdeData("USDJPY", page->Kind(kTrend)), CString(" "));
}

TEST_F(Page, AnUpdatedRowFlashesItsSymbolCell) {
  SetSymbols(page, {"USDJPY"});
  const COLORREF update = COLORREF(page->settings.colors[4].backColor),
                 symbol = COLORREF(page->settings.colors[2].backColor);
  Play("trade USDJPY 1798330000 101 5");
  Play("trade USDJPY 1798330001 102 5");
  EXPECT_EQ(page->grid.Grid()->BackAt(1, 1), update);
  // The setting is in seconds and the timer in milliseconds, so 3 seconds would give 3000.
  EXPECT_EQ(TimerPeriod(page, 1), UINT(page->settings.highlightSeconds) * 1000);
  // The end of the flash restores the symbol colour and stops the timer, so an idle row costs no
  // further ticks.
  FireTimer(page, 1);
  EXPECT_EQ(page->grid.Grid()->BackAt(1, 1), symbol);
  EXPECT_FALSE(TimerRuns(page, 1));

  // With the setting at 0 the cell must keep its colour. This trade follows a finished flash, so a
  // running timer can only come from the trade itself.
  page->settings.highlightChanges = 0;
  Play("trade USDJPY 1798330002 103 5");
  EXPECT_EQ(page->grid.Grid()->BackAt(1, 1), symbol) << "changes are not shown";
  EXPECT_TRUE(TimerRuns(page, 1)) << "the timer runs all the same";
}

TEST_F(Page, CodesEndingIn50FOr50GAreShownWithTheirMarks) {
  Play("symbol NK50F 1\nsymbol NK50G 1");
  SetSymbols(page, {"NK50F", "NK50G", "USDJPY"});
  // The last three characters are exchanged for display only: "50F" becomes "TVL" and "50G"
  // becomes "TOI".
  EXPECT_EQ(page->CellText(1, 1), CString("NKTVL"));
  EXPECT_EQ(page->CellText(1, 2), CString("NKTOI"));
  EXPECT_EQ(page->rows[0].symbol, CString("NK50F")) << "the stored code stays";
}

TEST_F(Page, NoticesAfterClosingAreIgnored) {
  SetSymbols(page, {"USDJPY"});
  page->closing = 1;
  Play("trade USDJPY 1798330000 101 5");
  EXPECT_EQ(Cell(page, 1, kClose), "");
  // The flag is taken back so that the board is torn down with its page in the normal state.
  page->closing = 0;
}

TEST_F(Page, GridLinesFollowTheSettings) {
  // The vertical setting draws the right edge of a cell and the horizontal one its bottom edge,
  // both in the chosen style. The fine setting turns style 2 into 12. Styles 0 and 7 draw nothing,
  // even with both directions on.
  struct Case {
    int style, horizontal, vertical, fine;
    LONG right, bottom;
  } cases[] = {{1, 1, 1, 0, 1, 1}, {2, 1, 0, 1, 0, 12}, {3, 0, 1, 0, 3, 0}, {7, 1, 1, 0, 0, 0}, {0, 1, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    page->settings.gridLineType = c.style;
    page->settings.gridHorizontal = c.horizontal;
    page->settings.gridVertical = c.vertical;
    page->settings.gridFine = c.fine;
    page->ApplyGridLines(1, 10);
    // Column 3, row 4 lies inside the range 1 to 10 that was just formatted. Borders 0, 1 and 3
    // are the left, right and bottom edges.
    const auto format = page->grid.Grid()->FormatAt(3, 4);
    EXPECT_EQ(format.border[1].style, c.right) << c.style;
    EXPECT_EQ(format.border[3].style, c.bottom) << c.style;
    EXPECT_EQ(format.border[0].style, 0) << "never the left edge";
  }
}

TEST_F(Page, FrozenColumnsNeverCutAnIndicatorHeader) {
  // The header spans columns 4 to 6. Freezing 4 or 5 columns would split it, so the count grows to
  // 6. Freezing 2 stops before the header and 6 ends with it, so both stay as set.
  struct Case {
    int frozen;
    LONG expected;
  } cases[] = {{2, 2}, {4, 6}, {5, 6}, {6, 6}};
  for (const Case& c : cases) {
    // The span is taken off and added anew, so each round starts from the same single header. This
    // inner c is a column and hides the case only within this loop.
    for (LONG c = 4; c <= 6; ++c) page->grid.RemoveCellSpan(c, -1000);
    ASSERT_TRUE(page->grid.AddCellSpan(4, -1000, 3, 1));
    page->settings.frozenColumns = c.frozen;
    page->ApplyFrozenColumns();
    EXPECT_EQ(page->grid.Grid()->GetColsFrozen(), c.expected) << c.frozen;
  }
}

TEST_F(Page, CellFormatsTakeTheColumnsSettings) {
  SetSymbols(page, {"USDJPY", "NK50F"});
  // FindBasicColumn returns a grid column, which counts from 1, while cells counts from 0, hence
  // the - 1. ApplyCellFormat takes both its row and its cell from 0, so its (0, column - 1) is the
  // grid cell (column, 1).
  QuoteCellInfo& close = page->rows[0].cells[size_t(page->FindBasicColumn(page->Kind(kClose)) - 1)];
  const int column = page->FindBasicColumn(page->Kind(kClose));
  close.decimals = 4;
  page->rows[1].cells[size_t(column - 1)].decimals = 4;
  page->ApplyCellFormat(0, column - 1);
  page->ApplyCellFormat(1, column - 1);
  EXPECT_EQ(page->grid.Grid()->FormatAt(column, 1).numberDecimals, 4);
  EXPECT_EQ(page->grid.Grid()->FormatAt(column, 2).numberDecimals, 0) << "a TVL row shows no decimals";
  // The cell's own colour counts only while customColors is set. Once it is cleared the page's
  // colour returns, although textColor still holds 0x123456.
  close.customColors = 1;
  close.textColor = 0x123456;
  page->ApplyCellFormat(0, column - 1);
  EXPECT_EQ(page->grid.Grid()->ForeAt(column, 1), COLORREF(0x123456));
  close.customColors = 0;
  page->ApplyCellFormat(0, column - 1);
  EXPECT_EQ(page->grid.Grid()->ForeAt(column, 1), COLORREF(page->settings.colors[0].textColor));
  // A time text with "pm" becomes a 24-hour value.
  const int filled = page->FindBasicColumn(page->Kind(kFilled));
  page->rows[0].cells[size_t(filled - 1)].cellType = 6;
  // The hour gets 12 added for "pm": 01:02:03pm becomes 13, 02, 03 and is stored as "130203".
  page->PutText(filled, 1, "01:02:03pm");
  page->ApplyCellFormat(0, filled - 1);
  EXPECT_EQ(page->grid.Grid()->CellValue(filled, 1), "130203");
}

TEST_F(Page, ALivePageLooksLikeAQuoteBoard) {
  AddSymbol("EURUSD", "EURUSD_M");
  // The rows cover the looks a page can have: a rise (101 against 100), a fall (159.5 against
  // 161), no change (1.095), a blank row and a label.
  SetSymbols(page, {"USDJPY", "EURJPY", "EURUSD", "", "LABEL"});
  Play("snapshot USDJPY 1798329600 100 101 99 100.5 1000 100\nsnapshot EURJPY 1798329600 160 161 159 160.5 1000 161\n"
       "snapshot EURUSD 1798329600 1.09 1.1 1.08 1.095 1000 1.095\n"
       "trade USDJPY 1798330000 101 5\ntrade EURJPY 1798330000 159.5 5\ntrade EURUSD 1798330000 1.095 5");
  FireTimer(board, 0);
  // The board lays its page a pixel past its right edge and under its tab
  // strip's top, so the page is what is checked.
  SavePicture(board, "live_page.png", page);
  // The page as a workspace keeps it, for a workspace of the running program.
  board->OnSaveWorkspaceData();
  // Opened as binary so that the bytes of the list reach the file unchanged, with no translation
  // of line ends.
  std::ofstream list(QN_BIN_DIR "/../quote_png/live_tab_list.txt", std::ios::binary);
  list << board->GetParam("QUOTE_TAB_LIST").str();
  EXPECT_EQ(page->grid.Grid()->ForeAt(page->FindBasicColumn(page->Kind(kClose)), 1),
            COLORREF(page->settings.colors[5].textColor));
  EXPECT_EQ(page->grid.Grid()->ForeAt(page->FindBasicColumn(page->Kind(kClose)), 2),
            COLORREF(page->settings.colors[6].textColor));
}

}  // namespace
