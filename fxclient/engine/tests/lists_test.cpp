// The list controls on screens opened offscreen: the table's layout
// (shares, fixed sizes, spans, hidden rows and columns, moved and pinned
// columns), its positions by sub-name and by point, its presses; the tab
// control's pages, strip, insertion, deletion, limit and selection events;
// the engine's column-resize cursor. The picture of the lists goes to
// screens/zb_eng_grid.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Check.h"
#include "CtlGrid.h"
#include "CtlTab.h"
#include "DataFixture.h"
#include "CtlTable.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "EngineResources.h"
#include "ListsFixture.h"
#include "WndDialog.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "platform/storage.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ComStr.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest takes ownership of an environment passed to it, so the object is created with new and
// is not deleted here. Environments are set up in the order they are registered and torn down in
// reverse: this store is ready before ListFolder below runs its SetUp, and it outlives that
// folder's TearDown.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();

// Sizes and positions here are the source of the numbers in the table tests, so moving a table
// means changing its test too. "plain" and "grown" are 100 by 31 so that three columns and three
// rows cannot share evenly. "spans" and "rows" are 90 by 90, which gives cells of exactly 30. The
// items without a full position, outside the grid, or with an unknown control tag are meant to be
// wrong, and so are the widths and spans of "odd".
constexpr const char* kTables = R"screen(<dialog frame-size="0" width="420" height="200">
  <table name="plain" left="10" top="10" width="100" height="31" row="3" col="3"/>
  <table name="grown" left="10" top="50" width="100" height="31" row="3" col="3" auto-resize="TRUE"/>
  <table name="spans" left="130" top="10" width="90" height="90" row="3" col="3" cell-gdi="cell"
         onlbtndown="fxtesthandlers::OnMouse" onlbtnup="fxtesthandlers::OnMouse">
    <item cell="0,0" name="corner" text="0,0"/>
    <item cell="1,1" colspan="2" rowspan="2" text="block"/>
    <item cell="2" text="no comma"/>
    <item cell=",1" text="no row"/>
    <item cell="5,0" text="outside"/>
    <item cell="0,2" control="nosuch" text="unknown tag"/>
  </table>
  <table name="rows" left="240" top="10" width="90" height="90" row="3" col="3">
    <item cell="1,1" rowspan="2" text="tall"/>
    <item cell="0,2" control="button" text="btn"/>
  </table>
  <table name="odd" left="240" top="110" width="90" height="20" row="1" col="2">
    <item cell="0,1" width="abc" colspan="0" rowspan="x"/>
  </table>
  <table name="pinned" left="10" top="120" width="120" height="20" row="1" col="3">
    <item cell="0,0" width="40" text="A"/><item cell="0,1" width="40" text="B"/><item cell="0,2" width="40" text="C"/>
  </table>
</dialog>)screen";

// The third item of "tabs", marked act="1", is the one whose press adds a tab instead of showing
// its own page. In "limited" the item count already equals the limit, and its select attribute
// lies past the last item; both are checked. This is a raw literal, so both backslashes in newitem
// reach the screen loader, unlike in the escaped names passed to Open.
constexpr const char* kTabs = R"screen(<dialog frame-size="0" width="320" height="170">
  <tab name="tabs" left="10" top="10" width="300" height="120" onselchange="fxtesthandlers::OnKey"
       newitem="scr\\newtab.zsx">
    <item text="Rates"><cell name="rates" left="4" top="4" width="80" height="20" text="USD/JPY"/></item>
    <item text="Orders and positions"><cell name="orders" left="4" top="4" width="80" height="20"/></item>
    <item text="+" act="1"/>
  </tab>
  <tab name="limited" left="10" top="135" width="140" height="30" limit="2" select="5">
    <item text="one"/><item text="two"/>
  </tab>
  <tab name="single" left="160" top="135" width="70" height="30"><item text="only"/></tab>
  <tab name="cards" left="240" top="135" width="70" height="30" style-ext="NCE_LIKECARD">
    <item text="a"><cell name="card" left="0" top="0" width="20" height="10"/></item><item text="b"/>
  </tab>
</dialog>)screen";

// The picture: a tab with its strip over a page holding a table with
// spans and a pinned column scrolled under it.
constexpr const char* kPicture = R"screen(<dialog frame-size="0" width="760" height="210">
  <datarecordset name="quotes"><item name="pair" type="char" len="8"/><item name="bid" type="char" len="8"/>
    <item name="ask" type="char" len="8"/><item name="change" type="char" len="8"/></datarecordset>
  <grid name="board" left="420" top="10" width="330" height="190" recordset="quotes" select-multi="TRUE"
        fix-col="1" column-menu="TRUE" column-resize="TRUE" style="NCS_VSCROLL">
    <head width="360" height="24" row="1" col="4">
      <item cell="0,0" text="Pair" width="90" gdi="grid_head" sort-idx="quotes[0]"/>
      <item cell="0,1" text="Bid" width="90" gdi="grid_head" sort-idx="quotes[1]"/>
      <item cell="0,2" text="Ask" width="90" gdi="grid_head" sort-idx="quotes[2]"/>
      <item cell="0,3" text="Change" width="90" gdi="grid_head"/>
    </head>
    <body width="360" height="22" row="1" col="4">
      <item cell="0,0" data-idx="0" width="90"/><item cell="0,1" data-idx="1" width="90" style="NCS_RIGHT"/>
      <item cell="0,2" data-idx="2" width="90" style="NCS_RIGHT"/><item cell="0,3" data-idx="3" width="90" style="NCS_RIGHT"/>
    </body>
  </grid>
  <tab name="tabs" left="10" top="10" width="400" height="190">
    <item text="Rates">
      <table name="board" left="8" top="8" width="380" height="120" row="4" col="4" cell-gdi="cell">
        <item cell="0,0" text="Pair" width="90"/><item cell="0,1" colspan="2" text="Bid / Ask"/>
        <item cell="0,3" text="Change"/>
        <item cell="1,0" rowspan="2" text="USD/JPY"/><item cell="1,1" text="151.234"/>
        <item cell="1,2" text="151.238"/><item cell="1,3" text="+0.12"/>
        <item cell="2,1" text="151.230"/><item cell="2,2" text="151.241"/><item cell="2,3" text="+0.08"/>
        <item cell="3,0" text="EUR/USD"/><item cell="3,1" colspan="3" text="market closed"/>
      </table>
      <table name="strip" left="8" top="136" width="200" height="24" row="1" col="4" cell-gdi="cell">
        <item cell="0,0" width="70" text="pinned"/><item cell="0,1" width="70" text="one"/>
        <item cell="0,2" width="70" text="two"/><item cell="0,3" width="70" text="three"/>
      </table>
    </item>
    <item text="Orders and positions"/>
    <item text="News"/>
  </tab>
</dialog>)screen";

// Grids: row tables per height, and a rate board over a record set.
constexpr const char* kGrids = R"screen(<dialog frame-size="0" width="520" height="330">
  <datarecordset name="rates"><item name="pair" type="char" len="8"/><item name="bid" type="int" len="4"/>
    <item name="ask" type="char" len="8"/></datarecordset>
  <grid name="board" left="10" top="10" width="302" height="127" recordset="rates" select-single="TRUE"
        column-resize="TRUE" column-order="TRUE" column-menu="TRUE" style="NCS_VSCROLL"
        onlbtndown="fxtesthandlers::OnMouse" onlbtnup="fxtesthandlers::OnMouse" onclick="fxtesthandlers::OnFirst"
        onprecolumnsort="fxtesthandlers::OnColumnSort">
    <head width="300" height="25" row="1" col="3">
      <item cell="0,0" text="Pair" width="100" gdi="grid_head" sort-idx="rates[0]"/>
      <item cell="0,1" text="Bid" width="100" gdi="grid_head" sort-idx="rates[1]"/>
      <item cell="0,2" text="Ask" gdi="grid_head"/>
    </head>
    <body width="300" height="25" row="1" col="3">
      <item cell="0,0" data-idx="0" width="100"/><item cell="0,1" data-idx="1" width="100"/>
      <item cell="0,2" data-idx="x;2"/>
    </body>
    <note text="dropped with the template"/>
  </grid>
  <grid name="multi" left="330" top="10" width="182" height="102" recordset="rates" select-multi="TRUE"
        select-single="yes" fix-col="abc">
    <body width="180" height="25" row="1" col="2"><item cell="0,0" data-idx="0"/><item cell="0,1" data-idx="1"/></body>
  </grid>
  <grid name="fits" left="330" top="120" width="182" height="102" fix-col="2">
    <head width="180" height="25" row="1" col="2"/><body width="180" height="25" row="1" col="2"/>
  </grid>
  <grid name="more" left="330" top="230" width="182" height="103">
    <head width="180" height="25" row="1" col="2"/><body width="180" height="25" row="1" col="2"/>
  </grid>
  <grid name="flat" left="10" top="150" width="100" height="100" recordset="nosuch">
    <head width="98" height="20" row="1" col="1"/><body width="98" row="1" col="1"/>
  </grid>
</dialog>)screen";

// A list of orders with a tick box bound to each record's tick ("user2")
// and a cancel button in a cell of each row.
constexpr const char* kTicks = R"screen(<dialog frame-size="0" width="240" height="140">
  <datarecordset name="orders"><item name="id" type="char" len="8"/><item name="tick" type="user2" len="1"/></datarecordset>
  <grid name="orders_grid" left="10" top="10" width="202" height="125" recordset="orders" style="NCS_VSCROLL">
    <head width="200" height="25" row="1" col="3">
      <item cell="0,0" text="Tick" width="40" gdi="grid_head"/><item cell="0,1" text="Order" width="100" gdi="grid_head"/>
      <item cell="0,2" text="" width="60" gdi="grid_head"/>
    </head>
    <body width="200" height="25" row="1" col="3">
      <item cell="0,0" control="check" data-idx="1" width="40" style="NCS_HCENTER|NCS_VCENTER"/>
      <item cell="0,1" data-idx="0" width="100"/>
      <item cell="0,2" width="60"><button name="cancel" left="4" top="2" width="50" height="20" text="Cancel"/></item>
    </body>
  </grid>
</dialog>)screen";

