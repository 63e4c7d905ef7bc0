#pragma once
// A real-time record into a chart series: the record is checked and made a
// bar, then either updates the series' newest bar (it falls in the newest
// bar's slot) or opens a new bar on its own slot; the chart library is told
// of the new bars and redraws.
#include <string>

#include "PriceBar.h"
#include "platform/win.h"

struct CCvtFormatPack;
struct _ST_CRT_CF;

// What a real-time conversion draws on: the chart window, the series'
// position, the chart library's two real-time calls and the series.
struct CCvtRealContext {
  HWND chart = nullptr;
  int position = 0;
  _ST_DODPRICE* (*setReadyRT)(HWND chart, int position, int bars, int onlyThis) = nullptr;
  int (*drawRT)(HWND chart, int newBar) = nullptr;
  _ST_DODPRICE** priceField = nullptr;
  _ST_CRT_CF* condition = nullptr;
};

// The slot a record's date and time fall in for the condition's period: the
// date (bar form, YYYYMMDD - 19000000) and the start time (HHMMSS) of the
// slot; a tick series has no slots (the record's own time).
struct CCvtSlot {
  double date = 0;
  double time = 0;
};
CCvtSlot SlotOf(const _ST_CRT_CF& condition, double date, double time);
// -1, 0 or 1 as slot a lies before, on or after slot b for the period.
int CompareSlots(const _ST_CRT_CF& condition, const CCvtSlot& a, const CCvtSlot& b);

// The bar takes the record (one-sided form): a new or empty bar starts at
// the record's close, an existing one widens to it and adds its volume.
void UpdateBar(const _ST_DODPB* record, int priceKind, _ST_DODPB* bar, int twoSided, int amountCopy);

// One record of a real-time response at `data`: 1 when the chart was told
// (the newest bar updated or a bar opened), 0 when the record was refused
// (logged) or nothing could be done.
int GetRPriceMinute(const unsigned char* data, int length, CCvtFormatPack& entry, CCvtRealContext& context);
