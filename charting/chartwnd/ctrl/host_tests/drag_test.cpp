// Charts and symbols dragged with the mouse out of a chart window and
// dropped on another one or on the same one: indicators added across
// windows, symbols handed to the host, panes moved and reordered.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "QNChart.h"
#include "QNChartArea.h"
#include "QNOhlcProp.h"
#include "QNScaleOptionDlg.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/oledrop.h"
#include "qntest/LayoutFaults.h"

namespace hosttest {
namespace {

// A second chart window with its own series, host and notices.
struct OtherChart {
  // Owned: the destructor destroys the window and then deletes the object.
  CQuorvChartCtrl* chart = nullptr;
  std::unique_ptr<Host> host;
  CQuorvChartWnd* Wnd() const { return static_cast<CQuorvChartWnd*>(chart); }
  // The chart goes before its host, so its notify window still exists while the chart is being
  // destroyed.
  ~OtherChart() {
    if (chart) {
      if (chart->GetSafeHwnd()) chart->DestroyWindow();
      delete chart;
    }
    if (host && host->GetSafeHwnd()) host->DestroyWindow();
  }
};

// The fixture's chart_ is mostly the source of a drag and other_ the target. Hooks answer whatever
// opens during the drag and leave what they saw in the members below, which the tests read once
// DragFrom has returned.
class Drags : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    SharedChartState().nMouseMode = 1;
  }
  // The hooks capture this fixture, so they are cleared before anything goes. The second chart was
  // created with parent_ as its parent and is therefore released before the base class takes its
  // own windows down.
  void TearDown() override {
    platform::mfc::SetDragHook(nullptr);
    platform::mfc::SetModalHook(nullptr);
    platform::SetMessageBoxHook(nullptr);
    other_.reset();
    HostFixture::TearDown();
  }

  // `i` must be below the chart's GetAreaCount(); the index is not checked.
  CQNChartArea* AreaOf(CQuorvChartCtrl* chart, int i) const {
    return static_cast<CQuorvChartWnd*>(chart)->m_objProp.m_aptrArea[static_cast<size_t>(i)];
  }

