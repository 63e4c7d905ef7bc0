// The report's graphs: the choice of a graph by its name, the steps every
// graph shares, the per-trade graphs and the equity and period graphs.
#include "ReportGraphs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "QNLog.h"
#include "ReportCompare.h"
#include "ReportEnv.h"
#include "ReportException.h"
#include "ReportInput.h"
#include "ReportModel.h"
#include "platform/mfc/app.h"

using namespace platform::activex;

namespace {

// A COLORREF holds red in the lowest byte, then green, then blue, so plain red is 255. Parts must
// be 0 to 255, as a larger one would spill into the next byte.
constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

constexpr int kClosePrice = 3;

}  // namespace

// 20240305 becomes "24/03/05"; a null or unreadable date gives an empty label.
CString FormatDayLabel(const char* date) {
  COleDateTime when;
  CString label;
  if (date && GetReportEnv()->ParseDateTime(when, date, nullptr))
    label.Format("%02d/%02d/%02d", when.GetYear() % 100, when.GetMonth(), when.GetDay());
  return label;
}

// Cuts the label by position without checking digits: "202403" becomes "24/03". Fewer than six
// characters give an empty text.
CString FormatMonthLabel(const char* label) {
  CString text;
  if (label && std::strlen(label) >= 6) text.Format("%.2s/%.2s", label + 2, label + 4);
  return text;
}

// The common filter of the trade graphs: a trade needs to be closed and to have a readable exit
// date, since its exit places it in time.
bool IsPlottedTrade(const CTradeRecord& trade) {
  COleDateTime exit;
  return trade.closed && GetReportEnv()->ParseDateTime(exit, trade.exitDate, nullptr);
}

// Keeps the pointers it is given, so what they point to must outlive this object. The graph name
// and the period are read through their pointers at each use, which lets the dialog change them
// later.
CReportGraphs::CReportGraphs(CWnd* dialog, CReportInput* input, CReportModel* model, const CString* graphName,
                             const CString* fontFace, const int* period)
    : m_pDialog(dialog),
      m_pInput(input),
      m_pModel(model),
      m_pGraphName(graphName),
      m_pFontFace(fontFace),
      m_pPeriod(period) {
  // Thrown by pointer in the MFC manner; whoever catches it has to delete it.
  if (!input || !model) throw new CCreateException(Text("MSRD_REPORTMSG_0093"));
}

CReportGraphs::~CReportGraphs() = default;

CString CReportGraphs::Text(const char* key) const {
  CString text;
  GetReportEnv()->GetMessage(text, key);
  return text;
}

