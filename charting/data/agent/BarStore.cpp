// The bar cache, the user bar-data store and the profile entries, kept in
// memory for the agent's use.
#include <algorithm>
#include <ctime>

#include "AgentInternal.h"
#include "QnBarStore.h"

namespace {

CacheManager* g_cache = nullptr;
int g_maintenance = 0;

// Both periods are built from single trades, so they share one kind of cache entry.
bool IsTickPeriod(QN2::PeriodType period) { return period == QN2::Tick || period == QN2::Second; }

// Records of `bars` in [from, to], or by count as the stores read them.
template <typename Record>
std::vector<Record> Select(const std::vector<Record>& bars, long from, long to, int count) {
  // A count of 0 selects by time range, a negative count takes the last records up to `to` and
  // ignores `from`, and a positive count takes the first records starting at `from` and ignores
  // `to`. In the first two cases a `to` of 0 means no upper limit.
  std::vector<Record> out;
  if (count == 0) {
    for (const Record& r : bars) {
      if (r.time >= from && (to == 0 || r.time <= to)) out.push_back(r);
    }
  } else if (count < 0) {
    for (const Record& r : bars) {
      if (to == 0 || r.time <= to) out.push_back(r);
    }
    // With ten records and a count of -3, end() + count points at the eighth, so the first seven
    // are erased and the last three stay. These are the latest ones only if the input is in time
    // order.
    if (out.size() > static_cast<size_t>(-count)) out.erase(out.begin(), out.end() + count);
  } else {
    for (const Record& r : bars) {
      if (r.time >= from && out.size() < static_cast<size_t>(count)) out.push_back(r);
    }
  }
  return out;
}

// New records win over cached ones of the same time.
template <typename Record>
void MergeNewer(std::vector<Record>& cached, const std::vector<Record>& fresh) {
  // Starts from the fresh records and adds a cached one only if no fresh record has its time.
  // Cached times 10 and 20 with fresh 20 and 30 give 10, the fresh 20, and 30. Several fresh
  // trades of one second all survive, while cached trades of that second are all replaced.
  std::vector<Record> merged = fresh;
  for (const Record& r : cached) {
    auto same = [&](const Record& f) { return f.time == r.time; };
    if (std::none_of(fresh.begin(), fresh.end(), same)) merged.push_back(r);
  }
  // The sort must be stable, since trades of the same second have no other mark of their order.
  std::stable_sort(merged.begin(), merged.end(), [](const Record& a, const Record& b) { return a.time < b.time; });
  cached.swap(merged);
}

}  // namespace

CacheManager* CacheManager::GetInstance() {
  if (!g_cache) g_cache = new CacheManager;
  return g_cache;
}

// Pointers taken from GetInstance earlier are dangling after this. A later GetInstance starts
// again with an empty cache.
void CacheManager::Shutdown() {
  delete g_cache;
  g_cache = nullptr;
}

// Evicts nothing; the calls are only counted.
void CacheManager::doMaintenance() { ++g_maintenance; }
int CacheManager::MaintenanceCount() { return g_maintenance; }

// A clock_ other than 0 replaces the system time.
long CacheManager::Now() const { return clock_ ? clock_ : static_cast<long>(std::time(nullptr)); }

// Trades are kept in one entry per local day, so the time matters for them. Candles have a single
// entry per code and period, and their time is ignored.
CacheManager::Key CacheManager::MakeKey(const char* code, QN2::PeriodType period, long time) const {
  if (IsTickPeriod(period)) return Key(code ? code : "", QN2::Tick, QN2::LocalMidnight(time));
  return Key(code ? code : "", period, 0);
}

// Compares code and period but not the day, so the trade entries of every day go at once.
// Invalidating Second removes the entries stored as Tick.
void CacheManager::Invalidate(const char* code, QN2::PeriodType period) {
  const std::string name = code ? code : "";
  const int p = IsTickPeriod(period) ? QN2::Tick : period;
  std::erase_if(entries_, [&](const auto& e) { return std::get<0>(e.first) == name && std::get<1>(e.first) == p; });
}

// For trades, info.starttime must be set on entry, as it picks the day to look up. On a miss only
// code and period have been changed.
bool CacheManager::GetCacheInfo(const char* code, QN2::PeriodType period, CacheInfo& info) {
  info.code = code ? code : "";
  info.period = period;
  auto it = entries_.find(MakeKey(code, period, info.starttime));
  if (it == entries_.end()) return false;
  info.starttime = it->second.info.starttime;
  info.endtime = it->second.info.endtime;
  info.count = it->second.info.count;
  info.cachetime = it->second.info.cachetime;
  return true;
}

