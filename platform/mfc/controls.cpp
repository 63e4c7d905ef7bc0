// The standard controls: scroll bars, the dialog class, the registration
// of every standard control class, and the reflected WM_DRAWITEM mark.
#include "platform/mfc/controls.h"

#include <QScrollBar>

#include <unordered_map>

#include "controlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace platform::mfc {

// ---- scroll bars

void ForwardScrolling(HWND h, QAbstractSlider* s, bool vertical) {
  // The scroll-bar and track-bar codes are the same numbers.
  QObject::connect(s, &QAbstractSlider::actionTriggered, s, [h, s, vertical](int action) {
    // Qt emits actionTriggered once sliderPosition has moved but before value follows, so the
    // message carries sliderPosition, the place the bar is going to. It travels in the high word
    // of wParam, which holds 16 bits.
    UINT code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      // SliderNoAction and unknown actions send the parent nothing.
      default: return;
    }
    ::SendMessage(::GetParent(h), vertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(s->sliderPosition())), reinterpret_cast<LPARAM>(h));
  });
}

namespace {

// The style bit picks both the orientation and the message the parent gets, so the two agree. The
// range starts as 0 to 100 with no page.
QWidget* MakeScrollBar(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* s = MakeBridged<Bridged<QScrollBar>>(h, parent, peer);
  bool vertical = cs.style & SBS_VERT;
  s->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  s->setRange(0, 100);
  ForwardScrolling(h, s, vertical);
  return s;
}

// The bar's range as a window sees it (maximum and page kept beside Qt's
// range, whose maximum is the last position: maximum - page + 1).
int ScrollMax(const QScrollBar* s) {
  // The property is absent until SBM_SETRANGE or SIF_RANGE stores it; before that Qt's own maximum
  // is the answer.
  QVariant max = s->property("qnMax");
  return max.isValid() ? max.toInt() : s->maximum();
}

// With minimum 0, maximum 99 and page 10 the last position is 90, so the final page shows 90 to
// 99. Page 0 takes nothing off, and a page larger than the range leaves the minimum as the single
// position.
void ApplyScrollRange(QScrollBar* s) {
  const int page = s->property("qnPage").toInt();
  const int last = std::max(s->minimum(), ScrollMax(s) - (page > 0 ? page - 1 : 0));
  s->setMaximum(last);
  if (page > 0) s->setPageStep(page);
}

// Changes asked for by message run with Qt's signals blocked, so setting a position or range from
// code sets off no slots connected to the bar.
LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WidgetOf<QScrollBar>(h);
  if (!s) return LayerDefault(h, msg, wp, lp);
  switch (msg) {
    case SBM_SETPOS: {
      int old = s->value();
      QSignalBlocker block(s);
      s->setValue(static_cast<int>(wp));
      return old;
    }
    case SBM_GETPOS: return s->value();
    case SBM_SETRANGE: {
      QSignalBlocker block(s);
      s->setProperty("qnMax", static_cast<int>(lp));
      ApplyScrollRange(s);
      s->setMinimum(static_cast<int>(wp));
      // The first pass was held up by the old minimum: going from 200..300 to 0..100 it stops at
      // 200, and the maximum can become 100 only now that the minimum is 0.
      ApplyScrollRange(s);
      return 0;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s->minimum();
      if (lp) *reinterpret_cast<int*>(lp) = ScrollMax(s);
      return 0;
    // Range and page go in before the position, because setValue clamps to the range in force:
    // with 0..99, page 10 and nPos 95 the bar stands at 90, and 90 is returned.
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!info) return FALSE;
      QSignalBlocker block(s);
      if (info->fMask & SIF_RANGE) {
        s->setProperty("qnMax", info->nMax);
        s->setMinimum(info->nMin);
      }
      if (info->fMask & SIF_PAGE) s->setProperty("qnPage", static_cast<int>(info->nPage));
      ApplyScrollRange(s);
      if (info->fMask & SIF_POS) s->setValue(info->nPos);
      return s->value();
    }
    // Only the fields named in fMask are written; the caller's others keep their values.
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lp);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) info->nMin = s->minimum(), info->nMax = ScrollMax(s);
      if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->property("qnPage").toInt());
      if (info->fMask & SIF_POS) info->nPos = s->value();
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->sliderPosition();
      return TRUE;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- dialogs

