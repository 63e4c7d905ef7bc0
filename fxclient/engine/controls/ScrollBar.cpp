/*
 * Turns mouse input and the owner's figures into one clamped scroll position and lays out three
 * child buttons to show it. The first SetScrollInfo settles the orientation and makes the parts,
 * before or after the bar is placed; later calls refresh range, page and position. A change of
 * position, whether from SetPos, a click, the repeat timer, a drag or the wheel, goes through
 * StoreAndNotify, which stores it, moves the thumb and then tells the owner. Drag speed depends on
 * both range and track, so SetScrollInfo and SetObjectRects both work it out again.
 */
#include "ScrollBar.h"

#include <algorithm>

#include "ControlServices.h"
#include "EngineHelpers.h"
#include "platform/mfc/dc.h"

template <>
const IID& CUXControlImpl<IUXCtlScrollBar>::InterfaceId() {
  return IID_IUXCtlScrollBar;
}

namespace {

using ux::Inside;

// The delay timer runs out once after a press and then starts the repeat timer. StopRepeat kills
// both, because either may be pending.
enum : UINT_PTR { kDelayTimer = 100, kRepeatTimer = 200 };
constexpr LONG kThumbAction = -1;
constexpr LONG kMinThumb = 15;

void SetGdi(IUXControl* control, const char* name) {
  BSTR text = SysAllocStringSjis(name);
  control->put_GDI(text);
  SysFreeString(text);
}

RECT SiteRectOf(IUXControl* part) {
  // Stays all zero for a part without a node or a site.
  RECT r{0, 0, 0, 0};
  if (ux::ControlNode* node = ux::NodeOf(part))
    if (IUXSiteObject* site = node->Site()) site->GetSiteRect(&r);
  return r;
}

}  // namespace

HRESULT CUXCtlScrollBar::Create(IUnknown** object) {
  if (!object) return E_POINTER;
  auto* bar = new CUXCtlScrollBar;
  // The container takes the same system value off its client area for a bar, so the parts are as
  // thick as the strip they stand in.
  bar->m_nArrowSize = ux::GetSystemValue(3);
  SetGdi(bar, "scroll");
  *object = static_cast<IUXCtlScrollBar*>(bar);
  return S_OK;
}

CUXCtlScrollBar::~CUXCtlScrollBar() {
  // With the flag cleared PlaceThumb does nothing, so a SetPos made while the event is handled
  // moves no parts.
  m_bPartsCreated = 0;
  Fire(ux::kEventDestroy, {});
  for (IUXControl** part : {&m_pThumb, &m_pArrowDown, &m_pArrowUp}) {
    if (*part) (*part)->Release();
    *part = nullptr;
  }
  // The parts go while the window they draw in still exists.
  ReleaseChildren();
  if (wnd_) {
    wnd_->Disconnect();
    if (wnd_->m_hWnd && IsWindow(wnd_->m_hWnd)) wnd_->DestroyWindow();
  }
}

HRESULT CUXCtlScrollBar::QueryInterface(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUXWindow) {
    *object = static_cast<IUXCtlScrollBar*>(this);
    AddRef();
    return S_OK;
  }
  return Base::QueryInterface(iid, object);
}

HWND CUXCtlScrollBar::OwnWindow() { return wnd_ && wnd_->m_hWnd && IsWindow(wnd_->m_hWnd) ? wnd_->m_hWnd : nullptr; }

LONG CUXCtlScrollBar::Length() const {
  return m_nBarType == 1 ? rect_.right - rect_.left : rect_.bottom - rect_.top;
}

LONG CUXCtlScrollBar::ThumbLength() const {
  const LONG track = Track();
  // The thumb takes the page's share of the whole content: range 0 to 300, page 100 and track 200
  // give 100 * 200 / 400 = 50. The product is formed in 64 bits so that large figures do not
  // overflow, and the lower limit of 1 prevents a division by zero.
  const LONG span = std::max(m_nMax + m_nPage - m_nMin, 1);
  const LONG t = static_cast<LONG>(static_cast<long long>(m_nPage) * track / span);
  if (std::max(t, kMinThumb) >= track) return track;
  return std::max(t, kMinThumb);
}

