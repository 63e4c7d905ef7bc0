// The control window: lays out the chart window, the scroll bar, the
// slider and the side panel, answers the handle resolution and forwards
// everything else to the chart window.
#include "CtrlWnd.h"

#include <algorithm>
#include <string>

#include "GateWnd.h"
#include "KVCChart.h"
#include "SFService.h"
#include "SideWnd.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/deferpos.h"

// Keeps two references to the chart window: an object pointer that the CIWnd calls go through, and
// a handle that receives window messages and is moved on resize. The owner runs Init before
// Create, since OnCreate makes side panel windows only for objects that already exist, and
// AttachGate before SetGateHwnd, which accepts only the attached gate's own handle. FillSidePanel
// then loads the tree and tool list and stores in each series or tool item a number that the
// selection handlers later read back. User input arrives through the message map and ends as a
// message or call to the gate.
BEGIN_MESSAGE_MAP(CCtrlWnd, CIWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_KEYDOWN()
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_CHART_CTRL, OnChartCtrl)
  ON_COMMAND(CCtrlWnd::kButtonId, OnToggle)
  ON_LBN_SELCHANGE(CCtrlWnd::kToolListId, OnToolSelChange)
END_MESSAGE_MAP()

CCtrlWnd* CtrlOf(CWnd* wnd) { return dynamic_cast<CCtrlWnd*>(wnd); }

// Paired with the decrement in the destructor, so the shared count covers this window for as long
// as the C++ object exists, whether or not it has a window.
CCtrlWnd::CCtrlWnd() { ++kvc::g_liveChartObjects; }

CCtrlWnd::~CCtrlWnd() {
  --kvc::g_liveChartObjects;
  if (m_hScrollBar) SF_ClearSBObj(m_hScrollBar);
  if (m_hSlider) SF_ClearSLObj(m_hSlider);
  m_hScrollBar = m_hSlider = nullptr;
  delete m_pButton;
  // m_hTree, not m_pTree, decides who frees the tree. Once the handle is set, the tree object may
  // already be gone with its window, so m_pTree must not be dereferenced here. If the window still
  // exists, destroying it frees the object as well.
  delete m_pToolList;
  // A tree whose window was made deletes itself with its window.
  if (!m_hTree) delete m_pTree;
  else if (::IsWindow(m_hTree)) ::DestroyWindow(m_hTree);
  m_pButton = nullptr;
  m_pToolList = nullptr;
  m_pTree = nullptr;
  m_arrGroup.RemoveAll();
  for (auto& list : m_arrSeries) list.RemoveAll();
}

// Only allocates the panel objects; their windows come later in OnCreate. With sidePanel zero the
// three pointers are not set here, which is why the other methods test both the pointer and its
// m_hWnd.
void CCtrlWnd::Init(int sidePanel, int scroll) {
  m_bSidePanel = sidePanel;
  m_bScroll = scroll;
  if (sidePanel) {
    m_pButton = new CButton;
    m_pToolList = new CListBox;
    m_pTree = new CTCList;
  }
}

// The gate is borrowed, and the destructor does not delete it. Either bar handle may be null:
// OnSize reserves the bottom strip if at least one is set.
void CCtrlWnd::AttachGate(CGateWnd* gate, HWND scrollBar, HWND slider) {
  m_pGate = gate;
  m_hScrollBar = scrollBar;
  m_hSlider = slider;
  if (gate) {
    gate->SetScrollBar(scrollBar);
    gate->SetSlider(slider);
  }
}

int CCtrlWnd::SetGateHwnd(HWND hwnd) {
  // Returns 0 and changes nothing unless the handle belongs to the attached gate. Until this
  // succeeds, m_hGate is not set here, and the message handlers that test it forward nothing.
  if (!m_pGate || !hwnd || m_pGate->m_hWnd != hwnd) return 0;
  m_hGate = hwnd;
  CFont* font = m_pGate->GetSysFont();
  if (font) {
    // The font can be given only to controls that already have a window, so this has an effect
    // only after OnCreate has run.
    if (m_pToolList && m_pToolList->m_hWnd) m_pToolList->SetFont(font);
    if (m_pButton && m_pButton->m_hWnd) m_pButton->SetFont(font);
  }
  return 1;
}

