// A page's context menu by where the click lands and what is selected, the
// page file commands, larger and smaller text, and the sorting of symbol
// groups on request and by the sort timer.
#include <algorithm>
#include <string>

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "BoardFixture.h"
#include "dialogs/CellSetDlg.h"
#include "platform/mfc/cursor.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

namespace ax = platform::activex;

enum : int { kYClose = 9, kClose = 10, kOpen = 11 };

class Commands : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    if (!page) return;
    SetColumns(page, {kYClose, kClose, kOpen});
  }

  // The command ids of the menu in order (0 for a sub-menu), grayed ones negative.
  static std::vector<int> Ids(const std::vector<QuoteMenuItem>& items) {
    std::vector<int> ids;
    for (const QuoteMenuItem& item : items) ids.push_back(item.grayed ? -int(item.id) : int(item.id));
    return ids;
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (const QuoteRowInfo& row : page->rows) codes.push_back(row.symbol.str());
    return codes;
  }
  std::vector<std::string> GridCodes() const {
    std::vector<std::string> codes;
    for (LONG r = 1; r <= page->grid.GetMaxRows(); ++r) codes.push_back(page->CellText(1, r).str());
    return codes;
  }

};

TEST_F(Commands, TheContextMenuFollowsTheClickAndTheSelection) {
  struct Case {
    const char* what;
    LONG column, row;
    LONG c1, r1, c2, r2;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"a symbol cell selected alone", 1, 2, 1, 2, 1, 2,
       {35006, -35010, 35011, 35007, 35012, 35039, 35016, 35040, 35014, 0, 35015, 35017}},
      {"column 3 in three whole rows", 3, 3, -1, 2, -1, 4,
       {35006, 35010, 35011, 35013, 35019, 35029, 35031, 35014, 0, 35015, 35017}},
      {"a value cell", 3, 2, 3, 2, 3, 2, {35006, 35010, 35011, 35014, 0, 35015, 35017}},
      {"below the rows", 1, -1, 1, 2, 1, 2, {35006, -35010, 35011, 35014, 0, 35015, 35017}},
      {"everything selected", 3, 2, -1, -1, -1, -1, {35006, -35010, 35011, 35014, 0, 35015, 35017}},
  };
  for (const Case& c : cases) {
    page->grid.Grid()->SetSelection(c.c1, c.r1, c.c2, c.r2);
    const std::vector<QuoteMenuItem> items = page->ContextMenuItems(c.column, c.row);
    EXPECT_EQ(Ids(items), c.ids) << c.what;
    const QuoteMenuItem& dde = items[items.size() - 3];
    EXPECT_EQ(Ids(dde.children), (std::vector<int>{35037, 35038, 35041})) << c.what;
    EXPECT_EQ(CString(FGetIdMsg(dde.key)), CString(FGetIdMsg("MQTT_MENU_DDE")));
    std::vector<const QuoteMenuItem*> all;
    for (const QuoteMenuItem& item : items) {
      all.push_back(&item);
      for (const QuoteMenuItem& child : item.children) all.push_back(&child);
    }
    // Every item, those of the sub-menus included, shows a text, in
    // Japanese as the screen is (DDE is the protocol's own name).
    for (const QuoteMenuItem* item : all) {
      const CString shown = item->key ? CString(FGetIdMsg(item->key)) : item->text;
      EXPECT_FALSE(shown.IsEmpty()) << c.what << ": " << item->id << " " << (item->key ? item->key : "");
      const std::string bytes = shown.GetString();
      if (item->key && bytes != "DDE") {
        EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; }))
            << c.what << ": " << item->key << " reads \"" << bytes << "\"";
      }
    }
  }
}

TEST_F(Commands, TheLastShownLineOfAnIndicatorCannotBeHidden) {
  auto* g = page->grid.Grid();
  g->RemoveCellSpan(3, -1000);
  g->RemoveCellSpan(4, -1000);
  g->AddCellSpan(3, -1000, 2, 1);
  page->PutText(3, -999, "Up");
  page->PutText(4, -999, "Dn");
  g->SetCol(4);
  g->SetColHidden(TRUE);
  g->SetCol(2);
  g->SetSelection(3, -1, 3, -1);
  const std::vector<QuoteMenuItem> items = page->ContextMenuItems(3, 1);
  auto lines = std::find_if(items.begin(), items.end(),
                            [](const QuoteMenuItem& i) { return i.key == std::string("MQTT_MENU_INDICATOR_SHOWHIDE"); });
  ASSERT_NE(lines, items.end());
  ASSERT_EQ(lines->children.size(), 2u);
  EXPECT_EQ(lines->children[0].id, 50u);
  EXPECT_EQ(lines->children[0].text, CString("Up"));
  EXPECT_TRUE(lines->children[0].checked);
  EXPECT_TRUE(lines->children[0].grayed) << "the only shown line";
  EXPECT_EQ(lines->children[1].id, 51u);
  EXPECT_FALSE(lines->children[1].checked);
  EXPECT_FALSE(lines->children[1].grayed);
  EXPECT_EQ(g->GetCol(), 2) << "the current column is kept";
}

