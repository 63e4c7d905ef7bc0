#pragma once
// A pane of the chart window: its charts in drawing order with the links of
// shared y scales, its layout rectangles, the mapping between pixel x and
// x-axis slot, hit tests and the y range that its charts agree on.
#include <map>
#include <string>
#include <vector>

#include "QNChartUtil.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"

class CDC;
class CPen;
class CQNMainProp;
class CQNChart;
class CQNToolBase;

// A hit rectangle of a title item of the last paint.
struct QNChartTitleItem {
  int m_nChartIndex = 0;
  int m_nLineIndex = 0;
  CRect m_rcItem;
};

class CQNChartArea : public CObject {
  DECLARE_SERIAL(CQNChartArea)

 public:
  CQNChartArea();
  ~CQNChartArea() override;
  CQNChartArea(const CQNChartArea&) = delete;
  CQNChartArea& operator=(const CQNChartArea&) = delete;

  // A pixel x for a slot; the pane picks one of two for the base series.
  using XPosFunction = double (*)(const CQNChartArea* area, int slot, double oneBarWidth, int visibleCount);

  // Layout.
  void SetAreaRect(const CRect& rect);

  // Chart list.
  void AddChart(CQNChart* chart, BOOL scaleChart);
  BOOL RemoveChart(CQNChart* chart, BOOL notify);
  int RemoveMarkedObjectByDel();
  int GetChartCount() const { return static_cast<int>(m_aptrChart.size()); }
  CQNChart* FindChartByTitle(const std::string& title, int ohlcId) const;
  CQNChart* GetMainChart() const;
  CQNChart* GetPriceChart() const;
  BOOL HasMainChart() const { return GetMainChart() != nullptr; }
  BOOL HasOhlcChart() const { return GetPriceChart() != nullptr; }
  CQNChart* FindPriceChartByOhlcId(int ohlcId) const;
  CQNChart* FindRegion3ChartByOhlcId(int ohlcId) const;
  BOOL HasRegion3OfBaseSeries() const;
  CQNChart* GetYAxisChart(BOOL right) const;
  double GetYAxisValueWithPoint(BOOL right, int x, int y, int& decimals) const;
  CQNChart* GetScaleChart() const;
  void ClearScaleChart();
  CQNChart* GetScaleRootChart(CQNChart* chart) const;
  void GetChildsChart(CQNChart* root, std::vector<CQNChart*>& charts) const;
  BOOL RelinkScaleBase();
  void ClearSelections(BOOL keepTools);
  BOOL HasTools() const;
  void RemoveAllTools();
  BOOL HasLockedChart() const;

  // Hit tests.
  CQNChart* GetChartWithPoint(int x, int y, int& hitCode);
  CQNToolBase* GetToolWithPoint(int x, int y);
  BOOL HitTestTitleItems(int x, int y, QNChartTitleItem& item) const;
  BOOL HitTestCornerButton(int x, int y) const;
  BOOL IsOnLeftAxisBorder(int x, int y) const;
  BOOL IsOnRightAxisBorder(int x, int y) const;

  // X mapping.
  XPosFunction GetXPosFunction() const;
  double GetXPosWithIndex(int slot, int visibleCount) const;
  int GetXIndexWithPoint(int x, int y, BOOL strict) const;
  int GetXIndexWithPointForTool(int x, int y, BOOL strict) const;
  int GetValueWithXPos(int x) const;

  // Painting: the background pass (TRUE) or the main pass of the pane.
  void Draw(CDC* dc, BOOL background);
  void DrawXAxis(CDC* dc, int left, int top, int right, int bottom);
  // The text of the box at the right end of the time axis: the time of the
  // last bar in view, empty when no box is drawn. Slots right of the last
  // bar hold no bar yet, so a view reaching into them shows the last bar's
  // time, not a time extrapolated for an empty slot.
  std::string LastTimeBoxText() const;
  void DrawTimeXAxis(CDC* dc, int left, int top, int right, int bottom);
  void DrawVerGridForPrint(CDC* dc);
  void DrawVerGridKept(CDC* dc);
  void DrawValueXAxis(CDC* dc, int left, int top, int right, int bottom);
  void DrawTitle(CDC* dc);
  // The symbol text of a price chart's title: code and period, or the name
  // rewritten with its volume/open-interest and quote-side texts.
  static std::string FormatTitleSymbol(const std::string& code, std::string name, const std::string& period);
  // The chart that draws the scale of a side (1 left, 0 right): the last
  // qualifying chart of that side, else of both sides, else the first.
  CQNChart* GetScaleDrawingChart(int side) const;

  // Y drag and range.
  void SetYDragStartValues(int y);
  void DragYScale(int y);
  void RecalcuMinMax();

  CQNMainProp* m_pMainProp = nullptr;
  CRect m_rcArea;
  CRect m_rcInner;
  CRect m_rcPlot;
  std::vector<CQNChart*> m_aptrChart;
  BOOL m_bDrawXAxis = 0;
  BOOL m_bVisible = 1;
  BOOL m_bFocused = 0;
  int m_nXAxisStartSlot = 0;
  std::vector<QNChartTitleItem> m_vTitleItem;
  std::map<int, int> m_mapGridSlot;
  std::vector<int> m_vnGridSlot;
  BOOL m_bHorGridDrawn = 0;
  double m_dAreaVerMargin = QN_MARGIN_UNSET;

 private:
  // A grid line from the chart's top to this pane's inner bottom, with its
  // 3D line one pixel to the right when the grid is 3D.
  void VerticalGridLine(CDC* dc, int x, CPen& grid, CPen& shade);
  int GetXIndexWithPointCore(int x, BOOL strict) const;
  BOOL UsesCumulativeWidths() const;
};

// The two x-position functions of a pane.
double GetXPosUniform(const CQNChartArea* area, int slot, double oneBarWidth, int visibleCount);
double GetXPosCumulative(const CQNChartArea* area, int slot, double oneBarWidth, int visibleCount);
