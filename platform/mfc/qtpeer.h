#pragma once
// The Qt side of a window: its widget and the peer that keeps widget and
// window tree in step, and the translation of Qt events into messages.
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sjis.h"

#include "platform/mfc/wnd.h"

namespace platform::mfc {

// The WM_PAINT being served: its window, back buffer and invalid area
// (its bounding rectangle and the area itself).
struct PaintContext {
  HWND hwnd;
  QImage* image;
  QRect area;
  bool erase;
  PaintContext* outer;
  QRegion region;
};

class WidgetPeer : public platform::WindowPeer {
 public:
  WidgetPeer(HWND hwnd, QWidget* widget);
  ~WidgetPeer() override;

  void PeerMove(const RECT& rect, bool moved) override;
  // A top-level window's frame at `frame` (when `moved`) and its client at `size`.
  void PlaceWindow(const QPoint& frame, const QSize& size, bool moved);
  void PeerShow(int command) override;
  void PeerEnable(bool enable) override;
  void PeerText(const std::string& text) override;
  void PeerFocus() override;
  void PeerInvalidate(const RECT* rect, bool erase) override;
  void PeerUpdate() override;
  bool PeerUpdateRect(RECT* rect) const override;
  void PeerParent(HWND parent) override;
  void PeerStyle(DWORD style, DWORD exStyle) override;
  void PeerZOrder(HWND insertAfter) override;
  void PeerCapture(bool capture) override;
  void PeerOpacity(BYTE alpha) override;
  void PeerNonClient(const RECT& insets) override;
  void PeerIcon(bool big, HICON icon) override;
  void PeerActivate() override { ActivateOnDisplay(); }
  // The window manager moves or sizes the top-level window (see
  // platform::SetSystemSizeMoveHandler).
  bool SystemSizeMove(int code);
  // A window with its own non-client area: the whole window's buffer
  // (what WM_NCPAINT draws through a window DC), shown under the client.
  QImage& NonClientBuffer();
  bool PaintNonClient(QWidget* target);
  static void CoversItsWidget(QWidget* target);
  // Mouse input of a window with its own non-client area outside its
  // client, and every mouse event while the user moves or sizes a window:
  // true when taken.
  bool NonClientMouse(QMouseEvent* e);
  void PeerDestroyed() override;

  // Called by the widget's event(); true when the event was consumed.
  bool Translate(QEvent* e, const std::function<bool(QEvent*)>& qtDefault);
  // Paints: WM_ERASEBKGND + WM_PAINT into the back buffer when it is
  // invalid, then shows it; false when the window left painting to Qt.
  bool Paint(QWidget* target);
  // The back buffer at the client size (CClientDC draws here).
  QImage& BackBuffer();
  void ShowBackBuffer();
  // Reports the widget's geometry to the tree when Qt changed it.
  void SyncGeometry();
  // Tells the tree the window lies at `place` (its parent's coordinates).
  void NotePlace(const QRect& place);
  // The widget's place as the tree notes it: a top-level window's is its
  // frame's (a window manager's frame around it included).
  QRect TreePlace() const;
  // A top-level window whose widget stands where the tree's rectangle has it.
  bool PlacedByTree() const;
  // The window manager's answers to the tree's placements of a top-level
  // window: the tree's last one (`asked`) stands until its answer comes,
  // and an answer to one it replaced since (`replaced`) is no place of the
  // window's. Any other place is the manager's own (or the user's).
  // TookAnswerToAskedPlace is true when Qt's place of the window now was
  // such an answer, and taken (noted, or passed over).
  void AskPlace(const QRect& frame);
  bool TookAnswerToAskedPlace();
  std::optional<QRect> asked;
  std::vector<QRect> replaced;
  // A placement asked before the window manager framed the window: once
  // the window is exposed in its frame, a client that stands where its
  // frame was asked to go is put inside the frame asked for. A busy
  // manager framing the window late may take the frame's place asked for
  // as the client's; the client then lies where Qt already holds it, so no
  // answer comes, and asked again by its frame the manager leaves it so.
  // A client Qt still holds there while the answer is on its way goes to
  // the place that answer brings.
  void WatchFraming(QWindow* handle);
  void CheckFramedPlace();
  QPointer<QObject> framingWatch;
  // The window manager (or anyone but the tree) minimised, maximised or
  // restored a top-level widget: once Qt's pending window events are in,
  // a widget that differs from the tree's state is put back and the change
  // is asked for as WM_SYSCOMMAND, so that the window's own handler
  // decides (and may refuse) as for the system menu.
  void ScheduleStateCheck();
  void CheckWindowState();
  // A focus the display gave (true when it stands for the tree's) and a
  // press of the user on the window, for a window shown without
  // activation.
  bool TakesDisplayFocus(const QFocusEvent* e);
  void NotePressWithoutActivation();
  // A press of the user (from the display) on the window: its top-level
  // window is activated as MouseActivate says, and the focus goes to the
  // window when Qt gave it the focus for the press. False when the press
  // is eaten.
  bool PressActivates(QEvent* e);
  // Qt gave the window the focus for a press, in a top-level window that
  // is not the active one.
  void NoteClickFocus();
  // The display makes the window's top-level window its active one when
  // the tree has activated it.
  void ActivateOnDisplay();

