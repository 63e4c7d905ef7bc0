// The chart window as a host creates, lays out, paints and deletes it.
#include <QApplication>
#include <QLabel>
#include <QPainter>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CtrlFixture.h"
#include "QNChartArea.h"
#include "QNChartMessages.h"
#include "QNChartToolBar.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/commctrl.h"

namespace ctrltest {
namespace {

TEST(Library, BaseFolderOfAModuleNameAndTheSettingsPaths) {
  struct Case {
    const char* module;
    const char* folder;
  } cases[] = {
      {"C:\\app\\bin\\QuorvChartWnd.dll", "C:\\app\\bin"},
      {"/opt/qn/lib/libQuorvChartWnd.so", "/opt/qn/lib"},
      {"QuorvChartWnd.dll", "C:\\"},
      {"", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_STREQ(BaseFolderOfModule(c.module), c.folder) << c.module;
  const CString saved = CQuorvChartCtrl::GetBasePath();
  CQuorvChartCtrl::SetBasePath("D:\\app");
  EXPECT_STREQ(CQuorvChartCtrl::GetBasePath(), "D:\\app");
  EXPECT_EQ(GetChartDefaultIniPath(), "D:\\app\\data\\chart\\QNChartDef.ini");
  EXPECT_EQ(GetChartUserIniPath(), "D:\\app\\user\\chart\\QNChartUser.ini");
  CQuorvChartCtrl::SetBasePath(BaseFolderOfModule("QuorvChartWnd.dll"));
  EXPECT_EQ(GetChartDefaultIniPath(), "C:\\\\data\\chart\\QNChartDef.ini");
  CQuorvChartCtrl::SetBasePath(saved);
}

TEST(Library, TheLoadedLibraryStartsInItsOwnFolder) {
  // Set at load from the module's own file name, until a host sets another.
  const std::string base(CQuorvChartCtrl::GetBasePath());
  EXPECT_NE(base.find("/"), std::string::npos) << base;
}

TEST_F(CtrlFixture, AChartWithoutParentHasNoWindowButWorks) {
  chart_ = CreateQuorvChartWnd(nullptr);
  ASSERT_NE(chart_, nullptr);
  EXPECT_EQ(chart_->GetSafeHwnd(), nullptr);
  QN2::OHLCData* data = chart_->GetIndiManager()->NewOHLCData();
  chart_->SetOHLCData(data);
  EXPECT_EQ(chart_->GetOHLCData(0), data);
  chart_->Redraw(1);  // no window: nothing painted, nothing broken
  chart_->SetZoomRate(2);
}

TEST_F(CtrlFixture, TheFactoryMakesAVisibleChildOfClassQuorvChartWithId100) {
  MakeChart();
  ASSERT_NE(chart_->GetSafeHwnd(), nullptr);
  EXPECT_STREQ(chart_->GetClassName(), "QUORVCHART");
  EXPECT_EQ(chart_->GetDlgCtrlID(), 100);
  EXPECT_EQ(chart_->GetParent(), parent_.get());
  EXPECT_TRUE(chart_->GetStyle() & WS_CHILD);
  EXPECT_TRUE(chart_->GetStyle() & WS_TABSTOP);
  EXPECT_TRUE(chart_->IsWindowVisible());
  // A second chart shares the window class.
  CQuorvChartCtrl* second = CreateQuorvChartWnd(parent_.get());
  ASSERT_NE(second->GetSafeHwnd(), nullptr);
  EXPECT_EQ(SharedChartState().nLiveCharts, 2);
  second->DestroyWindow();
  delete second;
  EXPECT_EQ(SharedChartState().nLiveCharts, 1);
}

TEST_F(CtrlFixture, TheLayoutFillsTheClientAreaAboveTheBottomBar) {
  MakeChart(200, 800, 500);
  CQuorvChartWnd* wnd = Wnd();
  struct Case {
    int type;
    bool shownChart;
    int bar;
  } cases[] = {{0, false, 16}, {1, false, 0}, {2, false, 0}, {2, true, 16}, {7, false, 0}};
  for (const Case& c : cases) {
    chart_->SetScrollBarType(c.type);
    SharedChartState().pShownProp = c.shownChart ? &wnd->m_objProp : nullptr;
    wnd->CalcuLayout(FALSE);
    EXPECT_EQ(wnd->m_nBottomBarHeight, c.bar) << "type " << c.type;
    EXPECT_EQ(wnd->m_objProp.m_rcChart, CRect(0, 0, 800, 500 - c.bar + 1)) << "type " << c.type;
    EXPECT_EQ(wnd->BottomBar()->IsWindowVisible(), c.bar != 0) << "type " << c.type;
  }
  SharedChartState().pShownProp = nullptr;
  chart_->SetScrollBarType(0);
  wnd->CalcuLayout(FALSE);
  CRect bar;
  wnd->BottomBar()->GetWindowRect(&bar);
  wnd->ScreenToClient(&bar);
  EXPECT_EQ(bar, CRect(0, 484, 800, 500));
  wnd->CalcuLayout(TRUE);
  EXPECT_EQ(wnd->m_nBottomBarHeight, 0);
}

TEST_F(CtrlFixture, PanesAreStackedByTheirWeights) {
  MakeChart(200, 800, 500);
  // Price pane (weight 2) over the oscillator pane (weight 1).
  ASSERT_EQ(chart_->GetAreaCount(), 2);
  EXPECT_DOUBLE_EQ(chart_->GetAreaHeightRatio(0), 2.0);
  EXPECT_DOUBLE_EQ(chart_->GetAreaHeightRatio(1), 1.0);
  EXPECT_DOUBLE_EQ(chart_->GetAreaHeightRatio(2), -1);
  CQuorvChartWnd* wnd = Wnd();
  const CRect plot = wnd->m_objProp.m_rcChart;
  CQNChartArea* top = wnd->m_objProp.m_aptrArea[0];
  CQNChartArea* bottom = wnd->m_objProp.m_aptrArea[1];
  EXPECT_EQ(top->m_rcArea.top, plot.top);
  EXPECT_EQ(top->m_rcArea.bottom, plot.top + plot.Height() * 2 / 3);
  EXPECT_EQ(bottom->m_rcArea.top, top->m_rcArea.bottom);
  EXPECT_EQ(bottom->m_rcArea.bottom, plot.bottom);
  EXPECT_FALSE(top->m_bDrawXAxis);
  EXPECT_TRUE(bottom->m_bDrawXAxis);
}

TEST_F(CtrlFixture, TheHostDeletesTheChartThroughTheInterface) {
  MakeChart();
  const int live = SharedChartState().nLiveCharts;
  chart_->DestroyWindow();
  delete chart_;
  chart_ = nullptr;
  EXPECT_EQ(SharedChartState().nLiveCharts, live - 1);
}

TEST_F(CtrlFixture, ThePaintShowsTheChartFromTheBackBuffer) {
  MakeChart(200, 800, 500);
  QImage picture = Picture();
  Keep(picture, "ctrl_chart.png");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(Wnd()->PaintMode(), QN_PAINT_COPY);
  ASSERT_NE(Wnd()->BackImage(), nullptr);
  // Something other than the background is drawn inside the price pane.
  const QColor background = picture.pixelColor(2, 2);
  int other = 0;
  CQNChartArea* price = Wnd()->m_objProp.m_aptrArea[0];
  for (int x = price->m_rcPlot.left + 1; x < price->m_rcPlot.right - 1; x += 3)
    for (int y = price->m_rcPlot.top + 1; y < price->m_rcPlot.bottom - 1; y += 3)
      if (picture.pixelColor(x, y) != background) ++other;
  EXPECT_GT(other, 100);
}

// A rebuild at the same size paints into the back buffer of the frame
// before: its pixels are the ones a new buffer gets, nothing of that frame
// stays; a new size gets a new buffer.
TEST_F(CtrlFixture, ARebuildIntoTheKeptBackBufferPaintsWhatANewOneGets) {
  MakeChart(200, 800, 500);
  CQuorvChartWnd* wnd = Wnd();
  auto back = [&] {
    Picture();  // the paint
    return wnd->BackImage() ? platform::BitmapImage(*wnd->BackImage()) : QImage();
  };
  const QImage first = back();
  ASSERT_FALSE(first.isNull());
  const HBITMAP buffer = *wnd->BackImage();
  wnd->m_objProp.m_strWatermark = "WATERMARK";
  wnd->Repaint();
  EXPECT_NE(back(), first) << "the mark is painted";
  wnd->m_objProp.m_strWatermark.clear();
  wnd->Repaint();
  EXPECT_EQ(back(), first);
  EXPECT_EQ(static_cast<HBITMAP>(*wnd->BackImage()), buffer) << "the buffer was kept";
  chart_->MoveWindow(0, 0, 700, 450);
  chart_->Redraw(1);
  const QImage smaller = back();
  EXPECT_EQ(smaller.width(), wnd->m_objProp.m_rcChart.Width());
  EXPECT_LT(smaller.height(), first.height());
  chart_->MoveWindow(0, 0, 800, 500);
  chart_->Redraw(1);
  EXPECT_EQ(back(), first) << "back at the first size";
}

}  // namespace
}  // namespace ctrltest

namespace ctrltest {
namespace {

TEST_F(CtrlFixture, TheToolBarKeepsItsButtonAtTheRightEndOnResize) {
  MakeChart(100, 800, 500, false);
  CQuorvChartWnd* wnd = Wnd();
  CQNChartToolBar* bar = wnd->BottomBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->m_aItems.size(), 3u);
  EXPECT_EQ(bar->m_aItems[0].m_nId, 100u);
  EXPECT_EQ(bar->m_aItems[1].m_nId, 101u);
  EXPECT_EQ(bar->m_aItems[2].m_nId, 617u);
  for (int width : {800, 600, 420}) {
    chart_->MoveWindow(0, 0, width, 500);
    CRect strip;
    bar->GetClientRect(&strip);
    ASSERT_EQ(strip.Width(), width);
    ASSERT_EQ(bar->m_aItemRects.size(), 3u);
    const CRect& scroll = bar->m_aItemRects[0];
    const CRect& slider = bar->m_aItemRects[1];
    const CRect& button = bar->m_aItemRects[2];
    EXPECT_EQ(button.right, width) << width;
    EXPECT_EQ(slider.Width(), 90) << width;
    EXPECT_EQ(slider.right, button.left) << width;
    EXPECT_EQ(scroll.left, 0) << width;
    EXPECT_EQ(scroll.right, slider.left) << width;
  }
  QImage picture = Picture();
  Keep(picture, "ctrl_toolbar.png");
  // The axis-update button follows option 113.
  chart_->SetChartOption(112, 0);
  wnd->m_objProp.m_mapOption[113] = 1;
  wnd->UpdateToolBarButtons();
  EXPECT_EQ(bar->FindItem(617)->m_nState, 3);
  chart_->SendMessage(WM_COMMAND, 617, 0);
  EXPECT_EQ(chart_->GetChartOption(113), 0);
  EXPECT_EQ(bar->FindItem(617)->m_nState, 0);
}

// The window's tips for its child controls are on: the mouse resting over
// the bottom bar asks the chart for the bar's tip (the chart itself has no
// text for it), and a text given shows near the mouse.
struct TipRequests {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<std::pair<UINT_PTR, UINT>> seen;  // idFrom, uFlags
  static inline std::string answered;                          // what the chart left in the answer
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(previous, hwnd, message, wParam, lParam);
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (message == WM_NOTIFY && header && header->code == TTN_NEEDTEXTA) {
      auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
      seen.emplace_back(header->idFrom, tip->uFlags);
      answered = tip->lpszText ? tip->lpszText : "";
      std::snprintf(tip->szText, sizeof tip->szText, "%s", "axis bar");
      tip->lpszText = tip->szText;
    }
    return result;
  }
};

TEST_F(CtrlFixture, TheBottomBarUnderTheMouseAsksTheChartForItsTip) {
  MakeChart(100, 800, 500, false);
  CQuorvChartWnd* wnd = Wnd();
  EXPECT_TRUE(wnd->AreToolTipsEnabled());
  CQNChartToolBar* bar = wnd->BottomBar();
  ASSERT_NE(bar, nullptr);
  CWnd* scroll = bar->GetDlgItem(59904);
  ASSERT_NE(scroll, nullptr);
  const UINT delay = platform::mfc::SetToolTipDelay(60000);
  TipRequests::seen.clear();
  TipRequests::previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(wnd->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TipRequests::Proc)));
  const auto hover = [](CWnd* target, int x, int y) {
    target->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    MSG m;
    while (::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
  };
  const auto shown = []() -> std::string {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "QnToolTip" && w->isVisible()) return qobject_cast<QLabel*>(w)->text().toStdString();
    return {};
  };

