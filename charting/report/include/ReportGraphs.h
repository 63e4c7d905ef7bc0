#pragma once
// CReportGraphs: the sixteen graphs of the report's "Chart" view, drawn from
// the report model and input onto the dialog's ten chart controls, with
// the read-out (cross-hair and value box) while the left button is held.
#include <string>
#include <vector>

#include "platform/activex/chart.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/wnd.h"

class CReportInput;
class CReportModel;
class CTradeRecord;

class CReportGraphs {
 public:
  static constexpr int kChartCount = 10;
  // The dialog's chart controls in the order of the chart list.
  static constexpr UINT kChartIds[kChartCount] = {3075, 3078, 3073, 3077, 3072, 3076, 3080, 3074, 1008, 3082};

  // Throws CCreateException (as a pointer) carrying the text of
  // "MSRD_REPORTMSG_0093" without input or model.
  CReportGraphs(CWnd* dialog, CReportInput* input, CReportModel* model, const CString* graphName,
                const CString* fontFace, const int* period);
  virtual ~CReportGraphs();
  CReportGraphs(const CReportGraphs&) = delete;
  CReportGraphs& operator=(const CReportGraphs&) = delete;

  // The series, colours and legend of each control as the dialog's design
  // holds them.
  static void DesignChart(CTChart& chart, UINT id);

  void SetCharts(CTChart* const charts[kChartCount]);
  CTChart* GetChart(UINT id) const;
  CTChart* GetCurrentChart() const { return m_pCurrentChart; }
  void SetCharset(SHORT charset) { m_nCharset = charset; }
  SHORT GetCharset() const { return m_nCharset; }

  BOOL DrawGraph(const CString& name, int period);
  void AttachChart(CTChart* chart);
  void SetHeaderText(const CString& text);
  void HideEmptySeries();
  void PrintGraph();
  void ExportGraph();
  void MoveCharts(const CRect& rect);

  // The graphs.
  void DrawTradeProfitLoss();
  void DrawTradeProfit();
  void DrawTradeLoss();
  void DrawEntryEfficiency();
  void DrawExitEfficiency();
  void DrawTotalEfficiency();
  void DrawTradeDrawdown();
  void DrawDrawdownScatter();
  void DrawRunupScatter();
  void DrawTradeRunup();
  void DrawDailyDrawdown();
  void DrawMonthlyCumulativeProfit();
  void DrawCalendarMonthProfit();
  void DrawCumulativeTradeProfit(int period);
  void DrawUnderwater();
  void DrawMonthlyEquity();

  // The read-out. OnChartEvent hands a chart control's event to its
  // handler: after-draw (1), mouse down (19), move (20), up (21).
  void OnChartEvent(const platform::activex::ChartEvent& event);
  void OnChartMouseDown(LONG button, LONG shift, LONG x, LONG y);
  void OnChartMouseMove(LONG shift, LONG x, LONG y);
  void OnChartMouseUp(LONG button, LONG shift, LONG x, LONG y);
  void DrawReadout();
  void BuildReadout(LONG x, LONG y);
  double GetValueAt(double position);
  CString GetPointLabel(double position);
  int FindActiveSeries(int from) const;
  int BuildCumulativeProfitReadout(double position, double value, const CString& label);
  // Scatter graphs: the trade nearest to the cursor pixels; x and y become
  // its plotted values (excursion / 1000, net profit / 1000, signed).
  int FindNearestTrade(double& x, double& y, BOOL drawdown);
  const std::vector<CString>& GetReadoutLines() const { return m_lines; }
  BOOL IsTracking() const { return m_bTracking; }
  LONG GetCursorX() const { return m_nCursorX; }
  LONG GetCursorY() const { return m_nCursorY; }

 private:
  // One graph of the per-trade family (line and point graphs).
  struct TradeGraph;
  void DrawTradeGraph(const TradeGraph& graph);
  void DrawScatter(const char* headerKey, const char* bottomKey, BOOL drawdown);
  void DrawMonthBars(BOOL calendar);
  void BeginGraph(UINT chartId, const char* headerKey);
  void SetAxisTitles(const char* bottomKey, const char* leftKey);
  void BeginReadout(LONG x, LONG y);
  bool IsGraph(const char* key) const;
  bool IsTradeNumberGraph() const;
  CString Text(const char* key) const;

  CTChart* m_pCurrentChart = nullptr;
  CTChart* m_charts[kChartCount] = {};
  SHORT m_nCharset = 1;
  CWnd* m_pDialog;
  CReportInput* m_pInput;
  CReportModel* m_pModel;
  // Read-out state.
  BOOL m_bTracking = FALSE;
  LONG m_nCursorX = -1, m_nCursorY = -1;
  double m_dLastPosition = -1.0;
  int m_nSeries = 0;
  std::vector<CString> m_lines;
  const CString* m_pGraphName;
  const CString* m_pFontFace;
  const int* m_pPeriod;
};

// Point labels: "%02d/%02d/%02d" of a date text (year modulo 100, month,
// day; empty when not a date), and year/month of an eight-digit period
// label (20050301 gives 05/03).
CString FormatDayLabel(const char* date);
CString FormatMonthLabel(const char* label);

// A trade counts for a graph when closed and its exit date parses as a date.
bool IsPlottedTrade(const CTradeRecord& trade);
