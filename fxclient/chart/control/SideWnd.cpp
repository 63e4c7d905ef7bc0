// The host-placed scroll window, the tool series tree, the chart list and
// the side panel's tree.
#include "SideWnd.h"

#include <map>

#include "CtrlLayout.h"
#include "CtrlWnd.h"
#include "GateWnd.h"
#include "GuiFont.h"
#include "MemDC.h"
#include "SFService.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"

namespace {

// Tool series windows made for hosts, by handle (forgotten, not deleted,
// when their window goes).
std::map<HWND, CSeriesWnd*> g_toolSeries;

// The chart list and tool series windows' tree style.
constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS;

}  // namespace

// ---- CNoBlinkTreeCtrl, CTCList

BEGIN_MESSAGE_MAP(CNoBlinkTreeCtrl, CTreeCtrl)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CNoBlinkTreeCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

// The plain reflect entries end the routing in the control, so the parent's own message map does
// not get these three notifications.
BEGIN_MESSAGE_MAP(CTCList, CTreeCtrl)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClk)
  ON_NOTIFY_REFLECT(NM_CLICK, OnQuietNotify)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnQuietNotify)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CTCList::PreCreateWindow(CREATESTRUCT& cs) {
  // Added before the window exists, so that painting the tree leaves out the area of overlapping
  // siblings and of children.
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CTreeCtrl::PreCreateWindow(cs);
}

// Turns the double-click into a WM_CHART_CTRL message for the parent. The parameter 0x10000 has 1
// in its high word and 0 in its low word. A zero result lets the tree go on with its default
// handling.
void CTCList::OnDblClk(NMHDR*, LRESULT* result) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_CHART_CTRL, 0x10000, 0);
  *result = 0;
}

void CTCList::OnQuietNotify(NMHDR*, LRESULT* result) { *result = 0; }

BOOL CTCList::OnEraseBkgnd(CDC*) { return FALSE; }

void CTCList::PostNcDestroy() {
  // Runs after the last window message, so the object may delete itself here. Nothing may touch a
  // member after this line.
  if (m_bAutoDelete) delete this;
}

// ---- CScrollWnd

BEGIN_MESSAGE_MAP(CScrollWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CScrollWnd::~CScrollWnd() {
  // The inner control is owned here. It is null when the kind was unknown or the control could not
  // be created.
  delete m_pCtrl;
  m_pCtrl = nullptr;
}

// Must run before Create, because OnCreate reads the kind and style while Create is still running.
// Null names are stored as empty text.
void CScrollWnd::SetParams(const char* name, int param, int kind, const char* extra, int style) {
  m_strName = name ? name : "";
  m_nParam = param;
  m_nKind = kind;
  m_strExtra = extra ? extra : "";
  m_nCtrlStyle = style;
}

HWND CScrollWnd::GetCtrlHandle() const { return m_pCtrl ? m_pCtrl->m_hWnd : nullptr; }

int CScrollWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The control starts with no area; nothing in this class sizes it, so that is left to whoever
  // holds its handle.
  const CRect none(0, 0, 0, 0);
  const DWORD style = static_cast<DWORD>(m_nCtrlStyle) | WS_CHILD | WS_VISIBLE;
  if (m_nKind == kScrollBar) {
    auto* bar = new CScrollBar;
    if (bar->Create(style | SBS_HORZ, none, this, 0)) m_pCtrl = bar;
    else delete bar;
  } else if (m_nKind == kSlider) {
    auto* slider = new CSliderCtrl;
    if (slider->Create(style, none, this, 0)) m_pCtrl = slider;
    else delete slider;
  }
  // A control that fails to create does not fail the window. GetCtrlHandle then returns null, and
  // callers must test for that.
  return 0;
}

// Passes scrolling on to the target window, but only when it comes from the control made in
// OnCreate. A scroll bar's message is forwarded in its original form, while a slider's is turned
// into WM_CHART_CTRL.
void CScrollWnd::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (!m_pCtrl || !m_pCtrl->m_hWnd || !m_hTarget || !bar || bar->m_hWnd != m_pCtrl->m_hWnd) return;
  if (m_nKind == kScrollBar) {
    // Rebuilds the WM_HSCROLL word with the position high and the code low. Position 300 with code
    // 4 gives 0x012C0004. Positions above 65535 lose their upper bits.
    const WPARAM word = (static_cast<WPARAM>(pos & 0xFFFF) << 16) | (code & 0xFFFF);
    ::SendMessage(m_hTarget, WM_HSCROLL, word, reinterpret_cast<LPARAM>(m_pCtrl->m_hWnd));
  } else if (m_nKind == kSlider) {
    // Asks the slider itself, since a trackbar fills in the message's position only for thumb
    // moves, not for arrow keys or page clicks.
    const LRESULT position = ::SendMessage(m_pCtrl->m_hWnd, TBM_GETPOS, 0, 0);
    ::SendMessage(m_hTarget, WM_CHART_CTRL, 1, position);
  }
}

void CScrollWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// ---- the tree windows' shared parts

CSideTreeWnd::~CSideTreeWnd() {
  // The tree goes before the font, because its window may still be using that font.
  delete m_pTree;
  m_pTree = nullptr;
  delete m_pFont;
  m_pFont = nullptr;
}

// Replaces the owned font, taking the default GUI font when lf is null. It does not tell the tree:
// MakeTree and ChangeFont do that. If creation fails m_pFont stays null.
void CSideTreeWnd::SetFont(const LOGFONT* lf) {
  delete m_pFont;
  m_pFont = nullptr;
  const LOGFONT chosen = lf ? *lf : kvc::DefaultGuiLogFont();
  auto* font = new CFont;
  if (font->CreateFontIndirect(&chosen)) m_pFont = font;
  else delete font;
  m_bOwnFont = 1;
}

// A null font changes nothing. Before the tree exists the result is 0, yet the new font is kept
// and MakeTree applies it later.
int CSideTreeWnd::ChangeFont(const LOGFONT* lf) {
  if (!lf) return 0;
  SetFont(lf);
  if (!m_pTree || !m_pTree->m_hWnd) return 0;
  return static_cast<int>(m_pTree->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont), 1));
}

// Can be called again: an existing tree window is kept. On failure m_pTree goes back to null,
// which the other methods take to mean that there is no tree.
bool CSideTreeWnd::MakeTree(UINT id) {
  if (m_pTree && m_pTree->m_hWnd) return true;
  if (!m_pTree) m_pTree = new CNoBlinkTreeCtrl;
  // Created with an empty rectangle; OnSize stretches it over the client area once the window gets
  // a size.
  if (!m_pTree->Create(kTreeStyle, CRect(0, 0, 0, 0), this, id)) {
    delete m_pTree;
    m_pTree = nullptr;
    return false;
  }
  if (m_pFont) m_pTree->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont), 1);
  return true;
}

void CSideTreeWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_pTree && m_pTree->m_hWnd) m_pTree->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOOWNERZORDER);
}

BOOL CSideTreeWnd::OnEraseBkgnd(CDC*) { return FALSE; }

LRESULT CSideTreeWnd::OnColours(WPARAM wParam, LPARAM) {
  if (!m_pTree || !m_pTree->m_hWnd) return 0;
  const auto background = static_cast<COLORREF>(wParam & 0xFFFFFF);
  m_pTree->SetBkColor(background);
  // The text colour is the background with all 24 bits flipped, so a white background gives black
  // text and 0x102030 gives 0xEFDFCF.
  m_pTree->SetTextColor(~background & 0xFFFFFF);
  m_pTree->Invalidate();
  return 0;
}

void CSideTreeWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// ---- CSeriesWnd

BEGIN_MESSAGE_MAP(CSeriesWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_MESSAGE(kSideWndColours, OnColours)
END_MESSAGE_MAP()

void CSeriesWnd::SetParams(const char* separator, int message, int wParam, const char* extra) {
  m_strSep = separator ? separator : "";
  m_nMsg = message;
  m_nWParam = wParam;
  m_strExtra = extra ? extra : "";
}

BOOL CSeriesWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* context) {
  // Recorded before the base call, which runs OnCreate. This is the window that Select sends its
  // message to.
  m_pNotify = parent;
  return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

// Builds a two-level tree: one item per group, then the series of kinds 0 and 6 below them. Tree
// items keep pointers into m_arrSeries, so those arrays must not be resized while the tree is in
// use.
int CSeriesWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Without its tree the window stays empty.
  if (!MakeTree(0)) return 0;
  m_arrGroup.RemoveAll();
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> groups;
  SF_GetGroupList(&groups);
  for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
    _ST_VALUE_INFO group = groups[i];
    // Stores the group's own index in m_arrGroup, counted from 0.
    group.nSpare2 = static_cast<int>(m_arrGroup.GetSize());
    m_arrGroup.Add(group);
  }
  // Gives the last group a label even if the message lookup leaves the text untouched.
  std::string other = "Non-Group";
  SF_GetMsg("D-20001", other);
  _ST_VALUE_INFO rest;
  rest.strText = other.c_str();
  m_arrGroup.Add(rest);
  // The group items, in list order, with the no-group item last.
  std::vector<HTREEITEM> items;
  // The index in items equals the index in m_arrGroup, which the search below relies on. The
  // no-group entry was added above, so items is not empty even when there are no groups.
  for (INT_PTR g = 0; g < m_arrGroup.GetSize(); ++g) items.push_back(m_pTree->InsertItem(m_arrGroup[g].strText));
  for (int kind : {0, 6}) {
    CArray<_ST_VALUE_INFO>& list = m_arrSeries[kind];
    list.RemoveAll();
    SEF_GetSeriesList(&list, kind);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      // Starts with the no-group item and changes only on a match. With group numbers 3 and 5, a
      // series whose nSpare is 5 goes under the second group and one with 9 goes under the last
      // item.
      HTREEITEM parent = items.back();
      for (size_t g = 0; g + 1 < items.size(); ++g)
        if (m_arrGroup[static_cast<INT_PTR>(g)].nCenter == list[i].nSpare) {
          parent = items[g];
          break;
        }
      HTREEITEM item = m_pTree->InsertItem(list[i].strText, parent, TVI_SORT);
      // The list was filled completely before this loop, so the element addresses no longer move.
      m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(&list[i]));
    }
  }
  m_pTree->Expand(items.front(), TVE_EXPAND);
  return 0;
}

