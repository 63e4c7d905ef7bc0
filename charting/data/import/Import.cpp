// The two exports of the import library.
#include <exception>

#include "FileManager.h"
#include "OutputDB.h"
#include "QNImportL.h"
#include "QNLog.h"
#include "QNUtility.h"
#include "platform/win.h"

namespace {

constexpr char kCaption[] = "User File Import Manager";
constexpr size_t kFileColumns = 15;
constexpr size_t kReadonlyColumn = 12;

void ErrorBox(const std::exception& e) { FShowStrMsg(kCaption, MB_OK | MB_ICONERROR, e.what(), ""); }

// One read-only row of the old database into the formula store, unless the
// current row is one the user may edit. Failures cost only this row.
void ImportFileRow(const std::string& id, const std::string& cls) {
  QN2::FormulaRow values;
  try {
    values = QNI::OutputDB::GetInstance()->QueryFile(id, cls);
  } catch (const QNI::DBError& e) {
    FShowStrMsg("", MB_OK | MB_ICONERROR, e.what(), "");
    return;
  }
  // An old file may lack the trailing columns.
  while (values.size() < kFileColumns) values.push_back("0");
  try {
    QN2::FileManager* store = QN2::FileManager::GetInstance();
    const QN2::FileManager::Texts& current = store->GetFile(id, cls, 0, false);
    if (!current.empty() && (current.size() <= kReadonlyColumn || current[kReadonlyColumn] != "1")) return;
    store->ImportFile(values);
  } catch (const QN2::QN2Error& e) {
    FShowStrMsg("", MB_OK, e.what(), "");
  }
}

std::string Text(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

// The value at `index`, empty when the row is shorter.
std::string ValueAt(const std::vector<std::string>& row, size_t index) {
  return index < row.size() ? row[index] : std::string();
}

// The final close: -5 when it fails (the connection then stays), else the
// connection object goes and the result is 1.
int Finish(QNI::OutputDB* db) {
  try {
    db->Close();
  } catch (const QNI::DBError& e) {
    ErrorBox(e);
    return -5;
  }
  QNI::OutputDB::DestroyInstance();
  return 1;
}

}  // namespace

extern "C" int ImportUserFiles(CString currentDb, CString oldDb, CString extraPath) {
  if (!FileExists(Text(oldDb)) || !FileExists(Text(currentDb))) return -1;
  if (!extraPath.IsEmpty() && !FileExists(Text(extraPath))) return -1;
  QNI::OutputDB* db = QNI::OutputDB::GetInstance();
  std::vector<std::vector<std::string>> rows;
  try {
    db->Open(Text(oldDb));
    rows = db->QueryFiles("readonly = '1' and cls = 'msi'");
  } catch (const QNI::DBError& e) {
    ErrorBox(e);
    return -4;
  }
  if (rows.empty()) return -3;
  for (const auto& row : rows) ImportFileRow(ValueAt(row, 0), ValueAt(row, 1));
  return Finish(db);
}

extern "C" int ImportWorkspaceFiles(CString currentDb, CString oldDb) {
  if (!FileExists(Text(oldDb)) || !FileExists(Text(currentDb))) return -1;
  QNI::OutputDB* db = QNI::OutputDB::GetInstance();
  QNI::OutputDB::Rows workspaces, oldMain, currentMain;
  try {
    db->Open(Text(oldDb));
    workspaces = db->Exec("select * from workspace");
    oldMain = db->Exec("select * from wsmain");
    db->Close();
    db->Open(Text(currentDb));
    currentMain = db->Exec("select * from wsmain");
  } catch (const QNI::DBError& e) {
    ErrorBox(e);
    return -4;
  }
  if (oldMain.size() <= 1) return -3;
  // The first row of either wsmain takes no part: it is never imported and
  // never compared with.
  auto held = [&](const std::string& key) {
    for (size_t j = 1; j < currentMain.size(); ++j)
      if (ValueAt(currentMain[j], 0) == key) return true;
    return false;
  };
  // Text columns 1, 3, 4 and 9 of a workspace row, numbers 2 and 5 to 8.
  const std::vector<bool> numeric = {false, true, false, false, true, true, true, true, false};
  try {
    // All rows or none: a failed insert leaves the current database as it was.
    db->Exec("BEGIN IMMEDIATE");
    try {
      for (size_t i = 1; i < oldMain.size(); ++i) {
        const std::string key = ValueAt(oldMain[i], 0);
        if (held(key)) continue;
        db->Insert("insert into wsmain values(?, ?)", {key, ValueAt(oldMain[i], 1)}, {});
        for (const auto& w : workspaces) {
          if (ValueAt(w, 0) != key) continue;
          std::vector<std::string> values;
          for (size_t c = 0; c < numeric.size(); ++c) values.push_back(ValueAt(w, c));
          db->Insert("insert into workspace values(?, ?, ?, ?, ?, ?, ?, ?, ?)", values, numeric);
        }
      }
      db->Exec("COMMIT");
    } catch (const QNI::DBError&) {
      sqlite3_exec(db->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (const QNI::DBError& e) {
    ErrorBox(e);
    return -4;
  }
  return Finish(db);
}
