// The application object: start-up, login, the start-up wait and the end.
#include "OrvaneApp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>

#include <unistd.h>

#include <cstdlib>

#include "MainFrm.h"
#include "QN2Error.h"
#include "QNCrashManager.h"
#include "QNDocManager.h"
#include "QNDocTemplate.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNMaster.h"
#include "QNWinIF.h"
#include "QnCommLirk.h"
#include "QnCommonData.h"
#include "WorkspaceFile.h"
#include "hvcomm/Transport.h"
#include "platform/http.h"
#include "platform/ipc.h"
#include "platform/loader.h"
#include "platform/mfc/frame.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/win_qt.h"
#include "platform/window.h"
#include "qnagent.h"
#include "strevo2.h"

#ifndef QN_PRODUCT_VERSION
#define QN_PRODUCT_VERSION "1.0.0.0"
#endif

// Takes the program from its start argument to a running main window and back down. InitInstance
// checks for a running instance, starts the libraries, logs in over HTTP, builds the frame and
// waits for the connection; Run then holds the event loop until OnQuit, and ExitInstance releases
// what was started. The parsed arguments stay in args_, which Logout uses again at the end.
// InitPaths has to come before anything that writes to the start log, as it sets the log's folder.
IMPLEMENT_DYNAMIC(COrvaneApp, CQNWinApp)

namespace {

CString g_startLogHome;
constexpr size_t kProxyFieldMax = 63;
// The longest body, in bytes, that still counts as a login reply; SendLoginRequest turns anything
// longer into "Error".
constexpr size_t kLoginReplyMax = 8;
constexpr size_t kLoginReadMax = 1024;

CString Cut(const CString& text, size_t limit) {
  return text.GetLength() > static_cast<int>(limit) ? text.Left(static_cast<int>(limit)) : text;
}

}  // namespace

// ---- free functions

void SetStartLogHome(const CString& home) { g_startLogHome = home; }

void WriteStartLog(const CString& text) { commlirk::WriteStartLog(g_startLogHome.GetString(), text.GetString()); }

CString LoadResourceString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Loaded once, on the first call, which is the one in the application's constructor. As the string
// is static, pointers taken from it stay valid.
const CString& GetApplicationTitle() {
  static const CString title = LoadResourceString(57344);
  return title;
}

// An engine error leaves here as a QN2Error, which InitLibraries_ catches.
void InitEngineLibraries(const CString& dataPath) {
  init_qn2_strevo2(dataPath.GetString());
  init_qn2_qnagent(dataPath.GetString());
}

// Runs in the reverse order of the start: qnagent was started last and goes before strevo2, after
// the master library.
void ShutdownEngineLibraries() {
  FShutDownMasterLib();
  shutdown_qn2_qnagent();
  shutdown_qn2_strevo2();
}

// Reads "window|session|user|address;port;proxy user". "77|S1|bob|host;8080;px" gives window 77,
// session S1, user bob and the proxy host, 8080, px. Parsing stops at the first missing separator
// and the remaining fields stay empty: "77|S1" gives only the window, since the session counts
// only when a bar closes it.
StartArguments ParseStartArguments(const CString& argument) {
  StartArguments a;
  const std::string text = argument.GetString();
  if (text.size() <= 2) return a;
  const size_t first = text.find('|');
  if (first == std::string::npos) return a;
  a.fxWindow = text.substr(0, first).c_str();
  const size_t second = text.find('|', first + 1);
  if (second == std::string::npos) return a;
  a.sessionId = text.substr(first + 1, second - first - 1).c_str();
  const size_t third = text.find('|', second + 1);
  a.userId = text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1).c_str();
  if (third == std::string::npos) return a;
  CString* proxy[4] = {&a.proxyAddress, &a.proxyPort, &a.proxyUser, &a.proxyPassword};
  size_t start = third + 1;
  for (CString* field : proxy) {
    // A semicolon at the very end puts start at the text's size, which substr still accepts and
    // answers with an empty field.
    if (start > text.size()) break;
    const size_t semicolon = text.find(';', start);
    *field = text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start).c_str();
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  // The password never comes on the command line.
  a.proxyPassword.Empty();
  return a;
}

