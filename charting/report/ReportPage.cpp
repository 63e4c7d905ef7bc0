/*
 * Shows report pages as HTML in the browser and writes the same pages into a spreadsheet for
 * export and printing. One table maps a page name to its template, its HTML builder and its sheet
 * filler: ShowPage runs the builder, BuildSheet the filler. Publish keeps the finished HTML per
 * page and ShowCached writes it again, while the sheet is refilled on each BuildSheet call.
 * Fillers write cells and note row styles, which BuildSheet applies at the end. SaveSheet and
 * PrintSheet both refill the sheet first, and PrintSheet takes the page ShowPage was last asked
 * for.
 */
#include "ReportPage.h"

#include <cstdio>
#include <cstring>

#include "ReportException.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "ReportTemplate.h"
#include "platform/activex/browser.h"
#include "platform/activex/spreadsheet.h"
#include "platform/gdi.h"
#include "platform/mfc/app.h"
#include "platform/mfc/waitcursor.h"

namespace {

using rptmsg::Message;

// The key names a message, and that message's text is the page's name. The sheet filler's result
// decides whether SaveSheet and PrintSheet go on: 0 stops them.
struct PageEntry {
  const char* key;
  const char* file;
  int (CReportPage::*html)();
  int (CReportPage::*sheet)();
};

const PageEntry kPages[] = {
    {"MSRD_REPORTMSG_1001", "tmpl_trade.htm", &CReportPage::BuildTradeListPage, &CReportPage::FillTradeListSheet},
    {"MSRD_REPORTMSG_1002", "tmpl_annual.htm", &CReportPage::BuildAnnualPage, &CReportPage::FillAnnualSheet},
    {"MSRD_REPORTMSG_1003", "tmpl_monthly.htm", &CReportPage::BuildMonthlyPage, &CReportPage::FillMonthlySheet},
    {"MSRD_REPORTMSG_1004", "tmpl_weekly.htm", &CReportPage::BuildWeeklyPage, &CReportPage::FillWeeklySheet},
    {"MSRD_REPORTMSG_1005", "tmpl_daily.htm", &CReportPage::BuildDailyPage, &CReportPage::FillDailySheet},
    {"MSRD_REPORTMSG_1006", "tmpl_summary.htm", &CReportPage::BuildSummaryPage, &CReportPage::FillSummarySheet},
    {"MSRD_REPORTMSG_1007", "tmpl_analysis.htm", &CReportPage::BuildAnalysisPage, &CReportPage::FillAnalysisSheet},
    {"MSRD_REPORTMSG_1008", "tmpl_winloss.htm", &CReportPage::BuildWinLossPage, &CReportPage::FillWinLossSheet},
    {"MSRD_REPORTMSG_1010", "tmpl_config.htm", &CReportPage::BuildSettingsPage, &CReportPage::FillSettingsSheet},
};

// Compares with the message texts, not the keys, so callers must pass the name as the messages
// give it. The first match wins, a null name is compared as an empty one, and an unknown name
// gives nullptr.
const PageEntry* FindPage(const char* name) {
  for (const PageEntry& page : kPages) {
    if (Message(page.key) == (name ? name : "")) return &page;
  }
  return nullptr;
}

// The cell's row first, then its column.
void Address(CSpreadSheet* sheet, long row, long col) {
  sheet->SetRow(row);
  sheet->SetCol(col);
}

// The grid reads a date cell's value as year, month, day; the pages hand
// month, day, year texts (eight digits), which are turned around here.
std::string GridDate(const char* text) {
  const std::string mdy = text ? text : "";
  // Anything but eight digits goes to the grid unchanged, and null becomes empty text.
  if (mdy.size() != 8 || mdy.find_first_not_of("0123456789") != std::string::npos) return mdy;
  // 03152024 becomes 20240315.
  return mdy.substr(4, 4) + mdy.substr(0, 4);
}

}  // namespace

