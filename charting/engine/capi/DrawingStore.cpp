// Trend-line and text callbacks over the indicator's drawing lists.
#include "DrawingStore.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "CapiCommon.h"
#include "CapiShared.h"
#include "QNUtility.h"
#include "DrawRecords.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"

namespace {

using QN2::OHLCData;
using QN2::ST_DRAWTEXT;
using QN2::ST_TRENDLINE;

// Results of the drawing operations.
constexpr int kNoSuchItem = -1;
constexpr int kBadArgument = -2;
constexpr int kBadDateTime = -3;

// Origin of the drawings made by formula code, and the search selector
// that takes every origin.
constexpr int kFormulaOrigin = 1;
constexpr int kEveryOrigin = 3;

bool Selects(int selector, int origin) {
  if (selector == kEveryOrigin) return true;
  return (selector == 1 || selector == 2) && origin == selector;
}

std::vector<ST_TRENDLINE>* Lines(Q2_IndEnv* e) {
  QN2::Indicator* indicator = e->GetIndicator();
  return indicator ? &indicator->GetTLVec() : nullptr;
}

std::vector<ST_DRAWTEXT>* Texts(Q2_IndEnv* e) {
  QN2::Indicator* indicator = e->GetIndicator();
  return indicator ? &indicator->GetTEXTVec() : nullptr;
}

// Position of the item with the reference number; the list's size if none.
template <typename T>
std::size_t PositionOf(const std::vector<T>& list, int ref) {
  auto at = std::find_if(list.begin(), list.end(), [ref](const T& item) { return item.refNo == ref; });
  return static_cast<std::size_t>(at - list.begin());
}

template <typename T>
T* Find(std::vector<T>* list, int ref) {
  if (!list) return nullptr;
  std::size_t at = PositionOf(*list, ref);
  return at < list->size() ? &(*list)[at] : nullptr;
}

// The highest reference number of the list; -1 when it is empty.
template <typename T>
int Highest(const std::vector<T>* list) {
  int highest = -1;
  if (!list) return highest;
  for (const T& item : *list) highest = std::max(highest, static_cast<int>(item.refNo));
  return highest;
}

template <typename T>
int Append(std::vector<T>* list, T item) {
  if (!list) return kNoSuchItem;
  item.refNo = Highest(list) + 1;
  item.origin = kFormulaOrigin;
  list->push_back(std::move(item));
  return list->back().refNo;
}

template <typename T>
int Delete(std::vector<T>* list, int ref) {
  if (!list) return kNoSuchItem;
  std::size_t at = PositionOf(*list, ref);
  if (at == list->size()) return kNoSuchItem;
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
  return 0;
}

// Reference number of the first item at or after position `from` that the
// selector takes; -1 when none does.
template <typename T>
int Search(const std::vector<T>* list, std::size_t from, int selector) {
  if (!list) return -1;
  for (std::size_t i = from; i < list->size(); ++i) {
    if (Selects(selector, (*list)[i].origin)) return (*list)[i].refNo;
  }
  return -1;
}

template <typename T>
int SearchAfter(const std::vector<T>* list, int ref, int selector) {
  if (!list) return -1;
  std::size_t at = PositionOf(*list, ref);
  if (at == list->size()) return -1;
  return Search(list, at + 1, selector);
}

// The bar of data 0 for a formula date and time in local time; -3 when the
// calendar cannot represent them.
int BarOf(const OHLCData& data, int date, int time) {
  int32_t value = DateTimeToTime(date, time);
  if (value == -1) return kBadDateTime;
  return data.GetIndex(static_cast<long>(value));
}

int DateOf(int32_t time) { return TimeToYYYYMMDD(time); }
int TimeOf(int32_t time) { return TimeToHHMMSS(time); }

// The local date or time of a bar's time value.
int CalendarOfBar(const OHLCData& data, int bar, int (*part)(int32_t)) {
  return part(static_cast<int32_t>(data.GetTime(bar)));
}

OHLCData& Data0(Q2_IndEnv* e) { return QN2::RequireData(e, 0); }

int Clamp(int value) { return value < 1 ? 1 : (value > 5 ? 5 : value); }

template <typename T>
using ListOf = std::vector<T>* (*)(Q2_IndEnv*);

// One field of a drawing; `missing` for a reference that names none.
template <typename T, typename V>
V Field(Q2_IndEnv* e, ListOf<T> list, int ref, V T::*field, V missing) {
  if (QN2::InShouldCallMode(e)) return V{};
  T* item = Find(list(e), ref);
  return item ? item->*field : missing;
}

// The date or time of one of a drawing's bars; needs data 0.
template <typename T>
int BarCalendar(Q2_IndEnv* e, ListOf<T> list, int ref, int32_t T::*bar, int (*part)(int32_t)) {
  if (QN2::InShouldCallMode(e)) return 0;
  const OHLCData& data = Data0(e);
  T* item = Find(list(e), ref);
  return item ? CalendarOfBar(data, item->*bar, part) : kNoSuchItem;
}

}  // namespace

