// The print preview screen: the active screen's picture taken once and
// shown on the page, printing it on one landscape page (to a picture
// printer and to a PDF file turned into a PNG by pdftoppm), the printer's
// failure messages, and the print command without an active screen.
#include <chrono>
#include <cstdlib>
#include <fstream>

#include <QImage>

#include "TraderFixture.h"
#include "platform/msgbox.h"
#include "platform/print.h"

namespace {

using namespace tradertest;

// Answers the print dialog and message boxes in code, so the tests run the preview's handlers with
// no one at the screen. A test sets chosen_ for the next print dialog, calls a handler by name,
// then reads the pages, flags and warnings left behind.
class PrintPreview : public TraderScreen {
 protected:
  void SetUp() override {
    TraderScreen::SetUp();
    // The same printer is held twice: printer_ keeps the concrete type, whose pages and flags the
    // tests read, while chosen_ is what the dialog hands over. A test that swaps printer_ has to
    // assign chosen_ as well, or printing still goes to the old one.
    printer_ = std::make_shared<platform::print::PicturePrinter>();
    chosen_ = printer_;
    // Nullopt leaves every loop but the print dialog unanswered here. chosen_ is read when the
    // dialog comes up, not when the hook is installed, so a test can change it after SetUp.
    boxes_->before = [this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::PrintDialog) return std::nullopt;
      auto* dialog = static_cast<CPrintDialog*>(loop.printDialog);
      // Read before SetPrinter, so this is the orientation the dialog was opened with. A dialog
      // without a DEVMODE counts as not landscape.
      landscapeAsked_ = dialog->GetDevMode() && dialog->GetDevMode()->dmOrientation == DMORIENT_LANDSCAPE;
      dialog->SetPrinter(chosen_);
      return IDOK;
    };
    // The box's strings arrive in Shift-JIS and are stored as UTF-8 "caption: text", the form the
    // expected messages in this source have. The previous hook is kept so that TearDown can put it
    // back.
    previousBox_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
      warnings_.push_back(platform::SjisToUtf8(caption) + ": " + platform::SjisToUtf8(text));
      return IDOK;
    });
  }
  // The installed hook captures this fixture, so it must be gone before the fixture is destroyed;
  // a later message box would otherwise call into a dead object.
  void TearDown() override {
    platform::SetMessageBoxHook(previousBox_);
    TraderScreen::TearDown();
  }
  // The preview screen over an open screen (the active one).
  IUXControl* OpenPreview() {
    // The preview takes its picture from the active screen, so another screen has to be open
    // first. Null from either open reaches the caller, which asserts on it.
    if (!OpenScreen("scr\\alpha.zsx")) return nullptr;
    return OpenScreen("scr\\FXD1130.zsx");
  }
  // Null stands both for a missing control and for one with nothing stored, since data starts out
  // null. The pointer is untyped: the tests cast Combotbl's to CBitmap and cell_Prview's to CWnd,
  // so those casts must match what the screen stores.
  static void* Data(IUXControl* control) {
    void* data = nullptr;
    if (control) control->get_UsrData(&data);
    return data;
  }

  std::shared_ptr<platform::print::PicturePrinter> printer_;
  std::shared_ptr<platform::print::Printer> chosen_;
  bool landscapeAsked_ = false;
  std::vector<std::string> warnings_;
  platform::MessageBoxHook previousBox_;
};

