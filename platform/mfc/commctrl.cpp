// The common controls: tabs, spin buttons, sliders, progress bars and date
// pickers (widgets, class procedures, notifications), and the registration
// of every common control class.
#include "platform/mfc/commctrl.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QTableView>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "commctrlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "qtpeer.h"

// Puts Qt widgets behind the classic common control classes, so programs can drive them with
// window messages. For each class a Make function builds the widget and connects its signals to
// parent notifications, and a Proc function turns messages into widget calls, handing the rest to
// LayerDefault. RegisterCommonControls pairs the two under the class name, which the wrappers'
// Create functions then use. State Qt has no place for lives in the widget subclasses or in
// dynamic properties with a "qn" prefix. Tabs and date pickers raise a quiet flag while a message
// changes them, so the parent hears of user changes only.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

namespace platform::mfc {
namespace {

// ---- tab controls

// The image of each tab (-1: none) beside the text, from the control's
// image list. An owner-drawn control (TCS_OWNERDRAWFIXED) paints the tab
// shapes and has its parent draw each tab's face (WM_DRAWITEM, ODT_TAB)
// on a picture of the tab.
class TabBar : public Bridged<QTabBar> {
 public:
  using Bridged::Bridged;
  // Only the handle is kept: nothing here frees the list, so it has to outlive its use by the
  // tabs.
  HIMAGELIST images = nullptr;
  // Runs parallel to the tabs, so inserting or deleting a tab must shift it too. It may be shorter
  // than the row of tabs; a missing entry reads as -1.
  std::vector<int> image;  // per tab

  // Without a list, or with no picture for the tab, the icon is cleared, so an old image does not
  // linger after a change.
  void ShowImage(int index) {
    if (index < 0 || index >= count()) return;
    const int i = static_cast<std::size_t>(index) < image.size() ? image[static_cast<std::size_t>(index)] : -1;
    const QImage face = images && i >= 0 ? platform::ImageListImage(images, i) : QImage();
    setTabIcon(index, face.isNull() ? QIcon() : QIcon(QPixmap::fromImage(face)));
  }
  // The icon size follows the list, or 16 by 16 without one, and is set before the tabs get their
  // icons.
  void ShowImages() {
    int cx = 16, cy = 16;
    if (images) ImageList_GetIconSize(images, &cx, &cy);
    setIconSize(QSize(cx, cy));
    for (int i = 0; i < count(); ++i) ShowImage(i);
  }

