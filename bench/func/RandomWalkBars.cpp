/*
 * Builds bars from a generator seeded the same for each count, so runs repeat and a shorter series
 * is the start of a longer one.
 */
#include "RandomWalkBars.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace funcbench {

const QN2::OHLCData& RandomWalkBars(int count) {
  static std::map<int, std::unique_ptr<QN2::OHLCData>> made;
  std::unique_ptr<QN2::OHLCData>& data = made[count];
  if (data) return *data;
  data = std::make_unique<QN2::OHLCData>();
  data->SetPeriodProperty(QN2::Minute, 1);
  std::vector<QN2::QnCandleData> candles(static_cast<std::size_t>(count));
  uint32_t seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat in short cycles, so the upper 16 are used: first
    // 15648, next(5) gives 3, open 1000.25.
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  double close = 1000;
  for (int i = 0; i < count; ++i) {
    QN2::QnCandleData& c = candles[static_cast<std::size_t>(i)];
    c.time = 1262304000 + 60 * i;
    c.open = close + 0.25 * (next(5) - 2);
    c.close = close = c.open + 0.25 * (next(13) - 6);
    // Wicks extend outward from the body by 0 to 0.75, so low <= open, close <= high.
    c.high = std::max(c.open, c.close) + 0.25 * next(4);
    c.low = std::min(c.open, c.close) - 0.25 * next(4);
    c.volume = 1;
  }
  data->SetData(candles.data(), count);
  return *data;
}

}  // namespace funcbench
