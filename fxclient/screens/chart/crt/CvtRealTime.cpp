#include "CvtRealTime.h"

#include <algorithm>
#include <cfloat>

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "scrchart/ChartCondition.h"
#include "zb_log/ZBLog.h"

namespace {

enum RealSlot { kRtDate = 0, kRtTime = 1, kRtMark = 2, kRtOpen = 5, kRtHigh = 6, kRtLow = 7, kRtClose = 8, kRtVolume = 9, kRtAmount = 10 };

#define RT_LOG(...) WriteLog(0, "crt\\CvtFormat", "CCvtFormat::GetRPriceMinute", __LINE__, __VA_ARGS__)

constexpr int kMinutesPerDay = 1440;

int MinuteOfDay(int hhmmss) { return (hhmmss / 10000) * 60 + (hhmmss / 100) % 100; }

// Days since 1970-01-01 of a date YYYYMMDD (the civil calendar).
long long DaysOf(int ymd) {
  int y = ymd / 10000;
  const int m = (ymd / 100) % 100, d = ymd % 100;
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + doe - 719468;
}

// The date YYYYMMDD of a day number.
int DateOfDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

// Monday-based week number of a bar date.
long long WeekOf(double barDate) {
  const long long days = DaysOf(static_cast<int>(barDate) + 19000000);
  return (days + 3) / 7;  // 1970-01-01 was a Thursday
}

int Interval(const _ST_CRT_CF& c) {
  const int t = c.timeType;
  return t >= 0 && t <= 6 ? std::max(1, c.timeGap[t]) : 1;
}

}  // namespace

CCvtSlot SlotOf(const _ST_CRT_CF& c, double date, double time) {
  CCvtSlot slot{date, time};
  if (c.timeType == 1 || c.timeType == 2) {
    const int length = Interval(c) * (c.timeType == 2 ? 60 : 1);
    const int start = MinuteOfDay(c.sessionStart) % kMinutesPerDay;
    const int minute = MinuteOfDay(static_cast<int>(time));
    const int offset = ((minute - start) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    const int first = (start + offset / length * length) % kMinutesPerDay;
    slot.time = (first / 60) * 10000 + (first % 60) * 100;
    // A slot that began before midnight belongs to the day before.
    if (first > minute) slot.date = DateOfDays(DaysOf(static_cast<int>(date) + 19000000) - 1) - 19000000;
  } else if (c.timeType >= 3) {
    slot.time = 0;
  }
  return slot;
}

int CompareSlots(const _ST_CRT_CF& c, const CCvtSlot& a, const CCvtSlot& b) {
  auto order = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };
  switch (c.timeType) {
    case 3: return order(a.date, b.date);
    case 4: return order(static_cast<double>(WeekOf(a.date)), static_cast<double>(WeekOf(b.date)));
    case 5: return order(static_cast<int>(a.date) / 100, static_cast<int>(b.date) / 100);
    default: {
      const int byDate = order(a.date, b.date);
      return byDate ? byDate : order(a.time, b.time);
    }
  }
}