  // A second window showing `code` in `period` with one oscillator below it.
  void MakeOther(const std::string& code, QN2::PeriodType period = QN2::Day, bool withOscillator = true) {
    // A second call in the same test destroys the earlier window, host and notice handler, so
    // CompleteDropsIn and the chart options have to be set again after it.
    other_ = std::make_unique<OtherChart>();
    other_->chart = CreateQuorvChartWnd(parent_.get());
    // A failed ASSERT in a helper leaves only the helper; the calling test runs on.
    ASSERT_NE(other_->chart, nullptr);
    QN2::OHLCData* data = other_->chart->GetIndiManager()->NewOHLCData();
    // Id 0 is the window's own series. Tests tell a reused series (0) from one brought in by a
    // drop (above 0) by this id.
    data->SetId(0);
    data->SetPeriodProperty(period, 1);
    // The 120 bars are 86400 seconds apart whatever `period` says, so a Tick target differs from a
    // Day target in its period property only.
    std::vector<QN2::QnCandleData> bars = ctrltest::MakeBars(120, ctrltest::Local(2023, 1, 4, 9), 86400);
    data->SetData(bars.data(), static_cast<int>(bars.size()));
    data->SetSymbolCode(code);
    other_->chart->SetOHLCData(data);
    auto add = [&](const std::string& title, int region, std::vector<std::vector<double>> lines) {
      QN2::Indicator* indicator = other_->chart->GetIndiManager()->NewIndicator();
      store_->SetUp(*indicator, title);
      indicator->SetOhlcId(0);
      indicator->SetDrawRegion(region);
      indicator->ResultLines().resize(lines.size());
      for (size_t i = 0; i < lines.size(); ++i) indicator->ResultLines()[i].ResultVector() = lines[i];
      other_->chart->AddIndicator(indicator, -1, -1, "", FALSE);
    };
    add("OHLC", 0, {data->PriceVec(1), data->PriceVec(2), data->PriceVec(3), data->PriceVec(0)});
    // Its draw region is 0 like that of the price chart, yet it ends up in a pane of its own: the
    // tests find the CCI in pane 1 and one chart in pane 0.
    if (withOscillator) add("CCI", 0, {std::vector<double>(120, 10.0)});
    other_->chart->Redraw(1);
    other_->chart->MoveWindow(0, 0, 700, 450);
    other_->chart->SetZoomRate(1.0);
    other_->chart->Redraw(0);
    // The host is attached after the indicators are in, so `seen` starts without any notices from
    // building the chart.
    other_->host = std::make_unique<Host>();
    ASSERT_TRUE(other_->host->CreateEx(0, AfxRegisterWndClass(0), "notify2", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    other_->chart->SetNotifyWnd(other_->host.get());
    other_->chart->UpdateWindow();
  }

  // A point on `want` (a chart of the pane) that hits no title item.
  CPoint PointOnChart(CQuorvChartCtrl* chart, int area, CQNChart* want) {
    chart->UpdateWindow();
    chart->GetWidget()->grab();  // painted: the hit tests know the lines
    auto* wnd = static_cast<CQuorvChartWnd*>(chart);
    const CRect plot = AreaOf(chart, area)->m_rcPlot;
    // A coarse scan, every 2nd row and 3rd column, that keeps 20 pixels off the top, left and
    // right edges of the plot. DragFrom moves 6 pixels to the right, so the move stays inside the
    // plot too.
    for (int y = plot.top + 20; y < plot.bottom - 2; y += 2)
      for (int x = plot.left + 20; x < plot.right - 20; x += 3) {
        int line = -1;
        QNChartTitleItem title;
        // Title items are ruled out first because a press on one drags the symbol, not the chart.
        if (AreaOf(chart, area)->HitTestTitleItems(x, y, title)) continue;
        if (wnd->m_objProp.GetChartWithPoint(x, y, line) == want) return {x, y};
      }
    // The failure is not fatal: the test is marked as failed and goes on with the centre point.
    ADD_FAILURE() << "no point on the chart";
    return plot.CenterPoint();
  }

  // A point on the title item of a chart of the pane.
  CPoint PointOnTitle(CQuorvChartCtrl* chart, int area, int chartIndex) {
    chart->UpdateWindow();
    chart->GetWidget()->grab();
    const CRect whole = AreaOf(chart, area)->m_rcArea;
    // Covers the pane's whole rectangle pixel by pixel, not just the plot, and accepts only the
    // title item that belongs to `chartIndex`.
    for (int y = whole.top; y < whole.bottom; ++y)
      for (int x = whole.left; x < whole.right; ++x) {
        QNChartTitleItem title;
        if (AreaOf(chart, area)->HitTestTitleItems(x, y, title) && title.m_nChartIndex == chartIndex) return {x, y};
      }
    ADD_FAILURE() << "no title item";
    return whole.CenterPoint();
  }

  // A point on the axis strip of a pane (inside it, outside its plot).
  static CPoint Strip(CQNChartArea* area) {
    // Halfway between the plot's right edge and the pane's: with a plot ending at 740 and a pane
    // ending at 800, x is 770. It relies on the axis being on the right.
    const CRect& plot = area->m_rcPlot;
    return CPoint((plot.right + area->m_rcArea.right) / 2, plot.CenterPoint().y);
  }

  // The user presses at `from` on `chart`, moves a little (the drag
  // starts) and `mouse` moves the running drag; the effect of the drag.
  void DragFrom(CQuorvChartCtrl* chart, CPoint from, const std::function<void()>& mouse) {
    QWidget* widget = chart->GetWidget();
    int started = 0;
    // 0xFF is none of the effects the tests expect, so DROPEFFECT_NONE afterwards means a refusal
    // and 0xFF means that the target was never asked.
    over_ = lastDrop_ = 0xFF;
    // The hook stands in for the modal drag loop: `mouse` runs inside the sendEvent call below, so
    // moves, drop, notices and dialogs are all over when that call returns.
    platform::mfc::SetDragHook([&] {
      ++started;
      mouse();
    });
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    const QPointF next(from.x + 6, from.y);
    // Built by hand so that it carries the left button as held (buttons) while no button changes
    // (button), which is what a real move during a press looks like.
    QMouseEvent move(QEvent::MouseMove, next, widget->mapToGlobal(next), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(from.x + 6, from.y));
    // The hook refers to `started` and `mouse` of this call and must not outlive it.
    platform::mfc::SetDragHook(nullptr);
    // This holds for refused drags as well: with option 400 off or a host-locked chart the drag
    // still starts, and the refusal shows in over_.
    EXPECT_EQ(started, 1) << "the drag did not start";
  }

  // Moves over `to` in `target` and drops there; the effects are kept.
  std::function<void()> DropOn(CQuorvChartCtrl* target, CPoint to) {
    // `to` is fixed when DropOn is called, before the drag starts, so the point does not follow a
    // layout that changes during the drag. over_ and lastDrop_ can differ: a pane over its own
    // strip gives MOVE, but its drop gives NONE.
    return [this, target, to] {
      over_ = platform::mfc::DragMoveTo(target->GetSafeHwnd(), to);
      lastDrop_ = platform::mfc::DragDropHere();
    };
  }

  // Answers the scale dialog with a placement (and a list row for 4).
  void AnswerScaleDialog(int placement, int row = -1, INT_PTR answer = IDOK) {
    // The arguments are copied, since the hook outlives this call and answers each later dialog
    // until it is replaced or TearDown clears it. The cast below is unchecked, so the scale dialog
    // must be the only modal loop that opens meanwhile.
    platform::mfc::SetModalHook([=, this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      ++dialogs_;
      auto* dlg = static_cast<CQNScaleOptionDlg*>(loop.window);
      CString caption;
      dlg->GetWindowText(caption);
      dialogCaption_ = caption.str();
      // Caption and label count are taken before the cancel branch, so they are known for
      // cancelled dialogs too.
      dialogLabels_ = dlg->m_aLabels.size();
      if (answer != IDOK) return answer;
      if (row >= 0) {
        // With charts listed to overlay: the dialog shows them whole.
        Keep(dlg->GetWidget()->grab().toImage(), "scale_option_dialog.png");
        for (const std::string& fault : qntest::LayoutFaults(*dlg)) ADD_FAILURE() << fault;
      }
      // The index is the placement, and the tests find the same number in m_nYScaleType
      // afterwards: placement 4 checks radio 561 and gives scale type 4.
      constexpr int radios[5] = {548, 551, 553, 554, 561};
      dlg->CheckRadioButton(548, 561, radios[placement]);
      if (row >= 0) static_cast<CListBox*>(dlg->GetDlgItem(711))->SetCurSel(row);
      // The radio button and the list row have to be set by now, as OnOK is what takes the choice
      // over.
      dlg->OnOK();
      return IDOK;
    });
  }

  // The host of `other` makes the indicator and completes the drop.
  void CompleteDropsIn(OtherChart& other) {
    // Runs inside the drop, while the target waits for its host. added_ becomes 1 for an added
    // indicator and -1 for a cancelled dialog; it keeps its earlier value if the notice never
    // comes. `other` is held by reference and has to outlive the handler.
    other.host->onNotice = [&other, this](UINT message, WPARAM, LPARAM) {
      if (message == QNCHT_CREATEandADDDRAGINDICATOR)
        added_ = other.chart->AddDraggedIndicator(other.chart->GetIndiManager()->NewIndicator());
    };
  }

  void CatchBoxes() {
    // Texts pile up in boxes_ over several drags, so a test that expects an exact list clears it
    // between cases.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }

  std::unique_ptr<OtherChart> other_;
  // DragFrom resets these two for each drag. The counters below are not reset: dialogs_ runs on
  // through the test and added_ holds the latest answer.
  DROPEFFECT over_ = 0xFF, lastDrop_ = 0xFF;
  int dialogs_ = 0, added_ = 0;
  size_t dialogLabels_ = 0;
  std::string dialogCaption_;
  std::vector<std::string> boxes_;
};

TEST_F(Drags, AnIndicatorDraggedToAnotherWindowIsAddedThere) {
  MakeChart(120, 800, 500, true);
  WithHost();
  MakeOther("7203");
  CompleteDropsIn(*other_);
  // Both switches are needed, 400 on the source and 401 on the target; the next test turns off one
  // at a time.
  chart_->SetChartOption(400, 1);
  other_->chart->SetChartOption(401, 1);
  CQNChart* rsi = AreaOf(chart_, 1)->m_aptrChart.front();
  AnswerScaleDialog(0);
  const int oscillatorPane = 1;
  const CPoint to = AreaOf(other_->chart, oscillatorPane)->m_rcPlot.CenterPoint();
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(other_->chart, to));
  EXPECT_EQ(over_, DROPEFFECT_COPY);
  EXPECT_EQ(lastDrop_, DROPEFFECT_COPY);
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(dialogLabels_, 1u);  // the pane's CCI
  EXPECT_NE(dialogCaption_.find(" - RSI"), std::string::npos);
  EXPECT_EQ(added_, 1);
  CQNChartArea* pane = AreaOf(other_->chart, oscillatorPane);
  ASSERT_EQ(pane->GetChartCount(), 2);
  QN2::Indicator* copy = pane->m_aptrChart.back()->m_pIndicator;
  EXPECT_EQ(copy->GetTitle(), "RSI");
  EXPECT_EQ(copy->GetOhlcId(), 0);  // the same symbol and period: the series there
  // The target draws an indicator made by its own manager, not the source's object.
  EXPECT_NE(copy, rsi->m_pIndicator);
  EXPECT_EQ(pane->m_aptrChart.back()->m_nYScaleType, 0);
  EXPECT_EQ(AreaOf(chart_, 1)->m_aptrChart.front(), rsi);  // the source keeps its chart
  // The same indicator again: already drawn there.
  CatchBoxes();
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(other_->chart, to));
  EXPECT_EQ(boxes_, std::vector<std::string>{LoadResString(61182)});
  EXPECT_EQ(pane->GetChartCount(), 2);
  Keep(other_->Wnd()->GetWidget()->grab().toImage(), "drag_indicator_added.png");
}

// The two options refuse while the mouse is still moving: effect NONE and no box. The tick target
// accepts the move with COPY and refuses only after the drop, with a message box.
TEST_F(Drags, OptionsAndPeriodsThatRefuseAnIndicator) {
  struct Case {
    const char* name;
    int option400, option401;
    QN2::PeriodType targetPeriod;
    DROPEFFECT over;
    std::vector<std::string> boxes;
  } cases[] = {
      {"source option 400 off", 0, 1, QN2::Day, DROPEFFECT_NONE, {}},
      {"target option 401 off", 1, 0, QN2::Day, DROPEFFECT_NONE, {}},
      {"tick chart target", 1, 1, QN2::Tick, DROPEFFECT_COPY, {LoadResString(61180)}},
  };
  MakeChart(120, 800, 500, true);
  WithHost();
  CQNChart* rsi = AreaOf(chart_, 1)->m_aptrChart.front();
  for (const Case& c : cases) {
    // Each case gets a fresh target, so nothing carries over from the case before.
    MakeOther("6758", c.targetPeriod);
    CompleteDropsIn(*other_);
    boxes_.clear();
    added_ = 0;
    CatchBoxes();
    chart_->SetChartOption(400, c.option400);
    other_->chart->SetChartOption(401, c.option401);
    const int panes = other_->chart->GetAreaCount();
    DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(other_->chart, AreaOf(other_->chart, 0)->m_rcPlot.CenterPoint()));
    EXPECT_EQ(over_, c.over) << c.name;
    EXPECT_EQ(boxes_, c.boxes) << c.name;
    EXPECT_EQ(added_, 0) << c.name;
    EXPECT_EQ(other_->chart->GetAreaCount(), panes) << c.name;
    EXPECT_EQ(other_->chart->GetAreaChartCount(0), 1) << c.name;
  }
}

