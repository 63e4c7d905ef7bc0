// The auto line: swing detection over synthetic highs and lows, its
// zigzag, extremes, tangent trend lines and swing labels on a painted
// chart, the property round and the price chart's own auto line.
#include <gtest/gtest.h>

#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNToolAutoLine.h"
#include "ToolDriver.h"

namespace {

using tooltest::ToolFixture;

// A swing cut down to the three parts the tests check. Its time is checked in Swings() and then
// dropped.
struct Swing {
  int index;
  int kind;  // 1 high, 0 low
  double price;
  // Lets whole swing lists be compared with EXPECT_EQ. Prices are compared exactly, which holds
  // because a swing's price is a copy of the bar's high or low, not a computed value.
  bool operator==(const Swing&) const = default;
};

// Runs the detector on bare arrays, with no chart. Bar i gets the time 1000 + i, so a time paired
// with the wrong bar shows up: a swing at bar 2 has to carry 1002.
std::vector<Swing> Swings(const std::vector<double>& high, const std::vector<double>& low, int prev, int next) {
  std::vector<int32_t> time;
  for (size_t i = 0; i < high.size(); ++i) time.push_back(static_cast<int32_t>(1000 + i));
  std::vector<Swing> out;
  for (const auto& p : CQNToolAutoLine::FindSwings(high, low, time, prev, next)) {
    EXPECT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0], 1000 + p[1]) << "the bar's time";
    // A detector record is a row of doubles: time, bar index, kind, price and a fifth value not
    // looked at here. Index and kind are whole numbers, so the casts lose nothing.
    out.push_back({static_cast<int>(p[1]), static_cast<int>(p[2]), p[3]});
  }
  return out;
}

TEST(AutoLineSwings, Table) {
  // Stands for a bar without data. It keeps its index: in the case with missing bars, bar 3 is X
  // and the later swings sit at 6, 8 and 9 instead of 5, 7 and 8.
  const double X = QN_NOVALUE;
  struct Case {
    const char* name;
    std::vector<double> high, low;
    int prev, next;
    // Expected swings in bar order as {index, kind, price}. In the first case bar 8 ends the data
    // with low 5 under the previous low 6, so {8, 0, 5} counts although no bar follows it.
    std::vector<Swing> swings;
  } cases[] = {
      {"zigzag, last bar confirmed by the previous window alone",
       {5, 6, 9, 6, 5, 4, 6, 8, 7}, {3, 4, 7, 4, 3, 2, 4, 6, 5}, 1, 1,
       {{2, 1, 9}, {5, 0, 2}, {7, 1, 8}, {8, 0, 5}}},
      {"no look-ahead (next count 0) gives the same swings here",
       {5, 6, 9, 6, 5, 4, 6, 8, 7}, {3, 4, 7, 4, 3, 2, 4, 6, 5}, 1, 0,
       {{2, 1, 9}, {5, 0, 2}, {7, 1, 8}, {8, 0, 5}}},
      {"a negative next count counts as 0",
       {5, 6, 9, 6, 5, 4, 6, 8, 7}, {3, 4, 7, 4, 3, 2, 4, 6, 5}, 1, -4,
       {{2, 1, 9}, {5, 0, 2}, {7, 1, 8}, {8, 0, 5}}},
      {"bars before the previous count never swing", {9, 1, 2, 3, 4, 5}, {8, 0, 1, 2, 3, 4}, 3, 1, {{5, 1, 5}}},
      {"fewer bars than the previous count + 1", {1, 2, 3}, {0, 1, 2}, 3, 3, {}},
      {"previous count 0: every window empty", {1, 5, 1, 5}, {0, 4, 0, 4}, 0, 1, {}},
      {"a negative previous count reads nothing before bar 0", {1, 5, 1, 5}, {0, 4, 0, 4}, -3, 1, {}},
      {"equal highs move the swing to the later bar", {1, 5, 4, 5, 2}, {0, 4, 3.5, 3, 1}, 1, 1,
       {{3, 1, 5}, {4, 0, 1}}},
      {"a flat run equal to both windows is skipped, the next bar takes the low",
       {5, 9, 6, 6, 6, 9}, {4, 8, 3, 3, 3, 8}, 1, 1, {{1, 1, 9}, {4, 0, 3}, {5, 1, 9}}},
      {"missing bars are skipped and the windows reach past them",
       {5, 6, 9, X, 6, 5, 4, 6, 8, 7}, {3, 4, 7, X, 4, 3, 2, 4, 6, 5}, 1, 1,
       {{2, 1, 9}, {6, 0, 2}, {8, 1, 8}, {9, 0, 5}}},
      {"no bars", {}, {}, 3, 3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Swings(c.high, c.low, c.prev, c.next), c.swings) << c.name;
}

// Checks rules that hold for any input instead of fixed results. Two sine waves of different speed
// give many uneven turns, and each high lies at least 4 above its own low.
TEST(AutoLineSwings, KindsAlternateAndExtremesHold) {
  std::vector<double> high, low;
  for (int i = 0; i < 200; ++i) {
    const double c = 100 + 30 * std::sin(i / 5.0) + 7 * std::sin(i * 1.7);
    high.push_back(c + 2 + (i % 3)), low.push_back(c - 2 - (i % 4));
  }
  // Pairs of previous and next count; {2, 0} covers detection without look-ahead.
  for (auto [n, m] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{5, 2}, std::pair{2, 0}}) {
    const std::vector<Swing> s = Swings(high, low, n, m);
    ASSERT_GT(s.size(), 4u);
    for (size_t k = 0; k < s.size(); ++k) {
      EXPECT_EQ(s[k].price, s[k].kind ? high[s[k].index] : low[s[k].index]);
      if (k == 0) continue;
      EXPECT_NE(s[k].kind, s[k - 1].kind) << n << "/" << m << " at " << k;
      EXPECT_GT(s[k].index, s[k - 1].index);
      // As the kinds alternate, the swing before a high is a low, so a high has to lie above its
      // predecessor and a low below it.
      if (s[k].kind) EXPECT_GT(s[k].price, s[k - 1].price);
      else EXPECT_LT(s[k].price, s[k - 1].price);
    }
  }
}