// Fixes the number, kind and order of the series per chart. The drawing methods address series by
// index, so an order changed here has to be changed there as well.
void CReportGraphs::DesignChart(CTChart& chart, UINT id) {
  // Without this a second call would add the series again behind the first ones.
  chart.RemoveAllSeries();
  auto add = [&chart](LONG kind, COLORREF colour) {
    const LONG i = chart.AddSeries(kind);
    chart.GetSeries(i).SetColor(colour);
    return chart.GetSeries(i);
  };
  const COLORREF green = Rgb(0, 128, 0), red = Rgb(255, 0, 0);
  BOOL legend = FALSE;
  switch (id) {
    // Series 0 and 1 take the points of the two outcomes and series 2 the zero line. The scatter
    // graphs use the same three.
    case 3072:
      add(kChartPoint, Rgb(128, 128, 128)).SetPointer(kPointerTriangle, 4, TRUE);
      add(kChartPoint, red).SetPointer(kPointerDownTriangle, 4, TRUE);
      add(kChartLine, green).SetShowInLegend(FALSE);
      legend = TRUE;
      break;
    case 3073: add(kChartLine, Rgb(10, 86, 165)).SetLinePen(Rgb(0, 64, 128), 2, TRUE); break;
    case 3074:
      add(kChartPoint, Rgb(145, 126, 0)).SetPointer(kPointerCircle, 4, TRUE);
      add(kChartLine, 0).SetLinePen(kChartNoColour, 1, FALSE);
      break;
    // Series 0 takes the positive bars and series 1 the negative ones.
    case 3075:
      add(kChartBar, Rgb(0, 87, 91)).SetBarStyle(TRUE, 90, TRUE, TRUE);
      add(kChartBar, Rgb(255, 109, 0)).SetBarStyle(TRUE, 90, TRUE, TRUE);
      chart.GetSeries(1).SetShowInLegend(FALSE);
      break;
    case 3076:
      add(kChartPoint, Rgb(0, 48, 255)).SetPointer(kPointerTriangle, 4, TRUE);
      add(kChartLine, 0).SetLinePen(kChartNoColour, 1, FALSE);
      break;
    // In order: the cumulative profit, its moving average, the price, and the marks at new highs.
    case 3077: {
      add(kChartLine, Rgb(10, 86, 165)).SetLinePen(Rgb(0, 64, 128), 2, TRUE);
      CTChartSeries average = add(kChartLine, green);
      average.SetLinePen(kChartNoColour, 2, TRUE);
      // The average is derived from series 0 and gets no points by AddXY. The 5 lasts until
      // DrawCumulativeTradeProfit sets the user's period.
      average.SetMovingAverageOf(0, 5);
      add(kChartLine, Rgb(204, 166, 51)).SetLinePen(kChartNoColour, 2, TRUE);
      CTChartSeries highs = add(kChartPoint, red);
      highs.SetPointer(kPointerSquare, 2, TRUE);
      highs.SetShowInLegend(FALSE);
      legend = TRUE;
      break;
    }
    case 3078: add(kChartCandle, 0); break;
    case 3080:
      add(kChartPoint, red).SetPointer(kPointerDownTriangle, 4, TRUE);
      add(kChartLine, 0).SetLinePen(kChartNoColour, 1, FALSE);
      break;
    // In order: the percentage area, the bars that mark a month of recovery, and the zero line.
    case 3082:
      add(kChartArea, Rgb(255, 109, 0));
      add(kChartBar, Rgb(50, 50, 50)).SetBarStyle(FALSE, 100, FALSE, FALSE);
      add(kChartLine, 0).SetShowInLegend(FALSE);
      legend = TRUE;
      break;
    case 1008:
      add(kChartArea, Rgb(255, 109, 0));
      add(kChartLine, Rgb(255, 109, 0)).SetLinePen(kChartNoColour, 2, TRUE);
      chart.GetSeries(1).SetShowInLegend(FALSE);
      break;
    default: break;
  }
  chart.SetLegendVisible(legend);
  // Every chart but the hidden candle chart zooms with the right button.
  chart.SetZoomButton(id == 3078 ? 0 : kChartRightButton);
}

// The array has to follow the order of kChartIds, because GetChart finds a chart by the index of
// its id.
void CReportGraphs::SetCharts(CTChart* const charts[kChartCount]) {
  for (int i = 0; i < kChartCount; ++i) m_charts[i] = charts[i];
}

// Null for an unknown id as well as for a slot that was filled with null.
CTChart* CReportGraphs::GetChart(UINT id) const {
  for (int i = 0; i < kChartCount; ++i)
    if (kChartIds[i] == id) return m_charts[i];
  return nullptr;
}

