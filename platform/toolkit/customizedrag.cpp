// Customise mode: the user drags controls between the bars with the mouse,
// and commands from the customisation sheet onto them.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/commandbars.h"

namespace {

// Every bar of the set: the toolbars (the menu bar among them) and the bars
// of their pop-ups, the pop-ups first, since they show above the others.
void CollectPopups(CXTPCommandBar* bar, std::vector<CXTPCommandBar*>* into) {
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(bar->GetControls()->GetAt(i))) {
      CollectPopups(popup->GetCommandBar(), into);
      into->push_back(popup->GetCommandBar());
    }
}

std::vector<CXTPCommandBar*> AllBars(const CXTPCommandBars& bars) {
  std::vector<CXTPCommandBar*> all;
  for (int i = 0; i < bars.GetCount(); ++i) CollectPopups(bars.GetAt(i), &all);
  for (int i = 0; i < bars.GetCount(); ++i) all.push_back(bars.GetAt(i));
  return all;
}

bool Shows(const QWidget* w, const QPoint& global) {
  return w && w->isVisible() && w->rect().contains(w->mapFromGlobal(global));
}

// Where the control's action shows in the bar's widget (widget coordinates).
QRect ActionRect(QWidget* widget, QAction* action) {
  if (auto* toolbar = qobject_cast<QToolBar*>(widget)) {
    QWidget* button = toolbar->widgetForAction(action);
    return button && button->isVisible() ? button->geometry() : QRect();
  }
  if (auto* menubar = qobject_cast<QMenuBar*>(widget)) return menubar->actionGeometry(action);
  if (auto* menu = qobject_cast<QMenu*>(widget)) return menu->actionGeometry(action);
  return {};
}

bool Vertical(QWidget* widget) {
  if (auto* toolbar = qobject_cast<QToolBar*>(widget)) return toolbar->orientation() == Qt::Vertical;
  return qobject_cast<QMenu*>(widget) != nullptr;
}

// Where a dropped control goes in the bar's widget: a line before the
// control of index `before`, or after the last shown one (-1) — across a
// horizontal bar's controls, along a vertical bar's or a menu's. The start
// of the bar when it shows no control.
constexpr int kMarkerThickness = 2;

QRect MarkerRect(CXTPCommandBar* bar, int before) {
  QWidget* widget = bar->PeekWidget();
  const bool vertical = Vertical(widget);
  QRect at;
  bool after = false;
  for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
    CXTPControl* control = bar->GetControls()->GetAt(i);
    const QRect r = control->GetAction() ? ActionRect(widget, control->GetAction()) : QRect();
    if (r.isEmpty()) continue;
    at = r;
    after = before < 0 || i < before;
    if (!after) break;
  }
  const QRect inside = widget->rect();
  if (at.isEmpty()) at = vertical ? QRect(inside.left(), inside.top() + 2, inside.width(), 0)
                                  : QRect(inside.left() + 2, inside.top(), 0, inside.height());
  QRect line = vertical ? QRect(at.left(), (after ? at.bottom() + 1 : at.top()) - kMarkerThickness / 2, at.width(),
                                kMarkerThickness)
                        : QRect((after ? at.right() + 1 : at.left()) - kMarkerThickness / 2, at.top(),
                                kMarkerThickness, at.height());
  // Kept inside the bar at its two ends.
  if (vertical) line.moveTop(std::clamp(line.top(), inside.top(), inside.bottom() + 1 - kMarkerThickness));
  else line.moveLeft(std::clamp(line.left(), inside.left(), inside.right() + 1 - kMarkerThickness));
  return line;
}

// The line itself: painted black whatever the bar's palette or style.
class InsertionMarker : public QWidget {
 public:
  explicit InsertionMarker(QWidget* bar) : QWidget(bar) {
    setObjectName("customizeInsertionMarker");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0)); }
};

}  // namespace

// The drag that runs from a press in customise mode to the release: it
// watches the application's mouse and keys while customise mode is on.
class CXTPCustomizeDrag : public QObject {
 public:
  explicit CXTPCustomizeDrag(CXTPCommandBars* bars) : bars_(bars) { qApp->installEventFilter(this); }
  ~CXTPCustomizeDrag() override {
    Cancel();
    qApp->removeEventFilter(this);
  }

