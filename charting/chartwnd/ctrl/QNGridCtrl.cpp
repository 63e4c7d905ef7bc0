// The data grid of the data window's full mode: counts, one row height and
// column widths from the data window font, pixel scrolling with both bars,
// the keyboard, the wheel, a focus cell with its notices, and painting of
// the visible cells straight from the chart's data.
#include "QNGridCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "IndiManager.h"
#include "Indicator.h"
#include "OHLCData.h"
#include "QNChart.h"
#include "QNChartUtil.h"
#include "QNFont.h"
#include "QNMainProp.h"
#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/registry.h"

namespace {

constexpr const char* kClass = "QNGridCtrl";

// Values at or beyond 3.4e38 on either side, close to the limit of a float, stand for "no value",
// and their cells stay blank.
bool Missing(double v) { return v <= -3.4e38 || v >= 3.4e38; }

}  // namespace

BEGIN_MESSAGE_MAP(CQNGridCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEWHEEL()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CQNGridCtrl::CQNGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : m_crFixed(::GetSysColor(COLOR_BTNFACE)), m_nWheelLines(GetMouseScrollLines()) {
  // The window class is registered once per module and shared by all grids, so an existing
  // registration is left alone. A failed registration throws out of the constructor.
  WNDCLASSA existing{};
  if (!::GetClassInfoA(AfxGetInstanceHandle(), kClass, &existing)) {
    WNDCLASSA cls{};
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.hInstance = AfxGetInstanceHandle();
    cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_BTNFACE + 1});
    cls.lpszClassName = kClass;
    if (!AfxRegisterClass(&cls)) AfxThrowResourceException();
  }
  // The row and column counts come before the fixed counts, which may not exceed them. There is no
  // window yet, so the setters just store values and neither scroll nor draw.
  SetRowCount(rows);
  SetColumnCount(cols);
  SetFixedRowCount(fixedRows);
  SetFixedColumnCount(fixedCols);
}

CQNGridCtrl::~CQNGridCtrl() {
  // The window is destroyed while this object is still complete; in the base class destructor its
  // message handlers would no longer be this class's.
  if (m_hWnd) DestroyWindow();
}

// Reads the user's wheel setting and falls back to 3 lines when the key or the value cannot be
// read. A setting of "scroll by page" comes out as -1, since strtoul wraps and the cast brings it
// back; OnMouseWheel tests for that value.
int CQNGridCtrl::GetMouseScrollLines() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 3;
  char text[128] = {};
  DWORD size = sizeof text;
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, "WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return 3;
  // Registry text need not end with a zero, so the last byte is forced to one before the number is
  // read.
  text[sizeof text - 1] = 0;
  return static_cast<int>(std::strtoul(text, nullptr, 10));
}

BOOL CQNGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  if (!CWnd::Create(kClass, nullptr, style | WS_HSCROLL | WS_VSCROLL, rect, parent, id)) return FALSE;
  // All columns start with the default width. ResetPosition replaces it once the font can be
  // measured.
  m_vColWidths.assign(static_cast<size_t>(m_nCols), static_cast<unsigned>(m_nDefColWidth));
  ResetScrollBars();
  return TRUE;
}

// ---- counts

BOOL CQNGridCtrl::IsValid(const QNGridCell& c) const { return c.row >= 0 && c.row < m_nRows && c.col >= 0 && c.col < m_nCols; }

BOOL CQNGridCtrl::SetRowCount(int n) {
  if (n == m_nRows) return TRUE;
  // The fixed rows may not outnumber the rows.
  if (m_nFixedRows > n) m_nFixedRows = n;
  // The focus is dropped before m_nRows shrinks. SetFocusCell then still finds the old cell valid
  // and sends its leaving notice.
  if (m_cellFocus.row >= n) SetFocusCell(-1, -1);
  m_nRows = n;
  if (GetSafeHwnd() && m_bAllowDraw) {
    ResetScrollBars();
    Invalidate(FALSE);
  }
  return TRUE;
}

BOOL CQNGridCtrl::SetColumnCount(int n) {
  if (n == m_nCols) return TRUE;
  if (m_nFixedCols > n) m_nFixedCols = n;
  if (m_cellFocus.col >= n) SetFocusCell(-1, -1);
  // The width list follows the column count; new columns get the default width until ResetPosition
  // measures them again.
  m_vColWidths.resize(static_cast<size_t>(std::max(0, n)), static_cast<unsigned>(m_nDefColWidth));
  m_nCols = n;
  if (GetSafeHwnd() && m_bAllowDraw) {
    ResetPosition();
    Invalidate(FALSE);
  }
  return TRUE;
}

BOOL CQNGridCtrl::SetFixedRowCount(int n) {
  // Asking for more fixed rows than there are rows adds rows. A focus cell that would become fixed
  // loses the focus, since the focus belongs to the scrolling part.
  if (n > m_nRows && !SetRowCount(n)) return FALSE;
  if (m_cellFocus.row >= 0 && m_cellFocus.row < n) SetFocusCell(-1, -1);
  m_nFixedRows = n;
  if (GetSafeHwnd() && m_bAllowDraw) Invalidate(FALSE);
  return TRUE;
}

