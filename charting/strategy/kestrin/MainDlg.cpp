/*
 * Runs the wizard screen, which stacks three child pages and publishes its strategy document
 * through kestrin::Document. OnInitDialog replaces the frame's window procedure and then builds
 * the pages. A close of the frame arrives in FrameProc, is passed to the wizard as WM_CLOSE and
 * may be cancelled in OnClose. DestroyWindow takes the pages down, and OnDestroy gives the frame
 * its own procedure back.
 */
#include "MainDlg.h"

#include <map>
#include <string>
#include <utility>

#include "KestrinState.h"
#include "QLGenerator.h"
#include "QNLog.h"
#include "SignalCatalogue.h"
#include "SignalSettingDlg.h"
#include "StrategyBarDlg.h"
#include "StrategyDlg.h"
#include "platform/icon.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/profile.h"
#include "platform/resource.h"

IMPLEMENT_DYNAMIC(CMainDlg, CQNBaseDlg)

BEGIN_MESSAGE_MAP(CMainDlg, CQNBaseDlg)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(kestrin::UM_RESET_SIGNAL_SETTING, OnResetSignalSetting)
END_MESSAGE_MAP()

CMainDlg*& CurrentWizardScreen() {
  static CMainDlg* screen = nullptr;
  return screen;
}

namespace {

// The frames whose closing their wizard asks about first, with the frame's
// own procedure: the frame's close box closes the wizard as the wizard's
// own close does (the unsaved-edits question first).
std::map<HWND, std::pair<CMainDlg*, WNDPROC>>& HookedFrames() {
  static std::map<HWND, std::pair<CMainDlg*, WNDPROC>> frames;
  return frames;
}

LRESULT FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = HookedFrames().find(frame);
  if (it == HookedFrames().end()) return ::DefWindowProcA(frame, message, wParam, lParam);
  // This is a copy of the pair, so old is still valid for the final call after the entry has been
  // erased.
  const auto [screen, old] = it->second;
  // Returning 0 keeps the frame from closing by itself; the wizard's own handler decides.
  if (message == WM_CLOSE && screen->GetSafeHwnd()) {
    screen->SendMessage(WM_CLOSE);
    return 0;
  }
  // The last message a window receives, so the entry is dropped before the handle can be reused
  // for another window.
  if (message == WM_NCDESTROY) {
    HookedFrames().erase(it);
    ::SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return ::CallWindowProcA(old, frame, message, wParam, lParam);
}

// Looks the entry up by screen rather than by frame. It runs from OnDestroy and again from the
// destructor, where a second call finds nothing. The loop must end after the erase, which
// invalidates the iterator.
void UnhookFrame(const CMainDlg* screen) {
  for (auto it = HookedFrames().begin(); it != HookedFrames().end(); ++it)
    if (it->second.first == screen) {
      ::SetWindowLongPtrA(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.second));
      HookedFrames().erase(it);
      return;
    }
}

}  // namespace

CMainDlg::CMainDlg(CWnd* parent) : CQNBaseDlg(IDD, parent) { kestrin::Caption() = FGetIdMsg("MWZT_CAPTION").c_str(); }

CMainDlg::~CMainDlg() {
  UnhookFrame(this);
  // Shared pointers are cleared just if they still refer to this screen, so those of another
  // screen survive.
  if (kestrin::Document() == &m_document) kestrin::Document() = nullptr;
  if (CurrentWizardScreen() == this) CurrentWizardScreen() = nullptr;
}

BOOL CMainDlg::OnInitDialog() {
  CQNBaseDlg::OnInitDialog();
  CWnd* frame = GetParent();
  if (frame) frame->SetWindowText(kestrin::Caption());
  // Hidden and with drawing off, the screen does not show its pages being created and moved;
  // CreatePages turns both back on at its end.
  ShowWindow(SW_HIDE);
  SetRedraw(FALSE);
  // Hooking a frame twice would record FrameProc as its own predecessor, and passing a message on
  // would then recurse without end.
  if (frame && !HookedFrames().count(frame->m_hWnd)) {
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc)));
    HookedFrames()[frame->m_hWnd] = {this, old};
  }
  if (frame) {
    frame->CenterWindow();
    const platform::ResourceBytes icon = platform::FindResource("Kestrin", "ICON", 5);
    if (!icon.empty())
      frame->SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(platform::LoadIconFromBytes(icon.data, icon.size)));
  }
  CreatePages();
  kestrin::Document() = &m_document;
  return TRUE;
}

