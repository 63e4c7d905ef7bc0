// The text table of the board and the default rules of a new column.
#include <cstdlib>
#include <initializer_list>

#include "QNLog.h"
#include "QNMaster.h"
#include "QuoteModel.h"

// Loads the board's texts into one shared array, hands them out by index, and uses the loaded
// texts to choose the defaults of a new column. FillQuoteTextTable has to run first: until then
// QuoteTextAt gives empty text for any index, and the rules have no loaded names to compare with.
// MakeDefaultColumn joins the rules for type, alignment and decimals into one cell, and
// MakeDefaultColumnSet repeats that for the basic column list. The order of the keys is the order
// of the indexes, so moving a key changes what an index returns.
const char* const kQuoteTextKeys[kQuoteTextCount] = {
    "MQTT_DEFAULT_FONTNAME", "MQTT_DEFAULT_FONTSIZE", "MQTT_DEFAULT_FORECOLOR", "MQTT_DEFAULT_BACKCOLOR",
    "MQTT_STYPE_BASIC", "MQTT_STYPE_INDICATOR", "MQTT_STYPE_SYSTEM", "MQTT_STYPE_DEFINE", "MQTT_STYPE_NEWS",
    "MQTT_LTYPE_BASIC", "MQTT_LTYPE_INDICATOR", "MQTT_LTYPE_SYSTEM", "MQTT_LTYPE_DEFINE", "MQTT_LTYPE_NEWS",
    "MQTT_COL_CODE", "MQTT_COL_NAME", "MQTT_COL_SYMBOLNAME", "MQTT_COL_MONTH", "MQTT_COL_INTERVAL",
    "MQTT_COL_FILLEDTIME", "MQTT_COL_YCLOSE", "MQTT_COL_CLOSE", "MQTT_COL_OPEN", "MQTT_COL_HIGH", "MQTT_COL_LOW",
    "MQTT_COL_TREND", "MQTT_COL_NETCHANGE", "MQTT_COL_CHANGERATE", "MQTT_COL_PRICEFLAG", "MQTT_COL_VOL",
    "MQTT_COL_AVOL", "MQTT_COL_AMOUNT", "MQTT_COL_OI", "MQTT_COL_ASKPRICE", "MQTT_COL_ASKVOL", "MQTT_COL_ASKSIZE",
    "MQTT_COL_BIDPRICE", "MQTT_COL_BIDVOL", "MQTT_COL_BIDSIZE", "MQTT_COL_TOTALBIDVOL", "MQTT_COL_TOTALASKVOL",
    "MQTT_COL_TOTALBIDCNT", "MQTT_COL_TOTALASKCNT", "MQTT_COL_2YCLOSE", "MQTT_COL_3YCLOSE", "MQTT_COL_4YCLOSE",
    "MQTT_COL_DATE", "MQTT_FONT_PROPERTY_GRID", "MQTT_FONT_PROPERTY_HEADER", "MQTT_COLOR_PROPERTY_VALUE",
    "MQTT_COLOR_PROPERTY_HEADER", "MQTT_COLOR_PROPERTY_SYMBOL", "MQTT_COLOR_PROPERTY_LABEL",
    "MQTT_COLOR_PROPERTY_UPDATE", "MQTT_COLOR_PROPERTY_UP", "MQTT_COLOR_PROPERTY_DOWN", "MQTT_DEFAULT_TIMEMARK",
    "MQTT_DEFAULT_DATEMARK", "MQTT_DEFAULT_CURRENCY", "MQTT_FONT_STYLE_REGULAR", "MQTT_FONT_STYLE_BOLD",
    "MQTT_FONT_STYLE_ITALIC", "MQTT_FONT_STYLE_BOLDITALIC", "MQTT_DATA_BASICCOLUMN", "MQTT_COLUMNTYPELIST",
    "MQTT_ALERT_SYMBOL", "MQTT_COL_PERIODTYPE",
};

