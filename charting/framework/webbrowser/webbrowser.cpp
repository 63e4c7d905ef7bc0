// The web browser screen library.
#include <QUrl>

#include "QNDocTemplate.h"
#include "QNMainFrame.h"
#include "QNScreenEntry.h"
#include "QNWebBrowserDlg.h"
#include "QNWinIF.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"
#include "platform/window.h"

// Puts a browser control into a dialog screen and ties it to the document title and the command
// bar's address box. OnInitDialog creates the control and opens the first address. From then on
// commands go down to the control through OnCommandRange, and its events come back as messages
// that OnBrowserEvent sends to the parent screen. Stored and typed addresses both pass through
// NavigateTo, which checks them. One counter, shared by the browser screens of the process,
// decides whether a page may open another window.
extern "C" const unsigned char qnwebbrowser_rc[];
extern "C" const size_t qnwebbrowser_rc_size;
extern "C" const unsigned char qnwebbrowser_toolbar3003[];
extern "C" const size_t qnwebbrowser_toolbar3003_size;
// The module name must match the one Library() looks up, or the dialog, menu and strings are not
// found. The toolbar bitmap below has the same number, 3003, as the document template.
QN_REGISTER_RESOURCE("QNWebBrowser", "RC", 1, qnwebbrowser_rc, qnwebbrowser_rc_size);
QN_REGISTER_RESOURCE("QNWebBrowser", "BITMAP", 3003, qnwebbrowser_toolbar3003, qnwebbrowser_toolbar3003_size);

namespace {

constexpr UINT kDialog = 3001, kBrowser = 3002, kTemplate = 3003, kToolMenu = 3005, kNotOpened = 3010;
constexpr UINT kAddressBox = 36006;
constexpr UINT WM_NEWWINDOW = WM_USER + 100;

// Completed navigations since the last new-window request, for every
// browser screen of the process.
int g_navigations = 0;
CString g_manual = "https://www.example.com/manual/webbrowser.html";

// Windows gives the same number for the same registered name, so sender and receiver need to share
// only the text.
UINT CompleteNavigationMessage() {
  static const UINT message = RegisterWindowMessageA("CompleteNavigation");
  return message;
}
// The message map's ON_REGISTERED_MESSAGE refers to a variable, not a value, so the number is kept
// in one.
UINT g_completeNavigation = CompleteNavigationMessage();

HINSTANCE Library() { return AfxModuleHandle("QNWebBrowser"); }

bool AllowedAddress(const CString& address) {
  const QUrl url = QUrl::fromUserInput(platform::FromSjis(address.str()));
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "file");
}

}  // namespace

// ---- the browser control

IMPLEMENT_DYNCREATE(CQNBrowserCtrl, CWebBrowser2)

void CQNBrowserCtrl::OnBrowserEvent(BrowserEvent& e) {
  switch (e.id) {
    case 102:  // the status text goes to the nearest frame's message bar
      if (CFrameWnd* frame = GetParentFrame())
        frame->SendMessage(0x0362 /* WM_SETMESSAGESTRING */, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
      break;
    // Command state change: -1 concerns the toolbar commands as a whole, 1 forward and 2 back. The
    // flags kept here are what OnUpdateCommandRange and the X buttons ask later.
    case 105:
      if (e.command == -1) m_bUpdateCommands = e.enable;
      if (e.command == 1) m_bCanGoForward = e.enable;
      if (e.command == 2) m_bCanGoBack = e.enable;
      break;
    // Navigation completed. SendMessage returns only after the handler has run, so the pointer
    // into the local url stays valid; a posted message would outlive it.
    case 252:
      if (CWnd* parent = GetParent()) {
        const CString url = GetLocationURL();
        parent->SendMessage(CompleteNavigationMessage(), reinterpret_cast<WPARAM>(url.GetString()), 0);
      }
      break;
    // New window requested. Both parameters are pointers that OnNewWindow writes its answer
    // through, so this too has to be sent, not posted.
    case 251:
      if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NEWWINDOW, reinterpret_cast<WPARAM>(e.ppDisp), reinterpret_cast<LPARAM>(e.cancel));
      break;
    default: break;
  }
}

