// The ticker's row dialogs, the rebar that holds them and the bar of the
// main frame around it.
#include "TickerWindows.h"

#include <QLayout>
#include <QMainWindow>
#include <QWidget>

#include <algorithm>

#include "MainFrm.h"
#include "OrvaneApp.h"
#include "QNBaseDlg.h"
#include "QNLog.h"
#include "QNWinIFManager.h"
#include "platform/mfc/app.h"
#include "platform/win.h"
#include "platform/window.h"

namespace {

// Shows the quote ticker as dialog rows, held as bands in a rebar that sits in a dockable bar of
// the main frame. Mouse and menu input goes from a row to its quote strip. When a command changes
// the height the strip needs, the row resizes itself and sends a registered message up to the
// rebar, which corrects the band and asks the main window for a new layout. The rebar owns the
// rows: it creates them with its own window, loads their formats at once and their symbols on a
// connection notice, and must save both before it deletes them.
const UINT g_changedHeight = TickerMessage("ChangedTickerHeight");
const UINT g_containerLayout = TickerMessage("ChangedTickerContainerLayout");
const UINT g_toggleDock = TickerMessage("DoToggleDockFloatTicker");
const UINT g_hide = TickerMessage("DoHideTicker");
const UINT g_isDocking = TickerMessage("GetIsTickerDocking");
const UINT g_isFloating = TickerMessage("GetIsTickerFloating");

constexpr UINT kBandMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE;  // 0x31
constexpr UINT kBandStyle = 0x2080;                                     // RBBS_GRIPPERALWAYS | 0x2000

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

// Null when there is no main window or when it is of another class, so callers test the result
// before use.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

}  // namespace

