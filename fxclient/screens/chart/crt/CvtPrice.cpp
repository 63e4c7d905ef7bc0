/*
 * Turns price records into the bars of a chart series and keeps the values derived from them in
 * step. GetHPrice converts a whole history response, checking each bar and gathering the range
 * before the series goes through the numbering, time-table and Heikin-Ashi steps.
 * UpdateCurrentPrice applies one record to the day chart, and MergeBars places a batch of bars by
 * time. All of them work on the slots of dValue and on flags: PB_DATA marks a bar that holds data,
 * PB_REPAIRED one whose prices were flattened, and bit 0 of dwAvgFlag one whose Heikin-Ashi values
 * count.
 */
#include "CvtPrice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <vector>

#include "CvtFormat.h"
#include "CvtRealTime.h"
#include "CvtTimeManager.h"
#include "zb_log/ZBLog.h"
#include "scrchart/ChartCondition.h"

namespace {

// Indexes into dValue. A price set is four slots in a row, open, high, low, close: 5 to 8 and 15
// to 18, with their Heikin-Ashi results at 28 to 31 and 32 to 35. The helpers take a pointer to
// the open and reach the rest by offset, so the order inside a set must stay.
enum Slot { kDate = 0, kTime = 1, kMark = 2, kOpen = 5, kHigh = 6, kLow = 7, kClose = 8, kOpen2 = 15, kHA = 28, kHA2 = 32 };

bool Valid(const _ST_DODPB& bar) { return (bar.dwFlag & PB_DATA) != 0; }

// The mark is a bit set stored as a double. Only sides that the price kind also asks for remain:
// mark 3 with kind 1 gives 1.
int SideBits(const _ST_DODPB& bar, int priceKind) { return static_cast<int>(bar.dValue[kMark]) & priceKind; }

// A set of open, high, low and close from `first` that does not hold
// together is flattened to its close: true when it was.
bool RepairSet(double* v) {
  const double open = v[0], high = v[1], low = v[2], close = v[3];
  // Open 10, high 9, low 8, close 9.5 fails because the high is under the open, and all four
  // become 9.5. A close of 0 or less fails whatever the others are.
  if (!(close <= 0 || high < open || low > open || high < close || low > close)) return false;
  v[0] = v[1] = v[2] = close;
  return true;
}

void Flatten(double* v) { v[0] = v[1] = v[2] = v[3]; }

// Bar dates are year, month and day as one number less 19000000, taken here from the local clock:
// year 2000, month 1, day 2 gives 20000102 - 19000000 = 1000102.
int TodayMinus19() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday - 19000000;
}

// The time table at the newest history bar; without one at the server
// date's session start, or today's when the server gave no date.
void MarkHistory(CCvtTimeMng* table, double date, double time, const _ST_CRT_CF& condition) {
  if (date > 0) {
    table->MarkDT4H(date, time, 0);
    return;
  }
  // The server date comes in the full form, so it is reduced to the bars' form before it is tested
  // and used.
  if (condition.serverDate - 19000000 > 0) {
    table->MarkDT4H(condition.serverDate - 19000000, condition.sessionStart, 0);
    return;
  }
  WriteLog(1, "crt\\CvtFormat", "CCvtFormat::GetHPrice", __LINE__, "there is non server date!!!");
  table->MarkDT4H(TodayMinus19(), condition.sessionStart, 0);
}

// The Heikin-Ashi values of one price set (4 values at `v`, results at
// `ha`) from the predecessor's set and its Heikin-Ashi values.
void HeikinAshiSet(const double* v, double* ha, const double* previous, const double* previousHa, bool first) {
  // The first bar of a run opens at the average of the predecessor's own four prices, so it needs
  // no Heikin-Ashi values there: 10, 14, 8, 12 give 11. Later bars open midway between the
  // predecessor's Heikin-Ashi open and close.
  const double open = first ? (previous[0] + previous[1] + previous[2] + previous[3]) / 4
                            : (previousHa[0] + previousHa[3]) / 2;
  const double close = (v[0] + v[1] + v[2] + v[3]) / 4;
  ha[0] = open;
  // The computed open can lie outside the bar's own range, so open and close take part in both the
  // high and the low.
  ha[1] = std::max({v[1], open, close});
  ha[2] = std::min({v[2], open, close});
  ha[3] = close;
}

