// The workspace tab bar, its workspace operations and the start-up restore.
#include "WorkspaceTabCtrl.h"

#include <unistd.h>

#include <QTabBar>
#include <QWidget>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNWinIFManager.h"
#include "StartupOptions.h"
#include "WorkspaceFile.h"
#include "WorkspaceMDIClient.h"
#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/file.h"
#include "platform/toolkit/widgets.h"
#include "platform/window.h"

namespace {
// Runs the tab bar that switches one main frame between workspaces and opens, saves, closes and
// restores them. The tab at index i stands for workspaces_[i], so tabs and list must be changed
// together. A selection reaches OnSelected, which has ActivateWorkspace exchange the MDI clients
// and then refreshes title and layout, and selecting_ mutes that path while tabs are inserted or
// deleted in code. Opening a file validates it, adds a tab and loads the workspace, and leaves the
// selection to the caller. Closing everything settles the save questions first and destroys
// windows only when none of them was cancelled.
constexpr UINT kAutoOrderQuery = 0x8AE2;
constexpr const char* kFilter = "WorkSpace Files (*.qws)|*.qws|";
constexpr const char* kStateFile = "WorkspaceState.Dat";
constexpr COLORREF kTabColors[8] = {0xE7CFC2, 0xBBE4F3, 0xCBDED8, 0xCECEEF, 0xE5D2D8, 0xD1D6C7, 0xC8D6EA, 0xDAD2E4};

// Asks the main window by message, and counts as off when there is no main window yet.
BOOL AutomaticOrderingOn() {
  CWnd* main = AfxGetMainWnd();
  return main && main->m_hWnd && main->SendMessage(kAutoOrderQuery, 0, 0) != 0;
}

void ShowAutomaticOrderingMessage(CWnd* owner) {
  ::MessageBoxA(owner ? owner->m_hWnd : nullptr, FGetIdMsg("MSBU_ERROR_AUTOORDER").c_str(), GetApplicationTitle(),
                MB_OK);
}

// Clears the tab bar's busy flag on every way out of an operation.
struct BusyFlag {
  // A reference to the bar's own busy_, so early returns clear it as well. The guard has to be
  // created in the same scope as the work it covers.
  BOOL& flag;
  ~BusyFlag() { flag = FALSE; }
};

bool FileExists(const CString& path) { return !path.IsEmpty() && CFileFind().FindFile(path); }

// A stored path whose folder moved with the installation, re-rooted under
// the current directory's first three components.
CString Reroot(const CString& stored) {
  char buffer[4096] = {};
  const CString cwd = ::getcwd(buffer, sizeof buffer) ? CString(buffer) : CString();
  auto third = [](const CString& text) {
    int at = -1;
    for (int i = 0; i < 3; ++i) at = text.Find('\\', at < 0 ? (i == 0 ? 1 : 0) : at + 1);
    return at;
  };
  const int s = third(stored), c = third(cwd);
  return cwd.Left(c < 0 ? 0 : c) + stored.Mid(s < 0 ? 0 : s);
}
}  // namespace

int RunStartupDialog(CStartupOptions& options, CWnd* parent);
int RunWorkspaceSaveDialog(const CString& name, int closeMode, BOOL allowAll, CWnd* parent);

CWorkspaceTabCtrl::CWorkspaceTabCtrl() : area_(std::make_unique<CMDIClientWnd>(this)) {}

CWorkspaceTabCtrl::~CWorkspaceTabCtrl() {
  // The list is emptied before the first Destroy, so a lookup made while the workspaces go down
  // finds none of them instead of a freed one.
  for (CWorkspaceMDIClient* w : std::exchange(workspaces_, {})) w->Destroy();
  if (m_hWnd) DestroyWindow();
}

// Colours repeat after eight workspaces: serials 1 and 9 both give index 0. The extra "+ 8) % 8"
// keeps the index in range for a serial below 1, so 0 gives 7.
COLORREF CWorkspaceTabCtrl::TabColor(int serial) { return kTabColors[((serial - 1) % 8 + 8) % 8]; }

