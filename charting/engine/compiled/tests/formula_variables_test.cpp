// A strategy formula's variables through back-tests: they go on from bar to
// bar, also over held bars in spans; the first bars, whose prices a few
// bars back do not exist, end their calls and keep the variables as they
// were; each parameter set of an optimisation starts from the initial
// values.
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Q2_SigEnv.h"
#include "Strategy.h"
#include "TradeProp.h"

namespace compiledtest {
namespace {

// Counts the bars whose call reaches the end from 100 on, in an array
// (which the first bar after the look-back does not set to its initial
// value as it does other variables): a long entry on the LENth, a reversal
// on the (2 LEN)th, at the next bar's open. The read two bars back ends
// the calls of the first two bars.
const char* const kCountingBars =
    "param LEN = $LEN$;\r\n"
    "array counted[1] = 100;\r\n"
    "var back = 0;\r\n"
    "counted[0] = counted[0] + 1;\r\n"
    "back = close[2];\r\n"
    "if counted[0] == 100 + LEN then\r\n"
    "  buy (\"Up\") next bar market;\r\n"
    "end\r\n"
    "if counted[0] == 100 + 2 * LEN then\r\n"
    "  sell (\"Dn\") next bar market;\r\n"
    "end\r\n";

class FormulaVariablesTest : public CompiledTest {};

// Each trade's entry bar and exit bar (-1 while open).
std::vector<std::pair<int, int>> TradeBars(QN2::Strategy& strategy) {
  std::vector<std::pair<int, int>> bars;
  for (const QN2::TradeLog& log : strategy.GetTradeLogs()) bars.emplace_back(log.entry.bar, log.exit.bar);
  return bars;
}

TEST_F(FormulaVariablesTest, VariablesCountTheCompletedCallsInEveryRun) {
  StoredFormula f;
  f.id = "Counting";
  f.cls = "lsi";
  f.expr = kCountingBars;
  f.parameter = "LEN=5\r\n";
  Store(f);
  const std::vector<Bar> walk = RandomWalk(300, 3);
  // Held bars go in spans again after the test, also after a failed assertion.
  struct SpansAgain {
    ~SpansAgain() { QN2::Q2_SigEnv::SetHeldBarSpans(true); }
  } spansAgain;
  for (const bool spans : {true, false}) {
    SCOPED_TRACE(spans ? "held bars in spans" : "held bars one by one");
    QN2::Q2_SigEnv::SetHeldBarSpans(spans);
    QN2::IndiManager manager;
    QN2::Strategy& strategy = *manager.NewStrategy();
    strategy.Setup({"Counting"}, "lsi");
    QN2::TradeProp prop = strategy.GetTradeProp();
    prop.maxBarsBack = 0;
    strategy.SetTradeProp(prop);
    QN2::OHLCData& data = *manager.NewOHLCData();
    FillSeries(data, walk);
    CompleteLastBar(data);
    // The LENth completed call is on bar LEN + 1: the first two bars' calls
    // end at the read two bars back.
    strategy.ExecScript(data);
    EXPECT_EQ(TradeBars(strategy), (std::vector<std::pair<int, int>>{{7, 12}, {12, -1}}));
    // The same module once more from the first bar.
    strategy.ClearResult();
    strategy.ExecScript(data);
    EXPECT_EQ(TradeBars(strategy), (std::vector<std::pair<int, int>>{{7, 12}, {12, -1}})) << "run again";
    // Parameter sets one after another, as an optimisation runs them.
    for (const int len : {40, 5, 17}) {
      strategy.SetupParams({{{"LEN", std::to_string(len)}}});
      strategy.ExecScript(data);
      EXPECT_EQ(TradeBars(strategy), (std::vector<std::pair<int, int>>{{len + 2, 2 * len + 2}, {2 * len + 2, -1}}))
          << "LEN=" << len;
    }
    ASSERT_TRUE(boxes_.empty()) << boxes_[0];
  }
}

}  // namespace
}  // namespace compiledtest
