/*
 * Keeps one trading day of a chart series as a row of minute slots and decides whether an incoming
 * record changes an existing bar, opens a new one or is refused. Build comes first, as it stores
 * the condition and cuts the slots; MarkDT4H and MarkDT4R then date the slots, flag the filled
 * ones and move current_. FillData and SyncData4Minute both run through Place, which hands tick
 * records to PlaceTick and day, week and month records to FillData4DWM, and works minute and hour
 * records out on the slot row. New bars go into the caller's newBars, while updates are written
 * straight into price->arrBars.
 */
#include "CvtTimeManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtRealTime.h"
#include "scrchart/ChartCondition.h"
#include "zb_log/ZBLog.h"

namespace {

constexpr int kTableDayMinutes = 1440;
// Added to a bar date to get YYYYMMDD and subtracted to go back: bar date 1240105 stands for
// 20240105.
constexpr int kTableEngineDate = 19000000;
constexpr int kTableBadDate = -10101;
constexpr uint32_t kTableFixedMark = 0x40000000u;  // bit 30, set by the record format engine
// A day change places the record once more; never deeper than this.
constexpr int kTableMaxReplace = 2;

// A macro, so that __LINE__ is the line of the logging call and not of a helper.
#define TM_LOG(function, ...) WriteLog(0, "crt\\CvtTimeManager", function, __LINE__, __VA_ARGS__)

// Seconds are dropped: 93059 gives 9 * 60 + 30 = 570. Hours are not limited to 23, so 260000 gives
// 1560, which is already on the scale of a session past midnight.
int TableMinuteOf(double hhmmss) {
  const int t = static_cast<int>(hhmmss);
  return (t / 10000) * 60 + (t / 100) % 100;
}

// A minute as a time of day HHMM00 (the minute taken within its day).
int TableTimeOfMinute(int minute, int unwrapped) {
  if (unwrapped) minute %= kTableDayMinutes;
  // minute * 100 gives 6000 for an hour where HHMM00 needs 10000, so each full hour adds the other
  // 4000: minute 570 gives 9 * 4000 + 57000 = 93000.
  return (minute / 60) * 4000 + minute * 100;
}

// The parts are not checked here. Callers must test ok() before they convert the result to
// sys_days.
std::chrono::year_month_day TableYmd(int ymd) {
  return std::chrono::year_month_day{std::chrono::year{ymd / 10000}, std::chrono::month{static_cast<unsigned>(ymd / 100 % 100)},
                                     std::chrono::day{static_cast<unsigned>(ymd % 100)}};
}

int TableYmdOf(const std::chrono::year_month_day& d) {
  return int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day()));
}

// A bar date moved by days (engine form in and out).
double TableMoveDate(double date, int days) {
  // AddDays wants YYYYMMDD, so the engine date is added before and subtracted after. A date it
  // refuses comes back as -19010101, which turns into -10101 again once the engine date is added.
  const int moved = scrchart::AddDays(static_cast<int>(date) + kTableEngineDate, days);
  return moved == kTableBadDate ? kTableBadDate - kTableEngineDate : moved - kTableEngineDate;
}

// A new bar of the record: open, high and low at its close; the amount
// computed unless the format pack copies it.
void TableNewBarRule(_ST_DODPB* bar, const CCvtFormatPack* pack) {
  // Only the close counts for a new bar; an open, high or low the record brought is overwritten.
  // Without a pack the amount stays as it came.
  double* v = bar->dValue;
  v[PRICE_OPEN] = v[PRICE_HIGH] = v[PRICE_LOW] = v[PRICE_CLOSE];
  if (pack && !pack->amountCopy) v[PRICE_AMOUNT] = v[PRICE_CLOSE] * v[PRICE_VOLUME];
}

// At least 1, because Step and PlaceTick use the interval as a divisor and a gap of 0 would divide
// by zero.
int TableIntervalOf(const _ST_CRT_CF& c, int type) { return type >= 0 && type <= 6 ? std::max(1, c.timeGap[type]) : 1; }

}  // namespace