  void Begin(CXTPControl* control, int command, std::string caption, const QPoint& global) {
    Cancel();
    control_ = control;
    command_ = command;
    caption_ = std::move(caption);
    start_ = global;
    pressed_ = true;
  }
  bool Dragging() const { return dragging_; }

  void Cancel() {
    if (dragging_) QApplication::restoreOverrideCursor();
    HideMarker();
    pressed_ = dragging_ = false;
    control_ = nullptr;
    command_ = 0;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (pressed_) return true;
        if (me->button() != Qt::LeftButton) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const QPoint global = me->globalPosition().toPoint();
        CXTPControl* control = widget ? ControlUnder(widget, global) : nullptr;
        if (!control) return false;
        Begin(control, 0, {}, global);
        return true;
      }
      case QEvent::MouseMove: {
        if (!pressed_) return false;
        Track(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (!pressed_) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return true;
        const QPoint global = me->globalPosition().toPoint();
        Track(global);
        if (dragging_) {
          Drop(global, me->modifiers() & Qt::ControlModifier);
        } else if (auto* popup = dynamic_cast<CXTPControlPopup*>(control_)) {
          // A click on a pop-up shows its bar, so that controls can be
          // dragged into it and out of it.
          OpenLater(popup, global);
        }
        Cancel();
        return true;
      }
      case QEvent::MouseButtonDblClick: return pressed_;
      case QEvent::KeyPress:
        if (!pressed_) return false;
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Cancel();
        return true;
      default: return false;
    }
  }

 private:
  // The control of one of the bars that shows under the point in the
  // widget (or a widget inside it).
  CXTPControl* ControlUnder(QWidget* widget, const QPoint& global) const {
    for (CXTPCommandBar* bar : AllBars(*bars_)) {
      QWidget* barWidget = bar->PeekWidget();
      if (!barWidget || (widget != barWidget && !barWidget->isAncestorOf(widget))) continue;
      if (!bar->IsCustomizable()) return nullptr;
      const QPoint at = barWidget->mapFromGlobal(global);
      for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
        CXTPControl* control = bar->GetControls()->GetAt(i);
        if (control->GetAction() && ActionRect(barWidget, control->GetAction()).contains(at)) return control;
      }
      return nullptr;
    }
    return nullptr;
  }

  DROPEFFECT EffectOn(CXTPCommandBar* target, bool copy) const {
    if (!target) return DROPEFFECT_NONE;
    if (control_) return control_->OnCustomizeDragOver(target, copy);
    return target->IsCustomizable() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }

  // The insertion marker shows on the bar that would take the drop, where
  // the control would go; nowhere else.
  void ShowMarker(CXTPCommandBar* target, int before) {
    QWidget* widget = target ? target->PeekWidget() : nullptr;
    if (!widget) return HideMarker();
    if (!marker_ || marker_->parentWidget() != widget) {
      HideMarker();
      marker_ = new InsertionMarker(widget);
    }
    marker_->setGeometry(MarkerRect(target, before));
    marker_->raise();
    marker_->show();
  }
  void HideMarker() { delete marker_.data(); }

  void Track(const QPoint& global) {
    if (!dragging_) {
      if ((global - start_).manhattanLength() < QApplication::startDragDistance()) return;
      dragging_ = true;
      QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    }
    const bool copy = command_ || (QApplication::keyboardModifiers() & Qt::ControlModifier);
    int before = -1;
    CXTPCommandBar* target = bars_->HitTestCustomize(global, &before);
    const DROPEFFECT effect = EffectOn(target, copy);
    if (effect == DROPEFFECT_NONE) HideMarker();
    else ShowMarker(target, before);
    QApplication::changeOverrideCursor(effect & DROPEFFECT_COPY   ? Qt::DragCopyCursor
                                       : effect & DROPEFFECT_MOVE ? Qt::DragMoveCursor
                                                                  : Qt::ForbiddenCursor);
  }

  // The change is made after the event that asked for it: the bars'
  // widgets (the one the mouse was pressed on too) are rebuilt by it.
  void Drop(const QPoint& global, bool copy) {
    int before = -1;
    CXTPCommandBar* target = bars_->HitTestCustomize(global, &before);
    CXTPCommandBars* bars = bars_;
    CXTPControl* control = control_;
    const int command = command_;
    const std::string caption = caption_;
    QMetaObject::invokeMethod(
        this,
        [bars, control, command, caption, target, before, copy] {
          const std::vector<CXTPCommandBar*> all = AllBars(*bars);
          auto exists = [&all](const CXTPCommandBar* bar) { return std::find(all.begin(), all.end(), bar) != all.end(); };
          if (target && !exists(target)) return;
          if (command) {
            if (target) bars->CustomizeAddCommand(command, caption, target, before);
            return;
          }
          CXTPControls* from = nullptr;
          for (CXTPCommandBar* bar : all)
            if (bar->GetControls()->IndexOf(control) >= 0) from = bar->GetControls();
          if (!from) return;
          if (target)
            bars->CustomizeDrop(control, target, before, copy ? TRUE : FALSE);
          else if (!copy)
            bars->CustomizeRemove(control);  // dragged off every bar: deleted
          bars->RecalcFrameLayout();
        },
        Qt::QueuedConnection);
  }

  void OpenLater(CXTPControlPopup* popup, const QPoint& global) {
    CXTPCommandBars* bars = bars_;
    QMetaObject::invokeMethod(
        this,
        [bars, popup, global] {
          for (CXTPCommandBar* bar : AllBars(*bars))
            if (bar == popup->GetCommandBar()) {
              popup->GetCommandBar()->GetMenu()->popup(global);
              return;
            }
        },
        Qt::QueuedConnection);
  }

  CXTPCommandBars* bars_;
  CXTPControl* control_ = nullptr;
  int command_ = 0;
  std::string caption_;
  QPoint start_;
  bool pressed_ = false;
  bool dragging_ = false;
  QPointer<QWidget> marker_;
};

