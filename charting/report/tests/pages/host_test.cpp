// The page host: construction, dispatch by page name, the page cache and
// the redraw flag, failing templates, column fitting, row styles, holding
// time, the empty-report page, saving a workbook and printing.
#include "PageFixture.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ReportException.h"
#include "ReportTemplate.h"
#include "platform/print.h"

namespace {

using rpttest::HandRun;
using rpttest::kWeek;
using rpttest::PageTest;
using rpttest::Text;
using rpttest::WriteTemplate;

// Reads one entry of a zip archive whole. An archive that does not open and an entry that is not
// there both give an empty string, so the find() calls on the result then end in npos and fail
// their expectation.
std::string ZipEntry(const std::string& path, const char* name) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return {};
  std::string out;
  if (zip_file_t* f = zip_fopen(z, name, 0)) {
    char buf[4096];
    // zip_fread gives 0 at the end and -1 on an error. The count is kept signed so that both end
    // the loop, and the cast to size_t sees positive counts only.
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    zip_fclose(f);
  }
  zip_close(z);
  return out;
}

class PageHost : public PageTest {};

// Each case leaves out exactly one of the four parts and the window is given in all of them, so
// every refusal can be put down to the single null pointer.
TEST_F(PageHost, EveryPartIsNeededToBuildIt) {
  HandRun h(kWeek);
  auto model = h.Build();
  const struct {
    bool input, model, sheet, browser;
  } cases[] = {{false, true, true, true}, {true, false, true, true}, {true, true, false, true}, {true, true, true, false}};
  for (const auto& c : cases) {
    try {
      CReportPage page(&window_, c.input ? &h.Input() : nullptr, c.model ? model.get() : nullptr,
                       c.sheet ? &sheet_ : nullptr, c.browser ? &browser_ : nullptr);
      ADD_FAILURE() << "built without a part";
    } catch (CCreateException* e) {
      EXPECT_EQ(e->GetText().str(), Text("MSRD_REPORTMSG_0092"));
      // The exception is thrown as a pointer, in the MFC way: whoever catches it has to free it
      // with Delete(), or it leaks once per case.
      e->Delete();
    }
  }
}

