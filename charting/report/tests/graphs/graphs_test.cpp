// The report's graphs on hand-made runs: each graph's series read back
// from the chart controls (x, y, labels, colours, skipped trades, zero
// lines), the shared steps (headers, captions, hidden empty series), the
// choice by name, and pictures checked at known pixels.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GraphFixture.h"
#include "ReportCompare.h"
#include "ReportException.h"
#include "ReportGraphs.h"
#include "platform/mfc/app.h"
#include "platform/print.h"

namespace {

using namespace platform::activex;
using rpttest::Text;
using rpttest::Trade;

// Packs red into the low byte and blue into the third, as a COLORREF expects: Rgb(255, 0, 0) is
// 0x0000FF.
constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// A copy of a chart point, so that points read from a control stay valid after a later draw
// changes its series.
struct Pt {
  double x, y;
  std::string label;
  COLORREF colour;
};

class ReportGraphTest : public rpttest::GraphFixture {
 protected:
  // A winner, an open short, a loser and a winner (closed ones in January,
  // February and March).
  void Build(double capital = 10000000, std::vector<QN2::TradeLog> trades = {}) {
    // An empty list selects the four default trades, so a run without closed trades cannot be
    // asked for by passing none; a test that needs one passes a single open trade.
    if (trades.empty()) {
      trades = {Trade(0, 100, 100, "20240104", 0, 130, "20240112", 0, 3000, 1),
                Trade(2, 10, 100, "20240301", 0, 0, nullptr, 0, 0, 3),
                Trade(0, 100, 100, "20240116", 0, 85, "20240201", 0, -1500, 5),
                Trade(0, 50, 100, "20240205", 0, 200, "20240305", 0, 5000, 7)};
    }
    // Prices are 100 except on these four days, which fall inside the closed trades. The first
    // sees 130 and 80 between January 4 and 12, the third 60 on January 25, the fourth 160 on
    // February 20.
    GraphFixture::Build(trades, capital, {{"20240108", 130}, {"20240110", 80}, {"20240125", 60}, {"20240220", 160}});
  }
  // Graphs are chosen by their displayed name, so the key is turned into its message text first.
  // The text is stored in name_, the same string whose address the graph object was given. The
  // default period of -1 means no moving average.
  BOOL Draw(const char* key, int period = -1) {
    name_ = Text(key).c_str();
    return graphs_->DrawGraph(name_, period);
  }
  // Precondition: the series number exists on that chart, since the pointer is used unchecked.
  static std::vector<Pt> Points(CTChart& chart, LONG series) {
    std::vector<Pt> pts;
    const ChartSeriesModel* s = chart.Control()->Series(series);
    for (const ChartPoint& p : s->points) pts.push_back({p.x, p.y, p.label, p.colour});
    return pts;
  }
  // The count is asserted before the loop so that no index runs past either list. A failed ASSERT
  // leaves this helper alone, and the calling test goes on to its next check.
  static void ExpectPoints(CTChart& chart, LONG series, const std::vector<Pt>& expected, const std::string& what) {
    const std::vector<Pt> got = Points(chart, series);
    ASSERT_EQ(got.size(), expected.size()) << what << " series " << series;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].x, expected[i].x) << what << " series " << series << " point " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << what << " series " << series << " point " << i;
      EXPECT_EQ(got[i].label, expected[i].label) << what << " series " << series << " point " << i;
      EXPECT_EQ(got[i].colour, expected[i].colour) << what << " series " << series << " point " << i;
    }
  }
  static std::string Caption(CTChartAxis axis) { return axis.GetTitle().GetCaption().GetString(); }
  // Renders at 640 by 440, the size the charts were created with. The file is written only when
  // REPORT_TEST_PICTURES names a folder; the result of saving is ignored, so a bad folder fails no
  // test.
  QImage Picture(UINT id, const char* name) {
    const QImage image = Chart(id).Control()->Render(640, 440);
    if (const char* folder = std::getenv("REPORT_TEST_PICTURES")) image.save(QString(folder) + "/" + name + ".png");
    return image;
  }
};

constexpr COLORREF kNone = kChartNoColour;

// Settles what the later tests assume: trade 1 is the open one and is not plotted, trades 0 and 3
// win and trade 2 loses. Hence the indexes 0, 2 and 3 used throughout.
TEST_F(ReportGraphTest, TheTradeListIsWhatTheGraphsWalk) {
  Build();
  ASSERT_EQ(model_->GetTrades().size(), 4u);
  EXPECT_TRUE(IsPlottedTrade(T(0)));
  EXPECT_FALSE(IsPlottedTrade(T(1))) << "the open trade";
  EXPECT_TRUE(IsPlottedTrade(T(2)));
  EXPECT_TRUE(IsPlottedTrade(T(3)));
  EXPECT_GT(T(0).netProfit, 0);
  EXPECT_LT(T(2).netProfit, 0);
}

