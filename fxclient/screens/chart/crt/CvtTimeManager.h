#pragma once
// The time table of one chart series: one trading day of the series'
// condition as a row of time slots (one per bar of a minute or hour chart),
// the trading date, and which slots already hold a bar. It decides where a
// real-time record belongs: into the bar being built, into a new bar, after
// empty bars for slots without trades, or into the next trading day.
//
// Minutes are HH * 60 + MM on one scale per session: a minute below the
// session start has 1440 added, so a session past midnight only grows.
// Dates are bar dates (YYYYMMDD - 19000000); the condition's server date
// and session times are YYYYMMDD and HHMMSS.
#include <string>
#include <vector>

#include "PriceBar.h"

struct CCvtFormatPack;
struct _ST_CRT_CF;

// One base unit or one slot: minutes [start, end).
class CCvtTimeUnit {
 public:
  virtual ~CCvtTimeUnit() = default;
  void SetBaseIndex(int index) { baseIndex = index; }
  int GetBaseIndex() const { return baseIndex; }
  // "TimeUnit : " with the start and end minute and their times of day.
  virtual std::string GetDumpText() const;
  // The start as a time of day HHMM00.
  int StartTime() const;

  int baseIndex = 0;
  int start = -1;
  int end = -1;
  double date = 0;
  int boundary = 0;  // -1: start and end on two sides of minute 1440, or empty
  int filled = 0;
  int nextDay = 0;    // the slot lies wholly in the next calendar day
  int unwrapped = 1;  // minutes kept on the session scale
};

class CCvtTimeMng {
 public:
  CCvtTimeMng() = default;
  virtual ~CCvtTimeMng() = default;
  CCvtTimeMng(const CCvtTimeMng&) = delete;
  CCvtTimeMng& operator=(const CCvtTimeMng&) = delete;

  // The slot of a time, its index in `index`; null without slots.
  virtual CCvtTimeUnit* LocateUnit(double date, double time, int* index);
  // Cuts the base units into the slots of a minute or hour table.
  virtual int BuildSlots(_ST_CRT_CF* condition);
  // 1 when the bar is dated the server date and lies before the session.
  virtual int IsBeforeSession(const _ST_DODPB& bar);
  // The close of the day's last slots (a broker's table fills them): 0.
  virtual int FillDataOnClose(_ST_DODPRICE* price, const _ST_DODPB& closing, PriceBars* newBars);

  // The table of the condition's trading day (kept, not owned): 1.
  int Build(_ST_CRT_CF* condition);
  // Marks the table for history at the bar's date and time; `renew` starts
  // the day afresh (every slot empty, the first current): 1, or 0 when
  // date and time are both 0 or below.
  int MarkDT4H(double date, double time, int renew);
  // Marks the slots up to the one of a new real-time bar; `time` becomes
  // that slot's start: 1, or 0 without date or slot.
  int MarkDT4R(double* time, double date);
  // 1 when the record's trading date is not before the server date.
  int CheckDate(double date, double time);
  // A real-time record into the series: the newest bar updated
  // (`*newBar` 0) or new bars into `newBars` (`*newBar` 1): 1 when the
  // record was placed, 0 when refused (logged), the table then unchanged.
  int FillData(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar, _ST_DODPB record);
  int FillData4DWM(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                   _ST_DODPB record);
  // Another series opened a slot: this series follows with a bar at its
  // last close (the record carries it).
  int SyncData4Minute(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                      _ST_DODPB record);

  // The minute of a time on the table's scale; -1 without base unit.
  int ToMinutes(double time) const;
  // The trading date and the day after of a date and time, into `pair`
  // (two doubles) or, without, into the table.
  void TradingDate(double date, double time, double* pair);

  CCvtTimeUnit* GetCurrentSlot();
  // The current slot's date and start time (HHMM00): 0 without one.
  int GetCurrentSlotDateTime(double* date, double* time);
  CCvtTimeUnit* SlotAt(int index);
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  int CurrentIndex() const { return current_; }
  void SetCurrentIndex(int index) { current_ = index; }
  double TradingDateValue() const { return tradingDate_; }
  double NextDateValue() const { return nextDate_; }
  int DayFlag() const { return dayFlag_; }
  int CalendarMode() const { return calendarMode_; }
  const _ST_CRT_CF* Condition() const { return condition_; }
  const std::vector<CCvtTimeUnit>& BaseUnits() const { return bases_; }
  const std::vector<int>& SlotCounts() const { return counts_; }

  // The empty bar of a skipped slot: the previous close (`previous` may be
  // null), flags 1 with a format pack and a previous bar, else 5.
  static _ST_DODPB EmptyBar(const CCvtTimeUnit& slot, const _ST_DODPB* previous, const CCvtFormatPack* pack);

 protected:
  // Minute and hour tables cut their session into slots.
  bool Intraday() const;
  int Step() const;
  // The record's time becomes its slot's start: the slot index, -1 none.
  int LocateRecord(_ST_DODPB* record);
  // A series' first bar takes its slot's date once the table is dated: a
  // slot begun before midnight keeps the day it began on.
  void DateOnSlot(_ST_DODPB* bar, int index);
  // The newest bar that starts a slot, searched from the last bar back;
  // null when none.
  _ST_DODPB* LastBoundaryBar(_ST_DODPRICE* price);
  // The bar before the one that goes next: the last of `newBars`, else
  // the series' newest.
  static const _ST_DODPB* PreviousBar(_ST_DODPRICE* price, const PriceBars* newBars);
  // From the current slot: empty bars for the passed slots without a bar,
  // then `bar` at the first slot that ends after `minute` (becomes the
  // current slot): true when placed there.
  bool WalkSlots(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int minute, _ST_DODPB bar);
  static CCvtTimeUnit MakeUnit(int start, int end);

  double tradingDate_ = 0;
  double nextDate_ = 0;
  int dayFlag_ = 0;
  std::vector<CCvtTimeUnit> bases_;
  std::vector<int> counts_;
  std::vector<CCvtTimeUnit> slots_;
  _ST_CRT_CF* condition_ = nullptr;
  int current_ = 0;
  int word_ = 0;
  int calendarMode_ = 1;

 private:
  int Place(bool sync, _ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
            _ST_DODPB record, int depth);
  // The record inside the current, filled slot updates the bar of its
  // slot (found on the slot boundary, or by its date and time).
  int UpdateInSlot(_ST_DODPRICE* price, const CCvtFormatPack* pack, int* newBar, const _ST_DODPB& record, int index,
                   _ST_DODPB* boundary);
  int PlaceTick(_ST_DODPRICE* price, PriceBars* newBars, const CCvtFormatPack* pack, int* newBar,
                _ST_DODPB record);
};

namespace scrchart {

// A date YYYYMMDD moved by `days` through the calendar; -10101 (every part
// -1) for a date the calendar cannot take.
int AddDays(int ymd, int days);
// The first day of the period of a date: the date itself (day), the
// Monday of its week with a Sunday giving the following Monday (week),
// the first of its month (month).
int PeriodStart(int ymd, int periodType);

}  // namespace scrchart
