// The printer core: errors, page layout, the print job, header and footer.
#include <cmath>
#include <ctime>
#include <cstdio>

#include "platform/mfc/app.h"
#include "printview.h"

namespace QuorvNet::QNPrinter {
namespace {

// Runs a print job from the dialog to the last page, and turns fonts, margins and device metrics
// into a grid of character cells on which pages are laid out. Print obtains the printer's context,
// then calls the hooks OnPreparePrinting, OnBeginPrinting, OnPrint for each page and
// OnEndPrinting. PreparePrinting has to run before LineOutput or the header and footer, since it
// sets the cell size and origin they use. Those four values are static, so the layout prepared
// last applies to every CPrintData.
constexpr const char* kModule = "PrinterBase";

// Indexed by error code minus one, so the order must follow the PrintResult codes from
// PRINTER_DC_CREATE to PRINTER_DYNAMIC_ELT. A new code needs its name at the same position here.
const char* const kErrorNames[] = {
    "PRINTER_DC_CREATE",  "PRINTER_DC_SELECT",   "PRINTER_DC_DEL",     "PRINTER_DBB_CREATE",
    "PRINTER_DBB_COPY",   "PRINTER_DBB_DEL",     "PRINTER_CLIP_OPEN",  "PRINTER_CLIP_RAZ",
    "PRINTER_CLIP_COPY",  "PRINTER_CLIP_CLOSE",  "PRINTER_DIB_NEW",    "PRINTER_DIB_CREATE",
    "PRINTER_DIB_COPY",   "PRINTER_CTX_RECUP",   "PRINTER_CTX_ATTACH", "PRINTER_NO_TEMPLATE",
    "PRINTER_NO_FRAME",   "PRINTER_NO_WND",      "PRINTER_DOC_EMPTY",  "PRINTER_MEMORY",
    "PRINTER_FONT_CREATE", "PRINTER_DYNAMIC_ELT",
};

}  // namespace

// The constructor adds one to the application's wait count and the destructor takes it off, so an
// early return or an exception also restores the cursor.
WaitCursor::WaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
}
WaitCursor::~WaitCursor() {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

// ---- errors

CPrinterException::CPrinterException(const char* path, const char* function, UINT line, PrintResult code) {
  Init(path, function, line, code);
}
CPrinterException::~CPrinterException() = default;
CPrinterException::CPrinterException(const CPrinterException& other) = default;
CPrinterException& CPrinterException::operator=(const CPrinterException& other) = default;

void CPrinterException::Init(const char* path, const char* function, UINT line, PrintResult code) {
  m_module = GetShortName(path);
  m_function = function ? function : "";
  m_line = line;
  m_code = code;
}

// Codes outside the named range, 0 included, come back as text with the number in it, such as "0 :
// NO PRINT ERROR ".
CString CPrinterException::GetErrorMsg(PrintResult code) {
  if (code >= PRINTER_DC_CREATE && code <= PRINTER_DYNAMIC_ELT) return kErrorNames[code - 1];
  CString text;
  text.Format("%lu : NO PRINT ERROR ", static_cast<unsigned long>(code));
  return text;
}

// Keeps what follows the last backslash. A path without one is returned whole, and null gives an
// empty string.
CString CPrinterException::GetShortName(const char* path) {
  if (!path) return CString();
  const char* cut = std::strrchr(path, '\\');
  return cut ? cut + 1 : path;
}

// ---- page layout

int CPrintData::cxChar = 0;
int CPrintData::cyChar = 0;
int CPrintData::cxOffset = 0;
int CPrintData::cyOffset = 0;

CPrintData::CPrintData() = default;
CPrintData::~CPrintData() = default;

// Builds both fonts for this device, measures the normal one, and derives the text area, its rows
// and columns, and the label and value widths. It must run again whenever the device, font size,
// margins or data columns change.
void CPrintData::PreparePrinting(CPrinterBase* printer, CDC* dc, CPrintInfo*) {
  printer->InitFont(&m_BoldFont, dc, m_nPoliceSize, FW_BOLD);
  printer->InitFont(&m_NormalFont, dc, m_nPoliceSize, FW_NORMAL);
  CFont* previous = dc->SelectObject(&m_NormalFont);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  // At least 1, because both cell sizes are used as divisors below.
  cxChar = std::max<int>(1, tm.tmAveCharWidth);
  cyChar = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);

  CRect area(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  area.left += m_nLeftMargin * cxChar;
  area.top += m_nTopMargin * cyChar;
  area.right -= m_nRightMargin * cxChar;
  area.bottom -= m_nBottomMargin * cxChar;  // character widths, as the margins were always given
  const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX), offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
  area.left += offsetX;
  area.right -= offsetX;
  area.top += offsetY;
  area.bottom -= offsetY;
  // Centres a whole number of cells by taking half the remainder off each side. A width of 1000
  // with cells of 30 leaves 10, so 5 go from each side and 990 holds 33 columns. A remainder under
  // 6 borrows one more cell: 903 leaves 3, which becomes 33, so 16 go from each side and 871 holds
  // 29 columns.
  int rx = (area.right - area.left) % cxChar;
  if (rx < 6) rx += cxChar;
  int ry = (area.bottom - area.top) % cyChar;
  if (ry < 6) ry += cyChar;
  area.left += rx / 2;
  area.right -= rx / 2;
  area.top += ry / 2;
  area.bottom -= ry / 2;

  m_nTextWidth = area.right - area.left;
  m_nTextHeight = area.bottom - area.top;
  m_nCharsPerLine = m_nTextWidth / cxChar;
  m_nLinesPerPage = m_nTextHeight / cyChar;
  // The origin of the grid: column 0, row 0 lands here.
  cxOffset = area.left;
  cyOffset = area.top;
  CString sample('x', std::max(0, m_nCharsPerLine));
  m_nLineSampleWidth = dc->GetTextExtent(sample).cx;
  // The label may fill the columns up to one short of the value column. With columns 0 and 30 on a
  // 990 wide line of 33 characters that is 29 * 990 / 33 = 870. The test avoids dividing by zero
  // when the margins leave no column.
  m_nLabelWidth = m_nCharsPerLine ? (m_nValueColumn - m_nLabelColumn - 1) * m_nTextWidth / m_nCharsPerLine : 0;
  // Zero or negative when the value column lies at or past the right edge; WordWrap then puts one
  // character on each line.
  m_nValueWidth = m_nTextWidth - m_nValueColumn * cxChar;
  m_nCenterColumn = m_nCharsPerLine / 2;
  dc->SetTextAlign(TA_LEFT);
  if (previous) dc->SelectObject(previous);
}

