// Text documents: pagination, word wrap, tables and their widths, the
// document's errors, and the printed pages.
#include <cmath>

#include "PrinterText.h"
#include "platform/mfc/commctrl.h"
#include "printer_fixture.h"

namespace printer_test {
namespace {

using QuorvNet::QNPrinter::CPrintData;
using QuorvNet::QNPrinter::CPrinterException;
using QuorvNet::QNPrinter::CPrinterText;
using QuorvNet::QNPrinter::CTextCell;
using QuorvNet::QNPrinter::CTextDocument;
using QuorvNet::QNPrinter::CTextTable;
using QuorvNet::QNPrinter::IElement;

// An element that is nothing but a line count. It ignores the device context and the layout data,
// which lets the pagination test pass a null context.
class Lines : public IElement {
 public:
  explicit Lines(int n) : n_(n) {}
  void Initialize(CDC*, CPrintData*) override {}
  void Output(int, int, CDC*, CPrintData*) override {}
  int GetNbLines() override { return n_; }

 private:
  int n_;
};

TEST(Pagination, PairsOfPageStarts) {
  using Pairs = std::vector<std::pair<int, int>>;
  // Each pair is an element and a line within it. All but the last mark where a page starts, and
  // the last marks the end of the document. For 30, 30 and 45 lines at 50 a page, page one takes
  // 30 + 20 and stops at {1, 20}; page two takes the other 10 and 40 more and stops at {2, 40}.
  struct Case {
    std::vector<int> lines;
    int perPage;
    Pairs pairs;
  } cases[] = {
      {{30, 30, 45}, 50, {{0, 0}, {1, 20}, {2, 40}, {2, 45}}},
      {std::vector<int>(51, 1), 50, {{0, 0}, {50, 0}, {50, 1}}},
      {{120}, 50, {{0, 0}, {0, 50}, {0, 100}, {0, 120}}},
      {{50}, 50, {{0, 0}, {0, 50}}},
      {{}, 50, {{0, 0}}},
      {{3, 3}, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},  // a page of no line holds one
  };
  for (const Case& c : cases) {
    CPrintData data;
    // Set directly, so the case depends on no font or device.
    data.m_nLinesPerPage = c.perPage;
    CTextDocument doc(&data);
    for (int n : c.lines) doc.m_Elements.push_back(new Lines(n));
    doc.Paginate(nullptr);
    EXPECT_EQ(doc.m_Pages, c.pairs) << c.lines.size() << " elements, " << c.perPage << " lines a page";
    // One less than the pairs, because the end mark is not a page. An empty document has that one
    // pair and 0 pages, and an element of exactly 50 lines leaves no blank page behind it.
    EXPECT_EQ(doc.PageCount(), static_cast<int>(c.pairs.size()) - 1);
  }
}

class Wrap : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxWinInit();
    image_ = QImage(400, 100, QImage::Format_RGB32);
    // The context draws on a picture in memory, so text can be measured without a printer or a
    // window.
    dc_.AttachImage(&image_);
    // A font of equal character widths, so that one letter more or less changes a width by the
    // same amount.
    font_.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    dc_.SelectObject(&font_);
  }
  // Measures with the context and font the cells are wrapped with, so the cases hold at any real
  // character width.
  int Width(const char* text) { return dc_.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx; }
  std::vector<std::string> WrapText(const char* text, int width) {
    CTextCell cell(text);
    // Must come before the lines are read, since it is the step that splits the text for this
    // width.
    cell.WordWrap(&dc_, width);
    std::vector<std::string> lines;
    for (int i = 0; i < cell.GetNbLines(); ++i) lines.push_back(cell.GetLine(i).str());
    return lines;
  }
  // Declared before dc_, so it is destroyed after the context that draws on it.
  QImage image_;
  CDC dc_;
  CFont font_;
};

