// Trend-line and text callbacks over the indicator's drawing lists.
#include "DrawingStore.h"

#include <ctime>
#include <string>
#include <vector>

#include "CapiCommon.h"
#include "CapiShared.h"
#include "DrawRecords.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "Q2_IndEnv.h"

namespace QN2 {

void ClearFormulaDrawings(Indicator* indicator) {
  if (!indicator) return;
  indicator->GetTLVec().clear();
  indicator->GetTEXTVec().clear();
}

}  // namespace QN2

namespace {

using QN2::ST_DRAWTEXT;
using QN2::ST_TRENDLINE;

// Results of the drawing operations.
constexpr int kNoSuchItem = -1;
constexpr int kBadArgument = -2;
constexpr int kBadDateTime = -3;

// Every drawing made by a formula has origin 1; the selector 3 takes all.
bool OriginMatches(int selector) { return selector == 1 || selector == 3; }

std::vector<ST_TRENDLINE>* Lines(Q2_IndEnv* e) {
  QN2::Indicator* indicator = e->GetIndicator();
  return indicator ? &indicator->GetTLVec() : nullptr;
}

std::vector<ST_DRAWTEXT>* Texts(Q2_IndEnv* e) {
  QN2::Indicator* indicator = e->GetIndicator();
  return indicator ? &indicator->GetTEXTVec() : nullptr;
}

template <typename T>
T* Find(std::vector<T>* list, int ref) {
  if (!list || ref < 0 || static_cast<std::size_t>(ref) >= list->size()) return nullptr;
  T& item = (*list)[ref];
  return item.deleted ? nullptr : &item;
}

// Trailing deleted records go, so the list's size is the next number.
template <typename T>
void Trim(std::vector<T>& list) {
  while (!list.empty() && list.back().deleted) list.pop_back();
}

template <typename T>
int Highest(std::vector<T>* list) {
  if (!list) return -1;
  Trim(*list);
  return static_cast<int>(list->size()) - 1;
}

template <typename T>
int Append(std::vector<T>* list, T item) {
  if (!list) return -1;
  Trim(*list);
  list->push_back(std::move(item));
  return static_cast<int>(list->size()) - 1;
}

template <typename T>
int Delete(std::vector<T>* list, int ref) {
  T* item = Find(list, ref);
  if (!item) return kNoSuchItem;
  item->deleted = true;
  Trim(*list);
  return 0;
}

// The first live item at or after position `from` that the selector takes.
template <typename T>
int Search(std::vector<T>* list, std::size_t from, int selector) {
  if (!list || !OriginMatches(selector)) return -1;
  for (std::size_t i = from; i < list->size(); ++i) {
    if (!(*list)[i].deleted) return static_cast<int>(i);
  }
  return -1;
}

template <typename T>
int SearchAfter(std::vector<T>* list, int ref, int selector) {
  if (!Find(list, ref)) return -1;
  return Search(list, static_cast<std::size_t>(ref) + 1, selector);
}

// A bar point: the time value of a formula date and time, -1 when the
// calendar cannot represent it.
long TimeValue(int date, int time) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date % 10000 / 100 - 1;
  t.tm_mday = date % 100;
  t.tm_hour = time / 10000;
  t.tm_min = time % 10000 / 100;
  t.tm_sec = time % 100;
  t.tm_isdst = 0;
  return static_cast<long>(std::mktime(&t));
}

struct Point {
  int bar = 0;
  int date = 0;
  int time = 0;
};

// The bar of data 0 that the date and time fall in, with that bar's own
// date and time (the given ones for a bar beyond the stored bars).
bool BarPoint(const QN2::OHLCData& data, int date, int time, Point& out) {
  long value = TimeValue(date, time);
  if (value == -1) return false;
  out.bar = data.GetIndex(value);
  long barTime = data.GetTime(out.bar);
  out.date = barTime ? QN2::LocalDateValue(barTime) : date;
  out.time = barTime ? QN2::LocalTimeValue(barTime) : time;
  return true;
}

