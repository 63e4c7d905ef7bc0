// Tree views (SysTreeView32): items on a tree widget, drag notifications,
// the drop highlight, and the CTreeCtrl wrapper.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "commctrlhelpers.h"
#include "qtpeer.h"

// Runs the tree control on a QTreeWidget, answering TVM_ messages and turning Qt's signals into
// WM_NOTIFY codes. MakeTreeView builds the widget and connects its signals, TreeViewProc answers
// the messages sent to it, and the CTreeCtrl methods pack their arguments into those messages. An
// HTREEITEM is the address of a QTreeWidgetItem, so a handle is valid only while its item lives.
// State with no place in Qt's own API sits in dynamic properties of the widget: the drop
// highlight, the image list, the colours set and the flag that silences selection notices.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace platform::mfc {
namespace {

QTreeWidget* TreeOf(HWND h) { return WidgetOf<QTreeWidget>(h); }
QTreeWidgetItem* Item(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM Handle(QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it); }

// A null `it` is legal and gives a zero handle, data and state; this happens in a selection change
// that has no item before or after it.
void FillTreeNotify(TVITEMA& out, QTreeWidgetItem* it) {
  out = TVITEMA{};
  out.mask = TVIF_PARAM | TVIF_STATE;
  out.hItem = Handle(it);
  out.lParam = it ? it->data(0, kData).value<qlonglong>() : 0;
  out.state = it && it->isExpanded() ? TVIS_EXPANDED : 0;
}

// Compares addresses and never reads through `it`, so a pointer to an item deleted meanwhile can
// be passed in. The price is a walk over the whole tree, whatever the depth of the item.
bool TreeHolds(QTreeWidget* t, QTreeWidgetItem* it) {
  if (!it) return false;
  for (QTreeWidgetItemIterator i(t); *i; ++i)
    if (*i == it) return true;
  return false;
}

// The item drawn as the drop target, when it is still in the tree.
QTreeWidgetItem* DropHilite(QTreeWidget* t) {
  // The property holds a bare address that nothing clears when an item dies by another route,
  // hence the check against the tree before it is used.
  auto* it = static_cast<QTreeWidgetItem*>(t->property("qnDropHilite").value<void*>());
  return TreeHolds(t, it) ? it : nullptr;
}

// Moves the highlight: the old item loses its two brushes and so falls back to the tree's colours,
// then the new one is stored and painted. A null or unknown `it` just removes the highlight.
void SetDropHilite(QTreeWidget* t, QTreeWidgetItem* it) {
  if (QTreeWidgetItem* old = DropHilite(t); old && old != it) {
    old->setData(0, Qt::BackgroundRole, QVariant());
    old->setData(0, Qt::ForegroundRole, QVariant());
  }
  if (!TreeHolds(t, it)) it = nullptr;
  t->setProperty("qnDropHilite", QVariant::fromValue<void*>(it));
  if (it) {
    // Taking the Active colour group keeps the target as vivid in a tree without the focus, which
    // is the usual case while something is dragged over it.
    it->setBackground(0, t->palette().brush(QPalette::Active, QPalette::Highlight));
    it->setForeground(0, t->palette().brush(QPalette::Active, QPalette::HighlightedText));
  }
}

// An item's icon and text in the tree's client coordinates.
QRect TreeItemRect(QTreeWidget* t, QTreeWidgetItem* it, bool textOnly) {
  // Qt gives the rectangle in viewport coordinates; the shift at the end adds the viewport's
  // offset inside the frame. An item in a closed branch has no rectangle and gives an empty one.
  QRect row = t->visualItemRect(it);
  if (row.isEmpty()) return {};
  if (textOnly) {
    // With a 16 pixel icon and text 50 wide, the icon part is 20 and the row becomes 20 + 50 + 6 =
    // 76 wide. TVM_HITTEST uses the same icon part, so the two must change together.
    const int icon = it->icon(0).isNull() ? 0 : t->iconSize().width() + 4;
    row.setWidth(icon + t->fontMetrics().horizontalAdvance(it->text(0)) + 6);
  }
  return row.translated(t->viewport()->pos());
}

// Sends TVN_BEGINDRAG when the left button moves an item far enough.
class TreeDragWatch : public QObject {
 public:
  // Being a child of the tree, the filter dies with it and needs no other owner.
  TreeDragWatch(HWND h, QTreeWidget* t) : QObject(t), h_(h), t_(t) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      // The filter sits on the viewport, so the event's position is already in the coordinates
      // itemAt expects. A press with another button, or on empty space, leaves nothing to drag.
      pressed_ = me->button() == Qt::LeftButton ? t_->itemAt(me->position().toPoint()) : nullptr;
      at_ = me->position().toPoint();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      pressed_ = nullptr;
    } else if (e->type() == QEvent::MouseMove && pressed_) {
      auto* me = static_cast<QMouseEvent*>(e);
      if ((me->buttons() & Qt::LeftButton) &&
          (me->position().toPoint() - at_).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* it = pressed_;
        // Forgotten before the notice goes out, so one press starts at most one drag, even when
        // the handler runs a message loop of its own.
        pressed_ = nullptr;
        // The program may have deleted the item between the press and this move.
        if (TreeHolds(t_, it)) {
          NMTREEVIEW nm{};
          FillTreeNotify(nm.itemNew, it);
          // The drag point is where the button went down, not where the pointer is now, shifted
          // from viewport to client coordinates.
          const QPoint client = at_ + t_->viewport()->pos();
          nm.ptDrag = POINT{client.x(), client.y()};
          SendNotify(h_, &nm.hdr, TVN_BEGINDRAG);
          // Swallows the move so that the tree does not also act on it, for instance by changing
          // its selection.
          return true;
        }
      }
    }
    return false;
  }

 private:
  HWND h_;
  QTreeWidget* t_;
  QTreeWidgetItem* pressed_ = nullptr;
  QPoint at_;
};

}  // namespace

