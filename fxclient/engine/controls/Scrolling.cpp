// Showing, hiding, enabling and disabling through the control tree, and the
// scroll bars a container makes for children that do not fit.
#include <algorithm>

#include "ControlImpl.h"
#include "ControlServices.h"
#include "EngineHelpers.h"
#include "SiteObj.h"

namespace ux {

namespace {

using ux::Query;
using ux::Width;
using ux::Height;

// These values are also the bar types handed to SetScrollInfo, where 1 means horizontal.
enum : LONG { kHorizontal = 1, kVertical = 2 };

// Scroll bars and pop-ups stand beside the content: they are not measured
// and not scrolled.
bool StandsBeside(IUnknown* child) {
  for (const IID* iid : {&IID_IUXCtlScrollBar, &IID_IUXCtlPopup}) {
    if (IUnknown* found = Query<IUnknown>(child, *iid)) {
      found->Release();
      return true;
    }
  }
  return false;
}

}  // namespace

// The area inside the margins with no bar strips taken off, so CalcScrollBars can decide from
// scratch. A control with its own window counts from 0,0, a windowless one from its place in the
// host.
RECT ControlNode::FullInnerRect() {
  POINT o{0, 0};
  if (!OwnWindow()) o = POINT{rect_.left, rect_.top};
  return RECT{o.x + margins_.left, o.y + margins_.top, o.x + Width(rect_) - margins_.right,
              o.y + Height(rect_) - margins_.bottom};
}

// The flags in nflag choose what changes, wp switches it on or off, and lp is 1 when the call
// comes from an ancestor. Children are called with lp 1.
HRESULT ControlNode::ModifyTree(LONG nflag, LONG wp, LONG lp) {
  if (nflag & NST_NCCTRL) SetStateBits(0, NST_NCCTRL);
  LONG on = wp;
  HWND own = OwnWindow();
  if (nflag & NST_VISIBLE) {
    int command = wp ? SW_SHOW : SW_HIDE;
    // From an ancestor: shown again only when the control itself is visible.
    if (lp == 1 && !(wp && Control()->IsState(NST_VISIBLE) == S_OK)) {
      // Passing 0 on keeps the descendants of a hidden control hidden when an ancestor is shown.
      command = SW_HIDE;
      on = 0;
    }
    // Hiding a window hides what is inside it, so the children need no call of their own.
    if (own) {
      ShowWindow(own, command);
      return S_OK;
    }
    lp = 1;
  }
  if (nflag & NST_DISABLE) {
    on ? SetStateBits(0, NST_DISABLE) : SetStateBits(NST_DISABLE, 0);
    if (lp == 1) RefreshGDIState();
    if (own) EnableWindow(own, on ? FALSE : TRUE);
    lp = 1;
  }
  for (const Child& c : Children()) c.node->Control()->OnModifyCtrl(nflag, on, lp);
  return S_OK;
}

RECT ControlNode::ChildUnion() {
  RECT all{0, 0, 0, 0};
  bool any = false;
  for (IUXSiteObject* s : container_.sites) {
    auto* site = dynamic_cast<CUXSiteObj*>(s);
    if (!site || !site->Object() || StandsBeside(site->Object())) continue;
    if (IUXControl* control = site->Control(); control && control->IsState(NST_VISIBLE) != S_OK) continue;
    RECT r{};
    site->GetSiteRect(&r);
    // The first child seeds the union; starting from the zero rectangle would stretch it to 0,0.
    // Children spanning 10 to 110 and 50 to 300 give 10 to 300. Without visible children the
    // result is empty.
    if (!any) {
      all = r;
      any = true;
      continue;
    }
    all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
               std::max(all.bottom, r.bottom)};
  }
  return all;
}

void ControlNode::DropScrollBars() {
  for (IUXCtlScrollBar** bar : {&m_pVScroll, &m_pHScroll}) {
    if (!*bar) continue;
    // The member is cleared before the release, so code that runs during it finds no bar.
    IUXCtlScrollBar* gone = *bar;
    *bar = nullptr;
    gone->Release();
  }
}

// Whether the axis needs a bar; the client loses the bar's strip when so.
bool ControlNode::NeedsScrollBar(LONG axis, RECT& client, const RECT& content) {
  IUXControl* control = Control();
  const LONG thickness = GetSystemValue(3);
  if (axis == kVertical) {
    // The plain style asks for a bar in any case, the automatic one only when the content is
    // larger. A yes shrinks client, so an axis must not be asked again after it.
    const bool need = control->IsStyle(NCS_VSCROLL) == S_OK ||
                      (control->IsStyle(NCS_AUTOVSCROLL) == S_OK && Height(content) > Height(client));
    if (need) client.right -= thickness;
    return need;
  }
  const bool need = control->IsStyle(NCS_HSCROLL) == S_OK ||
                    (control->IsStyle(NCS_AUTOHSCROLL) == S_OK && Width(content) > Width(client));
  if (need) client.bottom -= thickness;
  return need;
}

