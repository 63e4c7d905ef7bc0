// The signal run environment: building, run state, the per-bar call, the
// placing of orders, per-bar results and the trade-log views.
#include <algorithm>
#include <atomic>
#include <new>

#include "CompiledModule.h"
#include "OHLCData.h"
#include "OrderTexts.h"
#include "Q2_SigEnv.h"
#include "QN2DebugLog.h"
#include "QN2Error.h"
#include "TradeProp.h"

namespace QN2 {

Q2_SigEnv::Q2_SigEnv(Strategy& strategy, TradeProp& props) : Q2_SigEnv(MakeStrategyHost(strategy), props) {}

Q2_SigEnv::Q2_SigEnv(std::unique_ptr<StrategyHost> host, TradeProp& props)
    : Q2_IndEnv(host->TextIndicator()),
      host_(std::move(host)),
      results_(LookUpResults(*host_)),
      props_(props),
      position_(props, serial_),
      stops_(&position_) {
  signalEnv_ = true;
}

Q2_SigEnv::~Q2_SigEnv() = default;

Q2_SigEnv::ResultVectors Q2_SigEnv::LookUpResults(StrategyHost& host) {
  return {&host.AvgEntryPrice(),    &host.ClosedEquity(),   &host.OpenEquity(),
          &host.CurrentContracts(), &host.MarketPosition(), &host.DetailedEquities(),
          ResultSpans() ? host.HeldSpans() : nullptr};
}

namespace {

std::atomic<bool> resultSpans{true};

}  // namespace

void Q2_SigEnv::SetResultSpans(bool on) { resultSpans.store(on, std::memory_order_relaxed); }

bool Q2_SigEnv::ResultSpans() { return resultSpans.load(std::memory_order_relaxed); }

OHLCData& Q2_SigEnv::Data0() const {
  OHLCData* data = GetData(0);
  if (!data) throw QN2Error("Not Existing Data");
  return *data;
}

void Q2_SigEnv::BuildSignals(bool load) {
  sources_.clear();
  modules_.clear();
  moduleTitles_.clear();
  namedModule_ = kNoModule;
  if (!load) return;
  for (const SignalSource& s : host_->Signals()) {
    if (s.off || !s.verified) continue;
    int before = GetModuleCount();
    AddModule(s.title, s.cls, s.parameter);
    if (GetModuleCount() > before) moduleTitles_.push_back(s.title);
  }
}

void Q2_SigEnv::setup_params(const std::vector<std::string>& texts, const std::vector<ParamPairs>& values) {
  std::size_t p = 0;
  for (const SignalSource& s : host_->Signals()) {
    if (s.off) continue;
    if (p >= texts.size()) break;
    std::string text = texts[p];
    if (p < values.size()) PutParamValues(text, values[p], "Q2_SigEnv::setup_params");
    sources_.push_back(text);
    modules_.emplace_back(CompileModule(s.title, s.cls, text));
    moduleTitles_.push_back(s.title);
    namedModule_ = kNoModule;
    ++p;
  }
  spareModules_.clear();
}

void Q2_SigEnv::ResetRunState() {
  OHLCData& data = Data0();
  held_.from = -1;  // the vectors start again from nothing
  // So do the spans: nothing written before a reset outlives it.
  if (results_.spans) results_.spans->Clear();
  symbol_ = data.GetSymbolInfo();
  double tick = symbol_.minMove != 0 ? symbol_.minMove : 1.0;
  for (int i = 0; i < symbol_.decimals; ++i) tick /= 10;
  tickSize_ = tick;
  liveUpdate_ = false;
  ClearTrades();
  pending_.clear();
  stops_.Clear();
  orderNameCounts_.clear();
  serial_ = 0;
  pathStage_ = 0;
  position_.Clear(UsablePointValue(symbol_.bigPointValue));
  pathEndBar_ = -1;
  std::size_t bars = static_cast<std::size_t>(std::max(0, data.GetLength()));
  // The warm-up bars reset the run on every bar without writing results:
  // vectors still zero from the last reset need no second fill.
  if (resultsZero_ && results_.avgEntryPrice->size() == bars && results_.detailed->size() == bars) return;
  resultsZero_ = true;
  results_.detailed->Assign(bars);
  writtenFrom_ = writtenTo_ = 0;
  if (!lazyResults_) {
    leftFrom_ = leftTo_ = 0;
    results_.avgEntryPrice->assign(bars, 0.0);
    results_.closedEquity->assign(bars, 0.0);
    results_.openEquity->assign(bars, 0.0);
    results_.currentContracts->assign(bars, 0);
    results_.marketPosition->assign(bars, 0);
    return;
  }
  // Any bar kept may hold an earlier value: the loop's end clears those it
  // does not write. Bars added are zero.
  const ResultVectors& r = results_;
  leftFrom_ = 0;
  leftTo_ = std::min(bars, std::max({r.avgEntryPrice->size(), r.closedEquity->size(), r.openEquity->size(),
                                     r.currentContracts->size(), r.marketPosition->size()}));
  r.avgEntryPrice->resize(bars);
  r.closedEquity->resize(bars);
  r.openEquity->resize(bars);
  r.currentContracts->resize(bars);
  r.marketPosition->resize(bars);
}

namespace {

template <typename T>
void ClearBars(std::vector<T>& values, std::size_t from, std::size_t to) {
  to = std::min(to, values.size());
  if (from < to) std::fill(values.data() + from, values.data() + to, T{});
}

}  // namespace

void Q2_SigEnv::ClearResults(std::size_t from, std::size_t to) noexcept {
  ClearBars(*results_.avgEntryPrice, from, to);
  ClearBars(*results_.closedEquity, from, to);
  ClearBars(*results_.openEquity, from, to);
  ClearBars(*results_.currentContracts, from, to);
  ClearBars(*results_.marketPosition, from, to);
}

inline void Q2_SigEnv::NoteResultsWritten(std::size_t from, std::size_t to) noexcept {
  // Right after the written bars (or at the first bar when none is): the
  // stretch grows, no gap to clear.
  if (from == writtenTo_ && from < to) {
    if (lazyResults_) writtenTo_ = to;
    return;
  }
  NoteResultsWrittenApart(from, to);
}

void Q2_SigEnv::NoteResultsWrittenApart(std::size_t from, std::size_t to) noexcept {
  if (!lazyResults_ || from >= to) return;
  if (writtenFrom_ == writtenTo_) {
    writtenFrom_ = from;
    writtenTo_ = to;
    return;
  }
  // The written bars stay one stretch: a gap between them is cleared now.
  const std::size_t left = std::max(leftFrom_, writtenTo_), right = std::min(leftTo_, writtenFrom_);
  if (from > writtenTo_) ClearResults(left, std::min(from, leftTo_));
  if (to < writtenFrom_) ClearResults(std::max(to, leftFrom_), right);
  writtenFrom_ = std::min(writtenFrom_, from);
  writtenTo_ = std::max(writtenTo_, to);
}

void Q2_SigEnv::ClearResultsLeftOver() noexcept {
  if (writtenFrom_ == writtenTo_) {
    ClearResults(leftFrom_, leftTo_);
  } else {
    ClearResults(leftFrom_, std::min(leftTo_, writtenFrom_));
    ClearResults(std::max(leftFrom_, writtenTo_), leftTo_);
  }
  lazyResults_ = false;
  leftFrom_ = leftTo_ = writtenFrom_ = writtenTo_ = 0;
}

bool Q2_SigEnv::SignalMayPlace(int type) {
  // Mostly every order after a run's first of its type.
  if (holding_ && !liveUpdate_ && static_cast<unsigned>(type) < 4) {
    const unsigned bit = 1u << type;
    for (const Permission& p : permissions_) {
      if (p.title == signalName_ && (p.asked & bit)) return (p.allowed & bit) != 0;
    }
  }
  return AskSignalMayPlace(type);
}

bool Q2_SigEnv::AskSignalMayPlace(int type) {
  if (!holding_ || liveUpdate_ || type < 0 || type >= 4) return host_->SignalMayPlace(signalName_, type);
  // A strategy has a few signals: a list kept over the run serves as the map.
  auto known = std::find_if(permissions_.begin(), permissions_.end(),
                            [this](const Permission& p) { return p.title == signalName_; });
  if (known == permissions_.end()) known = permissions_.insert(permissions_.end(), Permission{signalName_});
  const unsigned bit = 1u << type;
  if (!(known->asked & bit)) {
    known->asked |= bit;
    if (host_->SignalMayPlace(signalName_, type)) known->allowed |= bit;
  }
  return (known->allowed & bit) != 0;
}

void Q2_SigEnv::PlaceOrder(int type, const char* orderName, const char* entryName, int shares, int shareTotal,
                           int exeTime, double price, int stopLimit) {
  if (!SignalMayPlace(type)) return;
  if (shares == 0) return;
  placed_ = true;
  EndModuleSpan();
  // The names are looked up once here; every copy of the order on its way
  // to a fill, and every record of the fill, shares them.
  RecordName name = orderNames_.Get(orderName ? orderName : GetOrderTypeText(type));
  auto counted = std::find_if(orderNameCounts_.begin(), orderNameCounts_.end(),
                              [&name](const auto& entry) { return entry.first == name; });
  if (counted == orderNameCounts_.end()) {
    orderNameCounts_.emplace_back(name, 1);
  } else {
    name = orderNames_.Get(name.str() + "#" + std::to_string(counted->second));
    ++counted->second;
  }
  Q2_Order& order = pending_.emplace_back();
  order.barIndex = currentBar_;
  order.type = type;
  order.name = name;
  // Mostly no entry name (""): the order's is empty already.
  if (entryName && *entryName) order.entryName = orderNames_.Get(entryName);
  order.execKind = ToExecutionKind(exeTime, stopLimit);
  order.price = price;
  order.shares = shares;
  if (shares == -1) {
    bool entry = type == Q2_ORDER_BUYLONG || type == Q2_ORDER_SELLSHORT;
    order.shares = entry && props_.sizeMode == 0 ? props_.quantity * props_.tradeUnit : -1;
  }
  order.shareTotal = shareTotal != 0;
  order.signalName = signalName_;
  if (liveUpdate_) RaiseOrderAlert(0, order);
}

void Q2_SigEnv::AddStop(int kind, int side, double first, double second) {
  placed_ = true;
  EndModuleSpan();
  stops_.Add(kind, side, signalName_, first, second);
}

void Q2_SigEnv::SetDollarTrailing(int side, double amount) { AddStop(STOP_DOLLAR_TRAILING, side, 0, amount); }
void Q2_SigEnv::SetPercentTrailing(int side, double floorAmount, double percent) {
  AddStop(STOP_PERCENT_TRAILING, side, floorAmount, percent);
}
void Q2_SigEnv::SetProfitTarget(int side, double amount) { AddStop(STOP_PROFIT_TARGET, side, 0, amount); }
void Q2_SigEnv::SetStopLoss(int side, double amount) { AddStop(STOP_LOSS, side, 0, amount); }
void Q2_SigEnv::SetBreakEven(int side, double floorAmount) { AddStop(STOP_BREAK_EVEN, side, floorAmount, 0); }
void Q2_SigEnv::SetExitOnClose(int side) { AddStop(STOP_EXIT_ON_CLOSE, side, 0, 0); }

double Q2_SigEnv::Commission() const { return props_.commision(); }
double Q2_SigEnv::Margin() const { return props_.margin(); }
double Q2_SigEnv::Slippage() const { return props_.slippage(); }

void Q2_SigEnv::RecordBarEquity() {
  FlushHeldResults();
  if (currentBar_ < 0) return;
  std::size_t i = static_cast<std::size_t>(currentBar_);
  auto& avg = *results_.avgEntryPrice;
  auto& closedEq = *results_.closedEquity;
  auto& openEq = *results_.openEquity;
  auto& contracts = *results_.currentContracts;
  auto& market = *results_.marketPosition;
  resultsZero_ = false;
  if (liveUpdate_ && avg.size() < i + 1) {
    // A new bar takes the last one's position: every bar in place first.
    if (results_.spans && !results_.spans->empty()) {
      results_.spans->WriteInto(avg, closedEq, contracts, market);
    }
    avg.push_back(0.0);
    closedEq.push_back(0.0);
    openEq.push_back(0.0);
    contracts.push_back(contracts.empty() ? 0 : contracts.back());
    market.push_back(market.empty() ? 0 : market.back());
  }
  if (avg.size() < i + 1 || closedEq.size() < i + 1 || openEq.size() < i + 1 || contracts.size() < i + 1 ||
      market.size() < i + 1) {
    return;
  }
  NoteResultsWritten(i, i + 1);
  ClaimResultBar(i);
  const double closedSum = closedNet_;
  avg[i] = position_.AvgEntryPrice();
  closedEq[i] = closedSum;
  openEq[i] = closedSum + position_.positionProfit;
  contracts[i] = position_.CurrentContracts();
  market[i] = position_.direction;
}

inline void Q2_SigEnv::EndHeldStretch() noexcept {
  if (held_.from < 0) return;
  const HeldResults& h = held_;
  if (h.to >= h.from) {
    NoteResultsWritten(static_cast<std::size_t>(h.from), static_cast<std::size_t>(h.to) + 1);
    if (h.spanned) {
      try {
        results_.spans->Add({h.from, h.to, h.contracts, h.marketPosition, h.avgEntryPrice, h.closedEquity});
      } catch (const std::bad_alloc&) {
        // No room for the record: the stretch's bars take their values now.
        for (int bar = h.from; bar <= h.to; ++bar) {
          const std::size_t i = static_cast<std::size_t>(bar);
          h.avgEntryPrices[i] = h.avgEntryPrice;
          h.closedEquities[i] = h.closedEquity;
          h.contractCounts[i] = h.contracts;
          h.marketPositions[i] = h.marketPosition;
        }
      }
    }
  }
  held_.from = -1;
}

void Q2_SigEnv::FlushHeldResults() noexcept { EndHeldStretch(); }

bool Q2_SigEnv::BeginHeldStretch() {
  if (currentBar_ < 0) return false;
  const int i = currentBar_;
  EndHeldStretch();
  const ResultVectors& r = results_;
  held_.from = i;
  held_.to = i - 1;
  held_.serial = serial_;
  // Pairwise, without the list of sizes on the stack: once every trade.
  held_.limit = std::min(std::min(std::min(r.avgEntryPrice->size(), r.closedEquity->size()),
                                  std::min(r.openEquity->size(), r.currentContracts->size())),
                         r.marketPosition->size());
  held_.avgEntryPrice = position_.AvgEntryPrice();
  held_.closedEquity = closedNet_;
  held_.contracts = position_.CurrentContracts();
  held_.marketPosition = position_.direction;
  held_.avgEntryPrices = r.avgEntryPrice->data();
  held_.closedEquities = r.closedEquity->data();
  held_.openEquities = r.openEquity->data();
  held_.contractCounts = r.currentContracts->data();
  held_.marketPositions = r.marketPosition->data();
  held_.spanned = r.spans != nullptr;
  return true;
}

void Q2_SigEnv::ClaimResultBar(std::size_t bar) noexcept {
  QN2::HeldBarSpans* spans = results_.spans;
  if (!spans || spans->LeaveOut(bar)) return;
  spans->WriteInto(*results_.avgEntryPrice, *results_.closedEquity, *results_.currentContracts,
                   *results_.marketPosition);
}

namespace {

// The record of an entry still open: its open contracts, no exit, no profit.
TradeLog OpenTradeRecord(const Q2_Order& entry) {
  TradeLog t;
  t.entry = entry.ToSignal();
  t.entry.shares = entry.openContracts;
  return t;
}

}  // namespace

const std::vector<TradeLog>& Q2_SigEnv::BuildTradeLogView() {
  // The open entries' records of the last view make way for today's.
  trades_.erase(trades_.begin() + static_cast<std::ptrdiff_t>(closedTrades_), trades_.end());
  for (const Q2_Order* e : position_.OpenEntries()) trades_.push_back(OpenTradeRecord(*e));
  // Ordered by the entry's serial number; the trades of one entry keep the
  // order of their exits. Without pyramided entries that exit out of turn
  // the records are in that order already.
  // The closed trades' order is known from their fills: only the last
  // closed trade and the open records are looked at.
  auto bySerial = [](const TradeLog& a, const TradeLog& b) { return a.entry.seqNo < b.entry.seqNo; };
  const auto lastClosed = trades_.begin() + static_cast<std::ptrdiff_t>(closedTrades_ > 0 ? closedTrades_ - 1 : 0);
  if (!closedOutOfEntryOrder_ && std::is_sorted(lastClosed, trades_.end(), bySerial)) {
    tradeLogView_.clear();
    return trades_;
  }
  tradeLogView_.assign(trades_.begin(), trades_.end());
  std::stable_sort(tradeLogView_.begin(), tradeLogView_.end(), bySerial);
  return tradeLogView_;
}

const std::vector<TradeLog>& Q2_SigEnv::BuildReportTradeLogView() { return BuildTradeLogView(); }

std::vector<TradeLog> Q2_SigEnv::GetOpenTradeRecords() const {
  std::vector<TradeLog> open;
  for (const Q2_Order* e : position_.OpenEntries()) open.push_back(OpenTradeRecord(*e));
  return open;
}

void Q2_SigEnv::BuildSystemSignals(const std::vector<TradeLog>& trades, std::vector<_QN_SYSTEM_SIGNAL>& out) {
  // The records already in the list are written over, not made anew: the
  // strategy keeps its list from run to run.
  std::size_t count = 0;
  for (const TradeLog& t : trades) count += t.exit.bar != -1 ? 2 : 1;
  out.resize(count);
  std::size_t k = 0;
  for (const TradeLog& t : trades) {
    out[k++] = t.entry;
    if (t.exit.bar != -1) out[k++] = t.exit;
  }
  // Serial numbers are unique, so any sort gives this one order; a run
  // whose trades close in entry order has it already.
  auto bySerial = [](const _QN_SYSTEM_SIGNAL& a, const _QN_SYSTEM_SIGNAL& b) { return a.seqNo < b.seqNo; };
  if (!std::is_sorted(out.begin(), out.end(), bySerial)) std::sort(out.begin(), out.end(), bySerial);
}

Q2_SigEnv::RunBuffers Q2_SigEnv::ReleaseRunBuffers() {
  RunBuffers buffers{std::move(trades_), std::move(tradeLogView_), std::move(closed_)};
  buffers.trades.clear();
  buffers.view.clear();
  buffers.closed.clear();
  ClearTrades();
  return buffers;
}

void Q2_SigEnv::ClearTrades() {
  trades_.clear();
  tradeLogView_.clear();
  closed_.clear();
  closedTrades_ = 0;
  closedOutOfEntryOrder_ = false;
  closedNet_ = closedLong_ = 0;
  tally_ = TradeTally();
  tallied_ = 0;
}

void Q2_SigEnv::AdoptRunBuffers(RunBuffers buffers) {
  // Only an environment that has run nothing yet takes them.
  if (!trades_.empty() || !closed_.empty() || currentBar_ >= 0) return;
  trades_ = std::move(buffers.trades);
  tradeLogView_ = std::move(buffers.view);
  closed_ = std::move(buffers.closed);
  trades_.clear();
  tradeLogView_.clear();
  closed_.clear();
}

// The full calculation as the strategy formula object runs it.
void Q2_SigEnv::RunFullCalculation(OHLCData& series) {
  // A calculation after an earlier one starts again from the first bar.
  if (currentBar_ >= 0) Restart(maxBarsBack_);
  set_data(0, &series);
  HeldResultsScope held(*this);
  ResetRunState();
  RunFullBars(props_.maxBarsBack, false);
  RecordBarEquity();
  CollectTexts();
  ReportActiveOrders();
}

}  // namespace QN2
