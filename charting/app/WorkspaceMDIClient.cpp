// A workspace's own MDI client window.
#include "WorkspaceMDIClient.h"

#include <algorithm>

#include "MDIClientWnd.h"
#include "MainFrm.h"
#include "QNBaseDlg.h"
#include "QNChildFrm.h"
#include "QNLog.h"
#include "QNMenuConfig.h"
#include "QNWinIFManager.h"
#include "WorkspaceFile.h"
#include "WorkspaceTabCtrl.h"
#include "platform/deferpos.h"
#include "platform/mfc/app.h"
#include "platform/mdi.h"

// Holds the child frames of one workspace in an MDI client window of its own, so several
// workspaces can share one main frame. WindowProc keeps childFrames_ in step as the MDI messages
// for creating and destroying children pass through, and the other methods work from that list,
// mostly through the snapshot that Frames() returns. The dirty state rests on modified_ and on
// places_, the frame positions last saved or loaded. Save and Load reset both together, and frame
// moves are compared with places_ before they count as a change. Create must succeed before Load
// can run, and Destroy ends the object.
IMPLEMENT_DYNAMIC(CWorkspaceMDIClient, CWnd)

namespace {
constexpr DWORD kAllChildStyles = 0x0001;  // MDIS_ALLCHILDSTYLES
constexpr UINT kClientId = 0xE900;
// Goes into CLIENTCREATESTRUCT as the id of the first child window. The MDI client numbers later
// children upwards from it, so the ids from here on must stay clear of command ids.
constexpr UINT kFirstChildId = 0xFF00;

// Workspaces are numbered from 1 for as long as the program runs.
int g_serials = 0;

CQNChildFrm* ChildFrameOf(HWND window) {
  return DYNAMIC_DOWNCAST(CQNChildFrm, CWnd::FromHandlePermanent(window));
}

CQNBaseDlg* ScreenOf(CQNChildFrm* frame) { return frame ? frame->GetScreen() : nullptr; }

// The height of a minimised frame: its caption and its frame edges.
int MinimizedHeight() { return GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME); }

bool IsEmptyRect(const RECT& r) { return r.right - r.left <= 0 || r.bottom - r.top <= 0; }

// What the workspace file keeps of a frame's place: shown state and restored
// rectangle.
bool SamePlace(const WINDOWPLACEMENT& a, const WINDOWPLACEMENT& b) {
  const RECT &x = a.rcNormalPosition, &y = b.rcNormalPosition;
  // Only the show state and the four edges count. The minimised and maximised positions that
  // WINDOWPLACEMENT also carries may differ without making the place a different one.
  return a.showCmd == b.showCmd && x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

WINDOWPLACEMENT PlacementOf(CWnd* frame) {
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement requires the length to be filled in before the call.
  placement.length = sizeof placement;
  frame->GetWindowPlacement(&placement);
  return placement;
}
}  // namespace

// A null tabs is accepted, but it leaves mainFrame_ null too and Create then returns FALSE. The
// serial goes into the first caption, so the third workspace of a run reads as the default name
// followed by " : 3". Serials are not given back when a workspace closes.
CWorkspaceMDIClient::CWorkspaceMDIClient(CWorkspaceTabCtrl* tabs)
    : tabs_(tabs), mainFrame_(tabs ? tabs->MainFrame() : nullptr) {
  name_ = FGetIdMsg("RAZU_WORKSPACE_DEFAULT").c_str();
  serial_ = ++g_serials;
  caption_.Format("%s : %d", name_.GetString(), serial_);
}

CWorkspaceMDIClient::~CWorkspaceMDIClient() = default;

// Measures the shared MDI area, not this window. The result is an all-zero rectangle while there
// is no tab bar or the area has no window, so callers have to expect an empty one.
RECT CWorkspaceMDIClient::AreaClientRect() const {
  RECT r{};
  if (CMDIClientWnd* area = tabs_ ? tabs_->Area() : nullptr; area && area->m_hWnd) area->GetClientRect(&r);
  return r;
}

