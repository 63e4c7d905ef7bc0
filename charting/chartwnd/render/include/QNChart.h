#pragma once
// One series drawn in one pane: the price series of a symbol (the engine
// indicator titled "OHLC") or an indicator. The chart owns the drawing
// tools placed on it, keeps its own y range and scale options, maps values
// to pixels and back and draws itself in passes. A chart that shares
// another chart's y scale (side 4) answers every scale question from it.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "QNChartUtil.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"

class CQNMainProp;
class CQNChartArea;
class CQNOhlcProp;
class CQNToolBase;

namespace QN2 {
class Indicator;
class LineData;
}

// A strategy signal mark of the last paint: the signal's position in the
// list drawn and the mark's rectangle.
struct QNSignalMarkRect {
  int m_nSignal = -1;
  CRect m_rcMark;
};

// A line segment drawn by the bar painter.
struct QNBarSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class CQNChart;
// The painters' fast value-to-y mapping: (chart, value, pixels per value,
// offset) to a pixel y.
using QNYPosFunction = int (*)(const CQNChart* chart, double value, double pixelsPerValue, double offset);

class CQNChart : public CObject {
 public:
  CQNChart();
  ~CQNChart() override;
  CQNChart(const CQNChart&) = delete;
  CQNChart& operator=(const CQNChart&) = delete;

  // ---- the virtual operations, in their fixed order ----
  virtual BOOL RemoveTool(CQNToolBase* tool);
  virtual void AddTool(CQNToolBase* tool);
  virtual BOOL IsValueXAxisCurve() const;
  virtual BOOL IsCorrelationGraph() const;
  virtual void ResetYRange();
  virtual std::string GetTitle() const;
  virtual void RemoveAllTools();
  virtual double GetValueWithYPos(int y) const;
  virtual int GetYPosWithValue(double value, double ref) const;
  virtual int GetYPosWithValueLinear(double value, double ref) const;
  virtual std::vector<double> GetYScaleValues(CDC* dc, CQNOhlcProp* series, BOOL percent);
  virtual BOOL IsPriceScale() const;
  virtual void DrawYAxisScale(CDC* dc, BOOL left);
  virtual void FillLinePair(CDC* dc, int firstLine, int secondLine);
  virtual void Draw(CDC* dc, int pass);
  virtual void ClearSelection(BOOL keepTools);
  virtual BOOL SetPercentScale(BOOL on);
  virtual BOOL DeleteSelectedTool();
  virtual BOOL HitTest(int slot, int x, int y, int& hitCode);
  virtual CQNToolBase* HitTestTool(int x, int y, BOOL selectedOnly);
  virtual BOOL IsRegion3OfBaseSeries() const;
  virtual void RecalcuVisibleMinMax();
  virtual BOOL HitTestVolumeAtPrice(int x, int y);
  virtual int HitTestCurveVertex(int style, int x, int y);
  virtual int HitTestScatterPoint(int x, int y);
  virtual int GetDerivedRowAtX(int x, int y);
  virtual double GetYShift() const;
  virtual void SetYShift(double shift);
  virtual int GetYPosWithRange(double value, BOOL useLog, BOOL usePercentRange) const;
  virtual CQNChart* GetScaleOwner();
  virtual void DrawDerivedStyleTitle(CDC* dc, CRect& rect);
  virtual int HitTestSignalMark(int x, int y);
  virtual void RecalcuMinMaxRange(int nStart, int nEnd);
  virtual void DrawStrategySignals(CDC* dc);
  virtual void OnReserved(int value);
  virtual void GenerateChartData();
  virtual void DrawValueLabels(CDC* dc);
  virtual void DrawBarMarks(CDC* dc);
  virtual void DrawHorizontalGrid(CDC* dc);
  virtual void DrawIchimokuTurns(CDC* dc);
  virtual void CalcIchimokuTurns();

