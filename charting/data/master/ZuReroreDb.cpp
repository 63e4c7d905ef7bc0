// The symbol master database file: opening, bulk loads of downloaded
// tables, control records and the feed's maintenance operations.
#include "ZuReroreDb.h"

#include <sqlite3.h>

#include <memory>

#include "HVComm.h"
#include "QN2Error.h"
#include "QNUtility.h"
#include "platform/win.h"

namespace {

const std::string kIdeographicSpace = "\x81\x40";

// Trailing Shift-JIS ideographic spaces, while two bytes remain.
void CutIdeographicSpaces(std::string& text) {
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, kIdeographicSpace) == 0) text.resize(text.size() - 2);
}

// Cleans the text fields of four tables in place before they are stored; other tables pass
// unchanged. The indexes are column positions of each downloaded record.
void CleanFields(const std::string& table, std::vector<std::vector<std::string>>& records) {
  for (std::vector<std::string>& r : records) {
    // Yields null for a field the record does not have, so short records get through here and are
    // refused later by the width check in LoadTable.
    auto field = [&r](size_t i) -> std::string* { return i < r.size() ? &r[i] : nullptr; };
    if (table == "refcode") {
      if (std::string* f = field(6)) CutIdeographicSpaces(*f);
      for (size_t i : {22u, 23u})
        if (std::string* f = field(i)) *f = TrimString(*f);
    } else if (table == "category") {
      if (std::string* f = field(2)) CutIdeographicSpaces(*f);
    } else if (table == "cmtype") {
      if (std::string* f = field(1)) CutIdeographicSpaces(*f);
    } else if (table == "exchange") {
      if (std::string* f = field(3)) *f = TrimString(*f);
    }
  }
}

// Records of stamped tables carry one field more than the table has columns: the update time at
// the end. The two tables named here have no such field.
bool HasStamp(const std::string& table) { return table != "category" && table != "cmtype"; }

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Owns text from sqlite3_mprintf, which must go back through sqlite3_free. Do not copy it, as both
// copies would free the same text.
struct SqlText {
  char* text;
  explicit SqlText(char* t) : text(t) {}
  ~SqlText() { sqlite3_free(text); }
};