void FillTickerGradient(CDC* dc, const RECT& rect) {
  if (!dc) return;
  const COLORREF top = GetSysColor(COLOR_3DHILIGHT), bottom = GetSysColor(COLOR_BTNFACE);
  // TRIVERTEX takes 16-bit colour channels, so each 8-bit value moves to the high byte: 0xC0
  // becomes 0xC000.
  auto vertex = [](LONG x, LONG y, COLORREF c) {
    return TRIVERTEX{x, y, static_cast<USHORT>(GetRValue(c) << 8), static_cast<USHORT>(GetGValue(c) << 8),
                     static_cast<USHORT>(GetBValue(c) << 8), 0};
  };
  TRIVERTEX vertices[2] = {vertex(rect.left, rect.top, top), vertex(rect.right, rect.bottom, bottom)};
  // The mesh names the two vertices by index: 0 is the upper left corner, 1 the lower right. In
  // the vertical mode the colour runs from the first one's at the top to the second one's at the
  // bottom.
  GRADIENT_RECT mesh{0, 1};
  GradientFill(*dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// ---- row dialog

BEGIN_MESSAGE_MAP(CQNTickerDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CQNTickerDlg::CQNTickerDlg() : CDialog(kTickerRowTemplate, nullptr) {}

CQNTickerDlg::~CQNTickerDlg() {
  // The window goes here, while quote_ and menu_ are still alive, because DestroyWindow below uses
  // both.
  if (m_hWnd) DestroyWindow();
}

BOOL CQNTickerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The strip starts with an empty rectangle and gets its real size from OnSize. Scrolling starts
  // last, so it runs only after both the strip and the menu are there.
  if (!quote_.AttachPort(CRect(0, 0, 0, 0), this, kTickerStripId)) return FALSE;
  if (!menu_.LoadMenu(kTickerMenu)) return FALSE;
  quote_.StartScroll();
  return TRUE;
}

BOOL CQNTickerDlg::DestroyWindow() {
  // The strip and the menu go before the dialog's own window. Both handles are tested, so a row
  // whose set-up stopped halfway can be destroyed too.
  if (quote_.m_hWnd) quote_.DestroyWindow();
  if (menu_.m_hMenu) menu_.DestroyMenu();
  return CDialog::DestroyWindow();
}

void CQNTickerDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message can arrive while the dialog is being created, before OnInitDialog has attached
  // the strip.
  if (quote_.m_hWnd) {
    quote_.MoveWindow(0, 0, cx, cy, TRUE);
    quote_.Invalidate();
  }
}

void CQNTickerDlg::ForwardMouse(int event, UINT flags, CPoint point) {
  if (quote_.m_hWnd) {
    // The point is a copy, so mapping it to the strip's coordinates leaves the original message
    // unchanged for Default in the callers.
    MapWindowPoints(&quote_, &point, 1);
    quote_.OnMouse(event, flags, point.x, point.y);
  }
}

void CQNTickerDlg::OnLButtonDown(UINT flags, CPoint point) {
  ForwardMouse(0, flags, point);
  Default();
}
void CQNTickerDlg::OnLButtonUp(UINT flags, CPoint point) {
  ForwardMouse(1, flags, point);
  Default();
}
void CQNTickerDlg::OnMouseMove(UINT flags, CPoint point) {
  ForwardMouse(6, flags, point);
  Default();
}

void CQNTickerDlg::OnContextMenu(CWnd*, CPoint point) {
  CMenu* popup = menu_.GetSubMenu(0);
  if (!popup) return;
  // Scrolling stops while the menu is open, so the symbol named in the delete entry stays where it
  // was clicked.
  quote_.PauseScroll();
  CString deleteText;
  // The plain text is read from the menu itself and put back after tracking. Without that, the
  // next opening would add a second label to the first: "ABC Delete" would turn into "XYZ ABC
  // Delete".
  popup->GetMenuString(kTickerCmdDelete, deleteText, MF_BYCOMMAND);
  const CString label = quote_.GetHotSymbolLabel(point);
  if (!label.IsEmpty()) {
    CString text;
    text.Format("%s %s", label.GetString(), deleteText.GetString());
    popup->ModifyMenu(kTickerCmdDelete, MF_BYCOMMAND | MF_STRING, kTickerCmdDelete, text);
  }
  // The main window knows the docking state, so it is asked on each opening. If it reports neither
  // docked nor floating, the entry keeps the text it has. With no main window the entry is greyed.
  if (HWND main = MainWindow()) {
    CString toggle;
    if (::SendMessage(main, g_isDocking, 0, 0))
      toggle = FGetIdMsg("RAZU_TICKER_FLOATING_WINDOW").c_str();
    else if (::SendMessage(main, g_isFloating, 0, 0))
      toggle = FGetIdMsg("RAZU_TICKER_DOKING_WINDOW").c_str();
    if (!toggle.IsEmpty())
      popup->ModifyMenu(kTickerCmdToggleDock, MF_BYCOMMAND | MF_STRING, kTickerCmdToggleDock, toggle);
    popup->EnableMenuItem(kTickerCmdToggleDock, MF_BYCOMMAND | MF_ENABLED);
  } else {
    popup->EnableMenuItem(kTickerCmdToggleDock, MF_BYCOMMAND | MF_GRAYED);
  }
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command. A dismissed
  // menu gives 0, which falls to the default case of OnTickerMenuCommand.
  const UINT command = static_cast<UINT>(
      popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
  popup->ModifyMenu(kTickerCmdDelete, MF_BYCOMMAND | MF_STRING, kTickerCmdDelete, deleteText);
  quote_.ResumeScroll();
  OnTickerMenuCommand(command, point.x, point.y);
}

void CQNTickerDlg::ResizeTo(int height) {
  CRect client;
  GetClientRect(&client);
  // Keeps the width and changes the height. A client rectangle starts at 0,0, so the row is also
  // placed at its parent's origin.
  MoveWindow(client.left, client.top, client.Width(), height, TRUE);
}

void CQNTickerDlg::OnTickerMenuCommand(UINT command, int x, int y) {
  // Measured before the command and again after it, so no case has to know whether it affects the
  // height. If 20 becomes 36, the row is resized and the rebar told; if it stays 20, neither
  // happens.
  const int before = quote_.GetRequiredHeight();
  switch (command) {
    case kTickerCmdDelete: {
      const CString code = quote_.GetSymbolAtPoint(CPoint(x, y));
      if (!code.IsEmpty()) quote_.RemoveSymbol(code);
      break;
    }
    case kTickerCmdToggleDock:
      if (HWND main = MainWindow()) ::SendMessage(main, g_toggleDock, 0, 0);
      break;
    case kTickerCmdFields: quote_.EditDisplayFields(); break;
    case kTickerCmdFormat: quote_.EditFormat(); break;
    case kTickerCmdAddSymbol:
      // A symbol can be picked only while the strip's port is connected; otherwise the user gets a
      // message and nothing changes.
      if (quote_.Port() && quote_.Port()->IsConnected()) {
        CQNBaseDlg* screen = FCreateWndObject("QMSelectSymbol.DLL", this, 3, nullptr, 1, 5);
        if (screen) {
          screen->SetMsgTargetWnd(this);
          // The chosen code and name are read from the screen before CloseWindow ends it. A result
          // other than 1 adds nothing.
          if (screen->ShowModalDlg() == 1) quote_.AddSymbol(screen->GetParam("CODE"), screen->GetParam("NAME"));
          screen->CloseWindow();
        }
      } else {
        FShowIdMsg(GetApplicationTitle().GetString(), MB_OK, "MMNE_MESSAGE_TICKER_SYMBOL_NOT_CONNECTED_SERVER");
      }
      break;
    case kTickerCmdHide:
      if (HWND main = MainWindow()) ::SendMessage(main, g_hide, 0, 0);
      break;
    default: break;
  }
  const int after = quote_.GetRequiredHeight();
  if (after != before) {
    ResizeTo(after);
    Invalidate();
    // The handle tells the rebar which band to change, and the height is the band's new minimum.
    // OnChangedTickerHeight receives this.
    if (CWnd* parent = GetParent()) parent->SendMessage(g_changedHeight, reinterpret_cast<WPARAM>(m_hWnd), after);
  }
}

// Unlike the menu path, this notifies the parent even when the height is unchanged. LoadFormat
// relies on it, since a loaded format may need a different height.
void CQNTickerDlg::FitHeightAndNotify() {
  const int height = quote_.GetRequiredHeight();
  ResizeTo(height);
  Invalidate();
  if (CWnd* parent = GetParent()) parent->SendMessage(g_changedHeight, reinterpret_cast<WPARAM>(m_hWnd), height);
}

// Resizes without notifying the parent. The container's OnCreate uses the returned rectangle to
// set the band itself.
CRect CQNTickerDlg::FitHeight() {
  const int height = quote_.GetRequiredHeight();
  ResizeTo(height);
  CRect client;
  GetClientRect(&client);
  return CRect(client.left, client.top, client.right, client.top + height);
}

void CQNTickerDlg::SetQuoteInterest(int on) { quote_.EnableInterests(on); }
void CQNTickerDlg::SetSymbols(const TickerPairs& pairs) { quote_.SetSymbols(pairs); }
void CQNTickerDlg::LoadSymbolPairs(const TickerPairs& pairs) { quote_.LoadSymbolPairs(pairs); }
void CQNTickerDlg::LoadFormat(CArchive& archive) {
  quote_.LoadFormat(archive);
  FitHeightAndNotify();
}
void CQNTickerDlg::SaveSymbols(CArchive& archive) { quote_.SaveSymbols(archive); }
void CQNTickerDlg::SaveFormat(CArchive& archive) { quote_.SaveFormat(archive); }

// ---- container

IMPLEMENT_DYNAMIC(CQNTickerContainer, CReBar)

BEGIN_MESSAGE_MAP(CQNTickerContainer, CReBar)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(g_changedHeight, OnChangedTickerHeight)
  ON_MESSAGE(WM_QN_TICKER_NOTICE, OnNotice)
  ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
END_MESSAGE_MAP()

CQNTickerContainer::CQNTickerContainer() = default;

CQNTickerContainer::~CQNTickerContainer() {
  // Destroying the window runs OnDestroy, which saves, deletes the rows and empties rows_. The
  // loop after it then finds rows only if there was no window to destroy.
  if (m_hWnd) DestroyWindow();
  for (CQNTickerDlg* row : rows_) delete row;
}

std::vector<TickerRowFiles*> CQNTickerContainer::RowFiles() const { return {rows_.begin(), rows_.end()}; }

CQNTickerDlg* CQNTickerContainer::CreateRow() {
  if (!m_hWnd) return nullptr;
  auto* row = new CQNTickerDlg;
  // A row enters rows_ only once its window exists. If the band cannot be inserted, the row is
  // destroyed and taken out again, so rows_ never keeps a row without a band from here.
  if (!row->Create(kTickerRowTemplate, this)) {
    delete row;
    return nullptr;
  }
  rows_.push_back(row);
  row->ShowWindow(SW_SHOW);
  CRect client;
  row->GetClientRect(&client);
  REBARBANDINFOA band{};
  band.cbSize = kReBarBandInfoSize;
  band.fMask = kBandMask;
  band.fStyle = kBandStyle;
  band.hwndChild = row->m_hWnd;
  band.cxMinChild = static_cast<UINT>(client.Width());
  band.cyMinChild = static_cast<UINT>(client.Height());
  if (!SendMessage(RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band))) {
    row->DestroyWindow();
    delete row;
    rows_.pop_back();
    return nullptr;
  }
  return row;
}

int CQNTickerContainer::OnCreate(LPCREATESTRUCT) {
  // The rebar control's own creation must run first, because CreateRow sends it band messages.
  if (Default() == -1) return -1;
  for (int i = 0; i < 2; ++i) {
    CQNTickerDlg* row = CreateRow();
    // A row that cannot be made is skipped, and the rebar is still created with the rows that
    // could.
    if (!row) continue;
    const CRect rect = row->FitHeight();
    const int band = FindBand(row->m_hWnd);
    if (band < 0) continue;
    REBARBANDINFOA info{};
    info.cbSize = kReBarBandInfoSize;
    info.fMask = RBBIM_CHILDSIZE;
    info.cxMinChild = static_cast<UINT>(rect.Width());
    info.cyMinChild = static_cast<UINT>(rect.Height());
    SendMessage(RB_SETBANDINFO, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&info));
  }
  // Formats are loaded after the loop because RowFiles hands out the rows that exist at that
  // moment.
  LoadFormats();
  if (CMainFrame* frame = MainFrame()) {
    frame->AddNoticeWindow(m_hWnd);
    // Remembers the registration, so that OnDestroy removes the notice window only if it was
    // added.
    relayed_ = TRUE;
  }
  return 0;
}

