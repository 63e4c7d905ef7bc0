// The board's colour button and palette.
#include "QuoteColourPicker.h"

#include <algorithm>

#include "QNLog.h"
#include "platform/mfc/app.h"
#include "ColourPickerDrawing.h"
#include "platform/mfc/dc.h"

namespace {

// Function-local static, built on first use, holds the one dialog hook that every palette in the
// process shares.
QuoteColourDialog& ColourDialog() {
  static QuoteColourDialog dialog;
  return dialog;
}

bool RunColourDialog(CWnd* owner, CWnd* palette, COLORREF& colour) {
  return RunPickerColourDialog(ColourDialog(), owner, palette, colour);
}

}  // namespace

// Swaps the shared hook and hands back the old one, so a caller can put it back afterwards.
QuoteColourDialog SetQuoteColourDialog(QuoteColourDialog dialog) {
  QuoteColourDialog previous = std::move(ColourDialog());
  ColourDialog() = std::move(dialog);
  return previous;
}

// The two top corners share a row and the apex lies below; s shifts all three up so the shape sits
// centrally. For a box 0,0,18,18 with both edges 2: m = 9, b = 13, s = (18 - 8 - 5) / 2 = 2,
// giving corners (4,7), (13,7) and apex (9,11).
void QuotePickerTriangle(const RECT& box, int ex, int ey, POINT corners[3]) {
  const int m = box.top + (box.bottom - box.top) / 2;
  const int b = box.bottom - 1 - 2 * ex;
  const int s = ((box.bottom - box.top) - 4 * ey - (b - m + 1)) / 2;
  corners[0] = {box.left + 2 * ey, m - s};
  corners[1] = {box.right - 2 * ey - 1, m - s};
  corners[2] = {box.left + (box.right - box.left) / 2, b - s};
}

// The right edge is handled before the left, so a popup wider than the screen ends with its left
// side at 0. The vertical move assumes the popup's top is the button's bottom: top 590, height
// 120, button 22 on a 600-high screen moves up 142 to 448, and its bottom, 568, meets the button's
// top.
RECT QuotePopupOnScreen(const RECT& popup, int screenWidth, int screenHeight, int buttonHeight) {
  CRect r(popup);
  if (r.right > screenWidth) r.OffsetRect(screenWidth - r.right, 0);
  if (r.left < 0) r.OffsetRect(-r.left, 0);
  if (r.bottom > screenHeight) r.OffsetRect(0, -(r.Height() + buttonHeight));
  return r;
}

// ---- the button

IMPLEMENT_DYNCREATE(CQNCrPicker, CButton)

BEGIN_MESSAGE_MAP(CQNCrPicker, CButton)
ON_WM_CREATE()
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_MESSAGE(kQuotePickConfirmed, OnPickConfirmed)
ON_MESSAGE(kQuotePickCancelled, OnPickCancelled)
ON_MESSAGE(kQuotePickChanged, OnPickMoving)
END_MESSAGE_MAP()

CQNCrPicker::CQNCrPicker() : m_colour(GetSysColor(COLOR_BTNFACE)) {}

// May be called before the window exists; the colour is then kept for the first drawing.
void CQNCrPicker::SetColor(COLORREF colour) {
  m_colour = colour;
  if (GetSafeHwnd()) RedrawWindow();
}

// Covers a button taken over from a dialog template. The button types are values of one field, not
// separate flags, so the whole type mask is cleared before owner-draw is set; without that style
// DrawItem would not be called.
void CQNCrPicker::PreSubclassWindow() {
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
  SetWindowSize();
}

// Default() lets the control finish its own creation first; -1 means that failed and there is no
// window to size.
int CQNCrPicker::OnCreate(LPCREATESTRUCT) {
  const int result = int(Default());
  if (result != -1) SetWindowSize();
  return result;
}

