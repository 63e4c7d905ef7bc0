// List boxes (class "ListBox"): single and multiple selection, sorted
// and owner-drawn lists, and the CListBox wrapper.
#include <QListWidget>
#include <QMouseEvent>

#include "listitems.h"
#include "controlhelpers.h"
#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"
#include "qtpeer.h"

// Runs the "ListBox" window class on a Qt list widget: MakeList builds the widget from the
// window's style, and ListProc answers the LB_ messages from its rows. Mouse input on the rows
// goes through the window's procedure first, and Qt's own selecting follows when that reaches the
// default; the selection signals then become LBN_ notifications. Properties on the widget carry
// what the parts share: the mark that the program is changing the selection, the row height it set
// and the height last asked for. CListBox wraps the same messages.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace platform::mfc {

namespace {

// Copies the texts in row order, so a position that SortedRow or FindItem returns is also a row of
// the widget.
QStringList ListItems(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// A list box whose rows' area (the scroll area's viewport, where Qt sends
// the mouse) gives its mouse input to the window as the client's
// WM_LBUTTONDOWN, WM_MOUSEMOVE and the rest, at the rows' coordinates (the
// ones LB_GETITEMRECT answers in). Qt's own handling (selecting the row)
// runs only when the window's procedure reaches the default.
class ListWidget : public Bridged<QListWidget> {
 public:
  using Bridged::Bridged;

 protected:
  bool viewportEvent(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        // Without a live window behind the widget there is nobody to ask, so the event takes Qt's
        // normal path below.
        if (!peer || !peer->alive) break;
        const bool handled = peer->Translate(e, [this](QEvent* ev) { return QListWidget::viewportEvent(ev); });
        // The window had the event: it does not travel on to the list's
        // own widget, which would hand it to the window a second time.
        e->accept();
        return handled;
      }
      default: break;
    }
    return QListWidget::viewportEvent(e);
  }
};

}  // namespace

QWidget* MakeList(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* l = MakeBridged<ListWidget>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  // The first style that matches wins: LBS_NOSEL before LBS_EXTENDEDSEL before LBS_MULTIPLESEL. A
  // list with both of the latter two gets extended selection.
  l->setSelectionMode((style & LBS_NOSEL)         ? QAbstractItemView::NoSelection
                      : (style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                      : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
  l->setFrameStyle((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  // Rows one height, from the list's font; no horizontal scroll bar unless
  // the style asks for one.
  l->setItemDelegate(new SizedListItems(l, 0, l));
  if (!(style & WS_HSCROLL)) l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The style is read when the signal comes, not when the list is made, so a later change of
  // LBS_NOTIFY takes effect.
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h, l] {
    if (l->property("qnProgram").toBool()) return;
    if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_SELCHANGE);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h](QListWidgetItem*) {
    if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_DBLCLK);
  });
  return l;
}

