/*
 * Implements drop-down controls made of an owner-drawn button, a pop-up window and a list box
 * inside it. An entry is a record with a text, a value and a draw function, so list rows and the
 * button's face paint from the same data. Choosing a row leads to CPopupWnd::Close, which hides
 * the pop-up, stores the entry and sends KVP_MSG_DROP_CHOSEN to the button; the button then
 * informs its parent. The pop-up is made in the button's OnCreate, so entries can be added only
 * from then on, and the value and text controls fill themselves there.
 */
#include <strings.h>

#include <cstdio>
#include <initializer_list>

#include "DrawHelpers.h"
#include "KVPCombo.h"
#include "KVPDrop.h"
#include "KVPLayout.h"

using kvp::kLineColor;
using kvp::kSelectedBack;
using kvp::kSelectedFrame;
using kvp::kSelectedLine;
#include "platform/mfc/cursor.h"

namespace {

constexpr COLORREF kFaceLine = 0x908070, kFaceBack = 0xDCDCDC;
constexpr DWORD kListStyle = 0x50200151;  // child, visible, v-scroll, notify, owner-drawn fixed, strings, no integral height
constexpr int kListId = 101;
constexpr UINT kOwnerDrawButton = 0xB;

// A copy of `font`, or of the stock GUI font, with the default charset.
std::unique_ptr<CFont> CopyFont(CFont* font) {
  LOGFONT lf{};
  // Null comes back when no font data can be had or the font cannot be made; painting then keeps
  // the DC's font.
  if (!kvp::FontOrStock(font, lf)) return nullptr;
  lf.lfCharSet = DEFAULT_CHARSET;
  auto made = std::make_unique<CFont>();
  if (!made->CreateFontIndirect(&lf)) return nullptr;
  return made;
}

// The common part of every entry picture: the selection look and the line
// colour; the inner rectangle comes back in `inner`.
COLORREF EntryBack(LPDRAWITEMSTRUCT item, CDC* dc, CRect& inner, int dy, bool black) {
  // `dy` is the vertical inset: pictures use 3, text uses 1 to keep more height. An entry that is
  // not selected gets no background here, only its line colour.
  CRect outer(item->rcItem);
  inner = outer;
  inner.DeflateRect(3, dy);
  dc->SetBkMode(TRANSPARENT);
  if (!(item->itemState & ODS_SELECTED)) return black ? RGB(0, 0, 0) : kLineColor;
  CRect mark = outer;
  mark.DeflateRect(1, 1);
  CBrush brush(kSelectedBack);
  CPen pen(PS_SOLID, 1, kSelectedFrame);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Rectangle(&mark);
  // The old objects go back first, because GDI does not delete a pen or brush that is still
  // selected and both are destroyed at the end of this function.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  return kSelectedLine;
}

_ST_DROP_ENTRY* EntryOf(LPDRAWITEMSTRUCT item) { return item ? reinterpret_cast<_ST_DROP_ENTRY*>(item->itemData) : nullptr; }

// Paints one entry picture: `paint` gets the DC, the entry, the inner
// rectangle and the line colour.
template <class Paint>
void DrawEntry(LPDRAWITEMSTRUCT item, int dy, bool black, Paint paint) {
  _ST_DROP_ENTRY* e = EntryOf(item);
  CDC* dc = e ? CDC::FromHandle(item->hDC) : nullptr;
  if (!dc) return;
  CRect inner;
  const COLORREF c = EntryBack(item, dc, inner, dy, black);
  paint(dc, *e, inner, c);
}

// A line across the middle of the inner rectangle with `pen`.
void MiddleLine(CDC* dc, const CRect& inner, CPen& pen) {
  CPen* old = dc->SelectObject(&pen);
  // For a rectangle with top 2 and height 17 the line lies at 2 + 8 = 10.
  const int m = inner.top + inner.Height() / 2;
  dc->MoveTo(inner.left, m);
  dc->LineTo(inner.right, m);
  dc->SelectObject(old);
}

void DrawLinePlotEntry(LPDRAWITEMSTRUCT item) {
  DrawEntry(item, 3, false, [item](CDC* dc, const _ST_DROP_ENTRY& e, const CRect&, COLORREF c) {
    // The plot pictures get the whole item rectangle and do without the inset one.
    kvp::DrawLinePlot(dc, item->rcItem, e.value, c);
  });
}

void DrawBarPlotEntry(LPDRAWITEMSTRUCT item) {
  DrawEntry(item, 3, false, [item](CDC* dc, const _ST_DROP_ENTRY& e, const CRect&, COLORREF c) {
    kvp::DrawBarPlot(dc, item->rcItem, e.value, c);
  });
}

void DrawPenEntry(LPDRAWITEMSTRUCT item) {
  DrawEntry(item, 3, true, [](CDC* dc, const _ST_DROP_ENTRY& e, const CRect& inner, COLORREF c) {
    // The entry's value is the pen style itself. The width stays 1 because such a pen shows its
    // dashes only at that width.
    CPen pen(e.value, 1, c);
    MiddleLine(dc, inner, pen);
  });
}

void DrawWidthEntry(LPDRAWITEMSTRUCT item) {
  DrawEntry(item, 3, false, [](CDC* dc, const _ST_DROP_ENTRY& e, const CRect& inner, COLORREF c) {
    CPen pen(PS_SOLID, e.value, c);  // the layer's pens end flat
    MiddleLine(dc, inner, pen);
  });
}

void DrawTextEntry(LPDRAWITEMSTRUCT item) {
  DrawEntry(item, 1, false, [](CDC* dc, const _ST_DROP_ENTRY& e, const CRect& inner, COLORREF) {
    // The record points back to its list, so the text has the list's font on the button's face as
    // well.
    CFont* font = e.list ? e.list->GetListFont() : nullptr;
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    CRect r = inner;
    dc->DrawText(e.text, &r, DT_SINGLELINE | DT_VCENTER);
    if (old) dc->SelectObject(old);
  });
}

}  // namespace