 protected:
  // Qt gives the scroll arrows of a row of tabs too long for the control
  // the whole height of the bar. A tab control is often taller than its
  // row (its pages lie below the tabs, other controls over them), so the
  // arrows go back into the row, at the row's height.
  void tabLayoutChange() override {
    // The base class runs first because it places the arrows; the correction below would be lost
    // if it came earlier.
    Bridged::tabLayoutChange();
    if (count() == 0) return;
    // QRect's bottom is the last row inside, so a first tab covering y 0 to 19 gives a row height
    // of 20.
    const int row = tabRect(0).bottom() + 1;
    for (QToolButton* arrow : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (arrow->height() > row) arrow->setGeometry(arrow->x(), 0, arrow->width(), row);
  }
  void paintEvent(QPaintEvent* e) override {
    // Plain tabs are left wholly to Qt, and so is a bar whose window is gone, since there is then
    // no parent to ask for a drawing.
    if (!peer || !peer->alive || !(StyleOf(peer->hwnd) & TCS_OWNERDRAWFIXED)) {
      Bridged::paintEvent(e);
      return;
    }
    HWND h = peer->hwnd;
    QPainter painter(this);
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      // Text and icon are taken out so that the style paints only the shape; the face comes from
      // the parent and would otherwise be drawn over Qt's own label.
      option.text.clear();
      option.icon = QIcon();
      style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
      const QRect r = tabRect(i);
      if (r.isEmpty()) continue;
      QImage face(r.size(), QImage::Format_ARGB32_Premultiplied);
      // A transparent start lets the tab shape show through wherever the parent paints nothing.
      face.fill(Qt::transparent);
      {
        // The inner block ends the DC's life, after the image is detached, before the painter
        // reads the picture.
        CDC dc;
        dc.AttachImage(&face);
        // The item's rectangle starts at 0,0 because the parent draws on a picture of one tab, not
        // on the bar. The item data is the lParam stored with TCIF_PARAM, or 0 if none was given.
        DRAWITEMSTRUCT dis{ODT_TAB, id, static_cast<UINT>(i), ODA_DRAWENTIRE,
                           static_cast<UINT>(i == currentIndex() ? ODS_SELECTED : 0), h, &dc,
                           RECT{0, 0, r.width(), r.height()}, static_cast<ULONG_PTR>(tabData(i).value<qlonglong>())};
        ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
        dc.AttachImage(nullptr);
      }
      // The parent's handler may have destroyed the control, so the handle is checked before the
      // bar is used again.
      if (!::IsWindow(h)) return;
      painter.drawImage(r.topLeft(), face);
    }
  }
};

// A user's change of tab takes two steps. Qt emits tabBarClicked before it switches, which is when
// the parent is asked; Qt then switches regardless, so a refusal is only noted there and undone in
// currentChanged. With tab 0 current and a refused click on tab 2, qnRefused becomes 2, Qt moves
// to 2, and the second handler goes back to qnLast, 0.
QWidget* MakeTab(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* tabs = MakeBridged<TabBar>(h, parent, peer);
  tabs->setDrawBase(true);
  tabs->setExpanding(false);
  QObject::connect(tabs, &QTabBar::tabBarClicked, tabs, [h, tabs](int index) {
    // A click beside the tabs (-1) or on the current tab changes nothing, so the parent is not
    // asked.
    if (index < 0 || index == tabs->currentIndex()) return;
    NMHDR nm{};
    // An answer of TRUE to TCN_SELCHANGING keeps the current tab.
    if (SendNotify(h, &nm, TCN_SELCHANGING)) {
      tabs->setProperty("qnRefused", index);
      return;
    }
    tabs->setProperty("qnRefused", -1);
  });
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [h, tabs](int index) {
    // Set by TabProc around its own changes, which must not reach the parent as if the user had
    // made them.
    if (tabs->property("qnQuiet").toBool()) return;
    QVariant refused = tabs->property("qnRefused");
    // The validity test matters: a property never set converts to 0, which would look like a
    // refusal of tab 0.
    if (refused.isValid() && refused.toInt() == index) {
      tabs->setProperty("qnRefused", -1);
      // With signals blocked, going back neither re-enters this handler nor sends TCN_SELCHANGE.
      QSignalBlocker block(tabs);
      tabs->setCurrentIndex(tabs->property("qnLast").toInt());
      return;
    }
    tabs->setProperty("qnLast", index);
    NMHDR nm{};
    SendNotify(h, &nm, TCN_SELCHANGE);
  });
  return tabs;
}

LRESULT TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* tabs = dynamic_cast<TabBar*>(WidgetOf<QTabBar>(h));
  if (!tabs) return LayerDefault(h, msg, wp, lp);
  // The detour through a signed type keeps an index of -1 negative, so that the range checks below
  // catch it.
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  auto quiet = [tabs](bool on) { tabs->setProperty("qnQuiet", on); };
  switch (msg) {
    case TCM_INSERTITEMA: {
      auto* item = reinterpret_cast<const TCITEM*>(lp);
      quiet(true);
      // An index past the end appends: 99 in a row of three tabs becomes 3. A negative one inserts
      // at the front.
      int at = tabs->insertTab(std::clamp(index, 0, tabs->count()), (item->mask & TCIF_TEXT) ? Q(item->pszText) : QString());
      if (item->mask & TCIF_PARAM) tabs->setTabData(at, QVariant::fromValue<qlonglong>(item->lParam));
      tabs->image.insert(tabs->image.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), tabs->image.size()),
                         (item->mask & TCIF_IMAGE) ? item->iImage : -1);
      tabs->ShowImage(at);
      // Qt makes the first tab inserted current by itself, and an insertion before the current tab
      // shifts its index. The quiet flag hides such changes from the handler, so the index is
      // recorded here.
      tabs->setProperty("qnLast", tabs->currentIndex());
      quiet(false);
      return at;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= tabs->count()) return FALSE;
      // Removing the current tab makes Qt choose another, which must not be reported as a user's
      // choice.
      quiet(true);
      tabs->removeTab(index);
      if (static_cast<std::size_t>(index) < tabs->image.size()) tabs->image.erase(tabs->image.begin() + index);
      quiet(false);
      return TRUE;
    case TCM_DELETEALLITEMS:
      quiet(true);
      while (tabs->count()) tabs->removeTab(0);
      tabs->image.clear();
      quiet(false);
      return TRUE;
    case TCM_GETITEMCOUNT: return tabs->count();
    case TCM_GETCURSEL: return tabs->currentIndex();
    // Answers the tab that was current before, or -1 for a bad index. The parent is neither asked
    // nor told.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= tabs->count()) return -1;
      int old = tabs->currentIndex();
      quiet(true);
      tabs->setCurrentIndex(index);
      tabs->setProperty("qnLast", index);
      quiet(false);
      return old;
    }
    case TCM_GETITEMA:
    case TCM_SETITEMA: {
      auto* item = reinterpret_cast<TCITEM*>(lp);
      if (index < 0 || index >= tabs->count()) return FALSE;
      if (msg == TCM_SETITEMA) {
        if (item->mask & TCIF_TEXT) tabs->setTabText(index, Q(item->pszText));
        if (item->mask & TCIF_PARAM) tabs->setTabData(index, QVariant::fromValue<qlonglong>(item->lParam));
        if (item->mask & TCIF_IMAGE) {
          // The vector is filled up with -1 first, so the write below stays inside it even if it
          // was shorter than the row.
          if (tabs->image.size() < static_cast<std::size_t>(tabs->count())) tabs->image.resize(tabs->count(), -1);
          tabs->image[static_cast<std::size_t>(index)] = item->iImage;
          tabs->ShowImage(index);
        }
        tabs->update();
        return TRUE;
      }
      if (item->mask & TCIF_TEXT) CopyText(tabs->tabText(index), item->pszText, item->cchTextMax);
      if (item->mask & TCIF_PARAM) item->lParam = tabs->tabData(index).value<qlonglong>();
      if (item->mask & TCIF_IMAGE)
        item->iImage = static_cast<std::size_t>(index) < tabs->image.size() ? tabs->image[static_cast<std::size_t>(index)] : -1;
      return TRUE;
    }
    case TCM_GETITEMRECT: {
      if (index < 0 || index >= tabs->count() || !lp) return FALSE;
      // QRect's right and bottom lie inside the tab, RECT's lie one past it: a tab covering x 0 to
      // 49 gets a right of 50.
      QRect r = tabs->tabRect(index);
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      return TRUE;
    }
    // A nonzero wp turns a page area into the whole control's rectangle, zero does the reverse.
    // Only the top moves: with a strip 24 high, a top of 0 becomes 24 for the page, and 24 becomes
    // 0 on the way back.
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      int strip = tabs->sizeHint().height();
      if (wp) r->top -= strip;
      else r->top += strip;
      return 0;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST previous = tabs->images;
      tabs->images = reinterpret_cast<HIMAGELIST>(lp);
      // Tabs keep their image numbers without a list, so images given before the list was set
      // appear now.
      tabs->ShowImages();
      return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(tabs->images);
    // Asks the dialog to leave the arrow keys to the control instead of moving the focus with
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- up-down buttons

