// List views (SysListView32): report rows on a tree widget, owner-drawn
// and custom-drawn rows, and the CListCtrl wrapper.
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "commctrlhelpers.h"
#include "qtpeer.h"

// Runs the "SysListView32" window class on a Qt tree widget whose top-level items are the rows.
// ListViewProc turns the LVM_ messages into changes and queries of that widget, and the signals
// connected in MakeListView turn the user's actions into WM_NOTIFY codes for the parent. Painting
// takes one of two ways: owner-drawn lists send each visible row to the parent as WM_DRAWITEM,
// while others let Qt paint and ask the parent for colours through NM_CUSTOMDRAW. ListState holds
// what both sides share, above all the quiet flag that keeps the program's own changes from being
// reported as the user's. CListCtrl wraps the messages.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace platform::mfc {
namespace {

struct ListState {
  // The LVS_EX_ flags in force; the check boxes and the grid lines are decided from them.
  DWORD extended = 0;
  bool ownerDraw = false;   // report view with LVS_OWNERDRAWFIXED: the parent draws every row
  int imageWidth = 0;       // the small image list's images (0: none)
  int imageHeight = 0;
  COLORREF text = CLR_NONE, textBk = CLR_NONE, bk = CLR_NONE;
  bool quiet = false;  // the program is changing the selection
};

class ListView;

// Paints a cell with the colours the parent gives in NM_CUSTOMDRAW.
class CustomDrawDelegate : public QStyledItemDelegate {
 public:
  // The parent has to be the ListView itself: sizeHint finds the image height by casting parent().
  CustomDrawDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), hwnd_(h) {}
  // A small image list makes every row at least as high as its images.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    // ListViewProc answers this with prepaintAnswer, which PaintCustomDrawn stored at the start of
    // the same paint.
    LRESULT ask = ::SendMessage(hwnd_, WM_USER + 0x7F00, 0, 0);  // stage answer of the parent for the row
    if (ask & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW cd{};
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index.row());
      // A row's item data is kept in column 0, whichever column is being painted.
      cd.nmcd.lItemlParam = index.sibling(index.row(), 0).data(kData).value<qlonglong>();
      cd.iSubItem = index.column();
      // CLR_NONE beforehand lets the code tell, after the call, whether the parent chose a colour.
      cd.clrText = CLR_NONE;
      cd.clrTextBk = CLR_NONE;
      QRect r = option.rect;
      // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them:
      // left 0 and width 50 give right() 49 and a RECT right of 50.
      cd.nmcd.rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      LRESULT answer = SendNotify(hwnd_, &cd.nmcd.hdr, NM_CUSTOMDRAW);
      // The parent has taken over the cell, so neither background nor text is painted here.
      if (answer & CDRF_SKIPDEFAULT) return;
      if (cd.clrTextBk != CLR_NONE) painter->fillRect(option.rect, QC(cd.clrTextBk));
      if (cd.clrText != CLR_NONE) o.palette.setColor(QPalette::Text, QC(cd.clrText));
    }
    QStyledItemDelegate::paint(painter, o, index);
  }

 private:
  HWND hwnd_;
};

// The widget behind a list view window. It keeps the list's state next to the rows, where the
// window procedure, the signal handlers and the delegate all reach it.
class ListView : public Bridged<QTreeWidget> {
 public:
  using Bridged::Bridged;
  ListState state;
  // The parent's answer to CDDS_PREPAINT for the current paint, handed to the delegate through the
  // window procedure.
  LRESULT prepaintAnswer = 0;

  // A row's rectangle in the list's client coordinates.
  QRect RowRect(QTreeWidgetItem* it) const { return visualItemRect(it).translated(viewport()->pos()); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (state.ownerDraw) return PaintOwnerDrawn(e);
    PaintCustomDrawn(e);
  }
  void PaintOwnerDrawn(QPaintEvent* e);
  void PaintCustomDrawn(QPaintEvent* e) {
    // The parent is asked once per paint whether it draws items itself.
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    // This has to come before Qt paints, because the delegate reads the answer for each cell.
    // Without a live window it is 0, and the cells are painted plainly.
    prepaintAnswer = peer && peer->alive ? SendNotify(peer->hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW) : 0;
    QTreeWidget::paintEvent(e);
  }
};

