#include "platform/mfc/app.h"
#include "platform/registry.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QGuiApplication>
#include <QFont>
#include <QUrl>
#include <cstdio>
#include <cstring>

#include <mutex>
#include <set>

#include "internal.h"
#include "qtpeer.h"
#include "platform/sjis.h"
#include "platform/mfc/doc.h"
#include "platform/mfc/frame.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace platform::mfc {
namespace {
ModalHook g_modalHook;
HelpHook g_helpHook;
ShellHook g_shellHook;
}  // namespace

ModalHook SetModalHook(ModalHook hook) {
  std::swap(g_modalHook, hook);
  return hook;
}

std::optional<INT_PTR> AskModalHook(ModalLoop& loop) {
  if (!g_modalHook) return std::nullopt;
  ModalHook hook = g_modalHook;  // the hook may replace itself
  return hook(loop);
}

HelpHook SetHelpHook(HelpHook hook) {
  std::swap(g_helpHook, hook);
  return hook;
}

ShellHook SetShellHook(ShellHook hook) {
  std::swap(g_shellHook, hook);
  return hook;
}

BOOL FlashCaption(HWND hwnd, BOOL invert) {
  static std::set<HWND> lit;
  bool was = lit.count(hwnd);
  if (invert && !was) lit.insert(hwnd);
  else lit.erase(hwnd);
  ::SendMessage(hwnd, WM_NCACTIVATE, invert ? !was : ::GetActiveWindow() == hwnd, 0);
  return was;
}

ScrollInfo& ScrollInfoOf(HWND hwnd, int bar) {
  static std::map<std::pair<HWND, int>, ScrollInfo> infos;
  return infos[{hwnd, bar}];
}

}  // namespace platform::mfc

namespace platform::mfc {

BOOL RunFilteredLoop(const std::function<bool()>& done, const std::function<bool(MSG*)>& filter) {
  platform::ThreadMessageFilter previous = platform::SetThreadMessageFilter(filter);
  bool quit = false;
  int exitCode = 0;
  {
    // Posted messages and timers wake the wait as Qt's own events do.
    QSocketNotifier wake(platform::ThreadQueueWakeFd(), QSocketNotifier::Read);
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop events;
    while (!done()) {
      int next = platform::PumpThreadMessages([&](int code) {
        quit = true;
        exitCode = code;
      });
      if (quit || done()) break;
      if (next >= 0) timer.start(next);
      events.processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
  platform::SetThreadMessageFilter(std::move(previous));
  if (quit) ::PostQuitMessage(exitCode);
  return quit ? FALSE : TRUE;
}

}  // namespace platform::mfc

namespace {
CWinApp* g_app = nullptr;
}

// ---- threads and the application

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return CWnd::WalkPreTranslateTree(nullptr, msg); }

BOOL CWinThread::OnIdle(LONG) {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) {
    m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  }
  return FALSE;
}

int CWinThread::Run() {
  QEventLoop loop;
  return loop.exec();
}

CDocManager::~CDocManager() {
  for (POSITION p = m_templateList.GetHeadPosition(); p;) delete static_cast<CDocTemplate*>(m_templateList.GetNext(p));
}

void CDocManager::AddDocTemplate(CDocTemplate* tmpl) {
  if (!tmpl) return;
  m_templateList.AddTail(tmpl);
  tmpl->LoadTemplate();
}

int CDocManager::GetDocumentCount() const {
  int n = 0;
  for (POSITION p = m_templateList.GetHeadPosition(); p;) {
    auto* t = static_cast<CDocTemplate*>(m_templateList.GetNext(p));
    for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d)) ++n;
  }
  return n;
}

CDocument* CDocManager::OpenDocumentFile(const char* path) {
  POSITION p = m_templateList.GetHeadPosition();
  return p ? static_cast<CDocTemplate*>(m_templateList.GetNext(p))->OpenDocumentFile(path) : nullptr;
}

