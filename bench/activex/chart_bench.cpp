// Paints of the chart control as the performance report's read-out drives
// it: a 2,000-point graph 640 x 440 on the offscreen platform, the left
// button held, and on every mouse move the cross-hair and a box of three
// text lines drawn on the canvas after the repaint (the point under the
// cursor read with XScreenToValue, the plot's edges with the axis
// positions, as the read-out does).
// Counters: move_ms = one mouse move with its repaint (goal: <= 2 ms);
// repaints = chart pictures painted afresh during the moves (must be 0: a
// move changes only what the canvas draws); change_ms = one repaint after
// a point of the data changed (the picture painted afresh).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/activex/chart.h"
#include "platform/mfc/app.h"

namespace {

using namespace platform::activex;

constexpr int kPoints = 2000;
constexpr int kWidth = 640, kHeight = 440;

// The graph kinds the report draws most: profit per trade as points with a
// zero line (winners and losers apart, a legend), and the cumulative
// profit as lines with a moving average and the new highs as points.
enum GraphKind { kTradePoints = 0, kCumulativeLines = 1 };

struct ReadoutChart {
  CWnd host;
  CTChart chart;
  LONG cursorX = -1, cursorY = -1;
  bool tracking = false;
  double lastValue = 0;
  long draws = 0;

  explicit ReadoutChart(GraphKind kind) {
    AfxWinInit();
    host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    chart.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &host, 3072);
    chart.GetHeader().GetText().SetItem(0, "Profit per trade");
    chart.GetAxis().GetBottom().GetTitle().SetCaption("Trade");
    chart.GetAxis().GetLeft().GetTitle().SetCaption("Profit (thousands)");
    chart.SetLegendVisible(TRUE);
    if (kind == kTradePoints) TradePoints();
    else CumulativeLines();
    chart.SetEventHandler([this](const ChartEvent& e) { OnEvent(e); });
    host.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
  }

  void TradePoints() {
    chart.AddSeries(kChartPoint);
    chart.AddSeries(kChartPoint);
    chart.AddSeries(kChartLine);
    chart.GetSeries(0).SetPointer(kPointerTriangle, 4, TRUE);
    chart.GetSeries(1).SetPointer(kPointerDownTriangle, 4, TRUE);
    chart.GetSeries(0).SetColor(0x00808080);
    chart.GetSeries(1).SetColor(0x000000FF);
    chart.GetSeries(2).SetColor(0x00008000);
    chart.GetSeries(2).SetShowInLegend(FALSE);
    chart.GetSeries(0).SetTitle("Winners");
    chart.GetSeries(1).SetTitle("Losers");
    for (int i = 1; i <= kPoints; ++i) {
      const double profit = 40 * std::sin(i / 37.0) + (i % 13) - 6;
      char label[16];
      std::snprintf(label, sizeof label, "%02d/%02d/%02d", 20 + i / 336, 1 + i / 28 % 12, 1 + i % 28);
      chart.GetSeries(profit >= 0 ? 0 : 1).AddXY(i, profit, label, kChartNoColour);
      chart.GetSeries(2).AddXY(i, 0, "", kChartNoColour);
    }
  }

  void CumulativeLines() {
    for (LONG kind : {kChartLine, kChartLine, kChartLine, kChartPoint}) chart.AddSeries(kind);
    chart.GetSeries(0).SetLinePen(0x00804000, 2, TRUE);
    chart.GetSeries(1).SetColor(0x00008000);
    chart.GetSeries(1).SetLinePen(kChartNoColour, 2, TRUE);
    chart.GetSeries(1).SetMovingAverageOf(0, 5);
    chart.GetSeries(2).SetColor(0x0033A6CC);
    chart.GetSeries(2).SetLinePen(kChartNoColour, 2, TRUE);
    chart.GetSeries(2).SetVerticalAxis(1);
    chart.GetSeries(3).SetColor(0x000000FF);
    chart.GetSeries(3).SetPointer(kPointerSquare, 1, TRUE);
    chart.GetSeries(3).SetShowInLegend(FALSE);
    for (LONG s = 0; s < 3; ++s) chart.GetSeries(s).SetTitle(s == 0 ? "Equity" : s == 1 ? "Average" : "Price");
    double equity = 10000, high = 0;
    for (int i = 0; i < kPoints; ++i) {
      equity += 30 * std::sin(i / 23.0) + (i % 7) - 2;
      char label[16];
      std::snprintf(label, sizeof label, "%02d/%02d/%02d", 20 + i / 336, 1 + i / 28 % 12, 1 + i % 28);
      chart.GetSeries(0).AddXY(i, equity / 1000, label, kChartNoColour);
      chart.GetSeries(2).AddXY(i, 100 + 10 * std::cos(i / 50.0), label, kChartNoColour);
      if (equity > high) {
        high = equity;
        chart.GetSeries(3).AddXY(i, equity / 1000, "", kChartNoColour);
      }
    }
  }

