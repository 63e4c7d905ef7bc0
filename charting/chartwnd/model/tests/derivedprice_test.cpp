// Derived-style price lookups: high, low and price of one derived record and
// the extremes of a run, per base style.
#include <gtest/gtest.h>

#include "ChartFixture.h"

namespace {

using charttest::ChartFixture;
using charttest::Local;

// Records() can be called repeatedly within one test: the base series stays, while the style, that
// style's box size and the derived records are replaced.
class DerivedPrices : public ChartFixture {
 protected:
  // A base series in a derived style with box size P and the records given
  // as (direction, value 3, value 4, value 5).
  void Records(int style, double box, const std::vector<std::vector<double>>& records) {
    // Adding the series only when slot 0 is empty keeps a loop over cases on one base record. It
    // also means a later call does not repair a record whose price data was cleared.
    if (!prop_->GetOhlcProp(0)) AddSeries(Days(Local(2010, 3, 1), {10, 11, 12}));
    prop_->GetOhlcProp(0)->m_nOHLCChartType = style;
    prop_->GetOhlcProp(0)->m_mapCalcuParam[style] = box;
    prop_->m_vvDerivedData.clear();
    // The two leading zeros put the direction at index 2 and r[1] to r[3] at indexes 3 to 5, which
    // is where the names value 3, value 4 and value 5 come from.
    for (const auto& r : records) prop_->m_vvDerivedData.push_back({0, 0, r[0], r[1], r[2], r[3]});
  }
};

// With P = 5, a rising style 14 record at 100 with count 3 spans 100 to 100 + 5 x 3 = 115 and is
// priced at its top. A falling one spans 100 - 5 = 95 to 100 + 5 x 2 = 110 and is priced at its
// bottom. Style 17 reads its value from the direction position, hence 7.
TEST_F(DerivedPrices, OneRecordPerStyle) {
  struct Case {
    int style;
    double dir, v3, v4, v5;
    double high, low, price;
  } cases[] = {
      {10, 1, 100, 110, 0, 110, 100, 110},   {12, 0, 100, 110, 0, 110, 100, 100},
      {11, 1, 100, 0, 0, 100, 100, 105},     {11, 0, 100, 0, 0, 100, 100, 100},
      {14, 1, 100, 0, 3, 115, 100, 115},     {14, 0, 100, 0, 3, 110, 95, 95},
      {15, 0, 42, 0, 0, 42, 42, 42},         {17, 7, 1, 2, 3, 7, 7, 7},
      {5, 1, 100, 110, 3, QN_NOVALUE, QN_NOVALUE, QN_NOVALUE},
      {13, 1, 100, 110, 0, 110, 100, 110},   {13, 0, 100, 110, 0, 110, 100, 100},
      {10, 0, 100, 110, 0, 110, 100, 100},   {18, 0, 1, 2, 3, 0, 0, 0},
      {14, 1, 100, 0, 1, 105, 100, 105},     {16, 1, 100, 110, 3, QN_NOVALUE, QN_NOVALUE, QN_NOVALUE},
  };
  for (const Case& c : cases) {
    Records(c.style, 5, {{c.dir, c.v3, c.v4, c.v5}});
    EXPECT_DOUBLE_EQ(prop_->GetDerivedHighAt(0), c.high) << c.style;
    EXPECT_DOUBLE_EQ(prop_->GetDerivedLowAt(0), c.low) << c.style;
    EXPECT_DOUBLE_EQ(prop_->GetPriceAt(0), c.price) << c.style;
    // Only the price lookup takes -1 as the last record; the low lookup below answers its sentinel
    // for the same index.
    EXPECT_DOUBLE_EQ(prop_->GetPriceAt(-1), c.price) << c.style << ": -1 is the last record";
    EXPECT_EQ(prop_->GetDerivedHighAt(1), QN_NOVALUE);
    EXPECT_EQ(prop_->GetDerivedLowAt(-1), QN_NOVALUE);
  }
}

TEST_F(DerivedPrices, Runs) {
  // With P = 2 the columns span 100 to 106, 102 to 112 and 96 to 100, so the high and the low of
  // the run come from different records.
  Records(14, 2, {{1, 100, 0, 3}, {0, 104, 0, 5}, {1, 96, 0, 2}});
  EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(0, -1), 112) << "the falling column: 104 + 2 x (5 - 1)";
  EXPECT_DOUBLE_EQ(prop_->GetLowestBetween(0, -1), 96);
  EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(2, 2), 100);
  // A reversed range yields the sentinel of an empty search, which differs by side: QN_NOVALUE for
  // the highest, QN_MAXVALUE for the lowest.
  EXPECT_EQ(prop_->GetHighestBetween(2, 1), QN_NOVALUE);
  EXPECT_EQ(prop_->GetLowestBetween(2, 1), QN_MAXVALUE);
  // -1 stands for the last record only as the end of a run, not as its start.
  EXPECT_EQ(prop_->GetHighestBetween(-1, 2), QN_NOVALUE);
  EXPECT_EQ(prop_->GetLowestBetween(0, 3), QN_MAXVALUE);
  Records(11, 5, {{1, 100, 0, 0}, {1, 105, 0, 0}});
  EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(1, 1), 110) << "renko: value 3 plus P over a run";
  // The same brick gives 105 here and 110 in the run above, because the single-record high leaves
  // P out.
  EXPECT_DOUBLE_EQ(prop_->GetDerivedHighAt(1), 105);
  EXPECT_DOUBLE_EQ(prop_->GetLowestBetween(0, 1), 100);
  // Without records or base data every lookup answers its sentinel.
  prop_->m_vvDerivedData.clear();
  EXPECT_EQ(prop_->GetPriceAt(-1), QN_NOVALUE);
  EXPECT_EQ(prop_->GetHighestBetween(0, -1), QN_NOVALUE);
  // A record is put back so that the missing price data alone accounts for the sentinels that
  // follow.
  prop_->m_vvDerivedData = {{0, 0, 1, 100, 0, 0}};
  prop_->GetOhlcProp(0)->m_pOHLCData = nullptr;
  EXPECT_EQ(prop_->GetLowestBetween(0, -1), QN_MAXVALUE) << "no base price data";
  EXPECT_EQ(prop_->GetDerivedHighAt(0), QN_NOVALUE);
}