// Each per-trade graph: chart, header, captions and every series' points.
TEST_F(ReportGraphTest, PerTradeGraphsPlotTheClosedTrades) {
  Build();
  // Money is plotted in thousands, so expected values are divided by 1000.
  const double p0 = T(0).netProfit / 1000, p2 = T(2).netProfit / 1000, p3 = T(3).netProfit / 1000;
  const COLORREF wins = Rgb(32, 199, 253), losses = Rgb(245, 77, 81), entry = Rgb(253, 171, 110),
                 exitColour = Rgb(171, 208, 93);
  // The outer vector's index is the series number on the chart. Losses are plotted as heights
  // above zero, hence -p2, while drawdowns keep their negative sign. Efficiencies are fractions in
  // the model and percentages on the chart.
  struct Case {
    const char* key;
    UINT chart;
    const char* header;
    const char* bottom;
    const char* left;
    std::vector<std::vector<Pt>> series;
  } cases[] = {
      // x counts every trade: the open trade keeps x 2.
      {"MSRD_REPORTMSG_1101", 3072, "MSRD_REPORTMSG_0325", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0327",
       {{{1, p0, "", kNone}, {4, p3, "", kNone}},
        {{3, p2, "", kNone}},
        {{0, 0, "", kNone}, {1, 0, "", kNone}, {3, 0, "", kNone}, {4, 0, "", kNone}}}},
      // Closed trades only from here on: x 1, 2, 3.
      {"MSRD_REPORTMSG_1102", 3076, "MSRD_REPORTMSG_0330", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0329",
       {{{1, p0, "", wins}, {3, p3, "", wins}}, {{0, 0, "", wins}, {3, 0, "", wins}}}},
      {"MSRD_REPORTMSG_1103", 3080, "MSRD_REPORTMSG_0332", "MSRD_REPORTMSG_0385", "MSRD_TITLE_YAXIS_TRADE_LOSS",
       {{{2, -p2, "", losses}}, {{0, 0, "", losses}, {3, 0, "", losses}}}},
      {"MSRD_REPORTMSG_1104", 3074, "MSRD_REPORTMSG_0335", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0334",
       {{{1, T(0).entryEfficiency * 100, "", entry},
         {2, T(2).entryEfficiency * 100, "", entry},
         {3, T(3).entryEfficiency * 100, "", entry}},
        {{0, 0, "", entry}}}},
      {"MSRD_REPORTMSG_1105", 3074, "MSRD_REPORTMSG_0338", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0337",
       {{{1, T(0).exitEfficiency * 100, "", exitColour},
         {2, T(2).exitEfficiency * 100, "", exitColour},
         {3, T(3).exitEfficiency * 100, "", exitColour}},
        {{0, 0, "", entry}}}},
      {"MSRD_REPORTMSG_1107", 3080, "MSRD_REPORTMSG_0433", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0343",
       {{{1, T(0).drawDown / 1000, "", Rgb(255, 0, 0)},
         {2, T(2).drawDown / 1000, "", Rgb(255, 0, 0)},
         {3, T(3).drawDown / 1000, "", Rgb(255, 0, 0)}},
        {{0, 0, "", kNone}, {3, 0, "", kNone}}}},
      {"MSRD_REPORTMSG_1110", 3076, "MSRD_TITLE_PAGE_RUNUP", "MSRD_REPORTMSG_0385", "MSRD_REPORTMSG_0345",
       {{{1, T(0).runUp / 1000, "", Rgb(0, 0, 255)},
         {2, T(2).runUp / 1000, "", Rgb(0, 0, 255)},
         {3, T(3).runUp / 1000, "", Rgb(0, 0, 255)}},
        {{0, 0, "", kNone}, {3, 0, "", kNone}}}},
  };
  // Several graphs share a chart: 1104 and 1105 both use 3074, for example. The exact point counts
  // therefore also show that a draw removes what the previous graph left in these series.
  for (const Case& c : cases) {
    ASSERT_TRUE(Draw(c.key)) << c.key;
    ASSERT_EQ(graphs_->GetCurrentChart(), &Chart(c.chart)) << c.key;
    CTChart& chart = Chart(c.chart);
    EXPECT_EQ(std::string(chart.GetHeader().GetText().GetItem(0).GetString()), Text(c.header)) << c.key;
    EXPECT_EQ(Caption(chart.GetAxis().GetBottom()), Text(c.bottom)) << c.key;
    EXPECT_EQ(Caption(chart.GetAxis().GetLeft()), Text(c.left)) << c.key;
    EXPECT_TRUE((chart.GetStyle() & WS_VISIBLE) != 0) << c.key;
    for (std::size_t s = 0; s < c.series.size(); ++s) ExpectPoints(chart, static_cast<LONG>(s), c.series[s], c.key);
  }
  // The efficiencies of the run lie in 0..1 and the excursions have their signs.
  for (int i : {0, 2, 3}) {
    EXPECT_GE(T(i).runUp, 0);
    EXPECT_LE(T(i).drawDown, 0);
  }
}

