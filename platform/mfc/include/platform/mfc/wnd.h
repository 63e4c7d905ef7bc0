#pragma once
// CCmdTarget, message tables, command routing and CWnd.
//
// A CWnd is one platform/win window (m_hWnd) and one Qt widget. Qt events
// of the widget become window messages (resize -> WM_SIZE, paint ->
// WM_ERASEBKGND + WM_PAINT, mouse, keys, WM_CHAR, focus, close ...) that go
// through the window procedure like any sent message: CWnd::WindowProc ->
// OnWndMsg -> the class's message table (chained to its base class) ->
// DefWindowProc. A message sent with SendMessage reaches the same handler
// as the Qt event. When a handler leaves a Qt-made message to the default
// (Default(), the base handler, or no entry), the widget's own Qt
// behaviour runs: a button paints itself, an edit takes the key.
//
// Message tables:
//   class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_SIZE()
//     ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
//     ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileOpen)
//     ON_REGISTERED_MESSAGE(g_frameActive, OnFrameActive)
//   END_MESSAGE_MAP()
// Handlers have the classic signatures (OnSize(UINT, int, int), ...).
//
// Commands (WM_COMMAND from menus, accelerators, toolbars and controls) are
// routed by OnCmdMsg: a frame offers them to its active view, the view to
// its document, the document to its template, then the frame itself and
// the application. Update handlers (ON_UPDATE_COMMAND_UI) are asked the
// same way through CCmdUI.
#include <memory>
#include <string>

#include "platform/mfc/coll.h"
#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"
#include "platform/mfc/styles.h"

class QWidget;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CFont;
class CScrollBar;
class CFrameWnd;

struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;
using LPCREATESTRUCT = CREATESTRUCTA*;
using CREATESTRUCT = CREATESTRUCTA;
using LPMINMAXINFO = MINMAXINFO*;
using LPWINDOWPOS = WINDOWPOS*;

struct HELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HWND hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};

// Codes of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_SIZEPARENT = 0x0361;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_FORWARDMSG = 0x037F;
constexpr UINT MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10;
constexpr UINT CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3, CTLCOLOR_DLG = 4,
               CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6;
constexpr UINT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
               DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
               DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
               DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// ---- message tables

struct AFX_MSGMAP_ENTRY;
using AFX_PMSG = BOOL (*)(CCmdTarget* target, const AFX_MSGMAP_ENTRY& entry, UINT msg, WPARAM wParam,
                          LPARAM lParam, LRESULT* result);
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // WM_*, WM_COMMAND for commands, WM_NOTIFY for notifications
  UINT nCode;                // control notification code; CN_UPDATE_COMMAND_UI for updates
  UINT nID;                  // first command/control id
  UINT nLastID;              // last id of a range
  const UINT* pRegistered;   // a registered message: its number is read at dispatch time
  AFX_PMSG pfn;              // null ends the table
  bool reflected;            // a notification the control handles itself
};
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What an ON_NOTIFY handler's entry passes through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                  \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                  \
    using ThisClass = theClass;                                                                      \
    using TheBaseClass = baseClass;                                                                  \
    [[maybe_unused]] auto qn_self = [](CCmdTarget* t) { return static_cast<ThisClass*>(t); };        \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                 \
  {0, 0, 0, 0, nullptr, nullptr, false}                                                   \
  }                                                                                       \
  ;                                                                                       \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, _messageEntries}; \
  return &messageMap;                                                                     \
  }

// An entry whose body runs with `self` (ThisClass*), wParam, lParam and
// `result` (LRESULT*); the body returns whether it handled the message.
#define QN_ENTRY(msg, code, id, last, reg, reflect, ...)                                                   \
  {msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), reg,                      \
   [](CCmdTarget* qn_t, const AFX_MSGMAP_ENTRY& qn_e, UINT qn_msg, WPARAM wParam, LPARAM lParam,           \
      LRESULT* result) -> BOOL {                                                                           \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(qn_t);                                     \
     (void)qn_e;                                                                                           \
     (void)qn_msg;                                                                                         \
     (void)wParam;                                                                                         \
     (void)lParam;                                                                                         \
     (void)result;                                                                                         \
     __VA_ARGS__                                                                                           \
   },                                                                                                      \
   reflect},
