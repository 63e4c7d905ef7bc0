// Printing with the chart's own print settings (option 600): the dialog
// preset with the window's margins, orientation and the default printer's
// name, typed into and clicked by QTest; the page printed in the chosen
// orientation on a picture printer and into a PDF file; the print dialog
// behind the settings button; cancelling keeps everything.
#include <QTemporaryDir>
#include <QTest>

#include "HostFixture.h"
#include "QNPrintDlg.h"
#include "platform/mfc/app.h"
#include "platform/print.h"
#include "platform/sjis.h"
#include "qntest/ClickControl.h"
#include "qntest/LayoutFaults.h"
#include "qntest/PdfPage.h"

namespace hosttest {
namespace {

using platform::mfc::ModalLoop;
using platform::print::PageMetrics;
using platform::print::PicturePrinter;

// The sheet is portrait A4, since 1240 by 1754 dots at 150 dpi make about 8.27 by 11.69 inches.
// The printable size equals the paper size, so there is no unprintable border. A page that comes
// out wider than tall therefore has to come from the orientation chosen in the dialog.
PageMetrics Page() {
  PageMetrics m;
  m.dpiX = m.dpiY = 150;
  m.paperWidth = 1240, m.paperHeight = 1754;
  m.width = 1240, m.height = 1754;
  return m;
}

// The result of GetDlgItem is used unchecked, so the id must belong to a control of the dialog
// passed in.
std::string Text(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text.str();
}

// The field is emptied first, then the characters arrive as single key presses, so the edit's own
// filter sees them one at a time. The margins test depends on this to have a character refused.
void Type(CWnd* dialog, int id, const char* typed) {
  CWnd* edit = dialog->GetDlgItem(id);
  edit->SetWindowText("");
  QTest::keyClicks(edit->GetWidget(), typed);
}

void Click(CWnd* dialog, int id) { qntest::ClickControl(dialog->GetDlgItem(id)->GetWidget()); }

// A test calls Answer before PrintChart, because the dialogs that PrintChart opens are answered by
// the hook Answer installs. Afterwards the test reads what the hook noted down and what the
// picture printer received.
class PrintSetup : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The fixture keeps its own reference to the printer, so jobs and pages can still be read
    // after printing.
    printer_ = std::make_shared<PicturePrinter>(Page(), "Office printer");
    platform::print::SetDefaultPrinter(printer_);
    // Message boxes are answered with OK at once and their texts collected, so a test can require
    // that none appeared.
    oldBox_ = platform::SetMessageBoxHook(
        [this](HWND, const std::string& text, const std::string&, UINT) { boxes_.push_back(text); return IDOK; });
    MakeChart(120, 800, 500, true);
    // With option 600 on, PrintChart goes through dialog 14040.
    // WithoutTheOptionThePrintDialogShowsTheOrientation turns it off again.
    chart_->SetChartOption(600, 1);
  }
  // Both hooks hold `this`, so they are taken out before the fixture goes away. A hook left in
  // place would be called on a destroyed object in a later test.
  void TearDown() override {
    platform::mfc::SetModalHook(nullptr);
    platform::SetMessageBoxHook(oldBox_);
    platform::print::SetDefaultPrinter(nullptr);
    HostFixture::TearDown();
  }
  // Answers dialog 14040 with `act` (which may press buttons) and the print
  // dialog with `print`.
  void Answer(std::function<INT_PTR(CQNPrintSetupDlg*)> act,
              std::function<INT_PTR(CPrintDialog*)> print = nullptr) {
    // Both callbacks are copied into the hook, which lives on after Answer returns. What the
    // callbacks themselves capture by reference must stay alive until PrintChart is done. A second
    // call to Answer replaces the earlier hook.
    platform::mfc::SetModalHook([this, act, print](ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == ModalLoop::PrintDialog) {
        ++printDialogs_;
        // The dialog is counted even without a `print` callback, and is then cancelled, so a test
        // can check that it did not appear.
        return print ? print(static_cast<CPrintDialog*>(loop.printDialog)) : IDCANCEL;
      }
      if (loop.kind != ModalLoop::Dialog) return IDCANCEL;
      ++setups_;
      auto* dialog = static_cast<CQNPrintSetupDlg*>(loop.window);
      CString caption;
      dialog->GetWindowText(caption);
      caption_ = caption.str();
      // These texts are read before `act` runs, so they are the presets and not what the test
      // types. The order is 712, 714, 713, 715, then the printer's name at index 4; note that 714
      // comes before 713.
      shown_ = {Text(dialog, 712), Text(dialog, 714), Text(dialog, 713), Text(dialog, 715), Text(dialog, 14248)};
      landscapeShown_ = dialog->IsDlgButtonChecked(14245) != 0;
      return act(dialog);
    });
  }
  std::shared_ptr<PicturePrinter> printer_;
  platform::MessageBoxHook oldBox_;
  std::vector<std::string> boxes_, shown_;
  std::string caption_;
  bool landscapeShown_ = false;
  // Both counters run through the whole test, as Answer does not reset them, while shown_,
  // caption_ and landscapeShown_ hold only the latest setup dialog.
  int setups_ = 0, printDialogs_ = 0;
};

