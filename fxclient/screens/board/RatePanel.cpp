// The rates panel board 4110: pages of a tab control, each a table of
// price panels in r x c cells. Every cell hosts a panel screen, loaded
// once and reused afterwards, told its pair with an export message; the
// rows and columns beyond the layout are hidden and the board's window is
// fitted (and fixed) to the table, so that it is always exactly its panels.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BoardControls.h"
#include "platform/mfc/waitcursor.h"
#include "platform/window.h"
#include "scrboard/RateBoards.h"
#include "scrboard/RatePanel.h"
#include "zb_ctl/ChildControls.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/UXExport.h"
#include "zb_eng/UXKeywords.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using scrboard::CellOf;
using scrboard::SplitField;
using scrboard::PutText;
using scrboard::TextOf;
using zb_ctl::Held;

constexpr int kDefaultSize = 5;           // the layout without a usable text
constexpr char kLabelSeparators[] = " x";  // "r x c" is read back at these
constexpr LONG kHighlight = NST_CHECKED;   // a picked cell of the picker

// The three controls the layout controls name in their ExtraData.
struct LayoutNames {
  std::string tab, picker, label;
};

LayoutNames NamesOf(IUXControl* control) {
  const std::string extra = TextOf(control, &IUXControl::get_ExtraData);
  return {SplitField(extra, 0), SplitField(extra, 1), SplitField(extra, 2)};
}

// The size the layout label holds (its Value, else its Param), 5 x 5 when
// it holds no two positive numbers.
void ReadLayoutSize(IUXControl* label, int* rows, int* columns) {
  std::string text = TextOf(label, &IUXControl::get_Value);
  if (text.empty()) text = TextOf(label, &IUXControl::get_Param);
  if (!scrboard::ParseLayout(text, kLabelSeparators, rows, columns)) *rows = *columns = kDefaultSize;
}

std::string SizeText(int rows, int columns) {
  char text[64];
  std::snprintf(text, sizeof text, "%d%s%d", rows, " x ", columns);
  return text;
}

// The panels of one table in r x c cells, and the board's window fitted
// to the shown ones.
void BuildPanelGrid(IUXControl* tableControl, int rows, int columns) {
  Held<IUXCtlTable> table;
  if (!tableControl ||
      tableControl->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)) != S_OK || !table)
    return;
  scrboard::FillPanelGrid(tableControl, rows, columns);
  scrboard::FitWindowTo(tableControl, scrboard::ShownCells(table.p, rows, columns));
}

// The table of tab page `page`, held, or null.
IUXControl* PageTable(IUXControl* tabControl, LONG page) {
  Held<IUXCtlTab> tab;
  if (!tabControl || tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK || !tab)
    return nullptr;
  IUXControl* table = nullptr;
  if (tab->GetItem(page, &table) != S_OK) return nullptr;
  return table;
}

// Cells (i, j) inside rows x columns are highlighted up to the selected
// cell; the label cell shows the size the selection makes.
void HighlightLayoutPicker(LONG rows, LONG columns, LONG selectedRow, LONG selectedColumn, IUXCtlTable* picker,
                           IUXControl* pickerControl) {
  for (LONG i = 0; i < rows; ++i)
    for (LONG j = 0; j < columns; ++j)
      if (IUXControl* cell = CellOf(picker, i, j)) {
        if (i > selectedRow || j > selectedColumn)
          cell->Modify_State(kHighlight, 0);
        else
          cell->Modify_State(0, kHighlight);
        cell->Release();
      }
  const std::string param = TextOf(pickerControl, &IUXControl::get_Param);
  const LONG labelRow = param.empty() ? rows : std::atoi(param.c_str());
  if (IUXControl* label = CellOf(picker, labelRow, 0)) {
    PutText(label, &IUXControl::put_Text, SizeText(selectedRow + 1, selectedColumn + 1));
    label->Release();
  }
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (pickerControl->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) == S_OK && ole &&
      ole->GetWindow(&window) == S_OK && window)
    InvalidateRect(window, nullptr, FALSE);
}

