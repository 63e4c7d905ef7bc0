// The new-window dialog and the window list.
#include "WindowDialogs.h"

#include <QPushButton>
#include <QIcon>
#include <QPixmap>

#include <vector>

#include "MainFrm.h"
#include "QNLog.h"
#include "QNWinIF.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/app.h"
#include "platform/mfc/doc.h"
#include "platform/mfc/frame.h"
#include "platform/toolkit/commandbars.h"
#include "platform/window.h"

namespace {

// Runs two dialogs: one picks the kind of window to open, the other lists the open MDI child
// windows and activates, closes, minimises or arranges them. In the first, each row carries an
// index into the code table, and OK turns the selected row's index into the result. In the second,
// each entry carries its window's handle, so a command goes from the selection straight to the
// windows or to the MDI client. After the list is filled, the active window must be selected
// before the buttons are updated, because their state depends on the selection count.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Opens the user manual of the help setting.
void OpenManual() {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->OpenWebAddress(CMainFrame::GetManualUrl());
}

}  // namespace

// ---- new window

BEGIN_MESSAGE_MAP(CQNNewWindowDlg, CDialog)
  ON_NOTIFY(NM_CLICK, 441, OnListClick)
  ON_NOTIFY(NM_DBLCLK, 441, OnListDoubleClick)
  ON_BN_CLICKED(418, OnLargeIcons)
  ON_BN_CLICKED(419, OnListView)
  ON_BN_CLICKED(420, OnDetails)
  ON_BN_CLICKED(411, OnHelp)
END_MESSAGE_MAP()

CQNNewWindowDlg::CQNNewWindowDlg(CWnd* parent) : CDialog(IDD, parent) {
  // A bitmap that does not load leaves its list empty.
  if (!m_largeImages.Create(207, 32, 0, kMagenta)) m_largeImages.Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 1);
  if (!m_smallImages.Create(208, 16, 0, kMagenta)) m_smallImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
}

// The base OnInitDialog runs this exchange, so the control members can be used only after that
// call.
void CQNNewWindowDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, 458, m_label);
  DDX_Control(dx, 411, m_btnHelp);
  DDX_Control(dx, IDOK, m_btnOK);
  DDX_Control(dx, 418, m_btnLarge);
  DDX_Control(dx, 419, m_btnList);
  DDX_Control(dx, 420, m_btnDetails);
  DDX_Control(dx, 441, m_list);
}

int CQNNewWindowDlg::InsertRow(int row, const CString& label, int image) { return m_list.InsertItem(row, label, image); }
// OnOK reads this value back as an index into m_codes, so it must be the position of the row's
// code there.
void CQNNewWindowDlg::SetRowData(int row, DWORD_PTR data) { m_list.SetItemData(row, data); }
void CQNNewWindowDlg::SetRowText(int row, int column, const CString& text) { m_list.SetItemText(row, column, text); }