int BarOf(const QN2::OHLCData& data, int date, int time) {
  Point point;
  return BarPoint(data, date, time, point) ? point.bar : kBadDateTime;
}

QN2::OHLCData& Data0(Q2_IndEnv* e) { return QN2::RequireData(e, 0); }

int Clamp(int value) { return value < 1 ? 1 : (value > 5 ? 5 : value); }

// One field of a drawing; `missing` for a reference that names none. The
// date and time fields need data 0 like every date operation.
template <typename T, typename V>
V Field(Q2_IndEnv* e, std::vector<T>* (*list)(Q2_IndEnv*), int ref, V T::*field, V missing,
        bool needsData = false) {
  if (QN2::InShouldCallMode(e)) return V{};
  if (needsData) Data0(e);
  T* item = Find(list(e), ref);
  return item ? item->*field : missing;
}

}  // namespace

// While the should-call mark is set every operation answers its neutral
// result and changes nothing.
#define Q2_DRAW_IDLE(result) \
  if (QN2::InShouldCallMode(e)) return result

int q2_tl_new(Q2_IndEnv* e, int beginDate, int beginTime, Number beginValue, int endDate,
              int endTime, Number endValue) {
  Q2_DRAW_IDLE(Highest(Lines(e)));
  QN2::OHLCData& data = Data0(e);
  Point begin, end;
  if (!BarPoint(data, beginDate, beginTime, begin) || !BarPoint(data, endDate, endTime, end)) {
    return kBadDateTime;
  }
  if (end.bar < begin.bar) {
    std::swap(begin, end);
    std::swap(beginValue, endValue);
  }
  ST_TRENDLINE line;
  line.beginDate = begin.date;
  line.beginTime = begin.time;
  line.beginValue = beginValue;
  line.endDate = end.date;
  line.endTime = end.time;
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
  return Field(e, Lines, ref, &ST_TRENDLINE::beginDate, int32_t{kNoSuchItem}, true);
}

int q2_tl_getenddate(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::endDate, int32_t{kNoSuchItem}, true);
}

int q2_tl_getbegintime(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::beginTime, int32_t{kNoSuchItem}, true);
}

int q2_tl_getendtime(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::endTime, int32_t{kNoSuchItem}, true);
}

Number q2_tl_getbeginval(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::beginValue, double{0.0});
}

Number q2_tl_getendval(Q2_IndEnv* e, int ref) {
  return Field(e, Lines, ref, &ST_TRENDLINE::endValue, double{0.0});
}

Number q2_tl_getvalue(Q2_IndEnv* e, int ref, int date, int time) {
  Q2_DRAW_IDLE(0.0);
  QN2::OHLCData& data = Data0(e);
  ST_TRENDLINE* line = Find(Lines(e), ref);
  if (!line) return 0.0;
  int at = BarOf(data, date, time);
  if (at == kBadDateTime) return kBadDateTime;
  int begin = BarOf(data, line->beginDate, line->beginTime);
  int end = BarOf(data, line->endDate, line->endTime);
  if (begin == end) return line->beginValue;
  return line->beginValue + (line->endValue - line->beginValue) / (end - begin) * (at - begin);
}

long q2_tl_getcolor(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  ST_TRENDLINE* line = Find(Lines(e), ref);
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

// Moves one end of a line to the bar of the date and time (no swapping).
int MoveEnd(Q2_IndEnv* e, int ref, int date, int time, Number value, bool begin) {
  Q2_DRAW_IDLE(0);
  QN2::OHLCData& data = Data0(e);
  ST_TRENDLINE* line = Find(Lines(e), ref);
  if (!line) return kNoSuchItem;
  Point point;
  if (!BarPoint(data, date, time, point)) return kBadDateTime;
  (begin ? line->beginDate : line->endDate) = point.date;
  (begin ? line->beginTime : line->endTime) = point.time;
  (begin ? line->beginValue : line->endValue) = value;
  return 0;
}

// Sets one int field of a line.
int SetLineField(Q2_IndEnv* e, int ref, int32_t ST_TRENDLINE::*field, int value) {
  Q2_DRAW_IDLE(0);
  ST_TRENDLINE* line = Find(Lines(e), ref);
  if (!line) return kNoSuchItem;
  line->*field = value;
  return 0;
}

}  // namespace

