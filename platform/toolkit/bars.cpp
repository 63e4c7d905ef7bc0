// Command bars: the widget of a bar is made from its controls.
#include <QAction>
#include <QApplication>
#include <QActionEvent>
#include <QContextMenuEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cstring>

#include "platform/sjis.h"
#include "platform/toolkit/commandbars.h"

namespace {

constexpr const char* kNoNotify = "xtpNoNotify";
constexpr const char* kBarsProperty = "xtpCommandBars";

QIcon IconOf(const CXTPControl& control) {
  CXTPCommandBars* bars = control.GetCommandBars();
  if (!bars || !bars->GetImageManager()) return {};
  QImage image = bars->GetImageManager()->GetImage(static_cast<UINT>(control.GetIconId()));
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Runs a control's command after the signal that asked for it has
// returned: the command may rebuild or delete the bar that sent it.
void ExecuteLater(QObject* context, CXTPControl* control, std::weak_ptr<int> life) {
  QMetaObject::invokeMethod(
      context,
      [control, life] {
        if (!life.expired()) control->OnExecute();
      },
      Qt::QueuedConnection);
}

// Keeps the tool tips of toolbar buttons away while the bars' option says
// so (the option is read when the tip would show).
class TipGate : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    for (QWidget* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
      QVariant bars = w->property(kBarsProperty);
      if (!bars.isValid()) continue;
      auto* owner = static_cast<CXTPCommandBars*>(bars.value<void*>());
      return owner && !owner->GetCommandBarsOptions()->bToolBarScreenTips;
    }
    return false;
  }
};

QObject* TipFilter() {
  static TipGate gate;
  return &gate;
}

// A tool bar laid out as the command bars lay out theirs: a button showing
// only its icon is the icon and 7 pixels of edge wide (Qt's own is a pixel
// wider), and buttons follow one another without room between them (Qt
// leaves a pixel). The style gives the room back when it changes, so it is
// taken again then.
class CommandToolBar : public QToolBar {
 public:
  static constexpr int kButtonEdge = 7;

  CommandToolBar() {
    TakeSpacing();
    connect(this, &QToolBar::iconSizeChanged, this, [this] {
      for (QAction* action : actions()) Fit(action);
    });
  }

 protected:
  bool event(QEvent* e) override {
    const bool handled = QToolBar::event(e);
    if (e->type() == QEvent::StyleChange) TakeSpacing();
    return handled;
  }

  void actionEvent(QActionEvent* e) override {
    QToolBar::actionEvent(e);
    if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionChanged) Fit(e->action());
  }

 private:
  void TakeSpacing() {
    if (layout()) layout()->setSpacing(0);
  }

  // A button with a menu keeps the room of its arrow, and one showing its
  // text the room of the text.
  void Fit(QAction* action) {
    auto* button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (!button) return;
    if (!action->icon().isNull() && !action->menu() && toolButtonStyle() == Qt::ToolButtonIconOnly) {
      button->setFixedWidth(iconSize().width() + kButtonEdge);
    } else {
      button->setMinimumWidth(0);
      button->setMaximumWidth(QWIDGETSIZE_MAX);
    }
  }
};

}  // namespace

IMPLEMENT_DYNAMIC(CXTPCommandBar, CObject)
IMPLEMENT_DYNCREATE(CXTPPopupBar, CXTPCommandBar)
IMPLEMENT_DYNCREATE(CXTPToolBar, CXTPCommandBar)
IMPLEMENT_DYNCREATE(CXTPMenuBar, CXTPToolBar)

// ---- CXTPCommandBar ----

CXTPCommandBar::CXTPCommandBar(XTPBarType type, XTPBarPosition position) : type_(type), position_(position) {}

CXTPCommandBar::~CXTPCommandBar() {
  controls_.RemoveAll();
  delete widget_.data();
}

void CXTPCommandBar::SetCommandBars(CXTPCommandBars* bars) {
  commandBars_ = bars;
  for (int i = 0; i < controls_.GetCount(); ++i)
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(controls_.GetAt(i))) popup->GetCommandBar()->SetCommandBars(bars);
}

void CXTPCommandBar::SetBarID(UINT id) {
  barId_ = id;
  if (widget_) widget_->setObjectName(QStringLiteral("CommandBar%1").arg(id));
}

void CXTPCommandBar::SetTitle(std::string_view title) {
  title_ = title;
  if (widget_) widget_->setWindowTitle(platform::FromSjis(title_));
  if (auto* menu = qobject_cast<QMenu*>(widget_.data())) menu->setTitle(platform::FromSjis(title_));
}