namespace {

// One table per loaded module, shared by every board screen.
CStringArray& Table() {
  // Built on the first call, so a caller does not depend on the order in which the module's
  // globals are constructed.
  static CStringArray table;
  return table;
}

// The column name up to its first ':' (the whole name without one).
CString BaseName(const CString& columnName) {
  // "ABC:5" gives "ABC"; a name that starts with ':' gives empty text.
  int colon = columnName.Find(':');
  return colon < 0 ? columnName : columnName.Left(colon);
}

// Compares with the loaded texts, not with the key names, so the result follows the last fill of
// the table.
bool IsOneOf(const CString& text, std::initializer_list<int> entries) {
  for (int entry : entries)
    if (text == QuoteTextAt(entry)) return true;
  return false;
}

// Red goes in the low byte, as COLORREF wants: Rgb(255, 217, 238) is 0xEED9FF.
constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

}  // namespace

const CStringArray& QuoteTextTable() { return Table(); }

CString QuoteTextAt(int index) {
  const CStringArray& table = Table();
  // An index outside the table gives empty text instead of reading past the array.
  if (index < 0 || index >= table.GetSize()) return CString();
  return table[index];
}

void FillQuoteTextTable() {
  CStringArray& table = Table();
  // Emptied first, so that a second fill replaces the texts and does not append them behind the
  // old ones, out of reach of their indexes.
  table.RemoveAll();
  for (const char* key : kQuoteTextKeys) {
    std::string text = FGetIdMsg(key);
    // An empty message is stored as one space: the entry keeps its place, and a loaded entry does
    // not pass for a missing one.
    table.Add(text.empty() ? CString(" ") : CString(text));
  }
}

CString GetDefaultFontName() { return QuoteTextAt(kQtFontName); }
double GetDefaultFontSize() { return std::atof(QuoteTextAt(kQtFontSize)); }
// The colour must be written as a decimal number; atoi gives 0 for text that does not start with
// one.
int GetDefaultForeColor() { return std::atoi(QuoteTextAt(kQtForeColor)); }
int GetDefaultBackColor() { return std::atoi(QuoteTextAt(kQtBackColor)); }

int GetFontStyleNames(CStringArray& names) {
  names.RemoveAll();
  for (int entry : {kQtStyleRegular, kQtStyleBold, kQtStyleItalic, kQtStyleBoldItalic}) names.Add(QuoteTextAt(entry));
  return int(names.GetSize());
}

CString ColumnKindLongToShort(const CString& longName) {
  // Holds indexes, not texts, so that the static table stays right after the texts are filled
  // again.
  static const std::pair<int, int> kPairs[] = {{kQtLongBasic, kQtShortBasic},
                                               {kQtLongSystem, kQtShortSystem},
                                               {kQtLongIndicator, kQtShortIndicator},
                                               {kQtLongDefine, kQtShortDefine},
                                               {kQtLongNews, kQtShortNews}};
  for (auto [from, to] : kPairs)
    if (longName == QuoteTextAt(from)) return QuoteTextAt(to);
  // An unknown kind gives one space, which the IsEmpty test in GetDefaultAlignment does not take
  // for an empty kind.
  return CString(" ");
}

int GetBasicColumnNames(CStringArray& names) { return SplitToStringArray(QuoteTextAt(kQtBasicColumnList), names); }
int GetColumnKindNames(CStringArray& names) { return SplitToStringArray(QuoteTextAt(kQtColumnKindList), names); }

// Runs of '$' and '|' count as one separator, so "A$|B$" gives "A" and "B" and returns 2. The text
// must not be an element of names, which is emptied before the text is read.
int SplitToStringArray(const CString& text, CStringArray& names) {
  names.RemoveAll();
  const std::string& s = text.str();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == '$' || s[i] == '|')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != '$' && s[i] != '|') ++i;
    // After a closing separator start is already at the end, and no empty name is added.
    if (i > start) names.Add(CString(s.substr(start, i - start)));
  }
  return int(names.GetSize());
}

int GetDefaultAlignment(const CString& kind, const CString& columnName) {
  CString base = BaseName(columnName);
  // An empty kind is aligned like a basic column. GetDefaultCellType has no such rule and gives it
  // 13.
  if (kind == QuoteTextAt(kQtShortBasic) || kind.IsEmpty()) {
    return IsOneOf(base, {kQtColCode, kQtColSymbolName, kQtColName, kQtColMonth, kQtColInterval, kQtColFilledTime,
                          kQtColPriceFlag, kQtColDate, kQtColTrend})
               ? 0
               : 1;
  }
  return kind == QuoteTextAt(kQtShortIndicator) ? 1 : 2;
}

