/*
 * Takes one real-time record into a chart series and has the chart redraw. GetRPriceMinute
 * converts and checks the record, lets the time table place it, then brings the range, the
 * Heikin-Ashi values and nLastIndex up to date before drawing. UpdateBar holds the rule for
 * putting a record into a bar, and MergeBars uses it too. PB_REPAIRED has a second use here: set
 * before UpdateBar, it asks for a bar that starts afresh at the record's close.
 */
#include "CvtRealTime.h"

#include <algorithm>

#include "CvtDataHandler.h"
#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtTimeManager.h"
#include "scrchart/ChartCondition.h"
#include "zb_log/ZBLog.h"

namespace {

// The price slots are the same as in CvtPrice.cpp, whose helpers work on these bars.
enum RealSlot { kRtDate = 0, kRtTime = 1, kRtMark = 2, kRtOpen = 5, kRtHigh = 6, kRtLow = 7, kRtClose = 8, kRtVolume = 9, kRtAmount = 10 };

#define RT_LOG(...) WriteLog(0, "crt\\CvtFormatRealProc", "CCvtFormat::GetRPriceMinute", __LINE__, __VA_ARGS__)

// The series' range widened by a bar that holds data.
void Widen(_ST_DODPRICE* price, const _ST_DODPB& bar, bool first) {
  if (!(bar.dwFlag & PB_DATA)) return;
  price->dHigh = first ? bar.dValue[kRtHigh] : std::max(price->dHigh, bar.dValue[kRtHigh]);
  // A low of 0 or less counts as not yet set, as GetHPrice leaves it for a series without data; a
  // bar low of 95 then replaces it, where the minimum would stay at 0.
  price->dLow = first || price->dLow <= 0 ? bar.dValue[kRtLow] : std::min(price->dLow, bar.dValue[kRtLow]);
}

}  // namespace

void UpdateBar(const _ST_DODPB* record, int, _ST_DODPB* bar, int, int amountCopy) {
  if (!bar) return;
  double* v = bar->dValue;
  // Without a record the bar is flattened to its own close, and its amount is worked out unless
  // amounts are copied from records.
  if (!record) {
    v[kRtOpen] = v[kRtHigh] = v[kRtLow] = v[kRtClose];
    if (!amountCopy) v[kRtAmount] = v[kRtVolume] * v[kRtClose];
    return;
  }
  const double* r = record->dValue;
  v[3] = r[3];
  v[4] = r[4];
  v[kRtClose] = r[kRtClose];
  const bool valid = (bar->dwFlag & PB_DATA) != 0, fresh = (bar->dwFlag & PB_REPAIRED) != 0;
  if (!valid || fresh) {
    if (!valid) {
      v[kRtDate] = r[kRtDate];
      v[kRtTime] = r[kRtTime];
    }
    if (fresh) {
      // A fresh bar takes nothing from its old prices: a record with close 101 and volume 5 gives
      // four prices of 101 and volume 5.
      v[kRtOpen] = v[kRtHigh] = v[kRtLow] = r[kRtClose];
    } else {
      v[kRtHigh] = std::max(v[kRtHigh], r[kRtClose]);
      v[kRtLow] = std::min(v[kRtLow], r[kRtClose]);
    }
    v[kRtVolume] = r[kRtVolume];
    v[kRtAmount] = amountCopy ? r[kRtAmount] : r[kRtVolume] * r[kRtClose];
    // Clearing PB_REPAIRED makes the next record widen this bar instead of starting it again.
    bar->dwFlag = (bar->dwFlag & ~PB_REPAIRED) | PB_DATA;
    return;
  }
  v[kRtHigh] = std::max(v[kRtHigh], r[kRtClose]);
  v[kRtLow] = std::min(v[kRtLow], r[kRtClose]);
  // Volumes add up, so the record must bring its own volume and not a running total: a bar with
  // high 102, low 100 and volume 5 that meets close 103 and volume 2 gets high 103, low 100 and
  // volume 7.
  v[kRtVolume] += r[kRtVolume];
  v[kRtAmount] += amountCopy ? r[kRtAmount] : r[kRtClose] * r[kRtVolume];
}