BOOL CQNNewWindowDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetImageList(&m_largeImages, LVSIL_NORMAL);
  m_list.SetImageList(&m_smallImages, LVSIL_SMALL);
  CRect client;
  m_list.GetClientRect(&client);
  // The columns share the width one to two: a client width of 300 gives 100 and 200. They are
  // inserted before the rows, so that text for the second column has a place to go.
  m_list.InsertColumn(0, FGetIdMsg("RAZU_NEWWINDOW_LISTVIEW_NAME").c_str(), LVCFMT_LEFT, client.Width() / 3);
  m_list.InsertColumn(1, FGetIdMsg("RAZU_NEWWINDOW_LISTVIEW_TYPE").c_str(), LVCFMT_LEFT, client.Width() * 2 / 3);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  CQNMenuConfig::Instance()->FillNewWindowList(this);

  // The view buttons: 22-pixel squares on the top edge of 420's place,
  // 2 pixels apart, with their faces.
  CRect place;
  // The place is taken before the loop, because the details button is itself moved by it.
  m_btnDetails.GetWindowRect(&place);
  ScreenToClient(&place);
  constexpr int kSide = 22, kGap = 2;
  CButton* buttons[] = {&m_btnLarge, &m_btnList, &m_btnDetails};
  for (int i = 0; i < 3; ++i) {
    // Right edges step back by 24 pixels from the last button. With place.right at 200 they are
    // 152, 176 and 200, and each left edge lies 22 before.
    const int right = place.right - (2 - i) * (kSide + kGap);
    buttons[i]->MoveWindow(right - kSide, place.top, kSide, kSide);
    // A face that does not load leaves its button moved but without an icon.
    if (m_faces[i].LoadBitmap(201 + i))
      if (auto* face = qobject_cast<QPushButton*>(buttons[i]->GetWidget())) {
        // The format needs an alpha channel, or the magenta pixels could not be made transparent
        // below.
        QImage image = platform::BitmapImage(static_cast<HBITMAP>(m_faces[i].GetSafeHandle()))
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 0, 255)) image.setPixelColor(x, y, Qt::transparent);
        face->setIcon(QIcon(QPixmap::fromImage(image)));
        face->setFlat(true);
      }
  }
  SetWindowText(FGetIdMsg("RAZU_NEWWINDOW_TITLE").c_str());
  m_label.SetWindowText(FGetIdMsg("RAZU_NEWWINDOW_LABEL_CAPTION").c_str());
  return TRUE;
}

void CQNNewWindowDlg::OnListClick(NMHDR*, LRESULT* result) {
  // OK follows the selection, so a click on empty space, which clears it, disables the button.
  m_btnOK.EnableWindow(m_list.GetSelectedCount() > 0);
  if (result) *result = 0;
}

void CQNNewWindowDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
  OnOK();
  if (result) *result = 0;
}

// The chosen code follows the row's item data, so sorting keeps it right.
void CQNNewWindowDlg::OnOK() {
  POSITION pos = m_list.GetFirstSelectedItemPosition();
  if (pos) {
    const int row = m_list.GetNextSelectedItem(pos);
    const auto entry = static_cast<INT_PTR>(m_list.GetItemData(row));
    // With nothing selected, or with data outside m_codes, m_strCode keeps the value it had; the
    // dialog still ends with IDOK.
    if (entry >= 0 && entry < m_codes.GetSize()) m_strCode = m_codes.GetAt(entry);
  }
  EndDialog(IDOK);
}

void CQNNewWindowDlg::SetView(DWORD view) {
  // All view bits are removed before the new one is set, since the view styles are values of one
  // field and not separate flags.
  m_list.ModifyStyle(LVS_TYPEMASK, view);
  m_list.Invalidate();
}

void CQNNewWindowDlg::OnHelp() { OpenManual(); }

// ---- window list

BEGIN_MESSAGE_MAP(CQNWindowList, CDialog)
  ON_LBN_SELCHANGE(436, OnSelChange)
  ON_BN_CLICKED(400, OnActivate)
  ON_BN_CLICKED(402, OnCloseWindows)
  ON_BN_CLICKED(401, OnCascade)
  ON_BN_CLICKED(405, OnTileHorizontal)
  ON_BN_CLICKED(406, OnTileVertical)
  ON_BN_CLICKED(403, OnMinimize)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// The order ties each id to its slot in m_buttonRight; OnInitDialog fills the slots and OnSize
// reads them by the same index.
constexpr int kButtons[] = {400, IDOK, 402, 401, 405, 406, 403};
constexpr const char* kPlacement = "CQNWindowList";
}  // namespace

CQNWindowList::CQNWindowList(CMDIFrameWnd* frame) : CDialog(IDD, frame), m_pFrame(frame) {
  if (frame) m_hWndClient = frame->m_hWndMDIClient;
}

CQNWindowList::~CQNWindowList() = default;

void CQNWindowList::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, 436, m_list); }

