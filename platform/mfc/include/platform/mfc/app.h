#pragma once
// The application object, message boxes, help, the wait cursor and the
// one hook through which every modal loop of the layer goes.
//
// Modal loops (CDialog::DoModal, CMenu::TrackPopupMenu, CFileDialog and
// CPropertySheet::DoModal) ask the modal hook first: a test answers them
// there (it may drive the dialog with QTest or call EndDialog) and nothing
// blocks. Without a hook a real Qt event loop runs. Message boxes go
// through the message-box hook of platform/win.h.
#include <functional>
#include <optional>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"

class CDocTemplate;
class CDocument;
class CFileDialog;
class CDialog;
class CFontDialog;

namespace platform::mfc {

struct ModalLoop {
  enum Kind { Dialog, Menu, FileDialog, PropertySheet, PrintDialog, FontDialog, PageSetupDialog } kind;
  CWnd* window = nullptr;  // the dialog, property sheet or the menu's owner
  CMenu* menu = nullptr;
  POINT point{0, 0};
  CFileDialog* fileDialog = nullptr;
  // The print dialog (platform/print's CPrintDialog): the hook may set its
  // page range and printer before it answers IDOK. The page-setup dialog
  // (CPageSetupDialog) comes here too: the hook may set its paper, margins
  // and device mode.
  CDialog* printDialog = nullptr;
  // The font dialog: the hook may set its font and colour (m_cf) before it
  // answers IDOK.
  CFontDialog* fontDialog = nullptr;
};
// The answer: the dialog's result, the chosen command (0 for none), IDOK or
// IDCANCEL for a file dialog; nullopt runs the loop for real. A dialog
// ended with EndDialog inside the hook ends with that result.
using ModalHook = std::function<std::optional<INT_PTR>(ModalLoop& loop)>;
ModalHook SetModalHook(ModalHook hook);  // returns the previous one
std::optional<INT_PTR> AskModalHook(ModalLoop& loop);

// Help requests (WinHelp/HtmlHelp) go here; tests observe them. The answer
// says whether a help viewer took the request.
using HelpHook = std::function<BOOL(const CString& file, UINT command, DWORD_PTR data)>;
HelpHook SetHelpHook(HelpHook hook);

// A message loop of the calling thread's own, for a control that keeps
// the input to itself for a while (an in-place label editor): until `done`
// answers true it serves posted and sent messages, timers and Qt's events
// as the application's loop does, offering every posted message and every
// mouse and key input to `filter` first (true: the filter took it; see
// platform::SetThreadMessageFilter). A WM_QUIT ends the loop and is posted
// again for the loops outside it; FALSE then, TRUE when `done` ended it.
BOOL RunFilteredLoop(const std::function<bool()>& done, const std::function<bool(MSG*)>& filter);

// The shell's verbs on a document or address (ShellExecuteA) go here; without
// a hook "open" hands the target to the desktop's URL handler.
using ShellHook = std::function<BOOL(const CString& verb, const CString& target, const CString& parameters)>;
ShellHook SetShellHook(ShellHook hook);

}  // namespace platform::mfc

constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_FINDER = 0x000B,
               HELP_CONTENTS = 0x0003, HH_DISPLAY_TOPIC = 0x0000, HH_HELP_CONTEXT = 0x000F;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWnd* m_pMainWnd = nullptr;
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Idle work: update handlers of the main window's bars (WM_IDLEUPDATECMDUI).
  virtual BOOL OnIdle(LONG count);
  virtual int Run();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }
};

class CDocManager {
 public:
  virtual ~CDocManager();
  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return static_cast<CDocTemplate*>(m_templateList.GetNext(pos)); }
  int GetDocumentCount() const;
  CDocument* OpenDocumentFile(const char* path);
  void CloseAllDocuments(BOOL endSession);
  CPtrList m_templateList;
};

// The application's most recently used files, newest first: entries
// "File1" ... (the entry format) of a profile section; an empty entry ends
// the list. The list always has its size; unused entries are empty.
class CRecentFileList {
 public:
  CRecentFileList(UINT start, const char* section, const char* entryFormat, int size);
  virtual ~CRecentFileList() = default;
  int GetSize() const { return static_cast<int>(m_arrNames.size()); }
  CString& operator[](int index) { return m_arrNames[static_cast<size_t>(index)]; }
  const CString& operator[](int index) const { return m_arrNames[static_cast<size_t>(index)]; }
  // Puts the path first; the same path further down (compared without
  // case) goes, and the oldest falls off a full list.
  virtual void Add(const char* path);
  virtual void Remove(int index);
  virtual void ReadList();
  virtual void WriteList();
  // The entry as a menu shows it: a file directly in the folder of the
  // first `currentDirLength` bytes of `currentDir` by its name alone (either
  // slash separates), any other by its whole path. FALSE for an empty entry
  // or an index out of range.
  virtual BOOL GetDisplayName(CString& name, int index, const char* currentDir, int currentDirLength) const;