// Walks one host through seven pages. For each it takes the first text, swaps the template
// underneath, shows the page again and expects the first text unchanged, which only a kept copy
// can give.
TEST_F(PageHost, PagesAreFoundByTheirNamesAndBuiltOncePerHost) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  // An unknown name is refused with 0 but still becomes the current page name, and it leaves every
  // cache slot empty.
  EXPECT_EQ(host.ShowPage("no such page"), 0);
  EXPECT_EQ(host.GetCurrentPageName(), "no such page");
  for (int i = 0; i < CReportPage::kCachedPages; ++i) {
    EXPECT_TRUE(host.GetHtml(static_cast<CReportPage::CachedPage>(i)).IsEmpty());
  }
  const struct {
    const char* key;
    const char* file;
    CReportPage::CachedPage cache;
  } pages[] = {
      {"MSRD_REPORTMSG_1001", "tmpl_trade.htm", CReportPage::kTradeListHtml},
      {"MSRD_REPORTMSG_1002", "tmpl_annual.htm", CReportPage::kAnnualHtml},
      {"MSRD_REPORTMSG_1003", "tmpl_monthly.htm", CReportPage::kMonthlyHtml},
      {"MSRD_REPORTMSG_1004", "tmpl_weekly.htm", CReportPage::kWeeklyHtml},
      {"MSRD_REPORTMSG_1005", "tmpl_daily.htm", CReportPage::kDailyHtml},
      {"MSRD_REPORTMSG_1006", "tmpl_summary.htm", CReportPage::kSummaryHtml},
      {"MSRD_REPORTMSG_1010", "tmpl_config.htm", CReportPage::kSettingsHtml},
  };
  for (const auto& p : pages) {
    ASSERT_EQ(host.ShowPage(Text(p.key).c_str()), 1) << p.key;
    EXPECT_EQ(host.GetTemplateName(), p.file);
    EXPECT_EQ(host.GetCurrentPageName(), Text(p.key));
    const std::string first = host.GetHtml(p.cache).str();
    EXPECT_NE(first.find("<BASE HREF="), std::string::npos) << p.key;
    // Placeholders begin with a dollar sign, so one left anywhere in the text means a name in the
    // template that the page did not fill.
    EXPECT_EQ(first.find('$'), std::string::npos) << p.key << ": every placeholder filled\n" << first;
    // A changed template shows only on the next host: the text is kept.
    WriteTemplate(p.file, "<title>changed</title>");
    ASSERT_EQ(host.ShowPage(Text(p.key).c_str()), 1);
    EXPECT_EQ(host.GetHtml(p.cache).str(), first) << p.key;
    // The shipped template goes back over the changed one. Without overwrite_existing, copy_file
    // would throw, since the target is already there.
    std::filesystem::copy_file(std::filesystem::path(QN_REPORT_TEMPLATES) / p.file,
                               std::filesystem::path(rpttest::PageHome()) / "Data" / "Template" / p.file,
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_TRUE(boxes_.empty());
}

// The return value of ShowPage tells that the name is known, not that a page was built: it is 1
// with redraw off, with a malformed template and with a missing one. The cached text shows whether
// there is a page.
TEST_F(PageHost, NothingIsBuiltWhileRedrawIsOffAndAFailedBuildTriesAgain) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  host.SetRedraw(0);
  EXPECT_EQ(host.GetRedraw(), 0);
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  EXPECT_TRUE(host.GetHtml(CReportPage::kSettingsHtml).IsEmpty());
  host.SetRedraw(1);
  UseProbe("tmpl_config.htm", {}, {});
  // A loop end with no loop opened before it makes the template malformed.
  WriteTemplate("tmpl_config.htm", "<title>t</title>$$LOOP_END");
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  EXPECT_TRUE(host.GetHtml(CReportPage::kSettingsHtml).IsEmpty()) << "a malformed template leaves no page";
  WriteTemplate("tmpl_config.htm", "<title>t</title>$REPORT_TITLE");
  // Same host and same page as the failed build above. The good template gets its turn because the
  // failure left nothing in the cache.
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1010").c_str()), 1);
  EXPECT_NE(host.GetHtml(CReportPage::kSettingsHtml).str().find(Text("MSRD_TITLE_PAGE_CONFIG")), std::string::npos);
  // A missing template: the error box, no page.
  std::filesystem::remove(std::filesystem::path(rpttest::PageHome()) / "Data" / "Template" / "tmpl_trade.htm");
  UseProbe("tmpl_trade.htm", {}, {});
  std::filesystem::remove(std::filesystem::path(rpttest::PageHome()) / "Data" / "Template" / "tmpl_trade.htm");
  ASSERT_EQ(host.ShowPage(Text("MSRD_REPORTMSG_1001").c_str()), 1);
  EXPECT_TRUE(host.GetHtml(CReportPage::kTradeListHtml).IsEmpty());
  // The count runs over the whole test, so the malformed template further up raised no box of its
  // own.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(PageHost, ColumnsShareTheSheetWidthAndNeverGetLessThanOneUnit) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  const double ratios[] = {3, 5, 5, 4, 5, 8, 8, 8, 5, 4};
  host.SetColumnWidthRatios(ratios, 10);
  LONG width = 0;
  sheet_.GetClientArea(&width, nullptr);
  // Above 700 pixels the one-unit minimum stays out of play: 701 / 8 is 87, less 55 leaves 32, and
  // the smallest ratio still gets 32 * 3 / 55, about 1.7 units.
  ASSERT_GT(width, 700);
  host.FitColumnWidths();
  // The division is a whole-number one, since width is a LONG. For a client width of 800 it gives
  // 100 - 55 = 45 units to share, and a column of ratio 5 gets 45 * 5 / 55, about 4.09.
  const double share = width / 8 - 55;  // column units of 8 pixels, less the sum of the ratios
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(sheet_.Grid()->GetColWidth(i + 1), share * ratios[i] / 55) << i;
  // A narrow sheet leaves nothing to share.
  sheet_.MoveWindow(0, 0, 120, 600);
  host.FitColumnWidths();
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(sheet_.Grid()->GetColWidth(i + 1), 1.0) << i;
  // No ratios: no column changes.
  sheet_.SetColWidth(1, 7);
  host.SetColumnWidthRatios(nullptr, 0);
  // With no ratios both ways of laying out, FitColumnWidths and SetPageRect, must leave the width
  // of 7 set by hand.
  host.FitColumnWidths();
  host.SetPageRect(CRect(0, 0, 800, 600));
  EXPECT_DOUBLE_EQ(sheet_.Grid()->GetColWidth(1), 7);
  // The page area: the ratios share the whole width.
  host.SetColumnWidthRatios(ratios, 2);
  host.SetPageRect(CRect(0, 0, 800, 600));
  sheet_.GetClientArea(&width, nullptr);
  // SetPageRect does not take the sum of the ratios off first, as FitColumnWidths does. Only 3 and
  // 5 are in use here, so with a client width of 800 the first column gets 100 * 3 / 8 - 0.1 =
  // 37.4. The share is worked out in float, hence the tolerance.
  EXPECT_NEAR(sheet_.Grid()->GetColWidth(1), static_cast<float>(width / 8) * 3 / 8 - 0.1, 1e-6);
}

