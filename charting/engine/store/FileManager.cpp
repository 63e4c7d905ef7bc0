// Connections, the statement routine and the formula rows of the store.
#include "FileManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "FileManagerState.h"
#include "QN2Error.h"
#include "QNUtility.h"
#include "SqliteDb.h"
#include "platform/path.h"

namespace QN2 {

namespace {

// The one store of the process; made, used and shut down on the UI thread
// only (the engine's start-up and the screens), so it has no lock.
FileManager* g_instance = nullptr;

int CollectAllColumns(void* holder, int count, char** values, char**) {
  auto* state = static_cast<FileManagerState*>(holder);
  for (int i = 0; i < count; ++i) state->results.emplace_back(values[i] ? values[i] : "");
  return 0;
}

int CollectFirstColumn(void* holder, int count, char** values, char**) {
  auto* state = static_cast<FileManagerState*>(holder);
  if (count > 0) state->results.emplace_back(values[0] ? values[0] : "");
  return 0;
}

int CollectRows(void* holder, int count, char** values, char**) {
  auto* state = static_cast<FileManagerState*>(holder);
  std::vector<std::string> row;
  for (int i = 0; i < count; ++i) row.emplace_back(values[i] ? values[i] : "");
  state->rows.push_back(std::move(row));
  return 0;
}

// The value as an SQL string literal, single quotes doubled.
std::string Quoted(const std::string& value) {
  char* text = sqlite3_mprintf("'%q'", value.c_str());
  if (!text) throw std::bad_alloc();
  std::string out(text);
  sqlite3_free(text);
  return out;
}

bool IsDecimalNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Column names by field; the table columns carry the same words.
const char* GetFdTypeStr(int field) {
  static const char* const kNames[kFormulaRowSize] = {
      "id",   "cls",      "title",    "date",     "prototype", "property", "parameter", "desc",
      "titlemap", "etc", "password", "verified", "readonly", "attrset", "expr"};
  if (field < 0 || field >= kFormulaRowSize) throw QN2Error("INVARG at GetFdTypeStr");
  return kNames[field];
}

bool IsProtected(PropFieldType field) { return field == FD_PASSWORD || field == FD_EXPR; }

// Overwrites the bytes of a text that held a clear password, then empties it.
void WipeText(std::string& text) {
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = '\0';
  text.clear();
}

// True for a text that is exactly what enciphering some plain text gives:
// base64 lines, each ending in a line feed, of cipher text that deciphers
// with the built-in key. A password typed on one line never ends in a line
// feed, so it is never taken for a stored form.
bool IsStoredForm(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  try {
    std::string plain = DecryptWithBuiltInKey(text);
    bool same = !plain.empty() && EncryptWithBuiltInKey(plain) == text;
    WipeText(plain);
    return same;
  } catch (const QN2Error&) {
    return false;
  }
}

// A non-empty password is stored enciphered, and expr with it when both are
// non-empty. A protected field that already holds its stored form (a row
// read from the store and handed back) is kept as it is, so nothing is
// enciphered twice.
void EncipherRow(FormulaRow& row) {
  if (row[FD_PASSWORD].empty()) return;
  bool withExpr = !row[FD_EXPR].empty();
  if (!IsStoredForm(row[FD_PASSWORD])) row[FD_PASSWORD] = EncryptWithBuiltInKey(row[FD_PASSWORD]);
  if (withExpr && !IsStoredForm(row[FD_EXPR])) row[FD_EXPR] = EncryptWithBuiltInKey(row[FD_EXPR]);
}

// Deciphers the source of the row starting at `first` when the row is
// protected. The password column keeps its stored form: the clear password
// only lives here, to check that it deciphers, and is wiped at once.
void DecipherRow(std::vector<std::string>& values, size_t first) {
  const std::string& stored = values[first + FD_PASSWORD];
  if (stored.empty()) return;
  std::string password = DecryptWithBuiltInKey(stored);
  bool protectedRow = !password.empty();
  WipeText(password);
  std::string& expr = values[first + FD_EXPR];
  if (protectedRow && !expr.empty()) expr = DecryptWithBuiltInKey(expr);
}

// Compares in time that depends on the lengths only, not on where the texts
// first differ.
bool SameText(const std::string& a, const std::string& b) {
  size_t length = std::max(a.size(), b.size());
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= x ^ y;
  }
  return difference == 0;
}

// The values of a row for "values(%s)": quoted literals in column order,
// attrset a bare number. An attrset that is not a plain decimal number is
// quoted like every other value, so that no row text becomes SQL.
std::string FormatRowValues(const FormulaRow& row, bool encipher) {
  FormulaRow values = row;
  if (encipher && values.size() >= static_cast<size_t>(kFormulaRowSize)) EncipherRow(values);
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    bool bare = i == static_cast<size_t>(FD_ATTRSET) && IsDecimalNumber(values[i]);
    out += bare ? values[i] : Quoted(values[i]);
  }
  return out;
}

}  // namespace