BOOL CCtrlWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context) {
  // Stored before the base call because WM_CREATE is delivered while the window is being created,
  // so handlers running then already see the parent.
  m_pParent = parent;
  return CIWnd::Create(className, windowName, style, rect, parent, id, context);
}

int CCtrlWnd::OnCreate(LPCREATESTRUCT cs) {
  const int result = CIWnd::OnCreate(cs);
  if (result == -1) return -1;
  if (m_bSidePanel && m_pButton && m_pToolList && m_pTree) {
    const CRect none(0, 0, 0, 0);
    m_pButton->Create("Series", WS_CHILD | WS_VISIBLE, none, this, kButtonId);
    // Created without WS_VISIBLE, so the panel starts with the tree showing, in line with the
    // button's "Series" caption. There is no LBS_SORT either, so rows keep the order in which
    // FillSidePanel adds them.
    m_pToolList->Create(WS_CHILD | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, none, this, kToolListId);
    if (m_pTree->Create(WS_CHILD | WS_VISIBLE, none, this, kTreeId)) {
      // Ownership passes to the tree's window only after Create succeeds. If it fails, m_hTree
      // stays unset and the destructor deletes the object itself.
      m_pTree->SetAutoDelete();
      m_hTree = m_pTree->m_hWnd;
    }
  }
  return result;
}

void CCtrlWnd::FillSidePanel() {
  if (m_pTree && m_pTree->m_hWnd) {
    m_pTree->DeleteAllItems();
    m_arrGroup.RemoveAll();
    SF_GetGroupList(&m_arrGroup);
    // Runs parallel to m_arrGroup: roots[i] is the tree item of group i, and the catch-all group
    // is appended to both as the last entry.
    CArray<HTREEITEM, HTREEITEM> roots;
    for (INT_PTR i = 0; i < m_arrGroup.GetSize(); ++i) roots.Add(m_pTree->InsertItem(m_arrGroup[i].strText));
    std::string other = "Non-Group";
    SF_GetMsg("D-20001", other);
    _ST_VALUE_INFO rest;
    rest.strText = other.c_str();
    m_arrGroup.Add(rest);
    roots.Add(m_pTree->InsertItem(other.c_str()));
    for (int kind : {0, 6, 5}) {
      CArray<_ST_VALUE_INFO>& list = m_arrSeries[kind];
      list.RemoveAll();
      SEF_GetSeriesList(&list, kind);
      for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        // Starts from the catch-all root. The loop leaves out that last entry and replaces the
        // parent when a group's nCenter equals the series' nSpare; if several match, the last one
        // wins.
        HTREEITEM parent = roots[roots.GetUpperBound()];
        for (INT_PTR g = 0; g + 1 < m_arrGroup.GetSize(); ++g)
          if (m_arrGroup[g].nCenter == list[i].nSpare) parent = roots[g];
        HTREEITEM item = m_pTree->InsertItem(list[i].strText, parent, TVI_SORT);
        // TVI_SORT makes the display order differ from the array order, so the item carries its
        // own position: kind in the bits above 16, row in the low 16. Kind 6, row 3 is stored as
        // 0x60003. InsertTreeSeries unpacks this, so the arrays must not be reordered without
        // refilling the tree.
        m_pTree->SetItemData(item, static_cast<DWORD_PTR>(kind) << 16 | static_cast<DWORD_PTR>(i));
      }
    }
    if (m_arrGroup.GetSize() > 1) m_pTree->Expand(roots[0], TVE_EXPAND);
  }
  if (m_pToolList && m_pToolList->m_hWnd) {
    m_pToolList->ResetContent();
    CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> studies;
    SEF_GetLSList(&studies);
    // With no studies the list stays completely empty, without even the fixed entries. That is why
    // OnChartCtrl checks the count before selecting row 0.
    if (studies.GetSize() > 0) {
      m_pToolList->SetItemData(m_pToolList->AddString("Pointer"), 0);
      m_pToolList->SetItemData(m_pToolList->AddString("Crossline"), 1);
      for (INT_PTR i = 0; i < studies.GetSize(); ++i)
        m_pToolList->SetItemData(m_pToolList->AddString(studies[i].strText),
                                 static_cast<DWORD_PTR>(studies[i].nCenter));
      m_pToolList->SetItemData(m_pToolList->AddString("Erase All"), 30);
      m_pToolList->SetCurSel(0);
    }
  }
}

