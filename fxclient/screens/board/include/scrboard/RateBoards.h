#pragma once
// Pieces of the rates boards that the broker variants of the board 4110
// and the rate list 4120 (scrmarket) use as they are: the grid of price
// panels in a table's cells, the board window fitted to its panels and the
// real-time registrations of a rate list's rows.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window.h"
#include "zb_eng/IUXCtlLists.h"

namespace scrboard {

// The control of the table's cell, held (the caller releases it), or null.
IUXControl* CellOf(IUXCtlTable* table, LONG row, LONG column);

// The pairs the boards' panels show: the codes of the customer's symbol
// list in its order, each once. The list holds a pair once for every market
// division the server lists it in (the OTC editions' master carries the
// exchange's pairs and the broker's), and a board shows each pair once.
std::vector<std::string> PanelPairs();

// The panels of one table in r x c cells, row by row: each cell hosts the
// panel screen the table's Param names (loaded once, reused afterwards),
// pair k of PanelPairs in the k-th cell ("RE-LOAD" first to a reused
// panel, then "scode" with "pnl-idx" k); cells past the last pair hide
// their panel, and the rows and columns past the layout are hidden.
// The table's Value is set to "r,c".
void FillPanelGrid(IUXControl* tableControl, int rows, int columns);
// The same with `pairs` in place of PanelPairs: pair k in the k-th cell.
void FillPanelGrid(IUXControl* tableControl, int rows, int columns, const std::vector<std::string>& pairs);

// The panel that the table's cell (row, column) hosts made to show and
// stream `pair` as the panel at place `index` ("RE-LOAD", then "scode"
// with "pnl-idx"), and shown; false, and nothing sent, when the cell hosts
// no panel or the pair is empty.
bool ShowPairInCell(IUXCtlTable* table, LONG row, LONG column, const std::string& pair, size_t index);

// The rectangle of the table's shown cells (rows x columns from the top
// left), the table's extent once the others are hidden.
RECT ShownCells(IUXCtlTable* table, LONG rows, LONG columns);

// The window holding `control` fitted to `cells` (in its client
// coordinates): as wide as they are with its left margin on both sides, as
// high as they are below its top with the left margin under them; the
// frame's minimum and maximum pinned there. The tab whose page holds
// `control` is framed around the cells.
void FitWindowTo(IUXControl* control, const RECT& cells);

// One real-time rate of a rate list's rows: the linker control that takes
// it, the code registered and the code that releases it.
struct RealRate {
  const char* linker;
  const char* code;
  const char* close;
};

// Registers (or releases) the rates for every record of the sender's
// "rs_grid": the key is the record's market division and pair code, zero
// filled to 20 bytes (a longer code is cut, and that is logged); a record
// without them is passed over. Nothing when a linker is missing.
void RegisterRealRates(IUXControl* sender, const RealRate (&rates)[3], bool registering);

// A record field's text: up to its first zero byte, at most `most` bytes of
// its `length`; empty for no data.
inline std::string FieldText(const unsigned char* data, LONG length, size_t most) {
  if (!data || length <= 0) return {};
  const size_t n = std::min<size_t>(static_cast<size_t>(length), most);
  return std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), n));
}

}  // namespace scrboard