  // ---- binding and options ----
  void SetIndicator(QN2::Indicator* indicator);
  void LoadDisplayOptions();
  // The misc property of the indicator ("" when absent; nothing inserted).
  std::string GetMiscProp(const std::string& key) const;
  int GetMiscInt(const std::string& key) const;
  int GetDisplayDecimal() const;
  // The series record of the indicator's price series; NULL when none.
  CQNOhlcProp* GetOhlcProp() const;
  int GetPriceStyle() const;
  // The Ichimoku indicator: its title is text 61293, or the engine's own
  // built-in Ichimoku formula "ILMOK" (whose title is its name).
  bool IsIchimokuChart() const;

  // ---- colours and widths by key ----
  COLORREF GetOhlcColor(int key) const;
  int GetOhlcWidth(int key) const;
  void SetOhlcColor(int key, int color);
  void SetOhlcWidth(int key, int width);
  COLORREF GetFirstStyleColor() const;
  COLORREF GetSecondStyleColor() const;
  COLORREF GetThirdStyleColor() const;
  // A colour as it shows on the chart's ground: one that is the ground's
  // own colour (the bar styles' black keys on a black chart) shows in the
  // chart's foreground colour, as the bars themselves are drawn.
  COLORREF OnGround(COLORREF colour) const;

  // ---- drawing (the pane calls Draw with its passes) ----
  void DrawPriceChart(CDC* dc, CQNOhlcProp* series);
  void DrawDailyLimitBands(CDC* dc, CQNOhlcProp* series);
  void DrawSelectionMarks(CDC* dc, CQNOhlcProp* series);
  // The trend lines and texts that the formula of `source` made, drawn on
  // this chart with the trend-line and text tools.
  void DrawFormulaDrawings(QN2::Indicator* source, CDC* dc);
  // The time-series price painters.
  void DrawCandleChart(CDC* dc, CQNOhlcProp* series);
  void DrawOpenCloseChart(CDC* dc, CQNOhlcProp* series);
  void DrawBarChart(CDC* dc, CQNOhlcProp* series, int style);
  void DrawFlowChart(CDC* dc, CQNOhlcProp* series);
  void DrawCloseLineChart(CDC* dc, CQNOhlcProp* series);
  void DrawHistogramChart(CDC* dc, CQNOhlcProp* series);
  void DrawCloseDotChart(CDC* dc, CQNOhlcProp* series);
  // Indicator lines, reference lines, volume-width and derived styles.
  void DrawIndicatorLines(CDC* dc, CQNOhlcProp* series, int pass);
  void DrawPriceReferenceLines(CDC* dc);
  void DrawVolumeAtPrice(CDC* dc);
  void DrawVolumeCandleChart(CDC* dc, CQNOhlcProp* series);
  void DrawVolumeBoxChart(CDC* dc, CQNOhlcProp* series);
  void DrawPnf(CDC* dc, CQNOhlcProp* series);
  void DrawKagi(CDC* dc, CQNOhlcProp* series);
  void DrawRenko(CDC* dc, CQNOhlcProp* series);
  void DrawNewPrice(CDC* dc, CQNOhlcProp* series);
  void DrawSwing(CDC* dc, CQNOhlcProp* series);
  void DrawLineChart(CDC* dc, CQNOhlcProp* series);
  void DrawPnfOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawKagiOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawRenkoOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawNewPriceOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawSwingOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawLineChartOverlay(CDC* dc, CQNOhlcProp* series);
  void DrawCounterClockwise(CDC* dc);
  void DrawCumulativeVolume(CDC* dc);
  void DrawCorrelationGraph(CDC* dc);
  // Indicator result lines: one line over a span of bars (or only its zone
  // fills beyond the base lines), paint bars and clouds, markers, histogram
  // bars and colour bands.
  void DrawIndicatorLine(CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series, BOOL fillOnly);
  BOOL IsValueInRange(double value) const;
  void DrawPaintBars(CDC* dc, int first, int last, CQNOhlcProp* series, BOOL cloud);
  void DrawMarkers(int index, CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series,
                   BOOL highlight);
  void DrawHistogram(int index, CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series);
  void DrawColorBands(CDC* dc, QN2::LineData& line, int first, int last, CQNOhlcProp* series, BOOL highlight);
  // The hit test of the flow chart's region.
  BOOL HitTestRegion(int slot, POINT pt);

