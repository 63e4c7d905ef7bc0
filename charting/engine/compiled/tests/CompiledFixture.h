#pragma once
// Shared fixture of the compiled-formula tests: a data folder of the test's
// own with the formula databases (filled through the formula store) and the
// compiler's message texts, the engine started on it, recorded message
// boxes, and daily price series built from rows of prices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CompiledData.h"
#include "IndiManager.h"
#include "OHLCData.h"
#include "Strategy.h"

namespace compiledtest {

class CompiledTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Store(const StoredFormula& formula);
  // The names of the built-in exits, in the message texts of the folder.
  void StoreStopTexts();
  // Runs SQL on one of the databases, beside the store's own connection.
  void RunSql(const std::string& file, const std::string& sql) const;
  // Daily bars from `start` (2015-01-14) on, two price decimals.
  static void FillSeries(QN2::OHLCData& data, const std::vector<Bar>& bars, long start = 1421193600);
  // Daily bars whose closes are given; open close - 0.5, high close + 1,
  // low close - 1.
  static void FillCloses(QN2::OHLCData& data, const std::vector<double>& closes);
  // One more daily bar after the last one.
  static void AppendBar(QN2::OHLCData& data, const Bar& bar);
  // Makes the series' last bar complete: the market clock moves to a later
  // day.
  static void CompleteLastBar(QN2::OHLCData& data);

  // Back-tests a strategy set up on its signals over daily bars of the
  // manager (the last one complete), with pyramiding as given: everything
  // the run leaves (RunResults). The run shows no message box.
  std::vector<std::string> BackTestResults(QN2::IndiManager& manager, QN2::Strategy& strategy,
                                           const std::vector<Bar>& bars, bool pyramiding);

  // The files the builds left in the work folder.
  std::vector<std::string> WorkFiles() const;
  std::string Folder() const { return dir_.string(); }

  std::vector<std::string> boxes_;  // "caption: text" of every message box

 private:
  std::filesystem::path dir_;
  std::filesystem::path oldCwd_;
};

// Everything a strategy run leaves behind (trade records, the report's
// records, system signals, per-bar vectors, detailed equities, largest
// positions, performance figures) as lines of digests over blocks of
// records, so that two runs compare line by line.
std::vector<std::string> RunResults(QN2::Strategy& strategy, const QN2::OHLCData& data);

// The values of a vector as text, for failure messages.
std::string Text(const std::vector<double>& values);

}  // namespace compiledtest