namespace scrchart {

int AddDays(int ymd, int days) {
  const auto d = TableYmd(ymd);
  if (!d.ok()) return kTableBadDate;
  // Going through sys_days carries over month and year ends: 20240131 plus 1 day gives 20240201.
  return TableYmdOf(std::chrono::year_month_day{std::chrono::sys_days{d} + std::chrono::days{days}});
}

int PeriodStart(int ymd, int periodType) {
  const auto d = TableYmd(ymd);
  if (!d.ok()) return kTableBadDate;
  if (periodType == 5) return ymd / 100 * 100 + 1;
  if (periodType != 4) return ymd;
  const std::chrono::sys_days day{d};
  const unsigned weekday = std::chrono::weekday{day}.iso_encoding();  // Monday 1 ... Sunday 7
  // Days to go back to Monday. Wednesday 20240103 has weekday 3 and goes back 2 to 20240101; a
  // Sunday gets -1 and so moves forward, 20240107 giving 20240108.
  const int back = weekday == 7 ? -1 : static_cast<int>(weekday) - 1;
  return TableYmdOf(std::chrono::year_month_day{day - std::chrono::days{back}});
}

}  // namespace scrchart

std::string CCvtTimeUnit::GetDumpText() const {
  char text[160];
  std::snprintf(text, sizeof text, "TimeUnit : \nSTime(48:N) : (%06d)(%06d)\nETime(48:N) : (%06d)(%06d)\n\n", start,
                TableTimeOfMinute(start, unwrapped), end, TableTimeOfMinute(end, unwrapped));
  return text;
}

int CCvtTimeUnit::StartTime() const { return TableTimeOfMinute(start, unwrapped); }

// Sets the day flags from where the minutes lie around 1440. A slot 1440 to 1445 gets nextDay 1
// and will carry the next date; a slot 1410 to 1470 spans midnight, so it gets boundary -1, keeps
// nextDay 0 and is dated by the day it began on.
CCvtTimeUnit CCvtTimeMng::MakeUnit(int s, int e) {
  CCvtTimeUnit unit;
  unit.start = s;
  unit.end = e;
  unit.unwrapped = 1;
  unit.nextDay = s != 0 && s >= kTableDayMinutes && e > kTableDayMinutes ? 1 : 0;
  const bool twoSides = s != 0 && (e > kTableDayMinutes) != (s >= kTableDayMinutes);
  unit.boundary = twoSides ? -1 : 0;
  // An empty unit gets an end below its start, so no minute can satisfy start <= m < end.
  if (!twoSides && s == e) {
    unit.end = s - 1;
    unit.boundary = -1;
  }
  return unit;
}

bool CCvtTimeMng::Intraday() const { return condition_ && (condition_->timeType == 1 || condition_->timeType == 2); }

// The slot length in minutes, at least 1; an hour chart with interval 2 gives 120.
int CCvtTimeMng::Step() const {
  if (!condition_) return 1;
  return condition_->timeType == 2 ? TableIntervalOf(*condition_, 2) * 60 : TableIntervalOf(*condition_, 1);
}

// Everything a previous condition left is cleared first, since BuildSlots appends to slots_ and
// counts_. The condition pointer is kept and read again by later calls, so it must outlive the
// table or be replaced by another Build. A null condition leaves an empty table.
int CCvtTimeMng::Build(_ST_CRT_CF* condition) {
  condition_ = condition;
  tradingDate_ = nextDate_ = 0;
  dayFlag_ = current_ = word_ = 0;
  counts_.clear();
  bases_.clear();
  slots_.clear();
  if (!condition) return 1;
  // The end is taken as written, not wrapped: a session past midnight needs an end beyond 24
  // hours, such as 260000 for minute 1560, or the slot loop has nothing to cut.
  const int end = TableMinuteOf(condition->sessionEnd);
  if (condition->timeType == 1 || condition->timeType == 2) {
    calendarMode_ = 0;
    int start = TableMinuteOf(condition->sessionStart);
    if (condition->timeType == 2) {
      // A start below 10000 is read as HHMM and widened to HHMMSS. Hour slots begin on the full
      // hour: 930 becomes 93000 and then minute 540.
      const int from = condition->sessionStart < 10000 ? condition->sessionStart * 100 : condition->sessionStart;
      start = (from / 10000) * 60;
    }
    bases_.push_back(MakeUnit(start, end));
    BuildSlots(condition);
    return 1;
  }
  bases_.push_back(MakeUnit(TableMinuteOf(condition->sessionStart), end));
  // Tick, day, week and month tables have the whole session as their single slot, marked filled
  // from the start because no empty bars are made for them.
  slots_ = bases_;
  for (CCvtTimeUnit& slot : slots_) slot.filled = 1;
  return 1;
}

