#pragma once
// The data model of one chart window: chart-wide display settings and the
// numbered option and property maps, the price-style table, the panes, the
// series records, the engine's indicator manager, the shared x axis of
// slots with its per-slot boundary flags, the zoom and scroll state and the
// horizontal layout of the slots.
//
// Every walk over panes, charts and tools goes in list order and stops at
// the first match. Everything runs on the thread that owns the window;
// nothing is locked. Operations report absence by value (NULL, -1,
// INT_MIN, -3.4e38, FALSE or ""), never by exceptions.
#include <climits>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "IndiManager.h"
#include "QNChartUtil.h"
#include "QNOhlcProp.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"

class CDC;
class CPen;
class CString;
class COleDataObject;
class CBitmap;
class CWnd;
class CImageList;
class CQNChartArea;
class CQNChart;
class CQNToolBase;

namespace QN2 {
class Strategy;
}

// The face name of the system's default GUI font.
std::string GetDefaultGuiFontName();

// A font setting of the chart: face, size in points, bold, italic.
struct QNFontSetting {
  std::string m_strFaceName;
  int m_nPointSize = 9;
  BOOL m_bBold = 0;
  BOOL m_bItalic = 0;
};

// What the data line snapped to: the close of the bar under the cursor.
// All 0 when nothing was snapped.
struct QNDataLineInfo {
  BOOL m_bSnapped = 0;
  int m_nY = 0;
  double m_dValue = 0;
  int m_nDecimals = 0;
};

// The process-wide cursor flag of the shared data window: while it is set
// every chart window shows its vertical cursor line.
void SetSharedDataWindowCursor(BOOL on);
BOOL IsSharedDataWindowCursor();

// A name of the price-style table.
struct QNStyleEntry {
  std::string m_strName;
  int m_nStyle = 0;
  BOOL m_bTimeSeries = 0;
};

// A horizontal price line across the base pane.
struct QNPriceLine {
  BOOL m_bVisible = 1;
  double m_dPrice = 0;
  COLORREF m_crColor = 0;
  int m_nWidth = 1;
  int m_nLineType = 0;
};

// A mark attached to one bar of the base series (filled by the window).
struct QNBarMark {
  std::string m_strText;
  double m_dValue = 0;
  int m_nShape = 0;
  COLORREF m_crColor = 0;
  int m_nWidth = 1;
  int m_nHalfSize = 0;
  int m_nPosition = 0;  // 1 above the high, 2 below the low, else at the value
  int m_nDataIndex = -1;
};

// An allowed one-bar width.
struct QNBarWidth {
  int m_nWidth = 0;
  int m_nReserved = 0;
};

// The appearance part of the chart state: the three style tables and the
// display switches.
class CQNChartProp : public CObject {
  DECLARE_DYNAMIC(CQNChartProp)

 public:
  CQNChartProp();
  ~CQNChartProp() override;

  std::vector<COLORREF> m_vnColor;
  std::vector<int> m_vnWidth;
  std::vector<int> m_vnLineType;
  BOOL m_bBackPictureShow = 0;
  std::string m_strBackPictureFile;
  BOOL m_bHorGridShow = 1;
  BOOL m_bVerGridShow = 1;
  BOOL m_bGridIs3D = 0;
  BOOL m_bLeftYAxisShow = 0;
  BOOL m_bRightYAxisShow = 1;
  BOOL m_bXAxisShow = 1;
  BOOL m_bMinuteTimeSepShow = 1;
  BOOL m_bDailyMonthSepShow = 0;
  BOOL m_bDailyWeekSepShow = 0;
  BOOL m_bDailyYearSepShow = 0;
  BOOL m_bWeeklyTimeSepShow = 0;
  BOOL m_bMonthlyTimeSepShow = 0;
  int m_nMinXAxisCount = 0;
  int m_nLeftPadCount = 0;
  int m_nRightExtraDataCount = 0;
  double m_dVerMargin = 0.1;
  BOOL m_bShowIndiName = 1;
  BOOL m_bShowIndiValue = 0;
  BOOL m_bShowSymbolName = 0;
};

class CQNMainProp : public CQNChartProp {
  DECLARE_DYNAMIC(CQNMainProp)

 public:
  CQNMainProp();
  ~CQNMainProp() override;
  CQNMainProp(const CQNMainProp&) = delete;
  CQNMainProp& operator=(const CQNMainProp&) = delete;

