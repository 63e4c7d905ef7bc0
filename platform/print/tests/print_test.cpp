// Printers, printer DCs, the print dialog's hook, and the DIB calls the
// printing code draws with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"
#include "platform/mfc/modalstate.h"
#include "platform/print.h"
#include "qntest/PdfPage.h"

namespace {

using platform::print::PageMetrics;
using platform::print::PicturePrinter;

// Apart from the resolution, each horizontal value differs from its vertical partner, so a mix-up
// of the two or a missing swap shows in the tests. The margins are uneven as well: 25 on the left
// and 850 - 25 - 800 = 25 on the right, but 30 at both top and bottom.
PageMetrics SmallPage() {
  PageMetrics m;
  m.dpiX = m.dpiY = 100;
  m.paperWidth = 850, m.paperHeight = 1100;
  m.offsetX = 25, m.offsetY = 30;
  m.width = 800, m.height = 1040;
  return m;
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override { AfxWinInit(); }
  // The hook is global and the tests' hooks capture local variables by reference, so it must not
  // outlive the test that set it.
  void TearDown() override { platform::mfc::SetModalHook(nullptr); }
};

TEST_F(PrintTest, PrinterDcReportsThePrintersPixels) {
  auto printer = std::make_shared<PicturePrinter>(SmallPage());
  CPrinterDC dc(printer);
  struct Case {
    int index, value;
  } cases[] = {{LOGPIXELSX, 100}, {LOGPIXELSY, 100},       {HORZRES, 800},         {VERTRES, 1040},
               {PHYSICALWIDTH, 850}, {PHYSICALHEIGHT, 1100}, {PHYSICALOFFSETX, 25}, {PHYSICALOFFSETY, 30}};
  for (const Case& c : cases) EXPECT_EQ(dc.GetDeviceCaps(c.index), c.value) << "capability " << c.index;
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_EQ(CPrinterDC::FromHandle(dc.GetSafeHdc()), &dc);
  // An ordinary DC has a valid handle but is no CPrinterDC, which is the case the cast in
  // FromHandle has to tell apart.
  CDC plain;
  EXPECT_EQ(CPrinterDC::FromHandle(plain.GetSafeHdc()), nullptr);
}

TEST_F(PrintTest, JobHandsEachPageToThePrinter) {
  auto printer = std::make_shared<PicturePrinter>(SmallPage());
  CPrinterDC dc(printer);
  DOCINFO info{sizeof(DOCINFO), "Job", nullptr, nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    // The square moves with the page: x runs from 10 to 59 on the first page and from 110 to 159
    // on the second. The pixel at 120, 20 is therefore white on the first and red on the second,
    // and 20, 20 is red on the first.
    dc.FillSolidRect(10 + page * 100, 10, 50, 50, RGB(255, 0, 0));
    ASSERT_GT(dc.EndPage(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);
  ASSERT_EQ(printer->pages.size(), 2u);
  EXPECT_EQ(printer->docName, "Job");
  EXPECT_TRUE(printer->ended);
  EXPECT_EQ(printer->pages[0].size(), QSize(800, 1040));
  EXPECT_EQ(printer->pages[0].pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(printer->pages[0].pixel(120, 20), qRgb(255, 255, 255)) << "each page starts white";
  EXPECT_EQ(printer->pages[1].pixel(120, 20), qRgb(255, 0, 0));
}

// Goes through a whole job without stopping at the refused step, to show what each later call
// returns. A refused StartDoc leaves no document open, so everything after it fails. After a
// refused StartPage, EndPage still returns 1, because it asks only whether a document is open.
TEST_F(PrintTest, RefusedStepsAreReported) {
  struct Case {
    PicturePrinter::Step step;
    int startDoc, startPage, endPage, endDoc;
  } cases[] = {{PicturePrinter::AtStartDoc, SP_ERROR, SP_ERROR, SP_ERROR, SP_ERROR},
               {PicturePrinter::AtStartPage, 1, SP_ERROR, 1, 1},
               {PicturePrinter::AtEndPage, 1, 1, SP_ERROR, 1},
               {PicturePrinter::AtEndDoc, 1, 1, 1, SP_ERROR}};
  for (const Case& c : cases) {
    // A new printer and DC for each row, so a refusal in one does not reach the next.
    auto printer = std::make_shared<PicturePrinter>(SmallPage());
    printer->FailAt(c.step);
    CPrinterDC dc(printer);
    DOCINFO info{sizeof(DOCINFO), "Job", nullptr, nullptr, 0};
    EXPECT_EQ(dc.StartDoc(&info) > 0 ? 1 : SP_ERROR, c.startDoc) << "step " << c.step;
    EXPECT_EQ(dc.StartPage() > 0 ? 1 : SP_ERROR, c.startPage) << "step " << c.step;
    EXPECT_EQ(dc.EndPage() > 0 ? 1 : SP_ERROR, c.endPage) << "step " << c.step;
    EXPECT_EQ(dc.EndDoc() > 0 ? 1 : SP_ERROR, c.endDoc) << "step " << c.step;
  }
}

TEST_F(PrintTest, DialogHookChoosesPrinterAndRange) {
  auto printer = std::make_shared<PicturePrinter>(SmallPage());
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // Any other kind of modal loop gets no answer and would run its own dialog.
    if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return std::nullopt;
    auto* dialog = static_cast<CPrintDialog*>(loop.printDialog);
    dialog->SetPrinter(printer);
    // Kept only because the dialog was opened with PD_PAGENUMS; without that flag DoModal would
    // replace 2 to 3 with the full range, 1 to 5.
    dialog->m_pd.nFromPage = 2;
    dialog->m_pd.nToPage = 3;
    return IDOK;
  });
  CPrintDialog dialog(FALSE, PD_PAGENUMS | PD_NOSELECTION);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 5;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetFromPage(), 2);
  EXPECT_EQ(dialog.GetToPage(), 3);
  CPrinterDC* dc = CPrinterDC::FromHandle(dialog.GetPrinterDC());
  ASSERT_NE(dc, nullptr);
  // The hook's printer must have replaced the one DoModal began with before the DC was made.
  EXPECT_EQ(dc->GetPrinter(), printer.get());

  // The second run uses the same dialog, which still has a DC from the first, so a null DC
  // afterwards shows that DoModal drops the old one before asking.
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
}

// The limits come from the CPrintInfo constructor, so they hold before any document has set its
// page count.
TEST_F(PrintTest, PrintInfoStartsWithoutMaximum) {
  CPrintInfo info;
  EXPECT_EQ(info.GetMinPage(), 1u);
  EXPECT_EQ(info.GetMaxPage(), 65535u);
  EXPECT_EQ(info.m_nCurPage, 1u);
}

// Follows a page the whole way: drawn in the DC, written by Qt as PDF, then rendered again at the
// same 100 dpi, so that positions can be compared directly.
TEST_F(PrintTest, PdfPagesReadBackAsPictures) {
  QTemporaryDir dir;
  std::string pdf = dir.filePath("job.pdf").toStdString();
  auto printer = platform::print::QtPrinter::Pdf(pdf, 100);
  CPrinterDC dc(printer);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 100);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 827 - 50);  // A4 at 100 dpi, a quarter inch off each edge
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 25);
  DOCINFO info{sizeof(DOCINFO), "Pdf", nullptr, nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  // Drawing coordinates start at the printable area, 25 pixels in from the sheet's edge. On the
  // rendered sheet the rectangle covers x 125 to 424 and y 225 to 324.
  dc.FillSolidRect(100, 200, 300, 100, RGB(0, 0, 255));
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
  const QImage page = qntest::RenderPdfPage(pdf, 100);
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 827, 2);
  // 275, 275 is the middle of the rectangle on the sheet and 50, 50 lies well outside it. The
  // colours are compared with some room, as rendering need not return them exactly.
  QColor inside = page.pixelColor(275, 275), outside = page.pixelColor(50, 50);
  EXPECT_LT(inside.red(), 40);
  EXPECT_GT(inside.blue(), 200);
  EXPECT_GT(outside.red(), 240);
}