void Execute(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

ZuReroreDb::ZuReroreDb(Names names) : names_(names) {}

// A failure is shown in a message box and not passed on, so the caller gets no exception.
// LoadTable checks the handle for itself.
void ZuReroreDb::Open(const char* path) {
  try {
    db_.Open(path);
  } catch (const std::exception&) {
    MessageBoxA(nullptr, "masterDB opening failed", "hvfeed", MB_OK | MB_ICONERROR);
  }
}

void ZuReroreDb::Close() { db_.Close(); }

void ZuReroreDb::Log(const std::string& text) {
  if (logger_) logger_->Log(text.c_str());
}

// Stores all records in one transaction or none of them, then notes the newest stamp in
// controlfile. Any failure throws QN2Error. Records are cleaned in place, so the caller's data
// changes. An empty list returns at once and deletes nothing, even with clear set.
void ZuReroreDb::LoadTable(const std::string& table, std::vector<std::vector<std::string>>& records, bool clear) {
  if (records.empty()) return;
  CleanFields(table, records);
  sqlite3* db = db_.GetHandle();
  if (!db) throw QN2::QN2Error("db was not inited");

  // A table name cannot be bound as a parameter, so %q escapes any quotes in it.
  SqlText select(sqlite3_mprintf("select * from '%q'", table.c_str()));
  if (!select.text) throw QN2::QN2Error("Invalid table: [%s]", table.c_str());
  int columns = 0;
  {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, select.text, -1, &raw, nullptr) != SQLITE_OK) {
      sqlite3_finalize(raw);
      throw QN2::QN2Error("masterdb Error: %s", sqlite3_errmsg(db));
    }
    // The select is prepared only to learn the column count and is never stepped.
    columns = sqlite3_column_count(raw);
    sqlite3_finalize(raw);
  }

  // Four columns give ?,?,?,? in the statement below.
  std::string placeholders = "?";
  for (int i = 1; i < columns; ++i) placeholders += ",?";
  SqlText insert(sqlite3_mprintf("REPLACE INTO '%q' VALUES(%s)", table.c_str(), placeholders.c_str()));
  if (!insert.text) throw QN2::QN2Error("memory alloc error");
  Statement statement;
  {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, insert.text, -1, &raw, nullptr) != SQLITE_OK) {
      sqlite3_finalize(raw);
      throw QN2::QN2Error("%s", sqlite3_errmsg(db));
    }
    statement.reset(raw);
  }

  // The delete belongs to the same transaction as the inserts, so a refused record also brings the
  // old rows back.
  Execute(db, "BEGIN");
  bool rollback = false;
  std::string error;
  if (clear) {
    SqlText del(sqlite3_mprintf("delete from '%q'", table.c_str()));
    if (del.text) Execute(db, del.text);
  }
  // category is emptied on each load, even without clear.
  if (table == "category") Execute(db, "delete from category");

  const bool stamped = HasStamp(table);
  // A stamped record of five fields fits a table of four columns.
  const int expected = static_cast<int>(records[0].size()) - (stamped ? 1 : 0);
  if (columns != expected) {
    rollback = true;
    error = FormatString("column size mismatch(%d != %d[%d])", columns, static_cast<int>(records[0].size()), 0);
  } else {
    for (size_t index = 0; index < records.size(); ++index) {
      const std::vector<std::string>& r = records[index];
      // A later record of another width is refused like the first one, so
      // that no field is bound from outside the record.
      if (static_cast<int>(r.size()) - (stamped ? 1 : 0) != columns) {
        rollback = true;
        error = FormatString("column size mismatch(%d != %d[%d])", columns, static_cast<int>(r.size()),
                             static_cast<int>(index));
        break;
      }
      // Stops at the column count, which leaves the stamp out. SQLITE_STATIC makes SQLite use the
      // bytes without copying them, so r must stay unchanged until the step is done.
      for (int c = 0; c < columns; ++c)
        sqlite3_bind_text(statement.get(), c + 1, r[static_cast<size_t>(c)].data(),
                          static_cast<int>(r[static_cast<size_t>(c)].size()), SQLITE_STATIC);
      sqlite3_step(statement.get());
      // sqlite3_reset returns the error of the step before it, so this one test covers the insert.
      if (sqlite3_reset(statement.get()) != SQLITE_OK) {
        rollback = true;
        error = sqlite3_errmsg(db);
        break;
      }
    }
  }
  // The statement is finalized before the transaction ends, so that it cannot stand in the way.
  statement.reset();
  Execute(db, rollback ? "ROLLBACK" : "COMMIT");
  // Throwing here keeps a failed load from recording a new update time.
  if (rollback) throw QN2::QN2Error("%s", error.c_str());

  std::string stamp, code;
  if (stamped) {
    for (const std::vector<std::string>& r : records) {
      // Stamps compare as text, and on a tie the first record wins. Tables without stamps keep
      // both strings empty, and SetLastUpdated then uses the login time.
      if (r.back() > stamp) {
        stamp = r.back();
        code = r[0];
      }
    }
  }
  // Gives reference codes starting with 4GTS a session made of their DailyStartTime only;
  // LoadSymbolTable later derives the end. The rows come from refcode, so that table must be
  // loaded before session.
  if (table == "session")
    Execute(db,
            "replace into session select refcode.refcode,refcode.DailyStartTime,'000000','000000','000000' "
            "from refcode where refcode.refcode like '4GTS%'");
  SetLastUpdated(table, code, stamp);
}