BOOL CWorkspaceMDIClient::Create() {
  if (!mainFrame_ || !mainFrame_->m_hWnd) return FALSE;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kAllChildStyles;
  const DWORD frameStyle = mainFrame_->GetStyle();
  // Scroll bar styles on the main frame are taken off it and given to this client instead, so that
  // the two windows do not both show scroll bars.
  if (DWORD scroll = frameStyle & (WS_HSCROLL | WS_VSCROLL)) {
    style |= scroll;
    mainFrame_->ModifyStyle(scroll, 0, SWP_FRAMECHANGED | SWP_NOREDRAW);
  }
  const RECT rect = AreaClientRect();
  CLIENTCREATESTRUCT client{nullptr, kFirstChildId};
  if (!CreateEx(WS_EX_CLIENTEDGE, "MDICLIENT", "", style, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, mainFrame_->m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kClientId)),
                &client))
    return FALSE;
  BringWindowToTop();
  // Pairs with UnInstallMenuHook in DestroyWindow. It is reached only once the window exists, so a
  // failed Create leaves no hook behind.
  mainFrame_->InstallMenuHook(this);
  savedClientRect_ = rect;
  return TRUE;
}

// Frees the object itself, so it must have come from new, as in AddWorkspace, and no caller may
// touch the pointer afterwards.
void CWorkspaceMDIClient::Destroy() {
  DestroyWindow();
  delete this;
}

BOOL CWorkspaceMDIClient::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // The frames are closed while this window still exists, because closing one sends WM_MDIDESTROY
  // back here to take it off the list. The menu hook goes next, while m_hWnd is still valid.
  CloseAllWindows();
  if (mainFrame_) mainFrame_->UnInstallMenuHook(this);
  return CWnd::DestroyWindow();
}

void CWorkspaceMDIClient::Rename(const CString& text) {
  // The characters that Windows forbids in file names are refused, and the old name and caption
  // stay without any message. "Day/Night" is refused, for instance, and "Day-Night" is taken.
  if (text.FindOneOf("\\/:*?\"<>|") >= 0) return;
  name_ = text;
  caption_ = text;
  // The tab bar finds the tab by looking this object up in its list, so the tab text changes only
  // once the workspace has been added there.
  if (tabs_) tabs_->OnCaptionChanged(this);
  for (CQNChildFrm* frame : Frames()) frame->WorkspaceTitle(name_);
}

// A yes is sticky: the first screen that reports a change sets modified_, and later calls return
// at once without asking the screens. Save and Load clear it again.
BOOL CWorkspaceMDIClient::IsModified() {
  if (modified_) return TRUE;
  for (CQNChildFrm* frame : Frames())
    if (CQNBaseDlg* screen = ScreenOf(frame); screen && screen->IsModified()) {
      modified_ = TRUE;
      break;
    }
  return modified_;
}

BOOL CWorkspaceMDIClient::ContainsWindow(HWND window) const {
  return std::find(childFrames_.begin(), childFrames_.end(), window) != childFrames_.end();
}

CMDIChildWnd* CWorkspaceMDIClient::GetActiveChildFrame() const {
  if (childFrames_.empty() || !m_hWnd) return nullptr;
  HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWnd, WM_MDIGETACTIVE, 0, 0));
  // The active handle is trusted only if it is on this workspace's own list, so a window that has
  // already left the list is not returned.
  if (!active || !ContainsWindow(active)) return nullptr;
  return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
}

// Builds a new vector on each call and drops handles that have no permanent CQNChildFrm object.
// Callers can therefore loop over it while childFrames_ itself changes.
std::vector<CQNChildFrm*> CWorkspaceMDIClient::Frames() const {
  std::vector<CQNChildFrm*> frames;
  for (HWND h : childFrames_)
    if (CQNChildFrm* frame = ChildFrameOf(h)) frames.push_back(frame);
  return frames;
}

void CWorkspaceMDIClient::CloseAllWindows() {
  // Makes this client the main frame's current one before the frames close. It is not switched
  // back here, so callers that go on need to set the client they want, as RemoveWorkspace does.
  if (mainFrame_ && m_hWnd) mainFrame_->MDIClient(m_hWnd);
  if (mainFrame_) mainFrame_->LockWindowUpdate();
  // Works on a copy because each WM_CLOSE can lead to WM_MDIDESTROY, which erases from
  // childFrames_ and would upset a loop over the list itself. IsWindow then skips frames that went
  // while an earlier one was closing.
  const std::vector<HWND> frames = childFrames_;
  for (HWND h : frames)
    if (::IsWindow(h) && ChildFrameOf(h)) ::SendMessage(h, WM_CLOSE, 0, 0);
  if (mainFrame_) mainFrame_->UnlockWindowUpdate();
}

