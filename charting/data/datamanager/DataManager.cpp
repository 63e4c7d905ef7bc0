// The user bar data store: archives of records plus their index rows.
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "BarArchive.h"
#include "DataManagerImpl.h"
#include "QNUtility.h"
#include "QnBarRecords.h"
#include "platform/path.h"

namespace fs = std::filesystem;

namespace QuorvNet {
namespace QNDataManager {

int32_t NowSeconds() { return static_cast<int32_t>(std::time(nullptr)); }

DataInfo& DataInfo::operator=(const DataInfo& other) {
  if (this == &other) return *this;
  symbol = other.symbol;
  rootsymbol = other.rootsymbol;
  symbolDesc = other.symbolDesc;
  symbolName = other.symbolName;
  delmonth = other.delmonth;
  userContsymbol = other.userContsymbol;
  targetday = other.targetday;
  autoUpdate = other.autoUpdate;
  autoRollover = other.autoRollover;
  createMindata = other.createMindata;
  dateofcreation = other.dateofcreation;
  return *this;
}

// ---- private state -----------------------------------------------------------

CDataManagerImpl::CDataManagerImpl(const std::string& home) {
  const std::string user = platform::JoinPath(home, "User");
  dataFolder_ = platform::JoinPath(user, "DataManager");
  indexPath_ = platform::JoinPath(user, "DataManager.DB");
  // One level only: a home without its User folder is no store.
  const std::string folder = platform::NativePath(dataFolder_);
  folderReady_ = ::mkdir(folder.c_str(), 0755) == 0 || fs::is_directory(folder);
  try {
    indexOpen_ = OpenIndex();
  } catch (const std::exception&) {
    indexOpen_ = false;
  }
}

CDataManagerImpl::~CDataManagerImpl() { db_.Close(); }

bool CDataManagerImpl::ArchivePath(const std::string& symbol, const std::string& root, QN2::PeriodType period,
                                   std::string& path) const {
  if (!platform::IsPlainName(symbol) || !platform::IsPlainName(root)) return false;
  std::string folder = dataFolder_;
  if (!root.empty()) {
    folder = platform::JoinPath(dataFolder_, root);
    if (!platform::MakeFolders(platform::NativePath(folder), 0755)) return false;
  }
  path = platform::JoinPath(folder, ArchiveFileName(symbol, period));
  return true;
}

// ---- the store -------------------------------------------------------------------

namespace {

std::string Text(const char* s) { return s ? s : ""; }

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(platform::NativePath(path), ec);
}

// Writes a data set's archive and its row as one change: the archive goes
// to a temporary name first and is moved in only once the row is written,
// so a failure leaves the old archive with the row that describes it.
template <typename Record>
bool WriteSet(CDataManagerImpl& d, const std::string& path, const std::vector<Record>& records,
              const DataInfo& row) {
  const std::string file = platform::NativePath(path);
  const std::string temp = file + ".new";
  std::error_code ec;
  if (!StoreBarsToZip(temp, records) || !d.WriteDataInfo(row)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

template <typename Record>
void Store(CDataManagerImpl& d, const char* symbol, const char* root, QN2::PeriodType period,
           const std::vector<Record>& records) {
  if (records.empty() || !d.Ready()) return;
  DataInfo info;
  info.symbol = Text(symbol);
  info.rootsymbol = Text(root);
  info.period = period;
  info.starttime = records.front().time;
  info.endtime = records.back().time;
  info.count = static_cast<int>(records.size());
  std::string path;
  if (!d.ArchivePath(info.symbol, info.rootsymbol, period, path)) return;
  info.lastupdated = NowSeconds();
  WriteSet(d, path, records, info);
}

// Reads the whole data set of a row. Missing: the row goes; unreadable:
// nothing, the row and archive stay for a later try.
enum class Load { Done, Missing, Failed };

template <typename Record>
Load LoadAll(CDataManagerImpl& d, const DataInfo& row, std::vector<Record>& all) {
  std::string path;
  if (!d.ArchivePath(row.symbol, row.rootsymbol, row.period, path)) return Load::Failed;
  if (!IsFile(path)) return Load::Missing;
  if (!LoadBarsFromZip(platform::NativePath(path), row.count, all)) return Load::Failed;
  return Load::Done;
}

template <typename Record>
void Retrieve(CDataManagerImpl& d, const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count,
              std::vector<Record>& out) {
  out.clear();
  if (!d.Ready()) return;
  DataInfo row;
  row.symbol = Text(symbol);
  row.period = period;
  if (!d.ReadDataInfo(row)) return;
  std::vector<Record> all;
  const Load load = LoadAll(d, row, all);
  if (load == Load::Missing) d.DeleteDataInfo(row);
  if (load != Load::Done || all.empty()) return;
  QnBarRecords::SelectRecords(all, from, to, count, out);
}

template <typename Record>
void Erase(CDataManagerImpl& d, DataInfo& row, int32_t from, int32_t to, int count) {
  std::vector<Record> all;
  // Unreadable or missing: nothing changes, so no records are lost.
  if (LoadAll(d, row, all) != Load::Done) return;
  QnBarRecords::EraseRecords(all, from, to, count);
  std::string path;
  if (!d.ArchivePath(row.symbol, row.rootsymbol, row.period, path)) return;
  row.starttime = all.empty() ? 0 : all.front().time;
  row.endtime = all.empty() ? 0 : all.back().time;
  row.count = static_cast<int>(all.size());
  row.lastupdated = NowSeconds();
  WriteSet(d, path, all, row);
}

// Deletes a row and its archive; true when an archive was there and went.
bool RemoveSet(CDataManagerImpl& d, const DataInfo& row) {
  d.DeleteDataInfo(row);
  std::string path;
  if (!d.ArchivePath(row.symbol, row.rootsymbol, row.period, path) || !IsFile(path)) return false;
  std::error_code ec;
  return fs::remove(platform::NativePath(path), ec);
}

}  // namespace

CDataManager* CDataManager::s_pInstance = nullptr;

namespace {
// The store closes its index when the library leaves the process.
struct FinalizeAtUnload {
  ~FinalizeAtUnload() { CDataManager::Finalize(); }
} g_finalizeAtUnload;
}  // namespace

CDataManager::CDataManager() : m_pImpl(new CDataManagerImpl(ProgramHomeFolder())) {}

CDataManager::~CDataManager() { delete m_pImpl; }

CDataManager* CDataManager::Instance() {
  if (!s_pInstance) s_pInstance = new CDataManager;
  return s_pInstance;
}

void CDataManager::Finalize() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

bool CDataManager::GetDataInfo(const char* symbol, QN2::PeriodType period, DataInfo& info) const {
  if (!m_pImpl->IndexOpen()) return false;
  info.symbol = Text(symbol);
  info.period = period;
  return m_pImpl->ReadDataInfo(info);
}

bool CDataManager::SetDataInfo(const char* symbol, QN2::PeriodType period, DataInfo& info,
                               DataInfoField field) const {
  if (!m_pImpl->IndexOpen()) return false;
  const std::string old = Text(symbol);
  if (field == DIF_SYMBOL || (field == DIF_ALL && info.symbol != old))
    return m_pImpl->RenameDataSet(old, period, info, field);
  info.symbol = old;
  info.period = period;
  return m_pImpl->UpdateDataInfoField(info, field);
}

int CDataManager::GetSymbolListByRoot(std::vector<std::string>& symbols, const std::string& root) const {
  symbols.clear();
  std::vector<DataInfo> rows;
  m_pImpl->ListAll(rows);
  for (const DataInfo& row : rows) {
    if (root.empty() || row.rootsymbol == root) symbols.push_back(row.symbol);
  }
  return static_cast<int>(symbols.size());
}

int CDataManager::GetDataInfoListByRoot(std::vector<DataInfo>& infos, const std::string& root) const {
  std::vector<DataInfo> rows;
  m_pImpl->ListAll(rows);
  infos.clear();
  for (const DataInfo& row : rows) {
    if (root.empty() || row.rootsymbol == root) infos.push_back(row);
  }
  return static_cast<int>(infos.size());
}

int CDataManager::GetDataInfoListByRoot(std::vector<DataInfo>& infos, bool userContsymbol,
                                        const std::string& root) const {
  return m_pImpl->ListDataInfo(infos, userContsymbol, nullptr, root);
}

void CDataManager::StoreBars(const char* symbol, const char* root, QN2::PeriodType period,
                             const std::vector<QN2::QnCandleData>& bars) const {
  try {
    Store(*m_pImpl, symbol, root, period, bars);
  } catch (const std::exception&) {
  }
}

void CDataManager::StoreBars(const char* symbol, const char* root, QN2::PeriodType period,
                             const std::vector<QN2::QnTickData>& ticks) const {
  try {
    Store(*m_pImpl, symbol, root, period, ticks);
  } catch (const std::exception&) {
  }
}

void CDataManager::RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count,
                                std::vector<QN2::QnCandleData>& bars) const {
  try {
    Retrieve(*m_pImpl, symbol, period, from, to, count, bars);
  } catch (const std::exception&) {
    bars.clear();
  }
}

void CDataManager::RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to, int count,
                                std::vector<QN2::QnTickData>& ticks) const {
  try {
    Retrieve(*m_pImpl, symbol, period, from, to, count, ticks);
  } catch (const std::exception&) {
    ticks.clear();
  }
}

void CDataManager::DeleteData(const char* symbol, QN2::PeriodType period, int32_t from, int32_t to,
                              int count) const {
  if (!m_pImpl->Ready()) return;
  try {
    DataInfo row;
    row.symbol = Text(symbol);
    row.period = period;
    if (!m_pImpl->ReadDataInfo(row)) return;
    if (period == QN2::Tick)
      Erase<QN2::QnTickData>(*m_pImpl, row, from, to, count);
    else
      Erase<QN2::QnCandleData>(*m_pImpl, row, from, to, count);
  } catch (const std::exception&) {
  }
}

void CDataManager::RemoveData(const char* symbol, QN2::PeriodType period) const {
  if (!m_pImpl->Ready()) return;
  try {
    DataInfo row;
    row.symbol = Text(symbol);
    row.period = period;
    if (m_pImpl->ReadDataInfo(row)) RemoveSet(*m_pImpl, row);
  } catch (const std::exception&) {
  }
}

bool CDataManager::RemoveHistoryData(const char* root, QN2::PeriodType period) const {
  if (!m_pImpl->Ready()) return false;
  std::vector<DataInfo> rows;
  m_pImpl->ListDataInfo(rows, false, &period, Text(root));
  bool result = false;
  for (const DataInfo& row : rows) {
    try {
      result = RemoveSet(*m_pImpl, row);
    } catch (const std::exception&) {
      result = false;
    }
  }
  return result;
}

void CDataManager::ClearAllData() {
  if (!m_pImpl->Ready()) return;
  m_pImpl->ClearIndex();
  std::error_code ec;
  const std::string folder = platform::NativePath(m_pImpl->DataFolder());
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);  // links are removed, never followed
  }
}

bool CDataManager::CheckFiles() {
  std::error_code ec;
  fs::directory_iterator it(platform::NativePath(m_pImpl->DataFolder()), ec);
  return !ec && it != fs::directory_iterator();
}

}  // namespace QNDataManager
}  // namespace QuorvNet
