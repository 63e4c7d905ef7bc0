// Message boxes: the hook, the box on the screen, and the answer where no
// box can be shown.
#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "internal.h"
#include "platform/sjis.h"
#include "platform/win_qt.h"
#include "platform/window.h"

namespace {

// Qt's xcb window takes its window type from this property of the window,
// read whenever the window's flags are applied; 8 is the toolbar type.
constexpr char kXcbWindowType[] = "_q_xcb_wm_window_type";
constexpr int kXcbToolbarType = 0x8;

std::mutex g_hookMutex;
platform::MessageBoxHook g_hook;
std::atomic<platform::WindowWidgetFinder> g_finder{nullptr};

// What a box of one type offers: its buttons in order, and the answers of
// Esc, of closing the box, and where no box can be shown (0: none).
struct BoxKind {
  std::vector<int> buttons;
  int escape;
  int close;
  int safe;
};

const BoxKind& KindOf(UINT type) {
  static const BoxKind kinds[] = {
      {{IDOK}, 0, IDOK, IDOK},                                  // MB_OK
      {{IDOK, IDCANCEL}, IDCANCEL, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
      {{IDABORT, IDRETRY, IDIGNORE}, 0, 0, IDABORT},            // MB_ABORTRETRYIGNORE
      {{IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL, IDCANCEL},  // MB_YESNOCANCEL
      {{IDYES, IDNO}, IDNO, IDNO, IDNO},                        // MB_YESNO
      {{IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
  };
  const UINT index = type & MB_TYPEMASK;
  return index < std::size(kinds) ? kinds[index] : kinds[0];
}

// The buttons as the Japanese desktop labels them.
QString ButtonText(int id) {
  switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QString::fromUtf8("キャンセル");
    case IDABORT: return QString::fromUtf8("中止(&A)");
    case IDRETRY: return QString::fromUtf8("再試行(&R)");
    case IDIGNORE: return QString::fromUtf8("無視(&I)");
    case IDYES: return QString::fromUtf8("はい(&Y)");
    case IDNO: return QString::fromUtf8("いいえ(&N)");
    default: return {};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The box answers with the id of the first button pressed. Esc and the
// close box press the type's button for them, or nothing.
class Box : public QMessageBox {
 public:
  Box(QWidget* parent, const BoxKind& kind) : QMessageBox(parent), kind_(kind) {
    for (int id : kind.buttons) {
      // One role for all keeps the buttons in the type's order.
      QPushButton* button = addButton(ButtonText(id), QMessageBox::ActionRole);
      connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (!answer) answer = id;
      });
      buttons_.emplace_back(id, button);
    }
  }

  QPushButton* ButtonOf(int id) const {
    for (const auto& [buttonId, button] : buttons_)
      if (buttonId == id) return button;
    return nullptr;
  }

  void Press(int id) {
    if (QPushButton* button = ButtonOf(id); button && !answer) button->click();
  }

  int answer = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Cancel)) {
      Press(kind_.escape);
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Press(kind_.close);
  }
  void reject() override { Press(kind_.escape); }

 private:
  const BoxKind& kind_;
  std::vector<std::pair<int, QPushButton*>> buttons_;
};

bool Unattended() {
  const char* value = std::getenv("QN_UNATTENDED_MESSAGE_BOXES");
  return value && std::strcmp(value, "1") == 0;
}

// Widgets live on Qt's GUI thread, and only a QApplication has them.
bool CanShowBoxes() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread() && QGuiApplication::primaryScreen();
}

void WriteBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

// The owner's top-level widget; for none, one of another thread or one
// the program keeps hidden (the feed's login dialog between logins), the
// modal window or the active window, so that the box sits over the
// program. A box over a hidden window would stand alone on the desktop,
// which then gives it a main window's buttons.
QWidget* OwnerWidget(HWND owner) {
  const platform::WindowWidgetFinder finder = g_finder.load();
  const auto shown = [finder](HWND hwnd) -> QWidget* {
    QWidget* widget = finder && hwnd && GetWindowThreadId(hwnd) == GetCurrentThreadId() ? finder(hwnd) : nullptr;
    return widget && widget->window()->isVisible() ? widget->window() : nullptr;
  };
  if (QWidget* widget = shown(owner)) return widget;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // The program's active window while the desktop has another program's.
  return shown(GetActiveWindow());
}

int ShowBox(HWND owner, const std::string& text, const std::string& caption, UINT type, const BoxKind& kind) {
  QPointer<Box> box = new Box(OwnerWidget(owner), kind);
  // A box over a disabled owner (one that a modal dialog disabled) takes
  // input all the same.
  box->setEnabled(true);
  // Its caption has the close button alone: without the customised hints
  // the desktop's window manager gives it minimise and maximise as well.
  platform::MakeCloseAloneDialog(box, Qt::MSWindowsFixedSizeDialogHint);
  // Qt names a window without a title after the program; a box asked for
  // with an empty caption shows an empty one, as the desktop shows it.
  const QString title = platform::FromSjis(caption);
  box->setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
  box->setTextFormat(Qt::PlainText);
  box->setText(platform::FromSjis(text));
  box->setIcon(IconOf(type));
  const size_t preferred = (type & MB_DEFMASK) >> 8;
  box->setDefaultButton(box->ButtonOf(kind.buttons[preferred < kind.buttons.size() ? preferred : 0]));
  HWND handle = CreateMessageWindow(
      "#32770", caption.c_str(), [box, text](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_GETTEXT)
          return static_cast<LRESULT>(winimpl::CopyTextOut(text, reinterpret_cast<char*>(lParam), wParam));
        if (!box) return 0;
        if (msg == WM_COMMAND) box->Press(static_cast<int>(wParam & 0xFFFF));
        if (msg == WM_CLOSE) box->close();
        return 0;
      });
  box->exec();
  DestroyWindow(handle);
  // The display gives the activation back to the window active before the
  // box, whose focus widget takes the keys again (a display without a
  // window manager activates nothing by itself).
  if (const platform::WindowWidgetFinder finder = g_finder.load()) {
    const HWND active = GetActiveWindow();
    QWidget* widget = active ? finder(active) : nullptr;
    if (QWidget* top = widget ? widget->window() : nullptr; top && top->isVisible() && !top->isActiveWindow())
      top->activateWindow();
  }
  // A box that went with its owner before an answer answers as one that
  // could not be shown.
  const int answer = box && box->answer ? box->answer : kind.safe;
  delete box;
  return answer;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  platform::MessageBoxHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  std::string t = text ? text : "", c = caption ? caption : "";
  if (hook) return hook(owner, t, c, type);
  const BoxKind& kind = KindOf(type);
  if (Unattended()) {
    WriteBox(c, t);
    return kind.buttons.front();
  }
  if (!CanShowBoxes()) {
    WriteBox(c, t);
    return kind.safe;
  }
  return ShowBox(owner, t, caption ? c : platform::kNoBoxCaption, type, kind);
}

namespace platform {

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(g_hookMutex);
  std::swap(g_hook, hook);
  return hook;
}

void SetWindowWidgetFinder(WindowWidgetFinder finder) { g_finder.store(finder); }

void AskFrameWithoutMinMax(QWidget* widget) {
  if (!widget || !widget->isWindow()) return;
  // The window's own native window made, as showing it makes it. Not by
  // winId(): that marks the window native, and Qt then makes every child
  // of its owner native as the window's siblings, which no longer repaint
  // under an X window manager.
  widget->createWinId();
  QWindow* window = widget->windowHandle();
  if (!window || window->property(kXcbWindowType).isValid()) return;
  window->setProperty(kXcbWindowType, kXcbToolbarType);
  // The flags applied again, so that Qt writes the type.
  const Qt::WindowFlags flags = window->flags();
  window->setFlags(flags ^ Qt::WindowTitleHint);
  window->setFlags(flags);
}

void MakeCloseAloneDialog(QWidget* dialog, Qt::WindowFlags more) {
  if (!dialog) return;
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | more);
  AskFrameWithoutMinMax(dialog);
}

}  // namespace platform