// Builds one program folder for the whole run: a copy of the product's home with this file's
// screens added. Tests open screens by their names under scr, so a new screen has to be written
// here before a test can open it.
class ListFolder : public ::testing::Environment {
 public:
  // The home folder is copied first and the test screens are written over it, so a screen of the
  // same name gives way to the test's. The engine is registered and the data library loaded only
  // after the files are in place. A fatal failure in here keeps GoogleTest from running the tests
  // at all.
  void SetUp() override {
    folder_ = std::make_unique<uxtest::ProgramFolder>("lists");
    const fs::path root = folder_->Root();
    fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", root / "libfxtesthandlers.so");
    folder_->Write("scr/tables.zsx", platform::Utf8ToSjis(kTables));
    folder_->Write("scr/tabs.zsx", platform::Utf8ToSjis(kTabs));
    folder_->Write("scr/picture.zsx", platform::Utf8ToSjis(kPicture));
    folder_->Write("scr/grids.zsx", platform::Utf8ToSjis(kGrids));
    folder_->Write("scr/ticks.zsx", platform::Utf8ToSjis(kTicks));
    // The stand-in data server converts the fields the cells show.
    std::error_code ignored;
    // The overload with an error code does not throw, so a link that cannot be made, for example
    // because one exists already, does not end the setup here.
    fs::create_symlink(fs::path(QN_BIN_DIR) / "libtestdatasvr.so", root / "libtestdatasvr.so", ignored);
    folder_->Write("scr/newtab.zsx", "<cell name=\"fresh\" left=\"2\" top=\"2\" width=\"40\" height=\"20\" text=\"fresh\"/>");
    ASSERT_EQ(DllRegisterServer(), S_OK);
    IUXMngData* data = ux::DataManager();
    ASSERT_NE(data, nullptr);
    // LoadDLL is reached through the concrete class, so the cast relies on the data manager being
    // a CUXMngData. The Release that follows gives back the reference that came with the pointer.
    static_cast<CUXMngData*>(data)->LoadDLL("testdatasvr");
    data->Release();
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<uxtest::ProgramFolder> folder_;
};
// Registered after the registry store, which fixes the order: this SetUp calls DllRegisterServer
// when the store is already set up.
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new ListFolder);

using liststest::Grids;
using liststest::Lists;
using liststest::Rect;
using liststest::Text;

// ---------------------------------------------------------------- table ----

TEST_F(Lists, TableRowsAndColumnsShareTheRestEquallyTheFirstTakingTheRemainder) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("plain");
  ASSERT_NE(table, nullptr);
  // Equal shares of 100 pixels are 33 each with one left over, and the first column gets it: 34,
  // 33, 33. The height of 31 splits the same way into 11, 10, 10, so the cell in row 2, column 1
  // starts at 10 + 34 across and 10 + 11 + 10 down.
  EXPECT_EQ(Widths(table, 0, 3), (std::vector<LONG>{34, 33, 33}));
  LONG heights[3] = {};
  for (LONG r = 0; r < 3; ++r) EXPECT_EQ(table->GetRowHeight(r, &heights[r]), S_OK);
  EXPECT_EQ(std::vector<LONG>(heights, heights + 3), (std::vector<LONG>{11, 10, 10}));
  EXPECT_EQ(Rect(Cell(table, 2, 1)).left, 10 + 34);
  EXPECT_EQ(Rect(Cell(table, 2, 1)).top, 10 + 21);

  // The steps build on each other, so their order matters. With 40 fixed, the remaining 60 is
  // shared as 30 and 30. With the middle column hidden, the last takes all 60, while the hidden
  // one still answers the 30 it had. Fixing the middle at 80 asks for 120 of 100 pixels, and the
  // last column is left with 0 and not a negative width.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<LONG> widths;
  } steps[] = {
      {"a fixed first column", [&] { EXPECT_EQ(table->ColumnWidth(0, 40), S_OK); }, {40, 30, 30}},
      {"the middle column hidden", [&] { table->ColumnHide(1, VARIANT_TRUE); }, {40, 30, 60}},
      {"shown again", [&] { table->ColumnHide(1, VARIANT_FALSE); }, {40, 30, 30}},
      {"fixed widths past the inner width", [&] { table->ColumnWidth(1, 80); }, {40, 80, 0}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Widths(table, 0, 3), s.widths) << s.what;
  }
  // The column being hidden has a fixed width of 80 by now. Its cells lose the visible state and
  // the next column starts directly after the first, yet the fixed width is kept for when the
  // column is shown again.
  table->ColumnHide(1, VARIANT_TRUE);
  EXPECT_EQ(Cell(table, 1, 1)->IsState(NST_VISIBLE), S_FALSE) << "a hidden column's cells are hidden";
  EXPECT_EQ(Rect(Cell(table, 0, 2)).left, 10 + 40) << "and take no space";
  LONG width = -1;
  EXPECT_EQ(table->GetColumnWidth(1, &width), S_OK);
  EXPECT_EQ(width, 80) << "a fixed column answers its fixed width";
  // Valid columns are 0 to 2. An index on either side and a null result pointer are refused with
  // S_FALSE rather than an error code.
  const struct {
    LONG col;
    LONG* out;
  } badWidths[] = {{-1, &width}, {3, &width}, {0, nullptr}};
  for (const auto& b : badWidths) EXPECT_EQ(table->GetColumnWidth(b.col, b.out), S_FALSE) << b.col;
  EXPECT_EQ(table->ColumnWidth(3, 10), S_FALSE);
  EXPECT_EQ(table->RowHeight(-1, 10), S_FALSE);
  // Hiding differs from sizing here: the setters just above refuse a bad index with S_FALSE, while
  // RowHide accepts it with S_OK and changes nothing.
  EXPECT_EQ(table->RowHide(7, VARIANT_TRUE), S_OK) << "out of range does nothing";

  // Attributes loaded into a built table do not rebuild it or make its
  // counts disagree with its positions.
  char row[] = "row", nine[] = "9";
  // LoadParam is given writable buffers, not literals. Had the attribute changed the row count to
  // 9, row 8 would pass for a valid index in the RowHide below although no position exists for it;
  // the count must stay 3.
  table->LoadParam(row, nine, nullptr);
  table->RecalcLayer();
  table->RowHide(8, VARIANT_TRUE);
  LONG rows = 0;
  table->get_Rows(&rows);
  EXPECT_EQ(rows, 3);
}

TEST_F(Lists, AnAutoResizingTableFollowsItsColumnWidthsAndHiddenRows) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("grown");
  ASSERT_NE(table, nullptr);
  // In an auto-resizing table the other columns keep their widths instead of sharing what is left.
  // The table itself grows by the difference: 100 - 34 + 50 = 116.
  table->ColumnWidth(0, 50);
  EXPECT_EQ(Rect(table).right - Rect(table).left, 116) << "34 wide before, 16 more";
  EXPECT_EQ(Widths(table, 0, 3), (std::vector<LONG>{50, 33, 33}));
  // The first row holds the extra pixel of the uneven split, so hiding it takes 11 of the 31
  // pixels. The second call checks that the height is taken off on the change of state and not on
  // each call.
  table->RowHide(0, VARIANT_TRUE);
  EXPECT_EQ(Rect(table).bottom - Rect(table).top, 20) << "the hidden row's 11 pixels go";
  EXPECT_EQ(Rect(Cell(table, 1, 0)).top, 50) << "the next row moves up";
  table->RowHide(0, VARIANT_TRUE);
  EXPECT_EQ(Rect(table).bottom - Rect(table).top, 20) << "hiding twice takes nothing more";
}