// Bars from `from` to the end, each from the one before it; `first` says
// the run's first bar takes the predecessor's own prices.
void HeikinAshiRun(PriceBars& bars, INT_PTR from, bool first) {
  for (INT_PTR i = std::max<INT_PTR>(from, 0); i < bars.GetSize(); ++i) {
    _ST_DODPB& bar = bars[i];
    // A bar with no valid predecessor gets no values and loses its flag. It does not use up
    // `first`: in a run from 0, bar 1 is the one that starts from bar 0's own prices.
    if (i == 0 || !Valid(bars[i - 1])) {
      bar.dwAvgFlag &= ~1u;
      continue;
    }
    const _ST_DODPB& previous = bars[i - 1];
    HeikinAshiSet(&bar.dValue[kOpen], &bar.dValue[kHA], &previous.dValue[kOpen], &previous.dValue[kHA], first);
    HeikinAshiSet(&bar.dValue[kOpen2], &bar.dValue[kHA2], &previous.dValue[kOpen2], &previous.dValue[kHA2], first);
    bar.dwAvgFlag |= 1u;
    first = false;
  }
}

}  // namespace

int PriceKindOf(const _ST_CRT_CF& condition) { return PriceTypeOf(condition); }

void SetScale(CCvtFormatPack& entry, const _ST_CRT_CF& condition) {
  // With pricePoint 2 a scaled condition gives 0.01.
  entry.scale = condition.scaled ? std::pow(10.0, -condition.pricePoint) : 1.0;
}

// The return is 1 in every case; the verdict is in *valid and the bar's flags. A *valid of 0 on
// entry stays 0 and clears PB_DATA, and a null `valid` counts as 1.
int CheckBar(int* valid, _ST_DODPB* bar, int priceKind, int twoSided) {
  if (!bar) return 1;
  int ok = valid ? *valid : 1;
  bool repaired = false;
  if (bar->dValue[kDate] <= 50) {
    ok = 0;
  } else if (!twoSided) {
    repaired = RepairSet(&bar->dValue[kOpen]);
  } else {
    const int sides = SideBits(*bar, priceKind);
    if (sides & 1) repaired = RepairSet(&bar->dValue[kOpen]);
    if (sides & 2) {
      const bool second = RepairSet(&bar->dValue[kOpen2]);
      // When the first side was flattened and the second held together, the second is flattened
      // too, so that both sides have the same shape.
      if (repaired && !second) Flatten(&bar->dValue[kOpen2]);
      repaired = repaired || second;
    }
  }
  if (valid) *valid = ok;
  if (!ok) bar->dwFlag &= ~PB_DATA;
  if (repaired) bar->dwFlag |= PB_REPAIRED;
  return 1;
}

int TrackHighLow(double* highest, const _ST_DODPB& bar, double* lowest, int priceKind, int twoSided) {
  *highest = std::max(*highest, bar.dValue[kHigh]);
  *lowest = std::min(*lowest, bar.dValue[kLow]);
  // Slots 16 and 17 are the second side's high and low; they count only when the bar carries that
  // side and the price kind asks for it.
  if (twoSided && (SideBits(bar, priceKind) & 2)) {
    *highest = std::max(*highest, bar.dValue[16]);
    *lowest = std::min(*lowest, bar.dValue[17]);
  }
  return 1;
}

void RepairLastBar(int count, _ST_DODPRICE* price) {
  if (!price || count < 2 || count > price->arrBars.GetSize()) return;
  _ST_DODPB& newest = price->arrBars[count - 1];
  if (!(newest.dwFlag & PB_REPAIRED)) return;
  // A flattened newest bar takes the close of the nearest earlier bar with data for all four
  // prices. When there is none, it keeps its own.
  for (int i = count - 2; i >= 0; --i) {
    if (!Valid(price->arrBars[i])) continue;
    const double close = price->arrBars[i].dValue[kClose];
    newest.dValue[kOpen] = newest.dValue[kHigh] = newest.dValue[kLow] = newest.dValue[kClose] = close;
    return;
  }
}

void NumberSameTimeBar(const _ST_DODPB& previous, _ST_DODPB* bar) {
  const bool same = static_cast<long long>(previous.dValue[kDate]) == static_cast<long long>(bar->dValue[kDate]) &&
                    static_cast<long long>(previous.dValue[kTime]) == static_cast<long long>(bar->dValue[kTime]);
  // The number sits above the low 8 flag bits, so three bars of one date and time get 0, 1 and 2.
  // The previous bar must already have its number, which is why a series is walked from old to
  // new.
  const uint32_t number = same ? (previous.dwFlag >> 8) + 1 : 0;
  bar->dwFlag = (bar->dwFlag & 0xFFu) | (number << 8);
}

int NumberSameTimeBars(_ST_DODPRICE* price) {
  if (!price) return 0;
  // Only time type 0 gets numbers; for the others there is nothing to do, and that counts as
  // success.
  if (price->nTimeType != 0) return 1;
  if (price->arrBars.GetSize() < 2) return 0;
  for (INT_PTR i = 1; i < price->arrBars.GetSize(); ++i) NumberSameTimeBar(price->arrBars[i - 1], &price->arrBars[i]);
  return 1;
}

