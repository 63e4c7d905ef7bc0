// Held bars (nothing pending, no built-in exit, nothing filling) run in
// spans through a full back-test: the modules' views stay open over the
// span and the engine's steps of each bar run in one loop. Every strategy
// below must leave the very results of the run that takes the bars one by
// one through the bar loop, whatever ends a span or keeps a bar out of one.
#include <bit>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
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
// on even ones, at the next bar's open. Its positions' first bars and the
// later ones are held in different ways.
const char* const kReversals =
    "#if (bar % 40 == 0 && (bar / 40) % 2) q2_order(env, Q2_BUYLONG, \"L\", 0, Q2_SHARES_DEFAULT, 0, "
    "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#if (bar % 40 == 0 && !((bar / 40) % 2)) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, "
    "0, 0);\r\n";

// Every nth bar from `from` to `to` (exclusive), and the one after it.
std::vector<int> EveryNth(int n, int from, int to) {
  std::vector<int> bars;
  for (int bar = from; bar + 1 < to; bar += n) {
    bars.push_back(bar);
    bars.push_back(bar + 1);
  }
  return bars;
}

// Turns one of the engine's ways of running off for a case (the held bars'
// spans, the results' spans) and on again when the case ends, also by a
// failed assertion.
class WayOff {
 public:
  explicit WayOff(void (*turn)(bool)) : turn_(turn) { turn_(false); }
  ~WayOff() { turn_(true); }
  WayOff(const WayOff&) = delete;
  WayOff& operator=(const WayOff&) = delete;

 private:
  void (*turn_)(bool);
};

// Off for a case when `off`.
std::unique_ptr<WayOff> TurnOff(bool off, void (*turn)(bool)) {
  return off ? std::make_unique<WayOff>(turn) : nullptr;
}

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
    std::vector<int> unknownExtremes = {};  // bars whose high (even) or low (odd) is no number
  };

  // How a run takes its bars.
  enum class Way { kSpans, kOneByOne, kLong };

  // Everything the run leaves. The long way adds a signal whose buy stop
  // far above every price, placed on every bar, never fills but sends each
  // bar through all of its stages.
  // With `perBar` the results of every bar are written as the run goes.
  std::vector<std::string> Run(const Case& c, const std::vector<Bar>& walk, Way way, bool perBar = false) {
    std::vector<Bar> bars = walk;
    for (int bar : c.missing) {
      Bar& b = bars[static_cast<std::size_t>(bar)];
      b.open = b.close = NO_VALUE;
    }
    for (int bar : c.unknownExtremes) {
      Bar& b = bars[static_cast<std::size_t>(bar)];
      (bar % 2 ? b.low : b.high) = std::numeric_limits<double>::quiet_NaN();
    }
    const auto off = TurnOff(way != Way::kSpans, QN2::Q2_SigEnv::SetHeldBarSpans);
    const auto written = TurnOff(perBar, QN2::Q2_SigEnv::SetResultSpans);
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

  // Strategies whose runs end spans and keep bars out of them in every way
  // the engine knows.
  static std::vector<Case> Cases();
};