// ---- the list inside the pop-up

BEGIN_MESSAGE_MAP(CDropList, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CDropList::~CDropList() = default;

CFont* CDropList::SetListFont(CFont* font) {
  // The list owns the copy, which must live as long as the list box draws with it. Without a
  // window it is only stored.
  m_pFont = CopyFont(font);
  if (m_hWnd && m_pFont) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_pFont.get()), TRUE);
  return m_pFont.get();
}

// Returns null and adds nothing if the list box refuses the row. EntryAt looks records up by order
// of adding, so the list box must not be sorted; kListStyle leaves LBS_SORT out.
_ST_DROP_ENTRY* CDropList::AddEntry(const CString& text, int value, int isPicture, void (*draw)(LPDRAWITEMSTRUCT)) {
  auto entry = std::make_unique<_ST_DROP_ENTRY>();
  entry->text = text;
  entry->value = value;
  entry->isPicture = isPicture;
  entry->draw = draw;
  entry->list = this;
  const int at = AddString(text);
  if (at < 0) return nullptr;
  // The row holds a bare pointer. Moving the unique_ptr into the array, or growing the array, does
  // not move the record, so the pointer stays valid.
  SetItemData(at, reinterpret_cast<DWORD_PTR>(entry.get()));
  m_arrEntries.push_back(std::move(entry));
  return m_arrEntries.back().get();
}

_ST_DROP_ENTRY* CDropList::EntryAt(int index) {
  if (index < 0 || index >= EntryCount()) return nullptr;
  return m_arrEntries[static_cast<size_t>(index)].get();
}

int CDropList::SelectIndex(int index) {
  // SetCurSel sends no LBN_SELCHANGE, so selecting from code does not run Close. An index the list
  // box refuses leaves m_pSelected as it was.
  if (SetCurSel(index) < 0) return -1;
  m_pSelected = EntryAt(index);
  return index;
}