CReportPage::CReportPage(CWnd* dialog, CReportInput* input, CReportModel* model, CSpreadSheet* sheet,
                         CWebBrowser2* browser)
    : input_(input), sheet_(sheet), model_(model), browser_(browser), dialog_(dialog), stats_(input, model) {
  // Thrown as a pointer in the MFC manner: whoever creates the page has to catch it and Delete it.
  if (!input || !model || !sheet || !browser) throw new CCreateException(Message("MSRD_REPORTMSG_0092"));
  stats_.m_bComputed = 0;
  moneyDecimals_ = input->GetMoneyDecimals();
  priceDecimals_ = input->GetPriceDecimals();
  percentDecimals_ = input->GetPercentDecimals();
}

CReportPage::~CReportPage() = default;

int CReportPage::ShowPage(const char* name) {
  CWaitCursor wait;
  int result = 0;
  if (const PageEntry* page = FindPage(name)) {
    // Set before the builder runs, because Publish reads it to find the template.
    templateName_ = page->file;
    result = (this->*page->html)();
  }
  // Remembered even when the name is unknown. PrintSheet then finds no page either and returns
  // FALSE.
  currentPage_ = name ? name : "";
  return result;
}

// The sheet is laid out and repainted once, when it is full: each cell
// written while it repaints lays the whole grid out again, seconds for a
// list of thousands of trades.
int CReportPage::BuildSheet(const char* name) {
  CWaitCursor wait;
  sheet_->SetReDraw(FALSE);
  ResetSheet();
  // Styles left from the previous page would otherwise be painted onto the new page's rows.
  rowStyles_.clear();
  int result = 0;
  if (const PageEntry* page = FindPage(name)) result = (this->*page->sheet)();
  // Comes after the filler, since the styles are noted while it runs and reach across the number
  // of columns it has set.
  ApplyRowStyles();
  sheet_->SetReDraw(TRUE);
  return result;
}

BOOL CReportPage::SaveSheet(const char* path, const char* name) {
  if (!BuildSheet(name)) return FALSE;
  // Protection is lifted just for the export and put back whether or not the export worked.
  const BOOL wasProtected = sheet_->GetProtect();
  sheet_->SetProtect(FALSE);
  const BOOL saved = sheet_->ExportToExcel(path, "Sheet1", "");
  sheet_->SetProtect(wasProtected);
  return saved;
}

BOOL CReportPage::PrintSheet(LONG_PTR dc) {
  if (!BuildSheet(currentPage_)) return FALSE;
  // Marks the block from row 0 and column 0 to the last row and column. The limits are read after
  // BuildSheet, which gives the sheet its size.
  sheet_->SetRow(0);
  sheet_->SetCol(0);
  sheet_->SetRow2(sheet_->GetMaxRows());
  sheet_->SetCol2(sheet_->GetMaxCols());
  const CString title = Message("MSRD_REPORTMSG_0418");
  sheet_->SetPrintOption78(Message("MSRD_REPORTMSG_0417"));
  sheet_->SetPrintOption85(title);
  sheet_->SetPrintHeader("/fb1/fs3            /fu1" + title + "/n/n/f0");
  sheet_->SetPrintFooter("/rPage #/p");
  sheet_->SetPrintOption79(TRUE);
  sheet_->SetPrintOption80(FALSE);
  sheet_->SetPrintOption92(FALSE);
  sheet_->SetPrintOption81(TRUE);
  sheet_->SetPrintOption83(TRUE);
  sheet_->SetPrintMarginTop(500);
  sheet_->SetPrintMarginBottom(500);
  sheet_->SetPrintMarginLeft(500);
  sheet_->SetPrintMarginRight(500);
  sheet_->SetPrintOption94(0);
  sheet_->SetPrintOrientation(1);
  sheet_->SetPrintOption95(TRUE);
  sheet_->SetPrintOption282(TRUE);
  sheet_->SetPrintDC(dc);
  // The grid's own result tells a refusing printer from a printed sheet.
  platform::activex::SpreadGrid* grid = sheet_->Grid();
  const BOOL printed = grid ? grid->PrintSheet() : FALSE;
  // Ends block mode, so that later settings apply to a single cell again and not to the whole
  // range.
  sheet_->SetBlockMode(FALSE);
  return printed;
}

