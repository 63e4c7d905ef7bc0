// The compact detailed equity of a run and its records by side.
#include "DetailedEquity.h"

#include <algorithm>

#include "Q2_Position.h"

namespace QN2 {

void DetailedEquityStore::Assign(std::size_t bars) {
  // The records kept are left over: cleared when first written.
  bars_.resize(bars);
  fresh_ = 0;
  sums_.clear();
  heldRuns_.clear();
  heldEnd_ = 0;
}

void DetailedEquityStore::ClearLeftOver(std::size_t end) {
  std::fill(bars_.data() + fresh_, bars_.data() + end, Bar{});
}

void DetailedEquityStore::Grow(std::size_t bars) { bars_.resize(bars, Bar{}); }

uint32_t DetailedEquityStore::AddSums(double closed, double longClosed) {
  sums_.push_back({closed, longClosed});
  return static_cast<uint32_t>(sums_.size() - 1);
}

namespace {

// `stages` with the `width` bits at `at` replaced by `value`.
uint32_t WithBits(uint32_t stages, unsigned at, unsigned width, uint32_t value) {
  const uint32_t mask = ((1u << width) - 1u) << at;
  return (stages & ~mask) | (value << at);
}

}  // namespace

uint32_t DetailedEquityStore::Reenter(Bar& b, unsigned others) {
  // More trades closed within the bar than the offsets reach (ticks of a
  // live bar): the other stages' sums are entered again, then this
  // stage's, so that all of them lie within reach.
  const Sums current = sums_.back();
  const uint32_t first = static_cast<uint32_t>(sums_.size());
  uint32_t stages = b.stages;
  uint32_t next = 0;
  for (unsigned t = 0; t < 4; ++t) {
    if (!(others & (1u << t))) continue;
    const Sums again = sums_[b.firstSums + SumsOffset(b.stages, t)];
    sums_.push_back(again);
    stages = WithBits(stages, 4 * t, 4, next++);
  }
  sums_.push_back(current);
  b.firstSums = first;
  b.stages = stages;
  return next;
}

void DetailedEquityStore::Write(std::size_t bar, int32_t time, int stage, double closed, double longClosed,
                                int32_t direction, double open) {
  Claim(bar, false);
  Bar& b = bars_[bar];
  const unsigned s = static_cast<unsigned>(stage);
  const uint32_t index = SumsIndex(closed, longClosed);
  const unsigned others = Written(b.stages) & ~(1u << s);
  uint32_t offset = 0;
  if (others == 0) {
    b.firstSums = index;
    b.stages &= ~0xffffu;  // every offset from the new first sums
  } else if (index - b.firstSums <= 15) {
    offset = index - b.firstSums;
  } else {
    offset = Reenter(b, others);
  }
  uint32_t stages = WithBits(b.stages, 4 * s, 4, offset);
  stages |= 1u << (kWrittenShift + s);
  stages = WithBits(stages, kDirectionShift + 2 * s, 2, DirectionCode(direction));
  b.open[s] = open;
  b.time = time;
  b.stages = stages;
}

DetailedEquityStore::HeldPriceBars DetailedEquityStore::ClaimHeldPriceBars(std::size_t from, std::size_t to,
                                                                           const EntryTerms& terms,
                                                                           WholeBarCode code) {
  if (from < heldEnd_) MakeHeldFrom(from);
  if (to > fresh_) {
    if (from > fresh_) ClearLeftOver(from);
    fresh_ = to;
  }
  if (from < to) {
    heldRuns_.push_back({from, to, terms, code});
    heldEnd_ = to;
  }
  return HeldPriceBars(bars_.data());
}

const DetailedEquityStore::HeldRun* DetailedEquityStore::HeldRunOf(std::size_t bar) const {
  if (bar >= heldEnd_) return nullptr;
  const auto after = std::upper_bound(heldRuns_.begin(), heldRuns_.end(), bar,
                                      [](std::size_t b, const HeldRun& run) { return b < run.from; });
  if (after == heldRuns_.begin()) return nullptr;
  const HeldRun& run = *(after - 1);
  return bar < run.to ? &run : nullptr;
}

DetailedEquityStore::Bar DetailedEquityStore::MadeRecord(const Bar& prices, const HeldRun& run) {
  // The valuation of the bar's path in the run: the open and close in one
  // pair, the high and low in the other, the extremes put in the order of
  // the path.
  DoublePair openClose, highLow;
  std::memcpy(&openClose, prices.open, sizeof openClose);
  std::memcpy(&highLow, prices.open + 2, sizeof highLow);
  const EntryTerms& t = run.terms;
  const DoublePair ends = Q2_Position::EntryProfits(t.price, t.contracts, t.point, t.side, openClose);
  const DoublePair extremes = Q2_Position::EntryProfits(t.price, t.contracts, t.point, t.side, highLow);
  const DoublePair inTurn =
      Select(LowFirst(openClose[0], highLow[0], highLow[1]), __builtin_shuffle(extremes, LaneMask{1, 0}), extremes);
  Bar made{};
  WriteWhole(made, prices.time, DoublePair{ends[0], inTurn[1]}, DoublePair{inTurn[0], ends[1]}, run.code);
  return made;
}

void DetailedEquityStore::MakeHeldFrom(std::size_t bar) {
  while (!heldRuns_.empty() && heldRuns_.back().to > bar) {
    HeldRun& run = heldRuns_.back();
    const std::size_t first = std::max(run.from, bar);
    for (std::size_t i = first; i < run.to; ++i) bars_[i] = MadeRecord(bars_[i], run);
    run.to = first;
    if (run.to == run.from) heldRuns_.pop_back();
  }
  heldEnd_ = heldRuns_.empty() ? 0 : heldRuns_.back().to;
}

QnDetailedEquity DetailedEquityStore::Record(std::size_t bar, int side) const {
  QnDetailedEquity e;
  if (bar >= fresh_) return e;
  const HeldRun* const held = HeldRunOf(bar);
  const Bar made = held ? MadeRecord(bars_[bar], *held) : Bar{};
  const Bar& b = held ? made : bars_[bar];
  e.barTime = b.time;
  for (unsigned s = 0; s < 4; ++s) {
    if (!(Written(b.stages) & (1u << s))) continue;
    const Sums& sums = sums_[b.firstSums + SumsOffset(b.stages, s)];
    const unsigned direction = DirectionCode(b.stages, s);
    const double open = b.open[s];
    // The additions the run made when it wrote the stage.
    if (side == kEquityLong) {
      e.equity[s] = direction == 1 ? sums.longClosed + open : sums.longClosed;
    } else if (side == kEquityShort) {
      const double shortClosed = sums.closed - sums.longClosed;
      e.equity[s] = direction == 2 ? shortClosed + open : shortClosed;
    } else {
      e.equity[s] = sums.closed + open;
    }
  }
  return e;
}

}  // namespace QN2