TEST_F(PrintPreview, TheActiveScreenIsTakenOnceAndShownOnThePage) {
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  IUXControl* cell = Find(screen, "cell_Prview");
  IUXControl* combo = Find(screen, "cmbPrntOption");
  IUXControl* table = Find(screen, "Combotbl");
  ASSERT_TRUE(cell && combo && table);
  // Kept as an identity: a retaken picture would show up as a different pointer after the option
  // change and the OnPreview call below.
  void* image = Data(table);
  EXPECT_NE(image, nullptr) << "single-window mode opens on the active screen's picture";
  EXPECT_NE(Data(cell), nullptr) << "the preview window";
  using Change = int (*)(IUXControl*, intptr_t, intptr_t);
  auto change = Export<Change>("OnPreviewChange");
  EXPECT_EQ(change(combo, 0, 1), 1);
  EXPECT_EQ(Data(table), image) << "taken once while the screen is open";
  EXPECT_EQ(Call("OnPreview", cell), 1);
  EXPECT_EQ(Data(table), image);
  Pump();
  IOleWindow* ole = nullptr;
  HWND window = nullptr;
  screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  // The comma makes both calls depend on the if, so the interface is released only when the query
  // gave one. The window handle stays usable after the release.
  if (ole) ole->GetWindow(&window), ole->Release();
  ASSERT_NE(window, nullptr);
  QWidget* widget = CWnd::FromHandle(window)->GetWidget();
  widget->show();
  Pump();
  const QImage shot = widget->grab().toImage();
  ordertest::SavePictureOf(widget, "print_preview.png");
  // The grey around a white A4 landscape page in the middle of the cell
  // (640 x 404: a page of 384 x 271 at 128, 66), the screen's picture in
  // the page's middle.
  RECT r{};
  cell->GetCtrlRect(&r);
  // The page's size follows from the cell: the shorter side, 404, less 10 pixels at each end gives
  // a width of 384, and 384 x 8267 / 11692 gives a height of 271. Centred, it starts at (640 -
  // 384) / 2 = 128, so the samples at 120 and 140 fall on either side of its left edge.
  const int middle = (r.top + r.bottom) / 2;
  EXPECT_EQ(QColor(shot.pixel(r.left + 3, r.top + 3)), QColor(128, 128, 128));
  EXPECT_EQ(QColor(shot.pixel(r.left + 120, middle)), QColor(128, 128, 128)) << "left of the page";
  EXPECT_EQ(QColor(shot.pixel(r.left + 140, middle)), QColor(255, 255, 255)) << "the page";
  EXPECT_NE(QColor(shot.pixel((r.left + r.right) / 2, middle)), QColor(255, 255, 255)) << "the picture";
  // Closing must clear both stored pointers, the picture's and the preview window's.
  EXPECT_EQ(Call("OnClosePreview", cell), 1);
  EXPECT_EQ(Data(table), nullptr);
  EXPECT_EQ(Data(cell), nullptr);
}

// The preview screen is the active screen itself once it shows: the
// picture of the active screen chosen in it is still of the screen the
// print command was given for.
TEST_F(PrintPreview, TheActiveScreenPictureIsOfTheScreenPrinted) {
  frames_->put_MDIFrame(VARIANT_TRUE);
  IUXControl* alpha = OpenScreen("scr\\alpha.zsx");
  ASSERT_NE(alpha, nullptr);
  IOleWindow* ole = nullptr;
  HWND alphaWindow = nullptr;
  alpha->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  if (ole) ole->GetWindow(&alphaWindow), ole->Release();
  RECT client{};
  // Measured before the print command, while this is still the screen to be printed; the picture's
  // size is compared with it at the end.
  GetClientRect(alphaWindow, &client);
  bool shown = false;
  HWND activeInPreview = nullptr, previewWindow = nullptr;
  QSize taken;
  // The fixture's handler is copied because the next statement replaces it; loops that don't
  // belong to a screen are passed on to it.
  const auto printDialog = boxes_->before;
  boxes_->before = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    IUXControl* screen = ordertest::ScreenOfLoop(loop);
    if (!screen) return printDialog(loop);
    shown = true;
    previewWindow = loop.window->m_hWnd;
    frames_->GetActiveWnd(&activeInPreview);
    // The user's choice in the option list, as the combo reports it.
    if (auto* combo = Find<IUXCtlCombo>(screen, "cmbPrntOption")) combo->put_Selected(1);
    BITMAP info{};
    // Without a bitmap, taken keeps QSize's default of -1 x -1, which matches no client area, so a
    // missing picture fails the last check.
    if (auto* image = static_cast<CBitmap*>(Data(Find(screen, "Combotbl"))); image && image->GetBitmap(&info))
      taken = QSize(info.bmWidth, info.bmHeight);
    // Gives back the reference that ScreenOfLoop handed out; the early return above has none to
    // release.
    screen->Release();
    return IDCANCEL;
  };
  EXPECT_EQ(Call("PopPrintFrm", nullptr), 1);
  // The command returns before the preview is up, so messages are pumped until the hook has seen
  // it. The limit turns a preview that never opens into a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shown && std::chrono::steady_clock::now() < deadline) Pump();
  ASSERT_TRUE(shown) << "the preview opened";
  EXPECT_EQ(activeInPreview, previewWindow) << "the shown preview is the active screen";
  EXPECT_EQ(taken, QSize(client.right - client.left, client.bottom - client.top)) << "the printed screen's client area";
}

