#pragma once
// Trend lines and texts that formula code draws through the runtime's
// drawing callbacks. The runtime appends and changes them in the vectors of
// the indicator being run; the chart draws them; the indicator only keeps
// and copies them. The field order and types are shared by the runtime that
// fills the records and the chart library that draws them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace QN2 {

struct ST_TRENDLINE {
  int32_t refNo = 0;   // unique among the trend lines of one indicator
  int32_t origin = 0;  // 1 for a line drawn by formula code
  int32_t beginBar = 0;  // bar indexes of data 0; the earlier bar begins a new line
  int32_t endBar = 0;
  double beginValue = 0;
  double endValue = 0;
  int32_t color = 0;  // RGB value, red in the low byte
  int32_t size = 1;   // pen width 1 .. 5
  int32_t style = 1;  // 1 solid, 2 dashed, 3 dotted, 4 dash-dot, 5 dash-dot-dot
  int32_t alert = 0;  // 0 .. 2
  int32_t extendLeft = 0;   // non-zero: drawn on beyond the begin point
  int32_t extendRight = 0;  // non-zero: drawn on beyond the end point
};

struct ST_DRAWTEXT {
  int32_t refNo = 0;   // unique among the texts of one indicator
  int32_t origin = 0;  // 1 for a text drawn by formula code
  int32_t bar = 0;     // bar index of data 0
  double value = 0;    // price at which the text stands
  int32_t horizontalStyle = 0;  // 0 left, 1 right, 2 centred on the anchor
  int32_t verticalStyle = 0;    // 0 top, 1 bottom, 2 centred on the anchor
  std::string text;             // the record's own copy
  int32_t color = 0;            // RGB value, red in the low byte
};

static_assert(std::is_standard_layout_v<ST_TRENDLINE>);
static_assert(offsetof(ST_TRENDLINE, refNo) == 0 && offsetof(ST_TRENDLINE, origin) == 4);
static_assert(offsetof(ST_TRENDLINE, beginBar) == 8 && offsetof(ST_TRENDLINE, endBar) == 12);
static_assert(offsetof(ST_TRENDLINE, beginValue) == 16 && offsetof(ST_TRENDLINE, endValue) == 24);
static_assert(offsetof(ST_TRENDLINE, color) == 32 && offsetof(ST_TRENDLINE, size) == 36);
static_assert(offsetof(ST_TRENDLINE, style) == 40 && offsetof(ST_TRENDLINE, alert) == 44);
static_assert(offsetof(ST_TRENDLINE, extendLeft) == 48 && offsetof(ST_TRENDLINE, extendRight) == 52);
static_assert(sizeof(ST_TRENDLINE) == 56);

static_assert(std::is_standard_layout_v<ST_DRAWTEXT>);
static_assert(offsetof(ST_DRAWTEXT, refNo) == 0 && offsetof(ST_DRAWTEXT, origin) == 4);
static_assert(offsetof(ST_DRAWTEXT, bar) == 8 && offsetof(ST_DRAWTEXT, value) == 16);
static_assert(offsetof(ST_DRAWTEXT, horizontalStyle) == 24 && offsetof(ST_DRAWTEXT, verticalStyle) == 28);
static_assert(offsetof(ST_DRAWTEXT, text) == 32);
static_assert(offsetof(ST_DRAWTEXT, color) == 32 + sizeof(std::string));

}  // namespace QN2
