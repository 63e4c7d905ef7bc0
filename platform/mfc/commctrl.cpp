// The common controls: widgets, class procedures and notifications.
#include "platform/mfc/commctrl.h"

#include <QDateTimeEdit>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionTab>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "internal.h"
#include "platform/gdi_qt.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"
#include "qtpeer.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace platform::mfc {
namespace {

constexpr int kData = Qt::UserRole + 1;
constexpr int kState = Qt::UserRole + 2;
constexpr int kImage = Qt::UserRole + 3;
constexpr int kSelectedImage = Qt::UserRole + 4;

QString Q(const char* s) { return FromSjis(s ? s : ""); }
DWORD StyleOf(HWND h) { return static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_STYLE)); }
QColor QC(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

template <class W>
W* WidgetOf(HWND h) {
  WidgetPeer* p = PeerOf(h);
  return p ? qobject_cast<W*>(p->widget.data()) : nullptr;
}

// WM_NOTIFY to the parent with the header filled in; the parent's answer.
LRESULT SendNotify(HWND h, NMHDR* hdr, UINT code) {
  hdr->hwndFrom = h;
  hdr->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(h));
  hdr->code = code;
  return ::SendMessage(::GetParent(h), WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

void CopyText(const QString& text, char* out, int room) {
  if (!out || room <= 0) return;
  std::string s = ToSjis(text);
  size_t n = std::min(s.size(), static_cast<size_t>(room - 1));
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

// ---- list views

struct ListState {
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
  CustomDrawDelegate(HWND h, QObject* parent) : QStyledItemDelegate(parent), hwnd_(h) {}
  // A small image list makes every row at least as high as its images.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    LRESULT ask = ::SendMessage(hwnd_, WM_USER + 0x7F00, 0, 0);  // stage answer of the parent for the row
    if (ask & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW cd{};
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index.row());
      cd.nmcd.lItemlParam = index.sibling(index.row(), 0).data(kData).value<qlonglong>();
      cd.iSubItem = index.column();
      cd.clrText = CLR_NONE;
      cd.clrTextBk = CLR_NONE;
      QRect r = option.rect;
      cd.nmcd.rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      LRESULT answer = SendNotify(hwnd_, &cd.nmcd.hdr, NM_CUSTOMDRAW);
      if (answer & CDRF_SKIPDEFAULT) return;
      if (cd.clrTextBk != CLR_NONE) painter->fillRect(option.rect, QC(cd.clrTextBk));
      if (cd.clrText != CLR_NONE) o.palette.setColor(QPalette::Text, QC(cd.clrText));
    }
    QStyledItemDelegate::paint(painter, o, index);
  }

 private:
  HWND hwnd_;
};

class ListView : public Bridged<QTreeWidget> {
 public:
  using Bridged::Bridged;
  ListState state;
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
    prepaintAnswer = peer && peer->alive ? SendNotify(peer->hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW) : 0;
    QTreeWidget::paintEvent(e);
  }
};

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
      if (!r.isValid() || !r.translated(-origin).intersects(e->rect())) continue;
      UINT state = (it->isSelected() ? ODS_SELECTED : 0) | (l->currentItem() == it && l->hasFocus() ? ODS_FOCUS : 0);
      DRAWITEMSTRUCT dis{ODT_LISTVIEW, id, static_cast<UINT>(i), ODA_DRAWENTIRE, state, h, &dc,
                         RECT{r.left(), r.top(), r.left() + width, r.bottom() + 1},
                         static_cast<ULONG_PTR>(it->data(0, kData).value<qlonglong>())};
      ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
      if (!::IsWindow(h)) return;
    }
    dc.AttachImage(nullptr);
  }
  QPainter p(l->viewport());
  p.drawImage(-origin, image);
  if (!(l->state.extended & LVS_EX_GRIDLINES)) return;
  p.setPen(QColor(0xC0, 0xC0, 0xC0));
  int x = -l->header()->offset();
  for (int c = 0; c < l->columnCount(); ++c) {
    x += l->columnWidth(c);
    p.drawLine(x - 1, 0, x - 1, l->viewport()->height());
  }
  int rowHeight = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).height() : l->fontMetrics().height();
  int y = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).top() : 0;
  for (; rowHeight > 0 && y < l->viewport()->height(); y += rowHeight) p.drawLine(0, y + rowHeight - 1, l->viewport()->width(), y + rowHeight - 1);
}

void ListView::PaintOwnerDrawn(QPaintEvent* e) { PaintOwnerDrawnRows(this, e); }

ListView* ListOf(HWND h) { return dynamic_cast<ListView*>(PeerOf(h) ? PeerOf(h)->widget.data() : nullptr); }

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