std::string TodayText() { return FormatNow("%Y%m%d"); }

void FileManagerState::CloseAll() {
  for (sqlite3** db : {&systemDb, &userDb, &messageDb}) {
    if (*db) sqlite3_close(*db);
    *db = nullptr;
  }
}

void FileManagerState::RunQuery(sqlite3* db, Collect collect, const char* format, ...) {
  if (!db) throw QN2Error("db was not inited");
  results.clear();
  rows.clear();
  va_list args;
  va_start(args, format);
  char* sql = sqlite3_vmprintf(format, args);
  va_end(args);
  if (!sql) throw std::bad_alloc();

  int (*collector)(void*, int, char**, char**) = nullptr;
  if (collect == Collect::kAllColumns) collector = CollectAllColumns;
  if (collect == Collect::kFirstColumn) collector = CollectFirstColumn;
  if (collect == Collect::kRows) collector = CollectRows;

  char* error = nullptr;
  int rc = sqlite3_exec(db, sql, collector, this, &error);
  if (rc == SQLITE_OK) {
    sqlite3_free(sql);
    return;
  }
  std::string message = error ? error : sqlite3_errmsg(db);
  std::string statement = sql;
  sqlite3_free(error);
  sqlite3_free(sql);
  ThrowSqliteError(message, statement.c_str());
}

StoreChange::StoreChange(FileManagerState& state, sqlite3* db)
    : state_(state), db_(db), outermost_(db && sqlite3_get_autocommit(db)) {
  state_.RunQuery(db_, Collect::kNothing, "savepoint store_change");
}

