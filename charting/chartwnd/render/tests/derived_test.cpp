// Derived records of the base series: one table per derived style with its
// edge cases, the box-size rule, preview mode and the turn price.
#include <gtest/gtest.h>

#include "ChartFixture.h"

namespace {

using charttest::Bar;
using charttest::ChartFixture;
using charttest::Local;
using Rows = std::vector<std::vector<double>>;

// The turn price is compared with this by equality, which works because it is an ordinary number;
// a NaN would never equal itself.
constexpr double N = QN_NOVALUE;

// Tests call Build and then either one generator with its parameter or GenerateChartData, which
// picks the generator from the series' style. Results land in the shared list
// prop_->m_vvDerivedData, where a record holds the time, the data index and then the style's own
// values. A second Build in the same test needs TearDown and SetUp before it, so that it starts
// from an empty chart.
class Derived : public ChartFixture {
 protected:
  // The base series: one bar a day from 2012-01-02, close as given, high
  // and low as given (the close when not given), volume as given (100).
  void Build(const std::vector<double>& closes, const std::vector<double>& highs = {},
             const std::vector<double>& lows = {}, const std::vector<double>& volumes = {}, int style = 0,
             QN2::PeriodType period = QN2::Day) {
    std::vector<Bar> bars;
    for (size_t i = 0; i < closes.size(); ++i) {
      const double c = closes[i];
      // The fallback works bar by bar, so a high or low list shorter than the closes is completed
      // with the close.
      const double h = i < highs.size() ? highs[i] : c, l = i < lows.size() ? lows[i] : c;
      bars.push_back({Local(2012, 1, 2) + static_cast<time_t>(i) * 86400, c, h, l, c,
                      i < volumes.size() ? volumes[i] : 100});
    }
    data_ = AddSeries(bars, period, 1, style);
    // The engine keeps no-value closes of a bar as given.
    area_ = AddArea();
    chart_ = AddChart(area_, MakePriceIndicator(data_));
    series_ = prop_->GetOhlcProp(0);
  }

  double T(int i) const { return static_cast<double>(data_->TimeVec()[static_cast<size_t>(i)]); }

  // Records without their time, which follows from the data index.
  Rows Values() const {
    Rows out;
    for (const auto& row : prop_->m_vvDerivedData) {
      EXPECT_GE(row.size(), 2u);
      out.emplace_back(row.begin() + 1, row.end());
    }
    return out;
  }