BOOL CQNGridCtrl::SetFixedColumnCount(int n) {
  if (n > m_nCols && !SetColumnCount(n)) return FALSE;
  if (m_cellFocus.col >= 0 && m_cellFocus.col < n) SetFocusCell(-1, -1);
  m_nFixedCols = n;
  if (GetSafeHwnd() && m_bAllowDraw) Invalidate(FALSE);
  return TRUE;
}

void CQNGridCtrl::SetGridLines(int mode) {
  m_nGridLines = mode;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CQNGridCtrl::GetColumnWidth(int col) const {
  // -1 marks a column that does not exist or has no width yet, so a caller using the result as a
  // step has to expect it.
  return col < 0 || col >= m_nCols || col >= static_cast<int>(m_vColWidths.size()) ? -1 : static_cast<int>(m_vColWidths[static_cast<size_t>(col)]);
}

int CQNGridCtrl::GetVirtualWidth() const {
  int w = 0;
  for (int c = 0; c < m_nCols; ++c) w += GetColumnWidth(c);
  return w;
}

// All rows have the same height, so no summing is needed as for the columns.
int CQNGridCtrl::GetVirtualHeight() const { return m_nRows * m_nRowHeight; }

int CQNGridCtrl::GetFixedColumnWidth() const {
  int w = 0;
  for (int c = 0; c < m_nFixedCols; ++c) w += GetColumnWidth(c);
  return w;
}

// ---- layout

void CQNGridCtrl::ResetPosition() {
  // The sizes come from the font as measured in this window's device context, so both the window
  // and the chart properties must be there.
  if (!m_pMainProp || !GetSafeHwnd()) return;
  CClientDC dc(this);
  QNFontSetting setting;
  setting.m_strFaceName = m_pFontName ? *m_pFontName : GetDefaultGuiFontName();
  setting.m_nPointSize = m_pFontSize ? *m_pFontSize : 11;
  setting.m_bBold = m_pBold ? *m_pBold : FALSE;
  CQNFont font;
  font.SetFont(setting);
  font.CreateFont(&dc);
  CFont* old = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  m_nSpaceWidth = dc.GetTextExtent(" ", 1).cx;
  // The font object dies at the end of this method and must not still be selected in the device
  // context then.
  dc.SelectObject(old);
  m_nRowHeight = tm.tmHeight + tm.tmExternalLeading + m_nSpaceWidth;
  // Room for 12 average characters and two spaces: an average width of 7 and a space of 4 give 92
  // pixels.
  m_nDefColWidth = 12 * tm.tmAveCharWidth + 2 * m_nSpaceWidth;
  int period = 7, interval = 1;
  m_pMainProp->GetMaxPeriodOhlcProp(period, interval);
  // Characters needed for the time text in column 0, which gets longer for some periods. With 16
  // characters and the same font sizes the column is 16 * 7 + 4 * 4 = 128 pixels wide.
  const int d = (period == 5 || period == 6) ? 19 : period == 4 ? 16 : (period == 2 || period == 3) ? 10 : 7;
  for (int c = 0; c < m_nCols; ++c)
    m_vColWidths[static_cast<size_t>(c)] =
        static_cast<unsigned>(c == 0 ? d * tm.tmAveCharWidth + 4 * m_nSpaceWidth : m_nDefColWidth);
  // OnPaint compares this with the current period and repeats the layout when they differ.
  m_nLayoutPeriod = period;
  ResetScrollBars();
}

// Width left for the scrolling columns. It can be zero or negative in a narrow window, which
// ResetScrollBars checks for.
int CQNGridCtrl::VisibleWidth() const {
  CRect client;
  GetClientRect(&client);
  return client.Width() - GetFixedColumnWidth();
}

int CQNGridCtrl::VisibleHeight() const {
  CRect client;
  GetClientRect(&client);
  return client.Height() - GetFixedRowHeight();
}

// Scroll positions are pixels of the part without the fixed cells. With 100 scrolling rows of 20
// pixels in a visible height of 500, the range ends at 1999 and the last position is 1999 - 500 +
// 1 = 1500.
void CQNGridCtrl::ResetScrollBars() {
  if (!m_bAllowDraw || !GetSafeHwnd() || m_nCols == 0) return;
  const int vw = VisibleWidth(), vh = VisibleHeight();
  if (vw <= 0 || vh <= 0) return;
  const int totalH = GetVirtualHeight() - GetFixedRowHeight();
  const int totalW = GetVirtualWidth() - GetFixedColumnWidth();
  // A range from 0 to 0 makes Windows hide the bar, which is wanted when everything fits.
  m_nVMax = vh < totalH ? totalH - 1 : 0;
  m_nHMax = vw < totalW ? totalW - 1 : 0;
  // When the window grows or rows disappear, the old position may lie past the new end; without
  // the clamp blank space would follow the last row.
  m_nVPos = std::clamp(m_nVPos, 0, std::max(0, m_nVMax - vh + 1));
  m_nHPos = std::clamp(m_nHPos, 0, std::max(0, m_nHMax - vw + 1));
  // The ranges are set before the positions, since Windows cuts a position to the range in force.
  // Showing or hiding a bar here can resize the client area and call OnSize again.
  SetScrollRange(SB_VERT, 0, m_nVMax, TRUE);
  SetScrollRange(SB_HORZ, 0, m_nHMax, TRUE);
  SetScrollPos(SB_VERT, m_nVPos, TRUE);
  SetScrollPos(SB_HORZ, m_nHPos, TRUE);
}

// Turns the pixel position into the first cell shown. A cell that is partly scrolled out counts as
// gone: position 30 with rows of 20 pixels skips two rows. Painting and hit testing both start
// from this cell, so cells are drawn aligned to whole rows and columns.
QNGridCell CQNGridCtrl::TopLeftNonFixed() const {
  QNGridCell cell{m_nFixedRows, m_nFixedCols};
  int x = 0;
  while (x < m_nHPos && cell.col < m_nCols - 1) x += GetColumnWidth(cell.col++);
  int y = 0;
  while (y < m_nVPos && cell.row < m_nRows - 1) y += m_nRowHeight, ++cell.row;
  return cell;
}

// Walks from the top left cell until the client area is full. Painting passes FALSE and gets the
// cell cut by the edge too; EnsureVisible passes TRUE and gets the last one that fits completely.
QNGridCell CQNGridCtrl::BottomRightVisible(BOOL fully) const {
  CRect client;
  GetClientRect(&client);
  const QNGridCell top = TopLeftNonFixed();
  QNGridCell cell = top;
  int y = GetFixedRowHeight();
  for (int r = top.row; r < m_nRows; ++r) {
    y += m_nRowHeight;
    cell.row = r;
    if (y >= client.bottom) {
      // The first scrolling row is returned even if it does not fit, so the result does not fall
      // before the top left cell.
      if (fully && y > client.bottom && r > top.row) cell.row = r - 1;
      break;
    }
  }
  int x = GetFixedColumnWidth();
  for (int c = top.col; c < m_nCols; ++c) {
    x += GetColumnWidth(c);
    cell.col = c;
    if (x >= client.right) {
      if (fully && x > client.right && c > top.col) cell.col = c - 1;
      break;
    }
  }
  return cell;
}

// Fails for cells that do not exist or are scrolled out at the top or left. Cells beyond the right
// or bottom edge still get a rectangle, so callers that care must compare it with the client area,
// as IsCellVisible does.
BOOL CQNGridCtrl::GetCellRect(const QNGridCell& cell, CRect& rect) {
  if (!IsValid(cell)) return FALSE;
  const QNGridCell top = TopLeftNonFixed();
  if ((cell.row >= m_nFixedRows && cell.row < top.row) || (cell.col >= m_nFixedCols && cell.col < top.col)) return FALSE;
  int x = 0;
  if (cell.col < m_nFixedCols) {
    for (int c = 0; c < cell.col; ++c) x += GetColumnWidth(c);
  } else {
    x = GetFixedColumnWidth();
    for (int c = top.col; c < cell.col; ++c) x += GetColumnWidth(c);
  }
  const int y = cell.row < m_nFixedRows ? cell.row * m_nRowHeight : GetFixedRowHeight() + (cell.row - top.row) * m_nRowHeight;
  // The rectangle is one pixel short on both sides, which leaves room for the grid lines that
  // OnPaint draws on the last pixel of each column and row.
  rect = CRect(x, y, x + GetColumnWidth(cell.col) - 1, y + m_nRowHeight - 1);
  return TRUE;
}

// Returns a default cell when the point hits none; OnLButtonDown checks the result with IsValid.
// Without allowFixed, points on the fixed rows and columns count as misses.
QNGridCell CQNGridCtrl::GetCellFromPt(CPoint point, BOOL allowFixed) {
  QNGridCell cell;
  if (point.x < 0 || point.y < 0) return cell;
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  if (!allowFixed && (point.x < fixedW || point.y < fixedH)) return cell;
  const QNGridCell top = TopLeftNonFixed();
  int x = 0, c = 0;
  if (point.x < fixedW) {
    for (; c < m_nFixedCols && x + GetColumnWidth(c) <= point.x; ++c) x += GetColumnWidth(c);
  } else {
    x = fixedW;
    for (c = top.col; c < m_nCols && x + GetColumnWidth(c) <= point.x; ++c) x += GetColumnWidth(c);
  }
  if (c >= m_nCols) return QNGridCell{};
  // The row height may still be 0 before the first layout, so the divisor is at least 1.
  int r = point.y < fixedH ? point.y / std::max(1, m_nRowHeight) : top.row + (point.y - fixedH) / std::max(1, m_nRowHeight);
  if (r >= m_nRows) return QNGridCell{};
  return QNGridCell{r, c};
}

BOOL CQNGridCtrl::IsCellVisible(const QNGridCell& cell) {
  CRect rect;
  if (!GetCellRect(cell, rect)) return FALSE;
  CRect client;
  GetClientRect(&client);
  // A cell that is only partly inside counts as visible.
  return rect.left < client.right && rect.top < client.bottom;
}

// Sends itself one line scroll for each row or column missing on the side concerned. SendMessage
// returns after the scroll is done, so the rectangle measured below is the new one.
void CQNGridCtrl::EnsureVisible(const QNGridCell& cell) {
  const QNGridCell top = TopLeftNonFixed();
  const QNGridCell bottom = BottomRightVisible(TRUE);
  for (int c = bottom.col; c < cell.col; ++c) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  for (int c = cell.col; c < top.col; ++c) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  for (int r = bottom.row; r < cell.row; ++r) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  for (int r = cell.row; r < top.row; ++r) SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  CRect rect, client;
  GetClientRect(&client);
  if (GetCellRect(cell, rect)) {
    // Columns differ in width, so the cell may still be cut off after the counted steps; one more
    // line is then added per direction.
    if (rect.right > client.right) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    if (rect.bottom > client.bottom) SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  }
}

// ---- focus

void CQNGridCtrl::Notify(int code, const QNGridCell& cell) {
  // The notice goes to the owner, or to the parent if there is none. It is sent, not posted,
  // because the record lives on this method's stack.
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (!owner || !GetSafeHwnd()) return;
  QNGridNotify record{};
  record.hdr.hwndFrom = m_hWnd;
  record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  record.hdr.code = static_cast<UINT>(code);
  record.row = cell.row;
  record.col = cell.col;
  owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}

// Moves the focus and returns the cell that had it before. Passing -1, -1 removes the focus: that
// cell is not valid, so the leaving notice goes out but no changed notice.
QNGridCell CQNGridCtrl::SetFocusCell(int row, int col) {
  const QNGridCell next{row, col};
  if (next == m_cellFocus) return m_cellFocus;
  const QNGridCell previous = m_cellFocus;
  // Stored before the notices go out, so a handler that asks for the focus or sets it again
  // already works with the new cell.
  m_cellFocus = next;
  if (IsValid(previous)) Notify(QN_GRID_FOCUS_LEAVING, previous);
  if (GetSafeHwnd()) Invalidate(FALSE);
  if (IsValid(next)) Notify(QN_GRID_FOCUS_CHANGED, next);
  return previous;
}

// Shows and focuses the row of a time slot. Slots count from 0 and row 0 holds the headings, so
// slot 40 is row 41; with rows of 20 pixels the view moves to 800, or to the last position if that
// is less.
void CQNGridCtrl::SelectRow(int slot) {
  const int visible = GetSafeHwnd() ? VisibleHeight() : 0;
  m_nVPos = std::clamp(slot * m_nRowHeight, 0, std::max(0, m_nVMax - visible + 1));
  if (GetSafeHwnd() && m_nCols > 0) SetScrollPos(SB_VERT, m_nVPos, TRUE);
  SetFocusCell(slot + 1, m_cellFocus.col >= 0 ? m_cellFocus.col : 0);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- scrolling

// The scroll position a scroll code gives on one bar: `back` and `forward`
// are the line steps (0 where a line step cannot go), `page` the visible
// extent and `end` the last position; -1 for codes that do not scroll.
static int ScrolledPosition(UINT code, UINT thumb, int pos, int back, int forward, int page, int end) {
  // The horizontal SB_ codes have the same values as the vertical ones, so one switch serves both
  // bars. SB_ENDSCROLL is among those that give -1.
  switch (code) {
    case SB_LINEUP: return pos > 0 && back > 0 ? std::max(0, pos - back) : pos;
    case SB_LINEDOWN: return pos < end ? std::min(end, pos + forward) : pos;
    case SB_PAGEUP: return pos > 0 ? std::max(0, pos - page) : pos;
    case SB_PAGEDOWN: return pos < end ? std::min(end, pos + page) : pos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return end;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return static_cast<int>(thumb);
    default: return -1;
  }
}

void CQNGridCtrl::OnVScroll(UINT code, UINT thumb, CScrollBar*) {
  const int page = VisibleHeight();
  // 0 when the first scrolling row is already on top, which stops a further line step up.
  const int back = TopLeftNonFixed().row > m_nFixedRows ? m_nRowHeight : 0;
  const int pos = ScrolledPosition(code, thumb, m_nVPos, back, m_nRowHeight, page, std::max(0, m_nVMax - page + 1));
  if (pos < 0 || pos == m_nVPos) return;
  m_nVPos = pos;
  SetScrollPos(SB_VERT, pos, TRUE);
  Invalidate(FALSE);
}

void CQNGridCtrl::OnHScroll(UINT code, UINT thumb, CScrollBar*) {
  const int page = VisibleWidth();
  const QNGridCell top = TopLeftNonFixed();
  // Line steps follow the columns: back by the width of the column just hidden, ahead by that of
  // the first one shown. The step ahead is at least 1 because GetColumnWidth can return -1.
  const int back = top.col > m_nFixedCols ? GetColumnWidth(top.col - 1) : 0;
  const int forward = std::max(1, GetColumnWidth(top.col));
  const int pos = ScrolledPosition(code, thumb, m_nHPos, back, forward, page, std::max(0, m_nHMax - page + 1));
  if (pos < 0 || pos == m_nHPos) return;
  m_nHPos = pos;
  SetScrollPos(SB_HORZ, pos, TRUE);
  Invalidate(FALSE);
}

BOOL CQNGridCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (m_nWheelLines == -1) {
    // 120 is one notch of the wheel. A setting of -1 scrolls a page per notch.
    const int notches = delta / 120;
    for (int i = 0; i < std::abs(notches); ++i) PostMessage(WM_VSCROLL, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
  } else {
    // Scales the lines with the turn: a delta of 240 at 3 lines per notch gives 6 line steps. They
    // are posted and take effect after this handler has returned.
    const int n = delta * m_nWheelLines / 120;
    for (int i = 0; i < std::abs(n); ++i) PostMessage(WM_VSCROLL, n > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  }
  return CWnd::OnMouseWheel(flags, delta, point);
}

void CQNGridCtrl::OnSize(UINT type, int cx, int cy) {
  static bool inside = false;  // the scroll-bar update may size the window again
  CWnd::OnSize(type, cx, cy);
  if (inside) return;
  inside = true;
  ResetScrollBars();
  inside = false;
}

// ---- keys and mouse

UINT CQNGridCtrl::OnGetDlgCode() {
  // Claims the arrow and character keys, which a dialog would otherwise use to move between
  // controls. Tab is claimed if m_bWantsTab is set, but Ctrl+Tab stays with the dialog.
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (m_bWantsTab && !(::GetKeyState(VK_CONTROL) & 0x8000)) code |= DLGC_WANTTAB;
  return code;
}

// Works in three steps: find the next cell from the key, give it the focus, then scroll if it is
// not visible. Without a valid focus cell, keys go to the base class.
void CQNGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (!IsValid(m_cellFocus)) {
    CWnd::OnKeyDown(key, repeat, flags);
    return;
  }
  QNGridCell next = m_cellFocus;
  const BOOL shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool wrapped = false;
  switch (key) {
    case VK_TAB:
      // Tab continues in the next row and Shift+Tab in the previous one. At the last or first
      // scrolling cell next stays unchanged and the method returns further down.
      if (!shift) {
        if (next.col < m_nCols - 1) {
          ++next.col;
        } else if (next.row < m_nRows - 1) {
          ++next.row, next.col = m_nFixedCols, wrapped = true;
        }
      } else {
        if (next.col > m_nFixedCols) {
          --next.col;
        } else if (next.row > m_nFixedRows) {
          --next.row, next.col = m_nCols - 1, wrapped = true;
        }
      }
      break;
    case VK_LEFT:
      if (next.col > m_nFixedCols) --next.col;
      break;
    case VK_RIGHT:
      if (next.col < m_nCols - 1) ++next.col;
      break;
    case VK_UP:
      if (next.row > m_nFixedRows) --next.row;
      break;
    case VK_DOWN:
      if (next.row < m_nRows - 1) ++next.row;
      break;
    case VK_PRIOR: {
      // The page scroll comes first, and the focus then moves by as many rows as the view did, so
      // it keeps its place on the screen. If the view did not move, the focus jumps to the first
      // scrolling row.
      const int before = TopLeftNonFixed().row;
      SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
      const int moved = TopLeftNonFixed().row - before;
      next.row = moved == 0 || next.row + moved < m_nFixedRows ? m_nFixedRows : next.row + moved;
      break;
    }
    case VK_NEXT: {
      const int before = TopLeftNonFixed().row;
      SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
      const int moved = TopLeftNonFixed().row - before;
      // At the end of the data the view cannot move any more, and the focus goes to the last row.
      next.row = moved == 0 ? m_nRows - 1 : std::min(m_nRows - 1, next.row + moved);
      break;
    }
    case VK_HOME:
      SendMessage(WM_VSCROLL, SB_TOP, 0);
      next.row = m_nFixedRows;
      break;
    case VK_END:
      SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
      next.row = m_nRows - 1;
      break;
    // The key is swallowed: the cell stays the same and the base class is not called.
    case VK_DELETE: break;
    default: CWnd::OnKeyDown(key, repeat, flags); return;
  }
  if (next == m_cellFocus) return;
  SetFocusCell(next.row, next.col);
  if (IsCellVisible(next)) return;
  EnsureVisible(next);
  switch (key) {
    case VK_TAB:
      // After a wrap the new cell lies at the other end of the row, so the horizontal position is
      // set at once instead of going there column by column.
      if (!wrapped) {
        SendMessage(WM_HSCROLL, shift ? SB_LINELEFT : SB_LINERIGHT, 0);
      } else {
        SendMessage(WM_VSCROLL, shift ? SB_LINEUP : SB_LINEDOWN, 0);
        m_nHPos = shift ? std::max(0, m_nHMax - VisibleWidth() + 1) : 0;
      }
      break;
    case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT, 0); break;
    case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); break;
    case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP, 0); break;
    case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); break;
    default: break;
  }
  Invalidate(FALSE);
}

