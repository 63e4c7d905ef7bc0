/*
 * Puts two panes side by side or one above the other in a static control, with a bar between them
 * that the user can drag. Create takes over the panes, reads the stored position and lays them
 * out, and after that every change ends in LayoutVertical or LayoutHorizontal, which take the
 * centre of the bar. Dragging draws just an inverted band and moves the panes when the button is
 * released. The left width or bottom height is remembered so that resizing can keep it, and it is
 * stored again when the window is destroyed. Messages from the panes are passed on to the dialog
 * that owned them.
 */
#include "PaneSplitter.h"

#include "platform/mfc/app.h"
#include "platform/mfc/cursor.h"
#include "platform/mfc/dc.h"
#include "platform/window.h"

namespace {

constexpr const char* kVertSection = "splt\\init_v";
constexpr const char* kHorizSection = "splt\\init_h";
// Style bits for Create: 1 gives an upright bar with panes left and right, 2 a level bar with
// panes above and below. They also reach the static control as text alignment, which shows nothing
// because its text is empty.
constexpr DWORD kVerticalBit = 1, kHorizontalBit = 2;

// The control id ends the section name, so every splitter keeps a position of its own: id 1005
// gives "splt\init_v1005".
CString Section(const char* prefix, UINT id) {
  CString section;
  section.Format("%s%d", prefix, static_cast<int>(id));
  return section;
}

// Without an application object there is no profile, and the fallback is used.
int ProfileInt(const CString& section, const char* key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? static_cast<int>(app->GetProfileInt(section, key, fallback)) : fallback;
}

void WriteProfile(const CString& section, const char* key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPaneSplitter, CStatic)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPaneSplitter::CPaneSplitter() = default;

BOOL CPaneSplitter::Create(DWORD style, CWnd* parent, CWnd* pane1, CWnd* pane2, UINT id, const RECT& rect,
                           int minimum1, int minimum2) {
  // Set first, because the set-up below builds the profile section from it.
  m_nID = id;
  // Notification style, so that the static control gets the mouse.
  if (!CStatic::Create("", style | SS_NOTIFY, rect, parent, id)) return FALSE;
  // The panes move into the splitter; the dialog stays the window their
  // notifications go to.
  m_pOwner = parent;
  // From here on the panes send their notifications to the splitter, which is why OnNotify and
  // OnCommand forward them.
  if (pane1) pane1->SetParent(this);
  if (pane2) pane2->SetParent(this);
  m_nTopMin = m_nLeftMin = minimum1;
  m_nBottomMin = m_nRightMin = minimum2;
  // If both bits are given, the horizontal set-up runs last and decides the mode.
  if (style & kVerticalBit) SetupVertical(pane1, pane2, minimum1, minimum2);
  if (style & kHorizontalBit) SetupHorizontal(pane1, pane2, minimum1, minimum2);
  return TRUE;
}

CRect CPaneSplitter::Client() const {
  CRect client;
  GetClientRect(&client);
  return client;
}

// The stored number is the right edge of the left pane, by default twice its minimum. Half the bar
// is added because LayoutVertical expects the centre. With m_nW at 4 and p at 100 the centre is
// 102, the left pane ends at 100 and the right one starts at 104.
void CPaneSplitter::SetupVertical(CWnd* left, CWnd* right, int leftMin, int rightMin) {
  m_bVertical = true;
  m_bHorizontal = false;
  m_pLeft = left;
  m_pRight = right;
  m_nLeftMin = leftMin;
  m_nRightMin = rightMin;
  const CRect client = Client();
  const int p = ProfileInt(Section(kVertSection, m_nID), "VertSplitPos", 2 * m_nLeftMin);
  m_rcLeft.SetRect(client.left, client.top, p, client.bottom);
  LayoutVertical(p + m_nW / 2);
  m_nLeftWidth = p - client.left;
}

// Here the height of the bottom pane is stored, not a position from the top. In a client area 300
// high, with a height of 100 and m_nW at 4, the centre is 198, the bottom pane starts at 200 and
// the top pane ends at 196.
void CPaneSplitter::SetupHorizontal(CWnd* top, CWnd* bottom, int topMin, int bottomMin) {
  m_bHorizontal = true;
  m_bVertical = false;
  m_pTop = top;
  m_pBottom = bottom;
  m_nTopMin = topMin;
  m_nBottomMin = bottomMin;
  m_nBottomHeight = ProfileInt(Section(kHorizSection, m_nID), "HorizSplitPos", 2 * m_nBottomMin);
  LayoutHorizontal(Client().bottom - m_nBottomHeight - m_nW / 2);
}

void CPaneSplitter::LayoutVertical(int x) {
  const CRect client = Client();
  // The area that takes the mouse is twice as wide as the visible gap, reaching m_nW to each side
  // of the centre, so it also covers a strip of the panes' edges.
  m_rcVBar.SetRect(x - m_nW, client.top, x + m_nW, client.bottom);
  if (m_pLeft && m_pLeft->GetSafeHwnd()) {
    m_rcLeft.SetRect(client.left, client.top, x - m_nW / 2, client.bottom);
    m_pLeft->MoveWindow(&m_rcLeft, TRUE);
  }
  if (m_pRight && m_pRight->GetSafeHwnd()) {
    // Derived from the left rectangle, so the left pane has to be placed first.
    m_rcRight.SetRect(m_rcLeft.right + m_nW, client.top, client.right, client.bottom);
    m_pRight->MoveWindow(&m_rcRight, TRUE);
  }
}

void CPaneSplitter::LayoutHorizontal(int y) {
  const CRect client = Client();
  m_rcHBar.SetRect(0, y - m_nW, client.right, y + m_nW);
  // The mirror image of the vertical case: the bottom rectangle comes first, and the top pane ends
  // m_nW above it.
  m_rcBottom.SetRect(client.left, y + m_nW / 2, client.right, client.bottom);
  if (m_pBottom && m_pBottom->GetSafeHwnd()) m_pBottom->MoveWindow(&m_rcBottom, TRUE);
  if (m_pTop && m_pTop->GetSafeHwnd()) {
    m_rcTop.SetRect(client.left, client.top, client.right, m_rcBottom.top - m_nW);
    m_pTop->MoveWindow(&m_rcTop, TRUE);
  }
}

// With too little room the left (top) minimum wins.
int CPaneSplitter::ClampX(int x) const {
  const CRect client = Client();
  // The order of the two limits matters. In a client area 80 wide with minimums of 50 and 50, the
  // first gives 30 and the second raises it to 50. With 300 there is room, and x stays between 50
  // and 250.
  x = std::min(x, static_cast<int>(client.right) - m_nRightMin);
  return std::max(x, static_cast<int>(client.left) + m_nLeftMin);
}

int CPaneSplitter::ClampY(int y) const {
  const CRect client = Client();
  y = std::min(y, static_cast<int>(client.bottom) - m_nBottomMin);
  return std::max(y, static_cast<int>(client.top) + m_nTopMin);
}

// The position is a pane's edge, not the bar's centre: the right edge of the left pane or the top
// of the bottom pane. GetSplitPos gives the same number back. It is not clamped to the minimums,
// so callers must pass a sensible value. The remembered width or height is updated too, or the
// next OnSize would undo the move.
void CPaneSplitter::SetSplitPos(int position) {
  const CRect client = Client();
  if (m_bVertical) {
    m_rcLeft.SetRect(client.left, client.top, position, client.bottom);
    LayoutVertical(position + m_nW / 2);
    m_nLeftWidth = m_rcLeft.Width();
  } else if (m_bHorizontal) {
    m_rcBottom.SetRect(client.left, position, client.right, client.bottom);
    m_nBottomHeight = client.bottom - position;
    LayoutHorizontal(position - m_nW / 2);
  }
}

int CPaneSplitter::GetSplitPos() const {
  if (m_bVertical) return m_rcLeft.right;
  if (m_bHorizontal) return m_rcBottom.top;
  return 0;
}

int CPaneSplitter::GetSplitMode() const { return m_bVertical ? 1 : m_bHorizontal ? 2 : 0; }

// Hands the panes' notifications to the dialog, together with its answer, as if it were still
// their parent. Returning TRUE ends the handling here.
BOOL CPaneSplitter::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!m_pOwner) return CStatic::OnNotify(wParam, lParam, result);
  *result = m_pOwner->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

