// The list controls on screens opened offscreen: the table's layout
// (shares, fixed sizes, spans, hidden rows and columns, moved and pinned
// columns), its positions by sub-name and by point, its presses; the tab
// control's pages, strip, insertion, deletion, limit and selection events;
// the engine's column-resize cursor. The picture of the lists goes to
// screens/zb_eng_grid.png.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CtlTab.h"
#include "CtlTable.h"
#include "EngineFixture.h"
#include "EngineHelpers.h"
#include "EngineResources.h"
#include "WndDialog.h"
#include "platform/loader.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/wnd.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_utl/ComStr.h"

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();

constexpr const char* kTables = R"screen(<dialog width="420" height="200">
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

constexpr const char* kTabs = R"screen(<dialog width="320" height="170">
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
constexpr const char* kPicture = R"screen(<dialog width="420" height="210">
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

class ListFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<uxtest::ProgramFolder>("lists");
    const fs::path root = folder_->Root();
    fs::copy(QN_FX_HOME, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", root / "libfxtesthandlers.so");
    folder_->Write("scr/tables.zsx", platform::Utf8ToSjis(kTables));
    folder_->Write("scr/tabs.zsx", platform::Utf8ToSjis(kTabs));
    folder_->Write("scr/picture.zsx", platform::Utf8ToSjis(kPicture));
    folder_->Write("scr/newtab.zsx", "<cell name=\"fresh\" left=\"2\" top=\"2\" width=\"40\" height=\"20\" text=\"fresh\"/>");
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<uxtest::ProgramFolder> folder_;
};
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new ListFolder);

RECT Rect(IUXControl* control) {
  RECT r{};
  if (control) control->GetCtrlRect(&r);
  return r;
}

std::string Text(IUXControl* control) {
  BSTR text = nullptr;
  control->get_Text(&text);
  std::string out = SjisFromBSTR(text);
  SysFreeString(text);
  return out;
}

class Lists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
    handlers_ = platform::LoadModule("fxtesthandlers.dll");
    ASSERT_NE(handlers_, nullptr) << platform::LastLoadError();
    Reset();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
    ux::BindTraceFunction(&uxtest::CaptureLog);
    uxtest::Lines().clear();
  }
  void TearDown() override {
    for (IUnknown* held : held_) held->Release();
    if (dialog_) {
      dialog_->EndDialogEx(IDCANCEL);
      dialog_->Release();
    }
    ux::BindTraceFunction(nullptr);
    platform::SetMessageBoxHook(nullptr);
    if (frames_) frames_->Release();
  }

  void Open(const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXWndDialog* dialog = nullptr;
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    if (object) object->Release();
    dialog_ = static_cast<CUXWndDialog*>(dialog);
    ASSERT_NE(dialog_, nullptr) << file;
  }
  // The control of that name ("name" or "name[sub]") in the dialog; the
  // fixture keeps the reference.
  IUXControl* Find(const char* name) {
    BSTR text = SysAllocStringSjis(name);
    IUnknown* found = nullptr;
    dialog_->GetCtrl(text, &found);
    SysFreeString(text);
    IUXControl* control = nullptr;
    if (found) found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    if (found) found->Release();
    if (control) held_.push_back(control);
    return control;
  }
  CUXCtlTable* Table(const char* name) { return dynamic_cast<CUXCtlTable*>(Find(name)); }
  CUXCtlTab* Tab(const char* name) { return dynamic_cast<CUXCtlTab*>(Find(name)); }
  IUXControl* Cell(IUXCtlTable* table, LONG row, LONG col) {
    IUnknown* cell = nullptr;
    if (table->GetCell(row, col, &cell) != S_OK || !cell) return nullptr;
    IUXControl* control = nullptr;
    cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    cell->Release();
    if (control) held_.push_back(control);
    return control;
  }
  // Widths (or heights) of a row's (or column's) cells, left to right.
  std::vector<LONG> Widths(IUXCtlTable* table, LONG row, LONG cols) {
    std::vector<LONG> widths;
    for (LONG c = 0; c < cols; ++c) {
      const RECT r = Rect(Cell(table, row, c));
      widths.push_back(r.right - r.left);
    }
    return widths;
  }
  QWidget* Widget() { return CWnd::FromHandle(dialog_->HostWindow())->GetWidget(); }
  template <class F>
  F Handler(const char* name) {
    return reinterpret_cast<F>(platform::FindExport(handlers_, name));
  }
  std::string Calls() { return Handler<const char* (*)()>("FxTestHandlerCalls")(); }
  void Reset() { Handler<void (*)()>("FxTestHandlerReset")(); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  IUXMngFrame* frames_ = nullptr;
  platform::ModuleHandle handlers_ = nullptr;
  CUXWndDialog* dialog_ = nullptr;
  std::vector<IUnknown*> held_;
  std::vector<std::string> boxes_;
};

