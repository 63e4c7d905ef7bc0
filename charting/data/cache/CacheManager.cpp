// The bar cache: one file of raw records per entry in the cache folder and
// one row per entry in "data/cache.db".
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "QNCacheManager.h"
#include "QNFormat.h"
#include "QNUtility.h"
#include "QnBarRecords.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/win.h"

namespace fs = std::filesystem;

namespace {

constexpr char kConfigFile[] = "data/cacheconfig.ini";
constexpr char kIndexFile[] = "data/cache.db";
constexpr char kSection[] = "FILECONF";
// Readers use "select *" and column positions: 2 is the start, 3 the end, 4 the count, 5 the cache
// time. Reordering columns breaks LookUp and doMaintenance. The unique key allows one row per
// symbol and period, which is why WriteEntry deletes before it inserts.
constexpr char kCreateTable[] =
    "CREATE TABLE CacheInfo (symbol TEXT NOT NULL, period TEXT  NOT NULL, starttime TEXT, endtime TEXT, count "
    "TEXT, cachetime TEXT NOT NULL, dbfilename TEXT NOT NULL, UNIQUE(symbol,period));";
constexpr char kCreateIndex[] = "CREATE INDEX CacheInfoKey on CacheInfo(symbol, period);";

// Indexed by PeriodType, so the order must follow the enum. The names are also part of stored row
// keys and file names; changing one cuts existing entries off.
const char* const periodName[] = {"YEAR", "MONTH", "WEEK", "DAY", "MIN", "TICK", "SECOND", "NOT_SET", "SAME_PERIOD"};

// The function-local static is built on first use, so SetClock works before an instance exists,
// and the clock outlives Shutdown.
std::function<int32_t()>& Clock() {
  static std::function<int32_t()> clock;
  return clock;
}

int32_t Now() { return Clock() ? Clock()() : static_cast<int32_t>(std::time(nullptr)); }

QN2::PeriodType periodFromName(const std::string& name) {
  // Stops before NOT_SET and SAME_PERIOD, which are not cache periods; such a name, like an
  // unknown one, gives NoPeriod.
  for (int p = 0; p < 7; ++p) {
    if (name == periodName[p]) return static_cast<QN2::PeriodType>(p);
  }
  return QN2::NoPeriod;
}

// Ticks and seconds are cached per local day, the other periods as one entry per symbol.
bool IsDayKeyed(QN2::PeriodType period) { return period == QN2::Tick || period == QN2::Second; }
bool IsCachePeriod(QN2::PeriodType period) { return period >= QN2::Year && period <= QN2::Second; }

std::string LocalDate(int32_t time) { return FormatString("%08d", TimeToYYYYMMDD(time)); }

// The index's period column: the period name, or for ticks and seconds the
// day key "T" + the local date of `time`.
std::string PeriodKey(QN2::PeriodType period, int32_t time) {
  return IsDayKeyed(period) ? "T" + LocalDate(time) : periodName[period];
}

std::string cacheFileName(const std::string& symbol, QN2::PeriodType period, int32_t time) {
  // For example "ABC_T20260101.dat" for ticks of that day and "ABC_DAY.dat" for daily bars. Both
  // kinds of day data share one name, just as they share one row key.
  if (IsDayKeyed(period)) return FormatString("%s_T%s.%s", symbol.c_str(), LocalDate(time).c_str(), "dat");
  return FormatString("%s_%s.%s", symbol.c_str(), periodName[period], "dat");
}

// Reads `count` records; false when the file holds fewer.
template <typename Record>
bool ReadRecords(const std::string& path, int32_t count, std::vector<Record>& out) {
  if (count < 0) return false;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The product is formed in a wide unsigned type so that a large count cannot wrap. A longer file
  // passes and its tail is ignored. The bytes carry no mark of the record type, so an entry must
  // be read with the type it was stored with.
  if (ec || size < static_cast<uintmax_t>(count) * sizeof(Record)) return false;
  out.resize(static_cast<size_t>(count));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(Record)));
  return static_cast<bool>(in);
}

template <typename Record>
bool WriteRecords(const std::string& path, const std::vector<Record>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(records.data()),
            static_cast<std::streamsize>(records.size() * sizeof(Record)));
  // Closing flushes the buffer, so a full disk may show up only here; the state is tested
  // afterwards for that reason.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