BOOL CWorkspaceTabCtrl::Create(CQNMainFrame* frame) {
  auto* main = dynamic_cast<CMainFrame*>(frame);
  if (!main || !main->m_hWnd) return FALSE;
  if (!CWnd::Create(nullptr, "WorkspaceTabControl", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    CRect(0, 0, 0, 0), frame, kControlId))
    return FALSE;
  tabs_ = std::make_unique<CXTPTabCtrl>();
  if (!tabs_->Create(GetWidget(), kControlId)) return FALSE;
  tabs_->GetWidget()->setShape(QTabBar::RoundedSouth);
  tabs_->GetWidget()->setDocumentMode(true);
  tabs_->GetWidget()->setExpanding(false);
  tabs_->GetWidget()->setAutoFillBackground(true);
  // The handlers capture this, so tabs_ must not outlive the bar. It is a member, which ensures
  // that.
  tabs_->SetSelChangeHandler([this](int index) { OnSelected(index); });
  tabs_->SetDoubleClickHandler([this](int index) { BeginRename(index); });
  // A right click on the strip is the tab window's own context menu.
  tabs_->SetContextMenuHandler([this](POINT at) {
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                static_cast<LPARAM>((at.x & 0xFFFF) | ((at.y & 0xFFFF) << 16)));
  });
  tabs_->SetItemColorHandler([this](int index) -> std::optional<COLORREF> {
    // The colour follows the serial and not the index, so a workspace keeps its colour when a tab
    // before it is closed.
    if (CWorkspaceMDIClient* w = GetWorkspace(index)) return TabColor(w->GetSerial());
    return std::nullopt;
  });
  if (!frame->SubclassMDIClientWnd(area_.get())) return FALSE;
  // Set last, so a Create that fails on the way leaves mainFrame_ null, and the methods that test
  // it do nothing.
  mainFrame_ = main;
  return TRUE;
}

BOOL CWorkspaceTabCtrl::Detach(int closeMode, BOOL hideAndSave) {
  // Closing comes first because it still needs the main frame and the area. A cancelled save
  // question returns FALSE with everything still attached.
  if (!CloseAll(closeMode, hideAndSave)) return FALSE;
  if (!mainFrame_) return TRUE;
  const BOOL unsubclassed = mainFrame_->UnSubClassMDIClientWnd(area_.get());
  mainFrame_ = nullptr;
  return unsubclassed;
}

// ---- tabs

CWorkspaceMDIClient* CWorkspaceTabCtrl::GetWorkspace(int index) const {
  // An index out of range gives null, which OnSelected passes on. With no tab selected (-1)
  // ActivateWorkspace therefore shows the bare MDI area.
  return index >= 0 && index < GetCount() ? workspaces_[static_cast<size_t>(index)] : nullptr;
}

int CWorkspaceTabCtrl::IndexOf(const CWorkspaceMDIClient* workspace) const {
  for (size_t i = 0; i < workspaces_.size(); ++i)
    if (workspaces_[i] == workspace) return static_cast<int>(i);
  return -1;
}

int CWorkspaceTabCtrl::GetCurSel() const { return tabs_ ? tabs_->GetCurSel() : -1; }

void CWorkspaceTabCtrl::SetCurSel(int index) {
  if (!tabs_ || index < 0 || index >= GetCount()) return;
  // The toolkit reports only a change of selection. A tab that is already selected, such as the
  // first one inserted while selecting_ was set, would never be activated without this direct
  // call.
  if (tabs_->GetCurSel() == index) {
    OnSelected(index);
    return;
  }
  tabs_->SetCurSel(index);
}

// The toolkit selected a tab: its workspace becomes current first.
void CWorkspaceTabCtrl::OnSelected(int index) {
  // Insertions and deletions made in code can move the toolkit's selection while workspaces_ does
  // not match the tabs yet, so those notices are dropped.
  if (selecting_) return;
  ActivateWorkspace(GetWorkspace(index));
  Reposition();
}

