#pragma once
// The running test's name as one folder name: a parameterised test's
// "Name/3" becomes "Name_3", so that a folder named after it is a single
// folder, which its test removes whole (not only the "3" inside "Name").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qntest {

inline std::string TestFolderName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? info->name() : "none";
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace qntest