TEST_F(Drags, APriceChartOfANewSymbolBringsItsSeries) {
  MakeChart(120, 800, 500, true);
  WithHost();
  MakeOther("6758", QN2::Day, false);
  CompleteDropsIn(*other_);
  chart_->SetChartOption(400, 1);
  other_->chart->SetChartOption(401, 1);
  CQNChart* price = Wnd()->m_objProp.GetMainChart();
  // Found while the series still has its ordinary style; the style changes only once the drag is
  // running.
  const CPoint from = PointOnChart(chart_, 0, price);
  // An empty pane takes it without asking.
  other_->chart->InsertArea(1);
  const CPoint to = AreaOf(other_->chart, 1)->m_rcPlot.CenterPoint();
  DragFrom(chart_, from, [&] {
    // Style 12 is in force when the drop reads the source, and the check further down expects 0 in
    // the target: the derived style is not carried over.
    Wnd()->m_objProp.GetOhlcProp(0)->m_nOHLCChartType = 12;  // the dragged series shows a derived style
    DropOn(other_->chart, to)();
  });
  Wnd()->m_objProp.GetOhlcProp(0)->m_nOHLCChartType = 0;
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(added_, 1);
  CQNChartArea* pane = AreaOf(other_->chart, 1);
  ASSERT_EQ(pane->GetChartCount(), 1);
  const int id = pane->m_aptrChart.front()->m_pIndicator->GetOhlcId();
  // Id 0 belongs to the target's own 6758 series, so the series that came along must have another
  // id.
  EXPECT_GT(id, 0);
  EXPECT_EQ(pane->m_aptrChart.front()->m_nYScaleType, 2);
  ASSERT_NE(other_->chart->GetOHLCData(id), nullptr);
  EXPECT_EQ(other_->chart->GetOHLCData(id)->GetSymbolCode(), "7203");
  EXPECT_EQ(other_->Wnd()->m_objProp.GetOhlcProp(id)->m_nOHLCChartType, 0);
  EXPECT_NE(std::find(other_->host->seen.begin(), other_->host->seen.end(),
                      "QNCHT_OHLCDATA_NEWAPPENDED " + std::to_string(id)),
            other_->host->seen.end());
  // The RSI of that symbol onto the price pane: the series is there already.
  other_->host->seen.clear();
  added_ = 0;
  AnswerScaleDialog(0);
  CQNChart* rsi = AreaOf(chart_, 1)->m_aptrChart.front();
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(other_->chart, AreaOf(other_->chart, 0)->m_rcPlot.CenterPoint()));
  EXPECT_EQ(added_, 1);
  const auto& charts = AreaOf(other_->chart, 0)->m_aptrChart;
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts.back()->m_pIndicator->GetTitle(), "RSI");
  EXPECT_EQ(charts.back()->m_pIndicator->GetOhlcId(), id);
  // rfind with position 0 matches only at the start of the string, so this checks that no notice
  // begins with that name.
  for (const std::string& seen : other_->host->seen) EXPECT_EQ(seen.rfind("QNCHT_OHLCDATA_NEWAPPENDED", 0), std::string::npos) << seen;
  // The price chart once more: it is drawn there already.
  CatchBoxes();
  added_ = 0;
  // The price chart sits in pane 1 and is dropped on pane 0, and is still refused: the check for
  // an indicator already drawn looks beyond the pane under the mouse.
  DragFrom(chart_, from, DropOn(other_->chart, AreaOf(other_->chart, 0)->m_rcPlot.CenterPoint()));
  EXPECT_EQ(boxes_, std::vector<std::string>{LoadResString(61182)});
  EXPECT_EQ(added_, 0);
}