  // ---- ownership ----
  CQNOhlcProp* GetOhlcProp(int ohlcId) const;
  int GetNextOhlcId() const;
  BOOL RemoveOhlcProp(int ohlcId);
  void RecalcNextToolId();
  BOOL EnsurePointBuffer();
  std::string GetChartStyleName(int style) const;

  // ---- numbered options and properties (the control interface's view) ----
  // SetChartOption answers TRUE when the window must return every chart's
  // y scale to automatic and reset its x layout (options 5 and 113 on).
  BOOL SetChartOption(int option, int value);
  int GetChartOption(int option);
  void SetChartProperty(int property, int value);
  int GetChartProperty(int property);
  // An option read without inserting it (0 when never set).
  int Option(int option) const;

  // ---- time axis ----
  int GetDataCount() const;
  int GetVisibleDataCount() const;
  BOOL CalcuVisibleSpan();
  CQNOhlcProp* GetMaxPeriodOhlcProp(int& periodType, int& interval) const;
  BOOL GenerateXAxisTime(int flag = 0);
  time_t NextAxisTime(int periodType, int interval, time_t t) const;
  time_t PrevAxisTime(int periodType, int interval, time_t t) const;
  int GetXIndexWithTime(time_t t, int periodType, int tickOrdinal, int offset) const;
  int GetSameTimeCount(int slot) const;
  BOOL IsNoTimeAxisChart() const;
  BOOL IsDerivedChartType(int style) const { return ::IsDerivedChartType(style); }
  BOOL IsTimeSeriesChartType(int style) const { return ::IsTimeSeriesChartType(style); }

  // ---- time and period texts ----
  std::string GetPeriodText(int periodType, int interval) const;
  std::string FormatTimeLabel(time_t t, int periodType, int interval) const;
  std::string FormatTimeText(time_t t, int periodType, int interval) const;
  std::string FormatTickLabel(time_t t, int periodType, int interval) const;
  void FormatTimeParts(time_t t, int periodType, int interval, std::string& major, std::string& minor,
                       std::string& combined) const;
  std::string GetXAxisTimeText(int slot, int periodType, int interval) const;
  std::string GetXAxisShortTimeText(int slot, int periodType, int interval) const;
  std::string FormatDateTime(time_t t) const;

  // ---- print scaling ----
  COLORREF GetPrintColor(CDC* dc, COLORREF color) const;
  int GetPrintLineWidth(int width, CDC* dc, int penStyle) const;
  int GetPrintFontScale(int value, CDC* dc, BOOL keep) const;
  int GetPrintScaledValue(int value, CDC* dc) const;

  // ---- recalculation and x layout ----
  void RecalcuAllData(int flag);
  void RecalcuXAxis(int flag);
  void RecalcuUpDown();
  void RecalcuAllMinMax();
  void ResetAllMinMax();
  void BuildBarWidthTable();
  int GetNextBarWidth(int width) const;
  int GetPrevBarWidth(int width) const;
  double GetValidBarWidth(double width) const;
  int BuildZoomWidthSteps(int& currentIndex);
  int GetBarHalfWidth(double oneBarWidth) const;
  int GetBarTickLength(double oneBarWidth) const;
  CQNChartArea* GetBaseArea() const;
  CQNChartArea* GetMainArea(int& index) const;
  BOOL IsVisibleIndex(int slot) const;
  BOOL IsValidDataIndex(int slot) const;
  int GetXIndexWithDateText(const std::string& dateText) const;
  // The chart flagged as main in any pane; NULL when none.
  CQNChart* GetMainChart() const;

