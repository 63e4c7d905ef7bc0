// The colour picker button and its swatch popup.
#include "QNCrPicker.h"

#include <QWidget>

#include <algorithm>

#include "ColourPickerDrawing.h"
#include "QNLog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace qcchart {
namespace {
// A function-local static is built on first use, so the hook can be set from another file's static
// initialisation. SetColourDialogHook and RunColourDialog share this one instance.
ColourDialogHook& Hook() {
  static ColourDialogHook hook;
  return hook;
}
}  // namespace

// Hands back the hook that was in force, so a caller can put it back later with a second call.
ColourDialogHook SetColourDialogHook(ColourDialogHook hook) {
  ColourDialogHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

// The colour goes both ways: EndSelection passes the popup's initial colour in and takes the
// chosen one out when the result is true.
bool RunColourDialog(CWnd* owner, CWnd* palette, COLORREF& colour) {
  return RunPickerColourDialog(Hook(), owner, palette, colour);
}
}  // namespace qcchart

// ---- the picker

IMPLEMENT_DYNCREATE(CQNCrPicker, CButton)

BEGIN_MESSAGE_MAP(CQNCrPicker, CButton)
  ON_WM_CREATE()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
  ON_MESSAGE(CPN_SELENDOK, OnSelEndOK)
  ON_MESSAGE(CPN_SELENDCANCEL, OnSelEndCancel)
  ON_MESSAGE(CPN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CQNCrPicker::CQNCrPicker() : m_crColour(GetSysColor(COLOR_BTNFACE)) {}

BOOL CQNCrPicker::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

// May be called before the window exists; the colour is then just stored for the first drawing.
void CQNCrPicker::SetColor(COLORREF colour) {
  m_crColour = colour;
  if (GetSafeHwnd()) RedrawWindow();
}

// The owner-draw style is what makes the button send the requests that end in DrawItem. A picker
// attached to a dialog template's button gets no WM_CREATE, so its size and arrow rectangle have
// to be set here.
void CQNCrPicker::PreSubclassWindow() {
  ModifyStyle(0, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
  SetWindowSize();
}

int CQNCrPicker::OnCreate(LPCREATESTRUCT create) {
  const int result = static_cast<int>(Default());
  (void)create;
  // A result of -1 means the creation failed, and there is no window to size.
  if (result != -1) SetWindowSize();
  return result;
}

// Fixes the height, widens the control if it is too narrow, and places the arrow box. With edges
// of 2 and scroll bars of 17, the arrow side is 18, the height 18 + 4 = 22 and the least width 4 +
// 36 = 40. In a client area of that size the arrow box is then (20, 2) to (38, 20).
void CQNCrPicker::SetWindowSize() {
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  // The scroll-thumb sizes of the window layer are its scroll-bar widths.
  const int a = std::max(5 * edgeX, GetSystemMetrics(SM_CXVSCROLL));
  const int b = std::max(5 * edgeY, GetSystemMetrics(SM_CYHSCROLL));
  const int m = std::max(a, b);
  const int arrowWidth = m + 1, arrowHeight = m + 1;
  CRect window;
  GetWindowRect(&window);
  // MoveWindow takes a child's position in its parent's client coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
  const int width = std::max(window.Width(), 2 * edgeX + 2 * arrowWidth);
  const int height = arrowHeight + 2 * edgeY;
  MoveWindow(window.left, window.top, width, height);
  CRect client;
  // Read after the move, because the arrow box hangs on the new right edge.
  GetClientRect(&client);
  m_rcArrow = CRect(client.right - arrowWidth - edgeX, client.top + edgeY, client.right - edgeX, client.bottom - edgeY);
}

void CQNCrPicker::DrawItem(LPDRAWITEMSTRUCT item) {
  // The triangle is centred in the arrow box: for a box from (20, 2) to (38, 20) the centre is
  // (29, 11) and the points are (26, 9), (32, 9) and (29, 12).
  const int cx = m_rcArrow.left + m_rcArrow.Width() / 2, cy = m_rcArrow.top + m_rcArrow.Height() / 2;
  const POINT triangle[3] = {{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 1}};
  DrawColourPickerFace(CDC::FromHandle(item->hDC), CRect(item->rcItem), m_rcArrow, triangle, m_crColour,
                       IsWindowEnabled(), (item->itemState & ODS_FOCUS) != 0);
}

BOOL CQNCrPicker::OnClicked() {
  CRect window;
  GetWindowRect(&window);
  const std::string caption = FGetIdMsg("MCTT_COLORSELECTWND");
  // The pointer is not kept, because the popup deletes itself in PostNcDestroy. It opens at the
  // button's lower left corner, in screen coordinates, and reports back through the CPN messages
  // handled below.
  new CColorPopup(CPoint(window.left, window.bottom), m_crColour, this, 0, caption.c_str());
  if (CWnd* parent = GetParent()) parent->SendMessage(CPN_DROPDOWN, m_crColour, GetDlgCtrlID());
  // For a reflected notification TRUE means handled, so the parent gets no BN_CLICKED, only
  // CPN_DROPDOWN.
  return TRUE;
}

// The parent hears CPN_CLOSEUP and CPN_SELENDOK while m_crColour still holds the old colour; a
// handler must take the new one from the message. CPN_SELCHANGE follows only if the colour
// differs, and by then m_crColour is updated.
LRESULT CQNCrPicker::OnSelEndOK(WPARAM colour, LPARAM) {
  const COLORREF chosen = static_cast<COLORREF>(colour);
  CWnd* parent = GetParent();
  if (parent) {
    parent->SendMessage(CPN_CLOSEUP, chosen, GetDlgCtrlID());
    parent->SendMessage(CPN_SELENDOK, chosen, GetDlgCtrlID());
  }
  if (chosen != m_crColour) {
    SetColor(chosen);
    if (parent) parent->SendMessage(CPN_SELCHANGE, chosen, GetDlgCtrlID());
  }
  Invalidate();
  return 1;
}

LRESULT CQNCrPicker::OnSelEndCancel(WPARAM colour, LPARAM) {
  const COLORREF back = static_cast<COLORREF>(colour);
  // The popup sends the colour it was opened with, and it is stored before the parent is told, the
  // reverse of the order in OnSelEndOK.
  SetColor(back);
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(CPN_CLOSEUP, back, GetDlgCtrlID());
    parent->SendMessage(CPN_SELENDCANCEL, back, GetDlgCtrlID());
  }
  Invalidate();
  return 1;
}

// The highlight moving in the popup changes nothing until it is confirmed.
LRESULT CQNCrPicker::OnSelChange(WPARAM, LPARAM) { return 1; }

void DDX_ColorPicker(CDataExchange* dx, int id, COLORREF& colour) {
  HWND control = dx->PrepareCtrl(id);
  // Only a control with a permanent CQNCrPicker attached is found. For any other the exchange is
  // skipped and the variable keeps its value.
  auto* picker = dynamic_cast<CQNCrPicker*>(CWnd::FromHandlePermanent(control));
  if (!picker) return;
  if (dx->m_bSaveAndValidate)
    colour = picker->m_crColour;
  else
    picker->SetColor(colour);
}

// ---- the popup

const CColorPopup::Swatch CColorPopup::kSwatches[kColourCount] = {
    {RGB(255, 0, 0), "Red"},
    {RGB(0, 0, 255), "Blue"},
    {RGB(0, 192, 0), "Green"},
    {RGB(128, 128, 0), "Yellow"},
    {RGB(192, 0, 192), "Magenta"},
    {RGB(0, 192, 192), "Cyan"},
    {RGB(192, 192, 192), "LightGray"},
    {RGB(128, 0, 0), "DarkRed"},
    {RGB(0, 0, 192), "DarkBlue"},
    {RGB(0, 96, 0), "DarkGreen"},
    {RGB(96, 96, 0), "DarkBrown"},
    {RGB(96, 0, 96), "DarkMagenta"},
    {RGB(0, 128, 128), "DarkCyan"},
    {RGB(96, 96, 96), "DarkGray"},
    {RGB(0, 0, 0), "Black"},
    {RGB(255, 255, 255), "White"},
    {RGB(255, 104, 32), "Orange"},
    {RGB(255, 173, 91), "Light orange"},
    {RGB(139, 139, 0), "Dark yellow"},
    {RGB(0, 64, 64), "Dark Olive Green"},
    {RGB(56, 142, 142), "Teal"},
    {RGB(123, 123, 192), "Blue-grey"},
    {RGB(102, 102, 102), "Grey - 40"},
    {RGB(165, 42, 0), "Brown"},
    {RGB(50, 205, 50), "Lime"},
    {RGB(60, 179, 113), "Sea green"},
    {RGB(127, 255, 212), "Aqua"},
    {RGB(125, 158, 192), "Light blue"},
    {RGB(128, 0, 128), "Violet"},
    {RGB(127, 127, 127), "Grey - 50"},
    {RGB(255, 192, 203), "Pink"},
    {RGB(255, 215, 0), "Gold"},
    {RGB(255, 228, 225), "Rose"},
    {RGB(210, 180, 140), "Tan"},
    {RGB(255, 255, 224), "Light yellow"},
    {RGB(152, 251, 152), "Pale green "},
    {RGB(175, 238, 238), "Pale turquoise"},
    {RGB(0, 255, 0), "Bright green"},
    {RGB(64, 224, 208), "Turquoise"},
    {RGB(192, 255, 255), "Skyblue"},
};

// The popup holds the mouse capture from Create until EndSelection. The highlighted cell is in
// m_nCurrentRow and m_nCurrentCol, where -2, -2 means the custom cell and -1, -1 none. Mouse and
// arrow keys move it through ChangeSelection, which previews the colour to the owner; button
// release, Enter and Escape finish through EndSelection, after which the object deletes itself.
BEGIN_MESSAGE_MAP(CColorPopup, CWnd)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CColorPopup::CColorPopup(CPoint where, COLORREF colour, CWnd* owner, UINT, const char* customCaption) {
  m_nMargin = GetSystemMetrics(SM_CXEDGE);
  // Keeps at least 5 pixels of swatch inside the margins and frame: with a margin of 2 the
  // smallest box is 11, and 11 - 4 - 2 = 5.
  if (m_nBoxSize - 2 * m_nMargin - 2 < 5) m_nBoxSize = 2 * m_nMargin + 7;
  // Rounds up, so 43 colours in 8 columns would take 5 + 1 = 6 rows.
  m_nNumRows = m_nNumColours / m_nNumColumns + (m_nNumColours % m_nNumColumns ? 1 : 0);
  m_bHasCustom = customCaption != nullptr;
  if (!Create(where, colour, owner, customCaption)) delete this;
}

BOOL CColorPopup::Create(CPoint where, COLORREF colour, CWnd* owner, const char* customCaption) {
  m_pParent = owner;
  m_crInitialColour = m_crColour = colour;
  // The window class keeps using this brush, so it is static and outlives each popup.
  static CBrush lightGrey;
  if (!lightGrey.GetSafeHandle()) lightGrey.CreateSolidBrush(RGB(192, 192, 192));
  const CString cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr,
                                          static_cast<HBRUSH>(lightGrey.GetSafeHandle()), nullptr);
  // The 100 by 100 size is provisional: SetWindowSize needs an existing window to measure the
  // caption in.
  if (!CreateEx(0, cls, "", WS_VISIBLE | WS_POPUP, where.x, where.y, 100, 100,
                owner ? owner->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  // Must precede SetWindowSize, which measures this text.
  if (customCaption) m_strCustomText = customCaption;
  SetWindowSize();
  // Captured, the mouse also reports a release outside the popup, which OnLButtonUp treats as a
  // cancel.
  SetCapture();
  return TRUE;
}

// Computes the window from the cell grid, plus a caption row if there is a custom cell. With 8
// columns, boxes of 20, a margin of 2 and a caption 13 high, the width is 164, the padded caption
// 17, and the custom cell runs from (2, 2) to (162, 19). m_rcWindow stays in screen coordinates,
// m_rcCustom in client coordinates.
void CColorPopup::SetWindowSize() {
  CSize caption(0, 0);
  if (m_bHasCustom) {
    CClientDC dc(this);
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    CFont font;
    // The same message font as in DrawCell, or the measured width would not fit the drawn text.
    font.CreateFontIndirect(&metrics.lfMessageFont);
    CFont* old = dc.SelectObject(&font);
    caption = dc.GetTextExtent(m_strCustomText);
    dc.SelectObject(old);
    caption.cx += 2 * m_nMargin;
    caption.cy += 2 * m_nMargin;
  }
  CRect window;
  GetWindowRect(&window);
  m_rcWindow = CRect(window.left, window.top, window.left + m_nNumColumns * m_nBoxSize + 2 * m_nMargin,
                     window.top + m_nNumRows * m_nBoxSize + 2 * m_nMargin);
  if (m_bHasCustom) {
    m_rcWindow.bottom += m_nMargin + caption.cy;
    // A long caption widens the window, not the cells, which leaves room to the right of the grid.
    if (caption.cx > m_rcWindow.Width()) m_rcWindow.right = m_rcWindow.left + caption.cx;
    m_rcCustom = CRect(m_nMargin, m_nMargin, m_nMargin + m_rcWindow.Width() - 2 * m_nMargin, m_nMargin + caption.cy);
  }
  MoveWindow(m_rcWindow.left, m_rcWindow.top, m_rcWindow.Width(), m_rcWindow.Height());
}

// With boxes of 20, a margin of 2 and a custom cell from 2 to 19, row 1, column 2 starts at left
// 42 and top 22 + 19 = 41. Outside the grid it returns FALSE and leaves the rectangle untouched.
BOOL CColorPopup::GetCellRect(int row, int column, RECT* rect) const {
  if (row < 0 || row >= m_nNumRows || column < 0 || column >= m_nNumColumns) return FALSE;
  rect->left = column * m_nBoxSize + m_nMargin;
  rect->top = row * m_nBoxSize + m_nMargin;
  if (m_bHasCustom) rect->top += m_rcCustom.bottom + m_nMargin - m_rcCustom.top;
  rect->right = rect->left + m_nBoxSize;
  rect->bottom = rect->top + m_nBoxSize;
  return TRUE;
}

// Whether the cell gets its raised edge depends on the current row and column, so callers set
// those before drawing.
void CColorPopup::DrawCell(CDC* dc, int row, int column) {
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof(metrics);
  if (IsCustom(row, column)) {
    if (!m_bHasCustom) return;
    CRect rect = m_rcCustom;
    dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    if (IsCustom(m_nCurrentRow, m_nCurrentCol)) dc->DrawEdge(&rect, EDGE_RAISED, BF_RECT);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    CFont font;
    font.CreateFontIndirect(&metrics.lfMessageFont);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_strCustomText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
    return;
  }
  CRect rect;
  if (!GetCellRect(row, column, &rect)) return;
  // The fill also wipes the raised edge of a cell that has lost the highlight.
  dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  if (row == m_nCurrentRow && column == m_nCurrentCol) dc->DrawEdge(&rect, EDGE_RAISED, BF_RECT);
  // Keeps the swatch clear of the raised edge: a box of 20 with a margin of 2 leaves 14 pixels.
  rect.DeflateRect(m_nMargin + 1, m_nMargin + 1);
  CBrush brush;
  brush.CreateSolidBrush(kSwatches[row * m_nNumColumns + column].colour);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Rectangle(&rect);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CColorPopup::OnPaint() {
  CPaintDC dc(this);
  for (int row = 0; row < m_nNumRows; ++row)
    for (int column = 0; column < m_nNumColumns; ++column) DrawCell(&dc, row, column);
  if (m_bHasCustom) DrawCell(&dc, -2, -2);
  CRect client;
  GetClientRect(&client);
  // The outer frame comes last so that no cell paints over it.
  dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
}

// The arguments must be a grid cell or the custom pair, since anything else would index the swatch
// table.
void CColorPopup::ChangeSelection(int row, int column) {
  const bool validOld = (m_nCurrentRow >= 0 && m_nCurrentCol >= 0) || IsCustom(m_nCurrentRow, m_nCurrentCol);
  {
    CClientDC dc(this);
    if (validOld) {
      const int oldRow = m_nCurrentRow, oldColumn = m_nCurrentCol;
      // Cleared before the redraw, so that DrawCell paints the old cell without its edge.
      m_nCurrentRow = m_nCurrentCol = -1;
      DrawCell(&dc, oldRow, oldColumn);
    }
    m_nCurrentRow = row;
    m_nCurrentCol = column;
    DrawCell(&dc, row, column);
  }
  if (IsCustom(row, column)) {
    // The custom cell has no colour of its own yet, so the owner is shown the initial one and
    // m_crColour stays as it was.
    if (m_pParent) m_pParent->SendMessage(CPN_SELCHANGE, m_crInitialColour, 0);
  } else {
    m_crColour = kSwatches[row * m_nNumColumns + column].colour;
    if (m_pParent) m_pParent->SendMessage(CPN_SELCHANGE, m_crColour, 0);
  }
}

void CColorPopup::OnMouseMove(UINT, CPoint point) {
  CPoint p(point.x - m_nMargin, point.y - m_nMargin);
  int row = -1, column = -1;
  if (m_bHasCustom && m_rcCustom.PtInRect(point)) {
    row = column = -2;
    SetToolTip(nullptr);
  } else {
    if (m_bHasCustom) p.y -= m_rcCustom.Height();
    // Tested before dividing, because integer division would turn -5 / 20 into 0 and pick the
    // first row or column. Captured moves from outside arrive here too and leave the highlight
    // where it was.
    if (p.x < 0 || p.y < 0) return;
    row = p.y / m_nBoxSize;
    column = p.x / m_nBoxSize;
    if (row >= m_nNumRows || column >= m_nNumColumns) return;
    SetToolTip(kSwatches[row * m_nNumColumns + column].name);
  }
  // Moving within one cell neither redraws nor repeats CPN_SELCHANGE.
  if (row != m_nCurrentRow || column != m_nCurrentCol) ChangeSelection(row, column);
}

void CColorPopup::OnLButtonUp(UINT, CPoint point) {
  CPoint screen = point;
  // m_rcWindow is in screen coordinates, while the message gives client ones.
  ClientToScreen(&screen);
  EndSelection(m_rcWindow.PtInRect(screen) ? CPN_SELENDOK : CPN_SELENDCANCEL);
}

// Up and Down pass through the custom cell between the first and last rows, and Left and Right
// wrap within their row. From the custom cell, which counts as none, Down goes to row 0, column 0
// and Up to the last row.
void CColorPopup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const int lastRow = m_nNumRows - 1, lastColumn = m_nNumColumns - 1;
  int row = m_nCurrentRow, column = m_nCurrentCol;
  const bool none = row < 0 || column < 0;  // nothing highlighted, or the custom cell
  switch (key) {
    case VK_DOWN:
      if (none) row = 0, column = 0;
      else if (row < lastRow) ++row;
      else row = column = -2;
      break;
    case VK_UP:
      if (none) row = lastRow, column = 0;
      else if (row == 0) row = column = -2;
      else --row;
      break;
    case VK_RIGHT:
      if (none) row = 0, column = 0;
      else if (column < lastColumn) ++column;
      else column = 0;
      break;
    case VK_LEFT:
      if (none) row = lastRow, column = lastColumn;
      else if (column == 0) column = lastColumn;
      else --column;
      break;
    case VK_ESCAPE:
      m_crColour = m_crInitialColour;
      EndSelection(CPN_SELENDCANCEL);
      return;
    case VK_RETURN:
      EndSelection(CPN_SELENDOK);
      return;
    default:
      CWnd::Default();
      (void)repeat;
      (void)flags;
      return;
  }
  ChangeSelection(row, column);
}

// Every way of closing by mouse or key comes here. If Enter is pressed with nothing highlighted,
// m_crColour is still the initial colour, which the picker sees as no change.
void CColorPopup::EndSelection(UINT message) {
  // The colour dialog below needs the mouse, so the capture goes first.
  ReleaseCapture();
  if (message != CPN_SELENDCANCEL && IsCustom(m_nCurrentRow, m_nCurrentCol)) {
    COLORREF colour = m_crInitialColour;
    if (!qcchart::RunColourDialog(m_pParent, this, colour)) {
      DestroyWindow();
      return;
    }
    m_crColour = colour;
  }
  // Moving the highlight has overwritten m_crColour, so a cancel puts the initial colour back.
  if (message == CPN_SELENDCANCEL) m_crColour = m_crInitialColour;
  // Off the screen before the owner hears of the choice: a box that the
  // dialog shows in answer (a recalculation that failed) comes up over the
  // dialog instead of under the popup.
  ShowWindow(SW_HIDE);
  if (m_pParent) m_pParent->SendMessage(message, m_crColour, 0);
  // Has to be the last statement: destroying the window leads to PostNcDestroy, which deletes this
  // object.
  DestroyWindow();
}

BOOL CColorPopup::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

// The window layer has no tool-tip control: the popup's own tip names the
// swatch under the mouse, which is what a tool per cell would show.
void CColorPopup::SetToolTip(const char* name) {
  if (QWidget* widget = GetWidget()) widget->setToolTip(name ? QString::fromLatin1(name) : QString());
}

// The window's last call, so nothing uses the object afterwards. It also means a popup must be
// created with new.
void CColorPopup::PostNcDestroy() { delete this; }
