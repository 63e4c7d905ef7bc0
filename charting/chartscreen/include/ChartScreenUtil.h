#pragma once
// Free helpers that the chart screen, its tool bar and its dialogs share:
// the chart profile (the user and default INI files), names and codes of
// bar periods and data ranges, interval texts of the interval combos,
// pen-style and line-style conversions, list-box and combo-box helpers,
// small text helpers, a folder maker, the sample candles of the dialog
// previews and the rounding of a box-size proposal.
//
// They live in namespace qcchart: the chart window library has profile
// functions of the same names whose rules differ (it falls back on an empty
// value and works below its own base folder), and neither library's calls
// may reach the other's.
#include <ctime>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/wintypes.h"

class CComboBox;
class CXTPControlComboBox;
namespace QN2 {
class OHLCData;
}

namespace qcchart {

// The mark a read of the user profile answers with when the key is missing.
constexpr const char* kProfileItemNotFound = "ItemNotFounded";

// ---- profile and resources ----

// Text of that id in the chart screen's string table ("" when it has none;
// at most 1023 bytes).
CString LoadResourceText(UINT id);

// The two profile paths: "<home>\user\chart\QNChartUser.ini" and
// "<home>\data\chart\QNChartDef.ini". They are built from the common value
// OVPATH_HOME on first use; SetChartProfileHome builds them anew from the
// given folder (the library's load and test fixtures call it).
void SetChartProfileHome(const CString& home);
const CString& ChartUserProfilePath();
const CString& ChartDefaultProfilePath();

// Reads the user profile; only when the user profile answers exactly
// "ItemNotFounded" (missing, or stored as that text) is the default profile
// read. An empty user value is returned as empty.
CString GetChartProfileString(const char* section, const char* key);
// Write to the user profile only, making its folder first when missing.
BOOL WriteChartProfileString(const char* section, const char* key, const char* value);
BOOL WriteChartProfileInt(const char* section, const char* key, int value);

// Profile section of a period type's data-range defaults, key of a range
// type's value; "" for other codes.
CString DataSectionForPeriod(int periodType);
CString DataRangeKeyForType(int rangeType);

// ---- period names and labels ----

// Period types: 0 year, 1 month, 2 week, 3 day, 4 minute, 5 tick, 6 second.
CString FormatPeriodLabel(int periodType, int count);
CString FormatPeriodName(int periodType, int count);
// 7 when the name is none of the periods' names.
int PeriodNameToType(const CString& name);

// Bar period names (day, week, month, minute, second, tick) and the period
// letters of the interval list files (d w m M S T).
void GetBarPeriodNames(CStringArray& names);
CString PeriodLetterToName(const CStringArray& names, const CString& letter);
CString PeriodNameToLetter(const CStringArray& names, const CString& name);
CString PeriodLetterToBarName(const CString& letter);

// Data-span unit names (days, weeks, months, years, bars) and their
// letters (D W M Y B).
void GetDataSpanUnitNames(CStringArray& names);
CString SpanLetterToName(const CStringArray& names, const CString& letter);
CString SpanNameToLetter(const CStringArray& names, const CString& name);
CString SpanLetterToUnitName(const CString& letter);

// ---- interval texts ----

// Splits the selected item "<count> <period> - <value> <unit>" (count
// optional, then 1) into period type, count, range value and range unit;
// the index of the item, or -1 with the outputs untouched when nothing is
// selected (or there is no combo).
int ParseSelectedInterval(const CComboBox* combo, int& periodType, int& count, CString& rangeValue,
                          CString& rangeUnit);
int ParseSelectedToolbarInterval(const CXTPControlComboBox* combo, int& periodType, int& count,
                                 CString& rangeValue, CString& rangeUnit);
// The split of one interval text (the step both forms above share).
void ParseIntervalText(const CString& text, int& periodType, int& count, CString& rangeValue, CString& rangeUnit);

// ---- line styles and tools ----

int PenStyleToLineType(int penStyle);
int LineTypeToPenStyle(int lineType);
BOOL IsBrokenLineType(int lineType);
BOOL ToolSupportsMagnet(int toolType);

// ---- list boxes and combo boxes (window handles of the standard controls) ----

int ListBoxAddItem(HWND listBox, const char* text, DWORD_PTR data);
int ListBoxSelectByData(HWND listBox, DWORD_PTR data);
int ComboSelectByData(HWND comboBox, DWORD_PTR data);
// The control's own exact search (case ignored), from the item after
// `start`; selects the item found. -1 when none, selection untouched.
int ListBoxSelectString(HWND listBox, int start, const char* text);
int ComboSelectString(HWND comboBox, int start, const char* text);

// ---- texts ----

// The part before the first separator (the whole text without one); with
// `consume` the text keeps only what follows the separator (empty when
// there is none).
CString ExtractToken(CString& text, const char* separator, BOOL consume);
CString SplitFirstToken(CString& text, const char* separator);
CString NewlinesToSpaces(const CString& text);

// ---- other ----

// Opens the user manual's web page, the address in the chart profile
// (SECTION_CHARTMAIN, CHARTMAIN_USERMANUALURL), with the shell's "open"
// verb. Only http and https addresses are handed to the shell; FALSE when
// nothing was opened. The help buttons of the chart screen's dialogs call it.
BOOL OpenUserManual();

// Makes every missing folder of the path; non-zero when it is a folder
// afterwards.
BOOL CreateFolderPath(const CString& folder);

// Appends 298 sample daily candles one day apart, the last at `now`.
void FillPreviewCandles(QN2::OHLCData* series, std::time_t now);
void FillPreviewCandles(QN2::OHLCData* series);

// The value rounded down to 1, 3 or 5 times a power of ten (strictly
// below the value; 0 when the value is not above the power itself).
double FGetDownRevisionValue(double value);

}  // namespace qcchart
