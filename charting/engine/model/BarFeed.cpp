// Feeding a price series: ticks and candles become bars of the series' own
// period and interval. Equal keys merge, a later key opens a bar, an
// earlier key is ignored, so the keys of the real bars always ascend.
#include <climits>
#include <ctime>

#include "OHLCDataImpl.h"
#include "QN2Error.h"

namespace QN2 {

namespace {

bool ConversionAllowed(PeriodType input, PeriodType series) {
  switch (input) {
    case Day:
    case DayWithCutoff:
      return model::IsCalendarPeriod(series);
    case Minute:
      return series == Minute;
    case Second:
      return series == Second;
    default:
      return false;
  }
}

// Refuses an input the series cannot take, before anything changes.
void CheckConversion(const OHLCDataImpl& impl, PeriodType period, int interval) {
  if (period == impl.info.periodType && interval == impl.info.interval) return;
  if (interval != 1) throw QN2Error("input data's interval must be 1");
  if (!ConversionAllowed(period, impl.info.periodType))
    throw QN2Error("PeriodType conversion(%d,%d -> %d) Impossible", period, interval, impl.info.periodType);
}

// The key of a candle. A day-change candle first finds its trading day;
// a weekly, monthly or yearly series then keys that day by its own period.
long CandleKey(const OHLCDataImpl& impl, const QnCandleData& candle, PeriodType period, bool useTime) {
  if (period != DayWithCutoff) return impl.Key(candle.time, useTime);
  long day = model::BarKey(impl.Rule(), candle.time, DayWithCutoff, impl.info.interval, useTime, 0);
  if (impl.info.periodType == Day) return day;
  return impl.Key(day, true);
}

void RaiseLastTime(OHLCDataImpl& impl, long t) {
  if (t > impl.lastTime) impl.lastTime = static_cast<int32_t>(t);
}

QnCandleData TickCandle(const QnTickData& tick) {
  QnCandleData candle;
  candle.time = tick.time;
  candle.open = candle.high = candle.low = candle.close = tick.price;
  candle.volume = tick.volume;
  candle.openInterest = NO_OPEN_INTEREST;
  return candle;
}

// One history candle; skipped when its key is before the last bar or not
// before `limitKey`.
void AddOneHistCandle(OHLCDataImpl& impl, const QnCandleData& candle, PeriodType period, long limitKey) {
  long key = CandleKey(impl, candle, period, true);
  if (key >= limitKey) return;
  bool hasBars = impl.RealLength() > 0;
  if (hasBars && key < impl.LastKey()) return;
  if (hasBars && key == impl.LastKey())
    impl.Merge(impl.LastSlot(), candle, false);
  else
    impl.lastHistIndex = static_cast<int32_t>(impl.OpenBar(key, candle));
  RaiseLastTime(impl, candle.time);
}

// Keeps the newest maximum-history bars; the history index follows.
void TrimHistory(OHLCDataImpl& impl) {
  int real = impl.RealLength();
  if (impl.maxHistBars <= 0 || real <= impl.maxHistBars) return;
  int drop = real - impl.maxHistBars;
  impl.Erase(0, drop);
  impl.lastHistIndex = impl.lastHistIndex < drop ? -1 : impl.lastHistIndex - drop;
}

// The real bars taken out of a series while older history goes in front.
struct SetAside {
  std::vector<int32_t> times;
  std::vector<std::vector<double>> prices;
  int32_t lastHistIndex = 0;
  int32_t tickCount = 0;
  double currentPrice = 0;
  double previousPrice = 0;
};

SetAside TakeRealBars(OHLCDataImpl& impl) {
  SetAside aside;
  size_t real = impl.RealLength();
  aside.times.assign(impl.times.begin(), impl.times.begin() + real);
  for (const auto& v : impl.prices) aside.prices.emplace_back(v.begin(), v.begin() + real);
  aside.lastHistIndex = impl.lastHistIndex;
  aside.tickCount = impl.tickCount;
  aside.currentPrice = impl.currentPrice;
  aside.previousPrice = impl.previousPrice;
  impl.Erase(0, real);
  impl.tickCount = 0;
  return aside;
}

// Puts the set-aside bars back after the inserted ones. The bars that were
// the newest stay the newest: their tick count, prices and history index
// are theirs, and the future keys step on from them.
void RestoreRealBars(OHLCDataImpl& impl, const SetAside& aside) {
  if (aside.times.empty()) return;
  size_t at = impl.RealLength();
  impl.times.insert(impl.times.begin() + at, aside.times.begin(), aside.times.end());
  for (size_t i = 0; i < impl.prices.size(); ++i)
    impl.prices[i].insert(impl.prices[i].begin() + at, aside.prices[i].begin(), aside.prices[i].end());
  if (aside.lastHistIndex >= 0) impl.lastHistIndex = aside.lastHistIndex + static_cast<int32_t>(at);
  impl.tickCount = aside.tickCount;
  impl.currentPrice = aside.currentPrice;
  impl.previousPrice = aside.previousPrice;
  if (impl.info.periodType <= Second && impl.times[impl.LastSlot()] != 0) impl.StepKeysAfter(impl.LastSlot());
}

long FirstKey(const SetAside& aside) { return aside.times.empty() ? LONG_MAX : aside.times.front(); }

}  // namespace

void OHLCData::AddRealTick(const QnTickData& tick, int historyFlag) {
  AddTickBefore(tick, historyFlag, LONG_MAX);
}

void OHLCData::AddTickBefore(const QnTickData& tick, int historyFlag, long limitKey) {
  OHLCDataImpl& impl = *impl_;
  if (tick.price == NO_VALUE) return;
  long key = impl.Key(tick.time, historyFlag != 0, tick.tradeDate);
  if (key >= limitKey) return;
  QnCandleData candle = TickCandle(tick);
  RaiseLastTime(impl, tick.time);
  bool hasBars = impl.RealLength() > 0;
  if (hasBars && key < impl.LastKey()) return;
  if (historyFlag == 0) impl.realStreamUpdated = true;
  impl.barCompleted = false;
  impl.previousPrice = impl.currentPrice;
  impl.currentPrice = tick.price;
  if (impl.info.periodType == Tick) {
    // A count left over from bars that are gone (deleted, set aside for an
    // insert, or copied in by CopyLight) has no bar to merge into.
    if (hasBars && impl.tickCount != 0 && impl.tickCount < impl.info.interval) {
      impl.Merge(impl.LastSlot(), candle, false);
      ++impl.tickCount;
      return;
    }
    impl.OpenBar(key, candle);
    impl.tickCount = 1;
  } else if (hasBars && key == impl.LastKey()) {
    impl.Merge(impl.LastSlot(), candle, false);
    return;
  } else {
    impl.OpenBar(key, candle);
  }
  impl.barCompleted = true;
  newBarCreated_ = true;
}

void OHLCData::AddHistTick(const std::vector<QnTickData>& ticks) { AddHistTick(ticks.data(), static_cast<int>(ticks.size())); }

void OHLCData::AddHistTick(const QnTickData* ticks, int count) {
  impl_->realStreamUpdated = false;
  for (int i = 0; ticks && i < count; ++i) AddRealTick(ticks[i], 1);
}

void OHLCData::InsertHistTick(const std::vector<QnTickData>& ticks) {
  impl_->realStreamUpdated = false;
  SetAside aside = TakeRealBars(*impl_);
  long limit = FirstKey(aside);
  for (const QnTickData& tick : ticks) AddTickBefore(tick, 1, limit);
  RestoreRealBars(*impl_, aside);
}

void OHLCData::AddCandleData(const QnCandleData& candle, PeriodType period, int interval, bool useTime) {
  OHLCDataImpl& impl = *impl_;
  impl.realStreamUpdated = false;
  impl.barCompleted = false;
  CheckConversion(impl, period, interval);
  long key = CandleKey(impl, candle, period, useTime);
  bool hasBars = impl.RealLength() > 0;
  if (hasBars && key < impl.LastKey()) return;
  if (hasBars && key == impl.LastKey()) {
    size_t last = impl.LastSlot();
    long currentKey = impl.Key(static_cast<long>(std::time(nullptr)), true);
    // A settled price stands for the current bar; only older bars merge.
    if (!(impl.settledPriceMode && key == currentKey)) {
      bool samePeriod = period == impl.info.periodType && interval == impl.info.interval;
      impl.Merge(last, candle, samePeriod);
    }
    if (impl.settledPriceMode && model::IsCalendarPeriod(impl.info.periodType) && candle.close != NO_VALUE)
      impl.prices[CLOSE][last] = impl.settledPrice;
  } else {
    impl.OpenBar(key, candle);
  }
  RaiseLastTime(impl, candle.time);
}

void OHLCData::ChangeCandleData(const QnCandleData& candle, PeriodType period, int interval) {
  OHLCDataImpl& impl = *impl_;
  impl.realStreamUpdated = false;
  CheckConversion(impl, period, interval);
  long key = CandleKey(impl, candle, period, false);
  bool hasBars = impl.RealLength() > 0;
  if (hasBars && key < impl.LastKey()) return;
  if (hasBars && key == impl.LastKey()) {
    size_t last = impl.LastSlot();
    if (static_cast<int>(last) == impl.lastHistIndex)
      impl.Merge(last, candle, false);
    else
      impl.SetBar(last, key, candle);
  } else {
    impl.OpenBar(key, candle);
    newBarCreated_ = true;
    impl.barCompleted = true;
  }
  RaiseLastTime(impl, candle.time);
}

void OHLCData::AddHistCandle(const std::vector<QnCandleData>& candles, PeriodType period, int interval) {
  impl_->realStreamUpdated = false;
  CheckConversion(*impl_, period, interval);
  impl_->Reserve(impl_->times.size() + candles.size());
  for (const QnCandleData& candle : candles) AddOneHistCandle(*impl_, candle, period, LONG_MAX);
  TrimHistory(*impl_);
}

void OHLCData::AddHistCandle(const QnCandleData* candles, int count, PeriodType period, int interval) {
  if (count <= 0 || !candles) return;
  impl_->realStreamUpdated = false;
  CheckConversion(*impl_, period, interval);
  impl_->Reserve(impl_->times.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) AddOneHistCandle(*impl_, candles[i], period, LONG_MAX);
}

void OHLCData::InsertHistCandle(const std::vector<QnCandleData>& candles, PeriodType period, int interval) {
  impl_->realStreamUpdated = false;
  CheckConversion(*impl_, period, interval);
  SetAside aside = TakeRealBars(*impl_);
  long limit = FirstKey(aside);
  for (const QnCandleData& candle : candles) AddOneHistCandle(*impl_, candle, period, limit);
  TrimHistory(*impl_);
  RestoreRealBars(*impl_, aside);
}

void OHLCData::SetData(const QnCandleData* candles, int count) {
  if (count < 0 || (!candles && count > 0)) count = 0;
  impl_->Resize(static_cast<size_t>(count) + impl_->barsToRight);
  for (int i = 0; i < count; ++i) {
    const QnCandleData& c = candles[i];
    impl_->times[i] = c.time;
    impl_->prices[OPEN][i] = c.open;
    impl_->prices[HIGH][i] = c.high;
    impl_->prices[LOW][i] = c.low;
    impl_->prices[CLOSE][i] = c.close;
    impl_->prices[VOL][i] = c.volume;
  }
}

}  // namespace QN2
