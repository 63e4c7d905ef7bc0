// The page tab strip: items, layout, painting, scroll buttons and mouse.
#include "CustomTabCtrl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "platform/mfc/app.h"

IMPLEMENT_DYNAMIC(CCustomTabCtrl, CWnd)

namespace {

constexpr const char* kClassName = "CCustomTabCtrl";
// Checked by InsertItem, which refuses a longer label with -7.
constexpr int kMaxInsertLabel = 29;

// The arrow glyphs, 32 x 7, four bytes a row, a 0 bit an arrow pixel:
// first (bar and triangle), previous, next, last (triangle and bar).
constexpr BYTE kGlyphBits[28] = {0xBD, 0xFB, 0xDF, 0xBD, 0xB9, 0xF3, 0xCF, 0x9D, 0xB1, 0xE3, 0xC7, 0x8D, 0xA3, 0xC7,
                                 0xE3, 0xC5, 0xB1, 0xE3, 0xC7, 0x8D, 0xB9, 0xF3, 0xCF, 0x9D, 0xBD, 0xFB, 0xDF, 0xBD};

// Rows are four bytes with the leftmost pixel in the top bit. Glyph 2, x 3, y 1 is column 19, so
// it tests byte 6 with mask 0x10.
bool IsArrowPixel(int glyph, int x, int y) {
  int column = glyph * 8 + x;
  return !(kGlyphBits[y * 4 + column / 8] & (0x80 >> (column % 8)));
}

LOGFONT DefaultStripFont() {
  LOGFONT font{};
  font.lfHeight = 12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = 2;
  font.lfClipPrecision = 1;
  std::strcpy(font.lfFaceName, "Microsoft Sans Serif");
  return font;
}

// Index of a button in the state array: previous, next, first, last.
int StateIndex(int hit) {
  switch (hit) {
    case TSHT_PREV: return 0;
    case TSHT_NEXT: return 1;
    case TSHT_FIRST: return 2;
    default: return 3;
  }
}

// LineTo leaves out the end point itself. The old pen is selected back before pen is destroyed,
// since GDI does not delete a pen that is still in use by a device context.
void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color) {
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  dc->SelectObject(old);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCustomTabCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_TIMER()
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
END_MESSAGE_MAP()

CCustomTabCtrl::CCustomTabCtrl() {
  WNDCLASSA cls{};
  cls.style = 0x0008 | 0x0002 | 0x0001;  // CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW
  cls.lpfnWndProc = nullptr;              // the layer's procedure
  cls.hInstance = AfxGetInstanceHandle();
  cls.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t{COLOR_BTNFACE + 1});
  cls.lpszClassName = kClassName;
  if (!AfxRegisterClass(&cls)) AfxThrowResourceException();
  LOGFONT font = DefaultStripFont();
  SetStripFont(&font, FALSE);
  glyphBitmap_.CreateBitmap(32, 7, 1, 1, kGlyphBits);
}

CCustomTabCtrl::~CCustomTabCtrl() {
  *alive_ = false;
  if (editor_ && editor_->m_hWnd) editor_->DestroyWindow();
  items_.clear();
}

// Calls the base ModifyStyle, as the class's own version would also lay out and repaint. The
// layout call is needed for tabs inserted before the window existed, because UpdateLayout does
// nothing without one.
BOOL CCustomTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(kClassName, "", style, rect, parent, id)) return FALSE;
  CWnd::ModifyStyle(0, WS_CLIPCHILDREN);
  UpdateLayout(kFill, curSel_);
  return TRUE;
}

