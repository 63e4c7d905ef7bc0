#pragma once
// What the agent uses of the bar cache (CacheManager) and of the user's
// bar-data store (CDataManager), kept in memory inside the agent library,
// and the application profile entry that switches the cache off
// (section "hvfeed", entry "cache", value "off").
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "OHLCData.h"

struct CacheInfo {
  std::string code;
  QN2::PeriodType period = QN2::NoPeriod;
  long starttime = 0;
  long endtime = 0;
  int count = 0;
  long cachetime = 0;  // when the entry was written
};

struct DataInfo {
  std::string code;
  QN2::PeriodType period = QN2::NoPeriod;
  long endtime = 0;  // time of the data set's last bar
};

class CacheManager {
 public:
  static CacheManager* GetInstance();
  static void Shutdown();

  void doMaintenance();
  void Invalidate(const char* code, QN2::PeriodType period);
  // Ticks and seconds: the entry of the day of the preset starttime.
  bool GetCacheInfo(const char* code, QN2::PeriodType period, CacheInfo& info);
  void RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                    std::vector<QN2::QnCandleData>& out);
  void RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                    std::vector<QN2::QnTickData>& out);
  void StoreBars(const char* code, QN2::PeriodType period, long from, long to,
                 const std::vector<QN2::QnCandleData>& bars);
  void StoreBars(const char* code, QN2::PeriodType period, long from, long to,
                 const std::vector<QN2::QnTickData>& ticks);

  // How many maintenance passes ran in this process, and the clock that
  // stamps entries (0: the wall clock), for checks of the cache's users.
  static int MaintenanceCount();
  void SetClock(long now) { clock_ = now; }

 private:
  struct Entry {
    CacheInfo info;
    std::vector<QN2::QnCandleData> bars;
    std::vector<QN2::QnTickData> ticks;
  };
  using Key = std::tuple<std::string, int, long>;  // code, period, day (ticks)
  Key MakeKey(const char* code, QN2::PeriodType period, long time) const;
  long Now() const;

  std::map<Key, Entry> entries_;
  long clock_ = 0;
};

class CDataManager {
 public:
  static CDataManager* Instance();

  bool GetDataInfo(const char* code, QN2::PeriodType period, DataInfo& info) const;
  void RetrieveBars(const char* code, QN2::PeriodType period, long from, long to, int count,
                    std::vector<QN2::QnCandleData>& out) const;

  // Files a user data set (replacing one of the same code and period).
  void AddDataSet(const std::string& code, QN2::PeriodType period,
                  std::vector<QN2::QnCandleData> bars);
  void Clear();

 private:
  std::map<std::pair<std::string, int>, std::vector<QN2::QnCandleData>> sets_;
};

// The application profile strings the agent reads.
namespace QnAppProfile {
std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& defaultValue);
void WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value);
}  // namespace QnAppProfile