class AutoLineTools : public ToolFixture {
 protected:
  // Puts an auto line on the price chart without a placing drag, since its points come from the
  // bars. Recalculate() fills the swing list and Repaint() then fills the segments and extreme
  // positions the tests read. The chart's tool list holds the tool, and TearDown() deletes it from
  // there.
  CQNToolAutoLine* Auto() {
    auto* t = static_cast<CQNToolAutoLine*>(Make(140));
    t->m_nDrawType = C_TOOL_DRAW_NORMAL;
    t->m_bIsShowPointData = FALSE;
    t->Recalculate();
    price_->AddTool(t);
    Repaint();
    return t;
  }
  // Sets the swing list to (data index, kind, price) triples.
  static void SetSwings(CQNToolAutoLine* t, const std::vector<Swing>& swings) {
    // Overwrites the calculated swings. Segments keep their old state until the next drawing, and
    // a call to Recalculate() would replace the list again.
    t->m_vAutoLine.clear();
    for (const Swing& s : swings) t->m_vAutoLine.push_back({0, double(s.index), double(s.kind), s.price, 0});
  }
  // The y of a segment at pixel x.
  static double YAt(const CRect& g, double x) {
    // A CRect serves as a line from (left, top) to (right, bottom) and may run right to left. The
    // formula also holds beyond the ends: from (0, 100) to (10, 120), x = 5 gives 110 and x = 15
    // gives 130. A vertical segment would divide by zero, so its top is returned.
    if (g.right == g.left) return g.top;
    return g.top + (g.bottom - g.top) * (x - g.left) / double(g.right - g.left);
  }
};

