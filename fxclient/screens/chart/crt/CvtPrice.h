#pragma once
// The conversion of price records into the bars of a chart series: the
// history conversion, the day chart's current-price update, and the bar
// operations they share (checks and repairs, highest and lowest,
// same-time numbers, Heikin-Ashi values).
#include "PriceBar.h"

class CCvtTimeMng;
struct CCvtFormatPack;
struct _ST_CRT_CF;

// The price kind of a condition: its price type in effect.
int PriceKindOf(const _ST_CRT_CF& condition);
// The entry's scale for the condition: 1, or 10^-decimals when scaled.
void SetScale(CCvtFormatPack& entry, const _ST_CRT_CF& condition);

// A history response of `count` records, newest first, into the series'
// bars (record k into bar count - 1 - k), the time table (when given)
// marked at the newest bar: 1, or 0 when the series holds fewer bars than
// records.
int GetHPrice(const unsigned char* data, int length, CCvtFormatPack& entry, int count, _ST_DODPRICE* price,
              _ST_CRT_CF* condition, _ST_DODPRICE** priceField, CCvtTimeMng* timeTable = nullptr);
// A day chart's current price: 1 or 0.
int UpdateCurrentPrice(const unsigned char* data, int length, CCvtFormatPack& entry, _ST_DODPB* bar,
                       _ST_DODPRICE* price, _ST_CRT_CF* condition);

int CheckBar(int* valid, _ST_DODPB* bar, int priceKind, int twoSided);
int TrackHighLow(double* highest, const _ST_DODPB& bar, double* lowest, int priceKind, int twoSided);
void RepairLastBar(int count, _ST_DODPRICE* price);
int NumberSameTimeBars(_ST_DODPRICE* price);
void NumberSameTimeBar(const _ST_DODPB& previous, _ST_DODPB* bar);
int CalcHeikinAshi(_ST_DODPRICE* price, PriceBars* newBars, int append);
// New bars into the series in time order: appended after the newest bar,
// inserted before a later one, or merged into the bar of the same time
// (intraday: date and time; else the date): 1, or 0 with nothing at all.
int MergeBars(_ST_DODPRICE* price, PriceBars* newBars, int amountCopy);
