// The operations whose behaviour other parts of the chart control bring:
// until they do, each answers its empty value and changes nothing. An
// operation moves out of this file when it is built.
#include "QuorvChartWnd.h"
#include "QNToolBase.h"

int CQuorvChartWnd::AddOrderLine(CString) { return 0; }
const BYTE* CQuorvChartWnd::GetOrderLineData(int) { return nullptr; }
const BYTE* CQuorvChartWnd::GetOrderLinePoint(int, int) { return nullptr; }
void CQuorvChartWnd::CallPropertyWnd(int) {}
int CQuorvChartWnd::CallIndiPropertyWnd(int) { return 0; }
void CQuorvChartWnd::CallIndiPropertyWndByTitle(CString) {}
void CQuorvChartWnd::CallOHLCChartPropertyWnd(int) {}
void CQuorvChartWnd::SaveYScaleTypes() {}
void CQuorvChartWnd::CheckYScaleTypes() {}
CQNToolBase* CQuorvChartWnd::SetBaseLineMode(int) { return nullptr; }
int CQuorvChartWnd::GetBaseLineMode() { return 0; }
void CQuorvChartWnd::BaseLineOperation(int, int) {}
void CQuorvChartWnd::SetBaseLineRowShow(int, int) {}
void CQuorvChartWnd::DeleteBaseLineRow(int) {}
int CQuorvChartWnd::DeleteToolsOfSeries(int) { return 0; }
int CQuorvChartWnd::DeleteToolsOfType(int) { return 0; }
int CQuorvChartWnd::AddDraggedIndicator(QN2::Indicator*) { return 0; }
int CQuorvChartWnd::GetSelectedObject(int*) { return 0; }
BOOL CQuorvChartWnd::ShowSelectedProperty() { return 0; }
BOOL CQuorvChartWnd::DeleteSelectedObject() { return 0; }
void CQuorvChartWnd::SetStrategy(QN2::Strategy*) {}
QN2::Strategy* CQuorvChartWnd::GetStrategy() { return nullptr; }
void CQuorvChartWnd::RemoveStrategy() {}
void CQuorvChartWnd::SetPrintFlag(int) {}
int CQuorvChartWnd::GetPrintFlag() { return 0; }
void CQuorvChartWnd::SetPrintLandscape(int) {}
int CQuorvChartWnd::GetPrintLandscape() { return 0; }
void CQuorvChartWnd::DrawPrintPage(CDC*) {}
void CQuorvChartWnd::PrintChart(int) {}
int CQuorvChartWnd::CopyToClipboard(int) { return 0; }
int CQuorvChartWnd::ExportToFile(int, CString, int, int) { return 0; }
void CQuorvChartWnd::SetMouseMode(int, int) {}
short CQuorvChartWnd::GetMouseMode() { return 0; }
BOOL CQuorvChartWnd::CanUndoZoomRate() { return 0; }
void CQuorvChartWnd::UndoZoomRate() {}
void CQuorvChartWnd::SetDelLimitIndicator(CString, int) {}
std::list<CString> CQuorvChartWnd::GetDelLimitIndicatorList() { return {}; }
BOOL CQuorvChartWnd::IsEnableMenu(int) { return 0; }
std::vector<int> CQuorvChartWnd::GetToolIds(int) { return {}; }
CString CQuorvChartWnd::GetToolPropertyText(int) { return {}; }
int CQuorvChartWnd::GetToolType(int) { return -1; }
ToolDisplayInfo CQuorvChartWnd::GetToolInfo(int) { return {}; }
ToolDisplayInfo CQuorvChartWnd::GetToolInfoByType(int) { return {}; }
void CQuorvChartWnd::SetToolInfo(int, ToolDisplayInfo) {}
void CQuorvChartWnd::ShowChartStyleProperty(int) {}
BOOL CQuorvChartWnd::AddToolToChart(int, int, CString) { return 0; }