// ---- the frame

IMPLEMENT_DYNCREATE(CQNWebBrowserFrm, CQNChildFrm)

BEGIN_MESSAGE_MAP(CQNWebBrowserFrm, CQNChildFrm)
  ON_NOTIFY(100, kAddressBox, OnChangeControl)
END_MESSAGE_MAP()

// ---- the screen

IMPLEMENT_DYNAMIC(CQNWebBrowserDlg, CQNBaseDlg)

BEGIN_MESSAGE_MAP(CQNWebBrowserDlg, CQNBaseDlg)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(g_completeNavigation, OnCompleteNavigation)
  ON_MESSAGE(WM_NEWWINDOW, OnNewWindow)
  ON_COMMAND_RANGE(36000, 36999, OnCommandRange)
  ON_UPDATE_COMMAND_UI_RANGE(36000, 36999, OnUpdateCommandRange)
END_MESSAGE_MAP()

CQNWebBrowserDlg::CQNWebBrowserDlg(CWnd* parent) : CQNBaseDlg(kDialog, parent) {}
CQNWebBrowserDlg::~CQNWebBrowserDlg() = default;

void CQNWebBrowserDlg::SetManualAddress(const CString& address) { g_manual = address; }
int CQNWebBrowserDlg::NavigationCount() { return g_navigations; }

// The control's window goes first, while its parent still exists; the check covers a screen whose
// control was never created.
BOOL CQNWebBrowserDlg::DestroyWindow() {
  if (m_browser.GetSafeHwnd()) m_browser.DestroyWindow();
  return CQNBaseDlg::DestroyWindow();
}

void CQNWebBrowserDlg::FitBrowser() {
  // A size message can arrive while the dialog is being created, before the control has a window.
  if (!m_browser.GetSafeHwnd()) return;
  CRect rect;
  GetClientRect(&rect);
  // The control's border lies outside the client area.
  AdjustWindowRectEx(&rect, m_browser.GetStyle(), FALSE, WS_EX_CLIENTEDGE);
  // With a 2 pixel edge and no other border, a 400 by 300 client area gives a control from -2,-2
  // to 402,302: the edge is clipped and the page fills the screen.
  m_browser.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CQNWebBrowserDlg::OnInitDialog() {
  // The base class runs first: it puts the caller's resource module back and sizes the host, so
  // the control is then fitted to a settled client area.
  CQNBaseDlg::OnInitDialog();
  // A starting size in dialog units; FitBrowser replaces it right after creation.
  CRect rect(7, 7, 67, 32);
  MapDialogRect(&rect);
  m_browser.Create("", WS_CHILD | WS_VISIBLE, rect, this, kBrowser);
  FitBrowser();
  CString address = GetParam("LastURL");
  if (address.IsEmpty()) address = CQNWinIFManager::Instance()->InitialWebSite();
  // A refused address shows its message but does not fail the creation: the screen stays open
  // without a page.
  if (m_browser.GetSafeHwnd()) NavigateTo(address);
  return TRUE;
}

// TRUE means that the navigation was handed to the control, not that the page loaded; completion
// arrives later in OnCompleteNavigation.
BOOL CQNWebBrowserDlg::NavigateTo(const CString& address) {
  if (!m_browser.GetSafeHwnd() || address.IsEmpty()) return FALSE;
  if (!AllowedAddress(address)) {
    CString format;
    {
      // The library's resources are current only within this block, so the previous module is back
      // before the message box starts handling other messages.
      AfxResourceModule own(Library());
      format.LoadString(kNotOpened);
    }
    CString text;
    text.Format(format, address.GetString());
    MessageBox(text, nullptr, MB_OK | MB_ICONWARNING);
    return FALSE;
  }
  VARIANT url;
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocStringSjis(address.str());
  VARIANT flags;
  flags.vt = VT_I4;
  flags.lVal = 0;
  VARIANT empty;
  m_browser.Navigate2(&url, &flags, &empty, &empty, &empty);
  // Frees the string allocated for the address; the other variants hold nothing that needs
  // freeing.
  VariantClear(&url);
  return TRUE;
}

void CQNWebBrowserDlg::OnSize(UINT type, int cx, int cy) {
  CQNBaseDlg::OnSize(type, cx, cy);
  FitBrowser();
}

void CQNWebBrowserDlg::DoChangedControl(CXTPControl* control) {
  if (!control || control->GetID() != static_cast<int>(kAddressBox)) return;
  auto* box = dynamic_cast<CXTPControlComboBox*>(control);
  if (!box) return;
  const std::string text = box->GetEditText();
  if (text.empty()) return;
  bool listed = false;
  for (int i = 0; i < box->GetCount() && !listed; ++i) listed = box->GetLBText(i) == text;
  if (!listed) box->AddString(text);
  if (m_browser.GetSafeHwnd()) NavigateTo(CString(text));
}

// Stores where the control is, not what was typed last. If no page was opened the value is empty,
// and OnInitDialog then falls back to the start page.
void CQNWebBrowserDlg::OnSaveWorkspaceData() { SetParam("LastURL", m_browser.GetLocationURL()); }

CMultiDocTemplate* CQNWebBrowserDlg::InitDocTemplate() {
  // The frame class matters here: its message map carries the address box's notification.
  return new CMyMultiDocTemplate(Library(), kTemplate, RUNTIME_CLASS(CQNDocument), RUNTIME_CLASS(CQNWebBrowserFrm),
                                 RUNTIME_CLASS(CQnView));
}

BOOL CQNWebBrowserDlg::DoHelp_() {
  ShellExecuteA(GetSafeHwnd(), "open", g_manual, "", "", SW_SHOW);
  return TRUE;
}

void CQNWebBrowserDlg::DoFilePrint() {
  // Replaces the base class's printing through its printer object: the control prints its own page
  // after asking the user.
  if (m_browser.GetSafeHwnd()) m_browser.ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr);
}