TEST_F(Wrap, BreaksAtSpacesAndCutsLongWords) {
  using L = std::vector<std::string>;
  // Words that fit exactly stay together, and spaces at a break or at the start are dropped. A
  // word too long is cut after the character that passes the limit, so a width of three letters
  // gives "abcd". That is also why a width of 0 or less still moves on by one character, and an
  // empty text still gives one line.
  struct Case {
    const char* text;
    int width;
    L lines;
  } cases[] = {
      {"alpha beta gamma", Width("alpha beta"), {"alpha beta", "gamma"}},
      {"alpha beta gamma", Width("alpha beta gamma"), {"alpha beta gamma"}},
      {"alpha  beta", Width("alpha"), {"alpha", "beta"}},
      {"abcdefgh", Width("abc"), {"abcd", "efgh"}},
      {"abc", 0, {"a", "b", "c"}},
      {"abc", -40, {"a", "b", "c"}},
      {"", 100, {""}},
      {"   ", 100, {""}},
      {"  lead", 100, {"lead"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << "'" << c.text << "' in " << c.width;
}

TEST_F(Wrap, DoubleByteCharactersStayWhole) {
  // "日本語" in Shift-JIS: three characters of two bytes.
  std::vector<std::string> lines = WrapText("\x93\xfa\x96\x7b\x8c\xea", 0);
  // At width 0 a cut falls after each character. A cut made by bytes would give six pieces and
  // break the characters.
  EXPECT_EQ(lines, (std::vector<std::string>{"\x93\xfa", "\x96\x7b", "\x8c\xea"}));
}

class Tables : public PrinterFixture {};

TEST_F(Tables, WidthsShrinkToTheLine) {
  // Sizes, starts and widths are in characters. In the first row the widths 11, 22 and 6, each
  // followed by a gap of 5, make 54, and (80 - 54) / 2 = 13 is the first start. In the second, 33
  // + 33 + 0 and three gaps make 81, one over the line, so the table starts at 0. In the last row
  // the gaps alone take 40, which gives (10 - 40) / 2 = -15.
  struct Case {
    std::vector<int> sizes;
    int line;
    std::vector<int> starts;
    std::vector<int> widths;
  } cases[] = {
      {{10, 20, 5}, 80, {13, 29, 56}, {11, 22, 6}},
      {{40, 40, 10}, 80, {0, 38, 76}, {33, 33, 0}},
      {{10, 10, 10}, 47, {0, 16, 32}, {11, 11, 11}},  // one character wider than the line: unchanged
      {{2, 2, 2, 2, 2, 2, 2, 2}, 10, {-15, -10, -5, 0, 5, 10, 15, 20}, {0, 0, 0, 0, 0, 0, 0, 0}},  // shrinking ends
  };
  CPrinterText printer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CTextTable* table = printer.CreateTable(static_cast<int>(c.sizes.size()));
    for (size_t i = 0; i < c.sizes.size(); ++i) table->SetColumn(static_cast<int>(i), c.sizes[i], 0, "t");
    CStringArray row;
    // One cell for several columns: a row may be shorter than the table.
    row.Add("a b c d e f");
    table->AddLine(row);
    CPrintData* data = printer.GetPrintData();
    data->m_nCharsPerLine = c.line;
    // A static shared by all printers. At 10 pixels a character the expected pixel widths are the
    // table's numbers times ten.
    CPrintData::cxChar = 10;
    CPrinterDC dc(printer_);
    table->Initialize(&dc, data);
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(table->Column(static_cast<int>(i)).m_nStartColumn, c.starts[i]) << "column " << i;
      EXPECT_EQ(table->Column(static_cast<int>(i)).m_nPixelWidth, c.widths[i] * 10) << "column " << i;
    }
    printer.AddTable(table);
  }
}

// The printer's own face ("Times New Roman") is whatever serif face the
// machine's fonts map it to, and the wrapping of a row follows its widths:
// the measuring test prints with one installed face.
class DejaVuPrinterText : public CPrinterText {
 public:
  // The height follows the horizontal resolution, as in the printer's own font: 12 points at 100
  // pixels per inch give 16.67, rounded to -17. The old font is deleted first because the same
  // CFont can be prepared more than once.
  void InitFont(CFont* font, CDC* dc, int points, int weight) override {
    font->DeleteObject();
    font->CreateFont(-static_cast<int>(std::lround(points * dc->GetDeviceCaps(LOGPIXELSX) / 72.0)), 0, 0, 0, weight, 0,
                     0, 0, 0, 0, 0, 0, 0, "DejaVu Serif");
  }
};

TEST_F(Tables, RowsAreAsHighAsTheirTallestCell) {
  DejaVuPrinterText printer;
  CTextTable* table = printer.CreateTable(3);
  for (int i = 0; i < 3; ++i) table->SetColumn(i, 10, i == 1 ? 2 : 0, "title");
  CStringArray row;
  row.Add("one");
  row.Add("aaaaaaa bbbbbbb ccccccc");
  row.Add("ddddddd eeeeeee");
  table->AddLine(row);
  CStringArray shortRow;
  shortRow.Add("only the first");
  table->AddLine(shortRow);
  CPrinterDC dc(printer_);
  CPrintData* data = printer.GetPrintData();
  // Sets the fonts and character sizes that Initialize then measures the cells with.
  data->PreparePrinting(&printer, &dc, nullptr);
  table->Initialize(&dc, data);
  // The middle cell needs one line for each of its three words and its neighbour needs two, so the
  // row takes three.
  EXPECT_EQ(table->RowHeight(0), 3);
  // The two cells that were not given add nothing to the height.
  EXPECT_EQ(table->RowHeight(1), 2);
  // Three lines belong to the table itself, as the empty table below shows, and 3 + 2 = 5 to its
  // rows.
  EXPECT_EQ(table->GetNbLines(), 3 + 5);
  printer.AddTable(table);

  CTextTable* empty = printer.CreateTable(2);
  empty->Initialize(&dc, data);
  EXPECT_EQ(empty->GetNbLines(), 3);
  printer.AddTable(empty);
}

TEST_F(Tables, ListControlBecomesATable) {
  CWnd* parent = Window(RGB(255, 255, 255), 300, 200);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), parent, 100));
  list.InsertColumn(0, "Symbol", LVCFMT_LEFT, 80);
  list.InsertColumn(1, "Price", LVCFMT_CENTER, 60);
  list.InsertColumn(2, "Change", LVCFMT_RIGHT, 40);
  list.InsertItem(0, "USDJPY");
  list.SetItemText(0, 1, "145.20");
  list.SetItemText(0, 2, "+0.1");
  CPrinterText printer;
  // The second argument divides the pixel widths into characters: 80 / 4 = 20 and 60 / 4 = 15.
  printer.AddList(&list, 4);
  // The list is stored as an element that wraps a table, so the columns are reached through
  // GetTable().
  const auto* element = dynamic_cast<QuorvNet::QNPrinter::CTextList*>(printer.Document().m_Elements.back());
  ASSERT_NE(element, nullptr);
  const CTextTable* table = element->GetTable();
  EXPECT_EQ(table->Column(0).m_nSize, 20);
  EXPECT_EQ(table->Column(1).m_nSize, 15);
  // The alignment keeps the list control's own numbers, where centre is 2 and right is 1.
  EXPECT_EQ(table->Column(1).m_nAlign, 2);
  EXPECT_EQ(table->Column(2).m_nAlign, 1);
  EXPECT_STREQ(table->Column(0).m_strTitle, "Symbol");

  CListCtrl none;
  ASSERT_TRUE(none.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 100), parent, 101));
  none.InsertColumn(0, "Only titles", LVCFMT_LEFT, 80);
  printer.AddList(&none, 8);
  CPrinterDC dc(printer_);
  printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
  printer.Document().m_Elements.back()->Initialize(&dc, printer.GetPrintData());
  // A list with titles and no items is as high as an empty table.
  EXPECT_EQ(printer.Document().m_Elements.back()->GetNbLines(), 3);
}

