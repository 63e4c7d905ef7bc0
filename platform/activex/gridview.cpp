// The grid's view on QTableView.
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <cmath>
#include <vector>

#include "gridview.h"
#include "platform/icon.h"
#include "platform/mfc/wnd.h"

namespace platform::activex {

// Shows a SpreadGrid control through Qt's table classes and turns what the user does into
// GridEvents fired at the control. GridHost fills the window's widget and owns the control; inside
// it GridView shows the cells, with a second table laid over its left edge for the frozen columns.
// Cell contents stay in the control: model, header and delegate read them from it, turning Qt's
// 0-based indexes into 1-based columns and rows. Sync, SyncContents and ShowSelection carry the
// control's state to the view, while setData, selectionChanged, currentChanged and the event
// filter carry input back. The flags syncing_, reverting_ and endingEdit_ keep one direction from
// echoing into the other.
QFont ToQFont(const GridFont& font) {
  QFont f(ToQString(font.name));
  f.setPointSizeF(font.size > 0 ? font.size : 9.0);
  f.setBold(font.bold != 0);
  f.setItalic(font.italic != 0);
  f.setUnderline(font.underline != 0);
  f.setStrikeOut(font.strikethru != 0);
  return f;
}

// Rounds to the nearest pixel; a negative width becomes 0. The sectionResized handler in
// GridView's constructor does the reverse division, so both must use the same unit.
int ColPixels(double units) { return std::max(0, static_cast<int>(std::lround(units * kColUnitPixels))); }
// Row heights are in points, taken at 96 pixels to 72 points: a height of 15 gives 20 pixels,
// 12.75 gives 17. Negative heights become 0.
int RowPixels(double height) { return std::max(0, static_cast<int>(std::lround(height * 96.0 / 72.0))); }

// Counts in base 26 without a zero digit, hence the n - 1 in both places. Column 28: 27 % 26 = 1
// gives B, then n = 27 / 26 = 1 gives A, so "AB"; column 26 gives "Z". A column of 0 or less gives
// an empty string.
std::string ColumnLetters(LONG col) {
  std::string s;
  for (LONG n = col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

namespace {

// Where the control lives in its window's widget; owns the control.
class GridHost : public QWidget {
 public:
  GridHost(QWidget* parent, std::unique_ptr<SpreadGrid> grid) : QWidget(parent), grid(std::move(grid)) {
    // SpreadGrid::Of finds the host by this name and casts it without a check, so no other direct
    // child of the window's widget may carry it.
    setObjectName("QNSpreadGrid");
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  ~GridHost() override {
    // The view goes first: it reads the control while it is torn down.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The host is not in a layout, so it follows its parent's size from here. Returning false lets
    // the parent handle its own resize as well.
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void resizeEvent(QResizeEvent*) override {
    for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setGeometry(rect());
  }
  std::unique_ptr<SpreadGrid> grid;
};

// Builds a bit mask: Shift 1, Ctrl 2, Alt 4, so Ctrl and Shift together give 3.
LONG ShiftState() {
  const auto m = QApplication::keyboardModifiers();
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Takes a set of buttons, so one function serves a press (the single button that caused it) and a
// move (those held down): left and right held give 3.
LONG ButtonCode(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// The virtual-key code of a Qt key; 0 for keys the grid does not report.
LONG VirtualKey(int key) {
  // Qt's codes for digits and letters are their ASCII values in upper case, which are also the
  // virtual-key codes, so they pass unchanged. The function keys need an offset: F5 gives 0x70 + 4
  // = 0x74.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

// The section whose edge lies at a position of a header's viewport (the
// grip Qt's header resizes by and shows its resize cursor over: a
// section's end, or the start of the next shown one), -1 for none.
int EdgeSectionAt(const QHeaderView* h, int position) {
  const int visual = h->visualIndexAt(position);
  if (visual < 0) return -1;
  const int logical = h->logicalIndex(visual);
  const int start = h->sectionViewportPosition(logical);
  const int grip = h->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
  int section = -1;
  // With a section from 100 to 160 and a grip of 4, positions 100 to 103 belong to the shown
  // section before it, 157 to 159 to the section itself, and those between to no edge.
  if (position < start + grip) {
    // Hidden sections have no edge on screen, so the walk goes back to the nearest shown one. At
    // the start of the first shown section nothing is found and the result stays -1.
    for (int v = visual - 1; v >= 0 && section < 0; --v)
      if (!h->isSectionHidden(h->logicalIndex(v))) section = h->logicalIndex(v);
  } else if (position > start + h->sectionSize(logical) - grip) {
    section = logical;
  }
  return section >= 0 && h->sectionResizeMode(section) == QHeaderView::Interactive ? section : -1;
}

Qt::PenStyle PenStyleOf(LONG style) {
  // The last digit picks the pattern, so styles 2 and 12 are both dashed; paint takes the line's
  // width from the full number. Digits without a case give a solid line.
  switch (style % 10) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

}  // namespace

// ---- the control in a window

SpreadGrid* SpreadGrid::Install(CWnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  if (!w) return nullptr;
  // A second Install on the same window gives back the control already there, with its contents,
  // instead of stacking another host over it.
  if (SpreadGrid* existing = Of(wnd)) return existing;
  auto* host = new GridHost(w, std::make_unique<SpreadGrid>());
  // The pointer handed out is not owned by the caller. The host is a child of the window's widget,
  // so the control is destroyed with that widget.
  SpreadGrid* grid = host->grid.get();
  grid->view_ = new GridView(grid, host);
  grid->view_->setGeometry(host->rect());
  // Sync needs the view's geometry and the control's settings in place; it is what first gives the
  // table its columns, spans and frozen part.
  grid->view_->Sync();
  // The control's window is the grid: the focus given to it goes to the
  // view, which takes the keys.
  w->setFocusProxy(grid->view_);
  host->setFocusProxy(grid->view_);
  host->show();
  return grid;
}

SpreadGrid* SpreadGrid::Of(const CWnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  if (!w) return nullptr;
  // Looks among direct children only, so a grid installed in a nested child window is not taken
  // for this window's own.
  auto* host = static_cast<GridHost*>(w->findChild<QWidget*>("QNSpreadGrid", Qt::FindDirectChildrenOnly));
  return host ? host->grid.get() : nullptr;
}

QWidget* SpreadGrid::View() const { return view_; }

void SpreadGrid::SetCursorStyle(LONG style) {
  // The style is kept even without a view: GridView's constructor ends with ShowCursor, which
  // applies whatever was set before.
  cursorStyle_ = style;
  if (view_) view_->ShowCursor();
}

void SpreadGrid::SetCursorIcon(void* icon) {
  cursorIcon_ = icon;
  if (view_) view_->ShowCursor();
}

BOOL SpreadGrid::IsArrowCursorAt(LONG x, LONG y) const {
  // Without a view there are no headers to ask, so the answer comes from the settings alone:
  // anything but a user-defined cursor with a picture counts as the arrow.
  if (!view_) return cursorStyle_ != kCursorStyleUserDefined || !cursorIcon_;
  return view_->IsArrowAt(x, y) ? TRUE : FALSE;
}

// ---- model

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_->GetMaxRows(); }
// The model is a flat table: below a valid parent there is nothing, as Qt expects of a table
// model.
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_->GetMaxCols(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  // Index (0, 0) is the control's cell at column 1, row 1. Column 0 and the header rows are not
  // reachable through data; headerData and GridHeader read those.
  const LONG col = index.column() + 1, row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole: return ToQString(grid_->CellText(col, row));
    // The editor gets CellValue while painting gets CellText. setData compares against CellValue,
    // so an edit left untouched counts as no change.
    case Qt::EditRole: return ToQString(grid_->CellValue(col, row));
    case Qt::FontRole: return ToQFont(grid_->FontAt(col, row));
    case Qt::ForegroundRole: return ToQColor(grid_->ForeAt(col, row));
    case Qt::BackgroundRole: return ToQColor(grid_->BackAt(col, row));
    case Qt::TextAlignmentRole: {
      // An hAlign of 1 is right and 2 is centre; other values fall to left. The vertical position
      // is always the middle.
      const LONG a = grid_->FormatAt(col, row).hAlign;
      const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
      return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default: return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const LONG col = index.column() + 1, row = index.row() + 1;
  const std::string text = platform::ToSjis(value.toString());
  // Equal text counts as accepted but fires no change event. The comparison is made after ToSjis,
  // on the same form that SetText receives.
  if (text == grid_->CellValue(col, row)) return true;
  // The text is stored before the event goes out, so a sink that reads the cell during kEvChange
  // finds the new value.
  grid_->SetText(col, row, text);
  GridEvent e;
  e.id = kEvChange;
  e.col = col;
  e.row = row;
  grid_->Fire(e);
  return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Qt refuses to open an editor on a cell without this flag, so AcceptsText also decides whether
  // BeginEdit and a typed key have any effect there.
  if (grid_->AcceptsText(index.column() + 1, index.row() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    const LONG row = section + 1;
    if (role == Qt::DisplayRole) {
      const std::string t = grid_->CellText(0, row);
      // An empty header cell shows its row number; text put into column 0 replaces it.
      return t.empty() ? QString::number(row) : ToQString(t);
    }
    if (role == Qt::BackgroundRole) return ToQColor(grid_->BackAt(0, row));
    if (role == Qt::ForegroundRole) return ToQColor(grid_->ForeAt(0, row));
    if (role == Qt::FontRole) return ToQFont(grid_->FontAt(0, row));
    return {};
  }
  // Only the text is answered for columns: GridHeader paints its cells itself and takes colours
  // and fonts straight from the control.
  if (role == Qt::DisplayRole) {
    const std::string t = grid_->CellText(section + 1, kHeaderRow);
    return t.empty() ? QString::fromStdString(ColumnLetters(section + 1)) : ToQString(t);
  }
  return {};
}

void GridModel::Refresh() {
  // rowCount and columnCount read the control directly, while rows_ and cols_ hold the size the
  // views were last told of. A difference needs a model reset, which also drops the views'
  // selection and current cell; Sync lays the selection again afterwards.
  if (rows_ != grid_->GetMaxRows() || cols_ != grid_->GetMaxCols()) {
    beginResetModel();
    rows_ = grid_->GetMaxRows();
    cols_ = grid_->GetMaxCols();
    endResetModel();
    return;
  }
  // Reports the whole sheet as changed rather than tracking single cells. The guards matter
  // because an empty sheet has no last cell to build an index from.
  if (rows_ > 0 && cols_ > 0) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (rows_ > 0) Q_EMIT headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

// ---- header

int GridHeader::RowHeight(int headerIndex) const {
  // Index 0 is the first header row; any other index is read as the second.
  return RowPixels(grid_->GetRowHeight(headerIndex == 0 ? kHeaderRow : kHeaderRow2));
}

int GridHeader::HeaderHeight() const {
  return RowHeight(0) + (grid_->HeaderRowCount() == 2 ? RowHeight(1) : 0);
}

QSize GridHeader::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  // Just the height is replaced. Sync also fixes the header to HeaderHeight, so the two agree once
  // the grid has been synced.
  s.setHeight(HeaderHeight());
  return s;
}

// Replaces Qt's header painting altogether, since Qt's header knows neither a second row nor
// spans. It goes through the shown header rows from top to bottom and draws each cell or span
// once, from its anchor.
void GridHeader::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), ToQColor(grid_->GetShadowColor()));
  const int rowsShown = grid_->HeaderRowCount();
  int y = 0;
  for (int hi = 0; hi < rowsShown; ++hi) {
    const LONG hr = hi == 0 ? kHeaderRow : kHeaderRow2;
    for (int section = 0; section < count(); ++section) {
      if (isSectionHidden(section)) continue;
      const LONG col = section + 1;
      LONG ac = col, ar = hr, nc = 1, nr = 1;
      const LONG state = grid_->GetCellSpan(col, hr, &ac, &ar, &nc, &nr);
      // State 2 is a cell covered by another cell's span. The anchor has painted that area, so
      // drawing here would cut into it.
      if (state == 2) continue;
      int width = 0;
      // Hidden columns inside a span add no width: columns of 60, 40 (hidden) and 50 pixels give a
      // span 110 wide. The bound on count() stops a span that runs past the last column.
      for (LONG c = col; c < col + nc && c <= count(); ++c)
        if (!isSectionHidden(static_cast<int>(c - 1))) width += sectionSize(static_cast<int>(c - 1));
      int height = 0;
      for (LONG r = hr; r < hr + nr && r <= kHeaderRow2; ++r) height += RowHeight(r == kHeaderRow ? 0 : 1);
      // A span reaching below the header rows shown is cut to its own row. With one row shown and
      // nr = 2, 0 + 2 > 1, so the height is that of the first row alone.
      if (hi + nr > rowsShown) height = RowHeight(hi);
      const QRect rect(sectionViewportPosition(section), y, width, height);
      if (!rect.intersects(viewport()->rect())) continue;
      p.fillRect(rect, ToQColor(grid_->BackAt(col, hr)));
      p.setPen(QColor(128, 128, 128));
      // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height;
      // the adjustment keeps the frame inside the cell.
      p.drawRect(rect.adjusted(0, 0, -1, -1));
      std::string text = grid_->CellText(col, hr);
      // Column letters stand in for empty text only when there is a single header row; with two
      // rows an empty header cell stays blank.
      if (text.empty() && hr == kHeaderRow && rowsShown == 1) text = ColumnLetters(col);
      p.setPen(ToQColor(grid_->ForeAt(col, hr)));
      p.setFont(ToQFont(grid_->FontAt(col, hr)));
      p.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine, ToQString(text));
    }
    y += RowHeight(hi);
  }
}

// ---- cells

// True when the cell anchors a span of more than one column and the
// selection holds nothing outside that span: the span is only the active
// cell. Such a cell (a text row of a board) keeps its own colours with a thin
// frame, as the selection fill over the whole row would hide them and the
// focus frame would draw a low row as a dark band.
bool GridDelegate::ActiveSpanOnly(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  LONG anchorCol = 0, anchorRow = 0, cols = 1, rows = 1;
  // A state of 1 marks the anchor of a span. Covered cells, plain cells and spans of a single
  // column leave here.
  if (grid_->GetCellSpan(index.column() + 1, index.row() + 1, &anchorCol, &anchorRow, &cols, &rows) != 1 || cols <= 1)
    return false;
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
  if (!selection || selection->currentIndex() != index) return false;
  // The full list of selected cells is built only for the anchor that is also the current cell, as
  // the tests above have returned for the others. For an anchor at index row 4, column 0 with 3
  // columns and 1 row, only picks in row 4, columns 0 to 2 pass.
  for (const QModelIndex& picked : selection->selectedIndexes())
    if (picked.row() < index.row() || picked.row() >= index.row() + rows || picked.column() < index.column() ||
        picked.column() >= index.column() + cols)
      return false;
  return true;
}

// An editor takes its cell's text once, as it opens. Qt hands an open
// editor the cell's data again whenever the model reports a change over it,
// and the grid reports every change of the sheet over all its cells: a live
// board's quote written into another row, or the span of the edited text row
// laid again, would put the cell's old text back over what the user has
// typed (keys typed so far lost, the first key's replacement undone).
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  static const char* const kFilled = "qnEditorFilled";
  // The mark sits on the editor widget itself, so each new editor starts without it and is filled
  // once.
  if (editor->property(kFilled).toBool()) return;
  editor->setProperty(kFilled, true);
  QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const LONG col = index.column() + 1, row = index.row() + 1;
  const CellFormat f = grid_->FormatAt(col, row);
  const bool activeSpan = ActiveSpanOnly(option, index);
  // Pens and fonts set below are undone by the restore at the end; otherwise they would carry over
  // into the next cell painted.
  p->save();
  p->fillRect(option.rect, ToQColor(grid_->BackAt(col, row)));
  if (f.type == kTypeButton) {
    QRect r = option.rect.adjusted(1, 1, -1, -1);
    p->fillRect(r, QColor(236, 233, 216));
    p->setPen(QColor(255, 255, 255));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(QColor(128, 128, 128));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->setPen(ToQColor(f.buttonTextColour));
    p->setFont(ToQFont(grid_->FontAt(col, row)));
    p->drawText(r, Qt::AlignCenter, ToQString(grid_->CellText(col, row)));
  } else {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.backgroundBrush = Qt::NoBrush;
    if ((o.state & QStyle::State_Selected) && !activeSpan) {
      p->fillRect(option.rect, QColor(49, 106, 197));
      // The model's ForegroundRole sets the normal text colour, but selected text is drawn in
      // HighlightedText, so white has to go there to be readable on the blue fill.
      o.palette.setColor(QPalette::HighlightedText, Qt::white);
    } else {
      // With the selected state gone, the style paints no highlight and the text keeps the cell's
      // own colour, which is what an active span needs.
      o.state &= ~QStyle::State_Selected;
    }
    // Qt's focus frame is suppressed in the copy only; the test further down reads the untouched
    // option to draw the grid's own frame.
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(p, o, index);
  }
  const QRect r = option.rect;
  // The order left, right, top, bottom is the order of CellFormat's border array: edges[side] and
  // f.border[side] must mean the same side.
  const QLine edges[4] = {QLine(r.topLeft(), r.bottomLeft()), QLine(r.topRight(), r.bottomRight()),
                          QLine(r.topLeft(), r.topRight()), QLine(r.bottomLeft(), r.bottomRight())};
  for (size_t side = 0; side < 4; ++side) {
    const CellBorder& b = f.border[side];
    if (b.style == 0) continue;
    QPen pen(ToQColor(b.colour));
    pen.setStyle(PenStyleOf(b.style));
    // Width 0 is Qt's cosmetic pen, one device pixel whatever the painter's scale. Style 12 is
    // thus a dashed cosmetic line and style 2 a dashed line of width 1.
    pen.setWidth(b.style >= 11 ? 0 : 1);
    p->setPen(pen);
    p->drawLine(edges[side]);
  }
  // Drawn after the borders so that the frame of the active cell lies on top of them.
  if (activeSpan) {
    p->setPen(QPen(Qt::black, 1));
    p->drawRect(r.adjusted(0, 0, -1, -1));
  } else if (option.state & QStyle::State_HasFocus) {
    p->setPen(QPen(Qt::black, 2));
    p->drawRect(r.adjusted(1, 1, -1, -1));
  }
  p->restore();
}

// ---- view

GridView::GridView(SpreadGrid* grid, QWidget* parent) : QTableView(parent), grid_(grid) {
  model_ = new GridModel(grid, this);
  grid->model_ = model_;
  header_ = new GridHeader(grid, this);
  setHorizontalHeader(header_);
  // A header made by hand is not clickable by default, and without this it would send no
  // sectionClicked for the click events connected below.
  header_->setSectionsClickable(true);
  setModel(model_);
  setItemDelegate(new GridDelegate(grid, this));
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // A minimum of 1 pixel lets the control's narrow rows and columns keep their size; the style's
  // own minimum would widen them.
  verticalHeader()->setMinimumSectionSize(1);
  header_->setMinimumSectionSize(1);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  viewport()->installEventFilter(this);
  viewport()->setMouseTracking(true);

  // The frozen part is a second table over the same model, a child of the view rather than of its
  // viewport so that it can cover the headers too. It takes no focus and opens no editors: keys
  // and edits stay with the main part.
  frozen_ = new QTableView(this);
  frozenHeader_ = new GridHeader(grid, frozen_);
  frozen_->setHorizontalHeader(frozenHeader_);
  frozen_->setModel(model_);
  // Sharing the selection model makes both parts show one selection and one current cell. It has
  // to follow both setModel calls, since the selection model must belong to the model the table
  // shows.
  frozen_->setSelectionModel(selectionModel());
  frozen_->setItemDelegate(new GridDelegate(grid, frozen_));
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->verticalHeader()->setMinimumSectionSize(1);
  frozenHeader_->setMinimumSectionSize(1);
  frozen_->setStyleSheet("QTableView { border: none; }");
  frozen_->viewport()->installEventFilter(this);
  for (QHeaderView* h : {static_cast<QHeaderView*>(header_), verticalHeader(), static_cast<QHeaderView*>(frozenHeader_),
                         frozen_->verticalHeader()}) {
    h->viewport()->installEventFilter(this);
    // With tracking on, moves are reported without a button held, so the sink gets kEvMouseMove
    // for plain hovering too.
    h->viewport()->setMouseTracking(true);
  }
  frozen_->hide();
  // The two vertical scroll bars drive each other. This does not loop, because setValue emits
  // valueChanged only when the value really changes.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
  connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);

  connect(header_, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    // Sync sets widths itself; without this test its pixel-rounded sizes would be written back as
    // the user's and fire width events.
    if (syncing_) return;
    grid_->colWidths_[section + 1] = size / kColUnitPixels;
    if (frozen_->isVisible()) frozen_->setColumnWidth(section, size);
    PlaceFrozen();
    GridEvent e;
    e.id = kEvColWidthChange;
    e.col = e.col2 = section + 1;
    grid_->Fire(e);
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (syncing_) return;
    // The reverse of RowPixels: a row dragged to 20 pixels is stored as 15 points. It is stored
    // before the event, so the sink reads the new height.
    grid_->rowHeights_[section + 1] = size * 72.0 / 96.0;
    frozen_->setRowHeight(section, size);
    GridEvent e;
    e.id = kEvRowHeightChange;
    e.row = e.row2 = section + 1;
    grid_->Fire(e);
  });
  // A header's double-click carries the point its viewport took it at.
  auto headerClick = [this](LONG id, LONG col, LONG row) {
    GridEvent e;
    e.id = id;
    e.col = col;
    e.row = row;
    if (id == kEvDblClick) {
      e.x = headerDblClickAt_.x();
      e.y = headerDblClickAt_.y();
    }
    grid_->Fire(e);
  };
  // The frozen columns' header lies over the main one's first sections:
  // its clicks are those of the same columns. A double-click on a
  // section's edge (where the header resizes) is the double-click of the
  // column whose edge it is; what it does is the sink's, so the table's
  // own fit of the column to its contents is let go.
  disconnect(header_, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
  // This has to come after setHorizontalHeader, which makes the table's own connection, and before
  // the loop below, as it cuts all of this signal's connections to the receiver, the grid's own
  // included.
  disconnect(frozenHeader_, &QHeaderView::sectionHandleDoubleClicked, frozen_, nullptr);
  for (QHeaderView* h : {static_cast<QHeaderView*>(header_), static_cast<QHeaderView*>(frozenHeader_)}) {
    // Column headers report row 0 and row headers column 0, the same numbering CellAt uses.
    connect(h, &QHeaderView::sectionClicked, this, [=](int s) { headerClick(kEvClick, s + 1, 0); });
    connect(h, &QHeaderView::sectionDoubleClicked, this, [=](int s) { headerClick(kEvDblClick, s + 1, 0); });
    connect(h, &QHeaderView::sectionHandleDoubleClicked, this,
            [=](int s) { headerClick(kEvDblClick, s + 1, 0); });
  }
  connect(verticalHeader(), &QHeaderView::sectionClicked, this, [=](int s) { headerClick(kEvClick, 0, s + 1); });
  connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [=](int s) { headerClick(kEvDblClick, 0, s + 1); });
  // Comes last because it sets cursors on the viewports of both tables and all four headers, which
  // must exist by then.
  ShowCursor();
}

void GridView::ShowCursor() {
  // Without a user-defined style, an icon, or a picture made from it, the image stays null and the
  // loop below falls back to the arrow or to no cursor of its own.
  const QImage picture = grid_->cursorStyle_ == kCursorStyleUserDefined && grid_->cursorIcon_
                             ? platform::IconImage(grid_->cursorIcon_)
                             : QImage();
  // On the viewports: a header sets its resize cursor on itself, which its
  // viewport shows through while the viewport has none of its own.
  std::vector<QWidget*> areas = {viewport(), frozen_->viewport()};
  for (QHeaderView* h : {static_cast<QHeaderView*>(header_), verticalHeader(),
                         static_cast<QHeaderView*>(frozenHeader_), frozen_->verticalHeader()})
    areas.push_back(h->viewport());
  for (QWidget* w : areas) {
    // The picture's middle is the hot spot: a 32 by 32 picture points with pixel 16, 16.
    if (!picture.isNull())
      w->setCursor(QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2));
    else if (grid_->cursorStyle_ == kCursorStyleArrow)
      w->setCursor(Qt::ArrowCursor);
    else
      w->unsetCursor();
  }
}

// The cursor that ShowCursor and the headers give the point: the picture,
// the arrow, or a header's resize cursor over a section's edge. The
// headers' own cursor follows the pointer's last move, so the edge is
// found from the point.
bool GridView::IsArrowAt(LONG x, LONG y) const {
  if (grid_->cursorStyle_ == kCursorStyleUserDefined && grid_->cursorIcon_) return false;
  if (grid_->cursorStyle_ == kCursorStyleArrow) return true;
  const QWidget* host = parentWidget();
  if (!host) return true;
  const QPoint at(static_cast<int>(x), static_cast<int>(y));
  // The point is in the host's coordinates, and childAt gives the innermost widget there. Where
  // the frozen part covers the main one, its header is found and not the one beneath.
  const QWidget* under = host->childAt(at);
  for (const QHeaderView* h : {static_cast<const QHeaderView*>(header_), static_cast<const QHeaderView*>(verticalHeader()),
                               static_cast<const QHeaderView*>(frozenHeader_),
                               static_cast<const QHeaderView*>(frozen_->verticalHeader())}) {
    if (under != h->viewport()) continue;
    const QPoint p = h->viewport()->mapFrom(host, at);
    return EdgeSectionAt(h, h->orientation() == Qt::Horizontal ? p.x() : p.y()) < 0;
  }
  return true;
}

GridView::~GridView() {
  // The control tests view_ before using it, so clearing both pointers keeps its later calls from
  // reaching a deleted view. The control must still be alive here, which GridHost's destructor
  // sees to.
  grid_->view_ = nullptr;
  grid_->model_ = nullptr;
}

void GridView::Sync() {
  // The model reset and the size changes below raise sectionResized, selectionChanged and
  // currentChanged. While the flag is set those handlers leave the control alone, so it is not
  // overwritten from a half-built view.
  syncing_ = true;
  model_->Refresh();
  const LONG cols = grid_->GetMaxCols(), rows = grid_->GetMaxRows();
  const int defaultRow = RowPixels(grid_->defaultRowHeight_);
  for (QTableView* v : {static_cast<QTableView*>(this), frozen_}) {
    v->verticalHeader()->setDefaultSectionSize(std::max(defaultRow, 1));
    v->clearSpans();
    // Spans are cleared and laid again from the control's list. Those with a row below 1 lie in
    // the header, where GridHeader paints them.
    for (const auto& s : grid_->spans_)
      if (s.row >= 1) v->setSpan(static_cast<int>(s.row - 1), static_cast<int>(s.col - 1), static_cast<int>(s.numRows),
                                 static_cast<int>(s.numCols));
    for (LONG c = 1; c <= cols; ++c) {
      // Both tables hold all columns: the frozen one hides those after colsFrozen_, while the main
      // one keeps the frozen columns beneath so that they can be edited there.
      const bool hidden = grid_->hiddenCols_.count(c) || (v == frozen_ && c > grid_->colsFrozen_);
      v->setColumnHidden(static_cast<int>(c - 1), hidden);
      v->setColumnWidth(static_cast<int>(c - 1), ColPixels(grid_->GetColWidth(c)));
    }
    for (const auto& [r, h] : grid_->rowHeights_)
      if (r >= 1 && r <= rows) v->setRowHeight(static_cast<int>(r - 1), RowPixels(h));
    v->verticalHeader()->setVisible(grid_->rowHeadersShow_ != 0);
    v->verticalHeader()->setFixedWidth(ColPixels(grid_->GetColWidth(0)) + 8);
    auto* h = static_cast<GridHeader*>(v->horizontalHeader());
    // The header's height follows the number of header rows and their heights, which may have
    // changed since the last Sync.
    h->setFixedHeight(h->HeaderHeight());
    h->viewport()->update();
    v->viewport()->update();
  }
  // Rows whose own height was dropped go back to the default.
  for (LONG r = 1; r <= rows; ++r)
    if (!grid_->rowHeights_.count(r) && rowHeight(static_cast<int>(r - 1)) != defaultRow) {
      // The comparison with the default above keeps this from touching rows that already have the
      // right height. Both tables are set, or the frozen rows would no longer line up.
      setRowHeight(static_cast<int>(r - 1), defaultRow);
      frozen_->setRowHeight(static_cast<int>(r - 1), defaultRow);
    }
  setSelectionMode(grid_->selectOptions_ == 0 ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::ExtendedSelection);
  syncing_ = false;
  // Placing the frozen part needs the final column widths, so it follows the loop. ShowSelection
  // then puts back the selection that a model reset has dropped; it has its own guard, reverting_.
  PlaceFrozen();
  ShowSelection();
}

// The lighter counterpart of Sync for changed cell contents: sizes, spans, hidden columns and the
// frozen part stay as they are.
void GridView::SyncContents() {
  syncing_ = true;
  model_->Refresh();
  viewport()->update();
  frozen_->viewport()->update();
  syncing_ = false;
}

// The main part edits every cell, a frozen column's beneath the frozen
// part: while such an edit is open the frozen part stands aside, the main
// part scrolled to its left end showing those columns in their place.
bool GridView::EditingFrozen() const { return Editing() && currentIndex().column() + 1 <= grid_->colsFrozen_; }

void GridView::PlaceFrozen() {
  const LONG n = grid_->colsFrozen_;
  if (n <= 0 || EditingFrozen()) {
    frozen_->hide();
    return;
  }
  // The frozen part is as wide as its row header and the shown frozen columns: a header of 40 with
  // columns of 60 and 80 gives 180.
  int width = frozen_->verticalHeader()->isVisible() ? frozen_->verticalHeader()->width() : 0;
  for (LONG c = 1; c <= n && c <= grid_->GetMaxCols(); ++c)
    if (!isColumnHidden(static_cast<int>(c - 1))) width += columnWidth(static_cast<int>(c - 1));
  // The height is that of header and viewport, so the main part's horizontal scroll bar below
  // stays uncovered.
  frozen_->setGeometry(frameWidth(), frameWidth(), width, viewport()->height() + horizontalHeader()->height());
  frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  frozen_->show();
  frozen_->raise();
}

void GridView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  // The frozen part is not in a layout; its height has to be set again whenever the view's
  // changes.
  PlaceFrozen();
}

void GridView::ShowActive() {
  const QModelIndex i = model_->index(static_cast<int>(grid_->activeRow_ - 1), static_cast<int>(grid_->activeCol_ - 1));
  if (!i.isValid()) return;
  // The control already knows its active cell, so the move must not come back as a leave-cell
  // event. NoUpdate leaves the selection as it is.
  reverting_ = true;
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
  reverting_ = false;
  scrollTo(i);
}

void GridView::ShowSelection() {
  QItemSelection sel;
  const int rows = model_->rowCount(), cols = model_->columnCount();
  for (const auto& b : grid_->selection_) {
    // A -1 in either bound means the full extent in that direction: col 2, row -1, col2 2, row2 -1
    // gives index column 1 over all rows.
    const int c1 = b.col == -1 || b.col2 == -1 ? 0 : static_cast<int>(b.col - 1);
    const int c2 = b.col == -1 || b.col2 == -1 ? cols - 1 : static_cast<int>(b.col2 - 1);
    const int r1 = b.row == -1 || b.row2 == -1 ? 0 : static_cast<int>(b.row - 1);
    const int r2 = b.row == -1 || b.row2 == -1 ? rows - 1 : static_cast<int>(b.row2 - 1);
    // Blocks reaching past the sheet are clipped to it. On an empty sheet the indexes are invalid,
    // nothing is added and the view's selection is cleared.
    const QModelIndex tl = model_->index(std::max(r1, 0), std::max(c1, 0)),
                      br = model_->index(std::min(r2, rows - 1), std::min(c2, cols - 1));
    if (tl.isValid() && br.isValid()) sel.select(tl, br);
  }
  reverting_ = true;
  selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
  reverting_ = false;
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (reverting_ || syncing_) return;
  // The control's list is rebuilt whole from the view's ranges as 1-based blocks in the order left
  // column, top row, right column, bottom row.
  grid_->selection_.clear();
  for (const QItemSelectionRange& r : selectionModel()->selection())
    grid_->selection_.push_back({r.left() + 1, r.top() + 1, r.right() + 1, r.bottom() + 1});
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The editor of the cell left closes here: permanent edit mode opens the
  // new cell's editor below, after the leave-cell event.
  endingEdit_ = true;
  QTableView::currentChanged(current, previous);
  endingEdit_ = false;
  if (reverting_ || syncing_ || !current.isValid()) return;
  GridEvent e;
  e.id = kEvLeaveCell;
  // The cell being left is the control's active cell, not Qt's previous index, which can differ
  // after a model reset.
  e.col = grid_->activeCol_;
  e.row = grid_->activeRow_;
  e.newCol = current.column() + 1;
  e.newRow = current.row() + 1;
  grid_->Fire(e);
  if (e.cancel) {
    // A refused move puts the current cell back. That calls this method again, and reverting_ ends
    // the inner call before it can fire a second leave-cell event.
    reverting_ = true;
    selectionModel()->setCurrentIndex(
        model_->index(static_cast<int>(grid_->activeRow_ - 1), static_cast<int>(grid_->activeCol_ - 1)),
        QItemSelectionModel::NoUpdate);
    reverting_ = false;
    if (grid_->editPermanent_) BeginEdit();
    return;
  }
  // The active cell moves only after the sink has let it, so during the event the control still
  // reports the old one.
  grid_->activeCol_ = e.newCol;
  grid_->activeRow_ = e.newRow;
  if (grid_->editPermanent_) BeginEdit();
}

void GridView::keyPressEvent(QKeyEvent* e) {
  GridEvent ev;
  ev.id = kEvKeyDown;
  ev.keyCode = VirtualKey(e->key());
  ev.shift = ShiftState();
  if (ev.keyCode) {
    grid_->Fire(ev);
    // A sink swallows the key by setting keyCode to 0. Keys that VirtualKey does not know skip the
    // event and go straight to the table.
    if (ev.keyCode == 0) {
      e->accept();
      return;
    }
  }
  QTableView::keyPressEvent(e);
}

QWidget* GridView::OpenEditor() const {
  if (!Editing()) return nullptr;
  // The editor is found by its place: a visible direct child of the viewport that overlaps the
  // current cell. The visibility test passes over an editor already hidden but not yet deleted.
  const QRect cell = visualRect(currentIndex());
  for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (editor->isVisible() && editor->geometry().intersects(cell)) return editor;
  return nullptr;
}

void GridView::EndEdit() {
  QWidget* editor = OpenEditor();
  if (!editor) return;
  // The text must be committed while the editor is still open; it reaches the control through
  // GridModel::setData, with its change event.
  commitData(editor);
  // In permanent edit mode closeEditor could take the submit hint for an Enter and open the editor
  // again at once; the flag prevents that.
  endingEdit_ = true;
  closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
  endingEdit_ = false;
}

void GridView::BeginEdit() {
  // Qt's one-argument edit calls the virtual three-argument one, so the override below still runs
  // and fires the edit-mode event.
  if (!Editing()) QTableView::edit(currentIndex());
}

void GridView::PlaceEditCaret() {
  QWidget* editor = OpenEditor();
  while (editor && editor->focusProxy()) editor = editor->focusProxy();
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line) return;
  // In replace mode the text is selected, so the first key typed overwrites it; otherwise the
  // caret goes to the end. Editors that are not line edits are left alone.
  if (grid_->editReplace_) {
    line->selectAll();
  } else {
    line->deselect();
    line->end(false);
  }
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool wasEditing = Editing();
  // Without replace mode the key that starts an edit goes in after the
  // cell's text: the editor opens without it, then takes it.
  const bool keyAfterText = !wasEditing && !grid_->editReplace_ && trigger == AnyKeyPressed && event &&
                            event->type() == QEvent::KeyPress;
  if (!QTableView::edit(index, trigger, keyAfterText ? nullptr : event)) return false;
  // Qt also returns true when an edit was already open or when none was opened; the steps below
  // are for an edit that has just begun.
  if (wasEditing || !Editing()) return true;
  if (EditingFrozen()) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    PlaceFrozen();
  }
  if (!grid_->editReplace_) PlaceEditCaret();
  // The caret must be at the end before the key is sent: a cell holding "12" and a typed 3 then
  // give "123". The key goes to the focus proxy, the widget that really takes text.
  if (keyAfterText)
    if (QWidget* editor = OpenEditor()) QApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, event);
  editChanged_ = false;
  GridEvent e;
  e.id = kEvEditMode;
  e.col = index.column() + 1;
  e.row = index.row() + 1;
  e.mode = 1;
  grid_->Fire(e);
  return true;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Read before the base call, because a hint such as EditNextItem moves the current cell there,
  // and the event must name the cell that was edited.
  const QModelIndex index = currentIndex();
  const std::string before = grid_->CellValue(index.column() + 1, index.row() + 1);
  // The grid keeps the focus its editor had, also in a window that is not
  // active (Qt hands it back only from an active one): the next key goes
  // to the grid, not to the window around it.
  QWidget* focus = window()->focusWidget();
  const bool hadFocus = editor && focus && (focus == editor || editor->isAncestorOf(focus));
  QTableView::closeEditor(editor, hint);
  // Has to follow the base call: while an edit in a frozen column counts as open, PlaceFrozen
  // keeps the frozen part hidden.
  PlaceFrozen();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  GridEvent e;
  e.id = kEvEditMode;
  e.col = index.column() + 1;
  e.row = index.row() + 1;
  e.mode = 0;
  e.changeMade = grid_->CellValue(e.col, e.row) != before || hint == QAbstractItemDelegate::SubmitModelCache;
  grid_->Fire(e);
  // Permanent edit mode: an edit that the editor's Enter or Escape ended
  // opens again on the active cell.
  const bool byKey = hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::RevertModelCache;
  // Reopens only after a key ended the edit. Edits closed by EndEdit or by a move to another cell
  // set endingEdit_, and reopening there would undo the close or run ahead of the leave-cell
  // event.
  if (grid_->editPermanent_ && byKey && hadFocus && !endingEdit_) BeginEdit();
}