QWidget* MakeTreeView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* t = MakeBridged<Bridged<QTreeWidget>>(h, parent, peer);
  // Installed on the viewport because a Qt scroll area receives its mouse events there and not on
  // the outer widget.
  t->viewport()->installEventFilter(new TreeDragWatch(h, t));
  DWORD style = static_cast<DWORD>(cs.style);
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  t->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [h, t](QTreeWidgetItem* now, QTreeWidgetItem* before) {
    // Set by TreeViewProc around insertions and deletions, during which Qt may change the current
    // item by itself.
    if (t->property("qnQuiet").toBool()) return;
    NMTREEVIEW nm{};
    nm.action = 1;  // TVC_BYMOUSE
    FillTreeNotify(nm.itemOld, before);
    FillTreeNotify(nm.itemNew, now);
    SendNotify(h, &nm.hdr, TVN_SELCHANGED);
  });
  auto expanded = [h](QTreeWidgetItem* it, UINT action) {
    NMTREEVIEW nm{};
    nm.action = action;
    FillTreeNotify(nm.itemNew, it);
    SendNotify(h, &nm.hdr, TVN_ITEMEXPANDED);
  };
  // These signals do not look at the quiet flag, so an expansion made through TVM_EXPAND or
  // TVM_SETITEMA is reported just as the user's is.
  QObject::connect(t, &QTreeWidget::itemExpanded, t, [expanded](QTreeWidgetItem* it) { expanded(it, TVE_EXPAND); });
  QObject::connect(t, &QTreeWidget::itemCollapsed, t, [expanded](QTreeWidgetItem* it) { expanded(it, TVE_COLLAPSE); });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [h](QTreeWidgetItem*, int) {
    NMHDR nm{};
    SendNotify(h, &nm, NM_DBLCLK);
  });
  QObject::connect(t, &QTreeWidget::itemClicked, t, [h](QTreeWidgetItem*, int) {
    NMHDR nm{};
    SendNotify(h, &nm, NM_CLICK);
  });
  return t;
}

// WM_GETFONT and WM_SETFONT share this path; for the latter the low word of `lp` tells whether to
// redraw at once.
LRESULT ViewFontMessage(QTreeWidget* t, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_GETFONT) return FontAnswer(t);
  ApplyFont(t, wp);
  if (LOWORD(lp)) t->viewport()->update();
  return 0;
}

