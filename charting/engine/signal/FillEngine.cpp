// The order fill engine: which pending orders execute at the open, along
// the bar's path, at a live price and at the close, at which price and in
// which order, and how they change the position; and the bar loop of a
// full run that drives it.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include <emmintrin.h>

#include "CompiledModule.h"
#include "CompiledModuleCalls.h"
#include "OHLCData.h"
#include "Q2_SigEnv.h"
#include "TradeProp.h"

namespace QN2 {
namespace {

bool Equal(double a, double b) { return std::fabs(a - b) <= kPriceTolerance; }
bool AtOrBelow(double a, double b) { return a < b || Equal(a, b); }
bool AtOrAbove(double a, double b) { return a > b || Equal(a, b); }

bool Triggered(const Q2_Order& order, double price) {
  if (order.execKind == Q2_EXEC_OR_LOWER) return AtOrBelow(price, order.price);
  if (order.execKind == Q2_EXEC_OR_HIGHER) return AtOrAbove(price, order.price);
  return false;
}

bool IsEntryType(int type) { return type == Q2_ORDER_BUYLONG || type == Q2_ORDER_SELLSHORT; }

// Whether no order of the list fills at the close. Mostly the list holds
// the one order a bar placed: a loop in the caller, not the library's
// search, a call unrolled for long lists.
[[gnu::always_inline]] inline bool NoneAtClose(const std::vector<Q2_Order>& list) {
  for (const Q2_Order& o : list) {
    if (o.execKind == Q2_EXEC_ON_CLOSE) return false;
  }
  return true;
}

// Makes room for `more` records in a list that grows as a full run goes
// over its bars. Once the run has gone through a sixty-fourth of them, the
// rate so far tells how many records the whole run makes: the list gets
// room for that many (an eighth more) in one step, instead of doubling
// again and again, each time copying every record and leaving the old
// block behind in the heap. Pages of the room not yet written take no
// memory. Before that, and in the live state, the list doubles.
template <typename Record>
void MakeRoom(std::vector<Record>& list, std::size_t more, std::size_t barsDone, std::size_t barsTotal) {
  const std::size_t needed = list.size() + more;
  if (needed <= list.capacity()) return;
  std::size_t room = std::max(needed, 2 * list.capacity());
  if (barsDone < barsTotal && barsDone >= barsTotal / 64 && barsDone > 0) {
    const std::size_t whole = needed * barsTotal / barsDone;
    room = std::max(room, whole + whole / 8);
  }
  list.reserve(room);
}

// The first order of the type in the list, or its end.
std::vector<Q2_Order>::iterator FirstOfType(std::vector<Q2_Order>& list, int type) {
  return std::find_if(list.begin(), list.end(), [type](const Q2_Order& o) { return o.type == type; });
}

// SplitPending below past the first `first` orders, which `take` picked.
template <typename Take>
[[gnu::noinline]] void SplitPendingFrom(std::vector<Q2_Order>& pending, std::vector<Q2_Order>& taken, Take take,
                                        std::size_t first) {
  taken.insert(taken.end(), std::make_move_iterator(pending.begin()),
               std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(first)));
  std::size_t kept = 0;
  for (std::size_t i = first; i < pending.size(); ++i) {
    Q2_Order& o = pending[i];
    // The first order past `first` stays: it was asked already.
    if (i != first && take(o)) {
      taken.push_back(std::move(o));
    } else {
      if (kept != i) pending[kept] = std::move(o);
      ++kept;
    }
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
}

// Moves the orders that `take` picks from `pending` to the end of `taken`;
// the others stay, in their order. When it picks them all (the orders of
// one stage, as at the open after a bar of market orders) and `taken` is
// empty, the two lists trade places instead: that, mostly with one order,
// inline in the caller.
template <typename Take>
[[gnu::always_inline]] inline void SplitPending(std::vector<Q2_Order>& pending, std::vector<Q2_Order>& taken,
                                                Take take) {
  std::size_t first = 0;
  while (first < pending.size() && take(pending[first])) ++first;
  if (first == pending.size() && taken.empty()) {
    taken.swap(pending);
    return;
  }
  SplitPendingFrom(pending, taken, take, first);
}

// The four points of a bar's path; true when the high comes first: unless
// the low is nearer to the open by more than the tolerance. Which extreme
// comes first changes from bar to bar at random, so they are put in place
// by lane masks of the tests, in registers: not by a jump the processor
// would guess wrong on about every other bar, nor by an index into the
// pair of them in memory (a load of half of a pair just stored as one, see
// StoreAlone.h).
bool PathOf(double open, double high, double low, double close, double (&path)[4]) {
  const LaneMask lowFirst = LowFirst(open, high, low);
  const DoublePair lowHigh = {low, high}, highLow = {high, low};
  const DoublePair extremes = Select(lowFirst, lowHigh, highLow);
  path[0] = open;
  path[1] = extremes[0];
  path[2] = extremes[1];
  path[3] = close;
  return lowFirst[0] == 0;
}

// The processor's lane by lane extremes (the second where either is no
// number, so a lane that is none has to be told apart) and the test for
// such a lane (all bits set where either is), in registers.
DoublePair Larger(DoublePair x, DoublePair y) { return (DoublePair)_mm_max_pd((__m128d)x, (__m128d)y); }
DoublePair Smaller(DoublePair x, DoublePair y) { return (DoublePair)_mm_min_pd((__m128d)x, (__m128d)y); }
DoublePair Unordered(DoublePair x, DoublePair y) { return (DoublePair)_mm_cmpunord_pd((__m128d)x, (__m128d)y); }
DoublePair Either(DoublePair x, DoublePair y) { return (DoublePair)_mm_or_pd((__m128d)x, (__m128d)y); }

}  // namespace

void Q2_SigEnv::ProcessPendingOrders(int kind, double price, bool recordEquity) {
  position_.MarkToMarket(price);
  std::vector<Q2_Order>& taken = taken_;
  taken.clear();
  SplitPending(pending_, taken, [kind, price](Q2_Order& o) {
    if (o.execKind != kind) return false;
    o.price = price;
    return true;
  });
  if (kind == Q2_EXEC_ON_CLOSE) {
    for (const BuiltInStop& stop : stops_.Settings()) {
      if (stop.kind != STOP_EXIT_ON_CLOSE || !stop.active || !RuleApplies(stop, position_.direction)) continue;
      Q2_Order order;
      if (!stops_.EvalExitOnClose(stop, order, Data0(), currentBar_)) continue;
      order.signalName = signalName_;
      order.barIndex = currentBar_;
      taken.push_back(std::move(order));
    }
  }
  const bool atClose = kind == Q2_EXEC_ON_CLOSE;
  for (Q2_Order& o : taken) o.fillPoint = atClose ? Q2_FILL_CLOSE : Q2_FILL_OPEN;
  pathStage_ = atClose ? 3 : 0;
  // Mostly a back-test's one entry order at the open (a reversal or a first
  // entry), with no equity to write: FillOrders would take it in one pass
  // (FillOnlyEntryOrder) and leave nothing over.
  if (!recordEquity && !liveUpdate_ && taken.size() == 1 && IsEntryType(taken.front().type)) {
    FillOnlyEntryOrder(taken);
    return;
  }
  // The bar's path ended at this close and nothing filled since: its
  // last stage holds this very equity already.
  if (atClose && taken.empty() && pathEndBar_ == currentBar_ && pathEndSerial_ == serial_ &&
      pathEndPrice_ == price && !liveUpdate_) {
    return;
  }
  FillOrders(position_, taken, price, recordEquity && !liveUpdate_, false);
}

void Q2_SigEnv::ProcessOrdersAtPrice(double price, int point, double previous) {
  if (point == Q2_FILL_LIVE && price == 0) return;
  position_.MarkToMarket(price);
  // Nothing to match (the common case between signals): only the equity.
  if (pending_.empty() && (position_.direction == 0 || stops_.Settings().empty())) {
    // The position was just valued at this price.
    if (!liveUpdate_) WriteDetailedEquity(position_.positionProfit);
    return;
  }
  std::vector<Q2_Order>& taken = taken_;
  taken.clear();
  SplitPending(pending_, taken, [price](const Q2_Order& o) { return Triggered(o, price); });
  builtins_.clear();
  BuiltinExitOrders(position_, builtins_);
  for (Q2_Order& o : builtins_) {
    if (Triggered(o, price)) taken.push_back(std::move(o));
  }
  if (previous == NO_VALUE) previous = currentBar_ < 1 ? 0 : Data0().GetPrice(OHLCData::CLOSE, currentBar_ - 1);
  if (price - previous > kPriceTolerance) {
    std::sort(taken.begin(), taken.end(), [](const Q2_Order& a, const Q2_Order& b) { return a.price < b.price; });
  } else if (previous - price > kPriceTolerance) {
    std::sort(taken.begin(), taken.end(), [](const Q2_Order& a, const Q2_Order& b) { return a.price > b.price; });
  }
  // An order that cannot fill here (an exit while flat) goes back with its
  // own price, not with the price it would have filled at.
  std::vector<std::pair<RecordName, double>>& ownPrices = ownPrices_;
  ownPrices.clear();
  for (Q2_Order& o : taken) {
    ownPrices.emplace_back(o.name, o.price);
    o.fillPoint = point;
    if (point == Q2_FILL_OPEN) {
      o.price = price;
    } else if (!Equal(price, o.price)) {
      o.price = IntrabarFillPrice(o.execKind, o.price, price);
    }
  }
  const std::size_t keptCount = pending_.size();
  FillOrders(position_, taken, price, !liveUpdate_, true);
  for (std::size_t i = keptCount; i < pending_.size(); ++i) {
    // The last order of a name holds its price, as in a map by name.
    for (auto own = ownPrices.rbegin(); own != ownPrices.rend(); ++own) {
      if (own->first != pending_[i].name) continue;
      pending_[i].price = own->second;
      break;
    }
  }
}

bool Q2_SigEnv::BarPath(double (&path)[4]) const {
  const int i = currentBar_;
  double open, high, low, close;
  const PriceView& view = views_[0];
  if (viewsBound_ && data_[0] && i >= 0 && i < view.length) {
    // A real bar of the viewed series: straight from its vectors.
    open = view.prices[OHLCData::OPEN][i];
    high = view.prices[OHLCData::HIGH][i];
    low = view.prices[OHLCData::LOW][i];
    close = view.prices[OHLCData::CLOSE][i];
  } else {
    Data0();
    open = SeriesPrice(0, OHLCData::OPEN, i), high = SeriesPrice(0, OHLCData::HIGH, i);
    low = SeriesPrice(0, OHLCData::LOW, i), close = SeriesPrice(0, OHLCData::CLOSE, i);
  }
  return PathOf(open, high, low, close, path);
}

bool Q2_SigEnv::NothingToFill() const {
  return pending_.empty() && (position_.direction == 0 || stops_.Settings().empty());
}

bool Q2_SigEnv::OpenBarStages(double open, const double (&path)[4], int32_t time) {
  if (!NothingToFill()) {
    ProcessPendingOrders(Q2_EXEC_AT_MARKET, open, false);
    // Mostly the market orders filled and left nothing to fill on the path
    // (a reversal at the open): the path's valuations as ProcessBarPath
    // makes them, with the bar's path and time at hand.
    if (NothingToFill() && currentBar_ >= 0 && !liveUpdate_) {
      IdleBarPath(path, time);
    } else {
      ProcessBarPath();
    }
    return false;
  }
  // With nothing pending the market stage only values the position at the
  // open; the path's first point values it again at the same price, which
  // changes nothing, unless the two prices differ.
  if (!(open == path[0])) position_.MarkToMarket(open);
  IdleBarPath(path, time);
  return true;
}

void Q2_SigEnv::IdleBarPath(const double (&path)[4], int32_t time) {
  // Nothing can fill anywhere on the path (the common case between
  // signals): the position is valued at the four points in turn, and the
  // bar's detailed equity is written once for all of them.
  DoublePair a, b;
  position_.MarkToMarketPath(currentBar_, DoublePair{path[0], path[2]}, DoublePair{path[1], path[3]}, a, b);
  pathStage_ = 3;
  if (liveUpdate_) return;
  if (currentBar_ >= 0) {
    const std::size_t bar = static_cast<std::size_t>(currentBar_);
    resultsZero_ = false;
    DetailedEquityStore& store = *results_.detailed;
    store.WriteWholeBar(bar, time, a, b, store.EnterWholeBar(closedNet_, closedLong_, position_.direction));
  }
  pathEndBar_ = currentBar_;
  pathEndPrice_ = path[3];
  pathEndSerial_ = serial_;
}

inline void Q2_SigEnv::CloseBarStages(double close) {
  // The path ended at this close with nothing filled since, no order fills
  // at the close and no built-in exit is set: the close stage would value
  // the position at the price it was last valued at and write the equity
  // its last stage holds already.
  const bool idle = !liveUpdate_ && stops_.Settings().empty() && pathEndBar_ == currentBar_ &&
                    pathEndSerial_ == serial_ && pathEndPrice_ == close && NoneAtClose(pending_);
  if (idle) {
    IdleCloseStage();
    return;
  }
  ProcessPendingOrders(Q2_EXEC_ON_CLOSE, close);
  RecordBarResults();
}

void Q2_SigEnv::IdleCloseStage() {
  pathStage_ = 3;
  RecordBarResults();
}

void Q2_SigEnv::RecordBarResults() {
  if (!holding_ || liveUpdate_) {
    RecordBarEquity();
    return;
  }
  // Mostly the next bar of the stretch held already.
  if (!(held_.from >= 0 && held_.serial == serial_ && held_.to + 1 == currentBar_) && !BeginHeldStretch()) return;
  resultsZero_ = false;
  // A bar past the end of a vector writes nothing, as in RecordBarEquity.
  // The vectors keep their sizes while a stretch is held (a reset drops
  // it): the limit tells.
  const std::size_t bar = static_cast<std::size_t>(currentBar_);
  if (bar >= held_.limit) return;
  WriteHeldBar(bar);
  held_.to = currentBar_;
}

void Q2_SigEnv::WriteHeldBar(std::size_t bar) { WriteHeldBar(bar, closedNet_ + position_.positionProfit); }

void Q2_SigEnv::WriteHeldBar(std::size_t bar, double openEquity) {
  // Without spans five stores of every bar: a stretch is mostly a few bars
  // long, and a fill of its values when it ends would be a loop whose end
  // the processor guesses wrong. With spans only the open equity, which
  // changes from bar to bar: the others go into one record as it ends.
  const HeldResults& h = held_;
  h.openEquities[bar] = openEquity;
  if (h.spanned) return;
  h.avgEntryPrices[bar] = h.avgEntryPrice;
  h.closedEquities[bar] = h.closedEquity;
  h.contractCounts[bar] = h.contracts;
  h.marketPositions[bar] = h.marketPosition;
}

void Q2_SigEnv::ProcessBarPath() {
  double path[4];
  bool highFirst = BarPath(path);
  if (NothingToFill()) {
    if (currentBar_ >= 0) results_.detailed->GrowTo(static_cast<std::size_t>(currentBar_) + 1);
    IdleBarPath(path, static_cast<int32_t>(SeriesTime(0, currentBar_)));
    return;
  }
  for (int p = 0; p < 4; ++p) {
    pathStage_ = p;
    if (p == 0) {
      ProcessOrdersAtPrice(path[0], Q2_FILL_OPEN, NO_VALUE);
    } else {
      ProcessOrdersAtPrice(path[p], PathPointCode(4, p, highFirst), path[p - 1]);
    }
  }
  if (!liveUpdate_) {
    pathEndBar_ = currentBar_;
    pathEndPrice_ = path[3];
    pathEndSerial_ = serial_;
  }
}

void Q2_SigEnv::RecordIntradayDrawdown() {
  if (currentBar_ < 0) return;
  const int i = currentBar_;
  // The next bar (mostly) grows from this one; the same bar again (a live
  // update) from the same bar before; any other bar from nothing.
  double before = 0;
  if (i == drawdownBar_ + 1) {
    before = drawdown_;
  } else if (i == drawdownBar_) {
    before = drawdownBefore_;
  }
  RecordIntradayDrawdown(i, before, position_.direction != 0 && position_.CurrentContracts() != 0);
}

void Q2_SigEnv::RecordIntradayDrawdown(int bar, double before, bool open) {
  drawdownBefore_ = before;
  drawdown_ = open ? std::min(before, position_.maxPositionLoss) : 0.0;
  drawdownBar_ = bar;
}

void Q2_SigEnv::RunModules(bool viewsOpen) {
  orderNameCounts_.clear();
  stops_.Clear();
  pending_.clear();
  RecordIntradayDrawdown();
  CallModules(viewsOpen);
}

void Q2_SigEnv::CallModules(bool viewsOpen) {
  const std::size_t count = modules_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly the module of the bar before: its title is in place then.
    if (namedModule_ != i) {
      signalName_ = i < moduleTitles_.size() ? moduleTitles_[i] : RecordName();
      namedModule_ = i;
    }
    if (viewsOpen) {
      modules_[i]->CallInSpan();
    } else {
      modules_[i]->Call();
    }
  }
}

