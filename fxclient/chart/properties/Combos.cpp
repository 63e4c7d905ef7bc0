/*
 * Fills, paints and reads back the drop-down lists for pen, plot, width, colour, price, size and
 * caller-supplied numbers. Each entry carries its value, or a pointer to its record, as item data,
 * and the sample pictures are drawn from that data, not from the text. SetValue looks for a
 * matching entry and keeps the new value only if one is found; Commit goes the other way and takes
 * the value from the current selection. GetItems writes the result into the first record of the
 * caller's array.
 */
#include <cmath>
#include <vector>

#include "KVPCombo.h"

namespace {

// One twentieth of pi: the step of the sample curve.
constexpr double kStep = 0.157079632675;

using kvp::kLineColor;
using kvp::kSelectedBack;
using kvp::kSelectedFrame;
using kvp::kSelectedLine;

CRect Shrunk(const RECT& r, int by) {
  CRect out(r);
  out.DeflateRect(by, by);
  return out;
}

}  // namespace

namespace kvp {

void DrawPenStyle(CDC* dc, const RECT& rect, int style, COLORREF c) {
  // The width must stay 1, because GDI keeps dash patterns only for pens that thin.
  CPen pen(style, 1, c);
  CPen* old = dc->SelectObject(&pen);
  // Centres the line inside a margin of 3 pixels: top 0 and bottom 20 give 3 + 14 / 2 = 10.
  const int y = rect.top + 3 + (rect.bottom - rect.top - 6) / 2;
  dc->MoveTo(rect.left + 3, y);
  dc->LineTo(rect.right - 4, y);
  // The old pen goes back before the local one is destroyed, since a GDI object should not be
  // deleted while selected.
  dc->SelectObject(old);
}

void DrawLinePlot(CDC* dc, const RECT& rect, int style, COLORREF c) {
  const CRect r = Shrunk(rect, 3);
  CPen pen(PS_SOLID, 1, c);
  CPen* old = dc->SelectObject(&pen);
  const int m = r.top + r.Height() / 2, h = r.Height(), n = r.Width() / 2;
  // Each i is 2 pixels wide and 40 of them make a full wave. With the middle at 13 and a height of
  // 20, i = 10 gives y 23; screen y grows downwards, so the curve dips first.
  auto y = [&](int i) { return m + static_cast<int>(0.5 * h * std::sin(kStep * i)); };
  if (style == 0) {
    dc->MoveTo(r.left, m);
    for (int i = 1; i < n; ++i) dc->LineTo(r.left + 2 * i, y(i));
  } else if (style == 1) {
    for (int i = 0; i < n; ++i) {
      dc->MoveTo(r.left + 2 * i + 2, y(i));
      dc->LineTo(r.left + 2 * i + 2, m);
    }
  } else {
    for (int i = 0; i < n; ++i) dc->SetPixel(r.left + 2 * i + 2, y(i), c);
  }
  dc->SelectObject(old);
}

void DrawBarPlot(CDC* dc, const RECT& rect, int style, COLORREF c) {
  const CRect r = Shrunk(rect, 3);
  CPen pen(PS_SOLID, 1, c);
  CBrush brush(c);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const int m = r.top + r.Height() / 2, h = r.Height(), n = r.Width() / 4;
  // The offset is mirrored around the middle line by the three styles, giving a band that swells
  // and narrows. Each sample takes 4 pixels.
  auto f = [&](int i) { return static_cast<int>(0.5 * h * std::sin(kStep * i)); };
  if (style == 0) {
    for (int i = 0; i < n; ++i) {
      dc->MoveTo(r.left + 4 * i + 5, m + f(i));
      dc->LineTo(r.left + 4 * i + 5, m - f(i));
    }
  } else if (style == 1) {
    // GDI leaves out the right and bottom edges of a rectangle, so the bars are 3 pixels wide with
    // a gap of 1, and the extra 1 at the bottom keeps a bar visible where f(i) is 0.
    for (int i = 0; i < n; ++i) dc->Rectangle(r.left + 4 * i + 4, m - f(i), r.left + 4 * i + 7, m + f(i) + 1);
  } else if (n > 0) {
    // The points run rightwards along one edge and back along the other, so that the polygon
    // closes without crossing itself between the two runs.
    std::vector<POINT> band;
    for (int i = 0; i < n; ++i) band.push_back({r.left + 4 * i + 5, m + f(i)});
    for (int i = n - 1; i >= 0; --i) band.push_back({r.left + 4 * i + 5, m - f(i)});
    dc->Polygon(band.data(), static_cast<int>(band.size()));
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void DrawWeight(CDC* dc, const RECT& rect, int width, COLORREF c) {
  const CRect r = Shrunk(rect, 3);
  // Pens of this layer end flat, as a geometric pen with flat ends does.
  CPen pen(PS_SOLID, width, c);
  CPen* old = dc->SelectObject(&pen);
  const int m = r.top + r.Height() / 2;
  dc->MoveTo(r.left, m);
  dc->LineTo(r.right, m);
  dc->SelectObject(old);
}

}  // namespace kvp

// ---- fixed lists

BEGIN_MESSAGE_MAP(CCtrlComboFixed, CCtrlComboBox)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CCtrlComboFixed::OnCreate(LPCREATESTRUCT cs) {
  // The entries can only be added once the window exists, so the base class creates it first. An
  // m_nIndex set earlier takes effect here.
  if (CCtrlComboBox::OnCreate(cs) == -1) return -1;
  AddEntries();
  SetCurSel(m_nIndex);
  return 0;
}

void CCtrlComboFixed::AddEntry(const Entry& e) {
  const CString text = e.key ? kvp::Text(e.key, e.text) : CString(e.text);
  // The data goes to the position AddString reports, which in a sorted list need not be the end. A
  // negative result means the entry was not added.
  const int at = AddString(text);
  if (at >= 0) SetItemData(at, static_cast<DWORD_PTR>(e.data));
}

void CCtrlComboFixed::SetItems(MultiValArray* items) {
  if (items && !items->IsEmpty()) SetValue(items->GetAt(0).value);
}

// The fraction is cut off, so 2.9 looks for 2. Without a match m_nValue keeps its former value.
void CCtrlComboFixed::SetValue(double v) {
  const int want = static_cast<int>(v);
  if (SelectFirst([want](DWORD_PTR data) { return static_cast<int>(data) == want; }) >= 0) m_nValue = want;
}

BOOL CCtrlComboFixed::GetItems(MultiValArray* out) {
  // The caller supplies the record to be filled; an empty array is refused, not extended.
  if (!out || out->IsEmpty()) return FALSE;
  out->GetAt(0).value = GetValue();
  return TRUE;
}

void CCtrlComboFixed::Commit() {
  if (!m_hWnd) return;
  const int sel = GetCurSel();
  // With nothing selected, the last committed index and value stay.
  if (sel < 0) return;
  m_nIndex = sel;
  m_nValue = static_cast<int>(GetItemData(sel));
}

COLORREF CCtrlComboFixed::DrawItemBack(CDC* dc, const RECT* rect, UINT state) {
  // An entry is highlighted only while it is selected and the control also has the focus.
  const bool marked = (state & ODS_SELECTED) && (state & ODS_FOCUS);
  const COLORREF back = marked ? kSelectedBack : RGB(255, 255, 255);
  const COLORREF before = dc->SetBkColor(back);
  CBrush brush(back);
  CPen pen(PS_SOLID, 1, marked ? kSelectedFrame : RGB(255, 255, 255));
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  const CRect r = Shrunk(*rect, 1);
  dc->Rectangle(&r);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  return before;
}

void CCtrlComboFixed::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || GetCount() <= 0 || static_cast<int>(item->itemID) > GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc) return;
  // Read before anything is painted, because DrawItemBack changes the background colour; the last
  // line puts this one back.
  const COLORREF before = dc->GetBkColor();
  COLORREF line = kLineColor;
  // This state marks the closed box, not a row of the open list, so it gets no highlight.
  if (item->itemState & ODS_COMBOBOXEDIT) {
    dc->SetBkColor(RGB(255, 255, 255));
  } else {
    DrawItemBack(dc, &item->rcItem, item->itemState);
    if (item->itemState & ODS_SELECTED) line = kSelectedLine;
  }
  DrawItemContent(dc, &item->rcItem, line, item);
  dc->SetBkColor(before);
}

