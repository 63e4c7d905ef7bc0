/*
 * Prepares the folder and SQLite database from which the compiler under test takes its messages. A
 * test gets the folder from TempFolder, fills it with WriteMessageDb and then passes the same path
 * to init_qn2_compiler. StandardMessages supplies the usual rows, as a map the caller can extend
 * first. Removing the folder is left to the caller.
 */
#pragma once
// Shared fixture pieces: a temporary folder per process with a message
// database holding exactly the rows a test asks for.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace qltest {

// The same tag gives the same folder throughout a process, and an existing folder is no error.
inline std::string TempFolder(const std::string& tag) {
  auto dir = std::filesystem::temp_directory_path() / ("qlc_" + tag + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Writes "compiler_msg2.db" into the folder with the given rows.
inline void WriteMessageDb(const std::string& folder, const std::map<std::string, std::string>& rows) {
  std::string path = folder + "/compiler_msg2.db";
  // A leftover database would make "create table" fail and keep its old rows.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "create table message(key text, value text)", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "insert into message values(?, ?)", -1, &stmt, nullptr);
  for (auto& [key, value] : rows) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call.
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    // A stepped statement must be reset before it can take new bindings and run again.
    sqlite3_reset(stmt);
  }
  // sqlite3_close refuses to close a connection that still has an open statement.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// The message texts the compile tests expect.
inline std::map<std::string, std::string> StandardMessages() {
  return {
      {"MCPE_EOF_UNEXPECTED", "unexpected end of text"},
      {"MCPE_ERRSTR_VIABLEALT", "unexpected token %s"},
      {"MCPE_ERRSTR_UNKNOWNTOKEN", "line %d: unexpected %s"},
      {"MCPE_ERRSTR_ANTLREXCEPTION", "parser error: %s"},
      {"MCPE_ERRSTR_EXCEPTION", "exception: %s"},
      {"MCPE_ERRSTR_UNDEFINEDVAR", "undefined variable"},
      {"MCPE_ERRSTR_DEFINEDNAME", "name already defined"},
      {"MCPE_ERRSTR_INVALIDNAME", "invalid name"},
      {"MCPE_ERRSTR_UNDEFINEDTOKEN", "text after the end"},
      {"MCPE_ERRSTR_TYPEMISMATCH", "%s expected, %s found"},
      {"MCPE_ERRSTR_ARRAY_SIZE", "array above %s elements"},
      {"MCPE_ERRSTR_ARRAY_INDEXBELOW0", "array size 0 (limit %s)"},
      {"MCPE_ERRSTR_ARRAY_DIMENSION", "array dimensions"},
      {"MCPE_ERRSTR_PLSPACE", "full-width space in name"},
  };
}

}  // namespace qltest
