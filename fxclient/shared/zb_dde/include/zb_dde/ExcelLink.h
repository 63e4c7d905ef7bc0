#pragma once
// The Excel link screen 1140: the user picks symbols and rate fields and a
// start cell, and the screen writes a block of link formulas
// ("=LXSED|'<market><code>'!<field>"), one per symbol and field, with an
// optional header of field labels, into a workbook. Here no spreadsheet
// program can be driven: a new workbook is written as an .xlsx file in the
// user's private temporary folder and handed to the desktop's program, and
// no workbook is ever listed as open. The handlers are exported for the
// screen file; the block's geometry is public for its tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/com.h"

struct IUXControl;
struct IUXCtlCombo;

namespace zb_dde {

// A start cell: column letters ("A" to "IV") and row (1 to 65536).
struct CellReference {
  std::string column;
  int row = 0;
  bool valid = false;
};
CellReference ParseCellReference(const std::string& text);
// "A" to "Z", "AA" to "IV": the 256 column names in order.
const std::vector<std::string>& BuildColumnNames();

// The choice of the screen, and the block it makes.
struct LinkChoice {
  std::string market;  // the market division that begins every topic
  std::vector<std::string> symbols, labels, fields;
  std::string startCell;
  bool header = false, pattern = false;
};
struct LinkBlock {
  int rows = 0, columns = 0;
  std::string writeRange, headerRange;  // "C4:D7"; header "" without one
  // Texts by (row, column), both from 1 inside the block.
  std::map<std::pair<int, int>, std::string> cells;
};
// The block, or the message (Shift-JIS) that refuses the choice.
bool BuildLinkBlock(const LinkChoice& choice, LinkBlock* block, std::string* message);
// The link formula of one symbol and field.
std::string LinkFormula(const std::string& market, const std::string& symbol, const std::string& field);
// Where the last new workbook was written ("" before the first).
std::string LastWorkbookPath();

}  // namespace zb_dde

extern "C" {
int OnCreateExcelSymbolLink(IUXControl* control);
int OnCreateExcelDataLink(IUXControl* control);
int SCR1140_OnRdoNewFile(IUXControl* control);
int SCR1140_OnRdoOpenedFile(IUXControl* control);
int DisableExcelCombo(IUXControl* control);
int SCR1140_OnLoadExcelCombo(IUXControl* control);
int SCR1140_OnBtnExcelWrite(IUXControl* control);
// Writes the block (a VT_ARRAY | VT_VARIANT of rows x columns texts, both
// bounds from 1) into a new workbook or the chosen open one; releases one
// reference to each control.
void loadExcelValues(IUXControl* owner, IUXCtlCombo* combo, VARIANT* values, const char* writeRange,
                     const char* headerRange, short pattern, short newFile);
// The probe of the running spreadsheet programs' workbooks: none can be
// walked here, so it answers 0 (the walk failed).
int TestExcelMethod();
}
