#pragma once
// What the indicator dialogs share beyond the chart screen's helpers
// (ChartScreenUtil.h): texts by key, the home folder's sound paths, the
// indicator property map, the verified formulas of the store, the error log
// and the shell's silent file operations.
#include <exception>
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


// The property map of an indicator: whether a key is present, its text and
// its number (a text that does not start with a number reads 0).
bool HasMisc(const QN2::Indicator& indicator, const char* key);
std::string Misc(const QN2::Indicator& indicator, const char* key);
int MiscInt(const QN2::Indicator& indicator, const char* key);
double MiscReal(const QN2::Indicator& indicator, const char* key);
void SetMiscInt(QN2::Indicator& indicator, const char* key, int value);
void SetMiscReal(QN2::Indicator& indicator, const char* key, double value);

// An error of an indicator's calculation in the log: level 0, source
// "Indicator", line feeds turned into blanks.
void LogIndicatorError(const std::string& text);

// What the pages tell of a failed preview run: the formula's run-time error
// (the engine's QN2Error) is MCTW_ERRORBAR2RIGHT naming the indicator; any
// other failure is its own text with every "invalid value" in the module's
// wording (string 34333).
std::string RunErrorText(const QN2::Indicator& indicator);
std::string FailureText(const std::exception& e);

// The shell's silent file operations: a copy that replaces nothing, and a
// deletion that moves the file to the desktop's trash. True on success.
bool ShellCopyFile(const std::string& source, const std::string& target);
bool ShellDeleteFile(const std::string& path);

// The sound folder as the alert pages manage it. The titles of its wave
// files go into the list (which sorts them); the selected title is played
// (asynchronously, no default sound; nothing without a selection). Adding
// asks for a file (Open File dialog with these flags) and copies it under
// its title, refusing a title already there with MCTW_EXISTSAMEFILE: the
// index of the title in the list, -1 when nothing was added. Deleting moves
// the selected file to the trash and takes it out of the list.
void AddSoundTitles(CComboBox& list);
void PlaySelectedSound(const CComboBox& list);
int AddSoundFile(CWnd* owner, CComboBox& list, DWORD flags);
void DeleteSelectedSound(CWnd* owner, CComboBox& list);

}  // namespace inddlg
