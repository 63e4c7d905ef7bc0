// Message and paint delivery through the window-class layer against plain Qt.
//
// BM_SendToCWndHandler: SendMessage of a registered message to a CWnd whose
// message table maps it (HWND -> window procedure -> CWnd::WindowProc ->
// table -> handler). BM_SendSizeToCWnd: WM_SIZE through ON_WM_SIZE.
// BM_PostToCWnd: PostMessage, then the thread's pump dispatches (batches).
// BM_QtSendEvent / BM_QtPostEvent: the same with QCoreApplication::sendEvent
// and postEvent to a QObject whose event() counts.
// BM_PaintCWnd / BM_PaintQWidget: repaint of a 200x200 window that fills a
// rectangle, through WM_PAINT and CPaintDC, or through paintEvent.
// Run with --benchmark_min_time or the default; 1,000,000 messages each for
// the message benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "BenchMain.h"
#include "platform/mfc/app.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

namespace {

constexpr int kMessages = 1000000;
constexpr int kBatch = 1000;
UINT g_ping = RegisterWindowMessageA("mfc_bench_ping");

class Counter : public CWnd {
 public:
  long pings = 0, sizes = 0;

 protected:
  LRESULT OnPing(WPARAM w, LPARAM) {
    pings += static_cast<long>(w);
    return 0;
  }
  void OnSize(UINT, int cx, int) { sizes += cx; }
  void OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(10, 10, 100, 100, RGB(200, 0, 0));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Counter, CWnd)
  ON_REGISTERED_MESSAGE(g_ping, OnPing)
  ON_WM_SIZE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

class QtCounter : public QObject {
 public:
  long count = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++count;
      return true;
    }
    return QObject::event(e);
  }
};

class QtPainted : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(10, 10, 100, 100, QColor(200, 0, 0));
  }
};

void BM_SendToCWndHandler(benchmark::State& state) {
  Counter w;
  w.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(::SendMessage(w.m_hWnd, g_ping, 1, 0));
  if (w.pings != static_cast<long>(state.iterations())) state.SkipWithError("messages were lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendToCWndHandler)->Iterations(kMessages);

void BM_SendSizeToCWnd(benchmark::State& state) {
  Counter w;
  w.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(::SendMessage(w.m_hWnd, WM_SIZE, 0, MAKELPARAM(1, 1)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendSizeToCWnd)->Iterations(kMessages);

void BM_PostToCWnd(benchmark::State& state) {
  Counter w;
  w.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  int n = 0;
  for (auto _ : state) {
    ::PostMessage(w.m_hWnd, g_ping, 1, 0);
    if (++n % kBatch == 0) platform::PumpThreadMessages();
  }
  platform::PumpThreadMessages();
  if (w.pings != n) state.SkipWithError("messages were lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostToCWnd)->Iterations(kMessages);

void BM_QtSendEvent(benchmark::State& state) {
  QtCounter target;
  for (auto _ : state) {
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&target, &e);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtSendEvent)->Iterations(kMessages);

void BM_QtPostEvent(benchmark::State& state) {
  QtCounter target;
  int n = 0;
  for (auto _ : state) {
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    if (++n % kBatch == 0) QCoreApplication::sendPostedEvents(&target);
  }
  QCoreApplication::sendPostedEvents(&target);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QtPostEvent)->Iterations(kMessages);

void BM_PaintCWnd(benchmark::State& state) {
  Counter w;
  w.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr);
  for (auto _ : state) {
    w.Invalidate(FALSE);
    w.GetWidget()->repaint();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintCWnd);

void BM_PaintQWidget(benchmark::State& state) {
  QtPainted w;
  w.resize(200, 200);
  w.show();
  for (auto _ : state) w.repaint();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintQWidget);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  AfxWinInit();
  const int result = qnbench::RunBenchmarks(argc, argv);
  return result;
}