  hover(scroll, 30, 5);  // the scroll bar lies on the bottom bar
  EXPECT_TRUE(TipRequests::seen.empty());
  ASSERT_TRUE(platform::mfc::FireToolTipTimer());
  ASSERT_EQ(TipRequests::seen.size(), 1u);
  EXPECT_EQ(TipRequests::seen[0].first, reinterpret_cast<UINT_PTR>(bar->GetSafeHwnd())) << "the chart's own child";
  EXPECT_TRUE(TipRequests::seen[0].second & TTF_IDISHWND);
  EXPECT_EQ(TipRequests::answered, "") << "the chart answers no tip of its own";
  EXPECT_EQ(shown(), "axis bar");
  for (QWidget* tip : QApplication::topLevelWidgets()) {
    if (tip->objectName() != "QnToolTip" || !tip->isVisible()) continue;
    // The tip shows under the pointer, below the window's lower edge here.
    const QImage chart = Picture();
    QImage scene(chart.width(), chart.height() + 40, QImage::Format_RGB32);
    scene.fill(Qt::white);
    QPainter paint(&scene);
    paint.drawImage(0, 0, chart);
    paint.drawImage(tip->geometry().topLeft() - wnd->GetWidget()->mapToGlobal(QPoint(0, 0)), tip->grab().toImage());
    paint.end();
    Keep(scene, "ctrl_bar_tip.png");
  }