void CDropList::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || m_arrEntries.empty() || static_cast<int>(item->itemID) > EntryCount()) return;
  // EntryAt makes the exact range check; an id outside the array, such as -1, draws nothing.
  _ST_DROP_ENTRY* entry = EntryAt(static_cast<int>(item->itemID));
  if (!entry || !entry->draw) return;
  // The highlight follows the mouse, not the selection.
  DRAWITEMSTRUCT copy = *item;
  // Draws from a copy, so the caller's structure keeps its own state and data.
  copy.itemData = reinterpret_cast<DWORD_PTR>(entry);
  if (static_cast<int>(item->itemID) == m_nHot) copy.itemState |= ODS_SELECTED;
  else copy.itemState &= ~ODS_SELECTED;
  entry->draw(&copy);
}

void CDropList::OnMouseMove(UINT flags, CPoint point) {
  const int height = GetItemHeight(0);
  // With rows 18 high, y 40 gives row 2. The test covers a failed GetItemHeight and keeps the
  // division from a zero height.
  const int hot = height > 0 ? point.y / height : 0;
  // Repaints only when the pointer enters another row, not on each mouse message.
  if (hot != m_nHot) {
    m_nHot = hot;
    Invalidate();
  }
  CListBox::OnMouseMove(flags, point);
}

void CDropList::OnKillFocus(CWnd* next) {
  CListBox::OnKillFocus(next);
  // The highlight returns to the selected row, so the pop-up opens on the current choice next
  // time. Here m_pOwner is the pop-up, not the button.
  m_nHot = GetCurSel();
  if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->ShowWindow(SW_HIDE);
}

// ---- the pop-up

BEGIN_MESSAGE_MAP(CPopupWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_MESSAGE(KVP_MSG_DROP_CHOSEN, OnChosen)
  ON_LBN_SELCHANGE(101, OnListSelChange)
END_MESSAGE_MAP()

CPopupWnd::~CPopupWnd() {
  // Destroying the window here takes the list box's window with it while m_pList still exists; the
  // members are freed after this body.
  if (m_hWnd) DestroyWindow();
}

bool CPopupWnd::Make(int width) {
  // Needs the button's window as owner. The height 200 is provisional, as ShowDropDown sets the
  // real one. WM_SIZE can arrive during this call, before m_pList is made, hence the test in
  // OnSize.
  if (!CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_BORDER, 0, 0, width, 200, m_pOwner->m_hWnd, nullptr))
    return false;
  m_pList = std::make_unique<CDropList>(this);
  CRect client;
  GetClientRect(&client);
  if (!m_pList->CWnd::Create("LISTBOX", "", kListStyle, client, this, kListId)) {
    // A failure leaves neither list nor window behind, so the caller can simply drop the object.
    m_pList.reset();
    DestroyWindow();
    return false;
  }
  return true;
}

void CPopupWnd::OnSize(UINT, int cx, int cy) {
  if (m_pList && m_pList->m_hWnd) m_pList->MoveWindow(0, 0, cx, cy);
}

void CPopupWnd::OnShowWindow(BOOL show, UINT status) {
  CWnd::OnShowWindow(show, status);
  // The button's face is drawn shifted while the pop-up is visible, so it has to be repainted at
  // each show and hide.
  if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->Invalidate();
}

// Tells a mouse choice from a keyboard move by whether the cursor lies in the pop-up's rectangle,
// which a hidden window still has. The entry is stored before the message goes out, because
// receivers repaint and read the new choice.
void CPopupWnd::Close(int index) {
  ShowWindow(SW_HIDE);
  if (!m_pList) return;
  CRect window;
  GetWindowRect(&window);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (window.PtInRect(cursor)) {
    m_pList->SetSelData(m_pList->EntryAt(index));
    m_pOwner->SendMessage(KVP_MSG_DROP_CHOSEN, 0, reinterpret_cast<LPARAM>(m_pOwner->m_hWnd));
    return;
  }
  // A keyboard move closes the list without taking the entry.
  m_pList->SetCurSel(m_pList->GetSavedSel());
}

void CPopupWnd::OnListSelChange() {
  // A list box reports arrow keys and clicks alike with LBN_SELCHANGE, so the distinction is left
  // to Close.
  if (m_pList) Close(m_pList->GetCurSel());
}

LRESULT CPopupWnd::OnChosen(WPARAM wParam, LPARAM) {
  if (wParam == 0 && m_pList) Close(m_pList->GetCurSel());
  return 0;
}

// ---- the button