struct SpinState {
  int lower = 100, upper = 0, pos = 0;  // the classic default range runs backwards
  HWND buddy = nullptr;
};

class Spin : public Bridged<QWidget> {
 public:
  using Bridged::Bridged;
  SpinState s;
};

// Null if the window has no peer, or its widget is gone or of another kind; callers must test for
// it.
Spin* SpinOf(HWND h) { return dynamic_cast<Spin*>(PeerOf(h) ? PeerOf(h)->widget.data() : nullptr); }

void SpinBuddyShow(HWND h, Spin* spin) {
  if (spin->s.buddy && (StyleOf(h) & UDS_SETBUDDYINT)) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", spin->s.pos);
    ::SetWindowTextA(spin->s.buddy, text);
  }
}

// One step by button or key: take the buddy's number, ask the parent, bring the result into range,
// show it, then send the scroll message. The parent is told last, so it finds the position and the
// buddy's text already up to date.
void SpinStep(HWND h, int direction) {
  Spin* spin = SpinOf(h);
  if (!spin) return;
  SpinState& s = spin->s;
  if (s.buddy && (StyleOf(h) & UDS_SETBUDDYINT)) {
    // The buddy's text is the position the user may have typed.
    char text[32] = {};
    ::GetWindowTextA(s.buddy, text, sizeof text);
    // An empty buddy leaves the stored position as it is; text that does not start with a number
    // counts as 0.
    if (*text) s.pos = std::atoi(text);
  }
  // In a backwards range "up" still moves toward the upper end. With the default range, lower 100
  // and upper 0, an up step takes 5 to 4.
  int delta = s.lower <= s.upper ? direction : -direction;
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  nm.iDelta = delta;
  if (SendNotify(h, &nm.hdr, UDN_DELTAPOS)) return;  // refused
  int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
  // The delta is read back from the structure because the parent may have changed it while
  // handling UDN_DELTAPOS.
  int next = s.pos + nm.iDelta;
  // In a range of 0 to 9, a step up from 9 gives 10, which becomes 0 with UDS_WRAP and stays at 9
  // without it.
  if (next < lo || next > hi) next = (StyleOf(h) & UDS_WRAP) ? (next < lo ? hi : lo) : std::clamp(next, lo, hi);
  s.pos = next;
  SpinBuddyShow(h, spin);
  // This goes out even when the position was held at an end. The position travels in the high
  // word, so only its low 16 bits arrive there.
  UINT scroll = (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  ::SendMessage(::GetParent(h), scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(h));
}

// An up-down aligned to its buddy (UDS_ALIGNRIGHT, UDS_ALIGNLEFT) stands in
// the buddy's place at its right (left) edge, as high as the buddy: the
// buddy narrows by the up-down's width. Templates place the up-down beside
// its buddy, and the two share the buddy's room once the buddy is set.
void AlignToBuddy(HWND h, HWND buddy) {
  const DWORD style = StyleOf(h);
  HWND parent = ::GetParent(h);
  // Both windows must have the same parent, since one set of client coordinates is used to move
  // them.
  if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || ::GetParent(buddy) != parent) return;
  RECT b{}, own{};
  ::GetWindowRect(buddy, &b);
  ::GetWindowRect(h, &own);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  // The width is capped at the buddy's, so the buddy's remaining width cannot go below zero. For a
  // buddy 100 wide at x 10 and an up-down 16 wide, right alignment leaves the buddy 84 wide and
  // puts the up-down at x 94.
  const int width = std::min<int>(own.right - own.left, b.right - b.left);
  const int height = b.bottom - b.top;
  const int kept = b.right - b.left - width;  // the buddy's new width
  const bool right = style & UDS_ALIGNRIGHT;
  ::MoveWindow(buddy, right ? b.left : b.left + width, b.top, kept, height, TRUE);
  ::MoveWindow(h, right ? b.left + kept : b.left, b.top, width, height, TRUE);
}

