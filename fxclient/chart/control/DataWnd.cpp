#include "DataWnd.h"

#include <algorithm>
#include <string>

#include "AxisUnit.h"
#include "CtrlLayout.h"
#include "GateWnd.h"
#include "GuiFont.h"
#include "MemDC.h"
#include "SFService.h"
#include "platform/mfc/controls.h"

namespace {

CDataWnd* g_dataWnd = nullptr;

constexpr DWORD kDataWndExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;  // 0x88
// A pop-up with caption, system menu and sizing frame, shown at once. It is
// a top-level window: it has no parent to be a child of.
constexpr DWORD kDataWndStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;

}  // namespace

CDataWnd::~CDataWnd() {
  if (m_hWnd) DestroyWindow();
  delete m_pDC;
  delete m_pChild;
}

bool CDataWnd::Make() {
  std::string title = "Data Window";
  SF_GetMsg("D-19000", title);
  if (!CreateEx(kDataWndExStyle, nullptr, title.c_str(), kDataWndStyle, 100, 100, 250, 500, nullptr, nullptr))
    return false;
  return m_hWnd != nullptr;
}

CSize CDataWnd::GetCharSize() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  const CSize size = dc.GetTextExtent("H", 1);
  dc.SelectObject(old);
  return size;
}

int CDataWnd::LongestRow() const {
  int longest = 0;
  for (const _ST_DW_DATA& row : m_arrRows) longest = std::max(longest, static_cast<int>(row.m_strText.size()));
  return longest;
}

void CDataWnd::Update(const _ST_DRAW_PARAM* record) {
  if (!m_nMode || !record) return;
  m_arrRows.RemoveAll();
  for (const _ST_DW_DATA& row : record->arrDWData) {
    _ST_DW_DATA copy = row;
    m_arrRows.Add(copy);
  }
  UpdateScrollRanges();
  if (m_hWnd) Invalidate(FALSE);
}

void CDataWnd::UpdateScrollRanges() {
  if (!m_hWnd) return;
  SetScrollRange(SB_HORZ, 0, LongestRow() + 1, FALSE);
  SetScrollRange(SB_VERT, 0, GetRowCount() + 1, FALSE);
  m_nHPos = std::min(m_nHPos, LongestRow() + 1);
  m_nVPos = std::min(m_nVPos, GetRowCount() + 1);
}

void CDataWnd::Scroll(int bar, int code, int pos) {
  int minPos = 0, maxPos = 0;
  GetScrollRange(bar, &minPos, &maxPos);
  int& at = bar == SB_HORZ ? m_nHPos : m_nVPos;
  int next = at;
  switch (code) {
    case SB_LINEUP: next -= 1; break;  // SB_LINELEFT
    case SB_LINEDOWN: next += 1; break;  // SB_LINERIGHT
    case SB_PAGEUP: next -= 5; break;
    case SB_PAGEDOWN: next += 5; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = pos; break;
    default: return;
  }
  next = std::clamp(next, minPos, std::max(minPos, maxPos));
  if (next == at) return;
  at = next;
  SetScrollPos(bar, at, TRUE);
  Invalidate(FALSE);
}

void CDataWnd::Paint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  if (!m_nMode) {
    paint.FillSolidRect(&client, 0xFFFFFF);
    SF_RefreshDataWnd(m_hCtrl);
    return;
  }
  CMemDC dc(&paint, &client);
  CFont* oldFont = dc.SelectObject(&m_font);
  dc.FillSolidRect(&client, 0xFFFFFF);
  const CSize c = dc.GetTextExtent("H", 1);
  const COLORREF oldColour = dc.GetTextColor();
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const int left = 3 - m_nHPos * c.cx;
  int top = 3 - m_nVPos * c.cy;
  for (const _ST_DW_DATA& row : m_arrRows) {
    dc.SetTextColor(row.m_clrText);
    CRect box(left, top, left + static_cast<int>(row.m_strText.size()) * c.cx + 3, top + c.cy);
    dc.DrawText(row.m_strText.c_str(), static_cast<int>(row.m_strText.size()), &box, DT_SINGLELINE);
    top = box.bottom + 1;
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(oldFont);
}

