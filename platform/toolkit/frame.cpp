/*
 * Ties a set of command bars to an MDI frame window. InitCommandBars creates the bars from a
 * runtime class, attaches them to the frame's QMainWindow and handle, and installs an update
 * handler that wraps a control in a ControlCmdUI and sends it through the frame's command routing.
 * Idle-update messages start that pass, and a registered message asks where a control is shown.
 * Until InitCommandBars succeeds, bars_ is null and the other members do without it.
 */
#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QWidget>

#include "platform/toolkit/frame.h"

#include "platform/toolkit/controlpoint.h"

IMPLEMENT_DYNAMIC(CXTPMDIFrameWnd, CMDIFrameWnd)

namespace {

// What an update handler says of a control.
class ControlCmdUI : public CCmdUI {
 public:
  explicit ControlCmdUI(CXTPControl& control) : control_(control) { m_nID = static_cast<UINT>(control.GetID()); }
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    control_.SetEnabled(on);
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    // A control knows only on and off, so the indeterminate state 2 shows as checked.
    control_.SetChecked(check != 0);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    control_.SetCaption(text ? text : "");
  }

 private:
  CXTPControl& control_;
};

// The centre of the shown control of that id on the bars, in the frame's
// client coordinates; -1 when no bar shows one.
LRESULT ControlPoint(HWND frame, const CXTPCommandBars& bars, int id) {
  for (int i = 0; i < bars.GetCount(); ++i) {
    CXTPToolBar* bar = bars.GetAt(i);
    CXTPControl* control = bar ? bar->GetControls()->FindControl(id) : nullptr;
    QAction* action = control ? control->GetAction() : nullptr;
    auto* toolbar = bar ? qobject_cast<QToolBar*>(bar->GetWidget()) : nullptr;
    QWidget* shown = action && toolbar ? toolbar->widgetForAction(action) : nullptr;
    if (!shown || !shown->isVisible()) continue;
    const QPoint centre = shown->mapToGlobal(shown->rect().center());
    POINT at{centre.x(), centre.y()};
    ::ScreenToClient(frame, &at);
    // Each coordinate is cut to 16 bits, x in the low word: (-8, 30) gives 0x001EFFF8, so a reader
    // must sign-extend both halves.
    return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(at.x & 0xFFFF), static_cast<WORD>(at.y & 0xFFFF)));
  }
  return -1;
}

}  // namespace

CXTPMDIFrameWnd::CXTPMDIFrameWnd() = default;
CXTPMDIFrameWnd::~CXTPMDIFrameWnd() = default;

BOOL CXTPMDIFrameWnd::InitCommandBars(CRuntimeClass* commandBarsClass) {
  // This test is what makes the static_cast of the created object below valid.
  if (!commandBarsClass || !commandBarsClass->IsDerivedFrom(RUNTIME_CLASS(CXTPCommandBars))) return FALSE;
  auto* frame = qobject_cast<QMainWindow*>(GetWidget());
  if (!frame) return FALSE;
  bars_.reset(static_cast<CXTPCommandBars*>(commandBarsClass->CreateObject()));
  if (!bars_) return FALSE;
  bars_->AttachFrame(frame, m_hWnd);
  bars_->SetUpdateHandler([this](CXTPControl& control) {
    ControlCmdUI ui(control);
    ui.DoUpdate(this, TRUE);
  });
  return TRUE;
}

void CXTPMDIFrameWnd::SaveCommandBars(const char* key) {
  if (bars_) bars_->SaveBarState(key ? key : "");
}

void CXTPMDIFrameWnd::LoadCommandBars(const char* key) {
  if (bars_) bars_->LoadBarState(key ? key : "");
}

BOOL CXTPMDIFrameWnd::PreTranslateMessage(MSG* msg) { return CMDIFrameWnd::PreTranslateMessage(msg); }

LRESULT CXTPMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The number is assigned at run time and stays the same for the session, so one registration is
  // enough.
  static const UINT controlPoint = ::RegisterWindowMessageA(XTP_CONTROL_POINT);
  if (message == controlPoint) return bars_ ? ControlPoint(m_hWnd, *bars_, static_cast<int>(wParam)) : -1;
  if (message == WM_IDLEUPDATECMDUI && bars_) bars_->UpdateCommandBars();
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