int CalcHeikinAshi(_ST_DODPRICE* price, PriceBars* newBars, int append) {
  if (!price) return 0;
  PriceBars& bars = price->arrBars;
  if (!newBars) {
    if (bars.IsEmpty()) return 0;
    // Only the newest bar is recomputed, from the Heikin-Ashi values already held by the bar
    // before it.
    if (append) HeikinAshiRun(bars, bars.GetSize() - 1, false);
    else HeikinAshiRun(bars, 0, true);
    return 1;
  }
  if (bars.IsEmpty() && newBars->IsEmpty()) return 0;
  // Append gives the index of the first added bar, where the run starts. With no new bars that
  // index is the end, and the run does nothing.
  const INT_PTR first = bars.Append(*newBars);
  HeikinAshiRun(bars, first, true);
  return 1;
}

int GetHPrice(const unsigned char* data, int length, CCvtFormatPack& entry, int count, _ST_DODPRICE* price,
              _ST_CRT_CF* condition, _ST_DODPRICE** priceField, CCvtTimeMng* timeTable) {
  if (!price || !condition) return 0;
  const int kind = PriceKindOf(*condition);
  price->nPriceSet = kind;
  price->nDualPrice = entry.twoSided;
  SetScale(entry, *condition);
  if (count >= 1 && price->arrBars.GetSize() < count) return 0;
  double highest = -DBL_MAX, lowest = DBL_MAX;
  bool tracked = false;
  const _ST_DODPB* newest = nullptr;
  const int start = entry.ignoreHeaderOffset ? 0 : entry.recordStart;
  for (int k = 0; data && k < count; ++k) {
    // The offset is computed in 64 bits so that a large count times the record length cannot
    // overflow before the bounds test.
    const long long at = static_cast<long long>(start) + static_cast<long long>(k) * entry.recordLength;
    if (at < 0 || at + entry.recordLength > length) break;  // no record past the data
    _ST_DODPB& bar = price->arrBars[count - 1 - k];
    // A record starts as a blank bar: data and Heikin-Ashi valid until the
    // checks say otherwise (the chart library hands out zeroed bars).
    bar.dwFlag |= PB_DATA;
    bar.dwAvgFlag |= 1u;
    CCvtFormat::ConvertRecord(&bar, entry, data + at, entry.recordLength);
    int valid = 1;
    CheckBar(&valid, &bar, kind, 0);
    const double* v = &bar.dValue[kOpen];
    // Records come newest first, so the first valid bar is the newest. It is picked before the
    // all-zero test, so a dated bar without prices can still mark the time table. The pointer is
    // into arrBars, which must not be resized before MarkHistory has its values.
    if (!newest && Valid(bar)) newest = &bar;
    // CheckBar has already flattened a dated bar with no close: 10, 12, 9, 0 arrives here as four
    // zeros and loses PB_DATA.
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) bar.dwFlag &= ~PB_DATA;
    // A bar without data says nothing of the series' range.
    if (Valid(bar)) {
      TrackHighLow(&highest, bar, &lowest, kind, price->nDualPrice);
      tracked = true;
    }
  }
  if (count >= 1) {
    RepairLastBar(count, price);
    // Without a tracked bar the range is 0 to 0, so the DBL_MAX start values never reach the
    // chart.
    price->dHigh = tracked ? highest : 0;
    price->dLow = tracked ? lowest : 0;
    price->nLastIndex = count - 1;
  } else {
    price->dHigh = price->dLow = 0;
    price->nLastIndex = -1;
  }
  NumberSameTimeBars(price);
  if (timeTable) MarkHistory(timeTable, newest ? newest->dValue[kDate] : 0, newest ? newest->dValue[kTime] : 0, *condition);
  CalcHeikinAshi(price, nullptr, 0);
  const std::string& name = condition->symbolName.empty() ? condition->fullKey : condition->symbolName;
  price->strName.clear();
  for (char c : name) {
    price->strName += c;
    // An ampersand is doubled, A&B becoming A&&B, as Windows label text needs to show one.
    if (c == '&') price->strName += '&';
  }
  price->nDecimals = condition->pricePoint;
  price->nScaled = condition->scaled;
  price->nTimeType = condition->timeType;
  const int t = condition->timeType;
  // Only types 0 to 6 have an entry in timeGap; any other type, or a gap below 1, gives 1.
  price->nTimeGap = t >= 0 && t <= 6 && condition->timeGap[t] > 1 ? condition->timeGap[t] : 1;
  if (priceField) *priceField = price;
  return 1;
}