// Finds the graph by its displayed name and runs its drawing method; the period matters to the
// cumulative profit graph alone. An unknown name brings a message box and FALSE.
BOOL CReportGraphs::DrawGraph(const CString& name, int period) {
  struct Entry {
    const char* key;
    std::function<void(CReportGraphs&, int)> draw;
  };
  static const Entry table[] = {
      {"MSRD_REPORTMSG_1101", [](CReportGraphs& g, int) { g.DrawTradeProfitLoss(); }},
      {"MSRD_REPORTMSG_1102", [](CReportGraphs& g, int) { g.DrawTradeProfit(); }},
      {"MSRD_REPORTMSG_1103", [](CReportGraphs& g, int) { g.DrawTradeLoss(); }},
      {"MSRD_REPORTMSG_1104", [](CReportGraphs& g, int) { g.DrawEntryEfficiency(); }},
      {"MSRD_REPORTMSG_1105", [](CReportGraphs& g, int) { g.DrawExitEfficiency(); }},
      {"MSRD_REPORTMSG_1106", [](CReportGraphs& g, int) { g.DrawTotalEfficiency(); }},
      {"MSRD_REPORTMSG_1107", [](CReportGraphs& g, int) { g.DrawTradeDrawdown(); }},
      {"MSRD_REPORTMSG_1108", [](CReportGraphs& g, int) { g.DrawDrawdownScatter(); }},
      {"MSRD_REPORTMSG_1109", [](CReportGraphs& g, int) { g.DrawRunupScatter(); }},
      {"MSRD_REPORTMSG_1110", [](CReportGraphs& g, int) { g.DrawTradeRunup(); }},
      {"MSRD_REPORTMSG_1112", [](CReportGraphs& g, int) { g.DrawDailyDrawdown(); }},
      {"MSRD_REPORTMSG_1114", [](CReportGraphs& g, int) { g.DrawMonthlyCumulativeProfit(); }},
      {"MSRD_REPORTMSG_1115", [](CReportGraphs& g, int) { g.DrawCalendarMonthProfit(); }},
      {"MSRD_REPORTMSG_1122", [](CReportGraphs& g, int p) { g.DrawCumulativeTradeProfit(p); }},
      {"MSRD_REPORTMSG_1123", [](CReportGraphs& g, int) { g.DrawUnderwater(); }},
      {"MSRD_REPORTMSG_1126", [](CReportGraphs& g, int) { g.DrawMonthlyEquity(); }},
  };
  for (const Entry& entry : table) {
    // Compares the looked-up texts, not the keys. If two keys had the same text, the earlier entry
    // would win.
    if (Text(entry.key) != name) continue;
    entry.draw(*this, period);
    // Repainting needs a window; a chart without one keeps its points.
    if (m_pCurrentChart && m_pCurrentChart->GetSafeHwnd()) {
      m_pCurrentChart->Invalidate(TRUE);
      m_pCurrentChart->Repaint();
    }
    return TRUE;
  }
  AfxMessageBox(Text("MSRD_REPORTMSG_0321"), MB_OK);
  return FALSE;
}

void CReportGraphs::AttachChart(CTChart* chart) {
  if (!chart) return;
  m_pCurrentChart = chart;
  chart->ShowWindow(SW_SHOW);
  // An earlier graph on the same chart may have had series switched off by HideEmptySeries, so
  // they are switched on again before new points arrive.
  for (LONG i = 0; i < chart->GetSeriesCount(); ++i) chart->GetSeries(i).SetActive(TRUE);
}

// PrintGraph reads this first header line back as the title of the print job.
void CReportGraphs::SetHeaderText(const CString& text) {
  if (m_pCurrentChart) m_pCurrentChart->GetHeader().GetText().SetItem(0, text);
}

// Has to run after the points are added. A series it switches off is also passed over by the
// read-out's FindActiveSeries.
void CReportGraphs::HideEmptySeries() {
  if (!m_pCurrentChart) return;
  for (LONG i = 0; i < m_pCurrentChart->GetSeriesCount(); ++i) {
    CTChartSeries series = m_pCurrentChart->GetSeries(i);
    if (series.GetCount() <= 0) series.SetActive(FALSE);
  }
}

void CReportGraphs::PrintGraph() {
  if (!m_pCurrentChart) return;
  const CString title = m_pCurrentChart->GetHeader().GetText().GetItem(0);
  CTChartPrinter printer = m_pCurrentChart->GetPrinter();
  printer.SetTitle(title);
  printer.Print();
}

void CReportGraphs::ExportGraph() {
  if (m_pCurrentChart) m_pCurrentChart->GetExport().ShowExport();
}

// The charts share one rectangle, stacked on top of each other. Those without a window are passed
// over.
void CReportGraphs::MoveCharts(const CRect& rect) {
  // The list's order, with 1008 after 3082.
  static const UINT order[] = {3075, 3078, 3073, 3077, 3072, 3076, 3080, 3074, 3082, 1008};
  for (UINT id : order) {
    CTChart* chart = GetChart(id);
    if (!chart || !chart->GetSafeHwnd()) continue;
    chart->MoveWindow(&rect, TRUE);
    chart->Invalidate(TRUE);
  }
}

// ---- shared steps

void CReportGraphs::BeginGraph(UINT chartId, const char* headerKey) {
  // The chart comes first, because SetHeaderText writes to the current chart.
  AttachChart(GetChart(chartId));
  SetHeaderText(Text(headerKey));
}

// The bottom caption does more than label the axis: IsTradeNumberGraph compares it to tell how
// positions are counted.
void CReportGraphs::SetAxisTitles(const char* bottomKey, const char* leftKey) {
  if (!m_pCurrentChart) return;
  m_pCurrentChart->GetAxis().GetBottom().GetTitle().SetCaption(Text(bottomKey));
  m_pCurrentChart->GetAxis().GetLeft().GetTitle().SetCaption(Text(leftKey));
}

