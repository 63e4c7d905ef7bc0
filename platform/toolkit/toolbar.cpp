/*
 * Shows a toolbar as a QToolBar that fills a CWnd child window and reports clicks to the window's
 * owner as WM_COMMAND messages. Create makes the window and an empty bar; LoadToolBar then fills
 * it from a toolbar template and bitmap, giving each button a QAction whose data is the command
 * id. The calls that take an id search those actions, so no separate button table is kept. A tip
 * comes from the action first and from the owner when the action has none.
 */
#include "platform/toolkit/toolbar.h"

#include <QAction>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QToolTip>

#include <cstring>
#include <functional>

#include "platform/gdi_qt.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"

IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {
// A button's tip event: a button without a tip of its own shows what the
// bar's owner gives for its id.
class OwnerTips : public QObject {
 public:
  OwnerTips(QObject* parent, std::function<CString(UINT)> ask) : QObject(parent), ask_(std::move(ask)) {}
  // Returning false hands the event on to the button, which shows a tip of its own as usual; true
  // ends it once the owner's text is up.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    auto* button = qobject_cast<QWidget*>(watched);
    const UINT id = button ? button->property("qnCommand").toUInt() : 0;
    if (!button || id == 0 || !button->toolTip().isEmpty()) return false;
    const CString text = ask_(id);
    if (text.IsEmpty()) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), platform::FromSjis(text.GetString()), button);
    return true;
  }

 private:
  std::function<CString(UINT)> ask_;
};
}  // namespace

BEGIN_MESSAGE_MAP(CToolBar, CWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
  if (m_hWnd) DestroyWindow();
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  if (!parent || !parent->m_hWnd) return FALSE;
  // The remaining style bits never reach the window; they are kept because AskOwnerTip tests
  // CBRS_TOOLTIPS in them.
  barStyle_ = style & ~(WS_CHILD | WS_VISIBLE);
  if (!CWnd::CreateEx(0, "AfxWnd", "", (style & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD, CRect(0, 0, 0, 0), parent,
                      id))
    return FALSE;
  // Without a host widget Create still succeeds and bar_ stays null, which is why the other
  // methods test it.
  if (QWidget* host = GetWidget()) {
    bar_ = new QToolBar(host);
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setIconSize(QSize(16, 15));
    bar_->setGeometry(0, 0, host->width(), host->height());
    bar_->show();
  }
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
  const platform::mfc::ToolbarTemplate* resource =
      platform::mfc::FindToolbarTemplate(AfxGetResourceHandle() ? AfxGetResourceHandle() : "", static_cast<int>(id));
  if (!resource || !m_hWnd) return FALSE;
  QImage faces;
  CBitmap bitmap;
  // A missing bitmap only leaves the buttons without icons. The format needs an alpha channel, so
  // that writing 0 makes a pixel transparent.
  if (bitmap.LoadBitmap(id)) faces = platform::BitmapImage(bitmap).convertToFormat(QImage::Format_ARGB32);
  // The button face colour of the bitmaps is see-through.
  for (int y = 0; y < faces.height(); ++y)
    for (int x = 0; x < faces.width(); ++x)
      if ((faces.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) faces.setPixel(x, y, 0);
  if (!bar_) return TRUE;
  // Loading again replaces the earlier buttons instead of adding to them.
  bar_->clear();
  bar_->setIconSize(QSize(resource->width, resource->height));
  auto* tips = new OwnerTips(bar_, [this](UINT command) { return AskOwnerTip(command); });
  // Counts buttons only, as separators have no face in the bitmap: with commands 100, 0, 101 and a
  // width of 16, the faces are cut at x = 0 and x = 16.
  int image = 0;
  for (UINT command : resource->commands) {
    if (command == 0) {
      bar_->addSeparator();
      continue;
    }
    QAction* action = bar_->addAction(QString());
    action->setData(command);
    const QImage face = faces.copy(image * resource->width, 0, resource->width, resource->height);
    ++image;
    if (!faces.isNull() && face.width() == resource->width) action->setIcon(QIcon(QPixmap::fromImage(face)));
    QObject::connect(action, &QAction::triggered, bar_, [this, command] {
      if (CWnd* owner = GetOwner() ? GetOwner() : GetParent()) owner->SendMessage(WM_COMMAND, command, 0);
    });
    if (QWidget* button = bar_->widgetForAction(action)) {
      button->setProperty("qnCommand", command);
      button->installEventFilter(tips);
    }
  }
  // Measured only now, because the height depends on the icon size and the buttons just added.
  const int height = GetBarHeight();
  SetWindowPos(nullptr, 0, 0, 0, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

QAction* CToolBar::ActionOf(UINT id) const {
  // Id 0 marks a separator in the template, so it never names a button.
  if (!bar_ || id == 0) return nullptr;
  for (QAction* action : bar_->actions())
    if (!action->isSeparator() && action->data().toUInt() == id) return action;
  return nullptr;
}

int CToolBar::GetCount() const { return bar_ ? static_cast<int>(bar_->actions().size()) : 0; }

// Separators count as positions and give 0; an index out of range gives -1 cast to UINT.
UINT CToolBar::GetItemID(int index) const {
  if (!bar_ || index < 0 || index >= GetCount()) return static_cast<UINT>(-1);
  QAction* action = bar_->actions().at(index);
  return action->isSeparator() ? 0 : action->data().toUInt();
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItemID(i) == id) return i;
  return -1;
}

BOOL CToolBar::PressButton(UINT id, BOOL press) {
  QAction* action = ActionOf(id);
  if (!action) return FALSE;
  // Buttons become checkable on first use here. setChecked does not emit triggered, so no command
  // is sent.
  action->setCheckable(true);
  action->setChecked(press != FALSE);
  return TRUE;
}

BOOL CToolBar::IsButtonPressed(UINT id) const {
  QAction* action = ActionOf(id);
  return action && action->isChecked();
}

BOOL CToolBar::EnableButton(UINT id, BOOL enable) {
  QAction* action = ActionOf(id);
  if (!action) return FALSE;
  action->setEnabled(enable != FALSE);
  return TRUE;
}

BOOL CToolBar::IsButtonEnabled(UINT id) const {
  QAction* action = ActionOf(id);
  return action && action->isEnabled();
}

BOOL CToolBar::SetButtonTip(UINT id, const char* text) {
  QAction* action = ActionOf(id);
  if (!action) return FALSE;
  action->setToolTip(platform::FromSjis(text ? text : ""));
  return TRUE;
}

CString CToolBar::GetButtonTip(UINT id) const {
  QAction* action = ActionOf(id);
  if (!action) return CString();
  const QString own = action->toolTip();
  return own.isEmpty() ? AskOwnerTip(id) : CString(platform::ToSjis(own).c_str());
}

CString CToolBar::AskOwnerTip(UINT id) const {
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (!(barStyle_ & CBRS_TOOLTIPS) || !owner || !m_hWnd) return CString();
  return platform::mfc::AskToolTipText(owner->GetSafeHwnd(), m_hWnd, id, 0);
}

int CToolBar::GetBarHeight() const { return bar_ ? bar_->sizeHint().height() : 0; }

BOOL CToolBar::ClickButton(UINT id) {
  QAction* action = ActionOf(id);
  if (!action || !action->isEnabled()) return FALSE;
  // Takes the same path as a mouse click, so the owner has handled WM_COMMAND before this returns.
  action->trigger();
  return TRUE;
}

void CToolBar::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (bar_) bar_->setGeometry(0, 0, cx, cy);
}