  QN2::OHLCData* data_ = nullptr;
  CQNChartArea* area_ = nullptr;
  CQNChart* chart_ = nullptr;
  CQNOhlcProp* series_ = nullptr;
};

// The parameter is the box size for point and figure, the reversal amount for kagi, the brick size
// for renko and the percentage for the line chart.
struct Case {
  const char* name;
  std::vector<double> closes;
  double parameter;
  Rows expected;  // data index, then the record's values
};

TEST_F(Derived, PointAndFigureColumns) {
  // Values are direction (1 up, 0 down), low, high and box count. In the second case 13 completes
  // three boxes above 10 and starts the column at bar 1, 16 extends it to six, 12 reverses at bar
  // 3, 9 extends the fall to seven boxes, and 13 reverses again. Without a reversal even the first
  // column is not recorded.
  const std::vector<Case> cases = {
      {"rises without reversal", {10, 11, 12, 13, 14, 15, 16}, 1, {}},
      {"first close on a grid line",
       {10, 13, 16, 12, 9, 13},
       1,
       {{1, 1, 10, 16, 6}, {3, 0, 9, 16, 7}, {5, 1, 9, 13, 4}}},
      {"first move down", {10, 7, 6, 9.5, 10}, 1, {{1, 0, 6, 10, 4}, {3, 1, 6, 10, 4}}},
      {"origin below a first close off the grid", {10.5, 13, 9.5}, 1, {{1, 1, 10, 13, 3}, {2, 0, 10, 13, 3}}},
      {"part boxes do not count", {10, 13.75, 9.75}, 1, {{1, 1, 10, 13, 3}, {2, 0, 10, 13, 3}}},
      {"box of a half", {10, 11.5, 10}, 0.5, {{1, 1, 10, 11.5, 3}, {2, 0, 10, 11.5, 3}}},
      {"skips bars without value", {10, N, 13, N, 9.5, N}, 1, {{2, 1, 10, 13, 3}, {4, 0, 10, 13, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework sets the fixture up once per test, so the loop renews it for each case. Ending
    // on SetUp matters, because the framework still runs its own TearDown after the test body.
    TearDown();
    SetUp();
    Build(c.closes);
    EXPECT_TRUE(chart_->GeneratePnfData(3, c.parameter));
    EXPECT_EQ(Values(), c.expected);
    // A column carries the time of the bar its data index names, which is the bar where it began.
    for (const auto& row : prop_->m_vvDerivedData) EXPECT_EQ(row[0], T(static_cast<int>(row[1])));
  }
}

TEST_F(Derived, KagiLines) {
  // Values are direction, low and high. With an amount of 2, the drop from 12 to 10 is exactly 2
  // and does not reverse. In the third case 11 is 3 above the low 8 and opens a rising line, 12
  // extends it, and 9 is 3 below 12 and opens a falling one.
  const std::vector<Case> cases = {
      {"all closes equal", {5, 5, 5}, 2, {{0, 1, 5, 5}}},
      {"reversal must exceed the amount", {10, 12, 10}, 2, {{0, 1, 10, 12}}},
      {"first move down", {10, 9, 8, 11, 12, 9}, 2, {{0, 0, 8, 10}, {3, 1, 8, 12}, {5, 0, 9, 12}}},
      {"first move up", {10, 13, 10.5, 10}, 2, {{0, 1, 10, 13}, {2, 0, 10, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.closes);
    EXPECT_TRUE(chart_->GenerateKagiData(c.parameter));
    EXPECT_EQ(Values(), c.expected);
  }
  // The first line starts at data index 0 with the time of the first close
  // that differs from the first.
  EXPECT_EQ(prop_->m_vvDerivedData[0][0], T(1));
}

TEST_F(Derived, RenkoBricks) {
  // Values are direction and the brick's lower edge. A rise from 10 to 13 gives bricks at 10, 11
  // and 12, which share bar 1. A first fall needs two full bricks: 8 gives one brick from 9 down
  // to 8, while 8.1 gives none.
  const std::vector<Case> cases = {
      {"fall of exactly two bricks", {10, 8}, 1, {{1, 0, 8}}},
      {"fall of 1.9 bricks", {10, 8.1}, 1, {}},
      {"rise of exact brick multiples", {10, 13}, 1, {{1, 1, 10}, {1, 1, 11}, {1, 1, 12}}},
      {"up then down", {10, 12, 10, 9}, 1, {{1, 1, 10}, {1, 1, 11}, {2, 0, 10}, {3, 0, 9}}},
      {"flat", {10, 10, 10}, 1, {}},
      {"one bar", {10}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.closes);
    EXPECT_TRUE(chart_->GenerateRenkoData(c.parameter));
    EXPECT_EQ(Values(), c.expected);
  }
}

TEST_F(Derived, RenkoBrickTooSmallForThePriceEnds) {
  // Near 1e17 neighbouring doubles lie 16 apart, so adding a brick of 1 leaves the price
  // unchanged. A loop stepping by bricks would never reach the close; the call has to notice this
  // and return with no records.
  Build({1e17, 2e17});
  EXPECT_TRUE(chart_->GenerateRenkoData(1));
  EXPECT_TRUE(prop_->m_vvDerivedData.empty());
}

TEST_F(Derived, NewPriceLines) {
  struct NewPriceCase {
    const char* name;
    std::vector<double> closes;
    int lines;
    Rows expected;
    int turnIndex;
    double turnPrice;
  };
  // Values are direction, low and high. In the first case 11.5 and 10.5 stay above 10, the low of
  // the last three lines, and add nothing. After the line to 14 that low is 11, so 10.9 reverses,
  // drawn from 13, the near end of the last line. Then 13.5 fails to pass the high of 14 and 14.5
  // succeeds.
  const std::vector<NewPriceCase> cases = {
      {"three-line break",
       {10, 11, 12, 13, 11.5, 10.5, 14, 10.9, 13.5, 14.5},
       3,
       {{1, 1, 10, 11}, {2, 1, 11, 12}, {3, 1, 12, 13}, {6, 1, 13, 14}, {7, 0, 10.9, 13}, {9, 1, 13, 14.5}},
       5,
       13},
      {"one line: a close beyond the last line's far end reverses",
       {10, 11, 10.5, 12, 10.9},
       1,
       {{1, 1, 10, 11}, {3, 1, 11, 12}, {4, 0, 10.9, 11}},
       2,
       11},
      {"first move down", {10, 9, 8, 9.5}, 3, {{1, 0, 9, 10}, {2, 0, 8, 9}}, -1, N},
      {"no move", {10, 10, 10}, 3, {}, -1, N},
  };
  for (const NewPriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.closes);
    series_->m_mapStepCount[12] = c.lines;
    // The return value tells whether there are lines, so a flat series answers false here, whereas
    // the renko generator answers true for one.
    EXPECT_EQ(chart_->GenerateNewPriceData(c.lines), !c.expected.empty());
    EXPECT_EQ(Values(), c.expected);
    if (c.expected.empty()) continue;
    EXPECT_EQ(chart_->m_nTurnIndex, c.turnIndex);
    EXPECT_EQ(chart_->m_dTurnPrice, c.turnPrice);
  }
}

TEST_F(Derived, NewPriceTurnPriceRules) {
  // Runs of the current direction longer than the step count turn at the
  // step count from the end; the misc setting hides the turn price.
  Build({10, 9, 11, 10, 8, 7, 6, 5});
  series_->m_mapStepCount[12] = 2;
  EXPECT_TRUE(chart_->GenerateNewPriceData(2));
  // Lines: down 9-10, up 10-11 (reversal), then a run of four falling lines
  // 8-10 (reversal), 7-8, 6-7, 5-6.
  EXPECT_EQ(Values(), (Rows{{1, 0, 9, 10}, {2, 1, 10, 11}, {4, 0, 8, 10}, {5, 0, 7, 8}, {6, 0, 6, 7}, {7, 0, 5, 6}}));
  // The falling run covers records 2 to 5. Counting two from the end gives record 4, the line from
  // 7 down to 6, whose high is the turn price.
  EXPECT_EQ(chart_->m_nTurnIndex, 4);
  EXPECT_EQ(chart_->m_dTurnPrice, 7) << "the high of a falling line";
  chart_->m_pIndicator->SetMiscProp("INDI_ISHIDETURNPRICE", "1");
  EXPECT_TRUE(chart_->GenerateNewPriceData(2));
  // The turn price of the call before must not survive, so both fields go back to their "none"
  // values while the lines are still generated.
  EXPECT_EQ(chart_->m_nTurnIndex, -1);
  EXPECT_EQ(chart_->m_dTurnPrice, N);
}

TEST_F(Derived, NewPriceDefaultsAndTooFewBars) {
  Build({10});
  prop_->m_vvDerivedData = {{1, 2}};
  // A step count of 0 is replaced by 3 and stored even though one bar is too few and the call
  // fails.
  EXPECT_FALSE(chart_->GenerateNewPriceData(0));
  EXPECT_EQ(series_->GetStepCount(12), 3) << "written back";
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 1u) << "left as it was";
}

TEST_F(Derived, SwingLegs) {
  // A leg takes the index of the bar that set its direction. Bar 1 has a higher high and low than
  // bar 0, so the first leg starts there with its low 9 and runs to the high 12 of bar 2; bar 3
  // turns it down.
  Build({9, 10, 11, 10, 9, 10}, {10, 11, 12, 11, 10, 11}, {8, 9, 10, 9, 8, 9});
  EXPECT_TRUE(chart_->GenerateSwingData());
  EXPECT_EQ(Values(), (Rows{{1, 1, 9, 12}, {3, 0, 8, 12}, {5, 1, 8, 11}}));
  // Inside and outside bars are neither higher nor lower.
  TearDown();
  SetUp();
  // Bar 1 is an outside bar (11 and 7 around 10 and 8) and bar 2 an inside bar, so no direction is
  // ever set.
  Build({9, 9, 9}, {10, 11, 10.5}, {8, 7, 7.5});
  EXPECT_TRUE(chart_->GenerateSwingData());
  EXPECT_TRUE(prop_->m_vvDerivedData.empty());
}

TEST_F(Derived, LineChartTurns) {
  Build({100, 105, 112, 100, 99, 95, 110});
  EXPECT_TRUE(chart_->GenerateLineChartData(10));
  // 112 is 12% above 100 and becomes a high; 100 is more than 10% below it, and the fall reaches
  // its low at 95. The last record is the latest close, 110. Its last value is the size of its leg
  // over the leg before: 110 - 95 = 15 over 112 - 95 = 17.
  EXPECT_EQ(Values(), (Rows{{2, 1, 112, 1}, {5, 0, 95, 1}, {6, 1, 110, 15.0 / 17}}));

  const std::vector<Case> empty = {
      {"constant", {100, 100, 100}, 10, {}},
      {"one turn only", {100, 120, 125}, 10, {}},
      {"no value anywhere", {N, N}, 10, {}},
  };
  for (const Case& c : empty) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Build(c.closes);
    prop_->m_vvDerivedData = {{1, 2}};
    EXPECT_TRUE(chart_->GenerateLineChartData(c.parameter));
    // Fewer than two turns empty the list and still return true. Generators that return false
    // leave the old records in place instead.
    EXPECT_TRUE(prop_->m_vvDerivedData.empty());
  }
}

TEST_F(Derived, LineChartDefaultPercentByPeriod) {
  Build({100, 100.5, 101.5, 100});
  EXPECT_TRUE(chart_->GenerateLineChartData(0));
  EXPECT_EQ(series_->GetCalcuParam(15), 1.0);
  // The default for daily bars is 1%: 100.5 is too small a move, 101.5 is enough, and the way back
  // to 100 is about 1.48%.
  EXPECT_EQ(Values(), (Rows{{2, 1, 101.5, 1}, {3, 0, 100, 1}}));
  TearDown();
  SetUp();
  // Bars of seconds get 0.1%, so moves ten times smaller make the same two turns. The parameter -1
  // counts as not set, just like 0.
  Build({100, 100.05, 100.15, 100}, {}, {}, {}, 0, QN2::Second);
  EXPECT_TRUE(chart_->GenerateLineChartData(-1));
  EXPECT_EQ(series_->GetCalcuParam(15), 0.1);
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 2u);
}

TEST_F(Derived, VolumeCurves) {
  const std::vector<double> closes = {1, 2, 3, 4, 5, 6}, volumes = {10, 20, 30, 40, 50, 60};
  Build(closes, {}, {}, volumes);
  EXPECT_TRUE(chart_->GenerateCounterClockwiseData(3));
  // Values are the mean close and the mean volume of the last three bars: at bar 2, (1 + 2 + 3) /
  // 3 = 2 and (10 + 20 + 30) / 3 = 20.
  EXPECT_EQ(Values(), (Rows{{2, 2, 20}, {3, 3, 30}, {4, 4, 40}, {5, 5, 50}}));
  EXPECT_TRUE(chart_->GenerateCumulativeVolumeData(3));
  // The mean close stays, but the volume is now a running total from the first bar: 60, then 60 +
  // 40 = 100. The second call replaces the records of the first.
  EXPECT_EQ(Values(), (Rows{{2, 2, 60}, {3, 3, 100}, {4, 4, 150}, {5, 5, 210}}));

  // A bar without value inside the window is skipped when adding and removing.
  TearDown();
  SetUp();
  Build({1, N, 2, 3, 4, 5, 6}, {}, {}, {10, 10, 10, 10, 10, 10, 10});
  EXPECT_TRUE(chart_->GenerateCounterClockwiseData(3));
  // The period counts bars with a value. The first row waits for bar 3, where 1, 2 and 3 average
  // to 2, and at bar 4 the close 1 leaves, giving (2 + 3 + 4) / 3 = 3.
  EXPECT_EQ(Values(), (Rows{{3, 2, 10}, {4, 3, 10}, {5, 4, 10}, {6, 5, 10}}));
}

TEST_F(Derived, VolumeCurvesNeedMoreBarsThanThePeriod) {
  std::vector<double> closes(21, 5.0);
  Build(closes);
  prop_->m_vvDerivedData = {{1, 2}};
  // A period of 0 turns into 20 and is stored, but 21 bars are still refused and the old record
  // stays. One bar more, below, gives rows for bars 19, 20 and 21.
  EXPECT_FALSE(chart_->GenerateCounterClockwiseData(0));
  EXPECT_EQ(series_->GetStepCount(18), 20);
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 1u);
  TearDown();
  SetUp();
  closes.push_back(5.0);
  Build(closes);
  EXPECT_TRUE(chart_->GenerateCumulativeVolumeData(20));
  ASSERT_EQ(prop_->m_vvDerivedData.size(), 3u);
  EXPECT_EQ(prop_->m_vvDerivedData[0][1], 19) << "the 20th bar";
}

// ---- the box-size rule ----

class BoxSize : public Derived {
 protected:
  // Closes 100..110 with highs and lows one away: range 99..111, whose
  // automatic box is RoundToNiceStep(12 * 0.03) = 0.3.
  void SetUp() override {
    Derived::SetUp();
    std::vector<double> closes, highs, lows;
    for (int i = 0; i <= 10; ++i) closes.push_back(100 + i), highs.push_back(101 + i), lows.push_back(99 + i);
    // Style 11 makes GenerateChartData take the renko path, so the tests below look at parameter
    // 11.
    Build(closes, highs, lows, {}, 11);
    data_->SetSymbolCode("7203");
  }
};

TEST_F(BoxSize, AutomaticWhenNotSetAndWrittenBack) {
  chart_->GenerateChartData();
  EXPECT_DOUBLE_EQ(series_->GetCalcuParam(11), 0.3);
  // Symbol and period are remembered next to the size, so a later call can tell whether the stored
  // size still belongs to the series shown.
  EXPECT_EQ(series_->m_strParamSymbol, data_->GetSymbolCode());
  EXPECT_EQ(series_->m_nParamPeriodType, 3);
  EXPECT_FALSE(prop_->m_vvDerivedData.empty());
}

TEST_F(BoxSize, MinimumMoveFloorsTheAutomaticSize) {
  // The smallest move is minMove over priceScale, 5 / 10 = 0.5, which is larger than the automatic
  // 0.3 and replaces it.
  data_->GetSymbolInfo().minMove = 5;
  data_->GetSymbolInfo().priceScale = 10;
  chart_->GenerateChartData();
  EXPECT_DOUBLE_EQ(series_->GetCalcuParam(11), 0.5);
}

TEST_F(BoxSize, StoredSizeOutsideItsBoundsIsReplaced) {
  struct Bound {
    double stored, used;
  };
  // The price range is 12. A stored 60, five times that, is still accepted, while 61 is replaced
  // by the automatic size.
  for (const Bound& b : {Bound{2, 2}, Bound{60, 60}, Bound{61, 0.3}}) {
    SCOPED_TRACE(b.stored);
    series_->m_mapCalcuParam[11] = b.stored;
    chart_->GenerateChartData();
    EXPECT_DOUBLE_EQ(series_->GetCalcuParam(11), b.used);
  }
  // Kagi has no bounds check.
  series_->m_nOHLCChartType = 10;
  series_->m_mapCalcuParam[10] = 1000;
  chart_->GenerateChartData();
  EXPECT_EQ(series_->GetCalcuParam(10), 1000);
}

TEST_F(BoxSize, NewSymbolRecomputesOnce) {
  series_->m_mapCalcuParam[11] = 2;
  series_->m_strParamSymbol = "OTHER";
  // Set to the period the series already has, so the differing symbol alone causes the
  // recomputation.
  series_->m_nParamPeriodType = 3;
  chart_->GenerateChartData();
  EXPECT_DOUBLE_EQ(series_->GetCalcuParam(11), 0.3);
  series_->m_mapCalcuParam[11] = 2;
  chart_->GenerateChartData();
  EXPECT_EQ(series_->GetCalcuParam(11), 2) << "the symbol is remembered now";
  // A changed period recomputes as well.
  series_->m_nParamPeriodType = 4;
  chart_->GenerateChartData();
  EXPECT_DOUBLE_EQ(series_->GetCalcuParam(11), 0.3);
}

TEST_F(BoxSize, PreviewModeSharesOneAutomaticSize) {
  // With this option on, the size is kept in one field of the main properties and the series' own
  // value 2 is ignored but not overwritten. Switching the option off brings the 2 back without
  // generating again.
  prop_->SetChartOption(502, 1);
  series_->m_mapCalcuParam[11] = 2;
  chart_->GenerateChartData();
  EXPECT_EQ(series_->GetCalcuParam(11), 2) << "left untouched";
  EXPECT_DOUBLE_EQ(prop_->m_dDerivedBoxSize, 0.3);
  EXPECT_DOUBLE_EQ(chart_->GetDerivedBoxSize(11), 0.3);
  // Bricks are 0.3 high: 100 up to 110 makes 33 of them.
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 33u);
  prop_->SetChartOption(502, 0);
  EXPECT_EQ(chart_->GetDerivedBoxSize(11), 2);
}

