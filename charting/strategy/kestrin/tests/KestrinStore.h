#pragma once
// A formula store of the tests' own in a folder: the system database with
// the default signal properties, the user database with the formula tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "FileManager.h"

namespace kestrintest {

inline const char* kFileColumns =
    "(id text, cls text, title text, date text, prototype text, property text, parameter text, desc text, "
    "titlemap text, etc text, password text, verified text, readonly text, attrset integer, expr text, "
    "unique(id, cls))";

inline void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Makes the two databases in the folder and opens the store on them.
inline void OpenStore(const std::string& folder) {
  Exec(folder + "/sysdata2.db",
       "create table text(key text, value text); create table bfunction(id text, prototype text);"
       "insert into text values('DefaultSignalProperty', 'Buy,1\nSell,2');");
  Exec(folder + "/usrdata2.db", std::string("create table files") + kFileColumns + "; create table files_def" +
                                    kFileColumns + "; create table inifile(category text, name text, value text);");
  QN2::FileManager::Initialize(folder, nullptr, nullptr, "");
}

}  // namespace kestrintest