// Column and line are grid cells and may be negative: the page header uses line -3 to write above
// the text area. The text alignment set on the context decides whether the column is the left
// edge, centre or right edge of the text.
void CPrintData::LineOutput(CDC* dc, int column, int line, const CString& text) {
  dc->TextOut(column * cxChar + cxOffset, line * cyChar + cyOffset, text);
}

// ---- the printer

CPrinterBase::CPrinterBase(UINT templateId) : m_nTemplateId(templateId) {
  SetPoliceSize(10);
  SetMargins(0, 2, 0, 2);
}

CPrinterBase::~CPrinterBase() = default;

void CPrinterBase::SetMargins(int left, int top, int right, int bottom) {
  CPrintData* data = GetPrintData();
  data->m_nLeftMargin = left;
  data->m_nTopMargin = top;
  data->m_nRightMargin = right;
  data->m_nBottomMargin = bottom;
}

CString CPrinterBase::GetPage(CPrintInfo* info) {
  UINT last = info->m_pPD->m_pd.nMaxPage;
  // 0xFFFF stands for a page count not yet known, so the current page serves as the total: page 3
  // reads "3/3".
  if (last == 0xFFFF) last = info->m_nCurPage;
  CString text;
  text.Format("%u/%u", info->m_nCurPage, last);
  return text;
}

