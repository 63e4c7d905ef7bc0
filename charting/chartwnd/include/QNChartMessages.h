/*
 * Gives the libraries of the charting family common numbers for their private window messages and
 * for the clipboard format of a symbol drag, by registering agreed names while each library loads.
 * Sender and receiver never pass a number to each other: they meet because both registered the
 * same text. A table repeats the message names in declaration order, so code can walk them by
 * index, and a record of two pointers carries the drag itself. The numbers exist only at run time,
 * so they must not be stored in a file or carried over to another session.
 */
#pragma once
// The registered window messages and the clipboard format of the charting
// family. Every source file that includes this header registers each name
// once when its library loads and keeps the number in a file-level
// variable; registration is by name, so the same name gives the same
// number in every library and process of the user.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/clipboard.h"
#include "platform/win.h"

// The messages, in declaration order.
static const UINT QNCHT_CHANGED_MOUSEMODE = RegisterWindowMessageA("QNCHT_CHANGED_MOUSEMODE");
// The text in quotes is what identifies a message, down to its odd spellings. If one library
// changes a name and another does not, both still register without an error but get different
// numbers, and the message is silently no longer recognised.
static const UINT QNCHT_SYSTEM_REMOVED = RegisterWindowMessageA("QNCHT_SYSTEM_REMOVED");
// These variables are const but not constant expressions, so they cannot be case labels in a
// switch. Compare them with if, or in an MFC message map use ON_REGISTERED_MESSAGE, which reads
// the number from the variable.
static const UINT QNCHT_INDIPARAM_CHANGED = RegisterWindowMessageA("QNCHT_INDIPARAM_CHANGED");
static const UINT QNCHT_CANDLEPATTERN_SHOW = RegisterWindowMessageA("QNCHT_CANDLEPATTERN_SHOW");
static const UINT QNCHT_CREATEandADDDRAGINDICATOR = RegisterWindowMessageA("QNCHT_CREATEandADDDRAGINDICATOR");
static const UINT QNCHT_OHLCDATA_NEWAPPENDED = RegisterWindowMessageA("QNCHT_OHLCDATA_NEWAPPENDED");
// The WM_ prefix is only part of the registered name. Unlike WM_PAINT this has no fixed number,
// and it is handled like the QNCHT_ messages around it.
static const UINT WM_QNCHT_OHLCDATA_DELETENOTIFY = RegisterWindowMessageA("WM_QNCHT_OHLCDATA_DELETENOTIFY");
static const UINT QNCHT_INDICATOR_DELETENOTIFY = RegisterWindowMessageA("QNCHT_INDICATOR_DELETENOTIFY");
static const UINT QNCHT_TEXTDROPED_NOTIFY = RegisterWindowMessageA("QNCHT_TEXTDROPED_NOTIFY");
static const UINT QNCHT_ZOOMCHANGED_NOTIFY = RegisterWindowMessageA("QNCHT_ZOOMCHANGED_NOTIFY");
static const UINT QNCHT_CURSORTYPECHANGED_NOTIFY = RegisterWindowMessageA("QNCHT_CURSORTYPECHANGED_NOTIFY");
static const UINT QNCHT_CHARTAREA_ARRANGETYPECHANGED_NOTIFY = RegisterWindowMessageA("QNCHT_CHARTAREA_ARRANGETYPECHANGED_NOTIFY");
static const UINT QNCHT_USERRMENU_CLICKED_NOTIFY = RegisterWindowMessageA("QNCHT_USERRMENU_CLICKED_NOTIFY");
static const UINT QNCHT_USERTOOLBAR_CMD_NOTIFY = RegisterWindowMessageA("QNCHT_USERTOOLBAR_CMD_NOTIFY");
static const UINT QNCHT_PERCENTCHART_NOTIFY = RegisterWindowMessageA("QNCHT_PERCENTCHART_NOTIFY");
static const UINT QNCHT_ILMOKEQUALVALUE_NOTIFY = RegisterWindowMessageA("QNCHT_ILMOKEQUALVALUE_NOTIFY");
static const UINT QNCHT_SHOWPROPWINDOW_NOTIFY = RegisterWindowMessageA("QNCHT_SHOWPROPWINDOW_NOTIFY");
static const UINT QNCHT_AUTOSCRL_END = RegisterWindowMessageA("QNCHT_AUTOSCRL_END");
static const UINT QNCHT_RBUTTON_UP = RegisterWindowMessageA("QNCHT_RBUTTON_UP");
static const UINT QNCHT_REQRYFROMDATECTRL = RegisterWindowMessageA("QNCHT_REQRYFROMDATECTRL");
// The previous name is the beginning of this one, but registration compares whole names, so the
// two get different numbers.
static const UINT QNCHT_REQRYFROMDATECTRLDATE = RegisterWindowMessageA("QNCHT_REQRYFROMDATECTRLDATE");
static const UINT QNCHT_ORDERLINE_ADDED = RegisterWindowMessageA("QNCHT_ORDERLINE_ADDED");
static const UINT QNCHT_ORDERLINE_DELETED = RegisterWindowMessageA("QNCHT_ORDERLINE_DELETED");
static const UINT QNCHT_ORDERLINE_PROPERTY = RegisterWindowMessageA("QNCHT_ORDERLINE_PROPERTY");
static const UINT QNCHT_ORDERLINE_SIGNALOCCURRED = RegisterWindowMessageA("QNCHT_ORDERLINE_SIGNALOCCURRED");
static const UINT QNCHT_ORDERLINE_MOVED = RegisterWindowMessageA("QNCHT_ORDERLINE_MOVED");
static const UINT QNCHT_SHOW_NEWSWINDOW = RegisterWindowMessageA("QNCHT_SHOW_NEWSWINDOW");
static const UINT QNCHT_VIRTUALDATA_DELETE = RegisterWindowMessageA("QNCHT_VIRTUALDATA_DELETE");
static const UINT QNCHT_VIRTUALDATA_PROPERTY = RegisterWindowMessageA("QNCHT_VIRTUALDATA_PROPERTY");
static const UINT QNCHT_VIEWDATACNT_SAVE = RegisterWindowMessageA("QNCHT_VIEWDATACNT_SAVE");
static const UINT QNCHT_QRYDATACNT_SAVE = RegisterWindowMessageA("QNCHT_QRYDATACNT_SAVE");
static const UINT QNCHT_CHECK_PASSWORD = RegisterWindowMessageA("QNCHT_CHECK_PASSWORD");
static const UINT WM_QNCHT_DropedSymbols = RegisterWindowMessageA("WM_QNCHT_DropedSymbols");
static const UINT VERIFIED_LIST_FROM_SYSTEM_EDITOR = RegisterWindowMessageA("VERIFIED_LIST_FROM_SYSTEM_EDITOR");
static const UINT CHANGED_LIST_FROM_STUDYMANAGER = RegisterWindowMessageA("CHANGED_LIST_FROM_STUDYMANAGER");
static const UINT PRINT_DATA_FROM_USER_CODE_EVALUATION = RegisterWindowMessageA("PRINT_DATA_FROM_USER_CODE_EVALUATION");
static const UINT QNFIGUREWND_DRAW = RegisterWindowMessageA("QNFIGUREWND_DRAW");
static const UINT QNFIGUREWND_CLOSE = RegisterWindowMessageA("QNFIGUREWND_CLOSE");
static const UINT QNINFOWND_HITTEST = RegisterWindowMessageA("QNINFOWND_HITTEST");
static const UINT QNCOMM_RESETDATALINEBYGCursor = RegisterWindowMessageA("QNCOMM_RESETDATALINEBYGCursor");
static const UINT QNCOMM_MOUSENORMALBYOtherChart = RegisterWindowMessageA("QNCOMM_MOUSENORMALBYOtherChart");
static const UINT QNINPLACEEDIT_KILLFOCUS = RegisterWindowMessageA("QNINPLACEEDIT_KILLFOCUS");
static const UINT QNCHARTWND_CLOSEED = RegisterWindowMessageA("QNCHARTWND_CLOSEED");
// Only the order ties these variables to kQNChartMessageNames, so a new message goes below this
// one and its name at the end of that table. An entry put in the middle of one list alone makes
// the later indexes disagree: with an extra name at index 3, QNCHT_CREATEandADDDRAGINDICATOR would
// be found at 5 there but still be the variable at index 4 here.
static const UINT QNCHARTWND_OTHERWND_KEYDOWN = RegisterWindowMessageA("QNCHARTWND_OTHERWND_KEYDOWN");