// The picker cell (row, column) that is `cell`; false when none is.
bool FindPickerCell(IUXCtlTable* picker, IUXControl* cell, LONG* row, LONG* column) {
  LONG rows = 0, columns = 0;
  picker->get_Rows(&rows);
  picker->get_Columns(&columns);
  for (LONG i = 0; i + 1 < rows; ++i)
    for (LONG j = 0; j < columns; ++j) {
      IUXControl* at = CellOf(picker, i, j);
      const bool same = at == cell;
      if (at) at->Release();
      if (same) {
        *row = i;
        *column = j;
        return true;
      }
    }
  return false;
}

struct Picker {
  Held<IUXControl> control;
  Held<IUXCtlTable> table;
  LONG rows = 0, columns = 0;  // the picker cells: every row but the label's
};

bool FindPicker(IUXControl* from, const std::string& name, Picker& picker) {
  if (!GetControl(from, name.c_str(), &picker.control) || !picker.control) return false;
  if (picker.control->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&picker.table)) != S_OK ||
      !picker.table)
    return false;
  picker.table->get_Rows(&picker.rows);
  picker.table->get_Columns(&picker.columns);
  --picker.rows;
  return true;
}

}  // namespace

SCRBOARD_EXPORT int OnCreatePricePanel(IUXControl* control) {
  Held<IUXControl> first, second;
  Held<IUXCtlRadio> firstRadio;
  if (!GetControl(control, "brd0", &first) || !GetControl(control, "brd1", &second) || !first || !second) return 0;
  VARIANT_BOOL checked = VARIANT_FALSE;
  if (first->QueryInterface(IID_IUXCtlRadio, reinterpret_cast<void**>(&firstRadio)) == S_OK && firstRadio)
    firstRadio->get_Checked(&checked);
  SCR4110_ChangeDisp(checked ? first.p : second.p);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_ChangeDisp(IUXControl* radio) {
  const std::string extra = TextOf(radio, &IUXControl::get_ExtraData);
  Held<IUXCtlTab> tab;
  if (!GetControl(radio, SplitField(extra, 0).c_str(), &tab) || !tab) return 0;
  CWaitCursor wait;
  tab->put_Selected(std::atoi(SplitField(extra, 1).c_str()) <= 0 ? 0 : 1);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_LayCreate(IUXControl* control) {
  const LayoutNames names = NamesOf(control);
  Held<IUXControl> tab, label, picker;
  if (!GetControl(control, names.tab.c_str(), &tab) || !GetControl(control, names.label.c_str(), &label) ||
      !GetControl(control, names.picker.c_str(), &picker) || !tab || !label)
    return 0;
  int rows = 0, columns = 0;
  ReadLayoutSize(label.p, &rows, &columns);
  PutText(label.p, &IUXControl::put_Value, SizeText(rows, columns));
  Held<IUXControl> table;
  table.p = PageTable(tab.p, 0);
  if (!table) return 0;
  BuildPanelGrid(table.p, rows, columns);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_CreateTbl(IUXControl* table) {
  if (!table) return 0;
  int rows = 0, columns = 0;
  if (!scrboard::ParseLayout(TextOf(table, &IUXControl::get_Value), ",", &rows, &columns))
    rows = columns = kDefaultSize;
  BuildPanelGrid(table, rows, columns);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_LayChange(IUXControl* control, intptr_t, intptr_t page) {
  // A tab change while the board is still being made builds nothing: the
  // layout control builds the first page once it is created.
  if (!control || control->IsState(NST_CREATED) != S_OK) return 1;
  const LayoutNames names = NamesOf(control);
  Held<IUXControl> tab, label;
  if (!GetControl(control, names.tab.c_str(), &tab) || !GetControl(control, names.label.c_str(), &label) ||
      !tab || !label)
    return 0;
  int rows = 0, columns = 0;
  if (!scrboard::ParseLayout(TextOf(label.p, &IUXControl::get_Value), kLabelSeparators, &rows, &columns)) {
    Picker picker;
    if (!FindPicker(control, names.picker, picker)) return 0;
    rows = static_cast<int>(picker.rows);
    columns = static_cast<int>(picker.columns);
  }
  Held<IUXControl> table;
  table.p = PageTable(tab.p, static_cast<LONG>(page));
  if (!table) return 0;
  BuildPanelGrid(table.p, rows, columns);
  return 1;
}

SCRBOARD_EXPORT int OnLayPopupShow(IUXControl* control) {
  Picker picker;
  Held<IUXControl> label;
  if (!FindPicker(control, "tabLayPop", picker) || !GetControl(control, "laysave", &label) || !label) return 0;
  int rows = 0, columns = 0;
  ReadLayoutSize(label.p, &rows, &columns);
  HighlightLayoutPicker(picker.rows, picker.columns, rows - 1, columns - 1, picker.table.p, picker.control.p);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_LayOver(IUXControl* cell) {
  Picker picker;
  if (!FindPicker(cell, NamesOf(cell).picker, picker)) return 0;
  LONG row = 0, column = 0;
  if (!FindPickerCell(picker.table.p, cell, &row, &column)) return 1;
  HighlightLayoutPicker(picker.rows, picker.columns, row, column, picker.table.p, picker.control.p);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_LayClick(IUXControl* cell) {
  const LayoutNames names = NamesOf(cell);
  Picker picker;
  Held<IUXControl> label, tab;
  if (!FindPicker(cell, names.picker, picker) || !GetControl(cell, names.label.c_str(), &label) || !label ||
      !GetControl(cell, names.tab.c_str(), &tab) || !tab)
    return 0;
  LONG row = 0, column = 0;
  if (!FindPickerCell(picker.table.p, cell, &row, &column)) return 1;
  PutText(label.p, &IUXControl::put_Value, SizeText(static_cast<int>(row) + 1, static_cast<int>(column) + 1));
  int rows = 0, columns = 0;
  if (!scrboard::ParseLayout(TextOf(label.p, &IUXControl::get_Value), kLabelSeparators, &rows, &columns)) return 1;
  Held<IUXCtlTab> tabs;
  LONG selected = 0;
  if (tab->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tabs)) != S_OK || !tabs) return 0;
  tabs->get_Selected(&selected);
  Held<IUXControl> table;
  table.p = PageTable(tab.p, selected);
  if (!table) return 0;
  BuildPanelGrid(table.p, rows, columns);
  return 1;
}

SCRBOARD_EXPORT int SCR4110_DispLayer(IUXControl* control) {
  Held<IUXControl> label;
  if (!control || !GetControl(control, "laysave", &label) || !label) return 0;
  PutText(control, &IUXControl::put_Text, TextOf(label.p, &IUXControl::get_Text));
  return 1;
}

SCRBOARD_EXPORT int ReLoadCodeCtrl(IUXControl* control) {
  Held<IUXControl> screen;
  if (!GetControl(control, TextOf(control, &IUXControl::get_Param).c_str(), &screen) || !screen) return 0;
  const std::string barName = TextOf(control, &IUXControl::get_ExtraData);
  IUXControl* bar = nullptr;
  Held<IUXControl> named;
  if (barName.empty()) {
    bar = GetChildCtrl(screen.p);
  } else if (GetControl(screen.p, barName.c_str(), &named) && named) {
    bar = named.p;
  }
  if (!bar) return 0;
  DeleteChildCtrl(bar);
  IDispatch* list = nullptr;
  if (bar->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&list)) == S_OK && list) {
    CreateCodeBtn(list);
    list->Release();
  }
  return 1;
}