// A point of the main or the frozen part (a viewport or a header of either)
// in the host's coordinates: mapped up from the widget it is in, which both
// parts have the host as an ancestor of.
QPoint GridView::ToHost(const QWidget* from, const QPoint& point) const { return from->mapTo(parentWidget(), point); }

void GridView::MouseEvent(const QWidget* from, QMouseEvent* e, LONG id) {
  GridEvent ev;
  ev.id = id;
  // For a move, Qt's button() is none, so the held buttons are reported instead; a press or
  // release reports the one button that changed.
  ev.button = ButtonCode(id == kEvMouseMove ? e->buttons() : e->button());
  ev.shift = ShiftState();
  const QPoint hp = ToHost(from, e->position().toPoint());
  ev.x = hp.x();
  ev.y = hp.y();
  grid_->Fire(ev);
}

bool GridView::HeaderMouseEvent(QWidget* header, QEvent* e) {
  LONG id = 0;
  switch (e->type()) {
    case QEvent::MouseButtonPress: id = kEvMouseDown; break;
    case QEvent::MouseMove: id = kEvMouseMove; break;
    case QEvent::MouseButtonRelease: id = kEvMouseUp; break;
    // Double-clicks are left out here, as the header's own signals fire them with their section.
    default: return false;
  }
  auto* me = static_cast<QMouseEvent*>(e);
  GridEvent ev;
  ev.id = id;
  ev.button = ButtonCode(id == kEvMouseMove ? me->buttons() : me->button());
  ev.shift = ShiftState();
  const QPoint hp = ToHost(header, me->position().toPoint());
  ev.x = hp.x();
  ev.y = hp.y();
  grid_->Fire(ev);
  return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* e) {
  if (frozen_)
    for (QHeaderView* h : {static_cast<QHeaderView*>(header_), verticalHeader(),
                           static_cast<QHeaderView*>(frozenHeader_), frozen_->verticalHeader()})
      if (h && watched == h->viewport()) {
        // The header's double-click signals carry only a section number, so the point is saved
        // here, before the header handles the event and emits them.
        if (e->type() == QEvent::MouseButtonDblClick)
          headerDblClickAt_ = ToHost(h->viewport(), static_cast<QMouseEvent*>(e)->position().toPoint());
        HeaderMouseEvent(h->viewport(), e);
        // The header still gets its event, so resizing and clicking sections go on as usual after
        // the sink has been told.
        return QTableView::eventFilter(watched, e);
      }
  if (watched != viewport() && watched != frozen_->viewport()) return QTableView::eventFilter(watched, e);
  auto* vp = static_cast<QWidget*>(watched);
  // Each viewport is asked through its own table, as the two are scrolled differently. A point
  // outside the cells gives -1 for both.
  auto cellOf = [&](const QPoint& p, LONG* col, LONG* row) {
    const QTableView* v = vp == viewport() ? static_cast<const QTableView*>(this) : frozen_;
    const QModelIndex i = v->indexAt(p);
    *col = i.isValid() ? i.column() + 1 : -1;
    *row = i.isValid() ? i.row() + 1 : -1;
  };
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      MouseEvent(vp, me, kEvMouseDown);
      LONG col, row;
      cellOf(me->position().toPoint(), &col, &row);
      // Remembered for the release: a button cell counts as clicked only if press and release fall
      // on the same cell.
      pressCol_ = col;
      pressRow_ = row;
      if (col < 1) break;
      GridEvent ev;
      ev.col = col;
      ev.row = row;
      if (me->button() == Qt::RightButton) {
        ev.id = kEvRightClick;
        const QPoint hp = ToHost(vp, me->position().toPoint());
        ev.x = hp.x();
        ev.y = hp.y();
        grid_->Fire(ev);
      } else if (me->button() == Qt::LeftButton) {
        ev.id = kEvClick;
        // The filter runs before the table handles the press, so the click event reaches the sink
        // ahead of the leave-cell event that the move of the current cell brings.
        grid_->Fire(ev);
      }
      break;
    }
    case QEvent::MouseMove: MouseEvent(vp, static_cast<QMouseEvent*>(e), kEvMouseMove); break;
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      MouseEvent(vp, me, kEvMouseUp);
      LONG col, row;
      cellOf(me->position().toPoint(), &col, &row);
      if (me->button() == Qt::LeftButton && col >= 1 && col == pressCol_ && row == pressRow_ &&
          grid_->FormatAt(col, row).type == kTypeButton) {
        GridEvent ev;
        ev.id = kEvButtonClicked;
        ev.col = col;
        ev.row = row;
        ev.buttonDown = 0;
        grid_->Fire(ev);
      }
      // Forgotten after each release, so a later release without a press on a cell cannot match.
      pressCol_ = pressRow_ = -1;
      break;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      LONG col, row;
      cellOf(me->position().toPoint(), &col, &row);
      if (col >= 1 && me->button() == Qt::LeftButton) {
        GridEvent ev;
        ev.id = kEvDblClick;
        ev.col = col;
        ev.row = row;
        const QPoint hp = ToHost(vp, me->position().toPoint());
        ev.x = hp.x();
        ev.y = hp.y();
        grid_->Fire(ev);
        // The owner took the double-click for itself: the cell does not
        // go into edit mode after it.
        if (ev.cancel) return true;
      }
      break;
    }
    case QEvent::ToolTip: {
      // All paths of this case return true, so Qt never shows a tip of its own over the cells.
      if (grid_->tipMode_ == 0) return true;
      auto* he = static_cast<QHelpEvent*>(e);
      LONG col, row;
      cellOf(he->pos(), &col, &row);
      if (col < 1) return true;
      GridEvent ev;
      ev.id = kEvTextTipFetch;
      ev.col = col;
      ev.row = row;
      grid_->Fire(ev);
      // The sink fills showTip and tipText during the event. If it leaves either unset, a tip
      // still showing from another cell is taken away.
      if (ev.showTip && !ev.tipText.empty()) {
        // Escaping comes before the line breaks are added, or the br tags would be escaped too. CR
        // LF is replaced before a single LF, so no stray CR stays in the text.
        QString tip = ToQString(ev.tipText).toHtmlEscaped();
        tip.replace("\r\n", "<br>").replace("\n", "<br>");
        QToolTip::showText(he->globalPos(), "<p style='white-space:pre'>" + tip + "</p>", vp);
      } else {
        QToolTip::hideText();
      }
      return true;
    }
    default: break;
  }
  return false;
}