StoreChange::~StoreChange() {
  if (!open_) return;
  sqlite3_exec(db_, "rollback to store_change; release store_change", nullptr, nullptr, nullptr);
  // A release that cannot commit (another process still reads the file)
  // leaves the transaction open with its locks; the change that started it
  // ends it, or every later change would stay inside it and never reach
  // the file.
  if (outermost_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
}

void StoreChange::Commit() {
  state_.RunQuery(db_, Collect::kNothing, "release store_change");
  open_ = false;
}

// ---- singleton and connections

FileManager::FileManager() : state_(std::make_shared<FileManagerState>()) {}

FileManager::~FileManager() = default;

FileManager& FileManager::operator=(const FileManager& other) {
  state_ = other.state_;
  return *this;
}

FileManager* FileManager::GetInstance() {
  if (!g_instance) g_instance = new FileManager;
  return g_instance;
}

namespace {

struct DatabaseSpec {
  const char* defaultName;
  const char* missingMessage;
  const char* openMessage;
};

// The messages differ per database as the callers know them.
const DatabaseSpec kDatabases[3] = {
    {"sysdata2.db", "Sqlite Errror: cannot find file: %s\n", "Sqlite Errro: cannot initialize db: %s\n"},
    {"usrdata2.db", "Sqlite Errror: cannot find file: %s\n", "Sqlite Errror: cannot initialize db: %s\n"},
    {"msgdata2.db", "Sqlite Errro: cannot file file: %s\n", "Sqlite Errro: cannot initialize db: %s\n"},
};

void OpenDatabase(const DatabaseSpec& spec, const std::string& path, sqlite3*& db) {
  if (path.empty()) return;
  if (!FileExists(path)) throw QN2Error(spec.missingMessage, MessageHead(path).c_str());
  // The file the check found (a Windows-style path or a name in another
  // letter case is mapped), never created here: a database that vanished
  // after the check fails.
  const std::string native = platform::NativePath(path);
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(native.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // Freed pages are zeroed, so the clear source of a formula that is
    // later protected does not stay readable in the file, whatever the
    // library's default.
    sqlite3_exec(handle, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
    db = handle;
    return;
  }
  std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
  sqlite3_close(handle);
  throw QN2Error(spec.openMessage, MessageHead(message).c_str());
}

}  // namespace

void FileManager::Initialize(const std::string& folder, const char* systemFile, const char* userFile,
                             const char* messageFile) {
  if (g_instance) Shutdown();
  FileManagerState& state = *GetInstance()->state_;
  state.dataPath = folder;
  const char* names[3] = {systemFile, userFile, messageFile};
  sqlite3** connections[3] = {&state.systemDb, &state.userDb, &state.messageDb};
  std::string paths[3];
  for (int i = 0; i < 3; ++i) paths[i] = names[i] ? names[i] : folder + "/" + kDatabases[i].defaultName;
  for (int i = 0; i < 3; ++i) OpenDatabase(kDatabases[i], paths[i], *connections[i]);
}

void FileManager::Shutdown() {
  if (!g_instance) return;
  g_instance->Close();
  delete g_instance;
  g_instance = nullptr;
}

void FileManager::Close() { state_->CloseAll(); }

const char* FileManager::getDataPath() { return GetInstance()->state_->dataPath.c_str(); }

// ---- formula rows

const FileManager::Texts& FileManager::GetFile(const std::string& id, const std::string& cls, int preferFactory,
                                               bool decipher) {
  FileManagerState& s = *state_;
  const char* kSelect = "select * from %s where lower(id)=lower('%q') and cls='%q'";
  s.RunQuery(s.userDb, Collect::kAllColumns, kSelect, "files", id.c_str(), cls.c_str());
  if (preferFactory && s.results.size() > 3 && !s.results[FD_DATE].empty()) {
    Texts changed = s.results;
    s.RunQuery(s.userDb, Collect::kAllColumns, kSelect, "files_def", id.c_str(), cls.c_str());
    if (s.results.empty()) s.results = std::move(changed);
  }
  if (decipher && s.results.size() >= static_cast<size_t>(kFormulaRowSize)) DecipherRow(s.results, 0);
  return s.results;
}

void FileManager::WriteRow(const char* verb, const FormulaRow& row, bool encipher) {
  std::string values = FormatRowValues(row, encipher);
  state_->RunQuery(state_->userDb, Collect::kNothing, "%s into files values(%s)", verb, values.c_str());
}

void FileManager::SaveFile(const FormulaRow& row) { WriteRow("replace", row, true); }

void FileManager::InsertFile(const FormulaRow& row) { WriteRow("insert", row, true); }

// Delete and insert form one change: an insert that fails (a row of the
// wrong size, a locked database) brings the deleted row back.
void FileManager::ReplaceRow(const FormulaRow& given, bool encipher) {
  // The row may be the store's own result list, which the next statement
  // empties.
  const FormulaRow row = given;
  StoreChange change(*state_, state_->userDb);
  if (row.size() > static_cast<size_t>(FD_CLS)) DelFile(row[FD_ID], row[FD_CLS]);
  WriteRow("insert", row, encipher);
  change.Commit();
}

void FileManager::UpdateFile(const FormulaRow& row) { ReplaceRow(row, true); }

void FileManager::ImportFile(const FormulaRow& row) { ReplaceRow(row, false); }

void FileManager::UpdateField(const std::string& givenId, const std::string& givenCls, PropFieldType field,
                              const std::string& givenValue) {
  const char* column = GetFdTypeStr(field);
  // The texts may be in the store's own lists, which each statement empties.
  const std::string id = givenId, cls = givenCls, value = givenValue;
  if (IsProtected(field)) {
    // The row comes with its source deciphered and its password in stored
    // form; saving enciphers what is plain and keeps what is stored.
    FormulaRow row = GetFile(id, cls, 0, true);
    if (row.size() < static_cast<size_t>(kFormulaRowSize)) return;
    row.resize(kFormulaRowSize);
    row[field] = value;
    row[FD_DATE] = TodayText();
    SaveFile(row);
    return;
  }
  StoreChange change(*state_, state_->userDb);
  SaveFactoryCopy(id, cls);
  state_->RunQuery(state_->userDb, Collect::kNothing,
                   "update files set %s='%q', date='%q' where lower(id)=lower('%q') and cls='%q'", column,
                   value.c_str(), TodayText().c_str(), id.c_str(), cls.c_str());
  change.Commit();
}

void FileManager::DelFile(const std::string& id, const std::string& cls) {
  StoreChange change(*state_, state_->userDb);
  SaveFactoryCopy(id, cls);
  state_->RunQuery(state_->userDb, Collect::kNothing, "delete from files where cls='%q' and lower(id)=lower('%q')",
                   cls.c_str(), id.c_str());
  change.Commit();
}

void FileManager::RestoreFile(const std::string& id, const std::string& cls) { RestoreFactoryCopy(id, cls); }

void FileManager::CopySystemFile(const std::string& id, const std::string& cls, const std::string& newId) {
  FormulaRow row = GetFile(id, cls, 1, true);
  if (row.size() < static_cast<size_t>(kFormulaRowSize)) return;
  row.resize(kFormulaRowSize);
  row[FD_ID] = newId;
  InsertFile(row);
}

bool FileManager::HasFactoryCopy(const std::string& id, const std::string& cls) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn, "select count(id) from files_def where id='%q' and cls='%q'",
                   id.c_str(), cls.c_str());
  return state_->FirstResult() != "0";
}

