// Docking panes on QDockWidget.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QDockWidget>
#include <QMainWindow>

#include "platform/sjis.h"
#include "platform/toolkit/docking.h"
#include "platform/toolkit/widgets.h"

namespace {

Qt::DockWidgetArea AreaOf(XTPDockingPaneDirection direction) {
  switch (direction) {
    case xtpPaneDockRight:
      return Qt::RightDockWidgetArea;
    case xtpPaneDockTop:
      return Qt::TopDockWidgetArea;
    case xtpPaneDockBottom:
      return Qt::BottomDockWidgetArea;
    default:
      return Qt::LeftDockWidgetArea;
  }
}

XTPDockingPaneDirection DirectionOf(int area) {
  switch (area) {
    case Qt::RightDockWidgetArea:
      return xtpPaneDockRight;
    case Qt::TopDockWidgetArea:
      return xtpPaneDockTop;
    case Qt::BottomDockWidgetArea:
      return xtpPaneDockBottom;
    default:
      return xtpPaneDockLeft;
  }
}

}  // namespace

void CXTPDockingPane::SetTitle(std::string_view title) {
  title_ = title;
  if (dock_) dock_->setWindowTitle(platform::FromSjis(title_));
}

void CXTPDockingPane::Attach(QWidget* child) {
  child_ = child;
  if (dock_) dock_->setWidget(child);
}

// A pane without a dock counts as closed. isHidden, unlike isVisible, stays false for a shown pane
// whose frame is not on screen yet.
BOOL CXTPDockingPane::IsClosed() const { return !dock_ || dock_->isHidden(); }
BOOL CXTPDockingPane::IsFloating() const { return dock_ && dock_->isFloating(); }

CXTPDockingPaneManager::CXTPDockingPaneManager() = default;

CXTPDockingPaneManager::~CXTPDockingPaneManager() {
  // The lambdas connected in CreatePane capture this manager and a raw pane pointer; deleting each
  // dock, their context object, disconnects them before panes_ goes away.
  for (auto& pane : panes_) delete pane->dock_.data();
}

BOOL CXTPDockingPaneManager::InstallDockingPanes(QMainWindow* frame, HWND owner) {
  if (!frame) return FALSE;
  frame_ = frame;
  owner_ = owner;
  return TRUE;
}

void CXTPDockingPaneManager::SetTabPaintManager(CXTPTabPaintManager* paint) {
  paint_.reset(paint);
  if (paint_) paint_->RefreshMetrics();
}

CXTPDockingPane* CXTPDockingPaneManager::CreatePane(UINT id, const QRect& rect, XTPDockingPaneDirection direction) {
  if (!frame_) return nullptr;
  auto pane = std::make_unique<CXTPDockingPane>();
  pane->id_ = id;
  auto* dock = new QDockWidget(frame_);
  dock->setObjectName(QStringLiteral("DockingPane%1").arg(id));
  dock->resize(rect.size());
  pane->dock_ = dock;
  CXTPDockingPane* raw = pane.get();
  panes_.push_back(std::move(pane));
  // Connected before Place, so the signals that call raises must find reverting_ set, or they
  // would be taken for moves by the user.
  QObject::connect(dock, &QDockWidget::dockLocationChanged, dock,
                   [this, raw](Qt::DockWidgetArea area) { Moved(raw, area); });
  QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [this, raw](bool floating) {
    if (!floating || reverting_ || !owner_) return;
    XTP_DOCKINGPANE_ACTION action{xtpPaneActionFloated, raw, raw->direction_};
    SendMessage(owner_, XTPWM_DOCKINGPANE_NOTIFY, XTP_DPN_ACTION, reinterpret_cast<LPARAM>(&action));
  });
  Place(raw, direction);
  Showing(raw);
  // Only the extent across the dock side is set: for a rect of 200 by 300, a right pane gets width
  // 200, a bottom pane height 300. The comparison relies on left and right preceding top and
  // bottom in the enumeration.
  frame_->resizeDocks({dock}, {direction <= xtpPaneDockRight ? rect.width() : rect.height()},
                      direction <= xtpPaneDockRight ? Qt::Horizontal : Qt::Vertical);
  return raw;
}

void CXTPDockingPaneManager::Place(CXTPDockingPane* pane, XTPDockingPaneDirection direction) {
  // While reverting_ is set, Moved and the float handler ignore dock signals, so a placement by
  // the program neither asks the owner nor calls back into Place.
  reverting_ = true;
  pane->direction_ = direction;
  frame_->addDockWidget(AreaOf(direction), pane->dock_);
  reverting_ = false;
}