// The outcome is in bar->dwFlag for time type 3: 1 when `bar` stands for a new day, 0 when the
// newest bar took the prices. Other accepted types only get the record converted into `bar`.
int UpdateCurrentPrice(const unsigned char* data, int length, CCvtFormatPack& entry, _ST_DODPB* bar,
                       _ST_DODPRICE* price, _ST_CRT_CF* condition) {
  if (!bar || !price || !condition || !data) return 0;
  const int today = TodayMinus19();
  if (condition->timeType == 0 || condition->timeType == 1) return 0;
  SetScale(entry, *condition);
  const int start = entry.ignoreHeaderOffset ? 0 : entry.recordStart;
  if (start < 0 || start >= length) return 0;
  // A record cut short by the end of the data is converted from the bytes there are: start 10,
  // record length 40 and data length 30 give 20.
  CCvtFormat::ConvertRecord(bar, entry, data + start, std::min(entry.recordLength, length - start));
  if (condition->timeType != 3) return 1;
  // An empty series has no newest bar to update.
  if (price->nLastIndex < 0 || price->nLastIndex >= price->arrBars.GetSize()) return 0;
  _ST_DODPB& newest = price->arrBars[price->nLastIndex];
  if (today > newest.dValue[kDate]) {
    bar->dValue[kDate] = today;
    bar->dwFlag = 1;
    return 1;
  }
  // The open stays, while the record's high and low replace the bar's instead of widening them.
  newest.dValue[kClose] = bar->dValue[kClose];
  newest.dValue[kHigh] = bar->dValue[kHigh];
  newest.dValue[kLow] = bar->dValue[kLow];
  bar->dwFlag = 0;
  bar->dValue[kDate] = today;
  price->dHigh = std::max(price->dHigh, newest.dValue[kHigh]);
  price->dLow = std::min(price->dLow, newest.dValue[kLow]);
  return 1;
}

// nLastIndex is not touched here; a caller that lets the series grow must set it afterwards.
int MergeBars(_ST_DODPRICE* price, PriceBars* newBars, int amountCopy) {
  if (!price) return 0;
  if (!newBars) return CalcHeikinAshi(price, nullptr, 1);
  PriceBars& bars = price->arrBars;
  if (bars.IsEmpty()) {
    if (newBars->IsEmpty()) return 0;
    bars.Copy(*newBars);
    HeikinAshiRun(bars, 0, true);
    return 1;
  }
  if (newBars->IsEmpty()) return CalcHeikinAshi(price, nullptr, 1);
  const bool intraday = price->nTimeType >= 0 && price->nTimeType <= 2;
  // -1, 0, 1 as bar a comes before, with or after bar b.
  auto order = [intraday](const _ST_DODPB& a, const _ST_DODPB& b) {
    const int da = static_cast<int>(a.dValue[kDate]), db = static_cast<int>(b.dValue[kDate]);
    if (da != db) return da < db ? -1 : 1;
    if (!intraday) return 0;
    const int ta = static_cast<int>(a.dValue[kTime]), tb = static_cast<int>(b.dValue[kTime]);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
  };
  const INT_PTR newest = bars.GetSize() - 1;
  // Only the first new bar is compared, and the whole batch is then appended, so the batch must
  // come in ascending time order.
  if (order((*newBars)[0], bars[newest]) > 0) {
    const INT_PTR first = bars.Append(*newBars);
    HeikinAshiRun(bars, first, true);
    return 1;
  }
  struct Insert {
    INT_PTR at;
    _ST_DODPB bar;
  };
  // Insertions wait until the scan is over, so that `newest` and the positions found stay true for
  // every new bar.
  std::vector<Insert> queued;
  for (INT_PTR k = 0; k < newBars->GetSize(); ++k) {
    const _ST_DODPB& bar = (*newBars)[k];
    for (INT_PTR i = newest; i >= 0; --i) {
      const int o = order(bar, bars[i]);
      if (o > 0) {
        // Later than every bar looked at: not the series' (dropped).
        if (i == newest) break;
        queued.push_back({i + 1, bar});
        break;
      }
      if (o == 0) {
        UpdateBar(&bar, price->nPriceSet, &bars[i], 0, amountCopy);
        break;
      }
      if (i == 0) queued.push_back({0, bar});
    }
  }
  if (queued.empty()) return CalcHeikinAshi(price, nullptr, 1);
  INT_PTR from = newest;
  for (const Insert& insert : queued) from = std::min(from, insert.at);
  // Going backwards keeps the noted positions right and the batch in order. With bars at 1, 5, 9
  // and new ones at 3, 4, 7 the positions are 1, 1, 2; inserting 7, then 4, then 3 gives 1, 3, 4,
  // 5, 7, 9.
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) bars.InsertAt(it->at, it->bar);
  // Each Heikin-Ashi open builds on the bar before it, so everything from the lowest insertion on
  // is recomputed.
  HeikinAshiRun(bars, from, true);
  return 1;
}