// The environment variable names an open file descriptor, not the password. It is read up to its
// end and then closed, so the password can be fetched only once per process; InitInstance keeps it
// in args_ for the logout.
CString ReadProxyPassword() {
  const char* name = std::getenv("QN_PROXY_PASSWORD_FD");
  if (!name || !*name) return CString();
  char* end = nullptr;
  const long fd = std::strtol(name, &end, 10);
  // Anything after the digits, as in "12x", makes the whole value invalid, and no descriptor is
  // touched.
  if (*end || fd < 0 || fd > 65535) return CString();
  std::string password;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(fd), buffer, sizeof buffer);
    if (n <= 0) break;
    password.append(buffer, static_cast<size_t>(n));
    if (password.size() > 4096) break;
  }
  ::close(static_cast<int>(fd));
  while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
  return CString(password.c_str());
}

// The flag is 1 for the login and 0 for the logout. Both ids are URL-encoded, as a '&' in one of
// them would otherwise start a new query parameter.
CString LoginPath(const CString& userId, const CString& sessionId, int flag) {
  CString path;
  path.Format("/login.php?gkey=QN1,%s&ssid=%s&flag=%d", platform::net::UrlEncodeValue(userId.GetString()).c_str(),
              platform::net::UrlEncodeValue(sessionId.GetString()).c_str(), flag);
  return path;
}

bool LoginAccepted(const CString& reply) { return !reply.IsEmpty() && reply != "error" && reply != "Error"; }

// The answer has three shapes: a log line without a reply when nothing was sent or the status is
// 400 or above, a log line with "Error" for a body that is too long, or the reply alone.
// LoginAccepted refuses the first two.
LoginAnswer SendLoginRequest(const LoginRequest& r) {
  LoginAnswer answer;
  platform::net::HttpRequest request;
  request.url = std::string("http://") + r.host.GetString() + r.path.GetString();
  request.headers = {"Content-Type: application/x-www-form-urlencoded"};
  request.maxBody = kLoginReadMax;
  request.connectTimeoutMs = 10000;
  request.timeoutMs = 30000;
  // The proxy is used only when a proxy user is given; an address alone leaves the request without
  // one. Each field is cut to 63 characters.
  if (!r.proxyUser.IsEmpty()) {
    request.proxy.host = Cut(r.proxyAddress, kProxyFieldMax).GetString();
    request.proxy.port = Cut(r.proxyPort, kProxyFieldMax).GetString();
    request.proxy.user = Cut(r.proxyUser, kProxyFieldMax).GetString();
    request.proxy.password = Cut(r.proxyPassword, kProxyFieldMax).GetString();
  }
  const platform::net::HttpResponse response = platform::net::HttpTransfer(request);
  if (!response.sent) {
    answer.logLine = "SendRequest Error";
    return answer;
  }
  // What was read stands in a zeroed buffer: the text ends at its first NUL.
  const std::string body(response.body.c_str(), strnlen(response.body.c_str(), std::min(response.body.size(), kLoginReadMax)));
  if (response.status >= 400) {
    // An error page is no login reply.
    answer.logLine.Format("HTTP Status %ld", response.status);
    return answer;
  }
  // A body of 8 bytes is still a reply; one of 9 goes to the log instead.
  if (body.size() > kLoginReplyMax) {
    answer.logLine = body.c_str();
    answer.reply = "Error";
    return answer;
  }
  answer.reply = body.c_str();
  return answer;
}

// ---- the application object

COrvaneApp* OrvaneApp() { return dynamic_cast<COrvaneApp*>(AfxGetApp()); }

// The base class is built first, so the title is already loaded when the crash manager is
// installed.
COrvaneApp::COrvaneApp() : CQNWinApp(GetApplicationTitle().GetString()) { CQNCrashManager::s_CrashManager->Install(); }

COrvaneApp::~COrvaneApp() { CQNCrashManager::s_CrashManager->Uninstall(); }

// Takes the first argument that does not begin with '-' or '/' and ignores all later ones.
void COrvaneApp::SetCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-' && argv[i][0] != '/') {
      startArgument_ = argv[i];
      return;
    }
}

void COrvaneApp::InitPaths() {
  programFolder_ = platform::ModuleFolder().c_str();
  // The separators are unified so that ReverseFind can find the last one. From "/opt/app/bin" the
  // program folder becomes "\opt\app\bin" and the home folder "\opt\app".
  programFolder_.Replace('/', '\\');
  const int slash = programFolder_.ReverseFind('\\');
  homeFolder_ = slash >= 0 ? programFolder_.Left(slash) : programFolder_;
  SetStartLogHome(homeFolder_);
  CQNWinIFManager::Instance()->HomePathName(homeFolder_);
  FnSetCommonData("OVPATH_HOME", homeFolder_.GetString());
  CQNWinIFManager::Instance()->ProgrameName(GetApplicationTitle());
  FnSetCommonData("OV_PGM_NAME", GetApplicationTitle().GetString());
}

