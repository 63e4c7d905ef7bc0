#pragma once
// Builds the price series of engine tests: `count` bars at `start`,
// `start + step`, ..., each filled in by the test (prices, volume, or a time
// of its own), put into the series with its period. Shared by the fixtures
// of the engine's areas so that they build series one way.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "OHLCData.h"

namespace qntest {

template <class Fill>  // void(std::size_t index, QN2::QnCandleData& bar)
void FillCandles(QN2::OHLCData& data, std::size_t count, long start, long step, Fill fill,
                 QN2::PeriodType period = QN2::Day, int interval = 1) {
  std::vector<QN2::QnCandleData> candles(count);
  for (std::size_t i = 0; i < count; ++i) {
    candles[i].time = static_cast<int32_t>(start + step * static_cast<long>(i));
    fill(i, candles[i]);
  }
  data.SetPeriodProperty(period, interval);
  data.SetData(candles.data(), static_cast<int>(count));
}

}  // namespace qntest
