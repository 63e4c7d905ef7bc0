// Status bar, button, tab control and outlook bar.
#include <QAbstractItemDelegate>
#include <QBitmap>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/gdi_qt.h"
#include "platform/sjis.h"
#include "platform/toolkit/widgets.h"

namespace {

constexpr UINT kWmCommand = 0x0111;

// The items of the open folder: one column of large icons, each centred
// under its folder button whatever the bar's width. A label wider than the
// bar wraps onto more lines under its icon; every cell is as high as the
// tallest label needs (at least an icon and one line).
class ItemList : public QListWidget {
 public:
  explicit ItemList(QWidget* parent) : QListWidget(parent) { setWordWrap(true); }

  // Cells as wide as the bar, as high as the labels wrapped at that width need.
  void FitCells() {
    const int width = viewport()->width();
    // The grid starts at the new width and the minimum height, so that labels are measured for the
    // present width and cells can shrink again when the bar gets wider.
    setGridSize(QSize(width, kMinimumCell));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int height = kMinimumCell;
    // The tallest label decides for all cells: a hint of 45 gives 53, so the cells stay at 60; a
    // hint of 70 makes them 78.
    for (int row = 0; row < count(); ++row)
      height = std::max(height, itemDelegate()->sizeHint(option, indexFromItem(item(row))).height() + kCellGap);
    if (height != kMinimumCell) setGridSize(QSize(width, height));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // Refitted first, so that the base class lays the items out on the new grid.
    FitCells();
    QListWidget::resizeEvent(event);
  }

 private:
  static constexpr int kMinimumCell = 60;
  // Room between one label's last line and the next icon.
  static constexpr int kCellGap = 8;
};

// Gives a null image when LoadDIB makes no bitmap of the resource. The GDI handle is deleted here,
// so callers have only the image to deal with.
QImage BitmapResource(UINT id) {
  platform::ResourceBytes bytes = platform::toolkit::FindChainResource(platform::toolkit::kBitmapType, static_cast<int>(id));
  HBITMAP bitmap = platform::LoadDIB(bytes.data, bytes.size);
  if (!bitmap) return {};
  QImage image = platform::BitmapImage(bitmap);
  DeleteObject(bitmap);
  return image;
}

}  // namespace

// ---- CXTButton ----

CXTButton::CXTButton() = default;
// The button must not outlive this object, even under a Qt parent, because its click handler holds
// this.
CXTButton::~CXTButton() { delete button_.data(); }

BOOL CXTButton::Create(std::string_view caption, QWidget* parent, UINT id) {
  // A second call leaves the existing button and its id as they are.
  if (button_) return FALSE;
  id_ = id;
  button_ = new QPushButton(platform::FromSjis(caption), parent);
  button_->setFlat(true);
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { OnClicked(); });
  return TRUE;
}

void CXTButton::OnClicked() {
  if (click_) click_(id_);
}

void CXTButton::SetWindowText(std::string_view caption) {
  if (button_) button_->setText(platform::FromSjis(caption));
}

std::string CXTButton::GetWindowText() const { return button_ ? platform::ToSjis(button_->text()) : std::string(); }

