// Calculators over price series: directional movement, parabolic SAR,
// stochastics and the guards of every calculator.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QN2Func.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using namespace QN2Func;
using test::ExpectSeries;
using test::FillSeries;
using test::HLC;
constexpr double NV = NO_VALUE;

// Six bars: +DM 1, 1, 0, 2, 0 and -DM 0, 0, 2, 0, 0 (bar 5 is a tie), true
// ranges 2, 3, 4, 5, 7.
std::vector<test::BarRow> DirectionalBars() {
  return HLC({{10, 8, 9}, {11, 9, 10}, {12, 9, 11}, {11, 7, 8}, {13, 8, 12}, {14, 7, 10}});
}

TEST(DirectionalMovement, PlusAndMinusDI) {
  OHLCData s;
  FillSeries(s, DirectionalBars());
  Series plus, minus;
  PlusDI().Calc(s, plus, 2);
  MinusDI().Calc(s, minus, 2);
  // With p = 2 the first value, on bar 3, uses the sums of bars 2 and 3: +DM 1 over range 7. Later
  // sums lose half of themselves and add the new bar: 1 - 0.5 + 2 = 2.5 over 7 - 3.5 + 5 = 8.5,
  // then 1.25 over 11.25. Bar 1 enters no sum.
  ExpectSeries({0, 0, 0, 100.0 / 7, 2.5 * 100 / 8.5, 1.25 * 100 / 11.25}, plus, "+DI");
  ExpectSeries({0, 0, 0, 200.0 / 7, 100 / 8.5, 0.5 * 100 / 11.25}, minus, "-DI");
}

TEST(DirectionalMovement, NeedsPPlusTwoBars) {
  OHLCData s;
  auto bars = DirectionalBars();
  // Three bars are one short of the four that p = 2 needs; the outputs are still sized to the
  // series and filled with zeros.
  bars.resize(3);
  FillSeries(s, bars);
  struct Case {
    const char* name;
    int p;
  };
  for (const Case& c : {Case{"p=2 on 3 bars", 2}, Case{"p=0", 0}, Case{"p<0", -1}}) {
    Series plus, minus;
    PlusDI().Calc(s, plus, c.p);
    MinusDI().Calc(s, minus, c.p);
    ExpectSeries({0, 0, 0}, plus, std::string("+DI ") + c.name);
    ExpectSeries({0, 0, 0}, minus, std::string("-DI ") + c.name);
  }
  Series out;
  PlusDI().Calc(s, out, 1);
  // Three bars are just enough for p = 1, and bar 2 alone counts: +DM 1 over range 3.
  ExpectSeries({0, 0, 100.0 / 3}, out, "p=1 starts at bar 2");
}

TEST(DirectionalMovement, ADX) {
  OHLCData s;
  FillSeries(s, DirectionalBars());
  Series plus, minus, adx;
  PlusDI().Calc(s, plus, 2);
  MinusDI().Calc(s, minus, 2);
  ADX().Calc(plus, minus, adx, 2);
  // Each value is the difference of the two lines over their sum, times 100. The ranges cancel, so
  // bar 3 gives (2 - 1) / (2 + 1) and bar 4 gives (2.5 - 1) / (2.5 + 1).
  const double dx3 = 100.0 / 3, dx4 = 1.5 / 3.5 * 100, dx5 = 0.75 / 1.75 * 100;
  // The average starts with the first value on bar 3; from then on, with p = 2, it is half the
  // previous average plus half the new value.
  const double a4 = (dx3 + dx4) / 2;
  ExpectSeries({0, 0, 0, dx3, a4, (a4 + dx5) / 2}, adx, "ADX");

  Series two{1, 2}, out;
  ADX().Calc(two, two, out, 2);
  ExpectSeries({0, 0}, out, "exactly p values");
  // The output takes its length from the plus side, and a minus side that is too short gives
  // zeros.
  ADX().Calc(plus, Series{1}, out, 2);
  ExpectSeries(Series(6, 0), out, "shorter minus side");
  ADX().Calc(plus, minus, out, 1);
  ExpectSeries(Series(6, 0), out, "p=1");
}