void ControlNode::ScrollBarInfo(LONG axis, const RECT& client, const RECT& content, LONG* range, LONG* page,
                                LONG* position) {
  *range = axis == kVertical ? Height(content) - Height(client) : Width(content) - Width(client);
  *page = axis == kVertical ? Height(client) : Width(client);
  *position = ScrollOffset(axis);
}

HRESULT ControlNode::CalcScrollBars() {
  // Making or dropping a bar lays the children out again, which asks here.
  if (calculatingBars_) return S_OK;
  calculatingBars_ = true;
  // Clears the flag on every way out; left set, it would block all later calculations.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{calculatingBars_};
  const LONG thickness = GetSystemValue(3);
  RECT client = FullInnerRect();
  const RECT content = ChildUnion();
  IUXControl* self = Control();
  bool vertical = NeedsScrollBar(kVertical, client, content);
  bool horizontal = NeedsScrollBar(kHorizontal, client, content);
  // The horizontal bar may have taken the height the content needed. With thickness 17, a 200 x
  // 100 client and 210 x 90 content, the first vertical test passes 90 against 100, but the second
  // finds only 83 left and adds the bar.
  if (!vertical) vertical = NeedsScrollBar(kVertical, client, content);
  if (!horizontal) horizontal = NeedsScrollBar(kHorizontal, client, content);

  auto ensure = [&](LONG axis) {
    LONG range = 0, page = 0, offset = 0;
    ScrollBarInfo(axis, client, content, &range, &page, &offset);
    // When the content shrinks, an old offset of 150 over a new range of 80 becomes 80; content
    // that fits gives 0.
    const LONG position = range < 0 ? 0 : std::min(offset, range);
    IUXCtlScrollBar*& bar = axis == kVertical ? m_pVScroll : m_pHScroll;
    if (!bar) {
      const RECT inner = InnerRect();
      const LONG width = axis == kVertical ? thickness : Width(inner);
      const LONG height = axis == kVertical ? Height(inner) : thickness;
      IOleObject* made = nullptr;
      char tag[] = "scroll";
      if (container_.CreateObjectEx(tag, nullptr, 0, 0, width, height, &made) == S_OK && made) {
        // The member holds the reference from this query; the one from CreateObjectEx is released.
        bar = Query<IUXCtlScrollBar>(made, IID_IUXCtlScrollBar);
        made->Release();
      }
      if (!bar) return;
      bar->Modify_Style(0, axis == kVertical ? (NCS_POSRIGHT | NCS_EXTBOTTOM) : (NCS_POSBOTTOM | NCS_EXTRIGHT));
      // The strip is left out from here on: the children and the bars are
      // placed against the smaller inner rectangle.
      LayoutChildren(nullptr);
    }
    // A new bar learns its type here, after the layout has placed it, and then moves into its
    // strip.
    bar->SetScrollInfo(axis, 0, range, page, position);
    OnScrollInfoSet(axis, bar);
  };
  auto drop = [&](LONG axis) {
    IUXCtlScrollBar*& bar = axis == kVertical ? m_pVScroll : m_pHScroll;
    if (!bar) return;
    // Scrolls back to the start first; otherwise the content would stay shifted with no bar to
    // bring it back.
    if (ScrollOffset(axis) != 0) self->OnUpdateScroll(axis, 0);
    IUXCtlScrollBar* gone = bar;
    bar = nullptr;
    // Out of the container with its window; the children get the strip back.
    if (IUXSiteObject* site = NodeOf(gone) ? NodeOf(gone)->Site() : nullptr) site->DestroyChild();
    gone->Release();
    LayoutChildren(nullptr);
  };
  if (horizontal)
    ensure(kHorizontal);
  else
    drop(kHorizontal);
  if (vertical)
    ensure(kVertical);
  else
    drop(kVertical);
  return S_OK;
}

HRESULT ControlNode::UpdateScroll(LONG axis, LONG pos) {
  if (pos < 0) return S_OK;
  (axis == kVertical ? m_nVScrollPos : m_nHScrollPos) = pos;
  RECT inner = InnerRect();
  // Goes through a copy, because a change to the site list during Relayout would invalidate the
  // iteration.
  for (IUXSiteObject* s : std::vector<IUXSiteObject*>(container_.sites)) {
    auto* site = dynamic_cast<CUXSiteObj*>(s);
    if (!site || !site->Object() || StandsBeside(site->Object())) continue;
    POINT offset{};
    // The old offset is read first to keep the other axis: from 40,0 a vertical scroll to 60 gives
    // 40,60.
    site->GetScrollOffset(&offset);
    if (axis == kVertical)
      offset.y = pos;
    else
      offset.x = pos;
    site->SetScrollOffset(offset.x, offset.y);
    site->Relayout(&inner, &inner);
  }
  Repaint();
  // Fired last, when the children already stand at the new offset.
  FireScroll(axis, pos);
  return S_OK;
}

}  // namespace ux