TEST_F(PrintTest, TextAlignmentPlacesTheText) {
  QImage image(300, 40, QImage::Format_RGB32);
  struct Case {
    // The same x = 150 is the left edge, the right edge or the middle of the text, depending on
    // the alignment.
    UINT align;
    int left, right;  // where ink may be, around x = 150
  } cases[] = {{TA_LEFT, 150, 300}, {TA_RIGHT, 0, 151}, {TA_CENTER, 100, 200}};
  for (const Case& c : cases) {
    image.fill(Qt::white);
    CDC dc;
    dc.AttachImage(&image);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(c.align);
    dc.TextOut(150, 5, "WWWW", 4);
    // Takes the image away from the DC before its pixels are read.
    dc.AttachImage(nullptr);
    // The outermost columns with a dark pixel give the extent of the ink; if there is none, first
    // stays -1 and the assertion below stops the test.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qRed(image.pixel(x, y)) < 128) {
          if (first < 0) first = x;
          last = x;
        }
    ASSERT_GE(first, 0) << "align " << c.align;
    EXPECT_GE(first, c.left) << "align " << c.align;
    EXPECT_LE(last, c.right) << "align " << c.align;
    if (c.align == TA_CENTER) {
      // The middle of the ink may be a few pixels off, since letters need not fill their cells
      // evenly.
      EXPECT_NEAR((first + last) / 2, 150, 4);
    }
  }
}

