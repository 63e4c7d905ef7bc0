#pragma once
// Dialogs from the templates of the current resource module, and data
// exchange.
//
// Create (modeless) and DoModal make the dialog from the DIALOG template
// of AfxGetResourceHandle() (rc.h): dialog units become pixels with the
// template font's average character width and height (x * cx / 4,
// y * cy / 8), every control of the template is made as a child with its
// id, then WM_INITDIALOG runs OnInitDialog (which exchanges data into the
// controls). A missing template makes Create return FALSE and DoModal -1.
// DoModal asks the modal hook (app.h) before it runs a loop.
//
// A dialog may also come from a template in memory (CreateIndirect for a
// modeless one, InitModalIndirect before DoModal): the DLGTEMPLATE layout
// of style, extended style, item count, x, y, cx, cy (16-bit each), menu
// and class words of 0, the title in UTF-16 and, with DS_SETFONT, the
// point size and the UTF-16 face name. Item templates are not read: such
// a dialog makes its controls itself, in its WM_CREATE handler (which runs
// before OnInitDialog) or later.
//
// IsDialogMessage (called from PreTranslateMessage for keys) moves the
// focus with Tab and Shift+Tab among visible, enabled WS_TABSTOP controls,
// moves among the radio buttons of a group with the arrow keys, sends
// IDCANCEL for Esc and presses the default button (or the focused push
// button) for Enter, unless the focused control asks for the key
// (WM_GETDLGCODE).
#include <memory>

#include "platform/mfc/rc.h"
#include "platform/mfc/wnd.h"

using WCHAR = char16_t;
constexpr UINT CP_ACP = 0;
// The ANSI code page (Shift-JIS) to UTF-16, as a template holds texts:
// with `chars` 0 the number of UTF-16 units needed, else the number
// written (0 when `out` is too small). `bytes` -1 takes the text with its
// terminating zero, which is then converted too.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int bytes, WCHAR* out, int chars);

namespace platform::mfc {

// The control the keyboard moved the focus to (Tab, a dialog's first
// focus, GotoDlgCtrl): one that keeps a selection (an edit, which answers
// WM_GETDLGCODE with DLGC_HASSETSEL) selects its whole text, so that what
// the user types next replaces the value instead of joining it. A click
// places the caret and selects nothing.
void SelectForTyping(HWND control);
// The first window inside `top` (depth first, in the windows' order) that
// the Tab key reaches: shown, enabled, and one the display lets take the
// focus by Tab (an edit, a tab-stop button); null without any.
HWND FirstTabWindow(HWND top);

}  // namespace platform::mfc

constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(const char* templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(const char* templateName, CWnd* parent = nullptr);
  virtual BOOL CreateIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
  // The next DoModal makes the dialog from `dialogTemplate`, which must
  // stay alive until DoModal returns.
  BOOL InitModalIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL IsDialogMessage(MSG* msg);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(RECT* rect) const;
  BOOL IsModal() const { return m_bModal; }
  // The template id and the parent the constructor was given.
  UINT m_nIDHelp = 0;
  UINT m_nTemplateId = 0;
  const char* m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 protected:
  LRESULT OnInitDialogMessage(WPARAM, LPARAM);
  LRESULT OnGetDefId(WPARAM, LPARAM);
  LRESULT OnSetDefId(WPARAM, LPARAM);
  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }
  void OnClose();
  BOOL OnEraseBkgnd(CDC* dc);
  // Makes the window and the controls from the template; the caller shows it.
  BOOL CreateFromTemplate(CWnd* parent);
  // Asks the window manager for a caption with close alone where the
  // dialog's style has no minimise or maximise box.
  void AskCaptionsFrame();
  void MakeModalWindow();
  virtual void PreInitDialog() {}

  BOOL m_bModal = FALSE;
  // The template of CreateIndirect / InitModalIndirect, read into the
  // form the resource templates have.
  std::unique_ptr<platform::mfc::DialogTemplate> m_indirect;
  bool m_ended = false;
  UINT m_defId = IDOK;
  int m_duX = 6, m_duY = 13;
  std::unique_ptr<CFont> m_font;
};

// Data exchange between controls and members. A failed check shows a
// message box and throws CUserException*; UpdateData then returns FALSE.
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
  // The control; an id the dialog lacks fails the exchange.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the group that starts at id (-1 none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Slider(CDataExchange* dx, int id, int& value);
void DDX_Scroll(CDataExchange* dx, int id, int& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