// ---- per-trade line and point graphs

struct CReportGraphs::TradeGraph {
  // The zero line gets a point at each plotted trade, one at 0 and one at the last plotted count,
  // or the one at 0 alone.
  enum ZeroLine { kEachTrade, kStartAndEnd, kStartOnly };
  UINT chart;
  const char* header;
  const char* title0;
  const char* title1;        // null: series 1 has no title
  COLORREF seriesColour;     // of series 0; kChartNoColour: the design's
  const char* bottom;
  const char* left;
  // Index of the series that carries the zero line; it depends on the design of the chart used.
  LONG zeroSeries;
  ZeroLine zeroLine;
  COLORREF zeroColour;
  bool countEveryTrade;      // x counts open trades too
  std::function<int(const CTradeRecord&)> target;  // series of the trade's point, -1 none
  // Called for trades whose target is a series, and returns the value in the units of the left
  // axis.
  std::function<double(const CTradeRecord&)> value;
  std::function<COLORREF(int)> colour;             // point colour by series
};

// The common course of the per-trade graphs: prepare chart and titles, start the zero line, then
// add one point per trade as the description's functions decide. A new graph of this kind needs
// just another TradeGraph.
void CReportGraphs::DrawTradeGraph(const TradeGraph& g) {
  BeginGraph(g.chart, g.header);
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  // Charts are shared between graphs, so the points of the previous graph have to go first.
  for (LONG i = 0; i < chart.GetSeriesCount(); ++i) chart.GetSeries(i).Clear();
  chart.GetSeries(0).SetTitle(Text(g.title0));
  if (g.title1) chart.GetSeries(1).SetTitle(Text(g.title1));
  if (g.seriesColour != kChartNoColour) chart.GetSeries(0).SetColor(g.seriesColour);
  SetAxisTitles(g.bottom, g.left);
  CTChartSeries zero = chart.GetSeries(g.zeroSeries);
  zero.AddXY(0, 0, "", g.zeroColour);
  int k = 0, closed = 0;
  for (const auto& trade : m_pModel->GetTrades()) {
    // For a closed, an open and a closed trade, counting every trade places the points at 1 and 3,
    // and counting closed ones at 1 and 2.
    const int x = g.countEveryTrade ? ++k : closed + 1;
    if (!IsPlottedTrade(*trade)) continue;
    ++closed;
    // The trade has been counted by now, so a target of -1 leaves a gap at its number instead of
    // moving later trades up.
    const int series = g.target(*trade);
    if (series >= 0) chart.GetSeries(series).AddXY(x, g.value(*trade), "", g.colour(series));
    if (g.zeroLine == TradeGraph::kEachTrade) zero.AddXY(x, 0, "", g.zeroColour);
  }
  // Ends the line at the last counted trade; with no plotted trade it falls on the starting point.
  if (g.zeroLine == TradeGraph::kStartAndEnd) zero.AddXY(closed, 0, "", g.zeroColour);
  HideEmptySeries();
}

namespace {
// Returns a series index, not a count: 0 for a net profit of zero or more, 1 for a loss.
int Winners(const CTradeRecord& t) { return DblGreaterEqual(t.netProfit, 0) ? 0 : 1; }
COLORREF NoColour(int) { return kChartNoColour; }
}  // namespace

void CReportGraphs::DrawTradeProfitLoss() {
  // Counts open trades too, so the x values match the trade's place in the full list.
  DrawTradeGraph({3072, "MSRD_REPORTMSG_0325", "MSRD_REPORTMSG_0348", "MSRD_REPORTMSG_0349", kChartNoColour,
                  "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0327", 2, TradeGraph::kEachTrade, kChartNoColour, true,
                  Winners, [](const CTradeRecord& t) { return t.netProfit / 1000; }, NoColour});
}

void CReportGraphs::DrawTradeProfit() {
  constexpr COLORREF c = Rgb(32, 199, 253);
  DrawTradeGraph({3076, "MSRD_REPORTMSG_0330", "MSRD_REPORTMSG_0330", nullptr, c, "MSRD_REPORTMSG_0385",
                  "MSRD_REPORTMSG_0329", 1, TradeGraph::kStartAndEnd, c, false,
                  [](const CTradeRecord& t) { return DblGreaterEqual(t.netProfit, 0) ? 0 : -1; },
                  [](const CTradeRecord& t) { return t.netProfit / 1000; }, [](int) { return c; }});
}

