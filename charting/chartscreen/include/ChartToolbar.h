#pragma once
// The parts of the main tool bar's chart combos (interval 34129, symbol
// 34140, price side 35044) that need only the combos: filling the interval
// list from the interval list files, keeping the selection across a new
// list, the symbol list from the symbol master, the price-side suffixes and
// the data range an interval item asks for. The chart screen looks the
// combos up and applies the change to its base series.
#include <ctime>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

class CXTPControl;
class CXTPControlComboBox;

namespace qcchart {

// The main window's tool bar that holds the three combos.
constexpr UINT kChartToolbarId = 1151;
constexpr UINT kIntervalComboId = 34129;
constexpr UINT kSymbolComboId = 34140;
constexpr UINT kPriceSideComboId = 35044;

// "_S" for 0 (ask), "_B" for 1 (bid), "_M" for 2 (mid) and any other index.
const char* PriceSideSuffix(int index);
// The price-side index of a full symbol name by its last two characters.
int PriceSideOfName(const CString& name);

// The item texts of an interval list file, "<period> - <value> <unit>";
// FALSE when the file cannot be opened.
BOOL ReadIntervalItems(const char* name, CStringArray& items);
// Empties the combo and fills it from the list file, the list editor's
// entry last; 0 (the combo left empty) when the file cannot be opened.
int LoadIntervalList(CXTPControlComboBox* combo, const char* name);
// The given texts and the editor's entry; the selected text stays selected
// when it is still there, else item 0.
void SetIntervalComboItems(CXTPControlComboBox* combo, const CStringArray& texts);
// Selects the item with the period string; one not in the list is put
// first (after reloading the list) and selected.
void ShowIntervalInCombo(CXTPControlComboBox* combo, const CString& periodString);

// Enables or disables a control only when its state differs (the bar
// shows the change).
void SetControlEnabled(CXTPControl* control, BOOL enabled);
// Disables the tool-bar control with that id, when there is one.
void DisableToolbarControl(UINT id);
// Selects the interval combo's item with that text, the first when none
// has it.
void SelectPeriodBoxEntry(const CString& caption);

// Adds the master's reference codes the symbol combo lacks (the price side
// cut off, each name once) and keeps the codes in the chart profile.
void FillSymbolComboFromMaster(CXTPControlComboBox* combo);
// Shows a full symbol name in the symbol and price-side combos.
void ShowSymbolInCombos(CXTPControlComboBox* symbols, CXTPControlComboBox* sides, const CString& name);

// The data range an interval item's value and unit texts ask for: 3 years,
// 2 months, 1 weeks, 4 bars, 5 from a start date (unit "から" with a date of
// eight digits or "YYYY/MM/DD"; the value becomes its local midnight as
// "%ld"), else 0 days.
int RangeTypeOfUnit(const CString& unit, CString& value);

// The index of the item with exactly that text, -1 when none.
int FindComboItem(const CXTPControlComboBox* combo, const CString& text);

}  // namespace qcchart