void CWorkspaceMDIClient::BroadcastSymbolChange(CWnd* source, const CString& symbol, LPARAM lParam) {
  const HWND from = source ? source->m_hWnd : nullptr;
  for (CQNChildFrm* frame : Frames()) {
    CQNBaseDlg* screen = ScreenOf(frame);
    // The screen that raised the change is passed over, so it does not get its own symbol back.
    if (!screen || screen->m_hWnd == from) continue;
    // The symbol is stored on the screen before the message is posted, since the message carries
    // only lParam. A posted message is handled later, and by then the screen must already hold the
    // new symbol.
    screen->LastChangedSymbol(symbol);
    if (screen->m_hWnd) screen->PostMessage(qnwinif::ListenChangeSymbolMessage(), 0, lParam);
  }
}

// Minimised frames never count. With all FALSE the maximised ones are left out as well, so two
// normal frames, one maximised and one minimised give 3 for TRUE and 2 for FALSE.
int CWorkspaceMDIClient::CountWindows(BOOL all) const {
  int n = 0;
  for (HWND h : childFrames_) {
    if (!::IsWindow(h) || ::IsIconic(h)) continue;
    if (!all && ::IsZoomed(h)) continue;
    ++n;
  }
  return n;
}

int CWorkspaceMDIClient::CountMinimized() const {
  int n = 0;
  for (HWND h : childFrames_)
    if (::IsWindow(h) && ::IsIconic(h)) ++n;
  return n;
}

