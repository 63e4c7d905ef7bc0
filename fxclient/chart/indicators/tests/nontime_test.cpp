// The Kagi series: its reversal rule at and just past the threshold, line
// thickness, undo of the last bar, and updates bar by bar equal to a full
// reload.
#include <cfloat>

#include "NonTime.h"
#include "Oracle.h"

namespace kvetest {
namespace {

// In the cases below, RetMethod "1" takes the amount as an absolute price move and "2" as a
// percentage. The amount is passed as text so that a test can hand over values the series has to
// repair.
std::string KagiDefinition(const std::string& method, const std::string& amount) {
  return "<SERIES type=\"_NONTIME\" name=\"Kagi\"><PARAM>" + Param("RetMethod", method) +
         "<VALUE name=\"Return\" default=\"1000\" value=\"" + amount + "\" dtype=\"_SDBL\"/></PARAM>"
         "<SINGLE type=\"_KAGI\" name=\"kagi\"/></SERIES>";
}

// Builds bars whose open, high, low and close are all the same value, so a case is described by
// its closes alone and no high or low can influence the result.
std::vector<Bar> OfCloses(std::initializer_list<double> closes) {
  std::vector<Bar> bars;
  for (double c : closes) bars.push_back({c, c, c, c, 1, 1});
  return bars;
}

// Looks up the first object in plot slot 5. The result is null when the series was not made, the
// slot is empty or the object there has another type, so callers check it before reading records.
CDOKagi* KagiOf(const Made& made) {
  return made.series && !made.series->m_arrPlot[5].IsEmpty() ? dynamic_cast<CDOKagi*>(made.series->m_arrPlot[5][0])
                                                              : nullptr;
}

// Compares two Kagi plots record by record, including the turn point and the step prices. The size
// assertions come before the loops because both arrays are indexed by the length of `want`. A
// failed ASSERT leaves this helper but not the test that called it.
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
  // Does one full calculation: fill the prices, create the series on them, then run ProcInit. The
  // series is handed the address of `price`, so the caller declares the price bar before the
  // returned object and it is destroyed after it.
  std::unique_ptr<Made> Reload(CDOPriceBar& price, const std::vector<Bar>& bars, const std::string& def) {
    FillBars(price, bars);
    auto made = MakeSeries(engine, 4, 0x10001, def, &price);
    // EXPECT rather than ASSERT, because a function that returns a value cannot contain an ASSERT.
    // The test goes on after a failure, hence the null check before ProcInit.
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
    // The count must match before the directions are read by index. An empty `dirs` is a real
    // case: the plot object exists but holds no record.
    ASSERT_EQ(kagi->m_arrData.GetSize(), static_cast<INT_PTR>(c.dirs.size())) << c.name;
    // The series reports its size in Kagi lines, not in price bars: three closes that reverse once
    // give 2.
    EXPECT_EQ(made->series->GetDataSize(), static_cast<int>(c.dirs.size())) << c.name;
    for (size_t i = 0; i < c.dirs.size(); ++i) EXPECT_EQ(kagi->m_arrData[static_cast<INT_PTR>(i)].nDir, c.dirs[i]) << c.name;
  }
}

TEST_F(KveKagi, ThicknessFollowsTheShouldersAndWaists) {
  CDOPriceBar price;
  // Up to 110 (thick), down to 104, up to 112 past 110 (stays thick), down to
  // 100 below the waist 104 (thin from 104 on).
  auto made = Reload(price, OfCloses({100, 110, 104, 112, 100}), KagiDefinition("1", "3"));
  // With an amount of 3 each of the four moves is large enough for a line of its own: 100 to 110,
  // 110 to 104, 104 to 112 and 112 to 100.
  CDOKagi* kagi = KagiOf(*made);
  ASSERT_EQ(kagi->m_arrData.GetSize(), 4);
  EXPECT_EQ(kagi->m_arrData[0].nKinds, 0x10001u);
  EXPECT_EQ(kagi->m_arrData[1].nKinds, 0x10001u);
  // The last line begins thick and becomes thin on its way down, so its value differs from the
  // thick lines' in bit 0x10000, and nTurn and dTurn record that it changed at the waist 104.
  EXPECT_EQ(kagi->m_arrData[3].nKinds, 0x00001u);
  EXPECT_EQ(kagi->m_arrData[3].nTurn, 1);
  EXPECT_DOUBLE_EQ(kagi->m_arrData[3].dTurn, 104.0);
  // The first line holds its end close as its step price.
  ASSERT_EQ(kagi->m_arrData[0].arrPrices.GetSize(), 1);
  EXPECT_DOUBLE_EQ(kagi->m_arrData[0].arrPrices[0], 110.0);
}

// Checks that undoing a bar restores the state from before it, first when the bar had drawn the
// first line and then when it had set the start. In both parts the updated series is finally
// compared with one calculated from scratch on the same bars.
TEST_F(KveKagi, UndoOfTheFirstLineAndOfTheStartLine) {
  const std::string def = KagiDefinition("1", "2");
  CDOPriceBar price;
  std::vector<Bar> bars = OfCloses({100});
  auto made = Reload(price, bars, def);
  // A second bar draws the first line, then changes so that it does not.
  bars = OfCloses({100, 103});
  FillBars(price, bars);
  // The second argument is the number of bars after the append, so the prices have to be filled
  // first. 103 is 3 above the start, past the amount of 2, and draws a line.
  EXPECT_EQ(made->proc()->ProcNextData(0, 2, 0), 1);
  EXPECT_EQ(KagiOf(*made)->m_arrData.GetSize(), 1);
  bars = OfCloses({100, 101});
  FillBars(price, bars);
  // The bar count stays at 2 while the last close drops to 101, just 1 from the start. The line
  // drawn for 103 has to disappear, leaving no record.
  EXPECT_EQ(made->proc()->ProcDataTo(2), 1);
  EXPECT_EQ(KagiOf(*made)->m_arrData.GetSize(), 0);
  // 98 is exactly the amount of 2 below the start 100, so a line is due at the threshold. The
  // comparison with the full run then shows whether anything of the undone 103 or 101 was left
  // behind.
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
  // The only bar changes from 100 to 50, so the start itself has to move.
  one = OfCloses({50});
  FillBars(single, one);
  EXPECT_EQ(start->proc()->ProcDataTo(1), 1);
  // From the new start 50, a close of 52.5 rises by 2.5 and draws one rising line. Measured from
  // the old start 100 it would be a fall of 47.5, so a start that had not been replaced shows up
  // as a different record.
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
  // With no bars at all, an update to a count of 0 must neither throw nor create a record.
  EXPECT_NO_THROW(made->proc()->ProcDataTo(0));
  EXPECT_EQ(made->series->GetDataSize(), 0);
  // No main plot: nothing is computed.
  CDOPriceBar price;
  FillBars(price, OfCloses({1, 5, 1}));
  // The definition has no SINGLE child, so the series exists but has no Kagi object to write to.
  // ProcInit and ProcDataTo report this by returning 0 where a calculated series returns 1.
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
    // The repaired value is written back into the parameter, which is what this reads. The text is
    // compared exactly, so "1000.00" and "1000" count as different results.
    EXPECT_EQ(s->series->GetParam("Return")->m_strValue, c.stored) << c.method << " " << c.amount;
  }
}