// The page setup starts from the preview's page, and its choice draws the
// page again in the new shape and prints in its orientation; a cancelled
// one changes nothing, and a new preview starts on A4 landscape again.
TEST_F(PrintPreview, ThePageSetupChangesThePageAndItsPrinting) {
  struct Answer {
    INT_PTR result;
    POINT paper;
    short orientation;
  };
  // One answer is used up by each page setup, and an empty queue cancels. The dialog's starting
  // values go into asked before the answer overwrites them.
  std::vector<Answer> answers;
  std::vector<std::pair<POINT, short>> asked;
  const auto printDialog = boxes_->before;
  boxes_->before = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    if (loop.kind != platform::mfc::ModalLoop::PageSetupDialog) return printDialog(loop);
    auto* dialog = static_cast<CPageSetupDialog*>(loop.printDialog);
    asked.emplace_back(dialog->m_psd.ptPaperSize, dialog->GetDevMode()->dmOrientation);
    if (answers.empty()) return IDCANCEL;
    const Answer a = answers.front();
    answers.erase(answers.begin());
    // The paper and orientation are written even when the result is IDCANCEL. That gives the
    // cancelled case its point: the dialog holds a portrait page and the preview must still ignore
    // it.
    dialog->m_psd.ptPaperSize = a.paper;
    dialog->GetDevMode()->dmOrientation = a.orientation;
    return a.result;
  };
  // The page's white extent through the middle of the preview cell.
  auto pageShape = [&](IUXControl* screen) {
    IUXControl* cell = Find(screen, "cell_Prview");
    IOleWindow* ole = nullptr;
    HWND window = nullptr;
    screen->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
    if (ole) ole->GetWindow(&window), ole->Release();
    QWidget* widget = CWnd::FromHandle(window)->GetWidget();
    widget->show();
    Pump();
    const QImage shot = widget->grab().toImage();
    RECT r{};
    cell->GetCtrlRect(&r);
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    auto white = [&](int x, int y) { return QColor(shot.pixel(x, y)) == QColor(255, 255, 255); };
    // Each side walks inwards to its first white pixel, so the picture in the middle doesn't
    // matter as long as blank paper surrounds it. The walks stop at the middle, so a cell with no
    // white gives a size near zero. The result is a distance between pixels, one less than their
    // count: white from 128 to 511 gives 383.
    int left = r.left, right = r.right - 1, top = r.top, bottom = r.bottom - 1;
    while (left < midX && !white(left, midY)) ++left;
    while (right > midX && !white(right, midY)) --right;
    while (top < midY && !white(midX, top)) ++top;
    while (bottom > midY && !white(midX, bottom)) --bottom;
    return QSize(right - left, bottom - top);
  };
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  const QSize landscape = pageShape(screen);
  EXPECT_GT(landscape.width(), landscape.height()) << "A4 landscape first";
  answers = {{IDCANCEL, {8267, 11692}, DMORIENT_PORTRAIT}};
  EXPECT_EQ(Call("OnPageSetup", Find(screen, "btnPageSetup")), 1);
  EXPECT_EQ(pageShape(screen), landscape) << "a cancelled setup changes nothing";
  answers = {{IDOK, {8267, 11692}, DMORIENT_PORTRAIT}};
  EXPECT_EQ(Call("OnPageSetup", Find(screen, "btnPageSetup")), 1);
  const QSize portrait = pageShape(screen);
  EXPECT_LT(portrait.width(), portrait.height()) << "the page drawn again upright";
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first.x, 11692) << "the setup starts from the preview's page";
  EXPECT_EQ(asked[0].second, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Call("OnPrint", Find(screen, "btnPrint")), 1);
  EXPECT_FALSE(landscapeAsked_) << "printing follows the chosen orientation";
  // landscapeAsked_ is also false if no print dialog came up, so the printed page itself is
  // checked for its upright shape.
  ASSERT_EQ(printer_->pages.size(), 1u);
  EXPECT_LT(printer_->pages[0].width(), printer_->pages[0].height());
  Call("OnClosePreview", Find(screen, "cell_Prview"));
  // Only the preview is opened again; the screen from OpenPreview is still there to be pictured.
  IUXControl* again = OpenScreen("scr\\FXD1130.zsx");
  ASSERT_NE(again, nullptr);
  const QSize fresh = pageShape(again);
  EXPECT_GT(fresh.width(), fresh.height()) << "a new preview starts on A4 landscape";
  Call("OnClosePreview", Find(again, "cell_Prview"));
}