class CacheManagerImpl {
 public:
  // Runs in the constructor body, after the member defaults are set, so the values read from the
  // ini file are not overwritten by them.
  CacheManagerImpl() { initialised_ = _initialize(); }
  ~CacheManagerImpl() { index_.Close(); }

  // Stays false when the folder or the index cannot be set up. Usable and the maintenance, count
  // and clear calls test it, which keeps them from using a null database handle.
  bool initialised_ = false;
  std::string m_strCacheRoot;
  int32_t tickdur = 5, minbdur = 5, daybdur = 5, weekbdur = 5, monthbdur = 5;
  int32_t m_validcount = 30;

  std::string Home() const { return FnGetCommonData(OVPATH_HOME); }
  std::string ConfigPath() const { return FormatString("%s/%s", Home().c_str(), kConfigFile); }
  std::string FilePath(const std::string& symbol, QN2::PeriodType period, int32_t time) const {
    return FormatString("%s/%s", m_strCacheRoot.c_str(), cacheFileName(symbol, period, time).c_str());
  }
  sqlite3* Db() const { return index_.GetHandle(); }

  bool Usable(const char* symbol, QN2::PeriodType period) const {
    // The null test must come before IsPlainName. The plain-name test matters because the symbol
    // becomes part of a file name in the cache folder.
    return initialised_ && symbol && IsCachePeriod(period) && platform::IsPlainName(symbol);
  }

  bool LookUp(const std::string& symbol, QN2::PeriodType period, int32_t day, CacheInfo& info);
  void DeleteRows(sqlite3* db, const std::string& symbol, QN2::PeriodType period, int32_t starttime);
  bool WriteEntry(const CacheInfo& ci, const std::string& temp, const std::string& file);
  void ReadDurations();
  int32_t durationDays(QN2::PeriodType period) const;
  template <typename Record>
  void readCache(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                 std::vector<Record>& out);
  template <typename Record>
  void _storeData(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                  const std::vector<Record>& records);

 private:
  bool _initialize() { return _initFromConfigIni() && _initCacheDB(); }
  bool _initFromConfigIni();
  bool _initCacheDB();

  SqliteDb index_;
};

bool CacheManagerImpl::_initFromConfigIni() {
  const std::string config = ConfigPath();
  char root[1024] = {};
  GetPrivateProfileStringA(kSection, "ROOT", "data/chart/cache", root, sizeof root, config.c_str());
  m_strCacheRoot = FormatString("%s/%s", Home().c_str(), root);
  // One level: the parent must exist.
  if (::mkdir(platform::NativePath(m_strCacheRoot).c_str(), 0755) != 0 && errno != EEXIST) return false;
  m_strCacheRoot = platform::NativePath(m_strCacheRoot);
  ReadDurations();
  m_validcount = static_cast<int32_t>(GetPrivateProfileIntA(kSection, "VALIDCOUNT", 30, config.c_str()));
  return true;
}

void CacheManagerImpl::ReadDurations() {
  const std::string config = ConfigPath();
  auto read = [&](const char* key) { return static_cast<int32_t>(GetPrivateProfileIntA(kSection, key, 5, config.c_str())); };
  tickdur = read("TICKDUR");
  minbdur = read("MINBDUR");
  daybdur = read("DAYBDUR");
  weekbdur = read("WEEKBDUR");
  monthbdur = read("MONTHBDUR");
}