void CQNWebBrowserDlg::DoFilePrintPreview() {
  if (m_browser.GetSafeHwnd()) m_browser.ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr);
}

BOOL CQNWebBrowserDlg::DoGetToolMenu(CXTPControlButton* button) {
  CMenu menu;
  {
    AfxResourceModule own(Library());
    if (!menu.LoadMenu(kToolMenu)) return FALSE;
  }
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return FALSE;
  return CQNWinIFManager::Instance()->LoadMenuA(button, popup);
}

void CQNWebBrowserDlg::SetTextSize(LONG size) {
  if (!m_browser.GetSafeHwnd()) return;
  VARIANT in;
  in.vt = VT_I4;
  in.lVal = size;
  m_browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
}

void CQNWebBrowserDlg::OnCommandRange(UINT id) {
  if (!m_browser.GetSafeHwnd()) return;
  switch (id) {
    case 36001: SetTextSize(3); break;
    case 36002: SetTextSize(4); break;
    case 36003: SetTextSize(2); break;
    case 36004: SetTextSize(1); break;
    case 36005: SetTextSize(0); break;
    case 36007: m_browser.GoBack(); break;
    case 36009: {
      VARIANT out;
      m_browser.ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out);
      // A size reported in another type leaves the text size as it is.
      if (out.vt == VT_I2 || out.vt == VT_I4) {
        const LONG now = out.vt == VT_I2 ? out.iVal : out.lVal;
        // Steps through 0 to 4 and wraps: 2 becomes 3, 4 becomes 0, and a value outside the range,
        // such as 7, becomes 2.
        SetTextSize(now >= 0 && now <= 3 ? now + 1 : now == 4 ? 0 : 2);
      }
      VariantClear(&out);
      break;
    }
    case 36010: m_browser.GoForward(); break;
    case 36011: m_browser.GoHome(); break;
    case 36013: m_browser.Refresh(); break;
    case 36014: m_browser.GoSearch(); break;
    case 36015: m_browser.Stop(); break;
    default: break;
  }
}

void CQNWebBrowserDlg::OnUpdateCommandRange(CCmdUI* ui) {
  switch (ui->m_nID) {
    case 36007: ui->Enable(m_browser.CanGoBack()); break;
    case 36010: ui->Enable(m_browser.CanGoForward()); break;
    case 36009: ui->Enable(TRUE); break;
    // These two have no case in OnCommandRange either, so they stay disabled.
    case 36008:
    case 36012: ui->Enable(FALSE); break;
    default: break;
  }
}

