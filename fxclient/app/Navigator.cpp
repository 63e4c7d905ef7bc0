#include "Navigator.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/com/activeobject.h"
#include "platform/com/com.h"
#include "platform/com/enumunknown.h"
#include "platform/ipc.h"
#include "platform/loader.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/wnd.h"
#include "platform/path.h"
#include "platform/win_qt.h"
#include "platform/window.h"
#include "zb_eng/IUXData.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_log/ZBLog.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/SubclassWnd.h"
#include "zb_utl/ZBConfig.h"
#include "zb_utl/ZBNumber.h"

#define NAV_LOG(level, ...) WriteLog(level, __FILE__, __func__, __LINE__, __VA_ARGS__)

namespace navigator {
namespace {

namespace fs = std::filesystem;

// The order object's class, checked for after its library registered.
constexpr CLSID kOrderObjectClass = ux::MakeGuid("{B588499B-E8FB-4B13-8D38-DCD8B7EA10FE}");
// What a C++ exception leaving the start-up reports as its code.
constexpr unsigned kCppExceptionCode = 0xE06D7363u;

// "ヴェルモアは起動しております。" / "ヴェルモア", "プログラムにエラーが発生しました。"
// "再ログインしてください。" / "エラー", in Shift-JIS.
constexpr const char kRunningText[] =
    "\x83\x94\x83\x46\x83\x8B\x83\x82\x83\x41\x82\xCD\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xA8\x82\xE8\x82\xDC"
    "\x82\xB7\x81\x42";
constexpr const char kProductCaption[] = "\x83\x94\x83\x46\x83\x8B\x83\x82\x83\x41";
constexpr const char kErrorText[] =
    "\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD\x81\x42\n\n\x8D\xC4\x83\x8D\x83\x4F\x83\x43\x83\x93\x82\xB5\x82\xC4\x82\xAD\x82"
    "\xBE\x82\xB3\x82\xA2\x81\x42";
constexpr const char kErrorCaption[] = "\x83\x47\x83\x89\x81\x5B";

LocalClock g_clock = nullptr;

// The installation folder with its trailing backslash.
std::string InstallFolder() { return platform::ModuleFolder() + "\\"; }

std::string Native(const std::string& windowsPath) { return platform::NativePath(windowsPath); }

std::string ErrorText(int code) {
  if (code == 0) return {};
  return std::error_code(code, std::generic_category()).message();
}

// One process-wide object of the engine, asked for through its class.
template <class I>
I* Create(const CLSID& clsid, const IID& iid, HRESULT* result = nullptr) {
  I* object = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object));
  if (result) *result = hr;
  return hr == S_OK ? object : nullptr;
}

std::string HResultText(HRESULT hr) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Loads `name` from the installation folder and calls its registration;
// the library stays loaded. The load, null when the library is missing.
platform::ModuleHandle RegisterLibrary(const char* name) {
  errno = 0;
  platform::ModuleHandle module = platform::LoadModule(name);
  if (!module) {
    NAV_LOG(3, "LoadLibrary fail %s. err(%d). %s", name, errno, platform::LastLoadError().c_str());
    return nullptr;
  }
  using Register = HRESULT (*)();
  auto registerServer = reinterpret_cast<Register>(platform::FindExport(module, "DllRegisterServer"));
  if (!registerServer) {
    NAV_LOG(3, "loading fail %s. err(%d). %s", name, errno, ErrorText(errno).c_str());
    return module;
  }
  registerServer();
  return module;
}

SYSTEMTIME ToSystemTime(const std::tm& t) {
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(t.tm_year + 1900);
  s.wMonth = static_cast<WORD>(t.tm_mon + 1);
  s.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  s.wDay = static_cast<WORD>(t.tm_mday);
  s.wHour = static_cast<WORD>(t.tm_hour);
  s.wMinute = static_cast<WORD>(t.tm_min);
  s.wSecond = static_cast<WORD>(t.tm_sec);
  return s;
}