bool CacheManagerImpl::_initCacheDB() {
  const std::string path = platform::NativePath(FormatString("%s/%s", Home().c_str(), kIndexFile));
  // Must be asked before Open, since opening can create the file; the answer decides whether the
  // table is still to be made.
  const bool existed = FileExists(path);
  index_.Open(path.c_str());
  if (!index_.GetHandle()) return false;
  if (existed) return true;
  if (sqlite3_exec(index_.GetHandle(), kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Without removal, the next start would find a file, take it as complete and work on an index
    // without its table. It is closed first so that it can be deleted.
    index_.Close();
    std::remove(path.c_str());
    return false;
  }
  // The result is not checked: the index affects speed, not what the queries return.
  sqlite3_exec(index_.GetHandle(), kCreateIndex, nullptr, nullptr, nullptr);
  return true;
}

int32_t CacheManagerImpl::durationDays(QN2::PeriodType period) const {
  switch (period) {
    case QN2::Month: return monthbdur;
    case QN2::Week: return weekbdur;
    case QN2::Day: return daybdur;
    case QN2::Minute: return minbdur;
    case QN2::Tick: return tickdur;
    // Yearly entries land here. In doMaintenance -1 gives a limit of -86400 seconds, so an entry
    // with a current cache time already counts as expired.
    default: return -1;
  }
}

// `day` matters for ticks and seconds, where it picks the day's row; for other periods PeriodKey
// ignores it. On success info.starttime is replaced by the stored start, so a caller who still
// needs the day must save it first. Database errors read as "no entry".
bool CacheManagerImpl::LookUp(const std::string& symbol, QN2::PeriodType period, int32_t day, CacheInfo& info) {
  try {
    SqliteStatement st(Db(), "select * from CacheInfo where symbol = ? and period = ?");
    st.Bind(1, symbol).Bind(2, PeriodKey(period, day));
    if (!st.Step() || st.ColumnCount() < 6) return false;
    info.starttime = ParseInt(st.Text(2));
    info.endtime = ParseInt(st.Text(3));
    info.count = ParseInt(st.Text(4));
    info.cachetime = ParseInt(st.Text(5));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CacheManagerImpl::DeleteRows(sqlite3* db, const std::string& symbol, QN2::PeriodType period,
                                  int32_t starttime) {
  if (IsDayKeyed(period) && starttime == 0) {
    // Every day of the symbol.
    SqliteStatement(db, "delete from CacheInfo where symbol = ? and substr(period, 1, 1) = 'T'").Bind(1, symbol).Run();
    return;
  }
  SqliteStatement(db, "delete from CacheInfo where symbol = ? and period = ?")
      .Bind(1, symbol)
      .Bind(2, PeriodKey(period, starttime))
      .Run();
}

// The row of `ci` replaces the entry's row and `temp` becomes the entry's
// file, as one change: a failed insert leaves the old row and file.
bool CacheManagerImpl::WriteEntry(const CacheInfo& ci, const std::string& temp, const std::string& file) {
  try {
    SqliteTransaction tx(Db());
    // The old row has to go first, or the unique key on symbol and period would reject the insert.
    DeleteRows(Db(), ci.symbol, ci.period, ci.starttime);
    SqliteStatement insert(Db(), "insert into CacheInfo values(?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, ci.symbol)
        .Bind(2, PeriodKey(ci.period, ci.starttime))
        .Bind(3, std::to_string(ci.starttime))
        .Bind(4, std::to_string(ci.endtime))
        .Bind(5, std::to_string(ci.count))
        .Bind(6, std::to_string(ci.cachetime))
        .Bind(7, cacheFileName(ci.symbol, ci.period, ci.starttime));
    insert.Run();
    tx.Commit();
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(temp, ec);
    MessageBoxA(nullptr, e.what(), FnGetCommonData(OV_PGM_NAME).c_str(), MB_OK);
    return false;
  }
  std::error_code ec;
  // The rename comes after the commit, so the old file stays in place for as long as the insert
  // can still fail.
  fs::rename(temp, file, ec);
  return !ec;
}

// `count` picks the kind of request: 0 asks for the range start to end, a positive number for that
// many records from start, a negative one for that many up to end. `out` is emptied first, so a
// miss of whatever cause looks to the caller like an empty result.
template <typename Record>
void CacheManagerImpl::readCache(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                                 std::vector<Record>& out) {
  out.clear();
  if (!Usable(symbol, period)) return;
  CacheInfo row;
  if (!LookUp(symbol, period, start, row)) return;
  const std::string file = FilePath(symbol, period, start);
  if (!FileExists(file)) {
    try {
      // A row without its file would go on promising records, so it is dropped and a failure to do
      // so is ignored.
      DeleteRows(Db(), symbol, period, start);
    } catch (const std::exception&) {
    }
    return;
  }
  // A range must lie wholly inside the cached one: with 100..200 cached, 120..180 is answered and
  // 150..250 is not. A day entry answers whatever part of the range it holds. For counts the size
  // decides: 30 cached records answer -20 but not 40. The widening to 64 bits keeps the absolute
  // value of the smallest int from overflowing.
  const bool answers = count == 0 ? IsDayKeyed(period) || (start >= row.starttime && row.endtime >= end)
                                  : static_cast<int64_t>(row.count) >= std::abs(static_cast<int64_t>(count));
  if (!answers) return;
  std::vector<Record> all;
  if (!ReadRecords(file, row.count, all)) {
    // A file shorter than its row is no entry: both go.
    try {
      DeleteRows(Db(), symbol, period, start);
    } catch (const std::exception&) {
    }
    std::error_code ec;
    fs::remove(file, ec);
    return;
  }
  QnBarRecords::Span span;
  if (count == 0)
    span = QnBarRecords::RangeSpan(all, start, end);
  else if (count > 0)
    span = QnBarRecords::FirstSpan(all, start, count);
  else
    span = QnBarRecords::LastSpan(all, end, -static_cast<int64_t>(count));
  QnBarRecords::CopySpan(all, span, out);
}

namespace {

// Whether the incoming records replace the cached file. S, E, N: incoming
// range and count; s, e, n: cached; V: the complete-entry count.
bool shouldOverwrite(const CacheInfo& ci, const CacheInfo& currci, int32_t V) {
  const int32_t S = ci.starttime, E = ci.endtime, s = currci.starttime, e = currci.endtime;
  const int32_t N = ci.count, n = currci.count;
  if (E < s || S > e) {
    // Ranges that do not touch cannot be joined, so one of them must win. With V = 30 and 50
    // records cached for 100..200, incoming 300..400 wins with 30 or more records and loses with
    // 29. Incoming 10..50 loses, since older data displaces a cached entry only if that has fewer
    // than 30 records.
    if (S > e && N >= V) return true;
    if (E < s && n < V) return true;
    if (N == n && S > e) return true;
    return false;
  }
  // With overlap, the incoming range must cover the cached one and be larger. Over a cached
  // 100..200, 100..250 replaces it; an identical range does not, and shouldAppend refuses it too,
  // so the entry stays as it is.
  return S <= s && E >= e && !(S == s && E == e);
}

// Whether the incoming records extend the cached ones at one end.
bool shouldAppend(const CacheInfo& ci, const CacheInfo& currci, QN2::PeriodType period) {
  const int64_t S = ci.starttime, E = ci.endtime, s = currci.starttime, e = currci.endtime;
  // Minute bars one minute apart adjoin without sharing a time. With 600..1200 cached, incoming
  // 1260..1800 passes because 1260 - 60 <= 1200. The 64-bit values keep the added slack from
  // overflowing.
  const int64_t slack = period == QN2::Minute ? 60 : 0;
  if (S < s && E + slack >= s && E < e) return true;
  return S > s && S - slack <= e && E > e;
}

// The incoming records win where both hold a time.
template <typename Record>
std::vector<Record> mergeData(const std::vector<Record>& cached, const std::vector<Record>& incoming) {
  std::vector<Record> merged;
  merged.reserve(cached.size() + incoming.size());
  // Both vectors must be non-empty and in time order; _storeData checks the first before calling.
  // Cached times 1, 2, 3, 4 and incoming 3, 4, 5 take the else branch, keep 1 and 2, and give 1,
  // 2, 3, 4, 5.
  if (incoming.front().time < cached.front().time) {
    const size_t keep = QnBarRecords::EndAtOrBefore(cached, incoming.back().time);
    merged.insert(merged.end(), incoming.begin(), incoming.end());
    merged.insert(merged.end(), cached.begin() + static_cast<std::ptrdiff_t>(keep), cached.end());
  } else {
    const size_t keep = QnBarRecords::FirstAtOrAfter(cached, incoming.front().time);
    merged.insert(merged.end(), cached.begin(), cached.begin() + static_cast<std::ptrdiff_t>(keep));
    merged.insert(merged.end(), incoming.begin(), incoming.end());
  }
  return merged;
}

}  // namespace

template <typename Record>
void CacheManagerImpl::_storeData(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                                  const std::vector<Record>& records) {
  if (!Usable(symbol, period) || records.empty()) return;
  const std::string file = FilePath(symbol, period, start);
  // The records go to a side file first, so a failed write leaves the current entry untouched.
  const std::string temp = file + ".tmp";
  CacheInfo ci;
  ci.symbol = symbol;
  // Seconds are filed as ticks; PeriodKey and cacheFileName give the same result for both, so the
  // row and the file are unaffected.
  ci.period = IsDayKeyed(period) ? QN2::Tick : period;
  ci.starttime = start;
  ci.endtime = end;
  ci.count = static_cast<int32_t>(records.size());

  CacheInfo currci;
  const std::vector<Record>* written = &records;
  std::vector<Record> merged;
  if (FileExists(file) && LookUp(symbol, period, start, currci)) {
    if (!shouldOverwrite(ci, currci, m_validcount)) {
      if (!shouldAppend(ci, currci, period)) return;  // nothing changes, not even the cache time
      std::vector<Record> cached;
      // A cached file shorter than its row has nothing to merge with: the
      // incoming records replace it.
      if (ReadRecords(file, currci.count, cached) && !cached.empty()) {
        merged = mergeData(cached, records);
        written = &merged;
        // The row must describe the merged file: 600..1200 joined with 1260..1800 becomes
        // 600..1800. For day data both starts fall on the same local day, as the cached row was
        // found under that day's key, so WriteEntry arrives at the same key again.
        ci.starttime = std::min(ci.starttime, currci.starttime);
        ci.endtime = std::max(ci.endtime, currci.endtime);
        ci.count = static_cast<int32_t>(merged.size());
      }
    }
  }
  if (!WriteRecords(temp, *written)) {
    std::error_code ec;
    fs::remove(temp, ec);
    return;
  }
  ci.cachetime = Now();
  WriteEntry(ci, temp, file);
}

// ---- the exported class -------------------------------------------------------------

CacheManager* CacheManager::m_instance = nullptr;

CacheManager::CacheManager() : m_pImpl(new CacheManagerImpl) {}
CacheManager::~CacheManager() { delete m_pImpl; }

// Built on first use, which reads the settings and opens the index. After Shutdown the next call
// builds a new one, so pointers from before must not be kept.
CacheManager* CacheManager::GetInstance() {
  if (!m_instance) m_instance = new CacheManager;
  return m_instance;
}

void CacheManager::Shutdown() {
  delete m_instance;
  m_instance = nullptr;
}

// An empty function brings back the system time.
void CacheManager::SetClock(std::function<int32_t()> now) { Clock() = std::move(now); }

bool CacheManager::GetCacheInfo(const char* symbol, QN2::PeriodType period, CacheInfo& info) {
  info.symbol = symbol ? symbol : "";
  info.period = period;
  if (!m_pImpl->Usable(symbol, period)) return false;
  // For ticks and seconds the caller names the day through info.starttime. It is saved because
  // LookUp overwrites it, while the file name and the deletion still need the day asked for.
  const int32_t key = info.starttime;
  if (!m_pImpl->LookUp(info.symbol, period, key, info)) return false;
  if (FileExists(m_pImpl->FilePath(info.symbol, period, key))) return true;
  // A row whose file is gone holds nothing: it goes, and the caller hears of
  // no entry, so the whole range is fetched again instead of only what lies
  // after the lost records.
  try {
    SqliteStatement(m_pImpl->Db(), "delete from CacheInfo where symbol = ? and period = ?")
        .Bind(1, info.symbol)
        .Bind(2, PeriodKey(period, key))
        .Run();
  } catch (const std::exception&) {
  }
  // LookUp has already filled these fields from the lost entry; the caller gets the day back and
  // zeros for the rest.
  info.starttime = key;
  info.endtime = info.count = info.cachetime = 0;
  return false;
}

void CacheManager::GetCacheSetting(CacheSetting& setting) {
  setting = {m_pImpl->tickdur, m_pImpl->minbdur, m_pImpl->daybdur, m_pImpl->weekbdur, m_pImpl->monthbdur};
}

void CacheManager::SetCacheSetting(const CacheSetting& setting) {
  // The members are set as well as the ini file, so the new durations apply from the next
  // doMaintenance without a restart.
  m_pImpl->tickdur = setting.tickdur;
  m_pImpl->minbdur = setting.minbdur;
  m_pImpl->daybdur = setting.daybdur;
  m_pImpl->weekbdur = setting.weekbdur;
  m_pImpl->monthbdur = setting.monthbdur;
  const std::string config = m_pImpl->ConfigPath();
  auto write = [&](const char* key, int32_t value) {
    WritePrivateProfileStringA(kSection, key, FormatString("%d", value).c_str(), config.c_str());
  };
  write("TICKDUR", setting.tickdur);
  write("MINBDUR", setting.minbdur);
  write("DAYBDUR", setting.daybdur);
  write("WEEKBDUR", setting.weekbdur);
  write("MONTHBDUR", setting.monthbdur);
}

void CacheManager::RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                                std::vector<QN2::QnCandleData>& bars) {
  m_pImpl->readCache(symbol, period, start, end, count, bars);
}

void CacheManager::RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                                std::vector<QN2::QnTickData>& ticks) {
  m_pImpl->readCache(symbol, period, start, end, count, ticks);
}

void CacheManager::StoreBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                             const std::vector<QN2::QnCandleData>& bars) {
  m_pImpl->_storeData(symbol, period, start, end, bars);
}

void CacheManager::StoreBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                             const std::vector<QN2::QnTickData>& ticks) {
  m_pImpl->_storeData(symbol, period, start, end, ticks);
}