// Fails before touching the button when the bitmap cannot be loaded, so an earlier icon stays in
// place.
BOOL CXTButton::SetBitmap(int cx, int cy, UINT bitmapId) {
  if (!button_) return FALSE;
  QImage image = BitmapResource(bitmapId);
  if (image.isNull()) return FALSE;
  // Magenta is the faces' transparent colour, as in the toolbar bitmaps.
  QPixmap face = QPixmap::fromImage(image.copy(0, 0, cx, cy));
  face.setMask(QBitmap::fromImage(image.copy(0, 0, cx, cy).createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
  button_->setIcon(QIcon(face));
  button_->setIconSize(QSize(cx, cy));
  button_->update();
  return TRUE;
}

void CXTButton::GetTextExtent(std::string_view text, int* cx, int* cy) const {
  // Before Create there is no button to take a font from, and the application's default font is
  // measured instead.
  QFontMetrics metrics(button_ ? button_->font() : QFont());
  *cx = metrics.horizontalAdvance(platform::FromSjis(text));
  *cy = metrics.height();
}

// ---- CXTPStatusBar ----

void CXTPStatusBarPane::SetVisible(BOOL visible) {
  // Stored as well as applied, because Relayout shows every pane again from this value.
  visible_ = visible;
  // The label stays hidden while a control stands in its place.
  if (label_) label_->setVisible(visible && !control_);
  if (control_) control_->setVisible(visible);
}

// Only records the control. It enters the bar at the next Relayout, which AddIndicator and
// SetPaneWidth run.
void CXTPStatusBarPane::SetControl(QWidget* control) { control_ = control; }

CXTPStatusBar::CXTPStatusBar() = default;

CXTPStatusBar::~CXTPStatusBar() { DestroyWindow(); }

BOOL CXTPStatusBar::Create(QMainWindow* frame, HWND owner, UINT id, BOOL visible) {
  if (!frame || bar_) return FALSE;
  owner_ = owner;
  id_ = id;
  bar_ = new QStatusBar(frame);
  bar_->setObjectName(QStringLiteral("StatusBar%1").arg(id));
  bar_->setSizeGripEnabled(false);
  frame->setStatusBar(bar_);
  // Called with the bar already set in the frame, so that it can add panes and timers. If it
  // refuses, DestroyWindow takes everything down again, with OnDestroy called as well.
  if (!OnCreate()) {
    DestroyWindow();
    return FALSE;
  }
  bar_->setVisible(visible);
  return TRUE;
}

void CXTPStatusBar::DestroyWindow() {
  if (!bar_) return;
  // Runs first, while the bar, its panes and its timers still exist. The bar itself goes last,
  // being the Qt parent of the timers and labels.
  OnDestroy();
  for (auto& timer : timers_) delete timer.second.data();
  timers_.clear();
  panes_.clear();
  delete bar_.data();
}

void CXTPStatusBar::SetVisible(BOOL visible) {
  if (bar_) bar_->setVisible(visible);
}

// Tells whether the bar was hidden, not whether it is on screen: a bar in a frame that is not
// shown yet counts as visible.
BOOL CXTPStatusBar::IsVisible() const { return bar_ && !bar_->isHidden(); }

// Replaces all panes, so pane pointers handed out earlier are no longer valid. A null list or a
// negative count changes nothing.
BOOL CXTPStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!ids || count < 0) return FALSE;
  panes_.clear();
  for (int i = 0; i < count; ++i) AddIndicator(ids[i]);
  return TRUE;
}

// The returned pane belongs to panes_. Its address stays the same when other panes are inserted,
// since the vector holds pointers, but it ends with SetIndicators or DestroyWindow.
CXTPStatusBarPane* CXTPStatusBar::AddIndicator(UINT id, int index) {
  auto pane = std::make_unique<CXTPStatusBarPane>();
  pane->id_ = id;
  pane->text_ = id ? platform::toolkit::LookupString(id) : std::string();
  CXTPStatusBarPane* raw = pane.get();
  // With three panes, index 1 inserts before the second one, while -1 or 3 appends.
  auto at = index < 0 || index >= GetPaneCount() ? panes_.end() : panes_.begin() + index;
  panes_.insert(at, std::move(pane));
  Relayout();
  return raw;
}

