/*
 * Draws combo box items as pictures: signal marks and line samples. AttachPainter hooks both the
 * drop-down rows and the closed box, and each paint goes through PaintItem, which fills a
 * DRAWITEMSTRUCT and lets the combo's DrawItem paint into an image. The item data stored by
 * AddItem is the code that selects the shape, and SelectByData searches for the same value.
 * AttachPainter therefore needs an existing combo widget.
 */
#include "SignalCombos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/mfc/dc.h"

namespace {

// One item drawn through the combo's DrawItem into a picture.
QImage PaintItem(CPictureCombo* combo, int index, const QRect& rect, bool selected) {
  QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and DrawItem may return without painting.
  image.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&image);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = static_cast<UINT>(combo->GetDlgCtrlID());
  // An index of -1, nothing selected, wraps to the largest UINT; DrawItem casts it back to a
  // negative int and returns, which leaves the picture white.
  item.itemID = static_cast<UINT>(index);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = selected ? ODS_SELECTED : 0;
  item.hwndItem = combo->m_hWnd;
  item.hDC = &dc;
  // The item is drawn from 0,0 of its own image, and the caller places the image in the widget.
  item.rcItem = RECT{0, 0, rect.width(), rect.height()};
  item.itemData = index >= 0 ? combo->GetItemData(index) : 0;
  combo->DrawItem(&item);
  dc.AttachImage(nullptr);
  return image;
}

class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(CPictureCombo* combo, QObject* parent) : QStyledItemDelegate(parent), combo_(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->drawImage(option.rect.topLeft(),
                       PaintItem(combo_, index.row(), option.rect, option.state & QStyle::State_Selected));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The large marks are 16 pixels high and start one pixel below the row's top, so 18 leaves a
    // pixel free on each side.
    size.setHeight(std::max(size.height(), 18));
    return size;
  }

 private:
  CPictureCombo* combo_;
};

// The closed box: the selected item in the box, the arrow button beside it.
class BoxPainter : public QObject {
 public:
  // The box is the QObject parent, so this filter is deleted together with the box it points to.
  BoxPainter(CPictureCombo* combo, QComboBox* box) : QObject(box), combo_(combo), box_(box) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false passes other events on to the box; the true at the end keeps the box from
    // painting over this drawing.
    if (watched != box_ || event->type() != QEvent::Paint) return false;
    QPainter painter(box_);
    const QRect all = box_->rect();
    const int button = std::min(all.height(), 16);
    painter.fillRect(all, QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A rectangle drawn with a one-pixel pen reaches one pixel past its width and height, hence
    // the -1.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    // In a box of 100 by 22 the button is 16 wide, the item covers x 2 to 81 and the arrow area x
    // 83 to 97, inside the border.
    const QRect item = all.adjusted(2, 2, -button - 2, -2);
    if (item.width() > 0 && item.height() > 0)
      painter.drawImage(item.topLeft(), PaintItem(combo_, box_->currentIndex(), item, box_->hasFocus()));
    const QRect arrow(all.right() - button, all.top() + 1, button - 1, all.height() - 2);
    painter.fillRect(arrow, QColor(0xE0, 0xE0, 0xE0));
    painter.setPen(Qt::black);
    const QPoint c = arrow.center();
    // Lines of 5, 3 and 1 pixels below each other form the downward arrow.
    for (int i = 0; i < 3; ++i) painter.drawLine(c.x() - 2 + i, c.y() - 1 + i, c.x() + 2 - i, c.y() - 1 + i);
    return true;
  }

 private:
  CPictureCombo* combo_;
  QComboBox* box_;
};

}  // namespace

void CPictureCombo::AttachPainter() {
  auto* box = qobject_cast<QComboBox*>(GetWidget());
  if (!box) return;
  // setItemDelegate does not take ownership, so the view is made the delegate's parent to delete
  // it.
  box->view()->setItemDelegate(new RowDelegate(this, box->view()));
  box->installEventFilter(new BoxPainter(this, box));
}

int CPictureCombo::AddItem(DWORD_PTR data, const char* text) {
  const int index = AddString(text ? text : "");
  // A negative index means the string was not added, and there is no item to attach the data to.
  if (index >= 0) SetItemData(index, data);
  return index;
}

int CPictureCombo::GetSelectedData() const {
  const int index = GetCurSel();
  return index < 0 ? -1 : static_cast<int>(GetItemData(index));
}