CString CPrinterBase::GetDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CString text;
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions. Month and day get no
  // leading zero.
  text.Format("%d %d %d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

void CPrinterBase::InitFont(CFont* font, CDC* dc, int points, int weight) {
  // Frees the font of an earlier job first, as the same CFont is created anew for each device.
  font->DeleteObject();
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading. At 600 dots per
  // inch, 10 points give 10 * 600 / 72 = 83.3, so -83.
  lf.lfHeight = -static_cast<LONG>(std::lround(points * dc->GetDeviceCaps(LOGPIXELSX) / 72.0));
  lf.lfWeight = weight;
  lf.lfCharSet = 0;
  lf.lfOutPrecision = 4;  // TrueType preferred
  lf.lfPitchAndFamily = 0x21;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Times New Roman");
  if (!font->CreateFontIndirect(&lf)) {
    font->DeleteObject();
    QN_PRINTER_RAISE(PRINTER_FONT_CREATE, "PreparePrinting");
  }
}

void CPrinterBase::Print() {
  if (!m_pWnd) QN_PRINTER_RAISE(PRINTER_NO_WND, "Print");
  if (m_nMaxPage < 0) return;
  WaitCursor wait;
  CPrintDialog dialog(FALSE, PD_PAGENUMS | PD_NOSELECTION, nullptr);
  const bool fromPreview = m_bPrintFromPreview;
  if (fromPreview) {
    dialog.m_pd.nMinPage = dialog.m_pd.nFromPage = static_cast<WORD>(m_nMinPage);
    dialog.m_pd.nMaxPage = dialog.m_pd.nToPage = static_cast<WORD>(m_nMaxPage);
    // Cleared before the dialog opens, so that a cancelled dialog also leaves the next job with
    // the full range.
    m_bPrintFromPreview = false;
  } else {
    // The pages are not known before the job begins: the dialog offers
    // every page, and the job prints what the user leaves chosen there.
    dialog.m_pd.nMinPage = dialog.m_pd.nFromPage = 1;
    dialog.m_pd.nMaxPage = dialog.m_pd.nToPage = 0xFFFF;
  }
  dialog.SetPrinter(platform::print::DefaultPrinter());
  if (dialog.DoModal() != IDOK) return;
  // Repaints the area the dialog covered before the job keeps this thread busy.
  m_pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

  HDC hdc = dialog.GetPrinterDC();
  if (!hdc) QN_PRINTER_RAISE(PRINTER_CTX_RECUP, "Print");
  CPrinterDC* dc = CPrinterDC::FromHandle(hdc);
  if (!dc) QN_PRINTER_RAISE(PRINTER_CTX_ATTACH, "Print");

  DOCINFO doc{sizeof(DOCINFO), m_strTitle, nullptr, nullptr, 0};
  CPrintInfo info;
  info.m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  // Both hooks come before the range is read, because they may set the page limits: the text
  // printer learns its page count only in the second one.
  OnPreparePrinting(&info);
  OnBeginPrinting(dc, &info);
  // Narrows the user's choice to the pages that exist: pages 2 to 5 of a three page document print
  // 2 and 3. If first ends up above last, the loop prints no page.
  int first = std::max(m_nMinPage, static_cast<int>(dialog.GetFromPage()));
  int last = std::min(m_nMaxPage, static_cast<int>(dialog.GetToPage()));

  bool good = dc->StartDoc(&doc) > 0;
  try {
    for (int page = first; good && page <= last; ++page) {
      good = dc->StartPage() > 0;
      if (!good) break;
      // The page hooks learn from this field which page to draw.
      info.m_nCurPage = static_cast<UINT>(page);
      OnPrint(dc, &info);
      good = dc->EndPage() > 0;
    }
  } catch (...) {
    dc->AbortDoc();  // the unfinished document is dropped
    throw;
  }
  OnEndPrinting(dc, &info);
  if (good) good = dc->EndDoc() > 0;
  else dc->AbortDoc();
  // A printer that refused the job is told, with the cause; the next job
  // gets a printer of its own from the dialog.
  if (!good) AfxMessageBox(platform::print::FailureText(dc->GetPrinter()).c_str(), MB_OK | MB_ICONWARNING);
}

// Gives a provisional range of one page to both the job and the printer, for use before pagination
// is possible.
int CPrinterBase::PrepareOnePage(CPrintInfo* info) {
  info->SetMinPage(1);
  info->SetMaxPage(1);
  SetMinPage(1);
  SetMaxPage(1);
  return TRUE;
}

void CPrinterBase::PrintPageHeader(CDC* dc, CPrintInfo*) {
  CPrintData* data = GetPrintData();
  dc->SetTextAlign(TA_CENTER);
  CPrintData::LineOutput(dc, data->m_nCenterColumn, -3, m_strTitle);
  // The rule lies half a row above the first text row, and the footer's rule half a row below the
  // last.
  int y = CPrintData::cyOffset - static_cast<int>(CPrintData::cyChar * 0.5);
  dc->MoveTo(CPrintData::cxOffset, y);
  dc->LineTo(CPrintData::cxOffset + data->m_nCharsPerLine * CPrintData::cxChar, y);
}

void CPrinterBase::PrintPageFooter(CDC* dc, CPrintInfo* info) {
  CPrintData* data = GetPrintData();
  // With 50 rows of height 40 the rule is 2020 below the origin, and the footer text goes on row
  // 51, leaving row 50 empty.
  int y = CPrintData::cyOffset + static_cast<int>((data->m_nLinesPerPage + 0.5) * CPrintData::cyChar);
  dc->MoveTo(CPrintData::cxOffset, y);
  dc->LineTo(CPrintData::cxOffset + data->m_nCharsPerLine * CPrintData::cxChar, y);
  dc->SetTextAlign(TA_LEFT);
  CPrintData::LineOutput(dc, 0, data->m_nLinesPerPage + 1, "Page " + GetPage(info));
  dc->SetTextAlign(TA_RIGHT);
  CPrintData::LineOutput(dc, data->m_nCharsPerLine, data->m_nLinesPerPage + 1, GetDate());
}

}  // namespace QuorvNet::QNPrinter