void CCtrlWnd::OnSize(UINT type, int cx, int cy) {
  CIWnd::OnSize(type, cx, cy);
  const bool side = (m_pButton && m_pButton->m_hWnd) || (m_pToolList && m_pToolList->m_hWnd) ||
                    (m_pTree && m_pTree->m_hWnd);
  const int a = side ? 150 : 0;
  const int strip = m_hScrollBar || m_hSlider ? 20 : 0;
  // With the panel and strip present, a client area of 800 by 600 gives a = 150, a gate of 648 by
  // 580 at x = 151, a scroll bar from 151 to 699 and a slider from 699 to 799. The clamps to 0
  // keep a very small window from producing negative sizes.
  const int gateW = std::max(cx - a - 2, 0), gateH = std::max(cy - strip, 0);
  HDWP defer = BeginDeferWindowPos(6);
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (m_pButton && m_pButton->m_hWnd) defer = DeferWindowPos(defer, m_pButton->m_hWnd, nullptr, 1, 1, 148, 20, flags);
  const int listH = std::max(cy - 22, 0);
  if (m_pToolList && m_pToolList->m_hWnd)
    defer = DeferWindowPos(defer, m_pToolList->m_hWnd, nullptr, 1, 21, 148, listH, flags);
  if (m_pTree && m_pTree->m_hWnd) defer = DeferWindowPos(defer, m_pTree->m_hWnd, nullptr, 1, 21, 148, listH, flags);
  if (m_hGate) defer = DeferWindowPos(defer, m_hGate, nullptr, a + 1, 0, gateW, gateH, flags);
  if (m_hScrollBar)
    defer = DeferWindowPos(defer, m_hScrollBar, nullptr, a + 1, cy - 20, std::max(cx - a - 102, 0), 20, flags);
  if (m_hSlider) defer = DeferWindowPos(defer, m_hSlider, nullptr, cx - 101, cy - 20, 100, 19, flags);
  if (m_pGate && m_hGate) {
    try {
      // The new size is passed in because the deferred moves take effect only in EndDeferWindowPos
      // below. Exceptions are swallowed so that call is still reached.
      m_pGate->Resize(gateW, gateH);
    } catch (...) {
    }
  }
  EndDeferWindowPos(defer);
}

void CCtrlWnd::OnPaint() { kvc::PaintGreyClient(this); }

// Returning TRUE tells Windows the background is done, so no separate erase happens before OnPaint
// and resizing flickers less.
BOOL CCtrlWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CCtrlWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Rebuilds the lParam that MFC split up: repeat count in the low word, flags in the high word.
  // Repeat 1 with flags 0x4D becomes 0x004D0001.
  if (m_hGate) ::SendMessage(m_hGate, WM_KEYDOWN, key, static_cast<LPARAM>(repeat | (flags << 16)));
  CIWnd::OnKeyDown(key, repeat, flags);
}

void CCtrlWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  HWND from = bar ? bar->m_hWnd : nullptr;
  if (from && from == m_hScrollBar && m_hGate) {
    ::SendMessage(m_hGate, WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(from));
  } else if (from && from == m_hSlider && m_hGate) {
    // The position is read from the slider itself because the pos argument is meaningful only for
    // the thumb codes, not for line, page or end moves.
    const LRESULT position = ::SendMessage(m_hSlider, TBM_GETPOS, 0, 0);
    ::SendMessage(m_hGate, WM_CHART_CTRL, 1, position);
  }
}

