#pragma once
// Frames: CFrameWnd (a QMainWindow; toolbars and docks go around its
// client area), CMDIFrameWnd with its MDI client window (a QMdiArea, id
// AFX_IDW_PANE_FIRST; the frame's client may be swapped for another one)
// and CMDIChildWnd (a QMdiSubWindow, ids from AFX_IDM_FIRST_MDICHILD).
//
// The MDI client answers WM_MDIACTIVATE, WM_MDIGETACTIVE, WM_MDIDESTROY,
// WM_MDINEXT, WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDICASCADE, WM_MDITILE and
// WM_MDIICONARRANGE; activation (also by a click in Qt) sends
// WM_MDIACTIVATE to the child losing and the child gaining it
// (wParam the one deactivated, lParam the one activated).
//
// Commands go frame -> active view -> document -> template, then the frame,
// then the application; an MDI frame offers them to its active child
// first. WM_INITMENUPOPUP runs the update handlers of a menu's items; an MDI
// frame's Window menu then ends with the list of its windows.
#include <string>
#include <vector>

#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"

class CView;
class CDocument;
class CDocTemplate;
class CMDIFrameWnd;
class CMDIChildWnd;

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000, FWS_PREFIXTITLE = 0x00004000, FWS_SNAPTOBARS = 0x00002000;
constexpr UINT MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001, MDITILE_SKIPDISABLED = 0x0002;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr UINT ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_CLOSE = 0xE102, ID_FILE_SAVE = 0xE103,
               ID_FILE_SAVE_AS = 0xE104, ID_FILE_PRINT_SETUP = 0xE106, ID_FILE_PRINT = 0xE107,
               ID_FILE_PRINT_PREVIEW = 0xE109, ID_APP_EXIT = 0xE141, ID_APP_ABOUT = 0xE140,
               ID_EDIT_COPY = 0xE122, ID_EDIT_CUT = 0xE123, ID_EDIT_PASTE = 0xE125, ID_WINDOW_NEW = 0xE130,
               ID_WINDOW_ARRANGE = 0xE131, ID_WINDOW_CASCADE = 0xE132, ID_WINDOW_TILE_HORZ = 0xE133,
               ID_WINDOW_TILE_VERT = 0xE134, ID_HELP_INDEX = 0xE142, ID_HELP_FINDER = 0xE143,
               ID_HELP_USING = 0xE144, ID_CONTEXT_HELP = 0xE145, ID_HELP = 0xE146, ID_DEFAULT_HELP = 0xE147;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  class CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;
  static const CRect rectDefault;

  virtual BOOL Create(const char* className, const char* title, DWORD style = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* parent = nullptr, const char* menuName = nullptr,
                      DWORD exStyle = 0, CCreateContext* context = nullptr);
  // Title (first part of string resource id), menu and accelerators of id.
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL LoadAccelTable(UINT id);
  virtual void RecalcLayout(BOOL notify = TRUE);
  virtual void ActivateFrame(int show = -1);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual CView* GetActiveView() const;
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(const char* docName);
  void SetTitle(const char* title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }
  virtual void GetMessageString(UINT id, CString& message) const;
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  BOOL IsFrameWnd() const { return TRUE; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override { delete this; }

  CString m_strTitle;
  HACCEL m_hAccelTable = nullptr;
  HMENU m_hMenuDefault = nullptr;
  UINT m_nIDHelp = 0;
  BOOL m_bAutoMenuEnable = TRUE;
  CMenu m_menu;  // the frame's own menu (LoadFrame)
  // Set while a mode such as a print preview owns the frame: closing the
  // frame calls it instead of closing.
  void (*m_lpfnCloseProc)(CFrameWnd* frame) = nullptr;

  DECLARE_MESSAGE_MAP()
 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnSize(UINT type, int cx, int cy);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    if (!cs.lpszClass) cs.lpszClass = (cs.style & WS_CHILD) ? "AfxMDIChild" : "AfxFrame";
    return TRUE;
  }
  void OnClose();
  void OnDestroy();
  void OnSetFocus(CWnd* old);
  LRESULT OnInitMenuPopup(WPARAM menu, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  CView* m_pViewActive = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  // The current MDI client; the shell may put another one in its place.
  HWND m_hWndMDIClient = nullptr;
  virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu);
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  void MDINext();
  void MDIPrev();
  void MDICascade();
  void MDITile(int flags = MDITILE_VERTICAL);
  void MDIIconArrange();
  CFrameWnd* GetActiveFrame() override;
  void RecalcLayout(BOOL notify = TRUE) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  virtual HMENU GetWindowMenuPopup(HMENU menuBar);
  // A command with the id of a child of the MDI client (a window list's
  // entry, AFX_IDM_FIRST_MDICHILD on) activates that child, restored when
  // it was minimised; other commands take the frame's route.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The window list: the shown children of the current MDI client in the
  // order they were made, at most `max`, each with its id (the command that
  // activates it), its caption "&n title" and whether it is active.
  struct WindowListEntry {
    UINT id;
    std::string caption;
    bool active;
  };
  std::vector<WindowListEntry> GetWindowList(int max = 9) const;

  DECLARE_MESSAGE_MAP()
 protected:
  // The frame's Window menu (GetWindowMenuPopup of its menu) ends with the
  // window list, after a separator, each time it opens, after the update
  // handlers ran; the list of the last opening goes first.
  LRESULT OnInitWindowMenu(WPARAM menu, LPARAM lParam);
  void OnWindowCascade() { MDICascade(); }
  void OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
  void OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }
  void OnWindowArrange() { MDIIconArrange(); }
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  BOOL Create(const char* className, const char* title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  BOOL LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy();
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int show = -1) override;
  BOOL DestroyWindow() override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  HMENU m_hMenuShared = nullptr;

  DECLARE_MESSAGE_MAP()
 protected:
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

// The default processing of windows that take part in MDI without being
// CMDIFrameWnd or CMDIChildWnd objects (windows of other class libraries).
//
// DefMDIChildProc: WM_CLOSE asks the MDI client to destroy the child,
// WM_CHILDACTIVATE activates it there, WM_SYSCOMMAND SC_CLOSE closes it,
// SC_NEXTWINDOW goes to the next child; a child that goes hands the
// activation on. A window that is no MDI child gets the plain default.
LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// DefFrameProc: WM_SETFOCUS goes to the active child or else the client,
// WM_SIZE lays the client over the whole client area of the frame.
LRESULT DefFrameProc(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// The MDI keys of the loop: Ctrl+F4 closes the active child, Ctrl+F6 and
// Ctrl+Tab (with Shift: backwards) go to the next child. TRUE when the
// message was one of them and a child took it.
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