void CQNGridCtrl::OnLButtonDown(UINT flags, CPoint point) {
  m_ptDown = point;
  m_cellPressed = GetCellFromPt(point, TRUE);
  if (!IsValid(m_cellPressed)) return;
  // Pressing the cell that already has the focus sends no notices and starts neither capture nor
  // timer.
  if (m_cellPressed == m_cellFocus) {
    m_nMouseState = 10;
    return;
  }
  // Removing the focus first makes the next call a real change. A press on a heading is moved to
  // the first scrolling row, which may be the focused cell already, and the owner is still
  // notified.
  SetFocusCell(-1, -1);
  SetFocusCell(std::max(m_cellPressed.row, m_nFixedRows), std::max(m_cellPressed.col, m_nFixedCols));
  // With the capture the release arrives here even outside the window, and the timer keeps
  // scrolling while the mouse rests out there.
  SetCapture();
  m_nTimer = SetTimer(QN_GRID_TIMER, static_cast<UINT>(m_nTimerInterval), nullptr);
  (void)flags;
}

// While the button is held, each tick moves the focus one cell towards the cursor if that is
// outside the scrolling part. It sends itself arrow keys, so the limits and the scrolling of
// OnKeyDown apply.
void CQNGridCtrl::OnTimer(UINT_PTR id) {
  if (id != QN_GRID_TIMER) {
    CWnd::OnTimer(id);
    return;
  }
  CPoint p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  CRect client;
  GetClientRect(&client);
  if (p.y > client.bottom)
    SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  else if (p.y < GetFixedRowHeight())
    SendMessage(WM_KEYDOWN, VK_UP, 0);
  if (p.x > client.right)
    SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  else if (p.x < GetFixedColumnWidth())
    SendMessage(WM_KEYDOWN, VK_LEFT, 0);
}