void CQNTickerContainer::OnDestroy() {
  Default();
  if (relayed_) {
    if (CMainFrame* frame = MainFrame()) frame->RemoveNoticeWindow(m_hWnd);
    relayed_ = FALSE;
  }
  // Saving works through the row objects, so it comes before the loop that deletes them. Symbols
  // are saved only if they were loaded and not already saved by a disconnection.
  SaveFormats();
  if (symbolDataLoaded_) SaveSymbolData();
  for (CQNTickerDlg* row : rows_) {
    if (row->m_hWnd) row->DestroyWindow();
    delete row;
  }
  rows_.clear();
}

// Bands are looked up by child window, not by a stored index, because a band's index can change
// when bands are moved. Returns -1 when no band holds the window.
int CQNTickerContainer::FindBand(HWND window) const {
  const int count = static_cast<int>(SendMessage(RB_GETBANDCOUNT));
  for (int i = 0; i < count; ++i) {
    REBARBANDINFOA info{};
    info.cbSize = kReBarBandInfoSize;
    info.fMask = RBBIM_CHILD;
    if (SendMessage(RB_GETBANDINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info)) &&
        info.hwndChild == window)
      return i;
  }
  return -1;
}

LRESULT CQNTickerContainer::OnChangedTickerHeight(WPARAM row, LPARAM height) {
  const int count = static_cast<int>(SendMessage(RB_GETBANDCOUNT));
  for (int i = 0; i < count; ++i) {
    REBARBANDINFOA info{};
    info.cbSize = kReBarBandInfoSize;
    // The size fields are read together with the child, so that cxMinChild goes back unchanged
    // when only the height is replaced. The mask is then narrowed, which keeps the child window
    // out of the update.
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
    if (!SendMessage(RB_GETBANDINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info))) continue;
    if (info.hwndChild != reinterpret_cast<HWND>(row)) continue;
    info.fMask = RBBIM_CHILDSIZE;
    info.cyMinChild = static_cast<UINT>(height);
    SendMessage(RB_SETBANDINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    // The band is corrected before the main window is told, so the new layout already sees the new
    // height.
    if (HWND main = MainWindow()) ::SendMessage(main, g_containerLayout, 0, 0);
    return 1;
  }
  return 0;
}