void Q2_SigEnv::RunBar() {
  PriceViewScope views(*this);
  RunModules();
}

inline int Q2_SigEnv::BeginHeldBars(HeldBars& held, int lastBar, int timeCount) {
  // The bar's results went into the held stretch, and so will those of the
  // bars after it that close the same way.
  const int bar = currentBar_;
  if (!holding_ || liveUpdate_ || bar < 0 || held_.from < 0 || held_.to != bar || held_.serial != serial_ ||
      drawdownBar_ != bar || position_.entries.size() > 1) {
    return -1;
  }
  // The bar's modules placed nothing (the close stage found nothing pending
  // and no built-in exit), so they left the order names uncounted.
  placed_ = false;
  position_.WriteOneEntryTerms(held.terms);
  DetailedEquityStore& store = *results_.detailed;
  // The code in one store: each held bar copies it as one 8-byte word,
  // and a load of a word written as two halves waits until both reach the
  // cache (see StoreAlone.h).
  const DetailedEquityStore::WholeBarCode code = store.EnterWholeBar(closedNet_, closedLong_, position_.direction);
  static_assert(std::endian::native == std::endian::little && sizeof code == sizeof(uint64_t));
  held.code = std::bit_cast<DetailedEquityStore::WholeBarCode>(static_cast<uint64_t>(code.firstSums) |
                                                                static_cast<uint64_t>(code.stages) << 32);
  held.drawdownOpen = position_.direction != 0 && position_.CurrentContracts() != 0;
  // Not the last bar, which may be incomplete; every bar within the vectors
  // and the series' times.
  const std::size_t end = std::min({static_cast<std::size_t>(lastBar), held_.limit, store.size(),
                                    static_cast<std::size_t>(std::max(0, timeCount))});
  return static_cast<int>(end);
}

