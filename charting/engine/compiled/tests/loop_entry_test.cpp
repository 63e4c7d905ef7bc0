// A compiled module runs the bars of a span in its own loop (its loop
// entry) as the engine's span loop runs them one call at a time: each
// formula below must report the very same values on every bar, stop on the
// same bars (an order placed, a restart asked) and throw on the same bars,
// whether its bars go one by one through the call, through the run over
// bars without the loop entry, or through the loop entry.
#include <algorithm>
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "CompiledModule.h"
#include "CompiledModuleCalls.h"
#include "Q2_IndEnv.h"

namespace compiledtest {
namespace {

using QN2::NO_VALUE;

// An indicator's environment with its module opened for the test. The
// next-bar flag, which a formula sets with q2_set_nextbar_flag, stands for
// the engine's mark of an order placed on the bar.
class LoopEnv : public QN2::Q2_IndEnv {
 public:
  LoopEnv() : QN2::Q2_IndEnv(nullptr) {}
  QN2::CompiledModule& Module() { return *modules_.at(0); }
  const bool& Placed() const { return reinterpret_cast<const bool&>(nextBarFlag_); }
};

struct LoopCase {
  const char* name;
  const char* expr;
  int limit = 10;                 // the look-back limit the run starts with
  std::vector<int> missing = {};  // bars whose prices are all missing
  // What the module's C text holds: mostly a loop entry stepping the body.
  const char* shows = "LID_LOOP_ENTRY(loop);";
};

class LoopEntryTest : public CompiledTest {
 protected:
  // How the bars of a span are run.
  enum class Way { kCallByCall, kOverBarsWithoutLoop, kOverBars };