TEST_F(ReportGraphTest, TotalEfficiencySplitsAtZeroWithItsOwnColours) {
  Build();
  // The figures are edited after Build and before Draw, because drawing reads them from the model.
  // 0.25 becomes 25 at x 1, -0.5 becomes -50 at x 2 in the second series, and 0 stays in the first
  // at x 3.
  Edit(0).totalEfficiency = 0.25;
  Edit(2).totalEfficiency = -0.5;
  Edit(3).totalEfficiency = 0;  // exactly 0: series 0
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1106"));
  CTChart& chart = Chart(3072);
  EXPECT_EQ(std::string(chart.GetHeader().GetText().GetItem(0).GetString()),
            Text("MSRD_TITLE_PAGE_TOTAL_TRADE_EFFICIENCY"));
  EXPECT_EQ(std::string(chart.GetSeries(0).GetTitle().GetString()), Text("MSRD_REPORTMSG_0330"));
  EXPECT_EQ(std::string(chart.GetSeries(1).GetTitle().GetString()), Text("MSRD_REPORTMSG_0332"));
  ExpectPoints(chart, 0, {{1, 25, "", Rgb(0, 0, 255)}, {3, 0, "", Rgb(0, 0, 255)}}, "1106");
  ExpectPoints(chart, 1, {{2, -50, "", Rgb(255, 0, 0)}}, "1106");
  // The zero line has a point at x 0 and one at each closed trade, whichever series that trade
  // went to.
  ExpectPoints(chart, 2, {{0, 0, "", kNone}, {1, 0, "", kNone}, {2, 0, "", kNone}, {3, 0, "", kNone}}, "1106");
}

TEST_F(ReportGraphTest, AZeroProfitIsAWinnerAndEmptySeriesAreHidden) {
  Build();
  Edit(2).netProfit = 1e-9;  // zero within the tolerance
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1101"));
  CTChart& chart = Chart(3072);
  // With trade 2 now counted as a winner, all three closed trades land in series 0 and none is
  // left for the losers.
  EXPECT_EQ(Points(chart, 0).size(), 3u);
  EXPECT_EQ(chart.GetSeries(1).GetCount(), 0);
  EXPECT_FALSE(chart.GetSeries(1).GetActive()) << "the losers' series has no point";
  EXPECT_TRUE(chart.GetSeries(0).GetActive());
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1103"));
  EXPECT_EQ(Chart(3080).GetSeries(0).GetCount(), 0) << "no loss to show";
  EXPECT_FALSE(Chart(3080).GetSeries(0).GetActive());
  EXPECT_TRUE(Chart(3080).GetSeries(1).GetActive()) << "the zero line stays";
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1108"));
  EXPECT_EQ(Chart(3072).GetSeries(0).GetCount(), 3) << "scatter: the zero trade with the winners";
  // Drawing again shows the series again before hiding the empty ones.
  Edit(2).netProfit = -1500;
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1101"));
  EXPECT_TRUE(chart.GetSeries(1).GetActive());
}

TEST_F(ReportGraphTest, ScattersPlotExcursionAgainstProfitAndFindTheNearestTrade) {
  Build();
  const COLORREF c = Rgb(9, 171, 222);
  struct Case {
    const char* key;
    const char* header;
    const char* bottom;
    bool drawdown;
  } cases[] = {{"MSRD_REPORTMSG_1108", "MSRD_REPORTMSG_0346", "MSRD_REPORTMSG_0343", true},
               {"MSRD_REPORTMSG_1109", "MSRD_REPORTMSG_0350", "MSRD_REPORTMSG_0345", false}};
  for (const Case& k : cases) {
    ASSERT_TRUE(Draw(k.key));
    CTChart& chart = Chart(3072);
    // Horizontal position of a trade: the size of its drawdown or run-up in thousands, without the
    // sign, so both scatters extend to the right.
    auto e = [&](int i) { return std::fabs(k.drawdown ? T(i).drawDown : T(i).runUp) / 1000; };
    EXPECT_EQ(std::string(chart.GetHeader().GetText().GetItem(0).GetString()), Text(k.header));
    EXPECT_EQ(Caption(chart.GetAxis().GetBottom()), Text(k.bottom));
    EXPECT_EQ(Caption(chart.GetAxis().GetLeft()), Text("MSRD_REPORTMSG_0377"));
    // Winners are in series 0 and losers in series 1, the latter with the sign of the loss turned.
    // Both clouds thus lie above the axis, and which series a point belongs to tells a loss from a
    // win.
    ExpectPoints(chart, 0, {{e(0), T(0).netProfit / 1000, "", c}, {e(3), T(3).netProfit / 1000, "", c}}, k.key);
    ExpectPoints(chart, 1, {{e(2), -T(2).netProfit / 1000, "", c}}, k.key);
    ExpectPoints(chart, 2, {{0, 0, "", c}}, k.key);
    // The nearest trade to the pixels of each trade's point is that trade;
    // the coordinates become its plotted values with their signs.
    chart.Control()->Render(640, 440);
    for (int i : {0, 2, 3}) {
      // x and y go in as pixel positions and come back as the trade's plotted values, so they must
      // be set afresh for each trade. The loser is looked up at its positive height, but its y
      // returns negative.
      double x = chart.GetSeries(0).CalcXPosValue(e(i)), y = chart.GetSeries(0).CalcYPosValue(std::fabs(T(i).netProfit) / 1000);
      EXPECT_EQ(graphs_->FindNearestTrade(x, y, k.drawdown), i) << k.key;
      EXPECT_DOUBLE_EQ(x, (k.drawdown ? T(i).drawDown : T(i).runUp) / 1000);
      EXPECT_DOUBLE_EQ(y, T(i).netProfit / 1000);
    }
  }
}