// Arrow size a: one more than the largest edge or scroll-thumb size; the
// button is a + 2 edges high and at least 2 edges + 2a wide.
void CQNCrPicker::SetWindowSize() {
  // With edges of 2 and scroll metrics of 17, a is 18: the button becomes 22 high and at least 40
  // wide. A wider button keeps its width, but the height is replaced each time.
  const int ex = GetSystemMetrics(SM_CXEDGE), ey = GetSystemMetrics(SM_CYEDGE);
  const int a = 1 + std::max({ex, GetSystemMetrics(SM_CXVSCROLL), ey, GetSystemMetrics(SM_CYHSCROLL)});
  CRect window;
  GetWindowRect(&window);
  // GetWindowRect gives screen coordinates while MoveWindow on a child expects the parent's client
  // coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
  MoveWindow(window.left, window.top, std::max(window.Width(), 2 * ex + 2 * a), a + 2 * ey);
  CRect client;
  GetClientRect(&client);
  // Taken from the client area after the move, so the arrow box fits the final size; DrawItem
  // relies on it.
  m_arrow = CRect(client.right - ex - a, client.top + ey, client.right - ex, client.bottom - ey);
}

void CQNCrPicker::DrawItem(LPDRAWITEMSTRUCT item) {
  const BOOL enabled = !(item->itemState & ODS_DISABLED) && IsWindowEnabled();
  // The chart screen's picker face, with the triangle sized to the box.
  POINT triangle[3];
  QuotePickerTriangle(m_arrow, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE), triangle);
  DrawColourPickerFace(CDC::FromHandle(item->hDC), CRect(item->rcItem), m_arrow, triangle, m_colour, enabled,
                       (item->itemState & ODS_FOCUS) != 0);
}

// The palette opens with its top left corner at the button's bottom left, before the parent hears
// kQuotePickDropDown. It deletes itself when its window goes, so the button keeps just the handle
// and must not delete it.
BOOL CQNCrPicker::OnClicked() {
  CRect window;
  GetWindowRect(&window);
  auto* popup = new CQNColourPopup(CPoint(window.left, window.bottom), m_colour, this,
                                   FGetIdMsg("MQTT_PAG_CAP_COLORSELECTWND").c_str());
  m_popup = popup->GetSafeHwnd();
  if (CWnd* parent = GetParent()) parent->SendMessage(kQuotePickDropDown, m_colour, GetDlgCtrlID());
  // TRUE marks the reflected click as handled, so the parent gets no BN_CLICKED, just the
  // kQuotePick messages.
  return TRUE;
}

// The parent hears close-up, then confirmed, and last changed if the colour differs from the
// button's. During the first two m_colour may still be the old colour, so a handler should take
// the colour from wParam rather than from GetColor.
LRESULT CQNCrPicker::OnPickConfirmed(WPARAM colour, LPARAM) {
  const COLORREF chosen = COLORREF(colour);
  CWnd* parent = GetParent();
  if (parent) {
    parent->SendMessage(kQuotePickCloseUp, chosen, GetDlgCtrlID());
    parent->SendMessage(kQuotePickConfirmed, chosen, GetDlgCtrlID());
  }
  if (chosen != m_colour) {
    SetColor(chosen);
    if (parent) parent->SendMessage(kQuotePickChanged, chosen, GetDlgCtrlID());
  }
  return 1;
}

// The palette sends the colour it was opened with, which undoes whatever OnPickMoving showed while
// tracking. It is set before the parent is told, so GetColor already agrees with the message.
LRESULT CQNCrPicker::OnPickCancelled(WPARAM colour, LPARAM) {
  SetColor(COLORREF(colour));
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(kQuotePickCloseUp, colour, GetDlgCtrlID());
    parent->SendMessage(kQuotePickCancelled, colour, GetDlgCtrlID());
  }
  return 1;
}

// Receives the palette's kQuotePickChanged for each newly selected cell. With tracking off the
// button keeps its colour until the pick is confirmed.
LRESULT CQNCrPicker::OnPickMoving(WPARAM colour, LPARAM) {
  if (m_trackSelection) SetColor(COLORREF(colour));
  return 1;
}

void DDX_ColorPicker(CDataExchange* dx, int id, COLORREF& colour) {
  // FromHandlePermanent finds only windows already attached to a C++ object, so the control must
  // be subclassed as a CQNCrPicker before this exchange runs; otherwise colour and control stay
  // untouched.
  auto* picker = dynamic_cast<CQNCrPicker*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!picker) return;
  if (dx->m_bSaveAndValidate)
    colour = picker->GetColor();
  else
    picker->SetColor(colour);
}

// ---- the palette

