// History requests: the process-wide queue, the start of each query with
// its bar-cache check and download windows, and completion.
#include <algorithm>
#include <atomic>
#include <ctime>

#include "HistMerge.h"
#include "QNCacheManager.h"
#include "QnAppProfile.h"
#include "SpreadObj.h"

namespace QN2 {
namespace {

// The queue is shared by all agents and owns its requests. Only the one at the front is started;
// the others wait until it is removed.
std::vector<QnTranHist*> g_queue;
std::atomic<int> g_lastId{0};

// Requests removed while one of them is still running (its completion
// notice is being delivered, or its creation is under way) are deleted
// only when the outermost of those calls returns.
int g_busy = 0;
// Holds requests that have already left the queue, so Find no longer sees them, but whose methods
// may still be on the call stack.
std::vector<QnTranHist*> g_graveyard;

struct BusyScope {
  BusyScope() { ++g_busy; }
  ~BusyScope() {
    // Only the outermost scope deletes. The list is swapped out first, so that the vector being
    // walked cannot change under the loop.
    if (--g_busy > 0) return;
    std::vector<QnTranHist*> dead;
    dead.swap(g_graveyard);
    for (QnTranHist* r : dead) delete r;
  }
};

// For example, OnHistData raises g_busy to 1 and notifies a port, which calls RemoveQuery. The
// request lands in the graveyard and is deleted when OnHistData returns, not while it is still
// running.
void Dispose(QnTranHist* request) {
  if (g_busy > 0) g_graveyard.push_back(request);
  else delete request;
}

constexpr long kDay = 86400;
constexpr long kMinuteWindow = 2591999;  // 30 days less one second

}  // namespace

// ---- cache check -----------------------------------------------------------

CacheCheckResult CheckCache(const HistQueryRecord& q, long S, long E) {
  // Splits the window S to E into a part read from the cache and a part to download; E of 0 means
  // an open end. The early returns below leave the whole window to be downloaded, as when the
  // request asks for a number of bars and not a time range.
  CacheCheckResult r;
  r.downloadStart = S;
  r.downloadEnd = E;
  const bool tickMode = q.period == Tick || q.period == Second;
  if (tickMode) r.readStart = S;
  if (QnAppProfile::GetProfileString("hvfeed", "cache", "") == "off") return r;
  if (q.count != 0) return r;
  CacheManager* cache = CacheManager::GetInstance();
  if (!cache) return r;
  CacheInfo info;
  info.starttime = S;
  // Seconds are looked up in the tick cache. The wanted start goes in with info, and the range the
  // cache holds is read back from the same object.
  cache->GetCacheInfo(q.code.c_str(), q.period == Second ? Tick : q.period, info);
  const long st = info.starttime, et = info.endtime;
  auto set = [&](CacheState state, long readStart, long readEnd) {
    r.state = state;
    r.readStart = readStart;
    r.readEnd = readEnd;
    return r;
  };
  r.state = CACHE_NONE;
  if (tickMode) {
    if (info.cachetime == 0) return r;
    // With a fixed end, a cache whose cachetime falls on a later day than its starttime is taken
    // to hold the whole window. Otherwise it is used from S up to its end, and the rest is
    // downloaded.
    if (E != 0 && LocalDateNumber(st) < LocalDateNumber(info.cachetime)) return set(CACHE_ALL, S, E);
    if (st > S) return r;
    r.downloadStart = et;
    return set(CACHE_BEGIN, S, et);
  }
  // Take a cache of 100 to 200. A window of 120 to 180 is read whole (CACHE_ALL); 50 to 150 reads
  // 100 to 150 and downloads 50 to 100 (CACHE_END); 150 with an open end reads 150 to 200 and
  // downloads from 200 on (CACHE_BEGIN). A window that misses the cache, or exceeds it on both
  // sides such as 50 to 300, is downloaded whole.
  if (E != 0 && st <= S && E <= et) return set(CACHE_ALL, S, E);
  if (et < S || (E != 0 && E < st)) return r;
  if (E != 0 && S < st && E <= et) {
    r.downloadEnd = st;
    return set(CACHE_END, st, E);
  }
  if (st <= S && (E == 0 || et < E)) {
    r.downloadStart = et;
    return set(CACHE_BEGIN, S, et);
  }
  return r;
}

// ---- request ---------------------------------------------------------------

QnTranHist::QnTranHist(OHLCData* series, QnSymbolType type, QnPort* port, QnAgent* agent,
                       SnapshotObj* record, long start, long end, int count)
    : state_(new QnTranHistState) {
  // Keeps the request alive to the end of the constructor, even if the query started below leads
  // to its removal.
  BusyScope busy;
  QnTranHistState& s = *state_;
  s.self = this;
  s.series = series;
  s.type = type;
  s.port = port;
  s.agent = agent;
  s.record = record;
  s.id = ++g_lastId;

  std::string code = series->GetSymbolCode();
  if (type == 2 || type == 3) {
    std::string name;
    bool flag = false;
    agent->GetUserDataInfo(code, name, &flag);
    series->SetSymbolName(name);
  } else if (type != 5) {
    code = agent->ResolveCode(code);
  }
  HistQueryRecord& q = s.q;
  q.id = s.id;
  q.code = code;
  q.period = series->GetPeriodType();
  q.interval = series->GetInterval();
  // The start moves back to local midnight, so a request covers its first day whole. A negative
  // start becomes 0.
  const long midnight = start < 0 ? -1 : LocalMidnight(start);
  q.start = static_cast<int32_t>(midnight < 0 ? 0 : midnight);
  q.end = static_cast<int32_t>(end);
  q.count = count;
  q.created = static_cast<int32_t>(std::time(nullptr));
  s.serverTime = agent->GetServerTime();
  // StartQuery narrows q.start and q.end to what must be downloaded, so the window asked for is
  // kept apart.
  s.requestedStart = q.start;
  s.requestedEnd = q.end;
  series->SetDataAttributeFlag(agent->GetDataAttributeFlag(code.c_str()));
  series->UpdateMarketTime(s.serverTime);

  g_queue.push_back(this);
  // The request starts at once only if the queue was empty. Otherwise RemoveMatching starts it
  // when it reaches the front.
  if (g_queue.size() == 1) s.StartQuery();

  agent->QueryData("SetOhlcSymbolInfo", series->GetSymbolCode().c_str(), &series->GetSymbolInfo());
  series->SetGMTDifference(type == 4 ? 100 : agent->GetServerGmt());
  series->UpdateMarketTime(s.serverTime);
  series->SetIsSettledPrice(false);
  series->SetLastTime(0);
}

QnTranHist::~QnTranHist() { delete state_; }

// Runs for the request at the front of the queue. When nothing is to be downloaded it posts a
// message and does not finish the request directly, so the caller, perhaps still the constructor,
// returns first.
void QnTranHistState::StartQuery() {
  if (type == 4) {
    // The spread's own series object builds its history; the request
    // only hands the work over. Without a binding there is none to take
    // it, and the request finishes empty.
    if (record && agent->HoldsRecord(record) && record->spread) {
      record->spread->AddQuery(series, q.start, q.end, q.count, port);
      agent->PostToWindow(3, series->UniqueId());
    } else {
      agent->PostToWindow(0, id);
    }
    return;
  }
  bool send = true;
  q.queryStart = q.start;
  q.queryEnd = q.end;
  CacheCheckResult check;
  if (q.period >= Year && q.period <= Day) {
    check = CheckCache(q, q.start, q.end);
    if ((type == 2 || type == 3) && (q.period == Week || q.period == Month)) q.period = Day;
  } else if (q.period == Minute) {
    // A minute query covers at most 30 days. With an open end and a server time 45 days after the
    // start, the end becomes start + 2591999; at 10 days it stays 0, meaning open. The limit is
    // applied to requestedEnd because q.end is overwritten here.
    const long limit = q.start + kMinuteWindow;
    if (requestedEnd == 0) q.end = static_cast<int32_t>(serverTime > limit ? limit : 0);
    else q.end = static_cast<int32_t>(std::min<long>(requestedEnd, limit));
    check = CheckCache(q, q.start, q.end);
  } else if (q.period == Tick || q.period == Second) {
    // A tick window longer than a day is cut to one day, written as an end equal to the start. The
    // day added to readEnd below makes the cache read run from the start to start + 86400.
    if ((requestedEnd == 0 && serverTime > q.start + kDay) || requestedEnd > q.start + kDay) {
      q.end = q.start;
    }
    check = CheckCache(q, q.start, q.end);
    check.readEnd += kDay;
  }
  q.cacheState = check.state;
  q.cacheReadStart = static_cast<int32_t>(check.readStart);
  q.cacheReadEnd = static_cast<int32_t>(check.readEnd);
  if (type == 3 || check.state == CACHE_ALL) send = false;
  // Only the gap left by the cache is requested from the feed. The full window remains in
  // queryStart and queryEnd.
  if (check.state == CACHE_END || check.state == CACHE_BEGIN) {
    q.start = static_cast<int32_t>(check.downloadStart);
    q.end = static_cast<int32_t>(check.downloadEnd);
  }
  if (q.code.empty()) send = false;
  QnDvi::QnDataFeed* feed = agent->GetFeed();
  if (send && feed) {
    // The flag is set before the call, so that an answer arriving within it can clear the flag for
    // good.
    inFlight = true;
    feed->QueryHistory(&q, type == 2);
    return;
  }
  agent->PostToWindow(0, id);
}

// The feed callbacks below all end here. A failure is recognised by NoPeriod with neither ticks
// nor candles. Merge returns false while the request is not finished, and the port then gets no
// notice yet.
void QnTranHist::OnHistData(std::vector<QnTickData>* ticks, std::vector<QnCandleData>* candles,
                            PeriodType type, std::vector<double>* totals) {
  BusyScope busy;
  QnTranHistState& s = *state_;
  const bool failed = type == NoPeriod && !ticks && !candles;
  bool done = true;
  if (s.type == 4) {
    s.inFlight = false;
  } else if (failed) {
    s.inFlight = false;
    s.GoLiveAfterFailure();
  } else {
    done = s.Merge(ticks, candles, type, totals);
  }
  s.series->SetGMTDifference(s.agent->GetServerGmt());
  s.series->UpdateMarketTime(s.serverTime);
  if (!done) return;
  // The notice may remove this request (a spread's series reacts at
  // once), so nothing below reads the request's state.
  QnPort* port = s.port;
  OHLCData* series = s.series;
  QnAgent* agent = s.agent;
  // The id is read before the notice, so that afterwards neither the request nor the series has to
  // be touched.
  const int uniqueId = series->UniqueId();
  port->Notify(QNM_HISTORY_DONE, series);
  agent->OnWindowMessage(3, uniqueId);
}

void QnTranHist::OnDayData(std::vector<QnCandleData>& candles) { OnHistData(nullptr, &candles, Day, nullptr); }
void QnTranHist::OnWeekData(std::vector<QnCandleData>& candles) { OnHistData(nullptr, &candles, Week, nullptr); }
void QnTranHist::OnMonthData(std::vector<QnCandleData>& candles) { OnHistData(nullptr, &candles, Month, nullptr); }
void QnTranHist::OnMinData(std::vector<QnCandleData>& candles, std::vector<double>& totals) {
  OnHistData(nullptr, &candles, Minute, &totals);
}
void QnTranHist::OnTickData(std::vector<QnTickData>& ticks, std::vector<double>& totals) {
  OnHistData(&ticks, nullptr, Tick, &totals);
}
void QnTranHist::OnQryFailed() { OnHistData(nullptr, nullptr, NoPeriod, nullptr); }

// ---- queue -----------------------------------------------------------------

QnTranHist* QnTranHist::Find(int id) {
  for (QnTranHist* r : g_queue) {
    if (r->state_->id == id) return r;
  }
  return nullptr;
}

QnTranHist* QnTranHist::Find(OHLCData* series) {
  if (!series) return nullptr;
  for (QnTranHist* r : g_queue) {
    if (r->state_->series->UniqueId() == series->UniqueId()) return r;
  }
  return nullptr;
}

// Removes each matching request and starts the new front once, after the last match is gone, so no
// request is started only to be removed. With A1, A2, B queued and A removed, A1 is stopped, both
// go and B starts. If the front does not match, the running query is left alone.
template <typename Match>
void QnTranHist::RemoveMatching(Match match) {
  bool headRemoved = false;
  for (;;) {
    auto it = std::find_if(g_queue.begin(), g_queue.end(), match);
    if (it == g_queue.end()) break;
    QnTranHist* request = *it;
    if (it == g_queue.begin()) {
      request->StopIfInFlight();
      headRemoved = true;
    }
    g_queue.erase(it);
    Dispose(request);
  }
  if (headRemoved && !g_queue.empty()) g_queue.front()->state_->StartQuery();
}

void QnTranHist::RemoveQuery(int uniqueId) {
  RemoveMatching([&](QnTranHist* r) { return r->state_->series->UniqueId() == uniqueId; });
}

void QnTranHist::RemoveQuery(QnPort* port) {
  RemoveMatching([&](QnTranHist* r) { return r->state_->port == port; });
}

// The queue is shared, so this may start a request of another agent.
void QnTranHistState::RemoveAgentQueries(QnAgent* agent) {
  QnTranHist::RemoveMatching([&](QnTranHist* r) { return r->state_->agent == agent; });
}

// The queue is emptied before anything is disposed of, and no successor is started, unlike in
// RemoveMatching.
void QnTranHist::RemoveAllQuery() {
  std::vector<QnTranHist*> all;
  all.swap(g_queue);
  if (!all.empty()) all.front()->StopIfInFlight();
  for (QnTranHist* r : all) Dispose(r);
}

void QnTranHist::StopIfInFlight() {
  if (!state_->inFlight) return;
  // Cleared before StopQuery, so a call coming back from the feed cannot stop the query a second
  // time.
  state_->inFlight = false;
  if (QnDvi::QnDataFeed* feed = state_->agent->GetFeed()) feed->StopQuery();
}

// ---- accessors -------------------------------------------------------------

int QnTranHist::GetId() const { return state_->id; }
bool QnTranHist::IsBound() const { return state_->record != nullptr; }
bool QnTranHist::ShouldWaitForReal() const {
  return IsBound() && state_->series->GetMarketTime() == InSession;
}
CacheState QnTranHist::GetCacheState() const { return state_->q.cacheState; }
QnDvi::QnDataFeed* QnTranHist::GetDataFeed() const { return state_->agent->GetFeed(); }
const HistQueryRecord& QnTranHist::GetQueryRecord() const { return state_->q; }

void QnTranHist::SetDecimal(int decimals) {
  SymbolInfo info = state_->series->GetSymbolInfo();
  info.decimals = decimals;
  state_->series->SetSymbolInfo(info);
}

// The time also decides in StartQuery whether an open-ended minute or tick window must be cut.
void QnTranHist::SetServerTime(long time) { state_->serverTime = time; }

void QnTranHist::SetCalendar(std::vector<std::string>) {
  SymbolInfo info = state_->series->GetSymbolInfo();
  state_->series->SetSymbolInfo(info);
}

void QnTranHist::SetIsSettledPriceToOHLC(bool settled) { state_->series->SetIsSettledPrice(settled); }
void QnTranHist::SetSettledPriceToOHLC(double price) { state_->series->SetSettledPriceToOHLC(price); }

}  // namespace QN2