void CacheManager::doMaintenance() {
  if (!m_pImpl->initialised_) return;
  std::vector<CacheInfo> rows;
  try {
    SqliteStatement st(m_pImpl->Db(), "select * from CacheInfo");
    while (st.Step()) {
      if (st.ColumnCount() < 6) continue;
      CacheInfo ci;
      ci.symbol = st.Text(0);
      const std::string key = st.Text(1);
      // Day keys start with T and carry a date instead of a name, so periodFromName would not
      // recognise them.
      ci.period = !key.empty() && key[0] == 'T' ? QN2::Tick : periodFromName(key);
      ci.starttime = ParseInt(st.Text(2));
      ci.endtime = ParseInt(st.Text(3));
      ci.count = ParseInt(st.Text(4));
      ci.cachetime = ParseInt(st.Text(5));
      // Rows are collected first and the statement ends with the try block, so the deletions below
      // do not run while the table is still being read.
      rows.push_back(ci);
    }
  } catch (const std::exception&) {
    return;
  }
  const int64_t now = Now();
  for (const CacheInfo& ci : rows) {
    const int64_t days = m_pImpl->durationDays(ci.period);
    // With a duration of 5 days the limit is 432000 seconds: an entry exactly that old stays, one
    // second more and it goes. The 64-bit types keep the product from overflowing.
    if (now - ci.cachetime <= days * 24 * 3600) continue;
    // The symbol comes from the database here, not through Usable, so it is tested again before it
    // becomes part of a path to delete.
    if (IsCachePeriod(ci.period) && platform::IsPlainName(ci.symbol)) {
      std::error_code ec;
      fs::remove(m_pImpl->FilePath(ci.symbol, ci.period, ci.starttime), ec);
    }
    try {
      if (IsCachePeriod(ci.period)) {
        m_pImpl->DeleteRows(m_pImpl->Db(), ci.symbol, ci.period, ci.starttime);
      } else {
        // A row whose period is no cache period has no file; it goes as it is.
        SqliteStatement(m_pImpl->Db(), "delete from CacheInfo where symbol = ? and period = ?")
            .Bind(1, ci.symbol)
            .Run();
      }
    } catch (const std::exception&) {
    }
  }
}