  // ---- painting of the chart contents ----
  // The whole picture but the watermark and the last-value labels.
  int DrawAll(CDC* dc, BOOL outline);
  void DrawBackground(CDC* dc, BOOL outline);
  void DrawPositionBackground(CDC* dc);
  void DrawToolInOtherAreas(CDC* dc, CQNToolBase* tool);
  void DrawAreaSeparators(CDC* dc);
  void DrawVerticalLineInAreas(CDC* dc, int x);
  // The watermark text, then the last-value labels.
  void DrawWatermark(CDC* dc);
  void DrawLastValueLabels(CDC* dc);
  void DrawPriceLastValue(CDC* dc, CQNChart* chart);
  // The last price's label of a price chart as the DC's font draws it: its
  // text in `box`, with the net change below it in `changeBox` when that is
  // asked for; empty texts when no label is shown (hidden, out of range).
  struct PriceLabel {
    std::string text, change;
    COLORREF fill = 0;
    CRect box, changeBox;
  };
  PriceLabel PriceLastValueLabel(CDC* dc, CQNChart* chart) const;
  // Whether a chart shows the last value of its price series.
  static bool ShowsPriceLastValue(const CQNChart* chart);
  // Moves a tag of the value axis (the new-price chart's turn price) off the
  // last-price labels of the pane's price charts, which are drawn after it
  // and would hide it: above a label when the tag stands higher, below it
  // otherwise, or to the other side when that one leaves the pane.
  void KeepOffPriceLabels(CDC* dc, const CQNChartArea* area, CRect& tag);
  void DrawIndicatorLastValue(CDC* dc, CQNChart* chart, BOOL whiteText);
  // The grid pen and the pen of its 3D line, from the grid settings.
  void MakeGridPens(CDC* dc, CPen& grid, CPen& shade) const;

  // ---- hit tests and lookups (points are client coordinates) ----
  int GetAreaIndexWithPoint(int x, int y) const;
  CQNChartArea* GetAreaWithPoint(int x, int y) const;
  int GetAreaIndexWithY(int y) const;
  CQNChartArea* GetAreaWithY(int y) const;
  int GetAreaIndex(const CQNChartArea* area) const;
  int GetVisibleAreaCount() const;
  int GetXIndexWithPoint(int x, int y, BOOL strict) const;
  CQNChartArea* GetRegion3Area(int& index) const;
  int HitTestAreaSplitter(int x, int y) const;
  CRect GetAreaSplitterLine(int index) const;
  CQNChart* GetOhlcChart(int ohlcId) const;
  CQNChart* GetChartWithSeqId(int seqId) const;
  int GetNextSeqId() const;
  CQNChart* FindChartByDrawRegion(int region) const;
  CQNChart* FindRegion3ChartByOhlcId(int ohlcId) const;
  CQNChart* FindChartByTitle(const CString& title, int ohlcId) const;
  CQNChart* FindChartByOhlcIdAndTitle(int ohlcId, const CString& title) const;
  CQNChart* GetChartWithPoint(int x, int y, int& line);
  CQNChart* HitTestMainVolumeAtPrice(POINT point);
  int HitTestSignal(int x, int y);
  CQNToolBase* GetToolWithPoint(int x, int y);
  CQNToolBase* FindToolHitInOtherArea(int x, int y);
  CQNToolBase* FindToolByType(int type) const;
  CQNToolBase* FindToolById(int id) const;
  CQNToolBase* FindMainChartToolByKey(int key) const;
  std::vector<CQNToolBase*>& GetSelectedTools(std::vector<CQNToolBase*>& tools) const;
  void SetSelectedToolsDrawType(int drawType);
  void BeginMoveSelectedTools(int x, int y);
  void MoveSelectedTools(int x, int y);
  void EraseSelectedTools(CDC* dc, CBitmap* bitmap);
  void ClearAllSelections(BOOL keepTools);
  void DeleteLastTool();
  void RemoveAllTools();
  // Drops a series record no chart uses (never the base series), telling
  // the host first.
  BOOL RemoveOhlcDataIfUnused(int ohlcId);
  BOOL RemoveUnusedOhlcData();
  // Hands dropped text to the host; FALSE without text.
  BOOL OnDropText(COleDataObject* data);

  // ---- chart data as text: per series a header line and a line per bar ----
  CString GetDataText();

  // ---- screen overlays, drawn on the copy of the back buffer ----
  void DrawToolClipped(CDC* dc, CQNToolBase* tool);
  void DrawSelectedToolsInverted(CDC* dc);
  BOOL IsDataLineShown() const;
  QNDataLineInfo DrawDataLine(CDC* dc, int x, int y, BOOL erase);
  void RestoreRectFromBitmap(CDC* dc, CBitmap* bitmap, const CRect& rect);
  void DrawYAxisPriceBox(CDC* dc, const CString& text, int y, CQNChartArea* area);
  BOOL PostResetDataLine(int time, int periodType);
  BOOL PostMouseNormal();

