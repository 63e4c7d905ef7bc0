/*
 * Looks up compiler message texts by key in a SQLite file and keeps every text it has found in
 * memory. GetCompilerMessage uses one process-wide database, opened on first use from the folder
 * set with SetCompilerMsgFolder. Once it is open, a new folder takes effect only after
 * ReleaseCompilerMsgDB. Failures to open or to query are thrown as MSGDBError.
 */
#include "CompilerMsgDB.h"

#include <memory>

#include "QLCompileError.h"
#include "platform/path.h"

namespace QLC {

namespace {

std::string g_strFolder;
std::unique_ptr<CompilerMsgDB> g_msgDB;

}  // namespace

CompilerMsgDB::~CompilerMsgDB() {
  if (m_db) sqlite3_close(m_db);
}

void CompilerMsgDB::Open(const std::string& path) {
  // Read-only and without creating: a missing file is a failure to report,
  // not an empty database to leave behind.
  int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) return;
  // SQLite usually returns a handle even when the open fails. That handle holds the error text and
  // still has to be closed, so the text is taken first.
  std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
  throw MSGDBError("cannot initialize: " + text + "\n");
}

std::string CompilerMsgDB::GetMessage(const std::string& key) {
  if (!m_db) throw MSGDBError("db was not inited");
  if (auto known = m_texts.find(key); known != m_texts.end()) return known->second;
  static const char* const kQuery = "select value from message where key=?";
  m_vecResult.clear();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(m_db, kQuery, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      int columns = sqlite3_column_count(stmt);
      for (int i = 0; i < columns; ++i) {
        const unsigned char* value = sqlite3_column_text(stmt, i);
        m_vecResult.emplace_back(value ? reinterpret_cast<const char*>(value) : "");
      }
    }
    // SQLITE_DONE is the normal end of the rows; folding it into SQLITE_OK lets one test below
    // cover failures of both prepare and step.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    std::string text = "Sqlite Error: [select value from message where key='" + key + "'] " +
                       sqlite3_errmsg(m_db);
    // The error text is built before this, as later calls may replace it. After a failed prepare
    // stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    throw MSGDBError(text);
  }
  sqlite3_finalize(stmt);
  // A key without a row is cached as its own text, so it is not queried again.
  return m_texts.emplace(key, m_vecResult.empty() ? key : m_vecResult.front()).first->second;
}

void SetCompilerMsgFolder(const char* folder) { g_strFolder = folder ? folder : ""; }

CompilerMsgDB* GetCompilerMsgDB() {
  if (g_msgDB) return g_msgDB.get();
  auto db = std::make_unique<CompilerMsgDB>();
  db->Open(platform::NativePath(g_strFolder + "\\compiler_msg2.db"));
  g_msgDB = std::move(db);
  return g_msgDB.get();
}

// Pointers obtained earlier from GetCompilerMsgDB dangle after this.
void ReleaseCompilerMsgDB() { g_msgDB.reset(); }

std::string GetCompilerMessage(const std::string& key) { return GetCompilerMsgDB()->GetMessage(key); }

}  // namespace QLC
