#pragma once
// The window tree: windows made from registered classes, with a parent,
// children in z-order (first created first), a control id, styles, a
// rectangle, a text and a procedure that may be subclassed.
//
// Every window is also a handle of platform/win.h: SendMessage, PostMessage,
// timers and registered messages work for it as for any other; top-level
// windows are findable from other processes (FindWindowA) by class and text.
//
// Rectangles of child windows are kept in the parent's client coordinates,
// those of top-level windows in screen coordinates. A window's client area
// is its rectangle less the non-client insets its peer reports (a caption
// and frame that a Qt widget draws itself), none by default.
//
// The tree calls (everything below except IsWindow) belong on the thread
// that owns the window. A window may have a peer (WindowPeer) — in this
// system a Qt widget attached by the window-class layer — that is told of
// every change made through these calls; the peer reports changes the user
// made (a resize, a focus change, an edited text) back through the Note*
// calls, which send the same messages the calls below send.
#include "platform/win.h"

using ATOM = uint16_t;
using HMENU = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HDC = void*;
using HINSTANCE = const char*;  // a module, by its name

struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x, y, cx, cy;
  UINT flags;
};

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] comes as the proposed window
// rectangle (the parent's client coordinates) and goes back as the client
// rectangle.
// WM_SETICON and WM_GETICON: which of the window's two icons.
constexpr WPARAM ICON_SMALL = 0, ICON_BIG = 1, ICON_SMALL2 = 2;

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// Window messages.
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
               WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015,
               WM_SHOWWINDOW = 0x0018, WM_SETTINGCHANGE = 0x001A, WM_ACTIVATEAPP = 0x001C,
               WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
               WM_CHILDACTIVATE = 0x0022, WM_GETMINMAXINFO = 0x0024, WM_DRAWITEM = 0x002B,
               WM_MEASUREITEM = 0x002C, WM_DELETEITEM = 0x002D, WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F,
               WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_COMPAREITEM = 0x0039, WM_WINDOWPOSCHANGING = 0x0046,
               WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E, WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B,
               WM_GETICON = 0x007F, WM_SETICON = 0x0080, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083,
               WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087,
               WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2,
               WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5,
               WM_NCRBUTTONDBLCLK = 0x00A6, WM_KEYFIRST = 0x0100, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
               WM_CHAR = 0x0102, WM_DEADCHAR = 0x0103, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105,
               WM_SYSCHAR = 0x0106, WM_UNICHAR = 0x0109, WM_KEYLAST = 0x0109, WM_INITDIALOG = 0x0110,
               WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
               WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F, WM_ENTERIDLE = 0x0121,
               WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
               WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
               WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEFIRST = 0x0200, WM_MOUSEMOVE = 0x0200,
               WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
               WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
               WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
               WM_MOUSEWHEEL = 0x020A, WM_XBUTTONDOWN = 0x020B, WM_XBUTTONUP = 0x020C,
               WM_XBUTTONDBLCLK = 0x020D, WM_MOUSELAST = 0x020D, WM_PARENTNOTIFY = 0x0210,
               WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212, WM_MDICREATE = 0x0220,
               WM_MDIDESTROY = 0x0221, WM_MDIACTIVATE = 0x0222, WM_MDIRESTORE = 0x0223, WM_MDINEXT = 0x0224,
               WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227,
               WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230,
               WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232, WM_MDIREFRESHMENU = 0x0234,
               WM_MOUSEHOVER = 0x02A1, WM_MOUSELEAVE = 0x02A3, WM_CUT = 0x0300, WM_COPY = 0x0301,
               WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304, WM_CAPTURECHANGED = 0x0215,
               WM_THEMECHANGED = 0x031A, WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318, WM_APP = 0x8000;

// Sizes, show commands, window-position flags, GetWindow relations,
// window-long indexes, hit-test codes.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
              SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
               SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
               SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100, SWP_NOOWNERZORDER = 0x0200,
               SWP_NOSENDCHANGING = 0x0400;
#define HWND_TOP (reinterpret_cast<HWND>(intptr_t{0}))
#define HWND_BOTTOM (reinterpret_cast<HWND>(intptr_t{1}))
#define HWND_TOPMOST (reinterpret_cast<HWND>(intptr_t{-1}))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(intptr_t{-2}))
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5;
constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;
constexpr int GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, GWLP_ID = -12, GWL_STYLE = -16,
              GWL_EXSTYLE = -20, GWLP_USERDATA = -21, DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16;
