#pragma once
// A plain tool bar window for dialogs and frames of the window-class
// library: a child window holding one row of buttons made from a toolbar
// resource (its ids, button size and the bitmap of the same id cut into
// button faces). A click sends WM_COMMAND with the button's id to the
// owner; a button may be shown pressed; each button has a tool tip: its
// own (SetButtonTip), else, on a bar with CBRS_TOOLTIPS, the text the owner
// gives when asked with WM_NOTIFY TTN_NEEDTEXTA (hdr.idFrom = the button's
// id, hdr.hwndFrom = the bar) as the tip is about to show.
#include <QPointer>
#include <QToolBar>

#include "platform/mfc/wnd.h"
#include "platform/toolkit/sizingbar.h"

class QAction;
class QToolBar;

// Border bits of a control bar (besides the alignment and tool-tip bits).
constexpr DWORD CBRS_BORDER_LEFT = 0x0100, CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0040,
                CBRS_BORDER_BOTTOM = 0x0080;

class CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  // The bar window as a child of the parent (style WS_CHILD | WS_VISIBLE and
  // the control-bar bits), with the control id (AFX_IDW_TOOLBAR by default).
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UINT id = 0xE800);
  // The buttons of the current resource module's toolbar `id`; the faces
  // come from its bitmap of the same id (light grey pixels are see-through),
  // a missing bitmap leaves the buttons without faces. FALSE when the
  // toolbar resource is missing or the bar has no window.
  BOOL LoadToolBar(UINT id);
  void SetBarStyle(DWORD style) { barStyle_ = style; }
  DWORD GetBarStyle() const { return barStyle_; }

  int GetCount() const;
  // The command of the button at index (0 for a separator), -1 past the end.
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  // Shown pressed (down) or released; FALSE for an unknown id.
  BOOL PressButton(UINT id, BOOL press = TRUE);
  BOOL IsButtonPressed(UINT id) const;
  // Enabled or greyed (a greyed button takes no click); FALSE for an unknown id.
  BOOL EnableButton(UINT id, BOOL enable = TRUE);
  BOOL IsButtonEnabled(UINT id) const;
  BOOL SetButtonTip(UINT id, const char* text);
  // The tip the button shows: its own, else the owner's answer.
  CString GetButtonTip(UINT id) const;
  // The height the bar needs for its buttons.
  int GetBarHeight() const;
  QToolBar* GetToolBarWidget() const { return bar_; }
  // What a click on the button does (for tests and keyboard users).
  BOOL ClickButton(UINT id);

 protected:
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  QAction* ActionOf(UINT id) const;
  CString AskOwnerTip(UINT id) const;
  QPointer<QToolBar> bar_;
  DWORD barStyle_ = 0;
};