LRESULT CQNWebBrowserDlg::OnCompleteNavigation(WPARAM wParam, LPARAM) {
  const CString address(wParam ? reinterpret_cast<const char*>(wParam) : "");
  if (auto* view = dynamic_cast<CView*>(GetParent()))
    if (CDocument* doc = view->GetDocument()) doc->SetTitle(address);
  if (auto* main = dynamic_cast<CQNMainFrame*>(AfxGetMainWnd()))
    if (CXTPCommandBars* bars = main->GetCommandBars())
      for (int i = 0; i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        // The first address box found in the bars gets the address, and the search stops there.
        CXTPControl* found = bar ? bar->GetControls()->FindControl(xtpControlComboBox, kAddressBox, TRUE, TRUE) : nullptr;
        if (auto* box = dynamic_cast<CXTPControlComboBox*>(found)) {
          box->SetEditText(address.str());
          break;
        }
      }
  // Runs for the first completion after a reset only, so the counter moves between 0 and 1. The
  // size message claims one pixel more each way, 801 by 601 for 800 by 600, to make the layout run
  // again; FitBrowser still measures the real client area.
  if (g_navigations == 0) {
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width() + 1, client.Height() + 1));
    ++g_navigations;
  }
  return 1;
}

LRESULT CQNWebBrowserDlg::OnNewWindow(WPARAM wParam, LPARAM lParam) {
  auto** dispatch = reinterpret_cast<IDispatch**>(wParam);
  auto* cancel = reinterpret_cast<BOOL*>(lParam);
  // A page that opens windows without end: a new window opens only once a
  // navigation completed since the last one.
  if (g_navigations == 0) {
    if (cancel) *cancel = TRUE;
    return 0;
  }
  // Reset before cloning, so that a further request arriving meanwhile is cancelled unless a
  // navigation has completed by then.
  g_navigations = 0;
  CQNBaseDlg* copy = Clone();
  auto* screen = dynamic_cast<CQNWebBrowserDlg*>(copy);
  if (!screen || !dispatch) return 0;
  *dispatch = screen->m_browser.GetApplication();
  // The control loads the requested page into the browser just handed back, here the one in the
  // duplicate.
  if (cancel) *cancel = FALSE;
  return 0;
}

BOOL CQNWebBrowserDlg::PreTranslateMessage(MSG* msg) {
  // Bit 30 is set when the key was already down, so holding F1 opens the manual once. Shift, Ctrl
  // and Alt must all be up.
  if (msg->message == WM_KEYDOWN && msg->wParam == 0x70 /* F1 */ && !(msg->lParam & (1 << 30)) &&
      GetKeyState(0x10) >= 0 && GetKeyState(0x11) >= 0 && GetKeyState(0x12) >= 0) {
    if (DoHelp_()) return TRUE;
  }
  if (msg->message == WM_XBUTTONDOWN) {
    // The low word holds every button that is down. Comparing it whole means that an X button
    // counts only when pressed alone.
    const WORD keys = LOWORD(msg->wParam);
    if (keys == 32) m_bBackPending = TRUE;
    if (keys == 64) m_bForwardPending = TRUE;
    return TRUE;
  }
  if (msg->message == WM_XBUTTONUP) {
    if (m_bBackPending) {
      // The step is taken on release. The flag is cleared even if the control cannot go back, so
      // an old press does not act later.
      m_bBackPending = FALSE;
      if (m_browser.CanGoBack()) m_browser.GoBack();
    } else if (m_bForwardPending) {
      m_bForwardPending = FALSE;
      if (m_browser.CanGoForward()) m_browser.GoForward();
    }
    return TRUE;
  }
  return CQNBaseDlg::PreTranslateMessage(msg);
}

// ---- the library entry

extern "C" CQNBaseDlg* DlgDllLoad(CWnd* parent, UINT createMode, CMapStringToString* initMap, UINT showCommand) {
  return CreateScreen(new CQNWebBrowserDlg(parent), createMode, initMap, showCommand, "WebBrowser");
}
