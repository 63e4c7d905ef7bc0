// The screen handlers of the information screens. The main screen's
// user-message event comes here: at local midnight the client sends it the
// pair (5678, 5678) and both daily logs reopen under the new date; any other
// pair opens the screen of unread customer notices named by the control's
// Param.
#include <cstdio>
#include <string>

#include "platform/activex/browser.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_ctl/SymbolBar.h"
#include "zb_log/ZBLog.h"
#include "zb_utl/ZBConfig.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr intptr_t kMidnightNotice = 5678;

std::string LogName(const std::tm& day, const char* suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "logs\\%04d-%02d-%02d%s.log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday,
                suffix);
  return std::string(static_cast<const char*>(GetCurrentPath())) + name;
}

}  // namespace

SCR_EXPORT int LoadUnreadCustomerInfo(IUXControl* control, HWND, UINT, intptr_t wParam, intptr_t lParam) {
  if (wParam == kMidnightNotice && lParam == kMidnightNotice) {
    // The date the logs' own clock gives, so that the files are named by
    // the day their lines are stamped with.
    const std::tm today = zb_log::LogNow();
    ReInitLog(LogName(today, "").c_str(), GetCfgInt("LOG", "LEVEL", 3));
    ReInitSTLog(LogName(today, "_ST").c_str(), 0);
    return 1;
  }
  if (!control) return 1;
  BSTR param = nullptr;
  control->get_Param(&param);
  const std::string screen = SjisFromBSTR(param);
  SysFreeString(param);
  if (screen.empty()) return 1;
  const std::string path = std::string(static_cast<const char*>(GetCurrentPath())) + screen;
  zb_ctl::Held<IUnknown> opened;
  OpenScreen(path.c_str(), &opened, nullptr);
  return 1;
}

// The symbol button of the code on the screen's symbol bar is clicked, so
// the screen switches to that symbol.
SCR_EXPORT int put_CodeCtlValue(IUXControl* control, const char* code) {
  if (!control || !code || !code[0]) return 0;
  zb_ctl::Held<IUXControl> button;
  if (!GetControl(control, code, &button) || !button) return 0;
  OnCodeCtrlClick(button.p);
  return 1;
}

// The body views embed the browser by its progid: the client registers it
// through this module at start.
SCR_EXPORT HRESULT DllRegisterServer() { return platform::activex::RegisterHostedBrowser() ? S_OK : E_FAIL; }