TEST(ParabolicSAR, HandComputed) {
  OHLCData s;
  FillSeries(s, HLC({{10, 9, 9.5}, {11, 9.6, 10.5}, {12, 10.5, 11.5}, {11.5, 9, 9.2}, {10, 8, 8.5}}));
  Series out;
  // The first value is the close, 9.5. Bar 1's own high of 11 is used at once: 9.5 + 0.02 * 1.5 =
  // 9.53. Bar 2 raises the factor to 0.04: 9.53 + 0.04 * 2.47 = 9.6288. Bar 3's low of 9 falls
  // through, so the value jumps to 12 and the factor restarts; the new low of 8 then gives 12 -
  // 0.04 * 4 = 11.84.
  ParabolicSAR().Calc(s, out, 0.02, 0.2);
  // Long from bar 0, reverses to short on bar 3 at the highest high.
  ExpectSeries({9.5, 9.53, 9.6288, 12, 11.84}, out, "SAR");
}

TEST(ParabolicSAR, ShortStartAndShortSeries) {
  OHLCData s;
  FillSeries(s, HLC({{12, 10, 11}, {10.5, 9, 9.5}, {10, 8, 9}}));
  Series out;
  ParabolicSAR().Calc(s, out, 0.1, 0.15);
  // Short: lows 9 then 8 are new extremes, factor 0.1 then capped at 0.15.
  const double s1 = 11 + 0.1 * (9 - 11);
  // The values are 11, 10.8 and 10.38. A second step of 0.1 would make the factor 0.2, so the last
  // one shows the cap at work.
  ExpectSeries({11, s1, s1 + 0.15 * (8 - s1)}, out, "short start");

  OHLCData one;
  FillSeries(one, HLC({{10, 9, 9.5}}));
  ParabolicSAR().Calc(one, out, 0.02, 0.2);
  // A single bar yields the no-value mark, not the zero that most guards in these tests expect.
  ExpectSeries({NV}, out, "one bar");
}

TEST(RangePosition, StochasticAndWilliams) {
  OHLCData s;
  FillSeries(s, HLC({{10, 8, 9}, {12, 9, 11}, {11, 10, 10.5}}));
  Series k, r;
  StochasticK().Calc(s, k, 2);
  WilliamsR().Calc(s, r, 2);
  // Bar 1 closes at 11 in the range 8 to 12, which is 75 percent of the way up. Bar 2 closes at
  // 10.5 in 9 to 12, which is 50. %R measures the same position down from the high, hence -25 and
  // -50.
  ExpectSeries({0, 75, 50}, k, "%K");
  ExpectSeries({0, -25, -50}, r, "%R");

  OHLCData flat;
  FillSeries(flat, HLC({{5, 5, 5}, {5, 5, 5}}));
  StochasticK().Calc(flat, k, 2);
  // High equals low over the whole window, and the result is 0 where a plain division would give
  // NaN.
  ExpectSeries({0, 0}, k, "flat range");
  // The two calculators treat a bad period differently: %K keeps the values already in the output,
  // while %R overwrites them with zeros. The sevens make this visible, and 4 is one more than the
  // bars there are.
  for (int n : {0, -1, 4}) {
    Series out{7, 7, 7};
    StochasticK().Calc(s, out, n);
    ExpectSeries({7, 7, 7}, out, "%K period " + std::to_string(n));
    WilliamsR().Calc(s, out, n);
    ExpectSeries({0, 0, 0}, out, "%R period " + std::to_string(n));
  }
}