TEST_F(Commands, TextGrowsAndShrinksWithinItsBounds) {
  struct Case {
    double size;
    int code;
    double after;
  };
  const Case cases[] = {{10, 35024, 11}, {10, 35025, 9}, {72, 35024, 72}, {7, 35025, 7}, {71, 35024, 72}};
  for (const Case& c : cases) {
    page->settings.fonts[0].size = page->settings.fonts[1].size = c.size;
    page->ApplyFonts(1);
    page->rows[0].rowHeight = -1;
    page->ExecuteCommand(c.code, "", 0);
    EXPECT_EQ(page->settings.fonts[0].size, c.after) << c.size << " " << c.code;
    EXPECT_EQ(page->settings.fonts[1].size, c.after) << c.size << " " << c.code;
    EXPECT_EQ(page->rows[0].rowHeight == -1, c.after == c.size) << "heights stored only after a change";
  }
}

TEST_F(Commands, SortGroupSortsEachSymbolGroupByItselfAndFlips) {
  SetSymbols(page, {"USDJPY", "EURJPY", "NK50F", "Majors", "EURJPY", "USDJPY"});
  const UINT sortGroup = g_msgSortGroup;
  EXPECT_EQ(page->SendMessage(sortGroup, 1, 0), 1);
  const std::vector<std::string> empty(4, "");
  std::vector<std::string> down = {"USDJPY", "NK50F", "EURJPY", "Majors", "USDJPY", "EURJPY"};
  down.insert(down.end(), empty.begin(), empty.end());
  EXPECT_EQ(Codes(), down) << "the first message sorts descending";
  std::vector<std::string> shownDown = down;
  shownDown[1] = "NKTVL";
  EXPECT_EQ(GridCodes(), shownDown);
  page->SendMessage(sortGroup, 1, 0);
  std::vector<std::string> up = {"EURJPY", "NK50F", "USDJPY", "Majors", "EURJPY", "USDJPY"};
  up.insert(up.end(), empty.begin(), empty.end());
  EXPECT_EQ(Codes(), up) << "the second ascending";
  for (const QuoteRowInfo& row : page->rows) EXPECT_EQ(row.series, nullptr);
}

// A double-click on a column header sorts the symbol groups by that column,
// ascending first and descending the next time; one on a header's border
// (where the header shows its sizing pointer) fits the column and sorts
// nothing; one on a value cell opens the cell settings of its column. The
// click's own point tells the header from its border, wherever the
// pointer rests when the page takes the click.
TEST_F(Commands, AHeaderDoubleClickSortsABorderOneFitsAndACellOneOpensItsSettings) {
  SetSymbols(page, {"USDJPY", "EURJPY", "NK50F", "Majors", "EURJPY", "USDJPY"});
  auto* view = static_cast<QTableView*>(page->grid.Grid()->View());
  ASSERT_NE(view, nullptr);
  QWidget* host = view->parentWidget();
  ASSERT_NE(host, nullptr);
  LONG x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(page->grid.Grid()->GetCellRect(1, -1000, &x, &y, &width, &height));
  const QPoint middle(int(x + width / 2), int(y + height / 2)), border(int(x + width - 1), int(y + height / 2));
  // The header area (the frozen columns' one or the main one) under a
  // point of the grid, and the point in it.
  const auto areaAt = [&](QPoint at, QPoint* local) {
    QWidget* under = host->childAt(at);
    EXPECT_NE(under, nullptr);
    *local = under->mapFrom(host, at);
    return under;
  };
  // The pointer put to rest on one point, the double-click at another (as
  // the page takes a click late, the pointer gone on).
  const auto doubleClickAt = [&](QPoint at, QPoint pointer) {
    QPoint local;
    QWidget* resting = areaAt(pointer, &local);
    const QPoint global = host->mapToGlobal(pointer);
    SetCursorPos(global.x(), global.y());
    QTest::mouseMove(resting, local);
    QWidget* under = areaAt(at, &local);
    QTest::mouseDClick(under, Qt::LeftButton, {}, local);
    quotetest::Pump();
  };
  const std::vector<std::string> empty(4, "");
  std::vector<std::string> up = {"EURJPY", "NK50F", "USDJPY", "Majors", "EURJPY", "USDJPY"};
  up.insert(up.end(), empty.begin(), empty.end());
  std::vector<std::string> down = {"USDJPY", "NK50F", "EURJPY", "Majors", "USDJPY", "EURJPY"};
  down.insert(down.end(), empty.begin(), empty.end());
  doubleClickAt(middle, border);
  EXPECT_EQ(Codes(), up) << "the first double-click sorts ascending";
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(page->grid.Grid()->GetSelection(0, &c1, &r1, &c2, &r2));
  EXPECT_EQ((std::vector<LONG>{c1, r1, c2, r2}), (std::vector<LONG>{1, -1, 1, -1})) << "the column selected";
  doubleClickAt(middle, middle);
  EXPECT_EQ(Codes(), down) << "the second descending";
  // On the border the header shows its sizing pointer; a double-click
  // there fits the column, the pointer resting on the header's middle.
  page->grid.SetColWidth(1, 20);
  ASSERT_TRUE(page->grid.Grid()->GetCellRect(1, -1000, &x, &y, &width, &height));
  const QPoint wideBorder(int(x + width - 1), int(y + height / 2)), wideMiddle(int(x + width / 2), int(y + height / 2));
  QPoint local;
  QTest::mouseMove(areaAt(wideBorder, &local), local);
  ASSERT_EQ(areaAt(wideBorder, &local)->cursor().shape(), Qt::SplitHCursor);
  doubleClickAt(wideBorder, wideMiddle);
  EXPECT_EQ(Codes(), down) << "nothing sorted";
  const double fitted = page->grid.GetColWidth(1);
  EXPECT_LT(fitted, 20) << "the column fitted to its texts";
  EXPECT_GT(fitted, 1);
  ax::GridEvent e;
  e.id = ax::kEvDblClick;
  bool opened = false;
  EXPECT_TRUE(quotetest::DriveModal<CCellSetDlg>(
      [&] {
        e.col = 3;
        e.row = 2;
        page->grid.Grid()->Fire(e);
      },
      [&](CCellSetDlg&) { opened = true; }));
  EXPECT_TRUE(opened) << "the cell settings";
  EXPECT_EQ(page->clickColumn, 3);
  EXPECT_EQ(page->clickRow, 2);
}

