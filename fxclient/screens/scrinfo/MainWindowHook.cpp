// The main window's hook: the FX client's end of the link with the
// strategy-charting application, the restore of the active screen when the
// main window is restored or maximised, and the save of the open screens
// when it is destroyed.
//
// Only the application this client started is heard: the link messages
// and records count when they come from that process (the window layer
// knows the sender from its socket credentials, which also tell that it
// runs as this user) and, for the logon, name a link window that process
// owns. Anything else is dropped and logged. When that process ends, the
// link is forgotten.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/com/com.h"
#include "platform/win.h"
#include "platform/window.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"

#define SCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using zb_ctl::Held;

constexpr UINT kUserMessage = 9145;
constexpr UINT kLogon = 0x2021;
constexpr UINT kQueryOwner = 0x2022;
constexpr UINT kShutdown = 0x2023;
constexpr UINT kStrategyListRequest = 0x2024;
constexpr UINT kAutoOrder = 0x2071;
constexpr uintptr_t kListTimer = 0x2024;  // the strategy-list request, 100 ms after a logon
constexpr UINT kListDelayMs = 100;
constexpr size_t kSignalBytes = 1308;
constexpr size_t kListBytes = 8192;
constexpr WPARAM kScRestore = 0xF120, kScMaximize = 0xF030;

// The record of the last order signal; the trading screen reads the
// signal from the session store's queue, this copy is what wParam names.
unsigned char g_signal[kSignalBytes];

HRESULT FrameManager(IUXMngFrame** out) {
  return CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                          reinterpret_cast<void**>(out));
}

// Whether a link message comes from the application this client started.
bool FromOurApplication(const char* what) {
  const DWORD sender = GetMessageSenderProcessId();
  const int started = Get_STProcess();
  if (started > 0 && sender == static_cast<DWORD>(started)) return true;
  WriteLog(2, __FILE__, __func__, __LINE__, "%s from process %lu dropped: not the started application", what,
           static_cast<unsigned long>(sender));
  return false;
}

// The logon's link window must be one of the sender's own.
bool OwnsLinkWindow(HWND link) {
  DWORD owner = 0;
  GetWindowThreadProcessId(link, &owner);
  if (link && owner == GetMessageSenderProcessId()) return true;
  WriteLog(2, __FILE__, __func__, __LINE__, "UM_LOGON dropped: its link window is not the sender's");
  return false;
}

// The screens of the last run are saved for the next start when the
// configuration asks for it.
void SaveOpenScreens() {
  _USER_APPCFG* config = nullptr;
  if (!Get_AppConfig(&config) || !config || config->nOpnScrTp != 1) return;
  char folder[256] = {};
  if (!Get_UserDir(folder, 255)) return;
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%s", folder, "openscr.grp");
  Held<IUXMngFrame> frames;
  if (FrameManager(&frames) != S_OK || !frames) return;
  LONG screen = 0;
  if (strcasecmp(static_cast<const char*>(GetCfgValue("SystemValue", "VirScreenSave", "")), "ALL") != 0)
    frames->get_VirScreen(&screen);
  BSTR file = SysAllocStringSjis(path);
  frames->SaveScrGroup(file, screen);
  SysFreeString(file);
}

void RestoreActiveScreen() {
  Held<IUXMngFrame> frames;
  if (FrameManager(&frames) != S_OK || !frames) return;
  HWND active = nullptr;
  if (frames->GetActiveWnd(&active) == S_OK && active) ShowWindow(active, SW_RESTORE);
}

// A strategy-list record goes to the trading screen as a copy of its own,
// ended with a zero; the screen frees it. Lost (and freed by the post) when
// no trading screen is open or it closes before it takes the record.
void ForwardList(uintptr_t code, const COPYDATASTRUCT& data) {
  const size_t length = std::min<size_t>(data.lpData ? data.cbData : 0, kListBytes - 1);
  char* copy = new char[length + 1];
  if (length) std::memcpy(copy, data.lpData, length);
  copy[length] = '\0';
  const HWND screen = Get_OpenATWnd();
  const bool taken = platform::PostOwningMessage(screen, kUserMessage, reinterpret_cast<WPARAM>(copy),
                                                 static_cast<LPARAM>(code), [copy] { delete[] copy; });
  // Logged, so that a strategy said to be missing at the start of ordering
  // can be checked against what the application sent.
  WriteLog(1, __FILE__, __func__, __LINE__, "strategy list record %d (%zu bytes) %s", static_cast<int>(code), length,
           taken ? "to the trading screen" : "dropped: no trading screen open");
}