TEST_F(ReportGraphTest, TheNearestTradeOfTwoAtTheSameDistanceIsTheEarlier) {
  Build();
  // Both trades now plot at the same point, 2000 / 1000 = 2 across and 4000 / 1000 = 4 up, so the
  // distance cannot decide between them. Index 0 must win over 3.
  Edit(0).runUp = Edit(3).runUp = 2000;
  Edit(0).netProfit = Edit(3).netProfit = 4000;
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1109"));
  Chart(3072).Control()->Render(640, 440);
  double x = Chart(3072).GetSeries(0).CalcXPosValue(2), y = Chart(3072).GetSeries(0).CalcYPosValue(4);
  EXPECT_EQ(graphs_->FindNearestTrade(x, y, FALSE), 0);
}

// In this graph series 0 is the running profit, 1 its moving average, 2 the price and 3 the marks
// of new highs. Here x counts closed trades from 0, and the labels are exit dates as yy/mm/dd.
TEST_F(ReportGraphTest, CumulativeProfitMarksNewHighsAndCarriesPriceAndAverage) {
  Build();
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1122", 2));
  CTChart& chart = Chart(3077);
  const COLORREF blue = Rgb(10, 86, 165), gold = Rgb(204, 166, 51);
  const std::string l0 = "24/01/12", l2 = "24/02/01", l3 = "24/03/05";
  const double c0 = T(0).cumNetProfit / 1000, c2 = T(2).cumNetProfit / 1000, c3 = T(3).cumNetProfit / 1000;
  ExpectPoints(chart, 0, {{0, c0, l0, blue}, {1, c2, l2, blue}, {2, c3, l3, blue}}, "1122");
  // New highs above 0: the first trade and the last (the loser falls back).
  ASSERT_GT(c0, 0);
  ASSERT_LT(c2, c0);
  ASSERT_GT(c3, c0);
  ExpectPoints(chart, 3, {{0, c0, "", kNone}, {2, c3, "", kNone}}, "1122");
  double price0 = 0, price2 = 0, price3 = 0;
  model_->GetPriceAt(3, T(0).exitDate, price0);
  model_->GetPriceAt(3, T(2).exitDate, price2);
  model_->GetPriceAt(3, T(3).exitDate, price3);
  ExpectPoints(chart, 2, {{0, price0, l0, gold}, {1, price2, l2, gold}, {2, price3, l3, gold}}, "1122");
  EXPECT_EQ(chart.Control()->Series(2)->verticalAxis, 1) << "the price on the right axis";
  EXPECT_EQ(Caption(chart.GetAxis().GetRight()), Text("MSRD_REPORTMSG_0401"));
  EXPECT_EQ(Caption(chart.GetAxis().GetBottom()), Text("MSRD_REPORTMSG_0326"));
  EXPECT_EQ(Caption(chart.GetAxis().GetLeft()), Text("MSRD_REPORTMSG_0378"));
  // 128 is the character set that the fixture's Build passed to SetCharset, so this shows it
  // reaching the chart's footer.
  EXPECT_EQ(chart.GetFooter().GetFont().GetCharset(), 128);
  // The average over 2 trades.
  EXPECT_TRUE(chart.GetSeries(1).GetActive());
  EXPECT_EQ(std::string(chart.GetSeries(1).GetTitle().GetString()), Text("MSRD_REPORTMSG_0371"));
  // Three trades averaged over 2 give 3 - 2 + 1 = 2 points, the first covering trades 0 and 2 and
  // the second trades 2 and 3.
  ASSERT_EQ(chart.GetSeries(1).GetCount(), 2);
  EXPECT_NEAR(chart.GetSeries(1).GetValueList().GetValue(0), (c0 + c2) / 2, 1e-9);
  EXPECT_NEAR(chart.GetSeries(1).GetValueList().GetValue(1), (c2 + c3) / 2, 1e-9);
  // Without the average (check box off: -1, or a period below 1).
  for (int period : {-1, 0}) {
    ASSERT_TRUE(Draw("MSRD_REPORTMSG_1122", period));
    EXPECT_FALSE(chart.GetSeries(1).GetActive()) << period;
    EXPECT_EQ(chart.GetSeries(0).GetCount(), 3) << period;
  }
  // A period longer than the trades leaves the average empty and hidden.
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1122", 5));
  EXPECT_FALSE(chart.GetSeries(1).GetActive());
}

