#pragma once
// The entry points the chart library finds by plain name (Run, RunConfig,
// RunPrice, AskShare, AskInsert) and the ones beside them. Each runs one
// modal dialog on the caller's thread and answers 0 for OK, -1 otherwise,
// AskShare and AskInsert the chosen placement. No exception leaves them.
#include "KVPLayout.h"

class CIWnd;
class CDrawObj;

KVP_ENTRY int Run(CIWnd* chart, int type, CDrawObj* object, _ST_RUN_INFO* record);
KVP_ENTRY int RunConfig(CIWnd* chart, void* settings);
KVP_ENTRY int RunPrice(CIWnd* chart, void* settings, CDrawObj* price, _ST_RUN_INFO* record);
KVP_ENTRY int AskShare(CIWnd* chart);
KVP_ENTRY int AskInsert(CIWnd* chart);

KVP_EXPORT int RunSingle(void* chart, int type, void* object);
KVP_EXPORT int RunSeries(void* chart, int type, void* series, void* record);
KVP_EXPORT int RunLS(void* chart, int type, void* object);
KVP_EXPORT int AskSeries(int flag);

namespace kvp {
// A line-study page function: negative cancel, 0 OK, 1 OK with "Default save".
using LSPageFn = int (*)(void* chart, void* object);
// The slot of the page function for a line-study type (null: no page); the
// pages fill their slots as they come.
KVP_EXPORT LSPageFn* FindLSPage(int type);
}  // namespace kvp