  hover(wnd, 400, 200);  // over the plot: no child, no tip
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(platform::mfc::FireToolTipTimer());
  EXPECT_EQ(TipRequests::seen.size(), 1u);

  SetWindowLongPtrA(wnd->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TipRequests::previous));
  platform::mfc::SetToolTipDelay(delay);
}

}  // namespace
}  // namespace ctrltest

namespace ctrltest {
namespace {

// A host that sizes the window without ever zooming (the strategy
// property library's preview does so): the window gives one bar its share
// of the plot, so the bars spread over the plot instead of all standing at
// its left edge.
TEST_F(CtrlFixture, AWindowNeverZoomedSpreadsItsBarsOverThePlotWhenSized) {
  chart_ = CreateQuorvChartWnd(parent_.get());
  ASSERT_NE(chart_, nullptr);
  data_ = chart_->GetIndiManager()->NewOHLCData();
  data_->SetId(0);
  data_->SetPeriodProperty(QN2::Minute, 1);
  std::vector<QN2::QnCandleData> list = MakeBars(68, Local(2023, 1, 4, 9), 60);
  data_->SetData(list.data(), static_cast<int>(list.size()));
  chart_->SetOHLCData(data_);
  chart_->AddIndicator(Indicator("OHLC", 0, Prices()), -1, -1, "", FALSE);
  chart_->MoveWindow(0, 0, 400, 150, TRUE);
  chart_->Redraw(1);
  const CQNMainProp& prop = Wnd()->m_objProp;
  CQNChartArea* price = prop.m_aptrArea[0];
  const double plot = price->m_rcPlot.right - price->m_rcPlot.left;
  ASSERT_EQ(chart_->GetVisibleBarCount(), 68);
  EXPECT_GT(prop.m_dOneBarWidth, 0);
  EXPECT_NEAR(prop.m_dOneBarWidth * 68, plot, 68) << "one bar's share of " << plot << " pixels";
  const double first = price->GetXPosWithIndex(0, 68), last = price->GetXPosWithIndex(67, 68);
  EXPECT_GT(last - first, plot / 2) << first << " to " << last;
}

// A derived style has far fewer records than the bars: the columns widen to
// the widest bar width that still shows them all (not squeezed at the
// plot's left at the time-based bars' width), and the time-based bars come
// back at their own width.
TEST_F(CtrlFixture, ADerivedStyleSpreadsItsFewColumnsAndTheBarsKeepTheirWidth) {
  MakeChart(400, 800, 500, false, 1800, QN2::Minute);
  // Half-hours that stay at one price for 50 bars, then jump: a handful of
  // reversals in 400 bars.
  std::vector<QN2::QnCandleData> steps = MakeBars(400, Local(2023, 1, 4, 9), 1800);
  for (size_t i = 0; i < steps.size(); ++i) {
    const double level = 2500 + static_cast<double>(i / 50 % 2) * 100 + static_cast<double>(i / 100) * 30;
    steps[i].open = steps[i].close = level;
    steps[i].high = level + 5, steps[i].low = level - 5;
  }
  data_->SetData(steps.data(), static_cast<int>(steps.size()));
  chart_->Redraw(1);
  CQNMainProp& prop = Wnd()->m_objProp;
  const double bars = prop.m_dOneBarWidth;
  ASSERT_GT(bars, 0);
  CQNChartArea* price = prop.m_aptrArea[0];
  const int plot = price->m_rcPlot.right - price->m_rcPlot.left;
  struct Case {
    int style;
    const char* name;
  } cases[] = {{12, "three-line break"}, {10, "kagi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart_->ChangeChartStyle(c.style, 0);
    ASSERT_TRUE(prop.m_bMainChartOnly);
    const int slots = prop.GetDataCount();
    ASSERT_GT(slots, 0);
    ASSERT_LT(slots * bars * 2, plot) << "few records: " << slots;
    const double width = prop.m_dOneBarWidth;
    EXPECT_LE(width * slots, plot) << "every record in view";
    const int wider = prop.GetNextBarWidth(static_cast<int>(width));
    EXPECT_TRUE(width == 56 || wider * slots > plot) << width << " is the widest that fits " << slots;
    EXPECT_EQ(chart_->GetVisibleBarCount(), slots);
    chart_->ChangeChartStyle(0, 0);
    EXPECT_FALSE(prop.m_bMainChartOnly);
    EXPECT_EQ(prop.m_dOneBarWidth, bars) << "the candles at their own width";
  }
}

}  // namespace
}  // namespace ctrltest
