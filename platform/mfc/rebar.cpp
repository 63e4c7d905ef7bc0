// The rebar: bands one below the other, each with its child window.
#include "platform/mfc/rebar.h"

#include <QWidget>

#include <algorithm>

#include "platform/mfc/dc.h"
#include "platform/window.h"

// Keeps an ordered list of bands and stacks the visible ones from the top of the window, each as
// tall as its child's minimum height. WindowProc takes the RB_ messages; those that change the
// list end in LayoutBands, and so does WM_SIZE. BandChildRect works the geometry out afresh from
// the list, so layout and painting agree on where a band lies. With RBS_AUTOSIZE the layout also
// fits the bar's own height to its bands.
IMPLEMENT_DYNAMIC(CReBar, CWnd)

BOOL CReBar::Create(CWnd* parent, DWORD rebarStyle, DWORD style, UINT id) {
  // Set before the window is made, so a message handled during creation already sees these flags.
  rebarStyle_ = rebarStyle;
  const CRect rect(0, 0, 0, 0);
  if (style & WS_CHILD) return CWnd::Create("AfxControlBar", nullptr, style, rect, parent, id);
  return CWnd::CreateEx(0, "AfxControlBar", nullptr, style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr);
}

int CReBar::LeftOf(const Band& band) const {
  // RBBS_NOGRIPPER wins when both flags are set.
  return (band.style & RBBS_GRIPPERALWAYS) && !(band.style & RBBS_NOGRIPPER) ? kGripperWidth : 0;
}

// Adds up the visible bands above the index. With RBS_BANDBORDERS and heights 20 and 30, the
// second child spans from 20 + kBandBorder to 50 + kBandBorder. A hidden band or a bad index gives
// an empty rectangle.
CRect CReBar::BandChildRect(int index) const {
  if (index < 0 || index >= GetBandCount()) return CRect();
  CRect client;
  GetClientRect(&client);
  int top = 0;
  for (int i = 0; i <= index; ++i) {
    const Band& band = bands_[static_cast<size_t>(i)];
    if (band.style & RBBS_HIDDEN) continue;
    if (i == index) {
      const int left = LeftOf(band);
      // A child is never made narrower than its minimum: with 100 pixels of client width and
      // cxMinChild 150 it runs past the right edge.
      const int width = std::max<int>(client.Width() - left, static_cast<int>(band.cxMinChild));
      return CRect(left, top, left + width, top + static_cast<int>(band.cyMinChild));
    }
    top += static_cast<int>(band.cyMinChild) + ((rebarStyle_ & RBS_BANDBORDERS) ? kBandBorder : 0);
  }
  return CRect();
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL) {
  CRect client;
  GetClientRect(&client);
  int height = 0, shown = 0;
  for (const Band& band : bands_) {
    if (band.style & RBBS_HIDDEN) continue;
    height += static_cast<int>(band.cyMinChild);
    ++shown;
  }
  // Borders count only between visible bands, so heights 20, 30 and 25 give 75 + 2 * kBandBorder.
  if ((rebarStyle_ & RBS_BANDBORDERS) && shown > 1) height += kBandBorder * (shown - 1);
  return CSize(client.Width(), height);
}

void CReBar::LayoutBands() {
  // Sizing the widget below can bring a WM_SIZE back here through WindowProc; laying_ turns that
  // inner call away and stops the recursion.
  if (!m_hWnd || laying_) return;
  laying_ = true;
  for (int i = 0; i < GetBandCount(); ++i) {
    const Band& band = bands_[static_cast<size_t>(i)];
    // A band without a living child is skipped here but still takes up its height in the stack.
    if (!band.child || !::IsWindow(band.child)) continue;
    const CRect r = BandChildRect(i);
    ::ShowWindow(band.child, (band.style & RBBS_HIDDEN) ? SW_HIDE : SW_SHOWNA);
    // A hidden band's rectangle is empty, so moving its child there would shrink it to nothing.
    if (!(band.style & RBBS_HIDDEN)) ::MoveWindow(band.child, r.left, r.top, r.Width(), r.Height(), TRUE);
  }
  if (rebarStyle_ & RBS_AUTOSIZE) {
    const int height = CalcFixedLayout(TRUE, TRUE).cy;
    if (QWidget* w = GetWidget()) {
      w->setFixedHeight(height);
      if (w->height() != height) w->resize(w->width(), height);
    }
  }
  laying_ = false;
  // Grippers and borders are drawn by the bar itself, so they must be repainted once bands have
  // moved.
  Invalidate();
}