// Cuts [start, end) of each base unit into steps. A unit from 540 to 600 with step 30 gives
// 540-570 and 570-600, then a closing slot 600-601; with step 25 it gives 540-565, 565-590 and a
// short 590-600, and no closing slot.
int CCvtTimeMng::BuildSlots(_ST_CRT_CF* condition) {
  if (!condition || (condition->timeType != 1 && condition->timeType != 2)) return 0;
  const int step = Step();
  for (size_t u = 0; u < bases_.size(); ++u) {
    const int c = bases_[u].end;
    const bool hasNext = u + 1 < bases_.size();
    auto add = [&](int from, int to) {
      CCvtTimeUnit slot = MakeUnit(from, to);
      slot.baseIndex = static_cast<int>(u);
      if (from == 0) slot.nextDay = 0;
      slots_.push_back(slot);
    };
    bool exact = false;
    for (int b = bases_[u].start; b < c;) {
      int d = b + step;
      if (d <= c) {
        exact = d == c;
      } else {
        // The rest is shorter than a step, so the slot runs to the start of the next unit, or to
        // the unit's own end when there is none.
        d = hasNext ? bases_[u + 1].start : c;
        exact = false;
      }
      add(b, d);
      b = d;
    }
    // A record stamped exactly at the end would lie outside the half-open slots, so it gets a slot
    // of its own.
    if (exact) add(c, hasNext ? bases_[u + 1].start : c + 1);
    // A running total, not the unit's own count: LocateUnit uses the entry before a unit as the
    // index of that unit's first slot.
    counts_.push_back(static_cast<int>(slots_.size()));
  }
  return 1;
}

int CCvtTimeMng::ToMinutes(double time) const {
  if (bases_.empty()) return -1;
  const int m = TableMinuteOf(time);
  // With a session start of 540, time 003000 is minute 30, below the start, and becomes 1470.
  return m < bases_.front().start ? m + kTableDayMinutes : m;
}

// A time past midnight still belongs to the day the session began on: with a start of 540, 003000
// on 1240106 gives trading date 1240105 and next date 1240106. dayFlag_ is set in both forms of
// the call, even when the dates go only into pair, and MarkDT4R relies on that.
void CCvtTimeMng::TradingDate(double date, double time, double* pair) {
  const int m = ToMinutes(time);
  double trading = date, next = 0;
  if (calendarMode_ == 0 && m >= kTableDayMinutes) {
    dayFlag_ = 1;
    trading = TableMoveDate(date, -1);
    next = date;
  } else {
    dayFlag_ = 0;
    next = TableMoveDate(date, 1);
  }
  if (pair) {
    pair[0] = trading;
    pair[1] = next;
  } else {
    tradingDate_ = trading;
    nextDate_ = next;
  }
}

