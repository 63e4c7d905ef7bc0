// Columns and rows moved by dragging their headers, in the grid and in the
// page's rows together, and a symbol dropped from another page onto a row.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <cstring>

#include "BoardFixture.h"
#include "platform/resource.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

namespace ax = platform::activex;

enum : int { kYClose = 9, kClose = 10, kOpen = 11, kHigh = 12, kLow = 13 };

class Drag : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    if (!page) return;
    Reset();
  }
  // Six columns: the symbol column, then five fields; values marked by
  // column in the first row.
  void Reset() {
    SetColumns(page, {kYClose, kClose, kOpen, kHigh, kLow});
    original.clear();
    for (const QuoteCellInfo& cell : page->rows[0].cells) original.push_back(cell.key.str());
    for (LONG c = 2; c <= 6; ++c) page->PutText(c, 1, CString(std::to_string(c).c_str()));
  }
  // The columns as they are now, by their original numbers, from the model
  // and from the grid's header row; the marks of row 1.
  std::vector<int> ModelOrder() const {
    std::vector<int> order;
    for (const QuoteCellInfo& cell : page->rows[0].cells)
      order.push_back(int(std::find(original.begin(), original.end(), cell.key.str()) - original.begin()) + 1);
    return order;
  }
  std::vector<int> GridOrder() const {
    std::vector<int> order;
    for (LONG c = 1; c <= page->grid.GetMaxCols(); ++c)
      order.push_back(
          int(std::find(original.begin(), original.end(), page->CellText(c, -1000).str()) - original.begin()) + 1);
    return order;
  }
  std::vector<std::string> Marks() const {
    std::vector<std::string> marks;
    for (LONG c = 2; c <= page->grid.GetMaxCols(); ++c) marks.push_back(page->grid.Grid()->CellValue(c, 1));
    return marks;
  }
  std::vector<std::string> Codes(CQuoteDlg* p, size_t n) const {
    std::vector<std::string> codes;
    for (size_t i = 0; i < n && i < p->rows.size(); ++i) codes.push_back(p->rows[i].symbol.str());
    return codes;
  }
  std::vector<std::string> GridCodes(size_t n) const {
    std::vector<std::string> codes;
    for (size_t i = 1; i <= n; ++i) codes.push_back(page->CellText(1, LONG(i)).str());
    return codes;
  }
  // The centre of a header cell (row -1000 for a column header, column 0
  // for a row header) in the grid's coordinates.
  CPoint Header(LONG col, LONG row) const {
    LONG x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(page->grid.Grid()->GetCellRect(col, row, &x, &y, &width, &height)) << col << "," << row;
    return CPoint(x + width / 2, y + height / 2);
  }
  void Mouse(LONG id, LONG button, CPoint at) {
    ax::GridEvent e;
    e.id = id;
    e.button = button;
    e.x = at.x;
    e.y = at.y;
    page->grid.Grid()->Fire(e);
  }
  // Press on one header, leave the block over another, release on a third.
  void DragHeader(CPoint press, CPoint over, CPoint release) {
    Mouse(ax::kEvMouseDown, 1, press);
    Mouse(ax::kEvMouseMove, 1, over);
    Mouse(ax::kEvMouseUp, 1, release);
    quotetest::Pump();
  }
  std::vector<std::string> original;
};

