// A library built against the control interface header alone, as a chart
// screen is: it reaches the chart's operations only through their slots.
#include "QuorvChartCtrl.h"

extern "C" {

void ProbeSetServerTime(CQuorvChartCtrl* chart, time_t t) { chart->SetServerTime(t); }
QN2::OHLCData* ProbeGetOHLCData(CQuorvChartCtrl* chart, int id) { return chart->GetOHLCData(id); }
int ProbeGetAreaCount(CQuorvChartCtrl* chart) { return chart->GetAreaCount(); }
void ProbeSetChartOption(CQuorvChartCtrl* chart, int id, int value) { chart->SetChartOption(id, value); }
int ProbeGetChartOption(CQuorvChartCtrl* chart, int id) { return chart->GetChartOption(id); }
BOOL ProbeRelinkOverlayCharts(CQuorvChartCtrl* chart) { return chart->RelinkOverlayCharts(); }

}
