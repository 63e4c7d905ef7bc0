#pragma once
// Service functions of the chart library that chart objects and plug-ins
// call.
#include <string>

#include "KVCChart.h"
#include "ValueInfo.h"
#include "platform/mfc/coll.h"
#include "platform/wintypes.h"

class CDrawObj;

// A decode word ("_SOLID", "_INDICATOR": '_' and at least one more byte)
// looked up in the engine manager's table: 1 and `value` set, or 0 with
// `value` unchanged when the table lacks it. Any other text is converted
// as a plain number.
int SF_GetDecodeInfo(const char* word, int& value);

// The text of a message id ("D-00040", "W-00013" ...) from the chart's
// message file: non-zero and `text` replaced when the file has a non-empty
// "disp" for the id, else 0 with the caller's default kept.
int SF_GetMsg(const char* id, std::string& text);
// The "extra-key" of the id's message: 1 and `out` set, else 0.
int SF_GetExtraMsgID(const char* id, std::string& out);
// The message file's extra function called with the id's extra key, the
// text and the value; null when any of them is missing.
void* SF_CallErrorMsg(const char* id, const char* text, void* value);

// The definition files, each read once for the process (see CKVCAM).
int SF_LoadLS(const char* path);
int SF_LoadLSEx(const char* path, const char* userFolder, const char* extension);
int SF_LoadChartType(const char* path);
int SF_LoadTime(const char* path);
int SF_LoadMenuData(const char* path, int reload);
// The Menu element of the id (a CXmlNode*): 1, or 0 without one.
int SF_GetMenuItem(const char* name, void** out);
void SF_GetChartList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list);
void SF_GetGroupList(CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>* list);
// The colour at index mod 140 of the named colours (a negative index the first).
COLORREF SF_GetIndexColor(int index);
// Writes the user line-study file of a study code (nothing for codes
// without one).
void SF_SetULFData(int index, const char* text);
// A line study of the code: the definition file's template cloned, or a
// new one, with the user's saved properties; null for codes without one.
CDrawObj* SF_CreateLS(int type);

// The property module (null when none), its names, and its entry points;
// -1 when the module or the entry point is missing.
void* SF_GetPropModule();
void SF_SetPropInfo(const char* module, const char* runFunction, const char* style);
void SF_SetAxisInfo(const char* dll, const char* xFactory, const char* yFactory);
int SF_ShowConfig(void* parent, void* object);
int SF_AskShare(void* request);
int SF_AskInsert(void* request);

// The series-creation engines, loaded once for the process (base folder,
// definition file relative to it, engine folder, user-style folder and
// extension), and the series they make; null for unknown kinds or ids.
class CXmlNode;
int SF_LoadSCEMan(const char* base, const char* definition, const char* engineDir);
int SF_LoadSCEManEx(const char* base, const char* definition, const char* engineDir, const char* userFolder,
                    const char* extension);
CDrawObj* SF_GetSeries(int type, int extraId, const char* name);
CDrawObj* SF_GetSeriesEx(int type, int extraId, const char* name, CXmlNode* element);
int SF_GetSeriesListOf(int kind, CArray<_ST_VALUE_INFO>* list);
void* SF_GetDecodeTable();
// The trading-time tables of the module (a std::map<int, _ST_CRT_TB_PACK*>).
void* SF_GetTimeTables();
// The module's name-to-number map (a std::map<std::string, int>) that the
// time file's exchange and market names are looked up in; hosts fill it.
void* SF_GetNameMap();
// The property module's series dialog ("Run"); -1 when it is missing.
int SF_AskSeries(void* parent, int kind, CDrawObj* series, void* request);
// The data window of the process, now fed by the control (null without
// one); the control's chart replays its last mouse point into it.
HWND SF_GetDataWnd(HWND control);
void SF_RefreshDataWnd(HWND control);
// Forgets a tool series window made through the library: 0 when it was
// not one (none are made yet).
int SF_ClearExObj(HWND window);

// Stores a user default series style under its key ("T%02dE0x%08x") in the
// user-style folder of the engine manager.
void SF_SetUSFData(const char* key, const char* text);

class CGateWnd;
class CWnd;
struct _ST_MSG_EX;

// The chart window of a control handle (and the control into *outer), or
// null for any handle that is not a live chart control of this process.
CGateWnd* SF_GetGate(HWND control, CWnd** outer);
// A message request shown by its owner chart window, or as a plain box
// with its text (1) when the owner is no chart window; 0 for null.
int SF_CallErrorMsg2(_ST_MSG_EX* msg);
// Forgets and deletes a scroll bar / slider made by SEF_CreateSBObj /
// SEF_CreateSLObj: 1, or 0 when the handle was not one.
int SF_ClearSBObj(HWND scrollBar);
int SF_ClearSLObj(HWND slider);
// The scroll window helper state of the module: the next control id.
int SF_PeekControlId();

namespace kvc {
// Makes creation step `step` (3, 5, 6 or 9) fail once; 0 clears it.
void SetCreationFault(int step);
// The chart and control window objects alive in the process.
int LiveChartObjects();
// Counted by the chart and control windows' constructors and destructors.
extern int g_liveChartObjects;
}  // namespace kvc
