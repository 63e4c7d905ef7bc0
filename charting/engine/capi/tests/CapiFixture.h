#pragma once
// Shared fixture of the callback tests: an indicator with result lines, a
// price series on data 0 and an environment over both, in the fixed time
// zone JST (UTC+9, no daylight saving) so calendar values are known.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Indicator.h"
#include "LineData.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"
#include "QNUtility.h"
#include "q2_capi.h"
#include "qntest/CandleSeries.h"

namespace capi_test {

// Seconds since 1970 of a local date (yyyymmdd) and time (hhmmss).
inline long LocalTime(int date, int time) { return DateTimeToTime(date, time); }

class CapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "JST-9", 1);
    tzset();
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("strevo2_capi_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    env_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // `bars` bars `step` seconds apart from the local date and time on, the
  // indicator with `lines` result lines as long as the series, and a new
  // environment with the look-back limit over them.
  void Build(int bars, int lines = 1, int maxBarsBack = 0, QN2::PeriodType period = QN2::Day,
             int interval = 1, long step = 86400, int date = 20150112, int time = 100000) {
    qntest::FillCandles(
        data_, static_cast<std::size_t>(bars), LocalTime(date, time), step,
        [](std::size_t i, QN2::QnCandleData& c) {
          c.open = c.high = c.low = c.close = 100 + static_cast<double>(i);
          c.volume = 10;
        },
        period, interval);
    indicator_.SetPlotSize(lines);
    for (int i = 0; i < lines; ++i) {
      indicator_.Line(i) = QN2::LineData();
      indicator_.Line(i).resize(static_cast<unsigned>(bars));
    }
    env_ = std::make_unique<QN2::Q2_IndEnv>(&indicator_);
    env_->set_data(0, &data_);
    env_->Restart(maxBarsBack);
  }
  // Moves the environment on to the bar index.
  void StepTo(int bar) {
    while (env_->GetCurrentBar() < bar) ASSERT_TRUE(env_->NextBar(0)) << "bar " << bar;
  }
  Q2_IndEnv* E() { return env_.get(); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  QN2::Indicator indicator_;
  QN2::OHLCData data_;
  std::unique_ptr<QN2::Q2_IndEnv> env_;
};

}  // namespace capi_test