TEST_F(Lists, ItemsReplaceSpanAndNameTheirPositions) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("spans");
  ASSERT_NE(table, nullptr);
  IUXControl* block = Cell(table, 1, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Text(block), "block");
  // Positions covered by a span hold no control of their own. Asking for any of the four yields
  // the control at 1,1, so a caller can tell a covered position from the head only by its flags.
  for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {2, 2}})
    EXPECT_EQ(Cell(table, r, c), block) << r << "," << c << " shows the span head's control";
  EXPECT_EQ(Rect(block).left, 130 + 30);
  EXPECT_EQ(Rect(block).right, 130 + 90) << "the span covers both columns";
  EXPECT_EQ(Rect(block).bottom, 10 + 90) << "and both rows";
  using T = CUXCtlTable;
  // The flags are not symmetrical. The head carries both span marks and both head marks; the
  // position to its right is marked as inside the column span only, while both positions of the
  // lower row are marked as inside both spans. The mask leaves the other bits of nFlags out of the
  // comparison.
  const struct {
    LONG r, c, flags;
  } marks[] = {{1, 1, T::TCF_INROWSPAN | T::TCF_INCOLSPAN | T::TCF_ROWSPANHEAD | T::TCF_COLSPANHEAD},
               {1, 2, T::TCF_INCOLSPAN},
               {2, 1, T::TCF_INROWSPAN | T::TCF_INCOLSPAN},
               {2, 2, T::TCF_INROWSPAN | T::TCF_INCOLSPAN}};
  for (const auto& m : marks)
    EXPECT_EQ(table->Position(m.r, m.c)->nFlags & 0x66, m.flags) << m.r << "," << m.c;

  // Items with a bad position are skipped; an unknown control tag is
  // logged and the rest of its item not applied.
  for (auto [r, c] : {std::pair{0, 1}, {0, 2}, {2, 0}, {1, 0}}) {
    // Position 0,2 is in this list although it has no control after the failed change, hence the
    // null check. The other positions must not have picked up the text of an item whose position
    // could not be read.
    IUXControl* cell = Cell(table, r, c);
    if (!cell) continue;
    EXPECT_NE(Text(cell), "no comma");
    EXPECT_NE(Text(cell), "no row");
  }
  EXPECT_EQ(Cell(table, 0, 2), nullptr) << "the failed change leaves the position without control";
  bool logged = false;
  // The unknown tag is reported by a log line that names it, and the failure costs the position
  // the control it had. Loading goes on all the same, as the other cells of this screen show.
  for (const std::string& line : uxtest::Lines()) logged = logged || line == "3 control change fail. (nosuch)";
  EXPECT_TRUE(logged) << ::testing::PrintToString(uxtest::Lines());
  IUXControl* button = Cell(Table("rows"), 0, 2);
  ASSERT_NE(button, nullptr);
  // The new slot's address is used within the same statement. Keeping that address longer would be
  // wrong, because a later emplace_back can move the vector's elements.
  EXPECT_EQ(button->QueryInterface(IID_IUXCtlButton, reinterpret_cast<void**>(&held_.emplace_back())), S_OK);
  EXPECT_EQ(Text(button), "btn") << "the item's attributes reach the new control";
  CUXCtlTable* odd = Table("odd");
  // The unreadable width counts as a fixed width of 0, not as no width given. So the column does
  // not take a share, and the first one gets all 90 pixels.
  LONG width = -1;
  odd->GetColumnWidth(1, &width);
  EXPECT_EQ(width, 0) << "a width that is no number fixes the column at 0";
  EXPECT_EQ(odd->Position(0, 1)->nFlags & 0x66, 0) << "spans of 0 or no number set none";
  EXPECT_EQ(Widths(odd, 0, 2), (std::vector<LONG>{90, 0}));

  // Sub-names: "table[row,col]" and the item's own name.
  const struct {
    // Blanks around the numbers are accepted, and a covered position such as 2,2 leads to the
    // span's control just as GetCell does. A missing second number, a missing bracket or a
    // position outside the grid finds nothing.
    const char* name;
    IUXControl* expected;
  } names[] = {{"spans[1,1]", block}, {"spans[ 2 , 2 ]", block}, {"corner", Cell(table, 0, 0)},
               {"spans[1]", nullptr}, {"spans[9,9]", nullptr},   {"spans[1,1", nullptr}};
  for (const auto& n : names) EXPECT_EQ(Find(n.name), n.expected) << n.name;

  // The pointer starts with a value that is not null, so the check proves that GetCell clears it
  // when it fails. A position outside gives S_FALSE, while a null result pointer gives E_POINTER.
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(table->GetCell(3, 0, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(table->GetCell(0, 0, nullptr), E_POINTER);
  // This has to stay at the end of the test, since no position can be reached once the row count
  // is 0.
  table->put_Rows(0);
  EXPECT_EQ(table->GetCell(0, 0, &none), S_FALSE) << "no grid";
  LONG rows = -1;
  table->get_Rows(&rows);
  EXPECT_EQ(rows, 0);
}

TEST_F(Lists, PointsNameTheRowAndColumnTheyFall) {
  Open("scr\\tables.zsx");
  CUXCtlTable* spans = Table("spans");
  CUXCtlTable* rows = Table("rows");
  ASSERT_NE(spans, nullptr);
  ASSERT_NE(rows, nullptr);
  // Rows of 30 from y 10 and columns of 30 from x 130 (spans) or 240.
  const struct {
    // Points are in window coordinates. In the spanned block, x 190 lies on the third column but
    // the head's row answers column 1, where the span starts; in the block's second row no column
    // is named at all. Under the row span of "rows", which covers one column, the lower row still
    // names its column. At 270 and 300, the left edges of columns 1 and 2 there, the answer is the
    // column that begins. A point outside gives -1 for both and still S_OK.
    IUXCtlTable* table;
    POINT p;
    LONG row, col;
  } cases[] = {
      {spans, {135, 15}, 0, 0},   {spans, {190, 50}, 1, 1},    {spans, {190, 80}, 2, -1},
      {spans, {135, 45}, 1, 0},   {spans, {135, 130}, -1, -1}, {rows, {270, 80}, 2, 1},
      {rows, {300, 80}, 2, 2},
  };
  for (const auto& c : cases) {
    LONG row = 9, col = 9;
    EXPECT_EQ(c.table->QuerySelectPos(c.p, &row, &col), S_OK);
    EXPECT_EQ(row, c.row) << c.p.x << "," << c.p.y;
    EXPECT_EQ(col, c.col) << c.p.x << "," << c.p.y;
  }
  LONG row = 9;
  // The first row runs from 10 to 40, and y 40 is also where the second row begins; the upper row
  // wins. Columns work the other way round, as the cases above show. The column pointer may be
  // null when only the row is wanted.
  spans->QuerySelectPos(POINT{135, 10 + 30}, &row, nullptr);
  EXPECT_EQ(row, 0) << "a row's bottom pixel line still hits it";
}

TEST_F(Lists, APressInsideTheTableRecordsItsPositionAndFiresOnce) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("spans");
  ASSERT_NE(table, nullptr);
  QWidget* widget = Widget();
  const struct {
    const char* what;
    QPoint at;
    LONG row, col;
  } presses[] = {{"a cell", {135, 45}, 1, 0}, {"the span", {200, 80}, 2, -1}};
  for (const auto& p : presses) {
    // The recorded calls are cleared before each press, so the count of 2 belongs to this click
    // alone. The screen binds both the down and the up event to the same handler; a count above 2
    // would mean that the cell and the table both reported the press.
    Reset();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, p.at);
    LONG row = 9, col = 9;
    table->GetSelectPos(&row, &col);
    EXPECT_EQ(row, p.row) << p.what;
    EXPECT_EQ(col, p.col) << p.what;
    EXPECT_EQ(Count(Calls(), "OnMouse("), 2) << p.what << ": one down and one up: " << Calls();
    // The handler's last two arguments are the point in the window, not relative to the cell that
    // was hit.
    EXPECT_NE(Calls().find(",1,0," + std::to_string(p.at.x()) + "," + std::to_string(p.at.y()) + ");"),
              std::string::npos)
        << Calls();
  }
  // Space no cell covers: the table itself takes the press, once.
  table->ColumnWidth(0, 10);
  table->ColumnWidth(1, 10);
  table->ColumnWidth(2, 10);
  Reset();
  // Three columns of 10 cover x 130 to 160 only, so x 200 is inside the table but right of its
  // last cell. The row is still found from the height, and the column is -1.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
  EXPECT_EQ(Count(Calls(), "OnMouse("), 2) << Calls();
  LONG row = 9, col = 9;
  table->GetSelectPos(&row, &col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, -1);
}

TEST_F(Lists, ColumnsMoveAndReorderAsWholeColumns) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("plain");
  ASSERT_NE(table, nullptr);
  std::vector<IUXControl*> original;
  for (LONG c = 0; c < 3; ++c) original.push_back(Cell(table, 1, c));
  // Cells are recognised by pointer, so this shows that the same controls travel with their
  // column. A control that is not among the original three would show up as 3, the distance to the
  // end of the list.
  auto order = [&] {
    std::vector<int> now;
    for (LONG c = 0; c < 3; ++c) {
      IUXControl* cell = Cell(table, 1, c);
      now.push_back(static_cast<int>(std::find(original.begin(), original.end(), cell) - original.begin()));
    }
    return now;
  };
  const struct {
    // The second number is the gap to insert at, counted before the move: 0 is in front of the
    // first column and 3 behind the last. Column 0 moved to gap 3 gives 1, 2, 0. Gaps 1 and 2 are
    // both next to column 1, so moving it there changes nothing but still succeeds. Each move
    // starts from the order the previous one left.
    LONG from, before;
    HRESULT hr;
    std::vector<int> order;
  } moves[] = {{0, 3, S_OK, {1, 2, 0}}, {2, 0, S_OK, {0, 1, 2}}, {1, 1, S_OK, {0, 1, 2}},
               {1, 2, S_OK, {0, 1, 2}}, {3, 0, S_FALSE, {0, 1, 2}}, {0, 4, S_FALSE, {0, 1, 2}}};
  for (const auto& m : moves) {
    EXPECT_EQ(table->MoveColumn(m.from, m.before), m.hr) << m.from << "->" << m.before;
    EXPECT_EQ(order(), m.order) << m.from << "->" << m.before;
  }
  EXPECT_EQ(Rect(Cell(table, 1, 0)).left, 10) << "laid out in the new order";

  auto columns = [](std::vector<int32_t> indexes) {
    std::vector<st_grid_column> list;
    // The third value is the column's index and the fourth marks it visible. The widths and the
    // remaining values stay 0, since only the order is of interest.
    for (int32_t i : indexes) list.push_back(st_grid_column{0, 0, i, 1, {0, 0, 0}});
    return list;
  };
  const std::vector<st_grid_column> rotate = columns({2, 0, 1});
  // Each entry names the column that goes to that place, so 2, 0, 1 puts the last column first.
  // ResetColumnsInfo takes the same list and applies it backwards: the column now first returns to
  // place 2, the next to 0 and the last to 1.
  EXPECT_EQ(table->SetColumnsInfo(3, rotate.data()), S_OK);
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(table->ResetColumnsInfo(3, rotate.data()), S_OK);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2})) << "the reset undoes the order";
  // A list must name each of the three columns exactly once. The order is compared after each
  // refusal to show that the list is checked as a whole before any column is moved.
  const struct {
    const char* what;
    LONG count;
    std::vector<st_grid_column> list;
  } bad[] = {{"too short", 2, columns({1, 0})},
             {"an index twice", 3, columns({0, 0, 1})},
             {"an index outside", 3, columns({0, 1, 7})},
             {"negative", 3, columns({-1, 0, 1})}};
  for (const auto& b : bad) {
    EXPECT_EQ(table->SetColumnsInfo(b.count, b.list.data()), S_FALSE) << b.what;
    EXPECT_EQ(table->ResetColumnsInfo(b.count, b.list.data()), S_FALSE) << b.what;
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2})) << b.what;
  }
  EXPECT_EQ(table->SetColumnsInfo(3, nullptr), S_FALSE);
}

TEST_F(Lists, PinnedColumnsStayWhileTheTableScrollsSideways) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("pinned");
  ASSERT_NE(table, nullptr);
  // With the last argument false, the number of pinned columns must lie between 1 and the column
  // count. A count of 0 is accepted only with that argument true, where it releases the pinned
  // columns, as at the end of this test.
  EXPECT_EQ(table->RestoreFixedColumn(0, 0, VARIANT_FALSE), S_FALSE);
  EXPECT_EQ(table->RestoreFixedColumn(4, 0, VARIANT_FALSE), S_FALSE);
  EXPECT_EQ(table->RestoreFixedColumn(1, 50, VARIANT_FALSE), S_OK);
  // The extent is the right edge of the pinned part in window coordinates: the table's left edge,
  // plus the offset, plus the pinned widths. At this point the table has not been scrolled, so the
  // offset of 50 shows up in full and gives 100.
  EXPECT_EQ(table->FixedExtent(), 10 + 50 + 40);

  // The host scrolls the table 50 pixels left and pins again, as a list
  // does on a sideways scroll.
  table->Site()->SetScrollOffset(50, 0);
  // Setting the offset does not lay anything out by itself; this call makes the table take its new
  // position. The pinned cells must be placed afterwards, because their place is worked out from
  // the table's moved edge: -40 + 50 + 40 = 50.
  table->Container()->ContainerSide()->OnChangeRect(nullptr);
  ASSERT_EQ(Rect(table).left, 10 - 50);
  table->RestoreFixedColumn(1, 50, VARIANT_FALSE);
  EXPECT_EQ(table->FixedExtent(), 10 + 40) << "the pinned edge in the window";
  EXPECT_EQ(Rect(Cell(table, 0, 0)).left, 10) << "the pinned column keeps its place";
  EXPECT_EQ(Rect(Cell(table, 0, 2)).left, 10 - 50 + 80) << "the others scroll";
  // Asks a cell's site for the clipping rectangle the cell is drawn with. A site without that
  // interface leaves the rectangle empty, which would fail the checks below rather than crash.
  // Column 2 starts at 40, so without the cut at 50 its first 10 pixels would be drawn over the
  // pinned column.
  auto clip = [&](LONG col) {
    RECT pos{}, clipped{};
    auto* site = dynamic_cast<IOleInPlaceSite*>(table->Position(0, col)->pSite);
    if (site) site->GetWindowContext(nullptr, nullptr, &pos, &clipped, nullptr);
    return clipped;
  };
  EXPECT_EQ(clip(2).left, 50) << "a scrolled column is cut at the pinned edge";
  EXPECT_EQ(clip(0).left, Rect(table).left) << "the pinned one is not";
  EXPECT_EQ(table->RestoreFixedColumn(0, 0, VARIANT_TRUE), S_OK);
  // Starts with values other than 0, so that a call that left the offset untouched would be
  // noticed.
  POINT offset{9, 9};
  table->Position(0, 0)->pSite->GetScrollOffset(&offset);
  EXPECT_EQ(offset.x, 0) << "pinning of none clears the offsets";
}

// ------------------------------------------------------------------ tab ----

