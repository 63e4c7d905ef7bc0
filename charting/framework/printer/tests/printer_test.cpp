// The printer core: errors, page layout, header and footer, print jobs and
// window printing.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PrinterText.h"
#include "platform/mfc/clipboard.h"
#include "platform/gdi_qt.h"
#include "printer_fixture.h"

namespace printer_test {

// The map is defined once here because the class lives in a header that several test sources
// include. It has to stand in printer_test, outside the unnamed namespace, to belong to the class
// declared there.
BEGIN_MESSAGE_MAP(ColourWindow, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

using QuorvNet::QNPrinter::CPrinterException;
using QuorvNet::QNPrinter::CPrinterText;
using QuorvNet::QNPrinter::CPrinterWindow;
using QuorvNet::QNPrinter::CPrintData;

// Opens the protected steps of a printer for the tests.
template <class Base>
class Open : public Base {
 public:
  using Base::Base;
  using Base::SetPrintFromPreview;
  // Calls of the page step and of the end step. The tests use ends to tell a job that was wound up
  // from one that was left by an exception.
  int prints = 0, ends = 0;
  bool failOnPrint = false;

 protected:
  void DoPrint(CDC* dc, CPrintInfo* info) override {
    ++prints;
    // The page has already been counted at this point, and the base draws nothing.
    if (failOnPrint) throw CPrinterException("x\\PrinterTest", "OnPrint", 7, CPrinterException::PRINTER_DIB_COPY);
    Base::DoPrint(dc, info);
  }
  // Counted before the base runs, so the call shows even if the base fails.
  void DoEndPrinting(CDC* dc, CPrintInfo* info) override {
    ++ends;
    Base::DoEndPrinting(dc, info);
  }
};

TEST(PrinterException, NamesAndModules) {
  struct Case {
    unsigned code;
    // Codes 0 and 23 lie outside the named errors. Their text is built from the number and ends
    // with a space, which the comparison includes.
    const char* name;
  } cases[] = {{1, "PRINTER_DC_CREATE"},    {6, "PRINTER_DBB_DEL"},      {10, "PRINTER_CLIP_CLOSE"},
               {14, "PRINTER_CTX_RECUP"},   {18, "PRINTER_NO_WND"},      {19, "PRINTER_DOC_EMPTY"},
               {22, "PRINTER_DYNAMIC_ELT"}, {0, "0 : NO PRINT ERROR "}, {23, "23 : NO PRINT ERROR "}};
  for (const Case& c : cases)
    EXPECT_STREQ(CPrinterException::GetErrorMsg(CPrinterException::PrintResult(c.code)), c.name) << c.code;
  struct Path {
    const char* path;
    // The module is what follows the last backslash. Without a backslash the whole text is taken,
    // and a trailing backslash or a null path gives an empty name.
    const char* module;
  } paths[] = {{"C:\\src\\QNPrinter\\PrinterText", "PrinterText"}, {"TextList", "TextList"}, {"a\\", ""}, {nullptr, ""}};
  for (const Path& p : paths) EXPECT_STREQ(CPrinterException::GetShortName(p.path), p.module) << (p.path ? p.path : "null");
  CPrinterException none;
  EXPECT_EQ(none.GetError(), 0u);
  EXPECT_TRUE(none.GetModule().IsEmpty());
  CPrinterException e("dir\\PrinterWindow", "OnPrint", 42, CPrinterException::PRINTER_DIB_COPY);
  // Copied because a thrown exception may be copied on its way to the handler; all four details
  // must survive.
  CPrinterException copy = e;
  EXPECT_STREQ(copy.GetModule(), "PrinterWindow");
  EXPECT_STREQ(copy.GetFunction(), "OnPrint");
  EXPECT_EQ(copy.GetLine(), 42u);
  EXPECT_STREQ(copy.GetErrorMsg(), "PRINTER_DIB_COPY");
}

class Layout : public PrinterFixture {};

// The layout of a device whose printable width leaves a remainder of rx
// pixels over whole characters (before the margins).
TEST_F(Layout, TextAreaFollowsTheRemainderRule) {
  // Preparing a job fills the static character sizes in CPrintData. They are copied to locals
  // because each later PreparePrinting writes them again.
  CPrinterText probe;
  CPrinterDC measure(printer_);
  probe.GetPrintData()->PreparePrinting(&probe, &measure, nullptr);
  const int cx = CPrintData::cxChar, cy = CPrintData::cyChar;
  // The rows with remainders 6 and cx - 1 make sense only if 6 is itself less than a character.
  ASSERT_GT(cx, 6);
  // A remainder under 6 pixels borrows one character before it is halved. With a cx of 8, a
  // remainder of 3 loses (3 + 8) / 2 = 5 pixels on each side, while 6 loses just 3.
  struct Case {
    int remainder;  // of the width over whole characters
    int lost;       // pixels the area loses on the left
  } cases[] = {{0, cx / 2}, {3, (3 + cx) / 2}, {6, 3}, {cx - 1, (cx - 1) / 2}};
  for (const Case& c : cases) {
    PageMetrics m = TestPage();
    m.offsetX = 10, m.offsetY = 12;
    m.width = 20 + 60 * cx + c.remainder;  // 10 pixels of offset on each side
    m.height = 24 + 70 * cy;                // an exact multiple of lines: ry = cyChar
    CPrinterDC dc(std::make_shared<PicturePrinter>(m));
    CPrinterText printer;
    CPrintData* data = printer.GetPrintData();
    data->PreparePrinting(&printer, &dc, nullptr);
    SCOPED_TRACE(c.remainder);
    EXPECT_EQ(CPrintData::cxOffset, 10 + c.lost);
    // With a cx of 8 and a remainder of 3 this is 480 + 3 - 10 = 473 pixels, so the line holds 59
    // characters and not 60.
    EXPECT_EQ(data->m_nTextWidth, 60 * cx + c.remainder - 2 * c.lost);
    EXPECT_EQ(data->m_nCharsPerLine, data->m_nTextWidth / cx);
    // Default margins: two lines at the top, two character widths at the bottom.
    int ry = (70 * cy - 2 * cy - 2 * cx) % cy;
    // The vertical remainder follows the same rule of 6. With a cy of 20 and a cx of 8, ry is 1344
    // % 20 = 4, which becomes 24, and the offset is 12 + 40 + 12 = 64.
    EXPECT_EQ(CPrintData::cyOffset, 12 + 2 * cy + (ry < 6 ? ry + cy : ry) / 2);
    EXPECT_EQ(data->m_nCenterColumn, data->m_nCharsPerLine / 2);
    EXPECT_EQ(data->m_nValueWidth, data->m_nTextWidth - 30 * cx);
    // Multiplied before dividing, so the result can differ from 29 * cx when the text width is no
    // whole number of characters. Label and value together leave about one character of the line
    // free.
    EXPECT_EQ(data->m_nLabelWidth, 29 * data->m_nTextWidth / data->m_nCharsPerLine);
  }
}

TEST_F(Layout, FontSizeFollowsTheHorizontalResolution) {
  PageMetrics m = TestPage(300);
  CPrinterDC dc(std::make_shared<PicturePrinter>(m));
  // Makes the two resolutions differ: the vertical one would give a height of 12 * 150 / 72 = 25
  // and not 50.
  dc.SetDeviceCaps(LOGPIXELSY, 150);  // not used for the font
  CPrinterText printer;
  printer.SetPoliceSize(12);
  printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
  LOGFONT lf{};
  printer.GetPrintData()->m_BoldFont.GetLogFont(&lf);
  // A negative height in GDI asks for the character height without the internal leading.
  EXPECT_EQ(lf.lfHeight, -50);  // 12 points at 300 pixels per inch
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(lf.lfPitchAndFamily, 0x21);
  printer.GetPrintData()->m_NormalFont.GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST_F(Layout, PageAndDateTexts) {
  CPrinterText printer;
  CPrintInfo info;
  info.m_nCurPage = 2;
  EXPECT_STREQ(printer.GetPage(&info), "2/2") << "no maximum";
  info.SetMaxPage(12);
  info.m_nCurPage = 3;
  EXPECT_STREQ(printer.GetPage(&info), "3/12");
  QString date = QString::fromLatin1(static_cast<const char*>(printer.GetDate()));
  // Year, month and day are separated by single spaces, and the last two carry no leading zero: 3
  // passes and 03 does not.
  EXPECT_TRUE(QRegularExpression("^\\d{4} [1-9]\\d? [1-9]\\d?$").match(date).hasMatch()) << date.toStdString();
}

class Jobs : public PrinterFixture {};

TEST_F(Jobs, NoWindowFailsBeforeTheDialog) {
  CPrinterWindow printer;
  try {
    printer.Print();
    FAIL() << "no error";
  } catch (const CPrinterException& e) {
    EXPECT_EQ(e.GetError(), CPrinterException::PRINTER_NO_WND);
    EXPECT_STREQ(e.GetFunction(), "Print");
    // The check belongs to the shared Print(), so the error names the base module although a
    // window printer raised it.
    EXPECT_STREQ(e.GetModule(), "PrinterBase");
  }
  EXPECT_EQ(dialogs_, 0);
}

TEST_F(Jobs, CancelledDialogPrintsNothing) {
  AnswerDialog(IDCANCEL);
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(255, 0, 0), 100, 80));
  // Cancel is an ordinary outcome: no exception, and no job reaches the printer.
  EXPECT_NO_THROW(printer.Print());
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(printer_->jobs, 0);
}

TEST_F(Jobs, WindowPrintsCentredAndEnlargedOnOnePage) {
  // The factor is 600 / 96 = 6.25 above the screen's 96 pixels per inch and 96 / 48 = 2 below it,
  // so the low resolution row is enlarged too. At 600 the 40 by 30 window becomes 250 by 187
  // pixels.
  struct Case {
    int dpi;
    double factor;
  } cases[] = {{96, 1.0}, {600, 6.25}, {48, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    printer_ = std::make_shared<PicturePrinter>(TestPage(c.dpi));
    // The new device must be made the default before Print(), as the fixture registered its own in
    // SetUp.
    platform::print::SetDefaultPrinter(printer_);
    CPrinterWindow printer;
    printer.SetWindow(Window(RGB(255, 0, 0), 40, 30));
    printer.SetTitleDoc("Window");
    printer.Print();
    ASSERT_EQ(printer_->pages.size(), 1u);
    EXPECT_TRUE(printer_->ended);
    EXPECT_EQ(printer_->docName, "Window");
    QRect red = FindColour(printer_->pages[0], qRgb(255, 0, 0), 10);
    ASSERT_FALSE(red.isNull());
    EXPECT_NEAR(red.width(), int(40 * c.factor), 1);
    EXPECT_NEAR(red.height(), int(30 * c.factor), 1);
    const CPrintData* data = printer.GetPrintData();
    // The centre is that of the text area and not of the paper. The static offsets are read after
    // Print(), which sets them for this device.
    EXPECT_NEAR(red.center().x(), CPrintData::cxOffset + data->m_nTextWidth / 2, 2);
    EXPECT_NEAR(red.center().y(), CPrintData::cyOffset + data->m_nTextHeight / 2, 2);
    // Header and footer rules: dark pixels half a line above and below the text area.
    int above = CPrintData::cyOffset - CPrintData::cyChar / 2;
    // The lower rule lies half a line under the last whole line, so it is found from the line
    // count and not from the text height.
    int below = CPrintData::cyOffset + static_cast<int>((data->m_nLinesPerPage + 0.5) * CPrintData::cyChar);
    int middle = CPrintData::cxOffset + data->m_nTextWidth / 2;
    EXPECT_LT(qRed(printer_->pages[0].pixel(middle, above)), 80);
    EXPECT_LT(qRed(printer_->pages[0].pixel(middle, below)), 80);
  }
}

TEST_F(Jobs, WindowPrintReadsBackFromPdf) {
  QTemporaryDir dir;
  std::string pdf = dir.filePath("window.pdf").toStdString();
  // The file is made at 100 pixels per inch and rendered at 100 below, so sizes in the picture can
  // be compared directly: 120 * 100 / 96 = 125.
  platform::print::SetDefaultPrinter(platform::print::QtPrinter::Pdf(pdf, 100));
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(0, 0, 255), 120, 90));
  printer.SetTitleDoc("Blue window");
  printer.Print();
  QProcess render;
  // Needs pdftoppm on the machine. The -singlefile option keeps the page number out of the name,
  // so the result is page.png.
  render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf), dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(60000));
  QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  page.save(QString(QN_BIN_DIR) + "/../printer_window_page.png");
  QRect blue = FindColour(page, qRgb(0, 0, 255));
  ASSERT_FALSE(blue.isNull());
  EXPECT_NEAR(blue.width(), 120 * 100 / 96, 3);
  // The rendered picture shows the whole paper, so the centre is compared with half the paper's
  // width and gets a wider tolerance than in the test above.
  EXPECT_NEAR(blue.center().x(), page.width() / 2, 8);
}