void CQNGridCtrl::OnMouseMove(UINT flags, CPoint point) {
  // A state left over although the button is up means that the release was not seen here; it is
  // reset now.
  if (!(flags & MK_LBUTTON) && m_nMouseState != 0) {
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_nMouseState = 0;
  }
  m_ptLast = point;
}

void CQNGridCtrl::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  ::ClipCursor(nullptr);
  if (CWnd::GetCapture() == this) {
    ::ReleaseCapture();
    // ReleaseCapture leads to OnCaptureChanged, which may have stopped the timer already, hence
    // the test.
    if (m_nTimer) KillTimer(QN_GRID_TIMER), m_nTimer = 0;
  }
  m_nMouseState = 0;
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (IsValid(m_cellPressed)) {
    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
    // The click is posted to the owner as a command, so it is handled after this method has
    // finished. It depends on where the button went down, not on where it came up.
    if (owner) owner->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CQNGridCtrl::OnCaptureChanged(CWnd* wnd) {
  // Losing the capture to another window also ends the scrolling; otherwise the timer would run on
  // without a release to stop it.
  if (wnd != this && m_nTimer) {
    KillTimer(QN_GRID_TIMER);
    m_nTimer = 0;
  }
}

// Reports the background as erased without painting it. OnPaint covers the whole client area from
// a bitmap, and erasing first would flicker.
BOOL CQNGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- painting

COLORREF CQNGridCtrl::BackColour() const {
  // The chart's own colour wins, then one set for the grid, then white. TextColour picks in the
  // same order and ends with black.
  return m_pMainProp ? m_pMainProp->m_vnColor[0] : (m_pBackColor ? *m_pBackColor : RGB(255, 255, 255));
}

COLORREF CQNGridCtrl::TextColour() const {
  return m_pMainProp ? m_pMainProp->m_vnColor[1] : (m_pTextColor ? *m_pTextColor : RGB(0, 0, 0));
}

void CQNGridCtrl::OnPaint() {
  CPaintDC dc(this);
  // The paint context is created before this return on purpose: it validates the window, and
  // without that Windows would send paint messages without end.
  if (!m_pMainProp) return;
  int period = 7, interval = 1;
  m_pMainProp->GetMaxPeriodOhlcProp(period, interval);
  // A new longest period changes the width of the time column, so the layout is redone before
  // anything is measured.
  if (period != m_nLayoutPeriod) ResetPosition();
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  // An empty client area is rounded up to one pixel, because a bitmap of size 0 cannot serve as a
  // drawing surface.
  bitmap.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()));
  CBitmap* old = memory.SelectObject(&bitmap);
  CBrush back(BackColour()), fixed(m_crFixed);
  memory.FillRect(&client, &back);
  const int fixedW = GetFixedColumnWidth(), fixedH = GetFixedRowHeight();
  CRect header(0, 0, client.right, fixedH), side(0, 0, fixedW, client.bottom);
  memory.FillRect(&header, &fixed);
  memory.FillRect(&side, &fixed);
  if (m_nCols > 0) {
    const QNGridCell top = TopLeftNonFixed();
    const QNGridCell bottom = BottomRightVisible(FALSE);
    CPen pen(PS_SOLID, 1, m_pGridColor ? *m_pGridColor : 0);
    CPen* oldPen = memory.SelectObject(&pen);
    const int cellsBottom = std::min<int>(client.bottom, fixedH + (bottom.row - top.row + 1) * m_nRowHeight);
    // Mode 1 draws horizontal lines, 2 vertical ones and 3 both.
    if (m_nGridLines == 2 || m_nGridLines == 3) {
      int x = 0;
      for (int c = 0; c < m_nCols && x < client.right; ++c) {
        // After the fixed columns the loop jumps to the first column shown. With one fixed column
        // and top.col 5 it visits columns 0, 5, 6 and so on.
        if (c == m_nFixedCols) c = std::max(c, top.col);
        x += GetColumnWidth(c);
        memory.MoveTo(x - 1, 0);
        memory.LineTo(x - 1, cellsBottom);
      }
    }
    if (m_nGridLines == 1 || m_nGridLines == 3)
      for (int k = 1; k <= bottom.row - top.row + 2; ++k) {
        memory.MoveTo(fixedW, k * m_nRowHeight - 1);
        memory.LineTo(client.right, k * m_nRowHeight - 1);
      }
    // Pen, font and bitmap are each taken out of the memory context again before their objects are
    // destroyed.
    memory.SelectObject(oldPen);
    QNFontSetting setting;
    setting.m_strFaceName = m_pFontName ? *m_pFontName : GetDefaultGuiFontName();
    setting.m_nPointSize = m_pFontSize ? *m_pFontSize : 11;
    setting.m_bBold = m_pBold ? *m_pBold : FALSE;
    CQNFont font;
    font.SetFont(setting);
    font.CreateFont(&memory);
    CFont* oldFont = memory.SelectObject(&font);
    memory.SetBkMode(TRANSPARENT);
    if (m_pMainProp->m_bMainChartOnly)
      DrawMainChartOnlyCells(&memory);
    else
      DrawCells(&memory);
    DrawFocusRow(&memory);
    memory.SelectObject(oldFont);
  }
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}