bool GridView::viewportEvent(QEvent* e) { return QTableView::viewportEvent(e); }

void GridView::ScrollToRow(LONG row) {
  const QModelIndex i = model_->index(static_cast<int>(row - 1), 0);
  if (i.isValid()) scrollTo(i, QAbstractItemView::PositionAtTop);
}

// rowAt gives -1 when no row lies at the top, so an empty sheet gives 0.
LONG GridView::TopRow() const { return rowAt(0) + 1; }

void GridView::ShowCellAt(LONG col, LONG row, LONG position) {
  const QModelIndex i = model_->index(static_cast<int>(row - 1), static_cast<int>(col - 1));
  if (!i.isValid()) return;
  static const QAbstractItemView::ScrollHint hints[] = {QAbstractItemView::EnsureVisible,
                                                        QAbstractItemView::PositionAtTop,
                                                        QAbstractItemView::PositionAtCenter,
                                                        QAbstractItemView::PositionAtBottom};
  // Position picks a hint from the table: 2 centres the cell. Values outside 0 to 3 count as 0,
  // which scrolls just far enough to show it.
  scrollTo(i, hints[position >= 0 && position <= 3 ? position : 0]);
}

void GridView::ClientArea(LONG* width, LONG* height) const {
  if (isVisible()) {
    *width = viewport()->width();
    *height = viewport()->height();
    return;
  }
  // A hidden view follows its window only when shown: its area is what the
  // window's size leaves beside the frame and the headers.
  const QWidget* outer = this;
  while (outer->parentWidget() && !outer->parentWidget()->isWindow()) outer = outer->parentWidget();
  // The headers' size hints are used because their real geometry may not be laid out yet. An outer
  // width of 400 with a frame of 1 and a row header of 40 leaves 358.
  const int rowHeader = verticalHeader()->isHidden() ? 0 : verticalHeader()->sizeHint().width();
  const int colHeader = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
  *width = std::max(0, outer->width() - 2 * frameWidth() - rowHeader);
  *height = std::max(0, outer->height() - 2 * frameWidth() - colHeader);
}

