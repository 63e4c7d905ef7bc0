// The bar loop, ring buffers, look-back restart and the price callbacks.
#include <cmath>
#include <set>

#include "RuntimeFixture.h"
#include "QN2Error.h"
#include "q2_capi.h"

namespace runtime_test {
namespace {

// Two modules. lagsum keeps close in a series and reports close plus the
// series two bars back; lagprice reads close two bars back directly, which
// does not exist on the first two bars. Each reports through a new string
// "<bar * 1000 + value>".
const char* kLagSum =
    "typedef struct st_iVar_lagsum\r\n{\r\n    Number c;\r\n} IVar_lagsum;\r\n"
    "typedef struct st_lid_lagsum\r\n{\r\n    IVar_lagsum v, v1;\r\n    NumSeries\ts_c;\r\n"
    "} Lid_lagsum;\r\n"
    "Lid_lagsum* lid_lagsum_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(lagsum);\r\n"
    "    ALLOC_NUM_SER(s_c);\r\n    _bar_idx = 1;\r\n    VAR_INIT(c, 0);\r\n    return self;\r\n}\r\n"
    "void lid_lagsum_call(Q2_IndEnv* env, Lid_lagsum* self)\r\n{\r\n    LID_ENTRY(lagsum);\r\n"
    "    v.c = q2_c(env, 0, 0);\r\n    V(s_c) = v.c;\r\n"
    "    q2_numtostr(env, q2_bar_idx(env, 0) * 1000 + v.c + q2_get_ser(env, self->s_c, 2), 0);\r\n"
    "    LID_EXIT(lagsum);\r\n}\r\n";
const char* kLagPrice =
    "typedef struct st_iVar_lagprice\r\n{\r\n    int dummy;\r\n} IVar_lagprice;\r\n"
    "typedef struct st_lid_lagprice\r\n{\r\n    IVar_lagprice v, v1;\r\n} Lid_lagprice;\r\n"
    "Lid_lagprice* lid_lagprice_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(lagprice);\r\n"
    "    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
    "void lid_lagprice_call(Q2_IndEnv* env, Lid_lagprice* self)\r\n{\r\n"
    "    LID_ENTRY(lagprice);\r\n"
    "    q2_numtostr(env, 100000 + q2_bar_idx(env, 0) * 1000 + q2_c(env, 0, 2), 0);\r\n"
    "    LID_EXIT(lagprice);\r\n}\r\n";

// The texts of every string made since `from`, in id order.
std::vector<std::string> Reports(QN2::Q2_IndEnv& env, int from, int to) {
  std::vector<std::string> texts;
  for (int id = from; id < to; ++id) texts.push_back(env.str_get(id).text);
  return texts;
}

// Runs like the indicator formula object: bar by bar, restarting when the
// code asked for more history.
void RunAll(QN2::Q2_IndEnv& env) {
  while (env.NextBar(0)) {
    env.RunBar();
    if (env.NeedsRestart()) env.Restart(env.GetRequestedMaxBarsBack());
  }
}

TEST_F(RuntimeTest, ModulesRunBarByBarWithRestart) {
  Formulas()["lagsum"] = kLagSum;
  Formulas()["lagprice"] = kLagPrice;
  env_.AddModule("lagsum", "lid", "");
  env_.AddModule("lagprice", "lid", "");
  QN2::OHLCData data;
  FillSeries(data, {10, 11, 12, 13, 14, 15, 16, 17});
  env_.set_data(0, &data);
  RunAll(env_);

  EXPECT_EQ(env_.GetMaxBarsBack(), 2);
  EXPECT_EQ(env_.GetCurrentBar(), 7);
  // Bar 0 under limit 0 (both reads answered 0), then the run again under 2;
  // lagprice loses bars 0 and 1 to InvalidValueError, lagsum keeps running.
  std::vector<std::string> expected = {"10", "100000", "10", "1011"};
  for (int bar = 2; bar < 8; ++bar) {
    double close = 10 + bar;
    expected.push_back(std::to_string(bar * 1000 + static_cast<int>(close + close - 2)));
    expected.push_back(std::to_string(100000 + bar * 1000 + static_cast<int>(close - 2)));
  }
  EXPECT_EQ(Reports(env_, 1, 1 + static_cast<int>(expected.size())), expected);

  // New bars continue the run where it stopped.
  EXPECT_FALSE(env_.NextBar(0));
  EXPECT_EQ(env_.GetCurrentBar(), 7);
  FillSeries(data, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  EXPECT_TRUE(env_.NextBar(0));
  EXPECT_TRUE(env_.NextBar(0));
  EXPECT_FALSE(env_.NextBar(0));
  EXPECT_EQ(env_.GetCurrentBar(), 9);
}

TEST_F(RuntimeTest, RingPositionsAndSeriesReads) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3, 4, 5, 6, 7});
  env_.set_data(0, &data);
  env_.Restart(3);
  double* series = env_.NewNumSeries();
  std::vector<int> positions;
  while (env_.NextBar(0)) {
    env_.SetSeriesValue(series, 10.0 * env_.GetCurrentBar());
    positions.push_back(env_.GetSeriesIndex());
    if (env_.GetCurrentBar() == 5) {
      EXPECT_EQ(env_.GetSeriesIndex(), 1);
      EXPECT_EQ(env_.GetSeriesValue(series, 2), series[3]);
      EXPECT_EQ(env_.GetSeriesValue(series, 2), 30.0);
      EXPECT_EQ(env_.GetSeriesValue(series, 4), 0.0);
      EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 4);
      EXPECT_EQ(env_.GetSeriesValue(series, -1), 0.0) << "no slot ahead of the current bar";
    }
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
  EXPECT_TRUE(env_.NeedsRestart());
  env_.Restart(env_.GetRequestedMaxBarsBack());
  EXPECT_EQ(env_.GetCurrentBar(), -1);
  EXPECT_EQ(env_.GetSeriesIndex(), -1);
  EXPECT_EQ(env_.GetMaxBarsBack(), 4);
  EXPECT_FALSE(env_.NeedsRestart());
}