BEGIN_MESSAGE_MAP(CDropButton, CButton)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SETFOCUS()
  ON_MESSAGE(KVP_MSG_DROP_CHOSEN, OnChosenMessage)
END_MESSAGE_MAP()

CDropButton::CDropButton() = default;
CDropButton::~CDropButton() { m_pPopup.reset(); }

BOOL CDropButton::PreCreateWindow(CREATESTRUCT& cs) {
  // Whatever button type was asked for is replaced by owner-draw, so that DrawItem is called; the
  // other style bits stay.
  cs.style = (cs.style & ~BS_TYPEMASK) | kOwnerDrawButton;
  return CButton::PreCreateWindow(cs);
}

CFont* CDropButton::SetButtonFont(CFont* font) {
  m_pFont = CopyFont(font);
  return m_pFont.get();
}

CDropList* CDropButton::GetList() { return m_pPopup ? m_pPopup->GetList() : nullptr; }

// Asks the window itself, because the pop-up also hides on its own, through Close or loss of
// focus, without m_bDropped being reset.
bool CDropButton::PopupShown() const { return m_pPopup && m_pPopup->m_hWnd && m_pPopup->IsWindowVisible(); }

int CDropButton::OnCreate(LPCREATESTRUCT cs) {
  if (CButton::OnCreate(cs) == -1) return -1;
  m_pPopup.reset();
  CRect client;
  GetClientRect(&client);
  auto popup = std::make_unique<CPopupWnd>(this);
  // The button may be created with an empty rectangle, so the width is at least 1. A failure
  // returns -1, which cancels the button's creation too.
  if (!popup->Make(std::max(1, client.Width()))) {
    std::fprintf(stderr, "KVP drop button %d: its list cannot be made Fail!\n", GetDlgCtrlID());
    return -1;
  }
  m_pPopup = std::move(popup);
  // The list gets the font set before creation. The next line replaces m_pFont, so the two must
  // stay in this order.
  m_pPopup->SetListFont(m_pFont.get());
  SetButtonFont(nullptr);
  m_rcClient = client;
  m_nFlag = 0;
  return 0;
}

// Returns the new entry's index, or -1 if it could not be added or the button has no window yet.
int CDropButton::AddEntry(const CString& text, int value, int isPicture, void (*draw)(LPDRAWITEMSTRUCT)) {
  CDropList* list = GetList();
  if (!list) return -1;
  return list->AddEntry(text, value, isPicture, draw) ? list->EntryCount() - 1 : -1;
}

int CDropButton::SelectEntry(int index) {
  CDropList* list = GetList();
  if (!list) return -1;
  const int r = list->SelectIndex(index);
  Invalidate();
  UpdateWindow();
  return r;
}

int CDropButton::GetSelIndex() {
  CDropList* list = GetList();
  return list ? list->GetCurSel() : -1;
}

int CDropButton::GetEntryCount() {
  CDropList* list = GetList();
  return list ? list->EntryCount() : 0;
}

_ST_DROP_ENTRY* CDropButton::GetEntry(int index) {
  CDropList* list = GetList();
  return list ? list->EntryAt(index) : nullptr;
}

CString CDropButton::GetSelText(int index) {
  _ST_DROP_ENTRY* entry = GetEntry(index);
  return entry ? entry->text : CString();
}