// In each record set the first record holds neither extreme, so the whole run and the run from 1
// to 2 expect equal results.
TEST_F(DerivedPrices, RunsPerStyle) {
  // Three records (direction, value 3, value 4, value 5) and the extremes of
  // the whole run and of the second and third record.
  const std::vector<std::vector<double>> kagi = {{1, 100, 110, 0}, {0, 95, 108, 0}, {1, 97, 120, 0}};
  const std::vector<std::vector<double>> single = {{0, 42, 0, 0}, {1, 40, 0, 0}, {0, 45, 0, 0}};
  const std::vector<std::vector<double>> curve = {{7, 1, 2, 3}, {3, 1, 2, 3}, {9, 1, 2, 3}};
  const std::vector<std::vector<double>> pnf = {{1, 100, 0, 3}, {0, 104, 0, 5}, {1, 96, 0, 2}};
  struct Case {
    int style;
    double box;
    const std::vector<std::vector<double>>* records;
    double high, low, high12, low12;
  } cases[] = {
      {10, 5, &kagi, 120, 95, 120, 95},
      {12, 5, &kagi, 120, 95, 120, 95},
      {13, 5, &kagi, 120, 95, 120, 95},
      {11, 5, &single, 50, 40, 50, 40},  // renko: the largest value 3 plus P
      {14, 2, &pnf, 112, 96, 112, 96},   // falling column 104 + 2 x 4 and 104 - 2 = 102 > 96
      {15, 5, &single, 45, 40, 45, 40},
      {17, 5, &curve, 9, 3, 9, 3},
      {18, 5, &curve, 9, 3, 9, 3},
      {0, 5, &kagi, QN_NOVALUE, QN_MAXVALUE, QN_NOVALUE, QN_MAXVALUE},
      {16, 5, &kagi, QN_NOVALUE, QN_MAXVALUE, QN_NOVALUE, QN_MAXVALUE},
  };
  for (const Case& c : cases) {
    Records(c.style, c.box, *c.records);
    EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(0, -1), c.high) << c.style;
    EXPECT_DOUBLE_EQ(prop_->GetLowestBetween(0, -1), c.low) << c.style;
    EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(0, 2), c.high) << c.style << ": 2 is the last record";
    EXPECT_DOUBLE_EQ(prop_->GetHighestBetween(1, 2), c.high12) << c.style;
    EXPECT_DOUBLE_EQ(prop_->GetLowestBetween(1, 2), c.low12) << c.style;
    EXPECT_EQ(prop_->GetHighestBetween(0, 3), QN_NOVALUE) << c.style << ": last beyond the records";
    EXPECT_EQ(prop_->GetLowestBetween(-2, -1), QN_MAXVALUE) << c.style;
  }
}

TEST_F(DerivedPrices, ShortRecord) {
  // A short point-and-figure record without its box count has no extent.
  Records(14, 2, {});
  // The record is written directly because Records() stores six values; this one ends at value 3,
  // so index 5, the box count, does not exist.
  prop_->m_vvDerivedData = {{0, 0, 1, 100}};
  EXPECT_EQ(prop_->GetDerivedHighAt(0), QN_NOVALUE);
  EXPECT_EQ(prop_->GetHighestBetween(0, -1), QN_NOVALUE);
  EXPECT_EQ(prop_->GetLowestBetween(0, -1), QN_MAXVALUE);
}

}  // namespace