LRESULT CQNTickerContainer::OnNotice(WPARAM code, LPARAM) {
  switch (static_cast<int>(code)) {
    case QN2::QNM_CONNECTED:
    // The flag records whether loading succeeded; after a failed load, OnDestroy does not save
    // symbols.
    case QN2::QNM_OFFLINE_SELECTED: symbolDataLoaded_ = LoadSymbolData() ? 1 : 0; break;
    case QN2::QNM_DISCONNECTED:
      SaveSymbolData();
      // Cleared after saving, so a later OnDestroy does not write the symbols a second time.
      symbolDataLoaded_ = 0;
      break;
    default: break;
  }
  return 1;
}

BOOL CQNTickerContainer::OnEraseBkgnd(CDC* dc) {
  CRect rect;
  GetClientRect(&rect);
  FillTickerGradient(dc, rect);
  // TRUE tells Windows the background is done, so the default erase does not paint over the
  // gradient.
  return TRUE;
}

LRESULT CQNTickerContainer::OnThemeChanged(WPARAM, LPARAM) {
  SendMessage(WM_NCPAINT);
  return 0;
}

void CQNTickerContainer::ShowRows(BOOL on) {
  for (CQNTickerDlg* row : rows_) row->SetQuoteInterest(on);
}

int CQNTickerContainer::LoadFormats() {
  return LoadTickerFormats(RowFiles(), CQNWinIFManager::Instance()->PathName_User_Ticker());
}