void InitLogFiles() {
  // The logs' lines and day files go by the client's clock, the trading
  // day's: the automatic trading log the user reads then agrees with the
  // server's times on any machine.
  zb_log::SetLogClock(&LocalNow);
  const int level = GetCfgInt("LOG", "LEVEL", 3);
  const std::tm now = LocalNow();
  const std::string folder = InstallFolder();
  DeleteFolderTree(folder + "log");
  std::error_code ignored;
  fs::create_directories(Native(folder + "logs"), ignored);
  ClearLogFile((folder + "logs\\").c_str(), ToSystemTime(now));
  char name[64];
  std::snprintf(name, sizeof name, "logs\\%04d-%02d-%02d.log", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  InitLog((folder + name).c_str(), level);
  std::snprintf(name, sizeof name, "logs\\%04d-%02d-%02d_ST.log", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  InitSTLog((folder + name).c_str(), 0);
}

// The owner of the executable file as "<host>\<name>"; 87 without a path,
// 1 when written, the system error otherwise.
int ReadActiveDirectory(const std::string& executable) {
  if (executable.empty()) return 87;
  struct stat info {};
  if (::stat(executable.c_str(), &info) != 0) return errno;
  const passwd* owner = ::getpwuid(info.st_uid);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  if (!owner) return errno ? errno : 1332;
  const std::string account = std::string(host) + "\\" + owner->pw_name;
  if (account.size() < 1024) NAV_LOG(4, "Windows User Type is: %s", account.c_str());
  return 1;
}

void GetOsVersionInfo(const std::string& executable) {
  utsname system{};
  ::uname(&system);
  int major = 0, minor = 0, build = 0;
  std::sscanf(system.release, "%d.%d.%d", &major, &minor, &build);
  NAV_LOG(4, "Windows PlatformId: %d Major Version: %d MinorVersion: %d Build Number: %d Service Pack info: %s", 2,
          major, minor, build, system.version);
  char user[32] = {};
  if (const passwd* self = ::getpwuid(::geteuid())) std::snprintf(user, sizeof user, "%s", self->pw_name);
  NAV_LOG(4, "Windows Username: %s", user);
  const std::string folder = InstallFolder();
  NAV_LOG(4, "Lirk Installed directory: %s", folder.c_str());
  const std::string bare = folder.substr(0, folder.size() - 1);
  struct stat info {};
  if (::stat(Native(bare).c_str(), &info) != 0) {
    NAV_LOG(3, "Installed Folder: Invalid path !!! : %s", bare.c_str());
    return;
  }
  // FILE_ATTRIBUTE_DIRECTORY, and read-only when the folder cannot be written.
  int attributes = S_ISDIR(info.st_mode) ? 16 : 128;
  if (::access(Native(bare).c_str(), W_OK) != 0) attributes |= 1;
  NAV_LOG(4, "Installed Folder Attributes !!! : %d", attributes);
  ReadActiveDirectory(executable);
}

std::string ExecutablePath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

// The process-wide state of the running client.
struct Client {
  HWND mainWindow = nullptr;
  HWND mdiClient = nullptr;
  IUXMngData* data = nullptr;
  IOleInPlaceActiveObject* active = nullptr;
  IClassFactory* orderFactory = nullptr;
  std::unique_ptr<platform::NamedMutex> mutex;
  MidnightWatch midnight;
  // The engine's library: freed after the message loop and the screens,
  // which releases the engine and with it the handler libraries it loaded
  // for them (the library itself stays mapped to the end).
  platform::ModuleHandle engine = nullptr;
  // The rates service's library: freed before the engine, so that the last
  // free (the client's or the engine's) stops the service while the data
  // manager and the windows it uses are there.
  platform::ModuleHandle dde = nullptr;
  bool closeRequested = false;
};

Client& State() {
  static Client client;
  return client;
}

// The main window's own messages seen first: the midnight timer, and the
// end of the loop when the window goes (also when it goes without a message,
// its widget being deleted with it).
class MainWindowHook : public CSubclassWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kMidnightTimer) {
      State().midnight.OnTick();
      return 0;
    }
    const HWND window = m_hWnd;
    const LRESULT result = CSubclassWnd::WindowProc(message, wParam, lParam);
    // Destroying the window unhooks it first: the loop ends when a message
    // left the window gone.
    if (!IsWindow(window)) PostQuitMessage(0);
    // A dialog frame that a close ended only hides its window.
    else if (message == WM_CLOSE && !IsWindowVisible(window)) PostQuitMessage(0);
    return result;
  }
};

