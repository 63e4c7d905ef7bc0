#pragma once
// CReportPage, the page host of one report build: it maps a page name (the
// message text of the page's key) to the page's template file and its two
// builders, the HTML builder whose page the report's browser shows and the
// sheet builder that fills the hidden spreadsheet for saving as a workbook
// and for printing. It keeps each page's HTML text for the build, holds the
// trade statistics the statistics pages share and offers the builders the
// sheet cell writers, the row-style bands, the column fitting and the
// writing of HTML into the browser. The report dialog owns one per build.
#include <cstdint>
#include <vector>

#include "ReportEnv.h"
#include "ReportStatistics.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/oledatetime.h"
#include "platform/wintypes.h"

struct RECT;
class CWnd;
class CReportInput;
class CReportModel;
class CReportTemplate;
class CSpreadSheet;
class CWebBrowser2;

class CReportPage {
 public:
  // The cached HTML texts, one per page.
  enum CachedPage {
    kSummaryHtml = 0,
    kAnalysisHtml,
    kWinLossHtml,
    kTradeListHtml,
    kAnnualHtml,
    kMonthlyHtml,
    kWeeklyHtml,
    kDailyHtml,
    kSettingsHtml,
    kCachedPages
  };

  // Throws CCreateException (as a pointer) with the text of
  // "MSRD_REPORTMSG_0092" when input, model, sheet or browser is missing.
  CReportPage(CWnd* dialog, CReportInput* input, CReportModel* model, CSpreadSheet* sheet, CWebBrowser2* browser);
  virtual ~CReportPage();
  CReportPage(const CReportPage&) = delete;
  CReportPage& operator=(const CReportPage&) = delete;

  // Dispatch by page name; 0 for a name that matches no page.
  int ShowPage(const char* name);
  int BuildSheet(const char* name);
  // The page's sheet as a workbook; FALSE when the page is unknown or the
  // file could not be written.
  BOOL SaveSheet(const char* path, const char* name);
  // The current page's sheet on the printer (a CPrinterDC handle); FALSE
  // when there is nothing to print or the printer refused.
  BOOL PrintSheet(LONG_PTR dc);
  void SetPageRect(const RECT& rect);
  void SetRedraw(int flag);

  // For the builders.
  void WriteHtml(const CString& text);
  void SetColumnWidthRatios(const double* ratios, int count);
  void FitColumnWidths();
  COleDateTimeSpan GetTotalHoldingTime() const;
  void SetCellText(long row, long col, const char* text, long align);
  void SetNumberText(long row, long col, const char* text, int decimals, long align);
  void SetPercentText(long row, long col, const char* text, int decimals, long align);
  void SetDateText(long row, long col, const char* text, long align);
  void SetTimeText(long row, long col, const char* text, long align);
  void SetNumberValue(long row, long col, double value, int decimals, long align);
  void SetPercentValue(long row, long col, double ratio, int decimals, long align);
  void SetIntegerValue(long row, long col, int32_t value, long align);
  void AddRowStyle(int kind, long row);
  void AddRowStyle(const CSheetRowStyle& style) { rowStyles_.push_back(style); }
  // The sheet from empty, and the row styles painted over it.
  void ResetSheet();
  void ApplyRowStyles();

  // The page builders (1 when handled).
  int BuildTradeListPage();
  int FillTradeListSheet();
  int BuildAnnualPage();
  int FillAnnualSheet();
  int BuildMonthlyPage();
  int FillMonthlySheet();
  int BuildWeeklyPage();
  int FillWeeklySheet();
  int BuildDailyPage();
  int FillDailySheet();
  int BuildSummaryPage();
  int FillSummarySheet();
  int BuildAnalysisPage();
  int FillAnalysisSheet();
  int BuildWinLossPage();
  int FillWinLossSheet();
  int BuildSettingsPage();
  int FillSettingsSheet();

  // What the dialog and the tests read.
  int GetRedraw() const { return redraw_; }
  const CString& GetCurrentPageName() const { return currentPage_; }
  const CString& GetTemplateName() const { return templateName_; }
  const CString& GetHtml(CachedPage page) const { return html_[page]; }
  const std::vector<double>& GetColumnWidthRatios() const { return ratios_; }
  const std::vector<CSheetRowStyle>& GetRowStyles() const { return rowStyles_; }
  const CReportStatistics& GetStatistics() const { return stats_; }
  CSpreadSheet* GetSheet() const { return sheet_; }

 private:
  // Expands the template into the cached text when the page is shown and
  // not yet cached; writes it on success, empties it on failure.
  void Publish(CReportTemplate& engine, CachedPage page);
  // Writes the cached text when there is one.
  bool ShowCached(CachedPage page);
  void BeginSheet(const double* ratios, int count, BOOL option4, long rows, long cols);
  void WriteTitleRows(const char* title, const char* subtitle);

  // The periodic family.
 public:
  struct PeriodTable;
  struct PeriodMember;

 private:
  int BuildPeriodPage(const PeriodMember& member);
  int FillPeriodSheet(const PeriodMember& member);

  // The summary, analysis and win/loss sub-titles (the symbol texts
  // escaped for a page, as they are for a sheet).
  void GetSymbolSubtitle(CString& out, bool html) const;
  void GetPeriodSubtitle(CString& out) const;
  // The head of those pages: the title and both sub-titles.
  void SetPageTitles(CReportTemplate& engine, const CString& title) const;
  // The head of the summary and win/loss sheets: the title (row 1), both
  // sub-titles (row 2) and the section title (row 4) with their row styles.
  void WriteSheetTitles(const CString& title, const CString& section);

  int redraw_ = 1;
  CString currentPage_;
  int32_t moneyDecimals_ = 2;
  int32_t priceDecimals_ = 2;
  int32_t percentDecimals_ = 2;
  std::vector<double> ratios_;
  CString html_[kCachedPages];
  CReportInput* input_;
  CSpreadSheet* sheet_;
  CReportModel* model_;
  CWebBrowser2* browser_;
  CString templateName_;
  std::vector<CSheetRowStyle> rowStyles_;
  CWnd* dialog_;
  CReportStatistics stats_;
};

// The typed sheet cell writers of the page host.
void SetNumberCell(CSpreadSheet* sheet, long row, long col, const char* text, int decimals, long align);
void SetPercentCell(CSpreadSheet* sheet, long row, long col, const char* text, int decimals, long align);
void SetDateCell(CSpreadSheet* sheet, long row, long col, const char* text, long align);
void SetTimeCell(CSpreadSheet* sheet, long row, long col, const char* text, long align);
// Fills a block with a colour and draws its border in that colour.
void PaintCellBlock(CSpreadSheet* sheet, long row, long col, long row2, long col2, COLORREF colour);

// Writes a whole page into the browser's document; nothing without a
// document.
void WriteHtmlToBrowser(CWebBrowser2* browser, const CString& text);
// The empty-report page with its message; 1 when written.
int ShowEmptyReportPage(CWebBrowser2* browser);

// Date texts of the pages.
void FormatPeriodSubtitle(CString& out, const COleDateTime& first, const COleDateTime& last);
void FormatDateMDY(CString& out, const COleDateTime& d);
void FormatTimeHMS(CString& out, const COleDateTime& d);
void DateTextToMDY(CString& out, const char* date);