void FileManager::SaveFactoryCopy(const std::string& id, const std::string& cls) {
  if (cls != "bid" || HasFactoryCopy(id, cls)) return;
  state_->RunQuery(state_->userDb, Collect::kNothing,
                   "insert into files_def select * from files where id='%q' and cls='%q'", id.c_str(), cls.c_str());
}

void FileManager::RestoreFactoryCopy(const std::string& id, const std::string& cls) {
  if (cls != "bid" || !HasFactoryCopy(id, cls)) return;
  StoreChange change(*state_, state_->userDb);
  state_->RunQuery(state_->userDb, Collect::kNothing,
                   "delete from files where id='%q' and cls='%q'; "
                   "insert into files select * from files_def where id='%q' and cls='%q'",
                   id.c_str(), cls.c_str(), id.c_str(), cls.c_str());
  change.Commit();
}

const FileManager::Texts& FileManager::GetField(const std::string& id, const std::string& cls, PropFieldType field) {
  const char* column = GetFdTypeStr(field);
  FileManagerState& s = *state_;
  if (IsProtected(field)) {
    s.fieldValues.clear();
    // The password is handed out in its stored form only.
    const Texts& row = GetFile(id, cls, 0, field == FD_EXPR);
    if (row.size() >= static_cast<size_t>(kFormulaRowSize) && !row[field].empty()) s.fieldValues.push_back(row[field]);
    return s.fieldValues;
  }
  s.RunQuery(s.userDb, Collect::kFirstColumn, "select %s from files where lower(id)=lower('%q') and cls='%q'", column,
             id.c_str(), cls.c_str());
  return s.results;
}

bool FileManager::CheckPassword(const std::string& id, const std::string& cls, const std::string& candidate) {
  FileManagerState& s = *state_;
  s.RunQuery(s.userDb, Collect::kFirstColumn, "select password from files where lower(id)=lower('%q') and cls='%q'",
             id.c_str(), cls.c_str());
  if (s.results.empty()) return false;
  const std::string stored = s.results.front();
  if (stored.empty()) return candidate.empty();
  std::string password = DecryptWithBuiltInKey(stored);
  bool same = !password.empty() && SameText(password, candidate);
  WipeText(password);
  return same;
}

const FileManager::Texts& FileManager::GetList(const std::string& cls) { return GetList(cls, 0); }

const FileManager::Texts& FileManager::GetList(const std::string& cls, int readOnly) {
  const char* condition = readOnly == 1 ? " and readonly='1'" : readOnly == 2 ? " and readonly='0'" : "";
  state_->RunQuery(state_->userDb, Collect::kFirstColumn, "select id from files where cls='%q'%s", cls.c_str(),
                   condition);
  return state_->results;
}

const FileManager::Rows& FileManager::GetFileList(const std::string& clause) {
  state_->RunQuery(state_->userDb, Collect::kRows, "select * from files %s", clause.c_str());
  return state_->rows;
}

const FileManager::Rows& FileManager::GetNotVerifiedList() {
  state_->RunQuery(state_->userDb, Collect::kRows,
                   "select id, cls from files where  (cls = 'lfn') or (cls = 'lid') or (cls = 'lsi') order by cls asc");
  return state_->rows;
}

const FileManager::Texts& FileManager::GetVerifiedList(const std::string& cls) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn, "select id from files where cls='%q' and verified='1'",
                   cls.c_str());
  return state_->results;
}

std::string FileManager::GetProtoType(const std::string& id) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn, "select prototype from files where cls='msi' and id='%q'",
                   id.c_str());
  return state_->FirstResult();
}

}  // namespace QN2
