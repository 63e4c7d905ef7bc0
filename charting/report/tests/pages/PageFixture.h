#pragma once
// What the page tests share: a home folder of the process whose Data
// folder holds the installed templates, a hidden sheet in a window, a
// browser without a document (pages are kept, not shown) and a page host
// over a hand-made run.
#include "ModelFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReportPage.h"
#include "platform/activex/browser.h"
#include "platform/activex/spreadsheet.h"

namespace rpttest {

// The process's home folder (Data\Template holds the templates).
const std::string& PageHome();
// The shown text of a sheet cell.
std::string TextOf(CSpreadSheet& sheet, long col, long row);
// Writes a file under the home's Data\Template folder.
void WriteTemplate(const std::string& name, const std::string& text);
// How often `what` occurs in `text`.
int Count(const std::string& text, const std::string& what);
// A template of the placeholders: "name=value" and a tab for each value-table name
// on the first line (the name without its "$" signs), then each loop (by
// its list of names) as one line per row, and "|" before each loop.
std::string ProbeText(const std::vector<std::string>& values, const std::vector<std::vector<std::string>>& loops);
// The probe's output: a map of the first line, the rows of each loop.
struct Probe {
  std::map<std::string, std::string> values;
  std::vector<std::vector<std::map<std::string, std::string>>> loops;
};
Probe ReadProbe(const std::string& page);

// The three-trade run: a winning long trade (closed), an open short trade
// and a losing long trade.
void MixedTrades(HandRun& run);

class PageTest : public ReportTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The model of the run and a page host over it (sheet, browser of the
  // fixture).
  CReportPage& Host(HandRun& run);
  std::string Html(CReportPage::CachedPage page) const { return host_->GetHtml(page).str(); }
  std::string Cell(long col, long row) { return TextOf(sheet_, col, row); }
  // Puts a probe in place of an installed template for this test.
  void UseProbe(const std::string& file, const std::vector<std::string>& values,
                const std::vector<std::vector<std::string>>& loops);
  // Shows the page by its key and reads the probe's output.
  Probe ShowProbe(const char* pageKey, CReportPage::CachedPage page);

  CWnd window_;
  CSpreadSheet sheet_;
  CWebBrowser2 browser_;
  std::unique_ptr<CReportModel> model_;
  std::unique_ptr<CReportPage> host_;
  std::vector<std::string> probed_;
};

}  // namespace rpttest