MainWindowHook& Hook() {
  static MainWindowHook hook;
  return hook;
}

// Posts WM_CLOSE to every open frame of the engine; false when none is open.
bool CloseOpenFrames() {
  IUXMngFrame* frames = Create<IUXMngFrame>(CLSID_UXMngFrame, IID_IUXMngFrame);
  if (!frames) return false;
  bool posted = false;
  IEnumUnknown* bases = nullptr;
  if (frames->GetFrameBaseEnum(&bases) == S_OK && bases) {
    IUnknown* base = nullptr;
    while (bases->Next(1, &base, nullptr) == S_OK && base) {
      IOleWindow* window = nullptr;
      HWND hwnd = nullptr;
      if (base->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)) == S_OK && window) {
        window->GetWindow(&hwnd);
        window->Release();
      }
      if (hwnd && IsWindow(hwnd)) posted = PostMessage(hwnd, WM_CLOSE, 0, 0) || posted;
      base->Release();
      base = nullptr;
    }
    bases->Release();
  }
  frames->Release();
  return posted;
}

BOOL FindMdiClient(HWND window, LPARAM found) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "MDICLIENT") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

bool CheckDuplicateRun() {
  bool existed = false;
  auto mutex = platform::NamedMutex::Create(kMutexName, &existed);
  if (mutex && existed) {
    mutex.reset();
    MessageBoxA(nullptr, kRunningText, kProductCaption, MB_OK);
    return false;
  }
  State().mutex = std::move(mutex);
  return true;
}

void InitRegDll() {
  State().engine = RegisterLibrary("zb_eng.dll");
  RegisterLibrary("zb_xctl.dll");
  // The information screens embed the browser that this module registers.
  RegisterLibrary("scrinfo.dll");
  COleObjectFactory* factory = COleObjectFactory::Find(kOrderObjectClass);
  if (!factory) {
    NAV_LOG(3, "GetClassObject failed zb_xctl.dll. err(%d). %s", 0, "");
    return;
  }
  factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&State().orderFactory));
}

void StoreRestartLogin(const RestartLogin& login) {
  if (!login.restart) return;
  Set_InputID(login.id.c_str());
  Set_InputPass(login.password.c_str());
  Set_bRestart(1);
}

void ReleaseData() {
  Client& s = State();
  if (s.data) s.data->Release();
  s.data = nullptr;
}