TEST_F(Drags, ACancelledScaleDialogAddsNothingAndDeletesTheMadeIndicator) {
  MakeChart(120, 800, 500, true);
  WithHost();
  MakeOther("6758");
  CompleteDropsIn(*other_);
  chart_->SetChartOption(400, 1);
  other_->chart->SetChartOption(401, 1);
  AnswerScaleDialog(0, -1, IDCANCEL);
  // The host makes its indicator before the dialog opens, so an equal count at the end shows that
  // the cancelled one was removed from the manager again.
  const size_t indicators = other_->chart->GetIndiManager()->GetIndicatorList().size();
  CQNChart* rsi = AreaOf(chart_, 1)->m_aptrChart.front();
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(other_->chart, AreaOf(other_->chart, 1)->m_rcPlot.CenterPoint()));
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(added_, -1);
  EXPECT_EQ(other_->chart->GetAreaChartCount(1), 1);
  EXPECT_EQ(other_->chart->GetIndiManager()->GetIndicatorList().size(), indicators);
}

TEST_F(Drags, ASymbolGoesToTheHostOfAnotherWindowOnly) {
  MakeChart(120, 800, 500, true);
  WithHost();
  MakeOther("6758");
  const CPoint title = PointOnTitle(chart_, 0, 0);  // the price chart's title item
  std::string dropped;
  // 99 is neither of the expected values 0 and -1, so a notice that never arrives fails the
  // comparison.
  LPARAM series = 99;
  other_->host->onNotice = [&](UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam points to text that is copied into `dropped` during the notice. The comma puts both
    // assignments under the `if`.
    if (message == WM_QNCHT_DropedSymbols) dropped = reinterpret_cast<const char*>(wParam), series = lParam;
  };
  struct Case {
    const char* name;
    CPoint to;
    LPARAM series;
  } cases[] = {{"on the price pane's plot", AreaOf(other_->chart, 0)->m_rcPlot.CenterPoint(), 0},
               {"on the oscillator pane", AreaOf(other_->chart, 1)->m_rcPlot.CenterPoint(), -1},
               {"on an axis strip", Strip(AreaOf(other_->chart, 0)), -1}};
  for (const Case& c : cases) {
    dropped.clear();
    series = 99;
    DragFrom(chart_, title, DropOn(other_->chart, c.to));
    EXPECT_EQ(over_, DROPEFFECT_COPY) << c.name;
    // The code comes with a closing bar, even for a single symbol.
    EXPECT_EQ(dropped, "7203|") << c.name;
    EXPECT_EQ(series, c.series) << c.name;
  }
  // Over its own window a symbol is no drop and tells nobody.
  host_->seen.clear();
  DragFrom(chart_, title, DropOn(chart_, AreaOf(chart_, 0)->m_rcPlot.CenterPoint()));
  EXPECT_EQ(over_, DROPEFFECT_NONE);
  EXPECT_TRUE(host_->seen.empty());
}