// An empty string means success, any other text is the reason for the failure. The file is looked
// up before loading so that a missing library and one that will not load give different reasons.
CString RegisterControl(const char* name) {
  if (platform::ResolveModule(name).empty()) return "no such library in the program folder";
  platform::ModuleHandle library = platform::LoadModule(name);
  if (!library) return CString("not loadable: ") + platform::LastLoadError().c_str();
  auto entry = reinterpret_cast<long (*)()>(platform::FindExport(library, "DllRegisterServer"));
  if (!entry) return "no registration entry (DllRegisterServer)";
  const long result = entry();
  CString failure;
  // long can have 64 bits, so a negative result is masked to its low 32. The result -2147467259 is
  // then written as 0x80004005, without leading F digits.
  if (result != 0) failure.Format("the registration entry answered 0x%08lX", static_cast<unsigned long>(result) & 0xFFFFFFFFul);
  return failure;
}

// The screens' control libraries register themselves through their
// registration entry; a library that is missing or fails is written to the
// start log with the reason, and the start goes on.
BOOL COrvaneApp::RegisterControls() {
  for (const char* name : {"SPR32X60.ocx", "TeeChart5.ocx", "QNButton.ocx"})
    if (const CString failure = RegisterControl(name); !failure.IsEmpty())
      WriteStartLog(CString("Register control failed: ") + name + " (" + failure + ")");
  return TRUE;
}

void COrvaneApp::InitHelpFile() {
  helpFile_.Format("%s\\%s", CQNWinIFManager::Instance()->PathName_Help().GetString(), "Pelmorin.chm");
  // Points into helpFile_'s own buffer, so helpFile_ must not be changed or released while the
  // help path is in use.
  m_pszHelpFilePath = helpFile_.GetString();
  EnableHtmlHelp();
}

// InitPaths goes first because RegisterControls may already write to the start log. A control that
// fails to register does not stop the start, but an engine error does.
BOOL COrvaneApp::InitLibraries_() {
  InitPaths();
  productVersion_ = QN_PRODUCT_VERSION;
  RegisterControls();
  const CString data = CQNWinIFManager::Instance()->PathName_Data();
  FInitMsgDb(data.GetString());
  try {
    InitEngineLibraries(data);
  } catch (const QN2::QN2Error& e) {
    WriteStartLog(CString("Engine Error: ") + e.what());
    MessageBoxA(nullptr, e.what(), GetApplicationTitle(), MB_OK | MB_ICONERROR);
    return FALSE;
  }
  // Set only after both engine libraries have started; ExitInstance shuts them down only when it
  // is set.
  librariesStarted_ = true;
  InitHelpFile();
  return TRUE;
}

// Reads the file anew on each call, for the login and again for the logout. The result is empty
// when the file or the key is missing.
CString COrvaneApp::ServerHost() const {
  char host[1024] = {};
  CString file;
  file.Format("%s\\data\\serverinfo.ini", homeFolder_.GetString());
  GetPrivateProfileStringA("FQDN", "UPGRSV", "", host, sizeof host, file.GetString());
  return CString(host);
}

void COrvaneApp::ImportToolbarLayout() {
  HKEY key = nullptr;
  // If the key exists, the layout in it is kept and nothing is imported. The file is therefore
  // used only while the user has no such key.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Dravelle", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    return;
  }
  CString file;
  file.Format("%s\\data\\%s", homeFolder_.GetString(), "Toolbar_jpn32_wide.reg");
  if (!platform::ImportRegistryFile(file.GetString())) WriteStartLog("Toolbar layout not imported: " + file);
}

