/*
 * Turns numeric command ids into calls on the chart control, and works out the enabled state,
 * check mark or text of the matching menu items. Both entry points go through id-to-value tables,
 * then the misc toggles of the price indicator, then a switch, and return FALSE for an id they
 * leave to the caller. The run side changes the control and the update side reads the same
 * switches, options and properties back, so the two must agree on keys and defaults. The
 * remembered grid lines live in a GridMemory that the caller must keep between calls.
 */
#include "ChartCommands.h"

#include <strings.h>

#include <cstdlib>
#include <string>

#include "ChartScreenUtil.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartCtrl.h"
#include "platform/mfc/wnd.h"

namespace qcchart {

namespace {

struct IdValue {
  UINT id;
  int value;
};

// The values cannot be computed from the ids: 34188 is absent, so 34187 gives 7 and 34189 gives 8,
// and 34197 and 34198 give 17 and 16 in reverse order. The update side compares the same values
// with GetChartStyle(0).
constexpr IdValue kChartTypes[] = {
    {34180, 0},  {34181, 1},  {34182, 2},  {34183, 3},  {34184, 4},  {34185, 5},  {34186, 6},
    {34187, 7},  {34189, 8},  {34190, 9},  {34191, 10}, {34192, 11}, {34193, 12}, {34194, 13},
    {34195, 14}, {34196, 15}, {34198, 16}, {34197, 17}, {34200, 18}, {34199, 19}, {34208, 20},
};

// The -1 of 34227 is a real value that is passed on to SetBaseChartStyle, so it must stay distinct
// from the result of a failed lookup.
constexpr IdValue kTrendTypes[] = {
    {34204, 10}, {34205, 11}, {34206, 12}, {34203, 13}, {34202, 14}, {34207, 15}, {34201, 19}, {34227, -1},
};

// These values are passed to SetMouseMode. Ids 34086 and 34099 fall inside this range but are
// handled by the switch in RunChartControlCommand.
constexpr IdValue kTools[] = {
    {34095, 101}, {34109, 102}, {34085, 103}, {34097, 104}, {34082, 105}, {34106, 106}, {34087, 107},
    {34081, 108}, {34089, 109}, {34088, 110}, {34090, 111}, {34092, 112}, {34094, 113}, {34093, 114},
    {34101, 120}, {34083, 121}, {34091, 122}, {34100, 130}, {34098, 131}, {34103, 132}, {34104, 133},
    {34105, 134}, {34108, 135}, {34102, 136}, {34107, 137}, {34084, 140}, {34080, 141}, {34096, 143},
};

// Scans the table in order and takes the first match. N is deduced from the array, so a new row
// needs no count to be changed.
template <size_t N>
int Lookup(const IdValue (&table)[N], UINT id) {
  for (const IdValue& entry : table)
    if (entry.id == id) return entry.value;
  // Means "not in this table". Callers test for exactly -2, so no table may use it as a value.
  return -2;
}

// Equal to the value kTools gives for 34097. SelectedTrendLine compares it with nToolType, so the
// two must change together.
constexpr int kTrendLineTool = 104;
constexpr int kUserZoom = 201;
constexpr int kArrow = 1;
constexpr int kDeleteAllTools = 400;
// Display switches of the chart control.
constexpr int kHorizontalGrid = 35, kVerticalGrid = 36, kDataWindow = 40, kHighLowPoints = 70;
// Chart options.
constexpr int kPercentRatio = 20, kAutoAxisUpdate = 113;

void Redraw(CQuorvChartCtrl* chart) { chart->Redraw(1); }

// A misc property of the base price indicator as a number; `fallback` when
// the entry is missing.
int MiscFlag(const QN2::Indicator& indicator, const char* key, int fallback) {
  // find does not insert, so a missing entry stays distinct from a stored "0". Text that does not
  // start with a number reads as 0, the same as off.
  const auto& map = indicator.GetMiscMap();
  const auto it = map.find(key);
  return it == map.end() ? fallback : std::atoi(it->second.c_str());
}

// The default of a misc toggle: the close value starts hidden.
int MiscDefault(const char* key) { return std::string(key) == "INDI_ISHIDELASTVALUE" ? 1 : 0; }

// A null result tells the callers that the id is not a misc toggle and that they should go on to
// their switch.
const char* MiscKeyOfCommand(UINT id) {
  switch (id) {
    case 34152: return "INDI_ISREVERSEYAXIS";
    case 34153: return "INDI_ISSHOWNETPCHANGE";
    case 34154: return "INDI_ISHIDELASTVALUE";
    case 34155: return "INDI_ISLOGCHART";
    default: return nullptr;
  }
}

// The selected drawing object when it is a trend line: its key and options.
bool SelectedTrendLine(CQuorvChartCtrl* chart, int& key, ToolDisplayInfo& options) {
  key = 0;
  // The options are filled once the selected kind is 5, even if the object then proves to be
  // another tool. Callers must therefore go by the result and not by the outputs.
  if (chart->GetSelectedObject(&key) != 5) return false;
  options = chart->GetToolInfo(key);
  return options.nToolType == kTrendLineTool;
}

// Switches both grid directions off together and later brings back those that were on. With
// vertical 1 and horizontal 0, the first call stores 1 and 0 and clears both; the second turns on
// the vertical lines alone.
void ToggleGrid(CQuorvChartCtrl* chart, GridMemory& grid) {
  const int vertical = chart->GetDisplaySwitch(kVerticalGrid);
  const int horizontal = chart->GetDisplaySwitch(kHorizontalGrid);
  if (vertical || horizontal) {
    grid.vertical = vertical;
    grid.horizontal = horizontal;
    chart->SetDisplaySwitch(kVerticalGrid, 0);
    chart->SetDisplaySwitch(kHorizontalGrid, 0);
  } else {
    // -1 stands for "nothing remembered", so a chart whose grid was already off when first toggled
    // gets both directions. The memory is then reset to -1, ready for the next switch-off to fill
    // it.
    if (grid.vertical == -1 || grid.vertical == 1) chart->SetDisplaySwitch(kVerticalGrid, 1);
    if (grid.horizontal == -1 || grid.horizontal == 1) chart->SetDisplaySwitch(kHorizontalGrid, 1);
    grid.vertical = grid.horizontal = -1;
  }
  Redraw(chart);
}

// Flips one field in a local copy of the tool's options and writes the whole copy back. Without a
// selected trend line it does nothing, not even a redraw.
void ToggleTrendLineOption(CQuorvChartCtrl* chart, UINT id) {
  int key = 0;
  ToolDisplayInfo options;
  if (!SelectedTrendLine(chart, key, options)) return;
  switch (id) {
    case 34156: chart->ShowChartStyleProperty(key); break;  // copies the selected tools
    case 34157: options.nShowPointData = !options.nShowPointData; break;
    case 34158: options.nShowDegree = !options.nShowDegree; break;
    case 34159: options.nRightExtend = !options.nRightExtend; break;
    case 34160: options.nLeftExtend = !options.nLeftExtend; break;
    default: return;
  }
  // For 34156 the local copy is unchanged and predates the ShowChartStyleProperty call, so it is
  // not written back.
  if (id != 34156) chart->SetToolInfo(key, options);
  Redraw(chart);
}

void StoreBarWidth(CQuorvChartCtrl* chart) {
  // The width is stored as a whole number; a fraction is cut off, so 7.8 would be kept as 7.
  WriteChartProfileInt("SECTION_CHARTMAIN", "CHARTMAIN_LASTBARWIDTH", static_cast<int>(chart->GetOneBarWidth()));
}

// Whether the chart holds an indicator that ran and is not the price series.
bool HasOwnIndicator(CQuorvChartCtrl* chart) {
  // Null and failed entries are skipped and the title is compared without regard to case, so a
  // chart holding just "OHLC" or "ohlc" gives false.
  const int areas = chart->GetAreaCount();
  for (int area = 0; area < areas; ++area)
    for (QN2::Indicator* indicator : chart->GetAreaIndicators(area))
      if (indicator && !indicator->IsFailed() && strcasecmp(indicator->GetTitle().c_str(), "OHLC") != 0) return true;
  return false;
}

}  // namespace

int ChartTypeOfCommand(UINT id) { return Lookup(kChartTypes, id); }
int TrendTypeOfCommand(UINT id) { return Lookup(kTrendTypes, id); }
int ToolTypeOfCommand(UINT id) { return Lookup(kTools, id); }

// TRUE means the id belongs here, even if nothing could be changed; FALSE lets the caller try its
// own commands. The three tables and the switch share no ids, so their order does not affect the
// outcome.
BOOL RunChartControlCommand(CQuorvChartCtrl* chart, UINT id, GridMemory& grid) {
  if (!chart) return FALSE;
  if (const int type = ChartTypeOfCommand(id); type != -2) {
    chart->ChangeChartStyle(type, 0);
    return TRUE;
  }
  if (const int trend = TrendTypeOfCommand(id); trend != -2) {
    chart->SetBaseChartStyle(trend, 0);
    Redraw(chart);
    return TRUE;
  }
  if (const int tool = ToolTypeOfCommand(id); tool != -2) {
    chart->SetMouseMode(tool, -1);
    return TRUE;
  }
  if (const char* key = MiscKeyOfCommand(id)) {
    QN2::Indicator* price = chart->FindIndicator("OHLC", 0);
    // The id is still claimed when there is no price indicator, which keeps the caller from
    // treating it as its own.
    if (!price) return TRUE;
    // A missing entry counts as its default and is then inverted. For INDI_ISHIDELASTVALUE the
    // default 1 writes "0", which shows the close value; for INDI_ISLOGCHART the default 0 writes
    // "1".
    const int value = MiscFlag(*price, key, MiscDefault(key));
    price->SetMiscProp(key, value ? "0" : "1");
    Redraw(chart);
    return TRUE;
  }
  switch (id) {
    case 34099:
      // Besides returning to the arrow this ends the data-line link, whereas 34123 starts the link
      // and leaves the mouse mode as it is.
      chart->SetMouseMode(kArrow, -1);
      chart->SetDataLineLink(FALSE);
      return TRUE;
    case 34123: chart->SetDataLineLink(TRUE); return TRUE;
    case 34144: chart->SetMouseMode(chart->GetMouseMode() == kUserZoom ? kArrow : kUserZoom, -1); return TRUE;
    case 34134: chart->UndoZoomRate(); return TRUE;
    case 34086: chart->SetMouseMode(kDeleteAllTools, -1); return TRUE;
    case 34120: chart->ShowSelectedProperty(); return TRUE;
    case 34122: chart->DeleteSelectedObject(); return TRUE;
    case 34121: chart->SetChartOption(kAutoAxisUpdate, !chart->GetChartOption(kAutoAxisUpdate)); return TRUE;
    case 34230:
    case 34231:
      chart->SetChartOption(kPercentRatio, id == 34230 ? 1 : 0);
      Redraw(chart);
      return TRUE;
    case 34149:
      chart->SetShowMinMaxValue(!chart->IsShowMinMaxValue(0), 0);
      Redraw(chart);
      return TRUE;
    case 34150:
      chart->SetDisplaySwitch(kHighLowPoints, !chart->GetDisplaySwitch(kHighLowPoints));
      Redraw(chart);
      return TRUE;
    case 34151: ToggleGrid(chart, grid); return TRUE;
    case 34148: chart->SetDisplaySwitch(kDataWindow, !chart->GetDisplaySwitch(kDataWindow)); return TRUE;
    case 34156:
    case 34157:
    case 34158:
    case 34159:
    case 34160: ToggleTrendLineOption(chart, id); return TRUE;
    case 34145:
      // The zoom has to come first, so that the stored bar width is the new one.
      chart->ZoomIn();
      StoreBarWidth(chart);
      return TRUE;
    case 34146:
      chart->ZoomOut();
      StoreBarWidth(chart);
      return TRUE;
    case 34137: chart->CallPropertyWnd(4); return TRUE;  // the strategy's properties
    case 34132: chart->CallPropertyWnd(0); return TRUE;  // the chart window's properties
    case 34135: chart->CallPropertyWnd(9); return TRUE;  // the XY axes
    default: return FALSE;
  }
}

// Also sets the state of items whose commands the caller runs, such as 34110, 34112 and 34115.
// FALSE means no state was set here.
BOOL UpdateChartControlCommand(CQuorvChartCtrl* chart, CCmdUI* ui) {
  if (!chart || !ui) return FALSE;
  const UINT id = ui->m_nID;
  if (const int type = ChartTypeOfCommand(id); type != -2) {
    if (type == 19) return FALSE;  // its item has no rule: it never shows a mark
    ui->SetCheck(chart->GetChartStyle(0) == type);
    return TRUE;
  }
  if (const int trend = TrendTypeOfCommand(id); trend != -2) {
    if (id == 34227) return FALSE;
    ui->Enable(chart->IsTimeSeriesChart());
    ui->SetCheck(chart->GetBaseChartStyle(0) == trend);
    return TRUE;
  }
  if (const char* key = MiscKeyOfCommand(id)) {
    QN2::Indicator* price = chart->FindIndicator("OHLC", 0);
    if (!price) return TRUE;
    if (id == 34153) {
      // The net change can be chosen just while the close value is shown. The fallback 1 matches
      // MiscDefault, so a missing entry disables the item.
      ui->Enable(MiscFlag(*price, "INDI_ISHIDELASTVALUE", 1) == 0);
      ui->SetCheck(MiscFlag(*price, key, 0) != 0);
    } else if (id == 34154) {
      // The property says "hide" while the item says "show", so the mark is inverted: a stored "0"
      // gives a check mark, "1" or no entry gives none.
      ui->SetCheck(MiscFlag(*price, key, 1) == 0);
    } else {
      ui->SetCheck(MiscFlag(*price, key, 0) != 0);
    }
    return TRUE;
  }
  switch (id) {
    case 34177:
    case 34156:
    case 34157:
    case 34158:
    case 34159:
    case 34160: {
      int key = 0;
      ToolDisplayInfo options;
      const bool trendLine = SelectedTrendLine(chart, key, options);
      ui->Enable(trendLine);
      // Without a trend line the options may be unfilled or belong to another tool, so no check
      // mark is derived from them.
      if (!trendLine) return TRUE;
      if (id == 34157) ui->SetCheck(options.nShowPointData != 0);
      if (id == 34158) ui->SetCheck(options.nShowDegree != 0);
      if (id == 34159) ui->SetCheck(options.nRightExtend != 0);
      if (id == 34160) ui->SetCheck(options.nLeftExtend != 0);
      return TRUE;
    }
    case 34099: ui->SetCheck(!chart->IsDataLineLink()); return TRUE;
    case 34123: ui->SetCheck(chart->IsDataLineLink() != FALSE); return TRUE;
    case 34149: ui->SetCheck(chart->IsShowMinMaxValue(0) != 0); return TRUE;
    case 34150: ui->SetCheck(chart->GetDisplaySwitch(kHighLowPoints) != 0); return TRUE;
    case 34151:
      // Either direction is enough for a mark, matching ToggleGrid, which switches off when at
      // least one is on.
      ui->SetCheck(chart->GetDisplaySwitch(kVerticalGrid) != 0 || chart->GetDisplaySwitch(kHorizontalGrid) != 0);
      return TRUE;
    case 34120: {
      int key = 0;
      ui->Enable(chart->GetSelectedObject(&key) != 0);
      return TRUE;
    }
    case 34122: {
      int key = 0;
      const int kind = chart->GetSelectedObject(&key);
      // Stricter than 34120, which accepts every nonzero kind: an object of kind 1 can show its
      // properties but not be deleted from here.
      ui->Enable(kind != 0 && kind != 1);
      return TRUE;
    }
    case 34121: ui->SetCheck(chart->GetChartOption(kAutoAxisUpdate) != 0); return TRUE;
    case 34124:
    case 34125:
    case 34137: ui->Enable(chart->GetStrategy() != nullptr && !chart->IsMainChartOnly()); return TRUE;
    case 34148: ui->SetCheck(chart->GetDisplaySwitch(kDataWindow) != 0); return TRUE;
    case 34115: {
      // The first line of the string-table text.
      CString text = LoadResourceText(chart->IsPercentChart() ? 61149 : 61150);
      text = ExtractToken(text, "\n", FALSE);
      ui->SetText(text);
      return TRUE;
    }
    case 34116:
    case 34117: {
      const BOOL percent = chart->IsPercentChart();
      ui->Enable(percent);
      // The base-bar index uses negative markers, -1 for 34116 and -2 for 34117, so at most one of
      // the two items is marked.
      ui->SetCheck(percent && chart->GetPercentChartIndex() == (id == 34116 ? -1 : -2));
      return TRUE;
    }
    case 34230:
    case 34231: {
      const BOOL percent = chart->IsPercentChart();
      // With the percent chart on and the option at 0, 34230 compares false with true and stays
      // unmarked, while 34231 compares false with false and is marked.
      ui->Enable(percent);
      // Both stay unmarked while the percent chart is off, as the base-bar items do.
      ui->SetCheck(percent && (chart->GetChartOption(kPercentRatio) != 0) == (id == 34230));
      return TRUE;
    }
    case 34144: ui->SetCheck(chart->GetMouseMode() == kUserZoom); return TRUE;
    case 34134: ui->Enable(chart->CanUndoZoomRate()); return TRUE;
    case 34133: ui->Enable(HasOwnIndicator(chart)); return TRUE;
    case 34127:
    case 34142:
    case 34143: ui->Enable(TRUE); return TRUE;
    case 34112: {
      QN2::OHLCData* base = chart->GetOHLCData(0);
      // The null test must stay ahead of GetPeriodType, since a chart may have no base series yet.
      ui->Enable(base && !chart->IsMainChartOnly() && base->GetPeriodType() != QN2::Tick);
      return TRUE;
    }
    case 34110:
    case 34111:
    case 34119: ui->Enable(!chart->IsMainChartOnly()); return TRUE;
    default: return FALSE;
  }
}

}  // namespace qcchart