void CDropButton::ShowDropDown() {
  CDropList* list = GetList();
  if (!list) return;
  CRect r;
  GetClientRect(&r);
  ClientToScreen(&r);
  // For a button with its bottom at 100 and 5 rows of 16, h is 80 and the pop-up first spans 99 to
  // 180, overlapping the button by one pixel.
  const int h = list->GetItemHeight(0) * list->EntryCount();
  m_pPopup->SetWindowPos(nullptr, r.left, r.bottom - 1, r.Width(), h + 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  CRect listRect;
  list->GetWindowRect(&listRect);
  // The border takes a pixel, so in that example the list ends at 179, not 180. Its rectangle is
  // stretched to 180 and widened by the border, and the pop-up becomes 99 to 181 with room for all
  // 80 pixels of rows.
  if (listRect.bottom != r.bottom + h) {
    listRect.bottom = r.bottom + h;
    listRect.InflateRect(1, 1);
    m_pPopup->MoveWindow(&listRect, FALSE);
  }
  m_pPopup->ShowWindow(SW_SHOW);
  m_bDropped = 1;
}

void CDropButton::OnLButtonDown(UINT flags, CPoint point) {
  if (PopupShown()) {
    CRect window;
    GetWindowRect(&window);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (!window.PtInRect(cursor)) {
      m_pPopup->ShowWindow(SW_HIDE);
      m_bDropped = 0;
    }
  } else {
    ShowDropDown();
  }
  // Comes after the pop-up is shown: a button takes the focus on a click, and OnSetFocus passes it
  // to the list only if the pop-up is already visible.
  CButton::OnLButtonDown(flags, point);
}

void CDropButton::OnLButtonDblClk(UINT flags, CPoint point) {
  // The first click of a double click opened the pop-up and set m_bDropped, so the second one
  // closes it again.
  if (m_bDropped) {
    if (PopupShown()) {
      CRect window;
      GetWindowRect(&window);
      POINT cursor{};
      ::GetCursorPos(&cursor);
      if (window.PtInRect(cursor)) {
        m_pPopup->ShowWindow(SW_HIDE);
        m_bDropped = 0;
      }
    } else {
      ShowDropDown();
    }
  }
  CButton::OnLButtonDblClk(flags, point);
}

void CDropButton::OnSetFocus(CWnd* old) {
  CButton::OnSetFocus(old);
  // The list needs the focus because losing it is what closes the pop-up when the user clicks
  // elsewhere.
  if (PopupShown() && GetList()) GetList()->SetFocus();
}

// Passes the message on to the parent unchanged, or returns -1 if there is none. CCtrlDCombo sends
// a WM_COMMAND instead.
LRESULT CDropButton::OnChosen(WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParent();
  return parent ? parent->SendMessage(KVP_MSG_DROP_CHOSEN, wParam, lParam) : -1;
}

void CDropButton::DrawArrow(CDC* dc, const POINT* point, int size) {
  if (!dc || !point) return;
  const int x = point->x, y = point->y;
  CPen pen(PS_SOLID, 1, m_crArrowPen);
  CBrush brush(m_crArrowBrush);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // A one-pixel strip left of the triangle, used as a divider. For x 100, y 20 and size 8 it runs
  // from (95, 16) to (96, 25), and the triangle has its corners at (100, 20), (104, 20) and (102,
  // 22).
  CRect edge(x - 5, y - 4, x - 4, y + size / 2 + 1);
  dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RIGHT);
  dc->MoveTo(edge.left, edge.top);
  dc->LineTo(edge.left, edge.bottom);
  // A triangle fills the same under either fill rule.
  const POINT tri[3] = {{x, y}, {x + 4, y}, {x + 2, y + 2}};
  dc->Polygon(tri, 3);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// `shift` is how far the content moves while the pop-up is shown. `byArrow` ends the content 10
// pixels before the arrow instead of 10 pixels before the right edge.
void CDropButton::PaintFace(LPDRAWITEMSTRUCT item, int shift, bool byArrow) {
  CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
  if (!dc) return;
  // RestoreDC at the end undoes pen, brush, font, colours and clipping together, before the local
  // pen and brush are destroyed.
  const int saved = dc->SaveDC();
  CPen pen(PS_SOLID, 1, kFaceLine);
  CBrush brush(kFaceBack);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  if (m_pFont) dc->SelectObject(m_pFont.get());
  CRect r(item->rcItem);
  dc->Rectangle(&r);
  if (PopupShown()) r.OffsetRect(shift, shift);
  const CSize h = dc->GetTextExtent("H", 1);
  // For a face of 100 by 20 and an H of 8 by 16 the arrow starts at x 90 and y 2 + 8 - 1 = 9.
  const POINT arrow{r.right - h.cx - 2, r.top + (r.bottom - h.cy - r.top) / 2 + h.cy / 2 - 1};
  DrawArrow(dc, &arrow, h.cx);
  CRect content(r.left + 3, r.top, byArrow ? arrow.x - 10 : r.right - 10, r.bottom);
  dc->IntersectClipRect(&content);
  CDropList* list = GetList();
  _ST_DROP_ENTRY* chosen = list ? list->GetSelData() : nullptr;
  if (chosen && chosen->draw) {
    DRAWITEMSTRUCT copy = *item;
    // On a button this bit means pressed, but EntryBack would read it as a highlighted row and
    // paint the selection mark.
    copy.itemState &= ~ODS_SELECTED;
    copy.itemData = reinterpret_cast<DWORD_PTR>(chosen);
    copy.rcItem = content;
    chosen->draw(&copy);
  } else {
    // With nothing chosen the window text stands in, for example a stored word that matches none
    // of the choices.
    CString text;
    GetWindowText(text);
    dc->SetTextColor(kFaceLine);
    dc->SetBkMode(TRANSPARENT);
    CRect at(5, 0, content.right, content.bottom);
    dc->DrawText(text, &at, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  dc->RestoreDC(saved);
}

void CDropButton::DrawItem(LPDRAWITEMSTRUCT item) { PaintFace(item, 2, true); }

// ---- the value controls

LRESULT CCtrlDCombo::OnChosen(WPARAM wParam, LPARAM) {
  // Close sends 0 for an entry that was taken; other values are ignored. The parent hears of it as
  // a WM_COMMAND with this control's ctrlId and notification code 1.
  if (wParam != 0) return 0;
  Invalidate();
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ctrlId), 1), reinterpret_cast<LPARAM>(m_hWnd));
  return 0;
}

