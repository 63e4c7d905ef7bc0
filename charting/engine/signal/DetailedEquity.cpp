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

uint16_t WithNibble(uint16_t nibbles, unsigned at, uint32_t value) {
  return static_cast<uint16_t>((nibbles & ~(15u << (4 * at))) | (value << (4 * at)));
}

}  // namespace

uint32_t DetailedEquityStore::Reenter(Bar& b, unsigned others) {
  // More trades closed within the bar than the offsets reach (ticks of a
  // live bar): the other stages' sums are entered again, then this
  // stage's, so that all of them lie within reach.
  const Sums current = sums_.back();
  const uint32_t first = static_cast<uint32_t>(sums_.size());
  uint16_t offsets = 0;
  uint32_t next = 0;
  for (unsigned t = 0; t < 4; ++t) {
    if (!(others & (1u << t))) continue;
    const Sums again = sums_[b.firstSums + ((b.sumsOffsets >> (4 * t)) & 15u)];
    sums_.push_back(again);
    offsets = WithNibble(offsets, t, next++);
  }
  sums_.push_back(current);
  b.firstSums = first;
  b.sumsOffsets = offsets;
  return next;
}

void DetailedEquityStore::Write(std::size_t bar, int32_t time, int stage, double closed, double longClosed,
                                int32_t direction, double open) {
  Claim(bar, false);
  Bar& b = bars_[bar];
  const unsigned s = static_cast<unsigned>(stage);
  const uint32_t index = SumsIndex(closed, longClosed);
  const unsigned others = b.written & ~(1u << s);
  uint32_t offset = 0;
  if (others == 0) {
    b.firstSums = index;
    b.sumsOffsets = 0;
  } else if (index - b.firstSums <= 15) {
    offset = index - b.firstSums;
  } else {
    offset = Reenter(b, others);
  }
  b.sumsOffsets = WithNibble(b.sumsOffsets, s, offset);
  b.open[s] = open;
  b.time = time;
  b.written = static_cast<uint8_t>(b.written | (1u << s));
  const unsigned code = direction > 0 ? 1u : direction < 0 ? 2u : 0u;
  b.directions = static_cast<uint8_t>((b.directions & ~(3u << (2 * s))) | (code << (2 * s)));
}

QnDetailedEquity DetailedEquityStore::Record(std::size_t bar, int side) const {
  QnDetailedEquity e;
  if (bar >= fresh_) return e;
  const Bar& b = bars_[bar];
  e.barTime = b.time;
  for (unsigned s = 0; s < 4; ++s) {
    if (!(b.written & (1u << s))) continue;
    const Sums& sums = sums_[b.firstSums + ((b.sumsOffsets >> (4 * s)) & 15u)];
    const unsigned direction = (b.directions >> (2 * s)) & 3u;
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