  ~ReadoutChart() {
    chart.DestroyWindow();
    host.DestroyWindow();
  }

  QWidget* View() const { return chart.Control()->View(); }

  void OnEvent(const ChartEvent& e) {
    switch (e.id) {
      case kChartMouseDown:
        tracking = e.button == kChartLeftButton;
        [[fallthrough]];
      case kChartMouseMove:
        if (!tracking) return;
        cursorX = e.x, cursorY = e.y;
        lastValue = chart.GetSeries(0).XScreenToValue(e.x);
        chart.Repaint();
        break;
      case kChartAfterDraw: Draw(); break;
      default: break;
    }
  }

  void Draw() {
    ++draws;
    if (cursorX < 0) return;
    const LONG top = chart.GetAxis().GetTop().GetPosition(), bottom = chart.GetAxis().GetBottom().GetPosition();
    const LONG left = chart.GetAxis().GetLeft().GetPosition(), right = chart.GetAxis().GetRight().GetPosition();
    CTChartCanvas canvas = chart.GetCanvas();
    canvas.GetPen().SetColor(0);
    canvas.GetPen().SetWidth(2);
    canvas.MoveTo(cursorX, bottom);
    canvas.LineTo(cursorX, top);
    canvas.MoveTo(left, cursorY);
    canvas.LineTo(right, cursorY);
    canvas.GetPen().SetColor(14737632);
    canvas.GetPen().SetWidth(1);
    canvas.GetBrush().SetStyle(1);
    canvas.GetBrush().SetColor(15921919);
    canvas.Rectangle(cursorX + 5, cursorY + 5, cursorX + 150, cursorY + 60);
    char line[64];
    std::snprintf(line, sizeof line, "Trade : %d", static_cast<int>(lastValue));
    canvas.TextOut(cursorX + 5, cursorY + 5, line);
    canvas.TextOut(cursorX + 5, cursorY + 20, "Profit :     12.345");
    canvas.TextOut(cursorX + 5, cursorY + 35, "Date : 24/03/05");
  }

  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(type, at, View()->mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View(), &e);
  }
};

void BM_ReadoutPaints(benchmark::State& state) {
  ReadoutChart graph(static_cast<GraphKind>(state.range(0)));
  QWidget* view = graph.View();
  view->repaint();
  const LONG left = graph.chart.GetAxis().GetLeft().GetPosition();
  const LONG right = graph.chart.GetAxis().GetRight().GetPosition();
  const LONG y = (graph.chart.GetAxis().GetTop().GetPosition() + graph.chart.GetAxis().GetBottom().GetPosition()) / 2;
  graph.Send(QEvent::MouseButtonPress, QPoint(left + 10, y), Qt::LeftButton);
  view->repaint();
  using Clock = std::chrono::steady_clock;
  double move = 0, change = 0;
  long moves = 0, changes = 0, step = 0, repaints = 0;
  const long drawsBefore = graph.draws;
  const ChartControl& control = *graph.chart.Control();
  qint64 picture = control.Picture(view->width(), view->height()).cacheKey();
  for (auto _ : state) {
    ++step;
    const auto start = Clock::now();
    if (step % 50 == 0) {
      // Now and then the data changes under the read-out: a fresh picture.
      graph.chart.GetSeries(0).AddXY(kPoints + step, 1, "", kChartNoColour);
      view->repaint();
      change += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      ++changes;
      picture = control.Picture(view->width(), view->height()).cacheKey();
      continue;
    }
    const int x = static_cast<int>(left + 10 + step % std::max<LONG>(1, right - left - 200));
    graph.Send(QEvent::MouseMove, QPoint(x, static_cast<int>(y + step % 40)), Qt::NoButton);
    view->repaint();
    move += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ++moves;
    const qint64 shown = control.Picture(view->width(), view->height()).cacheKey();
    if (shown != picture) ++repaints, picture = shown;
  }
  graph.Send(QEvent::MouseButtonRelease, QPoint(left + 10, y), Qt::LeftButton);
  if (const char* file = std::getenv("CHART_BENCH_PICTURE")) view->grab().save(file);
  state.counters["move_ms"] = moves ? move / moves : 0;
  state.counters["change_ms"] = changes ? change / changes : 0;
  state.counters["repaints"] = static_cast<double>(repaints);
  state.counters["paints"] = static_cast<double>(graph.draws - drawsBefore);
}
BENCHMARK(BM_ReadoutPaints)->Arg(kTradePoints)->Arg(kCumulativeLines)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

