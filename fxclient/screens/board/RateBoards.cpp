#include "scrboard/RateBoards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "zb_ctl/ChildControls.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXContainer.h"
#include "zb_eng/IUXCtlLists.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXExport.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace scrboard {

namespace {

using zb_ctl::Held;

constexpr LONG kRealKey = 20;  // market division and pair code, zero filled

void SendToPanel(IUXGateWay* panel, const std::string& key, const std::string& value,
                 std::vector<std::pair<std::string, std::string>> pairs = {}) {
  ExportMsg message;
  message.key = key;
  message.value = value;
  message.pairs = std::move(pairs);
  panel->SendExportMsg(0, &message, nullptr);
}

// The panel screen in `cell`: the one it hosts, else `file` loaded into it.
IUXControl* PanelIn(IUXControl* cell, IUXMngFrame* frames, const std::string& file, bool* reused) {
  Held<IUXContainer> container;
  if (cell->QueryInterface(IID_IUXContainer, reinterpret_cast<void**>(&container)) != S_OK || !container)
    return nullptr;
  LONG objects = 0;
  container->GetObjectCount(&objects);
  *reused = objects >= 1;
  IUXControl* panel = nullptr;
  if (*reused) {
    if ((panel = GetChildCtrl(cell))) panel->AddRef();
    return panel;
  }
  if (!frames) return nullptr;
  BSTR wide = SysAllocStringSjis(file);
  IUnknown* loaded = nullptr;
  frames->LoadLib(wide, cell, nullptr, nullptr, nullptr, &loaded);
  SysFreeString(wide);
  if (loaded) {
    loaded->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&panel));
    loaded->Release();
  }
  return panel;
}

// The panel shown with `pair` at place `index`: "RE-LOAD" first to a
// panel that showed another pair, then "scode" with its "pnl-idx"; false
// when the panel is no gateway.
bool ShowPair(IUXControl* panel, bool reused, const std::string& pair, size_t index) {
  Held<IUXGateWay> gate;
  if (panel->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) return false;
  if (reused) SendToPanel(gate.p, "RE-LOAD", "TRUE");
  SendToPanel(gate.p, "scode", pair, {{"pnl-idx", std::to_string(index)}});
  panel->ShowControl(VARIANT_TRUE);
  return true;
}

// The registration key of record `row`: its market division and pair code.
bool RealKeyOf(IUXDataRecordset* records, LONG row, unsigned char (&key)[kRealKey]) {
  std::memset(key, 0, sizeof key);
  unsigned char* division = nullptr;
  unsigned char* pair = nullptr;
  LONG divisionLength = 0, pairLength = 0;
  if (records->GetData(row, 0, &division, &divisionLength) != S_OK || !division || divisionLength < 1) return false;
  if (records->GetData(row, 1, &pair, &pairLength) != S_OK || !pair) return false;
  key[0] = division[0];
  std::string code = FieldText(pair, pairLength, static_cast<size_t>(std::max<LONG>(pairLength, 0)));
  if (code.size() > static_cast<size_t>(kRealKey - 1)) {
    WriteLog(1, __FILE__, __func__, __LINE__, "rate list: pair code %s longer than %ld bytes, cut", code.c_str(),
             static_cast<long>(kRealKey - 1));
    code.resize(static_cast<size_t>(kRealKey - 1));
  }
  std::memcpy(key + 1, code.data(), code.size());
  return true;
}

}  // namespace

IUXControl* CellOf(IUXCtlTable* table, LONG row, LONG column) {
  IUnknown* cell = nullptr;
  if (table->GetCell(row, column, &cell) != S_OK || !cell) return nullptr;
  IUXControl* control = nullptr;
  cell->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
  cell->Release();
  return control;
}

