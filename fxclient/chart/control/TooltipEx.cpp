/*
 * Shows a small text window beside the mouse cursor, sized to its text and drawn in the system's
 * tooltip colours. SetText splits the text into lines, which serve only to measure the block; the
 * drawing uses the unsplit text. Show and WM_PAINT both end in ShowAt, which works out the place,
 * moves the window if needed and paints it. The window must exist before anything appears, and
 * text must be set before Show.
 */
#include "TooltipEx.h"

#include <algorithm>

#include "GuiFont.h"
#include "MemDC.h"
#include "platform/mfc/cursor.h"
#include "platform/window.h"

namespace {

// "ＭＳ ゴシック" as the font layer takes face names: Shift-JIS bytes.
constexpr char kTipFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// A pop-up tool window of its own on the desktop: the placement is in
// screen pixels, which a child of the chart would read as chart pixels.
constexpr DWORD kTipStyle = WS_POPUP | WS_CLIPSIBLINGS;
constexpr DWORD kTipExStyle = WS_EX_TOOLWINDOW;

}  // namespace

CTooltipEx::~CTooltipEx() {
  // The window goes before the font, so no paint can run with a deleted font.
  if (m_hWnd) DestroyWindow();
  m_arrLines.RemoveAll();
  delete m_pFont;
  m_pFont = nullptr;
}

void CTooltipEx::BuildFont(const LOGFONT* font) {
  delete m_pFont;
  m_pFont = nullptr;
  LOGFONT lf{};
  if (font) {
    lf = *font;
  } else {
    lf = kvc::DefaultGuiLogFont();
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kTipFace);
    lf.lfCharSet = DEFAULT_CHARSET;
  }
  auto* made = new CFont;
  // If creation fails m_pFont stays null, and measuring and drawing both fall back to the font
  // already in the DC.
  if (made->CreateFontIndirect(&lf)) m_pFont = made;
  else delete made;
}

BOOL CTooltipEx::CreateTip(CWnd* parent, const LOGFONT* font) {
  m_pParent = parent;
  BuildFont(font);
  // Created hidden and with no size; ShowAt gives it both on first display.
  return CreateEx(kTipExStyle, nullptr, "", kTipStyle, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr);
}

void CTooltipEx::SetText(const CString& text) {
  m_strText = text;
  m_strText.TrimRight(" \t");
  m_arrLines.RemoveAll();
  m_nLines = 1;
  const std::string whole = m_strText.GetString();
  size_t from = 0;
  for (size_t feed = whole.find('\n'); feed != std::string::npos; feed = whole.find('\n', from)) {
    m_arrLines.Add(whole.substr(from, feed - from).c_str());
    ++m_nLines;
    from = feed + 1;
  }
  // A text ending in a line feed adds no empty entry here, but m_nLines has counted it: "a\n"
  // gives one entry and two rows of height.
  if (from < whole.size() || m_arrLines.IsEmpty()) m_arrLines.Add(whole.substr(from).c_str());
  m_nReserved = 0;
}

int CTooltipEx::Show(const CPoint& pt) {
  if (m_strText.IsEmpty() || m_bShown) return 0;
  m_ptTip = pt;
  m_bShown = 1;
  ShowAt(pt, nullptr);
  return 1;
}

void CTooltipEx::Measure(CDC* dc, CSize* cell, CSize* block) {
  *cell = dc->GetTextExtent("H", 1);
  int widest = 0;
  for (INT_PTR i = 0; i < m_arrLines.GetSize(); ++i) {
    CRect line(0, 0, 0, 0);
    dc->DrawText(m_arrLines[i], &line, DT_CALCRECT | DT_SINGLELINE);
    widest = std::max(widest, line.Width());
  }
  // The padding is one character width and half a character height. With an 8 x 16 cell, two lines
  // and a widest line of 40, the block is 48 x 40.
  const int d = 2 * cell->cy;
  *block = CSize(widest + cell->cx, cell->cy * m_nLines + d / 4);
}

CRect CTooltipEx::PlaceAt(CPoint cursor) {
  CSize c, block;
  {
    CClientDC dc(this);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    Measure(&dc, &c, &block);
    if (old) dc.SelectObject(old);
  }
  const int w = block.cx, h = block.cy, d = 2 * c.cy;
  const int x = cursor.x, y = cursor.y;
  CRect place(x + c.cx, y + d, x + w + c.cx, y + h + d);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfo(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info)) {
    // Each axis flips on its own to the other side of the cursor. With x = 1900, w = 48, a cell
    // width of 8 and a work area ending at 1920, 1956 is too far, so the tip spans 1844 to 1892.
    if (x + w + c.cx > info.rcWork.right) {
      place.left = x - w - c.cx;
      place.right = x - c.cx;
    }
    if (y + h + d > info.rcWork.bottom) {
      place.top = y - h - d;
      place.bottom = y - d;
    }
  }
  return place;
}

void CTooltipEx::ShowAt(const CPoint&, CDC* dc) {
  if (!m_hWnd) return;
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  const CRect place = PlaceAt(cursor);
  // A repaint at the same place only draws: placing the window again from
  // its own paint would paint it again.
  CRect now;
  GetWindowRect(&now);
  if (now != place || !IsWindowVisible())
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE);
  CClientDC client(this);
  CRect area(0, 0, place.Width(), place.Height());
  CMemDC memory(dc ? dc : &client, &area);
  // The font has to be selected before Measure, or the margins would come from another font's
  // cell.
  CFont* old = m_pFont ? memory.SelectObject(m_pFont) : nullptr;
  CSize c, block;
  Measure(&memory, &c, &block);
  const int d = 2 * c.cy;
  const int oldMode = memory.SetBkMode(TRANSPARENT);
  memory.FillSolidRect(&area, 0x000000);
  CRect inside = area;
  // The black left uncovered by this one-pixel inset is the border.
  inside.DeflateRect(1, 1);
  memory.FillSolidRect(&inside, ::GetSysColor(COLOR_INFOBK));
  const COLORREF oldColour = memory.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  // Offsets the text by half of the padding Measure added: 4 and 4 pixels for an 8 x 16 cell.
  CRect text(c.cx / 2, d / 8, c.cx / 2 + area.Width(), d / 8 + area.Height());
  memory.DrawText(m_strText, &text, DT_NOPREFIX | DT_VCENTER);
  memory.SetTextColor(oldColour);
  memory.SetBkMode(oldMode);
  if (old) memory.SelectObject(old);
}

void CTooltipEx::Redraw(CDC* dc) { ShowAt(m_ptTip, dc); }

LRESULT CTooltipEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      CPaintDC paint(this);
      Redraw(&paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // ShowAt fills the whole client area, so erasing first would only cause flicker.
      return TRUE;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
