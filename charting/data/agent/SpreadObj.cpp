#include "SpreadObj.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "QNExprCalculator.h"

namespace QN2 {

SpreadObj::SpreadObj(QnAgent* agent, SnapshotObj* record, int handle)
    : QnPort(0), record_(record), handle_(handle), calc_(new CQNExprCalculator) {
  componentCount_ = Verify();
  // Attached to the agent that holds the spread symbol, so that its
  // components are subscribed there.
  QnAgent::AttachPort(this, agent);
}

SpreadObj::~SpreadObj() {
  if (record_ && record_->spread == this) record_->spread = nullptr;
  Release();
  delete calc_;
  calc_ = nullptr;
}

int SpreadObj::Verify() {
  try {
    return calc_->VerifyExpr(record_->code);
  } catch (const QNCalcException& e) {
    return e.code();
  }
}

double SpreadObj::Calculate(const std::vector<double>& prices) {
  try {
    return calc_->CalculateExpr(prices);
  } catch (const QNCalcException&) {
    return SF_NUM_NONE;
  }
}

bool SpreadObj::AllPricesKnown() const {
  return std::none_of(prices_.begin(), prices_.end(), [](double p) { return p == SF_NUM_NONE; });
}

void SpreadObj::Recompute(long time) {
  int decimals = -1;
  for (int h : handles_) decimals = std::max(decimals, GetSFInt(h, 5));
  if (decimals == -1) decimals = 2;
  record_->ints[5] = decimals;
  record_->nums[3] = Calculate(prices_);
  record_->ints[0] = static_cast<int>(time);
}

bool SpreadObj::ComponentPrice(int handle) {
  bool found = false;
  for (size_t i = 0; i < handles_.size(); ++i) {
    if (handles_[i] != handle) continue;
    prices_[i] = GetSFNum(handle, 3);
    found = true;
  }
  if (!found || !AllPricesKnown()) return false;
  Recompute(GetSFInt(handle, 0));
  return true;
}

bool SpreadObj::Start() {
  const int n = Verify();
  if (n < 1) return false;
  const auto& codes = calc_->GetSymbolList();
  handles_.assign(n, -1);
  prices_.assign(n, SF_NUM_NONE);
  for (int i = 0; i < n; ++i) {
    const int h = AddInterest(codes[i].c_str());
    if (h == -1) return false;
    handles_[i] = h;
    prices_[i] = GetSFNum(h, 3);
  }
  if (AllPricesKnown()) {
    const long t = handles_.empty() ? 0 : GetSFInt(handles_[0], 0);
    Recompute(t);
    record_->real.OnSnapshot(t);
  }
  return true;
}

void SpreadObj::OnComponentTrade(int handle) {
  if (!ComponentPrice(handle)) return;
  const long t = GetSFInt(handle, 0);
  record_->real.OnTrade(t);
  QnTickData tick;
  tick.time = static_cast<int32_t>(t);
  tick.price = record_->nums[3];
  tick.volume = NO_VALUE;
  for (size_t i = 0; i < record_->bound.size(); ++i) {
    BoundSeries* b = record_->bound[i];
    if (!b->live) continue;
    b->series->AddRealTick(tick, 1);
    b->port->Notify(QNM_SERIES_UPDATED, b->series);
  }
}

void SpreadObj::Notify(QnNotify_MSG code, void* data) {
  switch (code) {
    case QNM_TRADE:
      OnComponentTrade(static_cast<int>(reinterpret_cast<intptr_t>(data)));
      return;
    case QNM_SNAPSHOT: {
      const int h = static_cast<int>(reinterpret_cast<intptr_t>(data));
      const long t = GetSFInt(h, 0);
      if (h == handle_) {
        if (!handles_.empty() && AllPricesKnown()) Recompute(t);
        record_->real.OnSnapshot(t);
      } else if (ComponentPrice(h)) {
        record_->real.OnSnapshot(t);
      }
      return;
    }
    case QNM_HISTORY_DONE:
      ComponentHistory(static_cast<OHLCData*>(data));
      return;
    default:
      return;
  }
}

// ---- history -------------------------------------------------------------

void SpreadObj::AddQuery(OHLCData* target, long start, long end, int count, QnPort* port) {
  pending_.push_back(Query{target, start, end, count, port});
  if (!activeTarget_ || !activePort_) NextQuery();
}

void SpreadObj::NextQuery() {
  // A tick query is answered at once; the queries behind it go on here.
  while (!pending_.empty() && !(activeTarget_ && activePort_)) {
    const Query query = pending_.front();
    pending_.pop_front();
    if (StartQuery(query)) return;
  }
}

// True when the query waits for its components' histories.
bool SpreadObj::StartQuery(const Query& query) {
  const int n = Verify();
  if (n < 1) return false;
  activeTarget_ = query.target;
  activePort_ = query.port;
  series_.assign(n, nullptr);
  done_.assign(n, false);
  const auto codes = calc_->GetSymbolList();
  const PeriodType period = query.target->GetPeriodType();
  int decimals = 0;
  int minMove = 1;
  for (int i = 0; i < n; ++i) {
    auto* component = new OHLCData;
    component->SetPeriodProperty(period, query.target->GetInterval());
    component->SetSymbolCode(codes[i]);
    QueryData("SetOhlcSymbolInfo", codes[i].c_str(), &component->GetSymbolInfo());
    decimals = std::max(decimals, component->GetSymbolInfo().decimals);
    minMove = std::min(minMove, component->GetSymbolInfo().minMove);
    series_[i] = component;
  }
  SymbolInfo& info = query.target->GetSymbolInfo();
  info.decimals = decimals;
  info.priceScale = std::pow(10.0, decimals);
  info.minMove = minMove;
  info.bigPointValue = 1.0;
  if (period == Tick) {
    // No spread ticks are built from history.
    OHLCData* target = activeTarget_;
    QnPort* port = activePort_;
    Release();
    port->Notify(QNM_HISTORY_DONE, target);
    return false;
  }
  // Requested after the loop: a component request may finish (and come
  // back here) only once every component series exists.
  for (int i = 0; i < n && activeTarget_; ++i) {
    QueryHistoryData(series_[i], query.start, query.end, query.count, true);
  }
  return true;
}

void SpreadObj::ComponentHistory(OHLCData* series) {
  auto it = std::find(series_.begin(), series_.end(), series);
  if (it == series_.end()) return;
  done_[it - series_.begin()] = true;
  if (std::find(done_.begin(), done_.end(), false) != done_.end()) return;
  BuildBars();
  if (BoundSeries* b = record_->FindBound(activeTarget_)) b->live = true;
  OHLCData* target = activeTarget_;
  QnPort* port = activePort_;
  Release();
  port->Notify(QNM_HISTORY_DONE, target);
  NextQuery();
}

void SpreadObj::BuildBars() {
  std::set<int32_t> times;
  for (OHLCData* s : series_) {
    const auto& tv = s->TimeVec();
    times.insert(tv.begin(), tv.begin() + std::min<size_t>(tv.size(), s->GetALength()));
  }
  std::vector<int> cursor(series_.size(), -1);
  std::vector<double> closes(series_.size());
  std::vector<QnCandleData> bars;
  for (int32_t t : times) {
    bool complete = true;
    for (size_t i = 0; i < series_.size(); ++i) {
      const int length = series_[i]->GetALength();
      while (cursor[i] + 1 < length && series_[i]->GetTime(cursor[i] + 1) <= t) ++cursor[i];
      if (cursor[i] < 0) complete = false;
      else closes[i] = series_[i]->GetPrice(CLOSE, cursor[i]);
    }
    if (!complete) continue;
    const double value = Calculate(closes);
    QnCandleData bar;
    bar.time = t;
    bar.open = bar.high = bar.low = bar.close = value;
    bar.volume = NO_VALUE;
    bar.openInterest = NO_OPEN_INTEREST;
    bars.push_back(bar);
  }
  activeTarget_->AddHistCandle(bars, activeTarget_->GetPeriodType(), activeTarget_->GetInterval());
}

void SpreadObj::Release() {
  std::vector<OHLCData*> series;
  series.swap(series_);
  done_.clear();
  activeTarget_ = nullptr;
  activePort_ = nullptr;
  for (OHLCData* s : series) {
    if (GetAgent()) UnbindOHLCData(s, -1, false);
    delete s;
  }
}

void SpreadObj::RemoveQuery(QnPort* port) {
  if (activeTarget_ && activePort_ == port) {
    QnTranHist::RemoveQuery(static_cast<QnPort*>(this));
    Release();
  }
  std::erase_if(pending_, [&](const Query& q) { return q.port == port; });
  if (!activeTarget_ || !activePort_) NextQuery();
}

void SpreadObj::Stop() {
  if (Verify() < 1) return;
  for (const std::string& code : calc_->GetSymbolList()) {
    const int h = GetSymbolKey(NormaliseCode(code.c_str()).c_str());
    if (h < 0) break;
    DecInterest(h);
  }
}

}  // namespace QN2
