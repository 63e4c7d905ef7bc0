// The graph read-out driven by mouse events posted to the chart control:
// the lines of each graph, the trade found on the scatters, the box's side
// and the cross-hair on the canvas.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GraphFixture.h"
#include "ReportGraphs.h"
#include "platform/mfc/app.h"

namespace {

using namespace platform::activex;
using rpttest::Text;
using rpttest::Trade;

// Drives the read-out through real mouse events on the chart's own widget, so a press goes through
// the control before it reaches graphs_. The order is Build, then Draw, then the mouse helpers:
// Draw selects the current chart that Chart, View and At dereference, and its render comes before
// any pixel is computed.
class ReportReadoutTest : public rpttest::GraphFixture {
 protected:
  // Four closed trades: a winner, a loser and two winners.
  void Build(std::vector<QN2::TradeLog> trades = {}) {
    // An empty list selects the default trades, so this helper cannot build a report with no
    // trades at all; the empty-graph test passes a single trade without an exit date instead.
    if (trades.empty()) {
      trades = {Trade(0, 100, 100, "20240104", 0, 130, "20240112", 0, 3000, 1),
                Trade(0, 100, 100, "20240116", 0, 85, "20240201", 0, -1500, 3),
                Trade(0, 50, 100, "20240205", 0, 200, "20240305", 0, 5000, 5),
                Trade(0, 10, 100, "20240306", 0, 120, "20240315", 0, 200, 7)};
    }
    GraphFixture::Build(trades, 10000000, {{"20240108", 130}, {"20240125", 60}, {"20240220", 160}});
  }
  // Valid only once a graph is drawn, since the pointer is dereferenced unchecked. It hides the
  // fixture's Chart(id), which must therefore be called with its class name.
  CTChart& Chart() { return *graphs_->GetCurrentChart(); }
  void Draw(const char* key, int period = -1) {
    name_ = Text(key).c_str();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(graphs_->DrawGraph(name_, period));
    Chart().Control()->Render(640, 440);
  }
  QWidget* View() { return Chart().Control()->View(); }
  // The pixel of a bottom-axis value at the plot's middle height.
  QPoint At(double x) {
    const int top = Chart().GetAxis().GetTop().GetPosition(), bottom = Chart().GetAxis().GetBottom().GetPosition();
    // Goes through the first series, so the pixel follows whatever scale the axis has at the time
    // of the call.
    return QPoint(Chart().GetSeries(0).CalcXPosValue(x), (top + bottom) / 2);
  }
  void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mousePress(View(), b, Qt::NoModifier, p); }
  // Built by hand so that the event reports the left button as held. sendEvent delivers it before
  // returning, so the result can be checked on the next line.
  void Move(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, View()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View(), &move);
  }
  void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseRelease(View(), b, Qt::NoModifier, p); }
  // Copies the lines into standard strings so that whole read-outs can be compared and printed by
  // the test macros.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const CString& l : graphs_->GetReadoutLines()) lines.push_back(l.GetString());
    return lines;
  }
  // The number is padded to ten characters, so 3 becomes five spaces and "3.000". The comparison
  // is exact, so the padding has to match the read-out's.
  static std::string Value(const char* key, double v) {
    char text[128];
    std::snprintf(text, sizeof text, "%s : %10.3f", Text(key).c_str(), v);
    return text;
  }
  static std::string Number(const char* key, int v) { return Text(key) + " : " + std::to_string(v); }
  static std::string Label(const char* key, const std::string& l) { return Text(key) + " : " + l; }
};

TEST_F(ReportReadoutTest, TheProfitGraphReadsTheTradeUnderTheCursor) {
  Build();
  Draw("MSRD_REPORTMSG_1101");
  // Points sit at whole numbers from 1, and the nearest one is read: 3.4 goes to point 3, which is
  // index 2, while 3.6 goes to point 4, index 3.
  struct Case {
    double at;
    int trade;
  } cases[] = {{3.4, 2}, {3.6, 3}, {1.1, 0}, {4.2, 3}};
  for (const Case& c : cases) {
    Press(At(c.at));
    const int n = c.trade + 1;
    // Money is shown in thousands, so a profit of 5000 reads as 5.000. The date is the trade's
    // exit with a two-digit year: 20240305 becomes 24/03/05.
    const std::vector<std::string> expected = {Number("MSRD_REPORTMSG_0363", n),
                                               Value("MSRD_REPORTMSG_1232", T(c.trade).netProfit / 1000),
                                               Label("MSRD_REPORTMSG_0326", c.trade == 2 ? "24/03/05"
                                                                            : c.trade == 3 ? "24/03/15"
                                                                                           : "24/01/12")};
    EXPECT_EQ(Lines(), expected) << c.at;
    EXPECT_TRUE(graphs_->IsTracking());
    Release(At(c.at));
    EXPECT_TRUE(Lines().empty());
    // -1 is the cursor position while no read-out is active.
    EXPECT_EQ(graphs_->GetCursorX(), -1);
  }
}