// Panes P (price), A, B, C, each with one chart, and moves to other panes'
// axis strips.
TEST_F(Drags, APaneAloneMovesBeforeThePaneItIsDroppedOn) {
  // `order` lists the old pane numbers in their new sequence. Pane 0 dropped on pane 2 is taken
  // out and put back before it: 1, 0, 2, 3. The last pane is the exception: pane 0 dropped on pane
  // 3 lands behind it, giving 1, 2, 3, 0, since otherwise no pane could reach the end.
  struct Case {
    const char* name;
    int from, onto;
    std::vector<int> order;
    DROPEFFECT dropped;
  } cases[] = {
      {"last onto the first", 3, 0, {3, 0, 1, 2}, DROPEFFECT_MOVE},
      {"first onto the last", 0, 3, {1, 2, 3, 0}, DROPEFFECT_MOVE},
      {"first onto the third", 0, 2, {1, 0, 2, 3}, DROPEFFECT_MOVE},
      {"onto its own strip", 2, 2, {0, 1, 2, 3}, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeChart(120, 800, 640, false);
    WithHost();
    for (const char* title : {"A", "B", "C"}) chart_->AddIndicator(Indicator(title, 0, {Wave()}), -1, -1, "", FALSE);
    chart_->Redraw(1);
    chart_->UpdateWindow();
    ASSERT_EQ(chart_->GetAreaCount(), 4);
    // A copy of the pointers, so that panes can be recognised by identity after the move. A pane
    // object created by the drop would not be found and would count as 4.
    std::vector<CQNChartArea*> before = Wnd()->m_objProp.m_aptrArea;
    CQNChart* moved = before[static_cast<size_t>(c.from)]->m_aptrChart.front();
    DragFrom(chart_, PointOnChart(chart_, c.from, moved), DropOn(chart_, Strip(before[static_cast<size_t>(c.onto)])));
    EXPECT_EQ(over_, DROPEFFECT_MOVE);
    EXPECT_EQ(lastDrop_, c.dropped);
    std::vector<int> order;
    for (CQNChartArea* a : Wnd()->m_objProp.m_aptrArea)
      order.push_back(static_cast<int>(std::find(before.begin(), before.end(), a) - before.begin()));
    EXPECT_EQ(order, c.order);
    if (c.from == 3 && c.onto == 0) Keep(Picture(), "drag_pane_moved.png");
    // Each case starts from a new window. Ending on SetUp leaves the fixture as the framework
    // expects it for its own final TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Drags, AChartSharingItsPaneGetsANewPaneOrJoinsAnother) {
  MakeChart(120, 800, 560, true);  // price + MA in pane 0, RSI in pane 1
  WithHost();
  CQNChart* ma = AreaOf(chart_, 0)->m_aptrChart.back();
  ASSERT_EQ(ma->m_pIndicator->GetTitle(), "MA");
  // On its own pane's strip: a new pane at that place, the MA alone in it.
  DragFrom(chart_, PointOnChart(chart_, 0, ma), DropOn(chart_, Strip(AreaOf(chart_, 0))));
  ASSERT_EQ(chart_->GetAreaCount(), 3);
  EXPECT_EQ(AreaOf(chart_, 0)->GetChartCount(), 1);
  EXPECT_EQ(AreaOf(chart_, 0)->m_aptrChart.front(), ma);
  // Alone in its pane the chart gets scale type 2, like the price chart dropped on an empty pane
  // in the test above.
  EXPECT_EQ(ma->m_nYScaleType, 2);
  EXPECT_EQ(AreaOf(chart_, 1)->m_aptrChart.front(), Wnd()->m_objProp.GetMainChart());
  // Onto the plot of the RSI's pane: the scale dialog; overlay on the RSI.
  AnswerScaleDialog(4, 0);
  chart_->UpdateWindow();
  DragFrom(chart_, PointOnChart(chart_, 0, ma), DropOn(chart_, AreaOf(chart_, 2)->m_rcPlot.CenterPoint()));
  EXPECT_EQ(dialogs_, 1);
  ASSERT_EQ(chart_->GetAreaCount(), 2);  // the emptied pane went
  // The RSI's pane was number 2 and moved up to 1 when the MA's old pane 0 was removed.
  CQNChartArea* rsiPane = AreaOf(chart_, 1);
  ASSERT_EQ(rsiPane->GetChartCount(), 2);
  EXPECT_EQ(rsiPane->m_aptrChart.back(), ma);
  EXPECT_EQ(ma->m_nYScaleType, 4);
  EXPECT_EQ(ma->m_pchartScaleBase, rsiPane->m_aptrChart.front());
  // Cancelled: nothing moves.
  AnswerScaleDialog(0, -1, IDCANCEL);
  CQNChart* rsi = rsiPane->m_aptrChart.front();
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(chart_, AreaOf(chart_, 0)->m_rcPlot.CenterPoint()));
  // A running total: one dialog for the overlay and one for this cancelled move.
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(rsi->m_pobjChartArea, rsiPane);
  // A chart whose scale family is fixed by the host cannot be moved.
  rsi->m_bHostLock = TRUE;
  DragFrom(chart_, PointOnChart(chart_, 1, rsi), DropOn(chart_, Strip(AreaOf(chart_, 0))));
  EXPECT_EQ(over_, DROPEFFECT_NONE);
  EXPECT_EQ(chart_->GetAreaCount(), 2);
}

TEST_F(Drags, AChartDraggedAcrossBarsOfItsWindowScrollsTheView) {
  MakeChart(200, 800, 500, true);
  WithHost();
  chart_->SetZoomRate(4.0);
  chart_->Redraw(0);
  chart_->UpdateWindow();
  CQNChart* rsi = AreaOf(chart_, 1)->m_aptrChart.front();
  const int first = Wnd()->m_objProp.m_nStartXIndex;
  // Leaves room to scroll back by about 10 bars without reaching the first bar.
  ASSERT_GT(first, 20);
  const CPoint from = PointOnChart(chart_, 1, rsi);
  const double bar = Wnd()->m_objProp.m_dOneBarWidth;
  int startBar = -1, shifted = -1;
  // The drag only moves and never drops, so the scrolling seen here comes from the move alone.
  DragFrom(chart_, from, [&] {
    startBar = Wnd()->m_nDragChartIndex;
    // Ten bar widths to the right bring earlier bars into view, so the start index falls by about
    // 10, say from 150 to 140. The pixel distance is cut to an integer and the press may lie
    // anywhere within a bar, hence the range of 8 to 12 below.
    const CPoint right(from.x + static_cast<int>(bar * 10), from.y);
    over_ = platform::mfc::DragMoveTo(chart_->GetSafeHwnd(), right);
    shifted = Wnd()->m_objProp.m_nStartXIndex;
  });
  EXPECT_GE(startBar, 0);
  EXPECT_EQ(over_, DROPEFFECT_MOVE);
  EXPECT_LT(shifted, first);
  EXPECT_GE(first - shifted, 8);
  EXPECT_LE(first - shifted, 12);
  EXPECT_EQ(Wnd()->m_nDragChartIndex, startBar);  // no drop: kept until the next one
}

}  // namespace
}  // namespace hosttest
