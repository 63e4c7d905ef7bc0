/*
 * Brings a series to the end of its session when the trading day closes and restarts its time
 * table when a new one begins. Both events arrive in OnCondNotify, which first copies the unit's
 * session values into the handler's condition, since the table and the closing bar are built from
 * them. On a close the time table fills its slots up to the closing bar, the new bars are merged
 * into the price buffer, and the closing bar goes to the other series before the chart is redrawn.
 */
#include "Cvt4FXVmtOtc.h"

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "KVCChart.h"
#include "scrchart/ChartWrap.h"
#include "zb_log/ZBLog.h"

namespace {

#define VMT_LOG(...) WriteLog(0, "Cvt4FXVmtOtc", "CCvtTm4FXVmtOtc::FillDataOnClose", __LINE__, __VA_ARGS__)

}  // namespace

int CCvtTm4FXVmtOtc::IsBeforeSession(const _ST_DODPB& bar) {
  if (!condition_ || !condition_->allDay) return 1;
  return CCvtTimeMng::IsBeforeSession(bar);
}

int CCvtTm4FXVmtOtc::FillDataOnClose(_ST_DODPRICE* price, const _ST_DODPB& closing, PriceBars* newBars) {
  if (!price || !newBars || !condition_) return 0;
  // LocateRecord gets a pointer to this copy, so the caller's closing bar stays as it is.
  _ST_DODPB bar = closing;
  if (!CheckDate(bar.dValue[PRICE_DATE], bar.dValue[PRICE_TIME])) {
    VMT_LOG("[ CCvtTm4FXVmtOtc::FillDataOnClose ] check incomming date fail...\n");
    return 0;
  }
  if (!Intraday() || slots_.empty() || current_ < 0) return 0;
  const CCvtTimeUnit* current = GetCurrentSlot();
  VMT_LOG("[ CCvtTm4FXVmtOtc::FillDataOnClose ] %s\n%s", CCvtFormat::GetRecordText(bar).c_str(),
          current ? current->GetDumpText().c_str() : "");
  const int minute = ToMinutes(bar.dValue[PRICE_TIME]);
  const int index = LocateRecord(&bar);
  if (index < 0) {
    VMT_LOG("[ CCvtTm4FXVmtOtc::FillDataOnClose ] Time table index is lower than zero(%d)\n", index);
    return 0;
  }
  if (price->nLastIndex < 0 || !LastBoundaryBar(price)) return 0;
  // With a filled slot ending at minute 900, a close at 899 adds nothing, while one at 900 goes on
  // to the walk.
  if (current && current->filled && minute < current->end) return 0;
  VMT_LOG("[ CCvtTm4FXVmtOtc::FillDataOnClose ] Looping start for finding time...\n");
  WalkSlots(price, newBars, nullptr, minute, bar);
  return 1;
}

// Keeps a table that already exists; to replace it, it must be deleted first.
void CCSHM4FXVmtOtc::CreateTimeMng() {
  if (!timeTable_) timeTable_ = std::make_unique<CCvtTm4FXVmtOtc>();
}

_ST_DODPB CCSHM4FXVmtOtc::ClosingBar() const {
  _ST_DODPB bar;
  bar.dwFlag = 1;
  bar.dwAvgFlag = 1;
  int date = condition_.serverDate;
  // A session end written past midnight (24 hours added) closes on the
  // next calendar day; dated the server date it would read as the day
  // before's session and be refused as old.
  const CCvtTimeMng* table = GetTimeMng();
  // 1440 minutes are a full day, so an end of exactly 24 hours moves to the next date as well.
  if (table && table->ToMinutes(condition_.sessionEnd) >= 1440) date = scrchart::AddDays(date, 1);
  // Bar dates count from 19000000: 20240115 is stored as 1240115.
  bar.dValue[PRICE_DATE] = date - 19000000;
  bar.dValue[PRICE_TIME] = condition_.sessionEnd;
  const _ST_DODPRICE* price = PriceBuffer();
  if (price && price->nLastIndex >= 0 && price->nLastIndex < price->arrBars.GetSize()) {
    const double close = price->arrBars[price->nLastIndex].dValue[PRICE_CLOSE];
    for (int at : {PRICE_OPEN, PRICE_HIGH, PRICE_LOW, PRICE_CLOSE}) bar.dValue[at] = close;
  }
  return bar;
}

int CCSHM4FXVmtOtc::OnCondNotify(_ST_CRT_CF* unit, int newDay, void*) {
  if (!unit) return 1;
  CCvtTimeMng* table = GetTimeMng();
  if (newDay) {
    condition_.serverDate = unit->serverDate;
    condition_.sessionStart = unit->sessionStart;
    condition_.sessionEnd = unit->sessionEnd;
    condition_.allDay = unit->allDay;
    if (table) {
      table->Build(&condition_);
      table->MarkDT4H(condition_.serverDate - 19000000, condition_.sessionStart, 1);
    }
    return 1;
  }
  // The close takes only the end and the flag; server date and session start stay those of the
  // running day.
  condition_.sessionEnd = unit->sessionEnd;
  condition_.allDay = unit->allDay;
  if (!price_ || !table) return 1;
  PriceBars added;
  if (!table->FillDataOnClose(price_, ClosingBar(), &added)) return 0;
  if (!owner_ || !owner_->UseTailReplace()) return 1;
  if (!added.IsEmpty()) {
    // Cuts off whatever lies behind the last real bar, so that the merged bars follow it directly.
    const int m = price_->nLastIndex + 1;
    if (price_->arrBars.GetSize() > m) price_->arrBars.SetSize(m);
    MergeBars(price_, &added, 1);
    price_->nLastIndex = static_cast<int>(price_->arrBars.GetSize()) - 1;
  }
  owner_->BroadcastToHandlers(this, ClosingBar());
  if (auto draw = Host() ? Host()->ChartExport<decltype(&SEF_DrawRT)>("SEF_DrawRT") : nullptr)
    draw(ChartWindow(), 1);
  return 1;
}