std::vector<HeldSpanTest::Case> HeldSpanTest::Cases() {
  return {
      {"orders on some bars only", {CSignal("Held", kReversals)}},
      // A module that reads the close of each bar (most formulas do) is
      // called over the held bars in a loop of its own.
      {"orders on some bars only, the close read on every bar",
       {CSignal("Held", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0) + q2_close(env, 0, 2);\r\n")}},
      // What such a module's view shows of each bar (its index, number and
      // slot in the series rings) is what the environment gives.
      {"the view's bar read on every bar against the environment's",
       {CSignal("Held", std::string(kReversals) +
                            "#v.seen = q2_close(env, 0, 0);\r\n"
                            "#if (_own_view.bar != (q2_bar_idx)(env, 0) || _currentbar != q2_currentbar(env, 0) || "
                            "_ser_index != q2_series_index(env) || _maxbarsback != q2_maxbarsback(env, 0)) "
                            "q2_error(env, \"view\");\r\n")}},
      // A module that reads the close on every bar and no ring slot of the
      // series goes on over the held bars itself within each call.
      {"the view's bar read on every bar of the module's own calls against the environment's",
       {CSignal("Held", std::string(kReversals) +
                            "#v.seen = q2_close(env, 0, 0);\r\n"
                            "#if (_own_view.bar != (q2_bar_idx)(env, 0) || _currentbar != q2_currentbar(env, 0) || "
                            "_maxbarsback != q2_maxbarsback(env, 0) || q2_close(env, 0, 3) != (q2_price)(env, Q2_CLOSE, "
                            "0, 3)) q2_error(env, \"view\");\r\n")}},
      // The stretches the module's calls go over end where orders go in:
      // an order on every offset from a reversal up to 36 bars after it,
      // one offset in each 40 bars, meets each stretch's first and last
      // bars. The variables carry each bar's value on to the next.
      {"orders on every offset of a stretch, the variables carried from bar to bar",
       {CSignal("Held", std::string(kReversals) +
                            "#v.seen = v.seen * 0.5 + q2_close(env, 0, 0);\r\n"
                            "#if (bar % 40 == (bar / 40) % 37 && bar % 40 > 0) q2_order(env, v.seen > 2 * "
                            "q2_close(env, 0, 1) ? Q2_EXITSHORT : Q2_EXITLONG, \"X\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, "
                            "0);\r\n")}},
      // A jump to the end of a bar's call gives the bar's variables back;
      // the next bar goes on from those of the bar before.
      {"a jump to the call's end on some bars of the module's own calls",
       {CSignal("Held", std::string(kReversals) +
                            "#v.seen = v.seen + (q2_close(env, 0, 0) > 0);\r\n"
                            "#if (bar % 7 == 3) { v.seen = v.seen + 1000; goto EXIT; }\r\n"
                            "#if ((int)v.seen % 37 == 5) q2_order(env, (int)v.seen % 2 ? Q2_EXITLONG : Q2_EXITSHORT, "
                            "\"X\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      {"one entry held to the series' end, the close read on every bar",
       {CSignal("Hold", "#v.seen = q2_close(env, 0, 2);\r\n"
                        "#if (bar == 30) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      // Long stretches between reversals, missing prices inside them.
      {"missing prices inside long stretches, the close read on every bar",
       {CSignal("Held", "#v.seen = q2_close(env, 0, 1);\r\n"
                        "#if (bar % 400 == 100) q2_order(env, (bar / 400) % 2 ? Q2_BUYLONG : Q2_SELLSHORT, \"R\", 0, "
                        "1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")},
       10,
       false,
       {260, 261, 700, 1021, 1300}},
      {"a longer look-back asked within the module's own calls",
       {CSignal("Held", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0);\r\n"
                                                  "#if (bar == 700) v.seen = q2_close(env, 0, 60);\r\n")}},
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
      // The open takes a lone entry order straight to its fill, and any
      // other set of orders through the fill passes.
      {"a reversal alone at some opens, with an exit or a second entry at others",
       {CSignal("Held",
                std::string(kReversals) +
                    "#if (bar % 120 == 40) q2_order(env, Q2_EXITSHORT, \"XS\", 0, Q2_SHARES_DEFAULT, 0, "
                    "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                    "#if (bar % 120 == 80) q2_order(env, Q2_BUYLONG, \"L2\", 0, 3, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                    "#if (bar % 120 == 100) q2_order(env, Q2_SELLSHORT, \"S1\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, "
                    "0);\r\n")}},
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
      // The module's view follows the close alone up to the first read of
      // the high and low, from then on those too.
      {"other prices asked from a bar within a span on",
       {CSignal("Held", std::string(kReversals) + "#v.seen = q2_close(env, 0, 1);\r\n"
                            "#if (bar >= 655 && bar % 40 == 15 && q2_high(env, 0, 0) - q2_low(env, 0, 2) > 0.6) "
                            "q2_order(env, Q2_EXITLONG, \"XL\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, "
                            "0);\r\n")}},
      {"a longer look-back asked on a bar that fills",
       {CSignal("Held", std::string(kReversals) + "#if (bar == 681) v.seen = q2_close(env, 0, 60);\r\n")}},
      {"missing prices within a span", {CSignal("Held", kReversals)}, 10, false, {95, 96, 130, 171, 172, 173, 600}},
      // The bars' prices are looked at four at a time: one missing at each
      // place of the four, one of a position's first bars among them.
      {"single missing prices a few bars apart",
       {CSignal("Held", kReversals)},
       10,
       false,
       {403, 453, 458, 463, 468, 1201, 1299}},
      {"a longer look-back asked on one of a position's first bars",
       {CSignal("Held", std::string(kReversals) + "#if (bar == 685) v.seen = q2_close(env, 0, 60);\r\n")}},
      // The figures read on some bars only: the held bars before each read
      // are valued when it is made, those after it at the span's end.
      {"the position's figures read on some bars of long positions",
       {CSignal("Reads",
                "#if (bar % 200 == 0) q2_order(env, (bar / 200) % 2 ? Q2_BUYLONG : Q2_SELLSHORT, \"R\", 0, "
                "Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                "#if (bar % 7 == 3) {\r\n"
                "#  double figures = q2_openpositionprofit(env) + 2 * q2_maxpositionprofit(env, 0) + "
                "3 * q2_maxpositionloss(env, 0) + 5 * q2_maxintradaydd(env) + 7 * q2_positionprofit(env, 0);\r\n"
                "#  if (q2_marketposition(env, 0) != 0 && q2_barsfromentry(env, 0) > 30 && "
                "q2_currentcontracts(env) > 0 && figures < -40) q2_order(env, q2_marketposition(env, 0) > 0 ? "
                "Q2_EXITLONG : Q2_EXITSHORT, \"X\", 0, Q2_SHARES_DEFAULT, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                "#}\r\n")}},
      {"a second signal reading the first one's position on some bars",
       {CSignal("Long", "#if (bar % 150 == 20) q2_order(env, Q2_BUYLONG, \"B\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, 0, "
                        "0);\r\n"),
        CSignal("Watch", "#if (bar % 11 == 5 && q2_marketposition(env, 0) > 0 && (q2_maxintradaydd(env) < -12 || "
                         "q2_openpositionprofit(env) > 15)) q2_order(env, Q2_EXITLONG, \"W\", 0, 1, 0, "
                         "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      {"limit orders placed on some bars only, filling or left to lapse",
       {CSignal("Limits", std::string(kReversals) +
                              "#if (bar % 19 == 7) q2_order(env, Q2_EXITLONG, \"T\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, "
                              "q2_close(env, 0, 0) + 0.4, Q2_STOPLIMIT_HIGHER);\r\n"
                              "#if (bar % 23 == 11) q2_order(env, Q2_EXITSHORT, \"U\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, "
                              "q2_close(env, 0, 0) - 5, Q2_STOPLIMIT_LOWER);\r\n")}},
      {"highs and lows that are no number within spans",
       {CSignal("Held", std::string(kReversals) + "#if (bar % 9 == 0) v.seen = q2_openpositionprofit(env);\r\n")},
       10,
       false,
       {},
       {30, 31, 100, 257, 258, 259, 260, 612, 1301}},
      // Each entry sized by the extremes read on some bars before it, the
      // stretches between the reads valued in one go.
      {"entries sized by the extremes read now and then over long positions",
       {CSignal("Long", "#if (bar % 61 == 0) v.seen = v.seen / 2 + q2_maxpositionprofit(env, 0) - "
                        "q2_maxpositionloss(env, 0);\r\n"
                        "#if (bar % 300 == 0) q2_order(env, (bar / 300) % 2 ? Q2_BUYLONG : Q2_SELLSHORT, \"R\", 0, "
                        "1 + (int)(v.seen * 1000) % 7, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      // Each entry sized by the extremes read on some bars before it.
      {"highs and lows that are no number on many bars of long positions",
       {CSignal("Long", "#if (bar % 61 == 0) v.seen = v.seen / 2 + q2_maxpositionprofit(env, 0) - "
                        "q2_maxpositionloss(env, 0);\r\n"
                        "#if (bar % 300 == 0) q2_order(env, (bar / 300) % 2 ? Q2_BUYLONG : Q2_SELLSHORT, \"R\", 0, "
                        "1 + (int)(v.seen * 1000) % 7, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")},
       10,
       false,
       {},
       EveryNth(3, 320, 1450)},
      // Spans of one to three bars between missing prices, a missing price
      // on a position's first bar and on the bar its order fills, and the
      // series' last bars: the four-at-a-time look and the pairs' loop end
      // within them.
      {"missing prices a bar or three apart, at a fill and at the series' end, the close read on every bar",
       {CSignal("Held", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0);\r\n")},
       10,
       false,
       {41, 81, 205, 207, 210, 214, 219, 1493, 1495, 1498}},
      // Reversals on the first bar after the warm-up and on the last bar.
      {"reversals on the first and the last bars",
       {CSignal("Ends", "#v.seen = q2_close(env, 0, 0);\r\n"
                        "#if (bar == 0 || bar == 1497) q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, "
                        "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                        "#if (bar == 1 || bar == 1498) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, "
                        "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")},
       0},
      // Several modules that read the close on every bar: their calls go
      // the usual way, each placing orders of its own.
      {"two signals reading the close on every bar, each reversing",
       {CSignal("First", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0);\r\n"),
        CSignal("Second", "#v.seen = q2_close(env, 0, 1);\r\n"
                          "#if (bar % 70 == 35) q2_order(env, (bar / 70) % 2 ? Q2_BUYLONG : Q2_SELLSHORT, \"T\", 0, "
                          "3, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}},
      {"pyramided entries, the close read on every bar",
       {CSignal("Held", "#v.seen = q2_close(env, 0, 0);\r\n"
                        "#if (bar % 50 == 0 || bar % 50 == 10) q2_order(env, Q2_BUYLONG, bar % 50 ? \"B\" : \"A\", "
                        "0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                        "#if (bar % 50 == 40) q2_order(env, Q2_EXITLONG, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                        "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")},
       10,
       true},
  };
}

TEST_F(HeldSpanTest, SpansGiveTheResultsOfTheBarByBarRun) {
  const std::vector<Bar> walk = RandomWalk(1500, 23);
  for (const Case& c : Cases()) {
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

// A formula's fatal error on a held bar ends the run there and reaches its
// caller: whether on one of a position's first bars or a later one, the
// run leaves what the run taking the bars one by one leaves.
TEST_F(HeldSpanTest, AFatalErrorOnAHeldBarLeavesWhatTheBarByBarRunLeaves) {
  const std::vector<Bar> walk = RandomWalk(1500, 23);
  // Also with the close read on every bar (see the cases above).
  for (const char* reads : {"", "#v.seen = q2_close(env, 0, 0);\r\n"}) {
    for (const int bar : {885, 900}) {
      SCOPED_TRACE(bar);
      SCOPED_TRACE(reads);
      const auto run = [&](bool spans) {
        const auto off = TurnOff(!spans, QN2::Q2_SigEnv::SetHeldBarSpans);
        QN2::IndiManager manager;
        QN2::Strategy& strategy = *manager.NewStrategy();
        Store(CSignal("Fails", std::string(kReversals) + reads + "#if (bar == " + std::to_string(bar) +
                                   ") q2_error(env, \"stop\");\r\n"));
        strategy.Setup({"Fails"}, "lsi");
        QN2::OHLCData& data = *manager.NewOHLCData();
        FillSeries(data, walk);
        CompleteLastBar(data);
        std::string error;
        try {
          strategy.ExecScript(data);
        } catch (const std::exception& e) {
          error = e.what();
        }
        EXPECT_EQ(error, "fatalerror stop ");
        return RunResults(strategy, data);
      };
      const std::vector<std::string> spans = run(true), oneByOne = run(false);
      ASSERT_EQ(spans.size(), oneByOne.size());
      for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i], oneByOne[i]) << "line " << i + 1;
    }
  }
}

// A longer look-back asked on a held bar starts the run again with it
// after that bar's call: no later bar of the run before is called, so what
// the formula writes of each bar is what the bar-by-bar run writes.
TEST_F(HeldSpanTest, ALongerLookBackAskedOnAHeldBarCallsNoLaterBarBeforeTheRunStartsAgain) {
  const std::vector<Bar> walk = RandomWalk(1500, 23);
  const auto run = [&](bool spans) {
    const std::string file = Folder() + (spans ? "/spans.txt" : "/bars.txt");
    {
      const auto off = TurnOff(!spans, QN2::Q2_SigEnv::SetHeldBarSpans);
      QN2::IndiManager manager;
      QN2::Strategy& strategy = *manager.NewStrategy();
      Store(CSignal("Writes", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0);\r\n"
                                                        "#if (bar >= 890 && bar < 930) q2_appendfile(env, "
                                                        "q2_str_new(env, \"" + file + "\"), Q2_NUM_TYPE, (double)bar, "
                                                        "Q2_PRINT_END);\r\n"
                                                        "#if (bar == 900) v.seen = q2_close(env, 0, 200);\r\n"));
      strategy.Setup({"Writes"}, "lsi");
      BackTestResults(manager, strategy, walk, false);
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string spans = run(true);
  EXPECT_NE(spans, "");
  EXPECT_EQ(spans, run(false));
}

}  // namespace
}  // namespace compiledtest

namespace compiledtest {
namespace {

// A run keeps the results that change only with a fill (average entry
// price, closed equity, contracts, market position) as one record for each
// stretch of bars of one position and writes them into the bars when they
// are read: every strategy must read the very results of the run that
// writes them into every bar, in spans or bar by bar, whatever ends a
// stretch.
TEST_F(HeldSpanTest, ResultsMadeWhenReadAreThoseWrittenIntoEveryBar) {
  std::vector<Case> cases = Cases();
  const std::vector<Case> more = {
      {"an entry or an exit on every bar",
       {CSignal("Each", "#if (bar % 3 == 0) q2_order(env, Q2_BUYLONG, \"B\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                        "#if (bar % 3 == 1) q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
                        "#if (bar % 3 == 2) q2_order(env, Q2_EXITSHORT, \"X\", 0, Q2_SHARES_DEFAULT, 0, "
                        "Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")},
       0},
      {"limit orders filling along the path",
       {CSignal("Limit", "#if (bar % 17 == 0) q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, "
                         "q2_close(env, 0, 0) - 0.3, Q2_STOPLIMIT_LOWER);\r\n"
                         "#if (bar % 17 == 9) q2_order(env, Q2_EXITLONG, \"T\", 0, Q2_SHARES_DEFAULT, 0, "
                         "Q2_NEXTBAR_AT_PRICE, q2_close(env, 0, 0) + 0.3, Q2_STOPLIMIT_HIGHER);\r\n")}},
      {"an entry on the first bar, held to the last",
       {CSignal("Hold", "#if (bar == 0) q2_order(env, Q2_SELLSHORT, \"S\", 0, 3, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")},
       0},
      {"an exit on the last bar",
       {CSignal("Last", std::string(kReversals) + "#if (q2_lastbar(env, 0)) q2_order(env, Q2_EXITLONG, \"XL\", 0, "
                                                  "Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
                                                  "#if (q2_lastbar(env, 0)) q2_order(env, Q2_EXITSHORT, \"XS\", 0, "
                                                  "Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n")}},
      {"missing prices on the first and last bars", {CSignal("Held", kReversals)}, 0, false, {0, 1, 1499}},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  const std::vector<Bar> walk = RandomWalk(1500, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Way way : {Way::kSpans, Way::kOneByOne}) {
      SCOPED_TRACE(way == Way::kSpans ? "held bars in spans" : "held bars one by one");
      const std::vector<std::string> kept = Run(c, walk, way);
      EXPECT_NE(kept[0], "pairs") << "no trade";
      const std::vector<std::string> written = Run(c, walk, way, true);
      ASSERT_EQ(kept.size(), written.size());
      for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], written[i]) << "line " << i + 1;
    }
  }
}

// The spans of a run nobody read give way to the next run's, also over a
// shorter series with other prices and a longer warm-up; the bars
// appended after a run
// (real-time updates) see every bar of it in place. The module kept from
// run to run leaves with held bars in spans what it leaves with them one
// by one.
TEST_F(HeldSpanTest, ResultsOfARunNotReadGiveWayToTheNextOnesAndToNewBars) {
  const std::vector<Bar> walk = RandomWalk(900, 5);
  const std::vector<Bar> shorter = RandomWalk(600, 9);
  const std::vector<Bar> later = RandomWalk(920, 6);
  const auto run = [&](bool perBar, bool oneByOne = false) {
    const auto written = TurnOff(perBar, QN2::Q2_SigEnv::SetResultSpans);
    const auto off = TurnOff(oneByOne, QN2::Q2_SigEnv::SetHeldBarSpans);
    QN2::IndiManager manager;
    QN2::Strategy& strategy = *manager.NewStrategy();
    // The close read on every bar: the module's own loop over the spans
    // of each run, on the one module kept from run to run.
    Store(CSignal("Held", std::string(kReversals) + "#v.seen = q2_close(env, 0, 0);\r\n"));
    strategy.Setup({"Held"}, "lsi");
    std::vector<std::vector<std::string>> results;
    QN2::OHLCData& first = *manager.NewOHLCData();
    FillSeries(first, walk);
    CompleteLastBar(first);
    strategy.ExecScript(first);  // not read
    // Bars the first run held are warm-up bars of the second.
    QN2::TradeProp prop = strategy.GetTradeProp();
    prop.maxBarsBack = 300;
    strategy.SetTradeProp(prop);
    strategy.SetupParams({});  // a new run, as an optimisation's next one
    results.push_back(BackTestResults(manager, strategy, shorter, false));
    // A run not read, then new bars one by one on the series.
    QN2::OHLCData& growing = *manager.NewOHLCData();
    strategy.ClearResult();
    FillSeries(growing, std::vector<Bar>(later.begin(), later.begin() + 900));
    strategy.ExecScript(growing);
    for (std::size_t bar = 900; bar < later.size(); ++bar) {
      AppendBar(growing, later[bar]);
      strategy.ExecScript(growing);
    }
    results.push_back(RunResults(strategy, growing));
    return results;
  };
  const auto kept = run(false);
  // Written into every bar, and with the held bars taken one by one.
  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "held bars one by one" : "results written into every bar");
    const auto written = run(!oneByOne, oneByOne);
    ASSERT_EQ(kept.size(), written.size());
    for (std::size_t r = 0; r < kept.size(); ++r) {
      SCOPED_TRACE(r == 0 ? "the shorter series" : "the series with new bars");
      EXPECT_NE(kept[r][0], "pairs") << "no trade";
      ASSERT_EQ(kept[r].size(), written[r].size());
      for (std::size_t i = 0; i < kept[r].size(); ++i) EXPECT_EQ(kept[r][i], written[r][i]) << "line " << i + 1;
    }
  }
}

// The records of a run's held bars are made from the bars' prices when
// read: read after the series' prices were replaced by others (with no
// run since), each side's records of every bar are the very ones read
// before, for positions of either side and flat stretches alike.
TEST_F(HeldSpanTest, HeldBarsRecordsStayWhenTheSeriesChangesAfterTheRun) {
  Store(CSignal("Held", std::string(kReversals) +
                            "#if (bar % 120 == 60) q2_order(env, Q2_EXITSHORT, \"XS\", 0, Q2_SHARES_DEFAULT, 0, "
                            "Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"));
  QN2::IndiManager manager;
  QN2::Strategy& strategy = *manager.NewStrategy();
  strategy.Setup({"Held"}, "lsi");
  QN2::OHLCData& series = *manager.NewOHLCData();
  FillSeries(series, RandomWalk(1500, 23));
  CompleteLastBar(series);
  strategy.ExecScript(series);
  ASSERT_FALSE(strategy.GetTradeLogs().empty());
  const auto records = [&] {
    std::vector<std::vector<uint64_t>> bits;
    for (const QN2::DetailedEquityView& side :
         {strategy.GetDetailedEquities(), strategy.GetBuyDetailedEquities(), strategy.GetSellDetailedEquities()}) {
      for (const QN2::QnDetailedEquity& e : side) {
        bits.push_back({static_cast<uint64_t>(e.barTime), std::bit_cast<uint64_t>(e.equity[0]),
                        std::bit_cast<uint64_t>(e.equity[1]), std::bit_cast<uint64_t>(e.equity[2]),
                        std::bit_cast<uint64_t>(e.equity[3])});
      }
    }
    return bits;
  };
  const auto before = records();
  ASSERT_EQ(before.size(), 3u * 1500u);
  FillSeries(series, RandomWalk(1500, 24), 1421193600 + 86400);
  CompleteLastBar(series);
  const auto after = records();
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], after[i]) << "record " << i;
}

// Over a long position whose only new extremes are the highs (a short's,
// the lows) of bars whose opens and closes stay put, the extremes a read
// finds after many bars valued in one go are those the bar-by-bar run
// finds: each entry after the first is sized by them.
TEST_F(HeldSpanTest, ExtremesMovedOnlyByHighsOrLowsOfHeldBars) {
  std::vector<Bar> walk;
  for (int bar = 0; bar < 1500; ++bar) {
    const double reach = 0.25 + 0.0078125 * bar;
    walk.push_back({100, 100 + (bar < 750 ? reach : 0.25), 100 - (bar < 750 ? 0.25 : reach), 100});
  }
  const Case c{"entries sized by the extremes",
               {CSignal("Sized", "#if (bar == 20) q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, "
                                 "0);\r\n"
                                 "#if (bar == 740 || bar == 1480) q2_order(env, bar == 740 ? Q2_SELLSHORT : "
                                 "Q2_BUYLONG, \"R\", 0, 1 + (int)(q2_maxpositionprofit(env, 0) - "
                                 "q2_maxpositionloss(env, 0)) % 97, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n")}};
  const std::vector<std::string> spans = Run(c, walk, Way::kSpans);
  const std::vector<std::string> oneByOne = Run(c, walk, Way::kOneByOne);
  ASSERT_EQ(spans.size(), oneByOne.size());
  for (std::size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(spans[i], oneByOne[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace compiledtest
