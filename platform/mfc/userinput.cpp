// Keys, clicks and pointer moves that another process posts to a window (a
// program driven from outside, as a user-path test drives it) reach the
// widgets as a user's do: a click goes to the widget under its point (or
// to the open pop-up, which takes every click while it is up), activates
// its window and gives it the focus, a move rests the pointer on the
// widget under it, a key goes to the focus widget of the window (or of the
// open pop-up). Qt's own handling
// then runs, as for the user's input: a list box opens, a list moves its
// selection, a button is pressed, a tool tip shows.
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "internal.h"
#include "qtpeer.h"
#include "userinput.h"

namespace platform::mfc {

namespace {

// The pointer resting on a widget of a window that the display has still
// to activate (the window active again as a dialog goes): Qt closes a shown
// tip on every activation and focus change it sees, and the display's
// activation, asked for before the rest, comes after it. The tip is asked
// for once that activation and the focus it brings are in, as the display's
// own pointer would rest only after them.
class TipOnActivation : public QObject {
 public:
  TipOnActivation(QWidget* target, const QPoint& local, const QPoint& global)
      : QObject(target->window()), target_(target), local_(local), global_(global) {
    target->window()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != parent() || e->type() != QEvent::WindowActivate) return false;
    watched->removeEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (target_) {
            QHelpEvent rest(QEvent::ToolTip, local_, global_);
            QApplication::sendEvent(target_, &rest);
          }
          deleteLater();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QPointer<QWidget> target_;
  QPoint local_, global_;
};

// The rest still waiting for its window's activation; the pointer's next
// move or click ends it.
thread_local QPointer<TipOnActivation> t_restingTip;

void Click(HWND hwnd, QWidget* area, UINT msg, WPARAM wParam, LPARAM lParam) {
  delete t_restingTip.data();
  // The window's client point on the screen, as the window tree places it.
  POINT at{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
  ::ClientToScreen(hwnd, &at);
  const QPoint global(at.x, at.y);
  QWidget* base = QApplication::activePopupWidget();
  if (!base) base = area->window();
  QWidget* target = base->childAt(base->mapFromGlobal(global));
  if (!target) target = base;
  Qt::MouseButton button = Qt::LeftButton;
  if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) button = Qt::RightButton;
  if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) button = Qt::MiddleButton;
  const bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
  const bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
  if (msg == WM_MOUSEMOVE) {
    // The pointer comes to rest over the widget: it gets the move, then the
    // tool-tip request that Qt gives a pointer resting on a widget (Qt
    // times that rest only for the display's own moves). A move with the
    // left button held (MK_LBUTTON in wParam) drags: it goes to the widget
    // that took the press.
    const bool held = (wParam & MK_LBUTTON) != 0;
    if (QWidget* grabber = QWidget::mouseGrabber(); held && grabber) target = grabber;
    const QPoint local = target->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, target->window()->mapFromGlobal(global), global, Qt::NoButton,
                     held ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (held) return;
    if (DisplayActivationToCome(target->window())) {
      t_restingTip = new TipOnActivation(target, local, global);
      return;
    }
    QHelpEvent rest(QEvent::ToolTip, local, global);
    QApplication::sendEvent(target, &rest);
    return;
  }
  const QEvent::Type type = up ? QEvent::MouseButtonRelease : dbl ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
  QMouseEvent event(type, target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global, button,
                    up ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
  // A press activates the window it lands in when another one is active
  // (and the MDI child it lands in when another child is the active one),
  // as the window clicked answers WM_MOUSEACTIVATE (one that a modal
  // dialog has disabled stays as it is), and gives the focus to the first
  // widget from the target up that takes it by a click, as the window
  // system's click does; the window itself, not its owner: a pop-up owned
  // by the main window is a window of its own.
  const HWND root = ::GetAncestor(hwnd, GA_ROOT);
  const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  if (press && !MouseActivate(hwnd, msg)) return;
  if (type == QEvent::MouseButtonPress && ::GetActiveWindow() == root && !InactiveMdiChildOf(hwnd)) {
    for (QWidget* w = target; w; w = w->parentWidget()) {
      if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
        w->setFocus(Qt::MouseFocusReason);
        break;
      }
      if (w->isWindow()) break;
    }
  }
  QApplication::sendEvent(target, &event);
}

void Key(QWidget* area, UINT msg, WPARAM wParam) {
  QWidget* base = QApplication::activePopupWidget();
  if (!base) base = area->window();
  QWidget* target = base->focusWidget();
  if (!target) target = base;
  if (msg == WM_CHAR) {
    const QString text(QChar(static_cast<char16_t>(wParam)));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    return;
  }
  const int key = QtKeyOf(static_cast<UINT>(wParam));
  if (!key) return;
  QString text;
  if (key == Qt::Key_Space) text = " ";
  if (key == Qt::Key_Return) text = "\r";
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) text = QChar(key).toLower();
  // A system key is the key pressed with Alt held. Ctrl and Shift pressed
  // are held for the keys that follow, until they are let go, as the
  // keyboard's are: the press of one carries it, its release no more.
  const bool alt = msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
  const bool up = msg == WM_KEYUP || msg == WM_SYSKEYUP;
  static thread_local Qt::KeyboardModifiers held;
  const Qt::KeyboardModifiers own = key == Qt::Key_Control ? Qt::ControlModifier
                                    : key == Qt::Key_Shift  ? Qt::ShiftModifier
                                                            : Qt::NoModifier;
  held = up ? held & ~own : held | own;
  Qt::KeyboardModifiers modifiers = held | (alt ? Qt::AltModifier : Qt::NoModifier);
  int qtKey = key;
  if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) qtKey = Qt::Key_Backtab;
  QKeyEvent event(up ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, modifiers, text);
  // Each key is an event of its own, as the display's are, also where it
  // lies where the one before lay.
  static thread_local quint64 pressed = 0;
  event.setTimestamp(++pressed);
  QApplication::sendEvent(target, &event);
}

}  // namespace

// Called for posted input only once the layer has found that the window
// takes it (platform::TakesUserInput): a disabled window is not even
// brought to the front.
void ReplayUserInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WidgetPeer* peer = PeerOf(hwnd);
  QWidget* area = peer ? peer->widget.data() : nullptr;
  if (!area) {
    // A window without a widget takes the input as its message.
    ::SendMessage(hwnd, msg, wParam, lParam);
    return;
  }
  if ((msg >= WM_KEYDOWN && msg <= WM_CHAR) || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) {
    Key(area, msg, wParam);
  } else {
    Click(hwnd, area, msg, wParam, lParam);
  }
}

}  // namespace platform::mfc