// Needs m_pDocManager, which takes over the template. The registry part is best effort: a key that
// cannot be created is passed over without a message.
void COrvaneApp::RegisterFileType() {
  auto* docTemplate = new CMyMultiDocTemplate(AfxGetResourceHandle(), 101, RUNTIME_CLASS(CQNDocument),
                                              RUNTIME_CLASS(CQNChildFrm), RUNTIME_CLASS(CQnView));
  m_pDocManager->AddDocTemplate(docTemplate);
  CString typeId, extension;
  docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId);
  docTemplate->GetDocString(extension, CDocTemplate::filterExt);
  CString icon;
  icon.Format("%s\\%s,0", programFolder_.GetString(), "OskavinPRO");
  HKEY key = nullptr;
  if (!typeId.IsEmpty() &&
      RegCreateKeyExA(HKEY_CLASSES_ROOT, typeId, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1);
    HKEY iconKey = nullptr;
    if (RegCreateKeyExA(key, "DefaultIcon", 0, nullptr, 0, KEY_WRITE, nullptr, &iconKey, nullptr) == ERROR_SUCCESS) {
      RegSetValueExA(iconKey, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(icon.GetString()),
                     static_cast<DWORD>(icon.GetLength() + 1));
      RegCloseKey(iconKey);
    }
    RegCloseKey(key);
  }
  if (extension.IsEmpty()) return;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, extension, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  char value[512] = {};
  // One byte is held back so that the value still ends in a NUL when it was stored without one.
  DWORD type = 0, size = sizeof value - 1;
  const bool read = RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
  // The extension gets this program's type only when it has none or already has this one, so
  // another program's association stays.
  if (!read || value[0] == '\0' || typeId == value)
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(typeId.GetString()),
                   static_cast<DWORD>(typeId.GetLength() + 1));
  RegCloseKey(key);
}

// The toolkit's localized resources are files the toolkit layer cannot
// read: nothing is loaded and its own texts stay.
BOOL COrvaneApp::InitLocalizedResources() { return FALSE; }

// Only a path that ValidateWorkspaceFile answers with 1 enters the list; others are dropped
// silently.
void COrvaneApp::AddToRecentFileList(const char* path) {
  if (path && *path && ValidateWorkspaceFile(path, 0) == 1) CQNWinApp::AddToRecentFileList(path);
}

BOOL COrvaneApp::InitInstance() {
  // The program keeps Japan time, the market-data service's clock, from its
  // first line on: the start log and the logs read one clock, not the
  // machine's zone until the feed switches the process.
  hvcomm::use_japan_time();
  bool existed = false;
  // mutex_ holds the name until ExitInstance. If the name was already taken, this start ends even
  // when no window of the other instance is found.
  mutex_ = platform::NamedMutex::Create(kInstanceMutexName, &existed);
  if (existed) {
    // The running instance restores itself when minimised, else comes forward.
    if (HWND other = FindWindowA(kMainWindowClass, nullptr)) {
      // The cursor position is packed into one value, x in the low and y in the high 16 bits: x
      // 100 and y 200 give 13107300. The mask keeps a negative x from spilling into the y half.
      const QPoint at = QCursor::pos();
      ::SendMessage(other, WM_SYSCOMMAND, SC_RESTORE, static_cast<LPARAM>((at.x() & 0xFFFF) | ((at.y() & 0xFFFF) << 16)));
    }
    return FALSE;
  }
  if (!InitLibraries_()) return FALSE;
  FInitCommLirkZIZ();
  WriteStartLog("Start OSPro");
  if (startArgument_.IsEmpty()) {
    WriteStartLog("No start argument");
    MessageBoxA(nullptr, LoadResourceString(255), "Warning", MB_OK);
    return FALSE;
  }
  args_ = ParseStartArguments(startArgument_);
  // Has to follow the parsing, which replaces the whole of args_ and leaves the password empty.
  args_.proxyPassword = ReadProxyPassword();
  CString line;
  // The line names every proxy field except the password; keep it out of the log.
  line.Format("PROXY IP[%s] Port[%s] ID[%s]", args_.proxyAddress.GetString(), args_.proxyPort.GetString(),
              args_.proxyUser.GetString());
  WriteStartLog(line);
  const CString path = LoginPath(args_.userId, args_.sessionId, 1);
  WriteProfileStringA("USER", "HWND", args_.fxWindow);
  const LoginAnswer login =
      SendLoginRequest({ServerHost(), path, args_.proxyAddress, args_.proxyPort, args_.proxyUser, args_.proxyPassword});
  if (!login.logLine.IsEmpty()) WriteStartLog(login.logLine);
  if (!LoginAccepted(login.reply)) {
    line.Format("Error Start Ospro Login [%s]", login.reply.GetString());
    WriteStartLog(line);
    MessageBoxA(nullptr, LoadResourceString(256), "Warning", MB_OK);
    return FALSE;
  }
  loginReply_ = login.reply;
  WriteStartLog("Start OSPRO Login");
  // Runs before SetRegistryKey directs the settings to the same key, because the import is skipped
  // once that key exists.
  ImportToolbarLayout();
  SetRegistryKey("Dravelle");
  LoadStdProfileSettings(4);
  // RegisterFileType adds its template to this manager, so it must exist first.
  m_pDocManager = new CQNDocManager;
  RegisterFileType();
  auto* frame = new CMainFrame;
  // Set before LoadFrame so that code running during the creation can already reach the main
  // window, and cleared again if the creation fails.
  m_pMainWnd = frame;
  if (!frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    WriteStartLog("Main frame not created");
    m_pMainWnd = nullptr;
    return FALSE;
  }
  InitLocalizedResources();
  frame->SetLinkInfo(args_.userId, args_.sessionId, args_.fxWindow);
  // Passes on the window handle, so it must come after LoadFrame.
  FSetLirkInfo(args_.userId.GetString(), args_.fxWindow.GetString(), frame->m_hWnd);
  // The frame exists but is not shown until the wait ends. A cancel or a closed frame ends the
  // start here.
  if (!WaitForConnection()) return FALSE;
  frame->ShowWindowEX(SW_SHOWNORMAL);
  frame->UpdateWindow();
  const CString pastData = CString(FnGetCommonData("OVPATH_HOME").c_str()) + "\\user\\chart\\PastSymbol.ini";
  // Written at each start that gets this far; the file's earlier content is replaced.
  platform::ReplaceFileContents(platform::NativePath(pastData.GetString()), "1", 0644);
  return TRUE;
}

