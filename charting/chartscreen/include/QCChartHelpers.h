#pragma once
// Helpers of the chart screen itself, beside the module's shared ones
// (ChartScreenUtil.h: profile, period names, tokens): its creation, data
// ranges and history query windows, message texts and the list-field
// escapes of its workspace parameters.
#include <string>

#include "ChartScreenUtil.h"
#include "platform/mfc/cstring.h"

class CXTPControl;
class CXTPControlComboBox;

class CQNBaseDlg;
class CQCChartDlg;
namespace QN2 {
class OHLCData;
}
class CWnd;
class CMapStringToString;

namespace qcchart {

// What DlgDllLoad does: a new chart screen made in the create mode, null
// when the framework cannot make it. The menu label becomes the title the
// next chart document takes.
CQNBaseDlg* CreateChartScreen(CWnd* parent, UINT mode, CMapStringToString* values, UINT extra);

// Builds the settings files' paths (g_strUserIni, g_strDefIni and the
// profile helpers') from the home folder (OVPATH_HOME) and gives the
// engine the player of fill sounds; done when the library is loaded.
void AttachModule();
// Takes the player back from the engine; done when the library is unloaded.
void DetachModule();

// "%s - %d %s": bar name of the period, count and range unit.
CString FormatDataRangeTitle(int periodType, int rangeType, int count);
// String 34316, the word after a start date in a period text ("from").
constexpr UINT kStartDateWordId = 34316;
// A period and data range as the period box's entries name them: "<bar
// name> - <count> <unit>", the interval in front of the bar name of
// minute, tick and second bars and of any other bar of more than one
// period ("5 <minute bars> - 3 <days>"); with range type 5 the value is
// the start time, named "YYYY/MM/DD <from>".
CString FormatPeriodBoxText(int periodType, int interval, int rangeType, long rangeValue);
// The default data range of a period type (range type, count); other
// types leave both as they are.
void GetDefaultDataRange(int periodType, int& rangeType, int& count);

// Start and bar count of a history query of a data range (range type,
// count or start date, end date or 0) on a series of the period type: the
// reference time is the end date, or the server time without one.
struct HistoryWindow {
  long start = 0;
  int bars = 0;
};
HistoryWindow HistoryQueryWindow(int rangeType, long count, long end, long serverTime, int periodType);

// The control with that id on tool bar 1151 of the application's main
// window, or null when the window, its command bars, the bar or the
// control is missing; and the bar's interval, symbol and price-side combos.
CXTPControl* FindToolbarControl(UINT id);
CXTPControlComboBox* GetIntervalCombo();
CXTPControlComboBox* GetSymbolCombo();
CXTPControlComboBox* GetPriceSideCombo();
// Gives tool bar 1151 its symbol-link button, once: a drop-down of the
// link groups 34161-34176 (captions the first lines of their strings), at
// the bar's end. Nothing when the window, its command bars or the bar is
// missing. The chosen group goes to the active chart like any chart command.
void AddSymbolLinkButton();
// The button's caption becomes the name of the group ("0"-"15"); nothing
// when the button or the group is missing.
void ShowSymbolLinkGroup(const CString& group);

// The message text of a key as a CString.
CString Msg(const char* key);
// The text of a key used as the format of two texts (the stored text is
// never handed to printf).
CString FormatMessageText(const char* key, const CString& first, const CString& second);

// SYMBOL_INFOLIST text fields: "|", "," and "%" become %7C, %2C, %25, so
// that any text survives; reading turns the three back.
CString EscapeListField(const CString& text);
// A chart settings or template text with the values the chart works out
// for itself left empty: the visible-bar count (from its bars and its
// window at each layout) and each series' symbol type (from the master,
// which may come after the first history).
CString WithoutDerivedSettings(const CString& settings);
CString UnescapeListField(const CString& text);

// Logs "[title] text" of a failed indicator run under "Indicator" at
// level 0, line feeds as blanks; the logged text is returned.
CString LogIndicatorFailure(const std::string& title, const char* what);

// The texts of an alert raised on a series of the screen: the time of the
// port's last quote of its symbol, its symbol name and period, and the
// screen's workspace and frame titles.
struct AlertTexts {
  std::string time, symbol, period, workspace, frame;
};
AlertTexts MakeAlertTexts(CQCChartDlg* screen, QN2::OHLCData* series);

}  // namespace qcchart
