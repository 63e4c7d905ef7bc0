#pragma once
// Free helpers of the chart library: number texts in the chart's style,
// scale steps and y-axis value lists, walks over value vectors that skip
// missing values, the chart settings files, string-table texts, line-type
// codes and small geometry tests. Everything runs on the window thread.
#include <ctime>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class CDC;

// The missing-value mark of every price, indicator and derived vector, and
// of an uncomputed range end; +3.4e38 starts a running minimum.
constexpr double QN_NOVALUE = -3.4e38;
constexpr double QN_MAXVALUE = 3.4e38;
// A pane's own vertical margin that is not set.
constexpr double QN_MARGIN_UNSET = -100000000000.0;
// The separator of the chart settings strings.
constexpr const char* QN_SETTINGS_SEPARATOR = "`$&";

// Texts.
// Cuts the first token off `text`: the part before the separator, leaving
// what follows it; the whole text (and an empty rest) when it is absent.
std::string ExtractToken(std::string& text, const std::string& separator);
// The chart library's string-table text of that id ("" when it has none).
std::string LoadResString(UINT id);

// Chart settings files: the defaults "<base>\data\chart\QNChartDef.ini"
// and the user's "<base>\user\chart\QNChartUser.ini". Reads take the user
// file first and fall back to the defaults; writes go to the user file only.
void SetChartBasePath(const std::string& folder);
// The base folder of the chart library.
const std::string& GetChartBasePath();
const std::string& GetChartDefaultIniPath();
const std::string& GetChartUserIniPath();
std::string GetChartProfileString(const std::string& section, const std::string& key);
BOOL WriteChartProfileString(const std::string& section, const std::string& key, const std::string& value);

// A series' symbol name as the user reads it: the price side its last two
// characters code ("_S", "_B", "_M") becomes the side's text after a space
// ("EUR/JPY_M" is "EUR/JPY Mid"); a name without a side code stays.
std::string SymbolCaption(const std::string& name);

// Numbers.
std::string FormatDecimal(double value, int decimals);
std::string FormatTruncated(double value, int decimals);
std::string FormatLargeNumber(double value, int decimals, BOOL starred);
void TrimTrailingZeros(std::string& text);
int DivideRound(double n, double x);
// The decimal and thousands separators of the number texts, read once from
// the process locale ("." and "," when it names none).
const std::string& NumberDecimalSeparator();
const std::string& NumberThousandSeparator();

// Steps and scales.
double RoundUpToLeadingDigit(double value, int decimals);
double RoundToNiceStep(double value);
std::vector<double> GenerateScaleValues(int length, int spacing, double minimum, double maximum, double tickUnit,
                                        int decimals, double spacingFactor, double userInterval, int maxCount,
                                        BOOL fixed);

// Value-vector walks; positions outside the vector end the walk.
double GetPrevHighest(const std::vector<double>& values, int index, int count);
double GetPrevLowest(const std::vector<double>& values, int index, int count);
double GetNextHighest(const std::vector<double>& values, int index, int count);
double GetNextLowest(const std::vector<double>& values, int index, int count);
double FindValidValueBackward(const std::vector<double>& values, int index, BOOL includeIndex);
int FindValidIndexBackward(const std::vector<double>& values, int index, BOOL includeIndex);
double FindValidValueForward(const std::vector<double>& values, int index, BOOL includeIndex);

// Price styles.
BOOL IsTimeSeriesChartType(int style);
BOOL IsDerivedChartType(int style);

// Small helpers.
int ToPenStyle(int lineType);
BOOL IsPointNear(int x1, int y1, int x2, int y2, int tolerance);
COLORREF PassThrough(BOOL printing, COLORREF color);
// The lighter (left) and darker (right) shade of a gradient fill of that colour.
void GetGradientShades(COLORREF color, COLORREF& first, COLORREF& second);

// Times. A bar time as the key of its x-axis slot: local midnight for
// periods year to day, the start of its minute for minutes, the time itself
// otherwise; `localOffset` is seconds east of UTC.
time_t NormaliseBarTime(time_t t, int periodType, long localOffset);
// The local calendar fields of a time, as localtime_r gives them. A chart
// asks bar after bar within the same days: a day whose UTC offset does not
// change within it is answered from its start (per thread, dropped when
// the time zone changes).
tm ChartLocalTime(time_t t);
// Seconds east of UTC now (mktime(localtime(now)) - mktime(gmtime(now))).
long LocalUtcOffset();
// The local time of a "YYYYMMDDhhmmss" text read by position; missing
// trailing fields are 0 (day 1, January); fewer than 4 characters give 0.
time_t ParseTimeText(const std::string& text);