UINT ItemState(ListView* l, int row) {
  QTreeWidgetItem* it = l->topLevelItem(row);
  if (!it) return 0;
  UINT s = it->data(0, kState).toUInt() & LVIS_STATEIMAGEMASK;
  if (it->isSelected()) s |= LVIS_SELECTED;
  if (l->currentItem() == it) s |= LVIS_FOCUSED;
  if (l->state.extended & LVS_EX_CHECKBOXES) s = (s & ~LVIS_STATEIMAGEMASK) | ((it->checkState(0) == Qt::Checked ? 2u : 1u) << 12);
  return s;
}

QWidget* MakeListView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* l = MakeBridged<ListView>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  l->setRootIsDecorated(false);
  l->setUniformRowHeights(true);
  l->setAllColumnsShowFocus(true);
  l->setColumnCount(0);
  l->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
  l->header()->setStretchLastSection(false);
  l->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
  l->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  l->setItemDelegate(new CustomDrawDelegate(h, l));
  l->state.ownerDraw = (style & LVS_OWNERDRAWFIXED) && (style & LVS_TYPEMASK) == LVS_REPORT;
  if (style & LVS_NOSCROLL) {
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Selection changes the user makes are LVN_ITEMCHANGED.
  QObject::connect(l, &QTreeWidget::itemSelectionChanged, l, [h, l] {
    if (l->state.quiet) return;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
      QTreeWidgetItem* it = l->topLevelItem(i);
      bool was = it->data(1, kState).toBool(), now = it->isSelected();
      if (was == now) continue;
      it->setData(1, kState, now);
      NotifyItemChanged(h, i, was ? LVIS_SELECTED : 0, now ? LVIS_SELECTED : 0);
    }
  });
  QObject::connect(l, &QTreeWidget::itemChanged, l, [h, l](QTreeWidgetItem* it, int column) {
    if (l->state.quiet || column != 0 || !(l->state.extended & LVS_EX_CHECKBOXES)) return;
    bool checked = it->checkState(0) == Qt::Checked;
    NotifyItemChanged(h, l->indexOfTopLevelItem(it), (checked ? 1u : 2u) << 12, (checked ? 2u : 1u) << 12);
  });
  auto activate = [h, l](QTreeWidgetItem* it, int column, UINT code) {
    NMITEMACTIVATE nm{};
    nm.iItem = it ? l->indexOfTopLevelItem(it) : -1;
    nm.iSubItem = column;
    SendNotify(h, &nm.hdr, code);
  };
  QObject::connect(l, &QTreeWidget::itemClicked, l, [activate](QTreeWidgetItem* it, int c) { activate(it, c, NM_CLICK); });
  QObject::connect(l, &QTreeWidget::itemDoubleClicked, l, [activate](QTreeWidgetItem* it, int c) { activate(it, c, NM_DBLCLK); });
  QObject::connect(l->header(), &QHeaderView::sectionClicked, l, [h](int column) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    SendNotify(h, &nm.hdr, LVN_COLUMNCLICK);
  });
  return l;
}