TEST_F(AutoLineTools, ZigzagExtremesAndHits) {
  CQNToolAutoLine* t = Auto();
  ASSERT_GE(t->m_vAutoLine.size(), 3u);
  EXPECT_EQ(t->m_nAutoConvPrevCnt, 3);
  EXPECT_EQ(t->m_nAutoConvNextCnt, 3);
  EXPECT_FALSE(t->m_bIsCopyable);
  EXPECT_EQ(t->m_strTitle, LoadResString(61267).c_str());
  ASSERT_TRUE(t->m_bIsDrawn);
  // n swings give n - 1 zigzag segments, stored first; tangent lines may follow, hence the lower
  // bound below.
  const size_t zig = t->m_vAutoLine.size() - 1;
  ASSERT_GE(t->m_vSegment.size(), zig);
  // The zigzag joins the swings in order; the dashed lines stand at the
  // highest and the lowest swing.
  int hi = 0, lo = 0;
  for (size_t k = 0; k < t->m_vAutoLine.size(); ++k) {
    const auto& p = t->m_vAutoLine[k];
    // Among equal highs the first swing wins, among equal lows the last, because of > here and <=
    // below.
    if (p[3] > t->m_vAutoLine[hi][3]) hi = int(k);
    if (p[3] <= t->m_vAutoLine[lo][3]) lo = int(k);
    if (k + 1 < t->m_vAutoLine.size()) {
      const CRect& g = t->m_vSegment[k];
      // The bar index is used directly as a slot, which relies on the view starting at bar 0.
      EXPECT_EQ(CPoint(g.left, g.top), Pt(int(p[1]), p[3]));
      EXPECT_EQ(t->HitTest(CPoint((g.left + g.right) / 2, (g.top + g.bottom) / 2)), 4);
    }
  }
  EXPECT_EQ(t->m_nHighestX, SlotX(int(t->m_vAutoLine[hi][1])));
  EXPECT_EQ(t->m_nLowestX, SlotX(int(t->m_vAutoLine[lo][1])));
  EXPECT_EQ(t->HitTest(CPoint(SlotX(0) + 1, area_->m_rcPlot.top + 3)), 0);
  // Label mode: labels instead of lines, never hit.
  t->m_bIsLabelMode = TRUE;
  Repaint();
  // Label mode reports success from ReDraw() yet leaves m_bIsDrawn unset and no segments, so there
  // is nothing to hit.
  EXPECT_EQ(t->ReDraw(&dc_, 0), 1);
  EXPECT_FALSE(t->m_bIsDrawn);
  EXPECT_TRUE(t->m_vSegment.empty());
  EXPECT_EQ(t->HitTest(Pt(int(t->m_vAutoLine[0][1]), t->m_vAutoLine[0][3])), 0);
}

TEST_F(AutoLineTools, TangentLines) {
  CQNToolAutoLine* t = Auto();
  const CRect plot = area_->m_rcPlot;
  // (slot or edge, value) pairs every tangent passes through; -1 the left
  // edge, -2 the right edge at the value the line reaches there.
  struct Through {
    int slot;
    double value;
  };
  struct Case {
    const char* name;
    std::vector<Swing> swings;
    // In "rise" the second line climbs from 100 at slot 4 to 130 at slot 10, 5 per slot, and so
    // reaches 145 at slot 13. In the last case the high at slot 8 would give 7.5 per slot, steeper
    // than the 6.67 between the extremes, so the line joins the extremes themselves.
    std::vector<std::vector<Through>> lines;  // after the zigzag, in drawing order
    std::vector<int> edges;                   // far-end x of each line: -1 left, -2 right, else a slot
  } cases[] = {
      {"rise",
       {{0, 0, 120}, {2, 1, 160}, {4, 0, 100}, {7, 1, 150}, {10, 0, 130}, {13, 1, 200}, {16, 0, 170}, {19, 1, 190},
        {22, 0, 175}},
       {{{0, 120}, {4, 100}}, {{10, 130}, {4, 100}, {13, 145}}, {{7, 150}, {13, 200}, {4, 125}}, {{19, 190}, {13, 200}}},
       {-1, 13, 4, -2}},
      {"fall",
       {{0, 1, 180}, {2, 0, 140}, {4, 1, 200}, {7, 0, 150}, {10, 1, 170}, {13, 0, 100}, {16, 1, 130}, {19, 0, 110},
        {22, 1, 125}},
       {{{0, 180}, {4, 200}}, {{7, 150}, {13, 100}, {4, 175}}, {{10, 170}, {4, 200}, {13, 155}}, {{19, 110}, {13, 100}}},
       {-1, 4, 13, -2}},
      {"lowest directly before highest: only the first and the last line",
       {{2, 1, 170}, {5, 0, 110}, {9, 1, 190}, {13, 0, 150}, {17, 1, 185}, {21, 0, 160}},
       {{{17, 185}, {9, 190}}},
       {-2}},
      {"no candidate flatter than the first: rise 3 joins the extremes",
       {{0, 0, 140}, {2, 1, 160}, {4, 0, 100}, {8, 1, 120}, {12, 0, 125}, {16, 1, 180}},
       {{{0, 140}, {4, 100}}, {{12, 125}, {4, 100}, {16, 137.5}}, {{4, 100}, {16, 180}}},
       {-1, 16, 4}},
  };
  // A reversed y axis gives the same lines in price terms.
  for (bool reversed : {false, true})
  for (const Case& c : cases) {
    price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", reversed ? "1" : "0");
    price_->LoadDisplayOptions();
    // Pixel y grows downward, so the higher price has the larger y only on a reversed axis.
    ASSERT_EQ(PriceY(200) > PriceY(100), reversed);
    SetSwings(t, c.swings);
    Repaint();
    ASSERT_TRUE(t->m_bIsDrawn) << c.name;
    const size_t zig = c.swings.size() - 1;
    ASSERT_EQ(t->m_vSegment.size(), zig + c.lines.size()) << c.name;
    for (size_t j = 0; j < c.lines.size(); ++j) {
      const CRect& g = t->m_vSegment[zig + j];
      const int edge = c.edges[j];
      // Tangents are stored with the far end first, so left can be greater than right, as for a
      // line that runs to the right edge.
      EXPECT_EQ(g.left, edge == -1 ? plot.left : edge == -2 ? plot.right : SlotX(edge)) << c.name << " line " << j;
      for (const Through& p : c.lines[j])
        EXPECT_NEAR(YAt(g, SlotX(p.slot)), PriceY(p.value), 1.5)
            << c.name << (reversed ? " reversed" : "") << " line " << j << " at " << p.slot;
    }
  }
  price_->m_pIndicator->SetMiscProp("INDI_ISREVERSEYAXIS", "0");
  price_->LoadDisplayOptions();
  // One swing in view draws nothing.
  SetSwings(t, {{5, 1, 150}});
  EXPECT_EQ(t->ReDraw(&dc_, 0), 0);
  EXPECT_EQ(t->HitTest(Pt(5, 150)), 0);
  SetSwings(t, {});
  EXPECT_EQ(t->ReDraw(&dc_, 0), 0);
}

