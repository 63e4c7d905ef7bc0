// The compact detailed equity of a run and its records by side.
#include "DetailedEquity.h"

#include <algorithm>

namespace QN2 {

void DetailedEquityStore::Assign(std::size_t bars) {
  // The records kept are left over: cleared when first written.
  bars_.resize(bars);
  fresh_ = 0;
  sums_.clear();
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

QnDetailedEquity DetailedEquityStore::Record(std::size_t bar, int side) const {
  QnDetailedEquity e;
  if (bar >= fresh_) return e;
  const Bar& b = bars_[bar];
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