void CWorkspaceTabCtrl::OnCaptionChanged(CWorkspaceMDIClient* workspace) {
  const int index = IndexOf(workspace);
  if (tabs_ && index >= 0) tabs_->SetItemText(index, workspace->GetCaption().GetString());
  Reposition();
}

// The main window's caption follows the current tab; the frame lays out
// again (the strip may have appeared or gone).
void CWorkspaceTabCtrl::Reposition() {
  if (!mainFrame_ || !mainFrame_->m_hWnd) return;
  mainFrame_->SetTitleEx(current_ ? current_->GetCaption() : CString());
  mainFrame_->RecalcLayout();
}

CWorkspaceMDIClient* CWorkspaceTabCtrl::AddWorkspace(const CString& name) {
  if (!tabs_ || !mainFrame_) return nullptr;
  auto* workspace = new CWorkspaceMDIClient(this);
  selecting_ = true;
  const int index = tabs_->InsertItem(GetCount(), name.IsEmpty() ? workspace->GetCaption().GetString() : name.GetString());
  selecting_ = false;
  // The window can fail after the tab has been inserted, and then both are undone. The workspace
  // is not in the list yet, so plain delete is enough.
  if (!workspace->Create()) {
    delete workspace;
    selecting_ = true;
    tabs_->DeleteItem(index);
    selecting_ = false;
    return nullptr;
  }
  workspaces_.push_back(workspace);
  // Comes after push_back because Rename reports back through OnCaptionChanged, which looks the
  // workspace up in the list.
  if (!name.IsEmpty()) workspace->Rename(name);
  // The new tab is not made current here: whoever added it selects it.
  Reposition();
  return workspace;
}

void CWorkspaceTabCtrl::SelectDefaultTab() {
  CWorkspaceMDIClient* workspace = AddWorkspace(CString());
  if (workspace) SetCurSel(IndexOf(workspace));
  Reposition();
}

void CWorkspaceTabCtrl::ActivateWorkspace(CWorkspaceMDIClient* workspace) {
  if (!mainFrame_) return;
  if (!workspace) {
    // Without a workspace the main frame falls back to the shared area, which is shown again.
    mainFrame_->MDIClient(area_->m_hWnd);
    area_->ShowWindow(SW_SHOW);
    return;
  }
  if (!workspace->m_hWnd || workspace == current_) return;
  if (area_->IsWindowVisible()) area_->ShowWindow(SW_HIDE);
  CWorkspaceMDIClient* old = current_;
  if (old && old->m_hWnd) {
    old->ShowWindow(SW_HIDE);
    // Sent while the main frame still points at the old client, so MDIGetActive returns the old
    // workspace's frame. Zero in both parameters names no window as being activated, which the
    // frame takes as its deactivation.
    if (CMDIChildWnd* active = mainFrame_->MDIGetActive()) active->SendMessage(WM_MDIACTIVATE, 0, 0);
  }
  CQNWinIFManager::Instance()->OnWorkspaceExchanged(old ? old->m_hWnd : nullptr, workspace->m_hWnd);
  // current_ and the frame's client change together, after the old workspace is hidden and before
  // the new frame is activated, so the next MDIGetActive answers for the new workspace.
  current_ = workspace;
  mainFrame_->MDIClient(workspace->m_hWnd);
  if (CMDIChildWnd* active = mainFrame_->MDIGetActive())
    active->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(active->m_hWnd));
  area_->PlaceWindowAtWindow(workspace);
  workspace->BringWindowToTop();
  workspace->ShowWindow(SW_SHOW);
  // An empty workspace takes the focus itself, so the keyboard does not stay with a window that
  // has just been hidden.
  if (workspace->ChildFrames().empty()) {
    workspace->SetFocus();
  } else if (auto* frame = dynamic_cast<CQNChildFrm*>(mainFrame_->MDIGetActive())) {
    frame->SendMessage(WM_CHILDACTIVATE, 0, 0);
  }
  mainFrame_->RecalcLayout();
}