void CDocManager::CloseAllDocuments(BOOL) {
  for (POSITION p = m_templateList.GetHeadPosition(); p;) static_cast<CDocTemplate*>(m_templateList.GetNext(p))->CloseAllDocuments(FALSE);
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  g_app = this;
  AfxWinInit();
}

CWinApp::CWinApp(LibraryModule, const char* appName) : m_pszAppName(appName) { AfxWinInit(); }

CWinApp::~CWinApp() {
  delete m_pRecentFileList;
  delete m_pDocManager;
  if (g_app == this) g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

void CWinApp::LoadStdProfileSettings(UINT maxFiles) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (maxFiles == 0) return;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(maxFiles));
  m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (!m_pRecentFileList || !path || !*path) return;
  m_pRecentFileList->Add(path);
  m_pRecentFileList->WriteList();
}

void CWinApp::SetRegistryKey(const char* key) {
  m_pszRegistryKey = key;
  if (m_pszAppName) m_pszProfileName = m_pszAppName;
  platform::SetApplicationProfile(key ? key : "", m_pszProfileName ? m_pszProfileName : "");
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  if (!section || !entry) return CString(defaultValue ? defaultValue : "");
  return CString(platform::GetApplicationProfileString(section, entry, defaultValue ? defaultValue : "").c_str());
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  if (!section || !entry || !value) return FALSE;
  return platform::WriteApplicationProfileString(section, entry, value) ? TRUE : FALSE;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  if (!section || !entry) return static_cast<UINT>(defaultValue);
  return platform::GetApplicationProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  if (!section || !entry) return FALSE;
  return platform::WriteApplicationProfileInt(section, entry, value) ? TRUE : FALSE;
}

void CWinApp::DoWaitCursor(int code) {
  if (code > 0) {
    if (m_nWaitCursorCount++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (code < 0) {
    if (m_nWaitCursorCount > 0 && --m_nWaitCursorCount == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      QGuiApplication::restoreOverrideCursor();
  }
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) {
  if (platform::mfc::g_helpHook) platform::mfc::g_helpHook(m_pszHelpFilePath ? m_pszHelpFilePath : "", command, data);
}

void CWinApp::HtmlHelp(DWORD_PTR data, UINT command) { WinHelp(data, command); }

HWND HtmlHelpA(HWND, const char* file, UINT command, DWORD_PTR data) {
  // Any non-null value stands for the viewer's window.
  if (platform::mfc::g_helpHook && platform::mfc::g_helpHook(file ? file : "", command, data))
    return reinterpret_cast<HWND>(1);
  return nullptr;
}

INT_PTR ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters, const char*, int) {
  CString v(verb ? verb : "open"), target(file ? file : ""), params(parameters ? parameters : "");
  BOOL done = FALSE;
  if (platform::mfc::g_shellHook) {
    done = platform::mfc::g_shellHook(v, target, params);
  } else if (v == "open" && !target.IsEmpty()) {
    // A document named in double quotes (a path with blanks) is the one
    // inside them, as the shell reads it.
    CString document = target;
    if (document.GetLength() >= 2 && document[0] == '"' && document[document.GetLength() - 1] == '"')
      document = document.Mid(1, document.GetLength() - 2);
    done = QDesktopServices::openUrl(QUrl::fromUserInput(platform::FromSjis(document.GetString())));
  }
  return done ? 33 : 2;  // 2: file not found
}

void CWinApp::SelectPrinter(void* devNames, void* devMode, BOOL) {
  m_hDevNames = devNames;
  m_hDevMode = devMode;
}

int CWinApp::DoMessageBox(const char* prompt, UINT type, UINT) {
  HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return ::MessageBoxA(owner, prompt, AfxGetAppName(), type);
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }
const char* AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : ""; }

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  if (g_app) return g_app->DoMessageBox(text, type, helpId);
  return ::MessageBoxA(nullptr, text, "", type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(textId);
  return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}

void AfxWinInit() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "workstation";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  platform::mfc::RegisterLayerClasses();
}