TEST(PriceCalculators, HandComputed) {
  OHLCData s;
  FillSeries(s, {{10, 11, 9, 10, 100}, {10, 12, 10, 11, 200}, {11, 12, 10, 10.5, 300}, {10, 12, 8, 12, 400}});
  struct Case {
    const char* name;
    std::function<void(Series&)> run;
    Series want;
  };
  // Some of the sums behind the wanted values: on balance volume adds 200, takes off 300 and adds
  // 400 as the close rises, falls and rises. Accumulation takes off 150 on bar 2, whose close lies
  // a quarter up its range, and adds all 400 on bar 3, which closes at its high. True ranges 0, 2,
  // 2, 4 averaged in pairs give 1, 2, 3. The RSI on bar 3 sets 1.5 up against 0.5 down, hence 75.
  const std::vector<Case> cases = {
      {"on balance volume", [&](Series& o) { OnBalanceVolume().Calc(s, o); }, {0, 200, -100, 300}},
      {"price volume trend", [&](Series& o) { PriceVolumeTrend().Calc(s, o); },
       {0, 20, 20 - 0.5 / 11 * 300, 20 - 0.5 / 11 * 300 + 1.5 / 10.5 * 400}},
      {"accumulation", [&](Series& o) { AccumulationDistribution().Calc(s, o); }, {0, 0, -150, 250}},
      {"disparity", [&](Series& o) { Disparity().Calc(s, o, 2); }, {0, 11 / 10.5 * 100, 10.5 / 10.75 * 100, 12 / 11.25 * 100}},
      {"MACD", [&](Series& o) { MACD().Calc(s, o, 1, 3); }, {0, 0, 0, 0.75}},
      {"true range average", [&](Series& o) { AverageTrueRange().Calc(s, o, 2); }, {0, 1, 2, 3}},
      {"RSI", [&](Series& o) { RSI().Calc(s, o, 2); }, {0, 0, 100 / 1.5, 75}},
      {"momentum", [&](Series& o) { EMAMomentum().Calc(s, o, 1); }, {0, 1, -0.5, 1.5}},
      {"ease of movement", [&](Series& o) { EaseOfMovement().Calc(s, o); }, {0, 0, 0, -100}},
      {"TRIX", [&](Series& o) { TRIX().Calc(s, o, 1); }, {0, 10, -0.5 / 11 * 100, 1.5 / 10.5 * 100}},
      {"price oscillator", [&](Series& o) { PriceOscillator().Calc(s, o, 1, 2, CLOSE); },
       {0, 0.5 / 10.5 * 100, -0.25 / 10.75 * 100, 0.75 / 11.25 * 100}},
  };
  for (const auto& c : cases) {
    Series out;
    c.run(out);
    ExpectSeries(c.want, out, c.name);
  }
}

TEST(PriceCalculators, MassIndexOfAConstantRange) {
  // A range of 2 on every bar: both averages of the range are 2, the ratio 1
  // from bar 16 on, and the sum of n = 2 ratios first lands on bar 17.
  std::vector<test::BarRow> rows;
  // Prices climb but high minus low stays 2, so only the range can shape the result.
  for (int i = 0; i < 19; ++i) rows.push_back(HLC({{11.0 + i, 9.0 + i, 10.0 + i}})[0]);
  OHLCData s;
  FillSeries(s, rows);
  Series out;
  MassIndex().Calc(s, out, 2);
  Series want(17, 0.0);
  want.push_back(2);
  want.push_back(2);
  ExpectSeries(want, out, "mass index n=2");
  OHLCData shorter;
  rows.resize(17);
  FillSeries(shorter, rows);
  MassIndex().Calc(shorter, out, 2);
  ExpectSeries(Series(17, 0.0), out, "one bar short of n + 16");
}

TEST(PriceCalculators, BandsAndCCI) {
  OHLCData s;
  FillSeries(s, HLC({{3, 1, 2}, {5, 3, 4}, {7, 5, 6}}));
  Series mid, upper, lower;
  BollingerBands().Calc(s, mid, upper, lower, 2, 2);
  // Closes 2 and 4 have mean 3 and deviation 1, dividing by n and not n - 1, so two deviations
  // give 5 and 1.
  ExpectSeries({0, 3, 5}, mid, "bollinger mid");
  ExpectSeries({0, 5, 7}, upper, "bollinger upper");
  ExpectSeries({0, 1, 3}, lower, "bollinger lower");
  Envelope().Calc(s, mid, upper, lower, 2, 10, CLOSE);
  ExpectSeries({0, 3.3, 5.5}, upper, "envelope upper");
  Series cci;
  CCI().Calc(s, cci, 2);
  // Typical prices 2 and 4 have mean 3 and mean deviation 1, so bar 1 gives (4 - 3) / (0.015 * 1).
  ExpectSeries({0, 1 / 0.015, 1 / 0.015}, cci, "CCI");
  EXPECT_THROW(Envelope().Calc(s, mid, upper, lower, 2, 10, 6), std::exception) << "price id 6";
}