int CWorkspaceTabCtrl::RemoveWorkspace(CWorkspaceMDIClient* workspace) {
  const int index = IndexOf(workspace);
  if (index < 0) return 0;
  // Cleared before the window goes, so that activating the next workspace does not try to hide and
  // deactivate a destroyed one.
  if (workspace == current_) current_ = nullptr;
  // The list shrinks before the tab is deleted, because deleting it can raise a selection notice
  // with a new index. Taking B out of A, B, C leaves C at index 1 in the list, and the toolkit
  // means the same.
  workspaces_.erase(workspaces_.begin() + index);
  workspace->Destroy();
  if (mainFrame_) mainFrame_->MDIClient(area_->m_hWnd);
  // The toolkit selects a remaining tab, which activates its workspace.
  const BOOL deleted = tabs_->DeleteItem(index);
  // Covers the case where deleting the tab activated nothing: whichever tab is selected now is
  // activated by hand.
  if (!current_ && tabs_->GetCurSel() >= 0) OnSelected(tabs_->GetCurSel());
  Reposition();
  return deleted;
}

void CWorkspaceTabCtrl::RemoveAll() {
  // All frames are closed while the list is still whole, and only then are the workspaces
  // destroyed and the tabs deleted with selecting_ set, so no workspace is activated on the way
  // down.
  for (CWorkspaceMDIClient* w : workspaces_) w->CloseAllWindows();
  for (CWorkspaceMDIClient* w : std::exchange(workspaces_, {})) w->Destroy();
  current_ = nullptr;
  if (mainFrame_) {
    mainFrame_->MDIClient(area_->m_hWnd);
    area_->ShowWindow(SW_SHOW);
  }
  selecting_ = true;
  if (tabs_) tabs_->DeleteAllItems();
  selecting_ = false;
  Reposition();
}

// Compares the path text exactly, so two spellings of one path count as two files. The path must
// not be empty, since a workspace that was never saved has an empty path and would match.
int CWorkspaceTabCtrl::FindByPath(const CString& path, BOOL select) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetWorkspace(i)->GetPath() == path) {
      if (select) SetCurSel(i);
      return 1;
    }
  return 0;
}

// ---- files

CWorkspaceMDIClient* CWorkspaceTabCtrl::OpenWorkspaceFile(const CString& path, BOOL show) {
  // A bad file is turned away before a tab is made for it, so the usual failure does not make the
  // strip flicker.
  if (!ValidateWorkspaceFile(path, 1)) return nullptr;
  CWorkspaceMDIClient* previous = current_;
  CWorkspaceMDIClient* workspace = AddWorkspace(CString());
  if (!workspace) return nullptr;
  if (!workspace->Load(path)) {
    // A load that fails halfway leaves frames behind in the new workspace, and removing it closes
    // them together with the tab.
    RemoveWorkspace(workspace);
    ActivateWorkspace(previous);
    return nullptr;
  }
  if (show) workspace->ShowWindow(SW_SHOWNA);
  return workspace;
}

int CWorkspaceTabCtrl::OpenWorkspace(const CString& path) {
  if (!path.IsEmpty() && !FileExists(path)) return 0;
  // OnMdiAreaMoved does nothing while this is set, so the current workspace is not placed again
  // each time the area moves during the opening.
  busy_ = TRUE;
  BusyFlag busy{busy_};
  if (AutomaticOrderingOn()) {
    ShowAutomaticOrderingMessage(this);
    return 1;
  }
  if (!path.IsEmpty()) {
    // A file that is already open has its tab selected and is not loaded a second time.
    if (FindByPath(path, TRUE)) return 1;
    CWorkspaceMDIClient* workspace = OpenWorkspaceFile(path, TRUE);
    if (!workspace) return 0;
    SetCurSel(IndexOf(workspace));
    return 1;
  }
  CFileDialog dialog(TRUE, "qws", nullptr,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                     kFilter, this);
  dialog.m_strInitialDir = CQNWinIFManager::Instance()->PathName_User_Workspace();
  dialog.m_strTitle = FGetIdMsg("RAZU_WORKSPACE_TITLE_OPEN").c_str();
  if (dialog.DoModal() != IDOK) return 0;
  CWorkspaceMDIClient* last = nullptr;
  for (POSITION pos = dialog.GetStartPosition(); pos;) {
    const CString chosen = dialog.GetNextPathName(pos);
    // Files that are open already are skipped without changing tabs. Of the rest only the last one
    // that loaded is selected, so choosing five files switches the view once and not five times.
    if (chosen.IsEmpty() || FindByPath(chosen, FALSE)) continue;
    if (CWorkspaceMDIClient* w = OpenWorkspaceFile(chosen, FALSE)) last = w;
  }
  if (last) SetCurSel(IndexOf(last));
  return 0;
}