QWidget* MakeSpin(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* spin = MakeBridged<Spin>(h, parent, peer);
  auto* layout = (cs.style & UDS_HORZ) ? static_cast<QBoxLayout*>(new QHBoxLayout(spin)) : new QVBoxLayout(spin);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(spin);
  auto* down = new QToolButton(spin);
  up->setArrowType((cs.style & UDS_HORZ) ? Qt::RightArrow : Qt::UpArrow);
  down->setArrowType((cs.style & UDS_HORZ) ? Qt::LeftArrow : Qt::DownArrow);
  up->setObjectName("up");
  down->setObjectName("down");
  // A button held down keeps emitting clicked, so each repeat is a full SpinStep with its own
  // question to the parent.
  up->setAutoRepeat(true);
  down->setAutoRepeat(true);
  // Side by side, the decreasing button comes first, at the left; stacked, the increasing one is
  // on top.
  layout->addWidget((cs.style & UDS_HORZ) ? down : up);
  layout->addWidget((cs.style & UDS_HORZ) ? up : down);
  QObject::connect(up, &QToolButton::clicked, spin, [h] { SpinStep(h, 1); });
  QObject::connect(down, &QToolButton::clicked, spin, [h] { SpinStep(h, -1); });
  if (cs.style & UDS_AUTOBUDDY) spin->s.buddy = ::GetWindow(h, GW_HWNDPREV);
  return spin;
}