void CUXCtlScrollBar::CreateParts(LONG type) {
  const bool horizontal = type == 1;
  struct PartSpec {
    IUXControl** slot;
    LONG style;
    const char* gdi;
  } parts[] = {
      {&m_pArrowUp, horizontal ? NCS_EXTBOTTOM : NCS_EXTRIGHT, horizontal ? "sys_scroll_hup" : "sys_scroll_vup"},
      {&m_pArrowDown, horizontal ? (NCS_EXTBOTTOM | NCS_POSRIGHT) : (NCS_EXTRIGHT | NCS_POSBOTTOM),
       horizontal ? "sys_scroll_hdown" : "sys_scroll_vdown"},
      {&m_pThumb, 0, horizontal ? "sys_scroll_hthumb" : "sys_scroll_vthumb"},
  };
  for (const PartSpec& part : parts) {
    IOleObject* made = nullptr;
    char tag[] = "button";
    if (ContainerSide()->CreateObjectEx(tag, nullptr, 0, 0, m_nArrowSize, m_nArrowSize, &made) != S_OK || !made)
      continue;
    // The slot keeps this reference until the destructor releases it. A part that could not be
    // made leaves its slot null, so code that uses a slot has to check it.
    made->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(part.slot));
    made->Release();
    if (!*part.slot) continue;
    // The thumb gets no docking style, since PlaceThumb positions it.
    if (part.style) (*part.slot)->Modify_Style(0, NCS_HCENTER | part.style);
    SetGdi(*part.slot, part.gdi);
  }
}

HRESULT CUXCtlScrollBar::SetScrollInfo(LONG nType, LONG nMin, LONG nMax, LONG nPage, LONG nPos) {
  // The owner hands its bar the same figures again on every change of its
  // content (a grid on every rate of a row): the thumb stays where it is and
  // the bar is not drawn again.
  const bool placed = m_bPartsCreated;
  const LONG was[4] = {m_nMin, m_nMax, m_nPage, m_nPos};
  if (!m_bPartsCreated) {
    m_nBarType = nType;
    CreateParts(nType);
    m_bPartsCreated = 1;
    if (ux::ControlNode* owner = Container()) m_pOwner = owner->Control();
    // The bar type is known now: the rectangle moves into its strip.
    if (placed_) {
      RECT given = given_, clip = clip_;
      rect_ = RECT{};
      SetObjectRects(given, &clip);
    }
    LayoutChildren(nullptr);
  }
  // Range before position: SetPos clamps to the stored limits. With an old maximum of 100, a new
  // position of 200 in a range up to 300 would otherwise end at 100.
  SetRange(nMin, nMax);
  SetPage(nPage);
  SetPos(nPos);
  if (placed && was[0] == m_nMin && was[1] == m_nMax && was[2] == m_nPage && was[3] == m_nPos) return S_OK;
  PlaceThumb();
  UpdateUnitsPerPixel();
  return S_OK;
}

HRESULT CUXCtlScrollBar::SetRange(LONG nMin, LONG nMax) {
  // Content smaller than its view comes in as a negative maximum. It becomes 0, which leaves
  // position 0 as the only one and lets the thumb fill the track.
  m_nMin = std::max<LONG>(nMin, 0);
  m_nMax = std::max<LONG>(nMax, 0);
  return S_OK;
}

HRESULT CUXCtlScrollBar::SetPos(LONG nPos) {
  const LONG pos = std::min(m_nMax, std::max(m_nMin, nPos));
  if (pos == m_nPos) return S_OK;
  StoreAndNotify(pos);
  return S_OK;
}

HRESULT CUXCtlScrollBar::SetPage(LONG nPage) {
  m_nPage = nPage;
  return S_OK;
}

HRESULT CUXCtlScrollBar::SetUpDownStep(LONG nstep) {
  m_nStep = nstep;
  return S_OK;
}

