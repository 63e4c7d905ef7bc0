#pragma once
// A temporary master copied from the seed, with helpers that load the
// downloaded record forms and read tables back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZuReroreDb.h"

using Records = std::vector<std::vector<std::string>>;

// A refcode record of 27 fields, the stamp at index 24.
std::vector<std::string> RefRecord(const std::string& code, const std::string& symbol, int tradeType, int contFlag,
                                   const std::string& name, const std::string& rateScale,
                                   const std::string& dailyStart, const std::string& exchange,
                                   const std::string& stamp = "20240101000000");
// The refcode record with its stamp moved to the end, as the feed passes it.
std::vector<std::string> StampLast(std::vector<std::string> record, size_t stampAt);
// An exchange record of 12 fields (stamp at index 4), stamp moved last.
std::vector<std::string> ExchangeRecord(const std::string& code, const std::string& access,
                                        const std::string& attribute, const std::string& diffGmt,
                                        const std::string& daylight, const std::string& order);

class MasterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The fixture master: exchanges, codes, sessions, months and daylight rows.
  void LoadFixture();
  std::vector<std::vector<std::string>> Query(const std::string& sql);
  std::string Scalar(const std::string& sql);
  static int64_t Day(const char* yyyymmdd);  // noon, Japan time

  std::filesystem::path folder_;
  std::string path_;
  ZuReroreDb db_;
};