TEST_F(Lists, TabsShowTheSelectedPageAndReportSelectionChanges) {
  Open("scr\\tabs.zsx");
  CUXCtlTab* tab = Tab("tabs");
  ASSERT_NE(tab, nullptr);
  ASSERT_EQ(tab->ItemCount(), 3);
  // Handlers receive the control as a number made from its IUXControl pointer. The cast to that
  // interface has to come first, because in a class with several bases the address of the object
  // and of one base may differ.
  const std::string self = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(tab)));
  // The event carries the previous and the new index. Opening the screen already reports a
  // selection, from -1, meaning none, to 0.
  EXPECT_NE(Calls().find("OnKey(" + self + ",-1,0);"), std::string::npos) << Calls();
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(tab->PageOf(i)->IsState(NST_VISIBLE), i == 0 ? S_OK : S_FALSE) << i;
    EXPECT_EQ(tab->ButtonOf(i)->IsState(NST_MUSDOWN), i == 0 ? S_OK : S_FALSE) << i;
  }
  LONG height = 0;
  // The strip's height comes from the configured TabBtnHeight and not from the screen file.
  // Changing the configuration that is copied into the test folder therefore shifts these numbers.
  tab->get_ButtonHeight(&height);
  EXPECT_EQ(height, 22) << "TabBtnHeight";
  EXPECT_EQ(Rect(tab->PageOf(0)).top, 10 + 22) << "pages start below the strip";
  EXPECT_EQ(Rect(tab->PageOf(0)).right, 10 + 300) << "and stretch to the inner edges";
  IUXControl* rates = Find("rates");
  ASSERT_NE(rates, nullptr) << "an item's children fill its page";
  IUXControl* first = nullptr;
  // GetItem hands out a reference, which the caller has to release. The control it returns is the
  // first one inside the page, not the page itself.
  ASSERT_EQ(tab->GetItem(0, &first), S_OK);
  EXPECT_EQ(first, rates);
  first->Release();
  LONG found = -1;
  EXPECT_EQ(tab->FindItemID(Find("orders"), &found), S_OK);
  EXPECT_EQ(found, 1);
  // The tab control is not content of any of its own pages, so it has no index. In the next check
  // index 7 lies past the last item.
  EXPECT_EQ(tab->FindItemID(tab, &found), S_FALSE);
  EXPECT_EQ(tab->GetItem(7, &first), S_FALSE);

  Reset();
  // Each case starts from the selection the previous one left. Selecting the current tab again
  // fires nothing. Index 3, equal to the item count, and -1 are ignored, so the selection cannot
  // be cleared this way and remains 1. The last case therefore reports a change from 1 to 0.
  const struct {
    LONG select, now;
    const char* fired;
  } selections[] = {{1, 1, ",0,1);"}, {1, 1, nullptr}, {3, 1, nullptr}, {-1, 1, nullptr}, {0, 0, ",1,0);"}};
  for (const auto& s : selections) {
    Reset();
    tab->put_Selected(s.select);
    LONG now = -9;
    tab->get_Selected(&now);
    EXPECT_EQ(now, s.now) << s.select;
    EXPECT_EQ(Calls().empty(), s.fired == nullptr) << s.select << ": " << Calls();
    if (s.fired) {
      EXPECT_NE(Calls().find(s.fired), std::string::npos) << Calls();
    }
  }

  CUXCtlTab* limited = Tab("limited");
  LONG selected = 0;
  limited->get_Selected(&selected);
  EXPECT_EQ(selected, -1) << "select=\"5\" of two selects nothing";
  BSTR third = SysAllocStringSjis("three");
  LONG index = -1;
  // The limit is enforced when an item is added: the call returns S_FALSE and the item count does
  // not grow.
  EXPECT_EQ(limited->AddItem(third, nullptr, &index), S_FALSE) << "limit 2";
  EXPECT_EQ(limited->ItemCount(), 2);
  SysFreeString(third);
}

TEST_F(Lists, TabsAreInsertedDeletedAndListed) {
  Open("scr\\tabs.zsx");
  CUXCtlTab* tab = Tab("tabs");
  ASSERT_NE(tab, nullptr);
  // Inserts a tab without content and returns the index it really got, which can differ from the
  // one asked for. The string is made and freed here, so the tab control must not depend on it
  // after the call.
  auto insert = [&](LONG at, const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    LONG index = -9;
    EXPECT_EQ(tab->InsItem(at, wide, nullptr, &index), S_OK) << text;
    SysFreeString(wide);
    return index;
  };
  // Positions outside the range are moved to the nearest end. -1 becomes 0; with "front" added
  // there are four tabs, so 99 becomes 4. The third call goes in at 2, between "Rates" and "Orders
  // and positions".
  EXPECT_EQ(insert(-1, "front"), 0);
  EXPECT_EQ(insert(99, "back"), 4);
  EXPECT_EQ(insert(2, "middle"), 2);
  LONG selected = -1;
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 2) << "a tab added after loading is selected at once";
  // The list starts with text of its own to show that the names are appended to it, with a bar
  // only between names.
  CComStr list("list:");
  EXPECT_EQ(tab->GetItemList(&list), S_OK);
  EXPECT_STREQ(list(), "list:front|Rates|middle|Orders and positions|+|back");
  EXPECT_EQ(tab->GetItemList(nullptr), S_FALSE);
  IUXControl* fresh = nullptr;
  EXPECT_EQ(tab->GetItem(5, &fresh), S_OK) << "a tab without content loads the new-item screen";
  if (fresh) {
    EXPECT_EQ(Text(fresh), "fresh");
    EXPECT_EQ(fresh->IsState(NST_CREATED), S_OK) << "and is made with it";
    fresh->Release();
  }

  BSTR renamed = SysAllocStringSjis("Rates and more rates");
  // The width is noted before the text changes. Buttons are sized by their text, so the new text
  // must also update the item's width, or the strip's hit areas would no longer match what is
  // drawn.
  const LONG narrow = tab->Item(1)->nWidth;
  EXPECT_EQ(tab->SetItemText(1, renamed), S_OK);
  EXPECT_GT(tab->Item(1)->nWidth, narrow);
  EXPECT_EQ(Text(tab->ButtonOf(1)), "Rates and more rates");
  EXPECT_EQ(tab->SetItemText(6, renamed), S_FALSE);
  SysFreeString(renamed);

  Reset();
  EXPECT_EQ(tab->DelItem(6), S_FALSE);
  // The selected tab is "middle", not the one deleted here. Even so the selection goes back to the
  // first tab, and the event names -1 as the previous one, so a handler cannot learn from it which
  // tab was selected before.
  EXPECT_EQ(tab->DelItem(1), S_OK);
  EXPECT_EQ(tab->ItemCount(), 5);
  EXPECT_NE(Calls().find(",-1,0);"), std::string::npos) << Calls();
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(Find("rates"), nullptr) << "the page went with its tab";
  EXPECT_EQ(Tab("single")->DelItem(0), S_FALSE) << "the last tab stays";
}

TEST_F(Lists, TheStripSelectsTabsAndItsNewTabItemAddsOne) {
  Open("scr\\tabs.zsx");
  CUXCtlTab* tab = Tab("tabs");
  ASSERT_NE(tab, nullptr);
  const LONG w0 = tab->Item(0)->nWidth, w1 = tab->Item(1)->nWidth;
  EXPECT_GT(w1, w0) << "the longer text has the wider button";
  QWidget* widget = Widget();
  LONG selected = -1;
  CUXCtlTab* limited = Tab("limited");
  // The button width depends on the text and the font, so the click positions are worked out from
  // it instead of being written as numbers. The control starts at x 10, which puts the second
  // button's first pixel at 10 + one.
  const LONG one = limited->Item(0)->nWidth;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + one, 140));
  limited->get_Selected(&selected);
  EXPECT_EQ(selected, -1) << "the second button's first pixel column is not its hit area";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + one + 1, 140));
  limited->get_Selected(&selected);
  EXPECT_EQ(selected, 1);
  // The strip covers y 10 to 32. The first click, at y 20, is on the middle of the second button;
  // the next one has the same x but y 60, inside the page, and must not reach the strip.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + w0 + w1 / 2, 20));
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 1);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + w0 + w1 / 2, 60));
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 1) << "below the strip the page takes the press";

  // The control ends at x 310, so x 280 is still within its strip. With no button under the
  // pointer there, the press goes to the item marked act="1". That item is never selected itself:
  // the new tab takes its index 2 and pushes it to 3.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(280, 20));
  ASSERT_EQ(tab->ItemCount(), 4) << "a press right of the tabs reaches the new-tab item";
  EXPECT_EQ(tab->Item(2)->strText, "new");
  EXPECT_EQ(tab->Item(3)->strText, "+") << "the new tab goes before it";
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 2);
  IUXControl* fresh = nullptr;
  ASSERT_EQ(tab->GetItem(2, &fresh), S_OK);
  EXPECT_EQ(Text(fresh), "fresh");
  fresh->Release();

  CUXCtlTab* cards = Tab("cards");
  // With the card style there is no strip, so nothing is taken off the page's height and there is
  // no button to ask for. The click lands where a strip would have been.
  EXPECT_EQ(cards->ButtonOf(0), nullptr) << "cards have no buttons";
  EXPECT_EQ(Rect(cards->PageOf(0)).top, 135) << "their pages begin at the top";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 137));
  cards->get_Selected(&selected);
  EXPECT_EQ(selected, 0) << "presses in the top area select nothing";
}

// -------------------------------------------------------------- cursor ----

TEST_F(Lists, TheColumnResizeCursorIsTheEnginesCursor207) {
  // The cursor is looked up by number, and a number without a cursor gives null. The hot spot lies
  // two pixels above the middle of the 32 by 32 picture.
  HCURSOR cursor = ux::EngineCursor(ux::kCursorColumnResize);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(CursorSize(cursor).cx, 32);
  EXPECT_EQ(CursorSize(cursor).cy, 32);
  EXPECT_EQ(CursorHotSpot(cursor).x, 16);
  EXPECT_EQ(CursorHotSpot(cursor).y, 14);
  EXPECT_EQ(ux::EngineCursor(208), nullptr);
}


// ---------------------------------------------------------------- grid ----