const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex lock;
  static std::set<std::string>* names = new std::set<std::string>;
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, cursor, background, icon);
  std::lock_guard guard(lock);
  auto [it, added] = names->insert(name);
  if (added) {
    WNDCLASSA cls{};
    cls.style = classStyle;
    cls.lpfnWndProc = &platform::mfc::LayerDefault;
    cls.hCursor = cursor;
    cls.hbrBackground = background;
    cls.hIcon = icon;
    cls.lpszClassName = it->c_str();
    ::RegisterClassA(&cls);
  }
  return it->c_str();
}

BOOL AfxRegisterClass(WNDCLASSA* cls) {
  if (!cls) return FALSE;
  WNDCLASSA existing{};
  if (::GetClassInfoA(cls->hInstance, cls->lpszClassName, &existing)) return TRUE;
  return ::RegisterClassA(cls) != 0;
}

BOOL AfxRegisterClassCopy(const char* base, const char* name) {
  platform::mfc::RegisterLayerClasses();
  return platform::mfc::RegisterClassCopy(base, name);
}

int GetSystemMetrics(int index) {
  CRect screen = platform::mfc::ScreenArea();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return screen.Width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED: return screen.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
  }
}

UINT GetCaretBlinkTime() { return 530; }

BOOL AfxPumpMessage() {
  MSG msg;
  if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return TRUE;
  }
  if (msg.message == WM_QUIT) return FALSE;
  if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

void platform::mfc::GetNonClientMetrics(NONCLIENTMETRICSA& out) {
  NONCLIENTMETRICSA* metrics = &out;
  const UINT size = metrics->cbSize;
  std::memset(metrics, 0, sizeof *metrics);
  metrics->cbSize = size;
  metrics->iBorderWidth = 1;
  metrics->iScrollWidth = metrics->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
  metrics->iCaptionHeight = metrics->iCaptionWidth = GetSystemMetrics(SM_CYCAPTION);
  metrics->iSmCaptionHeight = metrics->iSmCaptionWidth = 17;
  metrics->iMenuHeight = metrics->iMenuWidth = GetSystemMetrics(SM_CYMENU);
  LOGFONT lf{};
  QFont font = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::font() : QFont();
  int pixels = font.pixelSize();
  if (pixels <= 0) pixels = (font.pointSize() > 0 ? font.pointSize() : 9) * 96 / 72;
  lf.lfHeight = -pixels;
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", font.family().toUtf8().constData());
  metrics->lfCaptionFont = metrics->lfSmCaptionFont = metrics->lfMenuFont = metrics->lfStatusFont =
      metrics->lfMessageFont = lf;
  metrics->lfCaptionFont.lfWeight = FW_BOLD;
}

int CException::ReportError(UINT type, UINT messageId) {
  char text[512] = {};
  if (!GetErrorMessage(text, sizeof text) || text[0] == 0) {
    CString fallback;
    if (messageId != 0) fallback.LoadString(messageId);
    if (fallback.IsEmpty()) fallback = "An unknown error has occurred.";
    return AfxMessageBox(fallback, type);
  }
  return AfxMessageBox(text, type);
}

namespace platform::mfc {
namespace {
thread_local bool t_shift = false, t_control = false, t_alt = false;
}
void NoteModifiers(bool shift, bool control, bool alt) {
  t_shift = shift;
  t_control = control;
  t_alt = alt;
}
// The display tells which modifiers are held, not on which side of the
// keyboard: the left and the right key of each answer as the modifier.
bool KeyDown(int vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return t_shift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return t_control;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return t_alt;
    default: return false;
  }
}
}  // namespace platform::mfc

SHORT GetKeyState(int vk) { return platform::mfc::KeyDown(vk) ? static_cast<SHORT>(0x8000) : 0; }