void ApplyTreeIcon(QTreeWidget* t, QTreeWidgetItem* it);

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
    if (item.stateMask & LVIS_FOCUSED && (item.state & LVIS_FOCUSED)) l->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    if (item.stateMask & LVIS_STATEIMAGEMASK) {
      it->setData(0, kState, item.state & LVIS_STATEIMAGEMASK);
      if (l->state.extended & LVS_EX_CHECKBOXES) it->setCheckState(0, ((item.state >> 12) == 2) ? Qt::Checked : Qt::Unchecked);
    }
    it->setData(1, kState, it->isSelected());
  }
  l->state.quiet = quiet;
}

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListView* l = ListOf(h);
  if (!l) return LayerDefault(h, msg, wp, lp);
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  switch (msg) {
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(lp);
      int col = std::clamp(index, 0, l->columnCount());
      QStringList labels;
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
      for (int i = 0; i < l->topLevelItemCount(); ++i)
        for (int c = index; c + 1 < l->columnCount(); ++c) l->topLevelItem(i)->setText(c, l->topLevelItem(i)->text(c + 1));
      l->setColumnCount(l->columnCount() - 1);
      return TRUE;
    case LVM_GETCOLUMNWIDTH: return index >= 0 && index < l->columnCount() ? l->columnWidth(index) : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= l->columnCount()) return FALSE;
      if (lp == LVSCW_AUTOSIZE || lp == LVSCW_AUTOSIZE_USEHEADER) l->resizeColumnToContents(index);
      else l->setColumnWidth(index, static_cast<int>(lp));
      return TRUE;
    case LVM_INSERTITEMA: {
      auto* item = reinterpret_cast<const LVITEM*>(lp);
      int row = std::clamp(item->iItem, 0, l->topLevelItemCount());
      auto* it = new QTreeWidgetItem;
      l->state.quiet = true;
      l->insertTopLevelItem(row, it);
      if (l->state.extended & LVS_EX_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
      l->state.quiet = false;
      LVITEM copy = *item;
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
      return static_cast<LRESULT>(std::strlen(item->pszText));
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEM*>(lp);
      for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (index == -1 || i == index) {
          LVITEM copy = *item;
          copy.mask = LVIF_STATE;
          SetListItem(l, copy, l->topLevelItem(i));
        }
      return TRUE;
    }
    case LVM_GETITEMSTATE: return ItemState(l, index) & static_cast<UINT>(lp);
    case LVM_DELETEITEM: {
      QTreeWidgetItem* it = l->takeTopLevelItem(index);
      if (!it) return FALSE;
      NMLISTVIEW nm{};
      nm.iItem = index;
      nm.lParam = it->data(0, kData).value<qlonglong>();
      delete it;
      SendNotify(h, &nm.hdr, LVN_DELETEITEM);
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      l->state.quiet = true;
      l->clear();
      l->state.quiet = false;
      return TRUE;
    case LVM_GETITEMCOUNT: return l->topLevelItemCount();
    case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(l->selectedItems().size());
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(lp);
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
      std::vector<QTreeWidgetItem*> items;
      while (l->topLevelItemCount()) items.push_back(l->takeTopLevelItem(0));
      std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(a->data(0, kData).value<qlonglong>(), b->data(0, kData).value<qlonglong>(), static_cast<LPARAM>(wp)) < 0;
      });
      for (QTreeWidgetItem* it : items) l->addTopLevelItem(it);
      l->state.quiet = false;
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = l->state.extended;
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
      l->state.extended = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
      l->setSelectionBehavior(QAbstractItemView::SelectRows);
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
      const LONG code = out->left;
      QRect r = l->RowRect(it);
      RECT row{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      if (l->state.ownerDraw || code != LVIR_BOUNDS) {
        int width = 0;
        for (int c = 0; c < l->columnCount(); ++c) width += l->columnWidth(c);
        row.right = row.left + width;
      }
      const LONG first = row.left + (l->columnCount() ? l->columnWidth(0) : 0);
      const LONG iconEnd = row.left + l->state.imageWidth;
      if (code == LVIR_ICON) row.right = iconEnd;
      if (code == LVIR_LABEL) {
        row.left = iconEnd;
        row.right = first;
      }
      *out = row;
      return TRUE;
    }
    case LVM_GETTOPINDEX: {
      QTreeWidgetItem* top = l->itemAt(1, 1);
      return top ? l->indexOfTopLevelItem(top) : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
      int row = l->topLevelItemCount() ? l->visualItemRect(l->topLevelItem(0)).height() : l->fontMetrics().height();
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
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- tree views

QTreeWidget* TreeOf(HWND h) { return WidgetOf<QTreeWidget>(h); }
QTreeWidgetItem* Item(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM Handle(QTreeWidgetItem* it) { return reinterpret_cast<HTREEITEM>(it); }

void FillTreeNotify(TVITEMA& out, QTreeWidgetItem* it) {
  out = TVITEMA{};
  out.mask = TVIF_PARAM | TVIF_STATE;
  out.hItem = Handle(it);
  out.lParam = it ? it->data(0, kData).value<qlonglong>() : 0;
  out.state = it && it->isExpanded() ? TVIS_EXPANDED : 0;
}

bool TreeHolds(QTreeWidget* t, QTreeWidgetItem* it) {
  if (!it) return false;
  for (QTreeWidgetItemIterator i(t); *i; ++i)
    if (*i == it) return true;
  return false;
}

// The item drawn as the drop target, when it is still in the tree.
QTreeWidgetItem* DropHilite(QTreeWidget* t) {
  auto* it = static_cast<QTreeWidgetItem*>(t->property("qnDropHilite").value<void*>());
  return TreeHolds(t, it) ? it : nullptr;
}

void SetDropHilite(QTreeWidget* t, QTreeWidgetItem* it) {
  if (QTreeWidgetItem* old = DropHilite(t); old && old != it) {
    old->setData(0, Qt::BackgroundRole, QVariant());
    old->setData(0, Qt::ForegroundRole, QVariant());
  }
  if (!TreeHolds(t, it)) it = nullptr;
  t->setProperty("qnDropHilite", QVariant::fromValue<void*>(it));
  if (it) {
    it->setBackground(0, t->palette().brush(QPalette::Active, QPalette::Highlight));
    it->setForeground(0, t->palette().brush(QPalette::Active, QPalette::HighlightedText));
  }
}

// An item's icon and text in the tree's client coordinates.
QRect TreeItemRect(QTreeWidget* t, QTreeWidgetItem* it, bool textOnly) {
  QRect row = t->visualItemRect(it);
  if (row.isEmpty()) return {};
  if (textOnly) {
    const int icon = it->icon(0).isNull() ? 0 : t->iconSize().width() + 4;
    row.setWidth(icon + t->fontMetrics().horizontalAdvance(it->text(0)) + 6);
  }
  return row.translated(t->viewport()->pos());
}

// Sends TVN_BEGINDRAG when the left button moves an item far enough.
class TreeDragWatch : public QObject {
 public:
  TreeDragWatch(HWND h, QTreeWidget* t) : QObject(t), h_(h), t_(t) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      pressed_ = me->button() == Qt::LeftButton ? t_->itemAt(me->position().toPoint()) : nullptr;
      at_ = me->position().toPoint();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      pressed_ = nullptr;
    } else if (e->type() == QEvent::MouseMove && pressed_) {
      auto* me = static_cast<QMouseEvent*>(e);
      if ((me->buttons() & Qt::LeftButton) &&
          (me->position().toPoint() - at_).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* it = pressed_;
        pressed_ = nullptr;
        if (TreeHolds(t_, it)) {
          NMTREEVIEW nm{};
          FillTreeNotify(nm.itemNew, it);
          const QPoint client = at_ + t_->viewport()->pos();
          nm.ptDrag = POINT{client.x(), client.y()};
          SendNotify(h_, &nm.hdr, TVN_BEGINDRAG);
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

QWidget* MakeTreeView(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* t = MakeBridged<Bridged<QTreeWidget>>(h, parent, peer);
  t->viewport()->installEventFilter(new TreeDragWatch(h, t));
  DWORD style = static_cast<DWORD>(cs.style);
  t->setHeaderHidden(true);
  t->setColumnCount(1);
  t->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [h, t](QTreeWidgetItem* now, QTreeWidgetItem* before) {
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

// A tree item's icon: its image of the tree's image list, and its selected
// image while it is selected. Nothing without a list or an image.
void ApplyTreeIcon(QTreeWidget* t, QTreeWidgetItem* it) {
  auto* list = static_cast<HIMAGELIST>(t->property("qnImageList").value<void*>());
  const QVariant image = it->data(0, kImage), selected = it->data(0, kSelectedImage);
  if (!list || !image.isValid()) {
    it->setIcon(0, QIcon());
    return;
  }
  QIcon icon;
  const QImage normal = platform::ImageListImage(list, image.toInt());
  if (!normal.isNull()) icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  const QImage chosen = platform::ImageListImage(list, selected.isValid() ? selected.toInt() : image.toInt());
  if (!chosen.isNull()) icon.addPixmap(QPixmap::fromImage(chosen), QIcon::Selected);
  it->setIcon(0, icon);
}

LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  QTreeWidget* t = TreeOf(h);
  if (!t) return LayerDefault(h, msg, wp, lp);
  auto quiet = [t](bool on) { t->setProperty("qnQuiet", on); };
  switch (msg) {
    case TVM_INSERTITEMA: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lp);
      QTreeWidgetItem* parent = ins->hParent == TVI_ROOT || !ins->hParent ? nullptr : Item(ins->hParent);
      auto* it = new QTreeWidgetItem;
      it->setText(0, (ins->item.mask & TVIF_TEXT) ? Q(ins->item.pszText) : QString());
      if (ins->item.mask & TVIF_PARAM) it->setData(0, kData, QVariant::fromValue<qlonglong>(ins->item.lParam));
      if (ins->item.mask & TVIF_IMAGE) it->setData(0, kImage, ins->item.iImage);
      if (ins->item.mask & TVIF_SELECTEDIMAGE) it->setData(0, kSelectedImage, ins->item.iSelectedImage);
      ApplyTreeIcon(t, it);
      int count = parent ? parent->childCount() : t->topLevelItemCount();
      int at = count;
      if (ins->hInsertAfter == TVI_FIRST) {
        at = 0;
      } else if (ins->hInsertAfter == TVI_SORT) {
        at = 0;
        while (at < count && QString::compare((parent ? parent->child(at) : t->topLevelItem(at))->text(0), it->text(0), Qt::CaseInsensitive) <= 0) ++at;
      } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
        QTreeWidgetItem* after = Item(ins->hInsertAfter);
        at = (parent ? parent->indexOfChild(after) : t->indexOfTopLevelItem(after)) + 1;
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
        bool gone = reinterpret_cast<HTREEITEM>(lp) == TVI_ROOT || !lp;
        for (QTreeWidgetItem* up = hilite; up && !gone; up = up->parent()) gone = up == Item(reinterpret_cast<HTREEITEM>(lp));
        if (gone) SetDropHilite(t, nullptr);
      }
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
      for (QTreeWidgetItemIterator i(t); *i; ++i) ++n;
      return n;
    }
    case TVM_GETNEXTITEM: {
      QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp));
      switch (wp) {
        case TVGN_ROOT: return reinterpret_cast<LRESULT>(Handle(t->topLevelItem(0)));
        case TVGN_CARET: return reinterpret_cast<LRESULT>(Handle(t->currentItem()));
        case TVGN_DROPHILITE: return reinterpret_cast<LRESULT>(Handle(DropHilite(t)));
        case TVGN_CHILD: return reinterpret_cast<LRESULT>(Handle(it ? it->child(0) : t->topLevelItem(0)));
        case TVGN_PARENT: return reinterpret_cast<LRESULT>(Handle(it ? it->parent() : nullptr));
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!it) return 0;
          QTreeWidgetItem* p = it->parent();
          int i = p ? p->indexOfChild(it) : t->indexOfTopLevelItem(it);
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
      t->setCurrentItem(Item(reinterpret_cast<HTREEITEM>(lp)));
      return TRUE;
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lp);
      if (!info) return 0;
      const QPoint p(info->pt.x, info->pt.y);
      UINT flags = 0;
      if (p.y() < 0) flags |= TVHT_ABOVE;
      else if (p.y() >= t->height()) flags |= TVHT_BELOW;
      if (p.x() < 0) flags |= TVHT_TOLEFT;
      else if (p.x() >= t->width()) flags |= TVHT_TORIGHT;
      info->hItem = nullptr;
      if (!flags) {
        const QPoint v = p - t->viewport()->pos();
        QTreeWidgetItem* it = t->viewport()->rect().contains(v) ? t->itemAt(v) : nullptr;
        if (!it) {
          flags = TVHT_NOWHERE;
        } else {
          info->hItem = Handle(it);
          const QRect text = TreeItemRect(t, it, true);
          const int icon = it->icon(0).isNull() ? 0 : t->iconSize().width() + 4;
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
      if (rect) std::memcpy(&it, rect, sizeof it);
      if (!TreeHolds(t, it)) return FALSE;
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
      const int width = std::max(r.width(), 8), height = std::max(r.height(), 8);
      HBITMAP bitmap = platform::CreateSurfaceBitmap(width, height);
      QImage surface = platform::BitmapSurface(bitmap);
      {
        QPainter painter(&surface);
        painter.fillRect(0, 0, width, height, t->palette().color(QPalette::Base));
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
      if (QTreeWidgetItem* it = Item(reinterpret_cast<HTREEITEM>(lp)); it && reinterpret_cast<HTREEITEM>(lp) != TVI_ROOT)
        it->sortChildren(0, Qt::AscendingOrder);
      else t->sortItems(0, Qt::AscendingOrder);
      return TRUE;
    case TVM_SETIMAGELIST: {
      // The normal list gives the items their icons; state lists are not drawn.
      if (wp != 0) return 0;
      void* previous = t->property("qnImageList").value<void*>();
      t->setProperty("qnImageList", QVariant::fromValue<void*>(reinterpret_cast<void*>(lp)));
      int cx = 16, cy = 16;
      if (lp) ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lp), &cx, &cy);
      t->setIconSize(QSize(cx, cy));
      for (QTreeWidgetItemIterator i(t); *i; ++i) ApplyTreeIcon(t, *i);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: return LayerDefault(h, msg, wp, lp);
  }
}

// ---- tab controls

// The image of each tab (-1: none) beside the text, from the control's
// image list. An owner-drawn control (TCS_OWNERDRAWFIXED) paints the tab
// shapes and has its parent draw each tab's face (WM_DRAWITEM, ODT_TAB)
// on a picture of the tab.
class TabBar : public Bridged<QTabBar> {
 public:
  using Bridged::Bridged;
  HIMAGELIST images = nullptr;
  std::vector<int> image;  // per tab

  void ShowImage(int index) {
    if (index < 0 || index >= count()) return;
    const int i = static_cast<std::size_t>(index) < image.size() ? image[static_cast<std::size_t>(index)] : -1;
    const QImage face = images && i >= 0 ? platform::ImageListImage(images, i) : QImage();
    setTabIcon(index, face.isNull() ? QIcon() : QIcon(QPixmap::fromImage(face)));
  }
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
    Bridged::tabLayoutChange();
    if (count() == 0) return;
    const int row = tabRect(0).bottom() + 1;
    for (QToolButton* arrow : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (arrow->height() > row) arrow->setGeometry(arrow->x(), 0, arrow->width(), row);
  }
  void paintEvent(QPaintEvent* e) override {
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
      option.text.clear();
      option.icon = QIcon();
      style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
      const QRect r = tabRect(i);
      if (r.isEmpty()) continue;
      QImage face(r.size(), QImage::Format_ARGB32_Premultiplied);
      face.fill(Qt::transparent);
      {
        CDC dc;
        dc.AttachImage(&face);
        DRAWITEMSTRUCT dis{ODT_TAB, id, static_cast<UINT>(i), ODA_DRAWENTIRE,
                           static_cast<UINT>(i == currentIndex() ? ODS_SELECTED : 0), h, &dc,
                           RECT{0, 0, r.width(), r.height()}, static_cast<ULONG_PTR>(tabData(i).value<qlonglong>())};
        ::SendMessage(::GetParent(h), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
        dc.AttachImage(nullptr);
      }
      if (!::IsWindow(h)) return;
      painter.drawImage(r.topLeft(), face);
    }
  }
};

QWidget* MakeTab(HWND h, const CREATESTRUCTA&, QWidget* parent, WidgetPeer** peer) {
  auto* tabs = MakeBridged<TabBar>(h, parent, peer);
  tabs->setDrawBase(true);
  tabs->setExpanding(false);
  QObject::connect(tabs, &QTabBar::tabBarClicked, tabs, [h, tabs](int index) {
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
    if (tabs->property("qnQuiet").toBool()) return;
    QVariant refused = tabs->property("qnRefused");
    if (refused.isValid() && refused.toInt() == index) {
      tabs->setProperty("qnRefused", -1);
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
  int index = static_cast<int>(static_cast<intptr_t>(wp));
  auto quiet = [tabs](bool on) { tabs->setProperty("qnQuiet", on); };
  switch (msg) {
    case TCM_INSERTITEMA: {
      auto* item = reinterpret_cast<const TCITEM*>(lp);
      quiet(true);
      int at = tabs->insertTab(std::clamp(index, 0, tabs->count()), (item->mask & TCIF_TEXT) ? Q(item->pszText) : QString());
      if (item->mask & TCIF_PARAM) tabs->setTabData(at, QVariant::fromValue<qlonglong>(item->lParam));
      tabs->image.insert(tabs->image.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), tabs->image.size()),
                         (item->mask & TCIF_IMAGE) ? item->iImage : -1);
      tabs->ShowImage(at);
      tabs->setProperty("qnLast", tabs->currentIndex());
      quiet(false);
      return at;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= tabs->count()) return FALSE;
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
      QRect r = tabs->tabRect(index);
      *reinterpret_cast<RECT*>(lp) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      return TRUE;
    }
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
      tabs->ShowImages();
      return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(tabs->images);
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

Spin* SpinOf(HWND h) { return dynamic_cast<Spin*>(PeerOf(h) ? PeerOf(h)->widget.data() : nullptr); }

void SpinBuddyShow(HWND h, Spin* spin) {
  if (spin->s.buddy && (StyleOf(h) & UDS_SETBUDDYINT)) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", spin->s.pos);
    ::SetWindowTextA(spin->s.buddy, text);
  }
}

void SpinStep(HWND h, int direction) {
  Spin* spin = SpinOf(h);
  if (!spin) return;
  SpinState& s = spin->s;
  if (s.buddy && (StyleOf(h) & UDS_SETBUDDYINT)) {
    // The buddy's text is the position the user may have typed.
    char text[32] = {};
    ::GetWindowTextA(s.buddy, text, sizeof text);
    if (*text) s.pos = std::atoi(text);
  }
  int delta = s.lower <= s.upper ? direction : -direction;
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  nm.iDelta = delta;
  if (SendNotify(h, &nm.hdr, UDN_DELTAPOS)) return;  // refused
  int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
  int next = s.pos + nm.iDelta;
  if (next < lo || next > hi) next = (StyleOf(h) & UDS_WRAP) ? (next < lo ? hi : lo) : std::clamp(next, lo, hi);
  s.pos = next;
  SpinBuddyShow(h, spin);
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
  if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || ::GetParent(buddy) != parent) return;
  RECT b{}, own{};
  ::GetWindowRect(buddy, &b);
  ::GetWindowRect(h, &own);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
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
  up->setAutoRepeat(true);
  down->setAutoRepeat(true);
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
      s.pos = std::clamp(value, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
      SpinBuddyShow(h, spin);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: return s.pos;
    case UDM_SETBUDDY: {
      HWND previous = std::exchange(s.buddy, reinterpret_cast<HWND>(wp));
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
  QObject::connect(s, &QAbstractSlider::sliderReleased, s, [h, vertical] {
    ::SendMessage(::GetParent(h), vertical ? WM_VSCROLL : WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(h));
  });
  return s;
}

LRESULT SliderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = WidgetOf<QSlider>(h);
  if (!s) return LayerDefault(h, msg, wp, lp);
  QSignalBlocker block(s);
  switch (msg) {
    case TBM_GETPOS: return s->value();
    case TBM_SETPOS: s->setValue(static_cast<int>(lp)); return 0;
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
  p->setProperty("qnStep", 10);
  return p;
}

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* p = WidgetOf<QProgressBar>(h);
  if (!p) return LayerDefault(h, msg, wp, lp);
  int old = p->value();
  switch (msg) {
    case PBM_SETRANGE: p->setRange(LOWORD(lp), HIWORD(lp)); return MAKELONG(static_cast<WORD>(p->minimum()), static_cast<WORD>(p->maximum()));
    case PBM_SETRANGE32: p->setRange(static_cast<int>(wp), static_cast<int>(lp)); return 0;
    case PBM_SETPOS: p->setValue(std::clamp(static_cast<int>(wp), p->minimum(), p->maximum())); return old;
    case PBM_DELTAPOS: p->setValue(std::clamp(old + static_cast<int>(wp), p->minimum(), p->maximum())); return old;
    case PBM_SETSTEP: {
      int before = p->property("qnStep").toInt();
      p->setProperty("qnStep", static_cast<int>(wp));
      return before;
    }
    case PBM_STEPIT: {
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
  return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

SYSTEMTIME ToSystemTime(const QDateTime& t) {
  QDate d = t.date();
  QTime c = t.time();
  return SYSTEMTIME{static_cast<WORD>(d.year()), static_cast<WORD>(d.month()), static_cast<WORD>(d.dayOfWeek() % 7),
                    static_cast<WORD>(d.day()), static_cast<WORD>(c.hour()), static_cast<WORD>(c.minute()),
                    static_cast<WORD>(c.second()), static_cast<WORD>(c.msec())};
}

QWidget* MakeDateTime(HWND h, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer) {
  auto* e = MakeBridged<Bridged<QDateTimeEdit>>(h, parent, peer);
  DWORD style = static_cast<DWORD>(cs.style);
  bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
  e->setDisplayFormat(time ? "HH:mm:ss" : (style & DTS_LONGDATEFORMAT) ? "yyyy'年'M'月'd'日'" : "yyyy/MM/dd");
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
      if (!lp || wp != GDT_VALID) return FALSE;
      QDateTime t = FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lp));
      if (!t.isValid()) return FALSE;
      e->setProperty("qnQuiet", true);
      e->setDateTime(t);
      e->setProperty("qnQuiet", false);
      return TRUE;
    }
    case DTM_SETFORMATA: {
      // The picker's format letters are Qt's: d M y H h m s, quoted text.
      QString f = Q(reinterpret_cast<const char*>(lp));
      f.replace("tt", "AP");
      e->setDisplayFormat(f);
      return TRUE;
    }
    default: return LayerDefault(h, msg, wp, lp);
  }
}

}  // namespace

void RegisterCommonControls() {
  RegisterLayerClass("SysListView32", &ListViewProc, &MakeListView);
  RegisterLayerClass("SysTreeView32", &TreeViewProc, &MakeTreeView);
  RegisterLayerClass("SysTabControl32", &TabProc, &MakeTab);
  RegisterLayerClass("msctls_updown32", &SpinProc, &MakeSpin);
  RegisterLayerClass("msctls_trackbar32", &SliderProc, &MakeSlider);
  RegisterLayerClass("msctls_progress32", &ProgressProc, &MakeProgress);
  RegisterLayerClass("SysDateTimePick32", &DateTimeProc, &MakeDateTime);
}

}  // namespace platform::mfc

// ---- image lists

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (m_hImageList) return FALSE;
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
  CSize size = bitmap.GetBitmapDimension();
  if (!Create(cx, size.cy, ILC_COLOR24 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow)) return FALSE;
  return Add(&bitmap, mask) >= 0;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  return bitmap ? ImageList_AddMasked(m_hImageList, *bitmap, mask) : -1;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() { return std::exchange(m_hImageList, nullptr); }

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  // One wrapper per handle, kept for the thread; the wrappers let go of
  // their lists before they go.
  struct Wrappers {
    std::map<HIMAGELIST, std::unique_ptr<CImageList>> byHandle;
    ~Wrappers() {
      for (auto& entry : byHandle) entry.second->Detach();
    }
  };
  if (!list) return nullptr;
  thread_local Wrappers wrappers;
  std::unique_ptr<CImageList>& wrapper = wrappers.byHandle[list];
  if (!wrapper) {
    wrapper = std::make_unique<CImageList>();
    wrapper->Attach(list);
  }
  return wrapper.get();
}

