/*
 * Gives each test a private home folder whose Data folder holds freshly created databases with
 * empty tables, and removes it afterwards. Tests fill the tables through the helpers, run the
 * import, then read the current database back. The helpers open a connection of their own for each
 * call, so a test holds none itself while the import runs.
 */
#pragma once
// A data folder with the three formula databases and an old copy of the
// user database, written by each test into a folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SqliteDb.h"

namespace importtest {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

// The order matters because the import addresses columns by position: id is 0, cls is 1, readonly
// is 12, and there are 15 in all.
inline const char* kFilesColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";
// The nine workspace columns line up with the nine placeholders of the import's insert, with
// numbers in positions 2 and 5 to 8.
inline const char* kWorkspaceTables =
    "create table wsmain(key text, name text);"
    "create table workspace(key text, num integer, a text, b text, n5 integer, n6 integer, n7 integer, n8 "
    "integer, c text);";

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    // The process id separates test programs running side by side, and the counter separates tests
    // within one process.
    home = fs::temp_directory_path() / ("qnimport_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(home);
    fs::create_directories(home / "Data");
    Sql("sysdata2.db",
        "create table text(key text, value text); create table bfunction(id text, prototype text);"
        "create table el2ql_map(elword text, qlword text, class text);"
        "create table funcdict(category text, name text, info text);");
    Sql("usrdata2.db", std::string("create table files") + kFilesColumns + "; create table files_def" +
                           kFilesColumns +
                           "; create table indigroup(key text, date text, desc text, value text);"
                           "create table inifile(category text, name text, value text);"
                           "create table controlfile(key text, value text);" + kWorkspaceTables);
    Sql("msgdata2.db", "create table message(key text, value text);");
    Sql("usrdata2_.db", std::string("create table files") + kFilesColumns + ";" + kWorkspaceTables);
  }
  void TearDown() override { fs::remove_all(home); }

  std::string Path(const std::string& name) const { return (home / "Data" / name).string(); }
  std::string Current() const { return Path("usrdata2.db"); }
  std::string Old() const { return Path("usrdata2_.db"); }

  Rows Sql(const std::string& name, const std::string& sql) {
    SqliteDb db;
    db.Open(Path(name).c_str());
    db.Exec(sql.c_str(), 2);
    return db.GetNamedRows();
  }
  // A formula row: id, cls, readonly and a title to tell versions apart.
  void AddFile(const std::string& db, const std::string& id, const std::string& cls, const std::string& readonly,
               const std::string& title) {
    SqliteDb d;
    d.Open(Path(db).c_str());
    // The values follow the column order of kFilesColumns, so readonly comes thirteenth; the rest
    // are fixed fillers.
    const std::string sql = "insert into files values(" + Q(id) + "," + Q(cls) + "," + Q(title) +
                            ",'20240101','proto','prop','param','desc','map','etc','pw','1'," + Q(readonly) +
                            ",3,'expr')";
    d.Exec(sql.c_str(), -1);
  }
  // Makes an SQL text literal by doubling inner quotes: O'QUOTE becomes 'O''QUOTE'.
  static std::string Q(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  // id, cls, title, readonly of every current formula row, by id.
  Rows CurrentFiles() { return Sql("usrdata2.db", "select id, cls, title, readonly from files order by id, cls"); }

  fs::path home;
};

}  // namespace importtest
