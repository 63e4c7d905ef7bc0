// Merging what a history request gathered into the client's series.
#include <algorithm>
#include <set>

#include "HistMerge.h"
#include "QNCacheManager.h"
#include "QNDataManager.h"

namespace QN2 {

using QuorvNet::QNDataManager::CDataManager;
using QuorvNet::QNDataManager::DataInfo;

namespace {

constexpr long kDay = 86400;
constexpr long kNextMinuteWindow = 2505600;  // 29 days

bool IsTickPeriod(PeriodType period) { return period == Tick || period == Second; }

}  // namespace

// Picks the queued trades that the history H does not contain yet; both lists must be in time
// order. If H ends in second 50 with prices 100 and 101, a queued trade of second 50 at 101 is
// dropped, while one of second 50 at 102 and any of second 51 are kept. An empty H keeps none.
std::vector<QnTickData> QueuedTicksToKeep(const std::vector<QnTickData>& H,
                                          const std::vector<QnTickDataEx>& queue) {
  std::vector<QnTickData> kept;
  if (H.empty()) return kept;
  const int32_t t = H.back().time;
  size_t i = 0;
  while (i < queue.size() && queue[i].tick.time < t) ++i;
  std::set<double> prices;
  if (i < queue.size() && queue[i].tick.time == t) {
    // Walks back from the end only through the last second of the history, the one second in which
    // both lists can hold the same trade.
    for (size_t j = H.size(); j-- > 0 && H[j].time == t;) prices.insert(H[j].price);
  }
  for (; i < queue.size(); ++i) {
    const QnTickData& trade = queue[i].tick;
    if (trade.time == t && prices.count(trade.price)) continue;
    kept.push_back(trade);
  }
  return kept;
}

// Counts the queued trades at the front that the minute bars M already include. Running totals
// decide where both sides have them: with a last total of 500, trades at 480 and 500 are counted
// and one at 510 stops the loop. Otherwise time decides: with a last bar at 36060 the limit is
// 36000, so a trade at 35999 is counted and one at 36000 is not.
size_t QueuedTradesInMinutes(const std::vector<QnCandleData>& M,
                             const std::vector<QnTickDataEx>& queue,
                             const std::vector<double>* totals) {
  if (M.empty()) return 0;
  const bool usable = totals && !totals->empty() && totals->back() != NO_VALUE;
  const long limit = static_cast<long>(M.back().time) - 60;
  size_t i = 0;
  for (; i < queue.size(); ++i) {
    if (usable && queue[i].total != NO_VALUE) {
      if (queue[i].total > totals->back()) break;
    } else if (queue[i].tick.time >= limit) {
      break;
    }
  }
  return i;
}

// Looked up afresh on each call, because the record or its binding may have gone while the query
// was running.
BoundSeries* QnTranHistState::Bound() const {
  if (!record || !agent->HoldsRecord(record)) return nullptr;
  return record->FindBound(series);
}

std::string QnTranHistState::SessionKind() {
  SymbolInfo info;
  agent->QueryData("SetOhlcSymbolInfo", q.code.c_str(), &info);
  return info.type;
}

void QnTranHistState::StoreReceived(PeriodType type, const std::vector<QnTickData>& ticks,
                                    const std::vector<QnCandleData>& candles) {
  const bool tickMode = IsTickPeriod(type);
  const size_t n = tickMode ? ticks.size() : candles.size();
  // Minutes are left out because they arrive in several windows; StoreMinutes stores them in one
  // piece at the end. Downloads of five records or fewer are not cached.
  if (type == Minute || q.cacheState == CACHE_UNUSED || n <= 5) return;
  const std::string kind = SessionKind();
  CacheManager* cache = CacheManager::GetInstance();
  if (!cache) return;
  const long first = tickMode ? ticks.front().time : candles.front().time;
  const long last = tickMode ? ticks.back().time : candles.back().time;
  // The span starts at the requested time and not at the first record, so the cache also remembers
  // that nothing came before that record.
  long from = q.start;
  long to = last;
  if (type == Day && (kind == "ZARABA" || kind == "ITAYOSE" || kind == "OPTION")) {
    // Bars still being formed at the end of the download are not cached.
    size_t k = n;
    while (k > 1 && (candles[k - 2].volume == NO_VALUE || candles[k - 2].openInterest == NO_OPEN_INTEREST)) --k;
    if (k != n) to = candles[k - 1].time;
  }
  // With an open start, 0 would claim coverage from the beginning of time, so the first record
  // received marks the start.
  if (from == 0) from = first;
  if (to == 0) to = last;
  if (tickMode) cache->StoreBars(q.code.c_str(), type, from, to, ticks);
  else cache->StoreBars(q.code.c_str(), type, from, to, candles);
}

// Needs accCandles to hold every window already, so it is called after the last merge. The span
// runs from the start first requested, not from that of the last window.
void QnTranHistState::StoreMinutes() {
  if (q.cacheState == CACHE_UNUSED || accCandles.size() <= 5) return;
  SessionKind();
  CacheManager* cache = CacheManager::GetInstance();
  if (!cache) return;
  long from = requestedStart;
  long to = accCandles.back().time;
  if (from == 0) from = accCandles.front().time;
  if (to == 0) to = accCandles.back().time;
  cache->StoreBars(q.code.c_str(), Minute, from, to, accCandles);
}

// Adds the user's own bars when the series code stands for a market symbol. The type is passed by
// reference: Week and Month become Day, and the caller goes on with Day.
void QnTranHistState::AddUserBars(PeriodType& type, std::vector<QnCandleData>& candles) {
  const std::string e = series->GetSymbolCode();
  std::string d = e, name;
  bool flag = false;
  agent->GetUserDataInfo(d, name, &flag);
  if (d == e) return;
  // A user-data series: its symbol information is the market symbol's.
  agent->QueryData("SetOhlcSymbolInfo", d.c_str(), &series->GetSymbolInfo());
  if (type == Week || type == Month) type = Day;
  std::vector<QnCandleData> user;
  if (type == Day || type == Minute) {
    CDataManager* store = CDataManager::Instance();
    DataInfo info;
    if (store->GetDataInfo(e.c_str(), type, info)) {
      long from = q.queryStart;
      const long to = q.queryEnd ? q.queryEnd : info.endtime;
      // Counts stored bars instead of finished ones: 100 bars at an interval of 5 need 500
      // records. Passed as a negative count, it asks the store for the last 500 up to `to`. A
      // count of 0 leaves a read by time range.
      const int c = q.count * q.interval;
      if (c != 0) from = 0;
      store->RetrieveBars(e.c_str(), type, from, to, -c, user);
    }
  }
  if (user.empty()) return;
  // The merged result lands in the second argument, so the swap is needed to hand it back through
  // candles.
  MergeByTime(candles, user);
  candles.swap(user);
}

// Takes in one answer to a history request. False means that a query for the next window has been
// started and more data will follow; true means that the request is finished.
bool QnTranHistState::Merge(std::vector<QnTickData>* ticksIn, std::vector<QnCandleData>* candlesIn,
                            PeriodType type, std::vector<double>* totals) {
  inFlight = false;
  if (type == NoPeriod && !ticksIn && !candlesIn) return true;
  if (type == NoPeriod) type = series->GetPeriodType();
  const bool tickMode = IsTickPeriod(type);
  std::vector<QnTickData> ticks = ticksIn ? *ticksIn : std::vector<QnTickData>();
  std::vector<QnCandleData> candles = candlesIn ? *candlesIn : std::vector<QnCandleData>();

  CacheManager* cache = CacheManager::GetInstance();
  std::vector<QnTickData> cachedTicks;
  std::vector<QnCandleData> cachedCandles;
  // The cache is read before StoreReceived adds the new download, so these are the records it held
  // beforehand.
  if (q.cacheState != CACHE_UNUSED && q.cacheState != CACHE_NONE && q.cacheReadEnd != 0 && cache) {
    if (tickMode) cache->RetrieveBars(q.code.c_str(), type, q.cacheReadStart, q.cacheReadEnd, 0, cachedTicks);
    else cache->RetrieveBars(q.code.c_str(), type, q.cacheReadStart, q.cacheReadEnd, 0, cachedCandles);
  }
  StoreReceived(type, ticks, candles);
  if (q.cacheState != CACHE_UNUSED) {
    MergeByTime(cachedTicks, ticks);
    MergeByTime(cachedCandles, candles);
  }
  AddUserBars(type, candles);
  series->SetMaxHistBar(q.count);

  long next = 0, windowEnd = 0;
  // Trades are asked for day by day, so the next window starts at the local midnight that ends the
  // day of q.start.
  if (tickMode) next = LocalMidnight(q.start + kDay);
  if (type == Minute) {
    // Minutes go on from the midnight after the window just received, at most 29 days at a time
    // unless the tail rule below applies.
    next = LocalMidnight(q.end + kDay);
    windowEnd = next + kNextMinuteWindow;
  }
  // More days are needed while the requested end lies beyond this window, or, with an open end,
  // while the server's time has passed the next midnight. What has arrived so far waits in
  // accTicks.
  if (tickMode && ((requestedEnd == 0 && serverTime > next) || requestedEnd > q.end)) {
    q.start = static_cast<int32_t>(next);
    q.end = static_cast<int32_t>(requestedEnd);
    MergeByTime(ticks, accTicks);
    StartQuery();
    return false;
  }
  // A q.end of 0 means that the last query already ran to the present, so an open request stops
  // there.
  if (type == Minute && ((requestedEnd == 0 && q.end != 0) || requestedEnd > q.end)) {
    if (requestedEnd == 0) q.end = static_cast<int32_t>(serverTime > windowEnd + kDay ? windowEnd : 0);
    else q.end = static_cast<int32_t>(requestedEnd > windowEnd + kDay ? windowEnd : requestedEnd);
    q.start = static_cast<int32_t>(next);
    MergeByTime(candles, accCandles);
    StartQuery();
    return false;
  }
  try {
    Finish(type, ticks, candles, totals);
  } catch (const std::exception& e) {
    // The request still counts as finished after a failure, since Finish may already have handed
    // over part of the data.
    AgentLog("\nMergeHistData %s Fail! %s\n", q.code.c_str(), e.what());
  }
  return true;
}

// Hands the gathered history to the series and then whatever queued trades it lacks. Without a
// binding there is no queue, and the series gets the history alone.
void QnTranHistState::Finish(PeriodType type, std::vector<QnTickData>& ticks,
                             std::vector<QnCandleData>& candles, std::vector<double>* totals) {
  const bool tickMode = IsTickPeriod(type);
  const PeriodType P = series->GetPeriodType();
  BoundSeries* B = Bound();
  if (!B) {
    if (tickMode) {
      MergeByTime(ticks, accTicks);
      series->AddHistTick(accTicks);
    } else if (type == Minute) {
      MergeByTime(candles, accCandles);
      StoreMinutes();
      series->AddHistCandle(accCandles, Minute, 1);
    } else {
      series->AddHistCandle(candles, type, 1);
    }
    return;
  }
  // The binding goes live whatever the series makes of the data.
  std::vector<QnTickDataEx> queue;
  queue.swap(B->queued);
  B->live = true;
  if (tickMode) {
    MergeByTime(ticks, accTicks);
    // The accumulated trades are compared with the queue, not just those of the last window, so
    // the overlap is judged at the true end of the history.
    const std::vector<QnTickData> kept = QueuedTicksToKeep(accTicks, queue);
    series->AddHistTick(accTicks);
    series->AddHistTick(kept);
  } else if (P == Minute) {
    MergeByTime(candles, accCandles);
    StoreMinutes();
    const size_t skipped = QueuedTradesInMinutes(accCandles, queue, totals);
    series->AddHistCandle(accCandles, type, 1);
    // The trades beyond those already in the bars are replayed as real-time ones, so they extend
    // the last bar or open new ones.
    for (size_t i = skipped; i < queue.size(); ++i) series->AddRealTick(queue[i].tick, 1);
  } else if (P >= Year && P <= Day) {
    // Queued trades are not replayed for these periods; they go away with the local queue.
    series->AddHistCandle(candles, type, 1);
  }
}

void QnTranHistState::GoLiveAfterFailure() {
  // A failed query leaves the binding live, so that trades stop queuing
  // for a history that will not come.
  if (BoundSeries* B = Bound()) {
    // Trades queued so far are discarded, as there is no history to join them to.
    B->queued.clear();
    B->live = true;
  }
}

}  // namespace QN2
