// Several back-tests at once in one process, as an optimisation runs its
// parameter sets: each strategy, with its own series and environment, on a
// thread of its own gives what it gives when the sets run one after the
// other.
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Strategy.h"
#include "SySignal.h"
#include "TradeProp.h"

namespace compiledtest {
namespace {

constexpr int kThreads = 8;
constexpr int kBars = 40000;

// Reverses on a close beyond the close LEN bars back, with stop entries,
// pyramiding and the built-in stop loss and profit target scaled by LEN.
const char* const kMomentumFormula =
    "param LEN = $LEN$;\r\n"
    "#int n = (int)len;\r\n"
    "#if (q2_close(env, 0, 0) > q2_close(env, 0, n)) "
    "q2_order(env, Q2_BUYLONG, \"Up\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, q2_high(env, 0, 0), Q2_STOPLIMIT_HIGHER);\r\n"
    "#if (q2_close(env, 0, 0) < q2_close(env, 0, n)) "
    "q2_order(env, Q2_SELLSHORT, \"Dn\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#q2_setstoploss(env, 2 + n, 0);\r\n"
    "#q2_setprofittarget(env, 1 + n, 0);\r\n";

class ParallelBackTest : public CompiledTest {
 protected:
  // Stores a signal formula whose one parameter LEN is 1.
  void StoreSignal(const std::string& id, const char* expr) {
    StoredFormula f;
    f.id = id;
    f.cls = "lsi";
    f.expr = expr;
    f.parameter = "LEN=1\r\n";
    Store(f);
  }
};

TEST_F(ParallelBackTest, EightParameterSetsOnEightThreadsMatchOneAfterTheOther) {
  StoreStopTexts();
  StoreSignal("Momentum", kMomentumFormula);
  QN2::TradeProp props;
  props.allowPyramiding = 1;
  props.maxEntries = 2;

  struct Run {
    QN2::IndiManager manager;
    QN2::Strategy* strategy = nullptr;
    QN2::OHLCData* data = nullptr;
    std::vector<std::string> alone;
    std::vector<std::string> together;
  };
  std::vector<Run> runs(kThreads);
  auto params = [](int k) { return QN2::ParamSets{{{"LEN", std::to_string(k + 1)}}}; };
  // Compiled once each, then every set one after the other.
  for (int k = 0; k < kThreads; ++k) {
    Run& r = runs[k];
    r.strategy = r.manager.NewStrategy();
    r.strategy->Setup({"Momentum"}, "lsi");
    r.strategy->SetTradeProp(props);
    r.data = r.manager.NewOHLCData();
    FillMinuteSeries(*r.data, kBars, 7 + k % 2);
    r.strategy->ExecScript(*r.data);
    r.strategy->SetupParams(params(k));
    r.strategy->ExecScript(*r.data);
    r.alone = RunResults(*r.strategy, *r.data);
  }
  ASSERT_TRUE(boxes_.empty()) << boxes_[0];
  ASSERT_NE(runs[0].alone, runs[2].alone) << "the parameter changes the trades";

  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&runs, &params, k] {
      Run& r = runs[k];
      r.strategy->SetupParams(params(k));
      r.strategy->ExecScript(*r.data);
      r.together = RunResults(*r.strategy, *r.data);
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(boxes_.empty()) << boxes_[0];
  for (int k = 0; k < kThreads; ++k) {
    EXPECT_EQ(runs[k].together, runs[k].alone) << "parameter set LEN=" << k + 1;
  }
}

// Counts its calls in a static of its own and trades on the counts: a
// module whose static went on from an earlier run trades differently.
const char* const kCountingFormula =
    "param LEN = $LEN$;\r\n"
    "#static int calls = 0; int n = (int)len;\r\n"
    "#calls++;\r\n"
    "#if (calls % (n + 2) == 0 && q2_close(env, 0, 0) > q2_close(env, 0, n)) "
    "q2_order(env, Q2_BUYLONG, \"Up\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#if (calls % (2 * n + 3) == 0) q2_order(env, Q2_SELLSHORT, \"Dn\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n";

TEST_F(ParallelBackTest, ParameterSetsOneAfterAnotherMatchFreshBuilds) {
  StoreSignal("Counting", kCountingFormula);
  const std::vector<std::string> values = {"3", "1.00", "4.5", "2", "3"};
  QN2::IndiManager manager;
  QN2::OHLCData* data = manager.NewOHLCData();
  FillMinuteSeries(*data, 3000, 7);
  // Each value built afresh, as the first set of an optimisation is: the
  // value goes onto the input and the strategy compiles.
  std::vector<std::vector<std::string>> fresh;
  for (const std::string& value : values) {
    QN2::Strategy* strategy = manager.NewStrategy();
    strategy->Setup({"Counting"}, "lsi");
    strategy->GetSySignalList().at(0)->SetIndiParam("LEN", value, 1);
    strategy->ExecScript(*data);
    fresh.push_back(RunResults(*strategy, *data));
  }
  ASSERT_NE(fresh[0], fresh[1]) << "the parameter changes the trades";

  QN2::Strategy* strategy = manager.NewStrategy();
  strategy->Setup({"Counting"}, "lsi");
  strategy->ExecScript(*data);
  // From here on no compile file can be written: the sets that follow
  // build without compiling.
  for (const char* name : {"q2_capi.h", "libtcc.bin"}) {
    std::filesystem::create_directories(std::filesystem::path(Folder()) / "tcc" / name / "keep");
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    strategy->SetupParams({{{"LEN", values[i]}}});
    strategy->ExecScript(*data);
    EXPECT_EQ(RunResults(*strategy, *data), fresh[i]) << "LEN=" << values[i] << " after the sets before it";
  }
  ASSERT_TRUE(boxes_.empty()) << boxes_[0];
}

}  // namespace
}  // namespace compiledtest