// Symbol keys being dragged (QNChartSymbolDrag).
static const UINT ORVANE_CLIPFORMAT_KEYDATA = RegisterClipboardFormatA("ORVANE_CLIPFORMAT_KEYDATA");

// The names of the messages above, in the same order.
inline constexpr const char* kQNChartMessageNames[] = {
    "QNCHT_CHANGED_MOUSEMODE",
    "QNCHT_SYSTEM_REMOVED",
    "QNCHT_INDIPARAM_CHANGED",
    "QNCHT_CANDLEPATTERN_SHOW",
    "QNCHT_CREATEandADDDRAGINDICATOR",
    "QNCHT_OHLCDATA_NEWAPPENDED",
    "WM_QNCHT_OHLCDATA_DELETENOTIFY",
    "QNCHT_INDICATOR_DELETENOTIFY",
    "QNCHT_TEXTDROPED_NOTIFY",
    "QNCHT_ZOOMCHANGED_NOTIFY",
    "QNCHT_CURSORTYPECHANGED_NOTIFY",
    "QNCHT_CHARTAREA_ARRANGETYPECHANGED_NOTIFY",
    "QNCHT_USERRMENU_CLICKED_NOTIFY",
    "QNCHT_USERTOOLBAR_CMD_NOTIFY",
    "QNCHT_PERCENTCHART_NOTIFY",
    "QNCHT_ILMOKEQUALVALUE_NOTIFY",
    "QNCHT_SHOWPROPWINDOW_NOTIFY",
    "QNCHT_AUTOSCRL_END",
    "QNCHT_RBUTTON_UP",
    "QNCHT_REQRYFROMDATECTRL",
    "QNCHT_REQRYFROMDATECTRLDATE",
    "QNCHT_ORDERLINE_ADDED",
    "QNCHT_ORDERLINE_DELETED",
    "QNCHT_ORDERLINE_PROPERTY",
    "QNCHT_ORDERLINE_SIGNALOCCURRED",
    "QNCHT_ORDERLINE_MOVED",
    "QNCHT_SHOW_NEWSWINDOW",
    "QNCHT_VIRTUALDATA_DELETE",
    "QNCHT_VIRTUALDATA_PROPERTY",
    "QNCHT_VIEWDATACNT_SAVE",
    "QNCHT_QRYDATACNT_SAVE",
    "QNCHT_CHECK_PASSWORD",
    "WM_QNCHT_DropedSymbols",
    "VERIFIED_LIST_FROM_SYSTEM_EDITOR",
    "CHANGED_LIST_FROM_STUDYMANAGER",
    "PRINT_DATA_FROM_USER_CODE_EVALUATION",
    "QNFIGUREWND_DRAW",
    "QNFIGUREWND_CLOSE",
    "QNINFOWND_HITTEST",
    "QNCOMM_RESETDATALINEBYGCursor",
    "QNCOMM_MOUSENORMALBYOtherChart",
    "QNINPLACEEDIT_KILLFOCUS",
    "QNCHARTWND_CLOSEED",
    "QNCHARTWND_OTHERWND_KEYDOWN"};