// ---------------------------------------------------------------- table ----

TEST_F(Lists, TableRowsAndColumnsShareTheRestEquallyTheFirstTakingTheRemainder) {
  Open("scr\\tables.zsx");
  CUXCtlTable* table = Table("plain");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Widths(table, 0, 3), (std::vector<LONG>{34, 33, 33}));
  LONG heights[3] = {};
  for (LONG r = 0; r < 3; ++r) EXPECT_EQ(table->GetRowHeight(r, &heights[r]), S_OK);
  EXPECT_EQ(std::vector<LONG>(heights, heights + 3), (std::vector<LONG>{11, 10, 10}));
  EXPECT_EQ(Rect(Cell(table, 2, 1)).left, 10 + 34);
  EXPECT_EQ(Rect(Cell(table, 2, 1)).top, 10 + 21);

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
  table->ColumnHide(1, VARIANT_TRUE);
  EXPECT_EQ(Cell(table, 1, 1)->IsState(NST_VISIBLE), S_FALSE) << "a hidden column's cells are hidden";
  EXPECT_EQ(Rect(Cell(table, 0, 2)).left, 10 + 40) << "and take no space";
  LONG width = -1;
  EXPECT_EQ(table->GetColumnWidth(1, &width), S_OK);
  EXPECT_EQ(width, 80) << "a fixed column answers its fixed width";
  const struct {
    LONG col;
    LONG* out;
  } badWidths[] = {{-1, &width}, {3, &width}, {0, nullptr}};
  for (const auto& b : badWidths) EXPECT_EQ(table->GetColumnWidth(b.col, b.out), S_FALSE) << b.col;
  EXPECT_EQ(table->ColumnWidth(3, 10), S_FALSE);
  EXPECT_EQ(table->RowHeight(-1, 10), S_FALSE);
  EXPECT_EQ(table->RowHide(7, VARIANT_TRUE), S_OK) << "out of range does nothing";

  // Attributes loaded into a built table do not rebuild it or make its
  // counts disagree with its positions.
  char row[] = "row", nine[] = "9";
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
  table->ColumnWidth(0, 50);
  EXPECT_EQ(Rect(table).right - Rect(table).left, 116) << "34 wide before, 16 more";
  EXPECT_EQ(Widths(table, 0, 3), (std::vector<LONG>{50, 33, 33}));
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
  for (auto [r, c] : {std::pair{1, 2}, {2, 1}, {2, 2}})
    EXPECT_EQ(Cell(table, r, c), block) << r << "," << c << " shows the span head's control";
  EXPECT_EQ(Rect(block).left, 130 + 30);
  EXPECT_EQ(Rect(block).right, 130 + 90) << "the span covers both columns";
  EXPECT_EQ(Rect(block).bottom, 10 + 90) << "and both rows";
  using T = CUXCtlTable;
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
    IUXControl* cell = Cell(table, r, c);
    if (!cell) continue;
    EXPECT_NE(Text(cell), "no comma");
    EXPECT_NE(Text(cell), "no row");
  }
  EXPECT_EQ(Cell(table, 0, 2), nullptr) << "the failed change leaves the position without control";
  bool logged = false;
  for (const std::string& line : uxtest::Lines()) logged = logged || line == "3 control change fail. (nosuch)";
  EXPECT_TRUE(logged) << ::testing::PrintToString(uxtest::Lines());
  IUXControl* button = Cell(Table("rows"), 0, 2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->QueryInterface(IID_IUXCtlButton, reinterpret_cast<void**>(&held_.emplace_back())), S_OK);
  EXPECT_EQ(Text(button), "btn") << "the item's attributes reach the new control";
  CUXCtlTable* odd = Table("odd");
  LONG width = -1;
  odd->GetColumnWidth(1, &width);
  EXPECT_EQ(width, 0) << "a width that is no number fixes the column at 0";
  EXPECT_EQ(odd->Position(0, 1)->nFlags & 0x66, 0) << "spans of 0 or no number set none";
  EXPECT_EQ(Widths(odd, 0, 2), (std::vector<LONG>{90, 0}));

  // Sub-names: "table[row,col]" and the item's own name.
  const struct {
    const char* name;
    IUXControl* expected;
  } names[] = {{"spans[1,1]", block}, {"spans[ 2 , 2 ]", block}, {"corner", Cell(table, 0, 0)},
               {"spans[1]", nullptr}, {"spans[9,9]", nullptr},   {"spans[1,1", nullptr}};
  for (const auto& n : names) EXPECT_EQ(Find(n.name), n.expected) << n.name;

  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(table->GetCell(3, 0, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(table->GetCell(0, 0, nullptr), E_POINTER);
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
    Reset();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, p.at);
    LONG row = 9, col = 9;
    table->GetSelectPos(&row, &col);
    EXPECT_EQ(row, p.row) << p.what;
    EXPECT_EQ(col, p.col) << p.what;
    EXPECT_EQ(Count(Calls(), "OnMouse("), 2) << p.what << ": one down and one up: " << Calls();
    EXPECT_NE(Calls().find(",1,0," + std::to_string(p.at.x()) + "," + std::to_string(p.at.y()) + ");"),
              std::string::npos)
        << Calls();
  }
  // Space no cell covers: the table itself takes the press, once.
  table->ColumnWidth(0, 10);
  table->ColumnWidth(1, 10);
  table->ColumnWidth(2, 10);
  Reset();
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
  auto order = [&] {
    std::vector<int> now;
    for (LONG c = 0; c < 3; ++c) {
      IUXControl* cell = Cell(table, 1, c);
      now.push_back(static_cast<int>(std::find(original.begin(), original.end(), cell) - original.begin()));
    }
    return now;
  };
  const struct {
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
    for (int32_t i : indexes) list.push_back(st_grid_column{0, 0, i, 1, {0, 0, 0}});
    return list;
  };
  const std::vector<st_grid_column> rotate = columns({2, 0, 1});
  EXPECT_EQ(table->SetColumnsInfo(3, rotate.data()), S_OK);
  EXPECT_EQ(order(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(table->ResetColumnsInfo(3, rotate.data()), S_OK);
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2})) << "the reset undoes the order";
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
  EXPECT_EQ(table->RestoreFixedColumn(0, 0, VARIANT_FALSE), S_FALSE);
  EXPECT_EQ(table->RestoreFixedColumn(4, 0, VARIANT_FALSE), S_FALSE);
  EXPECT_EQ(table->RestoreFixedColumn(1, 50, VARIANT_FALSE), S_OK);
  EXPECT_EQ(table->FixedExtent(), 10 + 50 + 40);

  // The host scrolls the table 50 pixels left and pins again, as a list
  // does on a sideways scroll.
  table->Site()->SetScrollOffset(50, 0);
  table->Container()->ContainerSide()->OnChangeRect(nullptr);
  ASSERT_EQ(Rect(table).left, 10 - 50);
  table->RestoreFixedColumn(1, 50, VARIANT_FALSE);
  EXPECT_EQ(table->FixedExtent(), 10 + 40) << "the pinned edge in the window";
  EXPECT_EQ(Rect(Cell(table, 0, 0)).left, 10) << "the pinned column keeps its place";
  EXPECT_EQ(Rect(Cell(table, 0, 2)).left, 10 - 50 + 80) << "the others scroll";
  auto clip = [&](LONG col) {
    RECT pos{}, clipped{};
    auto* site = dynamic_cast<IOleInPlaceSite*>(table->Position(0, col)->pSite);
    if (site) site->GetWindowContext(nullptr, nullptr, &pos, &clipped, nullptr);
    return clipped;
  };
  EXPECT_EQ(clip(2).left, 50) << "a scrolled column is cut at the pinned edge";
  EXPECT_EQ(clip(0).left, Rect(table).left) << "the pinned one is not";
  EXPECT_EQ(table->RestoreFixedColumn(0, 0, VARIANT_TRUE), S_OK);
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
  const std::string self = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(tab)));
  EXPECT_NE(Calls().find("OnKey(" + self + ",-1,0);"), std::string::npos) << Calls();
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(tab->PageOf(i)->IsState(NST_VISIBLE), i == 0 ? S_OK : S_FALSE) << i;
    EXPECT_EQ(tab->ButtonOf(i)->IsState(NST_MUSDOWN), i == 0 ? S_OK : S_FALSE) << i;
  }
  LONG height = 0;
  tab->get_ButtonHeight(&height);
  EXPECT_EQ(height, 22) << "TabBtnHeight";
  EXPECT_EQ(Rect(tab->PageOf(0)).top, 10 + 22) << "pages start below the strip";
  EXPECT_EQ(Rect(tab->PageOf(0)).right, 10 + 300) << "and stretch to the inner edges";
  IUXControl* rates = Find("rates");
  ASSERT_NE(rates, nullptr) << "an item's children fill its page";
  IUXControl* first = nullptr;
  ASSERT_EQ(tab->GetItem(0, &first), S_OK);
  EXPECT_EQ(first, rates);
  first->Release();
  LONG found = -1;
  EXPECT_EQ(tab->FindItemID(Find("orders"), &found), S_OK);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(tab->FindItemID(tab, &found), S_FALSE);
  EXPECT_EQ(tab->GetItem(7, &first), S_FALSE);

  Reset();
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
  EXPECT_EQ(limited->AddItem(third, nullptr, &index), S_FALSE) << "limit 2";
  EXPECT_EQ(limited->ItemCount(), 2);
  SysFreeString(third);
}