CCvtTimeUnit* CCvtTimeMng::LocateUnit(double, double time, int* index) {
  if (slots_.empty()) return nullptr;
  int at = 0;
  if (Intraday()) {
    const int step = Step(), m = ToMinutes(time);
    // Starts one past the end, so a minute that lies in no base unit is brought to the last slot
    // below. That covers the closing minute as well as times after the session.
    at = static_cast<int>(slots_.size());
    for (size_t u = 0; u < bases_.size(); ++u) {
      if (m < bases_[u].start || m >= bases_[u].end) continue;
      // With a start of 540 and step 5, 09:12 is minute 552 and gives slot 12 / 5 = 2.
      at = (u == 0 ? 0 : counts_[u - 1]) + (m - bases_[u].start) / step;
      break;
    }
    at = std::min(at, static_cast<int>(slots_.size()) - 1);
  }
  if (index) *index = at;
  return &slots_[static_cast<size_t>(at)];
}

void CCvtTimeMng::DateOnSlot(_ST_DODPB* bar, int index) {
  const CCvtTimeUnit* slot = SlotAt(index);
  if (slot && slot->date > 0) bar->dValue[PRICE_DATE] = slot->date;
}

// Overwrites the record's time, so a caller that still needs the real minute must take it first.
// Day, week and month records get time 0, and hour records keep only the hour.
int CCvtTimeMng::LocateRecord(_ST_DODPB* record) {
  int index = -1;
  CCvtTimeUnit* slot = LocateUnit(record->dValue[PRICE_DATE], record->dValue[PRICE_TIME], &index);
  if (!slot) return -1;
  if (!Intraday()) record->dValue[PRICE_TIME] = 0;
  else if (condition_->timeType == 2) record->dValue[PRICE_TIME] = slot->StartTime() / 10000 * 10000;
  else record->dValue[PRICE_TIME] = slot->StartTime();
  return index;
}

int CCvtTimeMng::IsBeforeSession(const _ST_DODPB& bar) {
  if (!condition_) return 0;
  return static_cast<int>(bar.dValue[PRICE_DATE]) + kTableEngineDate == condition_->serverDate &&
                 static_cast<int>(bar.dValue[PRICE_TIME]) < condition_->sessionStart
             ? 1
             : 0;
}

int CCvtTimeMng::FillDataOnClose(_ST_DODPRICE*, const _ST_DODPB&, PriceBars*) { return 0; }

int CCvtTimeMng::MarkDT4H(double date, double time, int renew) {
  // Checked before anything is written, so a call with neither date nor time leaves the table as
  // it was.
  if (static_cast<int>(date) <= 0 && static_cast<int>(time) <= 0) return 0;
  TradingDate(date, time, nullptr);
  const int m = ToMinutes(time);
  for (CCvtTimeUnit& slot : slots_) slot.date = slot.nextDay ? nextDate_ : tradingDate_;
  if (renew) {
    current_ = 0;
    for (CCvtTimeUnit& slot : slots_) slot.filled = 0;
    return 1;
  }
  // Stays on the last slot when the minute lies in none; in that case no slot is newly marked
  // filled.
  current_ = static_cast<int>(slots_.size()) - 1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (m < slots_[i].start || m >= slots_[i].end) continue;
    current_ = static_cast<int>(i);
    for (size_t k = 0; k <= i; ++k) slots_[k].filled = 1;
    break;
  }
  return 1;
}

// Moves the table to the slot of a bar just added. The dates are worked out into a local pair, so
// tradingDate_ and nextDate_ keep their values; only MarkDT4H changes those after Build.
int CCvtTimeMng::MarkDT4R(double* time, double date) {
  int located = -1;
  if (static_cast<int>(date) == 0 || !time) return 0;
  CCvtTimeUnit* slot = LocateUnit(date, *time, &located);
  if (!slot) return 0;
  double pair[2] = {0, 0};
  TradingDate(date, *time, pair);
  *time = slot->StartTime();
  const double reference = dayFlag_ ? nextDate_ : tradingDate_;
  // The gap is between packed dates, not counted in days: 1240131 to 1240201 is 70. A table not
  // yet dated has reference 0 and also comes here, so the whole row is dated and its filled flags
  // are set anew.
  if (date - reference > 1) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      slots_[i].date = slots_[i].nextDay ? pair[1] : pair[0];
      slots_[i].filled = static_cast<int>(i) <= located ? 1 : 0;
    }
  } else {
    // Within the same day only the slots from the current one up to the new one change, so the
    // flags of earlier slots survive.
    for (int i = std::max(current_, 0); i <= located; ++i) {
      CCvtTimeUnit& s = slots_[static_cast<size_t>(i)];
      s.date = s.nextDay ? pair[1] : pair[0];
      s.filled = 1;
    }
  }
  current_ = located;
  return 1;
}