BEGIN_MESSAGE_MAP(CCtrlDComboFixed, CCtrlDCombo)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CCtrlDComboFixed::OnCreate(LPCREATESTRUCT cs) {
  if (CDropButton::OnCreate(cs) == -1) return -1;
  // The list exists only after the base call, and the entries must be in before m_nIndex can be
  // selected.
  AddEntries();
  SelectEntry(m_nIndex);
  return 0;
}

void CCtrlDComboFixed::SetItems(MultiValArray* items) {
  if (items && !items->IsEmpty()) SetValue(items->GetAt(0).value);
}

// Searches by value, not by index: with widths 1, 3, 5, 7, 9 the value 5 selects index 2.
// Fractions are cut off, and a value no entry has changes nothing, as does a call before the
// entries exist.
void CCtrlDComboFixed::SetValue(double v) {
  const int want = static_cast<int>(v);
  for (int i = 0; i < GetEntryCount(); ++i) {
    if (GetEntry(i)->value != want) continue;
    m_nIndex = i;
    m_nValue = want;
    SelectEntry(i);
    return;
  }
}

BOOL CCtrlDComboFixed::GetItems(MultiValArray* out) {
  if (!out || out->IsEmpty()) return FALSE;
  // Hands out the value of the last SetValue or Commit, not the live selection, so Commit has to
  // run first.
  out->GetAt(0).value = m_nValue;
  return TRUE;
}

void CCtrlDComboFixed::Commit() {
  const int sel = GetSelIndex();
  _ST_DROP_ENTRY* entry = GetEntry(sel);
  // Without a selection the last committed index and value remain.
  if (!entry) return;
  m_nIndex = sel;
  m_nValue = entry->value;
}

void CCtrlDComboPS::AddEntries() {
  const char* names[] = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT"};
  // The index doubles as the pen style, so the names must keep the order of PS_SOLID (0) to
  // PS_DASHDOTDOT (4).
  for (int i = 0; i < 5; ++i) AddEntry(names[i], i, 1, DrawPenEntry);
}

void CCtrlDComboWS::AddEntries() {
  for (int width : {1, 3, 5, 7, 9}) AddEntry("", width, 1, DrawWidthEntry);
}

void CCtrlDComboPlotPL::AddEntries() {
  const char* names[] = {"LINE", "STICK", "POINT"};
  for (int i = 0; i < 3; ++i) AddEntry(names[i], i, 1, DrawLinePlotEntry);
}

void CCtrlDComboPlotSB::AddEntries() {
  const char* names[] = {"STICK", "BAR", "FILL"};
  for (int i = 0; i < 3; ++i) AddEntry(names[i], i, 1, DrawBarPlotEntry);
}