#define QN_MSG(msg, ...) QN_ENTRY(msg, 0, 0, 0, nullptr, false, __VA_ARGS__ return TRUE;)
#define QN_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

#define ON_MESSAGE(msg, fn) QN_MSG(msg, *result = self->fn(wParam, lParam);)
#define ON_REGISTERED_MESSAGE(var, fn) \
  QN_ENTRY(0xC000, 0, 0, 0, &var, false, *result = self->fn(wParam, lParam); return TRUE;)
#define ON_COMMAND(id, fn) QN_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, false, self->fn(); return TRUE;)
#define ON_COMMAND_EX(id, fn) \
  QN_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, false, return self->fn(static_cast<UINT>(wParam));)
#define ON_COMMAND_RANGE(id, last, fn) \
  QN_ENTRY(WM_COMMAND, CN_COMMAND, id, last, nullptr, false, self->fn(static_cast<UINT>(wParam)); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, last, fn) \
  QN_ENTRY(WM_COMMAND, CN_COMMAND, id, last, nullptr, false, return self->fn(static_cast<UINT>(wParam));)
#define ON_UPDATE_COMMAND_UI(id, fn)                                                           \
  QN_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, nullptr, false,                           \
           self->fn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, last, fn)                                               \
  QN_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, last, nullptr, false,                         \
           self->fn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)
#define ON_CONTROL(code, id, fn) QN_ENTRY(WM_COMMAND, code, id, id, nullptr, false, self->fn(); return TRUE;)
#define ON_CONTROL_RANGE(code, id, last, fn) \
  QN_ENTRY(WM_COMMAND, code, id, last, nullptr, false, self->fn(static_cast<UINT>(wParam)); return TRUE;)
#define ON_CONTROL_REFLECT(code, fn) QN_ENTRY(WM_COMMAND, code, 0, 0, nullptr, true, self->fn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, fn) QN_ENTRY(WM_COMMAND, code, 0, 0, nullptr, true, return self->fn();)
#define ON_NOTIFY(code, id, fn)                                                                           \
  QN_ENTRY(WM_NOTIFY, code, id, id, nullptr, false,                                                     \
           auto* qn_n = reinterpret_cast<AFX_NOTIFY*>(lParam); self->fn(qn_n->pNMHDR, qn_n->pResult); return TRUE;)
#define ON_NOTIFY_RANGE(code, id, last, fn)                                                               \
  QN_ENTRY(WM_NOTIFY, code, id, last, nullptr, false, auto* qn_n = reinterpret_cast<AFX_NOTIFY*>(lParam);  \
           self->fn(static_cast<UINT>(wParam), qn_n->pNMHDR, qn_n->pResult); return TRUE;)
#define ON_NOTIFY_EX(code, id, fn)                                                                        \
  QN_ENTRY(WM_NOTIFY, code, id, id, nullptr, false, auto* qn_n = reinterpret_cast<AFX_NOTIFY*>(lParam);    \
           return self->fn(static_cast<UINT>(wParam), qn_n->pNMHDR, qn_n->pResult);)