TEST_F(ReportGraphTest, DailyDrawdownRunsFromTheInitialCapital) {
  Build(10000000);
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1112"));
  CTChart& chart = Chart(1008);
  const auto& days = model_->GetPeriodStatsList(kPeriodDaily);
  ASSERT_FALSE(days.empty());
  // Recomputes the curve independently. The peak starts at the capital, so a loss on the first day
  // already shows as a drawdown: equity of 9,900,000 against a peak of 10,000,000 gives -1
  // percent. The peak is raised before the division, which keeps each value at or below 0.
  double equity = 10000000, peak = equity;
  std::vector<Pt> area, zero;
  int i = 0;
  for (const auto& d : days) {
    equity += d->openAfterCosts + d->closed;
    if (equity > peak) peak = equity;
    // Turns a yyyymmdd label into yy/mm/dd: "20240104" reads "24/01/04".
    const std::string label = std::string(d->label).substr(2, 2) + "/" + std::string(d->label).substr(4, 2) + "/" +
                              std::string(d->label).substr(6, 2);
    area.push_back({static_cast<double>(i), (equity - peak) / peak * 100, label, kNone});
    zero.push_back({static_cast<double>(i), 0, label, kNone});
    ++i;
  }
  ExpectPoints(chart, 0, area, "1112");
  ExpectPoints(chart, 1, zero, "1112");
  for (const Pt& p : area) EXPECT_LE(p.y, 0);
  EXPECT_EQ(Caption(chart.GetAxis().GetBottom()), Text("MSRD_TITLE_XAXIS_TRADE_TIME_DAY"));
  EXPECT_EQ(Caption(chart.GetAxis().GetLeft()), Text("MSRD_REPORTMSG_0365"));
  EXPECT_EQ(std::string(chart.GetSeries(1).GetTitle().GetString()), Text("MSRD_REPORTMSG_1112"));
  // A day whose label is not a date adds nothing and keeps x.
  auto& first = const_cast<CPeriodStats&>(*days.front());
  // Spoils the first day's label in the model itself. That day drops out of the redrawn series,
  // and the next valid day moves up to x 0 instead of leaving a gap.
  std::snprintf(first.label, sizeof first.label, "2024xx01");
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1112"));
  EXPECT_EQ(Points(chart, 0).size(), area.size() - 1);
  EXPECT_DOUBLE_EQ(Points(chart, 0).front().x, 0);
}

