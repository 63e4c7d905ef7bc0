// Back-tests over many minute bars whose results were recorded from the
// engine and kept as fixtures: every trade record, system signal, per-bar
// vector, detailed equity and performance figure must come out the same.
// The crossover runs over the back-test benchmark's 1,000,000 bars; a
// second strategy trades with stop and limit entries, pyramiding,
// reversals, partial and share-total exits and built-in exits.
//
// The fixtures hold digests of consecutive blocks of records, so a failure
// names the block that differs. QN_RECORD_BACKTESTS=1 writes them afresh.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CompiledFixture.h"
#include "IndiManager.h"
#include "Strategy.h"
#include "TradeProp.h"

namespace compiledtest {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(QN_SOURCE_DIR) + "/charting/engine/compiled/tests/recorded/" + name + ".txt";
}

void CompareWithFixture(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = FixturePath(name);
  const char* record = std::getenv("QN_RECORD_BACKTESTS");
  if (record && std::string(record) == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "no fixture " << path;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(lines.size(), expected.size()) << name << ": the number of blocks differs (first line: " << lines[0]
                                           << ", recorded " << expected[0] << ")";
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << name << " line " << i + 1;
}

// Stop entries above the high and below the low after two rising or
// falling closes, market entries every 7th bar that pyramid up to three
// entries, an exit on close of the stop entries only, a share-total buy
// limit that covers one short contract, and the built-in stop loss,
// profit target, dollar trailing, break-even and exit on close.
const char* const kMixedFormula =
    "var SPARE = 0;\r\n"
    "#int bar = q2_bar_idx(env, 0);\r\n"
    "#if (q2_close(env, 0, 0) > q2_close(env, 0, 1) && q2_close(env, 0, 1) > q2_close(env, 0, 2)) "
    "q2_order(env, Q2_BUYLONG, \"L\", 0, 1, 0, Q2_NEXTBAR_AT_PRICE, q2_high(env, 0, 0), Q2_STOPLIMIT_HIGHER);\r\n"
    "#if (q2_close(env, 0, 0) < q2_close(env, 0, 1) && q2_close(env, 0, 1) < q2_close(env, 0, 2)) "
    "q2_order(env, Q2_SELLSHORT, \"S\", 0, 2, 0, Q2_NEXTBAR_AT_PRICE, q2_low(env, 0, 0), Q2_STOPLIMIT_LOWER);\r\n"
    "#if (bar % 7 == 0) q2_order(env, Q2_BUYLONG, \"P\", 0, 1, 0, Q2_NEXTBAR_AT_MARKET, 0, 0);\r\n"
    "#if (bar % 5 == 0) q2_order(env, Q2_EXITLONG, \"XL\", \"L\", Q2_SHARES_DEFAULT, 0, Q2_THISBAR_ON_CLOSE, 0, 0);\r\n"
    "#if (bar % 13 == 0) q2_order(env, Q2_EXITSHORT, \"XS\", 0, 1, 1, Q2_NEXTBAR_AT_PRICE, q2_low(env, 0, 0) - 1, "
    "Q2_STOPLIMIT_LOWER);\r\n"
    "#q2_setstoploss(env, 6, 0);\r\n"
    "#q2_setprofittarget(env, 5, 0);\r\n"
    "#q2_setdollartrailing(env, 8, 1);\r\n"
    "#q2_setbreakeven(env, 3, 2);\r\n"
    "#if (bar % 17 == 0) q2_setexitonclose(env, 0);\r\n";

class RecordedBackTest : public CompiledTest {
 protected:
  void SetUp() override {
    CompiledTest::SetUp();
    StoreStopTexts();
  }

  void Run(const std::string& name, const char* expr, int bars, const QN2::TradeProp* props) {
    StoredFormula f;
    f.id = name;
    f.cls = "lsi";
    f.expr = expr;
    Store(f);
    QN2::IndiManager manager;
    QN2::Strategy* strategy = manager.NewStrategy();
    strategy->Setup({name}, "lsi");
    if (props) strategy->SetTradeProp(*props);
    QN2::OHLCData* data = manager.NewOHLCData();
    FillMinuteSeries(*data, bars, 7);
    strategy->ExecScript(*data);
    ASSERT_TRUE(boxes_.empty()) << boxes_[0];
    const std::vector<std::string> lines = RunResults(*strategy, *data);
    CompareWithFixture(name, lines);
  }
};

TEST_F(RecordedBackTest, CrossoverOverAMillionMinuteBars) { Run("Crossover", kCrossoverFormula, 1000000, nullptr); }

TEST_F(RecordedBackTest, StopsPyramidingAndReversals) {
  QN2::TradeProp props;
  props.allowPyramiding = 1;
  props.maxEntries = 3;
  props.commission = 0.5;
  props.slippageAmount = 0.25;
  props.slippageUnit = 1;
  Run("Mixed", kMixedFormula, 200000, &props);
}

}  // namespace
}  // namespace compiledtest