LRESULT ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* l = WidgetOf<QListWidget>(h);
  if (!l) return LayerDefault(h, msg, wp, lp);
  // Through the signed type, a wParam of -1 stays -1 here; several messages give that value a
  // meaning of its own.
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  bool sorted = StyleOf(h) & LBS_SORT;
  // Selections the program makes send no notification.
  struct Quiet {
    QListWidget* l;
    explicit Quiet(QListWidget* w) : l(w) { l->setProperty("qnProgram", true); }
    // Clears the mark on every return path. It does not restore an earlier value, so one Quiet
    // inside another would end the silence too soon.
    ~Quiet() { l->setProperty("qnProgram", false); }
  };
  switch (msg) {
    case LB_ADDSTRING: {
      QString s = Q(lp);
      // The binary search expects rows already in order, ignoring case: "banana" goes to row 1
      // between "Apple" and "cherry". A text equal to an existing one lands before it.
      int row = sorted ? SortedRow(ListItems(l), s) : l->count();
      l->insertItem(row, s);
      return row;
    }
    case LB_INSERTSTRING: {
      // The position is taken as given even in a sorted list. -1 or a position past the end
      // appends: 7 in a list of three rows becomes 3.
      int row = index < 0 || index > l->count() ? l->count() : index;
      l->insertItem(row, Q(lp));
      return row;
    }
    case LB_DELETESTRING:
      if (index < 0 || index >= l->count()) return LB_ERR;
      // takeItem hands the item over to the caller, so it has to be deleted here.
      delete l->takeItem(index);
      return l->count();
    case LB_RESETCONTENT: {
      Quiet q(l);
      l->clear();
      return 0;
    }
    case LB_GETCOUNT: return l->count();
    case LB_GETCURSEL: {
      // With single selection the selected row counts, because clearing the selection can leave a
      // current row behind. In the other modes the answer is the current row, selected or not.
      if (l->selectionMode() != QAbstractItemView::SingleSelection) return l->currentRow();
      auto sel = l->selectedItems();
      return sel.isEmpty() ? LB_ERR : l->row(sel.front());
    }
    case LB_SETCURSEL: {
      Quiet q(l);
      if (index < 0 || index >= l->count()) {
        l->clearSelection();
        return index == -1 ? 0 : LB_ERR;
      }
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      return index;
    }
    case LB_GETSEL: return index >= 0 && index < l->count() && l->item(index)->isSelected();
    case LB_SETSEL: {
      Quiet q(l);
      // Here lParam names the row, -1 meaning all of them, and wParam says whether to select or
      // deselect.
      int row = static_cast<int>(lp);
      for (int i = 0; i < l->count(); ++i)
        if (row == -1 || i == row) l->item(i)->setSelected(wp != 0);
      return 0;
    }
    case LB_GETSELCOUNT: return static_cast<LRESULT>(l->selectedItems().size());
    // wParam is the number of ints the buffer holds. With rows 1, 4 and 6 selected and room for
    // two, 1 and 4 are written and 2 is returned.
    case LB_GETSELITEMS: {
      int n = 0;
      for (int i = 0; i < l->count() && n < index; ++i)
        if (l->item(i)->isSelected()) reinterpret_cast<int*>(lp)[n++] = i;
      return n;
    }
    case LB_GETTEXT:
      if (index < 0 || index >= l->count()) return LB_ERR;
      return CopyOut(ToSjis(l->item(index)->text()), lp);
    case LB_GETTEXTLEN:
      if (index < 0 || index >= l->count()) return LB_ERR;
      // Counts Shift-JIS bytes, as LB_GETTEXT copies them, not characters: two kanji make 4.
      return static_cast<LRESULT>(ToSjis(l->item(index)->text()).size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return FindItem(ListItems(l), index, Q(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int found = FindItem(ListItems(l), index, Q(lp), false);
      // Selecting through LB_SETCURSEL keeps it free of notifications. When nothing matches, the
      // selection stays as it was.
      if (found >= 0) ListProc(h, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      return found;
    }
    case LB_GETITEMDATA:
      if (index < 0 || index >= l->count()) return LB_ERR;
      return static_cast<LRESULT>(l->item(index)->data(kDataRole).toLongLong());
    case LB_SETITEMDATA:
      if (index < 0 || index >= l->count()) return LB_ERR;
      l->item(index)->setData(kDataRole, QVariant::fromValue<qlonglong>(lp));
      return 0;
    case LB_GETTOPINDEX: {
      QListWidgetItem* top = l->itemAt(2, 2);
      return top ? l->row(top) : 0;
    }
    case LB_SETTOPINDEX:
      if (index >= 0 && index < l->count()) l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
      return 0;
    case LB_GETITEMRECT: {
      if (index < 0 || index >= l->count() || !lp) return LB_ERR;
      QRect r = l->visualItemRect(l->item(index));
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      return 0;
    }
    case LB_GETITEMHEIGHT: return ItemHeightOf(l, 0);
    case LB_SETITEMHEIGHT:
      if (static_cast<int>(lp) <= 0 || static_cast<int>(lp) > 255) return LB_ERR;
      // ItemHeightOf reads this property for the delegate and for the fitting, so it must be set
      // before the rows are laid out and the window is refitted.
      l->setProperty("qnItemHeight", static_cast<int>(lp));
      l->doItemsLayout();
      Refit(h, l);
      return 0;
    case WM_SETFONT:
      ApplyFont(l, wp);
      l->doItemsLayout();
      Refit(h, l);
      return 0;
    case WM_GETFONT: return FontAnswer(l);
    case WM_CREATE: {
      const LRESULT created = LayerDefault(h, msg, wp, lp);
      // The size given at creation need not hold whole rows; this sends it through
      // WM_WINDOWPOSCHANGING once.
      Refit(h, l);
      return created;
    }
    // Asked for 100 pixels with 2 of frame and rows 16 high, six rows fit and the height becomes
    // 98. If the rows then grow to 20, Refit starts from 100 again and gets 82.
    case WM_WINDOWPOSCHANGING:
      // A list box shows whole rows unless its style says otherwise: its
      // height shrinks to them.
      if (auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
          pos && !(pos->flags & SWP_NOSIZE) && !(StyleOf(h) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)))
        pos->cy = FittedHeight(l, *pos, 0, 2 * l->frameWidth(), ItemHeightOf(l, 0));
      return LayerDefault(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace platform::mfc

void CListBox::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

// A derived class that draws the item ends the message here; otherwise it goes on to CWnd's
// handling.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ListBox", nullptr, style, rect, parent, id);
}

// LB_GETTEXTLEN supplies the buffer's size in bytes. A bad index makes it negative, and the text
// comes back empty.
void CListBox::GetText(int index, CString& text) const {
  int n = GetTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n)));
  text.ReleaseBuffer(n);
}