void CPictureCombo::BeginItem(CDC* dc, const DRAWITEMSTRUCT& item) const {
  dc->FillSolidRect(&item.rcItem, IsWindowEnabled() ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  // Selection shows only as a focus rectangle, so the black marks stay on a light ground.
  if (item.itemState & ODS_SELECTED) dc->DrawFocusRect(&item.rcItem);
}

void CSignalSymbolCombo::SelectByData(DWORD_PTR value) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemData(i) == value) {
      SetCurSel(i);
      return;
    }
  // An unknown value selects the fourth item.
  SetCurSel(3);
}

// Unlike the symbol combo, an unknown value leaves the selection as it was.
void CLineSampleCombo::SelectByData(DWORD_PTR value) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemData(i) == value) {
      SetCurSel(i);
      return;
    }
}

// The marks are laid out in a cell of 16 by 16 pixels whose top left corner is x, y; the arrows
// and block arrows centre on column 8. A code outside the cases draws nothing.
void DrawSignalMark(CDC* dc, int data, int x, int y) {
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush brush(RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  auto line = [dc, x, y](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x + x1, y + y1);
    dc->LineTo(x + x2, y + y2);
  };
  auto triangle = [dc, x, y](POINT a, POINT b, POINT c) {
    POINT points[3] = {{x + a.x, y + a.y}, {x + b.x, y + b.y}, {x + c.x, y + c.y}};
    dc->Polygon(points, 3);
  };
  switch (data) {
    case 1:  // small upward arrow with a feathered tail
      triangle({8, 4}, {5, 8}, {11, 8});
      line(8, 8, 8, 13);
      line(6, 12, 8, 10);
      line(10, 12, 8, 10);
      break;
    case 2:  // large upward arrow with a feathered tail
      triangle({8, 1}, {3, 7}, {13, 7});
      line(8, 7, 8, 15);
      line(5, 14, 8, 11);
      line(11, 14, 8, 11);
      line(5, 12, 8, 9);
      line(11, 12, 8, 9);
      break;
    case 3:  // small solid block arrow
      triangle({8, 4}, {4, 8}, {12, 8});
      // The right and bottom edges are exclusive, so the shaft covers columns 6 to 10, centred
      // under the tip at 8.
      dc->Rectangle(x + 6, y + 8, x + 11, y + 13);
      break;
    case 4:  // large solid block arrow
      triangle({8, 1}, {1, 8}, {15, 8});
      dc->Rectangle(x + 5, y + 8, x + 12, y + 16);
      break;
    case 5:  // small arrow, thin shaft and solid head
      triangle({8, 4}, {5, 8}, {11, 8});
      line(8, 8, 8, 14);
      break;
    case 6:  // large arrow, thick shaft and solid head
      triangle({8, 1}, {3, 7}, {13, 7});
      dc->Rectangle(x + 7, y + 7, x + 10, y + 16);
      break;
    case 7:  // small open arrow
      line(8, 4, 5, 7);
      line(8, 4, 11, 7);
      line(8, 4, 8, 14);
      break;
    case 8:  // large open arrow
      line(8, 1, 2, 7);
      line(8, 1, 14, 7);
      line(8, 1, 8, 16);
      break;
    case 101:  // small solid triangle pointing right
      triangle({6, 5}, {11, 8}, {6, 11});
      break;
    case 102:  // medium
      triangle({4, 3}, {12, 8}, {4, 13});
      break;
    case 103:  // large
      triangle({2, 1}, {15, 8}, {2, 15});
      break;
    case 104:  // thin arrow pointing right
      line(2, 8, 14, 8);
      line(14, 8, 10, 4);
      line(14, 8, 10, 12);
      break;
    case 105:  // medium arrow pointing right
      dc->Rectangle(x + 2, y + 7, x + 10, y + 10);
      triangle({9, 4}, {14, 8}, {9, 12});
      break;
    case 106:  // thick arrow pointing right
      dc->Rectangle(x + 1, y + 6, x + 9, y + 11);
      triangle({8, 2}, {15, 8}, {8, 14});
      break;
    default:
      break;
  }
  // The old objects go back into the DC before the local pen and brush are destroyed, as a
  // selected object must not be deleted.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CSignalSymbolCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  BeginItem(dc, *item);
  const int data = static_cast<int>(item->itemData);
  RECT inner{item->rcItem.left + 1, item->rcItem.top + 1, item->rcItem.right - 1, item->rcItem.bottom - 1};
  // Codes 0 and 100 stand for no mark and show the caption text instead.
  if (data == 0 || data == 100) {
    RECT all = item->rcItem;
    dc->DrawText(m_strNoneCaption, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  // Half the cell's width is subtracted to centre the mark: in an area from 1 to 99 it starts at
  // 50 - 8 = 42.
  if ((data >= 1 && data <= 8) || (data >= 101 && data <= 106))
    DrawSignalMark(dc, data, (inner.left + inner.right) / 2 - 8, inner.top);
}

void DrawLineSample(CDC* dc, int code, const RECT& area) {
  const int middleY = (area.top + area.bottom) / 2, middleX = (area.left + area.right) / 2;
  const int height = area.bottom - area.top;
  // Stays -1 for codes that are not a plain horizontal line, which the branches below draw with a
  // solid pen.
  int penStyle = -1;
  switch (code) {
    case 1: penStyle = PS_SOLID; break;
    case 2: penStyle = PS_DASH; break;
    case 3: penStyle = PS_DASHDOT; break;
    case 4: penStyle = PS_DASHDOTDOT; break;
    case 27: penStyle = PS_DOT; break;
    default: break;
  }
  CPen pen(penStyle >= 0 ? penStyle : PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = dc->SelectObject(&pen);
  if (penStyle >= 0) {
    dc->MoveTo(area.left, middleY);
    dc->LineTo(area.right, middleY);
  } else if (code == 5 || code == 6 || code == 7) {
    dc->MoveTo(middleX, area.top);
    dc->LineTo(middleX, area.bottom);
    if (code == 5) {
      // The empty brush keeps the rectangle an outline, so the vertical line drawn before it stays
      // visible.
      CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
      dc->Rectangle(area.left + 3, area.top, area.right - 3, area.bottom);
      dc->SelectObject(oldBrush);
    }
  } else if (code == 8) {
    // Bars stand on the bottom edge every 2 pixels and their height runs up and down: for a height
    // of 4 it is 1, 2, 3, 4, 3, 2, 1 and up again.
    int rise = 1;
    bool up = true;
    for (int x = area.left; x < area.right; x += 2) {
      dc->MoveTo(x, area.bottom);
      dc->LineTo(x, area.bottom - rise);
      rise += up ? 1 : -1;
      if (rise >= height) up = false;
      if (rise <= 1) up = true;
    }
  } else if (code == 9 || code == 10) {
    // Up from the middle to the top, back, down to the bottom and back.
    const int step = code == 9 ? 6 : 2;
    // The offset moves one pixel per step and turns at the edges: with the middle at 10, top 4 and
    // bottom 16 it goes from 0 to -6, then to 6 and back. Code 9 marks each point with a 4-pixel
    // square, code 10 with a bar from the middle.
    int offset = 0, direction = -1;
    for (int x = area.left; x < area.right; x += step) {
      const int yy = middleY + offset;
      if (code == 9) {
        CBrush brush(RGB(0, 0, 0));
        RECT dot{x, yy - 2, x + 4, yy + 2};
        dc->FillRect(&dot, &brush);
      } else {
        dc->MoveTo(x, middleY);
        dc->LineTo(x, yy);
      }
      offset += direction;
      if (middleY + offset <= area.top || middleY + offset >= area.bottom) direction = -direction;
    }
  }
  dc->SelectObject(old);
}

void CLineSampleCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item || static_cast<int>(item->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  BeginItem(dc, *item);
  const RECT& r = item->rcItem;
  const int half = (r.left + r.right) / 2;
  if (m_bShowLine) {
    // With line and text both shown, each takes one half: for a row from 0 to 100 the line spans 2
    // to 48 and the text 52 to 98. Alone, either one takes the full width.
    RECT area{r.left + 2, r.top + 2, (m_bShowText ? half : r.right) - 2, r.bottom - 2};
    DrawLineSample(dc, static_cast<int>(item->itemData), area);
  }
  if (m_bShowText) {
    CString text;
    // An id past the last item leaves the text empty instead of asking the list for it.
    if (static_cast<int>(item->itemID) < GetCount()) GetLBText(static_cast<int>(item->itemID), text);
    RECT area{(m_bShowLine ? half : r.left) + 2, r.top + 2, r.right - 2, r.bottom - 2};
    dc->DrawText(text, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}