TEST_F(PrintTest, DibBitsRoundTripThroughBitmapAndStretch) {
  // A 3 x 2 24-bit DIB, bottom-up: bottom row red, green, blue; top row white, black, grey.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Each pixel is stored blue, green, red, so 0, 0, 255 is red. Three pixels take 9 bytes, and
  // each row is padded to a multiple of four, here 12. The bottom row comes first, so its red
  // pixel is found at 0, 1 in the picture.
  const uint8_t bits[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // stride 12
                          255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
  QImage picture = platform::DibImage(&info, bits);
  ASSERT_EQ(picture.size(), QSize(3, 2));
  EXPECT_EQ(picture.pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(2, 0), qRgb(128, 128, 128));

  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 3, 2));
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  memory.SelectObject(&bitmap);
  // The return value is the number of scan lines copied, here both rows.
  EXPECT_EQ(StretchDIBits(memory.GetSafeHdc(), 0, 0, 3, 2, 0, 0, 3, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  // GetDIBits requires a bitmap that is not selected into a DC, so the memory DC goes first.
  memory.DeleteDC();
  std::vector<uint8_t> back(sizeof bits);
  BITMAPINFO out{};
  out.bmiHeader = BITMAPINFOHEADER{40, 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, back.data(), &out, DIB_RGB_COLORS), 2);
  // Leaves out bytes 9 to 11 and 21 to 23, the row padding, whose content is not part of the
  // picture.
  for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    EXPECT_EQ(back[i], bits[i]) << "byte " << i;

  // Enlarged four times onto a printer's page.
  auto printer = std::make_shared<PicturePrinter>(SmallPage());
  CPrinterDC dc(printer);
  // Each source pixel becomes a block of 4 x 4. Red, at 0, 1 in the source, covers x 10 to 13 and
  // y 14 to 17; grey, at 2, 0, covers x 18 to 21 and y 10 to 13. The target ends at x 21, so 23
  // must still be white.
  EXPECT_EQ(StretchDIBits(dc.GetSafeHdc(), 10, 10, 12, 8, 0, 0, 3, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  dc.AttachImage(&dc.Page());
  EXPECT_EQ(dc.Page().pixel(11, 17), qRgb(255, 0, 0));
  EXPECT_EQ(dc.Page().pixel(20, 11), qRgb(128, 128, 128));
  EXPECT_EQ(dc.Page().pixel(23, 11), qRgb(255, 255, 255)) << "outside the target";
}

}  // namespace

namespace {

// The field flag has to be set along with the value, since ResetDC ignores an orientation that
// dmFields does not announce.
DEVMODE Mode(short orientation) {
  DEVMODE mode{};
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = orientation;
  return mode;
}

// Landscape is asked for twice in a row on the same DC, so a version that merely swapped the sides
// on each call would fail the second row. The last row checks that the page returns to its upright
// size.
TEST_F(PrintTest, ADeviceModeTurnsThePage) {
  auto printer = std::make_shared<PicturePrinter>(SmallPage());
  CPrinterDC dc(printer);
  struct Case {
    short orientation;
    int width, height, paperWidth, offsetX;
  } cases[] = {{DMORIENT_LANDSCAPE, 1040, 800, 1100, 30}, {DMORIENT_LANDSCAPE, 1040, 800, 1100, 30},
               {DMORIENT_PORTRAIT, 800, 1040, 850, 25}};
  for (const Case& c : cases) {
    const DEVMODE mode = Mode(c.orientation);
    ASSERT_TRUE(dc.ResetDC(&mode));
    EXPECT_EQ(printer->Landscape(), c.orientation == DMORIENT_LANDSCAPE);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.width) << c.orientation;
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.height);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), c.paperWidth);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), c.offsetX);
    // The page image must be remade together with the capabilities, or drawing would be clipped to
    // the old shape.
    EXPECT_EQ(dc.Page().size(), QSize(c.width, c.height));
  }
  EXPECT_FALSE(dc.ResetDC(nullptr));
  // Between pages only; the next page comes turned.
  DOCINFO info{sizeof(DOCINFO), "Turned", nullptr, nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  const DEVMODE landscape = Mode(DMORIENT_LANDSCAPE);
  EXPECT_FALSE(dc.ResetDC(&landscape)) << "inside a page";
  ASSERT_GT(dc.EndPage(), 0);
  EXPECT_TRUE(dc.ResetDC(&landscape));
  ASSERT_GT(dc.StartPage(), 0);
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
  ASSERT_EQ(printer->pages.size(), 2u);
  // The first page keeps its upright size although the job was turned afterwards, as it had
  // already been handed over.
  EXPECT_EQ(printer->pages[0].size(), QSize(800, 1040));
  EXPECT_EQ(printer->pages[1].size(), QSize(1040, 800));
  // A device mode without the orientation field leaves it.
  DEVMODE none{};
  // Succeeds, because only the missing mode and an open page are refused here, yet the printer
  // stays in landscape from the call before.
  EXPECT_TRUE(dc.ResetDC(&none));
  EXPECT_TRUE(printer->Landscape());
}

