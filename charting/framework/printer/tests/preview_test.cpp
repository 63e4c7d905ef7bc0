// The print preview: its frame and main window swap, the pages it shows,
// its tool bar, its Print button and its errors.
#include <QWidget>

#include "PrinterText.h"
#include "platform/print/preview.h"
#include "platform/sjis.h"
#include "printer_fixture.h"

namespace printer_test {
namespace {

using QuorvNet::QNPrinter::CPrinterBase;
using QuorvNet::QNPrinter::CPrinterException;
using QuorvNet::QNPrinter::CPrinterText;
using QuorvNet::QNPrinter::CPrinterWindow;

// The application's real main window: it prints the printer on File Print,
// as a screen does.
class MainFrame : public CFrameWnd {
 public:
  // Not owned, and null until a test sets it; File Print then does no more than count.
  CPrinterBase* printer = nullptr;
  int prints = 0;
  void OnFilePrint() {
    // Counted before the null test, so a test can see that the command arrived even when no
    // printer is set.
    ++prints;
    if (printer) printer->Print();
  }
  // CFrameWnd deletes itself in this call. The fixture holds the frame in a unique_ptr, so without
  // the empty override the object would be deleted twice.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

// The preview's Print button is tested through this entry: one press is expected to reach the main
// window as one ID_FILE_PRINT.
BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

// A text printer whose pages can be told to fail.
class FailingText : public CPrinterText {
 public:
  // Read again for each page, so a test can switch it between two previews of the same printer.
  bool fail = false;