// ---- text choice

namespace {

// The words of the series' choice parameters (price, averaging method,
// value kind) the indicator engine reads, each with the message id of its
// shown text; a word's other spellings the engine reads alike show the
// same text. The English word is the text without a message file.
struct ChoiceWord {
  const char* key;
  const char* word;
  std::initializer_list<const char*> spellings;
};

const ChoiceWord kChoiceWords[] = {
    {"P-10200", "Open", {}},
    {"P-10201", "High", {}},
    {"P-10202", "Low", {}},
    {"P-10203", "Close", {}},
    {"P-10204", "Volume", {"VOL"}},
    {"P-10205", "Amount", {"AMT"}},
    {"P-10210", "Typical", {}},
    {"P-10211", "Simple", {}},
    {"P-10212", "Exponential", {"EXP"}},
    {"P-10213", "Weight", {}},
    {"P-10214", "Wilder", {"WELLES"}},
    {"P-10215", "Default", {"DEF", "BASE"}},
    {"P-10216", "Percent", {"PER", "%"}},
    {"P-10217", "Number", {"NUM", "#"}},
};

// Case is ignored and the first matching row wins. The result points into the static table, so two
// words are spellings of one choice exactly when their pointers are equal.
const ChoiceWord* FindChoiceWord(const CString& word) {
  for (const ChoiceWord& w : kChoiceWords) {
    if (::strcasecmp(w.word, word.GetString()) == 0) return &w;
    for (const char* other : w.spellings)
      if (::strcasecmp(other, word.GetString()) == 0) return &w;
  }
  return nullptr;
}

}  // namespace

CString kvp::ChoiceText(const CString& word) {
  const ChoiceWord* w = FindChoiceWord(word);
  // A word outside the table is shown as it stands.
  return w ? Text(w->key, w->word) : word;
}

BEGIN_MESSAGE_MAP(CDComboText, CDropButton)
  ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CDComboText::CreateChoice(const CString& text, const RECT& rect, CWnd* parent, UINT id) {
  // Must precede Create, because WM_CREATE runs inside that call and compares the choices with the
  // stored word; m_arrChoices has to be filled by then as well. The caption holds only the shown
  // text.
  m_strInit = text;
  return CButton::Create(kvp::ChoiceText(text), WS_CHILD | WS_VISIBLE | kOwnerDrawButton, rect, parent, id);
}

// The entries show the words' texts. The stored word selects the last
// choice equal to it (case aside), else the choice it is another spelling
// of ("EXP" of "Exponential").
int CDComboText::OnCreate(LPCREATESTRUCT cs) {
  if (CDropButton::OnCreate(cs) == -1) return -1;
  // For the choices "EXP" and "Exponential", a stored "exponential" gives match 1 and same 0, and
  // the exact match wins. With "Simple" and "Exponential", a stored "EXP" gives only same 1.
  int match = -1, same = -1;
  const ChoiceWord* stored = FindChoiceWord(m_strInit);
  for (INT_PTR i = 0; i < m_arrChoices.GetSize(); ++i) {
    AddEntry(kvp::ChoiceText(m_arrChoices[i]), static_cast<int>(i), 0, DrawTextEntry);
    if (::strcasecmp(m_arrChoices[i].GetString(), m_strInit.GetString()) == 0) match = static_cast<int>(i);
    if (same < 0 && stored && FindChoiceWord(m_arrChoices[i]) == stored) same = static_cast<int>(i);
  }
  m_nInitSel = match >= 0 ? match : same;
  if (m_nInitSel >= 0) SelectEntry(m_nInitSel);
  return 0;
}

CString CDComboText::GetChosenWord() {
  const int index = GetSelIndex();
  // An empty result means nothing new was chosen. Picking the initial entry again counts as that
  // too, so a stored spelling such as "EXP" is not replaced by "Exponential".
  if (index < 0 || index == m_nInitSel || index >= m_arrChoices.GetSize()) return CString();
  return m_arrChoices[index];
}

void CDComboText::DrawItem(LPDRAWITEMSTRUCT item) { PaintFace(item, 1, false); }
