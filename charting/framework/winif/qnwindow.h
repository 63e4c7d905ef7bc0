#pragma once
// The pop-up frame of create mode 4: a window of class "QNWindow" that
// shows one screen, fills itself with it and hides or closes with it.
#include "QNContainerWindow.h"

class CQNWindow : public CWnd, public CQNContainerWindow<CQNWindow> {
  DECLARE_DYNAMIC(CQNWindow)

 public:
  CQNWindow();
  ~CQNWindow() override;
  // A centred pop-up (WS_EX_OVERLAPPEDWINDOW; style 0x80CE0000) owned by
  // the parent; the screen argument is not used.
  virtual BOOL Create(CWnd* screen, CWnd* parent);

 protected:
  void PostNcDestroy() override { delete this; }
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnSize(UINT type, int cx, int cy);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnShowWindow(BOOL show, UINT status);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnSysCommand(UINT id, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
