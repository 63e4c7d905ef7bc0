// The joined C text of a formula and the user functions it calls, compiled
// and linked by the formula runtime's embedded C compiler and run over bars.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2EFixture.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"

namespace {

class LinkE2ETest : public e2etest::E2ETest {
 protected:
  // Bars one day apart with these closes.
  static void FillSeries(QN2::OHLCData& data, const std::vector<double>& closes) {
    std::vector<QN2::QnCandleData> candles;
    for (std::size_t i = 0; i < closes.size(); ++i) {
      QN2::QnCandleData c;
      c.time = static_cast<int32_t>(1426300205 + 86400 * static_cast<long>(i));
      c.open = closes[i] - 0.5;
      c.high = closes[i] + 1;
      c.low = closes[i] - 1;
      c.close = closes[i];
      c.volume = 100;
      candles.push_back(c);
    }
    data.SetPeriodProperty(QN2::Day, 1);
    data.SetData(candles.data(), static_cast<int>(candles.size()));
  }
};

TEST_F(LinkE2ETest, IndicatorWithItsFunctionsLinksAndRuns) {
  AddFormula("g", "lfn", "param x: num;\ng = x + 1;", "1", "g=1, 1");
  AddFormula("f", "lfn", "param x: num;\nf = g(x) * 2;", "1", "f=1, 1");
  AddFormula("A", "lid", "param len = $len$;\nvar x = 0;\nx = f(close) * len;", "1", "", "len=3");
  const std::string work = Path("work");
  std::filesystem::create_directories(work);
  QN2::Q2_IndEnv env(nullptr);
  env.SetWorkDir(work);
  // The engine's own translator: the compile adapter, which runs the build.
  try {
    env.AddModule("A", "lid", "len=4");
  } catch (const Q2CompileException& e) {
    FAIL() << "compile: " << e.sErrorMsg;
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ASSERT_EQ(env.GetModuleCount(), 1);
  QN2::OHLCData data;
  FillSeries(data, {10, 11, 12, 13, 14});
  env.set_data(0, &data);
  env.Restart(2);
  int bars = 0;
  while (env.NextBar(0)) {
    EXPECT_NO_THROW(env.RunBar()) << "bar " << bars;
    ++bars;
  }
  EXPECT_GT(bars, 0);
}

}  // namespace