// Feeds each bar twice, first with a shifted close and then with its real one, as a live price
// would change within a bar. Whatever the shifted close drew must be gone afterwards, or the
// records differ from those of the full reload.
TEST_F(KveKagi, BarByBarEqualsAFullReload) {
  for (const BarSeries& s : OracleSeries()) {
    if (s.bars.size() < 4) continue;
    for (const std::string& def : {KagiDefinition("1", "1.5"), KagiDefinition("2", "1")}) {
      CDOPriceBar live;
      // The first third is loaded in one go. The size check above guarantees at least one bar
      // here: a series of 4 bars loads 1 and appends 3.
      std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + static_cast<long>(s.bars.size() / 3));
      auto inc = Reload(live, bars, def);
      for (size_t i = bars.size(); i < s.bars.size(); ++i) {
        Bar provisional = s.bars[i];
        // The shift alternates in sign, so lines are provoked in both directions. With the amount
        // of 1.5, a move of 4 can draw or reverse a line that the second call must take back.
        provisional.close += (i % 2 ? 4.0 : -4.0);
        bars.push_back(provisional);
        FillBars(live, bars);
        inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
        bars.back() = s.bars[i];
        FillBars(live, bars);
        // The count is the same as in the ProcNextData call before it, so this recalculates the
        // last bar instead of adding one.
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

namespace kvetest {
namespace {

// Definition for the plots that take a single Period parameter. `plot` is the SINGLE type and has
// to fit the class code given to Reload.
std::string NonTimeDefinition(const char* plot, const std::string& period) {
  return "<SERIES type=\"_NONTIME\" name=\"nt\"><PARAM>" + Param("Period", period) + "</PARAM><SINGLE type=\"" +
         plot + "\"/></SERIES>";
}

// These objects sit in plot slot 8. As with the other lookups, a missing series, an empty slot or
// a foreign type gives null.
CDOTLB* TlbOf(const Made& made) {
  return made.series && !made.series->m_arrPlot[8].IsEmpty() ? dynamic_cast<CDOTLB*>(made.series->m_arrPlot[8][0])
                                                              : nullptr;
}
// The same lookup for slot 9.
CDORevC* RevcOf(const Made& made) {
  return made.series && !made.series->m_arrPlot[9].IsEmpty() ? dynamic_cast<CDORevC*>(made.series->m_arrPlot[9][0])
                                                              : nullptr;
}

// One expected line: rising is 1 and falling 0. Top is the higher price in either direction, so a
// fall from 103 to 99.9 is written {0, 103, 99.9}.
struct Line {
  int rising;
  double top, bottom;
};

// The number of lines is asserted first, since the loop indexes the actual array by the expected
// count.
void ExpectLines(CDOTLB* tlb, const std::vector<Line>& want, const std::string& what) {
  ASSERT_NE(tlb, nullptr) << what;
  ASSERT_EQ(tlb->m_arrData.GetSize(), static_cast<INT_PTR>(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const _ST_DODTLB& l = tlb->m_arrData[static_cast<INT_PTR>(i)];
    EXPECT_EQ(l.nDir, want[i].rising) << what << " line " << i;
    EXPECT_DOUBLE_EQ(l.dTop, want[i].top) << what << " line " << i;
    EXPECT_DOUBLE_EQ(l.dBottom, want[i].bottom) << what << " line " << i;
  }
}

// Turns the wanted plot into a list of expected lines and lets ExpectLines compare them, then
// checks separately that each line belongs to the same bar, which a Line does not hold.
void ExpectSameTlb(CDOTLB* got, CDOTLB* want, const std::string& what) {
  ASSERT_NE(want, nullptr) << what;
  std::vector<Line> lines;
  for (const _ST_DODTLB& l : want->m_arrData) lines.push_back({l.nDir, l.dTop, l.dBottom});
  ExpectLines(got, lines, what);
  for (INT_PTR i = 0; i < want->m_arrData.GetSize(); ++i)
    EXPECT_EQ(got->m_arrData[i].nBar, want->m_arrData[i].nBar) << what << " line " << i;
}

class KveBreak : public ::testing::Test {
 protected:
  Engine engine;
  // Also takes the class code, because the tests of this fixture use two classes: 0x10004 with
  // _TLB and 0x10005 with _REVC.
  std::unique_ptr<Made> Reload(int code, CDOPriceBar& price, const std::vector<Bar>& bars, const std::string& def) {
    FillBars(price, bars);
    auto made = MakeSeries(engine, 4, code, def, &price);
    EXPECT_NE(made->series, nullptr);
    if (made->series) made->proc()->ProcInit();
    return made;
  }
};

// With period 3 the window is the last three lines. After 101, 103 and 104 its lowest bottom is
// 100, so 100.5 draws nothing while 99.9 turns. The falling line starts at 103, the bottom of the
// last rising line, not at its top. In the last case 99 stays under the window's top 100 and 97
// only equals the last bottom, so neither draws.
TEST_F(KveBreak, LinesBreakOutOfTheLastLineAndTurnOutOfTheWindow) {
  const std::string def = NonTimeDefinition("_TLB", "3");
  struct Case {
    const char* name;
    std::initializer_list<double> closes;
    std::vector<Line> lines;
  } cases[] = {
      {"equal close draws nothing", {100, 100, 101}, {{1, 101, 100}}},
      {"inside the window", {100, 101, 103, 104, 100.5}, {{1, 101, 100}, {1, 103, 101}, {1, 104, 103}}},
      {"turn below the window", {100, 101, 103, 104, 99.9},
       {{1, 101, 100}, {1, 103, 101}, {1, 104, 103}, {0, 103, 99.9}}},
      {"falling equal to the lowest bottom", {100, 99, 98, 97, 99, 97}, {{0, 100, 99}, {0, 99, 98}, {0, 98, 97}}},
  };
  for (const Case& c : cases) {
    CDOPriceBar price;
    auto made = Reload(0x10004, price, OfCloses(c.closes), def);
    ExpectLines(TlbOf(*made), c.lines, c.name);
  }
}

// A line that leaves the window when a new one is drawn must return when that new line is undone.
// Otherwise the next turn is judged against the wrong lowest bottom.
TEST_F(KveBreak, UndoBringsTheDroppedLineBackAndTheStartAgain) {
  const std::string def = NonTimeDefinition("_TLB", "3");
  CDOPriceBar price;
  std::vector<Bar> bars = OfCloses({100, 101, 103, 104});
  auto made = Reload(0x10004, price, bars, def);
  // The last bar changes so that it draws nothing: the start line is back
  // in the window and decides the next turn.
  bars = OfCloses({100, 101, 103, 102});
  FillBars(price, bars);
  // 102 lies below the last top 103 and above the window's bottom 100. The line drawn for 104 is
  // therefore removed and nothing takes its place.
  EXPECT_EQ(made->proc()->ProcDataTo(4), 1);
  bars = OfCloses({100, 101, 103, 102, 99.95});
  FillBars(price, bars);
  made->proc()->ProcNextData(0, 5, 0);
  CDOPriceBar whole;
  auto full = Reload(0x10004, whole, bars, def);
  ExpectSameTlb(TlbOf(*made), TlbOf(*full), "after the undo");
  // 99.95 is below 100, the bottom of the first line, so it turns. The new line runs from 101, the
  // bottom of the last rising line, down to 99.95. Stating the full run's lines as well keeps the
  // comparison above from passing on two equally wrong results.
  ExpectLines(TlbOf(*full), {{1, 101, 100}, {1, 103, 101}, {0, 101, 99.95}}, "full");

  // The bar that set the start line changes.
  CDOPriceBar one;
  // Three equal closes draw no line, so only the start is known when the last bar changes to 50.
  std::vector<Bar> first = OfCloses({100, 100, 100});
  auto start = Reload(0x10004, one, first, def);
  first = OfCloses({100, 100, 50});
  FillBars(one, first);
  start->proc()->ProcDataTo(3);
  // After the fall from 100 to 50, the close 101 is above that line's top and turns the direction,
  // so both the changed bar and the turn after it enter the comparison.
  first = OfCloses({100, 100, 50, 101});
  FillBars(one, first);
  start->proc()->ProcDataTo(4);
  CDOPriceBar whole2;
  auto full2 = Reload(0x10004, whole2, first, def);
  ExpectSameTlb(TlbOf(*start), TlbOf(*full2), "after the start changed");
  // Nothing processed yet: a resize to 0 changes nothing.
  CDOPriceBar empty;
  auto none = Reload(0x10004, empty, {}, def);
  EXPECT_NO_THROW(none->proc()->ProcDataTo(0));
  EXPECT_EQ(none->series->GetDataSize(), 0);
}

TEST_F(KveBreak, BarByBarEqualsAFullReload) {
  for (const BarSeries& s : OracleSeries()) {
    if (s.bars.size() < 4) continue;
    // Period 1 leaves just the last line in the window, so a turn there needs the smallest move of
    // the three periods.
    for (const char* period : {"1", "3", "5"}) {
      const std::string def = NonTimeDefinition("_TLB", period);
      CDOPriceBar live;
      std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + static_cast<long>(s.bars.size() / 3));
      auto inc = Reload(0x10004, live, bars, def);
      for (size_t i = bars.size(); i < s.bars.size(); ++i) {
        Bar provisional = s.bars[i];
        // Odd bars are first shown 3 too high and even bars 3 too low. The true close follows
        // under the same bar count, so a line or turn drawn too early has to be undone together
        // with its effect on the window.
        provisional.close += (i % 2 ? 3.0 : -3.0);
        bars.push_back(provisional);
        FillBars(live, bars);
        inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
        bars.back() = s.bars[i];
        FillBars(live, bars);
        inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
      }
      CDOPriceBar whole;
      auto full = Reload(0x10004, whole, s.bars, def);
      ExpectSameTlb(TlbOf(*inc), TlbOf(*full), s.name + " period " + period);
    }
  }
}

// Seven bars and a period of 5 give 7 - 5 + 1 = 3 records, one for each full window. For record 0
// the closes 100, 101, 104, 109 and 116 average 106 and the volumes 10 to 50 average 30.
TEST_F(KveBreak, ReversalCycleAveragesEachWindow) {
  std::vector<Bar> bars;
  // The closes grow with the square of the index, so the window averages are unevenly spaced: 106,
  // 111 and 118. Open, high and low stay 0 because the expected values use close and volume alone.
  for (int i = 0; i < 7; ++i) bars.push_back({0, 0, 0, 100.0 + i * i, 0, 0});
  for (size_t i = 0; i < bars.size(); ++i) bars[i].volume = 10.0 * static_cast<double>(i + 1);
  CDOPriceBar price;
  auto made = Reload(0x10005, price, bars, NonTimeDefinition("_REVC", "5"));
  CDORevC* revc = RevcOf(*made);
  ASSERT_NE(revc, nullptr);
  ASSERT_EQ(revc->m_arrData.GetSize(), 3);
  for (int a = 0; a < 3; ++a) {
    double c = 0, v = 0;
    for (int b = a; b < a + 5; ++b) c += bars[static_cast<size_t>(b)].close, v += bars[static_cast<size_t>(b)].volume;
    // A record is placed by the first bar of its window, not by its last.
    EXPECT_DOUBLE_EQ(revc->m_arrData[a].dBar, a);
    EXPECT_NEAR(revc->m_arrData[a].dCloseAvg, c / 5, 1e-9) << "record " << a;
    EXPECT_NEAR(revc->m_arrData[a].dVolumeAvg, v / 5, 1e-9) << "record " << a;
  }
  // Growing bar by bar gives the same records.
  CDOPriceBar live;
  // Five bars are exactly one full window, so the incremental run starts with one record and must
  // gain one for each appended bar.
  std::vector<Bar> some(bars.begin(), bars.begin() + 5);
  auto inc = Reload(0x10005, live, some, NonTimeDefinition("_REVC", "5"));
  for (size_t i = 5; i < bars.size(); ++i) {
    some.push_back(bars[i]);
    // Here the provisional bar, 9 too high, arrives through ProcDataTo and the correction through
    // ProcNextData, the reverse of the other bar by bar tests. Both calls have to cope with a new
    // bar and with a changed one.
    some.back().close += 9;
    FillBars(live, some);
    inc->proc()->ProcDataTo(static_cast<int>(some.size()));
    some.back() = bars[i];
    FillBars(live, some);
    inc->proc()->ProcNextData(0, static_cast<int>(some.size()), 0);
  }
  ASSERT_EQ(RevcOf(*inc)->m_arrData.GetSize(), 3);
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(RevcOf(*inc)->m_arrData[a].dCloseAvg, revc->m_arrData[a].dCloseAvg, 1e-9);
  // Period limits.
  auto wide = Reload(0x10005, price, bars, NonTimeDefinition("_REVC", "251"));
  EXPECT_EQ(wide->series->GetParam("Period")->m_strValue, "250");
  EXPECT_EQ(wide->series->GetDataSize(), 0);
}

}  // namespace
}  // namespace kvetest

namespace kvetest {
namespace {

// The parameter names in this text must match those the tests read back with GetParam, including
// "Reveral". The reversal is a number of boxes, not a price.
std::string PnfDefinition(const std::string& method, const std::string& box, const std::string& reversal) {
  return "<SERIES type=\"_NONTIME\" name=\"pnf\"><PARAM>" + Param("RevMethod", method) +
         "<VALUE name=\"BoxSize\" default=\"100\" value=\"" + box + "\"/><VALUE name=\"Reveral\" default=\"3\" value=\"" +
         reversal + "\"/></PARAM><SINGLE type=\"_PNF\"/></SERIES>";
}

// Point and figure objects are kept in plot slot 7.
CDOPnF* PnfOf(const Made& made) {
  return made.series && !made.series->m_arrPlot[7].IsEmpty() ? dynamic_cast<CDOPnF*>(made.series->m_arrPlot[7][0])
                                                              : nullptr;
}

// Columns as (direction, lowest bottom, highest top, box count).
struct Column {
  // 1 for a rising column, -1 for a falling one, and 0 while the first box is all there is and no
  // direction is known yet.
  int dir;
  double low, high;
  int boxes;
};

// Reduces each column to its lowest bottom, highest top and box count, so the expected values do
// not depend on the order in which the boxes are stored.
void ExpectColumns(CDOPnF* pnf, const std::vector<Column>& want, const std::string& what) {
  ASSERT_NE(pnf, nullptr) << what;
  ASSERT_EQ(pnf->m_arrData.GetSize(), static_cast<INT_PTR>(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const _ST_DODPNF& c = pnf->m_arrData[static_cast<INT_PTR>(i)];
    // The start values are replaced by the first box. A column without boxes would keep them and
    // fail the comparisons below.
    double low = DBL_MAX, high = -DBL_MAX;
    for (const _ST_DODPNF_SUB& b : c.arrBoxes) low = std::min(low, b.dBottom), high = std::max(high, b.dTop);
    EXPECT_EQ(c.nDir, want[i].dir) << what << " column " << i;
    EXPECT_NEAR(low, want[i].low, 1e-9) << what << " column " << i;
    EXPECT_NEAR(high, want[i].high, 1e-9) << what << " column " << i;
    EXPECT_EQ(c.arrBoxes.GetSize(), want[i].boxes) << what << " column " << i;
  }
}

// Compares direction, bar, last price and box tops of each column. Of arrPrices the number of
// entries is compared, not the values.
void ExpectSamePnf(CDOPnF* got, CDOPnF* want, const std::string& what) {
  ASSERT_NE(want, nullptr) << what;
  ASSERT_NE(got, nullptr) << what;
  ASSERT_EQ(got->m_arrData.GetSize(), want->m_arrData.GetSize()) << what;
  for (INT_PTR i = 0; i < want->m_arrData.GetSize(); ++i) {
    const _ST_DODPNF &g = got->m_arrData[i], &w = want->m_arrData[i];
    const std::string at = what + " column " + std::to_string(i);
    EXPECT_EQ(g.nDir, w.nDir) << at;
    EXPECT_EQ(g.nBar, w.nBar) << at;
    EXPECT_DOUBLE_EQ(g.dLast, w.dLast) << at;
    ASSERT_EQ(g.arrBoxes.GetSize(), w.arrBoxes.GetSize()) << at;
    for (INT_PTR k = 0; k < w.arrBoxes.GetSize(); ++k) EXPECT_DOUBLE_EQ(g.arrBoxes[k].dTop, w.arrBoxes[k].dTop) << at;
    ASSERT_EQ(g.arrPrices.GetSize(), w.arrPrices.GetSize()) << at;
  }
}

class KvePnF : public ::testing::Test {
 protected:
  Engine engine;
  // Same sequence as in the other fixtures, with the class code fixed to 0x10003.
  std::unique_ptr<Made> Reload(CDOPriceBar& price, const std::vector<Bar>& bars, const std::string& def) {
    FillBars(price, bars);
    auto made = MakeSeries(engine, 4, 0x10003, def, &price);
    EXPECT_NE(made->series, nullptr);
    if (made->series) made->proc()->ProcInit();
    return made;
  }
};

// Box 10 and reversal 3 need a move of 30 to turn. The distance counts from the extreme close 149,
// not from the box top 150: 120 is 29 below and changes nothing, 119 is 30 below and turns. The
// new column begins one box under the old top, so it covers 140 down to 110 with 3 boxes.
TEST_F(KvePnF, BoxesAndTurns) {
  const std::string def = PnfDefinition("1", "10", "3");
  struct Case {
    const char* name;
    std::initializer_list<double> closes;
    std::vector<Column> columns;
  } cases[] = {
      {"first box", {100}, {{0, 100, 110, 1}}},
      {"rising without a box", {100, 104}, {{1, 100, 110, 1}}},
      {"rising boxes", {100, 104, 110, 125}, {{1, 100, 130, 3}}},
      {"falling first column", {100, 95}, {{-1, 90, 110, 2}}},
      {"29 below the extreme", {100, 149, 120}, {{1, 100, 150, 5}}},
      {"30 below the extreme turns", {100, 149, 119}, {{1, 100, 150, 5}, {-1, 110, 140, 3}}},
      {"within 1e-9 of the extreme", {100, 149, 149 + 1e-10}, {{1, 100, 150, 5}}},
  };
  for (const Case& c : cases) {
    CDOPriceBar price;
    auto made = Reload(price, OfCloses(c.closes), def);
    ExpectColumns(PnfOf(*made), c.columns, c.name);
  }
}

// A box of 0 becomes 10, and reversals of 30 and -1 both become 3, though stored as "3.00" and
// "3". The comparison is on the text, so the form of the number matters.
TEST_F(KvePnF, ParameterRepairsAndThePercentBoxReachTheAxis) {
  struct Case {
    const char* method;
    const char* box;
    const char* reversal;
    const char* boxText;
    const char* reversalText;
  } cases[] = {{"1", "0", "3", "10", "3"}, {"1", "5", "30", "5", "3.00"}, {"1", "5", "-1", "5", "3"}};
  CDOPriceBar price;
  for (const Case& c : cases) {
    auto made = Reload(price, OfCloses({100, 120}), PnfDefinition(c.method, c.box, c.reversal));
    EXPECT_EQ(made->series->GetParam("BoxSize")->m_strValue, c.boxText) << c.box;
    EXPECT_EQ(made->series->GetParam("Reveral")->m_strValue, c.reversalText) << c.reversal;
  }
  auto percent = Reload(price, OfCloses({140, 150, 160}), PnfDefinition("2", "1", "3"));
  ASSERT_NE(percent->series->GetAxisInfo(), nullptr);
  // Entry 2 of the axis values carries the box size in price units. One percent of 150 is 1.5, and
  // 150 is both the mean and the middle of the closes 140, 150 and 160.
  EXPECT_NEAR(percent->series->GetAxisInfo()->value[2], 1.5, 1e-12);
  auto amount = Reload(price, OfCloses({140, 150, 160}), PnfDefinition("1", "2.5", "3"));
  EXPECT_NEAR(amount->series->GetAxisInfo()->value[2], 2.5, 1e-12);
}

TEST_F(KvePnF, BarByBarEqualsAFullReload) {
  for (const BarSeries& s : OracleSeries()) {
    if (s.bars.size() < 4) continue;
    // The two settings turn after 3 boxes of 0.5, that is 1.5, and after 1 box of 1. The
    // provisional shift of 3 exceeds both and can therefore open a column that has to be removed
    // again.
    for (const std::string& def : {PnfDefinition("1", "0.5", "3"), PnfDefinition("1", "1", "1")}) {
      CDOPriceBar live;
      std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + static_cast<long>(s.bars.size() / 3));
      auto inc = Reload(live, bars, def);
      for (size_t i = bars.size(); i < s.bars.size(); ++i) {
        Bar provisional = s.bars[i];
        provisional.close += (i % 2 ? 3.0 : -3.0);
        bars.push_back(provisional);
        FillBars(live, bars);
        inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
        bars.back() = s.bars[i];
        FillBars(live, bars);
        inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
      }
      CDOPriceBar whole;
      auto full = Reload(whole, s.bars, def);
      ExpectSamePnf(PnfOf(*inc), PnfOf(*full), s.name);
    }
  }
  // The first column's bar changes: the state before it, then the new close.
  CDOPriceBar one;
  auto first = Reload(one, OfCloses({100}), PnfDefinition("1", "10", "3"));
  FillBars(one, OfCloses({50}));
  first->proc()->ProcDataTo(1);
  // The one bar moved from 100 to 50, so a single box from 50 to 60 without direction must remain.
  // A trace of the old box at 100 would add boxes or set a direction.
  ExpectColumns(PnfOf(*first), {{0, 50, 60, 1}}, "changed first bar");
}

}  // namespace
}  // namespace kvetest