TEST_F(ReportReadoutTest, WinsAndLossesKeepTheirLinesOverTheOtherKind) {
  Build();
  struct Case {
    const char* key;
    double first, other;  // a point of the graph's kind, then one of the other kind
    // Counted from 1, as the read-out shows it. On the first graph the press at 1.2 reads trade 1,
    // and the move to 2.2 lands on the losing trade 2, so the lines must still say 1.
    int keptN;
  } cases[] = {{"MSRD_REPORTMSG_1102", 1.2, 2.2, 1}, {"MSRD_REPORTMSG_1103", 2.2, 3.2, 2}};
  for (const Case& c : cases) {
    Draw(c.key);
    Press(At(c.first));
    // Stops the test before Lines()[0] would index an empty vector.
    ASSERT_FALSE(Lines().empty()) << c.key;
    EXPECT_EQ(Lines()[0], Number("MSRD_REPORTMSG_0363", c.keptN)) << c.key;
    Move(At(c.other));
    ASSERT_FALSE(Lines().empty()) << c.key;
    EXPECT_EQ(Lines()[0], Number("MSRD_REPORTMSG_0363", c.keptN)) << "kept over the other kind: " << c.key;
    EXPECT_EQ(graphs_->GetCursorX(), At(c.other).x()) << "the cross-hair follows";
    Release(At(c.other));
  }
}

TEST_F(ReportReadoutTest, OtherButtonsDoNothingAndDoNotEndTheReadout) {
  Build();
  Draw("MSRD_REPORTMSG_1101");
  Press(At(2.0), Qt::RightButton);
  EXPECT_FALSE(graphs_->IsTracking());
  EXPECT_TRUE(Lines().empty());
  Press(At(2.0));
  Release(At(2.0), Qt::RightButton);
  EXPECT_TRUE(graphs_->IsTracking()) << "a right release leaves the left read-out";
  EXPECT_FALSE(Lines().empty());
  Release(At(2.0));
  EXPECT_FALSE(graphs_->IsTracking());
  // Moves without a press change nothing.
  Move(At(3.0));
  // Move reports a held left button even here, so this shows that tracking depends on an earlier
  // press and not on the button state in the event.
  EXPECT_EQ(graphs_->GetCursorX(), -1);
}

// Every chart but the hidden candle chart zooms with the right button: a
// right drag zooms the axes to its rectangle without starting a read-out,
// the left-button read-out then reads the zoomed scale, dragging back and
// drawing the graph again show all of it.
TEST_F(ReportReadoutTest, TheRightButtonZoomsAndTheReadoutReadsTheZoomedScale) {
  Build();
  for (UINT id : CReportGraphs::kChartIds)
    EXPECT_EQ(GraphFixture::Chart(id).Control()->GetZoomButton(), id == 3078 ? 0 : LONG{kChartRightButton}) << id;
  Draw("MSRD_REPORTMSG_1101");
  ChartControl& control = *Chart().Control();
  const int top = Chart().GetAxis().GetTop().GetPosition(), bottom = Chart().GetAxis().GetBottom().GetPosition();
  // The corners lie five pixels inside the plot, from upper left to lower right. The direction
  // matters, because the opposite drag undoes the zoom.
  const QPoint from(At(1.5).x(), top + 5), to(At(3.5).x(), bottom - 5);
  Press(from, Qt::RightButton);
  // The Move helper is not used here because it would report the left button during a right drag.
  QTest::mouseMove(View(), (from + to) / 2);
  Release(to, Qt::RightButton);
  ASSERT_TRUE(control.IsZoomed());
  EXPECT_FALSE(graphs_->IsTracking()) << "the right button reads nothing";
  EXPECT_TRUE(Lines().empty());
  const ChartMapping zoomed = control.Mapping();
  // The tolerance covers the rounding of the drag's corners to whole pixels.
  EXPECT_NEAR(zoomed.xLo, 1.5, 0.05);
  EXPECT_NEAR(zoomed.xHi, 3.5, 0.05);
  // The pixel of 2.2 on the zoomed scale: trade 2.
  const QPoint point(zoomed.left + static_cast<int>(std::lround((2.2 - 1.5) / 2.0 * (zoomed.right - zoomed.left))),
                     (top + bottom) / 2);
  // 2.2 lies (2.2 - 1.5) / 2.0 = 0.35 of the way across the zoomed plot, and its nearest point is
  // 2.
  Press(point);
  ASSERT_FALSE(Lines().empty());
  EXPECT_EQ(Lines()[0], Number("MSRD_REPORTMSG_0363", 2));
  Release(point);
  // Dragged back toward the upper left: all of it again.
  Press(to, Qt::RightButton);
  Release(from, Qt::RightButton);
  EXPECT_FALSE(control.IsZoomed());
  // Zooms once more so that the following Draw has a zoom to clear.
  Press(from, Qt::RightButton);
  Release(to, Qt::RightButton);
  ASSERT_TRUE(control.IsZoomed());
  Draw("MSRD_REPORTMSG_1101");
  EXPECT_FALSE(control.IsZoomed()) << "a graph drawn afresh shows all its points";
}