void CWorkspaceMDIClient::TileEqually(bool sideBySide) {
  // Counts with the same test that the loop below uses to skip frames, so n is the number of
  // frames that really get a slot.
  const int n = CountWindows(TRUE);
  if (n <= 0 || !m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  int w = std::max(0, static_cast<int>(client.right - client.left));
  int h = static_cast<int>(client.bottom - client.top);
  // One minimised frame's height is kept free at the bottom as soon as any frame is minimised, so
  // the tiles do not cover the icons.
  if (CountMinimized() > 0) h -= MinimizedHeight();
  h = std::max(0, h);
  LockWindowUpdate();
  HDWP batch = BeginDeferWindowPos(n);
  // The step stays fractional and each position is rounded from the running sum, so rounding
  // errors do not pile up. For a width of 1000 and three frames the step is 333.33, the size 333
  // and the positions 0, 333 and 667, and the last tile ends exactly at 1000.
  const float step = sideBySide ? static_cast<float>(w) / static_cast<float>(n) : static_cast<float>(h) / static_cast<float>(n);
  const int size = static_cast<int>(step + 0.5f);
  const int cx = sideBySide ? size : w, cy = sideBySide ? h : size;
  float sum = 0;
  int x = 0, y = 0;
  HWND maximised = nullptr;
  for (HWND frame : childFrames_) {
    if (!::IsWindow(frame) || ::IsIconic(frame)) continue;
    if (::IsZoomed(frame)) maximised = frame;
    batch = DeferWindowPos(batch, frame, nullptr, x, y, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
    sum += step;
    (sideBySide ? x : y) = static_cast<int>(sum + 0.5f);
  }
  // A maximised frame is restored before the batch is carried out, so the tile rectangle lands on
  // a normal window. Only one needs remembering, as an MDI client has at most one maximised child.
  if (maximised) CQNWinIFManager::Instance()->ShowWinNoAnimate(maximised, SW_RESTORE);
  EndDeferWindowPos(batch);
  UnlockWindowUpdate();
}

void CWorkspaceMDIClient::SetTitleBarsVisible(BOOL visible) {
  HDWP batch = BeginDeferWindowPos(static_cast<int>(childFrames_.size()));
  for (CQNChildFrm* frame : Frames()) frame->SetTitleBarVisible(visible, batch);
  EndDeferWindowPos(batch);
}

void CWorkspaceMDIClient::RecordClientRect() {
  // While the user drags the border the rectangle is left to WM_EXITSIZEMOVE, and a minimised main
  // window gives no useful size, so the last good rectangle stays in both cases.
  if (inSizeMove_) return;
  if (mainFrame_ && mainFrame_->IsIconic()) return;
  savedClientRect_ = AreaClientRect();
}

// Cascade, tile and icon arrangement are computed by the system for frames with captions. When
// title bars are hidden, each frame is given WS_CAPTION for the length of the call and loses it
// afterwards, with its non-client drawing locked so that the caption does not flash up.
LRESULT CWorkspaceMDIClient::ArrangeWithTitleBars(UINT message, WPARAM wParam, LPARAM lParam) {
  LockWindowUpdate();
  LRESULT result = 0;
  if (CQNWinIFManager::Instance()->TitleBarVisible()) {
    result = CWnd::WindowProc(message, wParam, lParam);
  } else {
    const HWND active = reinterpret_cast<HWND>(CWnd::WindowProc(WM_MDIGETACTIVE, 0, 0));
    std::vector<CQNChildFrm*> captioned;
    if (active)
      for (HWND c = ::GetWindow(m_hWnd, GW_CHILD) ? ::GetWindow(::GetWindow(m_hWnd, GW_CHILD), GW_HWNDLAST) : nullptr; c;
           c = ::GetWindow(c, GW_HWNDPREV))
        if (CQNChildFrm* frame = ChildFrameOf(c)) {
          frame->LockNCDraw();
          frame->ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED | SWP_NOREDRAW);
          captioned.push_back(frame);
        }
    result = CWnd::WindowProc(message, wParam, lParam);
    if (active) {
      for (CQNChildFrm* frame : captioned) {
        frame->UnlockNCDraw();
        frame->ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED | SWP_NOREDRAW);
      }
      // The styles were changed without redraw, so this batch moves and sizes nothing.
      // SWP_FRAMECHANGED makes every frame recalculate its client area without the caption.
      HDWP batch = BeginDeferWindowPos(static_cast<int>(captioned.size()));
      for (CQNChildFrm* frame : captioned)
        batch = DeferWindowPos(batch, frame->m_hWnd, nullptr, 0, 0, 0, 0,
                               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
      EndDeferWindowPos(batch);
      RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
  }
  UnlockWindowUpdate();
  // Normal frames have new rectangles now and must recalculate. Maximised and minimised ones are
  // left as they are.
  for (CQNChildFrm* frame : Frames())
    if (!frame->IsZoomed() && !frame->IsIconic()) frame->ResetCalcRect();
  return result;
}

LRESULT CWorkspaceMDIClient::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MDICREATE: {
      // The base call comes first because it creates the child, and its result is the handle to be
      // listed. A zero result changes neither the list nor modified_.
      const LRESULT made = CWnd::WindowProc(message, wParam, lParam);
      if (made) {
        const HWND child = reinterpret_cast<HWND>(made);
        if (CQNChildFrm* frame = ChildFrameOf(child)) frame->WorkspaceTitle(caption_);
        childFrames_.push_back(child);
        modified_ = TRUE;
      }
      return made;
    }
    case WM_MDIDESTROY:
      // The handle leaves the list before the base class destroys the window, so code that runs
      // during the destruction no longer finds the frame through Frames().
      std::erase(childFrames_, reinterpret_cast<HWND>(wParam));
      modified_ = TRUE;
      return CWnd::WindowProc(message, wParam, lParam);
    case WM_MDICASCADE:
    case WM_MDITILE:
    case WM_MDIICONARRANGE:
      return ArrangeWithTitleBars(message, wParam, lParam);
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE: {
      CQNWinIFManager* manager = CQNWinIFManager::Instance();
      // SetAnimation returns the old setting, which is put back after the base call, so animation
      // that was already off stays off.
      const BOOL previous = manager->SetAnimation(FALSE);
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      manager->SetAnimation(previous);
      return result;
    }
    case WM_CONTEXTMENU:
      // Sent on with this window's handle as wParam. The tab bar compares that with its own handle
      // and so picks the workspace area's menu instead of the tab menu.
      if (reinterpret_cast<HWND>(wParam) == m_hWnd && tabs_ && tabs_->m_hWnd) {
        ::SendMessage(tabs_->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), lParam);
        return 0;
      }
      break;
    case WM_ENTERSIZEMOVE:
      inSizeMove_ = TRUE;
      sizeMoveStartRect_ = AreaClientRect();
      break;
    case WM_EXITSIZEMOVE:
      // Without child frames the end rectangle stays empty, since it is cleared after each use,
      // and savedClientRect_ then keeps its earlier value.
      if (!childFrames_.empty()) sizeMoveEndRect_ = AreaClientRect();
      if (!IsEmptyRect(sizeMoveEndRect_)) savedClientRect_ = sizeMoveEndRect_;
      sizeMoveStartRect_ = sizeMoveEndRect_ = RECT{};
      inSizeMove_ = FALSE;
      break;
    case WM_DESTROY:
      // A child frame that goes by itself (its screen closed) leaves the list.
      break;
    case WM_SIZE: {
      // The area keeps its restored frames inside it as it settles (a bar,
      // the ticker or the tabs taking their room after a restore): a frame
      // it moves in has not been moved by the user. Frames that stood where
      // they were last saved or loaded stand, after the move, where the
      // workspace now has them.
      const bool unchanged = !modified_ && !PlacesChanged();
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if (unchanged && wParam != SIZE_MINIMIZED) RecordPlaces();
      return result;
    }
    default:
      if (message == qnwinif::ChangedPositionChildFrameMessage()) {
        if (!modified_ && PlacesChanged()) modified_ = TRUE;
        return 0;
      }
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the workspace file

int CWorkspaceMDIClient::Save(const char* path) {
  // The vector of plain pointers is what SaveWorkspaceFile takes, and this one keeps the records
  // alive until the write is done.
  std::vector<std::unique_ptr<WorkspaceWindowRecord>> owned;
  std::vector<const WorkspaceWindowRecord*> records;
  for (CQNChildFrm* frame : Frames()) {
    CQNBaseDlg* screen = ScreenOf(frame);
    if (!screen) continue;
    auto record = std::make_unique<WorkspaceWindowRecord>();
    record->screenCode = screen->TrCode();
    record->workspaceData = screen->GetWorkspaceData();
    record->placement.length = sizeof(WINDOWPLACEMENT);
    frame->GetWindowPlacement(&record->placement);
    records.push_back(record.get());
    owned.push_back(std::move(record));
  }
  // A failed write returns before any state changes, so the workspace stays modified and keeps its
  // old path.
  if (!SaveWorkspaceFile(path, name_, records, savedClientRect_)) return 0;
  modified_ = FALSE;
  RecordPlaces();
  path_ = path;
  AddWorkspaceToRecentFiles(path);
  return 1;
}

// A frame's position note changes the workspace only when the frame's place
// differs from the one last saved or loaded: placing the loaded frames, a
// maximised frame following its workspace's size and a frame the area keeps
// inside it as it shrinks leave it unchanged.
void CWorkspaceMDIClient::RecordPlaces() {
  places_.clear();
  for (CQNChildFrm* frame : Frames()) places_.emplace_back(frame->m_hWnd, PlacementOf(frame));
}

BOOL CWorkspaceMDIClient::PlacesChanged() const {
  for (CQNChildFrm* frame : Frames()) {
    auto it = std::find_if(places_.begin(), places_.end(), [&](const auto& p) { return p.first == frame->m_hWnd; });
    // A frame with no recorded place counts as changed. A recorded place whose frame is gone is
    // ignored here, because WM_MDIDESTROY has already set modified_.
    if (it == places_.end() || !SamePlace(it->second, PlacementOf(frame))) return TRUE;
  }
  return FALSE;
}

int CWorkspaceMDIClient::Load(const char* path) {
  if (!mainFrame_ || !m_hWnd) return 0;
  // Remembers the main frame's current client so that it can be put back at the end, on failure
  // too. In between, this window is the current one, so the launched screens arrive here through
  // WM_MDICREATE.
  const HWND previous = mainFrame_->MDIClient(nullptr);
  mainFrame_->MDIClient(m_hWnd);
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  int result = 0;
  try {
    CWorkspaceFile file;
    file.Read(path, FALSE);
    // The file's name is set before any screen is launched, so the tab shows it even while the
    // screens are still loading.
    Rename(file.name);
    childFrames_.clear();
    for (const auto& record : file.records) {
      if (record->screenCode.IsEmpty()) continue;
      CMapStringToString data = record->workspaceData;
      CQNBaseDlg* screen = CQNMenuConfig::Instance()->LaunchScreen(std::atoi(record->screenCode.GetString()), &data, SW_SHOWNORMAL);
      if (screen)
        if (CWnd* owner = screen->OwnerWindow(); owner && DYNAMIC_DOWNCAST(CQNChildFrm, owner))
          owner->SetWindowPlacement(&record->placement);
    }
    savedClientRect_ = file.clientRect;
    // What the screens report right after their restore is the workspace as
    // loaded: a screen whose state reads back in another form than it was
    // written (a chart's template) has not changed by that.
    for (CQNChildFrm* frame : Frames())
      if (CQNBaseDlg* screen = ScreenOf(frame)) screen->IsModified();
    // Each launched frame set modified_ through WM_MDICREATE, so the flag can be cleared only
    // after the loop. The places are recorded at the same point and become the base for later
    // comparison.
    modified_ = FALSE;
    RecordPlaces();
    result = 1;
  } catch (CException* e) {
    // MFC exceptions are caught by pointer and have to be deleted by the catcher. Frames opened
    // before the failure are still there, and the caller clears them by removing the workspace.
    e->Delete();
    ReportDamagedFile(path);
    result = 0;
  }
  // Puts the area's present rectangle over the one read from the file. The file's own rectangle
  // stays only while the main window is minimised or a border drag is running.
  RecordClientRect();
  mainFrame_->MDIClient(previous);
  if (result) {
    path_ = path;
    AddWorkspaceToRecentFiles(path);
  }
  return result;
}