TEST_F(Drag, ColumnMovesKeepTheModelAndTheGridTogether) {
  const struct {
    int from, to, count;
    int result;
    std::vector<int> order;
  } cases[] = {
      {3, 1, 1, 0, {1, 2, 3, 4, 5, 6}},  // onto the symbol column: nothing
      {3, 3, 1, 0, {1, 2, 3, 4, 5, 6}},
      {3, 6, 1, 1, {1, 2, 4, 5, 3, 6}},  // ends just before column 6
      {5, 2, 1, 1, {1, 5, 2, 3, 4, 6}},
      {2, 5, 2, 1, {1, 4, 2, 3, 5, 6}},
      {5, 3, 2, 1, {1, 2, 5, 6, 3, 4}},
  };
  for (const auto& c : cases) {
    Reset();
    EXPECT_EQ(page->MoveColumns(c.from, c.to, c.count), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(ModelOrder(), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(GridOrder(), c.order) << c.from << "->" << c.to;
    std::vector<std::string> marks;
    for (size_t i = 1; i < c.order.size(); ++i) marks.push_back(std::to_string(c.order[i]));
    EXPECT_EQ(Marks(), marks) << "the cells move with their columns";
    for (const QuoteRowInfo& row : page->rows)
      for (size_t i = 0; i < row.cells.size(); ++i) ASSERT_EQ(row.cells[i].columnNo, int(i) + 1);
  }
}

TEST_F(Drag, RowMovesKeepTheModelAndTheGridTogether) {
  const struct {
    int from, to, count;
    int result;
    std::vector<std::string> codes;
  } cases[] = {
      {2, 6, 2, 1, {"USDJPY", "Majors", "", "EURJPY", "NK50F", ""}},
      {3, 1, 1, 1, {"NK50F", "USDJPY", "EURJPY", "Majors", "", ""}},
      {4, 2, 1, 1, {"USDJPY", "Majors", "EURJPY", "NK50F", "", ""}},
      {2, 2, 1, 0, {"USDJPY", "EURJPY", "NK50F", "Majors", "", ""}},
  };
  for (const auto& c : cases) {
    SetSymbols(page, {"USDJPY", "EURJPY", "NK50F", "", "", ""});
    page->EnterPastedSymbol(4, "Majors");
    ASSERT_NE(page->rows[3].invalidSymbol, 0) << "a text row";
    const size_t count = page->rows.size();
    EXPECT_EQ(page->MoveRows(c.from, c.to, c.count), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(Codes(page, 6), c.codes) << c.from << "->" << c.to;
    std::vector<std::string> shown = c.codes;
    for (std::string& code : shown) code = CQuoteDlg::DisplayCode(code.c_str()).str();
    EXPECT_EQ(GridCodes(6), shown) << c.from << "->" << c.to;
    EXPECT_EQ(page->rows.size(), count);
    EXPECT_EQ(page->grid.GetMaxRows(), LONG(count));
    const LONG text = LONG(std::find(c.codes.begin(), c.codes.end(), "Majors") - c.codes.begin()) + 1;
    EXPECT_EQ(page->grid.Grid()->GetCellSpan(1, text, nullptr, nullptr, nullptr, nullptr), 1)
        << "the text row keeps its span";
    page->EnterPastedSymbol(text, "");
  }
}

TEST_F(Drag, AColumnHeaderDragMovesTheSelectedColumns) {
  page->grid.SetSelection(3, -1, 3, -1);
  DragHeader(Header(3, -1000), Header(4, -1000), Header(6, -1000));
  EXPECT_EQ(ModelOrder(), (std::vector<int>{1, 2, 4, 5, 3, 6}));
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(page->grid.Grid()->GetSelection(0, &c1, &r1, &c2, &r2));
  EXPECT_EQ((std::vector<LONG>{c1, r1, c2, r2}), (std::vector<LONG>{5, -1, 5, -1})) << "selected at its new place";
  EXPECT_EQ(page->dragMode, -1);
  EXPECT_EQ(page->dragging, 0);

  // Onto the symbol column's header: nothing moves.
  Reset();
  page->grid.SetSelection(3, -1, 4, -1);
  DragHeader(Header(3, -1000), Header(2, -1000), Header(1, -1000));
  EXPECT_EQ(ModelOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Released over its own start: nothing moves.
  page->grid.SetSelection(3, -1, 3, -1);
  DragHeader(Header(3, -1000), Header(5, -1000), Header(3, -1000));
  EXPECT_EQ(ModelOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // A press that never left the block moves nothing either.
  page->grid.SetSelection(3, -1, 3, -1);
  Mouse(ax::kEvMouseDown, 1, Header(3, -1000));
  Mouse(ax::kEvMouseUp, 1, Header(6, -1000));
  EXPECT_EQ(ModelOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // A press outside the selection or on a cell arms nothing.
  page->grid.SetSelection(3, -1, 3, -1);
  Mouse(ax::kEvMouseDown, 1, Header(5, -1000));
  EXPECT_EQ(page->dragMode, -1);
  Mouse(ax::kEvMouseDown, 1, Header(3, 2));
  EXPECT_EQ(page->dragMode, -1);
  // Columns starting at the symbol column are no drag.
  page->grid.SetSelection(1, -1, 2, -1);
  Mouse(ax::kEvMouseDown, 1, Header(2, -1000));
  EXPECT_EQ(page->dragMode, -1);
}

TEST_F(Drag, ARowHeaderDragMovesTheSelectedRows) {
  SetSymbols(page, {"USDJPY", "EURJPY", "NK50F"});
  page->grid.SetSelection(-1, 2, -1, 3);
  DragHeader(Header(0, 2), Header(0, 5), Header(0, 6));
  EXPECT_EQ(Codes(page, 5), (std::vector<std::string>{"USDJPY", "", "", "EURJPY", "NK50F"}));
  LONG c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  ASSERT_TRUE(page->grid.Grid()->GetSelection(0, &c1, &r1, &c2, &r2));
  EXPECT_EQ((std::vector<LONG>{c1, r1, c2, r2}), (std::vector<LONG>{-1, 4, -1, 5}));
}

// While a header drag is armed the grid shows the library's drag cursor,
// icon 2037 for columns and 2038 for rows, over its cells and headers; the
// button's release gives the default cursor back.
TEST_F(Drag, AnArmedHeaderDragShowsItsCursor) {
  SetSymbols(page, {"USDJPY", "EURJPY", "NK50F"});
  auto* view = static_cast<QTableView*>(page->grid.Grid()->View());
  ASSERT_NE(view, nullptr);
  const std::vector<QWidget*> areas = {view->viewport(), view->horizontalHeader()->viewport(),
                                       view->verticalHeader()->viewport()};
  auto shown = [&](QWidget* w) { return w->cursor(); };
  const struct {
    const char* what;
    LONG c1, r1, c2, r2;
    CPoint press, over, release;
    bool withButton;  // the release comes as a button up (else as a move without the button)
    int icon;
  } cases[] = {
      {"columns", 3, -1, 3, -1, Header(3, -1000), Header(5, -1000), Header(5, -1000), true, kQuoteColumnDragIcon},
      {"rows", -1, 2, -1, 3, Header(0, 2), Header(0, 5), Header(0, 5), true, kQuoteRowDragIcon},
      {"released outside", 3, -1, 3, -1, Header(3, -1000), Header(5, -1000), Header(5, -1000), false,
       kQuoteColumnDragIcon},
  };
  for (const auto& c : cases) {
    Reset();
    const platform::ResourceBytes bytes = platform::FindResource("QTQuote", "ICON", c.icon);
    QImage icon;
    ASSERT_TRUE(icon.loadFromData(bytes.data, int(bytes.size))) << c.icon;
    EXPECT_EQ(icon.size(), QSize(32, 32));
    QDir().mkpath(QN_BIN_DIR "/../quote_png");
    icon.save(QString(QN_BIN_DIR "/../quote_png/drag_cursor_%1.png").arg(c.icon));
    page->grid.SetSelection(c.c1, c.r1, c.c2, c.r2);
    Mouse(ax::kEvMouseDown, 1, c.press);
    ASSERT_NE(page->dragMode, -1) << c.what;
    EXPECT_EQ(page->grid.Grid()->GetCursorStyle(), ax::kCursorStyleUserDefined) << c.what;
    for (QWidget* w : areas) {
      const QCursor cursor = shown(w);
      ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << c.what;
      EXPECT_EQ(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), icon.convertToFormat(QImage::Format_ARGB32))
          << c.what;
      EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16)) << c.what;
    }
    EXPECT_FALSE(page->grid.Grid()->IsArrowCursorAt(c.press.x, c.press.y));
    Mouse(ax::kEvMouseMove, 1, c.over);
    EXPECT_EQ(shown(view->viewport()).shape(), Qt::BitmapCursor) << c.what << ": kept while dragging";
    if (c.withButton)
      Mouse(ax::kEvMouseUp, 1, c.release);
    else
      Mouse(ax::kEvMouseMove, 0, c.release);
    quotetest::Pump();
    EXPECT_EQ(page->grid.Grid()->GetCursorStyle(), ax::kCursorStyleDefault) << c.what;
    for (QWidget* w : areas) EXPECT_EQ(shown(w).shape(), Qt::ArrowCursor) << c.what;
    page->ResetDrag();
  }
}

// A press where the header shows its resize cursor (a section's edge) is
// the header's resizing, not a drag.
TEST_F(Drag, APressOnAResizeEdgeArmsNoDrag) {
  auto* g = page->grid.Grid();
  QWidget* host = g->View()->parentWidget();
  LONG x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(g->GetCellRect(3, -1000, &x, &y, &width, &height));
  const struct {
    const char* what;
    QPoint at;
    bool armed;
  } cases[] = {
      {"the section's middle", QPoint(x + width / 2, y + height / 2), true},
      {"the section's right edge", QPoint(x + width - 1, y + height / 2), false},
  };
  for (const auto& c : cases) {
    QWidget* under = host->childAt(c.at);
    ASSERT_NE(under, nullptr) << c.what;
    // The pointer comes to the point first, as a user's does.
    QMouseEvent hover(QEvent::MouseMove, QPointF(under->mapFrom(host, c.at)), QPointF(host->mapToGlobal(c.at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &hover);
    EXPECT_EQ(g->IsArrowCursorAt(c.at.x(), c.at.y()) != 0, c.armed) << c.what;
    page->grid.SetSelection(3, -1, 3, -1);
    Mouse(ax::kEvMouseDown, 1, CPoint(c.at.x(), c.at.y()));
    EXPECT_EQ(page->dragMode != -1, c.armed) << c.what;
    EXPECT_EQ(g->GetCursorStyle(), c.armed ? ax::kCursorStyleUserDefined : ax::kCursorStyleDefault) << c.what;
    Mouse(ax::kEvMouseUp, 1, CPoint(c.at.x(), c.at.y()));
    page->ResetDrag();
  }
}

// A symbol dragged from one page is entered into the row it is dropped on
// in another; the same page, a point off the rows and a foreign block are
// refused.
TEST_F(Drag, ASymbolDroppedFromAnotherPageIsEntered) {
  SetSymbols(page, {"USDJPY"});
  board->AddNewPage();
  quotetest::Pump();
  CQuoteDlg* other = board->pages.at(1);
  CString text("EURJPY|");
  QuoteDragBlock block{other, &text};
  auto data = [&](const QuoteDragBlock& b) {
    COleDataObject object;
    HGLOBAL global = GlobalAlloc(GHND, sizeof b);
    std::memcpy(GlobalLock(global), &b, sizeof b);
    GlobalUnlock(global);
    object.SetGlobalData(g_cfKeyData, global);
    return object;
  };
  const CPoint row4 = Header(2, 4), row1 = Header(2, 1), header = Header(2, -1000);
  COleDataObject fromOther = data(block), fromSelf = data(QuoteDragBlock{page, &text});
  EXPECT_EQ(platform::mfc::DragOverWindow(page->m_hWnd, &fromOther, 0, header, true), DROPEFFECT_NONE);
  EXPECT_EQ(platform::mfc::DragOverWindow(page->m_hWnd, &fromSelf, 0, row4, true), DROPEFFECT_NONE);
  EXPECT_TRUE(page->rows[3].symbol.IsEmpty());
  EXPECT_EQ(platform::mfc::DragOverWindow(page->m_hWnd, &fromOther, 0, row4, true), DROPEFFECT_COPY);
  quotetest::Pump();
  EXPECT_EQ(page->rows[3].symbol.str(), "EURJPY") << "entered as if typed";
  EXPECT_EQ(page->CellText(1, 4).str(), "EURJPY");
  EXPECT_EQ(platform::mfc::DragOverWindow(page->m_hWnd, &fromOther, 0, row1, true), DROPEFFECT_COPY);
  quotetest::Pump();
  EXPECT_EQ(page->rows[0].symbol.str(), "EURJPY");
}

// A press on a selected symbol cell drags the symbol out; dropped on a row
// of another page it is entered there, on its own page it is refused.
TEST_F(Drag, ASymbolDraggedOutLandsOnAnotherPage) {
  SetSymbols(page, {"USDJPY"});
  board->AddNewPage();
  quotetest::Pump();
  CQuoteDlg* other = board->pages.at(1);
  CQuoteDlg* source = page;
  LONG x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(other->grid.Grid()->GetCellRect(2, 4, &x, &y, &width, &height));
  const CPoint otherRow4(x + width / 2, y + height / 2);
  std::vector<DROPEFFECT> effects;
  auto previousDrag = platform::mfc::SetDragHook([&] {
    effects.push_back(platform::mfc::DragMoveTo(source->m_hWnd, Header(2, 3)));
    effects.push_back(platform::mfc::DragMoveTo(other->m_hWnd, otherRow4));
    effects.push_back(platform::mfc::DragDropHere());
  });
  page->grid.SetSelection(1, 1, 1, 1);
  Mouse(ax::kEvMouseDown, 1, Header(1, 1));
  quotetest::Pump();
  platform::mfc::SetDragHook(previousDrag);
  EXPECT_EQ(page->dragSymbolRow, 1);
  EXPECT_EQ(effects, (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_COPY}))
      << "refused over its own page, taken by the other";
  EXPECT_EQ(other->rows.at(3).symbol.str(), "USDJPY");
  EXPECT_EQ(page->rows.at(0).symbol.str(), "USDJPY") << "the source keeps its row";
}

}  // namespace
