#pragma once
// One history request: fills a client's series from the bar cache, the
// feed's download, the user's bar data and the trades queued meanwhile,
// then sends notice 4 to its port and removes itself. Requests run one at
// a time in one process-wide queue; minute requests download 30-day
// windows, tick requests one day at a time.
//
// The feed finds a request by id (QnDataFeed::FindTranHist) and answers
// with exactly one of OnDayData ... OnTickData, or OnQryFailed.
#include <string>
#include <vector>

#include "QnAgentTypes.h"

namespace QN2 {

// The query as the feed reads it.
struct HistQueryRecord {
  int32_t id = 0;
  std::string code;
  PeriodType period = NoPeriod;
  int32_t interval = 1;
  int32_t start = 0;
  int32_t end = 0;  // 0: up to the present
  int32_t queryStart = 0;
  int32_t queryEnd = 0;
  int32_t count = 0;  // bars wanted, 0: no limit
  int32_t created = 0;
  CacheState cacheState = CACHE_UNUSED;
  int32_t cacheReadStart = 0;
  int32_t cacheReadEnd = 0;
};

static_assert(sizeof(PeriodType) == 4 && sizeof(CacheState) == 4, "query record fields are 32-bit");

struct QnTranHistState;

class QnTranHist {
 public:
  // Files the request in the queue; it starts when it is the only one.
  QnTranHist(OHLCData* series, QnSymbolType type, QnPort* port, QnAgent* agent,
             SnapshotObj* record, long start, long end, int count);
  ~QnTranHist();
  QnTranHist(const QnTranHist&) = delete;
  QnTranHist& operator=(const QnTranHist&) = delete;

  static QnTranHist* Find(int id);
  static QnTranHist* Find(OHLCData* series);
  static void RemoveQuery(int uniqueId);
  static void RemoveQuery(QnPort* port);
  static void RemoveAllQuery();

  int GetId() const;
  bool IsBound() const;
  bool ShouldWaitForReal() const;
  CacheState GetCacheState() const;
  QnDvi::QnDataFeed* GetDataFeed() const;
  const HistQueryRecord& GetQueryRecord() const;

  void SetDecimal(int decimals);
  void SetServerTime(long time);
  void SetCalendar(std::vector<std::string> dates);
  void SetIsSettledPriceToOHLC(bool settled);
  void SetSettledPriceToOHLC(double price);

  void OnDayData(std::vector<QnCandleData>& candles);
  void OnWeekData(std::vector<QnCandleData>& candles);
  void OnMonthData(std::vector<QnCandleData>& candles);
  void OnMinData(std::vector<QnCandleData>& candles, std::vector<double>& totals);
  void OnTickData(std::vector<QnTickData>& ticks, std::vector<double>& totals);
  void OnQryFailed();
  void OnHistData(std::vector<QnTickData>* ticks, std::vector<QnCandleData>* candles,
                  PeriodType type, std::vector<double>* totals);

 private:
  friend struct QnTranHistState;
  void StopIfInFlight();
  template <typename Match>
  static void RemoveMatching(Match match);

  QnTranHistState* state_;
};

}  // namespace QN2
