// Default page settings, the default row and the record text helpers.
#include <cstdlib>

#include "QuoteModel.h"

namespace {

// Builds the starting settings of a page and a starting row, and cuts and trims record text. Names
// come from the shared text table and the cells of a row from MakeDefaultColumnSet, so the table
// must be filled before either default is made. Fonts and colours are pushed in a fixed order,
// because the grid code reads them by position.
constexpr int Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

}  // namespace

QuotePageInfo MakeDefaultPageInfo() {
  QuotePageInfo page;
  page.highlightChanges = 1;
  page.allowMultiUpdate = 0;
  page.autoBlankRow = 1;
  page.rowNumbers = 1;
  page.upperCase = 1;
  page.useFractions = 0;
  page.captionStyle = 1;
  page.highlightSeconds = 1;
  page.frozenColumns = 3;
  page.gridLineType = 1;
  // ApplyFonts uses entry 0 for the cells and entry 1 for the headers.
  for (int role : {kQtFontGrid, kQtFontHeader}) {
    QuoteFontInfo font;
    font.role = QuoteTextAt(role);
    font.faceName = QuoteTextAt(kQtFontName);
    // atoi drops a fraction: "9.5" gives 9.0.
    font.size = double(std::atoi(QuoteTextAt(kQtFontSize)));
    page.fonts.push_back(font);
  }
  struct ColorRow {
    int role, hasBackground, text, back;
  };
  // The position counts: 0 is for the cells, 1 for the headers, 2 for the first column, and
  // TrendColor reads 5 and 6.
  static const ColorRow kColors[] = {
      {kQtColorValue, 1, Rgb(0, 0, 0), Rgb(255, 255, 255)},   {kQtColorHeader, 1, Rgb(0, 0, 0), Rgb(232, 255, 255)},
      {kQtColorSymbol, 1, Rgb(0, 0, 0), Rgb(255, 255, 255)},  {kQtColorLabel, 1, Rgb(255, 255, 255), Rgb(50, 205, 50)},
      {kQtColorUpdate, 1, Rgb(0, 0, 0), Rgb(215, 215, 0)},    {kQtColorUp, 0, Rgb(255, 0, 0), 0},
      {kQtColorDown, 0, Rgb(0, 255, 0), 0},
  };
  for (const ColorRow& c : kColors)
    page.colors.push_back(QuoteColorInfo{QuoteTextAt(c.role), c.hasBackground, c.text, c.back, c.text, c.back});
  page.sort.keepSorted = 0;
  page.sort.intervalSeconds = 3;
  const int extras[5] = {0, 20, 1, 10, 0};
  for (int i = 0; i < 5; ++i) page.extraValues[i] = extras[i];
  return page;
}

QuoteRowInfo MakeDefaultRow(const CString& date) {
  QuoteRowInfo row;
  // ApplyTrendColors leaves the row alone while this is set.
  row.invalidSymbol = 1;
  row.rowHeight = 10.0;
  row.periodType = 3;
  row.periodCount = 1;
  row.lastDate = date;
  row.daybackCount = 100;
  row.cells = MakeDefaultColumnSet();
  row.managerKey = -1.0;
  row.series = nullptr;
  row.interestKey = -1;
  return row;
}

// A limit of 0 means none; otherwise the last piece keeps the rest, so "a,b,c" with limit 2 gives
// "a" and "b,c". Empty fields stay: "a,,b" gives three pieces.
std::vector<std::string> SplitBySeparator(const std::string& text, const std::string& separator, int limit) {
  std::vector<std::string> pieces;
  if (separator.empty()) return {text};
  size_t pos = 0;
  int count = 0;
  for (;;) {
    size_t found = text.find(separator, pos);
    if (found == std::string::npos) break;
    ++count;
    if (limit != 0 && count >= limit) break;
    pieces.push_back(text.substr(pos, found - pos));
    pos = found + separator.size();
  }
  pieces.push_back(text.substr(pos));
  return pieces;
}

std::string TrimText(const std::string& text) {
  size_t first = text.find_first_not_of(std::string("\t\n\r ", 4));
  if (first == std::string::npos) return std::string();
  // The length 5 is needed for the leading zero byte to count as one of the characters to cut.
  size_t last = text.find_last_not_of(std::string("\0\t\n\r ", 5));
  if (last == std::string::npos || last < first) return std::string();
  return text.substr(first, last - first + 1);
}