bool InitEngine(const std::string& commandLine, int input) {
  Client& s = State();
  const std::string folder = InstallFolder();
  std::error_code ignored;
  fs::create_directories(Native(folder + "usr"), ignored);
  Set_ProcPath(ExecutablePath().c_str());
  {
    RestartLogin login = ReadRestartLogin(commandLine, input, 5000);
    StoreRestartLogin(login);
    std::fill(login.password.begin(), login.password.end(), '\0');
  }
  HRESULT hr = S_OK;
  s.data = Create<IUXMngData>(CLSID_UXMngData, IID_IUXMngData, &hr);
  if (!s.data) {
    NAV_LOG(3, "create fail data manager. %s", HResultText(hr).c_str());
    return false;
  }
  if (s.data->Connect() != S_OK) {
    NAV_LOG(0, "not connenting data module.");
    ReleaseData();
    return false;
  }
  std::string mainScreen = folder;
  if (IUXMngCfg* config = Create<IUXMngCfg>(CLSID_UXMngCfg, IID_IUXMngCfg)) {
    BSTR value = nullptr;
    config->GetCfgString(const_cast<char*>("file"), const_cast<char*>("main"), &value);
    mainScreen += SjisFromBSTR(value);
    SysFreeString(value);
    config->Release();
  }
  IUXMngFrame* frames = Create<IUXMngFrame>(CLSID_UXMngFrame, IID_IUXMngFrame, &hr);
  if (!frames) {
    NAV_LOG(3, "create fail frame manager. %s", HResultText(hr).c_str());
    ReleaseData();
    return false;
  }
  IUnknown* frame = nullptr;
  BSTR path = SysAllocStringSjis(mainScreen);
  frames->CreateFrame(nullptr, path, &frame);
  SysFreeString(path);
  if (!frame) {
    NAV_LOG(3, "main screen open fail. %s", mainScreen.c_str());
    frames->Release();
    ReleaseData();
    return false;
  }
  IOleWindow* window = nullptr;
  frame->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window));
  frame->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&s.active));
  if (!window || window->GetWindow(&s.mainWindow) != S_OK || !s.mainWindow) {
    if (window) window->Release();
    if (s.active) s.active->Release();
    s.active = nullptr;
    s.mainWindow = nullptr;
    frame->Release();
    frames->Release();
    ReleaseData();
    return false;
  }
  frames->SetMainFrame(s.mainWindow, s.active);
  Hook().HookWindow(s.mainWindow);
  if (CWnd* main = CWnd::FromHandle(s.mainWindow); main && main->GetWidget())
    QObject::connect(main->GetWidget(), &QObject::destroyed, [] { PostQuitMessage(0); });
  s.midnight.Start(s.mainWindow);
  SetTimer(s.mainWindow, kMidnightTimer, kMidnightPeriodMs, nullptr);
  s.dde = platform::LoadModule("zb_dde.dll");
  if (platform::ModuleHandle cim = platform::LoadModule("zb_cim.dll")) {
    using StartFrame = int (*)();
    if (auto start = reinterpret_cast<StartFrame>(platform::FindExport(cim, "OnStartFrame"))) start();
  }
  window->Release();
  frame->Release();
  frames->Release();
  return true;
}

void RunMessageLoop() {
  Client& s = State();
  if (!s.mainWindow || !IsWindow(s.mainWindow)) return;
  s.mdiClient = nullptr;
  EnumChildWindows(s.mainWindow, &FindMdiClient, reinterpret_cast<LPARAM>(&s.mdiClient));
  IUXMngFrame* frames = Create<IUXMngFrame>(CLSID_UXMngFrame, IID_IUXMngFrame);
  // Every message is offered to the frame manager's accelerators, then to
  // the screen area's own keys (Ctrl+F4 closes the active screen, Ctrl+F6
  // and Ctrl+Tab go to the next one), before it is dispatched. The main
  // window has no accelerator table of its own to offer it to.
  const HWND mdiClient = s.mdiClient;
  auto previous = platform::SetThreadMessageFilter([frames, mdiClient](MSG* msg) {
    if (frames && frames->TranslateAccelerator(msg) == S_OK) return true;
    return mdiClient && TranslateMDISysAccel(mdiClient, msg) != FALSE;
  });
  bool quit = false;
  platform::QtMessagePump pump([&quit](int) {
    quit = true;
    QCoreApplication::exit(0);
  });
  if (s.closeRequested) PostMessage(s.mainWindow, WM_CLOSE, 0, 0);
  if (!quit) QCoreApplication::exec();
  platform::SetThreadMessageFilter(std::move(previous));
  if (frames) frames->Release();
}

