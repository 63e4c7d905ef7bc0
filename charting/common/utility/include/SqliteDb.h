#pragma once
// One SQLite 3 connection that runs SQL text and collects the result rows
// as texts in one of three shapes, chosen per call by a row mode:
//   0  every column of every row, flattened row by row, into GetRows()
//   1  the first column of each row into GetRows()
//   2  one list of column texts per row into GetNamedRows()
//   other modes run the statements and collect nothing.
// Modes 0 and 1 share GetRows(), so the rows of the last mode 2 call stay
// readable across them. A NULL column arrives as the empty text.
#include <string>
#include <vector>

struct sqlite3;

// Throws QN2Error "Sqlite Error: <message> (<sql>)"; a statement too long
// for the 10,240-character message is shown by its head.
[[noreturn]] void ThrowSqliteError(const std::string& message, const char* sql);

struct SqliteResult {
  std::vector<std::string> values;
  std::vector<std::vector<std::string>> rows;
};

class SqliteDb {
 public:
  SqliteDb();
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Closes any open connection, then opens the file (a Windows-style path
  // is taken as every file open takes it) for reading and writing, creating
  // it when missing. Reports nothing: a file that is not a database shows
  // up as an error of the next Exec.
  void Open(const char* path);
  // Like Open, but a missing file is not created: the next Exec fails with
  // SQLite's "unable to open database file". For databases the caller reads
  // and that must ship with the installation.
  void OpenExisting(const char* path);
  // Closes the connection; nothing happens when none is open.
  void Close();

  // Runs the statements of the text (';'-separated) and fills the list of
  // the mode. Throws QN2Error "db was not inited" without a connection and
  // "Sqlite Error: <message> (<sql>)" when SQLite reports an error; rows
  // delivered before the error stay in the list.
  void Exec(const char* sql, int mode);

  std::vector<std::string>& GetRows();
  std::vector<std::vector<std::string>>& GetNamedRows();

  // The open connection (null when none), for statements with bound values.
  sqlite3* GetHandle() const { return db_; }

 private:
  void OpenWithFlags(const char* path, int flags);

  SqliteResult* result_;
  sqlite3* db_ = nullptr;
  // SQLite's message of an open that failed, reported by the next Exec.
  std::string openError_;
};

// One prepared statement on an open connection, its values bound by
// position (1 first), so that no text from outside becomes SQL. Errors throw
// QN2Error "Sqlite Error: <message> (<sql>)" as Exec does; a null
// connection throws "db was not inited".
struct sqlite3_stmt;
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, const std::string& text);  // NUL bytes kept
  SqliteStatement& Bind(int index, long long value);
  // True when a result row is ready, false when the statement is done.
  bool Step();
  // Steps to the end; the number of rows changed.
  int Run();
  int ColumnCount() const;
  std::string Text(int column) const;  // NULL gives the empty text

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

// BEGIN IMMEDIATE at construction; Commit() ends it, otherwise the
// destructor rolls it back, so a failed write leaves what was there.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(sqlite3* db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  sqlite3* db_;
  bool open_ = false;
};