// Compares the trading date, not the calendar date: a record at 003000 on 20240106 in a session
// past midnight counts as 20240105 and is refused once the server date is 20240106.
int CCvtTimeMng::CheckDate(double date, double time) {
  double pair[2] = {0, 0};
  TradingDate(date, time, pair);
  const int incoming = static_cast<int>(pair[0]) + kTableEngineDate;
  const int server = condition_ ? condition_->serverDate : 0;
  if (incoming >= server) return 1;
  TM_LOG("CCvtTimeMng::CheckDate",
         "[ CCvtFormat::CheckDate ] back to the past... (Server Date:%d),(Incomming Date:%d)\n", server, incoming);
  return 0;
}

CCvtTimeUnit* CCvtTimeMng::SlotAt(int index) {
  return index >= 0 && index < static_cast<int>(slots_.size()) ? &slots_[static_cast<size_t>(index)] : nullptr;
}

CCvtTimeUnit* CCvtTimeMng::GetCurrentSlot() { return SlotAt(current_); }

int CCvtTimeMng::GetCurrentSlotDateTime(double* date, double* time) {
  const CCvtTimeUnit* slot = GetCurrentSlot();
  if (!slot) return 0;
  if (date) *date = slot->date;
  if (time) *time = slot->StartTime();
  return 1;
}

_ST_DODPB CCvtTimeMng::EmptyBar(const CCvtTimeUnit& slot, const _ST_DODPB* previous, const CCvtFormatPack* pack) {
  _ST_DODPB bar;
  bar.dwFlag = pack && previous ? 1u : 5u;
  bar.dwAvgFlag = 1;
  bar.dValue[PRICE_DATE] = slot.date;
  bar.dValue[PRICE_TIME] = slot.StartTime();
  bar.dValue[11] = slot.date;  // the second date and time pair
  bar.dValue[12] = slot.StartTime();
  const double close = previous ? previous->dValue[PRICE_CLOSE] : 0;
  bar.dValue[PRICE_OPEN] = bar.dValue[PRICE_HIGH] = bar.dValue[PRICE_LOW] = bar.dValue[PRICE_CLOSE] = close;
  return bar;
}

// Looks in newBars first, so that several empty bars in a row each follow the one just added.
const _ST_DODPB* CCvtTimeMng::PreviousBar(_ST_DODPRICE* price, const PriceBars* newBars) {
  if (newBars && !newBars->IsEmpty()) return &(*newBars)[newBars->GetSize() - 1];
  if (price && price->nLastIndex >= 0 && price->nLastIndex < price->arrBars.GetSize())
    return &price->arrBars[price->nLastIndex];
  return nullptr;
}

_ST_DODPB* CCvtTimeMng::LastBoundaryBar(_ST_DODPRICE* price) {
  // The smaller of the two keeps an nLastIndex beyond the array from being used as an index.
  const int last = std::min<int>(price->nLastIndex, static_cast<int>(price->arrBars.GetSize()) - 1);
  if (!Intraday()) return last >= 0 ? &price->arrBars[last] : nullptr;
  const int step = Step();
  // Bars whose time is not a whole number of steps from a unit's start are passed over. With start
  // 540 and step 5, a bar at 09:10 qualifies and one at 09:12 does not.
  for (int i = last; i >= 0; --i) {
    const int m = ToMinutes(price->arrBars[i].dValue[PRICE_TIME]);
    for (const CCvtTimeUnit& unit : bases_) {
      // The closing slot starts at the unit's end: a bar there starts it.
      if (m >= unit.start && m <= unit.end && (m - unit.start) % step == 0) return &price->arrBars[i];
    }
  }
  return nullptr;
}

