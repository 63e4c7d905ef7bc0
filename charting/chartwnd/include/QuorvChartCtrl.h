/*
 * Declares the abstract window class through which a host drives a chart, the small records that
 * some operations exchange, and the factory that makes the object. A host usually calls the
 * factory, takes a new price series from the indicator manager, hands it over with SetOHLCData,
 * adds indicators and then calls Redraw. Later calls name their target by a series id, an
 * indicator's sequence id, a tool id or an area index, and these are different number ranges. The
 * host ends a chart with DestroyWindow followed by delete.
 */
#pragma once
// The chart-control interface. Other libraries create a chart with
// CreateQuorvChartWnd and drive it only through the virtual operations of
// CQuorvChartCtrl. A library built apart from this one reaches every
// operation by its position in the declaration below, so the order is
// fixed: a new operation may only be added after the last one.
#include <ctime>
#include <list>
#include <vector>

#include "OHLCData.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

namespace QN2 {
// Names are enough here because the interface only passes pointers to these classes. A caller that
// wants to use the object behind such a pointer has to include the header that defines it.
class Indicator;
class Strategy;
class IndiManager;
}  // namespace QN2
class CDC;
class CQNToolBase;
// GetToolLineRecord returns this type by value. Declaring that with an incomplete type is allowed,
// but calling or overriding the operation needs the full definition first.
struct QNToolLine;

// The display values of a drawing tool exchanged by the tool operations.
struct ToolDisplayInfo {
  // Starts at zero like the other fields. SetToolInfo takes the whole record, so to change one
  // value read it with GetToolInfo, change the field and pass it back; a fresh record would hand
  // over zeros for the other five. The record crosses the library boundary by value, so its size
  // and field order are as fixed as the operations are.
  int nToolType = 0;
  int nRightExtend = 0;
  int nLeftExtend = 0;
  int nShowPointData = 0;
  int nShowDegree = 0;
  int nBaseIndex = 0;
};
using TOOLINFO = ToolDisplayInfo;

// The alert settings of a drawing tool: six values and the sound name.
struct ToolAlertSetting {
  // All six start at 0. The record is returned by value together with a CString, so the caller's
  // library destroys a string that the chart's library built, and both must be built with the same
  // CString.
  int anValue[6] = {};
  CString strSound;
};

// A class that implements this must override all 214 pure operations before it can be created.
// Changing the parameters or result of an operation keeps its position but breaks callers built
// earlier, which go on passing the old arguments; such a change needs a new operation at the end.
class CQuorvChartCtrl : public CWnd {
 public:
  CQuorvChartCtrl();
  // Virtual, so a host may delete the chart through a pointer to this interface and the
  // implementing class is destroyed as well.
  ~CQuorvChartCtrl() override;

  // The installation home folder; the chart settings files are
  // "<home>\\data\\chart\\QNChartDef.ini" and "<home>\\user\\chart\\QNChartUser.ini".
  static void SetBasePath(CString strPath);
  // One home serves the whole library, not one per chart, and it can be read before any chart
  // exists. At load it is the folder of the library's own file: /opt/qn/lib/libQuorvChartWnd.so
  // gives /opt/qn/lib. The settings paths add their own separator after it, so pass the folder
  // without a trailing one: D:\app gives D:\app\data\chart\QNChartDef.ini, while a home ending in
  // a backslash gets two in a row.
  static CString GetBasePath();

  void DoDataExchange(CDataExchange* dx) override;
  // This and EndModalState have bodies and stand outside the numbering. A further new virtual
  // function put up here, ahead of SetServerTime, would move every numbered operation down one
  // position, and a library built earlier would call the wrong one.
  virtual void BeginModalState();
  virtual void EndModalState();

  // The price series held under an id (the file loader's name for
  // GetOHLCData).
  QN2::OHLCData* GetOHLCDataById(int id) { return GetOHLCData(id); }

