#pragma once
// The list screens' tick boxes, drag cursor and real-time registrations of
// the position list, and the price-drawing handlers of price cells.
#include "scrorder/OrderExports.h"
#include "platform/window.h"

struct IUXDataRecordset;
struct st_gdi_state;

extern "C" {
// A tick box in a list grid: writes "1" (ticked) or "0" into the first byte
// of the last column of grid01's selected record.
SCRORDER_EXPORT int OnClickCheck(IUXControl* control);
// The hand cursor while a drag is over a target.
SCRORDER_EXPORT int OnChgTargetCursor(IUXControl* control);
// Registers (`reg` non-zero: 7452) or releases (7952) the real-time rates of
// every record's symbol (column 1) through the screen's linker R7452, with
// the market division of cmbMarket. 1, or 0 when the data manager cannot be
// had.
SCRORDER_EXPORT int RequestRealIn2170(IUXControl* control, IUXDataRecordset* records, int reg);

// Owner drawing of a price cell (device context, drawing rectangle, the
// control's drawing state, the cell's text): the last two characters, the
// pips, drawn apart from the rest, centred in the rectangle. OnWritePrice
// enlarges the pips, OnWritePrice2 shrinks the head. 1, or 0 for a text of
// exactly one character; an empty text draws nothing.
SCRORDER_EXPORT int OnWritePrice(IUXControl* control, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text);
SCRORDER_EXPORT int OnWritePrice2(IUXControl* control, HDC dc, RECT* rect, st_gdi_state* style, BSTR* text);
}

#include <string>

namespace scrorder {
// A price drawn in three parts side by side, centred as one in `rect`:
// the pips centred vertically, head and tail ending two pixels above the
// pips' bottom, each on a single line, transparently, in the style's text
// colour. `bigPips`: the pips enlarged by the style sheet's font rate
// (1.7, 1.6 or 1.5 times); otherwise head and tail in an extra-bold font
// of 0.6 times the style's height. An empty tail takes no room.
SCRORDER_EXPORT void DrawPriceParts(HDC dc, const RECT& rect, st_gdi_state* style, const std::string& head,
                                    const std::string& pips, const std::string& tail, bool bigPips);
}  // namespace scrorder
