#pragma once
// The dialogs of the chart module that the chart screen opens from its
// commands, menu items and property windows, one function each. Every
// function makes the module's resources current, binds the dialog to the
// chart and runs it modally; the answer is the dialog's result.
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

class CQuorvChartCtrl;
namespace QN2 {
class QnPort;
}

namespace qcchart {

// What the chart settings dialog (1147) reports after OK.
struct ChartSettingsResult {
  int seriesId = 0;          // the price series it edited
  int symbolChanged = 0;     // non-zero when the symbol was changed
  CString code;              // the new symbol code and name
  CString name;
  int periodType = 3;        // the new period type and interval
  int interval = 1;
  CString filePath;          // for a series read from a file
};

// Chart settings 1147, given a mode (0 from the context menu, -1 from the
// price chart's property request), the chart and the data port.
INT_PTR RunChartSettingsDialog(CWnd* parent, int mode, CQuorvChartCtrl* chart, QN2::QnPort* port,
                               ChartSettingsResult& result);
// Chart style 1113.
INT_PTR RunChartStyleDialog(CWnd* parent, CQuorvChartCtrl* chart);
// Data-window settings 1625, trend-line settings 1200, axis settings 1110.
INT_PTR RunDataWindowSettings(CWnd* parent, CQuorvChartCtrl* chart);
INT_PTR RunTrendLineSettings(CWnd* parent, CQuorvChartCtrl* chart);
INT_PTR RunAxisSettings(CWnd* parent, CQuorvChartCtrl* chart);
// Indicator maximum/minimum display 1204.
INT_PTR RunYMinMaxDialog(CWnd* parent, CQuorvChartCtrl* chart);
// The drawing-tool dialog of the chart's "TRENDLINE_TOOLTYPE": 1124, 1646
// or the tabbed 1123.
INT_PTR RunDrawingToolDialog(CQuorvChartCtrl* chart);
}  // namespace qcchart
