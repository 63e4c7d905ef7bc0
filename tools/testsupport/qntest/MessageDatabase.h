#pragma once
// A message database of a test program's own: a gtest environment that
// writes "msgdata2.db" with the given (key, text) rows into a folder of the
// process and opens it for FGetIdMsg (the log library opens its message
// database once per process, so one environment serves the whole program).
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QNLog.h"
#include "SqliteDb.h"

namespace qntest {

class MessageDatabase : public ::testing::Environment {
 public:
  MessageDatabase(std::string name, std::vector<std::pair<std::string, std::string>> rows)
      : name_(std::move(name)), rows_(std::move(rows)) {}
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / (name_ + "_msg_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);  // left by an earlier process of the same number
    std::filesystem::create_directories(folder_);
    SqliteDb db;
    db.Open((folder_ / "msgdata2.db").c_str());
    db.Exec("CREATE TABLE message (key TEXT, value TEXT);", -1);
    for (const auto& [key, text] : rows_) {
      SqliteStatement insert(db.GetHandle(), "INSERT INTO message VALUES (?1, ?2)");
      insert.Bind(1, key).Bind(2, text).Run();
    }
    FInitMsgDb(folder_.string());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::string>> rows_;
  std::filesystem::path folder_;
};

// Registers the environment for the test program.
inline ::testing::Environment* AddMessageDatabase(std::string name,
                                                  std::vector<std::pair<std::string, std::string>> rows) {
  return ::testing::AddGlobalTestEnvironment(new MessageDatabase(std::move(name), std::move(rows)));
}

}  // namespace qntest
