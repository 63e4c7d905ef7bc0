// The main frame's commands: screen lock, full screen, the preference and
// mail dialogs, duplicating a screen, help addresses and printing the
// whole window.
#include "MainFrm.h"

#include <algorithm>
#include <vector>

#include "OrvaneApp.h"
#include "QNChildFrm.h"
#include "QNCustomizeSheet.h"
#include "QNLog.h"
#include "QNMenuConfig.h"
#include "QNWinIF.h"
#include "PictureSaveDlg.h"
#include "ProgressWnd.h"
#include "StrategyExchange.h"
#include "StrategyExchangeDlgs.h"
#include "ShellDialogs.h"
#include "WindowDialogs.h"
#include "platform/mfc/app.h"
#include "platform/print.h"
#include "platform/window.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kManualEntry = "ManualUrl";
constexpr const char* kDefaultManualUrl = "https://www.ronbel.jp/manual/index.html";

bool IsWebAddress(const CString& address) {
  CString lower = address;
  lower.MakeLower();
  return lower.Find("http://") == 0 || lower.Find("https://") == 0;
}

}  // namespace

// ---- addresses

CString CMainFrame::GetManualUrl() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kSettings, kManualEntry, kDefaultManualUrl) : CString(kDefaultManualUrl);
}

BOOL CMainFrame::OpenWebAddress(const CString& address) {
  // Only web addresses: the feed's and the profile's texts never start a
  // program or open a local file.
  if (address.IsEmpty() || !IsWebAddress(address)) return FALSE;
  return ShellExecuteA(m_hWnd, "open", address, nullptr, nullptr, SW_SHOWNORMAL) > 32;
}

// An address that is not a web address, or that no browser took, is told
// instead of the menu item doing nothing; a forum address that the feed
// does not give (empty) opens nothing.
void CMainFrame::OpenHelpAddress(const CString& address) {
  if (address.IsEmpty() || OpenWebAddress(address)) return;
  const std::string text = qnlog::FillMessageText(FGetIdMsg("RAZU_WEBPAGE_NOT_OPENED"), {address.GetString()});
  MessageBoxA(m_hWnd, text.c_str(), GetApplicationTitle(), MB_OK | MB_ICONWARNING);
}

void CMainFrame::OnHelpManual() { OpenHelpAddress(GetManualUrl()); }
CString CMainFrame::ForumAddress(const CString& fromFeed) {
  // Without a host (no forms server given) there is nothing to name.
  if (fromFeed.IsEmpty() || fromFeed.Find("://") >= 0 || fromFeed[0] == '/') return fromFeed;
  return "http://" + fromFeed;
}

void CMainFrame::OnUserForum() { OpenHelpAddress(ForumAddress(GetForumUrl())); }

void CMainFrame::OnAbout() {
  CAboutDlg dialog(this);
  dialog.DoModal();
}

// ---- screen lock

void CMainFrame::OnScreenLock() {
  CScreenLockDlg dialog(TRUE, nullptr);
  if (dialog.DoModal() != IDOK) return;
  locked_ = TRUE;
  lockPassword_ = dialog.GetPassword();
  ShowWindow(SW_MINIMIZE);
}

// While locked, a restore or maximise asks for the password first; the
// request goes on only when the password was given.
BOOL CMainFrame::PassLockedSysCommand(UINT id) {
  if (!locked_ || (id != SC_MAXIMIZE && id != SC_RESTORE)) return TRUE;
  CScreenLockDlg dialog(FALSE, nullptr);
  dialog.SetPassword(lockPassword_);
  if (dialog.DoModal() != IDOK) return FALSE;
  locked_ = FALSE;
  lockPassword_.Empty();
  return TRUE;
}

// ---- full screen