void UpdateBar(const _ST_DODPB* record, int, _ST_DODPB* bar, int, int amountCopy) {
  if (!bar) return;
  double* v = bar->dValue;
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
      v[kRtOpen] = v[kRtHigh] = v[kRtLow] = r[kRtClose];
    } else {
      v[kRtHigh] = std::max(v[kRtHigh], r[kRtClose]);
      v[kRtLow] = std::min(v[kRtLow], r[kRtClose]);
    }
    v[kRtVolume] = r[kRtVolume];
    v[kRtAmount] = amountCopy ? r[kRtAmount] : r[kRtVolume] * r[kRtClose];
    bar->dwFlag = (bar->dwFlag & ~PB_REPAIRED) | PB_DATA;
    return;
  }
  v[kRtHigh] = std::max(v[kRtHigh], r[kRtClose]);
  v[kRtLow] = std::min(v[kRtLow], r[kRtClose]);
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
  const int m = price->nLastIndex + 1;
  const int start = entry.ignoreHeaderOffset ? 0 : entry.recordStart;
  if (!data || start < 0 || start >= length) return 0;
  SetScale(entry, condition);
  _ST_DODPB record;
  CCvtFormat::ConvertRecord(&record, entry, data + start, std::min(entry.recordLength, length - start));
  RT_LOG("[ CCvtFormat::GetRPriceMinute ]Date : (%.f), Time(%.f)\n", record.dValue[kRtDate], record.dValue[kRtTime]);
  const int mark = static_cast<int>(record.dValue[kRtMark]);
  if (!(kind & 4) && !(kind & mark & 0x0F)) {
    RT_LOG("[ CCvtFormat::GetRPriceMinute ] Different Side Data...(ptype:0x%X)(mark:0x%X)\n", kind, mark);
    return 0;
  }
  _ST_DODPB bar = record;
  bar.dwFlag |= PB_REPAIRED;
  UpdateBar(&record, kind, &bar, entry.twoSided, entry.amountCopy);
  int valid = 1;
  CheckBar(&valid, &bar, kind, price->nDualPrice);
  if (bar.dwFlag & PB_REPAIRED) {
    RT_LOG("[ CCvtFormat::GetRPrice ] Data is Fixed(%s).\n", CCvtFormat::GetRecordText(bar).c_str());
    return 0;
  }
  if (!(bar.dwFlag & PB_DATA)) {
    RT_LOG("[ CCvtFormat::GetRPrice ] Data is Invalid(%s).\n", CCvtFormat::GetRecordText(bar).c_str());
    return 0;
  }
  // The newest bar, when the series has one, decides between its update
  // and a new bar; a record before it changes nothing.
  PriceBars added;
  int newBar = 1;
  const CCvtSlot slot = SlotOf(condition, bar.dValue[kRtDate], bar.dValue[kRtTime]);
  if (m >= 1 && m <= price->arrBars.GetSize()) {
    _ST_DODPB& newest = price->arrBars[m - 1];
    const CCvtSlot last{newest.dValue[kRtDate], newest.dValue[kRtTime]};
    int order = CompareSlots(condition, slot, last);
    if (condition.timeType == 0) {
      // A tick bar holds its interval's number of ticks.
      order = condition.tickCount >= Interval(condition) || condition.tickCount <= 0 ? 1 : 0;
      condition.tickCount = order ? 1 : condition.tickCount + 1;
    }
    if (order < 0) {
      RT_LOG("[ CCvtFormat::GetRPriceMinute ] Data is before the last bar(%s).\n",
             CCvtFormat::GetRecordText(bar).c_str());
      return 0;
    }
    if (order == 0) {
      UpdateBar(&record, kind, &newest, entry.twoSided, entry.amountCopy);
      price->dHigh = std::max(price->dHigh, newest.dValue[kRtHigh]);
      price->dLow = price->dLow > 0 ? std::min(price->dLow, newest.dValue[kRtLow]) : newest.dValue[kRtLow];
      newBar = 0;
    }
  }
  if (newBar) {
    bar.dValue[kRtDate] = slot.date;
    bar.dValue[kRtTime] = slot.time;
    bar.dwAvgFlag |= 1u;
    if (m >= 1) NumberSameTimeBar(price->arrBars[m - 1], &bar);
    added.Add(bar);
    // Bars past the newest one (a reservation of the chart) are not the
    // series'.
    if (price->arrBars.GetSize() > m) price->arrBars.SetSize(m);
    CalcHeikinAshi(price, &added, 1);
    if (context.setReadyRT) context.setReadyRT(context.chart, context.position, m + 1, 1);
    price->nLastIndex = m;
    price->dHigh = m >= 1 ? std::max(price->dHigh, bar.dValue[kRtHigh]) : bar.dValue[kRtHigh];
    price->dLow = m >= 1 && price->dLow > 0 ? std::min(price->dLow, bar.dValue[kRtLow]) : bar.dValue[kRtLow];
  } else {
    CalcHeikinAshi(price, nullptr, 1);
  }
  context.drawRT(context.chart, newBar);
  return 1;
}