void ForwardSignal(const COPYDATASTRUCT& data) {
  const size_t length = std::min<size_t>(data.lpData ? data.cbData : 0, kSignalBytes);
  std::memset(g_signal, 0, sizeof g_signal);
  if (length) std::memcpy(g_signal, data.lpData, length);
  if (!Get_ATOperation()) return;
  OnPushSignalDetails(g_signal);
  PostMessage(Get_OpenATWnd(), kUserMessage, reinterpret_cast<WPARAM>(g_signal), 403);
}

class CMFrmWndPrc : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_DESTROY: {
        SaveOpenScreens();
        KillTimer(m_hWnd, kListTimer);
        CSubclassWnd::WindowProc(message, wParam, lParam);
        delete this;
        return 0;
      }
      case WM_SYSCOMMAND:
        if (wParam == kScRestore || wParam == kScMaximize) RestoreActiveScreen();
        break;
      case WM_TIMER:
        if (wParam != kListTimer) break;
        KillTimer(m_hWnd, kListTimer);
        if (HWND link = Get_hSTWnd()) PostMessage(link, kStrategyListRequest, 0, 0);
        return 0;
      case kLogon: {
        const HWND link = reinterpret_cast<HWND>(lParam);
        if (!FromOurApplication("UM_LOGON") || !OwnsLinkWindow(link)) return 0;
        Set_hSTWnd(link);
        PostMessage(link, kAutoOrder, static_cast<WPARAM>(Get_ATOperation()), 0);
        SetTimer(m_hWnd, kListTimer, kListDelayMs, nullptr);
        break;
      }
      case kShutdown:
        if (!FromOurApplication("UM_SHUTDOWN")) return 0;
        Set_hSTWnd(reinterpret_cast<HWND>(lParam));
        WriteLog(1, __FILE__, __func__, __LINE__, "UM_SHUTDOWN");
        break;
      case kQueryOwner:
        WriteLog(1, __FILE__, __func__, __LINE__, "UM_QUERYOWNER");
        break;
      case kStrategyAppEndedMessage:
        // The started application's process is gone: its link with it.
        if (static_cast<int>(wParam) != Get_STProcess()) return 0;
        Set_STProcess(0);
        Set_hSTWnd(nullptr);
        WriteLog(2, __FILE__, __func__, __LINE__, "strategy application (process %d) ended; link forgotten",
                 static_cast<int>(wParam));
        // The trading screen logs the lost link (and stops ordering).
        if (HWND screen = Get_OpenATWnd()) PostMessage(screen, kUserMessage, wParam, kStrategyAppEndedNotice);
        return 0;
      case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || data->dwData < 403 || data->dwData > 407) break;
        if (!FromOurApplication("link record")) return 0;
        // A record of our application is taken: the answer says so (its
        // sender logs a record answered 0 as not delivered).
        if (data->dwData == 403) {
          ForwardSignal(*data);
          return 1;
        }
        ForwardList(data->dwData, *data);
        break;
      }
      default:
        break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }
};

// The window of the firing control's screen (its own when it is the frame).
HWND ScreenWindow(IUXControl* control) {
  Held<IUXGateWay> gate;
  if (control->QueryInterface(IID_IUXGateWay, reinterpret_cast<void**>(&gate)) != S_OK || !gate) {
    if (control->GetGateCtrl(&gate) != S_OK || !gate) return nullptr;
  }
  Held<IOleWindow> ole;
  HWND window = nullptr;
  if (gate->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole ||
      ole->GetWindow(&window) != S_OK)
    return nullptr;
  return window;
}

}  // namespace

// The main frame screen is made: its window is hooked, and the maximise
// button shows the state the window is in.
SCR_EXPORT int Mnf_Create(IUXControl* control) {
  if (!control) return 0;
  const HWND window = ScreenWindow(control);
  if (!window) return 0;
  // The end of the started application is told by this process alone, and
  // the notices to the trading screen carry pointers into this process.
  platform::MarkMessageInProcessOnly(kStrategyAppEndedMessage);
  platform::MarkMessageInProcessOnly(kUserMessage);
  Held<IUXControl> maximise;
  if (GetControl(control, "btnMAX", &maximise) && maximise) {
    BSTR style = SysAllocStringSjis(IsZoomed(window) ? "capres_b" : "capmax_b");
    maximise->put_GDI(style);
    SysFreeString(style);
  }
  auto* hook = new CMFrmWndPrc;
  const BOOL hooked = hook->HookWindow(window);
  if (!hooked) delete hook;
  return hooked;
}