 protected:
  void DoPrint(CDC* dc, CPrintInfo* info) override {
    // Thrown before anything is drawn. The test expects the code and the function name to come out
    // of Preview() unchanged.
    if (fail) throw CPrinterException("src\\PrinterText", "OnPrint", 1, CPrinterException::PRINTER_DIB_COPY);
    CPrinterText::DoPrint(dc, info);
  }
};

// While a preview is open, its frame replaces main_ as the application's main window. The helpers
// tell the two states apart by comparing AfxGetMainWnd() with main_.
class Preview : public PrinterFixture {
 protected:
  void SetUp() override {
    // The base goes first because it creates the CWinApp when there is none, and AfxGetApp() is
    // dereferenced below.
    PrinterFixture::SetUp();
    main_ = std::make_unique<MainFrame>();
    ASSERT_TRUE(main_->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    AfxGetApp()->m_pMainWnd = main_.get();
    QApplication::processEvents();
  }
  void TearDown() override {
    // A preview left open by a failed test is closed first, while the main frame it returns to
    // still exists. The application's pointer is cleared next, so that it never points at a
    // destroyed frame, and the base releases the printer and the printed window last.
    CloseIfOpen();
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = nullptr;
    if (main_ && ::IsWindow(main_->m_hWnd)) main_->DestroyWindow();
    main_.reset();
    PrinterFixture::TearDown();
  }
  // Null means that no preview is open, either because there is no main window or because it is
  // the test's own frame. Otherwise the view is looked up as the frame's first pane, and the cast
  // gives null for a pane of another class.
  CPreviewView* PreviewView() {
    CWnd* main = AfxGetMainWnd();
    if (!main || main == main_.get()) return nullptr;
    return dynamic_cast<CPreviewView*>(main->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
  }
  void Command(UINT id) {
    CPreviewView* view = PreviewView();
    // A failed ASSERT leaves this helper and not the calling test, which goes on with the failure
    // recorded.
    ASSERT_NE(view, nullptr);
    // The bare id leaves the notification code at 0, as a menu choice does. Pending events are
    // then run, so the caller sees the state after the command.
    view->SendMessage(WM_COMMAND, id);
    QApplication::processEvents();
  }
  void CloseIfOpen() {
    if (PreviewView()) Command(AFX_ID_PREVIEW_CLOSE);
  }
  void ExpectMainBack() {
    EXPECT_EQ(AfxGetMainWnd(), main_.get());
    EXPECT_TRUE(main_->IsWindowVisible());
    EXPECT_TRUE(main_->IsWindowEnabled());
  }
  // A text document of `lines` data lines.
  void Fill(CPrinterText& printer, int lines) {
    for (int i = 0; i < lines; ++i) {
      CString label;
      label.Format("Line %d", i + 1);
      printer.AddData(label, "value");
    }
  }
  // Pictures whichever frame is the main window at that moment, so it shows the preview only while
  // one is open.
  QImage Grab() {
    CWnd* frame = AfxGetMainWnd();
    QApplication::processEvents();
    return frame->GetWidget()->grab().toImage();
  }
  std::unique_ptr<MainFrame> main_;
};

TEST_F(Preview, ShowsTheWindowsPageInAFrameOfItsOwn) {
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(255, 0, 0), 120, 90));
  printer.SetTitleDoc("Chart");
  printer.Preview();
  CWnd* frame = AfxGetMainWnd();
  ASSERT_NE(frame, main_.get());
  CString caption;
  frame->GetWindowText(caption);
  EXPECT_STREQ(caption, "Chart");
  EXPECT_FALSE(main_->IsWindowVisible());
  EXPECT_FALSE(main_->IsWindowEnabled());
  CPreviewView* view = PreviewView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPrintInfo()->GetMaxPage(), 1u);
  QImage page = view->PagePicture(1);
  // The picture covers the printable area and not the paper: 800 - 2 * 20 = 760 by 1000 - 2 * 30 =
  // 940 pixels.
  EXPECT_EQ(page.size(), QSize(TestPage().width, TestPage().height));
  EXPECT_FALSE(FindColour(page, qRgb(255, 0, 0), 10).isNull());
  frame->SetWindowPos(nullptr, 0, 0, 700, 560, SWP_NOZORDER);
  QImage shown = Grab();
  shown.save(QString(QN_BIN_DIR) + "/../printer_preview_window.png");
  EXPECT_FALSE(FindColour(shown, qRgb(255, 0, 0), 30).isNull()) << "the page is on screen";
  Command(AFX_ID_PREVIEW_CLOSE);
  ExpectMainBack();
  // Closing the preview frame itself ends the preview the same way.
  printer.Preview();
  ASSERT_NE(PreviewView(), nullptr);
  AfxGetMainWnd()->SendMessage(WM_CLOSE);
  QApplication::processEvents();
  ExpectMainBack();
}

TEST_F(Preview, ToolBarCaptionsFollowTheResourceLanguage) {
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(255, 0, 0), 60, 40));
  struct Case {
    LANGID language;
    const char* captions[7];
  } cases[] = {
      {MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT),
       {"Print", "Next Page", "Prev Page", "Two Page", "Zoom In", "Zoom Out", "Close"}},
      {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), {"印刷", "次へ", "戻る", "2ページ", "拡大", "縮小", "終了"}},
  };
  LANGID saved = platform::mfc::ResourceLanguage();
  for (const Case& c : cases) {
    // Set before Preview(), since a new bar is opened for each language and its captions are read
    // straight afterwards.
    platform::mfc::SetResourceLanguage(c.language);
    printer.Preview();
    CPreviewView* view = PreviewView();
    ASSERT_NE(view, nullptr);
    // The bar's children are walked in window order, so the test fixes the order of the buttons as
    // well as their words.
    CWnd* control = view->GetToolBar()->GetWindow(GW_CHILD);
    for (const char* expected : c.captions) {
      ASSERT_NE(control, nullptr);
      CString text;
      control->GetWindowText(text);
      // The window text holds Shift-JIS bytes while the expected strings are UTF-8, so one side
      // has to be converted before comparing.
      EXPECT_EQ(platform::SjisToUtf8(text.str()), expected);
      control = control->GetWindow(GW_HWNDNEXT);
    }
    if (c.language == MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)) Grab().save(QString(QN_BIN_DIR) + "/../printer_preview_bar.png");
    Command(AFX_ID_PREVIEW_CLOSE);
  }
  platform::mfc::SetResourceLanguage(saved);
}