// Qt's status bar has no pane order of its own: every change lays the
// panes out again, the message pane stretching.
void CXTPStatusBar::Relayout() {
  if (!bar_) return;
  // All widgets are taken out before the first is put back, because addPermanentWidget appends;
  // only so does the bar follow the order of panes_. removeWidget does not delete, so the labels
  // are used again.
  for (auto& pane : panes_) {
    if (pane->label_) bar_->removeWidget(pane->label_);
    if (pane->control_) bar_->removeWidget(pane->control_);
  }
  for (auto& pane : panes_) {
    // A label is made once, at the pane's first layout. Id 0 marks the message pane, which has no
    // frame.
    if (!pane->label_) {
      pane->label_ = new QLabel(platform::FromSjis(pane->text_), bar_);
      pane->label_->setFrameShape(pane->id_ ? QFrame::Panel : QFrame::NoFrame);
      pane->label_->setFrameShadow(QFrame::Sunken);
    }
    QWidget* shown = pane->control_ ? pane->control_.data() : pane->label_.data();
    if (pane->control_) pane->label_->hide();
    if (pane->width_ > 0) shown->setFixedWidth(pane->width_);
    // Only a pane with id 0 and no width stretches: id 0 with width 0 gets factor 1, id 0 with
    // width 120 gets 0, and any other id gets 0.
    bar_->addPermanentWidget(shown, pane->width_ > 0 || pane->id_ ? 0 : 1);
    // removeWidget has hidden the widget, so it has to be shown again unless the pane itself is
    // invisible.
    shown->setVisible(pane->visible_);
  }
  if (minHeight_ > 0) bar_->setMinimumHeight(minHeight_);
}

// Gives the first match, or -1 when no pane has the id.
int CXTPStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetPaneCount(); ++i)
    if (panes_[static_cast<size_t>(i)]->id_ == id) return i;
  return -1;
}

CXTPStatusBarPane* CXTPStatusBar::GetPane(int index) const {
  return index >= 0 && index < GetPaneCount() ? panes_[static_cast<size_t>(index)].get() : nullptr;
}

void CXTPStatusBar::SetPaneWidth(int index, int cx) {
  if (CXTPStatusBarPane* pane = GetPane(index)) {
    pane->width_ = cx;
    Relayout();
  }
}

BOOL CXTPStatusBar::SetPaneText(int index, std::string_view text) {
  CXTPStatusBarPane* pane = GetPane(index);
  if (!pane) return FALSE;
  // The Shift-JIS bytes are kept as given and only the label gets converted text, so GetPaneText
  // returns exactly what was set.
  pane->text_ = text;
  if (pane->label_) pane->label_->setText(platform::FromSjis(pane->text_));
  return TRUE;
}

std::string CXTPStatusBar::GetPaneText(int index) const {
  CXTPStatusBarPane* pane = GetPane(index);
  return pane ? pane->text_ : std::string();
}

void CXTPStatusBar::SetMinHeight(int height) {
  // Remembered so that a height set before Create is applied by the next Relayout.
  minHeight_ = height;
  if (bar_) bar_->setMinimumHeight(height);
}

void CXTPStatusBar::SetTimer(UINT id, int ms) {
  // Starting an id that already runs replaces its timer, so an id never has two.
  KillTimer(id);
  if (!bar_) return;
  auto* timer = new QTimer(bar_);
  QObject::connect(timer, &QTimer::timeout, bar_, [this, id] { OnTimer(id); });
  timer->start(ms);
  timers_.emplace_back(id, timer);
}

void CXTPStatusBar::KillTimer(UINT id) {
  for (auto& timer : timers_)
    if (timer.first == id) delete timer.second.data();
  std::erase_if(timers_, [id](const auto& t) { return t.first == id; });
}

void CXTPStatusBar::OnCommand(UINT id) {
  // The id goes in the low word with the high word cleared: 0x12345 is sent as 0x2345.
  if (owner_) SendMessage(owner_, kWmCommand, id & 0xFFFF, 0);
}

// ---- CXTPTabPaintManager, CXTPTabCtrl ----

void CXTPTabPaintManager::RefreshMetrics() {
  QFont base;
  m_fntVerticalNormal = base;
  m_fntVerticalNormal.setBold(m_bBoldNormal);
  m_fntVerticalBold = base;
  m_fntVerticalBold.setBold(true);
}

