#pragma once
// Mouse cursors, the cursor position and the desktop work area.
//
// A cursor is a shape: the standard ones (IDC_ARROW, IDC_HAND ...) or a
// module's cursor resource. SetCursor makes it the current cursor and shows
// it over the widget the mouse is on. Windows get WM_SETCURSOR (wParam the
// window, lParam HTCLIENT and the mouse message) before each mouse move or
// button press that is not captured, so a window can choose its cursor.
#include "platform/mfc/wnd.h"

// Standard cursors, by their classic numbers.
#define IDC_ARROW (reinterpret_cast<const char*>(uintptr_t{32512}))
#define IDC_IBEAM (reinterpret_cast<const char*>(uintptr_t{32513}))
#define IDC_WAIT (reinterpret_cast<const char*>(uintptr_t{32514}))
#define IDC_CROSS (reinterpret_cast<const char*>(uintptr_t{32515}))
#define IDC_SIZEWE (reinterpret_cast<const char*>(uintptr_t{32644}))
#define IDC_SIZENS (reinterpret_cast<const char*>(uintptr_t{32645}))
#define IDC_SIZEALL (reinterpret_cast<const char*>(uintptr_t{32646}))
#define IDC_NO (reinterpret_cast<const char*>(uintptr_t{32648}))
#define IDC_HAND (reinterpret_cast<const char*>(uintptr_t{32649}))

// A resource name made from a number (a name pointer below 0x10000).
#define MAKEINTRESOURCE(id) (reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(id))))

// With a null instance a standard cursor; with a module its "CURSOR"
// resource of that number (null when the module has none).
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// A cursor loaded from a cursor file's bytes (LoadImage of IMAGE_CURSOR):
// its first image with its hot spot; null for bytes that are no cursor.
HCURSOR CreateCursorFromFileBytes(const char* bytes, size_t size);
// Frees a cursor loaded from a file; FALSE (nothing done) for the standard
// and module cursors, which live as long as the process.
BOOL DestroyCursor(HCURSOR cursor);
// A drawn cursor's hot spot and size (0 for the standard shapes).
POINT CursorHotSpot(HCURSOR cursor);
SIZE CursorSize(HCURSOR cursor);
// Makes the cursor current; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The mouse position in screen coordinates.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// Confines the mouse to a rectangle in screen coordinates (null frees it).
// The pointer itself cannot be held here: the layer clamps the positions
// of the mouse messages it delivers into the rectangle instead.
BOOL ClipCursor(const RECT* rect);
// The confining rectangle; FALSE while the mouse is free.
BOOL GetClipCursor(RECT* rect);

// SPI_GETWORKAREA: the primary screen's area less task bars, into a RECT.
constexpr UINT SPI_GETWORKAREA = 0x0030;
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT winIni);
#define SystemParametersInfo SystemParametersInfoA

// Monitors: each screen of the desktop is one, named by its place in the
// screen list; its work area is the screen less task bars (screen
// coordinates). MONITOR_DEFAULTTONULL gives none for a point off every screen.
using HMONITOR = struct HMONITOR__*;
constexpr DWORD MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2;
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
#define GetMonitorInfo GetMonitorInfoA