BOOL CImageList::Draw(CDC* dc, int image, POINT at, UINT) {
  QImage picture = platform::ImageListImage(m_hImageList, image);
  if (picture.isNull() || !dc || !dc->Painter()) return FALSE;
  dc->Painter()->drawImage(at.x, at.y, picture);
  return TRUE;
}

// The drag image: a window of its own over everything, showing one image
// with its hot spot at the point it is moved to.
namespace {

struct DragImage {
  HIMAGELIST list = nullptr;
  QImage image;
  QPoint hotSpot;
  QPoint origin;  // the screen point of the lock window's corner
  QPoint topLeft;
  QPointer<QLabel> shown;
};
DragImage g_dragImage;

void PlaceDragImage(CPoint point) {
  g_dragImage.topLeft = g_dragImage.origin + QPoint(point.x, point.y) - g_dragImage.hotSpot;
  if (g_dragImage.shown) g_dragImage.shown->move(g_dragImage.topLeft);
}

}  // namespace

BOOL CImageList::BeginDrag(int image, CPoint hotSpot) {
  QImage picture = platform::ImageListImage(m_hImageList, image);
  if (picture.isNull()) return FALSE;
  CImageList::EndDrag();
  g_dragImage.list = m_hImageList;
  g_dragImage.image = picture;
  g_dragImage.hotSpot = QPoint(hotSpot.x, hotSpot.y);
  return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
  if (!g_dragImage.list) return FALSE;
  g_dragImage.origin = QPoint();
  if (lock && lock->GetSafeHwnd()) {
    CRect window;
    lock->GetWindowRect(&window);
    g_dragImage.origin = QPoint(window.left, window.top);
  }
  if (!g_dragImage.shown) {
    auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setWindowOpacity(0.7);
    label->setPixmap(QPixmap::fromImage(g_dragImage.image));
    label->resize(g_dragImage.image.size());
    g_dragImage.shown = label;
  }
  PlaceDragImage(point);
  g_dragImage.shown->show();
  return TRUE;
}