BOOL CXTPCommandBar::IsVisible() const { return visible_; }

void CXTPCommandBar::SetVisible(BOOL visible) {
  visible_ = visible ? TRUE : FALSE;
  ShowWidget(visible_);
}

void CXTPCommandBar::ShowWidget(BOOL show) {
  if (widget_ && type_ != xtpBarTypePopup) widget_->setVisible(show ? true : false);
}

void CXTPCommandBar::SetTrackingMode(BOOL tracking) {
  tracking_ = tracking;
  if (!tracking)
    if (auto* menu = qobject_cast<QMenu*>(widget_.data())) menu->hide();
}

QWidget* CXTPCommandBar::GetWidget() {
  if (!widget_) {
    widget_ = MakeWidget();
    widget_->setObjectName(barId_ ? QStringLiteral("CommandBar%1").arg(barId_)
                                  : QStringLiteral("CommandBar:") + platform::FromSjis(title_));
    widget_->setWindowTitle(platform::FromSjis(title_));
    RefreshBar();
  }
  return widget_;
}

void CXTPCommandBar::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{0, 0, 0, 0};
  if (!widget_) return;
  const QPoint at = widget_->mapToGlobal(QPoint(0, 0));
  *rect = RECT{at.x(), at.y(), at.x() + widget_->width(), at.y() + widget_->height()};
}

BOOL CXTPCommandBar::IsCustomizeMode() const { return commandBars_ && commandBars_->IsCustomizeMode(); }

void CXTPCommandBar::OnUpdateCmdUI() {
  CXTPCommandBars* bars = GetCommandBars();
  if (!bars) return;
  for (int i = 0; i < controls_.GetCount(); ++i) {
    CXTPControl* control = controls_.GetAt(i);
    if (!(control->GetFlags() & xtpFlagManualUpdate)) bars->UpdateControl(*control);
  }
}

void CXTPCommandBar::PrepareToShow() {
  // A dynamic list may add or remove controls after itself, so walk by
  // index and re-read the count.
  for (int i = 0; i < controls_.GetCount(); ++i) controls_.GetAt(i)->OnCalcDynamicSize(0);
  OnUpdateCmdUI();
  RefreshBar();
}

namespace {

// The widget a bar shows for a control's action: the box of a tool bar or
// of a menu's widget action.
QWidget* ShownWidget(QWidget* bar, QAction* action) {
  if (!action) return nullptr;
  if (auto* toolbar = qobject_cast<QToolBar*>(bar)) return toolbar->widgetForAction(action);
  if (auto* holder = qobject_cast<QWidgetAction*>(action)) return holder->defaultWidget();
  return nullptr;
}

}  // namespace

void CXTPCommandBar::ControlChanged(CXTPControl*) {
  if (widget_ && !rebuilding_) RefreshBar();
}

