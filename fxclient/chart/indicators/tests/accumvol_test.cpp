// Volume by price: bands over the visible bars' price range, time slices
// of the visible range, the "Divide" rules and the clipping of a visible
// range outside the bars.
#include "DrawUtil.h"
#include "Family.h"
#include "ObjKinds.h"

namespace kvetest {
namespace {

class KveAccumVol : public ::testing::Test {
 protected:
  Engine engine;
  CDOPriceBar price;

  std::unique_ptr<Made> Make(const std::string& params, bool sideBar = true) {
    std::string xml = "<SERIES type=\"_ACCUMVOL\" name=\"vbp\"><PARAM>" + params + "</PARAM>";
    if (sideBar) xml += "<SINGLE type=\"_SIDEBAR\" name=\"profile\"/>";
    xml += "</SERIES>";
    return MakeSeries(engine, 6, 0x10001, xml, &price);
  }
  static CDOAccumVol* Side(const Made& made) {
    const auto& list = made.series->m_arrPlot[PLOT_ACCUMVOL];
    return list.IsEmpty() ? nullptr : dynamic_cast<CDOAccumVol*>(list[0]);
  }
};

// Bars at closes 1..10 with high 10 and low 1 over the whole set, volume
// the bar's index + 1.
std::vector<Bar> Ladder() {
  std::vector<Bar> bars;
  for (int i = 0; i < 10; ++i) {
    const double c = 1.0 + i;
    bars.push_back({c, c, c, c, static_cast<double>(i + 1), 0});
  }
  return bars;
}

TEST_F(KveAccumVol, BandsAndSlicesOverTheVisibleBars) {
  FillBars(price, Ladder());
  auto made = Make(Param("Divide", "3") + Param("Period", "2"));
  ASSERT_NE(made->series, nullptr);
  EXPECT_EQ(made->series->GetType(), 0x10006);
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  CDOAccumVol* side = Side(*made);
  ASSERT_NE(side, nullptr);
  ASSERT_EQ(side->GetDataSize(), 3);
  // Range 1..10 in steps of 3: [1,4] [4,7] [7,10]; a price on a boundary
  // (4 and 7) counts in the lower band only.
  const double lows[] = {1, 4, 7}, highs[] = {4, 7, 10}, volumes[] = {1 + 2 + 3 + 4, 5 + 6 + 7, 8 + 9 + 10};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(side->m_arrData[i].dLow, lows[i]) << i;
    EXPECT_DOUBLE_EQ(side->m_arrData[i].dHigh, highs[i]) << i;
    EXPECT_DOUBLE_EQ(side->m_arrData[i].dVolume, volumes[i]) << i;
    ASSERT_EQ(side->m_arrData[i].arrSub.GetSize(), 2) << i;
  }
  // Two slices of five bars; the last reaches limit - 1 + 0.1.
  const auto& s = side->m_arrData[1].arrSub;
  EXPECT_DOUBLE_EQ(s[0].dValue1, 0);
  EXPECT_DOUBLE_EQ(s[0].dValue2, 5);
  EXPECT_DOUBLE_EQ(s[1].dValue1, 5);
  EXPECT_DOUBLE_EQ(s[1].dValue2, 9.1);
  EXPECT_DOUBLE_EQ(s[0].dValue3, 5);      // bar 4
  EXPECT_DOUBLE_EQ(s[1].dValue3, 6 + 7);  // bars 5 and 6
  EXPECT_DOUBLE_EQ(side->m_arrData[0].arrSub[1].dValue3, 0);
}

TEST_F(KveAccumVol, ARangeOutsideTheBarsIsClipped) {
  FillBars(price, Ladder());
  auto made = Make(Param("Divide", "2") + Param("Period", "1"));
  // Starting three bars before bar 0: bars 0..4 of eight asked for.
  ASSERT_EQ(made->proc()->ProcData(-3, 10, 8), 1);
  CDOAccumVol* side = Side(*made);
  ASSERT_EQ(side->GetDataSize(), 2);
  EXPECT_DOUBLE_EQ(side->m_arrData[0].dLow, 1);
  EXPECT_DOUBLE_EQ(side->m_arrData[1].dHigh, 5);
  EXPECT_DOUBLE_EQ(side->m_arrData[0].dVolume + side->m_arrData[1].dVolume, 1 + 2 + 3 + 4 + 5);
  // A range past the last bar: what exists of it.
  ASSERT_EQ(made->proc()->ProcData(8, 40, 30), 1);
  EXPECT_DOUBLE_EQ(side->m_arrData[0].dLow, 9);
  EXPECT_DOUBLE_EQ(side->m_arrData[1].dHigh, 10);
  EXPECT_DOUBLE_EQ(side->m_arrData[0].dVolume + side->m_arrData[1].dVolume, 9 + 10);
  // Entirely beyond the bars: no bands, no value out of range.
  ASSERT_EQ(made->proc()->ProcData(20, 40, 10), 1);
  EXPECT_EQ(side->GetDataSize(), 0);
}

TEST_F(KveAccumVol, EqualPricesFallIntoTheFirstBand) {
  FillBars(price, std::vector<Bar>(6, Bar{5, 5, 5, 5, 2, 0}));
  auto made = Make(Param("Divide", "4"));
  ASSERT_EQ(made->proc()->ProcData(0, 6, 6), 1);
  CDOAccumVol* side = Side(*made);
  ASSERT_EQ(side->GetDataSize(), 4);
  EXPECT_DOUBLE_EQ(side->m_arrData[0].dVolume, 12);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(side->m_arrData[i].dVolume, 0) << i;
}

TEST_F(KveAccumVol, DivideRules) {
  FillBars(price, Ladder());
  // 150 keeps the earlier count and writes it back to the parameter.
  auto made = Make("<VALUE name=\"Divide\" default=\"5\" value=\"6\"/>");
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  EXPECT_EQ(Side(*made)->GetDataSize(), 6);
  made->series->GetParam("Divide")->m_strValue = "150";
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  EXPECT_EQ(Side(*made)->GetDataSize(), 6);
  EXPECT_EQ(made->series->GetParam("Divide")->m_strValue, "6");
  // -1 takes the default; 0 leaves no bands.
  made->series->GetParam("Divide")->m_strValue = "-1";
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  EXPECT_EQ(Side(*made)->GetDataSize(), 5);
  made->series->GetParam("Divide")->m_strValue = "0";
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  EXPECT_EQ(Side(*made)->GetDataSize(), 0);
  // Method 2 takes the parameter's default.
  auto method = Make("<VALUE name=\"Method\" default=\"4\" value=\"2\"/>");
  ASSERT_EQ(method->proc()->ProcData(0, 10, 10), 1);
  EXPECT_EQ(method->series->GetParam("Method")->m_strValue, "4");
}

TEST_F(KveAccumVol, WithoutASideBarOrBarsNothingIsComputed) {
  FillBars(price, Ladder());
  auto bare = Make("", false);
  ASSERT_NE(bare->series, nullptr);
  EXPECT_EQ(bare->proc()->ProcData(0, 10, 10), 0);
  EXPECT_EQ(bare->proc()->ProcNextData(0, 10, 10), 0);
  auto made = Make("");
  EXPECT_EQ(made->proc()->ProcInit(), 0);
  EXPECT_EQ(made->proc()->ProcDataTo(10), 0);
  CDOPriceBar empty;
  auto none = MakeSeries(engine, 6, 0x10001, "<SERIES><SINGLE type=\"_SIDEBAR\"/></SERIES>", &empty);
  EXPECT_EQ(none->proc()->ProcData(0, 10, 10), 0);
  // A recalculation after a refresh uses the same parameters.
  ASSERT_EQ(made->proc()->ProcData(0, 10, 10), 1);
  ASSERT_EQ(made->proc()->ProcNextData(0, 10, 10), 1);
  EXPECT_EQ(Side(*made)->GetDataSize(), 10);
  EXPECT_EQ(engine.create(6, 0x10002, "", nullptr, SF_GetDecodeTable()), nullptr);
}

// Many bands and slices over a walk with prices on band edges, absent bars
// and a visible range that starts inside the bars: each band and slice
// holds what a scan of every band and slice in order gives (the first one
// whose edges hold the price or the bar).
TEST_F(KveAccumVol, EveryBandAndSliceAgainstAScanInOrder) {
  const struct {
    int divide, period, x, limit, count;
  } cases[] = {{1, 1, 0, 300, 300}, {7, 3, 0, 300, 300}, {99, 200, 0, 300, 300}, {10, 13, 40, 300, 200},
               {50, 250, 0, 300, 120}, {3, 7, 0, 20, 20}, {5, 50, 0, 20, 20}};
  std::vector<Bar> bars;
  unsigned seed = 5;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Whole and half prices, so many fall on band edges.
    const double c = 100 + static_cast<double>((seed >> 16) % 41) * 0.5;
    Bar bar{c, c + 1, c - 1, c, 1.0 + i % 17, 0};
    if (i % 29 == 5) bar.flag = 0;
    bars.push_back(bar);
  }
  FillBars(price, bars);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.divide) + " bands, " + std::to_string(c.period) + " slices, from " +
                 std::to_string(c.x));
    auto made = Make(Param("Divide", std::to_string(c.divide)) + Param("Period", std::to_string(c.period)));
    ASSERT_EQ(made->proc()->ProcData(c.x, c.limit, c.count), 1);
    CDOAccumVol* side = Side(*made);
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(side->GetDataSize(), c.divide);
    std::vector<double> volume(static_cast<size_t>(c.divide), 0.0);
    std::vector<std::vector<double>> slice(static_cast<size_t>(c.divide), std::vector<double>(static_cast<size_t>(c.period), 0.0));
    const int first = EC_GetDataZScr(c.x, 0, 0, 0);
    for (int g = first; g < std::min({c.limit, first + c.count, 300}); ++g) {
      if (!(bars[static_cast<size_t>(g)].flag & PB_DATA)) continue;
      const double p = bars[static_cast<size_t>(g)].close;
      for (int i = 0; i < c.divide; ++i) {
        const _ST_DODACCUMVOL& band = side->m_arrData[i];
        if (!(band.dLow <= p && p <= band.dHigh)) continue;
        volume[static_cast<size_t>(i)] += bars[static_cast<size_t>(g)].volume;
        for (INT_PTR j = 0; j < band.arrSub.GetSize(); ++j)
          if (band.arrSub[j].dValue1 <= g && g < band.arrSub[j].dValue2) {
            slice[static_cast<size_t>(i)][static_cast<size_t>(j)] += bars[static_cast<size_t>(g)].volume;
            break;
          }
        break;
      }
    }
    for (int i = 0; i < c.divide; ++i) {
      EXPECT_EQ(side->m_arrData[i].dVolume, volume[static_cast<size_t>(i)]) << "band " << i;
      ASSERT_EQ(side->m_arrData[i].arrSub.GetSize(), c.period) << "band " << i;
      for (int j = 0; j < c.period; ++j)
        EXPECT_EQ(side->m_arrData[i].arrSub[j].dValue3, slice[static_cast<size_t>(i)][static_cast<size_t>(j)])
            << "band " << i << " slice " << j;
    }
  }
}

}  // namespace
}  // namespace kvetest