TEST_F(ReportGraphTest, MonthBarsAndTheMonthlyLines) {
  Build();
  const auto& months = model_->GetSummaryList(kPeriodMonthly);
  ASSERT_GE(months.size(), 3u);
  const COLORREF up = Rgb(0, 87, 91), down = Rgb(255, 109, 0), grey = Rgb(242, 242, 242);
  auto label = [](const char* l) { return std::string(l).substr(2, 2) + "/" + std::string(l).substr(4, 2); };

  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1114"));
  CTChart& bars = Chart(3075);
  std::vector<Pt> s0, s1, equity;
  double sum = 0;
  // The bars of graph 1114 show the running total and not the single month. Each month adds a
  // point to both series, its value in one and 0 in the other, so the two stay aligned by index.
  for (std::size_t i = 0; i < months.size(); ++i) {
    sum += months[i]->net;
    const std::string l = label(months[i]->label);
    const double x = static_cast<double>(i);
    // A total of 0 is not positive and goes to the down series. The calendar graph below splits
    // differently, with v >= 0, so a month of exactly 0 counts as up there.
    if (DblIsPositive(sum)) {
      s0.push_back({x, sum / 1000, l, up});
      s1.push_back({x, 0, l, up});
    } else {
      s1.push_back({x, sum / 1000, l, down});
      s0.push_back({x, 0, l, down});
    }
    equity.push_back({x, sum / 1000, l, Rgb(10, 86, 165)});
  }
  ExpectPoints(bars, 0, s0, "1114");
  ExpectPoints(bars, 1, s1, "1114");
  EXPECT_EQ(Caption(bars.GetAxis().GetBottom()), Text("MSRD_REPORTMSG_0357"));
  EXPECT_EQ(std::string(bars.GetSeries(0).GetTitle().GetString()), Text("MSRD_REPORTMSG_0347"));

  // Right after, on the same chart: only the twelve calendar months.
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1115"));
  const auto& calendar = model_->GetCalendarMonthRows();
  // Graph 1114 has just filled this same chart. The exact counts checked below show that its
  // months are gone and twelve calendar rows remain.
  ASSERT_EQ(calendar.size(), 12u);
  std::vector<Pt> c0, c1;
  for (int i = 0; i < 12; ++i) {
    const double v = calendar[static_cast<std::size_t>(i)]->net;
    // The expected label is the same text for each of the twelve months; x alone tells them apart.
    // The filler point of height 0 is grey here, while in graph 1114 it shares the colour of its
    // bar.
    const std::string l = Text("MSRD_REPORTMSG_0361");
    if (v >= 0) {
      c0.push_back({double(i), v / 1000, l, up});
      c1.push_back({double(i), 0, l, grey});
    } else {
      c1.push_back({double(i), v / 1000, l, down});
      c0.push_back({double(i), 0, l, grey});
    }
  }
  ExpectPoints(bars, 0, c0, "1115");
  ExpectPoints(bars, 1, c1, "1115");
  EXPECT_EQ(std::string(bars.GetHeader().GetText().GetItem(0).GetString()), Text("MSRD_REPORTMSG_0359"));
  EXPECT_EQ(Caption(bars.GetAxis().GetBottom()), Text("MSRD_TITLE_XAXIS_TRADE_TIME_MONTH"));
  EXPECT_EQ(Caption(bars.GetAxis().GetLeft()), Text("MSRD_TITLE_YAXIS_AVERAGE_WINLOSS"));

  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1126"));
  // The line graph plots the same running total as 1114, collected in the first loop, in one
  // colour whatever its sign.
  ExpectPoints(Chart(3073), 0, equity, "1126");
  EXPECT_EQ(std::string(Chart(3073).GetSeries(0).GetTitle().GetString()), Text("MSRD_REPORTMSG_0412"));
  EXPECT_EQ(Caption(Chart(3073).GetAxis().GetLeft()), Text("MSRD_REPORTMSG_0379"));
}

TEST_F(ReportGraphTest, AMonthlySumOfZeroIsADownBar) {
  // January gains 3000 and February loses 3000, so the running total returns to 0 in the second
  // month. Equal and opposite figures are needed to hit the boundary between an up bar and a down
  // bar.
  Build(10000000, {Trade(0, 100, 100, "20240104", 0, 130, "20240112", 0, 3000, 1),
                   Trade(0, 100, 100, "20240205", 0, 70, "20240212", 0, -3000, 3)});
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1114"));
  const std::vector<Pt> up = Points(Chart(3075), 0), down = Points(Chart(3075), 1);
  ASSERT_GE(up.size(), 2u);
  EXPECT_GT(up[0].y, 0);
  // The up series holds a plain filler 0, so it is compared exactly. The down value comes out of a
  // sum and gets a tolerance.
  EXPECT_EQ(up[1].y, 0);
  EXPECT_NEAR(down[1].y, 0, 1e-9);
  EXPECT_EQ(down[1].colour, Rgb(255, 109, 0)) << "a down bar of height 0";
}

TEST_F(ReportGraphTest, UnderwaterCountsFromTheLastMonthAboveWater) {
  Build(10000000);
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1123"));
  CTChart& chart = Chart(3082);
  const auto& months = model_->GetSummaryList(kPeriodMonthly);
  // run is the profit since the last month above water. Months of +20000, -50000 and +10000 give:
  // 20000 is over 1, so mark 1 and restart at 0; then -50000, drawn as -0.5 percent of 10,000,000;
  // then -40000, drawn as -0.4.
  double peak = 10000000, run = 0;
  std::vector<Pt> s0, s1, s2;
  for (std::size_t i = 0; i < months.size(); ++i) {
    const std::string l = std::string(months[i]->label).substr(2, 2) + "/" + std::string(months[i]->label).substr(4, 2);
    const double x = static_cast<double>(i);
    run += months[i]->net;
    // The limit is 1.0 and not 0, so a gain of up to one currency unit still counts as under
    // water. Restarting run at 0 is what makes the next month count from here.
    if (run > 1.0) {
      s0.push_back({x, 0, l, kNone});
      s1.push_back({x, 1, l, kNone});
      run = 0;
    } else {
      s0.push_back({x, run / peak * 100, l, kNone});
      s1.push_back({x, 0, l, kNone});
    }
    // The peak is updated after the month's points are made, so a month is measured against the
    // peak before it.
    if (10000000 + run > peak) peak = 10000000 + run;
    s2.push_back({x, 0, l, kNone});
  }
  ExpectPoints(chart, 0, s0, "1123");
  ExpectPoints(chart, 1, s1, "1123");
  ExpectPoints(chart, 2, s2, "1123");
  EXPECT_EQ(std::string(chart.GetSeries(0).GetTitle().GetString()), Text("MSRD_REPORTMSG_0381"));
  EXPECT_EQ(std::string(chart.GetSeries(1).GetTitle().GetString()), Text("MSRD_REPORTMSG_0382"));
  EXPECT_EQ(Caption(chart.GetAxis().GetLeft()), Text("MSRD_REPORTMSG_0380"));
  EXPECT_EQ(chart.GetFooter().GetFont().GetCharset(), 128);
}

