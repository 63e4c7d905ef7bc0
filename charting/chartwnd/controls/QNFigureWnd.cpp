/*
 * Shows the pictograms of a shared image list in a grid and reports the picked one to the owning
 * window. OnSize derives the columns and rows from the number of images and fits the window to
 * them; painting and hit testing then rely on that layout. Mouse moves redraw just the two cells
 * concerned, while a click, a loss of focus and a resize repaint everything. The owner hears of a
 * pick or a close through SendMessage, so its handler has finished before the picker goes on.
 */
#include "QNFigureWnd.h"

#include "QNChartMessages.h"
#include "QNChartUtil.h"
#include "QNWndClass.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/win.h"

namespace {

constexpr const char* kClassName = "CQNFigureWnd";
constexpr UINT kSaveBits = 0x0800;  // CS_SAVEBITS
// A COLORREF holds blue in the high byte and red in the low one: kSelected is red 128, green 128,
// blue 255, a light blue.
constexpr COLORREF kGrid = 0xDEB8A5, kSelected = 0xFF8080, kHoverPen = 0x7B1000, kHoverBrush = 0xE7EFF7,
                   kWhite = 0xFFFFFF;
constexpr UINT kArrowCursor = 14016;  // the chart's plain arrow

}  // namespace

// The picker's notices are two of the chart library's registered messages.
UINT QNFigureWndDrawMessage() { return QNFIGUREWND_DRAW; }

UINT QNFigureWndCloseMessage() { return QNFIGUREWND_CLOSE; }