TEST_F(Grids, AsManyRowTablesAsTheHeightHoldsAndTheAttributesAsWritten) {
  // The number of row tables is the space below the header divided by the row height, plus 0.99,
  // rounded down. The space is the grid's height less 2: for "more" that is 103 - 2 - 25 = 76, and
  // 76 / 25 + 0.99 = 4.03, so a single spare pixel already gets a row of its own. The table count
  // includes the header when there is one. A fixed column count that is no number is taken as 0.
  struct Case {
    const char* name;
    size_t rows;  // row tables
    LONG tables;  // GetTableCount
    LONG fixed;
  } cases[] = {
      {"board", 4, 5, 0},  // 125 - 25 = 100: 4.99
      {"multi", 4, 4, 0},  // no header: 100 / 25 + 0.99
      {"fits", 3, 4, 2},   // 100 - 25 = 75: 3.99
      {"more", 4, 5, 0},   // 76: 4.03
      {"flat", 0, 1, 0},   // a body without a height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUXCtlGrid* grid = Grid(c.name);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RowTableCount(), c.rows);
    LONG count = -1;
    EXPECT_EQ(grid->GetTableCount(&count), S_OK);
    EXPECT_EQ(count, c.tables);
    EXPECT_EQ(grid->FixedCount(), c.fixed);
    IUXCtlTable* table = nullptr;
    EXPECT_EQ(grid->GetTablePtr(c.tables, &table), S_FALSE);
    EXPECT_EQ(grid->GetTablePtr(-1, &table), S_FALSE);
    EXPECT_EQ(grid->GetTablePtr(0, nullptr), S_FALSE);
    if (grid->GetTablePtr(0, &table) == S_OK) {
      // Index 0 is the header if the grid has one and the first row otherwise. The index of a row
      // table is thus one higher in grids with a header, a shift that the selection positions
      // share.
      EXPECT_EQ(table, grid->Header() ? grid->Header() : grid->RowTable(0));
      table->Release();
    }
  }
  IUXDataRecordset* set = nullptr;
  EXPECT_EQ(Grid("flat")->GetRecordsetPtr(&set), S_FALSE) << "an unknown record set binds nothing";
  EXPECT_EQ(board_->GetRecordsetPtr(&set), S_OK);
  EXPECT_EQ(set, static_cast<IUXDataRecordset*>(rates_));
  set->Release();
  // The row template and what followed it left the screen's tree: no
  // control was made of them.
  EXPECT_EQ(Find("board[0,0]"), nullptr);
}

