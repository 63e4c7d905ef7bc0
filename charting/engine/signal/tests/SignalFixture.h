#pragma once
// Shared fixture of the signal tests: a strategy host without a chart,
// message texts that read as their keys, win.ini and the log folder in a
// private folder per process, and price series built from OHLC rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OHLCData.h"
#include "OrderTexts.h"
#include "Q2_SigEnv.h"
#include "TradeProp.h"
#include "qntest/CandleSeries.h"

namespace signal_test {

class FakeHost : public QN2::StrategyHost {
 public:
  QN2::Indicator* TextIndicator() override { return nullptr; }
  std::vector<QN2::SignalSource> Signals() override { return signals; }
  bool SignalMayPlace(const std::string& title, int type) override {
    return blocked.count({title, type}) == 0;
  }
  void SetAlert(const std::string& title, const std::string& message) override {
    alerts.emplace_back(title, message);
  }
  void CollectTexts() override {}
  std::vector<double>& AvgEntryPrice() override { return avg; }
  std::vector<double>& ClosedEquity() override { return closedEq; }
  std::vector<double>& OpenEquity() override { return openEq; }
  std::vector<int32_t>& CurrentContracts() override { return contracts; }
  std::vector<int32_t>& MarketPosition() override { return market; }
  QN2::DetailedEquityStore& DetailedEquities() override { return equities; }

  std::vector<QN2::SignalSource> signals;
  std::set<std::pair<std::string, int>> blocked;
  std::vector<std::pair<std::string, std::string>> alerts;
  std::vector<double> avg, closedEq, openEq;
  std::vector<int32_t> contracts, market;
  QN2::DetailedEquityStore equities;
  QN2::DetailedEquityView all{equities, QN2::kEquityAll}, buy{equities, QN2::kEquityLong},
      sell{equities, QN2::kEquityShort};
};

struct Bar {
  double open, high, low, close;
};

// A private folder with bin/ (the current directory of the forwarder
// tests), log/ and the configuration folder that holds win.ini.
// Removes the private folder when the test program ends.
struct TestFolder {
  std::filesystem::path path;
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(path, ignored);
  }
};

inline const std::filesystem::path& TestRoot() {
  static const TestFolder folder{[] {
    auto dir = std::filesystem::temp_directory_path() / ("strevo2_signal_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "log");
    std::filesystem::create_directories(dir / "config" / "qnworkstation");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    QN2::SetMessageLookup([](const std::string& key) { return key; });
    return dir;
  }()};
  return folder.path;
}

class SignalTest : public ::testing::Test {
 protected:
  SignalTest() { TestRoot(); }

  // A day-bar series of the rows with two price decimals and tick 0.05.
  static void FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars, int decimals = 2, int minMove = 5,
                         double pointValue = 1.0, long start = 1421193600, long step = 86400) {
    QN2::SymbolInfo info;
    info.code = "USDJPY";
    info.type = "F";
    info.decimals = decimals;
    info.minMove = minMove;
    info.bigPointValue = pointValue;
    data.SetSymbolInfo(info);
    qntest::FillCandles(data, bars.size(), start, step, [&](std::size_t i, QN2::QnCandleData& c) {
      c.open = bars[i].open;
      c.high = bars[i].high;
      c.low = bars[i].low;
      c.close = bars[i].close;
      c.volume = 100;
    });
  }

  // A fresh environment over the series, advanced to bar `bar`.
  void Start(const std::vector<Bar>& bars, int bar = 0) {
    FillSeries(data_, bars, decimals_, minMove_, pointValue_);
    auto host = std::make_unique<FakeHost>();
    host_ = host.get();
    env_ = std::make_unique<QN2::Q2_SigEnv>(std::move(host), props_);
    env_->set_data(0, &data_);
    env_->ResetRunState();
    for (int i = 0; i <= bar; ++i) env_->NextBar(0);
  }

  // Places an order as formula code does, between RunBar and the stages.
  void Order(int type, const char* name, int shares, int exeTime, double price = 0, int stopLimit = 0,
             const char* entry = nullptr, int total = 0) {
    env_->PlaceOrder(type, name, entry, shares, total, exeTime, price, stopLimit);
  }

  QN2::TradeProp props_;
  QN2::OHLCData data_;
  int decimals_ = 2;
  int minMove_ = 5;
  double pointValue_ = 1.0;
  FakeHost* host_ = nullptr;
  std::unique_ptr<QN2::Q2_SigEnv> env_;
};

}  // namespace signal_test