// Every calculator over an empty series, a short one and one with empty
// bars to the right, with periods from negative to longer than the series
// (up to the largest int, where a period sum would wrap in 32 bits): the
// checked build fails on any access outside a vector.
TEST(PriceCalculators, GuardsNeverWriteOutside) {
  OHLCData empty, shortSeries, withRight;
  FillSeries(shortSeries, HLC({{3, 1, 2}, {5, 3, 4}, {4, 2, 3}}));
  FillSeries(withRight, HLC({{3, 1, 2}, {5, 3, 4}, {4, 2, 3}, {6, 4, 5}}), Minute, 3);
  for (const OHLCData* s : {&empty, &shortSeries, &withRight}) {
    const int n = s->GetLength();
    for (int p : {-5, -1, 0, 1, 2, 3, 10, std::numeric_limits<int>::max()}) {
      const std::string what = "length " + std::to_string(n) + " period " + std::to_string(p);
      Series a, b, c;
      // The first output is always sized to the series; the others never past it.
      auto check = [&](const char* name, int size = -1) {
        // A negative size stands for the full series length, which every call but the ATR one
        // expects.
        EXPECT_EQ(size_t(size < 0 ? n : size), a.size()) << name << " " << what;
        for (const Series* v : {&b, &c}) EXPECT_LE(v->size(), size_t(n)) << name << " " << what;
        // Emptied outputs make the next calculator set the size itself; a leftover vector of the
        // right length would hide one that does not.
        a.clear();
        b.clear();
        c.clear();
      };
      // The comma operator finishes Calc before check looks at the outputs.
      PlusDI().Calc(*s, a, p), check("+DI");
      MinusDI().Calc(*s, a, p), check("-DI");
      EaseOfMovement().Calc(*s, a), check("EOM");
      Envelope().Calc(*s, a, b, c, p, 5, CLOSE), check("envelope");
      // The output starts empty here, so even the periods for which %K computes nothing must still
      // size it.
      StochasticK().Calc(*s, a, p), check("%K");
      WilliamsR().Calc(*s, a, p), check("%R");
      AverageTrueRange().Calc(*s, a, p), check("ATR", s->GetALength());
      BollingerBands().Calc(*s, a, b, c, p, 2), check("bollinger");
      CCI().Calc(*s, a, p), check("CCI");
      Disparity().Calc(*s, a, p), check("disparity");
      // Pairs of calls like this one send the odd periods through each of the two period
      // parameters in turn.
      MACD().Calc(*s, a, 1, p), check("MACD long");
      MACD().Calc(*s, a, p, 2), check("MACD short");
      MassIndex().Calc(*s, a, p), check("mass index");
      PriceOscillator().Calc(*s, a, p, 2, CLOSE), check("oscillator short");
      PriceOscillator().Calc(*s, a, 1, p, CLOSE), check("oscillator long");
      RSI().Calc(*s, a, p), check("RSI");
      EMAMomentum().Calc(*s, a, p), check("momentum");
      TRIX().Calc(*s, a, p), check("TRIX");
      // The period scales the step factor, so it runs from negative through 0 to far above the cap
      // of 0.2.
      ParabolicSAR().Calc(*s, a, 0.02 * p, 0.2), check("SAR");
      Series hi = s->PriceVec(HIGH), lo = s->PriceVec(LOW);
      MovingSum().Calc(hi, a, p), check("sum");
      MovingHighest().Calc(hi, a, p), check("highest");
      MovingLowest().Calc(lo, a, p), check("lowest");
      BarsSinceHighest().Calc(hi, a, p), check("since highest");
      BarsSinceLowest().Calc(lo, a, p), check("since lowest");
      RateOfChange().Calc(hi, a, p), check("ROC");
      LinearRegressionSlope().Calc(hi, a, p), check("slope");
      UpDownAverage().Calc(hi, a, b, p), check("up/down");
      PercentPositive().Calc(hi, lo, a, p), check("percent positive");
      StdDeviation().Calc(hi, lo, a, p), check("std deviation");
      ConstantFill().Calc(hi, a, p), check("constant");
      // Negating is fine for every period in the list, since the largest int has a negative
      // counterpart.
      ConstantFill().Calc(hi, a, -p), check("constant from end");
      ADX().Calc(hi, lo, a, p), check("ADX");
      PeakMarks().Calc(hi, a, p), check("peaks");
      TroughMarks().Calc(lo, a, p), check("troughs");
      PeakValue().Calc(hi, lo, a, p, 5), check("peak value");
      TroughBars().Calc(hi, lo, a, p, 5), check("trough bars");
    }
  }
}

}  // namespace
}  // namespace QN2