// While the should-call mark is set every operation answers its neutral
// result and changes nothing.
#define Q2_DRAW_IDLE(result) \
  if (QN2::InShouldCallMode(e)) return result

int q2_tl_new(Q2_IndEnv* e, int beginDate, int beginTime, Number beginValue, int endDate,
              int endTime, Number endValue) {
  Q2_DRAW_IDLE(Highest(Lines(e)));
  const OHLCData& data = Data0(e);
  int begin = BarOf(data, beginDate, beginTime);
  int end = BarOf(data, endDate, endTime);
  if (begin == kBadDateTime || end == kBadDateTime) return kBadDateTime;
  if (end < begin) {
    std::swap(begin, end);
    std::swap(beginValue, endValue);
  }
  ST_TRENDLINE line;
  line.beginBar = begin;
  line.endBar = end;
  line.beginValue = beginValue;
  line.endValue = endValue;
  line.color = QN2::ColorOfIndex(3);
  return Append(Lines(e), line);
}

int q2_tl_delete(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  return Delete(Lines(e), ref);
}

int q2_tl_getfirst(Q2_IndEnv* e, int pref) {
  Q2_DRAW_IDLE(-1);
  return Search(Lines(e), 0, pref);
}

int q2_tl_getnext(Q2_IndEnv* e, int ref, int pref) {
  Q2_DRAW_IDLE(-1);
  return SearchAfter(Lines(e), ref, pref);
}

int q2_tl_getbegindate(Q2_IndEnv* e, int ref) {
  return BarCalendar(e, Lines, ref, &ST_TRENDLINE::beginBar, DateOf);
}

int q2_tl_getenddate(Q2_IndEnv* e, int ref) {
  return BarCalendar(e, Lines, ref, &ST_TRENDLINE::endBar, DateOf);
}

int q2_tl_getbegintime(Q2_IndEnv* e, int ref) {
  return BarCalendar(e, Lines, ref, &ST_TRENDLINE::beginBar, TimeOf);
}

int q2_tl_getendtime(Q2_IndEnv* e, int ref) {
  return BarCalendar(e, Lines, ref, &ST_TRENDLINE::endBar, TimeOf);
}

Number q2_tl_getbeginval(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::beginValue, double{0.0});
}

Number q2_tl_getendval(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::endValue, double{0.0});
}

// The line's value at a bar, extrapolated beyond its span whatever the
// extend flags say.
Number q2_tl_getvalue(Q2_IndEnv* e, int ref, int date, int time) {
  Q2_DRAW_IDLE(0.0);
  const OHLCData& data = Data0(e);
  const ST_TRENDLINE* line = Find(Lines(e), ref);
  if (!line) return 0.0;
  int at = BarOf(data, date, time);
  if (at == kBadDateTime) return kBadDateTime;
  if (line->beginBar == line->endBar) return line->beginValue;
  double slope = (line->endValue - line->beginValue) / (line->endBar - line->beginBar);
  return line->beginValue + slope * (at - line->beginBar);
}

long q2_tl_getcolor(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  const ST_TRENDLINE* line = Find(Lines(e), ref);
  return line ? QN2::IndexOfColor(line->color) : 0;
}

int q2_tl_getsize(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::size, int32_t{kNoSuchItem});
}

int q2_tl_getstyle(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::style, int32_t{kNoSuchItem});
}

int q2_tl_getalert(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::alert, int32_t{0});
}

int q2_tl_getextleft(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::extendLeft, int32_t{0});
}

int q2_tl_getextright(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::extendRight, int32_t{0});
}

namespace {

// Moves a drawing's point (bar and value) to the bar of the date and time.
template <typename T>
int MovePoint(Q2_IndEnv* e, ListOf<T> list, int ref, int date, int time, Number value, int32_t T::*bar,
              double T::*price) {
  Q2_DRAW_IDLE(0);
  const OHLCData& data = Data0(e);
  T* item = Find(list(e), ref);
  if (!item) return kNoSuchItem;
  int at = BarOf(data, date, time);
  if (at == kBadDateTime) return kBadDateTime;
  item->*bar = at;
  item->*price = value;
  return 0;
}

// Sets one int field of a drawing.
template <typename T>
int SetField(Q2_IndEnv* e, ListOf<T> list, int ref, int32_t T::*field, int value) {
  Q2_DRAW_IDLE(0);
  T* item = Find(list(e), ref);
  if (!item) return kNoSuchItem;
  item->*field = value;
  return 0;
}

}  // namespace