int GetRPriceMinute(const unsigned char* data, int length, CCvtFormatPack& entry, CCvtRealContext& context) {
  if (!context.drawRT || !context.condition || !context.priceField) return 0;
  _ST_DODPRICE* price = *context.priceField;
  if (!price) {
    RT_LOG("[ CCvtFormat::GetRPriceMinute ] price buffer is NULL. /////\n");
    return 0;
  }
  _ST_CRT_CF& condition = *context.condition;
  const int kind = PriceKindOf(condition);
  const int start = entry.ignoreHeaderOffset ? 0 : entry.recordStart;
  if (!data || start < 0 || start >= length) return 0;
  SetScale(entry, condition);
  _ST_DODPB record;
  record.dwFlag = PB_DATA;
  record.dwAvgFlag = 1;
  CCvtFormat::ConvertRecord(&record, entry, data + start, std::min(entry.recordLength, length - start));
  RT_LOG("[ CCvtFormat::GetRPriceMinute ]Date : (%.f), Time(%.f)\n", record.dValue[kRtDate], record.dValue[kRtTime]);
  const int mark = static_cast<int>(record.dValue[kRtMark]);
  // Kind bit 4 accepts a record of any side. Otherwise kind and mark must share a bit: kind 1 with
  // mark 2 is refused.
  if (!(kind & 4) && !(kind & mark & 0x0F)) {
    RT_LOG("[ CCvtFormat::GetRPriceMinute ] Different Side Data...(ptype:0x%X)(mark:0x%X)\n", kind, mark);
    return 0;
  }
  if (entry.twoSided) {
    // A two-sided record dates each side apart: the side taken gives the
    // date and time (the second side when both are).
    const int sides = mark & kind;
    if (sides & 2) {
      record.dValue[kRtDate] = record.dValue[22];
      record.dValue[kRtTime] = record.dValue[23];
    } else if (sides & 1) {
      record.dValue[kRtDate] = record.dValue[12];
      record.dValue[kRtTime] = record.dValue[13];
    }
  }
  _ST_DODPB bar = record;
  CCvtTimeMng* table = context.timeTable;
  if (table && table->IsBeforeSession(bar)) return 0;
  // PB_REPAIRED makes UpdateBar reduce the copy to the record's close; `record` itself keeps its
  // prices.
  bar.dwFlag |= PB_REPAIRED;
  UpdateBar(&record, kind, &bar, entry.twoSided, entry.amountCopy);
  int valid = 1;
  CheckBar(&valid, &bar, kind, price->nDualPrice);
  // UpdateBar has cleared the flag, so finding it here means CheckBar had to flatten a set. In the
  // first set, whose four prices are equal by now, only a close of 0 or less does that. The record
  // is refused before the time table or the series is touched.
  if (bar.dwFlag & PB_REPAIRED) {
    RT_LOG("[ CCvtFormat::GetRPrice ] Data is Fixed(%s).\n", CCvtFormat::GetRecordText(bar).c_str());
    return 0;
  }
  if (!(bar.dwFlag & PB_DATA)) {
    RT_LOG("[ CCvtFormat::GetRPrice ] Data is Invalid(%s).\n", CCvtFormat::GetRecordText(bar).c_str());
    return 0;
  }
  // Without its time table a series cannot tell where the record belongs.
  if (!table) return 0;
  const int m = price->nLastIndex + 1;
  // Bars past the newest one (a reservation of the chart) are not the
  // series'.
  if (price->arrBars.GetSize() > m) price->arrBars.SetSize(m);
  PriceBars added;
  int newBar = 0;
  if (!table->FillData(price, &added, &entry, &newBar, bar)) return 0;
  const bool tail = context.owner && context.owner->UseTailReplace();
  const bool intraday = condition.timeType == 1 || condition.timeType == 2;
  const int bars = static_cast<int>(added.GetSize());
  for (int i = 0; i < bars; ++i) Widen(price, added[i], m == 0 && i == 0);
  // The record may have gone into the bar that was newest before, so that bar widens the range as
  // well.
  if (m >= 1 && m <= price->arrBars.GetSize()) Widen(price, price->arrBars[m - 1], false);
  if (tail) {
    int n = m;
    if (newBar && bars > 0) {
      // Bars of type 0 may share a date and time, and MergeBars would join them into one, so they
      // are appended as they are.
      if (condition.timeType == 0) {
        CalcHeikinAshi(price, &added, 1);
        n = m + bars;
      } else {
        MergeBars(price, &added, entry.amountCopy);
        // MergeBars can join or drop bars, so the size is read again instead of being taken as m +
        // bars.
        n = static_cast<int>(price->arrBars.GetSize());
        price->nLastIndex = n - 1;
      }
    } else if (!newBar) {
      CalcHeikinAshi(price, nullptr, 1);
    }
    if (intraday) {
      context.owner->BroadcastToHandlers(context.handler, bar);
    } else {
      if (context.setReadyRT) context.setReadyRT(context.chart, context.position, n, 1);
      price->nLastIndex = n - 1;
    }
  } else {
    if (newBar && bars > 0) {
      CalcHeikinAshi(price, &added, 1);
      if (context.setReadyRT) context.setReadyRT(context.chart, context.position, m + bars, 1);
      price->nLastIndex = m + bars - 1;
    } else if (!newBar) {
      // No slot was opened, so only the newest bar's Heikin-Ashi values can have changed.
      CalcHeikinAshi(price, nullptr, 1);
    }
    if (intraday && context.owner) context.owner->BroadcastToHandlers(context.handler, bar);
  }
  // Drawing comes last, once bars, range and nLastIndex agree; the call itself was tested for null
  // on entry.
  context.drawRT(context.chart, newBar);
  return 1;
}