void CCtrlComboPriceStyle::AddEntries() {
  // The data number is the value, not the position: "Open" is the first row but yields 5.
  for (const Entry& e : {Entry{"P-10200", "Open", 5}, Entry{"P-10201", "High", 6}, Entry{"P-10202", "Low", 7},
                         Entry{"P-10203", "Close", 8}})
    AddEntry(e);
}

void CCtrlComboSizeStyle::AddEntries() {
  for (const Entry& e : {Entry{"P-10138", "Small", 0}, Entry{"P-10139", "Medium", 1}, Entry{"P-10140", "Big", 2}})
    AddEntry(e);
}

void CCtrlComboPenStyle::AddEntries() {
  // The numbers equal the GDI pen styles from PS_SOLID to PS_DASHDOTDOT and reach the CPen
  // constructor unchanged.
  for (const Entry& e : {Entry{nullptr, "SOLID", 0}, Entry{nullptr, "DASH", 1}, Entry{nullptr, "DOT", 2},
                         Entry{nullptr, "DASHDOT", 3}, Entry{nullptr, "DASHDOTDOT", 4}})
    AddEntry(e);
}

void CCtrlComboPenStyle::DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) {
  dc->SetBkMode(OPAQUE);
  kvp::DrawPenStyle(dc, *rect, static_cast<int>(item->itemData), line);
}

