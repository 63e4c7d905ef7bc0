#pragma once
// The quote board's page model: the records of a page (settings, rows,
// cells), the text table of column names and kinds, the default builders,
// and the page store through which everything reaches page and template
// files, page text records and "quote.dat".
//
// Texts are Shift-JIS byte strings (CString). Records are plain values; the
// fields marked "runtime" are never stored: the readers reset them.
#include <string>
#include <variant>
#include <vector>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"

namespace QN2 {
class Indicator;
class OHLCData;
}  // namespace QN2

using COLORREF = DWORD;

struct QuoteFontInfo {
  CString role;
  CString faceName;
  double size = 0.0;
  int bold = 0;
  int italic = 0;
  int strikeOut = 0;
  int underline = 0;
  friend bool operator==(const QuoteFontInfo&, const QuoteFontInfo&) = default;
};

struct QuoteColorInfo {
  CString role;
  int hasBackground = 0;  // 0: only the text colour is used
  int textColor = 0;
  int backColor = 0;
  int defaultTextColor = 0;
  int defaultBackColor = 0;
  friend bool operator==(const QuoteColorInfo&, const QuoteColorInfo&) = default;
};

struct QuoteSortKey {
  CString caption;
  int ascending = 0;  // 1 ascending, 0 descending
  friend bool operator==(const QuoteSortKey&, const QuoteSortKey&) = default;
};

struct QuoteSortInfo {
  int keepSorted = 0;
  int intervalSeconds = 0;
  std::vector<QuoteSortKey> keys;
  friend bool operator==(const QuoteSortInfo&, const QuoteSortInfo&) = default;
};

// The settings of a page; a template is this record alone.
struct QuotePageInfo {
  CString name;
  int highlightChanges = 0;
  int allowMultiUpdate = 0;
  int autoBlankRow = 0;
  int rowNumbers = 0;
  int upperCase = 0;
  int useFractions = 0;
  int captionStyle = 0;  // 0 full name, 1 short name
  int highlightSeconds = 0;
  int frozenColumns = 0;
  int gridLineType = 0;  // 0 default, 1 line, 2 dash, 3 dot, 4 dash-dot, 5 dash-two-dash
  int gridHorizontal = 0;
  int gridVertical = 0;
  int gridFine = 0;
  int gridColor = 0;
  std::vector<QuoteFontInfo> fonts;    // [0] grid, [1] header
  std::vector<QuoteColorInfo> colors;  // seven roles, by position
  QuoteSortInfo sort;
  int extraValues[5] = {0, 0, 0, 0, 0};  // carried, not interpreted
  friend bool operator==(const QuotePageInfo&, const QuotePageInfo&) = default;
};

struct QuoteAlertInfo {
  int enabled = 0;
  int sendMail = 0;
  double upLevel = 0.0;
  double downLevel = 0.0;
  double lastValue = 0.0;  // runtime
  int upTextColor = 0;
  int upBackColor = 0;
  int downTextColor = 0;
  int downBackColor = 0;
  int upAlarm = 0;
  int downAlarm = 0;
  CString upWaveFile;
  CString downWaveFile;
  int hasLastValue = 0;  // runtime: lastValue holds the value of a previous check
  friend bool operator==(const QuoteAlertInfo&, const QuoteAlertInfo&) = default;
};

struct QuoteIndiParam {
  CString name;
  CString value;
  friend bool operator==(const QuoteIndiParam&, const QuoteIndiParam&) = default;
};

// A cell's current value: nothing, a number or a text.
using QuoteCellValue = std::variant<std::monostate, double, CString>;

// The settings of one column in one row.
struct QuoteCellInfo {
  CString kind;     // short kind name
  CString key;      // identity of the column; "name:n" when repeated in a row
  CString caption;  // field or line name shown in the header
  int columnNo = 0;
  QuoteCellValue value;  // runtime
  std::vector<QuoteIndiParam> params;
  int updateEveryTick = 0;
  int visible = 0;
  int cellType = 0;  // 0 date, 1 edit, 5 static text, 6 time, 12 currency, 13 number, 14 percent
  int align = 0;     // 0 left, 1 right, 2 centre
  int textColor = 0;
  int backColor = 0;
  int customColors = 0;
  int decimals = 0;
  int useSeparator = 0;
  CString separator;
  int dateTimeFormat = 0;
  CString dateTimeMark;
  int useCurrency = 0;
  CString currency;
  double columnWidth = 0.0;
  CString extraText1;
  CString extraText2;
  QuoteAlertInfo alert;
  QN2::Indicator* indicator = nullptr;  // runtime, not owned
  friend bool operator==(const QuoteCellInfo&, const QuoteCellInfo&) = default;
};

