// Live ticks into a chart control as a chart screen feeds them: 10,000
// one-minute bars, a moving average over the price chart and an oscillator
// pane, the window 1280 x 800 on the offscreen platform. Each tick goes
// into the last bar (a new bar every 60 ticks) and is followed by
// Redraw(2); paints are coalesced to one per 1/60 s at 1,000 ticks per
// second (one paint per 17 ticks).
// Counters: update_us = Redraw(2) with the tick, per tick (redraw_us the
// Redraw(2) alone); paint_ms = one paint of the window, per frame. Goals: <= 100 us per update, <= 8 ms per
// paint.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "ChartStore.h"
#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QuorvChartWnd.h"
#include "platform/mfc/app.h"
#include "platform/win.h"

namespace {

constexpr int kBars = 10000;
constexpr int kTicksPerFrame = 17;

struct LiveChart {
  std::unique_ptr<charttest::ChartStore> store;
  std::unique_ptr<CWnd> parent;
  CQuorvChartCtrl* chart = nullptr;
  QN2::OHLCData* data = nullptr;
  QN2::Indicator* ma = nullptr;
  QN2::Indicator* osc = nullptr;
  time_t next = 0;
  double price = 2500;

  LiveChart() {
    AfxWinInit();
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    store = std::make_unique<charttest::ChartStore>(std::filesystem::temp_directory_path() /
                                                    ("chartctrl_bench_" + std::to_string(getpid())));
    parent = std::make_unique<CWnd>();
    parent->CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 1280, 800, nullptr, nullptr);
    chart = CreateQuorvChartWnd(parent.get());
    data = chart->GetIndiManager()->NewOHLCData();
    data->SetId(0);
    data->SetPeriodProperty(QN2::Minute, 1);
    std::vector<QN2::QnCandleData> bars;
    const time_t first = 1700000000 - 1700000000 % 60;
    for (int i = 0; i < kBars; ++i) {
      QN2::QnCandleData c{};
      const double close = 2500 + 300 * std::sin(i / 170.0) + (i % 7) * 3;
      c.time = static_cast<int32_t>(first + i * 60);
      c.open = close - 2, c.close = close, c.high = close + 6, c.low = close - 7, c.volume = 100;
      bars.push_back(c);
    }
    data->SetData(bars.data(), kBars);
    next = first + static_cast<time_t>(kBars) * 60;
    chart->SetOHLCData(data);
    chart->AddIndicator(Make("OHLC", 1, 4), -1, -1, "", FALSE);
    ma = Make("MA", 1, 1);
    chart->AddIndicator(ma, -1, -1, "", FALSE);
    osc = Make("RSI", 0, 1);
    chart->AddIndicator(osc, -1, -1, "", FALSE);
    Fill();
    chart->Redraw(1);
    chart->MoveWindow(0, 0, 1280, 800);
    parent->ShowWindow(SW_SHOW);
    chart->SetVisibleBarCount(400);
    chart->Redraw(0);
    chart->UpdateWindow();
  }

  ~LiveChart() {
    chart->DestroyWindow();
    delete chart;
    parent->DestroyWindow();
  }

  QN2::Indicator* Make(const std::string& title, int region, int lines) {
    QN2::Indicator* indicator = chart->GetIndiManager()->NewIndicator();
    store->SetUp(*indicator, title);
    indicator->SetOhlcId(0);
    indicator->SetDrawRegion(region);
    indicator->ResultLines().resize(static_cast<size_t>(lines));
    return indicator;
  }