void GridView::CellAt(LONG x, LONG y, LONG* col, LONG* row) const {
  const QPoint host(static_cast<int>(x), static_cast<int>(y));
  // The frozen columns lie over the main part's left edge: a point there is
  // a cell of the frozen part, whatever the main part is scrolled to.
  const QTableView* part = this;
  if (frozen_->isVisible() && frozen_->rect().contains(frozen_->mapFrom(parentWidget(), host))) part = frozen_;
  const QPoint vp = part->viewport()->mapFrom(parentWidget(), host);
  const QPoint hp = part->horizontalHeader()->mapFrom(parentWidget(), host);
  const QPoint rp = part->verticalHeader()->mapFrom(parentWidget(), host);
  // The headers are tested before the cells. A point in the column header gives row 0, whichever
  // of the header rows it is in, and column -1 past the last section.
  if (part->horizontalHeader()->rect().contains(hp)) {
    const int s = part->horizontalHeader()->logicalIndexAt(hp.x());
    *col = s < 0 ? -1 : s + 1;
    *row = 0;
    return;
  }
  if (part->verticalHeader()->isVisible() && part->verticalHeader()->rect().contains(rp)) {
    const int s = part->verticalHeader()->logicalIndexAt(rp.y());
    *col = 0;
    *row = s < 0 ? -1 : s + 1;
    return;
  }
  const QModelIndex i = part->indexAt(vp);
  *col = i.isValid() ? i.column() + 1 : -1;
  *row = i.isValid() ? i.row() + 1 : -1;
}

