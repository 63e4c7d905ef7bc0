#include <QMainWindow>

#include "platform/toolkit/frame.h"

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
    control_.SetChecked(check != 0);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    control_.SetCaption(text ? text : "");
  }

 private:
  CXTPControl& control_;
};

}  // namespace

CXTPMDIFrameWnd::CXTPMDIFrameWnd() = default;
CXTPMDIFrameWnd::~CXTPMDIFrameWnd() = default;

BOOL CXTPMDIFrameWnd::InitCommandBars(CRuntimeClass* commandBarsClass) {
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
  if (message == WM_IDLEUPDATECMDUI && bars_) bars_->UpdateCommandBars();
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