class Documents : public PrinterFixture {
 protected:
  // Prints and returns the error code, or 0 when nothing was thrown; 0 is no error's code. It also
  // checks that the error came from the preparation of the text document.
  CPrinterException::PrintResult PrintError(CPrinterText& printer) {
    try {
      printer.Print();
    } catch (const CPrinterException& e) {
      EXPECT_STREQ(e.GetModule(), "PrinterText");
      EXPECT_STREQ(e.GetFunction(), "OnPreparePrinting");
      return e.GetError();
    }
    return CPrinterException::PrintResult(0);
  }
};

TEST_F(Documents, EmptyAndUnaddedElementsFailEveryJob) {
  CPrinterText printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  EXPECT_EQ(PrintError(printer), CPrinterException::PRINTER_DOC_EMPTY);
  printer.AddData("label", "value");
  CTextTable* table = printer.CreateTable(1);
  // A table that was created but not added blocks the job, although the document has a line to
  // print. The second attempt shows that the failed job does not clear this state.
  EXPECT_EQ(PrintError(printer), CPrinterException::PRINTER_DYNAMIC_ELT);
  EXPECT_EQ(PrintError(printer), CPrinterException::PRINTER_DYNAMIC_ELT);
  printer.AddTable(table);
  EXPECT_EQ(PrintError(printer), 0u);
  EXPECT_EQ(printer_->pages.size(), 1u);
  // Clearing takes the document back to empty, so the first error returns.
  printer.ClearDoc();
  EXPECT_EQ(PrintError(printer), CPrinterException::PRINTER_DOC_EMPTY);
  // Adding an element twice, or one of another printer, is refused.
  CTextTable* twice = printer.CreateTable(1);
  printer.AddTable(twice);
  EXPECT_THROW(printer.AddTable(twice), CPrinterException);
}

