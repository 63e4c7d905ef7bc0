#pragma once
// The state of a history request and the merge of its sources: bar cache,
// download, user bar data and the trades queued while it loaded.
#include <vector>

#include "AgentInternal.h"

namespace QN2 {

struct CacheCheckResult {
  CacheState state = CACHE_UNUSED;
  long downloadStart = 0;
  long downloadEnd = 0;
  long readStart = 0;
  long readEnd = 0;
};

// The cache check of a query over (S, E).
CacheCheckResult CheckCache(const HistQueryRecord& q, long S, long E);

// Source records merged into target by time; the target wins wherever
// both have data.
template <typename Record>
void MergeByTime(const std::vector<Record>& source, std::vector<Record>& target) {
  if (source.empty()) return;
  if (target.empty()) {
    target = source;
    return;
  }
  std::vector<Record> before;
  if (target.front().time >= source.front().time) {
    for (const Record& r : source) {
      if (r.time < target.front().time) before.push_back(r);
    }
  }
  const auto lastTime = target.back().time;
  if (lastTime < source.back().time) {
    for (const Record& r : source) {
      if (r.time > lastTime) target.push_back(r);
    }
  }
  target.insert(target.begin(), before.begin(), before.end());
}

// Queued trades that history ticks H already hold are left out.
std::vector<QnTickData> QueuedTicksToKeep(const std::vector<QnTickData>& H,
                                          const std::vector<QnTickDataEx>& queue);
// The number of leading queued trades that minute history M already holds.
size_t QueuedTradesInMinutes(const std::vector<QnCandleData>& M,
                             const std::vector<QnTickDataEx>& queue,
                             const std::vector<double>* totals);

struct QnTranHistState {
  QnTranHist* self = nullptr;
  OHLCData* series = nullptr;
  QnSymbolType type = 0;
  QnPort* port = nullptr;
  QnAgent* agent = nullptr;
  SnapshotObj* record = nullptr;
  int id = 0;
  long serverTime = 0;
  long requestedStart = 0;
  long requestedEnd = 0;
  HistQueryRecord q;
  bool inFlight = false;
  std::vector<QnTickData> accTicks;
  std::vector<QnCandleData> accCandles;

  void StartQuery();
  bool Merge(std::vector<QnTickData>* ticks, std::vector<QnCandleData>* candles, PeriodType type,
             std::vector<double>* totals);
  void GoLiveAfterFailure();
  // Removes the queued requests of one agent (the agent is going away).
  static void RemoveAgentQueries(QnAgent* agent);

 private:
  BoundSeries* Bound() const;
  std::string SessionKind();
  void StoreReceived(PeriodType type, const std::vector<QnTickData>& ticks,
                     const std::vector<QnCandleData>& candles);
  void StoreMinutes();
  void AddUserBars(PeriodType& type, std::vector<QnCandleData>& candles);
  void Finish(PeriodType type, std::vector<QnTickData>& ticks, std::vector<QnCandleData>& candles,
              std::vector<double>* totals);
};

}  // namespace QN2