// Series reads of compiled code with constant offsets (the slot worked out
// in place) and computed ones (asked of _ser_n), int or Number, find the
// slots q2_get_ser finds, across the ring's wrap and the restart an offset
// past the limit asks for. The module reports "<bar * 1000 + mismatches>".
TEST_F(RuntimeTest, SeriesOffsetsInCompiledCodeReadTheRing) {
  Formulas()["lags"] =
      "typedef struct st_iVar_lags\r\n{\r\n    int dummy;\r\n} IVar_lags;\r\n"
      "typedef struct st_lid_lags\r\n{\r\n    IVar_lags v, v1;\r\n    NumSeries\ts_c;\r\n} Lid_lags;\r\n"
      "Lid_lags* lid_lags_init(Q2_IndEnv* env)\r\n{\r\n    ALLOC_LID(lags);\r\n"
      "    ALLOC_NUM_SER(s_c);\r\n    _bar_idx = 1;\r\n    return self;\r\n}\r\n"
      "void lid_lags_call(Q2_IndEnv* env, Lid_lags* self)\r\n{\r\n    int k = q2_bar_idx(env, 0) * 0;\r\n"
      "    LID_ENTRY(lags);\r\n    V(s_c) = q2_c(env, 0, 0);\r\n"
      "    q2_numtostr(env, q2_bar_idx(env, 0) * 1000 +\r\n"
      "        (VNF(s_c, 1) != q2_get_ser(env, self->s_c, 1)) + (VNF(s_c, 2) != q2_get_ser(env, self->s_c, 2)) +\r\n"
      "        (VNF(s_c, 4) != q2_get_ser(env, self->s_c, 4)) + (VNF(s_c, k + 2) != q2_get_ser(env, self->s_c, 2)) +\r\n"
      "        (VNF(s_c, k) != q2_get_ser(env, self->s_c, 0)) + (VNF(s_c, 0) != q2_get_ser(env, self->s_c, 0)) +\r\n"
      "        (VNF(s_c, 3.0) != q2_get_ser(env, self->s_c, 3)) + (VNF(s_c, k + 1.0) != q2_get_ser(env, self->s_c, 1)), 0);\r\n"
      "    LID_EXIT(lags);\r\n}\r\n";
  env_.AddModule("lags", "lid", "");
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  env_.set_data(0, &data);
  const int mark = env_.str_new("mark");
  RunAll(env_);
  EXPECT_EQ(env_.GetMaxBarsBack(), 4);
  const int end = env_.str_new("end");
  // Bar 0 under limit 0, where the six reads past the limit read slot 0
  // and q2_get_ser answers 0; then every bar again under limit 4 (a ring
  // of 5).
  std::vector<std::string> expected = {"6"};
  for (int bar = 0; bar < 12; ++bar) expected.push_back(std::to_string(bar * 1000));
  EXPECT_EQ(Reports(env_, mark + 1, end), expected);
}