void CSeriesWnd::OnDestroy() {
  CWnd::OnDestroy();
  // Takes the handle out of the map before the object deletes itself in PostNcDestroy. Otherwise
  // ChangeToolSeriesFont could find a pointer to a deleted window.
  SF_ClearExObj(m_hWnd);
}

void CSeriesWnd::OnPaint() { kvc::PaintGreyClient(this); }

BOOL CSeriesWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && nm->code == NM_DBLCLK && m_pTree && nm->hwndFrom == m_pTree->m_hWnd) Select();
  return CWnd::OnNotify(wParam, lParam, result);
}

// Sends the chosen series to the notify window as text. With separator "|", nCenter 12, nHalf 0
// and the name MA, it reads "12|0|MA". Items with children are ignored, since a double-click on
// those only opens or closes them.
void CSeriesWnd::Select() {
  HTREEITEM item = m_pTree->GetSelectedItem();
  if (!item || m_pTree->ItemHasChildren(item)) return;
  const auto* entry = reinterpret_cast<const _ST_VALUE_INFO*>(m_pTree->GetItemData(item));
  // Group items carry no entry.
  if (!entry) return;
  // Clearing the selection does not affect entry, which points into m_arrSeries and not into the
  // tree.
  m_pTree->SelectItem(nullptr);
  m_pTree->Invalidate();
  // The receiver gets a pointer to this local string, so it must copy the text before it returns
  // from the message.
  CString text;
  text.Format("%d%s%d%s%s", entry->nCenter, m_strSep.GetString(), entry->nHalf, m_strSep.GetString(),
              entry->strText.GetString());
  if (m_pNotify && m_pNotify->m_hWnd)
    m_pNotify->SendMessage(static_cast<UINT>(m_nMsg), static_cast<WPARAM>(m_nWParam), reinterpret_cast<LPARAM>(&text));
}

// ---- CChartListWnd

IMPLEMENT_DYNCREATE(CChartListWnd, CWnd)

BEGIN_MESSAGE_MAP(CChartListWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(kSideWndColours, OnColours)
END_MESSAGE_MAP()

CChartListWnd::~CChartListWnd() { m_arrValues.RemoveAll(); }

int CChartListWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The result is not checked: without a tree the window still exists, and SetList then stores its
  // settings but adds no items.
  MakeTree(kTreeId);
  return 0;
}

// Stores what a double-click needs, then fills the tree. An empty list leaves the earlier values
// and items in place.
void CChartListWnd::SetList(const CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&>& entries, const char* prefix, UINT message,
                            WPARAM wParam, const char* extra) {
  m_strPrefix = prefix ? prefix : "";
  m_strExtra = extra ? extra : "";
  m_nMsg = message;
  m_nWParam = wParam;
  if (!m_pTree || !m_pTree->m_hWnd || entries.GetSize() == 0) return;
  m_arrValues.RemoveAll();
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    // This array's Add takes a non-const reference, hence the cast; the element is copied, not
    // changed.
    m_arrValues.Add(const_cast<_ST_VALUE_INFO&>(entries[i]));
    HTREEITEM item = m_pTree->InsertItem(entries[i].strText);
    // The number itself is the item data, not a pointer. It passes through unsigned, so -1 is kept
    // as 0xFFFFFFFF and becomes -1 again when OnNotify casts it to int.
    m_pTree->SetItemData(item, static_cast<DWORD_PTR>(static_cast<unsigned>(entries[i].nCenter)));
  }
}

// Prefix "X" and number 3 give "SEF_ProcCTypeX3".
CString CChartListWnd::FormatCommand(int number) const {
  CString text;
  text.Format("SEF_ProcCType%s%d", m_strPrefix.GetString(), number);
  return text;
}

