#pragma once
// Shared fixture of the runtime tests: a private work folder per test, a
// stand-in formula compiler that hands out hand-written C modules, and
// price series built from closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CompiledModule.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"
#include "qntest/CandleSeries.h"

namespace runtime_test {

// The environment with its module list opened for the tests.
class TestEnv : public QN2::Q2_IndEnv {
 public:
  TestEnv() : QN2::Q2_IndEnv(nullptr) {}
  QN2::CompiledModule& Module(int i) { return *modules_.at(i); }
  int StringCount() const { return static_cast<int>(strings_.size()); }
};

// Formulas the stand-in compiler knows: name -> C text (without the
// include line, as the compiler returns it).
inline std::map<std::string, std::string>& Formulas() {
  static std::map<std::string, std::string> formulas;
  return formulas;
}

inline std::string CompileStandIn(const std::string& name, const std::string&, const std::string&) {
  auto found = Formulas().find(name);
  if (found == Formulas().end()) throw std::runtime_error("no such formula");
  return found->second;
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Calendar values are read in this fixed zone (UTC+9, no daylight saving).
    setenv("TZ", "JST-9", 1);
    tzset();
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("strevo2_runtime_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(dir_);
    QN2::FormulaTranslator translator;
    translator.compile = CompileStandIn;
    translator.cname = [](const std::string& name) { return name; };
    QN2::SetFormulaTranslator(translator);
    Formulas().clear();
    env_.SetWorkDir(dir_.string());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A series of bars one day apart (or `step` seconds) with these closes.
  static void FillSeries(QN2::OHLCData& data, const std::vector<double>& closes,
                         QN2::PeriodType period = QN2::Day, int interval = 1, long step = 86400,
                         long start = 1426300205) {
    qntest::FillCandles(
        data, closes.size(), start, step,
        [&](std::size_t i, QN2::QnCandleData& c) {
          c.open = closes[i] - 0.5;
          c.high = closes[i] + 1;
          c.low = closes[i] - 1;
          c.close = closes[i];
          c.volume = 100;
        },
        period, interval);
  }

  // Every file left in the work folder.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Runs the C module `text` as an indicator over a series of these closes
  // with a look-back of 10; what each bar threw, "" if nothing.
  std::vector<std::string> RunModuleBars(const std::string& name, const char* text,
                                         const std::vector<double>& closes) {
    Formulas()[name] = text;
    env_.AddModule(name, "lid", "");
    FillSeries(runData_, closes);
    env_.set_data(0, &runData_);
    env_.Restart(10);
    std::vector<std::string> errors;
    while (env_.NextBar(0)) {
      try {
        env_.RunBar();
        errors.push_back("");
      } catch (const std::exception& e) {
        errors.push_back(e.what());
      }
    }
    return errors;
  }

  std::filesystem::path dir_;
  QN2::OHLCData runData_;
  TestEnv env_;
};

}  // namespace runtime_test
