#pragma once
// Plain helpers every part of the engine uses: the managers, the program
// folder, configuration shortcuts, text keys and the engine's log lines.
#include <cstdarg>
#include <string>

#include "platform/com/com.h"
#include "platform/win.h"
#include "platform/window.h"

struct IUXMngCfg;
struct IUXMngGDI;
struct IUXMngFrame;
struct IUXMngMenu;

namespace ux {

// The managers of the process (added reference), made on first use and
// then kept; null when one cannot be made.
IUXMngCfg* ConfigManager();
IUXMngGDI* GdiManager();
IUXMngFrame* FrameManager();
IUXMngMenu* MenuManager();
// The GDI manager when something has made it already (no reference
// added): controls repaint with it but do not make it.
IUXMngGDI* GdiManagerIfMade();

// A new object of an engine class, made inside the library without the
// class table; any other class (a foreign control) through CoCreateInstance.
// Null for the null CLSID or when nothing can make it.
IUnknown* CreateEngineObject(const CLSID& clsid);

// The window a screen opened for a parent control belongs to: recorded by
// the frame manager when it starts opening a screen (null when the screen
// has no parent control), read by the dialog frame choosing its owner.
HWND FrameOwnerWindow();
void SetFrameOwnerWindow(HWND owner);

// The window itself or its nearest ancestor with the dialog-frame style
// (the window a frame draws in); null when there is none.
HWND FindDlgFrameWnd(HWND window);

// Handles queued messages of the thread until the queue is empty, the quit
// message comes (it is posted again for the loop that owns it) or count + 1
// were handled; each is offered to the frame manager's accelerators first.
void PumpMessages(int count);

// The program folder with a closing backslash, as the file names of the
// configuration are joined to it.
std::string GetModulePath();

// Section/key shortcuts over the configuration manager; the default stays
// when the key is not found or there is no manager.
int GetCfgInt(const char* section, const char* key, int defaultValue);
std::string GetCfgString(const char* section, const char* key, const char* defaultValue);
// A text "$KEY$" becomes the STR_CODE value of KEY ("" when absent);
// anything else is returned as it is.
std::string ResolveStrCode(const std::string& text);

// The interface `iid` of `from` as I (a reference added), null when it
// has none or `from` is null.
template <class I>
I* Query(IUnknown* from, const IID& iid) {
  void* out = nullptr;
  if (from && from->QueryInterface(iid, &out) == S_OK) return static_cast<I*>(out);
  return nullptr;
}

// A rectangle's width and height, and whether a point lies inside it (the
// right and bottom edges outside).
inline LONG Width(const RECT& r) { return r.right - r.left; }
inline LONG Height(const RECT& r) { return r.bottom - r.top; }
inline bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A child window placed at `placed` shows only the part of it inside
// `clip` (both in its parent's coordinates): no region when the whole
// window shows or no clip is given, the visible part otherwise, nothing
// at all when the clip misses the window.
void ClipWindow(HWND window, const RECT& placed, const RECT* clip);

// How the text of the content the GDI manager drew last fitted its box
// (DrawContent): the width and height its lines need and the box has. Not
// measured for no text, for text the style ends with an ellipsis where it
// is too long, and for word-broken text in width (it wraps).
struct TextFit {
  bool measured = false;
  LONG needWidth = 0, boxWidth = 0, needHeight = 0, boxHeight = 0;
  // Where the lines are drawn across, in the drawing's coordinates (0, 0
  // for word-broken text, which is not measured in width).
  LONG textLeft = 0, textRight = 0;
  bool Cut() const { return measured && (needWidth > boxWidth || needHeight > boxHeight); }
};
TextFit& LastTextFit();

// The calling thread's last system error as text, "" when there is none.
std::string GetLastErrorText();

// Log lines: level 0 debug, 1 trace, 2 warning, 3 error. They go to the
// trace function the data-server library binds; until one is bound they
// are dropped.
using TraceFunction = int (*)(int level, const char* file, const char* function, int line, const char* format,
                              va_list args);
void BindTraceFunction(TraceFunction trace);
void LogLine(int level, const char* file, const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace ux

#define LogDebug(...) ux::LogLine(0, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define LogTrace(...) ux::LogLine(1, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define LogWarning(...) ux::LogLine(2, __FILE__, __func__, __LINE__, __VA_ARGS__)
#define LogError(...) ux::LogLine(3, __FILE__, __func__, __LINE__, __VA_ARGS__)