// WM_ACTIVATE's states, and the answers to WM_MOUSEACTIVATE: activate the
// window clicked or not, and let the click through or eat it.
constexpr int WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
                  HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
                  HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18,
                  HTCLOSE = 20;
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_ERASE = 0x0004, RDW_UPDATENOW = 0x0100, RDW_ALLCHILDREN = 0x0080,
               RDW_FRAME = 0x0400, RDW_NOCHILDREN = 0x0040, RDW_ERASENOW = 0x0200, RDW_INTERNALPAINT = 0x0002;
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_NEXTWINDOW = 0xF040, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120, SC_KEYMENU = 0xF100;
// The styles the tree itself reads.
constexpr DWORD WS_TREE_CHILD = 0x40000000, WS_TREE_VISIBLE = 0x10000000, WS_TREE_DISABLED = 0x08000000,
                WS_TREE_MINIMIZE = 0x20000000, WS_TREE_MAXIMIZE = 0x01000000;
// A child made with this extended style (WS_EX_MDICHILD) is a screen inside
// a main window's client area: other processes find and address it as they
// do a top-level window.
constexpr DWORD WS_TREE_EX_MDICHILD = 0x00000040;

// Classes. A class name is unique per process (names fold case);
// registering one again fails (0). The layer's predefined classes are
// registered by whoever makes them.
ATOM RegisterClassA(const WNDCLASSA* cls);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* out);
int GetClassNameA(HWND hwnd, char* buffer, int size);

// Sends WM_NCCREATE, WM_CREATE (a -1 answer destroys the window and the
// call returns null), then WM_SIZE and WM_MOVE, then shows the window when
// WS_VISIBLE is given. For a child window `menuOrId` is its control id.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
// DestroyWindow (platform/win.h) of a tree window sends WM_DESTROY to it,
// destroys its children, then sends WM_NCDESTROY.

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);  // returns the previous value
inline LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value)); }

HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);  // the previous parent
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);  // a direct child with that id
int GetDlgCtrlID(HWND hwnd);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);  // all descendants, depth first

BOOL ShowWindow(HWND hwnd, int command);  // whether it was visible before
BOOL IsWindowVisible(HWND hwnd);          // it and every ancestor have WS_VISIBLE
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);

// Sends WM_WINDOWPOSCHANGING (the handler may change the WINDOWPOS), moves
// the window, then sends WM_WINDOWPOSCHANGED, whose default sends WM_MOVE
// and WM_SIZE when the position or the size changed.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height) of the client area
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The child (direct) under a point of the parent's client area; the parent itself when none.
HWND ChildWindowFromPoint(HWND parent, POINT point);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;  // the restored rectangle, parent client coordinates
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// A maximised window keeps its size; only its restored rectangle changes.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

BOOL SetWindowTextA(HWND hwnd, const char* text);  // sends WM_SETTEXT
// Also the title of a findable top-level window of another process.
int GetWindowTextA(HWND hwnd, char* buffer, int size);
int GetWindowTextLengthA(HWND hwnd);

HWND SetFocus(HWND hwnd);  // the window that had the focus
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
// The bounds of what waits to be painted (an empty rectangle when nothing
// does); nonzero when something does. `erase` is not used.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);

// Window-wide opacity of a window with the layered extended style
// (0x00080000): with LWA_ALPHA the window, child windows included, is
// shown at alpha / 255 over what lies beneath. The colour key is kept but
// makes nothing transparent. FALSE for an unknown or non-layered window.
// Taking the layered style away shows the window opaque again.
constexpr DWORD LWA_COLORKEY = 0x1, LWA_ALPHA = 0x2;
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);