LRESULT CDataWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        LOGFONT lf = kvc::DefaultGuiLogFont();
        m_font.CreateFontIndirect(&lf);
        return result;
      }
      case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (m_nMode) UpdateScrollRanges();
        return result;
      }
      case WM_PAINT: Paint(); return 0;
      case WM_ERASEBKGND: return TRUE;
      case WM_HSCROLL:
      case WM_VSCROLL:
        Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
      case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (info) {
          info->ptMinTrackSize = CPoint(100, 120);
          info->ptMaxTrackSize = CPoint(350, 800);
        }
        return 0;
      }
      default: break;
    }
  } catch (...) {
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

namespace kvc {

namespace {
void FeedOnOpening(CGateWnd* gate);
}  // namespace

CDataWnd* DataWnd() { return g_dataWnd; }

HWND ShowDataWnd(CGateWnd* owner, int mode) {
  if (!g_dataWnd || !g_dataWnd->m_hWnd) {
    delete g_dataWnd;
    g_dataWnd = new CDataWnd;
    g_dataWnd->m_nMode = mode;
    if (!g_dataWnd->Make()) {
      delete g_dataWnd;
      g_dataWnd = nullptr;
      return nullptr;
    }
    g_dataWnd->m_pOwner = owner;
    if (owner) FeedOnOpening(owner);
  }
  return g_dataWnd->m_hWnd;
}

void HideDataWnd(CGateWnd* owner) {
  if (!g_dataWnd || g_dataWnd->m_pOwner != owner) return;
  CDataWnd* wnd = g_dataWnd;
  g_dataWnd = nullptr;
  delete wnd;
}

namespace {

// The layout whose rows feed the data window: the chart window's, when
// the window lists rows; else null. Any chart feeds it, not only the one
// that opened it: the window follows the chart the user points at.
CCtrlLayout* FedLayout(CGateWnd* gate) {
  CDataWnd* wnd = g_dataWnd;
  if (!wnd || !wnd->m_nMode || !gate) return nullptr;
  return gate->GetLayout();
}

// The rows of the price and series objects of each panel at the bar the
// function `barOf` gives for the panel's chart (false: no bar there).
// A chart with no bar there leaves the window as it is; one with a bar
// becomes the window's current chart and its rows replace the window's.
template <class BarOf>
void FeedBars(CGateWnd* gate, BarOf barOf) {
  CCtrlLayout* layout = FedLayout(gate);
  if (!layout) return;
  _ST_DRAW_PARAM param;
  layout->FillParam(param, nullptr);
  bool found = false;
  for (CCLPanel* panel : layout->m_arrPanel) {
    CCLChart* chart = panel ? panel->GetChart() : nullptr;
    if (!chart || chart->IsEmpty()) continue;
    int pos = 0;
    if (!barOf(*chart, pos)) continue;
    found = true;
    const int index = pos + layout->m_nIdxOffset;
    for (CCLChartUnit* u = chart->m_pRoot->m_pChild; u; u = u->m_pNext) {
      CDrawObj* obj = u->m_pObj;
      const int kind = obj ? static_cast<int>(static_cast<unsigned>(obj->GetType()) >> 16) : -1;
      if (kind == 0 || kind == 1) obj->GetDWData(&param, index);
    }
  }
  if (!found) return;
  if (gate->m_hCtrlWnd) SF_GetDataWnd(gate->m_hCtrlWnd);
  g_dataWnd->Update(&param);
}

// The window's rows for the bar under the chart's last hover point or,
// when the pointer has not rested on a bar of the chart, for the newest
// bar the chart shows: a window that opens lists a bar at once instead of
// staying blank until the pointer comes over the chart.
void FeedOnOpening(CGateWnd* gate) {
  CCtrlLayout* layout = FedLayout(gate);
  if (!layout) return;
  POINT last{};
  gate->GetLastPoint(&last);
  for (CCLPanel* panel : layout->m_arrPanel) {
    CCLChart* chart = panel ? panel->GetChart() : nullptr;
    if (chart && chart->m_rcChart.PtInRect(CPoint(last.x, last.y))) {
      FeedDataWnd(gate, CPoint(last.x, last.y));
      break;
    }
  }
  if (g_dataWnd->GetRowCount() > 0) return;
  const int newest = std::min(layout->m_nStart + layout->m_nCount, layout->m_nDataSize) - 1;
  for (int pos = newest; pos >= layout->m_nStart && g_dataWnd->GetRowCount() == 0; --pos)
    FeedBars(gate, [pos](const CCLChart&, int& at) {
      at = pos;
      return true;
    });
}

}  // namespace

void FeedDataWnd(CGateWnd* gate, CPoint point) {
  CCtrlLayout* layout = FedLayout(gate);
  auto* axis = layout ? dynamic_cast<CAxisUnitX*>(layout->m_pAxisX) : nullptr;
  if (!axis) return;
  FeedBars(gate, [&](const CCLChart& chart, int& pos) {
    return axis->GetPos2Index(gate, layout->m_nStart, chart.m_rcChart.left, point.x, pos, 0, 0) != 0;
  });
}

}  // namespace kvc