// The points move as given: a line may then run right to left.
int q2_tl_setbegin(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  return MovePoint(e, Lines, ref, date, time, value, &ST_TRENDLINE::beginBar, &ST_TRENDLINE::beginValue);
}

int q2_tl_setend(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  return MovePoint(e, Lines, ref, date, time, value, &ST_TRENDLINE::endBar, &ST_TRENDLINE::endValue);
}

int q2_tl_setcolor(Q2_IndEnv* e, int ref, int color) {
  return SetField(e, Lines, ref, &ST_TRENDLINE::color, QN2::ColorOfIndex(color));
}

int q2_tl_setsize(Q2_IndEnv* e, int ref, int size) {
  return SetField(e, Lines, ref, &ST_TRENDLINE::size, Clamp(size));
}

int q2_tl_setstyle(Q2_IndEnv* e, int ref, int style) {
  return SetField(e, Lines, ref, &ST_TRENDLINE::style, Clamp(style));
}

int q2_tl_setalert(Q2_IndEnv* e, int ref, int alertVal) {
  Q2_DRAW_IDLE(0);
  if (alertVal < 0 || alertVal > 2) return kBadArgument;
  return SetField(e, Lines, ref, &ST_TRENDLINE::alert, alertVal);
}

int q2_tl_setextleft(Q2_IndEnv* e, int ref, int flag) {
  return SetField(e, Lines, ref, &ST_TRENDLINE::extendLeft, flag);
}

int q2_tl_setextright(Q2_IndEnv* e, int ref, int flag) {
  return SetField(e, Lines, ref, &ST_TRENDLINE::extendRight, flag);
}

int q2_text_new(Q2_IndEnv* e, int date, int time, Number value, Str s) {
  // The text is read first: an unknown id fails before anything changes.
  const std::string text = e->str_get(s).text;
  Q2_DRAW_IDLE(Highest(Texts(e)));
  int bar = BarOf(Data0(e), date, time);
  if (bar == kBadDateTime) return kBadDateTime;
  ST_DRAWTEXT item;
  item.bar = bar;
  item.value = value;
  item.text = text;
  item.color = QN2::ColorOfIndex(7);
  return Append(Texts(e), std::move(item));
}

int q2_text_delete(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  return Delete(Texts(e), ref);
}

int q2_text_getfirst(Q2_IndEnv* e, int pref) {
  Q2_DRAW_IDLE(-1);
  return Search(Texts(e), 0, pref);
}

int q2_text_getnext(Q2_IndEnv* e, int ref, int pref) {
  Q2_DRAW_IDLE(-1);
  return SearchAfter(Texts(e), ref, pref);
}

int q2_text_getdate(Q2_IndEnv* e, int ref) { return BarCalendar(e, Texts, ref, &ST_DRAWTEXT::bar, DateOf); }

int q2_text_gettime(Q2_IndEnv* e, int ref) { return BarCalendar(e, Texts, ref, &ST_DRAWTEXT::bar, TimeOf); }

Number q2_text_getvalue(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::value, double{-1.0});
}

Str q2_text_getstring(Q2_IndEnv* e, int ref) {
  const ST_DRAWTEXT* item = QN2::InShouldCallMode(e) ? nullptr : Find(Texts(e), ref);
  return QN2::NewString(e, item ? item->text : std::string());
}

int q2_text_getcolor(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  const ST_DRAWTEXT* item = Find(Texts(e), ref);
  return item ? QN2::IndexOfColor(item->color) : kNoSuchItem;
}

int q2_text_gethstyle(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::horizontalStyle, int32_t{kNoSuchItem});
}

int q2_text_getvstyle(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::verticalStyle, int32_t{kNoSuchItem});
}

int q2_text_setlocation(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  return MovePoint(e, Texts, ref, date, time, value, &ST_DRAWTEXT::bar, &ST_DRAWTEXT::value);
}

int q2_text_setstring(Q2_IndEnv* e, int ref, Str s) {
  const std::string text = e->str_get(s).text;
  Q2_DRAW_IDLE(0);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  if (!item) return kNoSuchItem;
  item->text = text;
  return 0;
}

int q2_text_setcolor(Q2_IndEnv* e, int ref, int color) {
  return SetField(e, Texts, ref, &ST_DRAWTEXT::color, QN2::ColorOfIndex(color));
}

int q2_text_setstyle(Q2_IndEnv* e, int ref, int horiz, int vert) {
  Q2_DRAW_IDLE(0);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  if (!item) return kNoSuchItem;
  item->horizontalStyle = horiz;
  item->verticalStyle = vert;
  return 0;
}