// Moves the sheet and shares its new width among the columns by their ratios. Without ratios the
// widths stay as they are.
void CReportPage::SetPageRect(const RECT& rect) {
  sheet_->MoveWindow(&rect, TRUE);
  sheet_->SetReDraw(FALSE);
  LONG width = 0;
  sheet_->GetClientArea(&width, nullptr);
  float units = 0;
  sheet_->WidthToColUnits(width, &units);
  double sum = 0;
  for (double r : ratios_) sum += r;
  if (sum != 0) {
    for (std::size_t i = 0; i < ratios_.size(); ++i) {
      // Grid columns count from 1. With 100 units and ratios of 1 and 3 the columns get 24.9 and
      // 74.9; the 0.1 taken off each keeps their sum below the client width.
      sheet_->SetColWidth(static_cast<LONG>(i + 1), units * ratios_[i] / sum - 0.1);
    }
  }
  sheet_->SetReDraw(TRUE);
  sheet_->Refresh();
  sheet_->Invalidate();
}

// The flag governs more than painting: while it is 0, Publish neither builds nor writes a page.
void CReportPage::SetRedraw(int flag) {
  redraw_ = flag;
  sheet_->SetRedraw(flag ? TRUE : FALSE);
}

void CReportPage::WriteHtml(const CString& text) { WriteHtmlToBrowser(browser_, text); }

void CReportPage::SetColumnWidthRatios(const double* ratios, int count) {
  // A null pointer or a count of zero or less clears the ratios, and the width methods then change
  // nothing.
  ratios_.assign(ratios, ratios + (ratios && count > 0 ? count : 0));
}

void CReportPage::FitColumnWidths() {
  const platform::activex::SpreadGrid* grid = sheet_->Grid();
  // BuildSheet has repainting off while a filler gets here through BeginSheet. Turning it on at
  // the end regardless would make each later cell lay out the grid again.
  const BOOL repainting = grid ? grid->GetReDraw() : TRUE;
  sheet_->SetReDraw(FALSE);
  LONG width = 0;
  sheet_->GetClientArea(&width, nullptr);
  double sum = 0;
  for (double r : ratios_) sum += r;
  if (sum != 0) {
    // The grid measures its client area in pixels; the columns share the
    // width in column units less the sum of the ratios, and no column gets
    // less than one unit (a narrow sheet left nothing to share).
    float units = 0;
    sheet_->WidthToColUnits(width, &units);
    // With 82.6 units and ratios of 10 and 30 the share is 82 - 40 = 42, and the columns get 10.5
    // and 31.5.
    const double share = static_cast<long>(units) - sum;
    for (std::size_t i = 0; i < ratios_.size(); ++i) {
      const double w = share * ratios_[i] / sum;
      sheet_->SetColWidth(static_cast<LONG>(i + 1), w < 1.0 ? 1.0 : w);
    }
  }
  // Repainting as it was: a sheet being filled repaints at its end.
  sheet_->SetReDraw(repainting);
}

// Adds up the spans between the fills' texts and not holdMinutes, so no conversion to whole
// minutes per trade enters the sum. Open trades and trades with a text that does not parse are
// left out.
COleDateTimeSpan CReportPage::GetTotalHoldingTime() const {
  COleDateTimeSpan total(0, 0, 0, 0);
  CReportEnv* env = GetReportEnv();
  for (const auto& trade : model_->GetTrades()) {
    if (!trade->closed) continue;
    COleDateTime entry, exit;
    if (env->ParseDateTime(entry, trade->entryDate, trade->entryTime) &&
        env->ParseDateTime(exit, trade->exitDate, trade->exitTime)) {
      total += exit - entry;
    }
  }
  return total;
}

