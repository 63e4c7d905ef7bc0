#pragma once
// QNCacheManager: the bar cache. History that the market-data service
// already delivered is kept per symbol and period (bar periods) or per
// symbol and local calendar day (ticks and seconds, one entry of ticks per
// day) as one file of raw records in the cache folder, plus one row of the
// index "data/cache.db". Settings come from "data/cacheconfig.ini", section
// [FILECONF]. Both lie under the home folder, the common-data value
// OVPATH_HOME.
//
// A store merges with what is cached by fixed rules (overwrite, append,
// nothing); entries expire in doMaintenance by the age of their last store.
// A store writes its file under a temporary name and moves it in together
// with its row, so a failure leaves the old entry whole. Nothing throws to
// callers. A symbol that could not stand in a file name is refused. Used
// on one thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OHLCData.h"

// Retention of the entries of each period, in days.
struct CacheSetting {
  int32_t tickdur;
  int32_t minbdur;
  int32_t daybdur;
  int32_t weekbdur;
  int32_t monthbdur;
};

// One index row.
struct CacheInfo {
  std::string symbol;
  QN2::PeriodType period = QN2::NoPeriod;
  int32_t starttime = 0;  // first cached record
  int32_t endtime = 0;    // last cached record
  int32_t count = 0;
  int32_t cachetime = 0;  // when the entry was last stored
};

class CacheManagerImpl;

class CacheManager {
 public:
  static CacheManager* GetInstance();
  static void Shutdown();
  // The clock that stamps and expires entries; an empty function restores
  // the system clock. Tests drive it.
  static void SetClock(std::function<int32_t()> now);

  // For ticks and seconds the caller first puts a time of the wanted day
  // into info.starttime.
  bool GetCacheInfo(const char* symbol, QN2::PeriodType period, CacheInfo& info);
  void GetCacheSetting(CacheSetting& setting);
  void SetCacheSetting(const CacheSetting& setting);

  // count 0: from <= time <= end (bar periods only when the entry covers
  // the range); count > 0: the first count from `start`; count < 0: the
  // last -count up to `end`. Empty when the cache cannot answer.
  void RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                    std::vector<QN2::QnCandleData>& bars);
  void RetrieveBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end, int count,
                    std::vector<QN2::QnTickData>& ticks);
  // [start, end] is the range the records cover, in ascending time order.
  void StoreBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                 const std::vector<QN2::QnCandleData>& bars);
  void StoreBars(const char* symbol, QN2::PeriodType period, int32_t start, int32_t end,
                 const std::vector<QN2::QnTickData>& ticks);

  void doMaintenance();
  void Invalidate(const char* symbol, QN2::PeriodType period);
  int GetCacheCount();
  void ClearCacheAll();

 protected:
  CacheManager();
  virtual ~CacheManager();

 private:
  CacheManager(const CacheManager&) = delete;
  CacheManager& operator=(const CacheManager&) = delete;

  static CacheManager* m_instance;
  CacheManagerImpl* m_pImpl;
};