#define ON_NOTIFY_REFLECT(code, fn)                                                                       \
  QN_ENTRY(WM_NOTIFY, code, 0, 0, nullptr, true,                                                        \
           auto* qn_n = reinterpret_cast<AFX_NOTIFY*>(lParam); self->fn(qn_n->pNMHDR, qn_n->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                    \
  QN_ENTRY(WM_NOTIFY, code, 0, 0, nullptr, true, auto* qn_n = reinterpret_cast<AFX_NOTIFY*>(lParam);       \
           return self->fn(qn_n->pNMHDR, qn_n->pResult);)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

#define QN_XY(l) GET_X_LPARAM(l), GET_Y_LPARAM(l)
#define ON_WM_CREATE() QN_MSG(WM_CREATE, *result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() QN_MSG(WM_DESTROY, self->OnDestroy();)
#define ON_WM_NCDESTROY() QN_MSG(WM_NCDESTROY, self->OnNcDestroy();)
#define ON_WM_CLOSE() QN_MSG(WM_CLOSE, self->OnClose();)
#define ON_WM_SIZE() QN_MSG(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_MOVE() QN_MSG(WM_MOVE, self->OnMove(QN_XY(lParam));)
#define ON_WM_GETMINMAXINFO() QN_MSG(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));)
#define ON_WM_NCHITTEST() QN_MSG(WM_NCHITTEST, *result = self->OnNcHitTest(CPoint(lParam));)
#define ON_WM_PAINT() QN_MSG(WM_PAINT, self->OnPaint();)
#define ON_WM_NCPAINT() QN_MSG(WM_NCPAINT, self->OnNcPaint();)
#define ON_WM_ERASEBKGND() QN_MSG(WM_ERASEBKGND, *result = self->OnEraseBkgnd(CWnd::DCFromHandle(wParam));)
#define ON_WM_TIMER() QN_MSG(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam));)
#define ON_WM_SETFOCUS() QN_MSG(WM_SETFOCUS, self->OnSetFocus(QN_WND(wParam));)
#define ON_WM_KILLFOCUS() QN_MSG(WM_KILLFOCUS, self->OnKillFocus(QN_WND(wParam));)
#define QN_KEY(msg, fn) \
  QN_MSG(msg, self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_KEYDOWN() QN_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QN_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() QN_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QN_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define QN_MOUSE(msg, fn) QN_MSG(msg, self->fn(static_cast<UINT>(wParam), CPoint(lParam));)
#define ON_WM_MOUSEMOVE() QN_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QN_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QN_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QN_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QN_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QN_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QN_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QN_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QN_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEWHEEL() \
  QN_MSG(WM_MOUSEWHEEL, *result = self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));)
#define ON_WM_MOUSELEAVE() QN_MSG(WM_MOUSELEAVE, self->OnMouseLeave();)
#define ON_WM_MOUSEACTIVATE() \
  QN_MSG(WM_MOUSEACTIVATE, *result = self->OnMouseActivate(QN_WND(wParam), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_SETCURSOR() \
  QN_MSG(WM_SETCURSOR, *result = self->OnSetCursor(QN_WND(wParam), LOWORD(lParam), HIWORD(lParam));)
#define ON_WM_CONTEXTMENU() QN_MSG(WM_CONTEXTMENU, self->OnContextMenu(QN_WND(wParam), CPoint(lParam));)
#define ON_WM_SHOWWINDOW() QN_MSG(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));)
#define ON_WM_WINDOWPOSCHANGING() QN_MSG(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));)
#define ON_WM_WINDOWPOSCHANGED() QN_MSG(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));)
#define ON_WM_ACTIVATE() \
  QN_MSG(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), QN_WND(lParam), static_cast<BOOL>(HIWORD(wParam)));)
#define ON_WM_NCACTIVATE() QN_MSG(WM_NCACTIVATE, *result = self->OnNcActivate(static_cast<BOOL>(wParam));)
#define ON_WM_MDIACTIVATE() \
  QN_MSG(WM_MDIACTIVATE, self->OnMDIActivate(QN_WND(lParam) == self, QN_WND(lParam), QN_WND(wParam));)
#define ON_WM_CHILDACTIVATE() QN_MSG(WM_CHILDACTIVATE, self->OnChildActivate();)
#define ON_WM_SYSCOMMAND() QN_MSG(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam);)
#define ON_WM_HELPINFO() QN_MSG(WM_HELP, *result = self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));)
#define ON_WM_CAPTURECHANGED() QN_MSG(WM_CAPTURECHANGED, self->OnCaptureChanged(QN_WND(lParam));)
#define ON_WM_ENTERSIZEMOVE() QN_MSG(WM_ENTERSIZEMOVE, self->OnEnterSizeMove();)
#define ON_WM_EXITSIZEMOVE() QN_MSG(WM_EXITSIZEMOVE, self->OnExitSizeMove();)
#define ON_WM_ENABLE() QN_MSG(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam));)
#define ON_WM_HSCROLL() \
  QN_MSG(WM_HSCROLL, self->OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(QN_WND(lParam)));)
#define ON_WM_VSCROLL() \
  QN_MSG(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(QN_WND(lParam)));)