// A tree item's icon: its image of the tree's image list, and its selected
// image while it is selected. Nothing without a list or an image.
void ApplyTreeIcon(QTreeWidget* t, QTreeWidgetItem* it) {
  // The tree keeps only the handle of the list and reads it again for each new item, so the list
  // has to stay alive as long as it is set.
  auto* list = static_cast<HIMAGELIST>(t->property("qnImageList").value<void*>());
  const QVariant image = it->data(0, kImage), selected = it->data(0, kSelectedImage);
  if (!list || !image.isValid()) {
    it->setIcon(0, QIcon());
    return;
  }
  QIcon icon;
  const QImage normal = platform::ImageListImage(list, image.toInt());
  if (!normal.isNull()) icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  // An item without a selected image keeps its normal one: image 3 alone shows picture 3 in both
  // states.
  const QImage chosen = platform::ImageListImage(list, selected.isValid() ? selected.toInt() : image.toInt());
  if (!chosen.isNull()) icon.addPixmap(QPixmap::fromImage(chosen), QIcon::Selected);
  it->setIcon(0, icon);
}

// Message procedure of the control. Until the window has its tree widget, or once that is gone,
// every message goes to the layer's default.
LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  QTreeWidget* t = TreeOf(h);
  if (!t) return LayerDefault(h, msg, wp, lp);
  auto quiet = [t](bool on) { t->setProperty("qnQuiet", on); };
  switch (msg) {
    case TVM_INSERTITEMA: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lp);
      // TVI_ROOT is a marker and not an address, so it must be sorted out before the handle is
      // treated as an item.
      QTreeWidgetItem* parent = ins->hParent == TVI_ROOT || !ins->hParent ? nullptr : Item(ins->hParent);
      auto* it = new QTreeWidgetItem;
      it->setText(0, (ins->item.mask & TVIF_TEXT) ? Q(ins->item.pszText) : QString());
      if (ins->item.mask & TVIF_PARAM) it->setData(0, kData, QVariant::fromValue<qlonglong>(ins->item.lParam));
      if (ins->item.mask & TVIF_IMAGE) it->setData(0, kImage, ins->item.iImage);
      if (ins->item.mask & TVIF_SELECTEDIMAGE) it->setData(0, kSelectedImage, ins->item.iSelectedImage);
      // Reads the image numbers back from the item's data, so it has to follow the setData calls
      // above.
      ApplyTreeIcon(t, it);
      int count = parent ? parent->childCount() : t->topLevelItemCount();
      int at = count;
      if (ins->hInsertAfter == TVI_FIRST) {
        at = 0;
      } else if (ins->hInsertAfter == TVI_SORT) {
        // Walks past every sibling that is less or equal, ignoring case, so equals keep their
        // order of arrival: "b" put among "a", "B", "c" stops at "c" and lands at index 2. This
        // relies on the siblings being sorted already.
        at = 0;
        while (at < count && QString::compare((parent ? parent->child(at) : t->topLevelItem(at))->text(0), it->text(0), Qt::CaseInsensitive) <= 0) ++at;
      } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
        QTreeWidgetItem* after = Item(ins->hInsertAfter);
        at = (parent ? parent->indexOfChild(after) : t->indexOfTopLevelItem(after)) + 1;
        // An `after` that is no sibling has index -1, which the added 1 turns into 0; such an item
        // goes to the end.
        if (at <= 0) at = count;
      }
      quiet(true);
      if (parent) parent->insertChild(at, it);
      else t->insertTopLevelItem(at, it);
      quiet(false);
      return reinterpret_cast<LRESULT>(Handle(it));
    }
    case TVM_DELETEITEM: {
      // A drop highlight on the deleted item or below it goes with it.
      if (QTreeWidgetItem* hilite = DropHilite(t)) {
        // Without this the property would keep the dead item's address, and a new item allocated
        // at the same place would pass TreeHolds as the drop target. The walk up through the
        // parents needs the items alive, so it comes before the deletion.
        bool gone = reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT || !lp;
        for (QTreeWidgetItem* up = hilite; up && !gone; up = up->parent()) gone = up == Item(reinterpret_cast<HTREEITEM>(lp));
        if (gone) SetDropHilite(t, nullptr);
      }
      // Deleting the current item makes Qt choose another; the flag keeps that from reaching the
      // program as TVN_SELCHANGED.
      quiet(true);
      if (reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT || !lp) t->clear();
      else delete Item(reinterpret_cast<HTREEITEM>(lp));
      quiet(false);
      return TRUE;
    }
    case TVM_EXPAND: {
      QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp));
      if (!it) return FALSE;
      bool open = wp == TVE_EXPAND || (wp == TVE_TOGGLE && !it->isExpanded());
      it->setExpanded(open);
      return TRUE;
    }
    case TVM_GETCOUNT: {
      int n = 0;
      // Counts items at every depth, those in closed branches included.
      for (QTreeWidgetItemIterator i(t); *i; ++i) ++n;
      return n;
    }
    case TVM_GETNEXTITEM: {
      QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp));
      switch (wp) {
        case TVGN_ROOT: return reinterpret_cast<LRESULT>(Handle(t->topLevelItem(0)));
        case TVGN_CARET: return reinterpret_cast<LRESULT>(Handle(t->currentItem()));
        case TVGN_DROPHILITE: return reinterpret_cast<LRESULT>(Handle(DropHilite(t)));
        // Without an item the first top-level item is the answer, the same as for TVGN_ROOT; an
        // empty tree gives 0.
        case TVGN_CHILD: return reinterpret_cast<LRESULT>(Handle(it ? it->child(0) : t->topLevelItem(0)));
        case TVGN_PARENT: return reinterpret_cast<LRESULT>(Handle(it ? it->parent() : nullptr));
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!it) return 0;
          QTreeWidgetItem* p = it->parent();
          int i = p ? p->indexOfChild(it) : t->indexOfTopLevelItem(it);
          // Siblings are found by index: after the last of three, at index 2, comes 3, which is
          // out of range and ends the enumeration with 0.
          i += wp == TVGN_NEXT ? 1 : -1;
          int n = p ? p->childCount() : t->topLevelItemCount();
          if (i < 0 || i >= n) return 0;
          return reinterpret_cast<LRESULT>(Handle(p ? p->child(i) : t->topLevelItem(i)));
        }
        default: return 0;
      }
    }
    case TVM_SELECTITEM:
      if (wp == TVGN_DROPHILITE) {
        SetDropHilite(t, Item(reinterpret_cast<HTREEITEM>(lp)));
        return TRUE;
      }
      // Not silenced, so a selection made by the program sends TVN_SELCHANGED when the current
      // item changes. A null handle leaves no current item.
      t->setCurrentItem(Item(reinterpret_cast<HTREEITEM>(lp)));
      return TRUE;
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lp);
      if (!info) return 0;
      const QPoint p(info->pt.x, info->pt.y);
      UINT flags = 0;
      // The vertical and horizontal tests are independent and their flags add up: a point at (-5,
      // -3) is both TVHT_ABOVE and TVHT_TOLEFT.
      if (p.y() < 0) flags |= TVHT_ABOVE;
      else if (p.y() >= t->height()) flags |= TVHT_BELOW;
      if (p.x() < 0) flags |= TVHT_TOLEFT;
      else if (p.x() >= t->width()) flags |= TVHT_TORIGHT;
      info->hItem = nullptr;
      if (!flags) {
        // The frame and the scroll bars belong to the client area but not to the viewport; a point
        // on them counts as TVHT_NOWHERE.
        const QPoint v = p - t->viewport()->pos();
        QTreeWidgetItem* it = t->viewport()->rect().contains(v) ? t->itemAt(v) : nullptr;
        if (!it) {
          flags = TVHT_NOWHERE;
        } else {
          info->hItem = Handle(it);
          const QRect text = TreeItemRect(t, it, true);
          const int icon = it->icon(0).isNull() ? 0 : t->iconSize().width() + 4;
          // With the text rectangle starting at 20, 76 wide and an icon part of 20, x below 20 is
          // the indent, 20 to 39 the icon, from 40 the label, and from 95 the space to the right.
          if (p.x() < text.left()) flags = TVHT_ONITEMINDENT;
          else if (p.x() >= text.right()) flags = TVHT_ONITEMRIGHT;
          else flags = p.x() < text.left() + icon ? TVHT_ONITEMICON : TVHT_ONITEMLABEL;
        }
      }
      info->flags = flags;
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lp);
      // The item comes in the rectangle's first bytes.
      QTreeWidgetItem* it = nullptr;
      // Copied out before the answer overwrites the same bytes, and checked against the tree
      // before anything reads through it.
      if (rect) std::memcpy(&it, rect, sizeof it);
      if (!TreeHolds(t, it)) return FALSE;
      // QRect's right and bottom are the last pixels inside, RECT's the first ones outside, hence
      // the 1 added below: left 20 and width 76 give a right edge of 96.
      const QRect r = TreeItemRect(t, it, wp != 0);
      if (r.isEmpty()) return FALSE;
      *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      return TRUE;
    }
    case TVM_CREATEDRAGIMAGE: {
      QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp));
      if (!TreeHolds(t, it)) return 0;
      // The item's icon and text on the tree's background.
      const QRect r = TreeItemRect(t, it, true);
      // An item that is not laid out has an empty rectangle; the minimum of 8 still gives a bitmap
      // that can be created.
      const int width = std::max(r.width(), 8), height = std::max(r.height(), 8);
      HBITMAP bitmap = platform::CreateSurfaceBitmap(width, height);
      QImage surface = platform::BitmapSurface(bitmap);
      {
        // The painter lives in a block of its own so that it has finished with the surface before
        // the bitmap goes into the image list.
        QPainter painter(&surface);
        painter.fillRect(0, 0, width, height, t->palette().color(QPalette::Base));
        // A 16 pixel icon puts the text at 2 + 16 + 4 = 22, which leaves 54 of a 76 pixel wide
        // image for text 50 wide.
        int x = 2;
        if (!it->icon(0).isNull()) {
          const QSize icon = t->iconSize();
          painter.drawPixmap(x, (height - icon.height()) / 2, it->icon(0).pixmap(icon));
          x += icon.width() + 4;
        }
        painter.setFont(t->font());
        painter.setPen(t->palette().color(QPalette::Text));
        painter.drawText(QRect(x, 0, width - x, height), Qt::AlignVCenter | Qt::AlignLeft, it->text(0));
      }
      HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 1);
      // CLR_NONE names no transparent colour, so the background stays part of the picture. The
      // list itself passes to the sender of the message.
      ImageList_AddMasked(list, bitmap, CLR_NONE);
      ::DeleteObject(bitmap);
      return reinterpret_cast<LRESULT>(list);
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
      auto* item = reinterpret_cast<TVITEMA*>(lp);
      QTreeWidgetItem* it = Item(item->hItem);
      if (!it) return FALSE;
      if (msg == TVM_SETITEMA) {
        if (item->mask & TVIF_TEXT) it->setText(0, Q(item->pszText));
        if (item->mask & TVIF_PARAM) it->setData(0, kData, QVariant::fromValue<qlonglong>(item->lParam));
        // A state bit changes only if `stateMask` names it: a zero `state` with TVIS_EXPANDED in
        // the mask closes the item, while a zero mask leaves it alone.
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_EXPANDED)) it->setExpanded(item->state & TVIS_EXPANDED);
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_BOLD)) {
          QFont f = it->font(0);
          f.setBold(item->state & TVIS_BOLD);
          it->setFont(0, f);
        }
        return TRUE;
      }
      if (item->mask & TVIF_TEXT) CopyText(it->text(0), item->pszText, item->cchTextMax);
      if (item->mask & TVIF_PARAM) item->lParam = it->data(0, kData).value<qlonglong>();
      // Only the bits asked for in `stateMask` come back, so a caller that leaves the mask zero
      // reads zero.
      if (item->mask & TVIF_STATE)
        item->state = ((it->isExpanded() ? TVIS_EXPANDED : 0) | (it->isSelected() ? TVIS_SELECTED : 0) |
                       (it->font(0).bold() ? TVIS_BOLD : 0) | (DropHilite(t) == it ? TVIS_DROPHILITED : 0)) &
                      item->stateMask;
      if (item->mask & TVIF_CHILDREN) item->cChildren = it->childCount() ? 1 : 0;
      return TRUE;
    }
    case TVM_ENSUREVISIBLE:
      if (QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp))) t->scrollToItem(it);
      return TRUE;
    case TVM_SORTCHILDREN:
      // TVI_ROOT has to be excluded here too, as it is not null and yet no item; it and a null
      // handle sort from the top level.
      if (QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp)); it && reinterpret_cast<HTREEITEM>(lp) != TVI_ROOT)
        it->sortChildren(0, Qt::AscendingOrder);
      else t->sortItems(0, Qt::AscendingOrder);
      return TRUE;
    case TVM_SETIMAGELIST: {
      // The normal list gives the items their icons; state lists are not drawn.
      if (wp != 0) return 0;
      // Read before it is replaced, since the sender gets the earlier list back.
      void* previous = t->property("qnImageList").value<void*>();
      t->setProperty("qnImageList", QVariant::fromValue<void*>(reinterpret_cast<void*>(lp)));
      int cx = 16, cy = 16;
      if (lp) ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lp), &cx, &cy);
      t->setIconSize(QSize(cx, cy));
      // Items keep their image numbers without a list, so they can be inserted first and get their
      // icons here. A null list clears all icons.
      for (QTreeWidgetItemIterator i(t); *i; ++i) ApplyTreeIcon(t, *i);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
      const char* key = msg == TVM_SETBKCOLOR ? "qnBkColour" : "qnTextColour";
      const QVariant previous = t->property(key);
      const auto colour = static_cast<COLORREF>(lp);
      QPalette pal = t->palette();
      const QPalette::ColorRole role = msg == TVM_SETBKCOLOR ? QPalette::Base : QPalette::Text;
      // CLR_NONE withdraws the colour: the role returns to the application's palette, and the
      // emptied property makes later queries answer CLR_NONE again.
      if (colour == CLR_NONE) {
        pal.setColor(role, QApplication::palette(t).color(role));
        t->setProperty(key, QVariant());
      } else {
        pal.setColor(role, QC(colour));
        t->setProperty(key, static_cast<qulonglong>(colour));
      }
      t->setPalette(pal);
      t->viewport()->update();
      // The answer is the colour set before this one: the first call gets CLR_NONE, a second call
      // gets the colour of the first.
      return previous.isValid() ? static_cast<LRESULT>(previous.toULongLong()) : static_cast<LRESULT>(CLR_NONE);
    }
    case TVM_GETBKCOLOR:
    case TVM_GETTEXTCOLOR: {
      const QVariant colour = t->property(msg == TVM_GETBKCOLOR ? "qnBkColour" : "qnTextColour");
      return colour.isValid() ? static_cast<LRESULT>(colour.toULongLong()) : static_cast<LRESULT>(CLR_NONE);
    }
    case WM_SETFONT:
    case WM_GETFONT: return ViewFontMessage(t, msg, wp, lp);
    // Tells a dialog to leave the arrow keys and characters to the tree instead of using them to
    // move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace platform::mfc

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "SysTreeView32", style, rect, parent, id); }

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  // The const_cast is harmless because the insertion only reads the text.
  TVINSERTSTRUCT ins{parent, after, TVITEMA{TVIF_TEXT, nullptr, 0, 0, const_cast<char*>(text), 0, 0, 0, 0, 0}};
  return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT ins{parent, after,
                     TVITEMA{TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, 0, 0, const_cast<char*>(text), 0, image,
                             selectedImage, 0, 0}};
  return InsertItem(&ins);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  CString text;
  // GetBuffer(1024) reserves 1024 characters and the terminator, which is why the limit passed is
  // 1025.
  TVITEMA i{TVIF_TEXT, item, 0, 0, text.GetBuffer(1024), 1025, 0, 0, 0, 0};
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i));
  text.ReleaseBuffer();
  return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
  TVITEMA i{TVIF_TEXT, item, 0, 0, const_cast<char*>(text), 0, 0, 0, 0, 0};
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&i)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  // The data starts at 0, so a null item, which the handler refuses, reads as 0.
  TVITEMA i{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i));
  return static_cast<DWORD_PTR>(i.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMA i{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&i)));
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  // The mask travels in `stateMask`, so the result holds no bit outside it.
  TVITEMA i{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i));
  return i.state;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  // Of the bits in `mask`, the handler acts on TVIS_EXPANDED and TVIS_BOLD.
  TVITEMA i{TVIF_STATE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&i)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  // The handle travels to the handler in the rectangle's own memory. When the call returns FALSE
  // these bytes are still there, so the rectangle must not be used then.
  std::memcpy(rect, &item, sizeof item);
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<LPARAM>(rect)));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item) {
  auto list = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
  if (!list) return nullptr;
  // The wrapper is allocated here and kept nowhere, so the caller has to delete it.
  auto* images = new CImageList;
  images->Attach(list);
  return images;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type) {
  // A null `list` takes the icons away; a `type` other than 0 is ignored by the handler.
  SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  return nullptr;
}
