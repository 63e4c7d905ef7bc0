// The owner-drawn line-style and line-width combos and the splitter bar.
#include "QNDlgControls.h"

#include <QRubberBand>
#include <QWidget>

#include <algorithm>
#include <string>

#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"

namespace {

// Fills the item's background and draws the focus frame of a selected item.
void FillItem(CDC* dc, const DRAWITEMSTRUCT* item, BOOL enabled) {
  CRect rect = item->rcItem;
  // A selected item keeps the white background and black text; only the focus frame marks it.
  dc->FillSolidRect(&rect, enabled ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  if (item->itemState & ODS_SELECTED) dc->DrawFocusRect(&rect);
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

}  // namespace

// ---- line-style combo

IMPLEMENT_DYNAMIC(CLineStyleCombo, CComboBox)

int CLineStyleCombo::AddItem(int code, const char* text) {
  const int index = AddString(text);
  // The code is tied to the index AddString returns, which need not be the last one in a sorted
  // list. A negative index is an error and is passed on to the caller.
  if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(code));
  return index;
}

void CLineStyleCombo::SelectStyle(int code) {
  // Codes 12 and 9 draw the same circles, so 12 selects the entry for 9. A code with no entry
  // leaves the selection unchanged.
  if (code == 12) code = 9;
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<int>(GetItemData(i)) == code) {
      SetCurSel(i);
      return;
    }
}

int CLineStyleCombo::GetSelectedData() const {
  const int index = GetCurSel();
  // With nothing selected the result is -1, so -1 should not be used as an item's code.
  return index < 0 ? -1 : static_cast<int>(GetItemData(index));
}

