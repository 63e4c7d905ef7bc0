#pragma once
// What list boxes and combo boxes do alike with their items: sorted and
// searched texts, item data, and rows of one height fitted to the list.
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <algorithm>

#include "platform/window.h"

namespace platform::mfc {

inline constexpr int kDataRole = Qt::UserRole + 1;

inline int SortedRow(const QStringList& items, const QString& s) {
  return static_cast<int>(std::lower_bound(items.begin(), items.end(), s, [](const QString& a, const QString& b) {
                            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                          }) - items.begin());
}

// Prefix or exact match after `after` (-1 the whole list), wrapping, case-insensitive.
inline int FindItem(const QStringList& items, int after, const QString& text, bool exact) {
  int n = static_cast<int>(items.size());
  for (int k = 1; k <= n; ++k) {
    int i = (after + k) % n;
    if (i < 0) i += n;
    const QString& item = items[i];
    if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// The height of every row of a list: what the program set on `w`
// (LB_SETITEMHEIGHT, CB_SETITEMHEIGHT), else its font's height and `extra`.
// One height for all rows: Qt would make a row of Japanese text, drawn in a
// fallback font, higher than a row of Latin text.
inline int ItemHeightOf(const QWidget* w, int extra) {
  const QVariant set = w->property("qnItemHeight");
  return set.isValid() && set.toInt() > 0 ? set.toInt() : QFontMetrics(w->font()).height() + extra;
}

// The rows of a list box, or of a simple combo's list: as high as the list
// (or combo) `source` says.
class SizedListItems : public QStyledItemDelegate {
 public:
  SizedListItems(QWidget* source, int extra, QObject* parent)
      : QStyledItemDelegate(parent), source_(source), extra_(extra) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (source_) size.setHeight(ItemHeightOf(source_, extra_));
    return size;
  }

 private:
  QPointer<QWidget> source_;
  int extra_;
};

// The height nearest to `height`, not above it, at which a list with
// `frame` pixels of edge and rows `row` high shows only whole rows; the
// height itself when not one row fits.
inline int WholeRowsHeight(int height, int frame, int row) {
  const int rows = row > 0 ? (height - frame) / row : 0;
  return rows >= 1 ? frame + rows * row : height;
}

// The height at which a list (or simple combo, its list below a field
// `field` high) `w` shows whole rows, for a size change to `pos`. The
// height asked for is kept, so that rows fitted anew (another font, another
// row height) fit into it, not into the last fitted height.
inline int FittedHeight(QWidget* w, const WINDOWPOS& pos, int field, int frame, int row) {
  w->setProperty("qnAskedHeight", pos.cy);
  const int top = std::min(pos.cy, field);
  return top + WholeRowsHeight(pos.cy - top, frame, row);
}

// Sizes a list (or simple combo) anew at the height last asked for, for its
// WM_WINDOWPOSCHANGING to fit it to its rows.
inline void Refit(HWND h, const QWidget* w) {
  RECT r{};
  ::GetWindowRect(h, &r);
  const QVariant asked = w->property("qnAskedHeight");
  ::SetWindowPos(h, nullptr, 0, 0, r.right - r.left, asked.isValid() ? asked.toInt() : r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform::mfc