void Q2_SigEnv::HeldBarPath(const HeldBars& held, int bar, const double (&path)[4], int32_t time) {
  // IdleBarPath with the position's terms and the bar's equity code at hand.
  DoublePair a, b;
  position_.MarkToMarketPath(held.terms, bar, DoublePair{path[0], path[2]}, DoublePair{path[1], path[3]}, a, b);
  results_.detailed->WriteWholeBar(static_cast<std::size_t>(bar), time, a, b, held.code);
}

void Q2_SigEnv::CloseHeldBar(int bar) {
  // RecordBarResults of the next bar of the stretch (held bars end below
  // the stretch's limit).
  WriteHeldBar(static_cast<std::size_t>(bar));
  held_.to = bar;
}

namespace {

std::atomic<bool> heldSpans{true};

}  // namespace

void Q2_SigEnv::SetHeldBarSpans(bool on) { heldSpans.store(on, std::memory_order_relaxed); }

bool Q2_SigEnv::HeldBarSpans() { return heldSpans.load(std::memory_order_relaxed); }

namespace {

// The own views of a full run's modules, held open over the bars of its
// loop: between two bars only the engine runs, and a call that only moves
// its view on reads what a call opening and closing it would read. Closed
// whenever the loop ends, also by an exception, and for a restart, which
// builds each module's object afresh (its initialisation reads through the
// callbacks, as outside any call).
class OpenModuleViews {
 public:
  explicit OpenModuleViews(std::vector<std::unique_ptr<CompiledModule>>& modules) : modules_(modules) {}
  ~OpenModuleViews() { Close(); }
  OpenModuleViews(const OpenModuleViews&) = delete;
  OpenModuleViews& operator=(const OpenModuleViews&) = delete;

  bool IsOpen() const { return open_; }
  void Open() {
    open_ = true;  // a throw part of the way closes those opened
    for (auto& module : modules_) module->OpenSpan();
  }
  void Close() noexcept {
    if (!open_) return;
    for (auto& module : modules_) module->CloseSpan();
    open_ = false;
  }

 private:
  std::vector<std::unique_ptr<CompiledModule>>& modules_;
  bool open_ = false;
};

}  // namespace

namespace {

// The first bar from `from` to `to` (exclusive) missing its open or its
// close (NO_VALUE or no number), or `to`.
int PricedBarsEnd(const double* opens, const double* closes, int from, int to) {
  // Four bars at a time, each price's test in a lane of its own (a lane
  // that is no number fails it too), up to the four bars one of which
  // fails; then bar by bar.
  const __m128d none = _mm_set1_pd(NO_VALUE);
  const auto priced = [none](const double* at) __attribute__((always_inline)) {
    return _mm_cmpgt_pd(_mm_loadu_pd(at), none);
  };
  int bar = from;
  for (; bar + 4 <= to; bar += 4) {
    const __m128d all = _mm_and_pd(_mm_and_pd(priced(opens + bar), priced(closes + bar)),
                                   _mm_and_pd(priced(opens + bar + 2), priced(closes + bar + 2)));
    if (_mm_movemask_pd(all) != 3) break;
  }
  for (; bar < to; ++bar) {
    if (!(opens[bar] > NO_VALUE && closes[bar] > NO_VALUE)) return bar;
  }
  return to;
}

}  // namespace