namespace platform {

// The show commands that show a window without activating it.
inline bool ShowsWithoutActivation(int command) {
  return command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE;
}

// What a window's peer is told. Rectangles are the window's own: position
// in the parent's client coordinates (screen for top-level windows) and size.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;
  // `moved`: the rectangle's corner is another than before (else the
  // window is only sized). A top-level window's corner is its frame's, a
  // window manager's frame around it included.
  virtual void PeerMove(const RECT& rect, bool moved) = 0;
  virtual void PeerShow(int command) = 0;
  virtual void PeerEnable(bool enable) = 0;
  virtual void PeerText(const std::string& text) = 0;
  virtual void PeerFocus() = 0;
  virtual void PeerInvalidate(const RECT* rect, bool erase) = 0;
  virtual void PeerUpdate() = 0;
  // The bounds of the part waiting to be painted; false when none is.
  virtual bool PeerUpdateRect(RECT* rect) const {
    if (rect) *rect = RECT{0, 0, 0, 0};
    return false;
  }
  virtual void PeerParent(HWND parent) = 0;
  virtual void PeerStyle(DWORD style, DWORD exStyle) = 0;
  virtual void PeerZOrder(HWND insertAfter) = 0;
  virtual void PeerCapture(bool capture) = 0;
  // The window's opacity (255 opaque) while it is layered.
  virtual void PeerOpacity(BYTE alpha) { (void)alpha; }
  // The window draws a non-client area of its own with these insets
  // (left, top, right, bottom), from its WM_NCCALCSIZE answer.
  virtual void PeerNonClient(const RECT& insets) { (void)insets; }
  // The window's small or big icon (WM_SETICON) changed.
  virtual void PeerIcon(bool big, HICON icon) { (void)big, (void)icon; }
  // The top-level window became the active window.
  virtual void PeerActivate() {}
  // The window is being destroyed; the peer must not call back.
  virtual void PeerDestroyed() = 0;
};

// Attaches (or with null detaches) the window's peer; the peer is not owned.
void SetWindowPeer(HWND hwnd, WindowPeer* peer);
WindowPeer* GetWindowPeer(HWND hwnd);
// An object of the layer that made the window (its window object), found
// without a lock on the owner thread.
void SetWindowObject(HWND hwnd, void* object);
void* GetWindowObject(HWND hwnd);
// The non-client insets (left, top, right, bottom) the peer draws.
void SetWindowNonClient(HWND hwnd, const RECT& insets);
// Insets AdjustWindowRectEx adds for a caption and for a frame.
void SetFrameMetrics(int captionHeight, int frameWidth);
// Whether the window answers WM_NCCALCSIZE with insets of its own (it then
// draws its whole non-client area in WM_NCPAINT and its mouse input
// outside the client goes through WM_NCHITTEST as non-client messages).
bool HasOwnNonClient(HWND hwnd);
// The window's non-client insets (left, top, right, bottom).
RECT WindowNonClient(HWND hwnd);

// The user's move or size of a window, as the system's modal loop does it:
// WM_NCLBUTTONDOWN with HTCAPTION (move) or a border code (size) reaching
// the default procedure starts it at the message's screen point, also when
// it was posted to carry on a drag; every mouse position while it runs
// places the window (WM_WINDOWPOSCHANGING lets the window adjust the place
// and bounds the size by WM_GETMINMAXINFO); the button's release ends it.
// WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE bracket it.
HWND SizeMoveWindow();
// A mouse position (screen) while the loop runs; false when none runs.
bool TrackSizeMove(POINT screen);
void EndSizeMove();

// Called for every tree window right after its handle exists and before
// WM_NCCREATE, on the creating thread: the window-class layer makes the
// window's widget here. One factory per process.
using PeerFactory = void (*)(HWND hwnd, const CREATESTRUCTA& cs);
void SetPeerFactory(PeerFactory factory);
// Called once, by the next CreateWindowExA of this thread, at the same
// point (before the factory): the layer attaches its window object.
using CreateHook = void (*)(HWND hwnd, void* data);
void SetCreateHook(CreateHook hook, void* data);

// Changes the user made through the peer: these update the tree and send
// the messages the matching calls send, without telling the peer again.
void NoteWindowRect(HWND hwnd, const RECT& rect);
void NoteWindowText(HWND hwnd, const std::string& text);
void NoteFocus(HWND hwnd);
// Whether the keyboard focus, or the window it is being given to, lies in
// the window or one of its children: an activation leaves such a focus
// where it is.
bool FocusInside(HWND top);
// The user's click activates the window's top-level window (WA_CLICKACTIVE).
void ActivateByClick(HWND hwnd);
void NoteShown(HWND hwnd, bool visible);
// This program was activated (true) or another one was (false): every
// top-level window of the calling thread gets WM_ACTIVATEAPP.
void NoteApplicationActive(bool active);

}  // namespace platform