BOOL CQNTickerContainer::SaveFormats() {
  return SaveTickerFormats(RowFiles(), CQNWinIFManager::Instance()->PathName_User_Ticker());
}

BOOL CQNTickerContainer::LoadSymbolData() {
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  return LoadTickerSymbolData(RowFiles(), manager->PathName_User_Ticker(), manager->PathName_Data_Ticker());
}

BOOL CQNTickerContainer::SaveSymbolData() {
  return SaveTickerSymbolData(RowFiles(), CQNWinIFManager::Instance()->PathName_User_Ticker());
}

// ---- the bar

CQNTickerControlbar::CQNTickerControlbar() = default;

CQNTickerControlbar::~CQNTickerControlbar() { DestroyTicker(); }

void CQNTickerControlbar::DestroyTicker() {
  // Safe to call repeatedly: without a window it does nothing. The destructor calls it too, which
  // also covers a Create that failed after the rebar was made.
  if (container_.m_hWnd) container_.DestroyWindow();
}

BOOL CQNTickerControlbar::Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style) {
  if (!CQNControlBar::Create(windowName, frame, id, style)) return FALSE;
  SetBarStyle((GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY) & ~DWORD{0xF});
  // The bar is a dock of the frame's window; the rebar is a window of its
  // own placed in the bar's client area.
  if (!container_.Create(nullptr, RBS_AUTOSIZE | RBS_BANDBORDERS, kContainerStyle & ~WS_CHILD,
                         kTickerContainerId))
    return FALSE;
  QWidget* client = GetClientWidget();
  QWidget* rebar = container_.GetWidget();
  if (!client || !rebar) return FALSE;
  // Changing the parent hides a Qt widget, hence the explicit show after it has joined the layout.
  rebar->setParent(client, Qt::Widget);
  client->layout()->addWidget(rebar);
  rebar->show();
  FitToContainer(GetDockBarId());
  return TRUE;
}

CSize CQNTickerControlbar::AdjustBarSize(int cx, int cy) {
  // The height added here must match the margins set in FitToContainer: kEdge above and below,
  // plus kDockedExtra unless the bar floats. If they differ, the rebar is cut off or leaves a gap.
  return CSize(cx, cy + 2 * kEdge + (IsFloating() ? 0 : kDockedExtra));
}

CSize CQNTickerControlbar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  const CSize inner = container_.m_hWnd ? container_.CalcFixedLayout(stretch, horizontal) : CSize();
  // The height comes from the rebar's bands, but the width is the dock's present width, so the bar
  // spans what it is given.
  const QWidget* dock = GetWidget();
  return AdjustBarSize(dock ? dock->width() : 0, inner.cy);
}

CSize CQNTickerControlbar::CalcDynamicLayout(int, DWORD) { return CalcFixedLayout(TRUE, TRUE); }

void CQNTickerControlbar::FitToContainer(int dockBarId) {
  QWidget* client = GetClientWidget();
  if (!client || !client->layout()) return;
  // Uses the dock bar passed in, so that during a position change the margins follow the id in
  // that notification.
  const int extra = dockBarId == AFX_IDW_DOCKBAR_FLOAT ? 0 : kDockedExtra;
  client->layout()->setContentsMargins(0, kEdge, 0, kEdge + extra);
}

void CQNTickerControlbar::OnWindowPosChanging(int dockBarId, int x, int y) {
  CQNControlBar::OnWindowPosChanging(dockBarId, x, y);
  FitToContainer(dockBarId);
}

void CQNTickerControlbar::ShowTicker(BOOL show) {
  if (!IsWindow()) return;
  Show(show);
  // Hiding the bar also ends the rows' interest in quotes, and showing it turns the interest on
  // again.
  container_.ShowRows(show);
}