namespace {

// Runs a held bar's calls: a module's InvalidValueError ends them, as on
// any bar.
template <typename Calls>
[[gnu::always_inline]] inline void HeldBarCalls(Calls calls) {
  try {
    calls();
  } catch (const InvalidValueError&) {
    // the value does not exist on this bar: the bar keeps what was written
  }
}

}  // namespace

void Q2_SigEnv::CallHeldBarModules(CompiledModule* only) {
  HeldBarCalls([&]() __attribute__((always_inline)) {
    if (only) {
      only->CallInSpan();
    } else {
      CallModules(true);
    }
  });
}

Q2_SigEnv::SpanEnd Q2_SigEnv::CallModulesOverSpan(int end) {
  CompiledModule* const only = OnlyModule();
  const auto ended = [this]() __attribute__((always_inline)) { return NeedsRestart() || placed_; };
  while (currentBar_ + 1 < end) {
    // Mostly one module whose view follows the close alone: its calls go
    // on in a loop of their own up to a bar that ends the span or one
    // whose view moves on otherwise, which goes on here.
    if (only) {
      only->CallOverCloses(
          end, [this]() __attribute__((always_inline)) { AdvanceBar(); },
          [](auto call) __attribute__((always_inline)) { HeldBarCalls(call); }, ended);
      if (ended() || currentBar_ + 1 >= end) break;
    }
    AdvanceBar();
    CallHeldBarModules(only);
    if (ended()) break;
  }
  if (NeedsRestart()) return SpanEnd::kRestart;
  if (placed_) return SpanEnd::kPlaced;
  return SpanEnd::kHeld;
}

void Q2_SigEnv::WriteHeldSteps(int last, bool closeLast) noexcept {
  HeldSteps& steps = heldSteps_;
  int from = steps.closeTo + 1;
  if (from > last) return;  // none since the span began
  // A bar whose path a callback's read took already: its close alone.
  const int closeEnd = closeLast ? last + 1 : last;
  if (steps.pathTo == from) {
    if (from < closeEnd) CloseHeldBar(from);
    ++from;
  }
  if (from <= last) WriteHeldBarSteps(from, last + 1, closeEnd);
  // The path's last point is the bar's close.
  pathEndBar_ = last;
  pathEndPrice_ = steps.bars->closes[last];
  pathEndSerial_ = serial_;
  steps.pathTo = last;
  steps.closeTo = closeEnd - 1;
}