void CReportGraphs::DrawTradeLoss() {
  constexpr COLORREF c = Rgb(245, 77, 81);
  DrawTradeGraph({3080, "MSRD_REPORTMSG_0332", "MSRD_REPORTMSG_0332", nullptr, c, "MSRD_REPORTMSG_0385",
                  "MSRD_TITLE_YAXIS_TRADE_LOSS", 1, TradeGraph::kStartAndEnd, c, false,
                  [](const CTradeRecord& t) { return DblIsNegative(t.netProfit) ? 0 : -1; },
                  [](const CTradeRecord& t) { return -t.netProfit / 1000; }, [](int) { return c; }});
}

void CReportGraphs::DrawEntryEfficiency() {
  constexpr COLORREF c = Rgb(253, 171, 110);
  // Ratios are shown as percent: an efficiency of 0.42 is drawn at 42. The exit efficiency graph
  // uses this same chart, which is why both set their colour and titles in full.
  DrawTradeGraph({3074, "MSRD_REPORTMSG_0335", "MSRD_REPORTMSG_0335", nullptr, c, "MSRD_REPORTMSG_0385",
                  "MSRD_REPORTMSG_0334", 1, TradeGraph::kStartOnly, c, false, [](const CTradeRecord&) { return 0; },
                  [](const CTradeRecord& t) { return t.entryEfficiency * 100; }, [](int) { return c; }});
}

void CReportGraphs::DrawExitEfficiency() {
  constexpr COLORREF c = Rgb(171, 208, 93);
  DrawTradeGraph({3074, "MSRD_REPORTMSG_0338", "MSRD_REPORTMSG_0338", nullptr, c, "MSRD_REPORTMSG_0385",
                  "MSRD_REPORTMSG_0337", 1, TradeGraph::kStartOnly, Rgb(253, 171, 110), false,
                  [](const CTradeRecord&) { return 0; },
                  [](const CTradeRecord& t) { return t.exitEfficiency * 100; }, [](int) { return c; }});
}

void CReportGraphs::DrawTotalEfficiency() {
  DrawTradeGraph({3072, "MSRD_TITLE_PAGE_TOTAL_TRADE_EFFICIENCY", "MSRD_REPORTMSG_0330", "MSRD_REPORTMSG_0332",
                  kChartNoColour, "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0341", 2, TradeGraph::kEachTrade,
                  kChartNoColour, false,
                  [](const CTradeRecord& t) { return DblGreaterEqual(t.totalEfficiency, 0) ? 0 : 1; },
                  [](const CTradeRecord& t) { return t.totalEfficiency * 100; },
                  [](int series) { return series == 0 ? Rgb(0, 0, 255) : Rgb(255, 0, 0); }});
}

void CReportGraphs::DrawTradeDrawdown() {
  DrawTradeGraph({3080, "MSRD_REPORTMSG_0433", "MSRD_REPORTMSG_0433", nullptr, kChartNoColour,
                  "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0343", 1, TradeGraph::kStartAndEnd, kChartNoColour, false,
                  [](const CTradeRecord&) { return 0; }, [](const CTradeRecord& t) { return t.drawDown / 1000; },
                  [](int) { return Rgb(255, 0, 0); }});
}

void CReportGraphs::DrawTradeRunup() {
  DrawTradeGraph({3076, "MSRD_TITLE_PAGE_RUNUP", "MSRD_REPORTMSG_0344", nullptr, kChartNoColour,
                  "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0345", 1, TradeGraph::kStartAndEnd, kChartNoColour, false,
                  [](const CTradeRecord&) { return 0; }, [](const CTradeRecord& t) { return t.runUp / 1000; },
                  [](int) { return Rgb(0, 0, 255); }});
}

// ---- scatter graphs

