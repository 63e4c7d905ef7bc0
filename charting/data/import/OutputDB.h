#pragma once
// The import's own connection to the database it reads (and, for
// workspaces, writes), one per process.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace QNI {

class DBError : public std::runtime_error {
 public:
  explicit DBError(const std::string& message) : std::runtime_error(message) {}
};

class OutputDB {
 public:
  using Values = std::vector<std::string>;
  using Rows = std::vector<Values>;

  static OutputDB* GetInstance();
  static void DestroyInstance();  // closes an open connection first

  // 1 when the file existed, -1 when it did not or the path is empty.
  int Open(const std::string& path);
  void Close();
  // Every result row of the statement.
  Rows& Exec(const std::string& sql);
  // Every column of table `files` with the where clause, ordered by cls.
  Rows& QueryFiles(const std::string& where);
  // Every column of the `files` rows of this id and cls, flat.
  Values& QueryFile(const std::string& id, const std::string& cls);
  // Runs a statement with bound values: texts, or numbers where `numeric`
  // says so (a value that is not a number is stored as it is).
  void Insert(const std::string& sql, const Values& values, const std::vector<bool>& numeric);
  sqlite3* Handle() const { return db_; }

 private:
  OutputDB() = default;
  ~OutputDB();
  sqlite3* Connection() const;
  [[noreturn]] void Fail() const;
  // Rows of a prepared statement; the bound values are given as texts.
  void Collect(const std::string& sql, const Values& bound, Rows& rows);

  sqlite3* db_ = nullptr;
  Values values_;
  Rows rows_;
};

}  // namespace QNI