// Draws the sample for one style code: a pen line for the plain styles, shapes or bars for the
// others. A code with no case, such as 11, draws nothing.
void CLineStyleCombo::DrawSample(CDC* dc, int code, const CRect& sample) {
  const int l = sample.left, t = sample.top, r = sample.right, b = sample.bottom;
  const int mx = l + (r - l) / 2, my = t + (b - t) / 2;
  int penStyle = PS_SOLID;
  switch (code) {
    case 2: penStyle = PS_DASH; break;
    case 3: penStyle = PS_DASHDOT; break;
    case 4: penStyle = PS_DASHDOTDOT; break;
    case 27: penStyle = PS_DOT; break;
    case 38: penStyle = PS_ALTERNATE; break;
    default: break;
  }
  CPen pen;
  pen.CreatePen(penStyle, 1, RGB(0, 0, 0));
  CBrush brush;
  brush.CreateSolidBrush(RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  // The places of the marker styles: every 10 pixels up to the first that is not left of r.
  auto eachPlace = [&](auto draw) {
    for (int x = l + 10;; x += 10) {
      draw(x);
      if (x >= r) break;
    }
  };
  switch (code) {
    case 1: case 2: case 3: case 4: case 27: case 38:
      Line(dc, l, my, r, my);
      break;
    case 5:
      Line(dc, mx, t, mx, b);
      // Filled with the black brush, the box covers the middle line except where that reaches
      // beyond it.
      dc->Rectangle(l + 3, t, r - 3, b);
      break;
    case 6: case 7:
      Line(dc, mx, t, mx, b);
      break;
    case 8: {
      // Bars on the bottom edge, one pixel higher each up to the full height, then lower again.
      const int full = b - t;
      // The step turns round at both limits: with a full height of 3 the bars are 1, 2, 3, 2, 1, 2
      // and so on.
      int height = 1, step = 1;
      for (int x = l + 2;; x += 2) {
        Line(dc, x, b, x, b - height);
        if (x >= r) break;
        if (height + step > full || height + step < 1) step = -step;
        height += step;
      }
      break;
    }
    case 10: {
      // From the middle line: up to the top and back, then down to the bottom and back.
      const int up = my - t, down = b - my;
      // With 3 pixels above the middle, the lengths run 1, 2, 3, 2, 1 upwards; the next would be
      // 0, so the direction flips and the same starts again downwards from 1.
      int length = 1, step = 1, direction = -1;
      for (int x = l + 2;; x += 2) {
        Line(dc, x, my, x, my + direction * length);
        if (x >= r) break;
        const int limit = direction < 0 ? up : down;
        if (length + step > limit) step = -1;
        length += step;
        if (length < 1) {
          direction = -direction;
          length = 1;
          step = 1;
        }
      }
      break;
    }
    case 9: case 12:
      eachPlace([&](int x) { dc->Ellipse(x - 3, my - 3, x + 3, my + 3); });
      break;
    case 13:
      eachPlace([&](int x) {
        Line(dc, x - 2, my, x + 3, my);
        Line(dc, x, my - 2, x, my + 3);
      });
      break;
    case 20:
      eachPlace([&](int x) {
        POINT p[3] = {{x, my - 3}, {x + 3, my + 3}, {x - 3, my + 3}};
        dc->Polygon(p, 3);
      });
      break;
    case 21:
      eachPlace([&](int x) {
        POINT p[3] = {{x - 3, my - 3}, {x + 3, my - 3}, {x, my + 3}};
        dc->Polygon(p, 3);
      });
      break;
    case 24: case 25:
      eachPlace([&](int x) { dc->FillSolidRect(x - 3, my - 3, 6, 6, RGB(0, 0, 0)); });
      break;
    default:
      break;
  }
  // The pen and brush are locals, so the old ones go back in before these are destroyed.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  // An item id of -1 means there is no item to draw, as in an empty combo.
  if (static_cast<int>(item->itemID) == -1) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  FillItem(dc, item, IsWindowEnabled());
  const CRect itemRect = item->rcItem;
  const int code = static_cast<int>(item->itemData);
  if (m_bShowSample) {
    CRect sample = itemRect;
    // With text shown too, each takes half: in an item 100 wide the sample spans 2 to 48 and the
    // text 50 to 98.
    if (m_bShowText) sample.right = sample.left + sample.Width() / 2;
    sample.DeflateRect(2, 2);
    DrawSample(dc, code, sample);
  }
  CString text;
  if (static_cast<int>(item->itemID) < GetCount()) GetLBText(static_cast<int>(item->itemID), text);
  CRect textRect = itemRect;
  textRect.DeflateRect(2, 2);
  // Code 11 has no sample, so its text gets the whole width, even when texts are switched off.
  if (code == 11) {
    dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  } else if (m_bShowText) {
    if (m_bShowSample) textRect.left = itemRect.left + itemRect.Width() / 2;
    dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
}

// ---- line-width combo

IMPLEMENT_DYNAMIC(CLineWidthCombo, CComboBox)

void CLineWidthCombo::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  // The window layer draws combo items as text, so each item also names its
  // width; the owner drawing below draws the line.
  for (int i = 1; i <= 5; ++i) AddString(std::to_string(i).c_str());
  // Index 0 is width 1; DrawItem relies on the width being the index plus one, so the entries must
  // stay in that order.
  SetCurSel(0);
}

void CLineWidthCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  if (static_cast<int>(item->itemID) == -1) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect = item->rcItem;
  dc->FillSolidRect(&rect, IsWindowEnabled() ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
  rect.DeflateRect(2, 2);
  CPen pen;
  pen.CreatePen(PS_SOLID, static_cast<int>(item->itemID) + 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  const int middle = rect.top + rect.Height() / 2;
  Line(dc, rect.left + 2, middle, rect.right - 2, middle);
  dc->SelectObject(old);
  if (item->itemState & ODS_SELECTED) dc->DrawFocusRect(&rect);
}

// ---- splitter bar

IMPLEMENT_DYNAMIC(CSplitterBar, CStatic)

BEGIN_MESSAGE_MAP(CSplitterBar, CStatic)
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CSplitterBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  CRect bar = rect;
  // Orientation 1 is an upright bar that moves sideways, 2 a flat one that moves up and down; a
  // square rectangle gives 2. The thickness is then forced to 5 pixels, whatever the caller
  // passed.
  m_nOrientation = bar.Width() < bar.Height() ? 1 : 2;
  if (m_nOrientation == 1)
    bar.right = bar.left + 5;
  else
    bar.bottom = bar.top + 5;
  // Without SS_NOTIFY a static lets the mouse through to its parent, and the bar could not be
  // dragged.
  if (!CStatic::Create("", style | SS_NOTIFY, bar, parent, id)) return FALSE;
  SetRangeAround(0, 0, -1);
  return TRUE;
}

// Changes only the direction of movement; the bar's own rectangle stays as it is.
int CSplitterBar::SetOrientation(int orientation) {
  const int previous = m_nOrientation;
  m_nOrientation = orientation;
  return previous;
}

// The limits are in the parent's client coordinates, because OnMouseMove clamps the position after
// converting it to those.
void CSplitterBar::SetRange(int minimum, int maximum) {
  m_nMinimum = minimum;
  m_nMaximum = maximum;
}

void CSplitterBar::SetRangeAround(int before, int after, int centre) {
  if (centre < 0) {
    CRect window;
    GetWindowRect(&window);
    centre = m_nOrientation == 1 ? window.CenterPoint().x : window.CenterPoint().y;
  }
  // A centre of 200 with 50 before and 80 after gives the range 150 to 280.
  m_nMinimum = centre - before;
  m_nMaximum = centre + after;
}

// A positive delta widens the window on either side: 100 to 200 with delta 30 becomes 100 to 230
// for side 1 and 70 to 200 for side 2. When a bar has moved right by 30, its left neighbour
// therefore takes 30 with side 1 and its right one -30 with side 2.
void CSplitterBar::ChangeWidth(CWnd* window, int delta, int side) {
  if (!window || !window->GetSafeHwnd()) return;
  CWnd* parent = window->GetParent();
  if (!parent || !parent->GetSafeHwnd()) return;
  CRect rect;
  window->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  if (side == 1) rect.right += delta;
  else if (side == 2) rect.left -= delta;
  window->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
  window->Invalidate();
}

void CSplitterBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  client.DeflateRect(1, 1);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
  CBrush brush;
  brush.CreateSolidBrush(RGB(200, 220, 220));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(&client);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

BOOL CSplitterBar::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (hit == HTCLIENT) {
    // System cursors are shared and need no freeing, so each is loaded once and kept.
    static HCURSOR westEast = LoadCursor(nullptr, IDC_SIZEWE);
    static HCURSOR northSouth = LoadCursor(nullptr, IDC_SIZENS);
    SetCursor(m_nOrientation == 1 ? westEast : northSouth);
    return TRUE;
  }
  return CStatic::OnSetCursor(window, hit, message);
}