void CMainFrame::OnFullScreen() {
  if (!fullScreen_) {
    savedPlacement_ = WINDOWPLACEMENT{};
    savedPlacement_.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(&savedPlacement_);
    savedPlacement_.length = sizeof(WINDOWPLACEMENT);
    CRect desktop(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ::AdjustWindowRectEx(&desktop, GetStyle(), TRUE, GetExStyle());
    WINDOWPLACEMENT full = savedPlacement_;
    full.showCmd = SW_SHOWNORMAL;
    full.rcNormalPosition = desktop;
    SetWindowPlacement(&full);
    fullScreen_ = TRUE;
    return;
  }
  fullScreen_ = FALSE;
  SetWindowPlacement(&savedPlacement_);
}

// ---- preference and mail dialogs

void CMainFrame::OnDesktopPreference() {
  CDesktopPreferenceDlg dialog(&options_, nullptr);
  dialog.DoModal();
}

void CMainFrame::OnMailAddress() {
  CMailAddressDlg dialog(nullptr);
  dialog.DoModal();
}

// ---- screens

void CMainFrame::OnDuplicate() {
  CQNBaseDlg* screen = ActiveScreen();
  if (!screen) return;
  if (screen->IsChartWithStrategy() == 1 && autoOrder_) {
    MessageBoxA(m_hWnd, FGetIdMsg("MSBU_ERROR_AUTOORDER").c_str(), GetApplicationTitle(), MB_OK);
    return;
  }
  screen->Clone();
}

void CMainFrame::OnUpdateHasActiveChild(CCmdUI* ui) { ui->Enable(GetActiveChildWnd() != nullptr); }

void CMainFrame::OnUpdateHasWorkspaces(CCmdUI* ui) { ui->Enable(tabs_.HasWorkspaces()); }

void CMainFrame::OnScreenHelp() {
  if (CQNBaseDlg* screen = ActiveScreen()) screen->ShowHelp();
}

void CMainFrame::OnUpdateScreenHelp(CCmdUI* ui) {
  CQNChildFrm* child = GetActiveChildWnd();
  ui->Enable(child != nullptr);
  CQNBaseDlg* screen = child ? child->GetScreen() : nullptr;
  if (!screen) return;
  CString label;
  if (!CQNMenuConfig::Instance()->GetGroupItemField(std::atoi(screen->TrCode().GetString()), CQNMenuConfig::kGroupLabel,
                                                    label) ||
      label.IsEmpty())
    return;
  CString text;
  text.Format("%s %s", label.GetString(), LoadResourceString(239).GetString());
  ui->SetText(text);
}

void CMainFrame::OnNewWindow() {
  CQNNewWindowDlg dialog(this);
  if (dialog.DoModal() != IDOK || dialog.ChosenCode().IsEmpty()) return;
  CQNMenuConfig::Instance()->LaunchScreen(std::atoi(dialog.ChosenCode().GetString()), nullptr, SW_SHOWNORMAL);
}

// The items the tools placeholder stands for: the tool screens, Import and
// Export (after a separator when tools come before them) and what the
// active screen adds.
void CMainFrame::FillToolsMenu(CMenu* tools) {
  CQNMenuConfig::Instance()->AppendItemsToMenu(tools, 1);
  CMenu transfer;
  if (transfer.LoadMenu(270)) {
    if (tools->GetMenuItemCount() > 0) tools->AppendMenu(MF_SEPARATOR);
    if (CMenu* items = transfer.GetSubMenu(0)) CQNWinIFManager::Instance()->LoadMenuA(tools, items);
    transfer.DestroyMenu();
  }
  if (CQNBaseDlg* screen = ActiveScreen()) screen->GetToolMenu(tools);
}

// In a plain menu (a screen's frame menu holds the main menu's drop-downs)
// the tools placeholder gives way to its items, in its place, until the
// drop-down opens again.
void CMainFrame::OnUpdateToolsList(CCmdUI* ui) {
  CMenu* menu = ui->m_pMenu;
  if (!menu) return;
  CMenu tools;
  tools.CreatePopupMenu();
  FillToolsMenu(&tools);
  const UINT first = ui->m_nIndex;
  UINT at = first;
  CString placeholder;
  menu->GetMenuString(at, placeholder, MF_BYPOSITION);
  menu->DeleteMenu(at, MF_BYPOSITION);
  for (UINT i = 0; i < tools.GetMenuItemCount(); ++i, ++at) {
    const UINT state = tools.GetMenuState(i, MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      menu->InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR);
      continue;
    }
    CString text;
    tools.GetMenuString(i, text, MF_BYPOSITION);
    menu->InsertMenu(at, MF_BYPOSITION | MF_STRING, tools.GetMenuItemID(static_cast<int>(i)), text);
  }
  tools.DestroyMenu();
  toolsListed_[menu->m_hMenu] = ToolsListed{first, at - first, placeholder};
}

// A drop-down about to open whose tools list the last opening made gets its
// placeholder back, so that the update handlers list the tools of the
// screen active now and enable them as it says.
LRESULT CMainFrame::OnInitPopup(WPARAM menu, LPARAM lParam) {
  const auto listed = toolsListed_.find(reinterpret_cast<HMENU>(menu));
  if (listed != toolsListed_.end()) {
    if (CMenu* popup = CMenu::FromHandle(reinterpret_cast<HMENU>(menu))) {
      const ToolsListed was = listed->second;
      for (UINT k = 0; k < was.count && was.at < popup->GetMenuItemCount(); ++k)
        popup->DeleteMenu(was.at, MF_BYPOSITION);
      popup->InsertMenu(was.at, MF_BYPOSITION | MF_STRING, 33155, was.text);
    }
    toolsListed_.erase(listed);
  }
  return CQNMainFrame::OnInitWindowMenu(menu, lParam);
}