int q2_tl_setbegin(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  return MoveEnd(e, ref, date, time, value, true);
}

int q2_tl_setend(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  return MoveEnd(e, ref, date, time, value, false);
}

int q2_tl_setcolor(Q2_IndEnv* e, int ref, int color) {
  return SetLineField(e, ref, &ST_TRENDLINE::color, QN2::ColorOfIndex(color));
}

int q2_tl_setsize(Q2_IndEnv* e, int ref, int size) {
  return SetLineField(e, ref, &ST_TRENDLINE::size, Clamp(size));
}

int q2_tl_setstyle(Q2_IndEnv* e, int ref, int style) {
  return SetLineField(e, ref, &ST_TRENDLINE::style, Clamp(style));
}

int q2_tl_setalert(Q2_IndEnv* e, int ref, int alertVal) {
  Q2_DRAW_IDLE(0);
  if (alertVal < 0 || alertVal > 2) return kBadArgument;
  return SetLineField(e, ref, &ST_TRENDLINE::alert, alertVal);
}

int q2_tl_setextleft(Q2_IndEnv* e, int ref, int flag) {
  return SetLineField(e, ref, &ST_TRENDLINE::extendLeft, flag);
}

int q2_tl_setextright(Q2_IndEnv* e, int ref, int flag) {
  return SetLineField(e, ref, &ST_TRENDLINE::extendRight, flag);
}

int q2_text_new(Q2_IndEnv* e, int date, int time, Number value, Str s) {
  // The text is read first: an unknown id fails before anything changes.
  const std::string text = e->str_get(s).text;
  Q2_DRAW_IDLE(Highest(Texts(e)));
  Point point;
  if (!BarPoint(Data0(e), date, time, point)) return kBadDateTime;
  ST_DRAWTEXT item;
  item.date = point.date;
  item.time = point.time;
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

int q2_text_getdate(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::date, int32_t{kNoSuchItem}, true);
}

int q2_text_gettime(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::time, int32_t{kNoSuchItem}, true);
}

Number q2_text_getvalue(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::value, double{-1.0});
}

Str q2_text_getstring(Q2_IndEnv* e, int ref) {
  ST_DRAWTEXT* item = QN2::InShouldCallMode(e) ? nullptr : Find(Texts(e), ref);
  return QN2::NewString(e, item ? item->text : std::string());
}

int q2_text_getcolor(Q2_IndEnv* e, int ref) {
  Q2_DRAW_IDLE(0);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  return item ? QN2::IndexOfColor(item->color) : kNoSuchItem;
}

int q2_text_gethstyle(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::horizontalStyle, int32_t{kNoSuchItem});
}

int q2_text_getvstyle(Q2_IndEnv* e, int ref) {
  return Field(e, Texts, ref, &ST_DRAWTEXT::verticalStyle, int32_t{kNoSuchItem});
}

int q2_text_setlocation(Q2_IndEnv* e, int ref, int date, int time, Number value) {
  Q2_DRAW_IDLE(0);
  QN2::OHLCData& data = Data0(e);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  if (!item) return kNoSuchItem;
  Point point;
  if (!BarPoint(data, date, time, point)) return kBadDateTime;
  item->date = point.date;
  item->time = point.time;
  item->value = value;
  return 0;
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
  Q2_DRAW_IDLE(0);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  if (!item) return kNoSuchItem;
  item->color = QN2::ColorOfIndex(color);
  return 0;
}

int q2_text_setstyle(Q2_IndEnv* e, int ref, int horiz, int vert) {
  Q2_DRAW_IDLE(0);
  ST_DRAWTEXT* item = Find(Texts(e), ref);
  if (!item) return kNoSuchItem;
  item->horizontalStyle = horiz;
  item->verticalStyle = vert;
  return 0;
}
