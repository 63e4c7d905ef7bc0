// Held bars (nothing pending, no built-in exit, nothing filling) run in
// spans through a full back-test: the modules' views stay open over the
// span and the engine's steps of each bar run in one loop. Every strategy
// below must leave the very results of the run that takes the bars one by
// one through the bar loop, whatever ends a span or keeps a bar out of one.
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Q2_SigEnv.h"
#include "Strategy.h"
#include "TradeProp.h"

namespace compiledtest {
namespace {

using QN2::NO_VALUE;

StoredFormula Signal(const std::string& id, const std::string& expr) {
  StoredFormula f;
  f.id = id;
  f.cls = "lsi";
  f.expr = expr;
  return f;
}

// Inline C of a signal, after the bar's index is taken.
StoredFormula CSignal(const std::string& id, const std::string& lines) {
  return Signal(id, "var seen = 0;\r\n#int bar = q2_bar_idx(env, 0);\r\n" + lines);
}

// A reversal every 40 bars: long on odd multiples, short (two contracts)
// on even ones, at the next bar's open.
const char* const kReversals =
    "#if (bar % 40 == 0 && (bar / 40) % 2) q2_order(env, Q2_BUYLONG, \"L\", 0, Q2_SHARES_DEFAULT, 0, "
    "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#if (bar % 40 == 0 && !((bar / 40) % 2)) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, "
    "0, 0);\r\n";

// Restores the spans when a case ends, also by a failed assertion.
class SpansOff {
 public:
  SpansOff() { QN2::Q2_SigEnv::SetHeldBarSpans(false); }
  ~SpansOff() { QN2::Q2_SigEnv::SetHeldBarSpans(true); }
  SpansOff(const SpansOff&) = delete;
  SpansOff& operator=(const SpansOff&) = delete;
};

class HeldSpanTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    StoreStopTexts();
  }

  struct Case {
    const char* name;
    std::vector<StoredFormula> signals;
    int barsToSkip = 10;
    bool pyramiding = false;
    std::vector<int> missing = {};  // bars whose open and close are missing
  };

  // How a run takes its bars.
  enum class Way { kSpans, kOneByOne, kLong };

  // Everything the run leaves. The long way adds a signal whose buy stop
  // far above every price, placed on every bar, never fills but sends each
  // bar through all of its stages.
  std::vector<std::string> Run(const Case& c, const std::vector<Bar>& walk, Way way) {
    std::vector<Bar> bars = walk;
    for (int bar : c.missing) {
      Bar& b = bars[static_cast<std::size_t>(bar)];
      b.open = b.close = NO_VALUE;
    }
    std::unique_ptr<SpansOff> off = way == Way::kSpans ? nullptr : std::make_unique<SpansOff>();
    QN2::IndiManager manager;
    QN2::Strategy& strategy = *manager.NewStrategy();
    std::vector<std::string> ids;
    std::vector<StoredFormula> signals = c.signals;
    if (way == Way::kLong) {
      // First: an exit on close the close stage makes takes the title of
      // the signal that ran last.
      signals.insert(signals.begin(), Signal("Never", "#q2_order(env, Q2_BUYLONG, \"N\", 0, 1, 0, "
                                                      "Q2_NEXTBAR_AT_PRICE, 1e9, Q2_STOPLIMIT_HIGHER);\r\n"));
    }
    for (const StoredFormula& f : signals) {
      Store(f);
      ids.push_back(f.id);
    }
    strategy.Setup(ids, "lsi");
    QN2::TradeProp prop = strategy.GetTradeProp();
    prop.maxBarsBack = c.barsToSkip;
    strategy.SetTradeProp(prop);
    return BackTestResults(manager, strategy, bars, c.pyramiding);
  }
};