  HWND hwnd;
  QPointer<QWidget> widget;
  QPointer<QWidget> client;  // where child windows' widgets live
  bool alive = true;
  bool applying = false;     // a change the tree asked for is being applied
  bool qtPaints = false;     // WM_PAINT reached the default: Qt paints
  bool stateCheckPending = false;
  // A top-level window shown without activation (SW_SHOWNA and its kin)
  // that the tree has not activated since: the activation the display
  // gives it anyway (the offscreen platform activates every window it
  // shows) is not the tree's; a click on the window activates it.
  bool shownWithoutActivation = false;
  // The widget belongs to another window's widget (a combo box's edit and
  // list): destroying the window leaves the widget to its owner.
  bool adopted = false;
  QRegion invalid;
  bool erase = true;
  QImage buffer;
  QImage ncBuffer;
  QImage icons[2];  // the window's small and big icon pictures
  bool ownNonClient = false;
  bool framelessAsked = false;  // the desktop was asked to draw no frame (PeerNonClient)
  bool ncPainted = false;
  QColor background;
  std::function<void(const std::string&)> onText;  // controls show their text
  std::function<void(DWORD, DWORD)> onStyle;
  static thread_local PaintContext* outerPaint;
};

WidgetPeer* PeerOf(HWND hwnd);
// The window whose widget `w` is, and its peer, or null (a widget of Qt's
// inside a window's widget: a list's rows, a scroll bar).
HWND WindowOfWidget(const QWidget* w);
WidgetPeer* PeerOfWidget(const QWidget* w);

// A press of the user on `clicked` (msg: the button's message) while its
// top-level window is not the active one: the window clicked answers
// WM_MOUSEACTIVATE, and unless the answer says not, the top-level window
// is activated by the click and on the display. False when the answer
// eats the click.
bool MouseActivate(HWND clicked, UINT msg);

// The display was asked to activate the top-level widget and has not done
// so yet (its answer comes as one of the display's events, after any input
// posted meanwhile).
bool DisplayActivationToCome(const QWidget* top);

// The MK_* flags of mouse buttons and modifier keys.
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

// The code page of a window's texts: the one given to the window or to the
// nearest window above it, Shift-JIS when none was given. Every text that
// crosses from a window to Qt and back converts with it.
void SetWindowCodePage(HWND hwnd, platform::CodePage page);
platform::CodePage WindowCodePage(HWND hwnd);
QString FromWindowBytes(HWND hwnd, std::string_view bytes);
std::string ToWindowBytes(HWND hwnd, const QString& text);

// A top-level window whose caption offers close alone asks the window
// manager for such a frame (platform::AskFrameWithoutMinMax) once its
// native window is made, as it first shows, if it is a window of its own
// then: a dialog made as a pop-up and put inside another window before it
// shows (a screen's dialog in its frame) asks nothing.
void AskFrameWithoutMinMaxWhenShown(QWidget* window);

// The message being translated from a Qt event; DefWindowProc marks it
// when the default is reached, so that Qt's own handling runs.
struct Translating {
  HWND hwnd;
  UINT msg;
  bool wantDefault;
  Translating* outer;
};
Translating* CurrentTranslation();
void NoteDefaultReached(HWND hwnd, UINT msg);

// A widget class bridged to its window.
template <class Base>
class Bridged : public Base {
 public:
  using Base::Base;
  WidgetPeer* peer = nullptr;

 protected:
  bool event(QEvent* e) override {
    if (!peer || !peer->alive) return Base::event(e);
    return peer->Translate(e, [this](QEvent* ev) { return Base::event(ev); });
  }
  void paintEvent(QPaintEvent* e) override {
    if (peer && peer->alive && (peer->Paint(this) || peer->PaintNonClient(this))) return;
    Base::paintEvent(e);
  }
};

// Makes the widget of a new window; the class name picks the kind.
using WidgetMaker = QWidget* (*)(HWND hwnd, const CREATESTRUCTA& cs, QWidget* parent, WidgetPeer** peer);
void RegisterWidgetMaker(const char* className, WidgetMaker maker);
// A class of the layer: its procedure and the widget its windows get (none: a plain one).
void RegisterLayerClass(const char* name, WNDPROC proc, WidgetMaker maker);
BOOL RegisterClassCopy(const char* base, const char* name);
// The parent widget for a new window (the parent's client widget, or for a
// pop-up its owner's top-level widget).
QWidget* ParentWidgetFor(HWND parent, DWORD style);
// Made by a maker: a widget of class W bridged to hwnd.
template <class W>
W* MakeBridged(HWND hwnd, QWidget* parent, WidgetPeer** peerOut) {
  auto* w = new W(parent);
  auto* peer = new WidgetPeer(hwnd, w);
  w->peer = peer;
  *peerOut = peer;
  return w;
}
// Made by a maker for a widget that already exists inside another window's
// widget (`pending`, taken and cleared), else a new one as MakeBridged.
template <class W>
W* AdoptOrMakeBridged(W*& pending, HWND hwnd, QWidget* parent, WidgetPeer** peerOut) {
  W* w = pending;
  pending = nullptr;
  if (!w) return MakeBridged<W>(hwnd, parent, peerOut);
  auto* peer = new WidgetPeer(hwnd, w);
  peer->adopted = true;
  w->peer = peer;
  *peerOut = peer;
  return w;
}

}  // namespace platform::mfc