  UINT m_nStart;  // the number of the first entry's command, counted from 0
  CString m_strSectionName;
  CString m_strEntryFormat;
  std::vector<CString> m_arrNames;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(const char* appName = nullptr);
  // The application object of a plug-in library built on the layer: it runs
  // under the host program's application, which stays AfxGetApp().
  struct LibraryModule {};
  CWinApp(LibraryModule, const char* appName);
  ~CWinApp() override;

  const char* m_pszAppName = nullptr;
  const char* m_pszExeName = nullptr;
  const char* m_pszProfileName = nullptr;
  const char* m_pszRegistryKey = nullptr;
  const char* m_pszHelpFilePath = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CDocManager* m_pDocManager = nullptr;
  int m_nWaitCursorCount = 0;  // > 0 while the wait cursor shows
  BOOL m_bHelpMode = FALSE;     // context help (Shift+F1) is being chosen

  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(const char* path);
  // The recent-file list (section "Recent File List", entries "File%d")
  // of `maxFiles` entries read from the profile; none for 0.
  void LoadStdProfileSettings(UINT maxFiles = 4);
  // Adds the path to the recent-file list (when there is one) and writes
  // the list.
  virtual void AddToRecentFileList(const char* path);
  CRecentFileList* m_pRecentFileList = nullptr;
  // Names the registry key of the application profile: the profile name
  // becomes the application name, and the profile functions below read and
  // write HKEY_CURRENT_USER\Software\<key>\<application>\<section>.
  void SetRegistryKey(const char* key);
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

  // nCode 1 begins, -1 ends, 0 restores the wait cursor.
  virtual void DoWaitCursor(int code);
  virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
  virtual void HtmlHelp(DWORD_PTR data, UINT command = HH_HELP_CONTEXT);
  // Printer selection: the device names and mode of the chosen printer
  // (kept opaque); the print service reads them back.
  virtual void SelectPrinter(void* devNames, void* devMode, BOOL freeOld = TRUE);
  void* m_hDevNames = nullptr;
  void* m_hDevMode = nullptr;
  virtual int DoMessageBox(const char* prompt, UINT type, UINT helpId);
  void OnFileNew() {}
};

// HTML help on a help file: asks the help hook; FALSE (no window) when no
// viewer took the request. The owner is not used.
HWND HtmlHelpA(HWND owner, const char* file, UINT command, DWORD_PTR data);
// Values above 32 mean success, as the classic call.
INT_PTR ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                      const char* directory, int show);

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// Makes the layer's window classes and a Qt application when none exists.
void AfxWinInit();
// Registers a window class with the layer's procedure; the name it returns
// lives as long as the process.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                HICON icon = nullptr);
BOOL AfxRegisterClass(WNDCLASSA* cls);
// Registers `name` once as a copy of the layer's window class `base` (its
// procedure, extra bytes and the widget its windows get); TRUE when the
// class exists afterwards.
BOOL AfxRegisterClassCopy(const char* base, const char* name);
int GetSystemMetrics(int index);
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
              SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXICON = 11,
              SM_CYICON = 12, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CXMIN = 28,
              SM_CYMIN = 29, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXSMICON = 49, SM_CYSMICON = 50,
              SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62;
UINT GetCaretBlinkTime();

// Removes the next message of the calling thread's queue and dispatches it
// (after the PreTranslateMessage walk of its window); with nothing queued it
// serves the waiting window-system input (mouse, keys, paints) once. FALSE
// when the message was WM_QUIT, which is then consumed: a loop that stops on
// it posts it again for the loop outside.
BOOL AfxPumpMessage();

// The system's metrics of window frames with their fonts, the answer of
// SystemParametersInfoA (cursor.h) to SPI_GETNONCLIENTMETRICS: the fonts are
// the desktop's.
struct NONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth, iScrollWidth, iScrollHeight, iCaptionWidth, iCaptionHeight;
  LOGFONT lfCaptionFont;
  int iSmCaptionWidth, iSmCaptionHeight;
  LOGFONT lfSmCaptionFont;
  int iMenuWidth, iMenuHeight;
  LOGFONT lfMenuFont, lfStatusFont, lfMessageFont;
};
using NONCLIENTMETRICS = NONCLIENTMETRICSA;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
namespace platform::mfc {
void GetNonClientMetrics(NONCLIENTMETRICSA& out);
}  // namespace platform::mfc
// The high bit is set while the key is down (shift, control, alt as of the last input event).
SHORT GetKeyState(int vk);