void CQNGridCtrl::DrawFocusRow(CDC* dc) {
  if (!IsValid(m_cellFocus)) return;
  CRect rect;
  // Column 0 serves to find the row's lower edge. If the row is scrolled out there is no
  // rectangle, and no line is drawn.
  if (!GetCellRect(QNGridCell{m_cellFocus.row, 0}, rect)) return;
  CPen pen(PS_SOLID, 1, TextColour());
  CPen* old = dc->SelectObject(&pen);
  CRect client;
  GetClientRect(&client);
  dc->MoveTo(0, rect.bottom);
  dc->LineTo(std::min<int>(client.right, GetVirtualWidth()), rect.bottom);
  dc->SelectObject(old);
}

// Fills the cells from left to right with a running column counter: time, then for each series its
// four prices and the lines of its indicators. A skipped series or indicator takes no column, so
// the order of the columns depends on what is present. Row r shows time slot r - 1.
void CQNGridCtrl::DrawCells(CDC* dc) {
  CQNMainProp* prop = m_pMainProp;
  const QNGridCell top = TopLeftNonFixed();
  const QNGridCell bottom = BottomRightVisible(FALSE);
  int period = 7, interval = 1;
  prop->GetMaxPeriodOhlcProp(period, interval);
  auto text = [&](int row, int col, const std::string& s, UINT align, COLORREF colour, BOOL headerFill) {
    CRect rect;
    // Cells that are scrolled out are dropped here, which lets the loops below name columns
    // without checking whether they are on the screen.
    if (!GetCellRect(QNGridCell{row, col}, rect)) return;
    if (headerFill) {
      CBrush fill(m_crFixed);
      dc->FillRect(&rect, &fill);
    }
    rect.DeflateRect(1, 1);
    dc->SetTextColor(colour);
    dc->DrawText(CString(s.c_str()), &rect, align | DT_VCENTER | DT_SINGLELINE);
  };
  text(0, 0, LoadResString(61170), DT_CENTER, RGB(0, 0, 0), FALSE);
  for (int r = std::max(top.row, 1); r <= bottom.row; ++r) {
    const int slot = r - 1;
    if (slot < static_cast<int>(prop->m_vtXAxisTime.size()))
      text(r, 0, prop->FormatTimeText(prop->m_vtXAxisTime[static_cast<size_t>(slot)], period, interval), DT_LEFT,
           TextColour(), FALSE);
  }
  int col = 1;
  for (const auto& [id, series] : prop->m_mapOhlcProp) {
    if (!series || !series->m_pOHLCData || series->m_pOHLCData->GetLength() == 0) continue;
    QN2::OHLCData* data = series->m_pOHLCData;
    CQNChart* price = prop->GetOhlcChart(id);
    const int decimals = data->GetSymbolInfo().decimals;
    // Price vectors in display order, while the captions come from four consecutive string ids.
    // The first and last column use the chart's first colour, the two between them the third.
    const int columns[] = {1, 2, 3, 0};
    for (int k = 0; k < 4 && col < m_nCols; ++k, ++col) {
      text(0, col, LoadResString(61116 + static_cast<UINT>(k)), DT_CENTER, RGB(0, 0, 0), TRUE);
      const COLORREF colour = !price ? TextColour() : (k == 0 || k == 3) ? price->GetFirstStyleColor() : price->GetThirdStyleColor();
      const std::vector<double>& v = data->PriceVec(columns[k]);
      for (int r = std::max(top.row, 1); r <= bottom.row; ++r) {
        // Time slots are shared by all series, so a slot has to be translated into the series' own
        // bar. A slot without a bar or with a missing value leaves the cell blank.
        const int bar = series->GetDataIndex(r - 1);
        if (bar < 0 || bar >= static_cast<int>(v.size()) || Missing(v[static_cast<size_t>(bar)])) continue;
        text(r, col, FormatDecimal(v[static_cast<size_t>(bar)], decimals), DT_RIGHT, colour, FALSE);
      }
    }
    for (QN2::Indicator* indicator : prop->m_objIndiManager.GetIndicatorList()) {
      // Left out are the indicator titled "OHLC", those of other series and those with attribute
      // bit 0x200.
      if (!indicator || indicator->GetTitle() == "OHLC" || indicator->GetOhlcId() != id || (indicator->GetAttrSet() & 0x200))
        continue;
      CQNChart* chart = prop->GetChartWithSeqId(indicator->GetSeqId());
      if (!chart) continue;
      for (QN2::LineData& line : indicator->ResultLines()) {
        if (col >= m_nCols) break;
        const std::string& name = line.Property().name;
        // Names of up to 12 characters match the default column width and are centred. Longer ones
        // are aligned left so that their beginning can be read.
        text(0, col, name, name.size() < 13 ? DT_CENTER : DT_LEFT, RGB(0, 0, 0), TRUE);
        const std::vector<double>& values = line.ResultVector();
        for (int r = std::max(top.row, 1); r <= bottom.row; ++r) {
          const int bar = series->GetDataIndex(r - 1);
          if (bar < 0 || bar >= static_cast<int>(values.size()) || Missing(values[static_cast<size_t>(bar)])) continue;
          text(r, col, FormatDecimal(values[static_cast<size_t>(bar)], chart->GetDisplayDecimal()), DT_RIGHT,
               static_cast<COLORREF>(line.Property().color), FALSE);
        }
        ++col;
      }
    }
  }
}