TEST_F(HeldSpanTest, SpansGiveTheResultsOfTheBarByBarRun) {
  const Case cases[] = {
      {"orders on some bars only", {CSignal("Held", kReversals)}},
      {"the crossover in the formula language", {Signal("Cross", kCrossoverFormula)}},
      {"series read up to five bars back on a short look-back",
       {Signal("Back",
               "var fast = 0;\r\n"
               "fast = (close + close[1]) / 2;\r\n"
               "if fast > fast[4] and fast[1] <= fast[5] then\r\n"
               "  buy (\"Up\") next bar market;\r\n"
               "end\r\n"
               "if fast < fast[3] and fast[2] >= fast[1] then\r\n"
               "  sell (\"Dn\") next bar market;\r\n"
               "end\r\n")},
       0},
      {"orders on the position's figures read on each bar",
       {CSignal("Held",
                std::string(kReversals) +
                    "#if (q2_marketposition(env, 0) > 0 && (q2_maxintradaydd(env) < -15 || "
                    "q2_openpositionprofit(env) > 12 || q2_maxpositionloss(env, 0) < -9)) q2_order(env, "
                    "Q2_EXITLONG, \"XL\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                    "#if (q2_marketposition(env, 0) < 0 && q2_maxpositionprofit(env, 0) > 10) q2_order(env, "
                    "Q2_EXITSHORT, \"XS\", 0, Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
                    "#if (q2_barsfromentry(env, 0) == 17 && q2_netprofit(env) < 0) q2_order(env, Q2_EXITSHORT, "
                    "\"XN\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      {"built-in exits set on some bars that fire",
       {CSignal("Held", std::string(kReversals) +
                            "#if (bar % 9 == 4) q2_setstoploss(env, 6, 0);\r\n"
                            "#if (bar % 11 == 2) q2_setprofittarget(env, 5, 0);\r\n"
                            "#if (bar % 23 == 0) q2_setexitonclose(env, 0);\r\n")}},
      {"a built-in exit set on every bar", {CSignal("Held", std::string(kReversals) + "#q2_setdollartrailing(env, 7, 0);\r\n")}},
      {"entries and exits at the close, then held bars",
       {CSignal("Held",
                "#if (bar % 30 == 5) q2_order(env, Q2_BUYLONG, \"C\", 0, 1, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
                "#if (bar % 30 == 20) q2_order(env, Q2_SELLSHORT, \"D\", 0, 1, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
                "#if (bar % 30 == 27) q2_order(env, Q2_EXITSHORT, \"E\", 0, Q2_SHARES_DEFAULT, 0, "
                "Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")}},
      {"an order the close fills and one for the next bar, both on one bar",
       {CSignal("Held",
                "#if (bar % 25 == 3) q2_order(env, Q2_BUYLONG, \"C\", 0, 1, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
                "#if (bar % 25 == 3) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                "#if (bar % 25 == 12) q2_order(env, Q2_BUYLONG, \"C\", 0, 1, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")}},
      {"two signals, the second with a stop far away on some bars",
       {Signal("Cross", kCrossoverFormula),
        CSignal("Stops", "#if (bar % 13 == 6) q2_setstoploss(env, 1e6, 0);\r\n"
                         "#if (bar % 101 == 0) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                         "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      {"pyramided entries", {CSignal("Held",
                "#if (bar % 50 == 0 || bar % 50 == 10) q2_order(env, Q2_BUYLONG, bar % 50 ? \"B\" : \"A\", 0, 1, 0, "
                "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                "#if (bar % 50 == 40) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}, 10, true},
      {"a start in mid-series", {CSignal("Held", kReversals)}, 700},
      {"a longer look-back asked within a span",
       {CSignal("Held", std::string(kReversals) + "#if (bar == 700) v.seen = q2_close(env, 0, 60);\r\n")}},
      {"a longer look-back asked on a bar that fills",
       {CSignal("Held", std::string(kReversals) + "#if (bar == 681) v.seen = q2_close(env, 0, 60);\r\n")}},
      {"missing prices within a span", {CSignal("Held", kReversals)}, 10, false, {95, 96, 130, 171, 172, 173, 600}},
  };
  const std::vector<Bar> walk = RandomWalk(1500, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> spans = Run(c, walk, Way::kSpans);
    EXPECT_NE(spans[0], "pairs") << "no trade";
    for (const Way way : {Way::kOneByOne, Way::kLong}) {
      SCOPED_TRACE(way == Way::kLong ? "against the long way" : "against held bars one by one");
      const std::vector<std::string> other = Run(c, walk, way);
      ASSERT_EQ(spans.size(), other.size());
      for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i], other[i]) << "line " << i + 1;
    }
  }
}

}  // namespace
}  // namespace compiledtest