void CCtrlComboPlotPL::AddEntries() {
  for (const Entry& e : {Entry{nullptr, "LINE", 0}, Entry{nullptr, "STICK", 1}, Entry{nullptr, "POINT", 2}})
    AddEntry(e);
}

void CCtrlComboPlotPL::DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) {
  dc->SetBkMode(OPAQUE);
  kvp::DrawLinePlot(dc, *rect, static_cast<int>(item->itemData), line);
}

void CCtrlComboPlotSB::AddEntries() {
  // The numbers select the branch in DrawBarPlot. "STICK" is 0 here but 1 in the line list, so
  // values of the two lists are not interchangeable.
  for (const Entry& e : {Entry{nullptr, "STICK", 0}, Entry{nullptr, "BAR", 1}, Entry{nullptr, "FILL", 2}})
    AddEntry(e);
}

void CCtrlComboPlotSB::DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) {
  kvp::DrawBarPlot(dc, *rect, static_cast<int>(item->itemData), line);
}

void CCtrlComboWeight::AddEntries() {
  // The data is the pen width itself; the text is empty because the drawn line is the label.
  for (int width : {1, 3, 5, 7, 9}) AddEntry({nullptr, "", width});
  SetExtendedUI(TRUE);
}

void CCtrlComboWeight::DrawItemContent(CDC* dc, const RECT* rect, COLORREF line, LPDRAWITEMSTRUCT item) {
  kvp::DrawWeight(dc, *rect, static_cast<int>(item->itemData), line);
}

// ---- colours

COLORREF CCtrlComboColor::PaletteColor(int index) {
  if (index < 0 || index >= 27) return 0;
  constexpr int kLevels[] = {0, 127, 255};
  // Reads the index as three base-3 digits for red, green and blue: 14 is 1, 1, 2 and gives
  // RGB(127, 127, 255). An index out of range gives black, the same as index 0.
  return RGB(kLevels[index / 9], kLevels[index / 3 % 3], kLevels[index % 3]);
}

void CCtrlComboColor::AddEntries() {
  for (int i = 0; i < 27; ++i) AddEntry({nullptr, "", i});
}