void Q2_SigEnv::WriteHeldBarSteps(int from, int to, int closeEnd) noexcept {
  // Each bar's valuations and records as HeldBarPath, RecordIntradayDrawdown
  // and CloseHeldBar make them, bar after bar. The open profits at a bar's
  // points follow from its prices and the position's terms alone, and so
  // do the records made of them; the position's extremes (and with them
  // the drawdown) move only where a point passes one by more than the
  // tolerance, mostly on none of a stretch's bars. So the bars of a
  // stretch are valued and written in one loop without a chain from bar
  // to bar, which also asks whether any point passes the extremes the
  // stretch began with: if none does, the extremes stay and each bar's
  // drawdown is the first one's; else the stretch's bars take the
  // extremes and drawdowns again one by one, as the bar loop does.
  const HeldBars& held = *heldSteps_.held;
  const RunBars& bars = *heldSteps_.bars;
  const Q2_Position::PathTerms& terms = held.terms;
  const DetailedEquityStore::WholeBars records =
      results_.detailed->ClaimWholeBars(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  const DetailedEquityStore::WholeBarCode code = held.code;
  const double closed = closedNet_;
  // The first bars of a position pass its extremes often (see
  // TakePathProfits): they go one by one.
  const int young = std::min(to, terms.youngUntil);
  for (int bar = from; bar < young; ++bar) {
    double points[4];
    PathOf(bars.opens[bar], bars.highs[bar], bars.lows[bar], bars.closes[bar], points);
    DoublePair a, b;
    position_.MarkToMarketPath(terms, bar, DoublePair{points[0], points[2]}, DoublePair{points[1], points[3]}, a, b);
    records.Write(static_cast<std::size_t>(bar), bars.times[bar], a, b, code);
    RecordIntradayDrawdown(bar, drawdown_, held.drawdownOpen);
    if (bar < closeEnd) WriteHeldBar(static_cast<std::size_t>(bar), closed + b[1]);
  }
  // Where a stretch's extremes move, its bars are valued a second time.
  constexpr int kStretch = 64;
  // Everything the stretches' loops read, in locals: the records' stores
  // (copied bytes) could otherwise be taken to change the vectors'
  // addresses, the terms and the flags, each read again on every bar.
  const double* const opens = bars.opens;
  const double* const highs = bars.highs;
  const double* const lows = bars.lows;
  const double* const closes = bars.closes;
  const int32_t* const times = bars.times;
  double* const openEquities = held_.spanned ? held_.openEquities : nullptr;
  const bool open = terms.open;
  const DoublePair price = terms.price, contracts = terms.contracts, point = terms.point, side = terms.side;
  const DoublePair tolerances = {kPriceTolerance, kPriceTolerance};
  // After a stretch's bars (keepExtremes): when no point of them is no
  // number and none passes the extremes the stretch began with (`highest`
  // and `lowest`, the highest and lowest open profit of its points, as
  // TakePathProfits asks it of each point: a subtraction keeps the order
  // of what it subtracts from), the extremes stay and each bar's drawdown
  // is the first one's, and the position's profit is the last close's:
  // true. Else the bars take the extremes and drawdowns again one by one
  // (oneByOne), as the bar loop does.
  const auto keepExtremes = [&](int begin, int end, bool unknown, double highest, double lowest,
                                double lastProfit) __attribute__((always_inline)) {
    const double before = position_.maxPositionProfit, beforeLoss = position_.maxPositionLoss;
    const LaneMask within = DoublePair{highest - before, beforeLoss - lowest} <= tolerances;
    if (unknown || !within[0] || !within[1]) return false;
    position_.positionProfit = lastProfit;
    const double drawdownBefore = drawdown_;
    const double drawdown = held.drawdownOpen ? std::min(drawdownBefore, beforeLoss) : 0.0;
    drawdownBefore_ = end - begin > 1 ? drawdown : drawdownBefore;
    drawdown_ = drawdown;
    drawdownBar_ = end - 1;
    return true;
  };
  const auto oneByOne = [&](int begin, int end) __attribute__((always_inline)) {
    for (int bar = begin; bar < end; ++bar) {
      double points[4];
      PathOf(opens[bar], highs[bar], lows[bar], closes[bar], points);
      DoublePair a, b;
      position_.MarkToMarketPath(terms, bar, DoublePair{points[0], points[2]}, DoublePair{points[1], points[3]}, a,
                                 b);
      RecordIntradayDrawdown(bar, drawdown_, held.drawdownOpen);
    }
  };
  const int first = std::max(from, young);
  if (open && openEquities) {
    // A position's held bars with the results in spans: nearly every held
    // bar of a back-test. Each bar keeps its prices and time for its
    // record, made when read (see HeldPriceBars), and only its open equity
    // is valued here. Every point's open profit goes up or down with its
    // price (each step of the valuation does, rounded), so the highest and
    // lowest open profit of a stretch's points are those of its highest
    // and lowest price.
    const DetailedEquityStore::HeldPriceBars priced = results_.detailed->ClaimHeldPriceBars(
        static_cast<std::size_t>(first), static_cast<std::size_t>(to), {price, contracts, point, side}, code);
    const auto profits = [&](DoublePair at) __attribute__((always_inline)) {
      return Q2_Position::EntryProfits(price, contracts, point, side, at);
    };
    const auto pair = [](const double* at) __attribute__((always_inline)) { return _mm_loadu_pd(at); };
    for (int begin = first; begin < to; begin += kStretch) {
      const int end = std::min(to, begin + kStretch);
      // Only the call's last bar may keep its close for later.
      const int equityEnd = std::min(end, closeEnd);
      __m128d top = _mm_set1_pd(-HUGE_VAL), bottom = _mm_set1_pd(HUGE_VAL), unknown = _mm_setzero_pd();
      // The prices of one or two bars (the lanes), each bar's extremes and
      // whether one of them is no number taken into the stretch's.
      const auto take = [&](__m128d o, __m128d h, __m128d l, __m128d c) __attribute__((always_inline)) {
        top = _mm_max_pd(top, _mm_max_pd(_mm_max_pd(o, h), _mm_max_pd(l, c)));
        bottom = _mm_min_pd(bottom, _mm_min_pd(_mm_min_pd(o, h), _mm_min_pd(l, c)));
        unknown = _mm_or_pd(unknown, _mm_or_pd(_mm_cmpunord_pd(o, h), _mm_cmpunord_pd(l, c)));
      };
      int bar = begin;
      // Two bars at a time, their prices loaded in pairs, up to the last
      // two whose closes are due.
      for (; bar + 2 <= equityEnd; bar += 2) {
        const __m128d o = pair(opens + bar), h = pair(highs + bar), l = pair(lows + bar), c = pair(closes + bar);
        take(o, h, l, c);
        priced.Write(static_cast<std::size_t>(bar), times[bar], (DoublePair)_mm_unpacklo_pd(o, c),
                     (DoublePair)_mm_unpacklo_pd(h, l));
        priced.Write(static_cast<std::size_t>(bar) + 1, times[bar + 1], (DoublePair)_mm_unpackhi_pd(o, c),
                     (DoublePair)_mm_unpackhi_pd(h, l));
        _mm_storeu_pd(openEquities + bar, (__m128d)(DoublePair{closed, closed} + profits((DoublePair)c)));
      }
      for (; bar < end; ++bar) {
        const __m128d o = _mm_set1_pd(opens[bar]), h = _mm_set1_pd(highs[bar]), l = _mm_set1_pd(lows[bar]),
                      c = _mm_set1_pd(closes[bar]);
        take(o, h, l, c);
        priced.Write(static_cast<std::size_t>(bar), times[bar], (DoublePair)_mm_unpacklo_pd(o, c),
                     (DoublePair)_mm_unpacklo_pd(h, l));
        if (bar < equityEnd) openEquities[bar] = (DoublePair{closed, closed} + profits((DoublePair)c))[0];
      }
      // keepExtremes of bars `begin` to `end` with their prices taken.
      const auto keep = [&](int begin, int end) __attribute__((always_inline)) {
        const double highestPrice = std::max(top[0], top[1]), lowestPrice = std::min(bottom[0], bottom[1]);
        const DoublePair ends = profits(DoublePair{highestPrice, lowestPrice});
        const bool unknownPoint =
            _mm_movemask_pd(_mm_or_pd(unknown, _mm_cmpunord_pd((__m128d)ends, (__m128d)ends))) != 0;
        return keepExtremes(begin, end, unknownPoint,
                            std::max(position_.maxPositionProfit, std::max(ends[0], ends[1])),
                            std::min(position_.maxPositionLoss, std::min(ends[0], ends[1])),
                            profits(DoublePair{closes[end - 1], closes[end - 1]})[0]);
      };
      if (keep(begin, end)) continue;
      // Where they move, mostly on a few of the stretch's bars: its blocks
      // of eight bars are asked in turn, each against the extremes the bars
      // before it left, and those that move them go one by one.
      constexpr int kBlock = 8;
      for (int block = begin; block < end; block += kBlock) {
        const int blockEnd = std::min(end, block + kBlock);
        top = _mm_set1_pd(-HUGE_VAL), bottom = _mm_set1_pd(HUGE_VAL), unknown = _mm_setzero_pd();
        int at = block;
        for (; at + 2 <= blockEnd; at += 2) {
          take(pair(opens + at), pair(highs + at), pair(lows + at), pair(closes + at));
        }
        if (at < blockEnd) {
          take(_mm_set1_pd(opens[at]), _mm_set1_pd(highs[at]), _mm_set1_pd(lows[at]), _mm_set1_pd(closes[at]));
        }
        if (!keep(block, blockEnd)) oneByOne(block, blockEnd);
      }
    }
    if (closeEnd > from) held_.to = closeEnd - 1;
    return;
  }
  for (int begin = first; begin < to; begin += kStretch) {
    const int end = std::min(to, begin + kStretch);
    const double highest = position_.maxPositionProfit, lowest = position_.maxPositionLoss;
    // The highest and lowest open profit of the stretch's points, and
    // whether one is no number. Each point's profit is valued in a lane of
    // its own, the open and close in one pair, the high and low in the
    // other, and put in the order of the bar's path for its record.
    DoublePair highsSeen = {highest, highest}, lowsSeen = {lowest, lowest}, unknown = {0, 0};
    DoublePair lastEnds = {0, 0};
    // One bar's valuation and records; its open equity only where its
    // close is due (`equity`).
    const auto value = [&](int bar, bool equity) __attribute__((always_inline)) {
      const double o = opens[bar], h = highs[bar], l = lows[bar];
      const DoublePair openClose = {o, closes[bar]}, highLow = {h, l};
      DoublePair ends = {0, 0}, extremes = {0, 0};
      if (open) Q2_Position::EntryPathProfits(price, contracts, point, side, openClose, highLow, ends, extremes);
      const DoublePair inTurn = Select(LowFirst(o, h, l), __builtin_shuffle(extremes, LaneMask{1, 0}), extremes);
      highsSeen = Larger(highsSeen, Larger(ends, extremes));
      lowsSeen = Smaller(lowsSeen, Smaller(ends, extremes));
      unknown = Either(unknown, Unordered(ends, extremes));
      records.Write(static_cast<std::size_t>(bar), times[bar], DoublePair{ends[0], inTurn[1]},
                    DoublePair{inTurn[0], ends[1]}, code);
      if (equity) WriteHeldBar(static_cast<std::size_t>(bar), closed + ends[1]);
      lastEnds = ends;
    };
    // Only the call's last bar may keep its close for later.
    const int equityEnd = std::min(end, closeEnd);
    int bar = begin;
    for (; bar < equityEnd; ++bar) value(bar, true);
    for (; bar < end; ++bar) value(bar, false);
    if (!keepExtremes(begin, end, _mm_movemask_pd((__m128d)unknown) != 0, std::max(highsSeen[0], highsSeen[1]),
                      std::min(lowsSeen[0], lowsSeen[1]), lastEnds[1])) {
      oneByOne(begin, end);
    }
  }
  if (closeEnd > from) held_.to = closeEnd - 1;
}

void Q2_SigEnv::CatchUpHeldBarsNow() noexcept { WriteHeldSteps(currentBar_, false); }

Q2_SigEnv::SpanEnd Q2_SigEnv::RunHeldSpan(const HeldBars& held, const RunBars& bars, double (&path)[4]) {
  // The modules and their titles stay as they are over the span; with one
  // module its title is put in place once.
  if (modules_.size() == 1 && namedModule_ != 0) {
    signalName_ = moduleTitles_.empty() ? RecordName() : moduleTitles_.front();
    namedModule_ = 0;
  }
  // The first bars of a position pass its extremes often (see
  // TakePathProfits), and where trades are many a span mostly ends within
  // them: each one's steps go before its modules' calls, as the bar loop
  // takes a held bar, and run beside the modules' code.
  const int young = std::min(held.end, held.terms.youngUntil);
  CompiledModule* const only = OnlyModule();
  while (currentBar_ + 1 < young) {
    const int bar = currentBar_ + 1;
    const double open = bars.opens[bar], close = bars.closes[bar];
    if (!(open > NO_VALUE && close > NO_VALUE)) return SpanEnd::kMissingPrice;
    AdvanceBar();
    PathOf(open, bars.highs[bar], bars.lows[bar], close, path);
    HeldBarPath(held, bar, path, bars.times[bar]);
    pathEndBar_ = bar;
    pathEndPrice_ = path[3];
    pathEndSerial_ = serial_;
    RecordIntradayDrawdown(bar, drawdown_, held.drawdownOpen);
    CallHeldBarModules(only);
    if (NeedsRestart()) return SpanEnd::kRestart;
    if (placed_) return SpanEnd::kPlaced;
    CloseHeldBar(bar);
  }
  // The bar before the rest of the span is written whole.
  heldSteps_ = {&held, &bars, currentBar_, currentBar_};
  SpanEnd end = SpanEnd::kHeld;
  try {
    // The modules' calls over stretches of bars whose prices are there,
    // each stretch twice as long as the one before, up to a limit: a span
    // mostly ends within a few bars where trades are many, and the prices
    // are looked at ahead of the calls no further than that.
    int stretch = 2;
    while (currentBar_ + 1 < held.end) {
      const int from = currentBar_ + 1, to = std::min(held.end, from + stretch);
      const int priced = PricedBarsEnd(bars.opens, bars.closes, from, to);
      if (priced > from) {
        end = CallModulesOverSpan(priced);
        if (end != SpanEnd::kHeld) break;
      }
      if (priced < to) {
        end = SpanEnd::kMissingPrice;
        break;
      }
      stretch = std::min(2 * stretch, 4096);
    }
  } catch (...) {
    // As the bar loop leaves a bar whose call threw: its path taken.
    WriteHeldSteps(currentBar_, false);
    heldSteps_.pathTo = kNoSpan;
    throw;
  }
  // A bar whose modules placed something or asked for a restart keeps its
  // close for the bar loop, which takes the bar on with its path.
  WriteHeldSteps(currentBar_, end == SpanEnd::kHeld || end == SpanEnd::kMissingPrice);
  heldSteps_.pathTo = kNoSpan;
  if (end == SpanEnd::kPlaced) {
    const int bar = currentBar_;
    PathOf(bars.opens[bar], bars.highs[bar], bars.lows[bar], bars.closes[bar], path);
  }
  return end;
}

bool Q2_SigEnv::RunFullBars(int skip, bool noValueAsZero) {
  OHLCData& series = Data0();
  PriceViewScope views(*this);  // the series stays as it is until the loop ends
  // Every bar of the loop is a real one of the viewed series: its prices
  // and time straight from the vectors.
  const PriceView& view = views_[0];
  const int length = view.length, lastBar = length - 1, timeCount = view.timeCount;
  const RunBars bars{view.prices[OHLCData::OPEN], view.prices[OHLCData::HIGH], view.prices[OHLCData::LOW],
                     view.prices[OHLCData::CLOSE], view.times};
  const double* const opens = bars.opens;
  const double* const highs = bars.highs;
  const double* const lows = bars.lows;
  const double* const closes = bars.closes;
  const int32_t* const times = bars.times;
  // The detailed equity holds every bar of the loop (a reset makes it as
  // long as the series, which is no shorter than its real bars).
  results_.detailed->GrowTo(static_cast<std::size_t>(length));
  // After a bar that closed idle with its results held, the bars up to
  // `held.end` are held bars while each of them closes the same way: what
  // their steps would find (nothing pending, no built-in exit, no fill, the
  // same position and closed profits, the results' stretch going on) is
  // known, and what they read of it is taken once.
  HeldBars held;
  // Held bars go in spans when every module is there to be called.
  const bool spans = HeldBarSpans() && std::all_of(modules_.begin(), modules_.end(),
                                                   [](const auto& module) { return module != nullptr; });
  // The close stage of a bar that is not a held one or whose modules
  // placed something: `idle` when its path was idle, `path` the path.
  // Inline at both of its calls: every trade goes through it twice.
  const auto closeStages = [&](bool idle, double close, const double (&path)[4]) __attribute__((always_inline)) {
    held.end = -1;
    const double marketClose = close == NO_VALUE && noValueAsZero ? 0 : close;
    // The modules placed nothing on a bar whose path filled nothing: the
    // close stage would value the position again at the path's last price.
    if (idle && pending_.empty() && stops_.Settings().empty() && pathEndSerial_ == serial_ &&
        marketClose == path[3]) {
      IdleCloseStage();
      held.end = BeginHeldBars(held, lastBar, timeCount);
      return;
    }
    CloseBarStages(marketClose);
    // A bar that filled (mostly the open of a reversal) or whose modules
    // placed orders that its close filled: when the close stage left
    // nothing pending, no built-in exit and no order name counted (the
    // lists the next bar's modules would find emptied), the bars after it
    // are held bars as after an idle bar.
    if (spans && pending_.empty() && stops_.Settings().empty() && orderNameCounts_.empty()) {
      held.end = BeginHeldBars(held, lastBar, timeCount);
    }
  };
  // With spans the modules' views are held open from the first bar whose
  // modules were called the long way (which builds each module's object
  // when the run has none yet, as that call does) to the loop's end.
  OpenModuleViews openViews(modules_);
  const auto restart = [&] {
    held.end = -1;
    openViews.Close();
    Restart(GetRequestedMaxBarsBack());
    ResetRunState();
  };
  bool lastBarClosed = false;
  while (currentBar_ + 1 < length) {
    double path[4] = {};
    if (spans && currentBar_ + 1 < held.end) {
      if (!openViews.IsOpen()) openViews.Open();
      const SpanEnd end = RunHeldSpan(held, bars, path);
      if (end == SpanEnd::kHeld) continue;
      if (end == SpanEnd::kRestart) {
        restart();
        continue;
      }
      if (end == SpanEnd::kPlaced) {
        // Any held bar whose modules placed an order or a built-in exit
        // goes on as an idle bar.
        closeStages(true, closes[currentBar_], path);
        continue;
      }
      // A missing price: the bar goes the long way.
    }
    AdvanceBar();
    const int bar = currentBar_;
    bool idle = false;
    // A missing price (which the formula may read as 0) or one that is no
    // number takes the bar the long way: its open would value the position
    // apart from the path, its close would not be the path's last price.
    const double open = opens[bar], close = closes[bar];
    const bool heldBar = bar < held.end && open > NO_VALUE && close > NO_VALUE;
    if (heldBar) {
      PathOf(open, highs[bar], lows[bar], close, path);
      HeldBarPath(held, bar, path, times[bar]);
      // As IdleBarPath leaves them, for a bar that goes on the long way.
      idle = true;
      pathEndBar_ = bar;
      pathEndPrice_ = path[3];
      pathEndSerial_ = serial_;
    } else {
      held.end = -1;
      if (bar > skip) {
        const double marketOpen = open == NO_VALUE && noValueAsZero ? 0 : open;
        PathOf(open, highs[bar], lows[bar], close, path);
        idle = OpenBarStages(marketOpen, path, bar < timeCount ? times[bar] : 0);
        if (bar == lastBar) {
          // The still-open last bar is taken up by the real-time updates.
          if (!series.IsLastBarCompleted()) break;
          if (nextBarFlag_) lastBarClosed = true;
        }
      }
    }
    try {
      if (heldBar) {
        // The lists RunModules empties are empty; the bar is the next one
        // after the drawdown's bar.
        RecordIntradayDrawdown(bar, drawdown_, held.drawdownOpen);
        CallModules(openViews.IsOpen());
      } else {
        RunModules(openViews.IsOpen());
      }
    } catch (const InvalidValueError&) {
      // the value does not exist on this bar: the bar keeps what was written
    }
    if (NeedsRestart()) {
      restart();
      continue;
    }
    if (spans && !openViews.IsOpen()) openViews.Open();
    if (bar < skip) {
      // Nothing placed during the warm-up bars survives them.
      ResetRunState();
      continue;
    }
    // One test of both (a held bar mostly closes as one).
    if (heldBar & !placed_) {
      CloseHeldBar(bar);
      continue;
    }
    // Any held bar whose modules placed an order or a built-in exit goes on
    // as an idle bar.
    closeStages(idle, close, path);
  }
  return lastBarClosed;
}

int Q2_SigEnv::PathPointCode(int, int i, bool highFirst) {
  if (i < 1 || i > 3) return Q2_FILL_LIVE;
  return highFirst ? i : i + 3;
}

double Q2_SigEnv::IntrabarFillPrice(int kind, double c, double price) const {
  OHLCData& d = Data0();
  double low = d.GetPrice(OHLCData::LOW, currentBar_), high = d.GetPrice(OHLCData::HIGH, currentBar_);
  if (!(AtOrAbove(c, low) && AtOrBelow(c, high))) return price;
  double s = std::pow(10.0, symbol_.decimals + 1);
  long long t = static_cast<long long>(c * s + 0.5);
  long long u = static_cast<long long>(s * tickSize_ + 0.5);
  if (u == 0) return c;
  double v = static_cast<double>(t / u) * tickSize_;
  long long o = static_cast<long long>(s * v + 0.5);
  if (v >= 0 || Equal(v, 0)) {
    if (kind == Q2_EXEC_OR_HIGHER && t - o > 0) v += tickSize_;
  } else if (kind == Q2_EXEC_OR_LOWER && t - o < 0) {
    v -= tickSize_;
  }
  return v;
}

void Q2_SigEnv::FillOrders(Q2_Position& position, std::vector<Q2_Order>& list, double price, bool recordEquity,
                           bool quiet) {
  // Every fill takes a serial number: an unchanged counter means the
  // position is the one valued at this price by the caller.
  const int32_t serialBefore = serial_;
  while (!list.empty() && FillPass(position, list, quiet)) {
  }
  for (Q2_Order& o : list) {
    if (o.type != Q2_ORDER_BUILTIN) pending_.push_back(std::move(o));
  }
  list.clear();
  if (!recordEquity) return;
  WriteDetailedEquity(serial_ == serialBefore ? position_.positionProfit : position_.OpenProfitAt(price));
}

// One pass over the triggered orders; true when it filled something. An
// entry order is filled where it lies and leaves the list, filled or not.
bool Q2_SigEnv::FillPass(Q2_Position& position, std::vector<Q2_Order>& list, bool quiet) {
  // Mostly one entry order (a back-test's reversal or first entry at the
  // open): the steps the passes below take for it, without looking for it.
  if (list.size() == 1 && !liveUpdate_ && IsEntryType(list.front().type)) return FillOnlyEntryOrder(list);
  bool filled = false;
  if (position.direction == 0) {
    for (int type : {Q2_ORDER_BUYLONG, Q2_ORDER_SELLSHORT}) {
      auto it = FirstOfType(list, type);
      if (it == list.end()) continue;
      bool accepted = FillEntry(position_, *it);
      list.erase(it);
      PlayFillSound(quiet || !accepted);
      if (accepted) return true;
    }
    return false;
  }
  bool entered = false;
  for (int type : {Q2_ORDER_BUYLONG, Q2_ORDER_SELLSHORT}) {
    auto it = FirstOfType(list, type);
    if (it == list.end()) continue;
    Q2_Order& order = *it;
    bool exited = false;
    if (ExitApplies(order.type, position_.direction)) {
      Q2_Order exitCopy = order;
      exited = FillExit(position_, exitCopy);
    }
    bool accepted = FillEntry(position_, order);
    list.erase(it);
    PlayFillSound(quiet || !(exited || accepted));
    if (accepted) entered = filled = true;
  }
  if (props_.allowPyramiding && entered) return filled;
  for (int pick : {0, 1}) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      bool candidate = pick == 0 ? (it->type == Q2_ORDER_EXITLONG || it->type == Q2_ORDER_EXITSHORT)
                                 : it->type == Q2_ORDER_BUILTIN;
      if (!candidate || !ExitApplies(it->type, position_.direction)) continue;
      Q2_Order exit = *it;
      if (!FillExit(position_, exit)) continue;
      list.erase(it);
      PlayFillSound(quiet);
      filled = true;
      break;
    }
  }
  return filled;
}