BEGIN_MESSAGE_MAP(CQNFigureWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_CLOSE()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CQNFigureWnd::CQNFigureWnd() {
  // The static makes the registration run once for all pickers. If it throws, the static stays
  // uninitialised and the next constructor tries again.
  static const bool registered = (QNRegisterPopupClass(kClassName, kSaveBits), true);
  (void)registered;
}

CQNFigureWnd::~CQNFigureWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CQNFigureWnd::Create(CWnd* owner) {
  m_pOwner = owner;
  const std::string caption = LoadResString(61337);
  return CreateEx(WS_EX_STATICEDGE | WS_EX_TOOLWINDOW, kClassName, caption.c_str(),
                  WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX, 0, 0, 180, 300, owner ? owner->m_hWnd : nullptr,
                  nullptr);
}

// Until the first WM_SIZE sets m_nColumns it is 0, and the fallback avoids a division by zero.
// Index 7 with five columns is column 2 of row 1: (54, 27) to (81, 54).
CRect CQNFigureWnd::GetCellRect(int index) const {
  const int columns = m_nColumns > 0 ? m_nColumns : kColumns;
  const int x = index % columns * kCell, y = index / columns * kCell;
  return CRect(x, y, x + kCell, y + kCell);
}

// The inverse of GetCellRect: point (60, 30) gives 2 + 1 * 5 = 7. The result can lie beyond the
// last picture, for example in an unfilled last row, so callers check it against GetImageCount.
int CQNFigureWnd::HitTestCell(CPoint point) const { return point.x / kCell + point.y / kCell * m_nColumns; }

// Whatever size arrives, the window is brought back to the size of its grid: 20 pictures need 4
// rows, a client area of 135 x 108. A single row is only as wide as its pictures, so 3 pictures
// give 81 x 27.
void CQNFigureWnd::OnSize(UINT, int cx, int cy) {
  if (cx == m_sizeLast.cx && cy == m_sizeLast.cy) return;
  const int count = GetImageCount();
  m_nColumns = kColumns;
  m_nRows = (count + kColumns - 1) / kColumns;
  const CSize wanted(m_nRows == 1 ? count * kCell : kColumns * kCell, m_nRows * kCell);
  // Remembered first: the resize below comes back as a WM_SIZE of this size.
  m_sizeLast = wanted;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // SetWindowPos takes the outer size, so the frame and caption, the difference between window and
  // client rectangle, are added.
  SetWindowPos(nullptr, 0, 0, wanted.cx + window.Width() - client.Width(), wanted.cy + window.Height() - client.Height(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

BOOL CQNFigureWnd::OnEraseBkgnd(CDC* dc) {
  if (!dc) return FALSE;
  CRect client;
  GetClientRect(&client);
  CPen pen(PS_SOLID, 1, 0);
  CBrush brush(kWhite);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Rectangle(&client);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  // Painted: the window layer fills nothing over it.
  return TRUE;
}

// The box stays clear of the grid lines: for cell 0 it covers pixels 2 to 25, between the lines at
// 0 and 27. That also covers a 16-pixel picture at offset 6 or at 8, so redrawing a cell wipes out
// its picture at the other offset.
void CQNFigureWnd::DrawCell(CDC& dc, int index, COLORREF pen, COLORREF brush, int offset) {
  const CRect cell = GetCellRect(index);
  const CRect inner(cell.left + 2, cell.top + 2, cell.right - 1, cell.bottom - 1);
  CPen p(PS_SOLID, 1, pen);
  CBrush b(brush);
  CPen* oldPen = dc.SelectObject(&p);
  CBrush* oldBrush = dc.SelectObject(&b);
  dc.Rectangle(&inner);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  if (m_pImageList && index >= 0 && index < GetImageCount())
    m_pImageList->Draw(&dc, index, CPoint(cell.left + offset, cell.top + offset), 0);
}

void CQNFigureWnd::OnPaint() {
  CPaintDC dc(this);
  CPen grid(PS_SOLID, 1, kGrid);
  CPen* oldPen = dc.SelectObject(&grid);
  for (int i = 0; i < m_nColumns; ++i) {
    dc.MoveTo(i * kCell, 0);
    dc.LineTo(i * kCell, m_nRows * kCell);
  }
  for (int i = 0; i < m_nRows; ++i) {
    dc.MoveTo(0, i * kCell);
    dc.LineTo(m_nColumns * kCell, i * kCell);
  }
  dc.SelectObject(oldPen);
  const int count = GetImageCount();
  // The selected cell's box goes down before the pictures, since drawn later it would cover its
  // own picture.
  if (m_nSelected >= 0 && m_nSelected < count) DrawCell(dc, m_nSelected, kGrid, kSelected, 6);
  for (int i = 0; i < count; ++i)
    if (m_pImageList) {
      const CRect cell = GetCellRect(i);
      m_pImageList->Draw(&dc, i, CPoint(cell.left + 6, cell.top + 6), 0);
    }
}

// The entered cell is raised by shifting its picture from offset 6 to 8, and the cell left behind
// is put back, in the selection colour if it is the selected one. m_nHover changes last because
// the old value is needed for that. An index outside the pictures is stored too, so leaving them
// clears the highlight once.
void CQNFigureWnd::OnMouseMove(UINT, CPoint point) {
  const int index = HitTestCell(point);
  if (index == m_nHover) return;
  CClientDC dc(this);
  const int count = GetImageCount();
  if (index >= 0 && index < count) DrawCell(dc, index, kHoverPen, kHoverBrush, 8);
  if (m_nHover >= 0 && m_nHover < count) DrawCell(dc, m_nHover, kWhite, m_nHover == m_nSelected ? kSelected : kWhite, 6);
  m_nHover = index;
}

void CQNFigureWnd::OnLButtonDown(UINT, CPoint point) {
  const int index = HitTestCell(point);
  if (index >= 0 && index < GetImageCount() && m_pOwner && m_pOwner->m_hWnd) {
    m_pOwner->SendMessage(QNFigureWndDrawMessage(), static_cast<WPARAM>(index), 0);
    m_nSelected = index;
  }
  Invalidate();
}

// OnPaint draws no hover highlight, so a full repaint removes it. With -1 the next mouse move
// counts as entering a new cell.
void CQNFigureWnd::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  m_nHover = -1;
  Invalidate();
}

// The base handler is not called because its default action destroys the window. The picker is
// already hidden and m_bVisible cleared when the owner gets the message.
void CQNFigureWnd::OnClose() {
  ShowWindow(SW_HIDE);
  m_bVisible = FALSE;
  if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->SendMessage(QNFigureWndCloseMessage(), 0, 0);
}

BOOL CQNFigureWnd::OnSetCursor(CWnd*, UINT, UINT) {
  HCURSOR arrow = LoadCursor("QuorvChartWnd", MAKEINTRESOURCE(kArrowCursor));
  SetCursor(arrow ? arrow : LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}
