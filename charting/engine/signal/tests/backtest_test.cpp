// A compiled strategy back-tested over 8 bars: the module written in the
// form the formula compiler emits, run through the embedded C compiler,
// with the per-bar vectors, trades and signals checked.
#include <ctime>

#include "SignalFixture.h"

namespace signal_test {
namespace {

using namespace QN2;

// Buys when the close rises, sells short when it falls, at the next bar's
// open, with a stop loss of 3 on either side. Reading one bar back makes
// the run restart once with a look-back of 1.
const char* kCrossing =
    "typedef struct st_sVar_xover\r\n{\r\n    int dummy;\r\n} SVar_xover;\r\n"
    "typedef struct st_lsi_xover\r\n{\r\n    SVar_xover v, v1;\r\n} Lsi_xover;\r\n"
    "Lsi_xover* lsi_xover_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LSI(xover);\r\n    _bar_idx = 1;\r\n"
    "    return self;\r\n}\r\n"
    "void lsi_xover_call(Q2_IndEnv* env, Lsi_xover* self)\r\n{\r\n    LSI_ENTRY(xover);\r\n"
    "    if (q2_close(env, 0, 0) > q2_close(env, 0, 1))\r\n"
    "        q2_order(env, Q2_BUYLONG, \"Up\", \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_MARKET,"
    " Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT);\r\n"
    "    if (q2_close(env, 0, 0) < q2_close(env, 0, 1))\r\n"
    "        q2_order(env, Q2_SELLSHORT, \"Dn\", \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_MARKET,"
    " Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT);\r\n"
    "    q2_setstoploss(env, 3, 0);\r\n"
    "    LSI_EXIT(xover);\r\n}\r\n";

// Exits the entry "E", bought on the close of 101, at a stop on the low of
// the entry's bar: the order price reads the temporary series back at the
// offset of that bar, in the form the compiler emits for an exit price at
// the entry's bar.
const char* kAtEntryBar =
    "typedef struct st_sVar_xover\r\n{\r\n    int dummy;\r\n} SVar_xover;\r\n"
    "typedef struct st_lsi_xover\r\n{\r\n    SVar_xover v, v1;\r\n    NumSeries s_qntmp_0;\r\n} Lsi_xover;\r\n"
    "Lsi_xover* lsi_xover_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LSI(xover);\r\n    _bar_idx = 1;\r\n"
    "    ALLOC_NUM_SER(s_qntmp_0);\r\n    return self;\r\n}\r\n"
    "void lsi_xover_call(Q2_IndEnv* env, Lsi_xover* self)\r\n{\r\n    LSI_ENTRY(xover);\r\n"
    "    if (q2_close(env, 0, 0) == 101)\r\n"
    "        q2_order(env, Q2_BUYLONG, \"E\", \"\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_THISBAR_ON_CLOSE,"
    " Q2_PRICE_DEFAULT, Q2_STOPLIMIT_EXACT);\r\n"
    "    q2_order(env, Q2_EXITLONG, \"X\", \"E\", Q2_SHARES_DEFAULT, Q2_TOTAL_DEFAULT, Q2_NEXTBAR_AT_PRICE,"
    " ( V(s_qntmp_0) = (q2_low(env, 0, 0)) , VNF(s_qntmp_0, q2_barindex_at(\"E\"))), Q2_STOPLIMIT_LOWER);\r\n"
    "    LSI_EXIT(xover);\r\n}\r\n";

// The module text that the stand-in compiler hands out.
std::string& ModuleText() {
  static std::string text;
  return text;
}

class BackTestTest : public SignalTest {
 protected:
  void SetUp() override {
    workDir_ = TestRoot() / "tcc";
    std::filesystem::create_directories(workDir_);
    ModuleText() = kCrossing;
    FormulaTranslator translator;
    translator.compile = [](const std::string&, const std::string&, const std::string&) {
      return ModuleText();
    };
    translator.cname = [](const std::string& name) { return name; };
    SetFormulaTranslator(translator);
  }
  // The eight bars, built and compiled; the last bar complete or not.
  void Build(bool lastBarComplete) {
    props_.maxBarsBack = 1;
    BuildOver({{100, 101, 99, 100},
               {100, 102, 99.5, 101},
               {101.5, 103, 101, 102.5},
               {102, 102.5, 100, 100.5},
               {100, 101, 98, 99},
               {99.5, 104, 99, 103.5},
               {103, 104, 102, 103.5},
               {103.5, 104, 102.5, 103}},
              lastBarComplete);
  }
  // The module of ModuleText() built over the bars.
  void BuildOver(const std::vector<Bar>& bars, bool lastBarComplete) {
    Start(bars, -1);
    if (lastBarComplete) data_.UpdateMarketTime(static_cast<long>(std::time(nullptr)));  // its day is over
    ASSERT_EQ(data_.IsLastBarCompleted(), lastBarComplete);
    host_->signals = {{"xover", "lsi", "", true, false}, {"off", "lsi", "", true, true}};
    env_->SetWorkDir(workDir_.string());
    env_->BuildSignals(true);
    ASSERT_EQ(env_->GetModuleCount(), 1);
  }
  std::filesystem::path workDir_;
};

TEST_F(BackTestTest, EightBarsOfACompiledStrategy) {
  Build(true);
  env_->RunFullCalculation(data_);
  EXPECT_EQ(env_->PendingOrders().size(), 1u) << "the last bar's formula placed Dn";


  EXPECT_EQ(env_->GetMaxBarsBack(), 1);
  EXPECT_EQ(host_->avg, (std::vector<double>{0, 0, 101.5, 101.5, 100, 0, 103, 103}));
  EXPECT_EQ(host_->closedEq, (std::vector<double>{0, 0, 0, 0, -1.5, -4.5, -4.5, -4.5}));
  EXPECT_EQ(host_->openEq, (std::vector<double>{0, 0, 1, -1, -0.5, -4.5, -4, -4.5}));
  EXPECT_EQ(host_->contracts, (std::vector<int32_t>{0, 0, 1, 1, 1, 0, 1, 1}));
  EXPECT_EQ(host_->market, (std::vector<int32_t>{0, 0, 1, 1, -1, 0, 1, 1}));

  // Bar 5: short from 100; open 99.5, the low 99, the stop at 103 on the
  // way to the high, then flat.
  ASSERT_EQ(host_->all.size(), 8u);
  const double all5[4] = {-1.0, -0.5, -4.5, -4.5};
  const double sell5[4] = {0.5, 1.0, -3, -3};
  for (int s = 0; s < 4; ++s) {
    EXPECT_DOUBLE_EQ(host_->all[5].equity[s], all5[s]) << s;
    EXPECT_DOUBLE_EQ(host_->buy[5].equity[s], -1.5) << s;
    EXPECT_DOUBLE_EQ(host_->sell[5].equity[s], sell5[s]) << s;
  }
  EXPECT_EQ(host_->all[5].barTime, data_.GetTime(5));

  const auto& trades = env_->GetTradeRecords();
  ASSERT_EQ(trades.size(), 2u);
  EXPECT_EQ(trades[0].entry.orderName, "Up");
  EXPECT_EQ(trades[0].entry.bar, 2);
  EXPECT_EQ(trades[0].exit.orderName, "Dn");
  EXPECT_EQ(trades[0].exit.bar, 4);
  EXPECT_EQ(trades[0].exit.fillPosition, 0);
  EXPECT_EQ(trades[0].entry.signalName, "xover");
  EXPECT_EQ(trades[1].exit.orderName, "MSBU_STOPLOSS");
  EXPECT_EQ(trades[1].exit.orderType, Q2_ORDER_EXITSHORT);
  EXPECT_DOUBLE_EQ(trades[1].exit.price, 103);
  EXPECT_EQ(trades[1].exit.fillPosition, 5);
  EXPECT_DOUBLE_EQ(trades[1].profit, -3);

  const auto& view = env_->BuildTradeLogView();
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[2].exit.bar, -1);
  EXPECT_EQ(view[2].entry.bar, 6);
  std::vector<_QN_SYSTEM_SIGNAL> signals;
  const auto closed = env_->GetTradeRecords();
  std::vector<TradeLog> all(closed.begin(), closed.end());
  for (const TradeLog& t : env_->GetOpenTradeRecords()) all.push_back(t);
  Q2_SigEnv::BuildSystemSignals(all, signals);
  ASSERT_EQ(signals.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(signals[i].seqNo, i);

  EXPECT_DOUBLE_EQ(env_->NetProfit(), -4.5);
  EXPECT_EQ(env_->NumLosTrades(), 2);
  EXPECT_EQ(env_->MaxConsecLosers(), 2);
  EXPECT_EQ(env_->MarketPosition(0), 1);
  EXPECT_DOUBLE_EQ(env_->EntryPrice(1), 100);
  EXPECT_EQ(env_->BarsFromEntry(0), 1);
  EXPECT_EQ(env_->GetMaxSharesHeld(0), 1);
}

// A type of order switched off for the signal stays out of the whole run:
// the signal's shorts on bars 3, 4 and 7 are none of them placed (the
// first one asks the strategy, the others are answered as it was), and its
// buys are placed as before.
TEST_F(BackTestTest, AnOrderTypeSwitchedOffForTheSignalStaysOutOfTheWholeRun) {
  Build(true);
  host_->blocked.insert({"xover", Q2_ORDER_SELLSHORT});
  env_->RunFullCalculation(data_);
  for (const Q2_Order& order : env_->PendingOrders()) EXPECT_NE(order.type, Q2_ORDER_SELLSHORT);
  const auto& view = env_->BuildTradeLogView();
  ASSERT_FALSE(view.empty());
  EXPECT_EQ(view[0].entry.orderName, "Up");
  EXPECT_EQ(view[0].entry.bar, 2);
  for (const TradeLog& t : view) {
    EXPECT_EQ(t.entry.orderType, Q2_ORDER_BUYLONG);
    EXPECT_NE(t.exit.orderName, "Dn");
  }
}

TEST_F(BackTestTest, NewParameterValuesRebuildTheModulesFromTheirSources) {
  Build(true);
  std::string text = env_->GetSources()[0];
  std::size_t call = text.find("q2_setstoploss(env, 3, 0)");
  ASSERT_NE(call, std::string::npos);
  text.replace(call, 25, "q2_setstoploss(env, g_stop, 0)");
  text.insert(text.find("typedef"), "static double g_stop /*PARAM:Stop*/ = 3;\r\n");
  env_->BuildSignals(false);
  EXPECT_EQ(env_->GetModuleCount(), 0);
  env_->setup_params({text}, {{{"Missing", "2"}, {"Stop", "1"}}});
  ASSERT_EQ(env_->GetModuleCount(), 1);
  EXPECT_NE(env_->GetSources()[0].find("/*PARAM:Stop*/ = 1;"), std::string::npos);
  env_->RunFullCalculation(data_);
  // The short from 100 on bar 4 now stops at 101, the bar's high.
  const auto& trades = env_->GetTradeRecords();
  ASSERT_GE(trades.size(), 2u);
  EXPECT_EQ(trades[1].exit.bar, 4);
  EXPECT_DOUBLE_EQ(trades[1].exit.price, 101);
  EXPECT_EQ(trades[1].exit.fillPosition, 1);
}

TEST_F(BackTestTest, AnExitPriceReadAtTheEntrysBar) {
  ModuleText() = kAtEntryBar;
  props_.maxBarsBack = 1;
  // Bought on bar 2 (low 98); bar 3's own low is 100, so a stop read on the
  // wrong bar would fill at 100 on bar 4.
  BuildOver({{100, 101, 99, 100},
             {100, 101, 99, 100},
             {100, 102, 98, 101},
             {101, 103, 100, 102},
             {102, 102, 97, 98}},
            true);
  env_->RunFullCalculation(data_);
  const auto& trades = env_->GetTradeRecords();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].entry.bar, 2);
  EXPECT_EQ(trades[0].exit.bar, 4);
  EXPECT_DOUBLE_EQ(trades[0].exit.price, 98);
}

TEST_F(BackTestTest, AnIncompleteLastBarIsFilledButNotRun) {
  Build(false);
  env_->RunFullCalculation(data_);
  EXPECT_TRUE(env_->PendingOrders().empty()) << "the formula did not run on the last bar";
  EXPECT_EQ(host_->market[7], 1);
  EXPECT_DOUBLE_EQ(host_->openEq[7], -4.5) << "the last bar's results are recorded";
  EXPECT_DOUBLE_EQ(host_->all[7].equity[3], -4.5);
}

}  // namespace
}  // namespace signal_test