// ticks_, when set, replaces the clock. The steady clock's milliseconds are cut to 32 bits and so
// wrap around, which the subtraction in OnTimer allows for.
DWORD CCustomTabCtrl::Now() const {
  if (ticks_) return ticks_();
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// ---- items

int CCustomTabCtrl::InsertItem(int index, const CString& label, DWORD data) {
  // An index equal to the count appends.
  if (index < 0 || index > GetItemCount()) return -2;
  if (label.GetLength() > kMaxInsertLabel) return -7;
  try {
    items_.insert(items_.begin() + index, std::make_unique<CTabStripItem>(label, data));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Keeps the same tab current: with tab 2 current, an insert at 1 makes it 3. With no selection,
  // -1 is below any valid index and stays.
  if (curSel_ >= index) ++curSel_;
  UpdateLayout(kFill, curSel_);
  if (m_hWnd) Invalidate(FALSE);
  return index;
}

// When the current tab goes, its right neighbour takes over and slides into the same index, so
// curSel_ keeps its value; only at the end does the left neighbour take over. Of four tabs,
// deleting current tab 3 selects 2, while deleting current tab 1 selects the old tab 2, now
// numbered 1. The parent is not notified.
int CCustomTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return -2;
  int count = GetItemCount();
  if (count == 1) {
    curSel_ = -1;
  } else if (index == curSel_) {
    if (index == count - 1) {
      --curSel_;
      items_[size_t(curSel_)]->selected = true;
    } else {
      items_[size_t(index) + 1]->selected = true;
    }
  } else if (curSel_ > index) {
    --curSel_;
  }
  items_.erase(items_.begin() + index);
  UpdateLayout(kFill, curSel_);
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

// Sends no TSN_SELECT; that notification comes from PressAt alone.
int CCustomTabCtrl::SetCurSel(int index) { return SelectItem(index, false, false); }

int CCustomTabCtrl::GetItemText(int index, CString& label) const {
  if (index < 0 || index >= GetItemCount()) return -2;
  label = items_[size_t(index)]->text;
  return 0;
}

int CCustomTabCtrl::SetItemText(int index, const CString& label) {
  if (index < 0 || index >= GetItemCount()) return -2;
  items_[size_t(index)]->text = label;
  UpdateLayout(kFill, curSel_);
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

// A null font, or one that cannot be created, is replaced by the default. The bold font takes its
// size from the normal one but has its own face. Without redraw the tabs keep their old widths
// until the next UpdateLayout.
void CCustomTabCtrl::SetStripFont(const LOGFONT* font, BOOL redraw) {
  normalFont_.DeleteObject();
  boldFont_.DeleteObject();
  LOGFONT fallback = DefaultStripFont();
  if (!font || !normalFont_.CreateFontIndirect(font)) normalFont_.CreateFontIndirect(&fallback);
  LOGFONT bold{};
  normalFont_.GetLogFont(&bold);
  std::strcpy(bold.lfFaceName, "MS UI Gothic");
  bold.lfWeight = FW_BOLD;
  boldFont_.CreateFontIndirect(&bold);
  if (redraw && m_hWnd) {
    UpdateLayout(kFill, curSel_);
    Invalidate(TRUE);
  }
}

// When TSS_MULTIMARK is removed the marks are dropped, and when it is added the current tab starts
// out marked. The layout follows the base call because equal widths, end buttons and button hiding
// are all read from the style.
BOOL CCustomTabCtrl::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  if (remove & TSS_MULTIMARK)
    for (auto& item : items_) item->marked = false;
  if ((add & TSS_MULTIMARK) && curSel_ >= 0) items_[size_t(curSel_)]->marked = true;
  CWnd::ModifyStyle(remove, add, swpFlags);
  UpdateLayout(kFill, curSel_);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CCustomTabCtrl::SelectItem(int index, bool byMouse, bool ctrl) {
  if (index < 0 || index >= GetItemCount()) return -2;
  if (curSel_ >= 0 && curSel_ < GetItemCount()) items_[size_t(curSel_)]->selected = false;
  curSel_ = index;
  items_[size_t(index)]->selected = true;
  // A mouse click moves the strip only as far as needed to show the tab. A selection by code makes
  // the tab the first visible one, and kFill then pulls in earlier tabs if there is room.
  if (byMouse) {
    UpdateLayout(kShow, index);
  } else {
    firstVisible_ = index;
    UpdateLayout(kFill, index);
  }
  if (m_hWnd) Invalidate(FALSE);
  // Comes after curSel_ is set, because MarkItem treats the current tab specially. Its -4 for a
  // strip without TSS_MULTIMARK is ignored here.
  MarkItem(index, byMouse, ctrl);
  return 0;
}

// With ctrl a tab's mark is toggled, except on the current tab, which keeps its mark. Without ctrl
// an unmarked tab becomes the only marked one, while an already marked tab leaves the whole set
// alone. With 0 and 2 marked, a plain click on 1 marks it and clears both, but a click on 2
// changes nothing. markChanged records what PressAt has to report.
int CCustomTabCtrl::MarkItem(int index, bool byMouse, bool ctrl) {
  if (!(GetStyle() & TSS_MULTIMARK)) return -4;
  if (index < 0 || index >= GetItemCount()) return -2;
  for (auto& item : items_) item->markChanged = false;
  CTabStripItem& target = *items_[size_t(index)];
  if (ctrl) {
    if (index != curSel_) {
      target.marked = !target.marked;
      target.markChanged = byMouse;
    }
  } else if (!target.marked) {
    target.marked = true;
    target.markChanged = true;
    for (int i = 0; i < GetItemCount(); ++i) {
      CTabStripItem& other = *items_[size_t(i)];
      if (i == index || i == curSel_ || !other.marked) continue;
      other.marked = false;
      other.markChanged = byMouse;
    }
  }
  if (byMouse) UpdateLayout(kShow, index);
  if (m_hWnd) Invalidate(FALSE);
  return 0;
}

// ---- layout

int CCustomTabCtrl::ClientWidth() const {
  if (!m_hWnd) return 0;
  CRect r;
  GetClientRect(&r);
  return r.Width();
}

int CCustomTabCtrl::ClientHeight() const {
  if (!m_hWnd) return 0;
  CRect r;
  GetClientRect(&r);
  return r.Height();
}

int CCustomTabCtrl::ButtonCount() const { return (GetStyle() & TSS_ENDBUTTONS) ? 4 : 2; }
// For a client height of 20 this is 2 * 17 + 3 = 37 pixels, or 71 with four buttons; the tabs
// start to the right of it.
int CCustomTabCtrl::ButtonAreaWidth() const { return ButtonCount() * (ClientHeight() - 3) + 3; }

// Lays the tabs out from x = 0, as if there were no buttons and no scrolling, and returns the
// right edge of the last. Neighbours overlap by half the height. With H = 20 and two texts 40
// wide, the tabs span 0 to 64 and 54 to 118. Widths are taken in the bold font, so a tab keeps its
// size when it is selected or marked.
int CCustomTabCtrl::MeasureTabs() {
  const int H = ClientHeight();
  CDC dc;
  CFont* old = dc.SelectObject(&boldFont_);
  std::vector<int> widths;
  int widest = 0;
  for (auto& item : items_) {
    CRect r(0, 0, 0, 0);
    dc.DrawText(item->text, &r, DT_CALCRECT | DT_SINGLELINE);
    int w = r.Height() > 0 ? r.Width() : 0;
    widths.push_back(w);
    widest = std::max(widest, w);
  }
  dc.SelectObject(old);
  bool equal = GetStyle() & TSS_EQUALWIDTH;
  int x = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    int w = equal ? widest : widths[i];
    CTabStripItem& item = *items_[i];
    item.tabRect = CRect(x, 1, x + w + H + 4, H - 1);
    item.labelRect = CRect(x + H / 2, 1, x + w + H / 2 + 4, H - 1);
    x += item.tabRect.Width() - H / 2;
  }
  return items_.empty() ? 0 : items_.back()->tabRect.right;
}

// Turns measured positions into screen positions and sets the shapes: 0 hidden, 1 or 2 the stub of
// the tab before the first visible one (1 if current), 3 a full tab, 4 a full tab partly covered
// by the next. With tabs 64 wide, H = 20, B = 37 and firstVisible_ 2, the offset goes 37, -17,
// -71, which brings tab 2 from 108 to 37.
void CCustomTabCtrl::PlaceTabs(int offset) {
  const int H = ClientHeight(), B = ButtonAreaWidth(), last = GetItemCount() - 1;
  for (int i = 0; i <= last; ++i) {
    CTabStripItem& item = *items_[size_t(i)];
    if (i < firstVisible_ - 1) {
      item.shape = 0;
      offset -= item.tabRect.Width() - H / 2;
      item.labelRect.SetRectEmpty();
    } else if (i == firstVisible_ - 1) {
      item.shape = i == curSel_ ? 1 : 2;
      // Reads the measured width, so it must run before the next line replaces tabRect with the
      // stub.
      offset -= item.tabRect.Width() - H / 2;
      item.tabRect = CRect(B, 1, B + H / 2, H - 1);
      item.labelRect.SetRectEmpty();
    } else {
      item.shape = (i == curSel_ || i == last) ? 3 : 4;
      item.tabRect.OffsetRect(offset, 0);
      item.labelRect.OffsetRect(offset, 0);
    }
    MakeRegion(item);
  }
}

// PlaceTabs shifts the rectangles in place, so each further placement needs a fresh measurement;
// otherwise the offsets would add up.
void CCustomTabCtrl::Replace() {
  MeasureTabs();
  PlaceTabs(ButtonAreaWidth());
}

// A tab is wide at the top and narrow at the bottom. Shape 3 at 37 to 101, top 1, bottom 19, runs
// through (37,1), (41,9), (46,19), (92,19), (97,9) and (101,1). Shape 4 ends at (92,1) instead,
// leaving the upper right corner to its neighbour. Shapes with fewer corners repeat the last
// point, since six are always passed.
void CCustomTabCtrl::MakeRegion(CTabStripItem& item) const {
  const CRect& r = item.tabRect;
  const int L = r.left, T = r.top, R = r.right, Bt = r.bottom, h = Bt - T, h2 = h / 2, h4 = h / 4;
  // h2 stands as a y coordinate of its own, not below the top.
  POINT p[6];
  switch (item.shape) {
    case 1: p[0] = {L, T}, p[1] = {L, Bt}, p[2] = p[3] = p[4] = p[5] = {L + h2, T}; break;
    case 2: p[0] = {L, T}, p[1] = {L + h4, h2}, p[2] = p[3] = p[4] = p[5] = {L, Bt}; break;
    case 3:
    case 4:
      p[0] = {L, T}, p[1] = {L + h4, h2}, p[2] = {L + h2, Bt}, p[3] = {R - h2, Bt}, p[4] = {R - h4, h2};
      p[5] = item.shape == 3 ? POINT{R, T} : POINT{R - h2, T};
      break;
    default:
      for (POINT& q : p) q = {0, 0};
  }
  item.region.CreatePolygonRgn(p, 6, WINDING);
}

// Recomputes the tab rectangles, shapes and regions; mode decides how firstVisible_ may move. Call
// it after any change to labels, fonts, style, selection or size.
void CCustomTabCtrl::UpdateLayout(int mode, int index) {
  if (!m_hWnd) return;
  const int width = MeasureTabs(), client = ClientWidth(), count = GetItemCount();
  // If everything fits, or there are fewer than two tabs, the buttons get state 0, which hides
  // them, and the tabs use the full width from 0.
  if ((GetStyle() & TSS_HIDEIDLEBUTTONS) && (count < 2 || width <= client)) {
    std::fill(std::begin(buttonState_), std::end(buttonState_), 0);
    firstVisible_ = 0;
    PlaceTabs(0);
    if (mode == kEditing) PositionEditor(0, index);
    return;
  }
  // Only hidden buttons are reset to idle. A pressed one keeps state 3, on which the repeat in
  // OnTimer depends.
  for (int& state : buttonState_)
    if (state == 0) state = 1;
  if (count == 0) return;
  const int B = ButtonAreaWidth();
  auto lastRight = [&] { return items_.back()->tabRect.right; };
  // Brings in tabs from the left while the last tab ends short of the client edge. The loop goes
  // one step too far, so the last step is taken back: if starting at tab 2 fits and at tab 1 does
  // not, it stops at 1 and returns to 2. If all fit, it stops at -1 and returns to 0. When the
  // last tab already reaches the edge, nothing moves.
  auto fill = [&] {
    PlaceTabs(B);
    int steps = 0;
    while (firstVisible_ >= 0 && lastRight() < client) {
      --firstVisible_;
      ++steps;
      if (firstVisible_ >= 0) Replace();
    }
    if (steps > 0) {
      ++firstVisible_;
      Replace();
    }
  };
  switch (mode) {
    case kBack:
      PlaceTabs(B);
      if (firstVisible_ > 0) {
        --firstVisible_;
        Replace();
      }
      break;
    case kForward:
      PlaceTabs(B);
      // Scrolls on only while the last tab is cut off on the right.
      if (lastRight() > client && firstVisible_ != count - 1) {
        ++firstVisible_;
        Replace();
      }
      break;
    case kShow: {
      PlaceTabs(B);
      if (index < 0 || index >= count) break;
      CTabStripItem& item = *items_[size_t(index)];
      // The tab shows only as a stub at the left, so one step back makes it the first full tab.
      if (item.shape == 1 || item.shape == 2) {
        --firstVisible_;
        Replace();
        break;
      }
      // Replace updates the same item objects, so item shows the new position on each pass. The
      // loop ends once the tab fits or stands directly beside the buttons, where scrolling further
      // would hide it. A tab of shape 4 is not scrolled.
      while (firstVisible_ < index && item.shape == 3 && item.tabRect.right > client && item.tabRect.left > B) {
        ++firstVisible_;
        Replace();
      }
      break;
    }
    case kFirst:
      firstVisible_ = 0;
      Replace();
      break;
    case kLast:
      // Starts from the last tab alone and lets fill add as many earlier ones as fit.
      firstVisible_ = count - 1;
      fill();
      break;
    case kEditing:
      PlaceTabs(B);
      PositionEditor(B, index);
      break;
    default: fill();
  }
}

// ---- hit testing and notifications

int CCustomTabCtrl::ButtonState(int hit) const { return buttonState_[StateIndex(hit)]; }

// The areas adjoin without gaps and together cover ButtonAreaWidth. For H = 20 two buttons take 0
// to 18 and 18 to 37; four take 0 to 18, 18 to 35, 35 to 53 and 53 to 71.
CRect CCustomTabCtrl::ButtonHitRect(int hit) const {
  const int H = ClientHeight(), d = H - 3;
  if (ButtonCount() == 2) {
    return hit == TSHT_PREV ? CRect(0, 0, d + 1, H) : CRect(d + 1, 0, 2 * d + 3, H);
  }
  switch (hit) {
    case TSHT_FIRST: return CRect(0, 0, d + 1, H);
    case TSHT_PREV: return CRect(d + 1, 0, 2 * d + 1, H);
    case TSHT_NEXT: return CRect(2 * d + 1, 0, 3 * d + 2, H);
    default: return CRect(3 * d + 2, 0, 4 * d + 3, H);
  }
}

// Returns a tab index from 0 up, or a negative TSHT code. Buttons are tested before tabs, and
// hidden buttons and tabs are passed over.
int CCustomTabCtrl::HitTest(int x, int y) const {
  const bool four = ButtonCount() == 4;
  for (int hit : {TSHT_FIRST, TSHT_PREV, TSHT_NEXT, TSHT_LAST}) {
    if ((hit == TSHT_FIRST || hit == TSHT_LAST) && !four) continue;
    if (buttonState_[StateIndex(hit)] == 0) continue;
    if (ButtonHitRect(hit).PtInRect(CPoint(x, y))) return hit;
  }
  for (int i = 0; i < GetItemCount(); ++i) {
    const CTabStripItem& item = *items_[size_t(i)];
    if (item.shape != 0 && item.region.PtInRegion(POINT{x, y})) return i;
  }
  return TSHT_NOWHERE;
}

// For a button or an empty spot only the code, the item value and the point are filled in; the
// rest stays zero. The record lives on this stack frame, so the parent has to copy whatever it
// wants to keep. Returns the parent's answer, or 0 without a parent.
LRESULT CCustomTabCtrl::NotifyParent(UINT code, int item, int x, int y) {
  NMTABSTRIP nm;
  std::memset(&nm, 0, sizeof nm);
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  nm.hdr.code = code;
  nm.item = item;
  if (item >= 0 && item < GetItemCount()) {
    const CTabStripItem& tab = *items_[size_t(item)];
    // A label set longer than the record holds is cut to its first 31 bytes.
    std::strncpy(nm.text, tab.text, sizeof nm.text - 1);
    nm.data = tab.data;
    nm.labelRect = tab.labelRect;
    nm.selected = tab.selected;
    nm.marked = tab.marked;
  }
  nm.point = {x, y};
  CWnd* parent = GetParent();
  if (!parent) return 0;
  return parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// ---- mouse

int CCustomTabCtrl::ModeOfButton(int hit) {
  switch (hit) {
    case TSHT_FIRST: return kFirst;
    case TSHT_PREV: return kBack;
    case TSHT_NEXT: return kForward;
    default: return kLast;
  }
}

int CCustomTabCtrl::PressAt(UINT flags, CPoint point) {
  // Capture makes the button release arrive here even if the pointer has left the strip.
  SetCapture();
  int hit = HitTest(point.x, point.y);
  if (hit == TSHT_NOWHERE) {
    pressedCode_ = TSHT_NOWHERE;
    return hit;
  }
  if (hit < 0) {
    pressedCode_ = hit;
    // A button acts at once on the press; the timer then repeats the step for as long as the state
    // stays 3.
    buttonState_[StateIndex(hit)] = 3;
    UpdateLayout(ModeOfButton(hit), curSel_);
    Invalidate(FALSE);
    lastRepeatTick_ = Now();
    SetTimer(kRepeatTimer, 100);
    return hit;
  }
  pressedCode_ = TSHT_NOWHERE;
  const bool ctrl = flags & MK_CONTROL;
  if ((GetStyle() & TSS_MULTIMARK) && ctrl) {
    MarkItem(hit, true, true);
  } else {
    // Worked out before SelectItem overwrites curSel_, so that a click on the current tab sends no
    // TSN_SELECT.
    bool other = hit != curSel_;
    SelectItem(hit, true, ctrl);
    if (other) NotifyParent(TSN_SELECT, curSel_, point.x, point.y);
  }
  // The count is read again on each pass, because a handler in the parent may delete tabs.
  for (int i = 0; i < GetItemCount(); ++i)
    if (items_[size_t(i)]->markChanged) NotifyParent(TSN_MARKCHANGE, i, point.x, point.y);
  return hit;
}

void CCustomTabCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // Sent before the selection changes, so the selected flag in the record tells whether the tab
  // was already current. The handler may destroy the window, hence the check that follows.
  NotifyParent(TSN_CLICK, HitTest(point.x, point.y), point.x, point.y);
  if (!m_hWnd) return;
  PressAt(flags, point);
  Default();
}

// Windows sends this in place of the second button-down, so the press is handled here too, and
// fast clicks on a scroll button all count.
void CCustomTabCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  int hit = PressAt(flags, point);
  if (hit >= 0) {
    pressedCode_ = TSHT_NOWHERE;
    // The press may have scrolled the strip, or a handler may have changed the tabs, so editing
    // starts only if the same index is still under the pointer.
    if (HitTest(point.x, point.y) == hit) EditLabel(hit, TRUE);
  }
  if (m_hWnd) Default();
}

// Sets all four states to idle, which would also bring hidden buttons back; both callers therefore
// check first that buttons are shown.
void CCustomTabCtrl::StopButtons() {
  std::fill(std::begin(buttonState_), std::end(buttonState_), 1);
  Invalidate(FALSE);
  KillTimer(kRepeatTimer);
}

void CCustomTabCtrl::OnLButtonUp(UINT, CPoint) {
  if (std::any_of(std::begin(buttonState_), std::end(buttonState_), [](int s) { return s != 0; })) StopButtons();
  pressedCode_ = TSHT_NOWHERE;
  ReleaseCapture();
}

void CCustomTabCtrl::OnRButtonDown(UINT, CPoint point) {
  NotifyParent(TSN_RIGHTCLICK, HitTest(point.x, point.y), point.x, point.y);
  if (m_hWnd) Default();
}

void CCustomTabCtrl::OnMouseMove(UINT flags, CPoint point) {
  // The window layer reports every leave of the strip; nothing to request.
  const bool four = ButtonCount() == 4;
  for (int hit : {TSHT_FIRST, TSHT_PREV, TSHT_NEXT, TSHT_LAST}) {
    if ((hit == TSHT_FIRST || hit == TSHT_LAST) && !four) continue;
    int& state = buttonState_[StateIndex(hit)];
    if (state == 0) continue;
    if (ButtonHitRect(hit).PtInRect(point)) {
      // A pressed button returns to 3 when the pointer comes back to it and drops to 1 while it is
      // elsewhere, which pauses the repeat. State 2, the pointer resting on a button, needs no
      // press in progress and the left button up.
      state = pressedCode_ == hit ? 3 : (pressedCode_ == TSHT_NOWHERE && !(flags & MK_LBUTTON)) ? 2 : 1;
    } else {
      state = 1;
    }
    Invalidate(FALSE);
  }
}

void CCustomTabCtrl::OnMouseLeave() {
  if (buttonState_[0] == 0 && buttonState_[1] == 0) return;
  StopButtons();
}

void CCustomTabCtrl::OnTimer(UINT_PTR id) {
  Default();
  if (id != kRepeatTimer) return;
  for (int hit : {TSHT_FIRST, TSHT_PREV, TSHT_NEXT, TSHT_LAST}) {
    if (buttonState_[StateIndex(hit)] != 3) continue;
    DWORD now = Now();
    // The timer fires about every 100 ms, so ticks at 100 and 200 are too early and the one at 300
    // repeats the step. The unsigned difference also holds across a wrap: from 0xFFFFFFF0 to 0xF0
    // is 256.
    if (DWORD(now - lastRepeatTick_) < 250) continue;
    UpdateLayout(ModeOfButton(hit), curSel_);
    Invalidate(FALSE);
    lastRepeatTick_ = now;
    break;
  }
}

void CCustomTabCtrl::OnSize(UINT type, int cx, int cy) {
  Default();
  (void)type;
  // A size of zero, as when minimised, keeps the last layout.
  if (cx > 0 && cy > 0) UpdateLayout(kFill, curSel_);
}

// ---- painting

void CCustomTabCtrl::OnPaint() {
  // Created before anything can return, because it also validates the window; otherwise WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return;
  CBitmap* old = memory.SelectObject(&bitmap);
  // The strip is drawn off screen and copied in one go, which avoids flicker.
  DrawStrip(&memory, client);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // bitmap is destroyed before memory, so it must be out of the device context by then.
  memory.SelectObject(old);
}

void CCustomTabCtrl::DrawStrip(CDC* dc, const CRect& client) {
  const int H = client.Height(), d = H - 3, B = ButtonAreaWidth();
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  const bool buttons = buttonState_[0] != 0 && buttonState_[1] != 0;
  if (buttons) {
    CPen pen(PS_SOLID, 1, text);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(0, 1, B, H);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    struct Button {
      int hit;
      CRect rect;
      int glyph;
    };
    std::vector<Button> drawn;
    if (ButtonCount() == 4) {
      drawn = {{TSHT_FIRST, CRect(1, 2, d + 1, H - 1), 0},
               {TSHT_LAST, CRect(3 * d + 2, 2, 4 * d + 2, H - 1), 3},
               {TSHT_PREV, CRect(d + 1, 2, 2 * d + 1, H - 1), 1},
               {TSHT_NEXT, CRect(2 * d + 2, 2, 3 * d + 2, H - 1), 2}};
    } else {
      drawn = {{TSHT_PREV, CRect(1, 2, d + 1, H - 1), 1}, {TSHT_NEXT, CRect(d + 2, 2, 2 * d + 2, H - 1), 2}};
    }
    for (Button& b : drawn) {
      CRect frame = b.rect;
      // Closes the one-pixel gap to the previous button. For H = 20 with two buttons, previous
      // ends at 18 and next starts at 19, so its frame starts at 18. The glyph is still centred in
      // the unchanged rectangle.
      if (b.hit == TSHT_NEXT) --frame.left;
      bool pushed = buttonState_[StateIndex(b.hit)] == 3;
      dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
      DrawGlyph(dc, b.glyph, b.rect.left + (b.rect.Width() - 8) / 2, b.rect.top + (b.rect.Height() - 7) / 2, text);
    }
  }
  for (auto& item : items_) {
    // The current tab is left for last, so that it covers the slanted ends of both neighbours.
    if (item->shape == 0 || item->selected) continue;
    DrawTab(dc, *item, item->marked ? &boldFont_ : &normalFont_);
  }
  CTabStripItem* selected = curSel_ >= 0 && curSel_ < GetItemCount() ? items_[size_t(curSel_)].get() : nullptr;
  if (selected && selected->shape != 0) DrawTab(dc, *selected, &boldFont_);
  const int x0 = buttons ? B : 0;
  // The line along the top is left open across the current tab, so that the tab joins what lies
  // above it.
  if (selected && selected->shape != 0) {
    Line(dc, x0, 1, selected->tabRect.left, 1, text);
    Line(dc, selected->tabRect.right, 1, client.right, 1, text);
  } else {
    Line(dc, x0, 1, client.right, 1, text);
  }
}

void CCustomTabCtrl::DrawTab(CDC* dc, CTabStripItem& item, CFont* font) {
  const CRect& r = item.tabRect;
  const int L = r.left, T = r.top, R = r.right, Bt = r.bottom, h2 = (Bt - T) / 2;
  const bool front = item.selected || item.marked;
  const COLORREF fill = GetSysColor(front ? COLOR_WINDOW : COLOR_BTNFACE);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
  CBrush brush(fill);
  dc->FillRgn(&item.region, &brush);
  // A stub shows only its right slanted edge and carries no label.
  if (item.shape == 1 || item.shape == 2) {
    Line(dc, L, Bt, L + h2, T, text);
    if (!item.selected) Line(dc, L - 1, Bt, L + h2 - 1, T, shadow);
    return;
  }
  Line(dc, L, T, L + h2, Bt, text);
  Line(dc, L + h2, Bt, R - h2, Bt, shadow);
  if (!item.selected) Line(dc, R - h2 - 1, Bt, R - 1, T, shadow);
  Line(dc, R - h2, Bt, R, T, text);
  CFont* oldFont = dc->SelectObject(font);
  COLORREF oldText = dc->SetTextColor(GetSysColor(front ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  COLORREF oldBack = dc->SetBkColor(fill);
  int oldMode = dc->SetBkMode(OPAQUE);
  // The text stays between the two slants: a tab from 37 to 101 with h2 = 9 has its label box from
  // 46 to 92.
  CRect label(L + h2, T + 2, R - h2, Bt - 2);
  dc->DrawText(item.text, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  dc->SetBkMode(oldMode);
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldFont);
}

void CCustomTabCtrl::DrawGlyph(CDC* dc, int glyph, int x, int y, COLORREF color) {
  // Arrow pixels take the colour, the others stay: target ^ C, & mask,
  // ^ C, with C the arrow in the colour on white.
  CDC colourDc, maskDc;
  CBitmap colour;
  if (!colourDc.CreateCompatibleDC(dc) || !maskDc.CreateCompatibleDC(dc) ||
      !colour.CreateCompatibleBitmap(dc, 8, 7))
    return;
  CBitmap* oldColour = colourDc.SelectObject(&colour);
  colourDc.FillSolidRect(0, 0, 8, 7, RGB(255, 255, 255));
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 8; ++col)
      if (IsArrowPixel(glyph, col, row)) colourDc.SetPixel(col, row, color);
  CBitmap* oldMask = maskDc.SelectObject(&glyphBitmap_);
  // On an arrow pixel the mask clears the target and the last step leaves C. Elsewhere the mask
  // keeps every bit and the two XORs with white cancel out.
  dc->BitBlt(x, y, 8, 7, &colourDc, 0, 0, SRCINVERT);
  dc->BitBlt(x, y, 8, 7, &maskDc, glyph * 8, 0, SRCAND);
  dc->BitBlt(x, y, 8, 7, &colourDc, 0, 0, SRCINVERT);
  // A bitmap can be selected into only one device context at a time, so the shared glyphBitmap_
  // has to be released for the next glyph.
  maskDc.SelectObject(oldMask);
  colourDc.SelectObject(oldColour);
}
