#pragma once
// What the wizard library's screens share, one set per process: the
// caption of the wizard's boxes, the strategy modified flag and the
// document of the open wizard screen (none until the screen has set it up),
// and the window messages that pass between the screen's pages and the
// application's main window.
#include "KestrinLocal.h"
#include "platform/mfc/cstring.h"
#include "platform/window.h"

class StrategySections;

namespace kestrin {

// Inside the wizard.
constexpr UINT UM_SHOW_SIGNAL_SETTING = 2255;
constexpr UINT UM_CLEAR_STRATEGY = 2260;
constexpr UINT UM_RESHOW_STRATEGY = 2261;
constexpr UINT UM_RESET_SIGNAL_SETTING = 2262;
// With the application's main window.
constexpr UINT UM_SET_STRATEGY_BAR = 0x2074;
constexpr UINT UM_ADD_STRATEGY_NAME = 0x2075;
constexpr UINT UM_QUERY_AUTOORDER = 0x8AE2;

// The source of the tool bar's log lines.
inline constexpr const char* kLogSource = "Brevik";

KESTRIN_LOCAL CString& Caption();
KESTRIN_LOCAL int& ModifiedFlag();
KESTRIN_LOCAL StrategySections*& Document();
// The registered broadcast that announces a new editor record.
KESTRIN_LOCAL UINT VerifiedListMessage();
// A box owned by `owner` with the wizard's caption.
KESTRIN_LOCAL int WizardBox(HWND owner, const CString& text, UINT type = MB_OK);

}  // namespace kestrin