bool GridView::CellRect(LONG col, LONG row, LONG* x, LONG* y, LONG* width, LONG* height) const {
  QRect r;
  if (row == kHeaderRow || row == kHeaderRow2) {
    if (col < 1) return false;
    const int s = static_cast<int>(col - 1);
    // The second header row starts below the first, hence the y offset of the first row's height.
    // Its sizes come from GridHeader, which also paints by them.
    r = QRect(horizontalHeader()->sectionViewportPosition(s), row == kHeaderRow ? 0 : header_->RowHeight(0),
              horizontalHeader()->sectionSize(s), header_->RowHeight(row == kHeaderRow ? 0 : 1));
    r.moveTopLeft(horizontalHeader()->viewport()->mapTo(parentWidget(), r.topLeft()));
  } else if (col == 0) {
    const int s = static_cast<int>(row - 1);
    r = QRect(0, verticalHeader()->sectionViewportPosition(s), verticalHeader()->width(),
              verticalHeader()->sectionSize(s));
    r.moveTopLeft(verticalHeader()->viewport()->mapTo(parentWidget(), r.topLeft()));
  } else {
    r = visualRect(model_->index(static_cast<int>(row - 1), static_cast<int>(col - 1)));
    // A cell outside the sheet or in a hidden row or column has no rectangle; the outputs are then
    // left untouched.
    if (!r.isValid()) return false;
    r.moveTopLeft(viewport()->mapTo(parentWidget(), r.topLeft()));
  }
  // Callers may pass null for values they do not need. The position is in the host's coordinates,
  // the same that CellAt takes and the mouse events report.
  if (x) *x = r.x();
  if (y) *y = r.y();
  if (width) *width = r.width();
  if (height) *height = r.height();
  return true;
}

}  // namespace platform::activex