TEST_F(RuntimeTest, SeriesBeforeTheFirstBar) {
  // A module's initialisation runs before the first bar: its series have
  // one slot, and reads and writes stay inside it.
  double* series = q2_new_num_serobj(&env_);
  q2_set_ser(&env_, series, 5);
  EXPECT_EQ(series[0], 5);
  EXPECT_EQ(q2_get_ser(&env_, series, 0), 5);
  EXPECT_EQ(q2_get_ser(&env_, series, 1), 0);
  EXPECT_EQ(q2_get_ser(&env_, series, -3), 0);
  EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 1);
  int* flags = q2_new_bool_serobj(&env_);
  q2_set_bool_ser(&env_, flags, 1);
  EXPECT_EQ(q2_get_bool_ser(&env_, flags, 0), 1);
  EXPECT_EQ(q2_series_index(&env_), -1);
  EXPECT_EQ(q2_bar_idx(&env_, 0), -1);
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 0, 0), 0) << "nothing bound";
}

// A new bar's slot of every series holds the bar before's value until the
// bar writes its own, whichever kinds the run made and in which order (the
// number series alone take a short way), also after a restart.
TEST_F(RuntimeTest, SeriesCarryTheirLastValueIntoTheNextBar) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3, 4, 5});
  env_.set_data(0, &data);
  for (const char* kinds : {"nn", "nb", "bn", "nnb", "n"}) {
    SCOPED_TRACE(kinds);
    env_.Restart(2);
    std::vector<double*> numbers;
    std::vector<int*> flags;
    for (const char* k = kinds; *k; ++k) {
      if (*k == 'n') {
        numbers.push_back(env_.NewNumSeries());
      } else {
        flags.push_back(env_.NewBoolSeries());
      }
    }
    ASSERT_TRUE(env_.NextBar(0));
    for (std::size_t i = 0; i < numbers.size(); ++i) env_.SetSeriesValue(numbers[i], 1.5 + static_cast<double>(i));
    for (std::size_t i = 0; i < flags.size(); ++i) env_.SetSeriesValue(flags[i], 7 + static_cast<int>(i));
    for (int bar = 1; bar < 5; ++bar) {
      ASSERT_TRUE(env_.NextBar(0));
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(env_.GetSeriesValue(numbers[i], 0), 1.5 + static_cast<double>(i)) << "bar " << bar;
      }
      for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(env_.GetSeriesValue(flags[i], 0), 7 + static_cast<int>(i)) << "bar " << bar;
      }
    }
  }
}

TEST_F(RuntimeTest, StringSeriesCarryIdsWithoutReferences) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2, 3});
  env_.set_data(0, &data);
  env_.Restart(1);
  int* series = env_.NewStrSeries();
  int kept = env_.str_new("kept");
  ASSERT_TRUE(env_.NextBar(0));
  q2_set_str_ser(&env_, series, kept);
  ASSERT_TRUE(env_.NextBar(0));  // slot 1 was 0: nothing dropped
  EXPECT_EQ(q2_get_str_ser(&env_, series, 1), kept);
  EXPECT_EQ(q2_get_str_ser(&env_, series, 0), kept);
  ASSERT_TRUE(env_.NextBar(0));  // slot 0 held `kept`: one reference dropped
  EXPECT_THROW(env_.str_get(kept), QN2::QN2Error);
  env_.Restart(1);  // the remaining slots name a freed id: ignored
}

TEST_F(RuntimeTest, DataNumbers) {
  QN2::OHLCData data;
  try {
    env_.set_data(10, &data);
    FAIL();
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "invalid datano [10] at Q2_IndEnv::set_data");
  }
  EXPECT_THROW(env_.set_data(-1, &data), QN2::QN2Error);
  env_.set_data(9, &data);
  EXPECT_EQ(env_.GetData(9), &data);
  EXPECT_EQ(env_.GetData(10), nullptr);
  EXPECT_FALSE(env_.NextBar(3)) << "nothing bound to 3";
  EXPECT_FALSE(env_.IsLastBar(3));
}

TEST_F(RuntimeTest, DataCompression) {
  struct Case {
    QN2::PeriodType period;
    int code;
  } cases[] = {{QN2::Year, 6}, {QN2::Month, 4}, {QN2::Week, 3}, {QN2::Day, 2},
               {QN2::Minute, 1}, {QN2::Second, 1}, {QN2::Tick, 0}, {QN2::NoPeriod, 100}};
  for (const Case& c : cases) {
    QN2::OHLCData data;
    data.SetPeriodProperty(c.period, 1);
    env_.set_data(1, &data);
    EXPECT_EQ(q2_datacompression(&env_, 1), c.code) << c.period;
  }
  EXPECT_EQ(q2_datacompression(&env_, 4), 100);
  try {
    q2_barterm(&env_, 4);
    FAIL();
  } catch (const QN2::QN2Error& e) {
    EXPECT_STREQ(e.what(), "Not Existing Data");
  }
}