BOOL CQNWindowList::OnInitDialog() {
  CDialog::OnInitDialog();
  FillList();
  SelectActive();
  UpdateButtons();
  // The anchors: the list grows with the dialog, the buttons keep their
  // distance from the right edge.
  CRect client, list;
  GetClientRect(&client);
  m_list.GetWindowRect(&list);
  ScreenToClient(&list);
  // Distances from the dialog's edges to the list's. With a client right of 400 and a list right
  // of 300 the margin is 100, so at a width of 500 the list ends at 400.
  m_listMargin = CSize(client.right - list.right, client.bottom - list.bottom);
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    CRect button;
    GetDlgItem(kButtons[i])->GetWindowRect(&button);
    ScreenToClient(&button);
    // Measured from the client's right edge to the button's left edge: 400 less 320 gives 80, and
    // at a width of 500 the button starts at 420.
    m_buttonRight[i] = client.right - button.left;
  }
  // Set once the distances are known and before the saved placement is loaded. Restoring the
  // placement may resize the dialog, and OnSize then has to move the controls by the distances
  // just measured.
  m_anchored = true;
  CXTPWindowPos placement;
  placement.LoadWindowPos(GetWidget(), kPlacement, "WindowPos");
  return TRUE;
}

void CQNWindowList::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Size messages that come before OnInitDialog has finished measuring are ignored, as the
  // distances are not yet filled.
  if (!m_anchored || !m_list.m_hWnd) return;
  CRect list;
  m_list.GetWindowRect(&list);
  ScreenToClient(&list);
  // The top left corner stays and the size follows the dialog; a dialog smaller than the margins
  // gives a size of 0, not a negative one.
  m_list.MoveWindow(list.left, list.top, std::max(0, cx - m_listMargin.cx - list.left),
                    std::max(0, cy - m_listMargin.cy - list.top));
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    CWnd* button = GetDlgItem(kButtons[i]);
    CRect r;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    button->MoveWindow(cx - m_buttonRight[i], r.top, r.Width(), r.Height());
  }
}

void CQNWindowList::OnDestroy() {
  CXTPWindowPos placement;
  // Saved before the base class handles the destruction, and under the same key that OnInitDialog
  // loads.
  placement.SaveWindowPos(GetWidget(), kPlacement, "WindowPos");
  CDialog::OnDestroy();
}

HWND CQNWindowList::ActiveChild() const {
  if (!m_hWndClient) return nullptr;
  return reinterpret_cast<HWND>(::SendMessage(m_hWndClient, WM_MDIGETACTIVE, 0, 0));
}

// The visible siblings of the active child, from the bottom of the z-order
// up; a window without a title takes its view's document title.
void CQNWindowList::FillList() {
  m_list.ResetContent();
  HWND active = ActiveChild();
  if (!active) return;
  std::vector<HWND> windows;
  for (HWND w = ::GetWindow(active, GW_HWNDLAST); w; w = ::GetWindow(w, GW_HWNDPREV))
    if (::IsWindowVisible(w)) windows.push_back(w);
  for (HWND w : windows) {
    // Longer titles are cut to 511 characters, leaving room for the terminator.
    char text[512] = {};
    ::GetWindowTextA(w, text, sizeof text);
    CString title(text);
    if (title.IsEmpty())
      for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(c))) {
          if (CDocument* document = view->GetDocument()) {
            // The title found is also written to the window, so the next fill reads it directly.
            // The search stops at the first child that is a view.
            title = document->GetTitle();
            ::SetWindowTextA(w, title);
          }
          break;
        }
    const int index = m_list.AddString(title);
    // The handle is stored at the index AddString returned, because a sorted list may not add at
    // the end.
    if (index >= 0) m_list.SetItemData(index, reinterpret_cast<DWORD_PTR>(w));
  }
}