// The cases build on each other, because confirming the dialog stores the orientation. The second
// starts from landscape and clicks portrait, and the third starts from that portrait and clicks
// landscape, so their order matters.
TEST_F(PrintSetup, TheChosenOrientationAndMarginsPrint) {
  struct Case {
    const char* name;
    int radio;  // clicked, 0 for none
    bool landscape;
  } cases[] = {{"landscape as preset", 0, true}, {"portrait", 14246, false}, {"landscape again", 14245, true}};
  int jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before printing, since PrintChart changes the flag once the dialog is confirmed.
    const bool wasLandscape = chart_->GetPrintLandscape() != 0;
    Answer([&](CQNPrintSetupDlg* dialog) {
      // `jobs` is still 0 only while the first dialog is open, so the picture and the layout check
      // are made once.
      if (jobs == 0) {
        Keep(dialog->GetWidget()->grab().toImage(), "print_setup_dialog.png");
        for (const std::string& fault : qntest::LayoutFaults(*dialog)) ADD_FAILURE() << fault;
      }
      if (c.radio) Click(dialog, c.radio);
      Click(dialog, IDOK);
      return IDOK;
    });
    chart_->PrintChart(0);
    EXPECT_EQ(caption_, platform::Utf8ToSjis("プリント設定"));
    EXPECT_EQ(landscapeShown_, wasLandscape);
    EXPECT_EQ(shown_[4], "Office printer");
    EXPECT_EQ(printDialogs_, 0) << "the print dialog shows only from the settings button";
    ASSERT_EQ(printer_->jobs, ++jobs);
    // The job count grows with the cases while the page list stays at one, so pages[0] belongs to
    // the latest job.
    ASSERT_EQ(printer_->pages.size(), 1u);
    const QImage& page = printer_->pages[0];
    EXPECT_EQ(page.width() > page.height(), c.landscape);
    EXPECT_EQ(chart_->GetPrintLandscape(), c.landscape ? 1 : 0);
  }
  Keep(printer_->pages[0], "host_print_landscape.png");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintSetup, MarginsAreTypedWithOneDecimalAndNoMinus) {
  Answer([&](CQNPrintSetupDlg* dialog) {
    // The keys go in as "-", "2", ".", "5", "5". With the first and the last refused, "2.5"
    // remains.
    Type(dialog, 712, "-2.55");  // the minus and the second decimal refused
    Type(dialog, 714, "12");
    Type(dialog, 713, "0.7");
    Click(dialog, IDOK);
    return IDOK;
  });
  chart_->PrintChart(0);
  EXPECT_EQ((std::vector<std::string>{shown_.begin(), shown_.begin() + 4}),
            (std::vector<std::string>{"1.5", "1.5", "1.5", "1.5"}))
      << "the window's margins preset the dialog";
  ASSERT_EQ(printer_->pages.size(), 1u);
  // The next dialog shows what was stored.
  Answer([&](CQNPrintSetupDlg* dialog) {
    // The member holds the number behind field 712, so the typed text has been turned into a value
    // and stored.
    EXPECT_DOUBLE_EQ(dialog->m_dTopMargin, 2.5);
    return IDCANCEL;
  });
  chart_->PrintChart(0);
  EXPECT_EQ((std::vector<std::string>{shown_.begin(), shown_.begin() + 4}),
            (std::vector<std::string>{"2.5", "12", "0.7", "1.5"}));
  // Cancelled: nothing printed, the margins kept.
  EXPECT_EQ(printer_->jobs, 1);
  // A second cancelled round shows that the cancel before it did not put the margins back to 1.5.
  Answer([&](CQNPrintSetupDlg*) { return IDCANCEL; });
  chart_->PrintChart(0);
  EXPECT_EQ(shown_[0], "2.5");
  EXPECT_EQ(printer_->jobs, 1);
}