int CWorkspaceTabCtrl::SaveWorkspace(CWorkspaceMDIClient* workspace, BOOL saveAs) {
  if (!workspace) return 0;
  CString target = workspace->GetPath();
  if (target.IsEmpty() || saveAs) {
    // Selects the tab first, so that the user sees the workspace the dialog asks about when
    // several are saved in a row.
    SetCurSel(IndexOf(workspace));
    CFileDialog dialog(FALSE, "qws", workspace->GetName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    dialog.m_strInitialDir = CQNWinIFManager::Instance()->PathName_User_Workspace();
    dialog.m_strTitle = FGetIdMsg("RAZU_WORKSPACE_TITLE_SAVEAS").c_str();
    if (dialog.DoModal() != IDOK) return 0;
    if (dialog.GetFileName().IsEmpty()) return 0;
    const CString chosen = dialog.GetPathName();
    // Its own present path may be chosen again. A path held by another open workspace is refused,
    // since two tabs would then write to one file.
    if (chosen != workspace->GetPath() && FindByPath(chosen, FALSE)) {
      FShowIdMsg(GetApplicationTitle(), MB_OK, "MMNE_WORKSPACE_MESSAGE_SAVE_SAMENAME");
      return 0;
    }
    // Has to come before Save, which writes the workspace's name into the file.
    workspace->Rename(dialog.GetFileTitle());
    target = chosen;
  }
  return workspace->Save(target);
}

int CWorkspaceTabCtrl::SaveCurrent() { return current_ ? SaveWorkspace(current_, FALSE) : 0; }
int CWorkspaceTabCtrl::SaveCurrentAs() { return current_ ? SaveWorkspace(current_, TRUE) : 0; }

int CWorkspaceTabCtrl::SaveAll() {
  const int selected = GetCurSel();
  int ok = 1;
  // Stops at the first workspace that is not saved, including one whose file dialog was cancelled,
  // and returns 0. Those saved before it stay saved.
  for (int i = 0; i < GetCount() && ok; ++i) ok = SaveWorkspace(GetWorkspace(i), FALSE) ? 1 : 0;
  if (GetCurSel() != selected) SetCurSel(selected);
  return ok;
}

int CWorkspaceTabCtrl::CloseCurrent() {
  if (!current_) return 1;
  if (current_->IsModified()) {
    const int answer = RunWorkspaceSaveDialog(current_->GetName(), 0, TRUE, mainFrame_);
    // Here 1004 and 1005 both save and 1006 and 1007 both close without saving, because with a
    // single workspace "this one" and "all" come to the same. Any other answer keeps it open.
    if (answer == 1004 || answer == 1005) {
      if (!SaveWorkspace(current_, FALSE)) return 0;
    } else if (answer != 1006 && answer != 1007) {
      return 0;
    }
  }
  RemoveWorkspace(current_);
  return 1;
}

// Asks about the workspaces in tab order and closes none until the loop is through. With three
// modified ones, 1006 for the first and 1005 for the second leave the first unsaved and save the
// second and the third, the third without a question. A cancel leaves every tab open, though files
// saved by then stay written.
int CWorkspaceTabCtrl::CloseAll(int closeMode, BOOL hideAndSave) {
  const int selected = GetCurSel();
  BOOL aborted = FALSE, saveAll = FALSE, closeWithoutAsking = FALSE;
  for (int i = 0; i < GetCount(); ++i) {
    if (closeWithoutAsking || aborted) break;
    CWorkspaceMDIClient* w = GetWorkspace(i);
    // After 1005 each later workspace is saved without checking whether it was modified, and one
    // without a path still brings up the file dialog.
    if (saveAll) {
      aborted = !SaveWorkspace(w, FALSE);
      continue;
    }
    if (!w->IsModified()) continue;
    switch (RunWorkspaceSaveDialog(w->GetName(), closeMode, TRUE, mainFrame_)) {
      case 1004: aborted = !SaveWorkspace(w, FALSE); break;
      case 1005:
        saveAll = TRUE;
        aborted = !SaveWorkspace(w, FALSE);
        break;
      case 1006: break;
      case 1007: closeWithoutAsking = TRUE; break;
      case 1008: aborted = TRUE; break;
      default: return 0;
    }
  }
  if (aborted) {
    // Saving may have switched tabs to show a dialog, so a cancelled close goes back to the tab
    // the user started from.
    if (selected >= 0) SetCurSel(selected);
    return 0;
  }
  if (hideAndSave) {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) app->m_pMainWnd->ShowWindow(SW_HIDE);
    // Must run before RemoveAll, because the state is taken from this bar and its list of
    // workspaces is empty afterwards.
    SaveState();
  }
  RemoveAll();
  return 1;
}

