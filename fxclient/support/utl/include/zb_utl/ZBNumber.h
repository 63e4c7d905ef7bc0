#pragma once
// Text conversions of the order, rate and account screens: prices travel as
// integers scaled by ten to the symbol's decimal places and are shown with a
// decimal point, amounts get thousands separators, dates travel as yyyymmdd
// integers; and the two code pages of the client's texts (Shift-JIS inside,
// UTF-8 on some server records). Every function works on the caller's
// buffers and keeps no state.
#include <cstdint>
#include <ctime>

#include "platform/com/com.h"

// Prices and amounts.
void SetDotPoint(char* out, int64_t value, int decimals);
void SetZeroPrice(char* out, int64_t value, int decimals, int size);
void ApplyComma(char* text);
void RemoveComma(char* text);
void _DoubleToStr(double x, char* out, int length, int decimals);
void _DoubleToStrComma(double x, char* out, int length, int decimals);
void _Int2QtyString(int value, char* out, int length);
void _Int642QtyString(int64_t value, char* out, int length);
void RemoveZerosInDecimal(char* text);
int FindNoOfDecimals(const char* text);
double ConvertStringToDouble(const char* text);

// Reading numbers. The kept characters of _StrToInt and StrToDouble are
// bounded at 99 bytes, the ANSI text of _BSTR2Int at 49.
int _StrToInt(const char* text, int length);
int _StrToInt(const unsigned char* text, int length);
double StrToDouble(const char* text, int length);
int _ATOI(const char* text);
int _BSTR2Int(BSTR text);  // releases the BSTR
BSTR _IntToBSTR(int value);
int StrTokByIdx(char* out, const char* text, const char* delimiters, int index);
void ReplaceChar(char* out, char from, char to, const char* text);

// Dates (yyyymmdd numbers; weekdays 0 Sunday to 6). Dates before 1900 or
// with a month outside 1..12 or a day outside 1..31 give -1.
bool isLeapYear(int year);
int GetMonthCount(int year, int month);
int GetDayOfWeek(int year, int month, int day);
int GetDate_LastDayOfWeek(int year, int month, int weekday);
int GetDate_DayOfWeek(int year, int month, int weekday, int n);
// Ten characters (year, separator, month, separator, day) without a
// terminator; the separator is the first character of "SystemValue"/
// "DateSeperator" (default "-").
void _IntToDate(int value, char* out);
void _IntToDate_OSE(int value, char* out);
void _ConvertDateStr(char* text, int length);
// The broker's clock: the moment as a date and time of Japan (UTC+9, no
// summer time), the zone of every time the client shows, whatever the
// machine's own zone.
std::tm TradingTime(std::time_t moment);

// Code pages. With `out` null, `size` receives the bytes needed with the
// terminator; otherwise at most `size` bytes (its value on the call) are
// written without a terminator and `size` receives their count.
int ConvSJistoUtf8(const char* text, char* out, int& size);
int ConvUtf8toSJis(const char* text, char* out, int& size);
// Field-wise conversion of a fixed record: every run of non-zero bytes of
// `buffer` is converted into the same offset of `out` (`length` bytes,
// cleared first); a converted field that would reach the next field's
// offset is cut at the byte before it, so every field keeps its place.
int FullCnvSJIS2UTF8(const char* buffer, int length, char* out);
int FullCnvUTF82SJIS(const char* buffer, int length, char* out);