BOOL CPaneSplitter::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (!m_pOwner) return CStatic::OnCommand(wParam, lParam);
  m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

// The left width or the bottom height stays and the other pane takes the change. The clamped value
// is not written back to m_nBottomHeight, so a bottom pane squeezed by a small window regains its
// height when the window grows again.
void CPaneSplitter::OnSize(UINT type, int cx, int cy) {
  CStatic::OnSize(type, cx, cy);
  if (m_bVertical) LayoutVertical(m_nLeftWidth + m_nW / 2);
  if (m_bHorizontal) LayoutHorizontal(ClampY(cy - m_nBottomHeight - m_nW / 2));
}

void CPaneSplitter::OnLButtonDown(UINT flags, CPoint point) {
  {
    CClientDC dc(this);
    dc.DPtoLP(&point);
  }
  if (m_bVertical && m_rcVBar.PtInRect(point)) {
    // The drag rectangle is the whole splitter in screen coordinates. It is moved along with the
    // mouse, and DrawTracker works out the band's place from it.
    GetWindowRect(&m_rcVDrag);
    m_bVDrag = true;
    m_ptVLast = CPoint(point.x, 0);
    DrawTracker(true);
    // The capture keeps the moves coming when the mouse leaves the splitter. The focus is taken so
    // that Escape passes through PreTranslateMessage, and the former holder is remembered for that
    // case.
    SetCapture();
    m_pVFocus = GetFocus();
    SetFocus();
    ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
  } else if (m_bHorizontal && m_rcHBar.PtInRect(point)) {
    GetWindowRect(&m_rcHDrag);
    m_bHDrag = true;
    m_ptHLast = CPoint(0, point.y);
    DrawTracker(false);
    SetCapture();
    m_pHFocus = GetFocus();
    SetFocus();
    ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
  }
  CStatic::OnLButtonDown(flags, point);
}