// Keeps events flowing until one of the three flags is set. Going offline counts as success; a
// cancel gives FALSE even when the connection came at the same time.
BOOL COrvaneApp::WaitForConnection() {
  HWND frame = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  LONG idle = 0;
  while (!connected_ && !cancelled_ && !offline_) {
    if (quitRequested_ || !frame || !::IsWindow(frame)) return FALSE;
    // Idle work runs until OnIdle reports no more, and the count starts again at 0 after each
    // round of events.
    while (OnIdle(idle++)) {
    }
    // Sleeps until an event arrives, so whatever sets a flag must do it while an event is handled
    // here or wake this thread; otherwise the loop does not look at the flag again.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    idle = 0;
  }
  return cancelled_ ? FALSE : TRUE;
}

int COrvaneApp::Run() {
  // A quit during InitInstance had no loop to end, so it takes effect here; entering the loop
  // would miss it.
  if (quitRequested_) return exitCode_;
  QEventLoop loop;
  loop_ = &loop;
  const int code = loop.exec();
  // The loop lives on the stack, so the pointer must be cleared before Run returns or a late
  // OnQuit would use a dead object.
  loop_ = nullptr;
  return code;
}

void COrvaneApp::OnQuit(int code) {
  quitRequested_ = true;
  exitCode_ = code;
  if (loop_) loop_->exit(code);
}

BOOL COrvaneApp::PreTranslateMessage(MSG* msg) {
  constexpr UINT kKeyDown = 0x0100;
  constexpr WPARAM kF1 = 0x70;
  // F1 goes to the active child's screen first. With a disabled frame, no child, or a screen that
  // shows no help, the key takes the base class's normal way.
  if (msg && msg->message == kKeyDown && msg->wParam == kF1)
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd); frame && frame->IsWindowEnabled())
      if (CQNChildFrm* child = frame->GetActiveChildWnd())
        if (CQNBaseDlg* screen = child->GetScreen(); screen && screen->ShowHelp()) return TRUE;
  return CQNWinApp::PreTranslateMessage(msg);
}

// The answer is ignored. The call can hold the caller until the request's time limits of 10
// seconds for connecting and 30 seconds overall.
void COrvaneApp::Logout() {
  const CString path = LoginPath(args_.userId, args_.sessionId, 0);
  SendLoginRequest({ServerHost(), path, args_.proxyAddress, args_.proxyPort, args_.proxyUser, args_.proxyPassword});
}

// The document manager goes while the engine libraries are still up. The cleared pointer and flag
// keep either from being released twice, and the instance mutex is freed after the shutdown, so a
// new start is refused until then.
int COrvaneApp::ExitInstance() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  if (librariesStarted_) ShutdownEngineLibraries();
  librariesStarted_ = false;
  mutex_.reset();
  return CQNWinApp::ExitInstance();
}
