/*
 * Turns symbol codes and quote items into a workbook sheet of DDE link formulas.
 * CollectExportLists drops unknown codes and puts an empty entry before the rest; BuildBlock
 * relies on that entry, using index 0 for the labels. BuildSheet calls BuildBlock for the texts,
 * then adds cell kinds, number formats, fonts and borders. Texts stay Shift-JIS until BuildSheet
 * converts them to UTF-8. Code checks and English item names come in as functions, so nothing here
 * depends on the dialog.
 */
#include "DDEExport.h"

#include "platform/sjis.h"

namespace ddeexport {

namespace {

constexpr const char* kService = "KTDDE";
constexpr int kTopRow = 2, kLeftCol = 2;  // B2, counted from 1

// Colours of the spreadsheet program's standard palette by the indexes the
// export uses: 2 white (label text), 45 light orange (borders), 50 sea
// green (label fill).
constexpr int64_t kWhite = 0xFFFFFF, kLightOrange = 0xFF9900, kSeaGreen = 0x339966;
constexpr double kBodyFontSize = 9, kHeaderFontSize = 8, kLabelColumnWidth = 6;

std::string Utf8(const CString& sjis) { return platform::SjisToUtf8(sjis.str()); }

CString LinkTemplate() {
  CString text;
  // The doubled percent signs survive this Format, giving "=KTDDE|%s!%s", which BuildBlock fills
  // with code and item.
  text.Format("=%s|%%s!%%s", kService);
  return text;
}

}  // namespace

CString GetCellAddress(int col, int row) {
  // Letters have no zero, so a remainder of 0 means Z and borrows one from q. Column 28 gives m =
  // 2, q = 1 and "AB"; column 52 gives 0 and 2, corrected to 26 and 1, so "AZ".
  int m = col % 26, q = col / 26;
  if (m == 0) {
    m = 26;
    q -= 1;
  }
  CString letters;
  if (col >= 27) letters += static_cast<char>(64 + q);
  letters += static_cast<char>(64 + m);
  CString address;
  address.Format("%s%d", letters.GetString(), row);
  return address;
}

CString GetNumberFormat(const CString& item, const CStringArray& itemList) {
  // Places in the item list: code 0, name 1, month 3, filled time 4;
  // available volume 8, open interest 9, volume 13.
  auto is = [&](INT_PTR i) { return i < itemList.GetSize() && itemList[i] == item; };
  if (is(0) || is(1) || is(3) || is(4)) return "##############";
  if (is(13) || is(9) || is(8)) return "###,###,###,###,##0";
  return "0.0000";
}

ExportLists CollectExportLists(const std::vector<CString>& codes, const std::vector<CString>& markedItems,
                               const std::function<bool(const CString&)>& known) {
  ExportLists lists;
  // Holds the place of the label row or column, so symbols is never empty and real codes start at
  // index 1.
  lists.symbols.emplace_back();
  for (const CString& code : codes)
    if (known(code)) lists.symbols.push_back(code);
  lists.items = markedItems;
  return lists;
}

std::vector<std::vector<CString>> BuildBlock(const ExportLists& lists, bool horizontal, bool withNames,
                                             const EnglishName& english) {
  const size_t s = lists.symbols.size(), n = lists.items.size();
  const CString link = LinkTemplate();
  auto linkOf = [&](size_t symbol, size_t item) {
    CString text;
    text.Format(link, lists.symbols[symbol].GetString(), english(lists.items[item]).GetString());
    return text;
  };
  // With two codes (s = 3) and four items the block is 3 rows by 4 columns when horizontal, 4 by 3
  // when vertical.
  std::vector<std::vector<CString>> block(horizontal ? s : n, std::vector<CString>(horizontal ? n : s));
  for (size_t i = 0; i < s; ++i)
    for (size_t j = 0; j < n; ++j) {
      // Without names the label cells still exist but are empty, so the links keep their
      // positions.
      CString text = i == 0 ? (withNames ? lists.items[j] : CString()) : linkOf(i, j);
      (horizontal ? block[i][j] : block[j][i]) = text;
    }
  return block;
}

platform::xlsx::Sheet BuildSheet(const ExportLists& lists, const CStringArray& itemList, bool horizontal,
                                 bool withNames, const EnglishName& english, const SheetLook& look) {
  using platform::xlsx::Border;
  using platform::xlsx::CellValue;
  platform::xlsx::Sheet sheet;
  sheet.name = "Sheet1";
  const std::vector<std::vector<CString>> block = BuildBlock(lists, horizontal, withNames, english);
  const int rows = static_cast<int>(block.size());
  // No marked items in the vertical layout means no rows, and block[0] must not be read then.
  const int cols = rows ? static_cast<int>(block[0].size()) : 0;
  const std::string bodyFont = Utf8(look.bodyFont);
  const std::string headerFont = Utf8(look.headerFont);
  const Border thick{Border::Style::Thick, static_cast<uint32_t>(kLightOrange)};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      CellValue v;
      const bool label = horizontal ? r == 0 : c == 0;
      const CString& text = block[r][c];
      // Only link cells become formulas; labels and empty cells are written as text.
      v.kind = !label && !text.IsEmpty() ? CellValue::Kind::Formula : CellValue::Kind::Text;
      v.text = Utf8(text);
      // The item of the cell gives its number format.
      v.numberFormat = GetNumberFormat(lists.items[horizontal ? c : r], itemList).str();
      v.fontName = bodyFont;
      v.fontSize = kBodyFontSize;
      if (label) {
        v.fontName = headerFont;
        v.fontSize = kHeaderFontSize;
        v.bold = true;
        v.fontColour = kWhite;
        v.centred = true;
      }
      if (withNames) {
        if (label) {
          v.fillColour = kSeaGreen;
          // Each label cell's right and bottom sides (in the vertical layout
          // the range's bottom edge and each cell's bottom coincide so).
          v.right = thick;
          v.bottom = thick;
        }
        // The edges of the whole block.
        if (c == 0) v.left = thick;
        if (r == 0) v.top = thick;
        if (r == rows - 1) v.bottom = thick;
        if (c == cols - 1) v.right = thick;
      }
      // Cell keys count from 0, so the block's first cell gets {1, 1}, which is B2.
      sheet.cells[{kTopRow - 1 + r, kLeftCol - 1 + c}] = v;
    }
  // The label columns are narrow.
  const int labelCols = horizontal ? cols : (cols ? 1 : 0);
  // Labels stand above every column in the horizontal layout but fill only the first one in the
  // vertical layout.
  for (int c = 0; c < labelCols; ++c) sheet.columnWidths[kLeftCol - 1 + c] = kLabelColumnWidth;
  return sheet;
}

}  // namespace ddeexport