// Only an exact palette colour is found. RGB(128, 0, 0) matches nothing, as the middle level is
// 127, and m_crColor then stays as it was.
void CCtrlComboColor::SetValue(double v) {
  const COLORREF want = static_cast<COLORREF>(static_cast<int64_t>(v));
  if (SelectFirst([want](DWORD_PTR data) { return PaletteColor(static_cast<int>(data)) == want; }) >= 0)
    m_crColor = want;
}

void CCtrlComboColor::Commit() {
  if (!m_hWnd) return;
  const int sel = GetCurSel();
  if (sel < 0) return;
  m_nIndex = sel;
  m_crColor = PaletteColor(static_cast<int>(GetItemData(sel)));
}

// Replaces the base painting completely, so a colour row shows its swatch without a selection
// highlight.
void CCtrlComboColor::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || GetCount() <= 0 || static_cast<int>(item->itemID) > GetCount()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  if (!dc) return;
  CBrush brush(PaletteColor(static_cast<int>(item->itemData)));
  CBrush* old = dc->SelectObject(&brush);
  const CRect r = Shrunk(item->rcItem, 1);
  dc->Rectangle(&r);
  dc->SelectObject(old);
}

BOOL CCtrlComboColor::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The colour list keeps its selection changes to itself.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    // A low word of 0xFFFF removes any text selection in the edit part. Returning TRUE marks the
    // message as handled, so MFC does not pass it on to the parent's handlers.
    SendMessage(CB_SETEDITSEL, 0, 0xFFFF);
    return TRUE;
  }
  return CCtrlComboFixed::OnChildNotify(message, wParam, lParam, result);
}

// ---- numbers given by the caller

BEGIN_MESSAGE_MAP(CCtrlComboNumber, CCtrlComboBox)
  ON_WM_CREATE()
END_MESSAGE_MAP()

int CCtrlComboNumber::OnCreate(LPCREATESTRUCT cs) {
  if (CCtrlComboBox::OnCreate(cs) == -1) return -1;
  // Shows items that SetItems stored before the window existed, when its own call to Fill had to
  // return early.
  Fill();
  return 0;
}

void CCtrlComboNumber::Fill() {
  if (!m_hWnd) return;
  ResetContent();
  // Record 0 holds the current value, so the choices begin at 1.
  for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i) {
    const int at = AddString(m_arrItems[i].text);
    // The list points into m_arrItems instead of holding copies. Any change that may move the
    // array's storage must be followed by Fill.
    if (at >= 0) SetItemDataPtr(at, &m_arrItems[i]);
  }
}

void CCtrlComboNumber::SetItems(MultiValArray* items) {
  // At least one choice is needed besides the value record; a shorter array leaves the present
  // list alone.
  if (!items || items->GetSize() < 2) return;
  m_arrItems.Copy(*items);
  // Must come between the copy and SetValue, which reads records through the item pointers that
  // Fill renews.
  Fill();
  SetValue(m_arrItems[0].value);
}

void CCtrlComboNumber::SetValue(double v) {
  const int want = static_cast<int>(v);
  auto matches = [want](DWORD_PTR data) {
    const auto* record = reinterpret_cast<const _ST_MULTIVAL*>(data);
    // Both sides are cut to whole numbers, so a record of 14.7 matches a wanted 14, and the first
    // match wins.
    return record && static_cast<int>(record->value) == want;
  };
  if (SelectFirst(matches) >= 0) m_nValue = want;
}

BOOL CCtrlComboNumber::GetItems(MultiValArray* out) {
  if (!out || out->IsEmpty()) return FALSE;
  out->GetAt(0).value = GetValue();
  return TRUE;
}

void CCtrlComboNumber::Commit() {
  if (!m_hWnd) return;
  const int sel = GetCurSel();
  // The lookup is skipped when nothing is selected, and a missing record leaves index and value
  // unchanged.
  const auto* record = sel >= 0 ? static_cast<const _ST_MULTIVAL*>(GetItemDataPtr(sel)) : nullptr;
  if (!record) return;
  m_nIndex = sel;
  m_nValue = static_cast<int>(record->value);
}