// A print dialog that presets the orientation while it initialises.
class TurningDialog : public CPrintDialog {
 public:
  TurningDialog() : CPrintDialog(FALSE) {}
  BOOL OnInitDialog() override {
    CPrintDialog::OnInitDialog();
    // DoModal builds the device mode before it calls this, with DM_ORIENTATION already set, so
    // changing the value is enough.
    DEVMODE* mode = GetDevMode();
    if (!mode) return FALSE;
    mode->dmOrientation = m_bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return TRUE;
  }
  BOOL m_bLandscape = TRUE;
};

// Follows the orientation through its stages: preset while initialising, seen by the hook, perhaps
// changed there, and finally measured by the width of the DC, 1040 for landscape and 800 for
// portrait.
TEST_F(PrintTest, TheDialogsDeviceModeReachesThePrinterDc) {
  auto printer = std::make_shared<PicturePrinter>(SmallPage(), "Office");
  platform::print::SetDefaultPrinter(printer);
  short seen = 0;
  std::string name;
  short choose = 0;  // 0: keep what the dialog shows
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dialog = static_cast<CPrintDialog*>(loop.printDialog);
    // Read before any change, so seen holds what the initialisation set and not the hook's own
    // choice.
    seen = dialog->GetDevMode()->dmOrientation;
    name = dialog->GetDevMode()->dmDeviceName;
    if (choose) dialog->GetDevMode()->dmOrientation = choose;
    return IDOK;
  });
  // The last two rows choose the opposite of the preset, so the width must follow the choice and
  // not what was shown.
  struct Case {
    BOOL preset;
    short choose, expectSeen;
    int width;
  } cases[] = {{TRUE, 0, DMORIENT_LANDSCAPE, 1040},
               {FALSE, 0, DMORIENT_PORTRAIT, 800},
               {TRUE, DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, 800},
               {FALSE, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, 1040}};
  for (const Case& c : cases) {
    TurningDialog dialog;
    dialog.m_bLandscape = c.preset;
    choose = c.choose;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen, c.expectSeen) << c.preset << " " << c.choose;
    EXPECT_EQ(name, "Office");
    EXPECT_EQ(dialog.GetDeviceName(), "Office");
    CPrinterDC* dc = CPrinterDC::FromHandle(dialog.GetPrinterDC());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), c.width);
  }
  // The defaults without a dialog: the default printer as it stands.
  CPrintDialog defaults(FALSE);
  // The device mode does not exist until GetDefaults or DoModal builds it.
  EXPECT_EQ(defaults.GetDevMode(), nullptr);
  ASSERT_TRUE(defaults.GetDefaults());
  ASSERT_NE(defaults.GetDevMode(), nullptr);
  // The printer is shared by all the rows, and the last one left it in landscape; GetDefaults
  // reads that state and does not reset it. Reordering the rows would change this value.
  EXPECT_EQ(defaults.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
  ASSERT_NE(CPrinterDC::FromHandle(defaults.GetPrinterDC()), nullptr);
  EXPECT_EQ(CPrinterDC::FromHandle(defaults.GetPrinterDC())->GetPrinter(), printer.get());
  // The default printer is held in a static that outlives the test, so it is cleared to keep later
  // tests from getting this one.
  platform::print::SetDefaultPrinter(nullptr);
}