// ---- the current workspace

void CWorkspaceTabCtrl::CloseCurrentWindows() {
  if (current_) current_->CloseAllWindows();
}
void CWorkspaceTabCtrl::TileCurrentHorizontally() {
  if (current_) current_->TileHorizontally();
}
void CWorkspaceTabCtrl::TileCurrentVertically() {
  if (current_) current_->TileVertically();
}
void CWorkspaceTabCtrl::SetTitleBarsVisible(BOOL visible) {
  for (CWorkspaceMDIClient* w : workspaces_) w->SetTitleBarsVisible(visible);
}
void CWorkspaceTabCtrl::BroadcastSymbolChange(CWnd* source, const CString& symbol, LPARAM lParam) {
  if (current_) current_->BroadcastSymbolChange(source, symbol, lParam);
}
CMDIChildWnd* CWorkspaceTabCtrl::GetActiveChildFrame() const { return current_ ? current_->GetActiveChildFrame() : nullptr; }
BOOL CWorkspaceTabCtrl::CurrentHasWindows() const { return current_ && !current_->ChildFrames().empty(); }

void CWorkspaceTabCtrl::GetPathList(CStringList& list) const {
  // Starts by emptying the caller's list. Workspaces that were never saved have no path and are
  // left out, so they are not reopened at the next start.
  list.RemoveAll();
  for (CWorkspaceMDIClient* w : workspaces_)
    if (!w->GetPath().IsEmpty()) list.AddTail(w->GetPath());
}

void CWorkspaceTabCtrl::GetCurrentPath(CString& text) const {
  // With no current workspace the caller's text stays as it was, so callers should start with an
  // empty string.
  if (current_) text = current_->GetPath();
}

// Takes the strip off the bottom of the rectangle and hands back what is left. With a bottom of
// 600 and a strip height of 24 the tabs get 576 to 600 and the bottom becomes 576. In a rectangle
// lower than the strip the tabs take all of it and nothing remains. A hidden or empty bar takes no
// room.
void CWorkspaceTabCtrl::AdjustLayout(RECT* rect) {
  if (!rect || !m_hWnd || !tabs_ || !IsWindowVisible() || GetCount() == 0) return;
  const int height = tabs_->GetWidget()->sizeHint().height();
  RECT strip = *rect;
  strip.top = std::max(rect->top, rect->bottom - height);
  MoveWindow(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top, TRUE);
  tabs_->GetWidget()->setGeometry(0, 0, strip.right - strip.left, strip.bottom - strip.top);
  rect->bottom = strip.top;
}