TEST_F(Commands, TheSortTimerSortsOnlyWhenKeptSorted) {
  SetSymbols(page, {"USDJPY", "EURJPY"});
  page->settings.sort.keys = {QuoteSortKey{page->Kind(5), 1}};
  page->settings.sort.keepSorted = 0;
  page->settings.sort.intervalSeconds = 3;
  EXPECT_EQ(page->SortGroups(0, 1, 0), -1);
  page->settings.sort.keepSorted = 1;
  page->LayoutRows(-1, -1);
  ASSERT_TRUE(TimerRuns(page, CQuoteDlg::kSortTimer));
  EXPECT_EQ(TimerPeriod(page, CQuoteDlg::kSortTimer), 3000u);
  FireTimer(page, CQuoteDlg::kSortTimer);
  EXPECT_EQ(page->rows[0].symbol, CString("EURJPY"));
  EXPECT_EQ(page->rows[1].symbol, CString("USDJPY"));
  EXPECT_TRUE(TimerRuns(page, CQuoteDlg::kSortTimer)) << "the timer keeps running";
  page->loading = 1;
  EXPECT_EQ(page->SortGroups(0, 1, 0), -1) << "not while loading";
  page->loading = 0;
}

TEST_F(Commands, PagesAreSavedAndDeletedUnderTheirNames) {
  SetSymbols(page, {"USDJPY"});
  QuotePageInfo stored;
  std::vector<QuoteRowInfo> storedRows;
  page->SetPageName(page->settings.name);  // still its default name
  int asked = 0;
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++asked;
    return IDCANCEL;
  });
  page->ExecuteCommand(35036, "", 0);
  platform::mfc::SetModalHook(previous);
  EXPECT_EQ(asked, 1) << "the page name is asked for";
  EXPECT_FALSE(LoadQuotePage("PAGE", page->pageFileName, stored, storedRows)) << "a default name is not saved";

  page->pageFileName = "Majors";
  page->ExecuteCommand(35036, "", 0);
  ASSERT_TRUE(LoadQuotePage("PAGE", "Majors", stored, storedRows));
  EXPECT_EQ(storedRows.at(0).symbol, CString("USDJPY"));
  EXPECT_EQ(page->settings.name, CString("Majors"));
  EXPECT_EQ(board->TabListText().Find("Majors") >= 0, true) << "the tab takes the name";

  page->ExecuteCommand(35032, "", 0);
  EXPECT_FALSE(LoadQuotePage("PAGE", "Majors", stored, storedRows));
  EXPECT_EQ(page->rows.at(0).symbol, CString("USDJPY")) << "the content stays on screen";
  page->ExecuteCommand(35032, "", 0);  // no file: nothing happens
}

// The right button's release over the grid tracks the menu (its sub-menus
// destroyed with it) and runs the chosen command; a loading page shows none.
TEST_F(Commands, TheRightButtonTracksTheMenuAndRunsTheChoice) {
  SetSymbols(page, {"USDJPY"});
  LONG x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(page->grid.Grid()->GetCellRect(1, 1, &x, &y, &width, &height));
  page->grid.Grid()->SetSelection(1, 1, 1, 1);
  int menus = 0;
  auto previous = platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::Menu) return std::nullopt;
    ++menus;
    return INT_PTR(35029);
  });
  platform::activex::GridEvent e;
  e.id = platform::activex::kEvMouseUp;
  e.button = 2;
  e.x = x + width / 2;
  e.y = y + height / 2;
  page->grid.Grid()->Fire(e);
  quotetest::Pump();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(page->clipMode, 0) << "the chosen row copy ran";
  page->loading = 1;
  page->grid.Grid()->Fire(e);
  EXPECT_EQ(menus, 1) << "no menu while the page loads";
  page->loading = 0;
  platform::mfc::SetModalHook(previous);
}

}  // namespace
