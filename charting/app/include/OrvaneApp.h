#pragma once
// The application object of the strategy-charting program: the start-up
// from the FX client's start argument, the login to the market-data
// service, the main frame, the wait for the feed's first verdict, the
// logout and the shut-down of the libraries in their fixed order.
#include <memory>
#include <string>

#include "QNWinApp.h"
#include "platform/mfc/cstring.h"

namespace platform {
class NamedMutex;
}

// The start argument's fields, as the FX client writes them:
// "<FX window>|<session id>|<user id>|<proxy address>;<port>;<user>;<password>".
struct StartArguments {
  CString fxWindow;
  CString sessionId;
  CString userId;
  CString proxyAddress;
  CString proxyPort;
  CString proxyUser;
  CString proxyPassword;  // never on the command line: see ReadProxyPassword
};
StartArguments ParseStartArguments(const CString& argument);

// The login reply as start-up judges it: the text of at most 8 bytes, or
// "Error" for a longer one, or "" when nothing usable came (an HTTP error
// status, no answer). `logLine` receives the start-log line of a failure.
struct LoginAnswer {
  CString reply;
  CString logLine;
};
struct LoginRequest {
  CString host;  // "name" or "name:port"
  CString path;
  CString proxyAddress, proxyPort, proxyUser, proxyPassword;
};
LoginAnswer SendLoginRequest(const LoginRequest& request);
// "/login.php?gkey=QN1,<user>&ssid=<session>&flag=<flag>", values encoded.
CString LoginPath(const CString& userId, const CString& sessionId, int flag);
bool LoginAccepted(const CString& reply);

// The proxy password of the FX client's launcher: read to its end from the
// inherited descriptor that QN_PROXY_PASSWORD_FD names (then closed); ""
// when the variable is unset or names no readable descriptor.
CString ReadProxyPassword();

// The start log in "<home>\Log" (nothing until the home is known).
void WriteStartLog(const CString& text);
void SetStartLogHome(const CString& home);
// Registers one control library (a Windows file name, "QNButton.ocx")
// through its registration entry; empty when it registered, else why not.
CString RegisterControl(const char* name);
// String 57344, the caption of the shell's message boxes.
const CString& GetApplicationTitle();
// A string resource of any length.
CString LoadResourceString(UINT id);

void InitEngineLibraries(const CString& dataPath);
void ShutdownEngineLibraries();

class COrvaneApp : public CQNWinApp {
  DECLARE_DYNAMIC(COrvaneApp)

 public:
  COrvaneApp();
  ~COrvaneApp() override;

  // The start argument of the command line: its first parameter that
  // does not begin with "-" or "/".
  void SetCommandLine(int argc, char** argv);

  BOOL InitInstance() override;
  int Run() override;
  int ExitInstance() override;
  // A WM_QUIT of the thread's queue: ends the message loop (or the
  // start-up wait).
  void OnQuit(int code);
  BOOL PreTranslateMessage(MSG* msg) override;
  // Only a file the workspace code opens joins the recent workspaces.
  void AddToRecentFileList(const char* path) override;

  void Logout();
  void SetConnected() { connected_ = 1, offline_ = 0; }
  void SetOffline() { connected_ = 0, offline_ = 1; }
  void SetLoginCancelled() { cancelled_ = 1, offline_ = 1, connected_ = 0; }
  int IsConnected() const { return connected_; }
  int IsOffline() const { return offline_; }
  int IsCancelled() const { return cancelled_; }

  CString GetProductVersion() const { return productVersion_; }
  CString GetLoginReply() const { return loginReply_; }
  CString GetProxyAddress() const { return args_.proxyAddress; }
  CString GetProxyPort() const { return args_.proxyPort; }
  CString GetProxyUser() const { return args_.proxyUser; }
  CString GetProxyPassword() const { return args_.proxyPassword; }
  CString GetUserId() const { return args_.userId; }
  CString GetSessionId() const { return args_.sessionId; }
  CString GetProgramFolder() const { return programFolder_; }
  CString GetHomeFolder() const { return homeFolder_; }

  // The start-up wait: runs the thread's messages until the feed's first
  // verdict; FALSE when the login was cancelled, a quit was asked for or
  // the main frame went away meanwhile.
  BOOL WaitForConnection();

 protected:
  BOOL InitLibraries_();
  void InitPaths();
  BOOL RegisterControls();
  void InitHelpFile();
  void RegisterFileType();
  BOOL InitLocalizedResources();
  void ImportToolbarLayout();
  CString ServerHost() const;

 private:
  CString programFolder_;
  CString homeFolder_;
  CString startArgument_;
  CString productVersion_;
  std::unique_ptr<platform::NamedMutex> mutex_;
  int connected_ = 0;
  int cancelled_ = 0;
  int offline_ = 0;
  StartArguments args_;
  CString loginReply_;
  CString helpFile_;
  bool librariesStarted_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  class QEventLoop* loop_ = nullptr;
};

// The one application object (null before it is made).
COrvaneApp* OrvaneApp();

// Names of the single-instance rule and of the main window's class.
inline constexpr const char* kInstanceMutexName = "Pelmorin-D8EB9469-ECF3-41ef-B764-B2147182075A";
inline constexpr const char* kMainWindowClass = "Pelmorin_Mainframe_Window";