// Sets no cell type, unlike the number, percent, date and time writers: the cell keeps the type it
// has.
void CReportPage::SetCellText(long row, long col, const char* text, long align) {
  Address(sheet_, row, col);
  sheet_->SetTypeHAlign(align);
  sheet_->SetText(text ? text : "");
}
void CReportPage::SetNumberText(long row, long col, const char* text, int decimals, long align) {
  SetNumberCell(sheet_, row, col, text, decimals, align);
}
void CReportPage::SetPercentText(long row, long col, const char* text, int decimals, long align) {
  SetPercentCell(sheet_, row, col, text, decimals, align);
}
void CReportPage::SetDateText(long row, long col, const char* text, long align) {
  SetDateCell(sheet_, row, col, text, align);
}
void CReportPage::SetTimeText(long row, long col, const char* text, long align) {
  SetTimeCell(sheet_, row, col, text, align);
}
void CReportPage::SetNumberValue(long row, long col, double value, int decimals, long align) {
  // The longest double printed with %f takes 317 characters with its sign, point and six decimals,
  // so 400 is enough.
  char text[400];
  std::snprintf(text, sizeof text, "%f", value);
  SetNumberText(row, col, text, decimals, align);
}
void CReportPage::SetPercentValue(long row, long col, double ratio, int decimals, long align) {
  // The grid's percent cells (mode 2) take the value in percent.
  char text[400];
  // A ratio of 0.0525 is handed on as 5.250000.
  std::snprintf(text, sizeof text, "%f", ratio * 100.0);
  SetPercentText(row, col, text, decimals, align);
}
void CReportPage::SetIntegerValue(long row, long col, int32_t value, long align) {
  char text[32];
  // The value is widened to long to match a format made for long.
  std::snprintf(text, sizeof text, GetLongFormat(), static_cast<long>(value));
  SetNumberText(row, col, text, 0, align);
}

// Only notes the style; ApplyRowStyles does the painting. The band is the one row given, and a
// colour of -1 there stands for the default of its kind.
void CReportPage::AddRowStyle(int kind, long row) {
  CSheetRowStyle style;
  style.Reset();
  style.kind = kind;
  style.firstRow = static_cast<int32_t>(row);
  style.lastRow = static_cast<int32_t>(row);
  rowStyles_.push_back(style);
}

void CReportPage::ResetSheet() {
  // The sheet has no rows or columns after this, until a filler gives it a size, as BeginSheet
  // does.
  sheet_->SetMaxRows(0);
  sheet_->SetMaxCols(0);
  sheet_->SetOption107(0);
  sheet_->SetRowColorPairs(RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0));
  sheet_->SetBlockMode(TRUE);
  sheet_->SetRow(1);
  sheet_->SetCol(1);
  sheet_->SetRow2(sheet_->GetMaxRows());
  sheet_->SetCol2(sheet_->GetMaxCols());
  sheet_->SetBlockMode(FALSE);
}

void CReportPage::ApplyRowStyles() {
  // Indexed by the style's kind: 0 for the title, 1 for the subtitle and 2 for the section
  // heading, as WriteSheetTitles uses them.
  static const float kSizes[] = {24, 10, 16};
  // Row height in points per point of font size (12.75 for 9 points).
  constexpr double kRowHeightPerPoint = 12.75 / 9;
  for (const CSheetRowStyle& style : rowStyles_) {
    // Also keeps the index into kSizes within its three entries.
    if (style.kind < 0 || style.kind > 2) continue;
    sheet_->SetBlockMode(TRUE);
    sheet_->SetCol(1);
    sheet_->SetCol2(sheet_->GetMaxCols());
    sheet_->SetRow(style.firstRow);
    sheet_->SetRow2(style.lastRow);
    sheet_->SetFontSize(kSizes[style.kind]);
    sheet_->SetFontBold(TRUE);
    // Subtitles are blue and the other kinds black, unless the style has its own colour.
    const COLORREF text = style.kind == 1 ? RGB(0, 0, 255) : RGB(0, 0, 0);
    sheet_->SetForeColor(style.textColour == -1 ? text : static_cast<COLORREF>(style.textColour));
    sheet_->SetBackColor(style.backColour == -1 ? RGB(255, 255, 255) : static_cast<COLORREF>(style.backColour));
    // The grid keeps a row's height when its font grows: the band's rows
    // get the height their font needs.
    for (int32_t row = style.firstRow; row <= style.lastRow; ++row) {
      // A 24 point title needs 24 * 12.75 / 9 = 34 points. Rows are only made higher, so one that
      // is already tall enough keeps its height.
      const double needed = kSizes[style.kind] * kRowHeightPerPoint;
      if (sheet_->GetRowHeight(row) < needed) sheet_->SetRowHeight(row, needed);
    }
  }
  sheet_->SetBlockMode(FALSE);
}