void CXTPCommandBar::RefreshBar() {
  if (!widget_ || rebuilding_) return;
  rebuilding_ = true;
  QWidget* widget = widget_;
  widget->setProperty(kBarsProperty, QVariant::fromValue(static_cast<void*>(commandBars_)));
  // A box of the bar that has the keyboard (its list chosen by the arrow
  // keys, each choice running its command at once, which may rebuild the
  // bar) keeps it in its rebuilt form: the user's next key goes on to it.
  const CXTPControl* focused = nullptr;
  if (QWidget* focus = QApplication::focusWidget())
    for (int i = 0; i < controls_.GetCount() && !focused; ++i) {
      const CXTPControl* control = controls_.GetAt(i);
      QWidget* shown = ShownWidget(widget, control->action_);
      if (shown && (shown == focus || shown->isAncestorOf(focus))) focused = control;
    }
  QWidget* refocus = nullptr;
  for (QAction* action : widget->actions()) {
    widget->removeAction(action);
    if (action->parent() != widget) continue;
    // A box's action owns the box, and the box may be what is rebuilding
    // the bar (a choice in its list runs its command at once, and Qt goes
    // on with the box's signals after it): it goes once that has returned.
    if (qobject_cast<QWidgetAction*>(action))
      action->deleteLater();
    else
      delete action;
  }
  auto* toolbar = qobject_cast<QToolBar*>(widget);
  auto* menubar = qobject_cast<QMenuBar*>(widget);
  bool first = true;
  for (int i = 0; i < controls_.GetCount(); ++i) {
    CXTPControl* control = controls_.GetAt(i);
    control->action_ = nullptr;
    if (!control->IsVisible()) continue;
    if (control->GetBeginGroup() && !first) {
      auto* separator = new QAction(widget);
      separator->setSeparator(true);
      widget->addAction(separator);
    }
    first = false;
    QAction* action = nullptr;
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(control)) {
      QMenu* sub = popup->GetCommandBar()->GetMenu();
      sub->setTitle(platform::FromSjis(control->GetCaption()));
      action = new QAction(platform::FromSjis(control->GetCaption()), widget);
      action->setMenu(sub);
      widget->addAction(action);
      if (toolbar)
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
          button->setPopupMode(control->GetType() == xtpControlSplitButtonPopup ? QToolButton::MenuButtonPopup
                                                                                : QToolButton::InstantPopup);
    } else if (QWidget* custom = control->CreateWidget(widget)) {
      if (toolbar) {
        action = toolbar->addWidget(custom);
      } else {
        auto* holder = new QWidgetAction(widget);
        holder->setDefaultWidget(custom);
        widget->addAction(holder);
        action = holder;
      }
    } else {
      action = new QAction(platform::FromSjis(control->GetCaption()), widget);
      std::weak_ptr<int> life = control->life_;
      QObject::connect(action, &QAction::triggered, widget, [widget, control, life] {
        if (life.expired() || widget->property(kNoNotify).toBool()) return;
        if (control->action_) control->action_->setChecked(control->checked_);
        ExecuteLater(widget, control, life);
      });
      widget->addAction(action);
    }
    if (!(menubar && dynamic_cast<CXTPControlPopup*>(control))) action->setIcon(IconOf(*control));
    if (!control->GetTooltip().empty()) action->setToolTip(platform::FromSjis(control->GetTooltip()));
    if (toolbar)
      if (QWidget* button = toolbar->widgetForAction(action)) button->installEventFilter(TipFilter());
    action->setEnabled(control->GetEnabled());
    action->setCheckable(control->GetChecked());
    action->setChecked(control->GetChecked());
    action->setData(control->GetID());
    control->action_ = action;
    if (control == focused) refocus = ShownWidget(widget, action);
  }
  rebuilding_ = false;
  if (refocus) {
    // The bar's layout shows its new boxes; a hidden box takes no focus.
    if (QLayout* layout = widget->layout()) layout->activate();
    refocus->setFocus(Qt::OtherFocusReason);
  }
}

void CXTPCommandBar::CopyBar(const CXTPCommandBar* from, BOOL recursive) {
  barId_ = from->barId_;
  title_ = from->title_;
  visible_ = from->visible_;
  builtIn_ = from->builtIn_;
  customizable_ = from->customizable_;
  closeable_ = from->closeable_;
  tearOff_ = from->tearOff_;
  flags_ = from->flags_;
  commandBars_ = from->commandBars_;
  for (int i = 0; i < from->controls_.GetCount(); ++i) {
    const CXTPControl* control = from->controls_.GetAt(i);
    CXTPControl* copy = control->Clone(recursive);
    controls_.Add(copy, control->GetID(), control->GetParameter(), -1, control->IsTemporary());
  }
  SetCommandBars(commandBars_);
}

// ---- CXTPPopupBar ----

CXTPPopupBar* CXTPPopupBar::CreatePopupBar(CXTPCommandBars* bars) {
  auto* popup = new CXTPPopupBar;
  popup->commandBars_ = bars;
  return popup;
}

QMenu* CXTPPopupBar::GetMenu() { return static_cast<QMenu*>(GetWidget()); }

QWidget* CXTPPopupBar::MakeWidget() {
  auto* menu = new QMenu;
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this] {
    tracking_ = TRUE;
    if (controlPopup_) controlPopup_->OnSetPopup(TRUE);
    PrepareToShow();
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [this] {
    tracking_ = FALSE;
    if (controlPopup_) controlPopup_->OnSetPopup(FALSE);
  });
  return menu;
}

int CXTPPopupBar::TrackPopupMenu(const QPoint& at, BOOL noNotify) {
  QMenu* menu = GetMenu();
  // With noNotify the caller only wants the id: the chosen control's
  // command is not run.
  menu->setProperty(kNoNotify, noNotify ? true : false);
  QAction* chosen = menu->exec(at);
  menu->setProperty(kNoNotify, false);
  return chosen ? chosen->data().toInt() : 0;
}

CXTPCommandBar* CXTPPopupBar::Clone(BOOL recursive) const {
  auto* copy = new CXTPPopupBar;
  copy->CopyBar(this, recursive);
  return copy;
}

// ---- CXTPToolBar ----

CXTPToolBar::CXTPToolBar() : CXTPCommandBar(xtpBarTypeNormal, xtpBarTop) {}
CXTPToolBar::CXTPToolBar(XTPBarType type) : CXTPCommandBar(type, xtpBarTop) {}