void CPaneSplitter::OnMouseMove(UINT flags, CPoint point) {
  if (m_bVertical) {
    if (m_rcVBar.PtInRect(point)) ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    if (m_bVDrag) {
      // The band must be erased at the old place before the rectangle moves, since a second
      // inversion removes it only at exactly the same spot.
      DrawTracker(true);
      CPoint p(ClampX(point.x), 0);
      m_rcVDrag.OffsetRect(p - m_ptVLast);
      DrawTracker(true);
      // Keeps the clamped point, not the mouse's own. With a limit of 250, going from 200 to 290
      // moves the band by 50, and coming back to 270 moves it by 0, so the band stays at the limit
      // until the mouse is inside again.
      m_ptVLast = p;
    }
  }
  if (m_bHorizontal) {
    if (m_rcHBar.PtInRect(point)) ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    if (m_bHDrag) {
      DrawTracker(false);
      CPoint p(0, ClampY(point.y));
      m_rcHDrag.OffsetRect(p - m_ptHLast);
      DrawTracker(false);
      m_ptHLast = p;
    }
  }
  CStatic::OnMouseMove(flags, point);
}

void CPaneSplitter::OnLButtonUp(UINT flags, CPoint point) {
  if (m_bVDrag) {
    const int x = ClampX(point.x);
    // Erased before the layout, because the layout changes the bar rectangle from which
    // DrawTracker works out the band's place.
    DrawTracker(true);
    m_bVDrag = false;
    LayoutVertical(x);
    m_nLeftWidth = m_rcLeft.Width();
    ::ReleaseCapture();
  }
  if (m_bHDrag) {
    const int y = ClampY(point.y);
    DrawTracker(false);
    LayoutHorizontal(y);
    m_nBottomHeight = m_rcBottom.Height();
    m_bHDrag = false;
    ::ReleaseCapture();
  }
  CStatic::OnLButtonUp(flags, point);
}

// Escape gives up a drag: the band is erased, the panes stay where they were and the focus goes
// back. With the flag cleared, the later button release does nothing. The key is still passed on
// to the base class.
BOOL CPaneSplitter::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (m_bVDrag) {
      DrawTracker(true);
      ::ReleaseCapture();
      if (m_pVFocus) m_pVFocus->SetFocus();
      m_bVDrag = false;
    }
    if (m_bHDrag) {
      DrawTracker(false);
      ::ReleaseCapture();
      if (m_pHFocus) m_pHFocus->SetFocus();
      m_bHDrag = false;
    }
  }
  return CStatic::PreTranslateMessage(msg);
}

// An XOR band on the parent window: drawn twice, the screen is as before.
void CPaneSplitter::DrawTracker(bool vertical) {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect parentRect;
  parent->GetWindowRect(&parentRect);
  CRect r = vertical ? m_rcVDrag : m_rcHDrag;
  // The device context of a whole window starts at the window's top left corner, so the screen
  // coordinates are made relative to it.
  r.OffsetRect(-parentRect.left, -parentRect.top);
  CWindowDC dc(parent);
  CBrush brush;
  brush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  CBrush* old = dc.SelectObject(&brush);
  if (vertical)
    dc.PatBlt(r.left + m_rcVBar.left + m_nW, r.top, m_nW, r.Height(), PATINVERT);
  else
    dc.PatBlt(r.left, r.top + m_rcHBar.top + m_nW / 2, r.Width(), m_nW, PATINVERT);
  // A brush that is still selected into a device context cannot be deleted, so the old one goes
  // back first.
  dc.SelectObject(old);
  brush.DeleteObject();
}

// Stores the same measures that the set-up reads: the right edge for left and right panes, the
// height for the bottom one. An empty rectangle is not written, so a pane without any extent does
// not replace the stored position.
void CPaneSplitter::OnDestroy() {
  CStatic::OnDestroy();
  if (!m_rcLeft.IsRectEmpty()) WriteProfile(Section(kVertSection, m_nID), "VertSplitPos", m_rcLeft.right);
  if (!m_rcBottom.IsRectEmpty()) WriteProfile(Section(kHorizSection, m_nID), "HorizSplitPos", m_rcBottom.Height());
}