// Each name is refused with one message box, and the graph drawn before stays current with its
// points. The key MSRD_REPORTMSG_0321 is passed raw here, not as its text, to show that a message
// key is no graph name.
TEST_F(ReportGraphTest, AnUnknownNameShowsItsMessageAndChangesNoChart) {
  Build();
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1101"));
  const std::size_t points = Points(Chart(3072), 0).size();
  for (const char* name : {"", "MSRD_REPORTMSG_0321", "no such graph"}) {
    // Cleared for each name so that the count of 1 covers this call alone.
    boxes_.clear();
    name_ = name;
    EXPECT_FALSE(graphs_->DrawGraph(name_, -1)) << name;
    ASSERT_EQ(boxes_.size(), 1u) << name;
    EXPECT_NE(boxes_[0].find(Text("MSRD_REPORTMSG_0321")), std::string::npos) << name;
    EXPECT_EQ(graphs_->GetCurrentChart(), &Chart(3072)) << name;
    EXPECT_EQ(Points(Chart(3072), 0).size(), points) << name;
  }
}

TEST_F(ReportGraphTest, WithoutInputOrModelThereIsNoGraphObject) {
  Build();
  // Pass 0 leaves out the input and pass 1 the model, so each missing pointer is tested while the
  // other is valid.
  for (int which = 0; which < 2; ++which) {
    try {
      CReportGraphs g(nullptr, which ? &run_->Input() : nullptr, which ? nullptr : model_.get(), &name_, &font_,
                      &period_);
      ADD_FAILURE() << "made without " << (which ? "model" : "input");
    } catch (CCreateException* e) {
      EXPECT_EQ(std::string(e->GetText().GetString()), Text("MSRD_REPORTMSG_0093"));
      // The exception is thrown as a pointer in the MFC manner, so the catching code has to
      // release it with Delete.
      e->Delete();
    }
  }
  // Without a current chart the header, print and export do nothing.
  graphs_->SetHeaderText("x");
  graphs_->PrintGraph();
  graphs_->ExportGraph();
  graphs_->HideEmptySeries();
  EXPECT_EQ(graphs_->GetCurrentChart(), nullptr);
}

TEST_F(ReportGraphTest, AnEmptyRunShowsOnlyZeroLinesAndTitles) {
  // One open trade stands for the empty run, since an empty list would bring in the default
  // trades.
  Build(10000000, {Trade(2, 10, 100, "20240301", 0, 0, nullptr, 0, 0, 1)});
  for (const char* key : {"MSRD_REPORTMSG_1101", "MSRD_REPORTMSG_1102", "MSRD_REPORTMSG_1122"}) {
    ASSERT_TRUE(Draw(key)) << key;
    CTChart& chart = *graphs_->GetCurrentChart();
    EXPECT_TRUE(chart.GetSeries(0).GetCount() == 0 && !chart.GetSeries(0).GetActive()) << key;
    EXPECT_FALSE(chart.GetAxis().GetBottom().GetTitle().GetCaption().IsEmpty()) << key;
  }
  // The zero line of graph 1102 ends at the number of closed trades, 3 in the default run and 0
  // here. It still has both of its points, one on top of the other.
  EXPECT_EQ(Points(Chart(3076), 1).size(), 2u) << "the zero line from 0 to 0";
}