  // ---- derived records of the base series (main chart) ----
  // Each rebuilds the main property's derived record list from the first
  // bar; FALSE when it stopped early (see GenerateChartData).
  BOOL GeneratePnfData(int reversalBoxes, double boxSize);
  BOOL GenerateKagiData(double reversal);
  BOOL GenerateRenkoData(double brickSize);
  BOOL GenerateNewPriceData(int lineCount);
  BOOL GenerateSwingData();
  BOOL GenerateLineChartData(double percent);
  BOOL GenerateCounterClockwiseData(int period);
  BOOL GenerateCumulativeVolumeData(int period);
  // The box size of a box style (point and figure, kagi, renko) that the
  // records and their painters share: in preview mode (chart option 502)
  // the automatic size the records were made with, else the stored parameter.
  double GetDerivedBoxSize(int style) const;
  // The title line of the derived-style price chart: symbol and the style
  // with its parameters, as the settings for names and parameters ask.
  std::string GetDerivedStyleTitleText() const;

  // The y-axis label of a scale value, and the divisor that keeps labels
  // at six digits before the point (1 below a million).
  std::string GetYScaleLabelText(double value, BOOL percent, double divisor) const;
  static double GetYScaleDivisor(const std::vector<double>& values);

  // ---- mapping ----
  double GetPixelsPerValue() const;
  QNYPosFunction GetYPosFunction() const;
  int GetXPosWithXValue(double value) const;
  double GetXPosWithValue(double position, int count) const;

  // ---- members, in declaration order ----
  CQNMainProp* m_pMainProp = nullptr;
  CRect m_rectChart;
  std::vector<CQNToolBase*> m_aptrTool;
  CQNChartArea* m_pobjChartArea = nullptr;
  QN2::Indicator* m_pIndicator = nullptr;
  int m_nYScaleType = 2;
  CQNChart* m_pchartScaleBase = nullptr;
  int m_nSavedYScaleType = 2;
  std::string m_strScaleBaseTitle;
  int m_nYAxisIntervalType = 0;
  double m_dYAxisIntervalUser = 0.0;
  int m_nYAxisIntervalMaxCnt = 4;
  BOOL m_bHostLock = FALSE;
  double m_dPercentMin = 0.0, m_dPercentMax = 0.0;
  double m_dMinValue = 0.0, m_dMaxValue = 0.0;
  double m_dMinValueNoMargin = 0.0, m_dMaxValueNoMargin = 0.0;
  double m_dYShift = 0.0;
  double m_dPrevMinValue = 0.0, m_dPrevMaxValue = 0.0;
  BOOL m_bPercentScale = FALSE;
  double m_dPercentBaseValue = 0.0;
  int m_nReserved1 = -1, m_nReserved2 = 0, m_nReserved3 = 1;
  BOOL m_bPriceChart = FALSE;
  BOOL m_bMainChart = FALSE;
  BOOL m_bRegion3Chart = FALSE;
  int m_nVisibleDataCount = 0;
  BOOL m_bReverseYAxis = FALSE;
  BOOL m_bLogScale = FALSE;
  BOOL m_bGradient = FALSE;
  double m_dDragStartValue = 0.0;
  int m_nMergeMark = 0;
  int m_nHitDataIndex = -1;
  BOOL m_bSelected = FALSE;
  BOOL m_bVolumeAtPriceSelected = FALSE;
  BOOL m_bScaleChart = FALSE;
  int m_nSelectedLine = -1;
  BOOL m_bSignalSelected = FALSE;
  int m_nPixelsPerMM = 0;
  std::vector<QNSignalMarkRect> m_aSignalMarkRect;
  double m_dTurnPrice = QN_NOVALUE;
  int m_nTurnIndex = -1;
  std::vector<std::vector<CRect>> m_avrcBar;
  std::vector<std::vector<QNBarSegment>> m_aBarSegments;
  std::vector<CRect> m_aVolumeAtPriceRects;
  CRgn m_rgnFlow;
  CQNToolBase* m_ptoolAuto = nullptr;
  std::vector<int> m_aGridYPos;
  std::vector<double> m_aYScaleValue;
  std::map<int, int> m_mapTurn1, m_mapTurn2, m_mapTurn3, m_mapTurn4;

