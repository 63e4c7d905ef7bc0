// The built-in price, volume and Ichimoku lines, first runs and runs that
// follow a growing series.
#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../BuiltinLines.h"
#include "SeriesFixture.h"

namespace QN2 {
namespace {

using namespace builtin;
using test::BarRow;
using test::ExpectSeries;
using test::FillSeries;
constexpr double NV = NO_VALUE;

// Makes repeatable bars without random numbers. Bar i depends on i alone, so Bars(n) is the start
// of Bars(n + 1) and a longer call acts as the same series grown. Bar 1, for example, has high
// 107, low 105, open 105.5, close 106 and volume 11.
std::vector<BarRow> Bars(int count) {
  std::vector<BarRow> rows;
  for (int i = 0; i < count; ++i) {
    const double high = 100 + (i * 7 % 13);
    const double low = high - 1 - (i % 3);
    rows.push_back({low + 0.5, high, low, (high + low) / 2, 10.0 + i});
  }
  return rows;
}

TEST(BuiltinParameters, ParseDecimal) {
  struct Case {
    const char* text;
    int want;
  };
  // Leading blanks and one sign are accepted, and reading stops at the first character that is not
  // a digit. Text without digits gives 0, and values beyond the int range are held at its ends.
  for (const Case& c : {Case{"26", 26}, Case{"  26", 26}, Case{"-3x", -3}, Case{"+7", 7}, Case{"abc", 0},
                        Case{"", 0}, Case{" ", 0}, Case{"12 3", 12}, Case{"99999999999", INT_MAX},
                        Case{"-99999999999", INT_MIN}}) {
    EXPECT_EQ(c.want, ParseDecimal(c.text)) << "'" << c.text << "'";
  }
}

// The position decides the term: standard, turning, first span, second span, delay. Swapping two
// names would swap their terms.
const std::string kNames[5] = {"Long", "Short", "Span1", "Span2", "Delay"};

TEST(BuiltinParameters, IchimokuTermsByName) {
  // "Delay" is left out and "Other" is not among the names, so one term stays 0 and one parameter
  // is ignored.
  const std::map<std::string, std::string> params = {{"Long", "26"}, {"Short", "9"}, {"Span1", "26"},
                                                     {"Span2", "52"}, {"Other", "5"}};
  const IchimokuTerms t = ReadIchimokuTerms(params, kNames);
  EXPECT_EQ(26, t.standardTerm);
  EXPECT_EQ(9, t.turningTerm);
  EXPECT_EQ(26, t.preceding1Term);
  EXPECT_EQ(52, t.preceding2Term);
  EXPECT_EQ(0, t.delayedTerm) << "missing parameter";
  std::vector<LineData> lines(5);
  SetIchimokuProperties(lines, t);
  EXPECT_EQ("DelaytedLine(0)", lines[4].Property().legend);
}

class Ichimoku : public ::testing::Test {
 protected:
  void SetUp() override { FillSeries(series_, Bars(100), Minute, 25); }
  // Reference value for the middle of the highest high and lowest low over the last term bars,
  // found by scanning the window afresh. Near the start the window is cut at bar 0, so Mid(s, 3,
  // 26) covers bars 0 to 3. Index i must be a filled bar.
  static double Mid(const OHLCData& s, int i, int term) {
    const int from = std::max(0, i - term + 1);
    double hh = s.PriceVec(HIGH)[i], ll = s.PriceVec(LOW)[i];
    for (int k = from; k <= i; ++k) {
      hh = std::max(hh, s.PriceVec(HIGH)[k]);
      ll = std::min(ll, s.PriceVec(LOW)[k]);
    }
    return (hh + ll) / 2;
  }
  OHLCData series_;
  const IchimokuTerms terms_{26, 9, 26, 52, 26};
};

TEST_F(Ichimoku, WorkedExample) {
  std::vector<LineData> lines(5);
  SetIchimokuProperties(lines, terms_);
  ComputeIchimoku(lines, series_, terms_);

  // The unshifted lines begin at term - 1, giving 25 and 8. The spans begin at term + 25, giving
  // 51 and 77, and the delayed line at 0.
  const int begin[5] = {25, 8, 51, 77, 0};
  const int shift[5] = {0, 0, 25, 25, 0};
  const int band[5] = {0, 0, 1, 2, 0};
  const char* legend[5] = {"StandardLine(26)", "TurningLine(9)", "Preceding1Span(26)", "Preceding2Span(52)",
                           "DelaytedLine(26)"};
  for (int l = 0; l < 5; ++l) {
    const LineProperty& p = lines[l].Property();
    EXPECT_EQ(begin[l], p.beginBar) << "line " << l;
    EXPECT_EQ(shift[l], p.shift) << "line " << l;
    EXPECT_EQ(band[l], p.bandRole) << "line " << l;
    EXPECT_EQ(legend[l], p.legend) << "line " << l;
    EXPECT_EQ(125u, lines[l].ResultVector().size()) << "line " << l;
  }
  const auto& close = series_.PriceVec(CLOSE);
  for (int i = 0; i < 125; ++i) {
    const bool real = i < 100;
    // Values are expected from bar 0, although beginBar is 25: the property does not blank the
    // earlier bars, which hold the middle of a shortened window.
    EXPECT_EQ(real ? Mid(series_, i, 26) : NV, lines[0][i]) << "standard " << i;
    EXPECT_EQ(real ? Mid(series_, i, 9) : NV, lines[1][i]) << "turning " << i;
    // Each span value is computed 25 bars earlier than it is drawn. Bar 25 takes bar 0 and bar 124
    // takes bar 99, so the spans fill the empty slots exactly.
    const double span1 = i >= 25 ? (Mid(series_, i - 25, 26) + Mid(series_, i - 25, 9)) / 2 : NV;
    EXPECT_EQ(span1, lines[2][i]) << "first span " << i;
    EXPECT_EQ(i >= 25 ? Mid(series_, i - 25, 52) : NV, lines[3][i]) << "second span " << i;
    EXPECT_EQ(i < 75 ? close[i + 25] : NV, lines[4][i]) << "delayed " << i;
  }
}

TEST_F(Ichimoku, ShortSeriesLeavesLines) {
  OHLCData s;
  FillSeries(s, Bars(40), Minute, 12);  // 52 slots, one short of the second span's 52 + 1
  std::vector<LineData> lines(5);
  // Old content in one line and none in another shows that the early return neither clears nor
  // resizes them.
  lines[0].ResultVector() = {1, 2};
  ComputeIchimoku(lines, s, terms_);
  ExpectSeries({1, 2}, lines[0].ResultVector(), "untouched");
  EXPECT_TRUE(lines[4].ResultVector().empty());
  std::vector<LineData> four(4);
  SetIchimokuProperties(four, terms_);
  // The series is long enough here, so the number of lines alone stops the calculation.
  ComputeIchimoku(four, series_, terms_);
  EXPECT_TRUE(four[0].ResultVector().empty()) << "fewer than five lines";
}

TEST_F(Ichimoku, ZeroTermsCoverTheWholeHistory) {
  // A term of 0 makes the window reach back to bar 0, and the shift of term - 1 becomes -1.
  const IchimokuTerms zero{0, 0, 0, 0, 0};
  std::vector<LineData> lines(5);
  SetIchimokuProperties(lines, zero);
  ComputeIchimoku(lines, series_, zero);
  EXPECT_EQ(Mid(series_, 99, 100), lines[0][99]);
  EXPECT_EQ(-1, lines[2].Property().shift);
  // Shifted one bar back, the first span's first value falls before the series.
  EXPECT_EQ((Mid(series_, 1, 100) + Mid(series_, 1, 100)) / 2, lines[2][0]);
  // With a term of 0 the delayed line moves one bar to the right: bar 0 has no source, and the
  // first empty bar, 100, receives the close of bar 99.
  EXPECT_EQ(NV, lines[4][0]);
  EXPECT_EQ(series_.PriceVec(CLOSE)[0], lines[4][1]);
  EXPECT_EQ(series_.PriceVec(CLOSE)[99], lines[4][100]);
}

TEST_F(Ichimoku, GrowingSeriesEqualsFullRun) {
  OHLCData grown;
  FillSeries(grown, Bars(100), Minute, 25);
  std::vector<LineData> incremental(5), full(5);
  SetIchimokuProperties(incremental, terms_);
  SetIchimokuProperties(full, terms_);
  ComputeIchimoku(incremental, grown, terms_);
  // The new bar takes the place of the first empty slot, so a run that only appended would leave
  // stale no-value marks at bar 100 and in the delayed line.
  FillSeries(grown, Bars(101), Minute, 25);
  ComputeIchimoku(incremental, grown, terms_);
  ComputeIchimoku(full, grown, terms_);
  for (int l = 0; l < 5; ++l) ExpectSeries(full[l].ResultVector(), incremental[l].ResultVector(), "line");
}

TEST(PriceLines, FirstRunAndGrowth) {
  OHLCData s;
  std::vector<LineData> lines(4);
  UpdatePriceLines(lines, s);
  EXPECT_TRUE(lines[0].ResultVector().empty()) << "empty series";
  FillSeries(s, {{1, 3, 0.5, 2}});
  UpdatePriceLines(lines, s);
  ExpectSeries({1}, lines[0].ResultVector(), "open after one bar");
  ExpectSeries({2}, lines[3].ResultVector(), "close after one bar");
  FillSeries(s, {{1, 3, 0.5, 2}, {2, 4, 1.5, 3}}, Minute, 2);
  UpdatePriceLines(lines, s);
  ExpectSeries({1, 2, NV, NV}, lines[0].ResultVector(), "open grown");
  ExpectSeries({3, 4, NV, NV}, lines[1].ResultVector(), "high grown");
  ExpectSeries({0.5, 1.5, NV, NV}, lines[2].ResultVector(), "low grown");
  // The length stays the same and only the last bar's high and close change, so an update that
  // looked for new bars alone would keep the old close of 3.
  FillSeries(s, {{1, 3, 0.5, 2}, {2, 5, 1.5, 4.5}}, Minute, 2);
  UpdatePriceLines(lines, s);
  ExpectSeries({2, 4.5, NV, NV}, lines[3].ResultVector(), "last bar rewritten");
}

TEST(VolumeLine, BarsToTheRightAndGrowth) {
  OHLCData s;
  std::vector<LineData> lines(1);
  FillSeries(s, Bars(3), Minute, 2);
  UpdateVolumeLine(lines, s);
  ExpectSeries({10, 11, 12, NV, NV}, lines[0].ResultVector(), "first run");
  // A new bar with the same empty slots to the right: its volume arrives at once.
  FillSeries(s, Bars(4), Minute, 2);
  UpdateVolumeLine(lines, s);
  ExpectSeries({10, 11, 12, 13, NV, NV}, lines[0].ResultVector(), "grown");
  EXPECT_TRUE(lines[0].ColorVector().empty()) << "only values are touched";
}

TEST(BuiltinLines, GrowingSeriesEqualsFullRun) {
  OHLCData s;
  std::vector<LineData> price(4), volume(1);
  // The lines live through all six lengths while the three empty slots move along, so each step
  // must overwrite the slot that the new bar fills.
  for (int bars = 1; bars <= 6; ++bars) {
    FillSeries(s, Bars(bars), Minute, 3);
    UpdatePriceLines(price, s);
    UpdateVolumeLine(volume, s);
  }
  std::vector<LineData> fullPrice(4), fullVolume(1);
  UpdatePriceLines(fullPrice, s);
  UpdateVolumeLine(fullVolume, s);
  for (int l = 0; l < 4; ++l) ExpectSeries(fullPrice[l].ResultVector(), price[l].ResultVector(), "price line");
  ExpectSeries(fullVolume[0].ResultVector(), volume[0].ResultVector(), "volume line");
}

}  // namespace
}  // namespace QN2