void CReportGraphs::DrawScatter(const char* headerKey, const char* bottomKey, BOOL drawdown) {
  // Plots the size of a trade's drawdown or run-up against the size of its result. Both are made
  // positive, and the series tells wins from losses: a net of -1200 with a drawdown of -800 is
  // drawn at 0.8 and 1.2 in series 1.
  BeginGraph(3072, headerKey);
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  for (LONG i = 0; i < chart.GetSeriesCount(); ++i) chart.GetSeries(i).Clear();
  chart.GetSeries(0).SetTitle(Text("MSRD_REPORTMSG_0348"));
  chart.GetSeries(1).SetTitle(Text("MSRD_REPORTMSG_0349"));
  SetAxisTitles(bottomKey, "MSRD_REPORTMSG_0377");
  constexpr COLORREF c = Rgb(9, 171, 222);
  // A single point at the origin, which keeps it in the picture whatever the trades are.
  chart.GetSeries(2).AddXY(0, 0, "", c);
  for (const auto& trade : m_pModel->GetTrades()) {
    if (!IsPlottedTrade(*trade)) continue;
    const double x = std::fabs(drawdown ? trade->drawDown : trade->runUp) / 1000;
    if (DblIsNegative(trade->netProfit))
      chart.GetSeries(1).AddXY(x, -trade->netProfit / 1000, "", c);
    else
      chart.GetSeries(0).AddXY(x, trade->netProfit / 1000, "", c);
  }
  HideEmptySeries();
}

void CReportGraphs::DrawDrawdownScatter() { DrawScatter("MSRD_REPORTMSG_0346", "MSRD_REPORTMSG_0343", TRUE); }

void CReportGraphs::DrawRunupScatter() { DrawScatter("MSRD_REPORTMSG_0350", "MSRD_REPORTMSG_0345", FALSE); }

// Takes the cursor's screen coordinates in x and y and replaces them with the nearest trade's
// figures, returning its index in the trade list. Without a chart or trades it returns 0 and
// leaves x and y as they were.
int CReportGraphs::FindNearestTrade(double& x, double& y, BOOL drawdown) {
  if (!m_pCurrentChart || m_pModel->GetTrades().empty()) return 0;
  CTChartSeries series = m_pCurrentChart->GetSeries(m_nSeries < 0 ? 0 : m_nSeries);
  const auto& trades = m_pModel->GetTrades();
  int nearest = 0;
  double best = 0;
  for (std::size_t i = 0; i < trades.size(); ++i) {
    const CTradeRecord& t = *trades[i];
    const double e = drawdown ? t.drawDown : t.runUp;
    // Uses the same absolute values in thousands that DrawScatter plotted, turned into screen
    // positions, so that distance means what the user sees and not a mix of two axis scales.
    const double px = series.CalcXPosValue(std::fabs(e) / 1000), py = series.CalcYPosValue(std::fabs(t.netProfit) / 1000);
    // The squared distance orders the trades just as the distance would, without a square root.
    const double d = (px - x) * (px - x) + (py - y) * (py - y);
    // The first trade sets the mark, and on a tie the earlier one stays.
    if (i == 0 || d < best) {
      best = d;
      nearest = static_cast<int>(i);
    }
  }
  const CTradeRecord& t = *trades[static_cast<std::size_t>(nearest)];
  // The figures go back with their sign, though the points are drawn without it.
  x = (drawdown ? t.drawDown : t.runUp) / 1000;
  y = t.netProfit / 1000;
  return nearest;
}

// ---- cumulative profit of the trades

void CReportGraphs::DrawCumulativeTradeProfit(int period) {
  BeginGraph(3077, "MSRD_REPORTMSG_1122");
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  // The average is left out because it follows from series 0; it is cleared below when it is
  // shown.
  for (LONG i : {0, 2, 3}) chart.GetSeries(i).Clear();
  chart.GetFooter().GetFont().SetCharset(m_nCharset);
  chart.GetSeries(0).SetTitle(Text("MSRD_REPORTMSG_0352"));
  CTChartSeries average = chart.GetSeries(1);
  // Attaching the chart switched the average on, so a period below 1 has to switch it off again.
  if (period < 1) {
    average.SetActive(FALSE);
  } else {
    average.SetActive(TRUE);
    average.Clear();
    const CString title(qnlog::FillMessageText(Text("MSRD_REPORTMSG_0371").str(), {period}));
    average.SetTitle(title);
    average.GetFunction().SetPeriod(period);
  }
  chart.GetSeries(2).SetTitle(Text("MSRD_REPORTMSG_0401"));
  SetAxisTitles("MSRD_REPORTMSG_0326", "MSRD_REPORTMSG_0378");
  chart.GetAxis().GetRight().GetTitle().SetCaption(Text("MSRD_REPORTMSG_0401"));
  // The price has its own scale on the right axis, while profit, average and highs share the left
  // one and stay comparable.
  chart.GetSeries(2).SetVerticalAxis(1);
  chart.GetSeries(3).SetVerticalAxis(0);
  average.SetVerticalAxis(0);
  // Holds back the average's recalculation until EndUpdate, so it is not redone for each point
  // added.
  average.GetFunction().BeginUpdate();
  int i = 0;
  // Starting from 0 means that no high is marked while the cumulative profit is at or below zero.
  // Results of 1, 3, 2, 4 are marked at 1, 3 and 4.
  double high = 0;
  for (const auto& trade : m_pModel->GetTrades()) {
    if (!IsPlottedTrade(*trade)) continue;
    const CString label = FormatDayLabel(trade->exitDate);
    const double cumulative = trade->cumNetProfit / 1000;
    chart.GetSeries(0).AddXY(i, cumulative, label, Rgb(10, 86, 165));
    if (DblGreater(cumulative, high)) {
      high = cumulative;
      chart.GetSeries(3).AddXY(i, high, "", kChartNoColour);
    }
    double price = 0;
    // A missing price is drawn as 0 so that the price series keeps a point for each trade and the
    // indexes stay in step.
    if (!m_pModel->GetPriceAt(kClosePrice, trade->exitDate, price)) price = 0;
    chart.GetSeries(2).AddXY(i, price, label, Rgb(204, 166, 51));
    ++i;
  }
  average.GetFunction().EndUpdate();
  HideEmptySeries();
}