void CUXCtlScrollBar::PlaceThumb() {
  if (!m_bPartsCreated || !m_pThumb) return;
  const LONG track = Track(), thumb = ThumbLength();
  // Position 100 of 0 to 300, with track 200 and thumb 50, gives 150 * 100 / 300 = 50 pixels past
  // the first arrow. An empty range would divide by zero and so gives 0.
  const LONG offset =
      m_nMax == m_nMin ? 0 : static_cast<LONG>(static_cast<long long>(track - thumb) * m_nPos / (m_nMax - m_nMin));
  RECT inner = InnerRect();
  if (m_nBarType == 1)
    m_pThumb->Move(m_nArrowSize + offset, 0, thumb, m_nArrowSize, &inner);
  else
    m_pThumb->Move(0, m_nArrowSize + offset, m_nArrowSize, thumb, &inner);
  if (HWND own = OwnWindow()) InvalidateRect(own, nullptr, FALSE);
}

// A thumb that fills the track cannot move: no units per pixel.
void CUXCtlScrollBar::UpdateUnitsPerPixel() {
  const LONG travel = Track() - ThumbLength();
  m_fUnitsPerPixel = travel > 0 ? static_cast<float>(m_nMax - m_nMin) / static_cast<float>(travel) : 0.0f;
}

void CUXCtlScrollBar::NotifyOwner() {
  HWND own = OwnWindow();
  if (!m_pOwner || !own) return;
  // Paints the moved thumb at once, before the owner starts its own work for the new position.
  UpdateWindow(own);
  m_pOwner->OnUpdateScroll(m_nBarType, m_nPos);
}

void CUXCtlScrollBar::StoreAndNotify(LONG pos) {
  m_nPos = pos;
  PlaceThumb();
  NotifyOwner();
}

// Each move stops at the end of the range and nothing is sent when the position stays: with step
// 10 and maximum 300, line down takes 295 to 300 and a repeat there is silent.
void CUXCtlScrollBar::PerformAction(LONG action) {
  LONG pos = m_nPos;
  switch (action) {
    case 0: pos = std::max(m_nPos - m_nStep, m_nMin); break;
    case 1: pos = std::min(m_nPos + m_nStep, m_nMax); break;
    case 2: pos = std::max(m_nPos - m_nPage, m_nMin); break;
    case 3: pos = std::min(m_nPos + m_nPage, m_nMax); break;
    case 100: pos = std::max(m_nPos - 3 * m_nStep, m_nMin); break;
    case 101: pos = std::min(m_nPos + 3 * m_nStep, m_nMax); break;
    default: return;
  }
  if (pos != m_nPos) StoreAndNotify(pos);
}

// The thumb is tested before the arrows, and the rest of the track pages towards its side of the
// thumb. The far edge is exclusive: below a thumb from 50 to 80, paging down starts at 80.
LONG CUXCtlScrollBar::HitAction(POINT p) {
  const RECT thumb = m_pThumb ? SiteRectOf(m_pThumb) : RECT{};
  if (m_pThumb && Inside(thumb, p)) return kThumbAction;
  if (m_pArrowUp && Inside(SiteRectOf(m_pArrowUp), p)) return 0;
  if (m_pArrowDown && Inside(SiteRectOf(m_pArrowDown), p)) return 1;
  if (m_nBarType == 1) {
    if (p.x < thumb.left) return 2;
    if (p.x >= thumb.right) return 3;
  } else {
    if (p.y < thumb.top) return 2;
    if (p.y >= thumb.bottom) return 3;
  }
  return 0;
}

void CUXCtlScrollBar::StopRepeat() {
  if (HWND own = OwnWindow()) {
    KillTimer(own, kDelayTimer);
    KillTimer(own, kRepeatTimer);
  }
}