CXTPCommandBar* CXTPCommandBars::HitTestCustomize(const QPoint& global, int* before) const {
  if (before) *before = -1;
  for (CXTPCommandBar* bar : AllBars(*this)) {
    QWidget* widget = bar->PeekWidget();
    if (!Shows(widget, global)) continue;
    const QPoint at = widget->mapFromGlobal(global);
    const bool vertical = Vertical(widget);
    for (int i = 0; before && i < bar->GetControls()->GetCount(); ++i) {
      CXTPControl* control = bar->GetControls()->GetAt(i);
      if (!control->GetAction()) continue;
      const QRect r = ActionRect(widget, control->GetAction());
      if (r.isEmpty()) continue;
      if (vertical ? at.y() < r.center().y() : at.x() < r.center().x()) {
        *before = i;
        break;
      }
    }
    return bar;
  }
  return nullptr;
}

BOOL CXTPCommandBars::BeginCustomizeDrag(CXTPControl* control, const QPoint& global) {
  if (!customizeMode_ || !drag_ || !control) return FALSE;
  drag_->Begin(control, 0, {}, global);
  return TRUE;
}

BOOL CXTPCommandBars::BeginCustomizeDrag(int command, std::string_view caption, const QPoint& global) {
  if (!customizeMode_ || !drag_ || command <= 0) return FALSE;
  drag_->Begin(nullptr, command, std::string(caption), global);
  return TRUE;
}

BOOL CXTPCommandBars::IsCustomizeDragging() const { return drag_ && drag_->Dragging(); }

CXTPControl* CXTPCommandBars::CustomizeAddCommand(int command, std::string_view caption, CXTPCommandBar* target,
                                                   int before) {
  if (!customizeMode_ || !target || !target->IsCustomizable()) return nullptr;
  CXTPControl* control = target->GetControls()->AddFromId(command, xtpControlButton, before);
  if (!control) return nullptr;
  if (control->OnCustomizeDragOver(target, TRUE) == DROPEFFECT_NONE) {
    target->GetControls()->Remove(control);
    return nullptr;
  }
  if (control->GetCaption().empty()) control->SetCaption(caption);
  NotifyCustomized(target);
  RecalcFrameLayout();
  return control;
}

void CXTPCommandBars::DragDeleter::operator()(CXTPCustomizeDrag* drag) const { delete drag; }

void CXTPCommandBars::WatchCustomizeDrags(BOOL watch) {
  if (!watch) drag_.reset();
  else if (!drag_ && qApp) drag_.reset(new CXTPCustomizeDrag(this));
}