std::vector<std::string> PanelPairs() {
  std::vector<_ST_FXCODE>* symbols = nullptr;
  Get_VxCodePtrEx(&symbols);
  std::vector<std::string> pairs;
  if (!symbols) return pairs;
  for (const _ST_FXCODE& symbol : *symbols) {
    std::string code(symbol.szCode, strnlen(symbol.szCode, sizeof symbol.szCode));
    if (std::find(pairs.begin(), pairs.end(), code) == pairs.end()) pairs.push_back(std::move(code));
  }
  return pairs;
}

void FillPanelGrid(IUXControl* tableControl, int rows, int columns) {
  FillPanelGrid(tableControl, rows, columns, PanelPairs());
}

void FillPanelGrid(IUXControl* tableControl, int rows, int columns, const std::vector<std::string>& pairs) {
  Held<IUXCtlTable> table;
  if (!tableControl ||
      tableControl->QueryInterface(IID_IUXCtlTable, reinterpret_cast<void**>(&table)) != S_OK || !table)
    return;
  const std::string file = std::string(static_cast<const char*>(GetCurrentPath())) +
                           zb_ctl::ControlText(tableControl, &IUXControl::get_Param);
  char size[64];
  std::snprintf(size, sizeof size, "%d,%d", rows, columns);
  zb_ctl::SetControlText(tableControl, &IUXControl::put_Value, size);
  Held<IUXMngFrame> frames;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK)
    frames.p = nullptr;
  size_t k = 0;
  for (LONG row = 0; row < rows; ++row)
    for (LONG column = 0; column < columns; ++column, ++k) {
      Held<IUXControl> cell;
      cell.p = CellOf(table.p, row, column);
      if (!cell) continue;
      bool reused = false;
      Held<IUXControl> panel;
      panel.p = PanelIn(cell.p, frames.p, file, &reused);
      if (!panel) continue;
      if (k < pairs.size() && ShowPair(panel.p, reused, pairs[k], k)) continue;
      panel->ShowControl(VARIANT_FALSE);
    }
  LONG allRows = 0, allColumns = 0;
  table->get_Rows(&allRows);
  table->get_Columns(&allColumns);
  for (LONG i = 0; i < allRows; ++i) table->RowHide(i, i >= rows ? VARIANT_TRUE : VARIANT_FALSE);
  for (LONG j = 0; j < allColumns; ++j) table->ColumnHide(j, j >= columns ? VARIANT_TRUE : VARIANT_FALSE);
}

bool ShowPairInCell(IUXCtlTable* table, LONG row, LONG column, const std::string& pair, size_t index) {
  Held<IUXControl> cell;
  cell.p = table ? CellOf(table, row, column) : nullptr;
  if (!cell || pair.empty()) return false;
  bool reused = false;
  Held<IUXControl> panel;
  panel.p = PanelIn(cell.p, nullptr, {}, &reused);
  return panel && ShowPair(panel.p, reused, pair, index);
}

