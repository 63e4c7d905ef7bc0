#pragma once
// A real-time record into a chart series: the record is checked and made a
// bar, and the series' time table places it: into the bar being built, or
// as new bars (empty ones for slots without trades first); the chart
// library is told of the new bars and redraws, and a minute or hour series
// that opened a slot tells the chart's other series.
#include <string>

#include "PriceBar.h"
#include "platform/win.h"

class CCvtDataHandler;
class CCvtScrBase;
class CCvtTimeMng;
struct CCvtFormatPack;
struct _ST_CRT_CF;

// What a real-time conversion draws on: the chart window, the series'
// position, the chart library's two real-time calls, the series and its
// time table; the data handler and the series' handler, when given, hear
// of new slots.
struct CCvtRealContext {
  HWND chart = nullptr;
  int position = 0;
  _ST_DODPRICE* (*setReadyRT)(HWND chart, int position, int bars, int onlyThis) = nullptr;
  int (*drawRT)(HWND chart, int newBar) = nullptr;
  _ST_DODPRICE** priceField = nullptr;
  _ST_CRT_CF* condition = nullptr;
  CCvtTimeMng* timeTable = nullptr;
  CCvtDataHandler* owner = nullptr;
  CCvtScrBase* handler = nullptr;
};

// The bar takes the record (one-sided form): a new or empty bar starts at
// the record's close, an existing one widens to it and adds its volume.
void UpdateBar(const _ST_DODPB* record, int priceKind, _ST_DODPB* bar, int twoSided, int amountCopy);

// One record of a real-time response at `data`: 1 when the chart was told
// (the newest bar updated or a bar opened), 0 when the record was refused
// (logged) or nothing could be done.
int GetRPriceMinute(const unsigned char* data, int length, CCvtFormatPack& entry, CCvtRealContext& context);
