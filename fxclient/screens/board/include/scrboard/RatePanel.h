#pragma once
// The rates panel board 4110: a tabbed window whose pages hold tables of
// price panels, one small screen per pair, in a layout of r x c cells the
// user picks; the handlers of each panel (its prices, issue code, spread
// and the streaming order screen it opens). Exports of the module
// scrboard, bound by name in the board's and the panel's screen files.
#include <cstdint>
#include <string>

#include "scrboard/RateList.h"

namespace scrboard {

// A layout size: "r x c" (or "r,c" with `separators` ","), both numbers
// at least 1; false when either is missing or below 1.
bool ParseLayout(const std::string& text, const char* separators, int* rows, int* columns);

// The shown text of a panel price: the scaled integer text with `decimals`
// places; a "+" before positive values for `plusMark`. False (nothing to
// show) for a text that is not a whole number.
bool PanelPriceText(const std::string& integer, int decimals, bool plusMark, std::string* shown);

// The spread cell's text of the raw buy and sell cells: buy - sell, empty
// while either is empty or exactly "0".
std::string SpreadText(const std::string& buy, const std::string& sell);

}  // namespace scrboard

// The board.
SCRBOARD_EXPORT int OnCreatePricePanel(IUXControl* control);
SCRBOARD_EXPORT int SCR4110_ChangeDisp(IUXControl* radio);
SCRBOARD_EXPORT int SCR4110_LayCreate(IUXControl* control);
SCRBOARD_EXPORT int SCR4110_CreateTbl(IUXControl* table);
SCRBOARD_EXPORT int SCR4110_LayChange(IUXControl* control, intptr_t ignored, intptr_t page);
SCRBOARD_EXPORT int OnLayPopupShow(IUXControl* control);
SCRBOARD_EXPORT int SCR4110_LayOver(IUXControl* cell);
SCRBOARD_EXPORT int SCR4110_LayClick(IUXControl* cell);
SCRBOARD_EXPORT int SCR4110_DispLayer(IUXControl* control);
SCRBOARD_EXPORT int ReLoadCodeCtrl(IUXControl* control);

// A panel.
SCRBOARD_EXPORT int SCR4110_SetDotPoint(IUXControl* control, BSTR* text);
SCRBOARD_EXPORT int SCR4110_SetDotPointPrice(IUXControl* control, BSTR* text);
SCRBOARD_EXPORT int SetDotPoint_PlusMark(IUXControl* control, BSTR* text);
SCRBOARD_EXPORT int OnRecv2704In4110(IUXControl* control, intptr_t header, intptr_t data, intptr_t length);
SCRBOARD_EXPORT int OnCalcSpread(IUXControl* control);
SCRBOARD_EXPORT int PopupStmOdr(IUXControl* button);