RECT ShownCells(IUXCtlTable* table, LONG rows, LONG columns) {
  RECT all{0, 0, 0, 0};
  bool first = true;
  for (LONG i = 0; i < rows; ++i)
    for (LONG j = 0; j < columns; ++j)
      if (IUXControl* cell = CellOf(table, i, j)) {
        RECT r{};
        cell->GetCtrlRect(&r);
        cell->Release();
        if (first) {
          all = r;
          first = false;
          continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
      }
  return all;
}

// The tab whose page holds `control` (the card-like tab of a board's
// display modes) framed around `cells`: its left and top lines one pixel
// outside them, its right and bottom lines (drawn one pixel inside its
// edge) just past them, so that the panels of every layout cover none of
// the four lines and the frame ends where they end.
void FrameTabAround(IUXControl* control, const RECT& cells) {
  Held<IUXControl> page, tabControl;
  Held<IUXCtlTab> tab;
  if (control->GetParentCtrl(&page) != S_OK || !page || page->GetParentCtrl(&tabControl) != S_OK || !tabControl ||
      tabControl->QueryInterface(IID_IUXCtlTab, reinterpret_cast<void**>(&tab)) != S_OK || !tab)
    return;
  constexpr LONG kLine = 1, kInsideEdge = 1;
  const RECT framed{cells.left - kLine, cells.top - kLine, cells.right + kLine + kInsideEdge,
                    cells.bottom + kLine + kInsideEdge};
  RECT now{};
  tabControl->GetCtrlRect(&now);
  if (framed.left == now.left && framed.top == now.top && framed.right == now.right && framed.bottom == now.bottom)
    return;
  tabControl->Move(framed.left, framed.top, framed.right - framed.left, framed.bottom - framed.top, nullptr);
}

void FitWindowTo(IUXControl* control, const RECT& cells) {
  FrameTabAround(control, cells);
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole ||
      ole->GetWindow(&window) != S_OK || !window)
    return;
  RECT frame{};
  POINT corner{cells.left, cells.top};
  ClientToScreen(window, &corner);
  GetWindowRect(window, &frame);
  const LONG left = corner.x - frame.left, top = corner.y - frame.top;
  // The board's tool row above the panels (the layout choice and the
  // display modes) stays whole: a layout of one or two columns would cut
  // it away, the display modes with it.
  LONG tools = 0;
  for (const char* name : {"btnLay", "laysave", "brd1"}) {
    Held<IUXControl> tool;
    if (!GetControl(control, name, &tool) || !tool) continue;
    RECT r{};
    tool->GetCtrlRect(&r);
    tools = std::max(tools, r.right);
  }
  const LONG width = std::max(2 * left + (cells.right - cells.left), tools > 0 ? tools + left : 0);
  const LONG height = left + top + (cells.bottom - cells.top);
  Held<IUXGateWay> gate;
  Held<IUXFrameBase> base;
  if (control->GetGateCtrl(&gate) == S_OK && gate &&
      gate->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&base)) == S_OK && base) {
    base->put_MinWidth(width);
    base->put_MaxWidth(width);
    base->put_MinHeight(height);
    base->put_MaxHeight(height);
  }
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  // The caption's My Menu handle stays at the caption's right end, one
  // pixel inside the window's edge as the screens place it: left where the
  // wider window had it, it was cut away with the columns a smaller layout
  // hides. Placed from the new width alone, it also stays right when the
  // window's size was restored from the screen's state before this fit.
  Held<IUXControl> handle;
  if (GetControl(control, "gateMyMenuDrag", &handle) && handle) {
    constexpr LONG kHandleInset = 1;
    RECT r{};
    handle->GetCtrlRect(&r);
    const LONG handleWidth = r.right - r.left, left = width - kHandleInset - handleWidth;
    if (left != r.left) handle->Move(left, r.top, handleWidth, r.bottom - r.top, nullptr);
  }
}

void RegisterRealRates(IUXControl* sender, const RealRate (&rates)[3], bool registering) {
  Held<IUXDataRecordset> records;
  Held<IUXDataLinker> linkers[3];
  if (!GetControl(sender, "rs_grid", &records) || !records) return;
  for (size_t i = 0; i < 3; ++i)
    if (!GetControl(sender, rates[i].linker, &linkers[i]) || !linkers[i]) return;
  Held<IUXMngData> manager;
  if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                       reinterpret_cast<void**>(&manager)) != S_OK ||
      !manager)
    return;
  LONG count = 0;
  records->get_RecordCount(&count);
  for (LONG row = 0; row < count; ++row) {
    unsigned char key[kRealKey];
    if (!RealKeyOf(records.p, row, key)) continue;
    for (size_t i = 0; i < 3; ++i) {
      BSTR code = SysAllocStringSjis(rates[i].code);
      if (registering) {
        manager->RequestDataEx(linkers[i].p, code, key, kRealKey, VARIANT_TRUE, VARIANT_TRUE);
      } else {
        BSTR close = SysAllocStringSjis(rates[i].close);
        manager->SendRealClose(linkers[i].p, close, code, key, kRealKey);
        SysFreeString(close);
      }
      SysFreeString(code);
    }
  }
}

}  // namespace scrboard