TEST_F(Jobs, FailingPrinterStepsEndTheJob) {
  // A failed StartDoc leaves no job to end or abort. A failure at either page step aborts and
  // keeps no page, while a failed EndDoc comes after the page was kept and aborts nothing.
  struct Case {
    PicturePrinter::Step step;
    size_t pages;
    bool ended, aborted;
  } cases[] = {{PicturePrinter::AtStartDoc, 0, false, false},
               {PicturePrinter::AtStartPage, 0, false, true},
               {PicturePrinter::AtEndPage, 0, false, true},
               {PicturePrinter::AtEndDoc, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    printer_ = std::make_shared<PicturePrinter>(TestPage());
    printer_->FailAt(c.step);
    platform::print::SetDefaultPrinter(printer_);
    Open<CPrinterWindow> printer;
    printer.SetWindow(Window(RGB(255, 0, 0), 40, 30));
    // A refusal by the device is not reported as an exception, unlike an error raised while a page
    // is drawn.
    EXPECT_NO_THROW(printer.Print());
    EXPECT_EQ(printer_->pages.size(), c.pages);
    EXPECT_EQ(printer_->ended, c.ended);
    EXPECT_EQ(printer_->aborted, c.aborted);
    EXPECT_EQ(printer.ends, 1) << "the job is ended whatever happened";
  }
}

TEST_F(Jobs, ErrorOfAPageLeavesAtOnce) {
  Open<CPrinterWindow> printer;
  printer.failOnPrint = true;
  printer.SetWindow(Window(RGB(255, 0, 0), 40, 30));
  try {
    printer.Print();
    FAIL() << "no error";
  } catch (const CPrinterException& e) {
    EXPECT_EQ(e.GetError(), CPrinterException::PRINTER_DIB_COPY);
  }
  // The exception skips the end step, yet the device must still see its job aborted.
  EXPECT_EQ(printer.ends, 0);
  EXPECT_TRUE(printer_->aborted);
}

TEST_F(Jobs, DialogWithoutAPrinterDc) {
  struct Case {
    std::function<void(CPrintDialog&)> answer;
    CPrinterException::PrintResult code;
  };
  // Declared outside the table because the second case captures it by reference and uses it while
  // the dialog is answered.
  CDC plain;
  Case cases[] = {{[](CPrintDialog& d) { d.SetPrinter(nullptr); }, CPrinterException::PRINTER_CTX_RECUP},
                  {[&plain](CPrintDialog& d) { d.m_pd.hDC = plain.GetSafeHdc(); }, CPrinterException::PRINTER_CTX_ATTACH}};
  for (const Case& c : cases) {
    // The hook runs this just before it returns IDOK, so Print() sees an accepted dialog whose
    // device context is missing or is not a printer's.
    onDialog_ = c.answer;
    CPrinterWindow printer;
    printer.SetWindow(Window(RGB(255, 0, 0), 40, 30));
    try {
      printer.Print();
      // Records the failure without leaving the test, so the remaining case still runs.
      ADD_FAILURE() << "no error for " << c.code;
    } catch (const CPrinterException& e) {
      EXPECT_EQ(e.GetError(), c.code);
      EXPECT_STREQ(e.GetFunction(), "Print");
    }
  }
}

// A text document of three pages printed with the range chosen in the dialog.
TEST_F(Jobs, PageRangeOfTheDialog) {
  struct Case {
    bool fromPreview;
    int from, to;  // what the user leaves in the dialog (0: untouched)
    size_t pages;
    // The upper limit shown in the dialog: 65535 for a plain job, and the last previewed page when
    // the job comes from the preview.
    int dialogMax;
  } cases[] = {{false, 0, 0, 3, 65535}, {false, 2, 2, 1, 65535}, {true, 2, 3, 2, 3}, {true, 0, 0, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromPreview << " " << c.from << "-" << c.to);
    AnswerDialog(IDOK, c.from, c.to);
    Open<CPrinterText> printer;
    printer.SetWindow(Window(RGB(255, 0, 0), 40, 30));
    CPrinterDC dc(printer_);
    printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
    // Two full pages and a third that is five lines short, so the document has three pages at any
    // font height above five lines a page.
    for (int i = 0; i < 3 * printer.GetPrintData()->m_nLinesPerPage - 5; ++i) printer.AddData("label", "value");
    if (c.fromPreview) {
      // Sets by hand the state a preview of three pages leaves, so no preview frame is needed
      // here.
      printer.SetMinPage(1);
      printer.SetMaxPage(3);
      printer.SetPrintFromPreview(true);
    }
    printer.Print();
    EXPECT_EQ(printer_->pages.size(), c.pages);
    EXPECT_EQ(dialogMax_, c.dialogMax);
  }
}

TEST_F(Jobs, SnapshotGoesToTheClipboard) {
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(0, 128, 0), 64, 48));
  printer.CopyToClipBoard(nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE bitmap = GetClipboardData(CF_BITMAP);
  CloseClipboard();
  ASSERT_NE(bitmap, nullptr);
  QImage picture = platform::BitmapImage(static_cast<HBITMAP>(bitmap));
  // The snapshot keeps the window's own size, without the enlargement that a printed page gets.
  EXPECT_EQ(picture.size(), QSize(64, 48));
}

}  // namespace
}  // namespace printer_test