// Does nothing while redrawing is off or when the page is already cached, so a builder has to try
// ShowCached first to show a cached page again.
void CReportPage::Publish(CReportTemplate& engine, CachedPage page) {
  if (!redraw_ || !html_[page].IsEmpty()) return;
  if (engine.BuildPage(templateName_, html_[page])) {
    WriteHtml(html_[page]);
  } else {
    // A failed build may have left part of a page here. Emptying it keeps ShowCached from taking
    // it for a finished one, and the next Publish tries again.
    html_[page].Empty();
  }
}

// False means that nothing is cached yet and the page still has to be built.
bool CReportPage::ShowCached(CachedPage page) {
  if (html_[page].IsEmpty()) return false;
  WriteHtml(html_[page]);
  return true;
}

// FitColumnWidths comes last: it needs the ratios, and the columns must exist before they get a
// width.
void CReportPage::BeginSheet(const double* ratios, int count, BOOL option4, long rows, long cols) {
  SetColumnWidthRatios(ratios, count);
  sheet_->SetOption4(option4);
  sheet_->SetMaxRows(rows);
  sheet_->SetMaxCols(cols);
  FitColumnWidths();
}

// Styles just the title row; the style of row 2 is left to the caller.
void CReportPage::WriteTitleRows(const char* title, const char* subtitle) {
  SetCellText(1, 1, title, 0);
  AddRowStyle(0, 1);
  SetCellText(2, 1, subtitle, 0);
}

void CReportPage::GetSymbolSubtitle(CString& out, bool html) const {
  CString label, period;
  model_->GetSymbolLabel(label, ":");
  input_->GetPeriodText(period);
  // The label is escaped for a page only, as a sheet cell would show the escapes as plain text.
  out = html ? CString(EscapeHtml(label)) : label;
  out += " - ";
  out += period;
}

void CReportPage::GetPeriodSubtitle(CString& out) const {
  FormatPeriodSubtitle(out, input_->GetFirstDateTime(), input_->GetLastDateTime());
}

// Gives the engine the values for the title marks, so it has to run before Publish builds the
// page.
void CReportPage::SetPageTitles(CReportTemplate& engine, const CString& title) const {
  CString text;
  engine.SetValue("$REPORT_TITLE", title);
  GetSymbolSubtitle(text, true);
  engine.SetValue("$TITLE_SUB_1", text);
  GetPeriodSubtitle(text);
  engine.SetValue("$TITLE_SUB_2", text);
}

void CReportPage::WriteSheetTitles(const CString& title, const CString& section) {
  CString text;
  GetSymbolSubtitle(text, false);
  WriteTitleRows(title, text);
  GetPeriodSubtitle(text);
  // The period shares row 2 with the symbol subtitle, in column 4, so the one style added next
  // covers both. Row 3 stays blank above the section heading in row 4.
  SetCellText(2, 4, text, 0);
  AddRowStyle(1, 2);
  SetCellText(4, 1, section, 0);
  AddRowStyle(2, 4);
}

void SetNumberCell(CSpreadSheet* sheet, long row, long col, const char* text, int decimals, long align) {
  Address(sheet, row, col);
  sheet->SetCellType(13);
  sheet->SetTypeNumberOption(1);
  sheet->SetTypeNumericOption(TRUE);
  sheet->SetTypeNumberShowSep(TRUE);
  sheet->SetTypeNumberDecPlaces(static_cast<SHORT>(decimals));
  sheet->SetTypeHAlign(align);
  sheet->SetValue(text ? text : "");
}

