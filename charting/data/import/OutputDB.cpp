/*
 * Runs SQL over one lazily created SQLite connection and hands the results back as rows of texts.
 * Open has to come before any statement, because Connection throws while no handle is held. Reads
 * go through Collect, and Insert handles writes that need numbers bound as numbers. SQLite errors
 * in a statement end in Fail, which turns the connection's message into a DBError. Exec and the
 * two file queries return references to member buffers that the next of these calls clears, so a
 * caller that needs a result for longer must copy it.
 */
#include "OutputDB.h"

#include <cstdlib>

#include "QNFormat.h"
#include "QNUtility.h"
#include "platform/path.h"

namespace QNI {

namespace {
OutputDB* g_instance = nullptr;

// Finalises the statement whatever happens.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // Finalising a null statement does nothing, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt); }
};

// Tries integer, then real, then text, and a number counts only when the parse uses up the whole
// value: "12" binds as 12, "1.5" stops the first parse at the point and binds as 1.5, "12a" stays
// text. An empty value also leaves `end` at the terminator, hence the separate test for it.
void BindNumberOrText(sqlite3_stmt* stmt, int index, const std::string& value) {
  char* end = nullptr;
  const long long whole = std::strtoll(value.c_str(), &end, 10);
  if (!value.empty() && *end == '\0') {
    sqlite3_bind_int64(stmt, index, whole);
    return;
  }
  const double real = std::strtod(value.c_str(), &end);
  if (!value.empty() && *end == '\0') {
    sqlite3_bind_double(stmt, index, real);
    return;
  }
  sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
}  // namespace

OutputDB* OutputDB::GetInstance() {
  if (!g_instance) g_instance = new OutputDB;
  return g_instance;
}

void OutputDB::DestroyInstance() {
  if (g_instance) {
    try {
      g_instance->Close();
    } catch (const DBError&) {
    }
  }
  // If Close threw, the handle is still set and the destructor calls sqlite3_close once more.
  // Pointers from earlier GetInstance calls are dead after this.
  delete g_instance;
  g_instance = nullptr;
}

OutputDB::~OutputDB() {
  if (db_) sqlite3_close(db_);
}

int OutputDB::Open(const std::string& path) {
  // A connection left open by an earlier caller that returned early is closed here, even when the
  // new path turns out to be empty.
  if (db_) Close();
  if (path.empty()) return -1;
  const std::string file = platform::NativePath(path);
  // Must be asked before sqlite3_open, which creates a missing file.
  const bool existed = FileExists(file);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and that handle still has to be
    // closed.
    sqlite3_close(db);
    throw DBError(FormatString("Sqlite Error: cannot initialize db: %s\n", path.c_str()));
  }
  db_ = db;
  return existed ? 1 : -1;
}

void OutputDB::Close() {
  if (!db_) return;
  // On failure db_ stays set, so the connection can still be used or closed again later.
  if (sqlite3_close(db_) != SQLITE_OK) throw DBError("output db close failed!");
  db_ = nullptr;
}

sqlite3* OutputDB::Connection() const {
  if (!db_) throw DBError("output db was not inited");
  return db_;
}

void OutputDB::Fail() const { throw DBError(FormatString("Sqlite Error:  %s", sqlite3_errmsg(db_))); }

void OutputDB::Collect(const std::string& sql, const Values& bound, Rows& rows) {
  sqlite3* db = Connection();
  Statement st;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK) Fail();
  // SQLite numbers parameters from 1, the vector from 0.
  for (size_t i = 0; i < bound.size(); ++i)
    sqlite3_bind_text(st.stmt, static_cast<int>(i + 1), bound[i].data(), static_cast<int>(bound[i].size()),
                      SQLITE_TRANSIENT);
  for (;;) {
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_DONE) return;
    if (rc != SQLITE_ROW) Fail();
    Values row;
    const int n = sqlite3_column_count(st.stmt);
    for (int c = 0; c < n; ++c) {
      // A NULL value reads as the empty text.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
      row.emplace_back(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st.stmt, c))) : "");
    }
    rows.push_back(std::move(row));
  }
}

OutputDB::Rows& OutputDB::Exec(const std::string& sql) {
  values_.clear();
  rows_.clear();
  Collect(sql, {}, rows_);
  return rows_;
}

OutputDB::Rows& OutputDB::QueryFiles(const std::string& where) {
  values_.clear();
  rows_.clear();
  Collect("select * from files where " + where + " order by cls", {}, rows_);
  return rows_;
}

OutputDB::Values& OutputDB::QueryFile(const std::string& id, const std::string& cls) {
  values_.clear();
  rows_.clear();
  Rows rows;
  Collect("select * from files where id = ? and cls = ?", {id, cls}, rows);
  // Matching rows are joined end to end, so two rows of 15 columns would give 30 values; no match
  // gives an empty list.
  for (const Values& row : rows) values_.insert(values_.end(), row.begin(), row.end());
  return values_;
}

void OutputDB::Insert(const std::string& sql, const Values& values, const std::vector<bool>& numeric) {
  sqlite3* db = Connection();
  Statement st;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK) Fail();
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    // Positions beyond the end of `numeric` bind as text, so an empty vector means texts
    // throughout.
    if (i < numeric.size() && numeric[i])
      BindNumberOrText(st.stmt, index, values[i]);
    else
      sqlite3_bind_text(st.stmt, index, values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
  }
  // A statement that yields a row instead of finishing also counts as failed.
  if (sqlite3_step(st.stmt) != SQLITE_DONE) Fail();
}

}  // namespace QNI