// The preview window takes no input while the page-setup or print dialog
// it parents is up, whatever the dialog's answer, and takes it again after.
TEST_F(PrintPreview, ThePreviewWindowIsDisabledWhileItsDialogsAreUp) {
  struct Case {
    const char* handler;
    const char* button;
    platform::mfc::ModalLoop::Kind kind;
    INT_PTR answer;
  } cases[] = {
      {"OnPageSetup", "btnPageSetup", platform::mfc::ModalLoop::PageSetupDialog, IDOK},
      {"OnPageSetup", "btnPageSetup", platform::mfc::ModalLoop::PageSetupDialog, IDCANCEL},
      {"OnPrint", "btnPrint", platform::mfc::ModalLoop::PrintDialog, IDOK},
      {"OnPrint", "btnPrint", platform::mfc::ModalLoop::PrintDialog, IDCANCEL},
  };
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  void* preview = Data(Find(screen, "cell_Prview"));
  ASSERT_NE(preview, nullptr);
  const HWND window = static_cast<CWnd*>(preview)->GetSafeHwnd();
  // The window must start out enabled, or finding it disabled during a dialog would prove nothing.
  ASSERT_TRUE(IsWindowEnabled(window));
  const auto printDialog = boxes_->before;
  for (const Case& c : cases) {
    int asked = 0;
    // Both start at the value that fails, so a hook that never runs can't pass the checks.
    bool parentIsPreview = false, enabledWhileUp = true;
    boxes_->before = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != c.kind) return std::nullopt;
      ++asked;
      parentIsPreview = static_cast<CDialog*>(loop.printDialog)->m_pParentWnd == static_cast<CWnd*>(preview);
      enabledWhileUp = IsWindowEnabled(window);
      // An accepted print dialog needs a printer, which the fixture's handler supplies. The other
      // answers go back directly, with the dialog's data untouched.
      if (c.answer == IDOK && c.kind == platform::mfc::ModalLoop::PrintDialog) return printDialog(loop);
      return c.answer;
    };
    EXPECT_EQ(Call(c.handler, Find(screen, c.button)), 1) << c.handler;
    EXPECT_EQ(asked, 1) << c.handler;
    EXPECT_TRUE(parentIsPreview) << c.handler << ": the dialog's parent is the preview window";
    EXPECT_FALSE(enabledWhileUp) << c.handler << " (" << c.answer << "): disabled while the dialog is up";
    EXPECT_TRUE(IsWindowEnabled(window)) << c.handler << " (" << c.answer << "): enabled again afterwards";
  }
  Call("OnClosePreview", Find(screen, "cell_Prview"));
}

TEST_F(PrintPreview, ThePictureIsPrintedOnOneLandscapePage) {
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(Call("OnPrint", Find(screen, "btnPrint")), 1);
  EXPECT_TRUE(landscapeAsked_);
  // Asserted, not just expected, because pages[0] is read next.
  ASSERT_EQ(printer_->pages.size(), 1u);
  EXPECT_TRUE(printer_->ended);
  const QImage& page = printer_->pages[0];
  EXPECT_GT(page.width(), page.height()) << "landscape";
  // The 120 x 90 screen at the printer's resolution, centred: the middle is
  // the screen's, the corners are blank paper.
  EXPECT_NE(QColor(page.pixel(page.width() / 2, page.height() / 2)), QColor(Qt::white));
  EXPECT_EQ(QColor(page.pixel(5, 5)), QColor(Qt::white));
  EXPECT_TRUE(warnings_.empty());
  Call("OnClosePreview", Find(screen, "cell_Prview"));
}