TEST_F(Lists, TabsAreInsertedDeletedAndListed) {
  Open("scr\\tabs.zsx");
  CUXCtlTab* tab = Tab("tabs");
  ASSERT_NE(tab, nullptr);
  auto insert = [&](LONG at, const char* text) {
    BSTR wide = SysAllocStringSjis(text);
    LONG index = -9;
    EXPECT_EQ(tab->InsItem(at, wide, nullptr, &index), S_OK) << text;
    SysFreeString(wide);
    return index;
  };
  EXPECT_EQ(insert(-1, "front"), 0);
  EXPECT_EQ(insert(99, "back"), 4);
  EXPECT_EQ(insert(2, "middle"), 2);
  LONG selected = -1;
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 2) << "a tab added after loading is selected at once";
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
  const LONG narrow = tab->Item(1)->nWidth;
  EXPECT_EQ(tab->SetItemText(1, renamed), S_OK);
  EXPECT_GT(tab->Item(1)->nWidth, narrow);
  EXPECT_EQ(Text(tab->ButtonOf(1)), "Rates and more rates");
  EXPECT_EQ(tab->SetItemText(6, renamed), S_FALSE);
  SysFreeString(renamed);

  Reset();
  EXPECT_EQ(tab->DelItem(6), S_FALSE);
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
  const LONG one = limited->Item(0)->nWidth;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + one, 140));
  limited->get_Selected(&selected);
  EXPECT_EQ(selected, -1) << "the second button's first pixel column is not its hit area";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + one + 1, 140));
  limited->get_Selected(&selected);
  EXPECT_EQ(selected, 1);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + w0 + w1 / 2, 20));
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 1);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10 + w0 + w1 / 2, 60));
  tab->get_Selected(&selected);
  EXPECT_EQ(selected, 1) << "below the strip the page takes the press";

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
  EXPECT_EQ(cards->ButtonOf(0), nullptr) << "cards have no buttons";
  EXPECT_EQ(Rect(cards->PageOf(0)).top, 135) << "their pages begin at the top";
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(300, 137));
  cards->get_Selected(&selected);
  EXPECT_EQ(selected, 0) << "presses in the top area select nothing";
}

