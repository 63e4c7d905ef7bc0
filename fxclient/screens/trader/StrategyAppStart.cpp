// Starting the strategy-charting application from the FX client: it gets
// the FX main window, the login session and user and the proxy settings as
// its one argument, and the proxy password on a pipe it inherits (the
// variable QN_PROXY_PASSWORD_FD names it), never on its command line. The
// process started is the only one whose link the main window's hook hears;
// its end is told to that window. While it runs no second one is started:
// the application runs once per user, so a second process would only bring
// the first forward and end, and its end would cut the first one's link.
// The running one comes forward instead.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AutoTradeLog.h"
#include "AutoTradeState.h"
#include "Trader.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "zb_enc/ZBEnc.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using zb_ctl::Held;

constexpr char kPasswordVariable[] = "QN_PROXY_PASSWORD_FD";
// The application's main window class.
constexpr char kAppFrameClass[] = "Pelmorin_Mainframe_Window";

// The main window of the application process `pid`; null while it has
// none (it is still logging in) or another process has it.
HWND AppFrame(int pid) {
  const HWND frame = FindWindowA(kAppFrameClass, nullptr);
  DWORD owner = 0;
  if (frame) GetWindowThreadProcessId(frame, &owner);
  return frame && static_cast<int>(owner) == pid ? frame : nullptr;
}

// The application this client started runs: its main window comes
// forward (restored when it is minimised), and the trading log says so.
void ShowRunningApp(int pid) {
  using scrtrader::autotrade::Sjis;
  if (const HWND frame = AppFrame(pid)) {
    PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
    scrtrader::WriteATLog(Sjis("チャートソフトは起動しています。画面を前面に表示しました。"), 0);
  } else {
    scrtrader::WriteATLog(Sjis("チャートソフトは起動中です。ログインが終わるまでお待ちください。"), 0);
  }
  WriteLog(2, __FILE__, __func__, __LINE__, "strategy application runs (process %d): not started again", pid);
}

// The argument the application reads: "<window>|<session>|<user>|" and the
// proxy's "address;port;user;" (its password field always empty), or ";;;"
// without a proxy. The window is written with all its digits.
std::string StartArgument(HWND main, const std::string& session, const std::string& user, bool proxy,
                          const std::string& address, int port, const std::string& proxyUser) {
  std::string text = std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(main))) + "|" +
                     session + "|" + user + "|";
  return text + (proxy ? address + ";" + std::to_string(port) + ";" + proxyUser + ";" : std::string(";;;"));
}

// The extra data names the program: whole when it starts with a drive
// letter and ":", else below the module folder.
std::string ProgramPath(const std::string& extra) {
  const size_t colon = extra.find(':');
  const std::string windows = colon == 1 ? extra : std::string(static_cast<const char*>(GetCurrentPath())) + extra;
  return platform::NativePath(windows);
}

}  // namespace

SCR_EXPORT int OnDoSystemTrading(IUXControl* control) {
  if (!control) return 0;
  if (!Get_hSTWnd() && Get_PlayMode()) {
    scrtrader::Show(nullptr, scrtrader::Text("ERR_1053"), "ロンベル", 16);
    return 0;
  }
  if (const int running = Get_STProcess(); running > 0) {
    ShowRunningApp(running);
    return 1;
  }
  Held<IOleWindow> ole;
  HWND own = nullptr;
  if (control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole)) != S_OK || !ole ||
      ole->GetWindow(&own) != S_OK)
    return 0;
  Held<IUXMngFrame> frames;
  if (CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                       reinterpret_cast<void**>(&frames)) != S_OK ||
      !frames)
    return 0;
  HWND main = nullptr;
  Held<IUXControl> mainControl;
  if (frames->GetMainFrame(&main, &mainControl) != S_OK) return 0;

  char user[10] = {}, session[86] = {};
  Get_szUserId(user);
  Get_szSessionID(session);
  user[8] = '\0';
  const bool proxy = strcasecmp(static_cast<const char*>(GetCfgValue("Proxy", "UseProxy", "")), "TRUE") == 0;
  platform::ProgramStart start;
  start.program = ProgramPath(scrtrader::Property(control, &IUXControl::get_ExtraData));
  start.argument = StartArgument(main, session, user, proxy, static_cast<const char*>(GetCfgValue("Proxy", "IP", "")),
                                 GetCfgInt("Proxy", "Port", 0),
                                 static_cast<const char*>(GetCfgValue("Proxy", "UserID", "")));
  if (proxy) {
    start.secretVariable = kPasswordVariable;
    start.secret = zb_enc::RevealSecret(static_cast<const char*>(GetCfgValue("Proxy", "PassWD", "")));
  }
  const pid_t pid = platform::StartProgram(start);
  // The secret is gone from this copy once the pipe holds it.
  std::fill(start.secret.begin(), start.secret.end(), '\0');
  if (pid <= 0) {
    scrtrader::WriteATLog(scrtrader::autotrade::Sjis("チャートソフトを起動できませんでした。"), 0);
    MessageBoxA(nullptr, "Unable to Launch the S/T Trading Application", "OSProExe", MB_OK);
    return 1;
  }
  Set_STProcess(pid);
  WriteLog(2, __FILE__, __func__, __LINE__, "strategy application started (process %d)", static_cast<int>(pid));
  scrtrader::WriteATLog(scrtrader::autotrade::Sjis("チャートソフトを起動しました。"), 0);
  platform::NotifyProcessEnd(pid, [main](pid_t ended, int) {
    PostMessage(main, kStrategyAppEndedMessage, static_cast<WPARAM>(ended), 0);
  });
  return 1;
}