bool Q2_SigEnv::FillOnlyEntryOrder(std::vector<Q2_Order>& list) {
  // As FillPass takes it: the exit of the position the order reverses
  // (from a copy of the order), then the entry; no fill sound outside the
  // live state. The list is empty after it, filled or not.
  Q2_Order& order = list.front();
  if (position_.direction != 0 && ExitApplies(order.type, position_.direction)) {
    if (position_.ExitsOnlyEntry(order) && trades_.size() == closedTrades_) {
      MakeRoomForRun(trades_, 1);
      TradeLog& t = trades_.emplace_back();
      position_.ExitOnlyEntry(order, currentBar_, FillBarTime(), t);
      closedTrades_ = trades_.size();
      CountClosedTrade(closedTrades_ - 1);
      ReplacePosition();
    } else {
      Q2_Order exitCopy = order;
      FillExit(position_, exitCopy);
    }
  }
  const bool accepted = FillEntry(position_, order);
  list.clear();
  return accepted;
}

void Q2_SigEnv::CountClosedTrade(std::size_t i) {
  const TradeLog& t = trades_[i];
  closedNet_ += t.profit;
  if (t.entry.orderType == Q2_ORDER_BUYLONG) closedLong_ += t.profit;
  if (i > 0 && t.entry.seqNo < trades_[i - 1].entry.seqNo) closedOutOfEntryOrder_ = true;
}