namespace {

// A tab bar whose tabs may be filled with colours of their own.
class ColorTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  // Asked for each tab at every paint, so it should be quick. No value leaves that tab to the
  // style; an empty function leaves the whole bar to QTabBar.
  std::function<std::optional<COLORREF>(int)> color;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!color) {
      QTabBar::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab option;
      initStyleOption(&option, i);
      const std::optional<COLORREF> fill = color(i);
      if (!fill) {
        painter.drawControl(QStyle::CE_TabBarTab, option);
        continue;
      }
      const QColor base(GetRValue(*fill), GetGValue(*fill), GetBValue(*fill));
      // The current tab is lightened more (140 against 115) to stand out from its neighbours.
      const QColor light = base.lighter(i == currentIndex() ? 140 : 115);
      QLinearGradient gradient(option.rect.topLeft(), option.rect.bottomLeft());
      // Tabs below their page are mirrored: the colour that starts at the top edge of a north tab
      // starts at the bottom edge of a south one.
      const bool south = shape() == QTabBar::RoundedSouth || shape() == QTabBar::TriangularSouth;
      gradient.setColorAt(south ? 1 : 0, i == currentIndex() ? light : base);
      gradient.setColorAt(south ? 0 : 1, i == currentIndex() ? base : light.darker(105));
      // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, so
      // the box is made smaller to keep the border inside the tab.
      const QRect box = option.rect.adjusted(0, 0, -1, -1);
      painter.fillRect(box, gradient);
      painter.setPen(i == currentIndex() ? palette().color(QPalette::Dark) : palette().color(QPalette::Mid));
      painter.drawRect(box);
      // Only the label is drawn by the style; drawing the whole tab would cover the fill.
      painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
  }
};

// Ends the in-place edit of a tab on Escape (nothing) or when it loses
// the focus (its text).
class TabEditFilter : public QObject {
 public:
  TabEditFilter(QLineEdit* edit, std::function<void(std::optional<std::string>)> finish)
      : QObject(edit), edit_(edit), finish_(std::move(finish)) {}
  void Finish(std::optional<std::string> text) {
    // Hiding the editor below can take its focus away and lead back here through FocusOut. The
    // flag makes the first result the only one, so Escape is not followed by a commit.
    if (done_) return;
    done_ = true;
    auto finish = std::move(finish_);
    edit_->hide();
    // Deleted later, because this runs inside the editor's own event handling. The filter is the
    // editor's child and goes with it.
    edit_->deleteLater();
    if (finish) finish(std::move(text));
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        Finish(std::nullopt);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Finish(platform::ToSjis(edit_->text()));
        // The key is consumed, so it does not act on the editor or the widgets around it.
        return true;
      }
    }
    if (event->type() == QEvent::FocusOut) Finish(platform::ToSjis(edit_->text()));
    return false;
  }

 private:
  QLineEdit* edit_;
  std::function<void(std::optional<std::string>)> finish_;
  bool done_ = false;
};

}  // namespace

CXTPTabCtrl::CXTPTabCtrl() = default;
CXTPTabCtrl::~CXTPTabCtrl() { delete tabs_.data(); }

BOOL CXTPTabCtrl::Create(QWidget* parent, UINT id) {
  if (tabs_) return FALSE;
  id_ = id;
  tabs_ = new ColorTabBar(parent);
  tabs_->setObjectName(QStringLiteral("TabCtrl%1").arg(id));
  // Qt emits this for changes made in code too, so SetCurSel and the first inserted tab also reach
  // changed_.
  QObject::connect(tabs_, &QTabBar::currentChanged, tabs_, [this](int index) {
    if (changed_) changed_(index);
  });
  QObject::connect(tabs_, &QTabBar::tabBarDoubleClicked, tabs_, [this](int index) {
    if (doubleClicked_) doubleClicked_(index);
  });
  return TRUE;
}

void CXTPTabCtrl::SetItemColorHandler(std::function<std::optional<COLORREF>(int index)> handler) {
  // Before Create there is no bar to hold the handler, and it is dropped.
  if (auto* bar = dynamic_cast<ColorTabBar*>(tabs_.data())) {
    bar->color = std::move(handler);
    bar->update();
  }
}