TEST_F(Derived, NoPriceRangeStopsBeforeTheListIsTouched) {
  Build({N, N, N}, {N, N, N}, {N, N, N}, {}, 14);
  prop_->m_vvDerivedData = {{1, 2}};
  chart_->GenerateChartData();
  // The old record survives because the missing price range ends the call before a generator
  // clears the list.
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 1u);
  EXPECT_FALSE(chart_->GeneratePnfData(3, 1));
  EXPECT_FALSE(chart_->GenerateKagiData(1));
  EXPECT_FALSE(chart_->GenerateRenkoData(1));
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 1u);
}

TEST_F(BoxSize, ReversalCountDefaultsToThree) {
  series_->m_nOHLCChartType = 14;
  // A valid box size is stored so that the reversal count is the one setting left to its default.
  series_->m_mapCalcuParam[14] = 1;
  chart_->GenerateChartData();
  EXPECT_EQ(series_->GetStepCount(14), 3);
}

// ---- the entry ----

TEST_F(Derived, EntryPicksTheTrendStyleOfATimeSeriesChart) {
  Build({10, 13, 10}, {}, {}, {}, 0);
  series_->m_mapCalcuParam[11] = 1;
  // A time-based style without trend style generates nothing.
  prop_->m_vvDerivedData = {{1, 2}};
  chart_->GenerateChartData();
  EXPECT_EQ(prop_->m_vvDerivedData, (Rows{{1, 2}}));
  // The time-based style stays 0; the trend type alone now selects renko and its parameter. The
  // fall from 13 to 10 gives two bricks, at 11 and 10, because the first falling brick lies one
  // below the last rising one.
  series_->m_nTrendType = 11;
  chart_->GenerateChartData();
  EXPECT_EQ(prop_->m_vvDerivedData.size(), 5u) << "three up bricks, two down";
  // Style 16 has no records.
  series_->m_nTrendType = -1;
  series_->m_nOHLCChartType = 16;
  prop_->m_vvDerivedData = {{1, 2}};
  chart_->GenerateChartData();
  EXPECT_EQ(prop_->m_vvDerivedData, (Rows{{1, 2}}));
}

TEST_F(Derived, EntryWithoutBaseSeriesDoesNothing) {
  Build({10, 13, 10}, {}, {}, {}, 11);
  prop_->m_mapOhlcProp.erase(0);
  prop_->m_vvDerivedData = {{1, 2}};
  chart_->GenerateChartData();
  EXPECT_EQ(prop_->m_vvDerivedData, (Rows{{1, 2}}));
  // Erasing the map entry removed just the pointer, so the fixture no longer reaches this object
  // and the test has to free it. It must come after the call under test.
  delete series_;
}

}  // namespace