TEST_F(PrintPreview, APrinterThatFailsSaysWhere) {
  struct Case {
    platform::print::PicturePrinter::Step step;
    const char* message;
    bool aborted;
    // A page counts once it has ended: a failure in EndPage leaves none, while one in EndDoc comes
    // after the page and leaves 1. The job is aborted only for the two page steps.
    size_t pages;  // kept by the printer
  } cases[] = {{platform::print::PicturePrinter::AtStartDoc, "警告: Printer wouldn't initalize", false, 0},
               {platform::print::PicturePrinter::AtStartPage, "警告: Could not start page", true, 0},
               {platform::print::PicturePrinter::AtEndPage, "警告: Could not end page", true, 0},
               {platform::print::PicturePrinter::AtEndDoc, "警告: Could not end document", false, 1}};
  for (const Case& c : cases) {
    // Each case needs a fresh printer, since the failing step, the pages and the flags belong to
    // the object.
    printer_ = std::make_shared<platform::print::PicturePrinter>();
    printer_->FailAt(c.step);
    chosen_ = printer_;
    warnings_.clear();
    IUXControl* screen = OpenPreview();
    ASSERT_NE(screen, nullptr);
    Call("OnPrint", Find(screen, "btnPrint"));
    // Comparing the whole list also checks that the failure is reported once, with no second
    // message from a later step.
    EXPECT_EQ(warnings_, std::vector<std::string>{c.message});
    EXPECT_EQ(printer_->aborted, c.aborted) << c.message;
    EXPECT_EQ(printer_->pages.size(), c.pages) << c.message;
    EXPECT_FALSE(printer_->ended) << c.message;
    Call("OnClosePreview", Find(screen, "cell_Prview"));
  }
  // A choice with no printer behind it gives no device context.
  chosen_ = nullptr;
  warnings_.clear();
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  Call("OnPrint", Find(screen, "btnPrint"));
  EXPECT_EQ(warnings_, std::vector<std::string>{"警告: プリンターはありません。"});
  Call("OnClosePreview", Find(screen, "cell_Prview"));
}

TEST_F(PrintPreview, PrintingToAPdfFileGivesItsPicture) {
  const fs::path pdf = fs::path(user_) / "preview.pdf";
  // The dialog now hands over the PDF printer; printer_ takes no part, so the result is judged
  // from the file alone.
  chosen_ = platform::print::QtPrinter::Pdf(pdf.string());
  IUXControl* screen = OpenPreview();
  ASSERT_NE(screen, nullptr);
  Call("OnPrint", Find(screen, "btnPrint"));
  Call("OnClosePreview", Find(screen, "cell_Prview"));
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path pictures = fs::path(QN_BIN_DIR).parent_path() / "pictures";
  fs::create_directories(pictures);
  // With -singlefile the output is named print_pdf.png with no page number, the name loaded below.
  // At 40 dpi an A4 landscape page comes to about 468 x 331 pixels, enough to tell its shape and
  // find the picture. The quotes keep paths with spaces whole.
  const std::string command = "pdftoppm -r 40 -png -singlefile '" + pdf.string() + "' '" + (pictures / "print_pdf").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage page(QString::fromStdString((pictures / "print_pdf.png").string()));
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height()) << "a landscape page";
  EXPECT_NE(QColor(page.pixel(page.width() / 2, page.height() / 2)), QColor(Qt::white)) << "the picture in the middle";
}

TEST_F(PrintPreview, ThePrintCommandWithoutAnActiveScreenSaysSo) {
  // The command reports 1 even with no screen open; the refusal comes later, as a message box.
  EXPECT_EQ(Call("PopPrintFrm", nullptr), 1);
  // The opener runs from its timer: messages are served until its box.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (boxes_->shown.empty() && std::chrono::steady_clock::now() < deadline) Pump();
  ASSERT_EQ(boxes_->shown.size(), 1u);
  EXPECT_EQ(boxes_->shown[0].caption, "印刷");
  EXPECT_TRUE(Has(boxes_->shown[0].text, Key("ERR_1003")));
}

}  // namespace