// ---- equity and period graphs

void CReportGraphs::DrawDailyDrawdown() {
  // Shows how far equity lies below its highest level so far, in percent. With a capital of 1000,
  // a day of +200 raises the peak to 1200 and a following -300 gives 900, which is -25.
  BeginGraph(1008, "MSRD_REPORTMSG_1112");
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  const CString title = Text("MSRD_REPORTMSG_1112");
  chart.GetSeries(0).SetTitle(title);
  chart.GetSeries(1).SetTitle(title);
  chart.GetSeries(0).Clear();
  chart.GetSeries(1).Clear();
  SetAxisTitles("MSRD_TITLE_XAXIS_TRADE_TIME_DAY", "MSRD_REPORTMSG_0365");
  double equity = m_pInput->GetInitialCapital(), peak = equity;
  int i = 0;
  for (const auto& day : m_pModel->GetPeriodStatsList(kPeriodDaily)) {
    COleDateTime date;
    // A day with an unreadable date adds neither to the equity nor to the x positions.
    if (!GetReportEnv()->ParseDateTime(date, day->label, nullptr)) continue;
    equity += day->openAfterCosts + day->closed;
    // The peak is raised before the percentage is taken, so a day at a new high shows 0.
    if (equity > peak) peak = equity;
    const CString label = FormatDayLabel(day->label);
    // Avoids dividing by zero when the capital is 0 and nothing has been gained yet.
    const double d = peak == 0 ? 0 : (equity - peak) / peak * 100;
    chart.GetSeries(0).AddXY(i, d, label, kChartNoColour);
    chart.GetSeries(1).AddXY(i, 0, label, kChartNoColour);
    ++i;
  }
  HideEmptySeries();
}

// Serves two graphs. The calendar form draws each row's own net, the other one the running sum
// over the months; both split the bars by sign between two series.
void CReportGraphs::DrawMonthBars(BOOL calendar) {
  BeginGraph(3075, calendar ? "MSRD_REPORTMSG_0359" : "MSRD_REPORTMSG_1114");
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  CTChartSeries up = chart.GetSeries(0), down = chart.GetSeries(1);
  up.Clear();
  down.Clear();
  up.SetTitle(Text("MSRD_REPORTMSG_0347"));
  if (calendar)
    SetAxisTitles("MSRD_TITLE_XAXIS_TRADE_TIME_MONTH", "MSRD_TITLE_YAXIS_AVERAGE_WINLOSS");
  else
    SetAxisTitles("MSRD_REPORTMSG_0357", "MSRD_REPORTMSG_0377");
  constexpr COLORREF upColour = Rgb(0, 87, 91), downColour = Rgb(255, 109, 0), none = Rgb(242, 242, 242);
  const auto& rows = calendar ? m_pModel->GetCalendarMonthRows() : m_pModel->GetSummaryList(kPeriodMonthly);
  double sum = 0;
  int i = 0;
  const CString format = Text("MSRD_REPORTMSG_0361");
  for (const auto& row : rows) {
    CString label;
    if (calendar) {
      label.Format(format.GetString(), i + 1);
      const double v = row->net;
      // Both series get a point at each position, one of them 0, so their indexes stay equal.
      // GetValueAt relies on this when it looks for the amount in the first series and then in the
      // second.
      if (v >= 0) {
        up.AddXY(i, v / 1000, label, upColour);
        down.AddXY(i, 0, label, none);
      } else {
        down.AddXY(i, v / 1000, label, downColour);
        up.AddXY(i, 0, label, none);
      }
    } else {
      label = FormatMonthLabel(row->label);
      // Months of +3000 and -5000 are drawn as 3 and -2, not as 3 and -5.
      sum += row->net;
      // A sum of zero goes to the second branch and draws no visible bar.
      if (DblIsPositive(sum)) {
        up.AddXY(i, sum / 1000, label, upColour);
        down.AddXY(i, 0, label, upColour);
      } else {
        down.AddXY(i, sum / 1000, label, downColour);
        up.AddXY(i, 0, label, downColour);
      }
    }
    ++i;
  }
  HideEmptySeries();
}