// Here a row stands for a derived record, not for a bar. Element 1 of the record is the index of
// the bar from which the prices are taken, so several records may show the same bar.
void CQNGridCtrl::DrawMainChartOnlyCells(CDC* dc) {
  CQNMainProp* prop = m_pMainProp;
  CQNOhlcProp* base = prop->GetOhlcProp(0);
  if (!base || !base->m_pOHLCData) return;
  QN2::OHLCData* data = base->m_pOHLCData;
  CQNChart* price = prop->GetOhlcChart(0);
  const COLORREF first = price ? price->GetFirstStyleColor() : TextColour();
  const COLORREF second = price ? price->GetSecondStyleColor() : TextColour();
  const COLORREF third = price ? price->GetThirdStyleColor() : TextColour();
  const int decimals = data->GetSymbolInfo().decimals;
  const QNGridCell top = TopLeftNonFixed();
  const QNGridCell bottom = BottomRightVisible(FALSE);
  int period = 7, interval = 1;
  prop->GetMaxPeriodOhlcProp(period, interval);
  auto text = [&](int row, int col, const std::string& s, UINT align, COLORREF colour) {
    CRect rect;
    if (col >= m_nCols || !GetCellRect(QNGridCell{row, col}, rect)) return;
    rect.DeflateRect(1, 1);
    dc->SetTextColor(colour);
    dc->DrawText(CString(s.c_str()), &rect, align | DT_VCENTER | DT_SINGLELINE);
  };
  const int style = base->m_nOHLCChartType;
  // String ids of the headings for columns 1 to 8; 0 means no heading. The last two depend on the
  // chart style.
  UINT headers[8] = {61116, 61117, 61118, 61119, 61121, 61120, 0, 0};
  if (style >= 10 && style <= 14) headers[6] = 61364, headers[7] = 61365;
  if (style == 17) headers[6] = 61361, headers[7] = 61363;
  if (style == 18) headers[6] = 61361, headers[7] = 61362;
  text(0, 0, LoadResString(61170), DT_CENTER, RGB(0, 0, 0));
  for (int c = 0; c < 8; ++c)
    if (headers[c]) text(0, c + 1, LoadResString(headers[c]), DT_CENTER, RGB(0, 0, 0));
  const int records = static_cast<int>(prop->m_vvDerivedData.size());
  for (int r = std::max(top.row, 1); r <= bottom.row && r <= records; ++r) {
    const std::vector<double>& rec = prop->m_vvDerivedData[static_cast<size_t>(r - 1)];
    // Records may be shorter than the elements asked for; a missing element reads as QN_NOVALUE
    // instead of running past the end.
    auto element = [&](size_t i) { return i < rec.size() ? rec[i] : QN_NOVALUE; };
    const int bar = static_cast<int>(element(1));
    if (r - 1 < static_cast<int>(prop->m_vtXAxisTime.size()))
      text(r, 0, prop->FormatTimeText(prop->m_vtXAxisTime[static_cast<size_t>(r - 1)], period, interval), DT_LEFT, TextColour());
    // Without a usable bar index the row keeps its time and nothing else.
    if (bar < 0 || bar >= data->GetLength()) continue;
    const int columns[] = {1, 2, 3, 0};
    const COLORREF colours[] = {first, third, third, first};
    for (int k = 0; k < 4; ++k) text(r, k + 1, FormatDecimal(data->PriceVec(columns[k])[static_cast<size_t>(bar)], decimals), DT_RIGHT, colours[k]);
    text(r, 5, FormatDecimal(data->PriceVec(QN2::VOL)[static_cast<size_t>(bar)], 0), DT_RIGHT, first);
    // This vector may be shorter than the others, so its length is checked before the bar is read.
    if (data->PriceVec(QN2::OPENINT).size() > static_cast<size_t>(bar))
      text(r, 6, FormatDecimal(data->PriceVec(QN2::OPENINT)[static_cast<size_t>(bar)], 0), DT_RIGHT, first);
    // For styles 10 to 14 the sign of element 2 picks the colour: above 0 the first, otherwise the
    // second.
    const COLORREF colour = (style >= 10 && style <= 14) ? (element(2) > 0 ? first : second) : first;
    double a = QN_NOVALUE, b = QN_NOVALUE;
    // Chooses the elements for the last two columns: a is shown with the symbol's decimals, b
    // without any. Style 11 shows element 3 in both, so 12.25 would appear with and without its
    // decimals. Styles not named here keep QN_NOVALUE.
    if (style == 10 || style == 12 || style == 13 || style == 14) a = element(4), b = element(3);
    if (style == 11) a = element(3), b = element(3);
    if (style == 17 || style == 18) a = element(2), b = element(3);
    if (!Missing(a)) text(r, 7, FormatDecimal(a, decimals), DT_RIGHT, colour);
    if (!Missing(b)) text(r, 8, FormatDecimal(b, 0), DT_RIGHT, colour);
  }
}