void CacheManager::Invalidate(const char* symbol, QN2::PeriodType period) {
  if (!m_pImpl->Usable(symbol, period)) return;
  try {
    // A start of 0 makes DeleteRows drop every day of the symbol for ticks and seconds; for other
    // periods it has no influence on the key.
    m_pImpl->DeleteRows(m_pImpl->Db(), symbol, period, 0);
  } catch (const std::exception&) {
  }
  if (IsDayKeyed(period)) return;  // the day files are dead without their rows
  std::error_code ec;
  fs::remove(m_pImpl->FilePath(symbol, period, 0), ec);
}

int CacheManager::GetCacheCount() {
  if (!m_pImpl->initialised_) return 0;
  try {
    SqliteStatement st(m_pImpl->Db(), "select count(*) from CacheInfo");
    return st.Step() ? ParseInt(st.Text(0)) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void CacheManager::ClearCacheAll() {
  if (!m_pImpl->initialised_) return;
  // The rows go first, so an entry whose file cannot be removed is already out of use.
  sqlite3_exec(m_pImpl->Db(), "delete from CacheInfo", nullptr, nullptr, nullptr);
  std::error_code ec;
  for (fs::directory_iterator it(m_pImpl->m_strCacheRoot, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    // Whatever is not a folder goes, including leftover .tmp files. A file that cannot be removed
    // does not stop the loop, because its error is kept apart from the iterator's.
    if (!it->is_directory(ignored)) fs::remove(it->path(), ignored);
  }
}