BOOL CImageList::DragMove(CPoint point) {
  if (!g_dragImage.list) return FALSE;
  PlaceDragImage(point);
  return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show) {
  if (!g_dragImage.shown) return FALSE;
  g_dragImage.shown->setVisible(show);
  return TRUE;
}

BOOL CImageList::DragLeave(CWnd*) {
  if (g_dragImage.shown) g_dragImage.shown->hide();
  return g_dragImage.list != nullptr;
}

void CImageList::EndDrag() {
  delete g_dragImage.shown.data();
  g_dragImage = DragImage{};
}

HIMAGELIST CImageList::GetDragImage(POINT* topLeft, POINT* hotSpot) {
  if (topLeft) *topLeft = POINT{g_dragImage.topLeft.x(), g_dragImage.topLeft.y()};
  if (hotSpot) *hotSpot = POINT{g_dragImage.hotSpot.x(), g_dragImage.hotSpot.y()};
  return g_dragImage.shown && g_dragImage.shown->isVisible() ? g_dragImage.list : nullptr;
}

// ---- wrappers

namespace {
BOOL MakeControl(CWnd* w, const char* cls, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return w->CWnd::Create(cls, nullptr, style, rect, parent, id);
}
}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "SysListView32", style, rect, parent, id); }
BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "SysTreeView32", style, rect, parent, id); }
BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "SysTabControl32", style, rect, parent, id); }
BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "msctls_updown32", style, rect, parent, id); }
BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "msctls_trackbar32", style, rect, parent, id); }
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "msctls_progress32", style, rect, parent, id); }
BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return MakeControl(this, "SysDateTimePick32", style, rect, parent, id); }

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

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int item = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
  int next = GetNextItem(item, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
  return item;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
  return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  return nullptr;
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
  if (!rect) return FALSE;
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetColumn(int col, LVCOLUMN* column) const {
  return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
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
  TVITEMA i{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i));
  return static_cast<DWORD_PTR>(i.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEMA i{TVIF_PARAM, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&i)));
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  TVITEMA i{TVIF_STATE, item, 0, mask, nullptr, 0, 0, 0, 0, 0};
  SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&i));
  return i.state;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  TVITEMA i{TVIF_STATE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
  return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&i)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  if (!rect) return FALSE;
  std::memcpy(rect, &item, sizeof item);
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<LPARAM>(rect)));
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item) {
  auto list = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
  if (!list) return nullptr;
  auto* images = new CImageList;
  images->Attach(list);
  return images;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type) {
  SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr));
  return nullptr;
}

