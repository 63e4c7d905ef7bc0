// Reads a tick history answer of a day and a third of ticks, one a second
// (the two pages a morning's first tick chart asks for), as the feed reads
// each page: the framing, then every row split and converted into a tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HistoryReply.h"

namespace {

// The answer text of `rows` ticks from 2027-01-01 00:00:00 Japan time on,
// in the service's row format (date, time, price, extra, volume).
std::string TickAnswer(int rows) {
  std::string text = "0000000001\nHTD,20270102,081400,USDJPY,00000000,000000,0,T,A\n";
  text.reserve(text.size() + static_cast<size_t>(rows) * 32);
  char row[64];
  for (int i = 0; i < rows; ++i) {
    const int day = 1 + i / 86400, second = i % 86400;
    std::snprintf(row, sizeof row, "202701%02d,%02d%02d%02d,%d,-1,%d\n", day, second / 3600, second / 60 % 60,
                  second % 60, 156000 + i % 400, 1 + i % 9);
    text += row;
  }
  return text;
}

void BM_ReadTickHistoryAnswer(benchmark::State& state) {
  const std::string text = TickAnswer(static_cast<int>(state.range(0)));
  const double divisor = HistoryDivisor(false, 3);
  std::vector<QN2::QnTickData> ticks;
  std::vector<double> extras;
  for (auto _ : state) {
    ticks.clear();
    extras.clear();
    const HistoryReply reply = ReadHistoryReply(text);
    for (std::string_view row : reply.rows) {
      QN2::QnTickData tick{};
      double extra = 0;
      if (!ReadHistoryTick(SplitHistoryRow(row), divisor, tick, extra)) continue;
      ticks.push_back(tick);
      extras.push_back(extra);
    }
    if (ticks.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("rows lost");
    benchmark::DoNotOptimize(ticks.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ReadTickHistoryAnswer)->Arg(116000)->Unit(benchmark::kMillisecond);