void CReportGraphs::DrawMonthlyCumulativeProfit() { DrawMonthBars(FALSE); }

void CReportGraphs::DrawCalendarMonthProfit() { DrawMonthBars(TRUE); }

void CReportGraphs::DrawMonthlyEquity() {
  // The running sum starts from 0, so the curve shows the gain since the start without the initial
  // capital. The read-out takes its values from this series and not from the model.
  BeginGraph(3073, "MSRD_REPORTMSG_1126");
  if (!m_pCurrentChart) return;
  CTChartSeries series = m_pCurrentChart->GetSeries(0);
  series.Clear();
  series.SetTitle(Text("MSRD_REPORTMSG_0412"));
  SetAxisTitles("MSRD_REPORTMSG_0357", "MSRD_REPORTMSG_0379");
  double sum = 0;
  int i = 0;
  for (const auto& row : m_pModel->GetSummaryList(kPeriodMonthly)) {
    sum += row->net;
    series.AddXY(i++, sum / 1000, FormatMonthLabel(row->label), Rgb(10, 86, 165));
  }
  HideEmptySeries();
}

// Draws the loss not yet recovered as a percentage, with a bar in the month of recovery. With a
// capital of 10000, months of -500, 200 and 400 run to -500, -300 and 100: the first two are drawn
// as -5 and -3, and the third gets 0 and a bar.
void CReportGraphs::DrawUnderwater() {
  BeginGraph(3082, "MSRD_REPORTMSG_1123");
  if (!m_pCurrentChart) return;
  CTChart& chart = *m_pCurrentChart;
  chart.GetFooter().GetFont().SetCharset(m_nCharset);
  for (LONG i : {0, 1, 2}) chart.GetSeries(i).Clear();
  chart.GetSeries(0).SetTitle(Text("MSRD_REPORTMSG_0381"));
  chart.GetSeries(1).SetTitle(Text("MSRD_REPORTMSG_0382"));
  SetAxisTitles("MSRD_REPORTMSG_0357", "MSRD_REPORTMSG_0380");
  const double capital = m_pInput->GetInitialCapital();
  double peak = capital, run = 0;
  int i = 0;
  for (const auto& row : m_pModel->GetSummaryList(kPeriodMonthly)) {
    const CString label = FormatMonthLabel(row->label);
    run += row->net;
    // Recovery needs a sum above 1.0, so a tiny remainder around zero does not count. The sum then
    // restarts from 0, and the next loss is measured by itself.
    if (DblGreater(run, 1.0)) {
      chart.GetSeries(0).AddXY(i, 0, label, kChartNoColour);
      chart.GetSeries(1).AddXY(i, 1, label, kChartNoColour);
      run = 0;
    } else {
      // The test for 0 keeps a zero capital from causing a division by zero.
      chart.GetSeries(0).AddXY(i, peak == 0 ? 0 : run / peak * 100, label, kChartNoColour);
      chart.GetSeries(1).AddXY(i, 0, label, kChartNoColour);
    }
    if (capital + run > peak) peak = capital + run;
    // Each month gets its zero point, so the line spans the same positions as the area and the
    // bars.
    chart.GetSeries(2).AddXY(i, 0, label, kChartNoColour);
    ++i;
  }
  HideEmptySeries();
}