// One row of a page.
struct QuoteRowInfo {
  int invalidSymbol = 0;
  double rowHeight = 0.0;
  CString symbol;
  CString symbolName;
  int periodType = 0;  // 0 year, 1 month, 2 week, 3 day, 4 minute, 5 tick, 6 second
  int periodCount = 0;
  CString lastDate;  // "%04d%02d%02d"
  int daybackCount = 0;
  // runtime: the live quote state of the board view and the symbol's type
  int quoteState1 = 0;
  int quoteState2 = 0;
  double quoteValue1 = 0.0;
  double quoteValue2 = 0.0;
  CString symbolType;
  CString trendCode;  // runtime: "2" above the previous close, "4" below, "" equal or unknown
  std::vector<QuoteCellInfo> cells;
  double managerKey = 0.0;          // runtime; -1.0 = no manager yet
  QN2::OHLCData* series = nullptr;  // runtime, not owned
  int interestKey = -1;             // runtime; -1 = none
  friend bool operator==(const QuoteRowInfo&, const QuoteRowInfo&) = default;
};

// ---- text table and column catalogue

// Fixed indexes of the text table (67 entries).
enum QuoteText : int {
  kQtFontName = 0, kQtFontSize, kQtForeColor, kQtBackColor,
  kQtShortBasic, kQtShortIndicator, kQtShortSystem, kQtShortDefine, kQtShortNews,
  kQtLongBasic, kQtLongIndicator, kQtLongSystem, kQtLongDefine, kQtLongNews,
  kQtColCode, kQtColName, kQtColSymbolName, kQtColMonth, kQtColInterval, kQtColFilledTime, kQtColYClose,
  kQtColClose, kQtColOpen, kQtColHigh, kQtColLow, kQtColTrend, kQtColNetChange, kQtColChangeRate,
  kQtColPriceFlag, kQtColVol, kQtColAVol, kQtColAmount, kQtColOI, kQtColAskPrice, kQtColAskVol,
  kQtColAskSize, kQtColBidPrice, kQtColBidVol, kQtColBidSize, kQtColTotalBidVol, kQtColTotalAskVol,
  kQtColTotalBidCnt, kQtColTotalAskCnt, kQtCol2YClose, kQtCol3YClose, kQtCol4YClose, kQtColDate,
  kQtFontGrid, kQtFontHeader,
  kQtColorValue, kQtColorHeader, kQtColorSymbol, kQtColorLabel, kQtColorUpdate, kQtColorUp, kQtColorDown,
  kQtTimeMark, kQtDateMark, kQtCurrency,
  kQtStyleRegular, kQtStyleBold, kQtStyleItalic, kQtStyleBoldItalic,
  kQtBasicColumnList, kQtColumnKindList, kQtColAlertSymbol, kQtColPeriodType,
  kQuoteTextCount
};
static_assert(kQuoteTextCount == 67);

// The message keys of the table, in index order.
extern const char* const kQuoteTextKeys[kQuoteTextCount];

// The module-wide table; empty until a board screen fills it.
const CStringArray& QuoteTextTable();
// The entry at the index (an empty text while the table is not filled).
CString QuoteTextAt(int index);
// Fills the table from the message texts; an empty text is held as " ".
void FillQuoteTextTable();