TEST_F(Grids, RowsShowTheirRecordsAndScrollingAttachesThemToOthers) {
  FillNumbered(10);
  EXPECT_EQ(RowText(board_, 0, 0), "P0");
  EXPECT_EQ(RowText(board_, 3, 0), "P3");
  EXPECT_EQ(RowText(board_, 0, 2), "aP0") << "a data index of several tokens binds its numbers";
  const RECT header = Rect(board_->Header()), first = Rect(board_->RowTable(0));
  // The vertical position arrives in pixels, and the records move by whole rows of 25: 40 gives
  // row 1. Only when the last record is in the last row table is the remainder used. At 160 the
  // top is row 6, rows 6 to 9 are shown, and the 10 pixels left over shift the row tables up. The
  // cases go back and forth because this shift must vanish again when the position leaves the end.
  struct Case {
    LONG pos;  // pixels
    LONG top;  // rows
    const char* firstRow;
    const char* lastRow;
    LONG offset;  // rows' vertical site offset
  } cases[] = {
      {75, 3, "P3", "P6", 0},
      {40, 1, "P1", "P4", 0},     // the middle: whole rows
      {160, 6, "P6", "P9", 10},   // the end: shifted by the remainder
      {50, 2, "P2", "P5", 0},     // back in the middle: the end's shift undone
      {160, 6, "P6", "P9", 10},
      {0, 0, "P0", "P3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    // The first argument selects the direction: 2 is vertical and 1 is sideways. For the vertical
    // direction GetScrollPos answers in rows, although this call takes pixels.
    board_->OnUpdateScroll(2, c.pos);
    LONG top = -1;
    board_->GetScrollPos(2, &top);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(RowText(board_, 0, 0), c.firstRow);
    EXPECT_EQ(RowText(board_, 3, 0), c.lastRow);
    POINT offset{};
    ux::NodeOf(board_->RowTable(0))->Site()->GetScrollOffset(&offset);
    EXPECT_EQ(offset.y, c.offset);
    EXPECT_EQ(Rect(board_->Header()).top, header.top) << "the header stays";
    EXPECT_EQ(Rect(board_->RowTable(0)).top, first.top - c.offset);
  }
  // Past the last record a row shows nothing.
  board_->OnUpdateScroll(2, 8 * 25);
  EXPECT_EQ(RowText(board_, 1, 0), "P9");
  EXPECT_EQ(RowText(board_, 2, 0), "");
  IUXCtlScrollBar* bar = nullptr;
  board_->GetScrollBar(2, &bar);
  ASSERT_NE(bar, nullptr) << "NCS_VSCROLL: the grid's bar counts rows";
  bar->Release();
  // SetScrollPos counts rows here, unlike OnUpdateScroll: 2 makes the third record the first one
  // shown.
  EXPECT_EQ(board_->SetScrollPos(2, 2), S_OK);
  EXPECT_EQ(RowText(board_, 0, 0), "P2");
  // The wheel over the rows goes to the bar: three rows a notch.
  POINT over = CentreOf(board_->RowTable(1));
  ClientToScreen(dialog_->HostWindow(), &over);
  // The wheel message carries the pointer in screen coordinates, which is why the point is
  // converted first. The distance goes through WORD so that the negative value fits the upper half
  // of the parameter. One notch takes the top from row 2 to row 5, once the waiting messages have
  // been handled.
  SendMessage(dialog_->HostWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(over.x, over.y));
  for (int i = 0; i < 5; ++i) platform::PumpThreadMessages();
  EXPECT_EQ(RowText(board_, 0, 0), "P5");
}

TEST_F(Grids, RecordNoticesRefreshTheRowsTheyConcern) {
  FillNumbered(3);
  // Another row's cell written by hand shows whether it was refreshed.
  IUXControl* other = Cell(board_->RowTable(0), 0, 0);
  BSTR marker = SysAllocStringSjis("kept");
  other->put_Text(marker);
  SysFreeString(marker);
  unsigned char* second = nullptr;
  LONG length = 0;
  ASSERT_EQ(rates_->GetRecord(1, &second, &length), S_OK);
  // Writes straight into the record set's memory, four bytes with the closing zero, so the record
  // set does not notice the change. The notice is therefore sent to the grid by hand below, and
  // the kind 2 stands for an updated record.
  std::memcpy(second, "NEW", 4);
  IUXDataConsumer* consumer = nullptr;
  ASSERT_EQ(board_->QueryInterface(IID_IUXDataConsumer, reinterpret_cast<void**>(&consumer)), S_OK);
  consumer->OnRecordsetData(rates_, 1, second, 2);
  EXPECT_EQ(RowText(board_, 1, 0), "NEW") << "the updated record's row";
  EXPECT_EQ(RowText(board_, 0, 0), "kept") << "no other row is touched";
  // Removed: the rows below move up.
  board_->SetSelectPos(3);
  EXPECT_EQ(rates_->RemoveRecord(0), S_OK);
  EXPECT_EQ(RowText(board_, 0, 0), "NEW");
  EXPECT_EQ(RowText(board_, 1, 0), "P2");
  EXPECT_EQ(RowText(board_, 2, 0), "");
  EXPECT_EQ(Enum(board_), std::vector<LONG>{2}) << "the selected record moved up a row";
  EXPECT_TRUE(Marked(board_->RowTable(1)));
  EXPECT_FALSE(Marked(board_->RowTable(2)));
  // Inserted on top: the selection follows its record.
  consumer->OnRecordsetData(rates_, 1, nullptr, 3);
  EXPECT_EQ(Enum(board_), std::vector<LONG>{3});
  consumer->Release();
}

// Rows without a record draw no tick box and no button; a record filling
// the row brings its box back with the record's tick, and its button.
TEST_F(Lists, RowsWithoutARecordShowNoTickBox) {
  Open("scr\\ticks.zsx");
  auto* orders = dynamic_cast<CUXDataRecordset*>(Find("orders"));
  auto* grid = dynamic_cast<CUXCtlGrid*>(Find("orders_grid"));
  ASSERT_NE(orders, nullptr);
  ASSERT_NE(grid, nullptr);
  // The height leaves 125 - 2 - 25 = 98 pixels for rows, so the fourth row is not quite complete
  // but still gets a row table. The strings below have one character for each of the four.
  ASSERT_EQ(grid->RowTableCount(), 4u);
  // "x": a box, ticked; "o": a box, not ticked; "-": no box.
  auto boxes = [&] {
    std::string shown;
    for (size_t i = 0; i < grid->RowTableCount(); ++i) {
      IUXControl* box = Cell(grid->RowTable(i), 0, 0);
      VARIANT_BOOL on = VARIANT_FALSE;
      if (auto* check = dynamic_cast<CUXCtlCheck*>(box)) static_cast<IUXCtlCheck*>(check)->get_Checked(&on);
      shown += !box || box->IsState(NST_VISIBLE) != S_OK ? '-' : on ? 'x' : 'o';
    }
    return shown;
  };
  // "+": the row's button shows, "-": it does not.
  auto buttons = [&] {
    // The button is a child of the cell's control, not the control itself, so it is found through
    // the cell's children. Hiding the cell's own content alone would not be enough for an empty
    // row.
    std::string shown;
    for (size_t i = 0; i < grid->RowTableCount(); ++i) {
      const auto inCell = ux::NodeOf(Cell(grid->RowTable(i), 0, 2))->Children();
      shown += inCell.size() == 1u && inCell[0].node->Control()->IsState(NST_VISIBLE) == S_OK ? '+' : '-';
    }
    return shown;
  };
  // Replaces all records and then tells the grid once. Each record must have the layout the screen
  // declares, 8 bytes of id followed by 1 byte of tick, because the fields are cut out by
  // position.
  auto fill = [&](const std::string& ticks) {
    orders->ClearRecord(VARIANT_FALSE);
    for (size_t i = 0; i < ticks.size(); ++i) {
      uxtest::Bytes record;
      record.Text("O" + std::to_string(i), 8).Text(std::string(1, ticks[i]), 1);
      orders->AddRecord(record.data(), record.size());
    }
    orders->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
  };
  EXPECT_EQ(boxes(), "----") << "no record at all";
  EXPECT_EQ(buttons(), "----") << "no record at all";
  struct Case {
    const char* ticks;  // one record each, '1' ticked
    const char* boxes;
    const char* buttons;
  } cases[] = {
      {"10", "xo--", "++--"}, {"0110", "oxxo", "++++"}, {"01101", "oxxo", "++++"},
      {"1", "x---", "+---"},  {"", "----", "----"},     {"11", "xx--", "++--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    fill(c.ticks);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(buttons(), c.buttons);
  }
  // Scrolled to the end, the rows past the last record lose their boxes
  // and buttons.
  fill("01101");
  // Scrolling by three rows leaves records 3 and 4, with ticks 0 and 1, in the first two row
  // tables. The other two have no record to show.
  grid->OnUpdateScroll(2, 3 * 25);
  EXPECT_EQ(boxes(), "ox--");
  EXPECT_EQ(buttons(), "++--");
  grid->OnUpdateScroll(2, 0);
  EXPECT_EQ(boxes(), "oxxo");
  EXPECT_EQ(buttons(), "++++");
  // A hidden column hides its boxes; shown again, the empty rows stay
  // without one. The buttons of another column stay with their records.
  fill("1");
  grid->ColumnHide(0, VARIANT_TRUE);
  EXPECT_EQ(boxes(), "----");
  EXPECT_EQ(buttons(), "+---");
  grid->ColumnHide(0, VARIANT_FALSE);
  EXPECT_EQ(boxes(), "x---");
  EXPECT_EQ(buttons(), "+---");
  // The picture: the ticked first row's box, nothing in the empty rows.
  fill("10");
  QImage picture = Widget()->grab().toImage();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_grid_ticks.png");
  // Counts the pixels that differ from the cell's ground colour, which is read just inside its
  // upper left corner. Two pixels are left out on each side so that the grid lines do not count as
  // ink. Row 1 has a record with an empty box, so the box outline alone must exceed the limit.
  auto ink = [&](size_t row) {
    const RECT r = Rect(Cell(grid->RowTable(row), 0, 0));
    const QRgb ground = picture.pixel(r.left + 2, r.top + 2);
    int n = 0;
    for (int x = r.left + 2; x < r.right - 2; ++x)
      for (int y = r.top + 2; y < r.bottom - 2; ++y) n += picture.pixel(x, y) != ground;
    return n;
  };
  EXPECT_GT(ink(1), 20) << "a record's row draws its box";
  EXPECT_EQ(ink(2), 0) << "an empty row draws none";
}

TEST_F(Grids, SingleAndMultipleSelectionMarkTheRowsCells) {
  FillNumbered(10);
  CUXCtlGrid* multi = Grid("multi");
  struct Step {
    CUXCtlGrid* grid;
    LONG row;
    std::vector<LONG> selected;
  } steps[] = {
      {board_, 2, {2}}, {board_, 4, {4}}, {board_, 0, {}},  // the header clears
      {board_, 3, {3}}, {multi, 7, {7}},  {multi, 3, {3, 7}}, {multi, 5, {3, 5, 7}},
      {multi, 3, {5, 7}}, {multi, 0, {0, 5, 7}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.row);
    EXPECT_EQ(s.grid->SetSelectPos(s.row), S_OK);
    EXPECT_EQ(Enum(s.grid), s.selected);
    // The last position set is remembered separately from the selection. It is still answered when
    // the call has just unselected that row, or when it was the header that cleared everything.
    LONG row = -1;
    s.grid->GetSelectPos(&row, nullptr);
    EXPECT_EQ(row, s.row);
  }
  // Board row 3 is record 2: the third row table; the header never marked.
  EXPECT_TRUE(Marked(board_->RowTable(2)));
  EXPECT_FALSE(Marked(board_->RowTable(1)));
  EXPECT_FALSE(Marked(board_->Header()));
  // Scrolled away and back, the mark follows its row.
  board_->OnUpdateScroll(2, 50);
  EXPECT_TRUE(Marked(board_->RowTable(0)));
  EXPECT_FALSE(Marked(board_->RowTable(2)));
  board_->OnUpdateScroll(2, 0);
  EXPECT_TRUE(Marked(board_->RowTable(2)));
  EXPECT_EQ(board_->ClearSelectPos(), S_OK);
  EXPECT_EQ(Enum(board_), std::vector<LONG>{});
  EXPECT_FALSE(Marked(board_->RowTable(2)));
  // A click selects the row under it and fires once, the grid's click
  // last, when the row is selected.
  Reset();
  const POINT at = CentreOf(board_->RowTable(1));
  Press(WM_LBUTTONDOWN, at);
  EXPECT_EQ(Count(Calls(), "OnFirst("), 0) << "no click on the press alone";
  Press(WM_LBUTTONUP, at);
  EXPECT_EQ(Enum(board_), std::vector<LONG>{2});
  EXPECT_EQ(Count(Calls(), "OnMouse("), 2) << Calls();
  EXPECT_EQ(Count(Calls(), "OnFirst("), 1) << Calls();
  EXPECT_GT(Calls().rfind("OnFirst("), Calls().rfind("OnMouse(")) << Calls();
  LONG row = -1, col = -1;
  POINT screen = at;
  ClientToScreen(dialog_->HostWindow(), &screen);
  // The grid takes the point in screen coordinates, unlike a table, whose QuerySelectPos is given
  // window coordinates in the test above. The row counts the header, so the second row table
  // answers 2.
  board_->QuerySelectPos(screen, &row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  // Below the last row nothing is hit; the press fires once there too.
  Reset();
  const RECT grid = Rect(board_);
  // Header and rows take 125 pixels and the grid is 127 high, so the last pixel line lies below
  // the rows. There the grid itself reports the press.
  Press(WM_LBUTTONDOWN, POINT{grid.left + 5, grid.bottom - 1});
  EXPECT_EQ(Count(Calls(), "OnMouse("), 1) << Calls();
}

TEST_F(Grids, HeaderBordersResizeColumnsNotBelowThreePixels) {
  FillNumbered(2);
  IUXControl* pair = Cell(board_->Header(), 0, 0);
  const RECT r = Rect(pair);
  const LONG y = (r.top + r.bottom) / 2;
  struct Case {
    LONG pressX, toX;
    LONG column;  // resized, -1: none
    LONG width;
  } cases[] = {
      {r.right - 2, r.right + 20, 0, 122}, {r.right + 20, r.left + 1, 0, 3},  // not below three
      {r.left + 1, r.left + 40, -1, 0},    // the first column's left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressX);
    Press(WM_MOUSEMOVE, POINT{c.pressX, y});
    // Moving the pointer alone already marks the border, before any button is pressed. The left
    // edge of the first column has no column before it to resize, so it is not a border in this
    // sense.
    EXPECT_EQ((board_->DragFlags() & CUXCtlGrid::kOverBorder) != 0, c.column >= 0);
    Press(WM_LBUTTONDOWN, POINT{c.pressX, y});
    Press(WM_MOUSEMOVE, POINT{c.toX, y});
    Press(WM_LBUTTONUP, POINT{c.toX, y});
    EXPECT_EQ(board_->DragFlags(), 0);
    if (c.column < 0) continue;
    LONG width = 0;
    board_->Header()->GetColumnWidth(c.column, &width);
    EXPECT_EQ(width, c.width);
    board_->RowTable(0)->GetColumnWidth(c.column, &width);
    EXPECT_EQ(width, c.width) << "the rows follow the header";
    // The column list, the header and the rows each hold the width, and all three must agree after
    // a resize. Bit 1 of the changed flags records that a width differs from the screen file.
    EXPECT_EQ(board_->Columns().at(static_cast<size_t>(c.column)).width, c.width);
    EXPECT_TRUE(board_->ChangedFlags() & 1);
  }
}

TEST_F(Grids, DraggingAHeaderCellMovesItsColumnAfterMoreThanThreePixels) {
  FillNumbered(2);
  const POINT bid = CentreOf(Cell(board_->Header(), 0, 1));
  const POINT ask = CentreOf(Cell(board_->Header(), 0, 2));
  struct Case {
    LONG dx;   // the first move's distance
    POINT to;  // the release
    std::vector<LONG> order;
  } cases[] = {
      {3, POINT{bid.x + 3, bid.y}, {0, 1, 2}},  // no drag: nothing moves
      {4, ask, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    Press(WM_MOUSEMOVE, bid);
    Press(WM_LBUTTONDOWN, bid);
    Press(WM_MOUSEMOVE, POINT{bid.x + c.dx, bid.y});
    Press(WM_MOUSEMOVE, c.to);
    // While dragging, a picture of the cell follows the pointer.
    HBITMAP image = board_->DragImage();
    EXPECT_EQ(image != nullptr, c.dx > 3);
    if (image) {
      BITMAP info{};
      GetObject(image, sizeof info, &info);
      const RECT cell = Rect(Cell(board_->Header(), 0, 1));
      EXPECT_EQ(info.bmWidth, cell.right - cell.left);
      EXPECT_EQ(info.bmHeight, cell.bottom - cell.top);
    }
    Press(WM_LBUTTONUP, c.to);
    EXPECT_EQ(board_->DragImage(), nullptr);
    std::vector<LONG> order;
    for (const st_grid_column& column : board_->Columns()) order.push_back(column.loadIndex);
    // The column list is empty until the user has changed the layout. That stands for the order of
    // the screen file, so it is replaced by 0, 1, 2 before comparing.
    if (board_->Columns().empty()) order = {0, 1, 2};
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(Text(Cell(board_->Header(), 0, 2)), c.order[2] == 1 ? "Bid" : "Ask");
    EXPECT_EQ(RowText(board_, 0, 2), c.order[2] == 1 ? "100" : "aP0") << "the rows moved the same column";
  }
  EXPECT_TRUE(board_->ChangedFlags() & 2);
  // A drag ends on Escape and on deactivation; a resize only on deactivation.
  struct Cancel {
    UINT message;
    WPARAM wParam;
    bool resize;
    bool ends;
  } cancels[] = {{WM_KEYDOWN, VK_ESCAPE, false, true}, {WM_KEYDOWN, VK_ESCAPE, true, false},
                 {WM_ACTIVATEAPP, 0, false, true},     {WM_NCACTIVATE, 0, true, true}};
  const RECT pair = Rect(Cell(board_->Header(), 0, 0));
  for (const Cancel& c : cancels) {
    SCOPED_TRACE(c.message);
    const POINT from = c.resize ? POINT{pair.right - 2, bid.y} : bid;
    Press(WM_MOUSEMOVE, from);
    Press(WM_LBUTTONDOWN, from);
    Press(WM_MOUSEMOVE, POINT{from.x + 10, from.y});
    // Both kinds are started the same way; only the place of the press decides. Close to the
    // border it becomes a resize, on the middle of a cell a drag.
    EXPECT_NE(board_->DragFlags() & (CUXCtlGrid::kResizing | CUXCtlGrid::kDragging), 0);
    MSG msg{dialog_->HostWindow(), c.message, c.wParam, 0};
    // The message is handed to the grid directly, as it would see it before it is dispatched. The
    // button release after the check ends a resize that Escape has left running, so the next case
    // starts with no drag in progress.
    board_->PreTranslateMsg(&msg);
    EXPECT_EQ(board_->DragFlags() == 0, c.ends);
    Press(WM_LBUTTONUP, POINT{from.x + 10, from.y});
  }
}

TEST_F(Grids, TheColumnMenuPinsRestoresAndHidesColumns) {
  FillNumbered(2);
  const POINT bid = CentreOf(Cell(board_->Header(), 0, 1));
  Reset();
  Press(WM_RBUTTONDOWN, bid);
  EXPECT_EQ(Count(Calls(), "OnMouse("), 0) << "no right-button handler bound";
  IUXCtlPopup* menu = board_->ColumnMenu();
  ASSERT_NE(menu, nullptr);
  ux::ControlNode* node = ux::NodeOf(menu);
  const auto items = node->Children();
  // The children are the two buttons, followed by the check boxes in column order, so the box of
  // column n is child n + 2. The menu's height grows by 20 for each column on top of a fixed 48:
  // 108 for three.
  ASSERT_EQ(items.size(), 5u) << "two buttons and a check box per column";
  EXPECT_EQ(Rect(node->Control()).bottom - Rect(node->Control()).top, 20 * 3 + 48);
  IUXControl* fix = node->FindInScope("sys_grdcol_fix")->Control();
  IUXControl* reset = node->FindInScope("sys_grdcol_reset")->Control();
  // The labels come from the configuration, with a question mark as the fallback.
  EXPECT_EQ(Text(fix), ux::GetCfgString("STR_CODE", "SYS_0001", "?"));
  EXPECT_EQ(Text(reset), ux::GetCfgString("STR_CODE", "SYS_0003", "?"));
  EXPECT_FALSE(Text(fix).empty());
  // -600 is the standard dispatch number of the click event. Firing it runs the menu's reaction
  // without a real mouse press, and it does not switch a check box, so the tests set the box's
  // value themselves before they click it.
  auto click = [](IUXControl* item) { ux::NodeOf(item)->FireEvent(-600, {}); };
  auto check = [&](size_t column) { return items.at(column + 2).node->Control(); };
  auto checked = [&](size_t column) {
    VARIANT_BOOL on = VARIANT_FALSE;
    static_cast<IUXCtlCheck*>(dynamic_cast<CUXCtlCheck*>(check(column)))->get_Checked(&on);
    return on != VARIANT_FALSE;
  };
  // Pin up to the clicked column; the same menu then offers to release.
  click(fix);
  // Pinning includes the column that was clicked: column 1 and the one before it make 2. The menu
  // object is used again on the next right click, so the pointers to its items stay good and only
  // the label changes.
  EXPECT_EQ(board_->FixedCount(), 2);
  Press(WM_RBUTTONDOWN, bid);
  EXPECT_EQ(Text(fix), ux::GetCfgString("STR_CODE", "SYS_0002", "?"));
  click(fix);
  EXPECT_EQ(board_->FixedCount(), 0);
  // Hide the ask column, then try to hide the two others: the last stays.
  struct Case {
    size_t column;
    bool on;      // the box's value after the user's click
    // The cases add up: 3 columns become 2, then 1. The third is refused, because a grid with no
    // visible column would have no header cell left to open this menu from. The user's click has
    // already cleared the box by then, so the grid must check it again.
    LONG shown;   // visible columns afterwards
  } cases[] = {{2, false, 2}, {0, false, 1}, {1, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    static_cast<IUXCtlCheck*>(dynamic_cast<CUXCtlCheck*>(check(c.column)))->put_Checked(c.on ? VARIANT_TRUE : VARIANT_FALSE);
    click(check(c.column));
    LONG shown = 0;
    for (const st_grid_column& column : board_->Columns()) shown += column.visible != 0;
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_TRUE(checked(1)) << "the only shown column's box is checked again";
  EXPECT_EQ(Cell(board_->Header(), 0, 2)->IsState(NST_VISIBLE), S_FALSE);
  EXPECT_EQ(Cell(board_->RowTable(0), 0, 2)->IsState(NST_VISIBLE), S_FALSE);
  // Hiding a column sets both bit 4, for visibility, and bit 1, for widths.
  EXPECT_EQ(board_->ChangedFlags() & 5, 5);
  // Back to the screen file's layout.
  click(reset);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(checked(i)) << i;
    EXPECT_EQ(Cell(board_->Header(), 0, static_cast<LONG>(i))->IsState(NST_VISIBLE), S_OK) << i;
  }
  EXPECT_EQ(board_->FixedCount(), 0);
  menu->HidePopup();
}

TEST_F(Grids, ASortableHeaderCellAsksTheGridThenSortsTheRecordSet) {
  // The bids put the records in the order AUD, USD, EUR, the pairs in the order AUD, EUR, USD. The
  // two orders differ in the second row, so checking that row tells which column was used.
  Fill({{"EUR/JPY", 300}, {"AUD/JPY", 100}, {"USD/JPY", 200}});
  IUXControl* pair = Cell(board_->Header(), 0, 0);
  IUXControl* bid = Cell(board_->Header(), 0, 1);
  Reset();
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(CentreOf(bid).x, CentreOf(bid).y));
  // The handler gets the cell's sort index and the direction about to be used, and only then is
  // the record set sorted. A second click on the same cell turns the direction round.
  EXPECT_NE(Calls().find("OnColumnSort(rates[1]," + std::to_string(NST_SORTASC) + ");"), std::string::npos) << Calls();
  EXPECT_EQ(RowText(board_, 0, 0), "AUD/JPY") << "ascending by bid";
  EXPECT_EQ(RowText(board_, 2, 0), "EUR/JPY");
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(CentreOf(bid).x, CentreOf(bid).y));
  EXPECT_EQ(RowText(board_, 0, 0), "EUR/JPY") << "descending";
  EXPECT_EQ(bid->IsState(NST_SORTDESC), S_OK);
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(CentreOf(pair).x, CentreOf(pair).y));
  EXPECT_EQ(bid->IsState(NST_SORTASC | NST_SORTDESC), S_FALSE) << "the other header cell loses its mark";
  EXPECT_EQ(RowText(board_, 0, 0), "AUD/JPY");
  EXPECT_EQ(RowText(board_, 1, 0), "EUR/JPY");
}

TEST_F(Grids, TheColumnLayoutIsSavedAsColumnInfoAndRestored) {
  FillNumbered(2);
  board_->Columns();
  // Hide the bid column through the menu and pin one column.
  const POINT pair = CentreOf(Cell(board_->Header(), 0, 0));
  Press(WM_RBUTTONDOWN, pair);
  ux::ControlNode* menu = ux::NodeOf(board_->ColumnMenu());
  ASSERT_NE(menu, nullptr);
  ux::NodeOf(menu->FindInScope("sys_grdcol_fix")->Control())->FireEvent(-600, {});
  // Child 3 is the box of column 1, after the two buttons and the box of column 0.
  auto* box = dynamic_cast<CUXCtlCheck*>(menu->Children().at(3).node->Control());
  box->put_Checked(VARIANT_FALSE);
  box->FireEvent(-600, {});
  board_->ColumnMenu()->HidePopup();
  // The process number keeps two runs at the same time from using the same file.
  const fs::path file = fs::temp_directory_path() / ("zb_eng_grid_" + std::to_string(::getpid()) + ".ssv");
  const std::string narrow = file.string();
  const std::u16string path(narrow.begin(), narrow.end());
  IStorage* storage = nullptr;
  ASSERT_EQ(StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &storage), S_OK);
  ASSERT_EQ(board_->UXPersist()->OnPostSaveContent(storage, nullptr, nullptr, nullptr), S_OK);
  IStream* stream = nullptr;
  ASSERT_EQ(storage->OpenStream(u"column_info", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream), S_OK);
  // The stream is made of 32-bit numbers: 7 for the grid, then 7 for each column, 28 in all here.
  // Column 1 therefore starts at 14, and its visible mark, the fourth number, is at 17.
  int32_t words[7 + 3 * 7] = {};
  ULONG read = 0;
  stream->Read(words, sizeof words, &read);
  stream->Release();
  EXPECT_EQ(read, sizeof words);
  EXPECT_EQ(words[0], 3) << "columns";
  EXPECT_EQ(words[1], 5) << "widths and visibility changed";
  EXPECT_EQ(words[3], 1) << "pinned";
  EXPECT_EQ(words[7 + 7 + 3], 0) << "the bid column hidden";

  // A fresh grid of the same screen takes the layout when loaded before creation.
  struct Case {
    const char* name;
    std::vector<int32_t> bytes;  // empty: the saved stream
    bool restored;
  } cases[] = {
      {"saved", {}, true},
      {"too few columns", {1, 5, 0, 1, 0, 0, 0, 100, 100, 0, 1, 0, 0, 0}, false},
      {"repeated column", {3, 2, 0, 0, 0, 0, 0, 9, 9, 0, 1, 0, 0, 0, 9, 9, 0, 1, 0, 0, 0, 9, 9, 1, 1, 0, 0, 0}, false},
      {"cut short", {3, 5, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.bytes.empty()) {
      IStream* out = nullptr;
      ASSERT_EQ(storage->CreateStream(u"column_info", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &out), S_OK);
      out->Write(c.bytes.data(), static_cast<ULONG>(c.bytes.size() * 4), nullptr);
      out->Release();
    }
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXCtlGrid::Create(&made), S_OK);
    auto* fresh = dynamic_cast<CUXCtlGrid*>(static_cast<IUXControl*>(made));
    CComXML doc;
    ASSERT_EQ(doc.parse(R"(<grid column-menu="TRUE" column-resize="TRUE"><head width="300" height="25" row="1" col="3"/>
                           <body width="300" height="25" row="1" col="3"/></grid>)"), 1);
    fresh->LoadXml(doc.getRoot(), 1);
    // The saved layout is read after the attributes, because it is checked against the column
    // count they give, and before OnCreate, which builds the tables using it. Loading it later
    // would come too late for this check.
    fresh->UXPersist()->OnPostLoadContent(storage, nullptr, nullptr, nullptr);
    fresh->Move(0, 0, 302, 80, nullptr);
    fresh->OnCreate();
    EXPECT_EQ(fresh->FixedCount(), c.restored ? 1 : 0);
    EXPECT_EQ(fresh->Columns().size(), c.restored ? 3u : 0u);
    IUXControl* hidden = Cell(fresh->Header(), 0, 1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->IsState(NST_VISIBLE) == S_OK, !c.restored);
    fresh->Release();
  }
  storage->Release();
  fs::remove(file);
}

// The row template and the elements after it leave the grid's element;
// the ones before it (the header) stay in the screen's tree, which frees
// them with the screen (under the sanitizers a header cut off with the
// template would be reported as a leak).
TEST_F(Grids, TheRowTemplateLeavesTheElementAndWhatCameBeforeItStays) {
  const struct {
    const char* children;
    const char* left;  // the grid element's children afterwards
    bool header;
  } cases[] = {
      {R"(<head width="300" height="25" row="1" col="2"/><body width="300" height="25" row="1" col="2"/>)", "head", true},
      {R"(<head width="300" height="25" row="1" col="2"/><body width="300" height="25" row="1" col="2"/><cell/>)",
       "head", true},
      {R"(<cell/><head width="300" height="25" row="1" col="2"/><body width="300" height="25" row="1" col="2"/>)",
       "cell head", true},
      {R"(<body width="300" height="25" row="1" col="2"/><cell/><cell/>)", "", false},
      {R"(<body width="300" height="25" row="1" col="2"/><head width="300" height="25" row="1" col="2"/>)", "", true},
      {R"(<cell/><cell/>)", "cell cell", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    IUnknown* made = nullptr;
    ASSERT_EQ(CUXCtlGrid::Create(&made), S_OK);
    auto* grid = dynamic_cast<CUXCtlGrid*>(static_cast<IUXControl*>(made));
    CComXML doc;
    ASSERT_EQ(doc.parse((std::string("<grid>") + c.children + "</grid>").c_str()), 1);
    grid->LoadXml(doc.getRoot(), 1);
    std::string left;
    // Collects the tag names still in the parsed document, not in the grid. The document outlives
    // the grid here, and what is left in it is freed with it.
    for (CComNode* child = doc.getRoot()->getChildNode(); child; child = child->getNextNode())
      left += (left.empty() ? "" : " ") + std::string(child->getTagName()());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(grid->Header() != nullptr, c.header);
    grid->Release();
  }
}

// Sideways the header and the rows scroll by pixels together; the pinned
// columns stay.
TEST_F(Grids, PinnedColumnsStayWhileTheGridScrollsSideways) {
  FillNumbered(3);
  Press(WM_RBUTTONDOWN, CentreOf(Cell(board_->Header(), 0, 0)));
  ux::ControlNode* menu = ux::NodeOf(board_->ColumnMenu());
  ASSERT_NE(menu, nullptr);
  ux::NodeOf(menu->FindInScope("sys_grdcol_fix")->Control())->FireEvent(-600, {});
  board_->ColumnMenu()->HidePopup();
  ASSERT_EQ(board_->FixedCount(), 1);
  struct Where {
    IUXCtlTable* table;
    RECT pinned, scrolled;
  };
  // The places are noted before scrolling, for the header and for two rows. A row that missed the
  // sideways scroll would no longer line up with the header.
  std::vector<Where> before;
  for (IUXCtlTable* table : {board_->Header(), board_->RowTable(0), board_->RowTable(2)})
    before.push_back({table, Rect(Cell(table, 0, 0)), Rect(Cell(table, 0, 1))});
  // Positions are absolute: after 30 the move to 55 shifts the cells 55 from the start and not 85,
  // and 0 brings them back. Sideways GetScrollPos answers in pixels, while vertically it answers
  // in rows.
  for (LONG pos : {30, 55, 0}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(board_->OnUpdateScroll(1, pos), S_OK);
    LONG now = -1;
    board_->GetScrollPos(1, &now);
    EXPECT_EQ(now, pos);
    for (const Where& w : before) {
      EXPECT_EQ(Rect(Cell(w.table, 0, 0)).left, w.pinned.left);
      EXPECT_EQ(Rect(Cell(w.table, 0, 1)).left, w.scrolled.left - pos);
    }
  }
}

// The user's layout goes with the screen's state file when the screen
// closes and comes back when it opens again.
TEST_F(Grids, ALayoutChangedByTheUserComesBackWhenTheScreenOpensAgain) {
  const fs::path user = fs::path(platform::ModuleFolder()) / "user";
  // State left by an earlier run would be loaded by the new screen and spoil the widths, so the
  // folder is emptied first.
  fs::remove_all(user);
  ux::SetUserDirectory(user.string());
  // The screen of the fixture opened before the user folder was set: again.
  dialog_->EndDialogEx(IDCANCEL);
  dialog_->Release();
  dialog_ = nullptr;
  for (IUnknown* held : held_) held->Release();
  held_.clear();
  Open("scr\\grids.zsx");
  board_ = Grid("board");
  ASSERT_NE(board_, nullptr);
  const RECT pair = Rect(Cell(board_->Header(), 0, 0));
  const LONG y = (pair.top + pair.bottom) / 2;
  // The press is one pixel inside the border and the pointer moves 30 pixels, so the first column
  // goes from 100 to 130.
  Press(WM_MOUSEMOVE, POINT{pair.right - 1, y});
  Press(WM_LBUTTONDOWN, POINT{pair.right - 1, y});
  Press(WM_MOUSEMOVE, POINT{pair.right + 29, y});
  Press(WM_LBUTTONUP, POINT{pair.right + 29, y});
  Press(WM_RBUTTONDOWN, POINT{pair.left + 10, y});
  ux::ControlNode* menu = ux::NodeOf(board_->ColumnMenu());
  ASSERT_NE(menu, nullptr);
  auto* ask = dynamic_cast<CUXCtlCheck*>(menu->Children().at(4).node->Control());
  ask->put_Checked(VARIANT_FALSE);
  ask->FireEvent(-600, {});
  board_->ColumnMenu()->HidePopup();
  // Closed as the user closes it.
  HWND window = dialog_->HostWindow();
  // The references the test still holds on controls are released before the window goes. The
  // member is cleared as well, so that the closed dialog is not released a second time, while the
  // local pointer keeps it alive until DestroyWindow has returned.
  for (IUnknown* held : held_) held->Release();
  held_.clear();
  CUXWndDialog* closing = dialog_;
  dialog_ = nullptr;
  DestroyWindow(window);
  closing->Release();
  // The state file repeats the screen's path below the user folder, with its own extension.
  EXPECT_TRUE(fs::exists(user / "scr" / "grids.ssv"));
  Open("scr\\grids.zsx");
  CUXCtlGrid* again = Grid("board");
  ASSERT_NE(again, nullptr);
  LONG width = 0;
  again->Header()->GetColumnWidth(0, &width);
  EXPECT_EQ(width, 130);
  again->RowTable(0)->GetColumnWidth(0, &width);
  EXPECT_EQ(width, 130) << "the rows take the header's widths";
  EXPECT_EQ(Cell(again->Header(), 0, 2)->IsState(NST_VISIBLE), S_FALSE);
  EXPECT_EQ(Cell(again->RowTable(0), 0, 2)->IsState(NST_VISIBLE), S_FALSE);
  ASSERT_EQ(again->Columns().size(), 3u);
  EXPECT_EQ(again->Columns()[2].visible, 0);
  ux::SetUserDirectory("");
  fs::remove_all(user);
}

// ------------------------------------------------------------- picture ----

TEST_F(Lists, ThePictureOfTheLists) {
  Open("scr\\picture.zsx");
  CUXCtlTable* strip = Table("strip");
  ASSERT_NE(strip, nullptr);
  // The strip scrolled 40 pixels under its pinned first column.
  strip->Site()->SetScrollOffset(40, 0);
  // The same three steps as in the test of pinned columns: set the offset, lay out, pin again.
  // Pinned before the layout, the first column would be placed from the table's old edge.
  strip->Container()->ContainerSide()->OnChangeRect(nullptr);
  strip->RestoreFixedColumn(1, 40, VARIANT_FALSE);
  // The grid: rates sorted by pair, two rows selected, scrolled sideways
  // under its pinned first column, its column menu open.
  auto* quotes = dynamic_cast<CUXDataRecordset*>(Find("quotes"));
  auto* board = dynamic_cast<CUXCtlGrid*>(Find("board"));
  ASSERT_NE(quotes, nullptr);
  ASSERT_NE(board, nullptr);
  const char* rates[][4] = {{"USD/JPY", "151.234", "151.238", "+0.12"}, {"EUR/JPY", "163.410", "163.418", "-0.05"},
                            {"GBP/JPY", "190.022", "190.035", "+0.31"}, {"AUD/JPY", "99.870", "99.881", "+0.02"},
                            {"EUR/USD", "1.0805", "1.0806", "-0.0012"}, {"CHF/JPY", "171.540", "171.562", "+0.08"},
                            {"NZD/JPY", "91.330", "91.346", "-0.11"},   {"CAD/JPY", "110.905", "110.921", "+0.04"},
                            {"ZAR/JPY", "8.112", "8.131", "+0.01"}};
  for (const auto& rate : rates) {
    // Each record is four fields of 8 bytes, as the screen declares them. The longest texts have 7
    // characters, which leaves room for the closing zero.
    uxtest::Bytes record;
    for (const char* field : rate) record.Text(field, 8);
    quotes->AddRecord(record.data(), record.size());
  }
  IUXControl* pairHead = Cell(board->Header(), 0, 0);
  ASSERT_NE(pairHead, nullptr);
  QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((Rect(pairHead).left + Rect(pairHead).right) / 2, (Rect(pairHead).top + Rect(pairHead).bottom) / 2));
  EXPECT_EQ(pairHead->IsState(NST_SORTASC), S_OK);
  // With multiple selection both rows stay selected. Position 0 is the header, so these are the
  // second and the fourth record in the sorted order.
  board->SetSelectPos(2);
  board->SetSelectPos(4);
  board->OnUpdateScroll(1, 30);
  const RECT bidHead = Rect(Cell(board->Header(), 0, 1));
  // The menu opens at the pointer.
  POINT pointer{(bidHead.left + bidHead.right) / 2, (bidHead.top + bidHead.bottom) / 2};
  SendMessage(dialog_->HostWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(pointer.x, pointer.y));
  ClientToScreen(dialog_->HostWindow(), &pointer);
  // The menu opens where the system's pointer is, and sending a message does not move that
  // pointer. It is set in screen coordinates, while the message below needs window coordinates,
  // which is why the centre is worked out again there.
  SetCursorPos(pointer.x, pointer.y);
  SendMessage(dialog_->HostWindow(), WM_RBUTTONDOWN, MK_RBUTTON,
              MAKELPARAM((bidHead.left + bidHead.right) / 2, (bidHead.top + bidHead.bottom) / 2));
  ASSERT_NE(board->ColumnMenu(), nullptr);
  HWND menuWindow = ux::NodeOf(board->ColumnMenu())->OwnWindow();
  ASSERT_NE(menuWindow, nullptr);
  // This grab holds the screen's own widget only. The menu is painted into the picture afterwards,
  // at its place on the screen less the origin of the dialog's window.
  QImage picture = Widget()->grab().toImage();
  {
    // The menu is a window of its own above the screen: drawn where it lies.
    RECT menuAt{};
    GetWindowRect(menuWindow, &menuAt);
    POINT origin{0, 0};
    ClientToScreen(dialog_->HostWindow(), &origin);
    EXPECT_LT(menuAt.left - origin.x, picture.width()) << "the menu lies over the screen";
    QPainter painter(&picture);
    painter.drawImage(QPoint(menuAt.left - origin.x, menuAt.top - origin.y),
                      CWnd::FromHandle(menuWindow)->GetWidget()->grab().toImage());
  }
  // The menu's items reach across it.
  for (const auto& item : ux::NodeOf(board->ColumnMenu())->Children()) {
    const RECT r = Rect(item.node->Control());
    EXPECT_GT(r.right - r.left, 100) << item.name;
  }
  board->ColumnMenu()->HidePopup();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_grid.png");
  IUXControl* pinned = Cell(strip, 0, 0);
  ASSERT_NE(pinned, nullptr);
  const RECT r = Rect(pinned);
  int ink = 0;
  // Counts dark pixels inside the cell, leaving out two pixels at each edge so that its lines are
  // not taken for text. If scrolled cells were drawn over the pinned one, its text would be
  // covered.
  for (int x = r.left + 2; x < r.right - 2; ++x)
    for (int y = r.top + 2; y < r.bottom - 2; ++y) ink += QColor(picture.pixel(x, y)).lightness() < 100;
  EXPECT_GT(ink, 10) << "the pinned cell's text is drawn over the scrolled ones";
}

}  // namespace