void CXTPDockingPaneManager::Showing(CXTPDockingPane* pane) {
  // SendMessage returns after the owner has handled the notification, so a child attached by its
  // handler is in the dock before show. A pane that has its child is shown without asking.
  if (!pane->child_ && owner_)
    SendMessage(owner_, XTPWM_DOCKINGPANE_NOTIFY, XTP_DPN_SHOWWINDOW, reinterpret_cast<LPARAM>(pane));
  pane->dock_->show();
}

// A move by the user: the owner may refuse the new side, and the pane then
// returns to the side it had.
void CXTPDockingPaneManager::Moved(CXTPDockingPane* pane, int area) {
  if (reverting_ || area == Qt::NoDockWidgetArea) return;
  XTPDockingPaneDirection direction = DirectionOf(area);
  bool cancel = false;
  // Both notifications go out even when the first is refused, and bCancel in either one cancels.
  // direction_ keeps the old side meanwhile: for a pane dragged from left to bottom and refused,
  // Place gets left.
  for (XTPDockingPaneAction kind : {xtpPaneActionDocking, xtpPaneActionDocked}) {
    XTP_DOCKINGPANE_ACTION action{kind, pane, direction};
    if (owner_) SendMessage(owner_, XTPWM_DOCKINGPANE_NOTIFY, XTP_DPN_ACTION, reinterpret_cast<LPARAM>(&action));
    cancel = cancel || action.bCancel;
  }
  if (cancel)
    Place(pane, pane->direction_);
  else
    pane->direction_ = direction;
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(UINT id) const {
  for (const auto& pane : panes_)
    if (pane->id_ == id) return pane.get();
  return nullptr;
}

void CXTPDockingPaneManager::ShowPane(UINT id) {
  if (CXTPDockingPane* pane = FindPane(id)) Showing(pane);
}

void CXTPDockingPaneManager::ClosePane(UINT id) {
  if (CXTPDockingPane* pane = FindPane(id)) pane->dock_->hide();
}

void CXTPDockingPaneManager::FloatPane(CXTPDockingPane* pane, const QRect& rect) {
  if (!pane) return;
  reverting_ = true;
  // Floated first, since a docked widget's geometry belongs to the frame's layout.
  pane->dock_->setFloating(true);
  pane->dock_->setGeometry(rect);
  reverting_ = false;
}

BOOL CXTPDockingPaneManager::SaveState(std::string_view key) const {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The field order and types must match the reads in LoadState exactly, as the stream carries no
  // field names. The title goes in as its Shift-JIS bytes.
  out << qint32(panes_.size());
  for (const auto& pane : panes_)
    out << quint32(pane->id_) << QByteArray::fromStdString(pane->title_) << qint32(pane->direction_)
        << bool(pane->IsFloating()) << pane->dock_->geometry() << bool(pane->IsClosed());
  return platform::toolkit::WriteLayoutValue(key, "Panes", bytes.toStdString());
}

BOOL CXTPDockingPaneManager::LoadState(std::string_view key) {
  std::string saved;
  if (!frame_ || !platform::toolkit::ReadLayoutValue(key, "Panes", &saved)) return FALSE;
  QByteArray bytes = QByteArray::fromStdString(saved);
  QDataStream in(bytes);
  qint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count < 0) return FALSE;
  for (qint32 i = 0; i < count; ++i) {
    quint32 id = 0;
    QByteArray title;
    qint32 direction = 0;
    bool floating = false, closed = false;
    QRect rect;
    in >> id >> title >> direction >> floating >> rect >> closed;
    // A record cut short ends here; panes handled in earlier rounds keep their restored state
    // although the result is FALSE.
    if (in.status() != QDataStream::Ok) return FALSE;
    // Sides out of range become 0 before the cast: a stored 7 gives 0, while 3 stays 3.
    auto side = static_cast<XTPDockingPaneDirection>(direction < 0 || direction > 3 ? 0 : direction);
    CXTPDockingPane* pane = FindPane(id);
    if (!pane) pane = CreatePane(id, rect, side);
    else Place(pane, side);
    pane->SetTitle(title.toStdString());
    if (floating) FloatPane(pane, rect);
    // Hidden last, because CreatePane shows the pane it makes.
    if (closed) pane->dock_->hide();
  }
  return TRUE;
}