LRESULT CCtrlWnd::OnChartCtrl(WPARAM wParam, LPARAM lParam) {
  // Codes 0x10000 to 0x10002 are answered here; any other code goes to the gate unchanged, or
  // gives 0 without a gate handle.
  switch (wParam) {
    case 0x10000:
      InsertTreeSeries();
      return 0;
    case 0x10001:
      // Values 0 and 1 leave the selection alone; others put it back on row 0, "Pointer".
      // SetCurSel from code raises no LBN_SELCHANGE, so this does not loop back through
      // OnToolSelChange.
      if (lParam != 0 && lParam != 1 && m_pToolList && m_pToolList->m_hWnd && m_pToolList->GetCount() > 0)
        m_pToolList->SetCurSel(0);
      return 0;
    case 0x10002:
      // lParam is the address of a CWnd pointer in the sender's memory, so this works only within
      // the same process.
      if (lParam) *reinterpret_cast<CWnd**>(lParam) = this;
      return 0;
    default:
      return m_hGate ? ::SendMessage(m_hGate, WM_CHART_CTRL, wParam, lParam) : 0;
  }
}

// The series of the tree's caret item goes into the chart; a group item
// (one with children) inserts nothing.
void CCtrlWnd::InsertTreeSeries() {
  if (!m_pTree || !m_pTree->m_hWnd || !m_pGate) return;
  HTREEITEM item = m_pTree->GetSelectedItem();
  // The parent test catches a group without any series, which has no children either. Root items
  // never get item data, so their value could otherwise be taken for kind 0, row 0.
  if (!item || m_pTree->ItemHasChildren(item) || !m_pTree->GetParentItem(item)) return;
  const DWORD_PTR data = m_pTree->GetItemData(item);
  const int kind = static_cast<int>(data >> 16), row = static_cast<int>(data & 0xFFFF);
  if (kind < 0 || kind >= 7 || row >= m_arrSeries[kind].GetSize()) return;
  const _ST_VALUE_INFO& entry = m_arrSeries[kind][row];
  try {
    kvc::AddSeriesTo(m_hWnd, m_pGate, entry.nCenter, entry.nHalf, entry.strText, -1, true);
  } catch (...) {
  }
}

void CCtrlWnd::OnToggle() {
  if (!m_pButton || !m_pButton->m_hWnd) return;
  // m_bShowLS is true while the tool list is showing. The caption names the pane that becomes
  // visible, and the flag flips last, after both panes have switched.
  if (m_bShowLS) {
    m_pButton->SetWindowText("Series");
    if (m_pToolList && m_pToolList->m_hWnd) m_pToolList->ShowWindow(SW_HIDE);
    if (m_pTree && m_pTree->m_hWnd) m_pTree->ShowWindow(SW_SHOW);
  } else {
    m_pButton->SetWindowText("Line Study");
    if (m_pToolList && m_pToolList->m_hWnd) m_pToolList->ShowWindow(SW_SHOW);
    if (m_pTree && m_pTree->m_hWnd) m_pTree->ShowWindow(SW_HIDE);
  }
  m_bShowLS = !m_bShowLS;
}

void CCtrlWnd::OnToolSelChange() {
  if (!m_pToolList || !m_hGate) return;
  const int row = m_pToolList->GetCurSel();
  // GetCurSel gives a negative value when nothing is selected. Otherwise the row's item data is
  // sent, not the row number, so the gate does not depend on the list's order.
  if (row < 0) return;
  ::SendMessage(m_hGate, WM_CHART_CTRL, 257, static_cast<LPARAM>(m_pToolList->GetItemData(row)));
}

void CCtrlWnd::PostNcDestroy() {
  // The last call for a window, so deleting here is possible, but an object with m_bAutoDelete set
  // must come from new and must not be used after its window is destroyed.
  if (m_bAutoDelete) delete this;
}

