// Volume by price: bands over the visible bars' price range, time slices
// of the visible range, the "Divide" rules and the clipping of a visible
// range outside the bars.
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

}  // namespace
}  // namespace kvetest