void CacheManager::RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                                std::vector<QN2::QnCandleData>& out) {
  out.clear();
  auto it = entries_.find(MakeKey(code, period, from));
  if (it == entries_.end()) return;
  const CacheInfo& info = it->second.info;
  // A range read is answered only if the entry covers all of it: an entry for 100 to 200 gives
  // nothing for 150 to 250, so a partial answer cannot pass for a full one. An open end of 0
  // passes the second test, and reads by count skip the check.
  if (count == 0 && (info.starttime > from || info.endtime < to)) return;
  out = Select(it->second.bars, from, to, count);
}

void CacheManager::RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                                std::vector<QN2::QnTickData>& out) {
  out.clear();
  auto it = entries_.find(MakeKey(code, period, from));
  if (it == entries_.end()) return;
  // There is no coverage test here as there is for candles: the result is whatever the entry for
  // the day of `from` holds within the limits.
  out = Select(it->second.ticks, from, to, count);
}

// Merges the records lying within from and to into an entry and widens its span. Storing 100 to
// 200 and then 150 to 300 leaves a span of 100 to 300.
template <typename Record>
static void StoreInto(CacheInfo& info, std::vector<Record>& kept, long from, long to,
                      const std::vector<Record>& records, long now) {
  std::vector<Record> fresh;
  for (const Record& r : records) {
    if (r.time >= from && r.time <= to) fresh.push_back(r);
  }
  // Has to be worked out before the merge fills `kept`. The cachetime test tells a new entry from
  // one whose earlier store held no records, whose span must still be kept.
  const bool empty = kept.empty() && info.cachetime == 0;
  MergeNewer(kept, fresh);
  info.starttime = empty ? from : std::min(info.starttime, from);
  info.endtime = empty ? to : std::max(info.endtime, to);
  info.count = static_cast<int>(kept.size());
  info.cachetime = now;
}

void CacheManager::StoreBars(const char* code, QN2::PeriodType period, long from, long to,
                             const std::vector<QN2::QnCandleData>& bars) {
  Entry& e = entries_[MakeKey(code, period, from)];
  e.info.code = code ? code : "";
  e.info.period = period;
  StoreInto(e.info, e.bars, from, to, bars, Now());
}

void CacheManager::StoreBars(const char* code, QN2::PeriodType period, long from, long to,
                             const std::vector<QN2::QnTickData>& ticks) {
  // The day of the entry comes from the first trade, so an empty list has no key to be stored
  // under.
  if (ticks.empty()) return;
  Entry& e = entries_[MakeKey(code, period, ticks.front().time)];
  e.info.code = code ? code : "";
  e.info.period = QN2::Tick;
  StoreInto(e.info, e.ticks, from, to, ticks, Now());
}

// ---- user bar data -----------------------------------------------------------

CDataManager* CDataManager::Instance() {
  static CDataManager store;
  return &store;
}

// A set without bars counts as missing, which also makes back() valid. The last bar is the latest
// because AddDataSet sorts.
bool CDataManager::GetDataInfo(const char* code, QN2::PeriodType period, DataInfo& info) const {
  auto it = sets_.find({code ? code : "", period});
  if (it == sets_.end() || it->second.empty()) return false;
  info.code = it->first.first;
  info.period = period;
  info.endtime = it->second.back().time;
  return true;
}

void CDataManager::RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                                std::vector<QN2::QnCandleData>& out) const {
  out.clear();
  auto it = sets_.find({code ? code : "", period});
  if (it == sets_.end()) return;
  if (from == 0 && to == 0 && count == 0) {
    out = it->second;
    return;
  }
  out = Select(it->second, from, to, count);
}

// Replaces an earlier set of the same code and period instead of merging with it. The sort gives
// the time order that GetDataInfo and reads by count depend on.
void CDataManager::AddDataSet(const std::string& code, QN2::PeriodType period,
                              std::vector<QN2::QnCandleData> bars) {
  std::sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  sets_[{code, period}] = std::move(bars);
}

void CDataManager::Clear() { sets_.clear(); }

// ---- profile -----------------------------------------------------------------

namespace QnAppProfile {
namespace {
// A static inside a function is built on first use, so callers do not depend on the order in which
// other globals are set up.
std::map<std::pair<std::string, std::string>, std::string>& Entries() {
  static std::map<std::pair<std::string, std::string>, std::string> entries;
  return entries;
}
}  // namespace

// The default is returned only when the entry was never written; a stored empty value comes back
// as it is.
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue) {
  auto it = Entries().find({section, entry});
  return it == Entries().end() ? defaultValue : it->second;
}

void WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) {
  Entries()[{section, entry}] = value;
}
}  // namespace QnAppProfile