// Expects text that is already in percent; a ratio goes through SetPercentValue, which multiplies
// it by 100.
void SetPercentCell(CSpreadSheet* sheet, long row, long col, const char* text, int decimals, long align) {
  Address(sheet, row, col);
  sheet->SetCellType(14);
  sheet->SetTypePercentOption(1);
  sheet->SetTypeNumericOption(TRUE);
  sheet->SetTypePercentDecPlaces(static_cast<SHORT>(decimals));
  sheet->SetTypePercentMode(2);
  sheet->SetTypeHAlign(align);
  sheet->SetValue(text ? text : "");
}

// Takes month, day, year text, which GridDate turns into the grid's order.
void SetDateCell(CSpreadSheet* sheet, long row, long col, const char* text, long align) {
  Address(sheet, row, col);
  sheet->SetCellType(0);
  sheet->SetTypeDateFormat(3);
  sheet->SetTypeDateOption(TRUE);
  sheet->SetTypeHAlign(align);
  sheet->SetValue(GridDate(text).c_str());
}

void SetTimeCell(CSpreadSheet* sheet, long row, long col, const char* text, long align) {
  Address(sheet, row, col);
  sheet->SetCellType(6);
  sheet->SetTypeTime24Hour(1);
  sheet->SetTypeTimeSeconds(TRUE);
  sheet->SetTypeHAlign(align);
  sheet->SetValue(text ? text : "");
}

// Fills a block and draws its border in the same colour. SetCellBorder takes its own range, column
// before row, so block mode can end before it.
void PaintCellBlock(CSpreadSheet* sheet, long row, long col, long row2, long col2, COLORREF colour) {
  sheet->SetRow(row);
  sheet->SetCol(col);
  sheet->SetRow2(row2);
  sheet->SetCol2(col2);
  sheet->SetBlockMode(TRUE);
  sheet->SetBackColor(colour);
  sheet->SetBlockMode(FALSE);
  sheet->SetCellBorder(col, row, col2, row2, 8, colour, 1);
}

// Replaces the browser's document. Without a browser or a document it does nothing. The document
// and its HTML interface are separate references, each released here.
void WriteHtmlToBrowser(CWebBrowser2* browser, const CString& text) {
  if (!browser) return;
  IDispatch* document = browser->GetDocument();
  if (!document) return;
  IHTMLDocument2* html = nullptr;
  if (QueryHtmlDocument(document, &html) == S_OK && html) {
    // Ends the document left open by the write before, so that the next write starts a new one and
    // does not add to the old text.
    html->close();
    html->write(text.str());
    html->Release();
  }
  document->Release();
}

// Needs no page object. Returns 0 and leaves the browser as it was when the message page cannot be
// built, else 1.
int ShowEmptyReportPage(CWebBrowser2* browser) {
  CString path;
  GetReportEnv()->GetDataFolder(path);
  path += "Template\\tmpl_empty.htm";
  CString text;
  if (!BuildMessagePage(path, text)) return 0;
  WriteHtmlToBrowser(browser, text);
  return 1;
}

void FormatPeriodSubtitle(CString& out, const COleDateTime& first, const COleDateTime& last) {
  CString from, to;
  GetReportEnv()->FormatDate(from, first);
  GetReportEnv()->FormatDate(to, last);
  // The texts go through a variable argument list, so plain character pointers are passed and not
  // CString objects.
  out.Format("%s%s ~ %s", Message("MSRD_REPORTMSG_0450").GetString(), from.GetString(), to.GetString());
}

// Gives the eight digits that GridDate expects: 15 March 2024 is 03152024.
void FormatDateMDY(CString& out, const COleDateTime& d) { out = d.Format("%m%d%Y"); }
void FormatTimeHMS(CString& out, const COleDateTime& d) { out = d.Format("%H%M%S"); }

// Turns year, month, day text around: 20240315 becomes 03152024. Only the first eight characters
// are read.
void DateTextToMDY(CString& out, const char* date) {
  int year = 0, month = 0, day = 0;
  // A null or short text leaves the zeros, which make no valid date, so the result is empty.
  if (date && std::strlen(date) >= 8) std::sscanf(date, "%4d%2d%2d", &year, &month, &day);
  COleDateTime value(year, month, day, 0, 0, 0);
  if (value.GetStatus() != COleDateTime::valid) {
    out.Empty();
    return;
  }
  FormatDateMDY(out, value);
}
