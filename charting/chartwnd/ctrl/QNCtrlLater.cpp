// The operations whose behaviour other parts of the chart control bring:
// until they do, each answers its empty value and changes nothing. An
// operation moves out of this file when it is built.
#include "QuorvChartWnd.h"
#include "QNToolBase.h"

int CQuorvChartWnd::AddOrderLine(CString) { return 0; }
const BYTE* CQuorvChartWnd::GetOrderLineData(int) { return nullptr; }
const BYTE* CQuorvChartWnd::GetOrderLinePoint(int, int) { return nullptr; }