// In a plain menu the placeholder gives way to the group's screens.
void CMainFrame::OnUpdateNewWindow(CCmdUI* ui) {
  if (CMenu* menu = ui->m_pMenu) {
    menu->DeleteMenu(33103, MF_BYCOMMAND);
    CQNMenuConfig::Instance()->AppendItemsToMenu(menu, 0);
    return;
  }
  ui->Enable(TRUE);
}

void CMainFrame::OnWindowList() {
  CQNWindowList dialog(this);
  dialog.DoModal();
}

void CMainFrame::OnPictureSave() {
  CPictureSaveDlg dialog(this);
  dialog.DoModal();
}

void CMainFrame::OnUpdatePictureSave(CCmdUI* ui) {
  CQNChildFrm* child = GetActiveChildWnd();
  ui->Enable(child && child->m_hWnd);
}

// ---- printing the whole window

CRect CMainFrame::PrintTarget(int width, int height, int pageWidth, int pageHeight) {
  if (width <= 0 || height <= 0 || pageWidth <= 100 || pageHeight <= 100) return CRect();
  const int sx = pageWidth / width, sy = pageHeight / height;
  if (sx == 0 || sy == 0) {
    // The window is larger than the page: fitted into what lies right of
    // and below (100, 100), its proportions kept.
    const long long roomWidth = pageWidth - 100, roomHeight = pageHeight - 100;
    if (roomWidth * height <= roomHeight * width)
      return CRect(100, 100, 100 + static_cast<int>(roomWidth), 100 + static_cast<int>(height * roomWidth / width));
    return CRect(100, 100, 100 + static_cast<int>(width * roomHeight / height), 100 + static_cast<int>(roomHeight));
  }
  if (sy > sx) return CRect(100, 100, 100 + (pageWidth - 100), 100 + (pageHeight / sy) * sx);
  return CRect(100, 100, 100 + (pageWidth / sx) * sy, 100 + (pageHeight - 100));
}

void CMainFrame::OnPrintWhole() {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  if (w <= 0 || h <= 0) return;

  // The client area's size copied from the window's device context, as a
  // 24-bit bottom-up device-independent bitmap.
  CWindowDC windowDc(this);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&windowDc) || !bitmap.CreateCompatibleBitmap(&windowDc, w, h)) return;
  CBitmap* previous = memory.SelectObject(&bitmap);
  memory.BitBlt(0, 0, w, h, &windowDc, 0, 0, SRCCOPY);
  if (previous) memory.SelectObject(previous);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int rowLength = ((w * 3) + 3) & ~3;
  info.bmiHeader.biSizeImage = static_cast<uint32_t>(rowLength) * static_cast<uint32_t>(h);
  std::vector<unsigned char> pixels(info.bmiHeader.biSizeImage);
  if (GetDIBits(windowDc.GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(h),
                pixels.data(), &info, DIB_RGB_COLORS) == 0)
    return;

  CPrintDialog dialog(FALSE, 0xC000C, this);
  if (dialog.DoModal() != IDOK || !dialog.GetPrinterDC()) return;
  CDC* printer = CDC::FromHandle(dialog.GetPrinterDC());
  DOCINFO doc{};
  doc.cbSize = sizeof(DOCINFO);
  doc.lpszDocName = "Test Printjob";
  CPrinterDC* job = CPrinterDC::FromHandle(dialog.GetPrinterDC());
  if (!printer || !job) return;
  if (job->StartDoc(&doc) <= 0) {
    job->AbortDoc();
    return;
  }
  job->StartPage();
  const CRect target = PrintTarget(w, h, printer->GetDeviceCaps(HORZRES), printer->GetDeviceCaps(VERTRES));
  if (!target.IsRectEmpty())
    StretchDIBits(printer->GetSafeHdc(), target.left, target.top, target.Width(), target.Height(), 0, 0, w, h,
                  pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  job->EndPage();
  job->EndDoc();
}

// ---- strategy export and import progress

