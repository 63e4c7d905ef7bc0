/*
 * Gives a test a temporary folder with three SQLite databases and opens the formula store on it.
 * SetUp creates the tables, Open points the FileManager singleton at the folder, and TearDown
 * shuts the store down before deleting the files. Build and Query use connections of their own, so
 * a test can plant rows or inspect stored bytes without passing through the store.
 */
#pragma once
// Formula databases written by a test into a folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileManager.h"
#include "QN2Error.h"
#include "QNUtility.h"
#include "SqliteDb.h"

namespace storetest {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The order of these fifteen columns is the order of the texts in Row, so a change here needs the
// same change there. A formula is identified by id and cls together.
inline const char* kFormulaColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";

inline std::string Today() { return FormatNow("%Y%m%d"); }

// The message of the QN2Error the call throws, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& call) {
  // Catches QN2Error alone; an exception of another type reaches the test framework and fails the
  // test.
  try {
    call();
  } catch (const QN2::QN2Error& e) {
    return e.what();
  }
  return "(no error)";
}

// A formula row of fifteen texts.
inline QN2::FormulaRow Row(const std::string& id, const std::string& cls, const std::string& title = "t",
                           const std::string& password = "", const std::string& expr = "") {
  // The password is the eleventh text and the source the fifteenth. The date stays empty.
  return {id, cls, title, "", "proto", "LINE_01=Close,1", "N=5", "desc", "map", "etc", password, "0", "0", "3", expr};
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. A folder left under the same name by
    // an interrupted run is removed first.
    dir_ = fs::temp_directory_path() / ("strevo2_store_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Build("sysdata2.db",
          "create table text(key text, value text); create table bfunction(id text, prototype text);"
          "create table el2ql_map(elword text, qlword text, class text);"
          "create table funcdict(category text, name text, info text);");
    Build("usrdata2.db", std::string("create table files") + kFormulaColumns + "; create table files_def" +
                             kFormulaColumns +
                             "; create table indigroup(key text, date text, desc text, value text);"
                             "create table inifile(category text, name text, value text);"
                             "create table controlfile(key text, value text);");
    Build("msgdata2.db", "create table message(key text, value text);");
  }

  void TearDown() override {
    // The store is shared by the whole process, so it is shut down before its files disappear and
    // the next test opens another folder.
    QN2::FileManager::Shutdown();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Folder() const { return dir_.string(); }

  // Runs SQL on one of the fixture files outside the store.
  void Build(const std::string& name, const std::string& sql) {
    SqliteDb db;
    db.Open(Path(name).c_str());
    db.Exec(sql.c_str(), -1);
  }

  // The rows of a query on one of the fixture files, read outside the store.
  std::vector<Texts> Query(const std::string& name, const std::string& sql) {
    SqliteDb db;
    db.OpenExisting(Path(name).c_str());
    db.Exec(sql.c_str(), 2);
    return db.GetNamedRows();
  }

  QN2::FileManager& Open() {
    // Initialize must precede GetInstance; the reference returned is to the shared instance, not a
    // copy.
    QN2::FileManager::Initialize(Folder(), nullptr, nullptr, nullptr);
    return *QN2::FileManager::GetInstance();
  }

  fs::path dir_;
};

}  // namespace storetest