// Example with step 5, the slot at 540 filled and a record at 09:17, minute 557: slots 545 and 550
// end by then and get empty bars, and slot 555 takes the record with time 91500. If no slot ends
// after the minute, the result is false, current_ stays, and the empty bars already added remain
// in newBars.
bool CCvtTimeMng::WalkSlots(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int minute,
                            _ST_DODPB bar) {
  for (int i = std::max(current_, 0); i < static_cast<int>(slots_.size()); ++i) {
    CCvtTimeUnit& slot = slots_[static_cast<size_t>(i)];
    if (slot.end <= minute) {
      if (!slot.filled) {
        newBars->Add(EmptyBar(slot, PreviousBar(price, newBars), pack));
        slot.filled = 1;
      }
      continue;
    }
    // The bar takes the slot's date and time, so a slot past midnight gives its next-day date
    // whatever the record carried.
    bar.dValue[PRICE_DATE] = slot.date;
    bar.dValue[PRICE_TIME] = slot.StartTime();
    newBars->Add(bar);
    current_ = i;
    slot.filled = 1;
    return true;
  }
  return false;
}

int CCvtTimeMng::FillData(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                          _ST_DODPB record) {
  return Place(false, price, newBars, pack, newBar, record, 0);
}

int CCvtTimeMng::SyncData4Minute(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                                 _ST_DODPB record) {
  return Place(true, price, newBars, pack, newBar, record, 0);
}

// FillData places a record of the series itself; SyncData4Minute (`sync`)
// a bar that repeats the series' last close where another series opened a
// slot. They differ in their log texts, in the tick, day, week and month
// tables (only records are placed there) and in what a bar inside the
// current slot does.
int CCvtTimeMng::Place(bool sync, _ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                       _ST_DODPB record, int depth) {
  const char* const name = sync ? "SyncData4Minute" : "FillData";
  const char* const function = sync ? "CCvtTimeMng::SyncData4Minute" : "CCvtTimeMng::FillData";
  if (!price || !newBars || !condition_) return 0;
  int placed = 0;
  if (!newBar) newBar = &placed;
  // Tested before any bar or slot is touched, so a late record cannot alter a newer day.
  if (!CheckDate(record.dValue[PRICE_DATE], record.dValue[PRICE_TIME])) {
    TM_LOG(function, "[ CCvtFormat::%s ] check incomming date fail...\n", name);
    return 0;
  }
  if (condition_->timeType == 0) return sync ? 0 : PlaceTick(price, newBars, pack, newBar, record);
  if (!Intraday()) return sync ? 0 : FillData4DWM(price, newBars, pack, newBar, record);
  if (slots_.empty() || current_ < 0) return 0;
  const CCvtTimeUnit* current = GetCurrentSlot();
  TM_LOG(function, "[ CCvtTimeMng::%s ] %s\n%s", name, CCvtFormat::GetRecordText(record).c_str(),
         current ? current->GetDumpText().c_str() : "");
  // Taken before LocateRecord replaces the record's time by its slot's start.
  const int minute = ToMinutes(record.dValue[PRICE_TIME]);
  const int index = LocateRecord(&record);
  if (index < 0) {
    TM_LOG(function, "[ CCvtTimeMng::%s ] Time table index is lower than zero(%d)\n", name, index);
    return 0;
  }
  // With no earlier bar to carry a close from, no empty bars are made: MarkDT4R marks the slots up
  // to this one as filled, so later walks do not add them either. It writes to its time argument,
  // hence the local copy.
  auto firstBar = [&] {
    TM_LOG(function, "[ CCvtTimeMng::%s ] Initial data is zero... Add data\n", name);
    DateOnSlot(&record, index);
    if (!sync) TableNewBarRule(&record, pack);
    newBars->Add(record);
    *newBar = 1;
    double time = record.dValue[PRICE_TIME];
    MarkDT4R(&time, record.dValue[PRICE_DATE]);
    return 1;
  };
  if (price->nLastIndex < 0) return firstBar();
  // Above 0 when the server date has passed the table's trading date: 20240105 against 1240104
  // gives 1.
  const int n = condition_->serverDate - (static_cast<int>(tradingDate_) + kTableEngineDate);
  if (n > 0 && depth < kTableMaxReplace) {
    TM_LOG(function, "[ CCvtTimeMng::%s ] Over day... nDiff(%d)\n", name, n);
    // The renewed table has every slot empty and the first one current, so the second placing
    // walks from the start of the new day. The trading date then comes from the record, which
    // CheckDate has found not older than the server date.
    MarkDT4H(record.dValue[PRICE_DATE], record.dValue[PRICE_TIME], 1);
    Place(sync, price, newBars, pack, newBar, record, depth + 1);
    *newBar = 1;
    return 1;
  }
  if (n != 0) {
    TM_LOG(function, "[ CCvtTimeMng::%s ] Back to the Andromeda Galaxy??? ^^;...\n", name);
    return 0;
  }
  _ST_DODPB* boundary = LastBoundaryBar(price);
  if (!boundary) return firstBar();
  current = GetCurrentSlot();
  if (current && current->filled && minute < current->end) {
    // The slot already has its bar, so a bar that only repeats the last close has nothing to add.
    // *newBar is left as the caller set it.
    if (sync) return 1;
    return UpdateInSlot(price, pack, newBar, record, index, boundary);
  }
  TM_LOG(function, "[ CCvtTimeMng::%s ] Looping start for finding time...\n", name);
  if (sync) {
    double* v = record.dValue;
    // All four prices come from the series' own newest slot bar, so the bar that follows another
    // series shows no price move.
    v[PRICE_OPEN] = v[PRICE_HIGH] = v[PRICE_LOW] = v[PRICE_CLOSE] = boundary->dValue[PRICE_CLOSE];
  } else {
    TableNewBarRule(&record, pack);
  }
  WalkSlots(price, newBars, pack, minute, record);
  *newBar = 1;
  return 1;
}