  // ---- time-axis label levels (bits of m_vnTickFlag and format levels) ----
  int GetSeparatorMask() const;
  // The coarsest period type of the loaded series and its largest interval.
  int GetMinPeriodType(int& interval) const;
  int GetLabelSlotStep() const;
  int GetMajorLabelMask(int periodType, int interval, CDC* dc) const;
  int GetAxisMajorMask(int periodType) const;
  int GetAxisGridMask(int periodType) const;
  int GetAxisMinorTickMask(int periodType) const;
  int GetAxisMinorLabelMask(int periodType, CDC* dc) const;
  int GetIntradayLabelMask(int periodType) const;
  std::string FormatAxisLabelByMask(time_t t, int bit) const;
  std::string FormatAxisLabelByPeriod(time_t t, int periodType) const;

  // ---- derived-style price lookups (over m_vvDerivedData) ----
  // The high, low and price of one derived record; -3.4e38 outside the
  // records, without base price data or for a style that has none. The
  // price of index -1 is that of the last record.
  double GetDerivedHighAt(int index) const;
  double GetDerivedLowAt(int index) const;
  double GetPriceAt(int index) const;
  // The highest high and lowest low of records first..last (last -1: the
  // last record); -3.4e38 and +3.4e38 for an invalid range.
  double GetHighestBetween(int first, int last) const;
  double GetLowestBetween(int first, int last) const;

  // ---- drawing-tool factory (model/QNToolFactory.cpp) ----
  // A new tool of the type with its default title, owned by the caller;
  // NULL for an id that is no tool type. The extra value is the figure
  // type of 118, 142 and 143 and, equal to -5, switches the point data on
  // for 115, 137 and 301.
  static CQNToolBase* CreateTool(int nToolType, int nExtra);

  // ---- fields, in declaration order ----
  time_t m_tSeparatorCutOff = INT_MAX;
  CWnd* m_pNotifyWnd = nullptr;
  std::vector<CQNChartArea*> m_aptrArea;
  int m_nPrintScale = 1;
  BOOL m_bPrintTitle = 0;
  std::map<int, QNPriceLine> m_mapPriceLine;
  QN2::IndiManager m_objIndiManager;
  CRect m_rcLegend{-1, -1, -1, -1};
  std::vector<QNBarMark> m_vBarMark;
  std::map<int, int> m_mapOption;
  int m_nNextToolId = 0;
  BOOL m_bShowMinMaxValue = 1;
  BOOL m_bShowHighLowPoint = 0;
  std::map<int, int> m_mapProperty;
  std::map<int, int> m_mapAxisFlag;
  BOOL m_bCursorInChart = 0;
  BOOL m_bNoSelectMark = 0;
  int m_nIndiYAxisIntervalMaxCnt = 4;
  int m_nIndiYAxisIntervalType = 1;
  int m_nOhlcYAxisIntervalType = 0;
  int m_nOhlcYAxisIntervalMaxCnt = 8;
  double m_dOhlcYAxisIntervalUser = 0;
  int m_nMouseMode = 1;
  int m_nVolumeAtPriceBaseStyle = 5;
  BOOL m_bRangeChanged = 0;
  int m_nModeIndex = 0;
  int m_nModeCount = 0;
  int m_nSignalFillMode = 0;
  float m_fYAxisLabelSpacing = 4.0f;
  float m_fLeftYAxisRate = 1.0f;
  float m_fRightYAxisRate = 1.0f;
  int m_nAreaArrange = 0;
  int m_nActiveAreaIndex = 0;
  std::vector<QNStyleEntry> m_vStyleTable;
  std::vector<QNBarWidth> m_vdBarWidth;
  std::map<int, int> m_mapZoomGroup;
  std::vector<double> m_vdZoomStep;
  QNFontSetting m_fontAxis;
  QNFontSetting m_fontHLPoint;
  QNFontSetting m_fontStatus;
  std::vector<double> m_vnXPos;
  std::vector<time_t> m_vtXAxisTime;
  std::vector<int> m_vnTickFlag;
  POINT* m_pPointBuffer = nullptr;
  int m_nPointBufferSize = 1000;
  std::vector<double> m_vnXPosEx;
  std::map<int, CQNOhlcProp*> m_mapOhlcProp;
  BOOL m_bMainChartOnly = 0;
  std::vector<std::vector<double>> m_vvDerivedData;
  double m_dXValueMin = 0;
  double m_dXValueMax = 0;
  double m_dAutoBoxRatio = 0.03;
  BOOL m_bShowPeriodUnit = 0;
  BOOL m_bXAxisShowLastTime = 1;
  BOOL m_bPercentChart = 0;
  double m_dPercentScale = 0;
  int m_nPercentChartIndex = -1;
  BOOL m_bShowLastValue = 1;
  std::string m_strPercentBaseTime;
  BOOL m_bProperty80 = 1;
  int m_nProperty81 = 0;
  int m_nProperty82 = 0;
  int m_nProperty83 = 0;
  int m_nProperty84 = 0;
  std::string m_strPrintTitle;
  std::string m_strWatermark;
  CBitmap* m_pbmpBack = nullptr;
  CRect m_rcChart{0, 0, 0, 0};
  int m_nYAxisLabelWidth = 0;
  int m_nAxisTextHeight = 0;
  int m_nTitleLineHeight = 0;
  CWnd* m_pChartWnd = nullptr;
  QN2::Strategy* m_pStrategy = nullptr;
  int m_nScrollBarType = 0;
  int m_nStartXIndex = 0;
  double m_fZoomRate = 1.0;
  double m_dOneBarWidth = 0;
  int m_nFixedDataCount = 0;
  int m_nXAxisPeriodType = 7;
  // Chart property 85, a flag of the window: the Ichimoku turn points are
  // drawn only while it is on.
  BOOL m_bProperty85 = 0;
  // Window state of the cursor: the slot under it and the slot at which the
  // vertical cursor line was last drawn.
  int m_nCursorXIndex = -1;
  int m_nDataLineXIndex = -1;
  // The parameter map of text properties: property key to value text. The
  // drawing tools and the chart hand it to the property window of the
  // window's owner and read the answer back; a key read with [] that is
  // absent is inserted with an empty text.
  std::map<std::string, std::string> m_mapParam;
  // The automatic box size the derived records were last made with in
  // preview mode (chart option 502); the box painters and the y range use it.
  double m_dDerivedBoxSize = 0;
  // The chart window's pictogram images (bitmap 6078); the image pictogram
  // tool draws from it, nothing while it is NULL.
  CImageList* m_pPictogramImages = nullptr;

