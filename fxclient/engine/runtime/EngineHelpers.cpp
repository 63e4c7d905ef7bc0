/*
 * Gives the engine shared access to its managers, configuration values, message pumping, window
 * clipping and logging. Each manager is created on first request and cached in a static pointer,
 * and the configuration and pumping helpers release the reference they obtain. Log lines go
 * through one process-wide function pointer and are dropped while it is null.
 */
#include "EngineHelpers.h"

#include <cerrno>
#include <cstring>

#include "platform/loader.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"
#include "platform/mfc/styles.h"
#include "platform/window.h"
#include "zb_eng/IUXMngCfg.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/IUXMngMenu.h"
#include "zb_eng/UXGdi.h"

namespace ux {

namespace {

TraceFunction g_trace = nullptr;

}  // namespace

namespace {

// Kept at file level, unlike the other cached managers, so that GdiManagerIfMade can look at it
// without creating anything.
IUXMngGDI* g_gdi = nullptr;

// A manager is one object per process: asked for until it is had, then kept.
template <class I>
I* Manager(I** cached, const CLSID& clsid, const IID& iid) {
  // A failed creation leaves the cache null, so the next request tries again. The cache keeps the
  // creation's reference and the caller gets one of its own, which it must release.
  if (!*cached) CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(cached));
  if (*cached) (*cached)->AddRef();
  return *cached;
}

}  // namespace

IUXMngCfg* ConfigManager() {
  static IUXMngCfg* cached = nullptr;
  return Manager(&cached, CLSID_UXMngCfg, IID_IUXMngCfg);
}

IUXMngGDI* GdiManager() { return Manager(&g_gdi, CLSID_UXMngGDI, IID_IUXMngGDI); }

IUXMngFrame* FrameManager() {
  static IUXMngFrame* cached = nullptr;
  return Manager(&cached, CLSID_UXMngFrame, IID_IUXMngFrame);
}

IUXMngMenu* MenuManager() {
  static IUXMngMenu* cached = nullptr;
  return Manager(&cached, CLSID_UXMngMenu, IID_IUXMngMenu);
}

namespace {
HWND g_frameOwner = nullptr;
}  // namespace

HWND FrameOwnerWindow() { return g_frameOwner; }
void SetFrameOwnerWindow(HWND owner) { g_frameOwner = owner; }

// A captioned window matches too, since WS_CAPTION includes the WS_DLGFRAME bit.
HWND FindDlgFrameWnd(HWND window) {
  for (HWND h = window; h; h = GetParent(h))
    if (GetWindowLong(h, GWL_STYLE) & WS_DLGFRAME) return h;
  return nullptr;
}

IUXMngGDI* GdiManagerIfMade() { return g_gdi; }

void PumpMessages(int count) {
  IUXMngFrame* frames = FrameManager();
  MSG msg{};
  // The bound is inclusive: a count of 0 still handles one message, a count of 4 up to five.
  // Messages taken as accelerators count as well.
  for (int handled = 0; handled <= count && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++handled) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (frames && frames->TranslateAccelerator(&msg) == S_OK) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (frames) frames->Release();
}

std::string GetModulePath() { return platform::ModuleFolder() + "\\"; }

int GetCfgInt(const char* section, const char* key, int defaultValue) {
  IUXMngCfg* manager = ConfigManager();
  if (!manager) return defaultValue;
  // Starts as the default because the call's result is not checked; a lookup that writes nothing
  // leaves it in place.
  LONG value = defaultValue;
  manager->GetCfgValue(const_cast<char*>(section), const_cast<char*>(key), &value);
  manager->Release();
  return value;
}

// `defaultValue` must not be null, as it is turned into a std::string on both paths.
std::string GetCfgString(const char* section, const char* key, const char* defaultValue) {
  IUXMngCfg* manager = ConfigManager();
  if (!manager) return defaultValue;
  BSTR value = nullptr;
  std::string text = defaultValue;
  if (manager->GetCfgString(const_cast<char*>(section), const_cast<char*>(key), &value) == S_OK) {
    text = SjisFromBSTR(value);
    SysFreeString(value);
  }
  manager->Release();
  return text;
}

std::string ResolveStrCode(const std::string& text) {
  // "$OK$" looks up the key "OK", while "$$" is too short to hold a key and comes back unchanged.
  if (text.size() < 3 || text.front() != '$' || text.back() != '$') return text;
  return GetCfgString("STR_CODE", text.substr(1, text.size() - 2).c_str(), "");
}

// Reads errno, so call it right after the failure, before another library call can change it.
std::string GetLastErrorText() { return errno ? std::strerror(errno) : ""; }

void BindTraceFunction(TraceFunction trace) { g_trace = trace; }

void LogLine(int level, const char* file, const char* function, int line, const char* format, ...) {
  if (!g_trace) return;
  va_list args;
  va_start(args, format);
  g_trace(level, file, function, line, format, args);
  va_end(args);
}

void ClipWindow(HWND own, const RECT& placed, const RECT* clip) {
  CWnd* window = CWnd::FromHandle(own);
  if (!window) return;
  CRect shown;
  const bool meets = clip && shown.IntersectRect(&placed, clip) != FALSE;
  // A null region removes any earlier clipping, so a window that is fully visible again shows
  // whole.
  if (!clip || (meets && shown == CRect(placed))) {
    window->SetWindowRgn(nullptr, TRUE);
    return;
  }
  // Region coordinates count from the window's own corner: placed (10,10,110,60) with clip
  // (0,0,50,100) shares (10,10,50,60), giving the region (0,0,40,50). A clip that misses needs an
  // empty region, since a null one would show everything.
  CRgn region;
  if (meets)
    region.CreateRectRgn(shown.left - placed.left, shown.top - placed.top, shown.right - placed.left,
                         shown.bottom - placed.top);
  else
    region.CreateRectRgn(0, 0, 0, 0);
  window->SetWindowRgn(&region, TRUE);
}

}  // namespace ux