LRESULT CUXCtlScrollBar::OnOwnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  HWND own = OwnWindow();
  // The casts keep the sign: while the mouse is captured, a point left of or above the window has
  // negative coordinates.
  const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN: {
      const LONG hit = HitAction(p);
      ::SetFocus(own);
      ::SetCapture(own);
      if (hit == kThumbAction) {
        m_ptDragStart = p;
        // Kept in screen coordinates, so the drag distance does not depend on where the window
        // stands.
        ClientToScreen(own, &m_ptDragStart);
        m_nDragStartPos = m_nPos;
        m_bDragging = 1;
        break;
      }
      PerformAction(hit);
      // The timer repeats this action without testing the mouse position again, until the button
      // is released or the focus is lost.
      m_nRepeatAction = hit;
      SetTimer(own, kDelayTimer, 400, nullptr);
      break;
    }
    case WM_TIMER:
      *handled = true;
      if (wParam == kDelayTimer) {
        KillTimer(own, kDelayTimer);
        SetTimer(own, kRepeatTimer, 20, nullptr);
      } else if (wParam == kRepeatTimer) {
        PerformAction(m_nRepeatAction);
      }
      return 0;
    case WM_MOUSEMOVE: {
      // The comparison is exact, so a move with Shift or Ctrl also held leaves the thumb where it
      // is.
      if (!m_bDragging || wParam != MK_LBUTTON) break;
      POINT now = p;
      ClientToScreen(own, &now);
      const LONG delta = m_nBarType == 1 ? now.x - m_ptDragStart.x : now.y - m_ptDragStart.y;
      // A thumb that fills the track does not move.
      if (delta == 0 || m_fUnitsPerPixel == 0.0f) break;
      // Measured from the start of the drag, not from the last move, so rounding does not add up.
      // At 2.0 units per pixel, 20 pixels from position 100 give 40 + 100 = 140.
      const LONG moved = static_cast<LONG>(m_fUnitsPerPixel * static_cast<float>(delta) + 0.5f) + m_nDragStartPos;
      // Never outside the range, whatever the minimum.
      const LONG pos = std::min(m_nMax, std::max(m_nMin, moved));
      if (pos != m_nPos) StoreAndNotify(pos);
      break;
    }
    case WM_LBUTTONUP:
      ReleaseCapture();
      StopRepeat();
      m_bDragging = 0;
      break;
    case WM_LBUTTONDBLCLK:
      // The second press of a quick pair arrives as a double click; without this case fast
      // clicking on an arrow would lose every other step.
      if (const LONG hit = HitAction(p); hit != kThumbAction) PerformAction(hit);
      break;
    case WM_KILLFOCUS:
      StopRepeat();
      m_bDragging = 0;
      break;
    case WM_MOUSEWHEEL:
      // Only the sign of the wheel delta counts. A horizontal bar does not move, yet the message
      // still counts as handled.
      if (m_nBarType != 1) PerformAction(static_cast<SHORT>(HIWORD(wParam)) > 0 ? 100 : 101);
      *handled = true;
      return 0;
    default:
      break;
  }
  return 0;
}

HRESULT CUXCtlScrollBar::SetObjectRects(const RECT& pos, const RECT* clip) {
  // The rectangle is kept unshifted, so SetScrollInfo can place the bar again once the type is
  // known.
  given_ = pos;
  clip_ = clip ? *clip : pos;
  placed_ = true;
  const LONG a = m_nArrowSize;
  RECT moved = pos;
  // The inner rectangle already leaves the strip out, so a bar docked at its edge moves outward by
  // its own thickness. Type 0 means the direction is not known yet, and nothing moves.
  if (m_nBarType == 1) {
    moved.top += a;
    moved.bottom += a;
  } else if (m_nBarType != 0) {
    moved.left += a;
    moved.right += a;
  }
  rect_ = moved;
  HWND host = Container() ? Container()->HostWindow() : nullptr;
  if (!OwnWindow() && host) {
    auto wnd = std::make_unique<ux::ControlWnd>(this);
    // Made inside a hidden container (a tab's page not picked), it starts
    // hidden as the edit does.
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (ShownThroughContainers() ? WS_VISIBLE : 0);
    if (wnd->CreateEx(0, nullptr, "", style, moved.left, moved.top, moved.right - moved.left,
                      moved.bottom - moved.top, host, nullptr))
      wnd_ = std::move(wnd);
  } else if (HWND own = OwnWindow()) {
    SetWindowPos(own, nullptr, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlaceThumb();
  UpdateUnitsPerPixel();
  LayoutChildren(nullptr);
  return S_OK;
}

void CUXCtlScrollBar::DrawTree(HDC dc) {
  if (IsState(NST_VISIBLE) != S_OK) return;
  DrawSelf(dc, RECT{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top});
  DrawChildren(dc);
}
