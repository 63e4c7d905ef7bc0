// The data set index: one row per data set in table "DataInfo" of
// User/DataManager.DB. Every value is stored as text (flags "0"/"1",
// numbers as decimals) and bound, never spliced into a statement.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "DataManagerImpl.h"
#include "QNUtility.h"
#include "platform/path.h"

namespace QuorvNet {
namespace QNDataManager {

namespace {

// The column order is binding: RunInsert names no columns, and rows from "select *" are read by
// position. A change here must be carried into the insert, FillFromRow, RowToInfo and kColumns.
// The UNIQUE pair of symbol and period is the key of a data set.
constexpr char kCreateTable[] =
    "CREATE TABLE DataInfo (symbol TEXT NOT NULL, rootsymbol TEXT, symbolDesc TEXT, symbolName TEXT, "
    "userContsymbol TEXT, delmonth TEXT, targetday TEXT, autoUpdate TEXT, autoRollover TEXT, createMindata "
    "TEXT, dateofcreation TEXT, period TEXT  NOT NULL, starttime TEXT NOT NULL, endtime TEXT NOT NULL, count "
    "TEXT NOT NULL, lastupdated TEXT, UNIQUE(symbol,period));";
constexpr char kCreateIndex[] = "CREATE INDEX DataInfoKey on DataInfo(symbol, period);";

// Rows with fewer columns than this are not used, which keeps the indexing in FillFromRow within
// bounds.
constexpr int kColumns = 16;

// Columns 2-11 by DataInfoField 1-10.
const char* const kFieldColumns[] = {"rootsymbol", "symbolDesc", "symbolName", "userContsymbol", "delmonth",
                                     "targetday",  "autoUpdate", "autoRollover", "createMindata", "dateofcreation"};

std::string Num(long long v) { return std::to_string(v); }
std::string Flag(bool v) { return v ? "1" : "0"; }
// The period is stored as the number of its enum value, so renumbering the enum would detach the
// existing rows.
std::string PeriodText(QN2::PeriodType p) { return Num(static_cast<int>(p)); }

// The ten descriptive values, in column order 2-11.
std::vector<std::string> DescriptiveValues(const DataInfo& i) {
  // The order must match kFieldColumns, because an update of a single field takes name and value
  // by the same index.
  return {i.rootsymbol, i.symbolDesc,        i.symbolName,         Flag(i.userContsymbol), i.delmonth,
          Num(i.targetday), Flag(i.autoUpdate), Flag(i.autoRollover), Flag(i.createMindata), Num(i.dateofcreation)};
}

// Columns 2-11 and 13-16 of a row into `info` (its symbol and period stay).
void FillFromRow(const std::vector<std::string>& v, DataInfo& info) {
  // The vector counts from 0, so column 2 is v[1]. v[0] and v[11] are left out: they are the
  // symbol and period, which the caller has already set.
  info.rootsymbol = v[1];
  info.symbolDesc = v[2];
  info.symbolName = v[3];
  info.userContsymbol = ParseInt(v[4]) != 0;
  info.delmonth = v[5];
  info.targetday = ParseInt(v[6]);
  info.autoUpdate = ParseInt(v[7]) != 0;
  info.autoRollover = ParseInt(v[8]) != 0;
  info.createMindata = ParseInt(v[9]) != 0;
  info.dateofcreation = ParseInt(v[10]);
  info.starttime = ParseInt(v[12]);
  info.endtime = ParseInt(v[13]);
  info.count = ParseInt(v[14]);
  info.lastupdated = ParseInt(v[15]);
}

DataInfo RowToInfo(const std::vector<std::string>& v) {
  DataInfo info;
  info.symbol = v[0];
  info.period = static_cast<QN2::PeriodType>(ParseInt(v[11]));
  FillFromRow(v, info);
  return info;
}

std::vector<std::string> StatementRow(const SqliteStatement& st) {
  std::vector<std::string> row;
  const int n = st.ColumnCount();
  for (int c = 0; c < n; ++c) row.push_back(st.Text(c));
  return row;
}

void CollectRows(SqliteStatement& st, std::vector<DataInfo>& out) {
  while (st.Step()) {
    const std::vector<std::string> row = StatementRow(st);
    if (row.size() >= kColumns) out.push_back(RowToInfo(row));
  }
}

// Finding no matching row is not an error, so this also serves as the first half of a replace when
// the data set is new.
void RunDelete(sqlite3* db, const std::string& symbol, QN2::PeriodType period) {
  SqliteStatement(db, "delete from DataInfo where symbol = ? and period = ?")
      .Bind(1, symbol)
      .Bind(2, PeriodText(period))
      .Run();
}

void RunInsert(sqlite3* db, const DataInfo& i) {
  SqliteStatement st(db, "insert into DataInfo values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  st.Bind(1, i.symbol);
  const std::vector<std::string> desc = DescriptiveValues(i);
  // Column 5 (userContsymbol) comes before delmonth, as in the table.
  const std::string values[] = {desc[0], desc[1], desc[2], desc[3], desc[4], desc[5], desc[6], desc[7],
                                desc[8], desc[9], PeriodText(i.period), Num(i.starttime), Num(i.endtime),
                                Num(i.count), Num(i.lastupdated)};
  // Parameters count from 1 and the symbol took the first, so values[0] (rootsymbol) goes to 2 and
  // values[14] (lastupdated) to 16.
  for (int c = 0; c < kColumns - 1; ++c) st.Bind(c + 2, values[c]);
  st.Run();
}

}  // namespace

bool CDataManagerImpl::OpenIndex() {
  const std::string file = platform::NativePath(indexPath_);
  // Asked before Open, since opening can create the file, and a new index could then no longer be
  // told from an old one.
  const bool existed = FileExists(file);
  db_.Open(file.c_str());
  sqlite3* db = db_.GetHandle();
  if (!db) return false;
  if (existed) return true;
  if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    db_.Close();
    // An empty file left behind would count as an existing index at the next start, and the table
    // would never be created.
    std::remove(file.c_str());
    return false;
  }
  // The result is not checked: this index only serves lookups, while the UNIQUE constraint already
  // keeps the keys apart.
  sqlite3_exec(db, kCreateIndex, nullptr, nullptr, nullptr);
  return true;
}

// Takes symbol and period from `info` as the key and fills in the rest. With no matching row,
// `info` stays as it was.
bool CDataManagerImpl::ReadDataInfo(DataInfo& info) {
  try {
    SqliteStatement st(db_.GetHandle(), "select * from DataInfo where symbol = ? and period = ?");
    st.Bind(1, info.symbol).Bind(2, PeriodText(info.period));
    if (!st.Step()) return false;
    const std::vector<std::string> row = StatementRow(st);
    if (row.size() < kColumns) return false;
    FillFromRow(row, info);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CDataManagerImpl::WriteDataInfo(const DataInfo& info) {
  try {
    // Delete and insert share one transaction, so that replacing a row takes effect as a whole at
    // Commit.
    SqliteTransaction tx(db_.GetHandle());
    RunDelete(db_.GetHandle(), info.symbol, info.period);
    RunInsert(db_.GetHandle(), info);
    tx.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CDataManagerImpl::DeleteDataInfo(const DataInfo& info) {
  try {
    RunDelete(db_.GetHandle(), info.symbol, info.period);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Fields 1 to 10 change one column; any other value except DIF_SYMBOL changes all ten descriptive
// ones. The symbol is part of the key and is left to RenameDataSet. Range, count and lastupdated
// are not written here.
bool CDataManagerImpl::UpdateDataInfoField(const DataInfo& info, int field) {
  if (field == DIF_SYMBOL) return false;
  try {
    DataInfo current;
    current.symbol = info.symbol;
    current.period = info.period;
    // An SQL update that matches no row still succeeds, so the row is looked up first to report a
    // missing data set as false.
    if (!ReadDataInfo(current)) return false;
    const std::vector<std::string> values = DescriptiveValues(info);
    std::string sql = "update DataInfo set ";
    std::vector<std::string> bound;
    if (field >= DIF_ROOTSYMBOL && field <= DIF_DATEOFCREATION) {
      // For autoUpdate, field 7, index 6 gives both the column name and its value. The name comes
      // from the fixed table, so only values need binding.
      sql += std::string(kFieldColumns[field - 1]) + " = ?";
      bound.push_back(values[field - 1]);
    } else {
      for (int c = 0; c < 10; ++c) sql += std::string(c ? ", " : "") + kFieldColumns[c] + " = ?";
      bound = values;
    }
    sql += " where symbol = ? and period = ?";
    SqliteTransaction tx(db_.GetHandle());
    SqliteStatement st(db_.GetHandle(), sql.c_str());
    int at = 1;
    for (const std::string& v : bound) st.Bind(at++, v);
    // The key follows the values: parameters 2 and 3 after a single field, 11 and 12 after all
    // ten.
    st.Bind(at, info.symbol).Bind(at + 1, PeriodText(info.period));
    st.Run();
    tx.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// Moves a file, replacing what is at `to`, by a copy where a rename cannot
// cross file systems.
bool MoveFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) return false;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // The copy is complete by now, so the move counts as done whatever the removal returns.
  std::filesystem::remove(from, ec);
  return true;
}

}  // namespace

// Moves the archive first and then replaces the row, moving the archive back if the index refuses.
// `oldSymbol` names the existing data set and info.symbol the new name. Only DIF_SYMBOL and
// DIF_ALL are accepted.
bool CDataManagerImpl::RenameDataSet(const std::string& oldSymbol, QN2::PeriodType period, DataInfo& info,
                                     int field) {
  if (field != DIF_SYMBOL && field != DIF_ALL) return false;
  if (!indexOpen_) return false;
  try {
    DataInfo current;
    current.symbol = oldSymbol;
    current.period = period;
    if (!ReadDataInfo(current)) return false;
    std::string oldPath;
    if (!ArchivePath(current.symbol, current.rootsymbol, period, oldPath)) return false;
    const std::string oldFile = platform::NativePath(oldPath);
    if (!FileExists(oldFile)) {
      // A row whose archive is gone describes nothing that could be loaded, so it is dropped and
      // the rename fails.
      DeleteDataInfo(current);
      return false;
    }
    // The archive goes to the folder of the root symbol the row will name:
    // the passed one when every field is taken, the stored one otherwise.
    const std::string& newRoot = field == DIF_ALL ? info.rootsymbol : current.rootsymbol;
    std::string newPath;
    if (!ArchivePath(info.symbol, newRoot, period, newPath)) return false;
    const std::string newFile = platform::NativePath(newPath);
    // A move that fails keeps the old archive and its row.
    if (!MoveFile(oldFile, newFile)) return false;

    // With DIF_SYMBOL the stored row is carried over and only symbol and lastupdated change. With
    // DIF_ALL the values come from `info`.
    DataInfo renamed = current;
    if (field == DIF_ALL) renamed = info;  // keeps the archive's range and count
    renamed.symbol = info.symbol;
    renamed.lastupdated = NowSeconds();
    try {
      SqliteTransaction tx(db_.GetHandle());
      RunDelete(db_.GetHandle(), current.symbol, period);
      // Clears a row already held under the new name, whose archive the move has just replaced.
      // Left in place, it would make the insert fail on UNIQUE(symbol,period).
      RunDelete(db_.GetHandle(), renamed.symbol, period);
      RunInsert(db_.GetHandle(), renamed);
      tx.Commit();
    } catch (const std::exception&) {
      MoveFile(newFile, oldFile);  // the row still names the old archive
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int CDataManagerImpl::ListAll(std::vector<DataInfo>& out) {
  out.clear();
  try {
    SqliteStatement st(db_.GetHandle(), "select * from DataInfo");
    CollectRows(st, out);
  } catch (const std::exception&) {
    // A failure partway discards the rows read so far, so a caller gets either the full list or an
    // empty one with 0.
    out.clear();
  }
  return static_cast<int>(out.size());
}

int CDataManagerImpl::ListDataInfo(std::vector<DataInfo>& out, bool userContsymbol, const QN2::PeriodType* period,
                                   const std::string& root) {
  out.clear();
  try {
    std::string sql = "select * from DataInfo where userContsymbol = ?";
    if (!root.empty()) sql += " and rootsymbol = ?";
    if (period) sql += " and period = ?";
    SqliteStatement st(db_.GetHandle(), sql.c_str());
    // Must advance under the same conditions, in the same order, as the clauses were added: with a
    // root the period is parameter 3, without one it is 2. An empty root or a null period means no
    // filter.
    int at = 1;
    st.Bind(at++, Flag(userContsymbol));
    if (!root.empty()) st.Bind(at++, root);
    if (period) st.Bind(at, PeriodText(*period));
    CollectRows(st, out);
  } catch (const std::exception&) {
    out.clear();
  }
  return static_cast<int>(out.size());
}

// Removes the rows and keeps the table; the archive files are not touched. Gives false when the
// index is not open.
bool CDataManagerImpl::ClearIndex() {
  sqlite3* db = db_.GetHandle();
  return db && sqlite3_exec(db, "delete from DataInfo;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace QNDataManager
}  // namespace QuorvNet