int GetDefaultCellType(const CString& kind, const CString& columnName) {
  CString base = BaseName(columnName);
  // The kind decides before the name here: a system column is 5 whatever it is called.
  if (kind == QuoteTextAt(kQtShortSystem)) return 5;
  if (kind == QuoteTextAt(kQtShortBasic)) {
    if (base == QuoteTextAt(kQtColCode)) return 1;
    if (IsOneOf(base, {kQtColName, kQtColSymbolName, kQtColMonth, kQtColTrend, kQtColPriceFlag, kQtColDate,
                       kQtColFilledTime, kQtColAlertSymbol, kQtColPeriodType, kQtColInterval}))
      return 5;
    // 13 is the type for which ApplyCellFormat sets decimals and the thousands separator; 1 and 5
    // get no number format there.
    return 13;
  }
  return 13;
}

int GetDefaultDecimals(const CString& kind, const CString& columnName, const CString& symbol) {
  CString base = BaseName(columnName);
  // Tested before the kind, so this name gets 2 decimals in any kind of column.
  if (base == QuoteTextAt(kQtColChangeRate)) return 2;
  if (kind != QuoteTextAt(kQtShortBasic)) return 2;
  if (IsOneOf(base, {kQtColVol, kQtColAVol, kQtColOI, kQtColAmount, kQtColBidVol, kQtColAskVol, kQtColTotalBidVol,
                     kQtColTotalAskVol, kQtColBidSize, kQtColAskSize, kQtColTotalBidCnt, kQtColTotalAskCnt}))
    return 0;
  if (symbol.IsEmpty()) return 2;
  // Reached only for a basic column outside the lists above and with a symbol; a value that does
  // not start with a number gives 0.
  return std::atoi(FGetValueWithSCode(symbol.str(), QNMASTERDEF::enumMasterIndex(4), "").c_str());
}

QuoteCellInfo MakeDefaultColumn(int columnNo, const CString& columnName, const CString& kind, CString key) {
  // The key is taken by value so that the name can stand in for an empty one without touching the
  // caller's text.
  if (key.IsEmpty()) key = columnName;
  QuoteCellInfo cell;
  cell.kind = kind;
  cell.key = key;
  cell.caption = columnName;
  cell.columnNo = columnNo;
  cell.updateEveryTick = 1;
  cell.visible = 1;
  cell.cellType = GetDefaultCellType(kind, columnName);
  cell.align = GetDefaultAlignment(kind, columnName);
  cell.textColor = GetDefaultForeColor();
  cell.backColor = GetDefaultBackColor();
  // With 0 here ApplyCellFormat takes the page's column colours and not the two stored above.
  cell.customColors = 0;
  // No symbol is known yet, so a price column starts with 2 decimals and the master lookup is not
  // reached.
  cell.decimals = GetDefaultDecimals(kind, columnName, CString());
  cell.useSeparator = 1;
  cell.separator = CString(",");
  cell.dateTimeFormat = 1;
  cell.dateTimeMark = columnName == QuoteTextAt(kQtColFilledTime) ? QuoteTextAt(kQtTimeMark) : QuoteTextAt(kQtDateMark);
  cell.useCurrency = 0;
  cell.currency = QuoteTextAt(kQtCurrency);
  // A negative width means not measured yet; LayoutRows measures the header text and stores the
  // result.
  cell.columnWidth = -1.0;
  cell.alert.upLevel = 9999999.0;
  cell.alert.downLevel = 9999.0;
  cell.alert.lastValue = -1.0;
  cell.alert.upTextColor = int(Rgb(255, 0, 0));
  cell.alert.upBackColor = int(Rgb(255, 217, 238));
  cell.alert.downTextColor = int(Rgb(0, 0, 255));
  cell.alert.downBackColor = int(Rgb(175, 238, 238));
  return cell;
}

std::vector<QuoteCellInfo> MakeDefaultColumnSet() {
  CStringArray names;
  // At most 15 columns are made, fewer when the list is shorter.
  int count = std::min(GetBasicColumnNames(names), 15);
  std::vector<QuoteCellInfo> cells;
  for (int i = 0; i < count; ++i)
    cells.push_back(MakeDefaultColumn(i + 1, names[i], QuoteTextAt(kQtShortBasic), names[i]));
  return cells;
}