void CMainDlg::CreatePages() {
  // Makes the dialog templates be looked up among the resources registered as "Kestrin" while the
  // pages are created.
  AfxResourceModule scope("Kestrin", 0);
  // The construction order follows the pointers: the page is given the settings, and the bar is
  // given the page.
  m_pSettings = std::make_unique<CSignalSettingDlg>(this);
  m_pPage = std::make_unique<CStrategyDlg>(this, this, m_pSettings.get());
  m_pBar = std::make_unique<CStrategyBarDlg>(this, m_pPage.get());
  m_pBar->Create(CStrategyBarDlg::IDD, this);
  m_pPage->Create(CStrategyDlg::IDD, this);
  m_pSettings->Create(CSignalSettingDlg::IDD, this);
  // Stacked on the client area, each with its template's height.
  CRect client, bar, page, settings;
  GetClientRect(&client);
  // These are screen rectangles, but just their heights are used; position and width come from the
  // client area.
  m_pBar->GetWindowRect(&bar);
  m_pPage->GetWindowRect(&page);
  m_pSettings->GetWindowRect(&settings);
  int top = client.top;
  m_pBar->MoveWindow(client.left, top, client.Width(), bar.Height());
  top += bar.Height();
  m_pPage->MoveWindow(client.left, top, client.Width(), page.Height());
  top += page.Height();
  m_pSettings->MoveWindow(client.left, top, client.Width(), settings.Height());
  m_pSettings->ShowWindow(SW_SHOW);
  m_pPage->ShowWindow(SW_SHOW);
  m_pBar->ShowWindow(SW_SHOW);
  // Comes after all three pages have their windows, since the bar holds the page and the page
  // holds the settings.
  m_pBar->RestoreLastStrategy();
  SetRedraw(TRUE);
  ShowWindow(SW_SHOW);
}

void CMainDlg::GetStrategyName(CString& name) {
  // Before the bar exists, or after it has been destroyed, name is left unchanged.
  if (m_pBar) m_pBar->GetStrategyName(name);
}

LRESULT CMainDlg::OnResetSignalSetting(WPARAM, LPARAM) {
  if (m_pSettings) m_pSettings->Reset();
  return 1;
}

// The manual's address is a setting ("ManualURL" of "Tamsel.ini"); without
// one nothing opens.
BOOL CMainDlg::DoHelp_() {
  char address[1024] = "";
  GetPrivateProfileStringA("Tamsel", "ManualURL", "", address, sizeof address, (KestrinFolder() + "Tamsel.ini").c_str());
  if (address[0]) ShellExecuteA(m_hWnd, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
  return TRUE;
}

// Closing with unsaved edits asks as a list change does: Yes stores, No
// closes, Cancel keeps the screen open.
void CMainDlg::OnClose() {
  if (m_pBar && m_pBar->AskSaveChanges() == IDCANCEL) return;
  CloseWindow();
}

// Destroys the bar, then the page, then the settings, so that no page outlives one it holds a
// pointer to. The child windows go while their parent still exists, and the null tests allow a
// call before CreatePages or a second call.
BOOL CMainDlg::DestroyWindow() {
  if (m_pBar) {
    m_pBar->DestroyWindow();
    m_pBar.reset();
  }
  if (m_pPage) {
    m_pPage->DestroyWindow();
    m_pPage.reset();
  }
  if (m_pSettings) {
    m_pSettings->DestroyWindow();
    m_pSettings.reset();
  }
  CQLGenerator::Destroy();
  if (kestrin::Document() == &m_document) kestrin::Document() = nullptr;
  return CQNBaseDlg::DestroyWindow();
}

// Runs as well when the system destroys this window along with its parent, a case in which
// DestroyWindow is not called; the frame must be unhooked then too.
void CMainDlg::OnDestroy() {
  UnhookFrame(this);
  CQNBaseDlg::OnDestroy();
  SignalCatalogue::Destroy();
}