TEST_F(AutoLineTools, PropertyRoundWritesTheDefaultCounts) {
  CQNToolAutoLine* t = Auto();
  // The spy owner runs this on every request, before it returns its answer. The new counts are
  // therefore in the map even when the answer is 0, and the tool has to ignore them then.
  owner_->onProperty = [&] {
    EXPECT_EQ(prop_->m_mapParam["TRENDLINE_PROPTYPE"], "4");
    prop_->m_mapParam["TRENDLINE_AUTOCONVPREVCNT"] = "1";
    prop_->m_mapParam["TRENDLINE_AUTOCONVNEXTCNT"] = "2";
  };
  const size_t before = t->m_vAutoLine.size();
  owner_->answer = 0;
  EXPECT_FALSE(t->ShowProperty());
  EXPECT_EQ(t->m_nAutoConvPrevCnt, 3);
  owner_->answer = 1;
  EXPECT_TRUE(t->ShowProperty());
  EXPECT_EQ(t->m_nAutoConvPrevCnt, 1);
  EXPECT_EQ(t->m_nAutoConvNextCnt, 2);
  EXPECT_GE(t->m_vAutoLine.size(), before) << "recomputed with the shorter windows";
  EXPECT_EQ(GetChartProfileString("SECTION_TRENDLINE", "TRENDLINE_AUTOCONVPREVCNT"), "1");
  // A new tool without a chart already has the saved counts, so the constructor takes them from
  // the profile.
  CQNToolAutoLine next;
  EXPECT_EQ(next.m_nAutoConvPrevCnt, 1);
  EXPECT_EQ(next.m_nAutoConvNextCnt, 2);
  prop_->m_pNotifyWnd = nullptr;
  EXPECT_FALSE(t->ShowProperty());
}

TEST_F(AutoLineTools, PriceChartOwnsALabelAutoLine) {
  prop_->m_bShowHighLowPoint = TRUE;
  // Option 105 holds the next count and 106 the previous count, the reverse of the order used
  // elsewhere in these tests.
  prop_->SetChartOption(105, 2);
  prop_->SetChartOption(106, 4);
  price_->GenerateChartData();
  auto* own = dynamic_cast<CQNToolAutoLine*>(price_->m_ptoolAuto);
  ASSERT_TRUE(own);
  EXPECT_TRUE(own->m_bIsLabelMode);
  EXPECT_EQ(own->m_nAutoConvPrevCnt, 4);
  EXPECT_EQ(own->m_nAutoConvNextCnt, 2);
  EXPECT_EQ(own->m_nValueIndex, 3);
  EXPECT_EQ(own->m_pchartBase, price_);
  EXPECT_FALSE(own->m_vAutoLine.empty());
  prop_->SetChartOption(106, 1);
  price_->GenerateChartData();
  // Changing a count keeps the same object, so the pointer stays usable here. After the option is
  // switched off below, own is not touched again.
  EXPECT_EQ(price_->m_ptoolAuto, own) << "kept and recalculated";
  EXPECT_EQ(own->m_nAutoConvPrevCnt, 1);
  prop_->m_bShowHighLowPoint = FALSE;
  price_->GenerateChartData();
  EXPECT_EQ(price_->m_ptoolAuto, nullptr);
}

}  // namespace