TEST_F(Documents, ElementLines) {
  CPrinterText printer;
  CPrinterDC dc(printer_);
  printer.AddData("label", "");
  printer.AddTitle("Title");
  printer.AddEmpty();
  // Both pieces added to it share one line, which is why it counts 1 below.
  QuorvNet::QNPrinter::CTextFreeLine* line = printer.CreateFreeLine();
  line->Add("left", 0, true);
  line->Add("bold", 20, false);
  printer.AddFreeLine(line);
  printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
  const auto& elements = printer.Document().m_Elements;
  std::vector<int> lines;
  for (IElement* e : elements) {
    // The heights are read after Initialize, as a table needs its cells measured before it can
    // count lines.
    e->Initialize(&dc, printer.GetPrintData());
    lines.push_back(e->GetNbLines());
  }
  // An empty value still takes a line, and a title takes three.
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 1, 1}));
}

TEST_F(Documents, PagesPrintHeaderBodyAndFooter) {
  CPrinterText printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  printer.SetTitleDoc("Performance report");
  printer.AddTitle("Summary");
  // With the title and the table this is more than one page, so the checks below also cover a page
  // that starts inside the document.
  for (int i = 0; i < 60; ++i) {
    CString label, value;
    label.Format("Trade %d", i + 1);
    value.Format("%d.%02d", 100 + i, i);
    printer.AddData(label, value);
  }
  CTextTable* table = printer.CreateTable(3);
  table->SetColumn(0, 12, 0, "Symbol");
  table->SetColumn(1, 10, 2, "Profit");
  table->SetColumn(2, 30, 0, "Note");
  for (int i = 0; i < 20; ++i) {
    CStringArray row;
    row.Add("USDJPY");
    row.Add("12.5");
    // Rows 0, 3, 6 and so on up to 18 get the long note, so seven of the twenty rows are higher
    // than the others.
    row.Add(i % 3 ? "short" : "a long note that wraps over more than one line of its column");
    table->AddLine(row);
  }
  printer.AddTable(table);
  printer.Print();
  ASSERT_GE(printer_->pages.size(), 2u);
  for (size_t i = 0; i < printer_->pages.size(); ++i)
    printer_->pages[i].save(QString(QN_BIN_DIR) + QString("/../printer_text_page%1.png").arg(i + 1));
  // Ink in the body of every page, and below the footer rule.
  for (const QImage& page : printer_->pages) {
    // The wide tolerance counts the grey edges of letters as ink too.
    QRect ink = FindColour(page, qRgb(0, 0, 0), 100);
    ASSERT_FALSE(ink.isNull());
    // The box of all ink reaches below the text area only if a footer was drawn, and above it only
    // if a header was.
    EXPECT_GT(ink.bottom(), CPrintData::cyOffset + printer.GetPrintData()->m_nTextHeight);
    EXPECT_LT(ink.top(), CPrintData::cyOffset);
  }
}

}  // namespace
}  // namespace printer_test