int RunGuarded(const std::string& commandLine, int input) {
  if (!CheckDuplicateRun()) return 0;
  InitRegDll();
  InitLogFiles();
  NAV_LOG(4, "===================== client start. =====================");
  GetOsVersionInfo(ExecutablePath());
  Client& s = State();
  if (InitEngine(commandLine, input)) {
    NAV_LOG(1, "main message loop start.");
    RunMessageLoop();
    // The windows closed with the main window go now (the loop that would
    // have deleted them has ended), then the main screen, then the rates
    // service's library and the engine: the handler libraries are freed
    // only after the screens that call them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (s.active) s.active->Release();
    s.active = nullptr;
    platform::FreeModule(s.dde);
    s.dde = nullptr;
    platform::FreeModule(s.engine);
    s.engine = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (s.data) s.data->Disconnect();
    ReleaseData();
  }
  NAV_LOG(4, "===================== client end. =====================");
  return 0;
}

}  // namespace

bool ParseRestartLine(const std::string& commandLine, std::string* id) {
  const size_t first = commandLine.find('|');
  if (first == std::string::npos) return false;
  const size_t second = commandLine.find('|', first + 1);
  if (id) *id = commandLine.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  return true;
}

std::string ReadPipe(int fd, int waitMs) {
  std::string out;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode))) return out;
  char buffer[256];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int n = ::poll(&ready, 1, waitMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // More than any password the store keeps is not read on.
    if (out.size() < 4096) out.append(buffer, static_cast<size_t>(got));
  }
  std::memset(buffer, 0, sizeof buffer);
  return out;
}

RestartLogin ReadRestartLogin(const std::string& commandLine, int fd, int waitMs) {
  RestartLogin login;
  std::string id;
  if (!ParseRestartLine(commandLine, &id)) return login;
  login.password = ReadPipe(fd, waitMs);
  if (login.password.empty()) return login;
  login.restart = true;
  login.id = id;
  return login;
}

void DeleteFolderTree(const std::string& folder) {
  std::error_code error;
  const fs::path path = Native(folder);
  if (!fs::is_directory(fs::symlink_status(path, error))) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      if (!fs::remove(entry.path(), error)) DeleteFolderTree(entry.path().string());
    } else {
      fs::remove(entry.path(), error);
    }
  }
  fs::remove(path, error);
}

void SetLocalClock(LocalClock clock) { g_clock = clock; }

std::tm LocalNow() {
  if (g_clock) return g_clock();
  return TradingTime(std::time(nullptr));
}

void MidnightWatch::Start(HWND window) {
  window_ = window;
  const std::tm now = LocalNow();
  lastDay_ = now.tm_year * 400 + now.tm_yday;
}

void MidnightWatch::OnTick() {
  const std::tm now = LocalNow();
  const int day = now.tm_year * 400 + now.tm_yday;
  if (day == lastDay_) return;
  lastDay_ = day;
  if (window_) SendMessage(window_, kUserMessage, kMidnightNotice, kMidnightNotice);
}

void RequestClose() {
  Client& s = State();
  s.closeRequested = true;
  if (s.mainWindow && IsWindow(s.mainWindow)) {
    // As the quit command does: the strategy-charting program the client
    // started is told first (8227), so that it ends with the client
    // instead of finding the client's window gone up to ten seconds later.
    CloseApp(Get_hSTWnd(), 0);
    return;
  }
  // Before the main screen (the login runs): its screens are closed, which
  // ends the login; until one is open the request is tried again.
  if (!CloseOpenFrames()) QTimer::singleShot(100, [] { RequestClose(); });
}

int Run(const std::string& commandLine, int input) {
  try {
    return RunGuarded(commandLine, input);
  } catch (const std::exception&) {
    NAV_LOG(3, "EXCEPTION_EXECUTE(err:%d)", static_cast<int>(kCppExceptionCode));
  } catch (...) {
    NAV_LOG(3, "EXCEPTION_EXECUTE(err:%d)", static_cast<int>(kCppExceptionCode));
  }
  MessageBoxA(nullptr, kErrorText, kErrorCaption, MB_OK | MB_ICONERROR);
  return 0;
}

}  // namespace navigator