 private:
  // Hit tests of result lines drawn as markers, paint bars and colour bands,
  // searched outward from the data index `start`.
  BOOL HitTestLineMarks(QN2::LineData& line, int start, POINT pt);
  BOOL HitTestPaintBars(int lineIndex, int start, POINT pt);
  BOOL HitTestColorBands(QN2::LineData& line, int start, POINT pt);
  // The chart whose scale this one follows: the base while the scale is
  // shared with another chart, else NULL.
  const CQNChart* SharedBase() const;
  double MarginRatio() const;
  int YScaleType() const;
  // The box size rule shared by the box styles; FALSE when the price range
  // has no value.
  BOOL ResolveBoxSize(CQNOhlcProp& series, int style, double& size, BOOL boundsCheck);
  // The common start of the box styles: closes, times and the box size;
  // empties the record list once the size is known.
  BOOL BeginBoxStyle(CQNOhlcProp& series, int style, BOOL boundsCheck, double& size,
                     const std::vector<double>*& close, const std::vector<int32_t>*& time);
  void RememberParamSource(CQNOhlcProp& series) const;
  BOOL GenerateCurveData(int period, int style);
  // The rectangle list of a marker or histogram line for this paint.
  std::vector<CRect> StartLineRects(int index, const CQNOhlcProp* series);
  // The derived-style painters' view of the records for one paint and the
  // steps they share.
  struct DerivedView;
  BOOL MakeDerivedView(DerivedView& view, BOOL derivedForm) const;
  double DerivedX(const DerivedView& view, int record) const;
  double TrendX(const CQNOhlcProp& series, const std::vector<double>& record) const;
  int DerivedY(double value) const;
  void FillTrendBand(CDC* dc, const DerivedView& view, int left, int right, COLORREF colour);
  void DrawPnfMarks(CDC* dc, const std::vector<double>& record, int left, int right, double box, BOOL filledO,
                    CPen* xPen, CPen* oPen, CRect& rect);
  void DrawKagiLines(CDC* dc, CQNOhlcProp* series, BOOL derivedForm);
  void DrawDerivedBoxes(CDC* dc, CQNOhlcProp* series, BOOL derivedForm, int style);
  void DrawTurnPrice(CDC* dc, CQNOhlcProp* series, int x);
  void DrawSwingLegs(CDC* dc, CQNOhlcProp* series, BOOL derivedForm);
  void DrawLineChartTurns(CDC* dc, CQNOhlcProp* series, BOOL derivedForm);
  void DrawVolumeCurve(CDC* dc, int style);
  void DrawVolumeWidthBars(CDC* dc, CQNOhlcProp* series, BOOL candles);
};

// The fast mapping functions of the painters.
int YPosLinear(const CQNChart* chart, double value, double pixelsPerValue, double offset);
int YPosLog(const CQNChart* chart, double value, double pixelsPerValue, double offset);
int YPosPercent(const CQNChart* chart, double value, double pixelsPerValue, double offset);
int YPosLinearReverse(const CQNChart* chart, double value, double pixelsPerValue, double offset);
int YPosLogReverse(const CQNChart* chart, double value, double pixelsPerValue, double offset);
int YPosPercentReverse(const CQNChart* chart, double value, double pixelsPerValue, double offset);
