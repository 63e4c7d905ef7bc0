#pragma once
// A temporary home folder with its User folder, as the store expects, and
// record builders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "OHLCData.h"
#include "QNDataManager.h"
#include "qntest/RecordTimes.h"

namespace storetest {

namespace fs = std::filesystem;
using qntest::Times;

inline QN2::QnCandleData Candle(int32_t time, double close = 100) {
  QN2::QnCandleData c;
  c.time = time;
  c.open = close - 1;
  c.high = close + 2;
  c.low = close - 2;
  c.close = close;
  c.volume = 1000 + time % 7;
  c.openInterest = time % 11;
  return c;
}

inline QN2::QnTickData Tick(int32_t time, double price = 50, int32_t tradeDate = 0) {
  QN2::QnTickData t;
  t.tradeDate = tradeDate;
  t.time = time;
  t.price = price;
  t.volume = 3;
  return t;
}

inline std::vector<QN2::QnCandleData> Candles(std::initializer_list<int32_t> times) {
  std::vector<QN2::QnCandleData> out;
  for (int32_t t : times) out.push_back(Candle(t, 100 + t));
  return out;
}

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    home = fs::temp_directory_path() /
           ("qndm_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(home);
    fs::create_directories(home / "User");
    ::setenv("QN_HOME", home.c_str(), 1);
    ::unsetenv("QN_ARCHIVE_PASSWORD");
  }
  void TearDown() override {
    QuorvNet::QNDataManager::CDataManager::Finalize();
    ::unsetenv("QN_HOME");
    ::unsetenv("QN_ARCHIVE_PASSWORD");
    fs::remove_all(home);
  }
  QuorvNet::QNDataManager::CDataManager& Store() { return *QuorvNet::QNDataManager::CDataManager::Instance(); }
  fs::path DataFolder() const { return home / "User" / "DataManager"; }
  fs::path Archive(const std::string& root, const std::string& symbol, int period) const {
    fs::path folder = root.empty() ? DataFolder() : DataFolder() / root;
    return folder / ("v1_1_" + symbol + "_" + std::to_string(period) + ".DMZ");
  }

  fs::path home;
};

}  // namespace storetest
