#pragma once
// The workbook of DDE links that the DDE link screen writes: one link
// formula "=KTDDE|<code>!<English item>" for every pair of a listed symbol
// and a marked item, in a block whose top-left cell is B2, with the item
// names as labels (first row, or first column in the vertical layout),
// number formats per item, fonts, and fill and borders when the labels are
// included. Texts are Shift-JIS; the workbook holds UTF-8.
#include <functional>
#include <vector>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/xlsx.h"

namespace ddeexport {

struct ExportLists {
  // An empty entry first (it stands for the labels), then every known code.
  std::vector<CString> symbols;
  // The display names of the marked items, in grid order.
  std::vector<CString> items;
};

// "A" .. "Z", "AA" .. "ZZ" followed by the row: (1, 2) is "A2", (27, 3) "AA3".
CString GetCellAddress(int col, int row);
// By the item's place in the item list: codes, names and times show whole,
// volumes with thousands separators, everything else with four decimals.
CString GetNumberFormat(const CString& item, const CStringArray& itemList);
// `known` tells whether the symbol master knows a code.
ExportLists CollectExportLists(const std::vector<CString>& codes, const std::vector<CString>& markedItems,
                               const std::function<bool(const CString&)>& known);
// How the screen asks for an item's English DDE name (FGetEnglishItem).
using EnglishName = std::function<CString(const CString&)>;
// The block's texts, row by row.
std::vector<std::vector<CString>> BuildBlock(const ExportLists& lists, bool horizontal, bool withNames,
                                             const EnglishName& english);
struct SheetLook {
  CString bodyFont;    // the text of MDET_EXCEL_BODY_FONT
  CString headerFont;  // the text of MDET_EXCEL_HEADER_FONT
};
// The first sheet of the workbook.
platform::xlsx::Sheet BuildSheet(const ExportLists& lists, const CStringArray& itemList, bool horizontal,
                                 bool withNames, const EnglishName& english, const SheetLook& look);

}  // namespace ddeexport