TEST_F(Preview, EmptyCaptionIsSteppedOver) {
  CWnd* parent = Window(RGB(255, 255, 255), 400, 40);
  CWnd bar;
  ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 30), parent, 1));
  // Declared after the bar, so the buttons are destroyed before their parent.
  std::vector<std::unique_ptr<CButton>> buttons;
  // Eight controls for seven captions. The empty one at index 3 must stay empty without using up a
  // caption, so "Two Page" lands on index 4 and "Close" still reaches the last control.
  const char* texts[] = {"a", "b", "c", "", "e", "f", "g", "h"};
  for (int i = 0; i < 8; ++i) {
    buttons.push_back(std::make_unique<CButton>());
    buttons.back()->Create(texts[i], WS_CHILD | WS_VISIBLE, CRect(i * 40, 0, i * 40 + 38, 28), &bar, 100 + i);
  }
  LANGID saved = platform::mfc::ResourceLanguage();
  platform::mfc::SetResourceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
  QuorvNet::QNPrinter::LabelPreviewBar(&bar);
  platform::mfc::SetResourceLanguage(saved);
  const char* expected[] = {"Print", "Next Page", "Prev Page", "", "Two Page", "Zoom In", "Zoom Out", "Close"};
  for (int i = 0; i < 8; ++i) {
    CString text;
    buttons[static_cast<size_t>(i)]->GetWindowText(text);
    EXPECT_STREQ(text, expected[i]) << "control " << i;
  }
}

TEST_F(Preview, PagingAndZoom) {
  CPrinterText printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  printer.SetTitleDoc("Report");
  CPrinterDC dc(printer_);
  // Run by hand because the number of lines on a page is known only after the layout has been
  // worked out for a device.
  printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
  // Two full pages and three lines more, which makes three pages whatever the font's line height
  // is.
  Fill(printer, 2 * printer.GetPrintData()->m_nLinesPerPage + 3);
  printer.Preview();
  CPreviewView* view = PreviewView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPrintInfo()->GetMaxPage(), 3u);
  // The page stops at 1 and at 3. With two pages shown, page 2 is the last start because page 3 is
  // already beside it, so Next changes nothing. Zoom moves between 0 and 2 and stays at 2 on a
  // third Zoom In.
  struct Step {
    UINT command;
    UINT page, shown;
    int zoom;
  } steps[] = {{AFX_ID_PREVIEW_PREV, 1, 1, 0},    {AFX_ID_PREVIEW_NEXT, 2, 1, 0},   {AFX_ID_PREVIEW_NEXT, 3, 1, 0},
               {AFX_ID_PREVIEW_NEXT, 3, 1, 0},    {AFX_ID_PREVIEW_PREV, 2, 1, 0},   {AFX_ID_PREVIEW_NUMPAGE, 2, 2, 0},
               {AFX_ID_PREVIEW_NEXT, 2, 2, 0},    {AFX_ID_PREVIEW_ZOOMIN, 2, 2, 1}, {AFX_ID_PREVIEW_ZOOMIN, 2, 2, 2},
               {AFX_ID_PREVIEW_ZOOMIN, 2, 2, 2},  {AFX_ID_PREVIEW_ZOOMOUT, 2, 2, 1}, {AFX_ID_PREVIEW_ZOOMOUT, 2, 2, 0}};
  // The steps run on one open preview, so each expected row depends on all the rows before it.
  for (const Step& s : steps) {
    Command(s.command);
    EXPECT_EQ(view->CurrentPage(), s.page) << "after " << s.command;
    EXPECT_EQ(view->PagesShown(), s.shown) << "after " << s.command;
    EXPECT_EQ(view->ZoomState(), s.zoom) << "after " << s.command;
  }
  AfxGetMainWnd()->SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOZORDER);
  Grab().save(QString(QN_BIN_DIR) + "/../printer_preview_two_pages.png");
  Command(AFX_ID_PREVIEW_CLOSE);
  ExpectMainBack();
}