#define ON_WM_CTLCOLOR()                                                                             \
  QN_ENTRY(0xC001, 0, 0, 0, nullptr, false,                                                          \
           *result = reinterpret_cast<LRESULT>(self->OnCtlColor(CWnd::DCFromHandle(wParam), QN_WND(lParam), \
                                                                qn_msg - WM_CTLCOLORMSGBOX));        \
           return TRUE;)
#define ON_WM_CTLCOLOR_REFLECT()                                                                      \
  QN_ENTRY(0xC001, 0, 0, 0, nullptr, true,                                                           \
           *result = reinterpret_cast<LRESULT>(self->CtlColor(CWnd::DCFromHandle(wParam), qn_msg - WM_CTLCOLORMSGBOX)); \
           return *result != 0;)
#define ON_WM_DRAWITEM() \
  QN_MSG(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));)
#define ON_WM_MEASUREITEM() \
  QN_MSG(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));)
#define ON_WM_GETDLGCODE() QN_MSG(WM_GETDLGCODE, *result = self->OnGetDlgCode();)
#define ON_WM_SETTINGCHANGE() QN_MSG(WM_SETTINGCHANGE, self->OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));)
#define ON_WM_SYSCOLORCHANGE() QN_MSG(WM_SYSCOLORCHANGE, self->OnSysColorChange();)

// ---- command targets

// Command routing across objects that are not windows (documents,
// templates, the application).
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;
  // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra the CCmdUI*), a control
  // notification code, or MAKELONG(notify code, WM_NOTIFY) (pExtra an
  // AFX_NOTIFY*). TRUE when a handler took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 protected:
  // The first entry of the table chain that takes the message.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT msg, UINT code, UINT id,
                                                  bool reflected);
};

// Update handlers' view of a menu item, toolbar button or control.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(const char* text);
  // Asks the target chain; with disableIfNoHandler an id nobody handles is disabled.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;
  // What the handlers asked for (readable by toolbars and tests).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bCheckChanged = FALSE;
  CString m_strText;
  BOOL m_bTextChanged = FALSE;
};

// ---- windows

struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