  // Runs the indicator over the bars in spans of up to `span` bars, as the
  // engine's loop does, with a bar taken by a call of its own after each
  // stop; everything it reported, and where each span stopped and why.
  std::vector<std::string> Run(const LoopCase& c, const std::vector<Bar>& walk, Way way, int span) {
    // Two functions, one of them read back as a series.
    StoredFormula twice;
    twice.id = "twice";
    twice.cls = "lfn";
    twice.expr = "param x: num;\r\ntwice = x * 2;\r\n";
    twice.prototype = "twice=1, 1";
    Store(twice);
    StoredFormula highest;
    highest.id = "highestof";
    highest.cls = "lfn";
    highest.expr =
        "param price: num, len: num;\r\nvar k = 0, best = 0;\r\nbest = price;\r\nk = 1;\r\n"
        "while k < len do\r\n  if price[k] > best then best = price[k]; end\r\n  k = k + 1;\r\nend\r\n"
        "highestof = best;\r\n";
    highest.prototype = "highestof=1, 1, 1";
    Store(highest);
    StoredFormula f;
    f.id = "Loop";
    f.expr = c.expr;
    Store(f);
    std::vector<Bar> bars = walk;
    for (int bar : c.missing) {
      Bar& b = bars[static_cast<std::size_t>(bar)];
      b.open = b.high = b.low = b.close = NO_VALUE;
    }
    QN2::OHLCData data;
    FillSeries(data, bars);
    LoopEnv env;
    env.SetWorkDir(Folder());
    env.AddModule("Loop", "lid", "");
    EXPECT_TRUE(env.Module().HasLoopEntry());
    EXPECT_NE(env.GetSources().at(0).find(c.shows), std::string::npos) << env.GetSources().at(0);
    env.set_data(0, &data);
    env.Restart(c.limit);
    QN2::CompiledModule::SetLoopEntry(way == Way::kOverBars);
    std::vector<std::string> log;
    const int length = static_cast<int>(bars.size());
    {
      QN2::Q2_IndEnv::PriceViewScope views(env);
      QN2::CompiledModule& module = env.Module();
      module.OpenSpan();
      // One bar the long way.
      const auto callOne = [&] {
        env.AdvanceBar();
        try {
          module.CallInSpan();
        } catch (const QN2::InvalidValueError&) {
        }
      };
      while (env.GetCurrentBar() + 1 < length) {
        const int end = std::min(length, env.GetCurrentBar() + 1 + span);
        if (way == Way::kCallByCall) {
          while (env.GetCurrentBar() + 1 < end) {
            callOne();
            if (env.Placed() || env.NeedsRestart()) break;
          }
        } else {
          module.CallOverBars(end, env.Placed());
        }
        std::string stop = "stop " + std::to_string(env.GetCurrentBar());
        if (env.NeedsRestart()) {
          log.push_back(stop + " restart " + std::to_string(env.GetRequestedMaxBarsBack()));
          module.CloseSpan();
          env.Restart(env.GetRequestedMaxBarsBack());
          module.OpenSpan();
          continue;
        }
        if (env.Placed()) {
          stop += " placed";
          env.SetNextBarFlag(0);
        }
        log.push_back(stop);
        if (env.GetCurrentBar() + 1 < length) callOne();
        if (env.NeedsRestart() || env.Placed()) log.push_back("long-way bar stops");
        env.SetNextBarFlag(0);
      }
      module.CloseSpan();
    }
    QN2::CompiledModule::SetLoopEntry(true);
    // Every report in the order made.
    const int end = env.str_new("end");
    for (int id = 1; id < end; ++id) log.push_back(env.str_get(id).text);
    return log;
  }
};

// Each formula reports its values on every bar through q2_numtostr, with
// the bar's numbers.
const LoopCase kCases[] = {
    {"variables, prices a few bars back, the bar's numbers",
     "var fast = 0, n = 0;\r\n"
     "fast = (close + close[1] + open[2]) / 3;\r\n"
     "n = n + 1;\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + CURRENTBAR * 7 + v.fast * 3 + v.n, 6);\r\n"},
    {"series read back over the ring, also beyond its kept slots",
     "var fast = 0, slow = 0;\r\n"
     "fast = (close + close[1]) / 2;\r\n"
     "slow = fast[1] * 3 + fast[2] - fast[4] + fast[6] / 2 + slow[1] / 4;\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast + v.slow, 6);\r\n"},
    {"series read back on a look-back of one bar",
     "var fast = 0;\r\n"
     "fast = close + fast[1] / 2;\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast, 6);\r\n",
     1},
    {"a longer look-back asked mid-run (restarts)",
     "var fast = 0, back = 0;\r\n"
     "fast = close + close[3];\r\n"
     "#if (q2_bar_idx(env, 0) == 40) v.back = q2_close(env, 0, 25);\r\n"
     "#if (q2_bar_idx(env, 0) == 90) v.back = q2_close(env, 0, 60);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast + v.back + MAXBARSBACK, 6);\r\n",
     5},
    {"missing prices, read directly and through the callback",
     "var fast = 0, slow = 0;\r\n"
     "fast = close + close[1] * 2 + high[2];\r\n"
     "#v.slow = q2_close(env, 0, q2_bar_idx(env, 0) % 7) + q2_low(env, 0, 3);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast + v.slow, 6);\r\n",
     10,
     {0, 1, 17, 18, 19, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
      73, 74, 75, 76, 77, 78, 79, 80, 81, 199}},
    {"values that do not exist on a bar (thrown from the callback)",
     "var fast = 0, k = 0;\r\n"
     "k = k + 1;\r\n"
     "#v.fast = q2_close(env, 0, 8);\r\n"
     "#if (q2_bar_idx(env, 0) % 13 == 5) v.fast = q2_close(env, 0, q2_bar_idx(env, 0) + 1);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast + v.k, 6);\r\n"},
    {"prices first asked mid-run",
     "var fast = 0;\r\n"
     "fast = close;\r\n"
     "#if (q2_bar_idx(env, 0) >= 30) v.fast += q2_high(env, 0, 1);\r\n"
     "#if (q2_bar_idx(env, 0) >= 60) v.fast += q2_volume(env, 0, 0) + q2_low(env, 0, 2);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast, 6);\r\n"},
    {"orders placed on some bars",
     "var fast = 0;\r\n"
     "fast = close - close[2];\r\n"
     "#if (q2_bar_idx(env, 0) % 9 == 4 || q2_bar_idx(env, 0) == 199) q2_set_nextbar_flag(env);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast, 6);\r\n"},
    {"functions, one read back as a series, and plots",
     "var aa = 0, bb = 0;\r\n"
     "aa = twice(close) + highestof(high, 5) + twice(aa)[1] / 4;\r\n"
     "bb = highestof(close, 3);\r\n"
     "plot1(aa, \"Funcs\");\r\n"
     "plot2(bb + plot1[1], \"Back\");\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.aa + v.bb, 6);\r\n",
     10,
     {},
     "IF_SHOULD_CALL("},
    {"a body that returns on its own on some bars (the loop calls the call)",
     "var fast = 0, n = 0;\r\n"
     "n = n + 1;\r\n"
     "#if (q2_bar_idx(env, 0) % 5 == 2) return;\r\n"
     "fast = close + close[1] + n;\r\n"
     "#if (q2_bar_idx(env, 0) % 11 == 3) q2_set_nextbar_flag(env);\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.fast, 6);\r\n",
     10,
     {},
     "Q2_SPAN_LOOP(lid_loop, Lid_loop)"},
    {"strings",
     "var text = \"\", n = 0;\r\n"
     "text = text + \"a\";\r\n"
     "if text == \"aaaaaa\" then text = \"b\"; end\r\n"
     "if text == \"aaa\" then n = n + 10; end\r\n"
     "if text > \"aa\" then n = n + 1; end\r\n"
     "#q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.n, 6);\r\n"},
};

TEST_F(LoopEntryTest, BarsRunInTheLoopAsCallByCall) {
  const std::vector<Bar> walk = RandomWalk(200, 7);
  for (const LoopCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Spans of one bar, a few, and the whole series.
    for (const int span : {1, 3, 37, 1000}) {
      SCOPED_TRACE("spans of " + std::to_string(span));
      const std::vector<std::string> expected = Run(c, walk, Way::kCallByCall, span);
      ASSERT_GT(expected.size(), 150u);
      for (const Way way : {Way::kOverBarsWithoutLoop, Way::kOverBars}) {
        SCOPED_TRACE(way == Way::kOverBars ? "in the loop entry" : "without the loop entry");
        const std::vector<std::string> got = Run(c, walk, way, span);
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], got[i]) << "line " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace compiledtest