// The control of each dialog that had the focus when the dialog was last
// deactivated.
std::unordered_map<HWND, HWND>& SavedDialogFocus() {
  // One map per thread, so it needs no lock. DialogProc fills it on deactivation and removes the
  // entry on WM_NCDESTROY.
  static thread_local std::unordered_map<HWND, HWND> saved;
  return saved;
}

// A remembered handle may since have been destroyed, moved to another parent, disabled or hidden,
// so it is checked again before each use.
bool TakesFocusAgain(HWND dialog, HWND control) {
  return control && ::IsWindow(control) && ::IsChild(dialog, control) && ::IsWindowEnabled(control) &&
         ::IsWindowVisible(control);
}

// A dialog activated gives the focus back to the control that had it last,
// else to its first tab stop, else takes it itself; a focus already inside
// it (the activation is for it) stays.
void RestoreDialogFocus(HWND h) {
  // Without this, a click that activates the dialog by focusing one of its controls would have
  // that focus taken away again.
  if (platform::FocusInside(h)) return;
  auto& saved = SavedDialogFocus();
  auto it = saved.find(h);
  HWND target = it != saved.end() && TakesFocusAgain(h, it->second) ? it->second : nullptr;
  if (!target)
    if (CWnd* first = CWnd::FromHandle(h)->GetNextDlgTabItem(nullptr); first && TakesFocusAgain(h, first->m_hWnd))
      target = first->m_hWnd;
  ::SetFocus(target ? target : h);
}

// Closing is turned into the Cancel command, so the dialog's own IDCANCEL handling decides whether
// it ends; nothing is destroyed here.
LRESULT DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE: ::SendMessage(h, WM_COMMAND, IDCANCEL, 0); return 0;
    case WM_GETDLGCODE: return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        // A focus on the dialog itself or outside it is not recorded, and an earlier entry then
        // stays.
        if (HWND focus = ::GetFocus(); focus && ::IsChild(h, focus)) SavedDialogFocus()[h] = focus;
      } else if (!HIWORD(wp) && ::GetActiveWindow() == h && !::IsIconic(h) && ::IsWindowEnabled(h)) {
        // Reached only if the dialog is still the active window, not minimised (the high word of
        // wParam tells that too) and enabled; otherwise the focus is left where it is.
        RestoreDialogFocus(h);
      }
      return 0;
    case WM_NCDESTROY:
      // A later dialog that gets the same handle value must not inherit this one's focus.
      SavedDialogFocus().erase(h);
      return LayerDefault(h, msg, wp, lp);
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace

// Each name is tied to a window procedure and a maker of its Qt widget; the dialog class has no
// maker of its own.
void RegisterControlClasses() {
  RegisterLayerClass("Button", &ButtonProc, &MakeButton);
  RegisterLayerClass("Static", &StaticProc, &MakeStatic);
  RegisterLayerClass("Edit", &EditProc, &MakeEdit);
  RegisterLayerClass("ComboBox", &ComboProc, &MakeCombo);
  RegisterLayerClass("ComboLBox", &ComboListProc, &MakeComboList);
  RegisterLayerClass("ListBox", &ListProc, &MakeList);
  RegisterLayerClass("ScrollBar", &ScrollBarProc, &MakeScrollBar);
  RegisterLayerClass("#32770", &DialogProc, nullptr);
  RegisterCommonControls();
}

namespace {
// Set by the layer's own DrawItem during a reflected WM_DRAWITEM.
thread_local bool t_drawItemLeft = false;
}  // namespace

void LeaveDrawItemToParent() { t_drawItemLeft = true; }

// Saves the mark of an enclosing draw and starts with a clear one, so a WM_DRAWITEM reflected
// while another is being handled does not disturb the outer answer.
ReflectedDrawCall::ReflectedDrawCall() : outer_(t_drawItemLeft) { t_drawItemLeft = false; }
ReflectedDrawCall::~ReflectedDrawCall() { t_drawItemLeft = outer_; }
// True unless LeaveDrawItemToParent ran since construction. Ask while the object lives and no
// inner one does, as the destructor puts the outer mark back.
bool ReflectedDrawCall::Drawn() const { return !t_drawItemLeft; }

}  // namespace platform::mfc

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ScrollBar", nullptr, style, rect, parent, id);
}