// ---- CIWnd

int CCtrlWnd::GetZoomInfo(int* fix, int* calc, int* maxPos, int* minPos) {
  // These forwarders test m_pGate rather than m_hGate, so they work as soon as AttachGate has run.
  // Without a gate each returns a fixed fallback, and the void ones do nothing.
  return m_pGate ? m_pGate->GetZoomInfo(fix, calc, maxPos, minPos) : -1;
}
int CCtrlWnd::GetPriceKind() { return m_pGate ? m_pGate->GetPriceKind() : 3; }
void CCtrlWnd::SaveObjDefault(CDrawObj* obj) {
  if (m_pGate) m_pGate->SaveObjDefault(obj);
}
void CCtrlWnd::SaveStyleIfDirty() {
  if (m_pGate) m_pGate->SaveStyleIfDirty();
}
int CCtrlWnd::GetPanelIndex(CDrawObj* obj) { return m_pGate ? m_pGate->GetPanelIndex(obj) : -1; }
// The fallback is -1 rather than 0, so a missing gate can be told apart from a count of zero.
int CCtrlWnd::CountPanels() { return m_pGate ? m_pGate->CountPanels() : -1; }
CDrawObj* CCtrlWnd::GetSeriesById(int id) { return m_pGate ? m_pGate->GetSeriesById(id) : nullptr; }
CCtrlCfg* CCtrlWnd::SetConfig(CCtrlCfg* cfg) { return m_pGate ? m_pGate->SetConfig(cfg) : nullptr; }
void CCtrlWnd::Refresh(int full) {
  if (m_pGate) m_pGate->Refresh(full);
}
void CCtrlWnd::ApplyFont() {
  if (m_pGate) m_pGate->ApplyFont();
}
void CCtrlWnd::Recalc(int hold) {
  if (m_pGate) m_pGate->Recalc(hold);
}
CFont* CCtrlWnd::GetSysFont() { return m_pGate ? m_pGate->GetSysFont() : nullptr; }
int CCtrlWnd::NotifyHostText(int code, const char* text) { return m_pGate ? m_pGate->NotifyHostText(code, text) : 0; }
CWnd* CCtrlWnd::CallExtFunc(int a, int b, int c) { return m_pGate ? m_pGate->CallExtFunc(a, b, c) : nullptr; }
int CCtrlWnd::ShowErrorMsg(_ST_MSG_EX* msg) { return m_pGate ? m_pGate->ShowErrorMsg(msg) : 0; }
int CCtrlWnd::ShowUserMenu(void* record) { return m_pGate ? m_pGate->ShowUserMenu(record) : 0; }
int CCtrlWnd::ShowExcelDialog(int unused) { return m_pGate ? m_pGate->ShowExcelDialog(unused) : 0; }
int CCtrlWnd::GetSaveLoadVersion(int unused) { return m_pGate ? m_pGate->GetSaveLoadVersion(unused) : 0; }
int CCtrlWnd::PrintTo(HDC dc, const RECT* rect) { return m_pGate ? m_pGate->PrintTo(dc, rect) : 0; }
int CCtrlWnd::KeyInput(int key, int repeat, int flags) { return m_pGate ? m_pGate->KeyInput(key, repeat, flags) : 0; }
int CCtrlWnd::ShowTradeData(int which, int set, int* value) {
  return m_pGate ? m_pGate->ShowTradeData(which, set, value) : 0;
}
int CCtrlWnd::OrderCmd(int command, void* record) { return m_pGate ? m_pGate->OrderCmd(command, record) : 0; }
LRESULT CCtrlWnd::PostToSelf(WPARAM wParam, LPARAM lParam, int send) {
  return m_pGate ? m_pGate->PostToSelf(wParam, lParam, send) : 0;
}
int CCtrlWnd::GetFixedIds(int* first, int* second) { return m_pGate ? m_pGate->GetFixedIds(first, second) : 0; }
