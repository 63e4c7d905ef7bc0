// Resizable docking control bars on QDockWidget.
#include "platform/toolkit/sizingbar.h"

#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/sjis.h"

namespace {

constexpr DWORD kWsVisible = 0x10000000;

// Ids other than the three named ones fall to the bottom, so DockAt(AFX_IDW_DOCKBAR_FLOAT) docks
// there and does not float the bar.
Qt::DockWidgetArea AreaOf(int dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
      return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT:
      return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT:
      return Qt::RightDockWidgetArea;
    default:
      return Qt::BottomDockWidgetArea;
  }
}

int DockBarOf(Qt::DockWidgetArea area) {
  switch (area) {
    case Qt::TopDockWidgetArea:
      return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea:
      return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
      return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
      return AFX_IDW_DOCKBAR_BOTTOM;
    default:
      return AFX_IDW_DOCKBAR_FLOAT;
  }
}

// Adds one area for each alignment bit that is set. An align of 0 gives no area, so the dock
// cannot be dropped on any side.
Qt::DockWidgetAreas AreasOf(DWORD align) {
  Qt::DockWidgetAreas areas;
  if (align & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (align & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  if (align & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (align & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  return areas;
}

}  // namespace

CSizingControlBar::CSizingControlBar() = default;

// The frame is the dock's Qt parent, but a deleted child leaves its parent's list, so the frame
// does not delete it a second time.
CSizingControlBar::~CSizingControlBar() { delete dock_.data(); }

BOOL CSizingControlBar::Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style) {
  if (!frame || dock_) return FALSE;
  frame_ = frame;
  id_ = id;
  dock_ = new QDockWidget(platform::FromSjis(windowName), frame);
  // QMainWindow saves and restores docks by object name, so the id has to keep the names distinct:
  // 59 gives SizingBar59.
  dock_->setObjectName(QStringLiteral("SizingBar%1").arg(id));
  client_ = new QWidget(dock_);
  client_->setLayout(new QVBoxLayout);
  client_->layout()->setContentsMargins(0, 0, 0, 0);
  dock_->setWidget(client_);
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  // The dock is the context object of both connections, so they end with it and cannot reach this
  // object once the destructor has deleted the dock.
  QObject::connect(dock_, &QDockWidget::dockLocationChanged, dock_,
                   [this](Qt::DockWidgetArea area) { Moved(DockBarOf(area)); });
  QObject::connect(dock_, &QDockWidget::topLevelChanged, dock_, [this](bool floating) {
    if (floating) Moved(AFX_IDW_DOCKBAR_FLOAT);
  });
  frame->addDockWidget(Qt::BottomDockWidgetArea, dock_);
  dockBar_ = AFX_IDW_DOCKBAR_BOTTOM;
  dock_->setVisible((style & kWsVisible) != 0);
  return TRUE;
}

// Qt's signals and the explicit calls in DockAt and Float can report the same move twice. The
// early return lets OnWindowPosChanging hear of it once, and it is called while dockBar_ still
// holds the old place.
void CSizingControlBar::Moved(int dockBarId) {
  if (dockBarId == dockBar_) return;
  QPoint at = dock_ ? dock_->pos() : QPoint();
  OnWindowPosChanging(dockBarId, at.x(), at.y());
  dockBar_ = dockBarId;
}

void CSizingControlBar::EnableDocking(DWORD align) {
  align_ = align;
  if (dock_) dock_->setAllowedAreas(AreasOf(align));
}

void CSizingControlBar::DockAt(int dockBarId) {
  if (!dock_ || !frame_) return;
  dock_->setFloating(false);
  frame_->addDockWidget(AreaOf(dockBarId), dock_);
  Moved(DockBarOf(AreaOf(dockBarId)));
}

void CSizingControlBar::Float() {
  if (!dock_) return;
  dock_->setFloating(true);
  Moved(AFX_IDW_DOCKBAR_FLOAT);
}

BOOL CSizingControlBar::IsFloating() const { return dockBar_ == AFX_IDW_DOCKBAR_FLOAT; }
BOOL CSizingControlBar::IsHorzDocked() const {
  return dockBar_ == AFX_IDW_DOCKBAR_TOP || dockBar_ == AFX_IDW_DOCKBAR_BOTTOM;
}
BOOL CSizingControlBar::IsVertDocked() const {
  return dockBar_ == AFX_IDW_DOCKBAR_LEFT || dockBar_ == AFX_IDW_DOCKBAR_RIGHT;
}

// Asks isHidden, not isVisible, so a bar inside a frame that is not shown yet already counts as
// visible.
BOOL CSizingControlBar::IsVisible() const { return dock_ && !dock_->isHidden(); }

void CSizingControlBar::Show(BOOL show) {
  if (dock_) dock_->setVisible(show);
}

BOOL CSizingControlBarG::Create(std::string_view windowName, QMainWindow* frame, UINT id, DWORD style) {
  if (!CSizingControlBar::Create(windowName, frame, id, style)) return FALSE;
  // Adds to the features the base class has set; assigning the closable flag alone would take
  // moving and floating away.
  GetWidget()->setFeatures(GetWidget()->features() | QDockWidget::DockWidgetClosable);
  return TRUE;
}