// Price and bar callbacks on a bound series at a chosen bar.
TEST_F(RuntimeTest, PriceCallbacks) {
  QN2::OHLCData data;
  FillSeries(data, {10, 11, QN2::NO_VALUE, 13, 14});
  env_.set_data(0, &data);
  env_.Restart(1);
  ASSERT_TRUE(env_.NextBar(0));  // bar 0
  EXPECT_THROW(q2_price(&env_, Q2_CLOSE, 0, 1), QN2::InvalidValueError);
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 3, 1), 0) << "no series on data 3: 0 before the bar check";
  EXPECT_EQ(q2_currentbar(&env_, 0), 0);
  EXPECT_EQ(q2_bar_count(&env_, 0), 1);
  EXPECT_EQ(q2_nextbar_exists(&env_), 1);
  EXPECT_EQ(q2_open_nextbar(&env_), 10.5);
  ASSERT_TRUE(env_.NextBar(0));
  ASSERT_TRUE(env_.NextBar(0));  // bar 2, close missing
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 0, 0), 0) << "the missing-value mark reads as 0";
  EXPECT_EQ(q2_close_vec(&env_, 0)[2], QN2::NO_VALUE) << "the raw vector keeps it";
  EXPECT_EQ(q2_price(&env_, Q2_HIGH, 0, 1), 12);
  EXPECT_EQ(q2_price(&env_, Q2_VOL, 0, 0), 100);
  EXPECT_EQ(q2_price(&env_, 99, 0, 0), 0) << "no such price vector";
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 0, 30), 0);
  EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 30);
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 0, -1), 13) << "a negative agoN reads ahead";
  EXPECT_EQ(q2_lastbar(&env_, 0), 0);
  ASSERT_TRUE(env_.NextBar(0));
  ASSERT_TRUE(env_.NextBar(0));
  EXPECT_EQ(q2_lastbar(&env_, 0), 1);
  EXPECT_EQ(q2_nextbar_exists(&env_), 0);
  EXPECT_EQ(q2_open_nextbar(&env_), 0);
  EXPECT_EQ(q2_date_nextbar(&env_), 0);
  EXPECT_EQ(q2_time_nextbar(&env_), 0);
  EXPECT_EQ(q2_price(&env_, Q2_CLOSE, 0, -1), 0) << "past the last real bar";
  EXPECT_EQ(q2_lastbar(&env_, 5), 0);
}

TEST_F(RuntimeTest, CurrentBarNumberCountsFromTheLookBack) {
  QN2::OHLCData data;
  FillSeries(data, std::vector<double>(25, 1.0));
  env_.set_data(0, &data);
  env_.Restart(20);
  std::vector<int> firstNumbered;
  while (env_.NextBar(0)) {
    if (q2_currentbar(&env_, 0) == 1) firstNumbered.push_back(q2_bar_idx(&env_, 0));
  }
  EXPECT_EQ(firstNumbered, std::vector<int>{20});
  EXPECT_EQ(q2_maxbarsback(&env_, 0), 20);
}

