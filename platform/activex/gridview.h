#pragma once
// The Qt side of the grid: the cell model, the header with two rows and
// spans, the cell painter, and the view with its frozen columns.
#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "platform/activex/grid.h"
#include "platform/sjis.h"

namespace platform::activex {

QFont ToQFont(const GridFont& font);
inline QString ToQString(const std::string& sjis) { return platform::FromSjis(sjis); }
inline QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int ColPixels(double units);
int RowPixels(double height);
// The column header text shown for a column without one: A, B, ... Z, AA ...
std::string ColumnLetters(LONG col);

class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(SpreadGrid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Shows the grid again: a reset when its size changed.
  void Refresh();

 private:
  SpreadGrid* grid_;
  int rows_ = -1, cols_ = -1;
};

// Draws the header rows (one or two) with their spans.
class GridHeader : public QHeaderView {
 public:
  GridHeader(SpreadGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid) {}
  QSize sizeHint() const override;
  int HeaderHeight() const;
  int RowHeight(int headerIndex) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  SpreadGrid* grid_;
};

class GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(SpreadGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;

 private:
  bool ActiveSpanOnly(const QStyleOptionViewItem& option, const QModelIndex& index) const;
  SpreadGrid* grid_;
};

class GridView : public QTableView {
 public:
  GridView(SpreadGrid* grid, QWidget* parent);
  ~GridView() override;
  void Sync();
  // Shows changed cell values and formats; the layout (sizes, spans, hidden
  // and frozen columns, selection) is left as it is.
  void SyncContents();
  void ShowActive();
  void ShowSelection();
  void ScrollToRow(LONG row);
  LONG TopRow() const;
  void ShowCellAt(LONG col, LONG row, LONG position);
  // Whether a cell's editor is open; ends it, keeping what was typed.
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  void EndEdit();
  void BeginEdit();
  // The open editor's text selected whole (replace mode) or its caret at
  // the end.
  void PlaceEditCaret();
  void ClientArea(LONG* width, LONG* height) const;
  void CellAt(LONG x, LONG y, LONG* col, LONG* row) const;
  bool CellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const;
  QTableView* Frozen() const { return frozen_; }
  // Shows the grid's cursor style on the cells and headers.
  void ShowCursor();
  bool IsArrowAt(LONG x, LONG y) const;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  void PlaceFrozen();
  bool EditingFrozen() const;
  // The open editor of the current cell (its line edit), null when none.
  QWidget* OpenEditor() const;
  QPoint ToHost(const QWidget* from, const QPoint& point) const;
  void MouseEvent(const QWidget* from, QMouseEvent* e, LONG id);
  // A press, move or release on a header (or the frozen view's): reported as
  // the grid's mouse events at the point in the host's coordinates.
  bool HeaderMouseEvent(QWidget* header, QEvent* e);

  SpreadGrid* grid_;
  GridModel* model_;
  GridHeader* header_;
  QTableView* frozen_ = nullptr;
  GridHeader* frozenHeader_ = nullptr;
  bool syncing_ = false, reverting_ = false;
  LONG pressCol_ = -1, pressRow_ = -1;
  QPoint headerDblClickAt_;  // in the host's coordinates
  bool editChanged_ = false;
  // An edit ended by the program or by a move of the current cell, which
  // permanent edit mode does not open again.
  bool endingEdit_ = false;
};

}  // namespace platform::activex
