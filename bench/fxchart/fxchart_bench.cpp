// BM_HistoryConversion: a history response of 1,000,000 records in the
// shipped FX layout converted into bars (checks and repairs, highs and
// lows, same-time numbers, Heikin-Ashi values); goal 1,000,000 bars per
// second or better.
// BM_RealtimeUpdate: 1,000,000 real-time records put into a 10,000-bar
// one-minute series (the newest bar moved, a new bar on each minute) with
// stub chart calls; goal 100,000 records per second or better.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtRealTime.h"
#include "CvtTimeManager.h"
#include "scrchart/ChartCondition.h"
#include "zb_utl/ComXML.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kCode = 6061;  // tick history: same-time numbers are counted

template <class T>
void PutAt(std::string& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

// The record layouts of the shipped chart environment; false (the run
// skipped) when it cannot be read.
bool ReadChartFormats(benchmark::State& state, CCvtFormat& format) {
  CComXML env;
  if (!env.loadXML(QN_CHART_ENV) || !env.searchNode("ChartFormatHandler")) {
    state.SkipWithError("no chart environment");
    return false;
  }
  format.Read(env.searchNode("ChartFormatHandler")->getChildNode());
  return true;
}

void BM_HistoryConversion(benchmark::State& state) {
  CCvtFormat format;
  if (!ReadChartFormats(state, format)) return;
  const CCvtFormatPack* entry = format.FindPack(kCode);
  if (!entry) {
    state.SkipWithError("no layout of the tick history");
    return;
  }
  if (entry->recordLength <= 0) {
    state.SkipWithError("a layout without records");
    return;
  }
  // Newest first, a few ticks a second, prices walking.
  std::string data(static_cast<size_t>(entry->headerLength + kRecords * entry->recordLength), '\0');
  PutAt<int32_t>(data, 0, kRecords);
  int64_t close = 156123;
  for (int k = 0; k < kRecords; ++k) {
    const size_t at = static_cast<size_t>(entry->recordStart + k * entry->recordLength);
    const int seconds = (kRecords - k) / 3;
    PutAt<int32_t>(data, at, 20261230);
    PutAt<int32_t>(data, at + 4, seconds / 3600 % 24 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
    data[at + 8] = 1;
    const int64_t open = close + (static_cast<int64_t>(k) * 7919 % 11) - 5;
    PutAt<int64_t>(data, at + 12, open);
    PutAt<int64_t>(data, at + 20, std::max(open, close) + k % 3);
    PutAt<int64_t>(data, at + 28, std::min(open, close) - k % 2);
    PutAt<int64_t>(data, at + 36, close);
    PutAt<int32_t>(data, at + 44, 1 + k % 50);
    close = open;
  }
  _ST_CRT_CF condition;
  condition.market = 4;
  condition.exchange = 1;
  condition.timeType = 0;
  condition.pricePoint = 3;
  condition.scaled = 1;
  _ST_DODPRICE price;
  _ST_DODPB blank;
  blank.dwFlag = 1;
  blank.dwAvgFlag = 1;
  condition.serverDate = 20261230;
  price.arrBars.SetSize(kRecords);
  CCvtTimeMng table;
  table.Build(&condition);
  CCvtContext context{&price, &condition, nullptr, nullptr, &table};
  for (auto _ : state) {
    state.PauseTiming();
    for (_ST_DODPB& bar : price.arrBars) bar = blank;
    price.nTimeType = 0;
    state.ResumeTiming();
    format.ConvertResponse(kCode, reinterpret_cast<const unsigned char*>(data.data()), 0,
                           static_cast<int>(data.size()), 0, context);
    benchmark::DoNotOptimize(price.dHigh);
  }
  if (price.nLastIndex != kRecords - 1) state.SkipWithError("not every record converted");
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_HistoryConversion)->Unit(benchmark::kMillisecond);

_ST_DODPRICE* ReadyStub(HWND, int, int, int) { return nullptr; }
int DrawStub(HWND, int) { return 1; }

void BM_RealtimeUpdate(benchmark::State& state) {
  constexpr int kBars = 10000, kUpdates = 1000000;
  CCvtFormat format;
  if (!ReadChartFormats(state, format)) return;
  CCvtFormatPack* entry = format.FindPack(7401);
  if (!entry || entry->recordLength != 48) {
    state.SkipWithError("no layout of the last-price record");
    return;
  }
  _ST_CRT_CF condition;
  condition.market = 4;
  condition.exchange = 1;
  condition.timeType = 1;
  condition.pricePoint = 3;
  condition.scaled = 1;
  condition.sessionStart = 0;
  condition.sessionEnd = 240000;
  condition.serverDate = 20261231;
  CCvtTimeMng table;
  // Records of one day, twelve a second from 00:00:00.
  std::string records(static_cast<size_t>(kUpdates) * 48, '\0');
  for (int k = 0; k < kUpdates; ++k) {
    const size_t at = static_cast<size_t>(k) * 48;
    const int seconds = k / 12;
    PutAt<int64_t>(records, at + 20, 156000 + k % 97);
    PutAt<int32_t>(records, at + 40, 20261231);
    PutAt<int32_t>(records, at + 44, seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
  }
  _ST_DODPRICE price;
  _ST_DODPRICE* field = &price;
  CCvtRealContext context;
  context.setReadyRT = &ReadyStub;
  context.drawRT = &DrawStub;
  context.priceField = &field;
  context.condition = &condition;
  context.timeTable = &table;
  long long taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    price.arrBars.RemoveAll();
    for (int i = 0; i < kBars; ++i) {
      _ST_DODPB bar;
      bar.dwFlag = 1;
      bar.dwAvgFlag = 1;
      bar.dValue[0] = 1261230;
      bar.dValue[1] = (i / 60 % 24) * 10000 + i % 60 * 100;
      for (int v = 5; v <= 8; ++v) bar.dValue[v] = 156.0;
      price.arrBars.Add(bar);
    }
    price.nLastIndex = kBars - 1;
    // The day before's history marks the table; the first record starts
    // the server's new day.
    table.Build(&condition);
    table.MarkDT4H(1261230, price.arrBars[kBars - 1].dValue[1], 0);
    state.ResumeTiming();
    for (int k = 0; k < kUpdates; ++k)
      taken += GetRPriceMinute(reinterpret_cast<const unsigned char*>(records.data()) + static_cast<size_t>(k) * 48,
                               48, *entry, context);
    benchmark::DoNotOptimize(price.nLastIndex);
  }
  if (taken != static_cast<long long>(state.iterations()) * kUpdates) state.SkipWithError("a record was refused");
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_RealtimeUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