LRESULT SpinProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Spin* spin = SpinOf(h);
  if (!spin) return LayerDefault(h, msg, wp, lp);
  SpinState& s = spin->s;
  switch (msg) {
    case WM_CREATE:
      // The previous sibling exists only once this window is linked in.
      if (StyleOf(h) & UDS_AUTOBUDDY) {
        s.buddy = ::GetWindow(h, GW_HWNDPREV);
        AlignToBuddy(h, s.buddy);
      }
      return LayerDefault(h, msg, wp, lp);
    case UDM_SETRANGE:
      // The upper end is in the low word and the lower end in the high word. The signed casts keep
      // negative ends: 0xFFFF is -1.
      s.upper = static_cast<SHORT>(LOWORD(lp));
      s.lower = static_cast<SHORT>(HIWORD(lp));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
      s.lower = static_cast<int>(wp);
      s.upper = static_cast<int>(lp);
      return 0;
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = s.lower;
      if (lp) *reinterpret_cast<int*>(lp) = s.upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s.pos;
      int value = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lp)) : static_cast<int>(lp);
      // std::clamp needs its bounds in order, and the range may run backwards, so the smaller and
      // larger ends are sorted out first.
      s.pos = std::clamp(value, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
      SpinBuddyShow(h, spin);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: return s.pos;
    case UDM_SETBUDDY: {
      HWND previous = std::exchange(s.buddy, reinterpret_cast<HWND>(wp));
      // Aligning takes the up-down's width from the buddy each time, so setting the same buddy
      // again must not narrow it twice.
      if (s.buddy != previous) AlignToBuddy(h, s.buddy);
      return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case WM_KEYDOWN:
      if (wp == VK_UP || wp == VK_RIGHT) SpinStep(h, 1);
      else if (wp == VK_DOWN || wp == VK_LEFT) SpinStep(h, -1);
      return 0;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- track bars and progress bars

QWidget* MakeSlider(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* s = MakeBridged<Bridged<QSlider>>(h, parent, peer);
  bool vertical = cs.style & TBS_VERT;
  s->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  s->setRange(0, 100);
  s->setTickPosition((cs.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
  ForwardScrolling(h, s, vertical);
  // The end of a drag is reported on its own with TB_ENDTRACK, so a parent can put off costly work
  // until the thumb is let go.
  QObject::connect(s, &QAbstractSlider::sliderReleased, s, [h, vertical] {
    ::SendMessage(::GetParent(h), vertical ? WM_VSCROLL : WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(h));
  });
  return s;
}

LRESULT SliderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WidgetOf<QSlider>(h);
  if (!s) return LayerDefault(h, msg, wp, lp);
  // Held for the whole message, so that a position or range set by the program raises none of the
  // slider's signals.
  QSignalBlocker block(s);
  switch (msg) {
    case TBM_GETPOS: return s->value();
    case TBM_SETPOS: s->setValue(static_cast<int>(lp)); return 0;
    // The minimum is in the low word, the maximum in the high word, both signed 16-bit values; the
    // two messages below take full integers.
    case TBM_SETRANGE: s->setRange(static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))); return 0;
    case TBM_SETRANGEMIN: s->setMinimum(static_cast<int>(lp)); return 0;
    case TBM_SETRANGEMAX: s->setMaximum(static_cast<int>(lp)); return 0;
    case TBM_GETRANGEMIN: return s->minimum();
    case TBM_GETRANGEMAX: return s->maximum();
    case TBM_SETTICFREQ: s->setTickInterval(static_cast<int>(wp)); return 0;
    case TBM_SETPAGESIZE: {
      int old = s->pageStep();
      s->setPageStep(static_cast<int>(lp));
      return old;
    }
    case TBM_SETLINESIZE: s->setSingleStep(static_cast<int>(lp)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

QWidget* MakeProgress(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* p = MakeBridged<Bridged<QProgressBar>>(h, parent, peer);
  p->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  p->setRange(0, 100);
  p->setValue(0);
  p->setTextVisible(false);
  // QProgressBar has no step of its own, so it is kept as a property for PBM_STEPIT.
  p->setProperty("qnStep", 10);
  return p;
}

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* p = WidgetOf<QProgressBar>(h);
  if (!p) return LayerDefault(h, msg, wp, lp);
  // Read before any change, because the messages that move the bar answer the previous position.
  int old = p->value();
  switch (msg) {
    case PBM_SETRANGE: p->setRange(LOWORD(lp), HIWORD(lp)); return MAKELONG(static_cast<WORD>(p->minimum()), static_cast<WORD>(p->maximum()));
    case PBM_SETRANGE32: p->setRange(static_cast<int>(wp), static_cast<int>(lp)); return 0;
    // QProgressBar ignores a value outside its range, so it is clamped first: 120 in a range of 0
    // to 100 fills the bar instead of leaving it unmoved.
    case PBM_SETPOS: p->setValue(std::clamp(static_cast<int>(wp), p->minimum(), p->maximum())); return old;
    case PBM_DELTAPOS: p->setValue(std::clamp(old + static_cast<int>(wp), p->minimum(), p->maximum())); return old;
    case PBM_SETSTEP: {
      int before = p->property("qnStep").toInt();
      p->setProperty("qnStep", static_cast<int>(wp));
      return before;
    }
    case PBM_STEPIT: {
      // In a range of 0 to 100, a step of 10 from 95 gives 105, which is 5 past the end and so
      // becomes 5. Landing exactly on 100 stays there until the next step.
      int next = old + p->property("qnStep").toInt();
      // Stepping past the end starts again at the beginning.
      if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
      p->setValue(next);
      return old;
    }
    case PBM_GETPOS: return old;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- date-time pickers

QDateTime FromSystemTime(const SYSTEMTIME& st) {
  // The weekday field is not read, since the date implies it. A day that does not exist, such as
  // 30 February, gives an invalid value that the caller has to check for.
  return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

SYSTEMTIME ToSystemTime(const QDateTime& t) {
  QDate d = t.date();
  QTime c = t.time();
  // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0; the remainder by 7 turns
  // 7 into 0 and leaves the others.
  return SYSTEMTIME{static_cast<WORD>(d.year()), static_cast<WORD>(d.month()), static_cast<WORD>(d.dayOfWeek() % 7),
                    static_cast<WORD>(d.day()), static_cast<WORD>(c.hour()), static_cast<WORD>(c.minute()),
                    static_cast<WORD>(c.second()), static_cast<WORD>(c.msec())};
}

QWidget* MakeDateTime(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* e = MakeBridged<Bridged<QDateTimeEdit>>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so all its bits are
  // compared; a simple test would take an up-down date picker for a time picker.
  bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
  e->setDisplayFormat(time ? "HH:mm:ss" : (style & DTS_LONGDATEFORMAT) ? "yyyy'年'M'月'd'日'" : "yyyy/MM/dd");
  // The drop-down calendar is for dates only, and gives way to the arrows when DTS_UPDOWN asks for
  // them.
  e->setCalendarPopup(!time && !(style & DTS_UPDOWN));
  e->setDateTime(QDateTime::currentDateTime());
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [h, e](const QDateTime& t) {
    if (e->property("qnQuiet").toBool()) return;
    NMDATETIMECHANGE nm{};
    nm.dwFlags = GDT_VALID;
    nm.st = ToSystemTime(t);
    SendNotify(h, &nm.nmhdr, DTN_DATETIMECHANGE);
  });
  return e;
}

LRESULT DateTimeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* e = WidgetOf<QDateTimeEdit>(h);
  if (!e) return LayerDefault(h, msg, wp, lp);
  switch (msg) {
    case DTM_GETSYSTEMTIME:
      if (lp) *reinterpret_cast<SYSTEMTIME*>(lp) = ToSystemTime(e->dateTime());
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
      // Only a real date is accepted: a request for "no date" (GDT_NONE) is answered FALSE and the
      // shown date stays.
      if (!lp || wp != GDT_VALID) return FALSE;
      QDateTime t = FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lp));
      if (!t.isValid()) return FALSE;
      // Keeps the dateTimeChanged handler from sending DTN_DATETIMECHANGE for a date the program
      // sets itself.
      e->setProperty("qnQuiet", true);
      e->setDateTime(t);
      e->setProperty("qnQuiet", false);
      return TRUE;
    }
    case DTM_SETFORMATA: {
      // The picker's format letters are Qt's: d M y H h m s, quoted text.
      QString f = Q(reinterpret_cast<const char*>(lp));
      // The AM/PM mark is the exception: "tt" for the picker, "AP" for Qt.
      f.replace("tt", "AP");
      e->setDisplayFormat(f);
      return TRUE;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- month calendars

QWidget* MakeMonthCal(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* c = MakeBridged<Bridged<QCalendarWidget>>(h, parent, peer);
  // The month and the days are named as the Japanese desktop's calendar
  // names them ("1月", "日" ... "土"), whatever the machine's language.
  c->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
  // As compact as the system's calendar: its small places hold a month.
  c->setGridVisible(false);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  c->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
  QFont small = c->font();
  // Eight points is an upper limit; a font that is already smaller keeps its size.
  small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
  c->setFont(small);
  c->setMinimumSize(0, 0);
  // The days share the place they have, however small.
  if (auto* days = c->findChild<QTableView*>()) {
    days->setFont(small);
    days->setTextElideMode(Qt::ElideNone);
    // Stretching divides the view evenly among its rows and columns. The low minimum size is
    // needed as well, or the sections would stop shrinking and overflow a small calendar.
    for (QHeaderView* header : {days->horizontalHeader(), days->verticalHeader()}) {
      header->setMinimumSectionSize(4);
      header->setSectionResizeMode(QHeaderView::Stretch);
    }
  }
  c->setFirstDayOfWeek(Qt::Sunday);
  c->setSelectedDate(QDate::currentDate());
  // A day the user takes: the change first, then the choice.
  auto chosen = [h](const QDate& day) {
    const SYSTEMTIME st = ToSystemTime(QDateTime(day, QTime(0, 0)));
    NMSELCHANGE change{};
    // One day is chosen at a time, so the range starts and ends on the same day.
    change.stSelStart = change.stSelEnd = st;
    SendNotify(h, &change.nmhdr, MCN_SELCHANGE);
    // The parent may close the calendar on the first notification; the second is then dropped.
    if (!::IsWindow(h)) return;
    NMSELCHANGE select{};
    select.stSelStart = select.stSelEnd = st;
    SendNotify(h, &select.nmhdr, MCN_SELECT);
  };
  // The mouse raises clicked, while the Enter key and a double click raise activated. A date set
  // by MCM_SETCURSEL raises neither, so this control needs no quiet flag.
  QObject::connect(c, &QCalendarWidget::clicked, c, chosen);
  QObject::connect(c, &QCalendarWidget::activated, c, chosen);
  return c;
}

LRESULT MonthCalProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = WidgetOf<QCalendarWidget>(h);
  if (!c) return LayerDefault(h, msg, wp, lp);
  switch (msg) {
    case MCM_GETCURSEL:
      if (!lp) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lp) = ToSystemTime(QDateTime(c->selectedDate(), QTime(0, 0)));
      return TRUE;
    case MCM_SETCURSEL: {
      if (!lp) return FALSE;
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(lp);
      const QDate day(st->wYear, st->wMonth, st->wDay);
      if (!day.isValid()) return FALSE;
      c->setSelectedDate(day);
      // The calendar pulls a date outside its limits back to the nearest one allowed, so the
      // answer is TRUE only if the day asked for was really taken.
      return c->selectedDate() == day;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace

// This has to run before a window of one of these classes is created. The names must match those
// in the wrappers' Create functions below.
void RegisterCommonControls() {
  RegisterLayerClass("SysMonthCal32", &MonthCalProc, &MakeMonthCal);
  RegisterLayerClass("SysListView32", &ListViewProc, &MakeListView);
  RegisterLayerClass("SysTreeView32", &TreeViewProc, &MakeTreeView);
  RegisterLayerClass("SysTabControl32", &TabProc, &MakeTab);
  RegisterLayerClass("msctls_updown32", &SpinProc, &MakeSpin);
  RegisterLayerClass("msctls_trackbar32", &SliderProc, &MakeSlider);
  RegisterLayerClass("msctls_progress32", &ProgressProc, &MakeProgress);
  RegisterLayerClass("SysDateTimePick32", &DateTimeProc, &MakeDateTime);
}

}  // namespace platform::mfc

// ---- wrappers

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "SysTabControl32", style, rect, parent, id); }
BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "msctls_updown32", style, rect, parent, id); }
BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "msctls_trackbar32", style, rect, parent, id); }
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "msctls_progress32", style, rect, parent, id); }
BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "SysDateTimePick32", style, rect, parent, id); }
BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "SysMonthCal32", style, rect, parent, id); }