void CMainFrame::OpenProgressWindow(int count, const char* format) {
  progress_.reset();
  auto window = std::make_unique<CProgressWnd>(this, FGetIdMsg("MEDD_PROGRESS_TITLE").c_str(), TRUE);
  if (!window->GetSafeHwnd()) return;
  CRect frame, own;
  GetWindowRect(&frame);
  window->GetWindowRect(&own);
  window->SetWindowPos(nullptr, frame.left + frame.Width() / 5, frame.top + own.Height() + 30, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
  window->SetRange(0, count, 1);
  window->SetMessageText(format, count);
  progress_ = std::move(window);
}

// Export: the dialog collects the choice, then the run goes with the
// progress window open.
void CMainFrame::OnStrategyExport() {
  CStrategyExportDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  CStrategyTransfer& transfer = CStrategyTransfer::Instance();
  const int count = static_cast<int>(transfer.GetNames().size());
  if (count <= 0) return;
  OpenProgressWindow(count, "Export will process %d files.. ");
  transfer.Export(dialog.GetTargetPath().GetString());
}

// Import: one modeless dialog; a second command only shows it again.
void CMainFrame::OnStrategyImport() {
  if (!importDialog_) {
    auto dialog = std::make_unique<CStrategyImportDlg>("", this);
    if (!dialog->Create(CStrategyImportDlg::IDD, this)) return;
    importDialog_ = std::move(dialog);
  }
  importDialog_->ShowWindow(SW_SHOW);
}

LRESULT CMainFrame::OnImportDone(WPARAM wParam, LPARAM) {
  if (wParam == 1) {
    CStrategyTransfer& transfer = CStrategyTransfer::Instance();
    const int count = static_cast<int>(transfer.GetNames().size());
    if (count < 1) return 0;
    OpenProgressWindow(count, "Import will process %d files.. ");
    transfer.Import();
  }
  if (importDialog_) {
    importDialog_->DestroyWindow();
    importDialog_.reset();
  }
  return 0;
}

// A run sends its line with every "%" doubled, as a format without
// arguments; the line is shown as that format prints it ("%%" as "%"), and
// any other "%" stands as it is instead of reading an argument that is not
// there.
LRESULT CMainFrame::OnTransferProgress(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) {
    if (progress_ && progress_->m_hWnd && !progress_->Cancelled()) {
      if (const auto* text = reinterpret_cast<const CString*>(lParam)) {
        CString shown = *text;
        shown.Replace("%%", "%");
        progress_->SetMessageText("%s", shown.GetString());
      }
      progress_->StepIt();
      progress_->PeekAndPump(TRUE);
      return 1;
    }
    const unsigned style = MB_OK;
    FShowIdMsg("", style, "MEDD_PROCESS_CANCELLED");
    return -1;
  }
  if (wParam == 2) progress_.reset();
  return 1;
}

LRESULT CMainFrame::OnTransferTarget(WPARAM wParam, LPARAM) {
  transferTarget_ = reinterpret_cast<HWND>(wParam);
  return 1;
}

LRESULT CMainFrame::OnTransferNotice(WPARAM wParam, LPARAM lParam) {
  if (!transferTarget_) return 0;
  return ::SendMessage(transferTarget_, WM_QN_TRANSFER_NOTICE, wParam, lParam);
}

// ---- customisation

void CMainFrame::AddCustomizeCategories(CXTPCustomizeCategoryPage* page) {
  if (!page) return;
  CMenu* menu = &mainMenu_;
  if (CQNChildFrm* child = GetActiveChildWnd(); child && child->m_hMenuShared) menu = CMenu::FromHandle(child->m_hMenuShared);
  const UINT count = menu->GetMenuItemCount();
  for (UINT pos = 0; pos < count; ++pos) {
    CString text;
    menu->GetMenuString(pos, text, MF_BYPOSITION);
    if (text.IsEmpty()) continue;
    CMenu* sub = menu->GetSubMenu(static_cast<int>(pos));
    if (sub && sub->GetMenuItemID(0) == 33155) {
      // The tools entry: the tool screens, import and export, and what the
      // active screen adds.
      CMenu tools;
      tools.CreatePopupMenu();
      FillToolsMenu(&tools);
      page->AddCategory(text, &tools);
      tools.DestroyMenu();
      continue;
    }
    if (!page->AddCategory(text, sub)) break;
  }
}

void CMainFrame::OnCustomize() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  CQNCustomizeSheet sheet(bars, this);
  sheet.ShowHelpButton(FALSE);
  CQNCustomizeKeyboardPage keyboard;
  AddCustomizeCategories(&keyboard);
  sheet.AddPage(&keyboard);
  CXTPCustomizeOptionsPage options;
  sheet.AddPage(&options);
  if (CXTPCustomizeCommandsPage* commands = sheet.GetCommandsPage()) {
    AddCustomizeCategories(commands);
    commands->InsertAllCommandsCategory();
  }
  sheet.DoModal();
}