void CSplitterBar::OnLButtonDown(UINT, CPoint) {
  Default();
  m_bDragging = 1;
  SetCapture();
  CRect window;
  GetWindowRect(&window);
  // The tracker starts at the bar's centre, not at the mouse. Its position is held in screen
  // coordinates, and m_nStart keeps the starting value for the distance reported at the end.
  m_nTrackerX = window.CenterPoint().x;
  m_nTrackerY = window.CenterPoint().y;
  m_nStart = m_nOrientation == 1 ? m_nTrackerX : m_nTrackerY;
  DrawTracker();
}

void CSplitterBar::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  DrawTracker();
  CWnd* parent = GetParent();
  CPoint p = point;
  ClientToScreen(&p);
  if (parent) parent->ScreenToClient(&p);
  // std::clamp needs its lower limit not to exceed the upper, so a reversed range collapses to the
  // minimum. Both axes are clamped, though only the one the bar moves along is used later.
  p.x = std::clamp(static_cast<int>(p.x), m_nMinimum, std::max(m_nMinimum, m_nMaximum));
  p.y = std::clamp(static_cast<int>(p.y), m_nMinimum, std::max(m_nMinimum, m_nMaximum));
  if (parent) parent->ClientToScreen(&p);
  m_nTrackerX = p.x;
  m_nTrackerY = p.y;
  DrawTracker();
}

void CSplitterBar::OnLButtonUp(UINT, CPoint) {
  if (m_bDragging) {
    // Cleared before DrawTracker, which removes the band once no drag is on.
    m_bDragging = 0;
    DrawTracker();
    CWnd* receiver = GetOwner() ? GetOwner() : GetParent();
    if (receiver && receiver->GetSafeHwnd()) {
      CPoint p(m_nTrackerX, m_nTrackerY);
      receiver->ScreenToClient(&p);
      CRect bar;
      GetWindowRect(&bar);
      if (CWnd* parent = GetParent()) parent->ScreenToClient(&bar);
      if (m_nOrientation == 1)
        MoveWindow(p.x - bar.Width() / 2, bar.top, bar.Width(), bar.Height());
      else
        MoveWindow(bar.left, p.y - bar.Height() / 2, bar.Width(), bar.Height());
      Notice notice{};
      notice.header.hwndFrom = GetSafeHwnd();
      notice.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
      notice.header.code = kMovedCode;
      // The distance from the start, positive to the right or downwards: from 400 to 430 gives 30.
      // A click without movement still sends a notice, with 0.
      notice.delta = (m_nOrientation == 1 ? m_nTrackerX : m_nTrackerY) - m_nStart;
      // Sent after the bar has moved, so the receiver finds it in its final place. The notice
      // lives on the stack, and a receiver has to copy what it wants to keep.
      receiver->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
    }
  }
  Default();
  ReleaseCapture();
}

CSplitterBar::CSplitterBar() = default;
// Defined here because destroying m_pTracker needs the complete QRubberBand type, which this file
// includes.
CSplitterBar::~CSplitterBar() = default;

// The tracker: a band over the parent at the tracker position, three pixels
// across the bar's length (the pair of lines at -1 and +1 and the one
// between); called before and after each move, it shows the band while
// dragging and takes it away when the drag ends.
void CSplitterBar::DrawTracker() {
  CWnd* parent = GetParent();
  if (!m_bDragging || !parent || !parent->GetWidget()) {
    m_pTracker.reset();
    return;
  }
  // Created at the first call of a drag and reused until the drag ends. As a child of the parent's
  // widget it is placed in the parent's coordinates, hence the conversions below.
  if (!m_pTracker) m_pTracker = std::make_unique<QRubberBand>(QRubberBand::Line, parent->GetWidget());
  CRect bar;
  GetWindowRect(&bar);
  parent->ScreenToClient(&bar);
  CPoint p(m_nTrackerX, m_nTrackerY);
  parent->ScreenToClient(&p);
  if (m_nOrientation == 1)
    m_pTracker->setGeometry(p.x - 1, bar.top, 3, bar.Height());
  else
    m_pTracker->setGeometry(bar.left, p.y - 1, bar.Width(), 3);
  m_pTracker->show();
}