TEST_F(PrintSetup, TheSettingsButtonPicksThePrinterAndItsOrientation) {
  auto other = std::make_shared<PicturePrinter>(Page(), "Second floor");
  std::string nameAfterSettings;
  // Starts as true, so the check for false below passes only if the button was really read after
  // the settings dialog.
  bool landscapeAfterSettings = true;
  short presetSeen = 0;
  Answer(
      [&](CQNPrintSetupDlg* dialog) {
        // Control 3 is the settings button. Clicking it enters the hook a second time, now with
        // the print dialog, and the click returns once that is answered, so the new name and
        // orientation can be read on the next lines.
        Click(dialog, 3);
        nameAfterSettings = Text(dialog, 14248);
        landscapeAfterSettings = dialog->IsDlgButtonChecked(14245) != 0;
        Click(dialog, IDOK);
        return IDOK;
      },
      [&](CPrintDialog* print) {
        // Taken before the field is overwritten below, so it is the orientation the print dialog
        // was opened with.
        presetSeen = print->GetDevMode()->dmOrientation;
        print->SetPrinter(other);
        print->GetDevMode()->dmOrientation = DMORIENT_PORTRAIT;
        return IDOK;
      });
  chart_->PrintChart(1);
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_EQ(presetSeen, DMORIENT_LANDSCAPE) << "the print dialog shows the landscape flag";
  EXPECT_EQ(nameAfterSettings, "Second floor");
  EXPECT_FALSE(landscapeAfterSettings);
  EXPECT_EQ(printer_->jobs, 0);
  ASSERT_EQ(other->pages.size(), 1u);
  EXPECT_LT(other->pages[0].width(), other->pages[0].height());
  EXPECT_EQ(chart_->GetPrintLandscape(), 0);
  // A cancelled print dialog keeps the printer and the orientation shown.
  Answer(
      [&](CQNPrintSetupDlg* dialog) {
        Click(dialog, 3);
        nameAfterSettings = Text(dialog, 14248);
        return IDCANCEL;
      },
      [&](CPrintDialog*) { return IDCANCEL; });
  chart_->PrintChart(0);
  // The printer picked in the first round is not carried over: the next setup dialog starts from
  // the default printer again.
  EXPECT_EQ(nameAfterSettings, "Office printer");
  EXPECT_EQ(other->jobs, 1);
}

TEST_F(PrintSetup, WithoutTheOptionThePrintDialogShowsTheOrientation) {
  chart_->SetChartOption(600, 0);
  for (int landscape : {1, 0}) {
    chart_->SetPrintLandscape(landscape);
    short seen = 0;
    // The first callback is there only to fill the parameter. setups_ staying 0 below shows that
    // it is not reached.
    Answer([](CQNPrintSetupDlg*) { return IDCANCEL; },
           [&](CPrintDialog* print) {
             seen = print->GetDevMode()->dmOrientation;
             // Confirmed without picking a printer, so the page goes to the default one, printer_.
             return IDOK;
           });
    chart_->PrintChart(0);
    EXPECT_EQ(setups_, 0);
    EXPECT_EQ(seen, landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    ASSERT_EQ(printer_->pages.size(), 1u);
    EXPECT_EQ(printer_->pages[0].width() > printer_->pages[0].height(), landscape == 1);
  }
}

TEST_F(PrintSetup, ALandscapePdfPage) {
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("chart.pdf").toStdString();
  // The PDF printer takes the place of the picture printer as default, and its name in the dialog
  // is the path of the file.
  platform::print::SetDefaultPrinter(platform::print::QtPrinter::Pdf(pdf, 100));
  Answer([&](CQNPrintSetupDlg* dialog) {
    EXPECT_EQ(Text(dialog, 14248), pdf);
    Click(dialog, IDOK);
    return IDOK;
  });
  chart_->PrintChart(0);
  // Stops here if a message box was raised, before the file is opened.
  ASSERT_TRUE(boxes_.empty());
  const QImage page = qntest::RenderPdfPage(pdf, 50);
  ASSERT_FALSE(page.isNull());
  // A4 is 297 by 210 mm, so 297 / 25.4 * 50 is about 585 and 210 / 25.4 * 50 about 413. The
  // tolerance of 2 pixels absorbs rounding.
  EXPECT_NEAR(page.width(), 585, 2);  // A4 turned, at 50 dpi
  EXPECT_NEAR(page.height(), 413, 2);
  Keep(page, "host_print_pdf.png");
}

}  // namespace
}  // namespace hosttest