TEST_F(PrintTest, ALandscapePdfPageIsWiderThanHigh) {
  QTemporaryDir dir;
  std::string pdf = dir.filePath("turned.pdf").toStdString();
  auto printer = platform::print::QtPrinter::Pdf(pdf, 100);
  CPrinterDC dc(printer);
  const DEVMODE landscape = Mode(DMORIENT_LANDSCAPE);
  ASSERT_TRUE(dc.ResetDC(&landscape));
  // The sides change places before the margins are taken off: 1169 - 50 = 1119 across and 827 - 50
  // = 777 down.
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1169 - 50);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 827 - 50);
  DOCINFO info{sizeof(DOCINFO), "Pdf", nullptr, nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  const DEVMODE portrait = Mode(DMORIENT_PORTRAIT);
  EXPECT_FALSE(dc.ResetDC(&portrait)) << "Qt's printer keeps its orientation through a job";
  ASSERT_GT(dc.StartPage(), 0);
  // With the offset of 25 the square covers x 925 to 1024 and y 125 to 224 on the sheet, so its
  // middle is near 975, 175. On an upright sheet, 827 wide, it would lie off the page.
  dc.FillSolidRect(900, 100, 100, 100, RGB(0, 0, 255));
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
  const QImage page = qntest::RenderPdfPage(pdf, 100);
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 1169, 2);
  EXPECT_NEAR(page.height(), 827, 2);
  EXPECT_GT(page.pixelColor(975, 175).blue(), 200);
  EXPECT_LT(page.pixelColor(975, 175).red(), 40);
}

}  // namespace

// The page-setup dialog starts from the caller's paper turned as the
// caller's device mode says, hands the hook its own copy of the device
// mode, and keeps what the hook chose only when it answers IDOK.
TEST_F(PrintTest, PageSetupShowsTheCallersPageAndKeepsTheChoiceOnOk) {
  struct Case {
    const char* name;
    short orientation;   // of the caller's device mode (0: none given)
    POINT shownPaper;    // what the hook sees
    INT_PTR answer;
  } cases[] = {
      {"landscape asked", DMORIENT_LANDSCAPE, {11692, 8267}, IDOK},
      {"portrait asked", DMORIENT_PORTRAIT, {8267, 11692}, IDOK},
      {"no device mode", 0, {8267, 11692}, IDOK},
      {"cancelled", DMORIENT_LANDSCAPE, {11692, 8267}, IDCANCEL},
  };
  // Each row starts with an upright sheet, so only the landscape rows need the dialog to swap the
  // sides.
  for (const Case& c : cases) {
    DEVMODE callers{};
    if (c.orientation) {
      callers.dmFields = DM_ORIENTATION;
      callers.dmOrientation = c.orientation;
    }
    CPageSetupDialog dialog(PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS);
    dialog.m_psd.ptPaperSize = POINT{8267, 11692};
    dialog.m_psd.rtMargin = RECT{250, 250, 250, 250};
    // In the row without a mode the pointer stays as the dialog was built, and the paper must then
    // be shown unturned.
    if (c.orientation) dialog.m_psd.hDevMode = &callers;
    POINT shown{};
    bool ownCopy = false;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      EXPECT_EQ(loop.kind, platform::mfc::ModalLoop::PageSetupDialog) << c.name;
      auto* asked = static_cast<CPageSetupDialog*>(loop.printDialog);
      // Copied inside the hook, before the hook overwrites the paper, since this is what a user
      // would see when the dialog opens.
      shown = asked->m_psd.ptPaperSize;
      ownCopy = asked->GetDevMode() && asked->GetDevMode() != &callers;
      // The user turns the page to portrait and takes a letter sheet.
      asked->GetDevMode()->dmFields |= DM_ORIENTATION;
      asked->GetDevMode()->dmOrientation = DMORIENT_PORTRAIT;
      asked->m_psd.ptPaperSize = POINT{8500, 11000};
      return c.answer;
    });
    EXPECT_EQ(dialog.DoModal(), c.answer) << c.name;
    EXPECT_EQ(shown.x, c.shownPaper.x) << c.name;
    EXPECT_EQ(shown.y, c.shownPaper.y) << c.name;
    EXPECT_TRUE(ownCopy) << c.name << ": the dialog works on its own device mode";
    // The hook writes portrait into the mode it was given, so a landscape value that survives here
    // shows that the dialog worked on a copy.
    EXPECT_EQ(callers.dmOrientation, c.orientation) << c.name << ": the caller's is not written";
    if (c.answer == IDOK) {
      EXPECT_EQ(dialog.GetPaperSize(), CSize(8500, 11000)) << c.name;
      EXPECT_EQ(dialog.GetDevMode()->dmOrientation, DMORIENT_PORTRAIT) << c.name;
    }
    RECT margins{};
    dialog.GetMargins(&margins, nullptr);
    // The caller's quarter inch survives because PSD_MARGINS was passed; without the flag DoModal
    // would set 1000.
    EXPECT_EQ(margins.left, 250) << c.name;
  }
}