// Kinds 0 and 1 are given -1 for both colours and come out in fixed ones, black and blue on white.
// Kind 2 is given real colours and shows them.
TEST_F(PageHost, RowStylesPaintTheirBands) {
  HandRun h(kWeek);
  CReportPage& host = Host(h);
  sheet_.SetMaxRows(5);
  sheet_.SetMaxCols(3);
  const struct {
    int kind;
    int text, back;
    float size;
    COLORREF fore, backShown;
  } cases[] = {
      {0, -1, -1, 24, RGB(0, 0, 0), RGB(255, 255, 255)},
      {1, -1, -1, 10, RGB(0, 0, 255), RGB(255, 255, 255)},
      {2, static_cast<int>(RGB(200, 0, 0)), static_cast<int>(RGB(0, 200, 0)), 16, RGB(200, 0, 0), RGB(0, 200, 0)},
  };
  long row = 1;
  for (const auto& c : cases) {
    CSheetRowStyle style;
    style.kind = c.kind;
    // One row per style: rows 1 to 3 carry kinds 0 to 2, and the second loop below counts the rows
    // again in the same order.
    style.firstRow = style.lastRow = row++;
    style.textColour = c.text;
    style.backColour = c.back;
    host.AddRowStyle(style);
  }
  CSheetRowStyle unknown;
  unknown.kind = 3;
  unknown.firstRow = unknown.lastRow = 4;
  host.AddRowStyle(unknown);
  host.ApplyRowStyles();
  const auto* grid = sheet_.Grid();
  row = 1;
  for (const auto& c : cases) {
    for (long col = 1; col <= 3; ++col) {
      const auto f = grid->FormatAt(col, row);
      ASSERT_TRUE(f.font.has_value()) << row;
      EXPECT_FLOAT_EQ(f.font->size, c.size) << row;
      EXPECT_TRUE(f.font->bold);
      // The fallback of 1 equals none of the expected colours, so a colour never set fails. A
      // fallback of 0 would pass for black.
      EXPECT_EQ(f.fore.value_or(1), c.fore) << row;
      EXPECT_EQ(f.back.value_or(1), c.backShown) << row;
    }
    ++row;
  }
  EXPECT_FALSE(grid->FormatAt(1, 4).font.has_value()) << "a band of kind 3 stays unpainted";
  EXPECT_FALSE(grid->FormatAt(1, 4).back.has_value());
}

TEST_F(PageHost, HoldingTimeSumsTheClosedTrades) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  EXPECT_DOUBLE_EQ(host.GetTotalHoldingTime().GetTotalDays(), 3.0) << "two days, then one; the open trade adds nothing";
}

// The function needs no host and no run. It looks for its template on every call, so the second
// call notices that the file has gone although the first one succeeded.
TEST_F(PageHost, TheEmptyReportPageNeedsItsTemplate) {
  EXPECT_EQ(ShowEmptyReportPage(&browser_), 1);
  UseProbe("tmpl_empty.htm", {}, {});
  std::filesystem::remove(std::filesystem::path(rpttest::PageHome()) / "Data" / "Template" / "tmpl_empty.htm");
  EXPECT_EQ(ShowEmptyReportPage(&browser_), 0);
  EXPECT_EQ(ShowEmptyReportPage(nullptr), 0);
}