BOOL CChartListWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm && nm->code == NM_DBLCLK && m_pTree && nm->hwndFrom == m_pTree->m_hWnd) {
    if (HTREEITEM item = m_pTree->GetSelectedItem()) {
      const CString text = FormatCommand(static_cast<int>(m_pTree->GetItemData(item)));
      // Sent, not posted: the text lives only for the call.
      if (CWnd* parent = GetParent())
        parent->SendMessage(m_nMsg, m_nWParam, reinterpret_cast<LPARAM>(&text));
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

// ---- what the exports make

int SF_ClearExObj(HWND window) { return g_toolSeries.erase(window) ? 1 : 0; }

namespace kvc {

void PaintGreyClient(CWnd* wnd) {
  // Made before the empty test on purpose: constructing it validates the window. Returning without
  // it would make Windows send WM_PAINT again and again.
  CPaintDC paint(wnd);
  CRect client;
  wnd->GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, RGB(100, 100, 100));
}

// Creates the scroll window and ties it to the chart window found from control. An unknown kind, a
// bad parent or a control without a chart window gives null before anything is allocated.
HWND MakeScrollWnd(HWND parent, const char* name, int param, int kind, const char* extra, HWND control) {
  if (kind != CScrollWnd::kScrollBar && kind != CScrollWnd::kSlider) return nullptr;
  CWnd* parentWnd = CWnd::FromHandle(parent);
  CGateWnd* gate = SF_GetGate(control, nullptr);
  if (!parentWnd || !::IsWindow(parent) || !gate) return nullptr;
  auto* wnd = new CScrollWnd;
  wnd->SetParams(name, param, kind, extra, 0);
  wnd->SetTarget(gate->m_hWnd);
  if (!wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parentWnd, 0)) {
    delete wnd;
    return nullptr;
  }
  // Set only after Create has succeeded. A failed Create can already run PostNcDestroy, and the
  // delete above would then free the object a second time.
  wnd->SetAutoDelete();
  if (HWND inner = wnd->GetCtrlHandle()) {
    if (kind == CScrollWnd::kScrollBar) {
      gate->SetScrollBar(inner);
      // The new bar shows the chart's range and view at once, not only
      // after the next data.
      if (CCtrlLayout* layout = gate->GetLayout()) {
        layout->CalcScrollRange();
        layout->UpdateScrollBar();
      }
    } else {
      gate->SetSlider(inner);
    }
  }
  return wnd->m_hWnd;
}

HWND MakeToolSeries(HWND parent, const char* separator, int message, int wParam, const char* extra,
                    const LOGFONT* font) {
  CWnd* parentWnd = CWnd::FromHandle(parent);
  if (!parentWnd || !::IsWindow(parent)) return nullptr;
  auto* wnd = new CSeriesWnd;
  // The font comes first because Create runs OnCreate, whose MakeTree hands the font to the new
  // tree.
  wnd->SetFont(font);
  wnd->SetParams(separator, message, wParam, extra);
  if (!wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parentWnd, 0)) {
    delete wnd;
    return nullptr;
  }
  wnd->SetAutoDelete();
  // Registered only once the handle exists; OnDestroy removes the entry again.
  g_toolSeries[wnd->m_hWnd] = wnd;
  return wnd->m_hWnd;
}

HWND MakeChartList(HWND parent, const char* prefix, int message, int wParam, const char* extra,
                   const LOGFONT* font) {
  CWnd* parentWnd = CWnd::FromHandle(parent);
  if (!parentWnd || !::IsWindow(parent)) return nullptr;
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> entries;
  SF_GetChartList(&entries);
  // Made through the runtime class that IMPLEMENT_DYNCREATE sets up, which is why the result needs
  // a cast.
  auto* wnd = static_cast<CChartListWnd*>(RUNTIME_CLASS(CChartListWnd)->CreateObject());
  if (!wnd->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parentWnd, 0)) {
    delete wnd;
    return nullptr;
  }
  wnd->SetAutoDelete();
  wnd->SetFont(font);
  // A font the host gives is the list's font; without one the tree keeps
  // the system font.
  if (font) wnd->ChangeFont(font);
  wnd->SetList(entries, prefix, static_cast<UINT>(message), static_cast<WPARAM>(wParam), extra);
  return wnd->m_hWnd;
}

int ChangeToolSeriesFont(HWND window, const LOGFONT* font) {
  const auto found = g_toolSeries.find(window);
  return found == g_toolSeries.end() ? 0 : found->second->ChangeFont(font);
}

int ChangeChartListFont(HWND window, const LOGFONT* font) {
  // Looks only among windows that already have a lasting C++ object in this thread, so a foreign
  // handle gives null. The cast then rejects windows of other classes, and both cases return 0.
  auto* list = dynamic_cast<CChartListWnd*>(CWnd::FromHandlePermanent(window));
  return list ? list->ChangeFont(font) : 0;
}

}  // namespace kvc