LRESULT CReBar::InsertBand(int index, const REBARBANDINFOA* info) {
  if (!info) return FALSE;
  Band band;
  if (info->fMask & RBBIM_STYLE) band.style = info->fStyle;
  if (info->fMask & RBBIM_CHILD) {
    band.child = info->hwndChild;
    // LayoutBands places the child in this window's client coordinates, which holds only if the
    // bar is its parent.
    if (band.child && ::GetParent(band.child) != m_hWnd) ::SetParent(band.child, m_hWnd);
  }
  if (info->fMask & RBBIM_CHILDSIZE) {
    band.cxMinChild = info->cxMinChild;
    band.cyMinChild = info->cyMinChild;
  }
  if (info->fMask & RBBIM_SIZE) band.cx = info->cx;
  if (info->fMask & RBBIM_ID) band.id = info->wID;
  // An index of -1, or one past the end, appends the band.
  if (index < 0 || index > GetBandCount()) index = GetBandCount();
  bands_.insert(bands_.begin() + index, band);
  LayoutBands();
  return TRUE;
}

// The caller's fMask chooses the fields to fill; the others are left untouched.
LRESULT CReBar::GetBandInfo(int index, REBARBANDINFOA* info) const {
  if (!info || index < 0 || index >= GetBandCount()) return FALSE;
  const Band& band = bands_[static_cast<size_t>(index)];
  if (info->fMask & RBBIM_STYLE) info->fStyle = band.style;
  if (info->fMask & RBBIM_CHILD) info->hwndChild = band.child;
  if (info->fMask & RBBIM_CHILDSIZE) {
    info->cxMinChild = band.cxMinChild;
    info->cyMinChild = band.cyMinChild;
  }
  if (info->fMask & RBBIM_SIZE) info->cx = band.cx;
  if (info->fMask & RBBIM_ID) info->wID = band.id;
  return TRUE;
}

LRESULT CReBar::SetBandInfo(int index, const REBARBANDINFOA* info) {
  if (!info || index < 0 || index >= GetBandCount()) return FALSE;
  Band& band = bands_[static_cast<size_t>(index)];
  // Fields outside fMask keep their present values, so a caller can change one property alone.
  if (info->fMask & RBBIM_STYLE) band.style = info->fStyle;
  if (info->fMask & RBBIM_CHILD) band.child = info->hwndChild;
  if (info->fMask & RBBIM_CHILDSIZE) {
    band.cxMinChild = info->cxMinChild;
    band.cyMinChild = info->cyMinChild;
  }
  if (info->fMask & RBBIM_SIZE) band.cx = info->cx;
  if (info->fMask & RBBIM_ID) band.id = info->wID;
  LayoutBands();
  return TRUE;
}

void CReBar::PaintBands() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  for (int i = 0; i < GetBandCount(); ++i) {
    const Band& band = bands_[static_cast<size_t>(i)];
    if (band.style & RBBS_HIDDEN) continue;
    const CRect r = BandChildRect(i);
    if (LeftOf(band)) {
      // Two raised lines, the classic gripper.
      for (int x : {2, 5}) dc.Draw3dRect(x, r.top + 2, 2, std::max(0, r.Height() - 4), GetSysColor(COLOR_BTNHIGHLIGHT),
                                         GetSysColor(COLOR_BTNSHADOW));
    }
    if ((rebarStyle_ & RBS_BANDBORDERS) && i + 1 < GetBandCount()) {
      CRect line(0, r.bottom, client.right, r.bottom + kBandBorder);
      dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    }
  }
}

LRESULT CReBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Going through a signed type lets an index of -1 arrive as -1. The value means a band only for
  // the RB_ messages that take one.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (message) {
    case RB_INSERTBANDA: return InsertBand(index, reinterpret_cast<const REBARBANDINFOA*>(lParam));
    case RB_DELETEBAND:
      if (index < 0 || index >= GetBandCount()) return FALSE;
      bands_.erase(bands_.begin() + index);
      LayoutBands();
      return TRUE;
    case RB_GETBANDCOUNT: return GetBandCount();
    case RB_GETBANDINFOA: return GetBandInfo(index, reinterpret_cast<REBARBANDINFOA*>(lParam));
    case RB_SETBANDINFOA: return SetBandInfo(index, reinterpret_cast<const REBARBANDINFOA*>(lParam));
    case WM_PAINT: {
      LRESULT result = 0;
      // A WM_PAINT handler in the message map replaces the bar's own drawing.
      if (!OnWndMsg(message, wParam, lParam, &result)) PaintBands();
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      LayoutBands();
      return result;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}