namespace {

// A parent window that takes part in the modal state is in it exactly while
// the print or page-setup dialog it parents runs, whatever the answer; a
// parent that does not take part, and no parent, are left alone.
TEST_F(PrintTest, TheDialogsParentIsInItsModalStateWhileTheDialogRuns) {
  // Being both a window and a ModalStateHooks is what lets it take part; the log records the calls
  // in order, so a missing, repeated or reversed one shows up.
  class Parent : public CWnd, public platform::mfc::ModalStateHooks {
   public:
    void BeginModalState() override { log += "begin;"; }
    void EndModalState() override { log += "end;"; }
    std::string log;
  };
  struct Case {
    const char* name;
    bool pageSetup;
    INT_PTR answer;
  } cases[] = {
      {"print, OK", false, IDOK},
      {"print, cancelled", false, IDCANCEL},
      {"page setup, OK", true, IDOK},
      {"page setup, cancelled", true, IDCANCEL},
  };
  for (const Case& c : cases) {
    Parent parent;
    std::string seen;
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // Takes the log as it stands while the dialog is up: begin must have been called by then and
      // end must not.
      seen = parent.log;
      // Gives the print dialog a picture printer, so that on OK the DC is made for that and not
      // for a printer of the system.
      if (loop.kind == platform::mfc::ModalLoop::PrintDialog)
        static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(std::make_shared<PicturePrinter>());
      return c.answer;
    });
    if (c.pageSetup) {
      CPageSetupDialog dialog(PSD_INTHOUSANDTHSOFINCHES | PSD_MARGINS, &parent);
      EXPECT_EQ(dialog.DoModal(), c.answer) << c.name;
    } else {
      CPrintDialog dialog(FALSE, PD_ALLPAGES, &parent);
      EXPECT_EQ(dialog.DoModal(), c.answer) << c.name;
    }
    EXPECT_EQ(seen, "begin;") << c.name << ": in the modal state while the dialog is up";
    // Checked after the dialog has returned, on OK and on cancel alike, so that neither way out
    // leaves the parent disabled.
    EXPECT_EQ(parent.log, "begin;end;") << c.name << ": out of it afterwards";
  }
  // A plain CWnd has no ModalStateHooks to call, so it must be passed over just like a null
  // parent, and the dialog still gives its answer.
  CWnd plain;
  platform::mfc::SetModalHook([](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> { return IDCANCEL; });
  EXPECT_EQ(CPageSetupDialog(PSD_MARGINS, &plain).DoModal(), IDCANCEL) << "a parent that takes no part";
  EXPECT_EQ(CPageSetupDialog(PSD_MARGINS, nullptr).DoModal(), IDCANCEL) << "no parent";
}

}  // namespace