// With an image list, the height is the larger of the font's height plus 2 and the image height: a
// 15 pixel font gives 17 with 16 pixel images and 32 with 32 pixel ones. It doesn't depend on the
// row, which setUniformRowHeights requires.
QSize CustomDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  auto* l = qobject_cast<const QTreeWidget*>(parent());
  auto* list = dynamic_cast<const ListView*>(l);
  if (!list || list->state.imageHeight <= 0) return size;
  size.setHeight(std::max(option.fontMetrics.height() + 2, list->state.imageHeight));
  return size;
}

// Every visible row goes to the parent as WM_DRAWITEM with a device
// context on the list's picture; grid lines follow.
void PaintOwnerDrawnRows(ListView* l, QPaintEvent* e) {
  HWND h = l->peer ? l->peer->hwnd : nullptr;
  if (!h) return;
  // The picture covers the whole list, header included, so the rectangles the parent gets are
  // client coordinates like those of LVM_GETITEMRECT. It is declared before the device context, so
  // it outlives it on every way out.
  QImage image(l->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QC(::GetSysColor(COLOR_WINDOW)));
  const QPoint origin = l->viewport()->pos();
  int width = 0;
  for (int c = 0; c < l->columnCount(); ++c) width += l->columnWidth(c);
  {
    CDC dc;
    dc.AttachImage(&image);
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QTreeWidgetItem* it = l->topLevelItem(i);
      QRect r = l->RowRect(it);
      // RowRect is in the list's coordinates but the paint event is in the viewport's, hence the
      // shift before testing whether the row needs painting.
      if (!r.isValid() || !r.translated(-origin).intersects(e->rect())) continue;
      // The focus flag needs the keyboard focus as well as the current row; ItemState, in
      // contrast, reports LVIS_FOCUSED for the current row alone.
      UINT state = (it->isSelected() ? ODS_SELECTED : 0) | (l->currentItem() == it && l->hasFocus() ? ODS_FOCUS : 0);
      DRAWITEMSTRUCT dis{ODT_LISTVIEW, id, static_cast<UINT>(i), ODA_DRAWENTIRE, state, h, &dc,
                         RECT{r.left(), r.top(), r.left() + width, r.bottom() + 1},
                         static_cast<ULONG_PTR>(it->data(0, kData).value<qlonglong>())};
      ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      // The parent's handler may have destroyed the list. Nothing of `l` may be touched after
      // that.
      if (!::IsWindow(h)) return;
    }
    dc.AttachImage(nullptr);
  }
  QPainter p(l->viewport());
  // Shifts the list's picture back to the viewport: below a header 20 pixels high, a row at y 20
  // in the picture lands at 0.
  p.drawImage(-origin, image);
  if (!(l->state.extended & LVS_EX_GRIDLINES)) return;
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  // Starts left of the viewport by the horizontal scroll. Columns of 100 and 50 pixels,
  // unscrolled, get their lines at x 99 and 149, the last pixel of each.
  int x = -l->header()->offset();
  for (int c = 0; c < l->columnCount(); ++c) {
    x += l->columnWidth(c);
    p.drawLine(x - 1, 0, x - 1, l->viewport()->height());
  }
  // The lines run on below the last row to the bottom of the viewport. With no rows to measure,
  // the font's height sets the spacing.
  int rowHeight = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).height() : l->fontMetrics().height();
  int y = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).top() : 0;
  for (; rowHeight > 0 && y < l->viewport()->height(); y += rowHeight) p.drawLine(0, y + rowHeight - 1, l->viewport()->width(), y + rowHeight - 1);
}

void ListView::PaintOwnerDrawn(QPaintEvent* e) { PaintOwnerDrawnRows(this, e); }

// Null when the window has no peer or its widget is not a ListView, so callers must check before
// use.
ListView* ListOf(HWND h) { return dynamic_cast<ListView*>(PeerOf(h) ? PeerOf(h)->widget.data() : nullptr); }

// Reports a change of state to the parent, along with the row's item data. For a row outside the
// list, the data stays 0.
void NotifyItemChanged(HWND h, int row, UINT oldState, UINT newState) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  if (ListView* l = ListOf(h); l && row >= 0 && row < l->topLevelItemCount())
    nm.lParam = l->topLevelItem(row)->data(0, kData).value<qlonglong>();
  SendNotify(h, &nm.hdr, LVN_ITEMCHANGED);
}