void CWorkspaceTabCtrl::OnMdiAreaMoved() {
  // Keeps the current workspace over the area when the layout moves it, except while an open or
  // restore is running.
  if (busy_ || !current_ || !current_->m_hWnd) return;
  area_->PlaceWindowAtWindow(current_);
}

LRESULT CWorkspaceTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU && mainFrame_) {
    // Its own menu on the tab strip; the workspace area's menu when a
    // workspace window or the MDI area sends the message on.
    const bool fromArea = reinterpret_cast<HWND>(wParam) != m_hWnd;
    CMenu menu;
    if (menu.LoadMenu(fromArea ? 232 : 274))
      if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu((fromArea ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON),
                              static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), mainFrame_);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// The selected tab's caption in an edit box over it; Enter or leaving the
// box renames the workspace, Escape gives it the caption it had.
void CWorkspaceTabCtrl::BeginRename(int index) {
  // Only the current tab can be edited, and a second double click during an edit is ignored.
  if (!tabs_ || index < 0 || index >= GetCount() || index != GetCurSel() || tabs_->IsEditing()) return;
  CWorkspaceMDIClient* workspace = GetWorkspace(index);
  const CString before = workspace->GetCaption();
  tabs_->EditItem(index, 30, [this, workspace, before](std::optional<std::string> text) {
    // The workspace may have been closed while the edit box was open. The captured pointer is only
    // compared with the list here and is not used unless it is still found.
    if (IndexOf(workspace) < 0) return;
    workspace->Rename(text ? CString(text->c_str()) : before);
  });
}

// ---- state and start-up

CString CWorkspaceTabCtrl::StatePath() const {
  CString path;
  path.Format("%s\\%s", CQNWinIFManager::Instance()->PathName_User_State().GetString(), kStateFile);
  return path;
}

int CWorkspaceTabCtrl::SaveState() {
  CWorkspaceState state(StatePath());
  return state.SaveState(*this);
}

int CWorkspaceTabCtrl::RestoreOnStartup(CStartupOptions& options) {
  options.Load();
  if (options.showStartupDlg && RunStartupDialog(options, this) != IDOK) return 0;
  CWorkspaceState state(StatePath());
  const BOOL loaded = state.LoadState() == 1;
  // The guard stands before the flag is set, so each return below clears it, the early ones in the
  // next block included.
  BusyFlag busy{busy_};
  const int option = options.startupOption;
  if (option == 1 || option == 2) {
    busy_ = TRUE;
    // Options 1 and 2 need the stored paths and give up without them. Option 0 needs none and
    // works on a first start with no state file.
    if (!loaded) return 0;
    if (AutomaticOrderingOn()) {
      ShowAutomaticOrderingMessage(this);
      return 1;
    }
  }
  switch (option) {
    case 0:
      SelectDefaultTab();
      return 1;
    case 1: {
      if (!FileExists(state.current)) return 0;
      CWorkspaceMDIClient* w = OpenWorkspaceFile(state.current, TRUE);
      if (!w) return 0;
      SetCurSel(IndexOf(w));
      return 1;
    }
    case 2: {
      CWorkspaceMDIClient* last = nullptr;
      for (POSITION pos = state.paths.GetHeadPosition(); pos;) {
        CString& entry = state.paths.GetNext(pos);
        // The stored path is tried first and re-rooted only when no file is found there. The new
        // path replaces the entry in the list and goes to OpenWorkspaceFile, whose validation
        // decides whether it opens.
        if (!FileExists(entry)) entry = Reroot(entry);
        if (CWorkspaceMDIClient* w = OpenWorkspaceFile(entry, FALSE)) last = w;
      }
      // One selection after the loop, for the last workspace that loaded, so the earlier ones are
      // restored without being activated one by one.
      if (last) SetCurSel(IndexOf(last));
      return 1;
    }
    default:
      return 1;
  }
}
