// The Kagi series: its reversal rule at and just past the threshold, line
// thickness, undo of the last bar, and updates bar by bar equal to a full
// reload.
#include "NonTime.h"
#include "Oracle.h"

namespace kvetest {
namespace {

std::string KagiDefinition(const std::string& method, const std::string& amount) {
  return "<SERIES type=\"_NONTIME\" name=\"Kagi\"><PARAM>" + Param("RetMethod", method) +
         "<VALUE name=\"Return\" default=\"1000\" value=\"" + amount + "\" dtype=\"_SDBL\"/></PARAM>"
         "<SINGLE type=\"_KAGI\" name=\"kagi\"/></SERIES>";
}

std::vector<Bar> OfCloses(std::initializer_list<double> closes) {
  std::vector<Bar> bars;
  for (double c : closes) bars.push_back({c, c, c, c, 1, 1});
  return bars;
}

CDOKagi* KagiOf(const Made& made) {
  return made.series && !made.series->m_arrPlot[5].IsEmpty() ? dynamic_cast<CDOKagi*>(made.series->m_arrPlot[5][0])
                                                              : nullptr;
}

void ExpectSameKagi(CDOKagi* got, CDOKagi* want, const std::string& what) {
  ASSERT_NE(got, nullptr) << what;
  ASSERT_NE(want, nullptr) << what;
  ASSERT_EQ(got->m_arrData.GetSize(), want->m_arrData.GetSize()) << what;
  for (INT_PTR i = 0; i < want->m_arrData.GetSize(); ++i) {
    const _ST_DODKAGI &g = got->m_arrData[i], &w = want->m_arrData[i];
    const std::string at = what + " record " + std::to_string(i);
    EXPECT_DOUBLE_EQ(g.dTop, w.dTop) << at;
    EXPECT_DOUBLE_EQ(g.dBottom, w.dBottom) << at;
    EXPECT_EQ(g.nKinds, w.nKinds) << at;
    EXPECT_EQ(g.nTurn, w.nTurn) << at;
    EXPECT_DOUBLE_EQ(g.dTurn, w.dTurn) << at;
    EXPECT_EQ(g.nDir, w.nDir) << at;
    EXPECT_EQ(g.nBar, w.nBar) << at;
    ASSERT_EQ(g.arrPrices.GetSize(), w.arrPrices.GetSize()) << at;
    for (INT_PTR k = 0; k < w.arrPrices.GetSize(); ++k) EXPECT_DOUBLE_EQ(g.arrPrices[k], w.arrPrices[k]) << at;
  }
}

class KveKagi : public ::testing::Test {
 protected:
  Engine engine;
  std::unique_ptr<Made> Reload(CDOPriceBar& price, const std::vector<Bar>& bars, const std::string& def) {
    FillBars(price, bars);
    auto made = MakeSeries(engine, 4, 0x10001, def, &price);
    EXPECT_NE(made->series, nullptr);
    if (made->series) made->proc()->ProcInit();
    return made;
  }
};

TEST_F(KveKagi, ReversesAtTheThresholdAndNotJustShortOfIt) {
  struct Case {
    const char* name;
    const char* method;
    const char* amount;
    std::initializer_list<double> closes;
    std::vector<int> dirs;  // per record: 0 rising, 1 falling
  } cases[] = {
      {"percent at 10 of 200", "2", "5", {100, 200, 190}, {0, 1}},
      {"percent just short", "2", "5", {100, 200, 190.01}, {0}},
      {"amount at the threshold", "1", "2", {100, 102, 100}, {0, 1}},
      {"amount just short", "1", "2", {100, 102, 100.01}, {0}},
      {"never far enough", "1", "2", {100, 101, 99.5, 101.9}, {}},
      {"first line falls", "1", "2", {100, 97, 99.5}, {1, 0}},
  };
  for (const Case& c : cases) {
    CDOPriceBar price;
    auto made = Reload(price, OfCloses(c.closes), KagiDefinition(c.method, c.amount));
    CDOKagi* kagi = KagiOf(*made);
    ASSERT_NE(kagi, nullptr) << c.name;
    ASSERT_EQ(kagi->m_arrData.GetSize(), static_cast<INT_PTR>(c.dirs.size())) << c.name;
    EXPECT_EQ(made->series->GetDataSize(), static_cast<int>(c.dirs.size())) << c.name;
    for (size_t i = 0; i < c.dirs.size(); ++i) EXPECT_EQ(kagi->m_arrData[static_cast<INT_PTR>(i)].nDir, c.dirs[i]) << c.name;
  }
}

TEST_F(KveKagi, ThicknessFollowsTheShouldersAndWaists) {
  CDOPriceBar price;
  // Up to 110 (thick), down to 104, up to 112 past 110 (stays thick), down to
  // 100 below the waist 104 (thin from 104 on).
  auto made = Reload(price, OfCloses({100, 110, 104, 112, 100}), KagiDefinition("1", "3"));
  CDOKagi* kagi = KagiOf(*made);
  ASSERT_EQ(kagi->m_arrData.GetSize(), 4);
  EXPECT_EQ(kagi->m_arrData[0].nKinds, 0x10001u);
  EXPECT_EQ(kagi->m_arrData[1].nKinds, 0x10001u);
  EXPECT_EQ(kagi->m_arrData[3].nKinds, 0x00001u);
  EXPECT_EQ(kagi->m_arrData[3].nTurn, 1);
  EXPECT_DOUBLE_EQ(kagi->m_arrData[3].dTurn, 104.0);
  // The first line holds its end close as its step price.
  ASSERT_EQ(kagi->m_arrData[0].arrPrices.GetSize(), 1);
  EXPECT_DOUBLE_EQ(kagi->m_arrData[0].arrPrices[0], 110.0);
}

TEST_F(KveKagi, UndoOfTheFirstLineAndOfTheStartLine) {
  const std::string def = KagiDefinition("1", "2");
  CDOPriceBar price;
  std::vector<Bar> bars = OfCloses({100});
  auto made = Reload(price, bars, def);
  // A second bar draws the first line, then changes so that it does not.
  bars = OfCloses({100, 103});
  FillBars(price, bars);
  EXPECT_EQ(made->proc()->ProcNextData(0, 2, 0), 1);
  EXPECT_EQ(KagiOf(*made)->m_arrData.GetSize(), 1);
  bars = OfCloses({100, 101});
  FillBars(price, bars);
  EXPECT_EQ(made->proc()->ProcDataTo(2), 1);
  EXPECT_EQ(KagiOf(*made)->m_arrData.GetSize(), 0);
  bars = OfCloses({100, 101, 98});
  FillBars(price, bars);
  made->proc()->ProcNextData(0, 3, 0);
  CDOPriceBar whole;
  auto full = Reload(whole, bars, def);
  ExpectSameKagi(KagiOf(*made), KagiOf(*full), "after undoing the first line");

  // The bar that set the start changes before anything else came.
  CDOPriceBar single;
  std::vector<Bar> one = OfCloses({100});
  auto start = Reload(single, one, def);
  one = OfCloses({50});
  FillBars(single, one);
  EXPECT_EQ(start->proc()->ProcDataTo(1), 1);
  one = OfCloses({50, 52.5});
  FillBars(single, one);
  start->proc()->ProcNextData(0, 2, 0);
  CDOPriceBar whole2;
  auto full2 = Reload(whole2, one, def);
  ASSERT_EQ(KagiOf(*full2)->m_arrData.GetSize(), 1);
  ExpectSameKagi(KagiOf(*start), KagiOf(*full2), "after undoing the start");
}

TEST_F(KveKagi, NothingBeforeAnyBarAndBadInput) {
  CDOPriceBar empty;
  auto made = Reload(empty, {}, KagiDefinition("1", "2"));
  EXPECT_NO_THROW(made->proc()->ProcDataTo(0));
  EXPECT_EQ(made->series->GetDataSize(), 0);
  // No main plot: nothing is computed.
  CDOPriceBar price;
  FillBars(price, OfCloses({1, 5, 1}));
  auto bare = MakeSeries(engine, 4, 0x10001, "<SERIES name=\"k\"/>", &price);
  ASSERT_NE(bare->series, nullptr);
  EXPECT_EQ(bare->proc()->ProcInit(), 0);
  EXPECT_EQ(bare->proc()->ProcDataTo(3), 0);
  EXPECT_EQ(bare->series->GetDataSize(), 0);
  // Return repairs.
  struct Case {
    const char* method;
    const char* amount;
    const char* stored;
  } cases[] = {{"1", "0", "1"}, {"1", "2000000", "1000.00"}, {"2", "150", "1000"}, {"2", "-1", "1000"}};
  for (const Case& c : cases) {
    auto s = Reload(price, OfCloses({1, 5, 1}), KagiDefinition(c.method, c.amount));
    EXPECT_EQ(s->series->GetParam("Return")->m_strValue, c.stored) << c.method << " " << c.amount;
  }
}

TEST_F(KveKagi, BarByBarEqualsAFullReload) {
  for (const BarSeries& s : OracleSeries()) {
    if (s.bars.size() < 4) continue;
    for (const std::string& def : {KagiDefinition("1", "1.5"), KagiDefinition("2", "1")}) {
      CDOPriceBar live;
      std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + static_cast<long>(s.bars.size() / 3));
      auto inc = Reload(live, bars, def);
      for (size_t i = bars.size(); i < s.bars.size(); ++i) {
        Bar provisional = s.bars[i];
        provisional.close += (i % 2 ? 4.0 : -4.0);
        bars.push_back(provisional);
        FillBars(live, bars);
        inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
        bars.back() = s.bars[i];
        FillBars(live, bars);
        inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
      }
      CDOPriceBar whole;
      auto full = Reload(whole, s.bars, def);
      ExpectSameKagi(KagiOf(*inc), KagiOf(*full), s.name);
    }
  }
}

}  // namespace
}  // namespace kvetest
