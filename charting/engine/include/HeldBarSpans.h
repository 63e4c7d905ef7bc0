#pragma once
// The per-bar results of a strategy run that change only with a fill (the
// average entry price, the closed equity, the contracts and the market
// position), kept as one record for each run of bars over which the
// position stayed as it was, and written into the strategy's per-bar
// vectors only when they are read: a back-test goes over a million bars
// without four stores on each of them, and a run nobody reads per bar (an
// optimisation's) never writes them at all.
//
// The run adds its spans in the order of their bars and leaves a bar out
// of them before it writes that bar itself, so that writing the spans at
// any later time gives every bar the value it was written last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QN2 {

class HeldBarSpans {
 public:
  struct Span {
    int32_t from = 0;  // first bar
    int32_t to = -1;   // last bar, included
    int32_t contracts = 0;
    int32_t marketPosition = 0;
    double avgEntryPrice = 0;
    double closedEquity = 0;
  };

  bool empty() const { return spans_.empty(); }
  // Forgets the spans; their room is kept for the next run.
  void Clear() noexcept { spans_.clear(); }
  // A span of bars after those of the spans held.
  void Add(const Span& span) { spans_.push_back(span); }
  // Takes `bar` out of the spans before the caller writes it: true when it
  // lies in none of them or ends the last one (mostly the last bar of a
  // run, written once more when the run ends); false when it lies
  // elsewhere, where the caller writes the spans first.
  bool LeaveOut(std::size_t bar) noexcept {
    if (spans_.empty()) return true;
    Span& last = spans_.back();
    if (bar > static_cast<std::size_t>(last.to)) return true;
    if (bar != static_cast<std::size_t>(last.to)) return false;
    if (--last.to < last.from) spans_.pop_back();
    return true;
  }
  // Writes each span's values into its bars (those within the vectors) and
  // forgets the spans.
  void WriteInto(std::vector<double>& avgEntryPrice, std::vector<double>& closedEquity,
                 std::vector<int32_t>& contracts, std::vector<int32_t>& marketPosition) noexcept {
    for (const Span& s : spans_) {
      Fill(avgEntryPrice, s, s.avgEntryPrice);
      Fill(closedEquity, s, s.closedEquity);
      Fill(contracts, s, s.contracts);
      Fill(marketPosition, s, s.marketPosition);
    }
    spans_.clear();
  }

 private:
  template <typename T>
  static void Fill(std::vector<T>& values, const Span& s, T value) noexcept {
    const std::size_t from = static_cast<std::size_t>(std::max(0, s.from));
    const std::size_t to = std::min(values.size(), static_cast<std::size_t>(std::max(-1, s.to) + 1));
    if (from < to) std::fill(values.data() + from, values.data() + to, value);
  }

  std::vector<Span> spans_;
};

}  // namespace QN2