TEST_F(PageHost, ASavedPageIsAWorkbookOfItsSheet) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  const std::string path = (std::filesystem::path(Folder()) / "report.xlsx").string();
  // Protection is switched on beforehand, so the save has to fill a protected sheet and still hand
  // it back protected.
  sheet_.SetProtect(TRUE);
  ASSERT_TRUE(host.SaveSheet(path.c_str(), Text("MSRD_REPORTMSG_1001").c_str())) << "never shown, saved anyway";
  EXPECT_TRUE(sheet_.GetProtect()) << "the protection is put back";
  // Saving fills the sheet by page name alone and does not build the HTML text as a side effect.
  EXPECT_TRUE(host.GetHtml(CReportPage::kTradeListHtml).IsEmpty());
  EXPECT_NE(ZipEntry(path, "xl/workbook.xml").find("name=\"Sheet1\""), std::string::npos);
  const std::string xml = ZipEntry(path, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find("<c r=\"F4\" s=\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("><v>10</v></c>"), std::string::npos) << "the net profit as a number\n" << xml;
  // A workbook keeps its cell texts in a shared table that the cells refer to by index, so a title
  // is looked for there and not in the sheet's own XML.
  EXPECT_NE(ZipEntry(path, "xl/sharedStrings.xml").find(Text("MSRD_REPORTMSG_0419")), std::string::npos);
  EXPECT_FALSE(host.SaveSheet("/nonexistent-folder/report.xlsx", Text("MSRD_REPORTMSG_1001").c_str()));
  const std::string other = (std::filesystem::path(Folder()) / "none.xlsx").string();
  EXPECT_FALSE(host.SaveSheet(other.c_str(), "no such page"));
  // An unknown page is refused before anything is written, so no stray workbook stays behind.
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(PageHost, PrintingGivesPagesWithHeaderAndFooter) {
  HandRun h(kWeek);
  rpttest::MixedTrades(h);
  CReportPage& host = Host(h);
  platform::print::PageMetrics m;
  // At 100 dots per inch 827 by 1169 dots are 8.27 by 11.69 inches, an upright A4 sheet. The
  // printable size equals the paper size, so there is no unprintable border.
  m.dpiX = m.dpiY = 100;
  m.paperWidth = m.width = 827;
  m.paperHeight = m.height = 1169;
  auto printer = std::make_shared<platform::print::PicturePrinter>(m);
  CPrinterDC dc(printer);
  const auto handle = reinterpret_cast<LONG_PTR>(dc.GetSafeHdc());
  // PrintSheet takes no page name and relies on an earlier ShowPage. Before one it returns false
  // and the printer gets no page.
  EXPECT_FALSE(host.PrintSheet(handle)) << "no page shown yet";
  EXPECT_TRUE(printer->pages.empty());
  host.ShowPage(Text("MSRD_REPORTMSG_1006").c_str());
  ASSERT_TRUE(host.PrintSheet(handle));
  ASSERT_TRUE(printer->ended);
  ASSERT_FALSE(printer->pages.empty());
  const auto& print = sheet_.Grid()->Print();
  EXPECT_EQ(print.header, "/fb1/fs3            /fu1" + Text("MSRD_REPORTMSG_0418") + "/n/n/f0");
  EXPECT_EQ(print.footer, "/rPage #/p");
  EXPECT_EQ(print.marginTop, 500);
  EXPECT_EQ(print.orientation, 1);
  const char* pictures = std::getenv("REPORT_TEST_PICTURES");
  // An unset variable and an empty one both lead to the test's own folder.
  const std::string folder = pictures && *pictures ? pictures : Folder();
  printer->pages.front().save(QString::fromStdString(folder + "/summary_print.png"));
  printer->FailAt(platform::print::PicturePrinter::AtEndPage, 1);
  // The same page and handle printed well just above, so the refusal set on the printer is the
  // only thing that can make this call fail.
  EXPECT_FALSE(host.PrintSheet(handle)) << "a refusing printer is reported";
  // A PDF file of the page.
  const std::string path = Folder() + "/summary.pdf";
  CPrinterDC pdf(platform::print::QtPrinter::Pdf(path, 150));
  ASSERT_TRUE(host.PrintSheet(reinterpret_cast<LONG_PTR>(pdf.GetSafeHdc())));
  // The file is read while the printer context is still alive, so PrintSheet itself must have
  // finished the document.
  std::ifstream in(path, std::ios::binary);
  // Five zeroed bytes for four read: the last one stays as the terminator, and a file that cannot
  // be opened compares as an empty string.
  char head[5] = {};
  in.read(head, 4);
  EXPECT_STREQ(head, "%PDF");
}

}  // namespace