CString GetDefaultFontName();
double GetDefaultFontSize();
int GetDefaultForeColor();
int GetDefaultBackColor();
int GetFontStyleNames(CStringArray& names);
CString ColumnKindLongToShort(const CString& longName);
int GetBasicColumnNames(CStringArray& names);
int GetColumnKindNames(CStringArray& names);
// Names separated by runs of '$' and '|'.
int SplitToStringArray(const CString& text, CStringArray& names);
int GetDefaultAlignment(const CString& kind, const CString& columnName);
int GetDefaultCellType(const CString& kind, const CString& columnName);
int GetDefaultDecimals(const CString& kind, const CString& columnName, const CString& symbol);
QuoteCellInfo MakeDefaultColumn(int columnNo, const CString& columnName, const CString& kind, CString key);
std::vector<QuoteCellInfo> MakeDefaultColumnSet();

// ---- defaults and text helpers

QuotePageInfo MakeDefaultPageInfo();
QuoteRowInfo MakeDefaultRow(const CString& date);
// At most `limit` pieces (0: no limit), the last holding the rest.
std::vector<std::string> SplitBySeparator(const std::string& text, const std::string& separator, int limit);
std::string TrimText(const std::string& text);

// ---- page files and text records

// Reads and writes the model; callers make one per operation.
class CQuotePage : public CObject {
  DECLARE_DYNCREATE(CQuotePage)

 public:
  CQuotePage() = default;
  ~CQuotePage() override = default;

  // Mode 0 lists the names of the kind, 1 renames `name` to `newName`, 2
  // deletes `name`. Mode 0: the number of names; 1 and 2: non-zero on
  // success.
  int FindPages(int mode, const CString& kind, const CString& name, const CString& newName, CStringArray& names);
  BOOL LoadQuote(const CString& kind, const CString& name, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows);
  BOOL SaveQuote(const CString& kind, const CString& name, const QuotePageInfo& page,
                 const std::vector<QuoteRowInfo>& rows);
  // Writes "VER_1_3" or reads "VER_1_0".."VER_1_3", as the archive's
  // direction says; kind "TEMPLATE" stops after the settings.
  BOOL PageSerialize(CArchive& ar, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows, const CString& kind);
  CString PageToText(const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows);
  BOOL PageFromText(const CString& pageName, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows,
                    const CString& text);

  // The folder of page and template files (home folder + "\user\").
  static CString Folder();
  static CString FilePath(const CString& kind, const CString& name);
};

// ---- page store entry points and quote.dat

int ListQuotePages(const CString& kind, CStringArray& names);
int DeleteQuotePage(const CString& kind, const CString& name);
int RenameQuotePage(const CString& kind, const CString& oldName, const CString& newName);
BOOL LoadQuotePage(const CString& kind, const CString& name, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows);
BOOL SaveQuotePage(const CString& kind, const CString& name, const QuotePageInfo& page,
                   const std::vector<QuoteRowInfo>& rows);
CString QuotePageToText(const CString& pageName, const QuotePageInfo& page, const std::vector<QuoteRowInfo>& rows);
// What a page file keeps of a page, as one text: two pages with equal forms
// are written the same (the page's text record and the alerts' mail
// switches, which that record leaves out).
CString StoredForm(const QuotePageInfo& settings, const std::vector<QuoteRowInfo>& rows);
BOOL QuotePageFromText(const CString& pageName, QuotePageInfo& page, std::vector<QuoteRowInfo>& rows,
                       const CString& text);
// True when the name can name a stored page or template: not empty, no
// "\\", "/", "..", nor any of the characters : * ? " < > |.
bool IsStorableQuoteName(const CString& name);

// The library's drawn pictures: the drag cursor icons of a page's column
// and row header drags, and the sheets of the print setup dialog.
constexpr int kQuoteColumnDragIcon = 2037, kQuoteRowDragIcon = 2038, kQuoteLandscapeSheet = 2046,
              kQuotePortraitSheet = 2047;

// Home folder + "\user\quote.dat", section "QUOTE".
CString QuoteDatPath();
CString GetDefaultTemplateName();
BOOL SetDefaultTemplateName(const CString& name);
BOOL SetRecentPageName(const CString& name);
// "RECENT_CELLSET" / "RECENT_PAGESET" and any other key of the section.
CString GetQuoteDatValue(const char* key);
BOOL SetQuoteDatValue(const char* key, const CString& value);
// The online manual in the default browser, when quote.dat holds a web
// address for it ("MANUAL_URL"); what the board's Help buttons open.
void OpenQuoteManual();