class CRgn;
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Window objects on the heap keep their size, and a delete while a
  // handler runs inside the object waits for it (see above).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  // For a constructor that threw.
  static void operator delete(void* block);
  static void operator delete(void* block, const std::nothrow_t&) noexcept;
  static void operator delete(CWnd* wnd, std::destroying_delete_t);

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return QnSafeMember(this, &CWnd::m_hWnd); }
  operator HWND() const { return m_hWnd; }

  // The window object of a handle: the one attached to it, or a temporary
  // one kept until the handle is destroyed. Null for a null handle.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  static CDC* DCFromHandle(WPARAM hdc);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Makes this object the window's procedure (the old one becomes Default()).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // The class name: a registered class, or one the layer makes
  // ("Button", "Edit", ...). The widget is made to fit the class.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU idOrMenu, void* param = nullptr);
  BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, void* param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PostNcDestroy() {}
  virtual void PreSubclassWindow() {}

  // Dispatch.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // The current message given to DefWindowProc.
  LRESULT Default();
  static const MSG* GetCurrentMessage();
  // PreTranslateMessage of the target and each parent up to the top-level window.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

  // Tree.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetWindow(UINT relation) const;
  CWnd* GetTopWindow() const;
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
  BOOL IsChild(const CWnd* wnd) const;
  static CWnd* GetFocus();
  CWnd* SetFocus();
  static CWnd* GetActiveWindow();
  CWnd* SetActiveWindow();
  static CWnd* GetCapture();
  CWnd* SetCapture();

  // State.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
  void SetWindowText(const char* text);
  void GetWindowText(CString& text) const;
  int GetWindowText(char* buffer, int size) const;
  int GetWindowTextLength() const;
  CString GetClassName() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Geometry.
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  // The part of the window that shows, in window coordinates; null shows
  // the whole window. The window keeps its own copy of the region.
  int SetWindowRgn(const CRgn* region, BOOL redraw);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void MapWindowPoints(CWnd* to, RECT* rect) const;
  void MapWindowPoints(CWnd* to, POINT* points, UINT count) const;
  virtual void CalcWindowRect(RECT* clientRect, UINT adjustType = 0);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  CWnd* ChildWindowFromPoint(POINT point) const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  void BringWindowToTop();

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void ValidateRect(const RECT* rect);
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  void SetRedraw(BOOL redraw = TRUE);
  BOOL FlashWindow(BOOL invert);
  BOOL LockWindowUpdate();
  void UnlockWindowUpdate();

  // Timers, menus, scroll bars.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void (*)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
  BOOL KillTimer(UINT_PTR id);
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar();
  CMenu* GetSystemMenu(BOOL revert) const;
  int GetScrollPos(int bar) const;
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  void GetScrollRange(int bar, int* minPos, int* maxPos) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void ShowScrollBar(UINT bar, BOOL show = TRUE);

  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);
  // Tool tips of the window's child controls. While they are on, the mouse
  // resting over a visible child of the window (input that goes through
  // the message pre-translation) asks this window for the child's tip
  // with WM_NOTIFY TTN_NEEDTEXTA (hdr.idFrom = the child's handle, uFlags
  // TTF_IDISHWND) and a non-empty answer shows near the mouse; a click, a
  // key or the mouse leaving the child hides it. FALSE without a window.
  BOOL EnableToolTips(BOOL enable = TRUE);
  BOOL AreToolTipsEnabled() const { return m_toolTips; }
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(class CDataExchange* dx);

  // The Qt widget of the window (null for none) and the widget child
  // windows are placed in.
  QWidget* GetWidget() const;
  QWidget* GetClientWidget() const;

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 protected:
  // The default handlers; a class's table names the ones it overrides.
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnSize(UINT type, int cx, int cy);
  void OnMove(int x, int y);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnNcHitTest(CPoint point);
  void OnPaint();
  void OnNcPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnTimer(UINT_PTR id);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnRButtonDblClk(UINT flags, CPoint point);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnMButtonUp(UINT flags, CPoint point);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnMouseLeave();
  int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnContextMenu(CWnd* wnd, CPoint point);
  void OnShowWindow(BOOL show, UINT status);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnWindowPosChanged(WINDOWPOS* pos);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  BOOL OnNcActivate(BOOL active);
  void OnChildActivate();
  void OnSysCommand(UINT id, LPARAM lParam);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnCaptureChanged(CWnd* wnd);
  void OnEnterSizeMove();
  void OnExitSizeMove();
  void OnEnable(BOOL enable);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnDrawItem(int id, DRAWITEMSTRUCT* dis);
  void OnMeasureItem(int id, MEASUREITEMSTRUCT* mis);
  UINT OnGetDlgCode();
  void OnSettingChange(UINT flags, const char* section);
  void OnSysColorChange();

  // Reflection: a control handles its own WM_COMMAND/WM_NOTIFY/WM_CTLCOLOR.
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);

 public:
  // The procedure replaced by SubclassWindow (or the class's own), called by DefWindowProc.
  WNDPROC m_pfnSuper = nullptr;

  CFont* m_pFont = nullptr;
  CMenu* m_pMenu = nullptr;
  bool m_temporary = false;  // made by FromHandle

 private:
  // What the destructor does to the window: the window no longer calls
  // into the object, and goes.
  void LetWindowGo();
  bool m_toolTips = false;   // EnableToolTips
};

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

// Notification codes the standard controls send to their parent.
constexpr UINT BN_CLICKED = 0, BN_PAINT = 1, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_MAXTEXT = 0x0501;
constexpr UINT CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
               CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;
constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1;
constexpr UINT NM_FIRST = 0;
constexpr UINT NM_CLICK = static_cast<UINT>(-2), NM_DBLCLK = static_cast<UINT>(-3), NM_RETURN = static_cast<UINT>(-4),
               NM_RCLICK = static_cast<UINT>(-5), NM_RDBLCLK = static_cast<UINT>(-6),
               NM_SETFOCUS = static_cast<UINT>(-7), NM_KILLFOCUS = static_cast<UINT>(-8),
               NM_CUSTOMDRAW = static_cast<UINT>(-12);

// The window classes the layer makes widgets for.
namespace platform::mfc {
// Registers the layer's classes ("AfxWnd", "Button", "Edit", "Static",
// "ComboBox", "ListBox", "#32770" ...); called on first use.
void RegisterLayerClasses();
// The answer of the modal-loop hook for a dialog, message box, menu or
// file dialog (see app.h); null when none is set.
}  // namespace platform::mfc