void CQNWindowList::SelectActive() {
  if (m_list.GetCount() == 0) return;
  // An index of -1 clears the whole selection of a multiple-selection list.
  m_list.SetSel(-1, FALSE);
  HWND active = ActiveChild();
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (reinterpret_cast<HWND>(m_list.GetItemData(i)) == active) {
      m_list.SetSel(i, TRUE);
    }
}

void CQNWindowList::UpdateButtons() {
  // GetSelCount gives a negative value on error, which counts as no selection. With one selected,
  // activate, close and minimise are enabled; with two, activate goes off and the cascade and tile
  // buttons come on.
  const int n = std::max(0, m_list.GetSelCount());
  GetDlgItem(400)->EnableWindow(n == 1);
  GetDlgItem(402)->EnableWindow(n >= 1);
  GetDlgItem(403)->EnableWindow(n >= 1);
  for (int id : {401, 405, 406}) GetDlgItem(id)->EnableWindow(n >= 2);
  for (int id : {401, 405, 406, 403}) GetDlgItem(id)->ShowWindow(SW_SHOW);
}

void CQNWindowList::OnActivate() {
  // The current entry: the one selected (activate is enabled for one only).
  int current = -1;
  if (m_list.GetSelItems(1, &current) != 1 || current < 0 || current >= m_list.GetCount()) return;
  HWND window = reinterpret_cast<HWND>(m_list.GetItemData(current));
  // A minimised window is restored first, since activating it alone would leave it an icon.
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SendMessage(m_hWndClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  EndDialog(IDOK);
}

void CQNWindowList::OnCloseWindows() {
  // Handles are copied before any window closes, so the loop does not depend on the list while
  // windows go.
  std::vector<HWND> selected;
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (m_list.GetSel(i) > 0) selected.push_back(reinterpret_cast<HWND>(m_list.GetItemData(i)));
  // SendMessage returns after the window has handled the close, so the refill shows the result: a
  // window that declined to close is still listed.
  for (HWND window : selected) ::SendMessage(window, WM_CLOSE, 0, 0);
  FillList();
  SelectActive();
  UpdateButtons();
}

// Selected windows restored, the others minimised, then the MDI client
// arranges them.
void CQNWindowList::Arrange(UINT message, WPARAM how) {
  BeginWaitCursor();
  CWnd* client = CWnd::FromHandle(m_hWndClient);
  // Drawing is held back while the windows change one by one, and the unlock after the arrangement
  // shows the final state.
  if (client) client->LockWindowUpdate();
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  for (int i = m_list.GetCount() - 1; i >= 0; --i) {
    // Cascading and tiling pass over minimised windows, so minimising the others leaves the space
    // to the selected ones.
    manager->ShowWinNoAnimate(reinterpret_cast<HWND>(m_list.GetItemData(i)), m_list.GetSel(i) > 0 ? SW_RESTORE : SW_MINIMIZE);
  }
  ::SendMessage(m_hWndClient, message, how, 0);
  if (client) client->UnlockWindowUpdate();
  EndWaitCursor();
}

void CQNWindowList::OnMinimize() {
  BeginWaitCursor();
  CWnd* client = CWnd::FromHandle(m_hWndClient);
  if (client) client->LockWindowUpdate();
  CQNWinIFManager* manager = CQNWinIFManager::Instance();
  for (int i = m_list.GetCount() - 1; i >= 0; --i) {
    // Unselected windows are left as they are, unlike in Arrange. Selected ones without a minimise
    // box are skipped too, and the cascade then places the windows still open.
    if (m_list.GetSel(i) <= 0) continue;
    HWND window = reinterpret_cast<HWND>(m_list.GetItemData(i));
    if (::GetWindowLong(window, GWL_STYLE) & WS_MINIMIZEBOX) manager->ShowWinNoAnimate(window, SW_MINIMIZE);
  }
  ::SendMessage(m_hWndClient, WM_MDICASCADE, 0, 0);
  if (client) client->UnlockWindowUpdate();
  EndWaitCursor();
}
