#pragma once
// What every FX library calls instead of talking to the UI engine directly:
// typed access to the engine's configuration manager, texts by key, the
// engine's message box, small operations on engine controls, and process,
// network and file helpers. Each call that needs an engine manager creates
// the manager's process-wide object through its class identifier and
// releases it before returning; nothing is cached, and without the engine
// the getters give their defaults and the setters do nothing. Texts are
// Shift-JIS byte strings.
#include <cstdint>

#include "platform/com/com.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/cstring.h"
#include "platform/window.h"

struct IUXControl;
struct IUXCtlCombo;
struct IUXSiteObject;
struct IOleClientSite;
class CFont;

// Configuration.
int GetCfgInt(const char* section, const char* key, int defaultValue);
void SetCfgInt(const char* section, const char* key, int value);
CString GetCfgValue(const char* section, const char* key, const char* defaultValue);
// Copies the value (or the default) into `out`: at most `size` - 1 bytes and
// a terminator when `size` is given, the whole text otherwise. 1 when the
// manager exists, 0 when it could not be created.
int _GetCfgValue(const char* section, const char* key, char* out, const char* defaultValue, int size = -1);
void SetCfgValue(const char* section, const char* key, const char* value);
int DeleteSection(const char* section);
// The display text of a text key (section "STR_CODE").
CString GetString(const char* key);

// Engine controls and frames.
int GetControl(IUXControl* control, const char* name, IUXControl** out);
// The control's site object (IUXSiteObject) into `out` (null when the
// site is not one): 1 when the control has a client site, else 0.
int GetSiteObject(IUXControl* control, IUXSiteObject** out);
// The client site of the control's embedding into `out`: that call's
// result, S_FALSE for a control that is not embeddable.
HRESULT GetClientSite(IUXControl* control, IOleClientSite** out);
// Marks the whole control for repainting (no erasing) through its
// windowless site: 1 when done, 0 for a control without one.
int InvalidateCtrl(IUXControl* control);
// Gives the control the focus (UI-activates it in its site and sets its
// focus mark), or takes it away (its site leaves the UI-active state and
// the mark goes).
void SetFocus(IUXControl* control, BOOL set);
// Select the first item of a combo box whose value (or display text)
// equals `text`, case-sensitively; nothing when none does. Always 1.
int CB_SelectByValue(IUXCtlCombo* combo, const char* text);
int CB_SelectByText(IUXCtlCombo* combo, const char* text);
HWND GetMainHWnd();
// When a main frame exists: posts 8227 (wParam `code`) to `window` when
// given, kills the main frame's one-second timer 4546 and posts WM_CLOSE
// to it.
void CloseApp(HWND window, WPARAM code);
// The text shortened to fit a rectangle less 18 pixels, measured with the
// control's font (or the given one), ending in "..." when it was cut.
BSTR ConvStrLen(IUXControl* control, const char* text);
BSTR ConvStrLen(CFont* font, const char* text, RECT rect);
// 0, 0 and the size of the screen area the window layer offers.
RECT GetMonitorsRect();
// Shows the message-box screen of "FILE"/"MsgBox" over `control` and
// returns the value its dialog ended with; 0 when it cannot be created.
int MsgBox(IUXControl* control, const char* text, const char* caption, UINT flags);

// Process, network and files.
CString GetAppName();
// The folder of this library's file, with its trailing backslash.
CString GetCurrentPath();
void GetLocalIP(char* out);
CString ConvertURLtoIP(const CString& host);
int GetLastErrMsg(CString& out);
// The platform's message text of an error code, which the caller frees with
// LocalFree (platform/localmem.h); null for code 0.
char* GetErrorMsg(int code);
int64_t GetDiskFreeSize(const char* root);
int64_t GetDiskTotalSize(const char* root);
int MoveFileExt(const char* from, const char* to, int mode);
// "" when the name is acceptable, else the message to show.
CString CheckIfFileNameIsValid(const char* name);
// Deletes the daily logs "yyyy-mm-dd*.log" of `folder` (ending with a
// backslash) dated 10 or more days before `today`.
void ClearLogFile(const char* folder, SYSTEMTIME today);
void DumpData(const void* data, int length);
