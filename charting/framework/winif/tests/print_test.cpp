// The screens' print commands reach the print library: File Print prints
// the screen's window on one page, Print Preview opens the preview frame,
// and a print error becomes a message box instead of leaving the command.
#include <QApplication>

#include <gtest/gtest.h>

#include "QNPrinter.h"
#include "QNWinIF.h"
#include "platform/mfc/app.h"
#include "platform/print.h"
#include "platform/print/preview.h"
#include "probe_session.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

using platform::print::PicturePrinter;

// The application's main window, owned by the test.
class MainFrame : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};

class ScreenPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    record = LoadProbeLibrary(&module);
    ASSERT_NE(record, nullptr);
    if (!AfxGetApp()) app = std::make_unique<CWinApp>("winif_print_tests");
    platform::print::PageMetrics page;
    page.dpiX = page.dpiY = 96;
    page.paperWidth = page.width = 800;
    page.paperHeight = page.height = 1000;
    printer = std::make_shared<PicturePrinter>(page);
    platform::print::SetDefaultPrinter(printer);
    platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return std::nullopt;
      ++dialogs;
      if (noPrinter) static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(nullptr);
      return IDOK;
    });
    screen = FCreateWndObject("WinIFProbe.dll", nullptr, 4, nullptr, 1, SW_SHOW);
    ASSERT_NE(screen, nullptr);
    screen->SetFrmTitle("Probe screen");
    QApplication::processEvents();
  }
  void TearDown() override {
    if (screen) screen->CloseWindow();
    QApplication::processEvents();
    platform::mfc::SetModalHook(nullptr);
    platform::print::SetDefaultPrinter(nullptr);
    if (app) AfxGetApp()->m_pMainWnd = nullptr;
  }

  platform::ModuleHandle module = nullptr;
  ProbeRecord* record = nullptr;
  std::unique_ptr<CWinApp> app;
  std::shared_ptr<PicturePrinter> printer;
  CQNBaseDlg* screen = nullptr;
  MessageBoxRecorder boxes;
  int dialogs = 0;
  bool noPrinter = false;
};

TEST_F(ScreenPrinting, FilePrintPrintsTheScreenOnOnePage) {
  screen->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(printer->pages.size(), 1u);
  // The pop-up host of create mode 4 is no frame window: no print title.
  EXPECT_EQ(printer->docName, "");
  EXPECT_TRUE(boxes.texts.empty());
}

// A screen that prints its own page and gives its range in the print
// information alone, as the chart does: that page is what File Print prints,
// not an empty document.
TEST_F(ScreenPrinting, FilePrintPrintsTheScreensOwnPage) {
  screen->CloseWindow();
  QApplication::processEvents();
  CMapStringToString ownPage{{"OwnPage", "1"}};
  screen = FCreateWndObject("WinIFProbe.dll", nullptr, 4, &ownPage, 1, SW_SHOW);
  ASSERT_NE(screen, nullptr);
  record->ownPagesPrinted = 0;
  screen->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(record->ownPagesPrinted, 1);
  ASSERT_EQ(printer->pages.size(), 1u);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ScreenPrinting, PrintErrorsBecomeMessageBoxes) {
  noPrinter = true;
  EXPECT_NO_THROW(screen->SendMessage(WM_COMMAND, ID_FILE_PRINT));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "PRINTER_CTX_RECUP");
  EXPECT_TRUE(printer->pages.empty());
}

TEST_F(ScreenPrinting, PreviewOpensItsFrame) {
  MainFrame main;
  ASSERT_TRUE(main.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
  AfxGetApp()->m_pMainWnd = &main;
  screen->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  EXPECT_TRUE(boxes.texts.empty());
  CWnd* frame = AfxGetMainWnd();
  ASSERT_NE(frame, &main);
  CString caption;
  frame->GetWindowText(caption);
  EXPECT_STREQ(caption, "");
  auto* view = dynamic_cast<CPreviewView*>(frame->GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPrintInfo()->GetMaxPage(), 1u);
  EXPECT_FALSE(main.IsWindowVisible());
  view->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  EXPECT_EQ(AfxGetMainWnd(), &main);
  EXPECT_TRUE(main.IsWindowVisible());
  AfxGetApp()->m_pMainWnd = nullptr;
  main.DestroyWindow();
}

}  // namespace