const COLORREF CQNColourPopup::kColours[kCount] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0),
    RGB(0, 255, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),
    RGB(255, 255, 255), RGB(255, 128, 0),   RGB(255, 192, 128), RGB(128, 64, 0),    RGB(64, 64, 0),
    RGB(0, 64, 64),     RGB(0, 128, 255),   RGB(128, 128, 255), RGB(64, 0, 128),    RGB(255, 0, 128),
    RGB(255, 128, 192), RGB(128, 255, 128), RGB(128, 255, 255), RGB(255, 255, 128), RGB(96, 96, 96),
    RGB(64, 0, 0),      RGB(0, 64, 0),      RGB(0, 0, 64),      RGB(160, 80, 40),   RGB(255, 215, 0),
    RGB(210, 180, 140), RGB(255, 228, 225), RGB(175, 238, 238), RGB(64, 224, 208),  RGB(230, 230, 250),
};

BEGIN_MESSAGE_MAP(CQNColourPopup, CWnd)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CQNColourPopup::CQNColourPopup(CPoint where, COLORREF colour, CQNCrPicker* picker, const char* customText)
    : m_picker(picker ? picker->GetSafeHwnd() : nullptr),
      m_owner(picker),
      m_start(colour),
      m_colour(colour),
      m_customText(customText && *customText ? customText : "More...") {
  m_margin = GetSystemMetrics(SM_CXEDGE);
  const char* cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  if (!CreateEx(0, cls, "", WS_POPUP, where.x, where.y, 100, 100, m_picker, nullptr)) {
    delete this;
    return;
  }
  // The 100 by 100 of CreateEx is a placeholder: the real size depends on the text extent, which
  // is measured with the window's own DC.
  SetWindowSize(where);
  ShowWindow(SW_SHOWNA);
  // With the capture held, a button release outside the palette still arrives in OnLButtonUp,
  // where it counts as a cancel.
  SetCapture();
}

// Cells in rows of kColumns, the custom cell below them across the width.
void CQNColourPopup::SetWindowSize(CPoint where) {
  CSize text(0, 0);
  {
    CClientDC dc(this);
    text = dc.GetTextExtent(m_customText);
  }
  // With a margin of 2 and a text 30 by 16, width is max(144, 38) + 4 = 148, the cells end at 92,
  // the custom cell spans 94 to 116 and the window is 118 high.
  const int width = std::max(kColumns * m_box, int(text.cx) + 4 * m_margin) + 2 * m_margin;
  const int cellsBottom = m_margin + m_rows * m_box;
  m_custom = CRect(m_margin, cellsBottom + m_margin, width - m_margin, cellsBottom + 2 * m_margin + text.cy + 4);
  CRect window(where.x, where.y, where.x + width, where.y + m_custom.bottom + m_margin);
  CRect button(0, 0, 0, 0);
  if (m_picker) ::GetWindowRect(m_picker, &button);
  window = QuotePopupOnScreen(window, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), button.Height());
  MoveWindow(window.left, window.top, window.Width(), window.Height(), TRUE);
}

// Cell 10 is column 2, row 1: with a margin of 2 its rectangle is 38,20,56,38. An index out of
// range gives an empty rectangle, which no point can hit.
CRect CQNColourPopup::CellRect(int cell) const {
  if (cell == kCount) return m_custom;
  if (cell < 0 || cell > kCount) return CRect(0, 0, 0, 0);
  const int left = m_margin + (cell % kColumns) * m_box, top = m_margin + (cell / kColumns) * m_box;
  return CRect(left, top, left + m_box, top + m_box);
}

// PtInRect leaves out the right and bottom edges, so neighbouring cells never both match; the
// margins and anything outside give -1.
int CQNColourPopup::CellAt(CPoint point) const {
  for (int cell = 0; cell <= kCount; ++cell)
    if (CellRect(cell).PtInRect(point)) return cell;
  return -1;
}

void CQNColourPopup::DrawCell(CDC* dc, int cell) {
  CRect rect = CellRect(cell);
  dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  if (cell == m_current) dc->DrawEdge(&rect, EDGE_RAISED, BF_RECT);
  if (cell == kCount) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(m_customText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  // With a margin of 2 the 18-pixel cell shrinks to a 12-pixel shadow square, then to 10 pixels of
  // colour, leaving a one-pixel frame and room for the raised edge.
  rect.DeflateRect(m_margin + 1, m_margin + 1);
  dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNSHADOW));
  rect.DeflateRect(1, 1);
  dc->FillSolidRect(&rect, kColours[cell]);
}