int CCvtTimeMng::UpdateInSlot(_ST_DODPRICE* price, const CCvtFormatPack* pack, int* newBar, const _ST_DODPB& record,
                              int index, _ST_DODPB* boundary) {
  static const char* const kFunction = "CCvtTimeMng::FillData";
  TM_LOG(kFunction, "[ CCvtTimeMng::FillData ] Inner time boundary...\n");
  *newBar = 0;
  // A record for the current slot takes the bar LastBoundaryBar found. A late one, for an earlier
  // slot, is searched by date and slot start from the newest bar back, and refused when no bar
  // matches.
  _ST_DODPB* bar = index == current_ ? boundary : nullptr;
  for (int i = std::min<int>(price->nLastIndex, static_cast<int>(price->arrBars.GetSize()) - 1); !bar && i >= 0;
       --i) {
    _ST_DODPB& candidate = price->arrBars[i];
    if (static_cast<int>(candidate.dValue[PRICE_DATE]) == static_cast<int>(record.dValue[PRICE_DATE]) &&
        static_cast<int>(candidate.dValue[PRICE_TIME]) == static_cast<int>(record.dValue[PRICE_TIME]))
      bar = &candidate;
  }
  if (!bar) {
    TM_LOG(kFunction, "[ CCvtTimeMng::FillData ] not found date with [%08.f %06.f]\n", record.dValue[PRICE_DATE],
           record.dValue[PRICE_TIME]);
    return 0;
  }
  UpdateBar(&record, PriceKindOf(*condition_), bar, price->nDualPrice, pack ? pack->amountCopy : 1);
  bar->dwFlag &= ~kTableFixedMark;
  return 1;
}