 private:
  int BarWidthEntry(int index) const;
  bool BarWidthFits(int index) const;
  int AxisInterval() const;
  BOOL SlotMatchesTime(time_t t, int slot) const;
  time_t ConvertToAxisPeriod(time_t t, int periodType) const;
  void SetTickFlags(const CQNOhlcProp* finest, size_t kept);
  BOOL UpdateOwnAxis(CQNOhlcProp& base, int path, int axisType, int axisInterval, size_t& kept);
  void RememberOwnAxis(const CQNOhlcProp* base, int path, int axisType, int axisInterval);
  void ResetSlotPositions(int slots);
  void MarkSlotPositions(int from, int to);
  std::string UnitSuffix(int periodType) const;
  BOOL ResolvePeriod(int& periodType, int& interval) const;
  void LayoutVolumeWidths(const CQNOhlcProp* base, int start, int visible, int slots);
  void LayoutLineChart(int start, int visible, int slots);
  void LayoutExpanded(int start, int visible, int slots);

  // What the flags in m_vnTickFlag were made with (type -1: nothing): a
  // slot's flag depends only on its time and the slot's before it, so a new
  // axis that begins with the same times keeps their flags and only the
  // rest are made (a live tick changes the last slot).
  struct TickFlagMemo {
    int type = -1;
    std::vector<int> sessions;
    long zone = 0;
    const char* names[2] = {nullptr, nullptr};
  };
  TickFlagMemo m_tickFlagMemo;
  // An axis that is the base series' own times (path 1: the main chart
  // alone in style 16, path 2: one series or ticks) with what it was made
  // from: the next build with the same settings keeps the slots of the
  // leading bars whose times are unchanged and makes only the rest.
  struct OwnAxisMemo {
    int path = 0;  // 0: none kept
    const CQNOhlcProp* record = nullptr;
    const QN2::OHLCData* data = nullptr;
    int type = -1, interval = 0, rightExtra = 0;
    size_t slotCount = 0;
    std::vector<int32_t> times;
  };
  OwnAxisMemo m_ownAxisMemo;
  // The slots [from, to) that the last layout gave positions; every other
  // entry of m_vnXPos and m_vnXPosEx is 0 (to < 0: not known).
  int m_nPositionsFrom = 0, m_nPositionsTo = -1;
};

// The earliest and latest axis times (local 1971-01-01 and 2035-01-01).
time_t QNAxisTimeMin();
time_t QNAxisTimeMax();