int32_t Q2_SigEnv::FillBarTime() const {
  // The series' view holds the same times; without one, the series itself
  // (and the error of a missing series).
  if (viewsBound_ && views_[0].length >= 0) return static_cast<int32_t>(SeriesTime(0, currentBar_));
  return static_cast<int32_t>(Data0().GetTime(currentBar_));
}

bool Q2_SigEnv::FillEntry(Q2_Position& position, Q2_Order& order) {
  if (props_.allowPyramiding) {
    if (static_cast<int>(position.entries.size()) >= props_.maxEntries) return false;
    if (!props_.pyramidMode && position.HasOpenEntryNamed(order)) return false;
  } else if (position.direction != 0) {
    return false;
  }
  SizeEntryOrder(order);
  // An amount too small for one contract (or a count below one) opens
  // nothing: an entry without contracts would leave a position that is
  // neither flat nor closable.
  if (order.shares <= 0) return false;
  order.barIndex = currentBar_;
  order.barTime = FillBarTime();
  position.AddEntry(order);
  if (liveUpdate_) AfterFill(position.entries.back());
  return true;
}

bool Q2_SigEnv::ExitApplies(int type, int direction) {
  if (type == Q2_ORDER_BUYLONG || type == Q2_ORDER_EXITSHORT) return direction < 0;
  if (type == Q2_ORDER_EXITLONG || type == Q2_ORDER_SELLSHORT) return direction > 0;
  if (type == Q2_ORDER_BUILTIN) return direction != 0;
  return false;
}

