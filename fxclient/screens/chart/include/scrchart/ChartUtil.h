#pragma once
// Small helpers shared by the chart screen module: the module's own folder,
// number reading, folder and file writing, calendar steps for request
// dates, the session store's symbol list, and engine texts as Shift-JIS.
#include <string>

#include "platform/com/com.h"
#include "zb_shm/ZBShm.h"

namespace scrchart {

// The folder of this module's file with a trailing backslash; empty when
// the module's path cannot be found.
std::string GetModuleDir();

// An empty text leaves `value` as it was; "0x" reads hexadecimal, anything
// else decimal (leading digits, as strtol reads them).
void ParseLongText(const char* text, long* value);

// Every '/' becomes '\\'; each folder level is made from the left, then the
// whole path. Existing folders are no error.
void MakeDirectoryPath(const std::string& path);

// Replaces the file's whole content with `text`: 1, or 0 when the file
// cannot be written (the old content then stays as it was).
int WriteTextFile(const std::string& path, const std::string& text);

// Calendar steps on YYYYMMDD dates.
int StartOfWeek(int* date);
int StartOfMonth(int* date);
int TodayDate(int* date);

// The first record of the session store's extended symbol list; 0 without
// an output or a list.
int GetFirstSymbol(_ST_FXCODE* out);
// `code` when the list holds it under `division`, else the first record's
// code; empty without a list.
std::string FindSymbolCode(const char* division, const char* code);

// An engine text as Shift-JIS bytes: null is empty, and a text longer than
// 0x3FFFFFFF characters gives no text.
std::string TextOf(BSTR text);

// Trims blanks, tabs and line ends from both sides.
std::string Trim(std::string text);

}  // namespace scrchart

namespace scrchart {

// A settings number: "0x" reads hexadecimal, anything else decimal; an
// empty text keeps the old value.
void ParseIntText(const char* text, int* value);

}  // namespace scrchart