// Puts a row's LVIS_ state together from the widget, since selection, focus and check mark live
// there. With check boxes on, the box replaces the stored state image: 1 (0x1000) for unchecked, 2
// (0x2000) for checked. A row that doesn't exist gives 0.
UINT ItemState(ListView* l, int row) {
  QTreeWidgetItem* it = l->topLevelItem(row);
  if (!it) return 0;
  UINT s = it->data(0, kState).toUInt() & LVIS_STATEIMAGEMASK;
  if (it->isSelected()) s |= LVIS_SELECTED;
  if (l->currentItem() == it) s |= LVIS_FOCUSED;
  if (l->state.extended & LVS_EX_CHECKBOXES) s = (s & ~LVIS_STATEIMAGEMASK) | ((it->checkState(0) == Qt::Checked ? 2u : 1u) << 12);
  return s;
}

}  // namespace

QWidget* MakeListView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* l = MakeBridged<ListView>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  l->setRootIsDecorated(false);
  // Lets Qt measure one row for all of them, which keeps long lists quick to lay out.
  l->setUniformRowHeights(true);
  l->setAllColumnsShowFocus(true);
  l->setColumnCount(0);
  l->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
  l->header()->setStretchLastSection(false);
  l->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
  l->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  l->setItemDelegate(new CustomDrawDelegate(h, l));
  // The style bit counts only in report view; in other views the rows go through the delegate.
  l->state.ownerDraw = (style & LVS_OWNERDRAWFIXED) && (style & LVS_TYPEMASK) == LVS_REPORT;
  if (style & LVS_NOSCROLL) {
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Selection changes the user makes are LVN_ITEMCHANGED.
  QObject::connect(l, &QTreeWidget::itemSelectionChanged, l, [h, l] {
    if (l->state.quiet) return;
    // Qt tells that the selection changed but not where. Each row's selection as last recorded, in
    // column 1, is compared with the present one: moving from row 2 to row 5 sends one
    // notification for the loss on 2 and one for the gain on 5.
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QTreeWidgetItem* it = l->topLevelItem(i);
      bool was = it->data(1, kState).toBool(), now = it->isSelected();
      if (was == now) continue;
      // Recorded before the parent is told, so a nested change does not report the row twice.
      // Writing to column 1 raises itemChanged too, which the handler below passes over by its
      // column test.
      it->setData(1, kState, now);
      NotifyItemChanged(h, i, was ? LVIS_SELECTED : 0, now ? LVIS_SELECTED : 0);
    }
  });
  QObject::connect(l, &QTreeWidget::itemChanged, l, [h, l](QTreeWidgetItem* it, int column) {
    if (l->state.quiet || column != 0 || !(l->state.extended & LVS_EX_CHECKBOXES)) return;
    // The signal comes after the change, so the old state is taken as the opposite of the new one:
    // a box just checked is reported as 0x1000 becoming 0x2000.
    bool checked = it->checkState(0) == Qt::Checked;
    NotifyItemChanged(h, l->indexOfTopLevelItem(it), (checked ? 1u : 2u) << 12, (checked ? 2u : 1u) << 12);
  });
  auto activate = [h, l](QTreeWidgetItem* it, int column, UINT code) {
    NMITEMACTIVATE nm{};
    // A click's row is looked up at that moment, because rows move when others are inserted,
    // deleted or sorted.
    nm.iItem = it ? l->indexOfTopLevelItem(it) : -1;
    nm.iSubItem = column;
    SendNotify(h, &nm.hdr, code);
  };
  QObject::connect(l, &QTreeWidget::itemClicked, l, [activate](QTreeWidgetItem* it, int c) { activate(it, c, NM_CLICK); });
  QObject::connect(l, &QTreeWidget::itemDoubleClicked, l, [activate](QTreeWidgetItem* it, int c) { activate(it, c, NM_DBLCLK); });
  QObject::connect(l->header(), &QHeaderView::sectionClicked, l, [h](int column) {
    NMLISTVIEW nm{};
    // A header click belongs to no row, hence -1; the column goes in iSubItem.
    nm.iItem = -1;
    nm.iSubItem = column;
    SendNotify(h, &nm.hdr, LVN_COLUMNCLICK);
  });
  return l;
}