bool Q2_SigEnv::FillExit(Q2_Position& position, Q2_Order& order) {
  if (!ExitApplies(order.type, position.direction)) return false;
  SizeEntryOrder(order);
  order.barIndex = currentBar_;
  order.barTime = FillBarTime();
  order.reversal = IsEntryType(order.type);
  const std::size_t before = closedTrades_;
  if (trades_.size() == closedTrades_) {
    // An exit makes at most one trade record per entry.
    MakeRoomForRun(trades_, position.entries.size());
    if (!position.ApplyExit(order, trades_)) return false;
  } else {
    // The last view's open records follow the trades: they go only when
    // this exit closes something.
    newTrades_.clear();
    if (!position.ApplyExit(order, newTrades_)) return false;
    trades_.erase(trades_.begin() + static_cast<std::ptrdiff_t>(closedTrades_), trades_.end());
    MakeRoomForRun(trades_, newTrades_.size());
    for (TradeLog& t : newTrades_) trades_.push_back(std::move(t));
    newTrades_.clear();
  }
  closedTrades_ = trades_.size();
  for (std::size_t i = before; i < closedTrades_; ++i) CountClosedTrade(i);
  if (liveUpdate_) AfterFill(order);
  if (position.CurrentContracts() == 0) ReplacePosition();
  return true;
}

void Q2_SigEnv::ReplacePosition() {
  MakeRoomForRun(closed_, 1);
  closed_.emplace_back(position_.Summary());
  position_.Clear(UsablePointValue(symbol_.bigPointValue));
}

template <typename Record>
void Q2_SigEnv::MakeRoomForRun(std::vector<Record>& list, std::size_t more) const {
  if (list.size() + more <= list.capacity()) return;
  const std::size_t bars = liveUpdate_ ? 0 : static_cast<std::size_t>(Data0().GetLength());
  MakeRoom(list, more, static_cast<std::size_t>(currentBar_ + 1), bars);
}

void Q2_SigEnv::AfterFill(const Q2_Order& order) {
  ForwardOrder(order);
  RaiseOrderAlert(2, order);
  RaiseOrderAlert(3, order);
}

void Q2_SigEnv::SizeEntryOrder(Q2_Order& order) const {
  if (!IsEntryType(order.type) || order.shares != -1 || props_.sizeMode != 1) return;
  double denominator = UsablePointValue(symbol_.bigPointValue) * order.price;
  if (denominator == 0) return;
  order.shares = static_cast<int32_t>(props_.amount / denominator);
}

bool Q2_SigEnv::RuleApplies(const BuiltInStop& stop, int direction) {
  switch (stop.side) {
    case 0: case 3: return true;
    case 1: case 4: return direction > 0;
    case 2: case 5: return direction < 0;
    default: return false;
  }
}

void Q2_SigEnv::BuiltinExitOrders(const Q2_Position& position, std::vector<Q2_Order>& out) const {
  if (position.direction == 0 || position.CurrentContracts() == 0) return;
  for (const BuiltInStop& stop : stops_.Settings()) {
    if (!stop.active || !RuleApplies(stop, position.direction)) continue;
    Q2_Order order;
    bool fired = false;
    switch (stop.kind) {
      case STOP_DOLLAR_TRAILING: fired = stops_.EvalDollarTrailing(stop, order); break;
      case STOP_PERCENT_TRAILING: fired = stops_.EvalPercentTrailing(stop, order); break;
      case STOP_PROFIT_TARGET: fired = stops_.EvalProfitTarget(stop, order); break;
      case STOP_LOSS: fired = stops_.EvalStopLoss(stop, order); break;
      case STOP_BREAK_EVEN: fired = stops_.EvalBreakEven(stop, order); break;
      default: break;
    }
    if (!fired) continue;
    order.barIndex = currentBar_;
    order.signalName = stop.signalName;
    out.push_back(order);
  }
}

void Q2_SigEnv::RecordDetailedEquity(double price) {
  if (currentBar_ < 0) return;
  WriteDetailedEquity(position_.OpenProfitAt(price));
}

bool Q2_SigEnv::DetailedEquityBar(std::size_t& bar, int32_t& time) {
  if (currentBar_ < 0) return false;
  bar = static_cast<std::size_t>(currentBar_);
  resultsZero_ = false;
  results_.detailed->GrowTo(bar + 1);
  if (!viewsBound_) Data0();  // no series: the error of the unviewed read
  time = static_cast<int32_t>(SeriesTime(0, currentBar_));
  return true;
}

// The store makes each side's equity from the closed profits, the
// direction and the open profit when it is read.
void Q2_SigEnv::WriteDetailedEquity(double open) {
  std::size_t bar;
  int32_t time;
  if (!DetailedEquityBar(bar, time)) return;
  results_.detailed->Write(bar, time, std::clamp(pathStage_, 0, 3), closedNet_, closedLong_, position_.direction,
                           open);
}

void Q2_SigEnv::FillOnBarPath() {
  double path[4];
  BarPath(path);
  for (int p = 0; p < 4; ++p) {
    pathStage_ = p;
    RecordDetailedEquity(path[p]);
  }
}

void Q2_SigEnv::ProcessCloseOrders(int kind, double price) {
  pathStage_ = kind == Q2_EXEC_AT_MARKET ? 0 : 3;
  if (kind != Q2_EXEC_AT_MARKET) RecordDetailedEquity(price);
}

}  // namespace QN2