TEST_F(Preview, SecondPreviewReusesTheTemplate) {
  CPrinterWindow printer;
  printer.SetWindow(Window(RGB(255, 0, 0), 60, 40));
  printer.Preview();
  // Kept to compare after the close: the template has to outlive the preview that first used it.
  CSingleDocTemplate* first = printer.GetPageTemplate();
  CWnd* firstFrame = AfxGetMainWnd();
  Command(AFX_ID_PREVIEW_CLOSE);
  printer.Preview();
  EXPECT_EQ(printer.GetPageTemplate(), first);
  EXPECT_NE(AfxGetMainWnd(), main_.get());
  (void)firstFrame;
  Command(AFX_ID_PREVIEW_CLOSE);
  ExpectMainBack();
}

TEST_F(Preview, PrintButtonOffersThePreviewedRange) {
  CPrinterText printer;
  // The button does not print by itself in this test; the job comes from the main frame's File
  // Print handler, which needs the printer.
  main_->printer = &printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  CPrinterDC dc(printer_);
  printer.GetPrintData()->PreparePrinting(&printer, &dc, nullptr);
  Fill(printer, 2 * printer.GetPrintData()->m_nLinesPerPage + 3);
  AnswerDialog(IDOK, 2, 3);
  printer.Preview();
  Command(AFX_ID_PREVIEW_PRINT);
  EXPECT_EQ(main_->prints, 1);
  ExpectMainBack();
  EXPECT_EQ(dialogMin_, 1);
  EXPECT_EQ(dialogMax_, 3);
  EXPECT_EQ(printer_->pages.size(), 2u) << "pages 2 and 3";
  // After Close, the next print is not one from the preview.
  printer.Preview();
  Command(AFX_ID_PREVIEW_CLOSE);
  AnswerDialog(IDOK);
  printer.Print();
  EXPECT_EQ(dialogMax_, 65535);
  // Three and not 2 + 3 = 5, because the list holds the pages of the latest job.
  EXPECT_EQ(printer_->pages.size(), 3u);
}

TEST_F(Preview, EmptyDocumentNeverShows) {
  CPrinterText printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  try {
    // The empty document is found before the frame swap is left in place, so the main window must
    // still be visible and enabled after the throw.
    printer.Preview();
    FAIL() << "no error";
  } catch (const CPrinterException& e) {
    EXPECT_EQ(e.GetError(), CPrinterException::PRINTER_DOC_EMPTY);
  }
  ExpectMainBack();
  EXPECT_EQ(PreviewView(), nullptr);
}

TEST_F(Preview, NoWindowFails) {
  CPrinterWindow printer;
  try {
    printer.Preview();
    FAIL() << "no error";
  } catch (const CPrinterException& e) {
    EXPECT_EQ(e.GetError(), CPrinterException::PRINTER_NO_WND);
    EXPECT_STREQ(e.GetFunction(), "Preview");
  }
  ExpectMainBack();
}

TEST_F(Preview, FailedPageClosesThisPreviewOnly) {
  FailingText printer;
  printer.SetWindow(Window(RGB(255, 255, 255), 40, 30));
  printer.AddData("label", "value");
  printer.fail = true;
  try {
    printer.Preview();
    FAIL() << "no error";
  } catch (const CPrinterException& e) {
    EXPECT_EQ(e.GetError(), CPrinterException::PRINTER_DIB_COPY);
    EXPECT_STREQ(e.GetFunction(), "OnPrint");
  }
  ExpectMainBack();
  printer.fail = false;
  // The same printer is used again on purpose: an error kept from the first preview would surface
  // here.
  EXPECT_NO_THROW(printer.Preview()) << "the earlier page's error is not raised again";
  EXPECT_NE(PreviewView(), nullptr);
  Command(AFX_ID_PREVIEW_CLOSE);
  ExpectMainBack();
}

}  // namespace
}  // namespace printer_test