// Writes two keys per table, such as refcode_lastupdated_time and refcode_lastupdated_code. Each
// write has its own try, so a failure of the first does not stop the second.
void ZuReroreDb::SetLastUpdated(const std::string& table, const std::string& code, const std::string& time) {
  const std::string stamp = time.empty() ? latestLoginTime_ : time;
  try {
    SqliteStatement(db_.GetHandle(), "replace into controlfile(key, value) values(?, ?)")
        .Bind(1, table + "_lastupdated_time")
        .Bind(2, stamp)
        .Run();
  } catch (const std::exception&) {
  }
  try {
    SqliteStatement(db_.GetHandle(), "replace into controlfile(key, value) values(?, ?)")
        .Bind(1, table + "_lastupdated_code")
        .Bind(2, code)
        .Run();
  } catch (const std::exception&) {
  }
}

std::string ZuReroreDb::GetLastUpdatedTime(const std::string& table) {
  std::vector<std::string> v = Column("select value from controlfile where key = ?", {table + "_lastupdated_time"});
  return v.empty() ? std::string() : v[0];
}

// Binds values in order from parameter 1, so a query may use ?2 twice for the second value.
// Exceptions end the reading quietly: callers get the rows read so far and cannot tell an error
// from an empty result.
std::vector<std::vector<std::string>> ZuReroreDb::Rows(const char* sql, const std::vector<std::string>& values) {
  std::vector<std::vector<std::string>> rows;
  try {
    SqliteStatement s(db_.GetHandle(), sql);
    for (size_t i = 0; i < values.size(); ++i) s.Bind(static_cast<int>(i + 1), values[i]);
    while (s.Step()) {
      std::vector<std::string> row;
      for (int c = 0; c < s.ColumnCount(); ++c) row.push_back(s.Text(c));
      rows.push_back(std::move(row));
    }
  } catch (const std::exception&) {
  }
  return rows;
}

// Keeps just the first column of each row.
std::vector<std::string> ZuReroreDb::Column(const char* sql, const std::vector<std::string>& values) {
  std::vector<std::string> column;
  for (std::vector<std::string>& row : Rows(sql, values))
    if (!row.empty()) column.push_back(std::move(row[0]));
  return column;
}

// ---- maintenance -------------------------------------------------------------

void ZuReroreDb::RefreshOptionSymbolCodes() {
  db_.Exec(
      "select a.refcode, b.ovsymbolcode from refcode a, refcode b where a.refcode like '8%%' and "
      "a.refcode != b.refcode and substr(a.refcode,2,7) = substr(b.refcode,2,7)",
      2);
  std::vector<std::vector<std::string>> rows = db_.GetNamedRows();
  for (const std::vector<std::string>& row : rows) {
    if (row.size() != 2) continue;
    SqliteStatement(db_.GetHandle(), "update refcode set OVSymbolCode = ? where refcode = ?")
        .Bind(1, row[1])
        .Bind(2, row[0])
        .Run();
  }
}

void ZuReroreDb::SetLatestLoginTime(const std::string& time) {
  // Set before the write, so SetLastUpdated has its fallback time even when the database refuses
  // the row.
  latestLoginTime_ = time;
  try {
    SqliteStatement(db_.GetHandle(), "replace into controlfile(key, value) values('LatestLoginTime', ?)")
        .Bind(1, time)
        .Run();
  } catch (const std::exception&) {
  }
}

// Removes the update marks of the tables and the stored login time; latestLoginTime_ in memory
// stays.
void ZuReroreDb::ClearControlFile() {
  try {
    db_.Exec("delete from controlfile", -1);
  } catch (const std::exception&) {
  }
}

// Empties the tables in the database only; the maps filled by LoadSymbolTable keep their content.
void ZuReroreDb::ClearMasterTables() {
  for (const char* table : {"StkPriceInfo", "calendar", "category", "cmtype", "delmonth", "exchange", "refcode",
                            "session"}) {
    // The try sits inside the loop so that one failing table does not keep the rest from being
    // emptied.
    try {
      db_.Exec(FormatString("delete from %s", table).c_str(), -1);
    } catch (const std::exception&) {
    }
  }
}