TEST_F(ReportReadoutTest, TheCrossHairAndTheBoxDrawOnTheCanvasAndFlipAtTheRight) {
  Build();
  Draw("MSRD_REPORTMSG_1101");
  const int right = Chart().GetAxis().GetRight().GetPosition();
  const QColor box(255, 242, 242);
  struct Case {
    QPoint at;
    // Whether the box is expected to the left of the cursor. At 100 pixels from the right edge it
    // no longer fits on the right and flips.
    bool left;
  } cases[] = {{At(1.5), false}, {QPoint(right - 100, At(1.5).y()), true}};
  for (const Case& c : cases) {
    Press(c.at);
    const QImage image = Chart().Control()->Render(640, 440);
    // Set the variable to a folder to keep the pictures for viewing; without it nothing is
    // written.
    if (const char* folder = std::getenv("REPORT_TEST_PICTURES"))
      image.save(QString(folder) + (c.left ? "/readout_left.png" : "/readout_right.png"));
    const int n = static_cast<int>(Lines().size());
    ASSERT_EQ(n, 3);
    // Inside the box, below its text lines.
    const QPoint inside = c.left ? c.at + QPoint(-100, 15 * n + 10) : c.at + QPoint(100, 15 * n + 10);
    const QPoint other = c.left ? c.at + QPoint(100, 15 * n + 10) : c.at + QPoint(-100, 15 * n + 10);
    EXPECT_EQ(QColor(image.pixel(inside)), box) << (c.left ? "left" : "right");
    EXPECT_NE(QColor(image.pixel(other)), box) << (c.left ? "left" : "right");
    // The cross-hair: black through the cursor, up and across.
    EXPECT_EQ(QColor(image.pixel(c.at.x(), Chart().GetAxis().GetTop().GetPosition() + 5)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(Chart().GetAxis().GetLeft().GetPosition() + 5, c.at.y())), QColor(0, 0, 0));
    Release(c.at);
    // The earlier image is a snapshot, so the control has to be rendered again to see the box
    // gone.
    const QImage after = Chart().Control()->Render(640, 440);
    EXPECT_NE(QColor(after.pixel(inside)), box) << "gone after the release";
  }
  // Outside the plot nothing is drawn.
  Press(QPoint(5, 5));
  const QImage outside = Chart().Control()->Render(640, 440);
  // A cross-hair at x = 5 would make this pixel black.
  EXPECT_NE(QColor(outside.pixel(5, Chart().GetAxis().GetTop().GetPosition() + 5)), QColor(0, 0, 0));
  Release(QPoint(5, 5));
}

TEST_F(ReportReadoutTest, ScattersReadTheNearestTrade) {
  Build();
  struct Case {
    const char* key;
    const char* xKey;
    bool drawdown;
  } cases[] = {{"MSRD_REPORTMSG_1108", "MSRD_REPORTMSG_0343", true}, {"MSRD_REPORTMSG_1109", "MSRD_REPORTMSG_0345", false}};
  for (const Case& c : cases) {
    Draw(c.key);
    const CTradeRecord& t = T(2);
    const double e = c.drawdown ? t.drawDown : t.runUp;
    // The scatter plots magnitudes in thousands, hence fabs on both axes, while the expected text
    // below keeps the signs.
    const QPoint p(Chart().GetSeries(0).CalcXPosValue(std::fabs(e) / 1000),
                   Chart().GetSeries(0).CalcYPosValue(std::fabs(t.netProfit) / 1000));
    // One pixel off the point, so the trade has to be found by nearness and not by an exact hit.
    Press(p + QPoint(1, 1));
    const std::vector<std::string> expected = {Number("MSRD_REPORTMSG_0363", 3), Value(c.xKey, e / 1000),
                                               Value("MSRD_REPORTMSG_0377", t.netProfit / 1000)};
    EXPECT_EQ(Lines(), expected) << c.key;
    Release(p);
  }
}

