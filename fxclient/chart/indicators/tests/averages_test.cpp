// The moving-average family against averages written out from their
// formulas over plain windows, and its incremental updates against a full
// reload of the same bars.
#include <functional>

#include "KveFixture.h"
#include "Oracle.h"

namespace kvetest {
namespace {

// One class of the family with its definition and the lines it should draw.
struct AverageCase {
  // Serves only as the label in failure messages. It joins the class, the method and the period,
  // so a failing row can be told from its neighbours.
  std::string name;
  // The extra id handed to MakeSeries together with kind 0. It picks the class to build.
  int code;
  // The VALUE elements as XML text, which Definition wraps together with the result lines.
  std::string params;
  // Both the number of result lines put into the definition and the bound of the comparison loops,
  // so the oracle must answer for each index below it.
  int lines;
  // The expected line i over the bars.
  std::function<Expected(const std::vector<Bar>&, int line)> oracle;
};

// Indexed by the method number the oracle functions take, so the position of a word matters. The
// blanks at 0, 2 and 3 keep the others in place; the loop below uses 1, 4, 5 and 6 only.
const char* kMethodWord[] = {"", "WEIGHT", "", "", "EXP", "SIMPLE", "WILDER"};

// Builds the table anew on each call. The oracles capture by value because they run long after the
// loop variables they use are gone; a capture by reference would dangle.
std::vector<AverageCase> AverageClasses() {
  std::vector<AverageCase> out;
  for (int method : {1, 4, 5, 6}) {
    // Period 1 is the edge where the window is a single bar, while 200 asks for a window far
    // longer than the other three.
    for (int period : {1, 3, 10, 200}) {
      const std::string m = kMethodWord[method];
      // One period and a step give three lines: with Increment 2, period 3 is expected to draw
      // averages over 3, 5 and 7 bars. Period 1 gives 1, 3 and 5.
      out.push_back({"CDOSMA " + m + " " + std::to_string(period), 0x10029,
                     Param("Period", std::to_string(period)) + Param("Method", m, "_KEYVAL") + Param("Increment", "2"), 3,
                     [=](const std::vector<Bar>& bars, int line) {
                       // Every bar, placeholders included, is computed.
                       return ByMethod(Closes(bars), FirstValid(bars), period + 2 * line,
                                       static_cast<int>(bars.size()), method);
                     }});
      // Here each line has a period of its own, and the unnumbered Period parameter feeds the last
      // line. For period 10 the four lines use 10, 4, 0 and 6.
      out.push_back({"CDOSMAFix " + m + " " + std::to_string(period), 0x1002A,
                     Param("Period1", std::to_string(period)) + Param("Period2", "4") + Param("Period3", "0") +
                         Param("Period", "6") + Param("Method", m, "_KEYVAL"),
                     4,
                     [=](const std::vector<Bar>& bars, int line) {
                       // Period3 of 0 falls back to its default, itself 0: no average.
                       const int periods[] = {period, 4, 0, 6};
                       // The average stops at ValidEnd here, while the class above runs to the
                       // full bar count. Swapping the two ends would change what is expected on
                       // series that finish with placeholder bars.
                       return ByMethod(Closes(bars), FirstValid(bars), periods[line], ValidEnd(bars), method);
                     }});
    }
  }
  for (int period : {2, 7}) {
    out.push_back({"CDOSVol_MA " + std::to_string(period), 0x10037,
                   Param("Period1", std::to_string(period)) + Param("Period2", "3") + Param("Period3", "5") +
                       Param("Price", "Close", "_KEYVAL"),
                   3, [=](const std::vector<Bar>& bars, int line) {
                     std::vector<double> vol;
                     for (const Bar& b : bars) vol.push_back(b.volume);
                     const int fv = FirstValid(bars), n = ValidEnd(bars);
                     if (line == 0) {
                       Expected e(bars.size());
                       // The raw line has points only on bars flagged PB_DATA. A bar inside the
                       // range without that flag stays unset in the expectation, so a point drawn
                       // there is a mismatch.
                       for (int i = fv; i < n; ++i)
                         if (bars[static_cast<size_t>(i)].flag & PB_DATA) e.Set(static_cast<size_t>(i), vol[static_cast<size_t>(i)]);
                       return e;
                     }
                     return Simple(vol, fv, line == 1 ? period : 3, n);
                   }});
    // The source follows the Price parameter, here the highs. The definition names WILDER, yet the
    // expected line is a simple average, so this row pins that the method word leaves the first
    // average of this class unchanged.
    out.push_back({"CDOSDataMA wilder " + std::to_string(period), 0x10039,
                   Param("Period1", std::to_string(period)) + Param("Method", "WILDER", "_KEYVAL") +
                       Param("Price", "HIGH", "_KEYVAL"),
                   2, [=](const std::vector<Bar>& bars, int line) {
                     std::vector<double> hi;
                     for (const Bar& b : bars) hi.push_back(b.high);
                     const int fv = FirstValid(bars), n = ValidEnd(bars);
                     if (line == 0) {
                       Expected e(bars.size());
                       for (int i = fv; i < n; ++i)
                         if (bars[static_cast<size_t>(i)].flag & PB_DATA) e.Set(static_cast<size_t>(i), hi[static_cast<size_t>(i)]);
                       return e;
                     }
                     return Simple(hi, fv, period, n);
                   }});
    // The counterpart of the row above: for this class the method word does count, and EXP is
    // expected to give an exponential average. Price says Close, but the source remains the
    // amount.
    out.push_back({"CDOSAmt_MA exp " + std::to_string(period), 0x10038,
                   Param("Period1", std::to_string(period)) + Param("Method", "EXP", "_KEYVAL") +
                       Param("Price", "Close", "_KEYVAL"),
                   2, [=](const std::vector<Bar>& bars, int line) {
                     std::vector<double> amt;
                     for (const Bar& b : bars) amt.push_back(b.amount);
                     const int fv = FirstValid(bars), n = ValidEnd(bars);
                     if (line == 0) {
                       Expected e(bars.size());
                       for (int i = fv; i < n; ++i)
                         if (bars[static_cast<size_t>(i)].flag & PB_DATA) e.Set(static_cast<size_t>(i), amt[static_cast<size_t>(i)]);
                       return e;
                     }
                     return Exponential(amt, fv, period, n);
                   }});
  }
  for (int code : {0x1003C, 0x1003D, 0x1003E}) {
    // These codes carry their method with them, so no Method parameter is given: 0x1003C is
    // simple, 0x1003D exponential and 0x1003E weighted, in the numbering of kMethodWord.
    const int method = code == 0x1003C ? 5 : code == 0x1003D ? 4 : 1;
    out.push_back({"fixed variant " + std::to_string(method), code, Param("Period1", "3"), 2,
                   [=](const std::vector<Bar>& bars, int line) {
                     // Only Period1 is defined. The 25 of the second line is the period the class
                     // falls back on by itself.
                     return ByMethod(Closes(bars), FirstValid(bars), line == 0 ? 3 : 25, ValidEnd(bars), method);
                   }});
  }
  return out;
}

// Each test gets a fixture object of its own, and with it a fresh Engine to create series through.
class KveAverages : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(KveAverages, EveryLineFollowsItsFormula) {
  for (const AverageCase& c : AverageClasses()) {
    for (const BarSeries& s : OracleSeries()) {
      CDOPriceBar price;
      FillBars(price, s.bars);
      // The series reads its bars from price, so price is filled first and stays in scope until
      // the comparisons are done.
      auto made = MakeSeries(engine, 0, c.code, Definition(c.params, c.lines), &price);
      ASSERT_NE(made->series, nullptr) << c.name;
      ASSERT_EQ(made->proc()->ProcInit(), 1) << c.name << " on " << s.name;
      for (int line = 0; line < c.lines; ++line)
        ExpectLine(made->Line(line), c.oracle(s.bars, line), Largest(s.bars),
                   c.name + " line " + std::to_string(line) + " on " + s.name);
    }
  }
}

TEST_F(KveAverages, IncrementalUpdatesEqualAFullReload) {
  for (const AverageCase& c : AverageClasses()) {
    for (const BarSeries& s : OracleSeries()) {
      // A third of four or more bars leaves at least one bar for the first load. With two bars the
      // prefix would be empty.
      if (s.bars.size() < 4) continue;
      const std::string what = c.name + " on " + s.name;
      // Reload on a prefix, then bar by bar, each new bar first arriving
      // with a provisional close and then changed again.
      CDOPriceBar live;
      // With 10 bars the first load sees 3, and the other 7 arrive one at a time in the loop
      // below.
      std::vector<Bar> bars(s.bars.begin(), s.bars.begin() + static_cast<long>(s.bars.size() / 3));
      FillBars(live, bars);
      auto inc = MakeSeries(engine, 0, c.code, Definition(c.params, c.lines), &live);
      inc->proc()->ProcInit();
      for (size_t i = bars.size(); i < s.bars.size(); ++i) {
        Bar provisional = s.bars[i];
        // The shifted close must leave no trace. An update that added the corrected bar to a
        // running sum without taking the provisional one out would drift from the full reload.
        provisional.close += 0.5;
        bars.push_back(provisional);
        FillBars(live, bars);
        // Every third bar goes through ProcDataTo and the rest through ProcNextData, so state left
        // by one path has to be usable by the other.
        if (i % 3 == 0) inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
        else inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
        bars.back() = s.bars[i];
        FillBars(live, bars);
        // The bar count is the same as in the call before, so this asks for the last bar to be
        // computed again, not for a new one to be added.
        if (i % 3 == 0) inc->proc()->ProcDataTo(static_cast<int>(bars.size()));
        else inc->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0);
      }
      CDOPriceBar whole;
      FillBars(whole, s.bars);
      // The reference is a new series that has seen the finished bars once, with no provisional
      // values in its past.
      auto full = MakeSeries(engine, 0, c.code, Definition(c.params, c.lines), &whole);
      full->proc()->ProcInit();
      for (int line = 0; line < c.lines; ++line)
        ExpectSameLine(inc->Line(line), full->Line(line), Largest(s.bars), what + " line " + std::to_string(line));
    }
  }
}

TEST_F(KveAverages, ExponentialStartsOneBarAfterSimpleAndWeight) {
  CDOPriceBar price;
  FillBars(price, OracleSeries()[0].bars);
  // The index of the first point for period 5. A simple or weighted average needs bars 0 to 4 and
  // so starts at index 4; the exponential one starts at 5.
  struct Case {
    const char* method;
    int first;
  } cases[] = {{"SIMPLE", 4}, {"WEIGHT", 4}, {"EXP", 5}};
  for (const Case& c : cases) {
    auto made = MakeSeries(engine, 0, 0x10029, Definition(Param("Period", "5") + Param("Method", c.method, "_KEYVAL"), 1), &price);
    ASSERT_EQ(made->proc()->ProcInit(), 1);
    // The lowest bit of nFlag marks a present point. Testing the index just before the expected
    // start as well catches a line that begins too early.
    EXPECT_EQ(made->Line(0)->m_arrData[c.first - 1].nFlag & 1, 0) << c.method;
    EXPECT_EQ(made->Line(0)->m_arrData[c.first].nFlag & 1, 1) << c.method;
  }
}

TEST_F(KveAverages, BadParametersAreResetToTheirDefaults) {
  CDOPriceBar price;
  FillBars(price, OracleSeries()[0].bars);
  // Each value breaks its own parameter: a zero step, a number where a method word belongs, a
  // negative period and an unknown price word. The defaults differ from them, so a reset shows.
  const std::string params =
      "<VALUE name=\"Increment\" default=\"3\" value=\"0\"/><VALUE name=\"Method\" default=\"SIMPLE\" value=\"2\" dtype=\"_KEYVAL\"/>"
      "<VALUE name=\"Period\" default=\"4\" value=\"-2\"/><VALUE name=\"Price\" default=\"CLOSE\" value=\"NOPRICE\" dtype=\"_KEYVAL\"/>";
  auto made = MakeSeries(engine, 0, 0x10029, Definition(params, 2), &price);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  // The repair is written back into the parameter objects, so later readers of the parameters see
  // the values actually used.
  EXPECT_EQ(made->series->GetParam("Increment")->m_strValue, "3");
  EXPECT_EQ(made->series->GetParam("Method")->m_strValue, "SIMPLE");
  EXPECT_EQ(made->series->GetParam("Period")->m_strValue, "4");
  EXPECT_EQ(made->series->GetParam("Price")->m_strValue, "CLOSE");
  const std::vector<Bar> bars = OracleSeries()[0].bars;
  ExpectLine(made->Line(1), Simple(Closes(bars), 0, 7, static_cast<int>(bars.size())), Largest(bars), "period 4 + 3");
}

TEST_F(KveAverages, ShrinkingResizeKeepsThePointsAndRepeatedAppendRecomputes) {
  auto bars = OracleSeries()[0].bars;
  CDOPriceBar price;
  FillBars(price, bars);
  auto made = MakeSeries(engine, 0, 0x1003C, Definition(Param("Period1", "3"), 1), &price);
  ASSERT_EQ(made->proc()->ProcInit(), 1);
  const double last = made->Line(0)->m_arrData[static_cast<INT_PTR>(bars.size()) - 1].dValue;
  // Asking for fewer bars than already computed returns 0 and leaves the line at its full length.
  EXPECT_EQ(made->proc()->ProcDataTo(static_cast<int>(bars.size()) - 5), 0);
  EXPECT_EQ(made->Line(0)->GetDataSize(), static_cast<int>(bars.size()));
  // The average covers 3 bars, so raising one close by 3.0 must raise the last point by exactly
  // 3.0 / 3 = 1.0, which the final check expects.
  bars.back().close += 3.0;
  FillBars(price, bars);
  // The count has not grown, yet the call must report work done. Taking an unchanged count as
  // nothing to do would leave the old average standing.
  EXPECT_EQ(made->proc()->ProcNextData(0, static_cast<int>(bars.size()), 0), 1);
  EXPECT_NEAR(made->Line(0)->m_arrData[static_cast<INT_PTR>(bars.size()) - 1].dValue, last + 1.0, 1e-9);
}

TEST_F(KveAverages, AMissingLineEndsTheOperationWithoutLeaving) {
  // The fixed family draws as many lines as the definition holds; a data
  // class needs its data line, and a definition of kind 1 only has none.
  CDOPriceBar price;
  FillBars(price, OracleSeries()[0].bars);
  auto made = MakeSeries(engine, 0, 0x10039,
                         "<SERIES name=\"x\"><SINGLE type=\"_SIMPLEBAR\"/><SINGLE type=\"_PLOTLINE\"/></SERIES>", &price);
  ASSERT_NE(made->series, nullptr);
  // The return value is left open on purpose of the check: only an escaping exception fails here.
  EXPECT_NO_THROW(made->proc()->ProcInit());
}

}  // namespace
}  // namespace kvetest
