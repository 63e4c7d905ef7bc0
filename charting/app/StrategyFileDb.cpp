// The strategy file catalogue: one SQLite connection at a time, values
// always bound as parameters.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "QNUtility.h"
#include "StrategyExchange.h"
#include "platform/replacement.h"

namespace {

using QNE2::DBError;

constexpr const char* kCreateFiles =
    "CREATE TABLE files (id TEXT NOT NULL, cls TEXT  NOT NULL, title TEXT , date TEXT, prototype TEXT , property "
    "TEXT , parameter TEXT , desc TEXT , titlemap TEXT , etc TEXT , password TEXT , verified TEXT , readonly TEXT , "
    "attrset INTEGER, expr TEXT ,  UNIQUE(id,cls))";
constexpr const char* kCreateControl = "create table controlfile (key text not null, value text, unique(key))";
// The version a new file carries (the program's own string 61446).
constexpr const char* kFileVersion = "1.0.0";
constexpr const char* kColumns =
    "id, cls, title, date, prototype, property, parameter, desc, titlemap, etc, password, verified, readonly, "
    "attrset, expr";
constexpr size_t kAttrsetColumn = 13;

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A prepared statement that is always finalised.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      throw DBError("Sqlite Error:  " + Message(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, const std::string& text) {
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
      throw DBError("Sqlite Error:  " + Message(db_));
  }
  void Bind(int index, sqlite3_int64 value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) throw DBError("Sqlite Error:  " + Message(db_));
  }
  // True while a row is waiting.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DBError("Sqlite Error:  " + Message(db_));
  }
  // A NULL of a foreign file reads as an empty text.
  std::string Text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int Columns() const { return sqlite3_column_count(stmt_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement of the set-up; a failure names SQLite's message for
// it and then the connection's last one.
void RunSetup(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return;
  std::string text = "Sqlite Error: [" + std::string(error ? error : "") + "] " + Message(db);
  sqlite3_free(error);
  throw DBError(text);
}

// The attribute bits as the integer column takes them: an empty value is
// no bits; a value that is no integer cannot be written.
sqlite3_int64 AttributeBits(const std::string& text) {
  if (text.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0')
    throw DBError("Sqlite Error:  attrset is not a number: " + text);
  return value;
}

}  // namespace

CStrategyFileDb::CStrategyFileDb() = default;
CStrategyFileDb::~CStrategyFileDb() = default;

CStrategyFileDb& CStrategyFileDb::Instance() {
  static CStrategyFileDb* catalogue = new CStrategyFileDb();
  return *catalogue;
}

// A missing file opened for reading is not made: the caller learns it from
// the -1 and from the queries that follow, and no empty file is left behind.
int CStrategyFileDb::Open(const std::string& path, bool create) {
  Close();
  if (path.empty()) return -1;
  const bool existed = FileExists(path);
  if (!existed && !create) return -1;
  char failure[1024];
  snprintf(failure, sizeof failure, "Sqlite Error: cannot initialize db: %s\n", path.c_str());
  std::string opened = path;
  if (create && (!existed || ::access(path.c_str(), W_OK) == 0)) {
    auto replacement = std::make_unique<platform::ReplacementFile>(path);
    std::error_code error;
    if (replacement->failed() ||
        (existed && !std::filesystem::copy_file(path, replacement->temporary(),
                                                std::filesystem::copy_options::overwrite_existing, error)))
      throw DBError(failure);
    opened = replacement->temporary();
    replacement_ = std::move(replacement);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(opened.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    replacement_.reset();
    throw DBError(failure);
  }
  db_ = db;
  if (existed) return 1;
  RunSetup(db_, kCreateFiles);
  RunSetup(db_, kCreateControl);
  std::string insert = "insert into controlfile values ('version', '" + std::string(kFileVersion) + "')";
  RunSetup(db_, insert.c_str());
  return 1;
}

void CStrategyFileDb::Close() {
  checked_ = false;
  if (!db_) return;
  sqlite3* db = db_;
  db_ = nullptr;
  const std::unique_ptr<platform::ReplacementFile> replacement = std::move(replacement_);
  if (sqlite3_close(db) != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw DBError("output db close failed!");
  }
  if (replacement && !replacement->Commit(0644)) throw DBError("output db close failed!");
}

void CStrategyFileDb::RequireOpen() const {
  if (!db_) throw DBError("output db was not inited");
}

// A file cut short or with changed pages gives none of its rows: SQLite's
// own check of the file's pages and indexes runs before the first read.
void CStrategyFileDb::RequireWhole() {
  RequireOpen();
  if (checked_) return;
  Statement check(db_, "pragma quick_check");
  if (!check.Step() || check.Text(0) != "ok" || check.Step())
    throw DBError("Sqlite Error:  database disk image is malformed");
  checked_ = true;
}

void CStrategyFileDb::InsertRow(const Texts& values) {
  if (values.size() != kColumnCount) throw DBError("field number wrong");
  RequireOpen();
  {
    Statement lookup(db_, "select count(*) from files where id = ?1 and cls = ?2");
    lookup.Bind(1, values[0]);
    lookup.Bind(2, values[1]);
    if (lookup.Step() && lookup.Text(0) != "0") return;
  }
  Statement insert(db_, std::string("insert into files (") + kColumns +
                            ") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
  for (size_t i = 0; i < kColumnCount; ++i) {
    const int index = static_cast<int>(i) + 1;
    if (i == kAttrsetColumn)
      insert.Bind(index, AttributeBits(values[i]));
    else
      insert.Bind(index, values[i]);
  }
  insert.Step();
}

const CStrategyFileDb::Rows& CStrategyFileDb::SelectRows(const std::string& condition) {
  rows_.clear();
  RequireWhole();
  Statement query(db_, std::string("select ") + kColumns + " from files " + condition + " order by cls");
  while (query.Step()) {
    Texts row;
    row.reserve(kColumnCount);
    for (int c = 0; c < query.Columns(); ++c) row.push_back(query.Text(c));
    rows_.push_back(std::move(row));
  }
  return rows_;
}

const CStrategyFileDb::Texts& CStrategyFileDb::SelectRow(const std::string& id, const std::string& cls) {
  values_.clear();
  RequireWhole();
  Statement query(db_, std::string("select ") + kColumns + " from files where id = ?1 and cls = ?2");
  query.Bind(1, id);
  query.Bind(2, cls);
  while (query.Step())
    for (int c = 0; c < query.Columns(); ++c) values_.push_back(query.Text(c));
  return values_;
}

std::string CStrategyFileDb::GetControlValue(const std::string& key) {
  RequireWhole();
  Statement query(db_, "select value from controlfile where key = ?1");
  query.Bind(1, key);
  return query.Step() ? query.Text(0) : std::string();
}

std::string ShownStrategyDate(const std::string& date) {
  if (date.empty()) return " - ";
  std::string shown = date;
  if (shown.size() >= 6) shown.insert(6, "-");
  if (shown.size() >= 4) shown.insert(4, "-");
  return shown;
}