LONG CTabCtrl::InsertItem(int item, const char* text) {
  // The cast is needed because the same structure also receives text on reading; insertion only
  // reads it. The -1 image is not in the mask and so has no effect.
  TCITEM i{TCIF_TEXT, 0, 0, const_cast<char*>(text), 0, -1, 0};
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

LONG CTabCtrl::InsertItem(int item, const char* text, int image) {
  TCITEM i{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<char*>(text), 0, image, 0};
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

// Answers the list set before. A null list takes the images off the tabs, whose image numbers are
// kept.
CImageList* CTabCtrl::SetImageList(CImageList* list) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CTabCtrl::GetImageList() const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A drawing request that ReflectDrawItem takes ends here with its answer in result; one it
  // declines goes on to CWnd like other messages.
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME st{};
  DWORD r = GetTime(&st);
  // The caller's value is written only for a valid time, so otherwise it keeps what it held.
  if (r == GDT_VALID) time = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return r;
}

BOOL CDateTimeCtrl::SetTime(const CTime& time) {
  // CTime counts weekdays from 1 for Sunday, SYSTEMTIME from 0, hence the subtraction. CTime holds
  // whole seconds, so the milliseconds are 0.
  SYSTEMTIME st{static_cast<WORD>(time.GetYear()), static_cast<WORD>(time.GetMonth()), static_cast<WORD>(time.GetDayOfWeek() - 1),
                static_cast<WORD>(time.GetDay()), static_cast<WORD>(time.GetHour()), static_cast<WORD>(time.GetMinute()),
                static_cast<WORD>(time.GetSecond()), 0};
  return SetTime(&st);
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, CTime& value) {
  HWND h = dx->PrepareCtrl(id);
  auto* ctrl = static_cast<CDateTimeCtrl*>(CWnd::FromHandle(h));
  // Saving copies the control into the variable; otherwise the variable fills the control, which
  // sends no change notification.
  if (dx->m_bSaveAndValidate) ctrl->GetTime(value);
  else ctrl->SetTime(value);
}

