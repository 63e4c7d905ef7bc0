#include "CompiledFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/win.h"
#include "strevo2.h"

namespace compiledtest {

namespace fs = std::filesystem;

namespace {

constexpr long kDay = 86400;

}  // namespace

void CompiledTest::SetUp() {
  static int counter = 0;
  dir_ = fs::temp_directory_path() / ("strevo2_compiled_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "config");
  BuildFormulaDatabases(dir_);
  // The order forwarder reads win.ini and logs next to its current folder:
  // both stay inside the test's folder.
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  oldCwd_ = fs::current_path();
  fs::current_path(dir_ / "bin");
  platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string& caption, UINT) {
    boxes_.push_back(caption + ": " + text);
    return IDOK;
  });
  init_qn2_strevo2(dir_.string().c_str());
}

void CompiledTest::TearDown() {
  shutdown_qn2_strevo2();
  platform::SetMessageBoxHook({});
  std::error_code ignored;
  fs::current_path(oldCwd_, ignored);
  fs::remove_all(dir_, ignored);
}

void CompiledTest::RunSql(const std::string& file, const std::string& sql) const {
  compiledtest::RunSql(dir_ / file, sql);
}

void CompiledTest::Store(const StoredFormula& formula) { StoreFormula(formula); }

void CompiledTest::FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars, long start) {
  QN2::SymbolInfo info;
  info.code = "USDJPY";
  info.type = "F";
  info.decimals = 2;
  info.minMove = 1;
  data.SetSymbolInfo(info);
  data.SetPeriodProperty(QN2::Day, 1);
  std::vector<QN2::QnCandleData> candles;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    QN2::QnCandleData c;
    c.time = static_cast<int32_t>(start + kDay * static_cast<long>(i));
    c.open = bars[i].open;
    c.high = bars[i].high;
    c.low = bars[i].low;
    c.close = bars[i].close;
    c.volume = 100;
    candles.push_back(c);
  }
  data.SetData(candles.data(), static_cast<int>(candles.size()));
}

void CompiledTest::FillCloses(QN2::OHLCData& data, const std::vector<double>& closes) {
  std::vector<Bar> bars;
  for (double c : closes) bars.push_back({c - 0.5, c + 1, c - 1, c});
  FillSeries(data, bars);
}

void CompiledTest::AppendBar(QN2::OHLCData& data, const Bar& bar) {
  // A real-time day of four trades: open, high, low, close.
  const long day = data.GetTime(data.GetALength() - 1) + kDay;
  const double prices[] = {bar.open, bar.high, bar.low, bar.close};
  for (int i = 0; i < 4; ++i) {
    QN2::QnTickData tick;
    tick.tradeDate = static_cast<int32_t>(day);
    tick.time = static_cast<int32_t>(day + 3600 * (i + 1));
    tick.price = prices[i];
    tick.volume = 1;
    data.AddRealTick(tick, 0);
  }
}

void CompiledTest::CompleteLastBar(QN2::OHLCData& data) {
  data.UpdateMarketTime(data.GetTime(data.GetALength() - 1) + 3 * kDay);
}

std::vector<std::string> CompiledTest::WorkFiles() const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir_ / "tcc", ignored)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string Text(const std::vector<double>& values) {
  std::ostringstream out;
  for (double v : values) {
    if (v == QN2::NO_VALUE) {
      out << " -";
    } else {
      out << " " << v;
    }
  }
  return out.str();
}

}  // namespace compiledtest
