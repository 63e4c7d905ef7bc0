#pragma once
// A formula store in a folder of its own, so that engine indicators can be
// set up under any title without compiling a formula: each title gets a
// stored row and a registered formula kind that computes nothing. The test
// or benchmark fills the result lines itself.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "FileManager.h"
#include "Formula.h"
#include "Indicator.h"

namespace charttest {

class ChartStore {
 public:
  explicit ChartStore(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::string columns =
        "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
        "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
        "unique(id, cls))";
    sqlite3* db = nullptr;
    sqlite3_open((folder_ / "usrdata2.db").c_str(), &db);
    const std::string sql = "create table files" + columns + "; create table files_def" + columns +
                            "; create table indigroup(key text, date text, desc text, value text);"
                            "create table inifile(category text, name text, value text);"
                            "create table controlfile(key text, value text);";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QN2::FileManager::Initialize(folder_.string(), "", nullptr, "");
  }
  ~ChartStore() {
    QN2::FileManager::Shutdown();
    std::filesystem::remove_all(folder_);
  }
  ChartStore(const ChartStore&) = delete;
  ChartStore& operator=(const ChartStore&) = delete;

  // Sets the indicator up under the title.
  void SetUp(QN2::Indicator& indicator, const std::string& title) {
    QN2::RegisterFormula(title, "bid", [] { return static_cast<QN2::Formula*>(nullptr); });
    QN2::FileManager::GetInstance()->SaveFile({title, "bid", title, "", "", "", "", "", "", "", "", "1", "0", "0", ""});
    indicator.Setup(title, "bid", false);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace charttest
