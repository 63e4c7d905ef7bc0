#pragma once
// What the indicator dialogs share: texts by key, the home folder and its
// paths, the user chart profile, the indicator property map, the sample
// candles of the previews and the small combo and period helpers.
#include <string>
#include <vector>

#include "Indicator.h"
#include "OHLCData.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cstring.h"

namespace inddlg {

// Attribute bits of an indicator formula.
constexpr int kAttrAlert = 0x10;
constexpr int kAttrPattern = 0x200;
constexpr int kAttrNotAddable = 0x400;

CString Text(const char* key);
// A string of the module's own string table.
CString TableString(UINT id);
// The verified indicator formulas of the store, in id order (throws the
// store's error).
std::vector<std::vector<std::string>> VerifiedIndicatorRows();
// The home folder (common value OVPATH_HOME) and a path below it, written
// with the system's backslashes and made native for file access.
std::string Home();
std::string HomePath(const std::string& relative);
std::string SoundFile(const std::string& title);
std::string SoundFolder();

// The user chart profile "<home>\user\chart\QNChartUser.ini" over the
// default one "<home>\data\chart\QNChartDef.ini"; writes go to the user file.
CString ProfileString(const char* section, const char* key);
void WriteProfileString(const char* section, const char* key, const char* value);
void WriteProfileInt(const char* section, const char* key, int value);

// The property map of an indicator: whether a key is present, its text and
// its number (a text that does not start with a number reads 0).
bool HasMisc(const QN2::Indicator& indicator, const char* key);
std::string Misc(const QN2::Indicator& indicator, const char* key);
int MiscInt(const QN2::Indicator& indicator, const char* key);
double MiscReal(const QN2::Indicator& indicator, const char* key);
void SetMiscInt(QN2::Indicator& indicator, const char* key, int value);
void SetMiscReal(QN2::Indicator& indicator, const char* key, double value);

// 298 daily candles of a sine wave for the preview charts.
void FillPreviewCandles(QN2::OHLCData& series);
// Selects the first entry whose item data is the value; none when absent.
int ComboSelectByData(CComboBox& combo, DWORD_PTR data);
// The interval of a series as the chart shows it ("1-日" etc.).
CString FormatPeriodName(int periodType, int interval);
std::string NewlinesToSpaces(std::string text);
// Styles drawn broken: their width is always 1.
bool IsBrokenLineType(int code);

// The shell's silent file operations: a copy that replaces nothing, and a
// deletion that moves the file to the desktop's trash. True on success.
bool ShellCopyFile(const std::string& source, const std::string& target);
bool ShellDeleteFile(const std::string& path);

}  // namespace inddlg