  // The indicator lines follow the price data (the price chart's lines are
  // the series' own prices). From `from` on: a tick changes the last bar
  // only (or adds one), and an indicator brought up to date after a tick
  // recalculates only from there, as the engine's do.
  void Fill(size_t from = 0) {
    QN2::Indicator* price = chart->GetIndicatorAt(0, 0);
    for (unsigned k = 0; k < 4; ++k) {
      const std::vector<double>& source = data->PriceVec(k == 3 ? 0 : k + 1);
      std::vector<double>& line = price->ResultLines()[k].ResultVector();
      line.resize(source.size());
      std::copy(source.begin() + static_cast<long>(std::min(from, source.size())), source.end(),
                line.begin() + static_cast<long>(std::min(from, source.size())));
    }
    const std::vector<double>& close = data->PriceVec(0);
    std::vector<double>& average = ma->ResultLines()[0].ResultVector();
    std::vector<double>& wave = osc->ResultLines()[0].ResultVector();
    average.resize(close.size(), -3.4e38);
    wave.resize(close.size());
    for (size_t i = std::max<size_t>(4, from); i < close.size(); ++i)
      average[i] = (close[i] + close[i - 1] + close[i - 2] + close[i - 3] + close[i - 4]) / 5;
    for (size_t i = from; i < close.size(); ++i) wave[i] = 50 + 35 * std::sin(static_cast<double>(i) / 9.0);
  }

  // One tick one second after the last: a new bar every 60 ticks.
  void Tick(int serial) {
    price += (serial % 11 - 5) * 0.5;
    QN2::QnTickData tick{};
    tick.time = static_cast<int32_t>(next - 60 + serial % 60);
    tick.price = price;
    tick.volume = 1;
    if (serial % 60 == 0) next += 60;
    const size_t before = data->PriceVec(0).size();
    data->AddRealTick(tick, 0);
    Fill(before > 0 ? before - 1 : 0);
  }
};

void BM_LiveTicks(benchmark::State& state) {
  LiveChart live;
  using Clock = std::chrono::steady_clock;
  double update = 0, redraw = 0, paint = 0;
  long ticks = 0, frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    live.Tick(static_cast<int>(ticks));
    const auto ticked = Clock::now();
    live.chart->Redraw(2);
    const auto updated = Clock::now();
    update += std::chrono::duration<double, std::micro>(updated - start).count();
    redraw += std::chrono::duration<double, std::micro>(updated - ticked).count();
    ++ticks;
    if (ticks % kTicksPerFrame == 0) {
      // The frame as the screen shows it: the window's paint into its widget.
      benchmark::DoNotOptimize(live.chart->GetWidget()->grab());
      paint += std::chrono::duration<double, std::milli>(Clock::now() - updated).count();
      ++frames;
    }
  }
  // The last frame as a picture, to look at, when CHARTCTRL_BENCH_PICTURE
  // names a file.
  if (const char* file = std::getenv("CHARTCTRL_BENCH_PICTURE")) live.chart->GetWidget()->grab().save(file);
  state.counters["update_us"] = ticks ? update / ticks : 0;
  state.counters["redraw_us"] = ticks ? redraw / ticks : 0;
  state.counters["paint_ms"] = frames ? paint / frames : 0;
  state.counters["bars"] = live.data->GetLength();
}
BENCHMARK(BM_LiveTicks)->Iterations(1020)->Unit(benchmark::kMicrosecond);

// Mouse moves over the chart with the data window shown: the cursor choice,
// the hover work and the data window's rows for the bar under the mouse on
// every move, the data line drawn over the copied image while the button is
// held. Goal: <= 1 ms per move, the back buffer never rebuilt.
// Counters: rebuilds = back-buffer rebuilds during the moves (must be 0).
void BM_MouseMove(benchmark::State& state) {
  LiveChart live;
  auto* wnd = static_cast<CQuorvChartWnd*>(live.chart);
  live.chart->SetChartOption(103, 4);
  SharedChartState().bDataWindowShown = TRUE;
  live.chart->ActivateChart(TRUE);
  live.chart->UpdateWindow();
  CBitmap* image = wnd->BackImage();
  const CRect plot = wnd->m_objProp.m_rcChart;
  const int y = plot.top + plot.Height() / 3;
  live.chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(plot.left + 50, y));
  int step = 0;
  long rebuilds = 0;
  for (auto _ : state) {
    const int x = plot.left + 50 + step % std::max(1, plot.Width() - 200);
    ++step;
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y + step % 40));
    live.chart->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(live.chart->GetSafeHwnd()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    live.chart->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at);
    if (wnd->BackImage() != image) ++rebuilds, image = wnd->BackImage();
  }
  live.chart->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(plot.left + 60, y));
  state.counters["rebuilds"] = static_cast<double>(rebuilds);
}
BENCHMARK(BM_MouseMove)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