namespace {

// Applies the fields that the item's mask names to one row, for inserting, LVM_SETITEM and
// LVM_SETITEMSTATE alike. It works under the quiet flag and puts back the earlier value, so a
// caller that is already quiet stays so.
void SetListItem(ListView* l, const LVITEM& item, QTreeWidgetItem* it) {
  bool quiet = l->state.quiet;
  l->state.quiet = true;
  if (item.mask & LVIF_TEXT) it->setText(item.iSubItem, Q(item.pszText));
  if (item.mask & LVIF_PARAM) it->setData(0, kData, QVariant::fromValue<qlonglong>(item.lParam));
  if (item.mask & LVIF_IMAGE) {
    it->setData(0, kImage, item.iImage);
    ApplyTreeIcon(l, it);
  }
  if (item.mask & LVIF_STATE) {
    if (item.stateMask & LVIS_SELECTED) it->setSelected(item.state & LVIS_SELECTED);
    // NoUpdate moves the focus without touching the selection, which has its own bit.
    if (item.stateMask & LVIS_FOCUSED && (item.state & LVIS_FOCUSED)) l->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    if (item.stateMask & LVIS_STATEIMAGEMASK) {
      it->setData(0, kState, item.state & LVIS_STATEIMAGEMASK);
      // The state image is an index in bits 12 to 15: 0x2000 shifted down gives 2, a checked box.
      if (l->state.extended & LVS_EX_CHECKBOXES) it->setCheckState(0, ((item.state >> 12) == 2) ? Qt::Checked : Qt::Unchecked);
    }
    // Keeps the recorded selection in step, so the user's next change does not report this row for
    // what the program did.
    it->setData(1, kState, it->isSelected());
  }
  l->state.quiet = quiet;
}

}  // namespace

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListView* l = ListOf(h);
  if (!l) return LayerDefault(h, msg, wp, lp);
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  switch (msg) {
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lp);
      // A position past the end appends: 10 in a list of three columns becomes 3, which is also
      // the value returned.
      int col = std::clamp(index, 0, l->columnCount());
      QStringList labels;
      // The header is relabelled as a whole, so the existing labels are collected first and the
      // new one is put among them.
      for (int i = 0; i < l->columnCount(); ++i) labels << l->headerItem()->text(i);
      labels.insert(col, (c->mask & LVCF_TEXT) ? Q(c->pszText) : QString());
      l->setColumnCount(static_cast<int>(labels.size()));
      l->setHeaderLabels(labels);
      if (c->mask & LVCF_WIDTH) l->setColumnWidth(col, c->cx);
      if (c->mask & LVCF_FMT)
        l->headerItem()->setTextAlignment(col, c->fmt == LVCFMT_RIGHT ? Qt::AlignRight : c->fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
      return col;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= l->columnCount()) return FALSE;
      // The widget drops its last column, so the texts to the right of the deleted one move left
      // by one first.
      for (int i = 0; i < l->topLevelItemCount(); ++i)
        for (int c = index; c + 1 < l->columnCount(); ++c) l->topLevelItem(i)->setText(c, l->topLevelItem(i)->text(c + 1));
      l->setColumnCount(l->columnCount() - 1);
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return index >= 0 && index < l->columnCount() ? l->columnWidth(index) : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= l->columnCount()) return FALSE;
      // The two automatic widths are special values of lParam and must be told apart before it is
      // used as pixels.
      if (lp == LVSCW_AUTOSIZE || lp == LVSCW_AUTOSIZE_USEHEADER) l->resizeColumnToContents(index);
      else l->setColumnWidth(index, static_cast<int>(lp));
      // Fitted to its header, the last column also takes the width the
      // other columns leave, as the common controls size it.
      if (lp == LVSCW_AUTOSIZE_USEHEADER && index == l->columnCount() - 1) {
        int others = 0;
        for (int c = 0; c < index; ++c) others += l->columnWidth(c);
        // The list's inside, as it is before it was first laid out too.
        int inside = l->maximumViewportSize().width();
        // maximumViewportSize leaves scroll bars out of account, so a visible one is taken off.
        // With 300 pixels inside, a bar of 17 and 180 in the other columns, the last gets 103,
        // unless its contents need more.
        if (l->verticalScrollBar()->isVisible()) inside -= l->verticalScrollBar()->width();
        l->setColumnWidth(index, std::max(l->columnWidth(index), inside - others));
      }
      return TRUE;
    case LVM_INSERTITEMA: {
      auto* item = reinterpret_cast<const LVITEM*>(lp);
      // A row number past the end appends: 999 in a list of five rows gives row 5. The caller must
      // use the returned number.
      int row = std::clamp(item->iItem, 0, l->topLevelItemCount());
      auto* it = new QTreeWidgetItem;
      l->state.quiet = true;
      l->insertTopLevelItem(row, it);
      // Setting a check state is what makes Qt show a box, so each new row needs one while the
      // style is on.
      if (l->state.extended & LVS_EX_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
      l->state.quiet = false;
      LVITEM copy = *item;
      // A new row's text belongs to the first column, whatever the caller left in iSubItem.
      copy.iSubItem = 0;
      SetListItem(l, copy, it);
      return row;
    }
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
      auto* item = reinterpret_cast<LVITEM*>(lp);
      QTreeWidgetItem* it = l->topLevelItem(item->iItem);
      if (!it) return FALSE;
      if (msg == LVM_SETITEMA) {
        SetListItem(l, *item, it);
        return TRUE;
      }
      if (item->mask & LVIF_TEXT) CopyText(it->text(item->iSubItem), item->pszText, item->cchTextMax);
      if (item->mask & LVIF_PARAM) item->lParam = it->data(0, kData).value<qlonglong>();
      // Only the bits asked for in stateMask come back.
      if (item->mask & LVIF_STATE) item->state = ItemState(l, item->iItem) & item->stateMask;
      if (item->mask & LVIF_IMAGE) item->iImage = it->data(0, kImage).toInt();
      return TRUE;
    }
    case LVM_GETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMN*>(lp);
      if (!c || index < 0 || index >= l->columnCount()) return FALSE;
      if (c->mask & LVCF_WIDTH) c->cx = l->columnWidth(index);
      if (c->mask & LVCF_FMT) {
        Qt::Alignment a = Qt::Alignment(l->headerItem()->textAlignment(index));
        c->fmt = (a & Qt::AlignRight) ? LVCFMT_RIGHT : (a & Qt::AlignHCenter) ? LVCFMT_CENTER : LVCFMT_LEFT;
      }
      if (c->mask & LVCF_TEXT) CopyText(l->headerItem()->text(index), c->pszText, c->cchTextMax);
      if (c->mask & LVCF_SUBITEM) c->iSubItem = index;
      return TRUE;
    }
    case LVM_SETITEMTEXTA: {
      auto* item = reinterpret_cast<const LVITEM*>(lp);
      QTreeWidgetItem* it = l->topLevelItem(index);
      if (!it) return FALSE;
      it->setText(item->iSubItem, Q(item->pszText));
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEM*>(lp);
      QTreeWidgetItem* it = l->topLevelItem(index);
      if (!it) return 0;
      CopyText(it->text(item->iSubItem), item->pszText, item->cchTextMax);
      // Measured on the caller's buffer after the copy, so a text cut to fit gives the shortened
      // length.
      return static_cast<LRESULT>(std::strlen(item->pszText));
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEM*>(lp);
      for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (index == -1 || i == index) {
          LVITEM copy = *item;
          // The message is about state alone, so the caller's mask is replaced and other fields of
          // the struct are not read as changes. An index of -1 applies it to every row.
          copy.mask = LVIF_STATE;
          SetListItem(l, copy, l->topLevelItem(i));
        }
      return TRUE;
    }
    case LVM_GETITEMSTATE: return ItemState(l, index) & static_cast<UINT>(lp);
    case LVM_DELETEITEM: {
      QTreeWidgetItem* it = l->takeTopLevelItem(index);
      if (!it) return FALSE;
      // The item data is copied out before the item is deleted. When the parent hears of it, the
      // row is already gone and later rows have moved up by one.
      NMLISTVIEW nm{};
      nm.iItem = index;
      nm.lParam = it->data(0, kData).value<qlonglong>();
      delete it;
      SendNotify(h, &nm.hdr, LVN_DELETEITEM);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      // Clearing drops the selection as well; the flag keeps that from reaching the parent as the
      // user's doing.
      l->state.quiet = true;
      l->clear();
      l->state.quiet = false;
      return TRUE;
    case LVM_GETITEMCOUNT: return l->topLevelItemCount();
    case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(l->selectedItems().size());
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(lp);
      // The search begins after the given row, so -1 starts at row 0. With both flags set a row
      // must be selected and focused; with neither, the next row is the answer.
      for (int i = index + 1; i < l->topLevelItemCount(); ++i) {
        UINT s = ItemState(l, i);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
      }
      return -1;
    }
    case LVM_ENSUREVISIBLE:
      if (QTreeWidgetItem* it = l->topLevelItem(index)) l->scrollToItem(it);
      return TRUE;
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!compare) return FALSE;
      l->state.quiet = true;
      // The rows leave the widget for the sort, and this vector is their only holder until they
      // are added back. A comparison function that asks the list meanwhile finds it empty.
      std::vector<QTreeWidgetItem*> items;
      while (l->topLevelItemCount()) items.push_back(l->takeTopLevelItem(0));
      // The function gets the rows' item data, not their numbers, and the caller's value from
      // wParam. Rows that compare equal keep their order.
      std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(a->data(0, kData).value<qlonglong>(), b->data(0, kData).value<qlonglong>(), static_cast<LPARAM>(wp)) < 0;
      });
      for (QTreeWidgetItem* it : items) l->addTopLevelItem(it);
      l->state.quiet = false;
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = l->state.extended;
      // A mask of 0 means every bit. Otherwise bits outside it survive: with grid lines on, mask
      // and value both LVS_EX_CHECKBOXES leave both styles on.
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
      l->state.extended = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
      l->setSelectionBehavior(QAbstractItemView::SelectRows);
      // Rows that exist when the style is turned on get an empty box here; later ones get it on
      // insertion.
      if ((l->state.extended & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (int i = 0; i < l->topLevelItemCount(); ++i) l->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return l->state.extended;
    case LVM_GETITEMRECT: {
      // The part asked for comes in the rectangle's left member: the whole
      // row, the small icon of the first column, or the label after it.
      QTreeWidgetItem* it = l->topLevelItem(index);
      if (!it || !lp) return FALSE;
      auto* out = reinterpret_cast<RECT*>(lp);
      // Read before the result is written, because the answer overwrites the same struct.
      const LONG code = out->left;
      QRect r = l->RowRect(it);
      RECT row{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      // Except for the plain bounds of a list that is not owner-drawn, the right edge comes from
      // the sum of the column widths.
      if (l->state.ownerDraw || code != LVIR_BOUNDS) {
        int width = 0;
        for (int c = 0; c < l->columnCount(); ++c) width += l->columnWidth(c);
        row.right = row.left + width;
      }
      const LONG first = row.left + (l->columnCount() ? l->columnWidth(0) : 0);
      // With 16 pixel images and a first column of 100, in a row starting at 0, the icon spans 0
      // to 16 and the label 16 to 100. Without an image list the icon part is empty.
      const LONG iconEnd = row.left + l->state.imageWidth;
      if (code == LVIR_ICON) row.right = iconEnd;
      if (code == LVIR_LABEL) {
        row.left = iconEnd;
        row.right = first;
      }
      *out = row;
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      // The column comes in the rectangle's top member, the part in left.
      QTreeWidgetItem* it = l->topLevelItem(index);
      if (!it || !lp) return FALSE;
      auto* out = reinterpret_cast<RECT*>(lp);
      const int column = static_cast<int>(out->top);
      const LONG code = out->left;
      if (column < 0 || column >= l->columnCount()) return FALSE;
      const QRect r = l->RowRect(it);
      // The header's position already includes horizontal scrolling; the viewport's offset turns
      // it into the list's coordinates.
      const int x = l->viewport()->pos().x() + l->header()->sectionViewportPosition(column);
      RECT cell{x, r.top(), x + l->header()->sectionSize(column), r.bottom() + 1};
      // Only the first column has an icon to set apart; in the others, each part is the whole
      // cell.
      if (column == 0 && code == static_cast<LONG>(LVIR_LABEL)) cell.left += l->state.imageWidth;
      if (column == 0 && code == static_cast<LONG>(LVIR_ICON)) cell.right = cell.left + l->state.imageWidth;
      *out = cell;
      return TRUE;
    }
    case LVM_GETTOPINDEX: {
      // Takes the row under a point just inside the viewport's corner; an empty list gives 0.
      QTreeWidgetItem* top = l->itemAt(1, 1);
      return top ? l->indexOfTopLevelItem(top) : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
      int row = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).height() : l->fontMetrics().height();
      // Counts whole rows: 100 pixels with rows of 18 give 5.
      return row > 0 ? l->viewport()->height() / row : 0;
    }
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTBKCOLOR:
    case LVM_SETTEXTCOLOR: {
      QPalette pal = l->palette();
      if (msg == LVM_SETTEXTCOLOR) pal.setColor(QPalette::Text, QC(static_cast<COLORREF>(lp)));
      else if (static_cast<COLORREF>(lp) != CLR_NONE) pal.setColor(QPalette::Base, QC(static_cast<COLORREF>(lp)));
      l->setPalette(pal);
      return TRUE;
    }
    case LVM_REDRAWITEMS: l->viewport()->update(); return TRUE;
    case LVM_SETIMAGELIST: {
      if (static_cast<int>(wp) != LVSIL_SMALL) return 0;
      int cx = 0, cy = 0;
      if (lp) ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lp), &cx, &cy);
      // Stored before the layout below, since the delegate takes the row height from here. A null
      // list sets both to 0, and the rows return to their usual height.
      l->state.imageWidth = cx;
      l->state.imageHeight = cy;
      // The small images stand before the first column's text of a row.
      void* previous = l->property("qnImageList").value<void*>();
      l->setProperty("qnImageList", QVariant::fromValue<void*>(reinterpret_cast<void*>(lp)));
      if (cx > 0) l->setIconSize(QSize(cx, cy));
      for (QTreeWidgetItemIterator i(l); *i; ++i) ApplyTreeIcon(l, *i);
      l->doItemsLayout();
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_USER + 0x7F00: return l->prepaintAnswer;
    case WM_SETFONT:
    case WM_GETFONT: return ViewFontMessage(l, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace platform::mfc

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return platform::mfc::MakeControl(this, "SysListView32", style, rect, parent, id); }

// A negative width leaves LVCF_WIDTH out of the mask, so the column keeps the width Qt gives it.
int CListCtrl::InsertColumn(int col, const char* heading, int format, int width, int subItem) {
  LVCOLUMN c{LVCF_TEXT | LVCF_FMT, format, width, const_cast<char*>(heading), 0, subItem};
  if (width >= 0) c.mask |= LVCF_WIDTH;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int item, const char* text) {
  LVITEM i{LVIF_TEXT, item, 0, 0, 0, const_cast<char*>(text), 0, 0, 0};
  return InsertItem(&i);
}

int CListCtrl::InsertItem(int item, const char* text, int image) {
  LVITEM i{LVIF_TEXT | LVIF_IMAGE, item, 0, 0, 0, const_cast<char*>(text), 0, image, 0};
  return InsertItem(&i);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  LVITEM i{LVIF_TEXT, item, subItem, 0, 0, const_cast<char*>(text), 0, 0, 0};
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

// The text is written straight into the string's buffer, with 1025 as the limit: 1024 bytes and
// the terminator. ReleaseBuffer then finds the length from the terminator.
CString CListCtrl::GetItemText(int item, int subItem) const {
  CString text;
  LVITEM i{LVIF_TEXT, item, subItem, 0, 0, text.GetBuffer(1024), 1025, 0, 0};
  SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i));
  text.ReleaseBuffer();
  return text;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM i{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data)};
  return SetItem(&i);
}

// lParam starts at 0 and LVM_GETITEM leaves it alone for a missing row, so 0 means either no such
// row or data of 0.
DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEM i{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, 0};
  GetItem(&i);
  return static_cast<DWORD_PTR>(i.lParam);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM i{LVIF_STATE, item, 0, state, mask, nullptr, 0, 0, 0};
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

// Positions are 1 + the item index, so that 0 (null) ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

// Looks up the following row before returning this one. With rows 2 and 5 selected the position
// starts at 3, the first call returns 2 and sets 6, the second returns 5 and sets null. The caller
// may deselect the returned row, but deleting it shifts the rows the position counts on. `pos`
// must not be null.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int item = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  int next = GetNextItem(item, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return item;
}

// The caller's value travels in wParam and the function in lParam, as LVM_SORTITEMS reads them.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  return nullptr;
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
  if (!rect) return FALSE;
  // The message has no separate place for the part wanted, so it travels in the rectangle's left
  // member, and whatever the caller had there is lost.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}

// Unlike CListBox, a reflected WM_DRAWITEM ends here: the virtual DrawItem runs and the answer is
// TRUE whether or not it drew anything.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