QWidget* CXTPToolBar::MakeWidget() {
  auto* bar = new CommandToolBar;
  const int scale = commandBars_ && commandBars_->GetCommandBarsOptions()->bLargeIcons ? 2 : 1;
  bar->setIconSize(QSize(iconWidth_ * scale, iconHeight_ * scale));
  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(bar, &QToolBar::customContextMenuRequested, bar, [this, bar](const QPoint& at) {
    if (commandBars_) commandBars_->ContextMenu(bar->mapToGlobal(at));
  });
  return bar;
}

void CXTPToolBar::SetIconSize(int cx, int cy) {
  iconWidth_ = cx;
  iconHeight_ = cy;
  const int scale = commandBars_ && commandBars_->GetCommandBarsOptions()->bLargeIcons ? 2 : 1;
  if (auto* bar = qobject_cast<QToolBar*>(widget_.data())) bar->setIconSize(QSize(cx * scale, cy * scale));
}

BOOL CXTPToolBar::SetButtons(const UINT* ids, int count) {
  controls_.RemoveAll();
  if (!ids) return FALSE;
  bool group = false;
  for (int i = 0; i < count; ++i) {
    if (ids[i] == 0) {
      group = true;
      continue;
    }
    CXTPControl* control = controls_.AddFromId(static_cast<int>(ids[i]));
    if (!control) continue;
    if (group) control->SetBeginGroup(TRUE);
    group = false;
  }
  return TRUE;
}

BOOL CXTPToolBar::LoadToolBar(UINT id, BOOL loadIcons) {
  SetBarID(id);
  controls_.RemoveAll();
  platform::toolkit::ToolbarResource resource;
  if (!platform::toolkit::FindToolbarResource(id, &resource)) return FALSE;
  const std::vector<UINT>& ids = resource.ids;
  int width = resource.width, height = resource.height;
  SetButtons(ids.data(), static_cast<int>(ids.size()));
  if (loadIcons) {
    CXTPImageManager* images = commandBars_ ? commandBars_->GetImageManager() : nullptr;
    if (!images || !images->SetIcons(id, ids.data(), static_cast<int>(ids.size()), width, height)) return FALSE;
    if (width != 16) SetIconSize(width, height);
    RefreshBar();
  }
  CreateOriginalControls();
  return TRUE;
}

void CXTPToolBar::CreateOriginalControls() {
  original_ = std::make_unique<CXTPControls>(nullptr);
  for (int i = 0; i < controls_.GetCount(); ++i) {
    const CXTPControl* control = controls_.GetAt(i);
    original_->Add(control->Clone(TRUE), control->GetID(), control->GetParameter());
  }
}

BOOL CXTPToolBar::ResetToOriginal() {
  if (!original_) return FALSE;
  rebuilding_ = true;
  controls_.RemoveAll();
  for (int i = 0; i < original_->GetCount(); ++i) {
    const CXTPControl* control = original_->GetAt(i);
    controls_.Add(control->Clone(TRUE), control->GetID(), control->GetParameter());
  }
  SetCommandBars(commandBars_);
  rebuilding_ = false;
  RefreshBar();
  customized_ = FALSE;
  if (commandBars_) commandBars_->OnResetToOriginal();
  return TRUE;
}

void CXTPToolBar::CopyToolBar(const CXTPToolBar* from, BOOL recursive) {
  CopyBar(from, recursive);
  position_ = from->position_;
  iconWidth_ = from->iconWidth_;
  iconHeight_ = from->iconHeight_;
  if (from->original_) {
    original_ = std::make_unique<CXTPControls>(nullptr);
    for (int i = 0; i < from->original_->GetCount(); ++i) {
      const CXTPControl* control = from->original_->GetAt(i);
      original_->Add(control->Clone(TRUE), control->GetID(), control->GetParameter());
    }
  }
}

CXTPCommandBar* CXTPToolBar::Clone(BOOL recursive) const {
  auto* copy = new CXTPToolBar;
  copy->CopyToolBar(this, recursive);
  return copy;
}

// ---- CXTPMenuBar ----

CXTPMenuBar::CXTPMenuBar() : CXTPToolBar(xtpBarTypeMenuBar) { closeable_ = FALSE; }

QWidget* CXTPMenuBar::MakeWidget() { return new QMenuBar; }

CXTPCommandBar* CXTPMenuBar::Clone(BOOL recursive) const {
  auto* copy = new CXTPMenuBar;
  copy->CopyToolBar(this, recursive);
  return copy;
}