void CQNColourPopup::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Covers the whole client area, which is why OnEraseBkgnd can return TRUE without painting.
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  for (int cell = 0; cell <= kCount; ++cell) DrawCell(&dc, cell);
  dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
}

// The custom cell has no colour of its own: m_colour is left alone and the button is sent the
// starting colour, so a tracking button drops the last cell's colour.
void CQNColourPopup::ChangeSelection(int cell) {
  if (cell < 0 || cell > kCount) return;
  m_current = cell;
  if (cell < kCount) m_colour = kColours[cell];
  Invalidate();
  if (m_picker && ::IsWindow(m_picker))
    ::SendMessage(m_picker, kQuotePickChanged, cell < kCount ? m_colour : m_start, 0);
}

void CQNColourPopup::OnMouseMove(UINT, CPoint point) {
  const int cell = CellAt(point);
  // Moving within a cell causes no repaint or message, and moving off the cells keeps the last
  // selection.
  if (cell >= 0 && cell != m_current) ChangeSelection(cell);
}

void CQNColourPopup::OnLButtonUp(UINT, CPoint point) {
  const int cell = CellAt(point);
  // Selects the cell under the pointer first, so that EndSelection reads the colour belonging to
  // this click even if no mouse move came before it.
  if (cell >= 0) ChangeSelection(cell);
  EndSelection(cell >= 0 ? kQuotePickConfirmed : kQuotePickCancelled);
}

void CQNColourPopup::OnKeyDown(UINT key, UINT, UINT) {
  const int rows = m_rows;
  int cell = m_current;
  // Left and right wrap through the 40 colours and never land on the custom cell. Down from the
  // last row and up from the first reach it: 35 + 8 = 43 goes to 40. From there up goes to cell 32
  // and down to 0.
  switch (key) {
    case VK_RIGHT: cell = cell < 0 || cell >= kCount - 1 ? 0 : cell + 1; break;
    case VK_LEFT: cell = cell <= 0 || cell == kCount ? kCount - 1 : cell - 1; break;
    case VK_DOWN: cell = cell < 0 ? 0 : cell == kCount ? 0 : cell + kColumns >= kCount ? kCount : cell + kColumns; break;
    case VK_UP: cell = cell < 0 ? kCount : cell == kCount ? (rows - 1) * kColumns : cell < kColumns ? kCount : cell - kColumns; break;
    case VK_RETURN: EndSelection(m_current >= 0 ? kQuotePickConfirmed : kQuotePickCancelled); return;
    case VK_ESCAPE: EndSelection(kQuotePickCancelled); return;
    default: Default(); return;
  }
  ChangeSelection(cell);
}

// The custom cell asks the system colour dialog, owned by the window that
// holds the button; cancelling it closes the palette without a word. The
// button hears of the end only while its window still exists.
void CQNColourPopup::EndSelection(UINT message) {
  // The capture must go before the colour dialog opens, or the palette would keep taking its mouse
  // input.
  ReleaseCapture();
  COLORREF colour = message == kQuotePickCancelled ? m_start : m_colour;
  if (message == kQuotePickConfirmed && m_current == kCount) {
    colour = m_start;
    CWnd* owner = m_picker && ::IsWindow(m_picker) ? m_owner->GetParent() : nullptr;
    if (!RunColourDialog(owner, this, colour)) {
      DestroyWindow();
      return;
    }
  }
  // Tested again because the button may have been destroyed while the dialog was open.
  if (m_picker && ::IsWindow(m_picker)) {
    // Cleared before the message goes out, so handlers that ask PopupWindow() no longer see a
    // closing palette.
    if (auto* picker = dynamic_cast<CQNCrPicker*>(CWnd::FromHandlePermanent(m_picker))) picker->m_popup = nullptr;
    ::SendMessage(m_picker, message, colour, 0);
  }
  // Ends in PostNcDestroy, which deletes this object; no member may be used afterwards.
  DestroyWindow();
}

// The palette must therefore be created with new, and its creator must not delete it.
void CQNColourPopup::PostNcDestroy() { delete this; }
