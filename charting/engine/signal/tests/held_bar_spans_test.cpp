// The results of held stretches kept as spans: written into the bars when
// read, every bar holds what was written to it last, whether a span or the
// run's own write of a bar came last.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "HeldBarSpans.h"

namespace signal_test {
namespace {

using QN2::HeldBarSpans;

// One step of a run: a span of bars from..to with the value `v` (each
// result a value of its own made from it), or the run's own write of bar
// `from` (to < 0).
struct Step {
  int from, to;
  int v;
};

struct Results {
  std::vector<double> avg, closed;
  std::vector<int32_t> contracts, market;
  explicit Results(std::size_t bars) : avg(bars), closed(bars), contracts(bars), market(bars) {}
  void Write(std::size_t bar, int v) {
    if (bar >= avg.size()) return;
    avg[bar] = 100.5 + v;
    closed[bar] = -2.25 * v;
    contracts[bar] = v;
    market[bar] = v % 2 ? 1 : -1;
  }
};

HeldBarSpans::Span SpanOf(const Step& s) {
  Results one(1);
  one.Write(0, s.v);
  return {s.from, s.to, one.contracts[0], one.market[0], one.avg[0], one.closed[0]};
}

TEST(HeldBarSpans, EveryBarReadsWhatWasWrittenToItLast) {
  struct Case {
    const char* name;
    std::size_t bars;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"spans only", 12, {{0, 3, 1}, {4, 4, 2}, {6, 11, 3}}},
      {"the bar that ends the last span written again", 10, {{2, 5, 1}, {5, -1, 7}}},
      {"a span of one bar written again", 10, {{3, 3, 1}, {3, -1, 7}}},
      {"a bar within the last span", 10, {{2, 8, 1}, {4, -1, 7}}},
      {"a bar of an earlier span", 10, {{0, 2, 1}, {5, 7, 2}, {1, -1, 7}}},
      {"a bar between spans", 10, {{0, 2, 1}, {5, 7, 2}, {3, -1, 7}}},
      {"bars after every span, then a span after them", 12, {{0, 2, 1}, {6, -1, 7}, {7, -1, 8}, {8, 10, 2}}},
      {"the end of the last span written twice", 10, {{2, 5, 1}, {5, -1, 7}, {4, -1, 8}, {4, -1, 9}}},
      {"spans past the vectors' end", 6, {{0, 3, 1}, {4, 9, 2}, {8, 9, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Results plain(c.bars), kept(c.bars);
    HeldBarSpans spans;
    for (const Step& s : c.steps) {
      if (s.to < 0) {
        const std::size_t bar = static_cast<std::size_t>(s.from);
        if (!spans.LeaveOut(bar)) spans.WriteInto(kept.avg, kept.closed, kept.contracts, kept.market);
        kept.Write(bar, s.v);
        plain.Write(bar, s.v);
        continue;
      }
      spans.Add(SpanOf(s));
      for (int bar = s.from; bar <= s.to; ++bar) plain.Write(static_cast<std::size_t>(bar), s.v);
    }
    spans.WriteInto(kept.avg, kept.closed, kept.contracts, kept.market);
    EXPECT_TRUE(spans.empty());
    EXPECT_EQ(kept.avg, plain.avg);
    EXPECT_EQ(kept.closed, plain.closed);
    EXPECT_EQ(kept.contracts, plain.contracts);
    EXPECT_EQ(kept.market, plain.market);
  }
}

}  // namespace
}  // namespace signal_test
