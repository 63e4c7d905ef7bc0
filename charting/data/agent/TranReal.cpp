// The real-time record of a symbol: snapshot fields written by the feed,
// the notices of trades, quotes and snapshots, and the feeding of the
// series bound to the symbol.
#include <cstring>

#include "AgentInternal.h"
#include "QNCacheManager.h"

namespace QN2 {
namespace {

// The handle itself travels in the pointer value, so receivers cast it back and have nothing to
// free.
void* HandleData(int handle) { return reinterpret_cast<void*>(static_cast<intptr_t>(handle)); }

// Relies on the enum placing the calendar periods in one run from Year to Day.
bool IsCalendarPeriod(PeriodType period) { return period >= Year && period <= Day; }

}  // namespace

// SF_INT_KEEP lets the feed pass a full set of fields and leave single ones as they were. An
// unknown field is ignored, not reported.
void QnTranReal::SetFieldInt(QnFieldType field, int value) {
  if (field < 0 || field > 5 || value == SF_INT_KEEP) return;
  snapshot_->ints[field] = value;
}

void QnTranReal::SetFieldNum(QnFieldType field, double value) {
  if (field < 0 || field > 8 || value == SF_NUM_KEEP) return;
  snapshot_->nums[field] = value;
}

void QnTranReal::SetFieldStr(QnFieldType field, const char* text) {
  if (field < 0 || field > 1) return;
  snapshot_->strs[field] = text ? text : "";
}

int QnTranReal::GetFieldInt(QnFieldType field) {
  return field < 0 || field > 5 ? 0 : snapshot_->ints[field];
}

double QnTranReal::GetFieldNum(QnFieldType field) {
  return field < 0 || field > 8 ? 0.0 : snapshot_->nums[field];
}

const char* QnTranReal::GetFieldStr(QnFieldType field) {
  return field < 0 || field > 1 ? "" : snapshot_->strs[field].c_str();
}

// Resets the numbers only; the text fields keep their values.
void QnTranReal::ClearField() {
  for (int& value : snapshot_->ints) value = SF_INT_NONE;
  for (double& value : snapshot_->nums) value = SF_NUM_NONE;
}

void QnTranReal::OnTrade(long time) {
  // The time is stored before the notices, so a port that reads the snapshot in Notify sees the
  // new one.
  snapshot_->ints[0] = static_cast<int>(time);
  auto& ports = snapshot_->ports;
  for (size_t i = 0; i < ports.size(); ++i) {
    QnPort* port = ports[i];
    port->Notify(QNM_TRADE, HandleData(handle_));
    // The port's own reaction may have changed the list.
    if (i < ports.size() && ports[i] == port) port->Notify(QNM_QUOTE, HandleData(handle_));
  }
}

void QnTranReal::OnQuote(long time) {
  snapshot_->ints[0] = static_cast<int>(time);
  snapshot_->Broadcast(QNM_QUOTE, HandleData(handle_));
}

void QnTranReal::OnSnapshot(long time) {
  snapshot_->ints[0] = static_cast<int>(time);
  snapshot_->Broadcast(QNM_SNAPSHOT, HandleData(handle_));
}

// Moves the record's time on without telling the ports.
void QnTranReal::DateChange(long time) { snapshot_->ints[0] = static_cast<int>(time); }

void QnTranReal::OnDataReload() { snapshot_->Broadcast(QNM_SYMBOL_RELOAD, HandleData(handle_)); }

void QnTranReal::OnDataClearSymbol(const char* code) {
  const std::string text = code ? code : "";
  auto& ports = snapshot_->ports;
  for (size_t i = 0; i < ports.size(); ++i) {
    // Each port gets a copy of its own, allocated with new[]. It is not freed here: ownership
    // passes to the port with the notice.
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    ports[i]->Notify(QNM_SYMBOL_CLEARED, copy);
  }
}

// Drops the cached bars of the symbol for these five periods, then tells a bound calendar series
// that shows the day concerned.
void QnTranReal::OnPastData(long time) {
  if (CacheManager* cache = CacheManager::GetInstance()) {
    for (PeriodType period : {Tick, Minute, Day, Week, Month}) {
      cache->Invalidate(snapshot_->code.c_str(), period);
    }
  }
  const int day = LocalDateNumber(time);
  for (BoundSeries* b : snapshot_->bound) {
    OHLCData* s = b->series;
    // A series without bars has no first or last time to compare, so it is passed over before
    // GetTime is called.
    if (!IsCalendarPeriod(s->GetPeriodType()) || s->GetALength() <= 0) continue;
    if (day < LocalDateNumber(s->GetTime(0)) || day > LocalDateNumber(s->GetTime(s->GetLastBarIndex()))) {
      continue;
    }
    b->port->Notify(QNM_PAST_DATA, s);
    // The search ends with the first series found. The port may change the bound list in its
    // reaction, so the loop could not go on with its iterators.
    return;
  }
}

// A live series takes the tick and its port is told; one that is not live collects ticks in order
// of arrival. Going by index allows for a port that binds or unbinds series in its reaction.
void QnTranReal::OnTradeForHistData(const QnTickDataEx& tick) {
  if (tick.tick.price == NO_VALUE) return;
  auto& bound = snapshot_->bound;
  for (size_t i = 0; i < bound.size(); ++i) {
    BoundSeries* b = bound[i];
    if (!b->live) {
      b->queued.push_back(tick);
      continue;
    }
    b->series->AddRealTick(tick.tick, 0);
    b->port->Notify(QNM_SERIES_UPDATED, b->series);
  }
}

// Daily-or-longer candles reach only the live series of calendar periods.
template <typename Apply>
static void ForLiveCalendarSeries(SnapshotObj* snapshot, Apply apply) {
  // Unlike trades, candles are not queued: a series that is not live yet does not get them. The
  // port is told only after the candle is in.
  auto& bound = snapshot->bound;
  for (size_t i = 0; i < bound.size(); ++i) {
    BoundSeries* b = bound[i];
    const PeriodType period = b->series->GetPeriodType();
    if (!b->live || !IsCalendarPeriod(period)) continue;
    apply(b->series, period);
    b->port->Notify(QNM_SERIES_UPDATED, b->series);
  }
}

void QnTranReal::OnSnapshotForHistData(const QnCandleData& candle) {
  ForLiveCalendarSeries(snapshot_, [&](OHLCData* s, PeriodType p) { s->AddCandleData(candle, p, 1, false); });
}

void QnTranReal::OnChangeSnapshotForHistData(const QnCandleData& candle) {
  ForLiveCalendarSeries(snapshot_, [&](OHLCData* s, PeriodType p) { s->ChangeCandleData(candle, p, 1); });
}

// NO_VALUE withdraws the settled mark, any other price sets it. The ports get no notice of this.
void QnTranReal::SetSettledPriceInfo(double price) {
  for (BoundSeries* b : snapshot_->bound) {
    if (!b->live || !IsCalendarPeriod(b->series->GetPeriodType())) continue;
    b->series->SetIsSettledPrice(price != NO_VALUE);
    b->series->SetSettledPriceToOHLC(price);
  }
}

}  // namespace QN2