// -------------------------------------------------------------- cursor ----

TEST_F(Lists, TheColumnResizeCursorIsTheEnginesCursor207) {
  HCURSOR cursor = ux::EngineCursor(ux::kCursorColumnResize);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(CursorSize(cursor).cx, 32);
  EXPECT_EQ(CursorSize(cursor).cy, 32);
  EXPECT_EQ(CursorHotSpot(cursor).x, 16);
  EXPECT_EQ(CursorHotSpot(cursor).y, 14);
  EXPECT_EQ(ux::EngineCursor(208), nullptr);
}

// ------------------------------------------------------------- picture ----

TEST_F(Lists, ThePictureOfTheLists) {
  Open("scr\\picture.zsx");
  CUXCtlTable* strip = Table("strip");
  ASSERT_NE(strip, nullptr);
  // The strip scrolled 40 pixels under its pinned first column.
  strip->Site()->SetScrollOffset(40, 0);
  strip->Container()->ContainerSide()->OnChangeRect(nullptr);
  strip->RestoreFixedColumn(1, 40, VARIANT_FALSE);
  QImage picture = Widget()->grab().toImage();
  QDir().mkpath(QString(QN_BIN_DIR) + "/../screens");
  picture.save(QString(QN_BIN_DIR) + "/../screens/zb_eng_grid.png");
  IUXControl* pinned = Cell(strip, 0, 0);
  ASSERT_NE(pinned, nullptr);
  const RECT r = Rect(pinned);
  int ink = 0;
  for (int x = r.left + 2; x < r.right - 2; ++x)
    for (int y = r.top + 2; y < r.bottom - 2; ++y) ink += QColor(picture.pixel(x, y)).lightness() < 100;
  EXPECT_GT(ink, 10) << "the pinned cell's text is drawn over the scrolled ones";
}

}  // namespace
