/*
 * Runs SQL against one SQLite connection in two ways: whole texts through sqlite3_exec, whose row
 * callbacks append to the shared SqliteResult, and prepared statements with bound values. Opening
 * never reports failure itself; the message waits in openError_ until Exec throws it. Statements
 * and transactions borrow the raw handle without owning it, so they must be gone before the
 * SqliteDb closes it.
 */
#include "SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/path.h"

namespace {

// sqlite3_exec hands over an SQL NULL as a null pointer, from which a std::string must not be
// built.
std::string ColumnText(const char* value) { return value ? std::string(value) : std::string(); }

// The file a path names on this system; SQLite's own names (an in-memory
// or temporary database, a "file:" URI) pass unchanged.
std::string DatabaseFile(const char* path) {
  std::string name = path ? path : "";
  if (name.empty() || name == ":memory:" || name.rfind("file:", 0) == 0) return name;
  return platform::NativePath(name);
}

// The callbacks return 0 because any other value makes sqlite3_exec abort the query.
int CollectAllColumns(void* holder, int count, char** values, char**) {
  auto* result = static_cast<SqliteResult*>(holder);
  for (int i = 0; i < count; ++i) result->values.push_back(ColumnText(values[i]));
  return 0;
}

int CollectFirstColumn(void* holder, int count, char** values, char**) {
  auto* result = static_cast<SqliteResult*>(holder);
  if (count > 0) result->values.push_back(ColumnText(values[0]));
  return 0;
}

int CollectRows(void* holder, int count, char** values, char**) {
  auto* result = static_cast<SqliteResult*>(holder);
  std::vector<std::string> row;
  row.reserve(count);
  for (int i = 0; i < count; ++i) row.push_back(ColumnText(values[i]));
  result->rows.push_back(std::move(row));
  return 0;
}

}  // namespace

void ThrowSqliteError(const std::string& message, const char* sql) {
  // A longer statement (a big formula source, say) is shown by its head so
  // that the failure still arrives as QN2Error and not as a length error.
  constexpr size_t kLimit = 10240;
  // The frame is the 17 fixed characters of the message, leaving 10,223 for both texts. The SQLite
  // message takes its share first: with 100 bytes of it, 10,123 remain for the statement. The head
  // never exceeds 10,223 bytes, so the subtraction below cannot wrap.
  constexpr size_t kFrame = sizeof("Sqlite Error:  ()") - 1;
  std::string head = MessageHead(message, kLimit - kFrame);
  std::string statement = MessageHead(sql ? sql : "", kLimit - kFrame - head.size());
  throw QN2::QN2Error("Sqlite Error: %s (%s)", head.c_str(), statement.c_str());
}

SqliteDb::SqliteDb() : result_(new SqliteResult) {}

SqliteDb::~SqliteDb() {
  Close();
  delete result_;
}

void SqliteDb::Open(const char* path) { OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

void SqliteDb::OpenExisting(const char* path) { OpenWithFlags(path, SQLITE_OPEN_READWRITE); }

void SqliteDb::OpenWithFlags(const char* path, int flags) {
  // Also drops the message of an earlier failed open, so that it cannot outlive a successful one.
  Close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(DatabaseFile(path).c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    db_ = db;
    return;
  }
  // A handle that failed to open cannot run statements; keep its message
  // for the next Exec, which must not report "db was not inited".
  openError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // SQLite usually supplies a handle even when opening fails, and it has to be released. Its
  // message is copied first because closing frees it; closing a null handle does nothing.
  sqlite3_close(db);
}

void SqliteDb::Close() {
  // Cleared before the early return, since a failed open leaves db_ null. An Exec after an
  // explicit Close then reports "db was not inited".
  openError_.clear();
  if (!db_) return;
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteDb::Exec(const char* sql, int mode) {
  const char* text = sql ? sql : "";
  if (!db_ && openError_.empty()) throw QN2::QN2Error("db was not inited");
  if (!db_) ThrowSqliteError(openError_, text);

  // For "SELECT 1,2; SELECT 3,4", mode 0 collects 1,2,3,4, mode 1 collects 1,3 and mode 2 collects
  // {1,2},{3,4}. The list is emptied once per call, not once per statement.
  int (*collector)(void*, int, char**, char**) = nullptr;
  switch (mode) {
    case 0:
      result_->values.clear();
      collector = CollectAllColumns;
      break;
    case 1:
      result_->values.clear();
      collector = CollectFirstColumn;
      break;
    case 2:
      result_->rows.clear();
      collector = CollectRows;
      break;
    default:
      break;
  }

  char* error = nullptr;
  // Execution stops at the first failing statement; outside a transaction, the effects of the
  // statements before it remain.
  int rc = sqlite3_exec(db_, text, collector, result_, &error);
  if (rc == SQLITE_OK) return;
  std::string message = error ? error : "";
  sqlite3_free(error);
  ThrowSqliteError(message, text);
}

// The reference points into the live result, so the next Exec in mode 0 or 1 replaces what it
// shows.
std::vector<std::string>& SqliteDb::GetRows() { return result_->values; }

std::vector<std::vector<std::string>>& SqliteDb::GetNamedRows() { return result_->rows; }

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db), sql_(sql ? sql : "") {
  if (!db_) throw QN2::QN2Error("db was not inited");
  // Only the first statement of the text is compiled. On failure SQLite leaves stmt_ null, so
  // nothing leaks although the destructor does not run after a throwing constructor.
  if (sqlite3_prepare_v2(db_, sql_.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
    ThrowSqliteError(sqlite3_errmsg(db_), sql_.c_str());
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

SqliteStatement& SqliteStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may end before Step.
  // Values must be bound before the first Step, as the statement is never reset.
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    ThrowSqliteError(sqlite3_errmsg(db_), sql_.c_str());
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, long long value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) ThrowSqliteError(sqlite3_errmsg(db_), sql_.c_str());
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowSqliteError(sqlite3_errmsg(db_), sql_.c_str());
}

int SqliteStatement::Run() {
  while (Step()) {
  }
  // SQLite counts the latest INSERT, UPDATE or DELETE on the connection, so after another kind of
  // statement this is an older count.
  return sqlite3_changes(db_);
}

int SqliteStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

std::string SqliteStatement::Text(int column) const {
  // The text is fetched before its length because fetching may convert the value, and the length
  // must be that of the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

SqliteTransaction::SqliteTransaction(sqlite3* db) : db_(db) {
  // If BEGIN throws, no destructor runs and no rollback is tried.
  SqliteStatement(db_, "BEGIN IMMEDIATE").Run();
  open_ = true;
}

SqliteTransaction::~SqliteTransaction() {
  // Plain sqlite3_exec with its result ignored, since throwing here during unwinding would end the
  // program.
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
  SqliteStatement(db_, "COMMIT").Run();
  // Reached only when COMMIT succeeded; if it throws, open_ stays true and the destructor rolls
  // back.
  open_ = false;
}