LONG CTabCtrl::InsertItem(int item, const char* text) {
  TCITEM i{TCIF_TEXT, 0, 0, const_cast<char*>(text), 0, -1, 0};
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

LONG CTabCtrl::InsertItem(int item, const char* text, int image) {
  TCITEM i{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<char*>(text), 0, image, 0};
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

CImageList* CTabCtrl::SetImageList(CImageList* list) {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
      SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

CImageList* CTabCtrl::GetImageList() const {
  return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) { platform::mfc::LeaveDrawItemToParent(); }

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && platform::mfc::ReflectDrawItem(*this, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME st{};
  DWORD r = GetTime(&st);
  if (r == GDT_VALID) time = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return r;
}

BOOL CDateTimeCtrl::SetTime(const CTime& time) {
  SYSTEMTIME st{static_cast<WORD>(time.GetYear()), static_cast<WORD>(time.GetMonth()), static_cast<WORD>(time.GetDayOfWeek() - 1),
                static_cast<WORD>(time.GetDay()), static_cast<WORD>(time.GetHour()), static_cast<WORD>(time.GetMinute()),
                static_cast<WORD>(time.GetSecond()), 0};
  return SetTime(&st);
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, CTime& value) {
  HWND h = dx->PrepareCtrl(id);
  auto* ctrl = static_cast<CDateTimeCtrl*>(CWnd::FromHandle(h));
  if (dx->m_bSaveAndValidate) ctrl->GetTime(value);
  else ctrl->SetTime(value);
}