TEST_F(ReportReadoutTest, ZeroBarsShowNoBoxAndTheCumulativeGraphAddsItsLines) {
  Build();
  Draw("MSRD_REPORTMSG_1115");
  // Calendar month 12 (index 11) has no profit; January has.
  Press(At(11));
  EXPECT_TRUE(Lines().empty()) << "a zero bar";
  // Tracking goes on without a box, which lets the move to January bring the lines up with no new
  // press.
  EXPECT_TRUE(graphs_->IsTracking());
  Move(At(0));
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1], Label("MSRD_REPORTMSG_0326", Text("MSRD_REPORTMSG_0361")));
  Release(At(0));

  // Cumulative profit: with the average (period 2) five lines from the
  // second trade on, four at the first; without it four.
  Draw("MSRD_REPORTMSG_1122", 2);
  Press(At(0));
  // A two-trade average has no value at the first trade, so its line is left out.
  EXPECT_EQ(Lines().size(), 4u);
  Move(At(1));
  ASSERT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Lines()[0], Number("MSRD_REPORTMSG_0363", 2));
  EXPECT_EQ(Lines()[1], Value("MSRD_REPORTMSG_0378", T(1).equity / 1000));
  double price = 0;
  ASSERT_TRUE(model_->GetPriceAt(3, T(1).exitDate, price));
  EXPECT_EQ(Lines()[2], Value("MSRD_REPORTMSG_0401", price));
  // Dividing by 2000 takes the mean of two values and converts it to thousands: 3000 and 1500
  // would give 2.250.
  EXPECT_EQ(Lines()[3], Value("MSRD_REPORTMSG_0371", (T(0).cumNetProfit + T(1).cumNetProfit) / 2000));
  EXPECT_EQ(Lines()[4], Label("MSRD_REPORTMSG_0326", "24/02/01"));
  Release(At(1));
  Draw("MSRD_REPORTMSG_1122", -1);
  Press(At(1));
  EXPECT_EQ(Lines().size(), 4u);
  Release(At(1));
}

TEST_F(ReportReadoutTest, PeriodGraphsReadTheirPoints) {
  Build();
  Draw("MSRD_REPORTMSG_1126");
  Press(At(1));
  const auto& months = model_->GetSummaryList(kPeriodMonthly);
  ASSERT_GE(months.size(), 2u);
  // This graph accumulates, so its second point is the sum of the first two months.
  const double sum = (months[0]->net + months[1]->net) / 1000;
  // Takes year and month from the label's leading digits: 202402 becomes 24/02.
  const std::string label = std::string(months[1]->label).substr(2, 2) + "/" + std::string(months[1]->label).substr(4, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{Number("MSRD_REPORTMSG_0363", 2), Value("MSRD_REPORTMSG_0379", sum),
                                                Label("MSRD_REPORTMSG_0326", label)}));
  Release(At(1));
  Draw("MSRD_REPORTMSG_1123");
  Press(At(1));
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], Label("MSRD_REPORTMSG_0357", label));
  Release(At(1));
  Draw("MSRD_REPORTMSG_1112");
  Press(At(2));
  ASSERT_EQ(Lines().size(), 2u);
  // The expected value is read from the drawn series, already in the graph's unit, so it is not
  // divided by 1000.
  EXPECT_EQ(Lines()[0], Value("MSRD_REPORTMSG_0365", Chart().GetSeries(0).GetValueList().GetValue(2)));
  Release(At(2));
}

TEST_F(ReportReadoutTest, AnEmptyGraphAndNoCurrentChartAreHarmless) {
  Build({Trade(2, 10, 100, "20240301", 0, 0, nullptr, 0, 0, 1)});
  // Calls the handler directly, because without a current chart there is no widget to send an
  // event to.
  graphs_->OnChartMouseDown(kChartLeftButton, 0, 100, 100);  // no chart yet
  EXPECT_FALSE(graphs_->IsTracking());
  Draw("MSRD_REPORTMSG_1101");
  Press(At(0.5));
  Move(At(0.7));
  // Renders while the button is still down, so drawing is exercised during a read-out on a graph
  // without closed trades.
  const QImage image = Chart().Control()->Render(640, 440);
  EXPECT_FALSE(image.isNull());
  Release(At(0.7));
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
