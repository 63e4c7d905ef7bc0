// A page saved as a workbook and printed: the file read back, the print
// header and footer on the pages of a PDF, cancelled dialogs and failures.
#include <QTest>

#include <cstdio>
#include <memory>

#include "BoardFixture.h"
#include "platform/mfc/clipboard.h"
#include "platform/print.h"
#include "qntest/QtApplication.h"
#include "qntest/WorkbookSheet.h"

namespace {

// Saves a board page as a workbook and prints it through the page's own commands, 35008 and 35030.
// The fixture prepares a page with two symbols, a name and one known cell text, and its modal hook
// answers the file and print dialogs. A test first sets the result with Answer, then runs the
// command, since the dialog opens inside ExecuteCommand. The outcome is read from the written
// file, the grid's print settings, the pages the printer recorded and the messages in boxes.
QNTEST_QT_APPLICATION();

enum : int { kYClose = 9, kClose = 10 };

class Export : public quotetest::SymbolsPageTest {
 protected:
  void SetUp() override {
    SymbolsPageTest::SetUp();
    if (!page) return;
    SetColumns(page, {kYClose, kClose});
    SetSymbols(page, {"USDJPY", "EURJPY"});
    page->pageFileName = "Majors";
    // Column 2 of row 1 is the cell the workbook test expects to find again as B1.
    page->PutText(2, 1, "101.25");
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous);
    SymbolsPageTest::TearDown();
  }
  // File and print dialogs answered as the test says.
  void Answer(INT_PTR answer, const std::string& path, std::shared_ptr<platform::print::Printer> printer = {}) {
    // The hook runs after Answer has returned, so it holds copies of the path, the result and the
    // printer; references to the parameters would dangle.
    previous = platform::mfc::SetModalHook([=, this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind == platform::mfc::ModalLoop::FileDialog) {
        ++fileDialogs;
        // Name and filter are recorded before SetPathName, so they are what the page offered and
        // not the test's own path.
        suggested = loop.fileDialog->m_strFileName.str();
        filter = loop.fileDialog->m_strFilter.str();
        loop.fileDialog->SetPathName(path.c_str());
        return answer;
      }
      if (loop.kind == platform::mfc::ModalLoop::PrintDialog) {
        ++printDialogs;
        if (printer) static_cast<CPrintDialog*>(loop.printDialog)->SetPrinter(printer);
        return answer;
      }
      return std::nullopt;
    });
  }
  platform::mfc::ModalHook previous;
  int fileDialogs = 0, printDialogs = 0;
  std::string suggested, filter;
};

TEST_F(Export, ThePageIsSavedAsAWorkbook) {
  const std::string path = (home_ / "majors.xlsx").string();
  // The path is filled in even for the cancelled dialog, so only the IDCANCEL result can keep the
  // file from being written.
  Answer(IDCANCEL, path);
  page->ExecuteCommand(35008, "", 0);
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_FALSE(std::filesystem::exists(path)) << "cancelled";
  EXPECT_EQ(suggested, "Majors");
  EXPECT_EQ(filter, "Excel(*.xlsx)|*.xlsx||");

  Answer(IDOK, path);
  page->ExecuteCommand(35008, "", 0);
  const std::string sheet = qntest::SheetXml(path), texts = qntest::SharedStringsXml(path);
  EXPECT_NE(texts.find("<t>USDJPY</t>"), std::string::npos) << texts;
  EXPECT_NE(texts.find("<t>EURJPY</t>"), std::string::npos) << texts;
  // The cell's text is written as a number: the value stands in the sheet itself, while the
  // symbols are looked up in the shared strings.
  EXPECT_NE(sheet.find("<c r=\"B1\" s=\"1\"><v>101.25</v></c>"), std::string::npos) << sheet;
  EXPECT_TRUE(boxes.empty());

  // A folder that does not exist: the failure is told.
  Answer(IDOK, (home_ / "missing" / "x.xlsx").string());
  page->ExecuteCommand(35008, "", 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("x.xlsx"), std::string::npos) << boxes[0];

  // Without a page name nothing is asked.
  fileDialogs = 0;
  page->pageFileName.Empty();
  page->ExecuteCommand(35008, "", 0);
  EXPECT_EQ(fileDialogs, 0);
}

TEST_F(Export, PrintedPagesCarryTheNameAndThePageNumber) {
  platform::print::PageMetrics m;
  // At 100 dots per inch, 827 x 1169 dots make 8.27 x 11.69 inches, an A4 sheet upright.
  m.dpiX = m.dpiY = 100;
  m.paperWidth = m.width = 827;
  m.paperHeight = m.height = 1169;
  auto printer = std::make_shared<platform::print::PicturePrinter>(m);
  Answer(IDCANCEL, "", printer);
  page->ExecuteCommand(35030, "", 0);
  EXPECT_EQ(printDialogs, 1);
  EXPECT_TRUE(printer->pages.empty()) << "cancelled";

  Answer(IDOK, "", printer);
  page->ExecuteCommand(35030, "", 0);
  // The cancelled run used the same printer and left it empty, so this page comes from the second
  // run alone.
  EXPECT_EQ(printer->pages.size(), 1u);
  const platform::activex::PrintSettings& settings = page->grid.Grid()->Print();
  EXPECT_EQ(settings.header, "/fn\"\"/fz\"18\"/fb1/fi0/fu1/fk0/fs1/cMajors/n/n/f0") << "an empty font name";
  EXPECT_EQ(settings.footer, "/rPage #/p");
  EXPECT_EQ(settings.texts.at(85), "Majors") << "the job's name";
  for (LONG option : {79, 80, 81, 83, 92, 95, 282}) EXPECT_EQ(settings.options.at(option), 1) << option;
  EXPECT_EQ(settings.options.at(94), 0);
  EXPECT_EQ(settings.marginLeft, 720) << "printing keeps the margins";
  EXPECT_EQ(settings.marginTop, 1080);
  EXPECT_TRUE(boxes.empty());

  // A printer that refuses the job: told.
  auto refusing = std::make_shared<platform::print::PicturePrinter>(m);
  refusing->FailAt(platform::print::PicturePrinter::AtStartDoc);
  Answer(IDOK, "", refusing);
  page->ExecuteCommand(35030, "", 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], FGetIdMsg("MQTI_FAIL_PRINT"));
}

TEST_F(Export, APrintedPageLooksRight) {
  const std::string pdf = (home_ / "look.pdf").string();
  Answer(IDOK, "", platform::print::QtPrinter::Pdf(pdf, 100));
  page->ExecuteCommand(35030, "", 0);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // pdftoppm does not create the folder it writes to.
  QDir().mkpath(QN_BIN_DIR "/../quote_png");
  const std::string png = QN_BIN_DIR "/../quote_png/printed_page";
  // The tool must be installed, or the exit code is not 0. With -singlefile it converts one page
  // and adds only .png to the name; the picture is for looking at, nothing compares it.
  EXPECT_EQ(std::system(("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
}

}  // namespace
