#pragma once
// The toolkit's MDI frame: a frame of the window-class layer with command
// bars in its main window. Commands of the bars reach the frame as
// WM_COMMAND and take the frame's command route; the frame's update-UI
// route enables and checks the bars' controls (when the layer is idle and
// before a pop-up opens).
#include <memory>

#include "platform/mfc/frame.h"
#include "platform/toolkit/commandbars.h"

// The notification a command-bar control sends when it executes, for
// frames that map it (edit boxes, combo boxes): WM_NOTIFY with this code
// and the control's id to the bars' owner, before its WM_COMMAND.
constexpr UINT XTP_CONTROL_EXECUTED = 100;
struct XTP_NMCONTROL {
  NMHDR hdr;
  CXTPControl* pControl;
};

class CXTPMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CXTPMDIFrameWnd)

 public:
  CXTPMDIFrameWnd();
  ~CXTPMDIFrameWnd() override;

  // Makes the command bars of the class (CXTPCommandBars or derived) in
  // the frame's main window; FALSE when it cannot be made.
  virtual BOOL InitCommandBars(CRuntimeClass* commandBarsClass = RUNTIME_CLASS(CXTPCommandBars));
  virtual void SaveCommandBars(const char* key);
  virtual void LoadCommandBars(const char* key);
  CXTPCommandBars* GetCommandBars() const { return bars_.get(); }
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::unique_ptr<CXTPCommandBars> bars_;
};