// Pictures at known pixels: the zero line, pointer and bar colours.
TEST_F(ReportGraphTest, PicturesShowTheSeriesColoursWhereTheyArePlotted) {
  Build();
  // Compares channel by channel with a tolerance, since rendering may blend a colour slightly with
  // its surroundings.
  auto near = [](QRgb pixel, COLORREF c, int tolerance = 16) {
    const QColor p(pixel);
    return std::abs(p.red() - int(c & 0xFF)) <= tolerance && std::abs(p.green() - int((c >> 8) & 0xFF)) <= tolerance &&
           std::abs(p.blue() - int((c >> 16) & 0xFF)) <= tolerance;
  };
  // Converts a series value into the pixel where it is plotted. It is called after Picture, so
  // that the positions belong to the layout just rendered.
  auto at = [](CTChart& chart, LONG series, double x, double y) {
    return QPoint(chart.GetSeries(series).CalcXPosValue(x), chart.GetSeries(series).CalcYPosValue(y));
  };
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1101"));
  QImage image = Picture(3072, "graph_1101");
  CTChart& c3072 = Chart(3072);
  EXPECT_TRUE(near(image.pixel(at(c3072, 0, 1, T(0).netProfit / 1000)), Rgb(128, 128, 128)));
  EXPECT_TRUE(near(image.pixel(at(c3072, 1, 3, T(2).netProfit / 1000)), Rgb(255, 0, 0)));
  // The zero line (green) between x 1 and x 3.
  const QPoint z = at(c3072, 2, 2, 0);
  bool green = false;
  // Looks one row above and below as well, because the line may land a pixel beside the computed
  // position. Green must exceed red and blue by more than 40, which rules out grey and white.
  for (int dy = -1; dy <= 1; ++dy) {
    const QColor p(image.pixel(z + QPoint(0, dy)));
    green = green || (p.green() > p.red() + 40 && p.green() > p.blue() + 40);
  }
  EXPECT_TRUE(green) << "the zero line";

  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1115"));
  image = Picture(3075, "graph_1115");
  CTChart& c3075 = Chart(3075);
  const auto& calendar = model_->GetCalendarMonthRows();
  for (int m = 0; m < 12; ++m) {
    const double v = calendar[static_cast<std::size_t>(m)]->net / 1000;
    // A month without profit or loss has a bar of height 0 and so no pixel to test.
    if (v == 0) continue;
    // Just inside the bar at its base: the full colour.
    const QPoint base = at(c3075, v > 0 ? 0 : 1, m, 0) + QPoint(0, v > 0 ? -2 : 2);
    EXPECT_TRUE(near(image.pixel(base), v > 0 ? Rgb(0, 87, 91) : Rgb(255, 109, 0), 30)) << m;
  }
  // The remaining graphs render too; pictures for a look.
  const std::pair<const char*, UINT> rest[] = {
      {"MSRD_REPORTMSG_1102", 3076}, {"MSRD_REPORTMSG_1103", 3080}, {"MSRD_REPORTMSG_1104", 3074},
      {"MSRD_REPORTMSG_1105", 3074}, {"MSRD_REPORTMSG_1106", 3072}, {"MSRD_REPORTMSG_1107", 3080},
      {"MSRD_REPORTMSG_1108", 3072}, {"MSRD_REPORTMSG_1109", 3072}, {"MSRD_REPORTMSG_1110", 3076},
      {"MSRD_REPORTMSG_1112", 1008}, {"MSRD_REPORTMSG_1114", 3075}, {"MSRD_REPORTMSG_1122", 3077},
      {"MSRD_REPORTMSG_1123", 3082}, {"MSRD_REPORTMSG_1126", 3073}};
  for (const auto& [key, id] : rest) {
    ASSERT_TRUE(Draw(key, 2)) << key;
    // Skipping 15 characters drops "MSRD_REPORTMSG_" and leaves the number, so the picture of the
    // first entry is named graph_1102.
    const QImage picture = Picture(id, (std::string("graph_") + (key + 15)).c_str());
    EXPECT_FALSE(picture.isNull()) << key;
  }
}

TEST_F(ReportGraphTest, PrintTitlesTheJobWithTheHeaderAndMoveChartsPlacesAll) {
  Build();
  ASSERT_TRUE(Draw("MSRD_REPORTMSG_1126"));
  auto printer = std::make_shared<platform::print::PicturePrinter>();
  auto previous = platform::print::DefaultPrinter();
  // The default printer and the modal hook outlive this test, so both earlier values are kept and
  // put back. No check that could leave the test early stands between the swap and the restoring.
  platform::print::SetDefaultPrinter(printer);
  // The print dialog, answered OK, keeps the application's printer.
  auto hook = platform::mfc::SetModalHook([](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    // Answers the print dialog alone; for other modal loops the empty result gives no answer.
    if (loop.kind == platform::mfc::ModalLoop::PrintDialog) return IDOK;
    return std::nullopt;
  });
  graphs_->PrintGraph();
  platform::mfc::SetModalHook(hook);
  platform::print::SetDefaultPrinter(previous);
  // The draw above sets the title: the job carries the text of the graph's name, and one graph
  // makes one page.
  EXPECT_EQ(printer->docName, Text("MSRD_REPORTMSG_1126"));
  EXPECT_EQ(printer->pages.size(), 1u);
  graphs_->MoveCharts(CRect(10, 20, 310, 220));
  // Checks the hidden charts too, since a graph shown later must already have its place.
  // GetWindowRect gives screen coordinates, which are turned back into the parent's before
  // comparing.
  for (CTChart& chart : charts_) {
    CRect r;
    chart.GetWindowRect(&r);
    window_.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(10, 20, 310, 220));
  }
}

}  // namespace