TEST_F(RuntimeTest, SymbolCallbacks) {
  QN2::OHLCData data;
  FillSeries(data, {1, 2});
  QN2::SymbolInfo info = data.GetSymbolInfo();
  info.minMove = 1;
  info.priceScale = 100;
  info.bigPointValue = 1000;
  info.contractMonth = "201503";
  info.name = "\x93\xfa\x8c\x6f";  // Shift-JIS bytes pass unchanged
  info.customerId = "C42";
  data.SetSymbolInfo(info);
  env_.set_data(0, &data);
  EXPECT_DOUBLE_EQ(q2_pricescale(&env_, 0), 100);
  EXPECT_DOUBLE_EQ(q2_point(&env_, 0), 0.01);
  EXPECT_DOUBLE_EQ(q2_pointvalue(&env_, 0), 10);
  EXPECT_EQ(q2_bigpointvalue(&env_, 0), 1000);
  EXPECT_EQ(q2_minmove(&env_, 0), 1);
  EXPECT_EQ(q2_contractmonth(&env_, 0), 3);
  EXPECT_EQ(q2_contractyear(&env_, 0), 2015);
  EXPECT_EQ(env_.str_get(q2_getsymbolname(&env_, 0)).text, info.name);
  EXPECT_EQ(env_.str_get(q2_customerid(&env_)).text, "C42");
  EXPECT_EQ(q2_dailylimit(&env_, 7), 0);

  struct Expiration {
    int32_t time;
    int date;
  } expirations[] = {
      {0, 0},                    // no expiration
      {1426258799, 20150313},    // 2015-03-13 14:59:59 UTC, 23:59:59 local
      {1426258800, 20150314},    // one second later: the next local day
  };
  for (const Expiration& x : expirations) {
    info.expirationTime = x.time;
    data.SetSymbolInfo(info);
    EXPECT_EQ(q2_expirationdate(&env_, 0), x.date) << x.time;
  }

  info.minMove = 0;
  info.contractMonth = "2015";
  data.SetSymbolInfo(info);
  EXPECT_EQ(q2_pricescale(&env_, 0), 1.0);
  EXPECT_EQ(q2_point(&env_, 0), 1.0);
  EXPECT_EQ(q2_contractmonth(&env_, 0), 0);
  EXPECT_EQ(q2_contractyear(&env_, 0), 0);
  info.minMove = 1;
  info.priceScale = 0;  // no scale: treated as no tick, not a division by 0
  data.SetSymbolInfo(info);
  EXPECT_EQ(q2_pricescale(&env_, 0), 1.0);

  for (int datano : {1, 10, -1}) {
    EXPECT_THROW(q2_pricescale(&env_, datano), QN2::QN2Error) << datano;
    EXPECT_THROW(q2_getsymbolname(&env_, datano), QN2::QN2Error) << datano;
    EXPECT_THROW(q2_close_vec(&env_, datano), QN2::QN2Error) << datano;
  }
}

TEST_F(RuntimeTest, TodayBarsAndNextBarTimes) {
  QN2::OHLCData daily;
  FillSeries(daily, {1, 2, 3});
  env_.set_data(0, &daily);
  ASSERT_TRUE(env_.NextBar(0));
  ASSERT_TRUE(env_.NextBar(0));
  EXPECT_EQ(q2_todaybarsnum(&env_), 1);

  // 5-minute bars from 9:00 local time: three bars on one day, then one
  // a day later.
  std::tm start{};
  start.tm_year = 115;
  start.tm_mon = 2;
  start.tm_mday = 14;
  start.tm_hour = 9;
  start.tm_isdst = -1;
  long t0 = std::mktime(&start);
  std::vector<QN2::QnCandleData> candles(4);
  long times[] = {t0, t0 + 300, t0 + 600, t0 + 86400};
  for (int i = 0; i < 4; ++i) {
    candles[i].time = static_cast<int32_t>(times[i]);
    candles[i].close = candles[i].open = 1;
  }
  QN2::OHLCData minutes;
  minutes.SetPeriodProperty(QN2::Minute, 5);
  minutes.SetData(candles.data(), 4);
  env_.Reset();
  env_.set_data(0, &minutes);
  std::vector<int> counts;
  while (env_.NextBar(0)) counts.push_back(q2_todaybarsnum(&env_));
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));

  env_.Reset();
  env_.set_data(0, &minutes);
  ASSERT_TRUE(env_.NextBar(0));
  EXPECT_EQ(q2_date_nextbar(&env_), 20150314);
  EXPECT_EQ(q2_time_nextbar(&env_), 90500);
  EXPECT_EQ(q2_barterm(&env_, 0), 5);
}

TEST_F(RuntimeTest, ModuleObjectsAndReadyFunctions) {
  char* indicator = q2_new_indobj(&env_, 6);
  char* function = q2_new_funobj(&env_, 8);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(indicator[i], 0) << "size + 10 zero bytes";
  *reinterpret_cast<int*>(function) = 1;  // `called`
  q2_set_ready_funcs(&env_);
  EXPECT_EQ(*reinterpret_cast<int*>(function), 0);
  q2_setmaxbarsback(&env_, 7);
  q2_set_newmbb(&env_, 5);
  EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 7);
  q2_set_nextbar_flag(&env_);
  EXPECT_EQ(env_.GetNextBarFlag(), 1);
  env_.Reset();
  EXPECT_EQ(env_.GetNextBarFlag(), 0);
  EXPECT_EQ(env_.GetRequestedMaxBarsBack(), 0);
}

}  // namespace
}  // namespace runtime_test