void CXTPTabCtrl::SetContextMenuHandler(std::function<void(POINT screen)> handler) {
  if (!tabs_) return;
  tabs_->setContextMenuPolicy(handler ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // Cuts the earlier connection, so that setting a handler twice does not call both.
  QObject::disconnect(tabs_, &QWidget::customContextMenuRequested, nullptr, nullptr);
  if (!handler) return;
  QObject::connect(tabs_, &QWidget::customContextMenuRequested, tabs_, [this, handler](const QPoint& at) {
    const QPoint global = tabs_->mapToGlobal(at);
    handler(POINT{global.x(), global.y()});
  });
}

RECT CXTPTabCtrl::GetItemRect(int index) const {
  if (!tabs_ || index < 0 || index >= tabs_->count()) return RECT{0, 0, 0, 0};
  const QRect r = tabs_->tabRect(index);
  // QRect's right and bottom are the last pixels inside, while RECT's lie one past them: a tab at
  // 10 with width 50 has right() 59 and gives 60.
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Allows one edit at a time. The tab's text is not changed here: done receives the new text, or
// nothing after Escape, and the caller applies it.
BOOL CXTPTabCtrl::EditItem(int index, int maxChars, std::function<void(std::optional<std::string> text)> done) {
  if (!tabs_ || editing_ || index < 0 || index >= tabs_->count()) return FALSE;
  editing_ = true;
  auto* edit = new QLineEdit(tabs_);
  edit->setObjectName(QStringLiteral("TabEdit"));
  edit->setFont(tabs_->font());
  edit->setMaxLength(maxChars);
  edit->setText(tabs_->tabText(index));
  QRect r = tabs_->tabRect(index).adjusted(2, 0, 0, 0);
  const int textHeight = edit->sizeHint().height();
  // Centres an editor lower than the tab: for a tab of 30 and an editor of 20, top and bottom each
  // move in by 5.
  if (textHeight < r.height()) r.adjust(0, (r.height() - textHeight) / 2, 0, -(r.height() - textHeight) / 2);
  edit->setGeometry(r);
  auto* filter = new TabEditFilter(edit, [this, done = std::move(done)](std::optional<std::string> text) {
    // Cleared before done is called, so that done may start another edit.
    editing_ = false;
    if (done) done(std::move(text));
    if (tabs_) tabs_->update();
  });
  edit->installEventFilter(filter);
  edit->show();
  edit->selectAll();
  edit->setFocus();
  return TRUE;
}

// An index out of range appends, as QTabBar does; the result is the tab's actual index, or -1
// before Create.
int CXTPTabCtrl::InsertItem(int index, std::string_view text, int) {
  return tabs_ ? tabs_->insertTab(index, platform::FromSjis(text)) : -1;
}

BOOL CXTPTabCtrl::DeleteItem(int index) {
  if (!tabs_ || index < 0 || index >= tabs_->count()) return FALSE;
  tabs_->removeTab(index);
  return TRUE;
}

void CXTPTabCtrl::DeleteAllItems() {
  while (tabs_ && tabs_->count() > 0) tabs_->removeTab(0);
}

int CXTPTabCtrl::GetItemCount() const { return tabs_ ? tabs_->count() : 0; }
int CXTPTabCtrl::GetCurSel() const { return tabs_ ? tabs_->currentIndex() : -1; }

// Returns the selection from before the call, also when the index is out of range and nothing
// changes.
int CXTPTabCtrl::SetCurSel(int index) {
  int previous = GetCurSel();
  if (tabs_ && index >= 0 && index < tabs_->count()) tabs_->setCurrentIndex(index);
  return previous;
}

std::string CXTPTabCtrl::GetItemText(int index) const {
  return tabs_ ? platform::ToSjis(tabs_->tabText(index)) : std::string();
}

BOOL CXTPTabCtrl::SetItemText(int index, std::string_view text) {
  if (!tabs_ || index < 0 || index >= tabs_->count()) return FALSE;
  tabs_->setTabText(index, platform::FromSjis(text));
  return TRUE;
}

void CXTPTabCtrl::SetItemData(int index, DWORD_PTR data) {
  // Stored as a 64-bit number so that a pointer fits. A tab without data reads back as 0.
  if (tabs_) tabs_->setTabData(index, QVariant::fromValue<qulonglong>(data));
}

DWORD_PTR CXTPTabCtrl::GetItemData(int index) const {
  return tabs_ ? static_cast<DWORD_PTR>(tabs_->tabData(index).toULongLong()) : 0;
}

void CXTPTabCtrl::SetPaintManager(CXTPTabPaintManager* paint) {
  // Takes ownership and frees the previous manager. Null just removes it, and the tabs keep their
  // present font.
  paint_.reset(paint);
  if (!paint_) return;
  paint_->RefreshMetrics();
  if (tabs_) tabs_->setFont(paint_->m_fntVerticalNormal);
}

// ---- CXTOutBarCtrl ----

CXTOutBarCtrl::CXTOutBarCtrl() = default;
// Deleting the widget also drops clicks still queued on it, whose handlers hold this.
CXTOutBarCtrl::~CXTOutBarCtrl() { delete widget_.data(); }

BOOL CXTOutBarCtrl::Create(DWORD, QWidget* parent, UINT id, HWND owner) {
  if (widget_) return FALSE;
  id_ = id;
  owner_ = owner;
  widget_ = new QWidget(parent);
  widget_->setObjectName(QStringLiteral("OutBar%1").arg(id));
  layout_ = new QVBoxLayout(widget_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Folders and items may be added before the widget exists; this shows what has been gathered so
  // far.
  Rebuild();
  return TRUE;
}

int CXTOutBarCtrl::AddFolder(std::string_view name, DWORD_PTR data) {
  folders_.push_back({std::string(name), data, {}});
  // The first folder opens by itself, without a notice to the owner.
  if (selected_ < 0) selected_ = 0;
  Rebuild();
  return GetFolderCount() - 1;
}

void CXTOutBarCtrl::RemoveFolder(int folder) {
  if (folder < 0 || folder >= GetFolderCount()) return;
  folders_.erase(folders_.begin() + folder);
  // Keeps the selection in range: with the last of three folders open, removing it selects index
  // 1. Removing the only folder gives -1, meaning none.
  if (selected_ >= GetFolderCount()) selected_ = GetFolderCount() - 1;
  Rebuild();
}

int CXTOutBarCtrl::InsertItem(int folder, int index, std::string_view text, int image, DWORD_PTR data) {
  if (folder < 0 || folder >= GetFolderCount()) return -1;
  auto& items = folders_[static_cast<size_t>(folder)].items;
  // A position out of range means the end, and the returned index is the one really used.
  if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
  items.insert(items.begin() + index, Item{std::string(text), image, data});
  Rebuild();
  return index;
}

void CXTOutBarCtrl::RemoveAllItems(int folder) {
  if (folder < 0 || folder >= GetFolderCount()) return;
  folders_[static_cast<size_t>(folder)].items.clear();
  Rebuild();
}

int CXTOutBarCtrl::GetItemCount(int folder) const {
  return folder >= 0 && folder < GetFolderCount() ? static_cast<int>(folders_[static_cast<size_t>(folder)].items.size())
                                                  : 0;
}

DWORD_PTR CXTOutBarCtrl::GetItemData(int index) const {
  // The index counts within the open folder. With no folder open GetItemCount(-1) is 0, so
  // folders_ is never reached with a bad index.
  if (index < 0 || index >= GetItemCount(selected_)) return 0;
  return folders_[static_cast<size_t>(selected_)].items[static_cast<size_t>(index)].data;
}

std::string CXTOutBarCtrl::GetItemText(int index) const {
  if (index < 0 || index >= GetItemCount(selected_)) return {};
  return folders_[static_cast<size_t>(selected_)].items[static_cast<size_t>(index)].text;
}

void CXTOutBarCtrl::SetSelFolder(int folder) {
  // Choosing the open folder again neither rebuilds the bar nor notifies the owner.
  if (folder < 0 || folder >= GetFolderCount() || folder == selected_) return;
  selected_ = folder;
  Rebuild();
  // The selection is already changed and drawn when the owner hears of it, so item calls in its
  // handler refer to the new folder.
  XT_OUTBAR_INFO info{folder, 0, folders_[static_cast<size_t>(folder)].name.c_str(), TRUE};
  if (owner_) SendMessage(owner_, XTWM_OUTBAR_NOTIFY, OBN_XT_FOLDERCHANGE, reinterpret_cast<LPARAM>(&info));
}

void CXTOutBarCtrl::SetImageList(HIMAGELIST list, DWORD view) {
  // The bits are tested separately, so one call can set the same list for both sizes.
  if (view & OBS_XT_LARGEICON) large_ = list;
  if (view & OBS_XT_SMALLICON) small_ = list;
  Rebuild();
}

void CXTOutBarCtrl::ClickItem(int index) {
  if (index < 0 || index >= GetItemCount(selected_) || !owner_) return;
  // Copied, so that the pointer in info stays valid if the owner changes the items while handling
  // the click.
  std::string text = GetItemText(index);
  XT_OUTBAR_INFO info{index, 0, text.c_str(), FALSE};
  SendMessage(owner_, XTWM_OUTBAR_NOTIFY, OBN_XT_ITEMCLICK, reinterpret_cast<LPARAM>(&info));
}

// The selected folder's items sit between the folder buttons above it
// and those below it, as large icons with their labels.
void CXTOutBarCtrl::Rebuild() {
  if (!widget_) return;
  // Everything is made anew from folders_, so widget pointers from before a rebuild must not be
  // kept. takeAt gives up the layout item too, so it is deleted along with its widget.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (int f = 0; f < GetFolderCount(); ++f) {
    auto* button = new QPushButton(platform::FromSjis(folders_[static_cast<size_t>(f)].name), widget_);
    button->setObjectName(QStringLiteral("Folder%1").arg(f));
    QObject::connect(button, &QPushButton::clicked, widget_, [this, f] {
      // Queued because SetSelFolder rebuilds the bar and so deletes this button, which must first
      // finish its click.
      QMetaObject::invokeMethod(widget_, [this, f] { SetSelFolder(f); }, Qt::QueuedConnection);
    });
    layout_->addWidget(button);
    if (f != selected_) continue;
    auto* list = new ItemList(widget_);
    list->setObjectName(QStringLiteral("Items"));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(32, 32));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget{background:#7a8ba0;color:white;}"));
    for (const Item& item : folders_[static_cast<size_t>(f)].items) {
      auto* row = new QListWidgetItem(platform::FromSjis(item.text), list);
      // Without an image list or a usable image the item shows its label alone.
      QImage icon = large_ ? platform::ImageListImage(large_, item.image) : QImage();
      if (!icon.isNull()) row->setIcon(QIcon(QPixmap::fromImage(icon)));
      row->setTextAlignment(Qt::AlignHCenter);
    }
    // Needs all rows in place, as the tallest label sets the cell height.
    list->FitCells();
    QObject::connect(list, &QListWidget::itemClicked, widget_, [this, list](QListWidgetItem* row) {
      // The row is turned into an index at once; by the time the queued call runs, the owner may
      // have had the list rebuilt.
      int index = list->row(row);
      QMetaObject::invokeMethod(widget_, [this, index] { ClickItem(index); }, Qt::QueuedConnection);
    });
    // The list takes all spare height, which pushes the folder buttons after it to the bottom.
    layout_->addWidget(list, 1);
  }
  if (selected_ < 0) layout_->addStretch(1);
}
