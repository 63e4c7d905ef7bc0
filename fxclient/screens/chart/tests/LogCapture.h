#pragma once
// The client's general log written into a temporary folder of the test,
// and read back: what a conversion wrote and with which texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "zb_log/ZBLog.h"

namespace scrchart_test {

class LogCapture {
 public:
  explicit LogCapture(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    EXPECT_EQ(ReInitLog((folder_ / "log.txt").string().c_str(), 0), 1);
  }
  ~LogCapture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines written so far: a reopen on a file that cannot be made
  // writes what is queued to the open file and closes it; the log then
  // starts again on a fresh file.
  std::string Text() {
    EXPECT_EQ(ReInitLog((folder_ / "missing" / "rest.log").string().c_str(), 0), 0);
    std::ifstream in(folder_ / "log.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(folder_ / "log.txt");
    EXPECT_EQ(ReInitLog((folder_ / "log.txt").string().c_str(), 0), 1);
    return text.str();
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace scrchart_test
