#pragma once
// The chart screen's commands (ids 34078-34240) that act on its chart
// control alone, and the states of its menu items and buttons that read
// only the chart control: the screen's command and update handlers call
// these first and serve the rest (dialogs, data, templates, links) itself.
#include "platform/wintypes.h"

class CCmdUI;
class CQuorvChartCtrl;

namespace qcchart {

constexpr UINT kFirstChartCommand = 34078;
constexpr UINT kLastChartCommand = 34240;

// Which grids the grid command hid, to show the same ones again; -1 when
// nothing is remembered.
struct GridMemory {
  int vertical = -1;
  int horizontal = -1;
};

// The chart type, chart-plus trend type (-1 = off for 34227) and drawing
// tool of a command; -2 for ids that are none of these.
int ChartTypeOfCommand(UINT id);
int TrendTypeOfCommand(UINT id);
int ToolTypeOfCommand(UINT id);

// Runs the command when it is one that only the chart control serves;
// FALSE (nothing done) for every other id and without a chart.
BOOL RunChartControlCommand(CQuorvChartCtrl* chart, UINT id, GridMemory& grid);

// Gives the item its state when its rule reads only the chart control;
// FALSE (item untouched) for every other id and without a chart.
BOOL UpdateChartControlCommand(CQuorvChartCtrl* chart, CCmdUI* ui);

}  // namespace qcchart
