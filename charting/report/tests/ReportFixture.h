#pragma once
// What the report tests share: the message texts of every report key
// (each text "<key>#" so that texts differ and tests can name them), the
// engine started on a data folder of the test's own with the formula
// databases, recorded message boxes, a fixed time zone, and price series
// built from bars given with local date and time texts.
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CompiledData.h"

namespace rpttest {

// The message text of a key in the tests' database.
std::string Text(const char* key);

struct TimedBar {
  const char* date;  // YYYYMMDD
  const char* time;  // HHMMSS
  double open, high, low, close;
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Bars at local times, symbol "TEST"/name, the period and interval given.
  static void FillBars(QN2::OHLCData& data, const std::vector<TimedBar>& bars, QN2::PeriodType period = QN2::Day,
                       int interval = 1, const std::string& name = "Test_S");

 public:
  static void FillBarsFor(QN2::OHLCData& data, const std::vector<TimedBar>& bars, QN2::PeriodType period) {
    FillBars(data, bars, period);
  }

 protected:
  // Stores the formula and makes a strategy of it.
  QN2::Strategy* CompiledStrategy(QN2::IndiManager& manager, const std::string& id, const std::string& source,
                                  int warmUp);

  std::string Folder() const { return dir_.string(); }
  std::vector<std::string> boxes_;  // "caption: text" of every message box

 private:
  std::filesystem::path dir_;
  std::filesystem::path oldCwd_;
};

// Seconds since 1970 of a local date and time text.
int32_t LocalTime(const char* date, const char* time);

}  // namespace rpttest
