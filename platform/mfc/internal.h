#pragma once
// Helpers shared by the layer's sources.
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/wnd.h"

class QAbstractSlider;
class QAction;
class QEvent;
class QMenu;

namespace platform::mfc {

// Marks a handler of `wnd` as running on this thread for the scope's
// lifetime: a delete of the object (or of one holding it) meanwhile waits
// until the outermost such scope ends. Every call of the layer into a
// window object's handlers (its procedure, pre-translation, command
// routing, reflected notifications) runs inside one.
class HandlerScope {
 public:
  explicit HandlerScope(CWnd* wnd);
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;
};

// The primary screen's area (a default when no screen exists).
CRect ScreenArea();
// Caption flashing for FlashWindow: TRUE when the caption was active.
BOOL FlashCaption(HWND hwnd, BOOL invert);
// Shows a menu as the window's menu bar (frames).
void ShowMenuBar(CWnd* wnd, CMenu* menu);

// An item of a menu added to the Qt menu that shows it (a drop-down of the
// menu bar, a pop-up menu): a submenu for the caller to fill, a separator
// or an action, with the item's text, enabled unless it is grayed or
// disabled, and checked when it is. `flags` are the item's MF_ flags.
struct QtMenuItem {
  QAction* action;  // the item's action (a submenu's own)
  QMenu* submenu;   // null unless the item opens a submenu
};
QtMenuItem AddQtMenuItem(QMenu* menu, UINT flags, const CString& text, bool submenu);
// The MDI child that `h` is or lies in, when that child is not the active
// child of its client; null otherwise.
HWND InactiveMdiChildOf(HWND h);

struct ScrollInfo {
  int min = 0, max = 100, pos = 0;
};
ScrollInfo& ScrollInfoOf(HWND hwnd, int bar);

// Dialog-unit metrics of a font: average character width and height.
struct DialogUnits {
  int cx = 6, cy = 13;
};
DialogUnits DialogUnitsOf(const CString& face, int pointSize);

// Whether a key (VK_SHIFT, VK_CONTROL, VK_MENU) is held, as of the last
// input event the layer translated.
bool KeyDown(int vk);
void NoteModifiers(bool shift, bool control, bool alt);

void RegisterControlClasses();
// Mouse and key input on its way to a window, seen by the tool tips of the
// window's nearest ancestor (or itself) that has them on
// (CWnd::EnableToolTips); WM_MOUSELEAVE of the tip's window or child ends it.
void RelayToolTipInput(const MSG& msg);
// The default procedure of the layer's classes: DefWindowProcA, and for a
// message made from a Qt event, Qt's own handling afterwards.
LRESULT LayerDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterCommonControls();
// WM_HSCROLL/WM_VSCROLL to the parent for what the user does with a slider.
void ForwardScrolling(HWND hwnd, QAbstractSlider* slider, bool vertical);
void RegisterFrameClasses();
// The name a clipboard format was registered with (empty when it was not),
// and the format registered with a name (0 when none).
std::string RegisteredFormatName(UINT format);
UINT RegisteredFormatOf(const std::string& name);
// A Qt drag event for a window (enter, move, leave, drop) at a client
// point, handed to the window's drop target; false when it has none.
bool DeliverDragEvent(HWND hwnd, QEvent* e, CPoint point);
// While a drop is handed to its target, the point it was let go at (in
// screen coordinates), which GetCursorPos reports meanwhile: the pointer
// of a drag replayed from outside (a program driving this one) never moved
// the display's own. Null after the drop.
void SetDropCursorPoint(const POINT* at);
// The first line of a string resource of the current module (a frame title, a status prompt).
CString FirstLine(UINT id);

// A WM_DRAWITEM reflected to a combo, list or tab control: the control's
// virtual DrawItem runs; the layer's own DrawItem of those classes marks
// the item as left to the parent, so it goes on to the parent as before.
// TRUE when a class of the control's own drew the item.
template <class Control>
BOOL ReflectDrawItem(Control& control, LPARAM lParam, LRESULT* result);
// The mark of the layer's own DrawItem.
void LeaveDrawItemToParent();

class ReflectedDrawCall {
 public:
  ReflectedDrawCall();
  ~ReflectedDrawCall();
  ReflectedDrawCall(const ReflectedDrawCall&) = delete;
  ReflectedDrawCall& operator=(const ReflectedDrawCall&) = delete;
  bool Drawn() const;

 private:
  bool outer_;
};

template <class Control>
BOOL ReflectDrawItem(Control& control, LPARAM lParam, LRESULT* result) {
  ReflectedDrawCall call;
  control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (!call.Drawn()) return FALSE;
  if (result) *result = TRUE;
  return TRUE;
}

}  // namespace platform::mfc