// The count comes from the name table, not from the variables: 44 pointers of 8 bytes are 352
// bytes, divided by 8 gives 44. The clipboard format is not among them, because it is registered
// separately and is no window message.
inline constexpr std::size_t kQNChartMessageCount = sizeof kQNChartMessageNames / sizeof kQNChartMessageNames[0];

// The block of a symbol drag ("ORVANE_CLIPFORMAT_KEYDATA"): the drag
// source and its text of symbol codes, each followed by "|". Both pointers
// mean something only inside the process that started the drag.
struct QNChartSymbolDrag {
  // Typeless, so a receiver can compare it with a pointer it knows but must know the real type
  // before using what it points to.
  const void* pSource;
  // The record does not own the text; it has no destructor, so the drag source must keep the
  // characters alive until the drop has been handled. As the separator also follows the last code,
  // "AAA|BBB|" holds two codes, and splitting at each "|" leaves an empty piece at the end that is
  // not a code.
  const char* pszSymbols;
};
// The two checks pin the layout, since the record travels as a plain memory block that the
// receiver reads by offset. A field added in front or between would stop the build here instead of
// making a receiver read the wrong pointer.
static_assert(offsetof(QNChartSymbolDrag, pSource) == 0);
// The offset follows the pointer size: 8 in a 64-bit build, 4 in a 32-bit one.
static_assert(offsetof(QNChartSymbolDrag, pszSymbols) == sizeof(void*));