int CCvtTimeMng::PlaceTick(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                           _ST_DODPB record) {
  // The number of records that make one bar. tickCount holds how many the newest bar has, modulo
  // this number, and lives in the condition, so it outlasts the call.
  const int every = TableIntervalOf(*condition_, 0);
  int& counter = condition_->tickCount;
  TableNewBarRule(&record, pack);
  const int last = std::min<int>(price->nLastIndex, static_cast<int>(price->arrBars.GetSize()) - 1);
  double time = record.dValue[PRICE_TIME];
  if (last < 0) {
    newBars->Add(record);
    *newBar = 1;
    // With 3 records to a bar the count runs 1, 2, 0 and the fourth record opens the next bar;
    // with 1 it is 0 at once, so each record gets its own bar.
    counter = 1 % every;
    MarkDT4R(&time, record.dValue[PRICE_DATE]);
    return 1;
  }
  _ST_DODPB& newest = price->arrBars[last];
  const bool sameDay = condition_->serverDate - (static_cast<int>(tradingDate_) + kTableEngineDate) <= 1;
  if (sameDay && counter % every != 0) {
    *newBar = 0;
    UpdateBar(&record, PriceKindOf(*condition_), &newest, price->nDualPrice, pack ? pack->amountCopy : 1);
    counter = (counter + 1) % every;
    return 1;
  }
  *newBar = 1;
  NumberSameTimeBar(newest, &record);
  newBars->Add(record);
  counter = 1 % every;
  if (!sameDay) MarkDT4R(&time, record.dValue[PRICE_DATE]);
  return 1;
}

int CCvtTimeMng::FillData4DWM(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                              _ST_DODPB record) {
  static const char* const kFunction = "CCvtTimeMng::FillData4DWM";
  if (!price || !newBars || !condition_) return 0;
  int placed = 0;
  if (!newBar) newBar = &placed;
  const CCvtTimeUnit* current = GetCurrentSlot();
  TM_LOG(kFunction, "[ CCvtTimeMng::FillData4DWM ] %s\n%s", CCvtFormat::GetRecordText(record).c_str(),
         current ? current->GetDumpText().c_str() : "");
  const int index = LocateRecord(&record);
  if (index < 0) {
    TM_LOG(kFunction, "[ CCvtTimeMng::FillData4DWM ] Time table index is lower than zero(%d)\n", index);
    return 0;
  }
  const int type = condition_->timeType, server = condition_->serverDate;
  // The period follows the server date, not the record's own date, and a new bar is dated with the
  // first day of that period.
  const int start = scrchart::PeriodStart(server, type);
  auto addBar = [&] {
    record.dValue[PRICE_DATE] = start - kTableEngineDate;
    *newBar = 1;
    TableNewBarRule(&record, pack);
    newBars->Add(record);
    double time = record.dValue[PRICE_TIME];
    MarkDT4R(&time, record.dValue[PRICE_DATE]);
    return 1;
  };
  const int last = std::min<int>(price->nLastIndex, static_cast<int>(price->arrBars.GetSize()) - 1);
  if (last < 0) {
    TM_LOG(kFunction, "[ CCvtTimeMng::FillData4DWM ] Initial data is zero... Add data\n");
    return addBar();
  }
  _ST_DODPB& newest = price->arrBars[last];
  const int lastDate = static_cast<int>(newest.dValue[PRICE_DATE]) + kTableEngineDate;
  bool due = false;
  // A week is due when its Monday is later than the last bar: Wednesday 20240110 gives 20240108
  // and updates a bar of that date, while Sunday 20240114 gives 20240115 and opens a new one.
  // Months compare only year and month, so the last bar may carry any day of its month.
  if (type == 4) due = start != lastDate && start > lastDate;
  else if (type == 5) due = server / 100 > lastDate / 100;
  else due = server > lastDate;
  if (!due) {
    *newBar = 0;
    UpdateBar(&record, PriceKindOf(*condition_), &newest, price->nDualPrice, pack ? pack->amountCopy : 1);
    newest.dwFlag &= ~kTableFixedMark;
    return 1;
  }
  TM_LOG(kFunction, "[ CCvtTimeMng::FillData4DWM ] Last day[%08d], New Day[%08d]... Add data\n", lastDate, start);
  return addBar();
}