  // ---- the interface operations, in their fixed order ----
  virtual void SetServerTime(time_t tServer) = 0;  // 1
  virtual BOOL ResetHScroll(int nSBCode, int nPos) = 0;  // 2
  virtual void ZoomBySlider(int nSBCode, int nPos) = 0;  // 3
  // Type 0 gives a bottom bar 16 pixels high and type 1 none. Type 2 shows the bar only while this
  // chart's properties are the ones marked as shown in the shared chart state, and an unknown type
  // such as 7 gives none. In a client area 500 high the bar covers 484 to 500 and the chart
  // rectangle ends at 485; without a bar it ends at 501.
  virtual void SetScrollBarType(int nType) = 0;  // 4
  virtual int GetScrollBarType() = 0;  // 5
  virtual void SetNotifyWnd(CWnd* pWnd) = 0;  // 6
  virtual CWnd* GetNotifyWnd() = 0;  // 7
  virtual double GetDerivedBoxRate() = 0;  // 8
  virtual void SetDerivedBoxRate(double rate) = 0;  // 9
  virtual void ActivateChart(BOOL bActive) = 0;  // 10
  // Available even on a chart without a window. Its NewOHLCData makes the series that is then
  // passed to SetOHLCData.
  virtual QN2::IndiManager* GetIndiManager() = 0;  // 11
  virtual void SetChartColor(UINT entry, COLORREF colour) = 0;  // 12
  virtual COLORREF GetChartColor(UINT entry) = 0;  // 13
  virtual void SetChartSize(UINT entry, int value) = 0;  // 14
  virtual int GetChartSize(UINT entry) = 0;  // 15
  virtual void SetChartLineStyle(UINT entry, int style) = 0;  // 16
  virtual int GetChartLineStyle(UINT entry) = 0;  // 17
  virtual void SetDisplaySwitch(int id, int value) = 0;  // 18
  virtual int GetDisplaySwitch(int id) = 0;  // 19
  virtual void SetMenuSwitch(int key, int value) = 0;  // 20
  virtual CString GetStringProperty(CString key, int index) = 0;  // 21
  virtual CString SetStringProperty(CString key, int index, CString value) = 0;  // 22
  virtual void AfterToolAlertCheck() = 0;  // 23
  virtual void CheckToolAlerts() = 0;  // 24
  virtual int AddOrderLine(CString settings) = 0;  // 25
  virtual BOOL RemoveOrderLine(int key) = 0;  // 26
  virtual BOOL RemoveAllOrderLines() = 0;  // 27
  virtual BOOL ClearOrderLineRecords(int key) = 0;  // 28
  // The vector is a copy, so it does not follow lines added or removed later. Like the other
  // operations that return a standard container, this needs caller and chart built with the same
  // standard library and settings.
  virtual std::vector<int> GetOrderLineKeys() = 0;  // 29
  virtual int ShowOrderLineProperty(int key) = 0;  // 30
  virtual ToolAlertSetting GetToolAlertSetting(int toolId) = 0;  // 31
  virtual QNToolLine GetToolLineRecord(int toolId, UINT index) = 0;  // 32
  // The result carries no length, so the caller must know the layout and size of the record by
  // other means.
  virtual const BYTE* GetOrderLineData(int key) = 0;  // 33
  virtual const BYTE* GetOrderLinePoint(int key, int n) = 0;  // 34
  // The chart holds the caller's object, not a copy: GetOHLCData(0) afterwards returns the same
  // pointer. The host can therefore refill the series with SetData and call Redraw(1) to show the
  // new bars.
  virtual void SetOHLCData(QN2::OHLCData* pData) = 0;  // 35
  virtual QN2::OHLCData* FindOHLCData(CString strCode, int nPeriodType, int nInterval) = 0;  // 36
  // GetOHLCDataById ends here too. It is inline and not virtual, so it takes no position of its
  // own and is compiled into the caller.
  virtual QN2::OHLCData* GetOHLCData(int nOhlcId) = 0;  // 37
  virtual int GetNextOHLCId() = 0;  // 38
  virtual BOOL AddOHLCData(QN2::OHLCData* pData) = 0;  // 39
  virtual BOOL RemoveOHLCData(int nOhlcId) = 0;  // 40
  virtual std::vector<QN2::OHLCData*> GetOHLCDataList(CString strCode) = 0;  // 41
  virtual BOOL IsDerivedChartType(int nStyle) = 0;  // 42
  virtual BOOL IsMainChartOnly() = 0;  // 43
  virtual void SetQuoteValue(int nIndex, double dValue, int nOhlcId) = 0;  // 44
  virtual void ClearQuoteValues(int nOhlcId) = 0;  // 45
  virtual int GetSeriesUserFlag(int nOhlcId) = 0;  // 46
  virtual void SetSeriesUserFlag(int nValue, int nOhlcId) = 0;  // 47
  virtual CString GetXAxisTimeText(int nIndex, int nFormat, int nPeriod) = 0;  // 48
  // A parameter named as ignored is still part of the call, here as in ExportToFile. Removing it
  // would change the argument list that existing callers use.
  virtual void SetShowMinMaxValue(int flag, int nIgnored1) = 0;  // 49
  virtual int IsShowMinMaxValue(int nIgnored0) = 0;  // 50
  virtual int GetOption18Flag() = 0;  // 51
  virtual void SetOption18Flag(int flag) = 0;  // 52
  virtual void CallPropertyWnd(int kind) = 0;  // 53
  virtual int CallIndiPropertyWnd(int seqId) = 0;  // 54
  virtual void CallIndiPropertyWndByTitle(CString title) = 0;  // 55
  virtual void CallOHLCChartPropertyWnd(int seriesId) = 0;  // 56
  virtual void SaveYScaleTypes() = 0;  // 57
  virtual void CheckYScaleTypes() = 0;  // 58
  virtual void SetStatusFontStyle(int style) = 0;  // 59
  virtual int GetStatusFontStyle() = 0;  // 60
  virtual void SetStatusFontName(CString face) = 0;  // 61
  virtual CString GetStatusFontName() = 0;  // 62
  virtual void SetDataViewFontName(CString face) = 0;  // 63
  virtual CString GetDataViewFontName() = 0;  // 64
  virtual void SetAxisFontStyle(int style) = 0;  // 65
  virtual int GetAxisFontStyle() = 0;  // 66
  virtual void SetAxisFontName(CString face) = 0;  // 67
  virtual CString GetAxisFontName() = 0;  // 68
  virtual void SetHLPointFontStyle(int style) = 0;  // 69
  virtual int GetHLPointFontStyle() = 0;  // 70
  virtual void SetHLPointFontName(CString face) = 0;  // 71
  virtual CString GetHLPointFontName() = 0;  // 72
  virtual CQNToolBase* SetBaseLineMode(int mode) = 0;  // 73
  virtual int GetBaseLineMode() = 0;  // 74
  virtual void BaseLineOperation(int a, int b) = 0;  // 75
  virtual void SetBaseLineRowShow(int row, int show) = 0;  // 76
  virtual void DeleteBaseLineRow(int row) = 0;  // 77
  virtual int DeleteToolsOfSeries(int seriesId) = 0;  // 78
  virtual int DeleteToolsOfType(int toolType) = 0;  // 79
  virtual void SetTimeSepShow(int type, int flag) = 0;  // 80
  virtual int GetTimeSepShow(int type) = 0;  // 81
  virtual float GetYAxisLabelParam() = 0;  // 82
  virtual void SetYAxisLabelParam(float value) = 0;  // 83
  virtual int GetAreaCount() = 0;  // 84
  // A weight relative to the other areas, not a fraction of the height; index 0 is the top area.
  // With weights 2 and 1 in a chart rectangle 485 high, the top area gets 485 * 2 / 3 = 323 pixels
  // and the lower one the remaining 162. An index past the last area returns -1, so check for that
  // before summing weights.
  virtual double GetAreaHeightRatio(int nIndex) = 0;  // 85
  virtual int InsertArea(int nIndex) = 0;  // 86
  virtual int AddArea(double dRatio) = 0;  // 87
  virtual int GetAreaIndexOfIndicator(int nSeqId) = 0;  // 88
  virtual int GetAreaIndexByTitle(CString strTitle, int nOhlcId) = 0;  // 89
  virtual void RemoveAllAreas() = 0;  // 90
  virtual void ResetAreaHeightRatios() = 0;  // 91
  virtual int GetAreaWeightFlag() = 0;  // 92
  virtual void SetAreaWeightFlag(int flag) = 0;  // 93
  virtual void SetChartOption(int id, int value) = 0;  // 94
  // Read the value here instead of remembering what was set, because the chart changes options
  // itself: when option 113 is 1, the bottom bar's button 617 sets it to 0.
  virtual int GetChartOption(int id) = 0;  // 95
  virtual BOOL ResetChart(BOOL bRedraw) = 0;  // 96
  // Set the price series first. The first indicator can be added with -1 for both area and
  // placement, and it then stands in area 0.
  virtual int AddIndicator(QN2::Indicator* pInd, int nArea, int nPlacement, CString strBaseTitle, BOOL bUseSavedScale) = 0;  // 97
  virtual BOOL RemoveIndicatorByTitle(CString strCls, CString strTitle, int nOhlcId) = 0;  // 98
  virtual int RemoveIndicator(int nSeqId) = 0;  // 99
  virtual int AddDraggedIndicator(QN2::Indicator* indicator) = 0;  // 100
  virtual int MoveIndicator(int nArea, int nSeqId, int nPlacement, CString strBaseTitle) = 0;  // 101
  virtual BOOL IsPercentChart() = 0;  // 102
  virtual void SetPercentChart(BOOL bOn) = 0;  // 103
  virtual int GetPercentChartIndex() = 0;  // 104
  virtual void SetPercentChartIndex(int nIndex) = 0;  // 105
  virtual void SetPercentChartBaseTime(CString strTime) = 0;  // 106
  virtual int GetIndicatorSeqIdAt(int nArea, int nChart) = 0;  // 107
  virtual int GetIndicatorSeqId(CString strTitle, int nOhlcId) = 0;  // 108
  virtual double GetChartDataMax(int nSeqId) = 0;  // 109
  virtual double GetChartDataMin(int nSeqId) = 0;  // 110
  virtual void SetChartScaleMax(int nSeqId, double dValue) = 0;  // 111
  virtual void SetChartScaleMin(int nSeqId, double dValue) = 0;  // 112
  virtual int GetScalePlacement(int nSeqId) = 0;  // 113
  virtual void SetScalePlacement(int nSeqId, int nPlacement) = 0;  // 114
  virtual CString GetBaseChartTitle(int nSeqId) = 0;  // 115
  virtual BOOL SetBaseChart(int nSeqId, CString strTitle) = 0;  // 116
  virtual int GetYAxisIntervalType(int nSeqId) = 0;  // 117
  virtual void SetYAxisInterval(int nSeqId, int nType, double dValue) = 0;  // 118
  virtual double GetYAxisIntervalValue(int nSeqId, int nType) = 0;  // 119
  virtual std::vector<int> GetEnabledChartStyles() = 0;  // 120
  // Styles such as 10 (kagi) and 12 (three-line break) build their own, often far fewer, records
  // from the bars. The columns then widen to the widest bar width, at most 56, that still shows
  // every record, and the visible count becomes the record count. Going back to style 0 restores
  // the width the candles had before.
  virtual void ChangeChartStyle(int nStyle, int nOhlcId) = 0;  // 121
  virtual void SetBaseChartStyle(int nStyle, int nOhlcId) = 0;  // 122
  virtual BOOL IsTimeSeriesChart() = 0;  // 123
  virtual int GetBaseChartStyle(int nOhlcId) = 0;  // 124
  virtual int GetChartStyle(int nOhlcId) = 0;  // 125
  virtual CString GetChartStyleName(int nStyle) = 0;  // 126
  virtual int GetSubChartType() = 0;  // 127
  virtual QN2::Indicator* FindIndicator(CString strTitle, int nOhlcId) = 0;  // 128
  virtual QN2::Indicator* GetIndicator(int nSeqId) = 0;  // 129
  virtual std::vector<QN2::Indicator*> GetAreaIndicators(int nArea) = 0;  // 130
  virtual void SetStatusText(CString strText) = 0;  // 131
  virtual CString GetStatusText() = 0;  // 132
  virtual void SetPrintTitle(CString strTitle) = 0;  // 133
  virtual CString GetPrintTitle() = 0;  // 134
  virtual void SetPrintTitleShow(BOOL bShow) = 0;  // 135
  virtual BOOL IsPrintTitleShow() = 0;  // 136
  virtual int GetSelectedObject(int* pnId) = 0;  // 137
  virtual BOOL ShowSelectedProperty() = 0;  // 138
  virtual BOOL DeleteSelectedObject() = 0;  // 139
  virtual void SetStrategy(QN2::Strategy* pStrategy) = 0;  // 140
  virtual QN2::Strategy* GetStrategy() = 0;  // 141
  virtual void RemoveStrategy() = 0;  // 142
  // Does no painting and no harm on a chart without a window. With one, a rebuild at the same size
  // reuses the back buffer and a new size gets a new one, so after MoveWindow call this to lay the
  // chart out again.
  virtual void Redraw(int nType) = 0;  // 143
  virtual void SetPrintFlag(int flag) = 0;  // 144
  virtual int GetPrintFlag() = 0;  // 145
  virtual void SetPrintLandscape(int flag) = 0;  // 146
  virtual int GetPrintLandscape() = 0;  // 147
  virtual void DrawPrintPage(CDC* dc) = 0;  // 148
  virtual void PrintChart(int headerStyle) = 0;  // 149
  virtual int CopyToClipboard(int kind) = 0;  // 150
  virtual int ExportToFile(int kind, CString path, int nIgnored2, int nIgnored3) = 0;  // 151
  virtual void SetDataLineLink(BOOL bLink) = 0;  // 152
  virtual BOOL IsDataLineLink() = 0;  // 153
  // Mode 143 shows the pictogram picker at the chart's top right corner, creating it if there is
  // none yet. The pictogram placed is the picker's own selection and not nValue: passing 7 to a
  // new picker still leaves index 0. Another mode only hides the picker, so its selection is there
  // again next time.
  virtual void SetMouseMode(int nMode, int nValue) = 0;  // 154
  // The mode is set as an int but read as a short, so only values up to 32767 come back unchanged.
  // It can change without a call from the host: closing the pictogram picker sets it to 1.
  virtual short GetMouseMode() = 0;  // 155
  virtual void SetZoomRate(double dRate) = 0;  // 156
  virtual double GetZoomRate() = 0;  // 157
  virtual void SetVisibleBarCount(int nCount) = 0;  // 158
  virtual void RepositionByOnebarWidth(int nWidth) = 0;  // 159
  virtual int GetVisibleBarCount() = 0;  // 160
  virtual BOOL CanUndoZoomRate() = 0;  // 161
  virtual void UndoZoomRate() = 0;  // 162
  virtual void SetFixedBarCount(int nCount) = 0;  // 163
  virtual int GetFixedBarCount() = 0;  // 164
  virtual void ZoomIn() = 0;  // 165
  virtual void ZoomOut() = 0;  // 166
  // In pixels, and not necessarily whole. A chart that was never zoomed gives each bar its share
  // of the plot, to within about a pixel: 68 bars in a plot 340 wide get about 5 each.
  virtual double GetOneBarWidth() = 0;  // 167
  virtual void SetOneBarWidth(double dWidth) = 0;  // 168
  virtual void SetCrntScrollPos(int nPos) = 0;  // 169
  virtual int GetCrntScrollPos() = 0;  // 170
  virtual void SetDelLimitIndicator(CString title, int flag) = 0;  // 171
  virtual std::list<CString> GetDelLimitIndicatorList() = 0;  // 172
  virtual void AddUserMenuItem(CString title, int value1, int enableConstraint, int value2, CString text) = 0;  // 173
  virtual BOOL IsEnableMenu(int nFlags) = 0;  // 174
  virtual void SetSymbolCode(CString strCode, int nPeriodType, BOOL bKeepParams, int nOhlcId) = 0;  // 175
  virtual int GetQueryRangeType(int nOhlcId) = 0;  // 176
  virtual int GetQueryRangeValue(int nOhlcId) = 0;  // 177
  virtual void SetQueryRange(int nType, int nValue, int nOhlcId) = 0;  // 178
  // Caller and chart must agree on the size of time_t, as a 32-bit and a 64-bit build of it would
  // read this result differently.
  virtual time_t GetQueryEndTime(int nOhlcId) = 0;  // 179
  virtual void SetQueryEndTime(time_t tEnd, int nOhlcId) = 0;  // 180
  virtual int GetSeriesTag(int nOhlcId) = 0;  // 181
  virtual void SetSeriesTag(int nTag, int nOhlcId) = 0;  // 182
  virtual CString GetSeriesTagText(int nOhlcId) = 0;  // 183
  virtual void SetSeriesTagText(CString strText, int nOhlcId) = 0;  // 184
  virtual CString GetSeriesLabel(int nOhlcId) = 0;  // 185
  virtual void SetSeriesLabel(CString strText, int nOhlcId) = 0;  // 186
  virtual void SetChartStyleOnly(int nStyle, int nOhlcId) = 0;  // 187
  virtual int GetOhlcChartColor(int number, int seriesId) = 0;  // 188
  virtual void SetOhlcChartColor(int number, int colour, int seriesId) = 0;  // 189
  virtual int GetOhlcChartWidth(int number, int seriesId) = 0;  // 190
  virtual void SetOhlcChartWidth(int number, int width, int seriesId) = 0;  // 191
  virtual int GetStepMode(int nOhlcId) = 0;  // 192
  virtual void SetStepMode(int nMode, int nOhlcId) = 0;  // 193
  virtual int GetStyleStepCount(int nStyle, int nOhlcId) = 0;  // 194
  virtual void SetStyleStepCount(int nCount, int nStyle, int nOhlcId) = 0;  // 195
  virtual double GetStyleCalcuParam(int nStyle, int nOhlcId) = 0;  // 196
  virtual void SetStyleCalcuParam(double dValue, int nStyle, int nOhlcId) = 0;  // 197
  virtual int GetBaseChartToMinMax(int seriesId) = 0;  // 198
  virtual void SetBaseChartToMinMax(int value, int seriesId) = 0;  // 199
  virtual CString GetChartCtrlProperty(int withVisibleCount) = 0;  // 200
  virtual BOOL SetChartCtrlProperty(CString text, int flag) = 0;  // 201
  virtual CString GetOhlcChartProperty(int seriesId) = 0;  // 202
  virtual int SetOhlcChartProperty(CString text, int applyTypes, int seriesId) = 0;  // 203
  virtual int GetAreaChartCount(int areaIndex) = 0;  // 204
  virtual QN2::Indicator* GetIndicatorAt(int nArea, int nChart) = 0;  // 205
  virtual std::vector<int> GetToolIds(int nSeqId) = 0;  // 206
  virtual CString GetToolPropertyText(int nToolId) = 0;  // 207
  virtual int GetToolType(int nToolId) = 0;  // 208
  virtual ToolDisplayInfo GetToolInfo(int nToolId) = 0;  // 209
  virtual ToolDisplayInfo GetToolInfoByType(int nType) = 0;  // 210
  virtual void SetToolInfo(int nToolId, ToolDisplayInfo info) = 0;  // 211
  virtual void ShowChartStyleProperty(int nUnused) = 0;  // 212
  virtual BOOL AddToolToChart(int nSeqId, int nType, CString strProp) = 0;  // 213
  // The last position in use. A new operation goes directly below as number 215, which leaves the
  // positions known to older callers untouched.
  virtual BOOL RelinkOverlayCharts() = 0;  // 214

  // In MFC this macro also switches the access to protected, so an operation declared after it
  // could not be called by a host. The implementing source has to supply the matching
  // BEGIN_MESSAGE_MAP block.
  DECLARE_MESSAGE_MAP()
};

// Makes a chart control as a visible child (id 100) of the parent, or
// without a window when the parent is null; null when none can be made.
extern "C" CQuorvChartCtrl* CreateQuorvChartWnd(CWnd* pParent);
